#include "tests/Map/View/ViewFixture.h"

#include "src/Platform/Rtl/QuestionBox.h"
#include "src/Platform/Vcl/ModalScript.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "src/Controls/CellGrid.h"

using ViewEditTest = ViewFixture;

namespace {

std::vector<std::pair<double, double>> PointsOf(const TMapObject* object)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < object->PointCount(); ++i)
        points.emplace_back(object->Point(i)->GetX(), object->Point(i)->GetY());
    return points;
}

} // namespace

// Drawing a paddock with the polygon tool: four left clicks and a right click make one four-point
// polygon, reported once, the layer modified, the editor moving its points; a Ctrl + click only
// recentres the view.
TEST_F(ViewEditTest, PolygonDrawnWithTheMouse)
{
    Farm->ClearModifiedFlags();
    ASSERT_FALSE(Boundaries->Flags().Contains(lfModified));
    View->EditModeSet(emCreateObject, Boundaries, otPolygon);
    std::vector<TMapEditMode> changed;
    View->OnEditModeChanged = [&](TMapView*, TMapEditMode mode) { changed.push_back(mode); };
    for (const QPoint& p : {QPoint(100, 100), QPoint(300, 100), QPoint(300, 250), QPoint(100, 250)})
        Click(p.x(), p.y());
    EXPECT_EQ(NewObjects, 0) << "not reported while it is drawn";
    Click(300, 250, Qt::RightButton);
    ASSERT_EQ(Boundaries->Objects.Count(), 1);
    TMapObject* paddock = Boundaries->Objects.GetObject(0);
    EXPECT_EQ(paddock->ObjectType(), otPolygon);
    using P = std::pair<double, double>;
    EXPECT_EQ(PointsOf(paddock), (std::vector<P>{{100, 200}, {300, 200}, {300, 50}, {100, 50}}));
    EXPECT_EQ(NewObjects, 1);
    EXPECT_TRUE(Boundaries->Flags().Contains(lfModified));
    EXPECT_EQ(View->Editor->EditMode, emMovePoint);
    EXPECT_EQ(View->Editor->ActiveObject, paddock);
    EXPECT_EQ(changed, std::vector<TMapEditMode>{emMovePoint});

    const TMapRect before = View->Window;
    Click(300, 150, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(PointsOf(paddock).size(), 4u) << "no edit";
    EXPECT_NEAR(View->Window.West, before.West + 100, 1e-9);
    EXPECT_NEAR(View->Window.North, before.North, 1e-9);
}

// Right clicks that end a shape too small to stand: a polygon of two points and a line of one point
// go; a line of two points stays.
TEST_F(ViewEditTest, RightClickDiscardsUnfinishedObjects)
{
    struct TCase {
        int Type;
        int Clicks;
        int Left;
    };
    for (const TCase& c : {TCase{otPolygon, 2, 0}, TCase{otLine, 1, 0}, TCase{otLine, 2, 1}}) {
        SCOPED_TRACE(c.Type * 10 + c.Clicks);
        View->EditModeSet(emCreateObject, Boundaries, c.Type);
        for (int i = 0; i < c.Clicks; ++i)
            Click(50 + 60 * i, 60 + 40 * i);
        Click(10, 10, Qt::RightButton);
        EXPECT_EQ(Boundaries->Objects.Count(), c.Left);
        while (Boundaries->Objects.Count() > 0)
            delete Boundaries->Objects.GetObject(0);
        View->ResetEdit();
    }
    EXPECT_EQ(NewObjects, 1);
}

// A hole drawn inside a paddock becomes the paddock's second ring (no new object, not reported); one
// clicked outside every paddock is a polygon of its own.
TEST_F(ViewEditTest, HoleInsideAndOutsideAPaddock)
{
    TMapObject* paddock = Polygon(Boundaries, {{50, 50}, {250, 50}, {250, 250}, {50, 250}});
    View->EditModeSet(emCreateObject, Boundaries, otInnerPolygon);
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, {150.0, 100.0}, {150.0, 150.0}}) {
        const QPoint p = Pixel(x, y);
        Click(p.x(), p.y());
    }
    Click(10, 10, Qt::RightButton);
    EXPECT_EQ(Boundaries->Objects.Count(), 1);
    EXPECT_EQ(paddock->PointCount(), 7);
    EXPECT_TRUE(paddock->Point(4)->Flags().Contains(pfBreak));
    EXPECT_EQ(NewObjects, 0);

    View->EditModeSet(emCreateObject, Boundaries, otInnerPolygon);
    for (const auto& [x, y] : {std::pair{300.0, 100.0}, {350.0, 100.0}, {350.0, 150.0}}) {
        const QPoint p = Pixel(x, y);
        Click(p.x(), p.y());
    }
    Click(10, 10, Qt::RightButton);
    ASSERT_EQ(Boundaries->Objects.Count(), 2);
    EXPECT_EQ(Boundaries->Objects.GetObject(1)->ObjectType(), otPolygon);
    EXPECT_EQ(Boundaries->Objects.GetObject(1)->PointCount(), 3);
    EXPECT_EQ(NewObjects, 1);
}

