// Livestock activities and the livestock consumables dialog on a client dataset built from the
// schema: the activity delete with its counts, the kinds' defaults, and past mob records re-scaled
// only after the item was accepted and saved.

#include "Setup/frmLSActivityMaint.h"
#include "Setup/frmLSConsum.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the livestock activity and consumable dialogs against a small seeded dataset and reads the
// results back with SQL. The dialogs are modal, so a test first scripts the expected messages and
// forms and then calls the function that opens them; the scripted steps run inside that call.
// Setup seeds two activities, three drenches tied to activity 40, one chemical and one past mob
// record. It fills the shared units list last, once the units exist, and teardown frees it.
class LivestockConsumables : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The last value is the scale to the kind's base unit. A millilitre is 0.001 of a litre,
        // and that ratio is what the re-scaling test relies on.
        for (const char* row : {"5, 'mL', 'Millilitres', 'L', 0.001", "6, 'L', 'Litres', 'L', 1", "2, 'kg', 'Kilograms', 'M', 1",
                                "3, 't', 'Tonnes', 'M', 1000"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, %1, True, False)")
                     .arg(QLatin1String(row)));
        Exec(QStringLiteral("INSERT INTO LS_Activity (ClientID, ActivityId, Activity) VALUES (1, 40, 'Drenching')"));
        Exec(QStringLiteral("INSERT INTO LS_Activity (ClientID, ActivityId, Activity) VALUES (1, 41, 'Vaccinating')"));
        // Purchased in litres (6) and applied in millilitres (5), all under activity 40, so
        // deleting that activity touches three consumables.
        for (int id : {200, 201, 202})
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, ActivityId) "
                                "VALUES (1, %1, 'Drench %1', 16, 6, 5, 40)").arg(id));
        // Type 2 is not a livestock consumable. The row provides a name that is already taken
        // outside the livestock types.
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 300, 'Roundup', 2)"));
        for (int method : {1, 2})
            Exec(QStringLiteral("INSERT INTO LS_ActMethod (ClientID, ActivityId, MethodId) VALUES (1, 40, %1)").arg(method));
        // The past record holds a rate of 10 per head for consumable 200, in that item's
        // application unit, so it means 10 mL.
        Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, ConID, RateHd, ActivityID) VALUES (1, 200, 10, 40)"));
        RefreshUnitsList();
    }
    void TearDown() override
    {
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
};

} // namespace

// One activity, three consumables and two methods: 6 records; Yes clears the consumables' activity.
// Inside a caller's transaction nothing is asked and the caller decides.
TEST_F(LivestockConsumables, DeleteActivityCountsAndLeavesACallersTransactionAlone)
{
    TDatabase* db = CurrentDatabase();
    // With a transaction already open the delete must join it instead of starting and ending its
    // own.
    db->StartTransaction();
    {
        // The script is left empty because no question is expected while the caller holds the
        // transaction.
        TTestScript script;
        EXPECT_TRUE(DeleteLivestockActivity(40));
    }
    // Still open means the delete neither committed nor rolled back. The rollback that follows
    // brings activity 40 back, which shows its changes were part of the caller's transaction.
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM LS_Activity WHERE ActivityId = 40")).toInt(), 1);

    TTestScript script;
    // The total is 1 activity + 3 consumables + 2 methods = 6. The mob record that also names
    // activity 40 is not counted.
    script.ExpectMessage(QStringLiteral("Are you sure you want to Delete this record?")).Handle([](TModalRequest& r) {
        EXPECT_TRUE(r.Text.endsWith(QStringLiteral(" is 6"))) << r.Text.toStdString();
        return mrYes;
    });
    EXPECT_TRUE(DeleteLivestockActivity(40));
    // The consumables survive with their activity cleared, whereas the activity's method rows are
    // removed altogether.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, ActivityId FROM Consumables WHERE Type = 16 ORDER BY ConID")),
              (QStringList{"200|NULL", "201|NULL", "202|NULL"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM LS_ActMethod")).toInt(), 0);
    // The past mob record keeps activity 40 although that activity no longer exists, so history is
    // not rewritten.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ActivityID FROM LS_MobRecs")).toInt(), 40);
}

// A new activity is user-defined; a blank name keeps the dialog open; an untouched edit is no change.
TEST_F(LivestockConsumables, ActivityDialogAddsAndRefuses)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Please specify the Livestock Activity before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Livestock Activity \"drenching\" already exists")).Answer(mrOk);
    // OK is pressed three times: with no name, with a name that differs from the stored
    // "Drenching" just by case, and with a free name. The first two are refused with a message and
    // leave the dialog open for the next try.
    script.ExpectForm(QStringLiteral("TfrmLSActivityMaint")).Do([](TForm& f) {
        auto* name = FindControl<TDBEdit>(&f, QStringLiteral("edActivity"));
        ClickFormButton(f, QStringLiteral("btOK"));
        name->SetText(QStringLiteral("drenching"));
        ClickFormButton(f, QStringLiteral("btOK"));
        name->SetText(QStringLiteral("Mulching"));
    }).Click(QStringLiteral("btOK"));
    // The steps above run inside this call, which returns the id of the new activity once the last
    // OK is accepted.
    const int id = AddLivestockActivity();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Activity, UserDefined FROM LS_Activity WHERE ActivityId = %1").arg(id)), QStringList{"Mulching|True"});
    // OK without touching a field closes the dialog, but the edit reports false because nothing
    // changed.
    script.ExpectForm(QStringLiteral("TfrmLSActivityMaint")).Click(QStringLiteral("btOK"));
    EXPECT_FALSE(EditLivestockActivity(41));
}

