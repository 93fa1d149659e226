// Finding, selecting, clearing and freeing the items of every kind of pick list, on real controls
// (offscreen).

#include "Shared/Shell/GlobalLists.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxTreeView.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// An attached object that counts how many of its kind are alive.
struct Counted : TObject {
    static int Alive;
    Counted() { ++Alive; }
    ~Counted() override { --Alive; }
};
int Counted::Alive = 0;

// An outline of two farms with paddocks, each node carrying an ID (farms 100 and 200, paddocks 1 to 3).
void FillOutline(TMultiOutline& outline)
{
    outline.Clear();
    const int farmA = outline.AddObject(0, QStringLiteral("Farm A"), IntToObj(100));
    outline.AddChildObject(farmA, QStringLiteral("North"), IntToObj(1));
    outline.AddChildObject(farmA, QStringLiteral("South"), IntToObj(2));
    const int farmB = outline.AddObject(farmA, QStringLiteral("Farm B"), IntToObj(200));
    outline.AddChildObject(farmB, QStringLiteral("Nile"), IntToObj(3));
    outline.FullExpand();
}

} // namespace

TEST(GlobalLists, FindIDOnEveryKindOfList)
{
    TMultiOutline outline;
    FillOutline(outline);
    EXPECT_EQ(FindID(&outline, 100), 1) << "outline nodes count from 1";
    EXPECT_EQ(FindID(&outline, 3), 5);

    TStringList strings;
    strings.AddObject(QStringLiteral("a"), IntToObj(7));
    strings.AddObject(QStringLiteral("b"), IntToObj(9));
    EXPECT_EQ(FindID(&strings, 9), 1);

    TListBox listBox;
    EXPECT_EQ(FindID(&listBox, 1), -1);
    listBox.Items().AddObject(QStringLiteral("x"), IntToObj(4));
    EXPECT_EQ(FindID(&listBox, 4), 0);

    TComboBox combo;
    combo.Items().AddObject(QStringLiteral("Wheat"), IntToObj(12));
    combo.Items().AddObject(QStringLiteral("Barley"), IntToObj(13));
    EXPECT_EQ(FindID(&combo, 13), 1);

    TwwDBComboBox mapped;
    mapped.SetMapList(true);
    AddComboMapItem(&mapped, 40, QStringLiteral("Ewes"));
    AddComboMapItem(&mapped, 41, QStringLiteral("Rams"));
    AddComboMapItem(&mapped, 99, QStringLiteral("Ewes")); // already shown: not added
    mapped.ApplyList();
    EXPECT_EQ(mapped.Items().Count(), 2);
    EXPECT_EQ(FindID(&mapped, 41), 1) << "the value part of a map list";

    TkxTreeView tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("root")});
    auto* leaf = new QTreeWidgetItem(root, QStringList{QStringLiteral("leaf")});
    SetTreeNodeData(root, IntToObj(5));
    SetTreeNodeData(leaf, IntToObj(6));
    EXPECT_EQ(FindID(&tree, 6), 1);

    TkxCellGrid grid;
    grid.SetRowCount(4);
    grid.SetObjects(0, 0, IntToObj(8)); // a fixed row is not searched
    grid.SetObjects(0, 3, IntToObj(8));
    EXPECT_EQ(FindID(&grid, 8), 3);

    TTestScript script;
    script.ExpectMessage(QStringLiteral("Global.FindID()")).Answer(mrIgnore);
    TPanel panel;
    EXPECT_EQ(FindID(&panel, 1), -1) << "a panel carries no IDs: the error is shown once";
}

