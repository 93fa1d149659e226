/*
 * Writes datasets as line-based XML and reads such files back into records and fields. TXMLBase
 * owns the open file and moves raw lines; the export class turns field values into escaped text,
 * and the import class follows the tags line by line. A writer calls WriteHeader, WriteTable for
 * each table, then WriteClosingTags. A reader calls FindTables, then ReadTable until it returns
 * false. The reader is no general XML parser: it relies on the layout the writer produces, with
 * each tag on its own line and each field starting a new one.
 */
#include "Exchange/XMLBase.h"

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Xml/XmlDataFile.h"
#include <charconv>
#include <exception>
#include <cmath>
#include <string>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace Exchange {

// Gives an empty string both for a field that is absent and for one whose element was empty; Holds
// tells the two apart. Names are compared with regard to case, and the first of several fields
// with the same name counts.
QString TTableRecord::Value(const QString& fieldName) const
{
    for (const TFieldDefinition& f : Fields)
        if (f.FieldName == fieldName)
            return f.Value;
    return QString();
}

bool TTableRecord::Holds(const QString& fieldName) const
{
    for (const TFieldDefinition& f : Fields)
        if (f.FieldName == fieldName)
            return true;
    // An element without a value is kept by name in EmptyFields, so it still counts as present in
    // the record.
    return EmptyFields.contains(fieldName);
}

// --- the file -------------------------------------------------------------------------------------

namespace {

// Whether the whole file is UTF-8 (read in parts, so that a large backup is not held in memory).
bool FileIsUtf8(QFile& file)
{
    // The decoder keeps its state between parts, so a character whose bytes are cut by the 1 MiB
    // boundary is completed by the next part and not taken for an error.
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (!file.atEnd()) {
        const QByteArray part = file.read(1 << 20);
        if (part.isEmpty())
            break;
        const QString text = decoder.decode(part);
        if (decoder.hasError())
            return false;
    }
    const QString rest = decoder.decode(QByteArray());
    return !decoder.hasError();
}

} // namespace

TXMLBase::TXMLBase() = default;

// Does not write out FBlock itself: buffered text reaches the file through WriteBlock, FlushFile
// or CloseXMLTextFile.
TXMLBase::~TXMLBase() = default;

// Mode 0 reads, mode 1 writes from an empty file; another value just closes the old file and keeps
// the name. FFile is set at the very end, so after a failed open the object holds no file.
void TXMLBase::OpenTextFile(const QString& fileName, int mode)
{
    // Closing comes before the new name is stored, so an error in flushing the old file still
    // names the old file.
    CloseXMLTextFile();
    FFileName = fileName;
    if (mode != 0 && mode != 1)
        return;
    auto file = std::make_unique<QFile>(fileName);
    // Opened without text translation: the line ends in memory are those in the file, which
    // ReadRawLine depends on to give them back exactly.
    const bool opened = mode == 0 ? file->open(QIODevice::ReadOnly) : file->open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!opened)
        throw Exception(QStringLiteral("Unable to open the file named %1\r\nPerhaps it is being used by another application?").arg(fileName));
    FWriting = mode == 1;
    FFirstLine = true;
    FUtf8 = true;
    FBuffer.clear();
    FBufferPos = 0;
    FLineNumber = 0;
    if (!FWriting) {
        // The test reads through the file, hence the seek back to the start. A file that is not
        // valid UTF-8 is later decoded line by line as Windows-1252.
        FUtf8 = FileIsUtf8(*file);
        file->seek(0);
    }
    FFile = std::move(file);
}

void TXMLBase::CloseXMLTextFile()
{
    if (!FFile)
        return;
    if (FWriting) {
        // Closed while an error is on its way (the writer's own or another's): what the buffer holds
        // goes to the file if it can, and that error, not a second one, is the one heard.
        if (std::uncaught_exceptions() > 0) {
            // Whole lines only: a line the error cut short is left out.
            FBlock.truncate(FBlock.lastIndexOf('\n') + 1);
            // A second exception is swallowed here, since one that leaves a destructor during
            // unwinding would end the program.
            try {
                FlushFile();
            } catch (...) {
            }
        } else {
            FlushFile();
        }
    }
    FBlock.clear();
    FFile->close();
    FFile.reset();
}

