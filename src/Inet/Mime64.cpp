#include "src/Inet/Mime64.h"

#include <QIODevice>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int LineLength = 76;
// Input read a block at a time; a multiple of 3, so that only the last block ends with a partial group.
constexpr int EncodeBlock = 510;

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

int CharValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0; // "=" and nothing else reaches here
}

// Encodes bytes onto out, breaking lines by the running count of characters of the whole output.
class TEncoder {
public:
    void Encode(const char* data, qsizetype size, QByteArray& out)
    {
        qsizetype i = 0;
        for (; i + 3 <= size; i += 3) {
            const quint32 v = (quint8(data[i]) << 16) | (quint8(data[i + 1]) << 8) | quint8(data[i + 2]);
            Put(out, Alphabet[(v >> 18) & 63]);
            Put(out, Alphabet[(v >> 12) & 63]);
            Put(out, Alphabet[(v >> 6) & 63]);
            Put(out, Alphabet[v & 63]);
        }
        const qsizetype rest = size - i;
        if (rest == 1) {
            const quint32 v = quint8(data[i]) << 16;
            Put(out, Alphabet[(v >> 18) & 63]);
            Put(out, Alphabet[(v >> 12) & 63]);
            Put(out, '=');
            Put(out, '=');
        } else if (rest == 2) {
            const quint32 v = (quint8(data[i]) << 16) | (quint8(data[i + 1]) << 8);
            Put(out, Alphabet[(v >> 18) & 63]);
            Put(out, Alphabet[(v >> 12) & 63]);
            Put(out, Alphabet[(v >> 6) & 63]);
            Put(out, '=');
        }
    }

private:
    void Put(QByteArray& out, char c)
    {
        out.append(c);
        if (++FCount == LineLength) {
            out.append("\r\n");
            FCount = 0;
        }
    }
    int FCount = 0;
};

// Decodes whole groups of four held characters; an incomplete final group is dropped.
void DecodeGroups(const QByteArray& held, QByteArray& out)
{
    for (qsizetype i = 0; i + 4 <= held.size(); i += 4) {
        const char c3 = held[i + 2];
        const char c4 = held[i + 3];
        const quint32 v = (CharValue(held[i]) << 18) | (CharValue(held[i + 1]) << 12) | (CharValue(c3) << 6) | CharValue(c4);
        out.append(char((v >> 16) & 0xFF));
        if (c3 == '=')
            continue;
        out.append(char((v >> 8) & 0xFF));
        if (c4 == '=')
            continue;
        out.append(char(v & 0xFF));
    }
}

} // namespace

QByteArray EncodeBytes(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / 57 * 2 + 8);
    TEncoder encoder;
    encoder.Encode(bytes.constData(), bytes.size(), out);
    return out;
}

QByteArray DecodeBytes(const QByteArray& text)
{
    QByteArray held;
    held.reserve(text.size());
    for (char c : text)
        if (IsBase64Char(c))
            held.append(c);
    QByteArray out;
    out.reserve(held.size() / 4 * 3);
    DecodeGroups(held, out);
    return out;
}

void EncodeStream(QIODevice& input, QIODevice& output)
{
    TEncoder encoder;
    QByteArray out;
    for (;;) {
        const QByteArray block = input.read(EncodeBlock);
        if (block.isEmpty())
            break;
        out.clear();
        encoder.Encode(block.constData(), block.size(), out);
        output.write(out);
    }
}

void DecodeStream(QIODevice& input, QIODevice& output)
{
    // Groups may straddle the blocks read, so whole groups are decoded and the rest is kept.
    QByteArray held;
    QByteArray out;
    for (;;) {
        const QByteArray block = input.read(64 * 1024);
        if (block.isEmpty())
            break;
        for (char c : block)
            if (IsBase64Char(c))
                held.append(c);
        const qsizetype whole = held.size() / 4 * 4;
        out.clear();
        DecodeGroups(held.left(whole), out);
        output.write(out);
        held.remove(0, whole);
    }
}

QString EncodeString(const QString& text)
{
    return QString::fromLatin1(EncodeBytes(text.toLatin1()));
}

QString DecodeString(const QString& text)
{
    return QString::fromLatin1(DecodeBytes(text.toLatin1()));
}

QString EncodeStreamToString(QIODevice& stream)
{
    return QString::fromLatin1(EncodeBytes(stream.readAll()));
}

void DecodeStringToStream(const QString& text, QIODevice& stream)
{
    stream.write(DecodeBytes(text.toLatin1()));
}
