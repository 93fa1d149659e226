// The data browser on a seeded dataset: captions and layout keys, sorting by several columns from the
// titles, choosing columns, freezing columns kept in the user's layout, the filter dialog, a grid that
// only a configuration administrator may edit, and the query handed back as it came.

#include "Shared/Browse/BrowseView.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the browse form over a few seeded Farms rows, once by building it directly and otherwise
// through BrowseDataset, which returns only when the form has been closed. The two fixtures fill
// the table and prepare a named query that is not yet open; the name matters, because the user's
// layout is stored under a key made from it. For the runs through BrowseDataset a TTestScript is
// filled with the expected forms and messages first, its handlers run while the form is up, and
// Verify follows the return. The filter test also compares a snapshot of the query from before the
// browsing with its state afterwards.
class BrowseViewTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* row : {"1, 'Home'", "2, 'Hill'", "3, 'River'"})
            Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (%1)").arg(QString::fromUtf8(row)));
        Farms.SetName(QStringLiteral("FarmList"));
        Farms.SetDatabaseName(TavLocalDBName);
        Farms.SetSQLText(QStringLiteral("SELECT FarmID, Farm FROM Farms"));
    }
    TkxQuery Farms;
};

// The farm names a browser's grid shows, row by row.
QStringList ShownFarms(TBrowseViewForm& form)
{
    // Reads the grid's cells, not the query, so a filter that never reached the grid would show up
    // here.
    QStringList shown;
    for (int row = 0; row < form.BrowseGrid->model()->rowCount(); ++row)
        shown << form.BrowseGrid->CellText(row, QStringLiteral("Farm"));
    // Sorting makes the result independent of the grid's row order, so expected lists must be
    // written in code-point order: a leading double quote, then capitals, then an opening bracket.
    // Duplicates are kept.
    shown.sort();
    return shown;
}

// What the browser must hand back: the query's text, filter, client filter and captions.
struct TQueryState {
    QString Text;
    QString Filter;
    bool Filtered = false;
    bool FilterByID = false;
    QStringList Labels;
    // The defaulted comparison covers each member, so one added later is compared without a change
    // here, but StateOf must then fill it.
    bool operator==(const TQueryState&) const = default;
};

// Copies the values out, so the snapshot stays as it was when the query changes later. Labels
// follow the field order, which makes reordered fields count as a difference too.
TQueryState StateOf(TkxQuery& q)
{
    TQueryState s{q.Text(), q.Filter(), q.Filtered(), q.FilterByID(), {}};
    for (int i = 0; i < q.FieldCount(); ++i)
        s.Labels << q.Fields().Fields(i)->DisplayLabel();
    return s;
}

// Each farm name is there to tell two readings of a typed value apart: an apostrophe, literal
// double quotes beside the plain North, Northern sharing its prefix, and brackets. Farms 3 and 5
// have no town, so a search for null has two rows to find.
class BrowseFilterTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Each string is a whole VALUES list put into the statement as it stands, so an apostrophe
        // in a name has to be doubled here: 'O''Brien' is stored as O'Brien.
        for (const char* row : {"1, 'Home', 'Bay'", "2, 'O''Brien', 'Bay'", "3, '\"North\"', NULL", "4, 'North', 'Cove'",
                                "5, 'Northern', NULL", "6, '[Hill]', 'Cove'"})
            Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm, NearestTown) VALUES (%1)").arg(QString::fromUtf8(row)));
        Farms.SetName(QStringLiteral("FarmTowns"));
        Farms.SetDatabaseName(TavLocalDBName);
        Farms.SetSQLText(QStringLiteral("SELECT FarmID, Farm, NearestTown FROM Farms"));
    }
    TkxQuery Farms;
};

} // namespace