// True with no file open as well, so that the reading loops built on it come to an end.
bool TXMLBase::AtFileEnd() const
{
    return !FFile || (FBufferPos >= FBuffer.size() && FFile->atEnd());
}

// Replaces the buffer with the next 64 KiB. An empty read is either the end of the file, which
// returns false, or a device error, which throws so that a broken read does not pass for a short
// file.
bool TXMLBase::FillBuffer()
{
    FBuffer = FFile->read(1 << 16);
    FBufferPos = 0;
    if (FBuffer.isEmpty() && FFile->error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("%1: %2").arg(FFileName, FFile->errorString()));
    return !FBuffer.isEmpty();
}

// Returns the line without its end and gives the end separately, so that a value spread over lines
// can be joined again unchanged. A last line without a line end comes back with lineEnd empty.
bool TXMLBase::ReadRawLine(QString& line, QString& lineEnd)
{
    if (!FFile || FWriting)
        throw EInOutError(QStringLiteral("%1: the file is not open for reading").arg(FFileName));
    if (AtFileEnd())
        return false;
    // A line ends at LF, at CR LF or at a CR alone: files saved by other programs end their lines in
    // any of the three.
    QByteArray bytes;
    lineEnd.clear();
    for (;;) {
        if (FBufferPos >= FBuffer.size() && !FillBuffer())
            break;
        const char* data = FBuffer.constData();
        const qsizetype size = FBuffer.size();
        qsizetype i = FBufferPos;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        bytes.append(data + FBufferPos, i - FBufferPos);
        // The line goes on past the buffer: the piece so far is already in bytes, and the next
        // turn refills the buffer.
        if (i >= size) {
            FBufferPos = size;
            continue;
        }
        FBufferPos = i + 1;
        if (data[i] == '\n') {
            lineEnd = QStringLiteral("\n");
            break;
        }
        // A CR may be the last byte of the buffer with its LF at the start of the next. Without
        // this refill such a CR LF would count as two line ends and yield an extra empty line.
        if (FBufferPos >= FBuffer.size())
            FillBuffer();
        if (FBufferPos < FBuffer.size() && FBuffer.at(FBufferPos) == '\n') {
            ++FBufferPos;
            lineEnd = QStringLiteral("\r\n");
        } else {
            lineEnd = QStringLiteral("\r");
        }
        break;
    }
    // A byte order mark would otherwise stand as a stray character before the first tag.
    if (FFirstLine && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    FFirstLine = false;
    ++FLineNumber;
    line = FUtf8 ? QString::fromUtf8(bytes) : DecodeText(bytes, QStringLiteral("Windows-1252"));
    return true;
}

void TXMLBase::WriteRawLine(const QString& line)
{
    if (!FFile || !FWriting)
        throw EInOutError(QStringLiteral("%1: the file is not open for writing").arg(FFileName));
    // In block mode the line joins whatever is already in FBlock, so lines and directly appended
    // bytes keep their order in the file.
    if (FBlockWrites) {
        FBlock.append(line.toUtf8());
        FBlock.append("\r\n", 2);
        BlockWritten();
        return;
    }
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (FFile->write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("%1: %2").arg(FFileName, FFile->errorString()));
}

// The test for an empty block comes first, so calling this with nothing buffered does no harm even
// when no file is open.
void TXMLBase::WriteBlock()
{
    if (FBlock.isEmpty())
        return;
    if (!FFile || !FWriting)
        throw EInOutError(QStringLiteral("%1: the file is not open for writing").arg(FFileName));
    const qint64 written = FFile->write(FBlock.constData(), FBlock.size());
    // The buffer is emptied whatever the result: a failed block is not written again.
    const bool whole = written == FBlock.size();
    FBlock.resize(0);
    if (!whole)
        throw EInOutError(QStringLiteral("%1: %2").arg(FFileName, FFile->errorString()));
}

void TXMLBase::FlushFile()
{
    if (!FFile || !FWriting)
        return;
    WriteBlock();
    if (!FFile->flush())
        throw EInOutError(QStringLiteral("%1: %2").arg(FFileName, FFile->errorString()));
}

// An empty database name stands for TavLocalDBName. Errors count as "no such table", so a database
// that cannot be opened gives false just as an absent table does.
bool TXMLBase::TableExists(const QString& tableName, const QString& databaseName)
{
    try {
        TDatabase* db = Session()->OpenDatabase(databaseName.isEmpty() ? TavLocalDBName : databaseName);
        return db && db->Connection() && db->Connection()->TableExists(tableName);
    } catch (const std::exception&) {
        return false;
    }
}

// --- moments between whole seconds --------------------------------------------------------------

namespace {

// "DD/MM/YYYY HH:NN:SS.fffffffff" in any separators of date and time, the fraction after "." or ",".
const QRegularExpression& PreciseDateTimeForm()
{
    // Built once and shared. Groups 1 to 7 are day, month, year, hour, minute, second and
    // fraction; XMLDateTimeFromText takes them by these numbers. The limit of 12 fraction digits
    // matches the longest text PreciseXMLDateTimeText writes.
    static const QRegularExpression form(QStringLiteral("^(\\d{2})\\D(\\d{2})\\D(\\d{4}) (\\d{2})\\D(\\d{2})\\D(\\d{2})[.,](\\d{1,12})$"));
    return form;
}

// The day count of a date and a number of seconds into it.
TDateTime DayAndSeconds(TDateTime day, double seconds)
{
    return day + seconds / 86400.0;
}

} // namespace

// Tries 9 to 12 fraction digits and stops at the first text that XMLDateTimeFromText reads back as
// exactly v. If none does, the text with 12 digits is returned. An empty result means the value
// cannot be written in this form, and FieldText then uses whole seconds.
QString PreciseXMLDateTimeText(TDateTime v)
{
    const TDateTime day = std::floor(v);
    int y = 0, m = 0, d = 0;
    if (v <= 0 || !TryDecodeDate(day, y, m, d))
        return QString();
    // The fraction of the day in seconds: 0.75 gives 64800, so h is 18 and n is 0.
    const double seconds = (v - day) * 86400.0;
    const int whole = int(std::floor(seconds));
    const int h = whole / 3600, n = whole / 60 % 60;
    const QChar dateSep = FormatSettings.DateSeparator, timeSep = FormatSettings.TimeSeparator;
    const auto two = [](int x) { return QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')); };
    QString best;
    for (int digits = 9; digits <= 12; ++digits) {
        // Seconds with the fraction: "SS.fffffffff", two digits before the point.
        QString sec = QString::number(seconds - h * 3600 - n * 60, 'f', digits);
        // 'f' formatting does not pad: 5.25 seconds come out as "5.250000000", and the reader's
        // pattern wants "05.250000000".
        if (sec.indexOf(QLatin1Char('.')) == 1)
            sec.prepend(QLatin1Char('0'));
        // Rounding can lift 59.9999999999 to "60.000000000", which the reader would refuse as a
        // second.
        if (sec.startsWith(QLatin1String("60")))
            return QString();
        best = two(d) + dateSep + two(m) + dateSep + QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + two(h) + timeSep
               + two(n) + timeSep + sec;
        if (XMLDateTimeFromText(best) == v)
            break;
    }
    return best;
}

// Takes the precise form, the ISO-like form with "T", or whatever XMLDataReadDate accepts. Day,
// time and fraction are put together by the arithmetic that PreciseXMLDateTimeText tests its text
// against, so a change here alters how many digits are written there.
TDateTime XMLDateTimeFromText(const QString& text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch precise = PreciseDateTimeForm().match(t);
    if (precise.hasMatch()) {
        TDateTime day = 0;
        const auto at = [&](int i) { return precise.captured(i).toInt(); };
        const int h = at(4), n = at(5), s = at(6);
        // The captured digits are read as a decimal fraction, so "25" and "250000000" both give
        // 0.25 whatever their number.
        const double fraction = (QStringLiteral("0.") + precise.captured(7)).toDouble();
        if (!TryEncodeDate(at(3), at(2), at(1), day) || h > 23 || n > 59 || s > 59)
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return DayAndSeconds(day, h * 3600.0 + n * 60.0 + s + fraction);
    }
    // "YYYY-MM-DDTHH:NN:SS" is read in the data files' day-first form.
    QString v = t;
    // "2024-03-05T14:30:00" becomes "05/03/2024 14:30:00". The time part is passed on as it
    // stands, with its own separators.
    if (t.size() == 19 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') && t[10] == QLatin1Char('T'))
        v = t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4) + QLatin1Char(' ') + t.mid(11);
    return XMLDataReadDate(v, ftDateTime);
}

// --- writing --------------------------------------------------------------------------------------

bool TXMLExportBase::IncludeField(const QString&)
{
    // By default the whole row is exported; a derived exporter leaves a column out by returning
    // false for its name.
    return true;
}

// Hook for further elements of a record: it is called after the fields and before the closing
// record tag, so what it writes belongs to the current row.
void TXMLExportBase::WriteRecordExtras(TDataSet*) {}

void TXMLExportBase::WriteHeader()
{
    // No encoding is declared, which in XML means UTF-8, and that is what WriteRawLine writes.
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    WriteLine(QStringLiteral("  <tables>"));
}

void TXMLExportBase::WriteClosingTags()
{
    WriteLine(QStringLiteral("  </tables>"));
    WriteLine(QStringLiteral("</root>"));
    FlushFile();
}

// The value is escaped, the name is not: a field name must already be usable as a tag. Line breaks
// in the value go out as they are, and ReadFieldValue joins the lines again.
void TXMLExportBase::WriteFieldLine(const QString& fieldName, const QString& value)
{
    WriteLine(QStringLiteral("        <") + fieldName + QLatin1Char('>') + EscapeXMLText(value) + QStringLiteral("</") + fieldName
              + QLatin1Char('>'));
}

namespace {

// Appends the value's bytes with the five characters XML escapes as their entities.
void AppendEscaped(QByteArray& out, const char* p, qsizetype n)
{
    // Start of the run not yet copied. For "a<b" the run "a" is appended, then "&lt;", and the
    // rest "b" after the loop. Working on single bytes is enough because the five characters are
    // ASCII.
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char* entity = nullptr;
        switch (p[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&apos;"; break;
        default: continue;
        }
        out.append(p + from, i - from);
        out.append(entity);
        from = i + 1;
    }
    out.append(p + from, n - from);
}

// Writes the last two decimal digits with a leading zero and no terminator: 5 gives "05", 2024
// gives "24". The number must not be negative.
void AppendTwo(char* p, int n)
{
    p[0] = char('0' + n / 10 % 10);
    p[1] = char('0' + n % 10);
}

// A separator of the regional settings as one byte: false when it is not plain ASCII.
bool AsciiSeparator(QChar c, char& out)
{
    // The date and time buffers have fixed positions with one byte for each separator; a character
    // that takes more bytes in UTF-8 would not fit.
    if (c.unicode() == 0 || c.unicode() >= 0x80)
        return false;
    out = char(c.unicode());
    return true;
}

} // namespace

// Fast path that appends a value straight as bytes, without going through QString. On false
// nothing has been appended, so the caller can add the escaped FieldText instead. A change to how
// a type is written has to be made in both methods.
bool TXMLExportBase::AppendFieldBytes(QByteArray& out, TField* field) const
{
    const TField::TRawValue raw = field->RawValue();
    const TFieldType type = field->DataType();
    const bool number = type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
    // A null number is written as "0" unless WriteNullNumbersEmpty is set, so by default it cannot
    // be told from a real zero when read back. Other types, integers among them, leave the element
    // empty.
    if (raw.Kind == TField::TRawValue::Null) {
        if (number && !WriteNullNumbersEmpty)
            out.append('0');
        return true;
    }
    if (raw.Kind == TField::TRawValue::Other)
        return false;
    char buf[64];
    switch (type) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        if (raw.Kind != TField::TRawValue::Float && raw.Kind != TField::TRawValue::Integer)
            return false;
        // The shortest digits that read back the same value, with "." whatever the regional
        // settings; a value that takes an exponent is left to the text of FieldText.
        const QChar separator = FormatSettings.DecimalSeparator;
        if (separator != QLatin1Char('.') && separator != QLatin1Char(','))
            return false;
        const double v = raw.Kind == TField::TRawValue::Float ? raw.D : double(raw.I);
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        if (r.ec != std::errc())
            return false;
        // Besides the exponent in text such as "1e+30", the letters i and n catch "inf" and "nan".
        for (const char* c = buf; c < r.ptr; ++c)
            if (*c == 'e' || *c == 'E' || *c == 'i' || *c == 'n')
                return false;
        out.append(buf, r.ptr - buf);
        return true;
    }
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        if (raw.Kind != TField::TRawValue::Float && raw.Kind != TField::TRawValue::Integer)
            return false;
        const double v = raw.Kind == TField::TRawValue::Float ? raw.D : double(raw.I);
        int y = 0, m = 0, d = 0;
        if (!TryDecodeDate(v, y, m, d))
            return false;
        if (type == ftDate) {
            // "DD/MM/YYYY" in the date separator, as the data files write a date.
            char sep = 0;
            if (y < 1000 || y > 9999 || !AsciiSeparator(FormatSettings.DateSeparator, sep))
                return false;
            AppendTwo(buf, d);
            buf[2] = sep;
            AppendTwo(buf + 3, m);
            buf[5] = sep;
            // The year goes in as two pairs: 2024 gives 20 and 24.
            AppendTwo(buf + 6, y / 100);
            AppendTwo(buf + 8, y % 100);
            out.append(buf, 10);
            return true;
        }
        // "YYYY-MM-DD" T "HH:NN:SS" in the time separator.
        char sep = 0;
        if (y < 1 || y > 9999 || !AsciiSeparator(FormatSettings.TimeSeparator, sep))
            return false;
        int h = 0, n = 0, sec = 0, ms = 0;
        DecodeTime(v, h, n, sec, ms);
        if (h < 0 || h > 99 || n < 0 || n > 99 || sec < 0 || sec > 99)
            return false;
        // A moment between whole seconds is left to FieldText, which writes it to its fraction.
        if (WritePreciseMoments && v > 0 && (ms != 0 || EncodeDateTime(y, m, d, h, n, sec, 0) != v))
            return false;
        AppendTwo(buf, y / 100);
        AppendTwo(buf + 2, y % 100);
        buf[4] = '-';
        AppendTwo(buf + 5, m);
        buf[7] = '-';
        AppendTwo(buf + 8, d);
        buf[10] = 'T';
        AppendTwo(buf + 11, h);
        buf[13] = sep;
        AppendTwo(buf + 14, n);
        buf[16] = sep;
        AppendTwo(buf + 17, sec);
        out.append(buf, 19);
        return true;
    }
    case ftTime: return false;
    case ftBoolean:
        if (raw.Kind != TField::TRawValue::Boolean)
            return false;
        out.append(raw.I ? "True" : "False");
        return true;
    default:
        // The field's own text: a text as it was read, an integer in its digits.
        if (raw.Kind == TField::TRawValue::Ascii) {
            // ASCII text can still hold "&" or "<", so it is escaped even on the fast path.
            AppendEscaped(out, raw.P, raw.Len);
            return true;
        }
        // An integer with an edit format is left to FieldText, as its text need not be the plain
        // digits.
        if (raw.Kind == TField::TRawValue::Integer && IsIntegerType(type) && field->EditFormat().isEmpty()) {
            const auto r = std::to_chars(buf, buf + sizeof buf, raw.I);
            out.append(buf, r.ptr - buf);
            return true;
        }
        return false;
    }
}

