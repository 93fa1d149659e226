// The client data steps: registration, running, and the seeding and upgrade steps.

#include "Shared/db/ClientData.h"
#include "Shared/db/TransactionScope.h"

#include "Shared/Common/RainfallHooks.h"
#include "Shared/Common/URI.h"
#include "Shared/Common/ViticultureHooks.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/DataSteps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TavDDFSteps.h"
#include "Shared/db/UserData.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString ClientContext = QStringLiteral("ClientData.InitialiseClientData()");

int QueriesCount(const QString& sql)
{
    return GetValueFromSQL(sql, {}, 0, TavQueriesDBName).toInt();
}

// Replaces a table's rows by the template's, but only when the template has rows to put in their
// place: a missing or empty template leaves the table as it is.
void ReplaceFromTemplate(int templateRows, const QString& what, const std::function<void()>& clear, const std::function<void()>& fill)
{
    if (templateRows <= 0) {
        LogDebugMsg(QStringLiteral("No template rows for ") + what + QStringLiteral(" - the rows in place are kept"));
        return;
    }
    // Both in one transaction: a fill that fails puts the cleared rows back.
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    clear();
    fill();
    transaction.Commit();
}

void FixDupTAV6DBConfigFlag1()
{
    // The flag says the dataset is on the current schema: its rows are made one again with the value
    // they held, so that a schema step that failed is never taken as done.
    const bool current = GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false);
    ExecuteSQLQuiet(QStringLiteral("DELETE FROM Config WHERE [Domain] = 'TAV6DB'"));
    CloseConfigDatabase(clAllClients);
    SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), current);
}

void PABRDefaults1()
{
    QString clientName;
    try {
        clientName = GetCurrentClientName();
    } catch (const std::exception&) {
    }
    struct TRow { int Type; int ID; QString Name; };
    const TRow rows[] = {{0, 0, clientName}, {2, -1, QStringLiteral("Plan")}, {4, -2, QStringLiteral("Verifiable")}};
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM PABR"), ooLive | ooReRaise);
    for (const TRow& r : rows) {
        if (q->Locate(QStringLiteral("PABRType"), r.Type))
            q->Edit();
        else
            q->Append();
        q->FieldByName("ClientID")->SetAsInteger(0);
        q->FieldByName("PABRType")->SetAsInteger(r.Type);
        q->FieldByName("PABRID")->SetAsInteger(r.ID);
        q->FieldByName("PABRName")->SetAsString(r.Name);
        q->Post();
    }
}

void PEXFactors1()
{
    // The units' factors are written together: all of them or, on a failure, none.
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    std::unique_ptr<TkxQuery> units = OpenQuery(QStringLiteral("SELECT * FROM Units ORDER BY UnitID"), ooLive | ooReRaise);
    std::unique_ptr<TkxQuery> factors = OpenQueriesDBQuery(QStringLiteral("SELECT Updates.* FROM Updates WHERE UpdateName = 'PexUnitFactor1'"));
    for (factors->First(); !factors->Eof(); factors->Next()) {
        bool ok = false;
        const int unit = factors->FieldByName("Data1")->AsString().toInt(&ok);
        if (!ok || !units->Locate(QStringLiteral("UnitID"), unit))
            continue;
        transaction.CheckOpen();
        units->Edit();
        units->FieldByName("PexFactor")->SetAsFloat(SQLStrToFloat(factors->FieldByName("Data3")->AsString()));
        units->Post();
    }
    units.reset();
    transaction.Commit();
}

void PestStageDefaults1()
{
    struct TStage { const char* Name; const char* Short; };
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM PestStages"), ooLive | ooReRaise);
    for (const TStage s : {TStage{"White Eggs", "W"}, TStage{"Brown Eggs", "B"}, TStage{"Very Small", "VS"}, TStage{"Small", "S"},
                           TStage{"Medium", "M"}, TStage{"Large", "L"}}) {
        if (q->Locate(QStringLiteral("PestStage"), QString::fromLatin1(s.Name), loCaseInsensitive))
            continue;
        q->Append();
        q->FieldByName("PestStageID")->SetAsInteger(GetNextPrimaryID());
        q->FieldByName("PestStage")->SetAsString(QString::fromLatin1(s.Name));
        q->FieldByName("ShortName")->SetAsString(QString::fromLatin1(s.Short));
        q->FieldByName("IsCurrent")->SetAsBoolean(true);
        q->Post();
    }
}

void MigrateInvSuppliersToContacts1()
{
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM InvSuppliers"), ooLive | ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        int t = q->FieldByName("SupplierType")->AsInteger();
        q->Edit();
        if (!q->FieldByName("Is_Vendor")->AsBoolean())
            q->FieldByName("Is_Vendor")->SetAsBoolean(t > 1);
        if (t > 1)
            t -= 2;
        q->FieldByName("Is_Manufacturer")->SetAsBoolean(t > 0);
        q->FieldByName("IsCurrent")->SetAsBoolean(true);
        q->FieldByName("SupplierType")->Clear();
        q->Post();
    }
}

void SystemMinLSRebuildDate2()
{
    if (GetIntegerFromSQLDef(QStringLiteral("SELECT COUNT(*) FROM LA_Diary"), 0) == 0)
        return;
    const TDateTime today = Date();
    TDateTime latest = GetDateTimeFromSQL(QStringLiteral("SELECT MAX(TheDate) FROM LA_Diary WHERE TheDate < ") + DateToSQLStr(false, today),
                                          QString(), today);
    if (latest <= 0)
        latest = today;
    int y = 0, m = 0, d = 0;
    DecodeDate(latest, y, m, d);
    SetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), EncodeDate(y, m, 1));
}

void UpdateLSOperation4()
{
    ReplaceFromTemplate(
        QueriesCount(QStringLiteral("SELECT COUNT(*) FROM Operations WHERE (GroupID = 1)")), QStringLiteral("Operations"),
        [] { RunSQL(QStringLiteral("DELETE FROM Operations WHERE (GroupID = 1)")); },
        [] {
            RunSQL(QStringLiteral("INSERT INTO Operations (OperationID, PrimaryActivityID, GroupID, Operation, MonoActivity, Info, Disabled, LSEventID, "
                                  "LSAssociated, LSQuickAdd) SELECT OperationID, PrimaryActivityID, GroupID, Operation, MonoActivity, Info, Disabled, "
                                  "LSEventID, LSAssociated, LSQuickAdd FROM Operations IN ")
                   + QueriesDatabaseInSQL() + QStringLiteral(" WHERE (GroupID = 1)"));
        });
}

void AddLSEventTypes4()
{
    ReplaceFromTemplate(
        QueriesCount(QStringLiteral("SELECT COUNT(*) FROM LS_EventTypes")), QStringLiteral("LS_EventTypes"),
        [] { RunSQL(QStringLiteral("DELETE FROM LS_EventTypes")); },
        [] {
            RunSQL(QStringLiteral("INSERT INTO LS_EventTypes (ClientID,EventID,[Description],[Order]) SELECT 0,EventID,[Description],[Order] "
                                  "FROM LS_EventTypes IN ")
                   + QueriesDatabaseInSQL());
        });
}

