#include "tools/installer/fmDBSelector.h"

#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QUrl>

namespace {

const int FormWidth = 460;

// A label of several lines, as tall as its text needs at the form's design font (the form's bounds
// grow with the running font as it is created).
TLabel* WrappedLabel(QWidget* parent, const QString& name, const QString& caption, int top, int left = 12)
{
    auto* label = new TLabel(parent, name, caption);
    label->SetShowAccelChar(false);
    label->SetWordWrap(true);
    const int width = FormWidth - left - 12;
    const QFontMetrics metrics(TFont().ToQFont(1.0));
    const int height = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, caption).height() + 2;
    label->SetBounds(left, top, width, height);
    return label;
}

} // namespace

TfmDBSelector::TUrlOpener& TfmDBSelector::Opener()
{
    static TUrlOpener opener = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
    return opener;
}

void TfmDBSelector::SetUrlOpener(TUrlOpener opener)
{
    Opener() = opener ? std::move(opener) : TUrlOpener([](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); });
}

void TfmDBSelector::LinkClick(TLabel* link)
{
    if (link && !link->Caption().isEmpty())
        Opener()(link->Caption());
}

TfmDBSelector::TfmDBSelector(TComponent* owner, const QString& engineUrl, const QString& installedVersion)
    : TForm(owner, QStringLiteral("fmDBSelector"))
{
    SetCaption(QStringLiteral("Could not locate the Database Engine for TAV"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    SetFont(font);
    SetClientWidth(FormWidth);

    // The texts are laid out top to bottom: each below the one before, as tall as its lines make it.
    int top = 12;
    auto place = [&top](TLabel* label, int gap = 12) {
        top = label->Top() + label->Height() + gap;
    };
    lbMessage = WrappedLabel(this, QStringLiteral("lbMessage"),
                             QStringLiteral("The Database Engine required for TAV installation could not be found.\n\n"
                                            "TAV requires a Database Engine to be installed onto your system prior to the installation of TAV.\n\n"
                                            "Once you have installed the Database Engine, please run this TAV installation file again."),
                             top);
    place(lbMessage);
    lbPackage = WrappedLabel(this, QStringLiteral("lbPackage"),
                             QStringLiteral("On Debian the Database Engine is the package \"postgresql\": install it as the "
                                            "administrator with \"apt install postgresql\"; its server starts by itself."),
                             top);
    place(lbPackage);
    lbSelect = WrappedLabel(this, QStringLiteral("lbSelect"),
                            QStringLiteral("Please select the link below to begin downloading the TAV Database Engine installer for your system."),
                            top);
    place(lbSelect, 4);
    lbDownload = new TLabel(this, QStringLiteral("lbDownload"), engineUrl);
    lbDownload->SetShowAccelChar(false);
    lbDownload->SetLeft(24);
    lbDownload->SetTop(top);
    TFont link = font;
    link.Color = clBlue;
    link.Style = fsUnderline;
    lbDownload->SetFont(link);
    lbDownload->SetCursor(crHandPoint);
    lbDownload->OnClick = [this](TObject*) { LinkClick(lbDownload); };
    place(lbDownload);
    lbInstalled = WrappedLabel(this, QStringLiteral("lbInstalled"),
                               QStringLiteral("Currently Installed Version : ")
                                   + (installedVersion.isEmpty() ? QStringLiteral("Unavailable or is not Installed") : installedVersion),
                               top, 24);
    place(lbInstalled);

    // The system components the engine's installer needs elsewhere: none here.
    pnlComponents = new TPanel(this, QStringLiteral("pnlComponents"));
    pnlComponents->SetBevelOuter(bvNone);
    pnlComponents->SetLeft(0);
    pnlComponents->SetTop(top);
    pnlComponents->SetWidth(FormWidth);
    lbComponents = WrappedLabel(pnlComponents, QStringLiteral("lbComponents"),
                                QStringLiteral("Please Note : To install the Database Engine, you must also have the following system "
                                               "components already installed."),
                                0);
    lbInstallerVersion = WrappedLabel(pnlComponents, QStringLiteral("lbInstallerVersion"),
                                      QStringLiteral("Installer engine :  Currently Installed Version : not applicable"),
                                      lbComponents->Top() + lbComponents->Height() + 8, 24);
    lbFrameworkVersion = WrappedLabel(pnlComponents, QStringLiteral("lbFrameworkVersion"),
                                      QStringLiteral("Framework :  Currently Installed Version : not applicable"),
                                      lbInstallerVersion->Top() + lbInstallerVersion->Height() + 4, 24);
    pnlComponents->SetHeight(lbFrameworkVersion->Top() + lbFrameworkVersion->Height() + 4);
    top = pnlComponents->Top() + pnlComponents->Height() + 12;

    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(FormWidth - 87, top, 75, 25);
    btClose->SetModalResult(mrOk);
    btClose->SetDefault(true);
    btClose->SetCancel(true);
    SetClientHeight(top + 25 + 12);
    DoCreate();
}

void ShowDatabaseEngineDialog(const QString& engineUrl, const QString& installedVersion)
{
    TfmDBSelector dialog(nullptr, engineUrl, installedVersion);
    dialog.ShowModal();
}
