#include "Cropping/Entry/AreaPanel.h"

#include "Cropping/Entry/AreaPanelViews.h"
#include "Cropping/Entry/PickRows.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Setup/PdkGroupsForm.h"
#include "Setup/PdkStats.h"
#include "Setup/fmCropGrowthStages.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Common/StationModelHooks.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHash>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>

using namespace AreaRules;
using namespace AreaPanelViews;

TAreaPanelForm* AreaPanelForm = nullptr;

namespace {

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

bool VitOnlyMode() { return ProgramOptions.VitOnly || ProgramFlags.ViticultureOnlyFlag; }

bool Setting(const char* key, bool fallback) { return GetConfigBoolean(clUserOrSystem, QString::fromLatin1(key), fallback); }
void StoreSetting(const char* key, bool value) { SetConfigBoolean(clUserOrSystem, QString::fromLatin1(key), value); }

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
    // A click on a cell that cannot be chosen (a name or an area's size) still makes its row the
    // current one, at the worked column, so that a double click removes the row clicked.
    void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TkxCellGrid::GridMouseDown(button, shift, x, y);
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        if (button != mbLeft || row < FixedRows() || row == Row() || !AreaOfRow(this, row) || FPage->Entry().ValveOperation || SelectCell(col, row))
            return;
        MoveCurrent(ColWorked, row);
    }
    // Rows without an area blank; editable cells in window colours; the other cells of an area black on
    // yellow, or highlighted on the current row.
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state) override
    {
        if (state & csFixed)
            return TkxCellGrid::DrawCell(painter, col, row, rect, state);
        const QPalette& pal = palette();
        const bool editable = (col == ColWorked && FPage->WorkedEditable()) || (col == ColCropped && FPage->CroppedEditable());
        if (!AreaOfRow(this, row)) {
            painter.fillRect(rect, pal.color(QPalette::Base));
            return;
        }
        if (editable && !FPage->Entry().ValveOperation)
            return TkxCellGrid::DrawCell(painter, col, row, rect, state & ~TkxCellStates(csSelected));
        if (row == Row()) {
            painter.fillRect(rect, pal.color(QPalette::Highlight));
            painter.setPen(pal.color(QPalette::HighlightedText));
        } else {
            painter.fillRect(rect, ColorToQColor(clYellow));
            painter.setPen(Qt::black);
        }
        painter.save();
        painter.setClipRect(rect);
        painter.drawText(rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Cells(col, row));
        painter.restore();
    }

private:
    TAreaPanelForm* FPage;
};

// The crop and variety names of the areas that hold none, read for all of them at once (a statement
// per table and few hundred keys) where each area's copy read its two names with a statement each.
// An area whose key is not found keeps no name, so its copy names it as missing.
void LoadMissingAreaNames(const TAreaList* Areas)
{
    if (!Areas)
        return;
    QSet<int> crops, varieties;
    for (int i = 0; i < Areas->Count(); ++i) {
        const TAreaInfo* area = Areas->GetItem(i);
        if (area->CropName.isEmpty() && area->CropID != -1)
            crops.insert(area->CropID);
        if (area->VarietyName.isEmpty() && area->VarietyID != -1)
            varieties.insert(area->VarietyID);
    }
    auto read = [](const QSet<int>& keys, const QString& pattern) {
        QHash<int, QString> names;
        QList<int> all(keys.begin(), keys.end());
        std::sort(all.begin(), all.end());
        constexpr qsizetype Chunk = 500;
        for (qsizetype from = 0; from < all.size(); from += Chunk) {
            QStringList listed;
            for (qsizetype i = from; i < std::min(all.size(), from + Chunk); ++i)
                listed << QString::number(all[i]);
            const auto q = OpenQuery(pattern.arg(listed.join(QLatin1Char(','))), ooReRaise);
            for (; !q->Eof(); q->Next())
                names.insert(q->Fields().Fields(0)->AsInteger(), q->Fields().Fields(1)->AsString());
        }
        return names;
    };
    const QHash<int, QString> cropNames =
        crops.isEmpty() ? QHash<int, QString>() : read(crops, QStringLiteral("SELECT CropID, CropName FROM CropNames WHERE CropID IN (%1)"));
    const QHash<int, QString> varietyNames =
        varieties.isEmpty() ? QHash<int, QString>() : read(varieties, QStringLiteral("SELECT VarietyID, Variety FROM CropVarieties WHERE VarietyID IN (%1)"));
    for (int i = 0; i < Areas->Count(); ++i) {
        TAreaInfo* area = Areas->GetItem(i);
        if (area->CropName.isEmpty())
            area->CropName = cropNames.value(area->CropID);
        if (area->VarietyName.isEmpty())
            area->VarietyName = varietyNames.value(area->VarietyID);
    }
}

PadWizard::TOperation& CurrentOperation()
{
    static PadWizard::TOperation none;
    return WizardData.Operation ? *WizardData.Operation : none;
}

// The wizard window's help topic of the operations the page knows.
int AreaPanelHelpContext(int operationID)
{
    switch (operationID) {
    case 1138: return 9914;
    case 1139: return 9943;
    case 1140: return 9883;
    case 1141: return 9933;
    case 1142: return 9863;
    case 1143: return 9835;
    case 1144: return 9924;
    case 1145: return 9853;
    case 1147: return 9893;
    case 1148: return 9963;
    case 1149: return 9953;
    case 1150: return 9843;
    case 1151: return 9874;
    case 1152: return 9903;
    default: return 0;
    }
}

TPanel* InfoBox(QWidget* parent, const QString& name, const QString& label, int top, TLabel** labelOut = nullptr)
{
    auto* caption = new TLabel(parent, QStringLiteral("lbl") + name, label);
    if (labelOut)
        *labelOut = caption;
    caption->SetBounds(8, top + 3, 100, 16);
    auto* box = new TPanel(parent, name);
    box->SetBounds(112, top, 300, 22);
    box->SetBevelOuter(bvLowered);
    box->SetAlignment(taLeftJustify);
    box->SetColor(clYellow);
    return box;
}

} // namespace

