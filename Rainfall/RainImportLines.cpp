// The rainfall file's lines: reading the file, the four line layouts, where a month ends and the
// years a file covers.

#include "Rainfall/RainImportForm.h"

#include "Shared/Shell/Global.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/StringList.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Characters first to last (numbered from 1) of the text, trimmed; what lies beyond its end is empty.
QStringView LineColumns(QStringView text, int first, int last)
{
    return text.mid(first - 1, last - first + 1).trimmed();
}

// A whole number, as the text says it (trimmed); ok false when it is none.
int LineWholeNumber(QStringView text, bool& ok)
{
    return text.trimmed().toInt(&ok);
}

// A whole number that must be one: EConvertError otherwise.
int LineRequiredWholeNumber(QStringView text)
{
    bool ok = false;
    const int value = LineWholeNumber(text, ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed()));
    return value;
}

// An amount in millimetres: a number with a point, 0 when the text is empty or no number.
double LineAmount(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// A usable year: exactly four characters (trimmed) of a whole number above 0.
bool IsLineYear(QStringView text)
{
    const QStringView t = text.trimmed();
    bool ok = false;
    return t.size() == 4 && t.toInt(&ok) != 0 && ok;
}

// The day column: "0", "00" and "99" mark a month total; any other whole number is the day; text that
// is not one gives a line without a day.
void ReadLineDay(QStringView dayText, TRainLine& out)
{
    out.MonthTotal = dayText == QLatin1String("0") || dayText == QLatin1String("00") || dayText == QLatin1String("99");
    bool ok = false;
    const int day = LineWholeNumber(dayText, ok);
    out.Day = out.MonthTotal || !ok ? 0 : day;
}

// The month column of the fixed-column, SIM and generic CSV layouts: empty gives January.
int ReadLineMonth(QStringView monthText)
{
    return monthText.isEmpty() ? 1 : LineRequiredWholeNumber(monthText);
}

// The wet days of a month total line: columns 33-34 of the raw line, 0 when not a number.
void ReadLineWetDays(QStringView rawLine, TRainLine& out)
{
    bool ok = false;
    const int wets = LineWholeNumber(LineColumns(rawLine, 33, 34), ok);
    out.WetDays = out.MonthTotal && ok ? wets : 0;
}

QStringList BureauLineFields(const QString& line)
{
    TStringList fields;
    ParseStringEx(line, &fields, false, true);
    QStringList out;
    for (int i = 0; i < fields.Count(); ++i)
        out << fields.Strings(i);
    return out;
}

// The month position of a line, as the layout places it, read as a whole number (0 when it is none).
int LineMonthNumber(const QString& line, const TRainFileLayout& layout)
{
    bool ok = false;
    int month = 0;
    if (layout.Kind == rfkFixed) {
        month = LineWholeNumber(LineColumns(line, layout.Columns == rcVariantB ? 14 : 16, layout.Columns == rcVariantB ? 15 : 17), ok);
    } else if (layout.Bureau) {
        const QStringList fields = BureauLineFields(line);
        month = fields.size() >= 4 ? LineWholeNumber(fields[3], ok) : 0;
    } else {
        month = LineWholeNumber(LineColumns(QStringView(line).trimmed(), 5, 6), ok);
    }
    return ok ? month : 0;
}

// A scan over the lines from first to last (forwards) or down to last, taking the year of the first line of at
// least minLength characters whose columns give one; lastLooked is the columns text of the last line
// it looked at.
bool ScanLineYear(const QStringList& lines, int first, int last, bool forwards, int minLength, int fromColumn, int toColumn, int& year,
                  QString* lastLooked = nullptr)
{
    const int step = forwards ? 1 : -1;
    for (int i = first; forwards ? i <= last : i >= last; i += step) {
        if (i < 0 || i >= lines.size())
            continue;
        const QString& line = lines[i];
        if (line.size() < minLength)
            continue;
        const QString raw = line.mid(fromColumn - 1, toColumn - fromColumn + 1);
        if (lastLooked)
            *lastLooked = raw;
        if (IsLineYear(raw)) {
            year = raw.trimmed().toInt();
            return true;
        }
    }
    return false;
}

[[noreturn]] void NoLineYear()
{
    throw EConvertError(QStringLiteral("'' is not a valid integer value"));
}

} // namespace

QStringList ReadRainfallFileLines(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.exists() && info.size() > MaxRainfallFileSize)
        throw ERainfallFileTooLarge(QStringLiteral("File %1 is larger than %2 MB and is not read as a rainfall file.")
                                        .arg(fileName)
                                        .arg(MaxRainfallFileSize / (1024 * 1024)));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QString text = DecodeText(file.read(MaxRainfallFileSize + 1), QStringLiteral("Windows-1252"));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

TRainFileLayout RainFileLayoutFor(const QString& fileName, int tag)
{
    TRainFileLayout layout;
    if (tag == 1) {
        layout.Kind = rfkCSV;
        layout.Bureau = true;
        return layout;
    }
    const QString extension = QFileInfo(fileName).suffix().toLower();
    layout.Kind = extension == QLatin1String("sim") ? rfkSIM : extension == QLatin1String("csv") ? rfkCSV : rfkFixed;
    return layout;
}

