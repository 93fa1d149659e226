// The set-up screen of the measured items from the main window, driven through its widgets: a list
// trait with its items, a weight type, a task of both, breed values and an index built by buttons; a
// list item renamed in the records; the client's marks of use on the server editions; the LAMBPLAN
// box of Program Settings.

#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"

#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/GridDriving.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace FormDriving;

// Drives the set-up screen as a user would, with clicks, keys and typed text, and checks both the
// widgets and the rows stored. A test first registers with a TTestScript what to do in each
// dialog, in the order in which the dialogs open, and then opens the screen; the call returns once
// the screen is closed, and the tables are read after that. The fixture grants the right needed
// for breed values and indexes and puts the global flags and rights back after each test, because
// they are shared by the whole program.
class TraitSetup : public AnimalsFixture {
protected:
    void ExecRows(const QString& head, const QStringList& rows)
    {
        for (const QString& row : rows)
            Exec(head + row);
    }
    void SetUp() override
    {
        // The base set-up comes first, since the insert and the permission lookup that follow rely
        // on what it prepares.
        AnimalsFixture::SetUp();
        Exec("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 71, 'Merino')");
        // The individual-animal administrator's right, which breed value and index maintenance needs.
        TPermission* right = TavPermission()->GlobalRights->IARAdmin;
        // The old right is saved before it is overwritten; in the other order TearDown would
        // restore the granted right and leave it to later tests.
        FRight = {right->Enabled(), right->Write};
        right->SetEnabled(true);
        right->Write = true;
    }
    void TearDown() override
    {
        // Put back whatever the test did with them, so tests that change a flag need no clean-up
        // of their own, even when an assertion ends them early.
        EditionFlags.SqlServerEdition = FServerEdition;
        EditionFlags.UseSA = FUseSA;
        ProgramOptions.IndividualAnimalsInUse = FInUse;
        ProgramOptions.LivestockInUse = FLivestock;
        TPermission* right = TavPermission()->GlobalRights->IARAdmin;
        right->SetEnabled(FRight.first);
        right->Write = FRight.second;
        AnimalsFixture::TearDown();
    }
    static void Tick(TForm& f, const QString& list, const QString& text)
    {
        // Switches the box, so a row that is already ticked would be unticked; callers use it on
        // fresh dialogs. A missing text fails here, but the assertion leaves this helper only and
        // the calling dialog script goes on.
        auto* l = FindControl<TCheckListBox>(&f, list);
        const int row = l->Items().IndexOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        l->ToggleCheck(row);
    }
    // A page chosen by a click on its tab.
    static void Page(TForm& f, const QString& pages, int index)
    {
        // Pages are counted from 0: traits, tasks, weights, breed values, breed indexes, lifetime
        // traits. ShowTraitSetup takes the same numbers.
        auto* pc = FindControl<TPageControl>(&f, pages);
        GridDriving::ClickTab(pc, index);
        EXPECT_EQ(pc->ActivePageIndex(), index);
    }
    // A new list item typed into the input dialog that the Insert key of the list opens.
    static void ExpectItem(TTestScript& script, const QString& text)
    {
        // The text is copied into the action, because the action runs later, when the dialog
        // opens, and the caller's string may be gone by then.
        script.ExpectForm(QStringLiteral("fmInputDialog")).Do([text](TForm& f) {
            Type(f, QStringLiteral("edtValue"), text);
            Click(f, QStringLiteral("btnOK"));
        });
    }
    static void ExpectBreedValue(TTestScript& script, const QString& name)
    {
        // Relies on the breed Merino that SetUp inserts; without it the tick would fail. Long and
        // short name are the same here, so the formula text reads the same whichever of them is
        // shown.
        script.ExpectForm(QStringLiteral("fmBreedValue")).Do([name](TForm& f) {
            Type(f, QStringLiteral("edtLongName"), name);
            Type(f, QStringLiteral("edtShortName"), name);
            Pick(f, QStringLiteral("cbxSex"), QStringLiteral("Both"));
            Tick(f, QStringLiteral("clbBreeds"), QStringLiteral("Merino"));
            Click(f, QStringLiteral("btnOK"));
        });
    }
    static void ChooseBreedValue(TForm& f, const QString& name)
    {
        // The menu is filled by the form from the breed values in the database, so the entry is
        // looked up by caption and not by position.
        auto* menu = dynamic_cast<TPopupMenu*>(f.FindComponent(QStringLiteral("popmBVList")));
        ASSERT_TRUE(menu);
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == name) {
                // The loop is left at the first match; reaching the end means the value was not
                // offered, which is reported as a failure.
                menu->Items()->Items(i)->Click();
                return;
            }
        ADD_FAILURE() << "no breed value " << name.toStdString();
    }
    void ListTrait(int id, const QString& name, const QString& items)
    {
        // The items have to be given in the stored form, each followed by a comma, such as
        // "Blue,Red,". All traits made here are of type list and create type single.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, ListItem, IsCurrent, "
                                  "IsNotDeletable, IsBreedPlan, IsLambPlan) VALUES (1, :ID, :Name, 'C', 'L', 'S', :Items, -1, 0, 0, 0)"),
                   {{"ID", id}, {"Name", name}, {"Items", items}});
        // Marked as used by the client, as the server editions list only those.
        SetTraitUsedInClient(id, true);
    }
    // These initialisers run when the test object is made, before any SetUp, and each test gets a
    // new object, so they hold the flags as they were before the test.
    bool FServerEdition = EditionFlags.SqlServerEdition;
    bool FUseSA = EditionFlags.UseSA;
    bool FInUse = ProgramOptions.IndividualAnimalsInUse;
    bool FLivestock = ProgramOptions.LivestockInUse;
    // Enabled first, then Write; filled in SetUp because it needs the permission object.
    std::pair<bool, bool> FRight;
};

} // namespace

