#include "Exchange/Backup/pt_RestoreProgress.h"

#include "Exchange/XMLBase.h"
#include "Exchange/Backup/BackupMemberCheck.h"
#include "Exchange/Backup/RestoreDatasetOptions.h"
#include "Exchange/Backup/ServerBackup.h"
#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Shared/MultiClient/DatasetInUse.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ImportLog.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Shared/db/dbUtilDebug.h"
#include "Shared/db/dbListsFill.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

Tpt_RestoreProgressForm* Running = nullptr;
int LastRefreshes = 0;

QString SameFile(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A connection of the run's own on a database file.
class TRunConnection {
public:
    explicit TRunConnection(const QString& file)
    {
        static int serial = 0;
        Name = QStringLiteral("TavRestoreFile%1").arg(++serial);
        Db.SetDatabaseName(Name);
        Db.Params().SetValues(QStringLiteral("Path"), file);
        Db.SetLoginPrompt(false);
        Db.Open();
    }
    ~TRunConnection() { Close(); }
    void Close()
    {
        try {
            if (Db.Connected() && Db.InTransaction())
                Db.Rollback();
            Db.CloseDataSets();
            Db.Close();
        } catch (...) {
        }
    }
    void Exec(const QString& sql, const TSQLParams& params = {}) { ExecuteSQLAlias(sql, Name, params); }
    QStringList Tables()
    {
        TStringList names;
        Db.GetTableNames(names, false);
        QStringList tables;
        for (int i = 0; i < names.Count(); ++i)
            tables << names.Strings(i);
        return tables;
    }
    TkxDatabase Db;
    QString Name;
};

// The rows of a table restored from a backup: each goes in with every column that holds a value and
// every column the backup names null, as a null, so that no column's default stands in for a value
// that was null; a column the backup does not hold at all takes its default. One statement is kept for
// each set of columns (nearly always one a table).
class TRestoredRowInsert {
public:
    TRestoredRowInsert(const QString& databaseName, const QString& table) : FDatabaseName(databaseName), FTable(table) {}
    void Insert(TDataSet& row, const std::vector<const TField*>& nulls)
    {
        std::vector<const TField*> fields;
        QString key;
        for (int i = 0; i < row.FieldCount(); ++i) {
            const TField* f = row.Fields().Fields(i);
            if (f->FieldKind() != fkData)
                continue;
            if (!f->IsNull() || std::find(nulls.begin(), nulls.end(), f) != nulls.end()) {
                fields.push_back(f);
                key += QString::number(i) + QLatin1Char(',');
            }
        }
        std::unique_ptr<TkxQuery>& q = FStatements[key];
        if (!q) {
            QStringList names, marks;
            for (size_t i = 0; i < fields.size(); ++i) {
                names << QLatin1Char('[') + fields[i]->FieldName() + QLatin1Char(']');
                marks << QStringLiteral(":p%1").arg(i);
            }
            q = std::make_unique<TkxQuery>();
            q->SetDatabaseName(FDatabaseName);
            q->SetSQLText(fields.empty() ? QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(FTable)
                                         : QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(FTable, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            TFieldType type = ftUnknown;
            const Variant value = CopiedValue(fields[i], type);
            TParam* p = q->Params().Items(int(i));
            p->SetValue(value);
            p->SetDataType(VarIsNull(value) ? ftUnknown : type);
        }
        q->ExecSQL();
    }

private:
    QString FDatabaseName, FTable;
    std::map<QString, std::unique_ptr<TkxQuery>> FStatements;
};

// A value of a backup's member that its column cannot take: the whole restore stops.
TAV_DECLARE_EXCEPTION(EUnreadableBackupValue, Exception)

void RemoveCompanions(const QString& file)
{
    for (const char* companion : {"-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(companion));
}

// Builds the current schema in an empty database file.
void ApplyCurrentSchema(const QString& file)
{
    const QString alias = QStringLiteral("zRestoreWork");
    Session()->AddStandardAlias(alias, file);
    const auto drop = qScopeGuard([&] {
        Session()->DeleteAlias(alias);
        Session()->DropConnections();
    });
    LogDebugMsg(QStringLiteral("TAV Schema on Restore Backup..."));
    TAccessDDF ddf;
    ddf.OnLog = [](TObject*, const QString& line) { LogDebug(QStringLiteral("DDF"), line); };
    ddf.OnQuestion = [](const TQuestion&) { return qbIgnore; };
    ddf.ApplySchemaFromFile(GetDBSchemaFileName(), QStringLiteral("TAV"), alias, TDDFOptions{doForceUpdate});
    if (ddf.ErrorsOccurred)
        throw Exception(QStringLiteral("The structure of the restored dataset could not be built in full; the debug log names the tables."));
}

QString CatalogueValue(const QString& key, int block)
{
    return GetCatalogValue(key, block);
}

// Whether a catalogue block is a server database's backup.
bool IsServerBackupBlock(int block)
{
    return CatalogueValue(QStringLiteral("DataType"), block).compare(ServerBackupDataType, Qt::CaseInsensitive) == 0;
}

// The extracted file of an archive member (its name in any case), empty when it did not come out.
QString ExtractedMember(const QString& folder, const QString& member)
{
    const QString dir = IncludeTrailingPathDelimiter(folder);
    for (const QString& f : QDir(dir).entryList(QDir::Files))
        if (f.compare(member, Qt::CaseInsensitive) == 0)
            return dir + f;
    return QString();
}

// The tables of the current dataset schema with their columns, all in lower case.
QHash<QString, QSet<QString>> SchemaColumns()
{
    TAccessDDF ddf;
    ddf.LoadFromFile(GetDBSchemaFileName());
    const TDDFDatabaseSchema* schema = ddf.FindDatabase(QStringLiteral("TAV"));
    if (!schema)
        throw Exception(QStringLiteral("The schema file %1 holds no dataset schema.").arg(GetDBSchemaFileName()));
    QHash<QString, QSet<QString>> tables;
    for (const auto& item : schema->Tables) {
        TDDFTableDefs defs;
        ddf.ParseTableDefinition(item->Name, item->Definition, defs);
        QSet<QString>& columns = tables[item->Name.toLower()];
        for (int i = 0; i < defs.Fields.Count(); ++i)
            columns.insert(defs.Fields.Items(i)->Name.toLower());
    }
    return tables;
}

} // namespace

QStringList UnknownBackupContent(const QList<TBackupMemberContent>& members, const QStringList& restoredTables)
{
    const QHash<QString, QSet<QString>> known = SchemaColumns();
    QStringList unknown;
    QSet<QString> seen;
    const auto note = [&](const QString& text) {
        if (!seen.contains(text.toLower())) {
            seen.insert(text.toLower());
            unknown << text;
        }
    };
    for (const TBackupMemberContent& member : members) {
        for (const QString& table : member.Tables) {
            const auto columns = known.constFind(table.toLower());
            if (columns == known.constEnd()) {
                note(QStringLiteral("the table %1").arg(table));
                continue;
            }
            if (!restoredTables.isEmpty() && !restoredTables.contains(table.toLower()))
                continue;
            for (const QString& field : member.Columns.value(table.toLower()))
                if (!columns->contains(field.toLower()))
                    note(QStringLiteral("the column %1 of the table %2").arg(field, table));
        }
    }
    return unknown;
}

QStringList UnknownBackupContent(const QStringList& xmlFiles, const QStringList& restoredTables)
{
    QList<TBackupMemberContent> members;
    for (const QString& file : xmlFiles)
        members << ReadBackupMember(file);
    return UnknownBackupContent(members, restoredTables);
}

QString RestoreMemberName(const QString& fullPath, QString* refusal)
{
    const auto refuse = [&](const QString& why) {
        if (refusal)
            *refusal = why;
        return QString();
    };
    const int cut = qMax(fullPath.lastIndexOf(QLatin1Char('\\')), fullPath.lastIndexOf(QLatin1Char('/')));
    const QString file = fullPath.mid(cut + 1).trimmed();
    if (fullPath.contains(QLatin1String("..")))
        return refuse(QStringLiteral("the path holds \"..\""));
    if (file.isEmpty() || file == QLatin1String("."))
        return refuse(QStringLiteral("the path names no file"));
    for (const QChar c : file)
        if (c.unicode() < 32 || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char(':'))
            return refuse(QStringLiteral("the file name holds a character a dataset file never has"));
    if (refusal)
        refusal->clear();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return QStringLiteral("KWD ") + (dot > 0 ? file.left(dot) : file) + QStringLiteral(".xml");
}

void FillTablesToCopy(TRestoreCategory category, QStringList& tableSet)
{
    static const char* const columns[] = {"IsSystem", "IsCrop", "IsLivestock", "IsGPD", "IsRainfall"};
    try {
        const auto rows = OpenQueriesDBQuery(
            QStringLiteral("select * from TableList Where (%1 <> 0) and (IsBackup <> 0)").arg(QLatin1String(columns[category])));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const QString table = rows->FieldByName("TableName")->AsString().toLower();
            if (!tableSet.contains(table))
                tableSet << table;
        }
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("FillTablesToCopy()"));
    }
}

// --- the window -------------------------------------------------------------------------------------

Tpt_RestoreProgressForm::Tpt_RestoreProgressForm(TComponent* owner) : TForm(owner, QStringLiteral("pt_RestoreProgressForm"))
{
    SetCaption(QStringLiteral("Preparing to Restore Data from Backup"));
    SetBorderStyle(bsDialog);
    SetClientWidth(420);
    SetClientHeight(150);
    ActivityPanel = new TPanel(this, QStringLiteral("ActivityPanel"), QStringLiteral("Preparing Dataset for Restore"));
    ActivityPanel->SetBounds(0, 0, 420, 30);
    auto* dataset = new TLabel(this, QStringLiteral("lblSource"), QStringLiteral("Dataset :"));
    dataset->SetBounds(8, 42, 70, 16);
    Source = new TPanel(this, QStringLiteral("Source"), QString());
    Source->SetBounds(80, 38, 330, 22);
    auto* progress = new TLabel(this, QStringLiteral("lblProgress"), QStringLiteral("Progress :"));
    progress->SetBounds(8, 72, 70, 16);
    pg = new TProgressBar(this, QStringLiteral("pg"));
    pg->SetBounds(80, 70, 330, 18);
    btAbort = new TButton(this, QStringLiteral("btAbort"), QStringLiteral("&Abort"));
    btAbort->SetBounds(170, 110, 80, 25);
    btAbort->SetCancel(true);
    btAbort->OnClick = [this](TObject*) { btAbortClick(); };
    Timer = new TTimer(this, QStringLiteral("Timer"));
    Timer->SetInterval(5);
    Timer->SetEnabled(false);
    Timer->OnTimer = [this](TObject*) {
        Timer->SetEnabled(false);
        SetModalResult(mrOk);
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    DoCreate();
}

void Tpt_RestoreProgressForm::FormActivate()
{
    Timer->SetEnabled(false);
    if (!FStarted) {
        FStarted = true;
        Result = DoRestore();
        if (Result)
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            LeftOut.isEmpty() ? QStringLiteral("Process Complete")
                                              : QStringLiteral("Process Complete\n\nLeft out, as this version of the program does not know "
                                                               "them:\n\n%1")
                                                    .arg(LeftOut.join(QLatin1Char('\n'))));
    }
    Timer->SetEnabled(true);
}

void Tpt_RestoreProgressForm::btAbortClick()
{
    SetModalResult(mrNone);
    RefreshActiveForm(true);
    TfmGlobalFileIO* io = GlobalFileIO();
    if (io && !io->Cancelled
        && AskYesNo(Caption(), QStringLiteral("Confirmation"), QStringLiteral("\nAre you sure you wish to cancel this %1 operation?\n").arg(QStringLiteral("Restore")))
               == TavMsgYes)
        AbortRestore();
}

bool Tpt_RestoreProgressForm::IsAborted()
{
    if (!FRefreshClock.isValid() || FRefreshClock.hasExpired(RefreshInterval)) {
        RefreshActiveForm(true);
        ++Refreshes;
        FRefreshClock.start();
    }
    TfmGlobalFileIO* io = GlobalFileIO();
    if (!io || !io->Cancelled)
        return false;
    io->CancelOperation();
    return true;
}

void Tpt_RestoreProgressForm::AbortRestore()
{
    if (TfmGlobalFileIO* io = GlobalFileIO())
        io->Cancelled = true;
    IsAborted();
}

void Tpt_RestoreProgressForm::StepProgress()
{
    pg->SetPosition(pg->Position() + 1 > pg->Max() ? 0 : pg->Position() + 1);
}

bool Tpt_RestoreProgressForm::DoRestore()
{
    TfmGlobalFileIO* io = GlobalFileIO();
    bool success = false;
    QString folder;
    // The files of the run, each with its catalogue block (the file service cleans up after them).
    TStringList entries;
    entries.SetOwnsObjects(true);
    const auto end = qScopeGuard([&] {
        ResetBusyCursor();
        pg->SetPosition(0);
        RefreshActiveForm(false);
        CloseAllDatabases();
        if (io) {
            io->CleanUpTempFiles();
            io->FileList = nullptr;
        }
    });
    try {
        PushBusyCursor();
        pg->SetPosition(0);
        io->OldArchivesDeleted = false;
        io->FirstMedia = false;
        QStringList members;
        QHash<QString, QString> memberOf; // the dataset each member holds
        for (int i = 0; i < DatasetList->Count(); ++i) {
            if (IsAborted())
                return false;
            const int block = int(ObjToInt(DatasetList->Objects(i)));
            const QString name = DatasetList->Strings(i);
            const QString fullPath = CatalogueValue(QStringLiteral("fullpath"), block);
            if (fullPath.isEmpty())
                throw Exception(QStringLiteral("Unable to locate catalog file entry for %1 (%2)?").arg(name).arg(block));
            QString refusal;
            QString member;
            if (IsServerBackupBlock(block)) {
                // A server database's two files, named after the database (a server identifier).
                if (!IsServerIdentifier(fullPath))
                    throw Exception(QStringLiteral("The backup's catalogue names the server database of %1 as \"%2\", which cannot be restored.")
                                        .arg(name, fullPath));
                member = ServerDatasetMember(fullPath);
                members << ServerRegistryMember(fullPath);
            } else {
                member = RestoreMemberName(fullPath, &refusal);
            }
            if (member.isEmpty())
                throw Exception(QStringLiteral("The backup's catalogue names the file of %1 as \"%2\", which cannot be restored: %3.")
                                    .arg(name, fullPath, refusal));
            members << member;
            memberOf.insert(member, name);
            if (IsServerBackupBlock(block))
                memberOf.insert(ServerRegistryMember(fullPath), name);
            entries.AddObject(name + QStringLiteral("!KWD!") + member, new TIntegerIDValue(block));
        }
        io->ExtractIndex = 0;
        io->FileList = &entries;
        folder = io->TempFolder();
        if (!PrepareDestination(folder, io->MessageCaption, true, io->Cancelled, io->FirstMedia, false, io->OldArchivesDeleted))
            return false;
        if (IsAborted())
            return false;
        // Only the catalogue's own members come out of the archive.
        const int extracted = io->UnZipFiles(ArchivePath, folder, members);
        if (extracted <= 0) {
            AbortRestore();
            return false;
        }
        if (IsAborted())
            return false;
        // Every dataset member is read whole before any dataset is touched: a member cut short or
        // damaged inside refuses the whole restore, naming the member and its line.
        QList<TBackupMemberContent> contents;
        for (const QString& member : members) {
            const QString file = ExtractedMember(folder, member);
            if (file.isEmpty())
                continue;
            try {
                contents << ReadBackupMember(file);
            } catch (const std::exception& e) {
                ResetBusyCursor();
                ShowInfoMessage(Caption(), QStringLiteral("Problem"),
                                QStringLiteral("Unable to copy file ...\n\n%1\n\nto\n\nthe dataset \"%2\"\n\nError Code : %3\n\n%4\n\nNothing was restored.")
                                    .arg(QDir::toNativeSeparators(file), memberOf.value(member))
                                    .arg(ENOENT)
                                    .arg(ErrorMessage(e)),
                                1);
                AbortRestore();
                return false;
            }
            if (IsAborted())
                return false;
        }
        // What a newer program's backup holds that this program does not know is named before any
        // dataset is touched; the user decides whether the rest is restored without it.
        {
            if (EditionFlags.SqlServerEdition) {
                LeftOut.clear();
                for (int i = 0; i < entries.Count(); ++i) {
                    const int block = static_cast<TIntegerIDValue*>(entries.Objects(i))->ID;
                    if (!IsServerBackupBlock(block))
                        continue;
                    const QString database = CatalogueValue(QStringLiteral("fullpath"), block);
                    LeftOut << UnknownServerBackupContent(ServerDatasetDescriptor(), ExtractedMember(folder, ServerDatasetMember(database)),
                                                          ExtractedMember(folder, ServerRegistryMember(database)));
                }
            } else {
                LeftOut = UnknownBackupContent(contents, RestoreAll ? QStringList() : TableSet);
            }
            if (!LeftOut.isEmpty()
                && AskYesNo(Caption(), QStringLiteral("Confirmation"),
                            QStringLiteral("This backup holds data that this version of the program does not know, and that would not be "
                                           "restored:\n\n%1\n\nDo you wish to restore the rest of the backup without it?")
                                .arg(LeftOut.join(QLatin1Char('\n'))))
                       != TavMsgYes) {
                AbortRestore();
                return false;
            }
        }
        CloseAllDatabases();
        RestoreLog.clear();
        for (int i = 0; i < entries.Count(); ++i) {
            pg->SetPosition(0);
            if (IsAborted())
                return false;
            const QString entry = entries.Strings(i);
            const int at = entry.indexOf(QLatin1String("!KWD!"));
            const QString name = entry.left(at);
            const QString member = entry.mid(at + 5);
            const QString xml = ExtractedMember(folder, member);
            if (xml.isEmpty()) {
                ShowInfoMessage(Caption(), QStringLiteral("Problem"),
                                QStringLiteral("Restore process cannot locate extracted dataset! ...\n\n%1\n\nClient : %2\n\nAttempting to continue...")
                                    .arg(folder + member, name),
                                1);
                continue;
            }
            const int block = static_cast<TIntegerIDValue*>(entries.Objects(i))->ID;
            const bool maps = CatalogueValue(QStringLiteral("DataType"), block).compare(QLatin1String("MAPS"), Qt::CaseInsensitive) == 0;
            Source->SetCaption(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")).trimmed()
                               + (maps ? QStringLiteral(" - Mapping Data") : QString()));
            bool result = false;
            if (maps)
                ShowInfoMessage(Caption(), QStringLiteral("Problem"),
                                QStringLiteral("This version does not have mapping, so is unable to restore the mapping data selected..."), 1);
            else {
                pg->SetMax(100);
                pg->SetPosition(0);
                result = RestoreOneDataset(name, block, xml);
            }
            pg->SetPosition(pg->Max());
            if (!result) {
                AbortRestore();
                return false;
            }
        }
        if (Restored > 0 && TablesRestored > 0)
            ActivityPanel->SetCaption(QStringLiteral("Process Complete"));
        RefreshActiveForm(false);
        if (!RestoreLog.isEmpty()) {
            const QString log = GetUserPath() + QStringLiteral("RestoreLog.txt");
            QSaveFile out(log);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(RestoreLog.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
                out.commit();
            }
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("Errors were encountered restoring dataset(s).\n\nLog File ...\n\n%1\n\n... contains a list of these errors.").arg(log));
            ShowLogFile(log);
        }
        // A restore that put no dataset in place, or filled no table, is no success.
        success = Restored > 0 && TablesRestored > 0;
    } catch (const EAbort&) {
        success = false;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("DoRestore()"));
        success = false;
    }
    return success;
}

