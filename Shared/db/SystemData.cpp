// The system data steps of a dataset.

#include "Shared/db/SystemData.h"

#include "Shared/Common/URI.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/DataSteps.h"
#include "Shared/db/LSActivityIDs.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"

#include <QScopeGuard>

namespace {

const QString SystemContext = QStringLiteral("SystemData.InitialiseSystemData()");

void UpdateActivitiesAndOperations()
{
    LogDebugMsg(QStringLiteral(" Function : UpdateActivitiesAndOperations"));
    const QString queries = QueriesDatabaseInSQL();
    QString activities = QStringLiteral("INSERT INTO Activities (ClientID, Activity, ActivityID, UsesPaddocks, UsesCroppedAreas, MultipleAllowed, "
                                        "NeedArea, UniqueCrops, GroupIndex, Disabled, Tips) SELECT ClientID, Activity, ActivityID, UsesPaddocks, "
                                        "UsesCroppedAreas, MultipleAllowed, NeedArea, UniqueCrops, GroupIndex, Disabled, Tips FROM Activities IN ")
                         + queries + QStringLiteral(" WHERE (ActivityID NOT IN (SELECT ActivityID FROM Activities)) AND (ActivityID <> 28)");
    QString operations = QStringLiteral("INSERT INTO Operations (OperationID, PrimaryActivityID, GroupID, Operation, MonoActivity, Info, Disabled, "
                                        "LSEventID, LSAssociated) SELECT OperationID, PrimaryActivityID, GroupID, Operation, MonoActivity, Info, "
                                        "Disabled, LSEventID, LSAssociated FROM Operations IN ")
                         + queries + QStringLiteral(" WHERE (OperationID NOT IN (SELECT OperationID FROM Operations)) AND (OperationID <> 1188)");
    if (!ProgramFlags.TarsenGrainsCompanyFlag) {
        activities += QStringLiteral(" AND (ActivityID <> 29)");
        operations += QStringLiteral(" AND (OperationID <> 1189)");
    }
    RunSQL(activities);
    RunSQL(operations);
}

void SetMaxLocksPerFile()
{
    for (const QString& key : MaxLocksPerFileKeys())
        RegistryWriteInteger(HKEY_LOCAL_MACHINE, key, QStringLiteral("MaxLocksPerFile"), 500000);
}

const QStringList OldFormLayouts{
    QStringLiteral("NotesFormLayout"), QStringLiteral("LSNotesFormLayout"), QStringLiteral("ContactsSearchFormLayout"),
    QStringLiteral("InvSOHFormLayout"), QStringLiteral("LS_QA_BaleLayout"), QStringLiteral("LS_WoolBaleLayout"),
    QStringLiteral("LSProduceRegisterFormLayout"), QStringLiteral("LSSANFormLayout"), QStringLiteral("GraphFormFormLayout"),
    QStringLiteral("InvFormLayout"), QStringLiteral("LS_QA_Layout"), QStringLiteral("AcquirerCropSeasonAssignmentsFormLayout"),
    QStringLiteral("FavRepsFormLayout"), QStringLiteral("ReportPreviewerFormLayout"), QStringLiteral("BrowseFormLayout"),
    QStringLiteral("InvHarvFormLayout"), QStringLiteral("DataMaintFormLayout"), QStringLiteral("MapReportsFormLayout"),
    QStringLiteral("FarmHealthStatusFormLayout")};

TDataStepList SystemSteps(TValidateOptions options)
{
    const bool own = GetValidateDataScope(options).OwnData();
    const bool livestockEdition = !EditionFlags.UseCropOnly;
    TDataStepList steps;
    auto add = [&](bool when, const QString& name, std::function<void()> routine) {
        if (when)
            steps.push_back({name, std::move(routine)});
    };
    add(own, QString(), UpdateActivitiesAndOperations);
    add(own, QStringLiteral("SystemHarvRecs3"),
        [] { RunSQL(QStringLiteral("UPDATE Activities Set MultipleAllowed = True, UniqueCrops = True WHERE (ActivityID = 14)")); });
    add(own, QStringLiteral("SystemMachOps1"), [] {
        RunSQL(QStringLiteral("DELETE FROM MachOps WHERE (UserDefined = 0)"));
        RunSQL(QStringLiteral("INSERT INTO MachOps (MachOpID, Description, UserDefined, StyleID, IsCurrent, IsManual, URI) SELECT MachOpID, "
                              "Description, UserDefined, StyleID, IsCurrent, IsManual, URI FROM MachOps IN ")
               + QueriesDatabaseInSQL() + QStringLiteral(" WHERE (UserDefined = 0) AND (MachOpID NOT IN (SELECT MachOpID FROM MachOps)) "));
    });
    add(own, QStringLiteral("SystemMachOps2"), [] {
        RunSQL(QStringLiteral("UPDATE MachOps SET IsManual = False WHERE IsManual IS NULL"));
        RunSQL(QStringLiteral("UPDATE MachOps SET IsCurrent = True WHERE IsCurrent IS NULL"));
    });
    add(own, QStringLiteral("SystemCAFodder2"), [] { RunSQL(QStringLiteral("UPDATE Activities Set UsesCroppedAreas = True WHERE (ActivityID = 8)")); });
    add(own, QStringLiteral("FixBrowseViewLayouts1"),
        [] { RunSQL(QStringLiteral("DELETE FROM Config WHERE ([Domain] Like ") + Quote(QStringLiteral("BV*")) + QStringLiteral(") AND (UserName IS NULL)")); });
    add(own, QStringLiteral("RemoveOldFormLayoutRecords2"), [] {
        QStringList quoted;
        for (const QString& d : OldFormLayouts)
            quoted << QuotedSQLStr(d);
        ExecuteCBSQL(QStringLiteral("DELETE FROM Config WHERE Domain IN ( ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" ) "));
    });
    add(own, QStringLiteral("UpdateBudgetTypes1"), [] {
        const QString seed = QStringLiteral("Seed Requisition");
        ExecuteSQL(QStringLiteral("UPDATE PABR SET BudgetType = 2 WHERE PABRName LIKE :Name"), {{"Name", seed + QStringLiteral(" - %")}});
        ExecuteSQL(QStringLiteral("UPDATE PABR SET BudgetType = 3 WHERE PABRName LIKE :Name"),
                   {{"Name", QStringLiteral("Autumn Revision") + QStringLiteral(" - ") + seed + QStringLiteral(" - %")}});
    });
    add(own, QStringLiteral("MakeUsersActive"), [] { ExecuteCBSQL(QStringLiteral("UPDATE CurrentUsers SET Active = True WHERE Active IS NULL")); });
    add(own, QStringLiteral("DropIsImportExportConfigListsExcludedColumn"), [] {
        // The retired column is gone from the structure; where an older database still has it, its
        // values move to the new column first.
        const QString retired = QStringLiteral("IsImportExportConfigListsExcluded");
        ExecuteQueriesDBSQLQuiet(QStringLiteral("UPDATE TableList SET IsImportExportConfigListsExcl = ") + retired);
        ExecuteQueriesDBSQLQuiet(QStringLiteral("ALTER TABLE TableList DROP COLUMN ") + retired);
    });
    add(own, QStringLiteral("FixPastureRecsZeros1"), [] {
        RunSQL(QStringLiteral("UPDATE PastureRecs SET Tdm = NULL WHERE Tdm = 0"));
        RunSQL(QStringLiteral("UPDATE PastureRecs SET PGR = NULL WHERE PGR = 0"));
    });
    add(own, QStringLiteral("UpdateUnitsTable1"), [] { RunSQL(QStringLiteral("UPDATE Units SET Unit = NULL WHERE UnitID = 0")); });
    add(own && livestockEdition, QStringLiteral("SystemLSTypes1"), [] {
        struct T { int ID; const char* Name; };
        for (const T t : {T{0, "Cattle"}, T{1, "Sheep"}, T{2, "Horses"}, T{3, "Goats"}, T{4, "Pigs"}, T{99, "Other"}})
            AddOrUpdateLivestockType(t.ID, QString::fromLatin1(t.Name));
    });
    add(own && livestockEdition, QStringLiteral("SystemLSTypes2"), [] {
        RunSQL(QStringLiteral("UPDATE LivestockTypes SET TypeName = 'Beef Cattle' WHERE TypeID = 0 "));
        AddOrUpdateLivestockType(5, QStringLiteral("Dairy Cattle"));
        AddOrUpdateLivestockType(6, QStringLiteral("Deer"));
    });
    add(own && livestockEdition, QStringLiteral("UpdateCrutching1"),
        [] { RunSQL(QStringLiteral("UPDATE LS_MobRecs SET ActivityID = 14 WHERE IsCrutching = True")); });
    add(own && livestockEdition, QStringLiteral("RenumberLSActivities1"), RenumberSystemLivestockActivities);
    add(own && livestockEdition, QStringLiteral("MakeWoolBrandsCurrent1"), [] {
        if (EditionFlags.UseLivestock)
            RunSQL(QStringLiteral("UPDATE LS_WoolList Set IsCurrent = True"));
    });
    add(true, QStringLiteral("SetMaxLocksPerFile"), SetMaxLocksPerFile);
    add(own, QStringLiteral("SetEmitterPumpFlag"), [] {
        if (GetIntegerFromSQLDef(QStringLiteral("SELECT COUNT(*) FROM PumpList WHERE PumpList.IsEmitterPump = True"), 0) == 0)
            RunSQL(QStringLiteral("UPDATE PumpList SET IsEmitterPump = IIF(Pump = ") + Quote(QStringLiteral("Emitters")) + QStringLiteral(", True, False)"));
    });
    add(own, QStringLiteral("NewAreaSelectionAndCostModes3"), [] {
        ExecuteCBSQLQuiet(QStringLiteral("DELETE FROM Config WHERE [Domain] LIKE ") + Quote(QStringLiteral("NewAreaSelectionAndCostModes%")));
        for (const char* domain : {"AreaSelectionMode", "PaddockCostsAllocationMode", "PdkYearViewListMode"})
            ClearConfigDomain(clSystem, QString::fromLatin1(domain));
    });
    return steps;
}

} // namespace

QStringList MaxLocksPerFileKeys()
{
    return {QStringLiteral("\\SOFTWARE\\Wow6432Node\\Microsoft\\Jet\\4.0\\Engines\\Jet 3.x"),
            QStringLiteral("\\SOFTWARE\\Wow6432Node\\Microsoft\\Jet\\4.0\\Engines\\Jet 4.0"),
            QStringLiteral("\\SOFTWARE\\Microsoft\\Jet\\3.5\\Engines\\Jet 3.5"),
            QStringLiteral("\\SOFTWARE\\Microsoft\\Jet\\4.0\\Engines\\Jet 4.0"),
            QStringLiteral("\\SOFTWARE\\Microsoft\\Jet\\4.0\\Engines\\Jet 3.x")};
}

void AddOrUpdateLivestockType(int typeID, const QString& name)
{
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LivestockTypes WHERE TypeID = :TypeID"), {{"TypeID", typeID}}, 0) > 0)
        ExecuteSQL(QStringLiteral("UPDATE LivestockTypes SET TypeName = :Name WHERE TypeID = :TypeID"), {{"Name", name}, {"TypeID", typeID}});
    else
        ExecuteSQL(QStringLiteral("INSERT INTO LivestockTypes (TypeID, TypeName, UserDefined, URI) VALUES (:TypeID, :Name, 0, :URI)"),
                   {{"TypeID", typeID}, {"Name", name}, {"URI", NewURI()}});
}

void InitialiseSystemData(TValidateOptions options, TProgressBar* progress)
{
    LogDebug(SystemContext, QStringLiteral("Start"));
    const auto end = qScopeGuard([] { LogDebug(SystemContext, QStringLiteral("End")); });
    LogValidateOptions(SystemContext, options);
    TDataStepRun run;
    run.RoutineName = SystemContext;
    run.Location = clSystem;
    run.ReportText = QStringLiteral(
        "One or more errors were encountered when attempting to initialise this Application Data.\n\nWe recommend you restart your "
        "computer and reinstall %1 to correct the error.\n\nIf this problem persists then please select the \"Yes\" button to generate an "
        "error report, which you may then send to your dealer or to %2.");
    run.Force = options.Contains(vdForceDataUpdates);
    run.Progress = progress;
    RunDataSteps(run, SystemSteps(options));
}
