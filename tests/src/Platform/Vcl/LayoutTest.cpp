// How forms keep fitting their text: the faces drawn for the design fonts, forms scaled to a larger
// running font, captions that grow and push their row along, the first focus, fixed dialog sizes,
// page controls without tabs, the modal dialog's owner window and the layout check itself.

#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/FontNames.h"
#include "src/Platform/Vcl/Vcl.h"
#include "src/Platform/Vcl/Layout.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTabBar>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sets the font scale for one test.
struct TScaleGuard {
    // The member initialiser runs before the body, so Saved holds the scale from before the
    // change. The scale is shared by the whole process, so the destructor puts it back even when
    // an ASSERT leaves the test early.
    explicit TScaleGuard(double scale) : Saved(FontScale()) { SetFontScale(scale); }
    ~TScaleGuard() { SetFontScale(Saved); }
    double Saved;
};

// Runs the check under its default rules and flattens each finding to "control: problem". The
// tests below match parts of these strings, so the separator and the control's name in front
// belong to what they expect.
QStringList Problems(QWidget* window)
{
    QStringList out;
    for (const TLayoutProblem& p : CheckWindowLayout(window).Problems)
        out << p.Control + QStringLiteral(": ") + p.Problem;
    return out;
}

} // namespace

// Three design names are drawn in Liberation Sans, so the family alone cannot tell which one a
// form asked for. The round trip through QFont must carry the design name as well as the face.
TEST(FontFaces, DesignFontsAreDrawnInMetricCompatibleFacesAndReadBackByTheirNames)
{
    struct Case {
        const char* name;
        const char* face;
    };
    // The last case names a real face. It must map to itself and read back as itself, not as Times
    // New Roman, which is drawn in the same face.
    for (const Case c : {Case{"Arial", "Liberation Sans"}, Case{"MS Sans Serif", "Liberation Sans"}, Case{"Tahoma", "Liberation Sans"},
                         Case{"Times New Roman", "Liberation Serif"}, Case{"Courier New", "Liberation Mono"},
                         Case{"Liberation Serif", "Liberation Serif"}}) {
        EXPECT_EQ(MetricCompatibleFamily(QString::fromLatin1(c.name)), QString::fromLatin1(c.face)) << c.name;
        const QFont font = TFont{QString::fromLatin1(c.name), 8}.ToQFont();
        EXPECT_EQ(font.family(), QString::fromLatin1(c.face)) << c.name;
        EXPECT_EQ(TFont::FromQFont(font).Name, QString::fromLatin1(c.name)) << "read back by the name the form gave";
    }
    // The scale is raised after the loop, so the name checks run at the scale the test started
    // with. From here 8 points times 1.25 gives a QFont of 10 points, and reading it back must
    // divide the factor out again.
    TScaleGuard scale(1.25);
    const QFont larger = TFont{QStringLiteral("Arial"), 8}.ToQFont();
    EXPECT_DOUBLE_EQ(larger.pointSizeF(), 10.0);
    EXPECT_EQ(TFont::FromQFont(larger).Size, 8) << "the design size comes back, so a font set again is not enlarged twice";
    TForm form(nullptr, QStringLiteral("Plain"));
    EXPECT_EQ(form.font().family(), QStringLiteral("Liberation Sans")) << "a form without a font of its own";
}

