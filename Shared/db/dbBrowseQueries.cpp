// The SQL texts of the browse module's queries.
#include "Shared/db/dbBrowseQueries.h"

#include "Shared/db/dbModuleSQL.h"

namespace {

// The joins that give a record of a paddock, season and crop code its farm, paddock, crop and variety.
QStringList CropJoins(const QString& t)
{
    return {QStringLiteral("INNER JOIN PdkStats ON %1.PdkID = PdkStats.PdkID").arg(t),
            QStringLiteral("INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID"),
            QStringLiteral("LEFT JOIN CropStats ON (%1.PdkID = CropStats.PdkID) AND (%1.[Year] = CropStats.[Year]) AND (%1.CropCode = "
                           "CropStats.CropCode)")
                .arg(t),
            QStringLiteral("LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID"),
            QStringLiteral("LEFT JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID")};
}

const QString CropColumns = QStringLiteral("Farms.Farm, PdkStats.Pdk, CropNames.CropName, CropVarieties.Variety");

// A browse of paddock-activity records: the record's columns, where it happened and the kind's own
// columns, ordered by paddock (or by crop for the cropped-area views) and date.
QString RecordBrowse(const QString& t, const QString& own, const QStringList& ownJoins, const QString& where, bool byCrop)
{
    QString sql = QStringLiteral("SELECT %1.*, %2%3\nFROM %4").arg(t, CropColumns, own.isEmpty() ? QString() : QStringLiteral(", ") + own,
                                                                    NestedJoins(t, CropJoins(t) + ownJoins));
    if (!where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + where;
    sql += byCrop ? QStringLiteral("\nORDER BY CropNames.CropName, CropVarieties.Variety, Farms.Farm, PdkStats.Pdk, %1.TheDate").arg(t)
                  : QStringLiteral("\nORDER BY Farms.Farm, PdkStats.Pdk, %1.TheDate").arg(t);
    return sql;
}

const QString ConsumableUnits = QStringLiteral("Consumables.Consumable, Units.Unit AS ApplUnit, Units_1.Unit AS PurchUnit");
QString CostPerArea(const QString& t)
{
    return QStringLiteral("IIf(%1.Area > 0, %1.TotCst / %1.Area, 0) AS CostPerHa").arg(t);
}

// A crosstab of laboratory results: one row per test (where, when, crop, site) and one column per
// test item, named by the item's ID.
struct TTestCrosstab {
    QString Records;     // the test records
    QString Details;     // their results
    QString Items;       // the test items
    bool Paddock = true; // the records belong to a paddock (water tests belong to a pump)
    bool Growth = false; // the records carry a growth stage
    bool Zones = false;  // by paddock zone
    bool Short = false;  // the short form: without site and growth stage
    QString Value = QStringLiteral("Result");
    QString DetailKey = QStringLiteral("JobNo");
    QString ItemKey = QStringLiteral("Id");
};

QString TestCrosstab(const TTestCrosstab& c)
{
    const QString& r = c.Records;
    QStringList columns{r + QStringLiteral(".ClientID")};
    QStringList groups = columns;
    QStringList joins{QStringLiteral("INNER JOIN %1 ON %2.%3 = %1.%3").arg(c.Details, r, c.DetailKey),
                      QStringLiteral("INNER JOIN %1 ON %2.%3 = %1.%4").arg(c.Items, c.Details, c.ItemKey, QStringLiteral("Id"))};
    if (c.Paddock) {
        joins << CropJoins(r);
        columns << QStringLiteral("Farms.Farm") << QStringLiteral("PdkStats.Pdk") << r + QStringLiteral(".PdkID") << r + QStringLiteral(".TheDate")
                << r + QStringLiteral(".[Year] AS Season") << r + QStringLiteral(".CropCode") << QStringLiteral("CropNames.CropName AS Crop")
                << QStringLiteral("CropVarieties.Variety");
        groups << QStringLiteral("Farms.Farm") << QStringLiteral("PdkStats.Pdk") << r + QStringLiteral(".PdkID") << r + QStringLiteral(".TheDate")
               << r + QStringLiteral(".[Year]") << r + QStringLiteral(".CropCode") << QStringLiteral("CropNames.CropName")
               << QStringLiteral("CropVarieties.Variety");
    } else {
        joins << QStringLiteral("LEFT JOIN PumpList ON %1.PumpID = PumpList.PumpID").arg(r);
        columns << QStringLiteral("PumpList.Pump") << r + QStringLiteral(".TheDate");
        groups << QStringLiteral("PumpList.Pump") << r + QStringLiteral(".TheDate");
    }
    if (c.Zones) {
        joins << QStringLiteral("LEFT JOIN PdkZones ON %1.ZoneMapID = PdkZones.MapID").arg(r);
        columns << QStringLiteral("PdkZones.PdkZoneName AS Zone");
        groups << QStringLiteral("PdkZones.PdkZoneName");
    }
    if (c.Paddock && !c.Short) {
        columns << r + QStringLiteral(".Site");
        groups << r + QStringLiteral(".Site");
    }
    if (c.Growth && !c.Short) {
        joins << QStringLiteral("LEFT JOIN GrowthStagesMaster ON %1.GrowthID = GrowthStagesMaster.GrowthID").arg(r);
        columns << QStringLiteral("GrowthStagesMaster.Stage AS [Growth Stage]");
        groups << QStringLiteral("GrowthStagesMaster.Stage");
    }
    return QStringLiteral("TRANSFORM Sum(%1.%2) AS SumOfResult\nSELECT %3\nFROM %4\nGROUP BY %5\nPIVOT %6.Id")
        .arg(c.Details, c.Value, columns.join(QStringLiteral(", ")), NestedJoins(r, joins), groups.join(QStringLiteral(", ")), c.Items);
}

TTestCrosstab TestOf(const char* records, const char* details, const char* items, bool growth = false)
{
    TTestCrosstab c;
    c.Records = QString::fromLatin1(records);
    c.Details = QString::fromLatin1(details);
    c.Items = QString::fromLatin1(items);
    c.Growth = growth;
    return c;
}
TTestCrosstab ShortOf(TTestCrosstab c, bool zones = false)
{
    c.Short = true;
    c.Zones = zones;
    return c;
}

// A crosstab of crop monitoring counts: pests and weeds (by target) or observations (by item), by
// paddock or by cropped area, with zones when asked.
QString MonitoringCrosstab(bool observations, bool byCrop, bool zones)
{
    QStringList columns{QStringLiteral("CMonRecs.ClientID")};
    QStringList groups = columns;
    if (byCrop) {
        columns << QStringLiteral("CropNames.CropName AS Crop") << QStringLiteral("CropVarieties.Variety") << QStringLiteral("Farms.Farm")
                << QStringLiteral("PdkStats.Pdk");
        groups << QStringLiteral("CropNames.CropName") << QStringLiteral("CropVarieties.Variety") << QStringLiteral("Farms.Farm")
               << QStringLiteral("PdkStats.Pdk");
    } else {
        columns << QStringLiteral("Farms.Farm") << QStringLiteral("PdkStats.Pdk") << QStringLiteral("CropNames.CropName AS Crop")
                << QStringLiteral("CropVarieties.Variety");
        groups << QStringLiteral("Farms.Farm") << QStringLiteral("PdkStats.Pdk") << QStringLiteral("CropNames.CropName")
               << QStringLiteral("CropVarieties.Variety");
    }
    columns << QStringLiteral("CMonRecs.PdkID") << QStringLiteral("CMonRecs.[Year] AS Season") << QStringLiteral("CMonRecs.CropCode")
            << QStringLiteral("CMonRecs.TheDate");
    groups << QStringLiteral("CMonRecs.PdkID") << QStringLiteral("CMonRecs.[Year]") << QStringLiteral("CMonRecs.CropCode")
           << QStringLiteral("CMonRecs.TheDate");
    QStringList joins = CropJoins(QStringLiteral("CMonRecs"));
    if (zones) {
        joins << QStringLiteral("LEFT JOIN PdkZones ON CMonRecs.MapID = PdkZones.MapID");
        columns << QStringLiteral("PdkZones.PdkZoneName AS Zone");
        groups << QStringLiteral("PdkZones.PdkZoneName");
    }
    return QStringLiteral("TRANSFORM Sum(CMonRecs.Reading) AS SumOfReading\nSELECT %1\nFROM %2\nWHERE %3\nGROUP BY %4\nPIVOT CMonRecs.ProblemID")
        .arg(columns.join(QStringLiteral(", ")), NestedJoins(QStringLiteral("CMonRecs"), joins),
             observations ? QStringLiteral("CMonRecs.CmonType = 0") : QStringLiteral("(CMonRecs.CmonType = 1) OR (CMonRecs.CmonType = 2)"),
             groups.join(QStringLiteral(", ")));
}

// The nutrients applied with fertiliser records (all, or those of blends), by paddock or cropped area.
QString NutrientCrosstab(bool byCrop, bool blends)
{
    const QString rowColumns = byCrop ? QStringLiteral("CropNames.CropName AS Crop, CropVarieties.Variety, Farms.Farm, PdkStats.Pdk")
                                      : QStringLiteral("Farms.Farm, PdkStats.Pdk, CropNames.CropName AS Crop, CropVarieties.Variety");
    const QString rowGroups = byCrop ? QStringLiteral("CropNames.CropName, CropVarieties.Variety, Farms.Farm, PdkStats.Pdk")
                                     : QStringLiteral("Farms.Farm, PdkStats.Pdk, CropNames.CropName, CropVarieties.Variety");
    QStringList joins{QStringLiteral("INNER JOIN FertNutrList ON FertRecs.ConID = FertNutrList.ConID")};
    joins << CropJoins(QStringLiteral("FertRecs"));
    QString where = blends ? QStringLiteral("\nWHERE FertRecs.MixID > 0") : QString();
    return QStringLiteral("TRANSFORM Sum(FertRecs.Rate * FertNutrList.Percent / 100) AS SumOfNutrient\n"
                          "SELECT FertRecs.ClientID, %1, FertRecs.PdkID, FertRecs.[Year] AS Season, FertRecs.CropCode\n"
                          "FROM %2%3\n"
                          "GROUP BY FertRecs.ClientID, %4, FertRecs.PdkID, FertRecs.[Year], FertRecs.CropCode\n"
                          "PIVOT FertNutrList.NutrientID")
        .arg(rowColumns, NestedJoins(QStringLiteral("FertRecs"), joins), where, rowGroups);
}

// The hours each person worked on machinery or manual-task records.
QString LabourCrosstab(const QString& t)
{
    QStringList joins{QStringLiteral("INNER JOIN LabrRecs ON (%1.WorkRecsKey = LabrRecs.WorkRecsKey)").arg(t),
                      QStringLiteral("LEFT JOIN WorkList ON %1.MethodID = WorkList.MethodId").arg(t)};
    joins << CropJoins(t);
    return QStringLiteral("TRANSFORM Sum(LabrRecs.HoursWorked) AS SumOfHours\n"
                          "SELECT %1.ClientID, Farms.Farm, PdkStats.Pdk, %1.PdkID, %1.TheDate, %1.[Year] AS Season, %1.CropCode, "
                          "CropNames.CropName AS Crop, WorkList.Method, %1.JobNo\n"
                          "FROM %2\n"
                          "GROUP BY %1.ClientID, Farms.Farm, PdkStats.Pdk, %1.PdkID, %1.TheDate, %1.[Year], %1.CropCode, CropNames.CropName, "
                          "WorkList.Method, %1.JobNo\n"
                          "PIVOT LabrRecs.LabrID")
        .arg(t, NestedJoins(t, joins));
}

// The harvests with their monitoring results, one column per monitoring item.
QString HarvestMonitoringCrosstab(bool full)
{
    QStringList joins{QStringLiteral("INNER JOIN HarvRecsMon ON HarvRecs.HarvRecsKey = HarvRecsMon.HarvRecsKey")};
    joins << CropJoins(QStringLiteral("HarvRecs")) << QStringLiteral("LEFT JOIN HarDsLst ON HarvRecs.HarvDestID = HarDsLst.HarvDestID");
    const QString extra = full ? QStringLiteral(", HarvRecs.Class, HarvRecs.UnitPrice") : QString();
    return QStringLiteral("TRANSFORM Avg(HarvRecsMon.MonItemValue) AS AvgOfValue\n"
                          "SELECT HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year] AS Season, HarvRecs.CropCode, "
                          "CropNames.CropName AS Crop, CropVarieties.Variety, HarvRecs.TheDate, HarvRecs.Receipt, HarDsLst.Destination, "
                          "HarvRecs.TotUnits%1\n"
                          "FROM %2\n"
                          "GROUP BY HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year], HarvRecs.CropCode, "
                          "CropNames.CropName, CropVarieties.Variety, HarvRecs.TheDate, HarvRecs.Receipt, HarDsLst.Destination, "
                          "HarvRecs.TotUnits%1\n"
                          "PIVOT HarvRecsMon.HarvMonID")
        .arg(extra, NestedJoins(QStringLiteral("HarvRecs"), joins));
}

// One row per result of a kind of test, with a result above 0 or a comment.
QString TestLong(const QString& r, const QString& d, const QString& items, bool paddock = true)
{
    QStringList joins{QStringLiteral("INNER JOIN %1 ON %2.JobNo = %1.JobNo").arg(d, r),
                      QStringLiteral("INNER JOIN %1 ON %2.Id = %1.Id").arg(items, d)};
    QString where = QStringLiteral("(%1.Result > 0) OR (Nz(%1.Comment,'') <> '')").arg(d);
    if (paddock) {
        joins << CropJoins(r);
        return QStringLiteral("SELECT %1.ClientID, Farms.Farm, PdkStats.Pdk, %1.PdkID, %1.[Year] AS Season, %1.CropCode, CropNames.CropName AS "
                              "Crop, CropVarieties.Variety, %1.TheDate, %1.Site, %3.LongName AS Item, %3.ShortName, %2.Result, %2.Comment\n"
                              "FROM %4\nWHERE %5\nORDER BY Farms.Farm, PdkStats.Pdk, %1.TheDate")
            .arg(r, d, items, NestedJoins(r, joins), where);
    }
    joins << QStringLiteral("LEFT JOIN PumpList ON %1.PumpID = PumpList.PumpID").arg(r);
    return QStringLiteral("SELECT %1.ClientID, PumpList.Pump, %1.TheDate, %3.LongName AS Item, %3.ShortName, %2.Result, %2.Comment\n"
                          "FROM %4\nWHERE %5\nORDER BY PumpList.Pump, %1.TheDate")
        .arg(r, d, items, NestedJoins(r, joins), where);
}

// The joins that give a test of a paddock, season and crop code its paddock (with farm and business
// unit), crop and variety.
QStringList ReportCropJoins(const QString& r)
{
    return {QStringLiteral("INNER JOIN PaddockList ON %1.PdkID = PaddockList.PdkID").arg(r),
            QStringLiteral("LEFT JOIN CropStats ON (%1.PdkID = CropStats.PdkID) AND (%1.[Year] = CropStats.[Year]) AND (%1.CropCode = "
                           "CropStats.CropCode)")
                .arg(r),
            QStringLiteral("LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID"),
            QStringLiteral("LEFT JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID")};
}

// The report crosstabs of laboratory results: one row per test with the columns the listings group
// and print by, one column per test item named by the item's ID.
enum TTestReportKind { trSoil, trLeaf, trSap, trWater, trSalt, trVirus, trBud };

QString TestReportCrosstab(TTestReportKind kind, bool zones = false)
{
    static const char* const records[] = {"SoilRecs", "LeafRecs", "SapRecs", "WaterRecs", "SaltRecs", "VirusRecs", "BudRecs"};
    static const char* const items[] = {"SoilTest", "LeafTest", "SapTest", "WaterTest", "SaltTest", "VirusTest", "BudTest"};
    const QString r = QString::fromLatin1(records[kind]);
    const QString d = r + QStringLiteral("Det");
    const QString it = QString::fromLatin1(items[kind]);
    QStringList joins{QStringLiteral("INNER JOIN %1 ON %2.JobNo = %1.JobNo").arg(d, r), QStringLiteral("INNER JOIN %1 ON %2.Id = %1.Id").arg(it, d)};
    // Each column with the expression it is grouped by.
    QList<std::pair<QString, QString>> cols;
    const auto col = [&cols](const QString& expr, const QString& alias = QString()) {
        cols.append({alias.isEmpty() ? expr : expr + QStringLiteral(" AS ") + alias, expr});
    };
    if (kind == trWater) {
        joins << QStringLiteral("LEFT JOIN PumpList ON %1.PumpID = PumpList.PumpID").arg(r);
        col(r + QStringLiteral(".ClientID"));
        col(QStringLiteral("PumpList.Pump"));
        col(r + QStringLiteral(".TheDate"));
    } else {
        joins << ReportCropJoins(r);
        const bool soilOrLeaf = kind == trSoil || kind == trLeaf;
        if (soilOrLeaf || kind == trBud)
            col(QStringLiteral("PaddockList.BusinessUnit"));
        if (kind != trSap)
            col(r + QStringLiteral(".ClientID"));
        col(QStringLiteral("PaddockList.Farm"));
        if (kind == trSalt || kind == trVirus)
            col(QStringLiteral("PaddockList.FarmID"));
        col(QStringLiteral("PaddockList.Pdk"));
        col(r + QStringLiteral(".PdkID"));
        if (kind == trSalt || kind == trVirus) {
            if (kind == trVirus) {
                // Records whose test type is gone are listed too.
                joins << QStringLiteral("LEFT JOIN VirusTestTypes ON %1.VirusTestTypeID = VirusTestTypes.VirusTestTypeID").arg(r);
                col(r + QStringLiteral(".[Year]"));
                col(QStringLiteral("VirusTestTypes.VirusTestType"));
                col(r + QStringLiteral(".VirusTestTypeID"));
            }
            col(QStringLiteral("CropNames.CropName"), QStringLiteral("Crop"));
            if (kind == trSalt) {
                col(QStringLiteral("CropStats.CropID"));
                col(QStringLiteral("CropStats.VarietyID"), QStringLiteral("VarietyId"));
                col(r + QStringLiteral(".CropCode"));
            }
            col(r + QStringLiteral(".TheDate"), QStringLiteral("[Date]"));
            if (kind == trVirus) {
                col(r + QStringLiteral(".TestID"), QStringLiteral("[Test ID]"));
                col(r + QStringLiteral(".Site"), QStringLiteral("[Sample ID]"));
                col(r + QStringLiteral(".Comment"));
            } else {
                col(r + QStringLiteral(".Site"));
                col(r + QStringLiteral(".[Year]"));
            }
        } else {
            col(r + QStringLiteral(".TheDate"));
            col(r + QStringLiteral(".[Year]"));
            if (kind == trBud) {
                col(QStringLiteral("CropNames.CropName"), QStringLiteral("[Crop]"));
                col(d + QStringLiteral(".Site"));
                col(QStringLiteral("PaddockList.Code"), QStringLiteral("ISCode"));
            } else {
                col(QStringLiteral("CropNames.CropName"));
                col(QStringLiteral("CropVarieties.Variety"));
                if (kind == trSoil) {
                    joins << QStringLiteral("LEFT JOIN SoilTestDepths ON %1.TestDepthID = SoilTestDepths.TestDepthID").arg(r);
                    col(QStringLiteral("SoilTestDepths.TestDepth"));
                }
                if (soilOrLeaf) {
                    joins << QStringLiteral("LEFT JOIN SoilList ON %1.SoilTypeID = SoilList.SoilId").arg(r);
                    col(QStringLiteral("SoilList.Soil"), QStringLiteral("Zone"));
                }
                col(r + QStringLiteral(".Site"));
                if (kind != trSoil) {
                    joins << QStringLiteral("LEFT JOIN GrowthStagesMaster ON %1.GrowthID = GrowthStagesMaster.GrowthID").arg(r);
                    col(QStringLiteral("GrowthStagesMaster.Stage"), QStringLiteral("[Growth Stage]"));
                }
                if (soilOrLeaf) {
                    joins << QStringLiteral("LEFT JOIN PdkGroups ON (%1.PdkID = PdkGroups.PdkID) AND (%1.[Year] = PdkGroups.[Year]) AND (%1.CropCode = "
                                            "PdkGroups.CropCode)")
                                 .arg(r);
                    col(QStringLiteral("PdkGroups.GroupName"));
                }
            }
        }
    }
    if (zones)
        col(r + QStringLiteral(".ZoneMapID"));
    QStringList columns, groups;
    for (const auto& [c, g] : cols) {
        columns << c;
        groups << g;
    }
    return QStringLiteral("TRANSFORM %1(%2.Result) AS SumOfResult\nSELECT %3\nFROM %4\nGROUP BY %5\nPIVOT %6.Id")
        .arg(kind == trVirus ? QStringLiteral("Max") : QStringLiteral("Sum"), d, columns.join(QStringLiteral(", ")), NestedJoins(r, joins),
             groups.join(QStringLiteral(", ")), it);
}

// The details listings: one row per result with a result above 0 or a comment (water: every result),
// with the item's guide range.
QString TestReportLong(const QString& r, const QString& it, bool zone, bool growth)
{
    const QString d = r + QStringLiteral("Det");
    QStringList joins{QStringLiteral("INNER JOIN %1 ON %2.JobNo = %1.JobNo").arg(d, r), QStringLiteral("INNER JOIN %1 ON %2.Id = %1.Id").arg(it, d)};
    QString columns;
    QString where;
    if (r == QLatin1String("WaterRecs")) {
        joins << QStringLiteral("LEFT JOIN PumpList ON %1.PumpID = PumpList.PumpID").arg(r);
        columns = QStringLiteral("%1.ClientID, PumpList.Pump, %1.TheDate").arg(r);
    } else {
        joins << ReportCropJoins(r);
        columns = QStringLiteral("%1.ClientID, PaddockList.Farm, PaddockList.Pdk, %1.PdkID, %1.[Year], CropNames.CropName, CropVarieties.Variety, "
                                 "%1.TheDate")
                      .arg(r);
        if (zone) {
            joins << QStringLiteral("LEFT JOIN SoilList ON %1.SoilTypeID = SoilList.SoilId").arg(r);
            columns += QStringLiteral(", SoilList.Soil AS Zone");
        }
        columns += QStringLiteral(", %1.Site").arg(r);
        if (growth) {
            joins << QStringLiteral("LEFT JOIN GrowthStagesMaster ON %1.GrowthID = GrowthStagesMaster.GrowthID").arg(r);
            columns += QStringLiteral(", GrowthStagesMaster.Stage AS [Growth Stage]");
        }
        where = QStringLiteral("\nWHERE (%1.Result > 0) OR (%1.Comment <> '')").arg(d);
    }
    return QStringLiteral("SELECT %1, %2.LongName, %3.Result, %3.Comment, %4.Notes, %2.UserPick, %2.GuideLow, %2.GuideHigh\nFROM %5%6")
        .arg(columns, it, d, r, NestedJoins(r, joins), where);
}

// One part of the combined soil and leaf report: the tests with a result or comment (grouping: their
// distinct farm, paddock, season, date and zone; data: their result rows).
QString SoilLeafReportPart(const QString& r, const QString& it, bool grouping)
{
    const QString d = r + QStringLiteral("Det");
    const QString from = NestedJoins(r, QStringList{QStringLiteral("INNER JOIN %1 ON %2.JobNo = %1.JobNo").arg(d, r),
                                                    QStringLiteral("INNER JOIN %1 ON %2.Id = %1.Id").arg(it, d)}
                                            + ReportCropJoins(r)
                                            + QStringList{QStringLiteral("LEFT JOIN SoilList ON %1.SoilTypeID = SoilList.SoilId").arg(r)});
    const QString where = QStringLiteral("WHERE (%1.Result > 0) OR (%1.Comment <> '')").arg(d);
    if (grouping)
        return QStringLiteral("SELECT DISTINCT %1.ClientID, PaddockList.Farm, PaddockList.Pdk, %1.PdkID, %1.[Year], %1.TheDate, SoilList.Soil AS Zone "
                              "FROM %2 %3")
            .arg(r, from, where);
    return QStringLiteral("SELECT %1.ClientID, PaddockList.Farm, PaddockList.Pdk, %1.PdkID, %1.[Year], CropNames.CropName, CropVarieties.Variety, "
                          "%1.TheDate, SoilList.Soil AS Zone, %1.Site, %2.LongName, %3.Result, %3.Comment, %1.Notes, %2.UserPick, '%1' AS "
                          "TableName FROM %4 %5")
        .arg(r, it, d, from, where);
}

QString ConsumableList(const QString& where, const QString& own)
{
    return QStringLiteral("SELECT Consumables.ConID, Consumables.ClientID, Consumables.Consumable, Units.Unit AS [Applied In], Units_1.Unit AS "
                          "[Purchased In], Consumables.Cost, %1Consumables.Notes, Consumables.CurrentlyInUse, Consumables.ACCode, "
                          "Consumables.CACode\n"
                          "FROM (Consumables LEFT JOIN Units ON Consumables.ApplUnits = Units.UnitID) LEFT JOIN Units AS Units_1 ON "
                          "Consumables.PurchUnits = Units_1.UnitID\n"
                          "WHERE %2\n"
                          "ORDER BY Consumables.Consumable")
        .arg(own, where);
}

QString HarvestTotals(bool byPdk, bool totals)
{
    QStringList joins = CropJoins(QStringLiteral("HarvRecs"));
    joins << QStringLiteral("LEFT JOIN HarDsLst ON HarvRecs.HarvDestID = HarDsLst.HarvDestID");
    if (!byPdk && !totals)
        return QStringLiteral("SELECT HarvRecs.*, %1, HarDsLst.Destination, HarvRecs.UnitPrice * HarvRecs.TotUnits AS TotPrice\nFROM %2\n"
                              "ORDER BY HarvRecs.TheDate, Farms.Farm, PdkStats.Pdk")
            .arg(CropColumns, NestedJoins(QStringLiteral("HarvRecs"), joins));
    const QString keys = QStringLiteral("HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year], HarvRecs.CropCode, "
                                        "CropNames.CropName, CropVarieties.Variety%1")
                             .arg(totals ? QString() : QStringLiteral(", HarDsLst.Destination, HarvRecs.JobNo"));
    return QStringLiteral("SELECT %1, Sum(HarvRecs.TotUnits) AS TotUnits, Sum(HarvRecs.UnitPrice * HarvRecs.TotUnits) AS TotPrice, "
                          "Min(HarvRecs.TheDate) AS FirstDate, Max(HarvRecs.TheDate) AS LastDate\nFROM %2\nGROUP BY %1\n"
                          "ORDER BY Farms.Farm, PdkStats.Pdk")
        .arg(keys, NestedJoins(QStringLiteral("HarvRecs"), joins));
}

} // namespace

QList<TBrowseQueryDef> BrowseQueryDefs()
{
    QList<TBrowseQueryDef> defs;
    const auto add = [&defs](const char* name, const QString& sql, int tag = 0) {
        TBrowseQueryDef d;
        d.Name = QString::fromLatin1(name);
        d.SQL = sql;
        d.Tag = tag;
        defs.append(d);
    };

    // Crosstabs of test and monitoring results, their columns named by master-list IDs.
    const TTestCrosstab leaf = TestOf("LeafRecs", "LeafRecsDet", "LeafTest", true);
    add("LeafRecs", TestCrosstab(leaf), 100);
    add("LeafrecsShort", TestReportCrosstab(trLeaf), 100);
    add("LeafRecsShort_Zones", TestReportCrosstab(trLeaf, true), 100);
    {
        QStringList joins{QStringLiteral("INNER JOIN PastureRecsDet ON PastureRecs.JobNo = PastureRecsDet.JobNo")};
        joins << CropJoins(QStringLiteral("PastureRecs"));
        add("Pastrecs",
            QStringLiteral("TRANSFORM Sum(PastureRecsDet.Result) AS SumOfResult\n"
                           "SELECT PastureRecs.ClientID, Farms.Farm, PdkStats.Pdk, PastureRecs.PdkID, PastureRecs.[Year] AS Season, "
                           "PastureRecs.CropCode, PastureRecs.TheDate, PastureRecs.Site, PastureRecs.Tdm, PastureRecs.PGR\n"
                           "FROM %1\n"
                           "GROUP BY PastureRecs.ClientID, Farms.Farm, PdkStats.Pdk, PastureRecs.PdkID, PastureRecs.[Year], PastureRecs.CropCode, "
                           "PastureRecs.TheDate, PastureRecs.Site, PastureRecs.Tdm, PastureRecs.PGR\n"
                           "PIVOT PastureRecsDet.SpeciesID")
                .arg(NestedJoins(QStringLiteral("PastureRecs"), joins)),
            101);
    }
    add("CmonWeedsPestsShort", MonitoringCrosstab(false, false, false), 101);
    add("CropCmonWeedsPestsShort", MonitoringCrosstab(false, true, false), 101);
    add("CmonWeedsPestsZonesShort", MonitoringCrosstab(false, false, true), 101);
    add("CmonObsShort", MonitoringCrosstab(true, false, false), 101);
    add("CropCmonObsShort", MonitoringCrosstab(true, true, false), 101);
    add("CmonObsZonesShort", MonitoringCrosstab(true, false, true), 101);
    add("FertNutrRecs", NutrientCrosstab(false, false), 102);
    add("CropNutrients",
        QStringLiteral("TRANSFORM Sum(CropNutrRemoved.Amount) AS SumOfAmount\n"
                       "SELECT CropNames.ClientID, CropNames.CropID, CropNames.CropName, CropNames.CropType\n"
                       "FROM CropNames INNER JOIN CropNutrRemoved ON CropNames.CropID = CropNutrRemoved.CropID\n"
                       "GROUP BY CropNames.ClientID, CropNames.CropID, CropNames.CropName, CropNames.CropType\n"
                       "PIVOT CropNutrRemoved.NutrientID"),
        102);
    {
        TTestCrosstab nutrients = TestOf("NutrientRecs", "NutrientRecsDet", "MasterNutrients");
        nutrients.Details = QStringLiteral("NutrientRecsDet");
        // The nutrient tests name their items by the nutrient list.
        QString sql = TestCrosstab(nutrients);
        sql.replace(QStringLiteral("NutrientRecsDet.Id = MasterNutrients.Id"), QStringLiteral("NutrientRecsDet.Id = MasterNutrients.NutrientID"));
        sql.replace(QStringLiteral("PIVOT MasterNutrients.Id"), QStringLiteral("PIVOT MasterNutrients.NutrientID"));
        add("NutrientTest", sql, 102);
    }
    add("CropFertNutrients", NutrientCrosstab(true, false), 102);
    add("SpecialBlendNutrients", NutrientCrosstab(false, true), 102);
    add("CropSpecialBlendNutrients", NutrientCrosstab(true, true), 102);
    {
        add("WaterTests", TestReportCrosstab(trWater), 103);
    }
    add("WorkRecsLabour", LabourCrosstab(QStringLiteral("MachRecs")), 104);
    add("ManuRecsLabour", LabourCrosstab(QStringLiteral("ManuRecs")), 104);
    add("HarvMonResults", HarvestMonitoringCrosstab(false), 105);
    add("FullHarvestSummary", HarvestMonitoringCrosstab(true), 105);
    add("HarvMonResults_SQLServer",
        QStringLiteral("SELECT HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year] AS Season, HarvRecs.CropCode, "
                       "HarvRecs.TheDate, HarvRecs.Receipt, HarvRecs.TotUnits, HarvRecsMon.HarvMonID, AVG(HarvRecsMon.MonItemValue) AS "
                       "MonItemValue FROM HarvRecs INNER JOIN HarvRecsMon ON HarvRecs.HarvRecsKey = HarvRecsMon.HarvRecsKey "
                       "INNER JOIN PdkStats ON HarvRecs.PdkID = PdkStats.PdkID INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID "
                       "GROUP BY HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year], HarvRecs.CropCode, "
                       "HarvRecs.TheDate, HarvRecs.Receipt, HarvRecs.TotUnits, HarvRecsMon.HarvMonID /*KX*/"),
        105);
    const TTestCrosstab soil = TestOf("SoilRecs", "SoilRecsDet", "SoilTest");
    add("SoilRecs", TestCrosstab(soil), 106);
    add("SoilRecsShort", TestReportCrosstab(trSoil), 106);
    add("SoilRecsShort_Zones", TestReportCrosstab(trSoil, true), 106);
    const TTestCrosstab sap = TestOf("SapRecs", "SapRecsDet", "SapTest", true);
    add("SapRecs", TestCrosstab(sap), 107);
    add("SapRecsShort", TestReportCrosstab(trSap), 107);
    {
        // Harvest tests are kept as monitoring values of the harvests.
        QStringList joins{QStringLiteral("INNER JOIN HarvRecsMon ON HarvRecs.HarvRecsKey = HarvRecsMon.HarvRecsKey")};
        joins << CropJoins(QStringLiteral("HarvRecs"));
        add("HarvestTestsRecs",
            QStringLiteral("TRANSFORM Avg(HarvRecsMon.MonItemValue) AS AvgOfValue\n"
                           "SELECT HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year] AS Season, HarvRecs.CropCode, "
                           "CropNames.CropName AS Crop, HarvRecs.TheDate, HarvRecs.Receipt\n"
                           "FROM %1\n"
                           "GROUP BY HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year], HarvRecs.CropCode, "
                           "CropNames.CropName, HarvRecs.TheDate, HarvRecs.Receipt\n"
                           "PIVOT HarvRecsMon.HarvMonID")
                .arg(NestedJoins(QStringLiteral("HarvRecs"), joins)),
            108);
    }
    add("VirusRecs", TestReportCrosstab(trVirus), 109);
    add("SaltRecs", TestReportCrosstab(trSalt), 110);
    const TTestCrosstab bud = TestOf("BudRecs", "BudRecsDet", "BudTest");
    add("BudRecs", TestCrosstab(bud), 110);
    add("BudRecsBrowse", TestCrosstab(ShortOf(bud)), 110);
    add("BudRecsReport", TestReportCrosstab(trBud), 110);

    // Crosstabs labelled by their own values.
    add("CropHarvestClasses",
        QStringLiteral("TRANSFORM Max(HarvestClassesPrices.BasePrice) AS MaxOfBasePrice\n"
                       "SELECT CropNames.ClientID, CropNames.CropName AS Crop, CropVarieties.Variety\n"
                       "FROM (HarvestClassesPrices INNER JOIN CropNames ON HarvestClassesPrices.CropID = CropNames.CropID) LEFT JOIN "
                       "CropVarieties ON CropNames.CropID = CropVarieties.CropID\n"
                       "GROUP BY CropNames.ClientID, CropNames.CropName, CropVarieties.Variety\n"
                       "PIVOT HarvestClassesPrices.Class"));
    add("VitiPhenologyDates",
        QStringLiteral("TRANSFORM Min(MinOfTheDate) SELECT ClientID, Farm, Crop, Pdk, Area, Season FROM Viti_PhenologyDates GROUP BY  ClientID,Farm, "
                       "Crop, Pdk, Area, Season PIVOT Phenology"));

    // Tests, one row per result.
    add("LeafRecsLong", TestReportLong(QStringLiteral("LeafRecs"), QStringLiteral("LeafTest"), true, true));
    add("WaterRecsLong", TestReportLong(QStringLiteral("WaterRecs"), QStringLiteral("WaterTest"), false, false));
    add("SoilrecsLong", TestReportLong(QStringLiteral("SoilRecs"), QStringLiteral("SoilTest"), true, false));
    add("SapRecsLong", TestReportLong(QStringLiteral("SapRecs"), QStringLiteral("SapTest"), false, true));
    add("SaltRecsLong", TestReportLong(QStringLiteral("SaltRecs"), QStringLiteral("SaltTest"), false, false));
    add("LastSoilTest",
        TestLong(QStringLiteral("SoilRecs"), QStringLiteral("SoilRecsDet"), QStringLiteral("SoilTest"))
            .replace(QStringLiteral("\nWHERE "), QStringLiteral("\nWHERE (SoilRecs.TheDate = (SELECT Max(S.TheDate) FROM SoilRecs AS S WHERE "
                                                                "S.PdkID = SoilRecs.PdkID)) AND ")));
    add("SoilAndLeafData", SoilLeafReportPart(QStringLiteral("SoilRecs"), QStringLiteral("SoilTest"), false) + QStringLiteral("\nUNION ALL\n")
                               + SoilLeafReportPart(QStringLiteral("LeafRecs"), QStringLiteral("LeafTest"), false)
                               + QStringLiteral("\nORDER BY Farm, Pdk, [Year], TheDate, Zone, Site, TableName, UserPick"));
    add("SoilAndLeafGrouping", SoilLeafReportPart(QStringLiteral("SoilRecs"), QStringLiteral("SoilTest"), true) + QStringLiteral("\nUNION\n")
                                   + SoilLeafReportPart(QStringLiteral("LeafRecs"), QStringLiteral("LeafTest"), true)
                                   + QStringLiteral("\nORDER BY Farm, Pdk, [Year], TheDate, Zone"));

    // Paddock-activity records.
    const QString fertOwn = ConsumableUnits + QStringLiteral(", FertRecs.Rate * FertRecs.Area AS Quantity, ") + CostPerArea(QStringLiteral("FertRecs"));
    add("FertRecs", RecordBrowse(QStringLiteral("FertRecs"), fertOwn, ConsumableJoins(QStringLiteral("FertRecs")), QString(), false));
    add("FertBlendRecs", RecordBrowse(QStringLiteral("FertRecs"), fertOwn + QStringLiteral(", FertiliserMixes.MixName"),
                                      ConsumableJoins(QStringLiteral("FertRecs"))
                                          << QStringLiteral("INNER JOIN FertiliserMixes ON FertRecs.MixID = FertiliserMixes.MixID"),
                                      QString(), false));
    add("CropFertHist", RecordBrowse(QStringLiteral("FertRecs"), fertOwn, ConsumableJoins(QStringLiteral("FertRecs")), QString(), true));
    const QString sundOwn = ConsumableUnits + QStringLiteral(", ") + CostPerArea(QStringLiteral("SundRecs"));
    add("SundRecs", RecordBrowse(QStringLiteral("SundRecs"), sundOwn, ConsumableJoins(QStringLiteral("SundRecs"), QStringLiteral("SundUnitId")),
                                 QString(), false));
    // The irrigation records with their volumes in the report unit: the record's volume by its own
    // unit's scale (the water source's when the record has none), divided by the scale of the water
    // source's report unit (its unit when it has none).
    const QString irriUnitColumns = QStringLiteral(
        "PumpList.UnitId AS WaterSourceUnitID, PumpList.ReportUnitID AS WaterSourceReportUnitID, IrriRecs.UnitID AS RecordUnitID, "
        "IIF((IrriRecs.UnitID IS NULL) OR (IrriRecs.UnitID <= 0), Units_1.Scale, Units.Scale) AS RecordUnitsScale, "
        "IIF((PumpList.ReportUnitID IS NULL) OR (PumpList.ReportUnitID <= 0), Units_1.Scale, Units_2.Scale) AS ReportUnitsScale,\n");
    add("IrriRecs",
        QStringLiteral("SELECT IrriRecs.ClientID, ClientBudget.ChildName AS BusinessUnit, PaddockList.Farm, PaddockList.Pdk, IrriRecs.Year, IrriRecs.Area, "
                       "IrriRecs.PdkID, CropVarieties.Variety AS Crop, IrriRecs.TheDate, IrriRecs.JobNo, IrriRecs.ValveID, Valves.Valve, PumpList.Pump, "
                       "IrriRecs.Hours, IrriRecs.TotOp AS [Water Volume], IrriRecs.AppRate AS RainEquiv, IrriRecs.TotCst AS Cost, IrriRecs.CropCode, "
                       "CropStats.VarietyId, IrriRecs.PABRID, PaddockList.FarmID, Units.Unit,\n")
            + irriUnitColumns
            + QStringLiteral("IrriRecs.TotOp * IIF([RecordUnitsScale] <= 0, 1, [RecordUnitsScale]) / [ReportUnitsScale] AS WaterVolumeInReportUnits\n"
                             "FROM ((((((((IrriRecs LEFT JOIN CropStats ON (IrriRecs.[Year] = CropStats.[Year]) AND (IrriRecs.CropCode = CropStats.CropCode) "
                             "AND (IrriRecs.PdkID = CropStats.PdkID)) LEFT JOIN PumpList ON IrriRecs.PumpID = PumpList.PumpId) LEFT JOIN CropVarieties ON "
                             "CropStats.VarietyId = CropVarieties.VarietyID) INNER JOIN PaddockList ON IrriRecs.PdkID = PaddockList.PdkID) LEFT JOIN Units ON "
                             "IrriRecs.UnitID = Units.UnitID) LEFT JOIN Valves ON (IrriRecs.ClientID = Valves.ClientID) AND (IrriRecs.ValveID = "
                             "Valves.ValveID)) LEFT JOIN ClientBudget ON IrriRecs.ClientID = ClientBudget.ID) LEFT JOIN Units AS Units_1 ON PumpList.UnitId = "
                             "Units_1.UnitID) LEFT JOIN Units AS Units_2 ON PumpList.ReportUnitID = Units_2.UnitID\n"
                             "ORDER BY PaddockList.Farm, PaddockList.Pdk, IrriRecs.TheDate"));
    // One row per irrigation record and crop of its paddock-season: a record of the whole paddock ("#")
    // goes to every crop of it, over the smaller of the crop's and the record's area.
    add("CropIrriRecs",
        QStringLiteral("SELECT IrriRecs.ClientID, ClientBudget.ChildName AS BusinessUnit, PaddockList.Farm, PaddockList.Pdk, IrriRecs.Year, "
                       "IIf([Cropstats].[Area]>[Irrirecs].[Area],[Irrirecs].[Area],[Cropstats].[Area]) AS AreaTreated, IrriRecs.TheDate, IrriRecs.TotCst, "
                       "IrriRecs.CropCode, CropNames.CropName, CropVarieties.Variety, IrriRecs.TotOp AS Qty, IrriRecs.AppRate, PumpList.Pump, IrriRecs.PdkID, "
                       "IrriRecs.PABRID, CropStats.VarietyId, PaddockList.FarmID,\n")
            + irriUnitColumns
            + QStringLiteral("IrriRecs.TotOp * IIF([RecordUnitsScale] <= 0, 1, [RecordUnitsScale]) / [ReportUnitsScale] AS QtyInReportUnits\n"
                             "FROM ((((((IrriRecs INNER JOIN ((CropStats LEFT JOIN CropVarieties ON CropStats.VarietyId = CropVarieties.VarietyID) LEFT JOIN "
                             "CropNames ON CropVarieties.CropID = CropNames.CropID) ON (IrriRecs.PdkID = CropStats.PdkID) AND (IrriRecs.[Year] = "
                             "CropStats.[Year])) LEFT JOIN PumpList ON IrriRecs.PumpID = PumpList.PumpId) INNER JOIN PaddockList ON IrriRecs.PdkID = "
                             "PaddockList.PdkID) LEFT JOIN ClientBudget ON IrriRecs.ClientID = ClientBudget.ID) LEFT JOIN Units ON IrriRecs.UnitID = "
                             "Units.UnitID) LEFT JOIN Units AS Units_1 ON PumpList.UnitId = Units_1.UnitID) LEFT JOIN Units AS Units_2 ON "
                             "PumpList.ReportUnitID = Units_2.UnitID\n"
                             "WHERE ((IrriRecs.CropCode = '#') OR (IrriRecs.CropCode = [CropStats].[CropCode]))\n"
                             "ORDER BY CropNames.CropName, CropVarieties.Variety, PaddockList.Farm, PaddockList.Pdk, IrriRecs.TheDate"));
    {
        const QStringList joins = CropJoins(QStringLiteral("IrriRecs"));
        add("IrriRainQry",
            QStringLiteral("SELECT IrriRecs.ClientID, Farms.Farm, PdkStats.Pdk, IrriRecs.PdkID, IrriRecs.[Year] AS Season, IrriRecs.CropCode, "
                           "CropNames.CropName AS Crop, PdkStats.GaugeID, Sum(IrriRecs.AppRate) AS IrrigationApplied, Count(IrriRecs.JobNo) AS "
                           "Irrigations\nFROM %1\nGROUP BY IrriRecs.ClientID, Farms.Farm, PdkStats.Pdk, IrriRecs.PdkID, IrriRecs.[Year], "
                           "IrriRecs.CropCode, CropNames.CropName, PdkStats.GaugeID")
                .arg(NestedJoins(QStringLiteral("IrriRecs"), joins)));
    }
    // One row per crop of a paddock-season and water source, with the crop's rainfall shares and the
    // rain equivalent of the paddock-season's irrigation from that source.
    add("Irri_TotalRainEquiv",
        QStringLiteral("SELECT CropStats.ClientID, ClientBudget.ChildName AS BusinessUnit, CropStats.SoilMoisture, PaddockList.Farm, PaddockList.Pdk, "
                       "CropStats.Year, CropNames.CropEndMonth, CropNames.PotentialYieldGS, CropNames.PercRain01, CropNames.PercRain02, "
                       "CropNames.PercRain03, CropNames.PercRain04, CropNames.PercRain05, CropNames.PercRain06, CropNames.PercRain07, CropNames.PercRain08, "
                       "CropNames.PercRain09, CropNames.PercRain10, CropNames.PercRain11, CropNames.PercRain12, CropNames.CropName, CropVarieties.Variety, "
                       "Sum(IrriRecs.AppRate) AS SumOfAppRate, PaddockList.GaugeId, CropNames.LossToRunoff, PumpList.Pump, PumpList.UnitID AS "
                       "WaterSourceUnitID, PumpList.ReportUnitID AS WaterSourceReportUnitID, IrriRecs.UnitID AS RecordUnitID, CropStats.CropCode, "
                       "CropStats.PdkID, CropStats.VarietyId, IrriRecs.PABRID, PaddockList.FarmID\n"
                       "FROM (((((CropStats LEFT JOIN CropVarieties ON CropStats.VarietyId = CropVarieties.VarietyID) LEFT JOIN CropNames ON "
                       "CropVarieties.CropID = CropNames.CropID) LEFT JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID) LEFT JOIN IrriRecs ON "
                       "(CropStats.[Year] = IrriRecs.[Year]) AND (CropStats.PdkID = IrriRecs.PdkID)) LEFT JOIN PumpList ON IrriRecs.PumpID = "
                       "PumpList.PumpId) LEFT JOIN ClientBudget ON CropStats.ClientID = ClientBudget.ID\n"
                       "GROUP BY CropStats.ClientID, ClientBudget.ChildName, CropStats.SoilMoisture, PaddockList.Farm, PaddockList.Pdk, CropStats.[Year], "
                       "CropNames.CropEndMonth, CropNames.PotentialYieldGS, CropNames.PercRain01, CropNames.PercRain02, CropNames.PercRain03, "
                       "CropNames.PercRain04, CropNames.PercRain05, CropNames.PercRain06, CropNames.PercRain07, CropNames.PercRain08, CropNames.PercRain09, "
                       "CropNames.PercRain10, CropNames.PercRain11, CropNames.PercRain12, CropNames.CropName, CropVarieties.Variety, PaddockList.GaugeId, "
                       "CropNames.LossToRunoff, PumpList.Pump, PumpList.UnitID, PumpList.ReportUnitID, IrriRecs.UnitID, CropStats.CropCode, "
                       "CropStats.PdkID, CropStats.VarietyId, IrriRecs.PABRID, PaddockList.FarmID"));
    const QString workOwn = QStringLiteral("WorkList.Method, MachOps.Description AS Operation, ") + CostPerArea(QStringLiteral("MachRecs"));
    const QStringList workJoins{QStringLiteral("LEFT JOIN WorkList ON MachRecs.MethodID = WorkList.MethodId"),
                                QStringLiteral("LEFT JOIN MachOps ON MachRecs.MachOpID = MachOps.MachOpID")};
    add("WorkRecs", RecordBrowse(QStringLiteral("MachRecs"), workOwn, workJoins, QString(), false));
    add("CropWorkRecs", RecordBrowse(QStringLiteral("MachRecs"), workOwn, workJoins, QString(), true));
    const QString manuOwn = QStringLiteral("WorkList.Method AS Task, ") + CostPerArea(QStringLiteral("ManuRecs"));
    const QStringList manuJoins{QStringLiteral("LEFT JOIN WorkList ON ManuRecs.MethodID = WorkList.MethodId")};
    add("ManualWorkRecs", RecordBrowse(QStringLiteral("ManuRecs"), manuOwn, manuJoins, QString(), false));
    add("ManualWorkRecsByCrop", RecordBrowse(QStringLiteral("ManuRecs"), manuOwn, manuJoins, QString(), true));
    const QString chemOwn = ConsumableUnits + QStringLiteral(", Consumables.ChemType, Consumables.ChemGroup, Consumables.ChemWithHold, ")
                          + CostPerArea(QStringLiteral("ChemRecs"));
    const QStringList chemJoins = ConsumableJoins(QStringLiteral("ChemRecs"));
    add("ChemRecsRpt", RecordBrowse(QStringLiteral("ChemRecs"), chemOwn, chemJoins, QString(), false));
    add("ChemRecs", RecordBrowse(QStringLiteral("ChemRecs"), chemOwn, chemJoins, QString(), false));
    const QString weatherOwn = QStringLiteral(", ChemRecsWeather.StartTime, ChemRecsWeather.StopTime, ChemRecsWeather.Temp, "
                                              "ChemRecsWeather.CloudCoverPC, ChemRecsWeather.Humidity, ChemRecsWeather.WindDir, "
                                              "ChemRecsWeather.WindStr, ChemRecsWeather.DeltaT");
    const QString weatherJoin = QStringLiteral("LEFT JOIN ChemRecsWeather ON ChemRecs.SprayID = ChemRecsWeather.SprayID");
    const QString sprayOwn = QStringLiteral(", ChemRecsSpray.WaterRate, ChemRecsSpray.TotalWater, ChemRecsSpray.GroundSpd, ChemRecsSpray.Pressure, "
                                            "ChemRecsSpray.BandPc, SprayNozzles.Nozzle, GrowthStagesMaster.Stage AS GrowthStage");
    const QStringList sprayJoins{QStringLiteral("LEFT JOIN ChemRecsSpray ON ChemRecs.SprayID = ChemRecsSpray.SprayID"),
                                 QStringLiteral("LEFT JOIN SprayNozzles ON ChemRecsSpray.NozzleID = SprayNozzles.NozzleID"),
                                 QStringLiteral("LEFT JOIN GrowthStagesMaster ON ChemRecsSpray.GrowthID = GrowthStagesMaster.GrowthID")};
    add("ChemConditions", RecordBrowse(QStringLiteral("ChemRecs"), chemOwn + weatherOwn, chemJoins + QStringList{weatherJoin}, QString(), false));
    add("ChemConditionsMulti",
        RecordBrowse(QStringLiteral("ChemRecs"), chemOwn + weatherOwn + sprayOwn, chemJoins + QStringList{weatherJoin} + sprayJoins, QString(), false));
    const QString targetOwn = QStringLiteral(", TargetsList.ItemName AS Target, ChemRecsTgt.Result AS TargetResult");
    const QStringList targetJoins{QStringLiteral("INNER JOIN ChemRecsTgt ON ChemRecs.ChemRecsKey = ChemRecsTgt.ChemRecsKey"),
                                  QStringLiteral("LEFT JOIN TargetsList ON ChemRecsTgt.TargetID = TargetsList.ItemID")};
    // The target name replaces the record's own target text.
    QString targets = RecordBrowse(QStringLiteral("ChemRecs"), chemOwn + targetOwn, chemJoins + targetJoins, QString(), false);
    add("ChemTargets", targets);
    add("CropChemHist", RecordBrowse(QStringLiteral("ChemRecs"), chemOwn, chemJoins, QString(), true));
    add("CropChemTargets", RecordBrowse(QStringLiteral("ChemRecs"), chemOwn + targetOwn, chemJoins + targetJoins, QString(), true));
    add("CropChemSprayConditions",
        RecordBrowse(QStringLiteral("ChemRecs"), chemOwn + weatherOwn + sprayOwn, chemJoins + QStringList{weatherJoin} + sprayJoins, QString(), true));
    add("ChemSprayWorksheet", RecordBrowse(QStringLiteral("ChemRecs"), chemOwn + sprayOwn, chemJoins + sprayJoins, QString(), false));
    add("ChemSprayDiary", QStringLiteral("SELECT ChemrecsSprayBrowse.* FROM ChemrecsSprayBrowse ORDER BY ChemrecsSprayBrowse.TheDate"));
    add("ChemWithHolding", QStringLiteral("select * from chemwithholding"));
    const QString sowingOwn = QStringLiteral("CropVarieties_1.Variety AS SownVariety, Units.Unit AS PlantUnit, ") + CostPerArea(QStringLiteral("CropRecs"));
    const QStringList sowingJoins{QStringLiteral("LEFT JOIN CropVarieties AS CropVarieties_1 ON CropRecs.VarietyID = CropVarieties_1.VarietyID"),
                                  QStringLiteral("LEFT JOIN Units ON CropNames.PlantUnits = Units.UnitID")};
    add("CropRecs", RecordBrowse(QStringLiteral("CropRecs"), sowingOwn, sowingJoins, QString(), true));
    add("CropRecs_Budget", RecordBrowse(QStringLiteral("CropRecs"), sowingOwn + QStringLiteral(", PABR.PABRName AS BudgetName"),
                                        sowingJoins + QStringList{QStringLiteral("INNER JOIN PABR ON CropRecs.PABRID = PABR.PABRID")},
                                        QStringLiteral("PABR.PABRType = 3"), true));
    const QString monitorOwn = QStringLiteral("IIf(CMonItemsMaster.Item IS NULL, TargetsList.ItemName, CMonItemsMaster.Item) AS Item, "
                                              "GrowthStagesMaster.Stage, PestStages.PestStage");
    const QStringList monitorJoins{QStringLiteral("LEFT JOIN CMonItemsMaster ON CMonRecs.ProblemID = CMonItemsMaster.ItemID"),
                                   QStringLiteral("LEFT JOIN TargetsList ON CMonRecs.ProblemID = TargetsList.ItemID"),
                                   QStringLiteral("LEFT JOIN GrowthStagesMaster ON CMonRecs.GrowthID = GrowthStagesMaster.GrowthID"),
                                   QStringLiteral("LEFT JOIN PestStages ON CMonRecs.PestStageID = PestStages.PestStageID")};
    add("CropPests", RecordBrowse(QStringLiteral("CMonRecs"), monitorOwn, monitorJoins, QStringLiteral("CMonRecs.CmonType = 1"), true));
    add("CropObservations", RecordBrowse(QStringLiteral("CMonRecs"), monitorOwn, monitorJoins,
                                         QStringLiteral("(CMonRecs.CmonType = 0) AND (CMonRecs.ProblemID > 0)"), true));
    add("CropWeeds", RecordBrowse(QStringLiteral("CMonRecs"), monitorOwn, monitorJoins, QStringLiteral("CMonRecs.CmonType = 2"), true));
    add("CmonRecsAll", QStringLiteral("select CombinedCmonrecs.* from CombinedCmonrecs"));
    add("FoodOnOffer", RecordBrowse(QStringLiteral("PastureRecs"), QString(), {}, QString(), false));
    {
        QStringList joins = CropJoins(QStringLiteral("HarvRecs"));
        add("HarvestSummary",
            QStringLiteral("SELECT HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, HarvRecs.[Year] AS Season, HarvRecs.CropCode, "
                           "CropNames.CropName AS Crop, CropVarieties.Variety, HarvRecs.PABRID, CropStats.Area, Sum(HarvRecs.TotUnits) AS "
                           "TotUnits, Sum(HarvRecs.UnitPrice * HarvRecs.TotUnits) AS TotPrice, IIf(CropStats.Area > 0, Sum(HarvRecs.TotUnits) / "
                           "CropStats.Area, 0) AS Yield\nFROM %1\nGROUP BY HarvRecs.ClientID, Farms.Farm, PdkStats.Pdk, HarvRecs.PdkID, "
                           "HarvRecs.[Year], HarvRecs.CropCode, CropNames.CropName, CropVarieties.Variety, HarvRecs.PABRID, CropStats.Area\n"
                           "ORDER BY Farms.Farm, PdkStats.Pdk")
                .arg(NestedJoins(QStringLiteral("HarvRecs"), joins)));
    }
    add("HarvestDeliveries", HarvestTotals(false, false));
    add("HarvestDeliveriesByPdk", HarvestTotals(true, false));
    add("HarvestDeliveriesByPdkTotals", HarvestTotals(true, true));
    add("HarvestSales",
        QStringLiteral("SELECT HarvInvSales.*, CropNames.CropName AS Crop, CropVarieties.Variety, HarDsLst.Destination, HarvInvSales.TotUnits * "
                       "HarvInvSales.UnitPrice AS TotPrice\n"
                       "FROM ((HarvInvSales LEFT JOIN CropNames ON HarvInvSales.CropID = CropNames.CropID) LEFT JOIN CropVarieties ON "
                       "HarvInvSales.VarietyID = CropVarieties.VarietyID) LEFT JOIN HarDsLst ON HarvInvSales.HarvDestID = HarDsLst.HarvDestID\n"
                       "ORDER BY HarvInvSales.TheDate"));
    add("CottonModules", RecordBrowse(QStringLiteral("HarvRecs"), QStringLiteral("HarDsLst.Destination"),
                                      {QStringLiteral("LEFT JOIN HarDsLst ON HarvRecs.HarvDestID = HarDsLst.HarvDestID")},
                                      QStringLiteral("CropNames.CropType LIKE 'Cotton'"), false));
    add("CottonGinningResults", RecordBrowse(QStringLiteral("HarvRecs"),
                                             QStringLiteral("Cottrecs.BaleNumbers, Cottrecs.LintKg, Cottrecs.GradeCode, Cottrecs.ColourCode, "
                                                            "Cottrecs.LeafCode, Cottrecs.StapleCode, Cottrecs.StrengthCode, Cottrecs.PricePerKg, "
                                                            "Cottrecs.GrossIncome, Cottrecs.NetIncome"),
                                             {QStringLiteral("INNER JOIN Cottrecs ON HarvRecs.HarvRecsKey = Cottrecs.HarvRecsKey")}, QString(), false));
    add("HarvestDiscrepacyRpt1_TemplateSQL",
        QStringLiteral("SELECT StoredHarvestProduce.ClientID, StoredHarvestProduce.Destination, StoredHarvestProduce.CropName, "
                       "StoredHarvestProduce.Variety, StoredHarvestProduce.Class, Sum(StoredHarvestProduce.Qty) AS StockOnHand\n"
                       "FROM StoredHarvestProduce\n"
                       "GROUP BY StoredHarvestProduce.ClientID, StoredHarvestProduce.Destination, StoredHarvestProduce.CropName, "
                       "StoredHarvestProduce.Variety, StoredHarvestProduce.Class"));
    add("WhoDidWhatRep", QStringLiteral("SELECT WhoDidWhat.* FROM WhoDidWhat"));
    add("WhoDidWhatRep_Projects",
        QStringLiteral("SELECT WhoDidWhat.*, ProjectJobsBrowse.ProjectName, ProjectJobsBrowse.Code\n"
                       "FROM WhoDidWhat INNER JOIN ProjectJobsBrowse ON WhoDidWhat.JobNo = ProjectJobsBrowse.JobNo"));
    add("AllLabrRecs", QStringLiteral("select * from LabrRecsAllTasks order by LabrName"));
    add("InventoryRecords", QStringLiteral("select * from InventoryRecords"));
    add("InventoryReports", QStringLiteral("select * from InventoryTransactions"));
    add("OtherCostRecs", QStringLiteral("SELECT * from OtherCostRecsBrowse"));

    // Crop and paddock statistics.
    add("CropStats", QStringLiteral("Select CropStatsBrowse.* from CropStatsBrowse"));
    add("CropstatsPerHa", QStringLiteral("SELECT * from CropStatsBrowse"));
    add("CropStats_Budget", QStringLiteral("Select CropStats_BudgetBrowse.* from CropStats_BudgetBrowse"));
    add("FPYStats", QStringLiteral("Select * from FPYStatsBrowse"));
    add("FPYStatsPerHa", QStringLiteral("select * from FPYStatsBrowse"));
    add("FPYStats_Budget", QStringLiteral("select * from FPYStats_BudgetBrowse"));
    add("PaddockStats", QStringLiteral("SELECT PdkStats.*, Farms.Farm\nFROM PdkStats INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID\n"
                                       "ORDER BY Farms.Farm, PdkStats.Pdk"));
    add("CropYieldReps", QStringLiteral("SELECT CropStatsBrowse.* FROM CropStatsBrowse WHERE CropStatsBrowse.TotYield > 0 ORDER BY "
                                        "CropStatsBrowse.CropName, CropStatsBrowse.[Year]"));
    add("CropYieldReps_Budget", QStringLiteral("SELECT CropStats_BudgetBrowse.* FROM CropStats_BudgetBrowse WHERE CropStats_BudgetBrowse.TotYield > 0 "
                                               "ORDER BY CropStats_BudgetBrowse.CropName, CropStats_BudgetBrowse.[Year]"));
    add("CropRain",
        QStringLiteral("SELECT CropStatsBrowse.ClientID, CropStatsBrowse.Farm, CropStatsBrowse.Pdk, CropStatsBrowse.PdkID, CropStatsBrowse.[Year], "
                       "CropStatsBrowse.CropName, CropStatsBrowse.Variety, CropStatsBrowse.Area, CropStatsBrowse.TotYield, RainGauges.Gauge, "
                       "RainGauges.TotalRain\n"
                       "FROM (CropStatsBrowse INNER JOIN PdkStats ON CropStatsBrowse.PdkID = PdkStats.PdkID) LEFT JOIN RainGauges ON "
                       "PdkStats.GaugeID = RainGauges.GaugeID"));
    add("WUEQry",
        QStringLiteral("SELECT CropStats.ClientID, CropStats.PdkID, CropStats.[Year], CropStats.CropCode, CropStats.SoilMoisture, CropNames.CropName, "
                       "CropVarieties.Variety, Farms.Farm, PdkStats.Pdk, PdkStats.GaugeID, CropStats.Area, CropStats.TotYield, "
                       "CropNames.CropEndMonth, CropNames.PotentialYieldGS, CropNames.PercRain01, CropNames.PercRain02, CropNames.PercRain03, "
                       "CropNames.PercRain04, CropNames.PercRain05, CropNames.PercRain06, CropNames.PercRain07, CropNames.PercRain08, "
                       "CropNames.PercRain09, CropNames.PercRain10, CropNames.PercRain11, CropNames.PercRain12, Max(Harvrecs.TheDate) AS "
                       "LastHarvest, [Scale]/1000 AS EquivKilograms, [AvgHarvPrice]*[TotYield] AS Income, Nz(CropStats.FertCost,0) + "
                       "Nz(CropStats.ChemCost,0) + Nz(CropStats.SeedCost,0) + Nz(CropStats.IrriCost,0) + Nz(CropStats.SundCost,0) + "
                       "Nz(CropStats.WorkCosts,0) + Nz(CropStats.LabrCosts,0) + Nz(CropStats.ContractCosts,0) + Nz(CropStats.InsCost,0) + "
                       "Nz(CropStats.FuelCosts,0) AS [Total Costs], CropNames.LossToRunoff, CropNames.CropType, CropNames.HarvestUnit\n"
                       "FROM (((((CropStats INNER JOIN CropNames ON CropStats.CropID = CropNames.CropID) LEFT JOIN CropVarieties ON "
                       "CropStats.VarietyID = CropVarieties.VarietyID) INNER JOIN Harvrecs ON (CropStats.PdkID = Harvrecs.PdkID) AND "
                       "(CropStats.[Year] = Harvrecs.[Year]) AND (CropStats.CropCode = Harvrecs.CropCode)) INNER JOIN PdkStats ON "
                       "CropStats.PdkID = PdkStats.PdkID) INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID) LEFT JOIN Units ON "
                       "CropNames.HarvestUnit = Units.UnitID\n"
                       "WHERE Harvrecs.PABRID = 0\n"
                       "GROUP BY CropStats.ClientID, CropStats.PdkID, CropStats.[Year], CropStats.CropCode, CropStats.SoilMoisture, "
                       "CropNames.CropName, CropVarieties.Variety, Farms.Farm, PdkStats.Pdk, PdkStats.GaugeID, CropStats.Area, "
                       "CropStats.TotYield, CropNames.CropEndMonth, CropNames.PotentialYieldGS, CropNames.PercRain01, CropNames.PercRain02, "
                       "CropNames.PercRain03, CropNames.PercRain04, CropNames.PercRain05, CropNames.PercRain06, CropNames.PercRain07, "
                       "CropNames.PercRain08, CropNames.PercRain09, CropNames.PercRain10, CropNames.PercRain11, CropNames.PercRain12, "
                       "[Scale], [AvgHarvPrice], CropStats.FertCost, CropStats.ChemCost, CropStats.SeedCost, CropStats.IrriCost, "
                       "CropStats.SundCost, CropStats.WorkCosts, CropStats.LabrCosts, CropStats.ContractCosts, CropStats.InsCost, "
                       "CropStats.FuelCosts, CropNames.LossToRunoff, CropNames.CropType, CropNames.HarvestUnit\n"
                       "HAVING (Max(Harvrecs.TheDate)>#1/1/1990#)"));
    add("FillAreasQry",
        QStringLiteral("SELECT Farms.ClientID, Farms.Farm, Farms.FarmID, PdkStats.Pdk, PdkStats.PdkID, CropStats.[Year], CropStats.CropCode, "
                       "CropNames.CropName, CropVarieties.Variety, CropStats.Area AS CroppedArea, PdkStats.AArea\n"
                       "FROM (((Farms INNER JOIN PdkStats ON Farms.FarmID = PdkStats.FarmID) INNER JOIN CropStats ON PdkStats.PdkID = "
                       "CropStats.PdkID) LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID) LEFT JOIN CropVarieties ON "
                       "CropStats.VarietyID = CropVarieties.VarietyID\n"
                       "ORDER BY Farms.Farm, PdkStats.Pdk, CropStats.[Year]"));
    add("LocalCropsInUse", QStringLiteral("SELECT LocalCropsInUse.* FROM LocalCropsInUse ORDER BY LocalCropsInUse.CropName"));
    add("LocalCottonCropsinUse", QStringLiteral("SELECT LocalCropsInUse.* FROM LocalCropsInUse WHERE LocalCropsInUse.CropType LIKE 'Cotton' ORDER BY "
                                                "LocalCropsInUse.CropName"));
    add("CropRotationsCondensed", QStringLiteral("select * from CropRotationsCondensed"));
    add("CroppedAreasCondensed", QStringLiteral("Select * from CroppedAreasCondensed"));
    add("HerbResGroups", QStringLiteral("SELECT * FROM HerbResGroupsBrowse ORDER BY Farm, Pdk, [Group], [Year]"));
    add("qryWeatherBrowse", QStringLiteral("Select * from WeatherStationData"));
    // The vineyard reports of the server editions: per block of the user's farm filter in one season.
    const QString blocks = QStringLiteral(
        "FROM PerennialCrops INNER JOIN PdkStats ON PerennialCrops.PdkID = PdkStats.PdkID INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID "
        "LEFT JOIN CropVarieties ON PerennialCrops.VarietyID = CropVarieties.VarietyID "
        "WHERE PdkStats.ClientID IN (SELECT DISTINCT ClientID FROM rptFarmFilter WHERE UserID = :UserID) ");
    add("qyPruningAssessment",
        QStringLiteral("SELECT PdkStats.ClientID, Farms.Farm, PdkStats.Pdk, PerennialCrops.AutoRecID AS PerennialID, CropVarieties.Variety, "
                       "PerennialCrops.Area, PerennialCrops.TotalPlants, :Season AS Season, COALESCE((SELECT SUM(CAST(M.Hours AS FLOAT)) FROM "
                       "ManuRecs AS M INNER JOIN WorkList AS W ON M.MethodID = W.MethodId WHERE M.PdkID = PdkStats.PdkID AND M.[Year] = :Season "
                       "AND W.Method LIKE '%Prun%'), 0) AS PruningHours, CASE WHEN PerennialCrops.Area > 0 THEN COALESCE((SELECT "
                       "SUM(CAST(M.Hours AS FLOAT)) FROM ManuRecs AS M INNER JOIN WorkList AS W ON M.MethodID = W.MethodId WHERE M.PdkID = "
                       "PdkStats.PdkID AND M.[Year] = :Season AND W.Method LIKE '%Prun%'), 0) / PerennialCrops.Area ELSE 0 END AS "
                       "PruningHoursPerArea ")
            + blocks + QStringLiteral("/*KX*/"));
    add("qyYieldManagement",
        QStringLiteral("SELECT PdkStats.ClientID, Farms.Farm, PdkStats.Pdk, PerennialCrops.AutoRecID AS PerennialID, CropVarieties.Variety, "
                       "PerennialCrops.Area, PerennialCrops.TargetYield, :Season AS Season, COALESCE((SELECT SUM(C.TotYield) FROM CropStats AS "
                       "C WHERE C.PerennialID = PerennialCrops.AutoRecID AND C.[Year] = :Season), 0) AS ActualYield, CASE WHEN "
                       "COALESCE(PerennialCrops.TargetYield, 0) > 0 THEN COALESCE((SELECT SUM(C.TotYield) FROM CropStats AS C WHERE "
                       "C.PerennialID = PerennialCrops.AutoRecID AND C.[Year] = :Season), 0) * 100.0 / PerennialCrops.TargetYield ELSE 0 "
                       "END AS PercentOfTarget ")
            + blocks + QStringLiteral("/*KX*/"));

    // Master lists.
    add("FertList", ConsumableList(QStringLiteral("(Consumables.Type = 1) OR (Consumables.Type = 9)"), QStringLiteral("Consumables.FertType, ")));
    add("ChemList",
        ConsumableList(QStringLiteral("Consumables.Type = 2"),
                       QStringLiteral("Consumables.ChemType AS [Chemical Type], Consumables.ChemGroup, Consumables.ChemScndGroup, "
                                      "Consumables.ChemWithHold, ")));
    add("Sundlist", ConsumableList(QStringLiteral("Consumables.Type = 4"), QString()));
    add("CropList",
        QStringLiteral("SELECT CropNames.ClientID, CropNames.CropID, CropNames.CropName, CropNames.CropType, CropVarieties.VarietyID, "
                       "CropVarieties.Variety, CropVarieties.SeedCost, Units.Unit AS SeedCostUnit, CropVarieties.DefaultRate, "
                       "CropVarieties.IsCurrent\n"
                       "FROM (CropNames LEFT JOIN CropVarieties ON CropNames.CropID = CropVarieties.CropID) LEFT JOIN Units ON "
                       "CropVarieties.SeedCostUnit = Units.UnitID\n"
                       "ORDER BY CropNames.CropName, CropVarieties.Variety"));
    add("WorkList",
        QStringLiteral("SELECT WorkList.ClientID, ClientBudget.ChildName AS BusinessUnit, MachOps.Description AS Operation, WorkList.Method AS "
                       "Machine, WorkList.MethodID, WorkList.TheDate AS [Date], WorkList.WorkCost, WorkList.Labour, WorkList.Fuel, "
                       "WorkList.Contract, WorkList.Notes, WorkList.WorkCostType, WorkList.LabourCostType, WorkList.FuelCostType, "
                       "WorkList.ContractCostType, WorkList.TankVolume,WorkList.SprayerID,ACCode FROM (WorkList INNER JOIN MachOps ON "
                       "WorkList.MachOpID = MachOps.MachOpID) LEFT JOIN ClientBudget ON WorkList.ClientID = ClientBudget.ID WHERE "
                       "(WorkList.Manual = 0)"));
    add("ManualTasks",
        QStringLiteral("SELECT WorkList.ClientID, ClientBudget.ChildName AS BusinessUnit, WorkList.Method AS Task, WorkList.MethodID, "
                       "WorkList.TheDate AS [Date], WorkList.WorkCost, WorkList.Labour, WorkList.Fuel, WorkList.Contract, WorkList.Notes, "
                       "WorkList.WorkCostType, WorkList.LabourCostType, WorkList.FuelCostType, WorkList.ContractCostType, ACCode FROM WorkList "
                       "LEFT JOIN ClientBudget ON WorkList.ClientID = ClientBudget.ID WHERE (WorkList.Manual<>0)"));
    add("Machines", QStringLiteral("select * from WorkList where (manual = 0)"));
    add("LabrList", QStringLiteral("SELECT * FROM LabrListBrowse ORDER BY BusinessUnit, LabrName"));
    add("PumpList", QStringLiteral("SELECT PumpList.*, Units.Unit AS OutputUnit\nFROM PumpList LEFT JOIN Units ON PumpList.UnitID = Units.UnitID\n"
                                   "ORDER BY PumpList.Pump"));
    add("Projects",
        QStringLiteral("SELECT Projects.*, NULL AS BusinessUnit FROM Projects WHERE Projects.IsCapex = 0 UNION ALL SELECT Projects.*, "
                       "ClientBudget.ChildName AS BusinessUnit FROM ClientProjects INNER JOIN ClientBudget ON ClientProjects.ClientID = "
                       "ClientBudget.ID INNER JOIN Projects ON ClientProjects.ProjectID = Projects.ProjectID WHERE Projects.IsCapex = 1 ORDER "
                       "BY ProjectName"));
    add("VendorsAndCustomers", QStringLiteral("SELECT * FROM ContactsBrowse WHERE (Is_Vendor <> 0) OR (Is_Client <> 0)"));
    add("OtherCostItems", QStringLiteral("select * from OtherCostItems"));
    add("WeatherStations", QStringLiteral("Select * from WeatherStationsBrowse order by Gauge"));
    add("Acquirers", QStringLiteral("SELECT * FROM AcquirersBrowse ORDER BY BusinessUnit, Acquirer"));
    add("VBVAList",
        QStringLiteral("SELECT PerennialCropDetails.ClientID, (SELECT Max(K.DisplayValue) FROM KX_Type AS K WHERE (K.Name = 'Region') AND "
                       "(CStr(K.TypeID) = ClientBudget.PostCode)) AS Region, PerennialCropDetails.Farm, PerennialCropDetails.Pdk, PdkStats.IsCode "
                       "AS BlockID, PerennialCropDetails.CropName AS Variety, PerennialCropDetails.Variety AS RootStock, "
                       "PerennialCropDetails.CropYear AS YearPlanted, PerennialCropDetails.Area\n"
                       "FROM (PerennialCropDetails INNER JOIN PdkStats ON PerennialCropDetails.PdkID = PdkStats.PdkID) LEFT JOIN ClientBudget ON "
                       "PerennialCropDetails.ClientID = ClientBudget.ID\n"
                       "ORDER BY PerennialCropDetails.Farm, PerennialCropDetails.Pdk"));
    add("MobsList", QStringLiteral("SELECT ls_Mobs.* FROM ls_Mobs ORDER BY ls_Mobs.MobCode"));

    // The queries that keep every client's rows and the one that is not live.
    for (TBrowseQueryDef& d : defs) {
        static const QStringList allClients{"FertList", "WorkList", "CropList", "Machines", "ManualTasks", "Sundlist", "ChemList", "Projects",
                                            "VendorsAndCustomers", "OtherCostItems", "SoilAndLeafData", "SoilAndLeafGrouping",
                                            "VitiPhenologyDates", "qyPruningAssessment", "qyYieldManagement"};
        static const QStringList withoutDressing{"CropRecs_Budget", "CropYieldReps_Budget", "SoilAndLeafData", "SoilAndLeafGrouping", "VBVAList",
                                                 "VitiPhenologyDates", "qyPruningAssessment", "qyYieldManagement", "qryWeatherBrowse",
                                                 "WhoDidWhatRep_Projects"};
        d.FilterByID = !allClients.contains(d.Name);
        d.RequestLive = d.Name != QLatin1String("HarvestDeliveriesByPdkTotals");
        d.AfterOpen = !withoutDressing.contains(d.Name);
    }
    return defs;
}