// Block variant of WriteTable. It appends records to the shared buffer and builds each column's
// tags once before the loop, not once for every row.
void TXMLExportBase::WriteTableBlocks(const QString& tableName, TDataSet* dataSet)
{
    WriteLine(QStringLiteral("    <") + tableName + QLatin1Char('>'));
    struct TColumn {
        TField* Field;
        QByteArray Start, End;
    };
    std::vector<TColumn> columns;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* f = dataSet->Fields().Fields(i);
        if (IncludeField(f->FieldName())) {
            const QByteArray name = f->FieldName().toUtf8();
            columns.push_back({f, "        <" + name + '>', "</" + name + ">\r\n"});
        }
    }
    QByteArray& out = Block();
    // Starts at the row the dataset stands on and leaves it at the end; the caller has to position
    // it first. A dataset already at its end gives a table element without records.
    while (!dataSet->Eof()) {
        out.append("      <record>\r\n");
        for (const TColumn& c : columns) {
            out.append(c.Start);
            if (!AppendFieldBytes(out, c.Field))
                out.append(EscapeXMLText(FieldText(c.Field)).toUtf8());
            out.append(c.End);
        }
        // Extras written through WriteRawLine land in the same buffer here, so they fall between
        // the fields and the closing tag.
        WriteRecordExtras(dataSet);
        out.append("      </record>\r\n");
        // Reported after the closing tag, when the buffer ends with a whole record.
        BlockWritten();
        dataSet->Next();
    }
    WriteLine(QStringLiteral("    </") + tableName + QLatin1Char('>'));
    FlushFile();
}