bool Tpt_RestoreProgressForm::RestoreOneDataset(const QString& name, int block, const QString& xmlFile)
{
    const QString caption = Caption();
    // A server database's backup and a dataset file's backup each restore only in their own editions.
    if (IsServerBackupBlock(block) != EditionFlags.SqlServerEdition) {
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        EditionFlags.SqlServerEdition
                            ? QStringLiteral("The backup of %1 holds a dataset file of the standard editions, which the server editions do not "
                                             "restore.\n\nNothing was restored.")
                                  .arg(name)
                            : QStringLiteral("The backup of %1 holds a server database of the Enterprise editions, which only those editions "
                                             "restore.\n\nNothing was restored.")
                                  .arg(name),
                        1);
        AbortRestore();
        return false;
    }
    if (IsServerBackupBlock(block))
        return RestoreServerDataset(name, block, xmlFile);
    if (CatalogueValue(QStringLiteral("ChildType"), block).compare(QLatin1String("BUDGET"), Qt::CaseInsensitive) == 0) {
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("The Budgets in your backup (%1) is no longer supported - budgets are now part of your main dataset.\r\n"
                                       "Please contact Brindell for further assistance.")
                            .arg(name),
                        1);
        return false;
    }
    // The target: the registry row of the dataset's name (the main dataset without the multi-client feature).
    QString targetPath, targetName, guid;
    {
        const bool multi = EditionFlags.UseMultiClient;
        const auto row = multi ? OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ChildName = :Name") + GetUserClientFilterSQL(),
                                                  false, {{"Name", name}})
                               : OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = 1"), false);
        if (!row->IsEmpty()) {
            GetDBPathForClientID(row->FieldByName("ID")->AsInteger(), targetPath);
            targetName = row->FieldByName("ChildName")->AsString();
            guid = row->FieldByName("GUID")->AsString();
        } else if (!multi) {
            throw Exception(QStringLiteral("Unable to find master dataset?!"));
        } else {
            guid = NewGUIDString();
            if (AutoReplaceCreate) {
                targetName = name;
                targetPath = name.compare(GetClientName(), Qt::CaseInsensitive) == 0 ? NewDatasetPath(1) : NewDatasetPath(2);
            }
        }
        if (multi && !AutoReplaceCreate && !ShowRestoreTargetDialog(name, targetPath, targetName)) {
            AbortRestore();
            return false;
        }
    }
    if (targetPath.isEmpty() || targetName.trimmed().isEmpty())
        throw Exception(QStringLiteral("No dataset to restore %1 into was chosen.").arg(name));
    // Who may replace what: the main dataset an administrator, a client dataset a user who may
    // change data; never a read-only or reporter session.
    QString mainPath;
    GetDBPathForClientID(1, mainPath);
    const bool overMain = SameFile(targetPath) == SameFile(mainPath);
    const bool allowed = !IsReadOnlySession() && CanEditData() && (overMain ? IsAdminUser() : HasRecordRight(2));
    if (!allowed) {
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("You do not have the right to replace the dataset \"%1\"%2.\n\nNothing was restored over it.")
                            .arg(targetName, overMain ? QStringLiteral(" (the main dataset: administrators only)") : QString()),
                        1);
        AbortRestore();
        return false;
    }
    CloseAllDatabases();
    // Held from the last check until the new file has taken the target's place, so that no program
    // opens the old file in between.
    TDatabaseFileLock lock;
    const auto refuseInUse = [&]() {
        QString why;
        lock.Release();
        if (QFileInfo::exists(targetPath) && DatasetFileInUse(targetPath, &why, lock)) {
            ShowInfoMessage(caption, QStringLiteral("Problem"),
                            QStringLiteral("The dataset \"%1\" is in use and cannot be replaced.\n\n%2").arg(targetName, why), 1);
            AbortRestore();
            return true;
        }
        return false;
    };
    if (refuseInUse())
        return false;
    lock.Release();

    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    SetCaption(QStringLiteral("Restore Data from Backup"));
    ActivityPanel->SetCaption(QStringLiteral("Restoring Data ..."));
    RefreshActiveForm(false);

    // The new file is built beside the target, so that it can take the target's place in one rename.
    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    const QString work = WorkFileBeside(targetPath, QStringLiteral("kxrestore"));
    const auto dropWork = qScopeGuard([&] {
        QFile::remove(work);
        RemoveCompanions(work);
    });
    QFile::remove(work);
    RemoveCompanions(work);
    if (RestoreAll || !QFileInfo::exists(targetPath)) {
        if (!CreateBlankMDB(work, true))
            return false;
        ApplyCurrentSchema(work);
    }
    if (!RestoreAll && !DoPartialRestoreTableCopy(targetPath, work)) {
        AbortRestore();
        return false;
    }
    if (IsAborted())
        return false;
    FillError.clear();
    if (!FillMDBFromXMLFile(xmlFile, work)) {
        ResetBusyCursor();
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("Unable to copy file ...\n\n%1\n\nto\n\n%2\n\nError Code : %3").arg(xmlFile, work).arg(errno)
                            + (FillError.isEmpty() ? QString() : QStringLiteral("\n\n") + FillError),
                        1);
        if (TfmGlobalFileIO* io = GlobalFileIO())
            io->Cancelled = true;
    }
    if (IsAborted())
        return false;

    // The identity of the dataset replaced: its SundID, SystemFlags and GUID.
    Variant sundID = int(QRandomGenerator::global()->bounded(30000));
    Variant systemFlags;
    if (QFileInfo::exists(targetPath)) {
        TRunConnection target(targetPath);
        const auto f = OpenQueryOn(target.Name, QStringLiteral("SELECT SundID, SystemFlags, [GUID] FROM Formulae"), {}, ooReRaise);
        if (!f->IsEmpty()) {
            sundID = f->FieldByName("SundID")->Value();
            systemFlags = f->FieldByName("SystemFlags")->Value();
            if (!f->FieldByName("GUID")->AsString().isEmpty())
                guid = f->FieldByName("GUID")->AsString();
        }
    }
    {
        // The identity and the schema flag go into the new file before it takes the target's place.
        TRunConnection w(work);
        CreateDefaultFormulaeRecordOn(w.Name);
        {
            const auto f = OpenQueryOn(w.Name, QStringLiteral("SELECT * FROM Formulae"), {}, ooReRaise | ooLive);
            f->First();
            f->Edit();
            f->FieldByName("SundID")->SetValue(sundID);
            f->FieldByName("GUID")->SetAsString(guid);
            if (systemFlags.isNull())
                f->FieldByName("SystemFlags")->Clear();
            else
                f->FieldByName("SystemFlags")->SetValue(systemFlags);
            f->Post();
        }
        w.Exec(QStringLiteral("DELETE FROM Config WHERE ([Domain] = 'TAV6DB') AND (ClientID = :ClientID)"), {{"ClientID", SharedConfigClientID}});
        w.Exec(QStringLiteral("INSERT INTO Config (ClientID, [Domain], Value1) VALUES (:ClientID, 'TAV6DB', '1')"),
               {{"ClientID", SharedConfigClientID}});
        if (EditionFlags.UseDataMerging && !CheckLoggedOutDataset(w.Name)) {
            w.Close();
            AbortRestore();
            return false;
        }
    }
    CloseAllDatabases();
    if (refuseInUse())
        return false;
    // Stale companions of the old file would be read as part of the new one: they go first.
    RemoveCompanions(targetPath);
    RemoveCompanions(work);
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(targetPath).constData()) != 0) {
        const int code = errno;
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("Unable to copy file ...\n\n%1\n\nto\n\n%2\n\nError Code : %3").arg(work, targetPath).arg(code), 1);
        AbortRestore();
        return false;
    }
    lock.Release();
    QFile::remove(xmlFile);
    ++Restored;

    // The registry row of the restored dataset.
    int id = 0;
    {
        const bool multi = EditionFlags.UseMultiClient;
        const auto row = multi ? OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ChildName = :Name"), true, {{"Name", targetName}})
                               : OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = 1"), true);
        if (row->IsEmpty()) {
            row->Append();
            for (int i = 0; i < row->FieldCount(); ++i) {
                TField* f = row->Fields().Fields(i);
                if (f->FieldName() == QLatin1String("ID"))
                    continue;
                const QString value = GetCatalogValue(f->FieldName(), block);
                if (!value.isEmpty()) {
                    try {
                        f->SetAsString(value);
                    } catch (const std::exception&) {
                        // A catalogue value the column cannot hold is left out.
                    }
                }
            }
            id = GetNextClientID();
            row->FieldByName("ID")->SetAsInteger(id);
            row->FieldByName("ParentMDB")->SetAsString(QStringLiteral("TAV.MDB"));
            row->FieldByName("ChildMDB")->SetAsString(QFileInfo(targetPath).fileName().toUpper());
            row->FieldByName("ChildName")->SetAsString(targetName);
            row->FieldByName("ChildType")->SetAsString(QStringLiteral("CLIENT"));
            row->FieldByName("GUID")->SetAsString(guid);
            row->Post();
        } else {
            id = row->FieldByName("ID")->AsInteger();
            if (row->FieldByName("GUID")->AsString() != guid) {
                row->Edit();
                row->FieldByName("GUID")->SetAsString(guid);
                row->Post();
            }
        }
    }
    // The restored data is brought up to date by opening it once; then the dataset of before is back.
    const int previous = CurrentClientID();
    try {
        SwitchToDB(id,
                   TSwitchOptions{soBypassValidate, soBypassWriteFeatures, soBypassRefreshFarmFilter, soBypassRefreshActiveActivities,
                                  soBypassSetMainFormCaption, soBypassMappingDataLoad, soBypassRefreshUnits, soQuiet},
                   TValidateOptions{vdForceDataUpdates}, pg);
    } catch (...) {
    }
    // Restored over the current dataset, the one switch leaves it current.
    if (id == previous)
        return true;
    try {
        SwitchToDB(previous > 0 ? previous : 1,
                   TSwitchOptions{soBypassValidate, soBypassWriteFeatures, soBypassMappingDataLoad, soBypassInitUserData,
                                  soBypassInitClientData, soQuiet},
                   {});
    } catch (...) {
    }
    return true;
}

