#include "Cropping/Entry/MultiPanelForm.h"

#include "Cropping/Entry/Mixes.h"
#include "Shared/CropAreas/AllocCostsForm.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Inventory/Inv_Globals.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Inventory/PickBatchNosForm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/Layout.h"

#include <QLabel>
#include <QScopeGuard>
#include <algorithm>

bool PadShowTipsFlag = true;

bool FieldPassesChecks(TField* field, int rules)
{
    if (!field)
        return true;
    const TFieldType type = field->DataType();
    const bool integer = type == ftInteger || type == ftSmallint || type == ftWord || type == ftLargeint || type == ftAutoInc;
    const bool number = integer || type == ftFloat || type == ftCurrency || type == ftBCD;
    if (!number)
        return true;
    const double v = field->IsNull() ? 0.0 : field->AsFloat();
    if ((rules & ckZeroOrAbove) && !(v >= 0))
        return false;
    if ((rules & ckNonZero) && !(v != 0))
        return false;
    if ((rules & ckAboveZero) && !(integer ? v >= 1 : v > 0))
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// TPageItemList

std::function<QString(int)> TPageItemList::NameBySQL(const QString& SQL, const QString& DatabaseName)
{
    return [SQL, DatabaseName](int ID) { return GetValueFromSQL(SQL, {{"ID", ID}}, QString(), DatabaseName).toString(); };
}

void TPageItemList::Attach(TwwDBComboBox* Combo, TwwDBGrid* Grid, std::function<void()> Fill, std::function<QString(int)> NameOf)
{
    FCombo = Combo;
    FGrid = Grid;
    FFill = std::move(Fill);
    FNameOf = std::move(NameOf);
    FFilled = false;
    FCombo->OnDropDown = [this](TObject*) {
        if (!FFilled)
            this->Fill();
    };
}

void TPageItemList::Fill()
{
    FFill();
    FFilled = true;
    for (auto it = FRowNames.cbegin(); it != FRowNames.cend(); ++it)
        if (!Named(it.key()))
            AddComboMapItem(FCombo, it.key(), it.value());
    FGrid->ForgetChoices();
}

bool TPageItemList::Named(int ID) const
{
    return !FCombo->DisplayOfValue(QString::number(ID)).isEmpty();
}

void TPageItemList::NameItem(int ID, const QString& Name)
{
    if (ID <= 0 || Named(ID))
        return;
    const QString name = Name.isEmpty() ? FNameOf(ID) : Name;
    if (name.isEmpty())
        return;
    FRowNames.insert(ID, name);
    AddComboMapItem(FCombo, ID, name);
    FGrid->ForgetChoices();
}

void TPageItemList::NameRows(TDataSet* Rows, const QString& KeyField)
{
    TField* key = Rows && Rows->Active() ? Rows->FindField(KeyField) : nullptr;
    if (!key)
        return;
    for (int row = 0; row < Rows->RowCount(); ++row)
        if (const Variant id = Rows->RowValue(row, key); !VarIsNull(id))
            NameItem(id.toInt());
}

TMultiPanelForm::TMultiPanelForm(TComponent* owner, const QString& name)
    : TForm(owner, name)
{
    SetCaption(QStringLiteral("Base form for MultiSelect Items"));
    SetClientWidth(640);
    SetClientHeight(420);

    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    paMain = new TPanel(kxWizardPanel1, QStringLiteral("paMain"));
    paMain->SetAlign(alClient);
    paMain->SetBevelOuter(bvNone);
    DialogTitle = new TPanel(paMain, QStringLiteral("DialogTitle"));
    DialogTitle->SetAlign(alTop);
    DialogTitle->SetHeight(28);
    DialogTitle->SetTag(1);
    DialogBody = new TPanel(paMain, QStringLiteral("DialogBody"));
    DialogBody->SetAlign(alClient);
    DialogBody->SetBevelOuter(bvNone);
    DialogBody->OnResize = [this](TObject*) {
        if (kxGlobalForm1)
            kxGlobalForm1->UpdateViaControl(DialogBody);
    };
    Panel4 = new TPanel(DialogBody, QStringLiteral("Panel4"));
    Panel4->SetAlign(alBottom);
    Panel4->SetHeight(34);
    Panel4->SetBevelOuter(bvNone);
    Tools = new TButton(Panel4, QStringLiteral("Tools"), QStringLiteral("&Tools"));
    Tools->SetBounds(6, 5, 75, 24);
    Tools->SetHint(QStringLiteral("Tools Menu"));
    DBNavigator1 = new TDBNavigator(Panel4, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(90, 5, 120, 24);
    DBNavigator1->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    DBNavigator1->SetHints({QString(), QString(), QString(), QString(), QStringLiteral("Adds a new row to enter new data"),
                            QStringLiteral("Removes the highlighted row"), QString(), QStringLiteral("Saves the data for the current row"),
                            QStringLiteral("Cancels editing/inserting of the current row")});
    DBNavigator1->SetConfirmDelete(false);
    // A box from beside the navigator to near the panel's right edge, its text right-aligned in it:
    // it keeps its place as the text changes.
    TotCostHa = new TLabel(Panel4, QStringLiteral("TotCostHa"));
    TotCostHa->SetAutoSize(false);
    TotCostHa->SetBounds(220, 10, 400, 16);
    TotCostHa->SetAnchors(akLeft | akRight | akTop);
    TotCostHa->SetAlignment(taRightJustify);

    pnlGridBack = new TPanel(DialogBody, QStringLiteral("pnlGridBack"));
    pnlGridBack->SetAlign(alClient);
    pnlGridBack->SetBevelOuter(bvNone);
    NewRecs = new TkxTable(this);
    NewRecs->SetName(QStringLiteral("NewRecs"));
    NewRecs->SetDatabaseName(TavWorkDBName);
    NewRecsDataSouce = new TDataSource(this);
    NewRecsDataSouce->SetName(QStringLiteral("NewRecsDataSouce"));
    NewRecsDataSouce->SetDataSet(NewRecs);
    Selections = new TwwDBGrid(pnlGridBack, QStringLiteral("Selections"));
    Selections->SetAlign(alClient);
    Selections->SetDataSource(NewRecsDataSouce);
    Selections->SetTitleLines(2);
    DBNavigator1->SetDataSource(NewRecsDataSouce);

    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    auto item = [this](TMenuItem* parent, const char* name, const char* caption) {
        auto* m = new TMenuItem(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        parent->Add(m);
        return m;
    };
    NewConsumable = item(ToolsMenu->Items(), "NewConsumable", "New...");
    ChooseMix = item(ToolsMenu->Items(), "ChooseMix", "Pre-saved Mixes");
    MixesSubMenu = item(ChooseMix, "MixesSubMenu", "....");
    SaveAsMix1 = item(ToolsMenu->Items(), "SaveAsMix1", "Save as new Mix...");
    BrowseRenameDeleteMixes1 = item(ToolsMenu->Items(), "BrowseRenameDeleteMixes1", "Browse/Rename/Delete Mixes...");
    AllocateCosts1 = item(ToolsMenu->Items(), "AllocateCosts1", "Allocate costs to future...");
    ClearAll = item(ToolsMenu->Items(), "ClearAll", "Clear All");
    ShowTips = item(ToolsMenu->Items(), "ShowTips", "Show Tips");
    Selections->SetPopupMenu(ToolsMenu);
    CmonMixes = new TkxQuery(this);
    CmonMixes->SetName(QStringLiteral("CmonMixes"));
    CmonMixes->SetDatabaseName(TavLocalDBName);
    CmonMixes->SetRequestLive(true);
    kxGlobalForm1 = new TkxGlobalForm(this);

    // Events.
    kxWizardPanel1->OnCreate = [this](TObject*) { kxWizardPanel1Create(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& can) { kxWizardPanel1CanFinish(can); };
    kxWizardPanel1->OnPost = [this](TObject*) { kxWizardPanel1Post(); };
    kxWizardPanel1->OnAbort = [this](TObject*, bool& has) { has = kxWizardPanel1Abort(); };
    NewRecs->OnNewRecord = [this](TDataSet*) { NewRecsNewRecord(); };
    NewRecs->AfterPost = [this](TDataSet*) { NewRecsAfterPost(); };
    NewRecs->BeforeCancel = [this](TDataSet* ds) { FCancellingInsert = ds->State() == dsInsert; };
    NewRecs->AfterCancel = [this](TDataSet*) { NewRecsAfterCancel(); };
    NewRecs->AfterDelete = [this](TDataSet*) { NewRecsAfterDelete(); };
    NewRecs->OnPostError = [this](TDataSet* ds, EDatabaseError& e, TDataAction& a) { NewRecsPostError(ds, e, a); };
    NewRecs->OnEditError = [this](TDataSet* ds, EDatabaseError& e, TDataAction& a) { NewRecsEditError(ds, e, a); };
    NewRecs->OnDeleteError = [this](TDataSet* ds, EDatabaseError& e, TDataAction& a) { NewRecsDeleteError(ds, e, a); };
    // The total under the grid follows the row being typed in (its cost is worked out as each cell
    // changes), not only its post.
    NewRecsDataSouce->OnStateChange = [this](TDataSource*) {
        const TDataSetState state = NewRecs->State();
        if (state != dsEdit && state != dsInsert)
            return;
        TField* costHa = NewRecs->FindField("CostHa");
        FEditedRowPostedCost = state == dsEdit && costHa ? costHa->AsFloat() : 0;
    };
    NewRecsDataSouce->OnDataChange = [this](TDataSource*, TField* field) {
        if (field)
            ShowTotalCostWithEditedRow();
    };
    Selections->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { SelectionsKeyDown(key, shift); };
    Selections->OnColEnter = [this](TObject*) { SelectionsColEnter(); };
    Selections->OnCalcCellColors = [this](TObject*, TField* f, bool h, TColor& c, TFont& font) { SelectionsCalcCellColors(f, h, c, font); };
    DBNavigator1->BeforeAction = [this](TObject*, TNavigateBtn b) { DBNavigator1BeforeAction(int(b)); };
    Tools->OnClick = [this](TObject*) { ToolsClick(); };
    ToolsMenu->OnPopup = [this](TObject*) { ToolsMenuPopup(); };
    NewConsumable->OnClick = [this](TObject*) { NewConsumableClick(); };
    MixesSubMenu->OnClick = [this](TObject* s) { MixesSubMenuClick(s); };
    SaveAsMix1->OnClick = [this](TObject*) { SaveAsMix1Click(); };
    BrowseRenameDeleteMixes1->OnClick = [this](TObject*) { BrowseRenameDeleteMixes1Click(); };
    AllocateCosts1->OnClick = [this](TObject*) { AllocateCostsClick(); };
    ClearAll->OnClick = [this](TObject*) { ClearAllClick(); };
    ShowTips->OnClick = [this](TObject*) { ShowTipsClick(); };
}

TMultiPanelForm::~TMultiPanelForm()
{
    // Rows the page still holds no longer count once it goes.
    ChangeHeldRows(-FHeldRows);
}

// --- row counts -----------------------------------------------------------------------------------------

void TMultiPanelForm::ChangeHeldRows(int delta)
{
    if (delta == 0)
        return;
    FHeldRows += delta;
    WizardData.NewRecCount += delta;
    if (!ProgramFlags.CropOnlyEditionFlag && !ProgramFlags.ViticultureOnlyFlag && !EditionFlags.UseCropOnly && !EditionFlags.VitOnly)
        glsWizardData.PostedCount += delta;
}

void TMultiPanelForm::SyncHeldRows()
{
    const int held = NewRecs->Active() ? NewRecs->RecordCount() : 0;
    ChangeHeldRows(held - FHeldRows);
    UpdateFinishState();
}

void TMultiPanelForm::EmptyWorkTable()
{
    if (NewRecs->Active()) {
        CancelIfEditing(NewRecs);
        NewRecs->DisableControls();
        const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
        NewRecs->First();
        while (!NewRecs->IsEmpty()) {
            NewRecs->First();
            NewRecs->Delete();
        }
    }
    SyncHeldRows();
}

// --- page events --------------------------------------------------------------------------------------

void TMultiPanelForm::kxWizardPanel1Create()
{
    CheckedFields.clear();
    PadShowTipsFlag = GetConfigBoolean(clUserOrSystem, QStringLiteral("PadShowTips"), true);
    ShowTips->SetChecked(PadShowTipsFlag);
}

void TMultiPanelForm::kxWizardPanel1Destroy()
{
    try {
        CheckedFields.clear();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TMultiPanelForm.kxWizardPanel1Destroy"));
    }
}

namespace {

void SetInWizardFlags(TMultiPanelForm* page)
{
    page->MachineryInWizard = ProgramOptions.Machinery && WizardHasActivity(12);
    page->ManualInWizard = ProgramOptions.Manual && WizardHasActivity(9);
    page->ChemicalsInWizard = ProgramOptions.Chemicals && WizardHasActivity(3);
}

} // namespace

void TMultiPanelForm::kxWizardPanel1New()
{
    CostAllocation = {100, 0, 0, 0, 0};
    FPostedCostPerArea = 0;
    FEditedRowPostedCost = 0;
    SetTotalCostPerArea(0);
    SetInWizardFlags(this);
    CancelIfEditing(NewRecs);
}

void TMultiPanelForm::kxWizardPanel1Entry()
{
    UpdateTotalCostPerArea();
    ApplyTips();
    SetInWizardFlags(this);
}

void TMultiPanelForm::kxWizardPanel1Activate()
{
    if (Selections->Visible() && Selections->Enabled()) {
        TrySetFocus(Selections);
        Selections->SetSelectedIndex(0);
    }
}

void TMultiPanelForm::kxWizardPanel1Exit()
{
    const TDataSetState state = NewRecs->State();
    if (state != dsEdit && state != dsInsert)
        return;
    TField* first = nullptr;
    if (Selections->Visible() && Selections->Columns().Count() > 0)
        first = Selections->Columns()[0]->Field();
    else if (NewRecs->FieldCount() > 0)
        first = NewRecs->Fields()[0];
    bool holdsItem = first && !first->AsString().trimmed().isEmpty();
    if (!holdsItem && NewRecs->TableName().compare(QStringLiteral("HarvRecsWork"), Qt::CaseInsensitive) == 0) {
        auto above = [this](const char* f) {
            TField* field = NewRecs->FindField(f);
            return field && field->AsFloat() > 0;
        };
        holdsItem = above("TotUnits") || above("TotCottonUnits") || above("HarvDestID");
    }
    if (holdsItem)
        PostIfEditing(NewRecs);
    else
        CancelIfEditing(NewRecs);
}

void TMultiPanelForm::kxWizardPanel1CanFinish(bool& canFinish)
{
    if (WizardForm)
        canFinish = UpdateFinishState();
}

// --- work table -------------------------------------------------------------------------------------

void TMultiPanelForm::NewRecsNewRecord()
{
    if (TField* client = NewRecs->FindField("ClientID"))
        client->SetAsInteger(CurrentClientID());
    ChangeHeldRows(1);
    UpdateFinishState();
}

void TMultiPanelForm::NewRecsAfterPost()
{
    UpdateTotalCostPerArea();
    UpdateFinishState();
    TellBatchShortfalls();
}

bool TMultiPanelForm::BatchFollowingHeld = false;

void TMultiPanelForm::FollowBatchQuantity(double quantity, const char* itemField, int stockUnit, int useUnit, int inventoryArea)
{
    // A saved job's rows load with their batches as saved.
    if (BatchFollowingHeld || (WizardData.EditingExisting && !WizardData.EditorRowsLoaded))
        return;
    const int batch = ItemPage::Int(NewRecs, "BatchID");
    if (batch <= 0)
        return;
    UpdateBatchWorkQuantities(batch, quantity);
    FBatchDrawToTell = TBatchDraw{batch, ItemPage::Int(NewRecs, itemField), stockUnit, useUnit, inventoryArea};
}

void TMultiPanelForm::TellBatchShortfalls()
{
    // No message waits on a person while the dataset's transaction is open: it is told at the next post.
    if (!FBatchDrawToTell || (CurrentDatabase() && CurrentDatabase()->InTransaction()))
        return;
    const TBatchDraw draw = *FBatchDrawToTell;
    FBatchDrawToTell.reset();
    const QStringList shortfalls = BatchStockShortfalls(draw.BatchID, draw.ItemID, draw.StockUnit, draw.UseUnit, draw.Area, WizardData.TheDate);
    if (shortfalls.isEmpty())
        return;
    const int activity = GetCurrentActivityID();
    ShowInfoMessage(activity > 0 ? GetCaptionForActivityID(activity) : Caption(), QStringLiteral("Please Note"),
                    QStringLiteral("This quantity draws more than its batch holds:") + QStringLiteral("\n\n") + shortfalls.join(QLatin1Char('\n')) +
                        QStringLiteral("\n\n") +
                        QStringLiteral("Pick the batches again with the batch button, or check the purchases in the Inventory of Consumables."));
}

void TMultiPanelForm::NewRecsAfterCancel()
{
    // Only a cancelled new row was counted; a cancelled edit of a posted row still holds that row.
    if (FCancellingInsert)
        ChangeHeldRows(-1);
    FCancellingInsert = false;
    UpdateTotalCostPerArea();
    UpdateFinishState();
}

void TMultiPanelForm::NewRecsAfterDelete()
{
    ChangeHeldRows(-1);
    UpdateTotalCostPerArea();
    UpdateFinishState();
}

void TMultiPanelForm::NewRecsPostError(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)
{
    if (IsKeyViolation(error)) {
        if (WizardData.EditingExisting && !WizardData.EditorRowsLoaded) {
            action = daFail;
            return;
        }
        ShowInfoMessage(QStringLiteral("Data Entry Item"), QStringLiteral("Please Note"),
                        QStringLiteral("You have already entered this item. Please select another before continuing."));
        action = daAbort;
        return;
    }
    ShowDatasetError(error, dataSet, QStringLiteral("New Records Post"));
    action = daFail;
}

void TMultiPanelForm::NewRecsEditError(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)
{
    if (IsKeyViolation(error)) {
        ShowInfoMessage(QStringLiteral("Data Entry Item"), QStringLiteral("Please Note"),
                        QStringLiteral("You have already entered this item. Please select another before continuing."));
        action = daAbort;
        return;
    }
    ShowDatasetError(error, dataSet, QStringLiteral("New Records Post"));
    action = daFail;
}

void TMultiPanelForm::NewRecsDeleteError(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)
{
    ShowDatasetError(error, dataSet, QStringLiteral("New Records Delete"));
    action = daFail;
}

void TMultiPanelForm::SelectionsKeyDown(Word& key, TShiftState shift)
{
    BackwardMove = (key == VK_TAB && (shift & ssShift)) || key == VK_LEFT;
    if (key == VK_RETURN && (shift & ssCtrl)) {
        key = 0;
        if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert)
            NewRecs->Post();
        NewRecs->Append();
        Selections->SetSelectedIndex(0);
    } else if (key == VK_DELETE && (shift & ssCtrl) && NewRecs->IsEmpty()) {
        key = 0;
    }
}

void TMultiPanelForm::SelectionsColEnter()
{
    TField* field = Selections->SelectedField();
    if (field && field->ReadOnly())
        MoveToNextEditableField(Selections, field, BackwardMove, false);
}

void TMultiPanelForm::SelectionsCalcCellColors(TField* field, bool, TColor& color, TFont& font)
{
    if (WizardData.EditingExisting && !WizardData.EditorRowsLoaded)
        return;
    if (!field)
        return;
    for (const TCheckedField& c : CheckedFields)
        if (c.Field.compare(field->FieldName(), Qt::CaseInsensitive) == 0 && !FieldPassesChecks(field, c.Rules)) {
            if (kxGlobal()) {
                color = kxGlobal()->DBGrid.Required.Color;
                font.Color = kxGlobal()->DBGrid.Required.Font.Color;
            } else {
                color = clYellow;
            }
        }
}

void TMultiPanelForm::DBNavigator1BeforeAction(int button)
{
    if (button == nbInsert) {
        NewRecs->Append();
        Abort();
    }
    if (button == nbDelete && NewRecs->IsEmpty()) {
        NewRecs->Refresh();
        if (Selections->Visible())
            Selections->Invalidate();
        Abort();
    }
}

// --- Tools menu ---------------------------------------------------------------------------------------

void TMultiPanelForm::ToolsClick()
{
    PopupMenuBelow(ToolsMenu, Tools);
}

int TMultiPanelForm::MixKind() const
{
    return GetCurrentActivityID();
}

void TMultiPanelForm::ToolsMenuPopup()
{
    const int common = WizardData.AreaList ? GetCommonCropID(WizardData.AreaList) : -1;
    const bool any = FillMixesMenu(ChooseMix, MixKind(), common, [this](TObject* s) { MixesSubMenuClick(s); });
    ChooseMix->SetEnabled(any);
    ClearAll->SetEnabled(NewRecs->Active() && !NewRecs->IsEmpty());
}

void TMultiPanelForm::NewConsumableClick()
{
    PostIfEditing(NewRecs);
}

void TMultiPanelForm::MixesSubMenuClick(TObject* sender)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item)
        return;
    const int common = WizardData.AreaList ? GetCommonCropID(WizardData.AreaList) : -1;
    LoadMixIntoWorkTable(NewRecs, MixKind(), MixNameOfMenuCaption(item->Caption()), WizardData.TotalWorkedArea, common);
    SyncHeldRows();
    UpdateTotalCostPerArea();
    kxGlobalForm1->UpdateViaControl(DialogBody);
}

void TMultiPanelForm::SaveAsMix1Click()
{
    const TMixItems items = CollectMixItems(NewRecs, WizardData.TotalWorkedArea);
    const int common = WizardData.AreaList ? GetCommonCropID(WizardData.AreaList) : -1;
    SaveSelectionsAsMix(items, MixKind(), common);
    kxGlobalForm1->UpdateViaControl(DialogBody);
}

void TMultiPanelForm::BrowseRenameDeleteMixes1Click()
{
    const int common = WizardData.AreaList ? GetCommonCropID(WizardData.AreaList) : -1;
    BrowseMixes(MixKind(), common);
}

void TMultiPanelForm::AllocateCostsClick()
{
    AllocateCosts(WizardData.Year.toInt(), CostAllocation);
}

void TMultiPanelForm::ClearAllClick()
{
    // The rows go, and with them their part of the item-row count.
    EmptyWorkTable();
    UpdateTotalCostPerArea();
    kxGlobalForm1->UpdateViaControl(DialogBody);
}

void TMultiPanelForm::ShowTipsClick()
{
    ShowTips->SetChecked(!ShowTips->Checked());
    PadShowTipsFlag = ShowTips->Checked();
    SetConfigBoolean(clUserOrSystem, QStringLiteral("PadShowTips"), PadShowTipsFlag);
    ApplyTips();
}

// --- for pages ----------------------------------------------------------------------------------------

void TMultiPanelForm::AddCheckedField(const QString& field, int rules)
{
    CheckedFields.push_back({field, rules});
}

void TMultiPanelForm::SetTotalCostPerArea(double value)
{
    TotalCostPerArea = value;
    const TUnitRecord* unit = GlobalAreaUnit();
    TotCostHa->SetCaption(QStringLiteral("Total Cost") + QStringLiteral(" / ") + (unit ? unit->ShortName : QStringLiteral("Ha")) + QStringLiteral(" : ")
                          + Format(QStringLiteral("%m"), {value}));
}

namespace {

bool CostsShown()
{
    if (PABRState.PABRMode != amRecommendation)
        return true;
    return ProgramOptions.ShowPdkRexCosts || PABRState.ConversionKind != 0;
}

} // namespace

void TMultiPanelForm::UpdateTotalCostPerArea()
{
    TField* costHa = NewRecs->FindField("CostHa");
    if (!costHa || !ShowsTotalCost) {
        TotCostHa->SetVisible(false);
        return;
    }
    TotCostHa->SetVisible(CostsShown());
    double sum = 0;
    if (NewRecs->Active() && NewRecs->State() == dsBrowse) {
        NewRecs->DisableControls();
        const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
        const TBookmark mark = NewRecs->GetBookmark();
        for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next())
            sum += costHa->AsFloat();
        if (!mark.isEmpty())
            NewRecs->GotoBookmark(mark);
        FPostedCostPerArea = sum;
    }
    SetTotalCostPerArea(sum);
}

