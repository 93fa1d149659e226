// The members of the test-record family where they differ: bud dissection results by node, virus
// records of a type no longer listed and the rows of a record's type, water tests late on the last day
// of a year, added in place or not at all, and a nutrient newly chosen offered to the current record.

#include "Shared/Shell/ProgramFlags.h"
#include "LabTests/frmBudRecs.h"
#include "LabTests/frmSLWTest.h"
#include "LabTests/frmWaterRecs.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/FaultInjection.h"
#include "tests/LabTests/LabTestsFixture.h"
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

// A water source is typed: a listed one in any letter case is the test's; one the list lacks is added
// to the sources and to the test on Yes, and on No the test being added is given up.
TEST_F(Members, ATypedWaterSourceIsTheTestsOrAddedOnYes)
{
    Exec("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 51, 'Bore')");
    const struct {
        const char* typed;
        const char* date;
        TModalResult answer; // to the question whether to add the source; mrNone: not asked
    } cases[] = {{"bore", "19/05/2024", mrNone}, {"Dam 'two'", "20/05/2024", mrNo}, {"Dam 'two'", "21/05/2024", mrYes}};
    for (const auto& c : cases) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmWaterRecs")).Do([&](TForm& f) {
            ClickFormButton(f, "btnAdd");
            Retype(FindControl<TwwDBComboBox>(&f, "cbxPump"), QString::fromUtf8(c.typed));
            Retype(FindControl<TkxDBDateEdit>(&f, "cbxTheDate"), QString::fromLatin1(c.date));
            if (auto* post = FindControl<TDBNavigator>(&f, "navWater")->Button(nbPost); post->isEnabled())
                post->click();
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("kxCalender")).Answer(mrCancel).Always();
        if (c.answer != mrNone)
            script.ExpectMessage(QStringLiteral("is not in your Water Sources list.")).Answer(c.answer);
        RunEntry(QStringLiteral("WaterTests1"));
        script.Verify();
    }
    EXPECT_EQ(Rows("SELECT PumpList.Pump, WaterRecs.TheDate FROM WaterRecs INNER JOIN PumpList ON PumpList.PumpID = WaterRecs.PumpID ORDER BY "
                   "WaterRecs.TheDate"),
              (QStringList{"Bore|19/05/2024", "Dam 'two'|21/05/2024"}));
    EXPECT_EQ(Rows("SELECT Pump FROM PumpList ORDER BY Pump"), (QStringList{"Bore", "Dam 'two'"}));
}

// A water test whose third result row the engine refuses is not written at all: neither its header
// nor its other rows, whether the error is answered Abort or Ignore.
TEST_F(Members, AWaterTestWhoseRowsFailLeavesNothing)
{
    Exec("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 51, 'Bore')");
    const QStringList picked = Rows("SELECT Id FROM WaterTest WHERE UserPick > 0 ORDER BY UserPick, LongName");
    ASSERT_GE(picked.size(), 3) << "a new dataset picks water items";
    const auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("WaterRecsDet"), TestSupport::TWriteKind::Insert,
                                               QStringLiteral("NEW.Id = %1").arg(picked[2]), QStringLiteral("injected failure"));
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmWaterRecs")).Do([](TForm& f) {
            ClickFormButton(f, "btnAdd");
            EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(&f, "cbxPump"), QStringLiteral("Bore")));
            Retype(FindControl<TkxDBDateEdit>(&f, "cbxTheDate"), QStringLiteral("20/05/2024"));
            FindControl<TDBNavigator>(&f, "navWater")->Button(nbPost)->click();
            EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), QString()) << "no test to list";
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("kxCalender")).Answer(mrCancel).Always();
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(answer);
        RunEntry(QStringLiteral("WaterTests1"));
        script.Verify();
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM WaterRecs"), QStringList{"0"}) << ModalResultName(answer).toStdString();
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM WaterRecsDet"), QStringList{"0"}) << ModalResultName(answer).toStdString();
    }
}

// With the firm's setting, a virus record's rows are those of the picked items of its own test type:
// after a change of type, "Generate Test Items" takes the old type's rows away and writes the new
// type's; the items of its type already in the record keep their results.
TEST_F(Members, AVirusRecordsTypeChangeSwapsItsRows)
{
    ProgramFlags.HaldenCompanyFlag = true;
    Exec("INSERT INTO VirusTestTypes (ClientID, VirusTestTypeID, VirusTestType) VALUES (1, 31, 'ELISA')");
    Exec("INSERT INTO VirusTestTypes (ClientID, VirusTestTypeID, VirusTestType) VALUES (1, 32, 'PCR')");
    Exec("INSERT INTO VirusTest (ClientID, Id, LongName, TextOrNum, UserPick, VirusTestTypeID) VALUES (0, 721, 'Leafroll', 'N', 1, 31)");
    Exec("INSERT INTO VirusTest (ClientID, Id, LongName, TextOrNum, UserPick, VirusTestTypeID) VALUES (0, 722, 'Fanleaf', 'N', 2, 32)");
    Exec("INSERT INTO VirusTest (ClientID, Id, LongName, TextOrNum, UserPick, VirusTestTypeID) VALUES (0, 723, 'Fleck', 'N', 3, 32)");
    Exec("INSERT INTO VirusRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode, VirusTestTypeID) VALUES (1, 7001, 101, '2024', "
         "#3/12/2024#, 'S-1', '#', 32)");
    Exec("INSERT INTO VirusRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (1, 7001, 721, 1, 4)");
    Exec("INSERT INTO VirusRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (1, 7001, 723, 3, 2)");
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmVirusRecs")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TDBText>(&f, "stVirusTestType")->Text(), QStringLiteral("PCR"));
        TriggerEntry(f, "mniGenItems");
    }).Click(QStringLiteral("btClose"));
    RunEntry(QStringLiteral("VirusTest"));
    script.Verify();
    EXPECT_EQ(Rows("SELECT Id, UserPick, Result FROM VirusRecsDet ORDER BY Id"), (QStringList{"722|2|NULL", "723|3|2"}));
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

