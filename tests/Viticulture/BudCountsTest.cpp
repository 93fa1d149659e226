// The blocks' target and actual bud counts, driven as a person does: a new vintage added with the
// targets of the last one, counts typed into the grid and saved on OK, a block cropped after its
// vintage's counts were made, targets copied with and without overwriting, Cancel's question, a client
// without counts, and failures at a block's rows that leave the vintage as it was.

#include "Shared/CropAreas/Seasons.h"
#include "Viticulture/frmTendroAddBudCount.h"
#include "Viticulture/frmTendroBudCounts.h"
#include "Viticulture/frmTendroCopyBudCount.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/Viticulture/ViticultureDriving.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <QTest>
#include <gtest/gtest.h>

using TestSupport::TWriteKind;

namespace {

class BudCounts : public ViticultureFixture {
protected:
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        Client = CurrentClientID();
        Farm = NextID++;
        Crop = NextID++;
        Variety = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (:C, :ID, 'Home')"), {{"C", Client}, {"ID", Farm}});
        ExecuteSQL(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (:C, :ID, 'Grapes')"), {{"C", Client}, {"ID", Crop}});
        ExecuteSQL(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (:C, :ID, :Crop, 'Shiraz')"),
                   {{"C", Client}, {"ID", Variety}, {"Crop", Crop}});
    }
    // A block cropped in the vintages given.
    int Block(const QString& name, std::initializer_list<int> vintages, int client = 0)
    {
        const int pdk = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent, IsCode) VALUES (:C, :ID, :Farm, :Pdk, 4, 3.5, "
                                  "-1, :Code)"),
                   {{"C", client ? client : Client}, {"ID", pdk}, {"Farm", Farm}, {"Pdk", name, ftString}, {"Code", pdk % 100}});
        for (int vintage : vintages)
            ExecuteSQL(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (:C, :Pdk, :Year, 'A', :Crop, "
                                      ":Variety, 3.5)"),
                       {{"C", client ? client : Client}, {"Pdk", pdk}, {"Year", QString::number(vintage), ftString}, {"Crop", Crop}, {"Variety", Variety}});
        return pdk;
    }
    // The block's pair of the vintage as the program makes it.
    void Pair(int pdk, int vintage, double target, double actual, int client = 0)
    {
        const int job = NextID++;
        for (const auto& [problem, reading] : {std::pair{-102, target}, std::pair{-103, actual}})
            ExecuteSQL(QStringLiteral("INSERT INTO CMonRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, CmonType, ProblemID, Reading, CropId, "
                                      "VarietyId, PABRID) VALUES (:C, :Job, :Pdk, :Year, 'A', :Date, 3, :Problem, :Reading, :Crop, :Variety, 0)"),
                       {{"C", client ? client : Client},
                        {"Job", job},
                        {"Pdk", pdk},
                        {"Year", QString::number(vintage), ftString},
                        {"Date", EncodeDate(vintage - 1, 7, 1), ftDateTime},
                        {"Problem", problem},
                        {"Reading", reading, ftFloat},
                        {"Crop", Crop},
                        {"Variety", Variety}});
    }
    // Three blocks cropped in 2023 and 2024, with counts of 2023.
    void ThreeBlocks()
    {
        A = Block(QStringLiteral("Block A"), {2023, 2024});
        B = Block(QStringLiteral("Block B"), {2023, 2024});
        C = Block(QStringLiteral("Block C"), {2023, 2024});
        Pair(A, 2023, 30, 28);
        Pair(B, 2023, 0, 0);
        Pair(C, 2023, 50, 45);
    }
    // "block|target|actual" of the vintage's pairs, by block; each pair's two rows share a job number.
    QStringList Counts(int vintage)
    {
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT JobNo FROM CMonRecs WHERE [Year] = '%1' AND ProblemID IN (-102, -103) GROUP BY JobNo "
                                        "HAVING COUNT(*) <> 2 OR MIN(ProblemID) <> -103 OR MAX(ProblemID) <> -102) AS Odd")
                             .arg(vintage))
                      .toInt(),
                  0)
            << "a pair per job";
        return Rows(QStringLiteral("SELECT PdkStats.Pdk, T.Reading, A.Reading FROM (CMonRecs AS T INNER JOIN CMonRecs AS A ON (T.JobNo = A.JobNo) AND "
                                   "(A.ProblemID = -103)) INNER JOIN PdkStats ON T.PdkID = PdkStats.PdkID WHERE (T.ProblemID = -102) AND (T.[Year] = '%1') "
                                   "AND (T.ClientID = %2) ORDER BY PdkStats.Pdk")
                        .arg(vintage)
                        .arg(Client));
    }
    static TfrmTendroBudCounts& Form(TForm& f) { return dynamic_cast<TfrmTendroBudCounts&>(f); }
    static QStringList Shown(TfrmTendroBudCounts& form)
    {
        QStringList rows;
        for (int r = 0; r < form.tbBudCounts->RecordCount(); ++r)
            rows << form.wwDBGrid1->CellText(r, QStringLiteral("PaddockName")) + QLatin1Char('|') + form.wwDBGrid1->CellText(r, QStringLiteral("Year"))
                        + QLatin1Char('|') + form.wwDBGrid1->CellText(r, QStringLiteral("TargetCount")) + QLatin1Char('|')
                        + form.wwDBGrid1->CellText(r, QStringLiteral("ActualCount"));
        return rows;
    }
    static void TypeCount(TfrmTendroBudCounts& form, int row, const char* field, const QString& count)
    {
        GridDriving::TypeInCell(form.wwDBGrid1, row, QLatin1String(field), count);
        GridDriving::Key(Qt::Key_Return);
    }
    int Client = 0, Farm = 0, Crop = 0, Variety = 0, A = 0, B = 0, C = 0;
};

} // namespace

