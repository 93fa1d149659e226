/*
 * Runs the wizard page on which harvest loads are entered as rows of the work table HarvRecsWork
 * and, when the job is posted, written as HarvRecs records for the chosen areas. Entering the page
 * reads the crop's units and decides which columns show; the field change handlers then keep
 * quantity, price and total in step while a row is edited. Monitoring items hang off a row by
 * HarvRecsKey and per-area quantities by HarvQtyPerAreaKey. LoadingEditedJob() silences the
 * handlers while a stored job is read in, and FGuard stops them from undoing one another. Leaving
 * the page has to come before posting, because the exit step sets FPerAreaSplit.
 */
#include "Cropping/Entry/HarvPanel.h"

#include "Shared/CropAreas/MachCosts.h"
#include "Cropping/Entry/PickHarvMon.h"
#include "Cropping/Entry/PickHarvQtyPerArea.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Setup/CropSetupForm.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Common/InventoryHooks.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

using namespace ItemPage;

// --- prices -----------------------------------------------------------------------------------------------

namespace HarvPrices {

// Discounts are entered as positive amounts: a base of 200 with premiums of 5 and discounts of 12
// gives 193.
double NetPrice(double BasePrice, double Premiums, double Discounts)
{
    return BasePrice + Premiums - Discounts;
}

// Works back from a typed total to a unit price and books the difference as a discount or a
// premium. With base and unit price 100 and 10 units, a typed total of 950 gives a price of 95 and
// a discount of 5.
TLoadPrices FromTypedTotal(double UnitPrice, double TotUnits, double BasePrice, double Discounts, double Premiums, double TotalValue)
{
    TLoadPrices r{Discounts, Premiums, UnitPrice, false};
    // Without an earlier price or a positive quantity there is nothing to spread, so the inputs go
    // back with Changed still false.
    if (UnitPrice == 0 || !(TotUnits > 0))
        return r;
    const double price = TotalValue / TotUnits;
    // The tolerance matters because the handlers also write TotalValue themselves as units times
    // price. That total divides back to the same price, and discounts and premiums then stay as
    // they were. Without a base price there is nothing to measure a discount from, so just the
    // unit price moves.
    if (std::abs(UnitPrice - price) > 0.000001 && BasePrice > 0) {
        // The discount that leaves base price and premiums at the typed price.
        if (UnitPrice - price >= 0)
            r.Discounts = BasePrice + r.Premiums - price;
        else
            r.Premiums = price - BasePrice + r.Discounts;
        // A negative discount becomes a premium of the same size, which leaves the net price
        // alone: a discount of -3 with a premium of 2 becomes 0 and 5.
        if (r.Discounts < 0) {
            r.Premiums = std::abs(r.Discounts) + r.Premiums;
            r.Discounts = 0;
        }
        // Both parts are rounded to cents while the unit price below keeps its full precision, so
        // that units times price still gives the typed total.
        r.Discounts = RoundToDecimals(2, r.Discounts);
        r.Premiums = RoundToDecimals(2, r.Premiums);
    }
    r.UnitPrice = price;
    r.Changed = true;
    return r;
}

} // namespace HarvPrices

namespace {

// The work table's columns in the page's order (the order of the row snapshot as well).
const char* const OrderedFields[] = {"Class",         "Receipt",          "HarvDestID",  "PackID",    "AvgUnitsPerHa",  "GrossTotalUnits",
                                     "MethodID",      "DeliveryVehicleTareWeight", "TotUnits", "TotCottonUnits", "OtherCottonUnits", "TurnOut",
                                     "Monitoring",    "BasePrice",        "Discounts",   "Premiums",  "UnitPriceLint", "TotalLintValue",
                                     "TotalValue",    "UnitPrice"};
// Hidden columns of the work table that posting copies by name for cotton, so a name added here
// must exist in both HarvRecsWork and HarvRecs.
const char* const CottonGinFields[] = {"SeedKg", "SeedPricePerKg", "TrashKg", "TrashPricePerKg", "MoteKg", "MotePricePerKg", "GinningCostPerBale"};

bool HarvActualOrBudget()
{
    return PABRState.PABRMode == amActual || PABRState.PABRMode == amBudget;
}

} // namespace