TAreaPanelForm::TAreaPanelForm(TComponent* owner)
    : TForm(owner, QStringLiteral("AreaPanelForm"))
{
    SetCaption(QStringLiteral("Areas"));
    SetClientWidth(680);
    SetClientHeight(460);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    DialogTitle = new TPanel(kxWizardPanel1, QStringLiteral("DialogTitle"));
    DialogTitle->SetAlign(alTop);
    DialogTitle->SetHeight(28);
    DialogTitle->SetCaption(QStringLiteral("Area Selection"));
    BuildSourceViews();
    BuildSelectedViews();

    pnlFormButtons = new TPanel(this, QStringLiteral("pnlFormButtons"));
    pnlFormButtons->SetAlign(alBottom);
    pnlFormButtons->SetHeight(36);
    pnlFormButtons->SetBevelOuter(bvNone);
    pnlFormButtons->SetVisible(false);
    btOK = new TButton(pnlFormButtons, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(510, 6, 75, 25);
    btOK->SetAnchors(akRight | akTop);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    btCancel = new TButton(pnlFormButtons, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(592, 6, 75, 25);
    btCancel->SetAnchors(akRight | akTop);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btCancel->OnClick = [this](TObject*) { btCancelClick(); };

    kxWizardPanel1->OnCreate = [this](TObject*) { kxWizardPanel1Create(); };
    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    kxWizardPanel1->OnCanFinish = [](TObject*, bool& can) { can = false; };
    AreaPanelForm = this;
    WriteHeaders();
}

void TAreaPanelForm::BuildSelectedViews()
{
    pnlEditingSeeding = new TPanel(kxWizardPanel1, QStringLiteral("pnlEditingSeeding"));
    pnlEditingSeeding->SetAlign(alTop);
    pnlEditingSeeding->SetHeight(220);
    pnlEditingSeeding->SetVisible(false);
    auto* seedingTitle = new TPanel(pnlEditingSeeding, QStringLiteral("pnlEditingSeedingTitle"));
    seedingTitle->SetAlign(alTop);
    seedingTitle->SetHeight(24);
    seedingTitle->SetCaption(QStringLiteral("Editing Seeding / Planting"));
    lblEditSeedingMsg = new TLabel(pnlEditingSeeding, QStringLiteral("lblEditSeedingMsg"), SeedingNotice);
    lblEditSeedingMsg->SetAlign(alClient);
    lblEditSeedingMsg->SetWordWrap(true);

    pgSelectedAreas = new TPageControl(kxWizardPanel1, QStringLiteral("pgSelectedAreas"));
    pgSelectedAreas->SetAlign(alClient);
    MultiAreaTab = new TTabSheet(pgSelectedAreas, QStringLiteral("MultiAreaTab"), QStringLiteral("Multiple Areas"));
    SingleAreaTab = new TTabSheet(pgSelectedAreas, QStringLiteral("SingleAreaTab"), QStringLiteral("Single Area"));
    MultiAreaTab->SetTabVisible(false);
    SingleAreaTab->SetTabVisible(false);
    pgSelectedAreas->SetActivePage(MultiAreaTab);

    pnlBottom = new TPanel(MultiAreaTab, QStringLiteral("pnlBottom"));
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetHeight(34);
    pnlBottom->SetBevelOuter(bvNone);
    btnClearSelectedAreas = new TButton(pnlBottom, QStringLiteral("btnClearSelectedAreas"), QStringLiteral("Clear Areas"));
    btnClearSelectedAreas->SetBounds(6, 5, 90, 24);
    btnClearSelectedAreas->OnClick = [this](TObject*) { btnClearSelectedAreasClick(); };
    btnMaintainMgmntGroups = new TButton(pnlBottom, QStringLiteral("btnMaintainMgmntGroups"), QStringLiteral("Mngt &Groups"));
    btnMaintainMgmntGroups->SetBounds(100, 5, 90, 24);
    btnMaintainMgmntGroups->OnClick = [this](TObject*) { btnMaintainMgmntGroupsClick(); };
    btnRowDetails = new TButton(pnlBottom, QStringLiteral("btnRowDetails"), QStringLiteral("&Row Details"));
    btnRowDetails->SetBounds(194, 5, 90, 24);
    btnRowDetails->SetHint(QStringLiteral("Select affected Rows..."));
    btnRowDetails->OnClick = [this](TObject*) { btnRowDetailsClick(); };
    cbOneJobNo = new TCheckBox(pnlBottom, QStringLiteral("cbOneJobNo"), QStringLiteral("Link all areas as one Job"));
    cbOneJobNo->SetBounds(292, 8, 180, 18);
    cbOneJobNo->SetHint(QStringLiteral("Unclick to assign one job for each area"));
    cbOneJobNo->SetChecked(true);
    cbOneJobNo->SetVisible(false);
    cbOneJobNo->OnClick = [this](TObject*) { WizardData.LinkAllAreas = cbOneJobNo->Checked(); };
    TotalAreaLabel = new TLabel(pnlBottom, QStringLiteral("TotalAreaLabel"));
    TotalAreaLabel->SetBounds(476, 10, 196, 16);
    TotalAreaLabel->SetAnchors(akLeft | akRight | akTop);
    TotalAreaLabel->SetAlignment(taRightJustify);

    grdSelectedAreas = new TSelectedAreasGrid(MultiAreaTab, this);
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

    // The single-area panel: it scrolls where the source views leave the page too little height.
    auto* singleArea = new TScrollBox(SingleAreaTab, QStringLiteral("sbSingleArea"));
    singleArea->SetAlign(alClient);
    singleArea->SetBorderStyle(bsNone);
    PdkInfo = InfoBox(singleArea, QStringLiteral("PdkInfo"), QStringLiteral("Paddock :"), 8);
    FarmInfo = InfoBox(singleArea, QStringLiteral("FarmInfo"), QStringLiteral("Farm :"), 34);
    SeasonInfo = InfoBox(singleArea, QStringLiteral("SeasonInfo"), QStringLiteral("Season :"), 60);
    pnlCroppedAreaInfo = InfoBox(singleArea, QStringLiteral("pnlCroppedAreaInfo"), QStringLiteral("Crop / Variety :"), 86, &lblCroppedAreaInfo);
    nbSingleArea = new TNotebook(singleArea, QStringLiteral("nbSingleArea"));
    nbSingleArea->SetBounds(8, 116, 640, 80);
    TPage* defaultPage = nbSingleArea->AddPage(QStringLiteral("Default"), QStringLiteral("pgDefault"));
    TPage* phenologyPage = nbSingleArea->AddPage(QStringLiteral("Phenology"), QStringLiteral("pgPhenology"));
    auto* arableLabel = new TLabel(defaultPage, QStringLiteral("lblTheAreaInfo"), QStringLiteral("Arable Area :"));
    arableLabel->SetBounds(0, 3, 100, 16);
    TheAreaInfo = new TPanel(defaultPage, QStringLiteral("TheAreaInfo"));
    TheAreaInfo->SetBounds(104, 0, 100, 22);
    TheAreaInfo->SetBevelOuter(bvLowered);
    TheAreaInfo->SetColor(clYellow);
    auto* croppedLabel = new TLabel(defaultPage, QStringLiteral("lblCropArea"), QStringLiteral("Cropped Area :"));
    croppedLabel->SetBounds(0, 29, 100, 16);
    CropArea = new TEdit(defaultPage, QStringLiteral("CropArea"));
    CropArea->SetBounds(104, 26, 100, 22);
    CropArea->OnChange = [this](TObject*) { CropAreaChange(); };
    auto* workedLabel = new TLabel(defaultPage, QStringLiteral("lblWorkedArea"), QStringLiteral("Worked Area :"));
    workedLabel->SetBounds(0, 55, 100, 16);
    WorkedArea = new TEdit(defaultPage, QStringLiteral("WorkedArea"));
    WorkedArea->SetBounds(104, 52, 100, 22);
    WorkedArea->OnChange = [this](TObject*) { WorkedAreaChange(); };
    btnRowDetails2 = new TButton(defaultPage, QStringLiteral("btnRowDetails2"), QStringLiteral("Rows..."));
    btnRowDetails2->SetBounds(212, 52, 60, 22);
    btnRowDetails2->OnClick = [this](TObject*) { btnRowDetailsClick(); };
    auto* phenologyLabel = new TLabel(phenologyPage, QStringLiteral("lblPhenology"), QStringLiteral("Phenology :"));
    phenologyLabel->SetBounds(0, 3, 100, 16);
    cbPhenology = new TComboBox(phenologyPage, QStringLiteral("cbPhenology"));
    cbPhenology->SetBounds(104, 0, 220, 22);
    pnlPhenologyIDLastUpdated = new TPanel(phenologyPage, QStringLiteral("pnlPhenologyIDLastUpdated"));
    pnlPhenologyIDLastUpdated->SetBounds(332, 0, 150, 22);
    pnlWeatherStation = new TPanel(phenologyPage, QStringLiteral("pnlWeatherStation"));
    pnlWeatherStation->SetBounds(104, 30, 220, 22);
    pnlWeatherLastUpdated = new TPanel(phenologyPage, QStringLiteral("pnlWeatherLastUpdated"));
    pnlWeatherLastUpdated->SetBounds(332, 30, 150, 22);
    for (TPanel* box : {pnlPhenologyIDLastUpdated, pnlWeatherStation, pnlWeatherLastUpdated}) {
        box->SetBevelOuter(bvLowered);
        box->SetAlignment(taLeftJustify);
    }
    btnUpdateWeather = new TButton(phenologyPage, QStringLiteral("btnUpdateWeather"), QStringLiteral("&Update"));
    btnUpdateWeather->SetBounds(490, 29, 75, 24);
    btnUpdateWeather->SetEnabled(false);
    btnUpdateWeather->OnClick = [this](TObject*) { btnUpdateWeatherClick(); };
    nbSingleArea->SetActivePage(QStringLiteral("Default"));
}

TAreaPanelForm::~TAreaPanelForm()
{
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row) {
        delete AreaOfRow(grdSelectedAreas, row);
        grdSelectedAreas->SetObjects(0, row, nullptr);
    }
    for (TObject* list : std::initializer_list<TObject*>{moCroppedAreas, moUnCroppedAreas, moMgmntGroups, grdCroppedAreas, grdUnCroppedAreas})
        FreeAreaInfoObjects(list);
    if (AreaPanelForm == this)
        AreaPanelForm = nullptr;
}

void TAreaPanelForm::kxWizardPanel1Create()
{
    TRoutineLog log("kxWizardPanel1Create");
    FLoading = true;
    FOverheadsRecorded = GeneralOverheads();
    if (WizardData.AreaList == nullptr)
        WizardData.AreaList = new TAreaList;
    FCallerOptions = Options;
    const bool valve = ValveOperation();
    tbsValves->SetTabVisible(valve);
    if (Options & 2)
        tbsMgmntGroups->SetTabVisible(false);
    FOptionEvents = false;
    cbxUnCroppedAreasDisplayAsList->SetChecked(Setting("WizPdksAsList", false));
    cbxUnCroppedAreasCollapseExpandOutline->SetChecked(Setting("WizPdksCollapsed", false));
    FPdksAsList2 = Setting("WizPdksAsList2", false);
    FPdksCollapsed2 = Setting("WizPdksCollapsed2", false);
    cbxCroppedAreasDisplayAsList->SetChecked(Setting("WizCropsAsList", false));
    cbxCroppedAreasCollapseExpandOutline->SetChecked(Setting("WizCropsCollapsed", false));
    if (valve)
        cbxUseValvesList->SetChecked(Setting("WizValvesAsList", false));
    cbxUnCroppedAreasCollapseExpandOutline->SetEnabled(!cbxUnCroppedAreasDisplayAsList->Checked());
    cbxCroppedAreasCollapseExpandOutline->SetEnabled(!cbxCroppedAreasDisplayAsList->Checked());
    FOptionEvents = true;
    ClearSelectedAreas();
    if (ProgramFlags.BrenmoorCompanyFlag) {
        pnlCroppedAreaInfo->SetVisible(false);
        if (lblCroppedAreaInfo)
            lblCroppedAreaInfo->SetVisible(false);
    }
    if (VitOnlyMode() && CurrentOperation().OperationID == OpDiseaseModels)
        FillGrowthStages(cbPhenology, -999);
    if (VitOnlyMode()) {
        rbCroppedAreasSortByCrop->SetCaption(TerminologyText(rbCroppedAreasSortByCrop->Caption()));
        rbCroppedAreasSortByPdk->SetCaption(TerminologyText(rbCroppedAreasSortByPdk->Caption()));
    }
}

void TAreaPanelForm::kxWizardPanel1Destroy()
{
    TRoutineLog log("kxWizardPanel1Destroy");
    StoreSetting("WizPdksAsList", cbxUnCroppedAreasDisplayAsList->Checked());
    StoreSetting("WizPdksCollapsed", cbxUnCroppedAreasCollapseExpandOutline->Checked());
    StoreSetting("WizPdksAsList2", FPdksAsList2);
    StoreSetting("WizPdksCollapsed2", FPdksCollapsed2);
    StoreSetting("WizCropsAsList", cbxCroppedAreasDisplayAsList->Checked());
    StoreSetting("WizCropsCollapsed", cbxCroppedAreasCollapseExpandOutline->Checked());
    StoreSetting("WizMethodPage", false);
    if (ValveOperation())
        StoreSetting("WizValvesAsList", cbxUseValvesList->Checked());
    for (TObject* list : std::initializer_list<TObject*>{moCroppedAreas, moUnCroppedAreas, moMgmntGroups, grdCroppedAreas, grdUnCroppedAreas})
        FreeAreaInfoObjects(list);
}

void TAreaPanelForm::kxWizardPanel1New()
{
    TRoutineLog log("kxWizardPanel1New");
    FPageExitedBefore = false;
    FSavedMultipleAllowed = CurrentOperation().MultipleAllowed;
    WizardData.AreaChangedPages = 0;
    ClearSelectedAreas();
}

void TAreaPanelForm::kxWizardPanel1Activate()
{
    TRoutineLog log("kxWizardPanel1Activate");
    if (FActivated)
        return;
    FActivated = true;
    if (WizardForm)
        if (const int context = AreaPanelHelpContext(CurrentOperation().OperationID))
            WizardForm->SetHelpContext(context);
    TTabSheet* tab = pgSourceAreas->ActivePage();
    if (tab == tbsCroppedAreas)
        (cbxCroppedAreasDisplayAsList->Checked() ? static_cast<TControl*>(grdCroppedAreas) : moCroppedAreas)->SetFocus();
    else if (tab == tbsUnCroppedAreas)
        (cbxUnCroppedAreasDisplayAsList->Checked() ? static_cast<TControl*>(grdUnCroppedAreas) : moUnCroppedAreas)->SetFocus();
    else if (tab == tbsMgmntGroups)
        moMgmntGroups->SetFocus();
    else if (tab == tbsValves)
        (cbxUseValvesList->Checked() ? static_cast<TControl*>(grdValves) : moValves)->SetFocus();
    UpdateOneJobChoice();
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
    entry.OverheadsRecorded = FOverheadsRecorded;
    return entry;
}

void TAreaPanelForm::kxWizardPanel1Entry()
{
    TRoutineLog log("kxWizardPanel1Entry");
    FOverheadsRecorded = GeneralOverheads();
    PushBusyCursor();
    const auto popCursor = qScopeGuard([] { PopBusyCursor(); });
    FRejectedByCropCheck = false;
    FLoading = false;
    PadWizard::TOperation& op = CurrentOperation();
    FSavedMultipleAllowed = op.MultipleAllowed;
    const TAreaEntry entry = Entry();
    const bool vitOnly = VitOnlyMode();

    // Captions.
    tbsCroppedAreas->SetCaption(vitOnly ? QStringLiteral("Varieties") : QStringLiteral("Crops"));
    tbsUnCroppedAreas->SetCaption(PaddockTermCap);
    if (vitOnly && lblCroppedAreaInfo)
        lblCroppedAreaInfo->SetCaption(QStringLiteral("Variety / Clone :"));
    cbxCroppedAreasDisplayAsList->SetHint(QStringLiteral("Display %1 as an Outline or as a List").arg(tbsCroppedAreas->Caption()));
    cbxUnCroppedAreasDisplayAsList->SetHint(QStringLiteral("Display %1 as an Outline or as a List").arg(tbsUnCroppedAreas->Caption()));

    // Pasture monitoring: the marks in the lists are the selection.
    const bool pasture = op.OperationID == OpPastureMonitoring;
    pgSelectedAreas->SetVisible(!pasture);
    pgSourceAreas->SetAlign(pasture ? alClient : alTop);
    cbxUnCroppedAreasDisplayIndicatorPaddocksOnly->SetVisible(pasture && ProgramOptions.IndicatorPaddocks);

    FOptionEvents = false;
    if (op.UsesCroppedAreas) {
        const bool byCrop = Setting("WizSortByCropPdk", true);
        rbCroppedAreasSortByCrop->SetChecked(byCrop);
        rbCroppedAreasSortByPdk->SetChecked(!byCrop);
    }
    FOptionEvents = true;
    SetupHidePaddockList();
    EnsurePerennialCropStatsForSeason(WizardData.Year);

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

    Refresh_VisibleTabsAndControls();
    SetOutlinesMultiSelect();
    TheAreaInfo->SetVisible(true);
    WorkedArea->SetVisible(FWorkedEditable);
    CropArea->SetVisible(FCroppedEditable);
    SourceAreas_SetDefaultActivePage();
    Editing_PreSelectJobAreas();
    WriteHeaders();
    WizardData_CalcSelectedArea();
    FEntryTotal = WizardData.TotalWorkedArea;

    const bool locked = SeedingLocked();
    pnlEditingSeeding->SetVisible(locked);
    pgSourceAreas->SetVisible(!locked);
    if (locked)
        pnlEditingSeeding->SetHeight(pgSourceAreas->Height());
    SetMultiAreaSelectionControlsDisplayAndLayout();
    nbSingleArea->SetActivePage(vitOnly && op.OperationID == OpDiseaseModels ? QStringLiteral("Phenology") : QStringLiteral("Default"));
    ShowSingleAreaInfo();
}

void TAreaPanelForm::Editing_PreSelectJobAreas()
{
    TRoutineLog log("Editing_PreSelectJobAreas");
    if (!WizardData.EditingExisting) {
        if (DebugLogging())
            LogDebugMsg(QStringLiteral("Wizard Data Edit State not \"Editing\" ... exiting"));
        return;
    }
    if (SelectedCount() > 0 || !WizardData.AreaList)
        return;
    if (DebugLogging())
        LogDebugMsg(QStringLiteral("Wizard Data Area List Count = %1").arg(WizardData.AreaList->Count()));
    FPreselecting = true;
    const auto done = qScopeGuard([this] { FPreselecting = false; });
    // The job's areas join the grid together: their names read at once, the rows in one step, the
    // totals once.
    LoadMissingAreaNames(WizardData.AreaList);
    BeginSelectionBurst(WizardData.AreaList->Count());
    const auto endBurst = qScopeGuard([this] { EndSelectionBurst(); });
    for (int i = 0; i < WizardData.AreaList->Count(); ++i)
        AddSelection(WizardData.AreaList->GetItem(i));
}

void TAreaPanelForm::kxWizardPanel1Exit()
{
    TRoutineLog log("kxWizardPanel1Exit");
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
        } else if (whole && !op.UsesPaddocks && !ProgramFlags.BrenmoorCompanyFlag) {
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
    if (!WizardData.EditingExisting && FPageExitedBefore && WizardData.TotalWorkedArea != FEntryTotal) {
        WizardData.AreaChangedPages = ~0u;
        if (VitOnlyMode() && op.OperationID != OpDiseaseModels)
            ShowInfoMessage(QStringLiteral("Area Selection"), QStringLiteral("Please Note"),
                            QStringLiteral("You have modified the total area size.  Please check each page where you have data entered to "
                                           "confirm that newly computed figures are correct."));
    }
    FPageExitedBefore = true;
    if (VitOnlyMode() && op.OperationID == OpDiseaseModels)
        CheckDiseaseModelArea();
    if (ProgramOptions.RowSelection && WizardData.RowSelectionJobID != 0) {
        const TRowSelectionTotals rows = CalcRowSelectionTotals(rsWorkTable, QStringLiteral("JobRowRecs"),
                                                                QStringLiteral("(JobNo = %1)").arg(WizardData.RowSelectionJobID), QString(), 0, 0,
                                                                nullptr);
        WizardData.SelectedRowCount = rows.Rows;
        WizardData.SelectedPlantCount = rows.Plants;
    }
}

bool TAreaPanelForm::SameArea(const TAreaInfo* A, const TAreaInfo* B, bool ByValve)
{
    if (A->PdkID != B->PdkID || A->CropCode != B->CropCode)
        return false;
    return !ByValve || A->ValveID == B->ValveID;
}

void TAreaPanelForm::IndexSelectedRows() const
{
    if (FSelectedIndexValid)
        return;
    FSelectedByKey.clear();
    FSelectedByPdk.clear();
    FSelectedRows = FLastSelectedRow = FWholeSelected = 0;
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row)
        if (const TAreaInfo* area = AreaOfRow(grdSelectedAreas, row)) {
            FSelectedByKey.insert(AreaIndexKey(area), row);
            FSelectedByPdk.insert(area->PdkID, row);
            ++FSelectedRows;
            FLastSelectedRow = row;
            if (area->CropCode == QLatin1String("#"))
                ++FWholeSelected;
        }
    FSelectedIndexValid = true;
}

