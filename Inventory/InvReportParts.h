#pragma once

#include <QString>
#include <QStringList>

class TCustomMultiOutline;
class TQRBand;
class TQRLabel;

// The parts the inventory's reports share: the item outline of their options forms (items are the
// nodes below the top level, each keyed by its ID) and the labels of their listings' bands.

// Marks every item of the outline: 0 selected, 1 not selected, 2 the other way round.
void MarkOutlineItems(TCustomMultiOutline* outline, int tag);
// The keys of the selected items; every item's when none is selected.
QStringList ChosenOutlineItems(TCustomMultiOutline* outline);

// A column heading of the band at the left edge, right-justified when asked.
TQRLabel* AddColumnHeading(TQRBand* band, const char* name, const QString& caption, double left, bool right = false);
// A cell of the band of a fixed width, its text set as it prints (a longer text wraps in the column,
// the band growing with it); right-justified when asked.
TQRLabel* AddColumnCell(TQRBand* band, const char* name, double left, double width, bool right = false);
