#include "src/Xml/XMLParser.h"

#include "src/Platform/Rtl/Encoding.h"

#include <QHashFunctions>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
inline bool IsBlankOrNul(QChar c) { return c.unicode() <= 32; }

// Position of the first of the two characters at or after p, or end; eight characters at a time where
// the processor allows.
inline const QChar* FindEither(const QChar* p, const QChar* end, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    while (end - p >= 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, va), _mm_cmpeq_epi16(chunk, vb)));
        if (mask != 0)
            return p + (__builtin_ctz(unsigned(mask)) >> 1);
        p += 8;
    }
#endif
    for (; p < end; ++p)
        if (p->unicode() == a || p->unicode() == b)
            return p;
    return end;
}

qsizetype CountLineFeeds(const char16_t* p, const char16_t* end)
{
    qsizetype count = 0;
#if defined(__SSE2__)
    // Each of eight lanes counts the line feeds in its place, up to 32,767 rounds before the lanes are
    // added up.
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    while (end - p >= 8) {
        __m128i lanes = _mm_setzero_si128();
        int rounds = 0;
        for (; rounds < 32766 && end - p >= 16; rounds += 2, p += 16) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
            lanes = _mm_sub_epi16(lanes, _mm_add_epi16(_mm_cmpeq_epi16(first, lf), _mm_cmpeq_epi16(second, lf)));
        }
        if (rounds < 32767 && end - p >= 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(chunk, lf));
            p += 8;
        }
        alignas(16) quint16 counts[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
        for (const quint16 c : counts)
            count += c;
    }
#endif
    for (; p < end; ++p)
        count += *p == u'\n';
    return count;
}

// Bytes below 0x80 as the characters of the same codes.
void WidenAscii(const char* bytes, qsizetype count, QChar* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; count - i >= 16; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < count; ++i)
        out[i] = QChar(uchar(bytes[i]));
}

// The number of a character reference written in plain digits (at most 8, so that it cannot overflow);
// false when it is written otherwise, for the general conversion to decide.
inline bool ParseDigits(QStringView digits, uint base, uint& code, bool& ok)
{
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    uint value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        uint d;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            return false;
        value = value * base + d;
    }
    code = value;
    ok = true;
    return true;
}

// Whether the n characters at a and b are the same; four at a time.
inline bool SameCharacters(const QChar* a, const QChar* b, qsizetype n)
{
    for (; n >= 4; a += 4, b += 4, n -= 4) {
        quint64 x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    for (; n > 0; ++a, ++b, --n)
        if (*a != *b)
            return false;
    return true;
}

inline const QChar* FindChar(const QChar* p, const QChar* end, char16_t c)
{
    return FindEither(p, end, c, c);
}

// Whether the text at p (which ends at end) begins with the literal.
template <size_t N>
inline bool StartsWith(const QChar* p, const QChar* end, const char16_t (&literal)[N])
{
    constexpr size_t n = N - 1;
    if (size_t(end - p) < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (p[i].unicode() != literal[i])
            return false;
    return true;
}

const QString kEndOfFile = QStringLiteral("End of file encountered in %1");
const QString kPartCharacterData = QStringLiteral("character data");
const QString kPartComment = QStringLiteral("comment");
const QString kPartDTD = QStringLiteral("DTD");
const QString kPartEntity = QStringLiteral("entity");
const QString kPartInstruction = QStringLiteral("processing instruction");
const QString kPartNotation = QStringLiteral("notation");
const QString kPartTag = QStringLiteral("tag");

// Characters 0x80-0x9F of Windows-1252; the five bytes it leaves undefined keep their code.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The characters of the Windows-1252 bytes, one for each, written from out on.
void Windows1252Into(const char* data, qsizetype size, QChar* out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = uchar(data[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
}

QString DecodeWindows1252(const char* data, qsizetype size)
{
    QString s(size, Qt::Uninitialized);
    Windows1252Into(data, size, s.data());
    return s;
}

// The encoding named by an XML declaration at the start of the bytes, in lower case; "" when none.
QString DeclaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QString();
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray decl = bytes.left(end < 0 ? qMin<qsizetype>(bytes.size(), 512) : end);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return QString();
    qsizetype i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '=' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return QString();
    const qsizetype close = decl.indexOf(decl[i], i + 1);
    if (close < 0)
        return QString();
    return QString::fromLatin1(decl.mid(i + 1, close - i - 1)).trimmed().toLower();
}

QString DecodeUtf8OrWindows1252(const char* data, qsizetype size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data, size));
    if (!decoder.hasError())
        return text;
    return DecodeWindows1252(data, size);
}

// The offset of the text after any byte-order mark when the bytes are read as UTF-8 (or as Windows-1252
// where they are not valid UTF-8); -1 when a UTF-16 mark or another declared encoding decides.
qsizetype Utf8TextStart(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return 3;
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
        return -1;
    if (n >= 4 && ((b[1] == 0 && b[3] == 0 && b[0] == '<' && b[2] == '?') || (b[0] == 0 && b[2] == 0 && b[1] == '<' && b[3] == '?')))
        return -1;
    const QString declared = DeclaredEncoding(bytes);
    if (!declared.isEmpty() && declared != QLatin1String("utf-8") && declared != QLatin1String("utf8"))
        return -1;
    return 0;
}

} // namespace

