// The four repairs of the hidden maintenance items: duplicate cropping and livestock records, crop
// codes that name no crop, labour costs; each group in a transaction of its own, a group that cannot
// be found again passed over, and every affected paddock-season recalculated once in its mode.

#include "Shared/CropAreas/PABR.h"
#include "Exchange/Backup/DataMaintenance.h"
#include "Exchange/Backup/DataMaintenanceRepairs.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds small sets of records that differ in just the columns a test cares about, and records the
// recalculations a repair asks for. The helpers write client 1 and the year 2010 throughout, so
// the expected keys all end in /2010.
class DatasetRepairs : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the routine is replaced, and TearDown goes the other
        // way round.
        MaintenanceFixture::SetUp();
        // Each recalculation is recorded with the mode and budget it ran in.
        Previous = SetPaddockSeasonTotalsRoutine([this](int pdkID, const QString& year) {
            // The mode and budget are read from the shared state at the moment of the call, which
            // is how a test sees whether the repair switched them beforehand. Paddock 11
            // recalculated for plan 50 in budget mode is recorded as "11/2010 mode 3 budget 50".
            Recalculated << QStringLiteral("%1/%2 mode %3 budget %4").arg(pdkID).arg(year).arg(PABRState.PABRMode).arg(PABRState.PABRID);
        });
    }
    void TearDown() override
    {
        // The installed routine holds a pointer to this fixture, so it must be taken out before
        // the fixture goes; a later recalculation would otherwise write to a destroyed list.
        SetPaddockSeasonTotalsRoutine(Previous);
        MaintenanceFixture::TearDown();
    }
    // The plan link is passed as text and put into the statement without quotes, so that a test
    // can give NULL as well as a number. The area comes last among the parameters but fourth in
    // the statement, which the order of the arg calls follows. Two calls that differ in the job
    // alone make a duplicate.
    void AddChem(int job, int pdkID, const QString& code, int conID, double rate, const QString& pabrID = QStringLiteral("0"),
                 double area = 10)
    {
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, ConID, Rate) "
                            "VALUES (1, %1, #3/1/2010#, '2010', %2, '%3', %4, %5, %6, %7)")
                 .arg(job)
                 .arg(pdkID)
                 .arg(code)
                 .arg(area)
                 .arg(pabrID)
                 .arg(conID)
                 .arg(rate));
    }
    // Crop 60, variety 61, area, date and rate are fixed, so two sowings on one paddock differ by
    // job and crop code at most. The cropping repair treats such a pair as duplicates even when
    // the codes differ.
    void AddSowing(int job, int pdkID, const QString& code)
    {
        Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, SowRate, "
                            "MainCrop) VALUES (1, %1, #4/1/2010#, '2010', %2, '%3', 60, 61, 20, 0, 50, True)")
                 .arg(job)
                 .arg(pdkID)
                 .arg(code));
    }
    // Writes an actual crop to CropStats, where the budget argument is ignored. Any other table
    // name leads to CropStats_Budget, with the budget's number in the row.
    void AddCrop(int pdkID, const QString& code, double area, const QString& table = QStringLiteral("CropStats"), int budget = 0)
    {
        if (table == QLatin1String("CropStats"))
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (1, %1, '2010', '%2', "
                                "60, 61, %3)")
                     .arg(pdkID)
                     .arg(code)
                     .arg(area));
        else
            Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, BudgetID) VALUES "
                                "(1, %1, '2010', '%2', 60, 61, %3, %4)")
                     .arg(pdkID)
                     .arg(code)
                     .arg(area)
                     .arg(budget));
    }
    // The routine that was in place before the test, kept so that TearDown can put it back.
    TPaddockSeasonTotals Previous;
    // One entry for each call, in the order of the calls, so a repeated recalculation shows up as
    // a repeated entry.
    QStringList Recalculated;
};

// The question that ends the prompt of both duplicate repairs. Some tests expect it by itself,
// others with the repair's heading in front.
const QString Proceed = QStringLiteral("Do you wish to proceed?");

