// The report selector base: areas of each kind, the tree and the list in step, the select commands
// and the choices collected for a report.

#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Shell/FarmFilter.h"
#include "src/Controls/kxTreeView.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Loads two farms, an overheads farm and four paddocks into the test database, then drives a real
// T_ReportSelector through its lists, commands and layout. Selector(kind) builds the dialog in the
// order it needs: created, given its area kind, then refreshed. Lines() copies a list box and
// Chosen() copies the shared ChosenAreas into string lists that can be compared whole.
// ChosenAreas, AllAreasChosen, CurrentReportSelector and GroupByBusinessUnit are globals, so their
// values are checked while the selector that fills them is alive, or just after it goes.
class ReportSelector : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType) VALUES (1, 'Riverside Pastoral', 'CLIENT')"), TavCBDBName);
        struct Farm { int id; const char* name; };
        // The overheads farm is the one with a negative ID. It is stored like the others, so a
        // list that lacks it has filtered it out.
        for (const Farm f : {Farm{1, "Hillview"}, Farm{2, "Avon"}, Farm{-20, "Overheads"}})
            Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, %1, '%2')").arg(f.id).arg(QString::fromLatin1(f.name)));
        struct Pdk { int id, farm; const char* name; bool current; };
        // South is the one paddock that is not current (0 against -1), and Office belongs to the
        // overheads farm. The name marker %3 stands twice in the statement, so one arg() fills
        // both Pdk and Paddock.
        for (const Pdk p : {Pdk{11, 1, "North", true}, Pdk{12, 1, "South", false}, Pdk{21, 2, "Creek", true}, Pdk{99, -20, "Office", true}})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Paddock, IsCurrent) VALUES (1, %1, %2, '%3', '%3', %4)")
                     .arg(p.id)
                     .arg(p.farm)
                     .arg(QString::fromLatin1(p.name))
                     .arg(p.current ? -1 : 0));
        // Runs after the inserts, so that the filter is refreshed with the farms and paddocks
        // already stored.
        RefreshFarmFilter();
    }
    // The caller owns the selector and must hold it while it reads the chosen areas: destroying it
    // sets CurrentReportSelector and ChosenAreas back to null.
    std::unique_ptr<T_ReportSelector> Selector(int kind)
    {
        auto s = std::make_unique<T_ReportSelector>(nullptr);
        s->DoCreate();
        // The kind has to be set before the refresh, which fills the tree and the list for it.
        s->AreaKind = kind;
        s->RefreshLists(true, true);
        return s;
    }
    static QStringList Lines(TListBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i)
            out << list->Items()[i];
        return out;
    }
    // Reads through the global pointer without a check, so a selector must exist. GetSelections()
    // has to run first, or the list does not hold the current choice.
    static QStringList Chosen()
    {
        QStringList out;
        for (int i = 0; i < ChosenAreas->Count(); ++i)
            out << ChosenAreas->Strings(i);
        return out;
    }
};

} // namespace

// Kind 3 lists the yards first, kind 1 does not; the overheads farm is never among the farms.
TEST_F(ReportSelector, AreaKindsListTheirAreas)
{
    // Declared before the selector, so the script outlives it and can still answer a message
    // raised while the selector is destroyed.
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    auto withYards = Selector(3);
    EXPECT_EQ(withYards->tvAvailableAreas->topLevelItem(0)->text(0), QStringLiteral("*Yards*"));
    // The lines do not follow the IDs: Creek (21) comes before North (11) and South (12). Office
    // is missing because its farm is the overheads.
    EXPECT_EQ(Lines(withYards->AvailableAreas), QStringList({"*Yards*", "Creek: Avon", "North: Hillview", "South: Hillview"}));
    EXPECT_EQ(CurrentReportSelector, withYards.get());
    // Released by hand, so that both globals can be seen to go null before a second selector sets
    // them again.
    withYards.reset();
    EXPECT_EQ(CurrentReportSelector, nullptr);
    EXPECT_EQ(ChosenAreas, nullptr) << "the shared lists go with the selector";

    auto paddocks = Selector(1);
    EXPECT_EQ(Lines(paddocks->AvailableAreas), QStringList({"Creek: Avon", "North: Hillview", "South: Hillview"}));
    // Three paddocks but two top nodes: the tree groups them under Avon and Hillview.
    EXPECT_EQ(paddocks->tvAvailableAreas->topLevelItemCount(), 2);
    // Changing the box is enough to refill the list, with no RefreshLists() call here. South drops
    // out.
    paddocks->CurrentPdk->SetChecked(true);
    EXPECT_EQ(Lines(paddocks->AvailableAreas), QStringList({"Creek: Avon", "North: Hillview"})) << "current paddocks only";
}