QString DecodeXmlDocument(const QByteArray& bytes)
{
    const qsizetype start = Utf8TextStart(bytes);
    if (start >= 0)
        return DecodeUtf8OrWindows1252(bytes.constData() + start, bytes.size() - start);

    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        QStringDecoder decoder(b[0] == 0xFF ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    if (n >= 4 && b[1] == 0 && b[3] == 0 && b[0] == '<' && b[2] == '?')
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    if (n >= 4 && b[0] == 0 && b[2] == 0 && b[1] == '<' && b[3] == '?')
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);

    const QString declared = DeclaredEncoding(bytes);
    // Latin-1 and ASCII files of the system's peers are in practice Windows-1252.
    if (declared == QLatin1String("windows-1252") || declared == QLatin1String("cp1252")
        || declared == QLatin1String("iso-8859-1") || declared == QLatin1String("latin1")
        || declared == QLatin1String("us-ascii") || declared == QLatin1String("ascii"))
        return DecodeWindows1252(bytes.constData(), n);
    if (IsKnownEncoding(declared)) {
        try {
            return DecodeText(bytes, declared);
        } catch (const Exception&) {
            // read as if no encoding were declared
        }
    }
    return DecodeUtf8OrWindows1252(bytes.constData(), n);
}

// --- ExtractParameters ------------------------------------------------------------------------------

void ExtractParameters(const QString& text, TStringList& list)
{
    list.Clear();
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    bool first = true;
    for (;;) {
        // Each pass first steps over the character that ended the previous token.
        if (!first && p < end)
            ++p;
        first = false;
        while (p < end && IsBlank(*p))
            ++p;
        if (p >= end)
            return;
        const QChar c = *p;
        if (c == u'"' || c == u'\'') {
            const QChar* start = p + 1;
            const QChar* close = start;
            while (close < end && *close != c)
                ++close;
            if (close >= end)
                throw EParserUnfinished(QStringLiteral("Unfinished"));
            list.Add(QString(start, close - start));
            p = close;
        } else if (c == u'=') {
            list.Add(QStringLiteral("="));
        } else {
            const QChar* start = p;
            while (p < end && !IsBlankOrNul(*p) && *p != u'=')
                ++p;
            list.Add(QString(start, p - start));
            // p is on the delimiter; the next pass steps over it.
            if (p >= end)
                return;
        }
    }
}

// --- TCustomParser ----------------------------------------------------------------------------------

TCustomParser::TCustomParser(const QByteArray& bytes)
    : FBuffer(DecodeXmlDocument(bytes))
{
    FBegin = FBuffer.constData();
    FEnd = FBegin + FBuffer.size();
    Rewind();
    TCustomParser::NextToken();
}

TCustomParser::TCustomParser() = default;

TCustomParser::~TCustomParser() = default;

void TCustomParser::Rewind()
{
    FPos = FBegin;
    FCurrent = QChar(0);
    FLinePos = FBegin;
    FLineStart = FDropped;
    FLine = 1;
}

void TCustomParser::ContinueIn(QString&& text, const QChar* keep)
{
    if (FBegin) {
        // Count the lines of what goes, so that lines and columns go on from where they were.
        FPos = keep;
        UpdateLines();
        FDropped += keep - FBegin;
    }
    FBuffer = std::move(text);
    FBegin = FBuffer.constData();
    FEnd = FBegin + FBuffer.size();
    FPos = FBegin;
    FLinePos = FBegin;
}

void TCustomParser::UpdateLines() const
{
    if (FPos < FLinePos) {
        FLinePos = FBegin;
        FLineStart = FDropped;
        FLine = 1;
    }
    // Line feeds are counted in one pass, then the last one found going back.
    const auto* from = reinterpret_cast<const char16_t*>(FLinePos);
    const auto* to = reinterpret_cast<const char16_t*>(FPos);
    const auto lineFeeds = CountLineFeeds(from, to);
    if (lineFeeds > 0) {
        FLine += int(lineFeeds);
        const auto* p = to;
        while (p[-1] != u'\n')
            --p;
        FLineStart = FDropped + (reinterpret_cast<const QChar*>(p) - FBegin);
    }
    FLinePos = FPos;
}

int TCustomParser::LineNumber() const
{
    UpdateLines();
    return FLine;
}

int TCustomParser::ColumnNumber() const
{
    UpdateLines();
    return int(FDropped + (FPos - FBegin) - FLineStart);
}

void TCustomParser::Error(const QString& message)
{
    throw Exception(QStringLiteral("%1 - line %2, column %3").arg(message).arg(LineNumber()).arg(ColumnNumber()));
}