// Deleting a sowing recomputes totals the paddock activities diary does not build yet: its notices
// (once each in a run).
void AllowDiaryNotices(TModalScript& script)
{
    script.ExpectMessage(QStringLiteral("Function has not been implemented yet.")).Always().Answer(mrOk);
}

} // namespace

TEST_F(DatasetRepairs, CroppingDuplicatesFromTheMainWindowKeepOneOfEachAndMoveTheDuplicateCropsRecords)
{
    // A tank mix of two chemicals whose job was recorded twice.
    AddChem(100, 11, QStringLiteral("A"), 51, 1.5);
    // Jobs 100 and 101 each hold chemicals 51 and 52. Rows of one job with different chemicals
    // belong to the mix and must both stay, so a repair that looked at job, paddock and date
    // without the chemical would lose half of it.
    AddChem(100, 11, QStringLiteral("A"), 52, 2);
    AddChem(101, 11, QStringLiteral("A"), 51, 1.5);
    AddChem(101, 11, QStringLiteral("A"), 52, 2);
    // A sowing recorded twice on two crop codes, with the harvest recorded on the duplicate's.
    AddSowing(200, 12, QStringLiteral("A"));
    // The second sowing differs in its crop code as well as its job, and is still a duplicate of
    // the first because crop, variety, area and date agree. Each code has a crop row of its own,
    // so the repair has a crop to remove too.
    AddSowing(201, 12, QStringLiteral("B"));
    AddCrop(12, QStringLiteral("A"), 20);
    AddCrop(12, QStringLiteral("B"), 20);
    Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, VarietyID, TotUnits) "
                        "VALUES (1, 202, #12/1/2010#, '2010', 12, 'B', 20, 0, 61, 30)"));
    TScafoldForm* main = OpenMain();
    // The flag must be set before the key press, since the cropping items show only when cropping
    // is in use.
    ProgramOptions.CroppingInUse = true;
    SimulateKey(main, VK_F10, ssShift | ssCtrl);
    ASSERT_TRUE(main->MenuItem(QStringLiteral("FixP2PCropDups1"))->Visible());

    TTestScript script;
    script.ExpectMessage(QStringLiteral("Fix P2P Cropping Duplicate Records\n\n") + Proceed)
        .WithCaption(QStringLiteral("Fix P2P Cropping Duplicate Records"))
        .Answer(mrYes);
    AllowDiaryNotices(script);
    script.ExpectMessage(QStringLiteral("Process Complete")).WithCaption(QStringLiteral("Fix P2P Cropping Duplicate Records")).Answer(mrOk);
    main->MenuItem(QStringLiteral("FixP2PCropDups1"))->Click();

    // Of four rows the two of the lower job remain, one for each chemical. Job 101 goes
    // completely.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, ConID FROM ChemRecs ORDER BY ConID")), QStringList({"100|51", "100|52"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, CropCode FROM CropRecs")), QStringList({"200|A"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM HarvRecs")), QStringList({"A"})) << "the harvest moved to the kept sowing's crop";
    // Crop B goes together with its sowing. The harvest had to be moved to A, or it would now
    // carry a code that no crop on the paddock has.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM CropStats WHERE PdkID = 12")), QStringList({"A"}));
    // Paddock 11 lost two rows but is listed once. The comparison also fixes the order: the
    // sowings' paddock comes before the chemicals' paddock, and both run in actual mode with no
    // budget.
    EXPECT_EQ(Recalculated, QStringList({"12/2010 mode 0 budget 0", "11/2010 mode 0 budget 0"}));
}

