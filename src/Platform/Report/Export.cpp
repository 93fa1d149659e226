/*
 * Turns a prepared report, whose pages hold items already placed, into files or a print job.
 * ExportQRReport picks the writer: CSV and spreadsheet output regroup the items into rows through
 * ExportRows, and the spreadsheet lines those rows up with TExportColumns, while the other formats
 * written here keep the pages, painted by PaintQRPage or translated item by item. Print jobs pass
 * through PrintQRReport, which paints on the printer or, while QRPrinterSeam is set, into a
 * temporary PDF whose bytes the seam receives. Shared state is the hook, the seam, the spreadsheet
 * library loaded on first use, and the list of temporary files under its own mutex. Failures leave
 * as exceptions, so callers get no error codes to check.
 */
#include "src/Platform/Report/Export.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/LazyLibrary.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QDir>
#include <QTemporaryFile>
#include <QDateTime>
#include <QSet>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <xlsxwriter.h>

// When set, it is called by PrintQRReportWithDialog in place of the print dialog. What it changes
// on the printer counts for the job, as the same object is then printed on; returning false
// cancels.
std::function<bool(QPrinter& printer, QWidget* parent)> QRPrintDialogHook;
// Null means real printers. While it is set, printer names come from it and jobs go to its OnJob.
// Nothing here deletes it, so whoever sets it keeps it alive and puts null back.
TQRPrinterSeam* QRPrinterSeam = nullptr;

namespace {

// It never returns, so a failed branch may end with this call without a return of its own.
[[noreturn]] void CannotCreate(const QString& fileName, const QString& why = QString())
{
    // Both texts go into one arg() call, so a "%2" inside a file name is not taken for a place to
    // fill. With a reason the message reads: Cannot create file "a.csv". Permission denied;
    // without one it ends at the period.
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\".%2").arg(fileName, why.isEmpty() ? QString() : QLatin1Char(' ') + why));
}

// The text writers build their whole output in memory and come here last, so the target is not
// touched while the report is still being read. A short count from write() is treated as a failure
// like a failed open.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        CannotCreate(fileName, f.errorString());
}

// A number as reports print it: an optional sign, the currency symbol, digits with thousand
// separators, decimals, and an optional trailing percent sign or minus.
bool ParseShownNumber(const QString& text, double& value, int& decimals, bool& thousands)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Each sign found flips or sets this flag, and it is applied once to the finished value:
    // "(12.50)" gives -12.5, while "(-12.50)" is negated twice and gives 12.5.
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    // The minus is looked for on both sides of the currency symbol, so "-$5" and "$-5" both read
    // as -5. An empty symbol is passed over, since every text starts with the empty string.
    if (!FormatSettings.CurrencyString.isEmpty() && t.startsWith(FormatSettings.CurrencyString))
        t = t.mid(FormatSettings.CurrencyString.size()).trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1);
    }
    // The whole text must fit: "1,234" and "12,345,678" match, "1,23" does not, and ".5" does not
    // because a digit must stand before the point. Group 2 is filled only when thousand separators
    // are present, and group 4 holds the decimals.
    static const QRegularExpression number(QStringLiteral("^(\\d{1,3}(,\\d{3})+|\\d+)(\\.(\\d+))?$"));
    QString plain = t;
    const QChar dec = FormatSettings.DecimalSeparator;
    const QChar sep = FormatSettings.ThousandSeparator;
    // The pattern knows only the comma and the point, so other separators are exchanged first. The
    // separators wait as character 1 meanwhile: "1.234,50" becomes "1", character 1, "234,50",
    // then "1,234.50". Exchanged directly, the thousand separators and the decimal comma could no
    // longer be told apart.
    if (dec != QLatin1Char('.') || sep != QLatin1Char(',')) {
        plain.replace(sep, QChar(0x1));
        plain.replace(dec, QLatin1Char('.'));
        plain.replace(QChar(0x1), QLatin1Char(','));
    }
    const QRegularExpressionMatch m = number.match(plain);
    if (!m.hasMatch())
        return false;
    // The outputs are written only after a match, so callers give them starting values. "1,234.50"
    // yields thousands true, decimals 2 and value 1234.5, from which ExportToXlsx builds the
    // cell's number format.
    thousands = !m.captured(2).isEmpty();
    decimals = m.captured(4).size();
    QString digits = plain;
    digits.remove(QLatin1Char(','));
    bool ok = false;
    value = digits.toDouble(&ok);
    if (negative)
        value = -value;
    return ok;
}

bool IsPlainNumber(const QString& text)
{
    // Unlike ParseShownNumber it also takes exponents and commas at any place after the first
    // digit, and it reads point and comma the same way whatever FormatSettings says.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d[\\d,]*)?(\\.\\d+)?([eE][+-]?\\d+)?$"));
    // Every part of the pattern may be absent, so a lone "-" would match; the length test turns it
    // away.
    return text.size() > 1 && number.match(text).hasMatch() && text.contains(QRegularExpression(QStringLiteral("\\d")));
}

// The rows of row-by-row exports: each line of text of a printed band (texts whose tops meet), read
// from left to right. Column headers come from the first page only; page headers and footers (page
// numbers, print dates, the trading name) are page furniture, not data, and are left out.
struct ExportRow {
    // Neither this pointer nor those in items own anything: they point into a page of the report
    // or into its copy in held, and are valid only as long as that page is.
    const TQRPrintedBand* band;
    std::vector<const TQRItem*> items;
};

// A page read back from a report's page store is held in held for as long as the rows point into it.
std::vector<ExportRow> ExportRows(const TQRPreparedReport& report, std::deque<TQRPreparedPage>& held)
{
    std::vector<ExportRow> rows;
    for (int p = 0; p < report.PageCount(); ++p) {
        const TQRPreparedPage* read = &report.Page(p);
        if (report.Pages[size_t(p)].Stored >= 0) {
            // A deque does not move its elements when it grows at the end, so rows made from
            // earlier pages keep pointing at valid items. A vector would not promise that.
            held.push_back(*read);
            read = &held.back();
        }
        const TQRPreparedPage& page = *read;
        // Texts are gathered by the band they were printed in, so two bands never share a row even
        // where their tops meet. Items without text, or with a band number outside the page's
        // bands, drop out here, and a band left without texts gives no row.
        std::vector<std::vector<const TQRItem*>> byBand(page.Bands.size());
        for (const TQRItem& item : page.Items)
            if (item.Kind == ikText && !item.Text.isEmpty() && item.Band >= 0 && item.Band < int(byBand.size()))
                byBand[size_t(item.Band)].push_back(&item);
        const bool first = p == 0;
        for (size_t b = 0; b < byBand.size(); ++b) {
            const TQRBandType t = page.Bands[b].Type;
            if (t == rbPageHeader || t == rbPageFooter)
                continue;
            if (t == rbColumnHeader && !first)
                continue;
            std::vector<const TQRItem*>& items = byBand[b];
            // The sort is stable, so texts with the same top keep the order they have on the page.
            std::stable_sort(items.begin(), items.end(), [](const TQRItem* a, const TQRItem* c) { return a->Rect.top() < c->Rect.top(); });
            size_t start = 0;
            while (start < items.size()) {
                // The distance is taken from the first text of the line, not from the one before.
                // Tops of 0, 2 and 4 therefore give the lines {0, 2} and {4}; a chain of small
                // steps cannot draw a whole band into one row.
                size_t end = start + 1;
                while (end < items.size() && items[end]->Rect.top() - items[start]->Rect.top() <= 2)
                    ++end;
                ExportRow row{&page.Bands[b], {items.begin() + long(start), items.begin() + long(end)}};
                std::stable_sort(row.items.begin(), row.items.end(),
                                 [](const TQRItem* a, const TQRItem* c) { return a->Rect.left() < c->Rect.left(); });
                rows.push_back(std::move(row));
                start = end;
            }
        }
    }
    return rows;
}

QString CsvCell(const QString& text, QChar separator)
{
    // The apostrophe is added before the quoting, so that it lands inside the quotes: with a comma
    // as separator, =A1,"x" becomes "'=A1,""x""" in the file.
    const QString safe = QRSpreadsheetSafeText(text);
    // Besides the separator, quotes and line ends, white space at either edge also asks for
    // quotes, so that a reader that trims bare cells keeps it.
    if (safe.contains(separator) || safe.contains(QLatin1Char('"')) || safe.contains(QLatin1Char('\n'))
        || safe.contains(QLatin1Char('\r')) || safe != safe.trimmed())
        return QLatin1Char('"') + QString(safe).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return safe;
}