QString TCustomParser::ExtractTo(QStringView delimiters, const QString& description)
{
    const QChar* start = FPos;
    while (FPos < FEnd && !delimiters.contains(*FPos))
        ++FPos;
    const QString result(start, FPos - start);
    if (FPos >= FEnd) {
        FCurrent = QChar(0);
        if (!description.isEmpty())
            Error(description);
    } else {
        FCurrent = *FPos++;
    }
    return result;
}

QChar TCustomParser::NextChar()
{
    FCurrent = FPos < FEnd ? *FPos++ : QChar(0);
    return FCurrent;
}

bool TCustomParser::NextToken()
{
    if (FPos >= FEnd) {
        FCurrent = QChar(0);
        FTokenText.clear();
        return false;
    }
    FTokenText = QString(NextChar());
    return true;
}

QChar TCustomParser::PeekChar() const
{
    return FPos < FEnd ? *FPos : QChar(0);
}

bool TCustomParser::PeekString(QStringView text)
{
    if (FEnd - FPos < text.size() || QStringView(FPos, text.size()) != text)
        return false;
    FPos += text.size();
    if (!text.isEmpty())
        FCurrent = text.back();
    return true;
}

void TCustomParser::SkipBlanks()
{
    do
        NextChar();
    while (FCurrent != QChar(0) && IsBlank(FCurrent));
}

// --- TXMLParser -------------------------------------------------------------------------------------

namespace {

// Thrown where a token runs past the text decoded so far while more of the document remains.
struct TNeedMoreInput {};

bool IsAscii(const char* p, const char* end)
{
#if defined(__SSE2__)
    while (end - p >= 64) {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                         _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any) != 0)
            return false;
        p += 64;
    }
#endif
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            return false;
        p += 8;
    }
    for (; p < end; ++p)
        if (uchar(*p) >= 0x80)
            return false;
    return true;
}

} // namespace

TXMLParser::TXMLParser(const QByteArray& bytes, const QString& publicId, const QString& systemId,
                       bool attributeValuesAsWritten)
    : AttributeValuesAsWritten(attributeValuesAsWritten)
    , FPublicIdOfDocument(publicId)
    , FSystemIdOfDocument(systemId)
    , FNameSlots(1024, 0)
    , FHashSeed(QHashSeed::globalSeed())
{
    const qsizetype start = Utf8TextStart(bytes);
    if (start < 0) {
        ContinueIn(DecodeXmlDocument(bytes), nullptr);
    } else {
        FBytes = bytes;
        FTextStart = start;
        FNextByte = start;
        if (IsAscii(bytes.constData() + start, bytes.constData() + bytes.size())) {
            FCoding = coAscii;
        } else {
            // Bytes that are not valid UTF-8 anywhere make the whole document Windows-1252: check
            // every piece before the first is read.
            FCoding = coUtf8;
            QString scratch(PieceBytes, Qt::Uninitialized);
            for (qsizetype from = start; from < bytes.size();) {
                const qsizetype to = PieceEnd(from, PieceBytes);
                if (scratch.size() < to - from)
                    scratch.resize(to - from);
                QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                decoder.appendToBuffer(scratch.data(), QByteArrayView(bytes.constData() + from, to - from));
                if (decoder.hasError()) {
                    FCoding = coWindows1252;
                    break;
                }
                from = to;
            }
        }
        Refill(nullptr, PieceBytes);
    }
    Rewind();
    NextToken();
}

// Where the piece of at least minimum bytes from from on ends: past a byte below 0x80 (which never
// lies within a UTF-8 sequence), so that each piece decodes on its own as the whole would.
qsizetype TXMLParser::PieceEnd(qsizetype from, qsizetype minimum) const
{
    const qsizetype n = FBytes.size();
    if (minimum < 0 || n - from <= minimum)
        return n;
    qsizetype to = from + minimum;
    if (FCoding != coUtf8)
        return to;
    const auto* b = reinterpret_cast<const uchar*>(FBytes.constData());
    while (to < n && b[to - 1] >= 0x80)
        ++to;
    return to;
}

