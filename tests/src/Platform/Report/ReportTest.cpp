#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Preview.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/RichText/RichText.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Report/TestHelpers.h"
#include "tests/src/Platform/Report/TestReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QPrinter>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

} // namespace

using ReportEngine = ReportFixture;

// The report prepared over rows in memory; the same report over a SQLite table is in DataSetTest.
TEST_F(ReportEngine, PreparesGroupsChildBandsPageNumbersAndSummary)
{
    const auto rows = TestReport::Rows();
    auto source = TestReport::MemorySource(rows);
    auto built = TestReport::Build(source.get());
    const TQRPreparedReport& prepared = built->report->Prepare();

    ASSERT_EQ(prepared.PageCount(), 3);
    const QString p1 = prepared.PageText(0), p2 = prepared.PageText(1), p3 = prepared.PageText(2);
    EXPECT_TRUE(p1.contains("Page 1 of 3")) << p1.toStdString();
    EXPECT_TRUE(p2.contains("Page 2 of 3"));
    EXPECT_TRUE(p3.contains("Page 3 of 3"));
    // The title on the first page only; column heads and the footer on every page.
    EXPECT_TRUE(p1.contains("Paddock Costs Report"));
    EXPECT_FALSE(p2.contains("Paddock Costs Report"));
    for (const QString& p : {p1, p2, p3}) {
        EXPECT_TRUE(p.contains("Paddock Item Cost Class"));
        EXPECT_TRUE(p.contains("Printed 7/03/2024 2:05:00 PM")) << p.toStdString();
    }
    // The second farm forces a new page: it starts the last page.
    EXPECT_FALSE(p1.contains("Riverside"));
    EXPECT_TRUE(p3.contains("Farm : Riverside"));
    // Group footers print with the last record of their group and the group's own total.
    for (const QString& farm : {QString("Hillview"), QString("Riverside")}) {
        const QString text = farm == "Hillview" ? p1 + "\n" + p2 : p3;
        EXPECT_TRUE(text.contains(farm + " farm total " + Money(TestReport::Total(rows, farm)))) << farm.toStdString();
        for (int p = 1; p <= 3; ++p) {
            const QString pdk = QString("%1 Pdk %2").arg(farm.left(1)).arg(p);
            EXPECT_TRUE(text.contains(pdk + " total " + Money(TestReport::Total(rows, farm, pdk)))) << pdk.toStdString();
        }
    }
    // Detail rows with the conditional column, and the notes of the rows that have them.
    EXPECT_TRUE(p1.contains("H Pdk 1 Item 1 111.25 Low"));
    EXPECT_TRUE(p3.contains("R Pdk 1 Item 1 211.25 High"));
    EXPECT_TRUE(p1.contains("H Pdk 1 Item 4 0.00 None"));
    EXPECT_TRUE(p1.contains("Checked Item 5 on H Pdk 1"));
    EXPECT_EQ(built->childPrints, 2 * 12); // two passes (counting and output) over 12 rows with notes
    // The summary.
    const double total = TestReport::Total(rows);
    int nonZero = 0;
    for (const auto& r : rows)
        nonZero += r.cost != 0;
    EXPECT_TRUE(p3.contains("Report total $" + Money(total))) << p3.toStdString();
    EXPECT_TRUE(p3.contains("Average " + FormatFloat("0.00", total / rows.size())));
    EXPECT_TRUE(p3.contains("Average of costs " + FormatFloat("0.00", total / nonZero)));
    EXPECT_TRUE(p3.contains("Over budget"));
    EXPECT_EQ(built->report->PageCount(), 3);
}

