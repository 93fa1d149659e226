// The area page's source lists over a freshly installed dataset with the paddocks "Creek" (30 ha,
// wheat on 20) and "Flat" (10 ha, barley on 8): outlines and grids by the display settings, the marks
// that follow the selection across lists, management groups, valves, the tabs each operation gets, the
// single-area panel and the buttons.

#include "Cropping/Entry/AreaPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <QFile>
#include <QScopeGuard>

namespace {

// These numbers repeat the CropIDs written as literals in the inserts of SetUp, and MarkCrop
// compares them with TAreaInfo::CropID, so a change here must be made in the SQL as well.
constexpr int Wheat = 901, Barley = 902;

// A test first changes op, the options or the dataset, then calls Open to build the page, drives
// it with clicks and reads the outcome from the page's controls and from WizardData. The page
// works on process-wide globals, so SetUp copies the three option records and TearDown writes them
// back.
class AreaViews : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // A fatal assertion in the base set-up merely returns from that function. Without this
        // check the inserts below would run against a dataset that may not have been made.
        if (HasFatalFailure())
            return;
        // The copies are taken after the base set-up, so they hold the settings it left.
        // TheTabsFollowTheOperation also uses two of them to start its cases from the same state.
        savedOptions = ProgramOptions;
        savedFlags = ProgramFlags;
        savedEdition = EditionFlags;
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 902, 'Barley', 'Cereal')"));
        // The crop covers 20 of Creek's 30 ha. Crop code 'A' marks this planted area, while the
        // whole paddock appears in the lists with code '#', and the tests tell the two apart by
        // that code.
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 21, '2005', 'A', 901, -1, 20, True)"));
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 22, '2005', 'A', 902, -1, 8, True)"));
        op.Name = QStringLiteral("Fertiliser Applications");
        op.OperationID = AreaRules::OpFertiliser;
        op.NeedArea = true;
        // The wizard gets the address of the member, not a copy. A test can therefore change op at
        // any time before Open, and what the page writes, such as MultipleAllowed or NeedArea, can
        // be read back from op.
        WizardData.Operation = &op;
        WizardData.Year = QStringLiteral("2005");
        // The list is owned by the fixture. Leaving the page through kxWizardPanel1Exit fills it
        // with the chosen areas, and TearDown frees it.
        WizardData.AreaList = new TAreaList;
    }
    void TearDown() override
    {
        // The page goes first, while the list, the options and op that it worked with still exist.
        page.reset();
        // EditingWithPages installs a callback in this global. Default hooks put here keep it from
        // answering in the next test.
        ActivityEditorHooks = TActivityEditorHooks();
        ProgramOptions = savedOptions;
        ProgramFlags = savedFlags;
        EditionFlags = savedEdition;
        // The areas are released before the list that holds their pointers. GoogleTest runs
        // TearDown even when SetUp returned early, so the list may not have been created.
        if (WizardData.AreaList)
            FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        // The global outlives the fixture, so it must not keep a pointer to the deleted list.
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    // Builds a page and takes it through the wizard's create, new and entry steps in that order.
    // Options must be set before the first step. A second call replaces the page but leaves
    // WizardData as it is, and the new page is constructed before the old one is destroyed.
    void Open(int options = 0)
    {
        page = std::make_unique<TAreaPanelForm>(nullptr);
        page->Options = options;
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
    }
    // The editor's state with the pages of the activities given, so the page tests them.
    void EditingWithPages(std::initializer_list<int> activities)
    {
        WizardData.EditingExisting = true;
        WizardData.EditActivityID = 7;
        // The array behind an initializer_list ends with the caller's statement, but the hook is
        // called later, during Open. The numbers are therefore copied into a QList that the lambda
        // holds by value.
        const QList<int> pages(activities);
        ActivityEditorHooks.HasActivity = [pages](int id) { return pages.contains(id); };
    }
    // Returns the first node whose text contains the given text, counting from 1 as the outline
    // does. A missing node records a failure and gives -1, but the test runs on because the
    // failure is not fatal.
    static int NodeIndex(TCustomMultiOutline* outline, const QString& text)
    {
        for (int i = 1; i <= outline->ItemCount(); ++i)
            if (outline->Items(i)->Text().contains(text))
                return i;
        ADD_FAILURE() << "no node " << text.toStdString() << " in " << outline->Name().toStdString();
        return -1;
    }
    // Looks up one area by paddock and crop code and tells whether its node is selected. A missing
    // node is reported as a failure of its own, so an EXPECT_FALSE around this call can't pass
    // unnoticed because the area isn't listed.
    static bool Marked(TCustomMultiOutline* outline, int pdk, const QString& cropCode)
    {
        for (int i = 1; i <= outline->ItemCount(); ++i)
            if (auto* area = dynamic_cast<TAreaInfo*>(outline->Items(i)->Data);
                area && outline->Items(i)->GetLevel() == 2 && area->PdkID == pdk && area->CropCode == cropCode)
                return outline->Items(i)->Select();
        ADD_FAILURE() << "no node of paddock " << pdk << " " << cropCode.toStdString();
        return false;
    }
    // Headings are counted along with areas, so a result of 0 means that no node of the outline is
    // selected.
    static int MarkedCount(TCustomMultiOutline* outline)
    {
        int count = 0;
        for (int i = 1; i <= outline->ItemCount(); ++i)
            count += outline->Items(i)->Select() ? 1 : 0;
        return count;
    }
    // This acts as a click, so it toggles: with several areas allowed, a second call for the same
    // crop takes the area out again. The search is confined to the crop outline.
    void MarkCrop(int cropID)
    {
        MarkNode(page->moCroppedAreas, [cropID](const TAreaInfo& a) { return a.CropID == cropID; });
    }
    // Toggles a whole paddock in the paddock outline, unlike MarkCrop, which picks the planted
    // part.
    void MarkPaddock(int pdk)
    {
        MarkNode(page->moUnCroppedAreas, [pdk](const TAreaInfo& a) { return a.PdkID == pdk; });
    }

    // Declared before page because members are destroyed in reverse order: the page, which reaches
    // op through WizardData, is gone before op.
    PadWizard::TOperation op;
    std::unique_ptr<TAreaPanelForm> page;
    TProgramOptions savedOptions;
    TProgramFlags savedFlags;
    TEditionFlags savedEdition;
};

