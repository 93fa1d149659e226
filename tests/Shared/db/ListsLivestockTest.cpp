// The livestock, contact, project and other-cost pick lists on a seeded dataset.

#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLivestock.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/db/ListsFixture.h"

namespace {

using ListsLivestockTest = ListsFixture;


} // namespace

TEST_F(ListsLivestockTest, TheFeedingActivityIsAppendedOnlyOnce)
{
    // No 'Feeding' row is seeded by the fixture, so the first call has to add it and the second
    // has to find it.
    const int first = GetFeedingActivityID();
    const int second = GetFeedingActivityID();
    EXPECT_EQ(first, second);
    // The expected list has a single element, so a second 'Feeding' row would fail the comparison
    // as surely as a wrong ID, client or UserDefined value.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, ClientID, UserDefined FROM LS_Activity WHERE Activity = 'Feeding'")),
              QStringList{QStringLiteral("%1|1|False").arg(first)});
}

TEST_F(ListsLivestockTest, ActivitiesLeaveOutTheBuiltInOnesAndMulesingWithoutTheWoolSystem)
{
    // The rows with ID 0 to 3 appear in none of the lists below. Drenching is the one row marked
    // as user defined.
    for (const char* row : {"(1, 0, 'None', False)", "(1, 1, 'Move', False)", "(1, 2, 'Shearing', False)", "(1, 3, 'Crutching', False)",
                            "(1, 4, 'Mulesing', False)", "(1, 5, 'Weaning', False)", "(1, 6, 'Drenching', True)"})
        Exec(QStringLiteral("INSERT INTO LS_Activity (ClientID, ActivityID, Activity, UserDefined) VALUES ") + QLatin1String(row));
    TComboBox combo;
    FillLSActivities(&combo, false);
    // The entries come by name, not by ID: Drenching (6) stands before Mulesing (4).
    EXPECT_EQ(ItemEntries(combo.Items()), "Drenching=6 | Mulesing=4 | Weaning=5");
    // The setting stays off for the rest of the test, so the last fill differs from the one before
    // it just by its second argument, which cuts the list down to the user-defined row.
    SetConfigBoolean(clDataset, QStringLiteral("WoolSystem"), false);
    FillLSActivities(&combo, false);
    EXPECT_EQ(ItemEntries(combo.Items()), "Drenching=6 | Weaning=5");
    FillLSActivities(&combo, true);
    EXPECT_EQ(ItemEntries(combo.Items()), "Drenching=6");
}

TEST_F(ListsLivestockTest, VeterinaryTreatmentsInUseAndFeeds)
{
    // Type 16 puts a row in the veterinary list and 32 in the feeds. The fifth value is
    // CurrentlyInUse, and the last one refers to the unit inserted below.
    for (const char* row : {"(1, 1, 'Drench', 16, True, 1)", "(1, 2, 'Old pour-on', 16, False, 1)", "(1, 3, 'Hay', 32, True, 1)"})
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, CurrentlyInUse, PurchUnits) VALUES ") + QLatin1String(row));
    Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit) VALUES (1, 1, 'kg')"));
    TListBox listBox;
    FillVet(&listBox, true);
    EXPECT_EQ(ItemEntries(listBox.Items()), "Drench=1");
    // With false the pour-on that is out of use counts too, giving 2; Hay stays out because of its
    // type.
    FillVet(&listBox, false);
    EXPECT_EQ(listBox.Items().Count(), 2);
    TwwDBComboBox combo;
    FillFeeds(&combo, true);
    // A mapped combo keeps the shown text and the key in one string, parted by a tab, so the key 3
    // is read from the text and not from the item's object.
    EXPECT_TRUE(combo.MapList());
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("Hay\t3"));
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsLivestockTest, SuppliersOfAnyOfTheKinds)
{
    // The flags stand in the order vendor, client, agent, carrier, current. Gone Co is a vendor
    // that is no longer current.
    for (const char* row : {"(1, 1, 'Vendor Co', True, False, False, False, True)", "(1, 2, 'Carrier Co', False, False, False, True, True)",
                            "(1, 3, 'Agent Co', False, False, True, False, True)", "(1, 4, 'Gone Co', True, False, False, False, False)"})
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, Is_Client, Is_Agent, Is_Carrier, IsCurrent) VALUES ")
             + QLatin1String(row));
    TwwDBComboBox combo;
    // The kinds are bits and a supplier needs to match just one of them: Vendor Co and Gone Co
    // come in as vendors, Carrier Co as a carrier, and Agent Co matches neither. A last argument
    // of 0 keeps Gone Co; 1 drops it, which leaves 2.
    FillLivestockSuppliers(&combo, skVendor | skCarrier, 0);
    EXPECT_EQ(Joined(combo.Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)), "Carrier Co\t2 | Gone Co\t4 | Vendor Co\t1");
    FillLivestockSuppliers(&combo, skVendor | skCarrier, 1);
    EXPECT_EQ(combo.Items().Count(), 2);
    // An empty set of kinds must raise an error instead of giving an empty list. FAIL is reached
    // when nothing was thrown.
    try {
        FillLivestockSuppliers(&combo, 0, 0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Lists.FillLivestockSuppliers() - ASupplierTypes empty!?"));
    }
}

