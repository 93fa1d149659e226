/*
 * Turns the result of a parse into one string, so that two ways of reading a document can be
 * compared with a plain equality check. ReadTree parses with a fresh handler and renders failure,
 * declaration data and tree; ExpectSameTree calls it with the tree reader off and on, expects
 * equal strings and returns whether the tree reader did the work. That flag matters as much as the
 * equality, because a reader that gave up on everything would still compare equal. The tests feed
 * this pair from a table, shared lists, cut-off prefixes and a random generator. The last test has
 * its own loop, since it needs one handler to live through two parses.
 */
#include "tests/src/Xml/EventRecorder.h"

#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

// An element tree of a document of the common form is read straight from the document's bytes; every
// other document goes through the tokenizer. Either way the tree, the declaration data and any failure
// are the same: each document here is read both ways and the outcomes compared.

namespace {

// Leaves printable ASCII as it is and writes every other byte as a backslash, x and two hex
// digits, so line ends, control characters and broken UTF-8 stay visible in a failure message. The
// bytes C2 B0 come out as \xC2\xB0.
std::string Escaped(const QByteArray& bytes)
{
    std::string out;
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte such as B0 would be negative, and its
        // sign-extended value would print as more than two hex digits.
        const auto u = uchar(c);
        if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

// Goes through UTF-8, so a text from the tree is shown in the same byte form as the document it
// came from.
std::string Escaped(const QString& text)
{
    return Escaped(text.toUtf8());
}

// Writes one node per line, indented two blanks per level, followed by its children in order.
// Kind, name, text and attributes all go into the line, so a difference in any of them, or in the
// order of attributes or children, makes the strings unequal.
std::string TreeText(const TXMLElement* e, int depth)
{
    // Indexed directly by ElementType, so the order here must match the order of that
    // enumeration's values, and a new kind needs its entry here.
    static const char* kinds[] = {"document", "element", "comment", "instruction", "text"};
    std::string line = std::string(size_t(depth) * 2, ' ') + kinds[e->ElementType] + " <" + Escaped(e->Name()) + "> ["
                       + Escaped(e->Text()) + "]";
    for (int i = 0; i < e->Attributes.Count(); ++i)
        line += " {" + Escaped(e->Attributes.Strings(i)) + "}";
    line += "\n";
    for (const TXMLElement* child : e->Children)
        line += TreeText(child, depth + 1);
    return line;
}

struct TReading {
    std::string Outcome; // the failure if any, the declaration data and the tree
    // Kept apart from Outcome because the two readings are expected to differ in it.
    bool ByTreeReader = false;
};

TReading ReadTree(const QByteArray& document, bool treeReader)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler, handler, nullptr, handler);
    // Has to be set before Parse, as it selects the way this parse may go.
    parser.UseTreeReader = treeReader;
    TSAXInputSource source(document);
    TReading reading;
    try {
        parser.Parse(source);
    } catch (const ESAXParseException& e) {
        // The position is part of the outcome: the same message at another line or column counts
        // as a difference.
        reading.Outcome = "ERROR " + Escaped(e.Message()) + " @" + std::to_string(e.LineNumber()) + ":"
                          + std::to_string(e.ColumnNumber()) + "\n";
    } catch (const Exception& e) {
        // Other exceptions are told apart by class name as well as message, as no position is
        // taken from them.
        reading.Outcome = "ERROR " + e.ClassName().toStdString() + " " + Escaped(e.Message()) + "\n";
    }
    // Reached after a failure too, so whatever the handler holds at that point, including a partly
    // built tree, is compared along with the error.
    reading.Outcome += "encoding[" + Escaped(handler->Encoding()) + "] version[" + std::to_string(handler->Version())
                       + "] standalone[" + std::to_string(handler->Standalone()) + "] doctype["
                       + Escaped(handler->DocTypeName()) + "]\n";
    // The handler may have no root, for which nothing is written; TreeText itself does not accept
    // null.
    if (handler->Root())
        reading.Outcome += TreeText(handler->Root(), 0);
    reading.ByTreeReader = parser.ReadByTreeReader();
    return reading;
}

// Reads the document both ways, expects the same outcome, and answers whether the tree reader took it.
bool ExpectSameTree(const QByteArray& document, const std::string& label = std::string())
{
    const TReading general = ReadTree(document, false);
    // With the switch on, the tree reader may still give the document up; ByTreeReader then stays
    // false and the outcome is the tokenizer's.
    const TReading fast = ReadTree(document, true);
    EXPECT_FALSE(general.ByTreeReader);
    // The checks are of the EXPECT kind because the ASSERT macros return without a value and so
    // cannot be used in a function that returns bool. Callers therefore get their answer even
    // after a mismatch.
    EXPECT_EQ(fast.Outcome, general.Outcome) << label << "\ndocument: " << Escaped(document);
    return fast.ByTreeReader;
}

