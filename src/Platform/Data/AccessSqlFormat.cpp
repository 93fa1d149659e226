// Conversions and the Format function of the Access functions: numbers, texts and dates as Access
// turns one into the other.

#include "src/Platform/Data/AccessSqlTree.h"
#include "src/Platform/Data/AccessSqlValues.h"

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QLocale>
#include <cmath>

namespace AccessSql::Values {

// Whole numbers below 1e15 in size are printed as integers, so 1234567890123 keeps its digits
// instead of risking an exponent, and -0.0 comes out as "0". The bound keeps the cast to qint64
// exact. Fractions, larger numbers, infinities and NaN go to FloatToStr.
QString NumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return FloatToStr(value);
}

// Null gives an empty string here, the same text as an empty Text value, so a caller that must
// tell the two apart has to test IsNull first, as FormatValue and TextArg do.
QString ValueText(const Value& value)
{
    switch (value.K) {
    case Value::Null:
        return QString();
    case Value::Integer:
        return QString::number(value.I);
    case Value::Real:
        return NumberText(value.D);
    case Value::Text:
        return value.S;
    case Value::Blob:
        return QString::fromUtf8(value.B);
    }
    return QString();
}

// Writes to value only on success, so the caller's default survives a text that is no number.
bool TextToNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // This filter runs before the parsers so that words such as "inf" or "nan" and hexadecimal
    // forms are refused whatever a parser would accept. At least one digit is required, which
    // rules out "-", "." and "e".
    bool digit = false;
    for (const QChar c : t) {
        if (c.isDigit())
            digit = true;
        else if (!QStringLiteral("+-.eE").contains(c) && c != FormatSettings.DecimalSeparator)
            return false;
    }
    if (!digit)
        return false;
    // The reading by the format settings goes first. With a decimal comma "1,5" is read here,
    // while "1.5" can still succeed through the C locale below.
    double v = 0;
    if (TryStrToFloat(t, v)) {
        value = v;
        return true;
    }
    bool ok = false;
    v = QLocale::c().toDouble(t, &ok);
    if (ok)
        value = v;
    return ok;
}

// Two RTL readers get the first claim on the text, a date with time and then a time alone. The
// literal parser sees just the texts that both refuse.
bool TextToDate(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    TDateTime v = 0;
    if (TryStrToDateTime(t, v) || TryStrToTime(t, v)) {
        value = v;
        return true;
    }
    // The literal parser is handed a blank between date and time, so "2024-05-01T10:00" becomes
    // "2024-05-01 10:00" first.
    QString iso = t;
    iso.replace(QLatin1Char('T'), QLatin1Char(' '));
    return Tree::ParseDateLiteral(iso, value);
}

// The words are compared without case, and any other text counts through its number: "0.5" and
// "-1" are true, "0" is false. A text that is neither word nor number returns false and leaves
// value untouched.
bool TextToBool(const QString& text, bool& value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    double x = 0;
    if (!TextToNumber(t, x))
        return false;
    value = x != 0;
    return true;
}

// Null and Blob fail without touching result, so a caller that wants Null to stay Null must check
// for it before calling.
bool ToNumber(const Value& value, double& result)
{
    switch (value.K) {
    case Value::Integer:
    case Value::Real:
        result = value.Num();
        return true;
    case Value::Text:
        return TextToNumber(value.S, result);
    default:
        return false;
    }
}

// A number already is a day count and passes through unchanged; just Text is parsed. Null and Blob
// fail, as in ToNumber.
bool ToDate(const Value& value, double& result)
{
    switch (value.K) {
    case Value::Integer:
    case Value::Real:
        result = value.Num();
        return true;
    case Value::Text:
        return TextToDate(value.S, result);
    default:
        return false;
    }
}

// Scales by a power of ten, takes the floor and adds one where the rest is above a half, or is
// exactly a half over an odd floor. 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3
// and becomes 4. The same test serves negative numbers: -2.5 has floor -3, rest 0.5, and becomes
// -2.
double RoundHalfEven(double value, int decimals)
{
    const double p = std::pow(10.0, decimals);
    const double scaled = value * p;
    double r = std::floor(scaled);
    const double diff = scaled - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0))
        r += 1;
    return r / p;
}