// The counterpart of the test above. Both sowings share code A, so the crop of the duplicate is
// also the crop of the kept one. Removing it along with job 201 would leave the kept sowing and
// the harvest without a crop.
TEST_F(DatasetRepairs, ADuplicateSowingOfTheKeptCropGoesAloneAndTheCropStays)
{
    AddSowing(200, 12, QStringLiteral("A"));
    AddSowing(201, 12, QStringLiteral("A"));
    AddCrop(12, QStringLiteral("A"), 20);
    Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, VarietyID, TotUnits) "
                        "VALUES (1, 202, #12/1/2010#, '2010', 12, 'A', 20, 0, 61, 30)"));
    TTestScript script;
    script.ExpectMessage(Proceed).Answer(mrYes);
    AllowDiaryNotices(script);
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    ShowDatasetMaintenance(4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, CropCode FROM CropRecs")), QStringList({"200|A"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM HarvRecs")), QStringList({"A"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM CropStats WHERE PdkID = 12")), QStringList({"A"}));
}

// The code # stands for the paddock itself and not for a crop, so these sowings offer no crop to
// keep or move records to. The chemical pair is an ordinary duplicate, added to show that the
// repair stops before it reaches any group.
TEST_F(DatasetRepairs, ADuplicatedSowingOnThePaddockStopsTheCroppingRepairBeforeAnyChange)
{
    AddSowing(200, 12, QStringLiteral("#"));
    AddSowing(201, 12, QStringLiteral("#"));
    AddChem(100, 11, QStringLiteral("A"), 51, 1.5);
    AddChem(101, 11, QStringLiteral("A"), 51, 1.5);
    TTestScript script;
    script.ExpectMessage(Proceed).Answer(mrYes);
    // No Process Complete is queued after this message: the repair is expected to end here.
    script.ExpectMessage(QStringLiteral("Please fix # cropcodes in ...\n\ncroprecs\nharvrecs\nharvrecsother\ncmonrecs\n\n... and any other crop "
                                        "related rec tables before proceeding."))
        .Answer(mrOk);
    ShowDatasetMaintenance(4);
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropRecs")), 2);
    // Both chemical rows are still there, although they would have been merged in a run that went
    // ahead.
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ChemRecs")), 2);
    EXPECT_TRUE(Recalculated.isEmpty());
}

TEST_F(DatasetRepairs, AGroupThatCannotBeFoundAgainIsPassedOverAndTheRepairEnds)
{
    // Without a plan link the rows group together, but no condition on the link finds them again.
    AddChem(100, 11, QStringLiteral("A"), 51, 1.5, QStringLiteral("NULL"));
    AddChem(101, 11, QStringLiteral("A"), 51, 1.5, QStringLiteral("NULL"));
    // A second pair with a link of 0, which can be matched. It shows that passing over one group
    // doesn't end the run.
    AddChem(102, 11, QStringLiteral("A"), 52, 2);
    AddChem(103, 11, QStringLiteral("A"), 52, 2);
    TTestScript script;
    script.ExpectMessage(Proceed).Answer(mrYes);
    // The two rows without a link count as one group, not as two records.
    script.ExpectMessage(QStringLiteral("Process Complete\n\n1 duplicate groups could not be found again and were left for a manual fix."))
        .Answer(mrOk);
    ShowDatasetMaintenance(4);
    // Jobs 100 and 101 are both left, because in SQL a comparison with NULL is not true for any
    // row. In the other pair job 103 is gone and 102 is kept.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo FROM ChemRecs ORDER BY JobNo")), QStringList({"100", "101", "102"}));
}

// Two paddocks have the same problem, and only the second is made to fail. This separates one
// transaction per group from one for the whole run, which would also take back the repair of
// paddock 12.
TEST_F(DatasetRepairs, AGroupThatFailsIsLeftWholeAndTheGroupsBeforeItStay)
{
    AddSowing(200, 12, QStringLiteral("A"));
    AddSowing(201, 12, QStringLiteral("B"));
    AddSowing(300, 13, QStringLiteral("A"));
    AddSowing(301, 13, QStringLiteral("B"));
    // Each paddock has a harvest on the duplicate's code B, so that a half-finished group could be
    // told from an untouched one.
    for (int pdk : {12, 13})
        Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, VarietyID, TotUnits) "
                            "VALUES (1, 400, #12/1/2010#, '2010', %1, 'B', 20, 0, 61, 30)")
                 .arg(pdk));
    // Refuses the deletion of a sowing on paddock 13. The other statements of that group aren't
    // refused, so what they change must be taken back when this one fails.
    RefuseWhen(QStringLiteral("DELETE"), QStringLiteral("CropRecs"), QStringLiteral("PdkID"), 13);
    TTestScript script;
    script.ExpectMessage(Proceed).Answer(mrYes);
    AllowDiaryNotices(script);
    // The error is reported under the repair's name. After it is ignored the run still ends with
    // Process Complete, so a failed group doesn't raise its error any further.
    script.ExpectMessage(QStringLiteral("Function : Fix P2P Cropping Duplicate Records")).Handle([](TModalRequest& r) {
        EXPECT_TRUE(r.Text.contains(QStringLiteral("injected failure"))) << r.Text.toStdString();
        return mrIgnore;
    });
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    ShowDatasetMaintenance(4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, JobNo, CropCode FROM CropRecs ORDER BY PdkID, JobNo")),
              QStringList({"12|200|A", "13|300|A", "13|301|B"}));
    // Paddock 12's harvest has moved to A, and paddock 13's still has B, as before the run.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode FROM HarvRecs ORDER BY PdkID")), QStringList({"12|A", "13|B"}))
        << "the failed group's harvest keeps its crop code";
    EXPECT_EQ(Recalculated, QStringList({"12/2010 mode 0 budget 0", "13/2010 mode 0 budget 0"})) << "the keys collected so far";
}

