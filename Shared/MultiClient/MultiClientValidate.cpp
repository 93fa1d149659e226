// Validating the program's databases against the schema files and importing the static data files.

#include "Shared/MultiClient/MultiClient.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/SystemData.h"
#include "Shared/db/TavDDFSteps.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxProgress.h"
#include "src/Db/ConfigFiler.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Xml/XmlDataFile.h"

#include <QScopeGuard>

namespace {

// ValidateOptionsToText indexes this table with the numeric value of TValidateOption, from 0 up to
// vdBypassPostDDFRoutines. The names must therefore keep the order of the enumeration, and a new
// option needs its name at the matching place here, or the log reports wrong names.
const char* const ValidateOptionNames[] = {"vdTAVData",         "vdMappingData",         "vdForceDDF",
                                           "vdForceDataUpdates", "vdBypassDDF",           "vdBypassSystemDataUpdates",
                                           "vdNoDDFProgressDisplay", "vdDoDBUpgrade",     "vdBypassPreDDFRoutines",
                                           "vdBypassPostDDFRoutines"};

// The options kept for the loop of ValidateAllClientDatabases.
TValidateOptions KeptOptions;

QString OnOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// A schema processor that logs through the registry module and reports progress on the main window:
// the server's for an alias of a database on the server, else the embedded engine's.
std::unique_ptr<TCustomDDF> CreateSchemaProcessor(const QString& alias)
{
    std::unique_ptr<TCustomDDF> ddf;
    if (IsServerAlias(alias))
        ddf = std::make_unique<TMSSQLDDF>();
    else
        ddf = std::make_unique<TAccessDDF>();
    // The module is looked up anew for each line rather than captured, so a line that arrives
    // while there is no registry module still reaches the debug log.
    ddf->OnLog = [](TObject* sender, const QString& line) {
        if (TdbMultiClient* module = GetMultiClient())
            module->DDFLog(sender, line);
        else
            LogDebug(QStringLiteral("DDF"), line);
    };
    SetDDFProgressHandler(ddf.get());
    return ddf;
}

// Takes the pointer by reference and leaves it null. ValidateDatabases relies on that to tell
// whether its failure path has already freed the processor.
void FreeSchemaProcessor(std::unique_ptr<TCustomDDF>& ddf)
{
    ddf.reset();
    HideStatusBarProgressIfAny();
}

// Applies a schema file's database; a schema that the processor could not apply whole is a failure,
// so that it is shown and tried again.
void ApplySchema(TCustomDDF& ddf, const QString& file, const QString& database, const QString& alias, TDDFOptions options)
{
    ddf.ApplySchemaFromFile(file, database, alias, options);
    // The processor can return normally although tables failed, so its error flag is turned into
    // an exception here. Callers then have a single failure path, and ValidateDatabases does not
    // mark a partly applied structure as done.
    if (ddf.ErrorsOccurred)
        throw Exception(QStringLiteral("The structure of %1 could not be brought up to date in full; the debug log names the tables.").arg(database));
}

// Applies one schema so that an ordinary failure is logged and shown but does not reach the
// caller, which goes on to its next database. Only EAbort passes through and ends the caller's
// whole run.
void GuardedSchema(const QString& file, const QString& database, const QString& alias, TDDFOptions options)
{
    std::unique_ptr<TCustomDDF> ddf = CreateSchemaProcessor(alias);
    try {
        ApplySchema(*ddf, file, database, alias, options);
    } catch (const EAbort&) {
        // The rethrow skips the shared release at the end of the function, so the processor and
        // its progress display are cleared here first.
        FreeSchemaProcessor(ddf);
        throw;
    } catch (const std::exception& e) {
        LogDebugMsg(ErrorMessage(e));
        ShowError(e, QStringLiteral("Applying Database Schema to %1").arg(alias));
    }
    FreeSchemaProcessor(ddf);
}

} // namespace

QString ValidateOptionsToText(TValidateOptions options)
{
    QStringList names;
    // Walks the options in enumeration order, whatever order they were included in: a set of
    // vdBypassDDF and vdForceDDF gives "vdForceDDF, vdBypassDDF", and an empty set gives "None".
    for (int i = 0; i <= int(vdBypassPostDDFRoutines); ++i)
        if (options.Contains(TValidateOption(i)))
            names << QString::fromLatin1(ValidateOptionNames[i]);
    return names.isEmpty() ? QStringLiteral("None") : names.join(QStringLiteral(", "));
}

