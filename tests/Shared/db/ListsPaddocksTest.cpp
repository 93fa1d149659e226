// The farm, paddock and management-group pick lists on a seeded dataset: entries, their order and
// grouping, the attached area objects and keys, and the options that change them.

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsPaddocks.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxTreeView.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/db/ListsFixture.h"

namespace {

using ListsPaddocksTest = ListsFixture;

// Gives null for anything that is not an area object. The check has to come before the cast,
// because an item's object slot can also hold a plain number, such as the farm IDs in the farm
// lists.
const TAreaInfo* AreaOf(const TObject* object)
{
    return TAreaInfo::IsAreaInfo(object) ? static_cast<const TAreaInfo*>(object) : nullptr;
}

// "text=PdkID" of each entry (its area object's paddock), "text" when it carries none.
QStringList AreaEntries(const TStrings& items)
{
    QStringList entries;
    for (int i = 0; i < items.Count(); ++i) {
        const TAreaInfo* area = AreaOf(items.Objects(i));
        entries << (area ? items.Strings(i) + QLatin1Char('=') + QString::number(area->PdkID) : items.Strings(i));
    }
    return entries;
}

// The outline's nodes, children indented, with the PdkID of their area objects.
QStringList OutlineEntries(TCustomMultiOutline& outline)
{
    QStringList entries;
    // Outline nodes are numbered from 1 up to and including ItemCount, unlike list items, which
    // start at 0.
    for (int i = 1; i <= outline.ItemCount(); ++i) {
        TOutlineNode* node = outline.Items(i);
        const TAreaInfo* area = AreaOf(node->Data);
        entries << QString(node->GetLevel() > 1 ? QStringLiteral("  ") : QString()) + node->Text()
                       + (area ? QLatin1Char('=') + QString::number(area->PdkID) : QString());
    }
    return entries;
}

// Fills a throwaway list box and returns its entries as plain texts. The area objects are freed
// after the texts are made, so the result does not refer to them and a test can call this
// repeatedly without cleaning up.
QStringList PaddocksIn(int options, int accountCodes = 0, const QString& season = QString())
{
    TListBox listBox;
    FillFarmsAndPaddocks(&listBox, options, accountCodes, season);
    QStringList entries = AreaEntries(listBox.Items());
    FreeAreaInfoObjects(&listBox);
    return entries;
}

} // namespace

TEST_F(ListsPaddocksTest, PaddockListsFollowTheirOptions)
{
    struct Case {
        bool overheads;
        int options, accountCodes;
        QStringList expected;
    };
    const QString creek = QStringLiteral("Creek : Home=100"), hill = QStringLiteral("Hill : Home=101"),
                  flat = QStringLiteral("Flat & Dry : Ridge=102");
    const QString office = QStringLiteral("Office : General Overheads=200"), shed = QStringLiteral("Shed : General Overheads=201");
    // Asking for neither or for both of the current and non-current paddocks gives the same full
    // list. The account code options act on the overhead paddocks alone: acWithCode keeps Office
    // (OH1) and drops Shed, yet Creek, Hill and Flat stay although their codes are NULL.
    const Case cases[] = {
        {false, 0, 0, {creek, hill, flat}},
        {false, fpCurrentOnly, 0, {creek, flat}},
        {false, fpNonCurrentOnly, 0, {hill}},
        {false, fpCurrentOnly | fpNonCurrentOnly, 0, {creek, hill, flat}},
        {false, fpFarmFirst | fpCurrentOnly, 0, {QStringLiteral("Home : Creek=100"), QStringLiteral("Ridge : Flat & Dry=102")}},
        {false, fpWithAgistment | fpCurrentOnly, 0, {QStringLiteral("Away : Agistment=300"), creek, flat}},
        {false, fpIndicatorOnly, 0, {hill}},
        // Without overheads recorded farm -20 never shows, whatever the options.
        {false, fpWithOverheads, 0, {creek, hill, flat}},
        {true, 0, 0, {creek, hill, flat}},
        // With them its paddocks come last under the overhead caption.
        {true, fpWithOverheads, 0, {creek, hill, flat, office, shed}},
        {true, fpWithOverheads, acWithoutCode, {creek, hill, flat, shed}},
        {true, fpWithOverheads, acWithCode, {creek, hill, flat, office}},
        {true, fpWithOverheads, acWithCode | acWithoutCode, {creek, hill, flat, office, shed}},
    };
    for (const Case& c : cases) {
        // The setting is written for each case, so that no case depends on the one before it.
        SetGeneralOverheads(c.overheads);
        EXPECT_EQ(Joined(PaddocksIn(c.options, c.accountCodes)), Joined(c.expected)) << c.overheads << " options " << c.options << " codes " << c.accountCodes;
    }
}