int TAreaPanelForm::LastSelectedRow() const
{
    IndexSelectedRows();
    return FLastSelectedRow;
}

int TAreaPanelForm::SelectedAreaRow(const TAreaInfo* Area) const
{
    IndexSelectedRows();
    const bool byValve = ValveOperation();
    const quint64 key = AreaIndexKey(Area);
    int found = -1;
    for (auto it = FSelectedByKey.constFind(key); it != FSelectedByKey.cend() && it.key() == key; ++it)
        if (const TAreaInfo* a = AreaOfRow(grdSelectedAreas, it.value()); a && SameArea(a, Area, byValve) && (found < 0 || it.value() < found))
            found = it.value();
    return found;
}

int TAreaPanelForm::SelectedCount() const
{
    IndexSelectedRows();
    return FSelectedRows;
}

void TAreaPanelForm::BeginSelectionBurst(int Areas)
{
    if (FBurst)
        return;
    FBurst = true;
    FBurstRemoved = FBurstAdded = false;
    // The rows the areas may take, in one step (each row added alone measured the whole grid again).
    const int last = AreaOfRow(grdSelectedAreas, 1) ? LastSelectedRow() : 0;
    if (Areas > 0 && last + Areas + 1 > grdSelectedAreas->RowCount())
        grdSelectedAreas->SetRowCount(last + Areas + 1);
}

