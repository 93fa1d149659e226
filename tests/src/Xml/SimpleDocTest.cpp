/*
 * Builds node trees with TXMLSimpleDocHandler and checks their shape, texts, attributes and
 * ownership. Tree parses a document with the built-in parser and Dump turns the result into text,
 * so a whole tree is compared with one string. Other tests call the handler's event methods
 * themselves, in a parser's order from StartDocument to EndDocument, to read a tree while it is
 * still growing. The handler owns its tree and frees it at the next parse, together with nodes
 * added by hand; a node taken out of its list is the caller's to delete or to place elsewhere.
 */
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Xml/SAXMSParser.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"

#include <gtest/gtest.h>

namespace {

// Returns the handler and not the root, because the tree lives only as long as its handler.
// Callers must keep the result while they use nodes from it. A failed parse leaves as an
// exception.
std::shared_ptr<TXMLSimpleDocHandler> Tree(const QByteArray& doc)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler, handler, nullptr, handler);
    TSAXInputSource source(doc);
    parser.Parse(source);
    return handler;
}

// The tree as one line per node, indented by depth, for comparisons that print readably.
std::string Dump(const TXMLElement* e, int depth = 0)
{
    // Indexed by ElementType, so the order must be that of the TXMLElementType values.
    static const char* kinds[] = {"document", "element", "comment", "instruction", "text"};
    std::string line = std::string(size_t(depth) * 2, ' ') + kinds[e->ElementType];
    // Empty parts are left out of the line, so a node with an empty text prints like one with
    // none.
    if (!e->Name().isEmpty())
        line += " " + e->Name().toStdString();
    if (!e->Text().isEmpty())
        line += " [" + e->Text().toStdString() + "]";
    if (e->Attributes.Count() > 0)
        line += " {" + e->Attributes.ToQStringList().join(u',').toStdString() + "}";
    line += "\n";
    // Recurses once for each level, which suits shallow trees only; the test with 100,000 levels
    // walks down in a loop instead.
    for (const TXMLElement* child : e->Children)
        line += Dump(child, depth + 1);
    return line;
}

} // namespace

TEST(SimpleDoc, BuildsTheTreeOfElementsTextsAndAttributes)
{
    auto doc = Tree("<a>hello<b x=\"1\"/></a>");
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n"
                                 "  element a\n"
                                 "    text [hello]\n"
                                 "    element b {x=1}\n");
    const TXMLElement* a = doc->Root()->Children.Items(0);
    // The top element's parent is the document node, and only that node has no parent.
    EXPECT_EQ(a->Parent, doc->Root());
    EXPECT_EQ(a->Children.Items(1)->Parent, a);
    EXPECT_EQ(doc->Root()->Parent, nullptr);
}

TEST(SimpleDoc, LayoutBlanksGiveNoTextNodesAndNeighbouringTextsJoin)
{
    // In element a, the piece x, the CDATA section and z arrive separately and become one text.
    // The blanks around "padded" stay, because that text is not blank as a whole. In element e the
    // empty v leaves no entry, and of the two values for w the last one wins.
    auto doc = Tree("<?xml version=\"1.0\"?>\n<root>\n  <!-- note -->\n  <a>x<![CDATA[<y>]]>z</a>\n"
                    "  <only><inner>t1<![CDATA[t2]]></inner></only>\n  <c>  padded  </c>\n  <e v=\"\" w=\"1\" w=\"2\"/>\n</root>\n");
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n"
                                 "  instruction xml [version=\"1.0\"]\n"
                                 "  element root\n"
                                 "    comment [ note ]\n"
                                 "    element a\n"
                                 "      text [x<y>z]\n"
                                 "    element only\n"
                                 "      element inner\n"
                                 "        text [t1t2]\n"
                                 "    element c\n"
                                 "      text [  padded  ]\n"
                                 "    element e {w=2}\n");
}

TEST(SimpleDoc, ReadsTheDeclarationAndTheDocumentType)
{
    auto doc = Tree("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>"
                    "<!DOCTYPE r SYSTEM \"r.dtd\" [<!NOTATION gif SYSTEM \"image/gif\"><!ENTITY p SYSTEM \"p.gif\" NDATA gif>]><r/>");
    EXPECT_DOUBLE_EQ(doc->Version(), 1.0);
    EXPECT_TRUE(doc->Standalone());
    EXPECT_EQ(doc->Encoding(), "ISO-8859-1");
    EXPECT_EQ(doc->DocTypeName(), "r");
    EXPECT_EQ(doc->SystemId(), "r.dtd");
    ASSERT_EQ(doc->Notations().Count(), 1);
    EXPECT_EQ(doc->Notations().Items(0)->SystemId, "image/gif");
    ASSERT_EQ(doc->Entities().Count(), 1);
    EXPECT_EQ(doc->Entities().Items(0)->NotationName, "gif");

    // The version is read with the current decimal separator.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    auto comma = Tree("<?xml version=\"1.0\" standalone=\"no\"?><r/>");
    // FormatSettings is shared by the whole program, so the separator is put back right after the
    // parse, before anything else reads a number.
    ResetFormatSettings();
    // With a comma as separator "1.0" does not read as a number; the version becomes 0 and the
    // parse goes on.
    EXPECT_DOUBLE_EQ(comma->Version(), 0);
    EXPECT_FALSE(comma->Standalone());
}

