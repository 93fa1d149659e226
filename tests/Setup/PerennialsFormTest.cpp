// The perennial plantings of a paddock from the Farms and Paddocks List: adding a planting with its
// spacings and a section of rows, the paddock's summary following, an area edit running the area
// update; the planting dialog's checks and its view-only mode; the pasture growth rates saved with
// the paddock.

#include "Setup/PdkSetup.h"
#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPerennialTabs.h"
#include "Setup/PerennialsForm.h"
#include "Setup/RowDetail.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// The tests drive the real forms. A TTestScript is given the forms and messages to come, with what
// to do in them, and the call that opens the first form then plays those steps. Paddock 10, with 5
// ha of arable area, one crop and one variety is ready, but no planting: a test that needs one
// inserts it.
class Perennials : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Set anew for each test, since some tests below switch it off or work through both
        // settings.
        ProgramOptions.Horticulture = true;
        EditionFlags.CropDiaryEdition = false;
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        SetIsMetric(true);
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea, IsCurrent) VALUES (1, 10, 1, 'Block A', 5, 5, -1)"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Grapes')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 2, 1, 'Shiraz')"));
    }
};

// Selecting the old text first makes the typed text replace it. The assertion ends only this
// helper when the edit is not found, so the calling test runs on with the failure recorded.
void TypePerennialField(TForm& f, const char* edit, const QString& text)
{
    auto* e = FindControl<TEdit>(&f, QString::fromLatin1(edit));
    ASSERT_NE(e, nullptr) << edit;
    e->setFocus();
    e->selectAll();
    SimulateTyping(e, text);
    // Leaving the edit writes the typed text to the field.
    if (auto* db = dynamic_cast<TDBEdit*>(e))
        db->UpdateRecord();
}

// The routines of the diary that are not built yet show their notice once each.
void AllowDiaryNotices(TTestScript& script)
{
    script.ExpectMessage(QStringLiteral("has not been implemented")).Answer(mrOk).Always();
}

} // namespace

// Two passes through the same forms: the first adds a planting with ten rows and follows its
// figures into the paddock's summary, the second changes the planting's area and follows it into
// the crop statistics.
TEST_F(Perennials, APlantingWithASectionOfRowsFromTheMainWindowAndAnAreaEdit)
{
    TScafoldForm main;
    TTestScript script;
    AllowDiaryNotices(script);
    // Nothing runs yet at this point: the steps play when RunCommand opens the list. The step for
    // PerennialsForm further down plays inside the click on btnAddPerennial, so the checks after
    // that click already see the saved planting.
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        list.SelectNode(list.FindNode(QStringLiteral("Home"), QStringLiteral("Block A")));
        list.PageControl1->SetActivePage(list.PerennialTabs->tsPerennials);
        EXPECT_FALSE(list.PerennialTabs->btnEditPerennial->Enabled()) << "no planting yet";
        ClickFormButton(f, "btnAddPerennial");
        EXPECT_EQ(list.PerennialTabs->qryPerennials->RecordCount(), 1) << "the list is read again";
        // %1 stands twice in the text, and both places take the area unit. The 1 in front of the
        // second is the area of the planting just added.
        EXPECT_EQ(list.PerennialTabs->lbPlantsPerHa->Caption(), QStringLiteral("Plants / %1 (1 %1)").arg(AreaUnitShort()));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([this](TForm& f) {
        auto& dlg = dynamic_cast<TPerennialsForm&>(f);
        EXPECT_EQ(dlg.edArea->Text(), QStringLiteral("5")) << "the free arable area";
        dlg.cbCrop->UserSelect(0);
        dlg.cbVariety->UserSelect(0);
        TypePerennialField(f, "edArea", QStringLiteral("1"));
        TypePerennialField(f, "edRowSpacing", QStringLiteral("3"));
        TypePerennialField(f, "edPlantsPerMetre", QStringLiteral("1.5"));
        // 10000 / (3 x 1.5) x 1 = 2222. While the planting has no rows, its plants are worked out
        // from the spacings; the rows' own counts take over further down.
        EXPECT_EQ(dlg.Record()->FieldByName("TotalPlants")->AsInteger(), 2222) << "plants from the spacings on 1 ha";
        ClickFormButton(f, "btnAddSection");
        TDBGrid* grid = dlg.grdSections;
        // These are assertions because the figures below all rest on the three cells having taken
        // their values.
        ASSERT_TRUE(grid->EditCell(0, QStringLiteral("NumberOfRows"), 10));
        ASSERT_TRUE(grid->EditCell(0, QStringLiteral("VineFirstRow"), 100));
        ASSERT_TRUE(grid->EditCell(0, QStringLiteral("VineLastRow"), 120));
        // 120 plants in the last row x 1.5 = 180.
        EXPECT_EQ(grid->CellText(0, QStringLiteral("LengthLastRow")).toDouble(), 180.0) << "the length follows the plants";
        // Posting the section generates its rows: the step is (120 - 100) / 10 = 2, and row 10
        // takes the last count, 120, instead of 118.
        dlg.navSections->BtnClick(nbPost);
        EXPECT_EQ(Rows(QStringLiteral("SELECT RowNumber & ':' & VineSpace FROM PerennialRowDetail ORDER BY RowID")),
                  (QStringList{"01:100", "02:102", "03:104", "04:106", "05:108", "06:110", "07:112", "08:114", "09:116", "10:120"}));
        EXPECT_EQ(dlg.Record()->FieldByName("TotalPlants")->AsInteger(), 1092) << "the rows' plants";
        EXPECT_EQ(dlg.Record()->FieldByName("NumOfRows")->AsInteger(), 10);
        // 1092 x 3 x 1.5 / 10000 = 0.4914, shown with three decimals. This is the area of the
        // rows; the planting keeps the typed area of 1, which is larger.
        EXPECT_EQ(dlg.lbCalcArea->Caption(), QStringLiteral("Total Calculated Area : 0.491 %1. of 10 rows in 1 sections.").arg(AreaUnitShort()));
    }).Click(QStringLiteral("btOK"));
    main.RunCommand(main.CommandOf(QStringLiteral("FarmPdk")), nullptr);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropID, VarietyID, Area, RowSpacing, PlantsPerMetre, TotalPlants, NumOfRows, Current FROM "
                                  "PerennialCrops")),
              QStringList{QStringLiteral("10|1|2|1|3|1.5|1092|10|True")});
    // PlantsPerHa is 1092 plants over the planting's 1 ha, not over the paddock's 5 ha.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TotalPlants, NumOfRows, PlantsPerHa FROM PdkStats WHERE PdkID = 10")), QStringList{QStringLiteral("1092|10|1092")})
        << "the paddock's summary follows its plantings";

    // An area edit runs the area update over the planting's crop statistics.
    const int id = Scalar(QStringLiteral("SELECT AutoRecID FROM PerennialCrops")).toInt();
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, Year, CropCode, Area, PerennialID) VALUES (1, 10, '2026', 'A', 1, %1)").arg(id));
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        EXPECT_EQ(list.PerennialTabs->btnEditPerennial->Caption(), QStringLiteral("Edit..."));
        ClickFormButton(f, "btnEditPerennial");
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([](TForm& f) {
        TypePerennialField(f, "edArea", QStringLiteral("1.5"));
    }).Click(QStringLiteral("btOK"));
    // Changing the area from 1 to 1.5 brings up this question when the planting is saved, and Yes
    // carries the new area into CropStats.
    script.ExpectMessage(QStringLiteral("You have modified the area for this Perennial Crop")).Answer(mrYes);
    // Opening the list with the paddock's ID puts it on that paddock, so the step above can click
    // the edit button without choosing a node first.
    ShowFarmsAndPaddocks(10);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM PerennialCrops")), QStringList{QStringLiteral("1.5")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM CropStats")), QStringList{QStringLiteral("1.5")});
}