void TAreaPanelForm::CloseUpSelectedRows()
{
    int to = 1;
    const int count = grdSelectedAreas->RowCount();
    for (int from = 1; from < count; ++from) {
        TAreaInfo* area = AreaOfRow(grdSelectedAreas, from);
        if (!area)
            continue;
        if (from != to) {
            for (int col = 0; col < grdSelectedAreas->ColCount(); ++col) {
                grdSelectedAreas->SetCells(col, to, grdSelectedAreas->Cells(col, from));
                grdSelectedAreas->SetCells(col, from, QString());
            }
            grdSelectedAreas->SetObjects(0, to, area);
            grdSelectedAreas->SetObjects(0, from, nullptr);
        }
        ++to;
    }
    InvalidateSelectedIndex();
}

void TAreaPanelForm::EndSelectionBurst()
{
    if (!FBurst)
        return;
    FBurst = false;
    if (FBurstRemoved)
        CloseUpSelectedRows();
    FBurstRemoved = false;
    const int last = LastSelectedRow();
    const int keep = std::max(2, last + 1);
    if (grdSelectedAreas->RowCount() > keep)
        grdSelectedAreas->SetRowCount(keep);
    if (last >= 1 && (FBurstAdded || grdSelectedAreas->Row() > last))
        grdSelectedAreas->MoveCurrent(ColWorked, last);
    FBurstAdded = false;
    if (SelectedCount() == 0)
        ApplyMultipleAllowed(FSavedMultipleAllowed);
    UpdateOneJobChoice();
    WizardData_CalcSelectedArea();
    ShowSingleAreaInfo();
    UpdateButtons();
}

