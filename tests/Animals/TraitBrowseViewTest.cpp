// The traits and weights browser's view, opened from the main window on a list built by the selector:
// captions from the item names, sorting and deleting columns from the title menu, the percentage
// filter, record-date columns of single traits, merged fields with their settings, the yard sheet,
// and the saved layouts of the selector.

#include "Animals/TraitBrowseLayouts.h"
#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainMenus.h"
#include "Animals/fmTraitBrowse.h"
#include "Animals/fmTraitBrowseDialogs.h"
#include "Animals/fmTraitBrowseSelect.h"
#include "Animals/fmTraitBrowseSettings.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Column names and their parts.
TEST(TraitBrowseColumns, ItemIDsAndDatesOfColumnNames)
{
    // Three parsers are checked in one tuple per name. A name without an item number gives -1,
    // which is also the ID in "W-1", so only the prefix tells the visual ID from a weight. A name
    // without a date gives 0, and a trailing "~(Merge 1)" or "~(Calc 2)" affects neither the date
    // nor the prefix.
    struct Case { const char* name; int id; TDateTime date; const char* prefix; };
    for (const Case c : {Case{"T1234~31/01/2024", 1234, EncodeDate(2024, 1, 31), "T1234"}, Case{"W-1~05/03/2023", -1, EncodeDate(2023, 3, 5), "W-1"},
                         Case{"W-1~01/02/2024~(Merge 1)", -1, EncodeDate(2024, 2, 1), "W-1"}, Case{"C77~(Calc 2)", 77, 0, "C77"},
                         Case{"D612~Date", 612, 0, "D612"}, Case{"VisualID", -1, 0, "VisualID"}, Case{"T5", 5, 0, "T5"}})
        EXPECT_EQ(std::make_tuple(ColumnItemID(c.name), ColumnDate(c.name), ColumnItemPrefix(c.name)),
                  std::make_tuple(c.id, c.date, QString::fromLatin1(c.prefix)))
            << c.name;
}

