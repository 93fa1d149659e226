#pragma once

// What the data grid's model (DBGrids.cpp) and its cell editing (DBGridEdit.cpp) share.

#include "src/Platform/Data/Fields.h"

class QStyledItemDelegate;
class TDBGrid;

namespace GridCells {

bool IsNumeric(const TField* field);
// Two values of a cell alike: numbers by value, texts without case, Null only with Null.
bool SameValue(const Variant& a, const Variant& b);
// The delegate that draws the grid's cells and makes their editors.
QStyledItemDelegate* NewDelegate(TDBGrid* grid);
// The index of the choice whose value is the cell's value (-1 when none).
int IndexOfValue(const QVariantList& values, const Variant& value);
// A grid going away is no longer among the grids with an open cell editor.
void ForgetEditingGrid(TDBGrid* grid);

} // namespace GridCells
