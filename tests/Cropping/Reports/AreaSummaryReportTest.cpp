// The cropped areas of the current paddocks in the four seasons before a budget's season and in the
// budget: "Out of Crop" rows with the arable area of an uncropped paddock, percentages of each
// season's total, farms merged when not grouped, and the pie graph of the budget's crops.

#include "Cropping/Reports/AreaSummaryReport.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/PreviewTexts.h"

namespace {

class AreaSummary : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        InsertPABRRecord(1, 700, QStringLiteral("Canola Plan"), 3, EncodeDate(2024, 7, 1), EncodeDate(2025, 6, 30), 0, 0, QStringLiteral("2025"), false);
        for (const char* crop : {"5, 'Wheat', 'Cereal'", "6, 'Barley', 'Cereal'", "7, 'Canola', 'Oilseed'"})
            Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, %1)").arg(QLatin1String(crop)));
    }
    void AddCrop(int pdk, const char* season, const char* code, int crop, double area, int budget = 0)
    {
        if (budget)
            Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, CropID, Area, IsActive, BudgetID) VALUES (1, %1, '%2', '%3', %4, %5, True, %6)")
                     .arg(pdk)
                     .arg(QLatin1String(season), QLatin1String(code))
                     .arg(crop)
                     .arg(area)
                     .arg(budget));
        else
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, Area, IsActive) VALUES (1, %1, '%2', '%3', %4, %5, True)")
                     .arg(pdk)
                     .arg(QLatin1String(season), QLatin1String(code))
                     .arg(crop)
                     .arg(area));
    }
    // The options dialog answered, then the report's text.
    QString Run(int show, bool grouped)
    {
        previews.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("AreaSummaryRepForm")).Do([&](TForm& f) {
            auto* o = static_cast<TAreaSummaryRepForm*>(&f);
            o->rgAreas->SetItemIndex(show);
            o->rgAreasClick();
            o->cbGroupFarms->SetChecked(grouped);
            o->btOK->Click();
        });
        ShowAreaSummaryReports(QStringLiteral("2025"), QStringLiteral("700"));
        script.Verify();
        EXPECT_EQ(previews.size(), 1);
        return previews.value(0);
    }
    static QStringList Words(const QString& text, const QString& start)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(start))
                return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return {};
    }
    TPreviewTexts capture;
    QStringList& previews = capture.Texts;
};

} // namespace

// Creek grew wheat in 2022, wheat and barley in 2023 and plans canola; Flat and Hill (10 ha each)
// grew nothing: each of their seasons is "Out of Crop".
TEST_F(AreaSummary, AreasAndPercentages)
{
    AddCrop(21, "2022", "A", 5, 30);
    AddCrop(21, "2023", "A", 5, 20);
    AddCrop(21, "2023", "B", 6, 15);
    AddCrop(21, "2025", "A", 7, 30, 700);
    AddCrop(22, "2025", "A", 7, 99, 701);  // another budget
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = False WHERE PdkID = 23"));
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 2, 'River')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 31, 2, 'Bend', 5, 5, True)"));

    QString text = Run(0, true);
    EXPECT_EQ(Words(text, QStringLiteral("Crop Variety")),
              QStringList({"Crop", "Variety", "2021", "(A)", "2022", "(A)", "2023", "(A)", "2024", "(A)", "2025", "(B)"}))
        << text.toStdString();
    EXPECT_EQ(Words(text, QStringLiteral("Wheat")), QStringList({"Wheat", "30.0", "20.0"})) << text.toStdString();
    EXPECT_EQ(Words(text, QStringLiteral("Barley")), QStringList({"Barley", "15.0"}));
    EXPECT_EQ(Words(text, QStringLiteral("Canola")), QStringList({"Canola", "30.0"}));
    EXPECT_TRUE(text.contains(QStringLiteral("Farm : River")) && text.contains(QStringLiteral("Farm : Home"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("are used in calculations. Total areas may vary if more than one crop is grown in the same season."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("99.0")));
    EXPECT_FALSE(text.contains(QStringLiteral("Hill")));

    // All farms together: Flat's 10 and Bend's 5 out of crop in each season; no farm heading.
    text = Run(0, false);
    EXPECT_FALSE(text.contains(QStringLiteral("Farm :"))) << text.toStdString();
    // The crop type heads its rows; the out-of-crop row has no crop name.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int heading = lines.indexOf(QStringLiteral("Out of Crop"));
    ASSERT_GE(heading, 0) << text.toStdString();
    const QStringList outOfCrop = lines.value(heading + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(outOfCrop, QStringList({"45.0", "15.0", "15.0", "45.0", "15.0"})) << "2021 has Creek out of crop too; " << text.toStdString();

    // Percentages of each season's total: 2022 wheat 30 of 45, 2023 wheat 20 of 50, 2025 canola 30 of 45.
    text = Run(1, false);
    EXPECT_TRUE(text.contains(QStringLiteral("Values Shown as Percentages of Total Area")));
    EXPECT_TRUE(text.contains(QStringLiteral("* Percentages may not add up to exactly 100%")));
    EXPECT_EQ(Words(text, QStringLiteral("Wheat")), QStringList({"Wheat", "66.7", "40.0"})) << text.toStdString();
    EXPECT_EQ(Words(text, QStringLiteral("Canola")), QStringList({"Canola", "66.7"}));
}

// Without any area in a season, its percentages stay empty.
TEST_F(AreaSummary, ASeasonWithoutAreaKeepsEmptyPercentages)
{
    Exec(QStringLiteral("UPDATE PdkStats SET AArea = 0"));
    AddCrop(21, "2024", "A", 5, 30);
    const QString text = Run(1, true);
    EXPECT_EQ(Words(text, QStringLiteral("Wheat")), QStringList({"Wheat", "100.0"})) << text.toStdString();
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int heading = lines.indexOf(QStringLiteral("Out of Crop"));
    ASSERT_GE(heading, 0) << text.toStdString();
    EXPECT_TRUE(lines.value(heading + 1).trimmed().isEmpty()) << "no percentages without area: " << text.toStdString();
}

// The graph of a budget without crops: one "Out of Crop" slice of the current paddocks' area.
TEST_F(AreaSummary, GraphOfABudgetWithoutCrops)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("AreaSummaryRepForm")).Do([](TForm& f) {
        auto* o = static_cast<TAreaSummaryRepForm*>(&f);
        o->rgAreas->SetItemIndex(2);
        o->rgAreasClick();
        EXPECT_FALSE(o->cbGroupFarms->isEnabled());
        o->btOK->Click();
    });
    script.ExpectForm(QStringLiteral("BudgetedAreasGraphForm")).Do([](TForm& f) {
        auto* g = static_cast<TBudgetedAreasGraphForm*>(&f);
        EXPECT_EQ(g->Chart().Title.Text, QStringList({"Area Usage for Paddock Budget: Canola Plan"}));
        ASSERT_EQ(g->Series1->Count(), 1);
        EXPECT_EQ(g->Series1->Label(0), QStringLiteral("Out of Crop"));
        EXPECT_DOUBLE_EQ(g->Series1->YValue(0), 50);
        f.Close();
    });
    ShowAreaSummaryReports(QStringLiteral("2025"), QStringLiteral("700"));
    script.Verify();
    EXPECT_TRUE(previews.isEmpty());
}