// Outlines are the default view; a node marked in one list is marked in every list that shows the
// same area, a heading marks or unmarks all its areas, and clearing removes every mark.
TEST_F(AreaViews, MarksFollowTheSelectionAcrossTheOutlines)
{
    // The group mixes Creek's wheat with the whole of Flat, so its heading has to work on areas
    // that come from two different source lists.
    Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES (1, 'North', '2005', 21, 'A')"));
    Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES (1, 'North', '2005', 22, '#')"));
    Open();
    EXPECT_TRUE(page->moCroppedAreas->Visible());
    EXPECT_FALSE(page->grdCroppedAreas->Visible());
    EXPECT_TRUE(page->moUnCroppedAreas->Visible());
    EXPECT_TRUE(page->moCroppedAreas->MultiSelect());
    // Wheat was inserted first and stands on the first paddock, yet Barley leads, which shows that
    // the headings don't follow the order of insertion.
    ASSERT_EQ(page->moCroppedAreas->Items(1)->Text(), QStringLiteral("Barley")) << "crop headings, crop first";
    EXPECT_EQ(page->moCroppedAreas->Items(1)->ChildCount(), 1);
    ASSERT_TRUE(page->tbsMgmntGroups->TabVisible());
    EXPECT_EQ(page->tbsMgmntGroups->Caption(), QStringLiteral("2005 Management Groups"));
    EXPECT_TRUE(page->btnMaintainMgmntGroups->Visible());
    EXPECT_EQ(page->pgSourceAreas->ActivePage(), page->tbsCroppedAreas) << "crop areas are offered first";

    MarkCrop(Wheat);
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->SelectedArea(1)->PdkID, 21);
    // Row 0 of the grid holds the headings, so the first area is in row 1. Column 5 is the worked
    // area, here the 20 ha under wheat and not the paddock's 30.
    EXPECT_EQ(page->grdSelectedAreas->Cells(5, 1), QStringLiteral("20"));
    EXPECT_TRUE(Marked(page->moMgmntGroups, 21, QStringLiteral("A"))) << "the group's entry of the same area is marked";

    // The group's heading: one member marked, so the click unmarks all; a second click chooses all.
    ClickNode(page->moMgmntGroups, NodeIndex(page->moMgmntGroups, QStringLiteral("North")));
    EXPECT_EQ(page->SelectedCount(), 0);
    EXPECT_FALSE(Marked(page->moCroppedAreas, 21, QStringLiteral("A")));
    ClickNode(page->moMgmntGroups, NodeIndex(page->moMgmntGroups, QStringLiteral("North")));
    ASSERT_EQ(page->SelectedCount(), 2);
    EXPECT_TRUE(Marked(page->moCroppedAreas, 21, QStringLiteral("A")));
    EXPECT_TRUE(Marked(page->moUnCroppedAreas, 22, QStringLiteral("#"))) << "the whole paddock of the group";
    // The total adds 20 ha of Creek's wheat and the 10 ha of the whole paddock Flat.
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 30);

    // Choosing Flat's barley takes the whole paddock Flat out, in the lists too.
    MarkCrop(Barley);
    // The count stays at 2 because one area came and one went: Creek's wheat remains, Flat's
    // barley is added and the whole of Flat is dropped, as the two would count the same land
    // twice.
    ASSERT_EQ(page->SelectedCount(), 2);
    EXPECT_FALSE(Marked(page->moUnCroppedAreas, 22, QStringLiteral("#")));
    EXPECT_FALSE(Marked(page->moMgmntGroups, 22, QStringLiteral("#")));
    EXPECT_TRUE(Marked(page->moCroppedAreas, 22, QStringLiteral("A")));

    // Unmarking removes.
    MarkCrop(Wheat);
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->SelectedArea(1)->CropID, Barley);

    page->ClearSelectedAreas();
    // The clearing came from the page and not from a click in an outline, so this checks that the
    // marks in all three outlines are brought into line with the empty selection.
    EXPECT_EQ(MarkedCount(page->moCroppedAreas) + MarkedCount(page->moUnCroppedAreas) + MarkedCount(page->moMgmntGroups), 0);
}