// The whole set from the main window's command: a list trait with two items, a weight type of one
// day's band, a task of both, two breed values and the index A x ( B + 2 ).
TEST_F(TraitSetup, DefinitionsFromTheMainWindow)
{
    TScafoldForm* main = OpenMain();
    // The order of registration follows the order of opening: the screen, the trait dialog with
    // its two input boxes, the weight, the task, two breed values, the index and the input box for
    // its constant.
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSetup")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Individual Animal Traits, Tasks and Weights"));
        // The click returns after the trait dialog has closed, so the next line can already look
        // for the new trait in the list.
        Click(f, QStringLiteral("btnAddTrait"));
        EXPECT_EQ(FindControl<TListBox>(&f, QStringLiteral("lbxTraits"))->Items().Strings(0), QStringLiteral("Colour"));
        Page(f, QStringLiteral("pcSetup"), 2);
        Click(f, QStringLiteral("btnAddWeight"));
        // Cells are addressed by column and row, and row 0 is the header, so this is the first
        // weight.
        EXPECT_EQ(FindControl<TkxCellGrid>(&f, QStringLiteral("grdWeights"))->Cells(0, 1), QStringLiteral("Weaning"));
        Page(f, QStringLiteral("pcSetup"), 1);
        Click(f, QStringLiteral("btnAddTask"));
        // The second item of the task. The trait comes first and the weight follows, which the
        // stored order below confirms.
        EXPECT_EQ(FindControl<TkxCellGrid>(&f, QStringLiteral("grdTaskItems"))->Cells(0, 2), QStringLiteral("Weaning"));
        Page(f, QStringLiteral("pcSetup"), 3);
        // Two clicks open the dialog twice, once for A and once for B.
        Click(f, QStringLiteral("btnAddBV"));
        Click(f, QStringLiteral("btnAddBV"));
        Page(f, QStringLiteral("pcSetup"), 4);
        Click(f, QStringLiteral("btnAddBI"));
        EXPECT_TRUE(FindControl<TMemo>(&f, QStringLiteral("memBIDetails"))->Text().contains(QStringLiteral("Calculation: A x ( B + 2 ")));
        Click(f, QStringLiteral("btnClose"));
    });
    script.ExpectForm(QStringLiteral("fmTraitListEdit")).Do([](TForm& f) {
        // Typed in lower case on purpose: the box raises the first letter, and the export name
        // follows what is typed in the long name.
        Type(f, QStringLiteral("edtLongName"), QStringLiteral("colour"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtLongName"))->Text(), QStringLiteral("Colour"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtExportName"))->Text(), QStringLiteral("Colour"));
        Type(f, QStringLiteral("edtShortName"), QStringLiteral("Col"));
        Pick(f, QStringLiteral("cbxTraitType"), QStringLiteral("List"));
        auto* items = FindControl<TListBox>(&f, QStringLiteral("lbxListItems"));
        items->setFocus();
        // Each press opens an input box, answered with Red and then with Blue; the list shows them
        // sorted.
        QTest::keyClick(items, Qt::Key_Insert);
        QTest::keyClick(items, Qt::Key_Insert);
        EXPECT_EQ(items->Items().Text(), QStringLiteral("Blue\nRed\n"));
        Click(f, QStringLiteral("btnOK"));
    });
    ExpectItem(script, QStringLiteral("Red"));
    ExpectItem(script, QStringLiteral("Blue"));
    script.ExpectForm(QStringLiteral("fmWeightListEdit")).Do([](TForm& f) {
        Type(f, QStringLiteral("edtLongName"), QStringLiteral("Weaning"));
        Type(f, QStringLiteral("edtShortName"), QStringLiteral("Wean"));
        auto* types = FindControl<TComboBox>(&f, QStringLiteral("cbxLivestockType"));
        // Stops here when no livestock type is offered, as there would be nothing to select in the
        // next line.
        ASSERT_GT(types->Items().Count(), 0);
        types->UserSelect(0);
        // Start and end are the same day, the narrowest band there is, and it must be accepted.
        Type(f, QStringLiteral("edtStartAge"), QStringLiteral("100"));
        Type(f, QStringLiteral("edtEndAge"), QStringLiteral("100"));
        Click(f, QStringLiteral("btnOK"));
    });
    script.ExpectForm(QStringLiteral("fmTaskEdit")).Do([](TForm& f) {
        Type(f, QStringLiteral("edtTaskName"), QStringLiteral("Both"));
        Click(f, QStringLiteral("btnIncAll"));
        // With everything included there is nothing left to add, so the button for a single item
        // is off.
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnInclude"))->isEnabled());
        Click(f, QStringLiteral("btnOK"));
    });
    ExpectBreedValue(script, QStringLiteral("A"));
    ExpectBreedValue(script, QStringLiteral("B"));
    script.ExpectForm(QStringLiteral("fmBreedIndex")).Do([](TForm& f) {
        Type(f, QStringLiteral("edtLongName"), QStringLiteral("Index"));
        Type(f, QStringLiteral("edtShortName"), QStringLiteral("I"));
        Pick(f, QStringLiteral("cbxSex"), QStringLiteral("Both"));
        Tick(f, QStringLiteral("clbBreeds"), QStringLiteral("Merino"));
        Page(f, QStringLiteral("pcPages"), 1);
        // The formula is entered from left to right, one button for each element, as in A, x, (,
        // B, +, 2, ).
        ChooseBreedValue(f, QStringLiteral("A"));
        Click(f, QStringLiteral("btnMultiply"));
        Click(f, QStringLiteral("btnOpen"));
        ChooseBreedValue(f, QStringLiteral("B"));
        Click(f, QStringLiteral("btnPlus"));
        // Opens the input box that the last registered item answers with 2.
        Click(f, QStringLiteral("btnConstant"));
        // In this dialog the button puts the closing parenthesis into the formula. It does not
        // close the window, as the button of the same name does on the set-up screen.
        Click(f, QStringLiteral("btnClose"));
        // Each element adds its text and one space, and the placeholder at the end adds one more,
        // hence the two spaces after the parenthesis.
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("redFormula"))->Text(), QStringLiteral("A x ( B + 2 )  "));
        Click(f, QStringLiteral("btnOK"));
    });
    ExpectItem(script, QStringLiteral("2"));
    main->RunCommand(QStringLiteral("SATraitTaskFormulaClick"), nullptr);
    script.Verify();
    // The items are stored sorted and each with its comma, although Red was entered before Blue.
    EXPECT_EQ(Rows("SELECT TraitLongName, TraitShortName, TraitType, CreateType, ListItem, IsCurrent, IsNotDeletable, ExportName FROM SA_TraitList"),
              QStringList{"Colour|Col|L|S|Blue,Red,|True|True|Colour"});
    EXPECT_EQ(Rows("SELECT WeightName, WeightShortName, StartAge, EndAge, IsCurrent, ApplyRange FROM SA_WeightList"), QStringList{"Weaning|Wean|100|100|True|False"});
    EXPECT_EQ(Rows("SELECT L.TaskName, R.[Order], R.TraitType FROM SA_TaskList AS L INNER JOIN SA_TaskRecs AS R ON R.TaskID = L.TaskID ORDER BY R.[Order]"),
              (QStringList{"Both|1|T", "Both|2|W"}));
    EXPECT_EQ(Rows("SELECT LongName, Sex FROM SA_BreedValues ORDER BY LongName"), (QStringList{"A|B", "B|B"}));
    // The left join keeps the operators, parentheses and the constant, which have no breed value
    // and show NULL as the name; an inner join would leave just the rows of A and B.
    EXPECT_EQ(Rows("SELECT V.[Order], V.ElementType, B.LongName, V.[Value] FROM SA_BreedIndexesValues AS V LEFT JOIN SA_BreedValues AS B ON B.BreedValueID = "
                   "V.BreedValueID ORDER BY V.[Order]"),
              (QStringList{"0|7|A|0", "1|4|NULL|0", "2|5|NULL|0", "3|7|B|0", "4|1|NULL|0", "5|8|NULL|2", "6|6|NULL|0"}));
    EXPECT_EQ(Rows("SELECT BreedID FROM SA_BreedIndexesBreeds"), QStringList{"71"});
}

