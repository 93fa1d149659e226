/*
 * Seeds a SQLite table with the test report's rows and checks that a report driven by a query over
 * it prints what the same report prints from rows in memory. SetUp leaves the query closed, so a
 * test can still make it unidirectional or filtered before opening it and attaching it with
 * SetReportDataSet. Prepare then pulls the records through the report's data source, which the
 * child band's handlers read as well. The last test sends one prepared report through the
 * exporters and reads the files back, which needs pdftotext, pdfinfo and python3 on the machine.
 */
#include "src/Platform/Data/Data.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Report/TestHelpers.h"
#include "tests/src/Platform/Report/TestReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The test report's rows in a table of a SQLite database file, read by a query of the data layer.
class ReportDataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Masks and dates print by global format settings, so they are reset before each test and
        // again in TearDown; otherwise a change made by one test would show in the texts of the
        // next.
        ResetFormatSettings();
        ASSERT_TRUE(CreateDatabaseFile(folder.File("Report.mdb")));
        db = std::make_unique<TDatabase>();
        // The queries find the database by this name, so the SetDatabaseName calls below have to
        // repeat it exactly.
        db->SetDatabaseName("ReportDB");
        db->Params().SetValues("Path", folder.File("Report.mdb"));
        db->Open();
        db->Execute("CREATE TABLE PaddockCosts (RowNo INTEGER PRIMARY KEY, Farm TEXT(30), Pdk TEXT(20), Item TEXT(50),"
                    " Cost DOUBLE, Notes LONGTEXT, TheDate DATETIME)");
        int n = 0;
        for (const TestReport::Row& r : rows) {
            auto insert = std::make_unique<TQuery>();
            insert->SetDatabaseName("ReportDB");
            insert->SetSQLText("INSERT INTO PaddockCosts VALUES (:RowNo, :Farm, :Pdk, :Item, :Cost, :Notes, :TheDate)");
            // The number is raised here, so the date bound further down already uses the new
            // value. Row 28 gives 28 % 28 = 0 and lands on 1 March, so the dates stay within 1 to
            // 28 March.
            insert->ParamByName("RowNo")->SetAsInteger(++n);
            insert->ParamByName("Farm")->SetAsString(r.farm);
            insert->ParamByName("Pdk")->SetAsString(r.pdk);
            insert->ParamByName("Item")->SetAsString(r.item);
            insert->ParamByName("Cost")->SetAsFloat(r.cost);
            // Rows without notes store NULL, not an empty text. The sub-detail query that selects
            // on Notes IS NOT NULL depends on it.
            if (r.notes.isEmpty())
                insert->ParamByName("Notes")->Clear();
            else
                insert->ParamByName("Notes")->SetAsString(r.notes);
            insert->ParamByName("TheDate")->SetAsDateTime(EncodeDate(2024, 3, 1) + n % 28);
            insert->ExecSQL();
        }
        qry = std::make_unique<TQuery>();
        qry->SetName("Qry");
        qry->SetDatabaseName("ReportDB");
        qry->SetSQLText("SELECT * FROM PaddockCosts ORDER BY RowNo");
    }

    void TearDown() override
    {
        // The query goes before the database it reads through, and both are gone before the folder
        // member that holds the database file is destroyed.
        qry.reset();
        db.reset();
        ResetFormatSettings();
    }

    TestSupport::TempFolder folder;
    // The same rows seed the table, feed the in-memory report and give the expected totals, so the
    // tests hold no second copy of the figures.
    const std::vector<TestReport::Row> rows = TestReport::Rows();
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TQuery> qry;
};

} // namespace