void TXMLParser::Refill(const QChar* keep, qsizetype minimum)
{
    const qsizetype kept = keep ? FEnd - keep : 0;
    const qsizetype to = PieceEnd(FNextByte, minimum);
    const qsizetype count = to - FNextByte;
    const char* bytes = FBytes.constData() + FNextByte;
    QString text(kept + count, Qt::Uninitialized);
    QChar* out = text.data();
    if (kept > 0)
        std::copy(keep, FEnd, out);
    QChar* end = out + kept;
    switch (FCoding) {
    case coAscii:
        WidenAscii(bytes, count, end);
        end += count;
        break;
    case coWindows1252:
        Windows1252Into(bytes, count, end);
        end += count;
        break;
    case coUtf8: {
        // A byte-order mark after the first is a character of the text.
        QStringDecoder decoder(QStringDecoder::Utf8, FNextByte == FTextStart
                                                         ? QStringDecoder::Flag::Stateless
                                                         : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        end = decoder.appendToBuffer(end, QByteArrayView(bytes, count));
        break;
    }
    }
    text.truncate(end - out);
    FNextByte = to;
    ContinueIn(std::move(text), keep);
}

void TXMLParser::EndOfInput(const QString& part)
{
    if (MoreInput())
        throw TNeedMoreInput{};
    Raise(kEndOfFile.arg(part));
}

void TXMLParser::Error(const QString& message)
{
    Raise(message);
}

void TXMLParser::Raise(const QString& message)
{
    throw ESAXParseException(message, FPublicIdOfDocument, FSystemIdOfDocument, LineNumber(), ColumnNumber());
}

QString TXMLParser::ExtractTo(QStringView delimiters, const QString& description)
{
    if (MoreInput())
        Refill(FPos, -1);
    return TCustomParser::ExtractTo(delimiters, description.isEmpty() ? QString() : kEndOfFile.arg(description));
}

TStringList TXMLParser::Parameters() const
{
    TStringList list;
    switch (FToken) {
    case toElement:
        for (int i = 0; i < Attributes().Length(); ++i)
            list.Add(FAttributes.Name(i) + u'=' + FAttributes.Value(i));
        break;
    case toInstruction:
        list.Add(FText.toString());
        break;
    case toDTD:
    case toEntity:
    case toNotation:
        if (!FPublic.isEmpty())
            list.Add(QStringLiteral("PUBLIC=") + FPublic);
        if (!FSystem.isEmpty())
            list.Add(QStringLiteral("SYSTEM=") + FSystem);
        if (!FNData.isEmpty())
            list.Add(QStringLiteral("NDATA=") + FNData);
        if (!FValue.isEmpty())
            list.Add(QStringLiteral("Value=") + FValue);
        break;
    default:
        break;
    }
    return list;
}

void TXMLParser::DeclareEntity(const QString& name, const QString& replacement)
{
    if (!FEntities.contains(name) && !FExternalEntities.contains(name))
        FEntities.insert(name, replacement);
}

void TXMLParser::DeclareExternalEntity(const QString& name)
{
    if (!FEntities.contains(name))
        FExternalEntities.insert(name, true);
}

void TXMLParser::ClearEntities()
{
    FEntities.clear();
    FExternalEntities.clear();
    FExpanded = 0;
}


// Element and attribute names come again and again; keeping one copy of each saves an allocation and
// a copy per tag.
const QString* TXMLParser::Intern(const QChar* from, const QChar* to, size_t hash, QString& overflow, int& index)
{
    index = -1;
    const qsizetype n = to - from;
    size_t mask = FNameSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int slot = FNameSlots[i];
        if (slot == 0) {
            if (int(FNames.size()) >= MaxKeptNames) {
                overflow = QString(from, n);
                return &overflow;
            }
            FNames.emplace_back(from, n);
            FNameHashes.push_back(hash);
            FNextNames.push_back(0);
            FNamePlaces.push_back(&FNames.back());
            FNameSlots[i] = int(FNames.size());
            index = int(FNames.size()) - 1;
            if (FNames.size() * 2 > FNameSlots.size()) {
                std::vector<int> grown(FNameSlots.size() * 2, 0);
                mask = grown.size() - 1;
                for (size_t k = 0; k < FNames.size(); ++k) {
                    size_t j = FNameHashes[k] & mask;
                    while (grown[j] != 0)
                        j = (j + 1) & mask;
                    grown[j] = int(k) + 1;
                }
                FNameSlots.swap(grown);
            }
            return &FNames.back();
        }
        if (FNameHashes[size_t(slot - 1)] != hash)
            continue;
        const QString& known = FNames[size_t(slot - 1)];
        if (known.size() != n)
            continue;
        const QChar* k = known.constData();
        qsizetype c = 0;
        while (c < n && k[c] == from[c])
            ++c;
        if (c == n) {
            index = slot - 1;
            return &known;
        }
    }
}

inline bool EndsName(char16_t c)
{
    return c <= 32 || c == u'=' || c == u'/' || c == u'>';
}

// A name ends at a blank or control character, "=", "/" or ">". Its hash covers every character and
// is seeded anew for each process, so that a document cannot be made of names that all meet in one
// chain of the table. The name that followed the previous one last time is compared first, without
// a hash.
const QString* TXMLParser::ReadName(QString& overflow)
{
    const QChar* start = FPos;
    const int last = FLastName;
    if (last >= 0) {
        if (const int next = FNextNames[size_t(last)]; next > 0) {
            const QString* expected = FNamePlaces[size_t(next - 1)];
            const qsizetype n = expected->size();
            if (FEnd - start > n && EndsName(start[n].unicode()) && SameCharacters(start, expected->constData(), n)) {
                FPos = start + n;
                FLastName = next - 1;
                return expected;
            }
        }
    }
    while (FPos < FEnd && !EndsName(FPos->unicode()))
        ++FPos;
    int index = -1;
    const QString* name = Intern(start, FPos, qHash(QStringView(start, FPos - start), FHashSeed), overflow, index);
    if (last >= 0 && index >= 0)
        FNextNames[size_t(last)] = index + 1;
    FLastName = index;
    return name;
}

