/*
 * Gives the program its file and folder work: deleting and copying, temporary names, splitting
 * delimited lines, opening files, and reading or writing fixed-width values. The copy functions
 * check their conditions first and then meet in CopyFileCode, which returns an error code that
 * CopyFailed turns into a message. Failures elsewhere mostly become exceptions that carry the
 * system's reason, while DeleteDir lets its options choose between raising, showing a message and
 * staying quiet. The parser delimiter is shared by the whole process, and the temporary folder is
 * made once per process. The binary readers and writers must be called in the same order and with
 * the same widths, since the values carry no type marks.
 */
#include "src/Shared/FileUtils.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/NTRegistry.h"
#include "src/Shared/SystemInfo.h"
#include "src/Shared/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// lstat without following a link: whether the path is a folder of its own (not a link to one).
bool IsRealFolder(const QString& path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const QString& path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Deletes the entries of one folder and then the folder; raises with the reason when the folder
// cannot be removed. Links are removed as links.
void DeleteFolderContents(const QString& dir, TFileUtilOptions options, const QString& errorText)
{
    QStringList failures;
    QStringList keptFolders;
    const QDir folder(dir);
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir + name;
        // Looks at the entry itself, so a link to a folder goes to unlink below and the contents
        // of its target are not touched.
        if (IsRealFolder(path)) {
            if (!options.Contains(foIncludeSubDirs)) {
                // The folder's files are still deleted, but the final rmdir then fails on the
                // subfolder that was left, and the error lists its name.
                keptFolders << name;
                continue;
            }
            // The recursive call applies the same options. When it returns false rather than
            // raising, the failure is passed on here with the text of the outer folder.
            if (!DeleteDir(path, options))
                throw EFileUtilError(errorText);
            continue;
        }
        if (::unlink(Native(path).constData()) != 0)
            failures << QStringLiteral("cannot delete \"%1\": %2").arg(path, ErrnoText(errno));
    }
    // Removing the folder decides success. A file that vanished before its unlink leaves an entry
    // in failures but does no harm if the folder is empty now.
    if (::rmdir(Native(ExcludeTrailingPathDelimiter(dir)).constData()) == 0)
        return;
    // Saved at once, because building the text below may make system calls that change errno.
    const int code = errno;
    QString reason = QStringLiteral("cannot remove the folder \"%1\": %2").arg(dir, ErrnoText(code));
    if (!keptFolders.isEmpty())
        reason += QStringLiteral("; it holds subfolders that were not to be deleted: %1").arg(keptFolders.join(QStringLiteral(", ")));
    if (!failures.isEmpty())
        reason += QStringLiteral("; ") + failures.join(QStringLiteral("; "));
    throw EFileUtilError(reason);
}

// Why a folder cannot be made: the first missing part that cannot be created, and the reason.
QString CreateFolderReason(const QString& dir)
{
    QString existing = QFileInfo(dir).absoluteFilePath();
    QStringList missing;
    // Climbs to the nearest existing ancestor and collects the missing names in order. For
    // "/a/b/c" where only "/a" exists, existing ends as "/a" and missing as b, c.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    if (!QFileInfo(existing).isDir())
        return QStringLiteral("\"%1\" is not a folder").arg(existing);
    if (missing.isEmpty())
        return QStringLiteral("\"%1\" is not a folder").arg(dir);
    const QString first = IncludeTrailingPathDelimiter(existing) + missing.first();
    // Tries to make the first missing part just to obtain the system's reason. If that works, the
    // trial folder is removed again and a general text is returned.
    if (::mkdir(Native(first).constData(), 0777) != 0)
        return QStringLiteral("\"%1\": %2").arg(first, ErrnoText(errno));
    ::rmdir(Native(first).constData());
    return QStringLiteral("the folder could not be created");
}

// One value for the whole process: after SetParserDelimiter, each later ParseStringEx call uses it
// until it is set again or reset.
QChar& ParserDelimiterChar()
{
    static QChar delimiter = QLatin1Char(',');
    return delimiter;
}

