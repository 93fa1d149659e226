// The crop-area pick lists on a seeded dataset: entries with their areas, management groups,
// perennials, contracts, the record-season outlines and the valve areas.

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/db/ListsFixture.h"

#include <memory>

namespace {

// The object slot of an entry can hold an area, a bare integer key or nothing, so the cast is made
// only after IsAreaInfo has accepted the pointer. For the other cases callers get a null pointer,
// which they test before reading fields.
const TAreaInfo* CropAreaOf(const TObject* object)
{
    return TAreaInfo::IsAreaInfo(object) ? static_cast<const TAreaInfo*>(object) : nullptr;
}

// Renders a filled list as one string of "text=key" entries, the key being the paddock number
// followed by the crop code, such as "=100A". An entry whose object is no area shows "=?", so a
// list filled with bare keys fails the comparison instead of being misread.
std::string CropAreaEntries(const TStrings& items)
{
    QStringList entries;
    for (int i = 0; i < items.Count(); ++i) {
        const TAreaInfo* area = CropAreaOf(items.Objects(i));
        entries << items.Strings(i) + QLatin1Char('=') + (area ? QString::number(area->PdkID) + area->CropCode : QStringLiteral("?"));
    }
    return Joined(entries);
}

// Walks the outline's nodes, which are numbered from 1, and indents those below the first level by
// two spaces. Only nodes that hold an area get "=PdkID", so a group heading that wrongly received
// an area would show up in the text.
std::string OutlineWithAreas(TCustomMultiOutline& outline)
{
    QStringList texts;
    for (int i = 1; i <= outline.ItemCount(); ++i) {
        const TAreaInfo* area = CropAreaOf(outline.Items(i)->Data);
        texts << QString(outline.Items(i)->GetLevel() > 1 ? QStringLiteral("  ") : QString()) + outline.Items(i)->Text()
                     + (area ? QLatin1Char('=') + QString::number(area->PdkID) : QString());
    }
    return Joined(texts);
}

class ListsCropAreasTest : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        // A failed ASSERT in the fixture's SetUp only returns from that function, so the inserts
        // below would still run against a dataset that was never set up.
        if (HasFatalFailure())
            return;
        // The unit becomes part of the entry texts, as in "(A - 12 ha)", so the expected strings
        // below depend on it.
        SetAreaUnitShort(QStringLiteral("ha"));
        // Two management groups on Creek's wheat, and another client's crop.
        Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES (1, 'North', '2024', 100, 'A')"));
        Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES (1, 'South', '2024', 100, 'A')"));
        // Paddock 400 belongs to client 2 and has a crop in the season that the tests list. None
        // of the expected texts contains it, so a fill that ignored the client would fail.
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (2, 400, '2024', 'A', 5, 50, 9)"));
    }
    void TearDown() override
    {
        // Runs after the test body, when its lists are already destroyed. A test that fills area
        // objects therefore has to free them while the control still exists, or the count stays
        // above zero here.
        EXPECT_EQ(TAreaInfo::LiveCount(), 0) << "area objects left behind";
        ListsFixture::TearDown();
    }
};

} // namespace