// Invert, select and the list view keep the tree's leaves and the list's lines in step; nothing
// selected collects every area.
TEST_F(ReportSelector, TreeAndListAgreeAndNothingSelectedTakesEveryArea)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    auto s = Selector(3);
    // The n-th lowest node of the tree pairs with the n-th line of the list, so both must have the
    // same count and order before their selections can be compared.
    auto agree = [&] {
        const std::vector<QTreeWidgetItem*> leaves = s->tvAvailableAreas->GetLowestNodeList();
        EXPECT_EQ(int(leaves.size()), s->AvailableAreas->Count());
        for (int i = 0; i < int(leaves.size()); ++i)
            EXPECT_EQ(s->tvAvailableAreas->NodeIsSelected(leaves[size_t(i)]), s->AvailableAreas->Selected(i)) << "line " << i;
    };
    // The call also fills ChosenAreas and AllAreasChosen, which the next two checks read. The four
    // areas are *Yards* and the three paddocks.
    EXPECT_EQ(s->GetSelections(), QStringLiteral("9999"));
    EXPECT_EQ(Chosen().size(), 4) << "nothing selected: every area";
    EXPECT_TRUE(AllAreasChosen);

    s->AvailableAreas->SetSelected(1, true);
    s->AvailableAreas->SetSelected(3, true);
    // With true the list's selection is carried to the tree; with false, as further down, the
    // tree's is carried to the list.
    s->SyncAreaSelection(true);
    agree();
    s->ChangeStateClick(5);   // invert the areas
    agree();
    // Called for the shared lists it fills; the returned string is not needed here.
    s->GetSelections();
    EXPECT_EQ(Chosen(), QStringList({"*Yards*", "North: Hillview"}));
    EXPECT_FALSE(AllAreasChosen);

    // The tree's choice reaches the list when the list is shown.
    s->tvAvailableAreas->UnSelectAllNodes();
    // Leaf 2 is North. The nodes were cleared first, so it is the only one chosen.
    s->tvAvailableAreas->SelectNode(s->tvAvailableAreas->GetLowestNodeList()[2], true);
    s->ListOrMO->SetChecked(true);
    s->ListOrMO->click();
    // Set again after the click, so that the box is checked when the sync runs, whatever the click
    // did to it.
    s->ListOrMO->SetChecked(true);
    s->SyncAreaSelection(false);
    agree();
    s->ChangeStateClick(4);
    agree();
    s->ChangeStateClick(3);
    agree();
    EXPECT_EQ(s->AvailableAreas->SelCount(), 4);
    // Commands 12 and 13 expand and collapse the tree. Node 1 is the first farm, as *Yards* takes
    // place 0 in this kind.
    s->ChangeStateClick(12);
    EXPECT_TRUE(s->tvAvailableAreas->topLevelItem(1)->isExpanded());
    s->ChangeStateClick(13);
    EXPECT_FALSE(s->tvAvailableAreas->topLevelItem(1)->isExpanded());
}

// Generate Report's common start: business-unit grouping follows the visible box.
TEST_F(ReportSelector, GenerateReportSetsBusinessUnitGrouping)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    auto s = Selector(1);
    // Starts as true, so that false afterwards proves btDoItClick() wrote it. The box is checked
    // as well, which shows that a hidden box counts as off.
    GroupByBusinessUnit = true;
    s->chkClientGrouping->SetChecked(true);
    s->btDoItClick();
    EXPECT_FALSE(GroupByBusinessUnit) << "the box is hidden by the base";
}

