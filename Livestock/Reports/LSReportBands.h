#pragma once

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Report/Report.h"

#include <QString>

class T_StdListingForm;

// Small helpers the livestock reports lay their bands out with: elements of a fixed rectangle (report
// pixels), left- or right-justified, never sized to their text, so that columns stay apart.
namespace LSReportBands {

TQRLabel* Label(TQRBand* band, const QString& name, const QString& caption, double left, double width, bool right = false, double top = 2);
TQRDBText* Field(TQRBand* band, const QString& name, const QString& field, double left, double width, bool right = false,
                 const QString& mask = QString(), double top = 2);
TQRExpr* Expr(TQRBand* band, const QString& name, const QString& expression, double left, double width, bool right = true,
              const QString& mask = QString(), double top = 2);

// Titles the listing, filters its query with the record test (none: every row), opens it under the busy
// cursor and previews; the query is closed however the preview ends.
void PreviewListing(T_StdListingForm& form, const QString& title, const TFilterRecordEvent& filter);

// Moves the page footer's second line ("Report Prepared By", the program) below the print time, so
// that the two never meet (the listing base sets the second line 2 pixels into the first).
void ClearFooterLines(TQuickRep& report);

} // namespace LSReportBands
