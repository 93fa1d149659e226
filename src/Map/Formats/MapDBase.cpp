/*
 * Gives access to a dBase table one record at a time, through a buffer that holds the current
 * record. Opening, moving and appending replace the buffer, the field getters cut their text out
 * of it, and the setters change it and mark it modified. With AutoUpDate a modified record is
 * written before a move, an append or a close. Errors meet in one routine that shows a message,
 * throws, or just remembers the code. Record and field numbers start at 1 here, but at 0 in the
 * file object underneath.
 */
#include "src/Map/Formats/MapDBase.h"

#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace dbXBase {

namespace {

QString ErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("DBF FILE ALREADY OPEN ! ");
    case 1: return QStringLiteral("File Open : SetFileName not allowed ");
    case 2: return QStringLiteral("FillHeaderInfo  : SIZE   Read Field  # ");
    case 3: return QStringLiteral("ReadARecord     : OUT OF RANGE   Rec # ");
    case 4: return QStringLiteral("WriteARecord    : OUT OF RANGE   Rec # ");
    case 6: return QStringLiteral("GetFieldName    : Bad FIELD number   # ");
    case 7: return QStringLiteral("GetFieldType    : Bad FIELD number   # ");
    case 8: return QStringLiteral("GetFieldSize    : Bad FIELD number   # ");
    case 9: return QStringLiteral("GetFieldDecimal : Bad FIELD number   # ");
    case 10: return QStringLiteral("Information for Debugging ! Field not found ");
    case 11: return QStringLiteral("UpdateMEMOData  : Bad FIELD number   # ");
    case 12: return QStringLiteral("GetFieldByNumber: Bad FIELD number   # ");
    case 13: return QStringLiteral("GetFieldByName  : FIELD NOT Found ");
    case 14: return QStringLiteral("UpdateFieldData : Bad FIELD number   # ");
    case 16: return QStringLiteral("GetMEMOData     : READ FILE    field # ");
    case 17: return QStringLiteral("PutFieldByName  : FIELD NOT Found ");
    case 20: return QStringLiteral("DBF FILE CLOSED : New Close Impossible ! ");
    case 21: return QStringLiteral("DECIMAL POINT OUT OF GOOD POSITION  field # ");
    case 50: return QStringLiteral("DBase3 FILE NOT OPEN ");
    case 51: return QStringLiteral("FillHeaderInfo  : HEADER Read Fail   # ");
    case 52: return QStringLiteral("FillHeaderInfo  : BUFF   Read Field  # ");
    case 53: return QStringLiteral("ReadARecord     : READBUFFER  Record # ");
    case 54: return QStringLiteral("WriteARecord    : WRITE ERROR Record # ");
    case 55: return QStringLiteral("AppendBlank     : WRITE ERROR Record # ");
    case 56: return QStringLiteral("NUMBER TOO LONG FOR ITS FIELD  field # ");
    case 57: return QStringLiteral("FillHeaderInfo  : TOO MANY FIELDS OR RECORD TOO LONG # ");
    case 60: return QStringLiteral("DBF FILE NOT EXISTING ; OPEN impossible ");
    default: return QString();
    }
}

// Codes whose text is completed by a field, record or size number: code 53 with 7 ends in "Record
// # 7". For the others the number is ignored.
bool HasNumber(int code)
{
    switch (code) {
    case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 11: case 12: case 14: case 16: case 21:
    case 51: case 52: case 53: case 54: case 55: case 56: case 57:
        return true;
    default: return false;
    }
}

// The first letter of the short date format: D, M or Y (anything else counts as D).
QChar DateOrder()
{
    // Reading and storing dates both ask here, which keeps them in the same order. "MM/dd/yyyy"
    // gives M, and an empty format gives D.
    const QString f = FormatSettings.ShortDateFormat.trimmed();
    const QChar c = f.isEmpty() ? QLatin1Char('D') : f[0].toUpper();
    return c == QLatin1Char('M') || c == QLatin1Char('Y') ? c : QLatin1Char('D');
}

} // namespace

// "roads" becomes "roads.DBF", "roads.dat" stays, and a blank name becomes "WORK.DBF". SetFileName
// and DBFCreate both come through here, so a short name leads both to the same file.
QString StandardDBFName(const QString& name)
{
    QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("WORK.DBF");
    if (!n.contains(QLatin1Char('.')))
        n += QStringLiteral(".DBF");
    return n;
}