// The spreadsheet columns of the rows: texts line up by the room they take on the page, not by one
// of their edges (a right-aligned heading over right-aligned values of a wider box, a heading centred
// over its values). Each element that prints on several rows (a field or total of the records) takes
// a column, shared with the elements whose room mostly overlaps its own and which never print on the
// same row; an element that prints once (a heading, a title, a grand total) goes to the column that
// holds most of it, else to the leftmost column it touches, else to the nearest column less than its
// own width away, else to a column of its own.
class TExportColumns {
public:
    explicit TExportColumns(const std::vector<ExportRow>& rows)
    {
        for (size_t r = 0; r < rows.size(); ++r)
            for (const TQRItem* item : rows[r].items) {
                // Items with the same key are one element however many rows they print on; its
                // extent grows to take in all of them.
                const QString key = KeyOf(*rows[r].band, *item);
                auto it = FIndex.find(key);
                if (it == FIndex.end()) {
                    // The size is read before the push, so it is the position the new element is
                    // about to get.
                    it = FIndex.insert(key, int(FElements.size()));
                    FElements.push_back({item->Rect.left(), item->Rect.right(), {}, -1});
                }
                TElement& e = FElements[size_t(it.value())];
                e.Left = std::min(e.Left, item->Rect.left());
                e.Right = std::max(e.Right, item->Rect.right());
                // Rows come in ascending order because the outer loop goes upward, but a row is
                // entered twice when two items of it share a key. Build removes those repeats
                // before it counts.
                e.Rows.push_back(int(r));
            }
        Build();
    }
    int Count() const { return int(FColumns.size()); }
    // The key is worked out again from the item, so the item must come from the rows given to the
    // constructor. For an unknown key the lookup yields 0, the position of the first element.
    int ColumnOf(const TQRPrintedBand& band, const TQRItem& item) const { return FElements[size_t(FIndex.value(KeyOf(band, item)))].Column; }

private:
    struct TElement {
        double Left, Right;
        std::vector<int> Rows; // ascending, a row once per item
        // It is -1 until Build places the element, then a position in FColumns, and after the last
        // step of Build the column's place counted from the left.
        int Column;
    };
    // A column covers the joint extent and the joint rows of the elements put into it. Rows stays
    // ascending and without repeats, as ShareRow and AddRows need.
    struct TColumn {
        double Left, Right;
        std::vector<int> Rows;
    };
    static QString KeyOf(const TQRPrintedBand& band, const TQRItem& item)
    {
        // A named item is known by its name alone, in whatever band it prints. An unnamed one is
        // known by band and rounded left edge: lefts of 119.8 and 120.2 in a band "Detail" both
        // give "Detail#120".
        return item.Name.isEmpty() ? band.Name + QLatin1Char('#') + QString::number(qRound(item.Rect.left())) : item.Name;
    }
    // A negative result is the gap between the two: 10 to 20 against 25 to 30 gives -5. Build uses
    // that for headings that stand beside their values.
    static double Overlap(double l1, double r1, double l2, double r2) { return std::min(r1, r2) - std::max(l1, l2); }
    // The result is a divisor in Build, so it is never below 1, even for an item without width.
    static double Width(double l, double r) { return std::max(1.0, r - l); }
    static bool ShareRow(const std::vector<int>& a, const std::vector<int>& b)
    {
        // Both lists are walked in step, always advancing the one with the smaller row. This
        // relies on ascending order and costs no more than one pass over the two lists.
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (a[i] == b[j])
                return true;
            a[i] < b[j] ? ++i : ++j;
        }
        return false;
    }
    static void AddRows(std::vector<int>& to, const std::vector<int>& rows)
    {
        // set_union must not write over its inputs, so the result is built apart and then swapped
        // in. A row present in both lists comes out once.
        std::vector<int> merged;
        std::set_union(to.begin(), to.end(), rows.begin(), rows.end(), std::back_inserter(merged));
        to.swap(merged);
    }
    void Join(TElement& e, int column)
    {
        // The column widens with each element it takes, and later elements are measured against
        // the widened column, so the order in which Build calls this affects the outcome.
        TColumn& c = FColumns[size_t(column)];
        c.Left = std::min(c.Left, e.Left);
        c.Right = std::max(c.Right, e.Right);
        AddRows(c.Rows, e.Rows);
        e.Column = column;
    }
    int NewColumn(TElement& e)
    {
        // The column starts with no rows because Join adds them. The element lives in FElements,
        // so growing FColumns leaves the reference e valid.
        FColumns.push_back({e.Left, e.Right, {}});
        Join(e, int(FColumns.size()) - 1);
        return int(FColumns.size()) - 1;
    }
    void Build()
    {
        for (TElement& e : FElements) {
            // This has to come first: an element counts as repeating when it has more than one
            // row, and two items on a single row must not make it look so.
            std::sort(e.Rows.begin(), e.Rows.end());
            e.Rows.erase(std::unique(e.Rows.begin(), e.Rows.end()), e.Rows.end());
        }
        // Positions are sorted rather than the elements, because FIndex refers to elements by
        // their place in FElements.
        std::vector<size_t> order(FElements.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return FElements[a].Left < FElements[b].Left; });
        // A report of single lines only: every element lines up like the records' fields.
        const bool anyRepeating =
            std::any_of(FElements.begin(), FElements.end(), [](const TElement& e) { return e.Rows.size() > 1; });
        const auto repeating = [&](const TElement& e) { return !anyRepeating || e.Rows.size() > 1; };
        // The first pass places the repeating elements, from left to right, so that the records'
        // fields alone shape the columns before headings and totals are fitted in.
        for (size_t i : order) {
            TElement& e = FElements[i];
            if (!repeating(e))
                continue;
            int best = -1;
            double bestShare = 0;
            for (int c = 0; c < int(FColumns.size()); ++c) {
                const TColumn& col = FColumns[size_t(c)];
                // The overlap is measured against the narrower of the two. An element from 100 to
                // 160 and a column from 120 to 200 overlap by 40, and 40 / 60 is 0.67, enough to
                // join; the column then runs from 100 to 200.
                const double share = Overlap(e.Left, e.Right, col.Left, col.Right) / std::min(Width(e.Left, e.Right), Width(col.Left, col.Right));
                // Sharing a row rules a column out however well it fits, since two fields of one
                // record would end up in one cell. On equal shares the column made earlier wins.
                if (share >= 0.5 && share > bestShare && !ShareRow(col.Rows, e.Rows)) {
                    best = c;
                    bestShare = share;
                }
            }
            best >= 0 ? Join(e, best) : void(NewColumn(e));
        }
        // The second pass takes what is still without a column, the elements that print on one row
        // only. It runs after the first so that they choose among the finished field columns.
        for (size_t i : order) {
            TElement& e = FElements[i];
            if (e.Column >= 0)
                continue;
            int most = -1, leftmost = -1, nearest = -1;
            // Starting the gap at the element's own width sets the limit: a heading from 0 to 40
            // may join a column that begins at 60, a gap of 20, but not one that begins at 90.
            double mostShare = 0, nearestGap = Width(e.Left, e.Right);
            for (int c = 0; c < int(FColumns.size()); ++c) {
                const TColumn& col = FColumns[size_t(c)];
                if (ShareRow(col.Rows, e.Rows))
                    continue;
                const double overlap = Overlap(e.Left, e.Right, col.Left, col.Right);
                if (overlap <= 0) {
                    // A heading set a little beside its values still heads them.
                    if (-overlap <= nearestGap) {
                        nearest = c;
                        nearestGap = -overlap;
                    }
                    continue;
                }
                if (leftmost < 0 || col.Left < FColumns[size_t(leftmost)].Left)
                    leftmost = c;
                // Here the share is of the element's own width, not of the narrower one. A heading
                // from 100 to 200 over columns 90 to 130 and 130 to 210 has shares of 0.3 and 0.7
                // and goes to the second.
                const double share = overlap / Width(e.Left, e.Right);
                if (share >= 0.5 && share > mostShare) {
                    most = c;
                    mostShare = share;
                }
            }
            const int column = most >= 0 ? most : leftmost >= 0 ? leftmost : nearest;
            column >= 0 ? Join(e, column) : void(NewColumn(e));
        }
        // Columns from left to right.
        std::vector<int> byPlace(FColumns.size());
        for (size_t i = 0; i < byPlace.size(); ++i)
            byPlace[i] = int(i);
        std::stable_sort(byPlace.begin(), byPlace.end(), [this](int a, int b) { return FColumns[size_t(a)].Left < FColumns[size_t(b)].Left; });
        // This is byPlace turned round, from column number to place: a byPlace of {2, 0, 1} gives
        // {1, 2, 0}. FColumns itself is not reordered, so from here on an element's Column is no
        // longer a position in it.
        std::vector<int> place(FColumns.size());
        for (size_t i = 0; i < byPlace.size(); ++i)
            place[size_t(byPlace[i])] = int(i);
        for (TElement& e : FElements)
            e.Column = place[size_t(e.Column)];
    }
    QHash<QString, int> FIndex;
    std::vector<TElement> FElements;
    std::vector<TColumn> FColumns;
};

