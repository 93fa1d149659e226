/*
 * Adds, edits and deletes the machines and manual tasks kept in the WorkList table, with one form
 * serving both kinds. The constructor builds all the rows, and FormShow then fills the lists and
 * hides the rows that do not suit the kind of item or the program options. A new row gets its
 * defaults once, when the focus leaves the operation box or, for a manual task, the name box;
 * btOKClick supplies what is still blank. An added row is completed but not posted here. An edited
 * machine is posted in one transaction with the machinery records that must follow its operation.
 * RunWorkingListDialog wraps the form and tidies the dataset afterwards, and the functions at the
 * end are the entry points for machines.
 */
#include "Setup/frmWorkingLists.h"

#include "Setup/MachineryType.h"
#include "Setup/SetupDlg.h"
#include "Setup/frmMachOps.h"
#include "Setup/frmMachOpsMaint.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// The four basis fields of a machine. A manual task uses just the labour and contract ones, so the
// code for tasks names those two itself instead of looping over this list.
const char* const CostTypeFields[] = {"WorkCostType", "LabourCostType", "FuelCostType", "ContractCostType"};

// The wording of a cost-type letter in the lists of the dialogs, before the units are localised.
QString CostTypeWording(const QString& code, bool manual)
{
    switch (code.at(0).toLatin1()) {
    case 'A': return QStringLiteral("per Hectare");
    case 'T': return QStringLiteral("per Hour");
    case 'H': return QStringLiteral("per Harvest Unit");
    case 'V': return manual ? QStringLiteral("per Spray Volume") : QStringLiteral("per Applied Litre");
    case 'M': return QStringLiteral("per Applied Tonne");
    default: return GetCostTypeCaption(code);
    }
}

TPanel* ItemRowPanel(QWidget* parent, const char* name, int height)
{
    auto* panel = new TPanel(parent, QString::fromLatin1(name));
    // Top alignment stacks the rows in the order they are created, and a hidden row leaves no gap.
    // Moving a creation call in the constructor therefore moves the row on screen.
    panel->SetAlign(alTop);
    panel->SetHeight(height);
    panel->SetBevelOuter(bvNone);
    return panel;
}

TLabel* ItemRowLabel(TPanel* panel, const char* name, const QString& caption)
{
    auto* label = new TLabel(panel, QString::fromLatin1(name), caption);
    label->SetBounds(10, 7, 120, 16);
    return label;
}

TDBEdit* ItemRowEdit(TPanel* panel, const char* name, const char* field, TDataSource* source, int left, int width)
{
    auto* edit = new TDBEdit(panel, QString::fromLatin1(name));
    edit->SetBounds(left, 4, width, 21);
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

TwwDBComboBox* ItemRowCombo(TPanel* panel, const char* name, const char* field, TDataSource* source, int left, int width)
{
    auto* combo = new TwwDBComboBox(panel, QString::fromLatin1(name));
    combo->SetBounds(left, 4, width, 21);
    combo->SetStyle(csDropDownList);
    // With a mapped list the user sees the wording while the field holds the code after the tab.
    // An entry "per Hour", tab, "T" shows "per Hour" and stores T.
    combo->SetMapList(true);
    combo->SetDataSource(source);
    combo->SetDataField(QString::fromLatin1(field));
    return combo;
}

TDBCheckBox* ItemRowCheck(TPanel* panel, const char* name, const char* field, const QString& caption, TDataSource* source, int left,
                      int top, int width)
{
    auto* check = new TDBCheckBox(panel, QString::fromLatin1(name), caption);
    check->SetBounds(left, top, width, 17);
    check->SetDataSource(source);
    check->SetDataField(QString::fromLatin1(field));
    return check;
}

} // namespace

// Closes and reopens the shared WorkList dataset so that it reads the table afresh. Nothing
// happens when the lists, or that dataset among them, do not exist.
void ReopenSharedWorkList()
{
    if (TLists* lists = Lists())
        if (TDataSet* workList = lists->FindDataSet(QStringLiteral("WorkList"))) {
            CloseDataset(workList);
            OpenDataset(workList);
        }
}