// Every member's form from the main window adds a test through its entry dialog: the header in its own
// table and one row per picked item of its own items.
TEST_F(Members, EachKindAddsATestWithItsOwnRows)
{
    Exec("INSERT INTO SapTest (ClientID, Id, LongName, TextOrNum, UserPick) VALUES (0, 701, 'Nitrate', 'N', 1)");
    Exec("INSERT INTO SaltTest (ClientID, Id, LongName, TextOrNum, UserPick) VALUES (0, 711, 'Chloride', 'N', 1)");
    Exec("INSERT INTO SaltTest (ClientID, Id, LongName, TextOrNum, UserPick) VALUES (0, 712, 'Sodium', 'T', 2)");
    Exec("INSERT INTO VirusTestTypes (ClientID, VirusTestTypeID, VirusTestType) VALUES (1, 31, 'ELISA')");
    Exec("INSERT INTO VirusTest (ClientID, Id, LongName, TextOrNum, UserPick, VirusTestTypeID) VALUES (0, 721, 'Leafroll', 'N', 1, 31)");
    struct Case {
        const char* entry;
        const char* form;
        const char* dialog;
        const char* caption;
        const char* header;
        const char* detail;
        const char* items;  // the picked items' count
    };
    const Case cases[] = {
        {"Leaf1", "frmLeafRecs", "frmLeafRecsMaint", "Add a Leaf Test Record", "LeafRecs", "LeafRecsDet", "SELECT COUNT(*) FROM LeafTest WHERE UserPick > 0"},
        {"SapTests1", "frmLeafRecs", "frmLeafRecsMaint", "Add a Sap Test Record", "SapRecs", "SapRecsDet", "SELECT COUNT(*) FROM SapTest WHERE UserPick > 0"},
        {"Nutrient1", "frmNutrientRecs", "frmNutrientRecsMaint", "Add a Nutrient Test Record", "NutrientRecs", "NutrientRecsDet",
         "SELECT COUNT(*) FROM MasterNutrients WHERE UserPick > 0"},
        {"SaltTest", "frmSaltRecs", "frmSaltRecsMaint", "Add a Salt Test Record", "SaltRecs", "SaltRecsDet",
         "SELECT COUNT(*) FROM SaltTest WHERE UserPick > 0"},
        {"VirusTest", "frmVirusRecs", "frmVirusRecsMaint", "Add a Virus test Record", "VirusRecs", "VirusRecsDet",
         "SELECT COUNT(*) FROM VirusTest WHERE UserPick > 0"},
        {"BudTest", "frmBudRecs", "frmBudRecsMaint", "Add a Bud Dissection Record", "BudRecs", "BudRecsDet", "SELECT 0"},
    };
    for (const Case& c : cases) {
        TTestScript script;
        script.ExpectForm(QString::fromLatin1(c.form)).Do([](TForm& f) { ClickFormButton(f, "btnAdd"); }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QString::fromLatin1(c.dialog)).Do([&](TForm& f) {
            EXPECT_EQ(f.Caption(), QString::fromLatin1(c.caption));
            EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(&f, "cbxPdkId"), QStringLiteral("North"))) << c.entry;
            Retype(FindControl<TkxDBDateEdit>(&f, "cbxDate"), QStringLiteral("12/03/2024"));
            if (auto* season = FindControl<TComboBox>(&f, "cbxYear"); season->isVisibleTo(&f))
                Retype(season, QStringLiteral("2024"));
            if (auto* site = FindControl<TDBEdit>(&f, "edtSite"); site->isVisibleTo(&f))
                Retype(site, QStringLiteral("7"));
        }).Click(QStringLiteral("btOK"));
        RunEntry(QString::fromLatin1(c.entry));
        script.Verify();
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], CropCode FROM %1").arg(QString::fromLatin1(c.header))), QStringList{"101|2024|#"}) << c.entry;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.detail))).toInt(), Scalar(QString::fromLatin1(c.items)).toInt())
            << c.entry;
    }
    EXPECT_EQ(Rows("SELECT Site FROM BudRecs"), QStringList{"BUDRECS"});
    EXPECT_EQ(Rows("SELECT PABRID FROM SaltRecs"), QStringList{"0"}) << "the current plan link outside a plan";
}
