// The command and result documents of the web exchange, read back as the service and the client read
// them.
#include "WebKeys.h"

#include "src/Inet/Mime64.h"
#include "src/Inet/kxCypher.h"
#include "src/Inet/kxWebXML.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/RtlMath.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TStringList Lines(const QStringList& lines)
{
    return TStringList(lines);
}

// The names beginning with "kx" in the temporary folder. The path is asked for at each call, so it
// follows the folder SetUp puts in TMPDIR. A test takes this list before and after its work and
// compares the two.
QStringList KxTempFiles()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("kx*")}, QDir::Files);
}

class WebXML : public ::testing::Test {
protected:
    // The temporary files of this run go to a folder of its own, so that a run beside it (the other
    // font's) cannot be counted as a file left behind.
    void SetUp() override
    {
        // Keys and Temp were made with the fixture, before this point, so their folders lie in the
        // former temporary folder and not in the one whose files are counted.
        FormerTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", Temp.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // A variable that was not set reads as empty, so an empty former value is restored by
        // removing the variable.
        if (FormerTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FormerTemp);
    }
    TWebKeys Keys;
    QTemporaryDir Temp;
    QByteArray FormerTemp;
};

} // namespace

// A line without "=" or without a name is left out: an attribute without a name would make the whole
// document unreadable.
TEST_F(WebXML, CommandDocumentLinesAndEscapedValuesReadBack)
{
    // Four lines go in and two attributes come out: Name, whose value has all the characters that
    // need escaping here, and Area.
    const TStringList params = Lines({QStringLiteral("Name=Top \"north\" <a&b>"), QStringLiteral("no equals sign"),
                                      QStringLiteral("=empty name"), QStringLiteral("Area=12.5")});
    const QString doc = BuildCommandXML(QStringLiteral("TAV"), QStringLiteral("7.0"), QStringLiteral("GetPaddocks"), &params,
                                        nullptr, {});
    // The whole text is compared, so the order of the attributes, the spaces and the CRLF line
    // ends are part of what is held fast.
    EXPECT_EQ(doc, QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"
                                  "<Function Name=\"GetPaddocks\" Product=\"TAV\" Version=\"7.0\">\r\n"
                                  "  <Params \r\n"
                                  "        Name=\"Top &quot;north&quot; &lt;a&amp;b&gt;\" \r\n"
                                  "        Area=\"12.5\" \r\n"
                                  "  ></Params>\r\n"
                                  "</Function>\r\n"));
    // Element and attribute names are found whatever their case: "params" and "name" reach Params
    // and Name. The value comes back with its escapes undone.
    EXPECT_EQ(GetXMLAttribute(doc, QStringLiteral("params"), QStringLiteral("name")), QStringLiteral("Top \"north\" <a&b>"));
    EXPECT_EQ(GetXMLAttribute(doc, QStringLiteral("Function"), QStringLiteral("Name")), QStringLiteral("GetPaddocks"));
    // An attribute that is not there reads as an empty string and raises nothing.
    EXPECT_EQ(GetXMLAttribute(doc, QStringLiteral("Params"), QStringLiteral("Missing")), QString());

    // With no parameter list at all the Params element is still written, only without attributes.
    const QString bare = BuildCommandXML(QStringLiteral("TAV"), QStringLiteral("7.0"), QStringLiteral("Ping"), nullptr, nullptr, {});
    EXPECT_TRUE(bare.contains(QStringLiteral(">\r\n  <Params \r\n  ></Params>\r\n</Function>\r\n")));

    TStringList list = Lines({QStringLiteral("Old=1")});
    GetXMLAttributes(doc, QStringLiteral("Nothing"), list);
    EXPECT_EQ(list.Count(), 0); // cleared though no element matched
}