// Depth 3 gives <e0><e1><e2>x</e2></e1></e0>. The number runs modulo 7, so neighbouring levels
// always have different names, and the closing tags count down to match.
QByteArray NestedElements(int depth)
{
    QByteArray doc;
    for (int i = 0; i < depth; ++i)
        doc += "<e" + QByteArray::number(i % 7) + ">";
    doc += "x";
    for (int i = depth - 1; i >= 0; --i)
        doc += "</e" + QByteArray::number(i % 7) + ">";
    return doc;
}

// A document of the shape of the system's XML data files (tables of records, one element per field,
// escaped values, numeric references, indented lines).
QByteArray DataFileDocument(int records)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <parameters>\n"
                     "    <TimeStamp>20050315T14:30:05</TimeStamp>\n  </parameters>\n  <tables>\n    <Paddock>\n";
    // With no records the loop adds nothing and the Paddock element holds only blanks. Record 3
    // gets the id 3 and the area 0.75.
    for (int i = 0; i < records; ++i) {
        const QByteArray n = QByteArray::number(i);
        doc += "      <record id=\"" + n + "\" kind=\"paddock\">\n        <PdkID>" + n + "</PdkID>\n        <Name>North &amp; South "
               + n + "</Name>\n        <Area>" + QByteArray::number(i * 0.25, 'f', 2)
               + "</Area>\n        <SoilType>Red loam, 18&#176;C at 10 cm</SoilType>\n"
                 "        <Notes>Sprayed after rain; 2 m&#178; sample taken &lt;check&gt; next week.</Notes>\n      </record>\n";
    }
    return doc + "    </Paddock>\n  </tables>\n</root>\n";
}

} // namespace

TEST(TreeReader, TakesDocumentsOfTheDataFileShape)
{
    for (const int records : {0, 1, 3, 200})
        EXPECT_TRUE(ExpectSameTree(DataFileDocument(records))) << records << " records";
    // Large enough that texts and names cross every boundary of the reader's wide steps.
    EXPECT_TRUE(ExpectSameTree(DataFileDocument(3000)));
}