// The trait and task dialogs refuse a name taken in another case and an empty required box, each with
// its warning and the dialog left open; the corrected entry is saved.
TEST_F(TraitSetup, TakenNamesAndEmptyBoxesAreRefused)
{
    ListTrait(500, QStringLiteral("Colour"), QStringLiteral("Red,"));
    Exec("INSERT INTO SA_TaskList (ClientID, TaskID, TaskName) VALUES (1, 600, 'Scan')");
    TScafoldForm* main = OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSetup")).Do([](TForm& f) {
        Click(f, QStringLiteral("btnAddTrait"));
        Page(f, QStringLiteral("pcSetup"), 1);
        Click(f, QStringLiteral("btnAddTask"));
        Click(f, QStringLiteral("btnClose"));
    });
    // The script is captured by reference so that the messages can be registered while the dialog
    // is open. It is declared before the command is run and lives until the screen has closed.
    script.ExpectForm(QStringLiteral("fmTraitListEdit")).Do([&script](TForm& f) {
        Type(f, QStringLiteral("edtLongName"), QStringLiteral("COLOUR"));
        Type(f, QStringLiteral("edtShortName"), QStringLiteral("C"));
        // The answer has to be registered before the click, because the click does not return
        // while the message is waiting.
        script.ExpectMessage(QStringLiteral("already exists")).Answer(mrOk);
        Click(f, QStringLiteral("btnOK"));
        Type(f, QStringLiteral("edtLongName"), QStringLiteral("Coat"));
        // Two blanks count as empty, so the check looks at the trimmed text. The long name is now
        // free, which leaves the short name as the one thing to refuse.
        Type(f, QStringLiteral("edtShortName"), QStringLiteral("  "));
        script.ExpectMessage(QStringLiteral("\"Short Name\" must have a value.")).Answer(mrOk);
        Click(f, QStringLiteral("btnOK"));
        EXPECT_TRUE(f.isVisible());
        // After a refusal the other boxes keep their contents; correcting this one is enough to
        // save.
        Type(f, QStringLiteral("edtShortName"), QStringLiteral("Ct"));
        Click(f, QStringLiteral("btnOK"));
    });
    script.ExpectForm(QStringLiteral("fmTaskEdit")).Do([&script](TForm& f) {
        // Differs from the stored Scan in case alone. The items are included first, so the name is
        // what stands in the way of saving.
        Type(f, QStringLiteral("edtTaskName"), QStringLiteral("scan"));
        Click(f, QStringLiteral("btnIncAll"));
        script.ExpectMessage(QStringLiteral("The task name \"scan\" already exist.")).Answer(mrOk);
        Click(f, QStringLiteral("btnOK"));
        Type(f, QStringLiteral("edtTaskName"), QStringLiteral("Weigh"));
        Click(f, QStringLiteral("btnOK"));
    });
    main->RunCommand(QStringLiteral("SATraitTaskFormulaClick"), nullptr);
    script.Verify();
    EXPECT_EQ(Rows("SELECT TraitLongName, TraitShortName FROM SA_TraitList ORDER BY TraitLongName"), (QStringList{"Coat|Ct", "Colour|C"}));
    EXPECT_EQ(Rows("SELECT TaskName FROM SA_TaskList ORDER BY TaskName"), (QStringList{"Scan", "Weigh"}));
}

