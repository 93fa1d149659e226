#include "tests/Map/View/ViewFixture.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Dialogs/MapDrawTools.h"
#include "src/Map/Dialogs/MapSketchPad.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

class EditToolsTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        TNTRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        reg.DeleteKey(QStringLiteral("\\Software\\TavTests\\EditTools"));
        for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
            SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\TavTests\\EditTools"));
    }
    void TearDown() override
    {
        CloseDrawBar();
        if (TMapMeasureForm* form = MapMeasureForm())
            delete form;
        ViewFixture::TearDown();
    }

    // The object buttons' names that can be pressed, in the bar's order.
    static QStringList Enabled(QWidget* bar)
    {
        QStringList names;
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
            if (b->isEnabled())
                names << b->objectName();
        return names;
    }
    static QString Checked(QWidget* bar)
    {
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
            if (b->isChecked())
                return b->objectName();
        return QString();
    }
    static void ClickOn(QWidget* parent, const char* name)
    {
        auto* b = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() / 2));
    }
};

} // namespace

// The drawing tools follow the active layer: no object button without one, only the type of a
// restricted layer (which becomes the type drawn), every one for an unrestricted layer. The buttons
// set the edit modes and the type drawn, which the layer keeps; the snap buttons set the view's
// snapping. The window keeps one registration of its bar and takes it away again when freed.
TEST_F(EditToolsTest, DrawBarFollowsLayerAndSetsModes)
{
    TMapLayer* tracks = Farm->CreateLayer(Paddocks, QStringLiteral("Tracks"));
    tracks->SetRestrictedObjectType(otLine);
    TMapLayer* dams = Farm->CreateLayer(Paddocks, QStringLiteral("Dams"));
    dams->SetRestrictedObjectType(otPolygon);
    ShowDrawBar(View.get(), true);
    ShowDrawBar(View.get(), true);
    TMapDrawBarForm* bar = MapDrawBarForm();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(View->EditToolbars, std::vector<QWidget*>({bar->MapDrawToolBar1})) << "registered once";
    EXPECT_EQ(View->ObjectsToolbar, bar->ObjectsToolbar);
    EXPECT_TRUE(Enabled(bar->ObjectsToolbar).isEmpty()) << "no layer";

    View->Editor->SetActiveLayer(tracks);
    EXPECT_EQ(Enabled(bar->ObjectsToolbar), QStringList({"btLine"}));
    EXPECT_EQ(Checked(bar->ObjectsToolbar), QStringLiteral("btLine"));
    EXPECT_EQ(View->Editor->ObjectType, otLine);
    EXPECT_EQ(bar->pnLayer->Text(), QStringLiteral("Tracks"));
    View->Editor->SetActiveLayer(dams);
    EXPECT_EQ(Enabled(bar->ObjectsToolbar), QStringList({"btPolygon", "btHole", "btOuter"}));
    View->Editor->SetActiveLayer(Boundaries);
    EXPECT_EQ(Enabled(bar->ObjectsToolbar).size(), 9);

    ClickOn(bar->ObjectsToolbar, "btCircle");
    EXPECT_EQ(View->Editor->ObjectType, otCircle);
    EXPECT_EQ(Boundaries->CurrentObjectType, otCircle);
    struct TMode {
        const char* Button;
        TMapEditMode Mode;
    };
    for (const TMode& m : {TMode{"btCreate", emCreateObject}, TMode{"btSelect", emSelectObject}, TMode{"btMeasure", emMeasureDistance},
                           TMode{"btInsert", emInsertPoint}, TMode{"btPan", emDragMap}}) {
        SCOPED_TRACE(m.Button);
        ClickOn(bar->MapDrawToolBar1, m.Button);
        EXPECT_EQ(View->Editor->EditMode, m.Mode);
        EXPECT_EQ(Checked(bar->MapDrawToolBar1), QString::fromLatin1(m.Button));
    }

    Press(*bar, "rbSnapCoarse");
    EXPECT_EQ(View->SnapStyle, ssSnapToVisiblePoints);
    EXPECT_EQ(View->SnapMode, smCourse);
    Press(*bar, "rbSnapFine");
    EXPECT_EQ(View->SnapMode, smFine);
    Press(*bar, "rbSnapOff");
    EXPECT_EQ(View->SnapStyle, TMapSnapStyle::ssNone);
    Press(*bar, "rbSnapShow");
    EXPECT_FALSE(View->SnapShowPoints);

    // An object of a restricted layer made active: the buttons follow its layer.
    TMapObject* road = Line(tracks, {{10, 10}, {200, 10}});
    View->Editor->SetEditMode(emSelectObject);
    View->Editor->SetActiveObject(road);
    EXPECT_EQ(Enabled(bar->ObjectsToolbar), QStringList({"btLine"}));
    EXPECT_EQ(bar->pnLayer->Text(), QStringLiteral("Tracks"));

    const int top = bar->Top();
    CloseDrawBar();
    EXPECT_EQ(MapDrawBarForm(), nullptr);
    EXPECT_EQ(View->GetEditToolBarCount(), 0);
    EXPECT_EQ(View->GetEditToolbar(0), nullptr);
    EXPECT_EQ(View->ObjectsToolbar, nullptr) << "the view keeps no bar of a freed window";
    EXPECT_EQ(GetConfigInteger(QStringLiteral("MA_DrawToolTop"), -1), top);
    View->Editor->SetActiveLayer(dams);
    View->Editor->SetActiveObject(nullptr);
}