// Does not return, so callers need no return after it. The three codes for missing rights and a
// read-only file system share one wording; others show their number and the system's text.
[[noreturn]] void CopyFailed(const QString& source, const QString& target, int code)
{
    if (code == EACCES || code == EPERM || code == EROFS)
        throw Exception(QStringLiteral("Unable to copy to \"%1\", the file or directory is \"read only\".").arg(target));
    throw Exception(QStringLiteral("Copy of \"%1\" to \"%2\" failed! (Code %3) %4")
                        .arg(source, target)
                        .arg(code)
                        .arg(ErrnoText(code)));
}

// Copies into a new file beside the target and renames it over the target, so that a failed copy
// leaves an existing target as it was. The copy keeps the source's modification time and permissions,
// with the owner's write permission added. 0, or the error code of the step that failed.
int CopyFileCode(const QString& source, const QString& target)
{
    const int in = ::open(Native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    // A work file of this process until it is whole (WorkFiles.h): a copy cut short is removed at a later start.
    QByteArray temp = Native(WorkFileBeside(target, QStringLiteral("kxcopy")) + QStringLiteral("-XXXXXX"));
    // mkstemp writes the chosen name into temp itself, so from here on temp names the real file.
    // It lies beside the target because rename cannot cross file systems.
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    // Ends the copy while both files are open. The code arrives by value, so the close and unlink
    // calls cannot replace the errno being reported.
    auto fail = [&](int code) {
        ::close(in);
        ::close(out);
        ::unlink(temp.constData());
        return code;
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            // A signal interrupted the call before any data moved; it is simply repeated.
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (got == 0)
            break;
        ssize_t done = 0;
        while (done < got) {
            // write may accept fewer bytes than offered, so the loop continues from the first
            // unwritten byte.
            const ssize_t put = ::write(out, buffer.constData() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return fail(errno);
            }
            done += put;
        }
    }
    // A source with mode 0444 gives a copy with 0644. Without the added bit, SafeFileCopy would
    // refuse to renew that copy later, as it rejects a target its owner cannot write.
    if (::fchmod(out, (st.st_mode & 07777) | S_IWUSR) != 0)
        return fail(errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Must follow the last write, which would set the modification time anew. The kept time is
    // what scOnlyIfNewer compares at the next copy.
    if (::futimens(out, times) != 0)
        return fail(errno);
    ::close(in);
    // Some file systems report a failed write only at close, so the result is checked before the
    // old target is replaced. From here on fail must not be used, as it would close the files
    // twice.
    if (::close(out) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return code;
    }
    // The old target is replaced in one step. If the target is a link, the link itself is replaced
    // and not the file it points to.
    if (::rename(temp.constData(), Native(target).constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return code;
    }
    return 0;
}

void CopyFileContents(const QString& source, const QString& target)
{
    if (const int code = CopyFileCode(source, target))
        CopyFailed(source, target, code);
}

void ReadExactly(BinaryFile& file, void* buffer, int bytes)
{
    file.ReadBytes(buffer, bytes);
}

// Builds the value by shifts, so the result does not depend on the machine's byte order: the bytes
// 34 12 give 0x1234.
template <typename T>
T ReadLittle(BinaryFile& file)
{
    quint8 b[sizeof(T)];
    file.ReadBytes(b, sizeof(T));
    quint64 v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= quint64(b[i]) << (8 * i);
    return T(v);
}

// The number of bytes written follows the argument's type, so the type a caller passes or casts to
// fixes the file format.
template <typename T>
void WriteLittle(BinaryFile& file, T value)
{
    quint8 b[sizeof(T)];
    const quint64 v = quint64(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = quint8(v >> (8 * i));
    file.WriteBytes(b, sizeof(T));
}

quint32 ReadBig32(BinaryFile& file)
{
    quint8 b[4];
    file.ReadBytes(b, 4);
    // Each byte is widened to quint32 before the shift; as an int, a first byte of 0x80 or more
    // would run into the sign bit.
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

} // namespace

// --- Folders ----------------------------------------------------------------------------------------

bool DeleteDir(const QString& dir, TFileUtilOptions options)
{
    // An empty name is no folder: adding the delimiter to it would name the root of the file system.
    const QString path = dir.isEmpty() ? QString() : IncludeTrailingPathDelimiter(dir);
    // The link test and unlink need the name without its final delimiter, since a trailing slash
    // makes the system follow the link.
    const QString bare = ExcludeTrailingPathDelimiter(path);
    const QString errorText = QStringLiteral("Error deleting directory \"%1\"").arg(path);
    try {
        if (path.isEmpty())
            throw EFileUtilError(QStringLiteral("no folder named"));
        if (IsLink(bare)) {
            // A link to a folder: the link goes, what it points to stays.
            if (!DirectoryExists(bare))
                return true;
            if (::unlink(Native(bare).constData()) != 0)
                throw EFileUtilError(QStringLiteral("cannot remove the link \"%1\": %2").arg(bare, ErrnoText(errno)));
            return true;
        }
        // A folder that does not exist counts as deleted, so a repeated call succeeds.
        if (!DirectoryExists(bare))
            return true;
        DeleteFolderContents(path, options, errorText);
        return true;
    } catch (const EAbort&) {
        // An abort passes through as it is, without a message and without becoming a plain false.
        throw;
    } catch (const Exception& e) {
        const QString message = errorText + QLatin1Char('\n') + e.Message();
        // Raising takes precedence over foQuiet. With neither option the user sees the message and
        // the caller gets false.
        if (options.Contains(foExceptOnError))
            throw EFileUtilError(message);
        if (!options.Contains(foQuiet))
            ShowMessage(message);
        return false;
    }
}

QString GetTemporaryPath()
{
    // Made once, with the owner's rights alone, and removed when the process ends; its lock file is
    // held until then, so that a later start can tell the folder of an ended process (WorkFiles.h).
    static const QString path = [] {
        // Static, because the object's destructor removes the folder; an ordinary local would
        // delete it before the path was ever used.
        static const QTemporaryDir own(QDir::tempPath() + QStringLiteral("/kx-XXXXXX"));
        QString folder;
        if (own.isValid()) {
            folder = own.path();
        } else {
            // Where the system's temporary folder cannot be written, a folder of the user's own cache.
            static const QTemporaryDir cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                             + QStringLiteral("/kx-XXXXXX"));
            // If neither place can be written, the empty text is kept as the result for the rest
            // of the process; there is no second attempt.
            if (!cache.isValid())
                return QString();
            folder = cache.path();
        }
        HoldTemporaryFolderLock(folder);
        return IncludeTrailingPathDelimiter(folder);
    }();
    return path;
}

// Creates the file empty and closes it, which reserves the name. The caller owns the file and has
// to delete it.
QString GetTemporaryFileName(const QString& folder)
{
    const QString dir = folder.isEmpty() ? GetTemporaryPath() : IncludeTrailingPathDelimiter(folder);
    QString reason = QStringLiteral("every name is taken");
    const quint32 first = QRandomGenerator::global()->bounded(1u, 0x10000u);
    for (quint32 k = 0; k < 0xFFFF; ++k) {
        // Walks through all 65535 numbers once from a random start and wraps past the top: with
        // first = FFFF, k = 0 gives FFFF and k = 1 gives 1, so "kx0001.tmp".
        const quint32 n = (first + k - 1) % 0xFFFF + 1; // 1 to FFFF
        const QString name =
            dir + QStringLiteral("kx") + QString::number(n, 16).toUpper().rightJustified(4, QLatin1Char('0'))
            + QStringLiteral(".tmp");
        QFile f(name);
        // NewOnly makes the test for a free name and the creation one step, so two processes
        // cannot obtain the same name.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.close();
            return QFileInfo(name).absoluteFilePath();
        }
        // Opening failed though no such file exists, so the name is not taken and the folder is
        // the trouble; other names would fail too.
        if (!QFileInfo::exists(name)) {
            reason = f.errorString();
            break;
        }
    }
    throw Exception(QStringLiteral("Unable to get temporary filename in folder \"%1\" (%2)").arg(dir, reason));
}

qint64 DiskFreeSpaceEstimate(const QString& path)
{
    // Stands in when the space cannot be asked. SafeFileCopy then still accepts files up to
    // 1073741823 bytes, as twice that is just below this value.
    constexpr qint64 unknown = 2147483647;
    if (path.isEmpty())
        return unknown;
    QString existing = QFileInfo(path).absoluteFilePath();
    // The target usually does not exist yet, so the nearest existing ancestor is asked instead.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    // The space the file system gives an ordinary user there, asked of the file system alone (without
    // reading the system's whole table of mounted volumes).
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(existing).constData(), &fs) != 0)
        return unknown;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

qint64 FileSizeEx(const QString& fileName)
{
    QString reason;
    // An empty file has the valid size 0, so failure needs a negative mark.
    qint64 size = -1;
    const QFileInfo fi(fileName);
    if (!fi.exists())
        reason = QStringLiteral("File doesn't exist");
    else if (fi.isDir())
        reason = QStringLiteral("It is a folder");
    else {
        QFile f(fileName);
        // Opening the file also shows that it can be read, which its directory entry alone would
        // not prove.
        if (!f.open(QIODevice::ReadOnly))
            reason = f.errorString();
        else
            size = f.size();
    }
    if (size < 0) {
        ShowMessage(QStringLiteral("Error \"%1\" trying to determine size of %2").arg(reason, fileName));
        Abort();
    }
    return size;
}

void SafeCreateDirectory(const QString& dir)
{
    if (DirectoryExists(dir))
        return;
    // mkpath makes the missing parents as well but returns just true or false; the reason is
    // therefore worked out afterwards, and only on failure.
    if (dir.isEmpty() || !QDir().mkpath(dir) || !DirectoryExists(dir))
        throw Exception(QStringLiteral("Unable to create the directory \"%1\" (%2)")
                            .arg(dir, dir.isEmpty() ? QStringLiteral("no folder named") : CreateFolderReason(dir)));
}

// --- Copying ----------------------------------------------------------------------------------------

void SafeFileCopy(const QString& source, const QString& target, TSafeCopyOptions options)
{
    if (!FileExists(source))
        throw Exception(QStringLiteral("Unable to copy - file \"%1\" not found?!").arg(source));
    const QFileInfo src(source), dst(target);
    // A copy that is not to be made is decided from the two files' entries alone: the source is not
    // opened nor the disk's free space asked (the start-up passes its templates so every time).
    if (dst.exists()) {
        if (options.Contains(scDontCopyIfExists))
            return;
        // Equal times mean no copy. As a copy keeps its source's modification time, a second run
        // with an unchanged source stops here.
        if (options.Contains(scOnlyIfNewer) && !(src.lastModified() > dst.lastModified()))
            return;
    }
    const qint64 size = FileSizeEx(source);
    // Twice the file's size must be free: a file of 600 MB needs 1200 MB. An existing target still
    // takes up its space while the new copy is written.
    if (2 * size > DiskFreeSpaceEstimate(target))
        throw Exception(QStringLiteral("Unable to copy file - insufficient disk space."));
    if (dst.exists()) {
        if (dst.isDir())
            CopyFailed(source, target, EISDIR);
        // Catches a target that reaches the source through a link, which the final rename would
        // replace with a separate copy. It comes before the permission test, so a read-only file
        // given as its own target is no error.
        if (src.canonicalFilePath() == dst.canonicalFilePath())
            return; // the file is its own target
        // A target without write permission is read-only, for the administrator too.
        if (!(dst.permissions() & QFileDevice::WriteOwner))
            CopyFailed(source, target, EACCES);
    }
    CopyFileContents(source, target);
}

void SafeFileCopyFlag(const QString& source, const QString& target, bool dontCopyIfExists)
{
    SafeFileCopy(source, target, dontCopyIfExists ? TSafeCopyOptions{scDontCopyIfExists} : TSafeCopyOptions{});
}

// Copies the files directly inside the folder and no subfolders, and does not itself create the
// target folder. The first failure raises and leaves the files copied so far in place.
void SafeDirCopy(const QString& sourceDir, const QString& targetDir, TSafeCopyOptions options)
{
    if (!DirectoryExists(sourceDir))
        throw Exception(QStringLiteral("Unable to copy - folder \"%1\" not found?!").arg(sourceDir));
    const QDir folder(sourceDir);
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : files) {
        // The listing includes hidden entries, so names that begin with a dot are left out here.
        if (fi.fileName().startsWith(QLatin1Char('.')))
            continue;
        SafeFileCopy(fi.filePath(), IncludeTrailingPathDelimiter(targetDir) + fi.fileName(), options);
    }
}

