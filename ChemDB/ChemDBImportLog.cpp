/*
 * Shows an import's text file in a read-only memo and prints it line by line. The two public
 * functions at the end both go through ShowLog, which builds the form, applies the caller's
 * caption and sizes, loads the file under a wait cursor and runs the form modally. Printing takes
 * its text from the memo and not from the file, so Load has to come before Print.
 */
#include "ChemDB/ChemDBImportLog.h"

#include "ChemDB/ChemDBMessage.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace ChemDB {

TChemDBImportLogForm::TChemDBImportLogForm(TComponent* owner) : TForm(owner, QStringLiteral("ChemDBImportLogForm"))
{
    SetCaption(QStringLiteral("View Log File"));
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetWidth(700);
    SetHeight(500);
    pnlBack = new TPanel(this, QStringLiteral("pnlBack"));
    pnlBack->SetAlign(alClient);
    pnlBack->SetBevelOuter(bvNone);
    pnlTitle = new TPanel(pnlBack, QStringLiteral("pnlTitle"), QStringLiteral("Log File Listing"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    TPanel* buttons = new TPanel(pnlBack, QStringLiteral("pnlButtons"));
    buttons->SetAlign(alBottom);
    buttons->SetHeight(40);
    buttons->SetBevelOuter(bvNone);
    Memo = new TMemo(pnlBack, QStringLiteral("Memo"));
    Memo->SetAlign(alClient);
    Memo->SetReadOnly(true);
    Memo->SetWordWrap(false);
    Memo->SetScrollBars(ssBoth);
    cbxWordWrap = new TCheckBox(buttons, QStringLiteral("cbxWordWrap"), QStringLiteral("Word Wrap"));
    cbxWordWrap->SetBounds(8, 10, 120, 20);
    btnClose = new TButton(buttons, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetAnchors(akTop | akRight);
    btnPrint = new TButton(buttons, QStringLiteral("btnPrint"), QStringLiteral("&Print"));
    btnPrint->SetAnchors(akTop | akRight);
    btnPrintSetup = new TButton(buttons, QStringLiteral("btnPrintSetup"), QStringLiteral("Print &Setup"));
    btnPrintSetup->SetAnchors(akTop | akRight);
    // Positions are counted back from the starting width, 700 less a margin of 16, so right is
    // 684: Close spans 594 to 684, Print 498 to 588 and Print Setup 388 to 492. A new starting
    // width has to be changed here too; later resizing is left to the right anchors.
    const int right = 700 - 16;
    btnClose->SetBounds(right - 90, 8, 90, 25);
    btnPrint->SetBounds(right - 186, 8, 90, 25);
    btnPrintSetup->SetBounds(right - 296, 8, 104, 25);
    // Enter and Esc both press Close through its default and cancel marks, so they end the dialog
    // with mrOk as a click does. ShowLog's true result rests on this value.
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnClose->SetDefault(true);
    cbxWordWrap->OnClick = [this](TObject*) { SetWordWrap(cbxWordWrap->Checked()); };
    btnPrint->OnClick = [this](TObject*) { Print(); };
    btnPrintSetup->OnClick = [this](TObject*) {
        QPrinter printer;
        if (QRPrintDialogHook)
            QRPrintDialogHook(printer, this);
    };
    kxGlobalForm1 = new TkxGlobalForm(this);
    SetActiveControl(btnClose);
    DoCreate();
}

void TChemDBImportLogForm::Load(const QString& fileName)
{
    FileName = fileName;
    DisplayName = QFileInfo(fileName).fileName();
    pnlTitle->SetCaption(DisplayName);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
    Memo->SetText(QString::fromUtf8(f.readAll()));
}

void TChemDBImportLogForm::SetWordWrap(bool wrap)
{
    Memo->SetWordWrap(wrap);
    Memo->SetScrollBars(wrap ? ssVertical : ssBoth);
}

void TChemDBImportLogForm::Print()
{
    const QString name = Quote(DisplayName);
    try {
        QPrinter printer;
        // Without a dialog hook the job goes to the printer QPrinter picks by default. A refused
        // dialog leaves quietly, with neither the success nor the error message.
        if (QRPrintDialogHook && !QRPrintDialogHook(printer, this))
            return;
        QPainter painter;
        if (!painter.begin(&printer))
            throw EPrinter(QStringLiteral("The printer cannot print"));
        const QFontMetrics fm(painter.font());
        const int page = printer.pageLayout().paintRectPixels(printer.resolution()).height();
        // y is a text baseline, so it starts at the font's ascent to keep the first line on the
        // page. With a page height of 1000, an ascent of 20 and a spacing of 25, the 40th line
        // stands at 995; the next would stand at 1020 and opens a new page.
        int y = fm.ascent();
        for (const QString& line : Memo->toPlainText().split(QLatin1Char('\n'))) {
            if (y > page) {
                printer.newPage();
                y = fm.ascent();
            }
            painter.drawText(0, y, line);
            y += fm.lineSpacing();
        }
        painter.end();
        ShowChemDBMessage(QStringLiteral("Print File"), QStringLiteral("Please Note"), QStringLiteral("%1 printed successfully.").arg(name), pminfo, pmCenter);
    } catch (const std::exception&) {
        ShowChemDBMessage(QStringLiteral("Print File"), QStringLiteral("Error"), QStringLiteral("An Error occurred while printing file %1.").arg(name), pmError,
                          pmCenter);
    }
}

namespace {

bool ShowLog(const QString& fileName, const QString& caption, int width, int height, bool wordWrap, int fontSize)
{
    TChemDBImportLogForm f;
    if (!caption.isEmpty())
        f.SetCaption(caption);
    if (width > 0)
        f.SetWidth(width);
    if (height > 0)
        f.SetHeight(height);
    if (fontSize > 0) {
        QFont font = f.Memo->font();
        font.setPointSize(fontSize);
        f.Memo->setFont(font);
    }
    PushCursorWait();
    try {
        f.Load(fileName);
    } catch (...) {
        ForceDefaultCursor();
        throw;
    }
    ForceDefaultCursor();
    // The box and the memo are set separately, so the memo follows wordWrap whether or not
    // SetChecked runs the box's OnClick.
    f.cbxWordWrap->SetChecked(wordWrap);
    f.SetWordWrap(wordWrap);
    return f.ShowModal() == mrOk;
}

} // namespace

bool ShowImportLogDlg(const QString& fileName, const QString& caption, int width, int height, bool wordWrap)
{
    return ShowLog(fileName, caption, width, height, wordWrap, 0);
}

bool ShowChemDBImportLogDlg(const QString& fileName, const QString& caption, int width, int height, bool wordWrap, int fontSize)
{
    return ShowLog(fileName, caption, width, height, wordWrap, fontSize);
}

} // namespace ChemDB
