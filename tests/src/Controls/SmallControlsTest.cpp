/*
 * Drives small VCL-style controls through their public calls and simulated mouse and key input,
 * then checks state, layout in pixels and sometimes the drawn image. The data-bound tests run on a
 * fixture that supplies a form, a dataset and a data source; the outlook bar tests share a fixture
 * of their own, which leaves the bar without pictures until a test sets them. Much of the checking
 * concerns lifetime: sources, picture lists, buttons and whole forms are freed in awkward orders,
 * and what remains must still answer, paint and take input. Expected pixel values follow from the
 * bar's fixed size, so changing that size in the fixture changes many of them.
 */
#include "src/Controls/DBStaticText.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/Wwcalc3.h"
#include "src/Controls/Wwdate.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxOutlookBar.h"
#include "src/Controls/kxTabListBox.h"
#include "src/Platform/Vcl/ImgList.h"
#include "tests/src/Controls/ControlsFixture.h"

#include <QApplication>
#include <QTest>

TEST_F(SowingsForm, StaticTextFollowsTheRecordAndLetsGoOfAFreedSource)
{
    auto* sown = new TDBStaticText(form.get(), QStringLiteral("stSown"));
    sown->SetDataSource(ds);
    sown->SetDataField(QStringLiteral("SowDate"));
    // The format belongs to the dataset's field, not to the control, so the caption must pick it
    // up from there.
    sowings->FieldByName("SowDate")->SetDisplayFormat(QStringLiteral("d mmm yyyy"));
    sowings->First();
    EXPECT_EQ(FindControl<TDBStaticText>(form.get(), QStringLiteral("stSown"))->Caption(), QStringLiteral("15 Mar 2024"));
    EXPECT_EQ(sown->BorderStyle(), sbsSunken);
    sowings->Next();
    EXPECT_EQ(sown->Caption(), QString()) << "the second sowing has no date";
    // The caption follows the edit before anything is posted; Cancel then drops the new date, so
    // the stored record stays as it was.
    sowings->Edit();
    sowings->FieldByName("SowDate")->SetAsDateTime(EncodeDate(2024, 4, 2));
    EXPECT_EQ(sown->Caption(), QStringLiteral("2 Apr 2024"));
    sowings->Cancel();

    delete ds;
    // The fixture's pointer is cleared as well, since it would otherwise still name the freed
    // source.
    ds = nullptr;
    EXPECT_EQ(sown->DataSource(), nullptr);
    EXPECT_EQ(sown->Caption(), QString());
    EXPECT_EQ(sown->GetLabelText(), QString());
}

TEST(TabListBox, PartsStartAtTheTabStops)
{
    TForm form(nullptr, QStringLiteral("BackupForm"));
    auto* list = new TTabListBox(&form, QStringLiteral("lbDatasets"));
    list->Items().Add(QStringLiteral("Home farm\tC:/data/home.mdb"));
    // Stops are given in dialog units and positions in pixels, so the expected values go through
    // the control's own conversion instead of being fixed numbers.
    const int stop100 = list->DialogUnitsToPixels(100);
    // Stops the test here on zero, because the remainder taken further down divides by this value.
    ASSERT_GT(stop100, 0);
    list->SetTabStops({100});
    EXPECT_EQ(list->PartPositions(QStringLiteral("Home\tfile")), (QList<int>{0, stop100}));
    // A first part longer than the stop moves the second to the next multiple.
    const QString wide(80, QLatin1Char('W'));
    EXPECT_EQ(list->PartPositions(wide + QStringLiteral("\tx"))[1] % stop100, 0);
    EXPECT_GT(list->PartPositions(wide + QStringLiteral("\tx"))[1], stop100);
    list->SetTabStops({40, 90});
    EXPECT_EQ(list->PartPositions(QStringLiteral("a\tb\tc")),
              (QList<int>{0, list->DialogUnitsToPixels(40), list->DialogUnitsToPixels(90)}));
    // With no stops set, the second part is expected at 32 dialog units.
    list->SetTabStops({});
    EXPECT_EQ(list->PartPositions(QStringLiteral("a\tb"))[1], list->DialogUnitsToPixels(32));

    // What is drawn: nothing between the first part and the stop, the second part from the stop on.
    list->SetTabStops({100});
    list->Items().Clear();
    // A narrow first part leaves a wide gap before the stop, so stray drawing in between would
    // show up.
    list->Items().Add(QStringLiteral("I\tWWW"));
    list->SetBounds(0, 0, 400, 100);
    form.Show();
    const QImage shot = list->viewport()->grab().toImage();
    const QRect item = list->ItemRect(0);
    ASSERT_TRUE(item.isValid());
    QList<int> inked; // columns holding text
    // Walks the item column by column and leaves a column at its first dark pixel. Each column is
    // therefore listed at most once, from left to right, which makes the first entry the leftmost
    // ink.
    for (int x = item.left(); x <= item.right(); ++x)
        for (int y = item.top(); y <= item.bottom(); ++y)
            if (shot.pixelColor(x, y).lightness() < 100) {
                inked << x;
                break;
            }
    ASSERT_FALSE(inked.isEmpty());
    // The first 2 is the text's inset from the item's left edge; the last 2 is slack for glyph
    // edges that reach past the advance width.
    const int firstPartEnd = item.left() + 2 + QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("I")) + 2;
    const int stop = item.left() + 2 + stop100;
    int before = 0;
    int after = 0;
    for (int x : inked) {
        // The stop gets one pixel of tolerance: ink at stop - 1 already counts as the second part,
        // not as ink in the gap.
        before += x > firstPartEnd && x < stop - 1 ? 1 : 0;
        after += x >= stop - 1 ? 1 : 0;
    }
    EXPECT_EQ(before, 0) << "the gap up to the stop is empty";
    EXPECT_GT(after, 0) << "the second part starts at the stop";
    EXPECT_LE(inked.first(), firstPartEnd) << "the first part sits at the left";
}

