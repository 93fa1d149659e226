// The shared selection lists and the record filters the reports test their records with.

#include "Reports/ReportSelections.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks how choices in list boxes become the shared lists ChosenAreas, ChosenItems and
// ChosenSeasons, and how the record filters read those lists. Control runs one of two ways: a test
// marks lines with Choose and calls GetSelectionsFrom, or it fills the shared lists directly and
// walks the five records with Passing. The lists are global, created in SetUp and freed in
// TearDown, so a test must set what it relies on before it calls a filter. The last test also
// covers sorting, copying and text lookup of areas.
class Selections : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        CreateSelectionLists();
        Exec(QStringLiteral("CREATE TABLE Recs (Farm TEXT, Pdk TEXT, [Year] TEXT, Item TEXT)"));
        // The rows are picked to tell the rules apart: two farms both have a North, so a paddock
        // name alone does not identify an area; one row is a yards row, one has a null paddock,
        // and only South is in 2024.
        for (const char* values : {"'Hillview', 'North', '2023', 'Urea'", "'Hillview', 'South', '2024', 'Urea'",
                                   "'Riverside', 'North', '2023', 'Potash'", "'Riverside', 'Yards', '2023', 'Urea'",
                                   "'Hillview', NULL, '2023', 'Potash'"})
            Exec(QStringLiteral("INSERT INTO Recs (Farm, Pdk, [Year], Item) VALUES (") + QString::fromLatin1(values) + QLatin1Char(')'));
        recs.SetDatabaseName(QStringLiteral("TavLocal"));
        recs.SetSQLText(QStringLiteral("SELECT * FROM Recs"));
        recs.Open();
        areas.SetMultiSelect(true);
        items.SetMultiSelect(true);
        seasons.SetMultiSelect(true);
        // An area line reads paddock first and then farm, the reverse of the "Farm;Pdk" order in
        // the names given to the filters. The yards line carries no farm.
        areas.Items().AddStrings(QStringList{"*Yards*", "North: Hillview", "South: Hillview", "North: Riverside"});
        items.Items().AddStrings(QStringList{"Potash", "Urea"});
        seasons.Items().AddStrings(QStringList{"2023", "2024"});
    }
    void TearDown() override
    {
        recs.Close();
        FreeSelectionLists();
        DatasetFixture::TearDown();
    }
    // Which records pass the filter, as "Pdk/Farm/Year/Item" of each.
    QStringList Passing(const std::function<bool(TDataSet*)>& filter)
    {
        // Each entry is paddock, slash, farm, in the order the query returns them. A null paddock
        // reads as empty text, so that record shows as "/Hillview".
        QStringList out;
        // The filter reads the current record of this same query, so it must leave the cursor
        // where it is or records would be skipped or repeated.
        for (recs.First(); !recs.Eof(); recs.Next())
            if (filter(&recs))
                out << recs.FieldByName("Pdk")->AsString() + "/" + recs.FieldByName("Farm")->AsString();
        return out;
    }
    void Choose(TListBox& list, const QStringList& lines)
    {
        // Selections add up in a multi-select list, so the marks of the previous case have to go
        // first.
        list.ClearSelection();
        for (const QString& l : lines)
            list.SetSelected(list.Items().IndexOf(l), true);
    }
    TkxQuery recs;
    TListBox areas, items, seasons;
};

} // namespace

// Nothing chosen: the lists take every line, yet an empty step never filters; here every line is
// taken so every record whose key is listed passes.
TEST_F(Selections, NothingChosenTakesEveryLine)
{
    EXPECT_EQ(GetSelectionsFrom(&areas, &items, &seasons, false), QStringLiteral("9999"));
    EXPECT_TRUE(AllAreasChosen);
    EXPECT_TRUE(AllItemsChosen);
    EXPECT_TRUE(AllSeasonsChosen);
    EXPECT_EQ(ChosenAreas->Count(), 4);
    // With the lists emptied by hand, each filter step has nothing to compare with and lets the
    // record through, so all five pass, the null paddock included.
    ChosenAreas->Clear();
    ChosenItems->Clear();
    ChosenSeasons->Clear();
    EXPECT_EQ(Passing([](TDataSet* r) { return RecordMatchesSelections(r, "Farm;Pdk;Year;Item"); }).size(), 5);
    EXPECT_EQ(Passing([](TDataSet* r) { return RecordMatchesAreaAndItem(r, "Farm;Pdk;Item"); }).size(), 5);
}

