#pragma once

#include "Exchange/DataMerge.h"
#include "Exchange/XMLListImport.h"

#include <QHash>
#include <functional>
#include <vector>

namespace Exchange {

// One field of the field list: whether it holds keys, is part of its table's key, and the list whose
// keys it holds.
struct TFieldInfo {
    QString FieldName;
    bool IsID = false;
    bool IsKey = false;
    QString ForeignKeyTable;
    QString ForeignKeyField;
};

// One delete of the remote copy's edit/delete log.
struct TDeleteRec {
    QString TableName;
    QString OldKeyValues;
    QString EditOrDelete;
    QString URI;
};

// How a check-in ended, for the calling form.
struct TCheckInResult {
    bool Done = false;
    bool ErrorsOccurred = false;
    bool DuplicatesInserted = false;
    QString Message; // the error that undid the check-in, empty when none
};

// The master's check-in of a remote copy's update file: the lists first (matched by key, name and URI,
// keys mapped), then the deletes of the remote's edit/delete log, then every data record (updated by
// URI, or inserted with keys handed out at the remote after the log-out shifted above the master's
// counter), then the key counter, the paddock-season totals and the diary flags. One transaction:
// an error or a stopped run leaves the dataset, its counter and its flags as they were.
class XMLClientDataLogin : public XMLListImport {
public:
    XMLClientDataLogin(int clientID, bool override, const QString& caption);

    TCheckInResult RunCheckIn(const QString& fileName, const TStringList& catalogue, TProgressBar* progress = nullptr);
    bool CheckLoggedOut(const QString& caption, int clientID, int exportedID);
    bool FindTables() override;
    void ScanEditDeletes();
    void ApplyDeletes();
    void DeleteRecord(const QString& tableName, const QString& uri);
    void ImportDataTables(const TStringList& catalogue);
    void UpdateRecTable(bool livestockList);
    void ProcessLivestockList();
    void EmptyTable();
    void InsertRenumbered(bool duplicate);
    // A written row's perennial crop taken to its key here, and a row without a plan link made an
    // actual one.
    void SettleRowLinks();
    void UpdateRow() override;
    void ImportListTable(const TTableObject& entry, bool importMissing, bool updateCosts) override;
    bool IsCatalogueTable(const QString& tableName) const;
    bool IsIDField(const QString& tableName, const QString& fieldName) const;
    int RenumberID(const QString& tableName, const QString& fieldName, int oldKey);
    void RaisePrimaryID();
    void StorePaddockYear(const QString& pdkID, const QString& year);
    void StoreJobDate(const QString& dateText);
    void UpdateAreasCostsAndDiary();

    // Shows the pass being run (the exchange dialog's activity).
    std::function<void(const QString&)> Activity;

    TDataMergeHeader Header;
    int OriginalID = 0;
    int CurrentID = 0;
    int Offset = 0;
    int MaxID = 0;
    bool ErrorsOccurred = false;
    bool DuplicatesInserted = false;
    std::vector<TDeleteRec> Deletes;
    QStringList PaddockYears;
    QStringList JobDates;
    int TableCount = 0;

private:
    void NoteRowPlace(const QString& fieldName, const QString& value);
    void StoreRowPlace();
    void PostDataRow();
    void SetActivity(const QString& text);
    // The next table of the file, the progress moved on by it.
    bool NextFileTable();
    int FTablesRead = 0;
    bool LocateDataRow(const QString& table, bool& passOver);
    int FClientID;
    bool FOverride;
    QString FCaption;
    const TStringList* FCatalogue = nullptr;
    QStringList FDataTables;
    QHash<QString, std::vector<TFieldInfo>> FFieldInfos;
    QString FNotedPdk, FNotedYear, FNotedDate;
    TProgressBar* FProgress = nullptr;
    // The rows of the data table being read, by URI (lower case), while it is located by URI.
    QHash<QString, QByteArray> FUriIndex;
};

// A note changed at both ends: the master's text, then the remote's lines from the first one that
// the master's text does not hold, after a blank line.
QString MergeNoteText(const QString& master, const QString& remote);

} // namespace Exchange