// "Display as a list" and "Display Collapsed" switch the view at once and are kept for the next page.
// A heading's areas join and leave the chosen grid together: an area that conflicts with one chosen
// earlier in the same click still takes that one's place, the rows stay one after another with no
// blank between or after them, and the total follows the rows.
TEST_F(AreaViews, AHeadingChoosesItsAreasTogetherWithoutGaps)
{
    // Each string supplies two values, the paddock and the crop code. Creek is in the group twice,
    // as crop 'A' and as the whole paddock '#', so the heading's own members conflict with each
    // other.
    for (const char* area : {"21, 'A'", "21, '#'", "22, 'A'"})
        Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES (1, 'Mixed', '2005', %1)").arg(QString::fromLatin1(area)));
    Open();
    ClickNode(page->moMgmntGroups, NodeIndex(page->moMgmntGroups, QStringLiteral("Mixed")));
    ASSERT_EQ(page->SelectedCount(), 2) << "one area of Creek (the later of the two) and Flat's barley";
    // Three rows are the heading row and the two areas that remain of the group's three members.
    EXPECT_EQ(page->grdSelectedAreas->RowCount(), 3) << "no blank row left after the areas";
    // The sum is taken from the grid so that the check holds whichever of Creek's areas stays: 20
    // + 8 = 28 with its wheat, or 30 + 8 = 38 with the whole paddock.
    double worked = 0;
    bool creek = false, flat = false;
    for (int row = 1; row <= 2; ++row) {
        const TAreaInfo* area = page->SelectedArea(row);
        ASSERT_NE(area, nullptr) << "row " << row;
        creek |= area->PdkID == 21;
        flat |= area->PdkID == 22 && area->CropCode == QLatin1String("A");
        // SelectedAreaRow must be the inverse of SelectedArea, also after an area has been
        // replaced during the same click.
        EXPECT_EQ(page->SelectedAreaRow(area), row);
        worked += page->grdSelectedAreas->Cells(5, row).toDouble();
    }
    EXPECT_TRUE(creek && flat);
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, worked);
    EXPECT_GT(worked, 0);

    // A second click: some are marked, so all leave; the grid keeps its one blank row.
    ClickNode(page->moMgmntGroups, NodeIndex(page->moMgmntGroups, QStringLiteral("Mixed")));
    EXPECT_EQ(page->SelectedCount(), 0);
    // An empty selection has two rows, the headings and one blank line, so the row count alone
    // doesn't tell one chosen area from none. SelectedCount has to be used for that.
    EXPECT_EQ(page->grdSelectedAreas->RowCount(), 2);
    EXPECT_TRUE(page->grdSelectedAreas->Cells(0, 1).isEmpty());
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 0);
    EXPECT_EQ(MarkedCount(page->moCroppedAreas) + MarkedCount(page->moUnCroppedAreas) + MarkedCount(page->moMgmntGroups), 0);

    // Chosen one by one and then by the heading: the one already chosen keeps its row, the others follow.
    MarkCrop(Barley);
    ASSERT_EQ(page->SelectedCount(), 1);
    page->ClearSelectedAreas();
    MarkPaddock(22);
    ASSERT_EQ(page->SelectedCount(), 1);
    // The whole of Flat is not a member of this group, so none of the heading's areas is marked
    // and the click chooses instead of clearing. Flat's barley then ousts the whole paddock and
    // Creek supplies the second area.
    ClickNode(page->moMgmntGroups, NodeIndex(page->moMgmntGroups, QStringLiteral("Mixed")));
    ASSERT_EQ(page->SelectedCount(), 2) << "Flat's barley took the whole paddock Flat's place";
    EXPECT_EQ(page->grdSelectedAreas->RowCount(), 3);
    EXPECT_NE(page->SelectedArea(1), nullptr);
    EXPECT_NE(page->SelectedArea(2), nullptr);
}