// Renaming a list item of a trait's records: Red to Blue changes the records of every trait holding
// Red after Yes; Red to red asks nothing and changes no record.
TEST_F(TraitSetup, RenamingAListItemChangesTheRecords)
{
    ListTrait(500, QStringLiteral("Colour"), QStringLiteral("Blue,Red,"));
    ListTrait(501, QStringLiteral("Coat"), QStringLiteral("Red,"));
    // Animal 2's record belongs to Coat while the edit is made on Colour, which shows that the
    // change goes by text across traits. Animal 3 has another item and must keep it.
    ExecRows("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, TextValue) VALUES ",
             {"(1, 1, 500, 45000, 'Red')", "(1, 2, 501, 45000, 'Red')", "(1, 3, 500, 45000, 'Blue')"});
    const QString records = QStringLiteral("SELECT AnimalID, TextValue FROM SA_TraitRecs ORDER BY AnimalID");
    struct Case {
        const char* newText;
        bool asked;
        QStringList records;
        const char* listItem;
    };
    // With "red" the list takes the new spelling and the records keep Red. With "Green" both the
    // list and the records of animals 1 and 2 change.
    const Case cases[] = {{"red", false, {"1|Red", "2|Red", "3|Blue"}, "Blue,red,"}, {"Green", true, {"1|Green", "2|Green", "3|Blue"}, "Blue,Green,"}};
    for (const Case& c : cases) {
        // Puts the list back for the next round, since the first case leaves "Blue,red," behind
        // and the next one looks for Red.
        Exec("UPDATE SA_TraitList SET ListItem = 'Blue,Red,' WHERE TraitID = 500");
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSetup")).Do([](TForm& f) {
            ClickItem(f, QStringLiteral("lbxTraits"), QStringLiteral("Colour"));
            Click(f, QStringLiteral("btnEditTrait"));
            Click(f, QStringLiteral("btnClose"));
        });
        const bool byEnter = c.asked; // one case edits the item by Enter, the other by a double click
        script.ExpectForm(QStringLiteral("fmTraitListEdit")).Do([byEnter](TForm& f) {
            ClickItem(f, QStringLiteral("lbxListItems"), QStringLiteral("Red"));
            auto* items = FindControl<TListBox>(&f, QStringLiteral("lbxListItems"));
            // The double click is aimed at the middle of the selected row within the viewport, the
            // part of the list that receives mouse events.
            if (byEnter)
                QTest::keyClick(items, Qt::Key_Return);
            else
                QTest::mouseDClick(items->viewport(), Qt::LeftButton, {}, items->ItemRect(items->ItemIndex()).center());
            Click(f, QStringLiteral("btnOK"));
        });
        // The input box opens from the trait dialog with either key or mouse, so one registration
        // serves both cases.
        ExpectItem(script, QString::fromLatin1(c.newText));
        if (c.asked)
            script.ExpectMessage(QStringLiteral("All trait records with value of \"Red\" will be changed to \"Green\"")).Answer(mrYes);
        ShowTraitSetup(0);
        script.Verify();
        EXPECT_EQ(Rows(records), c.records) << c.newText;
        // The list row is checked apart from the records, because in the first case the two differ
        // on purpose.
        EXPECT_EQ(Scalar("SELECT ListItem FROM SA_TraitList WHERE TraitID = 500").toString(), QString::fromLatin1(c.listItem));
        Exec("UPDATE SA_TraitRecs SET TextValue = 'Red' WHERE TextValue = 'Green'");
    }
}