TEST_F(ListsLivestockTest, ProjectListsCanLeadWithAnEntryForAllOrNone)
{
    // Dam is current and runs through 2024. Bore is not current, started in 2020 and has no end
    // date; the checks by date below rest on that difference.
    Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, Code, IsCurrent, StartDate, EndDate) VALUES (1, 1, 'Dam', 'D1', True, "
                        "#1/1/2024#, #12/31/2024#)"));
    Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, Code, IsCurrent, StartDate) VALUES (1, 2, 'Bore', 'B1', False, #1/1/2020#)"));
    Exec(QStringLiteral("INSERT INTO ClientProjects (ClientID, ProjectID) VALUES (1, 1)"));
    Exec(QStringLiteral("INSERT INTO ClientProjects (ClientID, ProjectID) VALUES (1, 2)"));
    TwwDBComboBox combo;
    // Sorting is switched on first so that the check after the fill shows that the fill itself
    // turned it off.
    combo.SetSorted(true);
    FillProjects(&combo, 4);
    EXPECT_EQ(ItemEntries(combo.Items()), "All Projects=-999 | Bore=2 | Dam=1");
    EXPECT_FALSE(combo.Sorted());
    // Compared with option 4 alone, the added bits drop Bore, which is not current, and move the
    // key from the item's object into the text behind a tab.
    FillProjects(&combo, 2 | 4 | 16);
    EXPECT_EQ(Joined(combo.Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)), "All Projects\t-999 | Dam\t1");

    TComboBox atDate;
    // By 1 March 2025 Dam has ended, while Bore with its open end still counts although it is not
    // marked as current. The 1 puts the "N/A" entry with key -999 in front; the 0 used further
    // down leaves it out.
    FillClientProjectsAtDate(&atDate, 1, EncodeDate(2025, 3, 1));
    EXPECT_EQ(ItemEntries(atDate.Items()), "N/A=-999 | Bore [B1]=2");
    // 1 June 2024 lies inside both projects, so both are listed, by name.
    FillClientProjectsAtDate(&atDate, 0, EncodeDate(2024, 6, 1));
    EXPECT_EQ(ItemEntries(atDate.Items()), "Bore [B1]=2 | Dam [D1]=1");
}

TEST_F(ListsLivestockTest, ProduceItemsEndWithWool)
{
    TMultiOutline outline;
    FillProduceItems(&outline);
    // No produce items are seeded, so what is left is the heading and the fixed Wool entry below
    // it.
    ASSERT_EQ(outline.ItemCount(), 2);
    EXPECT_EQ(outline.Items(1)->Text(), QStringLiteral("Produce Item"));
    EXPECT_EQ(outline.Items(2)->Text(), QStringLiteral("Wool"));
    EXPECT_EQ(outline.Items(2)->GetLevel(), 2);
    // The node's Data holds the number -1 itself and not a pointer to an object, so it must be
    // read with ObjToInt and not followed.
    EXPECT_EQ(ObjToInt(outline.Items(2)->Data), -1);
}