// Naming no kind of data means all of it. An empty set gives AllData alone, vdMappingData gives
// MappingData alone, and both flags together give TAVData and MappingData with AllData false.
TValidateDataScope GetValidateDataScope(TValidateOptions options)
{
    TValidateDataScope scope;
    scope.TAVData = options.Contains(vdTAVData);
    scope.MappingData = options.Contains(vdMappingData);
    scope.AllData = !scope.TAVData && !scope.MappingData;
    return scope;
}

void LogValidateOptions(const QString& context, TValidateOptions options)
{
    const TValidateDataScope scope = GetValidateDataScope(options);
    LogDebug(context, QStringLiteral("Validate Options : ") + ValidateOptionsToText(options));
    LogDebug(context, QStringLiteral("Process All Data : ") + OnOff(scope.AllData));
    LogDebug(context, QStringLiteral("Process TAV Data : ") + OnOff(scope.TAVData));
    LogDebug(context, QStringLiteral("Process Mapping Data : ") + OnOff(scope.MappingData));
}

QString GetDBSchemaFileName()
{
    // The file name is appended without a separator, so GetAppPath has to end with one. The same
    // holds for the other paths built this way.
    return GetAppPath() + QStringLiteral("dbSchema.xml");
}

QString GetDBMapSchemaFileName()
{
    return GetAppPath() + QStringLiteral("dbMapSchema.xml");
}

QString GetChemDBSchemaFileName()
{
    return GetAppPath() + QStringLiteral("ChemDBdbSchema.xml");
}

// The schema processor's reports go to the debug log while the debug switch has it on; they never
// switch it on themselves, so a set-up without the switch leaves no log behind.
void TdbMultiClient::DDFLog(TObject*, const QString& message)
{
    LogDebug(QStringLiteral("DDF"), message);
}

void TdbMultiClient::DDFProgress(TObject*, int position)
{
    InitDDFProgressIfAny(1, position);
}

// Hooked to the processor by ValidateDatabases unless vdBypassPreDDFRoutines is set; DoAfterDDF is
// its counterpart under vdBypassPostDDFRoutines.
void TdbMultiClient::DoBeforeDDF(TObject*)
{
    BeforeTAVDDF();
}

void TdbMultiClient::DoAfterDDF(TObject*)
{
    AfterTAVDDF();
}

// Brings the shared databases up to date, each schema before the static data that follows it. Here
// vdBypassDDF skips everything, the static imports included, whereas in ValidateDatabases it skips
// only the schema part.
void ValidateGlobalDatabases(TValidateOptions options)
{
    if (Application->Terminated() || !IsAdminUser() || options.Contains(vdBypassDDF))
        return;
    const QString context = QStringLiteral("MultiClient.ValidateGlobalDatabases()");
    LogDebug(context, QStringLiteral("Start"));
    PushBusyCursor();
    // A guard is used because GuardedSchema lets EAbort through and the imports are not wrapped in
    // a handler; the busy cursor is popped on those exits too.
    const auto end = qScopeGuard([&] {
        PopBusyCursor();
        LogDebug(context, QStringLiteral("End"));
    });
    TDDFOptions ddfOptions;
    // Of the validate options only vdForceDDF is carried over to the processor here; vdDoDBUpgrade
    // has an effect only in ValidateDatabases.
    if (options.Contains(vdForceDDF))
        ddfOptions.Include(doForceUpdate);
    LogDebugMsg(QStringLiteral("Validate Options : ") + ValidateOptionsToText(options));
    LogDebugMsg(QStringLiteral("Start TAV ClientsAndBudgets Schema"));
    GuardedSchema(GetDBSchemaFileName(), QStringLiteral("TAVClientsAndBudgets"), QStringLiteral("TAVClientsAndBudgets"), ddfOptions);
    LogDebugMsg(QStringLiteral("TAV Work Schema"));
    GuardedSchema(GetDBSchemaFileName(), QStringLiteral("TAVWork"), QStringLiteral("TAVWork"), ddfOptions);
    ImportStaticData(GetAppPath() + QStringLiteral("TavClients.xml"), TavCBDBName, TavCBDBName);
    // This goes into the same database as TavClients.xml, so it needs a key prefix of its own. The
    // two files then keep separate stamps in Config, and importing one does not make the other
    // look up to date.
    ImportStaticData(GetAppPath() + QStringLiteral("KWDMasterActives.xml"), TavCBDBName, QStringLiteral("KWDMasterActives"));
    LogDebugMsg(QStringLiteral("End TAV ClientsAndBudgets Schema"));
    LogDebugMsg(QStringLiteral("Start TAV Queries Schema"));
    GuardedSchema(GetDBSchemaFileName(), QStringLiteral("TAVQueries"), QStringLiteral("TavQueries"), ddfOptions);
    LogDebugMsg(QStringLiteral("End TAV Queries Schema"));
    ImportStaticData(GetAppPath() + QStringLiteral("TavQueries.xml"), TavQueriesDBName, TavQueriesDBName);
    LogDebugMsg(QStringLiteral("Start ChemDB Schema"));
    // ChemDB has its own schema file. The second argument picks the database within that file and
    // the third is the alias it is applied through, so the two names may differ.
    GuardedSchema(GetChemDBSchemaFileName(), QStringLiteral("ChemDB"), QStringLiteral("KWDChemDB"), ddfOptions);
    LogDebugMsg(QStringLiteral("End ChemDB Schema"));
    ImportStaticData(GetAppPath() + QStringLiteral("ChemDB.xml"), QStringLiteral("ChemDBLocal"), QStringLiteral("ChemDBLocal"));
}

