/*
 * Drives the print layout designer as a user would, through menu items, clicks and keys, and then
 * inspects the page objects, the database rows and the printed output. A test usually opens a
 * designer on the fixture's map, gives it the host view, copies that view onto the page as a map
 * section and acts on the result. Sections, their embedded views and their scale bars are tied
 * together by ids held in ExtraID. Modal dialogs are scripted before the action that opens them,
 * since that action returns only after the dialog has closed. Page positions are in tenths of a
 * millimetre, with Y growing upwards.
 */
#include "src/Map/Dialogs/MapLegend.h"
#include "src/Map/Print/MapFurniture.h"
#include "src/Map/Print/MapReport.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/HelpFile.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Print/PrintFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTest>

namespace {

using TPoints = std::vector<std::pair<double, double>>;

// Copies the coordinates out, so a result can be compared as a whole and still holds the old
// position after the object has moved.
TPoints Points(const TMapObject* object)
{
    TPoints points;
    for (int i = 0; i < object->PointCount(); ++i)
        points.emplace_back(object->Point(i)->GetX(), object->Point(i)->GetY());
    return points;
}

// Results keep the order of the layer's object list. Tests that index into them, such as the title
// block labels, therefore check the order of the objects too.
std::vector<TMapObject*> OfType(TMapLayer* layer, int type)
{
    std::vector<TMapObject*> found;
    for (int i = 0; i < layer->Objects.Count(); ++i)
        if (layer->Objects.GetObject(i)->ObjectType() == type)
            found.push_back(layer->Objects.GetObject(i));
    return found;
}

// The text belongs to a label's first point and not to the object itself. An object without
// points, or whose first point carries no text, gives an empty string.
QString Text(const TMapObject* label)
{
    const auto* point = label->PointCount() ? dynamic_cast<const TMapPointText*>(label->Point(0)) : nullptr;
    return point ? point->Text() : QString();
}

} // namespace

class DesignerTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // A failed ASSERT in the base set-up only leaves that function. Without this check the
        // code below would go on with a map that was not built.
        if (HasFatalFailure())
            return;
        // One rectangle of 300 by 200 map units. It is object 0 of the layer, which the report
        // test relies on.
        Polygon(Boundaries, {{50, 50}, {350, 50}, {350, 250}, {50, 250}});
        Farm->SaveToFile();
        ASSERT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    }
    // The events are processed so that the work done on showing the window is finished before a
    // test reads the page. The caller owns the form, and letting the pointer go destroys the
    // designer.
    std::unique_ptr<TMapPrintForm> Designer()
    {
        auto form = std::make_unique<TMapPrintForm>(Manager.get());
        form->show();
        QApplication::processEvents();
        return form;
    }
    void Menu(TMapPrintForm& form, const char* name)
    {
        TMenuItem* item = form.MenuItem(QString::fromLatin1(name));
        // An ASSERT in a helper leaves only the helper. A missing item is recorded as a failure,
        // but the calling test goes on.
        ASSERT_TRUE(item) << name;
        item->Click();
        QApplication::processEvents();
    }
};

