/*
 * Builds the dialog that asks how far a crop record deletion should reach and hands the answers
 * back; it deletes nothing itself. ConfirmCropRecordDelete runs the form modally, the constructor
 * turns the flags into wording and layout, and OKClick decides whether the dialog may close. The
 * answers travel through the form's public KeepOtherRecords and DeleteConfiguration, which are
 * copied out before the form is destroyed.
 */
#include "Shared/CropAreas/CropRecDeleteForm.h"

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// What a perennial planting is called in messages: "Perennial Crop", or the horticulture wording.
QString PerennialRecordTerm()
{
    return ProgramOptions.PerennialCropWord.isEmpty() ? QStringLiteral("Perennial Crop") : ProgramOptions.PerennialCropWord;
}

// The name used for the configuration record: "Tree/Vine Crop Layout" with the horticulture flag,
// otherwise "Perennial Crop". It is chosen apart from PerennialRecordTerm, so the two can differ
// within one dialog.
QString ConfigurationTerm()
{
    return ProgramFlags.HorticultureFlag ? QStringLiteral("%1 Layout").arg(QStringLiteral("Tree/Vine Crop")) : QStringLiteral("Perennial Crop");
}

} // namespace

// The controls are laid out for the fullest case, a single perennial record. The flags then hide,
// move or reword parts of it, so the whole-job block has to come after the general captions that
// it replaces.
TCropRecDeleteForm::TCropRecDeleteForm(TComponent* owner, int Flags) : T_KeyDlgForm(owner, QStringLiteral("CropRecDeleteForm")), FFlags(Flags)
{
    SetDialogLook(*this, 460, 376);
    SetPosition(poOwnerFormCenter);
    SetHelpContext(9922);
    Panel2 = new TkxPanel(this, QStringLiteral("Panel2"));
    Panel2->SetTag(1);
    Panel2->SetAlign(alTop);
    Panel2->SetHeight(32);
    Panel2->SetBevelOuter(bvNone);
    Label1 = new TLabel(this, QStringLiteral("Label1"));
    Label1->SetBounds(16, 40, 428, 32);
    Label1->SetWordWrap(true);
    Label2 = new TLabel(this, QStringLiteral("Label2"), QStringLiteral("Any associated Harvesting or Crop Monitoring records will be DELETED!"));
    Label2->SetBounds(16, 74, 428, 32);
    Label2->SetWordWrap(true);
    Label3 = new TLabel(this, QStringLiteral("Label3"), QStringLiteral("What would you like to do with any other associated records?"));
    Label3->SetBounds(16, 108, 428, 18);
    Label3->SetWordWrap(true);
    rbNoDelete = new TRadioButton(this, QStringLiteral("rbNoDelete"), QStringLiteral("Don't delete them - assign their costs to the paddock"));
    rbNoDelete->SetBounds(32, 130, 412, 22);
    rbDelete = new TRadioButton(this, QStringLiteral("rbDelete"), QStringLiteral("Delete them!"));
    rbDelete->SetBounds(32, 154, 412, 22);
    pnlPerennialConfigDelete = new TkxPanel(this, QStringLiteral("pnlPerennialConfigDelete"));
    pnlPerennialConfigDelete->SetBounds(8, 182, 444, 136);
    pnlPerennialConfigDelete->SetBevelOuter(bvNone);
    // The check box carries no caption. The word-wrapped label beside it holds the text, and its
    // click handler toggles the box as a caption would. Both belong to the panel, so moving or
    // hiding the panel takes them along.
    cbxDeletePerennialConfig = new TCheckBox(pnlPerennialConfigDelete, QStringLiteral("cbxDeletePerennialConfig"));
    cbxDeletePerennialConfig->SetBounds(8, 8, 20, 20);
    lblDeletePerennialConfig = new TLabel(pnlPerennialConfigDelete, QStringLiteral("lblDeletePerennialConfig"));
    lblDeletePerennialConfig->SetBounds(32, 8, 404, 124);
    lblDeletePerennialConfig->SetWordWrap(true);
    lblDeletePerennialConfig->OnClick = [this](TObject*) { cbxDeletePerennialConfig->SetChecked(!cbxDeletePerennialConfig->Checked()); };
    // With mrNone the button does not close the dialog by itself. OKClick sets the form's result
    // once the choices are complete.
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { OKClick(); };
    btHelp->OnClick = [this](TObject*) { btHelpClick(); };

    // The record's name, and the texts that follow from it and the flags.
    if (Flags & crdPerennialConfig)
        FRecordName = PerennialRecordTerm();
    else if (Flags & crdFodder)
        FRecordName = QStringLiteral("Fodder");
    else
        FRecordName = QStringLiteral("Seeding and Planting");
    // The perennial flag wins over the fodder flag, so flags 2 + 4 give the perennial wording.
    const QString heading = Format(QStringLiteral("%s Delete"), {FRecordName});
    SetCaption(heading);
    Panel2->SetCaption(heading);
    Label1->SetCaption(Format(QStringLiteral(" Warning!  You have chosen to delete a %s record!"), {FRecordName}));
    const QString config = ConfigurationTerm();
    const bool perennial = Flags & crdPerennialConfig;
    // The room under the configuration panel (the buttons) stays as it is.
    const int below = ClientHeight() - (pnlPerennialConfigDelete->Top() + pnlPerennialConfigDelete->Height());
    int height = ClientHeight();
    if (perennial) {
        lblDeletePerennialConfig->SetCaption(
            Format(QStringLiteral("This Planting record also has an associated %s configuration record.\n\nTAV can safely remove the %s Setup / %s record "
                                  "if you no longer require it.\n\nSelect this option if you wish to remove the configuration record now."),
                   {config, PaddockTerm, config}));
        pnlPerennialConfigDelete->SetVisible(true);
    } else {
        // OKClick's last step reads the box without asking whether the panel is visible, so it
        // must be unchecked whenever the panel is hidden.
        cbxDeletePerennialConfig->SetChecked(false);
        pnlPerennialConfigDelete->SetVisible(false);
        height -= pnlPerennialConfigDelete->Height() + 5;
    }
    if (Flags & crdWholeJob) {
        SetCaption(QStringLiteral("Job Delete"));
        Panel2->SetCaption(QStringLiteral("Job Delete"));
        Label1->SetCaption(Format(QStringLiteral(" Warning!  You have chosen to delete one or more %s records!"), {FRecordName}));
        Label3->SetVisible(false);
        rbNoDelete->SetVisible(false);
        rbDelete->SetVisible(false);
        lblDeletePerennialConfig->SetCaption(
            Format(QStringLiteral("This Job has one or more associated %s configuration records.\n\nTAV can safely remove the %s Setup / %s records if you "
                                  "no longer require them.\n\nSelect this option if you wish to remove the configuration records now."),
                   {config, PaddockTerm, config}));
        // The configuration panel moves up to where the question stood.
        const int top = Label3->Top();
        pnlPerennialConfigDelete->SetTop(top);
        // With a client height of 376, the room below is 376 - (182 + 136) = 58. A perennial job
        // then needs 108 + 136 + 58 = 302, and another job 130 + 58 = 188, as the radio buttons'
        // space is given up.
        height = (perennial ? top + pnlPerennialConfigDelete->Height() : rbNoDelete->Top()) + below;
    }
    SetClientHeight(height);
    SetActiveControl(rbNoDelete);
    DoCreate();
}

