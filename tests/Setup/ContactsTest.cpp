// The contact register on a client dataset built from the schema: the kinds of contact, the pick
// lists of contacts and the import of the older lists with the re-pointing of their records.

#include "Setup/inv_Lists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/ClientData.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Runs the contact functions against a scratch database and compares the rows, names and messages
// they leave with expected text. The fixture's helpers put contacts or old-list rows in through
// plain SQL; the tests then call the pick list, the import or the client data steps and read the
// tables back. Imported contacts get IDs the tests cannot foresee, so these are looked up by name
// before the re-pointed records are compared. Source rows must stand before the import runs, and
// some tests import twice to show that the second run changes nothing.
class Contacts : public DatasetFixture {
protected:
    // The flags text is one column name, set to -1 (true), because a single -1 is added to the
    // values. Empty flags leave both the column and its value out, so such a contact is known by
    // its type code alone.
    void AddContact(int id, const QString& name, const QString& flags, int type = 0, bool current = true)
    {
        Exec(QStringLiteral("INSERT INTO InvSuppliers (SupplierID, Supplier, SupplierType, IsCurrent%1) VALUES (%2, '%3', %4, "
                            "%5%6)")
                 .arg(flags.isEmpty() ? QString() : QStringLiteral(", ") + flags)
                 .arg(id)
                 .arg(name)
                 .arg(type)
                 .arg(current ? -1 : 0)
                 .arg(flags.isEmpty() ? QString() : QStringLiteral(", -1")));
    }
    // One INSERT per row of values.
    void Insert(const QString& head, const QStringList& rows)
    {
        // A row is the inside of the VALUES brackets, quotes included, in the column order given
        // by the head.
        for (const QString& row : rows)
            Exec(head + QStringLiteral(" VALUES (") + row + QStringLiteral(")"));
    }
    // Joins name and key as "Acme:10", the key being read from the number kept in the entry's
    // object slot. The order of the list is left as it came, so the comparisons check the sorting
    // too.
    QStringList Listed(TContactTypes kinds, bool currentOnly)
    {
        TStringList list;
        FillContactList(&list, kinds, currentOnly);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << QStringLiteral("%1:%2").arg(list[i]).arg(std::intptr_t(list.Objects(i)));
        return out;
    }
};

} // namespace

TEST_F(Contacts, KindFieldsAndTheirNumbers)
{
    QString name;
    GetContactTypeFieldName(ctCarrier, name);
    EXPECT_EQ(name, "Is_Carrier");
    // The name still holds "Is_Carrier" here, so an empty result shows that the kind none clears
    // it.
    GetContactTypeFieldName(ctNone, name);
    EXPECT_TRUE(name.isEmpty());
    // Caught by hand because the message is checked as well as the throw; the failure line is
    // reached only if nothing was thrown.
    try {
        GetContactTypeFieldName(9, name);
        ADD_FAILURE() << "kind 9 accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown Contact Type");
    }
    TStringList list;
    // The entry put in first must be gone afterwards: a list that was merely added to would count
    // eight and not begin with Is_Vendor.
    list.Add(QStringLiteral("left over"));
    GetContactTypeFieldNames(&list);
    ASSERT_EQ(list.Count(), 7);
    EXPECT_EQ(list[0], "Is_Vendor");
    EXPECT_EQ(list[6], "Is_Carrier");
    // The object slot holds the number of the kind, not the index: the entry at index 3 carries 4.
    EXPECT_EQ(std::intptr_t(list.Objects(3)), 4);
    EXPECT_THROW(GetContactTypeFieldNames(nullptr), Exception);
}