TEST_F(ReportEngine, BrokenOrUnwritableFilesRaise)
{
    TestSupport::TempFolder dir;
    QFile junk(dir.File("junk.qrp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a report at all");
    junk.close();
    TQRPreparedReport r;
    EXPECT_THROW(r.LoadFromFile(dir.File("junk.qrp")), EReadError);
    EXPECT_THROW(r.LoadFromFile(dir.File("missing.qrp")), EFOpenError);
    // A file cut short is refused whole.
    TQRMemorySource src("Qry", {"A"});
    src.AddRow({"x"});
    TQuickRep rep;
    rep.DataSet = &src;
    rep.AddBand(rbDetail, "Details")->AddDBText("a", "A", 0);
    const QByteArray bytes = rep.Prepare().SaveToBytes();
    EXPECT_THROW(r.LoadFromBytes(bytes.left(bytes.size() - 10)), EReadError);
    EXPECT_THROW(ExportToCsv(rep.Prepared(), dir.File("no/such/folder/x.csv")), EFCreateError);
    EXPECT_THROW(ExportToPdf(rep.Prepared(), dir.File("no/such/folder/x.pdf")), EFCreateError);
    EXPECT_THROW(ExportToXlsx(rep.Prepared(), dir.File("no/such/folder/x.xlsx")), EFCreateError);
}

TEST_F(ReportEngine, SpreadsheetCellsCannotBecomeFormulas)
{
    struct Case { const char* text; const char* safe; };
    const Case cases[] = {{"=1+2", "'=1+2"},     {"+SUM(A1)", "'+SUM(A1)"}, {"-2+3", "'-2+3"},
                          {"@cmd", "'@cmd"},     {"\tx", "'\tx"},         {"\rx", "'\rx"},
                          {"-12.50", "-12.50"},  {"+1,250", "+1,250"},     {"Wheat", "Wheat"},
                          {"", ""},              {"-", "'-"},
                          {"-$1,234.50", "-$1,234.50"}, {"-$1+cmd", "'-$1+cmd"}, {"+A1", "'+A1"}};
    for (const Case& c : cases)
        EXPECT_EQ(QRSpreadsheetSafeText(c.text), QString(c.safe)) << c.text;
}

TEST_F(ReportEngine, EmptyReportsPrintOnlyWhenAsked)
{
    TQRMemorySource empty("Qry", {"A"});
    TQuickRep rep;
    rep.DataSet = &empty;
    rep.AddBand(rbTitle, "Title")->AddLabel("t", "Title text", 0);
    rep.AddBand(rbDetail, "Details")->AddDBText("a", "A", 0);
    rep.AddBand(rbSummary, "Summary")->AddExpr("n", "'Rows: ' + STR(COUNT)", 0);
    EXPECT_EQ(rep.Prepare().PageCount(), 0);
    rep.PrintIfEmpty = true;
    ASSERT_EQ(rep.Prepare().PageCount(), 1);
    EXPECT_EQ(rep.Prepared().PageText(0), "Title text\nRows: 0");
    // Driven by OnNeedData that has nothing: no pages either.
    TQuickRep need;
    need.OnNeedData = [](TQuickRep*, bool& more) { more = false; };
    need.AddBand(rbTitle, "Title")->AddLabel("t", "Title text", 0);
    EXPECT_EQ(need.Prepare().PageCount(), 0);
}

TEST_F(ReportEngine, NeedDataDrivesTheReportAndItsSubDetails)
{
    // Sections of a report without a master dataset, as the budget report prints its operations:
    // the report asks for data once, a section band runs while sections remain, and a disabled band
    // under it still moves through the section's rows.
    const std::vector<std::pair<QString, QStringList>> sections = {
        {"Chemicals", {"Roundup", "Lontrel"}}, {"Fertilisers", {}}, {"Irrigation", {"Pump 1"}}};
    TQuickRep rep;
    int reportAsks = 0;
    size_t section = 0;
    int row = 0;
    rep.OnNeedData = [&](TQuickRep*, bool& more) { more = reportAsks++ == 0; };
    auto* heading = rep.AddSubDetail("grpOp");
    auto* headingLabel = heading->AddLabel("lblop", "", 0);
    heading->OnNeedData = [&](TQRSubDetail*, bool& more) { more = section < sections.size(); };
    heading->BeforePrint = [&](TQRBand*, bool& print) {
        row = 0;
        headingLabel->Caption = sections[section].first;
        print = !sections[section].second.isEmpty();
    };
    auto* type = rep.AddSubDetail("grpOpType", heading);
    type->Enabled = false;
    type->OnNeedData = [&](TQRSubDetail*, bool& more) {
        more = row < sections[section].second.size();
        if (!more)
            ++section;
    };
    auto* info = rep.AddSubDetail("info", type);
    auto* item = info->AddLabel("lblItem", "", 20);
    info->OnNeedData = [&](TQRSubDetail*, bool& more) { more = row < sections[section].second.size(); };
    info->BeforePrint = [&](TQRBand*, bool&) { item->Caption = sections[section].second[row++]; };
    rep.AddBand(rbSummary, "Summary")->AddLabel("end", "End of report", 0);

    ASSERT_EQ(rep.Prepare().PageCount(), 1);
    EXPECT_EQ(rep.Prepared().PageText(0), "Chemicals\nRoundup\nLontrel\nIrrigation\nPump 1\nEnd of report");
}

TEST_F(ReportEngine, SubDetailsWithTheirOwnRecordsHeadersAndFooters)
{
    TQRMemorySource crops("Qry", {"Crop"});
    crops.AddRow({"Wheat"});
    crops.AddRow({"Barley"});
    TQRMemorySource obs("Cmon", {"Crop", "Item"});
    TQuickRep rep;
    rep.DataSet = &crops;
    rep.AddDataSource(&obs);
    rep.AddBand(rbDetail, "Details")->AddDBText("c", "Crop", 0);
    auto* sub = rep.AddSubDetail("QRSubDetail2");
    sub->DataSet = &obs;
    sub->AddExpr("i", "'- ' + Cmon.Item + ' (' + Qry.Crop + ')'", 10);
    sub->HeaderBand = rep.AddBand(rbGroupHeader, "CmonHead");
    sub->HeaderBand->AddLabel("h", "Observations", 10);
    sub->FooterBand = rep.AddBand(rbGroupFooter, "CmonFoot");
    sub->FooterBand->AddExpr("n", "STR(COUNT) + ' seen'", 10)->Master = sub;
    static_cast<TQRExpr*>(sub->FooterBand->FindElement("n"))->ResetAfterPrint = true;
    sub->PrintIfEmpty = false;
    auto* notes = rep.AddSubDetail("QRSubDetail4");
    notes->AddLabel("o", "OBSERVATIONS & RECOMMENDATIONS", 0);
    // Each crop reloads its observations before they print.
    rep.BandOfType(rbDetail)->AfterPrint = [&](TQRBand*, bool) {
        Variant crop;
        crops.FieldValue("Crop", crop);
        obs.Clear();
        if (crop.toString() == "Wheat") {
            obs.AddRow({"Wheat", "Aphids"});
            obs.AddRow({"Wheat", "Rust"});
        }
    };
    ASSERT_EQ(rep.Prepare().PageCount(), 1);
    EXPECT_EQ(rep.Prepared().PageText(0),
              "Wheat\nObservations\n- Aphids (Wheat)\n- Rust (Wheat)\n2 seen\nOBSERVATIONS & RECOMMENDATIONS\n"
              "Barley\nOBSERVATIONS & RECOMMENDATIONS");
}

// Groups under a sub-detail break on the sub-detail's own records, and their footers and the
// sub-detail's footer read its fields, also when the fields are named without their dataset.
TEST_F(ReportEngine, GroupsAndFootersOfASubDetailReadItsOwnRecords)
{
    TQRMemorySource jobs("Qry", {"JobNo"});
    jobs.AddRow({7});
    TQRMemorySource batches("Batches", {"Product", "Batch", "Quantity"});
    batches.AddRow({"Roundup", "B1", 10});
    batches.AddRow({"Roundup", "B2", 5});
    batches.AddRow({"Lontrel", "L9", 2.5});
    TQuickRep rep;
    rep.DataSet = &jobs;
    rep.AddBand(rbDetail, "Details")->AddExpr("job", "'Job ' + STR(JobNo)", 0);
    TQRSubDetail* sub = rep.AddSubDetail("BatchBand");
    sub->DataSet = &batches;
    sub->AddDBText("b", "Batch", 20);
    sub->AddDBText("q", "Quantity", 100);
    TQRBand* productFooter = rep.AddBand(rbGroupFooter, "ProductFooter");
    productFooter->AddDBText("fp", "Product", 10);
    TQRExpr* productSum = productFooter->AddExpr("fq", "SUM(Quantity)", 100);
    productSum->Master = sub;
    productSum->ResetAfterPrint = true;
    TQRGroup* product = rep.AddGroup("ProductGroup", "Product", productFooter);
    product->Master = sub;
    product->AddDBText("p", "Product", 10);
    sub->FooterBand = rep.AddBand(rbGroupFooter, "BatchFooter");
    TQRExpr* all = sub->FooterBand->AddExpr("all", "'All: ' + STR(SUM(Quantity)) + ' in ' + STR(COUNT)", 0);
    all->Master = sub;
    ASSERT_EQ(rep.Prepare().PageCount(), 1);
    EXPECT_EQ(rep.Prepared().PageText(0).toStdString(),
              "Job 7\nRoundup\nB1 10\nB2 5\nRoundup 15\nLontrel\nL9 2.5\nLontrel 2.5\nAll: 17.5 in 3");
}

TEST_F(ReportEngine, BandsStretchWrapAndBreakPages)
{
    TQRMemorySource src("Qry", {"Text"});
    const QString longText = "The paddock was sprayed after the rain with the boom at a low height to keep the drift "
                             "away from the creek flats and the neighbour's vines.";
    for (int i = 0; i < 40; ++i)
        src.AddRow({QString("%1. %2").arg(i + 1).arg(longText)});
    TQuickRep rep;
    rep.DataSet = &src;
    TQRBand* d = rep.AddBand(rbDetail, "Details");
    d->Height = 16;
    auto* memo = d->AddDBText("t", "Text", 0);
    memo->AutoSize = false;
    memo->AutoStretch = true;
    memo->Width = 150;
    const TQRPreparedReport& r = rep.Prepare();
    // The text is wrapped into lines no wider than the element, and the band grows with them.
    const TQRItem& first = r.Pages[0].Items[0];
    const QStringList lines = first.Text.split('\n');
    EXPECT_GT(lines.size(), 3);
    for (const QString& l : lines)
        EXPECT_LE(QRTextWidth(first.Font, l), 150.01) << l.toStdString();
    EXPECT_EQ(lines.join(' '), "1. " + longText);
    EXPECT_NEAR(r.Pages[0].Bands[0].Height, memo->Top + lines.size() * QRLineHeight(first.Font), 0.01);
    // Bands that do not fit move to the next page; nothing runs past the bottom margin.
    EXPECT_GT(r.PageCount(), 1);
    for (const TQRPreparedPage& p : r.Pages)
        for (const TQRPrintedBand& b : p.Bands)
            EXPECT_LE(b.Top + b.Height, p.Size.height() - MmToPixels(10) + 0.01);
    int printed = 0;
    for (const TQRPreparedPage& p : r.Pages)
        printed += int(p.Bands.size());
    EXPECT_EQ(printed, 40);
    // Report fonts are the metric-compatible Liberation fonts.
    EXPECT_EQ(QFontInfo(TQRFont().ToQFont()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(TQRFont{"Times New Roman", 10}.ToQFont()).family(), "Liberation Serif");
}

TEST_F(ReportEngine, HandlersChangeBandsAndTextsWhilePrinting)
{
    TQRMemorySource src("Qry", {"Name", "Value"});
    src.AddRow({"a", 1});
    src.AddRow({"b", 0});
    src.AddRow({"c", 3});
    TQuickRep rep;
    rep.DataSet = &src;
    TQRBand* d = rep.AddBand(rbDetail, "Details");
    auto* name = d->AddDBText("dbName", "Name", 0);
    auto* value = d->AddDBText("dbValue", "Value", 100);
    value->OnPrint = [](TQRCustomLabel*, QString& text) { text = "[" + text + "]"; };
    d->BeforePrint = [&](TQRBand* band, bool& print) {
        Variant v;
        src.FieldValue("Value", v);
        print = v.toInt() != 0;       // rows with 0 are left out
        band->Height = v.toInt() * 10; // and the height follows the value
    };
    name->Font().Bold = true;
    // Elements are found by name and can be added while the report is built.
    EXPECT_EQ(rep.Find<TQRDBText>("DBVALUE"), value);
    EXPECT_EQ(rep.FindElement("nothing"), nullptr);
    rep.AddBand(rbSummary, "Summary")->AddExpr("exSum", "SUM(Qry.Value)", 0);
    const TQRPreparedReport& r = rep.Prepare();
    EXPECT_EQ(r.PageText(0), "a [1]\nc [3]\n4");
    ASSERT_EQ(r.Pages[0].Bands.size(), 3u);
    EXPECT_EQ(r.Pages[0].Bands[0].Height, 10);
    EXPECT_EQ(r.Pages[0].Bands[1].Height, 30);
    EXPECT_TRUE(r.Pages[0].Items[0].Font.Bold);
    EXPECT_FALSE(r.Pages[0].Items[1].Font.Bold);
    EXPECT_EQ(value->PrintedText(), "[3]");
}

// What the report forms do to elements while they build a report: an auto-sized label takes its
// caption's width when the caption is set (right-justified ones keep their right edge), an image
// takes its picture's size when auto-size is turned on, a named element moves to another band, and
// an element given no height prints nothing.
TEST_F(ReportEngine, ElementsSizeMoveAndHideAsTheFormsSetThem)
{
    TQuickRep rep;
    rep.OnNeedData = [n = 0](TQuickRep*, bool& more) mutable { more = n++ % 2 == 0; };
    TQRBand* header = rep.AddBand(rbPageHeader, "PageHeaderBand");
    TQRLabel* of = header->AddLabel("lblOF", "of ", 300);
    of->Alignment = taRightJustify;
    const double right = of->Left + of->Width;
    of->SetCaption("of 12 pages");
    EXPECT_NEAR(of->Width, QRTextWidth(of->EffectiveFont(), "of 12 pages"), 0.01);
    EXPECT_NEAR(of->Left + of->Width, right, 0.01);
    TQRLabel* fixed = header->AddLabel("fixed", "x", 0);
    fixed->AutoSize = false;
    fixed->SetCaption("a much longer caption");
    EXPECT_EQ(fixed->Width, 65);

    auto* logo = header->Add<TQRImage>("QRReportLogo");
    logo->Height = 2;
    logo->Picture = QImage(320, 200, QImage::Format_RGB32);
    logo->SetAutoSize(true);
    EXPECT_EQ(logo->Width, 320);
    EXPECT_EQ(logo->Height, 200);

    TQRBand* details = rep.AddBand(rbDetail, "Details");
    details->AddLabel("lblShown", "shown", 0);
    TQRLabel* hidden = details->AddLabel("lblHidden", "hidden", 100);
    hidden->Height = 0;
    fixed->Left = 200;
    details->InsertElement(fixed);
    EXPECT_EQ(fixed->Band(), details);
    EXPECT_EQ(header->FindElement("fixed"), nullptr);
    EXPECT_EQ(rep.Find<TQRLabel>("fixed"), fixed);
    ASSERT_EQ(rep.Prepare().PageCount(), 1);
    EXPECT_EQ(rep.Prepared().PageText(0).toStdString(), "of 12 pages\nshown a much longer caption");
}

TEST_F(ReportEngine, PaperOrientationAndMarginsSetThePage)
{
    TQuickRep rep;
    int n = 0;
    rep.BeforePrint = [&](TQuickRep*, bool&) { n = 0; }; // every pass asks for the data again
    rep.OnNeedData = [&](TQuickRep*, bool& more) { more = n++ == 0; };
    auto* d = rep.AddBand(rbDetail, "Details");
    auto* right = d->AddLabel("r", "Right edge", 0);
    right->AlignToBand = true;
    right->Alignment = taRightJustify;
    struct Case { TQRPaperSize paper; TQRPrintOrientation orientation; double w, h; };
    for (const Case c : {Case{qrpA4, poPortrait, 210, 297}, Case{qrpA4, poLandscape, 297, 210},
                         Case{qrpLetter, poPortrait, 215.9, 279.4}}) {
        rep.Page.PaperSize = c.paper;
        rep.Page.Orientation = c.orientation;
        const TQRPreparedPage& p = rep.Prepare().Pages.at(0);
        EXPECT_NEAR(PixelsToMm(p.Size.width()), c.w, 0.01);
        EXPECT_NEAR(PixelsToMm(p.Size.height()), c.h, 0.01);
        EXPECT_NEAR(p.Items[0].Rect.right(), MmToPixels(c.w - 10), 0.01);
        EXPECT_NEAR(p.Items[0].Rect.top(), MmToPixels(10) + right->Top, 0.01);
    }
}

TEST_F(ReportEngine, CountingPassLetsTheListingBaseShowPageOfPages)
{
    // The listing base counts pages at each page end of the first pass and shows the count once
    // the printer settings are applied.
    TQRMemorySource src("Qry", {"N"});
    for (int i = 0; i < 150; ++i)
        src.AddRow({i});
    TQuickRep rep;
    rep.DataSet = &src;
    auto* header = rep.AddBand(rbPageHeader, "PageHeaderBand");
    auto* page2 = header->Add<TQRSysData>("Page2");
    page2->Data = qrsPageNumber;
    page2->Text = "Page ";
    auto* page3 = header->Add<TQRSysData>("Page3");
    page3->Data = qrsPageNumber;
    page3->Text = "Page ";
    page3->Enabled = false;
    auto* of = header->AddLabel("lblOF", "of ", 60);
    of->Enabled = false;
    auto* count = header->AddLabel("PageOfPages", " ", 80);
    count->Enabled = false;
    rep.AddBand(rbDetail, "Details")->AddDBText("n", "N", 0);
    int pageCount = 0;
    rep.OnEndPage = [&](TQuickRep*) {
        if (!count->Enabled)
            ++pageCount;
    };
    rep.OnApplyPrinterSettings = [&](TQuickRep*) {
        page2->Enabled = false;
        page3->Enabled = of->Enabled = count->Enabled = true;
        count->Caption = QString::number(pageCount);
    };
    const TQRPreparedReport& r = rep.Prepare();
    ASSERT_EQ(pageCount, r.PageCount());
    EXPECT_EQ(r.PageCount(), 3);
    EXPECT_TRUE(r.PageText(2).contains(QRegularExpression("^Page 3 of +3\n"))) << r.PageText(2).toStdString();
    EXPECT_TRUE(r.PageText(0).contains(QRegularExpression("^Page 1 of +3\n")));
}

TEST_F(ReportEngine, TheCountingPassCountsThePagesStretchedTextsMake)
{
    // Rows whose notes wrap to one to eleven lines: only the stretching notes decide where the pages
    // break, and the page count the first pass gives is the output's. The numbers' handler runs for
    // what is printed.
    TQRMemorySource src("Qry", {"N", "Notes"});
    const QString words = QStringLiteral("rain before sowing kept the paddock wet for a week ");
    for (int i = 0; i < 120; ++i)
        src.AddRow({i, words.repeated(1 + i % 11)});
    TQuickRep rep;
    rep.DataSet = &src;
    auto* pages = rep.AddBand(rbPageHeader, "PageHeaderBand")->Add<TQRSysData>("PageOfPages");
    pages->Data = qrsPageNumberOfCount;
    TQRBand* d = rep.AddBand(rbDetail, "Details");
    d->Height = 16;
    auto* n = d->AddDBText("n", "N", 0);
    int handled = 0;
    n->OnPrint = [&](TQRCustomLabel*, QString& text) {
        ++handled;
        text = QStringLiteral("No. ") + text;
    };
    auto* notes = d->AddDBText("notes", "Notes", 60);
    notes->AutoSize = false;
    notes->AutoStretch = true;
    notes->Width = 300;
    const TQRPreparedReport& r = rep.Prepare();
    ASSERT_GT(r.PageCount(), 3);
    int rows = 0;
    for (int i = 0; i < r.PageCount(); ++i) {
        const QString text = r.PageText(i);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Page %1 of %2\n").arg(i + 1).arg(r.PageCount()))) << text.toStdString();
        rows += int(text.count(QStringLiteral("No. ")));
        // Nothing runs past the bottom margin.
        for (const TQRPrintedBand& b : r.Page(i).Bands)
            EXPECT_LE(b.Top + b.Height, r.Page(i).Size.height() - MmToPixels(rep.Page.BottomMargin) + 0.01);
    }
    EXPECT_EQ(rows, 120);
    // Once a row in the output pass, and again for the row that moved to each new page (its page
    // number changed): never in the counting pass.
    EXPECT_EQ(handled, 120 + r.PageCount() - 1);
}

TEST_F(ReportEngine, FiguresMeasureAsTheirShapedText)
{
    // Figures are measured by their characters' advances: the same widths as the shaped texts on
    // the report's 96-dot device, in each family, size and weight; other texts are shaped.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const auto font = [](const char* name, double size, bool bold, bool italic) {
        TQRFont f;
        f.Name = QString::fromLatin1(name);
        f.Size = size;
        f.Bold = bold;
        f.Italic = italic;
        return f;
    };
    const TQRFont fonts[] = {font("Arial", 8, false, false), font("Arial", 8, true, true), font("Times New Roman", 12, true, false),
                             font("Courier New", 9, false, false), font("Arial", 7.5, false, false)};
    const QString texts[] = {"0", "12345.6", "-1,234,567.89", "$ 1,234.50", "(12.5%)", " 7 ", "31/12/2024 10:45", "-.5",
                             "", "Total 12.5", "fi 11", "Wheat", "1e5"};
    for (const TQRFont& f : fonts) {
        const QFontMetricsF shaped(f.ToQFont(&device), &device);
        for (const QString& t : texts)
            EXPECT_EQ(QRTextWidth(f, t), shaped.horizontalAdvance(t)) << f.Name.toStdString() << " " << f.Size << " \"" << t.toStdString() << '"';
    }
}

TEST_F(ReportEngine, CompositeReportsRunPageNumbersOn)
{
    TQRMemorySource a("Qry", {"N"}), b("Qry", {"N"});
    for (int i = 0; i < 70; ++i)
        a.AddRow({i});
    b.AddRow({"only"});
    auto make = [](TQRDataSource* s, const QString& title) {
        auto r = std::make_unique<TQuickRep>();
        r->DataSet = s;
        auto* h = r->AddBand(rbPageHeader, "PageHeaderBand");
        auto* p = h->Add<TQRSysData>("p");
        p->Data = qrsPageNumberOfCount;
        r->AddBand(rbTitle, "Title")->AddLabel("t", title, 0);
        r->AddBand(rbDetail, "Details")->AddDBText("n", "N", 0);
        return r;
    };
    auto first = make(&a, "Areas"), second = make(&b, "Chemicals");
    TQRCompositeReport composite;
    composite.ReportTitle = "Job Details";
    int asked = 0;
    composite.OnAddReports = [&](TQRCompositeReport* c) {
        ++asked;
        c->Reports = {first.get(), second.get()};
    };
    const TQRPreparedReport& r = composite.Prepare();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(r.PageCount(), 3);
    EXPECT_EQ(r.Title, "Job Details");
    EXPECT_TRUE(r.PageText(0).startsWith("Page 1 of 3\nAreas"));
    EXPECT_TRUE(r.PageText(2).startsWith("Page 3 of 3\nChemicals\nonly"));
    // An empty composite has no pages.
    TQRCompositeReport none;
    EXPECT_EQ(none.Prepare().PageCount(), 0);
}

TEST_F(ReportEngine, ShapesImagesAndChartsBecomeDisplayItems)
{
    TQuickRep rep;
    rep.OnNeedData = [n = 0](TQuickRep*, bool& more) mutable { more = n++ == 0; };
    TQRBand* d = rep.AddBand(rbDetail, "Details");
    d->Height = 300;
    auto* line = d->Add<TQRShape>("QRShape3");
    line->Shape = qrsHorLine;
    line->Width = 200;
    line->Height = 10;
    auto* box = d->Add<TQRShape>("box");
    box->Shape = qrsRectangle;
    box->BrushColor = Qt::yellow;
    auto* image = d->Add<TQRImage>("QRReportLogo");
    image->Picture = QImage(1000, 300, QImage::Format_RGB32);
    image->Picture.fill(Qt::red);
    image->Stretch = true;
    image->Width = 700;
    image->Height = 210;
    image->Top = 20;
    auto* chart = d->Add<TQRChart>("chart");
    chart->Top = 240;
    chart->Height = 50;
    chart->Width = 100;
    chart->Chart().AddSeries<TBarSeries>("s")->Add(3, "x");
    const TQRPreparedPage& p = rep.Prepare().Pages.at(0);
    ASSERT_EQ(p.Items.size(), 4u);
    EXPECT_EQ(p.Items[0].Kind, ikLine);
    EXPECT_EQ(p.Items[0].Rect.top(), p.Items[0].Rect.bottom());
    EXPECT_EQ(p.Items[1].Kind, ikRectangle);
    EXPECT_EQ(p.Items[2].Kind, ikImage);
    EXPECT_EQ(p.Items[2].Rect.size(), QSizeF(700, 210));
    EXPECT_EQ(p.Items[3].Kind, ikImage);
    EXPECT_EQ(p.Items[3].Image.size(), QSize(200, 100));
    const QImage page = RenderQRPage(p);
    EXPECT_EQ(page.pixelColor(int(p.Items[2].Rect.center().x()), int(p.Items[2].Rect.center().y())), QColor(Qt::red));
}

TEST_F(ReportEngine, PrintsThroughThePrinterAndItsDialog)
{
    TQRMemorySource src("Qry", {"N"});
    for (int i = 0; i < 120; ++i)
        src.AddRow({QString("Row %1").arg(i)});
    TQuickRep rep;
    rep.DataSet = &src;
    rep.AddBand(rbDetail, "Details")->AddDBText("n", "N", 0);
    const TQRPreparedReport& r = rep.Prepare();
    ASSERT_EQ(r.PageCount(), 3);
    TestSupport::TempFolder dir;
    int asked = 0;
    QRPrintDialogHook = [&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.File("printed.pdf"));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    EXPECT_TRUE(PrintQRReportWithDialog(r));
    EXPECT_EQ(asked, 1);
    const QString text = RunProgram("pdftotext", {dir.File("printed.pdf"), "-"});
    EXPECT_FALSE(text.contains("Row 0\n"));
    EXPECT_TRUE(text.contains("Row 119"));
    EXPECT_EQ(text.count('\f'), 2);
    // Two collated copies of the whole report.
    QRPrintDialogHook = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.File("copies.pdf"));
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        return true;
    };
    EXPECT_TRUE(PrintQRReportWithDialog(r));
    const QString copies = RunProgram("pdftotext", {dir.File("copies.pdf"), "-"});
    EXPECT_EQ(copies.count('\f'), 6);
    EXPECT_EQ(copies.count("Row 0\n"), 2);
    QRPrintDialogHook = [](QPrinter&, QWidget*) { return false; };
    EXPECT_FALSE(PrintQRReportWithDialog(r));
    QRPrintDialogHook = nullptr;
}

