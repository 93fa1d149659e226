/*
 * Finds and replaces text in UTF-16 strings and raw byte buffers, with or without regard to case.
 * The public functions take 1-based positions and pass them to helpers that work on 0-based
 * pointers, so the shift by one happens at that border. Forward searches test eight starting
 * points at once where SSE2 is present and finish the remainder one by one; backward searches step
 * down singly. Comparison without case goes through one shared upper-case table, and the needle is
 * put in upper case before the scan. FastReplace calls the forward helpers directly and gathers
 * its result in a single buffer.
 */
#include "src/Shared/FastSearch.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Upper-case form of every UTF-16 code unit, and of every Latin-1 byte, built at the first search
// without regard to case and only read afterwards.
struct UpperTables {
    char16_t unit[65536];
    quint8 latin1[256];
    UpperTables()
    {
        for (int i = 0; i < 65536; ++i)
            unit[i] = QChar(char16_t(i)).toUpper().unicode();
        // A byte whose upper-case form lies beyond Latin-1 keeps its own value: 0xFF (ÿ) has the
        // upper-case form U+0178, which fits no byte, so it matches nothing but itself.
        for (int i = 0; i < 256; ++i)
            latin1[i] = unit[i] < 256 ? quint8(unit[i]) : quint8(i);
    }
};

const UpperTables& Upper()
{
    // The language builds a local static once, even when two threads make the first call together.
    // Being static also keeps its more than 128 KB off the stack.
    static const UpperTables tables;
    return tables;
}

// The upper-case form of a code unit; loops take the table once and pass it.
inline char16_t Up(const UpperTables& t, char16_t c)
{
    return t.unit[c];
}

inline char16_t Up(char16_t c)
{
    return Up(Upper(), c);
}

#if defined(__SSE2__)
inline unsigned MoveMask(__m128i v)
{
    return unsigned(_mm_movemask_epi8(v));
}

// Candidate starts for a character without case: its ASCII letter in either case, or any code unit
// outside ASCII (whose upper-case form the table decides); for other ASCII characters the character
// itself or anything outside ASCII.
struct NoCaseFilter {
    __m128i value;  // the upper-case character, or its lower-case form ORed with 0x20 for letters
    bool letter;
    explicit NoCaseFilter(char16_t upper)
    {
        letter = upper >= 'A' && upper <= 'Z';
        value = _mm_set1_epi16(short(letter ? (upper | 0x20) : upper));
    }
    // Gives a mask of all ones in each 16-bit lane that may match. It may let through wrong
    // candidates but must not miss a right one: U+017F has the upper-case form S, so code units
    // outside ASCII pass here and SameNoCase decides.
    __m128i Match(__m128i units) const
    {
        static const __m128i kNonAscii = _mm_set1_epi16(short(0xFF80));
        static const __m128i kCaseBit = _mm_set1_epi16(0x20);
        // Setting bit 0x20 makes both cases of a letter equal: 'K' (0x4B) and 'k' (0x6B) both
        // become 0x6B. For other characters the bit must stay untouched, or '@' (0x40) would pass
        // for '`' (0x60).
        const __m128i folded = letter ? _mm_or_si128(units, kCaseBit) : units;
        const __m128i same = _mm_cmpeq_epi16(folded, value);
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, kNonAscii), _mm_setzero_si128());
        return _mm_or_si128(same, _mm_andnot_si128(ascii, _mm_set1_epi16(-1)));
    }
};
#endif

