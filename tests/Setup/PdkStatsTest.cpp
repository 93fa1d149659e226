// The Farms and Paddocks List reached from the main window: a new farm, a new paddock on it, records
// made over the paddock, and an arable area edit carried to those records and to the cost totals.

#include "Setup/PdkSetup.h"
#include "Setup/PdkStats.h"
#include "Shared/Common/EditOrDelete.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Shared/Fixture/SchemaTables.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The common ground of the tests here: each starts from the dataset fixture, as client 1 and as an
// administrator. The rows the tests insert carry ClientID 1, so they belong to the current client,
// and the administrator's rights are what let the list create, edit and delete. A test that needs
// lesser rights changes them after this set-up.
class FarmsAndPaddocks : public DatasetFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the client and the user's rights are then set over
        // whatever state it leaves.
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
    }
};

// Replaces the text of an edit the way a user would: focus, select everything, then type. Without
// the selection the typed characters would join the text already there, so that 50 typed over an
// arable area of 40 would not come out as 50. The named edit must exist on the form, since the
// pointer is used as it comes.
void TypeInto(TForm& f, const char* edit, const QString& text)
{
    auto* e = FindControl<TEdit>(&f, QString::fromLatin1(edit));
    e->setFocus();
    e->selectAll();
    SimulateTyping(e, text);
}

// Finds a menu item by its component name. The result is null when no component has that name or
// when it is not a menu item, so callers must pass names the form really holds.
TMenuItem* MenuItem(TForm& f, const char* name)
{
    return dynamic_cast<TMenuItem*>(f.FindComponent(QString::fromLatin1(name)));
}

// The Farms and Paddocks List, where the paddock of the farm is chosen and deleted (Paddock > Delete).
void ExpectPaddockDeletedThroughTheList(TTestScript& script, const QString& farm, const QString& paddock)
{
    // This only queues the visit; nothing happens until the caller opens the list. The lambda
    // therefore takes the names by value, as it runs after this function has returned. The
    // questions that the delete asks are left to the caller, who queues the answers that suit the
    // test before opening the form.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([farm, paddock](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.SelectNode(list.FindNode(farm, paddock));
        MenuItem(f, "DeletePdk1")->Click();
    }).Click(QStringLiteral("btnClose"));
}

} // namespace

TEST_F(FarmsAndPaddocks, NewFarmNewPaddockAndAnArableAreaEditFromTheMainWindow)
{
    QStringList rebuilt;
    // The rebuild hooks are shared by the whole program, so the present ones are copied before
    // they are replaced. The replacement for CropStatsCosts writes to a local list and must not
    // outlive this test.
    TAreaTotalsRebuild saved = AreaTotalsRebuild();
    AreaTotalsRebuild().CropStatsCosts = [&](int pdk, const QString& year, const QString&, const QSet<int>& kinds, double area) {
        // A QSet has no fixed order, so the kinds are sorted before they are joined. The set 10,
        // 3, 9 is then always written as [3,9,10], and a call for paddock 1 with area 50 becomes
        // "1 2026 [3,9,10] 50".
        QList<int> k(kinds.begin(), kinds.end());
        std::sort(k.begin(), k.end());
        QStringList s;
        for (int i : k)
            s << QString::number(i);
        rebuilt << QStringLiteral("%1 %2 [%3] %4").arg(pdk).arg(year, s.join(',')).arg(area);
    };
    AreaTotalsRebuild().FPYCosts = [](int, const QString&, const QSet<int>&, double) {};
    // Declared after the list and the saved hooks, so it is destroyed before them: the original
    // hooks are back before the captured list goes, also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { AreaTotalsRebuild() = saved; });

    TScafoldForm main;
    TTestScript script;
    int pdkID = 0;
    // The first visit, to an empty dataset. The clicks inside this handler open further modal
    // forms while the list is still showing, and those are served by the expectations queued
    // below. That is why the whole script is laid out before the command runs.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        EXPECT_EQ(list.lbTitle->Caption(), QStringLiteral("( No Farm or Paddock available )"));
        EXPECT_FALSE(MenuItem(f, "EditFarm1")->Enabled());
        EXPECT_FALSE(list.btnNewPdk->Enabled()) << "no farm yet";
        ClickFormButton(f, "btnNewFarm");
        // An ASSERT inside a handler leaves only the lambda, not the test. The form is then still
        // closed by its Click, and the test goes on after the command.
        ASSERT_EQ(list.PdkList->topLevelItemCount(), 1);
        EXPECT_EQ(list.SelectedFarm(), QStringLiteral("Home Farm"));
        ClickFormButton(f, "btnNewPdk");
        EXPECT_EQ(list.SelectedPaddock(), QStringLiteral("North")) << "the new paddock is selected";
        // Kept for the records inserted later, which must hang on the key the program gave the
        // paddock.
        pdkID = list.SelectedPdkID();
        EXPECT_EQ(list.lbTitle->Caption(), QStringLiteral("Home Farm: North"));
    }).Click(QStringLiteral("btnClose"));
    // The names are typed in lower case and expected back as "Home Farm" and "North", so this also
    // covers the capitals that are put in on entry.
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) { TypeInto(f, "edFarm", QStringLiteral("home farm")); }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
        TypeInto(f, "edPdk", QStringLiteral("north"));
        TypeInto(f, "edSize", QStringLiteral("40"));
    }).Click(QStringLiteral("btOK"));
    main.RunCommand(main.CommandOf(QStringLiteral("FarmPdk")), nullptr);
    // The key is still 0 if the list never opened or its handler stopped at the ASSERT, and none
    // of the inserts below would then belong to a paddock.
    ASSERT_GT(pdkID, 0);
    // Only the size of 40 was typed. The arable, seeding and DSE areas are expected to take the
    // same value, which makes 40 the old area that the later edit starts from.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Farm, Pdk, Size, AArea, SeedArea, DseArea FROM Farms INNER JOIN PdkStats ON Farms.FarmID = PdkStats.FarmID")),
              QStringList{QStringLiteral("Home Farm|North|40|40|40|40")});

    // Records made over the paddock's 40.
    Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Type, Scale) VALUES (1, 1, 'kg', 'W', 1)"));
    Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Type, Scale) VALUES (1, 11, 'ha', 'A', 10000)"));
    // The units were written by plain SQL, so the list is refreshed after both inserts and before
    // the list form is opened again.
    RefreshUnitsList();
    SetIsMetric(true);
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, PlantUnits, PlantUnitsPer) VALUES (1, 1, 'Wheat', 1, 11)"));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCostUnit) VALUES (1, 1, 1, 'Axe', 1)"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, ApplUnits, PurchUnits) VALUES (1, 1, 'Spray', 1, 1)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, Year, CropCode, Area) VALUES (1, %1, '2026', 'W', 40)").arg(pdkID));
    // The four cost parts add up to 1 + 2 + 3 + 4 = 10 for each unit of area. Over the new area of
    // 50 the total must come to 500.
    Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, AutoRecID, PdkID, Year, Area, OHeads, Fuel, Labour, Contract, YrPercent) "
                        "VALUES (1, 1, %1, '2026', 40, 1, 2, 3, 4, 100)").arg(pdkID));
    Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, BandPc, ConfigPc) VALUES (1, 1, 0, 0)"));
    // A rate of 2 at a cost of 5 makes 10 for each unit of area, so 500 is expected once the area
    // is 50.
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, AutoRecID, PdkID, Year, Area, ConID, Rate, Cost, SprayID, YrPercent) "
                        "VALUES (1, 1, %1, '2026', 40, 1, 2, 5, 1, 100)").arg(pdkID));
    // A sowing rate of 80 at a cost of 0.5 makes 40 for each unit of area, so the total over 50 is
    // 2000. Area and worked area both start at the paddock's 40, and both are expected to follow
    // the edit.
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, AutoRecID, PdkID, Year, CropID, VarietyID, Area, WorkedArea, Cost, SowRate, YrPercent) "
                        "VALUES (1, 1, %1, '2026', 1, 1, 40, 40, 0.5, 80, 100)").arg(pdkID));
    // The record that must not follow the edit: it starts at the same 40 as the others, so a
    // change to it would show in the last area check.
    Exec(QStringLiteral("INSERT INTO HarvRecsOther (ClientID, AutoRecID, PdkID, Year, Area, HarvType) VALUES (1, 1, %1, '2026', 40, 'F')").arg(pdkID));

    // No node is chosen here. The only paddock is already selected when the list opens, and the
    // check on its name makes sure that the menu item edits the intended one.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        EXPECT_EQ(list.SelectedPaddock(), QStringLiteral("North"));
        MenuItem(f, "EditPdk1")->Click();
    }).Click(QStringLiteral("btnClose"));
    // The refused edit. OK is pressed inside the handler, with an arable area of 50 against a size
    // of 40, and brings up the message. The form must stay open after it, because the script then
    // leaves it through Cancel.
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
        TypeInto(f, "edAArea", QStringLiteral("50"));
        ClickFormButton(f, "btOK");
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("The Arable Area you have entered for this paddock is 50")).Answer(mrOk);
    main.RunCommand(QStringLiteral("FarmPdkClick"), nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT AArea FROM PdkStats")).toDouble(), 40) << "arable above the total is refused";

    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) { MenuItem(f, "EditPdk1")->Click(); }).Click(QStringLiteral("btnClose"));
    // The same arable area of 50 is accepted this time, because the size is raised to 60 in the
    // same edit.
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
        TypeInto(f, "edSize", QStringLiteral("60"));
        TypeInto(f, "edAArea", QStringLiteral("50"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("You have modified the arable area for paddock")).Answer(mrYes);
    // Three records are counted out of the four made above: machinery, chemical and crop. The
    // harvest record is left out.
    script.ExpectMessage(QStringLiteral("3 diary records updated.")).Answer(mrOk);
    main.RunCommand(QStringLiteral("FarmPdkClick"), nullptr);

    // The seeding and DSE areas stood at 40 like the arable area and move with it to 50, while the
    // size keeps its own 60.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Size, AArea, SeedArea, DseArea FROM PdkStats")), QStringList{QStringLiteral("60|50|50|50")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area, TotCst FROM MachRecs")), QStringList{QStringLiteral("50|500")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area, TotCst FROM ChemRecs")), QStringList{QStringLiteral("50|500")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area, WorkedArea, TotCst FROM CropRecs")), QStringList{QStringLiteral("50|50|2000")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM HarvRecsOther")), QStringList{QStringLiteral("40")}) << "fodder keeps its area";
    // A single entry shows that the crop costs were rebuilt once, with the new area, and that
    // neither the new paddock nor the refused edit set off a rebuild.
    EXPECT_EQ(rebuilt, QStringList{QStringLiteral("%1 2026 [3,9,10] 50").arg(pdkID)});
}

