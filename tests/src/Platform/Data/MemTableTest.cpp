/*
 * Exercises TMemTable, a dataset that holds its records in memory, first on its own and then fed
 * from database tables. The steps of a test build on one another: a sort, edit or delete decides
 * which records, and in which order, the next step expects, so changing one line shifts the later
 * numbers. The loading test sends the fixture's paddocks in, through a master link and out again.
 */
#include "tests/src/Platform/Data/DataFixture.h"

#include "src/Platform/Data/MemTable.h"

TEST(MemTable, HoldsRecordsInMemoryWithEveryDatasetOperation)
{
    TMemTable mem;
    mem.FieldDefs().Add("ID", ftInteger);
    mem.FieldDefs().Add("Name", ftString, 10);
    mem.FieldDefs().Add("Qty", ftFloat);
    mem.CreateTable();
    EXPECT_TRUE(mem.Active());
    EXPECT_TRUE(mem.IsEmpty());
    mem.AppendRecord({3, "cow", 2.5});
    mem.AppendRecord({1, "Ewe", 1});
    mem.AppendRecord({2, "bull", 7});
    EXPECT_EQ(mem.RecordCount(), 3);
    mem.SortOn("Name", mtcoCaseInsensitive);
    EXPECT_EQ(DataFixture::Column(mem, "Name"), QStringList({"bull", "cow", "Ewe"}));
    // Without the option capitals sort before small letters, which puts Ewe ahead of bull.
    mem.SortOn("Name");
    EXPECT_EQ(DataFixture::Column(mem, "Name"), QStringList({"Ewe", "bull", "cow"}));
    mem.SortOn("Qty", mtcoDescending);
    EXPECT_EQ(DataFixture::Column(mem, "ID"), QStringList({"2", "3", "1"}));
    EXPECT_TRUE(mem.Locate("Name", "EWE", loCaseInsensitive));
    mem.Edit();
    mem.FieldByName("Qty")->SetAsFloat(9);
    mem.Post();
    mem.SetFilter("Qty > 5");
    mem.SetFiltered(true);
    EXPECT_EQ(mem.RecordCount(), 2);
    mem.SetFiltered(false);
    // Posting the edit did not move Ewe, although its Qty is now the highest. First is therefore
    // still on bull, and IDs 3 and 1 remain.
    mem.First();
    mem.Delete();
    EXPECT_EQ(mem.RecordCount(), 2);
    // With IndexFieldNames the records stay in that order as they are posted; a sort does not.
    mem.SetIndexFieldNames("ID");
    mem.AppendRecord({0, "calf", 1});
    // ID 0 goes in front of 1 and 3, and the cursor follows the new record there.
    EXPECT_EQ(mem.RecNo(), 1);
    EXPECT_EQ(DataFixture::Column(mem, "ID"), QStringList({"0", "1", "3"}));
    mem.SetIndexFieldNames("");
    mem.SortOn("Name");
    mem.AppendRecord({4, "Aardvark", 1});
    EXPECT_EQ(DataFixture::Column(mem, "Name"), QStringList({"Ewe", "calf", "cow", "Aardvark"}));
    mem.EmptyTable();
    EXPECT_TRUE(mem.IsEmpty());
    EXPECT_THROW(TMemTable().Open(), EDatabaseError);
}

using MemTableLoad = DataFixture;

TEST_F(MemTableLoad, LoadsFromADatasetAndFollowsAMaster)
{
    auto pdks = Table("Paddocks");
    pdks->Open();
    pdks->Next();
    TMemTable mem;
    mem.LoadFromDataSet(pdks.get(), mtcpoStructure);
    EXPECT_EQ(pdks->RecNo(), 2); // the source stays where it was
    EXPECT_EQ(mem.RecordCount(), 4);
    EXPECT_EQ(mem.FieldByName("PdkID")->DataType(), ftInteger); // counters become plain numbers
    EXPECT_EQ(mem.FieldByName("Irrigated")->DataType(), ftBoolean);
    EXPECT_EQ(DataFixture::Column(mem, "Pdk"), QStringList({"North", "South", "East", "West"}));
    // Appending keeps what is there.
    mem.LoadFromDataSet(pdks.get(), mtcpoAppend);
    EXPECT_EQ(mem.RecordCount(), 8);

    auto farms = Table("Farms");
    farms->Open();
    TDataSource masterSource;
    masterSource.SetDataSet(farms.get());
    // Options of 0 replace the eight records held by now; otherwise each paddock would be listed
    // twice below.
    mem.LoadFromDataSet(pdks.get(), 0);
    mem.SetMasterSource(&masterSource);
    mem.SetMasterFields("FarmID");
    mem.SetDetailFields("FarmID");
    EXPECT_EQ(DataFixture::Column(mem, "Pdk"), QStringList({"North", "South"}));
    // Moving the master is enough: the detail records follow without a call on mem.
    farms->Last();
    EXPECT_EQ(DataFixture::Column(mem, "Pdk"), QStringList({"East", "West"}));

    // Records go back to a table by field names.
    db->Connection()->ExecuteText(QStringLiteral("CREATE TABLE Copy (PdkID INTEGER PRIMARY KEY, Pdk TEXT(20))"));
    auto copy = Table("Copy");
    copy->Open();
    // Just the two records visible under the current master are saved, and Copy takes the two
    // fields it has.
    mem.SaveToDataSet(copy.get());
    EXPECT_EQ(Rows("SELECT Pdk FROM Copy ORDER BY PdkID"), QStringList({"East", "West"}));
}
