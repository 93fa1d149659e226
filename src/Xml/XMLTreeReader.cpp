#include "src/Xml/XMLTreeReader.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Thrown inside the reader where the document leaves the form it reads.
struct TGiveUp {};

[[noreturn]] void GiveUp()
{
    throw TGiveUp{};
}

// Blanks, and characters of the names the reader takes: a letter, "_" or ":" first, then letters, digits, "_", ":",
// "." and "-" (each of them a character that the tokenizer takes within a name too).
struct TNameCharacters {
    bool Start[256] = {};
    bool Part[256] = {};
    bool Blank[256] = {};
    constexpr TNameCharacters()
    {
        for (const uchar c : {' ', '\n', '\t', '\r'})
            Blank[c] = true;
        for (int c = 'a'; c <= 'z'; ++c)
            Start[c] = Part[c] = Start[c - 'a' + 'A'] = Part[c - 'a' + 'A'] = true;
        for (int c = '0'; c <= '9'; ++c)
            Part[c] = true;
        for (const uchar c : {'_', ':'})
            Start[c] = Part[c] = true;
        for (const uchar c : {'.', '-'})
            Part[c] = true;
    }
};
constexpr TNameCharacters kName;

inline bool IsXmlCharacter(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD)
           || (code >= 0x10000 && code <= 0x10FFFF);
}

// The first place of the pattern in [from, to), or nullptr.
const uchar* Find(const uchar* from, const uchar* to, const char* pattern, size_t n)
{
    while (to - from >= qsizetype(n)) {
        const auto* hit = static_cast<const uchar*>(std::memchr(from, pattern[0], size_t(to - from) - n + 1));
        if (!hit)
            return nullptr;
        if (std::memcmp(hit + 1, pattern + 1, n - 1) == 0)
            return hit;
        from = hit + 1;
    }
    return nullptr;
}

// Whether an XML declaration at the start of the text names no encoding or UTF-8, as the decoding of
// the built-in tokenizer finds it: within the first "?>" of the document (or its first 512 bytes), the
// quoted text after the first "encoding".
bool DeclaresUtf8OrNothing(const uchar* s, const uchar* end)
{
    if (end - s < 5 || std::memcmp(s, "<?xml", 5) != 0)
        return true;
    const uchar* close = Find(s, end, "?>", 2);
    const uchar* declEnd = close ? close : s + std::min<qsizetype>(end - s, 512);
    const uchar* at = Find(s, declEnd, "encoding", 8);
    if (!at)
        return true;
    const uchar* i = at + 8;
    while (i < declEnd && (*i == ' ' || *i == '=' || *i == '\t' || *i == '\r' || *i == '\n'))
        ++i;
    if (i >= declEnd || (*i != '"' && *i != '\''))
        return true;
    const auto* quote = static_cast<const uchar*>(std::memchr(i + 1, *i, size_t(declEnd - i - 1)));
    if (!quote)
        return true;
    const uchar* from = i + 1;
    const uchar* to = quote;
    if (std::any_of(from, to, [](uchar c) { return c >= 0x80; }))
        return false;
    const auto space = [](uchar c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (from < to && space(*from))
        ++from;
    while (to > from && space(to[-1]))
        --to;
    char lower[6];
    const qsizetype n = to - from;
    if (n == 0)
        return true;
    if (n > 5)
        return false;
    for (qsizetype k = 0; k < n; ++k)
        lower[k] = char(from[k] >= 'A' && from[k] <= 'Z' ? from[k] + 32 : from[k]);
    return (n == 5 && std::memcmp(lower, "utf-8", 5) == 0) || (n == 4 && std::memcmp(lower, "utf8", 4) == 0);
}

// A growing buffer of UTF-16 code units, reused from text to text.
class TScratch {
public:
    // Room for more units after the ones held, and where they go.
    char16_t* Reserve(qsizetype more)
    {
        if (FSize + more > FCapacity) {
            const qsizetype capacity = std::max(FSize + more, FCapacity * 2);
            auto grown = std::make_unique<char16_t[]>(size_t(capacity));
            std::copy(FData.get(), FData.get() + FSize, grown.get());
            FData = std::move(grown);
            FCapacity = capacity;
        }
        return FData.get() + FSize;
    }
    // Room for more units after those up to o, and where o is then.
    char16_t* Grow(const char16_t* o, qsizetype more)
    {
        SetEnd(o);
        return Reserve(more);
    }
    const char16_t* Limit() const { return FData.get() + FCapacity; }
    void SetEnd(const char16_t* end) { FSize = end - FData.get(); }
    void Clear() { FSize = 0; }
    qsizetype Size() const { return FSize; }
    QStringView View(qsizetype from, qsizetype size) const { return QStringView(FData.get() + from, size); }
    QStringView View() const { return View(0, FSize); }

private:
    std::unique_ptr<char16_t[]> FData;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
};

#if defined(__SSE2__)
inline __m128i Load16(const uchar* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i BlankBytes(__m128i v)
{
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
}

// The bytes of the sixteen that the plain widening does not cover: control characters (tab, line feed
// and carriage return among them, which are taken one by one), bytes of multi-byte characters and, in
// text, "&", "]" and "<".
template <bool Text>
inline unsigned SpecialBytes(__m128i v)
{
    __m128i special = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)); // below 0x20, or 0x80 and above
    if constexpr (Text)
        special = _mm_or_si128(special, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
    return unsigned(_mm_movemask_epi8(special));
}
#endif

// Whether the n bytes at a and b are the same; both lie within a text that ends at end, b before a.
inline bool SameBytes(const uchar* a, const uchar* b, qsizetype n, const uchar* end)
{
#if defined(__SSE2__)
    if (n <= 16 && end - a >= 16) {
        const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(Load16(a), Load16(b))));
        return (differ & ((1u << n) - 1)) == 0;
    }