// Index of the first occurrence of needle[0..m) in hay[0..n), or -1; m >= 1, m <= n.
qsizetype FindForward(const char16_t* hay, qsizetype n, const char16_t* needle, qsizetype m)
{
    const qsizetype last = n - m; // the last index where an occurrence can begin
    const char16_t first = needle[0], final = needle[m - 1];
    const size_t middleBytes = m > 2 ? size_t(m - 2) * sizeof(char16_t) : 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i vFirst = _mm_set1_epi16(short(first));
    const __m128i vFinal = _mm_set1_epi16(short(final));
    // The bound i + 7 <= last makes all eight starts valid and also keeps the second load inside
    // the text, as its final unit is at i + m + 6 <= n - 1.
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1));
        // Testing the first and the final character together rejects most places before any
        // memcmp. With m = 1 both loads read the same units.
        unsigned mask = MoveMask(_mm_and_si128(_mm_cmpeq_epi16(a, vFirst), _mm_cmpeq_epi16(b, vFinal)));
        while (mask) {
            // The mask holds two bits for each code unit, so bit 6 means the unit at i + 3. The
            // lowest bit comes first, which keeps the result the leftmost occurrence.
            const int bit = __builtin_ctz(mask);
            const qsizetype at = i + bit / 2;
            if (middleBytes == 0 || std::memcmp(hay + at + 1, needle + 1, middleBytes) == 0)
                return at;
            // Both bits of the rejected unit must go, or the same place would be tried again.
            mask &= ~(3u << bit);
        }
    }
#endif
    // Handles the starts left over from the blocks of eight, or the whole text when it is short or
    // SSE2 is absent.
    for (; i <= last; ++i)
        if (hay[i] == first && hay[i + m - 1] == final
            && (middleBytes == 0 || std::memcmp(hay + i + 1, needle + 1, middleBytes) == 0))
            return i;
    return -1;
}

inline bool SameNoCase(const UpperTables& t, const char16_t* at, const char16_t* upperNeedle, qsizetype m)
{
    for (qsizetype j = 0; j < m; ++j)
        if (Up(t, at[j]) != upperNeedle[j])
            return false;
    return true;
}

// As FindForward without case; upperNeedle is the needle in upper case.
qsizetype FindForwardNoCase(const char16_t* hay, qsizetype n, const char16_t* upperNeedle, qsizetype m)
{
    const UpperTables& t = Upper();
    const qsizetype last = n - m;
    const char16_t first = upperNeedle[0], final = upperNeedle[m - 1];
    qsizetype i = 0;
#if defined(__SSE2__)
    // The filter is built for ASCII characters. A needle that begins or ends with another
    // character goes to the table loop below for the whole text.
    if (first < 0x80 && final < 0x80) {
        const NoCaseFilter fFirst(first), fFinal(final);
        for (; i + 8 <= last + 1; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1));
            unsigned mask = MoveMask(_mm_and_si128(fFirst.Match(a), fFinal.Match(b)));
            while (mask) {
                const int bit = __builtin_ctz(mask);
                const qsizetype at = i + bit / 2;
                // Compares the whole needle, ends included, because the filter has only shown that
                // they may match.
                if (SameNoCase(t, hay + at, upperNeedle, m))
                    return at;
                mask &= ~(3u << bit);
            }
        }
    }
#endif
    for (; i <= last; ++i)
        if (Up(t, hay[i]) == first && Up(t, hay[i + m - 1]) == final && SameNoCase(t, hay + i, upperNeedle, m))
            return i;
    return -1;
}

using UpperNeedle = QVarLengthArray<char16_t, 256>;

// The pointer is borrowed from the string and stays valid while that string lives unchanged.
inline const char16_t* Units(const QString& s)
{
    return reinterpret_cast<const char16_t*>(s.utf16());
}

// The conversion is one code unit to one, so the upper-case needle has the same length m and
// positions need no correction.
void MakeUpper(const char16_t* s, qsizetype m, UpperNeedle& out)
{
    const UpperTables& t = Upper();
    out.resize(m);
    for (qsizetype j = 0; j < m; ++j)
        out[j] = Up(t, s[j]);
}

// The lengths actually usable, or false when nothing can be found.
bool Bounds(const QString& source, const QString& search, int sourceLength, int searchLength, qsizetype& n,
            qsizetype& m)
{
    // Cutting to the real sizes lets a caller pass a length that is too large; a negative length
    // fails the test below and counts as not found.
    n = std::min<qsizetype>(sourceLength, source.size());
    m = std::min<qsizetype>(searchLength, search.size());
    return m > 0 && n > 0 && m <= n;
}

