// The rootstock and clone lists from the main window: clones of a grape variety added, renamed and
// deleted through the clone name dialog, rootstocks added on their page, names refused when empty or
// taken, and a user without the rights to the lists offered no change.

#include "Setup/CloneName.h"
#include "Setup/Rootstock.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

// Works the rootstock and clone window through its buttons, trees and grid, then reads the tables
// to see what was kept. The fixture seeds a grape crop with two varieties and a wheat crop with
// one, so that listing by crop can be told from listing everything. Each test queues the window's
// steps and the dialogs they lead to in a script, and the call that opens the window at the end
// plays them. Rights and program flags are shared by the whole process, so tests that change them
// set up a scope guard first, which puts back the values it saved.
class Rootstocks : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, Viticulture) VALUES (1, 1, 'Grapes', -1)"));
        // The crop that is not a grape. Its variety Axe is there to be missing from the clone
        // tree.
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, Viticulture) VALUES (1, 3, 'Wheat', 0)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 2, 1, 'Shiraz')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 4, 1, 'Merlot')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 5, 3, 'Axe')"));
    }
};

// Searches the whole tree, child nodes included, for an exact match on the first column and
// returns the first one found. Null means that no node has this text, which one test uses as its
// proof that a variety is not listed.
QTreeWidgetItem* Node(TkxTreeView* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Queues one clone dialog that is filled in and accepted. The name is captured by value because
// the steps run later, when the reference passed in may no longer be valid.
void NameClone(TTestScript& script, const QString& name)
{
    script.ExpectForm(QStringLiteral("AddCloneName")).Do([name](TForm& f) {
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edName"));
        // Selecting everything first makes the typing replace the text already there, which
        // matters when an existing clone is being edited.
        edit->selectAll();
        SimulateTyping(edit, name);
        // Typing changes the text in the control; this passes it on to the field of the record, so
        // that OK sees the new name.
        dynamic_cast<TDBEdit*>(edit)->UpdateRecord();
    }).Click(QStringLiteral("btOK"));
}

} // namespace

// The clicks inside the window open dialogs one after another, and the entries queued after it
// must stand in that same order: two adds, a blank add, an unchanged edit, a refused rename and an
// add for Merlot.
TEST_F(Rootstocks, ClonesOfAVarietyFromTheMainWindow)
{
    TScafoldForm main;
    TTestScript script;
    script.ExpectForm(QStringLiteral("RootstockandClone")).Do([&script](TForm& f) {
        auto& form = dynamic_cast<TRootstockandClone&>(f);
        EXPECT_EQ(form.paCloneTitle->Caption(), QStringLiteral("No Variety selected"));
        EXPECT_FALSE(form.btnAddClone->Enabled());
        EXPECT_EQ(Node(form.otClones, QStringLiteral("Axe")), nullptr) << "varieties of other crops without clones are not listed";
        form.otClones->setCurrentItem(Node(form.otClones, QStringLiteral("Shiraz")));
        EXPECT_EQ(form.paCloneTitle->Caption(), QStringLiteral("Shiraz"));
        ASSERT_TRUE(form.btnAddClone->Enabled());
        form.btnAddClone->Click();  // "clone 1"
        form.btnAddClone->Click();  // "Clone 2"
        form.btnAddClone->Click();  // "" refused, cancelled
        // Two records after three adds: the cancelled one must not leave an empty row in the grid.
        EXPECT_EQ(form.grdClones->DataSet()->RecordCount(), 2);
        form.grdClones->DataSet()->First();
        // Saving a clone under its own name must pass, so the check for duplicates has to leave
        // out the record being edited.
        form.btnEditClone->Click();  // unchanged name: saved
        form.grdClones->DataSet()->Last();
        form.btnEditClone->Click();  // renamed to another clone's name: refused
        form.otClones->setCurrentItem(Node(form.otClones, QStringLiteral("Merlot")));
        // Clone names are unique within a variety, so Merlot may have a Clone 1 while Shiraz still
        // has its own.
        form.btnAddClone->Click();  // the same name under another variety
        form.otClones->setCurrentItem(Node(form.otClones, QStringLiteral("Shiraz")));
        form.grdClones->DataSet()->First();
        // Removes clone 1 of Shiraz, the first record, which leaves Clone 2 for the final check.
        form.btnDeleteClone->Click();  // no question
    }).Click(QStringLiteral("btnClose"));
    NameClone(script, QStringLiteral("clone 1"));
    NameClone(script, QStringLiteral("Clone 2"));
    // OK with no name brings up the message and keeps the dialog open, so Cancel is still needed
    // to get out of it.
    script.ExpectForm(QStringLiteral("AddCloneName")).Do([](TForm& f) { ClickFormButton(f, "btOK"); }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Please specify the Clone before proceeding.")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("AddCloneName")).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("AddCloneName")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit a Clone"));
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edName"));
        edit->selectAll();
        // Capitals throughout, to show that a name differing from another clone's in case alone
        // counts as taken.
        SimulateTyping(edit, QStringLiteral("CLONE 1"));
        dynamic_cast<TDBEdit*>(edit)->UpdateRecord();
        ClickFormButton(f, "btOK");
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Clone \"CLONE 1\" already exists")).Answer(mrOk);
    NameClone(script, QStringLiteral("Clone 1"));
    // Opens the window through the command of the main window's menu item and returns when it is
    // closed. The whole script has run by then.
    main.RunCommand(main.CommandOf(QStringLiteral("RootstockVarietiesandClonesLists1")), nullptr);
    // Variety 2 is Shiraz, which lost clone 1, and variety 4 is Merlot. The refused CLONE 1 and
    // the blank name have left no trace.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, Clone FROM Vit_Clones ORDER BY VarietyID, Clone")),
              (QStringList{"2|Clone 2", "4|Clone 1"}));
    // Clones added through the dialog must have received both an ID and a client.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Vit_Clones WHERE CloneID IS NULL OR ClientID IS NULL")).toInt(), 0);
}