void UpdateCottonMicronaire2()
{
    std::unique_ptr<TkxQuery> mine = OpenQuery(QStringLiteral("SELECT * FROM CottonMicronaire"), ooLive | ooReRaise);
    std::unique_ptr<TkxQuery> shipped = OpenQueriesDBQuery(QStringLiteral("SELECT * FROM CottonMicronaire"));
    const bool ranges = mine->FindField("RangeLow") && mine->FindField("RangeHigh");
    for (shipped->First(); !shipped->Eof(); shipped->Next()) {
        const int micronID = shipped->FieldByName("MicronID")->AsInteger();
        if (mine->Locate(QStringLiteral("Micronaire"), shipped->FieldByName("Micronaire")->AsString(), loCaseInsensitive)) {
            const int old = mine->FieldByName("MicronID")->AsInteger();
            mine->Edit();
            if (old > 0)
                ExecuteSQL(QStringLiteral("UPDATE CottRecs SET MicronID = :New WHERE MicronID = :Old"), {{"New", micronID}, {"Old", old}});
        } else {
            mine->Append();
            mine->FieldByName("Micronaire")->SetAsString(shipped->FieldByName("Micronaire")->AsString());
        }
        mine->FieldByName("MicronID")->SetAsInteger(micronID);
        if (ranges) {
            mine->FieldByName("RangeLow")->SetValue(shipped->FieldByName("RangeLow")->Value());
            mine->FieldByName("RangeHigh")->SetValue(shipped->FieldByName("RangeHigh")->Value());
        }
        mine->Post();
    }
}

struct TUnit {
    int ID;
    const char* Unit;
    const char* LongUnit;
    const char* Type;
    double Scale;
    bool Metric;
    bool Imperial;
};

void WriteUnits(std::initializer_list<TUnit> units, bool refresh = true)
{
    for (const TUnit& u : units) {
        ExecuteSQL(QStringLiteral("DELETE FROM Units WHERE UnitID = :UnitID"), {{"UnitID", u.ID}});
        ExecuteSQL(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, UserDefined, URI, IsMetric, IsImperial) "
                                  "Values(:ClientID, :UnitID, :Unit, :LongUnit, :Type, :Scale, False, :URI, :IsMetric, :IsImperial)"),
                   {{"ClientID", CurrentClientID()},
                    {"UnitID", u.ID},
                    {"Unit", QString::fromUtf8(u.Unit)},
                    {"LongUnit", QString::fromUtf8(u.LongUnit)},
                    {"Type", QString::fromLatin1(u.Type)},
                    {"Scale", u.Scale},
                    {"URI", NewURI()},
                    {"IsMetric", u.Metric ? -1 : 0, ftBoolean},
                    {"IsImperial", u.Imperial ? -1 : 0, ftBoolean}});
    }
    if (refresh)
        RefreshUnitsList();
}

void DeleteOldFlag(const char* name)
{
    ExecuteSQLQuiet(QStringLiteral("DELETE FROM Config WHERE [Domain] = ") + Quote(QString::fromLatin1(name)));
}

void SystemUpdateUnitFlags2()
{
    QStringList metric, imperial;
    for (int id = 0; id <= 36; ++id) {
        const bool isImperial = (id >= 19 && id <= 29) || id == 32 || id == 35 || id == 36;
        (isImperial ? imperial : metric) << QString::number(id);
    }
    ExecuteSQLQuiet(QStringLiteral("UPDATE Units SET IsMetric = True, IsImperial = False WHERE Units.UnitID IN (") + metric.join(QLatin1Char(',')) + QLatin1Char(')'));
    ExecuteSQLQuiet(QStringLiteral("UPDATE Units SET IsMetric = False, IsImperial = True WHERE Units.UnitID IN (") + imperial.join(QLatin1Char(','))
                    + QLatin1Char(')'));
    ExecuteSQLQuiet(QStringLiteral("UPDATE Units SET IsImperial = True, IsMetric = True WHERE Units.UnitID IN (0,16,17,18)"));
    RefreshUnitsList();
}

void AddGeneralOverheadsFarm1()
{
    const QString guid = QStringLiteral("4C3A33A5-6D2B-4D8B-9120-B86B7375360F");
    ExecuteSQLQuiet(QStringLiteral("DELETE FROM Farms WHERE FarmID = -20"));
    ExecuteSQL(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm, UserPick, LSLoggedOutToPP, ImportedViaPW, URI, RemoteGUID, ServerGUID) "
                              "VALUES (:ClientID,-20,:Farm,False, False, False, :URI, :GUID, :GUID2)"),
               {{"ClientID", CurrentClientID()}, {"Farm", QStringLiteral("General Overheads")}, {"URI", NewURI()}, {"GUID", guid}, {"GUID2", guid}});
}

// --- repair steps ------------------------------------------------------------------------------------

std::function<void()> Statements(QStringList sql)
{
    return [sql] {
        for (const QString& s : sql)
            RunSQL(s);
    };
}

void FixAgistment1162Issue()
{
    RunSQL(QStringLiteral("UPDATE LS_MobStats SET ActivityID = 1156 WHERE ActivityID = 1162 AND Agistments <> 0"));
    SetConfigBoolean(clSystem, QStringLiteral("FixAgistment1162Issue"), true);
}

// The tables of an embedded dataset with a ClientID column none of whose rows holds another client
// number than the one given (or none): the statement of every table would change nothing there. They
// are found by the engine in a few statements (a new dataset has some 320 such tables, most of them
// empty) rather than by one statement a table. Empty where the engine cannot tell, so that every
// table gets its statement.
QStringList TablesStampedAlready(TDatabase* db, int clientID)
{
    QStringList stamped;
    try {
        TDbConnection* connection = db ? db->Connection() : nullptr;
        if (!connection || connection->EngineName() != QLatin1String("SQLite"))
            return {};
        QStringList tables;
        TDbStatementPtr list = connection->Prepare(QStringLiteral(
            "SELECT m.name FROM main.sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
            "WHERE m.type = 'table' AND p.name = 'ClientID' COLLATE NOCASE ORDER BY m.name"));
        while (list->Step())
            tables << list->Value(0, ftString).toString();
        list->Reset();
        // The engine takes a bounded number of parts in one compound statement.
        constexpr qsizetype part = 100;
        for (qsizetype at = 0; at < tables.size(); at += part) {
            QStringList probes;
            for (const QString& t : tables.mid(at, part)) {
                const QString quoted = QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\""));
                const QString literal = QString(t).replace(QLatin1Char('\''), QStringLiteral("''"));
                probes << QStringLiteral("SELECT '%1' WHERE NOT EXISTS (SELECT 1 FROM \"%2\" WHERE ClientID IS NULL OR ClientID <> %3)")
                              .arg(literal, quoted)
                              .arg(clientID);
            }
            TDbStatementPtr st = connection->Prepare(probes.join(QStringLiteral(" UNION ALL ")));
            while (st->Step())
                stamped << st->Value(0, ftString).toString();
            st->Reset();
        }
    } catch (const std::exception& e) {
        LogDebugMsg(QStringLiteral("ClientData.UpdateDefaultClientID() : every table is stamped (") + ErrorMessage(e) + QLatin1Char(')'));
        return {};
    }
    return stamped;
}

