// The time sheet's rows written as machinery or manual-task records with their labour rows, in one
// transaction.

#include "Cropping/Entry/TimeSheetForm.h"

#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"

#include <QScopeGuard>

namespace {

// The hourly rate and staff flag of an employee: 0 and staff when he is not listed.
void GetStaffRate(int LabrID, double& Rate, bool& Staff)
{
    const auto q = OpenQuery(QStringLiteral("SELECT HourlyRate, Staff FROM LabrListBrowse WHERE LabrId = :LabrId "), {{"LabrId", LabrID}}, ooReRaise);
    // A rate of 0 leaves the task's own labour or contract rate in force, since CalcTimeSheetCosts
    // replaces it only with an hourly rate above 0.
    Rate = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("HourlyRate"))->AsFloat();
    // The staff default sends an unlisted employee's pay to labour and the record's key to
    // WorkRecsKey.
    Staff = q->IsEmpty() ? true : q->FieldByName(QStringLiteral("Staff"))->AsBoolean();
}

// The rates of a machine or manual task; every rate 0 and per area unit when it is not listed.
TTimeSheetRates GetOperationRates(int MethodID)
{
    TTimeSheetRates r;
    const auto q = OpenQuery(QStringLiteral("SELECT WorkCost, WorkCostType, Contract, ContractCostType, Labour, LabourCostType, Fuel, FuelCostType "
                                            "FROM WorkList WHERE MethodID = :MethodID "),
                             {{"MethodID", MethodID}}, ooReRaise);
    if (q->IsEmpty())
        return r;
    // Case is ignored, so "a" counts as per area unit; every other value, an empty one included,
    // makes the rate hourly.
    auto perArea = [&q](const char* field) { return q->FieldByName(QString::fromLatin1(field))->AsString().toUpper() == QLatin1String("A"); };
    r.WorkCost = q->FieldByName(QStringLiteral("WorkCost"))->AsFloat();
    r.Contract = q->FieldByName(QStringLiteral("Contract"))->AsFloat();
    r.Labour = q->FieldByName(QStringLiteral("Labour"))->AsFloat();
    r.Fuel = q->FieldByName(QStringLiteral("Fuel"))->AsFloat();
    r.WorkPerArea = perArea("WorkCostType");
    r.ContractPerArea = perArea("ContractCostType");
    r.LabourPerArea = perArea("LabourCostType");
    r.FuelPerArea = perArea("FuelCostType");
    return r;
}

// Called with opposite flags for ContractRecsKey and WorkRecsKey, so a record carries its key in
// exactly one of the two columns and NULL in the other.
Variant KeyOrNull(bool used, int key)
{
    return used ? Variant(key) : Null();
}