bool Tpt_RestoreProgressForm::RestoreServerDataset(const QString& name, int block, const QString& xmlFile)
{
    const QString caption = Caption();
    // The server database holds every business unit: only an administrator replaces its rows.
    if (IsReadOnlySession() || !CanEditData() || !IsAdminUser()) {
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("You do not have the right to replace the server database \"%1\" (administrators only).\n\n"
                                       "Nothing was restored over it.")
                            .arg(ServerDatasetName()),
                        1);
        AbortRestore();
        return false;
    }
    // Other desks working in the database lose what they do while it is replaced under them: they are
    // named, and the restore goes on only when the administrator says so.
    QStringList desks;
    try {
        desks = OtherServerDesks(ServerDatasetDescriptor());
    } catch (const std::exception& e) {
        desks << QStringLiteral("(who is connected could not be read: %1)").arg(ErrorMessage(e));
    }
    if (!desks.isEmpty()
        && AskYesNo(caption, QStringLiteral("Confirmation"),
                    QStringLiteral("The server database \"%1\" is in use by:\n\n%2\n\nRestoring replaces every business unit in it, also "
                                   "what they are working on: what they save from now on may be lost, and each must close TAV and "
                                   "start it again afterwards.\n\nReplace the server database now?")
                        .arg(ServerDatasetName(), desks.join(QLatin1Char('\n'))),
                    0)
               != TavMsgYes) {
        AbortRestore();
        return false;
    }
    const QString registryXml = ExtractedMember(ExtractFilePath(xmlFile), ServerRegistryMember(CatalogueValue(QStringLiteral("fullpath"), block)));
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    SetCaption(QStringLiteral("Restore Data from Backup"));
    ActivityPanel->SetCaption(QStringLiteral("Restoring Data ..."));
    Source->SetCaption(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
    RefreshActiveForm(false);
    CloseAllDatabases();
    int filled = 0;
    try {
        filled = RestoreServerBackupXML(ServerDatasetDescriptor(), xmlFile, registryXml, RestoreLog, [this] {
            StepProgress();
            return !IsAborted();
        });
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        // One transaction: nothing of the backup reached the server database.
        ResetBusyCursor();
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("The backup of %1 could not be restored; the server database \"%2\" is as it was.\n\n%3")
                            .arg(name, ServerDatasetName(), ErrorMessage(e)),
                        1);
        AbortRestore();
        return false;
    }
    QFile::remove(xmlFile);
    QFile::remove(registryXml);
    ++Restored;
    TablesRestored += filled;
    return true;
}