// A trait delete from the screen: its records and task rows go, the task's other rows are numbered
// again; a failure at any step, answered either way, leaves everything.
TEST_F(TraitSetup, ATraitDeleteFromTheScreen)
{
    ListTrait(500, QStringLiteral("Colour"), QStringLiteral("Red,"));
    ListTrait(501, QStringLiteral("Coat"), QStringLiteral("Red,"));
    Exec("INSERT INTO SA_TaskList (ClientID, TaskID, TaskName) VALUES (1, 600, 'Both')");
    // Colour has row 1 and Coat row 2, so after the delete Coat has to move up to 1.
    ExecRows("INSERT INTO SA_TaskRecs (ClientID, TaskID, [Order], TraitID, TraitType) VALUES ", {"(1, 600, 1, 500, 'T')", "(1, 600, 2, 501, 'T')"});
    Exec("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, TextValue) VALUES (1, 1, 500, 45000, 'Red')");
    // Three lists in one: the traits, the task rows with their order, and the trait of each
    // record.
    const auto state = [this] {
        return Rows("SELECT TraitID FROM SA_TraitList ORDER BY TraitID") + Rows("SELECT [Order], TraitID FROM SA_TaskRecs ORDER BY [Order]")
             + Rows("SELECT TraitID FROM SA_TraitRecs");
    };
    const QStringList before = state();
    // One complete visit: choose the trait, delete it, confirm, close. The argument is the answer
    // to the error message, should one come.
    const auto run = [this](TModalResult answer) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSetup")).Do([](TForm& f) {
            ClickItem(f, QStringLiteral("lbxTraits"), QStringLiteral("Colour"));
            Click(f, QStringLiteral("btnDeleteTrait"));
            Click(f, QStringLiteral("btnClose"));
        });
        script.ExpectMessage(QStringLiteral("You are about to delete \"Colour\" from Trait Item list")).Answer(mrYes);
        // Registered on every visit, also on the last one, where no write fails and the message
        // does not appear.
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer).Always();
        ShowTraitSetup(0);
    };
    // Six rounds, two answers for each of three tables. Ignoring the error must not keep the steps
    // that worked before the failure any more than aborting does.
    for (const TModalResult answer : {mrAbort, mrIgnore})
        for (const char* table : {"SA_TraitRecs", "SA_TaskRecs", "SA_TraitList"}) {
            // Held for one round, so the visit after the loop meets no failure and the delete goes
            // through.
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QLatin1String(table), TestSupport::TWriteKind::Delete, 1);
            run(answer);
            EXPECT_EQ(state(), before) << table << " " << answer;
        }
    run(mrOk);
    // Left are the trait 501 and its task row, now number 1; the record of 500 is gone and adds
    // nothing to the list.
    EXPECT_EQ(state(), (QStringList{"501", "1|501"}));
}

