#pragma once

#include "Exchange/XMLBase.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TButton;
class TCheckBox;
class TClientObj;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TPanel;
class TProgressBar;
class TTimer;

// Backups: the chosen datasets written table by table as XML table files, zipped with the catalogue
// "Backup.inf" into one archive. The datasets are read on connections of their own (the program's
// current dataset stays as it is); the archive is written beside its target under a work name,
// verified, and only then renamed over the target, so that an old archive is never lost to a failed
// or interrupted backup.

// The writer of a dataset's XML table file: every field but SystemFlags, a null number left empty, a
// moment between whole seconds to the fraction of its second; written in large blocks (a backup's file
// holds every record of the dataset).
class TBackupExportXMLZIP : public Exchange::TXMLExportBase {
public:
    TBackupExportXMLZIP()
    {
        WriteNullNumbersEmpty = true;
        SetBlockWrites(true);
        WritePreciseMoments = true;
    }
    bool IncludeField(const QString& fieldName) override;
    void WriteHeader() override;
};

// Row counts of a backup's tables, by XML member (lower case) and table.
using TBackupCounts = QHash<QString, QHash<QString, qint64>>;

// The tables of a dataset file that a backup writes: those the table list marks for backups, in the
// file's order.
QStringList BackupTablesOf(const QString& databaseFile);
// The archive member of a dataset file: "KWD " and its name in lower case with ".xml".
QString BackupMemberName(const QString& databaseFile);
// Writes the dataset file's backup tables into the XML file, all read in one snapshot, and answers
// each table's row count. A table that cannot be read raises, naming it. step runs after each table
// (false stops the dump: EAbort).
QHash<QString, qint64> WriteDatasetBackupXML(const QString& databaseFile, const QString& xmlFile, const std::function<bool()>& step = {});
// Reads an XML table file and counts its records by table.
QHash<QString, qint64> CountXMLRecords(const QString& xmlFile);
// The work name an archive is written under before it is renamed over the target.
QString PartialArchiveName(const QString& archive);
// A backup that could not be written.
TAV_DECLARE_EXCEPTION(EBackupFailed, Exception)
// What is said of a failed backup: the archive, why, and whether the older archives of its folder were
// removed (to make room before it) or kept.
QString BackupFailureText(const QString& archive, const QString& why, bool deleteOld, bool oldRemoved);
// Deletes the archives (".zip", any case) of the folder but the one kept; one that cannot be deleted
// is left and logged.
void RemoveOldArchives(const QString& folder, const QString& keep);

// The backup of the files (the catalogue and dataset files) into the archive, with the file service
// of the running operation for the folder checks and prompts: 0 done, 1 cancelled. With deleteOld the
// other archives of the folder go: after the new archive is whole and in its place where the medium
// has room for it beside them, before it is written (to make that room) where it has not. An error
// raises, EBackupFailed for the archive itself (saying which file and whether older ones were removed).
int DoXMLZIPBackup(const QStringList& files, const QString& archive, bool deleteOld, bool verify, const QString& operation,
                   TProgressBar* progress = nullptr, TLabel* label = nullptr);

// Runs a backup of the datasets into the archive in the progress window; true when it succeeded.
bool RunBackup(const QList<TClientObj*>& datasets, const QString& archivePath, bool deleteOld, bool verify,
               const QString& operationWord, bool& spanned, int& resultCode);
// The "Backup Data" form.
void ShowBackupForm();

class Tpt_BackupDataForm : public T_KeyForm {
public:
    explicit Tpt_BackupDataForm(TComponent* owner = nullptr);
    ~Tpt_BackupDataForm() override;
    QString ClassName() const override { return QStringLiteral("Tpt_BackupDataForm"); }

    TPanel* BackupTitle = nullptr;
    TLabel* lblSel = nullptr;
    TListBox* Datasets = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnSelectNone = nullptr;
    TLabel* lblDrive = nullptr;
    TComboBox* cbDrives = nullptr;
    TLabel* lblFName = nullptr;
    TEdit* edFName = nullptr;
    TButton* btnSelectFile = nullptr;
    TButton* btnDefault = nullptr;
    TCheckBox* cbDeleteOld = nullptr;
    TCheckBox* cbVerify = nullptr;
    TCheckBox* cbEmail = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TButton* btHelp = nullptr;

    QString OperationWord = QStringLiteral("Backup");
    bool Success = false;
    bool Spanned = false;
    int ResultCode = 1;

    void MoveMainDatasetFirst();
    void SetDefaultFileName();
    bool ValidateBackupFileName(bool fromDriveBox);
    void UpdateBackupButton();
    void btOKClick();

private:
    void btnSelectFileClick();
    void SelectDrive(const QString& root);
    QString DriveOfBox() const;
    bool FSuspend = false;
};

class Tpt_BackupProgressForm : public TForm {
public:
    explicit Tpt_BackupProgressForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tpt_BackupProgressForm"); }

    TPanel* Panel2 = nullptr;
    TPanel* Destination = nullptr;
    TLabel* pglbl = nullptr;
    TProgressBar* pg = nullptr;
    TButton* btAbort = nullptr;
    TTimer* Timer = nullptr;

    QStringList Files;
    QString Archive;
    QString OperationWord = QStringLiteral("Backup");
    bool DeleteOld = false;
    bool Verify = true;
    int ResultCode = 1;

private:
    void FormActivate();
    void btAbortClick();
    bool FStarted = false;
};