TAreaInfo* TAreaPanelForm::SelectedArea(int Row) const { return AreaOfRow(grdSelectedAreas, Row); }

void TAreaPanelForm::ApplyMultipleAllowed(bool Allowed)
{
    if (!WizardData.Operation || WizardData.Operation->MultipleAllowed == Allowed) {
        if (WizardData.Operation)
            WizardData.Operation->MultipleAllowed = Allowed;
        return;
    }
    // The outlines take the new selection mode and the tabs follow it, the lists kept as they are and
    // the source tab the user was on kept.
    WizardData.Operation->MultipleAllowed = Allowed;
    TTabSheet* active = pgSourceAreas->ActivePage();
    const bool loading = FLoading;
    FLoading = true;
    const auto restore = qScopeGuard([this, loading] { FLoading = loading; });
    SetOutlinesMultiSelect();
    moMgmntGroups->SetMultiSelect(Allowed);
    Refresh_VisibleTabsAndControls();
    if (active && active->TabVisible())
        pgSourceAreas->SetActivePage(active);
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
    TRoutineLog log("SortClick");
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
    TRoutineLog log("SetupHidePaddockList");
    const PadWizard::TOperation& op = CurrentOperation();
    const bool visible = op.UsesPaddocks && op.OperationID != OpSeeding;
    FOptionEvents = false;
    cbHideFullPaddocksList->SetVisible(visible);
    cbHideFullPaddocksList->SetChecked(visible && !GetConfigBoolean(clUserOrSystem, QStringLiteral("WizShowPdkTab"), true));
    FOptionEvents = true;
}

void TAreaPanelForm::cbHideFullPaddocksListClick()
{
    TRoutineLog log("cbHideFullPaddocksListClick");
    if (!FOptionEvents)
        return;
    SetConfigBoolean(clUserOrSystem, QStringLiteral("WizShowPdkTab"), !cbHideFullPaddocksList->Checked());
    ClearSelectedAreas();
    Refresh_VisibleTabsAndControls();
}

