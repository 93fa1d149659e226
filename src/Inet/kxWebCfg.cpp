#include "src/Inet/kxWebCfg.h"

#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

TLabel* ConfigLabel(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name));
    label->SetCaption(caption);
    label->SetBounds(left, top, 60, 13);
    return label;
}

} // namespace

TInternetConfigForm::TInternetConfigForm(TComponent* owner)
    : TForm(owner, QStringLiteral("InternetConfigForm"))
{
    SetCaption(QStringLiteral("Internet Config"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(331);
    SetClientHeight(225);

    pnMain = new TkxPanel(this, QStringLiteral("pnMain"));
    pnMain->SetBounds(8, 8, 315, 176);
    lbCaption = ConfigLabel(pnMain, "lbCaption", QStringLiteral("Internet Config"), 8, 6);
    lbCaption->SetBounds(8, 6, 299, 16);

    gbAuthentication = new TGroupBox(pnMain, QStringLiteral("gbAuthentication"), QStringLiteral(" Authentication "));
    gbAuthentication->SetBounds(8, 28, 299, 72);
    lbUsername = ConfigLabel(gbAuthentication, "lbUsername", QStringLiteral("Username"), 12, 22);
    edUsername = new TEdit(gbAuthentication, QStringLiteral("edUsername"));
    edUsername->SetBounds(90, 18, 196, 21);
    lbPassword = ConfigLabel(gbAuthentication, "lbPassword", QStringLiteral("Password"), 12, 46);
    edPassword = new TEdit(gbAuthentication, QStringLiteral("edPassword"));
    edPassword->SetBounds(90, 42, 196, 21);
    edPassword->SetPasswordChar(QLatin1Char('*'));

    gbProxy = new TGroupBox(pnMain, QStringLiteral("gbProxy"), QStringLiteral(" Use Proxy "));
    gbProxy->SetBounds(8, 100, 299, 70);
    lbProxyServer = ConfigLabel(gbProxy, "lbProxyServer", QStringLiteral("Server"), 12, 22);
    edProxyServer = new TEdit(gbProxy, QStringLiteral("edProxyServer"));
    edProxyServer->SetBounds(90, 18, 196, 21);
    lbProxyPort = ConfigLabel(gbProxy, "lbProxyPort", QStringLiteral("Port"), 12, 46);
    edProxyPort = new TEdit(gbProxy, QStringLiteral("edProxyPort"));
    edProxyPort->SetBounds(90, 42, 70, 21);

    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("OK"));
    btOK->SetBounds(168, 192, 75, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(248, 192, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);

    kxGlobalForm1 = new TkxGlobalForm(this);
    SetActiveControl(edUsername);
    DoCreate();
}

bool TInternetConfigForm::Configure(QString& proxyServer, int& proxyPort, QString& username, QString& password)
{
    TInternetConfigForm form;
    form.edProxyServer->SetText(proxyServer);
    form.edProxyPort->SetText(QString::number(proxyPort));
    form.edUsername->SetText(username);
    form.edPassword->SetText(password);
    if (form.ShowModal() != mrOk)
        return false;
    proxyServer = form.edProxyServer->Text();
    bool ok = false;
    const int port = form.edProxyPort->Text().trimmed().toInt(&ok);
    proxyPort = ok ? port : 0;
    username = form.edUsername->Text();
    password = form.edPassword->Text();
    return true;
}