void UpdateClientID2()
{
    // Every row ends with the dataset's client number; only the rows that hold another (or none) are
    // written, so a dataset whose rows are all stamped already is read, not rewritten. The tables with
    // no such row are left out of the all-tables statement: it would change nothing in them.
    const int client = CurrentClientID();
    SQLOperateOnAll(QStringLiteral("UPDATE"), QStringLiteral("SET [ClientID] = %1 WHERE ([ClientID] IS NULL) OR ([ClientID] <> %1)").arg(client),
                    false, true, QStringLiteral("ClientData.UpdateDefaultClientID()"), CurrentDatabase(), false,
                    TablesStampedAlready(CurrentDatabase(), client), {QStringLiteral("ClientID")});
}

void RemoveDuplicateTestItems1()
{
    for (const char* table : {"LeafTest", "SoilTest", "WaterTest"})
        ExecuteSQLQuiet(QStringLiteral("DELETE FROM %1 WHERE (%1.URI IS NULL) AND (%1.ClientID = 0) AND ((SELECT COUNT(*) FROM %1 T1 WHERE "
                                       "T1.LongName = %1.LongName) > 1)")
                            .arg(QString::fromLatin1(table)));
}

void RemoveRogueSplits3()
{
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT JobNo FROM ls_Splits WHERE JobNo NOT IN (SELECT JobNo FROM ls_Moves)"), ooReRaise);
    QList<int> jobs;
    for (q->First(); !q->Eof(); q->Next())
        jobs << q->Fields().Fields(0)->AsInteger();
    for (int job : jobs)
        for (const char* table : {"LS_Moves", "LS_StkdPdks", "LS_Splits"})
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (JobNo = :JobNo)").arg(QString::fromLatin1(table)), {{"JobNo", job}});
}

void UpdateNullInventoryID1()
{
    std::unique_ptr<TkxQuery> q =
        OpenQuery(QStringLiteral("SELECT Inventory.* FROM Inventory WHERE ((InventoryID IS NULL) OR (InventoryID <= 0))"), ooLive | ooReRaise);
    while (!q->IsEmpty()) {
        q->First();
        q->Edit();
        q->FieldByName("InventoryID")->SetAsInteger(GetNextPrimaryID());
        q->Post();
        q->Close();
        q->Open();
    }
}

void UpdateGPDiary1()
{
    for (const char* table : {"Jottings", "RemindersSet", "NumericData"})
        ExecuteSQLQuiet(QStringLiteral("INSERT INTO GPDDates (ClientID, TheDate) SELECT DISTINCT ClientID, TheDate FROM %1 WHERE NOT EXISTS (SELECT "
                                       "GPDDates.* FROM GPDDates   WHERE (GPDDates.ClientID = %1.ClientID) AND (GPDDates.TheDate = %1.TheDate) )")
                            .arg(QString::fromLatin1(table)));
}

void UpdatePerennialRowLengths1()
{
    // Only the plantings that have row sections or rows: the statements of any other would write nothing.
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT DISTINCT ClientID, AutoRecID, PlantsPerMetre FROM PerennialCrops WHERE "
                                                           "(PlantsPerMetre > 0.000001) AND (EXISTS (SELECT s.PerennialID FROM PerennialRowSections "
                                                           "AS s WHERE (s.ClientID = PerennialCrops.ClientID) AND (s.PerennialID = "
                                                           "PerennialCrops.AutoRecID)) OR EXISTS (SELECT d.PerennialID FROM PerennialRowDetail AS d "
                                                           "WHERE (d.ClientID = PerennialCrops.ClientID) AND (d.PerennialID = PerennialCrops.AutoRecID))) "
                                                           "ORDER BY ClientID, AutoRecID"),
                                            ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString x = FloatToSQLStr(q->FieldByName("PlantsPerMetre")->AsFloat());
        const QString client = q->FieldByName("ClientID")->AsString();
        const QString id = q->FieldByName("AutoRecID")->AsString();
        ExecuteSQLQuiet(QStringLiteral("UPDATE PerennialRowSections SET LengthFirstRow = VineFirstRow * %1, LengthLastRow = VineLastRow * %1 WHERE "
                                       "(PerennialRowSections.ClientID = %2) AND (PerennialRowSections.PerennialID = %3)")
                            .arg(x, client, id));
        ExecuteSQLQuiet(QStringLiteral("UPDATE PerennialRowDetail SET RowLength = VineSpace * %1 WHERE (PerennialRowDetail.ClientID = %2) AND "
                                       "(PerennialRowDetail.PerennialID = %3)")
                            .arg(x, client, id));
    }
}

void FixChemSprayRecords2()
{
    std::unique_ptr<TkxQuery> q = OpenQuery(
        QStringLiteral("SELECT DISTINCT ChemRecs.ClientID, ChemRecs.JobNo, ChemRecs.SprayID, ChemRecsSpray.SprayerMethodID FROM ChemRecs INNER JOIN "
                       "ChemRecsSpray ON (ChemRecs.SprayID = ChemRecsSpray.SprayID) AND (ChemRecs.ClientID = ChemRecsSpray.ClientID) WHERE "
                       "(ChemRecsSpray.SprayerMethodID IS NOT NULL) AND (ChemRecsSpray.SprayerMethodID > 0) AND (ChemRecsSpray.SprayerMethodID NOT IN "
                       "  (SELECT MethodID FROM MachRecs WHERE (MachRecs.ClientID = ChemRecs.ClientID) AND (MachRecs.JobNo = ChemRecs.JobNo)))"),
        ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        ExecuteSQLQuiet(QStringLiteral("UPDATE ChemRecsSpray SET SprayerMethodID = NULL WHERE (ClientID = %1) AND (SprayID = %2) AND (SprayerMethodID = %3)")
                            .arg(q->FieldByName("ClientID")->AsInteger())
                            .arg(q->FieldByName("SprayID")->AsInteger())
                            .arg(q->FieldByName("SprayerMethodID")->AsInteger()));
}


const QString CropObservationTip = QStringLiteral(
    "\n    Select one or more Crop Observation items and enter their \n    details (the reading and the Crop growth stage) in turn into the grid "
    "below.\n    Check the \"Tools\" button options to do the following : \n       To add a new observation items to the pick-list;\n       To "
    "add or edit the growth stages list");
const QString CropMonitoringInfo = QStringLiteral(
    "To enter Crop Monitoring items, select the Date and Season. Then make sure you have checked the additional Activities (above) for this "
    "operation [Eg. Manual Tasks].\nOn the next page select the appropriate Cropped area. Then proceed to the next page to select the monitoring "
    "item or items and enter the readings, scores or counts as required.\n\nOn subsequent pages, enter any other extra associated data [Eg. "
    "Manual Tasks].");

// The viticulture models' activities and operations.
void VitiRecs1()
{
    struct TActivity { int ID; const char* Name; int Group; };
    for (const TActivity a : {TActivity{21, "Tendro Black Spot", 0}, TActivity{22, "Tendro Botrytis", 0}, TActivity{23, "Tendro Downy Mildew", 0},
                              TActivity{24, "Tendro Powdery Mildew", 0}, TActivity{25, "Tendro Light Brown Apple Moth", 0},
                              TActivity{26, "Tendro Mealybugs", 0}, TActivity{20, "Yield Estimates", 2}}) {
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Activities WHERE ActivityID = :ID"), {{"ID", a.ID}}, 0) > 0)
            continue;
        ExecuteSQL(QStringLiteral("INSERT INTO Activities (ClientID, Activity, ActivityID, UsesPaddocks, UsesCroppedAreas, MultipleAllowed, NeedArea, "
                                  "GroupIndex, Tips, URI) VALUES (0, :Activity, :ID, False, True, False, False, :GroupIndex, NULL, :URI)"),
                   {{"Activity", QString::fromLatin1(a.Name)}, {"ID", a.ID}, {"GroupIndex", a.Group}, {"URI", NewURI()}});
        if (a.ID == 20)
            ExecuteSQL(QStringLiteral("UPDATE Activities SET Tips = :Tips WHERE ActivityID = 20"),
                       {{"Tips", QString(CropObservationTip).replace(QStringLiteral("Crop Observation"), QStringLiteral("Yield Estimate"), Qt::CaseInsensitive)}});
    }
    ExecuteSQL(QStringLiteral("UPDATE Activities SET Activity = :Activity, Tips = :Tips WHERE ActivityID = 18"),
               {{"Activity", QStringLiteral("Crop Observations")}, {"Tips", CropObservationTip}});
    struct TOperation { int ID; const char* Name; int Primary; int Group; };
    for (const TOperation o : {TOperation{1179, "Pests and Diseases Models", 21, 2}, TOperation{1177, "Yield Estimates", 20, 0}}) {
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Operations WHERE OperationID = :ID"), {{"ID", o.ID}}, 0) > 0)
            continue;
        ExecuteSQL(QStringLiteral("INSERT INTO Operations (ClientID, OperationID, Operation, PrimaryActivityID, GroupID, Info, MonoActivity, URI) "
                                  "VALUES (0, :ID, :Operation, :Primary, :GroupID, NULL, False, :URI)"),
                   {{"ID", o.ID}, {"Operation", QString::fromLatin1(o.Name)}, {"Primary", o.Primary}, {"GroupID", o.Group}, {"URI", NewURI()}});
        if (o.ID == 1177)
            ExecuteSQL(QStringLiteral("UPDATE Operations SET Info = :Info WHERE OperationID = 1177"),
                       {{"Info", QString(CropMonitoringInfo).replace(QStringLiteral("Crop Monitoring"), QStringLiteral("Yield Estimate"), Qt::CaseInsensitive)}});
    }
    ExecuteSQL(QStringLiteral("UPDATE Operations SET Operation = :Operation, Info = :Info WHERE OperationID = 1148"),
               {{"Operation", QStringLiteral("Crop Monitoring")}, {"Info", CropMonitoringInfo}});
}

// The default livestock-unit rating of the mob's category, 1 when there is none.
double MobDefaultLSUnitRating(int mobID)
{
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT LS_Categories.DefaultLSUnitRating FROM LS_MobsList INNER JOIN LS_Categories ON "
                                                     "LS_MobsList.CatID = LS_Categories.CatID WHERE LS_MobsList.MobID = :MobID"),
                                      {{"MobID", mobID}}, Variant());
    return VarIsNull(v) ? 1 : v.toDouble();
}

