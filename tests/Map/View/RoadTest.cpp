#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Model/MapFixture.h"
#include "tools/mapview/MapViewHost.h"
#include "tests/Map/View/HostDriving.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using MapViewRoadTest = MapFixture;

namespace {

using MapHostDriving::Menu;

void Click(TMapViewHostForm& form, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QTest::mouseClick(form.View->PaintBox, button, keys, at);
}

struct TShownView {
    TMapRect Window;
    QString Layers;
};

TShownView Shown(const TMapView& view)
{
    TShownView shown{view.Window, QString()};
    QStringList layers;
    for (int i = 0; i < view.VisibleLayerCount(); ++i) {
        const TVisibleLayer& e = view.GetVisibleLayer(i);
        layers << e.Layer->Description() + (e.Shown ? QString() : QStringLiteral(" (hidden)"));
    }
    shown.Layers = layers.join(QStringLiteral(", "));
    return shown;
}

} // namespace

// From the empty map database through the host's menus and the mouse alone: a new map "Farm", a
// paddock drawn with the polygon tool, the map saved and opened again by another user's program, the
// view saved as "Paddocks" and reopened with its window, layers and visibility, a temporary view
// saved twice, and the view printed.
TEST_F(MapViewRoadTest, FarmDrawnSavedAndReopened)
{
    int paddockID = 0;
    TShownView saved;
    {
        TMapViewHostForm form(AliasA);
        form.show();
        QApplication::processEvents();
        TModalScript script;
        script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
        Menu(form, "miNewMap");
        script.ExpectInput(QStringLiteral("West North East South")).Answer(QStringLiteral("0 3000 4000 0"));
        Menu(form, "miWindow");
        Menu(form, "miSaveMap");
        int reported = 0;
        form.View->OnNewObject = [&](TMapView*, TMapObject*, bool&) { ++reported; };
        TMapLayer* paddocks = form.View->Editor->ActiveLayer;
        ASSERT_TRUE(paddocks);
        EXPECT_EQ(paddocks->Description(), QStringLiteral("Paddocks"));
        paddocks->SetFlagsDirect(paddocks->Flags() - lfModified);

        Menu(form, "miPolygon");
        const std::vector<QPoint> clicks{{100, 100}, {300, 100}, {300, 250}, {100, 250}};
        std::vector<TLogPoint> expected;
        for (const QPoint& p : clicks) {
            TLogPoint lp;
            form.View->MapDPtoLP(p.x(), p.y(), lp);
            expected.push_back(lp);
            Click(form, p);
        }
        Click(form, QPoint(300, 250), Qt::RightButton);
        ASSERT_EQ(paddocks->Objects.Count(), 1);
        TMapObject* paddock = paddocks->Objects.GetObject(0);
        ASSERT_EQ(paddock->PointCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(paddock->Point(i)->GetX(), expected[size_t(i)].X, 1e-6);
            EXPECT_NEAR(paddock->Point(i)->GetY(), expected[size_t(i)].Y, 1e-6);
        }
        EXPECT_EQ(reported, 1);
        EXPECT_TRUE(paddocks->Flags().Contains(lfModified));
        EXPECT_EQ(form.View->Editor->EditMode, emMovePoint);
        form.StatusBar->SetSimpleText(QString());
        QTest::mouseMove(form.View->PaintBox, QPoint(200, 200));
        EXPECT_FALSE(form.StatusBar->SimpleText().isEmpty()) << "the status line follows the mouse";

        const TMapRect before = form.View->Window;
        TLogPoint centre;
        form.View->MapDPtoLP(200, 120, centre);
        Click(form, QPoint(200, 120), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(paddock->PointCount(), 4) << "a Ctrl + click edits nothing";
        EXPECT_NEAR((form.View->Window.West + form.View->Window.East) / 2, centre.X, 1e-6);
        EXPECT_NEAR(form.View->Window.East - form.View->Window.West, before.East - before.West, 1e-6);

        Menu(form, "miSaveMap");
        paddockID = paddock->GetID();
        script.ExpectInput(QStringLiteral("View name")).Answer(QStringLiteral("Paddocks"));
        Menu(form, "miSaveViewAs");
        EXPECT_EQ(form.View->ActiveView, QStringLiteral("Paddocks"));
        saved = Shown(*form.View);

        Menu(form, "miSaveTempView");
        Menu(form, "miSaveTempView");
        const QString pdf = TempFile(QStringLiteral("farm.pdf"));
        script.ExpectSaveFile().Answer(pdf);
        Menu(form, "miPrint");
        QFile printed(pdf);
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        EXPECT_TRUE(printed.read(4) == "%PDF");
        EXPECT_NEAR(form.View->Window.West, saved.Window.West, 1e-9) << "printing leaves the window";
        script.Verify();
    }
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT Count(*) FROM Views WHERE Description='@@@ZTempWorkView'"), -1, MapNoClient, AliasA), 1);
    TComboBox list;
    FillMapViewList(&list, vtUserView, AliasA);
    ASSERT_EQ(list.Items().Count(), 1) << "the temporary view is in no list";
    EXPECT_EQ(list.Items().Strings(0), QStringLiteral("Paddocks"));

    // Another user's program opens the view.
    TMapViewHostForm other(AliasB);
    other.show();
    QApplication::processEvents();
    TModalScript script;
    script.ExpectInput(QStringLiteral("View name")).Answer(QStringLiteral("Paddocks"));
    Menu(other, "miOpenView");
    script.Verify();
    const TShownView reopened = Shown(*other.View);
    EXPECT_EQ(reopened.Layers, saved.Layers);
    EXPECT_NEAR(reopened.Window.West, saved.Window.West, 1e-6);
    EXPECT_NEAR(reopened.Window.North, saved.Window.North, 1e-6);
    EXPECT_NEAR(reopened.Window.East, saved.Window.East, 1e-6);
    EXPECT_NEAR(reopened.Window.South, saved.Window.South, 1e-6);
    TMapLayer* paddocks = other.View->GetDefaultMap()->FindLayer(QStringLiteral("Paddocks"));
    ASSERT_TRUE(paddocks);
    if (!paddocks->Flags().Contains(lfInMemory))
        paddocks->ForceLoad();
    ASSERT_EQ(paddocks->Objects.Count(), 1);
    EXPECT_EQ(paddocks->Objects.GetObject(0)->GetID(), paddockID);
    EXPECT_EQ(paddocks->Objects.GetObject(0)->PointCount(), 4);
    const QImage shown = other.View->PaintBox->grab().toImage();
    const TMapRect b = paddocks->Objects.GetObject(0)->Bounds;
    QPoint edge;
    other.View->MapLPtoDP(b.West, (b.North + b.South) / 2, edge);
    int inked = 0;
    for (int dx = -1; dx <= 1; ++dx)
        if ((shown.pixel(edge.x() + dx, edge.y()) & 0xFFFFFF) != 0xFFFFFF)
            ++inked;
    EXPECT_GT(inked, 0) << "the paddock's west boundary is drawn";
}
