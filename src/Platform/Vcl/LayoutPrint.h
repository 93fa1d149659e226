#pragma once

#include "src/Platform/Vcl/Layout.h"

#include <QString>

class QWidget;

// A print of a window's state as the check sees it, so that the larger-font run of a suite can tell
// which of the states its design-font run checked a test shows again (tests/Support/LayoutCover.h).
// Key holds only what is the same at every font: the controls the check looks at (class, name,
// parent, hidden, shown, enabled, focusable, alignment, auto-size and word wrap), the default and
// cancel buttons, the focus, the sizeable border, the page controls' tabs, the grids' columns (field,
// title given, hidden) and row counts, and the texts: captions, titles, tabs and radio items with
// their white space as one blank (code breaks or elides some of them to their control's width at the
// running font), a text holding an ellipsis or a path of the run's own folders (temporary, home) as
// a mark, times of day with their digits as 0 (the clock's); and, where the window is first shown,
// the grids' cells of the rows the check measures, each with its digits as 0 and its width at the
// larger font (a text's width is what the check holds against its column, so two cells of the same
// width and shape give the same findings). The larger font is the running font times measureScale:
// the design-font run passes the larger run's scale, the larger run 1. Bounds holds what the check
// reads that depends on the font: every looked-at control's place, the window's frame, the grids'
// column widths, the cells' widths at the running font, and the frames of the scroll areas' bars
// (made when a bar is first needed, shown while one is) with their bars.
struct TLayoutPrint {
    QString Key;
    QString Bounds;
};
TLayoutPrint LayoutPrintOf(QWidget* window, TLayoutRules rules, double measureScale);