int ForwardSearch(const QString& source, const QString& search, int sourceLength, int searchLength, int start,
                  bool caseSensitive)
{
    Q_ASSERT_X(start >= 1, "FastPos", "the start position must be at least 1");
    qsizetype n, m;
    if (!Bounds(source, search, sourceLength, searchLength, n, m))
        return 0;
    const qsizetype from = std::max(start, 1) - 1;
    // Keeps the precondition of the Find functions: at least m characters must remain from the
    // start position.
    if (from > n - m)
        return 0;
    const char16_t* hay = Units(source) + from;
    qsizetype at;
    if (caseSensitive)
        at = FindForward(hay, n - from, Units(search), m);
    else {
        UpperNeedle upper;
        MakeUpper(Units(search), m, upper);
        at = FindForwardNoCase(hay, n - from, upper.constData(), m);
    }
    // The hit is relative to the shifted pointer. Searching "abcabc" for "bc" from 3 gives from =
    // 2 and at = 2 within "cabc", so the result is 5.
    return at < 0 ? 0 : int(from + at + 1);
}

int BackwardSearch(const QString& source, const QString& search, int sourceLength, int searchLength, int start,
                   bool caseSensitive)
{
    qsizetype n, m;
    if (!Bounds(source, search, sourceLength, searchLength, n, m))
        return 0;
    qsizetype pos = start; // 1-based start of the first candidate
    // With n = 10 and m = 3, a start of 6 begins at 6, but a start of 7 reaches the length (7 + 3
    // >= 10) and begins at 8, the last position that can hold the needle.
    if (start <= 0 || start + m >= n)
        pos = n - m + 1;
    pos = std::min(pos, n - m + 1);
    const char16_t* hay = Units(source);
    const char16_t* needle = Units(search);
    UpperNeedle upper;
    if (!caseSensitive) {
        // The needle pointer then refers to this buffer, which is declared outside the block so
        // that it outlives the loop.
        MakeUpper(needle, m, upper);
        needle = upper.constData();
    }
    const UpperTables& t = Upper();
    for (qsizetype p = pos; p >= 1; --p) {
        const char16_t* at = hay + p - 1;
        if (caseSensitive ? (at[0] == needle[0] && std::memcmp(at, needle, size_t(m) * sizeof(char16_t)) == 0)
                          : SameNoCase(t, at, needle, m))
            return int(p);
    }
    return 0;
}

} // namespace

QChar UpCaseChar(QChar c)
{
    return QChar(Up(c.unicode()));
}

int FastCharPos(const QString& text, QChar c, int start)
{
    Q_ASSERT_X(start >= 1, "FastCharPos", "the start position must be at least 1");
    if (text.isEmpty() || start > text.size())
        return 0;
    const qsizetype at = QStringView(text).indexOf(c, std::max(start, 1) - 1);
    return at < 0 ? 0 : int(at + 1);
}

int FastCharPosNoCase(const QString& text, QChar c, int start)
{
    const qsizetype n = text.size();
    const qsizetype from = std::max(start, 1) - 1;
    const UpperTables& t = Upper();
    const char16_t upper = Up(t, c.unicode());
    const char16_t* s = Units(text);
    for (qsizetype i = from; i < n; ++i)
        if (Up(t, s[i]) == upper)
            return int(i + 1);
    return 0;
}

const char* FastmemPos(const char* buffer, const char* search, int bufferLength, int searchLength)
{
    if (!buffer || !search || searchLength <= 0 || searchLength > bufferLength)
        return nullptr;
    // The test above also rules out a negative bufferLength, since searchLength is at least 1
    // there; neither cast can wrap.
    return static_cast<const char*>(memmem(buffer, size_t(bufferLength), search, size_t(searchLength)));
}

const char* FastmemPosNC(const char* buffer, const char* search, int bufferLength, int searchLength)
{
    if (!buffer || !search || searchLength <= 0 || searchLength > bufferLength)
        return nullptr;
    const quint8* up = Upper().latin1;
    // The casts to quint8 are needed because char may be signed, and a byte from 0x80 up would
    // then be a negative index.
    const quint8 first = up[quint8(search[0])];
    for (int i = 0; i + searchLength <= bufferLength; ++i) {
        if (up[quint8(buffer[i])] != first)
            continue;
        int j = 1;
        while (j < searchLength && up[quint8(buffer[i + j])] == up[quint8(search[j])])
            ++j;
        if (j == searchLength)
            return buffer + i;
    }
    return nullptr;
}