// Follows one form from design coordinates to a larger running font. The expected values come from
// the measured ratio rather than from 1.25, because real glyph widths and line heights do not grow
// by exactly the font scale.
TEST(FormScaling, BoundsGrowWithTheRunningFontAndAnchorsKeepTheirDistances)
{
    // Set before the form is built, so the form's font is already the enlarged one when the ratio
    // is taken from it.
    TScaleGuard scale(1.25);
    TForm form(nullptr, QStringLiteral("Scaled"));
    form.SetClientWidth(400);
    form.SetClientHeight(200);
    auto* edit = new TEdit(&form, QStringLiteral("edName"));
    edit->SetBounds(80, 20, 200, 21);
    auto* ok = new TButton(&form, QStringLiteral("btOK"), QStringLiteral("&OK"));
    ok->SetBounds(310, 160, 80, 25);
    // Anchored right and bottom, the button starts 400 - (310 + 80) = 10 pixels from the right
    // edge. That distance is what must scale, to about 12.5, rather than the button drifting with
    // the width alone.
    ok->SetAnchors(akRight | akBottom);
    auto* bottom = new TPanel(&form, QStringLiteral("paBottom"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(30);
    // Across and down are separate ratios, since a font's widths and heights need not grow alike.
    // They are read before DoCreate, while the bounds set above are still the design's.
    const TFontRatio ratio = FontRatioOf(&form);
    EXPECT_NEAR(ratio.X, 1.25, 0.1);
    EXPECT_NEAR(ratio.Y, 1.25, 0.1);
    // DoCreate is the step that applies the ratio. At a ratio of exactly 1.25 the client width
    // would go from 400 to 500, the edit's left from 80 to 100 and its width from 200 to 250; the
    // tolerances below allow for rounding and for the real font.
    form.DoCreate();
    EXPECT_NEAR(form.ClientWidth(), 400 * ratio.X, 2);
    EXPECT_NEAR(edit->Left(), 80 * ratio.X, 1);
    EXPECT_NEAR(edit->Width(), 200 * ratio.X, 1);
    EXPECT_NEAR(bottom->Height(), 30 * ratio.Y, 1);
    EXPECT_EQ(bottom->Top() + bottom->Height(), form.ClientHeight()) << "aligned controls are laid out again";
    // Taken from the scaled form and kept, so the check after the widening can ask for exact
    // equality: by then only the anchor is at work and there is no rounding left to allow for.
    const int right = form.ClientWidth() - (ok->Left() + ok->Width());
    EXPECT_NEAR(right, 10 * ratio.X, 2) << "the anchored button keeps its scaled distance to the edge";
    form.SetClientWidth(form.ClientWidth() + 100);
    EXPECT_EQ(form.ClientWidth() - (ok->Left() + ok->Width()), right) << "and keeps it as the window grows";

    // Back to the design size before the second form is built. The guard still restores the scale
    // saved at the start, whatever is set in between.
    SetFontScale(1.0);
    TForm plain(nullptr, QStringLiteral("Plain"));
    auto* same = new TEdit(&plain, QStringLiteral("edName"));
    same->SetBounds(80, 20, 200, 21);
    plain.DoCreate();
    EXPECT_EQ(same->BoundsRect(), QRect(80, 20, 200, 21)) << "at the design font nothing moves";
}

// Two rows hold a control too narrow for its caption. The check box spans 10 to 27 down and edNext
// 8 to 29, so they share a row; edBelow starts at 60 and does not. The long label and edAfterLabel
// form the second row, at about 90.
TEST(FitCaptions, ShortControlsGrowAndTheirRowMovesAlong)
{
    TForm form(nullptr, QStringLiteral("Row"));
    form.SetClientWidth(300);
    form.SetClientHeight(120);
    auto* box = new TCheckBox(&form, QStringLiteral("cbHide"), QStringLiteral("Hide the non current chemicals of the list"));
    box->SetBounds(8, 10, 60, 17);
    auto* edit = new TEdit(&form, QStringLiteral("edNext"));
    edit->SetBounds(80, 8, 100, 21);
    auto* below = new TEdit(&form, QStringLiteral("edBelow"));
    below->SetBounds(80, 60, 100, 21);
    auto* close = new TButton(&form, QStringLiteral("btClose"), QStringLiteral("&Close"));
    close->SetBounds(215, 8, 75, 25);
    // Close shares the check box's row but hangs on the right edge. Pushing it like edNext would
    // take it off its 10 pixel margin, so the room has to come from a wider window, which carries
    // it along.
    close->SetAnchors(akRight | akTop);
    auto* label = new TLabel(&form, QStringLiteral("lbLong"), QStringLiteral("A label longer than the room its design left"));
    label->SetBounds(8, 92, 40, 13);
    auto* afterLabel = new TEdit(&form, QStringLiteral("edAfterLabel"));
    afterLabel->SetBounds(60, 88, 80, 21);
    form.DoCreate();
    form.Show();
    // 60 is the design width, so this is what the caption added. The sums below use design
    // coordinates directly and hold because this test leaves the font scale alone; under a larger
    // scale 60 and 80 would have to be scaled first.
    const int grown = box->Width() - 60;
    EXPECT_GE(box->Width(), CaptionWidthNeeded(box));
    EXPECT_EQ(edit->Left(), 80 + grown) << "the control to its right moves along";
    EXPECT_EQ(below->Left(), 80) << "a control in another row stays";
    EXPECT_GT(close->Left(), edit->Left() + edit->Width()) << "the window grows rather than the row running into Close";
    EXPECT_EQ(form.ClientWidth() - (close->Left() + close->Width()), 10) << "Close keeps to the edge";
    EXPECT_GT(afterLabel->Left(), label->Left() + label->Width()) << "the grown label pushes its row";
    // Fitting one row must not create a new fault elsewhere, such as an overlap or a control past
    // the edge, so the finished form goes through the layout check as a whole.
    EXPECT_TRUE(Problems(&form).isEmpty()) << Problems(&form).join(QLatin1Char('\n')).toStdString();
}

// Each block builds a fresh form, since the focus is settled when the form is first shown.
TEST(FirstFocus, TheActiveControlOrElseTheFirstField)
{
    {
        TForm form(nullptr, QStringLiteral("Fields"));
        // The button is created before the edit, so picking the first control by order of creation
        // would give it the focus and fail the check.
        auto* ok = new TButton(&form, QStringLiteral("btOK"), QStringLiteral("&OK"));
        ok->SetBounds(10, 80, 75, 25);
        auto* edit = new TEdit(&form, QStringLiteral("edFarm"));
        edit->SetBounds(10, 10, 100, 21);
        form.Show();
        // QWidget::focusWidget names the child the form would give the focus to, whether or not
        // the window is active. The test therefore does not depend on the platform activating
        // windows.
        EXPECT_EQ(form.focusWidget(), edit) << "the first field, before the buttons";
    }
    {
        TForm form(nullptr, QStringLiteral("Chosen"));
        auto* edit = new TEdit(&form, QStringLiteral("edFarm"));
        edit->SetBounds(10, 10, 100, 21);
        auto* second = new TEdit(&form, QStringLiteral("edArea"));
        second->SetBounds(10, 40, 100, 21);
        // edFarm is both created first and placed higher, so it would win by default; the focus on
        // edArea can come only from this call.
        form.SetActiveControl(second);
        form.Show();
        EXPECT_EQ(form.focusWidget(), second);
    }
    {
        TForm form(nullptr, QStringLiteral("List"));
        auto* list = new TListBox(&form, QStringLiteral("lbItems"));
        list->SetBounds(10, 10, 100, 100);
        list->Items().Add(QStringLiteral("Wheat"));
        form.Show();
        EXPECT_EQ(form.focusWidget(), list);
        // An index of -1 means no item is chosen. If focus alone chose Wheat, code reading
        // ItemIndex after the form opened would take it for the person's choice.
        EXPECT_EQ(list->ItemIndex(), -1) << "taking the focus chooses no item";
    }
}

// A fixed size is expressed in Qt as equal minimum and maximum sizes, so nothing outside the
// form's own setters can resize it. An ordinary window must keep the two apart.
TEST(DialogBorder, ADialogKeepsTheSizeItsCodeGivesIt)
{
    TForm dialog(nullptr, QStringLiteral("Dialog"));
    dialog.SetBorderStyle(bsDialog);
    dialog.SetClientWidth(320);
    dialog.SetClientHeight(180);
    EXPECT_EQ(dialog.minimumSize(), QSize(320, 180));
    EXPECT_EQ(dialog.maximumSize(), QSize(320, 180));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Qt clamps a resize to the size limits, so with the maximum still at 180 the height could not
    // reach 200. The setter has to move the limits together with the size.
    dialog.SetClientHeight(200);
    EXPECT_EQ(dialog.ClientHeight(), 200) << "its own code still resizes it";

    TForm window(nullptr, QStringLiteral("Window"));
    window.SetClientWidth(320);
    EXPECT_NE(window.minimumSize(), window.maximumSize());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(PageControl, WithEveryTabHiddenTheActivePageFillsTheControl)
{
    TForm form(nullptr, QStringLiteral("Pages"));
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    auto* pages = new TPageControl(&form, QStringLiteral("pcMain"));
    pages->SetAlign(alClient);
    auto* first = new TTabSheet(pages, QStringLiteral("tsFirst"), QStringLiteral("First"));
    auto* second = new TTabSheet(pages, QStringLiteral("tsSecond"), QStringLiteral("Second"));
    auto* anchored = new TButton(second, QStringLiteral("btBottom"), QStringLiteral("Bottom"));
    // Placed from the page's own height: 35 up from the bottom with a height of 25 leaves 10
    // pixels below. This counts on a page that is not showing already having its real size; from a
    // stale height the anchor would keep a wrong distance.
    anchored->SetBounds(10, second->height() - 35, 75, 25);
    anchored->SetAnchors(akLeft | akBottom);
    EXPECT_EQ(first->size(), second->size()) << "a page not shown has the size of the shown one";
    form.Show();
    first->SetTabVisible(false);
    second->SetTabVisible(false);
    pages->SetActivePage(second);
    // Lets posted layout events run before sizes are read; without it the pages could still have
    // the geometry from when the tabs were there.
    QApplication::processEvents();
    EXPECT_FALSE(pages->tabBar()->isVisible());
    EXPECT_TRUE(second->isVisible()) << "the page shows without its tab";
    // The 6 pixels leave room for the control's frame. A tab bar's height lost at the top would be
    // more than that and fail.
    EXPECT_GE(second->height(), pages->height() - 6);
    EXPECT_EQ(second->height() - (anchored->Top() + anchored->Height()), 10) << "its anchored controls follow";
    second->SetTabVisible(true);
    // isVisibleTo asks whether the bar would show if the form does, so the bar's return is seen
    // from its own state, without waiting for events.
    EXPECT_TRUE(pages->tabBar()->isVisibleTo(&form));
}

// A multi-line page control wraps tabs that do not fit one row into rows stretched to its width, with
// the row of the active tab next to the pages, which are as much shorter; a click on a tab where it is
// drawn chooses its page as a person's click does; with room for one row it is Qt's own bar.
TEST(PageControl, MultiLineTabsWrapIntoRowsAndAClickWhereATabIsDrawnChoosesIt)
{
    TForm form(nullptr, QStringLiteral("Pages"));
    form.SetClientWidth(250);
    form.SetClientHeight(200);
    auto* pages = new TPageControl(&form, QStringLiteral("pcMain"));
    pages->SetAlign(alClient);
    std::vector<TTabSheet*> sheets;
    for (const char* caption : {"Crop Monitoring", "Harvest Classes", "Harvest Monitoring", "Varieties"})
        sheets.push_back(new TTabSheet(pages, QString(), QString::fromLatin1(caption)));
    int changes = 0;
    // Hooked up after the pages are added, so the count starts at zero for what follows. It is
    // checked after the click, which also shows that wrapping the tabs raised no change of its
    // own.
    pages->OnChange = [&](TObject*) { ++changes; };
    form.Show();
    // The page height with a single row of tabs is the yardstick for the rest: one row less after
    // wrapping, and exactly this again once the window is wide enough.
    const int oneRow = sheets[0]->height();
    // Guards the premise: if the four captions fitted in 250 pixels there would be nothing to wrap
    // and the checks below would prove nothing.
    EXPECT_GT(pages->tabBar()->tabRect(3).right(), pages->width()) << "in one row the last tabs run past the bar";

    pages->SetMultiLine(true);
    QApplication::processEvents();
    // TabRect gives the places where the tabs are drawn, which in wrapped rows differ from those
    // of Qt's tabRect. They are copies, and the click below changes the row order, so later checks
    // ask again.
    const QRect first = pages->TabRect(0), third = pages->TabRect(2), fourth = pages->TabRect(3);
    EXPECT_EQ(first.left(), 0);
    EXPECT_EQ(third.top(), fourth.top()) << "the third and fourth tabs share a row";
    EXPECT_NE(first.top(), third.top());
    // QRect::right is left + width - 1, so a row that fills the bar ends at width - 1 and not at
    // width.
    EXPECT_EQ(fourth.right(), pages->width() - 1) << "a row is stretched to the width";
    // Tab 0 is active and its row is the lower one, so its top is the larger number. After the
    // click on tab 2 the comparison turns round.
    EXPECT_GT(first.top(), third.top()) << "the active tab's row lies next to the pages";
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(pages->TabRect(i).width(), pages->TabWidthNeeded(i)) << i;
    EXPECT_EQ(pages->tabBar()->height(), 2 * first.height());
    EXPECT_EQ(sheets[0]->height(), oneRow - first.height()) << "the pages are a row shorter";

    // The position is in the tab bar's coordinates, the same ones TabRect uses. The click lands in
    // a wrapped row, so it finds the right page only if hit testing follows the drawn places
    // rather than Qt's single row.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(changes, 1);
    EXPECT_LT(pages->TabRect(0).top(), pages->TabRect(2).top()) << "the chosen tab's row moved next to the pages";
    EXPECT_TRUE(CheckWindowLayout(&form).Problems.isEmpty());

    form.SetClientWidth(700);
    QApplication::processEvents();
    EXPECT_EQ(pages->TabRect(3), pages->tabBar()->tabRect(3)) << "with room for one row, Qt's own";
    EXPECT_EQ(sheets[0]->height(), oneRow);
}

// The transient parent is what tells the window system to keep a dialog above its owner. It is set
// on the native window, not on the widget, so it can be checked only while the dialog is up.
TEST(ModalSeam, ADialogBelongsToTheWindowItWasOpenedFrom)
{
    TForm owner(nullptr, QStringLiteral("Owner"));
    // Showing the owner gives it a native window. Without one both handles compared below could be
    // null and the check would pass for nothing.
    owner.Show();
    TForm dialog(&owner, QStringLiteral("Dialog"));
    TTestScript script;
    // The script is filled before ShowModal, which does not return until the dialog is answered.
    // Do runs its checks on the shown form, then the answer mrCancel ends the modal call. The
    // ASSERT inside leaves only the lambda.
    script.ExpectForm(QStringLiteral("Dialog")).Do([&owner](TForm& f) {
        ASSERT_NE(f.windowHandle(), nullptr);
        EXPECT_EQ(f.windowHandle()->transientParent(), owner.windowHandle());
    }).Answer(mrCancel);
    dialog.ShowModal();
}

TEST(FileDialogs, WithoutAFolderTheyStartInTheDocumentsFolder)
{
    // The default folder is shared by the process and set here to a lambda. An empty function
    // takes it out again however the test ends, so later tests do not inherit it.
    const auto restore = qScopeGuard([] { SetDefaultDialogFolder({}); });
    SetDefaultDialogFolder([] { return QStringLiteral("/home/farmer/Documents/"); });
    TTestScript script;
    // The two expectations stand in the order the dialogs are run below. The handlers see the
    // request with its folder already filled in and answer mrCancel, which is why each Execute
    // returns false.
    script.ExpectSaveFile().Handle([](TModalRequest& r) {
        EXPECT_EQ(r.InitialDir, QStringLiteral("/home/farmer/Documents/"));
        return mrCancel;
    });
    script.ExpectOpenFile().Handle([](TModalRequest& r) {
        EXPECT_EQ(r.InitialDir, QStringLiteral("/srv/imports"));
        return mrCancel;
    });
    TSaveDialog save;
    EXPECT_FALSE(save.Execute());
    TOpenDialog open;
    // A folder of the dialog's own wins over the default, which stays set during this call.
    open.SetInitialDir(QStringLiteral("/srv/imports"));
    EXPECT_FALSE(open.Execute());
}

// One form carries several faults at once, so the check must go on after its first finding and
// report each by the names of the controls involved.
TEST(LayoutCheck, FindsWhatAPersonWouldSee)
{
    TForm form(nullptr, QStringLiteral("Broken"));
    form.SetClientWidth(300);
    form.SetClientHeight(150);
    auto* edit = new TEdit(&form, QStringLiteral("edName"));
    edit->SetBounds(10, 10, 150, 21);
    auto* covering = new TEdit(&form, QStringLiteral("edOver"));
    // edName covers 10 to 160 across and 10 to 31 down, this one 100 to 250 and 15 to 36, so they
    // share an area 60 wide and 16 high.
    covering->SetBounds(100, 15, 150, 21);
    auto* panel = new TPanel(&form, QStringLiteral("paButtons"));
    panel->SetBounds(0, 100, 300, 40);
    auto* outside = new TButton(panel, QStringLiteral("btOutside"), QStringLiteral("OK"));
    // The bounds are relative to the panel: 250 + 75 = 325 passes its width of 300, and 20 + 25 =
    // 45 its height of 40.
    outside->SetBounds(250, 20, 75, 25);
    auto* first = new TButton(&form, QStringLiteral("btFirst"), QStringLiteral("A"));
    first->SetBounds(10, 50, 30, 25);
    first->SetDefault(true);
    auto* second = new TButton(&form, QStringLiteral("btSecond"), QStringLiteral("B"));
    second->SetBounds(50, 50, 30, 25);
    second->SetDefault(true);
    form.Show();
    // Added after the form is shown, because controls present at that moment have their short
    // captions widened and the fault would be gone. Qt keeps a child added to a visible parent
    // hidden until it is shown itself, hence the show below.
    auto* narrow = new TCheckBox(&form, QStringLiteral("cbNarrow"), QStringLiteral("A caption much too wide for its box"));
    narrow->SetBounds(100, 50, 40, 17);
    narrow->show();
    const QString found = Problems(&form).join(QLatin1Char('\n'));
    for (const char* expected : {"edName: overlaps edOver", "btOutside: lies outside its parent paButtons", "more than one default button",
                                 "cbNarrow: caption \"A caption much too wide for its box\""})
        EXPECT_TRUE(found.contains(QLatin1String(expected))) << expected << "\n" << found.toStdString();

    // The counterpart: a form without faults must give an empty list, and the report also names
    // the control that has the focus.
    TForm clean(nullptr, QStringLiteral("Clean"));
    auto* field = new TEdit(&clean, QStringLiteral("edName"));
    field->SetBounds(10, 10, 150, 21);
    clean.Show();
    const TLayoutReport report = CheckWindowLayout(&clean);
    EXPECT_TRUE(report.Problems.isEmpty());
    EXPECT_EQ(report.Focus, QStringLiteral("edName"));
}

// What a person sees cut or covered and the check finds: a tab run past its bar, a check box's text
// cut by its group box's edge or covered by a button, a control over a group box's title, radio
// items squeezed over each other, a grid with no room for a row, on the page showing or on a page
// behind its tab; not a notebook page the form's code has not chosen, nor a control that the scrolled
// area of a scroll box holds beyond its view.
TEST(LayoutCheck, FindsCutTabsAndTextsControlsOffTheirParentsInsideAndGridsWithoutARow)
{
    TForm form(nullptr, QStringLiteral("Cut"));
    form.SetBorderStyle(bsDialog);
    form.SetClientWidth(620);
    form.SetClientHeight(420);
    auto* pages = new TPageControl(&form, QStringLiteral("pcPages"));
    pages->SetBounds(0, 0, 250, 200);
    auto* shown = new TTabSheet(pages, QStringLiteral("tsShown"), QStringLiteral("Crop Monitoring"));
    auto* behind = new TTabSheet(pages, QStringLiteral("tsBehind"), QStringLiteral("Harvest Classes"));
    new TTabSheet(pages, QStringLiteral("tsLast"), QStringLiteral("Harvest Monitoring"));
    auto* onShown = new TEdit(shown, QStringLiteral("edShown"));
    onShown->SetBounds(10, 10, 100, 21);
    auto* offPage = new TEdit(behind, QStringLiteral("edOffPage"));
    // The edit ends at 200 + 100 = 300 while the whole page control is 250 wide. Its page is
    // behind its tab, so the check must look at pages that are not showing too.
    offPage->SetBounds(200, 10, 100, 21);

    auto* group = new TGroupBox(&form, QStringLiteral("gbOptions"), QStringLiteral("Options"));
    group->SetBounds(260, 0, 150, 120);
    auto* clipped = new TCheckBox(group, QStringLiteral("cbClipped"), QStringLiteral("Current Paddocks"));
    // Ends at 60 + 130 = 190 in a box 150 wide. That gives two findings, the control lying outside
    // its parent and its text being cut by the edge.
    clipped->SetBounds(60, 40, 130, 17);
    auto* onTitle = new TButton(group, QStringLiteral("btOnTitle"), QStringLiteral("Go"));
    // A top of 2 is within the group box's bounds but in the strip where its title is drawn, so
    // inside has to mean the area below the title.
    onTitle->SetBounds(100, 2, 40, 20);
    auto* covered = new TCheckBox(&form, QStringLiteral("cbCovered"), QStringLiteral("Apply changes to all 2 Areas"));
    covered->SetBounds(420, 10, 190, 17);
    auto* over = new TButton(&form, QStringLiteral("btOver"), QStringLiteral("Areas..."));
    // Spans 470 to 550 across the check box's 420 to 610, so the box is reported both for the
    // overlap and for the text it loses.
    over->SetBounds(470, 6, 80, 25);

    auto* axis = new TRadioGroup(&form, QStringLiteral("rgAxis"), QStringLiteral("X Axis"));
    axis->SetBounds(420, 40, 150, 34);
    axis->Items().AddStrings(QStringList{"Years", "Shearings"});
    auto* grid = new QTableWidget(3, 2, &form);
    grid->setObjectName(QStringLiteral("sgWeather"));
    grid->setGeometry(0, 210, 300, 40);

    auto* notebook = new TNotebook(&form, QStringLiteral("nbSteps"));
    notebook->SetBounds(320, 130, 200, 100);
    notebook->AddPage(QStringLiteral("One"), QStringLiteral("One"));
    // The second notebook page is not chosen by the form's code. The edit on it ends at 250 in a
    // notebook 200 wide, yet it must not be reported, unlike the one on the tab page a person can
    // click to.
    TPage* later = notebook->AddPage(QStringLiteral("Two"), QStringLiteral("Two"));
    notebook->SetPageIndex(0);
    auto* notYet = new TEdit(later, QStringLiteral("edNotYet"));
    notYet->SetBounds(150, 10, 100, 21);
    auto* scroll = new TScrollBox(&form, QStringLiteral("sbMany"));
    scroll->SetBounds(320, 240, 200, 100);
    auto* far = new TEdit(scroll, QStringLiteral("edFar"));
    // A top of 300 lies far below the box's height of 100, but scrolling reaches it, so it is no
    // fault.
    far->SetBounds(10, 300, 100, 21);
    form.Show();

    const QString found = Problems(&form).join(QLatin1Char('\n'));
    for (const char* expected : {"pcPages: tab \"Harvest Monitoring\" needs", "edOffPage: lies outside its parent tsBehind",
                                 "cbClipped: lies outside its parent gbOptions", "cbClipped: text \"Current Paddocks\" needs",
                                 "btOnTitle: lies outside its parent gbOptions", "cbCovered: text \"Apply changes to all 2 Areas\" needs",
                                 "cbCovered: overlaps btOver", "rgAxis: item \"Years\" overlaps item \"Shearings\"",
                                 "sgWeather: shows no whole row below its titles"})
        EXPECT_TRUE(found.contains(QLatin1String(expected))) << expected << "\n" << found.toStdString();
    // Searching for bare names shows that these controls appear in no finding at all. Crop
    // Monitoring is the first tab, which still fits its bar.
    for (const char* absent : {"edShown", "edNotYet", "edFar", "Crop Monitoring"})
        EXPECT_FALSE(found.contains(QLatin1String(absent))) << absent << "\n" << found.toStdString();

    // Each mended, the window passes.
    pages->SetMultiLine(true);
    // Now 100 + 100 = 200 ends within the page. The check box below goes to 8 + 138 = 146 of 150,
    // and the Go button down to 80, clear of both the title and the check box.
    offPage->SetLeft(100);
    clipped->SetBounds(8, 40, 138, 17);
    onTitle->SetTop(80);
    // The button moves to 530 and the check box shrinks to end at 420 + 105 = 525, which leaves 5
    // pixels between them. That width no longer holds the old text, so the caption is shortened
    // with it.
    over->SetLeft(530);
    covered->SetWidth(105);
    covered->SetCaption(QStringLiteral("Apply to all"));
    axis->SetHeight(60);
    grid->setGeometry(0, 210, 300, 80);
    // The wrapped tabs and the new sizes take effect through posted events, so these must run
    // before the check measures again.
    QApplication::processEvents();
    EXPECT_EQ(Problems(&form), QStringList());
}

// A form tells the closing hook before it hides, drawn as the person left it: a caption its code
// changed after it was shown is held to the rules of what is drawn.
TEST(LayoutCheck, AFormThatClosesIsCheckedAsThePersonLeftIt)
{
    TForm form(nullptr, QStringLiteral("Closing"));
    form.SetClientWidth(300);
    form.SetClientHeight(100);
    auto* apply = new TCheckBox(&form, QStringLiteral("cbApply"), QStringLiteral("Apply changes"));
    apply->SetBounds(10, 10, 120, 17);
    QStringList atClose;
    int closings = 0;
    // Setting a hook returns the one before, which is kept to be put back. The lambda holds
    // references to this test's locals, so it must not stay installed after them.
    const TWindowShownHook previous = SetWindowClosingHook([&](QWidget* window) {
        ++closings;
        EXPECT_TRUE(window->isVisible()) << "still drawn";
        // Calls the check itself instead of Problems, which uses the default rules; here the
        // stricter question is whether the text as drawn now is cut.
        for (const TLayoutProblem& p : CheckWindowLayout(window, TLayoutRules::Drawn).Problems)
            atClose << p.Control + QStringLiteral(": ") + p.Problem;
    });
    // Declared after the form, this guard is destroyed before it, so the earlier hook is back in
    // place by the time the form goes away.
    const auto restore = qScopeGuard([&] { SetWindowClosingHook(previous); });
    form.Show();
    EXPECT_EQ(closings, 0);
    // The box was fitted for the short caption when the form was shown. The longer one comes too
    // late for that and stays cut, which is the finding expected at closing.
    apply->SetCaption(QStringLiteral("Apply changes to all 24 Areas"));
    form.Close();
    EXPECT_EQ(closings, 1);
    // An ASSERT rather than an EXPECT, because the next check reads atClose[0], which does not
    // exist in an empty list.
    ASSERT_EQ(atClose.size(), 1) << atClose.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(atClose[0].startsWith(QStringLiteral("cbApply: caption \"Apply changes to all 24 Areas\" needs")));
    form.Close();
    EXPECT_EQ(closings, 1) << "a hidden form does not close again";
}

// The check measures each grid's titles and the texts of its rows against their columns: a column the
// person narrowed clips its title and cells, a string grid's narrow column clips its cells.
TEST(LayoutCheck, FindsClippedTitlesAndCells)
{
    TForm form(nullptr, QStringLiteral("Grids"));
    form.SetBorderStyle(bsDialog);
    form.SetClientWidth(500);
    form.SetClientHeight(300);
    TMemTable rows(&form);
    // Fields are defined first, then CreateTable makes the table from them, then the record gives
    // its values in field order: the paddock's name and its cost.
    rows.FieldDefs().Add(QStringLiteral("Paddock"), ftString, 40);
    rows.FieldDefs().Add(QStringLiteral("Cost"), ftFloat);
    rows.CreateTable();
    rows.AppendRecord({QStringLiteral("North (Hillview)"), 40.5});
    TDataSource source(&form);
    source.SetDataSet(&rows);
    auto* grid = new TDBGrid(&form, QStringLiteral("grdRows"));
    grid->SetBounds(0, 0, 500, 150);
    grid->SetDataSource(&source);
    grid->Columns().Add(QStringLiteral("Paddock"))->SetTitle(QStringLiteral("Paddock"));
    grid->Columns().Add(QStringLiteral("Cost"))->SetTitle(QStringLiteral("Total deducted from Inventory"));
    auto* table = new QTableWidget(1, 1, &form);
    table->setObjectName(QStringLiteral("sgCells"));
    table->setGeometry(0, 160, 500, 100);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("$1,234,567.89 per hectare")));
    // Much too narrow for the cell's text, so this table supplies the single clipped cell of the
    // first report.
    table->setColumnWidth(0, 30);
    form.Show();
    // Measured before anything is narrowed, so the second report shows that its extra findings
    // come from the two resized columns.
    const TLayoutReport fitted = CheckWindowLayout(&form);
    EXPECT_EQ(fitted.Grids, 2);
    EXPECT_EQ(fitted.ClippedTitles, 0) << "the data grid's columns fit their titles";
    EXPECT_EQ(fitted.ClippedCells, 1) << "the string grid's narrow column";
    // At 20 pixels neither title fits, and neither does the cell under it. That makes 2 titles,
    // and 2 cells plus the string grid's 1 make 3.
    grid->horizontalHeader()->resizeSection(0, 20);
    grid->horizontalHeader()->resizeSection(1, 20);
    const TLayoutReport narrowed = CheckWindowLayout(&form);
    EXPECT_EQ(narrowed.ClippedTitles, 2);
    EXPECT_EQ(narrowed.ClippedCells, 3);
    const QString found = Problems(&form).join(QLatin1Char('\n'));
    // Rows and columns are counted from 1 in the messages, so the item at 0, 0 reads as row 1,
    // column 1. The data grid names its column instead of numbering it.
    for (const char* expected : {"grdRows: title \"Total deducted from Inventory\" needs", "grdRows: cell \"North (Hillview)\" (row 1) of column \"Paddock\"",
                                 "sgCells: cell \"$1,234,567.89 per hectare\" (row 1, column 1)"})
        EXPECT_TRUE(found.contains(QLatin1String(expected))) << expected << "\n" << found.toStdString();
}

// A window opens where its code put it, else over the window it belongs to, else on the screen's
// centre, and always inside the work area with its title bar; one larger than the screen is made
// smaller when its border can be dragged.
TEST(WindowPlace, InsideTheWorkAreaOverItsOwner)
{
    const QRect area(0, 0, 1024, 768);
    // Left 4, top 30, right 4, bottom 4. The place takes the client size and the result includes
    // the frame, so 392 by 266 becomes 400 by 300, and 1192 by 866 becomes 1200 by 900.
    const QMargins frame(4, 30, 4, 4);
    struct Case {
        const char* name;
        TWindowPlace place;
        QRect expected;
    };
    // An empty owner rectangle means there is no owner, and the position counts only when given is
    // true, so the other cases pass an empty point.
    auto place = [&](QSize size, QRect owner, bool given, QPoint at, bool sizeable) {
        TWindowPlace p;
        p.Size = size;
        p.Frame = frame;
        p.Owner = owner;
        p.Given = given;
        p.TopLeft = at;
        p.Sizeable = sizeable;
        return p;
    };
    // Over its owner: 100 + (600 - 400) / 2 = 200 across and 100 + (400 - 300) / 2 = 150 down. For
    // the owner at the edge the same sum gives 850 and 550, which are pulled back to 1024 - 400 =
    // 624 and 768 - 300 = 468. The dialog too large for the screen keeps its size and starts at 0,
    // 0, so the overhang falls at the right and bottom and not on the title bar.
    const Case cases[] = {
        {"over its owner", place({392, 266}, QRect(100, 100, 600, 400), false, {}, false), QRect(200, 150, 400, 300)},
        {"on the screen's centre without one", place({392, 266}, QRect(), false, {}, false), QRect(312, 234, 400, 300)},
        {"where its code put it", place({392, 266}, QRect(100, 100, 600, 400), true, {20, 40}, false), QRect(20, 40, 400, 300)},
        {"a title bar above the screen comes down", place({392, 266}, QRect(), true, {20, -25}, false), QRect(20, 0, 400, 300)},
        {"an owner at the edge keeps it on the screen", place({392, 266}, QRect(900, 600, 300, 300), false, {}, false),
         QRect(624, 468, 400, 300)},
        {"a saved place off the screen comes back", place({392, 266}, QRect(), true, {1500, 900}, false), QRect(624, 468, 400, 300)},
        {"a sizeable window larger than the screen is made to fit", place({1192, 866}, QRect(), false, {}, true), area},
        {"a dialog larger than the screen keeps its title bar", place({1192, 866}, QRect(), false, {}, false), QRect(0, 0, 1200, 900)},
    };
    for (const Case& c : cases) {
        const QRect placed = PlaceWindow(c.place, area);
        EXPECT_EQ(placed, c.expected) << c.name;
        // FitsWorkArea is tied to the expected size: it must be true wherever the frame can fit
        // and false for the 1200 by 900 dialog, the one case left larger than the area.
        EXPECT_EQ(FitsWorkArea(placed, area), c.expected.width() <= 1024 && c.expected.height() <= 768) << c.name;
    }
}

// A form without a place of its own opens over the form it belongs to; one its code placed off the
// screen is brought back in; the layout check finds none off the work area.
TEST(WindowPlace, FormsOpenOverTheirOwnerOnTheScreen)
{
    TForm owner(nullptr, QStringLiteral("OwnerForm"));
    owner.SetBounds(300, 200, 600, 400);
    owner.Show();
    TForm dialog(&owner, QStringLiteral("DialogForm"));
    dialog.SetBorderStyle(bsDialog);
    dialog.SetClientWidth(200);
    dialog.SetClientHeight(100);
    dialog.Show();
    // Compares the centres of the frames, title bars included. The few pixels allowed cover the
    // halving of odd sizes and frames that differ between the two windows.
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4) << "over its owner";
    TForm astray(nullptr, QStringLiteral("AstrayForm"));
    astray.SetBounds(-500, -300, 300, 200);
    astray.Show();
    // Read after Show, from the screen the form ended up on, so the check does not assume a
    // particular screen size.
    const QRect area = astray.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(astray.frameGeometry())) << "brought back onto the screen";
    for (TForm* f : {&owner, &dialog, &astray})
        EXPECT_FALSE(CheckWindowLayout(f).OffWorkArea) << f->Name().toStdString();
}

