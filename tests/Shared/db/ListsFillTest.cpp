// Filling pick lists of every kind from datasets built from the schema: texts, order and attached
// keys, the options that change them, and the freeing of attached objects.

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/db/ListsFixture.h"

#include <QAbstractItemView>
#include <functional>
#include <typeinfo>

namespace {

using ListsFillTest = ListsFixture;

// Yields the two farms Home (10) and Ridge (11), sorted by name. Most tests below rely on exactly
// these two rows and this order.
const QString FarmsSQL = QStringLiteral("SELECT Farm, FarmID FROM Farms WHERE (ClientID = 1) AND (FarmID > 0) ORDER BY Farm");

// "text=key" of every entry of a control.
QStringList Entries(TObject* control)
{
    QStringList entries;
    // An entry without an object reads as -999, which is how a missing key appears in the expected
    // texts.
    auto key = [](const TObject* o) { return QString::number(ObjToInt(o)); };
    // The kinds are told apart at run time, because each stores its entries differently. Outline
    // nodes count from 1, grid rows start below the heading in row 0, and string lists and the
    // items of list controls count from 0.
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        for (int i = 1; i <= outline->ItemCount(); ++i)
            entries << QString(outline->Items(i)->GetLevel() > 1 ? QStringLiteral("  ") : QString()) + outline->Items(i)->Text()
                           + QLatin1Char('=') + key(outline->Items(i)->Data);
    } else if (auto* grid = dynamic_cast<TkxCellGrid*>(control)) {
        for (int row = 1; row < grid->RowCount(); ++row)
            entries << grid->Cells(0, row) + QLatin1Char('=') + key(grid->Objects(0, row));
    } else if (auto* list = dynamic_cast<TStringList*>(control)) {
        for (int i = 0; i < list->Count(); ++i)
            entries << list->Strings(i) + QLatin1Char('=') + key(list->Objects(i));
    } else if (TStringList* items = ListItems(control)) {
        for (int i = 0; i < items->Count(); ++i)
            entries << items->Strings(i) + QLatin1Char('=') + key(items->Objects(i));
    }
    // A control of none of these kinds gives an empty list, so the comparison in the test fails.
    return entries;
}

} // namespace