TEST_F(ReportDataSet, TheTestReportOverASeededTablePrintsAsFromMemory)
{
    auto memory = TestReport::MemorySource(rows);
    auto fromMemory = TestReport::Build(memory.get());
    // Kept by value, as the yardstick that the pages of the query-driven report are compared with.
    const TQRPreparedReport expected = fromMemory->report->Prepare();

    qry->Open();
    // Built without a source; SetReportDataSet then attaches the query and fills the report's
    // DataSet, so the source pointer has to be read after that call.
    auto built = TestReport::Build(nullptr);
    SetReportDataSet(*built->report, qry.get());
    // The child band's handler reads the notes of the dataset's current record.
    TQRDataSource* source = built->report->DataSet;
    int noted = 0;
    built->childBand->BeforePrint = [source, &noted](TQRBand*, bool& print) {
        Variant v;
        // A NULL note becomes an empty text in VarToStr, so the child band is left out both when
        // the field is not found and when it holds nothing.
        print = source->FieldValue("Notes", v) && !VarToStr(v).isEmpty();
        noted += print;
    };
    const TQRPreparedReport& prepared = built->report->Prepare();
    ASSERT_EQ(prepared.PageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(prepared.PageText(i), expected.PageText(i)) << "page " << i + 1;
    // Twelve rows carry notes and the report reads the data in two passes, so the handler says yes
    // 24 times.
    EXPECT_EQ(noted, 2 * 12);
    EXPECT_TRUE(prepared.PageText(1).contains("Page 2 of 3"));
    EXPECT_TRUE(prepared.PageText(2).contains("Report total $" + FormatFloat("#,##0.00", TestReport::Total(rows))));
}

// A unidirectional query holds one row at a time: the report reads it once for each of its two
// passes (the query runs again), and the group footers that end with a record still print that
// record's farm and paddock, as over the rows held in memory. Prepared again, it gives the same pages.
TEST_F(ReportDataSet, AUnidirectionalQueryIsReadOncePerPassWithTheFootersOfItsGroups)
{
    auto memory = TestReport::MemorySource(rows);
    auto fromMemory = TestReport::Build(memory.get());
    const TQRPreparedReport expected = fromMemory->report->Prepare();

    // Set while the query is still closed, so that it opens in this mode.
    qry->SetUniDirectional(true);
    qry->Open();
    auto built = TestReport::Build(nullptr);
    SetReportDataSet(*built->report, qry.get());
    TQRDataSource* source = built->report->DataSet;
    int noted = 0, most = 0;
    built->childBand->BeforePrint = [this, source, &noted, &most](TQRBand*, bool& print) {
        Variant v;
        print = source->FieldValue("Notes", v) && !VarToStr(v).isEmpty();
        noted += print;
        // RecordCount is sampled while bands print; its highest value shows how many rows the
        // query held at once during the run.
        most = std::max(most, qry->RecordCount());
    };
    for (int run = 0; run < 2; ++run) {
        // The handler adds to a counter outside the loop, so it is cleared before each run;
        // without this the second run would end at 48 instead of 24.
        noted = 0;
        const TQRPreparedReport& prepared = built->report->Prepare();
        ASSERT_EQ(prepared.PageCount(), 3) << run;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(prepared.PageText(i), expected.PageText(i)) << "page " << i + 1 << ", run " << run + 1;
        EXPECT_EQ(noted, 2 * 12);
    }
    EXPECT_EQ(most, 1); // one row held at a time
    // These two look at the expected pages. They make sure that page 2 really holds a paddock
    // footer and a farm footer, so the page comparison above covers footers printed after a group
    // has ended.
    EXPECT_TRUE(expected.PageText(1).contains("H Pdk 3 total")) << expected.PageText(1).toStdString();
    EXPECT_TRUE(expected.PageText(1).contains("Hillview farm total"));
}

TEST_F(ReportDataSet, FollowsTheDatasetsFilterAndItsDateFields)
{
    // The filter works on the dataset, not in the SQL, so the report has to follow the records the
    // query shows rather than the rows in the table.
    qry->SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName("Farm")->AsString() != "Hillview"; });
    qry->SetFiltered(true);
    qry->Open();
    TQuickRep rep;
    SetReportDataSet(rep, qry.get());
    TQRBand* d = rep.AddBand(rbDetail, "Details");
    d->AddDBText("f", "Farm", 0);
    d->AddDBText("d", "TheDate", 100)->Mask = "dd mmm yyyy";
    // COUNT and SUM run over the visible records, and Qry.Cost is found through the name given to
    // the query in SetUp.
    rep.AddBand(rbSummary, "Summary")->AddExpr("n", "STR(COUNT) + ' rows, ' + FORMATNUMERIC('#,##0.00', SUM(Qry.Cost))", 0);
    const TQRPreparedReport& r = rep.Prepare();
    ASSERT_EQ(r.PageCount(), 1);
    const QString text = r.PageText(0);
    EXPECT_FALSE(text.contains("Hillview"));
    EXPECT_EQ(text.count("Riverside"), 18);
    EXPECT_TRUE(text.startsWith("Riverside 22 Mar 2024")) << text.toStdString(); // row 49: 1 March + 49 % 28 days
    EXPECT_TRUE(text.endsWith("18 rows, " + FormatFloat("#,##0.00", TestReport::Total(rows, "Riverside"))));
    // A sub-detail driven by a dataset of its own, reached by name in expressions.
    TQuery notes;
    notes.SetName("NotesQry");
    notes.SetDatabaseName("ReportDB");
    notes.SetSQLText("SELECT Notes FROM PaddockCosts WHERE Notes IS NOT NULL AND Farm = 'Riverside' ORDER BY RowNo");
    notes.Open();
    TQuickRep two;
    // The counter lives in the handler and survives from pass to pass. Calls see n = 0, 1, 2, 3
    // and answer yes, no, yes, no, which gives one master record in each of the two passes.
    two.OnNeedData = [n = 0](TQuickRep*, bool& more) mutable { more = n++ % 2 == 0; };
    auto* sub = two.AddSubDetail("Notes");
    SetSubDetailDataSet(*sub, &notes);
    sub->AddExpr("n", "'* ' + NotesQry.Notes", 0);
    ASSERT_EQ(two.Prepare().PageCount(), 1);
    // Three Riverside rows have notes, and each prints one line under the single master record.
    EXPECT_EQ(two.Prepared().PageText(0), "* Checked Item 5 on R Pdk 1\n* Checked Item 5 on R Pdk 2\n* Checked Item 5 on R Pdk 3");
}