// Values of a merged field: the first number in the order tried, or the average at the decimals.
TEST(TraitBrowseColumns, MergedValues)
{
    // Modes 1 and 2 both take the first number in the list as given, so "earliest" or "latest"
    // depends on the order of the values passed in. Decimals matter only to the average: mode 1
    // with 2 decimals still gives "31", while mode 3 turns 10 and 11 into "10.500". Blanks and
    // text do not count in the divisor, so 10, blank and "x" give "10.00". With no number at all,
    // or with a mode outside 1 to 3, the result is blank.
    struct Case { QStringList values; int mode, decimals; const char* merged; };
    for (const Case& c : {Case{{"", "31", "32"}, 1, 2, "31"}, Case{{"32", "31"}, 2, 2, "32"}, Case{{"", "31"}, 2, 2, "31"}, Case{{"", ""}, 1, 2, ""},
                          Case{{"10", "11"}, 3, 3, "10.500"}, Case{{"10", "", "x"}, 3, 2, "10.00"}, Case{{"", ""}, 3, 2, ""}, Case{{"4"}, 4, 2, ""}})
        EXPECT_EQ(MergedValue(c.values, c.mode, c.decimals), QString::fromLatin1(c.merged)) << c.values.join(QLatin1Char(',')).toStdString() << " mode " << c.mode;
    // The setting's codes for missing data: 1 stays Null, 2 becomes 0 and 3 becomes -999999.
    // MergedFields finds code 2 stored after ticking the zero button.
    EXPECT_TRUE(VarIsNull(BrowseMissingValue(1)));
    EXPECT_EQ(BrowseMissingValue(2).toDouble(), 0.0);
    EXPECT_EQ(BrowseMissingValue(3).toDouble(), -999999.0);
    EXPECT_EQ(DateFormatExample(QStringLiteral("DD/MM/YYYY"), EncodeDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    // An empty format gives the message text rather than an empty example, so the dialog's label
    // has something to show.
    EXPECT_EQ(DateFormatExample(QString(), EncodeDate(2024, 3, 5)), QStringLiteral("Invalid Date Format"));
}

// Runs the selector and the view as a user would, through the main window's command. Browse
// scripts the two modal forms, and the static helpers click, right-click and read the grid inside
// the running view. Checks read the dataset, the grid or the stored settings, depending on which
// of them a step is meant to change.
class TraitBrowseView : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so the failure
        // has to be tested here before rows are added to a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Fixed before the forms open, so that a choice stored earlier cannot decide the
        // selector's starting state or which rows and columns the list gets.
        SetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -1);
        SetConfigBoolean(clPrivate, QStringLiteral("SA_TB_IncludeAll"), false);
        SetConfigBoolean(clPrivate, QStringLiteral("SA_TB_UseDateRange"), false);
        // Weights on the first of January, February and March; A03's March weighing is a 0.
        for (int a = 1; a <= 3; ++a) {
            AddAnimal(a, QStringLiteral("A0%1").arg(a));
            // The weights are 20 + 10 * a + d: A01 has 30, 31, 32; A02 has 40, 41, 42; A03 has 50,
            // 51 and then 0. No two animals share a weight, so sorts and percentage filters have a
            // single right answer. The fat depths 2, 4 and 6 rise in the same animal order.
            for (int d = 0; d < 3; ++d)
                ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, :A, :D, 0, :W, 0)"),
                           {{"A", a}, {"D", Day(2024, 1 + d, 1), ftDateTime}, {"W", a == 3 && d == 2 ? 0.0 : 20.0 + 10 * a + d, ftFloat}});
            Rec(a, 611, Day(2024, 2, 1), 2.0 * a, QString());
        }
        // Trait 612 has two records for A01, one for A02 and none for A03. That covers choosing
        // the latest date (5 April over 5 January), the plain case and the blank cell in
        // RecordDatesOfASingleTrait.
        Rec(1, 612, Day(2024, 1, 5), 7, QString());
        Rec(1, 612, Day(2024, 4, 5), 8, QString());
        Rec(2, 612, Day(2024, 2, 9), 6, QString());
        Rec(1, 613, Day(2024, 2, 1), 0, QStringLiteral("Red"));
        Trait(611, QStringLiteral("zz Fat depth"), QStringLiteral("FD"), QStringLiteral("N"), QStringLiteral("M"));
        Trait(612, QStringLiteral("zz Frame score"), QStringLiteral("FS"), QStringLiteral("N"), QStringLiteral("S"));
        Trait(613, QStringLiteral("zz Coat colour"), QStringLiteral("CC"), QStringLiteral("T"), QStringLiteral("M"));
    }
    // Type "N" is numeric and "T" text; create "M" gives a column per record date and "S" a single
    // column. The trait is also marked as used in the client, after its row exists, and the tests
    // then find it by its long name in the selector's list.
    void Trait(int id, const QString& name, const QString& shortName, const QString& type, const QString& create)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, :ID, :Name, :Short, :Type, :Create, -1, 0, 0)"),
                   {{"ID", id}, {"Name", name}, {"Short", shortName}, {"Type", type}, {"Create", create}});
        SetTraitUsedInClient(id, true);
    }
    // Exactly one of Rate and TextValue is filled: an empty text means a numeric record, otherwise
    // the rate is dropped. The 0 passed along with "Red" is therefore stored as Null and not as a
    // rate of 0. The parameter types are spelled out because an empty Variant carries none.
    void Rec(int animal, int trait, TDateTime day, double rate, const QString& text)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate, TextValue) VALUES (1, :A, :T, :D, :R, :X)"),
                   {{"A", animal}, {"T", trait}, {"D", day, ftDateTime}, {"R", text.isEmpty() ? Variant(rate) : Variant(), ftFloat},
                    {"X", text.isEmpty() ? Variant() : Variant(text), ftString}});
    }
    static void ShowCurrent(TfmTraitBrowseSelect* form)
    {
        // The click opens the popup as a user would. It is then closed and the entry triggered
        // directly, found by its caption so that the helper does not depend on the menu's order.
        GridDriving::Click(form->btnShowAnimals);
        form->popmShowAnimals->close();
        for (int i = 0; i < form->popmShowAnimals->Items()->Count(); ++i)
            if (TMenuItem* item = form->popmShowAnimals->Items()->Items(i); item->Caption() == QLatin1String("All Current"))
                item->trigger();
    }
    static void ClickTrait(TfmTraitBrowseSelect* form, const QString& name)
    {
        // The click holds Ctrl, so it toggles one row and leaves the others selected. Several
        // calls build up a selection, and a second call for the same name takes that trait out
        // again, which the layout test uses. A name not in the list fails the test but returns
        // only from this helper.
        const int row = form->lbxTraitList->Items().IndexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        GridDriving::Activate(form->lbxTraitList);
        QTest::mouseClick(form->lbxTraitList->viewport(), Qt::LeftButton, Qt::ControlModifier, form->lbxTraitList->ItemRect(row).center());
    }
    // The selector from the main window: the current animals, the traits clicked, "&Generate List";
    // the view (modal) is driven by the action, then closed; the selector is closed afterwards.
    void Browse(TTestScript& script, const QStringList& traits, const std::function<void(TfmTraitBrowse*)>& action)
    {
        // Expectations have to be in the script before RunCommand, which does not return while the
        // forms are open. Tests add the view's dialogs before calling Browse, though the selector
        // appears first, so different forms are matched by name, while repeated expectations of
        // one form are used up in their order. The lambdas capture by reference, which holds
        // because they run before Browse returns.
        script.ExpectForm(QStringLiteral("fmTraitBrowseSelect")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmTraitBrowseSelect*>(&f);
            ASSERT_NE(form, nullptr);
            ShowCurrent(form);
            for (const QString& t : traits)
                ClickTrait(form, t);
            // The view is modal and runs inside this click, so the click on Cancel below is
            // reached only after the view has been closed.
            GridDriving::Click(form->btnGenerateReport);
            GridDriving::Click(form->btnCancel);
        });
        script.ExpectForm(QStringLiteral("fmTraitBrowse")).Do([&](TForm& f) {
            auto* view = dynamic_cast<TfmTraitBrowse*>(&f);
            ASSERT_NE(view, nullptr);
            // A failed ASSERT inside the action returns only from the action, so the view is still
            // closed afterwards and the modal loop ends.
            action(view);
            GridDriving::Click(view->btnClose);
        });
        OpenMain()->RunCommand(QStringLiteral("SAReportsClick"), nullptr);
    }
    static QStringList Fields(TfmTraitBrowse* view)
    {
        QStringList names;
        for (int i = 0; i < view->tblBrowse->FieldCount(); ++i)
            names << view->tblBrowse->Fields().Fields(i)->FieldName();
        return names;
    }
    static QString Label(TfmTraitBrowse* view, const QString& field)
    {
        // A missing column gives a readable marker, so a wrong name shows up as a failed
        // comparison instead of a null pointer access.
        TField* f = view->tblBrowse->FindField(field);
        return f ? f->DisplayLabel() : QStringLiteral("<no field>");
    }
    // The rows shown: "VisualID=value of the field" in order.
    static QStringList Rows(TfmTraitBrowse* view, const QString& field)
    {
        QStringList rows;
        // Reads the grid's own model, so the rows come in the order shown and without those a
        // filter hides. Within this class the name hides the Rows that other tests call with an
        // SQL statement, which is why the database checks here use Scalar.
        for (int r = 0; r < view->grdBrowse->model()->rowCount(); ++r)
            rows << view->grdBrowse->CellText(r, QStringLiteral("VisualID")) + QLatin1Char('=') + view->grdBrowse->CellText(r, field);
        return rows;
    }
    static QPoint TitlePoint(TfmTraitBrowse* view, const QString& field)
    {
        QHeaderView* header = view->grdBrowse->horizontalHeader();
        const int column = GridDriving::ColumnOf(view->grdBrowse, field);
        // The column found is a position on screen, which differs from the logical index once
        // columns have moved; a negative position is raised to 0. The scroll comes before the
        // point is computed, because a section's viewport position changes with scrolling and a
        // click outside the viewport would miss the title.
        const int logical = header->logicalIndex(std::max(0, column));
        view->grdBrowse->scrollTo(view->grdBrowse->model()->index(0, logical));
        return QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
    }
    static void ClickTitle(TfmTraitBrowse* view, const QString& field)
    {
        // What a left click on a title does depends on the view's mode: it adds the column to
        // PrintFields at first, and to MergeFields once sbMergeFields has been clicked.
        GridDriving::Activate(view->grdBrowse);
        QTest::mouseClick(view->grdBrowse->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, TitlePoint(view, field));
    }
    // A right click on the title, then the sort menu's entry (0 ascending, 1 descending, 2 no sort,
    // 3 delete).
    static void SortMenu(TfmTraitBrowse* view, const QString& field, int entry)
    {
        GridDriving::Activate(view->grdBrowse);
        QTest::mouseClick(view->grdBrowse->horizontalHeader()->viewport(), Qt::RightButton, Qt::NoModifier, TitlePoint(view, field));
        // The menu entries act on the column remembered from the right click. It is checked before
        // an entry is triggered, since entry 3 on the wrong column would delete another one.
        EXPECT_EQ(view->SortMenuColumn(), field);
        view->popmSort->close();
        view->popmSort->Items()->Items(entry)->trigger();
    }
    // A click on a check box or radio button where a person clicks: its box, at the left.
    static void Tick(QWidget* box) { GridDriving::Tick(box); }
    static void ShowPage(TForm& f, int page)
    {
        GridDriving::ClickTab(FindControl<TPageControl>(&f, QStringLiteral("pcSettings")), page);
    }
    static void MenuEntry(TButton* button, TPopupMenu* menu, TMenuItem* item)
    {
        GridDriving::Click(button);
        menu->close();
        item->trigger();
    }
    // Counts in the work database, which is named here explicitly because the browse table lives
    // there and not where Scalar looks by default. The table name goes into the statement as it
    // is.
    int WorkCount(const QString& table) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table, QStringLiteral("TavWorkLocal")).toInt(); }
};