// A new vintage with the last one's targets: a pair for each cropped block, actuals 0; counts typed
// into the grid are stored on OK and Yes.
TEST_F(BudCounts, ANewVintageTakesTheLastTargetsAndTypedCountsAreSaved)
{
    ThreeBlocks();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
        TfrmTendroBudCounts& form = Form(f);
        EXPECT_EQ(form.cbSeason->Text(), QStringLiteral("2023"));
        EXPECT_EQ(Shown(form), (QStringList{"Block A|2023|30|28", "Block B|2023|0|0", "Block C|2023|50|45"}));
        EXPECT_FALSE(form.sbFirst->Enabled() || form.sbPrior->Enabled() || form.sbNext->Enabled() || form.sbLast->Enabled()) << "one vintage";
        EXPECT_TRUE(form.btAddVintage->Enabled()) << "2024 is cropped";
        EXPECT_FALSE(form.btCopy->Enabled()) << "no other vintage";
        GridDriving::Click(form.btAddVintage);
        EXPECT_EQ(form.cbSeason->Items().Count(), 2);
        EXPECT_EQ(form.cbSeason->Text(), QStringLiteral("2024"));
        EXPECT_EQ(Shown(form), (QStringList{"Block A|2024|30|0", "Block B|2024|0|0", "Block C|2024|50|0"}));
        EXPECT_TRUE(form.sbFirst->Enabled() && form.sbPrior->Enabled());
        EXPECT_FALSE(form.sbNext->Enabled() || form.sbLast->Enabled());
        TypeCount(form, 0, "TargetCount", QStringLiteral("40"));
        TypeCount(form, 0, "ActualCount", QStringLiteral("38"));
        GridDriving::Click(form.btnOK);
    });
    script.ExpectForm(QStringLiteral("frmTendroAddBudCount")).Do([](TForm& f) {
        auto& add = dynamic_cast<TfrmTendroAddBudCount&>(f);
        EXPECT_EQ(add.edVintage->Text(), QStringLiteral("2024"));
        EXPECT_FALSE(add.UpDown1->Enabled());
        Tick(add.cbCopy);
        EXPECT_TRUE(add.UpDown1->Enabled());
        EXPECT_EQ(add.edVintage2->Text(), QStringLiteral("2023"));
        GridDriving::Click(add.BitBtn1);
    });
    script.ExpectMessage(QStringLiteral("Your data has been modified do you want to save the changes?")).WithCaption(QStringLiteral("Save Changes")).Answer(mrYes);
    ShowBudCounts();
    script.Verify();
    EXPECT_EQ(Counts(2024), (QStringList{"Block A|40|38", "Block B|0|0", "Block C|50|0"}));
    EXPECT_EQ(Counts(2023), (QStringList{"Block A|30|28", "Block B|0|0", "Block C|50|45"}));
    EXPECT_EQ(Count(QStringLiteral("CMonRecs"), QStringLiteral("[Year] = '2024' AND (CmonType <> 3 OR PABRID <> 0 OR CropID <> %1 OR VarietyID <> %2 OR "
                                                              "ClientID <> %3 OR URI IS NULL)")
                                                   .arg(Crop)
                                                   .arg(Variety)
                                                   .arg(Client)),
              0);
}