bool Tpt_RestoreProgressForm::DoPartialRestoreTableCopy(const QString& targetPath, const QString& workDatabase)
{
    CloseAllDatabases();
    try {
        if (QFileInfo::exists(targetPath)) {
            QFile::remove(workDatabase);
            RemoveCompanions(workDatabase);
            bool copied = QFile::copy(targetPath, workDatabase);
            if (copied && QFileInfo::exists(targetPath + QStringLiteral("-wal")))
                copied = QFile::copy(targetPath + QStringLiteral("-wal"), workDatabase + QStringLiteral("-wal"));
            if (!copied) {
                ShowInfoMessage(Caption(), QStringLiteral("Problem"),
                                QStringLiteral("Unable to copy file ...\n\n%1\n\nto\n\n%2\n\nError Code : %3").arg(targetPath, workDatabase).arg(errno),
                                1);
                AbortRestore();
                return false;
            }
            QFile::setPermissions(workDatabase, QFile::ReadOwner | QFile::WriteOwner);
        }
        TRunConnection work(workDatabase);
        QSet<QString> present;
        for (const QString& t : work.Tables())
            present.insert(t.toLower());
        for (const QString& table : TableSet)
            if (present.contains(table))
                work.Exec(QStringLiteral("delete from [%1]").arg(table));
        return true;
    } catch (const std::exception& e) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("DoPartialRestoreTableCopy() failed.\n\n") + ErrorMessage(e), 1);
        return false;
    }
}