// Vendors and manufacturers include the rows that carry only the legacy kind code; current only limits
// both groups; the kind none lists everyone; equal names are kept apart by their keys.
TEST_F(Contacts, PickListsOfEachKind)
{
    // The legacy codes cover the three cases: 2 is listed as vendor (Bolt), 1 as manufacturer
    // (Dune), 3 as both (Crane). Crane by code and Eel by flag are not current, so the
    // current-only lists must drop a row from either group.
    AddContact(10, "Acme", "Is_Vendor");
    AddContact(11, "Bolt", "", 2);
    AddContact(12, "Crane", "", 3, false);
    AddContact(13, "Dune", "", 1);
    AddContact(14, "Eel", "Is_Manufacturer", 0, false);
    AddContact(15, "Acme", "Is_Client");
    AddContact(16, "Fern", "Is_Staff");

    struct Case { TContactTypes kinds; bool current; QStringList expected; };
    // Everyone is asked for with a set that holds ctNone. Two kinds in one set give the contacts
    // of either, so customer and staff together find Acme:15 and Fern:16.
    const Case cases[] = {
        {{ctVendor}, false, {"Acme:10", "Bolt:11", "Crane:12"}},
        {{ctVendor}, true, {"Acme:10", "Bolt:11"}},
        {{ctManufacturer}, false, {"Crane:12", "Dune:13", "Eel:14"}},
        {{ctManufacturer}, true, {"Dune:13"}},
        {{ctNone}, false, {"Acme:10", "Acme:15", "Bolt:11", "Crane:12", "Dune:13", "Eel:14", "Fern:16"}},
        {{ctNone}, true, {"Acme:10", "Acme:15", "Bolt:11", "Dune:13", "Fern:16"}},
        {{ctCustomer, ctStaff}, false, {"Acme:15", "Fern:16"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Listed(c.kinds, c.current), c.expected) << c.kinds.Bits() << ' ' << c.current;
}

TEST_F(Contacts, OrvaneShowsTownAndCode)
{
    ProgramFlags.OrvaneCompanyFlag = true;
    // The flag is global, so the guard puts it back however the test ends; otherwise later pick
    // lists would carry town and code.
    const auto restore = qScopeGuard([] { ProgramFlags.OrvaneCompanyFlag = false; });
    AddContact(20, "Tallow", "Is_Vendor");
    Exec("UPDATE InvSuppliers SET Postal_Address_Line3 = 'Nareen', SupplierNumber = 'C7' WHERE SupplierID = 20");
    // Town and number are empty strings here, and the name must then stand alone, without a stray
    // comma or brackets. Plain is added last but listed first, as the list is sorted.
    AddContact(21, "Plain", "Is_Vendor");
    Exec("UPDATE InvSuppliers SET Postal_Address_Line3 = '', SupplierNumber = '' WHERE SupplierID = 21");
    EXPECT_EQ(Listed({ctVendor}, false), QStringList({"Plain:21", "Tallow, Nareen (C7):20"}));
}

// Acquirers merge by name without regard to case (the contact keeps its ID), new ones take a new ID
// and carry the crop statistics, actual and budget, with them; a second run adds nothing.
TEST_F(Contacts, AcquirersBecomeCustomers)
{
    // Matches acquirer 5, "MILL CO", except for case. The contact must keep its ID 30, its own
    // spelling and its vendor flag, and gain the customer flag.
    AddContact(30, "Mill Co", "Is_Vendor");
    // The blanks around S2 are there to be trimmed: the contact's number is expected as "S2".
    Insert("INSERT INTO Acquirers (AcquirerID, Acquirer, AcquirerCode, AcquirerClientCode, AcquirerEmail)", {"5, 'MILL CO', 'M1', 'ACC', 'a@b'", "6, 'Silo Ltd', '  S2  ', 'X9', 'silo@x'"});
    Insert("INSERT INTO CropStats (PdkID, Year, CropCode, AcquirerID)", {"1, 2024, 'W', 6", "2, 2024, 'W', 5"});
    Insert("INSERT INTO CropStats_Budget (PdkID, Year, CropCode, BudgetID, AcquirerID)", {"1, 2024, 'W', 1, 6"});

    ImportContacts(QStringLiteral("Acquirers"), QStringLiteral("Acquirer"), {ctCustomer});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Rows("SELECT SupplierID, Supplier, Is_Client, Is_Vendor FROM InvSuppliers WHERE SupplierID = 30"),
              QStringList({"30|Mill Co|True|True"}));
    const int silo = Scalar("SELECT SupplierID FROM InvSuppliers WHERE Supplier = 'Silo Ltd'").toInt();
    EXPECT_GT(silo, 0);
    // The one source address is expected in both BToBDataAddress and EMail.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SupplierNumber, AccountNumber, BToBDataAddress, EMail, Is_Client FROM "
                                  "InvSuppliers WHERE SupplierID = %1").arg(silo)),
              QStringList({"S2|X9|silo@x|silo@x|True"}));
    // Row 1 named acquirer 6 and must now name Silo's new contact ID; row 2, of the merged
    // acquirer, is expected to stay at 5.
    EXPECT_EQ(Rows("SELECT AcquirerID FROM CropStats ORDER BY PdkID"), QStringList({QString::number(silo), "5"}));
    EXPECT_EQ(Scalar("SELECT AcquirerID FROM CropStats_Budget").toInt(), silo);

    // On the second run both acquirers find their contact by name, so the count stays at two and
    // the budget row keeps its ID.
    ImportContacts(QStringLiteral("Acquirers"), QStringLiteral("Acquirer"), {ctCustomer});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvSuppliers").toInt(), 2);
    EXPECT_EQ(Scalar("SELECT AcquirerID FROM CropStats_Budget").toInt(), silo);
}

