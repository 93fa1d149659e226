/*
 * Converts between QString and the bytes of a named code page. UTF-8 is recognised first and left
 * to Qt in both directions, Latin-1 only when decoding; other names go through an iconv descriptor
 * that lives for one call. UTF-16LE is the form on the QString side, so text crosses as two-byte
 * units. A name iconv refuses ends in EConvertError before any conversion starts.
 */
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <cerrno>
#include <iconv.h>

namespace {

bool IsUtf8(const QString& e)
{
    // An empty name counts as UTF-8, so callers may leave the encoding unset.
    return e.isEmpty() || e.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
           || e.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

bool IsLatin1(const QString& e)
{
    return e.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0
           || e.compare(QLatin1String("Latin1"), Qt::CaseInsensitive) == 0;
}

// Owns one iconv descriptor; ok() must be true before Convert is called.
class Iconv {
public:
    Iconv(const QString& to, const QString& from)
        : h_(iconv_open(to.toLatin1().constData(), from.toLatin1().constData()))
    {
    }
    ~Iconv()
    {
        if (ok())
            iconv_close(h_);
    }
    bool ok() const { return h_ != iconv_t(-1); }
    // Converts; a sequence that cannot be converted is replaced by the replacement bytes.
    QByteArray Convert(const QByteArray& in, int unitSize, const QByteArray& replacement)
    {
        QByteArray out;
        out.reserve(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char buf[4096];
        // Each round fills the 4096-byte buffer at most and appends what was produced. For
        // example, 10000 single-byte characters become 20000 bytes of UTF-16 and need at least
        // five rounds, the earlier ones ending in E2BIG.
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            const size_t r = iconv(h_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, int(sizeof buf - dstLeft));
            if (r == size_t(-1)) {
                if (errno == E2BIG)
                    continue;
                // EILSEQ or EINVAL: skip one unit of the input.
                out.append(replacement);
                // Limited to what is left, so a truncated last unit cannot make srcLeft wrap
                // around.
                const size_t skip = std::min<size_t>(size_t(unitSize), srcLeft);
                src += skip;
                srcLeft -= skip;
            }
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        // A null input makes iconv write any closing shift sequence a stateful code page needs.
        iconv(h_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, int(sizeof buf - dstLeft));
        return out;
    }

private:
    iconv_t h_;
};

} // namespace

bool IsKnownEncoding(const QString& encoding)
{
    if (IsUtf8(encoding) || IsLatin1(encoding))
        return true;
    Iconv c(QStringLiteral("UTF-16LE"), encoding);
    return c.ok();
}

QString DecodeText(const QByteArray& bytes, const QString& encoding)
{
    if (IsUtf8(encoding))
        return QString::fromUtf8(bytes);
    if (IsLatin1(encoding))
        return QString::fromLatin1(bytes);
    Iconv c(QStringLiteral("UTF-16LE"), encoding);
    if (!c.ok())
        throw EConvertError(QStringLiteral("Unknown code page \"%1\"").arg(encoding));
    const QByteArray u16 = c.Convert(bytes, 1, QByteArray("\xFD\xFF", 2)); // U+FFFD
    return QString(reinterpret_cast<const QChar*>(u16.constData()), u16.size() / 2);
}

QByteArray EncodeText(const QString& text, const QString& encoding)
{
    if (IsUtf8(encoding))
        return text.toUtf8();
    Iconv c(encoding, QStringLiteral("UTF-16LE"));
    if (!c.ok())
        throw EConvertError(QStringLiteral("Unknown code page \"%1\"").arg(encoding));
    const QByteArray u16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return c.Convert(u16, 2, QByteArray("?"));
}
