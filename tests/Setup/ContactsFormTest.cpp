// The Contacts form from the main window: a contact added by first name and surname, its kinds, the
// search inside names and its alternates; the storage page's locations with their name rule and the
// delete that clears every record that used a location.

#include "Setup/inv_Lists.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "Shared/Shell/MemoEdit.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Shared fixture: each test gets its own main form on top of the dataset fixture, working as
// client 1 with full record rights and the admin flag set. Tests that need a lesser user lower
// these rights themselves, before running the menu command.
class ContactsForm : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        GrantAllRecordRights();
        SetUserIsAdmin(true);
        Main = new TScafoldForm;
    }
    void TearDown() override
    {
        // The fixture owns the form through a raw pointer, and deletes it before the base
        // teardown, the reverse of the order in SetUp.
        delete Main;
        DatasetFixture::TearDown();
    }
    // Runs the Qt events already queued, so that work a post leaves for the event loop is done
    // before the next check.
    static void Settle() { QCoreApplication::processEvents(); }
    TScafoldForm* Main = nullptr;
};

} // namespace

TEST_F(ContactsForm, AddAContactByNameFindItAndChooseItsAlternates)
{
    // Acme is the existing contact that later becomes the alternate. Its fixed key 5 lets the
    // final query leave it out with SupplierID <> 5.
    Exec("INSERT INTO InvSuppliers (SupplierID, Supplier, Is_Vendor, IsCurrent, RequiresValidation) VALUES "
         "(5, 'Acme', -1, -1, 0)");
    // The server editions list the contacts linked to the business unit.
    if (OnServer())
        Exec(QStringLiteral("INSERT INTO ClientInvSupplier (ClientID, SupplierID) VALUES (%1, 5)").arg(CurrentClientID()));
    TTestScript script;
    // The script is filled in before RunCommand is called further down; the handlers run while
    // that command has the form open, and Click then closes it.
    script.ExpectForm("fmInvLists").Do([](TForm& form) {
        auto& f = static_cast<TfmInvLists&>(form);
        EXPECT_EQ(f.Caption(), "Vendors, Customers, Staff and Contractors");
        EXPECT_FALSE(f.tsStorage->TabVisible());
        // The tabs the person sees, numbered in their order.
        const auto shownTabs = [&f] {
            QStringList shown;
            for (int i = 0; i < f.pcDetails->count(); ++i)
                if (f.pcDetails->isTabVisible(i))
                    shown << f.pcDetails->tabText(i);
            return shown;
        };
        ClickFormButton(f, "btnAdd");
        SimulateTyping(f.edFirstName, "Ann");
        SimulateTyping(f.edSurname, "Lee");
        // The kind constants count from one and the check list from zero, hence the subtraction.
        f.clbContactTypes->ToggleCheck(ctVendor - 1);
        EXPECT_EQ(shownTabs(), QStringList({"&1. Address Details", "&2. Contact Details", "&3. Alternate Contacts"}));
        f.clbContactTypes->ToggleCheck(ctStaff - 1);
        EXPECT_TRUE(f.tsStaff->TabVisible());
        // The tab numbers follow what is visible: ticking staff puts its page in third place, so
        // Alternate Contacts moves from 3 to 4.
        EXPECT_EQ(shownTabs(),
                  QStringList({"&1. Address Details", "&2. Contact Details", "&3. Staff And Contractor Details", "&4. Alternate Contacts"}));
        f.navContacts->BtnClick(nbPost);
        Settle();
        // No trading name was typed, so the stored one is built from the two names: "Ann" and
        // "Lee" give "Ann Lee".
        EXPECT_EQ(f.Contacts->FieldByName("Supplier")->AsString(), "Ann Lee");
        EXPECT_TRUE(f.tsStaff->TabVisible());

        // Lower-case "lee" must match the second word of "Ann Lee", so the search ignores case and
        // looks inside the name. Acme drops out, which leaves one row.
        SimulateTyping(f.edSearch, "lee");
        // The search waits on a timer; firing it by hand applies the filter at once instead of
        // depending on elapsed time.
        f.tmrSearch->Fire();
        EXPECT_EQ(f.Contacts->RecordCount(), 1);
        EXPECT_EQ(f.Contacts->FieldByName("Supplier")->AsString(), "Ann Lee");
        EXPECT_TRUE(f.btnClear->Enabled());

        // This click opens the associates form, whose scripted steps and save question are
        // completed before the click returns. The count on the next line relies on that.
        ClickFormButton(f, "btnSelectAlternates");
        EXPECT_EQ(f.LinkedContacts->RecordCount(), 1);
    }).Click("btnClose");
    script.ExpectForm("frmSupplierAssociates").Do([](TForm& f) {
        auto* available = FindControl<TListBox>(&f, "lbAvailable");
        const int acme = available->Items().IndexOf(QStringLiteral("Acme"));
        // IndexOf gives -1 when Acme is not offered. The assertion then leaves this handler only,
        // not the whole test, and keeps -1 from being used as a selection index.
        ASSERT_GE(acme, 0);
        available->SetSelected(acme, true);
        ClickFormButton(f, "btnAdd");
    }).Click("btnClose");
    script.ExpectMessage("Do you want to save changes?").Answer(mrYes);

    Main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);
    // Flags written as -1 or 0 read back as True or False. The two ticked kinds give vendor and
    // staff True, while client stays False.
    EXPECT_EQ(Rows("SELECT Supplier, Contact_First_Name, Contact_Surname, Is_Vendor, Is_Staff, Is_Client, IsCurrent, "
                   "RequiresValidation, UserDefined FROM InvSuppliers WHERE SupplierID <> 5"),
              QStringList({"Ann Lee|Ann|Lee|True|True|False|True|False|True"}));
    // The link is held on the alternate, not on the main contact: Acme's MainSupplierID carries
    // the key of Ann Lee.
    EXPECT_EQ(Scalar("SELECT MainSupplierID FROM InvSuppliers WHERE SupplierID = 5"),
              Scalar("SELECT SupplierID FROM InvSuppliers WHERE Supplier = 'Ann Lee'"));
}

