// Dataset Maintenance from the main window, as an administrator: the hidden fix-up group and its
// switch, the Datasets page (the table list, sorting, filters, emptying and dropping a table) and the
// SQL Utility page (queries, statements, saving and copying the results).

#include "Exchange/Backup/DataMaintenance.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/Clipbrd.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using DataMaintenanceForm = MaintenanceFixture;

// A name that finds no item reads as hidden. That would let a misspelt name through the "hidden
// again" checks, so those checks use names that the same test also expects to see shown in at
// least one of its cases.
bool Shown(TScafoldForm* main, const char* name)
{
    TMenuItem* item = main->MenuItem(QString::fromLatin1(name));
    return item && item->Visible();
}

// Looks an entry up by its component name, so an entry in one of the form's popup menus can be
// clicked without opening the menu. A name that is missing, or that belongs to another kind of
// component, is logged as a failure with the name.
TMenuItem* MenuEntry(TForm& f, const char* name)
{
    auto* item = dynamic_cast<TMenuItem*>(f.FindComponent(QString::fromLatin1(name)));
    EXPECT_TRUE(item) << name;
    return item;
}

// A person's click on a column title of the grid.
void ClickTitle(TDBGrid* grid, const QString& field)
{
    // The position among the visible columns doubles as the header's section number. The click
    // lands 4 pixels inside the section's left edge, in viewport coordinates, since the viewport
    // is the widget that receives the mouse event.
    for (int i = 0; i < grid->VisibleColumnCount(); ++i)
        if (grid->VisibleColumn(i)->FieldName().compare(field, Qt::CaseInsensitive) == 0) {
            QHeaderView* h = grid->horizontalHeader();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(i) + 4, h->height() / 2));
            return;
        }
    // Reached when no visible column carries the field's name. ADD_FAILURE doesn't stop the test,
    // which goes on without the click, so later failures may only follow from this one.
    ADD_FAILURE() << "no column " << field.toStdString();
}

// A person's right click on a cell of the grid.
void RightClickCell(TDBGrid* grid, int row, const QString& field)
{
    for (int i = 0; i < grid->VisibleColumnCount(); ++i)
        if (grid->VisibleColumn(i)->FieldName().compare(field, Qt::CaseInsensitive) == 0) {
            const QModelIndex index = grid->model()->index(row, i);
            // The menu entries used after this helper act on the selected field, so the cell is
            // made current before the mouse events. The row is zero-based and counts the rows as
            // now sorted and filtered.
            grid->setCurrentIndex(index);
            QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->visualRect(index).center());
            QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, grid->visualRect(index).center());
            return;
        }
    ADD_FAILURE() << "no column " << field.toStdString();
}

// Reads the field from the first record to the last in the dataset's present order, so one
// comparison covers both which rows are there and how they are sorted. It leaves the dataset at
// its end, and a caller that needs a current record has to choose one again.
QStringList Column(TDataSet* ds, const QString& field)
{
    QStringList values;
    for (ds->First(); !ds->Eof(); ds->Next())
        values << ds->FieldByName(field)->AsString();
    return values;
}