TEST_F(Rootstocks, RootstocksAreAddedAndDeletedOnTheirPageAndTakenNamesRefused)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("RootstockandClone")).Do([](TForm& f) {
        auto& form = dynamic_cast<TRootstockandClone&>(f);
        EXPECT_EQ(form.paRootTitle->Caption(), QStringLiteral("No Rootstock selected"));
        EXPECT_FALSE(form.btnDeleteRootstock->Enabled());
        // The first and last names are accepted. The second repeats the first in another case and
        // the third is empty, so the two messages queued below come in that order and two
        // rootstocks remain.
        for (const char* name : {"Ramsey", "ramsey", "", "101-14"}) {
            form.btnAddRootstock->Click();
            form.edRootstock->selectAll();
            SimulateTyping(form.edRootstock, QString::fromLatin1(name));
            form.navRootstocks->Button(nbPost)->click();  // as a person clicks: a refusal stays silent
            // A refused post leaves the record in edit or insert state. Cancelling drops it, so
            // the next add starts from a clean record.
            if (form.tblRootstocks->State() == dsEdit || form.tblRootstocks->State() == dsInsert)
                form.navRootstocks->BtnClick(nbCancel);
        }
        EXPECT_EQ(form.otRootstocks->topLevelItemCount(), 2);
        form.otRootstocks->setCurrentItem(Node(form.otRootstocks, QStringLiteral("Ramsey")));
        EXPECT_EQ(form.paRootTitle->Caption(), QStringLiteral("Ramsey"));
        // Deletes the selected Ramsey, so 101-14 is the one left in the table.
        form.btnDeleteRootstock->Click();
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Rootstock \"ramsey\" already exists")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please specify the Rootstock before proceeding.")).Answer(mrOk);
    ShowRootstocksAndClones(1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Rootstock FROM Vit_Rootstocks")), QStringList{QStringLiteral("101-14")});
    EXPECT_GT(Scalar(QStringLiteral("SELECT RootstockID FROM Vit_Rootstocks")).toInt(), 0);
}

TEST_F(Rootstocks, AUserWithoutRightsToTheListsChangesNothing)
{
    // The rows are inserted directly, as this user could not create them in the window. They give
    // the delete buttons something to lose.
    Exec(QStringLiteral("INSERT INTO Vit_Clones (ClientID, CloneID, VarietyID, Clone) VALUES (1, 9, 2, 'Old')"));
    Exec(QStringLiteral("INSERT INTO Vit_Rootstocks (ClientID, RootstockID, Rootstock) VALUES (1, 8, 'Ramsey')"));
    TTavPermission* tree = TavPermission();
    // The pointers are checked before the guard is made, because the guard and the lines after it
    // dereference them.
    ASSERT_TRUE(tree && tree->GlobalRights && tree->GlobalRights->ConfigAdmin && tree->Cropping);
    const bool oldConfig = tree->GlobalRights->ConfigAdmin->Write;
    // Runs on any way out of the test, including an early return from a failed ASSERT, so later
    // tests get the saved right and the administrator back.
    const auto restore = qScopeGuard([&] {
        tree->GlobalRights->ConfigAdmin->Write = oldConfig;
        SetUserIsAdmin(true);
    });
    // Being an administrator, the configuration right and the agronomist right are all taken away,
    // so that none of them is left to open the lists.
    SetUserIsAdmin(false);
    tree->GlobalRights->ConfigAdmin->Write = false;
    if (tree->GlobalRights->SeedAndFertAgronomist)
        tree->GlobalRights->SeedAndFertAgronomist->Write = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("RootstockandClone")).Do([](TForm& f) {
        auto& form = dynamic_cast<TRootstockandClone&>(f);
        form.otClones->setCurrentItem(Node(form.otClones, QStringLiteral("Shiraz")));
        // Without the rights the clone is still shown; it is changing it that is refused.
        EXPECT_EQ(form.grdClones->DataSet()->RecordCount(), 1);
        for (TButton* b : {form.btnAddClone, form.btnEditClone, form.btnDeleteClone})
            EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        EXPECT_TRUE(form.grdClones->ReadOnly());
        // The grid itself must refuse the edit, since disabled buttons alone would not stop
        // someone typing into a cell.
        EXPECT_FALSE(form.grdClones->EditCell(0, QStringLiteral("Clone"), QStringLiteral("New")));
        // Clicking the disabled button must do nothing; the table checks after the window closes
        // confirm it.
        form.btnDeleteClone->Click();
        form.PageControl1->SetActivePage(form.tsRootstocks);
        // The page was switched from code and not by a click, so its list is loaded explicitly
        // before the buttons are checked.
        form.LoadRootstocks();
        EXPECT_FALSE(form.btnAddRootstock->Enabled());
        EXPECT_FALSE(form.btnDeleteRootstock->Enabled());
        form.btnDeleteRootstock->Click();
    }).Click(QStringLiteral("btnClose"));
    ShowRootstocksAndClones(0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Clone FROM Vit_Clones")), QStringList{QStringLiteral("Old")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Rootstock FROM Vit_Rootstocks")), QStringList{QStringLiteral("Ramsey")});
}