// On the server editions each client marks the traits it uses: a trait marked for another client is
// listed only with "Show All Traits"; the client dialog confirmed unchanged rewrites the same marks
// and leaves the other client's.
TEST_F(TraitSetup, ClientMarksOnTheServerEditions)
{
    EditionFlags.SqlServerEdition = true;
    const int me = CurrentClientID(), other = me + 1;
    ListTrait(500, QStringLiteral("Colour"), QStringLiteral("Red,"));
    ListTrait(501, QStringLiteral("Coat"), QStringLiteral("Red,"));
    // ListTrait has marked both traits for this client. Those marks are removed so that the two
    // rows below are the complete starting state, with one trait for each client.
    Exec("DELETE FROM SA_LocalTraits");
    ExecRows("INSERT INTO SA_LocalTraits (ClientID, TraitID) VALUES ", {QStringLiteral("(%1, 501)").arg(me), QStringLiteral("(%1, 500)").arg(other)});
    const QString marks = QStringLiteral("SELECT ClientID, TraitID FROM SA_LocalTraits ORDER BY ClientID, TraitID");
    const QStringList before = Rows(marks);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSetup")).Do([](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lbxTraits"));
        EXPECT_EQ(list->Items().Text(), QStringLiteral("Coat\n"));
        // The box is clicked with the mouse and the list is read again at once, so the list must
        // be refilled by the click itself.
        QTest::mouseClick(FindControl<TCheckBox>(&f, QStringLiteral("chkShowAllTraits")), Qt::LeftButton);
        EXPECT_EQ(list->Items().Text(), QStringLiteral("Coat\nColour\n"));
        // Opens the client dialog, whose actions are registered below.
        Click(f, QStringLiteral("btnLocal"));
        Click(f, QStringLiteral("btnClose"));
    });
    script.ExpectForm(QStringLiteral("fmLocalTraits")).Do([](TForm& f) {
        auto* traits = FindControl<TCheckListBox>(&f, QStringLiteral("lbxTraits"));
        // This dialog offers all traits and ticks the ones of the current client; the mark of the
        // other client does not show as a tick.
        EXPECT_TRUE(traits->Checked(traits->Items().IndexOf(QStringLiteral("Coat"))));
        EXPECT_FALSE(traits->Checked(traits->Items().IndexOf(QStringLiteral("Colour"))));
        Click(f, QStringLiteral("btnOK"));
    });
    ShowTraitSetup(0);
    script.Verify();
    // Confirming without a change must end in the same rows, for this client and for the other
    // one.
    EXPECT_EQ(Rows(marks), before);
    // The choice made with the box is kept in the user's settings.
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("SA_ShowAllTraits"), false));
}