void TMultiPanelForm::ShowTotalCostWithEditedRow()
{
    const TDataSetState state = NewRecs->State();
    if ((state != dsEdit && state != dsInsert) || !ShowsTotalCost)
        return;
    TField* costHa = NewRecs->FindField("CostHa");
    if (!costHa)
        return;
    SetTotalCostPerArea(FPostedCostPerArea - FEditedRowPostedCost + costHa->AsFloat());
}

void TMultiPanelForm::SetCostFieldsVisible()
{
    const bool shown = CostsShown();
    const QString page = ClassName();
    struct Rule {
        const char* field;
        QStringList notOn;
    };
    const Rule rules[] = {{"cost", {QStringLiteral("TIrriPanelForm")}},
                          {"costha", {}},
                          {"totcst", {QStringLiteral("TChemPanelForm"), QStringLiteral("TMachPanelForm")}},
                          {"unitprice", {QStringLiteral("TIrriPanelForm"), QStringLiteral("THarvPanelForm")}},
                          {"income", {}},
                          {"premiums", {QStringLiteral("THarvPanelForm")}},
                          {"totalvalue", {QStringLiteral("THarvPanelForm")}},
                          {"oheads", {}},
                          {"fuel", {}},
                          {"contract", {}},
                          {"labour", {}},
                          {"hours", {QStringLiteral("TIrriPanelForm")}},
                          {"batchno", {}}};
    for (const Rule& r : rules) {
        if (r.notOn.contains(page))
            continue;
        if (TField* f = NewRecs->FindField(QString::fromLatin1(r.field)))
            f->SetVisible(shown);
    }
    if (Selections->Visible())
        SelectGridFieldsFromDataSet(NewRecs, Selections);
}

