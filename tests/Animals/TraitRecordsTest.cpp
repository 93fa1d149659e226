// The record dialogs of one animal and the group entry, driven through their widgets: the keys under
// which trait values are kept, a weight on a taken date, a breed value against its range, the
// transfer-in date as the first date, and group values checked before any is written.

#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"

#include "Animals/fmIARMain.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace FormDriving;

class TraitRecords : public AnimalsFixture {
protected:
    void Trait(int id, const QString& name, const QString& type, const QString& create, bool applyRange = false, double from = 0, double to = 0)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, ApplyRange, RangeFrom, "
                                  "RangeTo, IsCurrent, IsNotDeletable, IsBreedPlan, IsLambPlan) VALUES (1, :ID, :Name, 'S', :Type, :Create, :Apply, :From, :To, -1, "
                                  "0, 0, 0)"),
                   {{"ID", id}, {"Name", name}, {"Type", type}, {"Create", create}, {"Apply", applyRange, ftBoolean}, {"From", from, ftFloat}, {"To", to, ftFloat}});
        // Marked as used by the client, as the Enterprise edition offers only those.
        SetTraitUsedInClient(id, true);
    }
    static void SetDay(TForm& f, const QString& picker, TDateTime day) { FindControl<TDateTimePicker>(&f, picker)->SetDate(day); }
    // Types into a cell of the grid through its in-place editor, ended with Enter.
    static void TypeCell(TkxCellGrid* grid, int col, int row, const QString& text)
    {
        grid->setFocus();
        grid->FocusCell(col, row);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = grid->InplaceEditor();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static void ClickAnimal(TForm& f, const QString& visualID, Qt::KeyboardModifiers modifiers = {})
    {
        ClickItem(f, QStringLiteral("lstAnimals"), visualID, modifiers);
    }
    QStringList Records() { return Rows("SELECT AnimalID, TraitID, TheDate, Rate, TextValue FROM SA_TraitRecs ORDER BY AnimalID, TraitID, TheDate"); }
};

} // namespace