// The item fillers: harvest destinations on and off the farm, and the paddock list of a season.
TEST_F(ReportSelector, ItemFillers)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    // Shed C is on the farm but is no inventory store. It appears in none of the cases below, so
    // being on the farm is not enough to be listed.
    for (const char* d : {"1, 'Silo A', -1, -1", "2, 'Buyer B', 0, 0", "3, 'Shed C', -1, 0"})
        Exec(QStringLiteral("INSERT INTO HarDsLst (HarvDestID, Destination, OnFarm, InventoryStore) VALUES (") + QString::fromLatin1(d) + QLatin1Char(')'));
    auto s = Selector(1);
    struct Case { bool on, off; QStringList lines; };
    for (const Case& c : {Case{true, false, {"Silo A"}}, Case{false, true, {"Buyer B"}}, Case{true, true, {"Buyer B", "Silo A"}}}) {
        s->FillHarvestDestinations(c.on, c.off);
        EXPECT_EQ(Lines(s->AvailableItems), c.lines) << c.on << c.off;
    }
    auto* holder = dynamic_cast<TIntegerObj*>(s->AvailableItems->Items().Objects(1));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->ID, 1);

    TListBox list;
    // This filler works on any list box and keeps what the selector leaves out: South, which is
    // not current, and the overheads' Office. Office comes after South, so the lines go by farm
    // before paddock.
    FillPdkYearList(&list, QStringLiteral("0"));
    EXPECT_EQ(Lines(&list).join(" | ").toStdString(), "Creek: Avon | North: Hillview | South: Hillview | Office: Overheads");
    EXPECT_EQ(ObjToInt(list.Items().Objects(0)), 21);
}

// The lists fill their groups beside their button column; the buttons stack under Select All. The
// column is as wide as its widest caption needs (Invert Selections, Current Paddocks) at the running
// font, every control of it inside its group; lengths are design pixels at that font.
TEST_F(ReportSelector, ListsAndButtonsAreLaidOut)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    auto s = Selector(1);
    s->LayoutSelectionControls();
    // Both helpers turn design pixels into the form's own scale, so the expected values follow the
    // running font.
    const auto x = [&](int v) { return ScaleX(s.get(), v); };
    const auto y = [&](int v) { return ScaleY(s.get(), v); };
    const int groupWidth = s->grpSelect_1->width();
    EXPECT_EQ(s->AvailableItems->Left(), x(4));
    EXPECT_EQ(s->AvailableItems->Top(), y(17));
    // The 24 is made up of the list's left margin of 4, the buttons' right margin of 8 and a gap
    // of 12 between list and buttons.
    EXPECT_EQ(s->AvailableItems->Width(), groupWidth - s->SelectAll->Width() - x(24));
    EXPECT_EQ(s->AvailableItems->Top() + s->AvailableItems->Height(), s->grpSelect_1->height() - y(6));
    EXPECT_EQ(s->SelectAll->Left() + s->SelectAll->Width(), groupWidth - x(8));
    EXPECT_EQ(s->DeSelectAll->Top(), s->SelectAll->Top() + s->SelectAll->Height() + y(4));
    EXPECT_EQ(s->Invert->Top(), s->DeSelectAll->Top() + s->DeSelectAll->Height() + y(4));
    EXPECT_EQ(s->NoteBook1->Width(), s->grpSelect_2->width() - s->SelectAll2->Width() - x(24));
    EXPECT_EQ(s->lblIndicator->Top(), s->Invert2->Top() + s->Invert2->Height() + y(8)) << "twice the gap under a button";
    EXPECT_EQ(s->CurrentPdk->Top(), s->lblIndicator->Top() + s->lblIndicator->Height() + y(4));
    EXPECT_EQ(s->ListOrMO->Top(), s->CurrentPdk->Top() + s->CurrentPdk->Height() + y(4)) << "the hidden box takes no place";
    struct Column {
        TGroupBox* Group;
        std::vector<TControl*> Controls;
    };
    // The first control of each column sets the left edge that the others are compared with.
    for (const Column& c : {Column{s->grpSelect_1, {s->SelectAll, s->DeSelectAll, s->Invert}},
                            Column{s->grpSelect_2, {s->SelectAll2, s->DeSelectAll2, s->Invert2, s->CurrentPdk, s->ListOrMO}},
                            Column{s->grpYearSelection, {s->Select3, s->DeselectAll3, s->Invert3}}})
        for (TControl* control : c.Controls) {
            // Adds the control's name to a failure, which would otherwise not tell which one of
            // the loop failed.
            SCOPED_TRACE(control->Name().toStdString());
            EXPECT_GE(control->Width(), CaptionWidthNeeded(control->Widget())) << "its caption fits";
            EXPECT_LE(control->Left() + control->Width(), c.Group->width() - 1) << "inside its group";
            EXPECT_EQ(control->Left(), c.Controls.front()->Left()) << "one column";
        }
    EXPECT_EQ(s->Invert->Width(), s->SelectAll->Width()) << "the buttons are as wide as the widest";
}