// The file is opened without the text flag, so the \r\n line ends reach the comparison as they
// were written. A file that can't be opened gives an empty string, which fails any check against
// expected contents.
QString FileText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Ctrl+Shift+F10 is a toggle, so the steps depend on each other: every pass starts hidden, shows
// the group, checks it and hides it again for the next. The administrator part then runs with the
// group hidden, which shows that Ctrl+Shift+F11 doesn't need it visible.
TEST_F(DataMaintenanceForm, FixupSwitchShowsTheGroupByAreaAndOnlyAdministratorsOpenMaintenance)
{
    TScafoldForm* main = OpenMain();
    struct Case {
        bool cropping, livestock;
    };
    // With {true, false} the four cropping items must show and the three livestock ones stay
    // hidden; {false, true} is the reverse, and {true, true} shows both sets. The flags are set
    // before the key press, which is when the items are expected to follow them.
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, true}}) {
        ProgramOptions.CroppingInUse = c.cropping;
        ProgramOptions.LivestockInUse = c.livestock;
        ASSERT_FALSE(Shown(main, "DataMaintenance2"));
        SimulateKey(main, VK_F10, ssShift | ssCtrl);
        EXPECT_TRUE(Shown(main, "DataMaintenance2")) << c.cropping << c.livestock;
        EXPECT_TRUE(Shown(main, "DataFixesAndUpdates1"));
        for (const char* name : {"FixP2PCropDups1", "FixInvalidCropCodes1", "FixLabourCosts1", "RecreateURIs1"})
            EXPECT_EQ(Shown(main, name), c.cropping) << name;
        for (const char* name : {"FixP2PLSDups1", "FixLivestockLegacyRecords1", "LivestockTraceUtil1"})
            EXPECT_EQ(Shown(main, name), c.livestock) << name;
        // The second press must hide the items whichever areas are in use, or the ASSERT_FALSE at
        // the top of the next pass would end the test.
        SimulateKey(main, VK_F10, ssShift | ssCtrl);
        for (const char* name : {"DataMaintenance2", "DataFixesAndUpdates1", "FixP2PCropDups1", "FixP2PLSDups1", "FixLabourCosts1"})
            EXPECT_FALSE(Shown(main, name)) << name << " hidden again";
    }

    // Only an administrator gets anything: no window, no question.
    SetUserIsAdmin(false);
    {
        // This script expects nothing, so a window or question would leave a trace in its log. The
        // inner block ends its life before the next script is created.
        TTestScript script;
        SimulateKey(main, VK_F11, ssShift | ssCtrl);
        // Running the command by name goes past the menu, so the refusal has to come from the
        // command itself and not from the item being hidden.
        main->RunCommand(QStringLiteral("DataMaintenance2Click"), main->MenuItem(QStringLiteral("FixP2PCropDups1")));
        EXPECT_TRUE(script.Log().isEmpty()) << script.Log().join('\n').toStdString();
    }
    SetUserIsAdmin(true);
    TTestScript script;
    // The body given to Do runs while the window is open, which happens inside the key press at
    // the end of the test. Click then closes the window so that the key press can return.
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Dataset Maintenance"));
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlHdr"))->Caption(), QStringLiteral("Dataset Maintenance"));
    }).Click(QStringLiteral("btnClose"));
    SimulateKey(main, VK_F11, ssShift | ssCtrl);  // the hidden entry answers its shortcut
}

