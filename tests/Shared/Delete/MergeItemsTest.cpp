// Merging configuration list items on a seeded dataset: every child table that the field list names
// is repointed, key collisions are repaired row by row, and a child table that refuses leaves the item
// and every row as they were.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/MergeForm.h"
#include "Shared/Shell/MergeItems.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFile>
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Delete/DeleteFixture.h"

#include <gtest/gtest.h>

namespace {

class MergeItemsTest : public DeleteFixture {
protected:
    void SetUp() override
    {
        DeleteFixture::SetUp();
        // The test's own references in place of the shipped field list.
        Exec(QStringLiteral("DELETE FROM FieldList"), QStringLiteral("TAVQueriesLocal"));
        for (const char* row : {"'chemrecs', 'conid', 'consumables', 'conid'", "'fertrecs', 'conid', 'consumables', 'conid'",
                                "'nosuchtable', 'conid', 'consumables', 'conid'", "'monthtot', 'gaugeid', 'raingauges', 'gaugeid'"})
            Exec(QStringLiteral("INSERT INTO FieldList (TableName, FieldName, ForeignKeyTable, ForeignKeyField) VALUES (%1)")
                     .arg(QString::fromLatin1(row)),
                 QStringLiteral("TAVQueriesLocal"));
        for (int id : {1, 2, 3})
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable) VALUES (1, %1, 'C%1')").arg(id));
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, ConID) VALUES (1, 1, 5, 1)"));
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, ConID) VALUES (1, 2, 5, 3)"));
        Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, ConID) VALUES (1, 3, 5, 1)"));
        for (int gauge : {7, 8})
            Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, %1, 'G%1')").arg(gauge));
        // Gauge 7 has 2004 and 2005, and in a file a row without a season (the server's key takes none);
        // gauge 8 already has 2005.
        for (const char* row : {"7, '2004'", "7, '2005'", "8, '2005'", "7, NULL"})
            if (!OnServer() || !QByteArray(row).contains("NULL"))
                Exec(QStringLiteral("INSERT INTO MonthTot (GaugeID, [Year], JanTot) VALUES (%1, 1)").arg(QString::fromLatin1(row)));
    }
    QStringList Tables() { return {QStringLiteral("chemrecs"), QStringLiteral("fertrecs"), QStringLiteral("monthtot")}; }
    QString State()
    {
        return QStringList{Rows(QStringLiteral("SELECT ConID FROM Consumables ORDER BY ConID")).join(QLatin1Char(',')),
                           Rows(QStringLiteral("SELECT ConID FROM ChemRecs ORDER BY JobNo")).join(QLatin1Char(',')),
                           Rows(QStringLiteral("SELECT ConID FROM FertRecs ORDER BY JobNo")).join(QLatin1Char(','))}
            .join(QStringLiteral(" / "));
    }
};

} // namespace

TEST_F(MergeItemsTest, EveryChildTableOfTheFieldListIsRepointed)
{
    QStringList failures;
    EXPECT_TRUE(MergeItem(9, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("Fertilisers"), QStringLiteral("C1"), Tables(), failures));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(State(), QStringLiteral("2,3 / 3,3 / 3"));
    // The target itself among the sources changes nothing.
    EXPECT_TRUE(MergeItem(9, QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("Fertilisers"), QStringLiteral("C3"), Tables(), failures));
    EXPECT_EQ(State(), QStringLiteral("2,3 / 3,3 / 3"));
    EXPECT_EQ(MergeCompletionText(9, 0), QStringLiteral("Merge process complete."));
}

TEST_F(MergeItemsTest, AChildTableThatRefusesLeavesTheItemAndEveryRow)
{
    MakeTableRefuseChanges(QStringLiteral("FertRecs"));
    const QString before = State();
    QStringList failures;
    // Abort on the error trap abandons the merge: nothing of the item is merged.
    Dialogs.Answer = mrAbort;
    EXPECT_THROW(MergeItem(9, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("Fertilisers"), QStringLiteral("C1"), Tables(), failures),
                 EAbort);
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(State(), before);
    failures.clear();
    // Ignore goes on with the other tables, and still nothing is kept.
    Dialogs.Answer = mrIgnore;
    EXPECT_FALSE(MergeItem(9, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("Fertilisers"), QStringLiteral("C1"), Tables(), failures));
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(State(), before);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Fertilisers : C1 item in configuration table consumables was unable to be merged "
                                                      "into child table fertrecs.\n\nError : ")));
    EXPECT_FALSE(MergeCompletionText(9, 1).contains(QStringLiteral("Merge process complete.")));
}