// Adding a vintage that has pairs already gives no block a second pair; without copying the targets
// start at 0.
TEST_F(BudCounts, AVintageIsNotAddedTwice)
{
    ThreeBlocks();
    Pair(A, 2024, 5, 0);
    EXPECT_EQ(AddBudCountPairs(2024, 2024, false), 2);
    EXPECT_EQ(AddBudCountPairs(2024, 2024, false), 0);
    EXPECT_EQ(Counts(2024), (QStringList{"Block A|5|0", "Block B|0|0", "Block C|0|0"}));
    EXPECT_EQ(AddBudCountPairs(2025, 2022, true), 0) << "nothing cropped in the source vintage";
}

// A block cropped in the vintage after its pairs were made shows without counts, and saving gives it
// its pair (once, however often it is saved).
TEST_F(BudCounts, ABlockWithoutCountsGetsItsPairWhenSaved)
{
    ThreeBlocks();
    Block(QStringLiteral("Block D"), {2023});
    for (const char* target : {"12", "14"}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
            TfrmTendroBudCounts& form = Form(f);
            ASSERT_EQ(form.tbBudCounts->RecordCount(), 4);
            EXPECT_EQ(form.wwDBGrid1->CellText(3, QStringLiteral("PaddockName")), QStringLiteral("Block D"));
            TypeCount(form, 3, "TargetCount", QLatin1String(target));
            GridDriving::Click(form.btnOK);
        });
        script.ExpectMessage(QStringLiteral("Your data has been modified")).Answer(mrYes);
        ShowBudCounts();
        script.Verify();
    }
    EXPECT_EQ(Counts(2023), (QStringList{"Block A|30|28", "Block B|0|0", "Block C|50|45", "Block D|14|0"}));
}

// Copying targets from an earlier vintage: without overwriting only the targets at 0 are filled.
TEST_F(BudCounts, CopyingTargetsOverwritesOnlyWhenAsked)
{
    struct Case {
        bool overwrite;
        QStringList counts;
    };
    for (const Case& c : {Case{false, {"Block A|30|1", "Block B|7|2", "Block C|50|3"}}, Case{true, {"Block A|30|1", "Block B|0|2", "Block C|50|3"}}}) {
        Exec(QStringLiteral("DELETE FROM CMonRecs"));
        if (!A)
            ThreeBlocks();
        else {
            Pair(A, 2023, 30, 28);
            Pair(B, 2023, 0, 0);
            Pair(C, 2023, 50, 45);
        }
        Pair(A, 2024, 0, 1);
        Pair(B, 2024, 7, 2);
        Pair(C, 2024, 0, 3);
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
            TfrmTendroBudCounts& form = Form(f);
            EXPECT_EQ(form.cbSeason->Text(), QStringLiteral("2024"));
            EXPECT_TRUE(form.btCopy->Enabled());
            GridDriving::Click(form.btCopy);
            EXPECT_EQ(form.cbSeason->Text(), QStringLiteral("2024"));
            EXPECT_EQ(form.wwDBGrid1->CellText(0, QStringLiteral("TargetCount")), QStringLiteral("30")) << "the grid is loaded again";
            GridDriving::Click(form.btnOK);
        });
        script.ExpectForm(QStringLiteral("frmTendroCopyBudCount")).Do([&](TForm& f) {
            auto& copy = dynamic_cast<TfrmTendroCopyBudCount&>(f);
            EXPECT_EQ(copy.edVintage->Text(), QStringLiteral("2024"));
            EXPECT_EQ(copy.edVintage2->Text(), QStringLiteral("2023"));
            if (c.overwrite)
                Tick(copy.cbOverwrite);
            GridDriving::Click(copy.BitBtn1);
        });
        ShowBudCounts();
        script.Verify();
        EXPECT_EQ(Counts(2024), c.counts) << c.overwrite;
        EXPECT_EQ(Counts(2023), (QStringList{"Block A|30|28", "Block B|0|0", "Block C|50|45"}));
    }
}

// Cancel with changes asks; No keeps the form open, Yes closes it without saving. Moving to another
// vintage offers to save first.
TEST_F(BudCounts, CancelAsksBeforeChangesAreLost)
{
    ThreeBlocks();
    Pair(A, 2024, 9, 9);
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
        TfrmTendroBudCounts& form = Form(f);
        EXPECT_EQ(form.cbSeason->Text(), QStringLiteral("2024"));
        TypeCount(form, 0, "TargetCount", QStringLiteral("99"));
        GridDriving::Click(form.btnCancel);
        EXPECT_TRUE(form.isVisible()) << "No keeps the form open";
        GridDriving::Click(form.sbFirst);
        EXPECT_EQ(form.cbSeason->Text(), QStringLiteral("2023"));
        EXPECT_TRUE(form.sbNext->Enabled() && form.sbLast->Enabled());
        TypeCount(form, 2, "ActualCount", QStringLiteral("46"));
        GridDriving::Click(form.btnCancel);
    });
    script.ExpectMessage(QStringLiteral("Changes have been made. Are you sure you wish to Cancel them?")).WithCaption(QStringLiteral("Data Changed")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Your data has been modified")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Changes have been made.")).Answer(mrYes);
    ShowBudCounts();
    script.Verify();
    EXPECT_EQ(Counts(2024), QStringList{"Block A|9|9"});
    EXPECT_EQ(Counts(2023), (QStringList{"Block A|30|28", "Block B|0|0", "Block C|50|45"}));
}

