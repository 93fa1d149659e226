/*
 * Checks the furniture of a printed map (grids, scale bars, north arrows, logos, legends), the
 * report mode of a view and the dialogs around them. Calculations are tested with tables of
 * values, while the FurnitureTest cases add a paper map in its own view, and on demand a map
 * section showing the farm, to what ViewFixture sets up. Drawing is judged by rendering a view to
 * a picture and looking for exact colours at places converted from map to pixel coordinates.
 * Dialogs are modal, so a TModalScript is filled with its steps before the dialog call and
 * verified after it returns.
 */
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapLegend.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/Print/MapFurniture.h"
#include "src/Map/Print/MapPrintDialogs.h"
#include "src/Map/Print/MapReport.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/View/ViewFixture.h"

#include <QApplication>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

namespace {

// The pixels of a colour inside the rectangle of the picture.
int Count(const QImage& picture, const QRect& area, QRgb colour)
{
    int n = 0;
    // QRect's right and bottom are inclusive, hence <=. The area is clipped to the picture, so one
    // lying wholly outside it, or with negative width or height, counts 0; callers that expect 0
    // must choose an area that really lies on the picture. The mask leaves alpha out of the
    // comparison.
    for (int y = std::max(0, area.top()); y <= std::min(picture.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(picture.width() - 1, area.right()); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++n;
    return n;
}

} // namespace

// Grid steps for windows of several sizes, in metres and in feet.
TEST(MapFurniture, GridStepsFollowTheLargerExtent)
{
    struct TCase {
        double A, B, Other;
        bool Metric;
        // Major, Minor and First are in metres even when Metric is false: 152.4 is 500 ft and
        // 30.48 is 100 ft.
        double Major, Minor, First;
    };
    // The second case spans only 800 m from A to B, but Other is 1234, so it gets the same steps
    // as the first. First is a multiple of Major at or below A, not of Minor: from 100 with steps
    // of 250 and 50 it is 0, and from 1020 with 500 it is 1000.
    const TCase cases[] = {
        {0, 1234, 800, true, 250, 50, 0},
        {100, 900, 1234, true, 250, 50, 0},
        {1020, 4020, 10, true, 500, 100, 1000},
        {0, 6000, 10, true, 1000, 250, 0},
        {0, 1000, 0, false, 152.4, 30.48, 0},
    };
    for (const TCase& c : cases) {
        const TGridSpacing g = GridSpacing(c.A, c.B, c.Other, c.Metric);
        ASSERT_TRUE(g.Valid) << c.B;
        EXPECT_NEAR(g.Major, c.Major, 1e-9) << c.B;
        EXPECT_NEAR(g.Minor, c.Minor, 1e-9) << c.B;
        EXPECT_NEAR(g.First, c.First, 1e-9) << c.B;
    }
    EXPECT_FALSE(GridSpacing(5, 5, 0, true).Valid) << "a window of no size has no grid";
}

// The rounding steps and rounded scales, at the edges of each step.
TEST(MapFurniture, ScalesRoundToTheirStep)
{
    // Most limits belong to the step above them (100 gives 100, 250000 gives 10000), but 500000
    // still belongs to the step below. A negative scale gets the coarsest step, 50000.
    const std::pair<double, double> steps[] = {{0, 10},       {99.9, 10},      {100, 100},     {999, 100},  {1000, 500}, {9999, 500},
                                               {10000, 1000}, {99999, 1000},   {100000, 5000}, {249999, 5000}, {250000, 10000},
                                               {500000, 10000}, {500001, 50000}, {-5, 50000}};
    for (const auto& [scale, step] : steps)
        EXPECT_EQ(GetScaleAdjustment(scale), step) << scale;
    // The step comes from the unrounded scale: 249999 uses 5000 and becomes 250000, although
    // 250000 itself would use 10000. Halves go up: 12500 in steps of 1000 gives 13000, where
    // rounding halves to even would give 12000.
    const std::pair<double, int> rounded[] = {{12345.6, 12000}, {12600, 13000}, {75, 80}, {249999, 250000}, {12345, 12000}, {12500, 13000}};
    for (const auto& [scale, result] : rounded)
        EXPECT_EQ(RoundScale(scale), result) << scale;
}

TEST(MapFurniture, ScaleBarLabelsInMetresOrKilometres)
{
    // Neighbouring labels stand 2 cm apart on paper: 400 m at 1:20000, and 1 km at 1:50000, where
    // the unit changes.
    EXPECT_EQ(ScaleBarLabels(20000), (QStringList{"0 m", "400 m", "800 m", "1200 m"}));
    EXPECT_EQ(ScaleBarLabels(50000), (QStringList{"0 Km", "1 Km", "2 Km", "3 Km"}));
    EXPECT_EQ(ScaleBarCaption(20000), QStringLiteral("Scale  1:20,000"));
}

TEST(MapFurniture, LogosKeepTheirProportionsInTheirBox)
{
    // The tighter side sets the factor and the other is rounded to whole pixels: 141/400 makes the
    // height 35.25, so 35, and 86/400 makes the width 21.5, so 22.
    EXPECT_EQ(FitLogoSize(QSize(400, 100), 141, 86), QSize(141, 35));
    EXPECT_EQ(FitLogoSize(QSize(100, 400), 141, 86), QSize(22, 86));
    EXPECT_EQ(FitLogoSize(QSize(0, 100), 141, 86), QSize()) << "an empty picture has no size";
}

// A map section on paper and the farm map its view shows.
class FurnitureTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        Paper = new TMap(Manager.get());
        // Paper coordinates are in 0.1 mm with y growing upwards, so the top of an object has the
        // larger y.
        Paper->CoordSystem = mcLoMetric;
        Paper->MapType = mtPrintMap;
        Sheet = Paper->CreateLayer(Paper->CreateLayerGroup(QStringLiteral("Layout")), QStringLiteral("User"));
        Page = std::make_unique<TMapView>();
        Page->SetManager(Manager.get());
        // The size has the same 3:2 shape as the window of 3000 by 2000 set below, which makes one
        // pixel about 5 paper units. The pixel areas and minimum counts in the drawing tests
        // depend on this.
        Page->resize(600, 400);
        Page->show();
        QApplication::processEvents();
        Page->AddMap(Paper);
        Page->FetchVisibleLayersFromMap(Paper);
        // The edges are given as west, north, east, south.
        ASSERT_TRUE(Page->SetMapWindow(0, 2000, 3000, 0));
    }
    void TearDown() override
    {
        // The link made by SetSectionView is dropped from both ends while the section and the
        // embedded view still exist. Both views were given the base fixture's Manager as a plain
        // pointer, so they are destroyed before the base TearDown.
        if (Section)
            ForgetSection(Section);
        if (Embedded)
            ForgetEmbeddedView(Embedded.get());
        Embedded.reset();
        Page.reset();
        ViewFixture::TearDown();
    }
    // A section of the paper width (0.1 mm) showing the farm 2000 m wide.
    TMapObject* AddSection(double paperWidth)
    {
        // Call this once per test. The fixture remembers a single section and a single embedded
        // view, so a second call would destroy the first view without ForgetEmbeddedView having
        // been called for it.
        Section = new TMapObject(Sheet, otMapSection);
        new TMapPoint(Section, 500, 1500, 0);
        new TMapPoint(Section, 500 + paperWidth, 1000, 0);
        // The points attach themselves to the section when constructed; the bounds are then
        // brought up to date from them.
        Section->UpdateBounds();
        Embedded = std::make_unique<TMapView>();
        Embedded->SetManager(Manager.get());
        Embedded->AddMap(Farm);
        // The window is set directly because this view is never resized or shown. It is 2000 m by
        // 1000 m, the 2:1 shape of a section 1000 wide and 500 high.
        Embedded->Window = MapRect(0, 1000, 2000, 0);
        SetSectionView(Section, Embedded.get());
        return Section;
    }
    QImage Drawn()
    {
        QImage picture(Page->ViewPort.size() + QSize(1, 1), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so without the fill stray values could be counted as
        // black or red.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        Page->RenderTo(painter, Page->ViewPort);
        return picture;
    }

    // Raw pointer: the map is constructed with the manager and TearDown does not delete it.
    TMap* Paper = nullptr;
    TMapLayer* Sheet = nullptr;
    std::unique_ptr<TMapView> Page;
    std::unique_ptr<TMapView> Embedded;
    TMapObject* Section = nullptr;
};

TEST_F(FurnitureTest, SectionScaleFromItsGroundAndPaperWidth)
{
    TMapObject* section = AddSection(1000);
    // 1000 units of 0.1 mm are 0.1 m of paper for 2000 m of ground, hence 1:20000.
    EXPECT_NEAR(GetMapViewObjectScale(section), 20000, 1e-6);
    EXPECT_EQ(RoundScale(GetMapViewObjectScale(section)), 20000);
    // Both points now share one x, which would mean dividing by a paper width of zero; the
    // function answers 1 instead. UpdateBounds is not called here, and the result must follow the
    // moved point all the same.
    section->Point(1)->SetX(section->Point(0)->GetX());
    EXPECT_EQ(GetMapViewObjectScale(section), 1) << "a section of no width";
    TMapObject* label = new TMapObject(Sheet, otLabel);
    EXPECT_THROW(GetMapViewObjectScale(label), EMapError);
}

TEST_F(FurnitureTest, ScaleBarsOnlyOnPaper)
{
    // The x given is the middle of the bar and the y its top: 1000 gives 670 to 1330, and 900
    // gives 900 down to 820. The last argument is the ID of the section whose scale the bar shows,
    // kept in ExtraID.
    TMapObject* bar = CreateScaleObject(Sheet, 1000, 900, 0, 77);
    ASSERT_EQ(bar->PointCount(), 2);
    EXPECT_EQ(bar->ObjectType(), otScale);
    EXPECT_EQ(bar->ExtraID, 77);
    EXPECT_DOUBLE_EQ(bar->Point(0)->GetX(), 670);
    EXPECT_DOUBLE_EQ(bar->Point(0)->GetY(), 900);
    EXPECT_DOUBLE_EQ(bar->Point(1)->GetX(), 1330);
    EXPECT_DOUBLE_EQ(bar->Point(1)->GetY(), 820);
    // Written out instead of EXPECT_THROW because the text of the error is checked too.
    // ADD_FAILURE does not throw, so it cannot end up in the handler below.
    try {
        CreateScaleObject(Boundaries, 1000, 900, 0, 77);
        ADD_FAILURE() << "a scale bar on a farm map";
    } catch (const EMapError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Scalebar's can only put placed on Metric canvases"));
    }
}

// A bar whose section exists draws its black and white blocks; one whose section is missing draws
// the red placeholder instead.
TEST_F(FurnitureTest, ScaleBarDrawsItsBlocksOrThePlaceholder)
{
    TMapObject* section = AddSection(1000);
    // The bar lies between y 820 and 900, below the section that ends at 1000, so nothing drawn
    // inside the section falls into the counted area.
    TMapObject* bar = CreateScaleObject(Sheet, 1000, 900, 0, section->GetID());
    QRect area;
    Page->MapLPtoDPRect(bar->Bounds, area);
    // Paper y grows upwards and pixel y downwards, so the converted rectangle can come out upside
    // down, and Count would then find nothing in it.
    area = area.normalized();
    const QImage good = Drawn();
    EXPECT_GT(Count(good, area, qRgb(0, 0, 0)), 20) << "the black blocks";
    EXPECT_EQ(Count(good, area, qRgb(255, 0, 0)), 0);
    // The bar finds its section by ID at drawing time, so changing the number is enough to break
    // the link. Its bounds stay the same and the area can be used again.
    bar->ExtraID = section->GetID() + 1000;
    const QImage missing = Drawn();
    EXPECT_GT(Count(missing, area, qRgb(255, 0, 0)), 4) << "the placeholder's red border";
}

// The north arrow is drawn in black inside its box; outside it the page stays white.
TEST_F(FurnitureTest, NorthArrowInsideItsBox)
{
    auto* arrow = new TMapObject(Sheet, otNorthArrow);
    new TMapPoint(arrow, 1500, 1500, 0);
    new TMapPoint(arrow, 1800, 1000, 0);
    arrow->UpdateBounds();
    QRect area;
    Page->MapLPtoDPRect(arrow->Bounds, area);
    area = area.normalized();
    const QImage picture = Drawn();
    EXPECT_GT(Count(picture, area, qRgb(0, 0, 0)), 10);
    // This strip lies to the left of the arrow. The box covers about x 300 to 360 in pixels, so
    // the strip runs from about 100 to 280, well inside the picture, and leaves a gap of 20 pixels
    // before the box.
    EXPECT_EQ(Count(picture, area.adjusted(-200, 0, -area.width() - 20, 0), qRgb(0, 0, 0)), 0);
}

TEST_F(FurnitureTest, GridLinesOverTheFarm)
{
    const bool metric = gMetric;
    gMetric = true;
    // gMetric is global, so the guard puts it back even when an ASSERT leaves the test early;
    // otherwise later tests would run in the wrong unit.
    const auto restore = qScopeGuard([metric] { gMetric = metric; });
    View->ShowGrid = true;
    View->GridType = gtFullLines;
    // Pixel positions depend on the window, so it is set before any of them is worked out.
    ASSERT_TRUE(View->SetMapWindow(0, 300, 400, 0));
    const QImage picture = View->DrawToUserBitmap();
    // 400 m wide: lines every 50 m, the one at 200 m among them; in feet they fall every 250 ft.
    const QPoint at = Pixel(200, 150);
    EXPECT_EQ(picture.pixel(at.x(), at.y()) & 0xFFFFFF, 0u) << "the 200 m line";
    // The unit is read when drawing, so a new picture is enough to change the grid. 200 m is about
    // 656 ft and falls between the lines at 500 and 750 ft.
    gMetric = false;
    const QImage feet = View->DrawToUserBitmap();
    EXPECT_NE(feet.pixel(at.x(), at.y()) & 0xFFFFFF, 0u) << "no line at 200 m in feet";
    const QPoint foot = Pixel(152.4, 150);
    EXPECT_EQ(feet.pixel(foot.x(), foot.y()) & 0xFFFFFF, 0u) << "the 500 ft line";
    View->ShowGrid = false;
    const QImage plain = View->DrawToUserBitmap();
    EXPECT_NE(plain.pixel(at.x(), at.y()) & 0xFFFFFF, 0u);
}

// The picker for 1 km of ground on 1 to 18 cm of paper, driven by keys.
TEST_F(FurnitureTest, ScalePickerListsAndPicksByKeys)
{
    TMapPickScaleForm form;
    // The ground width is in millimetres and the paper limits in centimetres. The last value is
    // the current scale, which decides the item selected.
    form.FillScaleSizes(1000000, 1, 18, 10000);
    // 9 scales from 5500 to 9500 in steps of 500, then 58 from 10000 to 67000 in steps of 1000.
    // The sizes are rounded to whole centimetres: 1:5500 needs 18.2 cm and still counts as 18, and
    // 1:67000, at 1.49 cm, is the first to show as 1.
    ASSERT_EQ(form.lbScales->Count(), 67);
    EXPECT_EQ(form.lbScales->Items()[0], QStringLiteral("1:5500   (18 cm)"));
    EXPECT_EQ(form.lbScales->Items()[1], QStringLiteral("1:6000   (17 cm)"));
    EXPECT_EQ(form.lbScales->Items()[2], QStringLiteral("1:6500   (15 cm)"));
    EXPECT_EQ(form.lbScales->Items()[66], QStringLiteral("1:67000   (1 cm)"));
    ASSERT_GE(form.lbScales->ItemIndex(), 0);
    EXPECT_EQ(form.lbScales->Items()[form.lbScales->ItemIndex()], QStringLiteral("1:10000   (10 cm)"));

    struct TCase {
        QString Typed;
        double Expected;
    };
    // With nothing typed, the scale of the item reached by the Down key is returned. A typed
    // number wins over the item and is returned as it stands, not rounded to a listed step.
    for (const TCase& c : {TCase{QString(), 11000}, TCase{QStringLiteral("12345"), 12345}}) {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("MapPickScaleForm"))
            .Do([&c](TForm& f) {
                auto* list = f.findChild<TListBox*>(QStringLiteral("lbScales"));
                auto* edit = f.findChild<TEdit*>(QStringLiteral("edScale"));
                EXPECT_EQ(edit->Text(), QStringLiteral("10000")) << "the current scale at opening";
                list->setFocus();
                // A real key press goes through the list's own selection handling, which is what
                // has to copy the scale into the edit.
                QTest::keyClick(list, Qt::Key_Down);
                EXPECT_EQ(edit->Text(), QStringLiteral("11000")) << "the item's scale in the edit";
                if (!c.Typed.isEmpty()) {
                    // With the old text selected, the typed digits replace it instead of being
                    // added to it.
                    edit->selectAll();
                    QTest::keyClicks(edit, c.Typed);
                }
            })
            .Click(QStringLiteral("btOK"));
        double scale = 10000;
        EXPECT_TRUE(ShowPickScaleDlg(1000000, 1, 18, scale));
        EXPECT_EQ(scale, c.Expected) << c.Typed.toStdString();
        script.Verify();
    }
}

