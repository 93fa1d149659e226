#pragma once

#include "Shared/db/DataModule.h"
#include "src/Platform/Rtl/Object.h"

#include <QList>
#include <QString>

class TListBox;
class TkxDatabase;

// The backup catalogue "Backup.inf" that travels in every backup archive (the datasets it holds, the
// file of each one's tables and each one's registry row), the list of datasets a backup offers, the
// choice of a new dataset file for a restore, and the data module the backup, restore and
// configuration-list forms share.
//
// The catalogue is UTF-8 text (older ones in the Windows code page are read too), lines ended by CR LF:
//   Version=<program version>
//   FileVersion=2
//   TimeDate=<the moment as a day number>
//   TimeDateText=<dd/mm/yyyy hh:nn>
//   (empty line)
// then per dataset a block: "begin", "  FullDesc=", "  FullPath=", "  FileName=KWD <file>.xml",
// "  DataType=RECORDS", its ClientBudget row as "  Column=value" lines (ID as ClientID; ParentMDB,
// ChildMDB and empty values left out), "end" and an empty line. A server database's block (the server
// editions) holds "FullDesc", "FullPath=<database>", "FileName=KWD <database>.xml",
// "RegistryFileName=KWD <database> registry.xml", "DataType=SERVER" and "ChildName=<database>": the
// server's address, user and password are never written.

// One dataset offered for backup: 1 the main dataset, 2 a client dataset, 3 the server database of the
// server editions (every business unit).
class TClientObj : public TObject {
public:
    enum { MainDataset = 1, ClientDataset = 2, ServerDatabase = 3 };
    TClientObj(const QString& description, int id, int kind) : Description(description), ID(id), Kind(kind) {}
    QString Description;
    int ID = 0;
    int Kind = 0;
};

// One key=value line of a dataset block of the last catalogue read, with its block (from 1).
struct TBackupCatalogEntry {
    QString Line;
    int Block = 0;
};
const QList<TBackupCatalogEntry>& BackupCatalog();

// Writes "Backup.inf" into the user folder for the datasets (skipping those without a file or a
// registry row) and answers its path. A file that cannot be made raises "Unable to make <path>...".
QString WriteBackupCatalog(const QList<TClientObj*>& datasets);
// Reads a catalogue into BackupCatalog. A missing file raises "Unable to find file <name>", one that
// cannot be opened "Unable to open <name>"; a FileVersion that is not a whole number raises
// EConvertError. Without the lines, FileVersion reads 1 and BackupVersion 0.
void ReadBackupCatalog(const QString& fileName, int& fileVersion, double& backupVersion);
// The value of a key (any case) in a block; empty when absent. Only a line's first "=" separates.
QString GetCatalogValue(const QString& key, int block);
// The key (lower case) and the value of an entry.
QString GetCatalogKeyAt(int index);
QString GetCatalogValueAt(int index);

// "<name>, Main Dataset" for the main file TAV.MDB (any case), else "<name>, Client Dataset".
QString BuildDatasetDescription(const QString& childType, const QString& childMDB, const QString& childName);
// Fills the list box with the datasets a backup can hold, the main dataset first, each item carrying
// its TClientObj (freed by whoever clears the list).
void FillBackupDatasetList(TListBox* list);
// The default folder of backups: "TavBackup/" on the volume given, or in the user's home folder.
QString GetBackupFolder(const QString& volume = QString());
// The file of a dataset a restore creates: 1 the main dataset "TAV.MDB" in the data folder, 2 a new
// client dataset "Clients/CLIENT<n>.MDB", n one more than the largest number of the files there.
QString NewDatasetPath(int kind);
// The number in a client dataset's file name (its first run of digits), 0 when there is none.
int ClientFileNumber(const QString& fileName);
// "Process Complete" (code 0) or "Process Cancelled" (1).
void ShowProcessResult(const QString& caption, int code);

// The connection of the restore's work files: alias "TavSrcTemp", database name "TavSrcTempLocal".
class Tpt_Tools : public TDataModule {
public:
    explicit Tpt_Tools(TComponent* owner = nullptr);
    ~Tpt_Tools() override;
    TkxDatabase* TavSrcDatabase = nullptr;
};

// The one module, made when none exists; freed (errors shown, never raised) by FreePT_DBTools.
Tpt_Tools* pt_Tools();
Tpt_Tools* CreatePT_DBTools();
void FreePT_DBTools();
