#pragma once

#include "src/Platform/Report/Report.h"

// What the elements of a band print with while a report runs: the page being filled and the
// expression context of the band. Internal to the report engine.
struct TQRPrintContext {
    TQuickRep& Report;
    TQRBand* Band = nullptr;
    bool Counting = false;
    TQRPreparedPage* Page = nullptr;
    int BandIndex = -1;
    double LeftMargin = 0;

    void Add(TQRItem item)
    {
        if (Counting || !Page)
            return;
        item.Band = BandIndex;
        Page->Items.push_back(std::move(item));
    }

    // Field values and report values for expressions of the band.
    TQRExprContext ExprContext(TQRBand* band);
};
