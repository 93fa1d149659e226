/*
 * Checks the built-in XML reader at several levels: the character steps of TCustomParser, the
 * tokens of TXMLParser, and the events, failures and limits of TSAXQuillParser. The event tests
 * run a document through a recording or purpose-made handler and compare what arrived. The
 * character and token tests advance one reader call by call, so each expectation there depends on
 * the calls before it. Some tests reuse a parser and its source to show that a failed parse does
 * not spoil the next.
 */
#include "tests/src/Xml/EventRecorder.h"

#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLParser.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> BuiltIn(const QByteArray& doc)
{
    return EventsOf(TParserKind::BuiltIn, doc);
}

bool Contains(const std::vector<std::string>& events, const std::string& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

} // namespace

TEST(QuillParser, AcceptsTheLooseFormsOfOlderFiles)
{
    struct Case {
        const char* name;
        QByteArray doc;
        std::string event;
    };
    // Each document needs only the one listed event somewhere in its list. In the case with
    // references of every kind, the entity e has the value EB because its own &#66; is resolved;
    // the undeclared &bad; and the unterminated &#x44 stay as written, which gives
    // <ACxEB&&bad;EB>&#x44.
    const Case cases[] = {
        {"attribute values without quotes", "<a ID=1 b=x/>", "<a ID=[1] b=[x]>"},
        {"text outside the root element", "<a/>tail", "text[tail]"},
        {"carriage returns kept as written", "<a>1\r\n2</a>", "text[1\\r\\n2]"},
        {"references to undeclared entities kept as written", "<a>&nbsp;x&unknown;</a>", "text[&nbsp;x&unknown;]"},
        {"character references that name no character kept as written", "<a>&#0;&#xD800;&#xZZ;&#;&</a>",
         "text[&#0;&#xD800;&#xZZ;&#;&]"},
        {"references of every kind in one text, a declared entity after the others",
         "<!DOCTYPE a [<!ENTITY e \"E&#66;\">]><a>&lt;&#65;&#x43;x&e;&amp;&bad;&e;&gt;&#x44</a>", "text[<ACxEB&&bad;EB>&#x44]"},
        {"ampersands that begin no reference", "<a>& ; &a b; &;x&&amp;&#65</a>", "text[& ; &a b; &;x&&&#65]"},
        {"a lone ampersand and less-than in an attribute", "<a v=\"a & b < c\"/>", "<a v=[a & b < c]>"},
        {"several root elements", "<a/><b/>", "<b>"},
        {"a blank before the closing bracket of a closing tag", "<a></a >", "</a>"},
    };
    for (const Case& c : cases) {
        const auto events = BuiltIn(c.doc);
        EXPECT_TRUE(Contains(events, c.event)) << c.name << "\n" << ::testing::PrintToString(events);
        // Searching backwards from position 0 can match only at the start, so a result of 0 would
        // mean that the last event begins with ERROR.
        EXPECT_NE(events.back().rfind("ERROR", 0), 0u) << c.name;
    }
}

