// The paddock activity wizard from its launcher: a fertiliser job over two paddocks posted in one
// transaction with its carried costs, notes, totals and diary flag; plans and recommendations; a post
// that fails at the second area; the item-row count that decides Finish.

#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/GlobalPrograms.h"
#include "Shared/Shell/HelpViewer.h"
#include "Shared/Shell/ProgramFlags.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/WindowPlaces.h"

#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"

#include <QScopeGuard>
#include <QTest>

namespace {

using PadWizardRoad = PadWizardFixture;

// Creek has 30 ha and Flat 10. At 100 kg/ha and 100 a tonne a hectare costs 10, so they come to
// 300 and 100, and the 50/50 allocation halves both. ShowPadWizard is modal: the scripted walk
// runs inside it, and the queries after it see what the closed wizard left in the database.
TEST_F(PadWizardRoad, AFertiliserJobOverTwoPaddocksIsPostedWithItsCarriedCostsAndNotes)
{
    // Filled inside the walk and read after the wizard has closed, so it must outlive the lambda
    // that captures it by reference.
    QString season;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToFertiliserRow(wizard, "rbActual");
        season = WizardData.Year;
        TFertPanelForm* page = FertPage();
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->NewRecs->FieldByName("TotUnits")->AsFloat(), 4.0) << "100 kg/ha over 40 ha is 4 t";
        EXPECT_DOUBLE_EQ(page->NewRecs->FieldByName("TotCst")->AsFloat(), 400.0);
        EXPECT_TRUE(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"))->Enabled());
        // Opens AllocCostsForm from inside this walk. Its answers are written further down but
        // queued before ShowPadWizard starts, so they are ready when the click needs them.
        page->AllocateCosts1->Click();
        WizardData.WizardJobNotes->Add(QStringLiteral("Spread before the rain"));
        Finish(wizard);
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "back to the first page for the next job";
        // Finish leaves the wizard open for another job, so this click is what lets the modal call
        // return.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The 50 in Costs0 becomes YrPercent 50 on the records; the 50 in Costs1 becomes the YearAlloc
    // rows of the season after.
    script.ExpectForm(QStringLiteral("AllocCostsForm")).Do([](TForm& f) {
        FindControl<TEdit>(&f, QStringLiteral("Costs0"))->SetText(QStringLiteral("50"));
        FindControl<TEdit>(&f, QStringLiteral("Costs1"))->SetText(QStringLiteral("50"));
    }).Click(QStringLiteral("btOK"));

    // MAX over an empty table is null and reads as 0, so the check below shows that the records
    // found later come from this run alone.
    const int counterBefore = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM FertRecs")).toInt();
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    // The date goes in as 1 March and comes back as the job's own, so the caller's variable
    // changes.
    EXPECT_EQ(date, EncodeDate(2005, 3, 12));
    EXPECT_EQ(counterBefore, 0);

    // Rate and Cost stay as entered while TotCst keeps only this season's half. PABRID 0 marks an
    // actual job; a plan's records hold -1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], ConID, Rate, Cost, TotCst, YrPercent, PABRID FROM FertRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|%1|501|100|100|150|50|0").arg(season), QStringLiteral("22|%1|501|100|100|50|50|0").arg(season)}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM FertRecs")).toInt(), 1);
    const int job = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM FertRecs")).toInt();
    // YearPCID ties an allocation to its record. With the records' own halves they add back to the
    // full cost: 150 + 150 for Creek, 50 + 50 for Flat.
    EXPECT_EQ(Rows(QStringLiteral("SELECT YearAlloc.[Year], YearAlloc.TotCst, YearAlloc.SrcTable FROM YearAlloc INNER JOIN FertRecs ON "
                                  "YearAlloc.YearPCID = FertRecs.YearPCID ORDER BY YearAlloc.TotCst DESC")),
              (QStringList{QStringLiteral("%1|150|F").arg(season.toInt() + 1), QStringLiteral("%1|50|F").arg(season.toInt() + 1)}));
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Notes FROM JobNotes WHERE JobNo = %1").arg(job)).toString().contains(QStringLiteral("Spread before the rain")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Fert FROM FPYStats WHERE [Year] = '%1' ORDER BY PdkID").arg(season)),
              (QStringList{QStringLiteral("21|150"), QStringLiteral("22|50")}));
    // Written with 'f' and no decimals, the date reaches the SQL as a whole number, so no date
    // format comes into the comparison.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT FertRecs FROM PA_Diary WHERE TheDate = %1").arg(EncodeDate(2005, 3, 12), 0, 'f', 0)).toBool())
        << "the day's fertiliser flag";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecsWork"), QStringLiteral("TavWorkLocal")).toInt(), 0);
}