// A trait value added twice: a single trait keeps one row (the second date and value), a multiple
// trait one row per date.
TEST_F(TraitRecords, TraitValuesAddedTwice)
{
    Trait(500, QStringLiteral("Horn"), QStringLiteral("N"), QStringLiteral("S"));
    Trait(501, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"));
    struct Case {
        const char* create;
        const char* trait;
        int day2;
        QStringList rows;
    };
    const Case cases[] = {{"Single", "Horn", 2, {"7|500|2/03/2024|2"}}, {"Multiple", "Score", 1, {"7|501|1/03/2024|2"}},
                          {"Multiple", "Score", 2, {"7|501|1/03/2024|1", "7|501|2/03/2024|2"}}};
    for (const Case& c : cases) {
        Exec("DELETE FROM SA_TraitRecs");
        for (const auto& [day, value] : {std::pair{1, "1"}, std::pair{c.day2, "2"}}) {
            TTestScript script;
            script.ExpectForm(QStringLiteral("fmTraitEdit")).Do([&, day = day, value = value](TForm& f) {
                EXPECT_EQ(f.Caption(), QStringLiteral("Trait Record (%1)").arg(QString::fromLatin1(c.create)));
                Pick(f, QStringLiteral("cbxTrait"), QString::fromLatin1(c.trait));
                SetDay(f, QStringLiteral("dtpDate"), Day(2024, 3, day));
                Type(f, QStringLiteral("edtNumber"), QString::fromLatin1(value));
                Click(f, QStringLiteral("btnOK"));
            });
            EXPECT_TRUE(AddTraitRecord(7, QStringLiteral("V7"), QString::fromLatin1(c.create)));
        }
        QStringList got;
        for (const QString& r : Records())
            got << r.section(QLatin1Char('|'), 0, 3);
        EXPECT_EQ(got, c.rows) << c.create << " " << c.day2;
    }
}

// A value outside the trait's range is refused; no date before the animal's transfer in can be
// chosen; a date trait needs its date.
TEST_F(TraitRecords, RangeTransferInAndDateValues)
{
    Trait(500, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("S"), true, 1.5, 2.5);
    Trait(503, QStringLiteral("Tagged"), QStringLiteral("D"), QStringLiteral("S"));
    AddAnimal(7, QStringLiteral("V7"));
    Exec(QStringLiteral("INSERT INTO SA_Jobs (ClientID, AnimalID, JobNo, TheDate, OperationID) VALUES (%1, 7, 1, #3/9/2024#, 1184)").arg(CurrentClientID()));
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitEdit")).Do([this](TForm& f) {
        EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lblTransferIn"))->Caption(), QStringLiteral("Transferred in on %1").arg(DateToStr(Day(2024, 3, 9))));
        SetDay(f, QStringLiteral("dtpDate"), Day(2024, 1, 1));
        EXPECT_EQ(FindControl<TDateTimePicker>(&f, QStringLiteral("dtpDate"))->Date(), double(Day(2024, 3, 9)));
        Pick(f, QStringLiteral("cbxTrait"), QStringLiteral("Score"));
        Type(f, QStringLiteral("edtNumber"), QStringLiteral("2.51"));
        Click(f, QStringLiteral("btnOK"));
        Type(f, QStringLiteral("edtNumber"), QStringLiteral("2.5"));
        Click(f, QStringLiteral("btnOK"));
    });
    script.ExpectMessage(QStringLiteral("Please enter a Value that is within range")).Answer(mrOk);
    EXPECT_TRUE(AddTraitRecord(7, QStringLiteral("V7"), QStringLiteral("Single")));
    script.ExpectForm(QStringLiteral("fmTraitEdit")).Do([](TForm& f) {
        Pick(f, QStringLiteral("cbxTrait"), QStringLiteral("Tagged"));
        Click(f, QStringLiteral("btnOK"));
        Type(f, QStringLiteral("edtDateValue"), DateToStr(EncodeDate(2023, 5, 4)));
        Click(f, QStringLiteral("btnOK"));
    });
    script.ExpectMessage(QStringLiteral("Please enter a date")).Answer(mrOk);
    EXPECT_TRUE(AddTraitRecord(7, QStringLiteral("V7"), QStringLiteral("Single")));
    script.Verify();
    EXPECT_EQ(Rows("SELECT TraitID, TheDate, Rate, [Date] FROM SA_TraitRecs ORDER BY TraitID"),
              (QStringList{"500|9/03/2024|2.5|NULL", QStringLiteral("503|%1|NULL|4/05/2023").arg(DateToStr(Date()))}));
}

// A weight added on a date that has one asks; No keeps the dialog, Yes leaves one row.
TEST_F(TraitRecords, AWeightOnATakenDateAsks)
{
    AddWeightRecord(7, Day(2024, 2, 1), 40, QString());
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmWeight")).Do([this](TForm& f) {
        SetDay(f, QStringLiteral("dtpDate"), Day(2024, 2, 1));
        Type(f, QStringLiteral("edtWeight"), QStringLiteral("42.5"));
        Click(f, QStringLiteral("btnOK"));
        EXPECT_TRUE(f.isVisible());
        Click(f, QStringLiteral("btnOK"));
    });
    script.ExpectMessage(QStringLiteral("A Weight [40] already exist for this animal on this date.")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("A Weight [40] already exist for this animal on this date.")).Answer(mrYes);
    EXPECT_TRUE(AddWeightRecord(7, QStringLiteral("V7")));
    script.Verify();
    EXPECT_EQ(Rows("SELECT WeightID, TheDate, Weight, IsValidWeight FROM SA_WeightRecs"), QStringList{"0|1/02/2024|42.5|True"});
}

