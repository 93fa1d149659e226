// The register forms' shared helpers: field checks with their warnings, the formula line with the
// chosen element selected, and the text helpers whose edges callers rely on.

#include "Animals/sa_FormUtils.h"
#include "tests/Animals/AnimalsFixture.h"

#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FormUtils : public AnimalsFixture {};

} // namespace

// A name is unique without regard to case; the row being edited may keep its name in another case;
// an empty box is refused once it is only blanks. Each refusal warns.
TEST_F(FormUtils, FieldChecksWarnAndAnswer)
{
    Exec("INSERT INTO SA_TaskList (ClientID, TaskID, TaskName) VALUES (1, 600, 'Scan')");
    TEdit edit(nullptr, QStringLiteral("edtName"));
    struct Case {
        const char* text;
        int exceptKey;
        bool unique;
    };
    for (const Case& c : {Case{"scan", -1, false}, Case{"SCAN", 600, true}, Case{"Scan", 601, false}, Case{"Scan it", -1, true}}) {
        edit.SetText(QString::fromLatin1(c.text));
        TTestScript script;
        if (!c.unique)
            script.ExpectMessage(QStringLiteral("already used")).Answer(mrOk);
        EXPECT_EQ(CheckNameUnique(QStringLiteral("SA_TaskList"), QStringLiteral("TaskName"), &edit, QStringLiteral("Task"),
                                  QStringLiteral("The name is already used"), QStringLiteral("TaskID"), c.exceptKey),
                  c.unique)
            << c.text << " " << c.exceptKey;
        script.Verify();
    }
    edit.SetText(QStringLiteral("  "));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("must have a value")).Answer(mrOk);
    EXPECT_TRUE(EditTextMissing(&edit, QStringLiteral("Task"), QStringLiteral("\"Task Name\" must have a value")));
    script.Verify();
    edit.SetText(QStringLiteral("x"));
    EXPECT_FALSE(EditTextMissing(&edit, QStringLiteral("Task"), QStringLiteral("\"Task Name\" must have a value")));
}

// Item elements show their names through their calculation and a blank; operators and constants are
// shown as stored, with no blank; the chosen element's text is selected.
TEST_F(FormUtils, FormulaLineAndSelection)
{
    Exec("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType) VALUES (1, 501, 'Score', 'S', 'N', 'M')");
    Exec("INSERT INTO SA_Formula (ClientID, FormulaID, FormulaName) VALUES (1, 70, 'Gain')");
    QList<TFormula> elements = {{fkTrait, 1, QStringLiteral("501")}, {1, 0, QStringLiteral("+")}, {fkConstant, 0, QStringLiteral("2")},
                                {1, 0, QStringLiteral("+")}, {fkFormula, 2, QStringLiteral("70")}};
    TMemo memo(nullptr, QStringLiteral("reFormula"));
    ShowFormulaText(&memo, elements, 4);
    EXPECT_EQ(memo.Text(), QStringLiteral("AVE(Score) +2+SUM(Gain) "));
    EXPECT_EQ(memo.SelText(), QStringLiteral("SUM(Gain)"));
    EXPECT_EQ(GetFormulaIDByName(QStringLiteral("Gain")), QStringLiteral("70"));
    EXPECT_EQ(GetFormulaIDByName(QStringLiteral("Loss")), QString());
    EXPECT_EQ(GetFormulaElementName(fkTrait, QStringLiteral("x")), QString());
}

TEST_F(FormUtils, TextHelpers)
{
    EXPECT_EQ(TextBeforeComma(QStringLiteral(" ab")), QStringLiteral(" ab"));
    EXPECT_EQ(TextBeforeComma(QStringLiteral(" ab , c")), QStringLiteral("ab"));
    EXPECT_EQ(TextToByte(QStringLiteral("300")), 44);
    EXPECT_THROW(TextToByte(QStringLiteral("3.5")), EConvertError);
    EXPECT_TRUE(IsNumberText(QStringLiteral(" 2.5 ")));
    EXPECT_FALSE(IsNumberText(QStringLiteral("2,5x")));
    TkxCellGrid grid(nullptr, QStringLiteral("grid"));
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetCells(1, 1, QStringLiteral("kept"));
    grid.SetCells(1, 2, QStringLiteral("cleared"));
    ClearGridRows(&grid, 2, 4);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("kept"));
    EXPECT_EQ(grid.Cells(1, 2), QString());
    ClearGridRows(&grid, 9, 2);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("kept"));
}