bool TMultiPanelForm::UpdateFinishState()
{
    if (!WizardForm)
        return true;
    bool answer = WizardForm->Commit->Enabled();
    const int kind = GetRecsIDForActivityID(GetCurrentActivityID(), true);
    if (kind >= 3 && kind <= 22) {
        answer = WizardData.NewRecCount > 0;
        WizardForm->CanFinish = answer;
        WizardForm->Commit->SetEnabled(answer);
    }
    return answer;
}

void TMultiPanelForm::ApplyTips()
{
    auto* tipPanel = dynamic_cast<TControl*>(FindComponent(QStringLiteral("TipPanel")));
    auto* tipText = dynamic_cast<TControl*>(FindComponent(QStringLiteral("TipText")));
    auto* spacer = dynamic_cast<TControl*>(FindComponent(QStringLiteral("paSpacer")));
    if (!tipPanel) {
        ShowTips->SetVisible(false);
        return;
    }
    ShowTips->SetVisible(true);
    ShowTips->SetChecked(PadShowTipsFlag);
    tipPanel->SetVisible(PadShowTipsFlag);
    if (spacer)
        spacer->SetVisible(PadShowTipsFlag);
    if (PadShowTipsFlag && tipText) {
        tipText->SetCaption(GetActivityTips(GetCurrentActivityID()));
        // The panel holds the whole tip, its lines wrapped at the panel's width: never less than the
        // page's design height, taller for a tip of more lines.
        if (auto* label = dynamic_cast<QLabel*>(tipText->Widget())) {
            const int inside = tipPanel->Height() - tipPanel->ClientHeight();
            const int needed = label->heightForWidth(std::max(1, tipPanel->ClientWidth())) + inside + 4;
            tipPanel->SetHeight(std::max(ScaleY(tipPanel->Widget(), 40), needed));
        }
    }
}