// Creates the extra menu items, combos and buttons, defines the fields of the work table and
// attaches the handlers. The table itself is opened later, in kxWizardPanel1Create().
THarvPanelForm::THarvPanelForm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("HarvPanelForm"))
{
    DialogTitle->SetCaption(QStringLiteral("Harvest Delivery"));
    NewConsumable->SetCaption(QStringLiteral("New/Edit Harvest Classes..."));
    auto item = [this](const char* name, const char* caption) {
        auto* m = new TMenuItem(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        // Each item goes in at position 1 and pushes the earlier ones down, so the menu lists them
        // in the reverse of the order in which they are created below.
        ToolsMenu->Items()->Insert(1, m);
        return m;
    };
    NewHarvestUnits1 = item("NewHarvestUnits1", "New Harvest Units...");
    NewMonitoring = item("NewMonitoring", "New/Edit Harvest Monitoring...");
    NewDestination = item("NewDestination", "New/Edit Harvest Destinations...");
    for (TMenuItem* hidden : {ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1, AllocateCosts1})
        hidden->SetVisible(false);
    ShowTips->SetVisible(false);
    ShowTips->SetEnabled(false);
    NewDestination->OnClick = [this](TObject*) { NewDestinationClick(); };
    NewMonitoring->OnClick = [this](TObject*) { NewMonitoringClick(); };
    NewHarvestUnits1->OnClick = [this](TObject*) { NewHarvestUnits1Click(); };

    ClassList = new TwwDBComboBox(pnlGridBack, QStringLiteral("ClassList"));
    ClassList->SetVisible(false);
    DestList = new TwwDBComboBox(pnlGridBack, QStringLiteral("DestList"));
    // With a mapped list the combo shows a name while the field stores the integer id behind it;
    // cbUnits works the same way for PackID.
    DestList->SetMapList(true);
    DestList->SetVisible(false);
    cbUnits = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbUnits"));
    cbUnits->SetMapList(true);
    cbUnits->SetVisible(false);
    cbDeliveryVehicle = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbDeliveryVehicle"));
    cbDeliveryVehicle->SetVisible(false);
    MonitoringDlg = new TBitBtn(Panel4, QStringLiteral("MonitoringDlg"), QStringLiteral("Monitoring..."));
    MonitoringDlg->SetBounds(214, 5, 84, 24);
    MonitoringDlg->OnClick = [this](TObject*) { MonitoringDlgCustomDlg(); };
    QtyPerAreaDlg = new TBitBtn(Panel4, QStringLiteral("QtyPerAreaDlg"), QStringLiteral("Per Area..."));
    QtyPerAreaDlg->SetBounds(302, 5, 84, 24);
    QtyPerAreaDlg->SetVisible(false);
    QtyPerAreaDlg->OnClick = [this](TObject*) { QtyPerAreaDlgCustomDlg(); };
    TotCostHa->SetBounds(390, 10, 240, 16);

    qryHarvestClasses = new TkxQuery(this);
    qryHarvestClasses->SetName(QStringLiteral("qryHarvestClasses"));
    qryHarvestClasses->SetDatabaseName(TavLocalDBName);

    // The work table and its fields, in the page's order.
    NewRecs->SetTableName(QStringLiteral("HarvRecsWork"));
    auto cls = AddField<TStringField>(NewRecs, this, "Class", "Class or~ Grade");
    cls->SetSize(10);
    cls->SetDisplayWidth(8);
    auto* receipt = AddField<TStringField>(NewRecs, this, "Receipt", "Load~ID");
    receipt->SetSize(10);
    receipt->SetDisplayWidth(8);
    AddField<TIntegerField>(NewRecs, this, "HarvDestID", "Delivered~to...")->SetDisplayWidth(8);
    auto* pack = AddField<TIntegerField>(NewRecs, this, "PackID", "Harvest~Units");
    pack->SetDisplayWidth(9);
    auto* avg = AddField<TFloatField>(NewRecs, this, "AvgUnitsPerHa", "Avg~Yield");
    AddField<TFloatField>(NewRecs, this, "GrossTotalUnits", "Gross Total~Units", false);
    AddField<TIntegerField>(NewRecs, this, "MethodID", "Delivery~Vehicle", false);
    AddField<TFloatField>(NewRecs, this, "DeliveryVehicleTareWeight", "Vehicle~Tare Weight", false);
    auto* totUnits = AddField<TFloatField>(NewRecs, this, "TotUnits", "Total~Units");
    totUnits->SetDisplayWidth(8);
    auto* totCotton = AddField<TFloatField>(NewRecs, this, "TotCottonUnits", "Total Yield~Before Ginning");
    totCotton->SetDisplayWidth(11);
    auto* otherCotton = AddField<TFloatField>(NewRecs, this, "OtherCottonUnits", "Other~Yield");
    // Calculated fields are filled by NewRecsCalcFields() and have no stored value. The copy into
    // a new row skips them by testing for fkData.
    otherCotton->SetFieldKind(fkCalculated);
    otherCotton->SetReadOnly(true);
    AddField<TFloatField>(NewRecs, this, "TurnOut", "Turnout~%")->SetDisplayFormat(QStringLiteral("###.##"));
    auto* monitoring = AddField<TStringField>(NewRecs, this, "Monitoring", "Monit-~oring");
    monitoring->SetSize(30);
    monitoring->SetDisplayWidth(8);
    auto* base = AddField<TCurrencyField>(NewRecs, this, "BasePrice", "Base~Price");
    base->SetDisplayWidth(8);
    auto* disc = AddField<TCurrencyField>(NewRecs, this, "Discounts", "Disc-~ount");
    disc->SetDisplayWidth(8);
    auto* prem = AddField<TCurrencyField>(NewRecs, this, "Premiums", "Prem-~iums");
    prem->SetDisplayWidth(8);
    AddField<TCurrencyField>(NewRecs, this, "UnitPriceLint", "Net Lint");
    auto* lintValue = AddField<TCurrencyField>(NewRecs, this, "TotalLintValue", "Total Lint~Value");
    lintValue->SetFieldKind(fkCalculated);
    lintValue->SetReadOnly(true);
    auto* total = AddField<TCurrencyField>(NewRecs, this, "TotalValue", "Total~Value");
    total->SetDisplayWidth(9);
    // Holds the net price that the handlers work out. The grid shows its read-only calculated
    // copy, UnitPriceDisplay, so the user sees the net price but changes it through base price,
    // discount, premium or total.
    auto* unitPrice = AddField<TCurrencyField>(NewRecs, this, "UnitPrice", "Net~Price", false);
    AddField<TIntegerField>(NewRecs, this, "ClientID", "ClientID", false);
    auto* priceShown = AddField<TCurrencyField>(NewRecs, this, "UnitPriceDisplay", "Net~Price");
    priceShown->SetFieldKind(fkCalculated);
    priceShown->SetReadOnly(true);
    auto* time = AddField<TDateTimeField>(NewRecs, this, "TheTime", "Load Time~Delivered", false);
    time->SetDisplayFormat(QStringLiteral("hh:nn am/pm"));
    for (const char* hidden : {"HarvRecsKey", "HarvQtyPerAreaKey"})
        AddField<TIntegerField>(NewRecs, this, hidden, hidden, false);
    for (const char* gin : CottonGinFields)
        AddField<TFloatField>(NewRecs, this, gin, gin, false);
    AddField<TIntegerField>(NewRecs, this, "PABRID", "PABRID", false);
    AddField<TBooleanField>(NewRecs, this, "Applied", "Applied", false);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(32);

    pack->OnChange = [this](TField*) { NewRecsPackIDChange(); };
    totUnits->OnChange = [this](TField*) { NewRecsTotUnitsChange(); };
    // Base price, discount and premium share one handler because a change to any of the three
    // leads to the same new net price.
    for (TField* f : {static_cast<TField*>(base), static_cast<TField*>(disc), static_cast<TField*>(prem)})
        f->OnChange = [this](TField*) { PriceChange(); };
    total->OnChange = [this](TField*) { NewRecsTotalValueChange(); };
    avg->OnChange = [this](TField*) { NewRecsAvgUnitsPerHaChange(); };
    cls->OnChange = [this](TField*) { ClassListChange(); };
    NewRecs->OnNewRecord = [this](TDataSet*) { NewRecsNewRecord(); };
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };
    NewRecs->AfterPost = [this](TDataSet*) { NewRecsAfterPost(); };
    NewRecs->BeforeDelete = [this](TDataSet*) { NewRecsBeforeDelete(); };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };

    // Display texts: money per unit and quantities in the row's unit.
    auto perUnit = [this](TField* f, QString& text, bool display) {
        // When display is false the text is meant for editing, so the plain number is returned;
        // with a currency sign or unit attached it could not be read back as a number.
        if (LoadingEditedJob() || f->IsNull() || !display) {
            text = f->IsNull() ? QString() : f->AsString();
            return;
        }
        text = Format(QStringLiteral("%m"), {f->AsFloat()}) + QLatin1Char('/') + GetUnitTypeText();
    };
    for (TField* f : {static_cast<TField*>(base), static_cast<TField*>(disc), static_cast<TField*>(prem), static_cast<TField*>(priceShown),
                      static_cast<TField*>(unitPrice)})
        f->OnGetText = perUnit;
    auto quantity = [this](TField* f, QString& text, bool display) {
        if (LoadingEditedJob() || f->IsNull() || !display) {
            text = f->IsNull() ? QString() : f->AsString();
            return;
        }
        // Shows at most two decimals and drops trailing zeros: 1250.50 in a row counted in
        // packages reads 1250.5 U.
        text = FormatFloat(QStringLiteral("#########0.##"), f->AsFloat()) + QLatin1Char(' ') + GetUnitTypeText();
    };
    for (TField* f : {static_cast<TField*>(totUnits), static_cast<TField*>(totCotton), static_cast<TField*>(otherCotton)})
        f->OnGetText = quantity;
    avg->OnGetText = [this](TField* f, QString& text, bool display) {
        if (LoadingEditedJob() || f->IsNull() || !display) {
            text = f->IsNull() ? QString() : f->AsString();
            return;
        }
        // The average yield carries two units, the row's quantity unit over the crop's yield area
        // unit.
        text = FormatFloat(QStringLiteral("#########0.##"), f->AsFloat()) + QLatin1Char(' ') + GetUnitTypeText() + QLatin1Char('/')
               + GetUnitName(FYieldAreaUnit, 0);
    };

    // The last part of each entry is the name of the combo that edits the field, so it must match
    // the name given to that control above.
    Selections->ControlType().Add(QStringLiteral("HarvDestID;CustomEdit;DestList"));
    Selections->ControlType().Add(QStringLiteral("PackID;CustomEdit;cbUnits"));
    Selections->OnColEnter = [this](TObject*) { SelectionsColEnter(); };
    Selections->OnCalcCellColors = [this](TObject*, TField* f, bool h, TColor& c, TFont& font) {
        SelectionsCalcCellColors(f, h, c, font);
        // Tested after the general colouring so that the grey of a locked cell wins over whatever
        // colour was chosen there.
        if (f && LintCellLocked(f->FieldName())) {
            c = clBtnFace;
            font.Color = clBtnText;
        }
    };
    // Finish leaves the page as Next does: the wizard window itself is the sender then.
    kxWizardPanel1->OnExit = [this](TObject* sender) {
        FExitByFinish = dynamic_cast<TWizardForm*>(sender) != nullptr;
        kxWizardPanel1Exit();
    };
    DoCreate();
}

