/*
 * Reads and writes dBase and FoxPro tables one fixed-length record at a time, together with the
 * memo file beside them that holds long texts. Open parses and checks an existing header, while
 * Create and CreateOfType build a new one. ReadRecord fills the buffer FRecord, and Text, Value
 * and RawField decode from it, so they answer for the record last read or written. WriteRecord
 * encodes a list of values, storing memo texts on the way, and hands the bytes to WriteRawRecord.
 * The record count grows in memory and reaches the header in Flush, which the destructor calls if
 * changes are outstanding.
 */
#include "src/Platform/Data/Dbf.h"

#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Only the last suffix is replaced: "a.b.dbf" leads to "a.b.fpt" or "a.b.dbt". Both letter cases
// are tried for file systems that tell them apart, and the lower-case name is the answer when
// neither exists, which is the name a new memo file gets.
QString MemoFileName(const QString& fileName, bool fox)
{
    const QFileInfo fi(fileName);
    const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    const QStringList extensions = fox ? QStringList{QStringLiteral(".fpt"), QStringLiteral(".FPT")}
                                       : QStringList{QStringLiteral(".dbt"), QStringLiteral(".DBT")};
    for (const QString& ext : extensions)
        if (QFileInfo::exists(base + ext))
            return base + ext;
    return base + (fox ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
}

// The answer decides the memo file's suffix and layout, whether a text field's length takes one
// byte or two, and whether a B field counts as a memo.
bool IsFoxVersion(quint8 v)
{
    return v == 0x30 || v == 0x31 || v == 0x32 || v == 0xF5 || v == 0xFB;
}

// For these versions ReadHeader looks for a memo file even when no field is of a memo type.
bool HasMemoFlag(quint8 v)
{
    return v == 0x83 || v == 0x8B || v == 0x8E || v == 0xF5 || v == 0xFB || v == 0x30 || v == 0x31 || v == 0x32;
}

// The day count of a Julian day number.
double JulianToDateTime(qint64 julian)
{
    // 30 December 1899 is Julian day 2415019.
    return double(julian - 2415019);
}

} // namespace

// An empty answer means the byte names no known code page; ReadHeader then turns to a .cpg file
// and after that to Windows-1252.
QString DbfCodePageOfLanguageDriver(quint8 d)
{
    switch (d) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
        return QStringLiteral("CP437");
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25:
    case 0x37: case 0x55:
        return QStringLiteral("CP850");
    case 0x03: case 0x57: case 0x58: case 0x59: case 0x1E: case 0xCE:
        return QStringLiteral("Windows-1252");
    case 0x04: return QStringLiteral("MACINTOSH");
    case 0x08: case 0x17: case 0x66: return QStringLiteral("CP865");
    case 0x13: case 0x7B: return QStringLiteral("CP932");
    case 0x1C: case 0x6C: return QStringLiteral("CP863");
    case 0x1F: case 0x22: case 0x64: case 0x87: return QStringLiteral("CP852");
    case 0x23: case 0x6B: return QStringLiteral("CP857");
    case 0x24: case 0x67: return QStringLiteral("CP861");
    case 0x26: case 0x65: return QStringLiteral("CP866");
    case 0x6A: case 0x86: return QStringLiteral("CP737");
    case 0x78: return QStringLiteral("CP950");
    case 0x79: return QStringLiteral("CP949");
    case 0x7A: return QStringLiteral("CP936");
    case 0x7C: return QStringLiteral("CP874");
    case 0x7D: return QStringLiteral("Windows-1255");
    case 0x7E: return QStringLiteral("Windows-1256");
    case 0xC8: return QStringLiteral("Windows-1250");
    case 0xC9: return QStringLiteral("Windows-1251");
    case 0xCA: return QStringLiteral("Windows-1254");
    case 0xCB: return QStringLiteral("Windows-1253");
    case 0xCC: return QStringLiteral("Windows-1257");
    default: return QString();
    }
}

namespace {

// Case and hyphens are ignored, so "Windows-1252" and "windows1252" both give 0x03. For a code
// page outside this list the answer is 0, which leaves the header silent about the encoding:
// whoever opens the file must pass the code page or supply a .cpg file.
quint8 LanguageDriverOf(const QString& codePage)
{
    const QString c = codePage.toUpper().remove(QLatin1Char('-'));
    if (c == QLatin1String("CP437"))
        return 0x01;
    if (c == QLatin1String("CP850"))
        return 0x02;
    if (c == QLatin1String("WINDOWS1252") || c == QLatin1String("CP1252"))
        return 0x03;
    if (c == QLatin1String("CP852"))
        return 0x64;
    if (c == QLatin1String("CP866"))
        return 0x65;
    if (c == QLatin1String("WINDOWS1250") || c == QLatin1String("CP1250"))
        return 0xC8;
    if (c == QLatin1String("WINDOWS1251") || c == QLatin1String("CP1251"))
        return 0xC9;
    return 0;
}

} // namespace