// The crop list is turned into a grid and the paddock list is collapsed. Using a different setting
// on each list lets the second page show that they are remembered separately.
TEST_F(AreaViews, DisplaySettingsSwitchTheViewAndAreRemembered)
{
    Open();
    // The mark is set before any switching, so that the refilled paddock outline further down has
    // one to carry over.
    MarkPaddock(21);
    page->cbxCroppedAreasDisplayAsList->click();
    EXPECT_TRUE(page->grdCroppedAreas->Visible());
    EXPECT_FALSE(page->moCroppedAreas->Visible());
    EXPECT_FALSE(page->cbxCroppedAreasCollapseExpandOutline->Enabled()) << "collapsing applies to the outline only";
    int rows = 0;
    // Counting starts below the heading row and takes in just the rows that carry an area object,
    // so a blank row would not be mistaken for a crop area.
    for (int row = 1; row < page->grdCroppedAreas->RowCount(); ++row)
        rows += dynamic_cast<TAreaInfo*>(page->grdCroppedAreas->Objects(0, row)) ? 1 : 0;
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(page->moCroppedAreas->ItemCount(), 0) << "the hidden outline holds nothing";

    page->cbxUnCroppedAreasCollapseExpandOutline->click();
    ASSERT_GT(page->moUnCroppedAreas->ItemCount(), 0);
    EXPECT_FALSE(page->moUnCroppedAreas->Items(1)->Expanded()) << "farm headings collapsed";
    EXPECT_TRUE(Marked(page->moUnCroppedAreas, 21, QStringLiteral("#"))) << "the refilled outline keeps the mark";
    // The page is left and closed through the wizard's own steps before Open makes the next one.
    // Replacing the page by Open alone would skip them.
    page->kxWizardPanel1Exit();
    page->kxWizardPanel1Destroy();

    Open();
    EXPECT_TRUE(page->cbxCroppedAreasDisplayAsList->Checked());
    EXPECT_TRUE(page->grdCroppedAreas->Visible());
    EXPECT_TRUE(page->cbxUnCroppedAreasCollapseExpandOutline->Checked());
    EXPECT_FALSE(page->cbxUnCroppedAreasDisplayAsList->Checked());
    EXPECT_FALSE(page->moUnCroppedAreas->Items(1)->Expanded());
}

// An operation on one area: the single-area panel shows it, its edits write the grid, and a second
// choice replaces the first.
TEST_F(AreaViews, OneAreaIsShownAndSizedOnTheSingleAreaPanel)
{
    // This flag alone turns the page to single selection: it selects the single-area tab, switches
    // the outline to one mark and hides the management groups.
    op.MultipleAllowed = false;
    // With no pages given, the hook answers false for every activity.
    EditingWithPages({});
    Open();
    EXPECT_EQ(page->pgSelectedAreas->ActivePage(), page->SingleAreaTab);
    EXPECT_FALSE(page->moUnCroppedAreas->MultiSelect());
    EXPECT_FALSE(page->tbsMgmntGroups->TabVisible()) << "groups choose several areas";
    MarkPaddock(21);
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->PdkInfo->Caption(), QStringLiteral(" Creek"));
    EXPECT_EQ(page->FarmInfo->Caption(), QStringLiteral(" Home"));
    EXPECT_EQ(page->SeasonInfo->Caption(), QStringLiteral(" 2005"));
    // A whole paddock starts with its full size as the worked area, so both fields show 30 until
    // the user types another figure.
    EXPECT_EQ(page->TheAreaInfo->Caption(), QStringLiteral("30"));
    EXPECT_EQ(page->WorkedArea->Text(), QStringLiteral("30"));
    EXPECT_TRUE(page->WorkedArea->Visible());
    EXPECT_TRUE(Marked(page->moUnCroppedAreas, 21, QStringLiteral("#")));

    // Changing the text is enough to update the grid cell and the total, from 30 to 12.5. The page
    // doesn't have to be left first.
    page->WorkedArea->SetText(QStringLiteral("12.5"));
    EXPECT_EQ(page->grdSelectedAreas->Cells(5, 1), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 12.5);

    MarkPaddock(22);
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->PdkInfo->Caption(), QStringLiteral(" Flat"));
    EXPECT_FALSE(Marked(page->moUnCroppedAreas, 21, QStringLiteral("#")));
    // Exit copies the selection to WizardData.AreaList. One entry, for Flat, shows that the
    // replaced Creek has not been left behind.
    page->kxWizardPanel1Exit();
    ASSERT_EQ(WizardData.AreaList->Count(), 1);
    EXPECT_EQ(WizardData.AreaList->Items(0)->PdkID, 22);
    page->ClearSelectedAreas();
    EXPECT_EQ(page->PdkInfo->Caption(), QString()) << "no area: the panel is blank";
}