// A doubled ampersand is read as the word "and", while a single one is only an accelerator mark
// and is dropped.
TEST(BrowseCaptions, AmpersandsAndLayoutKeys)
{
    struct Case { const char* in; const char* out; };
    for (const Case c : {Case{"Lists && Reports", "Lists and Reports"}, Case{"&Browse", "Browse"}, Case{"Plain", "Plain"}})
        EXPECT_EQ(BrowseCaption(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The key is "BV" and the first 18 characters of the name, 20 in all, so two names that agree
    // in their first 18 characters share a layout. An empty name gives an empty key and not a bare
    // "BV".
    EXPECT_EQ(BrowseLayoutKey(QStringLiteral("ChemicalApplicationsByPaddock")), QStringLiteral("BVChemicalApplicatio"));
    EXPECT_EQ(BrowseLayoutKey(QString()), QString());
}

TEST_F(BrowseViewTest, TitlesSortByTwoColumnsAndChooseColumnsOnAReadOnlyGrid)
{
    TBrowseViewForm form;
    form.Attach(&Farms);
    EXPECT_TRUE(form.BrowseGrid->ReadOnly());
    form.SortMode->SetDown(true);
    // The second argument picks the sort: 0 ascending, 1 descending, 2 takes the column out of the
    // sort. The state is written into the field's caption after a tilde, with the column's place
    // among the sort columns, so Farm becomes "Farm~(A-Z) 1" and FarmID "FarmID~(Z-A) 2".
    form.TitleClick(QStringLiteral("Farm"), 0);
    form.TitleClick(QStringLiteral("FarmID"), 1);
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("Farm"))->DisplayLabel(), QStringLiteral("Farm~(A-Z) 1"));
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("FarmID"))->DisplayLabel(), QStringLiteral("FarmID~(Z-A) 2"));
    Farms.First();
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("Farm"))->AsString(), QStringLiteral("Hill"));
    // With Farm out of the sort its caption is bare again and FarmID descending is what remains,
    // so the first record changes from Hill to farm 3.
    form.TitleClick(QStringLiteral("Farm"), 2);
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("Farm"))->DisplayLabel(), QStringLiteral("Farm"));
    Farms.First();
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("FarmID"))->AsInteger(), 3);

    // With PrintMode down, a click on a title selects the column for printing where it sorted
    // before.
    form.PrintMode->SetDown(true);
    form.TitleClick(QStringLiteral("Farm"));
    EXPECT_EQ(form.SelectedColumns, QStringList{QStringLiteral("Farm")});
    // The button works as a toggle: from one selected column it goes to both and changes its
    // caption, and the next click clears the selection, which the preview then refuses.
    form.btnSelectAll->click();
    EXPECT_EQ(form.SelectedColumns.size(), 2);
    EXPECT_EQ(form.btnSelectAll->Caption(), QStringLiteral("De-Select All Columns"));
    form.btnSelectAll->click();
    EXPECT_TRUE(form.SelectedColumns.isEmpty());
    form.PrintPreview->click();
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('|')).contains(QStringLiteral("You have no columns selected")));
}

TEST_F(BrowseViewTest, TheQueryComesBackAsItCameAndACrosstabIsBrowsedThroughTheUsersWorkDatabase)
{
    BrowseDataset(QStringLiteral("&Farms"), &Farms, 49);
    EXPECT_EQ(Farms.Text(), QStringLiteral("SELECT FarmID, Farm FROM Farms"));
    EXPECT_FALSE(Farms.Active());
    // A null dataset is answered with an exception, not with an empty browser.
    EXPECT_THROW(BrowseDataset(QStringLiteral("x"), nullptr, 49), Exception);

    TkxQuery crosstab;
    crosstab.SetName(QStringLiteral("FarmPivot"));
    crosstab.SetDatabaseName(TavLocalDBName);
    // A crosstab takes its columns from the data, here one for each FarmID.
    crosstab.SetSQLText(QStringLiteral("TRANSFORM Count(FarmID) AS N SELECT Farm FROM Farms GROUP BY Farm PIVOT FarmID"));
    BrowseDataset(QStringLiteral("Pivot"), &crosstab, 49);
    const QString shown = Dialogs.Shown.join(QLatin1Char('|'));
    EXPECT_FALSE(shown.contains(QStringLiteral("Unable to Display Dataset"))) << shown.toStdString();
    // The copy lived in the work database only and is gone again.
    EXPECT_ANY_THROW(Scalar(QStringLiteral("SELECT COUNT(*) FROM ZTempTable"), QStringLiteral("TavWorkLocal")));
    // Without a database name Scalar looks in its default database, so a copy left there would be
    // noticed as well. A missing table is what makes the SELECT throw.
    EXPECT_ANY_THROW(Scalar(QStringLiteral("SELECT COUNT(*) FROM ZTempTable")));
}