// OK without an item, or with no number typed, keeps the picker open.
TEST_F(FurnitureTest, ScalePickerRefusesWithoutAScale)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPickScaleForm"))
        .Do([](TForm& f) {
            auto* list = f.findChild<TListBox*>(QStringLiteral("lbScales"));
            auto* ok = f.findChild<TButton*>(QStringLiteral("btOK"));
            // The smallest scale listed is 1:5500, so a current scale of 1:1000 leaves the list
            // without a selection. This is what the first OK needs in order to be refused.
            EXPECT_EQ(list->ItemIndex(), -1) << "no listed scale lies at or below 1:1000";
            ok->Click();
            EXPECT_EQ(f.ModalResult(), mrNone);
            // An item is selected now, so the second OK gets past the first refusal and fails on
            // the text in the edit instead.
            list->SetItemIndex(0);
            auto* edit = f.findChild<TEdit*>(QStringLiteral("edScale"));
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("abc"));
            // The conversion error reaches whoever shows errors; the picker stays open.
            try {
                ok->Click();
            } catch (const Exception&) {
            }
            EXPECT_EQ(f.ModalResult(), mrNone);
        })
        .Click(QStringLiteral("btCancel"));
    double scale = 1000;
    EXPECT_FALSE(ShowPickScaleDlg(1000000, 1, 18, scale));
    // Cancel must leave the caller's variable as it was, although an item was selected in the
    // meantime.
    EXPECT_EQ(scale, 1000);
    EXPECT_TRUE(Messages.contains(QStringLiteral("Please pick a scale, or select Cancel..."))) << Messages.join('\n').toStdString();
    script.Verify();
}