// A breed value against a range of 1.5 to 2.5: 2.51 refused, 2.5 stored as valid; a second record on
// another date replaces it without a question.
TEST_F(TraitRecords, ABreedValueAgainstItsRange)
{
    Exec("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName, ApplyRange, RangeFrom, RangeTo, DecimalPlaces, IsCurrent) VALUES (1, 901, 'Fleece', "
         "-1, 1.5, 2.5, 2, -1)");
    Exec("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 71, 'Merino')");
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmBVEdit")).Do([this](TForm& f) {
        EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lblRange"))->Caption(), QStringLiteral("between 1.50 and 2.50"));
        SetDay(f, QStringLiteral("dtpDate"), Day(2024, 5, 1));
        Pick(f, QStringLiteral("cbxBreed"), QStringLiteral("Merino"));
        Type(f, QStringLiteral("edtValue"), QStringLiteral("2.51"));
        Click(f, QStringLiteral("btnOK"));
        Type(f, QStringLiteral("edtValue"), QStringLiteral("2.5"));
        Click(f, QStringLiteral("btnOK"));
    });
    script.ExpectMessage(QStringLiteral("This value is outside the range for the selected breed value")).Answer(mrOk);
    EXPECT_TRUE(AddBreedValueRecord(7, QStringLiteral("V7")));
    script.ExpectForm(QStringLiteral("fmBVEdit")).Do([this](TForm& f) {
        SetDay(f, QStringLiteral("dtpDate"), Day(2024, 6, 1));
        Type(f, QStringLiteral("edtValue"), QStringLiteral("1.5"));
        Click(f, QStringLiteral("btnOK"));
    });
    EXPECT_TRUE(AddBreedValueRecord(7, QStringLiteral("V7")));
    script.Verify();
    EXPECT_EQ(Rows("SELECT AnimalID, BreedValueID, TheDate, Rate, BreedID, Accuracy, IsValidBreedValue FROM SA_BreedValueRecs"),
              QStringList{"7|901|1/06/2024|1.5|NULL|-1|True"});
}

// Group Edit of three animals of which two have the multiple trait on the default date: the value
// reaches those two; a bad value on the task's third row writes nothing for anyone.
TEST_F(TraitRecords, GroupEditWritesOnlyWhatTheAnimalsHave)
{
    Trait(501, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"), true, 0, 10);
    Trait(502, QStringLiteral("Coat"), QStringLiteral("T"), QStringLiteral("M"));
    Trait(504, QStringLiteral("Fat"), QStringLiteral("N"), QStringLiteral("M"));
    for (const auto& [id, vid] : {std::pair{1, "A1"}, std::pair{2, "A2"}, std::pair{3, "A3"}})
        AddAnimal(id, QString::fromLatin1(vid));
    ExecuteSQLQuiet(QStringLiteral("DROP TABLE ") + IARMainTableName());
    Exec(QStringLiteral("SELECT AnimalID, VisualID INTO %1 FROM SA_AllAnimals").arg(IARMainTableName()));
    Exec("INSERT INTO SA_TaskList (ClientID, TaskID, TaskName) VALUES (1, 600, 'Scan')");
    for (const auto& [order, trait] : {std::pair{1, 501}, std::pair{2, 502}, std::pair{3, 504}})
        Exec(QStringLiteral("INSERT INTO SA_TaskRecs (ClientID, TaskID, [Order], TraitID, TraitType) VALUES (1, 600, %1, %2, 'T')").arg(order).arg(trait));
    const TDateTime today = std::floor(Date());
    for (const int animal : {1, 2})
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate) VALUES (1, :A, 501, :D, 3)"),
                   {{"A", animal}, {"D", today, ftDateTime}});
    const QStringList before = Records();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitsDataEntry")).Do([](TForm& f) {
        Pick(f, QStringLiteral("cbxTask"), QStringLiteral("Scan"));
        auto* grid = FindControl<TkxCellGrid>(&f, QStringLiteral("grdTraits"));
        EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("3"));
        ClickAnimal(f, QStringLiteral("A1"));
        ClickAnimal(f, QStringLiteral("A2"), Qt::ControlModifier);
        EXPECT_TRUE(FindControl<TLabel>(&f, QStringLiteral("stbStatus"))->Caption().contains(QStringLiteral("Number Selected: 2")));
        auto* selectAll = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniSelectAll")));
        ASSERT_TRUE(selectAll);
        selectAll->Click();
        EXPECT_TRUE(FindControl<TLabel>(&f, QStringLiteral("stbStatus"))->Caption().contains(QStringLiteral("Number Selected: 3")));
        TypeCell(grid, 2, 1, QStringLiteral("7"));
        TypeCell(grid, 2, 3, QStringLiteral("x"));
        Click(f, QStringLiteral("btnApply"));
        TypeCell(grid, 2, 3, QString());
        Click(f, QStringLiteral("btnApply"));
        Click(f, QStringLiteral("btnClose"));
    });
    script.ExpectMessage(QStringLiteral("Fat: \"x\" is not a number")).Answer(mrOk);
    EXPECT_TRUE(ShowGroupTraitEntry(true));
    script.Verify();
    QStringList after = before;
    for (QString& row : after)
        row.replace(QStringLiteral("|3|"), QStringLiteral("|7|"));
    EXPECT_EQ(Records(), after);
}