// The delete-point tool keeps the third point of a main ring with its message, and takes a whole
// hole of three points.
TEST_F(ViewEditTest, DeletingPointsOfRings)
{
    TMapObject* paddock = Polygon(Boundaries, {{50, 50}, {250, 50}, {250, 250}, {100, 100}, {150, 100}, {150, 150}});
    paddock->Point(3)->SetFlags(paddock->Point(3)->Flags() + pfBreak);
    Polygon(Boundaries, {{300, 50}, {350, 50}, {350, 100}, {300, 100}});
    View->Editor->SetActiveLayer(Boundaries);
    View->Editor->SetEditMode(emDeletePoint);
    View->Editor->SetActiveObject(paddock);
    const QPoint corner = Pixel(250, 250);
    Click(corner.x(), corner.y());
    EXPECT_EQ(paddock->PointCount(), 6);
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages.last(),
              QStringLiteral("Point not deleted - You can't have less than three points!\r\rHint: use the delete object button if you want to "
                             "remove the object."));
    const QPoint hole = Pixel(150, 150);
    Click(hole.x(), hole.y());
    EXPECT_EQ(paddock->PointCount(), 3) << "the hole went whole";
}

// Moving a vertex two paddocks share: Shift + release moves it in both, a plain release only in the
// active one. Shift + clicks build a selection whose IDs the host reads.
TEST_F(ViewEditTest, SharedVertexAndSelection)
{
    TMapObject* west = Polygon(Boundaries, {{50, 50}, {150, 50}, {150, 150}, {50, 150}});
    TMapObject* east = Polygon(Boundaries, {{150, 50}, {250, 50}, {250, 150}, {150, 150}});
    View->Editor->SetActiveLayer(Boundaries);
    View->Editor->SetEditMode(emMovePoint);
    View->Editor->SetActiveObject(west);
    Drag(Pixel(150, 150), Pixel(160, 170), Qt::ShiftModifier);
    EXPECT_EQ(west->Point(2)->GetX(), 160);
    EXPECT_EQ(west->Point(2)->GetY(), 170);
    EXPECT_EQ(east->Point(3)->GetX(), 160) << "the shared vertex moved with it";
    EXPECT_EQ(east->Point(3)->GetY(), 170);

    Drag(Pixel(150, 50), Pixel(140, 40));
    EXPECT_EQ(west->Point(1)->GetX(), 140);
    EXPECT_EQ(east->Point(0)->GetX(), 150) << "without Shift only the active paddock";

    TMapObject* third = Polygon(Boundaries, {{300, 50}, {350, 50}, {350, 100}, {300, 100}});
    west->SetID(10);
    east->SetID(11);
    third->SetID(12);
    View->Editor->SetActiveObject(nullptr);
    View->Editor->SelectedObjects.clear();
    // Shift + clicks inside each paddock, west first.
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, {200.0, 100.0}, {325.0, 75.0}}) {
        const QPoint p = Pixel(x, y);
        Click(p.x(), p.y(), Qt::LeftButton, Qt::ShiftModifier);
    }
    EXPECT_EQ(View->Editor->GetSelectedObjectIDs(), QStringLiteral("10, 11, 12"));
    const QPoint p = Pixel(200, 100);
    Click(p.x(), p.y(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(View->Editor->GetSelectedObjectIDs(), QStringLiteral("10, 12")) << "a second Shift + click takes it out";
    Click(p.x(), p.y());
    EXPECT_EQ(View->Editor->GetSelectedObjectIDs(), QString()) << "a plain click clears it";
}

// The modes: a zoom returns to the mode before it, a request to choose any object reports choosing,
// a read-only view refuses the editing modes silently; drawing needs a layer.
TEST_F(ViewEditTest, EditModeChanges)
{
    std::vector<TMapEditMode> changed;
    View->OnEditModeChanged = [&](TMapView*, TMapEditMode mode) { changed.push_back(mode); };
    View->Editor->SetActiveLayer(Boundaries);
    View->Editor->SetEditMode(emCreateObject);
    View->Editor->SetEditMode(emZoom);
    View->Editor->SetEditMode(emEndZoom);
    EXPECT_EQ(View->Editor->EditMode, emCreateObject);
    View->Editor->SetEditMode(emChooseAnyObject);
    EXPECT_EQ(changed, (std::vector<TMapEditMode>{emCreateObject, emCreateObject, emChooseObject}));
    EXPECT_TRUE(View->Editor->ChooseAnyObject);

    View->SetReadOnly(true);
    EXPECT_THROW(View->Editor->SetEditMode(emMovePoint), EAbort);
    View->SetReadOnly(false);
    View->Editor->SetActiveLayer(nullptr);
    EXPECT_THROW(View->Editor->SetEditMode(emCreateObject), EMapError);

    View->Editor->SetObjectType(otSymbol);
    EXPECT_EQ(View->Editor->Style.FontHeight, 150);
    EXPECT_EQ(View->Editor->Style.FontUnits, fuFontMetres);
    EXPECT_EQ(View->Editor->Style.FillChar, 'G');
    View->Editor->SetObjectType(otLabel);
    EXPECT_EQ(Manager->GetFontName(View->Editor->Style.FontID), QStringLiteral("Arial"));
    EXPECT_EQ(View->Editor->Style.FontHeight, 12);
    View->Editor->ObjectType = otInnerPolygon;
    EXPECT_EQ(View->Editor->GetBaseObjectType(), otPolygon);
}

// Object operations: a relative move towards smaller X, refused as a whole at the restriction; the
// absolute move puts the first point on the place; the drawing order; a circle's radius on the grid.
TEST_F(ViewEditTest, MovingOrderingAndCircles)
{
    TMapObject* a = Polygon(Boundaries, {{100, 100}, {150, 100}, {150, 150}});
    TMapObject* b = Polygon(Boundaries, {{200, 100}, {250, 100}, {250, 150}});
    EXPECT_TRUE(View->MoveObjectRelEx(a, 10, 0));
    EXPECT_EQ(a->Point(0)->GetX(), 90);
    View->MoveObjectAbs(a, 20, 30);
    EXPECT_EQ(a->Point(0)->GetX(), 20);
    EXPECT_EQ(a->Point(0)->GetY(), 30);
    EXPECT_EQ(a->Point(2)->GetX(), 70);
    EXPECT_EQ(a->Point(2)->GetY(), 80);

    View->SetRestrictedMapRect(MapRect(0, 300, 400, 0));
    View->SetRestrictedView(true);
    EXPECT_FALSE(View->MoveObjectRelEx(a, 30, 0)) << "its first point would leave the restriction";
    EXPECT_EQ(a->Point(1)->GetX(), 70) << "nothing moved";
    View->SetRestrictedView(false);

    View->Editor->SetActiveObject(a);
    View->MoveObjectToFront(nullptr);
    EXPECT_EQ(Boundaries->Objects.GetObject(1), a);
    View->MoveObjectToBack(b);
    EXPECT_EQ(Boundaries->Objects.GetObject(0), b);

    auto* circle = new TMapObject(Boundaries, otCircle);
    new TMapPoint(circle, 990, 2010, 0);
    new TMapPoint(circle, 1010, 1990, 0);
    circle->UpdateBounds();
    View->SetCircleRadius(circle, 50);
    EXPECT_NEAR(circle->Point(0)->GetX(), 950, 1e-6);
    EXPECT_NEAR(circle->Point(0)->GetY(), 2050, 1e-6);
    EXPECT_NEAR(circle->Point(1)->GetX(), 1050, 1e-6);
    EXPECT_NEAR(circle->Point(1)->GetY(), 1950, 1e-6);
}

// Deleting the objects of the shown layers: all, those meeting the window, or only those entirely in
// it; a layer that keeps its history archives what went, so that an earlier date still shows it.
TEST_F(ViewEditTest, DeletingVisibleObjects)
{
    struct TCase {
        const char* Name;
        bool Restrict, Exclude;
        int Left;
    };
    for (const TCase& c : {TCase{"all", false, false, 0}, TCase{"meeting the window", true, false, 1}, TCase{"inside it", true, true, 2}}) {
        SCOPED_TRACE(c.Name);
        while (Boundaries->Objects.Count() > 0)
            delete Boundaries->Objects.GetObject(0);
        Polygon(Boundaries, {{100, 100}, {150, 100}, {150, 150}});
        Polygon(Boundaries, {{350, 100}, {450, 100}, {450, 150}});
        Polygon(Boundaries, {{5000, 5000}, {5050, 5000}, {5050, 5050}});
        View->DeleteVisibleObjects(c.Restrict, c.Exclude, false);
        EXPECT_EQ(Boundaries->Objects.Count(), c.Left);
    }
}

// The delete dialog answered through the modal seam: Cancel deletes nothing, "Delete all" everything.
TEST_F(ViewEditTest, DeleteDialogThroughTheForm)
{
    Polygon(Boundaries, {{100, 100}, {150, 100}, {150, 150}});
    Polygon(Boundaries, {{5000, 5000}, {5050, 5000}, {5050, 5050}});
    {
        TModalScript script;
        script.ExpectForm(QStringLiteral("MapDeleteObjectsForm")).Click(QStringLiteral("btCancel"));
        View->DeleteVisibleObjects();
    }
    EXPECT_EQ(Boundaries->Objects.Count(), 2);
    {
        TModalScript script;
        script.ExpectForm(QStringLiteral("MapDeleteObjectsForm"))
                          .Do([](TForm& form) {
                              auto* all = form.findChild<QRadioButton*>(QStringLiteral("rbAll"));
                              ASSERT_TRUE(all);
                              QTest::mouseClick(all, Qt::LeftButton);
                              auto* combo = form.findChild<QWidget*>(QStringLiteral("cbRestrict"));
                              EXPECT_FALSE(combo->isEnabled());
                          })
                          .Click(QStringLiteral("btOK"));
        View->DeleteVisibleObjects();
    }
    EXPECT_EQ(Boundaries->Objects.Count(), 0);
}

// On a layer that keeps its history, deleting the shown objects archives them: the view at the
// checkpoint still shows the paddock, today's view does not.
TEST_F(ViewEditTest, DeletedObjectsStayInTheHistory)
{
    const TDateTime d1 = 46000, d2 = 46010, d3 = 46020;
    Boundaries->SetFlagsDirect(Boundaries->Flags() + lfTrackChanges);
    Manager->SetNow(d1);
    TMapObject* paddock = Polygon(Boundaries, {{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    Farm->SaveToFile();
    Manager->SetNow(d2);
    Farm->CreateCheckpoint(QStringLiteral("Spring"), d2);
    Manager->SetNow(d3);
    Q_UNUSED(paddock);
    EXPECT_EQ(View->DeleteVisibleObjects(false, false, false), 1);
    ASSERT_EQ(Boundaries->Objects.Count(), 1) << "the archived paddock";
    TMapObject* archived = Boundaries->Objects.GetObject(0);
    EXPECT_TRUE(archived->IsCurrent(d2));
    EXPECT_FALSE(archived->IsCurrent(d3 + 1));

    const auto outline = [this] {
        const QImage picture = View->DrawToUserBitmap();
        return picture.pixel(Pixel(100, 150)) & 0xFFFFFF;
    };
    EXPECT_EQ(outline(), 0xFFFFFFu) << "today the paddock is gone";
    View->SetDrawingDate(d2);
    EXPECT_TRUE(View->GetReadOnly());
    EXPECT_EQ(outline(), 0u) << "at the checkpoint it is drawn";
}

// The circle's statistics from the view's own coordinates: a circle on the grid gives the centre of
// its grid corners, a circle in degrees the centre of its degrees.
TEST_F(ViewEditTest, CircleStatisticsInTheViewsSystem)
{
    auto* circle = new TMapObject(Boundaries, otCircle);
    new TMapPoint(circle, 500000 - 50, 6100000 + 50, 0);
    new TMapPoint(circle, 500000 + 50, 6100000 - 50, 0);
    circle->UpdateBounds();
    double lon = 0, lat = 0, zoneOut = 0;
    ConvertCoords(mcMGA94, 500000, 6100000, 55, mcWGS84, lon, lat, zoneOut);
    ASSERT_NEAR(lon, 147, 0.01) << "the middle of zone 55";
    const QString onGrid = View->ShowCircleStats(circle);
    EXPECT_TRUE(onGrid.contains(LogPtToText(mcWGS84, LogPoint(lon, lat), cdDegreesMinutesSeconds))) << onGrid.toStdString();

    Farm->CoordSystem = mcWGS84;
    View->CoordSystem = mcWGS84;
    circle->Point(0)->SetX(lon - 0.001);
    circle->Point(0)->SetY(lat + 0.001);
    circle->Point(1)->SetX(lon + 0.001);
    circle->Point(1)->SetY(lat - 0.001);
    const QString inDegrees = View->ShowCircleStats(circle);
    EXPECT_TRUE(inDegrees.contains(LogPtToText(mcWGS84, LogPoint(lon, lat), cdDegreesMinutesSeconds))) << inDegrees.toStdString();
    EXPECT_TRUE(inDegrees.startsWith(QStringLiteral("Circle Statistics:\rCentre is at ")));
}

// A right-button band of 7 pixels wide counts as a click (the circle's statistics), one of 8 by 6
// zooms to it; either way the mode before the zoom comes back.
TEST_F(ViewEditTest, ZoomBandOrClick)
{
    auto* circle = new TMapObject(Boundaries, otCircle);
    new TMapPoint(circle, 500000 - 50, 6100000 + 50, 0);
    new TMapPoint(circle, 500000 + 50, 6100000 - 50, 0);
    circle->UpdateBounds();
    View->Editor->SetActiveLayer(Boundaries);
    View->Editor->SetEditMode(emMovePoint);
    View->Editor->ActiveObject = circle;
    const TMapRect before = View->Window;
    Messages.clear();
    QTest::mousePress(View->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(View->Editor->EditMode, emZoom);
    QTest::mouseMove(View->PaintBox, QPoint(107, 120));
    QTest::mouseRelease(View->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(107, 120));
    EXPECT_EQ(View->Editor->EditMode, emMovePoint);
    EXPECT_EQ(View->Window.West, before.West);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().startsWith(QStringLiteral("Circle Statistics:")));

    std::vector<int> zooms;
    View->BeforeZoom = [&] { zooms.push_back(1); };
    View->AfterZoom = [&] { zooms.push_back(2); };
    QTest::mousePress(View->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(View->PaintBox, QPoint(180, 160));
    QTest::mouseRelease(View->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(180, 160));
    EXPECT_EQ(View->Editor->EditMode, emMovePoint);
    EXPECT_EQ(zooms, (std::vector<int>{1, 2}));
    EXPECT_NEAR(View->Window.West, 100, 1e-6);
    EXPECT_NEAR(View->Window.North, 200, 1e-6);
    EXPECT_NEAR(View->Window.East, 180, 1e-6);
    EXPECT_NEAR(View->Window.South, 140, 1e-6);
}

// Inserting on a polygon's closing segment puts the new point before the ring's first point and the
// point follows the mouse until the button comes up; then the tool is ready for the next point.
TEST_F(ViewEditTest, InsertingAPoint)
{
    TMapObject* paddock = Polygon(Boundaries, {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    View->Editor->SetActiveLayer(Boundaries);
    View->Editor->SetEditMode(emInsertPoint);
    View->Editor->SetActiveObject(paddock);
    Drag(Pixel(100, 150), Pixel(90, 150));
    ASSERT_EQ(paddock->PointCount(), 5);
    EXPECT_EQ(paddock->Point(0)->GetX(), 90) << "the closing segment's new point leads the ring";
    EXPECT_EQ(paddock->Point(0)->GetY(), 150);
    EXPECT_EQ(paddock->Point(1)->GetX(), 100);
    EXPECT_EQ(View->Editor->EditMode, emInsertPoint);
}

// Measuring: each click fixes a segment and tells the host its length, the running total and the
// bearing; a right click starts again.
TEST_F(ViewEditTest, MeasuringDistances)
{
    std::vector<TMapMeasure> measured;
    View->OnMeasure = [&](TMapView*, const TMapMeasure& m) { measured.push_back(m); };
    View->Editor->SetEditMode(emMeasureDistance);
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, {130.0, 140.0}, {130.0, 240.0}}) {
        const QPoint p = Pixel(x, y);
        Click(p.x(), p.y());
    }
    ASSERT_GE(measured.size(), 2u);
    const TMapMeasure& last = measured.back();
    EXPECT_NEAR(last.Distance, 100, 1e-6);
    EXPECT_NEAR(last.Cumulative, 150, 1e-6);
    EXPECT_NEAR(last.NorthSouth, 100, 1e-6);
    EXPECT_EQ(View->Editor->EditMode, emMeasureDistanceGotFirst);
    Click(10, 10, Qt::RightButton);
    EXPECT_EQ(View->Editor->EditMode, emMeasureDistance);
    EXPECT_EQ(View->MeasureTotal, 0);
    EXPECT_EQ(View->WorkLayer->Objects.Count(), 0) << "the measuring line went";
}

// Panning: the grabbed map point stays under the mouse.
TEST_F(ViewEditTest, DraggingTheMap)
{
    View->Editor->SetEditMode(emDragMap);
    QTest::mousePress(View->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(View->Editor->EditMode, emDraggingMap);
    QTest::mouseMove(View->PaintBox, QPoint(250, 170));
    QTest::mouseRelease(View->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(250, 170));
    EXPECT_EQ(View->Editor->EditMode, emDragMap);
    EXPECT_NEAR(View->Window.West, -50, 1e-6);
    EXPECT_NEAR(View->Window.North, 320, 1e-6);
}

// The radius dialog: a radius typed into its edit and OK moves the circle's corners; Cancel leaves it.
TEST_F(ViewEditTest, CircleRadiusThroughTheDialog)
{
    auto* circle = new TMapObject(Boundaries, otCircle);
    new TMapPoint(circle, 990, 2010, 0);
    new TMapPoint(circle, 1010, 1990, 0);
    circle->UpdateBounds();
    View->Editor->SetActiveObject(circle);
    TModalScript script;
    script.ExpectForm(QStringLiteral("CircleRadiusForm")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(View->ShowCircleRadiusDlg(nullptr));
    EXPECT_EQ(circle->Point(0)->GetX(), 990);
    script.ExpectForm(QStringLiteral("CircleRadiusForm"))
        .Do([](TForm& form) {
            auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            ASSERT_TRUE(edit);
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("50"));
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(View->ShowCircleRadiusDlg(nullptr));
    EXPECT_NEAR(circle->Point(0)->GetX(), 950, 1e-6);
    EXPECT_NEAR(circle->Point(1)->GetY(), 1950, 1e-6);
    script.Verify();
}

// The areas of the shown layers in their dialog: with the restriction only what lies entirely in the
// window; clicking the check box off counts everything.
TEST_F(ViewEditTest, ObjectAreasDialog)
{
    Farm->CoordSystem = mcWGS84;
    View->CoordSystem = mcWGS84;
    View->SetMapWindow(147.0, -35.0, 147.04, -35.03);
    Polygon(Boundaries, {{147.01, -35.01}, {147.02, -35.01}, {147.02, -35.02}, {147.01, -35.02}});
    Polygon(Boundaries, {{147.03, -35.01}, {147.05, -35.01}, {147.05, -35.02}, {147.03, -35.02}});
    const auto restricted = View->PolyAreaRows(true);
    const auto all = View->PolyAreaRows(false);
    ASSERT_EQ(restricted.size(), 1u);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(restricted[0].first, QStringLiteral("Boundaries"));
    EXPECT_NE(restricted[0].second, all[0].second);
    TModalScript script;
    script.ExpectForm(QStringLiteral("PolygonAreasDialog"))
        .Do([&](TForm& form) {
            auto* grid = form.findChild<TkxCellGrid*>(QStringLiteral("sgDisplay"));
            ASSERT_TRUE(grid);
            EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Map Layer"));
            EXPECT_EQ(grid->Cells(1, 1), restricted[0].second);
            QTest::mouseClick(form.findChild<QCheckBox*>(QStringLiteral("cbRestrict")), Qt::LeftButton);
            EXPECT_EQ(grid->Cells(1, 1), all[0].second);
        })
        .Click(QStringLiteral("btOK"));
    View->ShowPolyAreas();
    script.Verify();
}
