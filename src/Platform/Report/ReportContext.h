#pragma once

#include "src/Platform/Report/Report.h"

#include <utility>
#include <vector>

// What the elements of a band print with while a report runs: the page being filled and the
// expression context of the band. Internal to the report engine.
struct TQRPrintContext {
    explicit TQRPrintContext(TQuickRep& report)
        : Report(report)
    {
    }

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

    // The records the band reads (TQRBand::DataSource), found once for the pass: every field of
    // every record asks for it.
    TQRDataSource* SourceOf(TQRBand* band)
    {
        for (const auto& [b, source] : Sources)
            if (b == band)
                return source;
        TQRDataSource* source = band ? band->DataSource() : Report.DataSet;
        Sources.emplace_back(band, source);
        return source;
    }

    std::vector<std::pair<TQRBand*, TQRDataSource*>> Sources; // SourceOf's bands found this pass
};
