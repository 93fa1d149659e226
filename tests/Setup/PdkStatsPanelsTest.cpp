// The detail panels of the Farms and Paddocks List: which panels each feature switch shows, and what
// the notes editor, the indicator paddock picker, the emitter spacing, the zones and Browse do with the
// paddock's record.

#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPanels.h"
#include "Setup/PdkStatsPerennialTabs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ImgList.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Shared/Fixture/NotesWindow.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every test starts from client 1 with one farm, Hill (12), and its paddocks North (5), South (6)
// and West (7). A test sets its switches and extra rows first, opens the list through OnPaddock,
// and checks the stored rows once the list has closed.
class PdkPanels : public DatasetFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes up before any row is inserted, and TearDown takes it down last,
        // after the flags are reset.
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 12, 'Hill')"));
        // Only North starts with row figures; South and West leave them NULL. The planting summary
        // test relies on both: it expects the 10 and 100 here, and the NULLs, to be replaced by
        // zeros.
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent, NumOfRows, AvRowLength) "
                            "VALUES (1, 5, 12, 'North', True, 10, 100)"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 6, 12, 'South', True)"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 7, 12, 'West', True)"));
    }
    void TearDown() override
    {
        // These flags are globals that outlive the fixture object, so a flag left on by one test
        // would show extra panels in the next.
        ProgramFlags = TProgramFlags();
        EditionFlags.SqlServerEdition = false;
        DatasetFixture::TearDown();
    }
    // Opens the list on the paddock and runs the steps on its panels.
    void OnPaddock(int PdkID, const std::function<void(TPdkStatsForm&)>& steps, TTestScript& script)
    {
        // The script has to know the form before ShowFarmsAndPaddocks opens it, because the steps
        // run while that call is in progress. The reference cast throws if another form turns up.
        // The click on btnClose comes after the steps, so edits still pending then go through the
        // list's normal closing path, and several tests check what that path saved.
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([&steps](TForm& f) { steps(dynamic_cast<TPdkStatsForm&>(f)); }).Click(
            QStringLiteral("btnClose"));
        ShowFarmsAndPaddocks(PdkID);
    }
};

// Reads one pixel near the top left corner of the button's picture: pure opaque green means notes.
// The null test comes first so that a button without a picture counts as having no notes and no
// pixel is read from an empty image.
bool ShowsHasNotes(const TBitBtn* button)
{
    return !button->Glyph().isNull() && button->Glyph().toImage().pixel(2, 2) == QColor(Qt::green).rgb();
}

// Looks the item up by its component name on the form, not on the panels object. The result is
// null when the name is unknown or belongs to something other than a menu item.
TMenuItem* PanelMenuItem(TForm& f, const char* name)
{
    return dynamic_cast<TMenuItem*>(f.FindComponent(QString::fromLatin1(name)));
}

} // namespace

