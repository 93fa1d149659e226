#include "tests/Map/Model/MapFixture.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Dialogs/MapCheckpoints.h"
#include "src/Map/Dialogs/MapDrawTools.h"
#include "src/Map/Dialogs/MapSketchPad.h"
#include "src/Map/Dialogs/MapWaypoints.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tools/mapview/MapViewHost.h"
#include "tests/Map/View/HostDriving.h"

#include <QApplication>
#include <QTreeWidgetItem>

using EditToolsRoadTest = MapFixture;

namespace {

using MapHostDriving::Menu;

void ClickButton(QWidget* parent, const char* name)
{
    auto* b = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() / 2));
}

// A polygon drawn by clicks on the view's paint box, ended with the right button.
void DrawPolygon(TMapView* view, const std::vector<QPoint>& corners)
{
    for (const QPoint& p : corners)
        QTest::mouseClick(view->PaintBox, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseClick(view->PaintBox, Qt::RightButton, Qt::NoModifier, corners.back());
}

void PickEntry(TMapCheckpointsForm& form, const QString& description)
{
    for (int i = 0; i < form.lvCheckpoints->ItemCount(); ++i)
        if (form.lvCheckpoints->topLevelItem(i)->text(1) == description) {
            QTest::mouseClick(form.lvCheckpoints->viewport(), Qt::LeftButton, Qt::NoModifier, form.lvCheckpoints->ItemRect(i).center());
            return;
        }
    FAIL() << "not listed: " << description.toStdString();
}

} // namespace

