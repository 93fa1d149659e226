// The members of the test-record family where they differ: bud dissection results by node, virus
// records of a type no longer listed, water tests late on the last day of a year and added in place,
// and a nutrient newly chosen offered to the current record.

#include "Shared/Shell/ProgramFlags.h"
#include "Tests/Entry/frmBudRecs.h"
#include "Tests/Entry/frmSLWTest.h"
#include "Tests/Entry/frmWaterRecs.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Tests/Entry/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Members : public LabTestsFixture {
protected:
    void SetUp() override
    {
        LabTestsFixture::SetUp();
        AddPaddock(1, 11, QStringLiteral("Home"), 101, QStringLiteral("North"));
    }
};

void TriggerEntry(TForm& f, const char* name)
{
    auto* entry = dynamic_cast<TMenuItem*>(f.FindComponent(QString::fromLatin1(name)));
    ASSERT_TRUE(entry) << name;
    entry->trigger();
}

} // namespace

// Results entered at nodes 2 and 7 are stored as two rows; clearing node 2 leaves one; the results of
// an item no longer picked, and a stored row of no node, stay as they are.
TEST_F(Members, BudResultsAreStoredOneRowPerNodeOfThePickedItems)
{
    Exec("INSERT INTO BudTest (ClientID, Id, LongName, TextOrNum, UserPick) VALUES (0, 801, 'Primary', 'N', 1)");
    Exec("INSERT INTO BudTest (ClientID, Id, LongName, TextOrNum, UserPick) VALUES (0, 802, 'Secondary', 'N', 0)");
    Exec("INSERT INTO BudRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (1, 6001, 101, '2024', #9/2/2024#, 'BUDRECS', '#')");
    Exec("INSERT INTO BudRecsDet (ClientID, JobNo, Site, Id, Result) VALUES (1, 6001, '1', 802, 4)");
    Exec("INSERT INTO BudRecsDet (ClientID, JobNo, Site, Id, Result) VALUES (1, 6001, 'X', 801, 9)");
    const QString stored = QStringLiteral("SELECT Id, Site, Result FROM BudRecsDet ORDER BY Id, Site");
    for (const auto& [node, value] : {std::pair{"Result2", QVariant(3)}, std::pair{"Result7", QVariant(5)}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmBudRecs")).Do([&](TForm& f) {
            auto* grid = FindControl<TDBGrid>(&f, "grdBudRecsDet");
            EXPECT_EQ(grid->CellText(0, "LongName"), QStringLiteral("Primary"));
            EXPECT_TRUE(grid->EditCell(0, QString::fromLatin1(node), value));
        }).Click(QStringLiteral("btClose"));
        RunEntry(QStringLiteral("BudTest"));
    }
    EXPECT_EQ(Rows(stored), (QStringList{"801|2|3", "801|7|5", "801|X|9", "802|1|4"}));

    TTestScript script;
    script.ExpectForm(QStringLiteral("frmBudRecs")).Do([](TForm& f) {
        auto* grid = FindControl<TDBGrid>(&f, "grdBudRecsDet");
        EXPECT_EQ(grid->CellText(0, "Result2"), QStringLiteral("3"));
        EXPECT_TRUE(grid->EditCell(0, QStringLiteral("Result2"), QVariant()));
    }).Click(QStringLiteral("btClose"));
    RunEntry(QStringLiteral("BudTest"));
    EXPECT_EQ(Rows(stored), (QStringList{"801|7|5", "801|X|9", "802|1|4"}));
}

// A record of virus test type 0, which no type row has, is still listed under its paddock-season.
TEST_F(Members, AVirusRecordWithoutAListedTypeIsListed)
{
    ProgramFlags.HaldenCompanyFlag = true;
    Exec("INSERT INTO VirusRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode, VirusTestTypeID) VALUES (1, 7001, 101, '2024', "
         "#3/12/2024#, 'S-17', '#', 0)");
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmVirusRecs")).Do([](TForm& f) {
        EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QStringLiteral("2024|  North / Home"));
        EXPECT_EQ(FindControl<TDBText>(&f, "stSite")->Text(), QStringLiteral("S-17"));
    }).Click(QStringLiteral("btClose"));
    RunEntry(QStringLiteral("VirusTest"));
}

