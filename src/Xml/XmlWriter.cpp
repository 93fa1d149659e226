/*
 * Streams one XML document at a time as UTF-8 into a process-wide file. Calls must run from
 * CreateXmlFile to CloseXmlFile, since the file handle and the indent level are shared state
 * without locking. The tag functions all end in WriteTagLine, which lays out one line and adjusts
 * the level, and every byte then leaves through Write. The escaping and time stamp functions at
 * the end need no open file.
 */
#include "src/Xml/XmlWriter.h"

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

namespace {

// The process-wide output file and indent level of the writer.
QFile& OutputFile()
{
    static QFile file;
    return file;
}

int gIndentLevel = 0;

void CheckOpen()
{
    if (!OutputFile().isOpen())
        throw EInOutError(QStringLiteral("File not open"));
}

void Write(const QString& text)
{
    CheckOpen();
    QFile& file = OutputFile();
    const QByteArray bytes = text.toUtf8();
    // Compared in bytes, not characters: one "é" is two bytes in UTF-8.
    if (file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write to file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

void Flush()
{
    QFile& file = OutputFile();
    if (!file.flush())
        throw EInOutError(QStringLiteral("Cannot write to file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

// A value as the run time shows it: numbers and dates in the current formats, Booleans as True/False.
QString ValueText(const Variant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return DateToStr(QDateToDateTime(value.toDate()));
    case QMetaType::QTime:
        return TimeToStr(QTimeToDateTime(value.toTime()));
    case QMetaType::QDateTime:
        return DateTimeToStr(QDateTimeToDateTime(value.toDateTime()));
    default:
        return value.toString();
    }
}

void WriteTagLine(const QString& tag, const QString* content)
{
    // Checked before the level changes, so a call without an open file throws and leaves the
    // indent as it was.
    CheckOpen();
    // Dropped before the line is built, so a closing tag lines up with its opening one: a root at
    // 0 puts its children at 2, and "/root" returns to 0.
    if (tag.startsWith(u'/'))
        gIndentLevel -= 2;
    QString line;
    if (gIndentLevel > 0)
        line.fill(u' ', gIndentLevel);
    line += u'<' + tag + u'>';
    if (content) {
        // The closing tag names the element only, without the attributes of the opening tag.
        qsizetype nameEnd = 0;
        while (nameEnd < tag.size() && tag[nameEnd].unicode() > 32)
            ++nameEnd;
        line += *content + QStringLiteral("</") + tag.left(nameEnd) + u'>';
    }
    line += u'\n';
    Write(line);
    // Content that is present but empty still closes its element on the line, so only a bare
    // opening tag raises the level.
    if (!tag.startsWith(u'/') && !content && !tag.endsWith(u'/'))
        gIndentLevel += 2;
}

// A two-digit (or four-digit) part of the compact date-time; a part that begins with 0 is read from its
// second character.
int DatePart(const QString& s, int from, int count)
{
    // Positions count from 1 while mid counts from 0. A part "05" is converted as "5", and "00" as
    // "0".
    QString part = s.mid(from - 1, count);
    if (part.startsWith(u'0'))
        part = part.mid(1);
    return StrToInt(part);
}

} // namespace

void CreateXmlFile(const QString& fileName)
{
    QFile& file = OutputFile();
    // QFile must be closed before its name may change.
    if (file.isOpen())
        file.close();
    file.setFileName(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    Write(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>\n"));
}

void WriteXmlTag(const QString& tag)
{
    WriteTagLine(tag, nullptr);
}

void WriteXmlTag(const QString& tag, const Variant& value)
{
    // A Null leaves the element open and the indent raised, so the caller still has to write the
    // closing tag.
    if (VarIsNull(value)) {
        WriteTagLine(tag, nullptr);
        return;
    }
    const QString text = XMLEscape(ValueText(value));
    WriteTagLine(tag, &text);
}

void WriteXmlMarkupTag(const QString& tag, const QString& markup)
{
    WriteTagLine(tag, &markup);
}

void WriteXmlText(const QString& text)
{
    Write(XMLEscape(text));
    Flush();
}

void CloseXmlFile()
{
    QFile& file = OutputFile();
    CheckOpen();
    // Buffered bytes may fail only now, and close returns no result, so the explicit flush is what
    // turns such a failure into an exception.
    Flush();
    file.close();
}

int XmlIndentLevel()
{
    return gIndentLevel;
}

QString XMLEscape(const QString& s)
{
    QString r = s;
    // Replaced later, it would also hit the entities made below, turning "<" into "&amp;lt;".
    r.replace(u'&', QStringLiteral("&amp;"));
    r.replace(u'"', QStringLiteral("&quot;"));
    r.replace(u'<', QStringLiteral("&lt;"));
    r.replace(u'>', QStringLiteral("&gt;"));
    r.replace(u'\'', QStringLiteral("&apos;"));
    return r;
}

QString XMLUnEscape(const QString& s)
{
    QString r = s;
    r.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    r.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    r.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    r.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Last, so that "&amp;lt;" gives the text "&lt;" and is not decoded a second time into "<".
    r.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return r;
}

QString XMLDateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("YYYYMMDD"), value) + u'T' + FormatDateTime(QStringLiteral("hh:nn:ss"), value);
}

TDateTime XMLStrToDateTime(const QString& s)
{
    try {
        // Eight date digits, a separator and eight time characters make 17. The exception needs no
        // text because the handler below replaces it, as it does those from the number and date
        // conversions.
        if (s.size() < 17)
            throw EConvertError(QString());
        const int year = DatePart(s, 1, 4);
        const int month = DatePart(s, 5, 2);
        const int day = DatePart(s, 7, 2);
        const int hour = DatePart(s, 10, 2);
        const int minute = DatePart(s, 13, 2);
        const int second = DatePart(s, 16, 2);
        return EncodeDateTime(year, month, day, hour, minute, second, 0);
    } catch (const Exception&) {
        throw Exception(u'"' + s + QStringLiteral("\" is not a valid XML date/time"));
    }
}