// Finds the terminator, returning the text before it and consuming both; the end of the input first
// is the "End of file encountered in" failure of the part.
QStringView TXMLParser::Until(QStringView terminator, const QString& part)
{
    const QStringView rest(FPos, FEnd - FPos);
    const qsizetype at = terminator.size() == 1 ? rest.indexOf(terminator.front()) : rest.indexOf(terminator);
    if (at < 0) {
        FPos = FEnd;
        EndOfInput(part);
    }
    const QStringView text(FPos, at);
    FPos += at + terminator.size();
    FCurrent = terminator.back();
    return text;
}

// Position of the stop character at or after from, passing over quoted texts (which may hold it).
const QChar* TXMLParser::SkipQuotedTo(const QChar* from, QChar stop, const QString& part)
{
    const QChar* p = from;
    while (p < FEnd) {
        const QChar c = *p;
        if (c == stop)
            return p;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = QStringView(p + 1, FEnd - p - 1).indexOf(c);
            if (close < 0)
                break;
            p += close + 2;
            continue;
        }
        ++p;
    }
    FPos = FEnd;
    EndOfInput(part);
}

bool TXMLParser::NextToken()
{
    // A token that runs past the text decoded so far is read again from its start with more of it.
    const QChar* start = FPos;
    const qint64 expanded = FExpanded;
    const bool inDTD = FInDTD;
    for (;;) {
        try {
            return ReadToken();
        } catch (const TNeedMoreInput&) {
            FExpanded = expanded;
            FInDTD = inDTD;
            Refill(start, std::max(PieceBytes, qsizetype(FEnd - start)));
            start = FPos;
        }
    }
}

bool TXMLParser::ReadToken()
{
    FName = &FTokenText;
    if (!FTokenText.isEmpty())
        FTokenText.clear();
    FText = QStringView();
    FTextIsBlank = false;
    if (FAttributes.Length() > 0)
        FAttributes.Clear();
    FAttributesMade = true;
    if (!FRawAttributes.empty()) {
        FRawAttributes.clear();
        if (!FAttributeNameCopies.empty())
            FAttributeNameCopies.clear();
    }
    if (FToken >= toDTD) {
        FPublic.clear();
        FSystem.clear();
        FNData.clear();
        FValue.clear();
    }

    if (FInDTD && ReadDTDToken())
        return true;
    if (FPos >= FEnd) {
        if (MoreInput())
            throw TNeedMoreInput{};
        FToken = toEOF;
        FCurrent = QChar(0);
        return false;
    }
    if (*FPos == u'<')
        ReadMarkup();
    else
        ReadText();
    return true;
}

void TXMLParser::ReadText()
{
    // Most texts between tags are layout: blanks up to the next tag.
    const QChar* p = FPos;
    while (p < FEnd && p->unicode() <= 32)
        ++p;
    if (p == FEnd ? !MoreInput() : p->unicode() == u'<') {
        const QStringView raw(FPos, p - FPos); // not empty: the text starts with a character other than "<"
        FPos = p;
        FCurrent = raw.back();
        FToken = toText;
        FText = raw;
        FTextIsBlank = true;
        return;
    }
    p = FindEither(p, FEnd, u'<', u'&');
    const bool reference = p < FEnd && p->unicode() == u'&';
    if (reference)
        p = FindChar(p, FEnd, u'<');
    if (p == FEnd && MoreInput())
        throw TNeedMoreInput{};
    const QStringView raw(FPos, p - FPos);
    FPos = p;
    FCurrent = raw.back();
    FToken = toText;
    if (reference) {
        ResolveText(raw);
        FText = FTextScratch;
    } else {
        FText = raw;
    }
}

void TXMLParser::ReadMarkup()
{
    ++FPos; // "<"
    FCurrent = u'<';
    const char16_t next = FPos < FEnd ? FPos->unicode() : 0;
    if (next == u'/') {
        ++FPos;
        ReadClosingTag();
    } else if (next == u'!' && StartsWith(FPos, FEnd, u"!--")) {
        FPos += 3;
        FToken = toComment;
        FText = Until(u"-->", kPartComment);
    } else if (next == u'!' && StartsWith(FPos, FEnd, u"![CDATA[")) {
        FPos += 8;
        FToken = toCData;
        FText = Until(u"]]>", kPartCharacterData);
    } else if (next == u'!' && StartsWith(FPos, FEnd, u"!DOCTYPE")) {
        FPos += 8;
        ReadDocType();
    } else if (next == u'?') {
        ++FPos;
        FToken = toInstruction;
        const QChar* start = FPos;
        while (FPos < FEnd && !IsBlankOrNul(*FPos) && *FPos != u'?')
            ++FPos;
        FTokenText = QString(start, FPos - start);
        PassBlanks();
        FText = Until(u"?>", kPartInstruction);
    } else {
        ReadTag();
    }
}