namespace {

// Adds the two farms that the other tests work on: Hill (12) with the paddocks North (5) and South
// (6), and Creek (13) with another North (7). The repeated name is deliberate material for the
// move test, and it means that a paddock must be looked up together with its farm. The fixed keys
// are used throughout in the expected rows.
class PaddockMaintenance : public FarmsAndPaddocks {
protected:
    void SetUp() override
    {
        // The client and the rights have to be set before the rows of client 1 are added.
        FarmsAndPaddocks::SetUp();
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 12, 'Hill')"));
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 13, 'Creek')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 5, 12, 'North')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 6, 12, 'South')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 7, 13, 'North')"));
    }
    // Gives each paddock as "key|farm|name", for instance "5|12|North". The ordering by key lets
    // the tests compare the whole table with a fixed list.
    QStringList Paddocks() { return Rows(QStringLiteral("SELECT PdkID, FarmID, Pdk FROM PdkStats ORDER BY PdkID")); }
};

} // namespace

// A farm node shows the farm's summary: every one of the eight areas summed over its current
// paddocks (a retired paddock left out), and the total area with the unit in the title.
TEST_F(PaddockMaintenance, AFarmsSummarySumsEveryAreaOfItsCurrentPaddocks)
{
    const char* columns = "Size, AArea, SeedArea, IrrigatedArea, TreeArea, WaterSaltArea, RemnantVegArea, DseArea";
    // There is no WHERE, so Creek's paddock gets these values too. Were it wrongly counted in
    // Hill's summary, the size would come to 40 instead of 30.
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = -1, Size = 10, AArea = 9, SeedArea = 8, IrrigatedArea = 7, TreeArea = 6, "
                        "WaterSaltArea = 1.5, RemnantVegArea = 2.25, DseArea = 5"));
    // South gets values different from North's in every area, so each of the sums belongs to one
    // field: 10 + 20 = 30 for the size, 1.5 + 3 = 4.5 for water and salt, 2.25 + 4 = 6.25 for
    // remnant vegetation.
    Exec(QStringLiteral("UPDATE PdkStats SET Size = 20, AArea = 19, SeedArea = 18, IrrigatedArea = 17, TreeArea = 16, WaterSaltArea = 3, "
                        "RemnantVegArea = 4, DseArea = 15 WHERE PdkID = 6"));
    // The retired paddock holds 100 in every area. If it were counted, the size would read 130,
    // which no rounding or formatting could hide.
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent, %1) VALUES (1, 8, 12, 'Old', 0, 100, 100, 100, 100, "
                        "100, 100, 100, 100)")
             .arg(QLatin1String(columns)));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        QTreeWidgetItem* hill = nullptr;
        // The farm's node is looked for among the top-level items by the start of its text, so
        // anything that follows the name does not matter.
        for (int i = 0; i < list.PdkList->topLevelItemCount(); ++i)
            if (list.PdkList->topLevelItem(i)->text(0).startsWith(QStringLiteral("Hill")))
                hill = list.PdkList->topLevelItem(i);
        ASSERT_NE(hill, nullptr);
        list.PdkList->setCurrentItem(hill);
        struct Case {
            const char* edit;
            const char* sum;
        };
        // The edits are read by name and compared as text, so the way the decimals are shown is
        // checked along with the sums. Each failure is labelled with the name of its edit.
        for (const Case c : {Case{"edSize", "30"}, Case{"edAArea", "28"}, Case{"edSeedArea", "26"}, Case{"edIrrigatedArea", "24"},
                             Case{"edTreeArea", "22"}, Case{"edWaterSaltArea", "4.5"}, Case{"edRemnantVegArea", "6.25"},
                             Case{"edDseArea", "20"}})
            EXPECT_EQ(FindControl<TEdit>(&f, QString::fromLatin1(c.edit))->Text(), QString::fromLatin1(c.sum)) << c.edit;
        // The space after 30 ends the number, so that 300 would not pass. The unit that follows is
        // left open.
        EXPECT_TRUE(list.lbTitle->Caption().startsWith(QStringLiteral("Hill: 30 "))) << list.lbTitle->Caption().toStdString();
    }).Click(QStringLiteral("btnClose"));
    // The argument is the key of the paddock that the list should open on; the tests that pass 0
    // name none.
    ShowFarmsAndPaddocks(5);
}