TEST(QuillParser, ReadsTheEncodingsItMeets)
{
    struct Case {
        const char* name;
        QByteArray doc;
        std::string text;
    };
    // The UTF-16 document needs its length given because every second byte after the mark is zero:
    // 2 bytes of mark plus 8 characters of 2 bytes make 18.
    const Case cases[] = {
        {"UTF-8 without a declaration", "<a>\xc2\xb0\xe2\x82\xac</a>", "text[\u00b0\u20ac]"},
        {"bytes that are not UTF-8 read as Windows-1252", "<a>\xb0\x80\xe9</a>", "text[\u00b0\u20ac\u00e9]"},
        {"Windows-1252 declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>", "text[\u20ac]"},
        {"UTF-16 with its byte-order mark", QByteArray("\xff\xfe<\0a\0>\0\xb0\0<\0/\0a\0>\0", 18), "text[\u00b0]"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(BuiltIn(c.doc), c.text)) << c.name << "\n" << ::testing::PrintToString(BuiltIn(c.doc));
}

TEST(QuillParser, WorksWithoutHandlersAndStillRaisesFailures)
{
    TSAXQuillParser parser;
    TSAXInputSource good(QByteArray("<a x=\"1\"><b/>text</a>"));
    EXPECT_NO_THROW(parser.Parse(good));
    TSAXInputSource bad(QByteArray("<a><b></a>"));
    EXPECT_THROW(parser.Parse(bad), ESAXParseException);
    // The same parser reads again after a failure.
    EXPECT_NO_THROW(parser.Parse(good));
}

TEST(QuillParser, TheLocatorGivesThePlaceOfEachEvent)
{
    class Lines : public TSAXHandlerBase {
    public:
        // Borrowed from the parser and read only inside StartElement, so it must have been handed
        // over before the first element.
        ISAXLocator* Locator = nullptr;
        std::vector<std::pair<int, int>> Places;
        void SetDocumentLocator(ISAXLocator* locator) override { Locator = locator; }
        void StartElement(const QString&, const ISAXAttributeList&) override
        {
            Places.emplace_back(Locator->LineNumber(), Locator->ColumnNumber());
        }
    };
    auto handler = std::make_shared<Lines>();
    TSAXQuillParser parser(handler);
    TSAXInputSource source(QByteArray("<a>\n  <b/>\n<c x=\"1\">\n</c></a>"));
    source.SystemId = QStringLiteral("doc.xml");
    parser.Parse(source);
    // The place is that of the tag's closing bracket, not of its start: <b/> after two blanks ends
    // in column 6, and <c x="1"> is nine characters long.
    const std::vector<std::pair<int, int>> expected{{1, 3}, {2, 6}, {3, 9}};
    EXPECT_EQ(handler->Places, expected);
    // The system id can still be asked for after the parse, unlike the line number.
    EXPECT_EQ(parser.SystemId(), "doc.xml");
    EXPECT_EQ(parser.LineNumber(), -1); // no parse running
}

TEST(QuillParser, AHandlersExceptionEndsTheParse)
{
    class Stop : public TSAXHandlerBase {
    public:
        int Elements = 0;
        void StartElement(const QString& name, const ISAXAttributeList&) override
        {
            ++Elements;
            if (name == QLatin1String("stop"))
                throw EAbort(QStringLiteral("stopped"));
        }
    };
    auto handler = std::make_shared<Stop>();
    TSAXQuillParser parser(handler);
    TSAXInputSource source(QByteArray("<a><stop/><b/></a>"));
    EXPECT_THROW(parser.Parse(source), EAbort);
    // Counting comes before the throw, so a and stop make 2; a third would mean that the parse
    // went on to b.
    EXPECT_EQ(handler->Elements, 2);
}

TEST(QuillParser, ParsesFilesByNameAndAsksTheResolverFirst)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("doc.xml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<from-file/>");
    f.close();

    auto recorder = std::make_shared<TEventRecorder>();
    TSAXQuillParser parser(recorder);
    parser.Parse(file);
    EXPECT_TRUE(Contains(recorder->Events, "<from-file>"));
    EXPECT_EQ(parser.SystemId(), file);

    class Resolver : public TSAXHandlerBase {
    public:
        QString Asked;
        std::unique_ptr<TSAXInputSource> ResolveEntity(const QString&, const QString& systemId) override
        {
            Asked = systemId;
            // The named file exists too and holds another element, so seeing this one proves that
            // the resolver's source replaced the file.
            return std::make_unique<TSAXInputSource>(QByteArray("<from-resolver/>"));
        }
    };
    auto resolver = std::make_shared<Resolver>();
    recorder->Events.clear();
    parser.SetEntityResolver(resolver);
    parser.Parse(file);
    EXPECT_EQ(resolver->Asked, file);
    EXPECT_TRUE(Contains(recorder->Events, "<from-resolver>"));

    // With the resolver still in place the missing name would be answered from memory and nothing
    // would fail.
    parser.SetEntityResolver(nullptr);
    const QString missing = folder.File(QStringLiteral("missing.xml"));
    try {
        parser.Parse(missing);
        FAIL() << "no exception";
    } catch (const ESAXParseException&) {
        FAIL() << "a missing file is no parse failure";
    } catch (const ESAXException& e) {
        EXPECT_EQ(e.Message(), "Cannot load URI - " + missing);
    }
}

