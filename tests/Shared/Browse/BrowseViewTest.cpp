// The data browser on a seeded dataset: captions and layout keys, sorting by several columns from the
// titles, choosing columns, a grid that only a configuration administrator may edit, and the query
// handed back as it came.

#include "Shared/Browse/BrowseView.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

class BrowseViewTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* row : {"1, 'Home'", "2, 'Hill'", "3, 'River'"})
            Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (%1)").arg(QString::fromUtf8(row)));
        Farms.SetName(QStringLiteral("FarmList"));
        Farms.SetDatabaseName(TavLocalDBName);
        Farms.SetSQLText(QStringLiteral("SELECT FarmID, Farm FROM Farms"));
    }
    TkxQuery Farms;
};

} // namespace

TEST(BrowseCaptions, AmpersandsAndLayoutKeys)
{
    struct Case { const char* in; const char* out; };
    for (const Case c : {Case{"Lists && Reports", "Lists and Reports"}, Case{"&Browse", "Browse"}, Case{"Plain", "Plain"}})
        EXPECT_EQ(BrowseCaption(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(BrowseLayoutKey(QStringLiteral("ChemicalApplicationsByPaddock")), QStringLiteral("BVChemicalApplicatio"));
    EXPECT_EQ(BrowseLayoutKey(QString()), QString());
}

TEST_F(BrowseViewTest, TitlesSortByTwoColumnsAndChooseColumnsOnAReadOnlyGrid)
{
    TBrowseViewForm form;
    form.Attach(&Farms);
    EXPECT_TRUE(form.BrowseGrid->ReadOnly());
    form.SortMode->SetDown(true);
    form.TitleClick(QStringLiteral("Farm"), 0);
    form.TitleClick(QStringLiteral("FarmID"), 1);
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("Farm"))->DisplayLabel(), QStringLiteral("Farm~(A-Z) 1"));
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("FarmID"))->DisplayLabel(), QStringLiteral("FarmID~(Z-A) 2"));
    Farms.First();
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("Farm"))->AsString(), QStringLiteral("Hill"));
    form.TitleClick(QStringLiteral("Farm"), 2);
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("Farm"))->DisplayLabel(), QStringLiteral("Farm"));
    Farms.First();
    EXPECT_EQ(Farms.FieldByName(QStringLiteral("FarmID"))->AsInteger(), 3);

    form.PrintMode->SetDown(true);
    form.TitleClick(QStringLiteral("Farm"));
    EXPECT_EQ(form.SelectedColumns, QStringList{QStringLiteral("Farm")});
    form.btnSelectAll->click();
    EXPECT_EQ(form.SelectedColumns.size(), 2);
    EXPECT_EQ(form.btnSelectAll->Caption(), QStringLiteral("De-Select All Columns"));
    form.btnSelectAll->click();
    EXPECT_TRUE(form.SelectedColumns.isEmpty());
    form.PrintPreview->click();
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('|')).contains(QStringLiteral("You have no columns selected")));
}

TEST_F(BrowseViewTest, TheQueryComesBackAsItCameAndACrosstabIsBrowsedThroughTheUsersWorkDatabase)
{
    BrowseDataset(QStringLiteral("&Farms"), &Farms, 49);
    EXPECT_EQ(Farms.Text(), QStringLiteral("SELECT FarmID, Farm FROM Farms"));
    EXPECT_FALSE(Farms.Active());
    EXPECT_THROW(BrowseDataset(QStringLiteral("x"), nullptr, 49), Exception);

    TkxQuery crosstab;
    crosstab.SetName(QStringLiteral("FarmPivot"));
    crosstab.SetDatabaseName(TavLocalDBName);
    crosstab.SetSQLText(QStringLiteral("TRANSFORM Count(FarmID) AS N SELECT Farm FROM Farms GROUP BY Farm PIVOT FarmID"));
    BrowseDataset(QStringLiteral("Pivot"), &crosstab, 49);
    const QString shown = Dialogs.Shown.join(QLatin1Char('|'));
    EXPECT_FALSE(shown.contains(QStringLiteral("Unable to Display Dataset"))) << shown.toStdString();
    // The copy lived in the work database only and is gone again.
    EXPECT_ANY_THROW(Scalar(QStringLiteral("SELECT COUNT(*) FROM ZTempTable"), QStringLiteral("TavWorkLocal")));
    EXPECT_ANY_THROW(Scalar(QStringLiteral("SELECT COUNT(*) FROM ZTempTable")));
}
