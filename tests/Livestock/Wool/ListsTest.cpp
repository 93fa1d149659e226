// The livestock lists from the main window, driven through their widgets: wool brands typed and their
// wool type picked by name, a brand of a taken name refused; produce items with their unit picked by
// name, an item in use kept with its message; a sales class differing only in case refused; the
// activities and methods list with treatment items and methods linked, a method linked twice
// refused, and a method deleted with its links in one transaction.

#include "Livestock/Lists/frmJobsList.h"
#include "Livestock/Lists/frmLSMethod.h"
#include "Livestock/Lists/lsProduceConfig.h"
#include "Livestock/Wool/WoolBrandFrm.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

// Each test queues its expected forms and messages in a TTestScript, in the order they will
// appear, and only then opens the list, because the dialogs come up inside that call. A button
// clicked in one handler opens the next expected form, so the order of clicks and the order of
// expectations must be changed together. The helpers find controls by object name and mostly act
// by mouse and key events. Results are then read back from the tables.
class LivestockLists : public LivestockFixture {
protected:
    // Replaces the whole text of an edit: whatever it holds is selected and erased before the new
    // text is typed, so it serves both a blank Add dialog and an Edit dialog already filled in. An
    // empty text would leave the edit empty.
    static void Type(TForm& f, const QString& edit, const QString& text)
    {
        auto* e = FindControl<TEdit>(&f, edit);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // A name that is not offered fails the test, but ASSERT_GE returns from this helper only. The
    // calling handler goes on to its next click, so a later failure in the same dialog may just
    // follow from the missing name.
    static void Pick(TForm& f, const QString& combo, const QString& name)
    {
        auto* c = FindControl<TComboBox>(&f, combo);
        const int index = c->Items().IndexOf(name);
        ASSERT_GE(index, 0) << name.toStdString();
        c->UserSelect(index);
    }
    static void Click(TForm& f, const QString& button) { QTest::mouseClick(FindControl<TButton>(&f, button), Qt::LeftButton); }
    // Clicks the grid's row whose first column shows the text.
    static void ClickRow(TForm& f, const QString& grid, const QString& field, const QString& text)
    {
        // The row is matched on the field passed in, by an exact comparison that heeds case, and
        // the first match wins. Column 0 is only where the click lands.
        auto* g = FindControl<TDBGrid>(&f, grid);
        for (int row = 0; row < g->model()->rowCount(); ++row)
            if (g->CellText(row, field) == text) {
                // visualRect gives viewport coordinates, so the click has to go to the viewport
                // and not to the grid itself. The row must be in view for its centre to be a point
                // that can be clicked.
                QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->model()->index(row, 0)).center());
                return;
            }
        // This failure does not stop the handler, so it still reaches the click that closes its
        // form.
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    static void ClickItem(TForm& f, const QString& list, const QString& text)
    {
        auto* l = FindControl<TListBox>(&f, list);
        const int row = l->Items().IndexOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        // Like the grid, the list takes its clicks on the viewport. ItemRect supplies the place,
        // so the click selects the item as a user would, and the form's response to a selection
        // runs too.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->ItemRect(row).center());
    }
};

} // namespace