TEST(SimpleDoc, ASecondParseReplacesTheFirstTree)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler, handler);
    // The first document leaves a document type name and a notation, neither of which the second
    // one has. They show whether a new parse clears these as well as the nodes.
    TSAXInputSource first(QByteArray("<!DOCTYPE one [<!NOTATION n SYSTEM \"x\">]><one/>"));
    parser.Parse(first);
    TSAXInputSource second(QByteArray("<two/>"));
    parser.Parse(second);
    EXPECT_EQ(Dump(handler->Root()), "document XML Document\n  element two\n");
    EXPECT_EQ(handler->DocTypeName(), "");
    EXPECT_EQ(handler->Notations().Count(), 0);
}

TEST(SimpleDoc, BothParsersBuildTheSameTree)
{
    const QByteArray doc = "<?xml version=\"1.0\"?><!-- c --><r a=\"1\" b=\"&amp;\"><x>1 &lt; 2</x><y><![CDATA[z]]>w</y>"
                           "<?p d?></r>";
    auto builtIn = Tree(doc);
    auto platform = std::make_shared<TXMLSimpleDocHandler>();
    TSAXMSParser parser(platform, platform);
    TSAXInputSource source(doc);
    parser.Parse(source);
    // The built-in parser keeps the declaration as an instruction and attribute values as written; the
    // platform parser gives no declaration and resolves the values. The rest of the tree is the same.
    const std::string rest = "    element x\n"
                             "      text [1 < 2]\n"
                             "    element y\n"
                             "      text [zw]\n"
                             "    instruction p [d]\n";
    EXPECT_EQ(Dump(builtIn->Root()), "document XML Document\n"
                                     "  instruction xml [version=\"1.0\"]\n"
                                     "  comment [ c ]\n"
                                     "  element r {a=1,b=&amp;}\n" + rest);
    EXPECT_EQ(Dump(platform->Root()), "document XML Document\n"
                                      "  comment [ c ]\n"
                                      "  element r {a=1,b=&}\n" + rest);
}

TEST(SimpleDoc, AVeryDeepTreeIsBuiltAndFreed)
{
    QByteArray doc;
    for (int i = 0; i < 100000; ++i)
        doc += "<e>";
    for (int i = 0; i < 100000; ++i)
        doc += "</e>";
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler, handler, nullptr, handler);
    // Set to exactly the depth of the document, since a depth equal to the limit is still
    // accepted.
    parser.MaxElementDepth = 100000;
    TSAXInputSource source(doc);
    parser.Parse(source);
    const TXMLElement* e = handler->Root();
    int depth = 0;
    // Goes down one first child at a time without recursion. The document node is the starting
    // point and is not counted, so there is one step for each element. Freeing the tree when the
    // test ends has to cope with the same depth.
    while (e->Children.Count() > 0) {
        e = e->Children.Items(0);
        ++depth;
    }
    EXPECT_EQ(depth, 100000);
}

TEST(SimpleDoc, NormaliseJoinsEveryRunOfNeighbouringTextsInOrder)
{
    // texts 1 2 | element (holding texts 3 4) | texts 5 6 7 | comment | text 8
    TXMLElement root(xtDocument, QStringLiteral("XML Document"), nullptr);
    // Joining a tree takes two steps: the constructor is told the parent, and the node is then
    // added to the parent's list. The constructor alone does not add it.
    const auto add = [](TXMLElement* parent, TXMLElementType type, const char* text) {
        auto* e = new TXMLElement(type, type == xtElement ? QStringLiteral("e") : QString(), parent);
        e->SetText(QString::fromLatin1(text));
        parent->Children.Add(e);
        return e;
    };
    add(&root, xtText, "1");
    add(&root, xtText, "2");
    TXMLElement* element = add(&root, xtElement, "");
    add(element, xtText, "3");
    add(element, xtText, "4");
    for (const char* t : {"5", "6", "7"})
        add(&root, xtText, t);
    add(&root, xtComment, "c");
    add(&root, xtText, "8");
    // One call on the root also joins the texts inside child elements, here 3 and 4. A node of
    // another kind ends a run: the element keeps 12 apart from 567, and the comment keeps 8 apart
    // from both.
    root.Normalise();
    EXPECT_EQ(Dump(&root), "document XML Document\n"
                           "  text [12]\n"
                           "  element e\n"
                           "    text [34]\n"
                           "  text [567]\n"
                           "  comment [c]\n"
                           "  text [8]\n");
    // The joined text must still point to the element that holds it.
    EXPECT_EQ(element->Children.Items(0)->Parent, element);
}