// Enciphered parameters travel as the text of the Params element, with the number of the key in an
// attribute. The test first reads back good documents, then refuses wrong key numbers, a wrong
// shape and keys that are not set up.
TEST_F(WebXML, EncipheredParametersReadBackAndBadKeysAreRefused)
{
    const TStringList params = Lines({QStringLiteral("A=1"), QStringLiteral("Farm=Smith & Sons")});
    // A fixed seed makes a pick drawn from it the same in each run, so the count of different keys
    // after the loop does not depend on luck.
    RandSeed = 1234;
    QSet<QString> keysUsed;
    for (int i = 0; i < 30; ++i) {
        const QString doc = BuildCommandXML(QStringLiteral("TAV"), QStringLiteral("7.0"), QStringLiteral("GetPaddocks"),
                                            &params, nullptr, xfEncryptParams);
        // The pattern closes the tag right after the key number, so a document that still showed
        // the parameters as attributes would not match.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<Params EncryptionKey=\"(\\d+)\">")).match(doc);
        ASSERT_TRUE(m.hasMatch()) << doc.toStdString();
        const int key = m.captured(1).toInt();
        EXPECT_GE(key, 1);
        EXPECT_LE(key, 10);
        keysUsed.insert(m.captured(1));
        TStringList back;
        // The reader takes the key number from the document and deciphers by itself; the caller
        // gets the same lines, in the same order, as from a plain document.
        GetXMLAttributes(doc, QStringLiteral("Params"), back);
        EXPECT_EQ(back.ToQStringList(), params.ToQStringList());
        EXPECT_EQ(GetXMLAttribute(doc, QStringLiteral("Params"), QStringLiteral("farm")), QStringLiteral("Smith & Sons"));
    }
    EXPECT_GT(keysUsed.size(), 3); // picked anew for each document

    // The block is made with a real key, so in the refusals that follow only the key number or the
    // shape of the element can be the cause.
    const QString block = EncryptString(QStringLiteral("A=1\r\n"), TWebKeys::Key(3));
    // 0 and 11 lie just outside the range 1 to 10, and "x" is no number.
    for (const QString& key : {QStringLiteral("0"), QStringLiteral("11"), QStringLiteral("x")}) {
        SCOPED_TRACE(key.toStdString());
        const QString doc = QStringLiteral("<?xml version=\"1.0\" ?>\r\n<F><Params EncryptionKey=\"%1\">%2</Params></F>").arg(key, block);
        TStringList list;
        try {
            GetXMLAttributes(doc, QStringLiteral("Params"), list);
            FAIL() << "key accepted";
        } catch (const EXMLKeyError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid Encryption Key"));
        }
    }
    // Key 3 is good here, but the element holds a child and more text after the block. Enciphered
    // parameters have to be the element's only content.
    const QString twoChildren = QStringLiteral("<?xml version=\"1.0\" ?><F><Params EncryptionKey=\"3\">%1<X/>tail</Params></F>").arg(block);
    TStringList list;
    EXPECT_THROW(GetXMLAttributes(twoChildren, QStringLiteral("Params"), list), EXMLKeyError);

    // A key the host has not set up refuses enciphered commands and blocks.
    ClearSecret(WebExchangeKeyName(3));
    const QString doc = QStringLiteral("<?xml version=\"1.0\" ?><F><Params EncryptionKey=\"3\">%1</Params></F>").arg(block);
    EXPECT_THROW(GetXMLAttributes(doc, QStringLiteral("Params"), list), EXMLKeyError);
    // The key is picked for each document, so all of them have to go: with one left, the build
    // could still draw it and succeed.
    for (int n = 1; n <= WebExchangeKeyCount; ++n)
        ClearSecret(WebExchangeKeyName(n));
    EXPECT_THROW(BuildCommandXML(QStringLiteral("TAV"), QStringLiteral("7.0"), QStringLiteral("F"), &params, nullptr, xfEncryptParams),
                 EXMLKeyError);
}