// The PDF's white-space characters.
bool PdfSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Moves `at` past the white space there; whether there was any.
bool SkipPdfSpace(const QByteArray& text, qsizetype& at)
{
    const qsizetype from = at;
    while (at < text.size() && PdfSpace(text.at(at)))
        ++at;
    return at > from;
}

// Reads the unsigned decimal number at `at` and moves past it; false (and `at` unmoved) without a digit.
bool ReadPdfNumber(const QByteArray& text, qsizetype& at, qint64& value)
{
    qsizetype end = at;
    value = 0;
    // At most 18 digits are taken, which always fit in a qint64, so the sum cannot overflow. In a
    // longer run of digits `at` stops after the eighteenth.
    while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9' && end - at < 18)
        value = value * 10 + (text.at(end++) - '0');
    if (end == at)
        return false;
    at = end;
    return true;
}

// Moves `at` past the white space there when that white space ends a line (the last end of line in it).
bool SkipPdfLineEnd(const QByteArray& text, qsizetype& at)
{
    qsizetype end = at;
    SkipPdfSpace(text, end);
    // Searching backward from the end of the white space finds its last newline, so blank lines
    // are passed in one step. Spaces that open the next line stay unread, and white space without
    // a newline leaves `at` where it was.
    const qsizetype newline = text.lastIndexOf('\n', end - 1);
    if (end == at || newline < at)
        return false;
    at = newline + 1;
    return true;
}

// The numbers that follow the first key `key` of the text that has them: with `count` numbers parted
// (and led) by white space, and with `reference` an "R" after them, as "/Root 1 0 R" has; `at` is set
// past them. False when no key of the text is followed so.
bool FindPdfKey(const QByteArray& text, const char* key, int count, bool reference, qint64* numbers, qsizetype* from = nullptr,
                qsizetype* to = nullptr)
{
    const QByteArray name(key);
    // An occurrence that is not followed as asked is skipped and the search goes on, so a longer
    // key that merely begins with this name, as "/Sizes" does for "/Size", is passed over. A
    // failed try may already have written into numbers, which therefore count only when the result
    // is true.
    for (qsizetype found = text.indexOf(name); found >= 0; found = text.indexOf(name, found + 1)) {
        qsizetype at = found + name.size();
        bool ok = true;
        for (int i = 0; i < count && ok; ++i)
            ok = SkipPdfSpace(text, at) && ReadPdfNumber(text, at, numbers[i]);
        if (ok && reference)
            ok = SkipPdfSpace(text, at) && at < text.size() && text.at(at++) == 'R';
        if (!ok)
            continue;
        // The range starts directly behind the key and so includes the white space there: for
        // "/Root 1 0 R" it covers " 1 0 R", and the caller trims it.
        if (from)
            *from = found + name.size();
        if (to)
            *to = at;
        return true;
    }
    return false;
}

// The dictionary of object `object` ("<<" up to its "endobj"), found through the cross-reference table
// at `xref`; empty when the table is not a plain one that lists it.
QByteArray PdfObjectDictionary(QFile& f, qint64 xref, int object)
{
    if (xref <= 0 || !f.seek(xref))
        return QByteArray();
    // The section's head: "xref", the end of its line, the first object's number and the count of
    // entries, and the end of that line.
    const QByteArray head = f.read(64);
    // It begins behind the word "xref" and ends at the first entry, both counted from xref. For
    // "xref", newline, "0 5", newline it reaches 9, with first 0 and count 5, so object 3 has its
    // entry at xref + 9 + 60.
    qsizetype entries = 4;
    qint64 first = 0, count = 0;
    if (!head.startsWith("xref") || !SkipPdfLineEnd(head, entries) || !ReadPdfNumber(head, entries, first) || !SkipPdfSpace(head, entries)
        || !ReadPdfNumber(head, entries, count) || !SkipPdfLineEnd(head, entries))
        return QByteArray();
    // Only the table's first section is looked at; an object listed elsewhere gives an empty
    // result, and AddPdfInfo then goes on without the old entries.
    if (object < first || object >= first + count)
        return QByteArray();
    // Entries are 20 bytes each: ten digits of offset, a space, five of generation, " n" and the end of line.
    if (!f.seek(xref + entries + qint64(object - first) * 20))
        return QByteArray();
    const QByteArray entry = f.read(20);
    bool ok = false;
    const qint64 at = entry.left(10).toLongLong(&ok);
    // With ten digits, a space, five digits and a space before it, the mark stands at position 17.
    // It is "n" for an object in use; any other mark means there is nothing to read.
    if (!ok || entry.size() < 18 || entry.at(17) != 'n' || !f.seek(at))
        return QByteArray();
    QByteArray text = f.read(4096);
    // The object is read in blocks until its end shows up. The limit of 1 MiB keeps a file without
    // that mark from being read whole into memory.
    while (!text.contains("endobj") && !f.atEnd() && text.size() < (1 << 20))
        text += f.read(4096);
    // The text at the offset must open with the object's own heading, such as "12 0 obj"; an
    // offset that leads elsewhere is dropped here. The heading is built with generation 0, the
    // case AddPdfInfo asks for.
    const QByteArray name = QByteArray::number(object) + " 0 obj";
    const int open = text.indexOf("<<"), close = text.indexOf("endobj");
    if (!text.startsWith(name) || open < 0 || close < open)
        return QByteArray();
    return text.mid(open, close - open);
}

