#include "Cropping/Entry/AreaPanel.h"

#include "Cropping/Shared/AreaInfo.h"
#include "Cropping/Shared/PABR.h"
#include "Cropping/Shared/PadWizGlobals.h"
#include "Cropping/Shared/RowSelection.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsPaddocks.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using namespace AreaRules;

TAreaPanelForm* AreaPanelForm = nullptr;

namespace {

constexpr int ColWorked = 5;
constexpr int ColCropped = 4;

QString Doubled(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString Number(double value) { return FloatToStr(value); }

const QString SeedingNotice = QStringLiteral(
    "Information Notice\n\nSeeding / Planting records form the basis for many other activities and subsequently\nadding or "
    "removing these areas is not currently possible.\n\nHowever, you may modify the sizes of the areas invoved.\n\nTo add "
    "extra areas, please enter them as a new Seeding / Planting operation.\n\nTo remove areas, you must first delete this "
    "operation, and then re-enter them correctly as a new operation.");

TAreaInfo* AreaOfRow(const TkxCellGrid* grid, int row)
{
    if (row < 1 || row >= grid->RowCount())
        return nullptr;
    TObject* object = grid->Objects(0, row);
    return TAreaInfo::IsAreaInfo(object) ? static_cast<TAreaInfo*>(object) : nullptr;
}

// The grid of the chosen areas: only the worked column (and the cropped column when it is editable)
// of a row with an area can be chosen, and what is typed there goes to the page.
class TSelectedAreasGrid : public TkxCellGrid {
public:
    TSelectedAreasGrid(QWidget* parent, TAreaPanelForm* page)
        : TkxCellGrid(parent, QStringLiteral("grdSelectedAreas")), FPage(page)
    {
    }
    bool SelectCell(int col, int row) override
    {
        if (!AreaOfRow(this, row) || FPage->Entry().ValveOperation)
            return false;
        return (col == ColWorked && FPage->WorkedEditable()) || (col == ColCropped && FPage->CroppedEditable());
    }
    void SetEditText(int col, int row, const QString& value) override { FPage->SetSelectedCell(col, row, value); }

private:
    TAreaPanelForm* FPage;
};

PadWizard::TOperation& CurrentOperation()
{
    static PadWizard::TOperation none;
    return WizardData.Operation ? *WizardData.Operation : none;
}

} // namespace

TAreaPanelForm::TAreaPanelForm(TComponent* owner)
    : TForm(owner, QStringLiteral("AreaPanelForm"))
{
    SetCaption(QStringLiteral("Areas"));
    SetClientWidth(640);
    SetClientHeight(440);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    DialogTitle = new TPanel(kxWizardPanel1, QStringLiteral("DialogTitle"));
    DialogTitle->SetAlign(alTop);
    DialogTitle->SetHeight(28);
    DialogTitle->SetCaption(QStringLiteral("Area Selection"));

    pgSourceAreas = new TPageControl(kxWizardPanel1, QStringLiteral("pgSourceAreas"));
    pgSourceAreas->SetAlign(alTop);
    pgSourceAreas->SetHeight(220);
    tbsCroppedAreas = new TTabSheet(pgSourceAreas, QStringLiteral("tbsCroppedAreas"), QStringLiteral("Crops"));
    tbsUnCroppedAreas = new TTabSheet(pgSourceAreas, QStringLiteral("tbsUnCroppedAreas"), PaddockTermCap);
    auto* cropOptions = new TPanel(tbsCroppedAreas, QStringLiteral("pnlCroppedAreasOptions"));
    cropOptions->SetAlign(alTop);
    cropOptions->SetHeight(26);
    cropOptions->SetBevelOuter(bvNone);
    auto* sortLabel = new TLabel(cropOptions, QStringLiteral("lblCroppedAreasSortBy"), QStringLiteral("Sort By "));
    sortLabel->SetBounds(6, 6, 50, 16);
    rbCroppedAreasSortByCrop = new TRadioButton(cropOptions, QStringLiteral("rbCroppedAreasSortByCrop"), QStringLiteral("Crop/Paddock"));
    rbCroppedAreasSortByCrop->SetBounds(58, 4, 100, 18);
    rbCroppedAreasSortByCrop->SetChecked(true);
    rbCroppedAreasSortByPdk = new TRadioButton(cropOptions, QStringLiteral("rbCroppedAreasSortByPdk"), QStringLiteral("Paddock/Crop"));
    rbCroppedAreasSortByPdk->SetBounds(162, 4, 100, 18);
    rbCroppedAreasSortByCrop->OnClick = [this](TObject*) { SortClick(rbCroppedAreasSortByCrop); };
    rbCroppedAreasSortByPdk->OnClick = [this](TObject*) { SortClick(rbCroppedAreasSortByPdk); };
    cbHideFullPaddocksList = new TCheckBox(cropOptions, QStringLiteral("cbHideFullPaddocksList"), QStringLiteral("Hide Paddock List"));
    cbHideFullPaddocksList->SetBounds(270, 4, 130, 18);
    cbHideFullPaddocksList->OnClick = [this](TObject*) { cbHideFullPaddocksListClick(); };
    grdCroppedAreas = new TkxCellGrid(tbsCroppedAreas, QStringLiteral("grdCroppedAreas"));
    grdCroppedAreas->SetAlign(alClient);
    grdCroppedAreas->SetColCount(4);
    grdCroppedAreas->SetFixedCols(0);
    grdCroppedAreas->SetFixedRows(1);
    grdUnCroppedAreas = new TkxCellGrid(tbsUnCroppedAreas, QStringLiteral("grdUnCroppedAreas"));
    grdUnCroppedAreas->SetAlign(alClient);
    grdUnCroppedAreas->SetColCount(2);
    grdUnCroppedAreas->SetFixedCols(0);
    grdUnCroppedAreas->SetFixedRows(1);
    for (TkxCellGrid* grid : {grdCroppedAreas, grdUnCroppedAreas})
        grid->OnMouseDown = [this, grid](TObject*, TMouseButton button, TShiftState, int x, int y) {
            int col = -1, row = -1;
            grid->MouseToCell(x, y, col, row);
            if (row >= 1)
                SourceRowClicked(grid, row, button == mbRight);
        };

    pnlBottom = new TPanel(kxWizardPanel1, QStringLiteral("pnlBottom"));
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetHeight(34);
    pnlBottom->SetBevelOuter(bvNone);
    btnClearSelectedAreas = new TButton(pnlBottom, QStringLiteral("btnClearSelectedAreas"), QStringLiteral("Clear Areas"));
    btnClearSelectedAreas->SetBounds(6, 5, 90, 24);
    btnClearSelectedAreas->OnClick = [this](TObject*) { btnClearSelectedAreasClick(); };
    lblEditSeedingMsg = new TLabel(kxWizardPanel1, QStringLiteral("lblEditSeedingMsg"), SeedingNotice);
    lblEditSeedingMsg->SetVisible(false);
    cbOneJobNo = new TCheckBox(pnlBottom, QStringLiteral("cbOneJobNo"), QStringLiteral("Link all areas as one Job"));
    cbOneJobNo->SetBounds(104, 8, 190, 18);
    cbOneJobNo->SetHint(QStringLiteral("Unclick to assign one job for each area"));
    cbOneJobNo->SetChecked(true);
    cbOneJobNo->SetVisible(false);
    cbOneJobNo->OnClick = [this](TObject*) { WizardData.LinkAllAreas = cbOneJobNo->Checked(); };
    TotalAreaLabel = new TLabel(pnlBottom, QStringLiteral("TotalAreaLabel"));
    TotalAreaLabel->SetBounds(300, 10, 330, 16);
    TotalAreaLabel->SetAnchors(akLeft | akRight | akTop);
    TotalAreaLabel->SetAlignment(taRightJustify);

    pnlFormButtons = new TPanel(this, QStringLiteral("pnlFormButtons"));
    pnlFormButtons->SetAlign(alBottom);
    pnlFormButtons->SetHeight(36);
    pnlFormButtons->SetBevelOuter(bvNone);
    pnlFormButtons->SetVisible(false);
    btOK = new TButton(pnlFormButtons, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(470, 6, 75, 25);
    btOK->SetAnchors(akRight | akTop);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    btCancel = new TButton(pnlFormButtons, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(552, 6, 75, 25);
    btCancel->SetAnchors(akRight | akTop);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btCancel->OnClick = [this](TObject*) { btCancelClick(); };

    grdSelectedAreas = new TSelectedAreasGrid(kxWizardPanel1, this);
    grdSelectedAreas->SetAlign(alClient);
    grdSelectedAreas->SetHint(QStringLiteral("Areas selected for this activity"));
    grdSelectedAreas->SetColCount(6);
    grdSelectedAreas->SetFixedCols(0);
    grdSelectedAreas->SetFixedRows(1);
    grdSelectedAreas->SetRowCount(2);
    grdSelectedAreas->OnDblClick = [this](TObject*) {
        if (!Entry().ValveOperation && !SeedingLocked())
            RemoveSelectedRow(grdSelectedAreas->Row());
    };

    kxWizardPanel1->OnCreate = [this](TObject*) { kxWizardPanel1Create(); };
    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    kxWizardPanel1->OnCanFinish = [](TObject*, bool& can) { can = false; };
    AreaPanelForm = this;
    WriteHeaders();
}

TAreaPanelForm::~TAreaPanelForm()
{
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row) {
        delete AreaOfRow(grdSelectedAreas, row);
        grdSelectedAreas->SetObjects(0, row, nullptr);
    }
    if (AreaPanelForm == this)
        AreaPanelForm = nullptr;
}

void TAreaPanelForm::kxWizardPanel1Create()
{
    if (WizardData.AreaList == nullptr)
        WizardData.AreaList = new TAreaList;
    FLoading = false;
}

void TAreaPanelForm::kxWizardPanel1Destroy() {}

void TAreaPanelForm::kxWizardPanel1New()
{
    ClearSelectedAreas();
    FPageExitedBefore = false;
}

AreaRules::TAreaEntry TAreaPanelForm::Entry() const
{
    TAreaEntry entry;
    const PadWizard::TOperation& op = CurrentOperation();
    entry.OperationID = op.OperationID;
    entry.Seeding = op.OperationID == OpSeeding && WizardHasActivity(15);
    entry.Irrigation = op.OperationID == OpIrrigation && WizardHasActivity(11);
    entry.ValveOperation = entry.Irrigation && WizardData.RecordByValves;
    entry.HarvestDelivery = WizardData.EditingExisting ? WizardData.EditActivityID == 14 : op.OperationID == OpHarvestDelivery;
    entry.EditingSaved = WizardData.EditingExisting;
    entry.Conversion = PABRState.ConversionKind != 0 && PABRState.ConversionKind != 6;
    entry.OverheadsRecorded = GeneralOverheads();
    return entry;
}

void TAreaPanelForm::kxWizardPanel1Entry()
{
    FRejectedByCropCheck = false;
    FLoading = false;
    const PadWizard::TOperation& op = CurrentOperation();
    FSavedMultipleAllowed = op.MultipleAllowed;
    const TAreaEntry entry = Entry();
    if (!entry.EditingSaved) {
        FCroppedEditable = entry.Seeding;
        FWorkedEditable = false;
        if (WizardForm)
            for (int id : WizardForm->BuildList)
                if (id != 0 && id != 6 && id != 14 && id != 17 && id != 28)
                    FWorkedEditable = true;
    } else {
        FCroppedEditable = WizardData.EditActivityID == 15 || (WizardData.EditActivityID == 0 && op.OperationID == 32767);
        const int a = WizardData.EditActivityID;
        FWorkedEditable = !(a == 0 || a == 6 || a == 17 || a == 28);
    }
    if (entry.ValveOperation)
        FCroppedEditable = FWorkedEditable = false;
    grdSelectedAreas->SetEditing(FCroppedEditable || FWorkedEditable);
    FOptionEvents = false;
    if (op.UsesCroppedAreas) {
        const bool byCrop = GetConfigBoolean(clUserOrSystem, QStringLiteral("WizSortByCropPdk"), true);
        rbCroppedAreasSortByCrop->SetChecked(byCrop);
        rbCroppedAreasSortByPdk->SetChecked(!byCrop);
    }
    FOptionEvents = true;
    SetupHidePaddockList();
    Refresh_VisibleTabsAndControls();
    const bool preferCrops = !entry.Seeding && op.UsesCroppedAreas && grdCroppedAreas->RowCount() > 1 && AreaOfRow(grdCroppedAreas, 1);
    pgSourceAreas->SetActivePage(preferCrops || !tbsUnCroppedAreas->TabVisible() ? tbsCroppedAreas : tbsUnCroppedAreas);
    if (entry.EditingSaved && SelectedCount() == 0 && WizardData.AreaList) {
        FPreselecting = true;
        try {
            for (int i = 0; i < WizardData.AreaList->Count(); ++i)
                AddSelection(WizardData.AreaList->GetItem(i));
        } catch (...) {
            FPreselecting = false;
            throw;
        }
        FPreselecting = false;
    }
    const bool locked = SeedingLocked();
    lblEditSeedingMsg->SetVisible(locked);
    pgSourceAreas->SetVisible(!locked);
    WriteHeaders();
    WizardData_CalcSelectedArea();
    FEntryTotal = WizardData.TotalWorkedArea;
    UpdateButtons();
}

void TAreaPanelForm::kxWizardPanel1Exit()
{
    const bool forward = WizardData.EditingExisting || !WizardForm || WizardForm->MovingForward;
    if (!forward) {
        if (Entry().HarvestDelivery && WizardData.Operation)
            WizardData.Operation->MultipleAllowed = FSavedMultipleAllowed;
        return;
    }
    WizardData_UpdateAreaList();
    const PadWizard::TOperation& op = CurrentOperation();
    // Areas the operation cannot take are removed only when the user agrees.
    bool askedCrops = false, askedPaddocks = false, removed = false;
    for (int row = grdSelectedAreas->RowCount() - 1; row >= 1; --row) {
        TAreaInfo* area = AreaOfRow(grdSelectedAreas, row);
        if (!area)
            continue;
        const bool whole = area->CropCode == QLatin1String("#");
        if (!whole && !op.UsesCroppedAreas) {
            if (!askedCrops
                && AskYesNoCancel(QStringLiteral("Cropped Areas"), QStringLiteral("Confirmation"),
                                  QStringLiteral("TAV has found one or more Cropped Areas in your selected areas.\n\nThe current activity "
                                                 "cannot be performed on Cropped Areas.\n\nWould you like to remove the Cropped Areas from "
                                                 "your selected areas list?\n\n(They will need to be removed before you can proceed)"))
                       != TavMsgYes)
                Abort();
            askedCrops = true;
            RemoveSelectedRow(row);
            removed = true;
        } else if (whole && !op.UsesPaddocks) {
            const QString what = QStringLiteral("Paddock Areas");
            if (!askedPaddocks
                && AskYesNoCancel(what, QStringLiteral("Confirmation"),
                                  Format(QStringLiteral("TAV has found one ore more %s in your selected areas.\n\nThe current activity cannot "
                                                        "be performed on %s.\n\nWould you like to remove %s from your selected areas "
                                                        "list?\n\n(They will need to be removed before you can proceed)"),
                                         {what, what, what}))
                       != TavMsgYes)
                Abort();
            askedPaddocks = true;
            RemoveSelectedRow(row);
            removed = true;
        }
    }
    if (removed)
        WizardData_UpdateAreaList();
    if (!op.MultipleAllowed && WizardData.AreaList->Count() > 1)
        throw Exception(QStringLiteral("Only one area can be selected for this operation.\n\nYou will need to remove any area's not "
                                       "included in this activity before proceeding."));
    if (!ValidateSelectedAreas())
        Abort();
    WizardData_CalcSelectedArea();
    if (op.NeedArea && WizardData.TotalWorkedArea == 0)
        throw Exception(QStringLiteral("Please select at least one area before proceeding."));
    if (!WizardData.EditingExisting && FPageExitedBefore && WizardData.TotalWorkedArea != FEntryTotal)
        WizardData.AreaChangedPages = ~0u;
    FPageExitedBefore = true;
}

bool TAreaPanelForm::SameArea(const TAreaInfo* A, const TAreaInfo* B) const
{
    if (A->PdkID != B->PdkID || A->CropCode != B->CropCode)
        return false;
    return !Entry().ValveOperation || A->ValveID == B->ValveID;
}

int TAreaPanelForm::SelectedAreaRow(const TAreaInfo* Area) const
{
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row)
        if (const TAreaInfo* a = AreaOfRow(grdSelectedAreas, row); a && SameArea(a, Area))
            return row;
    return -1;
}

int TAreaPanelForm::SelectedCount() const
{
    int count = 0;
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row)
        if (AreaOfRow(grdSelectedAreas, row))
            ++count;
    return count;
}

