#include "src/Sync/SyncPalm.h"

#include "src/Controls/kxProgress.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Data/Fields.h"
#include "src/Xml/XmlDataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace {

QString Bracketed(const QString& table)
{
    if (table.isEmpty() || table.contains(QLatin1Char('[')) || table.contains(QLatin1Char(']')) || table.contains(QLatin1Char(';')))
        throw ESyncError(QStringLiteral("Invalid table name \"%1\"").arg(table));
    return QLatin1Char('[') + table + QLatin1Char(']');
}

// The dBase field that holds a database column's values.
TDbfField DbfFieldFor(const TField& field)
{
    TDbfField f;
    f.Name = TSyncUtility::DBFName(field.FieldName());
    switch (field.DataType()) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
        f.Type = 'C';
        f.Length = std::clamp(field.Size(), 1, 254);
        break;
    case ftMemo:
    case ftFmtMemo:
        f.Type = 'M';
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        f.Type = 'N';
        f.Length = 9;
        break;
    case ftLargeint:
        f.Type = 'N';
        f.Length = 18;
        break;
    case ftBoolean:
        f.Type = 'L';
        f.Length = 1;
        break;
    case ftDate:
        f.Type = 'D';
        f.Length = 8;
        break;
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        f.Type = 'T';
        f.Length = 8;
        break;
    default:
        f.Type = 'N';
        f.Length = 20;
        f.Decimals = 6;
        break;
    }
    return f;
}

// A dBase value as the column of that type takes it.
Variant ColumnValue(const Variant& value, TFieldType type)
{
    if (value.isNull())
        return value;
    switch (type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
        return TSyncUtility::PlainText(value.toString());
    case ftBoolean:
        return value.toBool();
    default:
        return value;
    }
}

} // namespace

TSyncUtilityPalm::TSyncUtilityPalm(TSyncUtility* owner, THotSyncControl* control)
    : FOwner(owner), FControl(control)
{
    FControl->OnHotSyncStatus = [this](TObject* sender, int status, int parameter) { HotSyncStatus(sender, status, parameter); };
}

TSyncUtilityPalm::~TSyncUtilityPalm()
{
    FControl->OnHotSyncStatus = nullptr;
}

QString TSyncUtilityPalm::DBFFileName(const QString& table) const
{
    return FOwner->DBFPath() + TSyncUtility::DBFFileStem(table) + QStringLiteral(".DBF");
}

QString TSyncUtilityPalm::DBFTableName(const QString& table) const
{
    return FOwner->TablePrefix + TSyncUtility::DBFFileStem(table);
}

const TStringList& TSyncUtilityPalm::GetDBFTableNames()
{
    if (!FTableNames)
        FTableNames = std::make_unique<TStringList>();
    FTableNames->Clear();
    for (int i = 0; i < FOwner->TablesToImport.Count(); ++i)
        FTableNames->Add(DBFTableName(FOwner->TablesToImport.Strings(i)));
    return *FTableNames;
}

int TSyncUtilityPalm::GetTotalFileCount() const
{
    switch (FState) {
    case hsCopyFromPalm:
        return FOwner->TablesToImport.Count();
    case hsCopyToPalm:
        return FOwner->TablesToExport.Count();
    default:
        throw ESyncError(QStringLiteral("Unknown mode in GetTotalFileCount (%1)").arg(int(FState)));
    }
}