// Attribute rows without a body weight take the mob statistics' weight of the same job.
void UpdateLS_AttributesBW1()
{
    std::unique_ptr<TkxQuery> q = OpenQuery(
        QStringLiteral("SELECT LS_Attributes.ClientID, LS_Attributes.JobNo, LS_Attributes.PdkID, LS_Attributes.MobID, LS_MobStats.AveWeight, "
                       "LS_MobStats.AvgWeight FROM LS_Attributes INNER JOIN LS_MobStats ON (LS_Attributes.JobNo = LS_MobStats.JobNo) AND "
                       "(LS_Attributes.MobID = LS_MobStats.MobID) AND (LS_Attributes.PdkID = LS_MobStats.PdkID) WHERE (LS_Attributes.BW = 0) AND "
                       "((LS_MobStats.AveWeight > 0) OR (LS_MobStats.AvgWeight > 0))"),
        ooReRaise);
    struct TRow { int Client, Job, Pdk, Mob; double BW; };
    std::vector<TRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({q->FieldByName("ClientID")->AsInteger(), q->FieldByName("JobNo")->AsInteger(), q->FieldByName("PdkID")->AsInteger(),
                        q->FieldByName("MobID")->AsInteger(),
                        std::max(q->FieldByName("AveWeight")->AsFloat(), q->FieldByName("AvgWeight")->AsFloat())});
    q.reset();
    InitDDFProgressIfAny(1, 0);
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const TRow& r = rows[size_t(i)];
        ExecuteSQL(QStringLiteral("UPDATE LS_Attributes SET BW = :BW, DSE = :DSE WHERE ClientID = :ClientID AND JobNo = :JobNo AND PdkID = :PdkID AND "
                                  "MobID = :MobID"),
                   {{"BW", r.BW}, {"DSE", int(MobDefaultLSUnitRating(r.Mob))}, {"ClientID", r.Client}, {"JobNo", r.Job}, {"PdkID", r.Pdk},
                    {"MobID", r.Mob}});
        InitDDFProgressIfAny(1, int(std::lround(100.0 * (i + 1) / n)));
    }
}

TContactImporter& ContactImporter()
{
    static TContactImporter importer;
    return importer;
}

// Moves an old list into the contacts: supplier links of the client that point nowhere go first.
std::function<void()> MigrateToContacts(const QString& table, const QString& nameField, unsigned kinds)
{
    return [table, nameField, kinds] {
        ExecuteSQL(QStringLiteral("DELETE FROM ClientInvSupplier WHERE SupplierID NOT IN (SELECT SupplierID FROM InvSuppliers)"));
        ContactImporter()(table, nameField, kinds);
    };
}

