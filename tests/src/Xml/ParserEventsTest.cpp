#include "tests/src/Xml/EventRecorder.h"

#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Well-formed documents read by the built-in parser and by the platform parser give the same events,
// and those events are the ones written down here. Where they differ by design: the built-in parser
// gives attribute values as written (the platform parser resolves their references), reports the XML
// declaration as an instruction and the document type where it stands; the platform parser reports the
// document type, named or empty, right after the start of the document (PlatformShape).

namespace {

using Events = std::vector<std::string>;

struct DocumentCase {
    const char* name;
    QByteArray document;
    Events expected; // between "start document" and "end document"
    Events platform = {}; // the platform parser's, where attribute values hold references
};

std::vector<DocumentCase> WellFormedDocuments()
{
    return {
        {"nested and empty elements", "<a><b/><c><d></d></c></a>",
         {"<a>", "<b>", "</b>", "<c>", "<d>", "</d>", "</c>", "</a>"}},
        {"attributes in document order, either quote, blanks around the equals sign",
         "<a x=\"1\" y='two' z=\"\" w = \"4\"/>", {"<a x=[1] y=[two] z=[] w=[4]>", "</a>"}},
        {"attribute values holding quotes of the other kind and a greater-than sign",
         "<a q='say \"hi\"' r=\"it's\" g=\"1 > 0\"></a>", {"<a q=[say \"hi\"] r=[it's] g=[1 > 0]>", "</a>"}},
        {"references in attribute values", "<a v=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#176;\"/>",
         {"<a v=[&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#176;]>", "</a>"}, {"<a v=[<&>\"'AB\u00b0]>", "</a>"}},
        {"an attribute holding an escaped reference", "<a v=\"&amp;lt;\"/>", {"<a v=[&amp;lt;]>", "</a>"},
         {"<a v=[&lt;]>", "</a>"}},
        {"predefined entities in text", "<a>&lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;</a>",
         {"<a>", "text[<b> & \"c\" 'd']", "</a>"}},
        {"an escaped entity is resolved once", "<a>&amp;lt;</a>", {"<a>", "text[&lt;]", "</a>"}},
        {"character references", "<a>&#176;&#xB0;&#173;&#178;&#x1F600;&#9;x</a>",
         {"<a>", "text[\u00b0\u00b0\u00ad\u00b2\U0001F600\\tx]", "</a>"}},
        {"the characters 173, 176 and 178 written as they are", "<a t=\"\u00ad\u00b0\u00b2\">\u00ad 12\u00b0C m\u00b2</a>",
         {"<a t=[\u00ad\u00b0\u00b2]>", "text[\u00ad 12\u00b0C m\u00b2]", "</a>"}},
        {"the characters 173, 176 and 178 in a Latin-1 document",
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a t=\"\xb0\">\xad\xb0\xb2</a>"),
         {"instruction xml [version=\"1.0\" encoding=\"ISO-8859-1\"]", "<a t=[\u00b0]>", "text[\u00ad\u00b0\u00b2]", "</a>"}},
        {"a byte-order mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a>\u00b0</a>",
         {"instruction xml [version=\"1.0\"]", "<a>", "text[\u00b0]", "</a>"}},
        {"internal entities, nested and in attributes",
         "<!DOCTYPE a [\n<!ENTITY e \"Eee\">\n<!ENTITY f \"x&e;y&#176;\">\n]>\n<a v=\"1&f;2\">1&e;2&f;3</a>",
         {"doctype a public[] system[]", "<a v=[1&f;2]>", "text[1Eee2xEeey\u00b03]", "</a>"},
         {"doctype a public[] system[]", "<a v=[1xEeey\u00b02]>", "text[1Eee2xEeey\u00b03]", "</a>"}},
        {"an entity value holding a greater-than sign and the other quote",
         "<!DOCTYPE a [<!ENTITY g 'x>\"y'>]><a>&g;</a>",
         {"doctype a public[] system[]", "<a>", "text[x>\"y]", "</a>"}},
        {"CDATA sections stand on their own and keep their text",
         "<a>x<![CDATA[<b>&lt;</b>]]>y<![CDATA[]]]]>z<![CDATA[>]]></a>",
         {"<a>", "text[x]", "text[<b>&lt;</b>]", "text[y]", "text[]]]", "text[z]", "text[>]", "</a>"}},
        {"comments around and inside the root element",
         "<!-- before --><a><!--inside - with a dash--></a><!-- after -->",
         {"comment[ before ]", "<a>", "comment[inside - with a dash]", "</a>", "comment[ after ]"}},
        {"processing instructions and the XML declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?style href=\"a.css\" type=\"text/css\"?><a><?empty?><?t   spaced  data ?></a>",
         {"instruction xml [version=\"1.0\" encoding=\"UTF-8\"]", "instruction style [href=\"a.css\" type=\"text/css\"]", "<a>",
          "instruction empty []", "instruction t [spaced  data ]", "</a>"}},
        {"the declaration the writer produces", "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<a>\n  <b>1</b>\n</a>\n",
         {"instruction xml [version=\"1.0\" standalone=\"yes\" ]", "<a>", "text[\\n  ]", "<b>", "text[1]", "</b>", "text[\\n]", "</a>"}},
        {"whitespace inside elements is kept, around the root it is not",
         "\n\t <a>\t<b>  two  words </b>\n\n<c> </c></a> \n",
         {"<a>", "text[\\t]", "<b>", "text[  two  words ]", "</b>", "text[\\n\\n]", "<c>", "text[ ]", "</c>", "</a>"}},
        {"mixed content", "<p>Hello <b>big</b> world!</p>",
         {"<p>", "text[Hello ]", "<b>", "text[big]", "</b>", "text[ world!]", "</p>"}},
        {"a document type with a system id is named but not read", "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>",
         {"doctype a public[] system[a.dtd]", "<a>", "</a>"}},
        {"a document type with public and system ids",
         "<!DOCTYPE a PUBLIC \"-//Farm//Records//EN\" \"http://example.invalid/a.dtd\"><a/>",
         {"doctype a public[-//Farm//Records//EN] system[http://example.invalid/a.dtd]", "<a>", "</a>"}},
        {"notations and unparsed entities, with other declarations and comments in the subset",
         "<!DOCTYPE a [\n <!ELEMENT a (#PCDATA)>\n <!ATTLIST a x CDATA \"d>\">\n <!-- a <comment> -->\n"
         " <!NOTATION gif SYSTEM \"image/gif\">\n <!NOTATION png PUBLIC \"-//PNG\">\n"
         " <!ENTITY pic SYSTEM \"pic.gif\" NDATA gif>\n <?pi in subset?>\n]><a/>",
         {"doctype a public[] system[]", "notation gif public[] system[image/gif]", "notation png public[-//PNG] system[]",
          "unparsed pic public[] system[pic.gif] ndata[gif]", "<a>", "</a>"}},
        {"names with namespaces, prefixes and dots",
         "<r xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:x p:y=\"1\" z.w-v_u=\"2\"/></r>",
         {"<r xmlns=[urn:a] xmlns:p=[urn:p]>", "<p:x p:y=[1] z.w-v_u=[2]>", "</p:x>", "</r>"}},
        {"tab and line feed in attribute values by reference", "<a v=\"1&#9;2&#10;3\"/>", {"<a v=[1&#9;2&#10;3]>", "</a>"},
         {"<a v=[1\\t2\\n3]>", "</a>"}},
        {"a root element holding only text", "<Name>Paddock 7 &amp; 8</Name>", {"<Name>", "text[Paddock 7 & 8]", "</Name>"}},
        {"an element name that is repeated many times",
         "<t><r><f>1</f></r><r><f>2</f></r><r><f>3</f></r></t>",
         {"<t>", "<r>", "<f>", "text[1]", "</f>", "</r>", "<r>", "<f>", "text[2]", "</f>", "</r>", "<r>", "<f>", "text[3]",
          "</f>", "</r>", "</t>"}},
    };
}