// Paddock 100 is in two management groups, so a plain join would list its wheat twice. One entry
// is expected, with both group names gathered in the brackets, while the barley without groups
// gets no bracket part.
TEST_F(ListsCropAreasTest, ListsShowEachCropAreaOnceWithItsManagementGroups)
{
    TListBox listBox;
    FillAreasEx(&listBox, 0, QStringLiteral("2024"), QString(), 0);
    EXPECT_EQ(CropAreaEntries(listBox.Items()),
              "Barley Compass  (B - 30 ha)=102B | Wheat Spitfire  (A - 12 ha)  [MGrp : North,South]=100A");
    FreeAreaInfoObjects(&listBox);

    // FillAreas words its entries differently from FillAreasEx: variety first, then paddock and
    // farm, without the crop name or the groups. The attached areas are the same two, 102B and
    // 100A.
    TComboBox combo;
    FillAreas(&combo, 0, QStringLiteral("2024"), 0);
    EXPECT_EQ(CropAreaEntries(combo.Items()), "Compass  Flat & Dry : Ridge (B - 30 ha)=102B | Spitfire  Creek : Home (A - 12 ha)=100A");
    // The last argument narrows the list to one paddock. The combo is refilled without freeing its
    // two areas first, so the fill itself has to release them for the count in TearDown to reach
    // zero.
    FillAreas(&combo, 0, QStringLiteral("2024"), 100);
    EXPECT_EQ(CropAreaEntries(combo.Items()), "Spitfire  Creek : Home (A - 12 ha)=100A");
    FreeAreaInfoObjects(&combo);
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsCropAreasTest, EntriesCarryTheirPaddocksFieldsAndTheSeasonsUncroppedArea)
{
    // A second crop on Creek this season and one in another season: the uncropped area is the arable
    // area less this season's crops.
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (1, 100, '2024', 'B', 6, 60, 3)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (1, 100, '2023', 'A', 5, 50, 9)"));
    // The Paddock text is made different from the Pdk name "Creek", so that a mix-up of the two
    // fields shows in the checks below.
    Exec(QStringLiteral("UPDATE PdkStats SET Paddock = 'Creek paddock', IrrigatedArea = 4 WHERE PdkID = 100"));
    Exec(QStringLiteral("UPDATE Farms SET Farmcode = 'HM' WHERE FarmID = 10"));
    TComboBox combo;
    // Paddock 100 now has crops A and B in 2024, hence two entries. The 2023 row must not add a
    // third.
    FillAreas(&combo, faCurrentPaddocks, QStringLiteral("2024"), 100);
    ASSERT_EQ(combo.Items().Count(), 2);
    const TAreaInfo* wheat = nullptr;
    // The wheat is found by its crop code, so the test does not depend on the order of the two
    // entries. The pointer refers to the object in the combo and is valid only until
    // FreeAreaInfoObjects runs.
    for (int i = 0; i < combo.Items().Count(); ++i)
        if (const TAreaInfo* a = CropAreaOf(combo.Items().Objects(i)); a && a->CropCode == QLatin1String("A"))
            wheat = a;
    ASSERT_TRUE(wheat);
    EXPECT_EQ(wheat->Farm, QStringLiteral("Home"));
    EXPECT_EQ(wheat->FarmID, 10);
    EXPECT_EQ(wheat->FarmCode, QStringLiteral("HM"));
    EXPECT_EQ(wheat->Pdk, QStringLiteral("Creek"));
    EXPECT_EQ(wheat->Paddock, QStringLiteral("Creek paddock"));
    EXPECT_EQ(wheat->Year, QStringLiteral("2024"));
    EXPECT_EQ(wheat->CropName, QStringLiteral("Wheat"));
    EXPECT_EQ(wheat->CropID, 5);
    EXPECT_EQ(wheat->VarietyID, 50);
    EXPECT_EQ(wheat->Size, 25);
    EXPECT_EQ(wheat->AArea, 20);
    EXPECT_EQ(wheat->IrrigatedArea, 4);
    EXPECT_EQ(wheat->CroppedArea, 12);
    // The arable area of 20 less this season's 12 and 3 leaves 5. Counting the 9 of 2023 as well
    // would give -4, and starting from the full size of 25 would give 10.
    EXPECT_EQ(wheat->UnCroppedArea, 5);
    FreeAreaInfoObjects(&combo);
}

// The same two areas are grouped in two ways. By default the headings are crop names, while with
// faByFarm they are farm names and each child starts with its paddock, as in "Creek : Wheat
// Spitfire".
TEST_F(ListsCropAreasTest, OutlinesGroupByCropOrByFarm)
{
    TMultiOutline outline;
    FillAreasEx(&outline, 0, QStringLiteral("2024"), QString(), 0);
    EXPECT_EQ(OutlineWithAreas(outline),
              "Barley |   Barley Compass  (B - 30 ha)=102 | Wheat |   Wheat Spitfire  (A - 12 ha)  [MGrp : North,South]=100");
    // Refilling replaces the nodes of the first grouping and has to release their areas too, since
    // only the second set is freed explicitly below.
    FillAreasEx(&outline, faByFarm, QStringLiteral("2024"), QString(), 0);
    EXPECT_EQ(OutlineWithAreas(outline),
              "Home |   Creek : Wheat Spitfire  (A - 12 ha)  [MGrp : North,South]=100 | Ridge |   Flat & Dry : Barley Compass  (B - 30 ha)=102");
    FreeAreaInfoObjects(&outline);
}