// An A4 printer gives the page, the drawing area, the title block and the north arrow above it;
// the default logos keep their pictures' proportions inside their boxes.
TEST_F(DesignerTest, PageOfAnA4Printer)
{
    // Logo 2 gets a wide picture of 4 to 1 and logo 1 a tall one of 1 to 4, so either side of a
    // logo's box can be the limiting one.
    Logo(2, 400, 100);
    Logo(1, 100, 400);
    auto form = Designer();
    const TPrintInfo& info = form->PageView->PrintInfo;
    // A sheet of A4 is 2100 by 2970 in these units and the page is 10 less each way. The drawing
    // area is the page less the margin: 2090 - 5 = 2085 and 2960 - 5 = 2955.
    EXPECT_EQ(info.PageWidth, 2090);
    EXPECT_EQ(info.PageHeight, 2960);
    EXPECT_EQ(info.DrawWidth, 2085);
    EXPECT_EQ(info.DrawHeight, 2955);
    EXPECT_EQ(info.MarginX, 5);
    EXPECT_EQ(info.MarginY, 5);
    EXPECT_EQ(info.Printer, QStringLiteral("Office Laser"));
    // The block stands in the lower right corner, 800 wide and 300 high: 2090 - 800 = 1290 and 5 +
    // 300 = 305. The title band is its top 50, and the date band ends half way across at 1290 +
    // 400 = 1690.
    const TMapRect r = form->GetTitleBlockRect();
    EXPECT_EQ(r.West, 1290);
    EXPECT_EQ(r.East, 2090);
    EXPECT_EQ(r.South, 5);
    EXPECT_EQ(r.North, 305);
    EXPECT_EQ(form->TitleBandRect.South, 255);
    EXPECT_EQ(form->DateBandRect.East, 1690);

    ASSERT_TRUE(form->LayoutGroup);
    EXPECT_EQ(form->LayoutGroup->Layers.GetLayer(0), form->TrimmingsLayer) << "the trimmings are drawn first";
    EXPECT_FALSE(form->TrimmingsLayer->Flags().Contains(lfEditable));
    // Desk, shadow and paper, not printed; no border while it is off.
    ASSERT_EQ(form->TrimmingsLayer->Objects.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form->TrimmingsLayer->Objects.GetObject(i)->Flags().Contains(ofNotPrinted));
    // The outline repeats its first corner at the end to close the shape, so a rectangle has five
    // points. The shadow is the same idea moved 50 to the right and 50 down.
    EXPECT_EQ(Points(form->PageObject), (TPoints{{0, 0}, {2090, 0}, {2090, 2960}, {0, 2960}, {0, 0}}));
    EXPECT_EQ(Points(form->ShadowObject)[0], (std::pair<double, double>{50, -50}));
    EXPECT_EQ(form->BorderObject, nullptr);

    const auto arrows = OfType(form->UserLayer, otNorthArrow);
    ASSERT_EQ(arrows.size(), 1u);
    // The arrow's box is 150 square. Its lower edge at 405 is 100 above the title block's top at
    // 305, and its left edge 300 in from the block's.
    EXPECT_EQ(Points(arrows[0]), (TPoints{{1590, 555}, {1740, 405}}));

    const auto logos = OfType(form->UserLayer, otLogo);
    ASSERT_EQ(logos.size(), 2u) << "logos 3 and 4 have no picture, so no object";
    for (TMapObject* logo : logos) {
        const TPoints p = Points(logo);
        ASSERT_EQ(p.size(), 2u);
        // Both corner coordinates belong to the box, hence the + 1. The wide picture is limited by
        // its width, 141 / 4 = 35 rounded, and the tall one by its height, 86 / 4 = 22 rounded.
        const QSize size(int(p[1].first - p[0].first + 1), int(p[1].second - p[0].second + 1));
        EXPECT_EQ(size, logo->ExtraID == 2 ? QSize(141, 35) : QSize(22, 86)) << logo->ExtraID;
        EXPECT_EQ(p[0], logo->ExtraID == 2 ? (std::pair<double, double>{205, 15}) : (std::pair<double, double>{25, 15}));
    }

    Menu(*form, "miBorderVisible");
    EXPECT_TRUE(form->MenuItem(QStringLiteral("miBorderVisible"))->Checked());
    ASSERT_TRUE(form->BorderObject);
    EXPECT_EQ(Points(form->BorderObject), (TPoints{{5, 5}, {2090, 5}, {2090, 2960}, {5, 2960}, {5, 5}}));
    // The three paper objects stay, and the border and five lines join them: 3 + 1 + 5 = 9.
    EXPECT_EQ(form->TrimmingsLayer->Objects.Count(), 9) << "border and the five lines of the title block";
    EXPECT_TRUE(GetConfigBoolean(QStringLiteral("PrintShowBorder"), false)) << "the next designer opens with the border";
    // The first designer is still open here, so the second one can know of the border only through
    // the stored setting.
    auto next = Designer();
    EXPECT_TRUE(next->MenuItem(QStringLiteral("miBorderVisible"))->Checked());
}

// The host's window on the page: one map section for the whole window, its scale rounded, its scale
// bar under it; moving the section takes the bar along while scales stick to maps.
TEST_F(DesignerTest, WholeWindowOnThePageWithItsScaleBar)
{
    auto form = Designer();
    // MainView is the source that CopyMapViewObjects reads, so it has to be set first.
    form->MainView = View.get();
    form->CopyMapViewObjects();
    const auto sections = OfType(form->UserLayer, otMapSection);
    ASSERT_EQ(sections.size(), 1u);
    TMapObject* section = sections[0];
    TMapView* embedded = SectionView(section);
    ASSERT_TRUE(embedded);
    // The links run by id: a section's ExtraID is the id of its embedded view, and a scale bar's
    // ExtraID is the id of its section.
    EXPECT_EQ(section->ExtraID, embedded->GetViewID());
    const double scale = SectionScale(section);
    // Rounding a scale that is already round changes nothing, so equality shows that the stored
    // scale went through the rounding.
    EXPECT_EQ(scale, RoundScale(scale)) << "a round scale";
    EXPECT_NEAR(GetMapViewObjectScale(section), scale, scale * 0.001) << "the section resized to its scale";
    TMapObject* bar = SectionScaleObject(embedded);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->ExtraID, section->GetID());
    // Together these two lines say that the bar and the section overlap horizontally, without
    // fixing the bar's exact place.
    EXPECT_LT(bar->Point(0)->GetX(), section->Point(1)->GetX());
    EXPECT_GT(bar->Point(1)->GetX(), section->Point(0)->GetX());

    for (const bool stick : {true, false}) {
        // The menu item toggles, so it is clicked only when the state differs from the one wanted.
        // The loop then works whatever the setting was at the start.
        if (form->ScalesStickToMaps != stick)
            Menu(*form, "miScalesStick");
        // Taken anew in each pass, because the first pass has moved the bar.
        const TPoints before = Points(bar);
        // Moves the section 100 to the right and 50 down by writing its points directly. That
        // bypasses the editor, so the bounds are updated and the siObjectMoved notice is sent by
        // hand below; the bar follows in answer to that notice.
        for (int i = 0; i < section->PointCount(); ++i) {
            section->Point(i)->SetX(section->Point(i)->GetX() + 100);
            section->Point(i)->SetY(section->Point(i)->GetY() - 50);
        }
        section->UpdateBounds();
        form->PrintMapViewStatistics(form->PageView, siObjectMoved, section);
        if (stick) {
            const double centre = (section->Point(0)->GetX() + section->Point(1)->GetX()) / 2;
            EXPECT_NEAR(bar->Point(0)->GetX(), centre - 330, 1e-6) << "33 mm left of the centre";
            EXPECT_NEAR(bar->Point(0)->GetY(), section->Point(1)->GetY(), 1e-6) << "on the lower edge";
            EXPECT_NEAR(bar->Point(1)->GetX() - bar->Point(0)->GetX(), before[1].first - before[0].first, 1e-6) << "the same size";
        } else
            EXPECT_EQ(Points(bar), before) << "the bar stays where it was";
    }
}