// Group entry's value cells: a list item and a yes/no item are chosen from the drop-down their cell
// opens with, a number is shown to its item's decimals once the cell is left, and in Group Edit the
// one animal shown cannot take a value it does not have.
// A dataset without a task (a new one): the group entry says on the page where tasks are made, in
// place of an empty grid, with its task list and buttons greyed; with a task the words go.
TEST_F(TraitRecords, GroupEntryWithoutATaskSaysWhereTasksAreMade)
{
    AddAnimal(1, QStringLiteral("A1"));
    ExecuteSQLQuiet(QStringLiteral("DROP TABLE ") + IARMainTableName());
    Exec(QStringLiteral("SELECT AnimalID, VisualID INTO %1 FROM SA_AllAnimals").arg(IARMainTableName()));
    for (const bool task : {false, true}) {
        SCOPED_TRACE(task ? "a task" : "no task");
        if (task)
            Exec("INSERT INTO SA_TaskList (ClientID, TaskID, TaskName) VALUES (1, 600, 'Scan')");
        TTestScript add;
        add.ExpectForm(QStringLiteral("fmTraitsDataEntry")).Do([&](TForm& f) {
            auto* words = FindControl<TLabel>(&f, QStringLiteral("lblNoTasks"));
            ASSERT_NE(words, nullptr);
            EXPECT_EQ(words->isVisible(), !task);
            EXPECT_EQ(FindControl<QWidget>(&f, QStringLiteral("grdTraits"))->isVisible(), task);
            EXPECT_EQ(FindControl<QWidget>(&f, QStringLiteral("cbxTask"))->isEnabled(), task);
            EXPECT_EQ(FindControl<QWidget>(&f, QStringLiteral("btnApply"))->isEnabled(), task);
            if (!task)
                EXPECT_TRUE(words->Caption().contains(QStringLiteral("Configuration, \"Individual Animal Traits, Tasks, Weights, Breed Values and "
                                                                     "Indexes...\", on its page \"Task Items\"")))
                    << words->Caption().toStdString();
            Click(f, QStringLiteral("btnClose"));
        });
        EXPECT_FALSE(ShowGroupTraitEntry(false));
        add.Verify();
    }
}

