/*
 * Wraps QFile in two Pascal-style file variables, one for encoded text lines and one for
 * fixed-size records. A name is assigned first, then one of the opening methods creates the QFile,
 * and reading, writing and positioning check that it is open. Opening closes whatever was open
 * before and keeps the new QFile only once it has opened, so a failed open leaves the variable
 * closed. Failures are turned into EInOutError through one helper, except where a block transfer
 * reports its count to the caller.
 */
#include "src/Platform/Rtl/FileIO.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"

namespace {

[[noreturn]] void IOError(const QString& what, const QString& fileName, const QString& reason)
{
    // The three texts go in with one arg call, so a file name containing "%1" is not taken for a
    // placeholder.
    throw EInOutError(QStringLiteral("%1 \"%2\": %3").arg(what, fileName, reason));
}

} // namespace

// --- TextFile ---------------------------------------------------------------------------------------

TextFile::TextFile() = default;
// Destruction closes the QFile without reporting a failed flush; call Close() first where a lost
// write must be noticed.
TextFile::~TextFile() = default;

// The old file is closed under its old name, so an error raised by Close() names the right file
// and leaves the assignment undone.
void TextFile::Assign(const QString& fileName)
{
    Close();
    FFileName = fileName;
}

bool TextFile::IsOpen() const
{
    return FFile && FFile->isOpen();
}

void TextFile::Open(QIODevice::OpenMode mode, const char* what)
{
    Close();
    if (FFileName.isEmpty())
        IOError(QString::fromLatin1(what), FFileName, QStringLiteral("no file name assigned"));
    // Checked before the file is touched, so Rewrite with a bad code page does not empty an
    // existing file.
    if (!FEncoding.isEmpty() && !IsKnownEncoding(FEncoding))
        IOError(QString::fromLatin1(what), FFileName, QStringLiteral("unknown code page %1").arg(FEncoding));
    auto f = std::make_unique<QFile>(FFileName);
    // Qt would create a missing file in append mode, so its absence has to be caught here.
    if ((mode & QIODevice::Append) && !f->exists())
        IOError(QString::fromLatin1(what), FFileName, QStringLiteral("the file does not exist"));
    if (!f->open(mode))
        IOError(QString::fromLatin1(what), FFileName, f->errorString());
    FFile = std::move(f);
    FWriting = mode & QIODevice::WriteOnly;
}

void TextFile::Reset()
{
    Open(QIODevice::ReadOnly, "Cannot open for reading");
}

void TextFile::Rewrite()
{
    Open(QIODevice::WriteOnly | QIODevice::Truncate, "Cannot create");
}

void TextFile::Append()
{
    Open(QIODevice::WriteOnly | QIODevice::Append, "Cannot open for appending");
}

void TextFile::Close()
{
    if (!FFile)
        return;
    // Flushed separately because QFile::close() ignores flush errors. The reason is copied before
    // closing clears it, and the exception waits until FFile is released, so the variable is
    // closed even when this raises.
    const bool failed = FWriting && !FFile->flush();
    const QString reason = FFile->errorString();
    FFile->close();
    FFile.reset();
    if (failed)
        IOError(QStringLiteral("Cannot write"), FFileName, reason);
}

void TextFile::CheckOpen(bool forWriting) const
{
    if (!IsOpen())
        IOError(QStringLiteral("File not open"), FFileName, QStringLiteral("open it first"));
    // The mode must match exactly: a text file is open either for input or for output, not both.
    if (forWriting != FWriting)
        IOError(forWriting ? QStringLiteral("File not open for output") : QStringLiteral("File not open for input"),
                FFileName, QStringLiteral("wrong mode"));
}

bool TextFile::Eof()
{
    CheckOpen(false);
    return FFile->atEnd();
}

// Line ends are searched for in the raw bytes and only the finished line is decoded, which suits
// code pages that store CR and LF as single bytes. A last line without a line end is returned like
// the others. Since an empty line and the end of the file both give an empty string, loops should
// test Eof().
QString TextFile::ReadLn()
{
    CheckOpen(false);
    QByteArray line;
    char c;
    while (FFile->getChar(&c)) {
        if (c == '\n')
            break;
        if (c == '\r') {
            char next;
            // A lone CR also ends a line, so the byte after it belongs to the next one. With "a",
            // CR, "b", this call returns "a" and the next starts at "b".
            if (FFile->getChar(&next) && next != '\n')
                FFile->ungetChar(next);
            break;
        }
        line += c;
    }
    if (FFile->error() != QFileDevice::NoError && !FFile->atEnd())
        IOError(QStringLiteral("Cannot read"), FFileName, FFile->errorString());
    if (FEncoding.isEmpty())
        return QString::fromUtf8(line);
    return DecodeText(line, FEncoding);
}

QByteArray TextFile::Encode(const QString& text) const
{
    return FEncoding.isEmpty() ? text.toUtf8() : EncodeText(text, FEncoding);
}

void TextFile::Write(const QString& text)
{
    CheckOpen(true);
    const QByteArray bytes = Encode(text);
    if (FFile->write(bytes) != bytes.size())
        IOError(QStringLiteral("Cannot write"), FFileName, FFile->errorString());
}

void TextFile::WriteLn(const QString& text)
{
    // The line break is encoded along with the text, so it too is written in the file's code page.
    Write(text + FLineBreak);
}

void TextFile::Flush()
{
    CheckOpen(true);
    if (!FFile->flush())
        IOError(QStringLiteral("Cannot write"), FFileName, FFile->errorString());
}

// --- BinaryFile -------------------------------------------------------------------------------------

BinaryFile::BinaryFile() = default;
BinaryFile::~BinaryFile() = default;

void BinaryFile::Assign(const QString& fileName)
{
    Close();
    FFileName = fileName;
}