// The kinds' defaults: a treatment purchased in litres and applied in millilitres, a feed in tonnes
// and kilograms with the Feeding activity, created when missing.
TEST_F(LivestockConsumables, NewItemsTakeTheirKindsDefaults)
{
    TTestScript script;
    // Just the name is entered, so the other values read back below come from the defaults.
    script.ExpectForm(QStringLiteral("TfrmLSConsum")).WithCaption(QStringLiteral("Add a livestock consumable")).Do([](TForm& f) {
        FindControl<TDBEdit>(&f, QStringLiteral("edName"))->SetText(QStringLiteral("Lucerne hay"));
    }).Click(QStringLiteral("btOK"));
    const int feed = AddFeedConsumable();
    ASSERT_GT(feed, 0);
    // No Feeding activity was seeded, so the inner join finds a row just when the add created one.
    // The result reads as type 32, purchased in tonnes (3) and applied in kilograms (2).
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.Type, c.PurchUnits, c.ApplUnits, a.Activity, c.CurrentlyInUse FROM Consumables c "
                                  "INNER JOIN LS_Activity a ON c.ActivityId = a.ActivityId WHERE c.ConID = %1").arg(feed)),
              QStringList{"32|3|2|Feeding|True"});
    script.ExpectForm(QStringLiteral("TfrmLSConsum")).Do([](TForm& f) {
        FindControl<TDBEdit>(&f, QStringLiteral("edName"))->SetText(QStringLiteral("Vaccine 5in1"));
    }).Click(QStringLiteral("btOK"));
    // The activity passed in goes onto the new item, here 41 and not the one the seeded drenches
    // use.
    const int vet = AddVetConsumableForActivity(41);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Type, PurchUnits, ApplUnits, ActivityId, HGP FROM Consumables WHERE ConID = %1").arg(vet)),
              QStringList{"16|6|5|41|False"});
}

// A unit change with a refused name, a Cancel or a declined question leaves the past mob records as
// they were; accepted and saved, the rates follow the new application unit.
TEST_F(LivestockConsumables, PastRecordsRescaleOnlyAfterTheItemIsSaved)
{
    // Builds a form step that enters a name and switches the application unit to litres. The inner
    // lambda copies the name because it runs later, when the outer call has already returned. The
    // unit is found by its displayed text, so the order of the list does not matter.
    auto changeUnitsTo = [](const QString& name) {
        return [name](TForm& f) {
            FindControl<TDBEdit>(&f, QStringLiteral("edName"))->SetText(name);
            auto* appl = FindControl<TwwDBComboBox>(&f, QStringLiteral("cbxApplUnits"));
            for (int i = 0; i < appl->Items().Count(); ++i)
                if (appl->DisplayText(i) == QStringLiteral("Litres"))
                    appl->UserSelect(i);
        };
    };
    {
        TTestScript script;
        // The name belongs to the type 2 chemical and differs by case, so names must be unique
        // across types as well. No question about past records is scripted, because the name is
        // refused before it comes to that.
        script.ExpectMessage(QStringLiteral("Consumable \"roundup\" already exists")).Answer(mrOk);
        script.ExpectForm(QStringLiteral("TfrmLSConsum")).Do([&](TForm& f) {
            changeUnitsTo(QStringLiteral("roundup"))(f);
            ClickFormButton(f, QStringLiteral("btOK"));
            // The refused OK must leave the form open, and Cancel then drops the edit.
            EXPECT_TRUE(f.isVisible());
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(EditVetConsumable(200));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT RateHd FROM LS_MobRecs")), QStringList{"10"});
    // Neither the name nor the unit may have reached the table.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, ApplUnits FROM Consumables WHERE ConID = 200")), QStringList{"Drench 200|5"});
    {
        TTestScript script;
        // This time the name is free, so OK gets as far as the question. Answering No keeps the
        // form open, and Cancel then leaves unit 5 and rate 10 in place.
        script.ExpectMessage(QStringLiteral("Past records will need to be updated")).Answer(mrNo);
        script.ExpectForm(QStringLiteral("TfrmLSConsum")).Do([&](TForm& f) {
            changeUnitsTo(QStringLiteral("Drench A"))(f);
            ClickFormButton(f, QStringLiteral("btOK"));
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(EditVetConsumable(200));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT RateHd FROM LS_MobRecs")), QStringList{"10"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ApplUnits FROM Consumables WHERE ConID = 200")), QStringList{"5"});
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Past records will need to be updated")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("TfrmLSConsum")).Do(changeUnitsTo(QStringLiteral("Drench A"))).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(EditVetConsumable(200));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, ApplUnits FROM Consumables WHERE ConID = 200")), QStringList{"Drench A|6"});
    // 10 mL x 0.001 = 0.01 L, the same dose expressed in the new unit. Compared with a tolerance
    // because the conversion is done in floating point.
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT RateHd FROM LS_MobRecs")).toDouble(), 0.01, 1e-9);
}
