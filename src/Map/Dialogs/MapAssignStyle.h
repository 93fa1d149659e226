#pragma once

#include <QString>

class TDataSet;

// The "Assign Styles" dialog: one row for each record of the host's dataset (its caption and a sample
// of its style), a click on a sample edits that style, a caption dragged onto another row gives that
// row its style. OK writes every row's style back into its record (the record found by the key field);
// true on OK. The dataset carries the map styles' columns (stLineColor ... stFontStyle).
// displayMode "cropvar" (any case) captions a record with its "cropname" and "variety" fields.
bool ShowAssignStyleDlg(TDataSet* dataSet, const QString& keyFieldName, const QString& displayMode);
