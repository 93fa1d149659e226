// The alternate contacts of a main contact: which contacts may be chosen, the dialog's moves and its
// save, and the batches of the statements that link them.

#include "Setup/fmSupplierAssociates.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Alternates : public DatasetFixture {
protected:
    void Add(int id, const char* name, const char* kind, int mainID = 0, bool current = true)
    {
        Exec(QStringLiteral("INSERT INTO InvSuppliers (SupplierID, Supplier, %1, MainSupplierID, IsCurrent, "
                            "RequiresValidation) VALUES (%2, '%3', -1, %4, %5, 0)")
                 .arg(QLatin1String(kind))
                 .arg(id)
                 .arg(QLatin1String(name))
                 .arg(mainID > 0 ? QString::number(mainID) : QStringLiteral("NULL"))
                 .arg(current ? -1 : 0));
        // The server editions offer the contacts linked to the business unit.
        if (OnServer())
            Exec(QStringLiteral("INSERT INTO ClientInvSupplier (ClientID, SupplierID) VALUES (%1, %2)").arg(CurrentClientID()).arg(id));
    }
    static QStringList Items(TListBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i)
            out << list->Items()[i];
        return out;
    }
};

} // namespace

TEST(AlternateBatches, AtMostOneHundredIDsAStatement)
{
    QList<int> ids;
    for (int i = 1; i <= 250; ++i)
        ids << i;
    const QStringList batches = AlternateIDBatches(ids);
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].split(',').size(), 100);
    EXPECT_EQ(batches[1].split(',').size(), 100);
    EXPECT_EQ(batches[2].split(',').size(), 50);
    EXPECT_TRUE(batches[2].endsWith(",250"));
    EXPECT_TRUE(AlternateIDBatches({}).isEmpty());
}

// The current alternates are found whatever way the engine stores a true Boolean (-1).
TEST_F(Alternates, CurrentAlternatesAreFound)
{
    Add(1, "Main", "Is_Vendor");
    Add(2, "Branch", "Is_Vendor", 1);
    Add(3, "Closed Branch", "Is_Vendor", 1, false);
    EXPECT_EQ(Rows(AlternateSelectedSQL(1, true)), QStringList({"Branch|2"}));
    EXPECT_EQ(Rows(AlternateSelectedSQL(1, false)), QStringList({"Branch|2", "Closed Branch|3"}));
}

// A main contact of others is never offered, nor an alternate of someone else; the dialog's own
// contact is; a kind filter and a start of the name narrow the list; moving one in and one out and
// saving writes the new link and clears the old one.
TEST_F(Alternates, ChooseAndSaveAlternates)
{
    Add(1, "Main", "Is_Vendor");
    Add(2, "Smith", "Is_Vendor");
    Add(3, "Smythe", "Is_Vendor");
    Add(4, "Smart Buyers", "Is_Client");
    Add(5, "Old Branch", "Is_Vendor", 1);
    Add(7, "Boss", "Is_Vendor");
    Add(6, "Boss Branch", "Is_Vendor", 7);
    SetConfigBoolean(clUser, QStringLiteral("fmPickAssociatesCurrentRecords"), true);

    TTestScript script;
    script.ExpectForm("frmSupplierAssociates").Do([](TForm& f) {
        auto* available = FindControl<TListBox>(&f, "lbAvailable");
        auto* selected = FindControl<TListBox>(&f, "lbSelected");
        EXPECT_EQ(Items(selected), QStringList({"Old Branch"}));
        EXPECT_EQ(Items(available), QStringList({"Main", "Smart Buyers", "Smith", "Smythe"}));
        FindControl<TComboBox>(&f, "cbFilter")->UserSelect(1);
        EXPECT_EQ(FindControl<TLabel>(&f, "lblAvailable")->Caption(), "&Available Contacts (Filtered  by Vendors)");
        FindControl<TEdit>(&f, "edSearch")->SetText(QStringLiteral("Sm"));
        static_cast<TfrmSupplierAssociates&>(f).tmrSearch->Fire();
        EXPECT_EQ(Items(available), QStringList({"Smith", "Smythe"}));
        available->SetSelected(0, true);
        ClickFormButton(f, "btnAdd");
        selected->SetSelected(selected->Items().IndexOf(QStringLiteral("Old Branch")), true);
        ClickFormButton(f, "btnRemove");
        EXPECT_EQ(Items(selected), QStringList({"Smith"}));
    }).Click("btnClose");
    script.ExpectMessage("Do you want to save changes?").Answer(mrYes);
    EXPECT_TRUE(SelectAlternateContacts(1, QStringLiteral("Main")));
    EXPECT_EQ(Rows("SELECT SupplierID FROM InvSuppliers WHERE MainSupplierID = 1"), QStringList({"2"}));
    EXPECT_EQ(Scalar("SELECT MainSupplierID FROM InvSuppliers WHERE SupplierID = 5"), QVariant());
}

TEST_F(Alternates, ClosingWithoutChangesAsksNothing)
{
    Add(1, "Main", "Is_Vendor");
    Add(2, "Branch", "Is_Vendor", 1);
    TTestScript script;
    script.ExpectForm("frmSupplierAssociates").Click("btnClose");
    EXPECT_FALSE(SelectAlternateContacts(1, QStringLiteral("Main")));
    EXPECT_EQ(Scalar("SELECT MainSupplierID FROM InvSuppliers WHERE SupplierID = 2").toInt(), 1);
}