void SafeDirCopyFlag(const QString& sourceDir, const QString& targetDir, bool dontCopyIfExists)
{
    SafeDirCopy(sourceDir, targetDir, dontCopyIfExists ? TSafeCopyOptions{scDontCopyIfExists} : TSafeCopyOptions{});
}

// Skips the checks of SafeFileCopy and returns the system's code, 0 for success. A read-only
// target is replaced as well, since rename needs rights to the folder and not to the file.
int CopyFileReplacing(const QString& source, const QString& target)
{
    return CopyFileCode(source, target);
}

// Ignores failure: a file that is missing or cannot be deleted gives no sign. A real folder is
// left alone, while a link to a folder is removed.
void SafeDeleteFile(const QString& fileName)
{
    if (!fileName.isEmpty() && !IsRealFolder(fileName))
        ::unlink(Native(fileName).constData());
}

// --- Delimited lines --------------------------------------------------------------------------------

void SetParserDelimiter(QChar delimiter)
{
    ParserDelimiterChar() = delimiter;
}

void ResetParserDelimiter()
{
    ParserDelimiterChar() = QLatin1Char(',');
}

QChar ParserDelimiter()
{
    return ParserDelimiterChar();
}

// Splits at the delimiter, at tabs and, if asked, at runs of spaces; quoted stretches are not
// split. A space next to a delimiter separates too: "a, b" gives a, an empty field and b when
// spacesSeparate is set. An empty line gives an empty list and 0, and "a," gives two fields.
int ParseStringEx(const QString& line, TStrings& list, bool spacesSeparate, bool trim)
{
    list.Clear();
    const QString s = trim ? Trim(line) : line;
    if (s.isEmpty())
        return 0;
    const QChar delimiter = ParserDelimiterChar();
    auto field = [trim](const QString& f) { return trim ? Trim(f) : f; };
    QStringList fields;
    QString current;
    bool inQuotes = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!inQuotes && spacesSeparate && c == QLatin1Char(' ')) {
            // A run of spaces ends the field as one tab would; a run that reaches the end of the line
            // belongs to the last field.
            qsizetype last = i;
            while (last + 1 < s.size() && s[last + 1] == QLatin1Char(' '))
                ++last;
            if (last + 1 >= s.size()) {
                // Matters when trim is off: "a b  " gives "a" and "b  " rather than an empty third
                // field.
                current += s.mid(i);
                break;
            }
            // Moves to the last space of the run; the loop's own step then reaches the next
            // character.
            i = last;
            fields << field(current);
            current.clear();
            continue;
        }
        if (!inQuotes && (c == delimiter || c == QLatin1Char('\t'))) {
            fields << field(current);
            current.clear();
            continue;
        }
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        // Quotes stay in the field for now, so that trimming below sees them as its edge and keeps
        // blanks inside them. An unclosed quote takes the rest of the line into one field.
        current += c;
    }
    fields << field(current);
    // Removes one outer pair and nothing else: "" becomes empty, while doubled quotes inside a
    // field stay doubled.
    for (QString& f : fields)
        if (f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"')))
            f = f.mid(1, f.size() - 2);
    list.AddStrings(fields);
    return int(fields.size());
}

