#include "Viticulture/frmTendroCopyBudCount.h"

#include "Viticulture/frmTendroBudCounts.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfrmTendroCopyBudCount::TfrmTendroCopyBudCount(int vintage, TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("frmTendroCopyBudCount")), FVintage(vintage)
{
    SetCaption(QStringLiteral("Copy Targets From..."));
    SetBorderStyle(bsDialog);
    SetClientWidth(380);
    SetClientHeight(170);
    auto* lbVintage = new TLabel(this, QStringLiteral("lbVintage"), QStringLiteral("Vintage"));
    lbVintage->SetBounds(12, 17, 80, 16);
    edVintage = new TEdit(this, QStringLiteral("edVintage"));
    edVintage->SetBounds(96, 14, 60, 21);
    edVintage->SetReadOnly(true);
    edVintage->SetText(QString::number(vintage));
    cbOverwrite = new TCheckBox(this, QStringLiteral("cbOverwrite"), QStringLiteral("Overwrite any existing targets?"));
    cbOverwrite->SetBounds(12, 48, 356, 20);
    FCopyFrom = MakeCopyFromVintage(this, 12, 78);
    edVintage2 = FCopyFrom.Edit;
    UpDown1 = FCopyFrom.UpDown;
    MakeBudCountDialogButtons(this, BitBtn1, BitBtn2);
    BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
    new TkxGlobalForm(this);
    DoCreate();
    SetCopyFromRange(FCopyFrom, vintage);
}

void TfrmTendroCopyBudCount::BitBtn1Click()
{
    const int source = ChosenCopyFromVintage(FCopyFrom);
    if (source <= 0)
        return;
    RunBudCountDialogJob(this, [this, source] { CopyBudCountTargetReadings(FVintage, source, cbOverwrite->Checked()); });
}

bool CopyBudCountTargets(int vintage)
{
    TfrmTendroCopyBudCount form(vintage);
    return form.ShowModal() == mrOk;
}