// Adds the administrator check and nothing else; ImportStaticDataFile does the work and makes no
// such check itself.
void ImportStaticData(const QString& fileName, const QString& databaseName, const QString& keyPrefix)
{
    if (!IsAdminUser())
        return;
    ImportStaticDataFile(fileName, databaseName, keyPrefix);
}

// Imports the file only when its time stamp is later than the one kept in the Config table of the
// target database, so an unchanged file costs one query per run.
void ImportStaticDataFile(const QString& fileName, const QString& databaseName, const QString& keyPrefix)
{
    const QString context = QStringLiteral("MultiClient.ImportStaticData()");
    UseInvariantNumberFormat();
    // Restores the number format on every way out, including the early return for a missing file
    // and an exception from the import.
    const auto restore = qScopeGuard([] { RestoreNumberFormat(); });
    LogDebug(context, QStringLiteral("Checking Timestamp from ") + InDoubleQuotes(fileName) + QStringLiteral(", for database ")
                          + InDoubleQuotes(databaseName));
    // An absent file is not an error: it is logged and the database keeps the rows it has.
    if (!QFile::exists(fileName)) {
        LogDebug(context, QStringLiteral("Schema ") + fileName + QStringLiteral(" not found!"));
        return;
    }
    // The prefix KWDMasterActives, for example, gives the Config domain
    // KWDMasterActivesStaticData. Changing a prefix loses sight of the old stamp and causes a
    // fresh import.
    const QString key = keyPrefix + QStringLiteral("StaticData");
    const TDateTime fileStamp = XMLGetFileTimeStamp(fileName);
    // The default of 0 stands for "no stamp yet". It makes any file with a positive stamp count as
    // newer, and further down it selects INSERT instead of UPDATE.
    const TDateTime dbStamp =
        GetValueFromSQL(QStringLiteral("SELECT Value1 FROM Config WHERE Domain = :Domain"), {{"Domain", key}}, 0, databaseName).toDouble();
    LogDebug(context, QStringLiteral("File Timestamp : ") + DateTimeToStr(fileStamp) + QStringLiteral(", DB Timestamp : ") + DateTimeToStr(dbStamp));
    // The comparison is strict: a file at 45000.5 is imported over a stamp of 45000.25, but not
    // over 45000.5.
    if (fileStamp > dbStamp) {
        LogDebug(context, QStringLiteral("File Timestamp is newer .. importing..."));
        TdbMultiClient* module = GetMultiClient();
        XMLtoDB(fileName, databaseName, nullptr, [module](TObject* s, const QString& m) { if (module) module->DDFLog(s, m); },
                [module](TObject* s, int position, int, int) { if (module) module->DDFProgress(s, position); }, dbBrindell);
        // The stamp is the time of the import, not the file's own. A file stamped 45000.5 and
        // imported at 45010.0 leaves 45010.0, so a replacement must be stamped later than that to
        // be taken. It is written after XMLtoDB, so an import that throws leaves the old stamp and
        // is tried again next time.
        const QString now = FloatToSQLStr(Now());
        if (dbStamp != 0)
            ExecuteSQLAlias(QStringLiteral("UPDATE Config SET Value1 = %1 WHERE Domain = :Domain").arg(now), databaseName, {{"Domain", key}});
        else
            ExecuteSQLAlias(QStringLiteral("INSERT INTO CONFIG (Domain, Value1) VALUES (:Domain, %1)").arg(now), databaseName, {{"Domain", key}});
    } else {
        LogDebug(context, QStringLiteral("Timestamp is up to date."));
    }
}