// A contact with neither trading name nor names is refused and stays in edit.
TEST_F(ContactsForm, AContactNeedsANameOrTradingName)
{
    TTestScript script;
    script.ExpectForm("fmInvLists").Do([](TForm& form) {
        auto& f = static_cast<TfmInvLists&>(form);
        ClickFormButton(f, "btnAdd");
        // Three spaces count as no trading name, so the rule has to look past blanks and not just
        // test for an empty string.
        SimulateTyping(f.edSupplier, "   ");
        // The post is abandoned silently, as the program's error trap passes an abort by.
        EXPECT_THROW(f.navContacts->BtnClick(nbPost), EAbort);
        EXPECT_EQ(f.Contacts->State(), dsInsert);
        // The refused record is still being inserted, so it is cancelled before the form closes;
        // the count of zero below shows nothing reached the table.
        f.navContacts->BtnClick(nbCancel);
    }).Click("btnClose");
    script.ExpectMessage("1) Trading Name or 2) First Name and/or Surname").Answer(mrOk);
    Main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvSuppliers").toInt(), 0);
}

TEST_F(ContactsForm, StorageLocationsAddRefuseAndDeleteEverywhere)
{
    // Location 50 is referenced once from each table below, and twice in HarvInvSales, so the
    // delete has a reference to clear in every column checked at the end.
    Exec("INSERT INTO HarDsLst (HarvDestID, Destination, OnFarm, InventoryStore) VALUES (50, 'Silo', -1, -1)");
    Exec("INSERT INTO Inventory (InventoryID, LocID) VALUES (1, 50)");
    Exec("INSERT INTO ChemRecsBatch (LocID) VALUES (50)");
    Exec("INSERT INTO HarvRecs (AutoRecID, HarvDestID) VALUES (1, 50)");
    Exec("INSERT INTO HarvRecsOther (AutoRecID, HarvDestID) VALUES (1, 50)");
    Exec("INSERT INTO HarvInvSales (MergeJobNo, HarvDestID, NewHarvDestID) VALUES (1, 50, 50)");
    Exec("INSERT INTO InvChemRecs (JobNo, HarvDestID) VALUES (1, 50)");

    TTestScript script;
    script.ExpectForm("fmInvLists").Do([](TForm& form) {
        auto& f = static_cast<TfmInvLists&>(form);
        EXPECT_EQ(f.Caption(), "Storage Locations and Harvested Produce Destinations");
        ClickFormButton(f, "btnAddLoc");
        SimulateTyping(f.edDestination, "Shed");
        f.navLocations->BtnClick(nbPost);
        Settle();
        // Two entries: the inserted Silo and the new Shed.
        EXPECT_EQ(f.lbLocations->Count(), 2);

        ClickFormButton(f, "btnAddLoc");
        // Differs from the saved "Shed" only in case, so the duplicate rule ignores case. The
        // expected message quotes the name as typed, "SHED".
        SimulateTyping(f.edDestination, "SHED");
        EXPECT_THROW(f.navLocations->BtnClick(nbPost), EAbort);
        EXPECT_EQ(f.HarvDests->State(), dsInsert);
        f.navLocations->BtnClick(nbCancel);
        Settle();

        // The index is set from code, so the click handler is called by hand to make Silo the
        // current location before its boxes are read and it is deleted.
        f.lbLocations->SetItemIndex(f.lbLocations->Items().IndexOf(QStringLiteral("Silo")));
        f.lbLocations->OnClick(f.lbLocations);
        EXPECT_TRUE(f.cbHarvestDest->Checked());
        EXPECT_TRUE(f.cbOnFarm->Checked());
        ClickFormButton(f, "btnDeleteLoc");
        EXPECT_EQ(f.lbLocations->Count(), 1);
    }).Click("btnClose");
    script.ExpectMessage("Delivery Destination \"SHED\" already exists\n\nPlease try again.").Answer(mrOk);

    Main->RunCommand(QStringLiteral("mniStorageLocationsClick"), nullptr);
    // A location saved with the harvest box unticked is a store of consumables.
    EXPECT_EQ(Rows("SELECT Destination, InventoryStore, OnFarm FROM HarDsLst"), QStringList({"Shed|True|False"}));
    // Each table holds a single row, so one scalar per column is enough to see its reference
    // emptied. The query text is streamed to show which column failed.
    for (const char* sql : {"SELECT LocID FROM Inventory", "SELECT LocID FROM ChemRecsBatch",
                            "SELECT HarvDestID FROM HarvRecs", "SELECT HarvDestID FROM HarvRecsOther",
                            "SELECT HarvDestID FROM HarvInvSales", "SELECT NewHarvDestID FROM HarvInvSales",
                            "SELECT HarvDestID FROM InvChemRecs"})
        EXPECT_EQ(Scalar(QString::fromLatin1(sql)), QVariant()) << sql;
}

