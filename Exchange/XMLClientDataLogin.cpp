#include "Exchange/XMLClientDataLogin.h"

#include "Exchange/ImportValues.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/UserData.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace Exchange {

namespace {

// A check that failed after its message: the run ends, nothing written.
TAV_DECLARE_EXCEPTION(ECheckInStopped, Exception)

const QString CheckInQueriesAlias = QStringLiteral("TAVQueriesLocal");

bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

int KeyNumber(const QString& text, bool* ok = nullptr)
{
    bool good = false;
    const int v = text.trimmed().toInt(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

// A key of the file as the dataset stores it: a 32-bit whole number, or the row is refused naming its
// line and field (a key read as 0 would point the row at nothing).
int FileKey(const TFieldDefinition& f, const QString& table)
{
    bool ok = false;
    const int key = KeyNumber(f.Value, &ok);
    if (!ok)
        throw EImportValueRefused(ValuePlace(f.Line, f.FieldName) + QStringLiteral(" of the table ") + table
                                  + QStringLiteral(": \"%1\" is not a key, a whole number from -2147483648 to 2147483647.")
                                        .arg(f.Value.trimmed().left(40)));
    return key;
}

} // namespace

QString MergeNoteText(const QString& master, const QString& remote)
{
    const QStringList lines = remote.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int first = -1;
    for (int i = 0; i < lines.size() && first < 0; ++i)
        if (!lines[i].trimmed().isEmpty() && !master.contains(lines[i]))
            first = i;
    if (first < 0)
        return master;
    QString merged = master + QStringLiteral("\r\n\r\n") + lines[first];
    for (int i = first + 1; i < lines.size(); ++i)
        merged += QStringLiteral("\r\n") + lines[i];
    return merged;
}

XMLClientDataLogin::XMLClientDataLogin(int clientID, bool override, const QString& caption)
    : FClientID(clientID), FOverride(override), FCaption(caption)
{
    auto q = OpenQueryOn(CheckInQueriesAlias, QStringLiteral("Select * from FieldList Order by TableName, FieldName"), {});
    for (; !q->Eof(); q->Next()) {
        TFieldInfo info;
        info.FieldName = q->FieldByName(QStringLiteral("FieldName"))->AsString();
        info.IsID = q->FieldByName(QStringLiteral("IsID"))->AsBoolean();
        info.IsKey = q->FieldByName(QStringLiteral("IsKey"))->AsBoolean();
        info.ForeignKeyTable = q->FieldByName(QStringLiteral("ForeignKeyTable"))->AsString();
        info.ForeignKeyField = q->FieldByName(QStringLiteral("ForeignKeyField"))->AsString();
        FFieldInfos[q->FieldByName(QStringLiteral("TableName"))->AsString().toLower()].push_back(info);
    }
    TableCount = GetIntegerFromSQLAlias(QStringLiteral("SELECT Count(*) AS TableCount FROM TableList"), 0, CheckInQueriesAlias);
}

void XMLClientDataLogin::SetActivity(const QString& text)
{
    if (Activity)
        Activity(text);
    RefreshActiveForm(true);
}

TCheckInResult XMLClientDataLogin::RunCheckIn(const QString& fileName, const TStringList& catalogue, TProgressBar* progress)
{
    TCheckInResult result;
    FProgress = progress;
    if (FOverride && !IsAdminUser()) {
        ShowInfoMessage(FCaption, QStringLiteral("Problem"), QStringLiteral("Only an administrator may override the logged out check."));
        return result;
    }
    const QString refused = ListFileProblem(fileName, QStringLiteral("update file of a logged out dataset"));
    if (!refused.isEmpty()) {
        ShowInfoMessage(FCaption, QStringLiteral("Problem"), refused);
        return result;
    }
    CurrentID = GetIntegerFromSQLDef(QStringLiteral("SELECT PrimaryID FROM Formulae"), 0);
    Offset = 0;
    MaxID = 0;
    // The catalogue less the tables the check-in leaves out.
    auto kept = NewTableCatalogue();
    const QStringList excluded = [] {
        QStringList names;
        if (auto list = GetTableListNamesList(QStringLiteral("IsDMMasterLogInExcluded <> 0")))
            for (int i = 0; i < list->Count(); ++i)
                names << list->Strings(i).toLower();
        return names;
    }();
    for (int i = 0; i < catalogue.Count(); ++i) {
        const auto* e = static_cast<const TTableObject*>(catalogue.Objects(i));
        if (!excluded.contains(e->TableName.toLower()))
            AddTableObject(*kept, e->TableName, e->NameField, e->KeyField, e->LivestockList);
    }
    FCatalogue = kept.get();
    FDataTables = DataMergeTables(QStringLiteral("IsDMMasterLogInExcluded"), false);
    // One transaction: a value the file does not really hold refuses the whole file, lists included.
    RefuseFileOnBadValue = true;
    ErrorsOccurred = false;
    DuplicatesInserted = false;
    OpenLog(false);
    const auto close = qScopeGuard([this] {
        CloseXMLTextFile();
        ListQuery->Close();
        CloseLog();
        FCatalogue = nullptr;
    });
    TDatabase* db = CurrentDatabase();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        SetActivity(QStringLiteral("Updating Configuration Lists"));
        LogLine(QStringLiteral("Import Log for ") + GetMainFormCaption(true, false));
        LogLine(QStringLiteral("Date Imported : ") + DateToStr(Date()));
        OpenXMLTextFile(fileName);
        ImportTables(*kept, true, true, true, progress);
        CloseXMLTextFile();

        SetActivity(QStringLiteral("Scanning Data for Changes"));
        OpenXMLTextFile(fileName);
        ScanEditDeletes();
        CloseXMLTextFile();

        SetActivity(QStringLiteral("Applying Edits and Deletes "));
        ApplyDeletes();
        Offset = CurrentID - OriginalID;

        SetActivity(QStringLiteral("Updating Data Records"));
        OpenXMLTextFile(fileName);
        ImportDataTables(*kept);
        CloseXMLTextFile();
        RaisePrimaryID();
        UpdateAreasCostsAndDiary();
        // The dataset is logged in again: its log-out answered, livestock entry back on.
        ExecuteSQL(QStringLiteral("UPDATE BackupLog SET LoggedIn = -1 WHERE (ClientID = :ClientID) AND (exportedid = :ExportedID)"),
                   TSQLParams{{"ClientID", FClientID}, {"ExportedID", Header.ExportedID}});
        SetLivestockLoggedOutFlags(false, true);
        transaction.Commit();
        result.Done = true;
    } catch (const ECheckInStopped&) {
        LogError(QStringLiteral("Check-in stopped"), QString(), QStringLiteral("Nothing of the check-in was kept."));
    } catch (const Exception& e) {
        ErrorsOccurred = true;
        result.Message = e.Message();
        LogError(QStringLiteral("Check-in ended"), QString(), e.Message() + QStringLiteral(" Nothing of the check-in was kept."));
        LoadLivestockLoggedOutFlags();
    }
    result.ErrorsOccurred = ErrorsOccurred;
    result.DuplicatesInserted = DuplicatesInserted;
    return result;
}

bool XMLClientDataLogin::CheckLoggedOut(const QString& caption, int clientID, int exportedID)
{
    const QString notLoggedOut = QStringLiteral(
        "The data file for this client has not been previously Logged Out from this system, or you have reset your Logged Out status, and "
        "cannot be Logged In.");
    auto q = OpenQuery(QStringLiteral("Select LastPrimaryID from BackupLog Where (ClientID = :ClientID) and (exportedid = :ExportedID) "
                                      "Order By DateTimeLoggedOut"),
                       TSQLParams{{"ClientID", clientID}, {"ExportedID", exportedID}}, ooReRaise);
    if (q->Eof()) {
        ShowInfoMessage(caption, QStringLiteral("Problem"), notLoggedOut);
        return false;
    }
    // The log-out of that number handed the remote copy the counter the file names again: a file whose
    // counter differs answers another log-out (another client's, whose numbers count on their own).
    bool matched = false;
    for (; !q->Eof() && !matched; q->Next()) {
        TField* last = q->FieldByName(QStringLiteral("LastPrimaryID"));
        matched = last->IsNull() || !Header.PrimaryIDValid || last->AsInteger() == Header.PrimaryID;
    }
    if (!matched) {
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        notLoggedOut
                            + QStringLiteral("\n\nThe file answers another log-out than this client's log-out number %1: its primary ID %2 is not the "
                                             "one that log-out handed out.")
                                  .arg(exportedID)
                                  .arg(Header.PrimaryID));
        return false;
    }
    return true;
}

