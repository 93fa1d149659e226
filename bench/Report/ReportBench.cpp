// A 50-page listing of 5,000 rows with the report engine, set up, prepared and written to PDF, against
// QPainter drawing the same texts and lines at the same places straight to a QPdfWriter.
#include "bench/BenchSupport.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/Rtl.h"

#include <QDir>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

using namespace BenchSupport;

namespace {

constexpr int RowCount = 5000;
constexpr int RowsPerPage = 100;

struct Row {
    QString farm, pdk, item;
    double cost;
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        for (int i = 0; i < RowCount; ++i)
            r.push_back({QStringLiteral("Farm %1").arg(i / 1000 + 1), QStringLiteral("Paddock %1").arg(i / 50 + 1),
                         QStringLiteral("Chemical application %1").arg(i % 37), 10 + (i % 97) * 1.37});
        return r;
    }();
    return rows;
}

QString TempFile(const char* name)
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("kxbench-XXXXXX")));
    return dir.filePath(QString::fromLatin1(name));
}

// The listing: page header with "Page n of N", column heads, a detail row of four columns sized so
// that a hundred rows fill a page, and the page footer with the date.
void ReportEngine()
{
    TQRMemorySource source(QStringLiteral("Qry"), {QStringLiteral("Farm"), QStringLiteral("Pdk"), QStringLiteral("Item"), QStringLiteral("Cost")});
    for (const Row& r : Rows())
        source.AddRow({r.farm, r.pdk, r.item, r.cost});
    TQuickRep rep;
    rep.DataSet = &source;
    rep.Font.Size = 6;
    rep.ReportTitle = QStringLiteral("Chemical applications");
    TQRBand* header = rep.AddBand(rbPageHeader, QStringLiteral("PageHeaderBand"));
    header->Height = 14;
    auto* pages = header->Add<TQRSysData>(QStringLiteral("PageOfPages"));
    pages->Data = qrsPageNumberOfCount;
    pages->AlignToBand = true;
    pages->Alignment = taRightJustify;
    TQRBand* heads = rep.AddBand(rbColumnHeader, QStringLiteral("ColHead"));
    heads->Height = 14;
    heads->Frame.DrawBottom = true;
    heads->AddLabel(QStringLiteral("l1"), QStringLiteral("Farm"), 0, 0);
    heads->AddLabel(QStringLiteral("l2"), QStringLiteral("Paddock"), 120, 0);
    heads->AddLabel(QStringLiteral("l3"), QStringLiteral("Item"), 260, 0);
    heads->AddLabel(QStringLiteral("l4"), QStringLiteral("Cost"), 560, 0);
    TQRBand* footer = rep.AddBand(rbPageFooter, QStringLiteral("PageFooter"));
    footer->Height = 14;
    footer->Add<TQRSysData>(QStringLiteral("QRSysData1"))->Data = qrsDateTime;
    TQRBand* details = rep.AddBand(rbDetail, QStringLiteral("Details"));
    details->Height = (rep.PrintableHeight() - header->Height - heads->Height - footer->Height) / RowsPerPage - 0.001;
    details->AddDBText(QStringLiteral("d1"), QStringLiteral("Farm"), 0, 0);
    details->AddDBText(QStringLiteral("d2"), QStringLiteral("Pdk"), 120, 0);
    details->AddDBText(QStringLiteral("d3"), QStringLiteral("Item"), 260, 0);
    auto* cost = details->AddDBText(QStringLiteral("d4"), QStringLiteral("Cost"), 560, 0);
    cost->Mask = QStringLiteral("#,##0.00");
    cost->AutoSize = false;
    cost->Width = 80;
    cost->Alignment = taRightJustify;
    const TQRPreparedReport& prepared = rep.Prepare();
    ExportToPdf(prepared, TempFile("engine.pdf"));
    if (prepared.PageCount() != RowCount / RowsPerPage)
        std::fprintf(stderr, "the report has %d pages\n", prepared.PageCount());
}

// The same page drawn by hand: the page number right-aligned at the top, the column heads with a line
// under them, a hundred rows of four columns (the cost formatted and right-aligned) and the date at the
// bottom, in the same font, at the same places, on A4 at the same resolution.
void PainterToPdf()
{
    QPdfWriter writer(TempFile("painter.pdf"));
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.scale(writer.resolution() / QRPixelsPerInch, writer.resolution() / QRPixelsPerInch);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(6 * QRPixelsPerInch / writer.logicalDpiY());
    painter.setFont(font);
    // Text is measured at 96 dots per inch, in the units the page is drawn in.
    QImage measure(1, 1, QImage::Format_ARGB32);
    measure.setDotsPerMeterX(3780);
    measure.setDotsPerMeterY(3780);
    QFont measureFont(QStringLiteral("Liberation Sans"));
    measureFont.setPointSizeF(6);
    const QFontMetricsF fm(measureFont, &measure);
    const double lineHeight = fm.height();
    const double left = MmToPixels(10), top = MmToPixels(10), width = MmToPixels(190), height = MmToPixels(277);
    const double rowHeight = (height - 3 * 14) / RowsPerPage - 0.001;
    const int pages = RowCount / RowsPerPage;
    const QString date = DateTimeToStr(Now());
    const auto text = [&](double x, double y, const QString& t, bool right = false, double w = 0) {
        const double tw = fm.horizontalAdvance(t);
        painter.drawText(QRectF(right ? x + w - tw : x, y, tw + lineHeight, lineHeight), Qt::AlignLeft | Qt::AlignTop, t);
    };
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        double y = top;
        text(left, y, QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages), true, width);
        y += 14;
        text(left, y, QStringLiteral("Farm"));
        text(left + 120, y, QStringLiteral("Paddock"));
        text(left + 260, y, QStringLiteral("Item"));
        text(left + 560, y, QStringLiteral("Cost"));
        painter.drawLine(QPointF(left, y + 14), QPointF(left + width, y + 14));
        y += 14;
        for (int i = page * RowsPerPage; i < (page + 1) * RowsPerPage; ++i) {
            const Row& r = Rows()[size_t(i)];
            text(left, y, r.farm);
            text(left + 120, y, r.pdk);
            text(left + 260, y, r.item);
            text(left + 560, y, FormatFloat(QStringLiteral("#,##0.00"), r.cost), true, 80);
            y += rowHeight;
        }
        text(left, top + height - 14, date);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TPairBench bench("The report engine against QPainter drawing the same page straight to PDF");
    bench.Add({"report: 50 pages, 5,000 rows, prepare plus PDF / QPainter to QPdfWriter", {nullptr, ReportEngine},
               {nullptr, PainterToPdf}, 7, "1.5"});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    Rows();
    bench.Run();
    return 0;
}