TEST(MapPrintDialogs, DeviceInformationFromThePaintDevice)
{
    // A picture serves as the paint device, so the expected width and height are known without a
    // printer. Properties it cannot supply are still listed, as not available.
    QImage device(120, 80, QImage::Format_RGB32);
    const QStringList lines = DeviceInformationLines(&device);
    EXPECT_TRUE(lines.contains(QStringLiteral("120:     Width, in pixels, of the screen.  (HORZRES)"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("80:     Height, in raster lines, of the screen.  (VERTRES)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("not available:     Device technology.  (TECHNOLOGY)")));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPrintInfoForm"))
        .Do([](TForm& f) {
            auto* memo = f.findChild<TMemo*>(QStringLiteral("meInfo"));
            // Inside the lambda a failed ASSERT returns only from this step, not from the test.
            ASSERT_TRUE(memo);
            EXPECT_TRUE(memo->Lines().Text().contains(QStringLiteral("(HORZRES)")));
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowPrintInfoDlg(&device));
    script.Verify();
}

// Legends and report titles on the view's own legend layer: kept out of the view's list and never
// saved; clearing takes the legend objects of the listed layers.
TEST_F(FurnitureTest, LegendsOnTheLegendLayer)
{
    int legendID = 0;
    TMapObject* object = nullptr;
    // The ID and the object are handed back through the reference arguments. With no layer given,
    // the legend goes to the view's own legend layer; the text legend further down names
    // Boundaries and goes there.
    CreateMinMaxLegend(*View, legendID, object, nullptr, MapRect(10, 290, 110, 150), QStringLiteral("Yield t/ha"), 2, 9, nullptr,
                       QStringLiteral("%.1f"), nullptr, 0.5);
    ASSERT_TRUE(object);
    auto* legend = dynamic_cast<TMapLegend*>(Manager->FindLegendID(legendID));
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->LegendType, ltMinMax);
    EXPECT_EQ(legend->GetTitle(), QStringLiteral("Yield t/ha"));
    EXPECT_TRUE(legend->CustomInterval);
    TMapLayer* layer = GetLegendLayer(*View);
    EXPECT_EQ(object->Layer(), layer);
    EXPECT_EQ(GetLegendLayer(*View), layer) << "one legend layer per view";
    EXPECT_TRUE(layer->Flags().Contains(lfSystemWork));
    EXPECT_FALSE(layer->Flags().Contains(lfVisible));
    EXPECT_LT(View->VisibleLayerIndexOf(layer), 0);
    EXPECT_TRUE(object->Flags().Contains(ofNotSaved));
    // The object on the map refers to its TMapLegend by ID, the same one FindLegendID looks up.
    EXPECT_EQ(object->ExtraID, legendID);

    TStringList items;
    auto* style = new TMapLegendRowStyle;
    style->Style.FillColor = 0x00FF00;
    items.AddObject(QStringLiteral("Wheat"), style);
    // An item may come without a style; its row then keeps a null object rather than getting a
    // default one.
    items.AddObject(QStringLiteral("Fallow"), nullptr);
    int textID = 0;
    TMapObject* text = nullptr;
    CreateTextLegend(*View, textID, text, Boundaries, MapRect(200, 290, 300, 150), QStringLiteral("Crops"), items);
    ASSERT_TRUE(text);
    auto* rows = dynamic_cast<TMapLegend*>(Manager->FindLegendID(textID));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->RowTitles.Count(), 2);
    const auto* copied = dynamic_cast<TMapLegendRowStyle*>(rows->RowTitles.Objects(0));
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, style) << "a copy of the item's style";
    EXPECT_EQ(copied->Style.FillColor, 0x00FF00u);
    EXPECT_EQ(rows->RowTitles.Objects(1), nullptr);
    // The list does not own its objects and the legend made its own copy, so the style remains the
    // test's to delete.
    delete style;

    int titleID = 0;
    TMapObject* title = nullptr;
    CreateReportTitle(*View, titleID, title, Boundaries, MapRect(20, 280, 100, 200), {QStringLiteral("Farm"), QStringLiteral("2026")});
    ASSERT_TRUE(title);
    // A title is an object on the map with no TMapLegend behind it, which the ID -1 tells the
    // caller. Its lines are joined with a hyphen.
    EXPECT_EQ(titleID, -1);
    EXPECT_EQ(dynamic_cast<TMapPointText*>(title->Point(0))->Text(), QStringLiteral("Farm-2026"));

    ClearLegends(*View);
    int left = 0;
    for (int i = 0; i < Boundaries->Objects.Count(); ++i)
        left += Boundaries->Objects.GetObject(i)->ObjectType() == otLegend ? 1 : 0;
    EXPECT_EQ(left, 0) << "the shown layer's legend object went";
    // The title is no otLegend object, so ClearLegends passes it over.
    EXPECT_EQ(Boundaries->Objects.Count(), 1) << "the title stays";
    // ClearLegends removes objects from the layers, not the TMapLegend records they refer to, so
    // the test deletes these itself.
    delete rows;
    delete legend;
}

