// Formulas of the traits browser's calculated fields: the checks of a formula, the editor driven by its
// buttons and keys, the date rule, the Add Calculated Field dialog over a browse table of the work
// database, the values a calculated column gets, and the browse graph.

#include "Animals/FormulaObj.h"
#include "Animals/fmFormulaApply.h"
#include "Animals/fmFormulaEdit.h"
#include "Animals/fmTraitBrowseGraph.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Any other field keeps its default value: a test that needs a flag such as WeightedAverage sets
// it on the returned element.
TFormula E(int code, const QString& value = QString(), int calc = 0)
{
    TFormula e;
    e.ElementType = code;
    e.Text = value;
    e.CalcType = calc;
    return e;
}

// ---- the checks of a formula ----

TEST(FormulaChecks, EachFailedCheckGivesItsMessageOnce)
{
    // Texts are written as the editor stores them, a typed operator or constant being followed by
    // one blank, so "+ " and "2 " are whole elements. The weight has no text, since its code alone
    // says what it is.
    const TFormula T = E(fkTrait, QStringLiteral("611")), W = E(fkWeight), BV = E(fkBreedValue, QStringLiteral("70")), C = E(fkConstant, QStringLiteral("2 "));
    const TFormula plus = E(fcAdd, QStringLiteral("+ ")), times = E(fcMultiply, QStringLiteral("x ")), open = E(fcOpen, QStringLiteral("( ")),
                   close = E(fcClose, QStringLiteral(") "));
    struct Case {
        const char* what;
        QList<TFormula> elements;
        QStringList errors;
    };
    // Messages are compared as whole lists, so their order counts as well as their wording. A
    // fault found twice is still reported once: in T T both traits lack an operator, yet the
    // operand message stands there a single time, next to the one about adjoining operands.
    const Case cases[] = {
        {"brackets alone", {open, close}, {"Parentheses does not contain any operators or operands."}},
        {"a lone trait", {T}, {"Formula is incomplete.", "Operand(s) with no operator on left or right."}},
        {"trait plus breed value", {T, plus, BV}, {}},
        {"trait times (weight plus 2)", {T, times, open, W, plus, C, close}, {}},
        {"two traits side by side", {T, T}, {"Adjoining operands are present.", "Operand(s) with no operator on left or right."}},
        {"two operators", {T, plus, plus, W}, {"Adjoining operators are present."}},
        {"an open bracket left open", {open, T, plus, W}, {"Numbers of '(' and ')' are mismatched."}},
        {"operator first and last", {plus, T, plus}, {"operator(s) with no operand on the left.", "operator(s) with no operand on the right."}},
        {"operator after an open bracket", {open, plus, T, close}, {"operator(s) with no operand on the left."}},
        {"bracket without operator before", {T, open, W, close},
         {"Operand(s) with no operator on left or right.", "'(' not preceeded by an operator."}},
        {"a constant is an operand", {T, C}, {"Adjoining operands are present.", "Operand(s) with no operator on left or right."}},
        {"bracket without operator after", {open, T, close, W, plus, C},
         {"Operand(s) with no operator on left or right.", "')' not leading by an operator."}},
    };
    for (const Case& c : cases) {
        QList<TFormula> list = c.elements;
        // The checks get a list that ends in a blank default element behind the real ones. The
        // copy is needed because the case is const. EditFormulaDate below is given lists of the
        // same shape, while the lists handed to StoreFormula go without the blank.
        list << TFormula{};
        EXPECT_EQ(CheckFormulaElements(list), c.errors) << c.what;
    }
}

// A browse column is named by a letter, the item's number, "~" and then a date or a bracketed tag.
// The text between the letter and the "~" is the item: "611" for a trait, "-1" for the weight. A
// plain column such as Breed gives an empty text.
TEST(FormulaChecks, ColumnNamesGiveTheirItemText)
{
    EXPECT_EQ(BrowseColumnItemText(QStringLiteral("T611~01/02/2024")), QStringLiteral("611"));
    EXPECT_EQ(BrowseColumnItemText(QStringLiteral("W-1~01/02/2024")), QStringLiteral("-1"));
    EXPECT_EQ(BrowseColumnItemText(QStringLiteral("Breed")), QString());
}

// ---- operand values ----

TFormulaItem Item(int calc, bool daily = false, bool weighted = false)
{
    // No item number or element type is set, since the value cases below differ just in the
    // calculation code, the two flags and the dated values passed along.
    TFormulaItem item;
    item.CalcType = calc;
    item.DailyVariance = daily;
    item.WeightedAverage = weighted;
    return item;
}

