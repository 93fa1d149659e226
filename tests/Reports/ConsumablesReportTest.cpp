// Products consumed: the SQL and title of each mode, and the summary of chosen paddocks in a season.

#include "Reports/ConsumablesReport.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Platform/Report/Export.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Follows the products consumed reports from the SQL they build to the files they export. The
// first test compares SQL and titles as text, the second adds up rows of a table made for it, and
// the third fills the schema's own tables and reads the report back as PDF, CSV and spreadsheet.
// All of them catch the report in a previewer callback that stores its title, text and pages in
// the fixture. These two dates are the range used where a case has no season.
const TDateTime From = EncodeDate(2013, 3, 1), To = EncodeDate(2013, 6, 30);

// Takes each report in place of the preview window. Titles and text pile up over all the reports
// of one test, while pages holds only the latest, so the exports work on the last report run.
class ProductsConsumed : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The client number ends up in the WHERE clauses, so the rows inserted by the tests carry
        // a 7 as well.
        SetCurrentClientID(7);
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            titles << r.Pages->Title;
            pages = *r.Pages;
            // A report without pages still adds its title above but no text here.
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        // The callback writes into this fixture, so it has to go before the fixture does.
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    TQRPreviewer old;
    QStringList titles;
    QString text;
    TQRPreparedReport pages;
};

} // namespace

TEST_F(ProductsConsumed, SqlAndTitleOfEachMode)
{
    struct Case {
        int pabr, mode, season;
        TDateTime from, to;
        const char* sql;
        const char* title;
    };
    // Mode 1 joins PABR and takes its type 1, mode 2 takes the rows whose PABRID is -1, and mode 3
    // the budget passed in, here 12. A season filters on PABR.Season in mode 1 and on [Year] in
    // mode 2; with season 0 the dates do it. With neither, as in the first case, there is no
    // period filter and the title prints day 0 as 30/12/1899. The SQL writes dates month first,
    // #3/1/2013#, and the title day first, 1/03/2013.
    const Case cases[] = {
        {-1, 1, 0, 0, 0,
         "SELECT ConsumablesTotal.* FROM ConsumablesTotal INNER JOIN PABR ON ConsumablesTotal.PABRID = PABR.PABRID WHERE "
         "(ConsumablesTotal.ClientID = 7) AND (PABR.PABRType = 1) ORDER BY ConsumablesTotal.[Type], ConsumablesTotal.Consumable",
         "Recommended Consumables Required Between 30/12/1899 and 30/12/1899: "},
        {-1, 1, 2013, 0, 0,
         "SELECT ConsumablesTotal.* FROM ConsumablesTotal INNER JOIN PABR ON ConsumablesTotal.PABRID = PABR.PABRID WHERE "
         "(ConsumablesTotal.ClientID = 7) AND (PABR.PABRType = 1) AND (PABR.Season = '2013')ORDER BY ConsumablesTotal.[Type], "
         "ConsumablesTotal.Consumable",
         "Recommended Consumables Required for Season: 2013"},
        {-1, 2, 2013, 0, 0,
         "SELECT ConsumablesTotal.* FROM ConsumablesTotal WHERE (ConsumablesTotal.ClientID = 7) AND (ConsumablesTotal.PABRID = -1) AND "
         "(ConsumablesTotal.[Year] = '2013') ORDER BY ConsumablesTotal.[Type], ConsumablesTotal.Consumable",
         "Planned Consumables Required for Season: 2013"},
        {-1, 2, 0, From, To,
         "SELECT ConsumablesTotal.* FROM ConsumablesTotal WHERE (ConsumablesTotal.ClientID = 7) AND (ConsumablesTotal.PABRID = -1) AND "
         "(ConsumablesTotal.TheDate BETWEEN #3/1/2013# AND #6/30/2013#) ORDER BY ConsumablesTotal.[Type], ConsumablesTotal.Consumable",
         "Planned Consumables Required Between 1/03/2013 and 30/06/2013: "},
        {12, 3, 0, 0, 0,
         "SELECT ConsumablesTotal.* FROM ConsumablesTotal WHERE (ConsumablesTotal.ClientID = 7) AND (ConsumablesTotal.PABRID = 12) "
         "ORDER BY ConsumablesTotal.[Type], ConsumablesTotal.Consumable",
         "Products Consumed for Budget: Wheat plan"},
    };
    for (const Case& c : cases) {
        // The texts must match character for character, spacing included.
        EXPECT_EQ(ProductsConsumedSQL(c.pabr, c.mode, c.season, c.from, c.to), QString::fromUtf8(c.sql)) << c.mode << " " << c.season;
        EXPECT_EQ(ProductsConsumedTitle("Products Consumed", "Wheat plan", c.mode, c.season, c.from, c.to), QString::fromUtf8(c.title))
            << ProductsConsumedTitle("Products Consumed", "Wheat plan", c.mode, c.season, c.from, c.to).toStdString();
    }
    // The view runs with each mode's SQL (no consumables: no pages, still previewed).
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    RunProductsConsumedReport(12, "Wheat plan", 3, 0, 0, 0);
    RunProductsConsumedReport(-1, QString(), 1, 2013, 0, 0);
    RunProductsConsumedReport(-1, QString(), 2, 0, From, To);
    EXPECT_EQ(titles, QStringList({"Products Consumed for Budget: Wheat plan", "Recommended Consumables Required for Season: 2013",
                                   "Planned Consumables Required Between 1/03/2013 and 30/06/2013: "}));
}