bool XMLClientDataLogin::FindTables()
{
    const bool found = ReadDataMergeHeader(*this, Header);
    OriginalID = Header.PrimaryID;
    TDataMergeFlags& flags = DataMergeFlags();
    flags.LSEdit = Header.LSEdit;
    flags.RemoteKeepLSEdit = Header.RemoteKeepLSEdit;
    flags.IsVitOnly = Header.IsVitOnly;
    flags.IsVitPromoted = Header.IsVitPromoted;
    // Every key handed out at the remote is shifted by the difference between this dataset's counter
    // and the file's: a counter that is no 32-bit whole number (or none) would key rows onto rows that
    // do not exist.
    // The log-out's own file names no counter (the remote installation's import takes it from the
    // dataset): it is what the remote installation imports, not the update file it writes back.
    if (Header.PrimaryIDLine == 0) {
        LogError(QStringLiteral("Header refused"), QStringLiteral("The header has no element <primaryid>: a check-out file"),
                 QStringLiteral("Nothing of the check-in was kept."));
        ShowInfoMessage(FCaption, QStringLiteral("Problem"),
                        QStringLiteral("The file has no element <primaryid>: it is the check-out file that \"Log Out a Client's Data...\" writes "
                                       "for the remote installation, not the update file a remote installation writes back.\n\nAt the remote "
                                       "installation, import it with \"Refresh/Overwrite Data from Master Data Store...\", work on the dataset there, "
                                       "and write the update file with \"Create Update file for Master Data Store...\": that file is the one to log "
                                       "in here.\n\nNothing was imported."));
        throw ECheckInStopped(QString());
    }
    if (!Header.PrimaryIDValid || Header.PrimaryID < 0) {
        const QString where = Header.PrimaryIDLine > 0 ? QStringLiteral("Line %1, element <primaryid>").arg(Header.PrimaryIDLine)
                                                       : QStringLiteral("The header's element <primaryid>");
        const QString what = Header.PrimaryIDLine > 0 ? QStringLiteral("holds \"%1\", which is not a whole number from 0 to 2147483647")
                                                            .arg(Header.PrimaryIDText.trimmed().left(40))
                                                      : QStringLiteral("is missing");
        LogError(QStringLiteral("Header refused"), where + QLatin1Char(' ') + what, QStringLiteral("Nothing of the check-in was kept."));
        ShowInfoMessage(FCaption, QStringLiteral("Problem"),
                        QStringLiteral("The file cannot be Logged In: %1 %2, so the keys of the rows made at the remote site cannot be "
                                       "told from this dataset's.\n\nNothing was imported.")
                            .arg(where, what));
        throw ECheckInStopped(QString());
    }
    // A file of another client's dataset is never checked in as this one's, override or not.
    if (Header.HasClientID && Header.ClientID != FClientID) {
        LogError(QStringLiteral("Client refused"), QStringLiteral("clientid = %1, client chosen = %2").arg(Header.ClientID).arg(FClientID),
                 QStringLiteral("Nothing of the check-in was kept."));
        ShowInfoMessage(FCaption, QStringLiteral("Problem"),
                        QStringLiteral("The data file for this client has not been previously Logged Out from this system, or you have reset "
                                       "your Logged Out status, and cannot be Logged In.\n\nThe file is the update file of another client's "
                                       "dataset (client %1), not of the client chosen (client %2).")
                            .arg(Header.ClientID)
                            .arg(FClientID));
        throw ECheckInStopped(QString());
    }
    if (!FOverride && !CheckLoggedOut(FCaption, FClientID, Header.ExportedID))
        throw ECheckInStopped(QString());
    const bool vitOnly = IsViticultureOnly(CurrentClientID());
    if (vitOnly != Header.IsVitOnly
        || (vitOnly && VitiGetConfigFlag(QStringLiteral("VitOnlyPromoted"), CurrentClientID()) != Header.IsVitPromoted)) {
        ShowInfoMessage(FCaption, QStringLiteral("Please Note"),
                        QStringLiteral("The data for this client and the Update/Master file are not both the same Viticulture Specific version!"));
        throw ECheckInStopped(QString());
    }
    if (FOverride) {
        flags.LSEdit = true;
        flags.RemoteKeepLSEdit = false;
    }
    // A counter above this dataset's would shift the remote's keys below keys this dataset has given:
    // refused whether or not the logged out check is overridden.
    if (OriginalID > CurrentID) {
        LogError(QStringLiteral("OriginalID > CurrentID"), QStringLiteral("OriginalID value = %1, CurrentID value = %2").arg(OriginalID).arg(CurrentID),
                 QStringLiteral("OriginalID in XML File > CurrentID"));
        ShowInfoMessage(QStringLiteral("Data Import"), QStringLiteral("Please Note"),
                        QStringLiteral("The PrimaryID in the XML file is greater than the Current Primary ID of the dataset you are logging "
                                       "into!\n\nThis process will now cancel"));
        throw ECheckInStopped(QString());
    }
    return found;
}

