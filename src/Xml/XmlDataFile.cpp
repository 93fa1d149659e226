/*
 * Moves the tables of a database to a line-oriented XML file and back. Exporting collects lines in
 * one byte buffer that is flushed to a save file, and the target is replaced only on commit.
 * Importing loads the whole file into memory, settles its encoding, then walks it line by line as
 * byte offsets, decoding a name or value only when it is asked for. A reader is used in a fixed
 * order: open, check the form, find the tables section, then step through tables and their
 * records. Failures travel as exceptions, while the continue-on-error flag and the list of
 * failures are shared by the whole process.
 */
#include "src/Xml/XmlDataFile.h"

#include "src/Db/kxDBTables.h"
#include "src/Db/kxDBUtil.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Xml/XmlWriter.h"

#include <QStringConverter>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The flag lives in a function-local static and is handed out by reference, so
// XMLSetContinueOnError can assign through the call. It starts as false: the first record that
// fails then ends the import.
bool& ContinueOnError()
{
    static bool flag = false;
    return flag;
}

// One list for the whole process, emptied when an import begins and filled as its records fail. It
// therefore describes the latest import only.
QStringList& LastFailures()
{
    static QStringList list;
    return list;
}

// The upper half of the Windows code page: 0x80-0x9F differ from Latin-1 (the five bytes the code
// page leaves unassigned stand for the control characters of the same number).
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code page's byte for a character, 0 when it has none.
unsigned char Cp1252Byte(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return (unsigned char)u;
    // The index in the table is the distance from 0x80: the euro sign 0x20AC sits at index 0 and
    // gives 0x80, the Y with diaeresis 0x0178 at index 31 gives 0x9F.
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == u)
            return (unsigned char)(0x80 + i);
    return 0;
}

// Each byte gives exactly one UTF-16 unit, so the string can be sized up front and left
// uninitialised. Only 0x80 to 0x9F go through the table; the other bytes have the same number in
// Unicode.
QString DecodeCp1252(const char* p, qsizetype n)
{
    QString out(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)p[i];
        d[i] = c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char16_t(c);
    }
    return out;
}

// Tests eight bytes at a time for a set top bit, then the remaining zero to seven singly. An empty
// range counts as ASCII.
bool IsAscii(const char* p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        // Copied rather than read through a cast pointer, because p + i need not be aligned for a
        // 64-bit read.
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i)
        if ((unsigned char)p[i] >= 0x80)
            return false;
    return true;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const QByteArray& b)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t min;
        // The lead byte tells how many continuation bytes follow, and min is the smallest code
        // that needs that many. A lone continuation byte (0x80 to 0xBF) or a byte from 0xF8 up
        // matches none of the three patterns and fails.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes.
        char32_t u = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the buffer fails
            // without reading past it.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (p[i + k] & 0x3F);
        }
        // Example: 0xC0 0xAF decodes to 0x2F, below the minimum 0x80 for two bytes, and is refused
        // as overlong. The pair 0xC2 0xB0 gives 0xB0, the degree sign, and passes.
        if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Appends the text as the file holds it: in the Windows code page, the five markup characters and the
// soft hyphen, degree sign and superscript two as references, and characters the code page cannot
// hold as numeric references. One pass, the same result as replacing each in turn with "&" first.
void AppendEscaped(QByteArray& out, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    // Mostly plain ASCII without markup characters: narrowed in one go.
    qsizetype plain = 0;
    // Stops at the first character that needs any treatment; everything from there on goes through
    // the slower loop below, even if it is plain again.
    while (plain < n) {
        const char16_t c = s[plain];
        if (c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'')
            break;
        ++plain;
    }
    if (plain) {
        const qsizetype at = out.size();
        out.resize(at + plain);
        char* d = out.data() + at;
        for (qsizetype i = 0; i < plain; ++i)
            d[i] = char(s[i]);
    }
    for (qsizetype i = plain; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            switch (c) {
            case '&': out.append("&amp;", 5); break;
            case '<': out.append("&lt;", 4); break;
            case '>': out.append("&gt;", 4); break;
            case '"': out.append("&quot;", 6); break;
            case '\'': out.append("&apos;", 6); break;
            default: out.append(char(c));
            }
            continue;
        }
        char32_t u = c;
        // A valid surrogate pair is joined into one code point, and ++i consumes its second half,
        // so the pair becomes a single numeric reference instead of two.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            u = QChar::surrogateToUcs4(c, s[++i]);
        // ASCII was dealt with above, so a 0 here can only mean that a reference is needed. The
        // three characters named here have a byte in the code page but are still written as
        // references: the degree sign becomes "&#176;".
        const unsigned char b = u == 173 || u == 176 || u == 178 ? 0 : Cp1252Byte(u);
        if (b) {
            out.append(char(b));
        } else {
            char buf[16];
            const int len = std::snprintf(buf, sizeof buf, "&#%u;", unsigned(u));
            out.append(buf, len);
        }
    }
}

// Appends the text in the code page without escaping (the lines of the file's frame).
void AppendPlain(QByteArray& out, QStringView text)
{
    for (const QChar c : text) {
        // Works on single UTF-16 units and leaves markup characters alone, so a caller may pass
        // whole tags but must not pass values of fields.
        const unsigned char b = Cp1252Byte(c.unicode());
        // Cp1252Byte answers 0 both for the character zero and for one it cannot hold; the second
        // test tells these apart.
        if (b || c.unicode() == 0)
            out.append(char(b));
        else
            out.append("&#" + QByteArray::number(int(c.unicode())) + ';');
    }
}

// A floating value as the platform writes it, with as many digits as it takes to read back the same
// value (15 where they do, up to 17).
QString FloatText(double v)
{
    char buf[64];
    // Without a precision argument to_chars gives the shortest text that reads back as the same
    // double, with a point whatever the locale: 0.1 gives "0.1", not "0.10000000000000001".
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const std::string_view shortest(buf, size_t(r.ptr - buf));
    // The letters searched for occur in an exponent and in "inf" and "nan". Such texts take the
    // longer way below, so that their form comes from FloatToStrF.
    if (shortest.find_first_of("eEin") == std::string_view::npos) {
        QString t = QString::fromLatin1(shortest.data(), qsizetype(shortest.size()));
        if (FormatSettings.DecimalSeparator != QLatin1Char('.'))
            t.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
        return t;
    }
    // Looks for the smallest precision that survives the round trip. A value that 15 digits
    // restore, such as 1e20, stops at once; otherwise 16 is tried, and 17 is used without a test
    // because it is enough for any finite double.
    for (int digits = 15; digits < 17; ++digits) {
        char check[64];
        std::snprintf(check, sizeof check, "%.*g", digits, v);
        if (std::strtod(check, nullptr) == v)
            return FloatToStrF(v, ffGeneral, digits, 0);
    }
    return FloatToStrF(v, ffGeneral, 17, 0);
}

QString FormatFileDate(const QString& pattern, TDateTime value)
{
    return FormatDateTime(pattern, value);
}

