// The mob pick lists and what the pages' lines, the diary index and the stocking figures work out.

#include "Reports/StockingCalcs.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"


namespace {

class LivestockLists : public LivestockFixture {};

} // namespace

// Livestock units from a body weight: 400 kg at 45 kg a unit is 5.15; no weight, none.
TEST(LivestockUnits, FromBodyWeight)
{
    ProgramOptions.LivestockUnit = 45;
    struct Case {
        double weight;
        double units;
    };
    for (const Case c : {Case{400, 5.15}, Case{45, 1}, Case{0, 0}, Case{-3, 0}})
        EXPECT_DOUBLE_EQ(CalcLivestockUnitsFromWeight(c.weight), c.units) << c.weight;
}

// A weighing line of 10 head shared by the mobs of a births page: 30, 25 and 15 of 60 head weigh 5, 4
// and 2 (2.5 going to the even neighbour).
TEST_F(LivestockLists, AttributeLineSharedByHead)
{
    Purchase(Ewes, Creek, 30, Day(2024, 3, 1));
    Purchase(Hoggets, Flat, 25, Day(2024, 3, 1));
    Purchase(Lambs, Hill, 15, Day(2024, 3, 1));
    ExecuteWorkSQL(QStringLiteral("INSERT INTO LSAttributes ([LineNo], Tally, AveWeight, DSE, CS, [Group]) VALUES (1, 10, 55, 1.5, 3, 'Line')"));
    NewJob(Day(2024, 3, 2));
    for (const auto& [mob, pdk, head] : {std::tuple{Ewes, Creek, 30}, std::tuple{Hoggets, Flat, 25}, std::tuple{Lambs, Hill, 15}})
        WriteJobAttributes(1, mob, pdk, 60, head, true, false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, TallyWeighed, BW, BCDExcept FROM LS_Attributes WHERE JobNo = %1 ORDER BY MobID").arg(glsWizardData.JobNo)),
              QStringList({"101|5|55|B", "102|4|55|B", "103|2|55|B"}));
    // The job has its record: a second writing leaves it and gives nothing.
    double dse = -1, cs = -1;
    WriteJobAttributesFromLine(1, Ewes, Creek, 60, 30, dse, cs, true, false);
    EXPECT_EQ(dse, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Attributes WHERE JobNo = %1").arg(glsWizardData.JobNo)), 3);
    EXPECT_TRUE(CheckAttributeLineTally(1, 10));
    EXPECT_FALSE(CheckAttributeLineTally(1, 9));
    EXPECT_TRUE(CheckAttributeLineTally(2, 0)) << "a line without rows";
}

// The entries of the pick lists: by display mode, and a mob of mixed sexes under every sex filter.
TEST_F(LivestockLists, EntriesAndSexFilters)
{
    LivestockUnitName = QStringLiteral("LU");
    Exec(QStringLiteral("UPDATE LS_MobsList SET Sex = 'X' WHERE MobID = 102"));
    Exec(QStringLiteral("UPDATE LS_MobsList SET Sex = 'M' WHERE MobID = 103"));
    Purchase(Ewes, Creek, 20, Day(2024, 3, 1));
    Purchase(Hoggets, Creek, 12, Day(2024, 3, 1));
    Purchase(Lambs, Flat, 8, Day(2024, 3, 1));
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET DSE = 1.5 WHERE MobID = 102"));
    EXPECT_EQ(MobEntrySuffix(5, 12, 1.5, 0, 0), QStringLiteral(" [12]  (LU 1.5)"));
    struct Case {
        int sex;
        QStringList codes;
    };
    for (const Case& c : {Case{0, {"EWE19", "HOG20", "LAM21"}}, Case{1, {"HOG20", "LAM21"}}, Case{2, {"EWE19", "HOG20"}}, Case{3, {"HOG20"}},
                          Case{4, {"HOG20"}}}) {
        TListBox box(nullptr, QStringLiteral("box"));
        TMobListFilter f;
        f.Farm = QStringLiteral("Home");
        f.Category = QStringLiteral("All");
        f.Date = Date();
        f.DisplayMode = 5;
        f.SexType = c.sex;
        FillMobPaddockList(&box, f);
        QStringList codes;
        for (int i = 0; i < box.Items().Count(); ++i)
            codes << static_cast<TMobObj*>(box.Items().Objects(i))->MobCode;
        EXPECT_EQ(codes, c.codes) << "sex type " << c.sex;
        if (c.sex == 3) {
            EXPECT_EQ(box.Items()[0], QStringLiteral("Creek : HOG20 -  [12]  (LU 1.5)"));
        }
        for (int i = 0; i < box.Items().Count(); ++i)
            delete box.Items().Objects(i);
    }
    // An outline gives each paddock a node with its mobs under it.
    TCustomMultiOutline outline(nullptr);
    TMobListFilter f;
    f.Farm = AllFarmsMarker;
    f.Category = QStringLiteral("Sheep");
    f.Date = Date();
    EXPECT_EQ(FillMobPaddockList(&outline, f), 3);
    QStringList nodes;
    for (int i = 1; i <= outline.GetItemCount(); ++i)
        nodes << outline.Items(i)->Text();
    EXPECT_EQ(nodes, QStringList({"Creek", "EWE19 -  [20]", "HOG20 -  [12]", "Flat", "LAM21 -  [8]"}));
}

// The diary index shows its progress window only for a whole rebuild of more than 500 rows.
TEST_F(LivestockLists, DiaryIndexProgressAbove500Rows)
{
    for (int i = 0; i < 500; ++i)
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID, Purchases) VALUES (1, %1, %1, %2, 101, 11, 1)")
                 .arg(5000 + i)
                 .arg(DateToSQLStr(false, Day(2020, 1, 1) + i)));
    {
        TestSupport::ShowCounter shown(QStringLiteral("CalcTotalsForm"));
        ValidateLivestockDiary(true, false, false, 0);
        EXPECT_EQ(shown.Count, 0) << "500 rows";
    }
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID, Purchases) VALUES (1, 6000, 6000, %1, 101, 11, 1)")
             .arg(DateToSQLStr(false, Day(2020, 1, 1) + 500)));
    {
        TestSupport::ShowCounter shown(QStringLiteral("CalcTotalsForm"));
        ValidateLivestockDiary(true, false, false, 0);
        EXPECT_EQ(shown.Count, 1) << "501 rows";
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LA_Diary WHERE pchrecs <> 0")), 501);
}