TEST(TreeReader, EachConstructOfTheCommonFormIsTakenAndEachOtherFormGivenUp)
{
    struct Case {
        const char* name;
        QByteArray document;
        // Whether the tree reader is expected to do the reading, not whether the document is
        // well-formed: a false row can still be read successfully by the tokenizer, as with a
        // document type or another encoding.
        bool taken;
    };
    // Taken forms come first, then the ones given up, often as pairs around a limit: a character
    // reference of eight digits is taken and one of nine is not, and nesting at the parser's
    // default depth is taken while one level more is not. The same text can also differ by place,
    // as &#0; is accepted in an attribute value but not in element text. Rows containing nul bytes
    // pass their length explicitly, since a plain literal would end at the first nul.
    const Case cases[] = {
        {"one empty element", "<a/>", true},
        {"the declaration of the writer", "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<a>\n  <b>1</b>\n</a>\n", true},
        {"UTF-8 declared, either quote and case, blanks around the sign",
         "<?xml version='1.0' encoding = ' Utf8 ' standalone='no'?><a/>", true},
        {"a byte-order mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC2\xB0</a>", true},
        {"a byte-order mark alone", "\xEF\xBB\xBF<a>x</a>", true},
        {"carriage returns and line feeds kept", "<a>1\r\n2\r3\n</a>\r\n", true},
        {"the predefined entities and character references",
         "<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x00000043;&#00068;&#xfF;&#x1F600;&#9;&#10;&#13;</a>", true},
        {"a reference resolving to blanks only", "<a>&#32;&#10;</a>", true},
        {"references in attribute values stay as written", "<a v=\"&lt;&#65;&bogus;& <\" w='&#0;'/>", true},
        {"CDATA sections next to text", "<a>x<![CDATA[<y>&amp;]]>z<![CDATA[]]><![CDATA[ ]]> </a>", true},
        {"blank texts, CDATA and text in turn", "<a> <![CDATA[ ]]> <b/>\t<![CDATA[x]]>\n</a>", true},
        {"comments and instructions before and after the root",
         "<!--c--><?p d?>\n<a><!----><!--x - y--><?e?><?t   spaced  data ?></a>\n<!--e--><?q r?>\n", true},
        {"blanks around and inside the root", "\n\t <a>\t<b>  two  words </b>\n\n<c> </c></a> \n", true},
        {"texts and values of two, three and four bytes", "<a t=\"\xC2\xB0\xE2\x82\xAC\">\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80</a>", true},
        {"empty elements of every form", "<a><b/><c></c><d /><e\n/><f/ ></a>", true},
        {"attributes repeated, empty and of either case", "<a x='1' x='2' y=\"\" Y='3' z='' z='4'/>", true},
        {"blanks of every kind inside tags", "<a\n x = \"1\"\ty='2'\r\n z\r=\n'3' ></a\t\r\n>", true},
        {"attributes without blanks between them", "<a x=\"1\"y='2'/>", true},
        {"names of letters, digits, dots, dashes, colons and underscores",
         "<p:r xmlns:p=\"urn:p\"><_a.b-c9 p:y=\"1\" _:z='2'/></p:r>", true},
        {"brackets and greater-than signs in text", "<a>] ]] ]>] 1 > 0 </a>", true},
        {"another instruction starting with xml", "<?xml-stylesheet href='a.css'?><a/>", true},
        {"a root holding only text", "<Name>Paddock 7 &amp; 8</Name>", true},
        {"the deepest nesting allowed", NestedElements(TSAXQuillParser::DefaultMaxElementDepth), true},

        {"nesting deeper than allowed", NestedElements(TSAXQuillParser::DefaultMaxElementDepth + 1), false},
        {"a document type", "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", false},
        {"another declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>x</a>", false},
        {"another declared encoding after a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?><a>x</a>", false},
        {"an encoding named in another instruction at the start", "<?xml-stylesheet encoding='latin1'?><a>x</a>", false},
        {"a declaration in capitals", "<?XML version=\"1.0\"?><a/>", false},
        {"a second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>", false},
        {"a declaration after blanks", " <?xml version=\"1.0\"?><a/>", false},
        {"a declaration without blanks", "<?xml?><a/>", false},
        {"UTF-16", QByteArray("\xff\xfe<\0a\0/\0>\0", 10), false},
        {"an undeclared entity", "<a>&nbsp;</a>", false},
        {"an ampersand that begins no reference", "<a>fish & chips</a>", false},
        {"a reference without its semicolon", "<a>&lt</a>", false},
        {"a character reference naming no character", "<a>&#0;</a>", false},
        {"a character reference naming a surrogate", "<a>&#xD800;</a>", false},
        {"a character reference with a capital X", "<a>&#X41;</a>", false},
        {"a character reference of nine digits", "<a>&#000000065;</a>", false},
        {"an empty character reference", "<a>&#;&#x;</a>", false},
        {"a name of other letters", "<a\xC3\xA9/>", false},
        {"an attribute name of other letters", "<a \xC3\xA9='1'/>", false},
        {"bytes that are not UTF-8", "<a>\xB0\x80\xE9</a>", false},
        {"an overlong sequence", "<a>\xC0\xAF</a>", false},
        {"an encoded surrogate", "<a>\xED\xA0\x80</a>", false},
        {"a sequence cut short", "<a>\xE2\x82</a>", false},
        {"a sequence beyond the last character", "<a>\xF4\x90\x80\x80</a>", false},
        {"a noncharacter", "<a>\xEF\xBF\xBE</a>", false},
        {"a byte-order mark inside", "<a>x\xEF\xBB\xBFy</a>", false},
        {"a second byte-order mark at the start", "\xEF\xBB\xBF\xEF\xBB\xBF<a/>", false},
        {"a control character in text", "<a>\x01</a>", false},
        {"a nul byte", QByteArray("<a>\0</a>", 8), false},
        {"a control character in an attribute value", "<a v=\"\x1F\"/>", false},
        {"the end of a CDATA section in text", "<a>x]]>y</a>", false},
        {"a closing tag that does not match", "<a></b>", false},
        {"crossed elements", "<a><b></a></b>", false},
        {"a closing tag with more in it", "<a></a x>", false},
        {"a closing tag with nothing open", "</a>", false},
        {"text after the root", "<a/>tail", false},
        {"text before the root", "head<a/>", false},
        {"a reference after the root", "<a/>&#32;", false},
        {"two roots", "<a/><b/>", false},
        {"CDATA outside the root", "<a/><![CDATA[x]]>", false},
        {"an attribute without quotes", "<a x=1/>", false},
        {"an attribute without a value", "<a x></a>", false},
        {"a blank after the opening bracket", "< a/>", false},
        {"an element left open", "<a><b></b>", false},
        {"a comment left open", "<a><!-- x</a>", false},
        {"another declaration in the document", "<a><!ELEMENT a ANY></a>", false},
        {"an instruction without a target", "<a><? x?></a>", false},
        {"a document without elements", "<?xml version=\"1.0\"?>\n<!-- c -->", false},
        {"an empty document", "", false},
    };
    // Two checks per row: the helper compares the outcomes, and the outer one pins down which way
    // was used. The name is printed by both, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(ExpectSameTree(c.document, c.name), c.taken) << c.name;
}