bool BinaryFile::IsOpen() const
{
    return FFile && FFile->isOpen();
}

void BinaryFile::Reset(int recordSize)
{
    Close();
    // A size of at least 1 also keeps the divisions by FRecordSize elsewhere from dividing by
    // zero.
    if (recordSize < 1)
        IOError(QStringLiteral("Cannot open"), FFileName, QStringLiteral("invalid record size %1").arg(recordSize));
    auto f = std::make_unique<QFile>(FFileName);
    if (FFileName.isEmpty() || !f->open(QIODevice::ReadOnly))
        IOError(QStringLiteral("Cannot open for reading"), FFileName,
                FFileName.isEmpty() ? QStringLiteral("no file name assigned") : f->errorString());
    FFile = std::move(f);
    FRecordSize = recordSize;
}

void BinaryFile::Rewrite(int recordSize)
{
    Close();
    if (recordSize < 1)
        IOError(QStringLiteral("Cannot create"), FFileName, QStringLiteral("invalid record size %1").arg(recordSize));
    auto f = std::make_unique<QFile>(FFileName);
    // ReadWrite contains the WriteOnly bit, which Close() and the writing methods test to tell
    // this mode from Reset.
    if (FFileName.isEmpty() || !f->open(QIODevice::ReadWrite | QIODevice::Truncate))
        IOError(QStringLiteral("Cannot create"), FFileName,
                FFileName.isEmpty() ? QStringLiteral("no file name assigned") : f->errorString());
    FFile = std::move(f);
    FRecordSize = recordSize;
}

void BinaryFile::Close()
{
    if (!FFile)
        return;
    const bool failed = (FFile->openMode() & QIODevice::WriteOnly) && !FFile->flush();
    const QString reason = FFile->errorString();
    FFile->close();
    FFile.reset();
    if (failed)
        IOError(QStringLiteral("Cannot write"), FFileName, reason);
}

void BinaryFile::CheckOpen() const
{
    if (!IsOpen())
        IOError(QStringLiteral("File not open"), FFileName, QStringLiteral("open it first"));
}

// With records of 128 bytes, count 3 and 300 bytes left, want is 384 and got is 300. A caller
// passing done receives 2, while one without it gets the exception "300 of 384 bytes read". The
// position has moved by all 300 bytes, including the 44 of the incomplete record.
void BinaryFile::BlockRead(void* buffer, qint64 count, qint64* done)
{
    CheckOpen();
    const qint64 want = count * FRecordSize;
    const qint64 got = want > 0 ? FFile->read(static_cast<char*>(buffer), want) : 0;
    if (got < 0)
        IOError(QStringLiteral("Cannot read"), FFileName, FFile->errorString());
    if (done)
        *done = got / FRecordSize;
    else if (got != want)
        IOError(QStringLiteral("Read beyond end of file"), FFileName,
                QStringLiteral("%1 of %2 bytes read").arg(got).arg(want));
}

void BinaryFile::BlockWrite(const void* buffer, qint64 count, qint64* done)
{
    CheckOpen();
    if (!(FFile->openMode() & QIODevice::WriteOnly))
        IOError(QStringLiteral("File not open for output"), FFileName, QStringLiteral("opened for reading"));
    const qint64 want = count * FRecordSize;
    const qint64 put = want > 0 ? FFile->write(static_cast<const char*>(buffer), want) : 0;
    // With done given, a failed write raises nothing and reports 0, so the caller must compare the
    // result with count.
    if (done)
        *done = put < 0 ? 0 : put / FRecordSize;
    else if (put != want)
        IOError(QStringLiteral("Cannot write"), FFileName, FFile->errorString());
}

void BinaryFile::ReadBytes(void* buffer, qint64 bytes)
{
    CheckOpen();
    const qint64 got = bytes > 0 ? FFile->read(static_cast<char*>(buffer), bytes) : 0;
    // A negative byte count is treated as zero and reads nothing.
    if (got != qMax<qint64>(bytes, 0))
        IOError(QStringLiteral("Read beyond end of file"), FFileName,
                QStringLiteral("%1 of %2 bytes read").arg(qMax<qint64>(got, 0)).arg(bytes));
}

void BinaryFile::WriteBytes(const void* buffer, qint64 bytes)
{
    CheckOpen();
    if (!(FFile->openMode() & QIODevice::WriteOnly))
        IOError(QStringLiteral("File not open for output"), FFileName, QStringLiteral("opened for reading"));
    if (bytes > 0 && FFile->write(static_cast<const char*>(buffer), bytes) != bytes)
        IOError(QStringLiteral("Cannot write"), FFileName, FFile->errorString());
}

void BinaryFile::Seek(qint64 record)
{
    CheckOpen();
    // Records count from 0: record 5 of size 128 starts at byte 640.
    if (record < 0 || !FFile->seek(record * FRecordSize))
        IOError(QStringLiteral("Cannot seek"), FFileName, QStringLiteral("record %1").arg(record));
}

qint64 BinaryFile::FilePos() const
{
    CheckOpen();
    // Rounds down, so byte 300 with records of 128 is reported as record 2.
    return FFile->pos() / FRecordSize;
}

qint64 BinaryFile::FileSize() const
{
    CheckOpen();
    // An incomplete record at the end is not counted.
    return FFile->size() / FRecordSize;
}

bool BinaryFile::Eof() const
{
    CheckOpen();
    // Compares bytes, not records, so this stays false while part of a record remains.
    return FFile->pos() >= FFile->size();
}

qint64 BinaryFile::BytesLeft() const
{
    CheckOpen();
    // Seek can put the position past the end, where the difference would be negative.
    return qMax<qint64>(FFile->size() - FFile->pos(), 0);
}
