#pragma once

#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/Component.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFont;
class QTemporaryDir;
class TDataSet;
class TPanel;
class TProgressBar;
class TStringList;
class TXMLElement;
class TXMLSimpleDocHandler;
class TSAXQuillParser;
class TextFile;

// The program's file services, one instance at a time (CreateGlobalFileIO, FreeGlobalFileIO): zip
// archives written and taken apart, the checks of the folder (and volume) an archive goes to, the
// clean-up of an operation's temporary files, and the XML and text services of the imports and
// exports (a file parsed into an element tree whose tags, attributes and records fill lists, datasets
// and work tables). An operation writes its target folder, caption and progress bar into the state,
// runs the checks, then the archive work; every prompt answers into Cancelled.
//
// Archives take one volume: an archive that does not fit on its medium fails with the system's
// message rather than asking for another disk. Entries are extracted under their own file names
// (stored folder names are not used) and only inside the target folder: an archive holding a link, an
// absolute path, a drive, a ".." part, two entries of one name or more than the free space is refused
// whole, before anything is written.
class TfmGlobalFileIO : public TComponent {
public:
    explicit TfmGlobalFileIO(TComponent* owner = nullptr);
    ~TfmGlobalFileIO() override;
    QString ClassName() const override { return QStringLiteral("TfmGlobalFileIO"); }

    // --- state of the running operation -------------------------------------------------------
    bool Cancelled = false;
    QString TargetFolder;   // with a trailing "/"
    QString DriveLetter;    // the folder (or volume) of the archive, named in the drive prompts
    QString MessageCaption;
    bool OldArchivesDeleted = false;
    bool DeleteOldArchives = false;
    bool FirstMedia = true;
    TProgressBar* ProgressBar = nullptr;
    QString Password;
    QString CatalogFileName;
    QString LastXMLFileName;
    TPanel* StatusPanel = nullptr;
    int ExtractIndex = 0;
    // The files of a restore: "<dataset>!KWD!<archive member>", each with its block number attached
    // (a TIntegerIDValue; 999 the mapping database). The caller owns it.
    TStringList* FileList = nullptr;

    // The operation's own temporary folder (made on first use, removed by CleanUpTempFiles and with
    // the instance), so that no other program's files are ever touched.
    QString TempFolder();

    // --- archives -------------------------------------------------------------------------------
    // Adds the files to the archive (created when missing) under their file names, replacing entries
    // of the same name. False when cancelled or failed (the archive is then left as it was). With error
    // given, a failure is answered there (what went wrong) instead of asking whether to go on.
    bool ZipFiles(const QString& archive, const QStringList& files, QString* error = nullptr);
    // Extracts the entries whose file names match one of the masks ("*.XML", any case) into the
    // folder; the number extracted, -1 when the archive was refused or could not be read.
    int UnZipFiles(const QString& archive, const QString& folder, const QStringList& masks = {QStringLiteral("*.*")});
    // The entries of an archive (an empty list, after the message, when it cannot be read).
    QList<TZipEntryInfo> ListArchive(const QString& archive);

    // The user's refusal: Cancelled set and the running archive operation stopped.
    void CancelOperation();
    // Removes the operation's temporary files: its temporary folder, the catalogue file, the dataset
    // files named in FileList and the "KWD *.XML" files in the target folder.
    void CleanUpTempFiles();

    // --- what the archive work reports ----------------------------------------------------------
    void ZipActivate();
    // An error of the archive work, with the question whether to go on; true to go on.
    bool ZipError(const QString& fileName, const QString& message);
    void ZipProgress(int fileProgress, int archiveProgress);
    void UnZipBegin(const QString& fileName);
    void UnZipEnd(const QString& fileName, bool checksumPassed);
    // A file added to an archive that holds an entry of that name replaces it: always true.
    bool ZipReplaceFile(const QString& fileName);

    // --- XML services ---------------------------------------------------------------------------
    // Reads the file into the element tree; false (after the message) when it cannot be read or holds
    // no element, false without a message when it does not exist.
    bool ParseXMLFile(const QString& fileName);
    // The tree of the last parse ("XML Document"), nullptr before the first.
    TXMLElement* DocumentRoot() const;
    // The names of the child elements of the first element named parentStartTag (those of tagNames, a
    // comma-separated list, or all when it is empty), each once, in document order.
    bool ExtractTagNamesFromXMLToObject(TObject* object, const QString& parentStartTag, const QString& tagNames, bool& abort);
    // The attribute names of the first element named recordTag (under parentTag when given).
    bool ExtractAttributeNamesFromXMLToObject(TObject* object, const QString& parentTag, const QString& recordTag, bool& abort);
    // Groups of the values of the listed child tags, at any depth: one item per group, the group's
    // values in a string list attached to it.
    bool ExtractTagDataFromXMLToStringList(const QString& tagNames, TStringList* list, bool includeEmpty, bool& abort);
    // The child tags of every element named parentStartTag as list values or dataset records: a record
    // starts at the tag at firstTagIndex and ends at the one at lastTagIndex (0-based positions in
    // tagNames); values of the carried tags go into every record of their element.
    bool ExtractRecordsFromXMLToObject(TObject* object, const QString& parentStartTag, const QString& tagNames, int firstTagIndex,
                                       int lastTagIndex, bool skipRepeatedTags, const QString& carriedTags, bool& abort);
    // The attributes of every element named recordTag as name=value entries or dataset records.
    bool ExtractAttributeRecordsFromXMLToObject(TObject* object, const QString& parentTag, const QString& recordTag, bool& abort);
    // Work tables of the per-user work database made from the tags, the attributes, or triples of
    // name, type code (I, F, T or S, D, B) and size. Names are quoted; a name holding a control
    // character is refused. A missing argument raises; any later failure gives false.
    bool CreateWorkTableFromXMLTags(const QString& tableName, const QString& parentStartTag, const QString& tagNames,
                                    const TStringList* fieldSizes, bool& abort);
    bool CreateWorkTableFromXMLAttributes(const QString& tableName, const QString& parentTag, const QString& recordTag,
                                          const TStringList* fieldSizes, bool& abort, const TStringList* extraFields = nullptr);
    bool CreateWorkTableFromStringList(const QString& tableName, const TStringList* fieldDefs);
    // Whether the version attributes of the recordTag elements pass: the exact one equal to the exact
    // value, the maximum one not above the maximum value (an empty attribute name passes).
    bool CheckXMLVersionInfo(const QString& recordTag, const QString& exactAttribute, double exactValue,
                             const QString& maximumAttribute, double maximumValue, bool abort);