// The yards rule and the null-paddock rule of both filters, by a table of choices.
TEST_F(Selections, AreaItemAndSeasonTests)
{
    struct Case {
        QStringList areas, items, seasons;
        const char* names;
        bool withSeasons;
        QStringList passing;
    };
    // "*Yards*" takes the yards of whichever farm, so Yards/Riverside passes. Only the filter
    // without seasons also lets the null paddock through on that choice. With "Farm;Pdk;Year"
    // there is no item name, so choosing Potash filters nothing. With Urea and 2023,
    // North/Riverside drops out because its item is Potash.
    const Case cases[] = {
        {{"North: Hillview"}, {}, {}, "Farm;Pdk;Year;Item", true, {"North/Hillview"}},
        {{"North: Hillview", "*Yards*"}, {}, {}, "Farm;Pdk;Year;Item", true, {"North/Hillview", "Yards/Riverside"}},
        {{"North: Hillview", "*Yards*"}, {}, {}, "Farm;Pdk;Item", false, {"North/Hillview", "Yards/Riverside", "/Hillview"}},
        {{"North: Hillview"}, {}, {}, "Farm;Pdk;Item", false, {"North/Hillview"}},
        {{}, {"Potash"}, {}, "Farm;Pdk;Year;Item", true, {"North/Riverside", "/Hillview"}},
        {{}, {"Potash"}, {}, "Farm;Pdk;Year", true, {"North/Hillview", "South/Hillview", "North/Riverside", "Yards/Riverside", "/Hillview"}},
        {{}, {}, {"2024"}, "Farm;Pdk;Year;Item", true, {"South/Hillview"}},
        {{"North: Hillview", "North: Riverside"}, {"Urea"}, {"2023"}, "Farm;Pdk;Year;Item", true, {"North/Hillview"}},
        {{}, {"Potash"}, {}, "Farm;Pdk;Year;Item;Pdk", true, {"North/Riverside", "/Hillview"}},
    };
    for (const Case& c : cases) {
        ChosenAreas->Clear();
        ChosenAreas->AddStrings(c.areas);
        ChosenItems->Clear();
        ChosenItems->AddStrings(c.items);
        ChosenSeasons->Clear();
        ChosenSeasons->AddStrings(c.seasons);
        const QString names = QString::fromLatin1(c.names);
        const QStringList got = Passing([&](TDataSet* r) {
            return c.withSeasons ? RecordMatchesSelections(r, names) : RecordMatchesAreaAndItem(r, names);
        });
        EXPECT_EQ(got, c.passing) << c.names << " areas " << c.areas.join(',').toStdString() << " items " << c.items.join(',').toStdString()
                                  << " got " << got.join(',').toStdString();
    }
    ChosenItems->Clear();
    ChosenItems->Add("Urea");
    // Passing leaves the query at its end; the check needs the first record, whose Item is Urea.
    recs.First();
    EXPECT_TRUE(IsFieldValueSelected(&recs, "Item"));
    EXPECT_THROW(IsFieldValueSelected(&recs, "item"), Exception) << "the exact name only";
}

// The season text names the one season chosen; a date range empties the seasons.
TEST_F(Selections, SeasonTextAndDateRange)
{
    struct Case { QStringList chosen; bool range; const char* text; int count; };
    // One season gives its own text. Both seasons or none give "9999" with two lines listed. A
    // date range overrides the choice of 2024 and leaves the list empty.
    for (const Case& c : {Case{{"2024"}, false, "2024", 1}, Case{{"2023", "2024"}, false, "9999", 2}, Case{{}, false, "9999", 2},
                          Case{{"2024"}, true, "9999", 0}}) {
        Choose(seasons, c.chosen);
        EXPECT_EQ(GetSelectionsFrom(&areas, &items, &seasons, c.range), QString::fromLatin1(c.text)) << c.chosen.join(',').toStdString();
        EXPECT_EQ(ChosenSeasons->Count(), c.count);
    }
    Choose(areas, {"South: Hillview"});
    Choose(items, {"Urea"});
    GetSelectionsFrom(&areas, &items, &seasons, false);
    EXPECT_EQ(ChosenAreas->Count(), 1);
    EXPECT_FALSE(AllAreasChosen);
    EXPECT_FALSE(AllItemsChosen);
}

// Areas of three business units sort by business unit, the yards first and the overheads last.
TEST_F(Selections, ChosenAreasSortByBusinessUnitThenFarm)
{
    TListBox list;
    list.SetMultiSelect(true);
    auto add = [&](const char* client, int farmID, const char* farm, const char* pdk) {
        auto* a = new TReportAreaObject();
        a->ClientName = QString::fromLatin1(client);
        a->FarmID = farmID;
        a->Farm = QString::fromLatin1(farm);
        a->Pdk = QString::fromLatin1(pdk);
        // The key is built like a list line; with an empty farm it becomes "*Yards*: ", separator
        // included.
        a->KeyText = a->Pdk + AreaKeySeparator + a->Farm;
        list.Items().AddObject(a->KeyText, a);
    };
    add("Beta", 3, "Hillview", "North");
    add("Alpha", -20, "General Overheads", "Office");
    add("Alpha", 5, "Riverside", "Creek");
    add("Gamma", 7, "Avon", "East");
    add("Alpha", -1, "", "*Yards*");
    add("Alpha", 4, "Hillview", "West");
    // Null is accepted for the item and season boxes. No area is marked, so all six are taken.
    GetSelectionsFrom(&list, nullptr, nullptr, false);
    QStringList order;
    for (int i = 0; i < ChosenAreas->Count(); ++i)
        order << ChosenAreas->Strings(i);
    EXPECT_EQ(order, QStringList({"*Yards*: ", "West: Hillview", "Creek: Riverside", "Office: General Overheads", "North: Hillview",
                                  "East: Avon"}));
    EXPECT_NE(ChosenAreas->Objects(0), list.Items().Objects(4)) << "the list keeps copies";
    // The test owns the objects it added and frees them here. The lookups below still work because
    // ChosenAreas holds its own copies.
    for (int i = 0; i < list.Count(); ++i)
        delete list.Items().Objects(i);
    // The paddock is found although its farm is shortened to "Riv". The result counts from 1:
    // "Costs of " fills nine places, so Creek starts at 10.
    EXPECT_EQ(FindInChosenAreas("Costs of Creek (Riv) and more", true, 1, true), 10);
    EXPECT_EQ(FindInChosenAreas("Nothing here", true, 1, true), -1);
    EXPECT_EQ(GetItemTableForTestType(7), QStringLiteral("MasterNutrients"));
    EXPECT_EQ(GetItemTableForTestType(10), QStringLiteral("TargetsList"));
    EXPECT_TRUE(GetItemTableForTestType(12).isEmpty());
}