// In each case a section with three rows is posted before OK is refused, so section and row
// records are there for the cancel to clear away. The cases share one dataset, so records left
// behind by one would also spoil the counts of the next.
TEST_F(Perennials, TheDialogRefusesWhatItMustAndCancellingANewPlantingLeavesNoRows)
{
    struct Case {
        const char* what;
        const char* area;
        bool chooseCrop;
        const char* message;
    };
    // The other entries are valid in each case, so that just the check named can refuse. The 5.001
    // lies barely above the paddock's arable area of 5. The messages are given in part, as the
    // last one goes on with the area.
    const QList<Case> cases{
        {"no crop", "1", false, "Please specify a Crop and Variety before continuing..."},
        {"no area", "0", true, "Please specify an Area > 0"},
        {"above the arable area", "5.001", true, "cannot exceed Block A Arable Area of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTestScript script;
        AllowDiaryNotices(script);
        script.ExpectForm(QStringLiteral("PerennialsForm")).Do([&](TForm& f) {
            auto& dlg = dynamic_cast<TPerennialsForm&>(f);
            if (c.chooseCrop) {
                dlg.cbCrop->UserSelect(0);
                dlg.cbVariety->UserSelect(0);
            }
            TypePerennialField(f, "edArea", QString::fromLatin1(c.area));
            // The plant spacing has to be there before the click below, because btnAddSection
            // stays disabled without one.
            TypePerennialField(f, "edPlantsPerMetre", QStringLiteral("1.5"));
            ClickFormButton(f, "btnAddSection");
            dlg.grdSections->EditCell(0, QStringLiteral("NumberOfRows"), 3);
            dlg.navSections->BtnClick(nbPost);
            ClickFormButton(f, "btOK");
            // The refused OK must leave the dialog open, or the click on btCancel that ends this
            // step would have nothing to act on.
            EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
        }).Click(QStringLiteral("btCancel"));
        script.ExpectMessage(QString::fromLatin1(c.message)).Answer(mrOk);
        EXPECT_FALSE(PerennialsForm::AddPerennialCrop(10, 5));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PerennialCrops")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PerennialRowSections")).toInt(), 0) << "the new planting's sections go";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PerennialRowDetail")).toInt(), 0);
    }
}

