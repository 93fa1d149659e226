// The crop rotation report from the main window's "Crop Rotation Reports...": a column per season
// from the first, "No Crop" in the concise layout and a blank in the full one, "*" for a season of
// two crops, the yield per area in brackets, and farms the user's farm filter leaves out.

#include "Cropping/Reports/CropRotateFrom.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/PreviewTexts.h"

namespace {

class CropRotation : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* crop : {"5, 'Wheat', 'Cereal'", "6, 'Barley', 'Cereal'"})
            Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, %1)").arg(QLatin1String(crop)));
        for (const char* variety : {"51, 5, 'Mace'", "61, 6, 'Spartacus'"})
            Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, %1)").arg(QLatin1String(variety)));
        // Creek: wheat yielding 3.25 on 2 ha in 2019, wheat without a yield in 2020, nothing in 2021,
        // wheat and barley in 2022, barley in 2023 and 2024 (after the five seasons).
        AddCrop(21, "2019", "A", 5, 51, 2, 3.25);
        AddCrop(21, "2020", "A", 5, 51, 30, 0);
        AddCrop(21, "2022", "A", 5, 51, 20, 40);
        AddCrop(21, "2022", "B", 6, 61, 10, 30);
        AddCrop(21, "2023", "A", 6, 61, 30, 60);
        AddCrop(21, "2024", "A", 6, 61, 30, 60);
        // Flat: barley in 2021 only (so that 2021 is a column).
        AddCrop(22, "2021", "A", 6, 61, 10, 20);
        // A second farm, left out by the farm filter.
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 2, 'River')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 31, 2, 'Bend', 5, 5, True)"));
        AddCrop(31, "2020", "A", 6, 61, 5, 10);
        ExcludeFarm(2);
        RefreshFarmFilter();
        mainWindow = std::make_unique<TScafoldForm>();
        mainWindow->SetProgramOptions(true);
    }
    void TearDown() override
    {
        mainWindow.reset();
        DiaryActionsFixture::TearDown();
    }
    void AddCrop(int pdk, const char* season, const char* code, int crop, int variety, double area, double yield)
    {
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, TotYield, IsActive) "
                            "VALUES (1, %1, '%2', '%3', %4, %5, %6, %7, True)")
                 .arg(pdk)
                 .arg(QLatin1String(season), QLatin1String(code))
                 .arg(crop)
                 .arg(variety)
                 .arg(area)
                 .arg(yield));
    }
    // From the main window's command, with the options dialog answered.
    QString Run(int kind, bool concise)
    {
        previews.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("RotationRepForm")).Do([&](TForm& f) {
            auto* o = static_cast<TRotationRepForm*>(&f);
            EXPECT_EQ(o->grpFive->ItemIndex(), 1) << "the five-season report is offered";
            EXPECT_FALSE(o->cbConcise->Checked()) << "the main window's layout is the full one";
            o->eYear->SetValue(2019);
            o->grpFive->SetItemIndex(kind);
            o->cbConcise->SetChecked(concise);
            o->btOK->Click();
        });
        mainWindow->RunCommand(QStringLiteral("CropRep2Click"), nullptr);
        script.Verify();
        EXPECT_EQ(previews.size(), 1);
        return previews.value(0);
    }
    static QString LineOf(const QString& text, const QString& start)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(start))
                return line.simplified();
        return QString();
    }
    std::unique_ptr<TScafoldForm> mainWindow;
    TPreviewTexts capture;
    QStringList& previews = capture.Texts;
};

} // namespace

TEST_F(CropRotation, ConciseFiveSeasons)
{
    const QString text = Run(1, true);
    EXPECT_TRUE(text.contains(QStringLiteral("Five Year Crop Rotation Report starting : 2019"))) << text.toStdString();
    EXPECT_TRUE(LineOf(text, QStringLiteral("Paddock")).endsWith(QStringLiteral("2019 2020 2021 2022 2023"))) << text.toStdString();
    EXPECT_EQ(LineOf(text, QStringLiteral("Creek")),
              QStringLiteral("Creek Whe/Mace [1.6] Whe/Mace [0.0] No Crop Whe/Mace [2.0]* Bar/Spartacus [2.0]"))
        << text.toStdString();
    EXPECT_EQ(LineOf(text, QStringLiteral("Flat")), QStringLiteral("Flat No Crop No Crop Bar/Spartacus [2.0] No Crop No Crop"));
    EXPECT_FALSE(text.contains(QStringLiteral("2024")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bend")) || text.contains(QStringLiteral("River"))) << "a farm the filter leaves out";
    EXPECT_TRUE(text.contains(QStringLiteral("* indicates more than one crop was grown")));
}

TEST_F(CropRotation, FullLayoutARowPerCropCode)
{
    const QString text = Run(1, false);
    QStringList rows;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Whe/")) || line.contains(QStringLiteral("Bar/")))
            rows << line.simplified();
    // Creek's crop code A over the seasons, then B with 2022's barley alone; Flat's 2021; no "No Crop".
    EXPECT_EQ(rows, QStringList({"Whe/Mace [1.6] Whe/Mace [0.0] Whe/Mace [2.0] Bar/Spartacus [2.0]", "Bar/Spartacus [3.0]", "Bar/Spartacus [2.0]"}))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nCreek")) && text.contains(QStringLiteral("\nFlat"))) << "each paddock heads its rows";
    EXPECT_FALSE(text.contains(QStringLiteral("No Crop")));
    EXPECT_FALSE(text.contains(QStringLiteral("* indicates")));
}

TEST_F(CropRotation, TenSeasonsShowTheCropNames)
{
    const QString text = Run(2, true);
    EXPECT_TRUE(text.contains(QStringLiteral("Ten Year Crop Rotation Report starting : 2019")));
    EXPECT_TRUE(LineOf(text, QStringLiteral("Paddock")).endsWith(QStringLiteral("2019 2020 2021 2022 2023 2024 2025 2026 2027 2028"))) << text.toStdString();
    EXPECT_TRUE(LineOf(text, QStringLiteral("Creek")).startsWith(QStringLiteral("Creek Wheat Wheat No Crop Wheat Barley Barley"))) << text.toStdString();
}