// Without the right to manage contacts the storage page neither adds, saves nor deletes a location.
TEST_F(ContactsForm, StorageLocationsNeedTheRightToManageContacts)
{
    Exec("INSERT INTO HarDsLst (HarvDestID, Destination, OnFarm, InventoryStore) VALUES (50, 'Silo', 0, 0)");
    SetUserIsAdmin(false);
    // The rights object may be absent, so every step to it is tested; with a null pointer the test
    // relies on the admin flag alone.
    TPermission* config = TavPermission() && TavPermission()->GlobalRights ? TavPermission()->GlobalRights->ConfigAdmin : nullptr;
    const bool oldWrite = config ? config->Write : false;
    if (config)
        config->Write = false;
    TTestScript script;
    script.ExpectForm("fmInvLists").Do([](TForm& form) {
        auto& f = static_cast<TfmInvLists&>(form);
        EXPECT_FALSE(f.MayManageContacts());
        EXPECT_FALSE(f.btnAddLoc->Enabled());
        EXPECT_FALSE(f.btnDeleteLoc->Enabled());
        // Calling the handler directly gets past the disabled button and tests the handler's own
        // refusal. Silo must still be there at the end.
        f.btnDeleteLoc->OnClick(f.btnDeleteLoc);
        // Editing the dataset without the form's controls shows that the right is also enforced
        // when posting: Post aborts, and Cancel then drops the changed name.
        f.HarvDests->Edit();
        f.HarvDests->FieldByName("Destination")->SetAsString(QStringLiteral("Barn"));
        EXPECT_THROW(f.HarvDests->Post(), EAbort);
        f.HarvDests->Cancel();
    }).Click("btnClose");
    Main->RunCommand(QStringLiteral("mniStorageLocationsClick"), nullptr);
    // The write right is put back because the object is reached through a global accessor and
    // outlives this test.
    if (config)
        config->Write = oldWrite;
    EXPECT_EQ(Rows("SELECT HarvDestID, Destination FROM HarDsLst"), QStringList({"50|Silo"}));
}

// The contact's notes: a user who may manage contacts stores them (emptied notes as null); one who may
// not can read them and nothing is written.
TEST_F(ContactsForm, NotesStoredOnlyByAUserWhoMayManageContacts)
{
    Exec("INSERT INTO InvSuppliers (SupplierID, Supplier, Is_Vendor, IsCurrent, RequiresValidation, Notes) VALUES (5, 'Acme', -1, -1, 0, 'Old')");
    TPermission* config = TavPermission() && TavPermission()->GlobalRights ? TavPermission()->GlobalRights->ConfigAdmin : nullptr;
    const bool oldWrite = config ? config->Write : false;
    // One pass: whether the user may manage contacts, the text typed into the memo, and the value
    // expected in the table afterwards.
    struct Case {
        bool manager;
        const char* typed;
        const char* stored;
    };
    // The passes share one row, so their order matters: "Old" survives the refused "Changed", is
    // replaced by "Net 30 days", and is then emptied to null, which Rows prints as NULL.
    for (const Case& c : {Case{false, "Changed", "Old"}, Case{true, "Net 30 days", "Net 30 days"}, Case{true, "", "NULL"}}) {
        // The admin flag and the write right are switched together, so that neither alone still
        // grants the permission in the refused pass.
        SetUserIsAdmin(c.manager);
        if (config)
            config->Write = c.manager;
        TTestScript script;
        script.ExpectForm("fmInvLists").Do([](TForm& form) { ClickFormButton(form, "btnNotes"); }).Click("btnClose");
        // The handler holds the case by reference, which works because RunCommand runs it within
        // the same pass of the loop.
        script.ExpectForm("MemoEditForm").Do([&c](TForm& f) { dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QString::fromLatin1(c.typed)); }).Click("btOK");
        Main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);
        EXPECT_EQ(Rows("SELECT Notes FROM InvSuppliers"), QStringList{QString::fromLatin1(c.stored)}) << c.manager << c.typed;
    }
    if (config)
        config->Write = oldWrite;
}