// A plan with an item adds a PlannedJobs row, a recommendation a PABR row, and both still write
// one fertiliser record for each of the two paddocks. Without item rows none of these tables gets
// a row.
TEST_F(PadWizardRoad, PlansAndRecommendationsGetTheirRowsOnlyWithItems)
{
    struct Case {
        const char* mode;
        bool withRow;
        int plans, recommendations, records;
        int planLink; // of the records: -1 plan, 1 a PABR row
    };
    for (const Case c : {Case{"rbPlan", true, 1, 0, 2, -1}, Case{"rbRecommendation", true, 0, 1, 2, 1}, Case{"rbPlan", false, 0, 0, 0, 0},
                         Case{"rbRecommendation", false, 0, 0, 0, 0}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.withRow ? " with a row" : " without rows"));
        // The cases share one database, so what the last one posted is cleared, or its rows would
        // be counted again. In PABR only ids above 0 go.
        Exec(QStringLiteral("DELETE FROM FertRecs"));
        Exec(QStringLiteral("DELETE FROM PlannedJobs"));
        Exec(QStringLiteral("DELETE FROM PABR WHERE PABRID > 0"));
        Exec(QStringLiteral("DELETE FROM YearAlloc"));
        Exec(QStringLiteral("DELETE FROM JobNotes"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
            FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
            FindControl<TRadioButton>(&wizard, QString::fromLatin1(c.mode))->click();
            // Matters for the recommendation's end date: 12 March plus 10 days is the 22 March
            // expected below.
            FindControl<TEdit>(&wizard, QStringLiteral("edRecDays"))->SetText(QStringLiteral("10"));
            PassAreaPage(wizard);
            if (c.withRow) {
                EnterFertiliser(501, 100);
                // With a split in place, the empty YearAlloc checked later shows that plans and
                // recommendations ignore it, not that there was nothing to carry.
                FertPage()->CostAllocation = {50, 50, 0, 0, 0};
            }
            WizardData.WizardJobNotes->Add(QStringLiteral("note"));
            // Called on the form and not through the button, so Finish runs even in the cases
            // without rows, where the button is disabled.
            WizardForm->CommitClick();
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        ShowPadWizard(date, QStringLiteral("2005"), -999);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PlannedJobs")).toInt(), c.plans);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR WHERE PABRType = 1")).toInt(), c.recommendations);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs")).toInt(), c.records);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM YearAlloc")).toInt(), 0) << "plans and recommendations carry no costs";
        // DISTINCT folds the two records into one line, so a single "-1|0" shows that both carry
        // the plan's marker and neither points to an allocation.
        if (c.records > 0 && c.planLink < 0) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT PABRID, YearPCID FROM FertRecs")), QStringList{QStringLiteral("-1|0")});
        }
        // The join counts a record only if its PABRID names an existing PABR row, so 2 means that
        // both are linked.
        if (c.recommendations > 0) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM FertRecs INNER JOIN PABR ON FertRecs.PABRID = PABR.PABRID")), QStringList{QStringLiteral("2")});
            EXPECT_EQ(Scalar(QStringLiteral("SELECT EndDate FROM PABR WHERE PABRType = 1")).toDouble(), EncodeDate(2005, 3, 22))
                << "done by the date plus the days given";
        }
        // The walk adds a note in every case; a job without items must not leave it behind on its
        // own.
        if (c.records == 0) {
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM JobNotes")).toInt(), 0);
        }
    }
}