TEST(FormulaValues, CalculationsOverDatedValues)
{
    // The gaps are unequal on purpose of the arithmetic, 10 days and then 20, so a mean weighted
    // by time (500 / 30, about 16.67) differs from the plain mean (70 / 3, about 23.33).
    const QList<TValueObj> january = {{EncodeDate(2024, 1, 1), 10}, {EncodeDate(2024, 1, 11), 20}, {EncodeDate(2024, 1, 31), 40}};
    struct Case {
        const char* what;
        TFormulaItem item;
        QList<TValueObj> values;
        double value;
    };
    // Codes are 0 latest, 1 average, 2 sum; an unknown code gives 0, as does an empty list. In the
    // weighted mean a value counts for the days until the next one, so the last, 40, adds nothing.
    // Two values give their plain mean, 15, where day weights would give 10. Daily variance is the
    // change over the whole span, (40 - 10) / 30 = 1, and 0 when there is no span to divide by.
    // With both flags it is the mean of the rates between neighbours.
    const Case cases[] = {
        {"latest", Item(0), january, 40},
        {"latest of none", Item(0), {}, 0},
        {"sum", Item(2), january, 70},
        {"average", Item(1), january, 70.0 / 3},
        {"average of none", Item(1), {}, 0},
        {"weighted average", Item(1, false, true), january, (10.0 * 10 + 20.0 * 20) / 30},
        {"weighted average of two", Item(1, false, true), january.mid(0, 2), 15},
        {"daily variance", Item(1, true), january, 1},
        {"daily variance of none", Item(1, true), {}, 0},
        {"daily variance on one day", Item(1, true), january.mid(0, 1), 0},
        {"both flags", Item(1, true, true), january, ((20.0 - 10) / 10 + (40.0 - 20) / 20) / 2},
        {"unknown calculation", Item(5), january, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(double(FormulaItemValue(c.item, c.values)), c.value, 1e-9) << c.what;
}

TEST(FormulaValues, AssociatedColumnsAreOrderedByDate)
{
    ResetFormatSettings();
    TFormulaItem item;
    // The association is one text with a column name per line, here out of date order. Columns()
    // hands them back oldest first, and a tag such as "~(Merge 1)" behind the date does not hinder
    // the reading of the date. The two columns of 1 January stay in the order they were given.
    item.SetAssociationText(QStringLiteral("W-1~31/01/2024\nW-1~01/01/2024\nW-1~11/01/2024~(Merge 1)\nW-1~01/01/2024~(Merge 2)"));
    EXPECT_EQ(item.Columns(), (QStringList{"W-1~01/01/2024", "W-1~01/01/2024~(Merge 2)", "W-1~11/01/2024~(Merge 1)", "W-1~31/01/2024"}));
}

TEST(FormulaValues, TheCalculatedColumnIsNamedByTheDateRule)
{
    ResetFormatSettings();
    FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    // FormatSettings is shared by the whole program, so the format is put back however the test
    // ends; left changed, it would reach the date texts of later tests.
    const auto reset = qScopeGuard([] { ResetFormatSettings(); });
    TFormulaObj formula;
    formula.FormulaID = QStringLiteral("5012");
    // DateType 1 is a fixed date, taken from TheDate. The name is then "C", the formula's number,
    // the date and the running number in "(Calc n)", the parts joined by "~".
    formula.Rule.DateType = 1;
    formula.Rule.TheDate = EncodeDate(2024, 3, 1);
    EXPECT_EQ(CalculatedColumnName(formula, 1), QStringLiteral("C5012~01/03/2024~(Calc 1)"));
    // A default rule has no date, so that part drops out together with its "~": "C5012~(Calc 2)".
    formula.Rule = TFormulaDateRule();
    EXPECT_EQ(CalculatedColumnName(formula, 2), QStringLiteral("C5012~(Calc 2)"));

    auto item = std::make_unique<TFormulaItem>();
    item->ItemID = 611;
    item->ElementType = fkTrait;
    item->SetAssociationText(QStringLiteral("T611~31/01/2024\nT611~01/01/2024"));
    // The formula owns the item from here on and the local pointer is empty. The item must be in
    // the formula before a calculated date is asked for, because that date is worked out from the
    // item's associated columns.
    formula.Add(std::move(item));
    struct Case {
        // Units are 0 days, 1 weeks, 2 months, 3 years; beforeAfter is 0 before, 1 after;
        // firstLast is 0 oldest column, 1 newest. So {2, 1, 0, 0} is two weeks before 1 January
        // 2024, which is 18 December 2023, and {1, 2, 1, 1} is a month after 31 January, cut to 29
        // February.
        int interval, unit, beforeAfter, firstLast;
        const char* suffix;
    };
    // From the newest column (31 January) or the oldest (1 January); a missing day falls back to the
    // month's last.
    for (const Case c : {Case{10, 0, 1, 1, "~10/02/2024"}, Case{2, 1, 0, 0, "~18/12/2023"}, Case{1, 2, 1, 1, "~29/02/2024"},
                         Case{1, 3, 0, 1, "~31/01/2023"}}) {
        // DateType 2 is the calculated date: TraitID and ElementType name the item whose columns
        // are looked at, the other four fields say how far to go from which of them.
        formula.Rule.DateType = 2;
        formula.Rule.TraitID = 611;
        formula.Rule.ElementType = fkTrait;
        formula.Rule.Interval = c.interval;
        formula.Rule.IntervalType = c.unit;
        formula.Rule.BeforeAfter = c.beforeAfter;
        formula.Rule.FirstLast = c.firstLast;
        EXPECT_EQ(formula.DateSuffix(), QString::fromLatin1(c.suffix)) << c.interval << '/' << c.unit;
    }
    formula.Rule.TraitID = 999;
    EXPECT_EQ(formula.DateSuffix(), QString()) << "an item not in the formula gives no date";
}

// ---- the forms, over a browse table of the work database ----

class Formulas : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure())
            return;
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, 611, 'Fat depth', 'FD', 'N', 'M', -1, 0, 0)"));
        // A text trait (type T). The new-formula test gives it a browse column to show that the
        // editor's trait menu leaves it out all the same.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, 612, 'Coat colour', 'CC', 'T', 'S', -1, 0, 0)"));
        // Numeric, but no test gives it a browse column: it is the trait that a formula can name
        // and the browse lacks.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, 613, 'Eye muscle', 'EM', 'N', 'M', -1, 0, 0)"));
    }
    void TearDown() override
    {
        // The query is closed and released before the base class clears up, as it still reads the
        // work database. It is null in a test that never called MakeBrowse, or when SetUp stopped
        // early.
        if (Browse)
            Browse->Close();
        Browse.reset();
        AnimalsFixture::TearDown();
    }

    // The browse table with these columns after VisualID (weights and calculated columns numeric, the
    // rest text) and its rows (VisualID first, empty texts null), open live.
    TkxQuery* MakeBrowse(const QStringList& columns, const QList<QStringList>& rows)
    {
        // A table left by an earlier call would make the CREATE TABLE fail, and there may be none
        // to drop, hence the quiet call.
        ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE SA_Browse"));
        QStringList defs{QStringLiteral("VisualID TEXT(20)")};
        // The first letter decides the type: W and C columns are DOUBLE, others TEXT(10), so a
        // trait column can hold a text such as "x". The names contain "~", "/" and blanks and must
        // stand in square brackets in SQL.
        for (const QString& c : columns)
            defs << QStringLiteral("[%1] %2").arg(c, c.startsWith(QLatin1Char('W')) || c.startsWith(QLatin1Char('C')) ? QStringLiteral("DOUBLE") : QStringLiteral("TEXT(10)"));
        ExecuteWorkSQL(QStringLiteral("CREATE TABLE SA_Browse (%1)").arg(defs.join(QStringLiteral(", "))));
        for (const QStringList& row : rows) {
            QStringList names{QStringLiteral("VisualID")}, binds{QStringLiteral(":P0")};
            TSQLParams p{{"P0", row.value(0), ftString}};
            // The loop runs over the columns, not over the row: a row that is too short reads as
            // empty texts at its end and gets nulls there. Column i is bound as P(i + 1), P0 being
            // the VisualID.
            for (int i = 0; i < columns.size(); ++i) {
                const QString text = row.value(i + 1);
                names << QStringLiteral("[%1]").arg(columns.at(i));
                binds << QStringLiteral(":P%1").arg(i + 1);
                // This must follow the same rule as the column types in the CREATE TABLE above, or
                // numbers would be bound as text.
                const bool number = columns.at(i).startsWith(QLatin1Char('W')) || columns.at(i).startsWith(QLatin1Char('C'));
                // An empty text becomes a null and "0" a real zero. The graph test depends on the
                // difference: a zero weight is a point of the line, an empty one is not.
                p.push_back({QStringLiteral("P%1").arg(i + 1), text.isEmpty() ? Variant() : number ? Variant(text.toDouble()) : Variant(text),
                             number ? ftFloat : ftString});
            }
            ExecuteWorkSQL(QStringLiteral("INSERT INTO SA_Browse (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), binds.join(QLatin1Char(','))), p);
        }
        // Opened after the inserts, so the result set holds the rows. The pointer returned stays
        // owned by the fixture, and another call replaces the query behind it.
        OpenBrowse();
        return Browse.get();
    }
    void OpenBrowse()
    {
        Browse = std::make_unique<TkxQuery>();
        Browse->SetDatabaseName(TavWorkDBName);
        // A live result set can be edited, which is needed where a calculated column is filled
        // through this query.
        Browse->SetRequestLive(true);
        // With SELECT * a column added to the table later turns up when the query is closed and
        // opened again.
        Browse->SetSQLText(QStringLiteral("SELECT * FROM SA_Browse"));
        Browse->Open();
    }

    static void TriggerMenu(TForm& f, const char* menu, const QString& caption)
    {
        auto* popup = dynamic_cast<TPopupMenu*>(f.FindComponent(QString::fromLatin1(menu)));
        ASSERT_NE(popup, nullptr) << menu;
        // The click on the button that owns the menu may have left it open. It is closed and the
        // entry is triggered directly, so no mouse position inside a popup matters.
        popup->close();
        for (int i = 0; i < popup->Items()->Count(); ++i)
            if (popup->Items()->Items(i)->Caption() == caption) {
                popup->Items()->Items(i)->trigger();
                return;
            }
        // Reached when no caption matched. The failure is recorded but does not stop the caller,
        // which goes on without the entry having been triggered.
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }
    // A menu that is not found gives an empty list, so the caller's comparison fails with a
    // readable difference instead of a crash.
    static QStringList MenuCaptions(TForm& f, const char* menu)
    {
        QStringList captions;
        if (auto* popup = dynamic_cast<TPopupMenu*>(f.FindComponent(QString::fromLatin1(menu))))
            for (int i = 0; i < popup->Items()->Count(); ++i)
                captions << popup->Items()->Items(i)->Caption();
        return captions;
    }
    static void Speed(TForm& f, const char* name)
    {
        auto* b = FindControl<TSpeedButton>(&f, QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // A disabled button ignores a mouse click, so without this check the test would fail
        // later, at a place that says nothing about the cause.
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Works for the editor and for the apply dialog alike, as both name their formula memo
    // redFormula.
    static QString FormulaLine(TForm& f) { return FindControl<TMemo>(&f, QStringLiteral("redFormula"))->Text(); }
    static void ClickTitle(TDBGrid* grid, const QString& field)
    {
        QHeaderView* header = grid->horizontalHeader();
        for (int v = 0; v < grid->VisibleColumnCount(); ++v)
            if (grid->VisibleColumn(v)->FieldName() == field) {
                // The column number is a position on screen, while the header's section functions
                // want the logical index; the two differ once columns have been moved. The point
                // is the middle of the title, away from the edges where a press would start a
                // resize.
                const int logical = header->logicalIndex(v);
                const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
                // The click goes to the viewport, since that is the widget of a Qt item view that
                // receives the mouse.
                QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                return;
            }
        ADD_FAILURE() << "no column " << field.toStdString();
    }
    static QStringList GridFields(TDBGrid* grid)
    {
        QStringList fields;
        for (int v = 0; v < grid->VisibleColumnCount(); ++v)
            fields << grid->VisibleColumn(v)->FieldName();
        return fields;
    }
    // Saves straight through SaveFormula, without the editor and its checks, so a test can start
    // from any formula. No number is set in the definition, so a new formula is stored and its
    // number returned.
    int StoreFormula(const QString& name, const QList<TFormula>& elements, const TFormulaDateRule& rule = {})
    {
        TFormulaDefinition d;
        d.Name = name;
        d.ExportName = name;
        d.Elements = elements;
        d.Rule = rule;
        return SaveFormula(d);
    }

    // Null until MakeBrowse is called. Tests pass the raw pointer to the dialogs and keep the
    // ownership here.
    std::unique_ptr<TkxQuery> Browse;
};

// Fat depth averaged as a daily change, divided by the weight: typed with the buttons and keys of the
// editor, stored as three element rows.
TEST_F(Formulas, ANewFormulaIsBuiltWithTheButtonsAndStored)
{
    MakeBrowse({QStringLiteral("T611~01/02/2024"), QStringLiteral("T612~01/02/2024"), QStringLiteral("W-1~01/01/2024")}, {});
    QString name;
    TTestScript script;
    // Everything is queued before EditFormula is called, because that call blocks until its form
    // closes. The steps in Do run while the form is open, and the final Click closes it. The
    // function form is opened by btnAverage in the middle of these steps, so its own entry is
    // played inside this one.
    script.ExpectForm(QStringLiteral("fmFormulaEdit")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlTitle"))->Text(), QStringLiteral("New Formula"));
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnValidate"))->isEnabled());
        EXPECT_EQ(MenuCaptions(f, "popmTraits"), QStringList{QStringLiteral("Fat depth")}) << "numeric traits with columns only";
        EXPECT_FALSE(FindControl<TSpeedButton>(&f, QStringLiteral("btnBV"))->isEnabled());
        EXPECT_FALSE(FindControl<TSpeedButton>(&f, QStringLiteral("btnCalc"))->isEnabled());
        FormDriving::Type(f, QStringLiteral("edtFormulaName"), QStringLiteral("Fat gain per kg"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtExportName"))->Text(), QStringLiteral("Fat gain per kg"));
        Speed(f, "btnTrait");
        TriggerMenu(f, "popmTraits", QStringLiteral("Fat depth"));
        auto* line = FindControl<TMemo>(&f, QStringLiteral("redFormula"));
        line->setFocus();
        // The calculation is applied to the chosen element. Left goes back onto the trait just
        // inserted, so that Average meets it; Right then returns to the end, where "/" and the
        // weight are added. Without the second move they would not follow the trait.
        SimulateKey(line, VK_LEFT);
        Speed(f, "btnAverage");
        SimulateKey(line, VK_RIGHT);
        SimulateTyping(line, QStringLiteral("/"));
        Speed(f, "btnWeight");
        EXPECT_EQ(FormulaLine(f), QStringLiteral("AVE(Fat depth) / Weight "));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnValidate")));
    }).Click(QStringLiteral("btnOK"));
    script.ExpectForm(QStringLiteral("fmFormulaFunc")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlTitle"))->Text(), QStringLiteral("Average Function"));
        FindControl<TCheckBox>(&f, QStringLiteral("chkDailyVariance"))->click();
    }).Click(QStringLiteral("btnOK"));
    script.ExpectMessage(QStringLiteral("There are no errors in the formula"));
    // The number -1 asks for a new formula; an existing number opens that formula for editing, as
    // the next test does.
    ASSERT_TRUE(EditFormula(-1, Browse.get(), name));
    script.Verify();
    EXPECT_EQ(name, QStringLiteral("Fat gain per kg"));
    // The editor hands back just the name, so the number is looked up by it. An unknown name gives
    // an empty text, which toInt turns into 0, hence the check for more than 0.
    const int id = GetFormulaIDByName(name).toInt();
    EXPECT_GT(id, 0);
    // Columns are order, element type, calculation and value: trait 611 averaged, the division
    // sign with its blank, and the weight, whose empty text is stored as NULL. Order counts from
    // 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Order], ElementType, CalcType, [Value] FROM SA_FormulaRecs WHERE FormulaID = %1 ORDER BY [Order]").arg(id)),
              (QStringList{"0|7|1|611", "1|3|0|/ ", "2|9|0|NULL"}));
    // Compared with 0 so that the count holds whichever non-zero value stands for true; SetUp, for
    // one, writes -1.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_FormulaRecs WHERE (FormulaID = %1) AND (DailyVariance <> 0)").arg(id)).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_FormulaRecs WHERE (FormulaID = %1) AND (WeightedAverage <> 0)").arg(id)).toInt(), 0);
    // Reading the formula back shows that the flag chosen in the function form survives the round
    // trip, and that the loaded list has the three stored elements and no blank one at its end.
    TFormulaDefinition stored;
    ASSERT_TRUE(LoadFormula(id, stored));
    ASSERT_EQ(stored.Elements.size(), 3);
    EXPECT_TRUE(stored.Elements.at(0).DailyVariance);
    EXPECT_FALSE(stored.Elements.at(0).WeightedAverage);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FormulaName, ExportName, DateType FROM SA_Formula WHERE FormulaID = %1").arg(id)), QStringList{"Fat gain per kg|Fat gain per kg|0"});
}

// The checks' messages from the editor, the refusals of OK, and a rename onto another formula's name.
TEST_F(Formulas, TheEditorRefusesWhatCannotBeStored)
{
    MakeBrowse({QStringLiteral("T611~01/02/2024"), QStringLiteral("W-1~01/01/2024")}, {});
    const int first = StoreFormula(QStringLiteral("First"), {E(fkTrait, QStringLiteral("611")), E(fcAdd, QStringLiteral("+ ")), E(fkWeight)});
    StoreFormula(QStringLiteral("Second"), {E(fkWeight)});
    QString name;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmFormulaEdit")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlTitle"))->Text(), QStringLiteral("Edit Formula"));
        EXPECT_EQ(FormulaLine(f), QStringLiteral("Fat depth + Weight "));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnClear")));
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnValidate"))->isEnabled());
        // A refused OK leaves the form open, so the following steps go on in the same form. The
        // four messages queued below belong to the three refused clicks on OK and the one on
        // Validate, in the order of the clicks.
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK"))); // nothing defined
        Speed(f, "btnTrait");
        TriggerMenu(f, "popmTraits", QStringLiteral("Fat depth"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnValidate")));
        FormDriving::Type(f, QStringLiteral("edtFormulaName"), QStringLiteral("  "));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK"))); // no name
        // The trailing blank shows that the name is trimmed before it is compared: it clashes with
        // the stored "Second", and the box afterwards holds the trimmed text.
        FormDriving::Type(f, QStringLiteral("edtFormulaName"), QStringLiteral("Second "));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK"))); // another formula's name
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtFormulaName"))->Text(), QStringLiteral("Second"));
        FormDriving::Type(f, QStringLiteral("edtFormulaName"), QStringLiteral("FIRST"));
    }).Click(QStringLiteral("btnOK"));
    script.ExpectMessage(QStringLiteral("Formula has not been defined"));
    script.ExpectMessage(QStringLiteral("Your formula has the following Error(s):\r\n1) Formula is incomplete.\r\n2) Operand(s) with no operator on left or right.\r\n"));
    script.ExpectMessage(QStringLiteral("Formula must have a name"));
    script.ExpectMessage(QStringLiteral("The formula name \"Second\" already exists.\r\n\r\nPlease enter another name for this formula."));
    ASSERT_TRUE(EditFormula(first, Browse.get(), name));
    script.Verify();
    EXPECT_EQ(name, QStringLiteral("FIRST")) << "its own name in another case is no clash";
    // The three old rows are replaced by the single trait. It is stored although Validate listed
    // errors for it: Validate reports, while OK here asked for an element and a usable name.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ElementType, [Value] FROM SA_FormulaRecs WHERE FormulaID = %1").arg(first)), QStringList{"7|611"});
    // Still two formulas, so the rename changed the existing one and added none.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_Formula")).toInt(), 2);
}