TEST_F(ListsPaddocksTest, PaddockNumbersTheFarmFilterAndUnCroppedAreasChangeTheEntries)
{
    ShowPdkNumbers = true;
    // Creek has the number 7, and it follows the paddock's name in either order of the text.
    // value(0) gives an empty text for an empty list, so a fill that finds nothing fails the check
    // without reading past the end.
    EXPECT_EQ(PaddocksIn(fpCurrentOnly).value(0), QStringLiteral("Creek [7] : Home=100"));
    EXPECT_EQ(PaddocksIn(fpCurrentOnly | fpFarmFirst).value(0), QStringLiteral("Home : Creek [7]=100"));
    ShowPdkNumbers = false;

    ExcludeFarm(11);
    // The filter is refreshed after each change to it, here and after the rows are deleted, so
    // that the next fill works with the new state.
    RefreshFarmFilter();
    EXPECT_EQ(Joined(PaddocksIn(fpCurrentOnly)), "Creek : Home=100");
    // fpNoFarmFilter brings Ridge back while it is still excluded, so Creek and Flat make 2.
    EXPECT_EQ(PaddocksIn(fpCurrentOnly | fpNoFarmFilter).size(), 2);
    Exec(QStringLiteral("DELETE FROM FarmFilter"));
    RefreshFarmFilter();

    // Season 2024: Creek has 8 of its 20 arable left, Flat none, Hill no crop.
    SetAreaUnitShort(QStringLiteral("ha"));
    // Hill appears although it is not current, since fpCurrentOnly is not asked for, and its whole
    // 5 ha are free. Flat has 30 - 30 = 0 left and drops out.
    EXPECT_EQ(Joined(PaddocksIn(fpUnCroppedText | fpUnCroppedOnly, 0, QStringLiteral("2024"))),
              "Creek : Home  (Un-Cropped : 8 ha)=100 | Hill : Home  (Un-Cropped : 5 ha)=101");
}

TEST_F(ListsPaddocksTest, OutlinesAndTreesGroupPaddocksUnderTheirFarmsWithOverheadsLast)
{
    SetGeneralOverheads(true);
    TMultiOutline outline;
    FillFarmsAndPaddocks(&outline, fpWithOverheads);
    // Farm nodes carry an area object too, with the ID of the farm's first paddock: Home has 100
    // from Creek. That makes eight objects for five paddocks.
    EXPECT_EQ(Joined(OutlineEntries(outline)),
              "Home=100 |   Creek=100 |   Hill=101 | Ridge=102 |   Flat & Dry=102 | General Overheads=200 |   Office=200 |   Shed=201");
    TObject* list = &outline;
    ClearList(list, false, true);

    TkxTreeView tree;
    FillFarmsAndPaddocks(&tree, fpWithOverheads | fpCurrentOnly);
    // Home, Ridge and the overheads are the three top nodes; agistment was not asked for.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    // Farms, the overhead group and paddocks are told apart by their images: 1, 8 and 2.
    EXPECT_EQ(NodeImageIndex(tree.topLevelItem(0)), 1);
    EXPECT_EQ(NodeImageIndex(tree.topLevelItem(2)), 8);
    EXPECT_EQ(tree.topLevelItem(2)->text(0), QStringLiteral("General Overheads"));
    EXPECT_EQ(NodeImageIndex(tree.topLevelItem(0)->child(0)), 2);
    EXPECT_EQ(AreaOf(TreeNodeData(tree.topLevelItem(1)->child(0)))->PdkID, 102);
    TObject* treeList = &tree;
    ClearList(treeList, false, true);
}