TEST_F(PaddockMaintenance, MovingToAFarmWithTheSameNameWarnsAndStillMovesOnYes)
{
    TTestScript script;
    // Two moves of the same paddock in one visit, the first answered No and the second Yes. The
    // names are given to FindNode in lower case, so the look-up has to ignore case.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.SelectNode(list.FindNode(QStringLiteral("hill"), QStringLiteral("north")));
        MenuItem(f, "MovePdk1")->Click();  // No
        MenuItem(f, "MovePdk1")->Click();  // Yes
        EXPECT_EQ(list.SelectedFarm(), QStringLiteral("Creek"));
        EXPECT_EQ(list.SelectedPdkID(), 5);
    }).Click(QStringLiteral("btnClose"));
    // Each pass queues the three steps of one move in the order they come up: the choice of farm,
    // the warning about the name, and the question. The second pass also proves that No changed
    // nothing, since Creek is again the only farm offered and the question still names Hill as the
    // source.
    for (int answer : {mrNo, mrYes}) {
        script.ExpectForm(QStringLiteral("PdkMoveForm")).Do([](TForm& f) {
            auto* farms = FindControl<TListBox>(&f, QStringLiteral("lbFarms"));
            EXPECT_EQ(farms->Items().Count(), 1) << "every farm but the paddock's own";
            EXPECT_EQ(farms->Items().Strings(farms->ItemIndex()), QStringLiteral("Creek"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("This paddock already exists in the new farm.")).Answer(mrOk);
        script.ExpectMessage(QStringLiteral("Moving Paddock \"North\" from\n\n\"Hill\"\n\nto\n\n\"Creek\"\n\nDo you wish to proceed?"))
            .Answer(TModalResult(answer));
    }
    ShowFarmsAndPaddocks(0);
    // Creek now holds two paddocks called North, with the keys 5 and 7: the equal name is a
    // warning and not a bar.
    EXPECT_EQ(Paddocks(), (QStringList{"5|13|North", "6|12|South", "7|13|North"}));
}

TEST_F(PaddockMaintenance, TheLimitedRenameRefusesANameOfTheFarmAndWritesTheNameAsGiven)
{
    TTestScript script;
    // The permissions are set on the open form, so the test does not depend on the user's rights.
    // With only the limited one left, the edit command asks for a name in the input form instead
    // of opening the paddock's details.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.WritePermission = false;
        list.LimitedPermission = true;
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("North")));
        MenuItem(f, "EditPdk1")->Click();  // "south ": another paddock of the farm
        MenuItem(f, "EditPdk1")->Click();  // "NORTH": a change of case
        MenuItem(f, "EditPdk1")->Click();  // a name with a quote
        EXPECT_EQ(list.SelectedPaddock(), QStringLiteral("O'Brien"));
    }).Click(QStringLiteral("btnClose"));
    // One input form for each of the three clicks, in the same order. The name is captured by
    // value, because the loop has moved on by the time the handlers run.
    for (const char* name : {"south ", "NORTH", "O'Brien"})
        script.ExpectForm(QStringLiteral("InputForm")).Do([name](TForm& f) {
            auto* edit = f.findChild<QLineEdit*>(QStringLiteral("edInput"));
            ASSERT_TRUE(edit);
            edit->setText(QString::fromLatin1(name));
        }).Click(QStringLiteral("OK"));
    // Only one refusal is queued. "south " clashes with South in spite of its case and trailing
    // space, while "NORTH" is the paddock's own name and "O'Brien" is new. The quote also has to
    // survive being written to the table.
    script.ExpectMessage(QStringLiteral("Paddock name already exists")).Answer(mrOk);
    ShowFarmsAndPaddocks(0);
    EXPECT_EQ(Paddocks(), (QStringList{"5|12|O'Brien", "6|12|South", "7|13|North"}));
}