// Text that is too long keeps its right end: "12345" at length 3 gives "345".
QString PadLeft(const QString& text, int length)
{
    if (text.size() == length)
        return text;
    if (text.size() > length)
        return text.right(length);
    return QString(length - text.size(), QLatin1Char(' ')) + text;
}

// Text that is too long keeps its left end: "ABCDE" at length 3 gives "ABC".
QString PadRight(const QString& text, int length)
{
    if (text.size() >= length)
        return text.left(length);
    return text + QString(length - text.size(), QLatin1Char(' '));
}

// Writes three bytes. The year counts from 1900, so 2024 is stored as 124.
void DBFSetDateAMJ(char* destination, int)
{
    const QDate today = QDate::currentDate();
    destination[0] = char(today.year() - 1900);
    destination[1] = char(today.month());
    destination[2] = char(today.day());
}

TXBase::TXBase(TComponent* owner) : TComponent(owner) {}

TXBase::~TXBase()
{
    // Closing may still write the modified record, and an exception that left a destructor would
    // end the program.
    try {
        if (FOpen)
            SetActive(false);
    } catch (...) {
        // The table's file goes away with the component whatever the last write did.
    }
}

// With DebugErr set, the message is shown and the call returns, whatever the code. Otherwise codes
// from 50 up throw and lower ones are only remembered. As the call can return, the field getters
// follow it with an empty or zero result of their own.
void TXBase::ErreurGlobale(int code, qint64 number)
{
    LastErrorCode = code;
    // A failed name lookup raises code 10, and GetFieldByName and PutFieldByName then report their
    // own code 13 or 17, so outside debugging this one is only remembered.
    if (code == 10 && !DebugErr)
        return;
    QString text = ErrorText(code);
    if (HasNumber(code) && number >= 0)
        text += QString::number(number);
    // The file name comes last, so the cut to 255 characters shortens a long path and not the
    // error text.
    const QString message = (QStringLiteral("ERROR:") + QString::number(code) + QStringLiteral(" *\r") + text + QStringLiteral("\r on File ") +
                             FFileName)
                                .left(255);
    if (DebugErr) {
        MessageDlg(message, mtError, mbOK);
        return;
    }
    if (code >= 50)
        throw EXBaseException(message, code);
}

void TXBase::NeedOpen()
{
    if (!FOpen)
        ErreurGlobale(50);
}

void TXBase::SetFileName(const QString& name)
{
    if (FOpen) {
        ErreurGlobale(1);
        return;
    }
    FFileName = StandardDBFName(name);
}

// Like the two counts below, this is 0 while no table is open, so a loop over the fields ends at
// once.
quint32 TXBase::RecordCount() const
{
    return FFile ? quint32(FFile->RecordCount()) : 0;
}

int TXBase::FieldCount() const
{
    return FFile ? FFile->FieldCount() : 0;
}

int TXBase::RecordLength() const
{
    return FFile ? FFile->RecordLength() : 0;
}

