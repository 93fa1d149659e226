#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/FaultInjection.h"

#include <QStringList>

using ViewSavedTest = ViewFixture;

namespace {

// The rows a view has in each view table: "Views 1, ViewsMaps 1, ...".
QString ViewRows(const QString& alias, int viewID)
{
    QStringList parts;
    for (const char* table : {"Views", "ViewsMaps", "ViewsLayerGroups", "ViewsLayers", "ViewsPrintInfo"})
        parts << QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(
            MapSQLScalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE ViewID=%2").arg(QLatin1String(table)).arg(viewID), -1, MapNoClient, alias));
    return parts.join(QStringLiteral(", "));
}

} // namespace

// A view saved under a name and opened again in a new view: the same window, layers in the same
// order with the same visibility and locks; saving again replaces its rows.
TEST_F(ViewSavedTest, SavedAndReopened)
{
    TMapLayer* roads = Farm->CreateLayer(Paddocks, QStringLiteral("Roads"));
    TMapLayer* hidden = Farm->CreateLayer(Paddocks, QStringLiteral("Soils"));
    Polygon(Boundaries, {{100, 100}, {300, 100}, {300, 250}});
    Farm->SaveToFile();
    View->FetchVisibleLayersFromMap(Farm);
    View->AddVisibleLayer(hidden, false);
    roads->SetFlagsDirect(roads->Flags() - lfEditable);
    View->SetMapWindow(50, 250, 250, 100);
    View->CreateView(QStringLiteral("Paddocks"));
    const int id = View->ViewID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(ViewRows(AliasA, id), QStringLiteral("Views 1, ViewsMaps 1, ViewsLayerGroups 1, ViewsLayers 3, ViewsPrintInfo 0"));
    EXPECT_TRUE(View->SaveViewToFile());
    EXPECT_EQ(ViewRows(AliasA, id), QStringLiteral("Views 1, ViewsMaps 1, ViewsLayerGroups 1, ViewsLayers 3, ViewsPrintInfo 0"))
        << "saved again under its number: one set of rows";

    auto second = NewManager(0, true);
    TMapView reopened;
    reopened.SetManager(second.get());
    reopened.SetMapViewPort(0, 0, 400, 300);
    reopened.SetActiveView(QStringLiteral("Paddocks"));
    EXPECT_EQ(reopened.ViewID, id);
    EXPECT_EQ(reopened.ActiveView, QStringLiteral("Paddocks"));
    EXPECT_NEAR(reopened.Window.West, View->Window.West, 1e-9);
    EXPECT_NEAR(reopened.Window.North, View->Window.North, 1e-9);
    EXPECT_NEAR(reopened.Window.East, View->Window.East, 1e-9);
    EXPECT_NEAR(reopened.Window.South, View->Window.South, 1e-9);
    ASSERT_EQ(reopened.VisibleLayerCount(), 3);
    QStringList layers;
    for (int i = 0; i < reopened.VisibleLayerCount(); ++i) {
        const TVisibleLayer& e = reopened.GetVisibleLayer(i);
        layers << QStringLiteral("%1%2%3").arg(e.Layer->Description(), e.Shown ? QString() : QStringLiteral(" hidden"),
                                              e.Layer->Flags().Contains(lfEditable) ? QString() : QStringLiteral(" locked"));
    }
    EXPECT_EQ(layers.join(QStringLiteral(", ")), QStringLiteral("Boundaries, Roads locked, Soils hidden"));
    TMapLayer* boundaries = reopened.GetVisibleLayer(0).Layer;
    if (!boundaries->Flags().Contains(lfInMemory))
        boundaries->ForceLoad();
    EXPECT_EQ(boundaries->Objects.Count(), 1);
}

// The temporary work view: saved twice, one row; no view list shows it. Deleting a view takes every
// row it has, its print settings too.
TEST_F(ViewSavedTest, TemporaryViewAndDelete)
{
    Farm->SaveToFile();
    View->SaveAsTempView();
    View->SaveAsTempView();
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT Count(*) FROM Views WHERE Description='@@@ZTempWorkView'"), -1, MapNoClient, AliasA), 1);
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT Count(*) FROM ViewsLayers"), -1, MapNoClient, AliasA), 1)
        << "the first temporary view's rows went with it";
    View->ViewID = 0;
    View->CreateView(QStringLiteral("Paddocks"));
    TComboBox list;
    FillMapViewList(&list, vtUserView, AliasA);
    ASSERT_EQ(list.Items().Count(), 1);
    EXPECT_EQ(list.Items().Strings(0), QStringLiteral("Paddocks"));

    View->ViewType = vtPrintView;
    View->ActiveView = QStringLiteral("Layout");
    View->ViewID = 0;
    View->PrintInfo.Printer = QStringLiteral("PDF");
    ASSERT_TRUE(View->SaveViewToFile());
    const int print = View->ViewID;
    EXPECT_EQ(ViewRows(AliasA, print), QStringLiteral("Views 1, ViewsMaps 1, ViewsLayerGroups 1, ViewsLayers 1, ViewsPrintInfo 1"));
    MapViewDelete(print, Manager.get());
    EXPECT_EQ(ViewRows(AliasA, print), QStringLiteral("Views 0, ViewsMaps 0, ViewsLayerGroups 0, ViewsLayers 0, ViewsPrintInfo 0"));
    MapViewDelete(999999, Manager.get());
}

// A save that fails at the third layer row leaves the view as it was stored before and says so.
TEST_F(ViewSavedTest, FailedSaveKeepsTheOldView)
{
    Farm->CreateLayer(Paddocks, QStringLiteral("Roads"));
    Farm->CreateLayer(Paddocks, QStringLiteral("Soils"));
    Farm->SaveToFile();
    View->FetchVisibleLayersFromMap(Farm);
    View->CreateView(QStringLiteral("Paddocks"));
    const int id = View->ViewID;
    const QString before = ViewRows(AliasA, id);
    ASSERT_EQ(before, QStringLiteral("Views 1, ViewsMaps 1, ViewsLayerGroups 1, ViewsLayers 3, ViewsPrintInfo 0"));
    View->SetMapWindow(100, 250, 300, 100);
    Messages.clear();
    {
        auto fault = TestSupport::FailNthWrite(AliasA, QStringLiteral("ViewsLayers"), TestSupport::TWriteKind::Insert, 3);
        EXPECT_FALSE(View->SaveViewToFile());
    }
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().startsWith(QStringLiteral("Error Saving View .. "))) << Messages.first().toStdString();
    EXPECT_TRUE(Messages.first().endsWith(QStringLiteral(" .. aborted")));
    EXPECT_EQ(ViewRows(AliasA, id), before);
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT Count(*) FROM Views WHERE ViewID=%1 AND West=0").arg(id), -1, MapNoClient, AliasA), 1)
        << "the old window stays";
}