TEST(SimpleDoc, ATreeHandedTokensDirectlyIsTheTreeOfEveryEvent)
{
    // The built-in parser hands a tree of the handler's own class its tokens directly (attributes as
    // found, no blank texts); a class derived from it receives every event through the handler's
    // interface. Both build the same tree (a text that is blank once resolved is dropped too).
    class Derived : public TXMLSimpleDocHandler {};
    // The documents mix what the two ways could treat differently: repeated names, names that
    // differ only in case, empty values, blank texts and both kinds of quote. In the third, the
    // empty A0 comes after nine filled attributes and removes a0, the first of them.
    const QByteArray docs[] = {
        "<r a=\"1\" A=\"2\" b=\"\" c=\"&amp;\">\n  <x>  </x>\n<y>&#32;</y><z><![CDATA[ ]]>t<![CDATA[u]]></z></r>\n",
        "<r x='1' x='2' y=\"\" Y='3'/>",
        "<r a0='0' a1='1' a2='2' a3='3' a4='4' a5='5' a6='6' a7='7' a8='8' A0=''>\t<!-- c -->\r\n<?p d?> </r>",
        "\n <r><s k=\"v\">1 &lt; 2</s>\n<s k=\"w\" l=\"x\"/><s/></r> \n",
    };
    for (const QByteArray& doc : docs) {
        auto direct = Tree(doc);
        // The derived class adds nothing; its type alone selects the other way, so a difference
        // between the trees comes from the way they were built.
        auto derived = std::make_shared<Derived>();
        TSAXQuillParser parser(derived, derived, nullptr, derived);
        TSAXInputSource source(doc);
        parser.Parse(source);
        EXPECT_EQ(Dump(direct->Root()), Dump(derived->Root())) << doc.toStdString();
    }
    // A=2 replaces a=1, spelling included, and the empty b leaves no entry. Element y has no text
    // because its character reference resolves to a blank. In z the CDATA section with one blank
    // is dropped before t and u are joined.
    EXPECT_EQ(Dump(Tree(docs[0])->Root()), "document XML Document\n"
                                           "  element r {A=2,c=&amp;}\n"
                                           "    element x\n"
                                           "    element y\n"
                                           "    element z\n"
                                           "      text [tu]\n");
}

TEST(SimpleDoc, AttributesAreSetByNameInOrderWhateverTheirCase)
{
    // Each list of attributes gives the entries that setting them one by one by name gives.
    using Pairs = std::vector<std::pair<const char*, const char*>>;
    struct Case {
        Pairs attributes;
        QStringList entries;
    };
    // A later name replaces an earlier one in its place, and an empty value removes the entry. In
    // the third case a=1 is set, then removed by the empty a; b=2 follows, and A=4 is added as new
    // at the end, which gives b=2, A=4. In the second case A=3 takes over the first place, before
    // B=2.
    const Case cases[] = {
        {{{"a", "1"}, {"b", "2"}}, {"a=1", "b=2"}},
        {{{"a", "1"}, {"B", "2"}, {"A", "3"}}, {"A=3", "B=2"}},
        {{{"a", "1"}, {"a", ""}, {"b", "2"}, {"A", "4"}}, {"b=2", "A=4"}},
        {{{"x", ""}}, {}},
        {{{"a", "1"}, {"b", "2"}, {"A", ""}}, {"b=2"}},
        {{{"v", "x=y"}, {"w", " "}}, {"v=x=y", "w= "}},
    };
    for (const Case& c : cases) {
        TSAXAttributeList list;
        TStringList bySetValues;
        for (const auto& [name, value] : c.attributes) {
            list.Add(TSAXAttribute{QString::fromLatin1(name), QString::fromLatin1(value), atCData});
            // A plain TStringList is given the same pairs one by one, so the handler is measured
            // against the list's own rules as well as against the entries written above.
            bySetValues.SetValues(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        TXMLSimpleDocHandler handler;
        // Must come before StartElement, which needs a document node to put the element under. The
        // element is left open on purpose: its attributes are complete as soon as StartElement
        // returns.
        handler.StartDocument();
        handler.StartElement(QStringLiteral("e"), list);
        const TXMLElement* e = handler.Current();
        EXPECT_EQ(e->Attributes.ToQStringList(), c.entries) << c.entries.join(u' ').toStdString();
        EXPECT_EQ(e->Attributes.ToQStringList(), bySetValues.ToQStringList());
    }

    // A tag of many attributes, each name twice in another case.
    QByteArray doc = "<a";
    for (int i = 0; i < 20000; ++i)
        doc += " n" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    for (int i = 0; i < 20000; ++i)
        doc += " N" + QByteArray::number(i) + "=\"v" + QByteArray::number(i) + "\"";
    // The names n0 to n19999 are followed by N0 to N19999, so each of the second half replaces one
    // of the first and 20,000 entries remain. Searching the entries one by one for each attribute
    // would take some 400 million comparisons here.
    auto tree = Tree(doc + "/>");
    const TXMLElement* a = tree->Root()->Children.Items(0);
    ASSERT_EQ(a->Attributes.Count(), 20000);
    EXPECT_EQ(a->Attributes[19999], "N19999=v19999");
}

TEST(SimpleDoc, TheTreeReadsWholeWhileElementsAreOpenAndAfterAFailedParse)
{
    // Read in the middle of a document: every node so far is in place, and the nodes that follow
    // come after them.
    TXMLSimpleDocHandler handler;
    // One empty list serves for all the elements, as none of them has attributes.
    TSAXAttributeList none;
    handler.StartDocument();
    handler.StartElement(QStringLiteral("a"), none);
    handler.Characters(u"one");
    handler.StartElement(QStringLiteral("b"), none);
    handler.Characters(u"two");
    EXPECT_EQ(Dump(handler.Root()), "document XML Document\n"
                                    "  element a\n"
                                    "    text [one]\n"
                                    "    element b\n"
                                    "      text [two]\n");
    EXPECT_EQ(handler.Current()->Name(), "b");
    // Dump has just read the text "two". The piece that follows must still end up in the same text
    // once the document is complete, as "twothree".
    handler.Characters(u"three");
    handler.EndElement(QStringLiteral("b"));
    handler.StartElement(QStringLiteral("c"), none);
    handler.EndElement(QStringLiteral("c"));
    handler.EndElement(QStringLiteral("a"));
    handler.EndDocument();
    EXPECT_EQ(Dump(handler.Root()), "document XML Document\n"
                                    "  element a\n"
                                    "    text [one]\n"
                                    "    element b\n"
                                    "      text [twothree]\n"
                                    "    element c\n");

    // A document that breaks off leaves the tree read so far; the next parse starts afresh.
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    {
        TSAXQuillParser parser(doc, doc, nullptr, doc);
        TSAXInputSource source(QByteArray("<r><p>x</p><q><s>y</s>"));
        // Elements q and r are still open when the input ends, so Parse throws. The handler
        // outlives the parser of this block, so the partial tree can be read afterwards.
        EXPECT_ANY_THROW(parser.Parse(source));
    }
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n"
                                 "  element r\n"
                                 "    element p\n"
                                 "      text [x]\n"
                                 "    element q\n"
                                 "      element s\n"
                                 "        text [y]\n");
    // Neighbouring texts are joined as they arrive, so a tree broken off holds them joined too.
    {
        TSAXQuillParser parser(doc, doc, nullptr, doc);
        // The first three pieces and the resolved ampersand give "abc & ". The comment ends that
        // run, so d and e form a second text, and q is there although it was only opened.
        TSAXInputSource source(QByteArray("<r>a<![CDATA[b]]>c &amp; <!--k-->d<![CDATA[e]]><q>"));
        EXPECT_ANY_THROW(parser.Parse(source));
    }
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n"
                                 "  element r\n"
                                 "    text [abc & ]\n"
                                 "    comment [k]\n"
                                 "    text [de]\n"
                                 "    element q\n");
    TSAXQuillParser parser(doc, doc, nullptr, doc);
    TSAXInputSource source(QByteArray("<n>1</n>"));
    parser.Parse(source);
    // Nothing of the two broken documents may be left, neither nodes nor a text still waiting to
    // be joined.
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n  element n\n    text [1]\n");
}