// Layout 12 saved with the border off writes its row; the save removes a row whose layout is gone;
// reopened in another designer it shows its section, labels and border state again.
TEST_F(DesignerTest, SavedLayoutWritesItsRowAndOpensAgain)
{
    // Plants a border setting for layout 99, which has no view in the database. The save of layout
    // 12 has to find and remove it.
    SetConfigStringMultiple(clUser, QStringLiteral("PrintLayout99"), QStringLiteral("PrintingViewSettings"), QStringLiteral("99"),
                            QStringLiteral("ShowBorder"), QStringLiteral("Yes"), QString());
    // Declared outside the block so that the id outlives the first designer. That designer is gone
    // by the time the rows are read, so what the second one shows comes from storage.
    int sectionView = 0;
    {
        auto form = Designer();
        form->MainView = View.get();
        form->CopyMapViewObjects();
        TMapObject::CreateLabel(form->UserLayer, 400, 2600, 0, QStringLiteral("Spring sowing"), 0, 5, fuFontMillimetres);
        // The id and the name are set directly, so the save has both without a dialog.
        form->PageView->ViewID = 12;
        form->PageView->ActiveView = QStringLiteral("Layout Twelve");
        ASSERT_TRUE(form->SaveLayout()) << Messages.join('\n').toStdString();
        sectionView = OfType(form->UserLayer, otMapSection)[0]->ExtraID;
    }
    EXPECT_EQ(LayoutRow(12), QStringLiteral("PrintingViewSettings|12|ShowBorder|No"));
    EXPECT_EQ(LayoutRow(99), QString()) << "the row of a layout that is gone";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ViewType FROM Views WHERE ViewID=12")), int(vtPrintView));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PageWidth FROM ViewsPrintInfo WHERE ViewID=12")), 2090);
    // The embedded view of the section is stored as a view of its own, with its own type, beside
    // the layout's view.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ViewType FROM Views WHERE ViewID=%1").arg(sectionView)), int(vtEmbeddedView));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Objects WHERE ObjectType=6")), 1) << "the label, and no trimmings";

    // The general setting is made the opposite of the one saved with the layout. If both were off,
    // the check after OpenLayout would pass even if the layout's own row were ignored.
    SetConfigBoolean(QStringLiteral("PrintShowBorder"), true);
    auto other = Designer();
    ASSERT_TRUE(other->MenuItem(QStringLiteral("miBorderVisible"))->Checked());
    other->OpenLayout(12);
    EXPECT_FALSE(other->MenuItem(QStringLiteral("miBorderVisible"))->Checked()) << "the layout's own border setting";
    ASSERT_TRUE(other->UserLayer);
    const auto sections = OfType(other->UserLayer, otMapSection);
    ASSERT_EQ(sections.size(), 1u);
    TMapView* embedded = SectionView(sections[0]);
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->GetViewID(), sectionView);
    EXPECT_TRUE(SectionScaleObject(embedded)) << "its scale bar found again";
    const auto labels = OfType(other->UserLayer, otLabel);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(Text(labels[0]), QStringLiteral("Spring sowing"));
    // Three trimmings mean paper only: the border and title block lines were removed as well, and
    // not just the tick in the menu.
    EXPECT_EQ(other->TrimmingsLayer->Objects.Count(), 3);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// A write refused part way through a save: the layout stays as stored before and its row as it was
// (none for a first save).
TEST_F(DesignerTest, FailedSaveLeavesTheOldLayoutAndRow)
{
    // A case names the table and the kind of write to refuse. SavedBefore decides what the failed
    // save must leave behind: the earlier layout, or nothing.
    struct TCase {
        const char* Table;
        TestSupport::TWriteKind Kind;
        bool SavedBefore;
    };
    // The Config case needs an earlier save, because only a row that already exists is updated.
    const TCase cases[] = {
        {"Objects", TestSupport::TWriteKind::Insert, false},
        {"Objects", TestSupport::TWriteKind::Insert, true},
        {"Config", TestSupport::TWriteKind::Update, true},
    };
    // The cases share one database, so each gets its own layout id: 21, 22 and 23.
    int viewID = 20;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Table);
        ++viewID;
        auto form = Designer();
        form->PageView->ViewID = viewID;
        form->PageView->ActiveView = QStringLiteral("Layout %1").arg(viewID);
        TMapObject::CreateLabel(form->UserLayer, 400, 2600, 0, QStringLiteral("First"), 0, 5, fuFontMillimetres);
        // The border is switched for the first save and switched back after it. The second save
        // would thus write a different value, and a row changed by the failed save would be
        // noticed.
        if (c.SavedBefore) {
            Menu(*form, "miBorderVisible");
            ASSERT_TRUE(form->SaveLayout()) << Messages.join('\n').toStdString();
            Menu(*form, "miBorderVisible");
        }
        // The counts are taken after the good save and before the failing one, so they describe
        // exactly the state that must come back.
        const QString rowBefore = LayoutRow(viewID);
        const int objectsBefore = Scalar(QStringLiteral("SELECT Count(*) FROM Objects"));
        const int viewsBefore = Scalar(QStringLiteral("SELECT Count(*) FROM Views"));
        // An extra object that exists only in the designer. If the failed save kept part of its
        // work, the object count would differ.
        TMapObject::CreateLabel(form->UserLayer, 400, 2400, 0, QStringLiteral("Second"), 0, 5, fuFontMillimetres);
        Messages.clear();
        {
            // The fault lasts only as long as this inner block, so the reads below run without it.
            // Counted guards against a save that fails for some other reason before it reaches the
            // chosen table.
            auto fault = TestSupport::FailWrites(AliasA, QString::fromLatin1(c.Table), c.Kind);
            EXPECT_FALSE(form->SaveLayout());
            EXPECT_GT(fault->Counted(), 0) << "the fault was met";
        }
        EXPECT_FALSE(Messages.isEmpty()) << "the failure is told";
        EXPECT_EQ(LayoutRow(viewID), rowBefore);
        if (!c.SavedBefore) {
            EXPECT_EQ(rowBefore, QString());
        }
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Objects")), objectsBefore);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Views")), viewsBefore);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Views WHERE ViewID=%1").arg(viewID)), c.SavedBefore ? 1 : 0);
    }
}