// The fat depth and the weights: item captions, the record count, sorting by two columns from the
// title menu, no sort again, and a column deleted from the table; the table emptied on closing.
TEST_F(TraitBrowseView, CaptionsSortingAndDeletingColumns)
{
    TTestScript script;
    Browse(script, {QStringLiteral("zz Fat depth")}, [&](TfmTraitBrowse* view) {
        EXPECT_EQ(view->Caption(), QStringLiteral("Individual Animals Traits & Weights Browse View"));
        EXPECT_EQ(Fields(view), (QStringList{"VisualID", "T611~01/02/2024", "W-1~01/01/2024", "W-1~01/02/2024", "W-1~01/03/2024"}));
        EXPECT_EQ(Label(view, "VisualID"), QStringLiteral("Visual ID"));
        EXPECT_EQ(Label(view, "T611~01/02/2024"), QStringLiteral("zz Fat depth~01/02/2024"));
        EXPECT_EQ(Label(view, "W-1~01/03/2024"), QStringLiteral("Weight~01/03/2024"));
        EXPECT_EQ(view->StatusBar1->Panels().Items(0)->Text(), QStringLiteral("3 Record(s)"));
        EXPECT_EQ(view->FrozenCols(), 1) << "the visual ID stays in view";
        auto* frozen = view->grdBrowse->findChild<QTableView*>(QStringLiteral("grdFrozen"));
        ASSERT_NE(frozen, nullptr);
        EXPECT_TRUE(frozen->isVisible());
        // One click extends the frozen part from column 0 to columns 0 and 1, so column 2 must
        // stay hidden in the frozen grid. The six further clicks overshoot on purpose: with five
        // columns the count stops at 4, and on the way back it stops at 1.
        GridDriving::Click(view->btnFreeze);
        EXPECT_EQ(view->FrozenCols(), 2);
        EXPECT_FALSE(frozen->isColumnHidden(1));
        EXPECT_TRUE(frozen->isColumnHidden(2));
        for (int i = 0; i < 6; ++i)
            GridDriving::Click(view->btnFreeze);
        EXPECT_EQ(view->FrozenCols(), 4) << "all columns but the last";
        for (int i = 0; i < 6; ++i)
            GridDriving::Click(view->btnUnFreeze);
        EXPECT_EQ(view->FrozenCols(), 1) << "the first column stays frozen";

        SortMenu(view, "W-1~01/02/2024", 1);
        EXPECT_EQ(Rows(view, "W-1~01/02/2024"), (QStringList{"A03=51", "A02=41", "A01=31"}));
        // The February weights have no ties, so a second sort key cannot change the row order. The
        // captions are checked instead: they number the keys in the order chosen, weight 1 and fat
        // depth 2, and the sort mark takes the title from 3 lines to 4.
        SortMenu(view, "T611~01/02/2024", 0);
        EXPECT_EQ(Label(view, "W-1~01/02/2024"), QStringLiteral("Weight~01/02/2024~(Z-A) 1"));
        EXPECT_EQ(Label(view, "T611~01/02/2024"), QStringLiteral("zz Fat depth~01/02/2024~(A-Z) 2"));
        EXPECT_EQ(view->grdBrowse->TitleLines(), 4);
        // Dropping the first key leaves fat depth as the only one. Turning it to descending then
        // shows in the rows as 6, 4, 2.
        SortMenu(view, "W-1~01/02/2024", 2);
        SortMenu(view, "T611~01/02/2024", 1);
        EXPECT_EQ(Rows(view, "T611~01/02/2024"), (QStringList{"A03=6", "A02=4", "A01=2"}));
        SortMenu(view, "T611~01/02/2024", 2);
        EXPECT_EQ(Label(view, "T611~01/02/2024"), QStringLiteral("zz Fat depth~01/02/2024"));
        EXPECT_EQ(view->grdBrowse->TitleLines(), 3);

        // The column is put on the print list first, so that deleting it also shows that no name
        // of a vanished column is left behind for printing.
        ClickTitle(view, "W-1~01/01/2024");
        EXPECT_EQ(view->PrintFields, QStringList{"W-1~01/01/2024"});
        SortMenu(view, "W-1~01/01/2024", 3);
        EXPECT_EQ(Fields(view), (QStringList{"VisualID", "T611~01/02/2024", "W-1~01/02/2024", "W-1~01/03/2024"}));
        EXPECT_TRUE(view->PrintFields.isEmpty()) << "the deleted column leaves the print list";
        // Reads the work table itself: the column must be gone from the stored table and not just
        // hidden in the grid.
        auto q = OpenWorkQuery(QStringLiteral("SELECT * FROM SA_Browse"));
        EXPECT_EQ(q->FieldCount(), 4);
        EXPECT_EQ(view->StatusBar1->Panels().Items(0)->Text(), QStringLiteral("3 Record(s)"));
    });
    script.Verify();
    EXPECT_EQ(WorkCount("SA_Browse"), 0) << "emptied when the view closes";
}

