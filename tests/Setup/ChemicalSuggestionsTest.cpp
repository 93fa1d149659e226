// Product suggestions of the chemical dialog over a small chemical database: the names offered, what a
// chosen product writes into the chemical, its actives and its registrant; the Greenbook list; the
// browser's choice; and the plain editor left when there is no chemical database.

#include "Setup/ChemicalSuggestions.h"
#include "Setup/frmChemicals.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString LongProduct = QStringLiteral("Glyphosate 450 Herbicide For Broadacre Fallow And Pasture Situations");
// The 50th character of the long name is a space, so the cut and trimmed name has 49 characters
// and ends in "And". It is built from LongProduct and must be defined after it.
const QString LongDisplay = LongProduct.left(50).trimmed();

// Three stores work together here: the dataset that receives the chemical, the chemical database
// with products, companies and constituents, and the master database with actives and the
// Greenbook lists. SetUp gives each product one trait that a test needs, and the tests then drive
// the dialog and read the stored rows.
class ChemicalSuggestions : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetChemDBDefaults(false);
        for (const char* row : {"6, 'L', 'Litres', 'L', 1", "7, 'mL', 'Millilitres', 'L', 0.001", "2, 'kg', 'Kilograms', 'M', 1"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, %1, True, False)")
                     .arg(QLatin1String(row)));
        // The one chemical the dataset starts with. Key 100 is what the tests exclude to find the
        // chemical they have just added.
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, PurchUnits, ApplUnits) "
                            "VALUES (1, 100, 'Roundup', 2, 'H', 6, 6)"));
        RefreshUnitsList();
        // The company is tied to the long product by the brand, AgriCo, which the other products
        // leave null.
        ChemDB(QStringLiteral("INSERT INTO ChemDB_COMPANY (BRAND, COMP_NAME, ADDRESS, CITY, STATE, CODE, CONTACT, PHONE, CompanyCode) "
                              "VALUES ('AgriCo', 'Agri Chemicals Ltd', '1 Main St', 'Dubbo', 'NSW', '2830', 'Jane Smith', '02 1234', 'InfoPest')"));
        // Only this product has groups, a brand and withholding periods. The next shares its name
        // with the stored chemical, the third is of type F, and the last belongs to another data
        // source.
        Product(LongProduct, "H", "'AgriCo'", "'12345'", "'Group b'", "'1'", 14, 21);
        Product(QStringLiteral("Roundup"), "H", "NULL", "'999'", "NULL", "NULL", 0, 0);
        Product(QStringLiteral("Fungus Away"), "F", "NULL", "'777'", "NULL", "NULL", 0, 0);
        Product(QStringLiteral("Vineyard Only"), "H", "NULL", "'555'", "NULL", "NULL", 0, 0, "Tendro");
        // Two actives for the long product, of which only the first is in the master list; the
        // second shows that an unknown active is left out.
        for (const char* row : {"'Glyphosate', 450, 19, 6", "'Unknownium', 5, 19, 6"})
            ChemDB(QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, NRACODE, CONSTITUEN, Amount, NumeratorUnitID, DenominatorUnitID, CompanyCode) "
                                  "VALUES (%1, '12345', %2, 'InfoPest')")
                       .arg(Quote(LongProduct), QLatin1String(row)));
        ChemDB(QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, NRACODE, CONSTITUEN, Amount, CompanyCode) VALUES ('Roundup', '999', 'Glyphosate', 360, 'InfoPest')"));
        Exec(QStringLiteral("DELETE FROM Actives"), TavCBDBName); // the test's own master actives
        // Written in capitals while the constituent is "Glyphosate", so a match has to disregard
        // case.
        Exec(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (500, 'GLYPHOSATE')"), TavCBDBName);
    }
    void TearDown() override
    {
        // The data module and the units list are let go before the base class takes down the
        // dataset. ProgramOptions is global, so the Greenbook choice of one test is reset for the
        // next.
        DestroyChemDBDataModule();
        FreeUnitsList();
        ProgramOptions = TProgramOptions();
        DatasetFixture::TearDown();
    }
    void ChemDB(const QString& sql) { Exec(sql, QStringLiteral("KWDChemDB")); }
    // Brand, code and groups are passed as SQL literals with their own quotes, so that NULL can be
    // given too. Type and company are bare text, which the statement puts in quotes itself.
    void Product(const QString& name, const char* type, const char* brand, const char* code, const char* group1, const char* group2, int wine,
                 int table, const char* company = "InfoPest")
    {
        // The first call fills markers 1 to 6 in one pass. Each later call fills the lowest marker
        // left, so wine, table and company must follow in this order.
        ChemDB(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, CHEMTYPE, BRAND, NRACODE, CHEMGROUP1, CHEMGROUP2, WHPWINE, WHPTABLE, "
                              "REGISTERED, INDUSTRYTYPE, CompanyCode) VALUES (%1, '%2', %3, %4, %5, %6, %7, %8, True, 'B', '%9')")
                   .arg(Quote(name), QLatin1String(type), QLatin1String(brand), QLatin1String(code), QLatin1String(group1), QLatin1String(group2))
                   .arg(wine)
                   .arg(table)
                   .arg(QLatin1String(company)));
    }
    std::unique_ptr<TkxQuery> Chemicals()
    {
        return OpenQuery(QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE Type = 2 ORDER BY Consumable"),
                         ooLive | ooReRaise);
    }
    // Picks an entry as a user would, and fails with the text when the box does not offer it. The
    // ASSERT leaves only this helper, so the calling step goes on.
    static void Choose(TComboBox* box, const QString& text)
    {
        const int index = box->Items().IndexOf(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->UserSelect(index);
    }
};

} // namespace