bool ParseFixedLine(const QString& line, TRainColumns columns, TRainLine& out)
{
    out = TRainLine();
    if (line.trimmed().size() < 29)
        return false;
    const bool b = columns == rcVariantB;
    const QStringView yearText = LineColumns(line, b ? 9 : 11, b ? 12 : 14);
    if (!IsLineYear(yearText))
        return false;
    out.YearText = yearText.toString();
    const QStringView dayText = LineColumns(line, b ? 17 : 19, b ? 18 : 20);
    QStringView monthText = LineColumns(line, b ? 14 : 16, b ? 15 : 17);
    QStringView amountText = LineColumns(line, b ? 27 : 26, b ? 32 : 31);
    if (!b && dayText == QLatin1String("0")) {
        // A month total written a column to the left.
        monthText = LineColumns(line, 15, 16);
        amountText = LineColumns(line, 21, 26);
    }
    ReadLineDay(dayText, out);
    out.Month = ReadLineMonth(monthText);
    out.Amount = LineAmount(amountText);
    ReadLineWetDays(line, out);
    return true;
}

bool ParseDelimitedLine(const QString& line, const TRainFileLayout& layout, TRainLine& out)
{
    out = TRainLine();
    const QStringView trimmed = QStringView(line).trimmed();
    if (layout.Bureau) {
        if (trimmed.size() < 10)
            return false;
        const QStringList fields = BureauLineFields(line);
        if (fields.size() < 5)
            throw EConvertError(QStringLiteral("The line \"%1\" has fewer than five fields.").arg(trimmed));
        out.YearText = fields[2];
        if (!IsLineYear(out.YearText))
            return false;
        out.Month = LineRequiredWholeNumber(fields[3]);
        out.Amount = LineAmount(fields[4]);
        out.MonthTotal = true;
        ReadLineWetDays(line, out);
        return true;
    }
    if (trimmed.size() < (layout.Kind == rfkSIM ? 12 : 10))
        return false;
    const QStringView yearText = LineColumns(trimmed, 1, 4);
    if (!IsLineYear(yearText))
        return false;
    out.YearText = yearText.toString();
    ReadLineDay(LineColumns(trimmed, 7, 8), out);
    out.Month = ReadLineMonth(LineColumns(trimmed, 5, 6));
    QStringView rest = trimmed.mid(8).trimmed();
    if (layout.Kind == rfkSIM) {
        rest.chop(1);
    } else {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma >= 0)
            rest = rest.mid(comma + 1);
    }
    out.Amount = LineAmount(rest);
    ReadLineWetDays(line, out);
    return true;
}

bool ParseRainLine(const QString& line, const TRainFileLayout& layout, TRainLine& out)
{
    return layout.Kind == rfkFixed ? ParseFixedLine(line, layout.Columns, out) : ParseDelimitedLine(line, layout, out);
}

bool MonthEndsAfter(const QStringList& lines, int index, int month, const TRainFileLayout& layout)
{
    if (index + 1 >= lines.size())
        return true;
    return LineMonthNumber(lines[index + 1], layout) != month;
}

TRainYearSpan GetMetYears(const QStringList& lines, TRainColumns& columns)
{
    TRainYearSpan span;
    const int last = int(lines.size()) - 1;
    QString lastLooked;
    columns = rcVariantA;
    if (!ScanLineYear(lines, 1, last, true, 15, 11, 14, span.Start, &lastLooked)) {
        if (!lastLooked.contains(QLatin1Char(' ')))
            NoLineYear();
        columns = rcVariantB;
        if (!ScanLineYear(lines, 1, last, true, 15, 9, 12, span.Start))
            NoLineYear();
    }
    const bool b = columns == rcVariantB;
    if (!ScanLineYear(lines, last, 1, false, 15, b ? 9 : 11, b ? 12 : 14, span.End))
        NoLineYear();
    return span;
}

TRainYearSpan GetSIMYears(const QStringList& lines)
{
    TRainYearSpan span;
    const int last = int(lines.size()) - 1;
    if (!ScanLineYear(lines, 1, last, true, 5, 1, 4, span.Start) || !ScanLineYear(lines, last, 1, false, 5, 1, 4, span.End))
        NoLineYear();
    return span;
}

bool BureauHeadingsFit(const QString& headingLine)
{
    const QStringList fields = BureauLineFields(headingLine);
    if (fields.size() < 6)
        return false;
    static const char* const words[] = {"station number", "year", "month", "monthly precipitation"};
    for (int i = 0; i < 4; ++i)
        if (!fields[i + 1].contains(QLatin1String(words[i]), Qt::CaseInsensitive))
            return false;
    return true;
}

QString BureauHeadingProblem()
{
    return QStringLiteral("TAV cannot import this file as it is not in the expected format.") + QStringLiteral("\n\n")
           + QStringLiteral("The Bureau of Meteorology have published two data formats...\n\"One month per line\" and \"12 months per line\"\n\nTAV "
                            "only supports the \"One month per line\" format at present.")
           + QStringLiteral("\n\n")
           + QStringLiteral("This file must contain the following words in each of the Column Heading names...\n\nColumn 2 : \"Station "
                            "Number\"\n\nColumn 3 : \"Year\"\n\nColumn 4 : \"Month\"\n\nColumn 5 : \"Monthly Precipitation\"");
}

TRainYearSpan GetCSVYears(const QStringList& lines, bool bureau)
{
    TRainYearSpan span;
    if (bureau) {
        const auto yearOf = [&](int index) {
            const QStringList fields = index < lines.size() ? BureauLineFields(lines[index]) : QStringList();
            return LineRequiredWholeNumber(fields.size() >= 3 ? fields[2] : QString());
        };
        span.Start = yearOf(1);
        span.End = yearOf(int(lines.size()) - 1);
        return span;
    }
    const int last = int(lines.size()) - 1;
    if (!ScanLineYear(lines, 0, last, true, 5, 1, 4, span.Start) || !ScanLineYear(lines, last, 0, false, 5, 1, 4, span.End))
        NoLineYear();
    return span;
}
