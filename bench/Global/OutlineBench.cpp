// The outline against a plain QTreeWidget with the same nodes: farms of 19 paddocks filled, fully
// expanded, the last node selected and the view drawn, from 20,000 to 400,000 nodes, in two orders:
// each farm followed by its paddocks, and every farm first with the paddocks then added under each farm
// by its index (the outline) or its item (the tree widget). The cost per node is printed for each size,
// so that a cost growing with the size shows.

#include "bench/BenchSupport.h"
#include "src/Global/MultiOutline.h"

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>

using namespace BenchSupport;

namespace {

constexpr int PaddocksPerFarm = 19;
int g_sink = 0;

void FillOutline(int nodes, bool farmsFirst)
{
    const int farms = nodes / (PaddocksPerFarm + 1);
    TMultiOutline outline;
    outline.resize(300, 600);
    outline.show();
    const auto paddocks = [&](int farmIndex, int f) {
        for (int p = 0; p < PaddocksPerFarm; ++p)
            outline.AddChildObject(farmIndex, QStringLiteral("Paddock %1.%2").arg(f).arg(p), IntToObj(p));
    };
    if (farmsFirst) {
        std::vector<TOutlineNode*> farmNodes;
        farmNodes.reserve(size_t(farms));
        for (int f = 0; f < farms; ++f)
            farmNodes.push_back(outline.Items(outline.AddChildObject(0, QStringLiteral("Farm %1").arg(f), IntToObj(f))));
        for (int f = 0; f < farms; ++f)
            paddocks(farmNodes[size_t(f)]->GetIndex(), f);
    } else {
        for (int f = 0; f < farms; ++f)
            paddocks(outline.AddChildObject(0, QStringLiteral("Farm %1").arg(f), IntToObj(f)), f);
    }
    outline.FullExpand();
    outline.SetSelectedItem(outline.GetItemCount());
    outline.viewport()->repaint();
    g_sink += outline.RowCount();
}

// The tree widget's items are built apart and handed to the widget at once, its fastest way: an item
// added under an item the widget already shows costs it a model change each.
void FillTreeWidget(int nodes, bool farmsFirst)
{
    const int farms = nodes / (PaddocksPerFarm + 1);
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(300, 600);
    tree.show();
    QTreeWidgetItem* last = nullptr;
    const auto paddocks = [&](QTreeWidgetItem* farm, int f) {
        for (int p = 0; p < PaddocksPerFarm; ++p) {
            last = new QTreeWidgetItem(farm, {QStringLiteral("Paddock %1.%2").arg(f).arg(p)});
            last->setData(0, Qt::UserRole, p);
        }
    };
    const auto farm = [&](int f) {
        auto* item = new QTreeWidgetItem({QStringLiteral("Farm %1").arg(f)});
        item->setData(0, Qt::UserRole, f);
        return item;
    };
    QList<QTreeWidgetItem*> items;
    items.reserve(farms);
    if (farmsFirst) {
        for (int f = 0; f < farms; ++f)
            items.append(farm(f));
        for (int f = 0; f < farms; ++f)
            paddocks(items[f], f);
    } else {
        for (int f = 0; f < farms; ++f) {
            items.append(farm(f));
            paddocks(items.back(), f);
        }
    }
    tree.addTopLevelItems(items);
    tree.expandAll();
    tree.setCurrentItem(last);
    tree.viewport()->repaint();
    g_sink += tree.topLevelItemCount();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The outline against QTreeWidget: fill, full expand, select the last node, draw "
                     "(the cost per node is the time divided by the nodes)");
    for (const bool farmsFirst : {false, true})
        for (const int nodes : {20000, 50000, 100000, 200000, 400000})
            bench.Add({std::string(farmsFirst ? "farms first, then paddocks by index, " : "farm then its paddocks, ")
                           + std::to_string(nodes / 1000) + "k nodes / QTreeWidget",
                       {nullptr, [=] { FillOutline(nodes, farmsFirst); }},
                       {nullptr, [=] { FillTreeWidget(nodes, farmsFirst); }}, nodes >= 200000 ? 3 : 5, "1", double(nodes)});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    return g_sink == 42 ? 1 : 0;
}