TEST(TreeReader, DocumentsOfTheParserTestsGiveTheSameTreeEitherWay)
{
    // The flag is ignored here, because a well-formed document may legitimately use a form that
    // the tree reader leaves to the tokenizer.
    for (const QByteArray& doc : WellFormedTestDocuments())
        ExpectSameTree(doc, "well-formed");
    // Malformed documents must be given up, so that the error and its position come from the
    // tokenizer.
    for (const QByteArray& doc : MalformedTestDocuments())
        EXPECT_FALSE(ExpectSameTree(doc, "malformed"));
}

TEST(TreeReader, EveryCutOfADocumentGivesTheSameOutcomeEitherWay)
{
    // Packs many constructs into a few bytes, so that the cuts fall inside the byte-order mark,
    // the declaration, tags, quoted values, references, multi-byte characters, a CDATA section and
    // the comments.
    const QByteArray doc = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><r a=\"1\" b='x&amp;'>\n"
                           " <b>t&lt;&#176;\xC2\xB0\xF0\x9F\x98\x80<![CDATA[d]]>e</b><c/><?p q?>\r\n</r >\n<!--z-->";
    // Stops the test if the whole document is not taken, since the cuts would then say little
    // about the tree reader.
    ASSERT_TRUE(ExpectSameTree(doc));
    // Runs from the empty document to one byte short of the whole. The flag is not checked,
    // because a cut after the root's closing tag can still leave a complete document.
    for (int cut = 0; cut < doc.size(); ++cut)
        ExpectSameTree(doc.left(cut), "cut at " + std::to_string(cut));
}