TEST(SimpleDoc, NodesOfAParsedTreeCanBeAddedTakenOutAndDeleted)
{
    auto doc = Tree("<r><a/><b>t</b><c/></r>");
    TXMLElement* r = doc->Root()->Children.Items(0);
    ASSERT_EQ(r->Children.Count(), 3);
    // Added to a parsed element: a node of the caller's own.
    auto* added = new TXMLElement(xtElement, QStringLiteral("d"), r);
    r->Children.Add(added);
    // Taken out and deleted: a parsed node with its text.
    TXMLElement* b = r->Children.Items(1);
    // Delete on the list only takes the node out and does not free it, so the caller has to. The
    // node must leave the list first; otherwise the tree would keep a pointer to freed memory.
    r->Children.Delete(1);
    delete b;
    // Taken out of one element and given to another.
    TXMLElement* c = r->Children.Items(1);
    r->Children.Delete(1);
    r->Children.Items(0)->Children.Add(c);
    // A move has two halves, the entry in the list and the link back to the parent, and both must
    // name the same element.
    c->Parent = r->Children.Items(0);
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n"
                                 "  element r\n"
                                 "    element a\n"
                                 "      element c\n"
                                 "    element d\n");
    // Only a and d are left, so 2 is one past the end.
    EXPECT_THROW(r->Children.Items(2), EListError);
    // The handler frees the caller's node with the tree at the next parse.
    TSAXQuillParser parser(doc, doc, nullptr, doc);
    TSAXInputSource source(QByteArray("<z/>"));
    parser.Parse(source);
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n  element z\n");
}