namespace {

// A bar of three panels, the first with five buttons of 32-pixel pictures.
class OutlookBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr, QStringLiteral("NavForm"));
        form->SetClientWidth(400);
        form->SetClientHeight(300);
        bar = new TkxOutlookBar(form.get(), QStringLiteral("OutlookBar1"));
        images = new TImageList(form.get(), QStringLiteral("ilLarge"));
        images->SetSize(32, 32);
        QPixmap pm(32, 32);
        pm.fill(Qt::darkGreen);
        images->Add(pm);
        for (const char* text : {"Paddocks", "Livestock", "Reports"})
            bar->Panels().Add()->SetText(QString::fromLatin1(text));
        for (int i = 0; i < 5; ++i) {
            TkxOutlookButton* b = bar->Panels().Items(0)->Buttons().Add();
            b->SetText(QStringLiteral("Item %1").arg(i));
            // All five buttons share the single green picture at index 0.
            b->SetImageIndex(0);
            // The number is captured by value, so each handler records its own button; a reference
            // would outlive the loop variable.
            b->OnClick = [this, i](TObject*) { clicked << i; };
        }
        form->Show();
    }
    std::unique_ptr<TForm> form;
    TkxOutlookBar* bar = nullptr;
    TImageList* images = nullptr;
    QList<int> clicked;
};

} // namespace

TEST_F(OutlookBarTest, TheOpenPanelShowsTheButtonsThatFit)
{
    ASSERT_EQ(bar->Height(), 300);
    EXPECT_EQ(bar->Width(), 150);
    // 300 high, less a 1-pixel border at top and bottom and three tabs of 23: 300 - 2 - 69 = 229.
    EXPECT_EQ(bar->OpenArea().height(), 229);
    EXPECT_EQ(bar->Panels().Items(1)->TabRect.top(), 1 + 23 + 229);
    EXPECT_EQ(bar->LastVisibleButton(), -1) << "no pictures, no buttons";

    bar->SetImages(images);
    EXPECT_EQ(bar->FirstVisibleButton(), 0);
    EXPECT_EQ(bar->LastVisibleButton(), 2); // (229 + 1) div 60 buttons
    EXPECT_FALSE(bar->UpArrowShown());
    EXPECT_TRUE(bar->DownArrowShown());
    const QRect frame = bar->Panels().Items(0)->Buttons().Items(0)->PictureRect;
    // The frame is larger than the 32 by 32 picture by 10 across and 8 down.
    EXPECT_EQ(frame.size(), QSize(42, 40));
    EXPECT_EQ(frame.top(), bar->OpenArea().top() + 2 + 4);

    // Holding the down arrow scrolls one button per tick until the last button shows.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->DownArrowRect().center());
    EXPECT_TRUE(bar->RepeatTimer().isActive());
    EXPECT_EQ(bar->RepeatTimer().interval(), 200);
    // Ticks are called directly, so the test need not wait out the interval. The press alone
    // scrolls nothing: the first tick moves the first button from 0 to 1, the second to 2, where
    // buttons 2 to 4 fill the area.
    bar->RepeatTick();
    EXPECT_EQ(bar->FirstVisibleButton(), 1);
    bar->RepeatTick();
    EXPECT_EQ(bar->LastVisibleButton(), 4);
    // The last button already shows, so this tick moves nothing and stops the timer while the
    // mouse is still down.
    bar->RepeatTick();
    EXPECT_FALSE(bar->RepeatTimer().isActive()) << "nothing left to scroll";
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->DownArrowRect().center());
    EXPECT_EQ(bar->FirstVisibleButton(), 2);
    EXPECT_TRUE(bar->UpArrowShown());
    EXPECT_FALSE(bar->DownArrowShown());

    // Small pictures lay the buttons out closer.
    auto* small = new TImageList(form.get(), QStringLiteral("ilSmall"));
    bar->SetSmallImages(small);
    // Same name, different job: the bar's call above takes the list, while the panel's takes a
    // flag that selects the small layout.
    bar->Panels().Items(0)->SetSmallImages(true);
    EXPECT_EQ(bar->FirstVisibleButton(), 0) << "a change of the collection scrolls back";
    // Buttons now stand 25 pixels apart, so all five need about 125 of the 229 pixels.
    EXPECT_EQ(bar->LastVisibleButton(), 4);
    EXPECT_EQ(bar->Panels().Items(0)->Buttons().Items(1)->PictureRect.top()
                  - bar->Panels().Items(0)->Buttons().Items(0)->PictureRect.top(),
              16 + 9);
    EXPECT_FALSE(bar->grab().isNull());
}

