#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Report.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Report/TestHelpers.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A report of the rows "Row 0" ... with "Page n of N" in its page header.
std::unique_ptr<TQuickRep> RowsReport(TQRMemorySource& src, int rows)
{
    for (int i = 0; i < rows; ++i)
        src.AddRow({QString("Row %1").arg(i)});
    auto rep = std::make_unique<TQuickRep>();
    rep->ReportTitle = "Rows";
    rep->DataSet = &src;
    auto* pages = rep->AddBand(rbPageHeader, "PageHeaderBand")->Add<TQRSysData>("PageOfPages");
    pages->Data = qrsPageNumberOfCount;
    rep->AddBand(rbDetail, "Details")->AddDBText("n", "N", 0);
    return rep;
}

QString PdfText(const QByteArray& pdf)
{
    TestSupport::TempFolder dir;
    QFile f(dir.File("job.pdf"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    return RunProgram("pdftotext", {dir.File("job.pdf"), "-"});
}

} // namespace

// Preview hands the prepared pages of a report, or of a composite with its first report, to the
// registered previewer and returns when it does; without a previewer it raises.
TEST(ReportPreviewer, PreviewGoesThroughTheRegisteredPreviewer)
{
    TQRMemorySource a("Qry", {"N"}), b("Qry", {"N"});
    auto first = RowsReport(a, 60);
    auto second = RowsReport(b, 10);
    std::vector<TQRPreviewRequest> seen;
    std::vector<QString> firstPages;
    TQRPreviewer old = RegisterPreviewClass([&](const TQRPreviewRequest& r) {
        seen.push_back(r);
        firstPages.push_back(r.Pages->PageText(0));
    });
    first->Preview();
    TQRCompositeReport composite;
    composite.Reports = {first.get(), second.get()};
    composite.Preview();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Report, first.get());
    EXPECT_EQ(seen[0].Composite, nullptr);
    EXPECT_TRUE(firstPages[0].contains("Page 1 of 2"));
    EXPECT_EQ(seen[1].Report, first.get());
    EXPECT_EQ(seen[1].Composite, &composite);
    EXPECT_EQ(seen[1].Pages, &composite.Prepared());
    EXPECT_TRUE(firstPages[1].contains("Page 1 of 3"));
    RegisterPreviewClass(nullptr);
    EXPECT_THROW(first->Preview(), Exception);
    RegisterPreviewClass(old);
}

// Printing without a dialog goes to the default printer, here the seam, which is handed each job as
// a PDF; without a default printer nothing prints and EPrinter is raised.
TEST(ReportPreviewer, PrintsOnTheDefaultPrinterWithoutADialog)
{
    TQRMemorySource src("Qry", {"N"});
    auto rep = RowsReport(src, 120);
    std::vector<std::pair<QByteArray, QString>> jobs;
    TQRPrinterSeam seam{{"Office", "Shed"}, "Shed", [&](const QByteArray& pdf, const QString& printer) { jobs.emplace_back(pdf, printer); }};
    QRPrinterSeam = &seam;
    EXPECT_EQ(QRPrinterNames(), QStringList({"Office", "Shed"}));
    rep->Print();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].second, "Shed");
    const QString text = PdfText(jobs[0].first);
    EXPECT_EQ(text.count('\f'), 3);
    for (const char* page : {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"})
        EXPECT_TRUE(text.contains(page)) << page;
    PrintQRReportOnDefaultPrinter(rep->Prepared(), 2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(PdfText(jobs[1].first).count('\f'), 6);
    seam.DefaultPrinter.clear();
    EXPECT_THROW(rep->Print(), EPrinter);
    EXPECT_EQ(jobs.size(), 2u);
    QRPrinterSeam = nullptr;
}

// The HTML export heads the pages with a table of contents when given its title: a link to each page.
TEST(ReportPreviewer, HtmlExportHasATableOfContents)
{
    TQRMemorySource src("Qry", {"N"});
    auto rep = RowsReport(src, 120);
    const TQRPreparedReport& r = rep->Prepare();
    TestSupport::TempFolder dir;
    ExportQRReport(r, qefHtml, dir.File("Rows.htm"), {}, "Table Of Contents");
    ExportQRReport(r, qefHtml, dir.File("Plain.htm"));
    QFile f(dir.File("Rows.htm")), g(dir.File("Plain.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly) && g.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    const QString plain = QString::fromUtf8(g.readAll());
    EXPECT_TRUE(html.contains("<h2>Table Of Contents</h2>"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(html.contains(QString("<a href=\"#page%1\">Page %1</a>").arg(i))) << i;
        EXPECT_TRUE(html.contains(QString("id=\"page%1\"").arg(i))) << i;
    }
    EXPECT_FALSE(html.contains("#page4"));
    EXPECT_FALSE(plain.contains("Table Of Contents"));
}