// The code reads out of order: the Do body and the expected messages are only queued at first, and
// all of it plays during RunCommand near the end. The messages must be queued in the order in
// which the body provokes them: the refused sort, No and Yes to emptying, the drop, then the
// version date.
TEST_F(DataMaintenanceForm, DatasetsPageListsSortsFiltersEmptiesAndDropsTables)
{
    // Hill and Creek share the farm code B2 on purpose. That tie lets the second sort column
    // decide their order, and lets a filter on the code keep two rows before a filter on the name
    // narrows them to one.
    for (const char* row : {"(1, 1, 'Home', 'H1')", "(1, 2, 'Hill', 'B2')", "(1, 3, 'Creek', 'B2')", "(1, 4, 'Acre', 'A1')"})
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm, Farmcode) VALUES %1").arg(QString::fromLatin1(row)));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, Notes) VALUES (1, 5, '2010', 'A', 'a note')"));
    Exec(QStringLiteral("CREATE TABLE Scratch (ID LONG, Note TEXT(20))"));
    // Every row gets a date, and the ASSERT_GT below makes sure there are rows to have one.
    // Without that, the count of zero at the end of the test would prove nothing.
    Exec(QStringLiteral("UPDATE ZDDFInfo SET VersionDate = #1/2/2020#"));
    ASSERT_GT(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ZDDFInfo WHERE VersionDate IS NOT NULL")), 0);
    // Something has to be on the clipboard beforehand, or the check that opening the window clears
    // it would pass by itself.
    Clipboard()->SetAsText(QStringLiteral("left over"));
    TScafoldForm* main = OpenMain();

    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TDataMaintenance&>(form);
        EXPECT_FALSE(Clipboard()->HasText() && !Clipboard()->AsText().isEmpty()) << "opening clears the clipboard";
        EXPECT_GE(f.cb->ItemIndex(), 0) << "the first table is chosen";
        EXPECT_TRUE(f.qryDM->Active());
        EXPECT_LT(f.cb->Items().IndexOf(QStringLiteral("Formulae")), 0) << "the counter's table is not offered";
        EXPECT_GE(f.cb->Items().IndexOf(QStringLiteral("Farms")), 0);
        // Ctrl+Shift+1 on the grid is the way to the table that the list leaves out. The query
        // text is checked as well as the combo's text, to show that the table is really the one
        // being browsed.
        SimulateKey(f.grdDM, Word('1'), ssCtrl | ssShift);
        EXPECT_EQ(f.cb->Text(), QStringLiteral("Formulae"));
        EXPECT_TRUE(f.qryDM->Text().contains(QStringLiteral("[Formulae]"))) << f.qryDM->Text().toStdString();
        EXPECT_LT(f.cb->Items().IndexOf(QStringLiteral("PaddockList")), 0);
        // The first click adds the stored queries to the list and the second takes them out again.
        // The list is rebuilt with its first entry chosen, so a table picked earlier has to be
        // picked again.
        f.cbListQueries->click();
        EXPECT_GE(f.cb->Items().IndexOf(QStringLiteral("PaddockList")), 0) << "the stored queries join the list";
        EXPECT_EQ(f.cb->ItemIndex(), 0);
        f.cbListQueries->click();
        EXPECT_LT(f.cb->Items().IndexOf(QStringLiteral("PaddockList")), 0);

        // Sorting: three columns show their place and direction; a memo column is refused.
        f.cb->UserSelect(f.cb->Items().IndexOf(QStringLiteral("Farms")));
        // An ASSERT inside this lambda returns from the lambda alone. The checks after RunCommand
        // still run, and may fail as a consequence.
        ASSERT_TRUE(f.qryDM->Active());
        ASSERT_EQ(f.qryDM->RecordCount(), 5) << "the four farms and the general overheads";
        // The title click picks the column that the next menu entry works on. The order of the
        // choices sets the rank, so the farm code sorts first, the name second and the number
        // third; the tags 1A, 2D and 3A join that rank to the direction.
        ClickTitle(f.grdDM, QStringLiteral("Farmcode"));
        MenuEntry(f, "ColSortAscending")->Click();
        ClickTitle(f.grdDM, QStringLiteral("Farm"));
        MenuEntry(f, "ColSortDescending")->Click();
        ClickTitle(f.grdDM, QStringLiteral("FarmID"));
        MenuEntry(f, "ColSortAscending")->Click();
        EXPECT_EQ(f.SortTitleTag(QStringLiteral("Farmcode")), QStringLiteral("1A"));
        EXPECT_EQ(f.SortTitleTag(QStringLiteral("Farm")), QStringLiteral("2D"));
        EXPECT_EQ(f.SortTitleTag(QStringLiteral("FarmID")), QStringLiteral("3A"));
        // The general overheads row, -20, comes first, then code A1 (farm 4), then the two B2
        // farms, then H1 (farm 1). Within B2 the descending name puts Hill (2) ahead of Creek (3).
        EXPECT_EQ(Column(f.qryDM, QStringLiteral("FarmID")), QStringList({"-20", "4", "2", "3", "1"}));
        ClickTitle(f.grdDM, QStringLiteral("Farm"));
        MenuEntry(f, "ColNoSort")->Click();
        // Taking the name out closes the gap, so the farm number moves up from third to second.
        // The row order stays the same, because the B2 tie is now settled by number, 2 before 3;
        // the tag is what shows the change.
        EXPECT_EQ(f.SortTitleTag(QStringLiteral("FarmID")), QStringLiteral("2A"));
        EXPECT_EQ(Column(f.qryDM, QStringLiteral("FarmID")), QStringList({"-20", "4", "2", "3", "1"}));

        // Two filters on two columns, then one of them cleared.
        f.grdDM->grab();
        // Row 2 counts from zero in the order -20, 4, 2, 3, 1, so it is farm 2. Changing the sort
        // above would make this click filter on another value.
        RightClickCell(f.grdDM, 2, QStringLiteral("Farmcode"));  // Hill, B2
        MenuEntry(f, "Filterbyselectedfieldvalue1")->Click();
        EXPECT_EQ(Column(f.qryDM, QStringLiteral("Farm")), QStringList({"Hill", "Creek"}));
        // The rows have moved up under the first filter, so Creek is now row 1. The second filter
        // adds to the first and leaves one row.
        RightClickCell(f.grdDM, 1, QStringLiteral("Farm"));  // Creek
        MenuEntry(f, "Filterbyselectedfieldvalue1")->Click();
        EXPECT_EQ(Column(f.qryDM, QStringLiteral("Farm")), QStringList({"Creek"}));
        // With both filters on, Creek is the sole row left, hence row 0. Clearing the code's
        // filter would bring Hill back if it also dropped the filter on the name.
        RightClickCell(f.grdDM, 0, QStringLiteral("Farmcode"));
        MenuEntry(f, "ClearFilterforselectedfield1")->Click();
        EXPECT_EQ(Column(f.qryDM, QStringLiteral("Farm")), QStringList({"Creek"})) << "the name's filter stays";
        RightClickCell(f.grdDM, 0, QStringLiteral("Farm"));
        MenuEntry(f, "ClearAllFilters1")->Click();
        EXPECT_EQ(f.qryDM->RecordCount(), 5);

        f.cb->UserSelect(f.cb->Items().IndexOf(QStringLiteral("CropStats")));
        ClickTitle(f.grdDM, QStringLiteral("Notes"));  // answered below: refused
        // Farms was left sorted by two columns, so the empty list shows two things: the refused
        // column wasn't added, and the sort of the previous table isn't carried over to the next.
        EXPECT_TRUE(f.SortList.isEmpty());

        // Empty Table asks first, then leaves the table empty.
        f.cb->UserSelect(f.cb->Items().IndexOf(QStringLiteral("Farms")));
        // The same button is pressed twice, and the queued answers make the difference: No must
        // leave all five rows, and Yes must leave none.
        ClickFormButton(f, QStringLiteral("btnEmptyTable"));  // No
        EXPECT_EQ(f.qryDM->RecordCount(), 5);
        ClickFormButton(f, QStringLiteral("btnEmptyTable"));  // Yes
        EXPECT_EQ(f.qryDM->RecordCount(), 0);

        // Delete Table drops the table and clears the schema's version date.
        f.cb->UserSelect(f.cb->Items().IndexOf(QStringLiteral("Scratch")));
        ClickFormButton(f, QStringLiteral("btnDeleteTable"));
        EXPECT_LT(f.cb->Items().IndexOf(QStringLiteral("Scratch")), 0);
        EXPECT_EQ(f.cb->ItemIndex(), 0) << "the first table is chosen again";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("You cannot sort the records by this column.")).WithCaption(QStringLiteral("Dataset Maintenance")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Are you sure you wish to empty this table...\n\nFarms")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Are you sure you wish to empty this table...\n\nFarms")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Are you sure you wish to delete this table...\n\nScratch")).Answer(mrYes);
    // A second question comes with dropping a table. Yes here is what clears the version dates
    // counted at the end; the bracket test below answers No.
    script.ExpectMessage(QStringLiteral("Clear ZDDFInfo table?\n\nScratch")).Answer(mrYes);
    main->RunCommand(QStringLiteral("DataMaintenance2Click"), main->MenuItem(QStringLiteral("DataMaintenance2")));

    // Counted by a separate query, so the emptying is seen in the database and not just in the
    // grid's dataset.
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Farms")), 0);
    TStringList tables;
    CurrentDatabase()->GetTableNames(tables, false);
    EXPECT_LT(tables.IndexOf(QStringLiteral("Scratch")), 0);
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ZDDFInfo WHERE VersionDate IS NOT NULL")), 0);
}