// Leaving without setting the modal result keeps the dialog open, which is how a missing choice or
// an unconfirmed deletion returns the user to the options.
void TCropRecDeleteForm::OKClick()
{
    KeepOtherRecords = rbNoDelete->Checked();
    DeleteConfiguration = pnlPerennialConfigDelete->Visible() && cbxDeletePerennialConfig->Checked();
    // A whole job hides the radio buttons, so neither a selection nor the second confirmation is
    // asked for.
    if (FFlags & crdWholeJob) {
        SetModalResult(mrOk);
        return;
    }
    // Deleting the associated records needs an explicit Yes; No and Cancel both lead back to the
    // dialog.
    if (rbDelete->Checked()) {
        if (AskYesNoCancel(QStringLiteral("Delete..."), QStringLiteral("Confirmation"),
                           Format(QStringLiteral("Are you sure you want to delete all associated records for this %s?"), {FRecordName}))
            != TavMsgYes)
            return;
    } else if (!rbNoDelete->Checked()) {
        ShowInfoMessage(QStringLiteral("Delete..."), QStringLiteral("Please Note"), QStringLiteral("Please select an option first..."));
        return;
    }
    KeepOtherRecords = rbNoDelete->Checked();
    DeleteConfiguration = cbxDeletePerennialConfig->Checked();
    SetModalResult(mrOk);
}

// The answers are copied out whatever button closed the dialog, and an OK click that was not
// confirmed may already have changed them. Callers must therefore look at the return value before
// acting on them.
bool ConfirmCropRecordDelete(int Flags, bool& KeepOtherRecords, bool& DeleteConfiguration)
{
    KeepOtherRecords = true;
    DeleteConfiguration = false;
    TCropRecDeleteForm form(nullptr, Flags);
    const bool ok = form.ShowModal() == mrOk;
    KeepOtherRecords = form.KeepOtherRecords;
    DeleteConfiguration = form.DeleteConfiguration;
    return ok;
}