// Needs no dataset, as the function works on the text alone. "b" becomes "B Group"; "x group"
// already has the word, so it is only put in capitals and gets no second one.
TEST(ChemicalGroups, StoredUpperCaseWithTheWordOnce)
{
    struct Case {
        const char* group;
        const char* stored;
    };
    for (const Case c : {Case{"b", "B Group"}, Case{"1", "1 Group"}, Case{"x group", "X GROUP"}, Case{"M2", "M2 Group"}})
        EXPECT_EQ(ChemicalGroupValue(QString::fromLatin1(c.group)), QString::fromLatin1(c.stored)) << c.group;
}

// Long names are offered cut to 50 characters; products of another type or data source are not
// offered, nor, when adding, the names of chemicals the dataset holds; when editing, a product named
// as the chemical takes the chemical's letters.
TEST_F(ChemicalSuggestions, OfferedNames)
{
    TChemicalSuggestions list(TChemProductSource::ChemDB);
    // The second argument holds the names already taken, the third the name being edited.
    // "ROUNDUP" shuts out the product "Roundup", so the comparison ignores case; with the type F
    // product and the one from the other source also gone, only the long name is left.
    list.Load(QStringLiteral("H"), {QStringLiteral("ROUNDUP")}, QString(), 6);
    EXPECT_EQ(list.DisplayNames(), QStringList{LongDisplay});
    // The cut name is for display only; the entry keeps the full product name beside it.
    EXPECT_EQ(list.At(0)->ProductName, LongProduct);
    // Now the same name is the edited chemical's, so the product is offered, spelled "ROUNDUP" as
    // in the dataset.
    list.Load(QStringLiteral("H"), {}, QStringLiteral("ROUNDUP"), 6);
    EXPECT_EQ(list.DisplayNames(), (QStringList{LongDisplay, QStringLiteral("ROUNDUP")}));
    list.Load(QStringLiteral("F"), {}, QString(), 6);
    EXPECT_EQ(list.DisplayNames(), QStringList{QStringLiteral("Fungus Away")});
    // Loading the list does not leave the chemical database's data module behind.
    EXPECT_EQ(ChemDBDataModule(), nullptr);
}