TEST_F(ListsFillTest, EveryKindOfListGetsTheRecordsInOrderWithTheirKeys)
{
    TListBox listBox;
    TComboBox combo;
    TCheckedComboBox checked;
    TwwDBComboBox dbCombo;
    TStringList strings;
    TMultiOutline outline;
    TkxCellGrid grid;
    grid.SetColCount(2);
    const QStringList expected{QStringLiteral("Home=10"), QStringLiteral("Ridge=11")};
    // The controls share only the base TObject, so one loop sends each of them through the same
    // call and compares it with the same expected entries.
    for (TObject* control : std::initializer_list<TObject*>{&listBox, &combo, &checked, &dbCombo, &strings, &outline, &grid}) {
        FillObjectFromSQL(control, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"));
        EXPECT_EQ(Entries(control), expected) << typeid(*control).name();
        // A second fill replaces the entries.
        FillObjectFromSQL(control, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"));
        EXPECT_EQ(Entries(control), expected) << typeid(*control).name();
    }
    // One heading row and two farms. The grid was filled twice, so appending instead of replacing
    // would give more rows.
    EXPECT_EQ(grid.RowCount(), 3);
    // An ID field alone leaves the map list off. It takes foMapped as well, as another test shows.
    EXPECT_FALSE(dbCombo.MapList());
}

// A control's list is rebuilt once for the whole fill (after being emptied), not after each entry,
// and shows every entry.
TEST_F(ListsFillTest, AControlTakesItsEntriesInOneUpdate)
{
    TListBox listBox;
    TComboBox combo;
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{&listBox, combo.view()}) {
        int resets = 0;
        QObject::connect(view->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        // The loop runs over the views, whose models send the reset signal, but the fill needs the
        // control. For the combo that is the combo itself and not its popup view.
        TObject* control = view == &listBox ? static_cast<TObject*>(&listBox) : static_cast<TObject*>(&combo);
        FillObjectFromSQL(control, QStringLiteral("SELECT Farm, FarmID FROM Farms ORDER BY Farm"), QStringLiteral("Farm"), QStringLiteral("FarmID"));
        const int rows = GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM Farms"));
        // With only two rows, one reset for each entry would also stay within the limit of 2
        // checked below. More rows are needed for that check to tell the two ways of filling
        // apart.
        ASSERT_GT(rows, 2);
        EXPECT_EQ(view->model()->rowCount(), rows);
        EXPECT_LE(resets, 2) << "emptied, then filled";
    }
}

TEST_F(ListsFillTest, AnEmptyDatasetEmptiesTheListAndLeavesTheGridItsHeaderRow)
{
    TListBox listBox;
    TkxCellGrid grid;
    listBox.Items().Add(QStringLiteral("old"));
    // The grid starts with rows left from earlier use, so that the fill has to shrink it from 5 to
    // 1.
    grid.SetRowCount(5);
    for (TObject* control : std::initializer_list<TObject*>{&listBox, &grid})
        FillObjectFromSQL(control, QStringLiteral("SELECT Farm, FarmID FROM Farms WHERE FarmID = 999"), QStringLiteral("Farm"),
                          QStringLiteral("FarmID"));
    EXPECT_EQ(listBox.Items().Count(), 0);
    EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(ListsFillTest, DataAwareCombosHoldDisplayValuePairsOnlyWithAnIDField)
{
    Exec(QStringLiteral("INSERT INTO KX_Type (TypeID, Name, DisplayValue) VALUES (1, 'Colour', 'Red')"));
    TwwDBComboBox combo;
    // With foMapped and an ID field each entry is stored as text, TAB and key, such as "Home" and
    // "10", and no object is needed for the key. DisplayText gives back only the part before the
    // TAB.
    FillObjectFromSQL(&combo, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"), foMapped);
    EXPECT_TRUE(combo.MapList());
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("Home\t10"));
    EXPECT_EQ(combo.DisplayText(1), QStringLiteral("Ridge"));

    // Mapped without an ID field: plain texts, the map list off.
    FillObjectFromSQL(&combo, FarmsSQL, QStringLiteral("Farm"), QString(), foMapped);
    EXPECT_FALSE(combo.MapList());
    EXPECT_EQ(Entries(&combo), (QStringList{QStringLiteral("Home=-999"), QStringLiteral("Ridge=-999")}));

    // An ID column that holds no number: -999 attached, or its text after the TAB.
    const QString sql = QStringLiteral("SELECT DisplayValue, Name FROM KX_Type");
    // Name holds "Colour", which cannot become an integer key, so -999 is attached. In the mapped
    // fill below the key is stored as text and the word is kept as it is.
    FillObjectFromSQL(&combo, sql, QStringLiteral("DisplayValue"), QStringLiteral("Name"));
    EXPECT_EQ(Entries(&combo), QStringList{QStringLiteral("Red=-999")});
    FillObjectFromSQL(&combo, sql, QStringLiteral("DisplayValue"), QStringLiteral("Name"), foMapped);
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("Red\tColour"));
}

TEST_F(ListsFillTest, BuiltInOperationsTakeTheProgramsCaptionAndMarkedTextsEndInOneNonBreakingSpace)
{
    // ID 5 is one of the built-in operations and ID 13 is not. With foTranslateOperations the
    // stored "Spreading" gives way to the program's own caption, while "Mulching" stays.
    Exec(QStringLiteral("INSERT INTO MachOps (ClientID, MachOpID, Description) VALUES (1, 5, 'Spreading')"));
    Exec(QStringLiteral("INSERT INTO MachOps (ClientID, MachOpID, Description) VALUES (1, 13, 'Mulching')"));
    const QString sql = QStringLiteral("SELECT Description, MachOpID FROM MachOps ORDER BY MachOpID");
    struct Case {
        int options;
        QStringList expected;
    };
    // The mark is a non-breaking space, U+00A0, which an ordinary space in the expected text would
    // not match. Entries adds "=key" after the text, so the mark stands right before the equals
    // sign.
    const QString mark(QChar(0xA0));
    for (const Case& c : {Case{0, {QStringLiteral("Spreading=5"), QStringLiteral("Mulching=13")}},
                          Case{foTranslateOperations, {QStringLiteral("Fertiliser Application=5"), QStringLiteral("Mulching=13")}},
                          Case{foTranslateOperations | foMarkItems,
                               {QStringLiteral("Fertiliser Application") + mark + QStringLiteral("=5"), QStringLiteral("Mulching") + mark + QStringLiteral("=13")}}}) {
        TComboBox combo;
        FillObjectFromSQL(&combo, sql, QStringLiteral("Description"), QStringLiteral("MachOpID"), c.options);
        EXPECT_EQ(Entries(&combo), c.expected) << c.options;
    }
}

TEST_F(ListsFillTest, AControlOfNoSupportedKindIsRefusedBeforeAnyRecordIsRead)
{
    // A label has no list to fill, so the call has to end in EBadParam with this message.
    TLabel label;
    try {
        FillObjectFromSQL(&label, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"));
        FAIL() << "no error";
    } catch (const EBadParam& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Lists.FillObject() - Unknown Control!?"));
    }
    // The shared fetch query was released: the next fill runs.
    TListBox listBox;
    // A missing field raises its exception only once the query is in use. The fill that follows
    // succeeds only if the shared query was released on this path as well.
    EXPECT_THROW(FillObjectFromSQL(&listBox, FarmsSQL, QStringLiteral("NoSuchField"), QString()), Exception);
    FillObjectFromSQL(&listBox, FarmsSQL, QStringLiteral("Farm"), QString());
    EXPECT_EQ(listBox.Items().Count(), 2);
}

TEST_F(ListsFillTest, WrappedIDsAreObjectsThatClearingFreesEvenAfterAThousandFills)
{
    // The count is taken relative to this value, so wrapped IDs that exist before the test do not
    // disturb it.
    const int before = TIntegerIDValue::LiveCount();
    TListBox listBox;
    for (int i = 0; i < 1000; ++i) {
        FillObjectFromSQL(&listBox, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"), foWrapIDs);
        // Each fill creates one wrapper for each of the two farms. Checking in every pass catches
        // a leak at once, as a second pass without freeing would stand at four.
        ASSERT_EQ(TIntegerIDValue::LiveCount(), before + 2);
        TListBox* list = &listBox;
        // The last argument asks ClearList to free the attached objects as well as the entries.
        // Without that the wrappers would stay alive after their entries are gone.
        ASSERT_TRUE(ClearList(list, false, true));
    }
    auto* value = dynamic_cast<TIntegerIDValue*>(listBox.Items().Count() ? listBox.Items().Objects(0) : nullptr);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(TIntegerIDValue::LiveCount(), before);
}

TEST_F(ListsFillTest, FreeingAreaObjectsLeavesBareKeysAndEmptiesAreaLists)
{
    const int before = TAreaInfo::LiveCount();
    TComboBox combo;
    // The three entries cover what a slot can hold: a real object, a number packed into the
    // pointer and nothing. Only the first may be deleted, since treating 42 as an address would
    // crash.
    combo.Items().AddObject(QStringLiteral("area"), new TAreaInfo);
    combo.Items().AddObject(QStringLiteral("key"), IntToObj(42));
    combo.Items().AddObject(QStringLiteral("none"), nullptr);
    TkxCellGrid grid;
    grid.SetRowCount(2);
    grid.SetColCount(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    // The area is placed in column 1 and a bare key in column 0, so the freeing has to look beyond
    // the first column and still leave the key alone.
    grid.SetObjects(1, 1, new TAreaInfo);
    grid.SetObjects(0, 1, IntToObj(-999));
    TAreaList areas;
    areas.Add(new TAreaInfo);
    EXPECT_EQ(TAreaInfo::LiveCount(), before + 3);

    for (TObject* control : std::initializer_list<TObject*>{&combo, &grid, &areas})
        FreeAreaInfoObjects(control);
    EXPECT_EQ(TAreaInfo::LiveCount(), before);
    // The slot is set to null, so no pointer to the deleted area remains and the entry itself
    // stays. An area list is different: it loses its items altogether, as its count of 0 shows.
    EXPECT_EQ(combo.Items().Objects(0), nullptr);
    EXPECT_EQ(ObjToInt(combo.Items().Objects(1)), 42);
    EXPECT_EQ(ObjToInt(grid.Objects(0, 1)), -999);
    EXPECT_EQ(areas.Count(), 0);
}

TEST_F(ListsFillTest, AnOutlineRefilledFromATableKeepsItsSelectionByText)
{
    TkxTable* farms = ::Lists()->Table(QStringLiteral("Farms"));
    TMultiOutline outline;
    FillOutlineFromTable(&outline, farms, QStringLiteral("Farm"));
    ASSERT_EQ(outline.ItemCount(), 4); // the current client's farms
    // The selection is an index, and the refill rebuilds the nodes. What has to survive is the
    // text "Ridge", which the outline must look up again after filling.
    const int ridge = outline.GetTextItem(QStringLiteral("Ridge"));
    outline.SetSelectedItem(ridge);
    FillOutlineFromTable(&outline, farms, QStringLiteral("Farm"));
    EXPECT_EQ(outline.Items(outline.SelectedItem())->Text(), QStringLiteral("Ridge"));

    // The selected text is gone: the first node is selected.
    Exec(QStringLiteral("UPDATE Farms SET Farm = 'Ridge Top' WHERE FarmID = 11"));
    FillOutlineFromTable(&outline, farms, QStringLiteral("Farm"));
    EXPECT_EQ(outline.SelectedItem(), 1);

    Exec(QStringLiteral("DELETE FROM Farms"));
    FillOutlineFromTable(&outline, farms, QStringLiteral("Farm"));
    EXPECT_EQ(outline.ItemCount(), 0);
}

TEST_F(ListsFillTest, OnlyAPlainListBoxIsFittedForSidewaysScrolling)
{
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 12, 'A farm with a rather long name')"));
    TListBox listBox;
    TCheckListBox checkList;
    // The cast gives both pointers the same type, which the braced list in a range-based for
    // needs. The check list is a TListBox too, so the fill has to tell them apart by their actual
    // type.
    for (TListBox* box : {&listBox, static_cast<TListBox*>(&checkList)}) {
        // The box is made narrower than the long farm name before the fill, since the scroll width
        // is worked out while filling.
        box->resize(30, 100);
        FillObjectFromSQL(box, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"));
    }
    EXPECT_GT(listBox.ScrollWidth(), 30);
    EXPECT_EQ(checkList.ScrollWidth(), 0);
}

TEST_F(ListsFillTest, ARefilledCheckedComboStartsWithoutTicks)
{
    TCheckedComboBox checked;
    FillObjectFromSQL(&checked, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"));
    checked.SetChecked(1, true);
    EXPECT_EQ(checked.CheckedText(), QStringLiteral("Ridge"));
    // The refill brings back the same texts in the same places, so a tick remembered by index or
    // by text would return. None may.
    FillObjectFromSQL(&checked, FarmsSQL, QStringLiteral("Farm"), QStringLiteral("FarmID"));
    EXPECT_EQ(checked.CheckedCount(), 0);
    checked.SetChecked(0, true);
    // The pointer has the base type TComboBox, so ClearList has to reset the ticks of a checked
    // combo even when it is called this way.
    TComboBox* combo = &checked;
    ClearList(combo, false, false);
    checked.Items().Add(QStringLiteral("new"));
    // The new entry takes index 0, which was ticked before clearing. It must not inherit that
    // tick.
    EXPECT_FALSE(checked.Checked(0));
}