void TXMLExportBase::WriteTable(const QString& tableName, TDataSet* dataSet)
{
    if (BlockWrites()) {
        WriteTableBlocks(tableName, dataSet);
        return;
    }
    WriteLine(QStringLiteral("    <") + tableName + QLatin1Char('>'));
    std::vector<TField*> fields;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* f = dataSet->Fields().Fields(i);
        if (IncludeField(f->FieldName()))
            fields.push_back(f);
    }
    while (!dataSet->Eof()) {
        WriteLine(QStringLiteral("      <record>"));
        for (TField* f : fields)
            WriteFieldLine(f->FieldName(), FieldText(f));
        WriteRecordExtras(dataSet);
        WriteLine(QStringLiteral("      </record>"));
        // Flushing after each record hands the finished rows to the system one by one, so an
        // export that breaks off later still leaves them in the file.
        FlushFile();
        dataSet->Next();
    }
    WriteLine(QStringLiteral("    </") + tableName + QLatin1Char('>'));
    FlushFile();
}

// Returns plain, unescaped text; both table writers pass it through EscapeXMLText. Null handling
// is the same as in AppendFieldBytes.
QString TXMLExportBase::FieldText(TField* field) const
{
    const TFieldType type = field->DataType();
    const bool number = type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
    if (field->IsNull())
        return number && !WriteNullNumbersEmpty ? QStringLiteral("0") : QString();
    switch (type) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        QString t = XMLDataFloatText(field->AsFloat());
        // Numbers are written with a point whatever the regional settings, so that a file can be
        // read on a machine with other settings.
        if (FormatSettings.DecimalSeparator != QLatin1Char('.'))
            t.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
        return t;
    }
    case ftDate:
    case ftTime: return XMLDataDateText(field);
    case ftDateTime:
    case ftTimeStamp: {
        const TDateTime v = field->AsDateTime();
        int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
        if (!TryDecodeDate(v, y, m, d))
            return XMLDataDateText(field);
        DecodeTime(v, h, n, s, ms);
        const QChar sep = FormatSettings.TimeSeparator;
        const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        const QString whole = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')) + QLatin1Char('-') + two(m) + QLatin1Char('-') + two(d)
                              + QLatin1Char('T') + two(h) + sep + two(n) + sep + two(s);
        // The reading routine itself decides whether whole seconds are exact. If they are, the
        // shorter form is kept even with WritePreciseMoments set.
        if (!WritePreciseMoments || v <= 0 || XMLDateTimeFromText(whole) == v)
            return whole;
        // A moment between whole seconds (a time the clock or the server stamped): written to the
        // fraction of its second that reads back as the same value.
        const QString precise = PreciseXMLDateTimeText(v);
        // With no precise text to be had, the moment is written to its whole second.
        return precise.isEmpty() ? whole : precise;
    }
    case ftBoolean: return field->AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    default: return field->AsString();
    }
}