TEST_F(ListsCropAreasTest, PerennialAndContractOptionsNarrowTheAreas)
{
    // A PerennialID on the crop row is what adds "[P]" to the wheat's text and makes it count for
    // faPerennialOnly.
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 5 WHERE PdkID = 100"));
    Exec(QStringLiteral("UPDATE CropStats SET AcquirerID = 3, ContractNumber = 'C1' WHERE PdkID = 102"));
    struct Case {
        int options, acquirer;
        const char* expected;
    };
    // Each case keeps one of the two areas. faPerennialOnly picks paddock 100 by its PerennialID,
    // NoContractAcquirer picks it because no acquirer was set on its crop, and acquirer 3 picks
    // paddock 102, which was given that acquirer above.
    for (const Case& c : {Case{faPerennialOnly, 0, "Wheat Spitfire  (A - 12 ha) [P]=100A"}, Case{0, NoContractAcquirer, "Wheat Spitfire  (A - 12 ha) [P]=100A"},
                          Case{0, 3, "Barley Compass  (B - 30 ha)=102B"}}) {
        TComboBox combo;
        FillAreasEx(&combo, c.options, QStringLiteral("2024"), QString(), 0, c.acquirer);
        EXPECT_EQ(CropAreaEntries(combo.Items()), c.expected) << c.options << ' ' << c.acquirer;
        FreeAreaInfoObjects(&combo);
    }
}

TEST_F(ListsCropAreasTest, AreaListsAndGridsReceiveTheAreas)
{
    TAreaList areas;
    FillAreasEx(&areas, 0, QStringLiteral("2024"), QString(), 0);
    ASSERT_EQ(areas.Count(), 2);
    // An area list keeps the order of the other lists, barley before wheat, so index 1 is the
    // wheat with its 12 ha.
    EXPECT_EQ(areas.Items(1)->CroppedArea, 12);
    EXPECT_EQ(areas.Items(1)->Year, QStringLiteral("2024"));
    FreeAreaListItems(&areas);

    TkxCellGrid grid;
    grid.SetColCount(4);
    // Without fixed columns the paddock text starts in column 0. Row 0 still holds the headings,
    // so the areas begin at row 1.
    grid.SetFixedCols(0);
    FillAreasEx(&grid, 0, QStringLiteral("2024"), QString(), 0);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral(" Paddock / Farm"));
    EXPECT_EQ(grid.Cells(3, 0), QStringLiteral(" 2024 Management Groups"));
    // The grid receives the ampersand of "Flat & Dry" doubled, unlike the combo entries, where it
    // stays single.
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("Flat && Dry : Ridge"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("B - 30 ha"));
    // Row 2 is the wheat. Its groups have a column of their own here instead of the "[MGrp : ...]"
    // part of the list text.
    EXPECT_EQ(grid.Cells(3, 2), QStringLiteral("North,South"));
    FreeAreaInfoObjects(&grid);
}

