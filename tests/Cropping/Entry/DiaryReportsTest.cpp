// The diary's printed reports: the activities of a date from the diary report table, with each job's
// notes once and the totals of the rows that carry a cost; the recommendation report of a date with
// its timings. The report table is filled as the diary's display builder fills it (its rows written
// here directly until that builder is connected).

#include "Cropping/Entry/qrep_PADByDate.h"
#include "Cropping/Entry/qrep_PdkRec3.h"
#include "src/Platform/Report/Prepared.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/PreviewTexts.h"

namespace {

class DiaryReports : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            text.clear();
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DiaryActionsFixture::TearDown();
    }
    TQRPreviewer old;
    QString text;
};

TEST_F(DiaryReports, AJobsNotesPrintOnceAndRowsWithoutACostAddNothing)
{
    Exec(QStringLiteral("DELETE FROM PaDiaryReport"), TavWorkDBName);
    // Rates as the diary's display stores them: with their units, or a bare number.
    struct Row { const char* pdk; int job; const char* area; const char* rate; const char* costHa; const char* notes; };
    for (const Row r : {Row{"Creek", 5, "3", "80 kg/Ha", "10", "Spread before the rain"}, Row{"Flat", 5, "4", "100", "10", "Spread before the rain"},
                        Row{"Hill", 5, "2", "100", "10", "Spread before the rain"}, Row{"Creek", 6, "7", "2.5 L/Ha", "", ""}})
        Exec(QStringLiteral("INSERT INTO PaDiaryReport (Farm, Pdk, TheDate, JobNo, Activity, CropVar, Item, Area, Rate, CostHa, Season, Notes) VALUES "
                            "('Home', '%1', #3/12/2005#, %2, 'Fert', '', 'Urea', '%3', '%4', '%5', '2005', '%6')")
                 .arg(QString::fromLatin1(r.pdk))
                 .arg(r.job)
                 .arg(QString::fromLatin1(r.area), QString::fromLatin1(r.rate), QString::fromLatin1(r.costHa), QString::fromLatin1(r.notes)),
             TavWorkDBName);
    ShowPADByDateReport(QStringLiteral("12/03/2005"), true, true, -999);
    EXPECT_EQ(text.count(QStringLiteral("Spread before the rain")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Activities Diary Report : Activities Grouped by Dates : 12/03/2005")));
    EXPECT_TRUE(text.contains(QStringLiteral("Report Totals :")));
    EXPECT_TRUE(text.contains(QStringLiteral("80 kg/Ha"))) << "a rate prints with its units\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2.5 L/Ha")));
    EXPECT_EQ(text.count(QStringLiteral(" 100 ")) + text.count(QStringLiteral(" 100\n")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("$90.00")), 2) << "the date's and the report's totals, and nothing from the row without a cost\n"
                                                       << text.toStdString();
    ShowPADByDateReport(QStringLiteral("12/03/2005"), true, false, -999);
    EXPECT_FALSE(text.contains(QStringLiteral("Spread before the rain"))) << "notes not shown";
}

TEST(DiaryReportCosts, CostPerAreaAndTotalFromTheStoredTexts)
{
    struct Case { const char* costHa; const char* area; double perHa, total; };
    for (const Case c : {Case{"10", "3", 10, 30}, Case{"", "3", 0, 0}, Case{"x", "3", 0, 0}, Case{"10", "0", 10, 0}, Case{"2.5", "4", 2.5, 10}}) {
        double perHa = -1, total = -1;
        TPADByDate::RowCosts(QString::fromLatin1(c.costHa), QString::fromLatin1(c.area), perHa, total);
        EXPECT_DOUBLE_EQ(perHa, c.perHa) << c.costHa;
        EXPECT_DOUBLE_EQ(total, c.total) << c.costHa << " " << c.area;
    }
}

TEST_F(DiaryReports, RecommendationsDueNowAndWithinTenDays)
{
    const TDateTime day = EncodeDate(2005, 3, 12);
    for (const char* days : {"10", "0"}) {
        AreaPaddocks = QLatin1String(days) == QLatin1String("10") ? std::vector<int>{21, 22} : std::vector<int>{23};
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
            SetDate(wizard, day, "rbRecommendation");
            FindControl<TEdit>(&wizard, QStringLiteral("edRecDays"))->SetText(QString::fromLatin1(days));
            PassAreaPage(wizard);
            EnterFertiliser(501, 100);
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        TDateTime shown = day;
        ShowPadWizard(shown, QStringLiteral("2005"), -999);
    }
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs")).toInt(), 3);
    ShowRecommendationsReportForDate(day);
    EXPECT_TRUE(text.contains(QStringLiteral("1 - 10"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Now"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Recommendation #:")), 2) << "one heading per job, not per paddock\n" << text.toStdString();
    for (const auto& [end, has, timing] : {std::tuple{day, true, "Now"}, std::tuple{day + 10, true, "1 - 10"}, std::tuple{day, false, ""}})
        EXPECT_EQ(TChemRexReportForm::TimingText(day, end, has), QString::fromLatin1(timing));
}

} // namespace

// The activities of a date as a person reads them, printed and saved as PDF: an operation and an item
// too long for their columns go on in a second line under their own (the row growing with them, no
// text cut or printed over the next row), and every heading shows whole ("Area Treated").
TEST_F(DiaryReports, LongOperationsAndItemsTakeASecondLineAndEveryHeadingShowsWhole)
{
    Exec(QStringLiteral("DELETE FROM PaDiaryReport"), TavWorkDBName);
    struct Row { const char* pdk; const char* activity; const char* item; const char* crop; };
    for (const Row r : {Row{"North (Hillview)", "Fertiliser Applications", "MAP (Mono Ammonium Phosphate) Granular Blend", "Wheat / Mace"},
                        Row{"South", "Machinery Operations and Contract Spreading", "Tractor 180 HP with Spreader", "Barley / Spartacus CL"}})
        Exec(QStringLiteral("INSERT INTO PaDiaryReport (Farm, Pdk, TheDate, JobNo, Activity, CropVar, Item, Area, Rate, CostHa, Season, Notes) VALUES "
                            "('Hillview', '%1', #3/12/2026#, 5, '%2', '%3', '%4', '48', '80 kg/Ha', '21.82', '2026', '')")
                 .arg(QString::fromLatin1(r.pdk), QString::fromLatin1(r.activity), QString::fromLatin1(r.crop), QString::fromLatin1(r.item)),
             TavWorkDBName);
    TPreviewTexts previews(true);
    ShowPADByDateReport(QStringLiteral("12/03/2026"), true, true, -999);
    ASSERT_EQ(previews.Texts.size(), 1);
    EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join('\n').toStdString();
    const QString pdf = previews.Pdfs.first();
    const QString words = pdf.simplified();
    // (The heading "Cost/Ha" reads "Cost/" and the dataset's area unit.)
    for (const char* shown : {"Area", "Treated", "Cost/", "Total Cost", "Item / Consumable", "Operation", "Mono Ammonium", "Granular",
                              "Blend", "Contract", "Spreading", "Spartacus", "North (Hillview)", "80 kg/Ha", "1047.36"})
        EXPECT_TRUE(words.contains(QLatin1String(shown))) << shown << "\n" << pdf.toStdString();
}