// A composite of a portrait and a landscape report prints each page on paper turned its own way.
TEST_F(ReportEngine, PrintsPortraitAndLandscapePagesOfOneDocument)
{
    auto make = [](TQRPrintOrientation orientation, const QString& text) {
        auto r = std::make_unique<TQuickRep>();
        r->Page.Orientation = orientation;
        r->OnNeedData = [n = 0](TQuickRep*, bool& more) mutable { more = n++ % 2 == 0; };
        auto* d = r->AddBand(rbDetail, "Details");
        auto* l = d->AddLabel("l", text, 0);
        l->AlignToBand = true;
        l->Alignment = taRightJustify;
        return r;
    };
    auto portrait = make(poPortrait, "Right edge of the portrait page");
    auto landscape = make(poLandscape, "Right edge of the landscape page");
    TQRCompositeReport composite;
    composite.Reports = {portrait.get(), landscape.get(), portrait.get()};
    const TQRPreparedReport& r = composite.Prepare();
    ASSERT_EQ(r.PageCount(), 3);
    TestSupport::TempFolder dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.File("mixed.pdf"));
    PrintQRReport(r, printer);
    const QString info = RunProgram("pdfinfo", {"-f", "1", "-l", "3", dir.File("mixed.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Page +1 size: +595(\\.\\d+)? x 842"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page +2 size: +842(\\.\\d+)? x 595"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page +3 size: +595(\\.\\d+)? x 842"))) << info.toStdString();
    // The landscape page's right-aligned text is not cut off.
    const QString text = RunProgram("pdftotext", {"-f", "2", "-l", "2", dir.File("mixed.pdf"), "-"});
    EXPECT_TRUE(text.contains("Right edge of the landscape page")) << text.toStdString();
}