TEST(SimpleDoc, ChildListsGrowInOrderBesideTheNodesOwnFields)
{
    // A parsed element of five children and a node of the caller's own each take 1,000 more children;
    // a list's size sits beside its node's type and its mark of a node kept with the tree, which must
    // stay as they were (a parsed node deleted wrongly as one of the caller's would crash).
    auto doc = Tree("<r><a/><a/><a/><a/><a/></r>");
    TXMLElement* r = doc->Root()->Children.Items(0);
    auto* own = new TXMLElement(xtComment, QString(), r);
    // Sits at position 5, after the five parsed elements; the added texts start at 6.
    r->Children.Add(own);
    for (int i = 0; i < 1000; ++i)
        for (TXMLElement* parent : {r, own}) {
            auto* e = new TXMLElement(xtText, QString(), parent);
            e->SetText(QString::number(i));
            parent->Children.Add(e);
        }
    // Five parsed elements, the caller's comment and 1,000 texts.
    ASSERT_EQ(r->Children.Count(), 1006);
    ASSERT_EQ(own->Children.Count(), 1000);
    EXPECT_EQ(r->ElementType, xtElement);
    EXPECT_EQ(own->ElementType, xtComment);
    EXPECT_EQ(r->Children.Items(4)->Name(), QStringLiteral("a"));
    // The positions checked lie at both ends and around powers of two. Text i stands at 6 + i in
    // r, but at i in the comment, whose list began empty.
    for (int i : {0, 1, 3, 4, 7, 8, 255, 256, 999}) {
        EXPECT_EQ(r->Children.Items(6 + i)->Text(), QString::number(i)) << i;
        EXPECT_EQ(own->Children.Items(i)->Text(), QString::number(i)) << i;
    }
    // Taken out of the document first, so that the tree no longer refers to r when it is deleted.
    // The delete then has to deal with parsed and hand-made children side by side.
    doc->Root()->Children.Delete(0);
    delete r;
    EXPECT_EQ(doc->Root()->Children.Count(), 0);
}

TEST(SimpleDoc, AttributesAnswerLookUpsByNameBeforeAndAfterMore)
{
    // The second value contains the separator itself. An entry is kept as name and value in one
    // string and is split at the first separator, so "Bee=two=2" gives the name Bee and the value
    // "two=2".
    auto doc = Tree("<r a=\"1\" Bee=\"two=2\"/>");
    TXMLAttributes& attributes = doc->Root()->Children.Items(0)->Attributes;
    ASSERT_EQ(attributes.Count(), 2);
    EXPECT_EQ(attributes[1], "Bee=two=2");
    EXPECT_EQ(attributes.Values("bee"), "two=2");
    EXPECT_EQ(attributes.IndexOfName("A"), 0);
    // Look-ups ignore case, but the name comes back as the document spelled it.
    EXPECT_EQ(attributes.Names(1), "Bee");
    EXPECT_EQ(attributes.ValueFromIndex(0), "1");
    EXPECT_EQ(attributes.NameValueSeparator(), QLatin1Char('='));
    // An entry added after a look-up is found by the next one.
    attributes.Add("c=3");
    EXPECT_EQ(attributes.Count(), 3);
    EXPECT_EQ(attributes.Values("C"), "3");
    EXPECT_EQ(attributes.List().Count(), 3);
    EXPECT_EQ(attributes.ToQStringList(), QStringList({"a=1", "Bee=two=2", "c=3"}));
    EXPECT_THROW(attributes.Strings(3), EListError);
    // An element without attributes answers as an empty list.
    const TXMLAttributes none;
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Values("a"), "");
    EXPECT_EQ(none.IndexOfName("a"), -1);
    EXPECT_THROW(none.Strings(0), EListError);
}

TEST(SimpleDoc, AValueIsFoundByNameAsWrittenBeforeAndAfterTheListIsMade)
{
    auto doc = Tree("<r a=\"1\" Bee=\"two=2\" amp=\"x&amp;y\"/>");
    TXMLAttributes& attributes = doc->Root()->Children.Items(0)->Attributes;
    // Returns a found value in brackets, so an empty value that was found would read "[]" and not
    // look like a missing one. The view is turned into a string at once, so the result does not
    // depend on the attributes staying unchanged.
    const auto found = [&](const char* name) {
        QStringView value;
        return attributes.FindValue(QLatin1String(name), value) ? QStringLiteral("[%1]").arg(value) : QStringLiteral("none");
    };
    const auto lookUps = [&] {
        return QStringList{found("A"), found("bee"), found("BEE"), found("amp"), found("be"), found("c")};
    };
    // The name "be" is only the beginning of Bee and must not match it. The value of amp keeps its
    // reference, since attribute values are kept as written.
    const QStringList kept = lookUps();
    EXPECT_EQ(kept, QStringList({"[1]", "[two=2]", "[two=2]", "[x&amp;y]", "none", "none"}));
    // Once the entries are a list (a look-up by position, an entry added), the same values are found.
    EXPECT_EQ(attributes.Names(0), "a");
    EXPECT_EQ(lookUps(), kept);
    attributes.Add("c=3");
    // An entry without a separator has no name, so a look-up by name passes over it even when
    // asked for its whole text.
    attributes.Add("no separator");
    EXPECT_EQ(found("C"), "[3]");
    EXPECT_EQ(found("no separator"), "none");
    QStringView value;
    EXPECT_FALSE(TXMLAttributes().FindValue(QLatin1String("a"), value));
}