TEST_F(PdkPanels, EachPanelFollowsItsFeatureSwitch)
{
    // The five booleans are filled by position, in the order gauge, indicator, projects, storage,
    // irrigation, so a new panel's flag must go in the same place in every row below.
    struct Case {
        const char* name;
        std::function<void()> set;
        bool gauge, indicator, projects, storage, irrigation;
        const char* gaugeCaption;
    };
    // Some rows come in pairs to show that one switch is not enough. Horticulture alone shows the
    // irrigation panel, but with VitOnly added it stays hidden; UseCapitalPaddocks shows the
    // projects panel only together with SqlServerEdition.
    const Case cases[] = {
        {"defaults", [] {}, true, true, false, false, false, "Rainfall Station"},
        {"no weather, no indicator paddocks", [] { ProgramOptions.Weather = false; ProgramOptions.IndicatorPaddocks = false; }, false,
         false, false, false, false, "Rainfall Station"},
        {"viticulture-only", [] { ProgramOptions.VitOnly = true; ProgramOptions.Horticulture = true; }, true, true, false, false, false,
         " Weather / Rainfall Station"},
        {"horticulture with irrigation", [] { ProgramOptions.Horticulture = true; }, true, true, false, false, true, "Rainfall Station"},
        {"capital paddocks of the server editions", [] { EditionFlags.SqlServerEdition = true; ProgramOptions.UseCapitalPaddocks = true; },
         true, true, true, false, false, "Rainfall Station"},
        {"capital paddocks outside them", [] { ProgramOptions.UseCapitalPaddocks = true; }, true, true, false, false, false,
         "Rainfall Station"},
        {"the storage firm", [] { ProgramFlags.BrenmoorCompanyFlag = true; }, true, true, false, true, false, "Rainfall Station"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults, so its set function states only what differs.
        // Without the reset, the Weather = false of the second case would still hide the gauge in
        // the third.
        ProgramOptions = TProgramOptions();
        ProgramFlags = TProgramFlags();
        EditionFlags.SqlServerEdition = false;
        c.set();
        // Each case opens the list anew with a script of its own, so no expectation carries over
        // from the case before.
        TTestScript script;
        OnPaddock(5, [&c](TPdkStatsForm& list) {
            TPdkDetailPanels& p = *list.DetailPanels;
            EXPECT_EQ(p.cbGauge->Visible(), c.gauge);
            EXPECT_EQ(p.btnNewGauge->Visible(), c.gauge);
            EXPECT_EQ(p.lbGauge->Caption(), QString::fromLatin1(c.gaugeCaption));
            EXPECT_EQ(p.paIndicator->Visible(), c.indicator);
            EXPECT_EQ(p.paProjects->Visible(), c.projects);
            // Checked in every case, whether or not the panel is visible.
            EXPECT_FALSE(p.paProjects->Enabled()) << "a read-only display";
            EXPECT_EQ(p.paStorage->Visible(), c.storage);
            EXPECT_EQ(p.SavePdkAs1->Visible(), c.storage);
            EXPECT_EQ(p.paIrrigation->Visible(), c.irrigation);
            // The value box stands on its page, under every panel shown above it.
            const QWidget* page = p.edValHa->parentWidget();
            // Both figures are in the page's own coordinates, as the page is the box's parent, so
            // this catches a box pushed off the bottom of the page when more panels are shown
            // above it.
            EXPECT_LE(p.edValHa->geometry().bottom(), page->height()) << "page height " << page->height();
            // A panel counts only if it is visible and starts left of the box's right edge. One
            // that stands wholly to the right of the box may reach lower without covering it.
            for (const TPanel* panel : {p.paIndicator, p.paProjects, p.paStorage, p.paIrrigation})
                if (panel->Visible() && panel->geometry().left() <= p.edValHa->geometry().right()) {
                    EXPECT_LT(panel->geometry().bottom(), p.edValHa->geometry().top()) << qPrintable(panel->Name());
                }
            EXPECT_TRUE(list.PageControl1->Enabled());
            EXPECT_FALSE(p.tsZones->TabVisible()) << "the client has no zones";
        }, script);
    }
}

// In the server editions a user with neither the write nor the limited permission only looks.
TEST_F(PdkPanels, TheServerEditionsEnableThePanelsForWritersAndLimitedUsersOnly)
{
    // The user is an administrator from SetUp, so the first expectation below holds before any
    // permission is taken away.
    EditionFlags.SqlServerEdition = true;
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        EXPECT_TRUE(list.PageControl1->Enabled());
        // The permissions are changed on the open form, and nothing follows from that until
        // ShowNode applies them to the controls again. Each change here is therefore followed by a
        // ShowNode or by selecting another node.
        list.WritePermission = false;
        list.LimitedPermission = true;
        list.ShowNode();
        EXPECT_TRUE(list.PageControl1->Enabled());
        EXPECT_FALSE(list.DetailPanels->btnNewGauge->Enabled()) << "a new gauge needs the write permission";
        list.LimitedPermission = false;
        list.ShowNode();
        EXPECT_FALSE(list.PageControl1->Enabled());
        // An empty paddock name makes FindNode return the farm's own node. Both permissions are
        // still off here, so the page control has to stay disabled on this path too.
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
        EXPECT_FALSE(list.PageControl1->Enabled()) << "a farm node";
        EXPECT_FALSE(list.btnNewPdk->Enabled()) << "New Paddock needs the write permission";
    }, script);
}