bool TAreaPanelForm::SeedingLocked() const
{
    const TAreaEntry entry = Entry();
    return entry.Seeding && entry.EditingSaved && !entry.Conversion;
}

void TAreaPanelForm::AbortIf_Editing_Not_Converting_Seeding() const
{
    TRoutineLog log("AbortIf_Editing_Not_Converting_Seeding");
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
    TRoutineLog log("AddSelection");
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
    // After the last chosen area (in a burst, past the blanks its removals left).
    const int row = LastSelectedRow() + 1;
    if (row >= grdSelectedAreas->RowCount())
        grdSelectedAreas->SetRowCount(row + 1);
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
    if (FSelectedIndexValid) {
        FSelectedByKey.insert(AreaIndexKey(clone), row);
        FSelectedByPdk.insert(clone->PdkID, row);
        ++FSelectedRows;
        FLastSelectedRow = std::max(FLastSelectedRow, row);
        if (whole)
            ++FWholeSelected;
    }
    if (FBurst)
        FBurstAdded = true; // the current row moves once, at the burst's end
    else
        grdSelectedAreas->MoveCurrent(ColWorked, row);
    if (DebugLogging())
        LogDebugMsg(QStringLiteral("Adding Area : ") + grdSelectedAreas->Cells(0, row) + QLatin1Char(' ') + grdSelectedAreas->Cells(1, row));
    UpdateAllCtrls(clone, true);
    if (FBurst)
        return;
    UpdateOneJobChoice();
    ShowSingleAreaInfo();
    WizardData_CalcSelectedArea();
    UpdateButtons();
}

void TAreaPanelForm::AddSelectionWithArea(TAreaInfo* Area, double WorkedArea)
{
    TRoutineLog log("AddSelectionWithArea");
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
    TRoutineLog log("AskAreaUsed");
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
    TRoutineLog log("ToggleSelection");
    const int row = SelectedAreaRow(Area);
    if (row >= 0)
        RemoveSelectedRow(row);
}

void TAreaPanelForm::RemoveSelectedRow(int Row)
{
    TRoutineLog log("RemoveSelectedRow");
    AbortIf_Editing_Not_Converting_Seeding();
    TAreaInfo* area = AreaOfRow(grdSelectedAreas, Row);
    if (!area)
        return;
    if (ProgramOptions.RowSelection)
        DeleteRowSelectionsForArea(area);
    grdSelectedAreas->SetObjects(0, Row, nullptr);
    UpdateAllCtrls(area, false);
    if (FBurst) {
        // The row is left blank; the rows below close up at the burst's end.
        if (FSelectedIndexValid) {
            FSelectedByKey.remove(AreaIndexKey(area), Row);
            FSelectedByPdk.remove(area->PdkID, Row);
            --FSelectedRows;
            if (area->CropCode == QLatin1String("#"))
                --FWholeSelected;
            while (FLastSelectedRow >= 1 && !AreaOfRow(grdSelectedAreas, FLastSelectedRow))
                --FLastSelectedRow;
        }
        delete area;
        for (int col = 0; col < grdSelectedAreas->ColCount(); ++col)
            grdSelectedAreas->SetCells(col, Row, QString());
        FBurstRemoved = true;
        return;
    }
    delete area;
    grdSelectedAreas->SetObjects(0, Row, nullptr);
    InvalidateSelectedIndex();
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
    ShowSingleAreaInfo();
    UpdateButtons();
}

void TAreaPanelForm::ClearSelectedAreas()
{
    TRoutineLog log("ClearSelectedAreas");
    {
        const bool events = FSelectEvents;
        FSelectEvents = false;
        for (TCustomMultiOutline* outline : {static_cast<TCustomMultiOutline*>(moUnCroppedAreas), static_cast<TCustomMultiOutline*>(moMgmntGroups),
                                             static_cast<TCustomMultiOutline*>(moCroppedAreas), static_cast<TCustomMultiOutline*>(moValves)})
            outline->ClearSelected(); // one walk of the tree, where a node found by its index walked it again
        FSelectEvents = events;
    }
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
    InvalidateSelectedIndex();
    grdSelectedAreas->MoveCurrent(ColWorked, 1);
    WriteHeaders();
    UpdateButtons();
    for (TkxCellGrid* grid : {grdCroppedAreas, grdUnCroppedAreas, grdValves})
        grid->viewport()->update();
    UpdateOneJobChoice();
    WizardData_CalcSelectedArea();
    ShowSingleAreaInfo();
}

void TAreaPanelForm::RemoveConflictingSelection(const TAreaInfo* Area)
{
    TRoutineLog log("RemoveConflictingSelection");
    const bool seeding = Entry().Seeding;
    IndexSelectedRows();
    // Outside a seeding only an area of the same paddock can conflict; in a seeding any area of the
    // other kind (whole paddock or crop) does.
    int first = -1;
    if (seeding) {
        const int others = Area->CropCode == QLatin1String("#") ? FSelectedRows - FWholeSelected : FWholeSelected;
        for (int row = 1; others > 0 && first < 0 && row < grdSelectedAreas->RowCount(); ++row)
            if (const TAreaInfo* selected = AreaOfRow(grdSelectedAreas, row); selected && AreasConflict(*selected, *Area, seeding))
                first = row;
    } else {
        for (auto it = FSelectedByPdk.constFind(Area->PdkID); it != FSelectedByPdk.cend() && it.key() == Area->PdkID; ++it)
            if (const TAreaInfo* selected = AreaOfRow(grdSelectedAreas, it.value());
                selected && AreasConflict(*selected, *Area, seeding) && (first < 0 || it.value() < first))
                first = it.value();
    }
    if (first < 0)
        return;
    if (seeding)
        ClearSelectedAreas();
    else
        RemoveSelectedRow(first);
}

void TAreaPanelForm::SourceRowClicked(TkxCellGrid* Grid, int Row, bool RightButton)
{
    if (Grid == grdValves) {
        // A valve stands for the paddocks it waters.
        const int valveID = Row >= 1 && Row < Grid->RowCount() ? int(ObjToInt(Grid->Objects(0, Row))) : 0;
        if (valveID <= 0 || !ValveOperation())
            return;
        bool chosen = false;
        for (int r = 1; r < grdSelectedAreas->RowCount() && !chosen; ++r)
            if (const TAreaInfo* area = AreaOfRow(grdSelectedAreas, r))
                chosen = area->ValveID == valveID;
        if (!CurrentOperation().MultipleAllowed)
            ClearSelectedAreas();
        else if (chosen)
            return HandleValveAreas(valveID, false);
        HandleValveAreas(valveID, true);
        return;
    }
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
    ShowPendingCropMessage();
}