TAreaInfo* TAreaPanelForm::SelectedArea(int Row) const { return AreaOfRow(grdSelectedAreas, Row); }

void TAreaPanelForm::ApplyMultipleAllowed(bool Allowed)
{
    if (WizardData.Operation)
        WizardData.Operation->MultipleAllowed = Allowed;
}

bool TAreaPanelForm::RunSelectionChecks(const TAreaInfo* Area)
{
    const PadWizard::TOperation& op = CurrentOperation();
    const TAreaInfo* first = AreaOfRow(grdSelectedAreas, 1);
    if (!CropCheckAccepts(op, first, *Area)) {
        FRejectedByCropCheck = true;
        return false;
    }
    const TAreaEntry entry = Entry();
    const TMultipleCheck cotton = CottonCheck(op, entry, FSavedMultipleAllowed, first, *Area);
    if (cotton.Applies) {
        if (!cotton.Accepted) {
            FRejectedByCropCheck = true;
            return false;
        }
        ApplyMultipleAllowed(cotton.MultipleAllowed);
    }
    const TMultipleCheck overheads = OverheadCheck(op, entry, FSavedMultipleAllowed, first, *Area);
    if (overheads.Applies)
        ApplyMultipleAllowed(overheads.MultipleAllowed);
    return true;
}