// With horticulture in the server editions a limited user edits the soils but not the areas or details.
TEST_F(PdkPanels, ALimitedHorticultureUserEditsTheSoilsButNotTheAreasOrDetails)
{
    EditionFlags.SqlServerEdition = true;
    ProgramOptions.Horticulture = true;
    // The fraction and the trailing space expected below show how the size is formatted while the
    // record is only being browsed.
    Exec(QStringLiteral("UPDATE PdkStats SET Size = 12.5 WHERE PdkID = 5"));
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        EXPECT_EQ(list.edSize->Text(), QStringLiteral("12.5 ")) << "read with a space while browsing";
        EXPECT_TRUE(list.edTreeArea->Enabled());
        list.WritePermission = false;
        list.LimitedPermission = true;
        list.ShowNode();
        TPdkDetailPanels& p = *list.DetailPanels;
        EXPECT_TRUE(list.PageControl1->Enabled());
        // The element type is spelled out because the controls are of different classes and the
        // compiler could not deduce a common pointer type from the braces. isEnabled also takes in
        // the parents, so a control on a disabled panel counts as disabled.
        for (QWidget* w : std::initializer_list<QWidget*>{list.edTreeArea, list.edIsCode, list.edLocation, p.paIndicator, p.btnNewGauge})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The counterpart of the list above: these stay usable for the limited user, and p.cbGauge
        // does so although the button for a new gauge beside it in the checks is off.
        for (QWidget* w : std::initializer_list<QWidget*>{list.cbSoil, list.cbSubSoil, p.cbGauge, p.btnNotes})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }, script);
}

TEST_F(PdkPanels, TheNotesEditorWritesThePaddocksNotesAndEmptyNotesAsNull)
{
    // The paddock starts with notes, so the first round proves that old text is replaced and the
    // second that it is cleared to NULL rather than to an empty string.
    Exec(QStringLiteral("UPDATE PdkStats SET Notes = 'Old' WHERE PdkID = 5"));
    TTestScript script;
    // The expectations are used in the order they are added, one for each click on the notes
    // button: new text, empty text, then the cancelled edit below.
    for (const char* text : {"Sprayed for weeds", ""})
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([text](TForm& f) {
            dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QString::fromLatin1(text));
        }).Click(QStringLiteral("btOK"));
    // Cancelling after the text was changed must leave the record alone, so "Lost" may not appear
    // in the third row read.
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QStringLiteral("Lost"));
    }).Click(QStringLiteral("btCancel"));
    QStringList seen;
    OnPaddock(5, [&](TPdkStatsForm& list) {
        for (int i = 0; i < 3; ++i) {
            list.DetailPanels->btnNotes->Click();
            // Read from the database after each round and not only at the end, since the later
            // rounds would hide what the first one wrote. Rows gives a NULL field as the word
            // NULL, which tells it apart from an empty text.
            seen << Rows(QStringLiteral("SELECT Notes FROM PdkStats WHERE PdkID = 5")).value(0).trimmed();
            // The editor must leave the dataset neither in edit nor in insert state, whether it
            // was confirmed or cancelled.
            EXPECT_EQ(list.tblPdkStats->State(), dsBrowse);
        }
    }, script);
    EXPECT_EQ(seen, (QStringList{"Sprayed for weeds", "NULL", "NULL"}));
}

// The notes button's picture says whether the paddock on show has notes or linked documents, and
// follows the notes editor.
TEST_F(PdkPanels, TheNotesButtonPictureShowsWhetherThePaddockHasNotes)
{
    TNotesWindow window;
    SetMainWindow(&window);
    // Declared after the window, so it runs before the window is destroyed and the global main
    // window pointer never refers to a dead object.
    const auto forget = qScopeGuard([] { SetMainWindow(nullptr); });
    Exec(QStringLiteral("UPDATE PdkStats SET Notes = 'Fenced' WHERE PdkID = 5"));
    // West gets a linked document and no notes, so its picture can only come from the document.
    Exec(QStringLiteral("UPDATE PdkStats SET LinkedDocuments = 'map.pdf' WHERE PdkID = 7"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QStringLiteral("Resown"));
    }).Click(QStringLiteral("btOK"));
    OnPaddock(5, [](TPdkStatsForm& list) {
        TBitBtn* button = list.DetailPanels->btnNotes;
        // The button must also be found by name on the form itself. A failed ASSERT leaves only
        // this lambda; the script still goes on to close the list.
        ASSERT_EQ(list.FindComponent(QStringLiteral("btnNotes")), button);
        struct Case {
            const char* paddock;
            bool hasNotes;
        };
        for (const Case& c : {Case{"North", true}, Case{"South", false}, Case{"West", true}}) {
            list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString::fromLatin1(c.paddock)));
            EXPECT_EQ(ShowsHasNotes(button), c.hasNotes) << c.paddock;
        }
        // The loop ended on West, so South has to be selected again; the notes are then written to
        // paddock 6, the one that had none.
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("South")));
        button->Click();
        EXPECT_TRUE(ShowsHasNotes(button)) << "notes just written";
        // Coming straight from a paddock with notes, the picture must be cleared and not merely
        // left as it was.
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
        EXPECT_FALSE(ShowsHasNotes(button)) << "a farm node";
    }, script);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Notes FROM PdkStats WHERE PdkID = 6")), QStringList{"Resown"});
}

