/*
 * Translates between RTF character bytes and Unicode: a font's character set number becomes a code
 * page, bytes become text, and a character becomes a Windows-1252 byte. Decoding and Cp1252Byte
 * share one table for bytes 0x80 to 0x9F, so a change to it alters both directions.
 */
#include "src/Platform/RichText/RtfCodePage.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"

namespace {

// Characters of Windows-1252 bytes 0x80 to 0x9F (0 where the byte is unassigned).
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 0;
    case 1: return 0;
    case 2: return 1252; // symbol fonts: bytes are kept as they are
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

QString DecodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage != 1252) {
        const QString name = codePage == 10000 ? QStringLiteral("MACINTOSH") : QStringLiteral("CP%1").arg(codePage);
        try {
            // A conversion that throws also ends in the 1252 loop below, so the caller gets text
            // rather than an exception.
            if (IsKnownEncoding(name))
                return DecodeText(bytes, name);
        } catch (const Exception&) {
        }
    }
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const unsigned char u = static_cast<unsigned char>(b);
        // Outside 0x80 to 0x9F the byte equals the code point. Byte 0x80 gives U+20AC, while the
        // unassigned 0x81 stays U+0081.
        if (u >= 0x80 && u < 0xA0)
            out += Cp1252High[u - 0x80] ? QChar(Cp1252High[u - 0x80]) : QChar(u);
        else
            out += QChar(u);
    }
    return out;
}

int Cp1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // A linear search is enough for 32 entries: U+20AC is found at index 0 and gives 0x80.
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == u && u != 0)
            return 0x80 + i;
    return -1;
}