// A PDF text string of the text, in UTF-16.
QByteArray PdfString(const QString& s)
{
    // The hexadecimal form needs no escaping of brackets or backslashes. FEFF is the byte order
    // mark that tells readers the string is UTF-16; "A" followed by the euro sign becomes
    // <FEFF004120AC>. Characters outside the basic plane come out as their two surrogates.
    QByteArray hex = "<FEFF";
    for (QChar c : s)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// Adds Author and Subject to the PDF's document information by an incremental update of the file
// (a new information dictionary, a cross-reference section and a trailer pointing back to the old).
// Only the file's end and the old information are read, whatever the document's length.
void AddPdfInfo(const QString& fileName, const TQRPdfInfo& info)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite))
        CannotCreate(fileName, f.errorString());
    // Every offset written below counts from this old end of the file, since the old bytes stay
    // untouched and the update is put behind them.
    const qint64 size = f.size();
    const qint64 tailSize = std::min<qint64>(size, 64 * 1024);
    if (!f.seek(size - tailSize))
        CannotCreate(fileName, f.errorString());
    const QByteArray end = f.read(tailSize);
    // The last trailer is the one in force, hence the search from the back.
    const int trailer = end.lastIndexOf("trailer");
    const int startxref = end.lastIndexOf("startxref");
    if (trailer < 0 || startxref < 0)
        return; // a cross-reference stream: the information stays as Qt wrote it
    const QByteArray tail = end.mid(trailer, startxref - trailer);
    qint64 sizeNumber = 0, rootNumbers[2] = {}, infoNumbers[2] = {};
    qsizetype rootFrom = 0, rootTo = 0;
    if (!FindPdfKey(tail, "/Size", 1, false, &sizeNumber) || !FindPdfKey(tail, "/Root", 2, true, rootNumbers, &rootFrom, &rootTo))
        return;
    // The reference is carried over as it was written, for instance "1 0 R", because the new
    // trailer must name the same document root.
    const QByteArray rootReference = tail.mid(rootFrom, rootTo - rootFrom).trimmed();
    // The 9 is the length of "startxref". The number on the line after it is the offset of the old
    // cross-reference table, used both to find the old information and as /Prev in the new
    // trailer.
    const QByteArray afterStart = end.mid(startxref + 9).trimmed();
    const qint64 prev = afterStart.left(afterStart.indexOf('\n') < 0 ? afterStart.size() : afterStart.indexOf('\n')).trimmed().toLongLong();
    // Keep the producer and dates of Qt's own information dictionary: each "/Producer" or
    // "/CreationDate" entry whose value is a string, "(...)" or "<...>".
    QByteArray keep;
    // The new dictionary takes the place of the old one entirely, so what is not copied into keep
    // is lost to readers. The generation has to be 0 because PdfObjectDictionary looks for that
    // heading.
    if (FindPdfKey(tail, "/Info", 2, true, infoNumbers) && infoNumbers[1] == 0) {
        const QByteArray dict = PdfObjectDictionary(f, prev, int(infoNumbers[0]));
        for (qsizetype slash = dict.indexOf('/'); slash >= 0; slash = dict.indexOf('/', slash + 1)) {
            qsizetype at = slash + 1;
            if (dict.mid(at, 8) == "Producer")
                at += 8;
            else if (dict.mid(at, 12) == "CreationDate")
                at += 12;
            else
                continue;
            SkipPdfSpace(dict, at);
            const char open = at < dict.size() ? dict.at(at) : '\0';
            // The first character of the value decides which bracket closes it; a value that opens
            // with neither is not a string and is not copied.
            const qsizetype close = open == '(' ? dict.indexOf(')', at) : open == '<' ? dict.indexOf('>', at) : -1;
            if (close < 0)
                continue;
            keep += dict.mid(slash, close + 1 - slash) + '\n';
            // The search goes on behind the value, so that a slash inside the copied string is not
            // taken for the start of a key.
            slash = close;
        }
    }
    // /Size is one more than the highest object number in use, which makes it the first free
    // number for the new dictionary.
    const int object = int(sizeNumber);
    // The line break sets the new object apart from whatever ends the old file. objectOffset is
    // taken after it: a file of 5000 bytes puts the object at 5001.
    QByteArray update = "\n";
    const qint64 objectOffset = size + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<\n";
    if (!info.Title.isEmpty())
        update += "/Title " + PdfString(info.Title) + '\n';
    if (!info.Author.isEmpty())
        update += "/Author " + PdfString(info.Author) + '\n';
    if (!info.Subject.isEmpty())
        update += "/Subject " + PdfString(info.Subject) + '\n';
    if (!info.Creator.isEmpty())
        update += "/Creator " + PdfString(info.Creator) + '\n';
    update += keep + ">>\nendobj\n";
    const qint64 xrefOffset = size + update.size();
    // The section lists just the one new object. Its entry must be exactly 20 bytes, so the space
    // before the line break counts; with the offset 5001 it reads "0000005001 00000 n " and a
    // newline.
    update += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectOffset).rightJustified(10, '0')
              + " 00000 n \n";
    // Size goes up by one for the added object, and /Prev leads readers to the old table for all
    // the others.
    update += "trailer\n<< /Size " + QByteArray::number(object + 1) + " /Root " + rootReference
              + " /Info " + QByteArray::number(object) + " 0 R /Prev " + QByteArray::number(prev) + " >>\n";
    update += "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    // The reads above have moved the file position, so it is set back to the old end before the
    // update is written.
    f.seek(size);
    if (f.write(update) != update.size())
        CannotCreate(fileName, f.errorString());
}

QString CssColor(const QColor& c)
{
    // The form is "#rrggbb"; transparency is not carried into the page.
    return c.name(QColor::HexRgb);
}

} // namespace

QString QRSpreadsheetSafeText(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The first character alone decides: spreadsheets may take a cell that begins with one of
    // these as a formula. "=1+2" becomes "'=1+2", while "a=1" is left as it is.
    const QChar c = text.at(0);
    if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
        || c == QLatin1Char('\t') || c == QLatin1Char('\r')) {
        // A signed number or money amount ("-12.50", "-$1,234.50") stays as it is shown.
        double value = 0;
        int decimals = 0;
        bool thousands = false;
        // Only the answers matter here, and the parsed value is thrown away. "-5 items" is neither
        // kind of number, so it gets the apostrophe.
        if ((c == QLatin1Char('-') || c == QLatin1Char('+'))
            && (IsPlainNumber(text) || ParseShownNumber(text, value, decimals, thousands)))
            return text;
        return QLatin1Char('\'') + text;
    }
    return text;
}

QString QRPageFileName(const QString& fileName, int page)
{
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix();
    // Only the last suffix is split off: page 2 of "report.svg" is "report_2.svg", "a.tar.gz"
    // gives "a.tar_2.gz", and a name without a suffix simply ends in "_2".
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return QStringLiteral("%1_%2%3").arg(base).arg(page).arg(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString QRTempFolder()
{
    // The user's number in the name gives each user a folder apart in the shared temporary
    // directory. RemoveQRTempFiles builds the same path by itself, so the two must be changed
    // together.
    const QString folder = QDir::tempPath() + QStringLiteral("/kxReports-%1").arg(getuid());
    const QFileInfo info(folder);
    if (!info.exists()) {
        if (!QDir().mkpath(folder))
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
        // mkpath leaves the rights to the process's defaults, so they are narrowed here to the
        // owner.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else if (!info.isDir() || info.isSymLink() || info.ownerId() != getuid()) {
        // Someone else's folder under the name: the engine's files do not go there.
        throw EFCreateError(QStringLiteral("The folder \"%1\" is not this user's own.").arg(folder));
    }
    return folder;
}

namespace {
// The temporary files this run made: a run clears its own, never a job another run is still printing.
QMutex QRTempFilesLock;
// It takes no lock itself: callers hold QRTempFilesLock for as long as they use the set. The
// static inside the function is built at the first call.
QSet<QString>& QRTempFilesMade()
{
    static QSet<QString> made;
    return made;
}
// A file left longer than this was left by a run that ended without clearing it.
constexpr qint64 QRTempFileLeftoverSeconds = 24 * 60 * 60;
} // namespace

QString QRNewTempFile()
{
    // Qt puts a unique part in place of XXXXXX. The beginning and ending must go on matching the
    // "qrp*.tmp" that RemoveQRTempFiles looks for.
    QTemporaryFile file(QRTempFolder() + QStringLiteral("/qrpXXXXXX.tmp"));
    // The file object ends with this function while the file has to stay for the caller, so Qt's
    // own removal is switched off. The caller gets the name of an empty, closed file and removes
    // it when done.
    file.setAutoRemove(false);
    if (!file.open())
        throw EFCreateError(QStringLiteral("Cannot create a temporary file in \"%1\". %2").arg(QRTempFolder(), file.errorString()));
    // The absolute path is stored because RemoveQRTempFiles compares absolute paths.
    const QString name = QFileInfo(file.fileName()).absoluteFilePath();
    QMutexLocker lock(&QRTempFilesLock);
    QRTempFilesMade().insert(name);
    return file.fileName();
}

void RemoveQRTempFiles()
{
    // The path is built here rather than taken from QRTempFolder, which would create the folder or
    // throw; clearing up does neither and simply returns when there is no folder of this user.
    const QString folder = QDir::tempPath() + QStringLiteral("/kxReports-%1").arg(getuid());
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != getuid())
        return;
    QDir dir(folder);
    const QDateTime leftover = QDateTime::currentDateTime().addSecs(-QRTempFileLeftoverSeconds);
    QMutexLocker lock(&QRTempFilesLock);
    // A file goes if this run made it or if it has not changed for 24 hours. Another run's file
    // from an hour ago stays; one from two days ago is removed. Files of this run go whatever
    // their age, so the call belongs after their last use.
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("qrp*.tmp")}, QDir::Files | QDir::Hidden | QDir::System))
        if (file.ownerId() == getuid() && (QRTempFilesMade().contains(file.absoluteFilePath()) || file.lastModified() < leftover))
            QFile::remove(file.absoluteFilePath());
    QRTempFilesMade().clear();
}

QImage RenderQRPage(const TQRPreparedPage& page, double dpi)
{
    const double scale = dpi / QRPixelsPerInch;
    // Rounding up keeps the last part of a pixel: a width of 801 at scale 1.5 is 1201.5 and gives
    // 1202 pixels.
    QImage image(QSize(int(std::ceil(page.Size.width() * scale)), int(std::ceil(page.Size.height() * scale))),
                 QImage::Format_RGB32);
    // An inch is 0.0254 metres, so 300 dpi is stored as 11811 dots per metre. With it the saved
    // image keeps the page's real size.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, so the paper has to be painted before the items.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    PaintQRPage(p, page);
    p.end();
    return image;
}

