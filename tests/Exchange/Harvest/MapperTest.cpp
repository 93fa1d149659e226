// The field mapper: the texts matches are stored and compared by, import items of one display text,
// the record condition with its values bound, stored matches per season, and the moves of the page by
// mouse and keys.

#include "tests/Exchange/Harvest/HarvestFixture.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalPanel.h"

namespace {

// The crop list's definitions as the harvest import makes them.
std::unique_ptr<TMapListItems> CropLists()
{
    TfmImportCBHHarvestData form;
    form.DefineMapLists();
    // The form dies when this function returns, so ownership of the lists moves to the caller,
    // which can use the definitions with no form alive.
    return std::move(form.MapLists);
}

// Builds one item from values and IDs paired by position. Import items are given no IDs; master
// items pass an empty string where a value has none, so later positions still line up.
TMapValues Values(const QStringList& values, const QStringList& ids = {})
{
    TMapValues v;
    v.MapValues = values;
    v.MasterIDValues = ids;
    return v;
}

class Mapper : public DatasetFixture {};

TEST_F(Mapper, KeyAndIDTextsOfItems)
{
    const auto lists = CropLists();
    // Looked up in lower case here and as CropVarPdk in the other tests, so the lookup has to
    // ignore case.
    const TMapListItem& crops = *lists->FindMapListItem(QStringLiteral("cropvarpdk"));
    TMapDefItems lastNotKey;
    // The two definitions differ only in name and in the flag before the last argument: true puts
    // Crop in the key, false keeps Area out of it.
    TMapListItem::AddMapDefItem(&lastNotKey, QStringLiteral("Crop"), -1, {}, false, true, true, {});
    TMapListItem::AddMapDefItem(&lastNotKey, QStringLiteral("Area"), -1, {}, false, true, false, {});
    struct Case {
        const char* Name;
        QString Got;
        QString Wanted;
    };
    // Five values, but only four have an ID column. The area 12.5 has an empty ID, and the ID text
    // closes up to 3,7,12,A with no gap for it.
    const TMapValues master = Values({"Wheat", "Mace", "North", "12.5", "A"}, {"3", "7", "12", "", "A"});
    const TMapValues source = Values({"Wheat", "Mace", "North"});
    for (const Case& c : {
             // These texts must stay exact, commas included. A left-out value in the middle takes
             // its comma along, giving Wheat,Mace,North,A, while a left-out last one gives
             // "Wheat," with the comma still there.
             Case{"a master item's key leaves out its area", master.GetMapValuesAsCSV(&crops.MasterDefItems, true), "Wheat,Mace,North,A"},
             Case{"all its values", master.GetMapValuesAsCSV(&crops.MasterDefItems, false), "Wheat,Mace,North,12.5,A"},
             Case{"a last value left out leaves its comma", Values({"Wheat", "12.5"}).GetMapValuesAsCSV(&lastNotKey, true), "Wheat,"},
             Case{"its IDs", master.GetMasterIDValuesAsCSV(&crops.MasterDefItems), "3,7,12,A"},
             Case{"an import item's values with IDs", source.GetSourceMapValuesWithMasterIDsAsCSV(&crops.SourceDefItems, &crops.MasterDefItems),
                  "Wheat,Mace,North"},
             Case{"the ID columns", TMapListItem::GetMapDefItemsAsCSV(&crops.MasterDefItems, TMapDefSelector::MasterIDFieldName, false, false, true),
                  "CropID,VarietyID,PdkID,CropCode"},
             Case{"the stored source fields", crops.SourceKeyFields(), "Commodity,Variety,Paddock"},
         })
        EXPECT_EQ(c.Got, c.Wanted) << c.Name;
    EXPECT_THROW(Values({"Wheat"}).GetMapValuesAsCSV(&crops.MasterDefItems, true), Exception) << "a count that differs from the definitions";
}

TEST_F(Mapper, ItemsOfOneDisplayTextAreOne)
{
    auto lists = CropLists();
    TMapListItem& crops = *lists->FindMapListItem(QStringLiteral("CropVarPdk"));
    // Five groups become three items in order of first appearance. The first spelling, North, is
    // the one kept. An empty paddock still makes an item, shown as Unknown, whereas a group of
    // only two values makes none.
    TMapListItem::ConvertStringListObjectToMapValuesObject(
        {{"Wheat", "V1", "North"}, {"Wheat", "V1", "north"}, {"Wheat", "V1", ""}, {"Wheat", "V1"}, {"Wheat", "V1", "South"}}, crops.SourceValues,
        crops.SourceDefItems);
    QStringList texts;
    for (const TMapValueEntry& e : crops.SourceValues)
        texts << e.Text;
    EXPECT_EQ(texts, (QStringList{"Wheat V1 : North", "Wheat V1 : Unknown", "Wheat V1 : South"})) << "North and north one item; a short group dropped";
}

TEST_F(Mapper, RecordConditionsBindEveryValue)
{
    const auto lists = CropLists();
    const TMapListItem& crops = *lists->FindMapListItem(QStringLiteral("CropVarPdk"));
    const TMapListItem& tests = *lists->FindMapListItem(QStringLiteral("HarvMon"));
    TSQLParams params;
    // The last argument names further fields to bind as text. CropCode is not among them because
    // the list's own definitions make it text, and PdkID, found in neither place, is bound as an
    // integer. Placeholders are numbered by position, so K3 is the receipt, whose quote and
    // semicolon stay in the parameter and never reach the SQL text.
    const QString sql = crops.BuildRecordSqlText(QStringLiteral("HarvRecs"), {"PdkID", "Year", "CropCode", "Receipt"},
                                                 {"12", "2025", "A", "1'; DELETE FROM HarvRecs;--"}, params, {QStringLiteral("Year"), QStringLiteral("Receipt")});
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM [HarvRecs] WHERE (PdkID = :K0) AND (Year = :K1) AND (CropCode = :K2) AND (Receipt = :K3)"));
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].Type, ftInteger);
    EXPECT_EQ(params[2].Type, ftString) << "CropCode is a text of the list";
    EXPECT_EQ(params[3].Value.toString(), QStringLiteral("1'; DELETE FROM HarvRecs;--"));
    EXPECT_EQ(tests.BuildRecordSqlText(QStringLiteral("HarvRecsMon"), {"HarvRecsKey", "HarvMonID"}, {"812", "45"}, params),
              QStringLiteral("SELECT * FROM [HarvRecsMon] WHERE (HarvRecsKey = :K0) AND (HarvMonID = :K1)"));
    EXPECT_EQ(params[0].Type, ftInteger) << "neither key is a text of the monitoring list";
    // A key bound as a number raises on a decimal comma, on trailing text and on an empty string,
    // so a bad value cannot pass as a record that was simply not found.
    for (const char* number : {"30,5", "12; DROP TABLE HarvRecs", ""})
        EXPECT_THROW(tests.BuildRecordSqlText(QStringLiteral("HarvRecsMon"), {"HarvRecsKey"}, {QString::fromLatin1(number)}, params), Exception) << number;
    // Two fields with one value raise.
    EXPECT_THROW(tests.BuildRecordSqlText(QStringLiteral("HarvRecsMon"), {"HarvRecsKey", "HarvMonID"}, {"1"}, params), Exception);
    // With no fields the text is empty, not a SELECT without a condition, which would return every
    // row of the table.
    EXPECT_TRUE(tests.BuildRecordSqlText(QStringLiteral("HarvRecsMon"), {}, {}, params).isEmpty());
}