// The title block filled in through its editor and the page printed: the printed page carries the
// texts, and the labels sit in their bands.
TEST_F(DesignerTest, TitleBlockEditedAndPrinted)
{
    auto form = Designer();
    form->MainView = View.get();
    form->CopyMapViewObjects();
    // Switches the border on, which also brings the lines of the title block onto the page.
    Menu(*form, "miBorderVisible");
    // The handler turns anything the script reports into a test failure. The steps are queued now
    // and run while the dialog is open, inside the menu click further down.
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPrintTitleForm"))
        .Do([&script](TForm& f) {
            // Lines are numbered from 1, which matches the grid's rows because row 0 holds the
            // headings.
            TypeTitleLine(f, 1, QStringLiteral("Fertiliser programme"));
            TypeTitleLine(f, 2, QStringLiteral("Owner Smith"));
            // The second line's font through the ellipsis of its "Font" cell.
            script.ExpectForm(QStringLiteral("MapPickFontForm"))
                .Do([](TForm& font) {
                    auto* height = font.findChild<QLineEdit*>(QStringLiteral("edHeight"));
                    ASSERT_TRUE(height);
                    // Selecting the old text first makes the typed digit replace it and not join
                    // it.
                    height->selectAll();
                    QTest::keyClicks(height, QStringLiteral("7"));
                    auto* units = font.findChild<QComboBox*>(QStringLiteral("cbUnits"));
                    ASSERT_TRUE(units);
                    // The unit is picked by keyboard: one step down from the entry shown, which
                    // the check of FontUnits below expects to be millimetres.
                    units->setFocus();
                    QTest::keyClick(units, Qt::Key_Down);
                })
                .Click(QStringLiteral("btOK"));
            auto* grid = f.findChild<TkxStringGrid*>(QStringLiteral("sgLabels"));
            // Column 1 is the font column and row 2 the second line. The click opens the font
            // dialog, so that dialog's steps had to be queued just before.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->EllipsisRect(1, 2).center());
            for (const auto& [name, text] : std::vector<std::pair<const char*, QString>>{{"edTitle", QStringLiteral("North Block Plan")},
                                                                                         {"edDate", QStringLiteral("20 December 2026")},
                                                                                         {"edWho", QStringLiteral("Farm Consultant")}}) {
                auto* edit = f.findChild<TEdit*>(QString::fromLatin1(name));
                ASSERT_TRUE(edit) << name;
                edit->setFocus();
                QTest::keyClicks(edit, text);
            }
        })
        .Click(QStringLiteral("btOK"));
    Menu(*form, "miEditTitleBlock");
    // The click has returned, so the dialog is closed. Verify then checks that the scripted steps
    // were really met.
    script.Verify();
    const auto labels = OfType(form->UserLayer, otLabel);
    // The labels come in the order of the editor: the free lines first, then title, date and name.
    // The indexes below depend on that.
    ASSERT_EQ(labels.size(), 5u);
    QStringList texts;
    for (TMapObject* label : labels)
        texts << Text(label);
    EXPECT_EQ(texts, (QStringList{"Fertiliser programme", "Owner Smith", "North Block Plan", "20 December 2026", "Farm Consultant"}));
    // The first line starts 40 in from the block's left edge, 1290 + 40 = 1330, at the lower edge
    // of the title band, 255.
    EXPECT_EQ(Points(labels[0])[0], (std::pair<double, double>{1330, 255}));
    EXPECT_LT(labels[1]->Point(0)->GetY(), 255) << "the second line below the first";
    EXPECT_EQ(labels[1]->Style().FontHeight, 7) << "the font picked for its row";
    EXPECT_EQ(labels[1]->Style().FontUnits, fuFontMillimetres);
    EXPECT_NE(labels[0]->Style().FontHeight, 7);
    // The title starts 5 below the block's top, 305 - 5 = 300. Date and name share the height 45
    // and lie on either side of the band's end at 1690.
    EXPECT_EQ(Points(labels[2])[0], (std::pair<double, double>{1330, 300}));
    EXPECT_EQ(Points(labels[3])[0], (std::pair<double, double>{1330, 45}));
    EXPECT_EQ(Points(labels[4])[0], (std::pair<double, double>{1750, 45}));

    // Edited again: the first line cleared goes, the others stay where they are; a new fifth line
    // goes 2.5 heights of the last kept line's 7 mm font under it.
    const std::pair<double, double> second = Points(labels[1])[0];
    // The position of the second line was copied out beforehand, since the coming edit may change
    // the label objects themselves.
    TModalScript again([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    again.ExpectForm(QStringLiteral("MapPrintTitleForm"))
        .Do([](TForm& f) {
            auto* grid = f.findChild<TkxStringGrid*>(QStringLiteral("sgLabels"));
            ASSERT_TRUE(grid);
            EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Label"));
            EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Font"));
            EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("Fertiliser programme"));
            EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("Owner Smith"));
            EXPECT_EQ(f.findChild<TEdit*>(QStringLiteral("edTitle"))->Text(), QStringLiteral("North Block Plan"));
            TypeTitleLine(f, 1, QString());
            TypeTitleLine(f, 5, QStringLiteral("Paddock 7 sown"));
        })
        .Click(QStringLiteral("btOK"));
    Menu(*form, "miEditTitleBlock");
    again.Verify();
    const auto edited = OfType(form->UserLayer, otLabel);
    // One line was cleared and one added, so the count stays at five. The kept second line
    // therefore moves up to index 0.
    ASSERT_EQ(edited.size(), 5u);
    EXPECT_EQ(Points(edited[0])[0], second) << "the second line kept";
    EXPECT_EQ(Text(edited.back()), QStringLiteral("Paddock 7 sown"));
    // 7 mm is 70 units and 2.5 x 70 = 175, which is subtracted because Y grows upwards.
    EXPECT_EQ(Points(edited.back())[0], (std::pair<double, double>{second.first, second.second - 175}));

    Menu(*form, "miPrint");
    ASSERT_EQ(Printers->Jobs.size(), 1);
    EXPECT_TRUE(Printers->Jobs[0].startsWith("%PDF"));
    // Texts side by side may be read back on separate lines.
    const QString text = JobText(0).simplified();
    for (const char* expected : {"North Block Plan", "Owner Smith", "Paddock 7 sown", "20 December 2026", "Farm Consultant", "Scale"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Fertiliser programme")));
}

// The manager's titled legends go onto the page in columns of ten boxes 20 mm x 30 mm; their copies
// draw on the printed page and go with the layout.
TEST_F(DesignerTest, LegendsInColumnsOnThePrintedPage)
{
    // Declared before the designer, so the legends are destroyed after it. The copies on the page
    // point back to them through Image.
    std::vector<std::unique_ptr<TMapLegend>> legends;
    for (int i = 1; i <= 12; ++i) {
        legends.push_back(std::make_unique<TMapLegend>(Manager.get()));
        legends.back()->LegendType = ltMinMax;
        legends.back()->Min = 2;
        legends.back()->Max = 9;
        // Twelve legends are made but the last has an empty title, which leaves eleven for the
        // page: one full column of ten and one more.
        legends.back()->SetDefaultTitle(i == 12 ? QString() : QStringLiteral("Yield %1").arg(i));
    }
    auto form = Designer();
    form->UpdateLegendObjects();
    const auto objects = OfType(form->UserLayer, otLegend);
    ASSERT_EQ(objects.size(), 11u) << "the legend without a title stays off the page";
    // A box is 200 by 300 units. Within the column each box starts 300 above the one before, so
    // the tenth starts at 5 + 9 x 300 = 2705.
    EXPECT_EQ(Points(objects[0]), (TPoints{{5, 5}, {205, 305}}));
    EXPECT_EQ(Points(objects[9])[0], (std::pair<double, double>{5, 2705}));
    // The next column starts 10 to the right of the first one's edge at 205, and at height 0.
    EXPECT_EQ(Points(objects[10])[0], (std::pair<double, double>{215, 0})) << "a new column";
    ASSERT_EQ(form->LegendCopies.size(), 11u);
    // LegendCopies runs parallel to the page objects: the same index means the same legend, and
    // the object's ExtraID repeats the copy's LegendID.
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->ExtraID, form->LegendCopies[i]->LegendID);
        EXPECT_EQ(form->LegendCopies[i]->Image, legends[i].get()) << "the copy's owner is its legend";
        EXPECT_EQ(form->LegendCopies[i]->GetTitle(), QStringLiteral("Yield %1").arg(i + 1));
    }
    // The copies are listed in the manager beside the originals, so this count includes both. A
    // new layout must take out the eleven copies and leave the twelve legends made here.
    const int listed = Manager->Legends.Count();
    Menu(*form, "miPrint");
    ASSERT_EQ(Printers->Jobs.size(), 1);
    EXPECT_TRUE(JobText(0).contains(QStringLiteral("Yield 1"))) << JobText(0).toStdString();
    Menu(*form, "miNewLayout");
    EXPECT_EQ(Manager->Legends.Count(), listed - 11) << "a new layout lets its copies go";
    EXPECT_TRUE(OfType(form->UserLayer, otLegend).empty());
}