// The picker offers the farm's other indicator paddocks; clearing a paddock's indicator flag leaves no
// paddock naming it.
TEST_F(PdkPanels, IndicatorPaddocksArePickedFromTheFarmAndForgottenWhenTheFlagIsCleared)
{
    // The comparison gives each row a definite True or False, so South becomes the farm's only
    // indicator paddock and no flag stays NULL.
    Exec(QStringLiteral("UPDATE PdkStats SET IsIndicatorPdk = (PdkID = 6)"));
    // West already names South, so clearing South's flag has a reference to remove on a paddock
    // that is never shown in this test.
    Exec(QStringLiteral("UPDATE PdkStats SET IndicatorPdkID = 6 WHERE PdkID = 7"));
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        TPdkDetailPanels& p = *list.DetailPanels;
        EXPECT_FALSE(p.cbxIsIndicatorPdk->Checked());
        // An assertion that stops the steps, since the next line reads item 0 and would have
        // nothing to read in an empty list.
        ASSERT_EQ(p.cbIndicatorPdk->Items().Count(), 1);
        EXPECT_EQ(p.cbIndicatorPdk->Items().Strings(0), QStringLiteral("South"));
        EXPECT_TRUE(p.cbIndicatorPdk->Enabled());
        p.cbIndicatorPdk->SetItemIndex(0);
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("South")));  // posts North
        EXPECT_TRUE(p.cbxIsIndicatorPdk->Checked());
        EXPECT_FALSE(p.cbIndicatorPdk->Enabled()) << "an indicator paddock names none";
        // The click unticks South's flag, and closing the list saves it. By then North, picked
        // above, and West, set by SQL, both name South, and both must end up NULL.
        p.cbxIsIndicatorPdk->click();
    }, script);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, IsIndicatorPdk, IndicatorPdkID FROM PdkStats ORDER BY PdkID")),
              (QStringList{"5|False|NULL", "6|False|NULL", "7|False|NULL"}));
}

// The picker's paddocks are read once a farm and read again once a paddock was written, so a paddock
// that became an indicator paddock is offered on the next paddock shown.
TEST_F(PdkPanels, APaddockMadeAnIndicatorIsOfferedOnTheNextPaddockShown)
{
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 13, 'Vale')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent, IsIndicatorPdk) VALUES (1, 8, 13, 'Creek', True, True)"));
    // Limited to farm 12 so that Creek on the other farm keeps its flag. Vale's paddock then shows
    // that the offer changes with the farm.
    Exec(QStringLiteral("UPDATE PdkStats SET IsIndicatorPdk = (PdkID = 6) WHERE FarmID = 12"));
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        TPdkDetailPanels& p = *list.DetailPanels;
        // Reads the items afresh at each call, so the same lambda can be used after every change
        // of node.
        const auto offered = [&p] {
            QStringList names;
            for (int i = 0; i < p.cbIndicatorPdk->Items().Count(); ++i)
                names << p.cbIndicatorPdk->Items().Strings(i);
            return names;
        };
        EXPECT_EQ(offered(), QStringList{"South"});
        list.SelectNode(list.FindNode(QStringLiteral("Vale"), QStringLiteral("Creek")));
        EXPECT_EQ(offered(), QStringList()) << "the other farm's only indicator paddock is the one shown";
        // Going back to Hill must bring back its own list and not the empty one last read for
        // Vale.
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("West")));
        EXPECT_EQ(offered(), QStringList{"South"});
        // Ticks the flag on West. The change is only in the open record until the next selection
        // posts it, and that post is what makes the paddocks be read again.
        p.cbxIsIndicatorPdk->click();
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("North")));  // posts West
        EXPECT_EQ(offered(), (QStringList{"South", "West"}));
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("South")));
        EXPECT_EQ(offered(), QStringList{"West"}) << "the paddock shown is not offered";
    }, script);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID FROM PdkStats WHERE IsIndicatorPdk <> 0 ORDER BY PdkID")), (QStringList{"6", "7", "8"}));
}