TEST(QuillParser, EntityExpansionHasALimitTheCallerCanRaise)
{
    QByteArray doc = "<!DOCTYPE a [<!ENTITY e \"0123456789\">]><a>";
    for (int i = 0; i < 100; ++i)
        doc += "&e;";
    doc += "</a>";
    auto recorder = std::make_shared<TEventRecorder>();
    TSAXQuillParser parser(recorder);
    // The document expands to 100 x 10 = 1000 characters, so 500 is passed at the 51st reference.
    parser.MaxEntityExpansion = 500;
    TSAXInputSource source(doc);
    EXPECT_THROW(parser.Parse(source), ESAXParseException);
    // Exactly 1000 is still allowed. The count must also start afresh with each parse, or the
    // characters expanded in the failed one would use up part of the limit.
    parser.MaxEntityExpansion = 1000;
    // Drops whatever the failed parse delivered, so that the check below sees the second parse
    // alone.
    recorder->CharactersReceived = 0;
    EXPECT_NO_THROW(parser.Parse(source));
    EXPECT_EQ(recorder->CharactersReceived, 1000);
}

TEST(ExtractParameters, SplitsDeclarationTexts)
{
    struct Case {
        QString text;
        QStringList tokens;
    };
    // An equals sign joined to the name is dropped, but one standing between blanks is a token of
    // its own. Quotes of the other kind stay in the value, and an empty quoted value still gives a
    // token, whereas blank text gives none.
    const Case cases[] = {
        {"name=\"value\"", {"name", "value"}},
        {"name = \"value\"", {"name", "=", "value"}},
        {" a 'b c' \"d'e\"  f", {"a", "b c", "d'e", "f"}},
        {"version=\"1.0\" standalone='yes'", {"version", "1.0", "standalone", "yes"}},
        {"", {}},
        {"\t\r\n", {}},
        {"x=\"\"", {"x", ""}},
    };
    for (const Case& c : cases) {
        TStringList list;
        ExtractParameters(c.text, list);
        EXPECT_EQ(list.ToQStringList(), c.tokens) << c.text.toStdString();
    }
    TStringList list;
    EXPECT_THROW(ExtractParameters(QStringLiteral("a \"open"), list), EParserUnfinished);
}

