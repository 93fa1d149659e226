#pragma once

#include "Exchange/Backup/BackupMemberCheck.h"
#include "src/Platform/Vcl/Forms.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

class TButton;
class TPanel;
class TProgressBar;
class TStringList;
class TTimer;

// The restore run: each chosen dataset of a backup archive taken out, rebuilt as a database file of
// the current schema (whole, or only the chosen categories over a copy of the dataset it replaces),
// given the identity of the dataset it replaces, and put in its place in one rename. A dataset is
// restored only over a file nobody holds, by a user with the right to replace it; nothing of the
// target changes until its new file is complete.

// The archive member that holds a catalogue block's dataset: "KWD " and the file name of its FullPath
// (after the last "\" or "/") with ".xml"; empty, with the reason, for a path that names no file or
// holds "..", a wildcard or a control character.
QString RestoreMemberName(const QString& fullPath, QString* refusal = nullptr);
// The categories of a partial restore.
enum TRestoreCategory { rcSystem, rcCrop, rcLivestock, rcGPD, rcRainfall };
// Adds the backed-up tables of the category (lower case) to the set.
void FillTablesToCopy(TRestoreCategory category, QStringList& tableSet);

// What the dataset XML table files of a backup hold that the current schema lacks: "the table T" for
// each unknown table and "the column C of the table T" for each unknown column of a table that is
// restored (every table when restoredTables is empty, else those named, in lower case).
// The files are read whole (ReadBackupMember), a damaged one raising EBackupMemberDamaged; the second
// form works on members already read.
QStringList UnknownBackupContent(const QStringList& xmlFiles, const QStringList& restoredTables);
QStringList UnknownBackupContent(const QList<TBackupMemberContent>& members, const QStringList& restoredTables);

// Restores the datasets (each item a ChildName with its catalogue block attached) from the archive;
// true when every chosen dataset was restored.
bool RunRestore(const QString& archivePath, TStringList* datasets, bool restoreAll, bool crops, bool livestock, bool rainfall,
                bool generalDiary, bool autoReplaceCreate);

// How many times the abort checks of the last restore run drew its window.
int LastRestoreWindowRefreshes();

class Tpt_RestoreProgressForm : public TForm {
public:
    explicit Tpt_RestoreProgressForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tpt_RestoreProgressForm"); }

    TPanel* ActivityPanel = nullptr;
    TPanel* Source = nullptr;
    TProgressBar* pg = nullptr;
    TButton* btAbort = nullptr;
    TTimer* Timer = nullptr;

    QString ArchivePath;
    bool RestoreAll = true;
    bool AutoReplaceCreate = false;
    TStringList* DatasetList = nullptr;
    QStringList TableSet;
    QStringList RestoreLog;
    // What the backup held that this program does not know, and the user agreed to leave out.
    QStringList LeftOut;
    bool Result = false;
    // How many datasets were put in place, and how many tables were filled from the archive.
    int Restored = 0;
    int TablesRestored = 0;

    bool DoRestore();
    bool RestoreOneDataset(const QString& name, int block, const QString& xmlFile);
    // The server editions' restore of a server database's backup over the program's server database.
    bool RestoreServerDataset(const QString& name, int block, const QString& xmlFile);
    bool DoPartialRestoreTableCopy(const QString& targetPath, const QString& workDatabase);
    bool FillMDBFromXMLFile(const QString& xmlFile, const QString& workDatabase);
    // Why the last FillMDBFromXMLFile stopped at a value its column cannot take; empty otherwise.
    QString FillError;
    bool CheckLoggedOutDataset(const QString& databaseName);
    // Whether the run was aborted. The window is drawn again, and its Abort button heard, at most every
    // RefreshInterval milliseconds: a check at every record costs no drawing.
    bool IsAborted();
    static constexpr int RefreshInterval = 150;
    // How many times the window was drawn by the abort checks of this run.
    int Refreshes = 0;
    void AbortRestore();
    void StepProgress();

private:
    void FormActivate();
    void btAbortClick();
    bool FStarted = false;
    QElapsedTimer FRefreshClock;
};