// Snapshots get numbers of their own and leave the view's own number, type and name; a view with no
// row of its class falls back to the lowest view, and with none at all to a default view.
TEST_F(ViewSavedTest, SnapshotsAndFallbacks)
{
    Farm->SaveToFile();
    View->CreateView(QStringLiteral("Paddocks"));
    const int own = View->ViewID;
    const int first = View->TakeSnapshot();
    const int second = View->TakeSnapshot();
    EXPECT_NE(first, second);
    EXPECT_NE(first, own);
    EXPECT_EQ(View->ViewID, own);
    EXPECT_EQ(View->ViewType, vtUserView);
    EXPECT_EQ(View->ActiveView, QStringLiteral("Paddocks"));
    EXPECT_EQ(GetMapViewByID(own), View.get());

    TMapView other;
    other.SetManager(Manager.get());
    other.ViewType = vtPrintView;
    other.SetViewID(own);
    EXPECT_NE(other.ViewID, own) << "a user view is not found as a print view";

    TMapView fresh;
    fresh.SetManager(Manager.get());
    fresh.SetViewID(first);
    EXPECT_EQ(fresh.ViewID, first);
    EXPECT_EQ(fresh.ViewType, vtSnapshot);
}

// The open-map list reads the maps of the database; the layer menu lists the fixed layers with their
// tags, under one entry per map when the view shows two, a map outside the window disabled.
TEST_F(ViewSavedTest, MapListAndLayerMenu)
{
    Boundaries->SetFlagsDirect(Boundaries->Flags() + lfFixed);
    Polygon(Boundaries, {{100, 100}, {200, 100}, {200, 200}});
    Farm->UpdateBounds();
    Farm->SaveToFile();
    auto* home = new TMap(Manager.get());
    home->Description = QStringLiteral("Home block");
    home->CoordSystem = mcMGA94;
    TMapLayer* dams = home->CreateLayer(home->CreateLayerGroup(QStringLiteral("Water")), QStringLiteral("Dams"));
    dams->SetFlagsDirect(dams->Flags() + lfFixed);
    Polygon(dams, {{9000, 9000}, {9100, 9000}, {9100, 9100}});
    home->UpdateBounds();
    home->SaveToFile();
    const std::vector<TMapFileInfo> maps = GetMapList(Manager.get());
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].Description, QStringLiteral("Farm"));
    EXPECT_EQ(maps[1].Description, QStringLiteral("Home block"));
    EXPECT_EQ(maps[1].MapID, home->GetID());

    TMenuItem menu(nullptr, QStringLiteral("miLayers"), QStringLiteral("Layers"));
    QStringList clicked;
    View->FillLayerMenu(&menu, [&](TMenuItem* item) { clicked << item->Caption(); }, {});
    ASSERT_EQ(menu.Count(), 3);
    EXPECT_EQ(menu.Items(0)->Caption(), QStringLiteral("Boundaries"));
    EXPECT_EQ(menu.Items(0)->property("Tag").toInt(), Farm->GetID() * 100000 + Boundaries->GetID());
    EXPECT_EQ(menu.Items(2)->Caption(), QStringLiteral("Custom Layers..."));
    menu.Items(0)->Click();
    EXPECT_EQ(clicked, QStringList{QStringLiteral("Boundaries")});

    View->AddMap(home);
    View->FillLayerMenu(&menu, {}, {});
    ASSERT_EQ(menu.Count(), 2);
    EXPECT_EQ(menu.Items(1)->Caption(), QStringLiteral("Home block"));
    EXPECT_FALSE(menu.Items(1)->Enabled()) << "its paddocks lie outside the window";
    EXPECT_TRUE(menu.Items(0)->Enabled());
    EXPECT_EQ(menu.Items(1)->Items(0)->Caption(), QStringLiteral("Dams"));
}

