#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Sync/SyncUtils.h"

#include <QString>
#include <functional>
#include <memory>

class TkxQuery;
class TDataSet;

// The Palm exchange: one dBase file a table between the Palm and the database, moved by the HotSync
// control (THotSyncControl) whose events drive the exchange while the progress window waits for them.
// The files are named DBFPath + the table's first 8 characters upper-cased + ".DBF"; the worker reads
// and writes them with the dBase file unit on either engine.
//
// A HotSync runs: start -> every import file requested -> the files copied into TablesToImport (one
// transaction: a failure leaves every table as it was) -> archived -> OnAllFilesRecieved -> the
// tables of TablesToExport written as files -> every file sent -> OnAllFilesSent -> end.
enum THotSyncState { hsCopyFromPalm, hsCopyToPalm, hsOverwritePalm, hsFinished };

// The control's status codes: a HotSync started, ended, or a command of it completed (the parameter 1
// for success, 0 for failure).
constexpr int HotSyncStarted = 1;
constexpr int HotSyncEnded = 2;
constexpr int HotSyncCommandComplete = 3;

class TSyncUtilityPalm : public TObject {
public:
    // Attaches HotSyncStatus to the control's event.
    TSyncUtilityPalm(TSyncUtility* owner, THotSyncControl* control);
    ~TSyncUtilityPalm() override;

    // True when the exchange completed.
    bool Execute(TSyncExecuteMode mode);
    // The handler of every HotSync event.
    void HotSyncStatus(TObject* sender, int status, int parameter);

    THotSyncState State() const { return FState; }
    int GetTotalFileCount() const;
    int GetFilesRemainingCount() const { return GetTotalFileCount() - FFileIndex; }
    // The dBase file of a table, and the name the received table is known by (TablePrefix + the
    // file's 8 characters).
    QString DBFFileName(const QString& table) const;
    QString DBFTableName(const QString& table) const;
    // The names for TablesToImport.
    const TStringList& GetDBFTableNames();

    // The received files into the tables of TablesToImport, in one transaction.
    void CopyFromDBF();
    // The tables of TablesToExport into their files.
    void CopyToDBF();

private:
    // The next file of the import (request) or export (send) list that the host does not skip; false
    // when none is left.
    bool RequestNextFile();
    bool SendNextFile();
    bool NextTransfer(bool sending);
    void SendNextOrFinish();
    bool FilesReceived();
    bool AcceptsCreator(const QString& creator) const;
    // One pass of copies ("From DBF", "To DBF") between its log entries.
    void CopyPass(const QString& direction, int count, const std::function<void()>& copies);
    // Replaces the table's rows by the file's records; false when a row failed (logged).
    bool CopyFileToTable(const QString& file, const QString& table);
    // Writes the query's rows as the dBase file (written beside it and put in its place whole).
    void CopyQueryToFile(TkxQuery& query, const QString& file);

    TSyncUtility* FOwner;
    THotSyncControl* FControl;
    std::unique_ptr<TStringList> FTableNames;
    THotSyncState FState = hsCopyFromPalm;
    bool FFinished = false;
    int FFileIndex = 0;
};