// --- Pass 1: the lists ------------------------------------------------------------------------------

void XMLClientDataLogin::ImportListTable(const TTableObject& entry, bool, bool)
{
    OpenListQuery(entry.TableName);
    const auto close = qScopeGuard([this] { ListQuery->Close(); });
    if (entry.LivestockList) {
        ProcessLivestockList();
        return;
    }
    FNameField = entry.NameField;
    FKeyField = entry.KeyField;
    if (FNameField.isEmpty()) {
        ImportTableByRule(true, true);
        return;
    }
    ForEachRecord([&] {
        bool hasName = false, hasKey = false;
        const QString name = RowValue(FNameField, &hasName);
        const QString uri = RowValue(QStringLiteral("URI"));
        const QString keyText = FKeyField.isEmpty() ? QString() : RowValue(FKeyField, &hasKey);
        bool keyOk = false;
        const int key = KeyNumber(keyText, &keyOk);
        hasKey = hasKey && keyOk;
        if (hasKey && ListQuery->Locate(FKeyField, key, loCaseInsensitive)) {
            // The same item under the same key at both ends (both counters handed the key out for
            // it): the rows that refer to it keep the key rather than shifting it with the new keys.
            if (hasName && ListQuery->FieldByName(FNameField)->AsString() == name) {
                RecordNewID(TableName, FKeyField, key, key);
                return;
            }
            if (hasName && ListQuery->Locate(FNameField, name, loCaseInsensitive)) {
                RecordNewID(TableName, FKeyField, ListQuery->FieldByName(FKeyField)->AsInteger(), key);
                return;
            }
            if (key > OriginalID)
                InsertRenumbered(false);
            return;
        }
        if (hasName && ((!uri.isEmpty() && ListQuery->Locate(QStringLiteral("URI"), uri, loCaseInsensitive))
                        || ListQuery->Locate(FNameField, name, loCaseInsensitive))) {
            if (hasKey)
                RecordNewID(TableName, FKeyField, ListQuery->FieldByName(FKeyField)->AsInteger(), key);
            return;
        }
        InsertRenumbered(false);
    });
}