// "Scale" on a selected section (or its scale bar) resizes the section to the picked scale and the bar
// follows; on a label it tells that only map sections take it.
TEST_F(DesignerTest, ScaleButtonResizesTheSelectedSection)
{
    auto form = Designer();
    form->MainView = View.get();
    form->CopyMapViewObjects();
    TMapObject* section = OfType(form->UserLayer, otMapSection)[0];
    TMapObject* bar = SectionScaleObject(SectionView(section));
    ASSERT_TRUE(bar);
    const double first = section->Point(0)->GetX();
    // The bar is selected and not the section, so the command has to find the section through the
    // bar's link. The notice is sent by hand because the selection was not made with the mouse,
    // and it is what enables the button.
    form->PageView->Editor->SetActiveObject(bar);
    form->PrintMapViewStatistics(form->PageView, siObjectChanged, bar);
    ASSERT_TRUE(form->tbScale->isEnabled());
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPickScaleForm"))
        .Do([](TForm& f) {
            auto* list = f.findChild<TListBox*>(QStringLiteral("lbScales"));
            ASSERT_GE(list->ItemIndex(), 0) << "the current scale's item";
            auto* edit = f.findChild<TEdit*>(QStringLiteral("edScale"));
            // The typed 1500 replaces the current scale and need not be one of the listed ones.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("1500"));
        })
        .Click(QStringLiteral("btOK"));
    QTest::mouseClick(form->tbScale, Qt::LeftButton);
    script.Verify();
    EXPECT_EQ(SectionScale(section), 1500);
    EXPECT_NEAR(GetMapViewObjectScale(section), 1500, 0.01);
    // Resizing keeps point 0 and moves the opposite corner. The centre therefore shifts, and the
    // bar has to be placed again at 33 mm left of it.
    EXPECT_EQ(section->Point(0)->GetX(), first) << "the upper left corner stays";
    const double centre = (section->Point(0)->GetX() + section->Point(1)->GetX()) / 2;
    EXPECT_NEAR(bar->Point(0)->GetX(), centre - 330, 1e-6) << "the bar follows";

    TMapObject* label = TMapObject::CreateLabel(form->UserLayer, 400, 2600, 0, QStringLiteral("Note"), 0, 5, fuFontMillimetres);
    form->PageView->Editor->SetActiveObject(label);
    // With a label selected the layers button is disabled, but the scale button still takes the
    // click and answers with a message.
    form->PrintMapViewStatistics(form->PageView, siObjectChanged, label);
    EXPECT_FALSE(form->tbLayers->isEnabled());
    Messages.clear();
    QTest::mouseClick(form->tbScale, Qt::LeftButton);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("This button will only work when you have selected a Map View object...")});
    EXPECT_EQ(SectionScale(section), 1500);
}

