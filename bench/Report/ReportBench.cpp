// Preparing a 50-page listing of 5,000 rows and writing it to PDF with the report engine, against Qt's
// own QTextDocument laying out and printing the same rows to PDF; prints the time ratio at the end.
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/Rtl.h"

#include <QDir>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr int RowCount = 5000;
constexpr int RowsPerPage = 100;

struct Row {
    QString farm, pdk, item;
    double cost;
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        for (int i = 0; i < RowCount; ++i)
            r.push_back({QStringLiteral("Farm %1").arg(i / 1000 + 1), QStringLiteral("Paddock %1").arg(i / 50 + 1),
                         QStringLiteral("Chemical application %1").arg(i % 37), 10 + (i % 97) * 1.37});
        return r;
    }();
    return rows;
}

QString TempFile(const char* name)
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("kxbench-XXXXXX")));
    return dir.filePath(QString::fromLatin1(name));
}

// The listing: page header with "Page n of N", column heads, a detail row of four columns sized so
// that a hundred rows fill a page, and the page footer with the date.
void ReportEngine(benchmark::State& state)
{
    TQRMemorySource source(QStringLiteral("Qry"), {QStringLiteral("Farm"), QStringLiteral("Pdk"), QStringLiteral("Item"), QStringLiteral("Cost")});
    for (const Row& r : Rows())
        source.AddRow({r.farm, r.pdk, r.item, r.cost});
    TQuickRep rep;
    rep.DataSet = &source;
    rep.Font.Size = 6;
    rep.ReportTitle = QStringLiteral("Chemical applications");
    TQRBand* header = rep.AddBand(rbPageHeader, QStringLiteral("PageHeaderBand"));
    header->Height = 14;
    auto* pages = header->Add<TQRSysData>(QStringLiteral("PageOfPages"));
    pages->Data = qrsPageNumberOfCount;
    pages->AlignToBand = true;
    pages->Alignment = taRightJustify;
    TQRBand* heads = rep.AddBand(rbColumnHeader, QStringLiteral("ColHead"));
    heads->Height = 14;
    heads->Frame.DrawBottom = true;
    heads->AddLabel(QStringLiteral("l1"), QStringLiteral("Farm"), 0, 0);
    heads->AddLabel(QStringLiteral("l2"), QStringLiteral("Paddock"), 120, 0);
    heads->AddLabel(QStringLiteral("l3"), QStringLiteral("Item"), 260, 0);
    heads->AddLabel(QStringLiteral("l4"), QStringLiteral("Cost"), 560, 0);
    TQRBand* footer = rep.AddBand(rbPageFooter, QStringLiteral("PageFooter"));
    footer->Height = 14;
    footer->Add<TQRSysData>(QStringLiteral("QRSysData1"))->Data = qrsDateTime;
    TQRBand* details = rep.AddBand(rbDetail, QStringLiteral("Details"));
    details->Height = (rep.PrintableHeight() - header->Height - heads->Height - footer->Height) / RowsPerPage - 0.001;
    details->AddDBText(QStringLiteral("d1"), QStringLiteral("Farm"), 0, 0);
    details->AddDBText(QStringLiteral("d2"), QStringLiteral("Pdk"), 120, 0);
    details->AddDBText(QStringLiteral("d3"), QStringLiteral("Item"), 260, 0);
    auto* cost = details->AddDBText(QStringLiteral("d4"), QStringLiteral("Cost"), 560, 0);
    cost->Mask = QStringLiteral("#,##0.00");
    cost->AutoSize = false;
    cost->Width = 80;
    cost->Alignment = taRightJustify;
    int pages0 = 0;
    for (auto _ : state) {
        const TQRPreparedReport& prepared = rep.Prepare();
        ExportToPdf(prepared, TempFile("engine.pdf"));
        pages0 = prepared.PageCount();
    }
    state.counters["pages"] = pages0;
}

// The same rows as a table of a QTextDocument, laid out and printed to PDF by Qt.
void QtTextDocument(benchmark::State& state)
{
    QString html = QStringLiteral("<html><body style=\"font-family:'Liberation Sans'; font-size:6pt\">"
                                  "<p align=right>Chemical applications</p><table width=\"100%\" cellspacing=0 cellpadding=0>"
                                  "<thead><tr><th align=left>Farm</th><th align=left>Paddock</th><th align=left>Item</th>"
                                  "<th align=right>Cost</th></tr></thead>");
    for (const Row& r : Rows())
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=right>%4</td></tr>")
                    .arg(r.farm, r.pdk, r.item, FormatFloat(QStringLiteral("#,##0.00"), r.cost));
    html += QStringLiteral("</table></body></html>");
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        QPdfWriter writer(TempFile("qt.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        writer.setResolution(600);
        doc.print(&writer);
    }
}

// Keeps the time of each benchmark so that the ratio can be printed after the usual table.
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

BENCHMARK(ReportEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(QtTextDocument)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.seconds.count("ReportEngine") && reporter.seconds.count("QtTextDocument") && reporter.seconds["QtTextDocument"] > 0)
        std::printf("ReportEngine / QtTextDocument time: %.2f (below 1: the report engine is faster)\n",
                    reporter.seconds["ReportEngine"] / reporter.seconds["QtTextDocument"]);
    benchmark::Shutdown();
    return 0;
}