TDataStepList ClientSteps(TValidateOptions options)
{
    const TValidateDataScope scope = GetValidateDataScope(options);
    const bool data = scope.OwnData();
    const bool force = options.Contains(vdForceDataUpdates);
    const bool livestock = !EditionFlags.UseCropOnly && !ProgramFlags.CropOnlyEditionFlag;
    const bool tav6 = GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false);
    auto notDone = [&](const QString& name) { return !force || !GetConfigBoolean(clAllClients, name, false); };
    TDataStepList steps;
    auto add = [&](bool when, const char* name, std::function<void()> routine) {
        if (when)
            steps.push_back({QString::fromLatin1(name), std::move(routine)});
    };
    add(data, "SetConsumableContaminants", Statements({QStringLiteral("UPDATE Consumables SET IsContaminant = 0 WHERE IsContaminant IS NULL")}));
    add(data, "FixDupConsumables1", FixDupConsumables1);
    add(data, "FixDupTAV6DBConfigFlag1", FixDupTAV6DBConfigFlag1);
    add(data, "RemoveDuplicateTestItems1", RemoveDuplicateTestItems1);
    add(!EditionFlags.SqlServerEdition && CurrentClientID() > 0, "UpdateClientID2", UpdateClientID2);
    add(data, "PABRDefaults1", PABRDefaults1);
    // The viticulture model steps end with the set-up library's copy to the grape varieties: without
    // that library they stay out of the run, and each is done only once its transaction is committed.
    const bool viticulture = data && IsViticultureOnly(CurrentClientID());
    const bool copy = VitiConfigurationCopyInstalled();
    auto attempt = [&](bool when, const char* name, std::function<bool()> routine) {
        if (when)
            steps.push_back({QString::fromLatin1(name), nullptr, std::move(routine)});
    };
    attempt(viticulture && copy && notDone(QStringLiteral("VitiMasterLists1")), "VitiMasterLists1", VitiMasterLists1);
    add(viticulture, "VitiRecs1", VitiRecs1);
    attempt(viticulture && copy, "VitiMapTendroIDs1", VitiMapTendroIDs1);
    add(data, "PEXFactors1", PEXFactors1);
    add(data, "PestStageDefaults1", PestStageDefaults1);
    add(data, "PastureRecsToPA_Diary1", PastureRecsToPA_Diary1);
    // The old produce acquirers (as customers), staff and contractors, and the pastoral firm's suppliers.
    const bool importer = bool(ContactImporter());
    add(data && importer && notDone(QStringLiteral("MigrateProduceAcquirers1")), "MigrateProduceAcquirers1",
        MigrateToContacts(QStringLiteral("Acquirers"), QStringLiteral("Acquirer"), 4));
    add(data && importer && notDone(QStringLiteral("MigrateLabrListToContacts2")), "MigrateLabrListToContacts2",
        MigrateToContacts(QStringLiteral("LabrList"), QStringLiteral("LabrName"), 1));
    add(data && importer && notDone(QStringLiteral("MigrateLSSuppliersToContacts1")), "MigrateLSSuppliersToContacts1",
        MigrateToContacts(QStringLiteral("QV_Suppliers"), QStringLiteral("Supplier"), 1));
    add(data && tav6 && notDone(QStringLiteral("MigrateInvSuppliersToContacts1")), "MigrateInvSuppliersToContacts1", MigrateInvSuppliersToContacts1);
    add(data, "SetPermanentStaff", Statements({QStringLiteral("UPDATE invSuppliers SET Is_PermanentStaff = 0 WHERE Is_PermanentStaff IS NULL")}));
    add(data, "SetHarvestDest", Statements({QStringLiteral("UPDATE invSuppliers SET HarvestDestination = 0 WHERE HarvestDestination IS NULL")}));
    add(data, "FixInvLocID1",
        Statements({QStringLiteral("UPDATE Inventory SET LocID = NULL WHERE LocID NOT IN (SELECT HarvDestID FROM HarDsLst)"),
                    QStringLiteral("UPDATE ChemRecsBatch SET LocID = NULL WHERE LocID NOT IN (SELECT HarvDestID FROM HarDsLst)"),
                    QStringLiteral("UPDATE HarvRecs SET HarvDestID = NULL WHERE HarvDestID NOT IN (SELECT HarvDestID FROM HarDsLst)"),
                    QStringLiteral("UPDATE HarvRecsOther SET HarvDestID = NULL WHERE HarvDestID NOT IN (SELECT HarvDestID FROM HarDsLst)"),
                    QStringLiteral("UPDATE HarvInvSales SET HarvDestID = NULL WHERE HarvDestID NOT IN (SELECT HarvDestID FROM HarDsLst)"),
                    QStringLiteral("UPDATE HarvInvSales SET NewHarvDestID = NULL WHERE NewHarvDestID NOT IN (SELECT HarvDestID FROM HarDsLst)"),
                    QStringLiteral("UPDATE InvChemRecs SET HarvDestID = NULL WHERE HarvDestID NOT IN (SELECT HarvDestID FROM HarDsLst)")}));
    add(data, "UpdateOpAct1", Statements({QStringLiteral("UPDATE OperationActivities SET IsVisible = True")}));
    add(data, "UpdateOpAct2",
        Statements({QStringLiteral("UPDATE OperationActivities SET CanDisable = True WHERE (OperationID = 1150) AND (ProcessOrder > 1)"),
                    QStringLiteral("UPDATE OperationActivities SET CanDisable = True WHERE (OperationID = 1149) AND (ProcessOrder > 1)"),
                    QStringLiteral("UPDATE OperationActivities SET CanDisable = True WHERE (OperationID = 1148) AND (ProcessOrder > 1)")}));
    if (data && livestock) {
        add(true, "PopulateLSAttributes",
            Statements({QStringLiteral(
                "INSERT INTO LS_Attributes (ClientID,JobNo,TheDate,[Sequence],MobID,PdkID,[Group],DSE,CS,BW,BCDExcept,URI,X,Y,Z,[GUID]) SELECT "
                "LS_StkdPdks.ClientID,LS_StkdPdks.JobNo,LS_StkdPdks.TheDate,LS_StkdPdks.[Sequence],LS_StkdPdks.MobID,LS_StkdPdks.PdkID,"
                "LS_StkdPdks.[Group],LS_StkdPdks.DSE,LS_StkdPdks.CSIn,LS_StkdPdks.BodyWgt,LS_StkdPdks.BCDExcept,LS_StkdPdks.URI,LS_StkdPdks.X,"
                "LS_StkdPdks.Y,LS_StkdPdks.Z,LS_StkdPdks.GUID FROM LS_StkdPdks LEFT JOIN LS_Attributes ON LS_Attributes.JobNo = LS_StkdPdks.JobNo "
                "AND LS_Attributes.[Sequence] = LS_StkdPdks.[Sequence] AND LS_Attributes.MobID = LS_StkdPdks.MobID AND LS_Attributes.PdkID = "
                "LS_StkdPdks.PdkID WHERE (LS_StkdPdks.BCDExcept IN ('B','C','D')) AND (LS_Attributes.JobNo IS NULL) AND (LS_Attributes.[Sequence] "
                "IS NULL) AND (LS_Attributes.MobID IS NULL) AND (LS_Attributes.PdkID IS NULL)")}));
        add(true, "InitIARAnimalMobPdk2",
            Statements({QStringLiteral(
                            "INSERT INTO SA_Jobs (ClientID,AnimalID,JobNo,[Sequence],TheDate,OperationID) SELECT DISTINCT SA_AllAnimals.ClientID,"
                            "SA_AllAnimals.AnimalID,-1,-1,#1/1/1901#,-1 FROM SA_AllAnimals LEFT JOIN SA_Jobs ON SA_Jobs.AnimalID = SA_AllAnimals.AnimalID "
                            "WHERE (SA_AllAnimals.MobID <> -99 AND SA_AllAnimals.PdkID <> -99) AND (SA_AllAnimals.MobID <> -9 AND SA_AllAnimals.PdkID <> "
                            "-9) AND (SA_AllAnimals.MobID <> 0 AND SA_AllAnimals.PdkID <> 0) AND (SA_Jobs.AnimalID IS NULL)"),
                        QStringLiteral(
                            "INSERT INTO SA_StkdPdks (ClientID,AnimalID,JobNo,TheDate,FromMobID,FromPdkID,ToMobID,ToPdkID,[Sequence],OperationID) "
                            "SELECT DISTINCT SA_AllAnimals.ClientID,SA_AllAnimals.AnimalID,-1,#1/1/1901#,-99,-99,MobID,PdkID,-1,-1 FROM SA_AllAnimals "
                            "LEFT JOIN SA_StkdPdks ON SA_StkdPdks.AnimalID = SA_AllAnimals.AnimalID WHERE (SA_AllAnimals.MobID <> -99 AND "
                            "SA_AllAnimals.PdkID <> -99) AND (SA_AllAnimals.MobID <> -9 AND SA_AllAnimals.PdkID <> -9) AND (SA_AllAnimals.MobID <> 0 AND "
                            "SA_AllAnimals.PdkID <> 0) AND (SA_StkdPdks.AnimalID IS NULL)")}));
        add(!GetConfigBoolean(clSystem, QStringLiteral("FixAgistment1162Issue"), false), "FixAgistment1162Issue", FixAgistment1162Issue);
        add(tav6 && notDone(QStringLiteral("SystemMinLSRebuildDate2")), "SystemMinLSRebuildDate2", SystemMinLSRebuildDate2);
        add(true, "RemoveEIDSpaces", RemoveEIDSpaces);
        add(true, "UpdateSAJobFields",
            Statements({QStringLiteral("UPDATE sa_Jobs SET AlterType = CINT(Comment) WHERE OperationID = 1154"),
                        QStringLiteral("UPDATE sa_Jobs SET SalePrice = CDbl(Comment) WHERE (OperationID = 1160) AND (Comment IS NOT NULL) AND (IsNumeric(Comment))"),
                        QStringLiteral("UPDATE sa_Jobs SET PurchasePrice = CDbl(Comment) WHERE (OperationID = 1161) AND (Comment IS NOT NULL) AND "
                                       "(IsNumeric(Comment))")}));
        add(true, "UpdateIARAssignDates", [] {});
        add(true, "RemoveRogueSplits3", RemoveRogueSplits3);
        add(true, "UpdateBirthsActivityID",
            Statements({QStringLiteral("UPDATE LS_MobStats SET ActivityID = 1162 WHERE ActivityID IS NULL AND Births IS NOT NULL")}));
        add(true, "UpdateShearing3",
            Statements({QStringLiteral("UPDATE LS_WoolBales SET Shipped = 0 WHERE Shipped IS NULL"),
                        QStringLiteral("UPDATE LS_WoolLots SET Shipped = 0 WHERE Shipped IS NULL")}));
        add(true, "UpdateLSAttribXYZ2",
            Statements({QStringLiteral("UPDATE LS_Attributes INNER JOIN LS_StkdPdks ON (LS_Attributes.PdkID = LS_StkdPdks.PdkID) AND (LS_Attributes.MobID = "
                                       "LS_StkdPdks.MobID) AND (LS_Attributes.JobNo = LS_StkdPdks.JobNo) SET LS_Attributes.X = [ls_stkdpdks].[X], "
                                       "LS_Attributes.Y = [ls_stkdpdks].[Y], LS_Attributes.Z = [ls_stkdpdks].[Z] WHERE (((LS_Attributes.X) Is Null))")}));
        add(true, "SetShearingNames2",
            Statements({QStringLiteral("UPDATE LS_Shearings SET [Name] = Format(StartDate, 'mmmm') & ' ' & ShearYear WHERE [Name] IS NULL")}));
        add(true, "SetSelectByIAR3",
            Statements({QStringLiteral("UPDATE LS_MobRecs SET SelectByIAR = 0 WHERE SelectByIAR IS NULL"),
                        QStringLiteral("UPDATE LS_MobStats SET SelectByIAR = 0 WHERE SelectByIAR IS NULL"),
                        QStringLiteral("UPDATE LS_Moves SET SelectByIAR = 0 WHERE SelectByIAR IS NULL"),
                        QStringLiteral("UPDATE LS_Harvest SET SelectByIAR = 0 WHERE SelectByIAR IS NULL")}));
        add(true, "SetLS_SplitsGroupField1",
            Statements({QStringLiteral("UPDATE LS_Splits INNER JOIN LS_Moves ON (LS_Splits.GoneToPdkId = LS_Moves.ToPdkID) AND (LS_Splits.GoneToMobID = "
                                       "LS_Moves.MobID) AND (LS_Splits.PdkId = LS_Moves.FromPdkID) AND (LS_Splits.Jobno = LS_Moves.JobNo) AND "
                                       "(LS_Splits.ClientID = LS_Moves.ClientID) SET LS_Splits.[Group] = LS_Moves.[Group] WHERE (LS_Moves.[Group] IS NOT "
                                       "NULL) AND (LS_Moves.[Group] <> '')")}));
        add(true, "UpdateLSOperation4", UpdateLSOperation4);
        add(true, "AddLSEventTypes4", AddLSEventTypes4);
        add(true, "UpdateSACSVExportFormat",
            Statements({QStringLiteral("UPDATE SA_CSVFormats SET IsExport = 1 WHERE IsExport IS NULL"),
                        QStringLiteral("UPDATE SA_CSVFormats SET CSVType = 0 WHERE CSVType IS NULL")}));
        add(true, "UpdateCSVFormats", Statements({QStringLiteral("UPDATE SA_CSVFormats SET ExportKind = NULL WHERE ExportKind = ''")}));
        add(true, "UpdateSAWeights",
            Statements({QStringLiteral("UPDATE SA_WeightList SET IsBreedPlan = 0 WHERE IsBreedPlan IS NULL"),
                        QStringLiteral("UPDATE SA_WeightList SET IsLambPlan = 0 WHERE IsLambPlan IS NULL"),
                        QStringLiteral("UPDATE SA_WeightList SET AllowMultiple = 0 WHERE AllowMultiple IS NULL")}));
        add(true, "UpdateSAWeights2",
            Statements({QStringLiteral("UPDATE SA_WeightList SET ValidateOnImport = False"), QStringLiteral("UPDATE SA_WeightRecs SET IsValidWeight = True")}));
        add(true, "DefaultSequence",
            Statements({QStringLiteral("UPDATE sa_StkdPdks SET [Sequence] = JobNo WHERE [Sequence] IS NULL"),
                        QStringLiteral("UPDATE ls_MobRecs SET [Sequence] = JobNo WHERE [Sequence] IS NULL"),
                        QStringLiteral("UPDATE ls_Moves SET [Sequence] = JobNo WHERE [Sequence] IS NULL")}));
        add(true, "SetDateSequence8", Statements({QStringLiteral("UPDATE sa_StkdPdks SET DateSequence = INT(TheDate) + (Sequence/100000000) ")}));
        add(true, "SetSequenceAssignToMob",
            Statements({QStringLiteral("UPDATE SA_StkdPdks SET [Sequence] = -1, [DateSequence] = NULL WHERE ([JobNo] = -1) AND ([Sequence] = 0)"),
                        QStringLiteral("UPDATE sa_StkdPdks SET DateSequence = INT(TheDate) + (Sequence/100000000) ")}));
        add(true, "SetAttributeVisibility2", Statements({QStringLiteral("UPDATE LS_Attributes SET Display = 1 WHERE BCDExcept IN ('B', 'C', 'D')")}));
        add(true, "SetDefaultIARStatus", Statements({QStringLiteral("UPDATE sa_AllAnimals SET Status = 0 WHERE Status IS NULL")}));
    }
    add(data, "UpdateCottonMicronaire2", UpdateCottonMicronaire2);
    add(data, "UpdateMachOps1", Statements({QStringLiteral("UPDATE MachOps SET IsCurrent = True WHERE MachOps.MachOpID <= 12")}));
    add(data, "UpdateWorkList1", Statements({QStringLiteral("UPDATE WorkList SET MachOpID = 0 WHERE MachOpID IS NULL")}));
    add(data, "UpdateNullInventoryID1", UpdateNullInventoryID1);
    if (data && livestock) {
        add(true, "UpdateCatMG", Statements({QStringLiteral("UPDATE LS_Categories SET MatingGroups = 0 WHERE MatingGroups IS NULL")}));
        // Categories made before new ones were put in the pick lists hid their mobs from every page that
        // lists the mobs standing; no form clears the flag, so each category is offered once more.
        add(true, "LSCategoriesInPickLists1",
            Statements({QStringLiteral("UPDATE LS_Categories SET IncludeInPickLists = True WHERE (IncludeInPickLists = False) OR (IncludeInPickLists IS NULL)")}));
        // A dataset with no shearing has no wool lots of an older version to put right: the Wool
        // System view need not ask for the one-off validation of its bales when it first opens.
        add(true, "WoolBalesNothingToValidate1", [] {
            if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Shearings"), {}, 0) == 0)
                SetConfigBoolean(clDataset, QStringLiteral("FixWoolBales1"), true);
        });
        add(true, "DefaultSA_AllAnimalsForFieldSET", Statements({QStringLiteral("UPDATE SA_AllAnimals set [SET] = 1 where [SET] is null")}));
    }
    add(data, "UpdateGPDiary1", UpdateGPDiary1);
    add(data, "SystemNewKSeedUnit2", [] {
        DeleteOldFlag("SystemNewKSeedUnit1");
        WriteUnits({{33, "KSeed", "1000 Seeds", "O", 1, true, false}}, false);
    });
    add(data, "SystemNewCMUnit2", [] {
        DeleteOldFlag("SystemNewCMUnit1");
        WriteUnits({{34, "M³", "Cubic Metres", "L", 1000, true, false}});
    });
    add(data, "SystemNewFluidOunceUnit1",
        // The UK fluid ounce is a twentieth of an imperial pint, in the US pints of its family.
        [] { WriteUnits({{35, "Oz", "Fluid Ounce US", "L", 0.0625, false, true}, {36, "Oz", "Fluid Ounce UK", "L", 0.0284130625 / 0.473176473, false, true}}); });
    add(data, "SystemNewImperialBaleUnit1", [] { WriteUnits({{37, "Bale", "Bales", "M", 500, false, true}}); });
    add(data, "SystemNewImperialAreaTypeUnits1", [] {
        RunSQL(QStringLiteral("UPDATE Units SET Scale = 43560 WHERE UnitID = 25"));
        WriteUnits({{38, "ft²", "Sq. Feet", "A", 1, false, true}, {39, "yd²", "Sq. Yard", "A", 9, false, true}, {40, "in²", "Sq. Inch", "A", 1.0 / 144, false, true}});
    });
    add(data, "SystemUpdateImperialUnits1", [] {
        RunSQL(QStringLiteral("UPDATE Units SET Scale = 2000 WHERE UnitID = 20"));
        RefreshUnitsList();
    });
    add(data, "SystemUpdateUnitFlags2", SystemUpdateUnitFlags2);
    add(data, "SystemUpdateVolumetricUnits1", [] {
        RunSQL(QStringLiteral("UPDATE Units SET Unit = 'mm', LongUnit = 'Millimetres' WHERE UnitID = 31"));
        RunSQL(QStringLiteral("UPDATE Units SET Unit = 'in', LongUnit = 'Inches' WHERE UnitID = 32"));
        RefreshUnitsList();
    });
    add(data && livestock, "UpdateLS_AttributesBW1", UpdateLS_AttributesBW1);
    add(data && livestock && !force && !GetConfigBoolean(clAllClients, QStringLiteral("UpdateLS_Matings1"), false), "UpdateLS_Matings1", [] {
        ExecuteSQLQuiet(QStringLiteral("INSERT INTO SA_MATINGSIRES ( ClientID, JobNo, AnimalID, MatingType, NumNonSA, OutDate ) SELECT DISTINCT "
                                       "SA_Matings.ClientID, SA_Matings.JobNo, SA_Matings.SireAID, SA_Matings.MatingType, SA_Matings.NumNonSA, "
                                       "SA_Matings.SireOutDate FROM SA_Matings WHERE ((SIREAID IS NOT NULL) AND (SireAID > -1)) AND (JobNo <> -1) "));
        ExecuteSQLQuiet(QStringLiteral("INSERT INTO SA_MatingDams ( ClientID, JobNo, AnimalID, MatingType ) SELECT DISTINCT SA_Matings.ClientID, "
                                       "SA_Matings.JobNo, SA_Matings.DamAID, SA_Matings.MatingType FROM SA_Matings WHERE (DAMAID IS NOT NULL) AND (JobNo <> -1) "));
        ExecuteSQLQuiet(QStringLiteral("INSERT INTO SA_MatingPairs ( ClientID, JobNo, DamAID, SireAID, MatingType ) SELECT DISTINCT SA_Matings.ClientID, "
                                       "SA_Matings.JobNo, SA_Matings.DamAID, SA_Matings.SireAID, SA_Matings.MatingType FROM SA_Matings WHERE (DAMAID IS "
                                       "NOT NULL) AND ((SIREAID IS NOT NULL) AND (SireAID > -1)) "));
        ExecuteSQLQuiet(QStringLiteral("INSERT INTO SA_PregTests ( ClientID, JobNo, TheDate, AnimalID, Pregnant, Embryo, PredictedBirthGroup, "
                                       "PredictedBirthDate ) SELECT DISTINCT SA_Matings.ClientID, SA_Matings.PregTestJobNo, SA_Matings.PregTestDate, "
                                       "SA_Matings.DamAID, SA_Matings.Pregnant, SA_Matings.Embryo, SA_Matings.PredictedBirthGroup, "
                                       "SA_Matings.PredictedBirthDate FROM SA_Matings WHERE SA_Matings.PregTestJobNo IS NOT NULL"));
    });
    add(data && !force && !GetConfigBoolean(clAllClients, QStringLiteral("UpdatePerennials1"), false), "UpdatePerennials1", UpdatePerennials1);
    add(data && ProgramFlags.HorticultureFlag, "FixJobAndLabourRowRecs1", FixJobAndLabourRowRecs1);
    add(data, "UpdatePerennialRowLengths1", UpdatePerennialRowLengths1);
    add(data, "AddGeneralOverheadsFarm1", AddGeneralOverheadsFarm1);
    add(data, "FixChemSprayRecords1", FixChemSprayRecords1);
    add(data, "FixChemSprayRecords2", FixChemSprayRecords2);
    add(data, "FixCropRecsSeedDetails1", FixCropRecsSeedDetails1);
    add(data, "DefaultWaterSourceReportUnitID1",
        Statements({QStringLiteral("UPDATE PumpList SET PumpList.ReportUnitID = PumpList.UnitID WHERE ((PumpList.ReportUnitID IS NULL) OR "
                                   "(PumpList.ReportUnitID <= 0))")}));
    add(data, "UpdatePABRHasRecheckDateFlag",
        Statements({QStringLiteral("UPDATE PABR SET HasRecheckDate = True WHERE ((PABR.PABRType = 1) AND  (EndDate < #11/17/2010#))")}));
    add(data && notDone(QStringLiteral("AddNewCropStatsIsActiveField")), "AddNewCropStatsIsActiveField",
        // Every crop row ends active; the rows that are already are not written again.
        Statements({QStringLiteral("UPDATE CropStats SET IsActive = True WHERE (IsActive IS NULL) OR (IsActive = False)"),
                    QStringLiteral("UPDATE CropStats_Budget SET IsActive = True WHERE (IsActive IS NULL) OR (IsActive = False)")}));
    add(data && ProgramFlags.HorticultureFlag, "FixFilter_AreasRecs1", Statements({QStringLiteral("DELETE FROM Filter_Areas")}));
    // The plantings the paddock wizard made before it marked them current were left out of every list
    // of current plantings; one not retired becomes current (one marked not current stays so).
    add(data, "PerennialCropsCurrent1",
        Statements({QStringLiteral("UPDATE PerennialCrops SET Current = True WHERE (Current IS NULL) AND ((RetiredYear IS NULL) OR (RetiredYear = ''))")}));
    add(data, "RemoveFodderCrops1", RemoveFodderCrops1);
    add(data, "UpdateChemRecsTgtRemoveOrphanRecords1", [] {
        ExecuteSQLQuiet(QStringLiteral("DELETE FROM ChemRecsTgt WHERE NOT EXISTS (SELECT ClientID, ChemRecsKey FROM ChemRecs   WHERE ChemRecs.ClientID = "
                                       "ChemRecsTgt.ClientID AND ChemRecs.ChemRecsKey = ChemRecsTgt.ChemRecsKey)"));
    });
    add(data && GetConfigBoolean(clDataset, QStringLiteral("Weather"), false) && GetConfigBoolean(clDataset, QStringLiteral("Rainfall"), false)
            && RainfallHooks::Installed(),
        "UpdateDailyWeatherRecords1", [] { RainfallHooks::SyncAllDailyTotalsToWeatherData(CurrentClientID()); });
    return steps;
}

} // namespace