// Creek's records are written before Flat's post fails, so Abort has to undo work already done.
// The checks run inside the walk, while the wizard is still open, because the user must be able to
// carry on from the same page.
TEST_F(PadWizardRoad, AbortAtTheSecondAreaLeavesNothingAndKeepsTheWizardOpen)
{
    FailPostsOfPaddock(22);
    // Read before the job: the key counter must be back at this value after the rollback, like the
    // records themselves.
    const int counter = Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt();
    // A labour work row left from earlier. The walk expects it gone even though the job failed.
    Exec(QStringLiteral("INSERT INTO LabrRecsWork (WorkRecsKey, LabrID) VALUES (9, 1)"), QStringLiteral("TavWorkLocal"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToFertiliserRow(wizard, "rbPlan");
        WizardData.WizardJobNotes->Add(QStringLiteral("lost"));
        // Catching the exception here lets the walk go on to check the database and then close the
        // wizard.
        EXPECT_THROW(Finish(wizard), EAbort) << "Abort in the error trap abandons the Finish silently";
        EXPECT_NE(FertPage(), nullptr) << "the wizard stays on the page";
        EXPECT_EQ(FertPage()->NewRecs->RecordCount(), 1) << "with its rows";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM JobNotes")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PlannedJobs")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FPYStats WHERE Fert IS NOT NULL")).toInt(), 0) << "no totals of the first area either";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt(), counter);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecsWork"), QStringLiteral("TavWorkLocal")).toInt(), 0);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The failed post asks first, and its Abort gives up the whole job; only then comes the notice
    // that nothing was kept.
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrAbort);
    script.ExpectMessage(QStringLiteral("The job was not saved: none of its activity information was kept."));
    TDateTime date = EncodeDate(2005, 3, 1);
    // The result tells whether a job was posted, not how the wizard was closed: successful runs
    // end with Cancel too and give true.
    EXPECT_FALSE(ShowPadWizard(date, QStringLiteral("2005"), -999));
}

// The job's totals are written once after its pages posted, over every crop area it touched: each
// crop row's fertiliser and share of the costs carried into the season, each paddock-season's
// fertiliser, carried costs and Total, as the grouped sums of the records give them.
TEST_F(PadWizardRoad, AJobOverCropAreasLeavesTheTotalsTheGroupedSumsGive)
{
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 9001, 'Test wheat')"));
    // Creek has two crops of 24 and 8 ha, so a cost carried into it splits 3 to 1; Flat has a
    // single crop.
    for (const auto& [pdk, code, area] : {std::tuple{21, "A", 24}, std::tuple{21, "B", 8}, std::tuple{22, "A", 10}})
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, Area, IsActive) VALUES (1, %1, '2005', '%2', 9001, %3, True)")
                 .arg(pdk)
                 .arg(QString::fromLatin1(code))
                 .arg(area));
    // An earlier season's fertiliser on Creek carries 40 into 2005.
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, ConID, TotCst, YrPercent, YearPCID) "
                        "VALUES (1, 5, %1, '2004', 21, '#', 30, 0, 501, 120, 75, 77)")
             .arg(EncodeDate(2004, 9, 1), 0, 'f', 0));
    // YearPCID 77 links this to the 2004 record. Of 160 spent, 75 percent (120) stayed in 2004 and
    // 25 percent (40) falls to 2005.
    Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (1, 77, 2005, 25, 40, 'F')"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        // Choosing crops instead of whole paddocks gives the records a CropCode. Creek's crop B is
        // left out and serves as the untouched row in the checks.
        PassAreaPageChoosingCrops(wizard);
        EnterFertiliser(501, 100);
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    // An assert, because without a posted job the totals below have nothing to say.
    ASSERT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    // 100 kg/ha at 100 a tonne: 10 a hectare on Creek's first crop (24 ha) and Flat's (10 ha); the 40
    // carried into Creek shared 24:8 by its crops' areas.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, TotCst FROM FertRecs WHERE [Year] = '2005' ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|A|240"), QStringLiteral("22|A|100")}));
    // Creek's second crop had no record: its fertiliser was never totalled (the job did not touch it).
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, Nz(FertCost, -1), CarriedCosts FROM CropStats WHERE [Year] = '2005' ORDER BY PdkID, CropCode")),
              (QStringList{QStringLiteral("21|A|240|30"), QStringLiteral("21|B|-1|10"), QStringLiteral("22|A|100|0")}));
    // Total is Fert plus CarriedCosts: 240 + 40 for Creek and 100 + 0 for Flat. Creek's 40 is also
    // the sum of its crops' shares, 30 and 10.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Fert, CarriedCosts, Total FROM FPYStats WHERE [Year] = '2005' ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|240|40|280"), QStringLiteral("22|100|0|100")}));
    // The same from the grouped sums of the records and allocations.
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.PdkID, c.CropCode, Nz(c.FertCost, 0) - Nz((SELECT SUM(r.TotCst) FROM FertRecs r WHERE r.PdkID = c.PdkID AND "
                                  "r.[Year] = c.[Year] AND r.CropCode = c.CropCode AND r.PABRID = 0), 0), c.CarriedCosts - c.Area * (SELECT "
                                  "Nz(SUM(a.TotCst), 0) FROM YearAlloc a INNER JOIN FertRecs r ON a.YearPCID = r.YearPCID WHERE r.PdkID = c.PdkID "
                                  "AND a.SrcTable = 'F' AND a.[Year] = 2005) / (SELECT SUM(d.Area) FROM CropStats d WHERE d.PdkID = c.PdkID AND "
                                  "d.[Year] = c.[Year]) FROM CropStats c WHERE c.[Year] = '2005' ORDER BY c.PdkID, c.CropCode")),
              (QStringList{QStringLiteral("21|A|0|0"), QStringLiteral("21|B|0|0"), QStringLiteral("22|A|0|0")}));
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT FertRecs FROM PA_Diary WHERE TheDate = %1").arg(EncodeDate(2005, 3, 12), 0, 'f', 0)).toBool());
}