void TXMLParser::ReadClosingTag()
{
    FToken = toElement;
    FTagType = ttClosing;
    PassBlanks();
    // Most closing tags close the innermost element: compare with its name before looking it up.
    bool known = false;
    if (FExpectedClosing) {
        const qsizetype n = FExpectedClosing->size();
        const QChar* e = FExpectedClosing->constData();
        if (FEnd - FPos > n && EndsName(FPos[n].unicode()) && SameCharacters(e, FPos, n)) {
            FName = FExpectedClosing;
            FPos += n;
            known = true;
        }
    }
    if (!known)
        FName = ReadName(FTokenText);
    const QChar* close = FPos < FEnd && *FPos == u'>' ? FPos : SkipQuotedTo(FPos, u'>', kPartTag);
    if (FName->isEmpty())
        EndOfInput(kPartTag);
    FPos = close + 1;
    FCurrent = u'>';
}

void TXMLParser::ReadTag()
{
    FToken = toElement;
    FTagType = ttOpening;
    PassBlanks();
    FName = ReadName(FTokenText);
    if (FName->isEmpty())
        EndOfInput(kPartTag);
    for (;;) {
        PassBlanks();
        if (FPos >= FEnd)
            EndOfInput(kPartTag);
        const QChar c = *FPos;
        if (c == u'>') {
            ++FPos;
            break;
        }
        if (c == u'/') {
            ++FPos;
            PassBlanks();
            if (FPos < FEnd && *FPos == u'>') {
                ++FPos;
                FTagType = ttEmpty;
                break;
            }
            EndOfInput(kPartTag);
        }
        const QString* name = ReadName(FAttributeName);
        if (name->isEmpty())
            EndOfInput(kPartTag);
        if (name == &FAttributeName) {
            FAttributeNameCopies.push_back(FAttributeName);
            name = &FAttributeNameCopies.back();
        }
        PassBlanks();
        if (FPos >= FEnd || *FPos != u'=')
            EndOfInput(kPartTag);
        ++FPos;
        PassBlanks();
        if (FPos >= FEnd)
            EndOfInput(kPartTag);
        const QChar quote = *FPos;
        QStringView raw;
        if (quote == u'"' || quote == u'\'') {
            const QChar* close = FindChar(FPos + 1, FEnd, quote.unicode());
            if (close >= FEnd) {
                FPos = FEnd;
                EndOfInput(kPartTag);
            }
            raw = QStringView(FPos + 1, close);
            FPos = close + 1;
        } else {
            // A value without quotes runs to a blank or the end of the tag.
            const QChar* start = FPos;
            while (FPos < FEnd && !IsBlankOrNul(*FPos) && *FPos != u'>'
                   && !(*FPos == u'/' && FPos + 1 < FEnd && FPos[1] == u'>'))
                ++FPos;
            raw = QStringView(start, FPos - start);
        }
        FRawAttributes.push_back(TRawAttribute{name, raw});
        if (!AttributeValuesAsWritten)
            FAttributes.Add(TSAXAttribute{*name, Resolve(raw, FValueScratch).toString(), atCData});
    }
    FAttributesMade = !AttributeValuesAsWritten;
    FCurrent = u'>';
}

void TXMLParser::MakeAttributes() const
{
    for (const TRawAttribute& a : FRawAttributes)
        FAttributes.Add(TSAXAttribute{*a.Name, a.Value.toString(), atCData});
    FAttributesMade = true;
}

void TXMLParser::ReadDocType()
{
    FToken = toDTD;
    const QChar* stop = FPos;
    // The declaration runs to ">" or to "[" that opens the internal subset, passing over quoted ids.
    while (stop < FEnd && *stop != u'>' && *stop != u'[') {
        if (*stop == u'"' || *stop == u'\'') {
            const qsizetype close = QStringView(stop + 1, FEnd - stop - 1).indexOf(*stop);
            if (close < 0) {
                // A quote left open ends the declaration, once the whole document is read.
                if (MoreInput())
                    throw TNeedMoreInput{};
                break;
            }
            stop += close + 2;
        } else {
            ++stop;
        }
    }
    if (stop >= FEnd) {
        FPos = FEnd;
        EndOfInput(kPartDTD);
    }
    TStringList params;
    try {
        ExtractParameters(QString(FPos, stop - FPos), params);
    } catch (const EParserUnfinished&) {
        FPos = stop;
        EndOfInput(kPartDTD);
    }
    FPos = stop + 1;
    FCurrent = *stop;
    if (params.Count() > 0)
        FTokenText = params[0];
    if (params.Count() > 1) {
        if (params[1] == QLatin1String("PUBLIC")) {
            if (params.Count() > 2)
                FPublic = params[2];
            if (params.Count() > 3)
                FSystem = params[3];
        } else if (params[1] == QLatin1String("SYSTEM") && params.Count() > 2) {
            FSystem = params[2];
        }
    }
    FInDTD = *stop == u'[';
}

