/*
 * Holds the rules behind nine client-filtered registers: which table and query each one uses, what
 * a new row starts with, when a machine's next service falls due, and which dependent rows go when
 * a row is deleted or given up. Most functions take a register index, a JobNo or a machine's
 * MethodID and run their SQL directly. Labour makes a round trip: stored rows are copied to a work
 * table, edited there under a WorkRecsKey, and written back as a full replacement. The multi-table
 * deletes open a write transaction, remove dependent rows first and commit last.
 */
#include "LabTests/fmSkarnQA.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QtGlobal>
#include <cmath>

namespace {

// The position in this array is the register's index, so the order must match TQARegisterIndex.
// Table is also spliced into SELECT and DELETE statements, so it has to be a real table name. A
// doubled "&&" shows as one ampersand in a label. Approved vendors sort by JobNo alone, since a
// new row there is given no TheDate.
const TQARegister Registers[] = {
    {QStringLiteral("Document Register"), QStringLiteral("Quality Assurance Document Register"), QStringLiteral("DocReg"),
     QStringLiteral("SELECT DocReg.* FROM DocReg WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
    {QStringLiteral("Corrective Action Records"), QStringLiteral("Quality Assurance Corrective Action Records"), QStringLiteral("CorrectiveActionRec"),
     QStringLiteral("SELECT CorrectiveActionRec.* FROM CorrectiveActionRec WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
    {QStringLiteral("Approved Vendor Records"), QStringLiteral("Quality Assurance Approved Vendor Records"), QStringLiteral("ApprovedSuppRec"),
     QStringLiteral("SELECT ApprovedSuppRec.* FROM ApprovedSuppRec WHERE ClientID = :ClientID ORDER BY JobNo DESC")},
    {QStringLiteral("Training Records"), QStringLiteral("Quality Assurance Training Records"), QStringLiteral("TrainingRec"),
     QStringLiteral("SELECT TrainingRec.* FROM TrainingRec WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
    {QStringLiteral("Grain Storage && Treatment Records"), QStringLiteral("Quality Assurance Grain Storage && Treatment Records"),
     QStringLiteral("InvChemRecs"), QStringLiteral("SELECT InvChemRecs.* FROM InvChemRecs WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
    {QStringLiteral("Sealed Storage Maintenance Records"), QStringLiteral("Quality Assurance Sealed Storage Maintenance Records"),
     QStringLiteral("MaintenanceRec"),
     QStringLiteral("SELECT MaintenanceRec.* FROM MaintenanceRec WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
    {QStringLiteral("Unsealed Storage Maintenance Records"), QStringLiteral("Quality Assurance Unsealed Storage Maintenance Records"),
     QStringLiteral("UnsealedStorage"),
     QStringLiteral("SELECT UnsealedStorage.* FROM UnsealedStorage WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
    {QStringLiteral("Machinery QA"), QStringLiteral("Machinery Quality Assurance Records"), QStringLiteral("MachineryQARecs"),
     QStringLiteral("SELECT MachineryQARecs.* FROM MachineryQARecs WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
    {QStringLiteral("Water Source Monitoring Records"), QStringLiteral("Water Source Monitoring Records"), QStringLiteral("PumpMonRecs"),
     QStringLiteral("SELECT PumpMonRecs.* FROM PumpMonRecs WHERE ClientID = :ClientID ORDER BY TheDate DESC, JobNo DESC")},
};

bool Scheduling()
{
    return ProgramOptions.MachMaintenaceAndScheduling;
}

// The detail table of a register's rows (chemicals), empty for registers without one.
QString DetailTableOf(int index)
{
    // A register with no detail table gets an empty name, which DeleteDetailRows takes as nothing
    // to do, so callers need no test of their own.
    if (index == qaGrainStorage)
        return QStringLiteral("InvChemRecsDet");
    if (index == qaUnsealedStorage)
        return QStringLiteral("UnsealedStorageDet");
    return QString();
}

} // namespace

const TQARegister& QARegister(int index)
{
    // An index outside the range is clamped: -1 gives the document register and 12 the water
    // source register. The 8 is the last position in Registers and has to grow with it. The
    // reference points into a constant with static lifetime, so callers may keep it.
    return Registers[qBound(0, index, 8)];
}

int QARegisterShown(int index)
{
    // The horticulture test covers index 4 alone and comes before the clamp; any other index is
    // just clamped to 0-8.
    return index == qaGrainStorage && ProgramOptions.Horticulture ? qaDocumentRegister : qBound(0, index, 8);
}

void SetNewRegisterRecord(int index, TDataSet* record)
{
    // The key is assigned when the row is created, not when it is posted, because the chemical
    // picker files its detail rows under this JobNo while the record is still unsaved.
    record->FieldByName(QStringLiteral("JobNo"))->SetAsInteger(GetNextPrimaryID());
    record->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    if (index != qaApprovedVendors)
        record->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(Date());
    if (index == qaGrainStorage)
        for (const char* cost : {"ChemCst", "LabourCst", "TotCst"})
            record->FieldByName(QString::fromLatin1(cost))->SetAsFloat(0);
}

// The machine is reached through WorkList, whose MachineryTypeID leads to the type that carries
// the basis and the interval. The inner join gives no row for a machine without a matching type,
// so that case ends like a null basis.
int ServiceIntervalTypeOf(int methodID, int& interval)
{
    // Cleared before the query, so a caller that gets -999 finds 0 here and not a leftover value.
    interval = 0;
    const auto q = OpenQuery(QStringLiteral("SELECT MachineryTypes.ServiceIntervalType, MachineryTypes.ServiceInterval FROM WorkList INNER JOIN "
                                            "MachineryTypes ON WorkList.MachineryTypeID = MachineryTypes.MachineryTypeID WHERE WorkList.MethodID = :MethodID"),
                             {{"MethodID", methodID}}, ooReRaise);
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("ServiceIntervalType"))->IsNull())
        return -999;
    interval = q->FieldByName(QStringLiteral("ServiceInterval"))->AsInteger();
    return q->FieldByName(QStringLiteral("ServiceIntervalType"))->AsInteger();
}

int MachineActualHours(int methodID)
{
    // The sum is cut, not rounded: 1250.75 hours become 1250. SUM over no rows is null in SQL, and
    // 0 is passed as the fallback value.
    return int(GetValueFromSQL(QStringLiteral("SELECT SUM(Hours) FROM MachRecs WHERE (MachRecs.MethodID = :MethodID) AND (MachRecs.PABRID = 0)"),
                               {{"MethodID", methodID}}, Variant(0))
                   .toDouble());
}

// Each call with scheduling on runs a query, and the grid asks while it draws odometer cells. The
// scheduling test comes first so that installations without the feature skip the query.
bool IsOdometerBased(int methodID)
{
    if (!Scheduling())
        return false;
    int interval = 0;
    return ServiceIntervalTypeOf(methodID, interval) == 1;
}

int NextOdometerService(int methodID, int jobNo, int interval)
{
    // Action 3 is a service. The strict JobNo comparison leaves out the record itself, so a
    // service's own reading does not push its own due value forward.
    const double last = GetValueFromSQL(QStringLiteral("SELECT MAX(OdometerStart) FROM MachineryQARecs WHERE (MethodID = :MethodID) AND "
                                                       "([Action] = 3) AND (JobNo < :JobNo)"),
                                        {{"MethodID", methodID}, {"JobNo", jobNo}}, Variant(0))
                            .toDouble();
    // With a highest earlier reading of 12500.8 and an interval of 10000 the result is 22500. For
    // a machine with no earlier service the fallback of 0 leaves just the interval.
    return int(std::trunc(last)) + interval;
}

bool OdometerExceedsService(double reading, double nextService)
{
    // Reaching the due value is not yet passing it: with a service due at 22500, a reading of
    // 22500 gives false and 22501 gives true. A reading or due value of 0 counts as not known.
    return Scheduling() && reading > 0 && nextService > 0 && reading > nextService;
}

TServiceSchedule ServiceScheduleOf(int methodID, int action, double odometer, TDateTime date, int jobNo)
{
    TServiceSchedule s;
    // The early returns hand back the defaults, BasisCode -999 and two empty texts, which the grid
    // shows as blank cells.
    if (!Scheduling() || methodID <= 0)
        return s;
    int interval = 0;
    const int type = ServiceIntervalTypeOf(methodID, interval);
    if (type == -999)
        return s;
    s.BasisCode = type;
    const bool service = action == 3;
    switch (type) {
    case 0:
        s.Basis = QStringLiteral("Hours Worked");
        // The machine's summed hours at the time of the call plus the interval: 1200 hours and an
        // interval of 250 give "1450". Rows with another action keep an empty due value on this
        // basis.
        if (service)
            s.Due = QString::number(MachineActualHours(methodID) + interval);
        break;
    case 1:
        s.Basis = QStringLiteral("Odometer Increments");
        // A service with its own reading counts from that reading, so 12500.8 plus 10000 gives
        // "22500". Other rows, and a service without a reading, count from the machine's last
        // earlier service.
        if (service && odometer > 0)
            s.Due = QString::number(qint64(odometer) + interval);
        else
            s.Due = QString::number(NextOdometerService(methodID, jobNo, interval));
        break;
    case 2:
        s.Basis = QStringLiteral("Days");
        // A TDateTime counts in days, so adding the interval moves the date by that many days: 1
        // March plus 90 is 30 May.
        if (service && date > 0)
            s.Due = DateToStr(date + interval);
        break;
    // An unlisted basis keeps its code in BasisCode but leaves both texts empty.
    default:
        break;
    }
    return s;
}

QString OdometerWarning(double reading, const QString& machine, double nextService)
{
    // Both numbers are cut to whole ones for the text, so 23000.6 is shown as 23000.
    return QStringLiteral("The currently entered Odometer reading of ...\n\n%1\n\nfor the Machine ... \n\n\"%2\"\n\nexceeds the next scheduled service "
                          "value of ...\n\n%3")
        .arg(qint64(reading))
        .arg(machine)
        .arg(qint64(nextService));
}

void UpdateLastCalibrationDate(int methodID, TDateTime date)
{
    if (methodID <= 0 || date <= 0)
        return;
    // A date later than the one stored (or than none) moves it forward.
    ExecuteSQL(QStringLiteral("UPDATE WorkList SET LastCalibrationDate = :TheDate WHERE (MethodID = :MethodID) AND "
                              "((LastCalibrationDate IS NULL) OR (LastCalibrationDate < :Earlier))"),
               {{"TheDate", Variant(double(date)), ftDateTime}, {"MethodID", methodID}, {"Earlier", Variant(double(date)), ftDateTime}});
}

QString HarvestAndInventorySQL()
{
    // The inventory's season is the calendar year of its date, compared as a number.
    return QStringLiteral(
        "SELECT 'Harvest Deliveries' AS RecType, HarvRecs.[Year], HarDsLst.Destination, Farms.Farm, PdkStats.Pdk, "
        "CropNames.CropName, CropNames.CropType, CropNames.Perrenial, CropVarieties.Variety, 1 AS IsHarvest "
        "FROM ((((HarvRecs INNER JOIN HarDsLst ON HarvRecs.HarvDestID = HarDsLst.HarvDestID) INNER JOIN PdkStats ON HarvRecs.PdkID = PdkStats.PdkID) "
        "INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID) LEFT JOIN CropNames ON HarvRecs.CropID = CropNames.CropID) "
        "LEFT JOIN CropVarieties ON HarvRecs.VarietyID = CropVarieties.VarietyID "
        "WHERE ((HarvRecs.PABRID = 0) OR (HarvRecs.PABRID IS NULL)) AND (HarvRecs.[Year] = :AYear) AND (HarvRecs.HarvDestID = :AHarvDestID) "
        "AND (HarvRecs.ClientID = :ClientID) "
        "GROUP BY HarvRecs.[Year], HarDsLst.Destination, Farms.Farm, PdkStats.Pdk, CropNames.CropName, CropNames.CropType, "
        "CropNames.Perrenial, CropVarieties.Variety "
        "UNION "
        "SELECT 'Inventory' AS RecType, CStr(Year(Inventory.TheDate)) AS [Year], Inventory.Destination, '' AS Farm, '' AS Pdk, CropNames.CropName, "
        "CropNames.CropType, CropNames.Perrenial, CropVarieties.Variety, 0 AS IsHarvest "
        "FROM (InventoryRecords AS Inventory INNER JOIN CropVarieties ON Inventory.VarietyID = CropVarieties.VarietyID) "
        "INNER JOIN CropNames ON CropVarieties.CropID = CropNames.CropID "
        "WHERE (Year(Inventory.TheDate) = :AYearNumber) AND (Inventory.LocID = :AHarvDestID) AND (Inventory.ClientID = :ClientID) "
        "GROUP BY Year(Inventory.TheDate), Inventory.Destination, CropNames.CropName, CropNames.CropType, CropNames.Perrenial, CropVarieties.Variety "
        "ORDER BY IsHarvest DESC, Farm, Pdk, CropName, Variety");
}

void CopyLabourToWork(int workRecsKey)
{
    if (workRecsKey <= 0)
        return;
    // Old work rows of the key go first, so a repeated copy replaces them and does not add to
    // them.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork WHERE LabrRecsWork.WorkRecsKey = :Key"), {{"Key", workRecsKey}});
    // For one labourer with 4 hours at 100 and 2 hours at 80, the work row has 6 hours, a cost of
    // 180 and a rate of 40, the higher of 25 and 40. The IIF keeps zero hours from being a
    // divisor. MIN(URI) picks one existing identifier for the merged row. The join to InvChemRecs
    // means that a key without a stored treatment yields no rows.
    const auto rows = OpenQuery(QStringLiteral("SELECT Labrrecs.LabrID, SUM(Labrrecs.HoursWorked) AS SumOfHoursWorked, SUM(Labrrecs.TotalCost) AS "
                                               "SumOfTotalCost, MAX(IIF([HoursWorked] > 0, [TotalCost] / [HoursWorked], 0)) AS Rate, MIN(Labrrecs.URI) AS URI "
                                               "FROM InvChemRecs INNER JOIN Labrrecs ON InvChemRecs.WorkRecsKey = Labrrecs.WorkRecsKey "
                                               "WHERE InvChemRecs.WorkRecsKey = :Key GROUP BY Labrrecs.LabrID, InvChemRecs.JobNo"),
                                {{"Key", workRecsKey}}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next())
        ExecuteWorkSQL(QStringLiteral("INSERT INTO LabrRecsWork (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, Rate, URI) "
                                      "VALUES (:ClientID, :Key, :LabrID, :Hours, :Cost, :Rate, :URI)"),
                       {{"ClientID", CurrentClientID()},
                        {"Key", workRecsKey},
                        {"LabrID", rows->FieldByName(QStringLiteral("LabrID"))->AsInteger()},
                        {"Hours", rows->FieldByName(QStringLiteral("SumOfHoursWorked"))->AsFloat(), ftFloat},
                        {"Cost", rows->FieldByName(QStringLiteral("SumOfTotalCost"))->AsFloat(), ftFloat},
                        {"Rate", rows->FieldByName(QStringLiteral("Rate"))->AsFloat(), ftFloat},
                        {"URI", rows->FieldByName(QStringLiteral("URI"))->AsString()}});
}

void SaveLabourRows(int workRecsKey)
{
    if (workRecsKey <= 0)
        return;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The stored rows are replaced by whatever the work table holds for this key, so an empty work
    // table leaves the treatment without labour. CopyLabourToWork or the labour picker must have
    // filled it beforehand.
    ExecuteSQL(QStringLiteral("DELETE FROM LabrRecs WHERE WorkRecsKey = :Key"), {{"Key", workRecsKey}});
    const auto work = OpenWorkQuery(QStringLiteral("SELECT LabrID, HoursWorked, TotalCost, URI FROM LabrRecsWork WHERE WorkRecsKey = %1").arg(workRecsKey));
    for (work->First(); !work->Eof(); work->Next()) {
        transaction.CheckOpen();
        QString uri = work->FieldByName(QStringLiteral("URI"))->AsString();
        // A row that came from the stored labour keeps its identifier; a row without one gets a
        // new one here.
        if (uri.isEmpty())
            uri = NewURI();
        ExecuteSQL(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, URI) "
                                  "VALUES (:ClientID, :Key, :LabrID, :Hours, :Cost, :URI)"),
                   {{"ClientID", CurrentClientID()},
                    {"Key", workRecsKey},
                    {"LabrID", work->FieldByName(QStringLiteral("LabrID"))->AsInteger()},
                    {"Hours", work->FieldByName(QStringLiteral("HoursWorked"))->AsFloat(), ftFloat},
                    {"Cost", work->FieldByName(QStringLiteral("TotalCost"))->AsFloat(), ftFloat},
                    {"URI", uri}});
    }
    transaction.Commit();
}

// Opens no transaction itself; both callers in this file have one running. The table name cannot
// be a bound parameter and is put into the text in brackets.
void DeleteDetailRows(const QString& table, int jobNo)
{
    if (jobNo <= 0 || table.isEmpty())
        return;
    const auto rows = OpenQuery(QStringLiteral("SELECT * FROM [%1] WHERE JobNo = :JobNo").arg(table), {{"JobNo", jobNo}}, ooReRaise);
    // FindField gives null for a column the table lacks, so one loop serves every detail table.
    TField* chemRecsKey = rows->FindField(QStringLiteral("ChemRecsKey"));
    TField* batchID = rows->FindField(QStringLiteral("BatchID"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // The targets and batches are known only through the keys in the detail rows, so they must
        // go before the details are deleted below. A null or zero key has nothing attached.
        if (chemRecsKey && !chemRecsKey->IsNull() && chemRecsKey->AsInteger() != 0)
            ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsTgt WHERE Chemrecskey = :Key"), {{"Key", chemRecsKey->AsInteger()}});
        if (batchID && !batchID->IsNull() && batchID->AsInteger() != 0)
            ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsBatch WHERE BatchID = :Key"), {{"Key", batchID->AsInteger()}});
    }
    ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE JobNo = :JobNo").arg(table), {{"JobNo", jobNo}});
}

void DeleteLabourRows(int workRecsKey)
{
    if (workRecsKey <= 0)
        return;
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork WHERE LabrRecsWork.WorkRecsKey = :Key"), {{"Key", workRecsKey}});
    ExecuteSQL(QStringLiteral("DELETE FROM LabrRecs WHERE LabrRecs.WorkRecsKey = :Key"), {{"Key", workRecsKey}});
}

void DeleteRegisterRecord(int index, int jobNo)
{
    const TQARegister& r = QARegister(index);
    const auto record = OpenQuery(QStringLiteral("SELECT * FROM [%1] WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)").arg(r.Table),
                                  {{"JobNo", jobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
    // The lookup includes the client, so a JobNo of another client ends here. That is why the
    // final DELETE can go by JobNo alone.
    if (record->IsEmpty())
        return;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (index == qaGrainStorage)
        DeleteLabourRows(record->FieldByName(QStringLiteral("WorkRecsKey"))->AsInteger());
    transaction.CheckOpen();
    DeleteDetailRows(DetailTableOf(index), jobNo);
    transaction.CheckOpen();
    // The deletion is logged while the row still exists and its values are in the open dataset.
    GetEditOrDelete()->LogDelete(record.get(), r.Table);
    ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE JobNo = :JobNo").arg(r.Table), {{"JobNo", jobNo}});
    transaction.Commit();
}

void RemoveRowsOfUnstoredRecord(int index, int jobNo, int workRecsKey)
{
    if (jobNo <= 0)
        return;
    const TQARegister& r = QARegister(index);
    // Cancelling an edit of a stored record also comes through here; the count finds the row and
    // its dependents stay.
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE JobNo = :JobNo").arg(r.Table), {{"JobNo", jobNo}}, 0) > 0)
        return;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (index == qaGrainStorage)
        DeleteLabourRows(workRecsKey);
    transaction.CheckOpen();
    DeleteDetailRows(DetailTableOf(index), jobNo);
    transaction.Commit();
}

void DeleteServiceProduct(int serviceProdID)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The vendor records go before the product they name, so none is left pointing at a missing
    // one.
    ExecuteSQL(QStringLiteral("DELETE FROM ApprovedSuppRec WHERE (((ApprovedSuppRec.ServiceProdID)=:ID)) AND (ClientID = :ClientID)"),
               {{"ID", serviceProdID}, {"ClientID", CurrentClientID()}});
    transaction.CheckOpen();
    ExecuteSQL(QStringLiteral("DELETE FROM ServiceProdList WHERE (ServiceProdID = :ID) AND (ClientID = :ClientID)"),
               {{"ID", serviceProdID}, {"ClientID", CurrentClientID()}});
    transaction.Commit();
}

bool ServiceProductNameTaken(const QString& name, int exceptID)
{
    // exceptID leaves out the entry being edited, so saving it under its own name is no clash.
    // Blanks around the entered name are trimmed before the comparison.
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ServiceProdList WHERE (UCase(ServiceProd) = UCase(:Name)) AND "
                                            "(ServiceProdID <> :ID) AND (ClientID = :ClientID)"),
                             {{"Name", name.trimmed()}, {"ID", exceptID}, {"ClientID", CurrentClientID()}}, 0)
           > 0;
}