void FixChemSprayRecords1()
{
    // Only the current client's rows: spray rows without a client become the current client's, and
    // the current client's rows whose chemical record is gone are removed. Rows of other clients
    // are theirs and stay.
    const int c = CurrentClientID();
    ExecuteSQL(QStringLiteral("UPDATE ChemRecsSpray SET ClientID = :ClientID WHERE (ClientID IS NULL)"), {{"ClientID", c}});
    ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsSpray WHERE (ClientID = :ClientID) AND (SprayID NOT IN (SELECT SprayID FROM ChemRecs WHERE "
                              "ChemRecs.ClientID = :ClientID2))"),
               {{"ClientID", c}, {"ClientID2", c}});
}

void FixJobAndLabourRowRecs1()
{
    struct TTable { const char* Name; bool Labour; };
    for (const TTable t : {TTable{"JobRowRecs", false}, TTable{"LabrRowRecs", true}}) {
        const QString table = QString::fromLatin1(t.Name);
        const QString keys = t.Labour ? QStringLiteral("ClientID, JobNo, PdkID, PerennialID, WorkRecsKey, LabrID")
                                      : QStringLiteral("ClientID, JobNo, PdkID, PerennialID");
        std::unique_ptr<TkxQuery> groups = OpenQuery(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1").arg(keys, table), ooReRaise);
        for (groups->First(); !groups->Eof(); groups->Next()) {
            // The group's own client is part of every condition: a group of another client sharing the
            // job number is not this one.
            const int client = groups->FieldByName("ClientID")->AsInteger();
            if (client != CurrentClientID())
                continue;
            TSQLParams params{{"ClientID", client},
                              {"JobNo", groups->FieldByName("JobNo")->AsInteger()},
                              {"PdkID", groups->FieldByName("PdkID")->AsInteger()},
                              {"PerennialID", groups->FieldByName("PerennialID")->AsInteger()}};
            const int d = GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM PerennialRowSectionDetails WHERE (ClientID = :ClientID) AND "
                                                           "(PdkID = :PdkID) AND (PerennialID = :PerennialID)"),
                                            {params[0], params[2], params[3]}, 0);
            QString condition = QStringLiteral("(ClientID = :ClientID) AND (JobNo = :JobNo) AND (PdkID = :PdkID) AND (PerennialID = :PerennialID)");
            if (t.Labour) {
                condition += QStringLiteral(" AND (WorkRecsKey = :WorkRecsKey) AND (LabrID = :LabrID)");
                params.push_back({"WorkRecsKey", groups->FieldByName("WorkRecsKey")->AsInteger()});
                params.push_back({"LabrID", groups->FieldByName("LabrID")->AsInteger()});
            }
            const int e = GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2").arg(table, condition), params, 0);
            if (e >= d || e == 0 || d == 0)
                ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, condition), params);
        }
    }
}

