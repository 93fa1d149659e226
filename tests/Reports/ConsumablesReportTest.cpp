// Products consumed: the SQL and title of each mode, and the summary of chosen paddocks in a season.

#include "Reports/ConsumablesReport.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

const TDateTime From = EncodeDate(2013, 3, 1), To = EncodeDate(2013, 6, 30);

class ProductsConsumed : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(7);
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            titles << r.Pages->Title;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    TQRPreviewer old;
    QStringList titles;
    QString text;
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
    Exec("CREATE TABLE ConsRows (ClientID INTEGER, PABRID INTEGER, Type TEXT, SortOrder INTEGER, Consumable TEXT, qty REAL, totcst REAL, "
         "LongUnit TEXT, [Year] TEXT, TheDate DATETIME, Farm TEXT, Pdk TEXT)");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 10, 100, 'Litres', '2013', 41400, 'Home', 'North')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 5.5, 50, 'Litres', '2013', 41401, 'Home', 'South')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 100, 999, 'Litres', '2013', 41402, 'Home', 'East')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Herbicide', 1, 'Glyphosate', 100, 999, 'Litres', '2012', 41000, 'Home', 'North')");
    Exec("INSERT INTO ConsRows VALUES (7, 0, 'Fertiliser', 2, 'Urea', 2, 30, 'Tonnes', '2013', 41403, 'Home', 'North')");
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    TStringList keys;
    keys.AddStrings(QStringList{"North: Home", "South: Home"});
    ShowProductsConsumedSummaryReport("SELECT * FROM ConsRows ORDER BY SortOrder, Consumable, [Year]", "2013", keys);
    ASSERT_EQ(titles, QStringList({"Products Consumed 2013 (Summary)"}));
    EXPECT_TRUE(text.contains("Glyphosate 15.50 Litres")) << text.toStdString();
    EXPECT_TRUE(text.contains("Urea 2.00 Tonnes")) << text.toStdString();
    EXPECT_TRUE(text.contains("Herbicide"));
    EXPECT_FALSE(text.contains("999"));
    ShowProductsConsumedSummaryReport("SELECT * FROM ConsRows ORDER BY SortOrder, Consumable, [Year]", "9999", keys);
    EXPECT_EQ(titles.last(), "Products Consumed (Summary)");
}
