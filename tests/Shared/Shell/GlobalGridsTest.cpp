// Rows and columns of string grids, moving through the editable columns of a data grid, posting and
// cancelling pending edits, copying a value to every record, date checks and menu copies.

#include "Shared/Shell/GlobalGrids.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxDBDate.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The grid's column 0 texts, one per row.
QStringList Column0(const TkxCellGrid& grid)
{
    QStringList texts;
    for (int row = 0; row < grid.RowCount(); ++row)
        texts << grid.Cells(0, row);
    return texts;
}

void FillRows(TkxCellGrid& grid, const QStringList& texts)
{
    grid.SetColCount(2);
    grid.SetRowCount(int(texts.size()));
    for (int row = 0; row < texts.size(); ++row) {
        grid.SetCells(0, row, texts[row]);
        grid.SetCells(1, row, texts[row] + QStringLiteral("+"));
        grid.SetObjects(1, row, IntToObj(row + 100));
    }
}

// A table of three fields in memory: Name (text), Amount (number) and Done (Boolean).
class MemRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
        table.FieldDefs().Add(QStringLiteral("Amount"), ftString, 10);
        table.FieldDefs().Add(QStringLiteral("Done"), ftString, 5);
        table.CreateTable();
        table.SetName(QStringLiteral("tbRecords"));
    }
    QStringList Values(const char* field)
    {
        QStringList out;
        for (table.First(); !table.Eof(); table.Next())
            out << table.FieldByName(field)->AsString();
        return out;
    }
    TMemTable table;
};

} // namespace

TEST(GlobalGrids, RowsMoveWithTheirObjects)
{
    TkxCellGrid grid;
    FillRows(grid, {"title", "a", "b"});
    EXPECT_EQ(AddGridRow(&grid), 3);
    EXPECT_EQ(Column0(grid), (QStringList{"title", "a", "b", ""}));
    EXPECT_EQ(grid.Objects(1, 3), nullptr);

    FillRows(grid, {"title", "a", "b"});
    EXPECT_EQ(InsertGridRow(&grid, 2), 2);
    EXPECT_EQ(Column0(grid), (QStringList{"title", "a", "", "b"}));
    EXPECT_EQ(ObjToInt(grid.Objects(1, 3)), 102) << "the object moved with its row";
    EXPECT_EQ(grid.Objects(1, 2), nullptr);

    SwapGridRows(&grid, 1, 3);
    EXPECT_EQ(Column0(grid), (QStringList{"title", "b", "", "a"}));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("b+"));
    EXPECT_EQ(ObjToInt(grid.Objects(1, 1)), 102);

    DeleteGridRow(&grid, 1);
    EXPECT_EQ(Column0(grid), (QStringList{"title", "", "a"}));
    EXPECT_EQ(ObjToInt(grid.Objects(1, 2)), 101);

    // One fixed row and one more: the row count stays, the row is emptied.
    FillRows(grid, {"title", "only"});
    DeleteGridRow(&grid, 1);
    EXPECT_EQ(Column0(grid), (QStringList{"title", ""}));
    EXPECT_EQ(grid.Objects(1, 1), nullptr);
}

TEST(GlobalGrids, DeletingColumns)
{
    TkxCellGrid grid;
    grid.SetRowCount(2);
    grid.SetColCount(4);
    grid.SetFixedCols(1);
    for (int col = 0; col < 4; ++col)
        grid.SetCells(col, 1, QString::number(col));
    DeleteGridColumn(&grid, -1);
    EXPECT_EQ(grid.ColCount(), 4);
    DeleteGridColumn(&grid, 2);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("3"));
    EXPECT_EQ(grid.FixedCols(), 1);
    DeleteGridColumn(&grid, 1);
    EXPECT_EQ(grid.FixedCols(), 0) << "a deleted column at the fixed ones lowers their count";
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("3"));
}