TEST(HarvestShares, APaddockIsCreditedItsWholePercentOfTheLoad)
{
    struct Case {
        const char* Percent;
        const char* Nett;
        const char* Split;
        double Tonnes;
    };
    // Only whole percentages from 1 to 99 split a load: 60% of 30 is 18. The others here, 60.5, 0,
    // 150, 100 and n/a, credit the whole 30. The split tonnes count only when the nett is zero or
    // empty, so 50% of 12 is 6, while 99% of 100 is 99 and the split of 5 is ignored.
    for (const Case& c : {Case{"60", "30", "0", 18}, Case{"40", "30", "0", 12}, Case{"60.5", "30", "0", 30}, Case{"0", "30", "0", 30},
                          Case{"150", "30", "0", 30}, Case{"100", "30", "0", 30}, Case{"n/a", "30", "0", 30}, Case{"50", "0", "12", 6},
                          Case{"50", "", "12", 6}, Case{"99", "100", "5", 99}})
        EXPECT_DOUBLE_EQ(ShareOfLoad(QString::fromLatin1(c.Nett), QString::fromLatin1(c.Split), PaddockShare(QString::fromLatin1(c.Percent))), c.Tonnes)
            << c.Percent << "% of " << c.Nett << " (split " << c.Split << ")";
}