// Stored places beyond the screen are pulled back so that the whole window shows; closing the window
// puts the view back to choosing objects.
TEST_F(EditToolsTest, DrawBarPlaceAndClose)
{
    SetConfigInteger(QStringLiteral("MA_DrawToolTop"), 100000);
    SetConfigInteger(QStringLiteral("MA_DrawToolLeft"), 100000);
    ShowDrawBar(View.get(), true);
    TMapDrawBarForm* bar = MapDrawBarForm();
    ASSERT_TRUE(bar);
    EXPECT_LE(bar->Top() + bar->Height(), Screen->Height());
    EXPECT_LE(bar->Left() + bar->Width(), Screen->Width());
    EXPECT_GE(bar->Top(), 0);
    EXPECT_GE(bar->Left(), 0);
    View->Editor->SetActiveLayer(Boundaries);
    ClickOn(bar->MapDrawToolBar1, "btCreate");
    bar->Close();
    EXPECT_EQ(View->Editor->EditMode, emSelectObject);
    EXPECT_TRUE(View->EditToolbars.empty());
}

// "Style" without an active object edits the style about to be drawn, which becomes the layer's
// default; with one, the object's style, which the editor and the layer then draw with.
TEST_F(EditToolsTest, DrawBarStyleButton)
{
    ShowDrawBar(View.get(), true);
    TMapDrawBarForm* bar = MapDrawBarForm();
    ASSERT_TRUE(bar);
    View->Editor->SetActiveLayer(Boundaries);
    const auto wider = [](TForm& form) {
        auto* width = form.findChild<QComboBox*>(QStringLiteral("cbLineWidth"));
        ASSERT_TRUE(width);
        width->setFocus();
        QTest::keyClick(width, Qt::Key_Down);
        QTest::keyClick(width, Qt::Key_Down);
    };
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const int before = Boundaries->Style.LineWidth;
    script.ExpectForm(QStringLiteral("MapPickStyleForm")).Do(wider).Click(QStringLiteral("btOK"));
    Press(*bar, "btFill");
    EXPECT_GT(Boundaries->Style.LineWidth, before);
    EXPECT_EQ(Boundaries->Style.LineWidth, View->Editor->Style.LineWidth);

    TMapObject* paddock = Polygon(Boundaries, {{50, 50}, {150, 50}, {150, 150}});
    View->Editor->SetEditMode(emSelectObject);
    View->Editor->SetActiveObject(paddock);
    const int layerWidth = Boundaries->Style.LineWidth;
    script.ExpectForm(QStringLiteral("MapPickStyleForm")).Do(wider).Click(QStringLiteral("btOK"));
    Press(*bar, "btFill");
    EXPECT_GT(paddock->Style().LineWidth, layerWidth);
    EXPECT_EQ(View->Editor->Style.LineWidth, paddock->Style().LineWidth);
    EXPECT_EQ(Boundaries->Style.LineWidth, paddock->Style().LineWidth);
    script.Verify();
}