TEST_F(ListsCropAreasTest, PerennialsFindTheSelectedArea)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID) VALUES (1, 5, 100, 5, 50)"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID) VALUES (1, 6, 102, 6, 60)"));
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 5 WHERE PdkID = 100"));
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 6 WHERE PdkID = 102"));
    TComboBox combo;
    combo.Items().Add(QStringLiteral("kept"));
    // With an empty season the call returns -1 before it clears anything, so the entry added above
    // is still there.
    EXPECT_EQ(FillPerennials(&combo, 0, QString(), fpFindSelection, 100, QStringLiteral("2024"), QStringLiteral("A")), -1);
    EXPECT_EQ(combo.Items().Count(), 1);

    // The result is the index of the entry whose planting matches paddock, season and crop code.
    // The code is passed as "a" although the crop is stored as "A", so the match must ignore case.
    const int found = FillPerennials(&combo, 0, QStringLiteral("2024"), fpFindSelection | fpPaddockFarm | fpCropVariety, 100, QStringLiteral("2024"),
                                     QStringLiteral("a"));
    ASSERT_EQ(combo.Items().Count(), 2);
    EXPECT_EQ(combo.Items().Strings(found), QStringLiteral("Creek : Home Wheat Spitfire  (A - 12 ha)"));
    // Without fpAreaObjects the entry carries the bare PerennialID as its key, not an area, so
    // there is nothing to free.
    EXPECT_EQ(ObjToInt(combo.Items().Objects(found)), 5);
    // The list still contains the planting of paddock 100, but without fpFindSelection no entry is
    // looked for and the result is -1.
    EXPECT_EQ(FillPerennials(&combo, 0, QStringLiteral("2024"), 0, 100, QStringLiteral("2024"), QStringLiteral("A")), -1);

    // Paddock 102 as the second argument limits the list to its own planting. fpAreaObjects
    // attaches an area in place of the key, which is why this fill is followed by a call that
    // frees them.
    FillPerennials(&combo, 102, QStringLiteral("2024"), fpAreaObjects, 0, QString(), QString());
    ASSERT_EQ(combo.Items().Count(), 1);
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("Flat & Dry : Compass  (B - 30 ha)"));
    EXPECT_EQ(CropAreaOf(combo.Items().Objects(0))->PerennialID, 6);
    FreeAreaInfoObjects(&combo);
}

// With the user's area filter only the plantings of the areas in his own filter rows are listed:
// another user's rows and another client's do not count.
TEST_F(ListsCropAreasTest, PerennialsOfTheUsersAreaFilter)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID) VALUES (1, 5, 100, 5, 50)"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID) VALUES (1, 6, 102, 6, 60)"));
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 5 WHERE PdkID = 100"));
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 6 WHERE PdkID = 102"));
    InitFilterUserID(true);
    // The filter rows must carry the user number that the fill will look for: the current user's
    // if it is positive, otherwise the filter's own. InitFilterUserID therefore comes before this
    // line.
    const int user = GetCurrentUserID() > 0 ? GetCurrentUserID() : FilterUserID();
    Exec(QStringLiteral("INSERT INTO Filter_Areas (ClientID, UserID, FarmID, PdkID, [Year], CropCode, PerennialID) VALUES (1, %1, 1, 102, '2024', 'B', 6)")
             .arg(user));
    // This row and the next name planting 5, once for another user and once for client 2. If
    // either counted, the list would hold two entries instead of planting 6 alone.
    Exec(QStringLiteral("INSERT INTO Filter_Areas (ClientID, UserID, FarmID, PdkID, [Year], CropCode, PerennialID) VALUES (1, %1, 1, 100, '2024', 'A', 5)")
             .arg(user + 1));
    Exec(QStringLiteral("INSERT INTO Filter_Areas (ClientID, UserID, FarmID, PdkID, [Year], CropCode, PerennialID) VALUES (2, %1, 1, 100, '2024', 'A', 5)")
             .arg(user));
    TComboBox combo;
    FillPerennials(&combo, 0, QStringLiteral("2024"), fpUserAreaFilter, 0, QString(), QString());
    ASSERT_EQ(combo.Items().Count(), 1);
    EXPECT_EQ(ObjToInt(combo.Items().Objects(0)), 6);
    EXPECT_EQ(FillPerennials(&combo, 0, QStringLiteral("2024"), 0, 0, QString(), QString()), -1);
    EXPECT_EQ(combo.Items().Count(), 2) << "without the filter every planting";
}