QString TXMLExportBase::EscapeXMLText(const QString& text)
{
    // Most values (numbers, dates, names) hold none of the five characters: they are written as they are.
    static constexpr char16_t special[] = u"&<>\"'";
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() < 128 && std::char_traits<char16_t>::find(special, 5, c.unicode())) {
            plain = false;
            break;
        }
    if (plain)
        return text;
    QString t = text;
    // The ampersand must go first. Replaced last, it would also change the entities just made, and
    // "<" would end up as "&amp;lt;".
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    t.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return t;
}

// --- reading --------------------------------------------------------------------------------------

TXMLImportBase::TXMLImportBase() = default;

TXMLImportBase::~TXMLImportBase() = default;

void TXMLImportBase::ClearRecords()
{
    Records.clear();
    // CurrentRecord points into Records, so it would dangle once the list is cleared.
    CurrentRecord = nullptr;
    RecordCount = 0;
}

// Takes the first tag of the next line: for "      <record>" FTagPosition is 7 and FTag "record".
// A line without a tag sets FTagPosition to 0 and leaves FTag as it was. At the end of the file
// nothing changes.
void TXMLImportBase::ReadLine()
{
    QString line, end;
    if (!ReadRawLine(line, end))
        return;
    FLine = line;
    FLineEnd = end;
    const int lt = line.indexOf(QLatin1Char('<'));
    FTagPosition = lt + 1;
    if (lt >= 0) {
        const int gt = line.indexOf(QLatin1Char('>'), lt + 1);
        if (gt >= 0)
            FTag = line.mid(lt + 1, gt - lt - 1);
    }
}