// The highest 10 % of the February weights: one animal (the field is asked for first); a merge of the
// rows shown; unticking shows all; the lowest 33 % of the January weights, ended by deleting that
// column.
TEST_F(TraitBrowseView, PercentageFilter)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitBrowseByPcnt")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Trait Browser"));
        // The first OK comes with no field chosen. It raises the message expected below and leaves
        // the dialog open, so the same action can pick a field and press OK again.
        FormDriving::Click(f, QStringLiteral("btnOK"));
        FormDriving::Pick(f, QStringLiteral("cbxField"), QStringLiteral("Weight 01/02/2024"));
        auto* percent = FindControl<TSpinEdit>(&f, QStringLiteral("sePercent"));
        percent->setFocus();
        // Selecting everything first makes the typed digits replace the number already in the box
        // instead of being added to it.
        percent->selectAll();
        QTest::keyClicks(percent, QStringLiteral("10"));
        FormDriving::Click(f, QStringLiteral("btnOK"));
    });
    script.ExpectMessage(QStringLiteral("Please select a field to apply the filter to"));
    script.ExpectForm(QStringLiteral("fmTraitBrowseByPcnt")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("cbxField"))->Text(), QStringLiteral("Weight 01/02/2024")) << "the column remembered";
        FormDriving::Pick(f, QStringLiteral("cbxField"), QStringLiteral("Weight 01/01/2024"));
        auto* percent = FindControl<TSpinEdit>(&f, QStringLiteral("sePercent"));
        percent->setFocus();
        percent->selectAll();
        QTest::keyClicks(percent, QStringLiteral("3.3"));
        Tick(FindControl<TRadioButton>(&f, QStringLiteral("rbLowest")));
        FormDriving::Click(f, QStringLiteral("btnOK"));
    });
    Browse(script, {}, [&](TfmTraitBrowse* view) {
        MenuEntry(view->btnFilter, view->popmFilter, view->FilterByPcnt1);
        EXPECT_TRUE(view->FilterByPcnt1->Checked());
        // Ten per cent of three animals is 0.3, yet one row is kept, so a small share does not
        // round down to an empty list. The highest February weight is A03's 51.
        EXPECT_EQ(Rows(view, "W-1~01/02/2024"), QStringList{"A03=51"});
        EXPECT_EQ(view->StatusBar1->Panels().Items(1)->Text(), QStringLiteral("Filtered by highest 10% of \"Weight 01/02/2024\""));
        EXPECT_EQ(view->StatusBar1->Panels().Items(0)->Text(), QStringLiteral("1 Record(s)"));
        // A merge of the rows shown: the hidden rows stay, without a merged value.
        GridDriving::Click(view->sbMergeFields);
        ClickTitle(view, "W-1~01/01/2024");
        ClickTitle(view, "W-1~01/02/2024");
        GridDriving::Click(view->btnMerge);
        const QString merged = Fields(view).last();
        EXPECT_TRUE(merged.endsWith(QLatin1String("~(Merge 1)"))) << merged.toStdString();
        EXPECT_EQ(Rows(view, merged), QStringList{"A03=50"}) << "the earliest value";
        MenuEntry(view->btnFilter, view->popmFilter, view->FilterByPcnt1);
        EXPECT_FALSE(view->FilterByPcnt1->Checked());
        EXPECT_EQ(view->StatusBar1->Panels().Items(1)->Text(), QString());
        EXPECT_EQ(Rows(view, merged), (QStringList{"A01=", "A02=", "A03=50"}));
        // The lowest third by the January weights; deleting that column ends the filter.
        MenuEntry(view->btnFilter, view->popmFilter, view->FilterByPcnt1);
        EXPECT_EQ(Rows(view, "W-1~01/01/2024"), QStringList{"A01=30"});
        // The filter is defined on this column, so it cannot outlast it. Deleting the column must
        // clear the tick and the status text and bring back all three rows.
        SortMenu(view, "W-1~01/01/2024", 3);
        EXPECT_FALSE(view->FilterByPcnt1->Checked());
        EXPECT_EQ(view->StatusBar1->Panels().Items(1)->Text(), QString());
        EXPECT_EQ(view->grdBrowse->model()->rowCount(), 3);
    });
    script.Verify();
}

