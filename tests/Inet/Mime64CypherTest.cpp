// Base64 of the web exchange and the string cipher on top of it.
#include "src/Inet/Mime64.h"
#include "src/Inet/kxCypher.h"
#include "src/Platform/Rtl/RtlMath.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(int count)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b.append(char((i * 37 + 11) & 0xFF));
    return b;
}

const QString Key = QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

} // namespace

TEST(Mime64, LinesOf76EndWithCrLfOnlyWhenFull)
{
    struct Case {
        int bytes;
        QList<int> lineLengths; // the lengths of the lines, each but a last partial one ended by CR LF
        bool endsWithCrLf;
        QByteArray tail;
    };
    const Case cases[] = {
        {0, {}, false, ""},
        {1, {4}, false, "=="},
        {2, {4}, false, "="},
        {57, {76}, true, ""},
        {58, {76, 4}, false, "=="},
        {114, {76, 76}, true, ""},
        {600, {76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 40}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QByteArray text = EncodeBytes(Bytes(c.bytes));
        EXPECT_EQ(text.endsWith("\r\n"), c.endsWithCrLf);
        QList<QByteArray> lines = text.split('\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        ASSERT_EQ(lines.size(), c.lineLengths.size());
        for (int i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            const bool broken = line.endsWith('\r');
            if (broken)
                line.chop(1);
            EXPECT_EQ(line.size(), c.lineLengths[i]);
            EXPECT_EQ(broken, i + 1 < lines.size() || c.endsWithCrLf);
        }
        if (!c.tail.isEmpty()) {
            EXPECT_TRUE(text.endsWith(c.tail));
        }
        // The standard alphabet: the same text as Qt's encoder once the line breaks are out.
        EXPECT_EQ(QByteArray(text).replace("\r\n", ""), Bytes(c.bytes).toBase64());
    }
}

TEST(Mime64, StreamsMatchTheWholeTextAndDecodingSkipsForeignCharacters)
{
    // Larger than one block of the encoder and not a multiple of 3, so that lines straddle blocks.
    const QByteArray data = Bytes(5000);
    QByteArray in = data;
    QBuffer input(&in);
    input.open(QIODevice::ReadOnly);
    input.seek(7); // from the current position
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    EncodeStream(input, output);
    EXPECT_EQ(encoded, EncodeBytes(data.mid(7)));

    // Re-wrapped, with blanks and stray characters between the groups.
    QByteArray messy;
    for (int i = 0; i < encoded.size(); ++i) {
        messy.append(encoded[i]);
        if (i % 13 == 0)
            messy.append(" \t-*\n");
    }
    QBuffer messyIn(&messy);
    messyIn.open(QIODevice::ReadOnly);
    QByteArray decoded("head");
    QBuffer decodedOut(&decoded);
    decodedOut.open(QIODevice::WriteOnly | QIODevice::Append);
    DecodeStream(messyIn, decodedOut);
    EXPECT_EQ(decoded, "head" + data.mid(7)); // appended
    EXPECT_EQ(DecodeBytes(messy), data.mid(7));

    // A final group of fewer than four characters is dropped.
    EXPECT_EQ(DecodeBytes("QUJD" "QU"), QByteArray("ABC"));
    // Texts stand for their bytes one character each.
    const QString latin = QString::fromLatin1("caf\xe9 \x01\xff");
    EXPECT_EQ(DecodeString(EncodeString(latin)), latin);
}

TEST(Cypher, BlockIsAlways5464CharactersIn72Lines)
{
    for (const QString& text : {QString(), QStringLiteral("Name=Top paddock\r\nArea=12.5\r\n"), QString(4096, QLatin1Char('x'))}) {
        SCOPED_TRACE(text.size());
        const QString enciphered = EncryptString(text, Key);
        EXPECT_EQ(enciphered.size(), 5464 + 71 * 2);
        const QStringList lines = enciphered.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 72);
        EXPECT_EQ(lines.last().size(), 68);
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("==")));
        EXPECT_EQ(DecryptString(enciphered, Key), text);
    }
}

TEST(Cypher, FillerDiffersAndTheWrongKeyGivesNoText)
{
    const QString text = QStringLiteral("GetPaddocks");
    const QString a = EncryptString(text, Key);
    const QString b = EncryptString(text, Key);
    EXPECT_NE(a, b);
    EXPECT_EQ(DecryptString(b, Key), text);
    EXPECT_NE(DecryptString(a, QStringLiteral("another key of the table")), text);
}

TEST(Cypher, RefusesTooLongTextsBadKeysAndOverlongBlocks)
{
    try {
        EncryptString(QString(4097, QLatin1Char('x')), Key);
        FAIL() << "4097 characters were enciphered";
    } catch (const ECypherError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Data to large to encrypt"));
    }
    // A key the cipher cannot use is refused rather than run as the empty key.
    for (const QString& key : {QString(), QStringLiteral("1234567"), QString(66, QLatin1Char('k'))}) {
        SCOPED_TRACE(key.size());
        EXPECT_THROW(EncryptString(QStringLiteral("x"), key), ECypherError);
        EXPECT_THROW(DecryptString(EncryptString(QStringLiteral("x"), Key), key), ECypherError);
    }
    EXPECT_NO_THROW(EncryptString(QStringLiteral("x"), QStringLiteral("12345678")));
    EXPECT_NO_THROW(EncryptString(QStringLiteral("x"), QString(65, QLatin1Char('k'))));
    EXPECT_THROW(DecryptString(QString::fromLatin1(EncodeBytes(QByteArray(4104, 'a'))), Key), ECypherError);
}