void TMultiPanelForm::AddItemRow(TwwDBComboBox* combo, TDataSet* items, int key, const QString& keyField, const QString& nameField)
{
    if (!items || !items->Locate(keyField, key))
        return;
    const QString name = items->FieldByName(nameField)->AsString();
    if (combo)
        AddComboMapItem(combo, key, name);
    if (Selections->Visible() && Selections->Enabled())
        TrySetFocus(Selections);
    NewRecs->Append();
    NewRecs->FieldByName(keyField)->SetAsInteger(key);
    if (Selections->Columns().Count() > 1)
        Selections->SetSelectedIndex(1);
}

void TMultiPanelForm::ForEachWorkRow(const std::function<void()>& procedure)
{
    if (!NewRecs->Active() || NewRecs->IsEmpty())
        return;
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    const TBookmark mark = NewRecs->GetBookmark();
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
        NewRecs->Edit();
        try {
            procedure();
            NewRecs->Post();
        } catch (...) {
            NewRecs->Cancel();
            throw;
        }
    }
    if (!mark.isEmpty())
        NewRecs->GotoBookmark(mark);
}

void TMultiPanelForm::PickRowBatch(const char* itemField, const QString& itemWord, int unit1, int unit2, double quantity,
                                   int inventoryArea, TControl* batchControl)
{
    const int item = ItemPage::Int(NewRecs, itemField);
    if (item <= 0) {
        ShowInfoMessage(GetCaptionForActivityID(GetCurrentActivityID()), QStringLiteral("Please Note"),
                        QStringLiteral("Please specify the %1 before proceeding.").arg(itemWord));
        return;
    }
    if (ItemPage::Int(NewRecs, "BatchID") < 1) {
        if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        NewRecs->FieldByName("BatchID")->SetAsInteger(GetNextPrimaryID());
    }
    QString summary;
    if (PickBatchNumbersAndLocations(ItemPage::Int(NewRecs, "BatchID"), item, unit1, unit2, quantity, inventoryArea, WizardData.TheDate,
                                     summary)) {
        if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        NewRecs->FieldByName("BatchNo")->SetAsString(summary);
    }
    SetBatchHint(NewRecs->FieldByName("BatchNo")->AsString(), batchControl);
}