TEST(SimpleDoc, TextsOfManyPiecesAreJoinedWhole)
{
    // Pieces of text and CDATA in turn: a few, and so many that the text outgrows the tree's blocks
    // and moves while it grows; a long first piece; texts that grow beside attributes and other nodes,
    // which must keep their own texts.
    const auto pieces = [](int count, const QString& first) {
        QByteArray doc = first.toUtf8();
        QString text = first;
        for (int i = 0; i < count; ++i) {
            const QString piece = QStringLiteral("n%1\u00e9 ").arg(i);
            // The angle brackets are plain text inside a CDATA section. The remainder by 7 keeps
            // each section at three characters.
            const QString section = QStringLiteral("<%1>").arg(i % 7);
            doc += piece.toUtf8() + "<![CDATA[" + section.toUtf8() + "]]>";
            text += piece + section;
        }
        return std::make_pair(doc, text);
    };
    struct Case {
        int count;
        QString first;
    };
    // The counts run from a single pair to 150,000 pairs, which make a text of about 1.7 million
    // characters. The last two cases start with one piece of 100,000 or 40,000 characters and add
    // only a few small ones.
    const Case cases[] = {{1, QString()}, {3, QStringLiteral("a")}, {5000, QString()}, {150000, QString()},
                          {10, QString(100000, u'x')}, {2, QString(40000, u'y')}};
    for (const Case& c : cases) {
        const auto [inner, text] = pieces(c.count, c.first);
        // The long text stands in two elements, once alone and once followed by more nodes. Short
        // texts and attributes lie before, between and after, so a long text that overwrote its
        // neighbours would show in the checks on them.
        auto doc = Tree("<r><!--before--><a k=\"v\">" + inner + "</a><b k=\"w\">" + inner
                        + "<c/>tail<![CDATA[!]]></b><!--after--></r>");
        const TXMLElement* r = doc->Root()->Children.Items(0);
        ASSERT_EQ(r->Children.Count(), 4) << c.count;
        const TXMLElement* a = r->Children.Items(1);
        const TXMLElement* b = r->Children.Items(2);
        ASSERT_EQ(a->Children.Count(), 1);
        // EXPECT_TRUE on the comparison keeps a failure from printing both texts, which can be
        // more than a million characters each.
        EXPECT_TRUE(a->Children.Items(0)->TextView() == text) << c.count;
        // The long text, element c, and "tail" joined with the CDATA section after it.
        ASSERT_EQ(b->Children.Count(), 3);
        EXPECT_TRUE(b->Children.Items(0)->TextView() == text) << c.count;
        EXPECT_EQ(b->Children.Items(2)->Text(), "tail!");
        EXPECT_EQ(r->Children.Items(0)->Text(), "before");
        EXPECT_EQ(r->Children.Items(3)->Text(), "after");
        EXPECT_EQ(a->Attributes.ToQStringList(), QStringList{"k=v"});
        EXPECT_EQ(b->Attributes.Values("K"), "w");
    }
}

TEST(SimpleDoc, ATreeReadWhileTextsArriveJoinsThemAtTheEnd)
{
    TXMLSimpleDocHandler handler;
    TSAXAttributeList none;
    handler.StartDocument();
    handler.StartElement(QStringLiteral("a"), none);
    handler.Characters(u"x");
    handler.Characters(u"y");
    // Reading the node in mid-document settles the two pieces that have arrived so far as one
    // text.
    EXPECT_EQ(handler.Current()->Children.Items(0)->Text(), "xy");
    // Read here: the pieces that follow go to a node of their own until the document ends.
    handler.Characters(u"z");
    // The text "xy", already read, and "z" in a second node beside it.
    EXPECT_EQ(handler.Root()->Children.Items(0)->Children.Count(), 2);
    // Still belongs to the run that began with x; the comment after it ends that run, so w starts
    // a new one.
    handler.Characters(QString(70000, u'l'));
    handler.Comment(u"c");
    handler.Characters(u"w");
    handler.StartElement(QStringLiteral("b"), none);
    handler.EndElement(QStringLiteral("b"));
    handler.Characters(u"v");
    handler.EndElement(QStringLiteral("a"));
    handler.EndDocument();
    const TXMLElement* a = handler.Root()->Children.Items(0);
    // Before the end there were six nodes; the end of the document joined "xy" with the node after
    // it. The comment and element b still separate the other texts.
    ASSERT_EQ(a->Children.Count(), 5);
    EXPECT_EQ(a->Children.Items(0)->Text(), "xyz" + QString(70000, u'l'));
    EXPECT_EQ(a->Children.Items(1)->Text(), "c");
    EXPECT_EQ(a->Children.Items(2)->Text(), "w");
    EXPECT_EQ(a->Children.Items(3)->Name(), "b");
    EXPECT_EQ(a->Children.Items(4)->Text(), "v");
}