bool XMLClientDataLogin::NextFileTable()
{
    if (!ReadTable())
        return false;
    ++FTablesRead;
    if (FProgress && TableCount > 0)
        FProgress->SetPosition(int(double(FTablesRead) / TableCount * 100));
    return true;
}

// --- Passes 2 and 3: the deletes --------------------------------------------------------------------

void XMLClientDataLogin::ScanEditDeletes()
{
    FindTables();
    FTablesRead = 0;
    while (NextFileTable()) {
        if (!Same(TableName, "EditDelete"))
            continue;
        ForEachRecord([&] {
            TDeleteRec rec;
            rec.TableName = RowValue(QStringLiteral("TableName"));
            rec.OldKeyValues = RowValue(QStringLiteral("OldKeyValues"));
            rec.EditOrDelete = RowValue(QStringLiteral("EditOrDelete"));
            rec.URI = RowValue(QStringLiteral("URIField"));
            if (rec.URI.isEmpty())
                rec.URI = RowValue(QStringLiteral("URI"));
            if (Same(rec.EditOrDelete.trimmed(), "D"))
                Deletes.push_back(rec);
        });
        break;
    }
    RefreshActiveForm(true);
}

void XMLClientDataLogin::ApplyDeletes()
{
    for (size_t i = 0; i < Deletes.size(); ++i) {
        DeleteRecord(Deletes[i].TableName, Deletes[i].URI);
        if (FProgress)
            FProgress->SetPosition(int(double(i) / Deletes.size() * 100));
        RefreshActiveForm(true);
    }
}