// A new herbicide named from the product list: the product's groups, the longer withholding period,
// its registration code, the actives the master list knows and its registrant as a vendor and
// manufacturer all reach the dataset.
TEST_F(ChemicalSuggestions, ChosenProductFillsTheNewChemical)
{
    const auto q = Chemicals();
    TTestScript script;
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfrmChemicals&>(f);
        // The type is chosen first because the products offered depend on it.
        Choose(form.cbxChemType, QStringLiteral("Herbicide"));
        // The dataset already holds this name as chemical 100, so the dialog does not offer it for
        // a new one.
        EXPECT_EQ(form.cbChemicals->Items().IndexOf(QStringLiteral("Roundup")), -1);
        Choose(form.cbChemicals, LongDisplay);
        ASSERT_NE(form.CurrentSuggestion(), nullptr);
        // The product's group is written "Group b"; the dialog turns it round to "B Group" and
        // adds it to the choices.
        EXPECT_TRUE(form.cbChemGroup->Items().IndexOf(QStringLiteral("B Group")) >= 0);
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddChemical(q.get()));
    const int id = Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE ConID <> 100")).toInt();
    // The short name is the first six letters in capitals, the group "1" becomes "1 Group", and of
    // the periods 14 for wine and 21 for table grapes the longer, 21, is stored.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, ShortName, ChemType, ChemGroup, ChemScndGroup, ChemWithHold, CACode FROM Consumables WHERE ConID = %1")
                       .arg(id)),
              QStringList{LongDisplay + QStringLiteral("|GLYPHO|H|B Group|1 Group|21|12345")});
    // One row for two constituents: Glyphosate gets the master key 500 with its amount and units,
    // and the active unknown to the master list is dropped.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, ActiveID, Quantity, NumeratorUnitID, DenominatorUnitID FROM ConsumablesActiveIngredients")),
              QStringList{QStringLiteral("%1|500|450|19|6").arg(id)});
    // This reads the dataset's own Actives table, not the master one: the active has been copied
    // there under the same key.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActiveID, Active FROM Actives")), QStringList{QStringLiteral("500|GLYPHOSATE")});
    // The contact is split into first name and surname, and state and postcode share one address
    // line with two spaces between them.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Supplier, Is_Vendor, Is_Manufacturer, Contact_First_Name, Contact_Surname, Postal_Address_Line3, "
                                  "Phone_Number FROM InvSuppliers")),
              QStringList{QStringLiteral("Agri Chemicals Ltd|True|True|Jane|Smith|NSW  2830|02 1234")});
    EXPECT_EQ(ChemDBDataModule(), nullptr);
}

// Editing a chemical from the chemical database keeps its actives as they are; a changed name that
// matches no product clears its groups.
TEST_F(ChemicalSuggestions, EditingLeavesActivesAndUnmatchedNameClearsGroups)
{
    // The product Roundup has no groups, so a group stored beforehand shows whether the product's
    // details replace it.
    Exec(QStringLiteral("UPDATE Consumables SET ChemGroup = 'M Group' WHERE ConID = 100"));
    const auto q = Chemicals();
    // EditChemical works on the query's current record, so the chemical has to be found first.
    ASSERT_TRUE(q->Locate(QStringLiteral("ConID"), 100));
    TTestScript script;
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfrmChemicals&>(f);
        // Nothing is chosen here: on opening, the stored name alone finds the product, and its
        // empty group has already replaced "M Group" in the record.
        EXPECT_NE(form.CurrentSuggestion(), nullptr);
        EXPECT_EQ(q->FieldByName("ChemGroup")->AsString(), QString());
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(EditChemical(q.get()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CACode, ChemGroup FROM Consumables WHERE ConID = 100")), QStringList{"999|NULL"});
    // Roundup does have a constituent in the chemical database, so a count of 0 means that editing
    // copied none.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ConsumablesActiveIngredients")).toInt(), 0);

    Exec(QStringLiteral("UPDATE Consumables SET ChemGroup = 'M Group', Consumable = 'My Own Mix' WHERE ConID = 100"));
    // The update went past the open query, so it is reopened to read the new name and group.
    // Chemical 100 is the only row, which makes it current without a search.
    q->Close();
    q->Open();
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfrmChemicals&>(f);
        // Opening the dialog on a name that fits no product leaves the group alone; only the typed
        // change below clears it.
        EXPECT_EQ(q->FieldByName("ChemGroup")->AsString(), QStringLiteral("M Group"));
        SimulateTyping(form.cbChemicals, QStringLiteral("2"));
        EXPECT_TRUE(q->FieldByName("ChemGroup")->IsNull());
    }).Click(QStringLiteral("btCancel"));
    // Cancel makes EditChemical return false.
    EXPECT_FALSE(EditChemical(q.get()));
}