// The views table of the view: the saved views by their names, one query the view keeps and opens
// again where the manager's database now is; a database that cannot be opened is named in the error.
TEST_F(ViewSavedTest, ViewsTable)
{
    Farm->SaveToFile();
    View->CreateView(QStringLiteral("Paddocks"));
    View->CreateView(QStringLiteral("Creek flats"));
    const auto names = [](TkxQuery* views) {
        QStringList listed;
        for (views->First(); !views->Eof(); views->Next())
            listed << views->FieldByName("Description")->AsString();
        return listed;
    };
    TkxQuery* views = View->GetViewsTable();
    ASSERT_TRUE(views);
    EXPECT_EQ(views->DatabaseName(), AliasA);
    EXPECT_EQ(names(views), (QStringList{QStringLiteral("Creek flats"), QStringLiteral("Paddocks")}));
    EXPECT_EQ(View->GetViewsTable(), views) << "the view keeps its query";

    // The manager moves to the second connection of the same map database: the query follows.
    Manager->SetDatabaseName(AliasB);
    EXPECT_EQ(View->GetViewsTable(), views);
    EXPECT_EQ(views->DatabaseName(), AliasB);
    EXPECT_EQ(names(views), (QStringList{QStringLiteral("Creek flats"), QStringLiteral("Paddocks")}));

    Session()->AddStandardAlias(QStringLiteral("zMissingMaps"), TempFile(QStringLiteral("missing/Mapping.mdb")));
    // The manager's own opening fails first, its database named all the same.
    EXPECT_ANY_THROW(Manager->SetDatabaseName(QStringLiteral("zMissingMaps")));
    ASSERT_EQ(Manager->DatabaseName(), QStringLiteral("zMissingMaps"));
    try {
        View->GetViewsTable();
        ADD_FAILURE() << "a views table opened on a missing database";
    } catch (const EMapViewError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to get View Table open ... "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\rDatabase: zMissingMaps"))) << e.Message().toStdString();
    }
    Manager->SetDatabaseName(AliasA);
    Session()->DeleteAlias(QStringLiteral("zMissingMaps"));
}