void XMLClientDataLogin::DeleteRecord(const QString& tableName, const QString& uri)
{
    if (uri.trimmed().isEmpty())
        return;
    const QString table = OwnTableName(FDataTables, tableName);
    if (table.isEmpty()) {
        LogError(QString(), tableName + QStringLiteral(" : Delete skipped - Not required or does not exist in Database."), QString());
        return;
    }
    const QString sql = QStringLiteral("select * from [") + table + QStringLiteral("] Where URI = :URI");
    try {
        auto q = OpenQueryOn(QStringLiteral("TavLocal"), sql, TSQLParams{{"URI", uri}});
        if (q->Eof())
            return;
        FNotedPdk.clear();
        FNotedYear.clear();
        FNotedDate.clear();
        if (TField* f = q->FindField(QStringLiteral("PdkID")))
            FNotedPdk = f->AsString();
        if (TField* f = q->FindField(QStringLiteral("Year")))
            FNotedYear = f->AsString();
        if (TField* f = q->FindField(QStringLiteral("TheDate")); f && !f->IsNull())
            FNotedDate = DateToStr(f->AsDateTime());
        q->Close();
        ExecuteSQL(QStringLiteral("DELETE FROM [") + table + QStringLiteral("] WHERE URI = :URI"), TSQLParams{{"URI", uri}});
        StoreRowPlace();
    } catch (const Exception& e) {
        ErrorsOccurred = true;
        LogError(QStringLiteral("DeleteRecord() - ") + table, sql + QStringLiteral(" : ") + uri, e.Message());
        throw;
    }
}

// --- Pass 4: the data records -----------------------------------------------------------------------

void XMLClientDataLogin::ImportDataTables(const TStringList& catalogue)
{
    FindTables();
    FTablesRead = 0;
    while (NextFileTable()) {
        if (const TTableObject* entry = CatalogueEntry(catalogue, TableName)) {
            if (entry->LivestockList && DataMergeFlags().LSEdit && !DataMergeFlags().RemoteKeepLSEdit) {
                TableName = entry->TableName;
                EmptyTable();
                UpdateRecTable(true);
            }
            continue;
        }
        const QString own = OwnTableName(FDataTables, TableName);
        if (own.isEmpty()) {
            LogError(QString(), TableName + QStringLiteral(" : Table skipped - Not required or does not exist in Database."), QString());
            continue;
        }
        TableName = own;
        UpdateRecTable(false);
    }
}

bool XMLClientDataLogin::LocateDataRow(const QString& table, bool& passOver)
{
    passOver = false;
    const auto number = [this](const char* name) { return QVariant(KeyNumber(RowValue(QLatin1String(name)))); };
    const QString year = RowValue(QStringLiteral("Year")).trimmed().isEmpty() ? QStringLiteral("0") : RowValue(QStringLiteral("Year")).trimmed();
    if (Same(table, "gpddates") || Same(table, "jottings")) {
        // The day the row names, never today's for a text that names none.
        const QString text = RowValue(QStringLiteral("TheDate"));
        TDateTime date = 0;
        if (!ReadImportDate(text, ftDateTime, date))
            throw EImportValueRefused(ValuePlace(FieldLine(QStringLiteral("TheDate")), QStringLiteral("TheDate")) + QStringLiteral(" of the table ") + table
                                      + QStringLiteral(": \"%1\" is not a date of the years %2 to %3.")
                                            .arg(text.trimmed().left(40))
                                            .arg(FirstImportYear)
                                            .arg(LastImportYear));
        const bool found = ListQuery->Locate(QStringLiteral("TheDate"), Variant(double(date)), 0);
        passOver = found && Same(table, "gpddates");
        return found;
    }
    if (Same(table, "monthtot"))
        return ListQuery->Locate(QStringLiteral("GaugeID;Year"), Variant(QVariantList{number("GaugeID"), year}), loCaseInsensitive);
    if (Same(table, "daytot"))
        return ListQuery->Locate(QStringLiteral("GaugeID;Year;Month"), Variant(QVariantList{number("GaugeID"), year, number("Month")}),
                                 loCaseInsensitive);
    if (Same(table, "LngtRmav") || Same(table, "DecileMast"))
        return ListQuery->Locate(QStringLiteral("GaugeID"), Variant(number("GaugeID")), 0);
    if (Same(table, "DecileDet"))
        return ListQuery->Locate(QStringLiteral("GaugeID;Month"), Variant(QVariantList{number("GaugeID"), number("Month")}), 0);
    const auto row = FUriIndex.constFind(RowValue(QStringLiteral("URI")).toLower());
    if (row == FUriIndex.cend())
        return false;
    ListQuery->GotoBookmark(*row);
    return true;
}

