/*
 * Seeds the chemical database before each test and puts the shared filter globals back to zero or
 * cdttAny after it. SetUp builds on the dataset that DatasetFixture prepares, then inserts
 * products, actives, pests and registrations that refer to each other by name and code, not by a
 * key. Derived fixtures call SetUp first and TearDown last. The free functions at the end help
 * tests read forms and lists.
 */
#include "tests/ChemDB/ChemDBFixture.h"

#include "ChemDB/ChemDBMain.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"

void ChemDBFixture::SetUp()
{
    DatasetFixture::SetUp();
    if (HasFatalFailure())
        return;
    for (const char* brand : {"AgriCo", "FarmChem", "Paddock Supplies"})
        AddProduct(QStringLiteral("Glyphosate Diquat 450"), QStringLiteral("61234"), QLatin1String(brand), QStringLiteral("H"));
    AddProduct(QStringLiteral("O'Brien's Oil"), QStringLiteral("70001"), QStringLiteral("OBrien"), QStringLiteral("O"));
    AddProduct(QStringLiteral("A & B Spray"), QStringLiteral("80002"), QStringLiteral("AgriCo"), QStringLiteral("F"));
    ChemDB(QStringLiteral("INSERT INTO ChemDB_COMPANY (BRAND, COMP_NAME, STATE, CompanyCode) VALUES ('AgriCo', 'Agri Chemicals Ltd', 'NSW', 'InfoPest')"));
    // Each string holds several SQL values, quotes included, and replaces the single %1.
    for (const char* row : {"'Glyphosate', 'M', 'Inhibits EPSP synthase'", "'Diquat', 'L', 'Photosystem I'"})
        ChemDB(QStringLiteral("INSERT INTO ChemDB_ACTIVE (CONSTITUEN, GROUPNAME, ACTION, CompanyCode) VALUES (%1, 'InfoPest')").arg(QLatin1String(row)));
    // The figures are the amount, the numerator and denominator unit keys, and the sequence.
    for (const char* row : {"'Glyphosate', 360, 3, 2, 1", "'Diquat', 90, 3, 2, 2"})
        ChemDB(QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, NRACODE, CONSTITUEN, Amount, NumeratorUnitID, DenominatorUnitID, Sequence, CompanyCode) "
                              "VALUES ('Glyphosate Diquat 450', '61234', %1, 'InfoPest')")
                   .arg(QLatin1String(row)));
    for (const char* pest : {"Black Spot", "Annual Ryegrass"})
        ChemDB(QStringLiteral("INSERT INTO ChemDB_PEST (PESTNAME, CompanyCode) VALUES ('%1', 'InfoPest')").arg(QLatin1String(pest)));
    ChemDB(QStringLiteral("INSERT INTO ChemDB_REGISTRY (PESTNAME, STATE, NRACODE, PRODUCT, CompanyCode) VALUES "
                          "('Annual Ryegrass', 'NSW', '61234', 'Glyphosate Diquat 450', 'InfoPest')"));
    ChemDB(QStringLiteral("INSERT INTO ChemDB_REGISTRY (PESTNAME, STATE, NRACODE, PRODUCT, CompanyCode) VALUES "
                          "('Black Spot', 'VIC', '80002', 'A & B Spray', 'InfoPest')"));
}

void ChemDBFixture::TearDown()
{
    // The data module goes before the dataset under it is torn down. The globals are reset because
    // they would otherwise carry into the next test.
    DestroyChemDBDataModule();
    gCompanyCodes = 0;
    gIndustryTypes = 0;
    gChemTypes = 0;
    gTargetType = cdttAny;
    DatasetFixture::TearDown();
}

// Only the product name is quoted for SQL; code, brand and type go in as they are and must hold no
// apostrophe, hence the brand OBrien.
void ChemDBFixture::AddProduct(const QString& product, const QString& code, const QString& brand, const QString& type)
{
    ChemDB(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, NRACODE, BRAND, CHEMTYPE, REGISTERED, INDUSTRYTYPE, CompanyCode) "
                          "VALUES (%1, '%2', '%3', '%4', True, 'B', 'InfoPest')")
               .arg(QuotedSQLStr(product), code, brand, type));
}

// Clears the rows of all sources first, leaving a single InfoPest version. Six decimals of a day
// keep the time to about a tenth of a second.
void ChemDBFixture::AddVersion(TDateTime date)
{
    ChemDB(QStringLiteral("DELETE FROM VERSION"));
    ChemDB(QStringLiteral("INSERT INTO VERSION (VersionDate, CompanyCode) VALUES (%1, 'InfoPest')").arg(double(date), 0, 'f', 6));
}

// The cast is to a reference, so another kind of form throws std::bad_cast instead of giving null.
TChemDBMainForm& Browser(TForm& form)
{
    return dynamic_cast<TChemDBMainForm&>(form);
}

QStringList ListItems(TListBox* list)
{
    QStringList items;
    for (int i = 0; i < list->Count(); ++i)
        items << list->Items()[i];
    return items;
}