// The index of one date, and of a date onward, leaves the other dates alone; a day holding only the
// "none" mob or off-farm rows has no row; stock-return reclassifications count whatever their mob.
TEST_F(LivestockLists, DiaryIndexByDate)
{
    Purchase(Ewes, Creek, 20, Day(2024, 3, 1));
    Sale(Ewes, Creek, 5, Day(2024, 3, 8));
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID, Purchases) VALUES (1, 900, 900, %1, -99, 11, 3)")
             .arg(DateToSQLStr(false, Day(2024, 3, 9))));
    Exec(QStringLiteral("INSERT INTO LS_SRReclass (ClientID, JobNo, TheDate, MobID) VALUES (1, 901, %1, -99)").arg(DateToSQLStr(false, Day(2024, 3, 10))));
    ValidateLivestockDiary(false, false, false, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate FROM LA_Diary ORDER BY TheDate")).size(), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LA_Diary WHERE srreclassrecs <> 0")), 1);
    // The sale goes: a rebuild of its day removes the day's row and keeps the others.
    Exec(QStringLiteral("DELETE FROM LS_MobStats WHERE Sales > 0"));
    Exec(QStringLiteral("DELETE FROM LS_StkdPdks WHERE TheDate = %1").arg(DateToSQLStr(false, Day(2024, 3, 8))));
    ValidateLivestockDiary(false, false, false, Day(2024, 3, 8));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate FROM LA_Diary ORDER BY TheDate")).size(), 2);
    TDateTime last = 0;
    EXPECT_TRUE(IsBeforeLastDiaryDate(last, Day(2024, 3, 2)));
    EXPECT_EQ(last, Day(2024, 3, 10));
}