// The date rule: not offered as calculated without an item, stored as calculated from the only trait.
TEST_F(Formulas, TheDateRuleIsChosenInItsDialog)
{
    // The blank element closes the list and is not counted: the call below passes 1 for these two
    // entries, and later 3 for four.
    QList<TFormula> constants = {E(fkConstant, QStringLiteral("2 ")), TFormula{}};
    TFormulaDateRule rule;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmFormulaDate")).Do([](TForm& f) {
        EXPECT_FALSE(FindControl<TRadioButton>(&f, QStringLiteral("rbCalculated"))->isEnabled());
        EXPECT_TRUE(FindControl<TRadioButton>(&f, QStringLiteral("rbNone"))->Checked());
        FindControl<TRadioButton>(&f, QStringLiteral("rbFixed"))->click();
        FindControl<TDateTimePicker>(&f, QStringLiteral("dtpDate"))->SetDate(EncodeDate(2024, 3, 1));
    }).Click(QStringLiteral("btnOK"));
    ASSERT_TRUE(EditFormulaDate(constants, 1, rule));
    EXPECT_EQ(rule.DateType, 1);
    EXPECT_EQ(rule.TheDate, EncodeDate(2024, 3, 1));

    // The same trait stands on both sides of the division, so the field list has to merge the two
    // into one entry. The rule still holds the fixed date from the first dialog when the second
    // one opens.
    QList<TFormula> elements = {E(fkTrait, QStringLiteral("611")), E(fcDivide, QStringLiteral("/ ")), E(fkTrait, QStringLiteral("611")), TFormula{}};
    script.ExpectForm(QStringLiteral("fmFormulaDate")).Do([](TForm& f) {
        auto* field = FindControl<TComboBox>(&f, QStringLiteral("cbxField"));
        EXPECT_EQ(field->Items().Count(), 1) << "each item once";
        FindControl<TRadioButton>(&f, QStringLiteral("rbCalculated"))->click();
        EXPECT_EQ(field->Text(), QStringLiteral("Fat depth"));
        FormDriving::Pick(f, QStringLiteral("cbxIntervalType"), QStringLiteral("Month(s)"));
        FormDriving::Pick(f, QStringLiteral("cbxBeforeAfter"), QStringLiteral("Before"));
        FormDriving::Pick(f, QStringLiteral("cbxFirstLast"), QStringLiteral("First"));
    }).Click(QStringLiteral("btnOK"));
    ASSERT_TRUE(EditFormulaDate(elements, 3, rule));
    script.Verify();
    EXPECT_EQ(rule.DateType, 2);
    // The interval was not touched in the dialog, so 1 is what it offers by itself. The other
    // values are the positions of the picked entries: Month(s) is 2, Before and First are 0.
    EXPECT_EQ(rule.Interval, 1);
    EXPECT_EQ(rule.IntervalType, 2);
    EXPECT_EQ(rule.BeforeAfter, 0);
    EXPECT_EQ(rule.FirstLast, 0);
    EXPECT_EQ(rule.TraitID, 611);
    EXPECT_EQ(rule.ElementType, fkTrait);
    // The closing blank is cut off before saving, as it is no part of the stored formula.
    const int id = StoreFormula(QStringLiteral("Dated"), elements.mid(0, 3), rule);
    TFormulaDefinition loaded;
    ASSERT_TRUE(LoadFormula(id, loaded));
    EXPECT_EQ(loaded.Rule.DateType, 2);
    EXPECT_EQ(loaded.Rule.IntervalType, 2);
    EXPECT_EQ(loaded.Rule.TraitID, 611);
}