QByteArray Nested(int depth)
{
    QByteArray doc;
    for (int i = 0; i < depth; ++i)
        doc += "<e" + QByteArray::number(i) + ">";
    doc += "x";
    for (int i = depth - 1; i >= 0; --i)
        doc += "</e" + QByteArray::number(i) + ">";
    return doc;
}

} // namespace

std::vector<QByteArray> WellFormedTestDocuments()
{
    std::vector<QByteArray> documents;
    for (const DocumentCase& c : WellFormedDocuments())
        documents.push_back(c.document);
    return documents;
}

TEST(ParserEvents, BothParsersGiveTheSameEventsForWellFormedDocuments)
{
    for (const DocumentCase& c : WellFormedDocuments()) {
        Events expected{"start document"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.push_back("end document");
        Events expectedOfPlatform{"start document"};
        const Events& platformOwn = c.platform.empty() ? c.expected : c.platform;
        expectedOfPlatform.insert(expectedOfPlatform.end(), platformOwn.begin(), platformOwn.end());
        expectedOfPlatform.push_back("end document");
        const Events builtIn = EventsOf(TParserKind::BuiltIn, c.document);
        const Events platform = EventsOf(TParserKind::Platform, c.document);
        EXPECT_EQ(builtIn, expected) << c.name << " (built-in parser)";
        EXPECT_EQ(platform, PlatformShape(expectedOfPlatform)) << c.name << " (platform parser)";
    }
}

// The built-in parser's events of the document, ended by the failure with its place if any.
Events BuiltInEventsAndFailure(const QByteArray& document)
{
    auto recorder = std::make_shared<TEventRecorder>();
    TSAXQuillParser parser(recorder, recorder);
    TSAXInputSource source(document);
    try {
        parser.Parse(source);
    } catch (const ESAXParseException& e) {
        recorder->Events.push_back(e.Message().toStdString() + " @" + std::to_string(e.LineNumber()) + ":"
                                   + std::to_string(e.ColumnNumber()));
    }
    return recorder->Events;
}

// The built-in parser decodes a document a piece at a time; tokens, multi-byte characters, references
// and failures that cross the pieces read as in a document decoded whole.
TEST(ParserEvents, DocumentsReadInSmallPiecesGiveTheSameEventsAndFailures)
{
    std::vector<QByteArray> documents;
    for (const DocumentCase& c : WellFormedDocuments())
        documents.push_back(c.document);
    const QByteArray more[] = {
        "<a t=\"\u00e9\u00b0\">\u00fc\u20ac\U0001F600 text\nline &#x1F600;</a>", // UTF-8 of two, three and four bytes
        "<a>\x80 caf\xe9\n<b>\x9f</b></a>", // not UTF-8: read as Windows-1252
        "\xEF\xBB\xBF<a>x\xEF\xBB\xBFy\u00b0</a>", // a second byte-order mark is a character
        "<a>\n<!-- never closed\n",
        "<a x=\"1>\n</a>",
        "<a>\n<b>\n</a>",
        "<!DOCTYPE a [\n<!ENTITY e \"x\">\n",
        "<a>\n  <b>\u00b0\u00b0</c>",
        "<a>\n<b/ ></a>",
        "<!DOCTYPE a [<!ENTITY e \"1&e;\">]>\n<a>&e;</a>",
        "<a>\ntext &amp; more<![CDATA[x]]></a>\n</a>",
    };
    documents.insert(documents.end(), std::begin(more), std::end(more));
    ASSERT_EQ(TXMLParser::PieceBytes, TXMLParser::DefaultPieceBytes);
    for (const QByteArray& doc : documents) {
        const Events whole = BuiltInEventsAndFailure(doc);
        for (const qsizetype piece : {1, 2, 3, 5, 8, 13}) {
            TXMLParser::PieceBytes = piece;
            const Events pieces = BuiltInEventsAndFailure(doc);
            TXMLParser::PieceBytes = TXMLParser::DefaultPieceBytes;
            EXPECT_EQ(pieces, whole) << doc.toStdString() << " in pieces of " << piece;
        }
    }
}

TEST(ParserEvents, DeepNestingAndLongTextAgree)
{
    const QByteArray deep = Nested(200);
    QByteArray longText = "<a>";
    for (int i = 0; i < 20000; ++i)
        longText += "line " + QByteArray::number(i) + " &amp; &#176;\n";
    longText += "</a>";
    for (const QByteArray& doc : {deep, longText}) {
        const Events builtIn = EventsOf(TParserKind::BuiltIn, doc);
        ASSERT_FALSE(builtIn.empty());
        EXPECT_NE(builtIn.back().rfind("ERROR", 0), 0u) << builtIn.back();
        EXPECT_EQ(PlatformShape(builtIn), EventsOf(TParserKind::Platform, doc));
    }
}

TEST(ParserEvents, NamesRepeatedInChangingOrdersAgree)
{
    // The tokenizer first tries the name that followed the previous name last time: names that
    // begin with, end within or extend that name, and orders that change from record to record, must
    // still arrive as written, whole and in pieces.
    QByteArray doc = "<r>\n";
    const char* const orders[] = {"<a x=\"1\" xy=\"2\"><ab>1</ab><a/><abc>2</abc></a>",
                                  "<a xy=\"3\" x=\"4\"><abc>5</abc><ab>6</ab><a>7</a></a>",
                                  "<ab x=\"8\"><a/><b/><a x=\"9\"/></ab>",
                                  "<a x=\"1\" xy=\"2\"><ab>1</ab><a/><abc>2</abc></a>",
                                  "<b><b><b/></b></b><ab/><a xy=\"0\"/>"};
    for (int i = 0; i < 3; ++i)
        for (const char* order : orders)
            doc += QByteArray(order) + "\n";
    doc += "</r>";
    const Events whole = EventsOf(TParserKind::BuiltIn, doc);
    ASSERT_FALSE(whole.empty());
    EXPECT_NE(std::find(whole.begin(), whole.end(), "<a xy=[3] x=[4]>"), whole.end());
    EXPECT_NE(std::find(whole.begin(), whole.end(), "<abc>"), whole.end());
    EXPECT_EQ(PlatformShape(whole), EventsOf(TParserKind::Platform, doc));
    for (const qsizetype piece : {1, 2, 3, 7}) {
        TXMLParser::PieceBytes = piece;
        const Events pieces = EventsOf(TParserKind::BuiltIn, doc);
        TXMLParser::PieceBytes = TXMLParser::DefaultPieceBytes;
        EXPECT_EQ(pieces, whole) << "in pieces of " << piece;
    }
}

TEST(ParserEvents, DocumentsOfTheWriterShapeAgree)
{
    // The shape of the system's XML data files: CR LF line ends between elements, escaped values and
    // numeric references for the degree, soft hyphen and squared signs.
    const QByteArray doc = "<?xml version=\"1.0\"?>\r\n<root>\r\n<parameters>\r\n<TimeStamp>20050315T14:30:05</TimeStamp>\r\n"
                           "</parameters>\r\n<tables>\r\n<Paddock>\r\n<record>\r\n<Name>North &amp; South</Name>\r\n"
                           "<Area>12.5</Area>\r\n<Note>Soil 18&#176;C, 3 m&#178;, co&#173;op</Note>\r\n</record>\r\n"
                           "</Paddock>\r\n</tables>\r\n</root>\r\n";
    const Events builtIn = EventsOf(TParserKind::BuiltIn, doc);
    EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), "text[Soil 18\u00b0C, 3 m\u00b2, co\u00adop]"), builtIn.end());
    EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), "text[North & South]"), builtIn.end());
    // The platform parser reads CR LF as a line feed; apart from that the events are the same.
    Events normalised;
    for (std::string e : builtIn) {
        for (size_t at; (at = e.find("\\r\\n")) != std::string::npos;)
            e.replace(at, 4, "\\n");
        normalised.push_back(e);
    }
    EXPECT_EQ(PlatformShape(normalised), EventsOf(TParserKind::Platform, doc));
}