TDbfFile::~TDbfFile()
{
    // An exception leaving a destructor would end the program, so a failed write is swallowed
    // here. A caller that needs to know must call Flush itself.
    try {
        if (FDirty)
            Flush();
    } catch (...) {
    }
}

void TDbfFile::Check(bool ok, const QString& what) const
{
    if (!ok)
        throw EInOutError(QStringLiteral("%1: %2").arg(what, FFileName));
}

std::unique_ptr<TDbfFile> TDbfFile::Open(const QString& fileName, bool readOnly, const QString& codePage)
{
    std::unique_ptr<TDbfFile> f(new TDbfFile());
    f->FFileName = fileName;
    f->FReadOnly = readOnly;
    f->FFile.setFileName(fileName);
    if (!f->FFile.open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        throw EInOutError(QStringLiteral("Cannot open the dBase file %1").arg(fileName));
    f->ReadHeader();
    // Set after ReadHeader so that the caller's choice wins over what the file says about itself.
    if (!codePage.isEmpty())
        f->FCodePage = codePage;
    return f;
}

// A header that does not agree with itself or with the file is refused: a field outside the record
// would be read outside the record's bytes.
void TDbfFile::CheckHeader(int fieldsEnd) const
{
    const auto bad = [&](const QString& why) {
        throw EInOutError(QStringLiteral("The dBase file %1 has a damaged header: %2").arg(FFileName, why));
    };
    if (FFields.empty())
        bad(QStringLiteral("it describes no fields"));
    // The count is stored as an unsigned 32-bit number, so a value above 2147483647 shows up here
    // as negative.
    if (FRecordCount < 0)
        bad(QStringLiteral("its record count is not possible"));
    for (const TDbfField& f : FFields) {
        // Value reads these types at a fixed width whatever the descriptor says, so a shorter
        // field would make it read past its end.
        int needs = 1;
        switch (f.Type) {
        case 'D':
        case 'Y':
        case 'T':
        case '@': needs = 8; break;
        case 'I':
        case '+': needs = 4; break;
        default: break;
        }
        if (f.Length < needs)
            bad(QStringLiteral("the field %1 of type %2 is %3 bytes long, it needs %4")
                    .arg(f.Name, QString(QLatin1Char(f.Type)))
                    .arg(f.Length)
                    .arg(needs));
        if (f.Offset + f.Length > FRecordLength)
            bad(QStringLiteral("the field %1 ends at byte %2 of a record of %3 bytes").arg(f.Name).arg(f.Offset + f.Length).arg(FRecordLength));
    }
    if (fieldsEnd > FRecordLength)
        bad(QStringLiteral("its fields take %1 bytes of a record of %2").arg(fieldsEnd).arg(FRecordLength));
    const qint64 size = FFile.size();
    if (FHeaderLength > size)
        bad(QStringLiteral("its header of %1 bytes is longer than the file (%2 bytes)").arg(FHeaderLength).arg(size));
    // Computed in 64 bits, since count times length can exceed an int. Extra bytes at the end are
    // accepted: a header of 97 bytes and 3 records of 20 need 157, and a file of 158 with its end
    // marker passes.
    const qint64 needed = qint64(FHeaderLength) + qint64(FRecordCount) * FRecordLength;
    if (needed > size)
        bad(QStringLiteral("its %1 records of %2 bytes need %3 bytes, the file has %4")
                .arg(FRecordCount)
                .arg(FRecordLength)
                .arg(needed)
                .arg(size));
}

void TDbfFile::ReadHeader()
{
    QByteArray head = FFile.read(32);
    Check(head.size() == 32, QStringLiteral("Not a dBase file"));
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    FVersion = h[0];
    // The year byte occurs both as years since 1900 and as two digits: 124 gives 2024 directly, 24
    // gives 1924 and is moved to 2024, and 99 stays 1999.
    int year = h[1] + 1900;
    if (year < 1950)
        year += 100;
    TDateTime d = 0;
    // A month or day of zero is raised to 1, and a date that is still impossible becomes 0 rather
    // than an error.
    FLastUpdate = TryEncodeDate(year, std::max<int>(1, h[2]), std::max<int>(1, h[3]), d) ? d : 0;
    FRecordCount = int(qFromLittleEndian<quint32>(h + 4));
    FHeaderLength = qFromLittleEndian<quint16>(h + 8);
    FRecordLength = qFromLittleEndian<quint16>(h + 10);
    // The smallest header is 32 bytes plus the terminator, and the smallest record is its deletion
    // mark. The first limit also keeps the later read of FHeaderLength - 32 bytes positive.
    Check(FHeaderLength >= 33 && FRecordLength >= 1, QStringLiteral("Not a dBase file"));
    FCodePage = DbfCodePageOfLanguageDriver(h[29]);
    const QString cpg = QFileInfo(FFileName).path() + QLatin1Char('/') + QFileInfo(FFileName).completeBaseName() + QStringLiteral(".cpg");
    if (FCodePage.isEmpty() && QFileInfo::exists(cpg)) {
        QFile c(cpg);
        if (c.open(QIODevice::ReadOnly)) {
            // The .cpg file may hold a name or a bare number: "1251" becomes "CP1251", and "65001"
            // becomes "UTF-8". A name the encoder does not know is ignored.
            QString name = QString::fromLatin1(c.readAll()).trimmed();
            if (name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 || name == QLatin1String("65001"))
                name = QStringLiteral("UTF-8");
            else if (name.toInt() > 0)
                name = QStringLiteral("CP") + name;
            if (IsKnownEncoding(name))
                FCodePage = name;
        }
    }
    if (FCodePage.isEmpty())
        FCodePage = QStringLiteral("Windows-1252");
    const QByteArray descriptors = FFile.read(FHeaderLength - 32);
    // Byte 0 of each record is the deletion mark, so the first field starts at 1.
    int offset = 1;
    for (int p = 0; p + 32 <= descriptors.size(); p += 32) {
        const auto* fd = reinterpret_cast<const uchar*>(descriptors.constData() + p);
        if (fd[0] == 0x0D)
            break;
        TDbfField field;
        int n = 0;
        // The name ends at a zero byte or after 11 bytes, whichever comes first; it need not be
        // terminated.
        while (n < 11 && fd[n])
            ++n;
        field.Name = QString::fromLatin1(reinterpret_cast<const char*>(fd), n).trimmed();
        field.Type = char(fd[11]);
        field.Length = fd[16];
        field.Decimals = fd[17];
        // For example, bytes 44 and 1 give 44 + 256 = 300.
        if (field.Type == 'C' && !IsFoxVersion(FVersion))
            field.Length = fd[16] | (fd[17] << 8), field.Decimals = 0; // long texts keep their length in both bytes
        if (field.Type == 'C' && IsFoxVersion(FVersion))
            field.Decimals = 0;
        field.Offset = offset;
        offset += field.Length;
        FFields.push_back(field);
    }
    // The record length tells whether the two-byte reading was right. A text field with bytes 20
    // and 2 was taken as 532 long; if the sum does not match, it goes back to 20 and all offsets
    // are laid out again.
    if (offset != FRecordLength) {
        // Some writers keep a text's length in one byte only.
        offset = 1;
        for (TDbfField& f : FFields) {
            if (f.Type == 'C' && f.Length > 255)
                f.Length &= 0xFF;
            f.Offset = offset;
            offset += f.Length;
        }
    }
    // Must follow the second layout, because it tests the final offsets and their sum.
    CheckHeader(offset);
    bool memo = false;
    for (const TDbfField& f : FFields)
        memo = memo || f.Type == 'M' || f.Type == 'G' || f.Type == 'P' || (f.Type == 'B' && !IsFoxVersion(FVersion));
    FFoxMemo = IsFoxVersion(FVersion);
    if (memo || HasMemoFlag(FVersion)) {
        const QString memoName = MemoFileName(FFileName, FFoxMemo);
        // A missing memo file is not an error: FMemo stays null, memo fields read as null, and
        // storing a memo text raises.
        if (QFileInfo::exists(memoName)) {
            FMemo = std::make_unique<QFile>(memoName);
            if (FMemo->open(FReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite)) {
                const QByteArray mh = FMemo->read(512);
                // Fox files keep the block size big-endian at byte 6, version 0x8B little-endian
                // at byte 20, and the rest use 512. A stored zero becomes 1, so that blocks still
                // have a size.
                if (FFoxMemo && mh.size() >= 8)
                    FMemoBlockSize = std::max<int>(1, qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(mh.constData()) + 6));
                else if (FVersion == 0x8B && mh.size() >= 22)
                    FMemoBlockSize = std::max<int>(1, qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(mh.constData()) + 20));
                else
                    FMemoBlockSize = 512;
            } else {
                FMemo.reset();
            }
        }
    }
    // Gives the decoding methods a blank record of the right length before the first ReadRecord.
    FRecord = QByteArray(FRecordLength, ' ');
}