// Staff names split at the first blank; staff and contractors take their kind; every record that named
// the old ID follows it.
TEST_F(Contacts, StaffListBecomesStaffAndContractors)
{
    // "Ann Marie Lee" gives "Ann" and "Marie Lee". Bob has no blank to split at, so both name
    // parts stay NULL, and his empty EmployeeID becomes a NULL number.
    Insert("INSERT INTO LabrList (LabrId, LabrName, Staff, EmployeeID, HourlyRate)", {"7, 'Ann Marie Lee', -1, 'E1', 30.5", "8, 'Bob', 0, '', 20"});
    Insert("INSERT INTO LabrRecs (WorkRecsKey, LabrID)", {"1, 7", "2, 8"});
    // One record names two people in two columns, so each column must follow its own person: 8 to
    // Bob, 7 to Ann.
    Insert("INSERT INTO TrainingRec (JobNo, SignedByID, TraineeID)", {"1, 8, 7"});

    // No kind is passed in: the Staff column of each row decides between staff and contractor.
    ImportContacts(QStringLiteral("LabrList"), QStringLiteral("LabrName"), {});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Rows("SELECT Supplier, Contact_First_Name, Contact_Surname, SupplierNumber, HourlyRate, Is_Staff, "
                   "Is_Contractor FROM InvSuppliers ORDER BY Supplier"),
              QStringList({"Ann Marie Lee|Ann|Marie Lee|E1|30.5|True|False", "Bob|NULL|NULL|NULL|20|False|True"}));
    const int ann = Scalar("SELECT SupplierID FROM InvSuppliers WHERE Supplier = 'Ann Marie Lee'").toInt();
    const int bob = Scalar("SELECT SupplierID FROM InvSuppliers WHERE Supplier = 'Bob'").toInt();
    EXPECT_EQ(Rows("SELECT LabrID FROM LabrRecs ORDER BY WorkRecsKey"), QStringList({QString::number(ann), QString::number(bob)}));
    EXPECT_EQ(Rows("SELECT SignedByID, TraineeID FROM TrainingRec"), QStringList({QStringLiteral("%1|%2").arg(bob).arg(ann)}));
}