// Both parsers' whole event lists for documents with and without a document type: the platform parser
// names the document type (empty when there is none) right after the start of the document and gives
// no event for the XML declaration; the built-in parser reports both where they stand.
TEST(ParserEvents, DocumentTypeAndDeclarationOfEitherParser)
{
    struct Case {
        const char* name;
        QByteArray document;
        Events builtIn;
        Events platform;
    };
    const std::vector<Case> cases = {
        {"no document type", "<?xml version=\"1.0\"?><!-- c --><r a=\"x&amp;y\">t</r>",
         {"start document", "instruction xml [version=\"1.0\"]", "comment[ c ]", "<r a=[x&amp;y]>", "text[t]", "</r>",
          "end document"},
         {"start document", "doctype  public[] system[]", "comment[ c ]", "<r a=[x&y]>", "text[t]", "</r>",
          "end document"}},
        {"a document type with a system id", "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"r.dtd\"><r/>",
         {"start document", "instruction xml [version=\"1.0\"]", "doctype r public[] system[r.dtd]", "<r>", "</r>",
          "end document"},
         {"start document", "doctype r public[] system[r.dtd]", "<r>", "</r>", "end document"}},
        {"a document type after a comment, with an internal subset", "<!-- c --><!DOCTYPE r [<!ENTITY e \"E\">]><r>&e;</r>",
         {"start document", "comment[ c ]", "doctype r public[] system[]", "<r>", "text[E]", "</r>", "end document"},
         {"start document", "doctype r public[] system[]", "comment[ c ]", "<r>", "text[E]", "</r>", "end document"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventsOf(TParserKind::BuiltIn, c.document), c.builtIn) << c.name;
        EXPECT_EQ(EventsOf(TParserKind::Platform, c.document), c.platform) << c.name;
    }
}