// The browser's choice: Select Product names the chemical after the product, Select Properties keeps
// the user's name (typed words start with capitals) and takes the product's details; a product not
// offered changes nothing.
TEST_F(ChemicalSuggestions, BrowserChoiceNamesOrLendsDetails)
{
    // "LONG" marks the long product: its full name as the product chosen, its cut name as the name
    // stored.
    struct Case {
        int result;
        const char* product;
        const char* typed;
        const char* storedName;
        const char* group;
    };
    // The first case types nothing, so the name must come from the product. The second keeps the
    // typed "yard spray" as "Yard Spray" but takes the group "B Group". In the third, Roundup is
    // not offered because the dataset holds it, so name and empty group stay.
    for (const Case c : {Case{ChemDB::rtItemSelected, "LONG", "", "LONG", "B Group"}, Case{ChemDB::rtPropertiesSelected, "LONG", "yard spray", "Yard Spray", "B Group"},
                         Case{ChemDB::rtItemSelected, "Roundup", "Yard Spray", "Yard Spray", ""}}) {
        const QString product = QLatin1String(c.product) == QLatin1String("LONG") ? LongProduct : QString::fromLatin1(c.product);
        const QString stored = QLatin1String(c.storedName) == QLatin1String("LONG") ? LongDisplay : QString::fromLatin1(c.storedName);
        // Removes the chemical of the case before, so that the check at the end finds a single
        // row.
        Exec(QStringLiteral("DELETE FROM Consumables WHERE ConID <> 100"));
        const auto q = Chemicals();
        // The browser window is never opened. Its last selection is set directly, and
        // ApplyBrowserChoice is then called with the result the browser would have returned.
        ChemDB_SetLastSelectedProductName(product);
        ChemDB_SetLastSelectedChemTypeCode(QStringLiteral("h"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfrmChemicals&>(f);
            if (*c.typed)
                SimulateTyping(form.cbChemicals, QString::fromLatin1(c.typed));
            form.ApplyBrowserChoice(c.result);
        }).Click(QStringLiteral("btOK"));
        ASSERT_TRUE(AddChemical(q.get())) << c.product;
        EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, ChemType, IIf(ChemGroup Is Null, '', ChemGroup) FROM Consumables WHERE ConID <> 100")),
                  QStringList{stored + QStringLiteral("|H|") + QString::fromLatin1(c.group)})
            << c.result << ' ' << c.product;
    }
}

// Greenbook products: the list's groups, code, period and Greenbook ID, and its actives in the
// application unit, which replace the chemical's own when it is edited.
TEST_F(ChemicalSuggestions, GreenbookProductWritesItsActives)
{
    // The option must be set before the dialog opens, as it decides which product list is loaded.
    ProgramOptions.UseGreenbook = true;
    Exec(QStringLiteral("INSERT INTO Chemicals (CA_Code, ChemicalName, GreenBookID, ChemicalType, Group1, WHP, REI) VALUES ('GB1', 'Zap', 77, 'H', 'c', 7, 12)"),
         TavCBDBName);
    // Same type as Zap but with Greenbook ID 0, so this list does not offer it.
    Exec(QStringLiteral("INSERT INTO Chemicals (CA_Code, ChemicalName, GreenBookID, ChemicalType) VALUES ('P1', 'Plain Zap', 0, 'H')"), TavCBDBName);
    // The link runs through the Greenbook keys: product 77 points to active 900, and 900 is the
    // GreenBookID of the master active whose own key is 600. The chemical stores 600.
    Exec(QStringLiteral("INSERT INTO ChemicalActives (ChemicalID, ActiveID) VALUES (77, 900)"), TavCBDBName);
    Exec(QStringLiteral("INSERT INTO Actives (ActiveID, Active, DensityPercent, GreenBookID) VALUES (600, 'Zapium', 36, 900)"), TavCBDBName);
    const auto q = Chemicals();
    TTestScript script;
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfrmChemicals&>(f);
        // The button for the chemical database browser is hidden when products come from the
        // Greenbook list.
        EXPECT_FALSE(form.btnChemDB->isVisible());
        Choose(form.cbxChemType, QStringLiteral("Herbicide"));
        EXPECT_EQ(form.cbChemicals->Items().IndexOf(QStringLiteral("Plain Zap")), -1);
        Choose(form.cbChemicals, QStringLiteral("Zap"));
        EXPECT_TRUE(form.btnGBLookup->Enabled());
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddChemical(q.get()));
    const int id = Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE Consumable = 'Zap'")).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChemGroup, ChemWithHold, CACode, GreenBookID, REI FROM Consumables WHERE ConID = %1").arg(id)),
              QStringList{"C Group|7|GB1|77|12"});
    // The density of 36 percent is stored as 36 / 100 = 0.36, with unit 6 both above and below the
    // line.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActiveID, Quantity, NumeratorUnitID, DenominatorUnitID FROM ConsumablesActiveIngredients WHERE ConID = %1").arg(id)),
              QStringList{"600|0.36|6|6"});
    // Unlike a product of the chemical database, a Greenbook product brings no registrant into the
    // suppliers.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM InvSuppliers")).toInt(), 0);

    // Editing it replaces the actives it holds by the product's.
    Exec(QStringLiteral("UPDATE ConsumablesActiveIngredients SET Quantity = 9"));
    // With the quantity changed to 9 and a foreign active 601 added, the single row "600|0.36" at
    // the end can only come from a full replacement, not from adding to what was there.
    Exec(QStringLiteral("INSERT INTO ConsumablesActiveIngredients (ConID, ActiveID, Quantity) VALUES (%1, 601, 1)").arg(id));
    q->Close();
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("ConID"), id));
    // OK alone is enough: the product is found by the chemical's name, with nothing chosen in the
    // dialog.
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(EditChemical(q.get()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActiveID, Quantity FROM ConsumablesActiveIngredients WHERE ConID = %1").arg(id)), QStringList{"600|0.36"});
}

// Without the chemical database the dialog says so and stays a plain editor.
TEST_F(ChemicalSuggestions, NoChemicalDatabaseLeavesAPlainEditor)
{
    // All that follows depends on the file being gone, so the test stops here if it cannot be
    // removed.
    ASSERT_TRUE(QFile::remove(ChemDBFile));
    const auto q = Chemicals();
    TTestScript script;
    // One add brings this message up twice, so both are answered.
    script.ExpectMessage(QStringLiteral("Unable to create Chemical Database Data module...")).Answer(mrOk).Times(2);
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfrmChemicals&>(f);
        EXPECT_EQ(form.Suggestions().Count(), 0);
        form.cbChemicals->SetText(QStringLiteral("Home Brew"));
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddChemical(q.get()));
    // No type was chosen, yet H is stored: a new chemical starts as a herbicide. The typed name is
    // kept as it is.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, ChemType FROM Consumables WHERE ConID <> 100")), QStringList{"Home Brew|H"});
}

