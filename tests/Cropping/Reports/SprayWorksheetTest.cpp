// The planned spraying worksheet: its arithmetic, and the worksheet of planned spray jobs posted
// through the wizard, for the whole job and a page per area, with band and configuration, and the
// management group that covers the job's areas.

#include "Cropping/Reports/WorkSheetShared.h"
#include "Cropping/Reports/qrep_ChemSprayWorkSheet.h"
#include "Cropping/Reports/qrep_ChemSprayWorkSheetHort.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadGlobalsLookups.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "tests/Cropping/Reports/PlanPapersFixture.h"
#include "tests/Support/ExportReaders.h"

#include <QTemporaryDir>

namespace {

// Checks the worksheet's sums and the choice of management groups on plain values, then prints
// posted spray jobs and looks for the same sums in the text. A job's water is its rate times the
// treated area, the water over the tank volume gives the number of tanks, and the product for a
// full tank, a part tank and the job follows from these. Band and configuration reduce the water,
// the tanks and the job's product, but not the strength of the mixture. The expected figures are
// worked out from areas of 30, 10 and 10 ha for 21, 22 and 23.
TEST(SprayWorksheetArithmetic, QuantitiesPerTankAndForTheJob)
{
    struct Case {
        const char* what;
        double r, cf, w, v, n, a, b, c;
        double per100, full, part, job;
    };
    // In the first case 2 / 120 * 100 = 1.666667 per 100 and 2 / 120 * 1000 = 16.666667 for a full
    // tank; the 0.4 tank left over takes 6.666667, and the job 2 * 20 = 40. A whole number of
    // tanks leaves 0 for the part tank. The factor of 2 halves just the rate per 100; the full
    // tank keeps its 20.
    for (const Case& c : {Case{"2.4 tanks", 2, 1, 120, 1000, 2.4, 20, 1, 1, 1.666667, 16.666667, 6.666667, 40},
                          Case{"no water rate", 2, 1, 0, 1000, 2.4, 20, 1, 1, 0, 0, 0, 40},
                          Case{"a factor of 0 counts as 1", 2, 0, 100, 1000, 1, 20, 1, 1, 2, 20, 0, 40},
                          Case{"a negative factor counts as 1", 2, -3, 100, 1000, 1, 20, 1, 1, 2, 20, 0, 40},
                          Case{"a factor of 2 halves the rate per 100", 2, 2, 100, 1000, 1, 20, 1, 1, 1, 20, 0, 40},
                          Case{"band at half", 2, 1, 120, 1000, 1.2, 20, 0.5, 1, 1.666667, 16.666667, 3.333333, 20},
                          Case{"no tank", 2, 1, 120, 0, 0, 20, 1, 1, 1.666667, 0, 0, 40}}) {
        SCOPED_TRACE(c.what);
        const auto q = TChemSprayWorkForm::ProductQuantities(c.r, c.cf, c.w, c.v, c.n, c.a, c.b, c.c);
        EXPECT_DOUBLE_EQ(q.Rate, c.r);
        EXPECT_NEAR(q.RatePer100, c.per100, 1e-6);
        // The expected figures are written to six decimals, which sets this tolerance; the job's
        // quantity is exact and is held to a closer one.
        EXPECT_NEAR(q.PerFullTank, c.full, 1e-6);
        EXPECT_NEAR(q.PerPartTank, c.part, 1e-6);
        EXPECT_NEAR(q.ForJob, c.job, 1e-9);
    }
}

TEST(SprayWorksheetArithmetic, WaterTanksAndTheAreaOfATank)
{
    struct Case {
        const char* what;
        bool hasWater;
        int sprayer;
        double total, w, v, a, b, c;
        double t, n;
        const char* perTank;
    };
    // By the water rate, 120 * 20 = 2400 makes 2.4 tanks of 1000, each covering 1000 / 120 =
    // 8.333. Half a band halves the water and doubles the area of a tank to 16.667. The spot
    // sprayer ignores rate and area: its planned 500 over 250 gives 2 tanks, and the area of a
    // tank stays blank.
    for (const Case& c : {Case{"by the water rate", true, -999, 0, 120, 1000, 20, 1, 1, 2400, 2.4, "8.333"},
                          Case{"band at half", true, 2, 0, 120, 1000, 20, 0.5, 1, 1200, 1.2, "16.667"},
                          Case{"no tank volume", true, -999, 0, 120, 0, 20, 1, 1, 2400, 0, "0"},
                          Case{"no water rate", false, -999, 0, 120, 1000, 20, 1, 1, 0, 0, ""},
                          Case{"a spot sprayer takes the planned water", false, 4, 500, 120, 250, 20, 1, 1, 500, 2, ""}}) {
        SCOPED_TRACE(c.what);
        // These starting values match none of the expected results, so the function has to write
        // all three, also when the answer is 0 or blank.
        double t = -1, n = -1;
        QString perTank = QStringLiteral("x");
        TChemSprayWorkForm::WaterAndTanks(c.hasWater, c.sprayer, c.total, c.w, c.v, c.a, c.b, c.c, QStringLiteral("########0.###"), t, n, perTank);
        EXPECT_NEAR(t, c.t, 1e-9);
        EXPECT_NEAR(n, c.n, 1e-9);
        EXPECT_EQ(perTank, QString::fromLatin1(c.perTank));
    }
    // A percentage of 0 or less means none was given and counts as the whole, so it cannot bring
    // the quantities down to 0.
    for (const auto& [percent, factor] : {std::pair{0.0, 1.0}, std::pair{-5.0, 1.0}, std::pair{100.0, 1.0}, std::pair{50.0, 0.5}})
        EXPECT_DOUBLE_EQ(TChemSprayWorkForm::PercentFactor(percent), factor) << percent;
}

// A management group stands for the job's areas only when it holds each of them and no more.
TEST(SprayWorksheetGroups, OnlyAGroupOfExactlyTheJobsAreasIsKept)
{
    // The areas are allocated here and freed by the calls at the end of the test. An area is told
    // apart by paddock, year and crop code together.
    auto area = [](int pdk, const char* code) {
        auto* a = new TAreaInfo;
        a->PdkID = pdk;
        a->Year = QStringLiteral("2005");
        a->CropCode = QString::fromLatin1(code);
        return a;
    };
    TAreaList job;
    for (int pdk : {21, 22, 23})
        job.Add(area(pdk, "#"));
    // An entry is the group's name, a separator and the number of areas the group should have.
    struct Group {
        const char* entry;
        std::vector<int> paddocks;
        bool kept;
    };
    // Other has the right number of areas but not the same ones, so counting is not enough.
    // Miscounted has the right areas, but its count is not a number, and it is dropped.
    const Group groups[] = {{"North!KWD!3", {21, 22, 23}, true},
                            {"Wide!KWD!4", {21, 22, 23, 24}, false},
                            {"Short!KWD!2", {21, 22}, false},
                            {"Miscounted!KWD!x", {21, 22, 23}, false},
                            {"Other!KWD!3", {21, 22, 25}, false}};
    TStringList list;
    for (const Group& g : groups) {
        auto* areas = new TAreaList;
        for (int pdk : g.paddocks)
            areas->Add(area(pdk, "#"));
        list.AddObject(QString::fromLatin1(g.entry), areas);
    }
    // True tells that a group was left; the others are taken out of the list itself.
    EXPECT_TRUE(KeepGroupsCoveringJob(&list, &job));
    QStringList kept;
    for (int i = 0; i < list.Count(); ++i)
        kept << ManagementGroupName(list.Strings(i));
    EXPECT_EQ(kept, QStringList{QStringLiteral("North")});
    // The area lists hang on the entries as objects, so they are released through this call, and
    // the job's own areas by the next one.
    FreeManagementGroupsAreasList(&list);
    FreeAreaListItems(&job);
}

class SprayWorksheet : public PlanPapersFixture {};

TEST_F(SprayWorksheet, TheJobsProductsPrintOnceWithTheirTankAndJobQuantities)
{
    struct Case {
        const char* what;
        double band;
        QStringList present, absent;
    };
    // The unit's name is read from the table, so the checks do not depend on how it is written
    // there.
    const QString unit = Scalar(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 6")).toString();
    // The full band needs 120 * 20 = 2400 of water, 2.4 tanks, and 16.667, 6.667 and 40 of the
    // first product. Half a band needs 1200, 1.2 tanks and 20; its rate prints as 120 with the
    // adjusted 60 beside it, and the unadjusted 40 must not appear.
    const Case cases[] = {
        {"full band", 100,
         {QStringLiteral("QTY IN 0.4 TANK"), QStringLiteral("16.667 ") + unit, QStringLiteral("6.667 ") + unit, QStringLiteral("40 ") + unit,
          QStringLiteral("1.667 ") + unit, QStringLiteral("2400"), QStringLiteral("2.4"), QStringLiteral("Ryegrass,Wild Oats"), QStringLiteral("HERBICIDE")},
         {QStringLiteral("(*Adjusted)"), QStringLiteral("BAND AT"), QStringLiteral("FUNGICIDE"), QStringLiteral("INSECTICIDE")}},
        {"half band", 50,
         {QStringLiteral("QTY IN 0.2 TANK"), QStringLiteral("20 ") + unit, QStringLiteral("120 (60 *)"), QStringLiteral("(*Adjusted)"),
          QStringLiteral("* BAND AT 50% and CONFIGURATION AT 100%"), QStringLiteral("1200")},
         {QStringLiteral("40 ") + unit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the job of the case before, so the highest job number left after the loop is
        // that of the half band.
        Exec(QStringLiteral("DELETE FROM ChemRecs"));
        const int job = PostSpray({22, 23}, {{601, 2}, {602, 0.5}}, {120, 1000, c.band, 100});
        ASSERT_GT(job, 0);
        // Two products over two areas make four planned records, which the worksheet must bring
        // together into one line for each product.
        ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs WHERE JobNo = %1 AND PABRID = -1").arg(job)).toInt(), 4);
        ShowChemSprayWorkSheet(job, false, false, false, -999);
        ASSERT_EQ(pages.size(), 1) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Knockdown")), 1) << "one product over two areas prints once\n" << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("CHEMICALS :")), 1) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("WETTER :")), 1) << text.toStdString();
        for (const QString& p : c.present)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(text.contains(a)) << a.toStdString() << "\n" << text.toStdString();
        // The total is the full area of the job; the band does not reduce it.
        EXPECT_TRUE(text.contains(QStringLiteral("Total : 20 ") + AreaUnitShort())) << text.toStdString();
    }
    // The printed paper reads the same.
    QTemporaryDir dir;
    // The file goes into a temporary folder that is removed when the test ends, so it has to be
    // read before then.
    pdfFile = dir.filePath(QStringLiteral("Worksheet.pdf"));
    // Finds the half band job, so the PDF is checked for the adjusted figures.
    ShowChemSprayWorkSheet(Scalar(QStringLiteral("SELECT MAX(JobNo) FROM ChemRecs")).toInt(), false, false, false, -999);
    const QString pdf = ExportReaders::PdfText(pdfFile);
    EXPECT_TRUE(pdf.contains(QStringLiteral("QTY IN 0.2"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("120 (60 *)"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("* BAND AT 50% and CONFIGURATION AT 100%"))) << pdf.toStdString();
    EXPECT_EQ(pdf.count(QStringLiteral("Knockdown")), 1) << pdf.toStdString();
}

TEST_F(SprayWorksheet, APagePerAreaTakesEachAreasQuantitiesAndTheJobPageTheirSum)
{
    const QString unit = Scalar(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 6")).toString();
    // 2 a hectare over 30 + 10 + 10 ha gives 100 for the job, and 60, 20 and 20 for the pages of
    // the single areas.
    const int job = PostSpray({21, 22, 23}, {{601, 2}}, {100, 1000, 100, 100}, false);
    ShowChemSprayWorkSheet(job, false, false, false, -999);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("100 ") + unit)) << "2 a hectare over 50 ha\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Knockdown")), 1) << "one product over three areas prints once";

    ShowChemSprayWorkSheet(job, true, false, false, -999);
    ASSERT_EQ(pages.size(), 3) << text.toStdString();
    for (const auto& [paddock, total] : {std::pair{"Creek", "60 "}, std::pair{"Flat", "20 "}, std::pair{"Hill", "20 "}}) {
        SCOPED_TRACE(paddock);
        // Exactly one page may name the paddock; more would mean that areas share a page or that
        // one was printed twice.
        const QStringList found = pages.filter(QLatin1String(paddock));
        ASSERT_EQ(found.size(), 1) << "a page of its own";
        EXPECT_EQ(found.first().count(QStringLiteral("Knockdown")), 1) << found.first().toStdString();
        EXPECT_TRUE(found.first().contains(QString::fromLatin1(total) + unit)) << found.first().toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("100 ") + unit)) << "no page carries the whole job";
    ShowChemSprayWorkSheet(0, false, false, false, -999);
    // The count stays at the two worksheets shown above.
    EXPECT_EQ(previews, 2) << "no worksheet for a job number below 1";
}

TEST_F(SprayWorksheet, AJobWithoutAWaterRateLeavesTheWaterAndTanksBlank)
{
    const int job = PostSpray({22}, {{601, 2}}, {0, 1000, 100, 100}, false);
    // Turns the posted rate of 0 into a missing one, so the worksheet has to cope with null.
    Exec(QStringLiteral("UPDATE ChemRecsSpray SET WaterRate = NULL"));
    ShowChemSprayWorkSheet(job, false, false, false, -999);
    // Each label is followed at once by the next label of the line, which shows that no figure was
    // printed between them. The part tank has no number of tanks to go by and reads 0.
    for (const char* blank : {"TOTAL WATER : TRACTOR GEAR", "NUMBER OF TANKS : ENGINE REVS", "QTY IN 0 TANK"})
        EXPECT_TRUE(text.contains(QLatin1String(blank))) << blank << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("FOR JOB ("))) << text.toStdString();
}

TEST_F(SprayWorksheet, TheHorticultureWorksheetShowsTheFactorAndTheIntervals)
{
    ProgramFlags.HorticultureFlag = true;
    const int job = PostSpray({22}, {{601, 2}}, {100, 1000, 100, 100}, false);
    // The two intervals differ, so figures printed under each other's headings would not give the
    // "12 7" looked for below.
    Exec(QStringLiteral("UPDATE Consumables SET REI = 12, ChemWithHold = 7 WHERE ConID = 601"));
    ShowChemSprayWorkSheetHort(job, false, false, false, -999);
    // The product's line follows the headings: after the brand name comes the factor of 1, then
    // the rate of 2.
    for (const char* heading : {"BRAND NAME CF", "REI (hrs)", "PHI (dys)", "Actual Rate", "Knockdown 1 2 ", "L 12 7"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("SUPERVISOR :")), 1) << "beside the operators only\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("OPERATOR(S) : SUPERVISOR :"))) << text.toStdString();
}

} // namespace