// Ignore, unlike Abort, gives up only the failing record: Creek's is kept and the wizard reports a
// posted job.
TEST_F(PadWizardRoad, IgnoreAtTheSecondAreaPostsTheRestOfTheJob)
{
    FailPostsOfPaddock(22);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToFertiliserRow(wizard, "rbActual");
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    // No split was entered, so the season bears the full cost: 30 ha at 10 is 300, where the
    // allocated job kept 150.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, TotCst FROM FertRecs")), QStringList{QStringLiteral("21|300")});
}

// Commit must be enabled just while the page holds a posted row. A count that simply rose on an
// append or fell on a cancel would go wrong here, so the walk cancels once with no row held and
// once with one.
TEST_F(PadWizardRoad, FinishFollowsTheRowsHeldNotTheEditsCancelled)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
        PassAreaPage(wizard);
        auto* commit = FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"));
        TDataSet* rows = FertPage()->NewRecs;
        // An appended row is not held until it is posted, so cancelling it must move neither the
        // count nor the button.
        rows->Append();
        rows->Cancel();
        EXPECT_EQ(WizardData.NewRecCount, 0);
        EXPECT_FALSE(commit->Enabled()) << "a cancelled new row holds nothing";
        EnterFertiliser(501, 100);
        EXPECT_TRUE(commit->Enabled());
        // This row is already held: Cancel only puts its Rate back to 100, and the count must stay
        // at 1.
        rows->Edit();
        rows->FieldByName("Rate")->SetAsFloat(50);
        rows->Cancel();
        EXPECT_EQ(WizardData.NewRecCount, 1);
        EXPECT_TRUE(commit->Enabled()) << "cancelling an edit of a posted row keeps it";
        FertPage()->ClearAll->Click();
        EXPECT_EQ(WizardData.NewRecCount, 0);
        EXPECT_FALSE(commit->Enabled());
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 12);
    EXPECT_FALSE(ShowPadWizard(date, QStringLiteral("2005"), -999));
}