void TMultiPanelForm::SetBatchHint(const QString& text, TControl* control)
{
    if (!control)
        return;
    if (!text.isEmpty() && text != QStringLiteral("(Multiple)")) {
        control->SetHint(text);
        control->SetShowHint(true);
    } else {
        control->SetHint(QString());
        control->SetShowHint(false);
    }
}

void TMultiPanelForm::CheckBatchRowsOnExit(TControl* batchControl, int inventoryArea, const QString& chemType, bool editorRowsToo)
{
    const bool forwards = !WizardForm || WizardForm->MovingForward || (editorRowsToo && WizardData.EditorRowsLoaded);
    if (!batchControl || !batchControl->Visible() || !forwards || !NewRecs->Active() || NewRecs->IsEmpty())
        return;
    int options = itAskBatch | itCheckLocation | itAskLocation | itActualOnly;
    if (IsBatchNumberMandatory(inventoryArea, chemType))
        options |= itCheckBatch;
    // Only the items whose stock the inventory keeps are asked for.
    TField* item = NewRecs->FindField(inventoryArea == itaCropSeed ? QStringLiteral("VarietyID") : QStringLiteral("ConID"));
    const TBookmark mark = NewRecs->GetBookmark();
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
        if (item && !IsItemHeldInInventory(inventoryArea, item->AsInteger()))
            continue;
        const QString batch = NewRecs->FieldByName("BatchNo")->AsString().trimmed();
        bool go = false;
        if (!ValidateInvTrackingRules(DialogTitle->Caption(), options, batch, batch, go)) {
            if (!go)
                Abort();
            break;
        }
    }
    if (!mark.isEmpty())
        NewRecs->GotoBookmark(mark);
}