// A label off screen takes its caption's size only when it is shown or its bounds are read, and then
// ends where it would have ended had it been measured at every change on a shown form.
TEST(LabelSize, OffScreenEndsAsOnScreen)
{
    struct Case {
        const char* name;
        // The steps run unchanged on both labels, so a case needs no expected numbers: the label
        // on a shown form is the yardstick for the other.
        std::function<void(TLabel*)> steps;
    };
    const Case cases[] = {
        {"caption", [](TLabel* l) { l->SetCaption(QStringLiteral("A caption")); }},
        {"right-justified after the caption", [](TLabel* l) {
             l->SetLeft(100);
             l->SetAlignment(taRightJustify);
         }},
        {"right-justified, same font again, longer caption", [](TLabel* l) {
             // The font is set again with only its colour changed, between the alignment and the
             // caption. A step that does not alter the size must not disturb where the later
             // caption ends.
             l->SetAlignment(taRightJustify);
             TFont font = l->Font();
             font.Color = clRed;
             l->SetFont(font);
             l->SetCaption(QStringLiteral("A much longer caption than before"));
         }},
        {"right-justified, then bold", [](TLabel* l) {
             l->SetAlignment(taRightJustify);
             TFont font = l->Font();
             font.Style = fsBold;
             l->SetFont(font);
         }},
        {"bounds set by code stand", [](TLabel* l) { l->SetBounds(5, 6, 30, 40); }},
        {"a new left keeps the size", [](TLabel* l) { l->SetLeft(50); }},
        {"autosize off, then another caption", [](TLabel* l) {
             // Turning autosize off freezes the size the label has at that moment. On a shown form
             // that is the size for First, so off screen any measuring still owed for First has to
             // happen before the new caption comes in.
             l->SetAutoSize(false);
             l->SetCaption(QStringLiteral("A caption that no longer sizes the label"));
         }},
        {"word wrap at a width", [](TLabel* l) {
             // The width is set before wrapping is turned on, because it is the width the lines
             // are broken at; the height then follows from the text.
             l->SetWidth(60);
             l->SetWordWrap(true);
             l->SetCaption(QStringLiteral("Several words that wrap over more than one line"));
         }},
        {"hidden, shown later", [](TLabel* l) {
             l->hide();
             l->SetCaption(QStringLiteral("Shown at last"));
             l->show();
         }},
    };
    for (const Case& c : cases) {
        // Builds a form and label of its own for each run, so nothing carries over between the
        // two. They differ only in whether the form is shown before the label exists.
        auto bounds = [&](bool shownFirst) {
            TForm form(nullptr, QStringLiteral("LabelForm"));
            form.SetClientWidth(300);
            form.SetClientHeight(200);
            if (shownFirst)
                form.Show();
            auto* label = new TLabel(&form, QStringLiteral("lbTest"), QStringLiteral("First"));
            // On the form not yet shown this leaves the label invisible, as Qt shows a child only
            // along with its parent. The measuring therefore stays owed through the steps until
            // the bounds are read at the return.
            label->show();
            c.steps(label);
            return label->BoundsRect();
        };
        EXPECT_EQ(bounds(false), bounds(true)) << c.name;
    }
}

TEST(LabelSize, ShownWithItsWindowItHasItsCaptionsSize)
{
    TForm form(nullptr, QStringLiteral("LabelForm"));
    form.SetClientWidth(300);
    auto* label = new TLabel(&form, QStringLiteral("lbTest"), QStringLiteral("A caption to measure"));
    auto* hidden = new TLabel(&form, QStringLiteral("lbHidden"), QStringLiteral("Hidden"));
    hidden->hide();
    form.Show();
    // Uses Qt's geometry and not BoundsRect, because reading the bounds through the label would
    // itself bring on the measuring and hide a label that Show had left unmeasured.
    EXPECT_EQ(label->geometry().size(), label->sizeHint()) << "measured before the window shows";
    // The label was hidden when its window showed, so its size is settled only by the show that
    // follows, and must then be that of the new caption.
    hidden->SetCaption(QStringLiteral("Hidden, then shown"));
    hidden->show();
    EXPECT_EQ(hidden->geometry().size(), hidden->sizeHint());
}