TEST_F(Rootstocks, InTheViticultureOnlyModeTheGrapeVarietiesAreCropsAndTheirNotesAreKept)
{
    // Marked as viticulture like Grapes, so the flag alone would let it into the tree; the list
    // has to exclude it in some other way.
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, Viticulture) VALUES (1, -999, 'Master', -1)"));
    TTavPermission* rights = TavPermission();
    ASSERT_TRUE(rights && rights->Cropping);
    const bool old = ProgramFlags.ViticultureOnlyFlag;
    const bool oldCropping = rights->Cropping->Write;
    const auto restore = qScopeGuard([&] {
        ProgramFlags.ViticultureOnlyFlag = old;
        rights->Cropping->Write = oldCropping;
    });
    ProgramFlags.ViticultureOnlyFlag = true;
    rights->Cropping->Write = true;
    TTestScript script;
    script.ExpectForm(QStringLiteral("RootstockandClone")).Do([](TForm& f) {
        auto& form = dynamic_cast<TRootstockandClone&>(f);
        EXPECT_EQ(f.Caption(), QStringLiteral("Viticulture Varieties, Clones and Rootstock Lists"));
        EXPECT_EQ(form.tsClones->Caption(), QStringLiteral("Variety List"));
        QStringList nodes;
        for (int i = 0; i < form.otClones->topLevelItemCount(); ++i)
            nodes << form.otClones->topLevelItem(i)->text(0);
        EXPECT_EQ(nodes, QStringList{QStringLiteral("Grapes")}) << "the master crop is never a grape variety";
        form.otClones->setCurrentItem(form.otClones->topLevelItem(0));
        // Vit_Clones is empty in this test, so the two records can only be Shiraz and Merlot from
        // CropVarieties.
        EXPECT_EQ(form.grdClones->DataSet()->RecordCount(), 2) << "the crop's varieties are its clones";
        EXPECT_TRUE(form.btnAddClone->Enabled());
        EXPECT_TRUE(form.grdClones->CellText(0, QStringLiteral("SeedCost")).contains(QStringLiteral(" / "))) << "the plant cost with its unit";
        EXPECT_TRUE(form.btnTools->isVisibleTo(&f));
        EXPECT_TRUE(form.btnTools->Enabled());
        EXPECT_NE(form.otClones->PopupMenu(), nullptr) << "the outline's menu is the tools'";
        // Opens the memo dialog queued below. Its text belongs to the selected crop and ends up in
        // the Notes of CropNames, not with a variety.
        form.btnNotes->Click();
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        FindControl<TMemo>(&f, QStringLiteral("Memo"))->SetText(QStringLiteral("Planted 1998"));
    }).Click(QStringLiteral("btOK"));
    ShowRootstocksAndClones(0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Notes FROM CropNames WHERE CropID = 1")), QStringList{QStringLiteral("Planted 1998")});
}

