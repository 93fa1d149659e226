// The paddock selector: the picker's areas, OK with nothing selected, use 2, areas already held,
// Cancel, and the season change.

#include "Reports/PdkSelector.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PdkSelector : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* f : {"1, 'Hillview'", "2, 'Avon'"})
            Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (") + QString::fromLatin1(f) + QLatin1Char(')'));
        for (const char* p : {"11, 1, 'North'", "12, 1, 'South'", "21, 2, 'Creek'"})
            Exec(QStringLiteral("INSERT INTO PdkStats (PdkID, FarmID, Pdk) VALUES (") + QString::fromLatin1(p) + QLatin1Char(')'));
        for (const char* c : {"11, '2023', 'A', 1, 1, 40.5", "21, '2023', 'B', 1, 1, 12", "12, '2024', 'A', 1, 1, 7"})
            Exec(QStringLiteral("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (") + QString::fromLatin1(c)
                 + QLatin1Char(')'));
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (CropID, VarietyID, Variety) VALUES (1, 1, 'Mace')"));
        RefreshFarmFilter();
        areas.SetOwnsObjects(true);
    }
    static QStringList Keys(const TStringList& list)
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list[i];
        return out;
    }
    TStringList areas;
};

} // namespace

// OK with nothing selected takes every area; one already held is not added again; Cancel changes
// nothing.
TEST_F(PdkSelector, PickerFillsTheAreaList)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    script.ExpectForm(QStringLiteral("PdkSelector")).Do([](TForm& f) {
        auto& d = dynamic_cast<TPdkSelector&>(f);
        EXPECT_EQ(d.PdksMO->ItemCount(), 5) << "two farms and three paddocks";
        EXPECT_EQ(d.AvailablePdks->Count(), 3);
    }).Click(QStringLiteral("btnOK"));
    QString season = QStringLiteral("9999");
    ASSERT_TRUE(SelectPaddocks(season, true, areas, 0));
    EXPECT_EQ(Keys(areas), QStringList({"Creek: Avon", "North: Hillview", "South: Hillview"}));
    EXPECT_EQ(dynamic_cast<TReportAreaObject*>(areas.Objects(0))->PdkID, 21);

    // Selecting in the outline reaches the list; the one chosen is held already.
    script.ExpectForm(QStringLiteral("PdkSelector")).Do([](TForm& f) {
        auto& d = dynamic_cast<TPdkSelector&>(f);
        d.PdksMO->Items(2)->SetSelect(true);   // Creek under Avon
        d.PdksMO->OnClick(d.PdksMO);
        EXPECT_TRUE(d.AvailablePdks->Selected(0));
        EXPECT_EQ(d.AvailablePdks->SelCount(), 1);
    }).Click(QStringLiteral("btnOK"));
    ASSERT_TRUE(SelectPaddocks(season, true, areas, 0));
    EXPECT_EQ(areas.Count(), 3);

    script.ExpectForm(QStringLiteral("PdkSelector")).Click(QStringLiteral("btnCancel"));
    EXPECT_FALSE(SelectPaddocks(season, true, areas, 0));
    EXPECT_EQ(areas.Count(), 3);
}

// Use 2: "Generate Report", and the areas carry only their key text and paddock ID; crop areas of a
// season list the season's crops.
TEST_F(PdkSelector, GenerateReportUseAndCropAreas)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    script.ExpectForm(QStringLiteral("PdkSelector")).Do([](TForm& f) {
        auto& d = dynamic_cast<TPdkSelector&>(f);
        EXPECT_EQ(d.btnOK->Caption(), QStringLiteral("Generate Report"));
        EXPECT_EQ(d.pnlTitle->Caption(), QStringLiteral("Cropped Areas in 2023"));
        EXPECT_EQ(d.AvailablePdks->Count(), 2);
        d.AvailablePdks->SetSelected(1, true);
    }).Click(QStringLiteral("btnOK"));
    QString season = QStringLiteral("2023");
    ASSERT_TRUE(SelectPaddocks(season, false, areas, 2));
    ASSERT_EQ(areas.Count(), 1);
    auto* a = dynamic_cast<TReportAreaObject*>(areas.Objects(0));
    EXPECT_EQ(a->KeyText, QStringLiteral("North: Hillview"));
    EXPECT_EQ(a->PdkID, 11);
    EXPECT_TRUE(a->Farm.isEmpty()) << "only the key text and the paddock ID";
    EXPECT_EQ(season, QStringLiteral("2023"));
}

// The season chosen in the dialog fills the views and retitles it.
TEST_F(PdkSelector, SeasonChosenInTheDialog)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    TPdkSelector d(nullptr);
    d.ByPaddock = false;
    d.cbSeason->Items().AddStrings(QStringList{"2024", "2023"});
    d.cbSeason->SetItemIndex(1);
    d.SeasonChange();
    EXPECT_EQ(d.pnlTitle->Caption(), QStringLiteral("Cropped Areas in 2023"));
    EXPECT_EQ(d.AvailablePdks->Count(), 2);
    d.cbSeason->SetItemIndex(0);
    d.SeasonChange();
    EXPECT_EQ(d.pnlTitle->Caption(), QStringLiteral("Cropped Areas in 2024"));
    EXPECT_EQ(d.AvailablePdks->Count(), 1);
    d.CommandClick(0);
    EXPECT_EQ(d.AvailablePdks->SelCount(), 1);
    d.CommandClick(2);
    EXPECT_EQ(d.AvailablePdks->SelCount(), 0);
}
