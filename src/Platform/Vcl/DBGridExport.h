#pragma once

#include <QString>

class TDBGrid;

// The export of a data grid's rows as the grid shows them: its visible columns in display order, a
// title line of their titles and one line per record; nothing while the dataset is closed.
// Comma-separated text quotes a value (doubling its quotes) when it holds a comma, a quote or a line
// break; tab-separated text turns tabs and line breaks inside values into blanks; HTML is one table
// with the titles as header cells, every value escaped, and the title (when given) as the page's
// title and the table's caption.
enum TGridExportFormat { gefCSV, gefTabText, gefHTML };

QString GridExportText(TDBGrid* grid, TGridExportFormat format, const QString& title = QString());
// Writes the export to the file (UTF-8, replacing it); a file that cannot be written raises
// EInOutError naming it.
void ExportGridToFile(TDBGrid* grid, TGridExportFormat format, const QString& fileName, const QString& title = QString());
// Puts the export on the clipboard; HTML goes as HTML with its source as the plain text.
void ExportGridToClipboard(TDBGrid* grid, TGridExportFormat format, const QString& title = QString());