// The user's rights decide the form: administrators and configuration writers maintain everything,
// users who may only write cropping rename paddocks through the read-only menu, others only look.
TEST_F(PaddockMaintenance, TheUsersRightsDecideWhatTheListOffers)
{
    // The first three flags are the rights given to the user, the last two the permissions that
    // the form must derive from them. No case has both write and limited: whoever may write
    // everything does not need the limited rename.
    struct Case {
        const char* name;
        bool admin, configWrite, croppingWrite;
        bool write, limited;
    };
    const Case cases[] = {
        {"administrator", true, false, false, true, false},
        {"configuration writer", false, true, false, true, false},
        {"cropping writer", false, false, true, false, true},
        {"reader", false, false, false, false, false},
    };
    TTavPermission* tree = TavPermission();
    ASSERT_TRUE(tree && tree->GlobalRights && tree->GlobalRights->ConfigAdmin && tree->Cropping && tree->Livestock);
    // The options, the edition flag and the permission tree are shared with other tests, so their
    // values are saved before the loop changes them. The guard puts them back however the test
    // ends, and makes the user an administrator again as the set-up did.
    const bool oldCroppingInUse = ProgramOptions.CroppingInUse;
    const bool oldLivestockInUse = EditionFlags.LivestockInUse;
    const bool oldWrites[] = {tree->GlobalRights->ConfigAdmin->Write, tree->Cropping->Write, tree->Livestock->Write};
    const auto restore = qScopeGuard([&] {
        ProgramOptions.CroppingInUse = oldCroppingInUse;
        EditionFlags.LivestockInUse = oldLivestockInUse;
        tree->GlobalRights->ConfigAdmin->Write = oldWrites[0];
        tree->Cropping->Write = oldWrites[1];
        tree->Livestock->Write = oldWrites[2];
        SetUserIsAdmin(true);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All the rights are set before the list is opened, for the form's permissions are checked
        // as soon as it shows. Every right is written in each pass, so nothing carries over from
        // the case before.
        SetUserIsAdmin(c.admin);
        ProgramOptions.CroppingInUse = true;
        EditionFlags.LivestockInUse = true;
        tree->GlobalRights->ConfigAdmin->Write = c.configWrite;
        tree->Cropping->Write = c.croppingWrite;
        tree->Livestock->Write = false;
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&c](TForm& f) {
            auto& list = dynamic_cast<TPdkStatsForm&>(f);
            EXPECT_EQ(list.WritePermission, c.write);
            EXPECT_EQ(list.LimitedPermission, c.limited);
            EXPECT_EQ(list.btnTools->Visible(), c.write);
            EXPECT_EQ(list.btnNewFarm->Enabled(), c.write);
            EXPECT_EQ(list.btnSoilTypes->Visible(), c.write);
            EXPECT_EQ(list.PdkList->PopupMenu(), c.write ? list.Menu : list.Menu2);
            list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("North")));
            // The menu items are brought up to date for the chosen node before their state is
            // read.
            list.UpdateMenus();
            EXPECT_EQ(MenuItem(f, "RenamePaddock1")->Visible(), c.write || c.limited);
            EXPECT_EQ(MenuItem(f, "RenamePaddock1")->Enabled(), c.write || c.limited);
            EXPECT_EQ(MenuItem(f, "EditPdk1")->Enabled(), c.write || c.limited);
            // Without the write permission, the double click on the farm and the New Farm button
            // must do nothing. The script has no expectation for a farm form, and the number of
            // farms is checked after the visit.
            if (!c.write) {
                list.PdkListDblClick();  // the limited rename, or nothing for a reader
                list.btnNewFarm->Click();
                list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
                list.PdkListDblClick();  // a farm node: no farm edit without the write permission
            }
        }).Click(QStringLiteral("btnClose"));
        // The input form is queued only for the user who may rename, so a reader's double click
        // has no rename to answer it.
        if (c.limited)
            script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) {
                auto* edit = f.findChild<QLineEdit*>(QStringLiteral("edInput"));
                ASSERT_TRUE(edit);
                edit->setText(QStringLiteral("West"));
            }).Click(QStringLiteral("OK"));
        ShowFarmsAndPaddocks(0);
        EXPECT_EQ(Paddocks(), (QStringList{c.limited ? "5|12|West" : "5|12|North", "6|12|South", "7|13|North"}));
        // The cropping writer has just renamed paddock 5 to West. The name is put back, because
        // the next case looks for North again.
        Exec(QStringLiteral("UPDATE PdkStats SET Pdk = 'North' WHERE PdkID = 5"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Farms")), QStringList{QStringLiteral("2")});
    }
}

// The tree's collapse options and the hidden non-current paddocks are the user's settings; the menu
// collapses and expands the tree; Ctrl+Shift+F11 tells the selected farm's map link.
TEST_F(PaddockMaintenance, TheTreeKeepsTheUsersCollapseAndHideSettings)
{
    // The comparison itself is stored as the flag: paddock 6 becomes non-current, 5 and 7 current.
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = (PdkID <> 6)"));
    Exec(QStringLiteral("UPDATE Farms SET FarmMapID = 77 WHERE FarmID = 12"));
    // Lists the names under a farm as the tree shows them. A farm that is not in the tree gives an
    // empty list, and a collapsed farm still gives its paddocks, since the items exist whether or
    // not they are in view.
    auto paddocksOf = [](TPdkStatsForm& list, const char* farm) {
        QStringList names;
        QTreeWidgetItem* node = list.FindNode(QString::fromLatin1(farm), QString());
        for (int i = 0; node && i < node->childCount(); ++i)
            names << node->child(i)->text(0);
        return names;
    };
    TTestScript script;
    // The first visit starts from the default settings and changes both. Its expectation, the one
    // for the map link and the one for the second visit are queued in the order they occur, and
    // the two calls at the end open the list once each.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        EXPECT_FALSE(list.cbxStartCollapsed->Checked());
        EXPECT_TRUE(list.FindNode(QStringLiteral("Creek"), QString())->isExpanded());
        EXPECT_EQ(paddocksOf(list, "Hill"), (QStringList{"North", "South"}));
        MenuItem(f, "CollapseAll1")->Click();
        EXPECT_FALSE(list.FindNode(QStringLiteral("Creek"), QString())->isExpanded());
        MenuItem(f, "ExpandAll1")->Click();
        EXPECT_TRUE(list.FindNode(QStringLiteral("Creek"), QString())->isExpanded());
        list.cbxStartCollapsed->click();
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("North")));
        // Hiding takes effect at once. The tree loses South, while the selection has to stay on
        // paddock 5, whose farm the key stroke below then asks about.
        list.cbxHideNonCurrentPdks->click();
        EXPECT_EQ(paddocksOf(list, "Hill"), QStringList{"North"}) << "South is no longer current";
        EXPECT_EQ(list.SelectedPdkID(), 5);
        // The key goes to the tree while a paddock of Hill is selected, and the message must show
        // the 77 stored on that farm.
        SimulateKey(list.PdkList, VK_F11, ssCtrl | ssShift);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("FarmMapID: 77")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        EXPECT_TRUE(list.cbxStartCollapsed->Checked());
        EXPECT_TRUE(list.cbxHideNonCurrentPdks->Checked());
        // Starting collapsed has one exception: the farm of the selected paddock is open, or the
        // selection would be out of sight. No paddock was asked for, and the list came up on
        // Creek's.
        EXPECT_TRUE(list.FindNode(QStringLiteral("Creek"), QString())->isExpanded()) << "the selected paddock's farm";
        EXPECT_FALSE(list.FindNode(QStringLiteral("Hill"), QString())->isExpanded()) << "started collapsed";
        EXPECT_EQ(paddocksOf(list, "Hill"), QStringList{"North"});
        list.cbxHideNonCurrentPdks->click();
        EXPECT_EQ(paddocksOf(list, "Hill"), (QStringList{"North", "South"}));
    }).Click(QStringLiteral("btnClose"));
    ShowFarmsAndPaddocks(0);
    ShowFarmsAndPaddocks(0);
}