// Which source tabs each operation gets.
TEST_F(AreaViews, TheTabsFollowTheOperation)
{
    // One row of the table: a change applied to the starting state, followed by the tabs and panel
    // expected from it.
    struct Case {
        const char* what;
        std::function<void()> set;
        bool crops, paddocks, groups, selection;
        // A pointer to member names the expected tab without needing a page, since the table is
        // built before Open creates a page for each case.
        TTabSheet* TAreaPanelForm::*active;
    };
    // The lambdas run inside the loop, after the reset. Some results are not plain to see: without
    // crop areas the groups disappear as well, without paddocks they stay, and pasture monitoring
    // hides the selection panel though it still offers the groups.
    const std::vector<Case> cases = {
        {"fertiliser", [] {}, true, true, true, true, &TAreaPanelForm::tbsCroppedAreas},
        {"paddocks only", [this] { op.UsesCroppedAreas = false; }, false, true, false, true, &TAreaPanelForm::tbsUnCroppedAreas},
        {"crops only", [this] { op.UsesPaddocks = false; }, true, false, true, true, &TAreaPanelForm::tbsCroppedAreas},
        {"one area", [this] { op.MultipleAllowed = false; }, true, true, false, true, &TAreaPanelForm::tbsCroppedAreas},
        {"pasture monitoring", [this] { op.OperationID = AreaRules::OpPastureMonitoring; }, true, true, true, false,
         &TAreaPanelForm::tbsCroppedAreas},
        {"crop diary edition", [] { EditionFlags.CropDiaryEdition = true; }, true, true, false, true, &TAreaPanelForm::tbsCroppedAreas},
        {"paddock zones in crop monitoring",
         [this] {
             // Zones change the operation itself: NeedArea starts false and crop areas start
             // allowed, and the page reverses both. The checks after the loop read op as this case
             // leaves it, so it has to remain the last one.
             ProgramOptions.PdkZones = true;
             op.OperationID = AreaRules::OpDiseasesPestsMonitoring;
             op.NeedArea = false;
             EditingWithPages({6});
         },
         false, true, false, true, &TAreaPanelForm::tbsUnCroppedAreas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The operation is overwritten in place, which keeps the pointer in WizardData.Operation
        // valid while removing what the previous case and its page wrote to it.
        op = PadWizard::TOperation();
        op.OperationID = AreaRules::OpFertiliser;
        op.NeedArea = true;
        ProgramOptions = savedOptions;
        EditionFlags = savedEdition;
        WizardData.EditingExisting = false;
        c.set();
        Open();
        EXPECT_EQ(page->tbsCroppedAreas->TabVisible(), c.crops);
        EXPECT_EQ(page->tbsUnCroppedAreas->TabVisible(), c.paddocks);
        EXPECT_EQ(page->tbsMgmntGroups->TabVisible(), c.groups);
        EXPECT_EQ(page->btnMaintainMgmntGroups->Visible(), c.groups);
        EXPECT_FALSE(page->tbsValves->TabVisible());
        EXPECT_EQ(page->pgSelectedAreas->Visible(), c.selection);
        // unique_ptr has no ->* operator, so the page is dereferenced before the member pointer is
        // applied.
        EXPECT_EQ(page->pgSourceAreas->ActivePage(), (*page).*c.active);
        if (c.paddocks) {
            EXPECT_GT(page->moUnCroppedAreas->ItemCount(), 0) << "the paddock list is filled";
        }
    }
    EXPECT_TRUE(op.NeedArea) << "zones: an area is needed";
    EXPECT_FALSE(op.UsesCroppedAreas);

    // The edition is changed on the page still open from the last case. Its groups button is
    // hidden there, so the handler is called directly.
    EditionFlags.CropDiaryEdition = true;
    // The block is written out so that the message can be compared. If nothing is thrown, the line
    // after the call records the failure.
    try {
        page->btnMaintainMgmntGroupsClick();
        ADD_FAILURE() << "groups in the crop diary edition";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sorry, no management groups in TAV Lite"));
    }
}

// Irrigation by valves: only the valves are offered; a valve stands for the paddocks it waters.
TEST_F(AreaViews, AValveChoosesThePaddocksItWaters)
{
    // East waters Creek. The second valve has no name and waters Flat, which brings out how the
    // page shows a valve it can't name.
    Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 71, 'Bore')"));
    Exec(QStringLiteral("INSERT INTO Valves (ClientID, ValveID, Valve, PumpID) VALUES (1, 81, 'East', 71)"));
    Exec(QStringLiteral("INSERT INTO Valves (ClientID, ValveID, Valve, PumpID) VALUES (1, 82, '', 71)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 81, 21, 30, 100)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 82, 22, 10, 40)"));
    op.Name = QStringLiteral("Irrigation");
    op.OperationID = AreaRules::OpIrrigation;
    EditingWithPages({11});
    // Irrigation by valves as the first page decides it: irrigation and horticulture on, valves in use.
    ProgramOptions.Irrigation = ProgramOptions.Horticulture = ProgramOptions.UseValves = true;
    ProgramFlags.HorticultureFlag = true;
    WizardData.RecordByValves = true;
    Open();
    EXPECT_TRUE(page->tbsValves->TabVisible());
    EXPECT_EQ(page->pgSourceAreas->ActivePage(), page->tbsValves);
    EXPECT_FALSE(page->tbsCroppedAreas->TabVisible());
    EXPECT_FALSE(page->tbsUnCroppedAreas->TabVisible());
    EXPECT_FALSE(page->tbsMgmntGroups->TabVisible());
    // Open passed 0, so both bits were set by the page itself.
    EXPECT_EQ(page->Options & 3, 3) << "valve operations set both option bits";
    EXPECT_EQ(page->grdSelectedAreas->Cells(1, 0), QStringLiteral(" Valve"));
    // Two nodes for two valves mean that the pump gets no heading. The valves are top nodes here,
    // so Marked, which looks at level 2, can't be used on this outline.
    ASSERT_EQ(page->moValves->ItemCount(), 2);

    ClickNode(page->moValves, NodeIndex(page->moValves, QStringLiteral("East")));
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->SelectedArea(1)->PdkID, 21);
    EXPECT_EQ(page->grdSelectedAreas->Cells(1, 1), QStringLiteral("East"));
    EXPECT_FALSE(page->grdSelectedAreas->SelectCell(5, 1)) << "nothing is typed in a valve operation";
    // The nameless valve is found by testing for empty text. NodeIndex looks for contained text,
    // and an empty string is contained in any text, so it would return the first node.
    for (int i = 1; i <= page->moValves->ItemCount(); ++i)
        if (page->moValves->Items(i)->Text().isEmpty())
            ClickNode(page->moValves, i);
    ASSERT_EQ(page->SelectedCount(), 2);
    EXPECT_EQ(page->grdSelectedAreas->Cells(1, 2), QStringLiteral("<Unknown Valve - Please Fix>"));
    // A second click on a chosen valve takes its paddock out. Flat moves up from row 2 to row 1,
    // where the next check finds it.
    ClickNode(page->moValves, NodeIndex(page->moValves, QStringLiteral("East")));
    ASSERT_EQ(page->SelectedCount(), 1) << "unmarking the valve removes its paddock";
    EXPECT_EQ(page->SelectedArea(1)->PdkID, 22);

    // As a list the valves are one column; a click on a chosen valve takes its paddocks out.
    page->cbxUseValvesList->click();
    ASSERT_TRUE(page->grdValves->Visible());
    EXPECT_EQ(page->grdValves->Cells(0, 0), QStringLiteral("Valve"));
    for (int row = 1; row < page->grdValves->RowCount(); ++row)
        if (page->grdValves->Cells(0, row).isEmpty())
            page->SourceRowClicked(page->grdValves, row, false);
    EXPECT_EQ(page->SelectedCount(), 0);
    // This time the page is closed without kxWizardPanel1Exit, and the display setting must be
    // kept all the same.
    page->kxWizardPanel1Destroy();
    Open();
    EXPECT_TRUE(page->cbxUseValvesList->Checked()) << "kept for valve operations";
}