void XMLClientDataLogin::UpdateRecTable(bool livestockList)
{
    if (!TableExists(TableName))
        return;
    try {
        OpenListQuery(TableName);
    } catch (const Exception& e) {
        ErrorsOccurred = true;
        LogError(QStringLiteral("UpdateRecTable() : Opening table - ") + TableName, ListQuery->Text(), e.Message());
        throw;
    }
    const auto close = qScopeGuard([this] { ListQuery->Close(); });
    if (livestockList) {
        ProcessLivestockList();
        return;
    }
    TField* uriField = ListQuery->FindField(QStringLiteral("URI"));
    if (!uriField)
        return;
    const QString table = TableName;
    FUriIndex.clear();
    for (ListQuery->First(); !ListQuery->Eof(); ListQuery->Next())
        FUriIndex.insert(uriField->AsString().toLower(), ListQuery->GetBookmark());
    ForEachRecord([&] {
        if (RowValue(QStringLiteral("URI")).trimmed().isEmpty())
            CurrentRow->Fields.push_back(TFieldDefinition{QStringLiteral("URI"), NewURI()});
        bool passOver = false;
        if (LocateDataRow(table, passOver)) {
            if (!passOver)
                UpdateRow();
            return;
        }
        bool ok = false;
        const int jobNo = KeyNumber(RowValue(QStringLiteral("JobNo")), &ok);
        const bool duplicate = ok && jobNo >= 1 && jobNo <= OriginalID && ListQuery->FindField(QStringLiteral("JobNo"))
                               && GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM [") + table + QStringLiteral("] WHERE JobNo = :JobNo"),
                                                    TSQLParams{{"JobNo", jobNo}}, 0)
                                      > 0;
        if (duplicate && FOverride)
            return;
        if (duplicate) {
            DuplicatesInserted = true;
            LogInserted(QStringLiteral("DUPLICATE Record Inserted : JobNo : %1, JobDate : %2")
                            .arg(jobNo)
                            .arg(NormaliseDateText(RowValue(QStringLiteral("TheDate")), ftDate, false)));
        }
        InsertRenumbered(duplicate);
        FUriIndex.insert(RowValue(QStringLiteral("URI")).toLower(), ListQuery->GetBookmark());
    });
}

void XMLClientDataLogin::NoteRowPlace(const QString& fieldName, const QString& value)
{
    if (Same(fieldName, "PdkID"))
        FNotedPdk = value.trimmed();
    else if (Same(fieldName, "Year"))
        FNotedYear = value.trimmed();
    else if (Same(fieldName, "TheDate"))
        FNotedDate = value.trimmed();
}

void XMLClientDataLogin::StoreRowPlace()
{
    if (!FNotedPdk.isEmpty() && !FNotedYear.isEmpty())
        StorePaddockYear(FNotedPdk, FNotedYear);
    if (!FNotedDate.isEmpty())
        StoreJobDate(FNotedDate);
}

void XMLClientDataLogin::PostDataRow()
{
    try {
        ListQuery->Post();
    } catch (const Exception& e) {
        ListQuery->Cancel();
        ErrorsOccurred = true;
        LogError(QStringLiteral("Writing to table : ") + TableName, QStringLiteral("URI = ") + RowValue(QStringLiteral("URI")), e.Message());
        throw;
    }
}

void XMLClientDataLogin::SettleRowLinks()
{
    RemapPerennialID();
    if (TField* f = ListQuery->FindField(QStringLiteral("PABRID")); f && f->IsNull())
        f->SetAsInteger(0);
}

