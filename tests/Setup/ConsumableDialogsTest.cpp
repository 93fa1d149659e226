// The chemical and sundry dialogs on a client dataset built from the schema: names refused across
// every kind of consumable, the values a new item is stored with, the unit rules, and past records
// re-scaled or left alone after a unit change.

#include "Setup/frmChemicals.h"
#include "Setup/frmSundries.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class ConsumableDialogs : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* row : {"6, 'L', 'Litres', 'L', 1", "7, 'mL', 'Millilitres', 'L', 0.001", "2, 'kg', 'Kilograms', 'M', 1",
                                "3, 't', 'Tonnes', 'M', 1000"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, %1, True, False)")
                     .arg(QLatin1String(row)));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits) VALUES (1, 100, 'Roundup', 2, 6, 6)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits) VALUES (1, 101, 'Urea', 1, 3, 2)"));
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, ConID, Rate, Cost) VALUES (1, 100, 2, 10)"));
        RefreshUnitsList();
    }
    void TearDown() override
    {
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
    std::unique_ptr<TkxQuery> Consumables(int type)
    {
        return OpenQuery(QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE Type = %1 ORDER BY Consumable")
                             .arg(type),
                         ooLive | ooReRaise);
    }
    // Chooses the item shown with that text.
    static void Choose(TForm& f, const char* combo, const QString& display)
    {
        auto* box = FindControl<TwwDBComboBox>(&f, QString::fromLatin1(combo));
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->Items().Count(); ++i)
            if (box->DisplayText(i) == display)
                return box->UserSelect(i);
        ADD_FAILURE() << "no item " << display.toStdString() << " in " << combo;
    }
};

} // namespace

// A name used by a fertiliser is refused for a chemical; a chemical added without a type is a
// herbicide, current, with rate type 0, the default units and today's date.
TEST_F(ConsumableDialogs, AddChemicalRefusesAnotherKindsNameAndStoresItsDefaults)
{
    const auto q = Consumables(2);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Chemical \"UREA\" already exists\n\nPlease try again.")).WithCaption(QStringLiteral("Chemicals")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("TfrmChemicals")).WithCaption(QStringLiteral("Add a Chemical")).Do([](TForm& f) {
        auto* name = FindControl<TComboBox>(&f, QStringLiteral("cbChemicals"));
        name->SetText(QStringLiteral("UREA"));
        ClickFormButton(f, QStringLiteral("btOK"));
        EXPECT_TRUE(f.isVisible());
        name->SetText(QStringLiteral("Spray.Seed"));
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddChemical(q.get()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, Type, ChemType, CurrentlyInUse, DefaultRateType, PurchUnits, ApplUnits, IsContaminant "
                                  "FROM Consumables WHERE ConID NOT IN (100, 101)")),
              QStringList{QStringLiteral("Spray.Seed|2|H|True|0|6|6|False")});
    EXPECT_GT(Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE Consumable = 'Spray.Seed'")).toInt(), 101);
    EXPECT_EQ(std::floor(Scalar(QStringLiteral("SELECT TheDate FROM Consumables WHERE Consumable = 'Spray.Seed'")).toDouble()),
              std::floor(double(Date())));
}

// Choosing a purchase unit of another kind moves the application unit with it; of the same kind it
// stays.
TEST_F(ConsumableDialogs, PurchaseUnitRuleFollowsTheUnitKind)
{
    const auto q = Consumables(2);
    ASSERT_TRUE(q->Locate(QStringLiteral("ConID"), 100));
    TTestScript script;
    script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
        Choose(f, "cbPurchaseUnits", QStringLiteral("Millilitres"));
        EXPECT_EQ(q->FieldByName("ApplUnits")->AsInteger(), 6);
        Choose(f, "cbPurchaseUnits", QStringLiteral("Tonnes"));
        EXPECT_EQ(q->FieldByName("ApplUnits")->AsInteger(), 3);
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(EditChemical(q.get()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PurchUnits, ApplUnits FROM Consumables WHERE ConID = 100")), QStringList{"6|6"});
}

// A unit change of a chemical with past records: declining keeps the old units and every record as
// it was, with the dialog still open; Yes re-scales the costs and rates once.
TEST_F(ConsumableDialogs, UnitChangeRescalesPastRecordsOnlyWhenAccepted)
{
    const auto q = Consumables(2);
    ASSERT_TRUE(q->Locate(QStringLiteral("ConID"), 100));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Past records will need to be updated")).Answer(mrNo);
        script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
            Choose(f, "cbPurchaseUnits", QStringLiteral("Millilitres"));
            Choose(f, "cbApplUnits", QStringLiteral("Millilitres"));
            ClickFormButton(f, QStringLiteral("btOK"));
            EXPECT_TRUE(f.isVisible());
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(EditChemical(q.get()));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT PurchUnits, ApplUnits FROM Consumables WHERE ConID = 100")), QStringList{"6|6"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Rate, Cost FROM ChemRecs")), QStringList{"2|10"});
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Past records will need to be updated")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("TfrmChemicals")).Do([&](TForm& f) {
            Choose(f, "cbPurchaseUnits", QStringLiteral("Millilitres"));
            Choose(f, "cbApplUnits", QStringLiteral("Millilitres"));
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(EditChemical(q.get()));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT PurchUnits, ApplUnits FROM Consumables WHERE ConID = 100")), QStringList{"7|7"});
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT Rate FROM ChemRecs")).toDouble(), 2000, 1e-6);
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT Cost FROM ChemRecs")).toDouble(), 0.01, 1e-9);
}

// A sundry left without a unit takes the metric default; a chemical's name is refused; deleting it
// removes its records after both questions.
TEST_F(ConsumableDialogs, SundryDefaultsRefusalAndDelete)
{
    const auto q = Consumables(4);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Sundry Item \"roundup\" already exists")).WithCaption(QStringLiteral("Sundry Item")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("TfrmSundries")).WithCaption(QStringLiteral("Add a Sundry Item")).Do([](TForm& f) {
        auto* name = FindControl<TEdit>(&f, QStringLiteral("edName"));
        name->SetText(QStringLiteral("roundup"));
        ClickFormButton(f, QStringLiteral("btOK"));
        name->SetText(QStringLiteral("Twine"));
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(AddSundry(q.get()));
    const int id = Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE Consumable = 'Twine'")).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Type, SundUnitId, CurrentlyInUse FROM Consumables WHERE ConID = %1").arg(id)),
              QStringList{"4|2|True"});
    Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, ConID, Quantity) VALUES (1, %1, 3)").arg(id));
    q->Close();
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("ConID"), id));
    RegisterTables({QStringLiteral("Consumables"), QStringLiteral("SundRecs"), QStringLiteral("ChemRecs")});
    script.ExpectMessage(QStringLiteral("Delete the Sundry Item \"Twine\" and all its associated data?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
    EXPECT_TRUE(DeleteSundry(q.get()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SundRecs")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Consumables WHERE ConID = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Consumables")).toInt(), 2);
}