int ParseStringEx(const QString& line, TStrings& list, bool spacesSeparate)
{
    return ParseStringEx(line, list, spacesSeparate, true);
}

int ParseString(const QString& line, TStrings& list)
{
    return ParseStringEx(line, list, true);
}

// --- Text and binary files --------------------------------------------------------------------------

void OpenTextFile(TextFile& file, const QString& fileName, TFileMode mode)
{
    try {
        file.Assign(fileName);
        switch (mode) {
        case fmRead: file.Reset(); break;
        case fmWrite: file.Rewrite(); break;
        case fmAppend: file.Append(); break;
        case fmAppendOrCreate:
            if (QFileInfo::exists(fileName))
                file.Append();
            else
                file.Rewrite();
            break;
        }
    } catch (const Exception& e) {
        const QString hint =
            mode == fmRead
                ? QStringLiteral("Check that the file exists, and that it is not being used by another application.")
                : QStringLiteral("Check that the directory exists, and, if the file already exists, that it is not "
                                 "being used by another application.");
        throw Exception(QStringLiteral("Unable to open the file named %1\r\r%2\r\r%3").arg(fileName, hint, e.Message()));
    }
}

void OpenBinaryFile(BinaryFile& file, const QString& fileName, TFileMode mode, int recordSize)
{
    try {
        file.Assign(fileName);
        // Reading is the sole mode that keeps the contents; each other mode, the append modes
        // included, goes to Rewrite and starts the file anew.
        if (mode == fmRead)
            file.Reset(recordSize);
        else
            file.Rewrite(recordSize);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Unable to open the file named %1\r\rCheck that the file exists, and that it "
                                       "is not being used by another application.\r\r%2")
                            .arg(fileName, e.Message()));
    }
}