// One row of the time sheet as its record, labour row, totals and diary flags.
void PostTimeSheetRow(TDataSet* t, bool rowSelection)
{
    auto num = [t](const char* f) { return t->FieldByName(QString::fromLatin1(f))->AsFloat(); };
    auto integer = [t](const char* f) { return t->FieldByName(QString::fromLatin1(f))->AsInteger(); };
    auto text = [t](const char* f) { return t->FieldByName(QString::fromLatin1(f))->AsString(); };
    const double A = num("Area"), H = num("Hours");
    const int pdk = integer("PdkID"), machineID = integer("MachineID"), jobNo = integer("JobNo");
    const QString season = text("Season"), code = text("CropCode");
    // The time of day is dropped, so 45000.75 becomes 45000; the record, the totals update and
    // ValidatePAD all get this same whole day.
    const TDateTime date = std::floor(t->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
    double rate = 0;
    bool staff = true;
    GetStaffRate(integer("EmployeeID"), rate, staff);
    // Taken before either insert because both the task record and its LabrRecs row store it; it is
    // what ties them together.
    const int key = GetNextPrimaryID();
    // A TaskTypeID of 0 is a manual task and anything else machinery; this one flag decides the
    // costing, the table written and the arguments of the totals update.
    const bool machinery = integer("TaskTypeID") != 0;
    const TTimeSheetCosts c = CalcTimeSheetCosts(GetOperationRates(machineID), rate, staff, A, H, machinery);
    // These parameters serve both inserts, and the machinery branch adds its three extra ones.
    // Contract and Labour are per area unit, whereas TotCst is the total for the whole row.
    TSQLParams params{{"ClientID", CurrentClientID()},
                      {"JobNo", jobNo},
                      {"PdkID", pdk},
                      {"Year", season},
                      {"CropCode", code},
                      {"Area", A},
                      {"TheDate", double(date), ftDateTime},
                      {"MethodID", machineID},
                      {"Hours", H},
                      {"Contract", c.ContractPerArea},
                      {"Labour", c.LabourPerArea},
                      {"TotCst", c.TotCst},
                      {"ContractRecsKey", KeyOrNull(!staff, key)},
                      {"WorkRecsKey", KeyOrNull(staff, key)},
                      {"URI", NewURI()}};
    if (machinery) {
        int machOpID = integer("OperationID");
        // An OperationID of -1 means the row names no operation itself, so it is looked up from
        // the chosen machine's WorkList row.
        if (machOpID == -1)
            machOpID = GetIntegerFromSQL(QStringLiteral("SELECT MachOpID FROM WorkList WHERE MethodID = :MethodID"), {{"MethodID", machineID}}, 0);
        params.push_back({"MachOpID", machOpID});
        params.push_back({"OHeads", c.OHeadsPerArea});
        params.push_back({"Fuel", c.FuelPerArea});
        ExecuteSQL(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, PdkID, Year, CropCode, Area, TheDate, MachOpID, MethodID, Hours, OHeads, "
                                  "Contract, Labour, Fuel, TotCst, ContractRecsKey, WorkRecsKey, YrPercent, YearPCID, PABRID, URI) VALUES (:ClientID, "
                                  ":JobNo, :PdkID, :Year, :CropCode, :Area, :TheDate, :MachOpID, :MethodID, :Hours, :OHeads, :Contract, :Labour, "
                                  ":Fuel, :TotCst, :ContractRecsKey, :WorkRecsKey, 100, 0, 0, :URI) "),
                   params);
        UpdateTotalsAfterPost(12, pdk, season, date, code, A, TRecsIDSet{10}, false);
    } else {
        ExecuteSQL(QStringLiteral("INSERT INTO ManuRecs (ClientID, JobNo, PdkID, Year, CropCode, Area, TheDate, MethodID, Hours, Contract, Labour, "
                                  "TotCst, ContractRecsKey, WorkRecsKey, YrPercent, YearPCID, PABRID, URI) VALUES (:ClientID, :JobNo, :PdkID, :Year, "
                                  ":CropCode, :Area, :TheDate, :MethodID, :Hours, :Contract, :Labour, :TotCst, :ContractRecsKey, :WorkRecsKey, 100, 0, "
                                  "0, :URI) "),
                   params);
        UpdateTotalsAfterPost(9, pdk, season, date, code, A, TRecsIDSet{6}, false);
    }
    const QString receipt = text("ReceiptNumber");
    // The key goes into WorkRecsKey here for contractors too, although their task record holds it
    // in ContractRecsKey. TotalCost is the pay for the whole row, not per area unit, taken from
    // the labour total for staff and the contract total otherwise. An empty receipt number is
    // stored as NULL.
    ExecuteSQL(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrId, HoursWorked, TotalCost, ReceiptNumber, URI) VALUES "
                              "(:ClientID, :WorkRecsKey, :LabrId, :HoursWorked, :TotalCost, :ReceiptNumber, :URI) "),
               {{"ClientID", CurrentClientID()},
                {"WorkRecsKey", key},
                {"LabrId", integer("EmployeeID")},
                {"HoursWorked", H},
                {"TotalCost", RoundToDecimals(2, staff ? c.LabourTotal : c.ContractTotal)},
                {"ReceiptNumber", receipt.isEmpty() ? Null() : Variant(receipt)},
                {"URI", NewURI()}});
    ValidatePAD(CurrentClientID(), 2, date);
    if (rowSelection) {
        // UpdateJobRowDetails takes no arguments, so the shared WizardData must be filled before
        // the call. The count is 1 because each time sheet row makes one task record.
        WizardData.NewRecCount = 1;
        WizardData.JobNo = jobNo;
        WizardData.RowSelectionJobID = integer("RowJobNo");
        UpdateJobRowDetails();
    }
}

} // namespace

// Posts the rows in table order through PostTimeSheetRow. An empty table skips the loop and still
// returns true.
bool TTimeSheetForm::SaveToDatabase()
{
    TDataSet* t = tbTimeSheet.get();
    const auto afterScroll = t->AfterScroll;
    // The loop moves the table's cursor through every row, and the form's scroll handler must not
    // run for each of those moves.
    t->AfterScroll = nullptr;
    t->DisableControls();
    // Runs on every way out, after a failure as well as a success, so the grid and scroll handler
    // always come back and the shared record count does not stay at 1.
    const auto restore = qScopeGuard([&] {
        t->EnableControls();
        t->AfterScroll = afterScroll;
        WizardData.NewRecCount = 0;
    });
    try {
        TDatabase* db = CurrentDatabase();
        // Declared inside the try block, so on an exception the scope is destroyed before the
        // handler shows the error; the transaction is not held while the message is up.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        for (t->First(); !t->Eof(); t->Next()) {
            PostTimeSheetRow(t, FRowSelection);
            transaction.CheckOpen();
        }
        // Both are marked once, whichever kinds of row were posted, and a failing row skips them
        // along with the commit.
        MarkDatasetStale(6);
        MarkDatasetStale(10);
        transaction.Commit();
    } catch (const std::exception& e) {
        // The rows in tbTimeSheet are not touched here, so the user can correct them and save
        // again.
        ShowError(e, QStringLiteral("TTimeSheetForm.SaveToDatabase()"));
        return false;
    }
    // Reached only after the commit; a failed save keeps the row selections for the next attempt.
    if (FRowSelection)
        ClearTimeSheetRowSelections(0);
    return true;
}