// The measuring tool's results reach the one "Measuring" window: two clicks 150 m apart to the
// north-east, a third 100 m on; hiding the window ends measuring.
TEST_F(EditToolsTest, MeasuringWindow)
{
    std::vector<TMapMeasure> measured;
    View->OnMeasure = [&](TMapView*, const TMapMeasure& m) {
        measured.push_back(m);
        UpdateMeasureForm(m);
    };
    View->Editor->SetEditMode(emMeasureDistance);
    const QPoint a = Pixel(50, 50), b = Pixel(170, 140);
    Click(a.x(), a.y());
    Click(b.x(), b.y());
    ASSERT_EQ(measured.size(), 1u);
    TMapMeasureForm* form = MapMeasureForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NEAR(measured[0].Distance, 150, 1e-6);
    EXPECT_EQ(form->laDistance->Caption(), BestTextDistance(150));
    EXPECT_EQ(form->laEW->Caption(), BestTextDistance(120));
    EXPECT_EQ(form->laNS->Caption(), BestTextDistance(90));
    // The compass point and the bearing to two decimals, as the view measures it.
    EXPECT_EQ(form->laBearing->Caption(), QStringLiteral("%1  (%2°)").arg(DegToCompass(measured[0].Bearing)).arg(measured[0].Bearing, 0, 'f', 2));
    EXPECT_TRUE(form->laBearing->Caption().startsWith(QStringLiteral("NE  ("))) << form->laBearing->Caption().toStdString();
    const QPoint c = Pixel(170, 40);
    Click(c.x(), c.y());
    EXPECT_EQ(MapMeasureForm(), form) << "one window";
    EXPECT_EQ(form->laCumDist->Caption(), BestTextDistance(250));

    ShowMeasureForm(false);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(View->Editor->EditMode, emSelectObject);
}