void CloseTextFile(TextFile& file)
{
    // Closing a file that is not open does nothing, so clean-up code may call this without knowing
    // how far opening got.
    if (file.IsOpen())
        file.Close();
}

void CloseBinaryFile(BinaryFile& file)
{
    if (file.IsOpen())
        file.Close();
}

QString FileToString(const QString& fileName, const QString& encoding)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open for reading \"%1\": %2").arg(fileName, f.errorString()));
    const qint64 size = f.size();
    QByteArray bytes = f.readAll();
    // Fewer bytes than the size taken beforehand mean a failed read; a file that grew in the
    // meantime passes.
    if (bytes.size() < size)
        throw Exception(QStringLiteral("Failed to read all of %1").arg(fileName));
    // The text ends at the first zero byte. The cut is made on the raw bytes, before decoding.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return encoding.isEmpty() ? QString::fromUtf8(bytes) : DecodeText(bytes, encoding);
}

void StringToFile(const QString& s, const QString& fileName, const QString& encoding)
{
    // Encoding comes before opening, because opening truncates the file; an exception from the
    // encoder leaves the old contents intact.
    const QByteArray bytes = encoding.isEmpty() ? s.toUtf8() : EncodeText(s, encoding);
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create \"%1\": %2").arg(fileName, f.errorString()));
    // flush brings out errors, such as a full disk, that buffering would otherwise hide until the
    // file is closed.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw Exception(QStringLiteral("Failed to write all of %1").arg(fileName));
}