THarvPanelForm::~THarvPanelForm() = default;

// True from the moment a stored job is opened until its rows have been read. The price, quantity
// and class handlers return early during that time, since recalculating would overwrite the
// figures being loaded.
bool THarvPanelForm::LoadingEditedJob() const
{
    return WizardData.EditingExisting && !WizardData.EditorRowsLoaded;
}

// The handlers write to other fields of the same row, which a dataset accepts in edit or insert
// state and refuses while browsing.
bool THarvPanelForm::EditingRow() const
{
    return NewRecs->State() == dsEdit || NewRecs->State() == dsInsert;
}

// --- page events --------------------------------------------------------------------------------------

void THarvPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    // Makes the first SyncQtyPerArea() call that asks for it build the per-area rows; that method
    // sets the flag afterwards.
    FQtyRowsBuilt = false;
    NewRecs->Open();
    // The filter keeps the page to the current client's rows, so emptiness tests and loops over
    // NewRecs also cover just those.
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
    qryHarvestClasses->Close();
    // Reads the classes of all crops, because ClassListChange() looks a class up by crop and name
    // together.
    qryHarvestClasses->SetSQLText(QStringLiteral("SELECT HarvestClasses.* FROM HarvestClasses"));
    qryHarvestClasses->Open();
}

void THarvPanelForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    // Without this the first row of the new job would start with values copied from the previous
    // job. The monitoring key below is reset for the same reason.
    FRowSnapshot.clear();
    FSnapshotTaken = false;
    FLastMonKey = -1;
    // The table is closed while its rows are deleted by SQL, so that the dataset does not go on
    // showing records that no longer exist; opening it again reads the empty table.
    NewRecs->Close();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsWork"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsMonWork"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork"));
    NewRecs->Open();
    SyncHeldRows();
}

void THarvPanelForm::FillClasses()
{
    // An entry shows a class name and carries a crop number as its value, which ClassListChange()
    // reads back when a class is picked.
    FillHarvestClasses(ClassList, FCropID, WizardData.EditingExisting ? 0 : 1);
    // The grid's class cell offers the class names and stores the name.
    if (TColumn* c = Selections->Columns().Find(QStringLiteral("Class"))) {
        // The column's list is rebuilt from nothing, so a class renamed or removed in the setup
        // form does not linger in it.
        c->PickList().Clear();
        for (int i = 0; i < ClassList->Items().Count(); ++i)
            c->PickList().Add(ClassList->DisplayText(i));
        c->SetCombo();
    }
}

void THarvPanelForm::FillDestinations()
{
    FillHarvestDestinationsByKind(DestList, CurrentClientID(), QStringLiteral("Destination"), QStringLiteral("HarvDestID"), 4 | 8);
}

void THarvPanelForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    FCropID = GetCommonCropID(WizardData.AreaList);
    // These values are reset before the crop is read, so that a crop without package units does
    // not inherit the settings of the crop shown before it.
    FGuard = false;
    FSpecialUnits = false;
    FPackageMultiples = 1.0;
    QString cropType;
    const auto crop = OpenQuery(QStringLiteral("SELECT CropType, HarvestUnit, HarvestUnitPer, SpecialHarvestUnits FROM CropNames WHERE CropID = :CropID"),
                                {{"CropID", FCropID}});
    if (crop && crop->Active() && !crop->Eof()) {
        cropType = crop->FieldByName("CropType")->AsString();
        FHarvestUnit = crop->FieldByName("HarvestUnit")->AsInteger();
        FYieldAreaUnit = crop->FieldByName("HarvestUnitPer")->AsInteger();
        FSpecialUnits = crop->FieldByName("SpecialHarvestUnits")->AsBoolean();
        if (FSpecialUnits)
            FillHarvestPackages(cbUnits, FHarvestUnit);
    } else {
        // Without a crop record both units are zero and the user is warned, but the page still
        // opens.
        FHarvestUnit = 0;
        FYieldAreaUnit = 0;
        ShowMessage(QStringLiteral("Warning: Harvest unit not assigned for this crop!"));
    }
    FCotton = IsCottonCropName(cropType);
    const bool budget = PABRState.PABRMode == amBudget;
    // Cotton shows its lint columns when an existing actual or budget job is edited and when a new
    // budget is entered. A new actual delivery does not show them.
    FLintColumns = FCotton && ((WizardData.EditingExisting && HarvActualOrBudget()) || (!WizardData.EditingExisting && budget));
    // Lint figures can be typed in a budget; in an edited actual delivery LintCellLocked() keeps
    // the same cells closed.
    FLintBudget = FLintColumns && budget;

    NewRecs->DisableControls();
    {
        // Runs at the end of the block, also when a step in it throws, so the grid is never left
        // frozen. The order inside counts: the grid takes its columns from the field visibility
        // first, and FillClasses() then needs the Class column to be there to attach its list.
        const auto enable = qScopeGuard([this] {
            NewRecs->EnableControls();
            SelectGridFieldsFromDataSet(NewRecs, Selections);
            FillClasses();
            FillDestinations();
        });
        SetUpColumns();
        // The keys present at this moment. For cotton, posting compares them with the remaining
        // rows to decide which gin records to relink and which to delete.
        FKeysAtEntry = GetHarvRecsKeys();
        // Settles the per-area button and builds the per-area rows, but leaves out the check (bit
        // 8), which waits until the user leaves the page.
        SyncQtyPerArea(1 | 2 | 4);
        SetCostFieldsVisible();
    }
    NewRecs->First();
}