void XMLClientDataLogin::UpdateRow()
{
    TEditOrDelete* log = GetEditOrDelete();
    if (log->Enabled())
        log->BeforeEdit(ListQuery.get(), TableName);
    ListQuery->Edit();
    FNotedPdk.clear();
    FNotedYear.clear();
    FNotedDate.clear();
    for (const TFieldDefinition& f : CurrentRow->Fields) {
        TField* field = ListQuery->FindField(f.FieldName);
        if (!field)
            continue;
        NoteRowPlace(f.FieldName, f.Value);
        const QString value = f.Value.trimmed();
        if (Same(f.FieldName, "AutoRecID") || IsDatasetOwnField(f.FieldName) || field->AsString().trimmed() == value)
            continue;
        if (IsIDField(TableName, f.FieldName)) {
            if (value.isEmpty())
                field->Clear();
            else
                field->SetAsInteger(RenumberID(TableName, f.FieldName, FileKey(f, TableName)));
        } else if ((field->DataType() == ftMemo || field->DataType() == ftFmtMemo) && !Same(f.FieldName, "jotting")
                   && !field->AsString().isEmpty()) {
            // A note written at both ends keeps both; a short text takes the remote's value.
            field->SetAsString(MergeNoteText(field->AsString(), value));
        } else {
            WriteFieldValue(field, value);
        }
    }
    SettleRowLinks();
    PostDataRow();
    if (log->Enabled())
        log->BeforePost(ListQuery.get(), TableName);
    // Counted under the table's own heading in the log.
    LogTableHeading();
    ++UpdatedCount;
    StoreRowPlace();
}

void XMLClientDataLogin::InsertRenumbered(bool duplicate)
{
    static const QStringList shifted{QStringLiteral("jobno"), QStringLiteral("sprayid"), QStringLiteral("batchid"), QStringLiteral("chemrecskey"),
                                     QStringLiteral("harvrecskey"), QStringLiteral("contractrecskey"), QStringLiteral("workreckey"),
                                     QStringLiteral("workrecskey")};
    ListQuery->Append();
    FNotedPdk.clear();
    FNotedYear.clear();
    FNotedDate.clear();
    const bool list = IsCatalogueTable(TableName);
    for (const TFieldDefinition& f : CurrentRow->Fields) {
        TField* field = ListQuery->FindField(f.FieldName);
        if (!field)
            continue;
        const QString value = f.Value.trimmed();
        NoteRowPlace(f.FieldName, value);
        if (list && !FKeyField.isEmpty() && Same(f.FieldName, FKeyField.toLatin1().constData())) {
            const int key = GetNextPrimaryID();
            CurrentID = key;
            RecordNewID(TableName, FKeyField, key, KeyNumber(value));
            if (key != -1) {
                field->SetAsInteger(key);
                MaxID = std::max(MaxID, key);
            }
            continue;
        }
        if (Same(f.FieldName, "AutoRecID"))
            continue;
        if (IsDatasetOwnField(f.FieldName)) {
            field->SetAsInteger(CurrentClientID());
            continue;
        }
        if (IsIDField(TableName, f.FieldName)) {
            if (value.isEmpty())
                continue;
            int key = FileKey(f, TableName);
            if (duplicate && shifted.contains(f.FieldName.toLower())) {
                key += Offset;
                MaxID = std::max(MaxID, key);
            } else {
                key = RenumberID(TableName, f.FieldName, key);
            }
            field->SetAsInteger(key);
            continue;
        }
        WriteFieldValue(field, value);
    }
    // A recommendation made at the remote takes this dataset's next recommendation number and its
    // display text, so that it never carries a number this dataset has given already.
    if (Same(TableName, "PABR"))
        if (TField* type = ListQuery->FindField(QStringLiteral("PABRType")); type && !type->IsNull() && type->AsInteger() == 1) {
            int number = 0;
            QString text;
            GetNextRecommendationNumberDisplay(number, text);
            if (TField* name = ListQuery->FindField(QStringLiteral("PABRName")))
                name->SetAsString(text);
            if (TField* recNum = ListQuery->FindField(QStringLiteral("RecNum")))
                recNum->SetAsInteger(number);
        }
    SettleRowLinks();
    PostDataRow();
    // Counted under the table's own heading in the log: a list item by its name, so that the log says
    // which paddock or crop came in; a duplicate was logged (and counted) by its caller.
    if (list && !FNameField.isEmpty() && !RowValue(FNameField).trimmed().isEmpty()) {
        LogInserted(FNameField + QStringLiteral(" = ") + RowValue(FNameField).trimmed());
    } else if (!duplicate) {
        LogTableHeading();
        ++InsertedCount;
    }
    StoreRowPlace();
}

void XMLClientDataLogin::EmptyTable()
{
    DeleteRecords(QStringLiteral("[") + TableName + QStringLiteral("]"), QString());
    ListQuery->Close();
}