// Tries three places in turn: the registry value if it names an existing folder, the desktop's
// documents folder, then the user's data folder. The result ends with a delimiter, and creating a
// missing folder may raise.
QString GetMyDocumentsPath()
{
    QString folder;
    try {
        TNTRegistry reg;
        if (reg.OpenKey(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"), false)
            && reg.ValueExists(QStringLiteral("Personal")))
            folder = reg.ReadString(QStringLiteral("Personal"));
    } catch (const Exception&) {
        folder.clear(); // a value of another type names no folder
    }
    if (folder.isEmpty() || !DirectoryExists(folder)) {
        // The desktop's documents folder stands for the shell's, made when the user has none yet (a
        // fresh home): the user's exports and logs belong where the user finds them, never in the
        // program's own hidden data folder. The home folder itself is no documents folder.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const bool own = !documents.isEmpty() && QDir(documents) != QDir(QDir::homePath());
        if (own && !DirectoryExists(documents))
            SafeCreateDirectory(documents);
        folder = own && DirectoryExists(documents) ? documents : QString();
    }
    if (folder.isEmpty()) {
        // The user's own data folder, made for the user alone when missing.
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!DirectoryExists(folder))
            SafeCreateDirectory(folder);
    }
    return IncludeTrailingPathDelimiter(folder);
}

// --- Fixed-width values -----------------------------------------------------------------------------

quint8 ReadByte(BinaryFile& file)
{
    return ReadLittle<quint8>(file);
}

void WriteByte(BinaryFile& file, quint8 value)
{
    WriteLittle(file, value);
}

qint8 ReadShortInt(BinaryFile& file)
{
    // The same bits read as signed: FF gives -1.
    return qint8(ReadLittle<quint8>(file));
}

quint16 ReadWord(BinaryFile& file)
{
    return ReadLittle<quint16>(file);
}

void WriteWord(BinaryFile& file, quint16 value)
{
    WriteLittle(file, value);
}

qint16 ReadSmallInt(BinaryFile& file)
{
    return qint16(ReadLittle<quint16>(file));
}