bool TXMLImportBase::AtTablesEnd() const
{
    // The end of the file counts as the end of the element here and in the two tests below, so a
    // file cut short ends the loops instead of holding them forever.
    return FTag == QLatin1String("/tables") || AtFileEnd();
}

bool TXMLImportBase::AtTableEnd() const
{
    return FTag == QLatin1Char('/') + TableName || AtFileEnd();
}

bool TXMLImportBase::AtRecordEnd() const
{
    return FTag == QLatin1String("/record") || AtFileEnd();
}

// Leaves the reader on the opening tag of the tables element, where ReadTable expects it.
bool TXMLImportBase::FindTables()
{
    while (!AtFileEnd()) {
        if (FTag == QLatin1String("tables"))
            return true;
        ReadLine();
    }
    return false;
}

bool TXMLImportBase::ReadTable()
{
    ClearRecords();
    ReadLine();
    if (AtTablesEnd())
        return false;
    TableName = FTag;
    // When streaming, the records are left to the caller, who calls ReadRecord until AtTableEnd.
    // They still collect in Records, so ClearRecords has to be called between them to keep memory
    // low.
    if (StreamRecords)
        return true;
    // FTag still holds the opening tag at this point. In an empty table the first ReadRecord meets
    // the closing tag and returns without a record.
    while (!AtTableEnd())
        ReadRecord();
    return true;
}

