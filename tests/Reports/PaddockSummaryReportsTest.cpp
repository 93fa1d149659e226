// The reports over chosen paddocks of a season: the season, the summary keys, and the products
// consumed and cropped areas of the chosen paddocks.

#include "Reports/PaddockSummaryReports.h"
#include "Reports/PdkSelector.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

TEST(SelectedPaddocks, SeasonAndSummaryKeys)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    struct Case { const char* in; QString out; };
    for (const Case& c : {Case{"2013", "2013"}, Case{"-1", QString::number(year)}, Case{"Wheat", QString::number(year)}, Case{"0", QString::number(year)}})
        EXPECT_EQ(SelectedPaddocksSeason(QString::fromLatin1(c.in)), c.out) << c.in;
    TStringList areas;
    areas.AddStrings(QStringList{"North: Home", "South: Home"});
    EXPECT_EQ(PaddockSummaryKeys(areas, "2013"), QStringList({"North: Home2013", "South: Home2013"}));
}

namespace {

class SelectedPaddocksReports : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO Farms (FarmID, Farm, ClientID) VALUES (1, 'Home', 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, ClientID) VALUES (11, 1, 'North', 1)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, ClientID) VALUES (12, 1, 'South', 1)");
        Exec("INSERT INTO FPYStats (PdkID, [Year], ClientID) VALUES (11, '2013', 1)");
        Exec("INSERT INTO FPYStats (PdkID, [Year], ClientID) VALUES (12, '2013', 1)");
        Exec("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area, ClientID) VALUES (11, '2013', 'A', 1, 1, 40, 1)");
        Exec("INSERT INTO CropStats (PdkID, [Year], CropCode, CropID, VarietyID, Area, ClientID) VALUES (12, '2013', 'A', 1, 1, 25, 1)");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (1, 'Wheat')");
        Exec("INSERT INTO CropVarieties (CropID, VarietyID, Variety) VALUES (1, 1, 'Mace')");
        Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (1, 'L', 'Litres')");
        Exec("INSERT INTO Consumables (ConID, Consumable, Type, ApplUnits) VALUES (5, 'Glyphosate', 1, 1)");
        Exec("INSERT INTO ChemRecs (ClientID, TheDate, [Year], PdkID, Area, Rate, PABRID, TotCst, ConID) VALUES (1, 41400, '2013', 11, 10, 2, 0, 80, 5)");
        Exec("INSERT INTO ChemRecs (ClientID, TheDate, [Year], PdkID, Area, Rate, PABRID, TotCst, ConID) VALUES (1, 41401, '2013', 12, 10, 3, 0, 90, 5)");
        Exec("INSERT INTO ChemRecs (ClientID, TheDate, [Year], PdkID, Area, Rate, PABRID, TotCst, ConID) VALUES (1, 41402, '2013', 11, 10, 7, -1, 70, 5)");
        RefreshFarmFilter();
        UpdateFormulaeYearRange(2013);
        ExecuteQueriesDBSQL(QStringLiteral("DELETE FROM StandardReports"));
        ASSERT_TRUE(XMLtoDB(TestSupport::SourceFile("data/TavQueries.xml"), TavQueriesDBName, nullptr, {}, {}, dbBrindell));
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            titles << r.Pages->Title;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    // Answers the paddock picker with the season 2013 and the North paddock.
    void PickNorth(TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("PdkSelector")).Do([](TForm& f) {
            auto& d = dynamic_cast<TPdkSelector&>(f);
            d.cbSeason->SetItemIndex(d.cbSeason->Items().IndexOf("2013"));
            d.SeasonChange();
            const int north = d.AvailablePdks->Items().IndexOf("North: Home");
            ASSERT_GE(north, 0) << d.cbSeason->Items().Text().toStdString() << "/" << d.AvailablePdks->Items().Text().toStdString();
            d.AvailablePdks->SetSelected(north, true);
        }).Click(QStringLiteral("btnOK"));
    }
    TQRPreviewer old;
    QStringList titles;
    QString text;
};

} // namespace

// The main window's products consumed and cropped areas commands report the chosen paddocks' actual
// records of the season.
TEST_F(SelectedPaddocksReports, ProductsConsumedAndCroppedAreasOfTheChosenPaddocks)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    PickNorth(script);
    PickNorth(script);
    TScafoldForm form;
    form.SetProgramOptions(true);
    form.RunCommand(QStringLiteral("ProductsConsumed1Click"), nullptr);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Products Consumed 2013 (Summary)");
    EXPECT_TRUE(text.contains("Glyphosate 20.00 Litres")) << text.toStdString();
    text.clear();
    form.RunCommand(QStringLiteral("CroppedAreasReport1Click"), nullptr);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(text.contains("North")) << text.toStdString();
    EXPECT_FALSE(text.contains("South")) << text.toStdString();
}