void TAreaPanelForm::ShowPendingCropMessage()
{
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
    if (Row == 1)
        ShowSingleAreaInfo();
}

void TAreaPanelForm::SetRowWorkedArea(int Row, double Area)
{
    TRoutineLog log("SetRowWorkedArea");
    const QString text = Number(RoundToDecimals(3, Area));
    if (FCroppedEditable)
        SetSelectedCell(ColCropped, Row, text);
    SetSelectedCell(ColWorked, Row, text);
    UpdateOneJobChoice();
    ShowSingleAreaInfo();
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

void TAreaPanelForm::SetMultiAreaSelectionControlsDisplayAndLayout()
{
    TRoutineLog log("SetMultiAreaSelectionControlsDisplayAndLayout");
    const TAreaEntry entry = Entry();
    const bool lite = EditionFlags.CropDiaryEdition;
    const bool any = SelectedCount() > 0;
    const bool locked = entry.Seeding && entry.EditingSaved && !entry.Conversion;
    const bool rowsVisible = !lite && ProgramOptions.RowSelection && !entry.ValveOperation && !(Options & 4)
                             && (tbsCroppedAreas->TabVisible() || tbsUnCroppedAreas->TabVisible());
    btnRowDetails->SetVisible(rowsVisible);
    btnRowDetails->SetEnabled(rowsVisible && any && !locked);
    btnRowDetails2->SetVisible(rowsVisible);
    btnRowDetails2->SetEnabled(btnRowDetails->Enabled());
    btnClearSelectedAreas->SetEnabled(any && !locked);
    btnMaintainMgmntGroups->SetEnabled(any);
    // "&Row Details" beside "Mngt &Groups" (or in its place), the one-job box after the last button.
    const int groupsLeft = btnMaintainMgmntGroups->Left();
    btnRowDetails->SetLeft(btnMaintainMgmntGroups->Visible() ? groupsLeft + btnMaintainMgmntGroups->Width() + 4 : groupsLeft);
    TButton* last = nullptr;
    for (TButton* button : {btnRowDetails, btnMaintainMgmntGroups, btnClearSelectedAreas})
        if (button->Visible()) {
            last = button;
            break;
        }
    cbOneJobNo->SetLeft(last ? last->Left() + last->Width() + 8 : btnClearSelectedAreas->Left());
}

void TAreaPanelForm::UpdateButtons()
{
    if (!FBurst)
        SetMultiAreaSelectionControlsDisplayAndLayout();
}

void TAreaPanelForm::WizardData_UpdateAreaList()
{
    TRoutineLog log("WizardData_UpdateAreaList");
    if (WizardData.AreaList == nullptr)
        WizardData.AreaList = new TAreaList;
    FreeAreaListItems(WizardData.AreaList);
    if (DebugLogging())
        LogDebugMsg(QStringLiteral("Area List Cleared"));
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row)
        if (TAreaInfo* area = AreaOfRow(grdSelectedAreas, row))
            WizardData.AreaList->Add(CloneAreaInfo(area));
    WizardData_CalcSelectedArea();
}

void TAreaPanelForm::WizardData_CalcSelectedArea()
{
    TRoutineLog log("WizardData_CalcSelectedArea");
    if (FBurst)
        return; // once at the burst's end
    if (FLoading) {
        if (DebugLogging())
            LogDebugMsg(QStringLiteral("Loading ... exiting"));
        return;
    }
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
    if (DebugLogging()) {
        LogDebugMsg(QStringLiteral("Total Area = ") + FloatToStr(total));
        LogDebugMsg(QStringLiteral("Total Cropped Area = ") + FloatToStr(cropped));
    }
}

bool TAreaPanelForm::ValidateSelectedAreas()
{
    TRoutineLog log("ValidateSelectedAreas");
    return ValidateAreas(WizardData.AreaList, CurrentOperation().NeedArea, Entry(), Caption(), AreaUnitShort(), PaddockTermCap);
}

void TAreaPanelForm::UpdateOneJobChoice()
{
    TRoutineLog log("UpdateOneJobChoice");
    const PadWizard::TOperation& op = CurrentOperation();
    if (!OffersOneJobChoice(op.OperationID)) {
        cbOneJobNo->SetVisible(false);
        return;
    }
    WizardData.LinkAllAreas = cbOneJobNo->Checked();
    WizardData.LinkAreasOffered = OneJobChoiceApplies(SelectedCount(), Entry().Conversion);
    cbOneJobNo->SetVisible(WizardData.LinkAreasOffered);
}

void TAreaPanelForm::ShowSingleAreaInfo()
{
    TRoutineLog log("ShowSingleAreaInfo");
    if (CurrentOperation().MultipleAllowed)
        return;
    FShowingSingle = true;
    const auto done = qScopeGuard([this] { FShowingSingle = false; });
    const TAreaInfo* area = AreaOfRow(grdSelectedAreas, 1);
    if (!area) {
        for (TPanel* box : {FarmInfo, PdkInfo, SeasonInfo, pnlCroppedAreaInfo, TheAreaInfo, pnlPhenologyIDLastUpdated, pnlWeatherStation,
                            pnlWeatherLastUpdated})
            box->SetCaption(QString());
        CropArea->SetText(QString());
        WorkedArea->SetText(QString());
        cbPhenology->SetItemIndex(-1);
        btnUpdateWeather->SetEnabled(false);
        FStationEndTime = 0;
        return;
    }
    FarmInfo->SetCaption(QLatin1Char(' ') + area->Farm);
    PdkInfo->SetCaption(QLatin1Char(' ') + area->Pdk);
    SeasonInfo->SetCaption(QLatin1Char(' ') + WizardData.Year);
    pnlCroppedAreaInfo->SetCaption(QLatin1Char(' ') + grdSelectedAreas->Cells(1, 1));
    TheAreaInfo->SetCaption(grdSelectedAreas->Cells(3, 1));
    if (FCroppedEditable)
        CropArea->SetText(grdSelectedAreas->Cells(ColCropped, 1));
    WorkedArea->SetText(grdSelectedAreas->Cells(ColWorked, 1));
    if (VitOnlyMode() && CurrentOperation().OperationID == OpDiseaseModels) {
        if (area->GrowthID > 0)
            for (int i = 0; i < cbPhenology->Items().Count(); ++i)
                if (int(ObjToInt(cbPhenology->Items().Objects(i))) == area->GrowthID)
                    cbPhenology->SetItemIndex(i);
        pnlPhenologyIDLastUpdated->SetCaption(area->GrowthIDLastUpdated > 0 ? FormatDateTime(QStringLiteral("dddddd"), area->GrowthIDLastUpdated)
                                                                            : QString());
        pnlWeatherStation->SetCaption(area->GaugeID > 0 ? GetGaugeName(area->GaugeID) : QString());
        btnUpdateWeather->SetEnabled(area->GaugeID > 0);
        FStationEndTime = area->GaugeID > 0 ? StationModelHooks::GetStationModelEndTime(area->GaugeID) : TDateTime(0);
        pnlWeatherLastUpdated->SetCaption(FStationEndTime > 0 ? FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), FStationEndTime) : QString());
    }
}