// A table whose name holds a closing bracket is browsed, emptied and dropped like any other.
TEST_F(DataMaintenanceForm, ATableNamedWithABracketIsEmptiedAndDropped)
{
    // Inside square brackets a closing bracket is written twice, so [a]]b] names the table a]b.
    // The list and the messages use the plain name, while SQL text needs the doubled one; a
    // statement built without the doubling would break on this table.
    Exec(QStringLiteral("CREATE TABLE [a]]b] (ID LONG, Note TEXT(20))"));
    Exec(QStringLiteral("INSERT INTO [a]]b] (ID, Note) VALUES (1, 'one')"));
    Exec(QStringLiteral("INSERT INTO [a]]b] (ID, Note) VALUES (2, 'two')"));
    TScafoldForm* main = OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TDataMaintenance&>(form);
        const int index = f.cb->Items().IndexOf(QStringLiteral("a]b"));
        ASSERT_GE(index, 0);
        f.cb->UserSelect(index);
        ASSERT_TRUE(f.qryDM->Active());
        EXPECT_EQ(f.qryDM->RecordCount(), 2);
        ClickFormButton(f, QStringLiteral("btnEmptyTable"));
        EXPECT_EQ(f.qryDM->RecordCount(), 0);
        // The grid's count above could come from the form's own query, so the table is counted
        // once more with the escaped name.
        EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM [a]]b]")), 0);
        ClickFormButton(f, QStringLiteral("btnDeleteTable"));
        EXPECT_LT(f.cb->Items().IndexOf(QStringLiteral("a]b")), 0);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Are you sure you wish to empty this table...\n\na]b")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Are you sure you wish to delete this table...\n\na]b")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Clear ZDDFInfo table?\n\na]b")).Answer(mrNo);
    main->RunCommand(QStringLiteral("DataMaintenance2Click"), main->MenuItem(QStringLiteral("DataMaintenance2")));
    script.Verify();
    TStringList tables;
    CurrentDatabase()->GetTableNames(tables, false);
    EXPECT_LT(tables.IndexOf(QStringLiteral("a]b")), 0);
}