// The planting summary of a paddock shown is written where its row differs, and the row shown is the
// one written; the plants caption gives the current plantings' area.
TEST_F(PdkPanels, APaddockShownHoldsItsPlantingSummary)
{
    // South has 2 units of area in a current planting and 3 in one that is no longer current. The
    // second has much larger figures, so counting it by mistake would show at once.
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, Area, Current, NumOfRows, TotalPlants, AvRowLength) "
                        "VALUES (1, 50, 6, 2, True, 4, 200, 50)"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, Area, Current, NumOfRows, TotalPlants, AvRowLength) "
                        "VALUES (1, 51, 6, 3, False, 9, 900, 90)"));
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        // SetUp stored 10 rows for North; they have been replaced on opening because the summary
        // of no plantings is zero.
        EXPECT_EQ(list.tblPdkStats->FieldByName("NumOfRows")->AsInteger(), 0) << "North has no plantings";
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("South")));
        EXPECT_EQ(list.tblPdkStats->FieldByName("PdkID")->AsInteger(), 6);
        EXPECT_EQ(list.tblPdkStats->FieldByName("NumOfRows")->AsInteger(), 4);
        EXPECT_EQ(list.tblPdkStats->FieldByName("TotalPlants")->AsInteger(), 200);
        // The area at the end is 2 and not 5, so the planting that is not current is left out of
        // the caption.
        EXPECT_TRUE(list.PerennialTabs->lbPlantsPerHa->Caption().endsWith(QStringLiteral("(2 %1)").arg(AreaUnitShort())))
            << qPrintable(list.PerennialTabs->lbPlantsPerHa->Caption());
        // The query lists both plantings, unlike the summary, which takes only the current one.
        EXPECT_EQ(list.PerennialTabs->qryPerennials->RecordCount(), 2);
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QStringLiteral("West")));
        EXPECT_EQ(list.PerennialTabs->qryPerennials->RecordCount(), 0) << "the plantings follow the paddock shown";
    }, script);
    // South's density is 200 plants over an area of 2, giving 100. North loses its seeded 10 and
    // 100, and West's NULLs become zeros, because each paddock was shown at some point in the
    // steps.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, NumOfRows, TotalPlants, AvRowLength, PlantsPerHa FROM PdkStats ORDER BY PdkID")),
              (QStringList{"5|0|0|0|0", "6|4|200|50|100", "7|0|0|0|0"}));
}

TEST_F(PdkPanels, AnEmitterSpacingAboveZeroGivesTheEmittersOfTheRows)
{
    ProgramOptions.Horticulture = true;
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        // The rows of the paddock's plantings, as their summary gives them.
        list.tblPdkStats->Edit();
        // Showing the paddock has just set its row figures to zero, as it has no plantings, so the
        // figures from SetUp are gone and must be put back here before the spacing is entered.
        list.tblPdkStats->FieldByName("NumOfRows")->SetAsInteger(10);
        list.tblPdkStats->FieldByName("AvRowLength")->SetAsFloat(100);
        list.tblPdkStats->Post();
        // 10 rows of 100 make 1000, and 1000 / 0.8 = 1250 emitters. The spacing of 0 is then
        // stored as it is, but nothing is divided by it and the 1250 stays.
        for (const char* spacing : {"0.8", "0"}) {
            list.tblPdkStats->Edit();
            // The text is set while the record is in edit state, and the Post that follows writes
            // the spacing and the total together.
            list.DetailPanels->edEmmitterSpacing->SetText(QString::fromLatin1(spacing));
            list.tblPdkStats->Post();
        }
    }, script);
    EXPECT_EQ(Rows(QStringLiteral("SELECT EmmitterSpacing, TotalEmmitters FROM PdkStats WHERE PdkID = 5")), QStringList{"0|1250"})
        << "a spacing of 0 keeps the total";
}