#endif
    return std::memcmp(a, b, size_t(n)) == 0;
}
// The UTF-8 sequence at p (whose first byte is 0x80 or above) as UTF-16 at o; p and o move past it.
// Gives up on a sequence that is not UTF-8, on a byte-order mark and on the noncharacters.
inline void Utf8Sequence(const uchar*& p, const uchar* end, char16_t*& o)
{
    const uchar c = *p;
    const auto continuation = [&](qsizetype k, uchar low, uchar high) {
        if (end - p <= k || p[k] < low || p[k] > high)
            GiveUp();
        return uint(p[k] & 0x3F);
    };
    if (c >= 0xC2 && c <= 0xDF) {
        *o++ = char16_t(((c & 0x1F) << 6) | continuation(1, 0x80, 0xBF));
        p += 2;
        return;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        const uchar low = c == 0xE0 ? 0xA0 : 0x80;
        const uchar high = c == 0xED ? 0x9F : 0xBF;
        const uint code = ((c & 0x0F) << 12) | (continuation(1, low, high) << 6) | continuation(2, 0x80, 0xBF);
        if (code == 0xFEFF || code >= 0xFFFE || (code >= 0xFDD0 && code <= 0xFDEF))
            GiveUp();
        *o++ = char16_t(code);
        p += 3;
        return;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const uchar low = c == 0xF0 ? 0x90 : 0x80;
        const uchar high = c == 0xF4 ? 0x8F : 0xBF;
        const uint code = ((c & 0x07) << 18) | (continuation(1, low, high) << 12) | (continuation(2, 0x80, 0xBF) << 6)
                          | continuation(3, 0x80, 0xBF);
        if ((code & 0xFFFE) == 0xFFFE)
            GiveUp();
        *o++ = QChar::highSurrogate(code);
        *o++ = QChar::lowSurrogate(code);
        p += 4;
        return;
    }
    GiveUp();
}

// The reference at p ("&" first, within [p, end)) resolved at o: a character reference in up to eight
// plain digits naming a character of a document, or one of the five predefined entities.
inline void Reference(const uchar*& p, const uchar* end, char16_t*& o)
{
    const uchar* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        uint base = 10;
        if (q < end && *q == 'x') {
            base = 16;
            ++q;
        }
        const uchar* digits = q;
        uint code = 0;
        for (; q < end && q - digits < 8; ++q) {
            const uchar c = *q;
            uint d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            code = code * base + d;
        }
        if (q == digits || q >= end || *q != ';' || !IsXmlCharacter(code))
            GiveUp();
        if (QChar::requiresSurrogates(code)) {
            *o++ = QChar::highSurrogate(code);
            *o++ = QChar::lowSurrogate(code);
        } else {
            *o++ = char16_t(code);
        }
        p = q + 1;
        return;
    }
    // Five bytes are read (a name of four letters and ";"): a text of a complete document is followed
    // by a closing tag at least.
    if (end - q < 5)
        GiveUp();
    char16_t c = 0;
    qsizetype n = 0;
    switch (q[0]) {
    case 'l':
    case 'g':
        if (q[1] == 't' && q[2] == ';') {
            c = q[0] == 'l' ? u'<' : u'>';
            n = 3;
        }
        break;
    case 'a':
        if (q[1] == 'm' && q[2] == 'p' && q[3] == ';') {
            c = u'&';
            n = 4;
        } else if (q[1] == 'p' && q[2] == 'o' && q[3] == 's' && q[4] == ';') {
            c = u'\'';
            n = 5;
        }
        break;
    case 'q':
        if (q[1] == 'u' && q[2] == 'o' && q[3] == 't' && q[4] == ';') {
            c = u'"';
            n = 5;
        }
        break;
    default:
        break;
    }
    if (n == 0)
        GiveUp();
    *o++ = c;
    p = q + n;
}