bool Tpt_RestoreProgressForm::FillMDBFromXMLFile(const QString& xmlFile, const QString& workDatabase)
{
    pg->SetPosition(0);
    const auto end = qScopeGuard([&] {
        pg->SetMax(100);
        pg->SetPosition(0);
    });
    try {
        if (IsAborted())
            return false;
        TRunConnection work(workDatabase);
        Exchange::TXMLImportBase reader;
        reader.StreamRecords = true;
        reader.OpenXMLTextFile(xmlFile);
        const auto close = qScopeGuard([&] { reader.CloseXMLTextFile(); });
        if (!reader.FindTables())
            return false;
        TStringList listed;
        for (const QString& t : work.Tables())
            listed.Add(t);
        RemoveUnlistedTables(listed, false);
        QSet<QString> tables;
        for (int i = 0; i < listed.Count(); ++i)
            tables.insert(listed.Strings(i).toLower());
        pg->SetMax(qMax(1, int(tables.size())));
        const QString context = QStringLiteral("FillMDBFromXMLFile()");
        while (reader.ReadTable()) {
            if (IsAborted())
                return false;
            const QString table = reader.TableName;
            const bool restore = tables.contains(table.toLower()) && (RestoreAll || TableSet.contains(table.toLower()));
            if (!restore) {
                // The table's records are read past.
                for (;;) {
                    reader.ClearRecords();
                    reader.ReadRecord();
                    if (reader.Records.empty())
                        break;
                }
                StepProgress();
                continue;
            }
            StepProgress();
            if (IsAborted())
                return false;
            // One transaction a table: its rows are in the new file whole or not at all.
            work.Db.StartTransaction();
            try {
                work.Exec(QStringLiteral("DELETE FROM [%1]").arg(table));
                TkxQuery q;
                q.SetDatabaseName(work.Name);
                q.SetSQLText(QStringLiteral("select * from [%1]").arg(table));
                q.SetRequestLive(true);
                q.Open();
                const bool jobTable = q.FindField(QStringLiteral("JobNo")) && q.FindField(QStringLiteral("Sequence"));
                TRestoredRowInsert inserts(work.Name, table);
                for (;;) {
                    if (IsAborted()) {
                        work.Db.Rollback();
                        return false;
                    }
                    reader.ClearRecords();
                    reader.ReadRecord();
                    if (reader.Records.empty())
                        break;
                    const Exchange::TTableRecord& record = *reader.Records.front();
                    QStringList notes;
                    try {
                        q.Append();
                        // A column the record names empty was null when it was backed up: it stays null,
                        // written as a null (the new row's default is for a column the backup does not hold).
                        std::vector<const TField*> named;
                        for (const QString& name : record.EmptyFields)
                            if (TField* field = q.FindField(name)) {
                                field->Clear();
                                named.push_back(field);
                            }
                        for (const Exchange::TFieldDefinition& def : record.Fields) {
                            TField* field = q.FindField(def.FieldName);
                            if (!field)
                                continue;
                            try {
                                Exchange::SetFieldFromXMLText(field, def.Value);
                            } catch (const std::exception& e) {
                                // A value its column cannot take (an impossible date, a number that is
                                // none) is neither made up nor dropped: the restore stops, naming it, and
                                // the dataset stays as it was.
                                throw EUnreadableBackupValue(QStringLiteral("The dataset member holds a value its column cannot take: line %1, table %2, "
                                                                            "field %3 (\"%4\": %5). The dataset was left as it was.")
                                                                 .arg(def.Line)
                                                                 .arg(table, def.FieldName, def.Value.left(80), ErrorMessage(e)));
                            }
                        }
                        if (jobTable && q.FieldByName("Sequence")->IsNull())
                            q.FieldByName("Sequence")->SetValue(q.FieldByName("JobNo")->Value());
                        inserts.Insert(q, named);
                        q.Cancel();
                        if (!notes.isEmpty())
                            RestoreLog << table + QStringLiteral(" : ") + notes.join(QStringLiteral(", ")) + QStringLiteral(", Function : ") + context;
                    } catch (const EUnreadableBackupValue&) {
                        q.Cancel();
                        throw;
                    } catch (const std::exception& e) {
                        try {
                            q.Cancel();
                        } catch (...) {
                        }
                        QString line = table + QStringLiteral(" : ");
                        for (const Exchange::TFieldDefinition& def : record.Fields)
                            line += def.FieldName + QStringLiteral(" = ") + def.Value + QStringLiteral(", ");
                        RestoreLog << line + QStringLiteral("Function : ") + context + QLatin1Char(' ') + ErrorMessage(e);
                    }
                }
                q.Close();
                work.Db.Commit();
                ++TablesRestored;
            } catch (const EAbort&) {
                if (work.Db.InTransaction())
                    work.Db.Rollback();
                throw;
            } catch (const EUnreadableBackupValue&) {
                if (work.Db.InTransaction())
                    work.Db.Rollback();
                throw;
            } catch (const std::exception& e) {
                if (work.Db.InTransaction())
                    work.Db.Rollback();
                ShowError(e, context);
            }
            if (IsAborted())
                return false;
        }
        // The tables end at their closing tag, never at the end of the file (the member was checked
        // whole before; this keeps a file changed since from passing as complete).
        if (reader.CurrentTag() != QLatin1String("/tables"))
            return false;
        pg->SetPosition(100);
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const EUnreadableBackupValue& e) {
        // Shown by the caller with the member's name, the work file's transaction rolled back.
        FillError = ErrorMessage(e);
        return false;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("FillMDBFromXMLFile()"));
        return false;
    }
}

