#include "src/Shared/TextUtils.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FastSearch.h"

#include <algorithm>

namespace {

bool IsAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// A character that joins a word: ASCII letters, digits and the underscore.
bool IsWordChar(QChar c)
{
    return IsAsciiLetterOrDigit(c) || c == QLatin1Char('_');
}

} // namespace

QString IntToHexStr(int value)
{
    return QString::number(quint32(value), 16).toUpper();
}

int HexStrToInt(const QString& text)
{
    // Only hexadecimal digits, at most 32 bits of them (leading zeros aside).
    quint64 v = 0;
    bool ok = !text.isEmpty();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else {
            ok = false;
            break;
        }
        v = v * 16 + quint64(d);
        if (v > 0xFFFFFFFFull) {
            ok = false;
            break;
        }
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(quint32(v));
}

QString IntToBinaryStr(int value)
{
    quint32 u = quint32(value);
    if (u == 0)
        return QStringLiteral("0");
    QString r;
    while (u) {
        r.prepend(QLatin1Char((u & 1) ? '1' : '0'));
        u >>= 1;
    }
    return r;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isUpper(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}

bool isLower(QChar c)
{
    return c.unicode() >= 'a' && c.unicode() <= 'z';
}

QChar toUpper(QChar c)
{
    return QChar(char16_t(c.unicode() & ~0x20));
}

QChar toLower(QChar c)
{
    return QChar(char16_t(c.unicode() | 0x20));
}

QString StripChars(const QString& s, const QString& chars)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (!chars.contains(c))
            r += c;
    return r;
}

QString ValidateFileName(const QString& s)
{
    return StripChars(s, QStringLiteral(".*?\\|<>/\""));
}

QString PadStr(const QString& s, int length, QChar fill, int side)
{
    const int missing = length - int(s.size());
    if (length < 1 || fill.unicode() < 32 || missing <= 0)
        return s;
    switch (side) {
    case 0:
        return QString(missing, fill) + s;
    case 1:
        return s + QString(missing, fill);
    case 2: {
        const int before = missing / 2;
        return QString(before, fill) + s + QString(missing - before, fill);
    }
    default:
        return s;
    }
}

QString ReverseString(const QString& s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

QString FillString(int count, QChar c)
{
    return count > 0 ? QString(count, c) : QString();
}

QString Mid(const QString& s, int index)
{
    if (index > s.size())
        return QString();
    return s.mid(qMax(index, 1) - 1);
}

QString Left(const QString& s, int n)
{
    return n <= 0 ? QString() : s.left(n);
}

QString Right(const QString& s, int n)
{
    return n <= 0 ? QString() : s.right(n);
}

QString SearchAndReplace(const QString& s, const QString& find, const QString& replace, bool wholeWord)
{
    QString result = s;
    if (find.isEmpty())
        return result;
    // The search resumes one character after a replaced occurrence; when the replacement holds the
    // search text further in, that would find the inserted text again without end, so then the search
    // resumes after the inserted text.
    const bool resumeAfterInsert = replace.indexOf(find, 1) >= 0;
    const int findLength = int(find.size());
    int pos = 1;
    while (pos <= result.size()) {
        const int at = int(result.indexOf(find, pos - 1)) + 1;
        if (at == 0)
            break;
        if (wholeWord) {
            const int after = at - 1 + findLength;
            if ((at > 1 && IsAsciiLetterOrDigit(result[at - 2]))
                || (after < result.size() && IsAsciiLetterOrDigit(result[after]))) {
                pos = at + 1;
                continue;
            }
        }
        result.replace(at - 1, findLength, replace);
        pos = resumeAfterInsert ? at + int(replace.size()) : at + 1;
    }
    return result;
}

int GetWordMatchPos(const QString& word, const QString& text, int start, bool caseSensitive)
{
    if (word.isEmpty())
        return -1;
    const int length = int(word.size());
    int from = qMax(start, 1);
    for (;;) {
        const int at = SmartPos(word, text, caseSensitive, from, true);
        if (at <= 0)
            return -1;
        const int after = at - 1 + length;
        if (!(at > 1 && IsWordChar(text[at - 2])) && !(after < text.size() && IsWordChar(text[after])))
            return at;
        from = at + length;
    }
}

QString WordReplace(const QString& s, const QString& oldWord, const QString& newWord, bool caseSensitive)
{
    QString result;
    QString rest = s;
    int at;
    while ((at = GetWordMatchPos(oldWord, rest, 1, caseSensitive)) > 0) {
        result += rest.left(at - 1);
        result += newWord;
        rest = rest.mid(at - 1 + oldWord.size());
    }
    return result + rest;
}

QString WordAt(const QString& s, int pos, bool brackets)
{
    auto taken = [&](QChar c, char bracket) {
        return IsWordChar(c) || (brackets && c == QLatin1Char(bracket));
    };
    QString word;
    const int n = int(s.size());
    if (pos >= 1 && pos <= n)
        for (int i = pos; i <= n && taken(s[i - 1], ']'); ++i)
            word += s[i - 1];
    if (pos - 1 >= 1 && pos - 1 <= n)
        for (int i = pos - 1; i >= 1 && taken(s[i - 1], '['); --i)
            word.prepend(s[i - 1]);
    return word;
}

void ParseStringAttributes(const QString& s, TStrings& list)
{
    list.Clear();
    QString name, value;
    bool inQuotes = false;
    for (QChar c : s) {
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                list.Add(Trim(name) + QLatin1Char('=') + Trim(value));
                name.clear();
                value.clear();
                inQuotes = false;
            } else
                value += c;
        } else if (c == QLatin1Char('=')) {
            if (name.isEmpty())
                throw Exception(QStringLiteral("No attribute name"));
        } else if (c == QLatin1Char(' '))
            name.clear();
        else if (c == QLatin1Char('"'))
            inQuotes = true;
        else
            name += c;
    }
}