// Inserting a job before others renumbers every job that shared a sequence at the insertion point, in
// event order.
TEST_F(LivestockLists, RenumberingMovesEveryJobSharingASequence)
{
    for (const auto& [job, seq] : {std::pair{700, 50}, std::pair{701, 50}, std::pair{702, 60}})
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID) VALUES (1, %1, %2, %3, 101, 11)")
                 .arg(job)
                 .arg(seq)
                 .arg(DateToSQLStr(false, Day(2024, 3, 1))));
    glsWizardData.SetTheDate(Day(2024, 3, 1));
    glsWizardData.Sequence = 50;
    glsWizardData.BuildRenumberList();
    EXPECT_EQ(glsWizardData.RenumberList.size(), 3);
    glsWizardData.ApplyRenumbering();
    const QStringList rows = Rows(QStringLiteral("SELECT JobNo, [Sequence] FROM LS_MobStats ORDER BY [Sequence]"));
    ASSERT_EQ(rows.size(), 3);
    QStringList jobs;
    for (const QString& r : rows) {
        jobs << r.section(QLatin1Char('|'), 0, 0);
        EXPECT_GT(r.section(QLatin1Char('|'), 1).toInt(), 60) << r.toStdString();
    }
    EXPECT_EQ(jobs, QStringList({"700", "701", "702"}));
    EXPECT_TRUE(glsWizardData.RenumberList.isEmpty());
}

// The kinds a day's index names: a group transfer out is a transfer outside the cattle-station mode and
// a group sale in it; a sale off the farm counts unless its notice has a row on a real paddock.
TEST_F(LivestockLists, DiaryIndexKindsOfTransfersAndSalesOffTheFarm)
{
    const bool station = ProgramFlags.CattleStation;
    const auto restore = qScopeGuard([station] { ProgramFlags.CattleStation = station; });
    auto stats = [this](int job, TDateTime date, int pdk, const QString& counts, int sanID) {
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, SANID, Transfers, Sales) VALUES (1, %1, "
                            "%1, %2, %3, 101, %4, %5, %6)")
                 .arg(job)
                 .arg(counts.startsWith(QLatin1Char('T')) ? 1174 : 1161)
                 .arg(DateToSQLStr(false, date))
                 .arg(pdk)
                 .arg(sanID)
                 .arg(counts.startsWith(QLatin1Char('T')) ? QStringLiteral("5, 0") : counts.mid(1)));
    };
    stats(720, Day(2024, 5, 1), Creek, QStringLiteral("T"), 0);
    stats(721, Day(2024, 5, 2), -99, QStringLiteral("S0, 4"), 50);
    stats(722, Day(2024, 5, 3), -99, QStringLiteral("S0, 4"), 51);
    stats(723, Day(2024, 5, 4), Creek, QStringLiteral("S0, 0"), 51);
    struct Case {
        bool station;
        QStringList rows;
    };
    for (const Case& c : {Case{false, {DateToStr(Day(2024, 5, 1)) + QStringLiteral("|True|False|False"), DateToStr(Day(2024, 5, 2)) + QStringLiteral("|False|False|True")}},
                          Case{true, {DateToStr(Day(2024, 5, 1)) + QStringLiteral("|False|True|False"), DateToStr(Day(2024, 5, 2)) + QStringLiteral("|False|False|True")}}}) {
        ProgramFlags.CattleStation = c.station;
        ValidateLivestockDiary(false, false, false, 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, IIf(trnrecs <> 0, 'True', 'False'), IIf(kelmgrpsalesrecs <> 0, 'True', 'False'), IIf(salrecs <> 0, 'True', "
                                      "'False') FROM LA_Diary ORDER BY TheDate")),
                  c.rows)
            << "cattle station " << c.station;
    }
}