// Applies the TAV schema through the current TAV alias and then runs the system data steps. The
// two parts have separate bypass options, and a schema failure is shown without keeping the second
// part from running.
void ValidateDatabases(TValidateOptions options, TProgressBar* progress)
{
    if (Application->Terminated() || !IsAdminUser())
        return;
    const QString context = QStringLiteral("MultiClient.ValidateDatabases()");
    LogDebug(context, QStringLiteral("Start"));
    PushBusyCursor();
    // Remembered so that the guard re-enables only a window disabled here. The guard asks for the
    // window again because it may be gone by then.
    const bool hadWindow = MainWindow() != nullptr;
    if (hadWindow) {
        LogDebugMsg(QStringLiteral("Disabling Application Main Form"));
        MainWindow()->SetEnabled(false);
    }
    const auto end = qScopeGuard([&] {
        PopBusyCursor();
        if (hadWindow && MainWindow()) {
            LogDebugMsg(QStringLiteral("Re-Enabling Application Main Form"));
            MainWindow()->SetEnabled(true);
        }
        LogDebug(context, QStringLiteral("End"));
    });
    TDDFOptions ddfOptions;
    if (options.Contains(vdForceDDF))
        ddfOptions.Include(doForceUpdate);
    if (options.Contains(vdDoDBUpgrade))
        ddfOptions.Include(doDBUpgrade);
    LogValidateOptions(context, options);
    // Stands outside the schema condition, so the databases are closed even when vdBypassDDF is
    // set.
    CloseAllDatabases();
    if (!options.Contains(vdBypassDDF) && GetValidateDataScope(options).OwnData()) {
        LogDebugMsg(QStringLiteral("Start Applying TAV Database Schema"));
        std::unique_ptr<TCustomDDF> ddf = CreateSchemaProcessor(TavAliasName(TTavAlias::TAV));
        TdbMultiClient* module = GetMultiClient();
        if (!options.Contains(vdBypassPreDDFRoutines))
            ddf->SetOnBeforeDDF([module](TObject* s) { module->DoBeforeDDF(s); });
        if (!options.Contains(vdBypassPostDDFRoutines))
            ddf->SetOnAfterDDF([module](TObject* s) { module->DoAfterDDF(s); });
        // TAV6DB records that the schema was once applied in full. While it is false the upgrade
        // is requested even if the caller did not ask; after a success it is true, and only
        // vdDoDBUpgrade requests it again.
        if (!GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false))
            ddfOptions.Include(doDBUpgrade);
        try {
            // Reading the flag just above goes through the configuration store, so its database is
            // closed again before the structure is changed.
            CloseConfigDatabase(clAllClients);
            ApplySchema(*ddf, GetDBSchemaFileName(), QStringLiteral("TAV"), TavAliasName(TTavAlias::TAV), ddfOptions);
            // Reached only when ApplySchema did not throw, hence only after a complete
            // application.
            SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), true);
        } catch (const std::exception& e) {
            LogDebugMsg(ErrorMessage(e));
            CloseConfigDatabase(clAllClients);
            // Clearing the flag makes the next run include doDBUpgrade again.
            SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false);
            // Freed before the error is shown, so the status bar progress is gone by the time the
            // message appears. The pointer is now null, which skips the release and the second
            // "End" line below.
            FreeSchemaProcessor(ddf);
            LogDebugMsg(QStringLiteral("End Applying TAV Database Schema"));
            ShowError(e, QStringLiteral("Applying Database Schema to %1").arg(QStringLiteral("TAV")));
        }
        if (ddf) {
            FreeSchemaProcessor(ddf);
            LogDebugMsg(QStringLiteral("End Applying TAV Database Schema"));
        }
    }
    LogDebugMsg(QStringLiteral("Preparing Default System Data"));
    if (!options.Contains(vdBypassSystemDataUpdates)) {
        try {
            InitialiseSystemData(options, progress);
        } catch (const EAbort&) {
            LogDebugMsg(QStringLiteral("The system data steps ended with errors (reported)"));
        } catch (const std::exception& e) {
            LogDebugMsg(ErrorMessage(e));
            ShowError(e, QStringLiteral("MultiClient.ValidateDatabases().SystemData.InitialiseSystemData()"));
        }
    }
}