TEST(GlobalLists, FindingItemsByText)
{
    TStringList list(QStringList{QStringLiteral("Wheat"), QStringLiteral("Barley"), QStringLiteral("Oats")});
    EXPECT_EQ(FindListItem(&list, QStringLiteral("barley"), false, false), 1);
    EXPECT_EQ(FindListItem(&list, QStringLiteral("barley"), false, true), -1);
    EXPECT_EQ(FindListItem(&list, QStringLiteral("ARL"), true, true), 1) << "a partial match ignores case";
    int matchPos = 0, foundCol = 0;
    EXPECT_EQ(FindListItemEx(&list, QStringLiteral("at"), true, false, 1, 0, matchPos, foundCol), 2);
    EXPECT_EQ(matchPos, 2);
    EXPECT_EQ(foundCol, -1);
    EXPECT_EQ(FindListItemEx(&list, QStringLiteral("Wheat"), false, false, 5, 0, matchPos, foundCol), -1);
    EXPECT_EQ(FindListItemEx(&list, QStringLiteral("Wheat"), false, false, -3, 0, matchPos, foundCol), 0);

    TkxCellGrid grid;
    grid.SetRowCount(7);
    grid.SetColCount(3);
    grid.SetCells(2, 2, QStringLiteral("Creek"));
    grid.SetCells(1, 5, QStringLiteral("Creek"));
    EXPECT_EQ(FindListItemEx(&grid, QStringLiteral("creek"), false, false, 0, 0, matchPos, foundCol), 2);
    EXPECT_EQ(foundCol, 2);
    EXPECT_EQ(FindListItemEx(&grid, QStringLiteral("creek"), false, false, 3, 0, matchPos, foundCol), 5);
    EXPECT_EQ(foundCol, 1);
    EXPECT_EQ(FindListItemEx(&grid, QStringLiteral("creek"), false, false, 0, 2, matchPos, foundCol), 2);
    EXPECT_EQ(FindListItemEx(&grid, QStringLiteral("creek"), false, false, 3, 2, matchPos, foundCol), -1);
    TPanel panel;
    EXPECT_EQ(FindListItem(&panel, QStringLiteral("x"), false, false), -1);
}

TEST(GlobalLists, SelectingAndCounting)
{
    TMultiOutline outline;
    FillOutline(outline);
    outline.Items(1)->Data = nullptr;
    SetAllSelected(&outline, 0);
    EXPECT_EQ(CountSelected(&outline, 0, false), 5);
    EXPECT_EQ(CountSelected(&outline, 2, false), 3);
    EXPECT_EQ(CountSelected(&outline, 1, true), 1) << "farm A carries nothing now";
    outline.Items(2)->SetSelect(false);
    SetAllSelected(&outline, 2);
    EXPECT_EQ(CountSelected(&outline, 0, false), 1);
    EXPECT_TRUE(outline.Items(2)->Select());
    SetAllSelected(&outline, 1);
    EXPECT_EQ(CountSelected(&outline, 0, false), 0);

    TListBox single;
    single.Items().Add(QStringLiteral("a"));
    SetAllSelected(&single, 0);
    EXPECT_EQ(CountSelected(&single, 0, false), 0) << "a list without multiple selection is left alone";
    TListBox multi;
    multi.SetMultiSelect(true);
    multi.Items().AddObject(QStringLiteral("a"), IntToObj(1));
    multi.Items().Add(QStringLiteral("b"));
    multi.Items().AddObject(QStringLiteral("c"), IntToObj(3));
    multi.SetSelected(1, true);
    SetAllSelected(&multi, 2);
    EXPECT_EQ(CountSelected(&multi, 0, false), 2);
    EXPECT_EQ(CountSelected(&multi, 0, true), 2);
    SetAllSelected(&multi, 0);
    EXPECT_EQ(CountSelected(&multi, 0, true), 2);
    EXPECT_EQ(CountSelected(&multi, 0, false), 3);
    TPanel panel;
    EXPECT_EQ(CountSelected(&panel, 0, false), 0);
}