TEST_F(TraitRecords, GroupEntryCellsDropDownAndRefuse)
{
    Trait(501, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"));
    Trait(502, QStringLiteral("Colour"), QStringLiteral("L"), QStringLiteral("M"));
    Trait(503, QStringLiteral("Polled"), QStringLiteral("B"), QStringLiteral("M"));
    Exec("UPDATE SA_TraitList SET ListItem = 'Red,Black,Roan', DecimalPlaces = 1 WHERE TraitID IN (501, 502)");
    AddAnimal(1, QStringLiteral("A1"));
    ExecuteSQLQuiet(QStringLiteral("DROP TABLE ") + IARMainTableName());
    Exec(QStringLiteral("SELECT AnimalID, VisualID INTO %1 FROM SA_AllAnimals").arg(IARMainTableName()));
    Exec("INSERT INTO SA_TaskList (ClientID, TaskID, TaskName) VALUES (1, 600, 'Scan')");
    for (const auto& [order, trait] : {std::pair{1, 501}, std::pair{2, 502}, std::pair{3, 503}})
        Exec(QStringLiteral("INSERT INTO SA_TaskRecs (ClientID, TaskID, [Order], TraitID, TraitType) VALUES (1, 600, %1, %2, 'T')").arg(order).arg(trait));
    // Chooses the entry of the value cell's drop-down with the keys and ends the cell with Enter.
    const auto choose = [](TkxCellGrid* grid, int row, int downs, const QStringList& offered) {
        grid->setFocus();
        grid->FocusCell(2, row);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = grid->InplaceEditor();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_F4);
        QCompleter* list = editor->completer();
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->popup()->isVisible());
        QStringList shown;
        for (int i = 0; i < list->completionModel()->rowCount(); ++i)
            shown << list->completionModel()->index(i, 0).data().toString();
        EXPECT_EQ(shown, offered);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(list->popup(), Qt::Key_Down);
        QTest::keyClick(list->popup(), Qt::Key_Return);
        if (grid->InplaceEditor())
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    };
    TTestScript add;
    add.ExpectForm(QStringLiteral("fmTraitsDataEntry")).Do([&](TForm& f) {
        Pick(f, QStringLiteral("cbxTask"), QStringLiteral("Scan"));
        auto* grid = FindControl<TkxCellGrid>(&f, QStringLiteral("grdTraits"));
        TypeCell(grid, 2, 1, QStringLiteral("4"));
        choose(grid, 2, 2, {QStringLiteral("Red"), QStringLiteral("Black"), QStringLiteral("Roan")});
        EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("4.0"));
        choose(grid, 3, 1, {QStringLiteral("Yes"), QStringLiteral("No")});
        EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("Black"));
        EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("Yes"));
        Click(f, QStringLiteral("btnApply"));
        Click(f, QStringLiteral("btnClose"));
    });
    EXPECT_TRUE(ShowGroupTraitEntry(false));
    add.Verify();
    EXPECT_EQ(Rows("SELECT TraitID, Rate, TextValue, Boolean FROM SA_TraitRecs ORDER BY TraitID"),
              QStringList({QStringLiteral("501|4|NULL|NULL"), QStringLiteral("502|NULL|Black|NULL"), QStringLiteral("503|NULL|NULL|True")}));

    // Group Edit: the animal has only the score on the date, so only the score takes a value.
    Exec("DELETE FROM SA_TraitRecs WHERE TraitID <> 501");
    TTestScript edit;
    edit.ExpectForm(QStringLiteral("fmTraitsDataEntry")).Do([&](TForm& f) {
        Pick(f, QStringLiteral("cbxTask"), QStringLiteral("Scan"));
        auto* grid = FindControl<TkxCellGrid>(&f, QStringLiteral("grdTraits"));
        grid->setFocus();
        grid->FocusCell(2, 1);
        const QRect colour = grid->CellRect(2, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, colour.center());
        EXPECT_EQ(grid->Row(), 1);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(grid->Row(), 1);
        TypeCell(grid, 2, 1, QStringLiteral("5"));
        Click(f, QStringLiteral("btnApply"));
        Click(f, QStringLiteral("btnClose"));
    });
    EXPECT_TRUE(ShowGroupTraitEntry(true));
    edit.Verify();
    EXPECT_EQ(Rows("SELECT TraitID, Rate FROM SA_TraitRecs ORDER BY TraitID"), QStringList({QStringLiteral("501|5")}));
}

// With the BREEDPLAN exchange on, the filter menu of single traits hides the other traits and keeps
// the choice.
TEST_F(TraitRecords, TheFilterMenuOfSingleTraits)
{
    const bool breedPlan = ProgramOptions.SA_BreedPlan;
    ProgramOptions.SA_BreedPlan = true;
    Trait(500, QStringLiteral("Horn"), QStringLiteral("N"), QStringLiteral("S"));
    Trait(505, QStringLiteral("Scheme"), QStringLiteral("N"), QStringLiteral("S"));
    Exec("UPDATE SA_TraitList SET IsBreedPlan = -1 WHERE TraitID = 505");
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitEdit")).Do([](TForm& f) {
        auto* traits = FindControl<TComboBox>(&f, QStringLiteral("cbxTrait"));
        EXPECT_TRUE(FindControl<TButton>(&f, QStringLiteral("btnFilter"))->isVisibleTo(&f));
        EXPECT_EQ(traits->Items().Text(), QStringLiteral("Horn\nScheme\n"));
        auto* other = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniShowOther")));
        ASSERT_TRUE(other);
        other->Click();
        EXPECT_EQ(traits->Items().Text(), QStringLiteral("Scheme\n"));
        Click(f, QStringLiteral("btnCancel"));
    });
    EXPECT_FALSE(AddTraitRecord(7, QStringLiteral("V7"), QStringLiteral("Single")));
    script.Verify();
    EXPECT_FALSE(GetConfigBoolean(clDataset, QStringLiteral("SA_FilterOtherTrait"), true));
    ProgramOptions.SA_BreedPlan = breedPlan;
}