// One declaration of the internal subset that becomes a token (an entity or a notation); other
// declarations, comments, instructions and parameter-entity references are passed over. False when
// the subset ends, so that the caller reads the next token of the document.
bool TXMLParser::ReadDTDToken()
{
    for (;;) {
        PassBlanks();
        if (FPos >= FEnd)
            EndOfInput(kPartDTD);
        const QChar c = *FPos;
        if (c == u'<') {
            ++FPos;
            if (PeekString(u"!ENTITY")) {
                ReadDeclaration(toEntity, kPartEntity);
                return true;
            }
            if (PeekString(u"!NOTATION")) {
                ReadDeclaration(toNotation, kPartNotation);
                return true;
            }
            if (PeekString(u"!--")) {
                Until(u"-->", kPartComment);
                continue;
            }
            if (PeekString(u"?")) {
                Until(u"?>", kPartInstruction);
                continue;
            }
            FPos = SkipQuotedTo(FPos, u'>', kPartDTD) + 1;
            continue;
        }
        if (c == u']') {
            ++FPos;
            PassBlanks();
            if (FPos < FEnd && *FPos == u'>') {
                ++FPos;
                FCurrent = u'>';
                FInDTD = false;
                return false;
            }
            EndOfInput(kPartDTD);
        }
        if (c == u'%') {
            const qsizetype semi = QStringView(FPos, FEnd - FPos).indexOf(u';');
            if (semi < 0) {
                FPos = FEnd;
                EndOfInput(kPartDTD);
            }
            FPos += semi + 1;
            continue;
        }
        ++FPos;
        Raise(QStringLiteral("Invalid token found - %1").arg(c));
    }
}

void TXMLParser::ReadDeclaration(TXMLToken kind, const QString& part)
{
    FToken = kind;
    const QChar* stop = SkipQuotedTo(FPos, u'>', part);
    TStringList params;
    try {
        ExtractParameters(QString(FPos, stop - FPos), params);
    } catch (const EParserUnfinished&) {
        FPos = stop;
        EndOfInput(part);
    }
    FPos = stop + 1;
    FCurrent = u'>';
    int i = 0;
    if (params.Count() >= 2 && params[0] == QLatin1String("%")) {
        FTokenText = QStringLiteral("%") + params[1];
        i = 2;
    } else if (params.Count() >= 1) {
        FTokenText = params[0];
        i = 1;
    }
    const int n = params.Count();
    if (i < n && params[i] == QLatin1String("PUBLIC") && i + 1 < n) {
        FPublic = params[i + 1];
        i += 2;
        // A notation may name a public id alone.
        if (i < n && params[i] != QLatin1String("NDATA")) {
            FSystem = params[i];
            ++i;
        }
    } else if (i < n && params[i] == QLatin1String("SYSTEM") && i + 1 < n) {
        FSystem = params[i + 1];
        i += 2;
    }
    if (i + 1 < n && params[i] == QLatin1String("NDATA")) {
        FNData = params[i + 1];
        i += 2;
    }
    if (i < n && FPublic.isEmpty() && FSystem.isEmpty()) {
        // An entity's replacement text: its character references are resolved here, its entity
        // references where the entity is used.
        const QString& literal = params[i];
        QString value;
        value.reserve(literal.size());
        QStringView rest(literal);
        while (!rest.isEmpty()) {
            const qsizetype amp = rest.indexOf(u"&#");
            if (amp < 0) {
                value += rest;
                break;
            }
            value += rest.left(amp);
            rest = rest.mid(amp);
            const qsizetype semi = rest.indexOf(u';');
            QString resolved;
            QStringView ref = rest;
            if (semi > 0 && semi < 12 && ResolveReference(ref, resolved, 0)) {
                value += resolved;
                rest = ref;
            } else {
                value += u'&';
                rest = rest.mid(1);
            }
        }
        FValue = value;
    }
}

// The text with its references resolved into FTextScratch. Character references and the predefined
// entities never take more characters than they replace, so they are written straight into room of the
// text's length; the rest of a text that names a declared entity is resolved by ResolveInto.
void TXMLParser::ResolveText(QStringView raw)
{
    FTextScratch.resize(raw.size());
    QChar* const begin = FTextScratch.data();
    QChar* out = begin;
    const QChar* p = raw.data();
    const QChar* const end = p + raw.size();
    for (;;) {
        const QChar* amp = FindChar(p, end, u'&');
        std::memcpy(static_cast<void*>(out), p, size_t(amp - p) * sizeof(QChar));
        out += amp - p;
        if (amp == end)
            break;
        const QStringView rest(amp, end);
        if (const qsizetype length = ReferenceLength(rest)) {
            const int count = ResolveCharacter(rest.mid(1, length - 2), out);
            if (count > 0) {
                out += count;
                p = amp + length;
                continue;
            }
            if (count == 0 && !FEntities.isEmpty()) {
                FTextScratch.truncate(out - begin);
                ResolveInto(rest, FTextScratch, 0);
                return;
            }
        }
        *out++ = u'&';
        p = amp + 1;
    }
    FTextScratch.truncate(out - begin);
}