std::unique_ptr<TDbfFile> TDbfFile::Create(const QString& fileName, const std::vector<TDbfField>& fields,
                                           const QString& codePage)
{
    return CreateOfType(fileName, fields, 0, codePage);
}

// Creates the table and replaces an existing file of that name. Version 0 picks the plain dBase
// format: 0x83 when there is a memo field, otherwise 0x03. Versions 0x30 and 0xF5 get the Fox
// layout.
std::unique_ptr<TDbfFile> TDbfFile::CreateOfType(const QString& fileName, const std::vector<TDbfField>& fields,
                                                 quint8 version, const QString& codePage)
{
    const bool fox = version == 0x30 || version == 0xF5;
    const bool visual = version == 0x30;
    std::unique_ptr<TDbfFile> f(new TDbfFile());
    f->FFileName = fileName;
    f->FReadOnly = false;
    f->FCodePage = codePage;
    f->FFoxMemo = fox;
    f->FFile.setFileName(fileName);
    if (!f->FFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create the dBase file %1").arg(fileName));
    bool memo = false;
    int offset = 1;
    for (TDbfField field : fields) {
        // Ten characters leave the eleventh byte of the descriptor's name as its terminating zero.
        if (field.Name.size() > 10)
            field.Name = field.Name.left(10);
        // These types have a fixed width, so the caller's length is overridden. A memo reference
        // is a 4-byte binary number in version 0x30 and ten decimal digits elsewhere.
        switch (field.Type) {
        case 'D': field.Length = 8, field.Decimals = 0; break;
        case 'L': field.Length = 1, field.Decimals = 0; break;
        case 'M': field.Length = visual ? 4 : 10, field.Decimals = 0, memo = true; break;
        case 'I': field.Length = 4, field.Decimals = 0; break;
        case 'Y':
        case 'T':
        case 'B': field.Length = 8; break;
        default: break;
        }
        field.Offset = offset;
        offset += field.Length;
        f->FFields.push_back(field);
    }
    f->FVersion = version ? version : (memo ? 0x83 : 0x03);
    f->FRecordLength = offset;
    // Three fields take 32 + 96 + 1 = 129 bytes; version 0x30 adds 263 zero bytes after the
    // terminator, making 392.
    f->FHeaderLength = 32 + 32 * int(fields.size()) + 1 + (visual ? 263 : 0);
    f->FRecordCount = 0;
    f->FLastUpdate = Date();
    // Date and record count stay zero here; the Flush at the end of this method fills them in.
    QByteArray head(f->FHeaderLength, '\0');
    auto* h = reinterpret_cast<uchar*>(head.data());
    h[0] = f->FVersion;
    qToLittleEndian<quint16>(quint16(f->FHeaderLength), h + 8);
    qToLittleEndian<quint16>(quint16(f->FRecordLength), h + 10);
    h[28] = visual && memo ? 0x02 : 0x00;
    h[29] = LanguageDriverOf(codePage);
    for (size_t i = 0; i < f->FFields.size(); ++i) {
        const TDbfField& fd = f->FFields[i];
        uchar* p = h + 32 + 32 * i;
        const QByteArray name = fd.Name.toUpper().toLatin1();
        std::memcpy(p, name.constData(), size_t(std::min<int>(int(name.size()), 10)));
        p[11] = uchar(fd.Type);
        if (fox)
            qToLittleEndian<quint32>(quint32(fd.Offset), p + 12);
        p[16] = uchar(fd.Length & 0xFF);
        // The high byte of a long text goes where other types keep their decimals: a length of 300
        // is written as 44 and 1, which ReadHeader joins again.
        p[17] = uchar(fd.Type == 'C' && !fox ? (fd.Length >> 8) & 0xFF : fd.Decimals);
        if (fox && (fd.Type == 'I' || fd.Type == 'B' || fd.Type == 'T'))
            p[18] = 4;
    }
    h[32 + 32 * f->FFields.size()] = 0x0D;
    // The end marker sits where the first record will go; each append overwrites it and writes a
    // new one behind itself.
    f->Check(f->FFile.write(head) == head.size() && f->FFile.write("\x1A", 1) == 1, QStringLiteral("Cannot write the header"));
    const QString memoName = MemoFileName(fileName, fox);
    if (memo) {
        f->FMemo = std::make_unique<QFile>(memoName);
        if (!f->FMemo->open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("Cannot create the memo file of %1").arg(fileName));
        // The first 512 bytes are the memo header, beginning with the number of the next free
        // block. With blocks of 64 bytes that is 512 / 64 = 8; with blocks of 512 it is 1.
        QByteArray mh(512, '\0');
        if (fox) {
            f->FMemoBlockSize = 64;
            qToBigEndian<quint32>(512 / 64, reinterpret_cast<uchar*>(mh.data()));
            qToBigEndian<quint16>(64, reinterpret_cast<uchar*>(mh.data()) + 6);
        } else {
            qToLittleEndian<quint32>(1, reinterpret_cast<uchar*>(mh.data()));
        }
        f->Check(f->FMemo->write(mh) == mh.size(), QStringLiteral("Cannot write the memo file"));
    } else if (fox && QFileInfo::exists(memoName)) {
        // ReadHeader looks for a memo file for both Fox versions even without a memo field, so one
        // left by an earlier table of this name would be taken for this table's.
        QFile::remove(memoName);
    }
    f->FRecord = QByteArray(f->FRecordLength, ' ');
    f->FDirty = true;
    f->Flush();
    return f;
}

// Gives the stored bytes without trimming or decoding. A field number out of range throws, as at()
// does.
QByteArray TDbfFile::RawField(int field) const
{
    const TDbfField& f = FFields.at(size_t(field));
    return FRecord.mid(f.Offset, f.Length);
}

qint64 TDbfFile::MemoFileSize() const
{
    return FMemo ? FMemo->size() : 0;
}

// Appends a text block and returns its number for the memo field. Space taken by an earlier text
// is not reused.
qint64 TDbfFile::WriteFoxMemo(const QByteArray& data)
{
    Check(FMemo != nullptr, QStringLiteral("The table has no memo file"));
    const qint64 block = std::max<qint64>(1, FMemoBlockSize);
    // Takes the next free block from the file size, not from the header, rounding up and staying
    // clear of the 512 header bytes. With 64-byte blocks and a fresh file of 512 bytes both terms
    // give 8.
    const qint64 next = std::max<qint64>((FMemo->size() + block - 1) / block, 512 / block + (512 % block ? 1 : 0));
    QByteArray out(8, '\0');
    qToBigEndian<quint32>(1, reinterpret_cast<uchar*>(out.data()));
    qToBigEndian<quint32>(quint32(data.size()), reinterpret_cast<uchar*>(out.data()) + 4);
    out += data;
    // The 8-byte block head counts too: 100 bytes of text make 108, which fills 2 blocks of 64
    // with 20 bytes of padding.
    const qint64 blocks = (out.size() + block - 1) / block;
    out.append(QByteArray(int(blocks * block - out.size()), '\0'));
    Check(FMemo->seek(next * block) && FMemo->write(out) == out.size(), QStringLiteral("Cannot write the memo file"));
    // The free-block number is written after the data, so it moves on only once the text has been
    // written.
    QByteArray head(4, '\0');
    qToBigEndian<quint32>(quint32(next + blocks), reinterpret_cast<uchar*>(head.data()));
    Check(FMemo->seek(0) && FMemo->write(head) == 4, QStringLiteral("Cannot write the memo file"));
    return next;
}

// Ignores case and returns the first match, or -1 when there is none.
int TDbfFile::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TFieldType TDbfFile::FieldTypeOf(const TDbfField& f)
{
    switch (f.Type) {
    case 'C': return ftString;
    case 'N':
    // Nine digits stay within 999999999 and fit an int; ten could exceed 2147483647, so longer
    // fields become floating point even without decimals.
    case 'F': return f.Decimals == 0 && f.Length <= 9 ? ftInteger : ftFloat;
    case 'I':
    case '+': return ftInteger;
    case 'D': return ftDate;
    case 'T':
    case '@': return ftDateTime;
    case 'L': return ftBoolean;
    case 'M': return ftMemo;
    case 'B':
    case 'O': return ftFloat;
    case 'Y': return ftCurrency;
    default: return ftString;
    }
}

// Loads a record into FRecord, which the decoding methods then use. Deleted records are read like
// any other, so a caller must ask Deleted to skip them.
void TDbfFile::ReadRecord(int index)
{
    Check(index >= 0 && index < FRecordCount, QStringLiteral("Record out of range"));
    FFile.seek(qint64(FHeaderLength) + qint64(index) * FRecordLength);
    const QByteArray r = FFile.read(FRecordLength);
    Check(r.size() == FRecordLength, QStringLiteral("Cannot read a record"));
    FRecord = r;
    // The second argument tells the direction: false after reading, true before writing.
    if (OnRecord)
        OnRecord(FRecord, false);
    FCurrent = index;
}

bool TDbfFile::Deleted() const
{
    return !FRecord.isEmpty() && FRecord[0] == '*';
}

QString TDbfFile::Text(int field) const
{
    const TDbfField& f = FFields.at(size_t(field));
    const QByteArray raw = FRecord.mid(f.Offset, f.Length);
    // Trailing blanks and zero bytes are padding and are cut before decoding; leading blanks
    // belong to the text and stay.
    int end = int(raw.size());
    while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
        --end;
    return DecodeText(raw.left(end), FCodePage);
}

// Returns an empty text for a missing memo file, a block number below 1 or a failed seek. It moves
// the memo file's position, so the writing methods seek before they write.
QString TDbfFile::ReadMemo(qint64 block) const
{
    if (!FMemo || block <= 0)
        return QString();
    if (!FMemo->seek(block * FMemoBlockSize))
        return QString();
    if (FFoxMemo) {
        const QByteArray head = FMemo->read(8);
        if (head.size() < 8)
            return QString();
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(head.constData()) + 4);
        return DecodeText(FMemo->read(length), FCodePage);
    }
    if (FVersion == 0x8B) {
        const QByteArray head = FMemo->read(8);
        if (head.size() == 8 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFF) {
            const quint32 length = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(head.constData()) + 4);
            // In version 0x8B the stored length includes the 8 bytes of the block head: 108 means
            // 100 bytes of text.
            return DecodeText(FMemo->read(qint64(length) - 8), FCodePage);
        }
        // The block has no FF FF mark, so the 8 bytes just read were text; go back and read it as
        // the older format.
        FMemo->seek(block * FMemoBlockSize);
    }
    // dBase III: the text runs to the end-of-text marker.
    QByteArray text;
    for (;;) {
        const QByteArray chunk = FMemo->read(512);
        if (chunk.isEmpty())
            break;
        // The marker is a single byte, so it cannot be split between two chunks. A text without
        // one runs to the end of the file.
        const int end = chunk.indexOf('\x1A');
        if (end >= 0) {
            text += chunk.left(end);
            break;
        }
        text += chunk;
    }
    return DecodeText(text, FCodePage);
}