// Appends the characters of the bytes from p on to the scratch, checking that each is one the reader
// takes, and answers where they end: in text (Text) at the first "<" (giving up when none comes before
// the end of the document at docEnd), its references resolved and "]]>" giving up; otherwise at end.
// Bytes are read sixteen at a time while the document has that many left, past the end of the text.
template <bool Text>
const uchar* Convert(const uchar* p, const uchar* end, const uchar* docEnd, TScratch& scratch)
{
    // A character never takes more code units than bytes; sixteen more for the last wide store. A text
    // whose end is not known yet takes room as it goes.
    char16_t* o = scratch.Reserve(Text ? 256 : end - p + 16);
    const char16_t* limit = scratch.Limit() - 16;
    for (;;) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        while (docEnd - p >= 16) {
            if (Text && o > limit) {
                o = scratch.Grow(o, 1024);
                limit = scratch.Limit() - 16;
            }
            const __m128i v = Load16(p);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
            unsigned mask = SpecialBytes<Text>(v);
            if (!Text && end - p < 16)
                mask |= ~0u << (end - p);
            if (mask == 0) {
                p += 16;
                o += 16;
                continue;
            }
            const int plain = __builtin_ctz(mask);
            p += plain;
            o += plain;
            if (Text && *p == '<') {
                scratch.SetEnd(o);
                return p;
            }
            break;
        }
#endif
        if (p >= end) {
            if (Text)
                GiveUp();
            break;
        }
        if (Text && o > limit) {
            o = scratch.Grow(o, 1024);
            limit = scratch.Limit() - 16;
        }
        const uchar c = *p;
        if (c >= 0x80) {
            Utf8Sequence(p, end, o);
        } else if (Text && c == '<') {
            break;
        } else if (Text && c == '&') {
            Reference(p, end, o);
        } else if (Text && c == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>') {
            GiveUp();
        } else if (c >= 0x20 || c == '\n' || c == '\t' || c == '\r') {
            *o++ = c;
            ++p;
        } else {
            GiveUp();
        }
    }
    scratch.SetEnd(o);
    return p;
}

class TReader {
public:
    TReader(const QByteArray& bytes, int maxElementDepth, TXMLTreeSink& sink)
        : FBegin(reinterpret_cast<const uchar*>(bytes.constData()))
        , FEnd(FBegin + bytes.size())
        , FMaxDepth(maxElementDepth)
        , FSink(sink)
        , FSlots(256, 0)
        , FHashSeed(QHashSeed::globalSeed())
    {
    }

    void Read();

private:
    struct TName {
        const QString* Text;
        const uchar* Bytes;
        qsizetype Length;
        size_t Hash;
        int Next; // the name read after this one last time, -1 when none
    };
    // Names seen in the document, kept at fixed places; past this many the reader gives up.
    static constexpr int MaxNames = 65536;

    uchar At(const uchar* p) const { return p < FEnd ? *p : 0; }
    const uchar* PassBlanks(const uchar* p) const
    {
        if (p < FEnd && !kName.Blank[*p])
            return p;
#if defined(__SSE2__)
        while (FEnd - p >= 16) {
            const unsigned blanks = unsigned(_mm_movemask_epi8(BlankBytes(Load16(p))));
            if (blanks != 0xFFFF)
                return p + __builtin_ctz(~blanks);
            p += 16;
        }
#endif
        while (p < FEnd && kName.Blank[*p])
            ++p;
        return p;
    }
    // The name at p, which moves past it; the name that followed the previous one last time is tried
    // first, as documents repeat their tags and attributes in the same order.
    int ReadName(const uchar*& p)
    {
        if (FLastName >= 0) {
            if (const int next = FNames[size_t(FLastName)].Next; next >= 0) {
                const TName& expected = FNames[size_t(next)];
                if (FEnd - p > expected.Length && SameBytes(p, expected.Bytes, expected.Length, FEnd)
                    && !kName.Part[p[expected.Length]]) {
                    p += expected.Length;
                    FLastName = next;
                    return next;
                }
            }
        }
        return ReadOtherName(p);
    }
    int ReadOtherName(const uchar*& p);
    int Intern(const uchar* from, const uchar* to);
    const uchar* ReadText(const uchar* p);
    const uchar* ReadInstruction(const uchar* p, bool atStart);
    const uchar* ReadTag(const uchar* p);
    const uchar* ReadClosingTag(const uchar* p);