// From the empty map database through the host's menus, its windows and the mouse alone: a new map,
// a paddock drawn through the drawing-tools window, a distance measured into the measuring window,
// a second paddock drawn on the sketch pad, a checkpoint made and the map shown as it started
// (read-only, without the paddocks) and as it is now, the waypoint prefix set; another user's program
// then opens the map with both paddocks and the checkpoint.
TEST_F(EditToolsRoadTest, DrawMeasureSketchAndCheckpoint)
{
    TNTRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.DeleteKey(QStringLiteral("\\Software\\TavTests\\EditToolsRoad"));
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\TavTests\\EditToolsRoad"));
    {
        TMapViewHostForm form(AliasA);
        form.show();
        QApplication::processEvents();
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
        Menu(form, "miNewMap");
        script.ExpectInput(QStringLiteral("West North East South")).Answer(QStringLiteral("0 3000 4000 0"));
        Menu(form, "miWindow");
        Menu(form, "miSaveMap");
        TMapLayer* paddocks = form.View->Editor->ActiveLayer;
        ASSERT_TRUE(paddocks);

        EXPECT_EQ(form.View->GetEditToolBarCount(), 0);
        Menu(form, "miDrawingTools");
        TMapDrawBarForm* bar = MapDrawBarForm();
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->isVisible());
        // The window's tool bar is the view's one edit tool bar while it is open.
        EXPECT_EQ(form.View->GetEditToolBarCount(), 1);
        EXPECT_EQ(form.View->GetEditToolbar(0), bar->MapDrawToolBar1);
        EXPECT_EQ(form.View->GetEditToolbar(1), nullptr);
        EXPECT_EQ(bar->pnLayer->Text(), QStringLiteral("Paddocks"));
        ClickButton(bar->MapDrawToolBar1, "btCreate");
        ClickButton(bar->ObjectsToolbar, "btPolygon");
        DrawPolygon(form.View, {{100, 100}, {300, 100}, {300, 250}, {100, 250}});
        ASSERT_EQ(paddocks->Objects.Count(), 1);
        TMapObject* first = paddocks->Objects.GetObject(0);
        EXPECT_EQ(first->ObjectType(), otPolygon);

        TMapMeasure last;
        const TMapMeasureEvent host = form.View->OnMeasure;
        form.View->OnMeasure = [&](TMapView* view, const TMapMeasure& m) {
            last = m;
            host(view, m);
        };
        ClickButton(bar->MapDrawToolBar1, "btMeasure");
        QTest::mouseClick(form.View->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mouseClick(form.View->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
        TMapMeasureForm* measuring = MapMeasureForm();
        ASSERT_TRUE(measuring);
        EXPECT_TRUE(measuring->isVisible());
        EXPECT_GT(last.Distance, 0);
        EXPECT_EQ(measuring->laDistance->Caption(), BestTextDistance(last.Distance));
        EXPECT_EQ(measuring->laArea->Caption(), BestTextArea(last.Area));
        ShowMeasureForm(false);
        EXPECT_EQ(form.View->Editor->EditMode, emSelectObject);

        Menu(form, "miSaveMap");
        script.ExpectInput(QStringLiteral("View name")).Answer(QStringLiteral("Paddocks"));
        Menu(form, "miSaveViewAs");

        script.ExpectForm(QStringLiteral("MapSketchForm"))
            .Do([](TForm& sketch) {
                TMapView* view = static_cast<TMapSketchForm&>(sketch).View.get();
                QApplication::processEvents();
                std::vector<QPoint> corners;
                for (const auto& [x, y] : {std::pair{2500.0, 500.0}, {3500.0, 500.0}, {3500.0, 1500.0}}) {
                    QPoint p;
                    view->MapLPtoDP(x, y, p);
                    corners.push_back(p);
                }
                DrawPolygon(view, corners);
            })
            .Click(QStringLiteral("btOK"));
        Menu(form, "miSketchPad");
        ASSERT_EQ(paddocks->Objects.Count(), 2) << "the sketch's paddock is on the layer";
        TMapObject* sketched = paddocks->Objects.GetObject(1);
        EXPECT_NEAR(sketched->Bounds.West, 2500, 20);
        EXPECT_NEAR(sketched->Bounds.East, 3500, 20);
        Menu(form, "miSaveMap");

        // Checkpoints are for map administrators: the host's login makes its user one.
        try {
            Menu(form, "miCheckpoints");
            ADD_FAILURE() << "the checkpoints opened for a user who is no map administrator";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Function only available to Map administrators"));
        }
        EXPECT_EQ(MapCheckpointsForm(), nullptr);
        form.Manager()->IsAdmin = true;
        Menu(form, "miCheckpoints");
        TMapCheckpointsForm* checkpoints = MapCheckpointsForm();
        ASSERT_TRUE(checkpoints);
        script.ExpectForm(QStringLiteral("MapNewCheckpointForm"))
            .Do([](TForm& dialog) { Type(dialog, "edDescription", QStringLiteral("Paddocks fenced")); })
            .Click(QStringLiteral("btOK"));
        Press(*checkpoints, "btCreate");
        PickEntry(*checkpoints, QStringLiteral("Show starting map"));
        Press(*checkpoints, "btShow");
        EXPECT_TRUE(form.View->GetReadOnly());
        EXPECT_DOUBLE_EQ(form.View->GetDrawingDate(), 1.0) << "the map as it started";
        PickEntry(*checkpoints, QStringLiteral("Paddocks fenced"));
        Press(*checkpoints, "btShow");
        EXPECT_DOUBLE_EQ(form.View->GetDrawingDate(),
                         MapSQLScalarFloat(QStringLiteral("SELECT CheckpointDate FROM Checkpoints"), -1, MapNoClient, AliasA))
            << "the map as it was at the checkpoint";
        EXPECT_TRUE(form.View->GetReadOnly()) << "not after the last checkpoint";
        QTest::mouseClick(form.View->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        EXPECT_EQ(paddocks->Objects.Count(), 2) << "nothing drawn on the past";
        Press(*checkpoints, "btClose");
        EXPECT_FALSE(form.View->GetReadOnly());

        script.ExpectForm(QStringLiteral("WaypointPrefixForm"))
            .Do([](TForm& dialog) { Type(dialog, "edPrefix", QStringLiteral("BORE")); })
            .Click(QStringLiteral("btOK"));
        Menu(form, "miWaypointPrefix");
        EXPECT_EQ(MapWayPointPrefix(), QStringLiteral("BORE"));
        script.Verify();
    }
    EXPECT_EQ(MapDrawBarForm(), nullptr) << "the drawing tools go with their host";

    TMapViewHostForm other(AliasB);
    other.show();
    QApplication::processEvents();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
    Menu(other, "miOpenMap");
    TMapLayer* paddocks = other.View->GetDefaultMap() ? other.View->GetDefaultMap()->FindLayer(QStringLiteral("Paddocks")) : nullptr;
    ASSERT_TRUE(paddocks);
    paddocks->ForceLoad();
    EXPECT_EQ(paddocks->Objects.Count(), 2);
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT Count(*) FROM Checkpoints WHERE Description='Paddocks fenced'"), -1, MapNoClient, AliasB), 1);
    script.Verify();
}