// The planting buttons in the server editions with horticulture follow the panels and the user's
// rights; elsewhere they follow the panels alone.
TEST_F(Perennials, PlantingButtonsFollowTheEditionAndTheUsersRights)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, Current) VALUES (1, 50, 10, 1, 2, 1, -1)"));
    GrantAllRecordRights();
    // The edition and program flags are global, so they are put back however the test ends,
    // including through a failed assertion.
    const auto restore = qScopeGuard([] {
        EditionFlags.SqlServerEdition = false;
        ProgramFlags = TProgramFlags();
    });
    struct Case {
        const char* what;
        bool server, horticulture, write, limited, brenmoor;
        bool add, edit, del;
        const char* caption;
        bool viewOnly;
    };
    // A limited user still gets an enabled edit button, but it opens the planting for viewing,
    // which the caption and PerennialViewOnly both say. Without any rights the caption also reads
    // View, yet PerennialViewOnly stays false because the button is disabled. Where the edition is
    // not the server one, or horticulture is off, the missing write permission changes nothing.
    const QList<Case> cases{
        {"desktop edition without the write permission", false, true, false, false, false, true, true, true, "Edit...", false},
        {"server, writer", true, true, true, false, false, true, true, true, "Edit...", false},
        {"server, limited user", true, true, false, true, false, false, true, false, "&View...", true},
        {"server, limited user, Brenmoor, no diary records", true, true, false, true, true, true, true, true, "Edit...", false},
        {"server, no rights: panels disabled", true, true, false, false, false, false, false, false, "&View...", false},
        {"server without horticulture, limited user", true, false, false, true, false, true, true, true, "Edit...", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditionFlags.SqlServerEdition = c.server;
        ProgramOptions.Horticulture = c.horticulture;
        ProgramFlags.BrenmoorCompanyFlag = c.brenmoor;
        TTestScript script;
        AllowDiaryNotices(script);
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&c](TForm& f) {
            auto& list = dynamic_cast<TPdkStatsForm&>(f);
            list.WritePermission = c.write;
            list.LimitedPermission = c.limited;
            list.SelectNode(list.FindNode(QStringLiteral("Home"), QStringLiteral("Block A")));
            // The permissions are set after the form has opened, so the node is shown again to
            // work the buttons out from the new values.
            list.ShowNode();
            TPdkPerennialTabs& tabs = *list.PerennialTabs;
            EXPECT_EQ(tabs.btnAddPerennial->Enabled(), c.add);
            EXPECT_EQ(tabs.btnEditPerennial->Enabled(), c.edit);
            EXPECT_EQ(tabs.btnDeletePerennial->Enabled(), c.del);
            EXPECT_EQ(tabs.btnEditPerennial->Caption(), QString::fromLatin1(c.caption));
            EXPECT_EQ(tabs.PerennialViewOnly, c.viewOnly);
            // With the buttons disabled double-clicking the list opens nothing.
            if (!c.edit)
                tabs.BtnPerennialsClick(1);
        }).Click(QStringLiteral("btnClose"));
        ShowFarmsAndPaddocks(10);
    }
}

// Rows the options hide close up: the rows below move up into the gap and the dialog shrinks by it.
// In the viticulture-only mode the season labels and the plant-count titles speak the user's terms.
TEST_F(Perennials, HiddenRowsCloseUpAndTheDialogShrinks)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, Current) VALUES (1, 50, 10, 1, 2, 1, -1)"));
    const bool oldVit = EditionFlags.UseViticulture;
    const auto restore = qScopeGuard([oldVit] { EditionFlags.UseViticulture = oldVit; });
    struct Case {
        const char* what;
        bool horticulture, vitOnly, adding;
        bool rootstockAndYield, sections;
        int height;        // the client height above the button row
        int sectionsTop;   // -1 when hidden
        const char* seasonLabel;
    };
    // The heights differ by the rows that are hidden. Without the retired row the dialog loses 580
    // - 554 = 26 and the sections move up by the same, 322 - 296 = 26. Without the rootstock and
    // yield rows both figures drop by 66: 580 to 514 and 322 to 256. A change to the height of a
    // row has to be carried through both columns.
    const QList<Case> cases{
        {"viticulture-only with horticulture", true, true, false, true, true, 580, 322, "Vintage Established"},
        {"the same, adding: no retired row", true, true, true, true, true, 554, 296, "Vintage Established"},
        {"horticulture", true, false, false, false, true, 514, 256, "Season Established"},
        {"neither", false, false, false, false, false, 259, -1, "Season Established"},
        {"viticulture-only without horticulture", false, true, false, false, false, 259, -1, "Vintage Established"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramOptions.Horticulture = c.horticulture;
        ProgramOptions.VitOnly = c.vitOnly;
        EditionFlags.UseViticulture = c.vitOnly;
        TTestScript script;
        AllowDiaryNotices(script);
        script.ExpectForm(QStringLiteral("PerennialsForm")).Do([&c](TForm& f) {
            auto& dlg = dynamic_cast<TPerennialsForm&>(f);
            // The fixed pixel figures hold at the design font only. The overlap check further down
            // compares the controls with each other and so runs at any font.
            if (AtDesignFont()) {
                EXPECT_EQ(f.ClientHeight() - dlg.paKeyButtons->Height(), c.height);
            }
            const int above = f.ClientHeight() - dlg.paKeyButtons->Height();
            // The controls are of different classes, so the list names QWidget* as the type they
            // share.
            for (QWidget* w : std::initializer_list<QWidget*>{dlg.cbRootstock, dlg.btnNewRootstock, dlg.edTargetYield, dlg.edTargetYieldPerHa})
                EXPECT_EQ(w->isVisibleTo(&f), c.rootstockAndYield) << w->objectName().toStdString();
            EXPECT_FALSE(dlg.cbClone->isVisibleTo(&f));
            EXPECT_EQ(dlg.cbRetiredYear->isVisibleTo(&f), !c.adding);
            EXPECT_EQ(dlg.lbRetired->isVisibleTo(&f), !c.adding);
            EXPECT_EQ(dlg.paSections->isVisibleTo(&f), c.sections);
            if (c.sections && AtDesignFont()) {
                EXPECT_EQ(dlg.paSections->y(), c.sectionsTop);
            }
            // Nothing shown runs under the button row.
            for (QWidget* w : f.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                // The button row lies below the limit by its nature, so it is left out, as is the
                // title panel.
                if (w->isVisibleTo(&f) && w != static_cast<QWidget*>(dlg.paKeyButtons) && w != static_cast<QWidget*>(dlg.paTitle)) {
                    EXPECT_LE(w->y() + w->height(), above) << w->objectName().toStdString();
                }
            }
            EXPECT_EQ(dlg.lbCropYear->Caption(), QString::fromLatin1(c.seasonLabel));
            // The plant-count title speaks of vines in the viticulture-only mode and must not do
            // so in the others.
            EXPECT_EQ(dlg.grdSections->Columns()[2]->Title().contains(QStringLiteral("Vines")), c.vitOnly);
        }).Click(QStringLiteral("btCancel"));
        // The dialog is cancelled in both branches, so planting 50 stays as inserted and can serve
        // the next case.
        if (c.adding)
            PerennialsForm::AddPerennialCrop(10, 5);
        else
            PerennialsForm::EditPerennialCrop(50, 5);
    }
}