// Fat depth over three dates averaged by time, divided by the latest weight: associated by clicking the
// candidate titles, then evaluated into a column for every animal.
TEST_F(Formulas, AFormulaIsAppliedAndCalculatedForEveryAnimal)
{
    ResetFormatSettings();
    FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    const auto reset = qScopeGuard([] { ResetFormatSettings(); });
    const QStringList columns = {QStringLiteral("T611~01/01/2024"), QStringLiteral("T611~11/01/2024"), QStringLiteral("T611~31/01/2024"),
                                 QStringLiteral("W-1~01/01/2024"), QStringLiteral("W-1~01/02/2024"), QStringLiteral("W-1~01/03/2024")};
    // A01 has all it needs. A02 has no fat depth and a weight just in January, which is not the
    // column chosen later. A03 has one usable fat depth, a text that is no number, and no weight.
    MakeBrowse(columns, {{"A01", "10", "20", "40", "50", "100", ""}, {"A02", "", "", "", "50", "", ""}, {"A03", "5", "", "x", "", "", ""}});
    TFormula fat = E(fkTrait, QStringLiteral("611"), 1);
    fat.WeightedAverage = true;
    const int id = StoreFormula(QStringLiteral("Fat per kg"), {fat, E(fcDivide, QStringLiteral("/ ")), E(fkWeight)});
    TFormulaObj formula;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmFormulaApply")).Do([&](TForm& f) {
        EXPECT_FALSE(FindControl<TPanel>(&f, QStringLiteral("pnlApply"))->isVisible());
        FormDriving::Pick(f, QStringLiteral("cbxFormulaList"), QStringLiteral("Fat per kg"));
        EXPECT_TRUE(FindControl<TPanel>(&f, QStringLiteral("pnlApply"))->isVisible());
        EXPECT_EQ(FormulaLine(f), QStringLiteral("AVE(Fat depth) / Weight "));
        auto* grid = FindControl<TDBGrid>(&f, QStringLiteral("grdTraitList"));
        EXPECT_EQ(GridFields(grid), columns.mid(0, 3));
        // An averaged item takes several columns, so these clicks add up. The weight further down
        // uses the latest value and keeps one column, where a second click replaces the first.
        for (int i = 0; i < 3; ++i)
            ClickTitle(grid, columns.at(i));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOk"))); // the weight not yet associated
        // Moves on to the formula's next item, and the grid then offers the columns of that item
        // instead.
        Speed(f, "btnRight");
        EXPECT_EQ(GridFields(grid), columns.mid(3));
        ClickTitle(grid, columns.at(3));
        ClickTitle(grid, columns.at(4)); // latest value: one column, the last clicked
    }).Click(QStringLiteral("btnOk"));
    script.ExpectMessage(QStringLiteral("You must associate all Trait(s) with a field before creating a calculated field"));
    ASSERT_TRUE(ApplyFormula(formula, Browse.get(), nullptr));
    script.Verify();
    EXPECT_EQ(formula.FormulaID, QString::number(id));
    // Items are replaced by f0, f1 and so on in the order they occur, and operators keep their
    // stored text, which is why a blank follows the slash and none stands before it. Operators are
    // not counted as items.
    EXPECT_EQ(formula.Expression, QStringLiteral("f0/ f1"));
    ASSERT_EQ(formula.Count(), 2);
    EXPECT_EQ(formula.Item(0)->Columns(), columns.mid(0, 3));
    EXPECT_EQ(formula.Item(1)->Columns(), QStringList{columns.at(4)});
    EXPECT_EQ(formula.Item(1)->ItemID, -1);

    // The column is added as the browse view adds one, then filled.
    const QString column = CalculatedColumnName(formula, 1);
    EXPECT_EQ(column, QStringLiteral("C%1~(Calc 1)").arg(id));
    // The query is closed while the table is altered, and opened again so that its field list
    // includes the new column.
    Browse->Close();
    ExecuteWorkSQL(QStringLiteral("ALTER TABLE SA_Browse ADD COLUMN [%1] DOUBLE").arg(column));
    Browse->Open();
    struct Case {
        // Says what goes into the column when no value can be worked out: 1 leaves it null, 2
        // writes 0, 3 writes -999999.
        int missingUse;
        QStringList values;
    };
    // A01: (10 x 10 + 20 x 20) / 30 / 100; A02 has no fat depth and no February weight: a division by 0;
    // A03: 5 alone (the text "x" is no number) over no weight.
    for (const Case& c : {Case{1, {"0.17", "NULL", "NULL"}}, Case{2, {"0.17", "0", "0"}}, Case{3, {"0.17", "-999999", "-999999"}}}) {
        int steps = 0;
        // A01 gives 500 / 30 = 16.67, divided by 100 that is 0.1667, kept to two decimals as 0.17.
        // The same column is filled again in each round, so a value that was not overwritten would
        // show up in the next comparison. The callback last reports 3, one step per animal.
        CalculateFormulaColumn(formula, Browse.get(), column, c.missingUse, 2, [&](int done) { steps = done; });
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(Rows(QStringLiteral("SELECT [%1] FROM SA_Browse ORDER BY VisualID").arg(column), TavWorkDBName), c.values) << c.missingUse;
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_Browse"), TavWorkDBName).toInt(), 3);
}