TEST_F(PaddockMaintenance, RetiringAPaddockAndAddingItsSoilFromTheDetails)
{
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = True WHERE PdkID = 5"));
    TTestScript script;
    // The check box is clicked twice, and the table is read after each click with the form still
    // open, so each change must already have been posted by then.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([this](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("North")));
        EXPECT_FALSE(list.edLifeEnd->Enabled()) << "a current paddock has no retired date to edit";
        list.DBCheckBox1->click();  // retired today
        EXPECT_TRUE(list.edLifeEnd->Enabled());
        // The comparison with today's date comes back as -1 when it is true, while the flag is a
        // real boolean column and prints as False. Taking the row with value(0) yields an empty
        // string when there is none, so the check fails instead of reading past the end.
        EXPECT_EQ(Rows(QStringLiteral("SELECT IsCurrent, LifeEnd = Date() FROM PdkStats WHERE PdkID = 5")).value(0).toStdString(), "False|-1");
        list.DBCheckBox1->click();  // current again
        // Making the paddock current again has to clear its retired date, not merely set the flag.
        EXPECT_EQ(Rows(QStringLiteral("SELECT IsCurrent, LifeEnd FROM PdkStats WHERE PdkID = 5")).value(0), QStringLiteral("True|NULL"));
        // The record is put into the edit state by hand, so the soil chosen next becomes part of a
        // pending edit. Nothing here posts it; closing the form has to.
        list.tblPdkStats->Edit();
        ClickFormButton(f, "btnNewSoil02");
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmSoilList")).Do([](TForm& f) {
        SimulateTyping(FindControl<TEdit>(&f, QStringLiteral("edSoil")), QStringLiteral("red loam"));
    }).Click(QStringLiteral("btOK"));
    ShowFarmsAndPaddocks(5);
    // The join goes through the sub soil's key, so a row appears only if the new soil type was
    // added to the list and its key reached the paddock. The soil was typed in lower case and is
    // stored with capitals.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Soil FROM PdkStats INNER JOIN SoilList ON PdkStats.SoilAtDepthId = SoilList.SoilId")),
              QStringList{QStringLiteral("Red Loam")})
        << "the sub soil takes the new soil type and the pending edit is posted on close";
}

TEST_F(PaddockMaintenance, DeletingAFarmRemovesEachPaddocksDataThenTheFarmAndRebuildsTheDiaryOnceAtClose)
{
    RegisterTables({"PdkStats", "SundRecs", "CropStats", "PdkGrowthRates", "Farms", "FarmSupplyNumbers"});
    // Three more paddocks bring Hill to five (5, 6, 20, 21 and 22) and the table to six, with
    // Creek's 7 as the one that must survive.
    for (int id = 20; id < 23; ++id)
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, %1, 12, 'P%1')").arg(id));
    // Each paddock, Creek's included, gets one row in each of three tables. After the delete every
    // table should hold the single key 7.
    for (int id : {5, 6, 7, 20, 21, 22}) {
        Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, PdkID, Area) VALUES (1, %1, %1, 1)").arg(id));
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, Year, CropCode) VALUES (1, %1, '2026', 'W')").arg(id));
        Exec(QStringLiteral("INSERT INTO PdkGrowthRates (PdkID, TheMonth, PGR) VALUES (%1, 1, 5)").arg(id));
    }
    Exec(QStringLiteral("INSERT INTO FarmSupplyNumbers (ClientID, SupplyNumberID, FarmID, SupplyNumber) VALUES (1, 1, 12, 'S')"));
    Exec(QStringLiteral("INSERT INTO FarmSupplyNumbers (ClientID, SupplyNumberID, FarmID, SupplyNumber) VALUES (1, 2, 13, 'T')"));
    // The real rebuild is replaced by a counter, which makes both the number of rebuilds and their
    // moment visible. The livestock hook does nothing.
    int rebuilt = 0;
    TDiaryRebuild saved = DiaryRebuild();
    DiaryRebuild().PaddockDiary = [&] { ++rebuilt; };
    DiaryRebuild().LivestockDiary = [] {};
    const auto restore = qScopeGuard([&] { DiaryRebuild() = saved; });

    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
        ASSERT_EQ(list.PdkList->currentItem()->childCount(), 5);
        // Two clicks, two questions: after No all six paddocks are still there, and after Yes only
        // Creek is left in the tree and takes the selection.
        MenuItem(f, "DeleteFarm1")->Click();  // No
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkStats")).toInt(), 6);
        MenuItem(f, "DeleteFarm1")->Click();  // Yes
        EXPECT_EQ(list.PdkList->topLevelItemCount(), 1);
        EXPECT_EQ(list.SelectedFarm(), QStringLiteral("Creek"));
        EXPECT_EQ(rebuilt, 0) << "not before the form closes";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("ALL ASSOCIATED PADDOCKS WILL BE DELETED AS WELL!")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("You are about to delete farm...\n\n\"Hill\"")).Answer(mrYes);
    ShowFarmsAndPaddocks(0);
    // Five paddocks went, yet the diary was rebuilt once. The count was still 0 inside the form,
    // so the rebuild belongs to its closing.
    EXPECT_EQ(rebuilt, 1);
    for (const char* table : {"PdkStats", "SundRecs", "CropStats", "PdkGrowthRates"})
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID FROM %1").arg(QString::fromLatin1(table))), QStringList{QStringLiteral("7")}) << table;
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID FROM Farms")), QStringList{QStringLiteral("13")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID FROM FarmSupplyNumbers")), QStringList{QStringLiteral("13")});

    // A paddock of its own, and nothing deleted: no rebuild.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        EXPECT_FALSE(MenuItem(f, "DeleteFarm1")->Enabled()) << "a paddock node is selected";
        MenuItem(f, "DeletePdk1")->Click();
        // Creek stays in the list after its last paddock has gone, and the title says that it has
        // none.
        EXPECT_EQ(dynamic_cast<TPdkStatsForm&>(f).lbTitle->Caption(), QStringLiteral("Creek: ( No Paddock available )"));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("ALL RECORDS FOR THIS PADDOCK WILL BE DELETED PERMANENTLY!")).Answer(mrYes);
    ShowFarmsAndPaddocks(7);
    // The counter goes on from the first visit, so 2 means one more rebuild for this single
    // paddock.
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SundRecs")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkStats")).toInt(), 0);
}