// A consumable used on several chosen paddocks gives one line with the summed quantity and cost; other
// paddocks and seasons are left out.
TEST_F(ProductsConsumed, SummaryAddsUpTheChosenPaddocksOfTheSeason)
{
    // Stands in for the view, with the columns that the SQL passed below selects and sorts.
    Exec("CREATE TABLE ConsRows (ClientID INTEGER, PABRID INTEGER, Type TEXT, SortOrder INTEGER, Consumable TEXT, qty REAL, totcst REAL, "
         "LongUnit TEXT, [Year] TEXT, TheDate DATETIME, Farm TEXT, Pdk TEXT)");
    // North's 10 and South's 5.5 are the rows to be added, giving 15.50. The two rows of 100 at a
    // cost of 999, one for East and one for 2012, would show at once if they slipped into the
    // total.
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 10, 100, 'Litres', '2013', 41400, 'Home', 'North')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 5.5, 50, 'Litres', '2013', 41401, 'Home', 'South')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 100, 999, 'Litres', '2013', 41402, 'Home', 'East')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 100, 999, 'Litres', '2012', 41000, 'Home', 'North')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Fertiliser', 2, 'Urea', 2, 30, 'Tonnes', '2013', 41403, 'Home', 'North')");
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    TStringList keys;
    // A key is the paddock name, a colon and the farm name.
    keys.AddStrings(QStringList{"North: Home", "South: Home"});
    // The SQL has no WHERE, so the report itself has to pick out the season and the paddocks.
    ShowProductsConsumedSummaryReport("SELECT * FROM ConsRows ORDER BY SortOrder, Consumable, [Year]", "2013", keys);
    ASSERT_EQ(titles, QStringList({"Products Consumed 2013 (Summary)"}));
    EXPECT_TRUE(text.contains("Glyphosate 15.50 Litres")) << text.toStdString();
    EXPECT_TRUE(text.contains("Urea 2.00 Tonnes")) << text.toStdString();
    EXPECT_TRUE(text.contains("Herbicide"));
    EXPECT_FALSE(text.contains("999"));
    // With "9999" as the season the title carries no year.
    ShowProductsConsumedSummaryReport("SELECT * FROM ConsRows ORDER BY SortOrder, Consumable, [Year]", "9999", keys);
    // The first report's title is still in the list, so only the last one is looked at.
    EXPECT_EQ(titles.last(), "Products Consumed (Summary)");
}