TEST_F(PdkPanels, TheZonesOfTheClientShowTheirTabAndAreListedUnderTheirLayer)
{
    // Wet Corner has the lower zone ID and map ID, yet Crest is expected first, so the tree does
    // not simply follow the order of the rows. Gully belongs to South and must not be listed for
    // North.
    Exec(QStringLiteral("INSERT INTO PdkZones (ClientID, PdkZoneID, PdkID, PdkZoneName, MapID) VALUES (1, 1, 5, 'Wet Corner', 11)"));
    Exec(QStringLiteral("INSERT INTO PdkZones (ClientID, PdkZoneID, PdkID, PdkZoneName, MapID) VALUES (1, 2, 5, 'Crest', 12)"));
    Exec(QStringLiteral("INSERT INTO PdkZones (ClientID, PdkZoneID, PdkID, PdkZoneName, MapID) VALUES (1, 3, 6, 'Gully', 13)"));
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        TPdkDetailPanels& p = *list.DetailPanels;
        EXPECT_TRUE(p.tsZones->TabVisible());
        EXPECT_TRUE(PanelMenuItem(list, "ZoneLayerOptions1")->Visible());
        EXPECT_EQ(p.tsZones->PageIndex() + 1, list.findChild<TTabSheet*>(QStringLiteral("tsNotes"))->PageIndex()) << "before Notes";
        // Both zones share one layer node at the top level. The counts are asserted because child
        // nodes are read by index afterwards.
        ASSERT_EQ(p.tvZones->topLevelItemCount(), 1);
        QTreeWidgetItem* layer = p.tvZones->topLevelItem(0);
        ASSERT_EQ(layer->childCount(), 2);
        EXPECT_TRUE(layer->child(0)->text(0).startsWith(QStringLiteral("Crest [")));
        EXPECT_TRUE(layer->child(1)->text(0).startsWith(QStringLiteral("Wet Corner [")));
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
        EXPECT_EQ(p.tvZones->topLevelItemCount(), 0) << "no paddock selected";
    }, script);
}

TEST_F(PdkPanels, BrowseShowsThePaddockStatisticsAndSaveAsChangesNothing)
{
    // SavePdkAs1 is shown only with this flag, as the panel cases above check.
    ProgramFlags.BrenmoorCompanyFlag = true;
    TTestScript script;
    // The browser may show notices of what it calls that is not built.
    script.ExpectMessage(QStringLiteral("not been implemented")).Always();
    // Stays at -1 if the browser never opens or has no grid, so the final check cannot pass by
    // accident.
    int rows = -1;
    script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&rows](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Paddock Areas and Statistics Records"));
        if (auto* grid = f.findChild<QAbstractItemView*>())
            rows = grid->model()->rowCount();
    }).Click(QStringLiteral("CloseButton"));
    // Taken before the list opens and compared after it closes: an extra row or a change in any of
    // these columns would show.
    const QString paddocks = QStringLiteral("SELECT PdkID, FarmID, Pdk, Size, AArea, SeedArea, Notes FROM PdkStats ORDER BY PdkID");
    const QStringList before = Rows(paddocks);
    OnPaddock(5, [](TPdkStatsForm& list) {
        // Called directly because the steps never open the menu, and the enabled state is checked
        // right after.
        list.DetailPanels->UpdateMenus();
        EXPECT_TRUE(list.DetailPanels->SavePdkAs1->Enabled());
        list.DetailPanels->SavePdkAs1->Click();
        list.DetailPanels->btnBrowse->Click();
    }, script);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(Rows(paddocks), before);
}

// A dairy farm's paddock in New Zealand is on the milking platform or part of the run-off, not both;
// the farm shows the grazable areas of each.
TEST_F(PdkPanels, MilkingPlatformAndRunOffOfADairyFarmsPaddocks)
{
    SetCurrentCountry(new TCountry(1));
    const auto country = qScopeGuard([] { SetCurrentCountry(nullptr); });
    ProgramOptions.LivestockInUse = true;
    Exec(QStringLiteral("UPDATE Farms SET IsDairyFarm = True"));
    // Each paddock's grazable area equals its ID, so the farm's totals of 5, 6 and 7 tell which
    // paddocks were added up.
    Exec(QStringLiteral("UPDATE PdkStats SET Size = 100, DseArea = PdkID, IsOnMilkingPlatform = (PdkID = 6), IsPartOfTheRunOff = (PdkID = 7)"));
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        TPdkDetailPanels& p = *list.DetailPanels;
        ASSERT_TRUE(p.cbxIsOnMilkingPlatform->Visible());
        EXPECT_TRUE(p.cbxIsPartOfTheRunOff->Visible());
        list.tblPdkStats->Edit();
        p.cbxIsOnMilkingPlatform->click();
        // North ends up in the run-off only. Were the first tick kept, the platform total below
        // would be 5 + 6 = 11 instead of 6.
        p.cbxIsPartOfTheRunOff->click();  // clears the milking platform
        list.tblPdkStats->Post();
        list.SelectNode(list.FindNode(QStringLiteral("Hill"), QString()));
        EXPECT_FALSE(p.cbxIsOnMilkingPlatform->Visible());
        EXPECT_TRUE(p.lbMilkingPlatformArea->Visible());
        // The space before the figure matters: without it a total such as 16 would also match.
        EXPECT_TRUE(p.lbMilkingPlatformArea->Caption().endsWith(QStringLiteral(" 6")));
        EXPECT_TRUE(p.lbRunOffArea->Caption().endsWith(QStringLiteral(" 12"))) << "5 and 7";
    }, script);
    EXPECT_EQ(Rows(QStringLiteral("SELECT IsOnMilkingPlatform, IsPartOfTheRunOff FROM PdkStats WHERE PdkID = 5")), QStringList{"False|True"});

    // Not a dairy farm: no boxes.
    Exec(QStringLiteral("UPDATE Farms SET IsDairyFarm = False"));
    // The same script takes a second expected form, for a second opening of the list on the same
    // paddock.
    OnPaddock(5, [](TPdkStatsForm& list) { EXPECT_FALSE(list.DetailPanels->cbxIsOnMilkingPlatform->Visible()); }, script);
}