// Without any printer the page goes to a PDF file the user names.
TEST_F(DesignerTest, WithoutPrintersThePageGoesToAPdfFile)
{
    Printers.reset();
    Printers = std::make_unique<TPrinterStandIn>();
    // With both hooks cleared the print code no longer gets the test's printer or its print
    // dialog.
    QRPrinterSeam = nullptr;
    QRPrintDialogHook = nullptr;
    // The path under test is taken only where the system itself knows no printer, so on other
    // machines the test is skipped and not failed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    auto form = Designer();
    TMapObject::CreateLabel(form->UserLayer, 400, 2600, 0, QStringLiteral("Headless page"), 0, 5, fuFontMillimetres);
    const QString pdf = TempFile(QStringLiteral("page.pdf"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectSaveFile().Answer(pdf);
    Menu(*form, "miPrint");
    script.Verify();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // JobText reads from Jobs by index, so the bytes of the saved file are added there and become
    // job 0.
    Printers->Jobs << file.readAll();
    EXPECT_TRUE(JobText(0).contains(QStringLiteral("Headless page")));
}

// The rural agency's flight file in the current folder puts its texts into the title block once per
// designer window; a file too short for a line ends the texts there.
TEST_F(DesignerTest, AgencyTextsInTheTitleBlock)
{
    // Lines is the content of the flight file, and Expected the label texts in the order in which
    // they are added.
    struct TCase {
        QStringList Lines;
        QStringList Expected;
    };
    // These three texts appear even when the file is short. The flight number comes from the
    // folder name: AB1234567Z without its first and last letter is B1234567.
    const QStringList fixed{"1080 Bait Drops", "Rural Dept NE", "FLIGHT NO : B1234567"};
    const TCase cases[] = {
        {{"one", "Pilot Jones", "three", "Block 7", "five", "Cessna 182", "seven", "eight", "Drop 2 kg/ha"},
         fixed + QStringList{"Pilot Jones", "Cessna 182", "Drop 2 kg/ha", "Block 7"}},
        {{"one", "Pilot Jones", "three"}, fixed + QStringList{"Pilot Jones"}},
    };
    // The current folder belongs to the whole process. The guard puts it back even when an ASSERT
    // leaves the test early.
    const QString kept = QDir::currentPath();
    const auto restore = qScopeGuard([kept] { QDir::setCurrent(kept); });
    int n = 0;
    for (const TCase& c : cases) {
        // Each case has a parent folder of its own, while the last folder keeps the same name
        // because the flight number is read from it.
        const QString folder = TempFile(QStringLiteral("run%1/AB1234567Z").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/######"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Lines.join('\n').toUtf8() + "\n");
        file.close();
        // The folder must be current before the designer is created, since the texts are already
        // there when the window opens.
        ASSERT_TRUE(QDir::setCurrent(folder));
        auto form = Designer();
        QStringList texts;
        for (TMapObject* label : OfType(form->UserLayer, otLabel))
            texts << Text(label);
        EXPECT_EQ(texts, c.Expected);
        const auto labels = OfType(form->UserLayer, otLabel);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(Points(labels[0])[0], (std::pair<double, double>{1490, 375}));
        // AgencyLabel keeps the last label added. After a new layout the texts are not added a
        // second time, though the file is still in the current folder.
        EXPECT_EQ(form->AgencyLabel, labels.back());
        Menu(*form, "miNewLayout");
        EXPECT_TRUE(OfType(form->UserLayer, otLabel).empty()) << "once per window";
    }
}

// Opened for a report, the designer offers no layout commands; the pointer's place shows in
// millimetres from the paper's top left corner.
TEST_F(DesignerTest, ReportModeHidesTheLayoutCommands)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPrintForm"))
        .Do([](TForm& f) {
            // A cast to a reference throws if the dialog is another form, so a wrong window cannot
            // pass unnoticed.
            auto& designer = dynamic_cast<TMapPrintForm&>(f);
            for (const char* name : {"miNewLayout", "miOpenLayout", "miSaveLayout", "miSaveLayoutAs", "miAddMapImages", "miLayoutSeparator"})
                EXPECT_FALSE(designer.MenuItem(QString::fromLatin1(name))->isVisible()) << name;
            EXPECT_TRUE(designer.MenuItem(QStringLiteral("miPrint"))->isVisible());
            // X = 1000 units is 100.0 mm. Y is stored upwards from the bottom, so the page height
            // 2960 is the top edge and shows as 0.0 mm.
            TLogPoint at{1000, 2960};
            designer.PrintMapViewStatistics(designer.PageView, siCoordsChanged, &at);
            EXPECT_EQ(designer.StatusBar->Panels()[1]->Text(), QStringLiteral("X: 100.0mm  Y: 0.0mm"));
        })
        .Click(QStringLiteral("tbClose"));
    // Runs the designer as a modal window and returns only after the script has clicked its close
    // button. The checks above therefore run during this call.
    ShowMapPrintDlg(View.get(), {pdReportMode});
    script.Verify();
    EXPECT_FALSE(gPrinting) << "the designer has closed";
}

// F2 opens the title block editor.
TEST_F(DesignerTest, F2EditsTheTitleBlock)
{
    auto form = Designer();
    form->activateWindow();
    QApplication::processEvents();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPrintTitleForm")).Click(QStringLiteral("btCancel"));
    // The key goes to the form itself and not to a focused control, so it is the window that has
    // to recognise it.
    QTest::keyClick(form.get(), Qt::Key_F2);
    QApplication::processEvents();
    script.Verify();
}

// A report on the host's view goes onto the page: the section's view reports the same paddock.
TEST_F(DesignerTest, SectionsCarryTheHostsReport)
{
    TMapObject* paddock = Boundaries->Objects.GetObject(0);
    std::vector<TMapReportObject> entries(1);
    entries[0].ID = paddock->GetID();
    // The report is set on the host view before the copy is made, so that there is something for
    // the section to take over.
    ReportOnObjectIDs(*View, entries, false);
    auto form = Designer();
    form->MainView = View.get();
    form->CopyMapViewObjects();
    TMapView* embedded = SectionView(OfType(form->UserLayer, otMapSection)[0]);
    ASSERT_TRUE(embedded);
    EXPECT_TRUE(embedded->Reporting);
    ASSERT_EQ(ReportObjects(*embedded).size(), 1u);
    // The same object pointer is expected, not an equal object: the embedded view reports on the
    // paddock of the shared map.
    EXPECT_EQ(ReportObjects(*embedded)[0].MapObject, paddock);
    EXPECT_TRUE(GetReportedObject(*embedded, paddock));
    // The report was put on the fixture's view, so it is switched off again there.
    SetReporting(*View, false);
}

// The object tool bar by clicks: each type button puts its type into the editor and the "User"
// layer with only itself down; "Style" without a selection edits the style of what is drawn next
// (the sample shows its line colour), with a selected label its font.
TEST_F(DesignerTest, ObjectToolBarAndTheDrawingStyle)
{
    auto form = Designer();
    // The polyline last: the style of the line drawn next is edited below.
    const std::vector<std::pair<const char*, int>> buttons = {{"tbCircle", otCircle}, {"tbSymbol", otSymbol}, {"tbRectangle", otRectangle},
                                                             {"tbPolygon", otPolygon}, {"tbLabel", otLabel}, {"tbPolyline", otLine}};
    for (const auto& [name, type] : buttons) {
        auto* button = form->ObjectsBar->findChild<TToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(form->PageView->Editor->ObjectType, type) << name;
        EXPECT_EQ(form->UserLayer->CurrentObjectType, type) << name;
        EXPECT_EQ(form->PageView->Editor->EditMode, emCreateObject) << name;
        // Goes through all buttons after each click, so a button that stays down from an earlier
        // click is found as well.
        for (const auto& [other, otherType] : buttons)
            EXPECT_EQ(form->ObjectsBar->findChild<TToolButton*>(QString::fromLatin1(other))->Down(), otherType == type) << name << " " << other;
    }

    // Draws the sample into an image, so the test looks at what a user would see. A missing widget
    // gives a null image, which the first check catches.
    const auto samplePixels = [&form] {
        QWidget* sample = form->ObjectsBar->findChild<QWidget*>(QStringLiteral("StyleSample"));
        return sample ? sample->grab().toImage() : QImage();
    };
    // Looks for pure red only; a pixel blended at the edge of the line does not count.
    const auto hasRed = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::red))
                    return true;
        return false;
    };
    ASSERT_FALSE(samplePixels().isNull());
    // The starting state must hold no red, or finding it after the change would prove nothing.
    EXPECT_FALSE(hasRed(samplePixels()));
    auto* style = form->ObjectsBar->findChild<TToolButton*>(QStringLiteral("tbStyle"));
    ASSERT_TRUE(style);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPickStyleForm"))
        .Do([&script](TForm& f) {
            script.ExpectForm(QStringLiteral("MapColorForm"))
                .Do([](TForm& colour) {
                    auto* chooser = colour.findChild<QColorDialog*>(QStringLiteral("Chooser"));
                    ASSERT_TRUE(chooser);
                    // The colour dialog's inner fields are found by content: the one whose text
                    // starts with # takes the colour as hexadecimal. Tab leaves the field, so the
                    // typed value is taken over.
                    for (QLineEdit* edit : chooser->findChildren<QLineEdit*>())
                        if (edit->text().startsWith(QLatin1Char('#'))) {
                            edit->selectAll();
                            QTest::keyClicks(edit, QStringLiteral("#ff0000"));
                            QTest::keyClick(edit, Qt::Key_Tab);
                        }
                })
                .Click(QStringLiteral("btOK"));
            auto* lineColour = f.findChild<QAbstractButton*>(QStringLiteral("btLineColour"));
            ASSERT_TRUE(lineColour);
            QTest::mouseClick(lineColour, Qt::LeftButton);
        })
        .Click(QStringLiteral("btOK"));
    QTest::mouseClick(style, Qt::LeftButton);
    QApplication::processEvents();
    script.Verify();
    // The stored colour has red in its lowest byte, so #ff0000 in the dialog becomes 0x0000FF
    // here.
    EXPECT_EQ(form->PageView->Editor->Style.LineColor, 0x0000FFu);
    EXPECT_EQ(form->UserLayer->Style.LineColor, 0x0000FFu) << "the layer draws in it next";
    EXPECT_TRUE(hasRed(samplePixels())) << "the sample shows the new line colour";

    // A selected label: its font, taken into the drawing style as well.
    TMapObject* label = TMapObject::CreateLabel(form->UserLayer, 400, 2600, 0, QStringLiteral("Note"), 0, 5, fuFontMillimetres);
    form->PageView->Editor->SetActiveObject(label);
    script.ExpectForm(QStringLiteral("MapPickFontForm"))
        .Do([](TForm& f) {
            auto* height = f.findChild<QLineEdit*>(QStringLiteral("edHeight"));
            ASSERT_TRUE(height);
            height->selectAll();
            QTest::keyClicks(height, QStringLiteral("9"));
        })
        .Click(QStringLiteral("btOK"));
    // The same button as before, but with a label selected it opens the font dialog and not the
    // style dialog.
    QTest::mouseClick(style, Qt::LeftButton);
    script.Verify();
    EXPECT_EQ(label->Style().FontHeight, 9);
    EXPECT_EQ(form->PageView->Editor->Style.FontHeight, 9);
    EXPECT_EQ(form->UserLayer->Style.FontHeight, 9);

    // Cancelled: nothing changes.
    script.ExpectForm(QStringLiteral("MapPickFontForm"))
        .Do([](TForm& f) {
            auto* height = f.findChild<QLineEdit*>(QStringLiteral("edHeight"));
            height->selectAll();
            QTest::keyClicks(height, QStringLiteral("20"));
        })
        .Click(QStringLiteral("btCancel"));
    QTest::mouseClick(style, Qt::LeftButton);
    script.Verify();
    // The typed 20 must reach neither the label nor the layer, so both still hold the 9 of the
    // confirmed change.
    EXPECT_EQ(label->Style().FontHeight, 9);
    EXPECT_EQ(form->UserLayer->Style.FontHeight, 9);
}