namespace {

// The places of a picture outside quotes and backslash escapes.
QString Unquoted(const QString& format)
{
    // FormatNumber, FormatDate, FormatText and FormatValue look for their control characters in
    // this reduced text, so a quoted or escaped character cannot switch a mode: 0"%" is reduced to
    // 0 and does not multiply by 100.
    QString out;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            const int end = format.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote runs to the end of the picture, so the rest counts as literal.
            i = end < 0 ? int(format.size()) : end;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Splits a picture at the semicolons that stand outside quotes. The result has at least one entry,
// since the last piece is added even when it is empty; quotes and backslashes stay in the pieces
// for NumberPicture.
QStringList Sections(const QString& format)
{
    QStringList sections;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // The escaped character is copied along with its backslash, so "\;" does not split the
        // picture and an escaped quote does not flip the quoted state.
        if (!quoted && c == QLatin1Char('\\') && i + 1 < format.size()) {
            cur += c;
            cur += format.at(++i);
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

// A number picture of VB in the form FormatFloat reads: "\x" becomes a quoted x.
QString NumberPicture(const QString& section)
{
    QString out;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            const QChar x = section.at(++i);
            // A double quote cannot stand between double quotes, so it is wrapped in single quotes
            // instead.
            out += x == QLatin1Char('"') ? QStringLiteral("'\"'") : QLatin1Char('"') + QString(x) + QLatin1Char('"');
            continue;
        }
        out += c;
    }
    return out;
}

// Picks the section for the sign, scales percentages and hands FormatFloat that one section. The
// choice uses the value before rounding. With "0;(0)", -5 takes the second section and is passed
// as 5, giving "(5)".
QString FormatNumber(const QString& format, double value)
{
    const QStringList sections = Sections(format);
    QString section = sections.value(0);
    double v = value;
    // A missing or empty negative section falls back to the first one, and there the value keeps
    // its sign. The zero section below falls back in the same way.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        // The negative section shows the value without its sign.
        section = sections[1];
        v = -value;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    // The scaling happens here, before the call: 0.25 under "0.00%" is passed on as 25. Just the
    // chosen section is searched, so a percent sign in another section has no effect.
    if (Unquoted(section).contains(QLatin1Char('%')))
        v *= 100;
    return FormatFloat(NumberPicture(section), v);
}

// Week 1 is the one that holds 1 January, and weeks start on Sunday, which DayOfWeek counts as 1.
// If 1 January is a Monday (2), 6 January gives (6 + 2 - 2) / 7 + 1 = 1 and Sunday the 7th gives 7
// / 7 + 1 = 2.
int WeekOfYear(TDateTime date)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    const int jan1 = DayOfWeek(EncodeDate(y, 1, 1));
    return (DayOfTheYear(date) + jan1 - 2) / 7 + 1;
}

// Pads but does not shorten, which is why the year is reduced with % 100 before it comes here.
QString Two(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// Walks the picture once from left to right. Each pass takes one token at i, either a literal, a
// separator, an AM/PM marker or a run of one letter, and moves i past it.
QString FormatDate(const QString& format, double date)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(date, y, mo, d, h, mi, s, ms);
    // The whole picture is searched up front because the marker normally stands after the hour
    // that it changes: in "h:nn am/pm" the h is written before the loop reaches the marker.
    const QString lower = Unquoted(format).toLower();
    const bool twelveHour = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
        || lower.contains(QLatin1String("ampm"));
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    QString out;
    // Lets "m" mean minutes when the letter run before it was an hour. Literals, separators and
    // markers use continue and leave the flag alone, so it survives the colon in "hh:mm"; any
    // other date letter clears it.
    bool afterHour = false;
    const int n = int(format.size());
    for (int i = 0; i < n;) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            const int end = format.indexOf(QLatin1Char('"'), i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                out += format.at(i + 1);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += FormatSettings.DateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += FormatSettings.TimeSeparator;
            ++i;
            continue;
        }
        // The markers must be tested before the letter runs, or their "m" would be taken for a
        // month. This form and "a/p" copy their letters from the picture and so keep its case;
        // "ampm" takes the texts of the format settings.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const QString am = format.mid(i, 2), pm = format.mid(i + 3, 2);
            out += h < 12 ? am : pm;
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += h < 12 ? format.at(i) : format.at(i + 2);
            i += 3;
            continue;
        }
        if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += h < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString;
            i += 4;
            continue;
        }
        const QChar l = c.toLower();
        // A run ignores case, so "Dd" counts as two. Its length selects the form within the cases
        // below.
        int run = 1;
        while (i + run < n && format.at(i + run).toLower() == l)
            ++run;
        bool hour = false;
        switch (l.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(d);
            else if (run == 2)
                out += Two(d);
            else if (run == 3)
                out += FormatSettings.ShortDayNames.value(DayOfWeek(date) - 1);
            else if (run == 4)
                out += FormatSettings.LongDayNames.value(DayOfWeek(date) - 1);
            else if (run == 5)
                out += FormatDateTime(QStringLiteral("ddddd"), date);
            else
                out += FormatDateTime(QStringLiteral("dddddd"), date);
            break;
        case 'w':
            out += run == 1 ? QString::number(DayOfWeek(date)) : QString::number(WeekOfYear(date));
            break;
        case 'm':
            // In "hh:mm d/m" the first run gives minutes, and the "d" has cleared the flag before
            // the last "m", which gives the month. Three or more letters mean a month name even
            // after an hour.
            if (afterHour && run <= 2)
                out += run == 1 ? QString::number(mi) : Two(mi);
            else if (run == 1)
                out += QString::number(mo);
            else if (run == 2)
                out += Two(mo);
            else if (run == 3)
                out += FormatSettings.ShortMonthNames.value(mo - 1);
            else
                out += FormatSettings.LongMonthNames.value(mo - 1);
            break;
        case 'q':
            // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
            out += QString::number((mo - 1) / 3 + 1);
            break;
        case 'y':
            if (run == 1)
                out += QString::number(DayOfTheYear(date));
            else if (run == 2)
                out += Two(y % 100);
            else if (run == 3)
                out += Two(y % 100) + QString::number(DayOfTheYear(date));
            else
                out += QString::number(y).rightJustified(4, QLatin1Char('0'));
            break;
        case 'h': {
            const int hv = twelveHour ? h12 : h;
            out += run == 1 ? QString::number(hv) : Two(hv);
            hour = true;
            break;
        }
        case 'n':
            out += run == 1 ? QString::number(mi) : Two(mi);
            break;
        case 's':
            out += run == 1 ? QString::number(s) : Two(s);
            break;
        case 't':
            if (run >= 5)
                out += FormatDateTime(QStringLiteral("tt"), date);
            else
                out += format.mid(i, run);
            break;
        case 'c':
            out += FormatDateTime(QStringLiteral("c"), date);
            break;
        default:
            out += format.mid(i, run);
            // Unknown characters are copied and skip the reset of afterHour below, so "hh mm"
            // still reads minutes after the blank.
            i += run;
            continue;
        }
        afterHour = hour;
        i += run;
    }
    return out;
}

