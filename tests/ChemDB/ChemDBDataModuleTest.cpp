// The chemical database's data module over a small database: the list fillers narrowed to the data
// source, the actives and targets' products it rebuilds, the product of a registration code, the
// version rows of each source, and a table's field list.

#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/ChemDB/ChemDBFixture.h"

#include <gtest/gtest.h>

namespace {

// Adds a second source and some extra registrations to the base rows, so that each filter has
// something to leave out. The fixture's TearDown destroys the data module, so a test must not
// delete dm.
class ChemDBDataModule : public ChemDBFixture {
protected:
    void SetUp() override
    {
        ChemDBFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is asked for
        // here before more rows are added.
        if (HasFatalFailure())
            return;
        // A viticulture source's product against the same pest, which InfoPest's lists never show.
        ChemDB(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, NRACODE, CHEMTYPE, REGISTERED, CompanyCode) VALUES ('Vine Guard', '', 'F', True, 'Tendro')"));
        ChemDB(QStringLiteral("INSERT INTO ChemDB_PEST (PESTNAME, CompanyCode) VALUES ('Downy Mildew', 'Tendro')"));
        // The three-brand product is registered against both pests in NSW, O'Brien's Oil against one.
        ChemDB(QStringLiteral("INSERT INTO ChemDB_REGISTRY (PESTNAME, STATE, NRACODE, PRODUCT, CompanyCode) VALUES "
                              "('Black Spot', 'NSW', '61234', 'Glyphosate Diquat 450', 'InfoPest')"));
        // The doubled quotes are SQL's escape, and the stored name is O'Brien's Oil. This row
        // gives Annual Ryegrass a product with no Black Spot registration, which the two-target
        // query has to drop.
        ChemDB(QStringLiteral("INSERT INTO ChemDB_REGISTRY (PESTNAME, STATE, NRACODE, PRODUCT, CompanyCode) VALUES "
                              "('Annual Ryegrass', 'QLD', '70001', 'O''Brien''s Oil', 'InfoPest')"));
        // These globals outlive a test. Each test starts from InfoPest with no narrowing by
        // industry or type, and may change them before it fills a list.
        gCompanyCodes = ChemDB::ccInfoPest;
        gIndustryTypes = ChemDB::itAny;
        gChemTypes = ChemDB::ctAny;
        ASSERT_NE(CreateChemDBDataModule(), nullptr);
        dm = dmChemDB();
    }
    // Reads one field from the first row to the last in the dataset's own order, so the
    // comparisons check sorting too. A closed dataset fails the test with its SQL and gives an
    // empty list. The cast is unchecked, so d must be a TQuery.
    static QStringList Column(TDataSet* d, const char* field)
    {
        QStringList values;
        EXPECT_TRUE(d->Active()) << static_cast<TQuery*>(d)->Text().toStdString();
        if (!d->Active())
            return values;
        for (d->First(); d->Active() && !d->Eof(); d->Next())
            values << d->FieldByName(QLatin1String(field))->AsString();
        return values;
    }
    TdmChemDB* dm = nullptr;
};

} // namespace

TEST_F(ChemDBDataModule, ListsHoldTheChosenSourceOnly)
{
    TListBox list;
    FillPests(&list);
    // The fixture inserts Black Spot first, so this order shows that the list is sorted.
    EXPECT_EQ(ListItems(&list), (QStringList{"Annual Ryegrass", "Black Spot"}));
    FillRegisteredProducts(&list);
    // Glyphosate Diquat 450 has three rows, one a brand, but takes one line in the list.
    EXPECT_EQ(ListItems(&list), (QStringList{"A & B Spray", "Glyphosate Diquat 450", "O'Brien's Oil"}));
    FillBrands(&list);
    // AgriCo sells two of the products and is listed once. FarmChem has no ChemDB_COMPANY row, so
    // the brands must come from the products.
    EXPECT_EQ(ListItems(&list), (QStringList{"AgriCo", "FarmChem", "OBrien", "Paddock Supplies"}));
    FillStates(&list);
    EXPECT_EQ(list.Count(), 8);
    // Changing the global is enough: the next fill uses it and replaces the old items instead of
    // adding to them.
    gCompanyCodes = ChemDB::ccTendro;
    FillRegisteredProducts(&list);
    EXPECT_EQ(ListItems(&list), QStringList{"Vine Guard"});
    FillPests(&list);
    EXPECT_EQ(ListItems(&list), QStringList{"Downy Mildew"});
    // Units as a mapped list: the unit and its key.
    TComboBox units;
    FillUnits(&units);
    EXPECT_GE(units.Items().Count(), 10);
    QWidget other;
    // A plain widget has no items to fill, and FillObject answers it with an exception.
    EXPECT_THROW(ChemDB::FillObject(&other, QStringLiteral("SELECT Unit FROM ChemDB_Units"), QStringLiteral("Unit"), QString()), Exception);
}