bool Tpt_RestoreProgressForm::CheckLoggedOutDataset(const QString& databaseName)
{
    const auto value = [&](const QString& sql) {
        const auto q = OpenQueryOn(databaseName, sql, {}, ooReRaise);
        return q->IsEmpty() ? QString() : q->Fields().Fields(0)->AsString();
    };
    const QString loggedOut = value(QStringLiteral("SELECT Value1 FROM Config WHERE [Domain] = 'LoggedOut'"));
    bool ok = false;
    const int n = loggedOut.toInt(&ok);
    const bool isOut = loggedOut.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || (ok && n != 0);
    const qint64 last = value(QStringLiteral("SELECT LastPrimaryID FROM BackupLog WHERE LoggedIn=0 ORDER BY DateTimeLoggedOut DESC")).toLongLong();
    const qint64 primary = value(QStringLiteral("SELECT PrimaryID FROM Formulae")).toLongLong();
    if (!isOut || primary >= last)
        return true;
    return AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Warning"),
                                   QStringLiteral("The Dataset you about to overwrite is currently Logged Out. \n\nIf you proceed, ALL "
                                                  "changes made by Remote Users will be lost and will require to have their datasets "
                                                  "refreshed.\n\nDo you wish to proceed?"))
           == TavMsgYes;
}

