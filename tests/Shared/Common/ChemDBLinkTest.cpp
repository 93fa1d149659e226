// The program's link to the chemical database: type letters to filter sets, the filter conditions its
// lookups add, the data module over the database of the alias, and the stored data source.

#include "Shared/Common/ChemDBLink.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ChemDBLink : public DatasetFixture {
protected:
    void TearDown() override
    {
        DestroyChemDBDataModule();
        gCompanyCodes = 0;
        DatasetFixture::TearDown();
    }
};

} // namespace

TEST(ChemDBTypes, LettersGiveTheirBitsAndNoLetterGivesAny)
{
    struct Case {
        const char* letters;
        int set;
    };
    for (const Case c : {Case{"", 1}, Case{"qkj", 1}, Case{"hif", 56}, Case{"HI", 24}, Case{"V", 16384}, Case{"e", 32768},
                         Case{"DRHIFWAOSNTGZVE", 65534}})
        EXPECT_EQ(GetChemDBChemicalTypesForConsumableTypes(QString::fromLatin1(c.letters)), c.set) << c.letters;
}

TEST(ChemDBTypes, ConditionsNameEveryElementOrNothingForAny)
{
    EXPECT_EQ(GetCompanyCodesSQLWhere(ChemDB::ccTendro | ChemDB::ccInfoPest, QStringLiteral("ChemDB_Product")),
              QStringLiteral("((ChemDB_Product.CompanyCode = 'Tendro') OR (ChemDB_Product.CompanyCode = 'InfoPest'))"));
    EXPECT_EQ(GetConsumableTypesSQLWhere(8, QString()), QStringLiteral("((CHEMTYPE = 'H'))"));
    EXPECT_EQ(GetIndustryTypesSQLWhere(ChemDB::itBroadAcre, QStringLiteral("P")), QStringLiteral("((P.INDUSTRYTYPE = 'B'))"));
    for (int set : {0, ChemDB::ccAny, ChemDB::ccAny | ChemDB::ccTendro})
        EXPECT_TRUE(GetCompanyCodesSQLWhere(set, QStringLiteral("P")).isEmpty()) << set;
    EXPECT_EQ(GetConsumableTypesSQLWhere(65534, QStringLiteral("P")).count(QStringLiteral(" OR ")), 14);
}

// The conditions reach the database: only the products of the data source and type are read.
TEST_F(ChemDBLink, LookupsReadOnlyTheChosenSourceAndType)
{
    ASSERT_NE(CreateChemDBDataModule(), nullptr);
    EXPECT_EQ(CreateChemDBDataModule(), CreateChemDBDataModule());
    for (const char* row : {"'Spray A', 'H', 'InfoPest'", "'Spray B', 'H', 'Tendro'", "'Spray C', 'F', 'InfoPest'"})
        Exec(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, CHEMTYPE, CompanyCode, REGISTERED) VALUES (%1, True)").arg(QLatin1String(row)),
             ChemDB::DatabaseName);
    TkxQuery q;
    q.SetDatabaseName(ChemDB::DatabaseName);
    q.SetSQLText(QStringLiteral("SELECT PRODUCT FROM ChemDB_PRODUCT ORDER BY PRODUCT"));
    ChemDB_SetSQLWhereClause(nullptr, ChemDB::ccInfoPest, ChemDB::itAny, QStringLiteral("ChemDB_PRODUCT"), 8);
    ChemDB_SetSQLWhereClause(&q, ChemDB::ccAny, ChemDB::itAny, QStringLiteral("ChemDB_PRODUCT"), ChemDB::ctAny);
    EXPECT_EQ(q.Text().trimmed(), QStringLiteral("SELECT PRODUCT FROM ChemDB_PRODUCT ORDER BY PRODUCT"));
    ChemDB_SetSQLWhereClause(&q, ChemDB::ccInfoPest, ChemDB::itAny, QStringLiteral("ChemDB_PRODUCT"), 8);
    q.Open();
    QStringList products;
    for (; !q.Eof(); q.Next())
        products << q.FieldByName("PRODUCT")->AsString();
    EXPECT_EQ(products, QStringList{QStringLiteral("Spray A")});
}

// Without the chemical database file the module is not made and the user is told why.
TEST_F(ChemDBLink, MissingDatabaseIsReportedAndGivesNoModule)
{
    ASSERT_TRUE(QFile::remove(ChemDBFile));
    EXPECT_EQ(CreateChemDBDataModule(), nullptr);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown.at(0).contains(QStringLiteral("Unable to create Chemical Database Data module...\n\n"))) << Dialogs.Shown.at(0).toStdString();
    EXPECT_EQ(ChemDBDataModule(), nullptr);
}

// The data source last chosen in the browser is stored and kept; outside the viticulture-only mode
// the lists stay on InfoPest.
TEST_F(ChemDBLink, LastChosenDataSourceIsStored)
{
    gCompanyCodes = ChemDB::ccTendro | ChemDB::ccInfoPest;
    EXPECT_EQ(ChemDB_GetLastSelectedCompanyCode(), cdccTendro);
    RefreshChemDBCompanyCode(true);
    EXPECT_EQ(GetConfigInteger(clPrivate, QStringLiteral("ChemDB_CompanyCode"), 0), 1);
    EXPECT_EQ(ChemDBSettings().CompanyCodes, ChemDB::ccTendro);
    gCompanyCodes = ChemDB::ccInfoPest;
    RefreshChemDBCompanyCode(true);
    EXPECT_EQ(ChemDBSettings().CompanyCodes, ChemDB::ccInfoPest | ChemDB::ccTendro);
    SetChemDBDefaults(true);
    EXPECT_EQ(ChemDBSettings().CompanyCodes, ChemDB::ccInfoPest | ChemDB::ccTendro);
    RefreshChemDBCompanyCode(false);
    EXPECT_EQ(ChemDBSettings().CompanyCodes, ChemDB::ccInfoPest);
    gCompanyCodes = 0;
    EXPECT_EQ(ChemDB_GetLastSelectedCompanyCode(), cdccAny);
    SetChemDBDefaults(false);
}