TEST(SimpleDoc, NodesChangedByHandInAParsedTreeAreFreedWithIt)
{
    // Every kind of change a caller can make to a parsed tree; the next parse frees the tree with
    // what the changes gave its nodes (an address sanitizer build shows anything lost or freed twice).
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(doc, doc, nullptr, doc);
    TSAXInputSource source(QByteArray("<r a=\"1\"><b>t</b><c/><d>u</d></r>"));
    parser.Parse(source);
    TXMLElement* r = doc->Root()->Children.Items(0);
    TXMLElement* b = r->Children.Items(0);
    // Names of parsed nodes are kept by the tree; a name set by hand has to be freed with the node
    // too.
    b->SetName(QStringLiteral("bee"));
    b->Children.Items(0)->SetText(QStringLiteral("own text"));
    r->Children.Items(1)->Attributes.Add(QStringLiteral("x=2"));
    // This look-up comes before the Add on purpose: r's attributes are changed after being read,
    // while those of c, just above, are changed without being read first.
    EXPECT_EQ(r->Attributes.Values("A"), "1");
    r->Attributes.Add(QStringLiteral("y=3"));
    auto* added = new TXMLElement(xtElement, QStringLiteral("e"), r);
    added->Attributes.Add(QStringLiteral("z=4"));
    auto* text = new TXMLElement(xtText, QString(), added);
    text->SetText(QStringLiteral("hand"));
    added->Children.Add(text);
    r->Children.Add(added);
    TXMLElement* d = r->Children.Items(2);
    auto* more = new TXMLElement(xtText, QString(), d);
    more->SetText(QStringLiteral("+more"));
    d->Children.Add(more);
    // Joins a parsed text with one made by the caller, so the result mixes the two kinds of
    // ownership in one node.
    d->Normalise();
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n"
                                 "  element r {a=1,y=3}\n"
                                 "    element bee\n"
                                 "      text [own text]\n"
                                 "    element c {x=2}\n"
                                 "    element d\n"
                                 "      text [u+more]\n"
                                 "    element e {z=4}\n"
                                 "      text [hand]\n");
    // Taken before the next parse frees d. The string must remain valid on its own, which the last
    // check confirms.
    const QString kept = d->Children.Items(0)->Text();
    TSAXInputSource next(QByteArray("<s q=\"1\">v</s>"));
    parser.Parse(next);
    EXPECT_EQ(Dump(doc->Root()), "document XML Document\n  element s {q=1}\n    text [v]\n");
    EXPECT_EQ(kept, "u+more");
}

TEST(SimpleDoc, AttributesOfManyElementsAnswerAfterTheParse)
{
    QByteArray xml = "<r>";
    for (int i = 0; i < 2000; ++i)
        xml += "<e id=\"" + QByteArray::number(i) + "\" Kind=\"k\u00e9" + QByteArray::number(i % 3)
               + "\" v=\"a=b\"/>";
    // The empty b leaves no entry and A=2 replaces a=1, so this element keeps the single entry
    // A=2. It is the child at position 2000, after the 2,000 others.
    xml += "<m a=\"1\" b=\"\" A=\"2\"/></r>";
    auto doc = Tree(xml);
    const TXMLElement* r = doc->Root()->Children.Items(0);
    ASSERT_EQ(r->Children.Count(), 2001);
    // Every other element is asked by name; the rest answer from the texts as kept.
    for (int i = 0; i < 2000; ++i) {
        const TXMLAttributes& a = r->Children.Items(i)->Attributes;
        const QStringList entries{"id=" + QString::number(i), QStringLiteral("Kind=k\u00e9%1").arg(i % 3), "v=a=b"};
        if (i % 2 == 0) {
            ASSERT_EQ(a.Values("ID"), QString::number(i));
            EXPECT_EQ(a.Values("kind"), QStringLiteral("k\u00e9%1").arg(i % 3));
            EXPECT_EQ(a.IndexOfName("V"), 2);
            EXPECT_EQ(a.Names(1), "Kind");
        }
        ASSERT_EQ(a.Count(), 3);
        // The list must be the same whether or not the element was asked by name before.
        EXPECT_EQ(a.ToQStringList(), entries) << i;
        EXPECT_EQ(a[2], "v=a=b");
    }
    const TXMLAttributes& m = r->Children.Items(2000)->Attributes;
    EXPECT_EQ(m.ToQStringList(), QStringList{"A=2"});
    EXPECT_EQ(m.ValueFromIndex(0), "2");
}

TEST(SimpleDoc, CopiesOfTextsAndNamesOutliveTheTree)
{
    auto doc = Tree("<?pi data?><root><item code=\"c1\">first text</item><!--note--></root>");
    const TXMLElement* root = doc->Root()->Children.Items(1);
    const TXMLElement* item = root->Children.Items(0);
    // From here to the entry and value below, results are taken while the tree still exists. After
    // the reset root and item point to freed memory, and only these results may be used.
    const QString name = item->Name();
    const QString target = doc->Root()->Children.Items(0)->Name();
    const QString data = doc->Root()->Children.Items(0)->Text();
    const QString text = item->Children.Items(0)->Text();
    const QString comment = root->Children.Items(1)->Text();
    const QStringList entries = item->Attributes.ToQStringList();
    const QString value = item->Attributes.Values("CODE");
    // The parser inside Tree is already gone, so this releases the last owner and frees the tree.
    doc.reset();
    // Another tree takes the memory the first one gave back.
    for (int i = 0; i < 3; ++i) {
        // Fills its text with 200 equal letters, so that a result still pointing into the first
        // tree's memory would be likely to show them instead of its own text.
        auto other = Tree("<x>" + QByteArray(200, char('a' + i)) + "</x>");
        EXPECT_EQ(other->Root()->Children.Items(0)->Children.Items(0)->Text(), QString(200, QChar(u'a' + i)));
    }
    EXPECT_EQ(name, "item");
    EXPECT_EQ(target, "pi");
    EXPECT_EQ(data, "data");
    EXPECT_EQ(text, "first text");
    EXPECT_EQ(comment, "note");
    EXPECT_EQ(entries, QStringList{"code=c1"});
    EXPECT_EQ(value, "c1");
}