// The planting is opened twice: first for editing, with its section locked because a job points at
// it, then for viewing. Both calls return false, as neither visit saves anything.
TEST_F(Perennials, SectionsInUseAreLockedAndAViewOnlyPlantingSavesNothing)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, PlantsPerMetre, Current) VALUES "
                        "(1, 50, 10, 1, 2, 1, 1.5, -1)"));
    Exec(QStringLiteral("INSERT INTO PerennialRowSections (ClientID, PerennialID, SectionID, SectionNumber, NumberOfRows) VALUES (1, 50, 51, 1, 2)"));
    // One job record on a row of section 51 is enough to lock the sections.
    Exec(QStringLiteral("INSERT INTO JobRowRecs (ClientID, JobNo, PdkID, PerennialID, SectionID, RowID) VALUES (1, 7, 10, 50, 51, 1)"));
    TTestScript script;
    AllowDiaryNotices(script);
    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TPerennialsForm&>(f);
        EXPECT_TRUE(dlg.SectionsLocked);
        EXPECT_FALSE(dlg.btnAddSection->Enabled());
        EXPECT_EQ(dlg.lbSectionsTitle->Caption(), QStringLiteral("Section Details (Partially Locked - In Use)"));
        Word key = '1';
        // Ctrl+Shift+1 is the key that unlocks the sections. It is pressed once without the
        // administrator's rights, where it must do nothing, and once with them.
        SetUserIsAdmin(false);
        dlg.FormKeyDown(key, ssCtrl | ssShift);
        EXPECT_TRUE(dlg.SectionsLocked) << "unlocking needs the write permission";
        SetUserIsAdmin(true);
        // The key is set again so that the second press does not depend on what the handler left
        // in the variable.
        key = '1';
        dlg.FormKeyDown(key, ssCtrl | ssShift);
        EXPECT_FALSE(dlg.SectionsLocked);
        EXPECT_TRUE(dlg.btnAddSection->Enabled());
    }).Click(QStringLiteral("btCancel"));
    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TPerennialsForm&>(f);
        EXPECT_FALSE(dlg.btOK->Enabled());
        EXPECT_FALSE(dlg.edArea->isEnabled());
        // The button is disabled, so this click must have no effect and the dialog must still be
        // there for btCancel.
        ClickFormButton(f, "btOK");
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(PerennialsForm::EditPerennialCrop(50, 5));
    // The third argument opens the planting as view-only. This call plays the second
    // PerennialsForm step, since the first has been used up by the call above.
    EXPECT_FALSE(PerennialsForm::EditPerennialCrop(50, 5, true));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM PerennialCrops")), QStringList{QStringLiteral("1")});
}

// The same call is made twice. No returns false and leaves the record; Yes returns true and
// removes it.
TEST_F(Perennials, DeletingAPlantingAsksFirstAndRemovesItsRecords)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, Current) VALUES (1, 50, 10, 1, 2, 1, -1)"));
    TTestScript script;
    AllowDiaryNotices(script);
    script.ExpectMessage(QStringLiteral("you want to Delete this record")).WithCaption(QStringLiteral("Remove a Perennial Crop")).Answer(mrNo);
    EXPECT_FALSE(PerennialsForm::DeletePerennialCrop(50));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PerennialCrops")).toInt(), 1);
    script.ExpectMessage(QStringLiteral("you want to Delete this record")).Answer(mrYes);
    EXPECT_TRUE(PerennialsForm::DeletePerennialCrop(50));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PerennialCrops")).toInt(), 0);
}

