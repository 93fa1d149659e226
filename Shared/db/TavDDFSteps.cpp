// The before- and after-schema steps of a client dataset.

#include "Shared/db/TavDDFSteps.h"

#include "Shared/Common/URI.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/DataSteps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"

#include <QScopeGuard>
#include <cmath>

namespace {

TInitDDFProgress DDFProgressHandler = nullptr;

const QString DDFReportText = QStringLiteral(
    "One or more errors were encountered when attempting to initialise this Application Data.\n\nWe recommend you restart your computer "
    "and reinstall %1 to correct the error.\n\nIf this problem persists then please select the \"Yes\" button to generate an error "
    "report, which you may then send to your dealer or to %2.");

void DropColumns(const QString& table, const QStringList& columns)
{
    for (const QString& column : columns)
        ExecuteSQLQuiet(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
}

void DropHarvestTestsReportAsAvgTypeColumn()
{
    LogDebugMsg(QStringLiteral(" Function : DropHarvestTestsReportAsAvgTypeColumn"));
    ExecuteSQLQuiet(QStringLiteral("ALTER TABLE HarvestTests DROP COLUMN ReportAsAvgType"));
}

TDataStepList BeforeSteps()
{
    return {
        {QStringLiteral("DropSAAllAnimalFields"),
         [] {
             LogDebugMsg(QStringLiteral(" Function : DropSAAllAnimalFields"));
             const QStringList columns{QStringLiteral("BullTattoo"), QStringLiteral("DamMatingDate"), QStringLiteral("DamNextMatingDate"),
                                       QStringLiteral("MatingType")};
             DropColumns(QStringLiteral("SA_AllAnimals"), columns);
             DropColumns(QStringLiteral("AUDIT_SA_AllAnimals"), columns);
         }},
        {QStringLiteral("DropSAAllAnimalCurrentFarm"),
         [] {
             LogDebugMsg(QStringLiteral(" Function : DropSAAllAnimalCurrentFarm"));
             DropColumns(QStringLiteral("SA_AllAnimals"), {QStringLiteral("CurrentFarm")});
             DropColumns(QStringLiteral("AUDIT_SA_AllAnimals"), {QStringLiteral("CurrentFarm")});
         }},
        {QStringLiteral("DropInvStockTakeObservedSOHGColumn"),
         [] { DropColumns(QStringLiteral("invStockTake"), {QStringLiteral("ObservedSOHG")}); }},
        {QStringLiteral("DropOverheadsSpreadMethodColumn"),
         [] {
             LogDebugMsg(QStringLiteral(" Function : DropOverheadsSpreadMethodColumn"));
             DropColumns(QStringLiteral("PdkStats"), {QStringLiteral("SpreadMethod")});
         }},
    };
}

// Copies the rows of the stored-query database's table of that name that the dataset lacks (none of
// their key values present yet), with client number 0.
void CopyMasterRows(const QString& table, const QString& columns, const QStringList& keys)
{
    QString where;
    for (const QString& key : keys)
        where += (where.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + QStringLiteral("(%1 NOT IN (SELECT %1 FROM %2)) ").arg(key, table);
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (ClientID, %2) SELECT 0, %2 FROM %1 IN ").arg(table, columns) + QueriesDatabaseInSQL()
               + QLatin1Char(' ') + where);
}

void UpdateChemicalsTable()
{
    if (GetConfigBoolean(clSystem, QStringLiteral("UseGreenbook"), false))
        return;
    struct TSource {
        const char* Table;
        const char* Code;
        const char* Name;
        const char* Type;
    };
    for (const TSource& s : {TSource{"Fungicides", "CA_Code", "Fungicide_Name", "F"}, TSource{"Herbicides", "CA_CODE", "Herbicide_name", "H"},
                             TSource{"Insecticides", "CA_Code", "Insecticide_name", "I"},
                             TSource{"SeedDressings", "CA_Code", "Fungicide_Name", "S"}}) {
        const bool groups = QLatin1String(s.Type) == QLatin1String("H");
        ExecuteCBSQL(QStringLiteral("INSERT INTO Chemicals (CA_Code, ChemicalName, GreenBookID, ChemicalType%1) SELECT %2, %3, 0, '%4'%5 FROM %6 "
                                    "WHERE (%2 NOT IN (SELECT CA_Code FROM Chemicals WHERE ChemicalType = '%4')) AND (%3 NOT IN "
                                    "(SELECT ChemicalName FROM Chemicals WHERE ChemicalType = '%4'))")
                         .arg(groups ? QStringLiteral(", Group1, Group2") : QString(), QString::fromLatin1(s.Code), QString::fromLatin1(s.Name),
                              QString::fromLatin1(s.Type), groups ? QStringLiteral(", Group1, Group2") : QString(),
                              QString::fromLatin1(s.Table)));
    }
}

TDataStepList AfterSteps()
{
    const QString testColumns = QStringLiteral("[Id], LongName, ShortName, CACode, TextOrNum, GuideLow, GuideHigh, UserPick, Notes");
    const QStringList testKeys{QStringLiteral("[Id]"), QStringLiteral("LongName"), QStringLiteral("ShortName")};
    return {
        {QStringLiteral("AddDefaultUOM"),
         [] {
             ExecuteSQL(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, [Type], Scale, UserDefined, URI, IsMetric, IsImperial) "
                                       "SELECT 0, UnitID, Unit, LongUnit, [Type], Scale, UserDefined, ")
                        + Quote(NewURI()) + QStringLiteral(", IsMetric, IsImperial FROM Units IN ") + QueriesDatabaseInSQL()
                        + QStringLiteral(" WHERE (UnitID NOT IN (SELECT UnitID FROM Units))"));
         }},
        {QStringLiteral("AddDefaultCottonMicronaire"),
         [] {
             CopyMasterRows(QStringLiteral("CottonMicronaire"), QStringLiteral("Micronaire, MicronID, RangeLow, RangeHigh"),
                            {QStringLiteral("MicronID"), QStringLiteral("Micronaire")});
         }},
        {QStringLiteral("AddDefaultHarvMonMaster"),
         [] {
             CopyMasterRows(QStringLiteral("HarvMonMaster"), QStringLiteral("HarvMonID, Item, ShortName"),
                            {QStringLiteral("HarvMonID"), QStringLiteral("Item"), QStringLiteral("ShortName")});
         }},
        {QStringLiteral("AddDefaultLeafTest"), [=] { CopyMasterRows(QStringLiteral("LeafTest"), testColumns, testKeys); }},
        {QStringLiteral("AddDefaultLS_Activity"),
         [] {
             CopyMasterRows(QStringLiteral("LS_Activity"), QStringLiteral("ActivityId, Activity, CostPerHead, TheDate, ACCode, Operation, UserDefined"),
                            {QStringLiteral("ActivityId"), QStringLiteral("Activity")});
         }},
        {QStringLiteral("AddDefaultMasterNutrients"),
         [] {
             CopyMasterRows(QStringLiteral("MasterNutrients"), QStringLiteral("NutrientID, Nutrient, ShortName, CACode"),
                            {QStringLiteral("NutrientID"), QStringLiteral("Nutrient"), QStringLiteral("ShortName")});
         }},
        {QStringLiteral("AddDefaultSoilTest"), [=] { CopyMasterRows(QStringLiteral("SoilTest"), testColumns, testKeys); }},
        {QStringLiteral("AddDefaultWaterTest"), [=] { CopyMasterRows(QStringLiteral("WaterTest"), testColumns, testKeys); }},
        {QStringLiteral("UpdateChemicalsTable"), UpdateChemicalsTable},
    };
}

