#pragma once

#include <QString>

class TDataSet;
class TDBGrid;
class TFormulaObj;

// The Add Calculated Field dialog of the traits browser: a formula is chosen (or made, edited or
// deleted) and each of its items associated with browse columns of that item. On OK the formula object
// is filled with the parser expression and its items and the answer is true. The browse grid gives the
// columns' captions (the fields' display labels without it).
bool ApplyFormula(TFormulaObj& formula, TDataSet* browse, TDBGrid* browseGrid);
// The caption a browse column is shown with.
QString BrowseColumnCaption(TDataSet* browse, TDBGrid* browseGrid, const QString& columnName);