// Small documents made at random from pieces of the common form and of the forms beside it, each also
// changed at a few bytes: the tree reader takes many of them and gives the same outcome for all.
TEST(TreeReader, RandomDocumentsGiveTheSameOutcomeEitherWay)
{
    // The fixed seed makes each run of the same build draw the same documents, so a failing round
    // can be repeated. Adding, removing or reordering a draw changes all documents after it.
    std::mt19937 random(20240611);
    // Each list begins with the pieces of the common form (as many as its number says); every other
    // document is made of those alone.
    bool common = false;
    // Captures common by reference, so it follows the setting of the current round. For names, a
    // common round draws from the first 7 entries and any other round from all 8, which adds the
    // non-ASCII name. A new common piece must go in front of the others, with the count at each
    // call raised to match.
    const auto pick = [&](const auto& list, size_t commonCount) {
        return list[random() % (common ? commonCount : std::size(list))];
    };
    const char* names[] = {"a", "b", "Rec", "p:q", "x.y-z_1", "A", "_", "\xC3\xA9"};
    const char* values[] = {"", "1", "two words", "&amp;&lt;", "a < b", "\xC2\xB0", "&bogus;", "\t\r\n", "'", "\x01"};
    const char* texts[] = {"x", " ", "\n  ", "&amp;", "&#65;", "&#x1F600;", "]", "\r\n", "\xC2\xB0", "\xE2\x82\xAC",
                           "\xF0\x9F\x98\x80", "<![CDATA[c]]>", "<![CDATA[ ]]>", "<!-- k -->", "<?pi data?>", "&#32;", ">",
                           "&nbsp;", "& ", "]]>", "\xFF", "\x02", "&#0;", "<?xml v?>"};
    const char* prologs[] = {"", "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "\xEF\xBB\xBF",
                             "<!-- p -->\n", " ", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "<!DOCTYPE a>"};
    const char* epilogs[] = {"", "\n", "<!-- e -->", "<?e?>", "tail", "<a/>"};
    const char* mutations[] = {"<", ">", "&", "/", "\"", "'", "=", " ", "]", "\xC3", "\x80", "!", "?", "-"};

    // Held in a std::function because the lambda calls itself, which it could not do through an
    // auto variable.
    std::function<void(QByteArray&, int)> element = [&](QByteArray& doc, int depth) {
        // Drawn once and kept, so that the closing tag matches the opening one; mismatched tags
        // come only from the later byte changes.
        const QByteArray name = pick(names, 7);
        doc += "<" + name;
        for (int i = int(random() % 3); i > 0; --i) {
            const char* quote = random() % 2 ? "\"" : "'";
            doc += QByteArray(" ") + pick(names, 7) + "=" + quote + pick(values, 8) + quote;
        }
        if (random() % 5 == 0) {
            doc += "/>";
            return;
        }
        doc += ">";
        for (int i = int(random() % 4); i > 0; --i) {
            // The root has depth 0 and children are added only below depth 4, so elements nest at
            // most five levels deep and the recursion ends.
            if (depth < 4 && random() % 3 == 0)
                element(doc, depth + 1);
            else
                doc += pick(texts, 17);
        }
        doc += "</" + name + ">";
    };
    int taken = 0;
    int count = 0;
    for (int round = 0; round < 2500; ++round) {
        // Must be set before the first pick of the round. Even a common document is not certain to
        // be taken: the pieces "]", "]" and ">" drawn in a row join into "]]>", which the tree
        // reader gives up.
        common = round % 2 == 0;
        QByteArray doc = pick(prologs, 6);
        element(doc, 0);
        doc += pick(epilogs, 4);
        // Only unchanged documents add to taken, while count also includes the changed ones.
        taken += ExpectSameTree(doc, "round " + std::to_string(round)) ? 1 : 0;
        ++count;
        // Makes one to three changes, each on the result of the one before. The check for an empty
        // document keeps the modulo below from dividing by zero.
        for (int i = int(random() % 3) + 1; i > 0 && !doc.isEmpty(); --i) {
            const qsizetype at = qsizetype(random() % quint32(doc.size()));
            switch (random() % 3) {
            case 0:
                doc.insert(at, mutations[random() % std::size(mutations)]);
                break;
            case 1:
                doc.remove(at, 1);
                break;
            default:
                // Overwrites one byte and keeps the length. Like the other two changes it may hit
                // the middle of a multi-byte character, which leaves invalid UTF-8 for both ways
                // to deal with.
                doc[at] = mutations[random() % std::size(mutations)][0];
                break;
            }
        }
        ExpectSameTree(doc, "round " + std::to_string(round) + ", changed");
        ++count;
        // Ends at the first round with a mismatch, whose document has already been printed,
        // instead of repeating similar failures for the remaining rounds.
        if (HasFailure())
            break;
    }
    // The generator is of use only if the tree reader takes a fair share of the documents.
    EXPECT_GT(taken, count / 5) << taken << " of " << count;
}

// A handler reused for a second document: whichever way the second is read, the tree left is the one
// the tokenizer leaves, the first document's when the second fails in its first token.
TEST(TreeReader, AReusedHandlerKeepsWhatTheTokenizerLeaves)
{
    // One document that breaks off in its first token, two that go wrong only after <b> has been
    // read, and one that is well-formed. The middle two show whether anything the tree reader did
    // before giving up is left behind in the handler.
    const QByteArray second[] = {"<?xml version", "<a><b>x</b>&nbsp;</a>", "<a><b>x</b></c>", "<a><b>x</b></a>"};
    for (const QByteArray& doc : second) {
        // Indexed by the bool of the loop below: 0 holds the tokenizer's result and 1 the tree
        // reader's.
        std::string trees[2];
        for (const bool treeReader : {false, true}) {
            // Created anew for each way but shared by both parses within it, so the second
            // document meets the state left by the first. ReadTree cannot be used, as it makes a
            // handler per document.
            auto handler = std::make_shared<TXMLSimpleDocHandler>();
            TSAXQuillParser parser(handler, handler, nullptr, handler);
            parser.UseTreeReader = treeReader;
            TSAXInputSource first(QByteArray("<first x=\"1\">one</first>"));
            // Outside the try block, because this document is expected to parse; an exception here
            // should fail the test, not be recorded as an outcome.
            parser.Parse(first);
            TSAXInputSource source(doc);
            try {
                parser.Parse(source);
            } catch (const ESAXParseException& e) {
                trees[treeReader] = "ERROR " + e.Message().toStdString() + "\n";
            }
            // Relies on the handler having a root after either outcome, as TreeText dereferences
            // it at once.
            trees[treeReader] += TreeText(handler->Root(), 0);
        }
        EXPECT_EQ(trees[1], trees[0]) << Escaped(doc);
    }
}