// The text with its references resolved; the raw text itself when it holds none.
QStringView TXMLParser::Resolve(QStringView raw, QString& scratch)
{
    if (raw.indexOf(u'&') < 0)
        return raw;
    scratch.resize(0);
    ResolveInto(raw, scratch, 0);
    return scratch;
}

void TXMLParser::ResolveInto(QStringView raw, QString& out, int depth)
{
    QStringView rest = raw;
    while (!rest.isEmpty()) {
        const QChar* found = FindChar(rest.data(), rest.data() + rest.size(), u'&');
        if (found == rest.data() + rest.size()) {
            out += rest;
            return;
        }
        const qsizetype amp = found - rest.data();
        out += rest.left(amp);
        rest = rest.mid(amp);
        if (!ResolveReference(rest, out, depth)) {
            out += u'&';
            rest = rest.mid(1);
        }
    }
}

// Resolves the reference at the start of rest (which begins with "&") into out and moves rest past it;
// false (nothing consumed) when it is no reference this parser resolves.
// The length of the reference at the start of text (which begins with "&") up to its ";", or 0 when no
// ";" closes a name there.
qsizetype TXMLParser::ReferenceLength(QStringView text)
{
    const qsizetype limit = qMin<qsizetype>(text.size(), 256);
    for (qsizetype i = 1; i < limit; ++i) {
        const QChar c = text[i];
        if (c == u';')
            return i >= 2 ? i + 1 : 0;
        if (c == u'&' || c == u'<' || IsBlankOrNul(c))
            return 0;
    }
    return 0;
}

// The characters of a character reference or of one of the five predefined entities (the name between
// "&" and ";") written at out: their number (1 or 2), 0 for another name, -1 for a character
// reference that is no character of a document.
int TXMLParser::ResolveCharacter(QStringView name, QChar* out)
{
    if (name.front() == u'#') {
        bool ok = false;
        uint code = 0;
        if (name.size() > 2 && (name[1] == u'x')) {
            if (!ParseDigits(name.mid(2), 16, code, ok))
                code = name.mid(2).toUInt(&ok, 16);
        } else if (name.size() > 1 && name[1].isDigit()) {
            if (!ParseDigits(name.mid(1), 10, code, ok))
                code = name.mid(1).toUInt(&ok, 10);
        }
        const bool isXmlChar = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                               || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!ok || !isXmlChar)
            return -1;
        if (QChar::requiresSurrogates(code)) {
            out[0] = QChar(QChar::highSurrogate(code));
            out[1] = QChar(QChar::lowSurrogate(code));
            return 2;
        }
        out[0] = QChar(char16_t(code));
        return 1;
    }
    // The five predefined entities.
    QChar predefined;
    const char16_t* n = name.utf16();
    switch (name.size()) {
    case 2:
        if (n[1] == u't')
            predefined = n[0] == u'l' ? QChar(u'<') : n[0] == u'g' ? QChar(u'>') : QChar();
        break;
    case 3:
        if (n[0] == u'a' && n[1] == u'm' && n[2] == u'p')
            predefined = u'&';
        break;
    case 4:
        if (n[0] == u'q' && n[1] == u'u' && n[2] == u'o' && n[3] == u't')
            predefined = u'"';
        else if (n[0] == u'a' && n[1] == u'p' && n[2] == u'o' && n[3] == u's')
            predefined = u'\'';
        break;
    default:
        break;
    }
    if (predefined.isNull())
        return 0;
    out[0] = predefined;
    return 1;
}

bool TXMLParser::ResolveReference(QStringView& rest, QString& out, int depth)
{
    const qsizetype length = ReferenceLength(rest);
    if (length == 0)
        return false;
    const qsizetype semi = length - 1;
    const QStringView name = rest.mid(1, semi - 1);
    QChar characters[2];
    const int count = ResolveCharacter(name, characters);
    if (count < 0)
        return false;
    if (count > 0) {
        out.append(characters, count);
        rest = rest.mid(semi + 1);
        return true;
    }
    if (FEntities.isEmpty())
        return false;
    const auto it = FEntities.constFind(name.toString());
    if (it == FEntities.constEnd())
        return false;
    for (const QString& open : FExpanding)
        if (open == it.key())
            Raise(QStringLiteral("Recursive entity reference - %1").arg(open));
    if (depth >= MaxEntityDepth)
        Raise(QStringLiteral("Entity references nested too deeply - %1").arg(it.key()));
    FExpanded += it.value().size();
    if (FExpanded > MaxEntityExpansion)
        Raise(QStringLiteral("Entity expansion exceeds the limit - %1").arg(it.key()));
    FExpanding.push_back(it.key());
    ResolveInto(it.value(), out, depth + 1);
    FExpanding.pop_back();
    rest = rest.mid(semi + 1);
    return true;
}