// A formula over a trait the browse lacks: the missing list, answered No; then deleting the formula.
TEST_F(Formulas, MissingItemsAreListedAndAFormulaIsDeleted)
{
    MakeBrowse({QStringLiteral("T611~01/01/2024")}, {{"A01", "3"}});
    StoreFormula(QStringLiteral("Eye per fat"), {E(fkTrait, QStringLiteral("613")), E(fcDivide, QStringLiteral("/ ")), E(fkTrait, QStringLiteral("611"))});
    StoreFormula(QStringLiteral("Other"), {E(fkTrait, QStringLiteral("611"))});
    TFormulaObj formula;
    TTestScript script;
    // The messages below follow these steps: OK with nothing chosen, the missing list on picking
    // the formula, OK with nothing associated, and the question on delete. The No to the missing
    // list is what keeps the apply panel hidden.
    script.ExpectForm(QStringLiteral("fmFormulaApply")).Do([&](TForm& f) {
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOk"))); // nothing chosen
        FormDriving::Pick(f, QStringLiteral("cbxFormulaList"), QStringLiteral("Eye per fat"));
        EXPECT_FALSE(FindControl<TPanel>(&f, QStringLiteral("pnlApply"))->isVisible());
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOk")));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnDelete")));
        auto* list = FindControl<TComboBox>(&f, QStringLiteral("cbxFormulaList"));
        EXPECT_EQ(list->Items().Count(), 1);
        EXPECT_EQ(list->Items().Strings(0), QStringLiteral("Other"));
        EXPECT_FALSE(FindControl<TPanel>(&f, QStringLiteral("pnlApply"))->isVisible());
    }).Click(QStringLiteral("btnCancel"));
    script.ExpectMessage(QStringLiteral("You must select a formula before creating a calculated field"));
    script.ExpectMessage(QStringLiteral("The following field(s) could not be found the current trait browser:\r\n\r\n1) Eye muscle\r\n\r\nDo you still want to proceed?"))
        .Answer(mrNo);
    script.ExpectMessage(QStringLiteral("You must associate all Trait(s) with a field before creating a calculated field"));
    script.ExpectMessage(QStringLiteral("Do you want to delete the formula \"Eye per fat\"?")).Answer(mrYes);
    EXPECT_FALSE(ApplyFormula(formula, Browse.get(), nullptr));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT FormulaName FROM SA_Formula")), QStringList{"Other"});
    // Four element rows were stored, three of them for the deleted formula, so the one left shows
    // that deleting takes the elements along.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_FormulaRecs")).toInt(), 1);
}