// Opening keeps the file object in a local and hands it to FFile only once the size limits are
// met, so a refused table leaves the component closed. Closing without AutoUpDate drops a change
// that was not posted.
void TXBase::SetActive(bool active)
{
    if (active) {
        if (FOpen) {
            ErreurGlobale(0);
            return;
        }
        if (!QFileInfo::exists(FFileName)) {
            ErreurGlobale(60);
            return;
        }
        std::unique_ptr<TDbfFile> file;
        try {
            try {
                file = TDbfFile::Open(FFileName, false);
            } catch (const EInOutError&) {
                // A file that cannot be written gets a second try with the other mode. For a
                // writable file the failure has another cause, so it goes on to the outer handler
                // and becomes code 51.
                if (QFileInfo(FFileName).isWritable())
                    throw;
                file = TDbfFile::Open(FFileName, true);
            }
        } catch (const EInOutError&) {
            ErreurGlobale(51, 32);
            return;
        }
        // The component holds at most 128 fields and records of 4,800 bytes: a table beyond them is
        // refused rather than read past its buffers.
        if (file->FieldCount() > MaxFields || file->RecordLength() > MaxRecordLength) {
            // The number reported is the one that broke its limit, the field count first if both
            // did: 130 fields end the message in "# 130".
            ErreurGlobale(57, file->FieldCount() > MaxFields ? file->FieldCount() : file->RecordLength());
            return;
        }
        FFile = std::move(file);
        FOpen = true;
        FHeaderChanged = false;
        LastErrorCode = 0;
        // ReadARecord takes its target from FRecNo, so this must come first. In an empty table 1
        // equals count + 1, which gives a blank buffer and no error.
        FRecNo = 1;
        ReadARecord();
        return;
    }
    if (!FOpen) {
        ErreurGlobale(20);
        return;
    }
    // The file object is released even if the last write or the flush fails, so the component does
    // not stay half open; the exception then goes on to the caller.
    try {
        if (AutoUpDate)
            PostChanges();
        if (FHeaderChanged)
            FFile->Flush();
    } catch (...) {
        FFile.reset();
        FOpen = false;
        throw;
    }
    FFile.reset();
    FOpen = false;
    FModified = false;
}

void TXBase::GotoRecord(quint32 recNo)
{
    NeedOpen();
    // The write comes before the handler is asked, so the record is saved even if the move is then
    // refused. Without AutoUpDate the read below discards the change.
    if (AutoUpDate && FModified)
        WriteARecord();
    if (!CanNavigate())
        return;
    FRecNo = recNo;
    ReadARecord();
}

bool TXBase::CanNavigate()
{
    bool allowed = true;
    if (OnChanging)
        OnChanging(this, allowed);
    return allowed;
}

bool TXBase::CanDelete()
{
    bool allowed = true;
    if (OnDeleting)
        OnDeleting(this, allowed);
    return allowed;
}

// Reads the record again without posting, so changes made to its fields since the last write are
// lost.
void TXBase::RefreshRecord()
{
    NeedOpen();
    ReadARecord();
}

// Positions 0 and count + 1 are accepted as places outside the records and give a blank buffer.
// Other positions out of range move to count + 1 and report code 3: with 10 records, 11 is silent,
// while 15 becomes 11 with an error.
void TXBase::ReadARecord()
{
    NeedOpen();
    const quint32 count = RecordCount();
    if (FRecNo >= 1 && FRecNo <= count) {
        try {
            FFile->ReadRecord(int(FRecNo - 1));
            FBuffer = FFile->RawRecord();
        } catch (const EInOutError&) {
            // After a failed read the buffer still holds the previous record. Clearing the flag
            // keeps it from being posted under this record number.
            FModified = false;
            ErreurGlobale(53, FRecNo);
            return;
        }
    } else {
        FBuffer = QByteArray(RecordLength(), ' ');
        if (FRecNo != 0 && FRecNo != count + 1) {
            FRecNo = count + 1;
            FModified = false;
            ErreurGlobale(3, FRecNo - 1 == count ? qint64(FRecNo) : qint64(FRecNo));
            return;
        }
    }
    FModified = false;
}

void TXBase::WriteARecord()
{
    NeedOpen();
    // Cleared before the attempt, so a failed write is not tried again at the next move or close.
    FModified = false;
    if (FRecNo >= 1 && FRecNo <= RecordCount()) {
        try {
            FFile->WriteRawRecord(int(FRecNo - 1), FBuffer);
            FHeaderChanged = true;
        } catch (const EInOutError&) {
            ErreurGlobale(54, FRecNo);
        }
        return;
    }
    // Positions 0 and count + 1 have no record behind them: AppendBlank must create one before its
    // fields can be written.
    ErreurGlobale(4, FRecNo);
}

// Works whether or not AutoUpDate is set, so it is the way to save when automatic writing is off.
void TXBase::PostChanges()
{
    if (FModified)
        WriteARecord();
}