TEST(GlobalLists, ClearingAndFreeingAttachedObjects)
{
    Counted::Alive = 0;
    auto* list = new TStringList;
    list->AddObject(QStringLiteral("a"), new Counted);
    list->AddObject(QStringLiteral("b"), new Counted);
    ClearObjects(list);
    EXPECT_EQ(Counted::Alive, 0);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Objects(0), nullptr);
    list->AddObject(QStringLiteral("c"), new Counted);
    EXPECT_TRUE(ClearList(list, true, true));
    EXPECT_EQ(list, nullptr) << "the list itself was freed";
    EXPECT_EQ(Counted::Alive, 0);

    TMultiOutline outline;
    FillOutline(outline);
    for (int i = 1; i <= outline.ItemCount(); ++i)
        outline.Items(i)->Data = new Counted;
    TObject* outlineRef = &outline;
    EXPECT_TRUE(ClearList(outlineRef, false, true));
    EXPECT_EQ(outline.ItemCount(), 0);
    EXPECT_EQ(Counted::Alive, 0);

    TkxTreeView tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("root")});
    SetTreeNodeData(root, new Counted);
    SetTreeNodeData(new QTreeWidgetItem(root), new Counted);
    ClearObjects(&tree);
    EXPECT_EQ(Counted::Alive, 0);
    EXPECT_EQ(TreeNodeData(root), nullptr);

    TComboBox combo;
    combo.Items().AddObject(QStringLiteral("x"), new Counted);
    ClearObjects(&combo);
    EXPECT_EQ(Counted::Alive, 0);

    // A string grid keeps its rows and its title row; the other cells are emptied.
    TkxCellGrid grid;
    grid.SetRowCount(5);
    grid.SetColCount(2);
    for (int row = 0; row < 5; ++row) {
        grid.SetCells(0, row, QStringLiteral("r%1").arg(row));
        grid.SetObjects(1, row, new Counted);
    }
    TObject* gridRef = &grid;
    EXPECT_TRUE(ClearList(gridRef, false, true));
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("r0"));
    for (int row = 1; row < 5; ++row)
        EXPECT_EQ(grid.Cells(0, row), QString()) << row;
    EXPECT_EQ(Counted::Alive, 0) << "every cell's object, the title row's too";

    TPanel panel;
    TObject* panelRef = &panel;
    EXPECT_FALSE(ClearList(panelRef, true, true)) << "not a list: nothing happens";
    EXPECT_EQ(panelRef, &panel);
    TObject* none = nullptr;
    EXPECT_FALSE(ClearList(none, false, false));
    ClearObjects(nullptr);
}

TEST(GlobalLists, AddingAndRemovingItems)
{
    Counted::Alive = 0;
    TStringList target(QStringList{QStringLiteral("Wheat"), QStringLiteral("Oats")});
    TStringList source;
    source.AddObject(QStringLiteral("WHEAT"), IntToObj(1));
    source.AddObject(QStringLiteral("Canola"), IntToObj(2));
    AddMissingListItems(&target, &source);
    EXPECT_EQ(target.ToQStringList(), (QStringList{"Wheat", "Oats", "Canola"}));
    EXPECT_EQ(ObjToInt(target.Objects(2)), 2);
    AddMissingListItems(nullptr, &source);

    TStringList list;
    list.AddObject(QStringLiteral("Farms"), new Counted);
    list.AddObject(QStringLiteral("zTemp"), new Counted);
    list.AddObject(QStringLiteral("ztemp"), new Counted);
    list.AddObject(QStringLiteral("PdkStats"), new Counted);
    RemoveListItems(list, TStringList(QStringList{QStringLiteral("ZTEMP"), QStringLiteral("None")}), true, true);
    EXPECT_EQ(list.ToQStringList(), (QStringList{"Farms", "ztemp", "PdkStats"})) << "the first item of each name goes";
    EXPECT_EQ(Counted::Alive, 3);
    RemoveListItemsVar(list, QVariantList{QStringLiteral("farms"), QStringLiteral("ztemp")}, false, true);
    EXPECT_EQ(list.ToQStringList(), QStringList{QStringLiteral("PdkStats")});
    EXPECT_EQ(Counted::Alive, 1);
    ClearObjects(&list);
}