TEST(SimpleDoc, ASecondDocumentOfTheSameHandlerHasItsOwnNames)
{
    // Names are kept once per tree; a second document (whose names may sit where the first one's
    // did) is read with its own.
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    // The names of the rounds do not overlap: round 0 uses n0 to n49 with attribute a0, round 1
    // uses n100 to n149 with a1. A name left over from an earlier round would therefore show as a
    // mismatch.
    for (int round = 0; round < 3; ++round) {
        QByteArray xml = "<root" + QByteArray::number(round) + ">";
        for (int i = 0; i < 50; ++i)
            xml += "<n" + QByteArray::number(round * 100 + i) + " a" + QByteArray::number(round) + "=\"1\"/>";
        xml += "</root" + QByteArray::number(round) + ">";
        TSAXQuillParser parser(doc, doc, nullptr, doc);
        TSAXInputSource source(xml);
        parser.Parse(source);
        const TXMLElement* root = doc->Root()->Children.Items(0);
        EXPECT_EQ(root->Name(), "root" + QString::number(round));
        ASSERT_EQ(root->Children.Count(), 50);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(root->Children.Items(i)->Name(), "n" + QString::number(round * 100 + i));
            EXPECT_EQ(root->Children.Items(i)->Attributes.ToQStringList(), QStringList{"a" + QString::number(round) + "=1"});
        }
    }
}

TEST(SimpleDoc, TextsGivenAsUtf8BuildTheTreeOfTheSameTexts)
{
    // The same run of events, texts handed once as UTF-16 and once as UTF-8 bytes: pieces in a row are
    // joined, blank ones dropped, bytes that are not UTF-8 and a leading byte-order mark read as
    // QString::fromUtf8 reads them.
    const QByteArray pieces[] = {"plain", " \t\n", "caf\xc3\xa9", "\xf0\x9f\x8c\xbe wheat", "bad \xff\xc3 bytes",
                                 "\xef\xbb\xbf" "bom", QByteArray(70000, 'l'), "", "\x01\x02", "end"};
    TXMLSimpleDocHandler utf16;
    TXMLSimpleDocHandler utf8;
    TSAXAttributeList none;
    for (TXMLSimpleDocHandler* h : {&utf16, &utf8}) {
        h->StartDocument();
        h->StartElement(QStringLiteral("r"), none);
    }
    for (int round = 0; round < 3; ++round)
        for (const QByteArray& piece : pieces) {
            // Round 0 joins all pieces; round 1 gives each its own element; round 2 puts comments between.
            for (TXMLSimpleDocHandler* h : {&utf16, &utf8}) {
                if (round == 1)
                    h->StartElement(QStringLiteral("p"), none);
                // Both handlers receive the same bytes for each piece: one after conversion by
                // QString::fromUtf8, the other as they are.
                if (h == &utf16)
                    h->Characters(QString::fromUtf8(piece));
                else
                    h->CharactersUtf8(piece);
                if (round == 1)
                    h->EndElement(QStringLiteral("p"));
                if (round == 2)
                    h->Comment(u"c");
            }
        }
    for (TXMLSimpleDocHandler* h : {&utf16, &utf8}) {
        h->EndElement(QStringLiteral("r"));
        h->EndDocument();
    }
    const std::string expected = Dump(utf16.Root());
    // Only the first 300 characters are printed on a failure, because the pieces include one of
    // 70,000 letters.
    EXPECT_TRUE(Dump(utf8.Root()) == expected) << Dump(utf8.Root()).substr(0, 300);
    const TXMLElement* r = utf8.Root()->Children.Items(0);
    // Counts UTF-16 units: "plain" 5, the accented word 4, the wheat sign 2 because it needs a
    // surrogate pair, " wheat" 6 and "bad " 4 make 21. The blank second piece is missing between
    // the first two words, as blank pieces are dropped.
    EXPECT_EQ(r->Children.Items(0)->Text().left(21), QStringLiteral("plaincaf\u00e9\U0001F33E wheatbad "));
    // Child 0 is the joined text of round 0, so in round 1 piece number k has its element at 1 +
    // k: "bad" is piece 4 at position 5, and "bom" is piece 5 at position 6.
    EXPECT_EQ(r->Children.Items(1)->Children.Items(0)->Text(), "plain");
    EXPECT_EQ(r->Children.Items(5)->Children.Items(0)->Text(), "bad \uFFFD\uFFFD bytes");
    EXPECT_EQ(r->Children.Items(6)->Children.Items(0)->Text(), "bom");
}