// Each record is allocated on its own, so CurrentRecord stays valid when the list grows.
void TXMLImportBase::NewRecord()
{
    Records.push_back(std::make_unique<TTableRecord>());
    CurrentRecord = Records.back().get();
    ++RecordCount;
}

// Whatever tag comes next, other than the table's end, opens a record; its name is not compared
// with "record".
void TXMLImportBase::ReadRecord()
{
    ReadLine();
    if (AtTableEnd())
        return;
    NewRecord();
    while (!AtRecordEnd())
        ReadField();
    // A record with no elements at all is dropped again. One whose elements are all empty stays,
    // because its nulls are data.
    if (CurrentRecord && CurrentRecord->FieldCount() == 0 && CurrentRecord->EmptyFields.isEmpty()) {
        Records.pop_back();
        CurrentRecord = nullptr;
        --RecordCount;
    }
}

void TXMLImportBase::ReadField()
{
    ReadFieldValue();
    // The line just read may have been the closing record tag, which is not a field.
    if (!AtRecordEnd())
        AddField();
}

void TXMLImportBase::ReadFieldValue()
{
    ReadLine();
    // Kept from the first line of the value, so that a message about a long text points to where
    // it starts.
    FValueLine = LineNumber();
    if (AtRecordEnd())
        return;
    const QString endTag = QStringLiteral("</") + FTag + QLatin1Char('>');
    // A value with line breaks goes on over the following lines, each joined with the line end it had.
    QString joined = FLine;
    bool found = FLine.contains(endTag);
    const auto checkLength = [&] {
        // The allowance covers both tags: for "Name", "<Name>" and "</Name>" take 2 * 4 + 5 = 13
        // characters. Checking after each joined line stops a missing end tag from pulling the
        // rest of a large file into memory.
        if (MaxValueLength > 0 && joined.size() > MaxValueLength + 2 * FTag.size() + 5)
            throw EConvertError(QStringLiteral("Line %1: the value of the element <%2> is longer than %3 characters.")
                                    .arg(FValueLine)
                                    .arg(FTag.left(40))
                                    .arg(MaxValueLength));
    };
    checkLength();
    while (!found && !AtFileEnd()) {
        QString next, end;
        if (!ReadRawLine(next, end))
            break;
        // FLineEnd is still the end of the line before, which belongs between the two; it is
        // replaced by the new line's end afterwards.
        joined += FLineEnd + next;
        FLineEnd = end;
        found = next.contains(endTag);
        checkLength();
    }
    FLine = joined;
    const int length = int(FTag.size());
    // For "        <Name>abc</Name>" FTagPosition is 9, so start is 8 + 4 + 2 = 14, and count is
    // 24 - 7 - 14 = 3. The count runs back from the end of the text, so the closing tag must be
    // the last thing on its line.
    const int start = (FTagPosition - 1) + length + 2;
    const int count = int(joined.size()) - (length + 3) - start;
    FValue = FTagPosition > 0 && count > 0 ? UnescapeXMLText(joined.mid(start, count)) : QString();
}