// Closing with a grazable area above the total resets it, says so and keeps the form open once.
TEST_F(PdkPanels, ClosingWithAGrazableAreaAboveTheTotalResetsItAndStaysOpen)
{
    ProgramOptions.LivestockInUse = true;
    Exec(QStringLiteral("UPDATE PdkStats SET Size = 40, DseArea = 50 WHERE PdkID = 5"));
    TTestScript script;
    // The message names both figures, and only one is expected: by the second attempt to close,
    // the area has already been reset to 40 and no longer exceeds the total.
    script.ExpectMessage(QStringLiteral("The Grazable Area you have entered for this paddock is 50, which is greater than the Total Area of 40."))
        .Answer(mrOk);
    OnPaddock(5, [](TPdkStatsForm& list) {
        // The first call resets the area and refuses to close, the second allows it. The click on
        // btnClose after the steps then closes the list without another message.
        EXPECT_FALSE(list.CloseQuery());
        EXPECT_TRUE(list.CloseQuery());
    }, script);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DseArea FROM PdkStats WHERE PdkID = 5")), QStringList{QStringLiteral("40")});
}

TEST_F(PdkPanels, ToolBarCaptionsAreCutToTheirButtons)
{
    // Measured with the application's own font, so the checks below hold whatever font the tests
    // run with instead of relying on fixed widths.
    const QFontMetrics metrics(QApplication::font());
    const int width = 110;
    // The space for the term and its dots is the button's width less that of six underscores.
    const int room = width - metrics.horizontalAdvance(QStringLiteral("______"));
    EXPECT_EQ(FitNewButtonCaption(metrics, width, QStringLiteral("Farm"), 5, QStringLiteral("Farm")), QStringLiteral("New Farm ..."));
    const QString cut = FitNewButtonCaption(metrics, width, QStringLiteral("Agricultural Holding"), 5, QStringLiteral("Agri."));
    ASSERT_TRUE(cut.startsWith(QStringLiteral("New Agricult")) && cut.endsWith(QStringLiteral(" ..."))) << cut.toStdString();
    // Takes off "New " in front and " ..." behind, four characters each, which leaves the cut
    // term.
    const QString term = cut.mid(4, cut.length() - 8);
    EXPECT_LE(metrics.horizontalAdvance(term + QStringLiteral(" ...")), room);
    // Together with the line above this pins the cut exactly: the term fits, and the same term
    // with one more letter does not.
    EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("Agricultural Holding").left(term.length() + 1) + QStringLiteral(" ...")), room)
        << "cut one letter at a time, no further than needed";
    EXPECT_EQ(FitNewButtonCaption(metrics, 40, QStringLiteral("Agricultural Holding"), 5, QStringLiteral("Agri.")), QStringLiteral("New Agri. ..."))
        << "cut below five letters";
    // Here the least length is 8 letters and the fallback has 7, so the fallback is used as given
    // and not measured against that length.
    EXPECT_EQ(FitNewButtonCaption(metrics, 40, QStringLiteral("Management Block"), 8, QStringLiteral("Managem")), QStringLiteral("New Managem ..."));
}