// Inserting a job before others of its day renumbers their rows in the individual-animal tables too,
// keeping their order; a job of the day before the insertion point and a job of another day stay.
TEST_F(LivestockLists, RenumberingReachesTheAnimalTables)
{
    const QString day = DateToSQLStr(false, Day(2024, 3, 1));
    for (const auto& [job, seq, date] : {std::tuple{710, 40, day}, std::tuple{711, 70, day}, std::tuple{712, 80, day},
                                         std::tuple{713, 90, DateToSQLStr(false, Day(2024, 3, 2))}})
        Exec(QStringLiteral("INSERT INTO SA_Jobs (ClientID, AnimalID, JobNo, [Sequence], TheDate) VALUES (1, 5, %1, %2, %3)").arg(job).arg(seq).arg(date));
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID) VALUES (1, 711, 70, %1, 101, 11)").arg(day));
    glsWizardData.SetTheDate(Day(2024, 3, 1));
    glsWizardData.Sequence = 70;
    glsWizardData.BuildRenumberList();
    glsWizardData.ApplyRenumbering();
    const QStringList rows = Rows(QStringLiteral("SELECT JobNo, [Sequence] FROM SA_Jobs ORDER BY JobNo"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("710|40"));
    EXPECT_EQ(rows[3], QStringLiteral("713|90"));
    const int first = rows[1].section(QLatin1Char('|'), 1).toInt(), second = rows[2].section(QLatin1Char('|'), 1).toInt();
    EXPECT_GT(first, 90);
    EXPECT_GT(second, first);
    EXPECT_EQ(Count(QStringLiteral("SELECT [Sequence] FROM LS_MobStats WHERE JobNo = 711")), first) << "one number for the job in every table";
}

// A paddock's liveweight load and a mob's weights by month: ten ewes of 50 kg from mid-December to
// 1 February on 10 ha carry 50 kg a hectare each day of January.
TEST_F(LivestockLists, WeightLoadAndMobWeightsByMonth)
{
    Purchase(Ewes, Creek, 10, Day(2023, 12, 15));
    Sale(Ewes, Creek, 10, Day(2024, 2, 1));
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET BodyWgt = 50"));
    std::vector<TLSPdkMonthInfo> months;
    ASSERT_TRUE(CalcPdkMonthlyWeightLoad(months, Creek, {Day(2024, 1, 1)}, {Day(2024, 1, 31)}, false));
    ASSERT_EQ(months.size(), 1u);
    EXPECT_DOUBLE_EQ(months[0].WeightLoad, 50);
    EXPECT_FALSE(CalcPdkMonthlyWeightLoad(months, Hill, {Day(2024, 1, 1)}, {Day(2024, 1, 31)}, false)) << "never stocked";

    std::vector<TLSMobMonthInfo> weights;
    ASSERT_TRUE(CalcMobMonthlyWeights(weights, Ewes, 3, Day(2024, 1, 10)));
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_EQ(weights[0].Head, 10);
    EXPECT_DOUBLE_EQ(weights[0].AvgWeight, 50);
    EXPECT_EQ(weights[2].Head, 0) << "March";
    EXPECT_FALSE(CalcMobMonthlyWeights(weights, Lambs, 3, Day(2024, 1, 10)));
}

// The wizard's state: the lowest sequence of a run, a remembered farm that is gone, and the selection
// page without individual animals.
TEST_F(LivestockLists, WizardStateAndRememberedChoices)
{
    glsWizardData.SetSequence(0);
    for (const int s : {50, 30, 40})
        glsWizardData.SetSequence(s);
    EXPECT_EQ(glsWizardData.GetFirstSequence(), 30);
    glsWizardData.SetSequence(-1);
    EXPECT_EQ(glsWizardData.GetFirstSequence(), -1);

    TComboBox farms(nullptr, QStringLiteral("farms"));
    FillFarmCombo(&farms, false);
    farms.SetItemIndex(0);
    SaveWizFromFarm(&farms);
    farms.SetItemIndex(-1);
    RestoreWizFromFarm(&farms);
    EXPECT_EQ(farms.ItemIndex(), 0);
    SetConfigInteger(clUser, QStringLiteral("WizFromFarm"), 12345);
    farms.Items().InsertObject(0, QStringLiteral("Another"), IntToObj(7));
    RestoreWizFromFarm(&farms);
    EXPECT_EQ(farms.ItemIndex(), 0) << "a farm that is gone selects the first";

    SaveLastSelectPage(1);
    ProgramOptions.IndividualAnimalsInUse = false;
    EXPECT_EQ(glsWizardData.GetLastSelectPage(), 0);
    ProgramOptions.IndividualAnimalsInUse = true;
    EXPECT_EQ(glsWizardData.GetLastSelectPage(), 1);
}