// With the season break in July, column 0 of the grid is July and column 11 June, so month 8 is
// column 1 and month 9 column 2. The stored 4.5 must appear under July and not in the seventh
// column.
TEST_F(Perennials, GrowthRatesRunFromTheSeasonBreakAndAreSavedWithThePaddock)
{
    SetConfigInteger(clDataset, QStringLiteral("SeasonBreak"), 7);
    Exec(QStringLiteral("INSERT INTO PdkGrowthRates (ClientID, PdkID, TheMonth, PGR) VALUES (1, 10, 7, 4.5)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        QTableWidget* grid = f.findChild<QTableWidget*>(QStringLiteral("grdPGR"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Jul"));
        EXPECT_EQ(grid->horizontalHeaderItem(11)->text(), QStringLiteral("Jun"));
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("4.5"));
        // The grid rewrites a typed rate at once to one decimal, so reading the cell back gives
        // the corrected text, and a text that is no number becomes 0.0.
        grid->item(0, 1)->setText(QStringLiteral("12.34"));
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("12.3"));
        grid->item(0, 2)->setText(QStringLiteral("abc"));
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("0.0"));
        EXPECT_EQ(list.tblPdkStats->State(), dsEdit) << "a typed rate puts the paddock into edit";
        // The rates have no save of their own: they are written when the paddock's record is
        // posted. The edit state checked above matters for this, since without it there would be
        // nothing to post.
        list.tblPdkStats->Post();
    }).Click(QStringLiteral("btnClose"));
    ShowFarmsAndPaddocks(10);
    // All twelve months are written, those without a rate as 0. Month 9 is 0 because of the "abc",
    // and month 7 keeps the 4.5 it was loaded with.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheMonth & ':' & PGR FROM PdkGrowthRates WHERE PdkID = 10 ORDER BY TheMonth")),
              (QStringList{"1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:4.5", "8:12.3", "9:0", "10:0", "11:0", "12:0"}));
}

