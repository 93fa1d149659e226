#pragma once

#include <QString>

class TControl;

// Prints the picture of a control (a form's panel of figures) as one page: a 24-bit image 90% of the
// page's width wide, 5% from its left and top, under the job title given, portrait or landscape. It
// goes to the default printer, or to the report printer seam while one stands in. A failure (no
// printer, a printer that cannot print) shows "Problem Printing..." with the error under the caption
// "Error", and no part of the job is printed.
void PrintControlImage(TControl* control, const QString& title, bool portrait);