// A record whose code names no crop takes the code of a crop with the same area on the same
// paddock, looked up among the actual crops or among those of its own budget. When no area
// matches, the code becomes #, the paddock.
TEST_F(DatasetRepairs, InvalidCropCodesMatchTheirCropOrGoBackToThePaddock)
{
    // Creates plan 50 as a budget. The crop and the chemical record below refer to it by that
    // number.
    InsertPABRRecord(1, 50, QStringLiteral("Wheat budget"), ptBudget, 0, 0, 0, 0, QStringLiteral("2010"), false);
    AddCrop(11, QStringLiteral("A"), 20);
    AddCrop(11, QStringLiteral("C"), 10, QStringLiteral("CropStats_Budget"), 50);
    AddChem(100, 11, QStringLiteral("Q"), 51, 1, QStringLiteral("0"), 20);  // actual, area 20: crop A
    AddChem(101, 11, QStringLiteral("Z"), 51, 1, QStringLiteral("50"));     // budget, area 10: crop C of the budget
    // Crop C does have area 10, but it belongs to the budget, and this record is an actual one.
    // The actual crop A has area 20, so nothing matches.
    AddChem(102, 11, QStringLiteral("R"), 51, 1);                          // actual, area 10: no crop of that area
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Fix Invalid CropCode assignments\n\nThis process will attempt to correct records with invalid cropcodes"))
        .WithCaption(QStringLiteral("Fix Invalid CropCode assignments"))
        .Answer(mrYes);
    // Jobs 100 and 101 found a crop and make up the 2; job 102 is the 1.
    script.ExpectMessage(QStringLiteral("Process Complete\n\n2 records were fixed.\n\n1 records were reset to Paddock."))
        .WithCaption(QStringLiteral("Fix Invalid CropCode assignments"))
        .Answer(mrOk);
    ShowDatasetMaintenance(5);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, CropCode FROM ChemRecs ORDER BY JobNo")), QStringList({"100|A", "101|C", "102|#"}));
    // One recalculation per paddock-season and plan: the budget's in budget mode; actual mode afterwards.
    QStringList sorted = Recalculated;
    // Sorted so that the check doesn't depend on which plan is recalculated first. Jobs 100 and
    // 102 share a paddock, season and plan, so three changed records lead to two entries.
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({"11/2010 mode 0 budget 0", "11/2010 mode 3 budget 50"}));
    // The mode and budget are shared state. Left in budget mode, whatever runs next would work on
    // the plan and not on the actual records.
    EXPECT_EQ(PABRState.PABRMode, amActual);
    EXPECT_EQ(PABRState.PABRID, 0);
}