TEST_F(OutlookBarTest, TabsOpenTheirPanelAndButtonsFireTheirEvent)
{
    bar->SetImages(images);
    int panelClicks = 0;
    bar->Panels().Items(2)->OnClick = [&](TObject*) { ++panelClicks; };
    // Read before the click, because opening the panel moves its tab: from 1 + 23 + 229 + 23 = 276
    // up to 1 + 2 * 23 = 47.
    const QPoint tab = bar->Panels().Items(2)->TabRect.center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, tab);
    EXPECT_EQ(bar->PanelIndex(), 2);
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(bar->OpenArea().top(), bar->Panels().Items(2)->TabRect.top() + 23) << "the open area now follows the last tab";
    // The area runs from 70 to 298, again 229 rows, with row 299 left to the border.
    EXPECT_EQ(bar->OpenArea().bottom(), 298);

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->Panels().Items(0)->TabRect.center());
    // The press below needs this panel open, or its buttons would not be laid out under the
    // pointer.
    ASSERT_EQ(bar->PanelIndex(), 0);
    // A button pressed and released outside the bar still fires.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->Panels().Items(0)->Buttons().Items(1)->PictureRect.center());
    EXPECT_EQ(bar->ButtonState(1), obSunken);
    // The point lies inside the 400-pixel form but well to the right of the 150-pixel bar.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(390, 290));
    EXPECT_EQ(clicked, QList<int>{1});
    EXPECT_EQ(bar->ButtonState(1), obFlat);
}

// A picture list freed before the bar is let go of: the bar lays itself out and paints without it
// (no buttons with large pictures); a list it no longer uses may go without touching it; and the bar
// may go first.
TEST_F(OutlookBarTest, PictureListsFreedFirstAreLetGoOf)
{
    auto* replaced = new TImageList(form.get(), QStringLiteral("ilOld"));
    bar->SetImages(replaced);
    bar->SetImages(images);
    delete replaced;
    EXPECT_EQ(bar->Images(), images) << "a list no longer used";

    auto* small = new TImageList(form.get(), QStringLiteral("ilSmall"));
    bar->SetSmallImages(small);
    ASSERT_EQ(bar->LastVisibleButton(), 2);
    struct Case { const char* name; bool large; };
    // The small list goes first, while the large one is still in use, so each loss is checked
    // separately before both are gone.
    for (const Case c : {Case{"small pictures", false}, Case{"large pictures", true}}) {
        if (c.large)
            delete images;
        else
            delete small;
        EXPECT_EQ(c.large ? bar->Images() : bar->SmallImages(), nullptr) << c.name;
        bar->Layout(true);
        const QImage shot = bar->grab().toImage();
        EXPECT_EQ(shot.size(), QSize(150, 300)) << c.name;
        // The point is inside the open area, which starts at row 24, so the move and the repaint
        // both reach the part that depended on the lists.
        QTest::mouseMove(bar, QPoint(75, 60));
        bar->update();
        QApplication::processEvents();
    }
    EXPECT_EQ(bar->LastVisibleButton(), -1) << "no pictures, no buttons";

    // One list serving both sizes, freed after the bar.
    auto* both = new TImageList(form.get(), QStringLiteral("ilBoth"));
    // The bar holds this list in two roles, so its destruction has to undo both; a leftover tie
    // would reach the deleted bar when the list goes.
    bar->SetImages(both);
    bar->SetSmallImages(both);
    delete bar;
    bar = nullptr;
    delete both;
}