// Ctrl+Shift+1 recalculates the areas and Ctrl+Shift+0 rebuilds the paddock summaries. The
// messages at the end of the test are answered in the order they are listed, so the first question
// gets No and the second Yes.
TEST_F(Perennials, RecalculatingAllAreasNeedsTheWritePermissionAndAsksFirst)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, Area, Current) VALUES (1, 50, 10, 2, -1)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([this](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        // Without the write permission the key must not even ask. A question here would use up the
        // No that is meant for the next press.
        list.WritePermission = false;
        Word key = '1';
        list.FormKeyDown(key, ssCtrl | ssShift);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Area FROM PerennialCrops")).toDouble(), 2.0) << "nothing asked, nothing changed";
        list.WritePermission = true;
        key = '1';
        list.FormKeyDown(key, ssCtrl | ssShift);  // No
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Area FROM PerennialCrops")).toDouble(), 2.0);
        key = '1';
        list.FormKeyDown(key, ssCtrl | ssShift);  // Yes
        // The planting has no rows, so its area of 2 is replaced by 0.01 once the question is
        // answered with Yes.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Area FROM PerennialCrops")).toDouble(), 0.01) << "a planting without rows";
        key = '0';
        list.FormKeyDown(key, ssCtrl | ssShift);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("recalculate ALL Perennial Areas")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("recalculate ALL Perennial Areas")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("rebuild ALL Paddock Summary Statistics")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    ShowFarmsAndPaddocks(10);
}

// The rows are opened twice: locked, where the labels alone can be changed, and unlocked, where
// plant counts and lengths can be changed and empty rows deleted. After that the section's figures
// are taken from the rows that are left.
TEST_F(Perennials, RowDetailsChangePlantSpacesAndTheSectionsFollowTheRows)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, PlantsPerMetre, Current) VALUES "
                        "(1, 50, 10, 1, 2, 1, 2, -1)"));
    Exec(QStringLiteral("INSERT INTO PerennialRowSections (ClientID, PerennialID, SectionID, SectionNumber, NumberOfRows) VALUES (1, 50, 51, 1, 4)"));
    // The rows start from 10 plants in the first to 40 in the last, with a factor of 2 between
    // plants and row length.
    GenerateSectionRows(50, 51, 10, 40, 4, 2);
    // The rights and the program flag outlive the test, so their old values are kept and put back
    // by the guard.
    TTavPermission* rights = TavPermission();
    ASSERT_TRUE(rights && rights->Cropping);
    const bool oldWrite = rights->Cropping->Write;
    const bool oldBrenmoor = ProgramFlags.BrenmoorCompanyFlag;
    const auto restore = qScopeGuard([&] {
        rights->Cropping->Write = oldWrite;
        ProgramFlags.BrenmoorCompanyFlag = oldBrenmoor;
    });
    rights->Cropping->Write = true;
    ProgramFlags.BrenmoorCompanyFlag = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("RowDetail")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TRowDetail&>(f);
        EXPECT_EQ(dlg.lbTotalRows->Caption(), QStringLiteral("Total Number of Rows : 4 "));
        EXPECT_FALSE(dlg.grdRows->EditCell(1, QStringLiteral("VineSpace"), 0)) << "locked: only the row labels change";
        dlg.grdRows->SetSelectedIndex(2);
        EXPECT_EQ(dlg.grdRows->SelectedField()->FieldName(), QStringLiteral("RowNumber")) << "the cursor stays on the row labels";
        // The new label stays on row 2 for the second visit, where that row is emptied and
        // deleted.
        EXPECT_TRUE(dlg.grdRows->EditCell(1, QStringLiteral("RowNumber"), QStringLiteral("2a")));
    }).Click(QStringLiteral("btnClose"));
    EXPECT_TRUE(ShowRowDetails(50, true, 2));
    script.ExpectForm(QStringLiteral("RowDetail")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TRowDetail&>(f);
        ASSERT_TRUE(dlg.btnDeleteRows->isVisibleTo(&f));
        // Plants and length follow each other in both directions. A count of 0 makes the length 0;
        // in the last row a length of 50 makes the count 50 / 2 = 25, in place of the 40 it had.
        EXPECT_TRUE(dlg.grdRows->EditCell(1, QStringLiteral("VineSpace"), 0));
        EXPECT_EQ(dlg.grdRows->CellText(1, QStringLiteral("RowLength")).toDouble(), 0.0);
        EXPECT_TRUE(dlg.grdRows->EditCell(3, QStringLiteral("RowLength"), 50));
        EXPECT_EQ(dlg.grdRows->CellText(3, QStringLiteral("VineSpace")).toInt(), 25) << "plant spaces from the length";
        // The row with no plants goes once the question is answered with Yes, which leaves three.
        dlg.btnDeleteRows->Click();
        EXPECT_EQ(dlg.lbTotalRows->Caption(), QStringLiteral("Total Number of Rows : 3 "));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("delete ALL rows with zero Plant Spaces")).Answer(mrYes);
    EXPECT_TRUE(ShowRowDetails(50, false, 2));
    // The first row still holds 10 plants and the last now 25, which gives 3|10|25 for the
    // section. The remaining labels are not renumbered: "2a" went with its row, and 1, 3 and 4
    // stay.
    UpdateSectionsFromRows(50);
    EXPECT_EQ(Rows(QStringLiteral("SELECT NumberOfRows, VineFirstRow, VineLastRow FROM PerennialRowSections")), QStringList{QStringLiteral("3|10|25")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowNumber FROM PerennialRowDetail ORDER BY RowID")), (QStringList{"1", "3", "4"}));
}

// The same change of variety is made twice: in a dialog that is refused and then cancelled, where
// the crop statistics must keep their variety, and in one that is saved, where they must follow.
TEST_F(Perennials, CropStatisticsFollowANewVarietyOnlyWhenThePlantingIsSaved)
{
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 3, 1, 'Merlot')"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, Current) VALUES (1, 50, 10, 1, 2, 1, -1)"));
    // The area of 7 differs from the planting's 1 on purpose, so that the area update by Alt+F9
    // can be seen in the result.
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, Year, CropCode, Area, CropID, VarietyID, PerennialID) VALUES "
                        "(1, 10, '2026', 'A', 7, 1, 2, 50)"));
    const QString stats = QStringLiteral("SELECT CropID, VarietyID, Area FROM CropStats");
    TTestScript script;
    AllowDiaryNotices(script);
    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([&](TForm& f) {
        auto& dlg = dynamic_cast<TPerennialsForm&>(f);
        EXPECT_EQ(dlg.cbVariety->Text(), QStringLiteral("Shiraz"));
        // The variety is looked up by name, so the test does not depend on its place in the list.
        dlg.cbVariety->UserSelect(dlg.cbVariety->Items().IndexOf(QStringLiteral("Merlot")));
        TypePerennialField(f, "edArea", QStringLiteral("9"));
        ClickFormButton(f, "btOK");  // refused: above the arable area
        EXPECT_EQ(Rows(stats), QStringList{QStringLiteral("1|2|7")}) << "nothing re-pointed before the checks pass";
        // Alt+F9 writes every planting's area to its crop statistics, then the dialog closes as cancelled.
        Word key = VK_F9;
        dlg.FormKeyDown(key, ssAlt);
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("cannot exceed")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("update your records to match the perennial cropped areas")).Answer(mrYes);
    EXPECT_FALSE(PerennialsForm::EditPerennialCrop(50, 5));
    // The area has become 1, the planting's saved area and not the 9 typed in the dialog, and it
    // stays although the dialog was cancelled. The variety is still 2, as the choice of Merlot was
    // never saved.
    EXPECT_EQ(Rows(stats), QStringList{QStringLiteral("1|2|1")});

    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([&](TForm& f) {
        auto& dlg = dynamic_cast<TPerennialsForm&>(f);
        dlg.cbVariety->UserSelect(dlg.cbVariety->Items().IndexOf(QStringLiteral("Merlot")));
        EXPECT_EQ(dlg.Record()->FieldByName("Clone")->AsString(), QString()) << "another variety clears the clone";
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(PerennialsForm::EditPerennialCrop(50, 5));
    EXPECT_EQ(Rows(stats), QStringList{QStringLiteral("1|3|1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID FROM PerennialCrops")), QStringList{QStringLiteral("3")});
}

// Two plantings are stepped through in the list to see that edits to the chosen one are posted on
// leaving it, dropped on a cancel, and that the list finds its place again after another dialog.
TEST_F(Perennials, TheViticultureAttributesOfTheChosenPlantingAndItsEmitters)
{
    ProgramOptions.VitOnly = true;
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, RowSpacing, EmmitterSpacing, CropYear, "
                        "Current) VALUES (1, 50, 10, 1, 2, 2, 2.5, 0.5, '2001', -1)"));
    // This planting has no spacings but a stored count of 99, so a calculated 0 can be told from
    // the old value.
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear, TotalEmmitters, Current) "
                        "VALUES (1, 51, 10, 1, 2, 1, '2002', 99, -1)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        TPdkPerennialTabs& tabs = *list.PerennialTabs;
        ASSERT_TRUE(tabs.qrySelected);
        EXPECT_EQ(tabs.qrySelected->FieldByName("AutoRecID")->AsInteger(), 50);
        tabs.btTotalEmittersCalculationPerennial->Click();
        EXPECT_EQ(tabs.qrySelected->FieldByName("TotalEmmitters")->AsInteger(), 16000) << "2 ha x 10000 / 2.5 / 0.5";
        // Moving on saves the 16000 to planting 50. The test makes no Post of its own, so the
        // check at the end would miss the figure if this step dropped it.
        tabs.qryPerennials->Next();  // the pending edit is posted first
        EXPECT_EQ(tabs.qrySelected->FieldByName("AutoRecID")->AsInteger(), 51);
        tabs.btTotalEmittersCalculationPerennial->Click();
        EXPECT_EQ(tabs.qrySelected->FieldByName("TotalEmmitters")->AsInteger(), 0) << "no spacings: no emitters";
        // The calculated 0 is thrown away, which is why planting 51 still has its 99 at the end.
        tabs.qrySelected->Cancel();
        // This opens the growth stage dialog, which the script cancels. The list must come back to
        // planting 51 and not to the first one.
        tabs.btnSetGrowthStage->Click();
        EXPECT_EQ(tabs.qrySelected->FieldByName("AutoRecID")->AsInteger(), 51) << "back on the same planting";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("TfmCropGrowthStages")).Answer(mrCancel);
    ShowFarmsAndPaddocks(10);
    EXPECT_EQ(Rows(QStringLiteral("SELECT AutoRecID, TotalEmmitters FROM PerennialCrops ORDER BY AutoRecID")), (QStringList{"50|16000", "51|99"}));
}