TEST_F(MemRecords, PostingAndCancellingPendingEdits)
{
    EXPECT_FALSE(PostIfEditing(nullptr));
    CancelIfEditing(nullptr);
    table.AppendRecord({QStringLiteral("Wheat"), QStringLiteral("1"), QStringLiteral("False")});
    EXPECT_TRUE(PostIfEditing(&table)) << "browsing: nothing to post";
    table.Edit();
    table.FieldByName("Name")->SetAsString(QStringLiteral("Oats"));
    EXPECT_TRUE(PostIfEditing(&table));
    EXPECT_EQ(table.State(), dsBrowse);
    table.Edit();
    table.FieldByName("Name")->SetAsString(QStringLiteral("Rye"));
    CancelIfEditing(&table);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), QStringLiteral("Oats"));

    // A post that fails is shown with the dataset's name and gives false.
    table.BeforePost = [](TDataSet*) { throw Exception(QStringLiteral("no posting today")); };
    table.Edit();
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Global.PostIfEditing(tbRecords)")).Answer(mrIgnore);
    EXPECT_FALSE(PostIfEditing(&table));
    script.ExpectMessage(QStringLiteral("Global.PostIfEditing(tbRecords)")).Answer(mrAbort);
    EXPECT_THROW(PostIfEditing(&table), EAbort) << "Abort in the error trap ends the caller's operation";
}

TEST_F(MemRecords, CopyingAValueToTheOtherRecords)
{
    for (const char* done : {"True", "False", "", "0", "-1", "False"})
        table.AppendRecord({QStringLiteral("x"), QString::fromLatin1(done), QString::fromLatin1(done)});
    table.First();
    CopyFieldValueToAllRecords(&table, QStringLiteral("Done"));
    EXPECT_EQ(table.RecNo(), 1) << "the current record stays";
    EXPECT_EQ(Values("Done"), (QStringList{"True", "True", "True", "True", "True", "True"}));

    // "False" overwrites only empty, "0" and "-1" values.
    table.SetRecNo(2);
    CopyFieldValueToAllRecords(&table, QStringLiteral("Amount"));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(Values("Amount"), (QStringList{"True", "False", "False", "False", "False", "False"}));

    // An empty or "0" value copies nothing; a missing field is ignored.
    table.SetRecNo(4);
    const QStringList before = Values("Amount");
    table.SetRecNo(4);
    CopyFieldValueToAllRecords(&table, QStringLiteral("Amount"));
    CopyFieldValueToAllRecords(&table, QStringLiteral("NoSuchField"));
    EXPECT_EQ(Values("Amount"), before);
}

TEST_F(MemRecords, MovingToTheNextEditableColumn)
{
    table.AppendRecord({QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("x")});
    TDataSource source;
    source.SetDataSet(&table);
    TForm form;
    auto* grid = new TwwDBGrid(&form, QStringLiteral("grid"));
    grid->SetDataSource(&source);
    grid->Columns().RebuildColumns();
    ASSERT_EQ(grid->Columns().Count(), 3);
    TField* name = table.FieldByName("Name");
    TField* amount = table.FieldByName("Amount");
    TField* done = table.FieldByName("Done");
    int colEnters = 0;
    grid->OnColEnter = [&](TObject*) { ++colEnters; };

    // Forwards from the last column: back to the first editable one.
    grid->SetSelectedField(done);
    colEnters = 0;
    MoveToNextEditableField(grid, done, false, false);
    EXPECT_EQ(grid->SelectedField(), name);
    EXPECT_EQ(colEnters, 0) << "the column-change handler does not run for the move";

    // A read-only current column moves to the first editable column of the grid.
    amount->SetReadOnly(true);
    grid->SetSelectedField(amount);
    MoveToNextEditableField(grid, nullptr, false, false);
    EXPECT_EQ(grid->SelectedField(), name);
    // From a column followed only by read-only or hidden columns nothing happens.
    done->SetVisible(false);
    grid->SetSelectedField(name);
    MoveToNextEditableField(grid, name, false, true);
    EXPECT_EQ(grid->SelectedField(), name);
    // An editable current column is left alone unless forced.
    done->SetVisible(true);
    MoveToNextEditableField(grid, nullptr, false, false);
    EXPECT_EQ(grid->SelectedField(), name);
    MoveToNextEditableField(grid, nullptr, false, true);
    EXPECT_EQ(grid->SelectedField(), done);
    MoveToNextEditableField(grid, done, true, true);
    EXPECT_EQ(grid->SelectedField(), name) << "backwards past the read-only column";
    EXPECT_TRUE(IsSelectedFieldOfType(grid, true, false, ftString));
    EXPECT_FALSE(IsSelectedFieldOfType(grid, true, true, ftString));

    SelectGridFieldsFromDataSet(&table, grid);
    EXPECT_EQ(grid->Selected().Count(), 3);
    EXPECT_TRUE(grid->Selected().Strings(0).startsWith(QStringLiteral("Name\t")));
}