TEST_F(DatasetRepairs, LabourCostsFollowTheLabourRecordsPerArea)
{
    // The first record has labour of 50 but no area, the case in which a cost per area can't be
    // worked out. Both machinery records start with a labour cost of 99, which neither should
    // keep.
    Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, WorkRecsKey, ContractRecsKey, "
                        "OHeads, Fuel, Labour) VALUES (1, 500, #3/1/2010#, '2010', 11, 'A', 0, 0, 700, 701, 1, 1, 99)"));
    Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, WorkRecsKey, ContractRecsKey, "
                        "OHeads, Fuel, Labour) VALUES (1, 501, #3/1/2010#, '2010', 12, 'A', 10, 0, 710, 711, 1, 2, 99)"));
    Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 700, 1, 2, 50)"));
    // 55.555 over the area of 10 is 5.5555 per unit of area, stored as 5.56. The odd amount is
    // there to show the rounding to two decimals.
    Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 710, 1, 3, 55.555)"));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Fix Invalid Labour Costs\n\nThis process will attempt to correct records labour cost discrepancies.")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Process Complete\n\n2 records were fixed.")).Answer(mrOk);
    ShowDatasetMaintenance(6);
    // For job 501 the total is overheads 1, fuel 2 and labour 5.56, together 8.56, times the area
    // of 10, which is 85.6. Job 500 has no area, so both figures are 0. Rounding in the query
    // keeps small floating point differences out of the text compared.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, Labour, Round(TotCst, 4) FROM MachRecs ORDER BY JobNo")), QStringList({"500|0|0", "501|5.56|85.6"}))
        << "no area, no cost per area; the record's total follows";
    // Both paddocks are recalculated, including the one whose labour cost went to zero.
    EXPECT_EQ(Recalculated, QStringList({"11/2010 mode 0 budget 0", "12/2010 mode 0 budget 0"}));
}

// A duplicate stocked paddock brings its statistics and its move with it under the same job
// number, so all three tables have to lose the same jobs.
TEST_F(DatasetRepairs, LivestockDuplicatesKeepTheLowestJobOfEachStockedPaddock)
{
    // Three copies and not two, so a repair that removed just one duplicate from each group would
    // leave job 302 or 303 behind.
    for (int job : {301, 302, 303}) {
        Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, TheDate, MobID, PdkID, Tally, [Current], OutDate) VALUES "
                            "(1, %1, #5/1/2010#, 5, 11, 100, True, #6/1/2010#)")
                 .arg(job));
        // The rations start at 0 beside a count of 3, so the value can tell whether the kept row
        // was worked out again.
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, TheDate, MobID, PdkID, RationsSA, Rations) VALUES (1, %1, #5/1/2010#, 5, 11, 3, 0)")
                 .arg(job));
        Exec(QStringLiteral("INSERT INTO LS_Moves (ClientID, JobNo, TheDate, MobID, FromPdkID, ToPdkID, Tally) VALUES (1, %1, #5/1/2010#, 5, 11, 12, 100)")
                 .arg(job));
    }
    // A stocked paddock of another mob, recorded once.
    Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, TheDate, MobID, PdkID, Tally, [Current], OutDate) VALUES "
                        "(1, 304, #5/1/2010#, 6, 11, 40, True, #6/1/2010#)"));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Fix P2P Livestock Duplicate Records\n\n") + Proceed).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Process Complete")).WithCaption(QStringLiteral("Fix P2P Livestock Duplicate Records")).Answer(mrOk);
    ShowDatasetMaintenance(3);
    // Job 304 has the same paddock and dates as the others but another mob, so it isn't a
    // duplicate and must survive. Of mob 5 the lowest job, 301, is kept.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID FROM LS_StkdPdks ORDER BY JobNo")), QStringList({"301|5", "304|6"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, Rations FROM LS_MobStats")), QStringList({"301|3"})) << "the rations follow their counts";
    // The moves of jobs 302 and 303 are gone as well, so the mob isn't moved to paddock 12 more
    // than once.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo FROM LS_Moves")), QStringList({"301"}));
}