// Adding, refusing and deleting sections in one visit to the dialog. The four messages below the
// step are met in that order: no number, a number already taken, then the question about deleting,
// answered with No and with Yes.
TEST_F(Perennials, ASectionNeedsANumberOfItsOwn)
{
    struct Case {
        int number;
        const char* message;
    };
    TTestScript script;
    AllowDiaryNotices(script);
    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([this](TForm& f) {
        auto& dlg = dynamic_cast<TPerennialsForm&>(f);
        EXPECT_FALSE(dlg.btnAddSection->Enabled()) << "no plant spacing yet";
        EXPECT_FALSE(dlg.btnDeleteSection->Enabled());
        TypePerennialField(f, "edPlantsPerMetre", QStringLiteral("1.5"));
        EXPECT_TRUE(dlg.btnAddSection->Enabled());
        ClickFormButton(f, "btnAddSection");
        // Only the number of rows is entered. That is enough for the section to get its two rows,
        // so the plant counts can stay empty.
        dlg.grdSections->EditCell(0, QStringLiteral("NumberOfRows"), 2);
        dlg.navSections->Button(nbPost)->click();
        EXPECT_EQ(dlg.qrySections->FieldByName("SectionNumber")->AsInteger(), 1);
        // A new section is offered number 2, which is then overwritten with 0 or with the 1
        // already in use.
        for (const Case c : {Case{0, "Please specify the Section Number before proceeding."}, Case{1, "Section Number \"1\" already exists"}}) {
            ClickFormButton(f, "btnAddSection");
            EXPECT_EQ(dlg.qrySections->FieldByName("SectionNumber")->AsInteger(), 2) << "the next number";
            EXPECT_EQ(dlg.qrySections->FieldByName("NumberOfRows")->AsInteger(), 2) << "the row count of the section last posted";
            dlg.grdSections->EditCell(1, QStringLiteral("SectionNumber"), c.number);
            dlg.navSections->Button(nbPost)->click();  // refused: the section stays in insert
            EXPECT_EQ(dlg.qrySections->State(), dsInsert) << c.message;
            // The refused section is still being inserted, so it is cancelled before the next
            // round adds another; the number 2 and the row count of 2 are then offered afresh.
            dlg.navSections->Button(nbCancel)->click();
        }
        // A second section, then the first deleted: its rows go, the others keep their IDs.
        ClickFormButton(f, "btnAddSection");
        dlg.navSections->Button(nbPost)->click();
        const QString rows = QStringLiteral("SELECT SectionID & ':' & RowID FROM PerennialRowDetail ORDER BY RowID");
        ASSERT_EQ(Rows(rows).size(), 4);
        // The rows are sorted by ID, so the last two are those of the second section. They are
        // kept to compare with after the first section has gone.
        const QStringList second = Rows(rows).mid(2);
        // The delete button works on the current section, and after the post that is not sure to
        // be the first.
        dlg.qrySections->First();
        ClickFormButton(f, "btnDeleteSection");  // No
        EXPECT_EQ(Rows(rows).size(), 4);
        ClickFormButton(f, "btnDeleteSection");  // Yes
        EXPECT_EQ(Rows(rows), second);
        EXPECT_EQ(dlg.qrySections->RecordCount(), 1);
        EXPECT_TRUE(dlg.lbCalcArea->Caption().endsWith(QStringLiteral("of 2 rows in 1 sections."))) << dlg.lbCalcArea->Caption().toStdString();
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Please specify the Section Number before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Section Number \"1\" already exists")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Section : 1")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Section : 1")).Answer(mrYes);
    EXPECT_FALSE(PerennialsForm::AddPerennialCrop(10, 5));
}