TEST_F(ReportEngine, ReportsProgressAndPagesAndShowsThemInThePreview)
{
    TQRMemorySource src("Qry", {"N"});
    for (int i = 0; i < 230; ++i) // 52 rows of 20 pixels to a page
        src.AddRow({i});
    TQuickRep rep;
    rep.DataSet = &src;
    rep.AddBand(rbDetail, "Details")->AddDBText("n", "N", 0);
    std::vector<int> percents, pages;
    rep.OnProgress = [&](TQuickRep*, int percent) { percents.push_back(percent); };
    rep.OnPageAvailable = [&](TQuickRep*, int count) { pages.push_back(count); };
    const TQRPreparedReport& r = rep.Prepare();
    ASSERT_EQ(r.PageCount(), 5);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);

    TQRPreview preview;
    preview.resize(630, 480);
    EXPECT_EQ(preview.PageNumber(), 0);
    int changes = 0;
    preview.OnPageChanged = [&](TQRPreview*) { ++changes; };
    preview.SetReport(&r);
    EXPECT_EQ(preview.PageNumber(), 1);
    preview.LastPage();
    EXPECT_EQ(preview.PageNumber(), 5);
    preview.NextPage();
    EXPECT_EQ(preview.PageNumber(), 5);
    preview.SetPageNumber(2);
    preview.PriorPage();
    EXPECT_EQ(preview.PageNumber(), 1);
    preview.SetZoom(100);
    const int atHundred = preview.widget()->width();
    preview.ZoomToFit();
    EXPECT_LT(preview.Zoom(), 100);
    EXPECT_LE(preview.widget()->height(), preview.viewport()->height());
    preview.ZoomToWidth();
    EXPECT_LE(preview.widget()->width(), preview.viewport()->width());
    EXPECT_GT(preview.widget()->height(), preview.viewport()->height());
    EXPECT_GT(atHundred, preview.widget()->width());
    EXPECT_GE(changes, 6);
    // What the preview shows is the page as drawn for every output.
    const QImage shown = preview.widget()->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    preview.SetReport(nullptr);
    EXPECT_EQ(preview.PageNumber(), 0);
}

