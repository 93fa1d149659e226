// The outline with 20,000 nodes (1,000 farms of 19 paddocks): filling, a full expand, selecting the
// last node and drawing, against a plain QTreeWidget with the same nodes. Prints the ratio.

#include "src/Global/MultiOutline.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Farms = 1000;
constexpr int PaddocksPerFarm = 19;

void OutlineFillExpandSelect(benchmark::State& state)
{
    TMultiOutline outline;
    outline.resize(300, 600);
    outline.show();
    for (auto _ : state) {
        outline.BeginUpdate();
        outline.Clear();
        for (int f = 0; f < Farms; ++f) {
            const int farm = outline.AddChildObject(0, QStringLiteral("Farm %1").arg(f), IntToObj(f));
            for (int p = 0; p < PaddocksPerFarm; ++p)
                outline.AddChildObject(farm, QStringLiteral("Paddock %1.%2").arg(f).arg(p), IntToObj(p));
        }
        outline.EndUpdate();
        outline.FullExpand();
        outline.SetSelectedItem(outline.GetItemCount());
        outline.viewport()->repaint();
        benchmark::DoNotOptimize(outline.RowCount());
    }
}

void TreeWidgetFillExpandSelect(benchmark::State& state)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(300, 600);
    tree.show();
    for (auto _ : state) {
        tree.clear();
        QList<QTreeWidgetItem*> farms;
        farms.reserve(Farms);
        QTreeWidgetItem* last = nullptr;
        for (int f = 0; f < Farms; ++f) {
            auto* farm = new QTreeWidgetItem({QStringLiteral("Farm %1").arg(f)});
            farm->setData(0, Qt::UserRole, f);
            for (int p = 0; p < PaddocksPerFarm; ++p) {
                last = new QTreeWidgetItem(farm, {QStringLiteral("Paddock %1.%2").arg(f).arg(p)});
                last->setData(0, Qt::UserRole, p);
            }
            farms.append(farm);
        }
        tree.addTopLevelItems(farms);
        tree.expandAll();
        tree.setCurrentItem(last);
        tree.viewport()->repaint();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}

// Keeps the time per iteration of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(OutlineFillExpandSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeWidgetFillExpandSelect)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double outline = reporter.times["OutlineFillExpandSelect"];
    const double tree = reporter.times["TreeWidgetFillExpandSelect"];
    if (outline > 0 && tree > 0)
        std::printf("outline / QTreeWidget (fill, full expand, select, draw of 20,000 nodes): %.2f (goal: at most 2)\n",
            outline / tree);
    benchmark::Shutdown();
    return 0;
}