// The text written for a date, time or date-and-time field. Every stored value is written, those on
// or before 30 December 1899 too, so that a round trip keeps them (a null field is left out).
QString DateFieldText(TField* f)
{
    const double v = f->AsDateTime();
    // Writes the last two decimal digits with a leading zero: 7 gives "07", and 24 gives "24". The
    // caller must have made room for both characters.
    const auto two = [](char16_t* p, int n) {
        p[0] = char16_t('0' + n / 10 % 10);
        p[1] = char16_t('0' + n % 10);
    };
    // The day, month and year of the common dates written directly, the same text as the pattern gives.
    const auto date = [&](QString& out) {
        int y = 0, m = 0, d = 0;
        // The direct way covers four-digit years only, since exactly ten characters are reserved.
        // When it answers false, out has not been touched yet and the caller can use the pattern
        // instead.
        if (!TryDecodeDate(v, y, m, d) || y < 1000 || y > 9999)
            return false;
        const qsizetype at = out.size();
        out.resize(at + 10);
        char16_t* p = reinterpret_cast<char16_t*>(out.data()) + at;
        two(p, d);
        p[2] = FormatSettings.DateSeparator.unicode();
        two(p + 3, m);
        p[5] = FormatSettings.DateSeparator.unicode();
        // The year goes out as two pairs: 2024 is split into 20 and 24.
        two(p + 6, y / 100);
        two(p + 8, y % 100);
        return true;
    };
    const auto time = [&](QString& out) {
        int h = 0, n = 0, sec = 0, ms = 0;
        DecodeTime(v, h, n, sec, ms);
        const qsizetype at = out.size();
        out.resize(at + 8);
        char16_t* p = reinterpret_cast<char16_t*>(out.data()) + at;
        two(p, h);
        p[2] = FormatSettings.TimeSeparator.unicode();
        two(p + 3, n);
        p[5] = FormatSettings.TimeSeparator.unicode();
        two(p + 6, sec);
    };
    QString out;
    // Room for the longest direct form: ten characters of date, a blank and eight of time.
    out.reserve(19);
    switch (f->DataType()) {
    case ftDate:
        if (date(out))
            return out;
        return FormatFileDate(QStringLiteral("DD/MM/YYYY"), v);
    case ftTime: time(out); return out;
    default: {
        // The fraction is the time of day even for dates before the zero day: -1.25 has the
        // fraction 0.25, which is 06:00. Hence the absolute value.
        const double frac = std::abs(v - std::trunc(v));
        // A time of day below one second counts as none, and the text is then the date alone.
        // ReadFileDate takes a date-and-time text of ten characters as midnight.
        const bool withTime = frac * double(MSecsPerDay) > 999.0;
        if (!date(out))
            return FormatFileDate(withTime ? QStringLiteral("DD/MM/YYYY HH:NN:SS") : QStringLiteral("DD/MM/YYYY"), v);
        if (withTime) {
            out += QLatin1Char(' ');
            time(out);
        }
        return out;
    }
    }
}

// Puts numbers in place of names, ignoring case: with base 1 the first name of the list becomes 1,
// the second 2. Every occurrence is replaced, also inside a longer word, so the order in which the
// lists are applied matters to the caller.
QString ReplaceNames(QString text, const QStringList& names, int base)
{
    for (int i = 0; i < names.size(); ++i)
        text.replace(names[i], QString::number(base + i), Qt::CaseInsensitive);
    return text;
}

// Reads day, month and year from fixed places, whatever characters stand between them: day at 1,
// month at 4, year at 7, then hour at 12, minute at 15 and second at 18, all counted from 1. The
// output is assigned only on success.
bool ReadDatePositional(const QString& t, bool withTime, TDateTime& out)
{
    auto num = [&](int from, int len) {
        // Digits as they mostly are, read directly; anything else as a number text (not one: 0).
        int v = 0;
        // A part that would run past the end of the text skips the digit loop; the number
        // conversion below then sees the shortened piece.
        bool digits = from - 1 + len <= t.size();
        for (int i = from - 1; digits && i < from - 1 + len; ++i) {
            const char16_t c = t[i].unicode();
            digits = c >= '0' && c <= '9';
            v = v * 10 + (c - '0');
        }
        if (digits)
            return v;
        // A piece that is no number counts as 0. For a day or month that is no valid value, so the
        // date is refused, while in the time part it reads as zero hours, minutes or seconds.
        bool ok = false;
        v = t.mid(from - 1, len).toInt(&ok);
        return ok ? v : 0;
    };
    TDateTime d = 0;
    if (!TryEncodeDate(num(7, 4), num(4, 2), num(1, 2), d))
        return false;
    if (withTime) {
        TDateTime tm = 0;
        if (!TryEncodeTime(num(12, 2), num(15, 2), num(18, 2), 0, tm))
            return false;
        // Example: a date of -1 with 06:00 (0.25) must give -1.25, because the fraction is read
        // without its sign; adding would give -0.75, which is another day and another time.
        d = d < 0 ? d - tm : d + tm; // before 1900 the time of day counts away from the date's zero
    }
    out = d;
    return true;
}

// A date, time or date-and-time text of a file as the field's value; an unreadable text raises.
TDateTime ReadFileDate(const QString& text, TFieldType type)
{
    const QString t = text.trimmed();
    TDateTime v = 0;
    // Times are tried in the form of the settings first, then by position as HH:NN with optional
    // seconds. From "08:15:30" the places 1, 4 and 7 give 8, 15 and 30.
    if (type == ftTime) {
        if (TryStrToTime(t, v))
            return v;
        auto num = [&](int from) {
            bool ok = false;
            const int n = t.mid(from - 1, 2).toInt(&ok);
            // Here an unreadable piece gives -1 rather than 0, so that it cannot pass for midnight
            // or a full hour.
            return ok ? n : -1;
        };
        if (t.size() >= 5 && TryEncodeTime(num(1), num(4), t.size() >= 8 ? num(7) : 0, 0, v))
            return v;
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    }
    const bool withTime = type != ftDate;
    // The form the files are written in ("DD/MM/YYYY", "DD/MM/YYYY HH:NN:SS") is day first whatever
    // the settings; read in the settings' order first it would swap day and month.
    // "dd?dd?dddd" with an optional " dd?dd?dd": digits where the pattern has them, no digit between.
    const auto fileForm = [&] {
        static const char form[] = "99x99x9999 99x99x99";
        // Only the two full lengths qualify: 10 for a date, 19 with a time. With 10 characters the
        // loop compares just the first part of the pattern, so every index stays inside it.
        if (t.size() != 10 && t.size() != 19)
            return false;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const bool digit = t[i].isDigit();
            // At an 'x' any character but a digit will do, so "05.03.2024" and "05/03/2024" are
            // both accepted; at the blank only a blank will.
            if (form[i] == '9' ? !digit : (form[i] == ' ' ? t[i] != QLatin1Char(' ') : digit))
                return false;
        }
        return true;
    };
    // The time is read only when the field has one and the text is long enough. A date field given
    // 19 characters keeps the date part alone. An impossible date such as 31/02/2024 falls through
    // to the readings below.
    if (fileForm() && ReadDatePositional(t, withTime && t.size() >= 19, v))
        return v;
    // Other texts are read in the order of the settings. The steps below run only when this fails,
    // from the least to the most tolerant.
    if (withTime ? TryStrToDateTime(t, v) : TryStrToDate(t, v))
        return v;
    QString alt = t;
    const QChar sep = FormatSettings.DateSeparator;
    alt.replace(QLatin1Char('.'), sep).replace(QLatin1Char('-'), sep).replace(QLatin1Char('/'), sep);
    // Long names go before short ones: replacing "Mar" first would turn "March" into "3ch", which
    // the long list no longer matches.
    alt = ReplaceNames(alt, FormatSettings.LongDayNames, 1);
    alt = ReplaceNames(alt, FormatSettings.ShortDayNames, 1);
    alt = ReplaceNames(alt, FormatSettings.LongMonthNames, 1);
    alt = ReplaceNames(alt, FormatSettings.ShortMonthNames, 1);
    if (withTime ? TryStrToDateTime(alt, v) : TryStrToDate(alt, v))
        return v;
    // The last attempt uses the text as it came, not the altered copy, and accepts it by position
    // alone even where it does not have the exact form tested above.
    if (ReadDatePositional(t, withTime && t.size() >= 19, v))
        return v;
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

// Looks the database up by name in the session that belongs to the type and opens it. A missing
// session and an unknown name raise the same error, so the pointer returned is not null; the
// caller does not own it.
TDatabase* FindDatabaseOf(const QString& name, TXMLDBType type)
{
    TSession* session = type == dbBrindell ? static_cast<TSession*>(kxSession()) : Session();
    TDatabase* db = session ? session->FindDatabase(name) : nullptr;
    if (!db)
        throw Exception(QStringLiteral("Database %1 not found!").arg(name));
    db->Open();
    return db;
}

// The class of the query has to go with the session chosen in FindDatabaseOf, which is why both
// decide on the same type value.
std::unique_ptr<TQuery> NewQuery(TXMLDBType type, const QString& databaseName)
{
    std::unique_ptr<TQuery> q;
    if (type == dbBrindell)
        q = std::make_unique<TkxQuery>();
    else
        q = std::make_unique<TQuery>();
    q->SetDatabaseName(databaseName);
    return q;
}

