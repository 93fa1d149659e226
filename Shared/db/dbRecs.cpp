/*
 * Builds the queries behind the farm's job records and keeps rate and total cost in step while a
 * record is edited. A TRecShape describes a kind of record, RecordSQL turns it into a SELECT over
 * a common chain of joins, and CreateDataSets registers the queries when the module is
 * constructed. Tags steer the later work: 2 marks queries whose SQL DataModuleCreate stores for
 * DesignSQL, 1 those that CloseRecsDatasets can close on their own. The field handlers write to
 * fields that have handlers too, so they share the flag FChanging to stop the echo.
 */
#include "Shared/db/dbRecs.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbModuleSQL.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/RtlMath.h"

#include <QScopedValueRollback>

TRecs* Recs()
{
    // The module is looked up by name, and the cast gives null when what is found is not a TRecs.
    // Callers have to test the result, as CloseRecsDatasets does.
    return dynamic_cast<TRecs*>(GlobalDataModule(QStringLiteral("TRecs")));
}

namespace {

// How a record query differs from the common shape: the record table's columns, the farm, paddock,
// crop and variety names, the kind's own columns, the crop IDs, the crop-totals harvest type, the plan
// header and links, the project and whether the job has notes.
struct TRecShape {
    QString Table;               // the record table
    QString Own;                 // the kind's own columns, after the variety
    QStringList OwnJoins;        // their joins, after the common ones
    bool CropIDs = true;         // CropNames.CropID and CropVarieties.VarietyID
    bool CropTotals = true;      // crop and variety through the crop totals (else the record's own)
    bool ClientJoins = false;    // paddock, farm and crop totals joined also on ClientID
    bool ConvertedPlan = true;   // the converted plan's number
    bool ProjectCode = true;     // the project's code
    QString Mix;                 // the mix name column and its join
    QString MixJoin;
    // The condition without the word WHERE; left empty, the query is unfiltered.
    QString Where;
};

// Columns and joins are collected in two separate lists and put together at the end. Some flags
// are therefore tested twice: CropTotals and ConvertedPlan each add a column above and the join it
// reads from below. Changing one side alone would leave the SQL naming a table that is not joined.
QString RecordSQL(const TRecShape& s)
{
    const QString& t = s.Table;
    QStringList columns{t + QStringLiteral(".*"), QStringLiteral("Farms.Farm"), QStringLiteral("PdkStats.Pdk"),
                        QStringLiteral("PdkStats.Paddock"), QStringLiteral("CropNames.CropName"), QStringLiteral("CropVarieties.Variety")};
    if (!s.Own.isEmpty())
        columns << s.Own;
    if (s.CropIDs)
        columns << QStringLiteral("CropNames.CropID") << QStringLiteral("CropVarieties.VarietyID");
    if (s.CropTotals)
        columns << QStringLiteral("CropStats.HarvType");
    columns << QStringLiteral("PABR.PABRName") << QStringLiteral("PABR.PABRType") << QStringLiteral("PABR.EndDate")
            << QStringLiteral("PABR.StartOrRecheckedDate") << QStringLiteral("PABR.HasRecheckDate") << QStringLiteral("PlannedJobs.PlanNo");
    // PlanNo is the number of the plan row with the record's own job number; WasPlanNo is that of
    // a plan which was converted into this job. Both come from PlannedJobs, which is why the table
    // is joined a second time under the alias ConvertedPlans.
    if (s.ConvertedPlan)
        columns << QStringLiteral("ConvertedPlans.PlanNo AS WasPlanNo");
    columns << QStringLiteral("PlannedJobs.PABRName AS PlanName") << QStringLiteral("ProjectJobsBrowse.ProjectName");
    if (s.ProjectCode)
        columns << QStringLiteral("ProjectJobsBrowse.Code");
    // A job without a JobNotes row gives nulls in both columns through the left join, so
    // HasJobNotes is False for it. Notes or linked documents alone are enough for True.
    columns << QStringLiteral("ProjectJobsBrowse.ProjectID")
            << QStringLiteral("IIf((JobNotes.Notes Is Not Null) Or (JobNotes.LinkedDocuments Is Not Null), True, False) AS HasJobNotes");
    if (!s.Mix.isEmpty())
        columns << s.Mix;

    // The joins on the client number as well, where the kind asks for it.
    const auto client = [&s](const QString& a, const QString& b) {
        // For ChemRecs and PdkStats this gives " AND (ChemRecs.ClientID = PdkStats.ClientID)".
        // Otherwise the text is empty and the join rests on the IDs alone.
        return s.ClientJoins ? QStringLiteral(" AND (%1.ClientID = %2.ClientID)").arg(a, b) : QString();
    };
    QStringList joins;
    // Left joins keep a record in the result when its paddock, crop or plan is not found, with
    // nulls in those columns. A joined table with two matching rows lists the record twice, so a
    // new join should match at most one row unless repeats are wanted.
    joins << QStringLiteral("LEFT JOIN PdkStats ON (%1.PdkID = PdkStats.PdkID)%2").arg(t, client(t, QStringLiteral("PdkStats")))
          << QStringLiteral("LEFT JOIN Farms ON (PdkStats.FarmID = Farms.FarmID)%1").arg(client(QStringLiteral("PdkStats"), QStringLiteral("Farms")));
    // Both branches join the crop tables under the same names, so the column list above and a
    // kind's own joins can use CropNames and CropVarieties whichever way the crop was reached.
    if (s.CropTotals) {
        joins << QStringLiteral("LEFT JOIN CropStats ON (%1.PdkID = CropStats.PdkID) AND (%1.[Year] = CropStats.[Year]) AND (%1.CropCode = "
                                "CropStats.CropCode)%2")
                     .arg(t, client(t, QStringLiteral("CropStats")))
              << QStringLiteral("LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID")
              << QStringLiteral("LEFT JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID");
    } else {
        joins << QStringLiteral("LEFT JOIN CropNames ON %1.CropID = CropNames.CropID").arg(t)
              << QStringLiteral("LEFT JOIN CropVarieties ON %1.VarietyID = CropVarieties.VarietyID").arg(t);
    }
    joins << QStringLiteral("LEFT JOIN PABR ON %1.PABRID = PABR.PABRID").arg(t)
          << QStringLiteral("LEFT JOIN PlannedJobs ON %1.JobNo = PlannedJobs.JobNo").arg(t);
    if (s.ConvertedPlan)
        joins << QStringLiteral("LEFT JOIN PlannedJobs AS ConvertedPlans ON %1.JobNo = ConvertedPlans.ConvertedToJobNo").arg(t);
    joins << QStringLiteral("LEFT JOIN ProjectJobsBrowse ON %1.JobNo = ProjectJobsBrowse.JobNo").arg(t)
          << QStringLiteral("LEFT JOIN JobNotes ON %1.JobNo = JobNotes.JobNo").arg(t);
    // The kind's own joins follow the common ones because some of them read common tables, such as
    // the units found through CropNames.HarvestUnit. Placed earlier, they would refer to a table
    // not yet joined.
    joins << s.OwnJoins;
    if (!s.MixJoin.isEmpty())
        joins << s.MixJoin;
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral("\nFROM ") + NestedJoins(t, joins);
    if (!s.Where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + s.Where;
    return sql;
}

// Describes one kind of record kept in HarvRecsOther, picked out by its HarvType letter. The money
// and yield columns are worked out in the SQL: 20 units from an area of 5 at a price of 30 give
// TotIncome 600, YieldPer 4 and IncomePer 120.
TRecShape OtherHarvest(const QString& letter)
{
    TRecShape s;
    s.Table = QStringLiteral("HarvRecsOther");
    s.CropTotals = false;
    s.Own = QStringLiteral("Units.Unit AS HarvUnit, Units_1.Unit AS HarvPerUnitPer, [UnitPrice]*[TotUnits] AS TotIncome, "
                           "[TotUnits]/[HarvRecsOther].[Area] AS YieldPer, ([UnitPrice]*[TotUnits])/[HarvRecsOther].[Area] AS IncomePer");
    s.OwnJoins = {QStringLiteral("LEFT JOIN Units ON CropNames.HarvestUnit = Units.UnitID"),
                  QStringLiteral("LEFT JOIN Units AS Units_1 ON CropNames.HarvestUnitPer = Units_1.UnitID")};
    s.Where = QStringLiteral("(HarvRecsOther.HarvType=\"%1\")").arg(letter);
    return s;
}

// Several kinds of record share the table CMonRecs and are told apart by CmonType: 0 CObsRecs, 1
// PestRecs, 2 WeedRecs, 3 YieldEstRecs, 4 ContaminantsRecs. The caller supplies the item columns,
// since ProblemID points to a different table depending on the kind.
TRecShape Monitoring(int cmonType, const QString& own, const QStringList& ownJoins)
{
    TRecShape s;
    s.Table = QStringLiteral("CMonRecs");
    s.Own = own;
    s.OwnJoins = ownJoins;
    s.CropIDs = false;
    s.Where = QStringLiteral("(CMonRecs.CmonType = %1)").arg(cmonType);
    return s;
}

// CMonRecs is written into the text, so this join fits the monitoring queries and no other record
// table.
const QString StageJoin = QStringLiteral("LEFT JOIN GrowthStagesMaster ON CMonRecs.GrowthID = GrowthStagesMaster.GrowthID");

// Builds the one record query that is grouped. A record can match several LabrRecs rows, and the
// grouping folds them back into a single row. The list in keys serves both the SELECT and the
// GROUP BY, because a selected column that is not aggregated must also be grouped; a new plain
// column therefore belongs in keys.
QString ManuRecsSQL()
{
    const QString keys = QStringLiteral(
        "ManuRecs.ClientID, ManuRecs.JobNo, ManuRecs.PdkID, ManuRecs.[Year], ManuRecs.CropCode, ManuRecs.Area, ManuRecs.TheDate, "
        "ManuRecs.MethodId, ManuRecs.Hours, ManuRecs.Labour, ManuRecs.Contract, ManuRecs.TotCst, ManuRecs.PABRID, ManuRecs.AutoRecID, "
        "ManuRecs.URI, ManuRecs.YrPercent, ManuRecs.WorkRecsKey, ManuRecs.ContractRecsKey, ManuRecs.MapId, ManuRecs.Applied, "
        "ManuRecs.YearPCID, Farms.Farm, PdkStats.Pdk, PdkStats.Paddock, CropNames.CropName, CropVarieties.Variety, WorkList.Method, "
        "CropNames.CropID, CropVarieties.VarietyID, CropStats.HarvType, PABR.PABRName, PABR.PABRType, PABR.EndDate, "
        "PABR.StartOrRecheckedDate, PABR.HasRecheckDate, PlannedJobs.PlanNo, ConvertedPlans.PlanNo, PlannedJobs.PABRName, "
        "ProjectJobsBrowse.ProjectName, ProjectJobsBrowse.Code, ProjectJobsBrowse.ProjectID, JobNotes.Notes, JobNotes.LinkedDocuments");
    QString select = keys;
    // Aliases are allowed in the SELECT but not in the GROUP BY, so they are put in by text
    // replacement on the copy. Each pattern has to match keys to the letter, commas included;
    // after a change in keys that breaks the match, the alias would silently not appear.
    select.replace(QStringLiteral("ConvertedPlans.PlanNo,"), QStringLiteral("ConvertedPlans.PlanNo AS WasPlanNo,"));
    select.replace(QStringLiteral("PlannedJobs.PABRName,"), QStringLiteral("PlannedJobs.PABRName AS PlanName,"));
    select.replace(QStringLiteral(", JobNotes.Notes, JobNotes.LinkedDocuments"),
                   QStringLiteral(", Not ((JobNotes.Notes Is Null) And (JobNotes.LinkedDocuments Is Null)) AS HasJobNotes"));
    // CostUnit, CostUnitID and CostPackID are constant zeros. Supplier1 prefers the supplier of
    // the labour record, then that of the contract record, then an empty text. Max picks one name
    // per group: rows with "North" and "South" give one record showing "South".
    select.replace(QStringLiteral(", WorkList.Method,"),
                   QStringLiteral(", CDbl(0.0) AS CostUnit, Max(0) AS CostUnitID, Max(0) AS CostPackID, WorkList.Method, "
                                  "Max(IIf(invSuppliers.Supplier Is Not Null, invSuppliers.Supplier, IIf(invSuppliers_1.Supplier Is Not "
                                  "Null, invSuppliers_1.Supplier, \"\"))) AS Supplier1,"));
    // Paddock and farm are inner joins here, unlike in RecordSQL, so a record whose paddock or
    // farm is not found is left out. LabrRecs and InvSuppliers are each joined twice, once for the
    // labour key and once for the contract key.
    const QStringList joins{
        QStringLiteral("INNER JOIN PdkStats ON ManuRecs.PdkID = PdkStats.PdkID"),
        QStringLiteral("INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID"),
        QStringLiteral("LEFT JOIN CropStats ON (ManuRecs.PdkID = CropStats.PdkID) AND (ManuRecs.[Year] = CropStats.[Year]) AND "
                       "(ManuRecs.CropCode = CropStats.CropCode)"),
        QStringLiteral("LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID"),
        QStringLiteral("LEFT JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID"),
        QStringLiteral("LEFT JOIN PABR ON ManuRecs.PABRID = PABR.PABRID"),
        QStringLiteral("LEFT JOIN PlannedJobs ON ManuRecs.JobNo = PlannedJobs.JobNo"),
        QStringLiteral("LEFT JOIN PlannedJobs AS ConvertedPlans ON ManuRecs.JobNo = ConvertedPlans.ConvertedToJobNo"),
        QStringLiteral("LEFT JOIN ProjectJobsBrowse ON ManuRecs.JobNo = ProjectJobsBrowse.JobNo"),
        QStringLiteral("LEFT JOIN JobNotes ON ManuRecs.JobNo = JobNotes.JobNo"),
        QStringLiteral("LEFT JOIN WorkList ON ManuRecs.MethodID = WorkList.MethodId"),
        QStringLiteral("LEFT JOIN LabrRecs ON (ManuRecs.WorkRecsKey = LabrRecs.WorkRecsKey) AND (ManuRecs.ClientID = LabrRecs.ClientID)"),
        QStringLiteral("LEFT JOIN InvSuppliers AS invSuppliers ON LabrRecs.LabrID = invSuppliers.SupplierID"),
        QStringLiteral("LEFT JOIN LabrRecs AS LC ON ManuRecs.ContractRecsKey = LC.WorkRecsKey"),
        QStringLiteral("LEFT JOIN InvSuppliers AS invSuppliers_1 ON LC.LabrID = invSuppliers_1.SupplierID")};
    // The untouched list is used here, without the aliases and aggregates that were put into
    // select.
    QString groupBy = keys;
    return QStringLiteral("SELECT ") + select + QStringLiteral("\nFROM ") + NestedJoins(QStringLiteral("ManuRecs"), joins)
         + QStringLiteral("\nGROUP BY ") + groupBy;
}

// The harvest records summed per paddock and job, in the server dialect.
const char* const HarvRecsByPdkSQL =
    "SELECT HarvRecs.ClientID, Farms.Farm, HarvRecs.PdkID, PdkStats.Pdk, PdkStats.Paddock, HarvRecs.[Year], HarvRecs.JobNo, "
    "HarvRecs.HarvDestID, HarvRecs.Receipt, HarvRecs.Class, HarvRecs.PABRID, HarDsLst.Destination, CropStats.HarvType, "
    "Units.Unit AS HarvUnit, Units_1.Unit AS HarvUnitPer, PABR.PABRName, PABR.PABRType, PlannedJobs.PlanNo, "
    "PlannedJobs.PABRName AS PlanName, ProjectJobsBrowse.ProjectName, ProjectJobsBrowse.Code, ProjectJobsBrowse.ProjectID, "
    "HarvRecs.Applied, MIN(HarvRecs.TheDate) AS TheDate, MIN(HarvRecs.UnitPrice) AS UnitPrice, MIN(HarvRecs.PackID) AS PackID, "
    "SUM(HarvRecs.TotUnits) AS TotUnits, SUM(HarvRecs.TotCottonUnits) AS TotCottonUnits, SUM(HarvRecs.SeedKg) AS SeedKg, "
    "SUM(HarvRecs.TrashKg) AS TrashKg, SUM(HarvRecs.MoteKg) AS MoteKg, SUM(HarvRecs.TurnOut) AS TurnOut, "
    "SUM(HarvRecs.Discounts) AS Discounts, SUM(HarvRecs.Premiums) AS Premiums, SUM(HarvRecs.UnitPrice * HarvRecs.TotUnits) AS TOTPRICE, "
    "SUM(CASE WHEN HarvRecs.PackID > 0 AND Packages.Multiples <> 0 THEN HarvRecs.TotUnits / Packages.Multiples ELSE 0.0 END) AS PackageTotUnits, "
    "MIN(PdkStats.AArea) AS AREA "
    "FROM HarvRecs LEFT OUTER JOIN PdkStats ON HarvRecs.PdkID = PdkStats.PdkID "
    "LEFT OUTER JOIN Farms ON PdkStats.FarmID = Farms.FarmID "
    "LEFT OUTER JOIN CropStats ON HarvRecs.PdkID = CropStats.PdkID AND HarvRecs.[Year] = CropStats.[Year] AND HarvRecs.CropCode = CropStats.CropCode "
    "LEFT OUTER JOIN CropNames ON CropStats.CropID = CropNames.CropID "
    "LEFT OUTER JOIN Units ON CropNames.HarvestUnit = Units.UnitID "
    "LEFT OUTER JOIN Units AS Units_1 ON CropNames.HarvestUnitPer = Units_1.UnitID "
    "LEFT OUTER JOIN HarDsLst ON HarvRecs.HarvDestID = HarDsLst.HarvDestID "
    "LEFT OUTER JOIN Packages ON HarvRecs.PackID = Packages.PackID "
    "LEFT OUTER JOIN PABR ON HarvRecs.PABRID = PABR.PABRID "
    "LEFT OUTER JOIN PlannedJobs ON HarvRecs.JobNo = PlannedJobs.JobNo "
    "LEFT OUTER JOIN ProjectJobsBrowse ON HarvRecs.JobNo = ProjectJobsBrowse.JobNo "
    "GROUP BY HarvRecs.ClientID, Farms.Farm, HarvRecs.PdkID, PdkStats.Pdk, PdkStats.Paddock, HarvRecs.[Year], HarvRecs.JobNo, "
    "HarvRecs.HarvDestID, HarvRecs.Receipt, HarvRecs.Class, HarvRecs.PABRID, HarDsLst.Destination, CropStats.HarvType, Units.Unit, "
    "Units_1.Unit, PABR.PABRName, PABR.PABRType, PlannedJobs.PlanNo, PlannedJobs.PABRName, ProjectJobsBrowse.ProjectName, "
    "ProjectJobsBrowse.Code, ProjectJobsBrowse.ProjectID, HarvRecs.Applied /*KX*/";

// Columns of a record query that stay out of sight, and those that callers cannot change.
const QStringList HiddenColumns{"ClientID", "AutoRecID", "URI", "PABRID", "PABRName", "PABRType", "StartOrReCheckedDate", "EndDate",
                                "HasRecheckDate", "Applied", "PlanNo", "PlanName", "ProjectName", "ProjectID", "HasJobNotes",
                                "BatchNo", "BatchID", "ExportStatusCode"};
// WasPlanNo and Code are in this list but not among the hidden columns, so they can be seen but
// not changed. The other names are in both lists.
const QStringList ReadOnlyColumns{"PABRName", "PABRType", "StartOrReCheckedDate", "EndDate", "HasRecheckDate", "PlanNo", "WasPlanNo",
                                  "PlanName", "ProjectName", "Code", "ProjectID"};

} // namespace

TRecs::TRecs(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TRecs"))
{
    // The list frees the stored SQL objects together with itself. The data sets have to exist
    // before DataModuleCreate runs, as it walks them to fill this list.
    FDesignSQL.SetOwnsObjects(true);
    CreateDataSets();
    DataModuleCreate();
}

TRecs::~TRecs() = default;

void TRecs::CreateDataSets()
{
    // Registers a job-record query. Tag 2 puts its SQL within reach of DesignSQL, and the fields
    // are declared from the SELECT list, so a calculated field is added after this call, as
    // FertRecs does.
    const auto record = [this](const QString& name, const TRecShape& shape) {
        TkxQuery* q = AddQuery(name, RecordSQL(shape), true);
        q->SetTag(2);
        DeclareFieldsFromColumns(q);
        // Edits of the records reach the edit/delete log under their record table.
        AttachEditDeleteLog(q, shape.Table);
        return q;
    };
    // Registers a query with tag 1, which CloseRecsDatasets closes even when asked for the tagged
    // ones alone. Its SQL is not stored for DesignSQL, and no fields are declared for it here.
    const auto shared = [this](const QString& name, const QString& sql, const QString& table) {
        TkxQuery* q = AddQuery(name, sql, true);
        q->SetTag(1);
        AttachEditDeleteLog(q, table);
        return q;
    };

    shared(QStringLiteral("CropStats"), QStringLiteral("SELECT CropStats.* FROM CropStats"), QStringLiteral("CropStats"));

    // The two Scale columns are not just for display: FertRecsCalcFields, SetTotalCost and SetRate
    // read them by these aliases, so renaming them breaks the calculations.
    TRecShape fert;
    fert.Table = QStringLiteral("FertRecs");
    fert.Own = QStringLiteral("Consumables.Consumable AS Fertiliser, Consumables.ACCode, Units.Unit AS ApplUnitsText, Units_1.Unit AS "
                              "PurchUnitsText, Units.Scale AS ApplUnitsScale, Units_1.Scale AS PurchUnitsScale");
    fert.OwnJoins = ConsumableJoins(fert.Table, QStringLiteral("PurchUnits"));
    fert.Mix = QStringLiteral("FertiliserMixes.MixName");
    fert.MixJoin = QStringLiteral("LEFT JOIN FertiliserMixes ON FertRecs.MixID = FertiliserMixes.MixID");
    TkxQuery* fertRecs = record(QStringLiteral("FertRecs"), fert);
    // TotUnits is worked out in code for fertiliser, while ChemRecs gets a column of the same name
    // from its SQL.
    DeclareCalculated(fertRecs, QStringLiteral("TotUnits"), ftFloat);
    fertRecs->OnCalcFields = [this](TDataSet* ds) { FertRecsCalcFields(ds); };

    TRecShape chem;
    chem.Table = QStringLiteral("ChemRecs");
    // The same formula as in FertRecsCalcFields, but evaluated by the database. When a unit is not
    // found its scale is null, and TotUnits is then null as well.
    chem.Own = QStringLiteral("Consumables.Consumable AS Chemical, Consumables.ACCode, Units.Unit AS ApplUnitsText, Units_1.Unit AS "
                              "PurchUnitsText, Units.Scale AS ApplUnitsScale, Units_1.Scale AS PurchUnitsScale, "
                              "[Rate]*[ChemRecs].[Area]*[Units].[Scale]/[Units_1].[Scale] AS TotUnits");
    chem.OwnJoins = ConsumableJoins(chem.Table, QStringLiteral("PurchUnits"));
    // Paddock, farm and crop totals must match on the client here too, so equal IDs under two
    // clients do not mix.
    chem.ClientJoins = true;
    record(QStringLiteral("ChemRecs"), chem);

    // Fodder, straw and hay are three views of one table, and their edits are all logged under
    // HarvRecsOther.
    record(QStringLiteral("FoddRecs"), OtherHarvest(QStringLiteral("F")));
    record(QStringLiteral("StrawRecs"), OtherHarvest(QStringLiteral("S")));
    record(QStringLiteral("HayRecs"), OtherHarvest(QStringLiteral("H")));

    AddQuery(QStringLiteral("FertNutrRecs"),
             QStringLiteral("SELECT MasterNutrients.Nutrient, FertNutrList.Percent, FertNutrList.URI\n"
                            "FROM (FertRecs LEFT JOIN FertNutrList ON FertRecs.ConID = FertNutrList.ConID) LEFT JOIN MasterNutrients ON "
                            "FertNutrList.NutrientID = MasterNutrients.NutrientID\n"
                            "WHERE FertNutrList.ConID = :AConID"),
             true)
        ->SetTag(2);
    // The parameter's type is fixed here; its value has to be supplied before the query is opened.
    Query(QStringLiteral("FertNutrRecs"))->ParamByName(QStringLiteral("AConID"))->SetDataType(ftInteger);
    AddQuery(QStringLiteral("HarvMonSel"),
             QStringLiteral("SELECT HarvMonSel.HarvMonId, HarvMonMaster.Item\n"
                            "FROM HarvMonMaster INNER JOIN HarvMonSel ON HarvMonMaster.HarvMonID = HarvMonSel.HarvMonId\n"
                            "WHERE HarvMonSel.CropID = :CropID"),
             false)
        ->ParamByName(QStringLiteral("CropID"))
        ->SetDataType(ftInteger);
    // The query is named PADiary but its table is PA_Diary, and the log gets the table's name. It
    // shows the entries of a single date, so DiaryDate needs a value before opening.
    TkxQuery* diary = shared(QStringLiteral("PADiary"), QStringLiteral("SELECT * FROM PA_Diary WHERE TheDate=:DiaryDate"),
                             QStringLiteral("PA_Diary"));
    diary->ParamByName(QStringLiteral("DiaryDate"))->SetDataType(ftDate);

    TRecShape irri;
    irri.Table = QStringLiteral("IrriRecs");
    irri.Own = QStringLiteral("PumpList.Pump, Valves.Valve");
    irri.OwnJoins = {QStringLiteral("LEFT JOIN PumpList ON IrriRecs.PumpID = PumpList.PumpID"),
                     QStringLiteral("LEFT JOIN Valves ON IrriRecs.ValveID = Valves.ValveID")};
    // Without the converted plan the result has no WasPlanNo column, so code that handles several
    // record queries cannot count on it. SundRecs is built the same way.
    irri.ConvertedPlan = false;
    record(QStringLiteral("IrriRecs"), irri);

    TRecShape sund;
    sund.Table = QStringLiteral("SundRecs");
    sund.Own = QStringLiteral("Consumables.Consumable, Consumables.ACCode, Units.Unit AS ApplUnitsText, Units_1.Unit AS PurchUnitsText");
    // The purchase unit comes from the consumable's SundUnitId instead of PurchUnits. No Scale
    // columns are selected, so SetTotalCost and SetRate cannot work on this query.
    sund.OwnJoins = ConsumableJoins(sund.Table, QStringLiteral("SundUnitId"));
    sund.ConvertedPlan = false;
    record(QStringLiteral("SundRecs"), sund);

    shared(QStringLiteral("FPYStats"),
           QStringLiteral("SELECT FPYStats.*, PaddockListAll.Farm, PaddockListAll.Pdk, PaddockListAll.Paddock, PaddockListAll.FarmID, "
                          "PaddockListAll.IsCurrent, PaddockListAll.AArea, PaddockListAll.Size, PaddockListAll.GaugeID\n"
                          "FROM FPYStats INNER JOIN PaddockListAll ON (FPYStats.ClientID = PaddockListAll.ClientID) AND (FPYStats.PdkID = "
                          "PaddockListAll.PdkID)\n"
                          "ORDER BY PaddockListAll.Farm, PaddockListAll.Pdk"),
           QStringLiteral("FPYStats"));
    shared(QStringLiteral("YearAlloc"), QStringLiteral("SELECT YearAlloc.* FROM YearAlloc"), QStringLiteral("YearAlloc"))
        ->Options()
        .QuoteNames = true;

    // For weeds and pests ProblemID refers to TargetsList, for observations and yield estimates to
    // CMonItemsMaster, for contaminants to ContaminantsView. Each of these queries names the
    // result Item, so a reader can use one column name for all of them.
    const QString weedTarget = QStringLiteral("GrowthStagesMaster.Stage, TargetsList.ItemName AS Item");
    const QString targetJoin = QStringLiteral("LEFT JOIN TargetsList ON CMonRecs.ProblemID = TargetsList.ItemID");
    record(QStringLiteral("WeedRecs"), Monitoring(2, weedTarget, {StageJoin, targetJoin}));
    record(QStringLiteral("PestRecs"),
           Monitoring(1, weedTarget + QStringLiteral(", PestStages.PestStage"),
                      {StageJoin, targetJoin, QStringLiteral("LEFT JOIN PestStages ON CMonRecs.PestStageID = PestStages.PestStageID")}));
    const QString observation = QStringLiteral("CMonItemsMaster.Item, GrowthStagesMaster.Stage");
    const QString itemJoin = QStringLiteral("LEFT JOIN CMonItemsMaster ON CMonRecs.ProblemID = CMonItemsMaster.ItemID");
    record(QStringLiteral("CObsRecs"), Monitoring(0, observation, {itemJoin, StageJoin}));

    TRecShape mach;
    mach.Table = QStringLiteral("MachRecs");
    mach.Own = QStringLiteral("WorkList.Method, MachOps.Description AS MachOp");
    mach.OwnJoins = {QStringLiteral("LEFT JOIN WorkList ON MachRecs.MethodID = WorkList.MethodId"),
                     QStringLiteral("LEFT JOIN MachOps ON MachRecs.MachOpID = MachOps.MachOpID")};
    record(QStringLiteral("MachRecs"), mach);

    // The grouped SQL does not fit a TRecShape, so the steps of record() are repeated by hand:
    // tag, declared fields and log. A change to those steps has to be made here and for
    // PastureRecs too.
    TkxQuery* manu = AddQuery(QStringLiteral("ManuRecs"), ManuRecsSQL(), true);
    manu->SetTag(2);
    DeclareFieldsFromColumns(manu);
    AttachEditDeleteLog(manu, QStringLiteral("ManuRecs"));

    TRecShape crop;
    crop.Table = QStringLiteral("CropRecs");
    crop.CropIDs = false;
    crop.Own = QStringLiteral("CropVarieties.SeedCostUnit, CropNames.PlantUnits, CropNames.PlantUnitsPer, CropStats.PerennialID, "
                              "Units.Unit AS ApplUnitsText, Units_1.Unit AS ApplUnitsPerText, SeedRecs.LineNo");
    // The planting units are read from CropNames, which the common joins supply. SeedRecs is
    // matched on job and paddock, so a planting with two seed lines appears as two rows that
    // differ in LineNo.
    crop.OwnJoins = {QStringLiteral("LEFT JOIN Units ON CropNames.PlantUnits = Units.UnitID"),
                     QStringLiteral("LEFT JOIN Units AS Units_1 ON CropNames.PlantUnitsPer = Units_1.UnitID"),
                     QStringLiteral("LEFT JOIN SeedRecs ON (CropRecs.JobNo = SeedRecs.JobNo) AND (CropRecs.PdkID = SeedRecs.PdkID)")};
    record(QStringLiteral("CropRecs"), crop);

    TRecShape harv;
    harv.Table = QStringLiteral("HarvRecs");
    harv.CropIDs = false;
    // PackageTotUnits converts the harvest into packages: 1000 units with Multiples 50 are 20
    // packages. A record without a package gives 0. Units is joined three times, for the harvest
    // unit, the unit it is measured per, and the unit of the package.
    harv.Own = QStringLiteral("HarvRecs.UnitPrice*HarvRecs.TotUnits AS TotPrice, HarDsLst.Destination, Units.Unit AS HarvUnit, Units_1.Unit "
                              "AS HarvUnitPer, Packages.PackName, Packages.ShortName AS PackageShortName, Packages.Multiples AS "
                              "PackageMultiples, Packages.UnitID AS PackageBaseUnitID, Units_2.Unit AS PackageBaseUnit, Units_2.LongUnit AS "
                              "PackageBaseUnitLong, IIf(HarvRecs.PackID > 0, HarvRecs.TotUnits / Packages.Multiples, 0.0) AS PackageTotUnits");
    harv.OwnJoins = {QStringLiteral("LEFT JOIN HarDsLst ON HarvRecs.HarvDestID = HarDsLst.HarvDestID"),
                     QStringLiteral("LEFT JOIN Units ON CropNames.HarvestUnit = Units.UnitID"),
                     QStringLiteral("LEFT JOIN Units AS Units_1 ON CropNames.HarvestUnitPer = Units_1.UnitID"),
                     QStringLiteral("LEFT JOIN Packages ON HarvRecs.PackID = Packages.PackID"),
                     QStringLiteral("LEFT JOIN Units AS Units_2 ON Packages.UnitID = Units_2.UnitID")};
    record(QStringLiteral("HarvRecs"), harv);

    TRecShape estimate = Monitoring(3, observation, {itemJoin, StageJoin});
    // Leaves out the column Code; the project's name and ID remain.
    estimate.ProjectCode = false;
    record(QStringLiteral("YieldEstRecs"), estimate);

    // Written out by hand because it starts from PaddockList instead of PdkStats and has its own
    // detail rows. The inner join on PABR drops records without a PABR row. PastureRecsDet gives
    // one row per detail of the job, so a job with three species appears three times, and one
    // without details appears once with nulls.
    TkxQuery* pasture = AddQuery(
        QStringLiteral("PastureRecs"),
        QStringLiteral("SELECT PastureRecs.*, PaddockList.Farm, PaddockList.FarmID, PaddockList.Pdk, PastureRecsDet.SpeciesID, "
                       "PastureRecsDet.Result, TargetsList.ItemName, PABR.PABRName, PABR.PABRType, PABR.EndDate, "
                       "PABR.StartOrRecheckedDate, PABR.HasRecheckDate, PABR.Season, PlannedJobs.PlanNo, ConvertedPlans.PlanNo AS WasPlanNo, "
                       "PlannedJobs.PABRName AS PlanName, ProjectJobsBrowse.ProjectName, ProjectJobsBrowse.Code, ProjectJobsBrowse.ProjectID, "
                       "IIf((JobNotes.Notes Is Not Null) Or (JobNotes.LinkedDocuments Is Not Null), True, False) AS HasJobNotes\n"
                       "FROM (((((((PastureRecs INNER JOIN PaddockList ON PastureRecs.PdkID = PaddockList.PdkID) INNER JOIN PABR ON "
                       "PastureRecs.PABRID = PABR.PABRID) LEFT JOIN PastureRecsDet ON PastureRecs.JobNo = PastureRecsDet.JobNo) LEFT JOIN "
                       "TargetsList ON PastureRecsDet.SpeciesID = TargetsList.ItemID) LEFT JOIN PlannedJobs ON PastureRecs.JobNo = "
                       "PlannedJobs.JobNo) LEFT JOIN PlannedJobs AS ConvertedPlans ON PastureRecs.JobNo = ConvertedPlans.ConvertedToJobNo) "
                       "LEFT JOIN ProjectJobsBrowse ON PastureRecs.JobNo = ProjectJobsBrowse.JobNo) LEFT JOIN JobNotes ON PastureRecs.JobNo = "
                       "JobNotes.JobNo"),
        true);
    pasture->SetTag(2);
    DeclareFieldsFromColumns(pasture);
    AttachEditDeleteLog(pasture, QStringLiteral("PastureRecs"));
    // Added after the fields have been declared from the columns. It gives pasture records an Item
    // column like that of the monitoring queries, holding the same caption on each row.
    DeclareCalculated(pasture, QStringLiteral("Item"), ftString, 50);
    pasture->OnCalcFields = [](TDataSet* ds) { ds->FieldByName("Item")->SetAsString(PastureCoverCaption()); };

    // Has no edit log, as its rows are sums and not single records. UnitPrice is the lowest price
    // in the group, while TOTPRICE adds up price times units row by row: 10 units at 200 and 20 at
    // 210 give UnitPrice 200, TotUnits 30 and TOTPRICE 6200, not 6000.
    AddQuery(QStringLiteral("HarvRecs_ByPdk"), QString::fromLatin1(HarvRecsByPdkSQL), true)->SetTag(2);

    TRecShape disease;
    disease.Table = QStringLiteral("DiseaseAssessmentRecs");
    disease.CropIDs = false;
    disease.Own = QStringLiteral("TargetsList.ItemName AS Item");
    disease.OwnJoins = {QStringLiteral("LEFT JOIN TargetsList ON DiseaseAssessmentRecs.ProblemID = TargetsList.ItemID")};
    record(QStringLiteral("DiseaseAssessmentRecs"), disease);

    record(QStringLiteral("ContaminantsRecs"),
           Monitoring(4, QStringLiteral("ContaminantsView.ItemName AS [Item], GrowthStagesMaster.Stage"),
                      {QStringLiteral("LEFT JOIN ContaminantsView ON CMonRecs.ProblemID = ContaminantsView.ItemID"), StageJoin}));

    // Named PdkStats although it reads PaddockList; DesignSQL finds it under the query's name.
    AddQuery(QStringLiteral("PdkStats"), QStringLiteral("SELECT * FROM PaddockList"), true)->SetTag(2);
}

void TRecs::DataModuleCreate()
{
    // The cast relies on tag 2 being given to TkxQuery objects alone, as CreateDataSets does.
    // Another kind of data set with that tag would be misread here.
    for (TDataSet* ds : DataSets())
        if (ds->Tag() == 2)
            AddDesignSQL(FDesignSQL, static_cast<TkxQuery*>(ds));
}

QString TRecs::DesignSQL(const QString& queryName) const
{
    // A name that was not stored, such as that of a query with tag 1, gives an empty string
    // instead of an error.
    const int i = FDesignSQL.IndexOf(queryName);
    return i < 0 ? QString() : static_cast<const TRecSQL*>(FDesignSQL.Objects(i))->SQL();
}

void TRecs::DressField(TDataSet*, TField* field)
{
    // Names are compared without regard to case. This is needed, not just lenient: the lists spell
    // StartOrReCheckedDate while the SQL has StartOrRecheckedDate.
    const QString& name = field->FieldName();
    if (HiddenColumns.contains(name, Qt::CaseInsensitive))
        field->SetVisible(false);
    if (ReadOnlyColumns.contains(name, Qt::CaseInsensitive))
        field->SetReadOnly(true);
    // The currency format exists on float fields, so a cost column that arrives as another type is
    // left as it is.
    if (name.compare(QLatin1String("Cost"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("TotCst"), Qt::CaseInsensitive) == 0)
        if (auto* f = dynamic_cast<TFloatField*>(field))
            f->SetCurrency(true);
}

void TRecs::FertRecsCalcFields(TDataSet* dataSet)
{
    // Converts what was applied into purchase units: rate 50 on area 10 with scales 1 and 1000 is
    // 50 * 10 * 1 / 1000 = 0.5. A purchase scale of 0 would divide by zero, so the result is then
    // 0.
    const double purchaseScale = dataSet->FieldByName("PurchUnitsScale")->AsFloat();
    dataSet->FieldByName("TotUnits")->SetAsFloat(
        purchaseScale == 0 ? 0.0
                           : dataSet->FieldByName("Rate")->AsFloat() * dataSet->FieldByName("Area")->AsFloat()
                                 * dataSet->FieldByName("ApplUnitsScale")->AsFloat() / purchaseScale);
}

// Works out TotCst from rate, area and cost per purchase unit. With rate 50, area 10, cost 600 and
// scales 1 and 1000 it is 50 * 10 * 600 * 0.001 = 300.00. The data set must have both Scale
// columns; of the queries built here, FertRecs and ChemRecs do.
void TRecs::SetTotalCost(TDataSet* ds)
{
    if (FChanging)
        return;
    // Writing TotCst can fire TotCstChange, which would compute the rate anew and overwrite what
    // the user has just typed. The flag makes that nested call return at once, and the guard
    // resets it even when a field access throws. It belongs to the module, so it covers all its
    // data sets together.
    QScopedValueRollback<bool> guard(FChanging, true);
    const double purchaseScale = ds->FieldByName("PurchUnitsScale")->AsFloat();
    const double scale = purchaseScale == 0 ? 0.0 : ds->FieldByName("ApplUnitsScale")->AsFloat() / purchaseScale;
    ds->FieldByName("TotCst")->SetAsFloat(RoundToDecimals(
        ds->FieldByName("Rate")->AsFloat() * ds->FieldByName("Area")->AsFloat() * ds->FieldByName("Cost")->AsFloat() * scale, 2));
}

// The reverse of SetTotalCost: it finds the rate that gives the entered total at the present area
// and cost. With total 300, area 10, cost 600 and scales 1 and 1000 it is 300 / 6000 * 1000 = 50.
void TRecs::SetRate(TDataSet* ds)
{
    if (FChanging)
        return;
    // Rounding makes this guard necessary. A total of 100 in the same example gives rate 16.67,
    // and working back from that would replace the typed 100 with 100.02.
    QScopedValueRollback<bool> guard(FChanging, true);
    const double applScale = ds->FieldByName("ApplUnitsScale")->AsFloat();
    const double areaCost = ds->FieldByName("Area")->AsFloat() * ds->FieldByName("Cost")->AsFloat();
    double rate = 0;
    // With no area, no cost or no application scale the rate cannot be derived, and it is set to 0
    // instead of dividing by zero.
    if (applScale != 0 && areaCost != 0)
        rate = RoundToDecimals(RoundToDecimals(ds->FieldByName("TotCst")->AsFloat(), 2) / areaCost
                                   * (ds->FieldByName("PurchUnitsScale")->AsFloat() / applScale),
                               2);
    ds->FieldByName("Rate")->SetAsFloat(rate);
}

// A new rate keeps the cost per unit and moves the total.
void TRecs::RateChange(TField* sender)
{
    SetTotalCost(sender->DataSet());
}

void TRecs::CostChange(TField* sender)
{
    SetTotalCost(sender->DataSet());
}

void TRecs::TotUnitsChange(TField* sender)
{
    SetRate(sender->DataSet());
}

// A new total keeps the cost per unit and moves the rate.
void TRecs::TotCstChange(TField* sender)
{
    SetRate(sender->DataSet());
}

// Closes the module's data sets: all of them, or with onlyTagged just those registered through
// shared(), such as CropStats and YearAlloc. The job-record queries have tag 2 and then stay open.
// Without a module there is nothing to close and the call does nothing.
void CloseRecsDatasets(bool onlyTagged)
{
    TRecs* recs = Recs();
    if (!recs)
        return;
    for (TDataSet* ds : recs->DataSets())
        if (!onlyTagged || ds->Tag() == 1)
            CloseDataset(ds);
}
