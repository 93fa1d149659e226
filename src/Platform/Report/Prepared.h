#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QDataStream;
class QPainter;
class QPaintDevice;

// Positions and sizes of reports are in report pixels, 96 to the inch (the screen at 100 %); paper
// sizes and margins are given in millimetres.
constexpr double QRPixelsPerInch = 96.0;
inline double MmToPixels(double mm) { return mm * QRPixelsPerInch / 25.4; }
inline double PixelsToMm(double px) { return px * 25.4 / QRPixelsPerInch; }

// A font of a report: the Windows family names the layouts assume are drawn with the metric-compatible
// Liberation fonts, so that text measures the same on every machine.
struct TQRFont {
    QString Name = QStringLiteral("Arial");
    double Size = 8; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Color = Qt::black;

    // Delphi's Height: negative values are the character height in pixels (-11 is 8.25 points).
    void SetHeight(int height) { Size = height < 0 ? -height * 72.0 / QRPixelsPerInch : height * 72.0 / QRPixelsPerInch; }
    bool operator==(const TQRFont& o) const
    {
        return Name == o.Name && Size == o.Size && Bold == o.Bold && Italic == o.Italic && Underline == o.Underline
               && StrikeOut == o.StrikeOut && Color == o.Color;
    }
    // The font to draw on a device: sized so that it measures the same at any resolution when the
    // painter maps report pixels to the device.
    QFont ToQFont(const QPaintDevice* device = nullptr) const;
};

// The family that is drawn for a report font name ("Arial" -> "Liberation Sans").
QString QRFontFamily(const QString& name);

// Text measured at 96 dots per inch, the same on every machine.
double QRTextWidth(const TQRFont& font, const QString& text);
double QRLineHeight(const TQRFont& font);
// Lines of the text at the width: line breaks kept, words moved to the next line when they do not fit,
// a word longer than the width broken where it must.
QStringList QRWrapText(const TQRFont& font, const QString& text, double width);

enum TQRBandType {
    rbTitle,
    rbPageHeader,
    rbDetail,
    rbPageFooter,
    rbSummary,
    rbGroupHeader,
    rbGroupFooter,
    rbSubDetail,
    rbColumnHeader,
    rbChild,
};

enum TQRItemKind { ikText, ikLine, ikRectangle, ikEllipse, ikImage };

// What the text of a text item shows, for exports that keep values apart from their look: a text (a
// label, a text field, page numbers), a number or a date, as the field or expression behind it gives.
enum TQRValueKind { qvText, qvNumber, qvDate };

// One thing drawn on a prepared page.
struct TQRItem {
    TQRItemKind Kind = ikText;
    QRectF Rect; // lines run from the top left to the bottom right corner
    QString Text; // lines separated by "\n"
    TQRFont Font;
    int Alignment = Qt::AlignLeft; // horizontal alignment of text
    bool Clip = false;             // text wider than the rectangle is cut at its edges
    QColor PenColor = Qt::black;
    double PenWidth = 1;
    int PenStyle = Qt::SolidLine;
    QColor BrushColor;           // invalid: not filled
    int BrushStyle = Qt::SolidPattern;
    QImage Image;
    int Band = -1; // index of the printed band in the page's band list
    QString Name;  // the element that printed it
    TQRValueKind ValueKind = qvText;
    double Value = 0; // the number, or the date as a day count, behind the text
};

// A band as printed on a page.
struct TQRPrintedBand {
    QString Name;
    TQRBandType Type = rbDetail;
    double Top = 0;
    double Height = 0;
};

struct TQRPreparedPage {
    QSizeF Size; // the paper, in report pixels
    std::vector<TQRItem> Items;
    std::vector<TQRPrintedBand> Bands;
    // While the page is kept in its report's page store: its place there (its items and bands are then
    // not here; TQRPreparedReport::Page gives the page whole). -1 while the page is held here whole.
    qint64 Stored = -1;
    // The text items in reading order (top to bottom, left to right), one printed line per band line.
    QString Text() const;
};

// Where a long report keeps its finished pages: a temporary file of the engine (Export.h), each page
// written once in a compact form and read back when it is shown, printed or exported. Shared by the
// copies of a report; what is stored is never changed.
class TQRPageStore;

// The result of preparing a report: its pages of display items. It can be shown, printed, exported
// and kept in a file of its own format.
//
// A report of more than QRPagesKeptWhole pages keeps its finished pages in a page store, so that the
// memory it holds does not grow with its pages: read pages through Page(index), which reads a stored
// page back (Pages[index] of a stored page holds its size alone).
class TQRPreparedReport {
public:
    QString Title;
    std::vector<TQRPreparedPage> Pages;

    int PageCount() const { return int(Pages.size()); }
    // The page (0-based), whole. A stored page is read back into a few pages kept at hand: the
    // reference holds until several other stored pages have been read.
    const TQRPreparedPage& Page(int index) const;
    QString PageText(int index) const { return Page(index).Text(); }
    void Clear();
    void Append(const TQRPreparedReport& other);
    // Called as each page is finished (the engine does, in order): once the report has more than
    // QRPagesKeptWhole pages, the finished pages go to the page store. Where no store can be made
    // (no temporary folder, a full disk) the pages stay whole.
    void PageFinished(int index);
    // How many pages are held in the page store.
    int StoredPageCount() const;

    // The prepared-report file: a signature, a version and the pages. A file that is not one raises
    // EReadError naming the file; a file that cannot be written raises EFCreateError.
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);
    QByteArray SaveToBytes() const;
    void LoadFromBytes(const QByteArray& bytes, const QString& source = QString());

private:
    void Write(QDataStream& s) const;
    void Read(QDataStream& s, const QString& source);
    std::shared_ptr<TQRPageStore> FStore;
};

// Pages a prepared report holds whole before it keeps its finished pages in a page store (a negative
// count: never stored).
extern int QRPagesKeptWhole;

// Draws a page with the painter in report pixels (the caller maps them to the device).
void PaintQRPage(QPainter& painter, const TQRPreparedPage& page);

// Where the texts of a page are drawn over one another or run off the paper, as the page is painted:
// each line of a text item takes its measured width at its alignment and one line height (cut at the
// item's rectangle when it clips). One description a problem, each text with where its ink lies, e.g.
// "lblArea \"Paddock Area :\" (x 0-84, y 21-35) overlaps dbArea \"12.5\" (x 80-98, y 21-35)".
QStringList QRTextOverlaps(const TQRPreparedPage& page);
// The texts of a page cut at their element's box: lines wrapped below it or wider than it, which the
// page does not show whole; one description each, e.g. "lblDepth \"Test Depth\" shows 1 of its 2 lines".
QStringList QRCutTexts(const TQRPreparedPage& page);

// Called with every prepared report that is previewed, printed or exported, while set: tests check the
// pages of each report they print (the report engine itself never sets it).
extern void (*QRPagesCheck)(const TQRPreparedReport& report);