// Freeze and UnFreeze through the buttons: one column a click up to the number of fields, frozen
// columns drawn bold, kept in the user's layout when the closing question is answered Yes and read again
// at the next opening; No keeps the stored layout as it was.
TEST_F(BrowseViewTest, FrozenColumnsAreCountedDrawnBoldAndKeptInTheLayout)
{
    Farms.SetSQLText(QStringLiteral("SELECT FarmID, Farm, NearestTown FROM Farms"));
    // Asks the grid's colour handler directly, with no painting. The font starts out plain for
    // each call, so bold can only come from the handler.
    auto boldCell = [](TBrowseViewForm& form, const char* field) {
        TColor colour = clWhite;
        TFont font;
        form.BrowseGrid->OnCalcCellColors(form.BrowseGrid, form.BrowseGrid->DataSet()->FieldByName(QString::fromUtf8(field)), false,
                                          colour, font);
        return (font.Style & fsBold) != 0;
    };
    {
        TTestScript script;
        // The handler does not run here but inside BrowseDataset below, while the form is open;
        // the close button is clicked after it.
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TBrowseViewForm&>(f);
            EXPECT_EQ(form.FrozenColumns(), 0);
            for (int click = 1; click <= 3; ++click) {
                QTest::mouseClick(form.Freeze, Qt::LeftButton);
                EXPECT_EQ(form.FrozenColumns(), click);
            }
            QTest::mouseClick(form.Freeze, Qt::LeftButton);
            EXPECT_EQ(form.FrozenColumns(), 3) << "no more columns than fields";
        }).Click(QStringLiteral("CloseButton"));
        script.ExpectMessage(QStringLiteral("Save changes to the layout for this view?")).Answer(mrYes);
        BrowseDataset(QStringLiteral("Farms"), &Farms, 49);
        script.Verify();
    }
    // One row a column in the user's layout, each frozen (flag 2) and none selected or sorted.
    QStringList stored;
    // The key is "BV" and the query's name FarmList. Renaming the query in SetUp would leave this
    // reading a different layout.
    TDBDataSet* rows = OpenConfig(clUser, QStringLiteral("BVFarmList"));
    for (rows->First(); !rows->Eof(); rows->Next())
        stored << rows->FieldByName(QStringLiteral("Value1"))->AsString() + QLatin1Char(':') + rows->FieldByName(QStringLiteral("Value4"))->AsString()
                      + QLatin1Char(':') + rows->FieldByName(QStringLiteral("Value5"))->AsString();
    EXPECT_EQ(stored, QStringList({"FarmID:2:0", "Farm:2:0", "NearestTown:2:0"}));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TBrowseViewForm&>(f);
            EXPECT_EQ(form.FrozenColumns(), 3);
            EXPECT_TRUE(boldCell(form, "FarmID"));
            EXPECT_TRUE(boldCell(form, "NearestTown"));
            for (int click = 2; click >= 0; --click) {
                QTest::mouseClick(form.UnFreeze, Qt::LeftButton);
                EXPECT_EQ(form.FrozenColumns(), click);
            }
            // A click with nothing frozen leaves the count at 0 and does not take it below.
            QTest::mouseClick(form.UnFreeze, Qt::LeftButton);
            EXPECT_EQ(form.FrozenColumns(), 0);
            EXPECT_FALSE(boldCell(form, "FarmID"));
        }).Click(QStringLiteral("CloseButton"));
        script.ExpectMessage(QStringLiteral("Save changes to the layout for this view?")).Answer(mrNo);
        BrowseDataset(QStringLiteral("Farms"), &Farms, 49);
        script.Verify();
    }
    {
        TTestScript script;
        // This run alters nothing, so no question about saving is scripted.
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&](TForm& f) {
            EXPECT_EQ(dynamic_cast<TBrowseViewForm&>(f).FrozenColumns(), 3) << "No kept the stored layout";
        }).Click(QStringLiteral("CloseButton"));
        BrowseDataset(QStringLiteral("Farms"), &Farms, 49);
        script.Verify();
    }
    // A stored field the query no longer has is passed over.
    Farms.SetSQLText(QStringLiteral("SELECT FarmID, Farm FROM Farms"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&](TForm& f) {
            // Three fields are stored as frozen, but NearestTown is not in this query, which
            // leaves FarmID and Farm.
            EXPECT_EQ(dynamic_cast<TBrowseViewForm&>(f).FrozenColumns(), 2);
        }).Click(QStringLiteral("CloseButton"));
        BrowseDataset(QStringLiteral("Farms"), &Farms, 49);
        script.Verify();
    }
}