// Users 0 and 7 get identical rows for the operation, so a query that left out the user would list
// activities twice and write the ticks of both.
TEST_F(PadWizardRoad, TheActivityListAndItsTicksAreTheCurrentUsersOwn)
{
    // Without rows for user 0 the copy below would insert nothing, and the final comparison would
    // pass on two empty lists.
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM OperationActivities WHERE OperationID = 1145 AND UserID = 0")).toInt(), 0);
    Exec(QStringLiteral("INSERT INTO OperationActivities (UserID, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, Enabled, IsVisible) "
                        "SELECT 7, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, Enabled, IsVisible FROM OperationActivities WHERE "
                        "UserID = 0 AND OperationID = 1145"));
    const QStringList before = Rows(QStringLiteral("SELECT ActivityID, Enabled FROM OperationActivities WHERE UserID = 7 ORDER BY ActivityID"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
        auto* list = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
        QStringList items;
        for (int i = 0; i < list->Items().Count(); ++i)
            items << list->Items()[i];
        // removeDuplicates returns how many entries it dropped, so 0 means that each activity is
        // listed once.
        EXPECT_EQ(items.removeDuplicates(), 0) << items.join(QLatin1Char(',')).toStdString();
        // Ticks that may change do so; the essential one refuses and raises the message queued
        // below.
        for (int i = 0; i < list->Items().Count(); ++i)
            list->ToggleCheck(i);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("essential to the operation")).Answer(mrOk);
    TDateTime date = EncodeDate(2005, 3, 12);
    ShowPadWizard(date, QStringLiteral("2005"), -999);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, Enabled FROM OperationActivities WHERE UserID = 7 ORDER BY ActivityID")), before)
        << "another user's choice is untouched";
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Enabled FROM OperationActivities WHERE UserID = 0 AND OperationID = 1145 AND ActivityID = 7")).toBool())
        << "the essential fertiliser page stays ticked";
}

// The mix row is split by its constituents' percentages. Two constituents over two paddocks give
// four records, each keeping MixID 77.
TEST_F(PadWizardRoad, AMixRowOfTheOrvaneSetUpPostsOneRecordPerConstituent)
{
    ProgramFlags.OrvaneCompanyFlag = true;
    // The flag is global, so the guard clears it however the test ends; otherwise later tests
    // would run with it set.
    const auto restore = qScopeGuard([] { ProgramFlags.OrvaneCompanyFlag = false; });
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, CurrentlyInUse) VALUES "
                        "(1, 502, 'Ammonium', 1, 100, 3, 2, True)"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, CurrentlyInUse) VALUES "
                        "(1, 503, 'Potash', 1, 100, 3, 2, True)"));
    Exec(QStringLiteral("INSERT INTO FertiliserMixes (ClientID, MixID, MixName) VALUES (1, 77, 'Spring blend')"));
    // The percentages add up to 100, so the parts add back to each paddock's cost: 180 + 120 is
    // Creek's 300, 60 + 40 is Flat's 100.
    Exec(QStringLiteral("INSERT INTO FertiliserMixesConstituents (ClientID, MixID, ConID, Percentage) VALUES (1, 77, 502, 60)"));
    Exec(QStringLiteral("INSERT INTO FertiliserMixesConstituents (ClientID, MixID, ConID, Percentage) VALUES (1, 77, 503, 40)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToFertiliserRow(wizard, "rbActual");
        TDataSet* rows = FertPage()->NewRecs;
        // The row was posted with product 501. Once it has a MixID, the records name 502 and 503
        // and no longer 501.
        rows->Edit();
        rows->FieldByName("MixID")->SetAsInteger(77);
        rows->Post();
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ConID, Rate, Cost, TotCst, MixID FROM FertRecs ORDER BY PdkID, ConID")),
              (QStringList{QStringLiteral("21|502|60|60|180|77"), QStringLiteral("21|503|40|40|120|77"), QStringLiteral("22|502|60|60|60|77"),
                           QStringLiteral("22|503|40|40|40|77")}));
}