void THarvPanelForm::SetUpColumns()
{
    auto field = [this](const char* name) { return NewRecs->FieldByName(QString::fromLatin1(name)); };
    const QString currency = FormatSettings.CurrencyString;
    // Both branches set the labels in full, because the fields outlive a change of crop and would
    // otherwise keep the cotton wording.
    if (FCotton) {
        field("Discounts")->SetDisplayLabel(QStringLiteral("Avg. Lint~Discount"));
        field("Premiums")->SetDisplayLabel(QStringLiteral("Avg. Lint~Premium"));
    } else {
        field("Discounts")->SetDisplayLabel(QStringLiteral("Discounts~(") + currency + QStringLiteral("/Unit)"));
        field("Premiums")->SetDisplayLabel(QStringLiteral("Premiums~(") + currency + QStringLiteral("/Unit)"));
    }
    field("UnitPriceDisplay")->SetDisplayLabel(QStringLiteral("Net Value~(") + currency + QStringLiteral("/Unit)"));
    field("UnitPriceLint")->SetDisplayLabel(QStringLiteral("Net Lint~(") + currency + QStringLiteral("/Unit)"));
    field("TotUnits")->SetDisplayLabel(QStringLiteral("Total~Units"));
    NewHarvestUnits1->SetEnabled(!EditionFlags.CropDiaryEdition);

    const bool recommendation = PABRState.PABRMode == amRecommendation;
    const bool budget = PABRState.PABRMode == amBudget;
    // General visibility comes first; the cotton branch further down overrides part of it, so the
    // two must stay in this order.
    field("Class")->SetVisible(!FCotton);
    field("Monitoring")->SetVisible(!FCotton);
    MonitoringDlg->SetVisible(!FCotton);
    for (const char* f : {"Discounts", "Premiums", "UnitPriceDisplay"})
        field(f)->SetVisible(!recommendation);
    field("TotalValue")->SetVisible(true);
    field("TotUnits")->SetVisible(true);
    // NewRecsTotUnitsChange() tests this visibility to decide whether to keep the average up to
    // date, so the setting steers calculation as well as display.
    field("AvgUnitsPerHa")->SetVisible(budget && PABRState.ConversionKind == 0);
    // Cotton takes a base price in a budget alone; other crops take one in actual and budget jobs
    // but not in a recommendation.
    field("BasePrice")->SetVisible((!FCotton && HarvActualOrBudget()) || FLintBudget);
    for (const char* f : {"TotCottonUnits", "OtherCottonUnits", "TurnOut", "UnitPriceLint", "TotalLintValue"})
        field(f)->SetVisible(FLintColumns);
    field("PackID")->SetVisible(FSpecialUnits);
    if (FCotton) {
        field("TotCottonUnits")->SetDisplayLabel(QStringLiteral("Lint~Yield"));
        // For cotton the price and value columns come and go with the lint columns, whatever was
        // set for them above.
        for (const char* f : {"Discounts", "Premiums", "UnitPriceDisplay", "TotalValue"})
            field(f)->SetVisible(FLintColumns && !recommendation);
        field("Receipt")->SetDisplayLabel(QStringLiteral("Module Number~or Load ID #"));
        DialogTitle->SetCaption(QStringLiteral("Cotton Harvest Delivery"));
    } else {
        field("TotCottonUnits")->SetDisplayLabel(QStringLiteral("Total Yield~Before Ginning"));
        field("Receipt")->SetDisplayLabel(QStringLiteral("Load~ID"));
        DialogTitle->SetCaption(QStringLiteral("Harvest Delivery"));
    }
    // These fields travel with the row but stay off the grid in all modes.
    for (const char* f : {"MethodID", "DeliveryVehicleTareWeight", "GrossTotalUnits", "UnitPrice"})
        field(f)->SetVisible(false);
}

std::vector<int> THarvPanelForm::GetHarvRecsKeys()
{
    // Reads through a query of its own, so the page's current row does not move. Each positive key
    // is listed once, and after a database error the keys read so far are returned.
    std::vector<int> keys;
    try {
        const auto q = OpenWorkQueryEx(QStringLiteral("SELECT HarvRecsKey FROM HarvRecsWork WHERE (ClientID = %1) AND (HarvRecsKey > 0)").arg(CurrentClientID()),
                                       ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            const int key = q->Fields().Fields(0)->AsInteger();
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
    } catch (const EDatabaseError& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("THarvPanelForm.GetHarvRecsKeys()"));
    }
    return keys;
}

void THarvPanelForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    if (WizardForm)
        WizardForm->SetHelpContext(9871);
}

void THarvPanelForm::kxWizardPanel1Exit()
{
    TMultiPanelForm::kxWizardPanel1Exit();
    // The last row has to be posted before the sum below, which reads the table and would miss an
    // unposted change. Abort() raises a silent exception that stops the exit if the row cannot be
    // posted.
    if (!PostIfEditing(NewRecs))
        Abort();
    WizardData.AppliedQuantity =
        GetFloatFromSQL(QStringLiteral("SELECT SUM(TotUnits) FROM HarvRecsWork WHERE ClientID = %1").arg(CurrentClientID()), 0.0, TavWorkDBName);
    // One of these two ends up set. A current row with a package passes its PackID on as the
    // default costing package; otherwise the crop's own harvest unit is used.
    WizardData.CostingUnitID = 0;
    WizardData.DefaultCostPackID = 0;
    const int pack = NewRecs->IsEmpty() ? 0 : Int(NewRecs, "PackID");
    if (pack <= 0)
        WizardData.CostingUnitID = GetIntegerFromSQL(QStringLiteral("SELECT HarvestUnit FROM CropNames WHERE CropID = :CropID"), {{"CropID", FCropID}}, 0);
    else
        WizardData.DefaultCostPackID = pack;
    const int areas = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
    // Tells posting to give each area its own quantity from the per-area rows instead of the row's
    // total.
    FPerAreaSplit = !FCotton && areas > 1;
    // Finish counts as moving forward, and so does a missing wizard window. The flag describes a
    // single exit, so it is cleared straight after use.
    const bool forward = FExitByFinish || !WizardForm || WizardForm->MovingForward;
    FExitByFinish = false;
    // Builds per-area rows that are still missing and checks them against the loads; a mismatch
    // keeps the user on the page. Going back during a new entry skips this, so an unfinished split
    // does not block the way.
    if ((WizardData.EditingExisting || forward) && !SyncQtyPerArea(4 | 8))
        Abort();
}

bool THarvPanelForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

void THarvPanelForm::kxWizardPanel1Destroy()
{
    TMultiPanelForm::kxWizardPanel1Destroy();
    FKeysAtEntry.clear();
}

// --- the work rows ------------------------------------------------------------------------------------