// "&Row Details" is offered with row selection (not to a caller that asks without) and opens the row
// picker, whose Cancel leaves the worked areas; the one-job box sits after the last button shown.
TEST_F(AreaViews, RowDetailsAndTheButtonRow)
{
    ProgramOptions.RowSelection = true;
    ProgramFlags.HorticultureFlag = true;
    Open();
    EXPECT_TRUE(page->btnRowDetails->Visible());
    EXPECT_FALSE(page->btnRowDetails->Enabled()) << "no area yet";
    EXPECT_FALSE(page->btnClearSelectedAreas->Enabled());
    MarkPaddock(21);
    MarkPaddock(22);
    EXPECT_TRUE(page->btnRowDetails->Enabled());
    EXPECT_TRUE(page->btnClearSelectedAreas->Enabled());
    // The positions are computed from the neighbouring button, with a gap of 4 between buttons and
    // 8 before the box, so the check doesn't depend on fixed widths.
    EXPECT_EQ(page->btnRowDetails->Left(), page->btnMaintainMgmntGroups->Left() + page->btnMaintainMgmntGroups->Width() + 4);
    EXPECT_EQ(page->cbOneJobNo->Left(), page->btnRowDetails->Left() + page->btnRowDetails->Width() + 8);
    {
        // The script answers the modal form that the click opens, which would otherwise wait for a
        // user. The callback turns what the script reports into a test failure.
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickRowsForm")).Click(QStringLiteral("btCancel"));
        page->btnRowDetails->click();
        script.Verify();
    }
    EXPECT_EQ(page->grdSelectedAreas->Cells(5, 1), QStringLiteral("30"));
    // Cancel leaves Creek's 30 and Flat's 10 as they were.
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 40);

    Open(4);
    EXPECT_FALSE(page->btnRowDetails->Visible()) << "option 4 leaves row details out";
    // An operation without crop areas gets no management groups, so their button disappears and
    // the row details button must move left into the space.
    op.UsesCroppedAreas = false;
    Open(0);
    EXPECT_FALSE(page->btnMaintainMgmntGroups->Visible());
    EXPECT_EQ(page->btnRowDetails->Left(), page->btnMaintainMgmntGroups->Left()) << "in the groups button's place";
}