// Spreads the characters of the text over the @ and & places of the picture, then writes the
// picture with them filled in. Without any place the text itself is the result, with at most its
// case changed.
QString FormatText(const QString& format, const QString& text)
{
    const QString plain = Unquoted(format);
    QString t = text;
    if (plain.contains(QLatin1Char('>')))
        t = t.toUpper();
    else if (plain.contains(QLatin1Char('<')))
        t = t.toLower();
    int places = 0;
    for (const QChar c : plain)
        if (c == QLatin1Char('@') || c == QLatin1Char('&'))
            ++places;
    if (places == 0)
        return t;
    const bool leftToRight = plain.contains(QLatin1Char('!'));
    // The characters that land in the places; extra characters go to the first place.
    QStringList fill;
    for (int i = 0; i < places; ++i)
        fill << QString();
    // With "!" the places fill from the left and the surplus collects in the last one: "!@@"
    // splits "abc" into "a" and "bc".
    if (leftToRight) {
        for (int i = 0; i < t.size(); ++i)
            fill[std::min(i, places - 1)] += t.at(i);
    } else {
        // Without "!" the text is aligned to the right. Two places split "abc" into "ab" and "c";
        // four places leave the first two empty for "ab".
        const int extra = int(t.size()) - places;
        int k = 0;
        if (extra > 0) {
            fill[0] = t.left(extra + 1);
            k = extra + 1;
            for (int i = 1; i < places; ++i)
                fill[i] = t.mid(k++, 1);
        } else {
            for (int i = 0; i < places; ++i) {
                const int idx = i - (places - int(t.size()));
                if (idx >= 0)
                    fill[i] = t.mid(idx, 1);
            }
        }
    }
    QString out;
    int place = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            const int end = format.indexOf(QLatin1Char('"'), i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? int(format.size()) : end;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < format.size())
                out += format.at(++i);
            continue;
        }
        if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            // The places are met in the order in which they were counted, since this loop skips
            // the same quotes and escapes as Unquoted. An empty @ still takes up a blank, an empty
            // & leaves nothing.
            const QString f = fill.value(place++);
            out += f.isEmpty() && c == QLatin1Char('@') ? QStringLiteral(" ") : f;
            continue;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!'))
            continue;
        out += c;
    }
    return out;
}

} // namespace