TEST_F(ListsPaddocksTest, DataAwareCombosAndGridsShowPaddocksTheirOwnWay)
{
    // Taken before the first fill, so that both checks of the count below measure what the
    // controls leave behind.
    const int before = TAreaInfo::LiveCount();
    TwwDBComboBox combo;
    FillFarmsAndPaddocks(&combo, fpCurrentOnly);
    EXPECT_TRUE(combo.MapList());
    // This combo maps text to key, so the paddock's ID follows a tab in the text. No area object
    // may stay alive for it, which the next check confirms.
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("Creek : Home\t100"));
    EXPECT_EQ(TAreaInfo::LiveCount(), before);

    SetAreaUnitShort(QStringLiteral("ha"));
    TkxCellGrid grid;
    grid.SetColCount(2);
    grid.SetFixedCols(0);
    FillFarmsAndPaddocks(&grid, fpCurrentOnly | fpUnCroppedText, 0, QStringLiteral("2024"));
    // Cells takes the column first and then the row. Row 0 holds the headings, so two current
    // paddocks make three rows. The un-cropped option needs a third column, although the grid was
    // given two.
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral(" Paddock (Farm)"));
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral(" Arable Area (ha)"));
    EXPECT_EQ(grid.Cells(2, 0), QStringLiteral(" Un-Cropped (ha)"));
    ASSERT_EQ(grid.RowCount(), 3);
    // The grid's text has the ampersand doubled, unlike the entries of the lists, which show "Flat
    // & Dry".
    EXPECT_EQ(grid.Cells(0, 2), QStringLiteral("Flat && Dry : Ridge"));
    EXPECT_EQ(grid.Cells(1, 2), QStringLiteral("30"));
    // Row 1 is Creek: 20 ha arable less 12 ha of wheat leaves 8.
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("8"));
    EXPECT_EQ(AreaOf(grid.Objects(0, 2))->PdkID, 102);
    FreeAreaInfoObjects(&grid);
    EXPECT_EQ(TAreaInfo::LiveCount(), before);
}

TEST_F(ListsPaddocksTest, FillingAndClearingAThousandTimesLeavesNoAreaObjectBehind)
{
    SetGeneralOverheads(true);
    const int before = TAreaInfo::LiveCount();
    TComboBox combo;
    TMultiOutline outline;
    for (int i = 0; i < 1000; ++i) {
        FillFarmsAndPaddocks(&combo, fpWithOverheads);
        FillFarmsAndPaddocks(&outline, fpWithOverheads);
        // The combo holds 5 objects, one per paddock, and the outline 8, as its three farm nodes
        // have their own. The sum must stay at 13 however often the controls are filled; objects
        // left over from an earlier round would push it up.
        ASSERT_EQ(TAreaInfo::LiveCount(), before + 5 + 8) << "fill " << i;
        // Clearing in every second round tests both ways in: the fill after an odd round meets
        // empty controls, the one after an even round meets full ones and has to release the old
        // objects itself.
        if (i % 2) {
            TObject* c = &combo;
            TObject* o = &outline;
            ClearList(c, false, true);
            ClearList(o, false, true);
        }
    }
    // The last round, 999, is odd and has cleared both controls, so these calls also show that
    // freeing an empty control does no harm.
    FreeAreaInfoObjects(&combo);
    FreeAreaInfoObjects(&outline);
    EXPECT_EQ(TAreaInfo::LiveCount(), before);
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsPaddocksTest, TheSeasonsPaddocksCarryTheSeasonText)
{
    TListBox listBox;
    FillPdkYear(&listBox, QStringLiteral("2024"));
    // Season 2024 has rows for Creek, Flat and Office. Office is missing here because overheads
    // are not switched on, and Hill because its row belongs to 2023.
    EXPECT_EQ(Joined(AreaEntries(listBox.Items())), "Creek : Home=100 | Flat & Dry : Ridge=102");
    EXPECT_EQ(AreaOf(listBox.Items().Objects(0))->Year, QStringLiteral("2024"));
    // The area object carries the rest of the season as a number: 20 - 12 = 8.
    EXPECT_EQ(AreaOf(listBox.Items().Objects(0))->UnCroppedArea, 8);

    // Both "1" and an empty season list the paddocks without regard to season, but the objects
    // keep the text as it was passed, so the two can still be told apart.
    for (const QString& season : {QStringLiteral("1"), QString()}) {
        FillPdkYear(&listBox, season);
        EXPECT_EQ(listBox.Items().Count(), 4) << season.toStdString(); // every paddock of the client but the overheads
        EXPECT_EQ(AreaOf(listBox.Items().Objects(0))->Year, season);
    }

    SetGeneralOverheads(true);
    TMultiOutline outline;
    FillPdkYear(&outline, QString());
    QStringList parents;
    for (int i = 1; i <= outline.ItemCount(); ++i)
        if (outline.Items(i)->GetLevel() == 1)
            parents << outline.Items(i)->Text();
    // Agistment comes without an option here. The farms are in order of name except that the
    // overheads come last, and these go by their stored name and not by the caption "General
    // Overheads".
    EXPECT_EQ(Joined(parents), "Agistment | Home | Ridge | Overheads");
    FreeAreaInfoObjects(&outline);
    FreeAreaInfoObjects(&listBox);
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsPaddocksTest, FarmListsCarryFarmIDs)
{
    struct Case {
        bool overheads;
        int options;
        QStringList expected;
    };
    // Option 4 adds the agistment farm and option 8 the overheads, here with the setting switched
    // on. Ordered by ID the farms would start with -20; the overheads come last instead.
    for (const Case& c : {Case{false, 0, {QStringLiteral("Home=10"), QStringLiteral("Ridge=11")}},
                          Case{false, 4, {QStringLiteral("Agistment=-10"), QStringLiteral("Home=10"), QStringLiteral("Ridge=11")}},
                          Case{true, 8, {QStringLiteral("Home=10"), QStringLiteral("Ridge=11"), QStringLiteral("Overheads=-20")}}}) {
        SetGeneralOverheads(c.overheads);
        TComboBox combo;
        FillFarms(&combo, c.options);
        QStringList entries;
        for (int i = 0; i < combo.Items().Count(); ++i)
            entries << combo.Items().Strings(i) + QLatin1Char('=') + QString::number(ObjToInt(combo.Items().Objects(i)));
        // The items hold farm IDs as plain numbers, so there are no area objects to free.
        EXPECT_EQ(Joined(entries), Joined(c.expected)) << c.options;
    }
}