// The disease models of a viticulture client: one perennial area, its weather station shown, and no
// leaving while the station has no converted data; "&Update" runs the conversion where it is built.
TEST_F(AreaViews, DiseaseModelsNeedTheStationsData)
{
    ProgramOptions.VitOnly = true;
    // Both crop areas are tied to a perennial planting, but just Flat gets a weather station
    // below. Creek thus leads to the first refusal and Flat to the second.
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 5 WHERE PdkID = 21"));
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 6 WHERE PdkID = 22"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 61, 'Hill Station')"));
    Exec(QStringLiteral("UPDATE PdkStats SET GaugeID = 61 WHERE PdkID = 22"));
    op.Name = QStringLiteral("Pests and Diseases Models");
    op.OperationID = AreaRules::OpDiseaseModels;
    op.MultipleAllowed = false;
    op.UsesPaddocks = false;
    WizardData.TheDate = EncodeDate(2005, 3, 12);
    Open();
    EXPECT_EQ(page->tbsCroppedAreas->Caption(), QStringLiteral("Varieties"));
    EXPECT_EQ(page->nbSingleArea->ActivePage(), QStringLiteral("Phenology"));
    EXPECT_EQ(page->pgSelectedAreas->ActivePage(), page->SingleAreaTab);
    MarkCrop(Wheat);
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_FALSE(page->btnUpdateWeather->Enabled()) << "Creek has no station";
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The page shows its message and then raises EAbort, the VCL's silent exception, to stop
        // the wizard from moving on. The script checks the first and EXPECT_THROW the second.
        script.ExpectMessage(QStringLiteral("Please configure a Weather Station for this paddock")).Answer(mrOk);
        EXPECT_THROW(page->kxWizardPanel1Exit(), EAbort);
        script.Verify();
    }
    {
        // Without the viticulture library the station has no converted weather, and no notice says so.
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // With one area allowed, Barley replaces Wheat. The script expects nothing, so a dialog
        // opened by this click would count as a failure.
        MarkCrop(Barley);
        script.Verify();
    }
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->pnlWeatherStation->Caption(), QStringLiteral("Hill Station"));
    EXPECT_TRUE(page->btnUpdateWeather->Enabled());
    EXPECT_EQ(page->pnlWeatherLastUpdated->Caption(), QString()) << "nothing converted";
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage(QStringLiteral("You must have data for this Weather Station before proceeding.")).Answer(mrOk);
        // Flat has a station, so the earlier check passes and the exit is now refused for the lack
        // of data.
        EXPECT_THROW(page->kxWizardPanel1Exit(), EAbort);
        script.Verify();
    }
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage(QStringLiteral("Function has not been implemented yet.")).Answer(mrOk);
        page->btnUpdateWeather->click();
        script.Verify();
    }
    // Neither the refused exit nor the failed update may lose the chosen area.
    EXPECT_EQ(page->SelectedCount(), 1);
}