void TAreaPanelForm::SortClick(TRadioButton* Chosen)
{
    if (!FOptionEvents)
        return;
    FOptionEvents = false;
    const bool byCrop = Chosen == rbCroppedAreasSortByCrop ? rbCroppedAreasSortByCrop->Checked() : !rbCroppedAreasSortByPdk->Checked();
    rbCroppedAreasSortByCrop->SetChecked(byCrop);
    rbCroppedAreasSortByPdk->SetChecked(!byCrop);
    FOptionEvents = true;
    SetConfigBoolean(clUserOrSystem, QStringLiteral("WizSortByCropPdk"), byCrop);
    ClearSelectedAreas();
    Refresh_VisibleTabsAndControls();
}

void TAreaPanelForm::SetupHidePaddockList()
{
    const PadWizard::TOperation& op = CurrentOperation();
    const bool visible = op.UsesPaddocks && op.OperationID != OpSeeding;
    FOptionEvents = false;
    cbHideFullPaddocksList->SetVisible(visible);
    cbHideFullPaddocksList->SetChecked(visible && !GetConfigBoolean(clUserOrSystem, QStringLiteral("WizShowPdkTab"), true));
    FOptionEvents = true;
}

void TAreaPanelForm::cbHideFullPaddocksListClick()
{
    if (!FOptionEvents)
        return;
    SetConfigBoolean(clUserOrSystem, QStringLiteral("WizShowPdkTab"), !cbHideFullPaddocksList->Checked());
    ClearSelectedAreas();
    Refresh_VisibleTabsAndControls();
}