void TAreaPanelForm::CropAreaChange()
{
    if (FShowingSingle || CurrentOperation().MultipleAllowed || !AreaOfRow(grdSelectedAreas, 1))
        return;
    const QString text = CropArea->Text();
    FShowingSingle = true;
    SetSelectedCell(ColCropped, 1, text);
    FShowingSingle = false;
    WorkedArea->SetText(text);
}

void TAreaPanelForm::WorkedAreaChange()
{
    if (FShowingSingle || CurrentOperation().MultipleAllowed || !AreaOfRow(grdSelectedAreas, 1))
        return;
    FShowingSingle = true;
    const auto done = qScopeGuard([this] { FShowingSingle = false; });
    SetSelectedCell(ColWorked, 1, WorkedArea->Text());
}

void TAreaPanelForm::CheckDiseaseModelArea()
{
    const QString caption = CurrentOperation().Name;
    auto refuse = [&caption](const QString& message) {
        ShowInfoMessage(caption, QStringLiteral("Please Note"), message);
        Abort();
    };
    TAreaInfo* area = AreaOfRow(grdSelectedAreas, 1);
    if (!area)
        Abort();
    if (area->GaugeID < 1 || GetGaugeName(area->GaugeID).isEmpty())
        refuse(QStringLiteral("Please configure a Weather Station for this paddock via the \"Farms and Paddocks List\" configuration menu "
                              "before proceeding."));
    FStationEndTime = StationModelHooks::GetStationModelEndTime(area->GaugeID);
    if (FStationEndTime <= 0)
        refuse(QStringLiteral("You must have data for this Weather Station before proceeding. \n\nPlease select the \"Update\" button to "
                              "import Weather Station data."));
    if (FStationEndTime < WizardData.TheDate)
        refuse(Format(QStringLiteral("Your weather station was last updated on...\n\n%s\n\nYou are trying to generate a recommendation as of..."
                                     "\n\n%s\n\nPlease update your weather station data before proceeding."),
                      {FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), FStationEndTime),
                       FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), WizardData.TheDate)}));
    if (WizardData.AreaList && WizardData.AreaList->Count() > 0)
        WizardData.AreaList->GetItem(0)->GaugeID = area->GaugeID;
    const int growth = cbPhenology->ItemIndex() >= 0 ? int(ObjToInt(cbPhenology->Items().Objects(cbPhenology->ItemIndex()))) : 0;
    // The models weigh the vines' stage: a run without one would be taken for the earliest stage.
    if (growth <= 0) {
        cbPhenology->SetFocus();
        refuse(QStringLiteral("Please specify the Phenology before proceeding."));
    }
    if (growth != area->GrowthID) {
        SetPerennialGrowthStage(area->PerennialID, growth, Date());
        area->GrowthID = growth;
        area->GrowthIDLastUpdated = Date();
        if (WizardData.AreaList && WizardData.AreaList->Count() > 0) {
            WizardData.AreaList->GetItem(0)->GrowthID = growth;
            WizardData.AreaList->GetItem(0)->GrowthIDLastUpdated = area->GrowthIDLastUpdated;
        }
    }
}

void TAreaPanelForm::btnMaintainMgmntGroupsClick()
{
    TRoutineLog log("btnMaintainMgmntGroupsClick");
    if (EditionFlags.CropDiaryEdition)
        throw Exception(QStringLiteral("Sorry, no management groups in TAV Lite"));
    WizardData_UpdateAreaList();
    if (ShowManagementGroups(WizardData.AreaList, WizardData.Year)) {
        Refresh_UnCroppedAreas();
        Refresh_Paddocks();
        Refresh_CroppedAreas();
        Refresh_MgmntGroups();
    }
}

void TAreaPanelForm::btnUnCroppedAreasNewPdkClick()
{
    TRoutineLog log("btnUnCroppedAreasNewPdkClick");
    ShowFarmsAndPaddocks(0);
    Refresh_UnCroppedAreas();
    Refresh_Paddocks();
}

void TAreaPanelForm::btnRowDetailsClick()
{
    TRoutineLog log("btnRowDetailsClick");
    if (EditionFlags.CropDiaryEdition || !ProgramFlags.HorticultureFlag)
        return;
    WizardData_UpdateAreaList();
    if (!PickJobRows())
        return;
    for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
        const TAreaInfo* area = WizardData.AreaList->GetItem(i);
        const int row = SelectedAreaRow(area);
        if (row >= 1)
            SetRowWorkedArea(row, area->WorkedArea);
    }
    UpdateOneJobChoice();
    WizardData_CalcSelectedArea();
    ShowSingleAreaInfo();
}

void TAreaPanelForm::btnUpdateWeatherClick()
{
    TRoutineLog log("btnUpdateWeatherClick");
    if (!VitOnlyMode())
        return;
    const TAreaInfo* area = AreaOfRow(grdSelectedAreas, 1);
    if (!area)
        return;
    if (StationModelHooks::RunWeatherStationConversion(area->GaugeID, area->PdkID, area->PerennialID, true, area->CropCode, WizardData.Year, area->Pdk))
        StationModelHooks::SaveWeatherUpdateContext(area->GaugeID, area->PdkID, area->PerennialID, area->CropCode, WizardData.Year);
    ShowSingleAreaInfo();
}

void TAreaPanelForm::btOKClick()
{
    TRoutineLog log("btOKClick");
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
    TRoutineLog log("btCancelClick");
    // The row selections of the job go back to what the dataset holds, unless the caller keeps its own.
    if (ProgramOptions.RowSelection && !(Options & 8))
        FillJobRowTempTables();
}

bool EditAreaSelection(int Options)
{
    if (WizardData.AreaList == nullptr)
        WizardData.AreaList = new TAreaList;
    TAreaList kept;
    LoadMissingAreaNames(WizardData.AreaList);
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
        form.kxWizardPanel1Activate();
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