// Texts drawn over one another are found by where their ink lies, not by their rectangles: a wide
// rectangle holding a short or right-aligned text leaves room beside it, a clipped text ends at its
// rectangle, rows one line apart only touch, and a text past the paper's edge is cut off.
TEST_F(ReportEngine, OverlappingTextsAreFoundByTheirInk)
{
    TQRFont bold;
    bold.Size = 10;
    bold.Bold = true;
    const TQRFont plain;
    const double lh = QRLineHeight(plain);
    const auto text = [](const char* name, const QString& s, QRectF rect, const TQRFont& font, int alignment = Qt::AlignLeft,
                         bool clip = false) {
        TQRItem item;
        item.Name = QString::fromLatin1(name);
        item.Text = s;
        item.Rect = rect;
        item.Font = font;
        item.Alignment = alignment;
        item.Clip = clip;
        return item;
    };
    const double labelEnd = QRTextWidth(bold, QStringLiteral("Paddock Area :"));
    struct TCase {
        const char* what;
        std::vector<TQRItem> items;
        QStringList found; // the names in each problem
    };
    const std::vector<TCase> cases = {
        {"a bold heading runs into the value beside it",
         {text("lblHead", "Paddock Area :", {0, 20, 300, 17}, bold), text("lblSize", "50 Ha.", {labelEnd - 5, 20, 60, 17}, plain)},
         {"lblHead overlaps lblSize"}},
        {"the value placed past the heading's ink",
         {text("lblHead", "Paddock Area :", {0, 20, 300, 17}, bold), text("lblSize", "50 Ha.", {labelEnd + 4, 20, 60, 17}, plain)},
         {}},
        {"a right-aligned number in a wide box leaves its left side free",
         {text("lblName", "Roundup", {10, 5, 60, 17}, plain), text("qrValue", "$12.00", {10, 5, 300, 17}, plain, Qt::AlignRight)},
         {}},
        {"a clipped text ends at its rectangle",
         {text("lblLong", "A very long product name indeed", {0, 5, 50, 17}, plain, Qt::AlignLeft, true),
          text("lblNext", "Rate", {52, 5, 40, 17}, plain)},
         {}},
        {"the same text unclipped runs over its neighbour",
         {text("lblLong", "A very long product name indeed", {0, 5, 50, 17}, plain), text("lblNext", "Rate", {52, 5, 40, 17}, plain)},
         {"lblLong overlaps lblNext"}},
        {"rows one line apart",
         {text("row1", "Wheat", {0, 5, 100, lh}, plain), text("row2", "Barley", {0, 5 + lh, 100, lh}, plain)},
         {}},
        {"the second line of a wrapped text over the row below",
         {text("memo", "Chemical\nApplications", {0, 5, 100, lh}, plain), text("row2", "Totals :", {0, 5 + lh, 100, lh}, plain)},
         {"memo overlaps row2"}},
        {"a heading past the paper's right edge",
         {text("lblType", "Transaction Type", {760, 5, 100, 17}, plain)},
         {"lblType runs off the page"}},
        {"blank texts draw nothing",
         {text("blank", "   ", {0, 5, 100, 17}, plain), text("row", "Wheat", {0, 5, 100, 17}, plain)},
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TQRPreparedPage page;
        page.Size = QSizeF(794, 1123); // A4 portrait
        page.Items = c.items;
        QStringList found;
        for (const QString& problem : QRTextOverlaps(page)) {
            QString names = problem;
            names.remove(QRegularExpression(QStringLiteral(" \"[^\"]*\" \\([^)]*\\)")));
            found << names;
        }
        EXPECT_EQ(found, c.found);
    }
}

// Every report previewed, printed or exported is handed to the check while one is set.
TEST_F(ReportEngine, ThePagesCheckSeesEveryReportShown)
{
    static QStringList seen;
    seen.clear();
    const auto old = QRPagesCheck;
    QRPagesCheck = [](const TQRPreparedReport& r) { seen << r.Title; };
    const auto restore = qScopeGuard([old] { QRPagesCheck = old; });
    const TQRPreviewer oldPreviewer = RegisterPreviewClass([](const TQRPreviewRequest&) {});
    const auto restorePreviewer = qScopeGuard([oldPreviewer] { RegisterPreviewClass(oldPreviewer); });

    TQuickRep QR;
    QR.ReportTitle = QStringLiteral("Checked");
    QR.PrintIfEmpty = true;
    QR.AddBand(rbTitle, QStringLiteral("Title"))->AddLabel(QStringLiteral("QRTitle"), QStringLiteral("Checked"), 0);
    QR.Preview();
    TestSupport::TempFolder dir;
    ExportQRReport(QR.Prepared(), qefPdf, dir.File(QStringLiteral("checked.pdf")));
    EXPECT_EQ(seen, (QStringList{"Checked", "Checked"}));
}

namespace {

// Every property of an item, to compare a page read back from the page store with the page as made.
QString Describe(const TQRItem& i)
{
    return QStringLiteral("%1|%2,%3,%4,%5|%6|%7 %8 %9%10%11%12 %13|%14|%15|%16 %17 %18|%19 %20|%21|%22|%23|%24 %25")
        .arg(i.Kind)
        .arg(i.Rect.x(), 0, 'g', 17)
        .arg(i.Rect.y(), 0, 'g', 17)
        .arg(i.Rect.width(), 0, 'g', 17)
        .arg(i.Rect.height(), 0, 'g', 17)
        .arg(i.Text, i.Font.Name)
        .arg(i.Font.Size)
        .arg(i.Font.Bold)
        .arg(i.Font.Italic)
        .arg(i.Font.Underline)
        .arg(i.Font.StrikeOut)
        .arg(i.Font.Color.name(QColor::HexArgb))
        .arg(i.Alignment)
        .arg(i.Clip)
        .arg(i.PenColor.name(QColor::HexArgb))
        .arg(i.PenWidth)
        .arg(i.PenStyle)
        .arg(i.BrushColor.isValid() ? i.BrushColor.name(QColor::HexArgb) : QStringLiteral("none"))
        .arg(i.BrushStyle)
        .arg(i.Image.isNull() ? QStringLiteral("-") : QString::number(i.Image.cacheKey()))
        .arg(i.Band)
        .arg(i.Name)
        .arg(i.ValueKind)
        .arg(i.Value, 0, 'g', 17);
}

QStringList Describe(const TQRPreparedPage& page)
{
    QStringList out{QStringLiteral("size %1 x %2").arg(page.Size.width()).arg(page.Size.height())};
    for (const TQRPrintedBand& b : page.Bands)
        out << QStringLiteral("band %1 %2 %3 %4").arg(b.Name).arg(b.Type).arg(b.Top, 0, 'g', 17).arg(b.Height, 0, 'g', 17);
    for (const TQRItem& i : page.Items)
        out << Describe(i);
    return out;
}

QStringList SheetCells(const QString& file)
{
    QStringList out;
    for (const ExportReaders::TSheetCell& c : ExportReaders::XlsxCells(file))
        out << QStringLiteral("%1%2 %3 %4 %5").arg(c.Column).arg(c.Row).arg(c.Type, c.Value, c.NumberFormat);
    return out;
}

int StoreFiles()
{
    return int(QDir(QRTempFolder()).entryList({QStringLiteral("qrp*.tmp")}, QDir::Files).size());
}

// The temporary folder's setting as it is now, put back when the guard goes.
auto TmpDirKept()
{
    return qScopeGuard([tmp = qgetenv("TMPDIR")] {
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
    });
}

// The test report over its rows four times (twelve pages), with a coloured band, a picture, shapes
// and a clipped text on every page.
struct TLongReport {
    std::vector<TestReport::Row> rows;
    std::unique_ptr<TQRMemorySource> source;
    std::unique_ptr<TestReport::Built> built;
    TLongReport()
    {
        for (int n = 0; n < 4; ++n)
            for (TestReport::Row r : TestReport::Rows()) {
                r.farm += QString::number(n);
                rows.push_back(r);
            }
        source = TestReport::MemorySource(rows);
        built = TestReport::Build(source.get());
        TQRBand* header = built->report->FindBand("PageHeaderBand");
        header->Color = QColor(230, 240, 255);
        auto* logo = header->Add<TQRImage>("QRReportLogoPerPage");
        logo->Picture = QImage(40, 10, QImage::Format_RGB32);
        logo->Picture.fill(Qt::darkGreen);
        logo->Stretch = true;
        logo->Left = 300;
        logo->Width = 80;
        logo->Height = 12;
        auto* box = header->Add<TQRShape>("box");
        box->Left = 400;
        box->Width = 30;
        box->Height = 12;
        box->PenColor = Qt::red;
        box->PenWidth = 2;
        box->BrushColor = Qt::yellow;
        box->BrushStyle = Qt::Dense4Pattern;
        auto* cut = header->AddLabel("lblCut", "A caption much wider than its room", 450);
        cut->AutoSize = false;
        cut->WordWrap = false;
        cut->Width = 40;
    }
    TQRPreparedReport Prepare()
    {
        built->report->Prepare();
        return built->report->TakePrepared();
    }
};

} // namespace

// A long report keeps its finished pages in a page store of the engine's temporary folder instead of
// holding them all: each page read back is the page as made, and the preview, the prints, the exports,
// copies, appends and the prepared-report file give what the pages held whole give. Without a
// temporary folder of its own the report keeps its pages whole.
TEST_F(ReportEngine, ALongReportKeepsItsFinishedPagesInAStore)
{
    const int keptWhole = QRPagesKeptWhole;
    const auto restore = qScopeGuard([keptWhole] { QRPagesKeptWhole = keptWhole; });
    // The stores go to a temporary folder of this test's own: the user's shared one also holds the
    // stores of other programs' reports (the suites running beside this one), which come and go.
    const auto backTmp = TmpDirKept();
    TestSupport::TempFolder ownTmp;
    ASSERT_TRUE(QDir().mkpath(ownTmp.File("tmp")));
    qputenv("TMPDIR", ownTmp.File("tmp").toUtf8());
    const int filesBefore = StoreFiles();
    TLongReport long_;
    QRPagesKeptWhole = -1;
    const TQRPreparedReport whole = long_.Prepare();
    ASSERT_EQ(whole.PageCount(), 12);
    EXPECT_EQ(whole.StoredPageCount(), 0);
    QRPagesKeptWhole = 3;
    TQRPreparedReport kept = long_.Prepare();
    ASSERT_EQ(kept.PageCount(), 12);
    // Past three pages every finished page went to the store, the first three with the fourth.
    EXPECT_EQ(kept.StoredPageCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(kept.Pages[size_t(i)].Items.empty()) << i;
        EXPECT_EQ(Describe(kept.Page(i)), Describe(whole.Page(i))) << "page " << i + 1;
    }
    // Pages read in any order, several at hand at once.
    const TQRPreparedPage& last = kept.Page(11);
    const TQRPreparedPage& first = kept.Page(0);
    EXPECT_EQ(Describe(last), Describe(whole.Page(11)));
    EXPECT_EQ(Describe(first), Describe(whole.Page(0)));
    EXPECT_TRUE(kept.PageText(5).contains("Page 6 of 12")) << kept.PageText(5).toStdString();
    EXPECT_EQ(RenderQRPage(kept.Page(4)), RenderQRPage(whole.Page(4)));

    // Every export writes the same.
    TestSupport::TempFolder dir;
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const auto& [format, name] : std::vector<std::pair<TQRExportFormat, QString>>{
             {qefCsv, "r.csv"}, {qefXlsx, "r.xlsx"}, {qefText, "r.txt"}, {qefHtml, "r.htm"}, {qefRtf, "r.rtf"}, {qefPrepared, "r.qrp"}}) {
        ExportQRReport(whole, format, dir.File("whole-" + name));
        ExportQRReport(kept, format, dir.File("kept-" + name));
        if (format != qefXlsx) // the spreadsheet's package carries the time it was written
            EXPECT_EQ(bytes(dir.File("kept-" + name)), bytes(dir.File("whole-" + name))) << name.toStdString();
        else
            EXPECT_EQ(SheetCells(dir.File("kept-" + name)), SheetCells(dir.File("whole-" + name)));
    }
    const QStringList svgWhole = ExportQRReport(whole, qefSvg, dir.File("whole.svg"));
    const QStringList svgKept = ExportQRReport(kept, qefSvg, dir.File("kept.svg"));
    ASSERT_EQ(svgKept.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bytes(svgKept[i]), bytes(svgWhole[i])) << i;
    ExportQRReport(whole, qefPdf, dir.File("whole.pdf"), {"Long", "TAV", "Author", "Subject"});
    ExportQRReport(kept, qefPdf, dir.File("kept.pdf"), {"Long", "TAV", "Author", "Subject"});
    EXPECT_EQ(RunProgram("pdftotext", {"-layout", dir.File("kept.pdf"), "-"}), RunProgram("pdftotext", {"-layout", dir.File("whole.pdf"), "-"}));
    const QString info = RunProgram("pdfinfo", {dir.File("kept.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +12\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Author: +Author\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Subject: +Subject\n"))) << info.toStdString();
    // The producer and creation date the PDF writer gave stay beside the added information.
    EXPECT_TRUE(info.contains(QRegularExpression("Producer: +Qt"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("CreationDate: +\\S"))) << info.toStdString();
    // Printing reads the pages back as well.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.File("printed.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(11, 12);
    PrintQRReport(kept, printer);
    const QString printed = RunProgram("pdftotext", {dir.File("printed.pdf"), "-"});
    EXPECT_TRUE(printed.contains("Page 11 of 12")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Page 10 of 12"));

    // The preview shows a stored page as the page held whole.
    const auto shown = [](const TQRPreparedReport& r) {
        TQRPreview preview;
        preview.resize(630, 480);
        preview.SetReport(&r);
        preview.SetPageNumber(7);
        return preview.widget()->grab().toImage();
    };
    EXPECT_EQ(shown(kept), shown(whole));

    // A saved long report is kept in a store when it is opened again; copies and appends read the
    // pages of the store they came from.
    TQRPreparedReport loaded;
    loaded.LoadFromFile(dir.File("kept-r.qrp"));
    EXPECT_EQ(loaded.StoredPageCount(), 12);
    TQRPreparedReport both = kept;
    both.Append(whole);
    both.Append(loaded);
    kept.Clear();
    EXPECT_EQ(kept.PageCount(), 0);
    ASSERT_EQ(both.PageCount(), 36);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(both.PageText(i), whole.PageText(i % 12)) << i;
    EXPECT_EQ(both.StoredPageCount(), 36);

    // A temporary folder that is not the user's own takes no store: the pages stay whole.
    {
        const auto back = TmpDirKept();
        QFile plain(dir.File("not-a-folder"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        qputenv("TMPDIR", dir.File("not-a-folder").toUtf8());
        const TQRPreparedReport unstored = long_.Prepare();
        ASSERT_EQ(unstored.PageCount(), 12);
        EXPECT_EQ(unstored.StoredPageCount(), 0);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(Describe(unstored.Page(i)), Describe(whole.Page(i))) << i;
    }
    // The stores' files (unnamed where the system allows) go with the last report that reads them.
    kept = TQRPreparedReport();
    both.Clear();
    loaded.Clear();
    EXPECT_EQ(StoreFiles(), filesBefore);
}
