#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// Zip archives: written with deflate compression, one entry per file under the name given; read entry
// by entry with each entry's checksum checked. Failures raise EZipError with the archive's name and
// what went wrong.
TAV_DECLARE_EXCEPTION(EZipError, Exception)

// One entry of an archive as its central directory describes it.
struct TZipEntryInfo {
    int Index = -1;
    QString Name;          // as stored, folder names and all
    qint64 Size = 0;       // uncompressed
    qint64 CompressedSize = 0;
    quint32 Crc = 0;
    bool IsDirectory = false;
    bool IsLink = false;   // a symbolic link stored by a Unix archiver
    bool Encrypted = false;
};

// Progress of a long archive operation, 0 to 100; answering false cancels it.
using TZipProgress = std::function<bool(int percent)>;

// Writes an archive. Entries are added by name (an entry of the same name is replaced) and the archive
// is written when Commit is called; an archive that is not committed is left as it was (a new one is
// not created).
class TZipWriter {
public:
    // Opens the archive to add to, or creates it; truncate starts it empty.
    TZipWriter(const QString& archive, bool truncate);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    const QString& FileName() const { return FFileName; }
    void AddFile(const QString& sourceFile, const QString& entryName);
    // Writes the archive; false when the progress handler cancelled it (nothing is then written).
    bool Commit(const TZipProgress& progress = {});

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    QString FFileName;
};

// Reads an archive. Opening checks the archive's structure, so a damaged or cut-off archive raises at
// once.
class TZipReader {
public:
    explicit TZipReader(const QString& archive);
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    const QString& FileName() const { return FFileName; }
    const QList<TZipEntryInfo>& Entries() const { return FEntries; }
    // Writes the entry's bytes to the file (created or replaced); the file appears only once the
    // entry's checksum and size agree with the archive's. The handler hears of every part written
    // (bytes so far) and may cancel: then false, and no file.
    bool Extract(int index, const QString& targetFile, const std::function<bool(qint64 done)>& progress = {});

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    QString FFileName;
    QList<TZipEntryInfo> FEntries;
};

// The file name under which an entry may be extracted into a folder (its last path part; stored folder
// names are not used), or, when the entry must not be extracted at all, an empty name and the reason:
// a link, an absolute path, a drive, a ".." part or a control character. Folder entries give an empty
// name and no reason.
QString ZipEntryBaseName(const TZipEntryInfo& entry, QString& refusal);