void TXBase::AppendBlank()
{
    NeedOpen();
    if (AutoUpDate && FModified)
        WriteARecord();
    const quint32 before = RecordCount();
    try {
        FBuffer = QByteArray(RecordLength(), ' ');
        // Writing at the zero-based index that equals the count extends the table: with 10
        // records, index 10 is the eleventh.
        FFile->WriteRawRecord(int(before), FBuffer);
        FFile->Flush();
        FHeaderChanged = true;
    } catch (const EInOutError&) {
        FRecNo = before + 1;
        ErreurGlobale(55, before + 1);
        return;
    }
    FRecNo = before + 1;
    FModified = false;
    // Called last, when the new blank record is already current, so the handler can fill in its
    // fields.
    if (OnAppended)
        OnAppended(this);
}

bool TXBase::IsDelete() const
{
    // The first byte of a record is its deletion mark, '*' for a deleted one and a blank
    // otherwise.
    return FOpen && !FBuffer.isEmpty() && FBuffer[0] == '*';
}

// Only the buffer changes here. The mark reaches the file with the next post, and the record
// itself stays until DBFPack. CanDelete is asked for removing a mark as well as for setting one.
void TXBase::SetDeleteStatus(bool deleted)
{
    if (!FOpen || FBuffer.isEmpty() || !CanDelete())
        return;
    FBuffer[0] = deleted ? '*' : ' ';
    FModified = true;
}

// Returns the number counted from 1, or 0 if there is no such field. The name is compared up to
// its first blank, so "DEPTH   " finds DEPTH.
int TXBase::GetFieldNumberFromName(const QString& name)
{
    QString n = name;
    if (!n.isEmpty() && n[0] >= QLatin1Char('a'))
        n = n.toUpper();
    const int blank = n.indexOf(QLatin1Char(' '), 1);
    if (blank > 0)
        n = n.left(blank);
    for (int i = 0; i < FieldCount(); ++i)
        if (FFile->Fields()[size_t(i)].Name == n)
            return i + 1;
    ErreurGlobale(10);
    return 0;
}

// Field numbers run from 1, so the index is one less. The codes of these field getters are below
// 50, so a bad number gives an empty or neutral result and no exception.
QString TXBase::GetFieldName(int field)
{
    if (!FieldOk(field)) {
        ErreurGlobale(6, field);
        return QString();
    }
    return FFile->Fields()[size_t(field - 1)].Name;
}

TFieldType TXBase::GetFieldType(int field)
{
    if (!FieldOk(field)) {
        ErreurGlobale(7, field);
        return xbfUnknown;
    }
    switch (FFile->Fields()[size_t(field - 1)].Type) {
    case 'C': return xbfChar;
    case 'D': return xbfDate;
    case 'N': return xbfNumber;
    case 'L': return xbfLogic;
    case 'M': return xbfMemo;
    default: return xbfUnknown;
    }
}

QChar TXBase::GetFieldTypeChar(int field)
{
    if (!FieldOk(field)) {
        ErreurGlobale(7, field);
        return QLatin1Char(' ');
    }
    return QLatin1Char(FFile->Fields()[size_t(field - 1)].Type);
}

int TXBase::GetFieldSize(int field)
{
    if (!FieldOk(field)) {
        ErreurGlobale(8, field);
        return 0;
    }
    return FFile->Fields()[size_t(field - 1)].Length;
}

int TXBase::GetFieldDecimals(int field)
{
    if (!FieldOk(field)) {
        ErreurGlobale(9, field);
        return 0;
    }
    return FFile->Fields()[size_t(field - 1)].Decimals;
}

QString TXBase::GetFieldByNumber(int field)
{
    if (!FieldOk(field)) {
        ErreurGlobale(12, field);
        return QString();
    }
    const TDbfField& f = FFile->Fields()[size_t(field - 1)];
    QByteArray raw = FBuffer.mid(f.Offset, f.Length);
    // Only blanks at the end are dropped. A right-aligned number keeps those in front, which is
    // why GetFieldInt and GetFieldNum trim again.
    while (!raw.isEmpty() && raw.back() == ' ')
        raw.chop(1);
    return QString::fromLatin1(raw);
}

QString TXBase::GetFieldByName(const QString& name)
{
    const int field = GetFieldNumberFromName(name);
    if (field == 0) {
        ErreurGlobale(13);
        return QString();
    }
    return GetFieldByNumber(field);
}