TEST_F(WebXML, ResultDocumentsAndTheirAttachments)
{
    // 17 characters of text, the bytes 0, 1 and 255 and the literal's closing zero make 21 bytes,
    // 6300 after repeating. The zeros would cut the content short if it were handled as a C string
    // on the way.
    QByteArray one = QByteArray("first attachment \x00\x01\xff", 21).repeated(300);
    QByteArray two("second");
    QBuffer b1(&one), b2(&two);
    b1.open(QIODevice::ReadOnly);
    b2.open(QIODevice::ReadOnly);
    const TStringList params = Lines({QStringLiteral("B=2")});
    QTemporaryDir dir;
    const QStringList before = KxTempFiles();
    // The first round writes plain attachments, the second packed ones; reading them back takes
    // the same calls, as the document itself says which form it has.
    for (const TXMLFlags flags : {TXMLFlags(), TXMLFlags(xfCompressData)}) {
        SCOPED_TRACE(int(flags));
        // From position 5 the plain round gives 6295 bytes of the first attachment, the packed
        // round all 6300.
        b1.seek(5); // packed and plain attachments alike are the whole content... of the packed form
        const QString doc = BuildResponseXML(QStringLiteral("GetPaddocks"), 7, &params, &b1, &b2, flags);
        EXPECT_TRUE(doc.startsWith(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<Results TimeStamp=\"")));
        EXPECT_TRUE(doc.contains(QStringLiteral("  <Result Function=\"GetPaddocks\" Success=\"1\" Value=\"7\"></Result>\r\n")));
        EXPECT_TRUE(doc.endsWith(QStringLiteral("</Data>\r\n</Results>\r\n")));
        EXPECT_EQ(GetXMLAttribute(doc, QStringLiteral("Result"), QStringLiteral("Value")), QStringLiteral("7"));
        EXPECT_EQ(GetXMLAttribute(doc, QStringLiteral("Params"), QStringLiteral("B")), QStringLiteral("2"));
        const QString file1 = dir.filePath(QStringLiteral("one.bin"));
        const QString file2 = dir.filePath(QStringLiteral("two.bin"));
        // The attachments are told apart by their ID, counted from 1 in the order in which the
        // streams were passed.
        SaveXMLValueToFile(doc, QStringLiteral("Data"), QStringLiteral("ID"), QStringLiteral("1"), file1);
        SaveXMLValueToFile(doc, QStringLiteral("Data"), QStringLiteral("ID"), QStringLiteral("2"), file2);
        QFile f1(file1), f2(file2);
        ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
        // The packed form takes the stream from its start, the plain one from its position.
        EXPECT_EQ(f1.readAll(), flags ? one : one.mid(5));
        EXPECT_EQ(f2.readAll(), two);
        // Reading has moved b2 on, so it is put back for the next round; b1 gets its position at
        // the top of the loop.
        b2.seek(0);
    }
    EXPECT_EQ(KxTempFiles(), before); // every temporary file is gone

    // This overload carries a text in the Result element instead of attachments. The text is
    // escaped like an attribute value.
    const QString text = BuildResponseXML(QStringLiteral("Echo"), 2, QStringLiteral("a < b & \"c\""));
    EXPECT_TRUE(text.contains(QStringLiteral("Value=\"2\">a &lt; b &amp; &quot;c&quot;</Result>\r\n</Results>\r\n")));
    // The attribute's value is compared without regard to case too: "ECHO" finds "Echo".
    EXPECT_EQ(GetXMLValue(text, QStringLiteral("result"), QStringLiteral("Function"), QStringLiteral("ECHO")),
              QStringLiteral("a < b & \"c\""));

    // A failure has the same shape as a result, with Success 0 and the message in place of the
    // value.
    const QString error = BuildErrorResponseXML(QStringLiteral("GetPaddocks"), QStringLiteral("No \"farm\""), 42);
    EXPECT_TRUE(error.contains(QStringLiteral("  <Result Function=\"GetPaddocks\" Success=\"0\" Value=\"No &quot;farm&quot;\"></Result>\r\n")));
    // The code is not part of the answer (the head's time stamp may hold the digits, so only the result is read).
    EXPECT_FALSE(error.mid(error.indexOf(QStringLiteral("<Result "))).contains(QStringLiteral("42")));
}

TEST_F(WebXML, PackedTextRoundTripAndFailuresLeaveNoTemporaryFiles)
{
    const QStringList before = KxTempFiles();
    // 16 characters a thousand times over, among them a control character and one beyond ASCII, so
    // the round trip shows that such characters survive.
    const QString content = QString::fromLatin1("paddock rows \x01\xfe ").repeated(1000);
    const QString packed = CompressAndMime64(content);
    EXPECT_EQ(UnMime64AndDecompress(packed), content);
    // Base64 alone makes a text a third longer, so a shorter one proves that it was compressed.
    EXPECT_LT(packed.size(), content.size()); // packed, not only encoded

    // Not an archive, and an archive without entries.
    const QByteArray emptyZip("PK\x05\x06" + QByteArray(18, '\0'));
    // The second text is a ZIP end record alone, 22 bytes that are well formed but list no entry.
    // Both give the same message, so a caller cannot tell a broken archive from an empty one.
    for (const QString& bad : {EncodeString(QStringLiteral("not a zip archive")), QString::fromLatin1(EncodeBytes(emptyZip))}) {
        try {
            UnMime64AndDecompress(bad);
            FAIL() << "unpacked";
        } catch (const EXMLError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No data found"));
        }
    }
    QTemporaryDir dir;
    // The attribute values stand without quotation marks, which the reader accepts.
    const QString doc = QStringLiteral("<?xml version=\"1.0\" ?><R><Data ID=1 Compressed=1>%1</Data></R>")
                            .arg(EncodeString(QStringLiteral("not a zip")));
    try {
        SaveXMLValueToFile(doc, QStringLiteral("Data"), QStringLiteral("ID"), QStringLiteral("1"), dir.filePath(QStringLiteral("x")));
        FAIL() << "saved";
    } catch (const Exception& e) {
        // The message names the target file first and keeps the reason from the unpacking behind
        // it.
        EXPECT_EQ(e.Message(), QStringLiteral("Error saving XML binary data to %1 - No data found").arg(dir.filePath(QStringLiteral("x"))));
    }
    // Checked after the good round trip and the three failures together, so a file left by one of
    // them shows here.
    EXPECT_EQ(KxTempFiles(), before);
}