void TAreaPanelForm::Refresh_VisibleTabsAndControls()
{
    const PadWizard::TOperation& op = CurrentOperation();
    const bool hidePaddocks = cbHideFullPaddocksList->isVisibleTo(this) && cbHideFullPaddocksList->Checked();
    tbsUnCroppedAreas->SetTabVisible(op.UsesPaddocks && !hidePaddocks);
    tbsCroppedAreas->SetTabVisible(op.UsesCroppedAreas);
    if (tbsCroppedAreas->TabVisible())
        Refresh_CroppedAreas();
    if (tbsUnCroppedAreas->TabVisible())
        Refresh_UnCroppedAreas();
    if (pgSourceAreas->ActivePage() == tbsCroppedAreas && !op.UsesCroppedAreas && tbsUnCroppedAreas->TabVisible())
        pgSourceAreas->SetActivePage(tbsUnCroppedAreas);
    if (pgSourceAreas->ActivePage() == tbsUnCroppedAreas && !tbsUnCroppedAreas->TabVisible() && tbsCroppedAreas->TabVisible())
        pgSourceAreas->SetActivePage(tbsCroppedAreas);
    UpdateButtons();
}

bool TAreaPanelForm::SeedingLocked() const
{
    const TAreaEntry entry = Entry();
    return entry.Seeding && entry.EditingSaved && !entry.Conversion;
}