    // --- text files -----------------------------------------------------------------------------
    // Mode 0 reads, 1 creates (replacing), 2 appends, any other appends to an existing file or creates.
    static void OpenTextFile(TextFile& file, const QString& fileName, int mode);
    static void CloseTextFile(TextFile& file);
    static QString EscapeXMLText(const QString& text);
    // One line: the prefix, the record's fields as name="value" attributes, the suffix. The named field
    // takes the given value (appended when the dataset has no such field).
    void WriteDatasetRecordToTextFile(TextFile& file, TDataSet* dataSet, const QString& prefix, const QString& suffix,
                                      const QString& fieldName, const QString& fieldValue);

    // The statement that makes a work table of the column definitions (each " [Name] TYPE").
    static QString CreateTableSQL(const QString& tableName, const QStringList& columns);
    // A name of a work table or column in brackets, a closing bracket written twice; a control
    // character raises.
    static QString WorkName(const QString& name);

private:
    void Breathe(bool force = false);
    bool MakeWorkTable(const QString& tableName, const QStringList& columns);

    std::shared_ptr<TXMLSimpleDocHandler> FDocHandler;
    std::unique_ptr<TSAXQuillParser> FParser;
    std::unique_ptr<QTemporaryDir> FTemp;
    QElapsedTimer FBreath;
};

// Each change an operation makes to the files of a medium is announced before it is made: "create" (an
// archive about to be written), "write" (every tenth of an archive written), "rename" (a finished
// archive put in its place) and "delete" (a file deleted off the medium), with the file concerned. A
// probe (the tests') may end the process there, or make the file system refuse what follows; one that
// raises makes the step fail. Returns the probe it replaces.
using TFileStepProbe = std::function<void(const QString& step, const QString& file)>;
TFileStepProbe SetFileStepProbe(TFileStepProbe probe);
void FileStep(const QString& step, const QString& file);

// The one instance, nullptr while there is none.
TfmGlobalFileIO* GlobalFileIO();
void CreateGlobalFileIO();
void FreeGlobalFileIO();

// Whether the last archive went over more than one removable medium (never, archives take one).
extern bool SpannedAcrossDisks;
// The XML file and the archive an exchange form of the imports and exports is working on.
extern QString GlobalXMLFileName;
extern QString GlobalZIPFileName;

// --- volumes ------------------------------------------------------------------------------------
// The kind of the volume of a folder (2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM; 1 a medium
// that is not mounted), -1 when it cannot be told.
int GetDriveTypeOf(const QString& folder);
// Bytes in all (-1 when not above 0 or unknown) and free (-1 when unknown) on the folder's volume.
qint64 GetDriveSizeOf(const QString& folder);
qint64 GetDriveFreeSpaceOf(const QString& folder);
// The mount point of the volume a path lies on; empty when the medium is not there.
QString GetPathDriveLetter(const QString& path);
// The system's temporary folder with a trailing "/", or the default.
QString GetWindowsTempFolder(const QString& defaultFolder);
// Asks "Drive ... Not Ready?" until the folder's volume is there or the user gives up (cancelled).
bool CheckDriveReady(const QString& folder, const QString& caption, bool& cancelled);
void WaitForDrive(const QString& folder, const QString& caption, bool& cancelled);
// Prepares the folder of an archive to be written or read: the volume there, the old archives gone
// when asked (once), enough free space (50 Kb on the first medium), the folder made.
bool PrepareDestination(const QString& folder, const QString& caption, bool writing, bool& cancelled, bool& firstMedia,
                        bool deleteOld, bool& oldDeleted);
// Deletes the files of the folder whose names match the mask (any case), in the folders below when
// asked, and the emptied folders when asked. Links are deleted as links, never followed; case is
// kept. Without anyDrive only a removable volume is touched. False when something could not be
// deleted, the user said no, or the arguments are empty.
bool DeleteFilesOffDrive(const QString& folder, const QString& mask, bool removeFolders, bool recurse, bool anyDrive,
                         bool confirm);
// Deletes the report engine's work files ("qrp*.tmp") of the temporary folder.
void DeleteReportTempFiles();

// --- archives of one file -----------------------------------------------------------------------
// Takes the files of the archive out into the folder; true when at least one was, xmlFileName then
// naming the last ".XML" file extracted whole.
bool ExtractFileFromZIP(const QString& zipFile, const QString& destinationFolder, QString& xmlFileName);
// Writes the file alone into the archive (replacing an archive of that name).
void ZipSingleFile(const QString& sourceFile, const QString& zipFile, TProgressBar* progressBar);

// The path shortened, folder by folder from its start (".../"), until its text fits the width in the
// font; the file name alone when nothing else fits.
void ShortenPathToWidth(const QString& path, const QFont& font, int maxWidth, QString& result);
