// The built-in SAX parser against libxml2's SAX parser on the same generated document of several
// megabytes, and the element tree of each; prints the time ratios at the end.

#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <string>

namespace {

// A document of the shape of the system's XML data files: tables of records with one element per
// field, escaped values, numeric references, some attributes, indented lines.
QByteArray MakeDocument(int records)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <parameters>\n"
                     "    <TimeStamp>20050315T14:30:05</TimeStamp>\n  </parameters>\n  <tables>\n    <Paddock>\n";
    for (int i = 0; i < records; ++i) {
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

const QByteArray& Document()
{
    static const QByteArray doc = MakeDocument(40000);
    return doc;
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

void BuiltInSAX(benchmark::State& state)
{
    auto handler = std::make_shared<CountingHandler>();
    TSAXQuillParser parser(handler);
    TSAXInputSource source(Document());
    for (auto _ : state) {
        parser.Parse(source);
        benchmark::DoNotOptimize(handler->counts);
    }
    state.SetBytesProcessed(state.iterations() * Document().size());
}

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

void LibXml2SAX(benchmark::State& state)
{
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = CountStart;
    sax.characters = CountCharacters;
    Counts counts;
    for (auto _ : state) {
        if (xmlSAXUserParseMemory(&sax, &counts, Document().constData(), int(Document().size())) != 0)
            state.SkipWithError("libxml2 failed");
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(state.iterations() * Document().size());
}

void BuiltInTree(benchmark::State& state)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler);
    TSAXInputSource source(Document());
    for (auto _ : state) {
        parser.Parse(source);
        benchmark::DoNotOptimize(handler->Root());
    }
    state.SetBytesProcessed(state.iterations() * Document().size());
}

void LibXml2Tree(benchmark::State& state)
{
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(Document().constData(), int(Document().size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * Document().size());
}

void BuiltInTreeManyTexts(benchmark::State& state)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler);
    TSAXInputSource source(ManyTextsDocument());
    for (auto _ : state) {
        parser.Parse(source);
        benchmark::DoNotOptimize(handler->Root());
    }
    state.SetBytesProcessed(state.iterations() * ManyTextsDocument().size());
}

void LibXml2TreeManyTexts(benchmark::State& state)
{
    const QByteArray& d = ManyTextsDocument();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(d.constData(), int(d.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * d.size());
}

// Keeps the time of each benchmark so that the ratios can be printed after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if ((r.run_type == Run::RT_Iteration && !seconds.count(r.run_name.function_name)) || r.aggregate_name == "median")
                seconds[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BuiltInSAX)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2SAX)->Unit(benchmark::kMillisecond);
BENCHMARK(BuiltInTree)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2Tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BuiltInTreeManyTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2TreeManyTexts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    xmlInitParser();
    benchmark::Initialize(&argc, argv);
    std::printf("Document: %.1f MB\n", Document().size() / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* ours, const char* theirs) {
        if (reporter.seconds.count(ours) && reporter.seconds.count(theirs) && reporter.seconds[theirs] > 0)
            std::printf("%s / %s time: %.2f (below 1: the built-in parser is faster)\n", ours, theirs,
                        reporter.seconds[ours] / reporter.seconds[theirs]);
    };
    ratio("BuiltInSAX", "LibXml2SAX");
    ratio("BuiltInTree", "LibXml2Tree");
    ratio("BuiltInTreeManyTexts", "LibXml2TreeManyTexts");
    benchmark::Shutdown();
    return 0;
}