// With the schema's own view: one group per kind of consumable under the kind's name (a fertiliser
// that can be applied as a liquid is a fertiliser like any other), the groups in the order of the
// view's SortOrder. Exported, the report reads back the same: the spreadsheet has each heading in the
// column of its values, numbers as numbers and a product named "007" as a text; the CSV holds no page
// furniture.
TEST_F(ProductsConsumed, GroupsByKindWithTheSchemasViewAndExportsEachValueUnderItsHeading)
{
    Exec("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale) VALUES (7, 6, 'L', 'Litres', 'V', 1)");
    Exec("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale) VALUES (7, 2, 'kg', 'Kilograms', 'M', 1)");
    Exec("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale) VALUES (7, 9, 'ea', 'Each', 'O', 1)");
    // The type decides the heading: 2 prints under Chemical, 1 and 9 both under Fertiliser, and 4
    // under Sundry Item.
    struct Product {
        int conID, type, unit;
        const char* name;
    };
    for (const Product p : {Product{1, 2, 6, "Glyphosate"}, Product{2, 1, 2, "Urea"}, Product{3, 9, 6, "UAN"}, Product{4, 4, 9, "007"},
                            Product{5, 2, 6, "Atrazine"}})
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ApplUnits, PurchUnits, SundUnitId) VALUES "
                            "(7, %1, '%2', %3, %4, %4, %4)")
                 .arg(p.conID)
                 .arg(QLatin1String(p.name))
                 .arg(p.type)
                 .arg(p.unit));
    Exec("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (7, 1, 'Home')");
    Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (7, 1, 1, 'North')");
    // A template for three tables: the first arg call puts in the table and the name of its
    // quantity column together, and the chained calls then fill the values from %3 up. The area is
    // 10 in every record, and PABRID -1 is what mode 2 selects.
    const QString record = QStringLiteral("INSERT INTO %1 (ClientID, AutoRecID, PdkID, [Year], TheDate, PABRID, ConID, Area, %2, TotCst) "
                                          "VALUES (7, %3, 1, '2013', 41400, -1, %4, 10, %5, %6)");
    // Chemicals and fertilisers are stored as a rate, so the quantity is rate times area:
    // Glyphosate 2 x 10 = 20, Atrazine 0.5 x 10 = 5, Urea 0.1 x 10 = 1 and UAN 50 x 10 = 500.
    Exec(record.arg("ChemRecs", "Rate").arg(1).arg(1).arg(2).arg(100));
    Exec(record.arg("ChemRecs", "Rate").arg(2).arg(5).arg(0.5).arg(40));
    Exec(record.arg("FertRecs", "Rate").arg(3).arg(2).arg(0.1).arg(500));
    Exec(record.arg("FertRecs", "Rate").arg(4).arg(3).arg(50).arg(300));
    // A sundry item stores its quantity outright, so the 3 stays 3 whatever the area.
    Exec(record.arg("SundRecs", "Quantity").arg(5).arg(4).arg(3).arg(21));
    // Another client's and another season's records stay out.
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, AutoRecID, PdkID, [Year], TheDate, PABRID, ConID, Area, Rate, TotCst) "
                        "VALUES (7, 6, 1, '2012', 41000, -1, 1, 10, 9, 999)"));

    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    RunProductsConsumedReport(-1, QString(), 2, 2013, 0, 0);
    ASSERT_EQ(pages.PageCount(), 1);
    const QStringList lines = pages.PageText(0).split('\n');
    // Gives the index of the first line beginning with the text, or -1 if there is none, so that
    // the order of two lines can be compared.
    const auto lineOf = [&](const QString& start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return i;
        return -1;
    };
    // One heading per kind, in the view's order, each product under its kind.
    for (const char* kind : {"Chemical", "Fertiliser", "Sundry Item"})
        EXPECT_EQ(lines.count(QString::fromLatin1(kind)), 1) << kind << "\n" << pages.PageText(0).toStdString();
    // Each product has to come after its own heading and before the next one, which checks the
    // grouping and the order of the groups together.
    EXPECT_LT(lineOf("Chemical"), lineOf("Atrazine"));
    EXPECT_LT(lineOf("Glyphosate"), lineOf("Fertiliser"));
    EXPECT_LT(lineOf("Fertiliser"), lineOf("UAN"));
    EXPECT_LT(lineOf("Urea"), lineOf("Sundry Item"));
    EXPECT_LT(lineOf("Sundry Item"), lineOf("007"));
    // 999 is the cost of the 2012 record.
    EXPECT_FALSE(pages.PageText(0).contains("999"));

    TestSupport::TempFolder folder;
    // PDF, as a reader of the file sees it.
    ExportQRReport(pages, qefPdf, folder.File("Consumed.pdf"));
    const QString pdf = ExportReaders::PdfText(folder.File("Consumed.pdf"));
    // The multiline option lets ^ and $ match at each line, so only a line holding nothing but the
    // heading counts. A second group for the liquid fertiliser would make it 2.
    EXPECT_EQ(pdf.count(QRegularExpression("^\\s*Fertiliser\\s*$", QRegularExpression::MultilineOption)), 1) << pdf.toStdString();
    // The gaps between columns come back as a varying number of spaces, hence the " +" between the
    // values.
    EXPECT_TRUE(pdf.contains(QRegularExpression("UAN +500.00 +Litres +\\$300.00"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression("007 +3.00 +Each +\\$21.00"))) << pdf.toStdString();

    // CSV: the records' lines and headings, no page numbers or print dates.
    ExportQRReport(pages, qefCsv, folder.File("Consumed.csv"));
    const std::vector<QStringList> csv = ExportReaders::CsvRows(folder.File("Consumed.csv"));
    ASSERT_FALSE(csv.empty());
    EXPECT_NE(csv.front().value(0), "Page 1") << csv.front().join('|').toStdString();
    bool headings = false;
    for (const QStringList& row : csv) {
        // The first test looks for a field that is exactly "of ", the second for "Page " anywhere
        // in the row.
        EXPECT_FALSE(row.contains("of ") || row.join(' ').contains("Page ")) << row.join('|').toStdString();
        headings = headings || row == QStringList({"Product", "Total Units", "Cost"});
        if (row.value(0) == "007") {
            // The CSV carries values as printed, with two decimals and the dollar sign, where the
            // spreadsheet below holds plain numbers.
            EXPECT_EQ(row, QStringList({"007", "3.00", "Each", "$21.00"}));
        }
    }
    EXPECT_TRUE(headings);

    // Spreadsheet: every value in the column of its heading, typed by its field.
    ExportQRReport(pages, qefXlsx, folder.File("Consumed.xlsx"));
    const std::vector<ExportReaders::TSheetCell> cells = ExportReaders::XlsxCells(folder.File("Consumed.xlsx"));
    // The three heading cells set the row and columns by which the values below are found. They
    // point into cells, which must stay alive and unchanged while they are used.
    const ExportReaders::TSheetCell* product = ExportReaders::FindCell(cells, "Product");
    const ExportReaders::TSheetCell* units = ExportReaders::FindCell(cells, "Total Units");
    const ExportReaders::TSheetCell* cost = ExportReaders::FindCell(cells, "Cost");
    ASSERT_TRUE(product && units && cost);
    EXPECT_EQ(units->Row, product->Row);
    EXPECT_EQ(cost->Row, product->Row);
    // The column is a text, so this compares alphabetically, which agrees with the sheet order for
    // single-letter columns.
    EXPECT_LT(product->Column, units->Column);
    EXPECT_LT(units->Column, cost->Column);
    for (const ExportReaders::TSheetCell& c : cells)
        EXPECT_FALSE(c.Value.startsWith("Page") || c.Value == "of ") << c.Column.toStdString() << c.Row;
    // The expected figures are written without format and compared as numbers, so "500" matches a
    // cell holding 500 however it is displayed.
    struct Line {
        const char* product;
        const char* quantity;
        const char* unit;
        const char* cost;
    };
    for (const Line l : {Line{"Atrazine", "5", "Litres", "40"}, Line{"Glyphosate", "20", "Litres", "100"}, Line{"UAN", "500", "Litres", "300"},
                         Line{"Urea", "1", "Kilograms", "500"}, Line{"007", "3", "Each", "21"}}) {
        const ExportReaders::TSheetCell* name = ExportReaders::FindCell(cells, QString::fromLatin1(l.product));
        ASSERT_NE(name, nullptr) << l.product;
        EXPECT_EQ(name->Column, product->Column) << l.product;
        // "s" marks a text cell in the sheet and "n" a number. As a number, the product "007"
        // would be reduced to 7.
        EXPECT_EQ(name->Type, "s") << l.product << " is a text";
        // Looks in the row of the product and the column of the heading, so a value shifted to a
        // neighbouring column is not found.
        const ExportReaders::TSheetCell* quantity = ExportReaders::CellAt(cells, units->Column, name->Row);
        ASSERT_NE(quantity, nullptr) << l.product;
        EXPECT_EQ(quantity->Type, "n") << l.product;
        EXPECT_EQ(quantity->Value.toDouble(), QString::fromLatin1(l.quantity).toDouble()) << l.product;
        // The two decimals come from the cell's format, while its value stays a true number.
        EXPECT_EQ(quantity->NumberFormat, "0.00") << l.product;
        const ExportReaders::TSheetCell* amount = ExportReaders::CellAt(cells, cost->Column, name->Row);
        ASSERT_NE(amount, nullptr) << l.product << "\n" << ExportReaders::CellsText(cells);
        EXPECT_EQ(amount->Type, "n") << l.product;
        EXPECT_EQ(amount->Value.toDouble(), QString::fromLatin1(l.cost).toDouble()) << l.product;
        bool unitFound = false;
        // The unit has no heading of its own, so it is accepted in any column between Total Units
        // and Cost on the product's row.
        for (const ExportReaders::TSheetCell& c : cells)
            unitFound = unitFound || (c.Row == name->Row && c.Value == QLatin1String(l.unit) && c.Column > units->Column && c.Column < cost->Column);
        EXPECT_TRUE(unitFound) << l.product;
    }
    const ExportReaders::TSheetCell* fertiliser = ExportReaders::FindCell(cells, "Fertiliser");
    ASSERT_NE(fertiliser, nullptr);
    int fertiliserHeadings = 0;
    // Each comparison adds 1 or 0. Urea and UAN differ in type but must share one heading here
    // too.
    for (const ExportReaders::TSheetCell& c : cells)
        fertiliserHeadings += c.Value == "Fertiliser";
    EXPECT_EQ(fertiliserHeadings, 1);
}