void THarvPanelForm::NewRecsNewRecord()
{
    TMultiPanelForm::NewRecsNewRecord();
    NewRecs->FieldByName("Monitoring")->SetAsString(QStringLiteral("(space)"));
    // Cotton rows carry a visible placeholder instead of an empty receipt. NewRecsBeforePost()
    // repeats the test in case the user clears the cell.
    if (FCotton && NewRecs->FieldByName("Receipt")->AsString().isEmpty())
        NewRecs->FieldByName("Receipt")->SetAsString(QStringLiteral("<none>"));
    const int areas = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
    // Gives the row a key for its per-area rows and builds them from the row's total. A positive
    // key is kept, and cotton or a single area needs no split at all.
    auto spreadLoad = [this, areas] {
        if (FCotton || areas <= 1)
            return;
        TField* key = NewRecs->FieldByName("HarvQtyPerAreaKey");
        if (key->AsInteger() < 1)
            key->SetAsInteger(GetNextPrimaryID());
        ValidateHarvQtyPerArea(key->AsInteger(), QString(), hqRebuild | hqShowMismatch, Num(NewRecs, "TotUnits"), NewRecs->FieldByName("Receipt")->AsString());
    };
    if (WizardData.EditingExisting) {
        // A row the editor loads brings its record's own key; only a row added in the editor draws one.
        if (!WizardData.EditorRowsLoaded)
            return;
        TField* key = NewRecs->FieldByName("HarvRecsKey");
        if (key->AsInteger() < 1)
            key->SetAsInteger(GetNextPrimaryID());
        // Monitoring items are stored under the row's key, so the key has to be drawn before this
        // call.
        ValidateHarvMonItems(key->AsInteger(), FCropID);
        spreadLoad();
        return;
    }
    if (FSnapshotTaken) {
        // Holds back the handlers that would react to the copied values. Without it the copied
        // class would fetch its list price again and the copied average yield would recalculate
        // the quantity.
        const QScopedValueRollback<bool> guard(FGuard, true);
        int i = 0;
        for (const char* name : OrderedFields) {
            TField* f = NewRecs->FieldByName(QString::fromLatin1(name));
            // The order of the list matters here: package comes before base price, and total and
            // unit price come last, so the copied figures replace whatever the change handlers
            // worked out on the way.
            if (f->FieldKind() == fkData && i < FRowSnapshot.size())
                f->SetValue(FRowSnapshot[i]);
            // Counts calculated fields as well, because the snapshot holds one value for each
            // listed name; skipping them would shift the values after them into the wrong fields.
            ++i;
        }
    }
    const int newKey = GetNextPrimaryID();
    NewRecs->FieldByName("HarvRecsKey")->SetAsInteger(newKey);
    // The new row starts with the monitoring values of the row posted last, copied under the new
    // key. FLastMonKey is -1 until a row has been posted, and nothing is copied then.
    if (FLastMonKey > 0)
        ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsMonWork (ClientID, HarvRecsKey, HarvMonId, MonItemValue, URI) SELECT ClientID, :NewKey, HarvMonId, "
                                      "MonItemValue, URI FROM HarvRecsMonWork WHERE (HarvRecsKey = :LastKey)"),
                       {{"NewKey", newKey}, {"LastKey", FLastMonKey}});
    // Called after the copy so that it finds the copied items already in place.
    ValidateHarvMonItems(newKey, FCropID);
    if (!FCotton && areas > 1) {
        // A fresh key, not one taken from the copied row: two loads with the same key would share
        // one set of area quantities.
        NewRecs->FieldByName("HarvQtyPerAreaKey")->SetAsInteger(GetNextPrimaryID());
        spreadLoad();
    }
}

void THarvPanelForm::NewRecsBeforePost()
{
    if (FCotton && NewRecs->FieldByName("Receipt")->AsString().isEmpty())
        NewRecs->FieldByName("Receipt")->SetAsString(QStringLiteral("<none>"));
    TField* time = NewRecs->FieldByName("TheTime");
    // Times are fractions of a day, so 0.5 is noon and 0 is midnight. A load time of exactly 0
    // therefore counts as missing and takes the operation's time.
    if (time->IsNull() || time->AsFloat() <= 0)
        time->SetAsFloat(WizardData.OperationTime);
}

void THarvPanelForm::NewRecsAfterPost()
{
    TMultiPanelForm::NewRecsAfterPost();
    // The snapshot comes from the first row posted and stays until a new job starts, so later rows
    // copy that first row and not the one before them.
    if (!FSnapshotTaken) {
        FRowSnapshot.clear();
        for (const char* name : OrderedFields)
            FRowSnapshot << NewRecs->FieldByName(QString::fromLatin1(name))->Value();
        FSnapshotTaken = true;
    }
    // Unlike the snapshot this follows each post, so monitoring values are copied from the latest
    // row.
    FLastMonKey = Int(NewRecs, "HarvRecsKey");
}

void THarvPanelForm::NewRecsBeforeDelete()
{
    // The key is read before the deletion, while the row that holds it is still current.
    const int key = Int(NewRecs, "HarvQtyPerAreaKey");
    if (key > 0)
        try {
            ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork WHERE HarvQtyPerAreaKey = :Key"), {{"Key", key}});
        } catch (const std::exception&) {
            // The rows of a removed load go when they can; a later rebuild drops what is left.
        }
}

void THarvPanelForm::NewRecsCalcFields()
{
    NewRecs->FieldByName("UnitPriceDisplay")->SetAsFloat(Num(NewRecs, "UnitPrice"));
    if (FCotton) {
        // With 1000 total units and 380 of lint, the other yield is 620; at a lint price of 2 the
        // lint value is 760.
        NewRecs->FieldByName("OtherCottonUnits")->SetAsFloat(Num(NewRecs, "TotUnits") - Num(NewRecs, "TotCottonUnits"));
        NewRecs->FieldByName("TotalLintValue")->SetAsFloat(Num(NewRecs, "UnitPriceLint") * Num(NewRecs, "TotCottonUnits"));
    }
}

// --- prices and quantities ------------------------------------------------------------------------------

void THarvPanelForm::CalcNetPrice()
{
    // Cotton outside a budget has no net price made up from base, premium and discount. A new
    // delivery gets 0, while an edited one keeps the price it was loaded with.
    if (!FCotton || FLintBudget)
        NewRecs->FieldByName("UnitPrice")->SetAsFloat(HarvPrices::NetPrice(Num(NewRecs, "BasePrice"), Num(NewRecs, "Premiums"), Num(NewRecs, "Discounts")));
    else if (!WizardData.EditingExisting)
        NewRecs->FieldByName("UnitPrice")->SetAsFloat(0);
}

void THarvPanelForm::PriceChange()
{
    if (LoadingEditedJob() || !EditingRow())
        return;
    CalcNetPrice();
    // FGuard is set while a typed total is being spread over discount and premium, and the total
    // must not be overwritten then. Otherwise a base of 200 less 10 with 50 units gives a price of
    // 190 and a total of 9500, which NewRecsTotalValueChange() finds in agreement.
    if (!FGuard)
        NewRecs->FieldByName("TotalValue")->SetAsFloat(Num(NewRecs, "TotUnits") * Num(NewRecs, "UnitPrice"));
    Selections->Invalidate();
}

void THarvPanelForm::NewRecsTotalValueChange()
{
    if (LoadingEditedJob() || !EditingRow())
        return;
    // Uses the price from before the change, so the direction of the difference shows whether the
    // typed total means a discount or a premium.
    const HarvPrices::TLoadPrices prices = HarvPrices::FromTypedTotal(Num(NewRecs, "UnitPrice"), Num(NewRecs, "TotUnits"), Num(NewRecs, "BasePrice"),
                                                                      Num(NewRecs, "Discounts"), Num(NewRecs, "Premiums"), Num(NewRecs, "TotalValue"));
    if (!prices.Changed)
        return;
    {
        // Writing discount or premium calls PriceChange(), which without the guard would replace
        // the total the user has just typed.
        const QScopedValueRollback<bool> guard(FGuard, true);
        if (prices.Discounts != Num(NewRecs, "Discounts"))
            NewRecs->FieldByName("Discounts")->SetAsFloat(prices.Discounts);
        if (prices.Premiums != Num(NewRecs, "Premiums"))
            NewRecs->FieldByName("Premiums")->SetAsFloat(prices.Premiums);
    }
    // Has to come last, because PriceChange() has by now set the price from the rounded parts. A
    // total of 100 for 3 units with a base of 40 gives a discount of 6.67 and so 33.33; this line
    // restores 33.3333, which multiplies back to 100.
    NewRecs->FieldByName("UnitPrice")->SetAsFloat(prices.UnitPrice);
}