// The frame score, a single trait: one column captioned by the name alone, and its record-date
// column beside it with each animal's latest record date in the chosen format.
TEST_F(TraitBrowseView, RecordDatesOfASingleTrait)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSingleDateAsColumn")).Do([](TForm& f) {
        auto* list = FindControl<TCheckListBox>(&f, QStringLiteral("lbxTraits"));
        // Two traits were chosen, but fat depth has its record dates in its column names already,
        // so the dialog offers only the frame score.
        ASSERT_EQ(list->Count(), 1) << "single traits only";
        EXPECT_EQ(list->Items()[0], QStringLiteral("zz Frame score"));
        FormDriving::Click(f, QStringLiteral("btnSelect0"));
        FormDriving::Type(f, QStringLiteral("edtDateFormat"), QStringLiteral("dd-mm-yyyy"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtDateFormat"))->Text(), QStringLiteral("DD-MM-YYYY"));
        EXPECT_NE(FindControl<TLabel>(&f, QStringLiteral("lblExample"))->Caption(), QStringLiteral("Invalid Date Format"));
        FormDriving::Click(f, QStringLiteral("btnOK"));
    });
    Browse(script, {QStringLiteral("zz Frame score"), QStringLiteral("zz Fat depth")}, [&](TfmTraitBrowse* view) {
        QString single;
        // Found by its prefix, because the date in a single trait's column name is set by the
        // build and is not a record date the test could spell out.
        for (const QString& name : Fields(view))
            if (name.startsWith(QLatin1String("T612~")))
                single = name;
        ASSERT_FALSE(single.isEmpty()) << Fields(view).join(',').toStdString();
        EXPECT_EQ(Label(view, single), QStringLiteral("zz Frame score")) << "the build's date is not shown";
        GridDriving::Click(view->btnSingleDates);
        const QStringList fields = Fields(view);
        // The date column has to stand directly to the right of its trait. Its name keeps the
        // trait's number, "D612~Date", and its caption is made from the trait's name.
        ASSERT_EQ(fields.indexOf("D612~Date"), fields.indexOf(single) + 1) << fields.join(',').toStdString();
        EXPECT_EQ(Label(view, "D612~Date"), QStringLiteral("zz Frame score~Date"));
        EXPECT_EQ(Rows(view, "D612~Date"), (QStringList{"A01=05-04-2024", "A02=09-02-2024", "A03="}));
    });
    script.Verify();
    EXPECT_EQ(GetConfigString(clDataset, QStringLiteral("SATB_STW_DateFmt"), QString()), QStringLiteral("DD-MM-YYYY"));
}