// The callback is optional, and its sender argument is always null here.
void Log(const TOnLogEvent& onLog, const QString& text)
{
    if (onLog)
        onLog(nullptr, text);
}

} // namespace


// --- escaping -------------------------------------------------------------------------------------

QString XMLDataEscape(const QString& text)
{
    // Unlike AppendEscaped, this works on text and leaves characters outside the Windows code page
    // as they are; turning those into bytes is left to whoever writes the result.
    QString s;
    s.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': s += QLatin1String("&amp;"); break;
        case '<': s += QLatin1String("&lt;"); break;
        case '>': s += QLatin1String("&gt;"); break;
        case '"': s += QLatin1String("&quot;"); break;
        case '\'': s += QLatin1String("&apos;"); break;
        case 173: s += QLatin1String("&#173;"); break;
        case 176: s += QLatin1String("&#176;"); break;
        case 178: s += QLatin1String("&#178;"); break;
        default: s += c;
        }
    }
    return s;
}

namespace {

// The character a named or numeric reference stands for (0 when the text at p is no reference of the
// file's), and its length.
char32_t ReadReference(QStringView s, qsizetype p, qsizetype& length)
{
    struct Named {
        const char* name;
        char32_t code;
    };
    static const Named names[] = {{"&lt;", '<'},    {"&gt;", '>'},    {"&quot;", '"'}, {"&apos;", '\''},
                                  {"&shy;", 173},   {"&deg;", 176},   {"&sup2;", 178}, {"&amp;", '&'}};
    for (const Named& n : names) {
        const qsizetype len = qsizetype(std::strlen(n.name));
        // Names are matched without regard to case and with their semicolon, so "&LT;" is a
        // reference and "&lt" without one is not.
        if (s.mid(p, len).compare(QLatin1String(n.name, len), Qt::CaseInsensitive) == 0) {
            length = len;
            return n.code;
        }
    }
    // The shortest numeric reference, such as "&#9;", has four characters, so index p + 3 must
    // exist before the "#" and a possible "x" are looked at.
    if (p + 3 < s.size() && s[p + 1] == QLatin1Char('#')) {
        const bool hex = s[p + 2] == QLatin1Char('x') || s[p + 2] == QLatin1Char('X');
        qsizetype q = p + (hex ? 3 : 2);
        const qsizetype digits = q;
        char32_t code = 0;
        // At most eight digits are taken. Eight hexadecimal digits just fill 32 bits, so code
        // cannot overflow; a ninth digit then stands where the semicolon is expected and the text
        // is no reference.
        while (q < s.size() && q - digits < 8) {
            const char16_t c = s[q].unicode();
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            code = code * (hex ? 16 : 10) + char32_t(d);
            ++q;
        }
        // Zero, surrogates and numbers above 0x10FFFF are refused. "&#x20AC;" passes with code
        // 0x20AC and length 8.
        if (q > digits && q < s.size() && s[q] == QLatin1Char(';') && code > 0 && code <= 0x10FFFF
            && !(code >= 0xD800 && code <= 0xDFFF)) {
            length = q + 1 - p;
            return code;
        }
    }
    // The length is not set in this case, so callers have to look at the code first.
    return 0;
}

} // namespace

// One pass over the text: each reference of the file is decoded exactly once, as replacing the named
// ones in turn with "&amp;" last would.
QString XMLDataUnescape(const QString& text)
{
    // Text without an ampersand is returned as it is, without building a second string.
    const qsizetype first = text.indexOf(QLatin1Char('&'));
    if (first < 0)
        return text;
    QString out;
    out.reserve(text.size());
    out += QStringView(text).left(first);
    const QStringView s(text);
    for (qsizetype i = first; i < s.size();) {
        if (s[i] != QLatin1Char('&')) {
            const qsizetype next = s.indexOf(QLatin1Char('&'), i);
            const qsizetype end = next < 0 ? s.size() : next;
            out += s.mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype length = 0;
        const char32_t code = ReadReference(s, i, length);
        // An ampersand that begins no reference stays in the text, and only that one character is
        // passed over: "R&D" comes back unchanged.
        if (code == 0) {
            out += QLatin1Char('&');
            ++i;
            continue;
        }
        // Codes above 0xFFFF do not fit one UTF-16 unit and are stored as a surrogate pair, the
        // counterpart of the joining done in AppendEscaped.
        if (code > 0xFFFF) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        // Going on behind the whole reference is what keeps a decoded ampersand from being read
        // again: "&amp;lt;" gives "&lt;" and stops there.
        i += length;
    }
    return out;
}

// --- files ----------------------------------------------------------------------------------------

TXMLBase::TXMLBase() = default;

// An output that was never committed is abandoned here, so leaving a scope through an exception
// keeps the target file as it was.
TXMLBase::~TXMLBase()
{
    if (FSaveFile.isOpen())
        FSaveFile.cancelWriting();
    CloseFile();
}

namespace {

// Takes the file name as an argument because it serves functions outside the class too.
[[noreturn]] void RaiseCannotOpen(const QString& fileName)
{
    throw Exception(Format(QStringLiteral("Unable to open the file named %s"), {fileName})
                    + QStringLiteral("\r\nPerhaps it is being used by another application?"));
}

} // namespace

// Reading and writing use two different members, FFile and FSaveFile, and a mode other than amRead
// means writing. Nothing is read here: the importer loads the content on its first line.
void TXMLBase::OpenFile(const QString& fileName, TAccessMode mode)
{
    FFileName = fileName;
    if (mode == amRead) {
        FFile.setFileName(fileName);
        if (!FFile.open(QIODevice::ReadOnly))
            RaiseCannotOpen(fileName);
        return;
    }
    // Written beside the target and put in its place only when complete: an export that fails or is
    // killed leaves the last good file as it was.
    FSaveFile.setFileName(fileName);
    if (!FSaveFile.open(QIODevice::WriteOnly))
        RaiseCannotOpen(fileName);
}

// For an output this means giving it up, not finishing it. Only CommitFile puts the new content in
// place, so it must come first where the result is to be kept.
void TXMLBase::CloseFile()
{
    if (FFile.isOpen())
        FFile.close();
    if (FSaveFile.isOpen())
        FSaveFile.cancelWriting();
}

// --- export ---------------------------------------------------------------------------------------

bool TXMLExportBase::ExportField(const QString&)
{
    return true;
}

// Empty here. ExportTableContents calls it for every record, after the fields and before the
// closing tag.
void TXMLExportBase::WriteExtraInformation(TDataSet*) {}

// The buffer is flushed first, so bytes a caller writes straight to the device land behind the
// lines already produced and not before them. The device still belongs to the writer.
QIODevice* TXMLExportBase::Stream()
{
    Flush();
    return &FSaveFile;
}

// Hands the collected bytes to the save file. A short write counts as a failure, and the buffer is
// emptied only after a complete one.
void TXMLExportBase::Flush()
{
    if (FOut.isEmpty())
        return;
    if (FSaveFile.write(FOut) != FOut.size())
        throw EWriteError(QStringLiteral("Cannot write to %1: %2").arg(FFileName, FSaveFile.errorString()));
    FOut.resize(0); // keeps its room for the next lines
}

// Ends lines with CR LF and is the place where the buffer is bounded: from 262144 bytes (1 << 18)
// on it is written out. Code that appends to FOut directly relies on a later EndLine for this.
void TXMLExportBase::EndLine()
{
    FOut.append("\r\n", 2);
    if (FOut.size() >= 1 << 18)
        Flush();
}

// For tags and other fixed text only: markup characters in the line are not escaped.
void TXMLExportBase::WriteLine(const QString& line)
{
    AppendPlain(FOut, line);
    EndLine();
}

// The flush has to come before the commit, or the last lines would still be in memory when the
// file takes its final name. A false answer from commit also covers write errors the save file met
// earlier.
void TXMLExportBase::CommitFile()
{
    Flush();
    if (!FSaveFile.commit())
        throw EWriteError(QStringLiteral("Cannot write to %1: %2").arg(FFileName, FSaveFile.errorString()));
}

// Writes the head of the file up to the opening tag of the tables. Each parameter gets a line of
// its own because the reader looks at one tag per line. Names go out unescaped as tags, so they
// must be usable as such; values are escaped.
void TXMLExportBase::WriteHeaders()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    if (OnBeforeFirstTag) {
        if (OnLog)
            OnLog(nullptr, QStringLiteral("DBtoXML - OnBeforeFirstTag"));
        // Stream() puts the declaration and the root tag into the file before the handler gets the
        // device, so what it writes follows them.
        OnBeforeFirstTag(this, Stream());
    }
    WriteLine(QStringLiteral("  <parameters>"));
    for (int i = 0; i < Params.Count(); ++i) {
        const QString name = Params.Names(i);
        FOut.append("    <");
        AppendPlain(FOut, name);
        FOut.append('>');
        AppendEscaped(FOut, Params.ValueFromIndex(i));
        FOut.append("</");
        AppendPlain(FOut, name);
        FOut.append('>');
        EndLine();
    }
    WriteLine(QStringLiteral("  </parameters>"));
    WriteLine(QStringLiteral("<tables>"));
}

