#include "tests/src/Xml/EventRecorder.h"

#include "src/Xml/SAXMSParser.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLParser.h"

#include <gtest/gtest.h>

// Malformed documents end the parse with ESAXParseException at a place in the document, whichever
// parser reads them; nothing crashes or hangs.

namespace {

struct MalformedCase {
    const char* name;
    QByteArray document;
    int builtInLine; // line the built-in parser reports
    QString builtInMessage; // start of its message
};

std::vector<MalformedCase> MalformedDocuments()
{
    return {
        {"an element left open", "<a>\n<b></b>\n", 3, "Missing closing tag(s) - a"},
        {"elements left open, innermost first", "<a><b><c>", 1, "Missing closing tag(s) - c, b, a"},
        {"a closing tag that does not match", "<a>\n<b>\n</a>", 3, "Mismatched closing tag - a - should be b"},
        {"a closing tag with nothing open", "</a>", 1, "Mismatched closing tag - a - should be absent"},
        {"a closing tag after the root closed", "<a></a></a>", 1, "Mismatched closing tag - a - should be absent"},
        {"crossed elements", "<a><b></a></b>", 1, "Mismatched closing tag - a - should be b"},
        {"a quote left open", "<a x=\"1>\n</a>", 2, "End of file encountered in tag"},
        {"a tag left open", "<a\n x=\"1\"", 2, "End of file encountered in tag"},
        {"an attribute without a value", "<a b></a>", 1, "End of file encountered in tag"},
        {"a tag without a name", "<a><></a>", 1, "End of file encountered in tag"},
        {"a comment left open", "<a>\n<!-- never closed\n", 3, "End of file encountered in comment"},
        {"a CDATA section left open", "<a><![CDATA[x</a>", 1, "End of file encountered in character data"},
        {"an instruction left open", "<a><?pi never", 1, "End of file encountered in processing instruction"},
        {"a document type left open", "<!DOCTYPE a [\n<!ENTITY e \"x\">\n", 3, "End of file encountered in DTD"},
        {"a stray character in the document type", "<!DOCTYPE a [ x ]><a/>", 1, "Invalid token found - x"},
        {"an entity declaration left open", "<!DOCTYPE a [<!ENTITY e \"x>]><a/>", 1, "End of file encountered in entity"},
        {"an entity that refers to itself", "<!DOCTYPE a [<!ENTITY e \"1&e;\">]><a>&e;</a>", 1, "Recursive entity reference - e"},
        {"entities that refer to each other", "<!DOCTYPE a [<!ENTITY e \"&f;\"><!ENTITY f \"&e;\">]><a>&e;</a>", 1,
         "Recursive entity reference - e"},
        {"binary bytes", QByteArray("<a>\x00\x01<\x00\xff\xfe", 9), 1, "End of file encountered in tag"},
    };
}

} // namespace

std::vector<QByteArray> MalformedTestDocuments()
{
    std::vector<QByteArray> documents;
    for (const MalformedCase& c : MalformedDocuments())
        documents.push_back(c.document);
    return documents;
}

TEST(Malformed, BuiltInParserRaisesParseExceptionsWithTheirPlace)
{
    for (const MalformedCase& c : MalformedDocuments()) {
        TSAXQuillParser parser;
        TSAXInputSource source(c.document);
        try {
            parser.Parse(source);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const ESAXParseException& e) {
            EXPECT_TRUE(e.Message().startsWith(c.builtInMessage)) << c.name << ": " << e.Message().toStdString();
            EXPECT_EQ(e.LineNumber(), c.builtInLine) << c.name;
            EXPECT_GE(e.ColumnNumber(), 0) << c.name;
        }
    }
}

TEST(Malformed, PlatformParserRaisesParseExceptionsWithTheirPlace)
{
    for (const MalformedCase& c : MalformedDocuments()) {
        TSAXMSParser parser;
        TSAXInputSource source(c.document);
        try {
            parser.Parse(source);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const ESAXParseException& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << c.name;
            EXPECT_GE(e.LineNumber(), 1) << c.name << ": " << e.Message().toStdString();
            EXPECT_GE(e.ColumnNumber(), 1) << c.name << ": " << e.Message().toStdString();
        }
    }
}