// The pastoral firm's kind code: 14 is agent, vendor and customer but not carrier; 2 customer and vendor.
TEST_F(Contacts, PastoralSuppliersDecodeTheirKindCode)
{
    // 14 is 8 + 4 + 2: it contains Buyer's 2, which gives customer and vendor, but not the 1 that
    // makes Truck a carrier.
    Insert("INSERT INTO QV_Suppliers (SupplierID, Supplier, SupplierType)", {"3, 'Agents R Us', 14", "4, 'Buyer', 2", "5, 'Truck', 1"});
    Insert("INSERT INTO QV_Transport (SANID, CarrierID)", {"1, 5"});
    ImportContacts(QStringLiteral("QV_Suppliers"), QStringLiteral("Supplier"), {});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    // SupplierType must stay NULL. The contacts read that column by other rules: Truck's 1, if
    // copied, would list it among the manufacturers.
    EXPECT_EQ(Rows("SELECT Supplier, Is_Agent, Is_Vendor, Is_Client, Is_Carrier, SupplierType FROM InvSuppliers ORDER BY "
                   "Supplier"),
              QStringList({"Agents R Us|True|True|True|False|NULL", "Buyer|False|True|True|False|NULL",
                           "Truck|False|False|False|True|NULL"}));
    const int truck = Scalar("SELECT SupplierID FROM InvSuppliers WHERE Supplier = 'Truck'").toInt();
    EXPECT_EQ(Scalar("SELECT CarrierID FROM QV_Transport").toInt(), truck);
    // A repeat must find the three by name and leave the transport row on Truck's contact ID,
    // although that is no longer the ID in the source list.
    ImportContacts(QStringLiteral("QV_Suppliers"), QStringLiteral("Supplier"), {});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvSuppliers").toInt(), 3);
    EXPECT_EQ(Scalar("SELECT CarrierID FROM QV_Transport").toInt(), truck);
}

TEST_F(Contacts, ImportArgumentsAndEmptySource)
{
    struct Case { const char* table; const char* field; const char* message; };
    // Each case leaves out one argument and gives the other, so the message shows which check
    // refused it.
    for (const Case c : {Case{"Acquirers", "", "Inv_Lists.ImportContacts() - Contact Name field from Source Dataset not specified"},
                         Case{"", "Acquirer", "Inv_Lists.ImportContacts() - Source Dataset Name not specified"}}) {
        try {
            ImportContacts(QString::fromLatin1(c.table), QString::fromLatin1(c.field), {ctCustomer});
            ADD_FAILURE() << c.message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
    // The source table exists but has no rows: the import ends without an exception and adds no
    // contact.
    ImportContacts(QStringLiteral("Acquirers"), QStringLiteral("Acquirer"), {ctCustomer});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvSuppliers").toInt(), 0);
}

// The client data steps move the old lists into the contacts once: acquirers as customers, staff and
// contractors, the pastoral firm's suppliers; links of the client to contacts that do not exist go.
TEST_F(Contacts, DataStepsMoveTheOldListsIntoTheContacts)
{
    SetUserIsAdmin(true);
    Insert("INSERT INTO Acquirers (AcquirerID, Acquirer)", {"5, 'Mill Co'"});
    Insert("INSERT INTO LabrList (LabrId, LabrName, Staff)", {"7, 'Ann Lee', -1"});
    Insert("INSERT INTO QV_Suppliers (SupplierID, Supplier, SupplierType)", {"3, 'Truck', 1"});
    // No contact 999 exists, now or after the steps, so this link must be gone at the end.
    Insert("INSERT INTO ClientInvSupplier (ClientID, SupplierID)", {"1, 999"});
    // Checked before the run, so that a step missing from the list fails under its own name and
    // not just through missing contacts.
    const QStringList steps = ClientDataStepNames({});
    for (const char* step : {"MigrateProduceAcquirers1", "MigrateLabrListToContacts2", "MigrateLSSuppliersToContacts1"})
        EXPECT_TRUE(steps.contains(QString::fromLatin1(step))) << step;
    InitialiseClientData({});
    EXPECT_EQ(Rows("SELECT Supplier, Is_Client, Is_Staff, Is_Carrier FROM InvSuppliers ORDER BY Supplier"),
              QStringList({"Ann Lee|False|True|False", "Mill Co|True|False|False", "Truck|False|False|True"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ClientInvSupplier WHERE SupplierID = 999").toInt(), 0);
    // A finished step leaves a true setting under its name for all clients. The default asked for
    // is false, so a step that left no setting fails. The name is the key of that record, and
    // changing it loses the mark.
    for (const char* step : {"MigrateProduceAcquirers1", "MigrateLabrListToContacts2", "MigrateLSSuppliersToContacts1"})
        EXPECT_TRUE(GetConfigBoolean(clAllClients, QString::fromLatin1(step), false)) << step;
    // Takes the administrator right back, as this fixture has no TearDown of its own to do so.
    SetUserIsAdmin(false);
}