// The viticulture-only grid carries "Include in pick lists?"; a user without rights to the lists but
// with cropping rights ticks it in place, one who edits through the dialogs or has cropping read-only
// cannot.
TEST_F(Rootstocks, TheViticultureOnlyGridIncludesAVarietyInThePickLists)
{
    Exec(QStringLiteral("UPDATE CropVarieties SET IsCurrent = True"));
    TTavPermission* tree = TavPermission();
    ASSERT_TRUE(tree && tree->GlobalRights && tree->GlobalRights->ConfigAdmin && tree->Cropping);
    const bool oldVit = ProgramFlags.ViticultureOnlyFlag;
    const bool oldConfig = tree->GlobalRights->ConfigAdmin->Write;
    const bool oldCropping = tree->Cropping->Write;
    const auto restore = qScopeGuard([&] {
        ProgramFlags.ViticultureOnlyFlag = oldVit;
        tree->GlobalRights->ConfigAdmin->Write = oldConfig;
        tree->Cropping->Write = oldCropping;
        SetUserIsAdmin(true);
    });
    ProgramFlags.ViticultureOnlyFlag = true;
    if (tree->GlobalRights->SeedAndFertAgronomist)
        tree->GlobalRights->SeedAndFertAgronomist->Write = false;
    // The rights given to the user, and whether the grid may then be edited directly. That holds
    // for one combination: no list rights, but cropping rights.
    struct Case {
        const char* name;
        bool listRights, cropping, editsInPlace;
    };
    for (const Case& c : {Case{"list rights", true, true, false}, Case{"cropping read-only", false, false, false},
                          Case{"cropping only", false, true, true}}) {
        SCOPED_TRACE(c.name);
        // The last case unticks a variety, so each case starts by ticking them all, and the count
        // at the end reflects that case alone.
        Exec(QStringLiteral("UPDATE CropVarieties SET IsCurrent = True"));
        // List rights here mean both being an administrator and holding the configuration right,
        // so the two are switched together.
        SetUserIsAdmin(c.listRights);
        tree->GlobalRights->ConfigAdmin->Write = c.listRights;
        tree->Cropping->Write = c.cropping;
        TTestScript script;
        script.ExpectForm(QStringLiteral("RootstockandClone")).Do([&c](TForm& f) {
            auto& form = dynamic_cast<TRootstockandClone&>(f);
            form.otClones->setCurrentItem(Node(form.otClones, QStringLiteral("Grapes")));
            QStringList titles;
            // Collects the visible columns in order. The check on the heading below relies on the
            // tick box being third, at index 2.
            for (int i = 0; i < form.grdClones->VisibleColumnCount(); ++i)
                titles << form.grdClones->VisibleColumn(i)->FieldName();
            EXPECT_EQ(titles, (QStringList{"Variety", "SeedCost", "IsCurrent"}));
            TColumn* column = form.grdClones->VisibleColumn(2);
            EXPECT_TRUE(column->Title().contains(QStringLiteral("pick lists?"))) << column->Title().toStdString();
            EXPECT_EQ(form.grdClones->ReadOnly(), !c.editsInPlace);
            form.grdClones->DataSet()->First();
            // Tries to untick the first variety; the result says whether the grid accepted the
            // change.
            EXPECT_EQ(form.grdClones->EditCell(0, QStringLiteral("IsCurrent"), false), c.editsInPlace);
        }).Click(QStringLiteral("btnClose"));
        ShowRootstocksAndClones(0);
        // One of the three seeded varieties is unticked when editing in place is allowed, and none
        // otherwise, so a refused edit has not reached the table.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CropVarieties WHERE IsCurrent = False")).toInt(), c.editsInPlace ? 1 : 0);
    }
}