TEST(GlobalGrids, DateEditsAndMenus)
{
    TForm form;
    auto* date = new TkxDBDateEdit(&form, QStringLiteral("edDate"));
    auto* warning = new TLabel(&form, QStringLiteral("lblWarning"), QStringLiteral("Date?"));
    date->Clear();
    EXPECT_FALSE(DateOK(date, warning));
    EXPECT_FALSE(warning->isHidden()) << "the warning shows";
    date->SetValue(EncodeDate(2012, 7, 9));
    EXPECT_TRUE(DateOK(date, warning));
    EXPECT_TRUE(warning->isHidden());
    auto* edit = new TEdit(&form, QStringLiteral("ed"));
    try {
        DateOK(edit, nullptr);
        ADD_FAILURE() << "another control is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Global.DateOK() - component is not TkxDBDateEdit class."));
    }

    TMainMenu menu(&form, QStringLiteral("MainMenu1"));
    auto* tools = new TMenuItem(&form, QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
    menu.Items()->Add(tools);
    int clicks = 0;
    auto* calc = new TMenuItem(&form, QStringLiteral("mnuCalc"), QStringLiteral("&Calculator"));
    calc->OnClick = [&](TObject*) { ++clicks; };
    calc->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+K")));
    tools->Add(calc);
    auto* sub = new TMenuItem(&form, QStringLiteral("mnuSub"), QStringLiteral("More"));
    tools->Add(sub);
    sub->Add(new TMenuItem(&form, QStringLiteral("mnuDeep"), QStringLiteral("Deep")));

    TPopupMenu popup(&form, QStringLiteral("pmTools"));
    CopyMenuItemsToPopup(tools, &popup);
    CopyMenuItemsToPopup(tools, &popup);
    ASSERT_EQ(popup.Items()->Count(), 2) << "a second copy replaces the first";
    TMenuItem* copy = popup.Items()->Items(0);
    EXPECT_EQ(copy->Name(), QStringLiteral("pmTools0"));
    EXPECT_EQ(copy->Caption(), QStringLiteral("&Calculator"));
    EXPECT_EQ(copy->ShortCut(), calc->ShortCut());
    copy->Click();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(popup.Items()->Items(1)->Count(), 1);
    EXPECT_EQ(popup.Items()->Items(1)->Items(0)->Name(), QStringLiteral("pmTools10"));

    SetMenuItemEnabledTree(tools, false);
    EXPECT_FALSE(tools->Enabled());
    EXPECT_FALSE(sub->Items(0)->Enabled());
    FreeMenuItemTree(sub);
    EXPECT_EQ(tools->Count(), 1);
}

TEST(GlobalGrids, ShiftingControlsToMakeRoom)
{
    TPanel panel;
    auto* above = new TLabel(&panel, QStringLiteral("above"));
    above->SetBounds(10, 5, 20, 13);
    auto* belowLeft = new TLabel(&panel, QStringLiteral("belowLeft"));
    belowLeft->SetBounds(10, 40, 20, 13);
    auto* belowRight = new TLabel(&panel, QStringLiteral("belowRight"));
    belowRight->SetBounds(100, 40, 20, 13);
    ShiftControlsBelow(&panel, 30, 50, 25, 7);
    EXPECT_EQ(above->BoundsRect().topLeft(), QPoint(10, 5));
    EXPECT_EQ(belowLeft->BoundsRect().topLeft(), QPoint(10, 65));
    EXPECT_EQ(belowRight->BoundsRect().topLeft(), QPoint(107, 65));
}