bool TSyncUtilityPalm::Execute(TSyncExecuteMode mode)
{
    switch (mode) {
    case exImportExport:
    case exImport:
        FState = hsCopyFromPalm;
        break;
    case exExport:
        FState = hsOverwritePalm;
        break;
    default:
        throw ESyncError(QStringLiteral("Unknown Execute Mode %1").arg(int(mode)));
    }
    FFinished = false;
    if (FOwner->OnSyncStart)
        FOwner->OnSyncStart(this);
    const auto finish = [this] {
        FControl->SetEnabled(false);
        if (FOwner->OnSyncFinish)
            FOwner->OnSyncFinish(this);
    };
    try {
        FControl->SetEnabled(true);
        // The window waits for the HotSync: its events run the exchange and its end closes it.
        OpenProgress(QStringLiteral("Synchronising with Palm..."), QStringLiteral("Please press the HotSync button now..."), 100, {});
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return FFinished;
}

bool TSyncUtilityPalm::RequestNextFile()
{
    return NextTransfer(false);
}

bool TSyncUtilityPalm::SendNextFile()
{
    return NextTransfer(true);
}

bool TSyncUtilityPalm::NextTransfer(bool sending)
{
    const TStringList& tables = sending ? FOwner->TablesToExport : FOwner->TablesToImport;
    const QString direction = sending ? QStringLiteral("Desktop to Handheld") : QStringLiteral("Handheld to Desktop");
    while (FFileIndex < tables.Count()) {
        FOwner->UpdateStatus(direction + QStringLiteral(" File %1 of %2").arg(FFileIndex + 1).arg(tables.Count()));
        QString name = DBFFileName(tables.Strings(FFileIndex));
        QString creator = FOwner->CreatorID;
        UpdateProgress(FFileIndex);
        TSyncAction action = saProceed;
        if (const TOnSyncFileTransfer& before = sending ? FOwner->OnBeforeSendFile : FOwner->OnBeforeReceiveFile)
            before(FOwner, name, creator, action);
        ++FFileIndex;
        if (action == saSkip)
            continue;
        if (sending) {
            FOwner->AddLog(QStringLiteral("Sending ") + name + QStringLiteral(", ") + creator);
            FControl->CopyTableToPalmPilot(name, creator, FOwner->SatFormsPalmDLL);
        } else {
            FOwner->AddLog(QStringLiteral("Requesting ") + name);
            FControl->GetTableFromPalmPilot(name, creator, FOwner->SatFormsPalmDLL);
        }
        return true;
    }
    FOwner->UpdateStatus(direction + QStringLiteral(" - All files transfered"));
    return false;
}

bool TSyncUtilityPalm::FilesReceived()
{
    if (!FOwner->OnAllFilesRecieved) {
        FOwner->AddLog(QStringLiteral("No event assigned to AllFilesRx"));
        return false;
    }
    bool proceed = true;
    FOwner->OnAllFilesRecieved(FOwner, proceed);
    if (!proceed) {
        FOwner->AddLog(QStringLiteral("Application requested not to proceed after receiving files."));
        return false;
    }
    CopyToDBF();
    FState = hsCopyToPalm;
    ResetProgress(QStringLiteral("Transfering files to Palm..."), FOwner->TablesToExport.Count());
    FFileIndex = 0;
    SendNextOrFinish();
    return true;
}

void TSyncUtilityPalm::SendNextOrFinish()
{
    // With nothing (more) to send, the exchange is done once the HotSync ends; this is also so when
    // every file was skipped before the first went out.
    if (SendNextFile())
        return;
    if (FOwner->OnAllFilesSent)
        FOwner->OnAllFilesSent(FOwner);
    FOwner->UpdateStatus(QStringLiteral("Waiting for HotSync to finish..."));
    FFinished = true;
}

bool TSyncUtilityPalm::AcceptsCreator(const QString& creator) const
{
    // An empty entry would be the start of every creator code: it accepts none.
    for (int i = 0; i < FOwner->CreatorIDList.Count(); ++i) {
        const QString& listed = FOwner->CreatorIDList.Strings(i);
        if (!listed.isEmpty() && creator.left(listed.size()).compare(listed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TSyncUtilityPalm::HotSyncStatus(TObject*, int status, int parameter)
{
    FOwner->AddLog(QStringLiteral("Begin Hot Sync"));
    FOwner->LogIndent(1);
    try {
        const QString user = FControl->PilotUserName();
        const QString tag = FControl->CreatorString() + QLatin1Char('/') + user;
        FOwner->SetSyncSource(QStringLiteral("Palm/") + user);
        if (FOwner->MegaLog) {
            const QString outcome = parameter == 1 ? QStringLiteral("Success") : QStringLiteral("Fail");
            switch (status) {
            case HotSyncStarted:
                FOwner->AddLog(QStringLiteral("HotSyncStart ") + tag);
                break;
            case HotSyncEnded:
                FOwner->AddLog(parameter == 1 ? QStringLiteral("HotSyncEnd - Success ") + tag : QStringLiteral("HotSyncEnd - Fail") + tag);
                break;
            case HotSyncCommandComplete:
                FOwner->AddLog(QStringLiteral("HotSyncCommandComplete - ") + outcome + QStringLiteral("  (CmdType %1) ").arg(FControl->CmdType()) + tag);
                break;
            default:
                FOwner->AddLog(QStringLiteral("FSyncUtils.HotSync - Unsupported Status .. %1 ").arg(status) + tag);
                break;
            }
        }
        bool handled = status == -4 || status == -3 || status == -2;
        if (!handled && !AcceptsCreator(FControl->CreatorString())) {
            FOwner->AddLog(QStringLiteral("Not a listed Creator Code - ignored ") + tag);
            handled = true;
        }
        if (!handled && FOwner->OnHotSyncStatus) {
            bool proceed = true;
            FOwner->OnHotSyncStatus(FOwner, status, parameter, proceed);
            if (!proceed) {
                FOwner->AddLog(QStringLiteral("Custom handler choose to ignore Creator code ") + tag);
                handled = true;
            }
        }
        if (!handled && status == HotSyncStarted) {
            switch (FState) {
            case hsCopyFromPalm:
                FOwner->AddLog(QStringLiteral("Beginning CopyFromPalm"));
                FFileIndex = 0;
                ResetProgress(QStringLiteral("Transfering files from Palm..."), FOwner->TablesToImport.Count());
                RequestNextFile();
                break;
            case hsCopyToPalm:
                throw ESyncError(QStringLiteral("In wrong mode at start of Sync?!"));
            case hsOverwritePalm:
                FOwner->AddLog(QStringLiteral("Beginning OverwritePalm"));
                // Nothing to send when the host declines (or has no handler): the exchange ends.
                if (!FilesReceived())
                    FOwner->UpdateStatus(QStringLiteral("Nothing sent to the handheld."));
                break;
            default:
                FOwner->AddLog(QStringLiteral("Unexpected HotSyncState #%1").arg(int(FState)));
                break;
            }
        } else if (!handled && status == HotSyncEnded) {
            CloseProgress();
        } else if (!handled && status == HotSyncCommandComplete) {
            if (parameter == 0)
                FOwner->UpdateStatus(QStringLiteral("*** Last command failed!! ***"));
            if (FState == hsCopyFromPalm) {
                if (!RequestNextFile()) {
                    FOwner->AddLog(QStringLiteral("All Files Recieved"));
                    // The files as received, before anything is made of them.
                    for (int i = 0; i < FOwner->TablesToImport.Count(); ++i) {
                        const QString file = DBFFileName(FOwner->TablesToImport.Strings(i));
                        if (QFileInfo(file).isFile())
                            FOwner->ArchiveFile(file, user + QStringLiteral("_DBF_") + TSyncUtility::DBFFileStem(FOwner->TablesToImport.Strings(i)),
                                                QStringLiteral(".DBF"));
                    }
                    CopyFromDBF();
                    FOwner->Archive(FOwner->TablesToImport, user);
                    if (FOwner->ExecuteMode() == exImport || !FilesReceived()) {
                        FOwner->AddLog(QStringLiteral("Synchronisation completed."));
                        CloseProgress();
                        FFinished = true;
                    }
                }
            } else if (FState == hsCopyToPalm) {
                if (parameter == 0)
                    FOwner->UpdateStatus(QStringLiteral("Last file send failed."));
                SendNextOrFinish();
            }
        }
    } catch (const EAbort&) {
        FOwner->LogIndent(-1);
        FOwner->AddLog(QStringLiteral("End Hot Sync"));
        throw;
    } catch (const Exception& e) {
        FOwner->UpdateStatus(QStringLiteral("HotSync Error! ") + e.Message());
    }
    FOwner->LogIndent(-1);
    FOwner->AddLog(QStringLiteral("End Hot Sync"));
}

void TSyncUtilityPalm::CopyPass(const QString& direction, int count, const std::function<void()>& copies)
{
    FOwner->AddLog(QString());
    FOwner->AddLog(QStringLiteral("Begin copying ") + direction);
    FOwner->LogIndent(1);
    ResetProgress(QStringLiteral("Migrating files..."), count);
    try {
        copies();
    } catch (...) {
        FOwner->LogIndent(-1);
        throw;
    }
    FOwner->LogIndent(-1);
    FOwner->AddLog(QStringLiteral("Finished copying ") + direction);
}

void TSyncUtilityPalm::CopyFromDBF()
{
    // Every received table goes in, or none: a failure leaves the tables as they were.
    CopyPass(QStringLiteral("From DBF"), FOwner->TablesToImport.Count(), [this] {
        TSyncUtility::InOneTransaction(FOwner->GetDatabase(), [this] {
            for (int i = 0; i < FOwner->TablesToImport.Count(); ++i) {
                const QString table = FOwner->TablesToImport.Strings(i);
                const QString received = DBFTableName(table);
                bool proceed = true;
                if (FOwner->OnBeforeCopyFromDBF)
                    FOwner->OnBeforeCopyFromDBF(FOwner, received, nullptr, proceed);
                if (!proceed)
                    continue;
                try {
                    if (!CopyFileToTable(DBFFileName(table), table))
                        throw ESyncError(QStringLiteral("CopyTable had errors"));
                } catch (const Exception& e) {
                    FOwner->AddLog(QStringLiteral("Error copying \"%1\" from DBF - %2  (SQL: %3)").arg(received, e.Message(), DBFFileName(table)));
                    throw;
                }
                UpdateProgress(i);
            }
        });
    });
}

bool TSyncUtilityPalm::CopyFileToTable(const QString& file, const QString& table)
{
    if (!QFileInfo(file).isFile())
        throw ESyncError(QStringLiteral("The handheld file %1 was not received").arg(file));
    const auto dbf = TDbfFile::Open(file);
    if (FOwner->MegaLog) {
        FOwner->AddLog(QString());
        FOwner->AddLog(QStringLiteral("------------- CopyTable: %1 to %2.%3------------").arg(file, FOwner->DatabaseName, table));
    }
    const QString destination = Bracketed(table);
    TkxQuery clear;
    clear.SetDatabaseName(FOwner->DatabaseName);
    clear.SetSQLText(QStringLiteral("DELETE FROM ") + destination);
    clear.ExecSQL();
    TkxQuery columns;
    columns.SetDatabaseName(FOwner->DatabaseName);
    columns.SetSQLText(QStringLiteral("SELECT TOP 1 * FROM ") + destination);
    columns.Open();
    // Each file field goes to the column whose dBase name it carries.
    struct TMatch {
        int Field;
        TFieldType Type;
    };
    std::vector<TMatch> matches;
    QStringList names, marks;
    for (int i = 0; i < dbf->FieldCount(); ++i)
        for (int j = 0; j < columns.FieldCount(); ++j) {
            TField* column = columns.Fields()[j];
            if (TSyncUtility::DBFName(column->FieldName()).compare(dbf->Fields()[size_t(i)].Name, Qt::CaseInsensitive) == 0) {
                matches.push_back({i, column->DataType()});
                names << QLatin1Char('[') + column->FieldName() + QLatin1Char(']');
                marks << QStringLiteral(":P%1").arg(marks.size());
                break;
            }
        }
    columns.Close();
    if (matches.empty())
        throw ESyncError(QStringLiteral("The handheld file %1 has no column of %2").arg(file, table));
    TkxQuery insert;
    insert.SetDatabaseName(FOwner->DatabaseName);
    insert.SetSQLText(QStringLiteral("INSERT INTO ") + destination + QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                      + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    int ok = 0;
    int failed = 0;
    for (int r = 0; r < dbf->RecordCount(); ++r) {
        dbf->ReadRecord(r);
        if (dbf->Deleted())
            continue;
        for (size_t m = 0; m < matches.size(); ++m)
            insert.ParamByName(QStringLiteral("P%1").arg(m))->SetValue(ColumnValue(dbf->Value(matches[m].Field), matches[m].Type));
        try {
            insert.ExecSQL();
            ++ok;
        } catch (const Exception& e) {
            FOwner->AddLog(QStringLiteral("CopyError: ") + e.Message() + QStringLiteral(" : ") + FOwner->DatabaseName + QLatin1Char('.') + insert.SQL().Text());
            ++failed;
            // The copy is undone, so the records after this one would go nowhere.
            break;
        }
    }
    if (failed > 0)
        FOwner->AddLog(QStringLiteral("Not all records copied from \"%1\" to \"%2\" - %3 ok, %4 had errors").arg(file, table).arg(ok).arg(failed));
    else
        FOwner->AddLog(QStringLiteral("Copied all %1 records from \"%2\" to \"%3\"").arg(ok).arg(file, table));
    return failed == 0;
}

void TSyncUtilityPalm::CopyToDBF()
{
    CopyPass(QStringLiteral("To DBF"), FOwner->TablesToExport.Count(), [this] {
        for (int i = 0; i < FOwner->TablesToExport.Count(); ++i) {
            const QString table = FOwner->TablesToExport.Strings(i);
            TkxQuery query;
            query.SetDatabaseName(FOwner->DatabaseName);
            QString sql = QStringLiteral("SELECT * FROM ") + Bracketed(table);
            if (auto* info = dynamic_cast<TXMLSQLInfo*>(FOwner->TablesToExport.Objects(i)); info && !info->OrderByColumns().isEmpty())
                sql += QLatin1Char('\n') + info->GetOrderBy();
            query.SetSQLText(sql);
            bool proceed = true;
            if (FOwner->OnBeforeCopyToDBF)
                FOwner->OnBeforeCopyToDBF(FOwner, table, &query, proceed);
            if (!proceed)
                continue;
            try {
                query.Open();
                CopyQueryToFile(query, DBFFileName(table));
            } catch (const Exception& e) {
                FOwner->AddLog(QStringLiteral("Error migrating \"%1\" to DBF - %2  (SQL: %3)").arg(table, e.Message(), query.SQL().Text()));
                throw;
            }
            UpdateProgress(i);
        }
    });
}

void TSyncUtilityPalm::CopyQueryToFile(TkxQuery& query, const QString& file)
{
    std::vector<TDbfField> fields;
    for (int i = 0; i < query.FieldCount(); ++i)
        fields.push_back(DbfFieldFor(*query.Fields()[i]));
    // Written in a folder beside the file (with its memo file, if any) and put in its place whole, so
    // that a failed copy leaves the last one.
    const QFileInfo target(file);
    const QString staging = target.path() + QStringLiteral("/.kxsync-part");
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        throw ESyncError(QStringLiteral("Unable to write %1").arg(file));
    const auto cleanUp = qScopeGuard([&staging] { QDir(staging).removeRecursively(); });
    int count = 0;
    {
        const auto dbf = TDbfFile::Create(staging + QLatin1Char('/') + target.fileName(), fields);
        for (query.First(); !query.Eof(); query.Next()) {
            QVariantList values;
            for (int i = 0; i < query.FieldCount(); ++i) {
                const TField* f = query.Fields()[i];
                const bool text = fields[size_t(i)].Type == 'C' || fields[size_t(i)].Type == 'M';
                values << (f->IsNull() ? QVariant() : text ? QVariant(f->AsString()) : f->Value());
            }
            dbf->AppendRecord(values);
            ++count;
        }
        dbf->Flush();
    }
    for (const QFileInfo& made : QDir(staging).entryInfoList(QDir::Files)) {
        const QString placed = target.path() + QLatin1Char('/') + made.fileName();
        QFile::remove(placed);
        if (!QFile::rename(made.absoluteFilePath(), placed))
            throw ESyncError(QStringLiteral("Unable to write %1").arg(placed));
    }
    FOwner->AddLog(QStringLiteral("Copied all %1 records from \"%2\" to \"%3\"").arg(count).arg(query.SQL().Text(), file));
}