// Report mode over the farm: a hidden layer is shown with only its reported paddocks, the window
// goes to them, lines are never reported, and leaving the report shows every paddock again.
TEST_F(FurnitureTest, ReportShowsOnlyTheReportedPaddocks)
{
    TMapLayer* crops = Farm->CreateLayer(Paddocks, QStringLiteral("Crops"));
    TMapObject* wheat = Polygon(crops, {{10, 10}, {60, 10}, {60, 40}, {10, 40}});
    TMapObject* barley = Polygon(crops, {{100, 100}, {150, 100}, {150, 160}, {100, 160}});
    TMapObject* fence = Line(crops, {{0, 0}, {300, 0}});
    Farm->SaveToFile();
    // Listed but not visible: the state that leaving the report has to bring back at the end.
    View->AddVisibleLayer(crops, false);
    const TMapRect before = View->Window;

    // A report made only of a line leaves no entries, so there is nothing to zoom to, yet the mode
    // is switched on.
    std::vector<TMapReportObject> lines(1);
    lines[0].ID = fence->GetID();
    ReportOnObjectIDs(*View, lines, true);
    EXPECT_TRUE(View->Reporting) << "report mode on even with nothing reported";
    EXPECT_TRUE(ReportObjects(*View).empty());
    EXPECT_EQ(View->Window.West, before.West) << "the window stays";

    std::vector<TMapReportObject> entries(2);
    // Only the ID is filled in; the report looks up the object and stores it in MapObject. The
    // fence is added beside it to show that a line is dropped without spoiling the valid entry.
    entries[0].ID = barley->GetID();
    entries[0].Flag = false;
    entries[0].Style.FillColor = 0x0000FF;
    entries[0].Style.FillStyle = mfSolid;
    entries[1].ID = fence->GetID();
    ReportOnObjectIDs(*View, entries, true);
    ASSERT_EQ(ReportObjects(*View).size(), 1u);
    EXPECT_EQ(ReportObjects(*View)[0].MapObject, barley);
    EXPECT_EQ(ReportLayers(*View), (std::vector<TMapLayer*>{crops}));
    EXPECT_TRUE(View->LayerVisible(crops));
    EXPECT_TRUE(barley->Flags().Contains(ofVisible));
    EXPECT_FALSE(wheat->Flags().Contains(ofVisible));
    EXPECT_FALSE(fence->Flags().Contains(ofVisible));
    EXPECT_LE(View->Window.West, 100);
    EXPECT_GE(View->Window.East, 150);
    // The barley is 50 m wide, from 100 to 150. Together with the two checks above, this puts the
    // west edge beyond 50, so the window holds the paddock with a modest margin and is not just
    // the old wide view.
    EXPECT_LT(View->Window.East - View->Window.West, 100) << "zoomed to the paddock";
    // The addresses are compared, so the result points into the view's own list and not to a copy.
    // Such a pointer should not be kept across changes to the list.
    EXPECT_EQ(GetReportedObject(*View, barley), &ReportObjects(*View)[0]);
    EXPECT_EQ(GetReportedObject(*View, wheat), nullptr);
    EXPECT_EQ(AddReportObject(*View, ReportObjects(*View)[0]), 0) << "one entry per object";
    // The reported paddock is drawn in its entry's colour (red: stored 0x0000FF).
    const QImage picture = View->DrawToUserBitmap();
    QPoint inside;
    View->MapLPtoDP(125, 130, inside);
    // The point is the middle of the barley, away from its outline. Stored colours have red in the
    // lowest byte and Qt's pixels have it in the highest, so 0x0000FF is read back as 0xFF0000.
    EXPECT_EQ(picture.pixel(inside) & 0xFFFFFF, 0xFF0000u);

    EXPECT_FALSE(RemoveReportObject(*View, wheat));
    SetReporting(*View, false);
    EXPECT_FALSE(View->Reporting);
    // Leaving the mode also empties the list, which is why looking up the barley further down
    // gives null.
    EXPECT_TRUE(ReportObjects(*View).empty());
    EXPECT_TRUE(wheat->Flags().Contains(ofVisible)) << "every paddock shown again";
    EXPECT_TRUE(fence->Flags().Contains(ofVisible));
    EXPECT_GE(View->VisibleLayerIndexOf(crops), 0);
    EXPECT_FALSE(View->LayerVisible(crops)) << "the report's layer listed but hidden again";
    EXPECT_EQ(GetReportedObject(*View, barley), nullptr);
}