// The plain list of the crop-diary edition: products without a Greenbook ID; a product the older
// herbicide list holds takes that list's registration code and groups, and keeps its period.
TEST_F(ChemicalSuggestions, PlainListTakesTheOlderListsCodeAndGroups)
{
    // This flag selects the plain list and is set before the dialog opens.
    EditionFlags.CropDiaryEdition = true;
    for (const char* row : {"'C1', 'Old Herb', 0, 'H', 'a', 5", "'C2', 'Listed Herb', 0, 'H', 'k', 9", "'C3', 'Green Herb', 12, 'H', 'b', 3"})
        Exec(QStringLiteral("INSERT INTO Chemicals (CA_Code, ChemicalName, GreenBookID, ChemicalType, Group1, WHP) VALUES (%1)").arg(QLatin1String(row)),
             TavCBDBName);
    // Only "Old Herb" is in the older list as well, with another code and other groups than the
    // product's own.
    Exec(QStringLiteral("INSERT INTO Herbicides (CA_Code, Herbicide_Name, Group1, Group2) VALUES ('H77', 'Old Herb', 'd', 'e')"), TavCBDBName);
    struct Case {
        const char* name;
        const char* stored;
    };
    // "Old Herb" trades C1 for H77 and group a for d and e, but keeps its period of 5. "Listed
    // Herb" is not in the older list and keeps C2, its one group and 9.
    for (const Case c : {Case{"Old Herb", "H77|D Group|E Group|5"}, Case{"Listed Herb", "C2|K Group|NULL|9"}}) {
        Exec(QStringLiteral("DELETE FROM Consumables WHERE ConID <> 100"));
        const auto q = Chemicals();
        TTestScript script;
        script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfrmChemicals&>(f);
            EXPECT_FALSE(form.btnChemDB->isVisible());
            Choose(form.cbxChemType, QStringLiteral("Herbicide"));
            // The reverse of the Greenbook list: here a product with a Greenbook ID, 12, is the
            // one held back.
            EXPECT_EQ(form.cbChemicals->Items().IndexOf(QStringLiteral("Green Herb")), -1);
            Choose(form.cbChemicals, QString::fromLatin1(c.name));
        }).Click(QStringLiteral("btOK"));
        ASSERT_TRUE(AddChemical(q.get())) << c.name;
        EXPECT_EQ(Rows(QStringLiteral("SELECT CACode, ChemGroup, ChemScndGroup, ChemWithHold FROM Consumables WHERE ConID <> 100")),
                  QStringList{QString::fromLatin1(c.stored)})
            << c.name;
    }
    // Neither product brings any actives with it. The count covers the whole table, so it holds
    // for both cases.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ConsumablesActiveIngredients")).toInt(), 0);
}