void THarvPanelForm::NewRecsTotUnitsChange()
{
    if (LoadingEditedJob() || !EditingRow())
        return;
    // For this operation a changed load quantity marks the machinery and manual quantities as out
    // of date, each if its activity is part of the wizard.
    if (WizardData.Operation && WizardData.Operation->OperationID == 1151) {
        if (WizardHasActivity(12))
            WizardData.MachineryQuantityStale = true;
        if (WizardHasActivity(9))
            WizardData.ManualQuantityStale = true;
    }
    // The unit price stays fixed and the total follows the quantity.
    NewRecs->FieldByName("TotalValue")->SetAsFloat(Num(NewRecs, "TotUnits") * Num(NewRecs, "UnitPrice"));
    if (NewRecs->FieldByName("AvgUnitsPerHa")->Visible()) {
        // The guard stops the average's handler from writing the quantity back. 600 units over a
        // worked area of 120 give an average of 5, and an area of zero gives 0 instead of a
        // division by zero.
        const QScopedValueRollback<bool> guard(FGuard, true);
        const double area = WizardData.TotalWorkedArea;
        NewRecs->FieldByName("AvgUnitsPerHa")->SetAsFloat(area != 0 ? Num(NewRecs, "TotUnits") / area : 0);
    }
}

void THarvPanelForm::NewRecsAvgUnitsPerHaChange()
{
    if (LoadingEditedJob() || FGuard || !EditingRow())
        return;
    // The reverse direction: an average of 5 over 120 gives 600 units. This write runs the
    // quantity handler, which brings the total into line and rewrites the average under its guard,
    // so the two handlers do not loop.
    NewRecs->FieldByName("TotUnits")->SetAsFloat(Num(NewRecs, "AvgUnitsPerHa") * WizardData.TotalWorkedArea);
}

void THarvPanelForm::ClassListChange()
{
    if (LoadingEditedJob() || FGuard || !EditingRow())
        return;
    const QString cls = NewRecs->FieldByName("Class")->AsString();
    if (cls.isEmpty())
        return;
    // The class's own crop number is used if the list knows the name, else the crop of the page.
    const int crop = StrToIntDef(ClassList->ValueOfDisplay(cls), FCropID);
    // -999 is accepted as a crop number in the class list; other values of zero or less cannot be
    // looked up.
    if (crop != -999 && crop <= 0)
        return;
    // Locate also leaves the query standing on the class it finds, and NewRecsPackIDChange() takes
    // its base price from that position.
    if (qryHarvestClasses->Locate(QStringLiteral("CropID;Class"), QVariantList{crop, cls})) {
        NewRecs->FieldByName("BasePrice")->SetAsFloat(qryHarvestClasses->FieldByName("BasePrice")->AsFloat());
        if (FSpecialUnits)
            NewRecsPackIDChange();
    }
    Selections->Invalidate();
}

void THarvPanelForm::ApplyPackageMultiples(int PackID)
{
    FPackageMultiples = PackID > 0 ? GetPackageMultiples(PackID) : 1.0;
    // A missing or zero package size falls back to 1, so that prices pass through unchanged
    // instead of turning into zero.
    if (!(FPackageMultiples > 0))
        FPackageMultiples = 1.0;
}

void THarvPanelForm::cbUnitsChange()
{
    if (!EditingRow())
        return;
    const int pack = StrToIntDef(cbUnits->Value(), 0);
    NewRecs->FieldByName("PackID")->SetAsInteger(pack);
    ApplyPackageMultiples(pack);
}

void THarvPanelForm::NewRecsPackIDChange()
{
    if (LoadingEditedJob() || !FSpecialUnits || !EditingRow())
        return;
    ApplyPackageMultiples(Int(NewRecs, "PackID"));
    if (!qryHarvestClasses->Active() || qryHarvestClasses->IsEmpty())
        return;
    const double base = qryHarvestClasses->FieldByName("BasePrice")->AsFloat();
    // The class price is per base unit, so a row in packages is scaled: a price of 200 with a
    // package of 0.5 units becomes 100. A cotton budget keeps the class price as it is.
    NewRecs->FieldByName("BasePrice")->SetAsFloat(FLintBudget ? base : base * FPackageMultiples);
}

// Gives the short unit for grid cells. Rows counted in packages show a plain U, and
// GetUnitLongText() supplies the package's name where there is room for it.
QString THarvPanelForm::GetUnitTypeText() const
{
    if (LoadingEditedJob())
        return QString();
    if (FSpecialUnits && NewRecs->Active() && Int(NewRecs, "PackID") > 0)
        return QStringLiteral("U");
    return GetUnitName(FHarvestUnit, 0);
}

QString THarvPanelForm::GetUnitLongText() const
{
    const int pack = NewRecs->Active() ? Int(NewRecs, "PackID") : 0;
    if (FSpecialUnits && pack > 0)
        return GetPackageName(pack);
    return GetUnitName(FHarvestUnit, 2);
}

// --- quantities per area ------------------------------------------------------------------------------

bool THarvPanelForm::SyncQtyPerArea(int Options)
{
    // Options is a set of bits: 1 decides on the per-area button, 2 together with 1 reloads the
    // grid columns, 4 builds the per-area rows unless that was done before, and 8 checks them. The
    // result is false only when a check fails.
    const int areas = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
    if (Options & 1) {
        FQtyPerAreaPicker = false;
        if (areas > 1 && !FCotton)
            FQtyPerAreaPicker = !ProgramFlags.BrenmoorCompanyFlag;
        QtyPerAreaDlg->SetVisible(FQtyPerAreaPicker);
        if (Options & 2)
            SelectGridFieldsFromDataSet(NewRecs, Selections);
        Selections->Invalidate();
    }
    // Cotton is not split by area, so it always passes.
    if (FCotton)
        return true;
    int flags = 0;
    if ((Options & 4) && !FQtyRowsBuilt)
        flags |= hqRebuild;
    if ((Options & 8) && FQtyPerAreaPicker)
        flags |= hqCheck;
    // Without the button the user has no way to edit the split, so it is rebuilt from the row's
    // total on each call and never checked.
    if (!FQtyPerAreaPicker)
        flags = hqRebuild;
    bool result = true;
    if (NewRecs->Active() && !NewRecs->IsEmpty() && flags != 0) {
        flags |= hqShowMismatch;
        // A pending change is posted first, since moving through the rows would otherwise happen
        // in the middle of an edit.
        PostIfEditing(NewRecs);
        const int position = NewRecs->RecNo();
        NewRecs->DisableControls();
        const auto restore = qScopeGuard([this, position] {
            NewRecs->First();
            // Goes back to the row that was current: position 3 means two steps from the first
            // row. A position below 1, as in an empty or unplaced table, stays on the first row.
            NewRecs->MoveBy(std::max(position - 1, 0));
            NewRecs->EnableControls();
        });
        for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
            // With several areas a row needs its own key before its quantities can be stored, so
            // rows that arrive without one get it here.
            if (areas > 1 && Int(NewRecs, "HarvQtyPerAreaKey") <= 0) {
                NewRecs->Edit();
                NewRecs->FieldByName("HarvQtyPerAreaKey")->SetAsInteger(GetNextPrimaryID());
                NewRecs->Post();
            }
            const int key = Int(NewRecs, "HarvQtyPerAreaKey");
            // The old rows go first, so the rebuild starts from the load's present total and not
            // from an earlier split.
            if (!FQtyPerAreaPicker && key > 0)
                ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork WHERE HarvQtyPerAreaKey = :Key"), {{"Key", key}});
            // -1 means that the area quantities agree with the load. Another result fails the call
            // only when a check was asked for, and the loop stops at the first such row.
            if (ValidateHarvQtyPerArea(key, QString(), flags, Num(NewRecs, "TotUnits"), NewRecs->FieldByName("Receipt")->AsString()) != -1
                && (flags & hqCheck)) {
                result = false;
                break;
            }
        }
    }
    // From now on a request to build leaves the rows alone, which preserves quantities typed in
    // the dialog. After a failed check the flag stays as it was.
    if (result && (Options & 4))
        FQtyRowsBuilt = true;
    return result;
}