// Writes from the dataset's current position to its end and returns the number of records, so the
// caller must pass an open dataset standing on its first row. The dataset is left at its end and
// stays open.
int TXMLExportBase::ExportTableContents(const QString& tableName, TDataSet* dataSet)
{
    WriteLine(QStringLiteral("  <%1>").arg(tableName));
    // The tags of a table are the same in every record, so they are converted to bytes once per
    // column and then only appended.
    struct Column {
        TField* field;
        QByteArray open;  // six spaces and the opening tag
        QByteArray close; // the closing tag
    };
    std::vector<Column> columns;
    for (TField* f : dataSet->Fields())
        if (ExportField(f->FieldName())) {
            Column c{f, QByteArray("      <"), QByteArray("</")};
            AppendPlain(c.open, f->FieldName());
            c.open.append('>');
            AppendPlain(c.close, f->FieldName());
            c.close.append('>');
            columns.push_back(std::move(c));
        }
    int count = 0;
    while (!dataSet->Eof()) {
        FOut.append("    <record>\r\n");
        for (const Column& c : columns) {
            TField* f = c.field;
            // A null field is left out altogether; an import clears every field before a record
            // and so finds it empty again.
            if (f->IsNull())
                continue;
            QString text;
            // Dates and floating values have their own texts because the reader expects exactly
            // these forms: day first for dates, and enough digits for the same double. Other types
            // use the text of the field.
            switch (f->DataType()) {
            case ftDate:
            case ftTime:
            case ftDateTime:
            case ftTimeStamp: text = DateFieldText(f); break;
            case ftFloat: text = FloatText(f->AsFloat()); break;
            default: text = f->AsString(); break;
            }
            // A text without characters is left out like a null, so the file does not tell the two
            // apart.
            if (text.isEmpty())
                continue;
            FOut.append(c.open);
            AppendEscaped(FOut, text);
            FOut.append(c.close);
            EndLine();
        }
        WriteExtraInformation(dataSet);
        FOut.append("    </record>");
        EndLine();
        dataSet->Next();
        ++count;
    }
    WriteLine(QStringLiteral("  </%1>").arg(tableName));
    return count;
}

bool DBtoXML(const QString& databaseName, const QString& fileName, const TStringList* tableList, const TOnLogEvent& onLog,
             const TOnProgressEvent& onProgress, TXMLDBType type, const TBeforeTableOpenEvent& beforeTableOpen)
{
    return DBtoXMLWithParams(databaseName, fileName, TStringList(), tableList, onLog, onProgress, type, beforeTableOpen);
}

bool DBtoXMLWithParams(const QString& databaseName, const QString& fileName, const TStringList& params,
                       const TStringList* tableList, const TOnLogEvent& onLog, const TOnProgressEvent& onProgress,
                       TXMLDBType type, const TBeforeTableOpenEvent& beforeTableOpen)
{
    return DBtoXMLEx(databaseName, fileName, params, tableList, onLog, onProgress, type, {}, {}, beforeTableOpen);
}

// Exports the tables one after another into a single file. Every failure leaves as an exception,
// so the result is true whenever the function returns; the two shorter forms above only fill in
// empty arguments.
bool DBtoXMLEx(const QString& databaseName, const QString& fileName, const TStringList& params,
               const TStringList* tableList, const TOnLogEvent& onLog, const TOnProgressEvent& onProgress,
               TXMLDBType type, const TXMLExportTagEvent& beforeFirstTag, const TXMLExportTagEvent& afterLastTag,
               const TBeforeTableOpenEvent& beforeTableOpen)
{
    Log(onLog, QStringLiteral("DBtoXML - Begin - ") + databaseName + QStringLiteral(" to ") + fileName);
    TDatabase* db = FindDatabaseOf(databaseName, type);
    // Logs the end from a destructor, so the line appears after a failure as well. It is set up
    // after the database was found: if that lookup raises, no end is logged.
    struct EndLog {
        const TOnLogEvent& onLog;
        ~EndLog() { Log(onLog, QStringLiteral("DBtoXML - End")); }
    } endLog{onLog};
    TStringList names;
    // For one database type, a failure to list the tables is answered by closing and reopening the
    // database and asking once more. A second failure, or a failure with another type, goes to the
    // caller.
    try {
        db->GetTableNames(names, false);
    } catch (const std::exception&) {
        if (type != dbBorland)
            throw;
        Log(onLog, QStringLiteral("Warning: Refreshing database as failed to get TableNames (known bug)..")
                       + CurrentExceptionMessage());
        db->Close();
        db->Open();
        db->GetTableNames(names, false);
    }
    // Sorted without regard to case, so the order of the tables in the file does not depend on the
    // order in which the database lists them.
    names.SetCaseSensitive(false);
    names.Sort();
    std::unique_ptr<TQuery> query = NewQuery(type, databaseName);
    query->SetUniDirectional(true); // the records are written in one pass: one held at a time

    TXMLExportBase writer;
    writer.OnLog = onLog;
    writer.OnBeforeFirstTag = beforeFirstTag;
    writer.OnAfterLastTag = afterLastTag;
    writer.Params.Assign(params);
    // Set in the writer's own copy, so the caller's list is untouched. This is the value
    // XMLGetFileTimeStamp looks for later.
    writer.Params.SetValues(QStringLiteral("TimeStamp"), XMLDateTimeToStr(Now()));
    writer.OpenFile(fileName, amWrite);
    writer.WriteHeaders();
    const int n = names.Count();
    for (int i = 0; i < n; ++i) {
        const QString name = names.Strings(i);
        // Progress is reported before the list is consulted, so skipped tables count too. With
        // eight tables, the one at index 3 reports 37 percent (37.5 cut off).
        if (onProgress)
            onProgress(nullptr, int(Trunc(double(i) / double(n) * 100)), i, n);
        // Stays at -1 when there is no list or an empty one, which means all tables. With a list,
        // the first entry matching without regard to case wins, and its index also leads to the
        // object that may hold the sort order.
        int listIndex = -1;
        if (tableList && tableList->Count() > 0) {
            for (int k = 0; k < tableList->Count() && listIndex < 0; ++k)
                if (tableList->Strings(k).compare(name, Qt::CaseInsensitive) == 0)
                    listIndex = k;
            if (listIndex < 0)
                continue;
        }
        QString sql = QStringLiteral("SELECT * FROM [") + name + QLatin1Char(']');
        if (listIndex >= 0)
            if (auto* info = dynamic_cast<TXMLSQLInfo*>(tableList->Objects(listIndex)); info && !info->OrderByColumns().isEmpty())
                sql += info->GetOrderBy();
        try {
            query->SetSQLText(sql);
            if (beforeTableOpen) {
                beforeTableOpen(nullptr, sql, query.get(), name);
                // Set again from sql after the handler ran: any SQL text the handler gave the
                // query directly is replaced by what sql holds now.
                query->SetSQLText(sql);
            }
            query->Open();
            const int count = writer.ExportTableContents(name, query.get());
            query->Close();
            Log(onLog, QStringLiteral("Exported ") + sql + QStringLiteral("     (") + QString::number(count) + QStringLiteral(" records)"));
        } catch (const std::exception&) {
            const QString message = CurrentExceptionMessage();
            Log(onLog, QStringLiteral("Export Failed - ") + message + QStringLiteral(" -- ") + sql);
            writer.CloseFile(); // the file that was there stays as it was
            // The original exception goes on to the caller; one failed table ends the whole
            // export, since a file lacking a table would look complete.
            throw;
        }
    }
    writer.WriteLine(QStringLiteral("</tables>"));
    if (afterLastTag) {
        Log(onLog, QStringLiteral("DBtoXML - OnAfterLastTag"));
        // The handler writes between the closing tag of the tables and that of the root, behind
        // everything flushed so far.
        afterLastTag(&writer, writer.Stream());
    }
    writer.WriteLine(QStringLiteral("</root>"));
    // Until this line the target still has its former content. An exception from the handler or
    // from the closing lines leaves it so, as the writer's destructor cancels the output.
    writer.CommitFile();
    return true;
}