TEST_F(SowingsForm, AFormClosedWithItsEditorsOpenLeavesNothingBehind)
{
    TControlsScript script;
    auto entry = std::make_unique<TForm>(nullptr, QStringLiteral("EntryForm"));
    entry->SetBounds(0, 0, 640, 480);
    auto* grid = new TkxStringGrid(entry.get(), QStringLiteral("sgRates"));
    grid->SetBounds(0, 0, 300, 200);
    grid->SetEditing(true);
    TStringList formats;
    formats.SetCommaText(QStringLiteral("%s,%.1f"));
    grid->SetColumnFormats(formats);
    int exits = 0;
    grid->OnCellExit = [&](TObject*, int, int, int, int, bool&) { ++exits; };
    auto* date = new TwwDBDateEdit(entry.get(), QStringLiteral("edSowDate"));
    date->SetBounds(320, 0, 120, 21);
    date->SetDataSource(ds);
    date->SetDataField(QStringLiteral("SowDate"));
    auto* rate = new TwwDBCalcCombo(entry.get(), QStringLiteral("cbRate"));
    rate->SetBounds(320, 30, 120, 21);
    rate->SetDataSource(ds);
    rate->SetDataField(QStringLiteral("Rate"));
    auto* sown = new TDBStaticText(entry.get(), QStringLiteral("stSown"));
    sown->SetBounds(320, 60, 120, 21);
    sown->SetDataSource(ds);
    sown->SetDataField(QStringLiteral("Pdk"));
    auto* amount = new TRightEdit(entry.get(), QStringLiteral("edAmount"));
    amount->SetBounds(320, 90, 120, 21);
    int amountExits = 0;
    amount->OnExit = [&](TObject*) { ++amountExits; };
    new TDatePanel(entry.get(), QStringLiteral("DatePanel1"));
    entry->DoCreate();
    // Three controls are bound to the source: the date box, the rate box and the static text. The
    // grid, the right-aligned edit and the date panel add no link.
    const int links = ds->LinkCount();
    EXPECT_EQ(links, 3);
    entry->Show();
    QApplication::setActiveWindow(entry.get());

    // The calculator is made and kept; a typed date waits in its box; the grid's editor is open.
    script.ExpectForm(QStringLiteral("Calculator")).Click(QStringLiteral("OkButton"));
    rate->showPopup();
    ASSERT_NE(rate->Calculator(), nullptr);
    date->setFocus();
    // Selecting everything first makes the typed text replace the date already in the box.
    date->selectAll();
    // Day first: this is 1 April 2024, as the check after closing shows.
    QTest::keyClicks(date, QStringLiteral("1/04/2024"));
    grid->setFocus();
    QTest::keyClicks(grid, QStringLiteral("Ewes"));
    ASSERT_NE(grid->InplaceEditor(), nullptr);

    entry->Close();
    entry.reset();
    EXPECT_EQ(ds->LinkCount(), 0) << "every control let go of the data source";
    EXPECT_EQ(exits, 0) << "closing asks no cell about leaving it";
    // The typed date reached the record as the box was left; the dataset carries on without the form.
    EXPECT_EQ(sowings->FieldByName("SowDate")->AsDateTime(), EncodeDate(2024, 4, 1));
    // Posting after the form is gone shows that the pending edit belongs to the dataset and not to
    // the destroyed controls.
    sowings->Post();
    EXPECT_EQ(Stored(QStringLiteral("SELECT SowDate FROM Sowings WHERE Pdk = 'North'")).toDouble(), EncodeDate(2024, 4, 1));
    script.Verify();
}

TEST_F(OutlookBarTest, AButtonMayRebuildThePanelThatHoldsIt)
{
    bar->SetImages(images);
    // The reference is to the collection, which survives being cleared; a pointer to one of its
    // buttons would not.
    TkxOutlookButtons& buttons = bar->Panels().Items(0)->Buttons();
    // The first button replaces every button of its panel by two others.
    // (The handler's captures are read after its button is gone: a run under valgrind shows any
    // use of the freed handler.)
    buttons.Items(0)->OnClick = [&](TObject*) {
        buttons.Clear();
        for (const char* text : {"Mobs", "Sales"})
            buttons.Add()->SetText(QString::fromLatin1(text));
        // A value that none of the fixture's handlers records (they give 0 to 4), so the list
        // proves that only this handler ran.
        clicked << -1;
    };
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, buttons.Items(0)->PictureRect.center());
    EXPECT_EQ(clicked, QList<int>{-1});
    ASSERT_EQ(buttons.Count(), 2);
    // Both new buttons fit, since three would at this spacing, so no arrow is needed.
    EXPECT_EQ(bar->LastVisibleButton(), 1);
    EXPECT_FALSE(bar->DownArrowShown());
    // The tab's handler may empty the bar.
    bar->Panels().Items(1)->OnClick = [&](TObject*) { bar->Panels().Clear(); };
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->Panels().Items(1)->TabRect.center());
    EXPECT_EQ(bar->Panels().Count(), 0);
    // An empty bar must still accept pointer moves and paint, with no panel to find under the
    // mouse.
    QTest::mouseMove(bar, QPoint(40, 40));
    EXPECT_FALSE(bar->grab().isNull());
}