// Runs the hook's steps and reports their failures; with failures it ends with the silent abort.
void RunHook(const QString& name, const TDataStepList& steps, bool flags, bool progress)
{
    QString errors;
    const auto close = qScopeGuard([&] {
        LogDebugMsg(QStringLiteral("Closing local Config Table"));
        CloseConfigDatabase(clAllClients);
        LogDebugMsg(QStringLiteral("end ") + (flags ? QStringLiteral("Before TAV DDF") : QStringLiteral("After TAV DDF")));
    });
    const int n = int(steps.size());
    for (int i = 0; i < n; ++i) {
        const TDataStep& step = steps[size_t(i)];
        if (flags && GetConfigBoolean(clAllClients, step.Name, false))
            continue;
        const QString stepText = QLatin1Char('.') + step.Name + QStringLiteral("()");
        try {
            step.Routine();
            if (flags)
                SetConfigBoolean(clAllClients, step.Name, true);
            if (progress)
                InitDDFProgressIfAny(1, int(std::lround(double(i + 1) * 100 / n)));
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            const QString message = ErrorMessage(e);
            errors += name + stepText + QStringLiteral("\n") + message + QStringLiteral("\n\n");
            LogDebugMsg(QStringLiteral(" errors encounted ... continuing\n") + name + stepText + message);
        }
    }
    if (!errors.isEmpty()) {
        ReportDataStepErrors(name, DDFReportText, errors, name + QStringLiteral(" - Error List"));
        Abort();
    }
}

} // namespace

void SetInitDDFProgress(TInitDDFProgress handler)
{
    DDFProgressHandler = handler;
}

void InitDDFProgressIfAny(int kind, int value)
{
    if (DDFProgressHandler)
        DDFProgressHandler(kind, value);
}

void BeforeTAVDDF()
{
    LogDebugMsg(QStringLiteral("begin Before TAV DDF"));
    // A new dataset has no tables yet: there is nothing to drop and nowhere to record it.
    TDatabase* db = CurrentDatabase();
    if (db && !db->Connection()->TableExists(QStringLiteral("Config"))) {
        LogDebugMsg(QStringLiteral("A new dataset - no columns to drop"));
        LogDebugMsg(QStringLiteral("end Before TAV DDF"));
        return;
    }
    DropHarvestTestsReportAsAvgTypeColumn();
    RunHook(QStringLiteral("BeforeTAVDDF"), BeforeSteps(), true, false);
}

void AfterTAVDDF()
{
    LogDebugMsg(QStringLiteral("begin After TAV DDF"));
    InitDDFProgressIfAny(1, 0);
    RunHook(QStringLiteral("AfterTAVDDF"), AfterSteps(), false, true);
}