void THarvPanelForm::QtyPerAreaDlgCustomDlg()
{
    if (!FQtyPerAreaPicker)
        return;
    // An empty page gets a row first, whose keys NewRecsNewRecord() draws; an existing row is put
    // into edit state so that the key and the total can be written.
    if (NewRecs->IsEmpty())
        NewRecs->Append();
    else if (NewRecs->State() == dsBrowse)
        NewRecs->Edit();
    TField* key = NewRecs->FieldByName("HarvQtyPerAreaKey");
    if (key->AsInteger() < 1)
        key->SetAsInteger(GetNextPrimaryID());
    double total = Num(NewRecs, "TotUnits");
    // Written only after the dialog is confirmed. The assignment runs the quantity handler, so the
    // row's total value follows the new quantity.
    if (ShowHarvQtyPerAreaDialog(key->AsInteger(), NewRecs->FieldByName("Receipt")->AsString(), GetUnitLongText(), total))
        NewRecs->FieldByName("TotUnits")->SetAsFloat(total);
}

// --- monitoring ---------------------------------------------------------------------------------------

void THarvPanelForm::MonitoringDlgCustomDlg()
{
    if (!NewRecs->Active() || NewRecs->IsEmpty())
        return;
    // The monitoring items are stored under this key, so a row without one needs it before the
    // dialog opens.
    if (Int(NewRecs, "HarvRecsKey") < 1) {
        if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        NewRecs->FieldByName("HarvRecsKey")->SetAsInteger(GetNextPrimaryID());
    }
    ShowHarvMonitoring(Int(NewRecs, "HarvRecsKey"), FCropID);
}

// One test serves both the colouring and the column entry, so a cell that looks locked also
// refuses the cursor. It holds for cotton with lint columns outside a budget.
bool THarvPanelForm::LintCellLocked(const QString& FieldName) const
{
    // An actual cotton delivery's lint figures come from the gin; they are shown, not entered.
    static const QStringList locked{QStringLiteral("TotCottonUnits"), QStringLiteral("Discounts"),      QStringLiteral("Premiums"),
                                    QStringLiteral("TotalValue"),     QStringLiteral("OtherCottonUnits"), QStringLiteral("UnitPriceLint"),
                                    QStringLiteral("TotalLintValue"), QStringLiteral("TurnOut")};
    return FLintColumns && !FLintBudget && locked.contains(FieldName, Qt::CaseInsensitive);
}

void THarvPanelForm::SelectionsColEnter()
{
    TMultiPanelForm::SelectionsColEnter();
    TField* field = Selections->SelectedField();
    if (field && LintCellLocked(field->FieldName())) {
        const auto handler = Selections->OnColEnter;
        // Moving the selection enters another column and would call this handler again. It is
        // detached for the move and put back on leaving, even if the move throws.
        Selections->OnColEnter = nullptr;
        const auto restore = qScopeGuard([this, handler] { Selections->OnColEnter = handler; });
        // Receipt is a safe landing place because it is not one of the locked columns.
        Selections->SetSelectedField(NewRecs->FieldByName("Receipt"));
    }
}

// --- Tools menu -------------------------------------------------------------------------------------------

void THarvPanelForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    ShowCropSetupForCrop(FCropID, 6, 9);
    // Closing and reopening reads the classes again, so edits made in the setup form reach both
    // the price lookup and the combo.
    qryHarvestClasses->Close();
    qryHarvestClasses->Open();
    FillClasses();
}

void THarvPanelForm::NewDestinationClick()
{
    // The row being edited is posted before the other form opens.
    PostIfEditing(NewRecs);
    ShowStorageLocations();
    FillDestinations();
}

void THarvPanelForm::NewMonitoringClick()
{
    PostIfEditing(NewRecs);
    ShowCropSetupForCrop(FCropID, 7, 9);
    // The crop's monitoring list may have changed, so the items of the rows already entered are
    // brought into line with it.
    ForEachWorkRow([this] { ValidateHarvMonItems(Int(NewRecs, "HarvRecsKey"), FCropID); });
}

void THarvPanelForm::NewHarvestUnits1Click()
{
    // The menu item is disabled for this edition as well; the test here also covers a call that
    // does not come through the menu.
    if (EditionFlags.CropDiaryEdition)
        return;
    int unit = FHarvestUnit;
    QString name;
    if (AddNewPackage(FHarvestUnit, unit, name, true))
        FillHarvestPackages(cbUnits, FHarvestUnit);
}

// --- posting ----------------------------------------------------------------------------------------------