// A form whose crop list holds North and South from the file and the dataset's two crop rows.
void FillCrops(TfmImportCBHHarvestData& form)
{
    // The definitions come first, since the list looked up next and the columns its items are
    // built from are made here.
    form.DefineMapLists();
    TMapListItem& crops = *form.MapLists->FindMapListItem(QStringLiteral("CropVarPdk"));
    TMapListItem::ConvertStringListObjectToMapValuesObject({{"Wheat", "V1", "North"}, {"Wheat", "V1", "South"}}, crops.SourceValues, crops.SourceDefItems);
    // Master index 0 is North and index 1 is South, the same order as the import items. Their
    // keys, without the area, are Wheat,V1,North,A and Wheat,V1,South,A, the form in which the
    // stored matches name them.
    TfmImportMultiListFieldMapper::AppendMasterItem(&crops, {"Wheat", "V1", "North", "50", "A"}, {"3", "7", "12", "", "A"});
    TfmImportMultiListFieldMapper::AppendMasterItem(&crops, {"Wheat", "V1", "South", "40", "A"}, {"3", "7", "13", "", "A"});
}

int Mapped(TfmImportCBHHarvestData& form, int item)
{
    // The result is the index of the matched master item, counted from 0, or -1 for an unmatched
    // item.
    return form.MapLists->FindMapListItem(QStringLiteral("CropVarPdk"))->SourceValues[size_t(item)].Values->MappedToIndex;
}

TEST_F(Mapper, StoredMatchesBelongToTheirSeason)
{
    const QString client = QString::number(CurrentClientID());
    // The season placeholder has no quotes of its own, so a caller passes either a quoted year or
    // a bare NULL.
    const QString insert = QStringLiteral("INSERT INTO ImportInfo (ClientID, ImportType, SourceField, IncomingValue, MappedValue, Season) VALUES (") + client
        + QStringLiteral(", %1, 'Commodity,Variety,Paddock', '%2', '%3', %4)");
    Exec(insert.arg(10).arg("Wheat,V1,North", "Wheat,V1,South,A", "'2009'"));
    Exec(insert.arg(10).arg("Wheat,V1,South", "Wheat,V1,West,A", "'2010'"));
    // A match with no season. It must not be applied to 2010, where it would give North index 0,
    // and it must go when other seasons are removed.
    Exec(insert.arg(10).arg("Wheat,V1,North", "Wheat,V1,North,A", "NULL"));
    // The same incoming text under another import type, which neither loading nor deleting for
    // this import may touch.
    Exec(insert.arg(11).arg("Wheat,V1,North", "Wheat,V1,South,A", "'2009'"));
    TTestScript script;
    TfmImportCBHHarvestData form;
    FillCrops(form);
    form.LoadMappings(QStringLiteral("2009"));
    EXPECT_EQ(Mapped(form, 0), 1) << "2009: North was matched to South";
    // Loading a second season into the same form has to clear the first one's result: North goes
    // from 1 back to -1.
    form.LoadMappings(QStringLiteral("2010"));
    EXPECT_EQ(Mapped(form, 0), -1) << "the match of 2009 is not one of 2010";
    EXPECT_EQ(Mapped(form, 1), -1) << "a match whose master row is gone leaves the item unmatched";

    // An import of 2010 keeps its own matches and removes the other seasons' of its import type.
    form.MapLists->FindMapListItem(QStringLiteral("CropVarPdk"))->SourceValues[0].Values->MappedToIndex = 0;
    form.SaveMappings(QStringLiteral("2010"));
    // The row without a season has to go as well. In SQL a plain Season <> '2010' is not true for
    // NULL, so that test alone would leave it behind. The old 2010 row for South is also gone at
    // the end, because South is unmatched when the matches are saved.
    form.DeleteOtherSeasonMappings(QStringLiteral("2010"));
    EXPECT_EQ(Rows("SELECT ImportType, IncomingValue, MappedValue, Season FROM ImportInfo ORDER BY ImportType, Season"),
              (QStringList{"10|Wheat,V1,North|Wheat,V1,North,A|2010", "11|Wheat,V1,North|Wheat,V1,South,A|2009"}));
    script.Verify();
}