void ExportToPdf(const TQRPreparedReport& report, const QString& fileName, const TQRPdfInfo& info)
{
    {
        // Opening the file plainly first yields the system's reason for a failure, which a failed
        // painter.begin() below does not give. The block closes it again before the writer opens
        // the same name.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            CannotCreate(fileName, probe.errorString());
    }
    {
        // The writer lives in a block of its own so that the file is finished and closed before
        // AddPdfInfo opens it.
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        writer.setTitle(info.Title.isEmpty() ? report.Title : info.Title);
        writer.setCreator(info.Creator);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        auto sizeOf = [](const TQRPreparedPage& p) {
            return QPageSize(QSizeF(PixelsToMm(p.Size.width()), PixelsToMm(p.Size.height())), QPageSize::Millimeter,
                             QString(), QPageSize::ExactMatch);
        };
        // Beginning to paint starts the first page, so its size has to be set before that.
        if (report.PageCount() > 0)
            writer.setPageSize(sizeOf(report.Page(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            CannotCreate(fileName);
        for (int i = 0; i < report.PageCount(); ++i) {
            const TQRPreparedPage& page = report.Page(i);
            if (i > 0) {
                // The size applies to pages started afterwards, hence its place before newPage().
                writer.setPageSize(sizeOf(page));
                writer.newPage();
            }
            // The scale from report pixels to the writer's dots is undone after each page;
            // otherwise the next call would multiply it again.
            painter.save();
            painter.scale(writer.resolution() / QRPixelsPerInch, writer.resolution() / QRPixelsPerInch);
            PaintQRPage(painter, page);
            painter.restore();
        }
        painter.end();
    }
    TQRPdfInfo full = info;
    if (full.Title.isEmpty())
        full.Title = report.Title;
    // The writer has already stored title and creator, so the file is extended only for an author
    // or a subject. The filled-in title goes along because the new dictionary replaces the one
    // that held it.
    if (!full.Author.isEmpty() || !full.Subject.isEmpty())
        AddPdfInfo(fileName, full);
}

void ExportToCsv(const TQRPreparedReport& report, const QString& fileName, QChar separator)
{
    QString out;
    // The rows point into these pages, so it is declared outside the loop and outlives them.
    std::deque<TQRPreparedPage> held;
    for (const ExportRow& row : ExportRows(report, held)) {
        QStringList cells;
        // Cells follow one another in reading order without being lined up: a row with two texts
        // has two cells, wherever they stood on the page. Lining up is done in ExportToXlsx alone.
        for (const TQRItem* item : row.items)
            cells << CsvCell(item->Text, separator);
        out += cells.join(separator) + QLatin1String("\r\n");
    }
    WriteFile(fileName, out.toUtf8());
}

namespace {

// The spreadsheet library, loaded the first time a report is exported to a spreadsheet rather than
// with the program: it brings its zip and cryptography libraries, which every start would load and
// bind for nothing. Null when it cannot be loaded.
struct TXlsxApi {
    // decltype takes the exact signature from the header without using the function, so the
    // program needs no link to the library. The members bear the functions' names, and calls
    // through the table read like direct ones.
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_set_properties) workbook_set_properties = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_italic) format_set_italic = nullptr;
    decltype(&::format_set_align) format_set_align = nullptr;
    decltype(&::format_set_font_color) format_set_font_color = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

const TXlsxApi* XlsxApi()
{
    // The lambda runs once, at the first call, even when several threads arrive together. A
    // failure is remembered as well: the library is not tried again during the run.
    static const TXlsxApi* const api = []() -> const TXlsxApi* {
        TLazyLibrary lib("libxlsxwriter.so.4");
        if (!lib.Loaded())
            return nullptr;
        // It is static because the returned pointer is used long after the lambda has ended.
        static TXlsxApi a;
        lib.Take(a.workbook_new, "workbook_new");
        lib.Take(a.workbook_add_worksheet, "workbook_add_worksheet");
        lib.Take(a.workbook_add_format, "workbook_add_format");
        lib.Take(a.workbook_set_properties, "workbook_set_properties");
        lib.Take(a.workbook_close, "workbook_close");
        lib.Take(a.format_set_bold, "format_set_bold");
        lib.Take(a.format_set_italic, "format_set_italic");
        lib.Take(a.format_set_align, "format_set_align");
        lib.Take(a.format_set_font_color, "format_set_font_color");
        lib.Take(a.format_set_num_format, "format_set_num_format");
        lib.Take(a.worksheet_write_number, "worksheet_write_number");
        lib.Take(a.worksheet_write_string, "worksheet_write_string");
        lib.Take(a.worksheet_set_column, "worksheet_set_column");
        lib.Take(a.lxw_strerror, "lxw_strerror");
        return lib.Complete() ? &a : nullptr;
    }();
    return api;
}

} // namespace

void ExportToXlsx(const TQRPreparedReport& report, const QString& fileName)
{
    std::deque<TQRPreparedPage> held;
    const std::vector<ExportRow> rows = ExportRows(report, held);
    const TExportColumns columns(rows);

    // The library is asked for before the workbook is made, so a missing one is reported while
    // nothing has been created.
    const TXlsxApi* const x = XlsxApi();
    if (!x)
        CannotCreate(fileName, QStringLiteral("the spreadsheet library (libxlsxwriter) cannot be loaded"));
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* book = x->workbook_new(path.constData());
    if (!book)
        CannotCreate(fileName);
    lxw_worksheet* sheet = x->workbook_add_worksheet(book, nullptr);
    // One format is made for each distinct look and used again by all cells that share it. The
    // formats belong to the workbook and are released with it, so nothing here frees them.
    QMap<QString, lxw_format*> formats;
    auto formatFor = [&](const TQRItem& item, const QString& numberFormat) {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(item.Font.Bold).arg(item.Font.Italic).arg(item.Alignment)
                                .arg(numberFormat).arg(item.Font.Color.rgb());
        auto it = formats.find(key);
        if (it != formats.end())
            return it.value();
        lxw_format* f = x->workbook_add_format(book);
        if (item.Font.Bold)
            x->format_set_bold(f);
        if (item.Font.Italic)
            x->format_set_italic(f);
        if (item.Alignment & Qt::AlignRight)
            x->format_set_align(f, LXW_ALIGN_RIGHT);
        else if (item.Alignment & Qt::AlignHCenter)
            x->format_set_align(f, LXW_ALIGN_CENTER);
        // rgb() carries the alpha value in its top byte, which the mask removes to leave the plain
        // red, green and blue that the library takes. Black is the default and needs no call.
        if (item.Font.Color != QColor(Qt::black))
            x->format_set_font_color(f, lxw_color_t(item.Font.Color.rgb() & 0xFFFFFF));
        if (!numberFormat.isEmpty()) {
            const QByteArray nf = numberFormat.toUtf8();
            x->format_set_num_format(f, nf.constData());
        }
        formats.insert(key, f);
        return f;
    };
    // Dates are the spreadsheet's own day counts, shown in the short date format.
    const QString dateFormat = FormatSettings.ShortDateFormat.isEmpty() ? QStringLiteral("d/mm/yyyy") : FormatSettings.ShortDateFormat;
    // Each column begins at 8 characters wide and grows with its longest text.
    std::vector<int> widths(size_t(columns.Count()), 8);
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<QString> cellText(widths.size());
        std::vector<const TQRItem*> cellItem(widths.size(), nullptr);
        // The count shows later whether a cell still stands for a single value. A cell shared by
        // several texts is written as text whatever their kinds, and takes its look from the first
        // of them.
        std::vector<int> cellItems(widths.size(), 0);
        for (const TQRItem* item : rows[r].items) {
            const size_t c = size_t(columns.ColumnOf(*rows[r].band, *item));
            // Two texts in one column of one row share the cell.
            cellText[c] = cellText[c].isEmpty() ? item->Text : cellText[c] + QLatin1Char(' ') + item->Text;
            if (!cellItem[c])
                cellItem[c] = item;
            ++cellItems[c];
        }
        for (size_t c = 0; c < widths.size(); ++c) {
            const TQRItem* item = cellItem[c];
            if (!item)
                continue;
            const QString& text = cellText[c];
            // Two characters of room are added, with an upper limit of 60: a text of 5 keeps the
            // starting 8, one of 20 asks for 22, and one of 100 gets 60.
            widths[c] = std::max(widths[c], std::min(60, int(text.size()) + 2));
            // The cell's type is that of the field or expression behind the text, never guessed from
            // the text: a product named "007" stays a text, a number keeps the look it is shown with.
            const TQRValueKind kind = cellItems[c] == 1 ? item->ValueKind : qvText;
            double value = 0;
            int decimals = 0;
            bool thousands = false;
            if (kind == qvNumber && ParseShownNumber(text, value, decimals, thousands)) {
                // The format is rebuilt from what the text showed: "1,234.50" is stored as 1234.5
                // with "#,##0.00", and "7" as 7 with "0".
                QString nf = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
                if (decimals > 0)
                    nf += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
                x->worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, formatFor(*item, nf));
            } else if (kind == qvDate && item->Value > 0) {
                QString nf = dateFormat;
                // Whole numbers are days and the fraction is the time of day, so 45000 shows a
                // date alone and 45000.5 also its time, 12:00.
                if (item->Value != std::floor(item->Value))
                    nf += QStringLiteral(" hh:mm");
                x->worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), item->Value, formatFor(*item, nf));
            } else if (!text.trimmed().isEmpty() || kind == qvText) {
                // Texts are shared strings, never formulas: "=1+2" stays the text it is.
                const QByteArray utf8 = text.toUtf8();
                // Numbers that could not be parsed and dates without a value end up here too,
                // unless they are blank. Being written as strings, the texts do without the
                // apostrophe that CsvCell needs.
                x->worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), formatFor(*item, QString()));
            }
        }
    }
    // The widths are known only once all rows have been measured, hence a loop of its own after
    // the cells.
    for (size_t c = 0; c < widths.size(); ++c)
        x->worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    const QByteArray title = report.Title.toUtf8();
    lxw_doc_properties props{};
    // The library's structure holds plain char pointers, so the cast is needed, and title stays a
    // named variable to keep the bytes alive while props points at them.
    props.title = const_cast<char*>(title.constData());
    x->workbook_set_properties(book, &props);
    // The file is put together and written in this call, so errors such as an unwritable folder
    // show up here. It also frees the workbook with its sheet and formats, and none of them may be
    // used afterwards.
    const lxw_error err = x->workbook_close(book);
    if (err != LXW_NO_ERROR)
        CannotCreate(fileName, QString::fromUtf8(x->lxw_strerror(err)));
}