void RemoveEIDSpaces()
{
    // Every space goes and nothing else: an electronic ID keeps all its characters.
    for (const char* table : {"SA_AllAnimals", "SA_VIDList"})
        RunSQL(QStringLiteral("UPDATE [%1] SET ElectronicID = Replace(ElectronicID, ' ', '') WHERE (ElectronicID IS NOT NULL) AND (ElectronicID LIKE ")
                   .arg(QString::fromLatin1(table))
               + Quote(QStringLiteral("* *")) + QStringLiteral(")"));
}

void FixDupConsumables1()
{
    const QString groupSQL =
        QStringLiteral("SELECT Consumable, MAX(ConID) AS HighestConID FROM Consumables GROUP BY Consumable HAVING Count(*) > 1");
    for (;;) {
        std::unique_ptr<TkxQuery> q = OpenQuery(groupSQL, ooReRaise);
        if (q->IsEmpty())
            return;
        QString base = q->FieldByName("Consumable")->AsString();
        const bool cut = base.length() >= 48;
        if (cut)
            base = base.left(48);
        int i = 1;
        QString candidate = base + QString::number(i);
        while (GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM Consumables WHERE Consumable LIKE :Name"), {{"Name", candidate}}, 0) > 0) {
            ++i;
            candidate = base + QString::number(i);
            if (cut && i > 99)
                return;
        }
        ExecuteSQL(QStringLiteral("UPDATE Consumables SET Consumable = :Name WHERE ConID = :ConID"),
                   {{"Name", candidate}, {"ConID", q->FieldByName("HighestConID")->AsInteger()}});
    }
}

void SetContactImporter(TContactImporter importer)
{
    ContactImporter() = std::move(importer);
}

QStringList ClientDataStepNames(TValidateOptions options)
{
    QStringList names;
    for (const TDataStep& s : ClientSteps(options))
        names << s.Name;
    return names;
}

void InitialiseClientData(TValidateOptions options, TProgressBar* progress)
{
    if (!IsAdminUser())
        return;
    LogDebug(ClientContext, QStringLiteral("Start"));
    const auto end = qScopeGuard([] { LogDebug(ClientContext, QStringLiteral("End")); });
    LogValidateOptions(ClientContext, options);
    const TDataStepList steps = ClientSteps(options);
    CreateUniqueDataBaseID();
    TDataStepRun run;
    run.RoutineName = ClientContext;
    run.Location = clAllClients;
    run.ReportText = QStringLiteral(
        "One or more errors were encountered when attempting to initialise this Client Dataset.\n\nWe recommend you restart your computer "
        "and reinstall %1 to correct the error.\n\nIf this problem persists then please select the \"Yes\" button to generate an error "
        "report, which you may then send to your dealer or to %2.");
    run.Force = options.Contains(vdForceDataUpdates);
    run.Progress = progress;
    RunDataSteps(run, steps);
}