TEST_F(ReportDataSet, TheTestReportIsExportedToEveryFormatAndReadBack)
{
    qry->Open();
    auto built = TestReport::Build(nullptr);
    SetReportDataSet(*built->report, qry.get());
    TQRDataSource* source = built->report->DataSet;
    built->childBand->BeforePrint = [source](TQRBand*, bool& print) {
        Variant v;
        print = source->FieldValue("Notes", v) && !VarToStr(v).isEmpty();
    };
    const TQRPreparedReport& prepared = built->report->Prepare();
    ASSERT_EQ(prepared.PageCount(), 3);
    // The total as formatted text; the PDF, CSV, text, HTML and RTF checks below look for exactly
    // this string.
    const QString total = "$" + Money(TestReport::Total(rows));
    TestSupport::TempFolder& dir = folder;

    // PDF, with the document information.
    ExportQRReport(prepared, qefPdf, dir.File("Costs.pdf"), {"Paddock Costs", "TAV", "Brindell Farm Software", " Report"});
    // The dash as output name sends the text to standard output, where RunProgram picks it up.
    const QString pdfText = RunProgram("pdftotext", {"-layout", dir.File("Costs.pdf"), "-"});
    EXPECT_TRUE(pdfText.contains("Report total")) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(total));
    EXPECT_TRUE(pdfText.contains("Page 2 of 3"));
    // pdftotext ends each page with a form feed, so three of them mean three pages.
    EXPECT_EQ(pdfText.count('\f'), 3);
    const QString info = RunProgram("pdfinfo", {dir.File("Costs.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Author: +Brindell Farm Software\n"))) << info.toStdString();
    // The subject is passed with a leading space. The pattern takes it together with the padding
    // that pdfinfo puts after the label, so this holds whether or not the space is kept.
    EXPECT_TRUE(info.contains(QRegularExpression("Subject: +Report\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Title: +Paddock Costs\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator: +TAV\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +3\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +595 x 842 pts \\(A4\\)"))) << info.toStdString(); // A4

    // CSV: one line per printed band; formulas are written as text.
    ExportQRReport(prepared, qefCsv, dir.File("Costs.csv"));
    QFile csvFile(dir.File("Costs.csv"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const auto csv = ReadCsv(QString::fromUtf8(csvFile.readAll()));
    const QStringList* sumRow = FindRow(csv, "Report total");
    // FindRow gives null when no line matches, so the test has to stop here before sumRow is read.
    ASSERT_NE(sumRow, nullptr);
    EXPECT_EQ(sumRow->value(1), total);
    EXPECT_NE(FindRow(csv, "H Pdk 2"), nullptr);
    int details = 0, heads = 0;
    bool formulaGuarded = false;
    for (const QStringList& r : csv) {
        // The size is tested first because r[0] needs a cell to exist; the value() calls of the
        // next line return an empty text for a missing cell instead.
        details += r.size() == 4 && r[0].contains(" Pdk ");
        heads += r.value(0) == "Paddock" && r.value(1) == "Item";
        // A text that starts with an equals sign is expected with an apostrophe in front, so a
        // spreadsheet shows it instead of working it out.
        formulaGuarded = formulaGuarded || r.contains("'=HYPERLINK(\"http://x\")");
    }
    EXPECT_EQ(details, int(rows.size()));
    EXPECT_EQ(heads, 1); // column heads from the first page only
    EXPECT_TRUE(formulaGuarded);

    // Spreadsheet: read with Python's zipfile.
    ExportQRReport(prepared, qefXlsx, dir.File("Costs.xlsx"));
    // Prints the counts of formula cells and rows, then shared strings marked S and numeric cells
    // marked N. XML entities are not decoded, so the HYPERLINK check below stops before the first
    // quote.
    const QString script = QStringLiteral(
        "import sys, zipfile, re\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "sheet = z.read('xl/worksheets/sheet1.xml').decode()\n"
        "strings = re.findall(r'<t[^>]*>([^<]*)</t>', z.read('xl/sharedStrings.xml').decode())\n"
        "print('formulas', sheet.count('<f>'))\n"
        "print('rows', sheet.count('<row '))\n"
        "for s in strings: print('S', s)\n"
        "for v in re.findall(r'<c r=\"([A-Z]+[0-9]+)\"[^>]*><v>([^<]*)</v>', sheet): print('N', v[0], v[1])\n");
    QFile py(dir.File("read.py"));
    ASSERT_TRUE(py.open(QIODevice::WriteOnly));
    py.write(script.toUtf8());
    // Closing writes the buffered script to disk before python3 is started on it.
    py.close();
    const QString xlsx = RunProgram("python3", {dir.File("read.py"), dir.File("Costs.xlsx")});
    EXPECT_TRUE(xlsx.contains("formulas 0"));
    EXPECT_TRUE(xlsx.contains("S Report total"));
    EXPECT_TRUE(xlsx.contains("S Hillview"));
    EXPECT_TRUE(xlsx.contains("S =HYPERLINK(")) << xlsx.toStdString();
    // Numbers are numbers: the report total is a numeric cell.
    EXPECT_TRUE(xlsx.contains(QString(" %1\n").arg(TestReport::Total(rows), 0, 'g', 15))) << xlsx.toStdString();

    // Text with page-end lines.
    ExportQRReport(prepared, qefText, dir.File("Costs.txt"));
    QFile txt(dir.File("Costs.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(text.contains(total));
    // A page end is a line of at least 80 dashes, and the \r shows that lines end in CR LF.
    EXPECT_EQ(text.count(QRegularExpression("\n-{80,}\r")), 3); // after every page
    EXPECT_TRUE(text.contains(QRegularExpression("H Pdk 1 +Item 1 +111.25 +Low")));

    // SVG and JPEG: a file per page.
    const QStringList svgs = ExportQRReport(prepared, qefSvg, dir.File("Costs.svg"));
    ASSERT_EQ(svgs.size(), 3);
    // The report total stands on the last page, so the third file is the one to read.
    QFile svg(svgs[2]);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("<svg"));
    EXPECT_TRUE(svgText.contains("Report total"));
    const QStringList jpegs = ExportQRReport(prepared, qefJpeg, dir.File("Costs.jpg"));
    ASSERT_EQ(jpegs.size(), 3);
    // Files of a multi-page export are numbered from 1, so index 1 is Costs_2.jpg.
    EXPECT_EQ(jpegs[1], dir.File("Costs_2.jpg"));
    QImageReader jpeg(jpegs[0]);
    EXPECT_EQ(jpeg.format(), "jpeg");
    const QImage page1 = jpeg.read();
    // 210 mm / 25.4 * 96 = 793.7 and 297 mm / 25.4 * 96 = 1122.5, rounded to whole dots.
    EXPECT_EQ(page1.size(), QSize(794, 1123)); // A4 at 96 dots per inch
    // 96 dots per inch are 96 / 0.0254 = 3779.5 dots per metre; the tolerance allows for rounding
    // in the file.
    EXPECT_NEAR(page1.dotsPerMeterX(), 3780, 2);

    // HTML and RTF.
    ExportQRReport(prepared, qefHtml, dir.File("Costs.htm"));
    QFile html(dir.File("Costs.htm"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(html.readAll());
    EXPECT_EQ(htmlText.count("class=\"page\""), 3);
    // The angle brackets on both sides demand that the total is the whole text of its element.
    EXPECT_TRUE(htmlText.contains(">" + total + "<"));
    EXPECT_TRUE(htmlText.contains("=HYPERLINK(&quot;http://x&quot;)"));
    ExportQRReport(prepared, qefRtf, dir.File("Costs.rtf"));
    QFile rtf(dir.File("Costs.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QString rtfText = RtfToPlainText(QString::fromLatin1(rtf.readAll()));
    EXPECT_TRUE(rtfText.contains(total));
    EXPECT_TRUE(rtfText.contains("Page 3 of 3"));

    // The pages are kept for a person to look at.
    const QString review = QDir::temp().filePath("kx-report-review");
    QDir().mkpath(review);
    for (const QString& f : QStringList{dir.File("Costs.pdf"), jpegs[0], jpegs[2], svgs[0], dir.File("Costs.htm"), dir.File("Costs.rtf")}) {
        // QFile::copy does not overwrite, so without the removal a second run would leave the
        // files of the first.
        QFile::remove(QDir(review).filePath(QFileInfo(f).fileName()));
        QFile::copy(f, QDir(review).filePath(QFileInfo(f).fileName()));
    }

    // Our own prepared-report file keeps every page.
    ExportQRReport(prepared, qefPrepared, dir.File("Costs.qrp"));
    TQRPreparedReport loaded;
    loaded.LoadFromFile(dir.File("Costs.qrp"));
    ASSERT_EQ(loaded.PageCount(), 3);
    EXPECT_EQ(loaded.Title, "Paddock Costs");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.PageText(i), prepared.PageText(i));
        EXPECT_EQ(loaded.Pages[i].Items.size(), prepared.Pages[i].Items.size());
        // Equal texts and item counts could still hide a lost font or position, so the drawn pages
        // are compared too.
        EXPECT_EQ(RenderQRPage(loaded.Pages[i]), RenderQRPage(prepared.Pages[i]));
    }
}