// Ticking the LAMBPLAN box of Program Settings stores the switch and writes the LAMBPLAN set once;
// saving again adds nothing.
TEST_F(TraitSetup, TheLambPlanBoxOfProgramSettingsWritesTheSet)
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM SA_TraitList WHERE IsLambPlan <> 0");
    // Program-wide flags, put back by TearDown.
    EditionFlags.UseSA = true;
    ProgramOptions.IndividualAnimalsInUse = true;
    ProgramOptions.LivestockInUse = true;
    // The first round ticks the box, the second finds it ticked and just confirms.
    for (int run = 0; run < 2; ++run) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([run](TForm& f) {
            auto* box = FindControl<TCheckBox>(&f, QStringLiteral("chkbxLambplan"));
            EXPECT_EQ(box->Checked(), run == 1);
            if (run == 0)
                box->click();
        }).Click(QStringLiteral("OKBtn"));
        // A false result would mean that the dialog was not confirmed, and the checks below would
        // then say nothing about saving.
        ASSERT_TRUE(ShowProgramSettings(psAll));
        script.Verify();
        EXPECT_TRUE(GetConfigBoolean(clDataset, QStringLiteral("SA_LambPlan"), false));
        // The same number in both rounds: the set is complete after the first and not doubled by
        // the second.
        EXPECT_EQ(Scalar(count).toInt(), 118);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_WeightList WHERE IsLambPlan <> 0").toInt(), 10);
    }
}

// A breed value's range widened from 1 to 5 to 1 to 6 asks once, with the counts of records whose mark
// changes, and marks them on Yes; saving again with the same bounds asks nothing.
TEST_F(TraitSetup, ABreedValueRangeChangeRemarksItsRecords)
{
    Exec("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName, ShortName, ApplyRange, RangeFrom, RangeTo, Sex, IsCurrent, IsNotDeletable) VALUES (1, "
         "901, 'Fleece', 'F', -1, 1, 5, 'B', -1, 0)");
    // Rates 3, 5.5 and 7 are marked as 1 to 5 demands: valid, invalid, invalid. With 6 as the
    // upper bound just 5.5 changes, which gives the 0 and 1 of the question.
    ExecRows("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, Rate, IsValidBreedValue) VALUES ",
             {"(1, 1, 901, 3, -1)", "(1, 2, 901, 5.5, 0)", "(1, 3, 901, 7, 0)"});
    const QString marks = QStringLiteral("SELECT AnimalID, IsValidBreedValue FROM SA_BreedValueRecs ORDER BY AnimalID");
    // The second round types the same 6 again, so the bounds equal the stored ones, no question is
    // registered and the marks stay.
    for (int run = 0; run < 2; ++run) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSetup")).Do([](TForm& f) {
            Page(f, QStringLiteral("pcSetup"), 3);
            ClickItem(f, QStringLiteral("lbxBreedValues"), QStringLiteral("Fleece"));
            Click(f, QStringLiteral("btnEditBV"));
            Click(f, QStringLiteral("btnClose"));
        });
        script.ExpectForm(QStringLiteral("fmBreedValue")).Do([](TForm& f) {
            Type(f, QStringLiteral("edtRangeTo"), QStringLiteral("6"));
            Click(f, QStringLiteral("btnOK"));
        });
        if (run == 0)
            script.ExpectMessage(QStringLiteral("Are you sure you want to set 0 breed value records from valid to invalid and 1 breed value records from invalid to valid?"))
                .Answer(mrYes);
        ShowTraitSetup(0);
        script.Verify();
        EXPECT_EQ(Rows(marks), (QStringList{"1|True", "2|True", "3|False"})) << run;
        EXPECT_EQ(Rows("SELECT RangeFrom, RangeTo FROM SA_BreedValues"), QStringList{"1|6"});
    }
}

