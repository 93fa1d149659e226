// The browse view report: column maps, numeric and date columns, rules, signature line and export.

#include "Reports/kxPreviewForm.h"
#include "Reports/qrep_BrowsePrint.h"
#include "Shared/Browse/BrowseView.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Prints a three-row table through the browse view report and judges it by what reaches the
// previewer. SetUp registers a callback in place of the previewer, which copies the pages and the
// report's settings into the fixture's fields; the tests print first and read those fields
// afterwards. TearDown registers the earlier previewer again.
class BrowsePrint : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE BrowseRows (Name TEXT, Amount REAL, Planted DATETIME)"));
        Exec(QStringLiteral("INSERT INTO BrowseRows VALUES ('North', 12.5, 45358)"));   // 7/03/2024
        // A stored 0 here and a NULL in the next row are the two kinds of missing date.
        Exec(QStringLiteral("INSERT INTO BrowseRows VALUES ('South', 3, 0)"));
        Exec(QStringLiteral("INSERT INTO BrowseRows VALUES ('Creek', 7.25, NULL)"));
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            pages = *r.Pages;
            listing = dynamic_cast<TBrowsePrint*>(r.Report->Owner);
            // A failed ASSERT leaves only this callback, so the fields after it keep their initial
            // values.
            ASSERT_NE(listing, nullptr);
            allowExport = listing->AllowExport;
            footerHeight = listing->PageFooter->Height;
            signed_ = listing->SignedBy->Enabled;
            // A real preview form is built from the request, without being shown, just to read the
            // state of its Export button.
            TkxPreviewForm preview(nullptr, r);
            exportEnabled = FindControl<TSpeedButton>(&preview, "ExportBtn")->isEnabled();
        });
    }
    void TearDown() override
    {
        // The callback holds this fixture's pointer, so it must be unregistered before the fixture
        // is gone.
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    TQRPreviewer old;
    TQRPreparedReport pages;
    TBrowsePrint* listing = nullptr;
    bool allowExport = false, exportEnabled = false, signed_ = false;
    double footerHeight = 0;
};

} // namespace

TEST(BrowsePrintRules, RuleAfterEachColumnButANarrowLast)
{
    struct Case { double right, width; bool last, rule; };
    // Only the last column can lose its rule, and only close to the page edge: ending at 700 of
    // 710 it has none, at 690 or 680 it has one, and a column that is not last keeps its rule at
    // 700 too.
    for (const Case c : {Case{700, 710, true, false}, Case{680, 710, true, true}, Case{700, 710, false, true}, Case{690, 710, true, true}})
        EXPECT_EQ(BrowseRuleAfterColumn(c.right, c.width, c.last), c.rule) << c.right << " of " << c.width << (c.last ? " last" : "");
}

// Column maps name the headings; numbers take the float mask; a date of 0 or none prints blank.
TEST_F(BrowsePrint, ColumnsMapsDatesAndExport)
{
    TStringList columns;
    auto* map = new TExportDatasetFieldMap();
    map->FieldName = "Name";
    map->Caption = "Paddock Name";
    columns.AddObject("Name", map);
    columns.Add("Amount");
    columns.Add("Planted");
    // Not a column of the query: the report must skip it and still print the others.
    columns.Add("NotAField");
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    PrintBrowseView(nullptr, "SELECT * FROM BrowseRows", columns, "Paddock Browse", 55, 200, 0, "dd/mm/yyyy", false, false);
    // The list was not made owner of its objects, so the map is freed by hand, after the print
    // that reads it.
    delete map;
    ASSERT_EQ(pages.PageCount(), 1);
    const QString text = pages.PageText(0);
    EXPECT_TRUE(text.contains("Paddock Name")) << text.toStdString();
    EXPECT_FALSE(text.contains("NotAField"));
    EXPECT_TRUE(text.contains("Paddock Browse"));
    EXPECT_TRUE(text.contains("12.5")) << text.toStdString();
    EXPECT_TRUE(text.contains("07/03/2024")) << text.toStdString();
    EXPECT_FALSE(text.contains("30/12/1899")) << "a date of 0 prints blank";
    EXPECT_FALSE(allowExport);
    EXPECT_FALSE(exportEnabled) << "export not allowed: the previewer's Export stays disabled";
    EXPECT_EQ(footerHeight, 40);
    EXPECT_FALSE(signed_);
    EXPECT_FALSE(text.contains("Signed:"));
    int rules = 0;
    // A vertical rule is a line item of practically no width.
    for (const TQRItem& item : pages.Pages[0].Items)
        rules += item.Kind == ikLine && item.Rect.width() < 0.01 ? 1 : 0;
    // Three columns in the heading and in one data row already make 6, so this is a lower bound.
    EXPECT_GE(rules, 6) << "a rule after each of three columns, in the heading and in each row";
}

// The signed form shows the signature line and allows export.
TEST_F(BrowsePrint, SignedViewHasTheSignatureLine)
{
    TStringList columns;
    columns.AddStrings(QStringList{"Name", "Amount"});
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    PrintBrowseViewSigned(nullptr, "SELECT * FROM BrowseRows", columns, QString(), 55, 200, 0);
    // Taller than the 40 of the unsigned form, with the signature line enabled.
    EXPECT_EQ(footerHeight, 60);
    EXPECT_TRUE(signed_);
    EXPECT_TRUE(allowExport);
    EXPECT_TRUE(exportEnabled);
    EXPECT_TRUE(pages.PageText(0).contains("Name:_____________________ Signed:_________________________ Date:_____/_____/_____"));
    EXPECT_TRUE(pages.PageText(0).contains("Browse View Report"));
}

// The data browser's Print Preview prints its chosen columns through the browse view report, under the
// fields' labels, with export as the browser's options allow.
TEST_F(BrowsePrint, TheBrowsersPrintPreviewPrintsTheChosenColumns)
{
    TkxQuery rows;
    rows.SetName(QStringLiteral("BrowseRowsList"));
    rows.SetDatabaseName(QStringLiteral("TavLocal"));
    rows.SetSQLText(QStringLiteral("SELECT Name, Amount FROM BrowseRows"));
    rows.Open();
    // The tilde in a label comes out as a space on paper: "Paddock~Name" prints as "Paddock Name".
    rows.FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Paddock~Name"));
    // Declared after rows, so the form is destroyed before the query it is attached to.
    TBrowseViewForm form;
    form.Options = 16;
    form.Attach(&rows);
    // The query delivers Amount as well, so a missing 12.5 shows that the selection decides what
    // prints.
    form.SelectedColumns = {QStringLiteral("Name")};
    form.PrintPreview->click();
    ASSERT_EQ(pages.PageCount(), 1);
    const QString text = pages.PageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Name"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("North"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("12.5"))) << "only the chosen column prints";
    EXPECT_TRUE(allowExport);
}