TEST_F(ListsPaddocksTest, LivestockPaddocksOfAFarmIncludeTheYardsAndTheGivenPaddock)
{
    auto paddocks = [](int pdkID, int farmID) {
        TwwDBComboBox combo;
        FillLSPaddocks(&combo, pdkID, farmID);
        return Joined(combo.Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    };
    // Hill is not current and stays out until its own ID is passed, as in the next check; a record
    // that refers to it can then still show it.
    EXPECT_EQ(paddocks(0, 10), "*Yards* : \t-1 | Creek : Home\t100");
    EXPECT_EQ(paddocks(101, 10), "*Yards* : \t-1 | Creek : Home\t100 | Hill : Home\t101");
    // The agistment farm gives an empty list, without even the yards.
    EXPECT_EQ(paddocks(0, -10), "");
    // Farm -1 spans the farms, in order of farm name. The overhead paddocks are included although
    // the setting is off, while Away on the agistment farm is not.
    EXPECT_EQ(paddocks(0, -1), "*Yards* : \t-1 | Creek : Home\t100 | Office : Overheads\t200 | Shed : Overheads\t201 | "
                               "Flat & Dry : Ridge\t102");
    // A farm left out by the user's filter shows only the given paddock.
    ExcludeFarm(10);
    RefreshFarmFilter();
    // The yards disappear as well, and paddock 100 stays just because it was passed in.
    EXPECT_EQ(paddocks(100, 10), "Creek : Home\t100");
}

TEST_F(ListsPaddocksTest, ManagementGroupsListTheirCropAreasAndDropGroupsLeftEmpty)
{
    SetAreaUnitShort(QStringLiteral("ha"));
    // The code '#' stands for the un-cropped rest of a paddock, so North holds Creek twice: once
    // for crop A and once for what is left. The group of client 2 must not show up.
    for (const char* row : {"(1, 'North', '2024', 100, 'A')", "(1, 'North', '2024', 100, '#')", "(1, 'South', '2024', 102, '#')",
                            "(2, 'Theirs', '2024', 400, '#')"})
        Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES ") + QLatin1String(row));
    TMultiOutline outline;
    // Option 2 adds the un-cropped area to the text. Creek has 20 - 12 = 8 ha left, and Flat is
    // listed even with 30 - 30 = 0.
    FillPdkGroups(&outline, 2, QStringLiteral("2024"), 0);
    EXPECT_EQ(Joined(OutlineEntries(outline)), "North |   Home : Creek Wheat/Spitfire  (A - 12 ha)=100 |   Home : Creek  (Un-Cropped : 8 ha)=100 | "
                                               "South |   Ridge : Flat & Dry  (Un-Cropped : 0 ha)=102");
    // Option 4 drops entries with nothing left. Flat was the sole entry of South, so that group
    // goes too, while Creek with its 8 ha stays. The same outline is filled again, and the new
    // nodes replace the old ones.
    FillPdkGroups(&outline, 4, QStringLiteral("2024"), 0);
    EXPECT_EQ(Joined(OutlineEntries(outline)), "North |   Home : Creek Wheat/Spitfire  (A - 12 ha)=100 |   Home : Creek=100");
    TObject* list = &outline;
    ClearList(list, false, true);

    TListBox groups;
    // With options 0 and no season the list box gets just the names of the groups.
    FillPdkGroups(&groups, 0, QString(), 0);
    EXPECT_EQ(Joined(groups.Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)), "North | South");
    EXPECT_EQ(ErrorsShown(), "");
}
