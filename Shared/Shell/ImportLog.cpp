#include "Shared/Shell/ImportLog.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPainter>
#include <QPrinter>

TfrmImportLog::TfrmImportLog(TComponent* owner) : TForm(owner, QStringLiteral("frmImportLog"))
{
    SetCaption(QStringLiteral("View Log File"));
    SetBorderIcons(biSystemMenu | biMaximize);
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetWidth(711);
    SetHeight(510);
    Panel1 = new TkxPanel(this, QStringLiteral("Panel1"));
    Panel1->SetTag(6);
    Panel1->SetBounds(8, 8, 675, 418);
    Panel1->SetAnchors(akLeft | akTop | akRight | akBottom);
    Panel2 = new TkxPanel(Panel1, QStringLiteral("Panel2"));
    Panel2->SetTag(1);
    Panel2->SetAlign(alTop);
    Panel2->SetHeight(32);
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetCaption(QStringLiteral("Log File Listing"));
    Memo1 = new TMemo(Panel1, QStringLiteral("Memo1"));
    Memo1->SetReadOnly(true);
    Memo1->SetColor(clInfoBk);
    Memo1->SetBounds(8, 40, 659, 369);
    Memo1->SetAnchors(akLeft | akTop | akRight | akBottom);
    cbxWordWrap = new TCheckBox(this, QStringLiteral("cbxWordWrap"), QStringLiteral("Word Wrap"));
    cbxWordWrap->SetBounds(8, 442, 97, 17);
    cbxWordWrap->SetAnchors(akLeft | akBottom);
    cbxWordWrap->OnClick = [this](TObject*) { ApplyWordWrap(); };
    // The buttons keep to the bottom-right corner.
    auto corner = [this](TButton* button, int left, int width, TNotifyEvent click) {
        button->SetBounds(left, 440, width, 25);
        button->SetAnchors(akRight | akBottom);
        button->OnClick = std::move(click);
        return button;
    };
    btnPrintSetup = new TBitBtn(this, QStringLiteral("btnPrintSetup"), QStringLiteral("Print &Setup"));
    corner(btnPrintSetup, 415, 90, [this](TObject*) { btnPrintSetupClick(); });
    btnPrint = new TBitBtn(this, QStringLiteral("btnPrint"), QStringLiteral("&Print"));
    corner(btnPrint, 512, 90, [this](TObject*) { btnPrintClick(); });
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    corner(btnClose, 609, 75, nullptr)->SetModalResult(mrOk);
    kxGlobalForm1 = new TkxGlobalForm(this);
    ApplyWordWrap();
    OnShow = [this](TObject*) { FormShow(); };
    OnResize = [this](TObject*) { kxGlobalForm1->UpdateViaControl(Panel1); };
    DoCreate();
}

TfrmImportLog::~TfrmImportLog() = default;

void TfrmImportLog::SetLogFile(const QString& fileName)
{
    FFileName = fileName;
    FShortFileName = ExtractFileName(fileName);
    Panel2->SetCaption(FShortFileName);
}

void TfrmImportLog::ApplyWordWrap()
{
    const bool wrap = cbxWordWrap->Checked();
    Memo1->SetWordWrap(wrap);
    Memo1->SetScrollBars(wrap ? ssVertical : ssBoth);
}

void TfrmImportLog::FormShow()
{
    PushBusyCursor();
    try {
        TStringList lines;
        lines.LoadFromFile(FFileName);
        Memo1->Lines().Assign(lines);
    } catch (...) {
        ResetBusyCursor();
        throw;
    }
    ResetBusyCursor();
}

QPrinter& TfrmImportLog::Printer()
{
    if (!FPrinter)
        FPrinter = NewDefaultPrinter();
    return *FPrinter;
}

void TfrmImportLog::btnPrintSetupClick()
{
    PrinterSetupDialog(Printer(), this);
}

void TfrmImportLog::btnPrintClick()
{
    const QString name = QuoteForMessage(FShortFileName);
    try {
        QPainter painter;
        if (!painter.begin(&Printer()))
            throw Exception(QStringLiteral("The printer could not be started."));
        const QRect page = painter.viewport();
        const int lineHeight = painter.fontMetrics().height();
        int top = 0;
        for (int i = 0; i < Memo1->Lines().Count(); ++i) {
            if (top + lineHeight > page.height()) {
                Printer().newPage();
                top = 0;
            }
            painter.drawText(QPoint(0, top + painter.fontMetrics().ascent()), Memo1->Lines().Strings(i));
            top += lineHeight;
        }
        painter.end();
    } catch (const std::exception&) {
        ShowInfoMessage(QStringLiteral("Print File"), QStringLiteral("Error"),
                        QStringLiteral("An Error occurred while printing file %1.").arg(name), 1, 2);
        return;
    }
    ShowInfoMessage(QStringLiteral("Print File"), QStringLiteral("Please Note"), QStringLiteral("%1 printed successfully.").arg(name), 5, 2);
}

bool ShowLogFile(const QString& FileName, const QString& Caption, int Width, int Height, bool WordWrap, int FontSize)
{
    TfrmImportLog viewer;
    viewer.SetLogFile(FileName);
    if (FontSize > 0) {
        for (TControl* control : std::initializer_list<TControl*>{&viewer, viewer.Panel1, viewer.Memo1}) {
            TFont font = control->Font();
            font.Size = FontSize;
            control->SetFont(font);
        }
    }
    if (!Caption.isEmpty())
        viewer.SetCaption(Caption);
    if (Width > 0)
        viewer.SetWidth(Width);
    if (Height > 0)
        viewer.SetHeight(Height);
    viewer.cbxWordWrap->SetChecked(WordWrap);
    viewer.ApplyWordWrap();
    return viewer.ShowModal() == mrOk;
}