QString DefaultCostTypeForOperation(const QString& operationText)
{
    // The match is on the start of the text, after trimming and without regard to case. "Baling -
    // round" gives H, but "Round baling" gives A, as does an empty text.
    const QString text = operationText.trimmed();
    if (text.left(10).compare(QStringLiteral("HARVESTING"), Qt::CaseInsensitive) == 0
        || text.left(6).compare(QStringLiteral("BALING"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("H");
    return QStringLiteral("A");
}

// The order of the codes is the order of the choices in the drop-down lists. A code added here
// should also have a wording in CostTypeWording or one from GetCostTypeCaption.
QStringList MachineCostTypeCodes()
{
    return {QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("H"), QStringLiteral("V"), QStringLiteral("M"), QStringLiteral("I")};
}

QStringList MachineLabourCostTypeCodes(bool horticulture)
{
    QStringList codes = MachineCostTypeCodes();
    if (horticulture)
        codes << QStringLiteral("O");
    return codes;
}

// Unlike the machine lists, this one has no M, so a manual task cannot be costed per applied
// tonne.
QStringList ManualTaskCostTypeCodes(bool horticulture)
{
    QStringList codes{QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("H"), QStringLiteral("V"), QStringLiteral("I")};
    if (horticulture)
        codes << QStringLiteral("O");
    return codes;
}

// Tells whether another item of the same kind has the name. Machines and manual tasks are checked
// apart, so one of each may share a name, and a row whose Manual field is null counts as a
// machine.
bool WorkListNameTaken(const QString& name, const QString& oldName, bool manual)
{
    // An edit that leaves the name as it was, or changes just its case, is accepted without a
    // query; otherwise the row would find itself and be refused. "Plough" to "PLOUGH" passes this
    // way. When adding, the old name is empty, so a real name goes on to the count.
    if (name.compare(oldName, Qt::CaseInsensitive) == 0)
        return false;
    const QString kind = manual ? QStringLiteral(" AND (Manual <> 0)") : QStringLiteral(" AND ((Manual IS NULL) OR (Manual = 0))");
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM WorkList WHERE Method = :Method") + kind, TSQLParams{{"Method", name}}) > 0;
}

void RepointMachineRecords(int methodID, int machOpID)
{
    // The null test is needed because in SQL a comparison with null is not true, so records
    // without an operation would be missed. With operation 7, records holding 3 or null are
    // changed and those already holding 7 are left out of both the log and the update.
    const QString condition = QStringLiteral(" WHERE MethodID = :MethodID AND ((MachOpID <> :MachOpID) OR (MachOpID IS NULL))");
    const TSQLParams params{{"MethodID", methodID}, {"MachOpID", machOpID}};
    // Logging comes before the update, because both use the same condition: once the records hold
    // the new operation, the select would find none of them.
    GetEditOrDelete()->LogKeyChangeBySQL(QStringLiteral("MachRecs"), QStringLiteral("SELECT * FROM MachRecs") + condition,
                                         QStringLiteral("MachOpID"), QString::number(machOpID), params);
    ExecuteSQL(QStringLiteral("UPDATE MachRecs SET MachOpID = :MachOpID") + condition, params);
}

// Builds the rows for both kinds of item; what is shown is settled later in FormShow.
// FDefaultsPending starts true just for a new row, so an existing row never has its rates reset by
// ApplyNewRowDefaults.
TfrmWorkingLists::TfrmWorkingLists(TComponent* owner, bool adding, bool manual)
    : T_KeyDlgDBTranForm(owner, manual ? QStringLiteral("frmManTasks") : QStringLiteral("frmWorkingLists")), FAdding(adding),
      FManual(manual), FDefaultsPending(adding)
{
    SetCaption((adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(ItemWord()));
    SetHelpContext(manual ? 15408 : 15405);
    SetDialogLook(*this, 470, 400);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), manual ? QStringLiteral("Manual Tasks") : QStringLiteral("Operations"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    TDataSource* src = wwDataSource;
    // Each panel is aligned below the ones created before it.
    paName = ItemRowPanel(this, "paName", 30);
    lbMethod = ItemRowLabel(paName, "lbMethod", manual ? QStringLiteral("&Manual Task") : QStringLiteral("Machinery &Name"));
    edMethod = ItemRowEdit(paName, "edMethod", "Method", src, 140, 250);
    edMethod->SetMaxLength(50);
    edMethod->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edMethod, key); };
    paMachType = ItemRowPanel(this, "paMachType", 56);
    ItemRowLabel(paMachType, "lbMachineryType", QStringLiteral("Machinery &Type"));
    cbMachineryType = ItemRowCombo(paMachType, "cbMachineryType", "MachineryTypeID", src, 140, 200);
    btnNewMachType = new TButton(paMachType, QStringLiteral("btnNewMachType"), QStringLiteral("New"));
    btnNewMachType->SetBounds(350, 4, 45, 21);
    lbSprayerID = new TLabel(paMachType, QStringLiteral("lbSprayerID"), QStringLiteral("Machine ID"));
    lbSprayerID->SetBounds(10, 33, 120, 16);
    edSprayerID = new TDBEdit(paMachType, QStringLiteral("edSprayerID"));
    edSprayerID->SetBounds(140, 30, 150, 21);
    edSprayerID->SetDataSource(src);
    edSprayerID->SetDataField(QStringLiteral("SprayerID"));
    edSprayerID->SetMaxLength(50);
    paOperation = ItemRowPanel(this, "paOperation", 30);
    lbMachOp = ItemRowLabel(paOperation, "lbMachOp", manual ? QStringLiteral("Task Categor&y") : QStringLiteral("&Operation"));
    cbMachOp = ItemRowCombo(paOperation, "cbMachOp", "MachOpID", src, 140, 200);
    btnNewMachOp = new TButton(paOperation, QStringLiteral("btnNewMachOp"), QStringLiteral("New"));
    btnNewMachOp->SetBounds(350, 4, 45, 21);
    paWorkCost = ItemRowPanel(this, "paWorkCost", 30);
    ItemRowLabel(paWorkCost, "lbWorkCost", QStringLiteral("&Machine Cost"));
    edWorkCost = ItemRowEdit(paWorkCost, "edWorkCost", "WorkCost", src, 140, 80);
    cbWorkCostType = ItemRowCombo(paWorkCost, "cbWorkCostType", "WorkCostType", src, 230, 170);
    paLabour = ItemRowPanel(this, "paLabour", 30);
    ItemRowLabel(paLabour, "lbLabour", QStringLiteral("&Labour Cost"));
    edLabour = ItemRowEdit(paLabour, "edLabour", "Labour", src, 140, 80);
    cbLabourCostType = ItemRowCombo(paLabour, "cbLabourCostType", "LabourCostType", src, 230, 170);
    paFuel = ItemRowPanel(this, "paFuel", 30);
    ItemRowLabel(paFuel, "lbFuel", QStringLiteral("&Fuel Cost"));
    edFuel = ItemRowEdit(paFuel, "edFuel", "Fuel", src, 140, 80);
    cbFuelCostType = ItemRowCombo(paFuel, "cbFuelCostType", "FuelCostType", src, 230, 170);
    paContract = ItemRowPanel(this, "paContract", 30);
    ItemRowLabel(paContract, "lbContract", QStringLiteral("&Contract Cost"));
    edContract = ItemRowEdit(paContract, "edContract", "Contract", src, 140, 80);
    cbContractCostType = ItemRowCombo(paContract, "cbContractCostType", "ContractCostType", src, 230, 170);
    paWorkRate = ItemRowPanel(this, "paWorkRate", 30);
    lbDefaultHaHr = ItemRowLabel(paWorkRate, "lbDefaultHaHr", QStringLiteral("&Default Ha/Hour"));
    edDefaultHaHr = ItemRowEdit(paWorkRate, "edDefaultHaHr", "DefaultHaHr", src, 140, 80);
    paCACode = ItemRowPanel(this, "paCACode", 30);
    ItemRowLabel(paCACode, "lbCACode", QStringLiteral("C.A. Code"));
    edCACode = ItemRowEdit(paCACode, "edCACode", "CACode", src, 140, 30);
    edCACode->SetMaxLength(1);
    paOrvane = ItemRowPanel(this, "paOrvane", 56);
    cbMetered = ItemRowCheck(paOrvane, "cbMetered", "Metered", QStringLiteral("Metered"), src, 10, 4, 100);
    cbConsumesFuel = ItemRowCheck(paOrvane, "cbConsumesFuel", "ConsumesFuel", QStringLiteral("Consumes Fuel"), src, 120, 4, 120);
    cbFuelIsDiesel = ItemRowCheck(paOrvane, "cbFuelIsDiesel", "FuelIsDiesel", QStringLiteral("Fuel is Diesel"), src, 250, 4, 120);
    (new TLabel(paOrvane, QStringLiteral("lbDepreciationCost"), QStringLiteral("Depreciation Cost")))->SetBounds(10, 33, 120, 16);
    edDepreciationCost = new TDBEdit(paOrvane, QStringLiteral("edDepreciationCost"));
    edDepreciationCost->SetBounds(140, 30, 80, 21);
    edDepreciationCost->SetDataSource(src);
    edDepreciationCost->SetDataField(QStringLiteral("DepreciationCost"));
    cbDepreciationByHour = ItemRowCheck(paOrvane, "cbDepreciationByHour", "DepreciationByHour", QStringLiteral("Depreciation by Hour"), src, 230,
                                    32, 160);
    paDelivery = ItemRowPanel(this, "paDelivery", 56);
    cbIsDeliveryVehicle = ItemRowCheck(paDelivery, "cbIsDeliveryVehicle", "IsDeliveryVehicle",
                                   QStringLiteral("Is this Item a Local Business Unit Harvest Delivery Vehicle?"), src, 10, 4, 420);
    lbTareWeight = new TLabel(paDelivery, QStringLiteral("lbTareWeight"), QStringLiteral("Tare Weight"));
    lbTareWeight->SetBounds(10, 33, 120, 16);
    edTareWeight = new TDBEdit(paDelivery, QStringLiteral("edTareWeight"));
    edTareWeight->SetBounds(140, 30, 80, 21);
    edTareWeight->SetDataSource(src);
    edTareWeight->SetDataField(QStringLiteral("DeliveryVehicleTareWeight"));
    // The asset number, the contractor's-machine box, the charge-out row and "Shared Item?" are kept
    // hidden.
    paHidden = ItemRowPanel(this, "paHidden", 30);
    ItemRowEdit(paHidden, "edACCode", "ACCode", src, 140, 80);
    ItemRowCheck(paHidden, "cbIsContractorMachine", "IsContractorMachine", QStringLiteral("Contractor's Machine"), src, 230, 4, 150);
    paHidden->SetVisible(false);
    paCurrent = ItemRowPanel(this, "paCurrent", 30);
    cbIsCurrent = ItemRowCheck(paCurrent, "cbIsCurrent", "IsCurrent", QStringLiteral("Include In Current Pick Lists?"), src, 140, 6, 250);

    // The unit words of the labels and of the machine-cost list follow the area unit, currency and
    // measurement system; the other lists take theirs when they are filled from its codes.
    LocaliseUnitsInComponent(lbDefaultHaHr);
    lbDefaultHaHr->SetCaption(QStringLiteral("&Default ") + AreaUnitShort() + QStringLiteral("/") + QStringLiteral("Hour"));

    // The new-row defaults wait for the operation (machine) or the name or category (manual task).
    cbMachOp->OnExit = [this](TObject*) { ApplyNewRowDefaults(); };
    if (manual)
        edMethod->OnExit = [this](TObject*) { ApplyNewRowDefaults(); };
    btnNewMachOp->OnClick = [this](TObject*) { NewMachOpClick(); };
    btnNewMachType->OnClick = [this](TObject*) { NewMachTypeClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

QString TfrmWorkingLists::ItemWord() const
{
    return FManual ? QStringLiteral("Manual Task") : QStringLiteral("Machine");
}

// The dataset behind the bound controls comes first, with the form's other data source as the
// fallback. The methods here reach the row through this one, so they work on the same record as
// the controls.
TDataSet* TfrmWorkingLists::Items() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

void TfrmWorkingLists::SetCostTypes(TwwDBComboBox* combo, const QStringList& codes)
{
    combo->Items().Clear();
    // Each entry is the wording, a tab and the code, as the mapped combo expects; T becomes "per
    // Hour", tab, "T". The units are localised after the entries are in, since the call works on
    // the filled list.
    for (const QString& code : codes)
        combo->Items().Add(CostTypeWording(code, FManual) + QLatin1Char('\t') + code);
    LocaliseUnitsInComponent(combo);
    combo->ApplyList();
}

// Fills the operation list, or the task categories for a manual task. A new item is offered
// current entries, while an edited task also gets those no longer current, so that the category it
// already holds can still be shown.
void TfrmWorkingLists::FillOperations()
{
    if (FManual) {
        // Entry 0 is let in although it need not be marked manual, because btOKClick stores 0 for
        // a row without a category. The outer brackets keep the later IsCurrent condition applying
        // to both halves of the OR.
        QString sql = QStringLiteral("SELECT Description, MachOPID FROM MachOps WHERE ((IsManual = True) OR (MachOpID = 0))");
        if (FAdding)
            sql += QStringLiteral(" AND IsCurrent = True");
        sql += QStringLiteral(" ORDER BY Description");
        FillObjectFromSQL(cbMachOp, sql, QStringLiteral("Description"), QStringLiteral("MachOPID"), foMapped);
    } else {
        FillMachOps(cbMachOp, FAdding ? 1 : 0, -1);
    }
    cbMachOp->ApplyList();
}

// Prepares the dialog each time it is shown. The lists are filled first, then the visibility of
// the rows is set, and the height is worked out last because it depends on which rows are visible.
void TfrmWorkingLists::FormShow()
{
    TDataSet* items = Items();
    // Kept from before any typing, as btOKClick needs it to tell a rename from an unchanged name
    // and to put the name back after a refused edit. It is empty for a new row.
    OldName = FAdding ? QString() : items->FieldByName("Method")->AsString();
    ReopenSharedWorkList();
    if (!FManual) {
        FillMachineryTypes(cbMachineryType);
        cbMachineryType->ApplyList();
    }
    FillOperations();
    // Ticks the pick-list box as soon as a new row appears. This is also why the late defaults in
    // btOKClick need not set IsCurrent.
    if (FAdding && IsEditing(items))
        items->FieldByName("IsCurrent")->SetAsBoolean(true);
    const bool horticulture = ProgramFlags.HorticultureFlag;
    if (FManual) {
        SetCostTypes(cbLabourCostType, ManualTaskCostTypeCodes(horticulture));
        SetCostTypes(cbContractCostType, ManualTaskCostTypeCodes(horticulture));
    } else {
        SetCostTypes(cbWorkCostType, MachineCostTypeCodes());
        SetCostTypes(cbFuelCostType, MachineCostTypeCodes());
        SetCostTypes(cbLabourCostType, MachineLabourCostTypeCodes(horticulture));
        SetCostTypes(cbContractCostType, MachineLabourCostTypeCodes(horticulture));
    }
    const bool scheduling = ProgramOptions.MachMaintenaceAndScheduling;
    paMachType->SetVisible(!FManual && scheduling);
    if (scheduling)
        lbSprayerID->SetCaption(QStringLiteral("Registration") + QStringLiteral("/ID No."));
    paWorkCost->SetVisible(!FManual);
    paFuel->SetVisible(!FManual);
    paCACode->SetVisible(ShowCACode);
    paOrvane->SetVisible(!FManual && ProgramFlags.OrvaneCompanyFlag);
    paDelivery->SetVisible(!FManual && ProgramFlags.BrenmoorCompanyFlag);
    if (paDelivery->Visible())
        lbTareWeight->SetCaption(QStringLiteral("Tare Weight") + QStringLiteral(" (") + WeightUnitShort() + QStringLiteral(")"));
    if (ProgramFlags.OrvaneCompanyFlag) {
        btnNewMachOp->SetCaption(QStringLiteral("Maintain..."));
        btnNewMachOp->SetWidth(60);
    }
    ArrangePanels();
    TrySetFocus(edMethod);
}

// Fits the form to the rows that are showing. A manual task without the C.A. code row shows six
// rows of 30, so the height is 180, plus 30 for the title, 20 spare and the height of the key
// buttons. A new row panel must be added to this list, or the form comes out too short when it is
// visible.
void TfrmWorkingLists::ArrangePanels()
{
    int height = 20 + paTitle->Height() + paKeyButtons->Height();
    for (TPanel* panel : {paName, paMachType, paOperation, paWorkCost, paLabour, paFuel, paContract, paWorkRate, paCACode, paOrvane,
                          paDelivery, paHidden, paCurrent})
        if (panel->Visible())
            height += panel->Height();
    SetClientHeight(height);
}

// Gives a new row its starting values once, when the focus leaves one of the boxes wired to it in
// the constructor.
void TfrmWorkingLists::ApplyNewRowDefaults()
{
    TDataSet* items = Items();
    if (!FDefaultsPending || !IsEditing(items))
        return;
    // Cleared after the editing test, so a call made while the row cannot be written does not use
    // up the one chance. From here on, leaving the box again cannot overwrite rates the user has
    // typed.
    FDefaultsPending = false;
    items->FieldByName("IsCurrent")->SetAsBoolean(true);
    items->FieldByName("Manual")->SetAsBoolean(FManual);
    items->FieldByName("TheDate")->SetAsDateTime(Date());
    if (FManual) {
        for (const char* field : {"Labour", "Contract"})
            items->FieldByName(field)->SetAsFloat(0);
        items->FieldByName("LabourCostType")->SetAsString(QStringLiteral("A"));
        items->FieldByName("ContractCostType")->SetAsString(QStringLiteral("A"));
        return;
    }
    for (const char* field : {"WorkCost", "Labour", "Fuel", "Contract"})
        items->FieldByName(field)->SetAsFloat(0);
    // The basis follows the operation chosen: "Harvesting" sets all four costs to H, and most
    // other operations to A. This is why a machine waits for the operation box to be left and not
    // the name box.
    const QString basis = DefaultCostTypeForOperation(cbMachOp->Text());
    for (const char* field : CostTypeFields)
        items->FieldByName(field)->SetAsString(basis);
}

// Lets the user add an operation or task category without leaving the dialog. With the Orvane flag
// a maintenance window opens and the list is simply refilled; otherwise a single entry is added
// and, if that succeeds, selected in the row.
void TfrmWorkingLists::NewMachOpClick()
{
    try {
        if (ProgramFlags.OrvaneCompanyFlag) {
            if (FManual)
                ShowManualTaskCategories();
            else
                ShowMachineryOperations();
            FillOperations();
        } else {
            auto ops = OpenQuery(QStringLiteral("SELECT * FROM MachOps"), ooLive | ooReRaise);
            // A plain copy is captured so that the handler, which lives on the query, does not
            // depend on the form. The handler marks the new entry as current and of the right
            // kind, without which FillOperations would leave a new task category out of the list.
            const bool manual = FManual;
            ops->OnNewRecord = [manual](TDataSet* ds) {
                ds->FieldByName("IsCurrent")->SetAsBoolean(true);
                ds->FieldByName("IsManual")->SetAsBoolean(manual);
            };
            if (FManual ? AddTaskCategory(ops.get()) : AddMachineOperation(ops.get())) {
                FillOperations();
                TDataSet* items = Items();
                if (IsEditing(items)) {
                    // The added entry is taken to be the one with the highest id, among the manual
                    // entries for a task. The list is refilled before the id is set so that the
                    // combo has an entry to match it.
                    const int id = GetIntegerFromSQL(FManual ? QStringLiteral("SELECT MAX(MachOpId) FROM MachOps WHERE IsManual = True")
                                                             : QStringLiteral("SELECT MAX(MachOpID) FROM MachOps"));
                    if (id > 0)
                        items->FieldByName("MachOpId")->SetAsInteger(id);
                }
            }
        }
    } catch (const EAbort&) {
        // EAbort is the silent exception, so it is passed on without a message. Its handler has to
        // stand before the general one, which would otherwise be tried first.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Name() + QStringLiteral(".btnNewMachOpClick()"));
    }
    TrySetFocus(FManual ? edLabour : edWorkCost);
}

// Offers the new machinery type in the list but does not select it; the row keeps the type it had.
// A cancelled addition leaves the list as it was.
void TfrmWorkingLists::NewMachTypeClick()
{
    try {
        TMachineryType type;
        if (type.ShowAdd()) {
            FillMachineryTypes(cbMachineryType);
            cbMachineryType->ApplyList();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Name() + QStringLiteral(".btnNewMachTypeClick()"));
    }
}

// Checks and completes the row, then closes the dialog. The order matters: the name is checked
// before any blanks are filled, and the blanks are filled before the row is handed on or posted.
void TfrmWorkingLists::btOKClick()
{
    TDataSet* items = Items();
    // Clears the result first, so that the early returns for a refused name leave the dialog open
    // for another try.
    SetModalResult(mrNone);
    if (!IsEditing(items))
        items->Edit();
    TField* method = items->FieldByName("Method");
    // OK can be reached by the keyboard while the name box still has the focus, so typed text may
    // not yet be in the field. Comparing first avoids marking the row as changed when the two
    // agree.
    if (method->AsString() != edMethod->Text())
        method->SetAsString(edMethod->Text());
    const QString name = edMethod->Text().trimmed();
    const QString word = ItemWord();
    if (name.isEmpty()) {
        RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(word), edMethod);
        return;
    }
    if (WorkListNameTaken(name, OldName, FManual)) {
        if (FAdding) {
            RefuseSetupInput(Caption(), QStringLiteral("%1 \"%2\" already exists").arg(word, name), edMethod);
        } else {
            // Puts the stored name back, so the refused one cannot be saved with the row. A new
            // row has no earlier name to return to, so its text stays for correction.
            method->SetAsString(OldName);
            RefuseSetupInput(Caption(), QStringLiteral("Edited %1 already exists").arg(word), edMethod);
        }
        return;
    }
    // A new row whose defaults were never applied (the focus never left the box that applies them)
    // still becomes a row of its kind, dated, with its rates 0; what the user chose stays.
    if (FDefaultsPending && FAdding) {
        items->FieldByName("Manual")->SetAsBoolean(FManual);
        if (items->FieldByName("TheDate")->IsNull())
            items->FieldByName("TheDate")->SetAsDateTime(Date());
        for (const char* field : {"WorkCost", "Labour", "Fuel", "Contract"})
            if (items->FieldByName(field)->IsNull())
                items->FieldByName(field)->SetAsFloat(0);
    }
    // Completing the row: no operation is operation 0, and a blank basis takes the default.
    if (cbMachOp->ItemIndex() < 0 || items->FieldByName("MachOpID")->IsNull())
        items->FieldByName("MachOpId")->SetAsInteger(0);
    if (FManual) {
        for (const char* field : {"LabourCostType", "ContractCostType"})
            if (items->FieldByName(field)->AsString().trimmed().isEmpty())
                items->FieldByName(field)->SetAsString(QStringLiteral("A"));
    } else {
        // Worked out from the operation as it stands now, which may differ from the one in force
        // when the defaults were applied. Bases already filled are kept: for a baling operation a
        // blank fuel basis becomes H while a chosen T stays T.
        const QString basis = DefaultCostTypeForOperation(cbMachOp->Text());
        for (const char* field : CostTypeFields)
            if (items->FieldByName(field)->AsString().trimmed().isEmpty())
                items->FieldByName(field)->SetAsString(basis);
    }
    if (FAdding) {
        // A caller whose dataset gives new rows no key still saves a keyed row.
        if (items->FieldByName("MethodId")->IsNull())
            items->FieldByName("MethodId")->SetAsInteger(GetNextPrimaryID());
        // A new row leaves here completed but not posted, and no machinery records are re-pointed,
        // since none can refer to it yet.
        SetModalResult(mrOk);
        return;
    }
    if (FManual && name == OldName) {
        SetModalResult(mrOk);
        return;
    }
    // The row and the re-pointed machinery records are saved together, or neither.
    TDatabase* db = CurrentDatabase();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // Machinery records carry a copy of the machine's operation, so they must follow when it
        // changes. Both ids come from the row, which is why the operation was completed further
        // up. Manual tasks skip this step.
        if (!FManual)
            RepointMachineRecords(items->FieldByName("MethodId")->AsInteger(), items->FieldByName("MachOpID")->AsInteger());
        // Returning here, or leaving by an exception, passes over Commit, so the re-pointing is
        // given up along with the post.
        if (!PostIfEditing(items)) {
            SetModalResult(mrCancel);
            return;
        }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Name() + QStringLiteral(".btOKClick()"));
        SetModalResult(mrCancel);
        return;
    }
    // Set after the commit, so that RunWorkingListDialog redraws the main view for changes that
    // were really saved.
    DataChanged = true;
    SetModalResult(mrOk);
}

namespace {

bool RunMachineDialog(TDataSet* items, bool adding)
{
    TfrmWorkingLists dlg(nullptr, adding);
    return RunWorkingListDialog(dlg, items, adding);
}

} // namespace

// Shows a dialog the caller has already built, so the same steps can serve both kinds of item. The
// result is what ShowForm returns, whichever way the tidying goes.
bool RunWorkingListDialog(TfrmWorkingLists& dlg, TDataSet* items, bool adding)
{
    const bool ok = dlg.ShowForm(items, adding ? 0 : 1);
    if (!adding) {
        // After an edit, anything still pending on the row is dropped, so the caller's dataset is
        // not left in edit state. A new row is not touched here, as cancelling would throw it
        // away.
        CancelIfEditing(items);
        if (dlg.DataChanged)
            RefreshMainPanelView();
    }
    return ok;
}

// The word goes into the title and the message, while MethodId picks out the row. Both are read
// from the current row, so the dataset must be on the item to delete.
bool DeleteWorkingListItem(TDataSet* items, const QString& word)
{
    return DeleteWithAssociatedData(items, QStringLiteral("Remove a %1").arg(word), word, items->FieldByName("Method")->AsString(),
                                    QStringLiteral("MethodId"), items->FieldByName("MethodId")->AsString(), false, true);
}

bool AddMachine(TDataSet* items)
{
    ReopenSharedWorkList();
    return RunMachineDialog(items, true);
}

// Works on the current row of the dataset; the shared list is reread by FormShow when the dialog
// opens.
bool EditMachine(TDataSet* items)
{
    return RunMachineDialog(items, false);
}

bool DelMachine(TDataSet* items)
{
    return DeleteWorkingListItem(items, QStringLiteral("Machine"));
}