    const uchar* const FBegin;
    const uchar* const FEnd;
    const int FMaxDepth;
    TXMLTreeSink& FSink;

    std::deque<QString> FNameTexts;
    std::vector<TName> FNames;
    std::vector<int> FSlots; // open addressing: index of a name plus one, 0 when free
    size_t FHashSeed;
    int FLastName = -1;
    std::vector<int> FOpen; // names of the open elements
    bool FRootRead = false;

    TScratch FText;
    TScratch FValues;
    struct TValuePlace {
        const QString* Name;
        qsizetype From;
        qsizetype Size;
    };
    std::vector<TValuePlace> FValuePlaces;
    std::vector<TXMLParser::TRawAttribute> FAttributes;
};

void TReader::Read()
{
    const uchar* p = FBegin;
    if (FEnd - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    const uchar* const start = p;
    if (!DeclaresUtf8OrNothing(start, FEnd))
        GiveUp();
    for (;;) {
        if (FOpen.empty()) {
            // Around the root element: blanks, comments and instructions only.
            p = PassBlanks(p);
            if (p == FEnd)
                break;
            if (*p != '<')
                GiveUp();
        } else if (p == FEnd) {
            GiveUp();
        } else if (*p != '<') {
            p = ReadText(p);
        }
        const uchar next = At(p + 1);
        if (next == '/') {
            p = ReadClosingTag(p + 2);
        } else if (next == '?') {
            p = ReadInstruction(p, p == start);
        } else if (next == '!') {
            if (FEnd - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
                const uchar* close = Find(p + 4, FEnd, "-->", 3);
                if (!close)
                    GiveUp();
                FText.Clear();
                Convert<false>(p + 4, close, FEnd, FText);
                FSink.Comment(FText.View());
                p = close + 3;
            } else if (!FOpen.empty() && FEnd - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
                const uchar* close = Find(p + 9, FEnd, "]]>", 3);
                if (!close)
                    GiveUp();
                FText.Clear();
                Convert<false>(p + 9, close, FEnd, FText);
                FSink.Characters(FText.View());
                p = close + 3;
            } else {
                GiveUp();
            }
        } else {
            p = ReadTag(p + 1);
        }
    }
    if (!FRootRead)
        GiveUp();
}

// A run of text up to the next markup (p is on a character other than "<"); blanks alone are layout.
// Answers where the markup begins.
const uchar* TReader::ReadText(const uchar* p)
{
    const uchar* from = p;
    p = PassBlanks(p);
    if (p == FEnd)
        GiveUp();
    if (*p == '<')
        return p;
    FText.Clear();
    p = Convert<true>(from, FEnd, FEnd, FText);
    FSink.Characters(FText.View());
    return p;
}

// An instruction from its "<?"; the XML declaration only as the first thing of the document.
const uchar* TReader::ReadInstruction(const uchar* p, bool atStart)
{
    const uchar* from = p + 2;
    const uchar* q = from;
    if (!kName.Start[At(q)])
        GiveUp();
    while (q < FEnd && kName.Part[*q])
        ++q;
    const uchar after = At(q);
    if (!kName.Blank[after] && after != '?')
        GiveUp();
    if (q - from == 3 && (from[0] | 0x20) == 'x' && (from[1] | 0x20) == 'm' && (from[2] | 0x20) == 'l'
        && !(atStart && std::memcmp(from, "xml", 3) == 0 && kName.Blank[after]))
        GiveUp();
    const QString target = QString::fromLatin1(reinterpret_cast<const char*>(from), q - from);
    q = PassBlanks(q);
    const uchar* close = Find(q, FEnd, "?>", 2);
    if (!close)
        GiveUp();
    FText.Clear();
    Convert<false>(q, close, FEnd, FText);
    FSink.Instruction(target, FText.View().toString());
    return close + 2;
}

// An opening or empty tag from after its "<".
const uchar* TReader::ReadTag(const uchar* p)
{
    if (FOpen.empty() && FRootRead)
        GiveUp();
    const int name = ReadName(p);
    const uchar after = At(p);
    if (!kName.Blank[after] && after != '/' && after != '>')
        GiveUp();
    bool empty = false;
    if (!FValuePlaces.empty()) {
        FValues.Clear();
        FValuePlaces.clear();
    }
    for (;;) {
        if (At(p) == '>') { // most tags end right after their name or last value
            ++p;
            break;
        }
        p = PassBlanks(p);
        const uchar c = At(p);
        if (c == '>') {
            ++p;
            break;
        }
        if (c == '/') {
            p = PassBlanks(p + 1);
            if (At(p) != '>')
                GiveUp();
            ++p;
            empty = true;
            break;
        }
        const int attribute = ReadName(p);
        p = PassBlanks(p);
        if (At(p) != '=')
            GiveUp();
        p = PassBlanks(p + 1);
        const uchar quote = At(p);
        if (quote != '"' && quote != '\'')
            GiveUp();
        ++p;
        const auto* close = static_cast<const uchar*>(std::memchr(p, quote, size_t(FEnd - p)));
        if (!close)
            GiveUp();
        const qsizetype from = FValues.Size();
        Convert<false>(p, close, FEnd, FValues);
        FValuePlaces.push_back(TValuePlace{FNames[size_t(attribute)].Text, from, FValues.Size() - from});
        p = close + 1;
    }
    if (!FAttributes.empty() || !FValuePlaces.empty()) {
        FAttributes.clear();
        for (const TValuePlace& place : FValuePlaces)
            FAttributes.push_back(TXMLParser::TRawAttribute{place.Name, FValues.View(place.From, place.Size)});
    }
    if (!empty && int(FOpen.size()) >= FMaxDepth)
        GiveUp();
    const QString& text = *FNames[size_t(name)].Text;
    FSink.StartElement(text, FAttributes);
    if (empty)
        FSink.EndElement(text);
    else
        FOpen.push_back(name);
    FRootRead = true;
    return p;
}

// A closing tag from after its "</": the name of the innermost open element, blanks, ">".
const uchar* TReader::ReadClosingTag(const uchar* p)
{
    if (FOpen.empty())
        GiveUp();
    const int name = FOpen.back();
    const TName& open = FNames[size_t(name)];
    if (FEnd - p <= open.Length || !SameBytes(p, open.Bytes, open.Length, FEnd) || kName.Part[p[open.Length]])
        GiveUp();
    p += open.Length;
    if (*p != '>') {
        p = PassBlanks(p);
        if (At(p) != '>')
            GiveUp();
    }
    FSink.EndElement(*open.Text);
    FOpen.pop_back();
    return p + 1;
}

// The name at p, which is not the one expected there (ReadName); p moves past it.
int TReader::ReadOtherName(const uchar*& p)
{
    const uchar* from = p;
    if (!kName.Start[At(from)])
        GiveUp();
    const uchar* q = from + 1;
    while (q < FEnd && kName.Part[*q])
        ++q;
    p = q;
    const int index = Intern(from, q);
    if (FLastName >= 0)
        FNames[size_t(FLastName)].Next = index;
    FLastName = index;
    return index;
}

// The index of the name of the bytes, kept the first time it is met. The hash is seeded anew for each
// process, so that a document cannot be made of names that all meet in one chain of the table.
int TReader::Intern(const uchar* from, const uchar* to)
{
    const qsizetype n = to - from;
    const size_t hash = qHashBits(from, size_t(n), FHashSeed);
    size_t mask = FSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int slot = FSlots[i];
        if (slot == 0) {
            if (int(FNames.size()) >= MaxNames)
                GiveUp();
            FNameTexts.push_back(QString::fromLatin1(reinterpret_cast<const char*>(from), n));
            FNames.push_back(TName{&FNameTexts.back(), from, n, hash, -1});
            const int index = int(FNames.size()) - 1;
            FSlots[i] = index + 1;
            if (FNames.size() * 2 > FSlots.size()) {
                std::vector<int> grown(FSlots.size() * 2, 0);
                mask = grown.size() - 1;
                for (size_t k = 0; k < FNames.size(); ++k) {
                    size_t j = FNames[k].Hash & mask;
                    while (grown[j] != 0)
                        j = (j + 1) & mask;
                    grown[j] = int(k) + 1;
                }
                FSlots.swap(grown);
            }
            return index;
        }
        const TName& known = FNames[size_t(slot - 1)];
        if (known.Hash == hash && known.Length == n && std::memcmp(known.Bytes, from, size_t(n)) == 0)
            return slot - 1;
    }
}

} // namespace

bool ReadXmlTree(const QByteArray& bytes, int maxElementDepth, TXMLTreeSink& sink)
{
    TReader reader(bytes, maxElementDepth, sink);
    try {
        reader.Read();
    } catch (const TGiveUp&) {
        return false;
    }
    return true;
}
