#pragma once

#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

// Output of a prepared report: printing and the export formats. Every export raises EFCreateError
// naming the file when it cannot be written.

// The document information written into PDF files.
struct TQRPdfInfo {
    QString Title;
    QString Creator;
    QString Author;
    QString Subject;
};

// The export formats in the order the previewer offers them.
enum TQRExportFormat { qefPdf, qefCsv, qefXlsx, qefText, qefSvg, qefHtml, qefPrepared, qefRtf, qefJpeg };

void ExportToPdf(const TQRPreparedReport& report, const QString& fileName, const TQRPdfInfo& info = TQRPdfInfo());
// One line per printed band (per line of text of a band that holds several), its texts in the order
// of their left edges. Column headers are written from the first page only; page headers and page
// footers (page numbers, print dates and the like) are left out of this and the spreadsheet export.
void ExportToCsv(const TQRPreparedReport& report, const QString& fileName, QChar separator = QLatin1Char(','));
// One sheet: a row per printed band (as for CSV), texts in columns by the room they take on the page
// (a heading in the column of the values under it), each cell typed by the field or expression behind
// it: numbers as numbers in the look they are shown with, dates as dates, texts as texts.
void ExportToXlsx(const TQRPreparedReport& report, const QString& fileName);
// Plain text laid out in character columns, a line of dashes at the end of each page.
void ExportToText(const TQRPreparedReport& report, const QString& fileName);
// One file per page: the name with "_1", "_2" ... before the extension. Returns the files written.
QStringList ExportToSvg(const TQRPreparedReport& report, const QString& fileName);
QStringList ExportToJpeg(const TQRPreparedReport& report, const QString& fileName);
// One document of the pages; with a contents title, a table of contents of that title heads it, a
// link to each page.
void ExportToHtml(const TQRPreparedReport& report, const QString& fileName, const QString& contentsTitle = QString());
void ExportToRtf(const TQRPreparedReport& report, const QString& fileName);
// Any format; returns the files written. The contents title is the HTML export's.
QStringList ExportQRReport(const TQRPreparedReport& report, TQRExportFormat format, const QString& fileName,
                           const TQRPdfInfo& info = TQRPdfInfo(), const QString& htmlContentsTitle = QString());

// A cell text that a spreadsheet cannot take for a formula: a text beginning with "=", "+", "-",
// "@", a tab or a carriage return gets an apostrophe in front, unless it is a plain number or a
// signed money amount as reports print it ("-$1,234.50").
QString QRSpreadsheetSafeText(const QString& text);
// The file name of page n (1-based) of a one-file-per-page export.
QString QRPageFileName(const QString& fileName, int page);

// The engine's temporary files ("qrp*.tmp") live in a folder of this program and user under the
// system's temporary folder, readable by the user alone, so that clearing them never touches another
// user's or another program's files.
QString QRTempFolder();
// A new empty temporary file of the engine; the caller removes it when done.
QString QRNewTempFile();
// Removes the engine's temporary files that this run made, and those a run left in the folder more
// than a day ago; a job another run of the program is printing now stays.
void RemoveQRTempFiles();

// The page drawn on a white image at the resolution (96: one pixel per report pixel).
QImage RenderQRPage(const TQRPreparedPage& page, double dpi = QRPixelsPerInch);

// Prints the pages (the printer's page range when it has one, its copies) on the printer.
void PrintQRReport(const TQRPreparedReport& report, QPrinter& printer);
// Shows the print dialog (copies, range, printer) and prints; false when cancelled or without pages.
bool PrintQRReportWithDialog(const TQRPreparedReport& report, QWidget* parent = nullptr);
// Replaces the print dialog (scripted runs and tests): return false to cancel.
extern std::function<bool(QPrinter& printer, QWidget* parent)> QRPrintDialogHook;

// A printer that is missing or cannot print.
TAV_DECLARE_EXCEPTION(EPrinter, Exception)

// Prints the pages on the default printer without a dialog; raises EPrinter when there is none.
void PrintQRReportOnDefaultPrinter(const TQRPreparedReport& report, int copies = 1);

// The printers of the system, or the seam's while one is set.
QStringList QRPrinterNames();
// The default printer's name; empty when there is none.
QString QRDefaultPrinterName();

// Stands in for the system's printers (tests, scripted runs): the printers it lists, the default
// one, and every print job, handed over as a PDF document (copies and page range applied) instead of
// reaching a printer.
struct TQRPrinterSeam {
    QStringList Printers;
    QString DefaultPrinter;
    std::function<void(const QByteArray& pdf, const QString& printerName)> OnJob;
};
// Set while the seam stands in; nullptr otherwise (not owned).
extern TQRPrinterSeam* QRPrinterSeam;