// As in the datasets test, the body plays when the menu item is clicked at the end. One save
// attempt without results, three saves, one good statement and one failing statement use up the
// queued answers in that order.
TEST_F(DataMaintenanceForm, SqlUtilityRunsQueriesAndStatementsAndSavesOrCopiesTheResults)
{
    // The second farm is built to test quoting: its name holds a comma and its code, B"2, holds a
    // double quote. Each output format has to treat these two values in its own way.
    for (const char* row : {"(1, 1, 'Home', 'H1')", "(1, 2, 'Hill, North', 'B\"2')"})
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm, Farmcode) VALUES %1").arg(QString::fromLatin1(row)));
    // The three names differ in their ending, and the expected contents differ with them: no
    // ending gives comma separated text, .TXT gives tabs even in capitals, and .html gives a
    // table.
    const QString bare = folder.File(QStringLiteral("results"));
    const QString tabs = folder.File(QStringLiteral("results.TXT"));
    const QString html = folder.File(QStringLiteral("results.html"));
    TScafoldForm* main = OpenMain();

    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TDataMaintenance&>(form);
        ASSERT_TRUE(f.pcDM->UserChangePage(f.tsSQL));
        EXPECT_EQ(f.pnlHdr->Caption(), QStringLiteral("SQL Utility"));
        // isVisibleTo asks whether the button would show if the form did, so the answer depends on
        // the page's own switching and not on whether the form is on screen.
        EXPECT_TRUE(f.btnApply->isVisibleTo(&f));
        EXPECT_FALSE(f.btnEmptyTable->isVisibleTo(&f));

        // Results before there are any.
        ClickFormButton(f, QStringLiteral("btnSaveResultsToFile"));
        // The blanks around the query must not keep it from running. FarmID > 0 leaves out the
        // general overheads row, which has a negative number, so two rows remain.
        f.memSQL->SetText(QStringLiteral("  SELECT FarmID, Farm, Farmcode FROM Farms WHERE FarmID > 0 ORDER BY FarmID  "));
        SimulateKey(f.memSQL, VK_F5);
        ASSERT_TRUE(f.qrySQL->Active());
        EXPECT_EQ(f.grdSQL->model()->rowCount(), 2);
        EXPECT_EQ(f.grdSQL->CellText(1, QStringLiteral("Farm")), QStringLiteral("Hill, North"));

        ClickFormButton(f, QStringLiteral("btnSaveResultsToFile"));
        // The comma makes Hill, North a quoted field, and the quote in B"2 is doubled inside
        // quotes of its own, giving "B""2". Home and H1 need no quotes. The field names form the
        // first line.
        EXPECT_EQ(FileText(bare), QStringLiteral("FarmID,Farm,Farmcode\r\n1,Home,H1\r\n2,\"Hill, North\",\"B\"\"2\"\r\n"));
        ClickFormButton(f, QStringLiteral("btnSaveResultsToFile"));
        // With tabs between the fields, neither the comma nor the quote is special, so both values
        // are written as they stand.
        EXPECT_EQ(FileText(tabs), QStringLiteral("FarmID\tFarm\tFarmcode\r\n1\tHome\tH1\r\n2\tHill, North\tB\"2\r\n"));
        ClickFormButton(f, QStringLiteral("btnSaveResultsToFile"));
        EXPECT_TRUE(FileText(html).contains(QStringLiteral("<td>Hill, North</td><td>B&quot;2</td>"))) << FileText(html).toStdString();

        ClickFormButton(f, QStringLiteral("btnCopyResultsToClipboard"));
        MenuEntry(f, "CopyResultsAs_TXT")->Click();
        // Comparing with the saved file ties the two outputs together: a change to the text
        // written for one must reach the other. No message is queued for the copies, unlike the
        // saves.
        EXPECT_EQ(Clipboard()->AsText(), FileText(tabs));
        ClickFormButton(f, QStringLiteral("btnCopyResultsToClipboard"));
        MenuEntry(f, "CopyResultsAs_CSV")->Click();
        EXPECT_EQ(Clipboard()->AsText(), FileText(bare));

        // A statement runs and says so; one that fails is reported and says nothing more.
        ClickFormButton(f, QStringLiteral("btnCopySQLToClipboard"));
        EXPECT_EQ(Clipboard()->AsText(), f.memSQL->Text());
        f.memSQL->SetText(QStringLiteral("UPDATE Farms SET Farmcode = 'X1' WHERE FarmID = 1"));
        ClickFormButton(f, QStringLiteral("btnApply"));
        // An UPDATE gives no rows to show, so the query with the earlier results must be closed
        // and not go on showing them.
        EXPECT_FALSE(f.qrySQL->Active());
        // The failing statement uses up the error message queued last. No further Process Complete
        // is queued, so a failure that also claimed success would find no answer waiting.
        f.memSQL->SetText(QStringLiteral("UPDATE NoSuchTable SET Farmcode = 'X2'"));
        ClickFormButton(f, QStringLiteral("btnApply"));
        Clipboard()->SetAsText(QStringLiteral("  select Farm from Farms  "));
        ClickFormButton(f, QStringLiteral("btnPasteSQLFromClipboard"));
        EXPECT_EQ(f.memSQL->Text(), QStringLiteral("select Farm from Farms"));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("No records to export or copy ... exiting")).Answer(mrOk);
    // This first save handles the request by hand to look at what the dialog proposes, a name with
    // a fixed start and the .CSV ending, before putting the test's own path in its place. The
    // later saves simply answer with a path.
    script.ExpectSaveFile().Handle([&](TModalRequest& r) {
        EXPECT_EQ(r.Caption, QStringLiteral("Save grid results to file ...."));
        EXPECT_TRUE(r.Value.startsWith(QStringLiteral("TAV data export ")) && r.Value.endsWith(QStringLiteral(".CSV"))) << r.Value.toStdString();
        EXPECT_EQ(r.FilterIndex, 2);
        r.Value = bare;
        return mrOk;
    });
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    script.ExpectSaveFile().Answer(tabs);
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    script.ExpectSaveFile().Answer(html);
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Process Complete")).WithCaption(QStringLiteral("Dataset Maintenance")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Function : SQL Utility")).Answer(mrIgnore);
    // The group has to be shown first because this test opens the window through the menu item
    // itself, as a person would.
    SimulateKey(main, VK_F10, ssShift | ssCtrl);
    main->MenuItem(QStringLiteral("DataMaintenance2"))->Click();
    // X1 proves that the first statement was kept in the database, and that the failing one after
    // it didn't undo it.
    EXPECT_EQ(GetStringFromSQL(QStringLiteral("SELECT Farmcode FROM Farms WHERE FarmID = 1"), QString()), QStringLiteral("X1"));
}