// A client without counts of its own (another client's do not count): nothing to show or move to,
// and "Add New Vintage" offers the current season once it is cropped.
TEST_F(BudCounts, AClientWithoutCountsHasNoVintages)
{
    const int other = Client + 1;
    const int elsewhere = Block(QStringLiteral("Other's block"), {2023}, other);
    Pair(elsewhere, 2023, 10, 10, other);
    const int season = CalculateSeason(Date());
    for (bool cropped : {false, true}) {
        if (cropped)
            Block(QStringLiteral("Block A"), {season});
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
            TfrmTendroBudCounts& form = Form(f);
            EXPECT_EQ(form.cbSeason->Items().Count(), 0);
            EXPECT_EQ(form.tbBudCounts->RecordCount(), 0);
            EXPECT_FALSE(form.sbFirst->Enabled() || form.sbPrior->Enabled() || form.sbNext->Enabled() || form.sbLast->Enabled());
            EXPECT_FALSE(form.btCopy->Enabled());
            EXPECT_EQ(form.btAddVintage->Enabled(), cropped);
        }).Click(QStringLiteral("btnOK"));
        ShowBudCounts();
        script.Verify();
    }
    int lowest = 0, highest = 0;
    EXPECT_FALSE(BudCountVintageRange(0, lowest, highest)) << "another client's vintages are not offered";
}

// A failure at the third block's rows while adding, or at the second count while saving, leaves the
// vintage as it was, whether the error is answered Abort or Ignore.
TEST_F(BudCounts, AFailedAddOrSaveLeavesTheVintageAsItWas)
{
    ThreeBlocks();
    const auto failAt = [this](TWriteKind kind, int nth) {
        TestSupport::TWriteFault fault;
        fault.Table = QStringLiteral("CMonRecs");
        fault.Kind = kind;
        fault.Nth = nth;
        return &InjectFault(fault);
    };
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        {
            TestSupport::TInjectedFault* fault = nullptr;
            TTestScript script;
            script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
                TfrmTendroBudCounts& form = Form(f);
                fault = failAt(TWriteKind::Insert, 5);
                GridDriving::Click(form.btAddVintage);
                EXPECT_EQ(form.cbSeason->Items().Count(), 1);
            }).Click(QStringLiteral("btnOK"));
            // The dialog stays open after the error; it is cancelled.
            script.ExpectForm(QStringLiteral("frmTendroAddBudCount")).Do([](TForm& f) {
                auto& add = dynamic_cast<TfrmTendroAddBudCount&>(f);
                Tick(add.cbCopy);
                GridDriving::Click(add.BitBtn1);
            }).Click(QStringLiteral("BitBtn2"));
            script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
            ShowBudCounts();
            script.Verify();
            ASSERT_NE(fault, nullptr);
            fault->Remove();
            EXPECT_EQ(Count(QStringLiteral("CMonRecs"), QStringLiteral("[Year] = '2024'")), 0) << answer;
        }
        {
            TestSupport::TInjectedFault* fault = nullptr;
            TTestScript script;
            script.ExpectForm(QStringLiteral("frmTendroBudCounts")).Do([&](TForm& f) {
                TfrmTendroBudCounts& form = Form(f);
                TypeCount(form, 0, "TargetCount", QStringLiteral("31"));
                TypeCount(form, 1, "TargetCount", QStringLiteral("32"));
                fault = failAt(TWriteKind::Update, 2);
                GridDriving::Click(form.btnOK);
                // Abort ends the OK too: the form stays open and is cancelled.
                if (answer == mrAbort) {
                    EXPECT_TRUE(form.isVisible());
                    GridDriving::Click(form.btnCancel);
                }
            });
            script.ExpectMessage(QStringLiteral("Your data has been modified")).Answer(mrYes);
            script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
            if (answer == mrAbort)
                script.ExpectMessage(QStringLiteral("Changes have been made.")).Answer(mrYes);
            ShowBudCounts();
            script.Verify();
            ASSERT_NE(fault, nullptr);
            fault->Remove();
            EXPECT_EQ(Counts(2023), (QStringList{"Block A|30|28", "Block B|0|0", "Block C|50|45"})) << answer;
        }
    }
}