// The season's perennial crop areas are made on entry, so a planting appears among the crop areas.
TEST_F(AreaViews, PerennialAreasOfTheSeasonAreMadeOnEntry)
{
    // The planting runs from 2003 to 2008 and so covers the season 2005. Its record number 500
    // comes back as the area's PerennialID, and its 2 ha differ from the other areas in the
    // dataset.
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, MapLinkID, Area, CropYear, RetiredYear) "
                        "VALUES (1, 500, 22, 901, -1, 0, 2, '2003', '2008')"));
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // Making the areas brings up a progress form during Open, so the script has to be in place
        // before the page is built.
        script.ExpectForm(QStringLiteral("fmProgress"));
        Open();
    }
    bool found = false;
    for (int i = 1; i <= page->moCroppedAreas->ItemCount(); ++i)
        if (auto* area = dynamic_cast<TAreaInfo*>(page->moCroppedAreas->Items(i)->Data))
            found = found || (area->PdkID == 22 && area->PerennialID == 500);
    EXPECT_TRUE(found) << "Flat's planting is offered";
    // MarkCrop(Wheat) would not do here, because Creek's wheat has the same crop as this planting.
    // The perennial number is unique to it.
    MarkNode(page->moCroppedAreas, [](const TAreaInfo& a) { return a.PerennialID == 500; });
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->grdSelectedAreas->Cells(4, 1), QStringLiteral("2"));
}

// With general overheads recorded, an overheads paddock is chosen alone: the lists and the page turn
// to single selection until it is taken out again.
TEST_F(AreaViews, AnOverheadsPaddockIsChosenAlone)
{
    SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), true);
    // The setting is kept in the configuration, which TearDown doesn't write back. The guard
    // switches it off again even when a failed ASSERT returns from the test early.
    const auto overheadsOff = qScopeGuard([] { SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false); });
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, 30, -20, 'Office', 1, 1, 1, True)"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 30, '2005')"));
    Open();
    // The tab is changed as a user would do it. The switch to single selection rearranges the
    // page, and the check further down makes sure that it doesn't jump back to the crop areas.
    ASSERT_TRUE(page->pgSourceAreas->UserChangePage(page->tbsUnCroppedAreas));
    MarkPaddock(21);
    MarkPaddock(30);
    ASSERT_EQ(page->SelectedCount(), 1) << "the overheads paddock replaces the selection";
    EXPECT_EQ(page->SelectedArea(1)->PdkID, 30);
    // The page writes this into the operation through WizardData.Operation, so it has to restore
    // the flag when the overheads paddock leaves, as the second half of the test checks.
    EXPECT_FALSE(op.MultipleAllowed);
    EXPECT_FALSE(page->moUnCroppedAreas->MultiSelect());
    EXPECT_FALSE(page->moCroppedAreas->MultiSelect());
    EXPECT_EQ(page->pgSelectedAreas->ActivePage(), page->SingleAreaTab);
    EXPECT_EQ(page->PdkInfo->Caption(), QStringLiteral(" Office"));
    EXPECT_EQ(page->pgSourceAreas->ActivePage(), page->tbsUnCroppedAreas) << "the user's tab is kept";
    EXPECT_FALSE(Marked(page->moUnCroppedAreas, 21, QStringLiteral("#")));

    page->RemoveSelectedRow(1);
    EXPECT_TRUE(op.MultipleAllowed);
    EXPECT_TRUE(page->moUnCroppedAreas->MultiSelect());
    EXPECT_EQ(page->pgSelectedAreas->ActivePage(), page->MultiAreaTab);
    MarkPaddock(21);
    MarkPaddock(22);
    EXPECT_EQ(page->SelectedCount(), 2);
}

// With debugging on, the page's routines nest their Start and End lines and the totals are logged.
TEST_F(AreaViews, TheDebugLogNestsThePagesRoutines)
{
    Open();
    // Logging starts after Open, so the file covers the selection and the exit and not the
    // building of the page.
    SetDebugLogging(true);
    const auto off = qScopeGuard([] { SetDebugLogging(false); });
    // An older log could already contain the expected lines. The result is ignored because there
    // may be no file to remove.
    QFile::remove(DebugLogFileName());
    MarkPaddock(21);
    page->kxWizardPanel1Exit();
    QFile file(DebugLogFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString log = QString::fromUtf8(file.readAll());
    for (const char* line : {"Start AreaPanel.AddSelection()", "End AreaPanel.AddSelection()", "Adding Area : Creek (Home)",
                             "Start AreaPanel.kxWizardPanel1Exit()", "Area List Cleared", "Total Area = 30", "End AreaPanel.kxWizardPanel1Exit()"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
    // indexOf returns the first occurrence, or -1 when there is none. The loop above has to check
    // that both lines exist, since a missing Start line would give -1 and still pass this
    // comparison.
    EXPECT_LT(log.indexOf(QStringLiteral("Start AreaPanel.AddSelection()")), log.indexOf(QStringLiteral("End AreaPanel.AddSelection()")));
}

} // namespace