// A paddock's records are removed with it in every table that holds them, also the tables reached
// through a record's keys (spray, weather, target, batch, labour, cotton); identified animals on it
// are left without a paddock. A farm's delete takes its hidden (non-current) paddocks with their
// records too. Each case is checked over every table holding the keys of paddocks 5 (kept) and 6.
TEST_F(PaddockMaintenance, DeletesRemoveEveryRecordOfThePaddocksAndLeaveNothingBehind)
{
    // With this flag on, the delete has identified animals to deal with, which the SA_AllAnimals
    // rows below stand for. It is switched off again when the test ends.
    EditionFlags.IndividualAnimalsInUse = true;
    GrantAllRecordRights();
    const auto restore = qScopeGuard([] { EditionFlags.IndividualAnimalsInUse = false; });
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 8, 12, 'Retired', 0)"));
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = -1 WHERE PdkID <> 8"));
    // Every key of a paddock's records equals the paddock's own key, so a number left in any table
    // tells at once whose record it was. The job numbers are set apart by a leading digit: paddock
    // 6 has the jobs 6, 16 and 26. Paddock 7 is given no records.
    for (int p : {5, 6, 8}) {
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, [Year], PdkID, CropCode, PABRID, ChemRecsKey, SprayID, BatchID) "
                            "VALUES (1, %1, '2026', %1, 'W', 0, %1, %1, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO ChemRecsTgt (ClientID, ChemRecsKey) VALUES (1, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID) VALUES (1, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO ChemRecsWeather (ClientID, SprayID) VALUES (1, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID) VALUES (1, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO ManuRecs (ClientID, JobNo, [Year], PdkID, CropCode, PABRID, WorkRecsKey) VALUES (1, 1%1, '2026', %1, 'W', 0, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey) VALUES (1, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, [Year], PdkID, CropCode, PABRID, HarvRecsKey) VALUES (1, 2%1, '2026', %1, 'W', 0, %1)").arg(p));
        Exec(QStringLiteral("INSERT INTO CottRecs (ClientID, HarvRecsKey, BaleNumbers) VALUES (1, %1, 'B%1')").arg(p));
        Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, MobID, PdkID) VALUES (1, %1, 3, %1)").arg(p));
    }
    // Every table holding a paddock's rows, by the key it holds them with.
    const auto state = [this] {
        // One part for each table, always in the same order, with the rows sorted inside it. An
        // empty table leaves an empty part, so the position in the text still tells which table is
        // meant. An animal is written as key:paddock:mob, such as 6:6:3.
        QStringList parts;
        for (const char* sql : {"SELECT PdkID FROM PdkStats", "SELECT PdkID FROM ChemRecs", "SELECT ChemRecsKey FROM ChemRecsTgt",
                                "SELECT SprayID FROM ChemRecsSpray", "SELECT SprayID FROM ChemRecsWeather", "SELECT BatchID FROM ChemRecsBatch",
                                "SELECT PdkID FROM ManuRecs", "SELECT WorkRecsKey FROM LabrRecs", "SELECT PdkID FROM HarvRecs",
                                "SELECT HarvRecsKey FROM CottRecs", "SELECT AnimalID & ':' & PdkID & ':' & MobID FROM SA_AllAnimals",
                                "SELECT FarmID FROM Farms"})
            parts << Rows(QString::fromLatin1(sql) + QStringLiteral(" ORDER BY 1")).join(QLatin1Char(','));
        return parts.join(QStringLiteral(" / "));
    };
    // Checked before anything is deleted, so that a later gap in the text can only come from the
    // delete.
    ASSERT_EQ(state(), QStringLiteral("5,6,7,8 / 5,6,8 / 5,6,8 / 5,6,8 / 5,6,8 / 5,6,8 / 5,6,8 / 5,6,8 / 5,6,8 / 5,6,8 / 5:5:3,6:6:3,8:8:3 / 12,13"));
    TDiaryRebuild saved = DiaryRebuild();
    DiaryRebuild().PaddockDiary = [] {};
    DiaryRebuild().LivestockDiary = [] {};
    const auto restoreRebuild = qScopeGuard([&] { DiaryRebuild() = saved; });
    // Set before the list opens, so the retired paddock 8 is out of the tree when its farm is
    // deleted.
    SetConfigBoolean(clUser, QStringLiteral("ConfigHideNonCurrentPdks"), true);

    // The paddock South through Paddock > Delete.
    TTestScript script;
    ExpectPaddockDeletedThroughTheList(script, QStringLiteral("Hill"), QStringLiteral("South"));
    script.ExpectMessage(QStringLiteral("All identified animals in Paddocks from this Farm will be unassociated from its Paddock."))
        .Answer(mrYes);
    ShowFarmsAndPaddocks(0);
    // Checks the script for the first visit before more is queued, so that a question which never
    // came is reported here and not mixed up with the farm's delete.
    script.Verify();
    // The 6 has gone from each of the tables except the animals. Animal 6 itself is kept, and both
    // its paddock and its mob are now -99.
    EXPECT_EQ(state(), QStringLiteral("5,7,8 / 5,8 / 5,8 / 5,8 / 5,8 / 5,8 / 5,8 / 5,8 / 5,8 / 5,8 / 5:5:3,6:-99:-99,8:8:3 / 12,13"));

    // The farm Hill through Farm > Delete, with its retired paddock hidden from the tree.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        EXPECT_EQ(list.FindNode(QStringLiteral("Hill"), QStringLiteral("Retired")), nullptr) << "the retired paddock is hidden";
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
        MenuItem(f, "DeleteFarm1")->Click();
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("ALL ASSOCIATED PADDOCKS WILL BE DELETED AS WELL!")).Answer(mrYes);
    ShowFarmsAndPaddocks(0);
    script.Verify();
    // Paddocks 5 and 8 went with the farm, although 8 was never shown. Only Creek and its paddock
    // 7 are left, and all three animals remain without a paddock or a mob.
    EXPECT_EQ(state(), QStringLiteral("7 /  /  /  /  /  /  /  /  /  / 5:-99:-99,6:-99:-99,8:-99:-99 / 13"));
}