void ValidateAllClientDatabases(TValidateOptions options)
{
    if (Application->Terminated() || !IsAdminUser())
        return;
    LogDebug(QStringLiteral("MultiClient.ValidateAllClientDatabases()"), QStringLiteral("Start"));
    const auto end = qScopeGuard([] { LogDebug(QStringLiteral("MultiClient.ValidateAllClientDatabases()"), QStringLiteral("End")); });
    // DoValidate takes no arguments, so the options have to be stored before it is started,
    // directly or through the progress window.
    KeptOptions = options;
    TdbMultiClient* module = GetMultiClient();
    if (!module)
        return;
    if (options.Contains(vdNoDDFProgressDisplay))
        module->DoValidate();
    else
        OpenProgress(QStringLiteral("Validating Databases"), QStringLiteral("Retrieving Client List") + QStringLiteral("..."), 0,
                     [module] { module->DoValidate(); });
}

// Validates each local client by switching to it with the kept options, then returns to the client
// that was current. One client's failure is only logged and the loop goes on; EAbort ends the
// loop.
void TdbMultiClient::DoValidate()
{
    const QString context = QStringLiteral("MultiClient.DoValidate()");
    LogDebug(context, QStringLiteral("Validate Options : ") + ValidateOptionsToText(KeptOptions));
    TClientList list;
    GetLocalClientInfoList(&list, true);
    const int count = list.Count();
    LogDebug(context, QStringLiteral("Processing %1 databases").arg(count));
    if (IsProgressVisible())
        ResetProgress(QStringLiteral("Processing Data..."), 100);
    // Read before the loop, since each switch changes the current client. 0 means that none was
    // open and there is nothing to return to.
    const int remembered = CurrentClientID();
    bool aborted = false;
    for (int i = 0; i < count && !aborted; ++i) {
        const TClientInfo* info = list.GetClient(i);
        // The second of three clients shows as "2 of 3 : Name", a single one as its name alone.
        // The name is filled in last, so a percent sign in it is not taken for a placeholder.
        const QString label = count == 1 ? info->Name : QStringLiteral("%1 of %2 : %3").arg(i + 1).arg(count).arg(info->Name);
        LogDebug(context, QStringLiteral("Validating ") + InDoubleQuotes(label));
        try {
            if (IsProgressVisible())
                UpdateProgress(label);
            // A false result means the client could not be opened; it is logged and the next one
            // follows. The progress bar is passed only while visible, as vdNoDDFProgressDisplay
            // runs this without one.
            if (!SwitchToDB(info->ID, TSwitchOptions{soQuiet}, KeptOptions, IsProgressVisible() ? GetProgressBarControl() : nullptr))
                LogDebug(context, QStringLiteral("Not validated, it could not be opened : ") + InDoubleQuotes(label));
        } catch (const EAbort&) {
            // The user asked to stop: the remaining datasets are left alone.
            LogDebug(context, QStringLiteral("Stopped by the user"));
            aborted = true;
        } catch (const std::exception& e) {
            LogDebug(context, ErrorMessage(e));
        }
    }
    // Also done after an abort, and with empty options, so the return switch does not repeat the
    // caller's validate options.
    if (remembered != 0)
        SwitchToDB(remembered, {}, {}, nullptr);
    if (IsProgressVisible())
        CloseProgress();
    // Abort raises EAbort, so it comes last: the earlier client is back and the progress window
    // closed before the caller learns that the run was stopped.
    if (aborted)
        Abort();
}