// The words "or" and "null" are read first and what is left becomes a quoted literal with its
// apostrophes doubled. So "x') or (1=1" splits into "x')" and "(1=1", each compared with the field
// as plain text, and cannot close the quote. An asterisk is passed on unchanged, and a blank value
// gives no condition at all.
TEST(BrowseFilterText, ValuesAreQuotedLiteralsJoinedByTheirWords)
{
    struct Case { QString field, value; bool any; QString text; };
    const Case cases[] = {
        {"Farm", "O'Brien", false, "([Farm] = 'O''Brien')"},
        {"Farm", "\"North\"", false, "([Farm] = '\"North\"')"},
        {"Farm", "x') <> ('y", false, "([Farm] = 'x'') <> (''y')"},
        {"Farm", "x') or (1=1", false, "([Farm] = 'x'')' OR [Farm] = '(1=1')"},
        {"Farm", "No*", false, "([Farm] = 'No*')"},
        {"Farm", "Home or North", false, "([Farm] = 'Home' OR [Farm] = 'North')"},
        {"NearestTown", "null", false, "([NearestTown] IS NULL)"},
        {"Farm", "  ", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowseFilterText({{c.field, c.value}}, c.any), c.text) << c.value.toStdString();
    // The flag decides only how conditions on different fields are joined; an "or" typed within
    // one value stays inside that field's brackets.
    EXPECT_EQ(BrowseFilterText({{"Farm", "Home"}, {"NearestTown", "Bay"}}, true), "([Farm] = 'Home') OR ([NearestTown] = 'Bay')");
    EXPECT_EQ(BrowseFilterText({{"Farm", "Home"}, {"NearestTown", "Bay"}}, false), "([Farm] = 'Home') AND ([NearestTown] = 'Bay')");
}

// The filter dialog driven as a person does: the field picked by its caption, the value typed; the
// grid shows the rows it lets through, a value the dataset refuses shows its message and every row,
// and after closing the query is as it came.
TEST_F(BrowseFilterTest, TypedValuesFilterTheRowsLiterallyAndTheQueryComesBack)
{
    // The query arrives open, with a filter of its own and captions of its own.
    Farms.Open();
    // The dialog's field is looked up by this caption below, which shows that it lists captions
    // and not field names.
    Farms.FieldByName(QStringLiteral("Farm"))->SetDisplayLabel(QStringLiteral("Farm Name"));
    // All six farms pass this filter, so the rows shown depend on the typed value alone, while a
    // filter lost on the way would still show in the comparison.
    Farms.SetFilter(QStringLiteral("FarmID < 100"));
    Farms.SetFiltered(true);
    const TQueryState before = StateOf(Farms);
    const QStringList every = {"\"North\"", "Home", "North", "Northern", "O'Brien", "[Hill]"};
    struct Case { const char* caption; QString value; QStringList shown; const char* refusal; };
    const Case cases[] = {
        {"Farm Name", "O'Brien", {"O'Brien"}, nullptr},
        {"Farm Name", "\"North\"", {"\"North\""}, nullptr},
        {"Farm Name", "[Hill]", {"[Hill]"}, nullptr},
        {"Farm Name", "No*", {"North", "Northern"}, nullptr},
        {"Farm Name", "Home or North", {"Home", "North"}, nullptr},
        {"NearestTown", "null", {"\"North\"", "Northern"}, nullptr},
        {"FarmID", "abc", every, "is not a valid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Declared outside the script because the handler fills it during BrowseDataset and it is
        // checked after the return.
        QStringList shown;
        TTestScript script;
        // The dialog's step stands before the browser's although the browser opens first: the
        // dialog is opened by the click on ChooseFilter inside the browser's handler.
        script.ExpectForm(QStringLiteral("BrowseFilterForm")).Do([&](TForm& f) {
            auto& dialog = dynamic_cast<TBrowseFilterForm&>(f);
            const int at = dialog.cbField->Items().IndexOf(QString::fromUtf8(c.caption));
            // A failed ASSERT leaves only this lambda, not the test, so the dialog is then not
            // confirmed from here.
            ASSERT_GE(at, 0);
            dialog.cbField->UserSelect(at);
            QTest::keyClicks(dialog.edValue, c.value);
            ClickFormButton(f, QStringLiteral("btnOK"));
        });
        if (c.refusal)
            script.ExpectMessage(QString::fromUtf8(c.refusal)).Answer(mrOk);
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TBrowseViewForm&>(f);
            QTest::mouseClick(form.ChooseFilter, Qt::LeftButton);
            // Read while the browser is still open and after the dialog has closed, so the grid
            // already shows the outcome.
            shown = ShownFarms(form);
        }).Click(QStringLiteral("CloseButton"));
        BrowseDataset(QStringLiteral("Farms"), &Farms, 49);
        script.Verify();
        EXPECT_EQ(shown, c.shown);
        // Checked after each case, since the same open query goes into the next one and a leftover
        // filter would spoil its result.
        EXPECT_TRUE(StateOf(Farms) == before);
    }
}