// The shipped schema walked: a record in every table holding PdkID for each of two paddocks, each record
// with keys of its own in every child key it holds, and in every child table (no PdkID and no job of
// its own, linked by one of those keys) a row hanging on each of those keys. Deleting one paddock
// through the list leaves no row holding its key or a key of one of its records, and keeps every row of
// the other paddock.
TEST_F(PaddockMaintenance, APaddocksRecordsTakeTheirChildRowsInEveryChildTableOfTheSchema)
{
    GrantAllRecordRights();
    // The keys a record's child rows hang on, and the field each is held in by the child tables.
    const QHash<QString, QString> childKeys{{"HarvRecsKey", "HarvRecsKey"}, {"WorkRecsKey", "WorkRecsKey"}, {"ContractRecsKey", "WorkRecsKey"},
                                            {"ChemRecsKey", "ChemRecsKey"}, {"SprayID", "SprayID"}, {"BatchID", "BatchID"}};
    std::vector<TSchemaTable> records, children;
    // Sorts the schema's tables into two groups. A table with PdkID is a record table, PdkStats
    // itself excepted. A table with neither PdkID nor JobNo is a child table if it has one of the
    // mapped fields with type 'L'. The break keeps a table with several such fields from being
    // added twice.
    for (const TSchemaTable& t : ShippedDatasetTables()) {
        if (t.Has(QStringLiteral("PdkID"))) {
            if (t.Name.compare(QLatin1String("PdkStats"), Qt::CaseInsensitive) != 0)
                records.push_back(t);
        } else if (!t.Has(QStringLiteral("JobNo"))) {
            for (const QString& field : childKeys)
                if (t.TypeOf(field) == QLatin1Char('L')) {
                    children.push_back(t);
                    break;
                }
        }
    }
    QStringList childNames;
    for (const TSchemaTable& t : children)
        childNames << t.Name;
    childNames.sort();
    // The child tables are named in full, so a change to the schema that adds or drops one fails
    // here, and the delete has to be looked at again.
    EXPECT_EQ(childNames, (QStringList{"ChemRecsBatch", "ChemRecsSpray", "ChemRecsTgt", "ChemRecsWeather", "CottRecs", "HarvRecsMon", "LabrRecs"}));

    // Every value a record holds in a child key, by the child tables' field, for the two paddocks.
    QHash<int, QHash<QString, QList<int>>> keysOf;
    // One running number supplies the jobs, the keys and the last argument of each insert. No
    // value is used twice, so a child row can be traced to one record of one paddock.
    int next = 1000;
    for (int paddock : {6, 5})
        for (const TSchemaTable& t : records) {
            QHash<QString, QString> values{{"PdkID", QString::number(paddock)}, {"ClientID", "1"}, {"JobNo", QString::number(next++)},
                                           {"Year", "'2026'"}, {"CropCode", "'W'"}, {"PABRID", "0"}};
            // The number written into the record is the one remembered for its child rows, and
            // only then does the counter move on. A record with both WorkRecsKey and
            // ContractRecsKey adds two numbers to the same child field.
            for (auto k = childKeys.constBegin(); k != childKeys.constEnd(); ++k)
                if (t.TypeOf(k.key()) == QLatin1Char('L')) {
                    values.insert(k.key(), QString::number(next));
                    keysOf[paddock][k.value()] << next++;
                }
            Exec(InsertFor(t, values, next++));
        }
    // A child row is added for every remembered value of every key field the table has, so each
    // kind of link is present before the delete.
    for (int paddock : {6, 5})
        for (const TSchemaTable& t : children)
            for (auto k = keysOf[paddock].constBegin(); k != keysOf[paddock].constEnd(); ++k)
                if (t.Has(k.key()))
                    for (int value : k.value())
                        Exec(InsertFor(t, {{k.key(), QString::number(value)}, {"ClientID", "1"}}, next++));
    // Rows holding a paddock's key or one of its records' keys, table by table.
    const auto held = [&](int paddock) {
        // Only tables with something left are named, as "table:count" or "table.field:count", so a
        // fully deleted paddock gives an empty list and a failure says where rows remain. Child
        // rows are found through the remembered keys, which still works after the records
        // themselves have gone.
        QStringList found;
        for (const TSchemaTable& t : records)
            if (const int n = Scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE PdkID = %2").arg(t.Name).arg(paddock)).toInt())
                found << QStringLiteral("%1:%2").arg(t.Name).arg(n);
        for (const TSchemaTable& t : children)
            for (auto k = keysOf[paddock].constBegin(); k != keysOf[paddock].constEnd(); ++k) {
                QStringList values;
                for (int v : k.value())
                    values << QString::number(v);
                // An empty list of keys is skipped, as IN () would not be valid SQL.
                if (t.Has(k.key()) && !values.isEmpty())
                    if (const int n = Scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] IN (%3)").arg(t.Name, k.key(), values.join(','))).toInt())
                        found << QStringLiteral("%1.%2:%3").arg(t.Name, k.key()).arg(n);
            }
        return found;
    };
    const QStringList kept = held(5);
    ASSERT_EQ(held(6).size(), kept.size());
    // Each record table and each child table must account for exactly one entry. Without this, a
    // table that never received a row would pass the check after the delete for nothing.
    ASSERT_EQ(kept.size(), int(records.size() + children.size())) << kept.join(QLatin1Char(' ')).toStdString();
    // The paddock South through Paddock > Delete, the diary's rebuild stood in for.
    TDiaryRebuild& rebuild = DiaryRebuild();
    // The exchange installs hooks that do nothing and hands back the old ones in one step, for the
    // guard to restore.
    const TDiaryRebuild saved = std::exchange(rebuild, TDiaryRebuild{[] {}, [] {}});
    const auto restoreRebuild = qScopeGuard([&] { rebuild = saved; });
    TTestScript script;
    ExpectPaddockDeletedThroughTheList(script, QStringLiteral("Hill"), QStringLiteral("South"));
    // Any question is answered Yes as often as it comes. This test is about the rows left behind,
    // not about which questions are asked.
    script.ExpectMessage().Always().Answer(mrYes);
    ShowFarmsAndPaddocks(0);
    EXPECT_EQ(held(6).join(QLatin1Char(' ')).toStdString(), "") << "left of the deleted paddock; " << script.Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(held(5).join(QLatin1Char(' ')).toStdString(), kept.join(QLatin1Char(' ')).toStdString()) << "the other paddock's rows";
}

// A paddock that cannot be removed stops the farm's delete: the farm stays with that paddock and the
// ones after it, and the message says so.
TEST_F(PaddockMaintenance, AFailedPaddockDeleteStopsTheFarmDeleteAndSaysSo)
{
    GrantAllRecordRights();
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, [Year], PdkID, CropCode, PABRID) VALUES (1, 6, '2026', 6, 'W', 0)"));
    // Makes the database refuse to delete the chemical record of paddock 6, and nothing else.
    // North has no such record, so its delete goes through before South's fails.
    const auto refuse = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("ChemRecs"), TestSupport::TWriteKind::Delete,
                                                QStringLiteral("OLD.PdkID = 6"), QStringLiteral("refused"));
    TDiaryRebuild saved = DiaryRebuild();
    DiaryRebuild().PaddockDiary = [] {};
    DiaryRebuild().LivestockDiary = [] {};
    const auto restoreRebuild = qScopeGuard([&] { DiaryRebuild() = saved; });
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
        MenuItem(f, "DeleteFarm1")->Click();
        EXPECT_NE(list.FindNode(QStringLiteral("Hill"), QStringLiteral("South")), nullptr) << "the tree shows what is left";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("ALL ASSOCIATED PADDOCKS WILL BE DELETED AS WELL!")).Answer(mrYes);
    // The message names both the paddock that failed and the farm that was kept, so the user can
    // tell where the delete stopped.
    script.ExpectMessage(QStringLiteral("The paddock \"South\" could not be deleted, so the farm \"Hill\" and its remaining paddocks were kept."))
        .Answer(mrIgnore);
    ShowFarmsAndPaddocks(0);
    script.Verify();
    // The paddock deleted before the failure is not brought back: 5 is gone, while 6 stays
    // together with its farm and its chemical record.
    EXPECT_EQ(Paddocks(), (QStringList{QStringLiteral("6|12|South"), QStringLiteral("7|13|North")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID FROM Farms ORDER BY FarmID")), (QStringList{QStringLiteral("12"), QStringLiteral("13")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID FROM ChemRecs")), QStringList{QStringLiteral("6")});
}