// The sketch pad on the host's saved view: the layer's polygons become the sketch with what is drawn
// there; a line already in the layer can be neither chosen nor deleted. A new polygon is reported to
// the host; "Delete Object" asks first and removes only a chosen sketch object; OK answers true.
TEST_F(EditToolsTest, SketchPad)
{
    TMapObject* fence = Line(Boundaries, {{20, 280}, {380, 280}});
    TMapObject* paddock = Polygon(Boundaries, {{20, 20}, {120, 20}, {120, 120}, {20, 120}});
    Farm->SaveToFile();
    View->FetchVisibleLayersFromMap(Farm);
    View->CreateView(QStringLiteral("Sketch"));
    ASSERT_GT(View->ViewID, 0);
    int reported = 0;
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapSketchForm"))
        .Do([&](TForm& form) {
            auto& sketch = static_cast<TMapSketchForm&>(form);
            TMapView* view = sketch.View.get();
            QApplication::processEvents();
            EXPECT_EQ(sketch.laTitle->Caption(), QStringLiteral("New paddocks"));
            EXPECT_EQ(view->Editor->EditMode, emCreateObject);
            EXPECT_EQ(view->Editor->ActiveLayer, Boundaries);
            EXPECT_EQ(view->SketchObjects, std::vector<TMapObject*>({paddock}));
            const auto pixel = [view](double x, double y) {
                QPoint p;
                view->MapLPtoDP(x, y, p);
                return p;
            };
            for (const auto& [x, y] : {std::pair{200.0, 50.0}, {300.0, 50.0}, {300.0, 150.0}}) {
                const QPoint p = pixel(x, y);
                QTest::mouseClick(view->PaintBox, Qt::LeftButton, Qt::NoModifier, p);
            }
            QTest::mouseClick(view->PaintBox, Qt::RightButton, Qt::NoModifier, pixel(300, 150));
            EXPECT_EQ(reported, 1);
            ASSERT_EQ(view->SketchObjects.size(), 2u);
            TMapObject* drawn = view->SketchObjects[1];
            const TPointsXY corners = {{200, 50}, {300, 50}, {300, 150}};
            ASSERT_EQ(drawn->PointCount(), 3);
            for (int i = 0; i < 3; ++i) {
                // Where the clicks were, to the pixel of the sketch's own scale.
                EXPECT_NEAR(drawn->Point(i)->GetX(), corners[size_t(i)].first, view->GetUnitsPerPixelX());
                EXPECT_NEAR(drawn->Point(i)->GetY(), corners[size_t(i)].second, view->GetUnitsPerPixelY());
            }

            ClickOn(&form, "btSelect");
            view->Editor->SetActiveObject(nullptr);
            ClickOn(&form, "btDeleteObject");
            EXPECT_EQ(Messages.value(0), QStringLiteral("Please choose an object to delete first..."));
            const QPoint onFence = pixel(200, 280);
            QTest::mouseClick(view->PaintBox, Qt::LeftButton, Qt::NoModifier, onFence);
            EXPECT_NE(view->Editor->ActiveObject, fence) << "the line is not the sketch's";
            const QPoint inside = pixel(70, 70);
            QTest::mouseClick(view->PaintBox, Qt::LeftButton, Qt::NoModifier, inside);
            ASSERT_EQ(view->Editor->ActiveObject, paddock);
            script.ExpectMessage(QStringLiteral("Delete the currently select object?")).Answer(mrNo);
            ClickOn(&form, "btDeleteObject");
            EXPECT_EQ(Boundaries->Objects.IndexOf(paddock), 1) << "No keeps it";
            script.ExpectMessage(QStringLiteral("Delete the currently select object?")).Answer(mrYes);
            ClickOn(&form, "btDeleteObject");
            EXPECT_EQ(view->SketchObjects, std::vector<TMapObject*>({drawn}));
            EXPECT_EQ(view->Editor->ActiveObject, nullptr);
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowMapSketchDlg(View.get(), QStringLiteral("New paddocks"), Boundaries, nullptr,
                                 [&](TMapView*, TMapObject*, bool&) { ++reported; }, nullptr));
    EXPECT_EQ(Boundaries->Objects.Count(), 2) << "the line and the new polygon";
    EXPECT_GE(Boundaries->Objects.IndexOf(fence), 0);
    TMapObject* kept = Boundaries->Objects.GetObject(1);

    // Cancelled, the pad takes away what this session drew and nothing the layer had.
    script.ExpectForm(QStringLiteral("MapSketchForm"))
        .Do([&](TForm& form) {
            auto& sketch = static_cast<TMapSketchForm&>(form);
            TMapView* view = sketch.View.get();
            QApplication::processEvents();
            for (const auto& [x, y] : {std::pair{200.0, 200.0}, {260.0, 200.0}, {260.0, 260.0}}) {
                QPoint p;
                view->MapLPtoDP(x, y, p);
                QTest::mouseClick(view->PaintBox, Qt::LeftButton, Qt::NoModifier, p);
            }
            QTest::mouseClick(view->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
            ASSERT_EQ(Boundaries->Objects.Count(), 3);
            ASSERT_EQ(view->SketchObjects.size(), 2u) << "the kept polygon and the new one";
            sketch.CancelClick();
        });
    EXPECT_FALSE(ShowMapSketchDlg(View.get(), QStringLiteral("New paddocks"), Boundaries, nullptr, nullptr, nullptr));
    EXPECT_EQ(Boundaries->Objects.Count(), 2);
    EXPECT_GE(Boundaries->Objects.IndexOf(kept), 0) << "the layer's own polygon stays";
    EXPECT_GE(Boundaries->Objects.IndexOf(fence), 0);
    script.Verify();
}
