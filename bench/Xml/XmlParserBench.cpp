// The element tree (the built-in SAX parser building a TXMLSimpleDocHandler tree) against pugixml on
// the same documents of 1 to 128 MB: parse, build and free are timed on both sides, and both drop the
// blank texts between elements. The built-in SAX parser runs against libxml2's SAX parser, and the
// tree against libxml2's tree read without blank nodes. Peak memory of each tree is measured in a
// process of its own.

#include "bench/BenchSupport.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

#include <QCoreApplication>
#include <cstdio>
#include <map>

using namespace BenchSupport;

namespace {

// A document of the shape of the system's XML data files: tables of records with one element per
// field, escaped values, numeric references, some attributes, indented lines; about megabytes long.
QByteArray MakeDocument(int megabytes)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <parameters>\n"
                     "    <TimeStamp>20050315T14:30:05</TimeStamp>\n  </parameters>\n  <tables>\n    <Paddock>\n";
    const qsizetype size = qsizetype(megabytes) * 1000 * 1000;
    doc.reserve(size + 1000);
    for (int i = 0; doc.size() < size; ++i) {
        const QByteArray n = QByteArray::number(i);
        doc += "      <record id=\"" + n + "\" kind=\"paddock\">\n"
               "        <PdkID>" + n + "</PdkID>\n"
               "        <FarmID>" + QByteArray::number(i % 17) + "</FarmID>\n"
               "        <Name>North &amp; South " + n + "</Name>\n"
               "        <Area>" + QByteArray::number(i * 0.25, 'f', 2) + "</Area>\n"
               "        <SoilType>Red loam, 18&#176;C at 10 cm</SoilType>\n"
               "        <Sown>15/03/2005</Sown>\n"
               "        <Irrigated>-1</Irrigated>\n"
               "        <Notes>Sprayed after rain; 2 m&#178; sample taken &lt;check&gt; next week.</Notes>\n"
               "      </record>\n";
    }
    doc += "    </Paddock>\n  </tables>\n</root>\n";
    return doc;
}

const QByteArray& Document(int megabytes)
{
    static std::map<int, QByteArray> docs;
    auto it = docs.find(megabytes);
    if (it == docs.end())
        it = docs.emplace(megabytes, MakeDocument(megabytes)).first;
    return it->second;
}

struct Counts {
    qint64 elements = 0;
    qint64 attributes = 0;
    qint64 characters = 0;
};

class CountingHandler : public TSAXHandlerBase {
public:
    Counts counts;
    void StartElement(const QString&, const ISAXAttributeList& attributes) override
    {
        ++counts.elements;
        counts.attributes += attributes.Length();
    }
    void Characters(QStringView text) override { counts.characters += text.size(); }
};

void CountStart(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int nbAttributes,
                int, const xmlChar**)
{
    auto* c = static_cast<Counts*>(ctx);
    ++c->elements;
    c->attributes += nbAttributes;
}

void CountCharacters(void* ctx, const xmlChar*, int len)
{
    static_cast<Counts*>(ctx)->characters += len;
}

// One element holding text and CDATA sections in turn, which the element tree joins into one text.
const QByteArray& ManyTextsDocument()
{
    static const QByteArray doc = [] {
        QByteArray d = "<?xml version=\"1.0\"?>\n<Notes>";
        for (int i = 0; i < 200000; ++i)
            d += "note " + QByteArray::number(i) + " <![CDATA[<b>]]>";
        return d + "</Notes>\n";
    }();
    return doc;
}

qint64 g_sink = 0;

// Parse, build and free the element tree; the count of the root's children keeps the work.
void BuildTree(const QByteArray& doc)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    {
        TSAXQuillParser parser(handler);
        TSAXInputSource source(doc);
        parser.Parse(source);
    }
    g_sink += handler->Root()->Children.Count();
}

void BuildPugixml(const QByteArray& doc)
{
    pugi::xml_document tree;
    if (!tree.load_buffer(doc.constData(), size_t(doc.size())))
        std::fprintf(stderr, "pugixml could not read the document\n");
    g_sink += tree.first_child() ? 1 : 0;
}

void BuildLibXml2(const QByteArray& doc)
{
    xmlDocPtr tree = xmlReadMemory(doc.constData(), int(doc.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    g_sink += tree ? 1 : 0;
    xmlFreeDoc(tree);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    xmlInitParser();
    TPairBench bench("The element tree against pugixml and libxml2, and the built-in SAX parser against libxml2's");

    // The documents are made before the first round, outside the timing.
    const auto make16 = [] { Document(16); };
    auto handler = std::make_shared<CountingHandler>();
    bench.Add({"SAX parse, 16 MB / libxml2 SAX",
               {make16, [&] {
                    TSAXQuillParser parser(handler);
                    TSAXInputSource source(Document(16));
                    parser.Parse(source);
                }},
               {make16, [&] {
                    xmlSAXHandler sax{};
                    sax.initialized = XML_SAX2_MAGIC;
                    sax.startElementNs = CountStart;
                    sax.characters = CountCharacters;
                    Counts counts;
                    xmlSAXUserParseMemory(&sax, &counts, Document(16).constData(), int(Document(16).size()));
                    g_sink += counts.elements;
                }},
               7, ""});
    const int sizes[] = {1, 8, 32, 128};
    for (const int mb : sizes)
        bench.Add({"tree, " + std::to_string(mb) + " MB / pugixml", {[mb] { Document(mb); }, [mb] { BuildTree(Document(mb)); }},
                   {[mb] { Document(mb); }, [mb] { BuildPugixml(Document(mb)); }}, mb >= 128 ? 3 : mb >= 32 ? 5 : 9, "2"});
    const auto makeTexts = [] { ManyTextsDocument(); };
    bench.Add({"tree, 400k texts in one element / pugixml", {makeTexts, [] { BuildTree(ManyTextsDocument()); }},
               {makeTexts, [] { BuildPugixml(ManyTextsDocument()); }}, 7, ""});
    bench.Add({"tree, 16 MB / libxml2 tree", {make16, [] { BuildTree(Document(16)); }},
               {make16, [] { BuildLibXml2(Document(16)); }}, 7, ""});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory() && bench.Selected("memory")) {
        // The tree held whole (parsed, not yet freed) against pugixml's; the document's own bytes are
        // not counted (pugixml's copy of them is: it keeps its texts there).
        std::printf("memory of the tree held whole: growth of the heap in use, and of the resident set at its peak\n");
        for (const int mb : {8, 128}) {
            const QByteArray& doc = Document(mb);
            const TMemory ours = MeasureMemory([&] {
                auto h = std::make_shared<TXMLSimpleDocHandler>();
                TSAXQuillParser parser(h);
                TSAXInputSource source(doc);
                parser.Parse(source);
                MarkHeld();
            });
            const TMemory peer = MeasureMemory([&] {
                pugi::xml_document tree;
                tree.load_buffer(doc.constData(), size_t(doc.size()));
                MarkHeld();
            });
            std::printf("  %3d MB document: held: tree %7.1f MB, pugixml %7.1f MB, ratio project/peer %.2f (goal 1.5);"
                        " peak RSS: tree %7.1f MB, pugixml %7.1f MB, ratio %.2f\n",
                        mb, ours.Held / 1e6, peer.Held / 1e6, peer.Held > 0 ? double(ours.Held) / double(peer.Held) : 0.0,
                        ours.Peak / 1e6, peer.Peak / 1e6, peer.Peak > 0 ? double(ours.Peak) / double(peer.Peak) : 0.0);
        }
        std::fflush(stdout);
    }
    bench.Run();
    return g_sink == 42 ? 1 : 0;
}