void THarvPanelForm::kxWizardPanel1Post()
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every record of the kind in the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    // This pointer and the query that owns it are declared outside the try block so that the
    // handler at the end can still cancel a half-written record.
    TDataSet* recs = nullptr;
    PushBusyCursor();
    // This guard and the next undo their step on every way out, including an exception passed on
    // to the caller.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    try {
        appendQuery = OpenDirectRows(QStringLiteral("HarvRecs"));
        recs = appendQuery.get();
        const int areas = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
        const bool split = FPerAreaSplit && !FCotton && areas > 1;
        // Each load is written once per area, so 3 rows and 2 areas give 6 records.
        for (int a = 0; a < areas; ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            // Restarts for each area and numbers just the loads without a receipt: receipts A,
            // empty, empty become A, 1 and 2.
            int loadCounter = 1;
            for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                // The record gets a new key, while the row's old key is still needed to find its
                // monitoring items and gin records.
                const int newKey = GetNextPrimaryID();
                const int rowKey = Int(NewRecs, "HarvRecsKey");
                recs->Append();
                WriteAreaToRecord(area, recs);
                // Set after WriteAreaToRecord(), so the zero stands whatever that call put into
                // the field.
                recs->FieldByName("Area")->SetAsFloat(0);
                recs->FieldByName("Year")->SetAsString(WizardData.Year);
                recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
                recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
                TField* rowTime = NewRecs->FieldByName("TheTime");
                recs->FieldByName("TheTime")->SetAsFloat(!rowTime->IsNull() && rowTime->AsFloat() > 0 ? rowTime->AsFloat() : WizardData.OperationTime);
                recs->FieldByName("Class")->SetAsString(NewRecs->FieldByName("Class")->AsString());
                QString receipt = NewRecs->FieldByName("Receipt")->AsString();
                if (receipt.isEmpty())
                    receipt = QString::number(loadCounter++);
                recs->FieldByName("Receipt")->SetAsString(receipt);
                SetURIField(recs, true);
                SetPABRIDField(recs, -999);
                // The split quantity is looked up by field, year and crop code under the row's
                // key; without a split the record takes the row's whole quantity.
                const double quantity = split ? GetHarvQtyForArea(Int(NewRecs, "HarvQtyPerAreaKey"), HarvQtyAreaKey(area->PdkID, WizardData.Year, area->CropCode))
                                              : Num(NewRecs, "TotUnits");
                if (FSpecialUnits) {
                    const int pack = Int(NewRecs, "PackID");
                    // Converts from packages to the crop's unit, dividing prices and multiplying
                    // quantities so that the value stays the same. 10 packages of 0.25 at 50
                    // become 2.5 units at 200, and both make 500. A row without a usable package
                    // counts as 1 to 1.
                    double m = pack >= 1 ? GetPackageMultiples(pack) : 0;
                    if (!(m > 0))
                        m = 1.0;
                    recs->FieldByName("PackID")->SetAsInteger(pack);
                    for (const char* f : {"UnitPrice", "UnitPriceLint", "Discounts", "Premiums"})
                        recs->FieldByName(QString::fromLatin1(f))->SetAsFloat(Num(NewRecs, f) / m);
                    recs->FieldByName("TotUnits")->SetAsFloat(quantity * m);
                    recs->FieldByName("TotCottonUnits")->SetAsFloat(Num(NewRecs, "TotCottonUnits") * m);
                } else {
                    recs->FieldByName("PackID")->SetAsInteger(0);
                    recs->FieldByName("UnitPrice")->SetAsFloat(Num(NewRecs, "UnitPrice"));
                    recs->FieldByName("UnitPriceLint")->SetAsFloat(Num(NewRecs, "UnitPriceLint"));
                    recs->FieldByName("Discounts")->SetAsFloat(RoundToDecimals(2, Num(NewRecs, "Discounts")));
                    recs->FieldByName("Premiums")->SetAsFloat(RoundToDecimals(2, Num(NewRecs, "Premiums")));
                    recs->FieldByName("TotUnits")->SetAsFloat(quantity);
                    recs->FieldByName("TotCottonUnits")->SetAsFloat(Num(NewRecs, "TotCottonUnits"));
                }
                recs->FieldByName("HarvDestID")->SetAsInteger(Int(NewRecs, "HarvDestID"));
                const bool hasMonitoring =
                    rowKey >= 1
                    && GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM HarvRecsMonWork WHERE HarvRecsKey = %1").arg(rowKey), 0, TavWorkDBName) > 0;
                // The key is stored only where other records may refer to it, that is monitoring
                // items or cotton gin rows; otherwise the field is left null.
                if (hasMonitoring || FCotton)
                    recs->FieldByName("HarvRecsKey")->SetAsInteger(newKey);
                else
                    recs->FieldByName("HarvRecsKey")->Clear();
                if (FCotton) {
                    // Tests the row and not the record, because the record has by now received a
                    // running number, which cotton replaces with the placeholder.
                    if (NewRecs->FieldByName("Receipt")->AsString().isEmpty())
                        recs->FieldByName("Receipt")->SetAsString(QStringLiteral("<none>"));
                    // The gin figures are the row's, in a new entry as in an edit.
                    for (const char* f : CottonGinFields)
                        recs->FieldByName(QString::fromLatin1(f))->SetAsFloat(Num(NewRecs, f));
                    // Turnout is worked out from the converted figures just written: 380 lint out
                    // of 1000 units is 38 percent, and no units give 0.
                    const double units = recs->FieldByName("TotUnits")->AsFloat();
                    recs->FieldByName("TurnOut")->SetAsFloat(units != 0 ? recs->FieldByName("TotCottonUnits")->AsFloat() / units * 100 : 0);
                    const auto kept = std::find(FKeysAtEntry.begin(), FKeysAtEntry.end(), rowKey);
                    if (rowKey > 0 && kept != FKeysAtEntry.end()) {
                        // Posting writes the load under a new key, so its existing gin records are
                        // moved over to that key or they would lose their load.
                        ExecuteSQL(QStringLiteral("UPDATE CottRecs SET HarvRecsKey = :NewKey WHERE (ClientID = :ClientID) AND (HarvRecsKey = :RowKey)"),
                                   {{"NewKey", newKey}, {"ClientID", CurrentClientID()}, {"RowKey", rowKey}});
                        // Taking the key off the list protects its gin rows from the clean-up
                        // below. It also means that with several areas they go to the first area's
                        // record and are not moved again.
                        FKeysAtEntry.erase(kept);
                    }
                }
                recs->FieldByName("Applied")->SetAsBoolean(NewRecs->FieldByName("Applied")->AsBoolean());
                recs->Post();
                const bool thisArea = WizardData.EditedPdkID == area->PdkID && WizardData.EditedCropCode == area->CropCode;
                // A new entry writes the monitoring items it has to each area. An edit writes them
                // to all areas if the changes apply to all, otherwise just to the area that was
                // opened.
                if ((!WizardData.EditingExisting && hasMonitoring) || (WizardData.EditingExisting && WizardData.ApplyChangesToAll)
                    || (WizardData.EditingExisting && !WizardData.ApplyChangesToAll && thisArea))
                    InsertHarvMonRecs(rowKey, newKey);
            }
            // Comes after the last load of the area, so that all loads of one area are written
            // with the same JobNo.
            ItemPage::NextJobForUnlinkedArea();
            UpdateTotalsAfterPost(14, area->PdkID, WizardData.Year, WizardData.TheDate, area->CropCode, area->WorkedArea, TRecsIDSet{7}, false);
        }
        if (FCotton) {
            // Loads removed from an edited delivery take their gin rows with them.
            for (int key : FKeysAtEntry)
                try {
                    // The log selects the rows it records, so it has to run while they still
                    // exist.
                    GetEditOrDelete()->LogDeleteBySQL(QStringLiteral("CottRecs"), QStringLiteral("SELECT * FROM CottRecs WHERE (HarvRecsKey = :Key)"), {{"Key", key}});
                    ExecuteSQL(QStringLiteral("DELETE FROM CottRecs WHERE (HarvRecsKey = :Key)"), {{"Key", key}});
                } catch (const std::exception&) {
                    // A failed clean-up leaves the rows; the delivery itself is posted.
                }
            FKeysAtEntry.clear();
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        // Drops the half-filled record before the error is shown or passed on, so that the dataset
        // does not stay in insert state.
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        ShowDatasetError(e, recs, QStringLiteral("THarvPanelForm.kxWizardPanel1Post()"));
    }
}