int FastPos(const QString& source, const QString& search, int sourceLength, int searchLength, int start)
{
    return ForwardSearch(source, search, sourceLength, searchLength, start, true);
}

int FastPosNoCase(const QString& source, const QString& search, int sourceLength, int searchLength, int start)
{
    return ForwardSearch(source, search, sourceLength, searchLength, start, false);
}

int FastPosBack(const QString& source, const QString& search, int sourceLength, int searchLength, int start)
{
    return BackwardSearch(source, search, sourceLength, searchLength, start, true);
}

int FastPosBackNoCase(const QString& source, const QString& search, int sourceLength, int searchLength, int start)
{
    return BackwardSearch(source, search, sourceLength, searchLength, start, false);
}

// Takes the search text first, unlike the functions it calls. Forward, a start below 1 counts as
// 1; backward, start passes unchanged because 0 means from the end. A backward call with the
// default start of 1 tries position 1 alone, unless 1 + m reaches n.
int SmartPos(const QString& search, const QString& source, bool caseSensitive, int start, bool forward)
{
    const int n = int(source.size()), m = int(search.size());
    if (forward)
        return caseSensitive ? FastPos(source, search, n, m, std::max(start, 1))
                             : FastPosNoCase(source, search, n, m, std::max(start, 1));
    return caseSensitive ? FastPosBack(source, search, n, m, start) : FastPosBackNoCase(source, search, n, m, start);
}

void FastCharMove(const void* source, void* destination, int count)
{
    if (count > 0 && source && destination)
        std::memmove(destination, source, size_t(count));
}

// Copies the text between hits and the replacement in turn, then the rest. When nothing matches,
// the result is the source text.
QString FastReplace(const QString& source, const QString& search, const QString& replace, bool caseSensitive)
{
    const qsizetype n = source.size(), m = search.size(), r = replace.size();
    if (n == 0 || m == 0)
        return QString();
    const char16_t* hay = Units(source);
    UpperNeedle upper;
    if (!caseSensitive)
        MakeUpper(Units(search), m, upper);
    // One buffer for the result: room for every character replaced when the replacement is longer,
    // else the source's length; it grows by half whenever the next stretch of text would not fit.
    qsizetype capacity = n;
    if (r > m) {
        // Room for the greatest number of hits; the extra r covers the remainder. With n = 10, m =
        // 2 and r = 3 this is 5 * 3 + 3 = 18.
        const qint64 wanted = qint64(n) / m * r + r;
        // Caps the first guess when few hits are likely to use it: n = 1000000, m = 1 and r = 10
        // would want 10000010, so 1500015 is taken and put grows it if needed.
        capacity = wanted <= qint64(n) * 4 + 4096 ? qsizetype(wanted) : (n + r) * 3 / 2;
    }
    QString result(capacity, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    qsizetype written = 0;
    auto put = [&](const char16_t* from, qsizetype count) {
        if (written + count > capacity) {
            capacity = std::max(capacity + capacity / 2, written + count);
            result.resize(capacity);
            // Resizing may move the characters, so the write pointer must be fetched again.
            out = reinterpret_cast<char16_t*>(result.data());
        }
        std::memcpy(out + written, from, size_t(count) * sizeof(char16_t));
        written += count;
    };
    qsizetype pos = 0;
    // The condition keeps m within the remaining text, as the Find functions require; a needle
    // longer than the source skips the loop.
    while (pos <= n - m) {
        const qsizetype at = caseSensitive ? FindForward(hay + pos, n - pos, Units(search), m)
                                           : FindForwardNoCase(hay + pos, n - pos, upper.constData(), m);
        if (at < 0)
            break;
        put(hay + pos, at);
        put(Units(replace), r);
        pos += at + m;
    }
    put(hay + pos, n - pos);
    // The buffer was an estimate; without this cut the result would end in uninitialized
    // characters.
    result.truncate(written);
    return result;
}