TEST(CustomParser, ReadsCharactersCountingLinesAndColumns)
{
    TCustomParser p(QByteArray("ab\ncd  ef"));
    EXPECT_EQ(p.TokenText(), "a"); // the first token is read on creation
    EXPECT_EQ(p.LineNumber(), 1);
    EXPECT_EQ(p.ColumnNumber(), 1);
    EXPECT_EQ(p.PeekChar(), u'b');
    EXPECT_EQ(p.NextChar(), u'b');
    EXPECT_EQ(p.NextChar(), u'\n');
    EXPECT_EQ(p.LineNumber(), 2);
    // The line feed already counts as column 0 of the new line, so the c after it will be column
    // 1.
    EXPECT_EQ(p.ColumnNumber(), 0);
    EXPECT_FALSE(p.PeekString(u"cx"));
    // A match consumes the text, a mismatch does not: SkipBlanks below reaches e only because cd
    // has been passed.
    EXPECT_TRUE(p.PeekString(u"cd"));
    p.SkipBlanks();
    EXPECT_EQ(p.Current(), u'e');
    // The result begins after the current character, so e is left out. The stop text does not
    // occur, and the read runs to the end of the input.
    EXPECT_EQ(p.ExtractTo(u"!", QString()), "f");
    EXPECT_EQ(p.Current(), QChar(0));
    EXPECT_FALSE(p.NextToken());
    TCustomParser q(QByteArray("abc"));
    try {
        // Here the missing stop text is a failure: the message joins the given text with the place
        // reached, the last of the three characters.
        q.ExtractTo(u">", QStringLiteral("tag"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "tag - line 1, column 3");
    }
}

TEST(XMLTokenizer, GivesTheTokensOfADocument)
{
    TXMLParser p(QByteArray("<!DOCTYPE r PUBLIC \"p\" \"s\" [<!ENTITY % pe \"x\"><!ENTITY u SYSTEM \"u.bin\" NDATA bin>]>"
                            "<r a=\"1\">t<?pi d?></r>"));
    // The first token is read on creation, so it is checked before any call of NextToken.
    EXPECT_EQ(p.Token(), toDTD);
    EXPECT_EQ(p.Name(), "r");
    EXPECT_EQ(p.Parameters().ToQStringList(), QStringList({"PUBLIC=p", "SYSTEM=s"}));
    EXPECT_TRUE(p.InDTD());
    p.NextToken();
    EXPECT_EQ(p.Token(), toEntity);
    // A parameter entity is told from a general one by the percent sign, joined to the name
    // without the blank.
    EXPECT_EQ(p.Name(), "%pe");
    EXPECT_EQ(p.Value(), "x");
    p.NextToken();
    EXPECT_EQ(p.Token(), toEntity);
    EXPECT_EQ(p.Parameters().ToQStringList(), QStringList({"SYSTEM=u.bin", "NDATA=bin"}));
    // The end of the internal subset gives no token: this step leaves the document type and lands
    // on the root element.
    p.NextToken();
    EXPECT_FALSE(p.InDTD());
    EXPECT_EQ(p.Token(), toElement);
    EXPECT_EQ(p.TagType(), ttOpening);
    EXPECT_EQ(p.Parameters().ToQStringList(), QStringList({"a=1"}));
    p.NextToken();
    EXPECT_EQ(p.Token(), toText);
    EXPECT_EQ(p.Text(), u"t");
    p.NextToken();
    EXPECT_EQ(p.Token(), toInstruction);
    EXPECT_EQ(p.Parameters().ToQStringList(), QStringList({"d"}));
    p.NextToken();
    EXPECT_EQ(p.TagType(), ttClosing);
    EXPECT_FALSE(p.NextToken());
    EXPECT_EQ(p.Token(), toEOF);
}

TEST(QuillParser, ManyDistinctNamesOfOneShapeArriveAsWritten)
{
    // More names than the tokenizer keeps, all of one length and alike at both ends and the middle.
    class Names : public TSAXHandlerBase {
    public:
        QStringList Started;
        int Ended = 0;
        void StartElement(const QString& name, const ISAXAttributeList& attributes) override
        {
            // The root has no attributes, so the first name is asked for only when there is one;
            // the root is recorded as "r|".
            Started << name + u'|' + (attributes.Length() > 0 ? attributes.Name(0) : QString());
        }
        void EndElement(const QString&) override { ++Ended; }
    };
    // Writes i in base 52, lowest digit first: 53 gives b, b, a, then a after the m, so abbamazz.
    // Below 52 x 52 x 52 = 140608 the digit after the m stays a, and the names differ only in
    // their second to fourth characters.
    const auto nameOf = [](int i) {
        static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        QByteArray name = "a";
        for (int j = 0; j < 3; ++j, i /= 52)
            name += digits[i % 52];
        return name + "m" + digits[i % 52] + "zz";
    };
    const int count = 70000;
    QByteArray doc = "<r>";
    for (int i = 0; i < count; ++i)
        doc += "<" + nameOf(i) + " x" + nameOf(i) + "=\"1\"></" + nameOf(i) + ">";
    doc += "</r>";
    auto handler = std::make_shared<Names>();
    TSAXQuillParser parser(handler);
    TSAXInputSource source(doc);
    parser.Parse(source);
    // The extra one is the root element. This must hold before the loop below may index the list.
    ASSERT_EQ(handler->Started.size(), count + 1);
    EXPECT_EQ(handler->Ended, count + 1);
    // Samples both sides of the first carry into the second digit (51, 52) and of 65536, and the
    // last name. The root holds index 0, hence i + 1.
    for (int i : {0, 1, 51, 52, 65535, 65536, count - 1}) {
        const QString name = QString::fromLatin1(nameOf(i));
        EXPECT_EQ(handler->Started[i + 1], name + QStringLiteral("|x") + name) << i;
    }
}