// The Lifetime Traits page: ticking the fate date ticks the fate name; two rows given one display name
// keep it on the first only; Apply Changes writes every row's setting, the paddock's under "LT_Pdk".
TEST_F(TraitSetup, LifetimeTraitsAreAppliedToTheSettings)
{
    // The row of a field, its name in any case (the server names a view's derived columns in lower case).
    const auto rowOf = [](TkxCellGrid* grid, const QString& field) {
        // Starts at 1 to pass over the header. Non-breaking spaces are taken out before comparing,
        // since the paddock's field name has one at its end. The result is -1 when no row matches,
        // which the assertions on the result catch.
        for (int r = 1; r < grid->RowCount(); ++r)
            if (QString(grid->Cells(0, r)).remove(QChar(160)).compare(field, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    };
    QString fateDateField, fateNameField, pdkField;
    bool wasShown = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSetup")).Do([&](TForm& f) {
        auto* grid = FindControl<TkxCellGrid>(&f, QStringLiteral("grdLT"));
        const int fateDate = rowOf(grid, QStringLiteral("FateDate")), fateName = rowOf(grid, QStringLiteral("FateName")), pdk = rowOf(grid, QStringLiteral("Pdk"));
        ASSERT_GT(fateDate, 0);
        ASSERT_GT(fateName, 0);
        ASSERT_GT(pdk, 0);
        // The spelling shown in the grid is kept, because the settings are stored under it and it
        // may differ in case from the name searched for.
        fateDateField = grid->Cells(0, fateDate);
        fateNameField = grid->Cells(0, fateName);
        pdkField = grid->Cells(0, pdk);
        // The grid's name for the paddock carries the extra character, but its setting is stored
        // without it, so it is cut off before the key is built.
        EXPECT_TRUE(pdkField.endsWith(QChar(160)));
        pdkField.chop(1);
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnApplyLT"))->isEnabled());
        grid->setFocus();
        // The starting value comes from the settings and may be either, so the test remembers it
        // and expects the opposite after the click.
        wasShown = grid->Cells(3, fateDate) == QLatin1String("Yes");
        grid->FocusCell(1, fateDate); // scrolled into view
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(3, fateDate).center());
        EXPECT_EQ(grid->Cells(3, fateDate), wasShown ? QStringLiteral("No") : QStringLiteral("Yes"));
        // One click on the date row must leave both rows with the same value.
        EXPECT_EQ(grid->Cells(3, fateName), grid->Cells(3, fateDate));
        // The name row is typed first and the date row second, yet it is the date row that keeps
        // the shared name, so the order of typing does not decide.
        for (const int row : {fateName, fateDate}) {
            grid->FocusCell(1, row);
            QTest::keyClick(grid, Qt::Key_F2);
            QLineEdit* editor = grid->InplaceEditor();
            ASSERT_TRUE(editor);
            // Selecting the old text makes the typed word replace it and not extend it.
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("Fate"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // The button is off before any change, on after it and off again once the changes are
        // written.
        Click(f, QStringLiteral("btnApplyLT"));
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnApplyLT"))->isEnabled());
        Click(f, QStringLiteral("btnClose"));
    });
    ShowTraitSetup(5);
    script.Verify();
    QString shown, v3, v4, v5;
    const QString first = GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + fateDateField, QString(), shown, v3, v4, v5);
    // The next call fills the same variable again, so the first result is copied before it is
    // lost.
    const QString firstShown = shown;
    const QString second = GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + fateNameField, QString(), shown, v3, v4, v5);
    // FateDate has the typed name; FateName was refused it as a duplicate and is stored under its
    // own field name.
    EXPECT_EQ(QStringList({first, second}), QStringList({QStringLiteral("Fate"), fateNameField}));
    EXPECT_EQ(firstShown, shown);
    EXPECT_EQ(firstShown, wasShown ? QStringLiteral("False") : QStringLiteral("True"));
    // The paddock row was not touched, yet its name is stored. If the row had been left out, the
    // default "none" would come back.
    EXPECT_EQ(GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + pdkField, QStringLiteral("none"), shown, v3, v4, v5), pdkField);
}

// The line between the system fields and the selected traits, dragged lower, is where the screen
// opens next time for this user.
TEST_F(TraitSetup, TheSystemFieldsHeightIsKept)
{
    // Set in the first visit and compared in the second, so both actions capture it by reference.
    int dragged = -1;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSetup")).Do([&](TForm& f) {
        auto* panel = FindControl<TPanel>(&f, QStringLiteral("pnlSystemFields"));
        auto* line = FindControl<TSplitter>(&f, QStringLiteral("splSystemFields"));
        // The line changes the height of this panel, which is the value measured and stored.
        EXPECT_EQ(line->ResizedControl(), static_cast<TControl*>(panel));
        const QPoint from = line->rect().center();
        // A real drag in three steps: pressed in the middle of the line, moved 40 pixels down and
        // released there.
        QTest::mousePress(line, Qt::LeftButton, {}, from);
        QTest::mouseMove(line, from + QPoint(0, 40));
        QTest::mouseRelease(line, Qt::LeftButton, {}, from + QPoint(0, 40));
        // The height is read from the panel after the drag and not worked out from the 40 pixels,
        // so the test holds even if the layout limits the movement.
        dragged = panel->Height();
        EXPECT_NE(dragged, 168);
        Click(f, QStringLiteral("btnClose"));
    });
    script.ExpectForm(QStringLiteral("fmSetup")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlSystemFields"))->Height(), dragged);
        Click(f, QStringLiteral("btnClose"));
    });
    ShowTraitSetup(5);
    // The second visit makes a new screen, so its height can come only from what the first one
    // stored on closing.
    ShowTraitSetup(5);
    script.Verify();
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("pnlSystemFieldsHeight"), -1), dragged);
}