TEST(Malformed, TheColumnCountsCharactersSinceTheLastLineFeed)
{
    TSAXQuillParser parser;
    TSAXInputSource source(QByteArray("<a>\n  <b>\u00b0\u00b0</c>"));
    try {
        parser.Parse(source);
        FAIL() << "no exception";
    } catch (const ESAXParseException& e) {
        EXPECT_EQ(e.LineNumber(), 2);
        EXPECT_EQ(e.ColumnNumber(), 11); // after "  <b>°°</c>", the degree signs one character each
    }
}

TEST(Malformed, LinesAreCountedThroughALargeDocument)
{
    // More line feeds than a count of one place holds, across many pieces of the document, and a
    // failure on the last line; both parsers agree on the line.
    QByteArray doc = "<r>\n";
    const int records = 150000;
    for (int i = 0; i < records; ++i)
        doc += i % 3 == 0 ? "<x>1\n\n</x>\n" : "<y a=\"\n\">\u00b0</y>\n";
    doc += "  <b></c>";
    const int lastLine = 2 + records + (records + 2) / 3 * 2 + (records - (records + 2) / 3);
    for (TParserKind kind : {TParserKind::BuiltIn, TParserKind::Platform}) {
        // The built-in parser in its pieces, and with the whole document in one piece.
        for (const qsizetype piece : {TXMLParser::DefaultPieceBytes, qsizetype(doc.size())}) {
            TXMLParser::PieceBytes = piece;
            auto parser = MakeParser(kind, std::make_shared<TEventRecorder>());
            TSAXInputSource source(doc);
            try {
                parser->Parse(source);
                ADD_FAILURE() << ParserName(kind) << ": no exception";
            } catch (const ESAXParseException& e) {
                EXPECT_EQ(e.LineNumber(), lastLine) << ParserName(kind) << " in pieces of " << piece;
                if (kind == TParserKind::BuiltIn) { // after "  <b></c>"; the platform parser counts its own way
                    EXPECT_EQ(e.ColumnNumber(), 9) << " in pieces of " << piece;
                }
            }
            TXMLParser::PieceBytes = TXMLParser::DefaultPieceBytes;
        }
    }
}

TEST(Malformed, EveryCutOfAWellFormedDocumentFailsCleanly)
{
    const QByteArray doc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"E\">]><r a=\"1\"><!-- c --><b>t&e;&#176;"
                           "<![CDATA[d]]><?p q?></b></r>";
    const int rootStart = int(doc.indexOf("<r "));
    for (int cut = 1; cut < doc.size(); ++cut) {
        for (TParserKind kind : {TParserKind::BuiltIn, TParserKind::Platform}) {
            const auto events = EventsOf(kind, doc.left(cut));
            ASSERT_FALSE(events.empty());
            if (kind == TParserKind::Platform || cut > rootStart) {
                // Every cut from the root element on leaves it open at least.
                EXPECT_EQ(events.back(), "ERROR ESAXParseException") << ParserName(kind) << " at " << cut;
            } else {
                // Before it the built-in parser reads a document without elements, or fails in the
                // declaration it was cut in.
                EXPECT_TRUE(events.back() == "ERROR ESAXParseException" || events.back() == "end document")
                    << ParserName(kind) << " at " << cut << ": " << events.back();
            }
        }
    }
}

TEST(Malformed, ADocumentWithoutElementsIsEmptyToTheBuiltInParserAndRefusedByThePlatformParser)
{
    // Readers of outside files tell an empty file by a tree without elements ("No Data found"), so the
    // built-in parser reads such a file as an empty document; the platform parser refuses it.
    struct Case {
        const char* name;
        QByteArray document;
        std::vector<std::string> builtIn;
    };
    const Case cases[] = {
        {"an empty file", "", {"start document", "end document"}},
        {"blanks only", " \r\n\t", {"start document", "end document"}},
        {"the declaration only", "<?xml version=\"1.0\"?>\r\n",
         {"start document", "instruction xml [version=\"1.0\"]", "end document"}},
        {"a comment only", "<!-- nothing -->", {"start document", "comment[ nothing ]", "end document"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventsOf(TParserKind::BuiltIn, c.document), c.builtIn) << c.name;
        EXPECT_EQ(EventsOf(TParserKind::Platform, c.document).back(), "ERROR ESAXParseException") << c.name;
    }
}