void ExportToText(const TQRPreparedReport& report, const QString& fileName)
{
    constexpr double charWidth = 6.5; // report pixels per character of 8-point text
    QString out;
    for (int n = 0; n < report.PageCount(); ++n) {
        const TQRPreparedPage& page = report.Page(n);
        // Text lines by their top; each item placed at its character column.
        std::vector<const TQRItem*> texts;
        for (const TQRItem& i : page.Items)
            if (i.Kind == ikText && !i.Text.isEmpty())
                texts.push_back(&i);
        std::stable_sort(texts.begin(), texts.end(), [](const TQRItem* a, const TQRItem* b) {
            if (std::abs(a->Rect.top() - b->Rect.top()) > 2)
                return a->Rect.top() < b->Rect.top();
            return a->Rect.left() < b->Rect.left();
        });
        // The leftmost text of the page becomes column 0, which drops the page's margin. Starting
        // from the page width gives min() an upper bound to work from.
        double left = page.Size.width();
        for (const TQRItem* t : texts)
            left = std::min(left, t->Rect.left());
        std::vector<std::pair<double, QString>> lines; // top, text
        int widest = 0;
        for (const TQRItem* t : texts) {
            const QStringList parts = t->Text.split(QLatin1Char('\n'));
            const double lh = QRLineHeight(t->Font);
            for (int k = 0; k < parts.size(); ++k) {
                // The parts of a text with several lines are placed one by one at their own
                // heights, so they meet the lines of texts standing beside them.
                const double top = t->Rect.top() + k * lh;
                auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return std::abs(l.first - top) <= 2; });
                if (it == lines.end()) {
                    // Growing the vector invalidates the iterator, so it is taken anew from the
                    // end.
                    lines.emplace_back(top, QString());
                    it = lines.end() - 1;
                }
                QString& line = it->second;
                // Positions become characters by dividing by 6.5: a text 65 pixels right of the
                // margin starts in column 10. A right-aligned text of 5 characters ending at 130
                // pixels ends at column 20 and so starts in 15.
                int col = int(std::lround((t->Rect.left() - left) / charWidth));
                if (t->Alignment & Qt::AlignRight)
                    col = int(std::lround((t->Rect.right() - left) / charWidth)) - int(parts[k].size());
                else if (t->Alignment & Qt::AlignHCenter)
                    col = int(std::lround((t->Rect.center().x() - left) / charWidth)) - int(parts[k].size()) / 2;
                col = std::max(col, 0);
                // When the place is already taken, the text moves one space behind what is there,
                // so nothing is overwritten: with 12 characters on the line, a text meant for
                // column 9 starts in 13.
                if (col < line.size())
                    col = line.isEmpty() ? 0 : int(line.size()) + 1;
                line = line.leftJustified(col, QLatin1Char(' ')) + parts[k];
                widest = std::max(widest, int(line.size()));
            }
        }
        // Lines were added as they were met, and a lower line of a tall text may have come before
        // a line that stands above it.
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& l : lines)
            out += l.second + QLatin1String("\r\n");
        // A rule closes each page, as wide as its longest line but at least 80 dashes.
        out += QString(std::max(widest, 80), QLatin1Char('-')) + QLatin1String("\r\n");
    }
    WriteFile(fileName, out.toUtf8());
}

QStringList ExportToSvg(const TQRPreparedReport& report, const QString& fileName)
{
    QStringList files;
    for (int i = 0; i < report.PageCount(); ++i) {
        const TQRPreparedPage& page = report.Page(i);
        // Pages are numbered from 1 in the names, and a report of a single page gets "_1" as well.
        // The returned list holds the names really used.
        const QString name = QRPageFileName(fileName, i + 1);
        {
            // As in ExportToPdf, the plain open serves to report the reason of a failure, and the
            // file is closed again before the generator writes it.
            QFile probe(name);
            if (!probe.open(QIODevice::WriteOnly))
                CannotCreate(name, probe.errorString());
        }
        QSvgGenerator svg;
        svg.setFileName(name);
        svg.setSize(page.Size.toSize());
        // With the view box equal to the size, one unit of the drawing is one report pixel, so the
        // page is painted without a scale.
        svg.setViewBox(QRectF(QPointF(0, 0), page.Size));
        svg.setResolution(int(QRPixelsPerInch));
        svg.setTitle(report.Title);
        QPainter p;
        if (!p.begin(&svg))
            CannotCreate(name);
        PaintQRPage(p, page);
        p.end();
        files << name;
    }
    return files;
}

QStringList ExportToJpeg(const TQRPreparedReport& report, const QString& fileName)
{
    QStringList files;
    for (int i = 0; i < report.PageCount(); ++i) {
        const QString name = QRPageFileName(fileName, i + 1);
        // save() gives no reason when it fails, so the message names the file alone.
        if (!RenderQRPage(report.Page(i)).save(name, "JPEG", 90))
            CannotCreate(name);
        files << name;
    }
    return files;
}