// The memory load limit typed into the options: a whole number is taken, anything else gives 5;
// Cancel by the window's close keeps the limit.
TEST_F(FurnitureTest, OptionsTakeTheMemoryLoad)
{
    struct TCase {
        QString Typed;
        bool Close;
        int Expected;
    };
    // The order matters because all cases share one Manager: the last expects 5 since the case
    // before it left 5 there, which shows that the typed 40 was dropped.
    for (const TCase& c : {TCase{QStringLiteral("60"), true, 60}, TCase{QStringLiteral("abc"), true, 5}, TCase{QStringLiteral("40"), false, 5}}) {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The rule is kept by reference so that its ending can be chosen per case; this must be
        // done before ShowOptionForm runs the script.
        TModalRule& rule = script.ExpectForm(QStringLiteral("MapOptionsForm")).Do([&c](TForm& f) {
            auto* edit = f.findChild<TEdit*>(QStringLiteral("MemoryLoad"));
            ASSERT_TRUE(edit);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, c.Typed);
        });
        if (c.Close)
            rule.Click(QStringLiteral("btClose"));
        else
            rule.Answer(mrCancel);
        ShowOptionForm(View.get());
        script.Verify();
        EXPECT_EQ(Manager->MemoryLoad, c.Expected) << c.Typed.toStdString();
    }
}