TEST_F(ChemDBDataModule, ProductActivesAndTargetProducts)
{
    dm->SetProductActivesSQL(QString(), QString());
    EXPECT_FALSE(dm->qryProductActives->Active()) << "no product, nothing opened";
    EXPECT_EQ(gCursorStackIndex, 0);
    dm->SetProductActivesSQL(QStringLiteral("Glyphosate Diquat 450"), QStringLiteral("61234"));
    // Three brand rows and two actives would give six rows in a plain join. Glyphosate has
    // Sequence 1 and Diquat 2, so the order here is by name.
    EXPECT_EQ(Column(dm->qryProductActives, "CONSTITUEN"), (QStringList{"Diquat", "Glyphosate"})) << "one row an active, whatever the brands";
    ASSERT_TRUE(dm->qryProductActives->Locate(QStringLiteral("CONSTITUEN"), QStringLiteral("Diquat")));
    // Text gives the display form: the stored amount 90 with unit keys 3 and 2 reads "90 g/L".
    EXPECT_EQ(dm->qryProductActives->FieldByName("Amount")->Text(), QStringLiteral("90 g/L"));
    dm->SetProductActivesSQL(QStringLiteral("Glyphosate Diquat 450"), QStringLiteral("00000"));
    EXPECT_TRUE(dm->qryProductActives->IsEmpty()) << "another registration code, another product";

    dm->SetTargetProductsSQL(QStringLiteral("Black Spot"), QString(), QString());
    EXPECT_EQ(Column(dm->qryTargetProducts, "PRODUCT"), (QStringList{"A & B Spray", "Glyphosate Diquat 450"}));
    // The state is passed by its full name while the registry rows hold its code, here VIC. The
    // Glyphosate Diquat 450 row for Black Spot is for NSW and drops out.
    dm->SetTargetProductsSQL(QStringLiteral("Black Spot"), QString(), QStringLiteral("Victoria"));
    EXPECT_EQ(Column(dm->qryTargetProducts, "PRODUCT"), QStringList{"A & B Spray"});
    // With a second target: its registrations, of the products also registered against the first.
    dm->SetTargetProductsSQL(QStringLiteral("Black Spot"), QStringLiteral("Annual Ryegrass"), QString());
    // Annual Ryegrass has Glyphosate Diquat 450 in NSW and O'Brien's Oil in QLD; only the former
    // is also registered against Black Spot.
    EXPECT_EQ(Column(dm->qryTargetProducts, "PRODUCT"), QStringList{"Glyphosate Diquat 450"});
    dm->SetTargetProductsSQL(QStringLiteral("Black Spot"), QStringLiteral("Annual Ryegrass"), QStringLiteral("Queensland"));
    // The only QLD row belongs to O'Brien's Oil, which has no Black Spot registration, so nothing
    // is left.
    EXPECT_TRUE(dm->qryTargetProducts->IsEmpty());
}

TEST_F(ChemDBDataModule, RegistrationCodesVersionsAndFieldLists)
{
    EXPECT_EQ(dm->GetFirstProductForNRACode(QStringLiteral("70001")), QStringLiteral("O'Brien's Oil"));
    // An unknown code and an empty one both give an empty string, not an error.
    EXPECT_EQ(dm->GetFirstProductForNRACode(QStringLiteral("99999")), QString());
    EXPECT_EQ(dm->GetFirstProductForNRACode(QString()), QString());

    dm->UpdateVersionTable(cdccInfoPest, 40000);
    dm->UpdateVersionTable(cdccTendro, 41000);
    dm->UpdateVersionTable(cdccInfoPest, 42000);
    // The second InfoPest call replaces 40000 with 42000 and leaves Tendro's row alone, so each
    // source keeps one row. CDbl turns the date into its day number for the comparison.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyCode, CDbl(VersionDate) FROM VERSION ORDER BY CompanyCode"), QStringLiteral("KWDChemDB")),
              (QStringList{"InfoPest|42000", "Tendro|41000"}));
    dm->ClearVersionTable(cdccTendro);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyCode FROM VERSION"), QStringLiteral("KWDChemDB")), QStringList{"InfoPest"});

    EXPECT_EQ(GetFieldListForTableAsCSV(QStringLiteral("ChemDB_STATE")), QStringLiteral("[STATE] , [STATE_NAME]"));
    // Anything but a bare table name gives an empty list, even a known table already in brackets.
    for (const char* name : {"", "ChemDB_STATE; DROP TABLE VERSION", "[ChemDB_STATE]"})
        EXPECT_EQ(GetFieldListForTableAsCSV(QLatin1String(name)), QString()) << name;
    // Spaces around the table name are trimmed, and the clause carries its own at both ends so
    // that it can be joined to other SQL.
    EXPECT_EQ(WhereCC(QStringLiteral("Tendro"), QStringLiteral(" Version ")), QStringLiteral(" WHERE (Version.CompanyCode = 'Tendro') "));
}