TEST_F(PadWizardRoad, ASpecialBlendIsShownByItsNumberAmongTheBlendsListed)
{
    // The third blend is not in current use, but a row can still name it, so the combo needs a
    // text for it.
    for (const auto& [id, name, inUse] : {std::tuple{601, "Special Blend #1", true}, std::tuple{602, "Special Blend #2", true},
                                          std::tuple{603, "Special Blend #3", false}})
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, FertType, Cost, PurchUnits, ApplUnits, CurrentlyInUse) VALUES "
                            "(1, %1, '%2', 1, 2, 100, 3, 2, %3)")
                 .arg(id)
                 .arg(QString::fromLatin1(name), inUse ? QStringLiteral("True") : QStringLiteral("False")));
    // No wizard runs here, so the test supplies the global area list itself and owns it until the
    // delete at the end.
    WizardData.AreaList = new TAreaList;
    TFertPanelForm page(nullptr);
    // Called by hand, in this order, before a row is added.
    page.kxWizardPanel1Create();
    page.kxWizardPanel1New();
    page.AddFertiliserRow(603);
    // The text is composed, not read from the table: the stored name is "Special Blend #3", with a
    // space and another number.
    EXPECT_EQ(page.KeyCombo->DisplayOfValue(QStringLiteral("603")), QStringLiteral("Special Blend#2"));
    EXPECT_EQ(page.NewRecs->FieldByName("ConID")->AsInteger(), 603);
    page.NewRecs->Cancel();
    delete WizardData.AreaList;
    // Cleared so that later code does not find a pointer to the deleted list.
    WizardData.AreaList = nullptr;
}

} // namespace

// F1 and the Help button open the help at the page shown: the operation's on the first page, the
// areas on the area page, the fertiliser page's own on that page.
TEST_F(PadWizardRoad, F1AndHelpOpenTheHelpOfThePageShown)
{
    SetHelpFile(DefaultHelpFile);
    // The help file is a program-wide setting; the guard empties it on any way out of the test.
    const auto unbind = qScopeGuard([] { SetHelpFile(QString()); });
    // A failed assert in here leaves only the lambda, so a missing viewer is recorded and the walk
    // goes on to the next page.
    const auto helpAt = [](QWidget* focus, const char* page, const char* anchor) {
        // A viewer still open from the previous page could otherwise pass for the one F1 should
        // open.
        CloseHelpViewer();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
        THelpViewer* help = HelpViewerShown();
        ASSERT_NE(help, nullptr) << focus->objectName().toStdString();
        EXPECT_EQ(help->CurrentPage(), QLatin1String(page)) << focus->objectName().toStdString();
        EXPECT_EQ(help->CurrentAnchor(), QLatin1String(anchor)) << focus->objectName().toStdString();
        EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("Paddock Activity Wizard"))) << "the page is shown";
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
        helpAt(FindControl<TListBox>(&wizard, QStringLiteral("lbOperations")), "wizard.html", "fertiliser");
        Next(wizard);
        auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(areas, nullptr);
        helpAt(areas->moUnCroppedAreas, "wizard.html", "areas");
        for (int pdk : AreaPaddocks)
            MarkNode(areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        Next(wizard);
        ASSERT_NE(FertPage(), nullptr);
        helpAt(FertPage()->Selections, "wizard.html", "fertiliser");
        // Closed so that the viewer checked next can only come from the Help button.
        CloseHelpViewer();
        QTest::mouseClick(FindControl<TButton>(&wizard, QStringLiteral("Help")), Qt::LeftButton);
        ASSERT_NE(HelpViewerShown(), nullptr) << "Help (F1)";
        EXPECT_EQ(HelpViewerShown()->CurrentAnchor(), QStringLiteral("fertiliser"));
        // A modal window blocks input to windows that are not its children, so the viewer must
        // belong to the wizard to be usable beside it.
        EXPECT_EQ(HelpViewerShown()->parentWidget(), &wizard) << "beside the modal wizard";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_FALSE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
}

// The wizard keeps its place: opened five times it opens where it was each time, its place stored
// and read back as the program does.
TEST_F(PadWizardRoad, OpenedFiveTimesTheWizardOpensAtOnePlace)
{
    // Declared outside the loop so that it gathers the places of all five openings.
    TKeptWindowPlaces kept;
    for (int i = 0; i < 5; ++i) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            // The frame geometry includes the title bar and borders, so a place stored with them
            // and restored without them would show as a drift from one opening to the next.
            kept.Places << wizard.frameGeometry();
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        ShowPadWizard(date, QStringLiteral("2005"), -999);
        script.Verify();
    }
    kept.ExpectOnePlace(5);
}
