// Growing season information: the months laid out from the harvest month, the percentages typed, and
// what OK writes to the crop row.

#include "Setup/frmCropSeason.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CropSeason : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (1, 'Wheat', 'Cereal')");
        Crop = OpenQuery("SELECT * FROM CropNames WHERE CropID = 1", ooLive | ooReRaise);
    }
    void TearDown() override
    {
        Crop.reset();
        DatasetFixture::TearDown();
    }
    std::unique_ptr<TkxQuery> Crop;
};

QStringList Headings(TForm& f)
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << FindControl<TLabel>(&f, QStringLiteral("lbMonth%1").arg(i))->Caption();
    return names;
}

} // namespace

TEST_F(CropSeason, MonthsRunFromTheMonthAfterTheHarvest)
{
    struct Case {
        int harvest;
        int first, last;
    };
    for (const Case& c : {Case{3, 4, 3}, Case{12, 1, 12}, Case{1, 2, 1}, Case{0, 2, 1}, Case{13, 2, 1}}) {
        const QList<int> months = GrowingSeasonMonths(c.harvest);
        ASSERT_EQ(months.size(), 12);
        EXPECT_EQ(months.first(), c.first) << c.harvest;
        EXPECT_EQ(months.last(), c.last) << c.harvest;
    }
}

TEST_F(CropSeason, DigitsMakeAPercentageOfAtMostOneHundred)
{
    struct Case {
        const char* text;
        char digit;
        bool allowed;
    };
    for (const Case& c : {Case{"10", '0', true}, Case{"10", '1', false}, Case{"", '7', true}, Case{"99", '9', false}, Case{"0", '5', true},
                          Case{"100", '0', false}, Case{"5", 'x', false}})
        EXPECT_EQ(GrowingSeasonDigitAllowed(QString::fromLatin1(c.text), QChar::fromLatin1(c.digit)), c.allowed) << c.text << c.digit;
}

TEST_F(CropSeason, ACropWithoutHarvestMonthShowsJanuaryAndOneHundredAndStoresThem)
{
    TTestScript script;
    script.ExpectForm("frmCropSeason").Do([](TForm& f) {
        EXPECT_EQ(FindControl<TComboBox>(&f, "cbHarvestMonth")->Text(), QStringLiteral("January"));
        EXPECT_EQ(Headings(f).first(), QStringLiteral("Feb"));
        EXPECT_EQ(FindControl<TEdit>(&f, "edMonth5")->Text(), QStringLiteral("100"));
    }).Click("btOK");
    ASSERT_TRUE(ShowGrowingSeasonInformation(Crop.get()));
    Crop->Post();
    EXPECT_EQ(Rows("SELECT CropEndMonth, PercRain01, PercRain07, PercRain12 FROM CropNames"), QStringList{"1|100|100|100"});
}

TEST_F(CropSeason, HarvestInMarchLaysOutAprilToMarchAndKeepsEachMonthsShare)
{
    Exec("UPDATE CropNames SET CropEndMonth = 3, PercRain04 = 40, PercRain03 = 90, PotentialYieldGS = 20 WHERE CropID = 1");
    Crop->Close();
    Crop->Open();
    TTestScript script;
    script.ExpectForm("frmCropSeason").Do([](TForm& f) {
        EXPECT_EQ(Headings(f), (QStringList{"Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"}));
        EXPECT_EQ(FindControl<TEdit>(&f, "edMonth1")->Text(), QStringLiteral("40"));
        EXPECT_EQ(FindControl<TEdit>(&f, "edMonth12")->Text(), QStringLiteral("90"));
        auto* cell = FindControl<TEdit>(&f, "edMonth2");   // May
        cell->SetText(QString());
        SimulateTyping(cell, "101");                        // the last digit is refused
        EXPECT_EQ(cell->Text(), QStringLiteral("10"));
        FindControl<TComboBox>(&f, "cbHarvestMonth")->UserSelect(11);   // December
        EXPECT_EQ(Headings(f).first(), QStringLiteral("Jan"));
        EXPECT_EQ(FindControl<TEdit>(&f, "edMonth5")->Text(), QStringLiteral("10"));   // May moved with its share
    }).Click("btOK");
    ASSERT_TRUE(ShowGrowingSeasonInformation(Crop.get()));
    Crop->Post();
    EXPECT_EQ(Rows("SELECT CropEndMonth, PercRain03, PercRain04, PercRain05, PotentialYieldGS FROM CropNames"), QStringList{"12|90|40|10|20"});
}