TEST_F(ListsCropAreasTest, RecordSeasonOutlinesListSeasonsNewestFirst)
{
    for (const char* row : {"(1, 1, 100, '2023')", "(1, 2, 100, '2024')", "(1, 3, 102, '2024')"})
        Exec(QStringLiteral("INSERT INTO LeafRecs (ClientID, JobNo, PdkID, [Year]) VALUES ") + QLatin1String(row));
    TMultiOutline outline;
    // Mode 1 puts the seasons in the headings and "paddock / farm" below them. Mode 0, used next,
    // puts the farms in the headings and "paddock / season" below, again with 2024 ahead of 2023.
    FillMOLLeafRecs(&outline, 1, false);
    EXPECT_EQ(OutlineWithAreas(outline), "2024 |   Creek / Home=100 |   Flat & Dry / Ridge=102 | 2023 |   Creek / Home=100");
    FillMOLLeafRecs(&outline, 0, false);
    EXPECT_EQ(OutlineWithAreas(outline), "Home |   Creek / 2024=100 |   Creek / 2023=100 | Ridge |   Flat & Dry / 2024=102");
    // Excluding farm 11 shows its effect only in the fills that pass true as their last argument.
    // There Ridge and its leaf record disappear, while the two fills above passed false and listed
    // it.
    ExcludeFarm(11);
    RefreshFarmFilter();
    // No sap records exist, so the outline has to come out empty although it still held the leaf
    // nodes of the previous fill.
    FillMOLSapRecs(&outline, 0, true);
    EXPECT_EQ(outline.ItemCount(), 0);
    FillMOLLeafRecs(&outline, 0, true);
    EXPECT_EQ(OutlineWithAreas(outline), "Home |   Creek / 2024=100 |   Creek / 2023=100");
    FreeAreaInfoObjects(&outline);

    Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 1, 'Bore')"));
    Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 2, 'River')"));
    // The year is the same whether these dates are read month first or day first, so the expected
    // seasons do not depend on that order.
    for (const char* row : {"(1, 1, 1, #3/1/2023#)", "(1, 2, 2, #3/1/2024#)", "(1, 3, 1, #4/1/2024#)"})
        Exec(QStringLiteral("INSERT INTO WaterRecs (ClientID, JobNo, PumpID, TheDate) VALUES ") + QLatin1String(row));
    FillMOLWaterRecs(&outline, 3);
    // A pump has no paddock, so its area object holds -1 as PdkID. Two records of 2024 for
    // different pumps give two nodes under that season.
    EXPECT_EQ(OutlineWithAreas(outline), "2024 |   Bore=-1 |   River=-1 | 2023 |   Bore=-1");
    // Node 1 is the 2024 heading and node 2 is Bore, so node 3 is River. The pump's number and
    // name travel in the variety fields of the area, the name with a trailing space.
    EXPECT_EQ(CropAreaOf(outline.Items(3)->Data)->VarietyID, 2);
    EXPECT_EQ(CropAreaOf(outline.Items(3)->Data)->VarietyName, QStringLiteral("River "));
    FreeAreaInfoObjects(&outline);
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsCropAreasTest, ValvesAndTheirPaddockAreas)
{
    Exec(QStringLiteral("INSERT INTO Valves (ClientID, ValveID, Valve, PumpID) VALUES (1, 1, 'V1', 1)"));
    // This valve has no pump, so the list for pump 1 must leave it out, and its paddock 101 must
    // not appear among the areas read below.
    Exec(QStringLiteral("INSERT INTO Valves (ClientID, ValveID, Valve, PumpID) VALUES (1, 2, 'V2 no pump', NULL)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 1, 100, 4, 10)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 1, 102, 6, 10)"));
    Exec(QStringLiteral("INSERT INTO ValvePdks (ClientID, ValveID, PdkID, Area, Emmiters) VALUES (1, 2, 101, 6, 10)"));
    TComboBox valves;
    FillValves(&valves, 1);
    EXPECT_EQ(ItemEntries(valves.Items()), "V1=1");
    // The caller owns the returned list, which the unique_ptr deletes. The areas inside are freed
    // separately by FreeAreaListItems while the list still exists.
    std::unique_ptr<TAreaList> areas(GetValvePdksAsAreaList(1, 1));
    ASSERT_TRUE(areas);
    ASSERT_EQ(areas->Count(), 2);
    EXPECT_EQ(areas->Items(0)->Pdk, QStringLiteral("Creek"));
    EXPECT_EQ(areas->Items(1)->Farm, QStringLiteral("Ridge"));
    FreeAreaListItems(areas.get());
}