// The settings dialog stores "latest data" and the earliest column's date; two weight columns merge
// into one named after the earlier; an animal without the later value keeps the earlier. Then the
// refusals: a text trait, one column, two items; and an average at three decimals as merge 2.
TEST_F(TraitBrowseView, MergedFields)
{
    TTestScript script;
    // The settings dialog opens three times and these expectations are used in that order: first
    // zero, latest and earliest; then the average with three decimals; then Cancel. The three
    // messages between them answer the refused merges in the order the view provokes them.
    script.ExpectForm(QStringLiteral("fmTraitBrowseSettings")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Fields Settings"));
        Tick(FindControl<TRadioButton>(&f, QStringLiteral("rbZero")));
        ShowPage(f, 1);
        Tick(FindControl<TRadioButton>(&f, QStringLiteral("rbLatest")));
        Tick(FindControl<TRadioButton>(&f, QStringLiteral("rbDateEarliest")));
    }).Click(QStringLiteral("btnOK"));
    script.ExpectMessage(QStringLiteral("You can only merge fields of Numerical Type"));
    script.ExpectMessage(QStringLiteral("You need to select 2 or more fields to merge"));
    script.ExpectMessage(QStringLiteral("You can only merge fields of the same Trait Type"));
    script.ExpectForm(QStringLiteral("fmTraitBrowseSettings")).Do([](TForm& f) {
        ShowPage(f, 1);
        Tick(FindControl<TRadioButton>(&f, QStringLiteral("rbAverage")));
        ShowPage(f, 0);
        auto* decimals = FindControl<TSpinEdit>(&f, QStringLiteral("seDecPlaces"));
        decimals->setFocus();
        decimals->selectAll();
        QTest::keyClicks(decimals, QStringLiteral("3"));
    }).Click(QStringLiteral("btnOK"));
    script.ExpectForm(QStringLiteral("fmTraitBrowseSettings")).Click(QStringLiteral("btnCancel"));
    Browse(script, {QStringLiteral("zz Fat depth"), QStringLiteral("zz Coat colour")}, [&](TfmTraitBrowse* view) {
        GridDriving::Click(view->btnSettings);
        // The options are stored by number: latest data is 2, the earliest column's date is 2 and
        // zero for missing data is 2, the code that BrowseMissingValue reads as 0.
        EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("TBSM_MultipleD"), 0), 2);
        EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("TBSM_FieldDate"), 0), 2);
        EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("TBSG_MissingDUse9"), 0), 2);
        EXPECT_FALSE(view->btnMerge->isEnabled());
        GridDriving::Click(view->sbMergeFields);
        EXPECT_TRUE(view->btnMerge->isEnabled());
        // The later column is clicked first. The list keeps the order of the clicks, so the name
        // carrying the February date must come from the setting and not from the first click.
        ClickTitle(view, "W-1~01/03/2024");
        ClickTitle(view, "W-1~01/02/2024");
        EXPECT_EQ(view->MergeFields, (QStringList{"W-1~01/03/2024", "W-1~01/02/2024"}));
        GridDriving::Click(view->btnMerge);
        // Named by the earlier column's date in the short date format.
        const QString merged = QStringLiteral("W-1~") + FormatDateTime(FormatSettings.ShortDateFormat, EncodeDate(2024, 2, 1)) + QStringLiteral("~(Merge 1)");
        ASSERT_TRUE(Fields(view).contains(merged)) << Fields(view).join(',').toStdString();
        EXPECT_EQ(Label(view, merged), QStringLiteral("Weight~") + merged.section(QLatin1Char('~'), 1));
        // A01 and A02 take their March weights, 32 and 42. A03 has no March value and falls back
        // to 51; the zero chosen for missing data does not enter the merge.
        EXPECT_EQ(Rows(view, merged), (QStringList{"A01=32", "A02=42", "A03=51"}));
        EXPECT_TRUE(view->MergeFields.isEmpty());

        // A text column is refused at the click itself, so it never reaches the list. The other
        // two refusals come only when the merge button is pressed.
        ClickTitle(view, "T613~01/02/2024");
        EXPECT_TRUE(view->MergeFields.isEmpty());
        ClickTitle(view, "W-1~01/01/2024");
        GridDriving::Click(view->btnMerge);
        ClickTitle(view, "W-1~01/01/2024");
        // A weight and a trait are different items and cannot be merged. The fat depth is not
        // clicked away afterwards, so the average below relies on this refusal having emptied the
        // list.
        ClickTitle(view, "T611~01/02/2024");
        GridDriving::Click(view->btnMerge);
        // The seven are the visual ID, fat depth, coat colour, three weights and the first merge.
        EXPECT_EQ(Fields(view).size(), 7) << "no column added by a refused merge";

        GridDriving::Click(view->btnSettings);
        ClickTitle(view, "W-1~01/01/2024");
        ClickTitle(view, "W-1~01/02/2024");
        GridDriving::Click(view->btnMerge);
        const QString average = QStringLiteral("W-1~") + FormatDateTime(FormatSettings.ShortDateFormat, EncodeDate(2024, 1, 1)) + QStringLiteral("~(Merge 2)");
        ASSERT_TRUE(Fields(view).contains(average)) << Fields(view).join(',').toStdString();
        // The averages of January and February, for A01 (30 + 31) / 2 = 30.5. The setting for the
        // column's date was not touched the second time, so the name still carries the earlier
        // date.
        EXPECT_EQ(Rows(view, average), (QStringList{"A01=30.5", "A02=40.5", "A03=50.5"}));
        GridDriving::Click(view->btnSettings);
        GridDriving::Click(view->sbPrintFields);
        EXPECT_FALSE(view->btnMerge->isEnabled());
    });
    script.Verify();
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("TBSG_DecPlaces"), 0), 3) << "Cancel writes nothing";
}