void TXMLImportBase::AddField()
{
    if (!CurrentRecord)
        return;
    // An empty value goes to EmptyFields by name instead of to Fields, which lets an importer tell
    // "set to null" from "not in the file".
    if (FValue.isEmpty()) {
        // "<Name></Name>" or "<Name/>": the element is there, its value null.
        QString name = FTag.trimmed();
        if (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        name = name.trimmed();
        // Keeps out closing tags, tags with a space in them and names already noted.
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('/')) && !name.contains(QLatin1Char(' ')) && !CurrentRecord->EmptyFields.contains(name))
            CurrentRecord->EmptyFields << name;
        return;
    }
    // Fields of the same name are all kept in file order; Value returns the first.
    CurrentRecord->Fields.push_back(TFieldDefinition{FTag, FValue, FValueLine});
}

QString TXMLImportBase::UnescapeXMLText(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString t = text;
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand comes last here, the reverse of EscapeXMLText: "&amp;lt;" must become the text
    // "&lt;", not "<".
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

// --- values ---------------------------------------------------------------------------------------

void SetFieldFromXMLText(TField* field, const QString& text)
{
    // Empty text means null for text fields too. Text of blanks alone is not empty: a text field
    // keeps it, while a number or boolean field raises a conversion error.
    if (text.isEmpty()) {
        field->Clear();
        return;
    }
    const QString t = text.trimmed();
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        field->SetAsLargeInt(v);
        return;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        bool ok = false;
        // A comma is taken as the decimal point, so "3,5" gives 3.5. Thousands separators are not
        // understood: "1,234.5" turns into "1.234.5" and is refused.
        const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        field->SetAsFloat(v);
        return;
    }
    case ftBoolean: {
        const QString b = t.toLower();
        // "-1" counts as true beside "1"; another number, such as "2", is refused rather than
        // guessed at.
        if (b == QLatin1String("true") || b == QLatin1String("yes") || b == QLatin1String("-1") || b == QLatin1String("1"))
            field->SetAsBoolean(true);
        else if (b == QLatin1String("false") || b == QLatin1String("no") || b == QLatin1String("0"))
            field->SetAsBoolean(false);
        else
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
        return;
    }
    case ftDate:
    case ftTime: field->SetAsDateTime(XMLDataReadDate(t, field->DataType())); return;
    case ftDateTime:
    case ftTimeStamp: field->SetAsDateTime(XMLDateTimeFromText(t)); return;
    // Text is stored untrimmed, with its leading and trailing blanks.
    default: field->SetAsString(text); return;
    }
}

} // namespace Exchange