// From "Livestock Produce Items...": the brands tab; a brand typed with its type picked by name is
// stored by letter with client 0, current and no long name outside New Zealand; the same brand in
// another case is refused; editing keeps its own name.
TEST_F(LivestockLists, WoolBrandsFromTheMainWindow)
{
    TScafoldForm* main = OpenMain();
    TTestScript script;
    // This handler stays active while the three brand dialogs open from it in turn: the first add
    // is accepted, the second is refused, and the edit works on the row the first one made.
    script.ExpectForm(QStringLiteral("lsProduceConfig")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPageControl>(&f, QStringLiteral("pcLists"))->ActivePageIndex(), int(TlsProduceConfig::ltWoolBrands));
        Click(f, QStringLiteral("btAdd0"));
        Click(f, QStringLiteral("btAdd0"));
        // The refused second add must leave AAA in the grid for this click to find. Edit then
        // works on the row selected here.
        ClickRow(f, QStringLiteral("grd0"), QStringLiteral("Brand"), QStringLiteral("AAA"));
        Click(f, QStringLiteral("btEdit0"));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectForm(QStringLiteral("WoolBrandForm")).Do([&](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add a Wool Brand"));
        EXPECT_FALSE(FindControl<TEdit>(&f, QStringLiteral("edLongName"))->isVisible());
        Type(f, QStringLiteral("edBrand"), QStringLiteral("AAA"));
        Pick(f, QStringLiteral("cbWoolType"), QStringLiteral("Pieces"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("WoolBrandForm")).Do([&](TForm& f) {
        // The refusal leaves the dialog open with the message answered, which is why Cancel has to
        // follow OK here and not in the first dialog.
        Type(f, QStringLiteral("edBrand"), QStringLiteral("aaa"));
        ClickFormButton(f, QStringLiteral("btOK"));
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("Wool Brand \"aaa\" already exists")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("WoolBrandForm")).Do([&](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit a Wool Brand"));
        // The table holds the type as a letter, so seeing the name here shows that the letter is
        // turned back into its name when a brand is opened for editing.
        EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("cbWoolType"))->Text(), QStringLiteral("Pieces"));
        // Only the type changes. The brand is still AAA when OK is clicked, so the check for a
        // taken name must leave out the row being edited.
        Pick(f, QStringLiteral("cbWoolType"), QStringLiteral("Lambs"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    main->RunCommand(QStringLiteral("LSProduceClick"), nullptr);
    script.Verify();
    // One row in all: the refused aaa left nothing behind, and the letter is L for Lambs, from the
    // edit, no longer that of Pieces.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Descr, WoolType, LongName, IsCurrent FROM LS_WoolList")),
              (QStringList{QStringLiteral("0|AAA|L|NULL|True")}));
    // With a single row MIN is simply its key, which shows that the new brand was given a positive
    // number.
    EXPECT_GT(Count(QStringLiteral("SELECT MIN(WoolBrandID) FROM LS_WoolList")), 0);
}

// A brand that a bale uses is kept with the message; an unused one goes.
TEST_F(LivestockLists, ABrandInUseIsKept)
{
    Exec(QStringLiteral("INSERT INTO LS_WoolList (ClientID, WoolBrandID, Descr, WoolType, IsCurrent) VALUES (0, 7001, 'AAA', 'F', True)"));
    Exec(QStringLiteral("INSERT INTO LS_WoolList (ClientID, WoolBrandID, Descr, WoolType, IsCurrent) VALUES (0, 7002, 'BBB', 'P', True)"));
    // Only 7001 is named by a bale. The bale is client 1's while the brands are stored under
    // client 0, so the check for use has to find it across that difference.
    Exec(QStringLiteral("INSERT INTO LS_WoolBales (ClientID, ShearingID, BaleNumber, WoolBrandID, WoolKey, Weight) VALUES (1, 501, 1, 7001, 0, 180)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("lsProduceConfig")).Do([&](TForm& f) {
        // AAA brings up the question and then the refusal, BBB the question alone. That makes the
        // three messages queued below, and swapping the brands would put them out of order.
        for (const char* brand : {"AAA", "BBB"}) {
            ClickRow(f, QStringLiteral("grd0"), QStringLiteral("Brand"), QLatin1String(brand));
            Click(f, QStringLiteral("btDel0"));
        }
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectMessage(QStringLiteral("Are you sure you wish to remove this item")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("has already been used in your records")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Are you sure you wish to remove this item")).Answer(mrYes);
    // The number chooses the tab to open, and the controls on a tab carry the same number in their
    // names: grd0 and btDel0 here, grd1 and btDel1 for produce, and likewise 2 for breeds and 3
    // for sales classes.
    ShowLivestockProduceItemsList(0);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Descr FROM LS_WoolList")), QStringList{QStringLiteral("AAA")});
}

// A produce item typed with its unit picked by name; a second of the name refused; one a harvest
// record uses kept with its message, one used nowhere deleted.
TEST_F(LivestockLists, ProduceItemsThroughTheirDialog)
{
    // MIN picks one unit name whichever units the dataset ships with, so the test does not depend
    // on a particular name. With no unit of this type the result is NULL, which becomes an empty
    // string and stops the test at the next check.
    const QString unit = Scalar(QStringLiteral("SELECT MIN(LongUnit) FROM Units WHERE [Type] = 'M'")).toString();
    ASSERT_FALSE(unit.isEmpty()) << "the shipped units";
    // MIN again keeps this to one key should two units share the long name.
    const int unitID = Scalar(QStringLiteral("SELECT MIN(UnitID) FROM Units WHERE LongUnit = '%1'").arg(unit)).toInt();
    TTestScript script;
    script.ExpectForm(QStringLiteral("lsProduceConfig")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPageControl>(&f, QStringLiteral("pcLists"))->ActivePageIndex(), int(TlsProduceConfig::ltProduce));
        Click(f, QStringLiteral("btAdd1"));
        Click(f, QStringLiteral("btAdd1"));
        Click(f, QStringLiteral("btAdd1"));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    auto add = [&](const QString& name) {
        // Name and unit are copied into the handler, as it runs when its dialog opens, long after
        // the call to add has returned and its parameter is gone.
        return [=](TForm& f) {
            Type(f, QStringLiteral("edItem"), name);
            Pick(f, QStringLiteral("cbUnits"), unit);
            Type(f, QStringLiteral("edPrice"), QStringLiteral("1.5"));
            ClickFormButton(f, QStringLiteral("btOK"));
        };
    };
    script.ExpectForm(QStringLiteral("LSProduceForm")).Do(add(QStringLiteral("Milk")));
    script.ExpectForm(QStringLiteral("LSProduceForm")).Do(add(QStringLiteral("Hides")));
    script.ExpectForm(QStringLiteral("LSProduceForm")).Do([&](TForm& f) {
        // The same steps are run directly inside this handler. OK is refused, so the dialog is
        // still there for Cancel.
        add(QStringLiteral("milk"))(f);
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    // The text quotes Milk, the stored spelling, although milk was typed. The messages for brands
    // and sales classes quote the name as typed.
    script.ExpectMessage(QStringLiteral("Commodity \"Milk\" already exists")).Answer(mrOk);
    ShowLivestockProduceItemsList(1);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Item, UnitID, Price FROM LS_HarvestTypes ORDER BY Item")),
              (QStringList{QStringLiteral("Hides|%1|1.5").arg(unitID), QStringLiteral("Milk|%1|1.5").arg(unitID)}));
    const int milk = Scalar(QStringLiteral("SELECT HarvestID FROM LS_HarvestTypes WHERE Item = 'Milk'")).toInt();
    // The harvest record is written straight to the table, with the key read back by name because
    // the program chose it. From here on Milk is in use and Hides is not.
    Exec(QStringLiteral("INSERT INTO LS_Harvest (ClientID, JobNo, HarvestID, MobID, PdkID) VALUES (1, 77, %1, 101, 11)").arg(milk));
    TTestScript deletes;
    deletes.ExpectForm(QStringLiteral("lsProduceConfig")).Do([&](TForm& f) {
        // Milk goes first, so its question and refusal come before the question for Hides, as the
        // messages are queued.
        for (const char* item : {"Milk", "Hides"}) {
            ClickRow(f, QStringLiteral("grd1"), QStringLiteral("Item"), QLatin1String(item));
            Click(f, QStringLiteral("btDel1"));
        }
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    deletes.ExpectMessage(QStringLiteral("Are you sure you wish to remove this item")).Answer(mrYes);
    deletes.ExpectMessage(QStringLiteral("has already been used in your records")).Answer(mrOk);
    deletes.ExpectMessage(QStringLiteral("Are you sure you wish to remove this item")).Answer(mrYes);
    ShowLivestockProduceItemsList(1);
    deletes.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Item FROM LS_HarvestTypes")), QStringList{QStringLiteral("Milk")});
}

// A sales class that differs from another only in case is refused; an edit that changes only the
// case of its own name passes.
TEST_F(LivestockLists, SalesClassesCompareWithoutCase)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("lsProduceConfig")).Do([&](TForm& f) {
        Click(f, QStringLiteral("btAdd3"));
        Click(f, QStringLiteral("btAdd3"));
        // Selects the class added by the first dialog. The exact match on Prime also shows that
        // the refused PRIME did not replace its spelling.
        ClickRow(f, QStringLiteral("grd3"), QStringLiteral("className"), QStringLiteral("Prime"));
        Click(f, QStringLiteral("btEdit3"));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectForm(QStringLiteral("NewClassForm")).Do([&](TForm& f) {
        Type(f, QStringLiteral("edName"), QStringLiteral("Prime"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("NewClassForm")).Do([&](TForm& f) {
        Type(f, QStringLiteral("edName"), QStringLiteral("PRIME"));
        ClickFormButton(f, QStringLiteral("btOK"));
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("Sales Class or Grade \"PRIME\" already exists")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("NewClassForm")).Do([&](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit a Sales Class or Grade"));
        // The class is given a new name in place, so the table should end with one row, Prime
        // Stores, and neither Prime nor PRIME beside it.
        Type(f, QStringLiteral("edName"), QStringLiteral("Prime Stores"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ShowLivestockProduceItemsList(3);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT className FROM LS_SaleClasses")), QStringList{QStringLiteral("Prime Stores")});
}

// From "Livestock Activities and Treatments...": the activities offered leave out shearing and
// crutching; a method typed for an activity is added and linked; the same name again in another case
// is refused; a treatment item is given and taken back.
TEST_F(LivestockLists, ActivitiesMethodsAndTreatmentItems)
{
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], CurrentlyInUse) VALUES (1, 8001, 'Ivomec', 16, False)"));
    // Taken already belongs to activity 99, so it should be missing from the products offered for
    // Vaccinating. Ivomec belongs to none and can be given.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], CurrentlyInUse, ActivityId) VALUES (1, 8002, 'Taken', 16, True, 99)"));
    const int vaccinating = Scalar(QStringLiteral("SELECT ActivityId FROM LS_Activity WHERE Activity = 'Vaccinating'")).toInt();
    // A missing activity would read as 0 and stop the test here, before any form is opened.
    ASSERT_GT(vaccinating, 1);
    TScafoldForm* main = OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmJobsList")).Do([&](TForm& f) {
        auto* mol = FindControl<TListBox>(&f, QStringLiteral("mol"));
        EXPECT_EQ(mol->Items().IndexOf(QStringLiteral("Shearing")), -1);
        EXPECT_EQ(mol->Items().IndexOf(QStringLiteral("Crutching")), -1);
        EXPECT_GE(mol->Items().IndexOf(QStringLiteral("Feeding")), 0);
        ClickItem(f, QStringLiteral("mol"), QStringLiteral("Vaccinating"));
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlAct"))->Text(), QStringLiteral("Vaccinating"));
        // The first click links a new method and the second is refused for the same name. The
        // products dialog comes third, matching the order of the forms queued below.
        Click(f, QStringLiteral("btnMethods"));
        Click(f, QStringLiteral("btnMethods"));
        Click(f, QStringLiteral("btnProducts"));
        // Checked before the item is taken back: the link made in the products dialog has to show
        // in the grid at once, without reopening the list.
        EXPECT_EQ(FindControl<TDBGrid>(&f, QStringLiteral("grdProducts"))->CellText(0, QStringLiteral("Consumable")), QStringLiteral("Ivomec"));
        Click(f, QStringLiteral("btnRemVTCon"));
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnEditVT"))->isEnabled()) << "a system activity";
        auto* list = FindControl<TListBox>(&f, QStringLiteral("mol"));
        // With the edit button disabled, a double click on the selected activity is the other way
        // to ask for an edit. It must end in the message queued last and not in an edit form.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(list->ItemIndex()).center());
        ClickFormButton(f, QStringLiteral("btnClose"));
    });
    script.ExpectForm(QStringLiteral("frmLSActMethod")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlHead"))->Text(), QStringLiteral("Vaccinating"));
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbxMethod"));
        combo->setFocus();
        // The name is typed because the combo has no such method yet. OK therefore has to create
        // the method as well as link it to the activity.
        QTest::keyClicks(combo, QStringLiteral("Subcutaneous"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("frmLSActMethod")).Do([&](TForm& f) {
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbxMethod"));
        EXPECT_EQ(combo->Items().IndexOf(QStringLiteral("Subcutaneous")), -1) << "a linked method is not offered";
        combo->setFocus();
        // The linked method is no longer in the list, so typing is the only way to enter it twice.
        // The refusal has to come from comparing names without case.
        QTest::keyClicks(combo, QStringLiteral("SUBCUTANEOUS"));
        ClickFormButton(f, QStringLiteral("btOK"));
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("This method already exists. Please change.")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("frmLSActToConsum")).Do([&](TForm& f) {
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbxProduct"));
        EXPECT_EQ(combo->Items().IndexOf(QStringLiteral("Taken")), -1) << "another activity's item is not offered";
        Pick(f, QStringLiteral("cbxProduct"), QStringLiteral("Ivomec"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectMessage(QStringLiteral("is a System Livestock Activity and cannot be edited")).Answer(mrOk);
    main->RunCommand(QStringLiteral("mniLS_ActClick"), nullptr);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT LS_ActMethod.ActivityId, LS_Method.Method FROM LS_ActMethod INNER JOIN LS_Method ON LS_ActMethod.MethodId = "
                                  "LS_Method.MethodId")),
              (QStringList{QStringLiteral("%1|Subcutaneous").arg(vaccinating)}));
    // Ivomec ends as it was inserted, with no activity and not in use, so taking it back undid all
    // that giving it did to these columns. Taken keeps its activity 99 throughout.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, ActivityId, CurrentlyInUse FROM Consumables ORDER BY ConID")),
              (QStringList{QStringLiteral("8001|NULL|False"), QStringLiteral("8002|99|True")}));
}

// A method without links goes at once; with links after the question with the rows counted (No keeps
// all); inside a caller's transaction nothing is asked or committed; a failure injected at the link's
// row leaves the method and its links, answered Abort or Ignore.
TEST_F(LivestockLists, AMethodGoesWithItsLinks)
{
    Exec(QStringLiteral("INSERT INTO LS_Method (ClientID, MethodId, Method) VALUES (1, 6001, 'Oral')"));
    Exec(QStringLiteral("INSERT INTO LS_Method (ClientID, MethodId, Method) VALUES (1, 6002, 'Pour On')"));
    // Two links to 6002 and none to 6001. Deleting 6002 therefore affects 3 records, the method
    // and its two links, which is the number the question has to show.
    for (int activity : {2, 3})
        Exec(QStringLiteral("INSERT INTO LS_ActMethod (ClientID, ActivityId, MethodId) VALUES (1, %1, 6002)").arg(activity));
    // A snapshot of both tables in a fixed order. At the start it reads 6001, 6002, 2, 3, so a
    // lost method or a lost link shows up in one comparison.
    auto rows = [&] {
        return Rows(QStringLiteral("SELECT MethodId FROM LS_Method ORDER BY MethodId")) + Rows(QStringLiteral("SELECT ActivityId FROM LS_ActMethod ORDER BY ActivityId"));
    };
    const QStringList all = rows();
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        Dialogs.ErrorTrapAnswer = answer;
        // The failure is set for the second delete on LS_ActMethod rather than the first, so that
        // work may already have been done when it strikes. A new fault is set up for each answer
        // and lasts until the end of the pass.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_ActMethod"), TestSupport::TWriteKind::Delete, 2);
        // Deleted starts as true so that only a real false from the call can satisfy the check
        // below. After an abort it was never assigned, which is why it is then left unchecked.
        bool deleted = true, aborted = false;
        try {
            deleted = DeleteLivestockMethod(6002);
        } catch (const EAbort&) {
            aborted = true;
        }
        // Abort has to reach the caller as EAbort, while Ignore has to come back as an ordinary
        // return of false. In both cases the rows must be as before.
        EXPECT_EQ(aborted, answer == mrAbort);
        if (!aborted) {
            EXPECT_FALSE(deleted);
        }
        EXPECT_EQ(rows(), all);
    }
    Dialogs.ErrorTrapAnswer = mrIgnore;
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Total number of records affected is 3.")).Answer(mrNo);
        EXPECT_FALSE(DeleteLivestockMethod(6002));
        script.Verify();
    }
    EXPECT_EQ(rows(), all);
    {
        TDatabase* db = CurrentDatabase();
        // Nothing commits this scope, so leaving the block rolls the deletion back. The rows
        // compare equal afterwards only if DeleteLivestockMethod did not commit on its own.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        EXPECT_TRUE(DeleteLivestockMethod(6002));
        EXPECT_TRUE(db->InTransaction()) << "the caller's transaction is left to the caller";
    }
    EXPECT_EQ(rows(), all);
    // No script is set up around this call, since a method without links is deleted without a
    // question.
    EXPECT_TRUE(DeleteLivestockMethod(6001));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Total number of records affected is 3.")).Answer(mrYes);
        EXPECT_TRUE(DeleteLivestockMethod(6002));
        script.Verify();
    }
    EXPECT_TRUE(rows().isEmpty());
}

// The methods master list: a name added through its dialog, one of another case refused, a case-only
// rename of its own name accepted.
TEST_F(LivestockLists, TheMethodsMasterList)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmLSMethod")).Do([&](TForm& f) {
        Click(f, QStringLiteral("btnAdd"));
        Click(f, QStringLiteral("btnAdd"));
        // The exact match on Drench Gun shows that the refused drench gun changed nothing, and it
        // selects the row the edit will open.
        ClickRow(f, QStringLiteral("grdMethods"), QStringLiteral("Method"), QStringLiteral("Drench Gun"));
        Click(f, QStringLiteral("btnEdit"));
        ClickFormButton(f, QStringLiteral("btnClose"));
    });
    script.ExpectForm(QStringLiteral("frmLSMethodMaint")).Do([&](TForm& f) {
        Type(f, QStringLiteral("edMethod"), QStringLiteral("Drench Gun"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("frmLSMethodMaint")).Do([&](TForm& f) {
        Type(f, QStringLiteral("edMethod"), QStringLiteral("drench gun"));
        ClickFormButton(f, QStringLiteral("btOK"));
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("This method already exists.")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("frmLSMethodMaint")).Do([&](TForm& f) {
        // Differs from the stored Drench Gun only in one letter's case. It would be refused if the
        // name check counted the row being edited.
        Type(f, QStringLiteral("edMethod"), QStringLiteral("Drench gun"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ShowLivestockMethodsList();
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Method FROM LS_Method")), QStringList{QStringLiteral("Drench gun")});
}

// Breeds: a breed typed on the breeds tab; a second of the name refused; renaming keeps its key; a
// breed a mob's purchase names is kept with its message.
TEST_F(LivestockLists, BreedsThroughTheirDialog)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("lsProduceConfig")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPageControl>(&f, QStringLiteral("pcLists"))->ActivePageIndex(), int(TlsProduceConfig::ltBreeds));
        Click(f, QStringLiteral("btAdd2"));
        Click(f, QStringLiteral("btAdd2"));
        // The breed was typed as merino, but ClickRow heeds case and looks for Merino, so the name
        // must appear in the grid with its first letter raised.
        ClickRow(f, QStringLiteral("grd2"), QStringLiteral("Breed"), QStringLiteral("Merino"));
        Click(f, QStringLiteral("btEdit2"));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectForm(QStringLiteral("BreedsMaintForm")).Do([&](TForm& f) {
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btOK"))->isEnabled()) << "no name yet";
        Type(f, QStringLiteral("edBreed"), QStringLiteral("merino"));
        Type(f, QStringLiteral("edShortName"), QStringLiteral("MER"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("BreedsMaintForm")).Do([&](TForm& f) {
        Type(f, QStringLiteral("edBreed"), QStringLiteral("Merino"));
        ClickFormButton(f, QStringLiteral("btOK"));
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("Breed \"Merino\" already exists")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("BreedsMaintForm")).Do([&](TForm& f) {
        // MER was typed in the first dialog only. Finding it here shows that it was saved with the
        // breed and is read back for editing.
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edShortName"))->Text(), QStringLiteral("MER"));
        Type(f, QStringLiteral("edBreed"), QStringLiteral("Poll Merino"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ShowLivestockProduceItemsList(2);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Breed, BreedShortName FROM QV_Breeds")), QStringList{QStringLiteral("Poll Merino|MER")});
    const int breed = Scalar(QStringLiteral("SELECT BreedID FROM QV_Breeds")).toInt();
    // The record is given the breed's real key, read back just above, so the deletion that follows
    // meets a breed in use.
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, ActivityID, MobID, PdkID, BreedID, Purchases) VALUES (1, 40, 1160, 101, 11, %1, 20)").arg(breed));
    TTestScript deletes;
    deletes.ExpectForm(QStringLiteral("lsProduceConfig")).Do([&](TForm& f) {
        // No row is clicked first: with one breed in the table, the grid is already on it.
        Click(f, QStringLiteral("btDel2"));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    deletes.ExpectMessage(QStringLiteral("Are you sure you wish to remove this Breed name")).Answer(mrYes);
    deletes.ExpectMessage(QStringLiteral("The Breed name you are trying to delete has already been used")).Answer(mrOk);
    ShowLivestockProduceItemsList(2);
    deletes.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_Breeds")), 1);
}

// The feeding methods are the methods of "Feeding": one added from the feeding tab, and taken off.
TEST_F(LivestockLists, FeedingMethods)
{
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], CurrentlyInUse) VALUES (1, 8101, 'Lupins', 32, True)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmJobsList")).Do([&](TForm& f) {
        auto* pages = FindControl<TPageControl>(&f, QStringLiteral("pcJobs"));
        pages->UserChangePage(pages->Pages(1));
        // Nothing is selected beforehand, so the heading shows that the tab opens on its first
        // feed, here the only one.
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlActSF"))->Text(), QStringLiteral("Lupins"));
        Click(f, QStringLiteral("btnMethodsSF"));
        EXPECT_EQ(FindControl<TDBGrid>(&f, QStringLiteral("grdMethodsSF"))->CellText(0, QStringLiteral("Method")), QStringLiteral("Trail Feeding"));
        Click(f, QStringLiteral("btnRemSFMeth"));
        // Taking the method off must empty the grid at once. The click after it then opens the
        // second method dialog with nothing linked.
        EXPECT_EQ(FindControl<TDBGrid>(&f, QStringLiteral("grdMethodsSF"))->model()->rowCount(), 0);
        Click(f, QStringLiteral("btnMethodsSF"));
        ClickFormButton(f, QStringLiteral("btnClose"));
    });
    auto typeMethod = [](TForm& f) {
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbxMethod"));
        combo->setFocus();
        QTest::keyClicks(combo, QStringLiteral("Trail Feeding"));
        ClickFormButton(f, QStringLiteral("btOK"));
    };
    script.ExpectForm(QStringLiteral("frmLSActMethod")).Do(typeMethod);
    // Picking rather than typing is the point here: it works only if the method itself outlived
    // the removal of its link.
    script.ExpectForm(QStringLiteral("frmLSActMethod")).Do([&](TForm& f) {
        // The method is offered again once taken off, and chosen by name.
        Pick(f, QStringLiteral("cbxMethod"), QStringLiteral("Trail Feeding"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ShowLivestockActivitiesList();
    script.Verify();
    const int feeding = Scalar(QStringLiteral("SELECT ActivityId FROM LS_Activity WHERE Activity = 'Feeding'")).toInt();
    // The link carries the number of the Feeding activity and not the key of Lupins, although it
    // was made while that feed was shown.
    EXPECT_EQ(Rows(QStringLiteral("SELECT LS_ActMethod.ActivityId, LS_Method.Method FROM LS_ActMethod INNER JOIN LS_Method ON LS_ActMethod.MethodId = "
                                  "LS_Method.MethodId")),
              (QStringList{QStringLiteral("%1|Trail Feeding").arg(feeding)}));
    // Still one method after two additions: the second reused the row that the first created.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Method")), 1);
}

// A feed's notes through "&Notes": typed and saved on OK; emptied, they are stored as nothing. The two
// "&Browse..." buttons show the feeds and the veterinary treatment items.
TEST_F(LivestockLists, FeedNotesAndTheBrowsers)
{
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], CurrentlyInUse) VALUES (1, 8101, 'Lupins', 32, True)"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], CurrentlyInUse) VALUES (1, 8102, 'Ivomec', 16, True)"));
    QStringList browsed;
    // Both browse forms share this handler and append to the same list, so the order of the names
    // in it also records which browser opened first.
    auto browser = [&browsed](TForm& f) {
        TDataSet* ds = static_cast<TBrowseViewForm&>(f).Source->DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            browsed << ds->FieldByName("Consumable")->AsString();
        ClickFormButton(f, QStringLiteral("CloseButton"));
    };
    auto notes = [](const QString& text) {
        // The text is copied into the handler, which runs only once the memo form opens, after the
        // call to notes has returned.
        return [text](TForm& f) {
            TMemo* memo = dynamic_cast<TMemoEditForm&>(f).Memo;
            memo->setFocus();
            memo->selectAll();
            // Deleting the selection is a step of its own because the second pass types an empty
            // text, which sends no keys and would otherwise leave the old notes in place.
            QTest::keyClick(memo, Qt::Key_Delete);
            QTest::keyClicks(memo, text);
        };
    };
    // The order matters: the first pass stores notes and the second clears them, so the NULL found
    // afterwards comes from the emptied memo and not from a feed that never had notes.
    for (const QString& text : {QStringLiteral("Feed at dusk"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmJobsList")).Do([&](TForm& f) {
            auto* pages = FindControl<TPageControl>(&f, QStringLiteral("pcJobs"));
            pages->UserChangePage(pages->Pages(1));
            Click(f, QStringLiteral("btnNotesSF"));
            ClickFormButton(f, QStringLiteral("btnClose"));
        });
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do(notes(text)).Click(QStringLiteral("btOK"));
        ShowLivestockActivitiesList();
        script.Verify();
        if (text.isEmpty())
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Consumables WHERE ConID = 8101 AND Notes IS NULL")), 1);
        else
            EXPECT_TRUE(Scalar(QStringLiteral("SELECT Notes FROM Consumables WHERE ConID = 8101")).toString().contains(text));
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmJobsList")).Do([&](TForm& f) {
        // The treatments browser is opened before the page is changed, the feeds browser after it.
        // Ivomec therefore comes before Lupins in the result, and each browser has to leave out
        // the other's item.
        Click(f, QStringLiteral("btnBrowseVT"));
        auto* pages = FindControl<TPageControl>(&f, QStringLiteral("pcJobs"));
        pages->UserChangePage(pages->Pages(1));
        Click(f, QStringLiteral("btnBrowseSF"));
        ClickFormButton(f, QStringLiteral("btnClose"));
    });
    script.ExpectForm(QStringLiteral("BrowseViewForm")).Do(browser);
    script.ExpectForm(QStringLiteral("BrowseViewForm")).Do(browser);
    ShowLivestockActivitiesList();
    script.Verify();
    EXPECT_EQ(browsed, (QStringList{QStringLiteral("Ivomec"), QStringLiteral("Lupins")}));
}