// Decodes one field of the current record by its type. Blank or unreadable text forms give a null
// Variant rather than an error or a zero.
Variant TDbfFile::Value(int field) const
{
    const TDbfField& f = FFields.at(size_t(field));
    const char* raw = FRecord.constData() + f.Offset;
    switch (f.Type) {
    case 'C': {
        const QString t = Text(field);
        return t.isEmpty() ? Variant() : Variant(t);
    }
    case 'N':
    case 'F': {
        const QString t = QString::fromLatin1(raw, f.Length).trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        // A field of blanks, or one holding something other than a number such as asterisks,
        // counts as null.
        if (t.isEmpty() || !ok)
            return Variant();
        if (FieldTypeOf(f) == ftInteger)
            return Variant(int(std::llround(d)));
        return Variant(d);
    }
    case 'D': {
        const QString t = QString::fromLatin1(raw, 8).trimmed();
        const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        return d.isValid() ? Variant(QDateToDateTime(d)) : Variant();
    }
    case 'L': {
        const char c = raw[0];
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return Variant(true);
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return Variant(false);
        // Anything other than the eight letters, such as a blank or a question mark, means not
        // set.
        return Variant();
    }
    case 'M':
    case 'G':
    case 'P': {
        qint64 block = 0;
        // A 4-byte field holds the block number in binary; a longer one holds digits, so "
        // 12" means block 12. Zero or blank means there is no text.
        if (f.Length == 4)
            block = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(raw));
        else
            block = QString::fromLatin1(raw, f.Length).trimmed().toLongLong();
        if (block <= 0)
            return Variant();
        const QString t = ReadMemo(block);
        return t.isEmpty() ? Variant() : Variant(t);
    }
    case 'I':
    case '+': return Variant(int(qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(raw))));
    case 'B':
    case 'O': {
        if (f.Length != 8)
            return Variant();
        double d;
        // Copied rather than read through a pointer, since a field can start at any offset and a
        // double needs alignment.
        std::memcpy(&d, raw, 8);
        return Variant(d);
    }
    // The amount is stored as a whole number of ten-thousandths: 123400 is 12.34.
    case 'Y': return Variant(double(qFromLittleEndian<qint64>(reinterpret_cast<const uchar*>(raw))) / 10000.0);
    case 'T':
    case '@': {
        if (f.Length != 8)
            return Variant();
        const qint32 day = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(raw));
        const qint32 ms = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(raw) + 4);
        if (day == 0 && ms == 0)
            return Variant();
        // The day number becomes the whole part and the milliseconds the fraction: day 2451545
        // with 43200000 ms gives 36526.5, noon on 1 January 2000.
        return Variant(JulianToDateTime(day) + double(ms) / double(MSecsPerDay));
    }
    default: {
        const QString t = Text(field);
        return t.isEmpty() ? Variant() : Variant(t);
    }
    }
}