void XMLClientDataLogin::ProcessLivestockList()
{
    if (!DataMergeFlags().LSEdit)
        return;
    EmptyTable();
    OpenListQuery(TableName);
    ForEachRecord([&] {
        ListQuery->Append();
        try {
            for (const TFieldDefinition& f : CurrentRow->Fields) {
                if (Same(f.FieldName, "AutoRecID"))
                    continue;
                TField* field = ListQuery->FieldByName(f.FieldName);
                if (Same(f.FieldName, "ConID"))
                    field->SetAsInteger(RenumberID(TableName, QStringLiteral("ConID"), KeyNumber(f.Value)));
                else
                    field->SetAsString(f.Value.trimmed());
            }
            ListQuery->Post();
        } catch (const Exception& e) {
            ListQuery->Cancel();
            ErrorsOccurred = true;
            LogError(QStringLiteral("ProcessLivestockList() - ") + TableName, ListQuery->Text(), e.Message());
            throw;
        }
    });
}

// --- Keys -------------------------------------------------------------------------------------------

bool XMLClientDataLogin::IsCatalogueTable(const QString& tableName) const
{
    return FCatalogue && CatalogueEntry(*FCatalogue, tableName);
}

bool XMLClientDataLogin::IsIDField(const QString& tableName, const QString& fieldName) const
{
    const auto it = FFieldInfos.find(tableName.toLower());
    if (it == FFieldInfos.end())
        return false;
    for (const TFieldInfo& info : *it)
        if (info.IsID && info.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int XMLClientDataLogin::RenumberID(const QString& tableName, const QString& fieldName, int oldKey)
{
    int result = oldKey > OriginalID ? oldKey + Offset : oldKey;
    const auto it = FFieldInfos.find(tableName.toLower());
    if (it != FFieldInfos.end())
        for (const TFieldInfo& info : *it)
            if (info.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && !info.ForeignKeyTable.isEmpty()) {
                if (const int mapped = FindNewID(info.ForeignKeyTable, info.ForeignKeyField, oldKey)) {
                    result = mapped;
                    break;
                }
            }
    MaxID = std::max(MaxID, result);
    return result;
}

void XMLClientDataLogin::RaisePrimaryID()
{
    // The counter stays above every key the check-in wrote.
    const int counter = GetIntegerFromSQLDef(QStringLiteral("SELECT PrimaryID FROM Formulae"), 0);
    if (MaxID >= counter)
        ExecuteSQL(QStringLiteral("Update Formulae Set PrimaryID = :PrimaryID"), TSQLParams{{"PrimaryID", MaxID + 1}});
}

// --- Totals and diary -------------------------------------------------------------------------------

void XMLClientDataLogin::StorePaddockYear(const QString& pdkID, const QString& year)
{
    if (pdkID.isEmpty() || year.isEmpty())
        return;
    const QString text = pdkID + QStringLiteral("!!") + year;
    if (!PaddockYears.contains(text))
        PaddockYears << text;
}

void XMLClientDataLogin::StoreJobDate(const QString& dateText)
{
    if (dateText.isEmpty())
        return;
    const QString text = NormaliseDateText(dateText, ftDate, true);
    if (!JobDates.contains(text))
        JobDates << text;
}

void XMLClientDataLogin::UpdateAreasCostsAndDiary()
{
    PushBusyCursor();
    const auto done = qScopeGuard([this] {
        PopBusyCursor();
        if (FProgress)
            FProgress->SetPosition(0);
    });
    if (!PaddockYears.isEmpty()) {
        SetActivity(TerminologyText(QStringLiteral("Updating Paddock / Season Costs")));
        for (int i = 0; i < PaddockYears.size(); ++i) {
            const QString& entry = PaddockYears[i];
            const int split = entry.indexOf(QStringLiteral("!!"));
            const int pdk = KeyNumber(entry.left(split));
            const QString year = entry.mid(split + 2).trimmed();
            if (pdk != 0 && !year.isEmpty()) {
                ClearPerennialsBuiltFlags(year, -999, false);
                ClearPerennialsBuiltFlags(year, -999, true);
                CalculateTotalsForPaddockSeason(pdk, year, false);
            }
            if (FProgress)
                FProgress->SetPosition(int(double(i + 1) / PaddockYears.size() * 100));
        }
    }
    if (!JobDates.isEmpty()) {
        SetActivity(QStringLiteral("Rebuilding Paddock Activities Diary"));
        for (const QString& text : JobDates) {
            TDateTime date;
            if (TryStrToDate(text, date))
                ValidatePAD(CurrentClientID(), 2, date);
        }
    }
}

} // namespace Exchange