// Every edit of a paddock made from the list leaves its row in the edit/delete log: a save of the
// paddock record and the limited rename written straight to the table.
TEST_F(PaddockMaintenance, EditsOfAPaddockFromTheListLeaveTheirRowsInTheEditLog)
{
    // The key field is registered and the recording of edits switched on before the log is freed,
    // so the edits below are made with both in place.
    RegisterField(QStringLiteral("PdkStats"), QStringLiteral("PdkID"), true, true);
    SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true);
    FreeEditOrDelete();
    // Each paddock gets a URI built from its key, u5 for paddock 5, so that the URI field in the
    // log shows which row was edited.
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = True, URI = 'u' & PdkID"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("North")));
        list.DBCheckBox1->click();  // retired: the record is edited and posted
        // The permissions are lowered only after the check box has posted its change as a full
        // edit. The same visit thereby takes both paths: a save of the record, then the rename.
        list.WritePermission = false;
        list.LimitedPermission = true;
        MenuItem(f, "EditPdk1")->Click();
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) {
        f.findChild<QLineEdit*>(QStringLiteral("edInput"))->setText(QStringLiteral("West"));
    }).Click(QStringLiteral("OK"));
    ShowFarmsAndPaddocks(0);
    // Two equal rows, one for each path. The old and new key values are both 5, since neither edit
    // touches the key.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TableName, OldKeyValues, NewKeyValues, EditOrDelete, URIField FROM EditDelete")),
              (QStringList{"PdkStats|5|5|E|u5", "PdkStats|5|5|E|u5"}));
    EXPECT_EQ(Paddocks(), (QStringList{"5|12|West", "6|12|South", "7|13|North"}));
}

// Showing paddocks writes only what changed and reads only the paddock shown: opening the list and
// clicking its paddocks writes a paddock's planting summary the first time it differs from what the
// paddock holds, never again while its plantings stay as they are, and once more after they change;
// each click holds the clicked paddock's row alone.
TEST_F(PaddockMaintenance, ShowingPaddocksWritesOnlyAChangedPlantingSummaryAndReadsThePaddockShown)
{
    EditionFlags.CropDiaryEdition = false;
    // The unplanted paddocks are given zeros, which is what a summary without plantings comes to,
    // so showing them has nothing to write. Paddock 5 is left out, and its first showing has to
    // store the summary of the planting added next.
    Exec(QStringLiteral("UPDATE PdkStats SET TotalPlants = 0, NumOfRows = 0, AvRowLength = 0, PlantsPerHa = 0 WHERE PdkID <> 5"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, NumOfRows, AvRowLength, TotalPlants, Area, Current) "
                        "VALUES (1, 100, 5, 10, 250, 1000, 3, -1)"));
    // Every write of a paddock row, and of the planted paddock's, counted by the engine itself (faults
    // that never come).
    TestSupport::TWriteFault counted;
    // A fault set for the millionth write is never reached here, so no write is refused and only
    // its counting is used. The set-up statements above ran before the counters existed and are
    // not in the numbers.
    counted.Table = QStringLiteral("PdkStats");
    counted.Kind = TestSupport::TWriteKind::Update;
    counted.Nth = 1000000;
    TestSupport::TInjectedFault everyWrite(QStringLiteral("TavLocal"), counted);
    // The condition is added between the two counters: the first is set up for every update of a
    // paddock row, the second for those of paddock 5.
    counted.When = QStringLiteral("NEW.PdkID = 5");
    TestSupport::TInjectedFault plantedWrites(QStringLiteral("TavLocal"), counted);
    // Reads as "planted of all". Equal numbers mean that no paddock other than 5 was written.
    const auto writes = [&] { return QStringLiteral("%1 of %2").arg(plantedWrites.Counted()).arg(everyWrite.Counted()); };
    auto openAndClickEach = [this] {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
            auto& list = dynamic_cast<TPdkStatsForm&>(f);
            struct Case {
                const char* farm;
                const char* paddock;
                int pdkID;
            };
            // Hill's North is clicked first and again last, so a repeated write within one visit
            // would show as well as one between visits. The record count of 1 together with the
            // key proves that the table holds only the clicked paddock.
            for (const Case c : {Case{"Hill", "North", 5}, Case{"Hill", "South", 6}, Case{"Creek", "North", 7}, Case{"Hill", "North", 5}}) {
                list.SelectNode(list.FindNode(QString::fromLatin1(c.farm), QString::fromLatin1(c.paddock)));
                EXPECT_EQ(list.tblPdkStats->RecordCount(), 1) << c.farm << " " << c.paddock;
                EXPECT_EQ(list.tblPdkStats->FieldByName("PdkID")->AsInteger(), c.pdkID) << c.farm << " " << c.paddock;
            }
        }).Click(QStringLiteral("btnClose"));
        ShowFarmsAndPaddocks(0);
    };

    openAndClickEach();
    // The counters run on over all three visits, so the expected totals are 1, then still 1, then
    // 2.
    EXPECT_EQ(writes(), QStringLiteral("1 of 1")) << "the new summary of the planted paddock, once";
    EXPECT_EQ(Rows(QStringLiteral("SELECT TotalPlants, NumOfRows, AvRowLength FROM PdkStats WHERE PdkID = 5")), QStringList{"1000|10|250"});
    openAndClickEach();
    EXPECT_EQ(writes(), QStringLiteral("1 of 1")) << "nothing written while the plantings stay as they are";
    // This changes a planting and not a paddock row, so it does not add to the counters itself.
    // The second write can only come from showing the paddock.
    Exec(QStringLiteral("UPDATE PerennialCrops SET TotalPlants = 1200"));
    openAndClickEach();
    EXPECT_EQ(writes(), QStringLiteral("2 of 2")) << "a changed planting is written once more";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TotalPlants FROM PdkStats WHERE PdkID = 5")).toInt(), 1200);
}