// Keys seen by the window first: Delete deletes the selected object (and without one says so), F1
// opens the designer's help in the mapping help file, Ctrl+F12 the map hierarchy.
TEST_F(DesignerTest, DeleteF1AndCtrlF12Keys)
{
    auto form = Designer();
    form->activateWindow();
    QApplication::processEvents();
    TMapObject* label = TMapObject::CreateLabel(form->UserLayer, 400, 2600, 0, QStringLiteral("Note"), 0, 5, fuFontMillimetres);
    // Counted with the label already in place, so one deletion brings it to before - 1.
    const int before = form->UserLayer->Objects.Count();
    form->PageView->Editor->SetActiveObject(label);
    Messages.clear();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The question has to be scripted before the key is sent, because the key press waits for the
    // answer.
    script.ExpectMessage(QStringLiteral("Delete the currently select object?")).Answer(mrYes);
    QTest::keyClick(form.get(), Qt::Key_Delete);
    QApplication::processEvents();
    script.Verify();
    EXPECT_EQ(form->UserLayer->Objects.Count(), before - 1);
    // The editor must drop its pointer together with the object, or it would point to a deleted
    // label. The second Delete relies on this and gets the message instead of the question.
    EXPECT_EQ(form->PageView->Editor->ActiveObject, nullptr);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    QTest::keyClick(form.get(), Qt::Key_Delete);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Please choose an object to delete first...")});
    EXPECT_EQ(form->UserLayer->Objects.Count(), before - 1);

    // The help handler belongs to the whole application, and the one set below refers to local
    // variables. The guard puts the old one back however the test ends.
    const auto savedHelp = Application->OnHelp;
    const auto restore = qScopeGuard([&] { Application->OnHelp = savedHelp; });
    QStringList asked;
    // Records the help file in force at the moment of the call together with the topic number, so
    // both are checked in one string.
    Application->OnHelp = [&](int context) { asked << QStringLiteral("%1 %2").arg(ApplicationHelpFile()).arg(context); };
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("mapping.chm 34201")});

    // The hierarchy window is not a member of the designer, so it is looked up among the
    // application's top-level windows. A hidden one does not count.
    const auto hierarchy = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("MapHierarchyForm") && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    // No such window may be open at the start, or the later checks could find an old one.
    ASSERT_EQ(hierarchy(), nullptr);
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_EQ(hierarchy(), nullptr) << "F12 alone";
    QTest::keyClick(form.get(), Qt::Key_F12, Qt::ControlModifier);
    QWidget* shown = hierarchy();
    EXPECT_TRUE(shown);
    // The window is open on its own and would outlast this test, so it is deleted here. Deleting a
    // null pointer does nothing if it was not found.
    delete shown;
}
