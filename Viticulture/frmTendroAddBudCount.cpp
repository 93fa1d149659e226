/*
 * Lets the user add the bud count records of one vintage and, if wished, pick another vintage
 * whose targets are taken over. AddBudCountVintage runs the dialog modally; BitBtn1Click settles
 * the source vintage and hands AddBudCountPairs to RunBudCountDialogJob, which sets the OK result
 * once the job has gone through. The row, button and job functions keep no state of their own and
 * work on what the caller passes in.
 */
#include "Viticulture/frmTendroAddBudCount.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Viticulture/frmTendroBudCounts.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

TCopyFromVintage MakeCopyFromVintage(QWidget* parent, int left, int top)
{
    TCopyFromVintage row;
    row.Label = new TLabel(parent, QStringLiteral("lbCopyFrom"), QStringLiteral("Copy From"));
    row.Label->SetBounds(left, top + 3, 70, 16);
    row.Edit = new TEdit(parent, QStringLiteral("edVintage2"));
    row.Edit->SetBounds(left + 76, top, 60, 21);
    row.Edit->SetReadOnly(true);
    row.Edit->SetText(QStringLiteral("0"));
    row.UpDown = new TUpDown(parent, QStringLiteral("UpDown1"));
    row.UpDown->SetBounds(left + 136, top, 16, 21);
    // With a thousands separator the edit would read 2,024, which toInt in ChosenCopyFromVintage
    // turns into 0.
    row.UpDown->SetThousands(false);
    row.UpDown->SetAssociate(row.Edit);
    row.Label->SetFocusControl(row.Edit);
    return row;
}

void SetCopyFromRange(const TCopyFromVintage& row, int except)
{
    // These zeros stand when BudCountVintageRange finds no other vintage and leaves them alone;
    // the edit then shows 0, which ChosenCopyFromVintage refuses.
    int lowest = 0, highest = 0;
    BudCountVintageRange(except, lowest, highest);
    row.UpDown->SetMin(lowest);
    row.UpDown->SetMax(highest);
    row.UpDown->SetPosition(highest);
}

int ChosenCopyFromVintage(const TCopyFromVintage& row)
{
    const int vintage = row.Edit->Text().trimmed().toInt();
    if (vintage <= 0)
        ShowInfoMessage(QStringLiteral("Problem"), QStringLiteral("Problem"), QStringLiteral("Please select a vintage to copy from"), 1);
    return vintage > 0 ? vintage : 0;
}

void MakeBudCountDialogButtons(TForm* dialog, TBitBtn*& ok, TBitBtn*& cancel)
{
    ok = new TBitBtn(dialog, QStringLiteral("BitBtn1"));
    ok->SetKind(bkOK);
    ok->SetBounds(204, 134, 80, 25);
    // Has to follow SetKind, which gives an OK button the result mrOk; with that result the click
    // would close the dialog whether or not the job succeeded.
    ok->SetModalResult(mrNone);
    ok->SetDefault(true);
    cancel = new TBitBtn(dialog, QStringLiteral("BitBtn2"));
    cancel->SetKind(bkCancel);
    cancel->SetBounds(290, 134, 80, 25);
    cancel->SetCancel(true);
}

void RunBudCountDialogJob(TForm* dialog, const std::function<void()>& job)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    try {
        job();
    } catch (const EAbort&) {
        // An abort is passed on without a message; it needs its own handler ahead of the general
        // one, which would show it as an error.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("BitBtn1Click()"));
        return;
    }
    dialog->SetModalResult(mrOk);
}

TfrmTendroAddBudCount::TfrmTendroAddBudCount(int vintage, TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("frmTendroAddBudCount")), FVintage(vintage)
{
    SetCaption(QStringLiteral("Add new Bud Count records"));
    SetBorderStyle(bsDialog);
    SetClientWidth(380);
    SetClientHeight(170);
    auto* lbThis = new TLabel(this, QStringLiteral("lbThisVintage"), QStringLiteral("This vintage "));
    lbThis->SetBounds(12, 17, 80, 16);
    edVintage = new TEdit(this, QStringLiteral("edVintage"));
    edVintage->SetBounds(96, 14, 60, 21);
    edVintage->SetReadOnly(true);
    edVintage->SetText(QString::number(vintage));
    auto* lbAdded = new TLabel(this, QStringLiteral("lbWillBeAdded"), QStringLiteral("will be added"));
    lbAdded->SetBounds(164, 17, 100, 16);
    cbCopy = new TCheckBox(this, QStringLiteral("cbCopy"), QStringLiteral("Copy Target Bud Counts from Previous Vintage?"));
    cbCopy->SetBounds(12, 48, 356, 20);
    FCopyFrom = MakeCopyFromVintage(this, 30, 78);
    edVintage2 = FCopyFrom.Edit;
    UpDown1 = FCopyFrom.UpDown;
    UpDown1->SetEnabled(false);
    MakeBudCountDialogButtons(this, BitBtn1, BitBtn2);
    cbCopy->OnClick = [this](TObject*) { UpDown1->SetEnabled(cbCopy->Checked()); };
    BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
    new TkxGlobalForm(this);
    DoCreate();
    SetCopyFromVintageRange();
}

void TfrmTendroAddBudCount::SetCopyFromVintageRange()
{
    SetCopyFromRange(FCopyFrom, FVintage);
}

void TfrmTendroAddBudCount::BitBtn1Click()
{
    // Without copying, the new vintage is its own source, so the blocks come from its own cropping
    // and the targets start at 0. With copying, both blocks and targets come from the chosen
    // vintage.
    int source = FVintage;
    if (cbCopy->Checked()) {
        source = ChosenCopyFromVintage(FCopyFrom);
        if (source <= 0)
            return;
    }
    RunBudCountDialogJob(this, [this, source] { AddBudCountPairs(FVintage, source, cbCopy->Checked()); });
}

bool AddBudCountVintage(int vintage)
{
    TfrmTendroAddBudCount form(vintage);
    return form.ShowModal() == mrOk;
}