void TAreaPanelForm::AbortIf_Editing_Not_Converting_Seeding() const
{
    if (SeedingLocked())
        throw Exception(QString(SeedingNotice).replace(QLatin1Char('\n'), QLatin1Char('\r')));
}

void TAreaPanelForm::btnClearSelectedAreasClick()
{
    AbortIf_Editing_Not_Converting_Seeding();
    ClearSelectedAreas();
}

void TAreaPanelForm::AddSelection(TAreaInfo* Area)
{
    if (!FPreselecting)
        AbortIf_Editing_Not_Converting_Seeding();
    const TAreaEntry entry = Entry();
    if (!RunSelectionChecks(Area))
        return;
    if (!CurrentOperation().MultipleAllowed)
        ClearSelectedAreas();
    const int existing = SelectedAreaRow(Area);
    if (existing >= 0) {
        ToggleSelection(Area);
        return;
    }
    int row = 1;
    if (AreaOfRow(grdSelectedAreas, 1)) {
        row = grdSelectedAreas->RowCount();
        grdSelectedAreas->SetRowCount(row + 1);
    }
    TAreaInfo* clone = CloneAreaInfo(Area);
    const bool whole = clone->CropCode == QLatin1String("#");
    grdSelectedAreas->SetCells(0, row, Doubled(QStringLiteral("%1 (%2)").arg(clone->Pdk, clone->Farm)));
    if (entry.ValveOperation)
        grdSelectedAreas->SetCells(1, row, clone->ValveID < 1 || clone->Valve.isEmpty() ? QStringLiteral("<Unknown Valve - Please Fix>")
                                                                                        : clone->Valve);
    else
        grdSelectedAreas->SetCells(1, row, whole ? QString() : Doubled(FormatAreaCropVariety(clone)));
    grdSelectedAreas->SetCells(2, row, Number(clone->Size));
    grdSelectedAreas->SetCells(3, row, Number(clone->AArea));
    if (whole)
        grdSelectedAreas->SetCells(ColCropped, row, FCroppedEditable ? Number(RoundToDecimals(3, clone->WorkedArea)) : QString());
    else
        grdSelectedAreas->SetCells(ColCropped, row, Number(clone->CroppedArea));
    if (!FPreselecting)
        clone->WorkedArea = DefaultWorkedArea(*clone, entry);
    const double worked = RoundToDecimals(3, clone->WorkedArea);
    grdSelectedAreas->SetCells(ColWorked, row, Number(worked));
    const QString cropped = grdSelectedAreas->Cells(ColCropped, row);
    clone->CroppedArea = cropped.isEmpty() ? worked : SafeStrToFloat(cropped, 0);
    grdSelectedAreas->SetObjects(0, row, clone);
    grdSelectedAreas->MoveCurrent(ColWorked, row);
    UpdateOneJobChoice();
    WizardData_CalcSelectedArea();
    UpdateButtons();
}