// A report whose name holds "&" shows it once in the title panel.
TEST_F(ReportSelector, ChosenReportNamesTheTitlePanel)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    T_ReportSelector s(nullptr);
    s.DoCreate();
    s.cbReportList->Items().AddStrings(QStringList{"Yields", "Stock & Sales"});
    // The script is set before ShowModal(), which does not return until the form closes. The steps
    // run while it is open, and the click on btCancel ends it.
    script.ExpectForm(QStringLiteral("_ReportSelector")).Do([](TForm& f) {
        auto& sel = dynamic_cast<T_ReportSelector&>(f);
        sel.cbReportList->UserSelect(1);
        // In a caption a single "&" marks the shortcut letter, so it is doubled to be drawn as
        // one.
        EXPECT_EQ(sel.ReportTitle->Caption(), QStringLiteral("Stock && Sales"));
    }).Click(QStringLiteral("btCancel"));
    s.ShowModal();
}

// A paddock in two management groups: choosing it in one chooses it in the other; the group
// commands act on the paddock nodes only.
TEST_F(ReportSelector, ManagementGroupPaddocksChooseTogether)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    auto s = Selector(1);
    TMultiOutline* mo = s->moMGPaddocks;
    // Items() counts from 1 in the order of adding, groups included: 1 East group, 2 North, 3
    // Creek, 4 West group, 5 North. Both North nodes carry paddock ID 11.
    const int east = mo->Add(0, "East group");
    mo->AddChildObject(east, "North", IntToObj(11));
    mo->AddChildObject(east, "Creek", IntToObj(21));
    const int west = mo->Add(0, "West group");
    mo->AddChildObject(west, "North", IntToObj(11));
    mo->Items(2)->SetSelect(true);
    // Passes on the state just given to node 2, so node 5 follows it and Creek stays as it was.
    s->SetMGPaddocksSelect(mo->Items(2));
    EXPECT_TRUE(mo->Items(5)->Select()) << "the same paddock in the other group";
    EXPECT_FALSE(mo->Items(3)->Select());
    // Before this North is chosen and Creek is not; afterwards it is the other way round.
    s->ChangeStateClick(11);   // invert the paddocks
    EXPECT_FALSE(mo->Items(2)->Select());
    EXPECT_TRUE(mo->Items(3)->Select());
    EXPECT_FALSE(mo->Items(1)->Select()) << "group nodes are left alone";
    s->ChangeStateClick(9);
    EXPECT_TRUE(mo->Items(2)->Select() && mo->Items(3)->Select() && mo->Items(5)->Select());
    EXPECT_FALSE(s->ManagementGroupsActive()) << "only in the Orvane set-up with the page showing";
}
