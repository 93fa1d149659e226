/*
 * Shows a modal message box and turns the button pressed into ChemDBYes, ChemDBNo or ChemDBCancel.
 * The public functions differ in the flags and captions they hand to Run, which builds the form,
 * lets SetButtons choose the buttons and their keys, and shows it. SetButtons ends in Arrange,
 * which fits the height to the wrapped text. It has to run between construction and ShowModal,
 * since the constructor leaves the three buttons in a common starting state.
 */
#include "ChemDB/ChemDBMessage.h"

#include "Shared/Shell/BaseForms.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>

namespace ChemDB {

// The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would stay private to this source file.
const QString rsChemDB_Yes = QStringLiteral("&Yes");
const QString rsChemDB_PleaseNote = QStringLiteral("Please Note");
const QString rsChemDB_PleaseWait = QStringLiteral("Please wait");
const QString rsChemDB_Confirm = QStringLiteral("Confirm");
const QString rsChemDB_Confirmation = QStringLiteral("Confirmation");
const QString rsChemDB_Proceed = QStringLiteral("Do you wish to proceed?");
const QString rsChemDB_q = QStringLiteral("?");
const QString rsChemDB_Complete = QStringLiteral("Process Complete");
const QString rsChemDB_Warning = QStringLiteral("Warning");
const QString rsChemDB_Oops = QStringLiteral("Problem");
const QString rsChemDB_Error = QStringLiteral("Error");
const QString rsChemDB_Cancelled = QStringLiteral("Process Cancelled");
const QString rsChemDB_Continue = QStringLiteral("Do you wish to continue?");
const QString rsChemDB_Terminated = QStringLiteral("Process Terminated");
const QString rsChemDB_Failed = QStringLiteral("Process Failed");
const QString rsChemDB_Retry = QStringLiteral("Do you wish to try again?");
const QString rsChemDB_Information = QStringLiteral("Information");
const QString rsChemDB_NotAvailable = QStringLiteral("Not available");
const QString rsChemDB_FuncNotAvailable = QStringLiteral("This feature is not available in this version of the Chemical Database.");

namespace {
// The panel starts at 9, so it ends at 288 and leaves 11 pixels before the button column at 299. A
// wider panel needs the buttons and the form width of 381 moved too.
constexpr int PanelWidth = 279;
}

TfmChemDBMessage::TfmChemDBMessage(const QString& caption, const QString& title, const QString& message, TChemDBMessageType, TpmAlignment align)
    : TForm(nullptr, QStringLiteral("fmChemDBMessage"))
{
    SetCaption(QStringLiteral("ChemDB Message"));
    SetDialogLook(*this, 381, 120);
    SetPosition(poOwnerFormCenter);
    SetCaption(caption);
    pnl = new TkxPanel(this, QStringLiteral("pnl"));
    pnl->SetBounds(9, 10, PanelWidth, 100);
    pnlTitle = new TkxPanel(pnl, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(40);
    pnlTitle->SetBevelOuter(bvNone);
    pnlTitle->SetCaption(title);
    img = new TImage(pnlTitle, QStringLiteral("img"));
    img->SetBounds(4, 4, 32, 32);
    img->SetPicture(QApplication::style()->standardPixmap(QStyle::SP_MessageBoxInformation).scaled(32, 32));
    lblMessage = new TLabel(pnl, QStringLiteral("lblMessage"));
    lblMessage->SetAutoSize(false);
    // An ampersand in the message shows as typed instead of marking a shortcut letter.
    lblMessage->SetShowAccelChar(false);
    lblMessage->SetWordWrap(true);
    lblMessage->SetAlignment(align == pmLeft ? taLeftJustify : align == pmRight ? taRightJustify : taCenter);
    lblMessage->SetBounds(10, 50, PanelWidth - 20, 13);
    lblMessage->SetCaption(message);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(299, 10, 77, 22);
    btnOK->SetModalResult(mrOk);
    btnNo = new TButton(this, QStringLiteral("btnNo"), QStringLiteral("&No"));
    btnNo->SetBounds(299, 39, 77, 22);
    btnNo->SetModalResult(mrNo);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(299, 68, 77, 22);
    btnCancel->SetModalResult(mrCancel);
    kxGlobalForm1 = new TkxGlobalForm(this);
    // The flag is read when the box shows, because SetButtons sets it after construction. No gets
    // the focus besides being the default, since a focused button takes Enter for itself.
    OnShow = [this](TObject*) {
        if (FDefaultNo && btnNo->isVisible() && btnNo->isEnabled())
            SetActiveControl(btnNo);
    };
    DoCreate();
}

// Meant for one call per box: with okOnly the caption and mrOk from the constructor are left as
// they are, so a box already turned into yes/no would not turn back. okOnly overrides showCancel
// and both captions; an empty okCaption becomes "&Yes" and an empty noCaption keeps "&No".
void TfmChemDBMessage::SetButtons(bool okOnly, bool showCancel, bool defaultYes, const QString& okCaption, const QString& noCaption)
{
    FOkOnly = okOnly;
    FDefaultNo = !okOnly && !defaultYes;
    btnNo->SetVisible(!okOnly);
    btnCancel->SetVisible(!okOnly && showCancel);
    if (!okOnly) {
        btnOK->SetCaption(okCaption.isEmpty() ? rsChemDB_Yes : okCaption);
        btnOK->SetModalResult(mrYes);
        if (!noCaption.isEmpty())
            btnNo->SetCaption(noCaption);
    }
    btnOK->SetDefault(okOnly || defaultYes);
    btnNo->SetDefault(FDefaultNo);
    // OK closes the OK box with Escape too; the yes/no boxes have Cancel, when it shows, for Escape.
    btnOK->SetCancel(okOnly);
    btnCancel->SetCancel(!okOnly && showCancel);
    // Cancel's place counts in the yes/no boxes even when it is hidden, so they have the same
    // minimum height with and without it.
    Arrange(okOnly ? btnOK : btnCancel);
}

// With a one-line message of height 13 the label ends at 63. The yes/no box then gets max(90, 63)
// + 10 = 100 for the panel and 120 for the client area; the OK box gets max(32, 63) + 10 = 73 and
// 93.
void TfmChemDBMessage::Arrange(TButton* last)
{
    const int width = PanelWidth - 20;
    // The floor of 13 keeps the height of one line when the label asks for less.
    const int textHeight = std::max(13, lblMessage->heightForWidth(width));
    lblMessage->SetHeight(textHeight);
    const int height = std::max(last->Top() + last->Height(), lblMessage->Top() + textHeight) + 10;
    pnl->SetHeight(height);
    SetClientHeight(pnl->Top() + height + 10);
}

namespace {

int Run(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align, bool okOnly,
        bool showCancel, bool defaultYes, const QString& okCaption = QString(), const QString& noCaption = QString())
{
    TfmChemDBMessage box(caption, title, message, type, align);
    box.SetButtons(okOnly, showCancel, defaultYes, okCaption, noCaption);
    const TModalResult r = box.ShowModal();
    // Repaints at once, so the area the box covered is redrawn before the caller carries on with
    // work that may not return to the event loop soon.
    if (TForm* active = Screen->ActiveForm())
        active->repaint();
    // A result other than yes, OK or no counts as cancel, also in the boxes without a Cancel
    // button.
    return r == mrYes || r == mrOk ? ChemDBYes : r == mrNo ? ChemDBNo : ChemDBCancel;
}

} // namespace

void ShowChemDBMessageBox(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align)
{
    Run(caption, title, message, type, align, true, false, true);
}

// Enter chooses the OK button, which answers ChemDBYes whatever its caption says.
int ShowChemDBMessage(const QString& caption, const QString& title, const QString& message, const QString& okCaption, const QString& noCaption,
                      TChemDBMessageType type, TpmAlignment align)
{
    return Run(caption, title, message, type, align, false, true, true, okCaption, noCaption);
}

// Passes the same flags as ShowChemDBMessageYesNoDefaultNoBtn: Enter means No, and Cancel is shown
// too.
int ShowChemDBMessageYesNo(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align)
{
    return Run(caption, title, message, type, align, false, true, false);
}

int ShowChemDBMessageYesNoDefaultYesBtn(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                        TpmAlignment align)
{
    return Run(caption, title, message, type, align, false, true, true);
}

int ShowChemDBMessageYesNoDefaultNoBtn(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                       TpmAlignment align)
{
    return Run(caption, title, message, type, align, false, true, false);
}

// With Cancel hidden no button is tied to Escape.
int ShowChemDBMessageYesNoDefaultYesBtnNoCancel(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                                TpmAlignment align)
{
    return Run(caption, title, message, type, align, false, false, true);
}

int ShowChemDBMessageYesNoDefaultNoBtnNoCancel(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type,
                                               TpmAlignment align)
{
    return Run(caption, title, message, type, align, false, false, false);
}

} // namespace ChemDB