void TAreaPanelForm::AddSelectionWithArea(TAreaInfo* Area, double WorkedArea)
{
    const double own = Area->WorkedArea;
    Area->WorkedArea = WorkedArea;
    try {
        AddSelection(Area);
    } catch (...) {
        Area->WorkedArea = own;
        throw;
    }
    Area->WorkedArea = own;
}

void TAreaPanelForm::AskAreaUsed(TAreaInfo* Area)
{
    QString text = Number(Area->AArea);
    const bool ok = InputQuery(QStringLiteral("Adding %1 / %2").arg(Area->Farm, Area->Pdk),
                               Format(QStringLiteral("Area used? (Total: %.3f%s, Arable: %.3f%s)"),
                                      {Area->Size, AreaUnitShort(), Area->AArea, AreaUnitShort()}),
                               text);
    const double used = AreaUsedAnswer(ok, text);
    if (used > 0)
        AddSelectionWithArea(Area, used);
}

void TAreaPanelForm::ToggleSelection(TAreaInfo* Area)
{
    const int row = SelectedAreaRow(Area);
    if (row >= 0)
        RemoveSelectedRow(row);
}

void TAreaPanelForm::RemoveSelectedRow(int Row)
{
    AbortIf_Editing_Not_Converting_Seeding();
    TAreaInfo* area = AreaOfRow(grdSelectedAreas, Row);
    if (!area)
        return;
    if (ProgramOptions.RowSelection)
        DeleteRowSelectionsForArea(area);
    delete area;
    grdSelectedAreas->SetObjects(0, Row, nullptr);
    const int count = grdSelectedAreas->RowCount();
    if (count <= 2) {
        for (int col = 0; col < grdSelectedAreas->ColCount(); ++col)
            grdSelectedAreas->SetCells(col, 1, QString());
    } else {
        for (int row = Row; row < count - 1; ++row) {
            for (int col = 0; col < grdSelectedAreas->ColCount(); ++col)
                grdSelectedAreas->SetCells(col, row, grdSelectedAreas->Cells(col, row + 1));
            grdSelectedAreas->SetObjects(0, row, grdSelectedAreas->Objects(0, row + 1));
        }
        grdSelectedAreas->SetObjects(0, count - 1, nullptr);
        grdSelectedAreas->SetRowCount(count - 1);
    }
    // Another add may again choose several areas once a single-only area went.
    if (SelectedCount() == 0)
        ApplyMultipleAllowed(FSavedMultipleAllowed);
    UpdateOneJobChoice();
    WizardData_CalcSelectedArea();
    UpdateButtons();
}

void TAreaPanelForm::ClearSelectedAreas()
{
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row) {
        if (TAreaInfo* area = AreaOfRow(grdSelectedAreas, row)) {
            if (ProgramOptions.RowSelection)
                DeleteRowSelectionsForArea(area);
            delete area;
        }
        grdSelectedAreas->SetObjects(0, row, nullptr);
        for (int col = 0; col < grdSelectedAreas->ColCount(); ++col)
            grdSelectedAreas->SetCells(col, row, QString());
    }
    grdSelectedAreas->SetRowCount(2);
    grdSelectedAreas->MoveCurrent(ColWorked, 1);
    WriteHeaders();
    UpdateButtons();
    UpdateOneJobChoice();
    WizardData_CalcSelectedArea();
}

