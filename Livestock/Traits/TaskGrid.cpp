// The grids of the items of a task.

#include "Livestock/Traits/TaskGrid.h"

#include "Animals/sa_Rows.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/sa_DataMod.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"

using namespace SaRows;

// Lists task items in a grid whose cells are themselves the store. The heading row always has at
// least one row below it, and an empty list is that one row with both cells blank: appending tests
// for this state and removing the last item returns to it.
TkxCellGrid* MakeTaskGrid(QWidget* parent, const QString& name)
{
    auto* grid = new TkxCellGrid(parent, name);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetCells(0, 0, QStringLiteral("Name"));
    grid->SetCells(1, 0, QStringLiteral("Type"));
    grid->SetColWidths(0, 160);
    grid->SetColWidths(1, 70);
    return grid;
}

void ClearTaskGrid(TkxCellGrid* grid)
{
    grid->SetRowCount(2);
    grid->SetCells(0, 1, QString());
    grid->SetCells(1, 1, QString());
}

void AppendTaskRow(TkxCellGrid* grid, const QString& name, const QString& type)
{
    int row = grid->RowCount();
    // A blank first row marks the empty grid and is filled in place. Otherwise the old row count
    // is the new row's index: with 3 rows, the item goes to row 3 and the count becomes 4.
    if (grid->Cells(0, 1).isEmpty() && grid->Cells(1, 1).isEmpty())
        row = 1;
    else
        grid->SetRowCount(row + 1);
    grid->SetCells(0, row, name);
    grid->SetCells(1, row, type);
}

void RemoveTaskRow(TkxCellGrid* grid, int row)
{
    if (grid->RowCount() <= 2) {
        ClearTaskGrid(grid);
        return;
    }
    // Later rows move up by one, then the spare last row is cut off. The row must be 1 or more,
    // since 0 would overwrite the heading.
    for (int r = row; r < grid->RowCount() - 1; ++r)
        for (int c = 0; c < 2; ++c)
            grid->SetCells(c, r, grid->Cells(c, r + 1));
    grid->SetRowCount(grid->RowCount() - 1);
}

void FillTaskItemsGrid(TkxCellGrid* grid, int taskID)
{
    auto q = OpenQuery(QStringLiteral("SELECT SA_TraitList.TraitLongName, SA_TraitList.TraitType, SA_TaskRecs.TraitType AS TaskTraitType, SA_WeightList.WeightName "
                                      "FROM (SA_TaskRecs LEFT JOIN SA_TraitList ON SA_TaskRecs.TraitID = SA_TraitList.TraitID) LEFT JOIN SA_WeightList ON "
                                      "SA_TaskRecs.TraitID = SA_WeightList.WeightID WHERE (SA_TaskRecs.TaskID = :ID) ORDER BY SA_TaskRecs.[Order]"),
                       {{"ID", taskID}}, ooReRaise);
    int row = 1;
    for (; !q->Eof(); q->Next(), ++row) {
        // TraitID holds a trait's or a weight type's ID, and both tables are joined on it, so the
        // item's own type decides which name counts.
        const bool weight = TextOf(q.get(), "TaskTraitType") == QLatin1String("W");
        // Three items end with 4 rows; a task without items leaves the grid as it was.
        grid->SetRowCount(row + 1);
        grid->SetCells(0, row, weight ? TextOf(q.get(), "WeightName") : TextOf(q.get(), "TraitLongName"));
        grid->SetCells(1, row, weight ? QStringLiteral("Weight") : TraitTypeName(TextOf(q.get(), "TraitType")));
    }
}