void ExportToHtml(const TQRPreparedReport& report, const QString& fileName, const QString& contentsTitle)
{
    QString html;
    html += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + report.Title.toHtmlEscaped()
            + QLatin1String("</title>\n<style>\nbody { background: #808080; margin: 0; }\n"
                            ".page { position: relative; background: #fff; margin: 10px auto; overflow: hidden; }\n"
                            ".t { position: absolute; white-space: pre; line-height: normal; }\n"
                            ".c { overflow: hidden; }\n"
                            ".l, .r, .i { position: absolute; }\n</style>\n</head>\n<body>\n");
    // QString::number writes a decimal point in every locale, as CSS demands; 12.5 becomes
    // "12.50px".
    auto px = [](double v) { return QString::number(v, 'f', 2) + QLatin1String("px"); };
    if (!contentsTitle.isEmpty()) {
        html += QLatin1String("<div class=\"toc\" style=\"background:#fff;margin:10px auto;padding:8px;width:300px;font-family:sans-serif\">\n<h2>")
                + contentsTitle.toHtmlEscaped() + QLatin1String("</h2>\n<ul>\n");
        for (int i = 1; i <= report.PageCount(); ++i)
            html += QStringLiteral("<li><a href=\"#page%1\">Page %1</a></li>\n").arg(i);
        html += QLatin1String("</ul>\n</div>\n");
    }
    int pageNo = 0;
    for (int n = 0; n < report.PageCount(); ++n) {
        const TQRPreparedPage& page = report.Page(n);
        html += QStringLiteral("<div class=\"page\" id=\"page%3\" style=\"width:%1;height:%2\">\n").arg(px(page.Size.width()), px(page.Size.height())).arg(++pageNo);
        // The order of the items is kept because it is also the painting order: among blocks
        // placed this way, a later one covers an earlier one.
        for (const TQRItem& item : page.Items) {
            switch (item.Kind) {
            case ikText: {
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;font-family:'%5';font-size:%6pt;color:%7")
                                    .arg(px(item.Rect.left()), px(item.Rect.top()), px(item.Rect.width()), px(item.Rect.height()),
                                         QRFontFamily(item.Font.Name))
                                    .arg(item.Font.Size)
                                    .arg(CssColor(item.Font.Color));
                if (item.Font.Bold)
                    style += QLatin1String(";font-weight:bold");
                if (item.Font.Italic)
                    style += QLatin1String(";font-style:italic");
                if (item.Font.Underline)
                    style += QLatin1String(";text-decoration:underline");
                if (item.Alignment & Qt::AlignRight)
                    style += QLatin1String(";text-align:right");
                else if (item.Alignment & Qt::AlignHCenter)
                    style += QLatin1String(";text-align:center");
                if (item.BrushColor.isValid())
                    style += QLatin1String(";background:") + CssColor(item.BrushColor);
                // The text is escaped first and its line breaks are turned into tags after that;
                // the other way round the tags themselves would be escaped. "a<b" with "c" on a
                // second line becomes "a&lt;b<br>c". It enters through one arg() call, so a "%1"
                // in a text stays as it is.
                html += QStringLiteral("<div class=\"t%1\" style=\"%2\">%3</div>\n")
                            .arg(item.Clip ? QStringLiteral(" c") : QString(), style,
                                 item.Text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
                break;
            }
            case ikLine: {
                // A line may run leftward or upward and then has a negative width or height;
                // normalizing makes both positive.
                const QRectF r = item.Rect.normalized();
                const QString border = QStringLiteral("%1 %2 %3").arg(px(item.PenWidth),
                    item.PenStyle == Qt::DotLine ? QStringLiteral("dotted") : item.PenStyle == Qt::DashLine ? QStringLiteral("dashed") : QStringLiteral("solid"),
                    CssColor(item.PenColor));
                // A line is a block with a single border, moved by half the pen's width so that
                // the stroke is centred on it: a level line at 100 with a pen of 2 has its top at
                // 99.
                if (r.height() < 0.01)
                    html += QStringLiteral("<div class=\"l\" style=\"left:%1;top:%2;width:%3;border-top:%4\"></div>\n")
                                .arg(px(r.left()), px(r.top() - item.PenWidth / 2), px(r.width()), border);
                else
                    html += QStringLiteral("<div class=\"l\" style=\"left:%1;top:%2;height:%3;border-left:%4\"></div>\n")
                                .arg(px(r.left() - item.PenWidth / 2), px(r.top()), px(r.height()), border);
                break;
            }
            case ikRectangle:
            case ikEllipse: {
                // With border-box the border is counted in the width and height, so a thick pen
                // does not make the shape larger than its rectangle.
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;box-sizing:border-box")
                                    .arg(px(item.Rect.left()), px(item.Rect.top()), px(item.Rect.width()), px(item.Rect.height()));
                if (item.PenWidth > 0)
                    style += QStringLiteral(";border:%1 solid %2").arg(px(item.PenWidth), CssColor(item.PenColor));
                if (item.BrushColor.isValid())
                    style += QLatin1String(";background:") + CssColor(item.BrushColor);
                if (item.Kind == ikEllipse)
                    style += QLatin1String(";border-radius:50%");
                html += QStringLiteral("<div class=\"r\" style=\"%1\"></div>\n").arg(style);
                break;
            }
            case ikImage: {
                // The picture is placed in the page itself as base64 text, so the report stays one
                // file without pictures beside it.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.Image.save(&buffer, "PNG");
                html += QStringLiteral("<img class=\"i\" style=\"left:%1;top:%2;width:%3;height:%4\" src=\"data:image/png;base64,%5\">\n")
                            .arg(px(item.Rect.left()), px(item.Rect.top()), px(item.Rect.width()), px(item.Rect.height()),
                                 QString::fromLatin1(png.toBase64()));
                break;
            }
            }
        }
        html += QLatin1String("</div>\n");
    }
    html += QLatin1String("</body>\n</html>\n");
    WriteFile(fileName, html.toUtf8());
}

void ExportToRtf(const TQRPreparedReport& report, const QString& fileName)
{
    // Every item in a frame placed on the page, so that the layout stays as printed.
    QStringList fonts;
    // Fonts and colours are collected while the body is built, and the tables at the head are
    // written from these lists afterwards. Black comes first in the list whatever the report uses.
    QList<QColor> colors{QColor(Qt::black)};
    auto fontIndex = [&](const QString& name) {
        const QString family = QRFontFamily(name);
        int i = int(fonts.indexOf(family));
        if (i < 0) {
            fonts << family;
            i = int(fonts.size()) - 1;
        }
        return i;
    };
    auto colorIndex = [&](const QColor& c) {
        int i = int(colors.indexOf(c.toRgb()));
        if (i < 0) {
            colors << c.toRgb();
            i = int(colors.size()) - 1;
        }
        // The colour table opens with an empty entry, the reader's automatic colour, which has
        // number 0. The first listed colour is therefore 1, and black is "\cf1".
        return i + 1;
    };
    // RTF measures in twips, 1440 to the inch; at 15 to the pixel, 100 pixels become 1500.
    auto tw = [](double px) { return QString::number(qRound(px * 15)); };
    QString body;
    for (int p = 0; p < report.PageCount(); ++p) {
        const TQRPreparedPage& page = report.Page(p);
        if (p > 0)
            body += QLatin1String("\\page\n");
        for (const TQRItem& item : page.Items) {
            const QRectF r = item.Rect.normalized();
            // Positions are taken from the page's edges, and the minus before the height makes it
            // exact rather than a least height. Width and height are at least one pixel, so that a
            // line, flat in one direction, still has a frame.
            const QString frame = QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4")
                                      .arg(tw(r.left()), tw(r.top()), tw(std::max(1.0, r.width())), tw(std::max(1.0, r.height())));
            switch (item.Kind) {
            case ikText: {
                QString words = frame;
                if (item.Alignment & Qt::AlignRight)
                    words += QLatin1String("\\qr");
                else if (item.Alignment & Qt::AlignHCenter)
                    words += QLatin1String("\\qc");
                // RTF counts font sizes in half points, so 8-point text is "\fs16".
                words += QStringLiteral("\\f%1\\fs%2\\cf%3").arg(fontIndex(item.Font.Name)).arg(qRound(item.Font.Size * 2)).arg(colorIndex(item.Font.Color));
                if (item.Font.Bold)
                    words += QLatin1String("\\b");
                if (item.Font.Italic)
                    words += QLatin1String("\\i");
                if (item.Font.Underline)
                    words += QLatin1String("\\ul");
                body += QStringLiteral("{%1 %2\\par}\n").arg(words, RtfEscape(item.Text));
                break;
            }
            case ikLine: {
                // A level line is the top border of its frame and any other the left border. The
                // paragraph inside is set in 1-point type so that its own line of text takes
                // hardly any height.
                const QString side = r.height() < 0.01 ? QStringLiteral("\\brdrt") : QStringLiteral("\\brdrl");
                body += QStringLiteral("{%1%2\\brdrs\\brdrw%3\\brdrcf%4 \\fs2\\par}\n")
                            .arg(frame, side).arg(std::max(1, qRound(item.PenWidth * 15))).arg(colorIndex(item.PenColor));
                break;
            }
            case ikRectangle:
            case ikEllipse:
                // Frames have straight borders only, so an ellipse appears as the box around it. A
                // shape without a pen adds nothing, as its filling is not written.
                if (item.PenWidth > 0)
                    body += QStringLiteral("{%1\\box\\brdrs\\brdrw%2\\brdrcf%3 \\fs2\\par}\n")
                                .arg(frame).arg(std::max(1, qRound(item.PenWidth * 15))).arg(colorIndex(item.PenColor));
                break;
            case ikImage: {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.Image.save(&buffer, "PNG");
                // picw and pich give the picture's own pixels, the goal values the size it takes
                // on the page in twips; together they scale it to the item's rectangle.
                body += QStringLiteral("{%1{\\pict\\pngblip\\picw%2\\pich%3\\picwgoal%4\\pichgoal%5\n%6}\\par}\n")
                            .arg(frame).arg(item.Image.width()).arg(item.Image.height()).arg(tw(r.width()), tw(r.height()),
                                                                                              QString::fromLatin1(png.toHex()));
                break;
            }
            }
        }
    }
    // The head is written now, after the body, because only now are the lists of fonts and colours
    // complete.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(fonts[i]);
    out += QLatin1String("}\n{\\colortbl;");
    for (const QColor& c : colors)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    out += QLatin1String("}\n");
    if (report.PageCount() > 0) {
        // The paper of the first page is set for the whole document. Margins are 0 because the
        // frames already hold positions measured from the paper's edge.
        const QSizeF s = report.Page(0).Size;
        out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
                   .arg(tw(s.width()), tw(s.height()), s.width() > s.height() ? QStringLiteral("\\landscape") : QString());
    }
    out += body + QLatin1String("}\n");
    // Characters outside Latin-1 do not survive this step, so the report's texts have to come out
    // of RtfEscape in a form that does.
    WriteFile(fileName, out.toLatin1());
}

QStringList ExportQRReport(const TQRPreparedReport& report, TQRExportFormat format, const QString& fileName,
                           const TQRPdfInfo& info, const QString& htmlContentsTitle)
{
    // The check is optional and runs before a file is opened.
    if (QRPagesCheck)
        QRPagesCheck(report);
    switch (format) {
    case qefPdf: ExportToPdf(report, fileName, info); break;
    case qefCsv: ExportToCsv(report, fileName); break;
    case qefXlsx: ExportToXlsx(report, fileName); break;
    case qefText: ExportToText(report, fileName); break;
    // SVG and JPEG give one file per page and return their own lists; the other formats leave the
    // switch and return the one name they were given.
    case qefSvg: return ExportToSvg(report, fileName);
    case qefHtml: ExportToHtml(report, fileName, htmlContentsTitle); break;
    case qefPrepared: report.SaveToFile(fileName); break;
    case qefRtf: ExportToRtf(report, fileName); break;
    case qefJpeg: return ExportToJpeg(report, fileName);
    }
    return {fileName};
}

namespace {

// The printer's paper for a page: its size, turned to landscape when the page is wider than high, so
// that the portrait and landscape pages of one document (a composite report) each print whole.
void SetPrinterPage(QPrinter& printer, const TQRPreparedPage& page)
{
    const bool landscape = page.Size.width() > page.Size.height();
    // The paper is described upright and the orientation turns it: a page of 297 by 210 mm is set
    // as 210 by 297 paper in landscape. Giving the wide size together with landscape would turn it
    // twice.
    const double w = PixelsToMm(landscape ? page.Size.height() : page.Size.width());
    const double h = PixelsToMm(landscape ? page.Size.width() : page.Size.height());
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

} // namespace

namespace {
// Declared ahead because PrintQRReport uses it before its definition further down.
void PrintPages(const TQRPreparedReport& report, QPrinter& printer);
}

void PrintQRReport(const TQRPreparedReport& report, QPrinter& printer)
{
    // PrintPages reads the first page without asking whether there is one, so an empty report has
    // to end here.
    if (report.PageCount() == 0)
        return;
    if (QRPagesCheck)
        QRPagesCheck(report);
    if (!QRPrinterSeam) {
        PrintPages(report, printer);
        return;
    }
    // The job goes to a PDF file that the seam is handed instead of the printer.
    const QString pdf = QRNewTempFile();
    // The guard removes the job's file however the function is left, also when printing or OnJob
    // throws.
    const auto removeJob = qScopeGuard([&pdf] { QFile::remove(pdf); });
    // The name is read before the printer is switched to PDF output below; an unnamed printer
    // counts as the seam's default one.
    const QString printerName = printer.printerName().isEmpty() ? QRPrinterSeam->DefaultPrinter : printer.printerName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintPages(report, printer);
    // The file is complete at this point because PrintPages has ended its painter, which closes
    // the document.
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        throw EPrinter(QStringLiteral("The print job could not be read back"));
    const QByteArray bytes = f.readAll();
    if (QRPrinterSeam->OnJob)
        QRPrinterSeam->OnJob(bytes, printerName);
}

QStringList QRPrinterNames()
{
    // Asking the seam first lets lists and default names match the place where PrintQRReport sends
    // its jobs.
    return QRPrinterSeam ? QRPrinterSeam->Printers : QPrinterInfo::availablePrinterNames();
}

QString QRDefaultPrinterName()
{
    return QRPrinterSeam ? QRPrinterSeam->DefaultPrinter : QPrinterInfo::defaultPrinterName();
}

void PrintQRReportOnDefaultPrinter(const TQRPreparedReport& report, int copies)
{
    const QString name = QRDefaultPrinterName();
    // This comes before the test for pages, so a missing default printer is reported even for an
    // empty report, which otherwise ends quietly.
    if (name.isEmpty())
        throw EPrinter(QStringLiteral("There is no default printer."));
    if (report.PageCount() == 0)
        return;
    std::unique_ptr<QPrinter> printer;
    // With a seam the printer is not bound to the default device and its name is not set here.
    if (QRPrinterSeam)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    else
        printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!QRPrinterSeam)
        printer->setPrinterName(name);
    printer->setDocName(report.Title);
    // A count of 0 or less prints one copy.
    printer->setCopyCount(std::max(1, copies));
    PrintQRReport(report, *printer);
}

namespace {

void PrintPages(const TQRPreparedReport& report, QPrinter& printer)
{
    // The painter's origin is then the paper's corner, not that of the printable area. The
    // report's coordinates already include its margins, which would otherwise be added twice.
    printer.setFullPage(true);
    int from = 1, to = report.PageCount();
    // Page numbers count from 1 and include both ends. In a report of 10 pages a range of 3 to 20
    // prints 3 to 10, and an end of 0 means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(report.PageCount(), printer.toPage() > 0 ? printer.toPage() : report.PageCount());
    }
    // The paper is set before painting begins, since that starts the first sheet.
    SetPrinterPage(printer, report.Page(from - 1));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EInOutError(QStringLiteral("The printer \"%1\" cannot be opened").arg(printer.printerName()));
    const double scale = printer.logicalDpiX() / QRPixelsPerInch;
    // Copies the printer cannot make itself (a PDF printer) are printed here, collated or not.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // The sheets are listed in the order they are printed. Two copies of pages 1 and 2 give 1, 2,
    // 1, 2 when collated and 1, 1, 2, 2 when not.
    std::vector<int> order;
    if (printer.collateCopies())
        for (int c = 0; c < copies; ++c)
            for (int i = from; i <= to; ++i)
                order.push_back(i);
    else
        for (int i = from; i <= to; ++i)
            for (int c = 0; c < copies; ++c)
                order.push_back(i);
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0) {
            // The new sheet takes the layout in force when it starts, so a landscape page after a
            // portrait one needs its layout set before newPage().
            SetPrinterPage(printer, report.Page(order[k] - 1));
            printer.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        PaintQRPage(painter, report.Page(order[k] - 1));
        painter.restore();
    }
    painter.end();
}

} // namespace

bool PrintQRReportWithDialog(const TQRPreparedReport& report, QWidget* parent)
{
    // False means that nothing was printed, either because the report has no pages or because the
    // user cancelled. Printing that fails throws instead.
    if (report.PageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // The range is filled in for the dialog or hook to show. PrintPages heeds it only when a page
    // range has been chosen there.
    printer.setFromTo(1, report.PageCount());
    printer.setDocName(report.Title);
    if (QRPrintDialogHook) {
        if (!QRPrintDialogHook(printer, parent))
            return false;
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, report.PageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The printer carries the choices made in the dialog or hook, such as copies, range and
    // collation, into the job.
    PrintQRReport(report, printer);
    return true;
}
