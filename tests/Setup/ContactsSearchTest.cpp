// The contact search: the condition a search text gives, the contacts it finds (begins with, or
// anywhere after a leading "*"), the contact it hands back (after Cancel too), the contacts form's
// Search button moving to the chosen contact, and the salaried-staff box of the Halden features.

#include "Setup/inv_Lists.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ContactsSearch.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ContactsSearch : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        GrantAllRecordRights();
        SetUserIsAdmin(true);
        for (const char* row : {"1, 'Farm Supplies', 'Bob', 'Hay'", "2, 'FARMERS', NULL, NULL", "3, 'Old Farm', 'Sue', 'Barrow'",
                                "4, 'Seed Co', 'Farley', 'Jones'"})
            Exec(QStringLiteral("INSERT INTO InvSuppliers (SupplierID, Supplier, Contact_First_Name, Contact_Surname, Is_Vendor, IsCurrent, "
                                "RequiresValidation) VALUES (%1, -1, -1, 0)")
                     .arg(QLatin1String(row)));
        // The server editions search the contacts linked to the business unit.
        if (OnServer())
            Exec(QStringLiteral("INSERT INTO ClientInvSupplier (ClientID, SupplierID) SELECT 1, SupplierID FROM InvSuppliers"));
    }
    void TearDown() override
    {
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
    }
    static QStringList Found(TContactsSearchForm& f)
    {
        QStringList names;
        for (f.Contacts->First(); !f.Contacts->Eof(); f.Contacts->Next())
            names << f.Contacts->FieldByName("Supplier")->AsString();
        return names;
    }
};

} // namespace

TEST(ContactsSearchText, BeginsWithOrAnywhere)
{
    struct Case {
        const char* text;
        const char* condition;
    };
    for (const Case c : {Case{"", "(A LIKE '*') OR  (B LIKE '*')"}, Case{"far", "(A LIKE 'far*') OR  (B LIKE 'far*')"},
                         Case{"*farm", "(A LIKE '*farm*') OR  (B LIKE '*farm*')"}})
        EXPECT_EQ(ContactsSearchCondition(QString::fromLatin1(c.text), {QStringLiteral("A"), QStringLiteral("B")}), QString::fromLatin1(c.condition))
            << c.text;
}

// Typed text finds what begins with it in any shown column, without regard to case; "*" finds it
// anywhere. Cancel still hands back the contact that was current.
TEST_F(ContactsSearch, FindsByAnyShownColumn)
{
    struct Case {
        const char* typed;
        QStringList found;
    };
    for (const Case& c : {Case{"far", {"Farm Supplies", "FARMERS", "Seed Co"}}, Case{"*farm", {"Farm Supplies", "FARMERS", "Old Farm"}},
                          Case{"", {"Farm Supplies", "FARMERS", "Old Farm", "Seed Co"}}}) {
        int id = -1;
        TTestScript script;
        script.ExpectForm(QStringLiteral("TContactsSearchForm")).WithCaption(QStringLiteral("Contacts Search Form")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TContactsSearchForm&>(form);
            if (*c.typed)
                SimulateTyping(f.edSearch, QString::fromLatin1(c.typed));
            EXPECT_EQ(Found(f), c.found) << c.typed;
            f.Contacts->Last();
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(ShowContactsSearch(id, QStringLiteral("SELECT * FROM InvSuppliers ORDER BY SupplierID")));
        EXPECT_EQ(id, Scalar(QStringLiteral("SELECT SupplierID FROM InvSuppliers WHERE Supplier = '%1'").arg(c.found.last())).toInt()) << c.typed;
    }
}

// What the user types is matched as typed: the engine's own wildcards "%" and "_" and a "[" find
// only themselves; the leading "*" stays the "anywhere" of the search.
TEST_F(ContactsSearch, TypedPercentUnderscoreAndBracketFindOnlyThemselves)
{
    for (const char* row : {"5, '500 Acres'", "6, '50% Share'", "7, 'A_B Rural'", "8, '[Old] Mill'"})
        Exec(QStringLiteral("INSERT INTO InvSuppliers (SupplierID, Supplier, Is_Vendor, IsCurrent, RequiresValidation) VALUES (%1, -1, -1, 0)")
                 .arg(QLatin1String(row)));
    EXPECT_EQ(ContactsSearchCondition(QStringLiteral("*5_%["), {QStringLiteral("A")}), QStringLiteral("(A LIKE '*5[_][%][[]*')"));
    struct Case {
        const char* typed;
        QStringList found;
    };
    for (const Case& c : {Case{"50%", {"50% Share"}}, Case{"*_", {"A_B Rural"}}, Case{"*%", {"50% Share"}}, Case{"[old", {"[Old] Mill"}},
                          Case{"*[", {"[Old] Mill"}}, Case{"50", {"500 Acres", "50% Share"}}, Case{"*_x", {}}}) {
        int id = -1;
        TTestScript script;
        script.ExpectForm(QStringLiteral("TContactsSearchForm")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TContactsSearchForm&>(form);
            SimulateTyping(f.edSearch, QString::fromLatin1(c.typed));
            // The signs have no key code of their own here: the End key released runs the search.
            SimulateKey(f.edSearch, VK_END);
            EXPECT_EQ(f.edSearch->Text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(Found(f), c.found) << c.typed;
        }).Click(QStringLiteral("btCancel"));
        ShowContactsSearch(id, QStringLiteral("SELECT * FROM InvSuppliers ORDER BY SupplierID"));
        script.Verify();
    }
}

// From the contacts form: Search over its list, a double click on a found contact chooses it and the
// form moves to it.
TEST_F(ContactsSearch, ContactsFormMovesToTheChosenContact)
{
    auto* main = new TScafoldForm;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmInvLists")).Do([](TForm& form) {
        auto& f = static_cast<TfmInvLists&>(form);
        ClickFormButton(f, QStringLiteral("btnSearch"));
        EXPECT_EQ(f.Contacts->FieldByName("Supplier")->AsString(), QStringLiteral("Old Farm"));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("TContactsSearchForm")).Do([](TForm& form) {
        auto& f = dynamic_cast<TContactsSearchForm&>(form);
        SimulateTyping(f.edSearch, QStringLiteral("*row"));
        ASSERT_EQ(Found(f), QStringList{QStringLiteral("Old Farm")});
        f.grdContacts->OnDblClick(f.grdContacts);
    });
    main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);
    delete main;
}