// Tries the named formats first, then decides from the characters of the picture whether it is for
// numbers, dates or texts. A value that cannot be converted to the kind that the format asks for
// comes back as its plain text, not as an error.
QString FormatValue(const Value& value, const QString& format, bool& isNull)
{
    // The flag is needed because an empty string can also be a proper result.
    isNull = false;
    if (value.IsNull()) {
        isNull = true;
        return QString();
    }
    if (format.isEmpty())
        return ValueText(value);
    const QString named = format.trimmed().toLower();
    double x = 0;
    if (named == QLatin1String("general number"))
        return ToNumber(value, x) ? NumberText(x) : ValueText(value);
    if (named == QLatin1String("currency"))
        return ToNumber(value, x) ? CurrToStrF(x, ffCurrency, FormatSettings.CurrencyDecimals) : ValueText(value);
    if (named == QLatin1String("fixed"))
        return ToNumber(value, x) ? FormatNumber(QStringLiteral("0.00"), x) : ValueText(value);
    if (named == QLatin1String("standard"))
        return ToNumber(value, x) ? FormatNumber(QStringLiteral("#,##0.00"), x) : ValueText(value);
    if (named == QLatin1String("percent"))
        return ToNumber(value, x) ? FormatNumber(QStringLiteral("0.00%"), x) : ValueText(value);
    if (named == QLatin1String("scientific"))
        return ToNumber(value, x) ? FormatNumber(QStringLiteral("0.00E+00"), x) : ValueText(value);
    if (named == QLatin1String("yes/no") || named == QLatin1String("true/false") || named == QLatin1String("on/off")) {
        if (!ToNumber(value, x))
            return ValueText(value);
        // The words come from the format as it was written, so "Yes/No" answers "Yes" and "YES/NO"
        // answers "YES".
        const QStringList words = format.trimmed().split(QLatin1Char('/'));
        return x != 0 ? words.value(0) : words.value(1);
    }
    double date = 0;
    if (named == QLatin1String("general date")) {
        if (!ToDate(value, date))
            return ValueText(value);
        // A whole day count shows the date alone and a fraction below one day the time alone. This
        // test goes first, so 0 is shown as a date, while 0.5 gives just the time.
        if (date == std::trunc(date))
            return FormatDateTime(QStringLiteral("ddddd"), date);
        if (std::trunc(date) == 0)
            return FormatDateTime(QStringLiteral("tt"), date);
        return FormatDateTime(QStringLiteral("ddddd tt"), date);
    }
    static const struct {
        const char* name;
        const char* picture;
    } dates[] = {{"long date", "dddddd"},      {"medium date", "dd-mmm-yy"}, {"short date", "ddddd"},
                 {"long time", "ttttt"},       {"medium time", "hh:nn AMPM"}, {"short time", "hh:nn"}};
    for (const auto& nd : dates)
        if (named == QLatin1String(nd.name))
            return ToDate(value, date) ? FormatDate(QString::fromLatin1(nd.picture), date) : ValueText(value);

    // Classifying the unquoted text keeps literals out of the decision: in 0 "days" the quoted
    // letters do not turn the number picture into a date picture.
    const QString plain = Unquoted(format);
    const QString lowerPlain = plain.toLower();
    bool digits = false, dateChars = false, textChars = false;
    for (const QChar c : lowerPlain) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            digits = true;
        else if (QStringLiteral("dmyhnswqc").contains(c))
            dateChars = true;
        else if (QStringLiteral("@&<>!").contains(c))
            textChars = true;
    }
    // A digit place outweighs date letters and text places. A picture with none of the three kinds
    // is still a number picture if the value is a number.
    if (digits || (!dateChars && !textChars && value.IsNumber())) {
        if (!ToNumber(value, x))
            return ValueText(value);
        return FormatNumber(format, x);
    }
    if (dateChars) {
        if (!ToDate(value, date))
            return ValueText(value);
        return FormatDate(format, date);
    }
    return FormatText(format, ValueText(value));
}

} // namespace AccessSql::Values