// The storage firm's General Details tab: the storage panel takes its place above the value box, and
// the paddock's fertiliser store is picked by typing its name into the drop-down, then kept when the
// list is closed with its button.
TEST_F(PdkPanels, TheFertiliserStoreIsPickedByNameOnTheStoragePanel)
{
    ProgramFlags.BrenmoorCompanyFlag = true;
    // Each string holds the last three values of a row: ID, name and whether it is an inventory
    // store. Silo is not one, which is why two items are expected in the drop-down.
    for (const char* store : {"31, 'Main Shed', True", "32, 'River Store', True", "33, 'Silo', False"})
        Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, InventoryStore) VALUES (1, %1)").arg(QLatin1String(store)));
    TTestScript script;
    OnPaddock(5, [](TPdkStatsForm& list) {
        TPdkDetailPanels& p = *list.DetailPanels;
        // Asks whether the panel would be shown on its page, which holds even while another tab is
        // in front.
        ASSERT_TRUE(p.paStorage->isVisibleTo(p.paStorage->parentWidget()));
        EXPECT_LT(p.paStorage->geometry().bottom(), p.edValHa->geometry().top()) << "the value box stays under the panel";
        EXPECT_EQ(p.cbFertLocation->Items().Count(), 2) << "only the inventory stores";
        p.cbFertLocation->setFocus();
        QTest::mouseClick(p.cbFertLocation, Qt::LeftButton);
        // The click may have opened the drop-down. Escape goes to the popup if there is one and
        // otherwise to the box itself, so the typing that follows reaches the box with the list
        // closed.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : static_cast<QWidget*>(p.cbFertLocation), Qt::Key_Escape);
        // Five letters are enough to complete the name to River Store, the only entry that begins
        // so.
        QTest::keyClicks(p.cbFertLocation, QStringLiteral("River"));
        EXPECT_EQ(p.cbFertLocation->currentText(), QStringLiteral("River Store"));
    }, script);
    // The steps never post the record, so the 32 was saved by closing the list. The chemical store
    // and the other paddocks must stay NULL.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, FertLocationID, ChemLocationID FROM PdkStats ORDER BY PdkID")),
              (QStringList{"5|32|NULL", "6|NULL|NULL", "7|NULL|NULL"}));
}

// The model attributes a viticulture-only grower picks for the selected planting are saved when the
// list closes (they were dropped); a save that fails is not swallowed and keeps the change, and
// closing again saves it.
TEST_F(PdkPanels, APlantingsModelAttributesPickedAreSavedWhenTheListCloses)
{
    ProgramOptions.VitOnly = ProgramOptions.Horticulture = ProgramOptions.Perennial = true;
    // Puts all the options back however the test ends, also when an assertion returns early.
    const auto options = qScopeGuard([] { ProgramOptions = TProgramOptions(); });
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, Area, Current) VALUES (1, 50, 5, 2, True)"));
    TTestScript script;
    OnPaddock(5, [this](TPdkStatsForm& list) {
        ASSERT_EQ(list.PerennialTabs->qryPerennials->RecordCount(), 1);
        // The tab is brought to the front first, so the boxes are worked on the page the user
        // would see.
        GridDriving::ClickTab(list.PageControl1, list.PerennialTabs->tsPerennials);
        for (const auto& [name, text] : {std::pair{"cbEndUse", "Late wine"}, std::pair{"cbIrrigationType", "Undervine Sprinkler"}}) {
            auto* box = FindControl<TwwDBComboBox>(list.PerennialTabs->paViti, QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            // findText gives -1 when the text is missing, so the assertion below keeps an invalid
            // index from being selected.
            const int at = box->findText(QLatin1String(text));
            ASSERT_GE(at, 0) << text;
            GridDriving::Activate(box);
            box->UserSelect(at);
        }
        TestSupport::TWriteFault fault;
        fault.Table = QStringLiteral("PerennialCrops");
        fault.Kind = TestSupport::TWriteKind::Update;
        // The fault hits only updates of PerennialCrops and lasts as long as this object, that is,
        // to the end of the steps. The click on btnClose comes after that, so the second attempt
        // can save.
        TestSupport::TInjectedFault failing(QStringLiteral("TavLocal"), fault);
        // The failure goes to the error trap that the close button runs under, the list open.
        EXPECT_THROW(list.CloseQuery(), std::exception);
        // The failed attempt wrote neither attribute. The picks now exist only in the open form.
        EXPECT_EQ(Rows(QStringLiteral("SELECT EndUse, IrrigationType FROM PerennialCrops WHERE AutoRecID = 50")), QStringList{"NULL|NULL"});
    }, script);
    script.Verify();
    // The table holds codes and not the texts picked: 1 for Late wine and 4 for Undervine
    // Sprinkler. They are there only if the picks survived the failed save.
    EXPECT_EQ(Rows(QStringLiteral("SELECT EndUse, IrrigationType FROM PerennialCrops WHERE AutoRecID = 50")), QStringList{"1|4"});
}
