// Removing configuration items (paddock, crop, budget) on a seeded client dataset: which tables and
// rows each kind touches, and that a failure part way leaves every row as it was.

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Delete/DeleteFixture.h"

#include <gtest/gtest.h>

namespace {

// The order matches the one in which State() reads the tables, and so the order of the parts in
// the expected strings.
const QStringList ConfigTables{QStringLiteral("PdkStats"), QStringLiteral("CropStats"), QStringLiteral("FPYStats"),
                               QStringLiteral("ChemRecs"), QStringLiteral("SoilRecs"), QStringLiteral("PABR"),
                               QStringLiteral("CropStats_Budget"), QStringLiteral("FPYStats_Budget")};

// Paddocks 5 and 6 share crop 1 and carry the same kinds of records, so a paddock delete shows
// whether the other paddock's rows survive, while a crop delete has to reach both.
class ConfigDeleteTest : public DeleteFixture {
protected:
    void SetUp() override
    {
        DeleteFixture::SetUp();
        SetCurrentClientID(1);
        GrantAllRecordRights();
        RegisterTables(ConfigTables);
        for (int pdk : {5, 6}) {
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, CropID, VarietyID) VALUES (1, %1, 1, 'P%1', 1, 2)").arg(pdk));
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID) VALUES (1, %1, '2005', 'W', 1, 2)").arg(pdk));
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '2005')").arg(pdk));
            // The placeholder is replaced wherever it occurs, so for paddock 5 the spray job is 5
            // and the soil job below is 205. PABRID 0 sets these records apart from those of
            // budget 9.
            Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, [Year], PdkID, CropCode, PABRID) VALUES (1, %1, '2005', %1, 'W', 0)").arg(pdk));
            Exec(QStringLiteral("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID) VALUES (1, 20%1, %1, '2005', 'W', 0)").arg(pdk));
        }
        // Budget 9 plans a spray on paddock 5.
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 9, 'Budget', 3)"));
        // Job 9 sits in the same table as jobs 5 and 6, so State() lists 5,6,9 until a delete
        // takes the budget's spray.
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, [Year], PdkID, CropCode, PABRID) VALUES (1, 9, '2005', 5, 'W', 9)"));
        Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, BudgetID, PdkID, [Year], CropCode, CropID) VALUES (1, 9, 5, '2005', 'W', 1)"));
        Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, BudgetID, PdkID, [Year]) VALUES (1, 9, 5, '2005')"));
    }
    // Flattens the tables into one string, values joined by commas and tables by slashes. The
    // seeded rows read 5:1,6:1 / 5,6 / 5,6 / 5,6,9 / 5W,6W / 9 / 9 / 9. An emptied table leaves
    // nothing between its separators, so the double spaces in the expected strings matter.
    QString State()
    {
        QStringList parts;
        parts << Rows(QStringLiteral("SELECT PdkID & ':' & IIf(CropID IS NULL, 'none', CropID) FROM PdkStats ORDER BY PdkID")).join(QLatin1Char(','));
        parts << Rows(QStringLiteral("SELECT PdkID FROM CropStats ORDER BY PdkID")).join(QLatin1Char(','));
        parts << Rows(QStringLiteral("SELECT PdkID FROM FPYStats ORDER BY PdkID")).join(QLatin1Char(','));
        parts << Rows(QStringLiteral("SELECT JobNo FROM ChemRecs ORDER BY JobNo")).join(QLatin1Char(','));
        parts << Rows(QStringLiteral("SELECT PdkID & CropCode FROM SoilRecs ORDER BY PdkID")).join(QLatin1Char(','));
        parts << Rows(QStringLiteral("SELECT PABRID FROM PABR")).join(QLatin1Char(','));
        parts << Rows(QStringLiteral("SELECT BudgetID FROM CropStats_Budget")).join(QLatin1Char(','));
        parts << Rows(QStringLiteral("SELECT BudgetID FROM FPYStats_Budget")).join(QLatin1Char(','));
        return parts.join(QStringLiteral(" / "));
    }
};

} // namespace

TEST_F(ConfigDeleteTest, EachKindTouchesOnlyWhatDependsOnTheItem)
{
    struct Case { int kind, id, budget; bool result; const char* state; };
    // In the crop case both paddocks stay but lose their CropID, jobs 5, 6 and the budget's 9 go,
    // and the soil rows stay with W turned into #. Deleting budget 9 takes job 9 and keeps 5 and
    // 6. Kind 7 returns false and changes nothing.
    const Case cases[] = {
        {ckPaddock, 5, -999, true, "6:1 / 6 / 6 / 6 / 6W / 9 /  / "},  // the budget itself stays
        {ckCrop, 1, -999, true, "5:none,6:none /  / 5,6 /  / 5#,6# / 9 /  / 9"},
        {ckBudget, 0, 9, true, "5:1,6:1 / 5,6 / 5,6 / 5,6 / 5W,6W /  /  / "},
        {7, 5, -999, false, "5:1,6:1 / 5,6 / 5,6 / 5,6,9 / 5W,6W / 9 / 9 / 9"},
    };
    for (const Case& c : cases) {
        TavDatabase->StartTransaction();  // the delete runs inside it; rolled back for the next case
        EXPECT_EQ(DeleteFromConfig(c.kind, c.id, QString(), QString(), c.budget), c.result) << c.kind;
        EXPECT_EQ(State(), QString::fromLatin1(c.state)) << c.kind;
        EXPECT_TRUE(TavDatabase->InTransaction()) << c.kind;
        TavDatabase->Rollback();
    }
    // The mode is not a table row, so the rollbacks could not have restored it; the deletes
    // themselves have to leave it at amActual.
    EXPECT_EQ(PABRState.PABRMode, amActual);
}

TEST_F(ConfigDeleteTest, AFailurePartWayLeavesEveryRowAsItWas)
{
    // The crop's spray records go before its soil tests are re-coded; the soil tests refuse.
    MakeTableRefuseChanges(QStringLiteral("SoilRecs"));
    const QString before = State();
    EXPECT_ANY_THROW(DeleteFromConfig(ckCrop, 1, QString(), QString(), -999));
    // No transaction was open before the call, so none may remain after it threw.
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(State(), before);
    EXPECT_EQ(PABRState.PABRMode, amActual);
    // The paddock delete reaches the soil tests last, after its records and perennials.
    EXPECT_ANY_THROW(DeleteFromConfig(ckPaddock, 6, QString(), QString(), -999));
    // The comparison still uses the state taken before the crop delete, so neither failed call may
    // have changed a row.
    EXPECT_EQ(State(), before);
}