qint32 ReadInteger(BinaryFile& file)
{
    return qint32(ReadLittle<quint32>(file));
}

void WriteInteger(BinaryFile& file, qint32 value)
{
    WriteLittle(file, quint32(value));
}

// Four bytes, like ReadInteger, whatever size the C++ type long has on the platform.
qint32 ReadLong(BinaryFile& file)
{
    return ReadInteger(file);
}

void WriteLong(BinaryFile& file, qint32 value)
{
    WriteInteger(file, value);
}

float ReadSingle(BinaryFile& file)
{
    const quint32 bits = ReadLittle<quint32>(file);
    float value;
    // Copying the bits is the permitted way to read them as a float; a pointer cast would break
    // the aliasing rules. The file bytes 00 00 80 3F give 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteSingle(BinaryFile& file, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittle(file, bits);
}

double ReadDouble(BinaryFile& file)
{
    const quint64 bits = ReadLittle<quint64>(file);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteDouble(BinaryFile& file, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittle(file, bits);
}

// Reads Latin-1 text up to a zero byte, which is consumed but not returned, or up to the end of
// the file. At the end of the file it raises, so an empty text always means that a terminator was
// read.
QString ReadString(BinaryFile& file)
{
    if (file.BytesLeft() == 0)
        throw EInOutError(QStringLiteral("Read beyond end of file \"%1\": no text left").arg(file.FileName()));
    QByteArray bytes;
    while (file.BytesLeft() > 0) {
        char c;
        ReadExactly(file, &c, 1);
        if (c == '\0')
            break;
        bytes += c;
    }
    return QString::fromLatin1(bytes);
}

// "AB" is written as 41 42 00. A zero character inside the text would make ReadString stop early,
// and characters outside Latin-1 do not survive.
void WriteString(BinaryFile& file, const QString& s)
{
    QByteArray bytes = s.toLatin1();
    bytes.append('\0');
    file.WriteBytes(bytes.constData(), bytes.size());
}

QString ReadStringLen(BinaryFile& file)
{
    const qint32 n = ReadInteger(file);
    // Checked before the buffer is allocated, so a damaged length cannot ask for a huge block: a
    // length of 20 with 10 bytes left raises.
    if (n < 0 || n > file.BytesLeft())
        throw EInOutError(QStringLiteral("Read beyond end of file \"%1\": a text of %2 bytes is announced, %3 are left")
                              .arg(file.FileName())
                              .arg(n)
                              .arg(file.BytesLeft()));
    QByteArray bytes(n, Qt::Uninitialized);
    file.ReadBytes(bytes.data(), n);
    return QString::fromLatin1(bytes);
}

void WriteStringLen(BinaryFile& file, const QString& s)
{
    const QByteArray bytes = s.toLatin1();
    // The length counts the Latin-1 bytes without a terminator: "AB" is written as 02 00 00 00 41
    // 42.
    WriteInteger(file, qint32(bytes.size()));
    file.WriteBytes(bytes.constData(), bytes.size());
}

// Writes exactly width bytes with no length or terminator, so the reader must know the width. For
// width 5, "AB" gets three blanks and "ABCDEFG" is cut to "ABCDE".
void WritePadString(BinaryFile& file, const QString& s, int width)
{
    if (width <= 0)
        return;
    QByteArray bytes = s.toLatin1().left(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    file.WriteBytes(bytes.constData(), width);
}

// The ReadVB functions take the high byte first, unlike the readers above: 12 34 gives 0x1234.
quint16 ReadVBWord(BinaryFile& file)
{
    quint8 b[2];
    file.ReadBytes(b, 2);
    return quint16(b[0] << 8 | b[1]);
}

qint16 ReadVBInteger(BinaryFile& file)
{
    quint8 b[2];
    file.ReadBytes(b, 2);
    // The sign comes from the high byte alone: FF FE gives -1 * 256 + 254 = -2.
    return qint16(qint8(b[0]) * 256 + b[1]);
}

qint32 ReadVBLong(BinaryFile& file)
{
    return qint32(ReadBig32(file));
}

float ReadVBSingle(BinaryFile& file)
{
    // The byte order is settled on the integer before its bits become a float: 3F 80 00 00 gives
    // 1.0.
    const quint32 bits = ReadBig32(file);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