// The three buttons fill the paddock's pasture figures from different sources: the default rates,
// the average of the paddock's own records, and the settings for the watch points.
TEST_F(Perennials, GrowthRatesFromTheDefaultsOrThePaddocksRecordsAndWatchPointsFromTheSettings)
{
    // With the season break in January the column is the month less one, so February is column 1,
    // March 2 and May 4.
    SetConfigInteger(clDataset, QStringLiteral("SeasonBreak"), 1);
    SetConfigInteger(clDataset, QStringLiteral("FOOHigh"), 3000);
    Exec(QStringLiteral("INSERT INTO PGRDefaults (ClientID, TheMonth, PGR) VALUES (1, 2, 15.25)"));
    // Two records in March average 20.05; one in May on another paddock does not count.
    Exec(QStringLiteral("INSERT INTO PastureRecs (ClientID, TheDate, PdkID, PGR) VALUES (1, #3/2/2026#, 10, 20)"));
    Exec(QStringLiteral("INSERT INTO PastureRecs (ClientID, TheDate, PdkID, PGR) VALUES (1, #3/20/2026#, 10, 20.1)"));
    Exec(QStringLiteral("INSERT INTO PastureRecs (ClientID, TheDate, PdkID, PGR) VALUES (1, #5/2/2026#, 11, 9)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
        auto& list = dynamic_cast<TPdkStatsForm&>(f);
        TPdkPerennialTabs& tabs = *list.PerennialTabs;
        QTableWidget* grid = tabs.grdPGR;
        tabs.btnDefaultPGR->Click();
        // The default of 15.25 is shown as 15.3, with the half rounded up.
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("15.3"));
        EXPECT_EQ(list.tblPdkStats->State(), dsEdit);
        tabs.btnCalcPGR->Click();
        // Calculating replaces the whole set: February has no records, so the default of 15.3 must
        // not stay behind. March averages (20 + 20.1) / 2 = 20.05, shown as 20.1.
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("0.0"));
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("20.1"));
        EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("0.0"));
        list.tblPdkStats->Cancel();
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("0.0")) << "a cancel reloads the paddock's own rates";
        // The click comes after the cancel, so it starts a fresh edit of the paddock. The step
        // makes no Post of its own, yet the figures must be in the table once the list has closed.
        tabs.btnDefaultPGR2->Click();
    }).Click(QStringLiteral("btnClose"));
    ShowFarmsAndPaddocks(10);
    // FOOHigh is the 3000 set above; the other three were not set in this test and come out at
    // their standard values.
    EXPECT_EQ(Rows(QStringLiteral("SELECT FOOatBreakOfSeason, FOOLow, FOOHigh, FOOResidual FROM PdkStats WHERE PdkID = 10")),
              QStringList{QStringLiteral("500|500|3000|2000")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkGrowthRates WHERE PdkID = 10")).toInt(), 12) << "saved with the paddock's post";
}

// A variety needs a crop and a clone needs a variety, so the first two buttons are answered with a
// message while nothing is chosen. A rootstock depends on neither and can be added straight away.
TEST_F(Perennials, NewVarietiesClonesAndRootstocksFromTheDialog)
{
    ProgramOptions.VitOnly = true;
    TTestScript script;
    AllowDiaryNotices(script);
    script.ExpectForm(QStringLiteral("PerennialsForm")).Do([](TForm& f) {
        auto& dlg = dynamic_cast<TPerennialsForm&>(f);
        EXPECT_TRUE(dlg.cbRootstock->isVisibleTo(&f));
        dlg.btnNewVariety->Click();  // no crop chosen
        dlg.btnNewClone->Click();    // no variety chosen
        dlg.btnNewRootstock->Click();
        EXPECT_EQ(dlg.cbRootstock->Text(), QStringLiteral("Ramsey"));
        EXPECT_EQ(dlg.Record()->FieldByName("Rootstock")->AsString(), QStringLiteral("Ramsey"));
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Please select a Crop before entering a new Variety.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please select a Crop before proceeding.")).Answer(mrOk);
    // One form serves for several kinds of name, so its caption is checked to see that it was
    // opened for rootstocks.
    script.ExpectForm(QStringLiteral("AddCloneName")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add a Rootstock"));
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edName"));
        SimulateTyping(edit, QStringLiteral("Ramsey"));
        // The focus does not leave the edit here, so the typed text is written to the field by
        // hand before OK.
        dynamic_cast<TDBEdit*>(edit)->UpdateRecord();
    }).Click(QStringLiteral("btOK"));
    EXPECT_FALSE(PerennialsForm::AddPerennialCrop(10, 5));
    // The rootstock is saved by its own dialog and so remains although the new planting was
    // cancelled.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Rootstock FROM Vit_Rootstocks")), QStringList{QStringLiteral("Ramsey")});
}