void TAreaPanelForm::RemoveConflictingSelection(const TAreaInfo* Area)
{
    const bool seeding = Entry().Seeding;
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row) {
        const TAreaInfo* selected = AreaOfRow(grdSelectedAreas, row);
        if (selected && AreasConflict(*selected, *Area, seeding)) {
            if (seeding)
                ClearSelectedAreas();
            else
                RemoveSelectedRow(row);
            return;
        }
    }
}

void TAreaPanelForm::SourceRowClicked(TkxCellGrid* Grid, int Row, bool RightButton)
{
    TAreaInfo* area = AreaOfRow(Grid, Row);
    if (!area)
        return;
    FRejectedByCropCheck = false;
    if (SelectedAreaRow(area) < 0) {
        RemoveConflictingSelection(area);
        if (RightButton)
            AskAreaUsed(area);
        else
            AddSelection(area);
    } else if (CurrentOperation().MultipleAllowed) {
        ToggleSelection(area);
    }
    if (FRejectedByCropCheck) {
        FRejectedByCropCheck = false;
        const TAreaInfo* first = AreaOfRow(grdSelectedAreas, 1);
        ShowInfoMessage(QStringLiteral("Area Selection"), QStringLiteral("Please Note"),
                        Format(QStringLiteral("You have already selected an Area with a Crop type of \"%s\".\n\nThis %s operation "
                                              "requires you to only select areas with the same Crop type."),
                               {first ? GetAreaCropName(const_cast<TAreaInfo*>(first)) : QString(), CurrentOperation().Name}));
    }
}

void TAreaPanelForm::SetSelectedCell(int Col, int Row, const QString& Text)
{
    TAreaInfo* area = AreaOfRow(grdSelectedAreas, Row);
    if (!area || Entry().ValveOperation)
        return;
    const double value = SafeStrToFloat(Text, 0);
    if (Col == ColCropped) {
        grdSelectedAreas->SetCells(ColCropped, Row, Text);
        area->CroppedArea = value;
        if (!WizardData.EditingExisting || CurrentOperation().OperationID == 32767) {
            grdSelectedAreas->SetCells(ColWorked, Row, Number(RoundToDecimals(3, value)));
            area->WorkedArea = RoundToDecimals(3, value);
        }
    } else if (Col == ColWorked) {
        grdSelectedAreas->SetCells(ColWorked, Row, Text);
        area->WorkedArea = value;
    } else {
        return;
    }
    WizardData_CalcSelectedArea();
}

void TAreaPanelForm::SetRowWorkedArea(int Row, double Area)
{
    const QString text = Number(RoundToDecimals(3, Area));
    if (FCroppedEditable)
        SetSelectedCell(ColCropped, Row, text);
    SetSelectedCell(ColWorked, Row, text);
    UpdateOneJobChoice();
}

void TAreaPanelForm::WriteHeaders()
{
    const QString unit = AreaUnitShort();
    const bool irrigation = Entry().Irrigation;
    grdSelectedAreas->SetCells(0, 0, QStringLiteral(" %1 / %2").arg(PaddockTermCap, FarmTermCap));
    grdSelectedAreas->SetCells(1, 0, Entry().ValveOperation ? QStringLiteral(" Valve") : QString());
    grdSelectedAreas->SetCells(2, 0, QStringLiteral(" Total %1").arg(unit));
    grdSelectedAreas->SetCells(3, 0, QStringLiteral(" Arable %1").arg(unit));
    grdSelectedAreas->SetCells(4, 0, QStringLiteral(" Cropped %1").arg(unit));
    grdSelectedAreas->SetCells(5, 0, (irrigation ? QStringLiteral(" Irrigated %1") : QStringLiteral(" Worked %1")).arg(unit));
}

void TAreaPanelForm::UpdateButtons()
{
    const bool any = SelectedCount() > 0;
    const TAreaEntry entry = Entry();
    btnClearSelectedAreas->SetEnabled(any && !(entry.Seeding && entry.EditingSaved && !entry.Conversion));
}

void TAreaPanelForm::WizardData_UpdateAreaList()
{
    if (WizardData.AreaList == nullptr)
        WizardData.AreaList = new TAreaList;
    FreeAreaListItems(WizardData.AreaList);
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row)
        if (TAreaInfo* area = AreaOfRow(grdSelectedAreas, row))
            WizardData.AreaList->Add(CloneAreaInfo(area));
    WizardData_CalcSelectedArea();
}