// When the engine ends the transaction itself (a trigger's rollback, a full disk, an I/O error), the
// merge stops there: the tables after it are not changed outside the transaction, the item is
// reported not merged, and every row is as it was.
TEST_F(MergeItemsTest, ATransactionTheEngineEndedStopsTheMergeWithEveryRowAsItWas)
{
    Exec(QStringLiteral("INSERT INTO FieldList (TableName, FieldName, ForeignKeyTable, ForeignKeyField) VALUES ('sundrecs', 'conid', 'consumables', "
                        "'conid')"),
         QStringLiteral("TAVQueriesLocal"));
    Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, JobNo, PdkID, ConID) VALUES (1, 4, 5, 1)"));
    // The file engine ends the whole transaction on a full disk; the server ends only the statement
    // that failed (every statement runs under a savepoint), so there is no such end to meet there.
    if (OnServer())
        GTEST_SKIP() << "the server never ends a transaction by itself when a statement fails";
    Exec(QStringLiteral("/*KX*/CREATE TRIGGER kx_disk_full BEFORE UPDATE ON FertRecs BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END"));
    const auto state = [this] { return State() + QStringLiteral(" / ") + Rows(QStringLiteral("SELECT ConID FROM SundRecs")).join(QLatin1Char(',')); };
    const QString before = state();
    ASSERT_EQ(before, QStringLiteral("1,2,3 / 1,3 / 1 / 1"));
    Dialogs.Answer = mrIgnore;
    QStringList failures;
    EXPECT_FALSE(MergeItem(9, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("Fertilisers"), QStringLiteral("C1"),
                           Tables() + QStringList{QStringLiteral("sundrecs")}, failures));
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(state(), before);
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_TRUE(failures.join(QLatin1Char('\n')).contains(QStringLiteral("database or disk is full"))) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MergeItemsTest, RainGaugeRowsThatCollideAreRepairedRowByRow)
{
    QStringList failures;
    EXPECT_TRUE(MergeItem(mkRainGauges, QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("Rainfall Stations"), QStringLiteral("G7"),
                          Tables(), failures));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The colliding 2005 row of gauge 7 is deleted; the others, the one without a season included, move.
    QStringList moved{QStringLiteral("8:-"), QStringLiteral("8:2004"), QStringLiteral("8:2005")};
    if (OnServer())
        moved.removeFirst();
    EXPECT_EQ(Rows(QStringLiteral("SELECT GaugeID & ':' & Nz([Year], '-') FROM MonthTot ORDER BY GaugeID, [Year]")), moved);
    EXPECT_EQ(Rows(QStringLiteral("SELECT GaugeID FROM RainGauges")), QStringList{QStringLiteral("8")});
    EXPECT_TRUE(MergeCompletionText(mkRainGauges, 0).contains(QStringLiteral("Refresh Rainfall Data")));
}

TEST_F(MergeItemsTest, AMergedContactKeepsEveryRoleOnTheTarget)
{
    Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, Is_Client) VALUES (1, 1, 'A', True, False)"));
    Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, Is_Client) VALUES (1, 2, 'B', False, True)"));
    QStringList failures;
    EXPECT_TRUE(MergeItem(mkContacts, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Contacts"), QStringLiteral("A"), Tables(), failures));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SupplierID & ':' & IIf(Is_Vendor, 'V', '') & IIf(Is_Client, 'C', '') FROM InvSuppliers")),
              QStringList{QStringLiteral("2:VC")});
}

TEST_F(MergeItemsTest, TheDialogMergesTheChosenGaugeAndRefillsItsLists)
{
    SetCurrentClientID(1);
    TMergeForm form;
    form.TableNames = Tables();
    form.Filling = true;
    form.FillListKinds();
    const int gauges = form.cbfrom->Items().IndexOf(QStringLiteral("Rainfall Stations"));
    ASSERT_GE(gauges, 0);
    form.cbfrom->SetItemIndex(gauges);
    form.Filling = false;
    form.cbfromChange();
    ASSERT_EQ(form.lb->Items().Count(), 2);
    EXPECT_FALSE(form.btnok->isEnabled());
    form.lb->SetSelected(form.lb->Items().IndexOf(QStringLiteral("G7")), true);
    form.cbTo->SetItemIndex(form.cbTo->Items().IndexOf(QStringLiteral("G8")));
    form.UpdateMergeButton();
    ASSERT_TRUE(form.btnok->isEnabled());
    Dialogs.Shown.clear();
    form.btnok->click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT GaugeID FROM MonthTot")), QStringList{QStringLiteral("8")});
    EXPECT_EQ(form.lb->Items().Count(), 1);
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('|')).contains(QStringLiteral("Merge process complete.")));
    EXPECT_TRUE(QFile::exists(GetUserPath() + QStringLiteral("MergeConfig.log")));
}
