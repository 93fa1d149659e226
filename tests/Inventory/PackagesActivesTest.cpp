// Packages (a name once in any letter case, a multiple above 0, a fixed unit), the active ingredients
// of purchases (from the consumable's defaults or a chemical-database product) and the stock-take
// tolerances saved whole or not at all.

#include "Inventory/NewPackFprm.h"
#include "Inventory/inv_Actives.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/InventoryHooks.h"
#include "Shared/db/InvSOH_Tolerances.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Inventory/InventoryFixture.h"

namespace {

class Packages : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, UnitID, Multiples, HarvestUnit) VALUES (1, 801, '20 L Drum', 6, 20, False)"));
    }
    static void Type(TDBEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        SimulateTyping(edit, text);
    }
};

} // namespace

TEST_F(Packages, ANewPackageIsRefusedWithoutAMultipleOrWithATakenName)
{
    int unit = 0;
    QString name;
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewPackFprm")).Do([](TForm& form) {
        auto& d = static_cast<TNewPackFprm&>(form);
        EXPECT_EQ(d.Caption(), QStringLiteral("Add a Package"));
        EXPECT_FALSE(d.cbUnits->Enabled()) << "the item's unit is the package's";
        EXPECT_EQ(d.cbUnits->Text(), QStringLiteral("Litres"));
        TTestScript inner;
        inner.ExpectMessage(QStringLiteral("Please select a Multiple > 0 before proceeding.")).Answer(mrOk);
        inner.ExpectMessage(QStringLiteral("Package \"20 l drum\" already exists")).Answer(mrOk);
        Type(d.edPackName, QStringLiteral("20 l drum"));
        Type(d.edMultiples, QStringLiteral("0"));
        ClickFormButton(form, QStringLiteral("btOK"));
        Type(d.edMultiples, QStringLiteral("20"));
        ClickFormButton(form, QStringLiteral("btOK"));
        inner.Verify();
        EXPECT_EQ(form.ModalResult(), mrNone);
        Type(d.edPackName, QStringLiteral("1000 L Shuttle"));
        Type(d.edMultiples, QStringLiteral("1000"));
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(AddNewPackage(6, unit, name, false));
    script.Verify();
    EXPECT_EQ(name, QStringLiteral("1000 L Shuttle"));
    EXPECT_EQ(unit, 6);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PackName, UnitID, Multiples, HarvestUnit FROM Packages WHERE PackID <> 801")),
              (QStringList{QStringLiteral("1000 L Shuttle|6|1000|False")}));
}

TEST_F(Packages, APackageMayChangeTheCaseOfItsOwnName)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewPackFprm")).Do([](TForm& form) {
        auto& d = static_cast<TNewPackFprm&>(form);
        EXPECT_EQ(d.Caption(), QStringLiteral("Edit a Package"));
        Type(d.edPackName, QStringLiteral("20 L DRUM"));
    }).Click(QStringLiteral("btOK"));
    EXPECT_EQ(EditPackage(6, QStringLiteral("20 L Drum"), QStringLiteral("L"), false), QStringLiteral("20 L DRUM"));
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PackName FROM Packages WHERE PackID = 801")).toString(), QStringLiteral("20 L DRUM"));
}

TEST_F(Packages, ActivesComeFromTheDefaultsOrTheProductOnce)
{
    Exec(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (71, 'Glyphosate')"));
    Exec(QStringLiteral("INSERT INTO ConsumablesActiveIngredients (ClientID, ConID, ActiveID, Quantity, NumeratorUnitID, DenominatorUnitID) VALUES "
                        "(1, 601, 71, 360, 1, 6)"));
    const int purchase = AddInventory(601, 10, QStringLiteral("B1"), 0, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    const QString actives = QStringLiteral("SELECT ActiveID, Quantity FROM InvActiveIngredients WHERE InventoryID = %1 ORDER BY ActiveID").arg(purchase);
    InsertDefaultActivesForConsumable(purchase, 601);
    EXPECT_EQ(Rows(actives), (QStringList{QStringLiteral("71|360")}));
    Exec(QStringLiteral("UPDATE InvActiveIngredients SET Quantity = 450"));
    InsertDefaultActivesForConsumable(purchase, 601);
    EXPECT_EQ(Rows(actives), (QStringList{QStringLiteral("71|450")})) << "a record with actives keeps them";
    EXPECT_EQ(GetActivesListText(601), QStringLiteral("'Glyphosate'"));

    // A product's constituents, the ones the master list knows by name.
    Exec(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (72, 'Testoquat')"), TavCBDBName);
    ASSERT_NE(CreateChemDBDataModule(), nullptr);
    const auto freeModule = qScopeGuard([] { DestroyChemDBDataModule(); });
    for (const auto& [name, amount, sequence] : {std::tuple{"Testoquat", 135, 1}, std::tuple{"Unknown", 1, 2}})
        Exec(QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, CompanyCode, CONSTITUEN, AMOUNT, NRACODE, [Sequence]) VALUES ('Spray.Seed', '4', "
                            "'%1', %2, '5001', %3)")
                 .arg(QLatin1String(name))
                 .arg(amount)
                 .arg(sequence),
             ChemDB::DatabaseName);
    ReplaceInventoryActives(purchase, 601, QStringLiteral("5001"));
    EXPECT_EQ(Rows(actives), (QStringList{QStringLiteral("72|135")}));
    // Rebuilt without a product: the defaults again, all or nothing.
    RefuseWhen(TestSupport::TWriteKind::Insert, QStringLiteral("InvActiveIngredients"), QStringLiteral("NEW.ActiveID = 71"));
    EXPECT_ANY_THROW(ReplaceInventoryActives(purchase, 601, QString()));
    EXPECT_EQ(Rows(actives), (QStringList{QStringLiteral("72|135")}));
}

TEST_F(Packages, TolerancesAreSavedWholeOrNotAtAll)
{
    Exec(QStringLiteral("INSERT INTO InvTolerances (ConType, ChemType, ValueTolerance, PercentageTolerance) VALUES (16, '', 3, 3)"));
    TInvSOH_Tolerances t;
    t.SetValueTolerance(TInvSOH_Tolerances::Herbicides, 10);
    t.SetPercentageTolerance(TInvSOH_Tolerances::Herbicides, 5);
    t.SetValueTolerance(TInvSOH_Tolerances::Sundries, 7);
    RefuseWhen(TestSupport::TWriteKind::Insert, QStringLiteral("InvTolerances"), QStringLiteral("NEW.ConType = 4"));
    EXPECT_ANY_THROW(t.Save());
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConType, ValueTolerance FROM InvTolerances")), (QStringList{QStringLiteral("16|3")}));
    StopRefusing();
    t.Save();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvTolerances")).toInt(), 14) << "every row replaced, the unlisted type's too";
    TInvSOH_Tolerances read;
    read.Load();
    EXPECT_EQ(read.ValueTolerance(TInvSOH_Tolerances::Herbicides), 10);
    EXPECT_EQ(read.PercentageTolerance(TInvSOH_Tolerances::Herbicides), 5);
    EXPECT_EQ(read.ValueTolerance(TInvSOH_Tolerances::Sundries), 7);
    EXPECT_EQ(read.ValueTolerance(TInvSOH_Tolerances::Fungicides), 0);
}
