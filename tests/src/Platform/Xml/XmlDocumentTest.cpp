/*
 * Loads small documents from bytes or from a file and checks the tree, the declarations and the
 * errors that come back. Dump flattens a tree to text, so one string comparison covers node types,
 * nesting and order. Entity references stay in the tree as nodes with their own children, and
 * several tests turn on that: it decides how text is gathered, what an external reference shows
 * and when expansion is counted. The files some tests need live in a temporary folder.
 */
#include "src/Platform/Xml/XmlDocument.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The tree below a node as one line per node: type, tag name, text, attributes.
std::string Dump(const std::vector<TXmlNode>& nodes, int depth = 0)
{
    std::string out;
    for (const TXmlNode& n : nodes) {
        // The type is printed as its number, so the expected dumps depend on the enum's values: 0
        // is an element, 8 an entity reference.
        out += std::string(size_t(depth) * 2, ' ') + std::to_string(int(n.Type()));
        if (!n.TagName().isEmpty())
            out += " " + n.TagName().toStdString();
        // An element's Text gathers the text beneath it, so printing it would repeat what the
        // child lines already show.
        if (n.Type() != xntElement && !n.Text().isEmpty())
            out += " [" + n.Text().toStdString() + "]";
        for (const TXmlAttribute& a : n.Attributes())
            out += " " + a.Name.toStdString() + "=" + a.Value.toStdString();
        out += "\n";
        // Other kinds of node are printed as one line and not entered. An entity reference is
        // entered because its children hold the expansion.
        if (n.Type() == xntElement || n.Type() == xntEntityReference)
            out += Dump(n.Children(), depth + 1);
    }
    return out;
}

} // namespace

TEST(XmlDocument, GivesTheElementTreeWithTypesNamesTextsAndAttributes)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<?xml version=\"1.0\" standalone=\"yes\" ?><!DOCTYPE r [<!ENTITY e \"E&#176;\">]>"
                      "<!--top--><r xmlns:p=\"urn:p\" a=\"1&amp;&e;\"><p:x p:y=\"2\">t&e;</p:x><![CDATA[<c>]]>"
                      "<?pi data?></r>");
    // The declaration is reported through these calls only and has no line in the dump below,
    // whereas the document type appears there as a node.
    EXPECT_TRUE(doc.HasDeclaration());
    EXPECT_EQ(doc.DeclarationText(), "version=\"1.0\" standalone=\"yes\" ");
    EXPECT_TRUE(doc.HasDocType());
    EXPECT_EQ(doc.DocType(), "r");
    EXPECT_EQ(Dump(doc.TopLevel()), "4 r\n"
                                    "2 [top]\n"
                                    "0 r xmlns:p=urn:p a=1&E\u00b0\n"
                                    "  0 p:x p:y=2\n"
                                    "    1 [t]\n"
                                    "    8 e\n"
                                    "      1 [E\u00b0]\n"
                                    "  7 [<c>]\n"
                                    "  5 pi [data]\n");
    EXPECT_EQ(doc.Root().TagName(), "r");
    // The root's text joins "t", the expanded entity and the CDATA section in document order; the
    // processing instruction adds nothing.
    EXPECT_EQ(doc.Root().Text(), "tE\u00b0<c>");
}

TEST(XmlDocument, RecordsNotationsAndUnparsedEntitiesInOrder)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<!DOCTYPE r PUBLIC \"-//P\" \"r.dtd\" [<!NOTATION b SYSTEM \"x/b\"><!ENTITY u SYSTEM \"u.b\" NDATA b>"
                      "<!NOTATION a PUBLIC \"-//A\">]><r/>");
    EXPECT_FALSE(doc.HasDeclaration());
    EXPECT_EQ(doc.DocTypePublicId(), "-//P");
    EXPECT_EQ(doc.DocTypeSystemId(), "r.dtd");
    const auto& d = doc.Declarations();
    // Stops the test here if the count is wrong, since the lines below index the vector.
    ASSERT_EQ(d.size(), 3u);
    // The order expected is b, u, a, as written in the document, so the two notations are neither
    // sorted by name nor grouped apart from the entity.
    EXPECT_EQ(d[0].DeclarationKind, TXmlDeclaration::Notation);
    EXPECT_EQ(d[0].SystemId, "x/b");
    EXPECT_EQ(d[1].DeclarationKind, TXmlDeclaration::UnparsedEntity);
    EXPECT_EQ(d[1].NotationName, "b");
    EXPECT_EQ(d[2].Name, "a");
    EXPECT_EQ(d[2].PublicId, "-//A");
}