// The salaried-staff box shows for staff only with the Halden features.
TEST_F(ContactsSearch, SalariedStaffBoxFollowsTheHaldenFeatures)
{
    for (const bool halden : {false, true}) {
        ProgramFlags.HaldenCompanyFlag = halden;
        auto* main = new TScafoldForm;
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmInvLists")).Do([halden](TForm& form) {
            auto& f = static_cast<TfmInvLists&>(form);
            f.clbContactTypes->ToggleCheck(ctStaff - 1);
            f.pcDetails->SetActivePage(f.tsStaff);
            EXPECT_EQ(!f.cbxSalaryStaff->isHidden(), halden);
            EXPECT_EQ(!f.lblSalaryStaff->isHidden(), halden);
            EXPECT_EQ(f.Contacts->FieldByName("Is_SalaryStaff")->Visible(), halden);
            f.clbContactTypes->ToggleCheck(ctStaff - 1);
            f.clbContactTypes->ToggleCheck(ctContractor - 1);
            EXPECT_TRUE(f.cbxSalaryStaff->isHidden());
            f.Contacts->Cancel();
        }).Click(QStringLiteral("btnClose"));
        main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);
        delete main;
    }
}

// Choosing an e-mail address: one row per address of every contact that needs no validation, by
// trading name; the search reaches the address too.
TEST_F(ContactsSearch, EmailChoiceListsEveryAddress)
{
    Exec(QStringLiteral("UPDATE InvSuppliers SET EMail = 'a@farm', Email2 = 'b@farm', Email3 = 'c@farm' WHERE SupplierID = 3"));
    Exec(QStringLiteral("UPDATE InvSuppliers SET EMail = 'x@seed' WHERE SupplierID = 4"));
    Exec(QStringLiteral("UPDATE InvSuppliers SET EMail = 'hidden@farm', RequiresValidation = -1 WHERE SupplierID = 1"));
    QString address = QStringLiteral("old");
    TTestScript script;
    script.ExpectForm(QStringLiteral("TContactsSearchForm")).Do([](TForm& form) {
        auto& f = dynamic_cast<TContactsSearchForm&>(form);
        QStringList rows;
        for (f.Contacts->First(); !f.Contacts->Eof(); f.Contacts->Next())
            rows << f.Contacts->FieldByName("Supplier")->AsString() + QLatin1Char('|') + f.Contacts->FieldByName("EMail")->AsString();
        EXPECT_EQ(rows, (QStringList{"Old Farm|a@farm", "Old Farm|b@farm", "Old Farm|c@farm", "Seed Co|x@seed"}));
        SimulateTyping(f.edSearch, QStringLiteral("x@"));
        ASSERT_EQ(f.Contacts->RecordCount(), 1);
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(SelectContactEmail(address));
    EXPECT_EQ(address, QStringLiteral("x@seed"));
    script.ExpectForm(QStringLiteral("TContactsSearchForm")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(SelectContactEmail(address));
    EXPECT_TRUE(address.isEmpty());
}