int LastRestoreWindowRefreshes()
{
    return LastRefreshes;
}

bool RunRestore(const QString& archivePath, TStringList* datasets, bool restoreAll, bool crops, bool livestock, bool rainfall,
                bool generalDiary, bool autoReplaceCreate)
{
    CreateGlobalFileIO();
    Tpt_RestoreProgressForm window;
    Running = &window;
    PushBusyCursor();
    const auto end = qScopeGuard([] {
        Running = nullptr;
        ResetBusyCursor();
    });
    window.ArchivePath = archivePath;
    window.AutoReplaceCreate = autoReplaceCreate;
    window.DatasetList = datasets;
    window.RestoreAll = restoreAll;
    TfmGlobalFileIO* io = GlobalFileIO();
    io->DriveLetter = QFileInfo(archivePath).absolutePath();
    io->TargetFolder = io->TempFolder();
    io->MessageCaption = window.Caption();
    io->ProgressBar = window.pg;
    io->StatusPanel = window.Source;
    io->Cancelled = false;
    const auto detach = qScopeGuard([io] {
        io->ProgressBar = nullptr;
        io->StatusPanel = nullptr;
    });
    if (!restoreAll) {
        FillTablesToCopy(rcSystem, window.TableSet);
        if (generalDiary)
            FillTablesToCopy(rcGPD, window.TableSet);
        if (rainfall)
            FillTablesToCopy(rcRainfall, window.TableSet);
        if (livestock)
            FillTablesToCopy(rcLivestock, window.TableSet);
        if (crops)
            FillTablesToCopy(rcCrop, window.TableSet);
    }
    const bool ok = window.ShowModal() == mrOk;
    LastRefreshes = window.Refreshes;
    return ok && window.Result;
}