// Blank text, an unknown field and text that is no whole number, such as "3.5", all give 0, the
// same as a stored zero.
int TXBase::GetFieldInt(const QString& name)
{
    bool ok = false;
    const int v = GetFieldByName(name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

double TXBase::GetFieldNum(const QString& name)
{
    bool ok = false;
    const double v = GetFieldByName(name).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString TXBase::GetFieldDat(const QString& name)
{
    // The stored form is year, month and day in eight digits: 20240305 becomes 05/03/2024 in day
    // order and 03/05/2024 in month order. The padding gives an empty field blank parts of the
    // usual width.
    const QString t = GetFieldByName(name).left(12).leftJustified(8, QLatin1Char(' '));
    const QChar s = FormatSettings.DateSeparator == QLatin1Char('-') || FormatSettings.DateSeparator == QLatin1Char('.')
                        ? FormatSettings.DateSeparator
                        : QLatin1Char('/');
    const QString y = t.mid(0, 4), m = t.mid(4, 2), d = t.mid(6, 2);
    const QChar order = DateOrder();
    if (order == QLatin1Char('M'))
        return m + s + d + s + y;
    if (order == QLatin1Char('Y'))
        return y + s + m + s + d;
    return d + s + m + s + y;
}

QString TXBase::GetMemoData(qint64 block)
{
    NeedOpen();
    QString text = FFile->MemoText(block);
    // dBase marks a soft line wrap with 0x8D, a carriage return (0x0D) with its top bit set.
    text.replace(QChar(0x8D), QLatin1Char('\r'));
    return text;
}

void TXBase::PutFieldByNumber(int field, const QString& text)
{
    if (!FieldOk(field)) {
        ErreurGlobale(14, field);
        return;
    }
    const TDbfField& f = FFile->Fields()[size_t(field - 1)];
    QString value = text;
    if (value.size() != f.Length) {
        if (f.Type == 'N' || f.Type == 'M') {
            // A number that does not fit its field is refused: keeping its last digits would store
            // another number.
            if (value.size() > f.Length && value.trimmed().size() > f.Length) {
                ErreurGlobale(56, field);
                return;
            }
            // Blanks around a number do not count towards its width: "  12345 " fits a field of 5
            // once trimmed.
            value = PadLeft(value.trimmed(), f.Length);
        } else {
            value = PadRight(value, f.Length);
        }
    }
    // With length 8 and 2 decimals the point belongs at index 8 - 2 - 1 = 5, as in "  123.45".
    // Code 21 is below 50, so the text is stored all the same.
    if (f.Type == 'N' && f.Decimals > 0 && value[f.Length - f.Decimals - 1] != QLatin1Char('.'))
        ErreurGlobale(21, field);
    // By now the value has exactly f.Length characters, and Latin-1 makes one byte of each, so the
    // copy fills this field and does not touch the next.
    const QByteArray bytes = value.toLatin1();
    std::memcpy(FBuffer.data() + f.Offset, bytes.constData(), size_t(f.Length));
    FModified = true;
}

void TXBase::PutFieldByName(const QString& name, const QString& text)
{
    const int field = GetFieldNumberFromName(name);
    if (field == 0) {
        ErreurGlobale(17);
        return;
    }
    PutFieldByNumber(field, text);
}

void TXBase::UpdFieldInt(const QString& name, qint64 value)
{
    PutFieldByName(name, QString::number(value).left(16));
}

void TXBase::UpdFieldNum(const QString& name, double value)
{
    const int field = GetFieldNumberFromName(name);
    // The field's own decimals put the point where PutFieldByNumber looks for it: 3.14159 with 2
    // decimals becomes "3.14" and is then padded on the left.
    const int decimals = field ? GetFieldDecimals(field) : 2;
    QString text = QString::number(value, 'f', decimals).left(23);
    PutFieldByNumber(field, text);
}

void TXBase::UpdFieldNumDecimals(const QString& name, double value, int decimals)
{
    PutFieldByName(name, QString::number(value, 'f', decimals).left(23));
}

void TXBase::UpdFieldDat(const QString& name, const QString& text)
{
    QString t = text;
    int first = 0;
    // Leading characters that are no digits turn into zeros, so they do not count as separators: "
    // 5/3/2024" is read as "05/3/2024".
    while (first < t.size() && !t[first].isDigit())
        t[first++] = QLatin1Char('0');
    int numbers[3] = {0, 0, 0};
    int n = 0;
    for (const QChar c : t) {
        if (n > 2)
            break;
        if (c.isDigit())
            numbers[n] = std::min(numbers[n] * 10 + c.digitValue(), 99999);
        else
            ++n;
    }
    int day = numbers[0], month = numbers[1], year = numbers[2];
    const QChar order = DateOrder();
    if (order == QLatin1Char('M'))
        month = numbers[0], day = numbers[1], year = numbers[2];
    else if (order == QLatin1Char('Y'))
        year = numbers[0], month = numbers[1], day = numbers[2];
    // A missing day or month is 0 up to here and becomes 1. Each part is limited on its own,
    // without regard to the length of the month.
    day = std::clamp(day, 1, 31);
    month = std::clamp(month, 1, 12);
    year = std::clamp(year, 0, 9999);
    // The widths of 4, 2 and 2 make the eight digits that GetFieldDat splits again: in day order
    // "5/3/2024" is stored as 20240305.
    PutFieldByName(name, QStringLiteral("%1%2%3")
                             .arg(year, 4, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0')));
}

void TXBase::UpdateMemoData(int field, const QString& text)
{
    if (!FieldOk(field)) {
        ErreurGlobale(11, field);
        return;
    }
    // The memo is written first because its block number is what the record stores. That number
    // sits in the buffer until the record is posted.
    const qint64 block = FFile->AppendMemo(text);
    PutFieldByNumber(field, QString::number(block));
}

// Moves the kept records down over the deleted ones in a single pass. As kept does not get ahead
// of i, no write lands on a record still to be read: of A, deleted B and C, C goes to index 1 and
// the table is cut to 2. The result is the number examined, here 3, and not the number kept.
int TXBase::DBFPack(quint8)
{
    NeedOpen();
    // A deletion mark may still be in the buffer only, and the loop reads from the file.
    PostChanges();
    const int count = int(RecordCount());
    int kept = 0, examined = 0;
    try {
        for (int i = 0; i < count; ++i, ++examined) {
            FFile->ReadRecord(i);
            const QByteArray record = FFile->RawRecord();
            if (record[0] == '*')
                continue;
            if (kept != i)
                FFile->WriteRawRecord(kept, record);
            ++kept;
        }
        FFile->Truncate(kept);
        FHeaderChanged = true;
    } catch (const EInOutError&) {
        ErreurGlobale(54, examined);
        return examined;
    }
    // The records have new numbers now, so the position goes to 0 with a blank buffer, and the
    // caller must move to a record before reading fields.
    FRecNo = 0;
    FBuffer = QByteArray(RecordLength(), ' ');
    FModified = false;
    return examined;
}

bool TXBase::DBFZap(int keep)
{
    NeedOpen();
    PostChanges();
    // The first keep records survive; zero or a negative number empties the table, and the read
    // below then gives a blank buffer.
    FFile->Truncate(std::max(0, keep));
    FHeaderChanged = true;
    FRecNo = 1;
    ReadARecord();
    return true;
}

bool TXBase::DBFCopyFile(const QString& newName, int count, bool withDeleted)
{
    NeedOpen();
    PostChanges();
    const int total = int(RecordCount());
    // A count below 1 means all records. The limit counts copied records, so skipped ones do not
    // use it up: a count of 2 over deleted A, B and C copies B and C.
    const int wanted = count < 1 ? total : std::min(count, total);
    auto copy = TDbfFile::Create(newName, FFile->Fields(), FFile->CodePage());
    int copied = 0;
    for (int i = 0; i < total && copied < wanted; ++i) {
        FFile->ReadRecord(i);
        const QByteArray record = FFile->RawRecord();
        if (record[0] == '*' && !withDeleted)
            continue;
        copy->WriteRawRecord(copied++, record);
    }
    copy->Flush();
    // The loop moved the file object through the table; this brings it back to the component's
    // current record.
    if (FRecNo >= 1 && FRecNo <= RecordCount())
        FFile->ReadRecord(int(FRecNo - 1));
    return true;
}

int TXBase::DBFReadRecordToBuffer(char* buffer, int, int maxLength) const
{
    // The copy starts with the deletion mark and is limited by the caller's room, the record and
    // 4,800 bytes. A negative room copies nothing and returns 0.
    const int n = std::min({maxLength, int(FBuffer.size()), MaxRecordLength});
    if (n > 0)
        std::memcpy(buffer, FBuffer.constData(), size_t(n));
    return std::max(0, n);
}

// Adds one line per field in the form that DBFCreate reads: "DEPTH=N8,2", or "DEPTH     =N008,002"
// when formatted.
bool TXBase::DBFExtractStruct(TStringList* list, bool formatted) const
{
    if (!FOpen || !list)
        return false;
    for (const TDbfField& f : FFile->Fields()) {
        if (formatted)
            list->Add(QStringLiteral("%1=%2%3,%4")
                          .arg(f.Name.leftJustified(10, QLatin1Char(' ')), QString(QLatin1Char(f.Type)))
                          .arg(f.Length, 3, 10, QLatin1Char('0'))
                          .arg(f.Decimals, 3, 10, QLatin1Char('0')));
        else
            list->Add(QStringLiteral("%1=%2%3,%4").arg(f.Name, QString(QLatin1Char(f.Type))).arg(f.Length).arg(f.Decimals));
    }
    return true;
}

bool TXBase::DBFCreate(const QString& name, const TStringList& list)
{
    std::vector<TDbfField> fields;
    for (int i = 0; i < std::min(list.Count(), MaxFields); ++i) {
        const QString line = list[i];
        const int eq = line.indexOf(QLatin1Char('='));
        TDbfField f;
        QString definition;
        // A line without "=" is all definition and takes its name from its position: "C20" as the
        // first line gives FIELD0.
        if (eq < 0) {
            f.Name = QStringLiteral("FIELD") + QString::number(i);
            definition = line;
        } else {
            f.Name = line.left(eq).trimmed().toUpper().left(10);
            definition = line.mid(eq + 1);
        }
        // The added blank makes the first character exist even for an empty definition, which ends
        // up as a character field of length 10.
        definition = definition.trimmed() + QLatin1Char(' ');
        const QChar first = definition[0].toUpper();
        f.Type = 'C';
        if (QStringLiteral("CNDLM").contains(first)) {
            f.Type = char(first.toLatin1());
            definition = definition.mid(1);
        }
        const int comma = definition.indexOf(QLatin1Char(','));
        QString lengthText = (comma < 0 ? definition : definition.left(comma)).trimmed();
        QString decimalsText = comma < 0 ? QStringLiteral("0") : definition.mid(comma + 1).trimmed();
        if (lengthText.isEmpty())
            lengthText = QStringLiteral("10");
        if (decimalsText.isEmpty())
            decimalsText = QStringLiteral("0");
        bool ok = false;
        int length = lengthText.toInt(&ok);
        // An unreadable length becomes 8, while an empty one was already set to 10 above.
        if (!ok)
            length = 8;
        int decimals = decimalsText.toInt(&ok);
        if (!ok)
            decimals = 0;
        length = std::clamp(length, 1, 255);
        decimals = std::max(0, decimals);
        switch (f.Type) {
        case 'C': decimals = 0; break;
        case 'D': length = 8, decimals = 0; break;
        case 'L': length = 1, decimals = 0; break;
        case 'M': length = 10, decimals = 0; break;
        case 'N':
            // The decimals must leave room for the point and one digit before it: a length of 5
            // allows at most 3, as in "1.234".
            length = std::min(length, 18);
            if (length < 3)
                decimals = 0;
            else if (decimals > 0)
                decimals = std::min(decimals, length - 2);
            break;
        default: break;
        }
        f.Length = length;
        f.Decimals = decimals;
        fields.push_back(f);
    }
    try {
        // The new file object is not kept, so the component's own table and buffer stay as they
        // are.
        TDbfFile::Create(StandardDBFName(name), fields);
    } catch (const EInOutError&) {
        return false;
    }
    return true;
}

// Copies the fields without records. They pass through the text form, so the limits of DBFCreate
// apply: a numeric field of length 20 comes out as 18.
bool TXBase::DBFCopyStruct(const QString& newName)
{
    TStringList list;
    if (!DBFExtractStruct(&list, false))
        return false;
    return DBFCreate(newName, list);
}

} // namespace dbXBase