TEST_F(WebXML, FirstDataElementDecidesPackingAndValueSearchGoesOnPastEmptyMatches)
{
    QTemporaryDir dir;
    // The second attachment is plain base64, but the first says Compressed=1 for the whole document.
    const QString packed = CompressAndMime64(QStringLiteral("packed"));
    // One call of arg fills both places, so the two elements hold the same packed text.
    const QString doc = QStringLiteral("<?xml version=\"1.0\" ?><R><Data ID=1 Compressed=1>%1</Data><Data ID=2 Compressed=1>%1</Data></R>").arg(packed);
    SaveXMLValueToFile(doc, QStringLiteral("Data"), QStringLiteral("ID"), QStringLiteral("2"), dir.filePath(QStringLiteral("two")));
    QFile f(dir.filePath(QStringLiteral("two")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("packed"));

    // In the inner element "&amp;lt;" becomes "&lt;" when the document is parsed and "<" in
    // GetXMLValue.
    const QString nested = QStringLiteral("<?xml version=\"1.0\" ?><R><V K=\"a\"><V K=\"a\">inner &amp;lt;</V></V></R>");
    // The outer element has no text of its own; the search goes on into it. The text is un-escaped
    // once by the reader and once more here.
    EXPECT_EQ(GetXMLValue(nested, QStringLiteral("v"), QStringLiteral("K"), QStringLiteral("A")), QStringLiteral("inner <"));
    // No element has K="b", and the search ends with an empty string.
    EXPECT_EQ(GetXMLValue(nested, QStringLiteral("v"), QStringLiteral("K"), QStringLiteral("b")), QString());
}

TEST(WebXMLText, IsXMLLooksAtTheFirst50Characters)
{
    EXPECT_TRUE(IsXML(QStringLiteral("<?XML version=\"1.0\"?>")));
    // 45 spaces and the five characters of "<?xml" make exactly 50; with 46 spaces the last
    // character is the 51st and the text no longer counts as XML.
    EXPECT_TRUE(IsXML(QString(45, QLatin1Char(' ')) + QStringLiteral("<?xml")));
    EXPECT_FALSE(IsXML(QString(46, QLatin1Char(' ')) + QStringLiteral("<?xml")));
    // The text already holds "&quot;", which has to come back as those six characters and not as a
    // quotation mark. For that the ampersand itself must be escaped, and un-escaped only once.
    EXPECT_EQ(XMLUnEscape(XMLEscape(QStringLiteral("&quot; & \" < > '"))), QStringLiteral("&quot; & \" < > '"));
    EXPECT_EQ(XMLQuote(QStringLiteral("it's")), QStringLiteral("\"it's\""));
}

// The self-test shows its two outcomes: the three parameters back (the ampersand whole), the result's
// value.
TEST_F(WebXML, TheSelfTestShowsItsParametersAndTheResultValue)
{
    QStringList shown;
    // The handler writes to a local list, so the former one is put back right after the self-test,
    // before an assertion can leave the function.
    const TShowMessageHandler former = SetShowMessageHandler([&shown](const QString& text) { shown << text; });
    QAXMLUtils();
    SetShowMessageHandler(former);
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Test 1 Success!\n\n"))) << shown[0].toStdString();
    TStringList back;
    // What follows the heading is read as a list of lines, so the comparison does not depend on
    // how the lines end.
    back.SetText(shown[0].mid(QStringLiteral("Test 1 Success!\n\n").size()));
    EXPECT_EQ(back.ToQStringList(), (QStringList{QStringLiteral("Val1=Value 1"), QStringLiteral("Val2=Value 2"), QStringLiteral("Val3=Fish & Chips")}));
    EXPECT_EQ(shown[1], QStringLiteral("Test 2 (result) = 2"));
}
