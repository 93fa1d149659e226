#pragma once

#include <QString>

class TComponent;
class TkxCellGrid;
class QWidget;

// The two-column grids ("Name", "Type") that list traits and weight types of a task: a heading row,
// then one row per item; an empty grid has one blank row.

TkxCellGrid* MakeTaskGrid(QWidget* parent, const QString& name);
void ClearTaskGrid(TkxCellGrid* grid);
// Adds a row at the end, or fills the blank row of an empty grid.
void AppendTaskRow(TkxCellGrid* grid, const QString& name, const QString& type);
// Removes a row; the last row is blanked instead.
void RemoveTaskRow(TkxCellGrid* grid, int row);
// The items of the task from row 1 on, in their order: a trait's long name and type name, a weight
// type's name and "Weight"; an item of no definition gives an empty name. The grid is not cleared.
void FillTaskItemsGrid(TkxCellGrid* grid, int taskID);