// The chosen columns printed under their item names, then as a yard sheet with two blank columns and
// short names (the options kept); the export is not built yet.
TEST_F(TraitBrowseView, OutputOfTheChosenColumns)
{
    // Created before anything is printed, so that it collects both previews. The listing comes
    // first and the yard sheet last, and a count of two also shows that the export produced none.
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Report Options"));
        FormDriving::Type(f, QStringLiteral("edInput"), QStringLiteral("2"));
        Tick(FindControl<TCheckBox>(&f, QStringLiteral("cbx")));
    }).Click(QStringLiteral("OK"));
    script.ExpectMessage(QStringLiteral("not been implemented"));
    Browse(script, {QStringLiteral("zz Fat depth")}, [&](TfmTraitBrowse* view) {
        ClickTitle(view, "T611~01/02/2024");
        MenuEntry(view->btnOutput, view->popmReports, view->PrintPreview1);
        MenuEntry(view->btnOutput, view->popmReports, view->YardSheet1);
        MenuEntry(view->btnOutput, view->popmReports, view->Export1);
        EXPECT_EQ(view->PrintFields, QStringList{"T611~01/02/2024"}) << "the choice stays";
    });
    script.Verify();
    ASSERT_EQ(previews.Texts.size(), 2);
    const QString listing = previews.Texts.first();
    EXPECT_TRUE(listing.contains(QStringLiteral("Individual Animals Traits & Weights Browse View"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("zz Fat depth"))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("Weight 01/01/2024"))) << "only the chosen columns";
    const QString text = previews.Texts.last();
    EXPECT_TRUE(text.contains(QStringLiteral("Yard Sheet"))) << text.toStdString();
    // With the short-names box ticked the heading uses the trait's short name with its date, so
    // the long name must be absent. The animals are still listed although only the fat depth
    // column was chosen.
    EXPECT_TRUE(text.contains(QStringLiteral("FD 01/02/2024"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("zz Fat depth"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A03"))) << text.toStdString();
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SA_YardSheetCols"), 0), 2);
    EXPECT_TRUE(GetConfigBoolean(clDataset, QStringLiteral("SA_YardSheetShort"), false));
}

// A layout saved under a name with "&", loaded again after the choice was cleared, saved again under
// its own name (replaced, not doubled), and deleted.
TEST_F(TraitBrowseView, LayoutSavedLoadedReplacedAndDeleted)
{
    TTestScript script;
    const auto name = [&](const QString& text) {
        // The text is captured by value because the inner lambda runs later, when the form opens
        // and the parameter of this helper is gone.
        script.ExpectForm(QStringLiteral("InputForm")).Do([text](TForm& f) { FormDriving::Type(f, QStringLiteral("edInput"), text); }).Click(QStringLiteral("OK"));
    };
    // The first name serves Save; the "&" is taken out, which leaves two spaces between the words.
    // The other two serve one Save As: the existing name is answered with No, the name is asked
    // for again, and the same name is then answered with Yes.
    name(QStringLiteral("Fat & Frame"));
    script.ExpectMessage(QStringLiteral("Do you want to replace this layout?")).Answer(mrNo);
    name(QStringLiteral("Fat  Frame"));
    name(QStringLiteral("Fat  Frame"));
    script.ExpectMessage(QStringLiteral("Do you want to replace this layout?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Do you want to delete this layout?")).Answer(mrYes);
    script.ExpectForm(QStringLiteral("fmTraitBrowseSelect")).Do([&](TForm& f) {
        auto* form = dynamic_cast<TfmTraitBrowseSelect*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->lblLayout->Caption(), QString());
        ClickTrait(form, QStringLiteral("zz Fat depth"));
        ClickTrait(form, QStringLiteral("zz Frame score"));
        MenuEntry(form->btnLayouts, form->popmLayout, form->mnuLayoutSave);
        EXPECT_EQ(form->lblLayout->Caption(), QStringLiteral("Fat  Frame"));
        const int id = form->LayoutID;
        EXPECT_GT(id, 0);
        EXPECT_EQ(LoadBrowseLayoutItems(id).size(), 2);

        // The selection is emptied first, so that the two selected rows found after loading can
        // only have come from the stored layout.
        GridDriving::Click(FindControl<TButton>(form, QStringLiteral("btnTraits1")));
        EXPECT_EQ(form->lbxTraitList->SelCount(), 0);
        GridDriving::Click(form->btnLayouts);
        form->popmLayout->close();
        // An ASSERT, because the first entry of this submenu is triggered next and must exist.
        ASSERT_EQ(form->mnuLayoutLoad->Count(), 1);
        EXPECT_EQ(form->mnuLayoutDelete->Count(), 1);
        form->mnuLayoutLoad->Items(0)->trigger();
        EXPECT_EQ(form->lbxTraitList->SelCount(), 2);

        // Save As the same name: No asks again, the same name then Yes replaces the layout.
        ClickTrait(form, QStringLiteral("zz Frame score"));
        MenuEntry(form->btnLayouts, form->popmLayout, form->mnuLayoutSaveAs);
        EXPECT_EQ(form->LayoutID, id) << "one layout per name";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_BrowseLayout")).toInt(), 1);
        // The click on the frame score before saving took it out of the selection, so the replaced
        // layout holds fat depth alone under the same ID. Were the old items left in place, there
        // would still be two.
        EXPECT_EQ(LoadBrowseLayoutItems(id), QList<int>{611});

        GridDriving::Click(form->btnLayouts);
        form->popmLayout->close();
        // The layout deleted is the one in use, so the selector must also forget it: the caption
        // becomes empty and the ID goes back to 0.
        form->mnuLayoutDelete->Items(0)->trigger();
        EXPECT_EQ(form->lblLayout->Caption(), QString());
        EXPECT_EQ(form->LayoutID, 0);
        GridDriving::Click(form->btnCancel);
    });
    OpenMain()->RunCommand(QStringLiteral("SAReportsClick"), nullptr);
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_BrowseLayout")).toInt(), 0);
    // The items are kept in a table of their own, so deleting a layout has to clear both tables.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_BrowseLayoutTraits")).toInt(), 0);
}

// The Individual Animal Records screen's "Traits && Weights Browse..." opens the browser's selector.
TEST_F(TraitBrowseView, RecordsScreenOpensTheBrowser)
{
    TfmIARMain* form = OpenRecordsScreen(4);
    ASSERT_NE(form, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitBrowseSelect")).Click(QStringLiteral("btnCancel"));
    // The click runs the modal selector and returns after its Cancel, so the expectation is in
    // place beforehand.
    IARMainMenus(form)->TraitsBrowse1->Click();
    script.Verify();
    // This class has no TearDown of its own that removes the records screen, so the test that
    // opened it deletes it.
    delete IARMainForm();
}

} // namespace