TEST_F(Members, AWaterTestLateOnTheLastDayIsListedUnderItsYear)
{
    Exec("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 51, 'Bore')");
    Exec(QStringLiteral("INSERT INTO WaterRecs (ClientID, JobNo, PumpID, TheDate) VALUES (1, 8001, 51, %1)")
             .arg(double(EncodeDate(2023, 12, 31)) + 14.0 / 24, 0, 'f', 6));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmWaterRecs")).Do([](TForm& f) {
        EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QStringLiteral("2023|  Bore"));
        EXPECT_EQ(FindControl<TDBText>(&f, "lblFarmPdk")->Text(), QStringLiteral("Bore / 2023"));
    }).Click(QStringLiteral("btClose"));
    RunEntry(QStringLiteral("Water1"));
}

// A water test is added in the form's panel: the source chosen, the date typed, saved with its rows.
TEST_F(Members, AWaterTestIsAddedInPlaceWithItsRows)
{
    Exec("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 51, 'Bore')");
    const QString picked = Scalar("SELECT COUNT(*) FROM WaterTest WHERE UserPick > 0").toString();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmWaterRecs")).Do([](TForm& f) {
        ClickFormButton(f, "btnAdd");
        EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(&f, "cbxPump"), QStringLiteral("Bore")));
        auto* date = FindControl<TkxDBDateEdit>(&f, "cbxTheDate");
        Retype(date, QStringLiteral("20/05/2024"));
        FindControl<TDBNavigator>(&f, "navWater")->Button(nbPost)->click();
        EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QStringLiteral("2024|  Bore"));
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("kxCalender")).Answer(mrCancel).Always();
    RunEntry(QStringLiteral("WaterTests1"));
    EXPECT_EQ(Rows("SELECT ClientID, PumpID, TheDate FROM WaterRecs"), QStringList{"1|51|20/05/2024"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM WaterRecsDet"), QStringList{picked});
}

// A nutrient chosen in the set-up is offered to the record that was current, and added on Yes.
TEST_F(Members, ANewlyChosenNutrientIsOfferedToTheCurrentRecord)
{
    Exec("UPDATE MasterNutrients SET UserPick = 0");
    const QStringList nutrients = Rows("SELECT Nutrient FROM MasterNutrients ORDER BY Nutrient");
    ASSERT_GE(nutrients.size(), 2);
    Exec(QStringLiteral("UPDATE MasterNutrients SET UserPick = 1 WHERE Nutrient = '%1'").arg(nutrients[0]));
    Exec("INSERT INTO NutrientRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (1, 9001, 101, '2024', #3/12/2024#, '1', '#')");
    Exec(QStringLiteral("INSERT INTO NutrientRecsDet (ClientID, JobNo, Id, UserPick) SELECT 1, 9001, NutrientID, 1 FROM MasterNutrients WHERE Nutrient = "
                        "'%1'")
             .arg(nutrients[0]));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmNutrientRecs")).Do([](TForm& f) { TriggerEntry(f, "NutrientSetup"); }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("frmSLWTest")).Do([&](TForm& f) {
        auto* available = FindControl<TkxStringGrid>(&f, "grdNutrient");
        EXPECT_EQ(available->Cells(0, 1), nutrients[1]);
        ClickFormButton(f, "btnNutrientInclude");
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Would you like to add these Test Items now?")).Answer(mrYes);
    RunEntry(QStringLiteral("NutrientTests1"));
    EXPECT_EQ(Rows("SELECT MasterNutrients.Nutrient FROM NutrientRecsDet INNER JOIN MasterNutrients ON MasterNutrients.NutrientID = NutrientRecsDet.Id "
                   "ORDER BY NutrientRecsDet.UserPick"),
              (QStringList{nutrients[0], nutrients[1]}));
}