// Stores a text at the next free block named by the memo header and returns that block's number. A
// header too short to read, or one holding zero, counts as 1, so that block 0, the header itself,
// is not overwritten.
qint64 TDbfFile::WriteMemo(const QString& text)
{
    Check(FMemo != nullptr, QStringLiteral("The table has no memo file"));
    FMemo->seek(0);
    const QByteArray head = FMemo->read(4);
    qint64 next = head.size() == 4 ? qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(head.constData())) : 1;
    if (next <= 0)
        next = 1;
    QByteArray data = EncodeText(text, FCodePage);
    // Two end markers follow the text, and ReadMemo stops at the first. A text of 600 bytes
    // becomes 602, takes 2 blocks of 512, and moves the free-block number on by 2.
    data.append("\x1A\x1A", 2);
    const qint64 blocks = (data.size() + 511) / 512;
    data.append(QByteArray(int(blocks * 512 - data.size()), '\0'));
    FMemo->seek(next * 512);
    FMemo->write(data);
    QByteArray newHead(4, '\0');
    qToLittleEndian<quint32>(quint32(next + blocks), reinterpret_cast<uchar*>(newHead.data()));
    FMemo->seek(0);
    FMemo->write(newHead);
    return next;
}

// Builds the stored form of one value; WriteRecord copies f.Length bytes of it into the record.
// Storing a memo text writes to the memo file at once, before the record that refers to it.
QByteArray TDbfFile::EncodeField(const TDbfField& f, const Variant& value)
{
    QByteArray out(f.Length, ' ');
    // A null leaves blanks, which Value reads back as null for text, numeric, date and logical
    // fields.
    if (VarIsNull(value))
        return out;
    switch (f.Type) {
    case 'C': {
        const QByteArray b = EncodeText(value.toString(), FCodePage);
        // A text that is too long is cut at the field's length without an error, unlike a number.
        std::memcpy(out.data(), b.constData(), size_t(std::min<int>(int(b.size()), f.Length)));
        return out;
    }
    case 'N':
    case 'F': {
        QString t = QString::number(value.toDouble(), 'f', f.Decimals);
        // A number with digits cut off would be a different number, so it is refused: 12345.5 with
        // two decimals becomes "12345.50", 8 characters, and does not fit a field of 6.
        if (t.size() > f.Length)
            throw EInOutError(QStringLiteral("The value %1 does not fit field %2 of %3").arg(t, f.Name, FFileName));
        t = t.rightJustified(f.Length, QLatin1Char(' '));
        return t.toLatin1();
    }
    case 'D': {
        const double d = value.typeId() == QMetaType::QDate ? QDateToDateTime(value.toDate())
                         : value.typeId() == QMetaType::QDateTime ? QDateTimeToDateTime(value.toDateTime())
                                                                  : value.toDouble();
        return DateTimeToQDate(d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    case 'L': out[0] = (value.typeId() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0) ? 'T' : 'F'; return out;
    case 'M': {
        const QString t = value.toString();
        if (t.isEmpty())
            return out;
        // A new block is written even if the text is unchanged, and the field then points to it.
        const qint64 block = FFoxMemo ? WriteFoxMemo(EncodeText(t, FCodePage)) : WriteMemo(t);
        if (f.Length == 4) {
            qToLittleEndian<quint32>(quint32(block), reinterpret_cast<uchar*>(out.data()));
            return out;
        }
        return QString::number(block).rightJustified(f.Length, QLatin1Char(' ')).toLatin1();
    }
    // Rounded rather than cut, because 12.34 times 10000 may come out a little below 123400.
    case 'Y': qToLittleEndian<qint64>(qint64(std::llround(value.toDouble() * 10000.0)), reinterpret_cast<uchar*>(out.data())); return out;
    case 'T':
    case '@': {
        const double d = value.typeId() == QMetaType::QDateTime ? QDateTimeToDateTime(value.toDateTime()) : value.toDouble();
        // Rounding down, not towards zero, keeps the time part from going negative before the base
        // date: -1.25 splits into day -2 and 0.75 of a day, which Value adds up to -1.25 again.
        const double day = std::floor(d);
        qToLittleEndian<qint32>(qint32(qint64(day) + 2415019), reinterpret_cast<uchar*>(out.data()));
        qToLittleEndian<qint32>(qint32(std::llround((d - day) * double(MSecsPerDay))), reinterpret_cast<uchar*>(out.data()) + 4);
        return out;
    }
    case 'I':
    case '+': qToLittleEndian<qint32>(qint32(value.toLongLong()), reinterpret_cast<uchar*>(out.data())); return out;
    case 'B':
    case 'O': {
        const double d = value.toDouble();
        std::memcpy(out.data(), &d, 8);
        return out;
    }
    default: {
        const QByteArray b = EncodeText(value.toString(), FCodePage);
        std::memcpy(out.data(), b.constData(), size_t(std::min<int>(int(b.size()), f.Length)));
        return out;
    }
    }
}

// Missing values are stored as null and surplus ones are ignored. All fields are encoded before
// the record is written, so a number that does not fit leaves the old record in place. The
// deletion mark starts out blank, so rewriting a deleted record brings it back.
void TDbfFile::WriteRecord(int index, const QVariantList& values)
{
    Check(!FReadOnly, QStringLiteral("The dBase file is open for reading only"));
    Check(index >= 0 && index <= FRecordCount, QStringLiteral("Record out of range"));
    QByteArray r(FRecordLength, ' ');
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TDbfField& f = FFields[i];
        const QByteArray b = EncodeField(f, int(i) < values.size() ? values[int(i)] : Variant());
        std::memcpy(r.data() + f.Offset, b.constData(), size_t(f.Length));
    }
    WriteRawRecord(index, r);
}

// An index equal to the record count appends; a larger one is refused, since it would leave a gap.
void TDbfFile::WriteRawRecord(int index, const QByteArray& record)
{
    Check(!FReadOnly, QStringLiteral("The dBase file is open for reading only"));
    Check(index >= 0 && index <= FRecordCount, QStringLiteral("Record out of range"));
    Check(record.size() == FRecordLength, QStringLiteral("A record of the wrong length"));
    // OnRecord works on a copy, which is what goes to the file, while FRecord keeps the bytes the
    // caller passed.
    QByteArray r = record;
    if (OnRecord)
        OnRecord(r, true);
    Check(FFile.seek(qint64(FHeaderLength) + qint64(index) * FRecordLength) && FFile.write(r) == FRecordLength,
          QStringLiteral("Cannot write a record"));
    // The file position is now just behind the new record, so the end marker can be written
    // without a seek. The count in the header lags behind until Flush.
    if (index == FRecordCount) {
        ++FRecordCount;
        Check(FFile.write("\x1A", 1) == 1, QStringLiteral("Cannot write a record"));
    }
    FRecord = record;
    FCurrent = index;
    FDirty = true;
}

void TDbfFile::Truncate(int keep)
{
    Check(!FReadOnly, QStringLiteral("The dBase file is open for reading only"));
    // A number out of range is brought into it: a negative one empties the table, and one above
    // the count keeps every record.
    keep = std::clamp(keep, 0, FRecordCount);
    const qint64 end = qint64(FHeaderLength) + qint64(keep) * FRecordLength;
    Check(FFile.resize(end) && FFile.seek(end) && FFile.write("\x1A", 1) == 1, QStringLiteral("Cannot shorten the file"));
    FRecordCount = keep;
    // The current record may have been cut off, so no record counts as current any more. Memo
    // texts of the removed records stay in the memo file.
    if (FCurrent >= keep)
        FCurrent = -1;
    FDirty = true;
    Flush();
}

void TDbfFile::AppendRecord(const QVariantList& values)
{
    WriteRecord(FRecordCount, values);
}

// Marks or unmarks a record without moving any others; the record count stays the same. Only the
// mark is written, so the field bytes in the file are left alone.
void TDbfFile::SetDeleted(int index, bool deleted)
{
    Check(!FReadOnly, QStringLiteral("The dBase file is open for reading only"));
    Check(index >= 0 && index < FRecordCount, QStringLiteral("Record out of range"));
    Check(FFile.seek(qint64(FHeaderLength) + qint64(index) * FRecordLength) && FFile.write(deleted ? "*" : " ", 1) == 1,
          QStringLiteral("Cannot write a record"));
    // Keeps Deleted right for the record in the buffer, which would otherwise show the old mark
    // until it is read again.
    if (index == FCurrent && !FRecord.isEmpty())
        FRecord[0] = deleted ? '*' : ' ';
    FDirty = true;
}

// Rewrites just the first 8 header bytes: version, date and record count. The lengths, the code
// page and the field descriptors were fixed when the file was made.
void TDbfFile::Flush()
{
    if (FReadOnly)
        return;
    const QDate today = QDate::currentDate();
    uchar head[8];
    head[0] = FVersion;
    // 2024 is stored as 124, which ReadHeader turns back into 2024.
    head[1] = uchar(today.year() - 1900);
    head[2] = uchar(today.month());
    head[3] = uchar(today.day());
    qToLittleEndian<quint32>(quint32(FRecordCount), head + 4);
    // Cleared before writing, so after a failure reported here the destructor does not try the
    // same write again.
    FDirty = false;
    Check(FFile.seek(0) && FFile.write(reinterpret_cast<const char*>(head), 8) == 8 && FFile.flush(), QStringLiteral("Cannot write the header"));
    if (FMemo)
        Check(FMemo->flush(), QStringLiteral("Cannot write the memo file"));
}