// An average over a column without a date next to dated ones is refused: the columns could not be put
// in date order.
TEST_F(Formulas, AnUndatedColumnIsNotAveragedWithOthers)
{
    // The second column carries a merge tag where the date would be. It belongs to the same trait
    // and is therefore offered in the grid next to the dated one.
    MakeBrowse({QStringLiteral("T611~01/01/2024"), QStringLiteral("T611~(Merge 1)")}, {{"A01", "3", "4"}});
    StoreFormula(QStringLiteral("Sum of fat"), {E(fkTrait, QStringLiteral("611"), 2), E(fcAdd, QStringLiteral("+ ")), E(fkConstant, QStringLiteral("1 "))});
    TFormulaObj formula;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmFormulaApply")).Do([&](TForm& f) {
        FormDriving::Pick(f, QStringLiteral("cbxFormulaList"), QStringLiteral("Sum of fat"));
        auto* grid = FindControl<TDBGrid>(&f, QStringLiteral("grdTraitList"));
        ClickTitle(grid, QStringLiteral("T611~01/01/2024"));
        // This click is refused with the message, and the association made before it stays, so OK
        // can still finish with one column.
        ClickTitle(grid, QStringLiteral("T611~(Merge 1)"));
    }).Click(QStringLiteral("btnOk"));
    script.ExpectMessage(QStringLiteral("has no date"));
    ASSERT_TRUE(ApplyFormula(formula, Browse.get(), nullptr));
    script.Verify();
    // A constant goes into the expression as its stored text, blank included, and does not become
    // an item: f0 is the sole placeholder.
    EXPECT_EQ(formula.Expression, QStringLiteral("f0+ 1 "));
    EXPECT_EQ(formula.Item(0)->Columns(), QStringList{QStringLiteral("T611~01/01/2024")});
}