void ItemPage::WriteRecordBatch(TDataSet* record, const QString& batchText, int workBatchKey, bool required, int batchKey)
{
    TField* batchID = record->FieldByName("BatchID");
    if (!BatchTextGiven(batchText)) {
        batchID->Clear();
        DeleteBatchRecs(workBatchKey);
    } else if (required) {
        batchID->SetAsInteger(batchKey);
    } else {
        batchID->Clear();
    }
}

bool ItemPage::CopyBatchRowsToRecord(bool batchGiven, int PdkID, const QString& CropCode)
{
    if (!WizardData.EditingExisting)
        return batchGiven;
    if (WizardData.ApplyChangesToAll)
        return true;
    return WizardData.EditedPdkID == PdkID && WizardData.EditedCropCode == CropCode;
}

void ItemPage::NextJobForUnlinkedArea()
{
    if (!WizardData.LinkAreasOffered || WizardData.LinkAllAreas)
        return;
    SaveWizardJobNotes(WizardData.JobNo, WizardData.NewRecCount, false, WizardData.WizardJobNotes, nullptr);
    WizardData.JobNo = GetNextPrimaryID();
}

double ItemPage::Num(TDataSet* ds, const char* field)
{
    return ds->FieldByName(QString::fromLatin1(field))->AsFloat();
}

int ItemPage::Int(TDataSet* ds, const char* field)
{
    return ds->FieldByName(QString::fromLatin1(field))->AsInteger();
}