TEST(XmlDocument, ReportsLoadFailuresWithTheirPlace)
{
    TXmlDocument doc;
    try {
        doc.LoadFromBytes("<a>\n<b>\n</a>");
        FAIL() << "no exception";
    } catch (const EXmlLoadError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_EQ(e.Line(), 3);
        EXPECT_GE(e.Column(), 1);
    }
    // A failed load leaves the document unloaded but usable: the same object loads a good file
    // below.
    EXPECT_FALSE(doc.Loaded());
    TestSupport::TempFolder folder;
    // A file that can't be opened raises a different exception from one that can't be parsed.
    EXPECT_THROW(doc.SetURL(folder.File(QStringLiteral("missing.xml"))), EFOpenError);
    const QString file = folder.File(QStringLiteral("ok.xml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ok/>");
    // Closing flushes the text to disk before the document reads the file.
    f.close();
    doc.SetURL(file);
    EXPECT_EQ(doc.Root().TagName(), "ok");
    EXPECT_EQ(doc.URL(), file);
}

TEST(XmlDocument, ReadsNothingOutsideTheDocument)
{
    TestSupport::TempFolder folder;
    const QString dtd = folder.File(QStringLiteral("x.dtd"));
    QFile f(dtd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The external subset offers an entity and a default attribute, so reading it would show in
    // either the content or the root's attributes.
    f.write("<!ENTITY fromdtd \"SECRET\"><!ATTLIST r d CDATA \"SECRET\">");
    f.close();
    const QString secret = folder.File(QStringLiteral("s.txt"));
    QFile s(secret);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("SECRET");
    s.close();

    TXmlDocument doc;
    // Two outside sources are named at once: the DTD by the document type, and the text file by an
    // entity in the internal subset.
    doc.LoadFromBytes("<!DOCTYPE r SYSTEM \"" + dtd.toUtf8() + "\" [<!ENTITY ext SYSTEM \"" + secret.toUtf8()
                      + "\">]><r>&ext;&fromdtd;</r>");
    const std::string tree = Dump(doc.TopLevel());
    EXPECT_EQ(tree.find("SECRET"), std::string::npos) << tree;
    EXPECT_TRUE(doc.Root().Attributes().empty());
    const auto children = doc.Root().Children();
    ASSERT_FALSE(children.empty());
    // The external entity still appears as a reference node, but it is marked as not internal and
    // has no children.
    EXPECT_EQ(children[0].Type(), xntEntityReference);
    EXPECT_FALSE(children[0].IsInternalEntityReference());
    EXPECT_TRUE(children[0].Children().empty());
}

TEST(XmlDocument, ChargesEntityExpansionAgainstItsLimit)
{
    TXmlDocument doc;
    // Each reference yields 10 characters: the first two bring the count to 20, and the third
    // would bring it to 30, over the limit of 25.
    doc.MaxEntityExpansion = 25;
    doc.LoadFromBytes("<!DOCTYPE r [<!ENTITY e \"0123456789\">]><r>&e;&e;&e;</r>");
    const auto refs = doc.Root().Children();
    // Loading succeeds although the three expansions together exceed the limit; the charge comes
    // when Children is called on a reference.
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_NO_THROW(refs[0].Children());
    EXPECT_NO_THROW(refs[1].Children());
    EXPECT_THROW(refs[2].Children(), EXmlLoadError);
    // A new load starts a new count.
    doc.LoadFromBytes("<!DOCTYPE r [<!ENTITY e \"0123456789\">]><r a=\"&e;&e;\"/>");
    // The two expansions give 20 characters, which fit under 25 when counted afresh.
    EXPECT_EQ(doc.Root().Attributes().at(0).Value, "01234567890123456789");
}