// ---- the graph ----

// Three weighings, the second animal lacking the middle one; the average with and without zeros.
TEST_F(Formulas, TheGraphDrawsTheAnimalsAndTheAverage)
{
    ResetFormatSettings();
    const QStringList weights = {QStringLiteral("W-1~01/01/2024"), QStringLiteral("W-1~01/02/2024"), QStringLiteral("W-1~01/03/2024")};
    // A02 has a real zero in January and nothing in February, and A03 has no weight at all. These
    // cells decide the point counts and the averages below.
    MakeBrowse(weights + QStringList{QStringLiteral("C9~(Calc 1)")}, {{"A01", "10", "20", "30", "1"}, {"A02", "0", "", "36", ""}, {"A03", "", "", "", ""}});
    // The graph starts on the animal the query stands on, so the query is placed on the second one
    // first, to tell this from simply taking the first row.
    Browse->Locate(QStringLiteral("VisualID"), Variant(QStringLiteral("A02")));
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitBrowseGraph")).Do([&](TForm& f) {
        auto* graph = dynamic_cast<TfmTraitBrowseGraph*>(&f);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(f.Caption(), QStringLiteral("Trait Browser"));
        EXPECT_EQ(graph->Chart().Title.Text.value(0), QStringLiteral("W-1"));
        EXPECT_EQ(graph->cbxAnimals->Text(), QStringLiteral("A02"));
        EXPECT_EQ(graph->cbxCompareTo->Items().Count(), 4);
        ASSERT_EQ(graph->Series1->Count(), 2) << "the missing middle weight is no point";
        EXPECT_EQ(graph->Series1->XValue(0), EncodeDate(2024, 1, 1));
        EXPECT_EQ(graph->Series1->YValue(0), 0);
        EXPECT_EQ(graph->Series1->XValue(1), EncodeDate(2024, 3, 1));
        EXPECT_EQ(graph->Series1->YValue(1), 36);
        EXPECT_FALSE(graph->Series2->ShowInLegend);
        FormDriving::Pick(f, QStringLiteral("cbxCompareTo"), QStringLiteral("A01"));
        EXPECT_EQ(graph->Series2->Count(), 3) << "the calculated column has no date";
        EXPECT_EQ(graph->Series2->Title, QStringLiteral("A01"));
        EXPECT_FALSE(graph->Series3->ShowInLegend);
        graph->chkShowAverage->click();
        ASSERT_EQ(graph->Series3->Count(), 3);
        EXPECT_TRUE(graph->Series3->ShowInLegend);
        // January has 10 and a zero that is left out, so the mean is 10. February has 20 alone.
        // March is (30 + 36) / 2 = 33.
        EXPECT_EQ(graph->Series3->YValue(0), 10) << "zeros and empty cells left out";
        EXPECT_EQ(graph->Series3->YValue(1), 20);
        EXPECT_EQ(graph->Series3->YValue(2), 33);
        graph->chkIncludeZero->click();
        // With zeros included the empty cells count as 0 too, and the divisor is all three
        // animals: January is (10 + 0 + 0) / 3 and March is (30 + 36 + 0) / 3 = 22, even though
        // A03 was never weighed.
        EXPECT_NEAR(graph->Series3->YValue(0), 10.0 / 3, 1e-9);
        EXPECT_NEAR(graph->Series3->YValue(2), 66.0 / 3, 1e-9);
        graph->chkShowAverage->click();
        EXPECT_EQ(graph->Series3->Count(), 0);
    }).Click(QStringLiteral("CloseButton"));
    // These two messages come from the first two calls below, which return false without opening a
    // form. The form queued above them is met last, by the third call.
    script.ExpectMessage(QStringLiteral("You have no fields selected for printing."));
    script.ExpectMessage(QStringLiteral("You can only graph fields of the same Trait Type"));
    EXPECT_FALSE(OpenTraitBrowseGraph(Browse.get(), nullptr, {}));
    EXPECT_FALSE(OpenTraitBrowseGraph(Browse.get(), nullptr, {weights.at(0), QStringLiteral("T611~01/01/2024")}));
    // The calculated column may stand among the weights: it is not taken for a second trait type,
    // and having no date it adds no point.
    EXPECT_TRUE(OpenTraitBrowseGraph(Browse.get(), nullptr, weights + QStringList{QStringLiteral("C9~(Calc 1)")}));
    script.Verify();
    EXPECT_EQ(Browse->FieldByName("VisualID")->AsString(), QStringLiteral("A02")) << "back on the animal";
}

} // namespace