class MapperPage : public HarvestFixture {};

TEST_F(MapperPage, MovesByMouseAndKeys)
{
    TTestScript script;
    TfmImportCBHHarvestData form;
    form.IsActivated = true; // no file dialog: the page is filled by the test
    // The lists must be filled before FillFormListControls, which puts their items on the page.
    FillCrops(form);
    form.FillFormListControls();
    form.show();
    form.UpdateControlStates();
    DisableChildControls(form.gbMap, false);
    // The list starts at row 0, but the grid's first master item is on row 1. Column 0 of the grid
    // shows the master item with its area and code, column 1 the import item matched to it.
    ASSERT_EQ(form.lb->Cells(0, 0), QStringLiteral("Wheat V1 : North"));
    ASSERT_EQ(form.grd->Cells(0, 1), QStringLiteral("Wheat V1 : North (50Ha) (A)"));

    // Space on the list puts the item on the first free row.
    GridDriving::ClickCell(form.lb, 0, 0);
    GridDriving::Key(Qt::Key_Space);
    EXPECT_EQ(form.grd->Cells(1, 1), QStringLiteral("Wheat V1 : North"));
    // A matched item leaves the list, so South moves up to row 0 and is the one dragged next.
    EXPECT_EQ(form.lb->Cells(0, 0), QStringLiteral("Wheat V1 : South"));
    // A drop on a row that holds an item is refused.
    GridDriving::DragCell(form.lb, 0, 0, form.grd, 1, 1);
    EXPECT_EQ(form.grd->Cells(1, 1), QStringLiteral("Wheat V1 : North"));
    EXPECT_EQ(form.lb->Cells(0, 0), QStringLiteral("Wheat V1 : South")) << "the item stays in the list";
    // Shift+Up on row 1 does nothing; Shift+Down moves the item down.
    GridDriving::ClickCell(form.grd, 1, 1);
    GridDriving::Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(form.grd->Cells(1, 1), QStringLiteral("Wheat V1 : North"));
    EXPECT_EQ(form.grd->Row(), 1);
    GridDriving::Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(form.grd->Cells(1, 2), QStringLiteral("Wheat V1 : North"));
    EXPECT_TRUE(form.grd->Cells(1, 1).isEmpty());
    // The arrow button takes it back up; a drop from the list onto the free row matches South there.
    GridDriving::Click(form.btnUp);
    EXPECT_EQ(form.grd->Cells(1, 1), QStringLiteral("Wheat V1 : North"));
    GridDriving::DragCell(form.lb, 0, 0, form.grd, 1, 2);
    EXPECT_EQ(form.grd->Cells(1, 2), QStringLiteral("Wheat V1 : South"));
    // A drag between two rows swaps them; a double-click sends one back to the list.
    GridDriving::DragCell(form.grd, 1, 1, form.grd, 1, 2);
    EXPECT_EQ(form.grd->Cells(1, 1), QStringLiteral("Wheat V1 : South"));
    EXPECT_EQ(form.grd->Cells(1, 2), QStringLiteral("Wheat V1 : North"));
    GridDriving::ClickCell(form.grd, 1, 2);
    // The events go to the viewport because a Qt scroll area receives its mouse input there.
    QTest::mouseDClick(form.grd->viewport(), Qt::LeftButton, Qt::NoModifier, GridDriving::CellPoint(form.grd, 1, 2));
    EXPECT_TRUE(form.grd->Cells(1, 2).isEmpty());
    EXPECT_EQ(form.lb->Cells(0, 0), QStringLiteral("Wheat V1 : North"));
    // What the page shows is what is matched.
    form.StoreCurrentListMappings();
    // Grid row 1 stands for master index 0, so South, now on that row, gives 0, and North, back in
    // the list, gives -1.
    EXPECT_EQ(Mapped(form, 0), -1);
    EXPECT_EQ(Mapped(form, 1), 0);
    form.close();
    script.Verify();
}

} // namespace