void TAreaPanelForm::WizardData_CalcSelectedArea()
{
    if (FLoading)
        return;
    double total = 0, cropped = 0;
    const bool usesCropped = CurrentOperation().UsesCroppedAreas;
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row) {
        const double worked = SafeStrToFloat(grdSelectedAreas->Cells(ColWorked, row), 0);
        total += worked;
        if (TAreaInfo* area = AreaOfRow(grdSelectedAreas, row))
            area->WorkedArea = worked;
        if (usesCropped)
            cropped += SafeStrToFloat(grdSelectedAreas->Cells(ColCropped, row), 0);
    }
    WizardData.TotalWorkedArea = total;
    WizardData.TotalCroppedArea = cropped;
    TotalAreaLabel->SetCaption(Format(QStringLiteral("Total Area Selected : %.3f"), {total}) + QLatin1Char(' ') + AreaUnitShort()
                               + QLatin1Char(' '));
}

bool TAreaPanelForm::ValidateSelectedAreas()
{
    return ValidateAreas(WizardData.AreaList, CurrentOperation().NeedArea, Entry(), Caption(), AreaUnitShort(), PaddockTermCap);
}

void TAreaPanelForm::UpdateOneJobChoice()
{
    const PadWizard::TOperation& op = CurrentOperation();
    if (!OffersOneJobChoice(op.OperationID)) {
        cbOneJobNo->SetVisible(false);
        return;
    }
    WizardData.LinkAllAreas = cbOneJobNo->Checked();
    WizardData.LinkAreasOffered = OneJobChoiceApplies(SelectedCount(), Entry().Conversion);
    cbOneJobNo->SetVisible(WizardData.LinkAreasOffered);
}

void TAreaPanelForm::Refresh_UnCroppedAreas()
{
    const PadWizard::TOperation& op = CurrentOperation();
    if (FLoading || !op.UsesPaddocks)
        return;
    int options = fpCurrentOnly;
    if (GeneralOverheads() && !Entry().Seeding)
        options |= fpWithOverheads;
    FillFarmsAndPaddocks(grdUnCroppedAreas, options, 0, WizardData.Year);
    for (int row = 1; row < grdUnCroppedAreas->RowCount(); ++row)
        if (TAreaInfo* area = AreaOfRow(grdUnCroppedAreas, row)) {
            area->CropCode = QStringLiteral("#");
            area->CropID = -1;
            area->VarietyID = -1;
            area->Year = WizardData.Year;
        }
}

void TAreaPanelForm::Refresh_CroppedAreas()
{
    const PadWizard::TOperation& op = CurrentOperation();
    if (FLoading || !op.UsesCroppedAreas)
        return;
    int options = faCurrentPaddocks;
    if (rbCroppedAreasSortByPdk->Checked())
        options |= faByFarm;
    if (op.OperationID == 1142)
        options |= faFodderOnly;
    if (op.OperationID == 1140)
        options |= faNonFodderOnly;
    FillAreas(grdCroppedAreas, options, WizardData.Year, 0);
}

void TAreaPanelForm::btOKClick()
{
    try {
        kxWizardPanel1Exit();
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QString::fromUtf8(e.what()));
        return;
    }
    SetModalResult(mrOk);
}

void TAreaPanelForm::btCancelClick()
{
    // The row selections of the job go back to what the dataset holds, unless the caller keeps its own.
    if (ProgramOptions.RowSelection && !(Options & 8))
        FillJobRowTempTables();
}

bool EditAreaSelection(int Options)
{
    if (WizardData.AreaList == nullptr)
        WizardData.AreaList = new TAreaList;
    TAreaList kept;
    for (int i = 0; i < WizardData.AreaList->Count(); ++i)
        kept.Add(CloneAreaInfo(WizardData.AreaList->GetItem(i)));
    const auto freeKept = qScopeGuard([&kept] { FreeAreaListItems(&kept); });
    bool ok = false;
    try {
        TAreaPanelForm form(nullptr);
        form.Options = Options;
        form.pnlFormButtons->SetVisible(true);
        form.kxWizardPanel1Create();
        form.kxWizardPanel1New();
        FreeAreaListItems(WizardData.AreaList);
        for (int i = 0; i < kept.Count(); ++i)
            WizardData.AreaList->Add(CloneAreaInfo(kept.GetItem(i)));
        form.kxWizardPanel1Entry();
        ok = form.ShowModal() == mrOk;
        form.kxWizardPanel1Destroy();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        FreeAreaListItems(WizardData.AreaList);
        for (int i = 0; i < kept.Count(); ++i)
            WizardData.AreaList->Add(CloneAreaInfo(kept.GetItem(i)));
        UpdateWizardAreaTotals();
    }
    return ok;
}