// --- reader ---------------------------------------------------------------------------------------

TXMLImportBase::TXMLImportBase() = default;

TXMLImportBase::~TXMLImportBase() = default;

void TXMLImportBase::Fail(int line, const QString& reason) const
{
    throw Exception(QStringLiteral("The file %1 is not a readable XML data file: line %2: %3").arg(FFileName).arg(line).arg(reason));
}

// Reads the whole file once, on the first call, and settles how its bytes are to be decoded.
// Afterwards FBuffer is in the Windows code page or in UTF-8. In both, the bytes for line feed,
// "<" and ">" stand for nothing else, which is what allows the scanning by bytes. A byte-order
// mark is looked at before any declaration.
void TXMLImportBase::Load()
{
    if (FLoaded)
        return;
    FLoaded = true;
    FBuffer = FFile.readAll();
    if (FFile.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Cannot read %1: %2").arg(FFileName, FFile.errorString()));
    FCodec = TCodec::Cp1252;
    if (FBuffer.startsWith("\xEF\xBB\xBF")) {
        FBuffer.remove(0, 3);
        if (!IsValidUtf8(FBuffer))
            Fail(1, QStringLiteral("the file is marked as UTF-8 but is not"));
        FCodec = TCodec::Utf8;
        return;
    }
    if (FBuffer.startsWith("\xFF\xFE") || FBuffer.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(FBuffer.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder(QByteArrayView(FBuffer).sliced(2));
        if (decoder.hasError())
            Fail(1, QStringLiteral("the file is marked as UTF-16 but is not"));
        // In UTF-16 the markup characters take two bytes, so the text is turned into UTF-8 for the
        // scanner.
        FBuffer = text.toUtf8();
        FCodec = TCodec::Utf8;
    }
    if (FBuffer.contains('\0'))
        Fail(1, QStringLiteral("the file holds zero bytes: it is not text in a code page this program reads"));
    // An encoding the file declares for itself.
    if (FBuffer.startsWith("<?xml")) {
        const qsizetype end = FBuffer.indexOf('\n');
        // The declaration is looked for in the first line only, and only in a file that begins
        // with "<?xml".
        const QByteArray first = FBuffer.left(end < 0 ? FBuffer.size() : end);
        const qsizetype at = first.indexOf("encoding=");
        // "encoding=" has nine characters, so the quote is at + 9 and the name starts at + 10; the
        // test makes sure that both exist. A name without its closing quote becomes empty and is
        // refused below.
        if (at >= 0 && at + 10 < first.size()) {
            const char quote = first[at + 9];
            const qsizetype close = first.indexOf(quote, at + 10);
            const QString name = close > 0 ? QString::fromLatin1(first.mid(at + 10, close - at - 10)).trimmed().toLower() : QString();
            if (name == QLatin1String("utf-8") || name == QLatin1String("utf8")) {
                if (!IsValidUtf8(FBuffer))
                    Fail(1, QStringLiteral("the file declares UTF-8 but is not"));
                FCodec = TCodec::Utf8;
                return;
            }
            // Latin-1 and ASCII are read through the Windows table as well: it agrees with them
            // everywhere except 0x80 to 0x9F, where Latin-1 has only control characters.
            if (name == QLatin1String("windows-1252") || name == QLatin1String("cp1252") || name == QLatin1String("iso-8859-1")
                || name == QLatin1String("latin1") || name == QLatin1String("us-ascii")) {
                FCodec = TCodec::Cp1252;
                return;
            }
            if (name.startsWith(QLatin1String("utf-16")) || name.isEmpty() || !IsKnownEncoding(name))
                Fail(1, QStringLiteral("the file is in an encoding this program does not read: \"%1\"").arg(name));
            // Any other known encoding is converted once here, so the rest of the reader has two
            // cases to deal with and no more.
            FBuffer = DecodeText(FBuffer, name).toUtf8();
            FCodec = TCodec::Utf8;
            return;
        }
    }
    if (FCodec == TCodec::Utf8)
        return;
    // Files of this program are in the Windows code page; one written as UTF-8 is read as such.
    if (!IsAscii(FBuffer.constData(), FBuffer.size()) && IsValidUtf8(FBuffer))
        FCodec = TCodec::Utf8;
}

// Turns the bytes from begin up to, but not including, end into a string of its own. ASCII ranges
// skip the choice of codec, since both read them alike.
QString TXMLImportBase::Decode(qsizetype begin, qsizetype end) const
{
    const char* p = FBuffer.constData() + begin;
    const qsizetype n = end - begin;
    if (IsAscii(p, n))
        return QString::fromLatin1(p, n);
    return FCodec == TCodec::Utf8 ? QString::fromUtf8(p, n) : DecodeCp1252(p, n);
}

QString TXMLImportBase::CurrentTag() const
{
    return FTagEnd > FTagBegin ? Decode(FTagBegin, FTagEnd) : QString();
}

// Puts the reader back before the first line but keeps the loaded buffer and its codec, so the
// file can be checked and then read again without going to disk. Params are not cleared here.
void TXMLImportBase::Rewind()
{
    FPos = 0;
    FLineNo = 0;
    FAtEnd = false;
    FTagBegin = FTagEnd = FTagPos = FLineBegin = FLineEnd = 0;
    FHasTag = false;
    FRecords.clear();
    FRecord.reset();
    FFields.clear();
    FHasRecord = false;
    FRecordsRead = 0;
}

// The one place that moves through the file. It sets the limits of the line without its CR LF,
// counts lines from 1, and finds the first tag on the line. It answers false at the end of the
// buffer and keeps doing so until Rewind.
bool TXMLImportBase::GetNextLine()
{
    Load();
    if (FAtEnd || FPos >= FBuffer.size()) {
        FAtEnd = true;
        return false;
    }
    const char* data = FBuffer.constData();
    const qsizetype size = FBuffer.size();
    const void* nl = std::memchr(data + FPos, '\n', size_t(size - FPos));
    const qsizetype end = nl ? static_cast<const char*>(nl) - data : size;
    FLineBegin = FPos;
    FLineEnd = end;
    if (FLineEnd > FLineBegin && data[FLineEnd - 1] == '\r')
        --FLineEnd;
    // For a last line without a line feed this is one past the size, which the test at the top
    // takes as the end.
    FPos = end + 1;
    ++FLineNo;
    // The tag: the text between the first < and the first > after it; a line without them leaves the
    // tag as it was.
    const void* lt = std::memchr(data + FLineBegin, '<', size_t(FLineEnd - FLineBegin));
    if (lt) {
        const qsizetype ltPos = static_cast<const char*>(lt) - data;
        const void* gt = std::memchr(data + ltPos, '>', size_t(FLineEnd - ltPos));
        if (gt) {
            // Example: in "  <Name>Ann</Name>" at the start of the buffer the tag position is 2,
            // its text begins at 3 and ends at 7, where the ">" stands.
            FTagPos = ltPos;
            FTagBegin = ltPos + 1;
            FTagEnd = static_cast<const char*>(gt) - data;
            FHasTag = true;
            return true;
        }
    }
    // The limits of the previous tag stay in place, so Tag() would still answer with the old one.
    // Callers have to check FHasTag before they look at the tag.
    FHasTag = false;
    return true;
}

// A view into the buffer without copying; it covers everything between the angle brackets,
// including a leading or trailing slash and any attributes.
QByteArrayView TXMLImportBase::Tag() const
{
    return QByteArrayView(FBuffer.constData() + FTagBegin, FTagEnd - FTagBegin);
}

// Compares the complete text of the tag, so "record" does not match "record id=1".
bool TXMLImportBase::TagIs(const char* text, bool anyCase) const
{
    const QByteArrayView tag = Tag();
    const QByteArrayView want(text);
    return anyCase ? tag.compare(want, Qt::CaseInsensitive) == 0 : tag == want;
}

// Compares bytes and minds case, so a table must be closed exactly as it was opened.
bool TXMLImportBase::TagCloses(const QByteArray& name) const
{
    const QByteArrayView tag = Tag();
    return tag.size() == name.size() + 1 && tag.front() == '/' && tag.sliced(1) == name;
}

bool TXMLImportBase::LineIsBlank() const
{
    // The cast is needed because isspace is undefined for negative values, which bytes from 0x80
    // on would be where char is signed.
    for (qsizetype i = FLineBegin; i < FLineEnd; ++i)
        if (!std::isspace((unsigned char)FBuffer[i]))
            return false;
    return true;
}

// Reads the element that starts on the current line and notes where its name and value lie,
// copying neither. The line must have a tag. A value that continues on later lines moves the
// reader forward, so line number and current tag may be different afterwards. An empty value
// counts as none.
TXMLImportBase::TReadField TXMLImportBase::ReadRawField(TRawField& field)
{
    const QByteArrayView tag = Tag();
    // Covers an empty tag and the self-closing form such as "Name/".
    if (tag.isEmpty() || tag.back() == '/')
        return TReadField::NoValue;
    // Noted before anything can fail or move on: CheckFile names the field even when its value is
    // not closed, and FTagBegin changes with each following line that has a tag.
    field.NameBegin = FTagBegin;
    field.NameEnd = FTagEnd;
    // Mostly the line ends with the closing tag: compared in place.
    {
        const qsizetype n = tag.size();
        // The closing tag is three characters longer than the name. For "<Name>Ann</Name>" at
        // offset 0 the line ends at 16, so at is 16 - 4 - 3 = 9 and the value spans 6 to 9. The
        // test against FTagEnd below keeps a short line from matching its own opening tag.
        const qsizetype at = FLineEnd - n - 3;
        const char* d = FBuffer.constData();
        if (at > FTagEnd && d[at] == '<' && d[at + 1] == '/' && d[FLineEnd - 1] == '>'
            && std::memcmp(d + at + 2, tag.data(), size_t(n)) == 0) {
            field.ValueBegin = FTagEnd + 1;
            field.ValueEnd = at;
            return field.ValueEnd > field.ValueBegin ? TReadField::Value : TReadField::NoValue;
        }
    }
    FClose.resize(0); // keeps its room: no allocation per field
    FClose.append("</", 2);
    FClose.append(tag.data(), tag.size());
    FClose.append('>');
    const qsizetype begin = FTagEnd + 1;
    // The value ends before the last closing tag of its line, or of the first following line that
    // holds one (a value with line breaks keeps them as the file has them).
    qsizetype from = begin;
    for (;;) {
        const QByteArrayView line(FBuffer.constData() + from, FLineEnd - from);
        const qsizetype at = line.lastIndexOf(QByteArrayView(FClose));
        if (at >= 0) {
            field.ValueBegin = begin;
            field.ValueEnd = from + at;
            return field.ValueEnd > field.ValueBegin ? TReadField::Value : TReadField::NoValue;
        }
        // The search goes on line by line up to the end of the file, so an unclosed value uses up
        // everything behind it.
        if (!GetNextLine())
            return TReadField::Unclosed;
        from = FLineBegin;
    }
}

// Decoding comes before unescaping: references stand for Unicode characters, many of which have no
// byte in the code page.
QString TXMLImportBase::FieldValue(const TRawField& field) const
{
    return XMLDataUnescape(Decode(field.ValueBegin, field.ValueEnd));
}

QString TXMLImportBase::FieldName(const TRawField& field) const
{
    return Decode(field.NameBegin, field.NameEnd);
}

// Collects the parameters as name=value entries and stops on the opening tag of the tables, so
// that the next line read belongs to the first table. NextTable depends on this position.
// Parameters without a value are not added.
bool TXMLImportBase::FileContainsTableData()
{
    Params.Clear();
    while (GetNextLine()) {
        if (!FHasTag)
            continue;
        if (TagIs("parameters")) {
            while (GetNextLine()) {
                if (!FHasTag)
                    continue;
                if (TagIs("/parameters", true))
                    break;
                TRawField field;
                if (ReadRawField(field) == TReadField::Value)
                    Params.Add(FieldName(field) + QLatin1Char('=') + FieldValue(field));
            }
        } else if (TagIs("tables")) {
            return true;
        }
    }
    return false;
}

// Goes through the whole file once, raising at the first line that breaks the form, and rewinds,
// so that reading can start afresh. It lets the import refuse a damaged or shortened file before
// it has deleted anything.
void TXMLImportBase::CheckFile()
{
    Rewind();
    const auto tagText = [&] { return QLatin1Char('<') + CurrentTag() + QLatin1Char('>'); };
    // Anything on a line of the frame but a tag, or blanks, is an error.
    const auto nextTagged = [&](const QString& atEnd, int since) {
        // Blank lines are passed over. The end of the file is reported with the line on which the
        // open element began, which tells more than the number of the last line.
        for (;;) {
            if (!GetNextLine())
                Fail(FLineNo, atEnd.arg(since));
            if (FHasTag)
                return;
            if (!LineIsBlank())
                Fail(FLineNo, QStringLiteral("text outside an element"));
        }
    };
    bool tables = false;
    while (!tables && GetNextLine()) {
        if (!FHasTag)
            continue;
        if (TagIs("parameters")) {
            const int begun = FLineNo;
            for (;;) {
                nextTagged(QStringLiteral("the parameters begun on line %1 are not closed"), begun);
                if (TagIs("/parameters", true))
                    break;
                // The line is remembered because an unclosed value carries the reader to the end
                // of the file before the error is raised.
                const int at = FLineNo;
                TRawField field;
                if (ReadRawField(field) == TReadField::Unclosed)
                    Fail(at, QStringLiteral("the value of the parameter begun here is not closed"));
            }
        } else if (TagIs("tables")) {
            tables = true;
        }
    }
    if (!tables) {
        // No error is raised here for a file without tables. FileContainsTableData finds the same
        // when it is called, and the import raises then.
        Rewind();
        return;
    }
    const int tablesLine = FLineNo;
    for (;;) {
        nextTagged(QStringLiteral("the file ends before the tables begun on line %1 are closed: it is incomplete"), tablesLine);
        if (TagIs("/tables", true))
            break;
        const QByteArrayView tag = Tag();
        // A table must start with an opening tag; an empty, closing or self-closing one is
        // refused.
        if (tag.isEmpty() || tag.front() == '/' || tag.back() == '/')
            Fail(FLineNo, QStringLiteral("%1 where a table should begin").arg(tagText()));
        const QByteArray table = tag.toByteArray();
        const int tableLine = FLineNo;
        for (;;) {
            nextTagged(QStringLiteral("the table begun on line %1 is not closed"), tableLine);
            if (TagCloses(table))
                break;
            if (TagIs("record/"))
                continue; // an empty record, as another writer may put it
            if (!TagIs("record"))
                Fail(FLineNo, QStringLiteral("%1 where a record should begin").arg(tagText()));
            // Inside a record every tagged line must begin a field. ReadRawField takes the lines
            // of a longer value along, so tags within such a value are not mistaken for fields.
            const int recordLine = FLineNo;
            for (;;) {
                nextTagged(QStringLiteral("the record begun on line %1 is not closed"), recordLine);
                if (TagIs("/record"))
                    break;
                const QByteArrayView field = Tag();
                if (field.isEmpty() || field.front() == '/')
                    Fail(FLineNo, QStringLiteral("%1 inside a record").arg(tagText()));
                const int at = FLineNo;
                TRawField raw;
                if (ReadRawField(raw) == TReadField::Unclosed)
                    Fail(at, QStringLiteral("the value of %1 is not closed").arg(QLatin1Char('<') + FieldName(raw) + QLatin1Char('>')));
            }
        }
    }
    Rewind();
}

// Moves to the next record of the current table that has at least one value and keeps the
// positions of its fields. It answers false at the closing tag of the table, at that of the tables
// or at the end of the file. NextTable must have set FCurrentTableRaw before.
bool TXMLImportBase::GetNextRecord()
{
    FRecord.reset();
    FFields.clear();
    FHasRecord = false;
    // A loop, not a call per record: a file of many records without fields must not deepen the stack.
    for (;;) {
        for (;;) {
            if (!GetNextLine())
                return false;
            if (!FHasTag)
                continue;
            if (TagCloses(FCurrentTableRaw))
                return false;
            if (TagIs("record"))
                break;
            if (TagIs("/tables", true))
                return false;
        }
        while (GetNextLine()) {
            if (!FHasTag)
                continue;
            if (TagIs("/record") || TagIs("/parameters", true))
                break;
            TRawField field;
            if (ReadRawField(field) == TReadField::Value)
                FFields.push_back(field);
        }
        // Records without any value are counted here too, although the loop goes on past them and
        // does not hand them out.
        ++FRecordsRead;
        if (!FFields.empty()) {
            FHasRecord = true;
            return true;
        }
    }
}

// The strings are built on the first request and kept, so a caller that uses the raw fields never
// pays for them. The pointer belongs to the reader and is valid until it moves to another record
// or table; without a record it is null.
const TTableRecord* TXMLImportBase::CurrentRecord() const
{
    if (!FHasRecord)
        return nullptr;
    if (!FRecord) {
        FRecord = std::make_unique<TTableRecord>();
        for (const TRawField& f : FFields)
            FRecord->Fields.push_back({FieldName(f), FieldValue(f)});
    }
    return FRecord.get();
}

// Takes the next tagged line as the start of a table. The previous table must have been read to
// its end, or one of its lines would be taken for a table name.
bool TXMLImportBase::NextTable()
{
    FRecords.clear();
    FRecord.reset();
    FFields.clear();
    FHasRecord = false;
    do {
        if (!GetNextLine())
            return false;
    } while (!FHasTag);
    if (TagIs("/tables", true) || TagIs("/parameters", true))
        return false;
    // The bytes are kept for comparing with the closing tag, the decoded name for the caller.
    FCurrentTableRaw = Tag().toByteArray();
    FCurrentTable = CurrentTag();
    // Unless the caller asked for one record at a time, all records of the table are read and
    // copied now, since the reader's own record is replaced on each step.
    if (!OneRecordAtATime) {
        while (GetNextRecord())
            FRecords.push_back(std::make_unique<TTableRecord>(*CurrentRecord()));
    }
    return true;
}

// --- import ---------------------------------------------------------------------------------------

bool XMLtoDB(const QString& fileName, const QString& databaseName, const TStringList* tableList, const TOnLogEvent& onLog,
             const TOnProgressEvent& onProgress, TXMLDBType type, const TBeforeTableClearEvent& beforeTableClear,
             const TBeforeRecordInsertEvent& beforeRecordInsert)
{
    TStringList params;
    return XMLtoDBWithParams(fileName, databaseName, tableList, onLog, onProgress, params, type, beforeTableClear,
                             beforeRecordInsert);
}

namespace {

// Sets a field from the text of a file; a database error leaves the field empty, a date that cannot
// be read fails the record.
void SetFieldFromText(TField* f, const QString& text)
{
    try {
        // Plain numbers, as the files mostly hold them, stored directly; any other text as the
        // dataset layer reads it.
        if (f->DataType() == ftInteger || f->DataType() == ftAutoInc) {
            bool ok = false;
            // A text that is no plain number, or a number beyond the range of int, leaves ok false
            // and goes on to the general way below.
            const int v = text.toInt(&ok);
            if (ok) {
                f->SetAsInteger(v);
                return;
            }
        } else if (f->DataType() == ftFloat) {
            bool ok = false;
            const double v = text.toDouble(&ok);
            // The conversion also accepts texts for infinity and not-a-number, which are not
            // stored this way.
            if (ok && std::isfinite(v)) {
                f->SetAsFloat(v);
                return;
            }
        }
        switch (f->DataType()) {
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd: {
            QString t = text;
            // The files use a point, while the string conversion of the field goes by the
            // settings: with a comma as separator, "12.5" has to become "12,5".
            if (FormatSettings.DecimalSeparator != QLatin1Char('.'))
                t.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
            f->SetAsString(t);
            break;
        }
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: f->SetAsDateTime(ReadFileDate(text, f->DataType())); break;
        default: f->SetAsString(text); break;
        }
    } catch (const EDatabaseError&) {
        f->SetRawValue(Variant());
    }
}

} // namespace

// Replaces the content of each permitted table the file holds: it deletes the rows and inserts the
// file's records through a prepared statement. Tables the file does not mention keep their rows.
// The parameters of the file are returned in params. Failures are logged and raised again; with
// continue-on-error set, failed records are skipped and listed instead.
bool XMLtoDBWithParams(const QString& fileName, const QString& databaseName, const TStringList* tableList,
                       const TOnLogEvent& onLog, const TOnProgressEvent& onProgress, TStringList& params, TXMLDBType type,
                       const TBeforeTableClearEvent& beforeTableClear, const TBeforeRecordInsertEvent& beforeRecordInsert)
{
    Log(onLog, QStringLiteral("XMLtoDB - Begin - ") + fileName + QStringLiteral(" to ") + databaseName);
    params.Clear();
    LastFailures().clear();
    Log(onLog, type == dbBrindell ? QStringLiteral("Using TkxQuery") : QStringLiteral("Using TQuery"));
    try {
        TDatabase* db = FindDatabaseOf(databaseName, type);
        std::unique_ptr<TQuery> query = NewQuery(type, databaseName);
        // The query must be editable, because Edit is called on it below.
        query->SetRequestLive(true);
        TXMLDBImport reader;
        reader.OneRecordAtATime = true;
        reader.OpenFile(fileName, amRead);
        // The whole file is read and its form checked before any table is touched.
        reader.CheckFile();
        // A file without its tables section is not an export of tables (cut short, or some other file):
        // importing nothing from it would pass for success.
        const bool hasTables = reader.FileContainsTableData();
        // Handed over before the missing tables section is reported, so the caller has the
        // parameters in that case as well.
        params.Assign(reader.Params);
        if (!hasTables)
            throw Exception(QStringLiteral("The file %1 is not a readable XML data file: it has no tables section").arg(fileName));

        // The tables that may be touched: the database's own, narrowed to the caller's list when it
        // names any.
        TStringList dbTables;
        db->GetTableNames(dbTables, false);
        dbTables.SetCaseSensitive(false);
        dbTables.Sort();
        QStringList allowed;
        if (tableList && tableList->Count() > 0) {
            TStringList sorted(*tableList);
            sorted.SetCaseSensitive(false);
            sorted.Sort();
            for (int i = 0; i < sorted.Count(); ++i) {
                // Listed names the database does not have are dropped without an error. If none is
                // left, no table is touched, which differs from an empty list, where all are
                // allowed.
                const int at = dbTables.IndexOf(sorted.Strings(i));
                if (at >= 0)
                    allowed << dbTables.Strings(at);
            }
        } else {
            allowed = dbTables.ToQStringList();
        }
        auto* kxdb = dynamic_cast<TkxDatabase*>(db);
        const bool stamping = kxdb && kxdb->FilterIDActive();
        if (kxdb)
            kxdb->SetFilterIDActive(false);
        // Restores the setting on every way out, exceptions included. As it is declared outside
        // the inner block, this happens after the commit or rollback.
        struct RestoreStamp {
            TkxDatabase* db;
            bool on;
            ~RestoreStamp()
            {
                if (db)
                    db->SetFilterIDActive(on);
            }
        } restore{kxdb, stamping};

        TDbConnection& conn = *db->Connection();
        // Only for the progress figures. A table is looked up in allowed before it is used, so
        // count is at least 1 where it divides.
        const int count = int(allowed.size());
        // One transaction for every table of the file: a failed or killed import leaves none changed.
        const bool started = db->StartTransactionIfNone();
        try {
            while (reader.NextTable()) {
                const QString fileTable = reader.CurrentTable();
                int index = -1;
                for (int i = 0; i < allowed.size() && index < 0; ++i)
                    if (allowed[i].compare(fileTable, Qt::CaseInsensitive) == 0)
                        index = i;
                if (index < 0) {
                    // The records of a table that is not wanted still have to be read, since
                    // NextTable expects the reader to stand behind its closing tag.
                    while (reader.GetNextRecord()) {
                    }
                    continue;
                }
                const QString table = allowed[index]; // the database's own spelling, never the file's text
                // The index is the place in the list of allowed tables, not in the file, so the
                // percentage can go back when the file has another order.
                if (onProgress)
                    onProgress(nullptr, int(Trunc(double(index) / double(count) * 100)), index, count);
                const QString select = QStringLiteral("SELECT TOP 1 * FROM [") + table + QLatin1Char(']');
                query->Close();
                query->SetSQLText(select);
                query->Open();
                QString clear = QStringLiteral("DELETE FROM [") + table + QLatin1Char(']');
                if (beforeTableClear)
                    beforeTableClear(nullptr, clear, query.get(), table);
                // Runs the statement as it stands after the handler was called. Until the commit
                // at the end, this deletion can still be rolled back if the transaction was
                // started here.
                db->Execute(clear);
                query->Close();
                query->Open();
                // The query is reopened after the deletion and put into edit mode only to have
                // fields that accept values. The rows are stored by the statement below, and
                // Cancel discards the edit afterwards.
                query->Edit();
                // The parameterised statement that stores each record, over the query's fields.
                std::vector<TField*> fields;
                QStringList cols, marks;
                for (TField* f : query->Fields())
                    if (f->FieldKind() == fkData) {
                        // Fields of other kinds, such as calculated ones, have no column in the
                        // table. The three lists grow together, so position i means the same field
                        // in the columns, the marks and the binding.
                        fields.push_back(f);
                        cols << conn.QuoteIdentifier(f->FieldName());
                        marks << QStringLiteral("?");
                    }
                TDbStatementPtr insert = conn.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(conn.QuoteIdentifier(table), cols.join(QLatin1Char(',')),
                                                               marks.join(QLatin1Char(','))));
                // The query's field of each name the file uses (none for a name the table lacks).
                std::vector<std::pair<QByteArray, TField*>> byName;
                // Remembers the result for each name as its raw bytes, so a name is decoded and
                // looked up once per table. A failed lookup is stored as null too, and such values
                // are passed over for every record.
                const auto fieldOf = [&](const TXMLImportBase::TRawField& raw) -> TField* {
                    const QByteArrayView name = reader.RawName(raw);
                    for (const auto& [n, f] : byName)
                        if (n == name)
                            return f;
                    TField* f = query->FindField(reader.FieldName(raw));
                    if (f && f->FieldKind() != fkData)
                        f = nullptr;
                    byName.emplace_back(name.toByteArray(), f);
                    return f;
                };
                int imported = 0;
                while (reader.GetNextRecord()) {
                    bool inserting = false;
                    try {
                        // All fields are cleared first, because the file leaves out nulls: without
                        // this, a missing field would keep the value of the record before.
                        for (TField* f : fields)
                            f->SetRawValue(Variant());
                        for (const TXMLImportBase::TRawField& raw : reader.RawFields())
                            if (TField* f = fieldOf(raw))
                                SetFieldFromText(f, reader.FieldValue(raw));
                        if (beforeRecordInsert)
                            beforeRecordInsert(nullptr, query.get());
                        // Separates a failure while filling the fields or in the handler from one
                        // while storing; only for the latter is the statement logged.
                        inserting = true;
                        for (size_t i = 0; i < fields.size(); ++i)
                            insert->Bind(int(i), fields[i]->Value(), fields[i]->DataType());
                        try {
                            insert->Step();
                        } catch (...) {
                            // The statement is used again for the next record, so it is reset
                            // after a failure as well as after a success.
                            insert->Reset();
                            throw;
                        }
                        insert->Reset();
                        ++imported;
                    } catch (const std::exception&) {
                        const QString message = QStringLiteral("Error adding record ") + QString::number(imported + 1)
                                                + QStringLiteral(" to ") + table + QStringLiteral(" - ")
                                                + CurrentExceptionMessage();
                        Log(onLog, message);
                        // The statement of the record that failed, written out only for the log.
                        if (inserting)
                            Log(onLog, BuildInsertSQLFromDataset(table, query.get(), QStringLiteral("[]")));
                        // Noted before the decision to stop, so the record that ended the import
                        // is in the list as well.
                        LastFailures() << message;
                        // A failure the engine answered by ending the transaction (a full disk) stops
                        // the import: the records after it would be stored one by one.
                        if (!ContinueOnError() || (started && !conn.InTransaction()))
                            throw Exception(message);
                    }
                }
                Log(onLog, QStringLiteral("Imported ") + table + QStringLiteral("     (") + QString::number(imported)
                               + QStringLiteral(" records)"));
                query->Cancel();
                query->Close();
            }
            // When the caller already had a transaction open, started is false, and both commit
            // and rollback are left to that caller.
            if (started)
                db->Commit();
        } catch (...) {
            if (started && db->InTransaction()) {
                try {
                    db->Rollback();
                } catch (...) {
                    // The engine ended it already; the failure that brought us here is the one to report.
                }
            }
            throw;
        }
        reader.CloseFile();
    } catch (const std::exception&) {
        // The place where every failure of the import passes, whatever its origin. The end line is
        // logged only after success, unlike in the export.
        Log(onLog, QStringLiteral("Fatal Error: ") + CurrentExceptionMessage());
        throw;
    }
    Log(onLog, QStringLiteral("XMLtoDB - End"));
    // With continue-on-error the skipped records were reported; the import itself is done.
    return true;
}

// Looks for the first line with the opening tag, by text alone and minding case, without loading
// or checking the whole file. The value and its closing tag must be on that same line; otherwise
// the search ends with the error below.
TDateTime XMLGetFileTimeStamp(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        RaiseCannotOpen(fileName);
    while (!f.atEnd()) {
        const QString line = QString::fromLatin1(f.readLine());
        const int at = int(line.indexOf(QLatin1String("<TimeStamp>")));
        if (at < 0)
            continue;
        // "<TimeStamp>" has 11 characters: found at offset 4, the value starts at 15.
        const int start = at + 11;
        const int end = int(line.indexOf(QLatin1String("</TimeStamp>"), start));
        if (end < 0)
            break;
        return XMLStrToDateTime(line.mid(start, end - start));
    }
    throw Exception(QStringLiteral("No, or incorrect timestamp"));
}

// Applies to every later import in the process until it is set again; an import does not put it
// back.
void XMLSetContinueOnError(bool continueOnError)
{
    ContinueOnError() = continueOnError;
}

// Returns a copy, which a later import cannot change. It can hold entries after a failed import as
// well as after one that skipped records.
QStringList XMLLastImportFailures()
{
    return LastFailures();
}

QString XMLDataFloatText(double value)
{
    return FloatText(value);
}

QString XMLDataDateText(TField* field)
{
    return DateFieldText(field);
}

TDateTime XMLDataReadDate(const QString& text, TFieldType type)
{
    return ReadFileDate(text, type);
}
