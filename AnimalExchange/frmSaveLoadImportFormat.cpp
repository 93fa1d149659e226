/*
 * Offers the saved import formats, to load one or to save into one. The embedded frame does the
 * listing, adding and deleting; the form decides whether the choice counts. OK, a double click and
 * a new format all close with mrOk, so a caller has to read Accepted, which stays false when an
 * overwrite is refused or OK is pressed with nothing selected.
 */
#include "AnimalExchange/frmSaveLoadImportFormat.h"

#include "AnimalExchange/FrameFieldFormats.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfrmSaveLoadImportFormat::TfrmSaveLoadImportFormat(TComponent* owner) : TForm(owner, QStringLiteral("frmSaveLoadImportFormat"))
{
    SetCaption(QStringLiteral("Saved Import Formats"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(264);
    SetClientHeight(318);
    pnlHeading = new TPanel(this, QStringLiteral("pnlHeading"), QStringLiteral("Saved Import Formats"));
    pnlHeading->SetBounds(8, 8, 248, 26);
    pnlHeading->SetColor(clYellow);
    frFormats = new TFrameFieldFormats(this, QStringLiteral("frFormats"));
    frFormats->SetBounds(12, 40, 240, 230);
    btnDeleteFormat = new TButton(this, QStringLiteral("btnDeleteFormat"), QStringLiteral("&Delete"));
    btnDeleteFormat->SetBounds(8, 282, 75, 25);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(100, 282, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(181, 282, 75, 25);
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    btnOK->OnClick = [this](TObject*) { btnOKClick(); };
    btnDeleteFormat->OnClick = [this](TObject*) { btnDeleteFormatClick(); };
    frFormats->lstFormats->OnDblClick = [this](TObject*) { frFormatslstFormatsDblClick(); };
    frFormats->btnNewFormat->OnClick = [this](TObject*) { frFormatsbtnNewFormatClick(); };
    // OnCreate is set before DoCreate runs, so that FormCreate can put the form in load mode; a
    // caller that wants to save calls SetSaveMode after construction.
    OnCreate = [this](TObject*) { FormCreate(); };
    OnShow = [this](TObject*) { FormShow(); };
    SetActiveControl(frFormats->lstFormats);
    DoCreate();
}

void TfrmSaveLoadImportFormat::FormCreate()
{
    SetSaveMode(false);
}

void TfrmSaveLoadImportFormat::SetSaveMode(bool save)
{
    FSaveMode = save;
    frFormats->SetNewButtonVisible(save);
}

void TfrmSaveLoadImportFormat::FormShow()
{
    // Cleared at each showing, so Cancel leaves both false even when the form is shown again.
    Accepted = false;
    DoubleClicked = false;
}

bool TfrmSaveLoadImportFormat::ConfirmOverwrite()
{
    // Loading overwrites nothing, and a format just made has no earlier layout to lose, so neither
    // is asked about. No and Cancel both count as a refusal.
    if (!FSaveMode || frFormats->NewlyCreated)
        return true;
    return AskYesNoCancel(Caption(), QStringLiteral("Overwrite Import Format"),
                          QStringLiteral("Are you sure you want to overwrite import format [%1]?").arg(frFormats->SelectedFormatName()))
           == TavMsgYes;
}

void TfrmSaveLoadImportFormat::btnOKClick()
{
    // The dialog closes whatever the answer; only an agreed choice counts.
    Accepted = frFormats->SelectedFormatID() > 0 && ConfirmOverwrite();
}

void TfrmSaveLoadImportFormat::frFormatslstFormatsDblClick()
{
    // A double click with no format selected leaves the dialog open, unlike OK.
    if (frFormats->SelectedFormatID() <= 0)
        return;
    DoubleClicked = true;
    Accepted = ConfirmOverwrite();
    SetModalResult(mrOk);
}

void TfrmSaveLoadImportFormat::btnDeleteFormatClick()
{
    frFormats->DeleteFormat();
}

void TfrmSaveLoadImportFormat::frFormatsbtnNewFormatClick()
{
    // The count tells whether the frame really added a format; if not, the dialog stays open.
    const int before = frFormats->lstFormats->Count();
    frFormats->btnNewFormatClick();
    if (frFormats->lstFormats->Count() > before) {
        Accepted = true;
        SetModalResult(mrOk);
    }
}