TEST(GlobalLists, MonthNamesAndValuesInCombos)
{
    ResetFormatSettings();
    TComboBox combo;
    FillObjectWithMonthNames(&combo, true, false);
    ASSERT_EQ(combo.Items().Count(), 12);
    EXPECT_EQ(combo.Items().Strings(2), QStringLiteral("March"));
    EXPECT_EQ(ObjToInt(combo.Items().Objects(11)), 12);
    TListBox listBox;
    FillObjectWithMonthNames(&listBox, false, false);
    EXPECT_EQ(listBox.Items().Strings(0), QStringLiteral("Jan"));
    TwwDBComboBox mapped;
    FillObjectWithMonthNames(&mapped, false, true);
    EXPECT_TRUE(mapped.MapList());
    EXPECT_EQ(mapped.Items().Strings(4), QStringLiteral("May\t5"));
    EXPECT_EQ(FindID(&mapped, 5), 4);
    EXPECT_EQ(FindComboIndexByValue(&mapped, 7.9), 6);

    TComboBox values;
    for (int v : {10, 20, 30})
        values.Items().AddObject(QString::number(v), IntToObj(v));
    for (auto [value, index] : {std::pair{20.9, 1}, {25.0, 1}, {10.0, 0}, {5.0, -1}, {35.0, -1}})
        EXPECT_EQ(FindComboIndexByValue(&values, value), index) << value;
}

TEST(GlobalLists, OutlinePathsAndFirstLetters)
{
    TMultiOutline outline;
    EXPECT_EQ(GetOutlinePathPart(&outline, 1), QString()) << "nothing selected";
    FillOutline(outline);
    const int north = FindID(&outline, 1);
    outline.SetSelectedItem(north);
    EXPECT_EQ(GetOutlinePathPart(&outline, 1), QStringLiteral("Farm A"));
    EXPECT_EQ(GetOutlinePathPart(&outline, 2), QStringLiteral("North"));
    EXPECT_EQ(GetOutlinePathPart(&outline, 3), QString());

    // Level-2 nodes only, wrapping round past the last node.
    SelectNextItemByFirstLetter(&outline, QLatin1Char('n'));
    EXPECT_EQ(outline.SelectedItem(), FindID(&outline, 3)) << "Nile, after North";
    SelectNextItemByFirstLetter(&outline, QLatin1Char('N'));
    EXPECT_EQ(outline.SelectedItem(), north);
    SelectNextItemByFirstLetter(&outline, QLatin1Char('F'));
    EXPECT_EQ(outline.SelectedItem(), north) << "farms are on level 1";

    TkxCellGrid grid;
    grid.SetRowCount(4);
    for (auto [row, text] : {std::pair{1, "Apple"}, {2, "Banana"}, {3, "Avocado"}})
        grid.SetCells(0, row, QString::fromLatin1(text));
    grid.MoveCurrent(1, 2);
    SelectNextItemByFirstLetter(&grid, QLatin1Char('a'));
    EXPECT_EQ(grid.Row(), 3);
    SelectNextItemByFirstLetter(&grid, QLatin1Char('a'));
    EXPECT_EQ(grid.Row(), 1);
    grid.MoveCurrent(1, 2);
    SelectNextItemByFirstLetter(&grid, QLatin1Char('b'));
    EXPECT_EQ(grid.Row(), 2) << "the only match is the current row";
}

TEST(GlobalLists, DropDownAndScrollWidths)
{
    TComboBox combo;
    combo.SetWidth(150);
    EXPECT_EQ(GetLongestItemWidth(&combo), 0);
    FitComboDropDownWidth(&combo);
    EXPECT_EQ(combo.DropDownWidth(), 150);
    EXPECT_EQ(combo.DropDownCount(), 20);
    combo.SetWidth(0);
    FitComboDropDownWidth(&combo);
    EXPECT_EQ(combo.DropDownWidth(), 200);
    combo.SetWidth(40);
    combo.Items().Add(QStringLiteral("a rather long name of a paddock"));
    const int longest = GetLongestItemWidth(&combo);
    EXPECT_GT(longest, 40);
    FitComboDropDownWidth(&combo);
    EXPECT_EQ(combo.DropDownWidth(), longest);

    TListBox listBox;
    listBox.SetWidth(30);
    listBox.Items().Add(QStringLiteral("a rather long name of a paddock"));
    FitListBoxScrollWidth(&listBox);
    EXPECT_GT(listBox.ScrollWidth(), 30);
    listBox.SetWidth(2000);
    FitListBoxScrollWidth(&listBox);
    EXPECT_EQ(listBox.ScrollWidth(), 0);
    TPanel panel;
    EXPECT_EQ(GetLongestItemWidth(&panel), 0);
    FitComboDropDownWidth(&panel);
}
