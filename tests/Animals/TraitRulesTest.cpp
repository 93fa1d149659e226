// The rules behind the measured items: formula grammar, import texts, ranges and the marks of records,
// the cascading deletes, the keys under which trait, weight and breed value records are written singly
// and by group, the client's marks of use and the LAMBPLAN set; each job whole or not at all.

#include "Livestock/Traits/TraitRules.h"
#include "tests/Animals/AnimalsFixture.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

TFormulaElement Element(int type, const QString& text = QString(), int breedValue = -1)
{
    // Indexed by element type, so the order must follow the type numbers: 0 is the placeholder, 1
    // to 4 are the operators, 5 and 6 the parentheses. Types 7 and 8 have no fixed symbol and
    // bring their own text.
    static const char* symbols[] = {" ", "+ ", "- ", "/ ", "x ", "( ", ") "};
    TFormulaElement e;
    e.Type = type;
    e.BreedValueID = breedValue;
    // Each element's text ends in one space, so the texts joined in order read as the formula;
    // "A", "x" and "2" give "A x 2 ".
    e.Text = type <= feClose ? QString::fromLatin1(symbols[type]) : text + QLatin1Char(' ');
    return e;
}

// A formula from its words: A and B are breed values 901 and 902, numbers are constants; the
// placeholder is added at the end.
QList<TFormulaElement> Formula(const QString& words)
{
    // "A + B" becomes four elements: 7 with breed value 901, 1, 7 with 902, and the placeholder 0.
    // The tests of the stored index show three rows for it, so the placeholder is not written.
    QList<TFormulaElement> elements;
    for (const QString& w : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The empty first entry keeps each symbol's index equal to its element type: "+" is found
        // at 1 and ")" at 6. Words from the split are not empty, so none can match entry 0.
        static const QStringList symbols = {QString(), "+", "-", "/", "x", "(", ")"};
        const int symbol = int(symbols.indexOf(w));
        // An operand is not in the list and gives -1, which falls through to the breed value and
        // constant branches.
        if (symbol > 0)
            elements << Element(symbol);
        else if (w == QLatin1String("A") || w == QLatin1String("B"))
            elements << Element(feBreedValue, w, w == QLatin1String("A") ? 901 : 902);
        else
            elements << Element(feConstant, w);
    }
    // The grammar and the save are given the list with its placeholder at the end, so a formula
    // without it would not be the input these tests mean to check.
    elements << Element(feNone);
    return elements;
}

class TraitRules : public AnimalsFixture {
protected:
    // Runs one statement per row, so the head has to end with VALUES and each row brings its own
    // parentheses.
    void ExecRows(const QString& head, const QStringList& rows)
    {
        for (const QString& row : rows)
            Exec(head + row);
    }
    // A trait row of the list; type "N", "T", "L", "B" or "D", create type "S" or "M".
    void Trait(int id, const QString& name, const QString& type, const QString& create, bool applyRange = false, double from = 0, double to = 0)
    {
        // Writes the row without going through the rules, so a test can set up any mix of type and
        // range. The short name is the first eight characters of the long one, and the range is
        // stored even when it is not applied.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, ApplyRange, RangeFrom, "
                                  "RangeTo, IsCurrent, IsNotDeletable, IsBreedPlan, IsLambPlan) VALUES (1, :ID, :Name, :Short, :Type, :Create, :Apply, :From, "
                                  ":To, -1, 0, 0, 0)"),
                   {{"ID", id},
                    {"Name", name},
                    {"Short", name.left(8)},
                    {"Type", type},
                    {"Create", create},
                    {"Apply", applyRange, ftBoolean},
                    {"From", from, ftFloat},
                    {"To", to, ftFloat}});
    }
    void TraitRec(int animal, int trait, TDateTime date, const QVariant& rate, const QString& text = QString(), const QVariant& mark = QVariant())
    {
        // Stores the mark exactly as given, without checking it against the trait's range; the
        // re-marking tests need records whose mark is missing or out of date. An empty text and an
        // empty variant are both written as NULL, so a record can lack its rate, its text or its
        // mark.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate, TextValue, IsValidTrait) VALUES (1, :A, :T, :D, :R, "
                                  ":X, :M)"),
                   {{"A", animal},
                    {"T", trait},
                    {"D", date, ftDateTime},
                    {"R", rate, ftFloat},
                    {"X", text.isEmpty() ? QVariant() : QVariant(text), ftString},
                    {"M", mark, ftBoolean}});
    }
    void Task(int id, const QString& name, const QList<std::pair<int, QString>>& items)
    {
        // The items are numbered from 1 in the order given. The letter beside each number tells a
        // trait ("T") from a weight ("W"), because the two have separate lists and may share a
        // number.
        Exec(QStringLiteral("INSERT INTO SA_TaskList (ClientID, TaskID, TaskName) VALUES (1, %1, '%2')").arg(id).arg(name));
        for (int i = 0; i < items.size(); ++i)
            Exec(QStringLiteral("INSERT INTO SA_TaskRecs (ClientID, TaskID, [Order], TraitID, TraitType) VALUES (1, %1, %2, %3, '%4')")
                     .arg(id)
                     .arg(i + 1)
                     .arg(items.at(i).first)
                     .arg(items.at(i).second));
    }
    QStringList Definitions()
    {
        // One flat list of every table a trait delete may touch. Each query has a fixed order, so
        // two snapshots are equal when the rows are equal, whatever order the database would
        // return them in.
        return Rows("SELECT TraitID, TraitLongName FROM SA_TraitList ORDER BY TraitID") + Rows("SELECT TaskID, TaskName FROM SA_TaskList ORDER BY TaskID")
             + Rows("SELECT TaskID, [Order], TraitID, TraitType FROM SA_TaskRecs ORDER BY TaskID, [Order]")
             + Rows("SELECT FormulaID, FormulaName FROM SA_Formula ORDER BY FormulaID")
             + Rows("SELECT FormulaID, [Order], ElementType, [Value] FROM SA_FormulaRecs ORDER BY FormulaID, [Order]")
             + Rows("SELECT AnimalID, TraitID, TheDate, Rate, TextValue FROM SA_TraitRecs ORDER BY AnimalID, TraitID, TheDate");
    }
};

} // namespace

TEST(FormulaGrammar, EachRuleHasItsMessage)
{
    // The words are read by Formula, so they need spaces between all symbols and operands.
    struct Case {
        const char* words;
        const char* message; // one of the errors; nullptr: valid
    };
    const Case cases[] = {
        {"( A )", "Operand(s) with no operator on left or right."},
        {"A +", "operator(s) with no operand on the right."},
        {"+ A", "operator(s) with no operand on the left."},
        {"A ( B )", "'(' not preceeded by an operator."},
        {"A", "Formula is incomplete."},
        {"( A + B", "Numbers of '(' and ')' are mismatched."},
        {"A + x B", "Adjoining operators are present."},
        {"A B + 2", "Adjoining operands are present."},
        {"A + ( )", "Parentheses does not contain any operators or operands."},
        {"( A + B ) 2", "')' not leading by an operator."},
        {"A x ( B + 2 )", nullptr},
        {"A / 2 - B", nullptr},
    };
    for (const Case& c : cases) {
        // A faulty formula may break several rules at once, so the test looks for the expected
        // message among the errors and does not ask for it alone. A valid formula must give an
        // empty list.
        const QStringList errors = FormulaErrors(Formula(QString::fromLatin1(c.words)));
        if (c.message)
            EXPECT_TRUE(errors.contains(QString::fromLatin1(c.message))) << c.words << ": " << errors.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(errors.isEmpty()) << c.words << ": " << errors.join(QLatin1Char('|')).toStdString();
    }
    // Here the whole list is compared: a lone operand breaks this one rule and no other.
    EXPECT_EQ(FormulaErrors(Formula(QStringLiteral("A"))), QStringList{QStringLiteral("Formula is incomplete.")});
    // Each line ends with a carriage return and line feed, the last one included.
    EXPECT_EQ(NumberedErrors({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("1) a\r\n2) b\r\n"));
}

TEST(ImportTexts, DatesOfImportFiles)
{
    // The empty variant here is not passed to the parser; the null default is asked for by the
    // second argument.
    const QVariant none;
    struct Case {
        const char* text;
        bool yearFirst;
        int y, m, d; // 0: the default (null)
    };
    // Eight digits are read as day, month, year or, with the flag, as year, month, day. Eight
    // zeros, a month 13 and a text one character short of the slashed form give the default.
    const Case cases[] = {{"00000000", false, 0, 0, 0}, {"31122023", false, 2023, 12, 31}, {"20231231", true, 2023, 12, 31},
                          {"31132023", false, 0, 0, 0}, {"31/12/2023", false, 2023, 12, 31}, {"31/12/202", false, 0, 0, 0}};
    for (const Case& c : cases) {
        // The second argument chooses what an unreadable text becomes: null when true, today's
        // date when false, as the "123" line below the loop shows.
        const QVariant v = ParseImportDate(QString::fromLatin1(c.text), true, c.yearFirst);
        if (c.y == 0)
            EXPECT_TRUE(v.isNull()) << c.text;
        else
            EXPECT_EQ(v.toDouble(), double(EncodeDate(c.y, c.m, c.d))) << c.text;
    }
    EXPECT_EQ(ParseImportDate(QStringLiteral("123"), false, false).toDouble(), double(Date()));
    // A text of the full slashed shape that names no real day raises an error and does not fall
    // back to the default, unlike the digits 31132023 above.
    EXPECT_THROW(ParseImportDate(QStringLiteral("31/02/2023"), true, false), EConvertError);
}

TEST(ImportTexts, FieldsOfACommaSeparatedLine)
{
    struct Case {
        const char* line;
        QStringList fields;
    };
    // A comma inside quotes does not split and the quotes are dropped. Blanks around a field are
    // trimmed. A closing comma adds an empty last field, but a comma followed by a single blank
    // adds none, and an empty line has no fields at all.
    const Case cases[] = {{"a,b,", {"a", "b", ""}}, {"a,\"b,c\"", {"a", "b,c"}}, {"a, ", {"a"}}, {"", {}}, {" x , y ", {"x", "y"}}};
    for (const Case& c : cases)
        EXPECT_EQ(SplitCSVLine(QString::fromLatin1(c.line)), c.fields) << c.line;
    EXPECT_EQ(SplitListItems(QStringLiteral("Red,Blue")), (QStringList{"Red", "Blue"}));
    // List items follow another rule than the fields above: the closing comma ends the last item
    // and does not start an empty one.
    EXPECT_EQ(SplitListItems(QStringLiteral("Red,Blue,")), (QStringList{"Red", "Blue"}));
    // The stored form of a list: items trimmed, sorted and each followed by a comma.
    EXPECT_EQ(JoinListItems({" Red", "Blue "}), QStringLiteral("Blue,Red,"));
}

TEST(Ranges, BoundsAreComparedAtFourDecimals)
{
    struct Case {
        double value;
        bool in;
    };
    // Both bounds belong to the range. Rounded to four decimals 1.49999 becomes 1.5 and is in,
    // while 1.4999 stays as it is and is out.
    for (const Case c : {Case{1.5, true}, Case{2.5, true}, Case{2.51, false}, Case{1.49999, true}, Case{1.4999, false}, Case{-99, false}})
        EXPECT_EQ(InRange(c.value, 1.5, 2.5), c.in) << c.value;
}

// A range widened from 1..5 to 1..6 re-marks only the records whose mark changes; unchanged bounds
// re-mark nothing; clearing the range empties the marks.
TEST_F(TraitRules, ARangeChangeRemarksOnlyWhatChanges)
{
    // The list row keeps the bounds 1 to 5 throughout; the new bounds reach the rules as
    // arguments, which is how 5.5 can become valid.
    Trait(500, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"), true, 1, 5);
    const TDateTime d = Day(2024, 3, 1);
    TraitRec(1, 500, d, 3, QString(), true);
    TraitRec(2, 500, d, 5.5, QString(), false);
    TraitRec(3, 500, d, 7, QString(), false);
    TraitRec(4, 500, d, 0.5, QString(), QVariant());
    // Counts before anything is written. Rate 3 is marked valid and stays so, 7 is marked invalid
    // and stays so, 5.5 turns valid, and 0.5 has no mark and counts as a change to invalid.
    const TRemarkCounts counts = CountTraitRemarks(500, 1, 6);
    EXPECT_EQ(counts.ToInvalid, 1); // 0.5, unmarked so far
    EXPECT_EQ(counts.ToValid, 1);   // 5.5
    RemarkTraitRecords(500, 1, 6);
    const QString marks = QStringLiteral("SELECT AnimalID, IsValidTrait FROM SA_TraitRecs ORDER BY AnimalID");
    const QStringList after = Rows(marks);
    EXPECT_EQ(after, (QStringList{"1|True", "2|True", "3|False", "4|False"}));
    // After the re-marking no record's mark differs from what 1 to 6 asks for, so both counts are
    // zero.
    const TRemarkCounts again = CountTraitRemarks(500, 1, 6);
    EXPECT_EQ(again.ToInvalid + again.ToValid, 0);
    // Unlike the counts before it, this one tells how many marks exist, not how many would change.
    const TRemarkCounts marked = CountTraitMarks(500);
    EXPECT_EQ(marked.ToInvalid, 2);
    EXPECT_EQ(marked.ToValid, 2);
    // Clearing sets NULL, which is different from invalid: the records then carry no judgement.
    ClearTraitMarks(500);
    EXPECT_EQ(Rows(marks), (QStringList{"1|NULL", "2|NULL", "3|NULL", "4|NULL"}));
}

// Renaming a list item changes the records of every trait holding the old text, quotes of both kinds
// included; deleting an item deletes them.
TEST_F(TraitRules, ListItemRenamesAndDeletesReachEveryTrait)
{
    // Two trait types, list and text, hold the same value, so the test can show that the match is
    // by text and not by trait or type.
    Trait(500, QStringLiteral("Colour"), QStringLiteral("L"), QStringLiteral("S"));
    Trait(501, QStringLiteral("Coat"), QStringLiteral("T"), QStringLiteral("S"));
    // Both kinds of quote are in the old and the new text, so a statement built by joining strings
    // would be cut short by one of them.
    const QString quoted = QStringLiteral("Red \"dark\" 'old'");
    TraitRec(1, 500, Day(2024, 1, 1), QVariant(), quoted);
    TraitRec(2, 501, Day(2024, 1, 1), QVariant(), quoted);
    TraitRec(3, 500, Day(2024, 1, 1), QVariant(), QStringLiteral("Green"));
    RenameListItemRecords(quoted, QStringLiteral("Blue 'x' \"y\""));
    EXPECT_EQ(Rows("SELECT AnimalID, TextValue FROM SA_TraitRecs ORDER BY AnimalID"), (QStringList{"1|Blue 'x' \"y\"", "2|Blue 'x' \"y\"", "3|Green"}));
    // Takes both renamed records in one call, again without naming a trait; Green stays.
    DeleteListItemRecords(QStringLiteral("Blue 'x' \"y\""));
    EXPECT_EQ(Rows("SELECT AnimalID, TextValue FROM SA_TraitRecs ORDER BY AnimalID"), QStringList{"3|Green"});
}

// Deleting a trait takes its records, its task rows (an emptied task goes, the others are numbered
// again from 1) and the formulas with a trait element naming it; a weight row or constant of the same
// number stays.
TEST_F(TraitRules, ATraitDeleteCascades)
{
    Trait(500, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"));
    Trait(501, QStringLiteral("Coat"), QStringLiteral("T"), QStringLiteral("S"));
    // The weight 502 and the weight row 500 in task 601 check that the type letter is part of the
    // match, not the number alone.
    Exec("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, WeightShortName) VALUES (1, 502, 'W', 'W')");
    Task(600, QStringLiteral("Only"), {{500, "T"}});
    // Rows 1 to 4 are trait 501, trait 500, weight 502 and weight 500. Removing row 2 leaves 1, 3
    // and 4, which must become 1, 2 and 3.
    Task(601, QStringLiteral("Several"), {{501, "T"}, {500, "T"}, {502, "W"}, {500, "W"}});
    ExecRows("INSERT INTO SA_Formula (ClientID, FormulaID, FormulaName) VALUES ", {"(1, 700, 'Uses')", "(1, 701, 'Constant')"});
    // Both elements hold the value 500, but type 7 names the trait and type 8 is the plain number.
    // Formula 700 therefore goes and 701 stays.
    ExecRows("INSERT INTO SA_FormulaRecs (ClientID, FormulaID, [Order], ElementType, [Value]) VALUES ", {"(1, 700, 1, 7, '500')", "(1, 701, 1, 8, '500')"});
    TraitRec(1, 500, Day(2024, 1, 1), 2);
    TraitRec(1, 501, Day(2024, 1, 1), QVariant(), QStringLiteral("Fine"));
    DeleteTraitItem(500);
    EXPECT_EQ(Rows("SELECT TaskID, TaskName FROM SA_TaskList"), QStringList{"601|Several"});
    EXPECT_EQ(Rows("SELECT [Order], TraitID, TraitType FROM SA_TaskRecs ORDER BY [Order]"), (QStringList{"1|501|T", "2|502|W", "3|500|W"}));
    EXPECT_EQ(Rows("SELECT FormulaID FROM SA_Formula"), QStringList{"701"});
    EXPECT_EQ(Rows("SELECT TraitID FROM SA_TraitRecs"), QStringList{"501"});
    EXPECT_EQ(Rows("SELECT TraitID FROM SA_TraitList"), QStringList{"501"});
}

// A failure at any statement of a trait delete leaves definitions, tasks, formulas and records as they
// were.
TEST_F(TraitRules, AFailedTraitDeleteLeavesEverything)
{
    Trait(500, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"));
    Trait(501, QStringLiteral("Coat"), QStringLiteral("T"), QStringLiteral("S"));
    // The data is laid out so that every step in the list below really has work to do. Task 600
    // loses its last row and so causes a task delete; in task 601 the deleted trait comes first,
    // so row 2 must be renumbered. Without that, the matching fault would not be hit and the
    // expected exception would not come.
    Task(600, QStringLiteral("Only"), {{500, "T"}});
    Task(601, QStringLiteral("Several"), {{500, "T"}, {501, "T"}});
    Exec("INSERT INTO SA_Formula (ClientID, FormulaID, FormulaName) VALUES (1, 700, 'Uses')");
    Exec("INSERT INTO SA_FormulaRecs (ClientID, FormulaID, [Order], ElementType, [Value]) VALUES (1, 700, 1, 7, '500')");
    TraitRec(1, 500, Day(2024, 1, 1), 2);
    const QStringList before = Definitions();
    using TestSupport::TWriteKind;
    // One entry for each table and kind of write in the cascade; a new write added to the delete
    // needs its own entry here and, if necessary, data that triggers it.
    const std::pair<const char*, TWriteKind> steps[] = {{"SA_TraitRecs", TWriteKind::Delete}, {"SA_TaskRecs", TWriteKind::Delete},
                                                        {"SA_TaskList", TWriteKind::Delete},  {"SA_TaskRecs", TWriteKind::Update},
                                                        {"SA_FormulaRecs", TWriteKind::Delete}, {"SA_Formula", TWriteKind::Delete},
                                                        {"SA_TraitList", TWriteKind::Delete}};
    for (const auto& [table, kind] : steps) {
        SCOPED_TRACE(table);
        // The fault is held by a variable of the loop body, so it ends with the round and the next
        // one starts without it.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QLatin1String(table), kind, 1);
        EXPECT_ANY_THROW(DeleteTraitItem(500));
        EXPECT_EQ(Definitions(), before);
    }
    // The same call without a fault must change the snapshot, which shows that the equal snapshots
    // above come from undone work and not from a delete that finds nothing.
    DeleteTraitItem(500);
    EXPECT_NE(Definitions(), before);
}

// A breed index save that fails at any element of its formula leaves the index as it was.
TEST_F(TraitRules, AFailedBreedIndexSaveLeavesTheIndex)
{
    Exec("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 71, 'Merino')");
    ExecRows("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName, Sex) VALUES ", {"(1, 901, 'A', 'B')", "(1, 902, 'B', 'B')"});
    TBreedDefinition index;
    index.LongName = QStringLiteral("Index");
    index.ShortName = QStringLiteral("I");
    index.Sex = QStringLiteral("B");
    index.BreedIDs = {71};
    // The returned number is kept in the definition, so the later saves replace this index and do
    // not add a second one.
    index.ID = SaveBreedIndex(index, Formula(QStringLiteral("A + B")));
    const QString stored = QStringLiteral("SELECT [Order], ElementType, BreedValueID, [Value] FROM SA_BreedIndexesValues ORDER BY [Order]");
    const QStringList before = Rows(stored) + Rows("SELECT BreedIndexID, LongName FROM SA_BreedIndexes");
    // Element rows are numbered from 0. An element that is not a breed value has -1 as its breed
    // value, and one that is not a constant has the value 0.
    EXPECT_EQ(Rows(stored), (QStringList{"0|7|901|0", "1|1|-1|0", "2|7|902|0"}));
    // The new formula has seven elements against the old three, so a failure at the first to the
    // fifth insert strikes while part of the formula is still to be written. The old rows and the
    // old name must both be back afterwards.
    for (int nth = 1; nth <= 5; ++nth) {
        SCOPED_TRACE(nth);
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_BreedIndexesValues"), TestSupport::TWriteKind::Insert, nth);
        index.LongName = QStringLiteral("Changed");
        EXPECT_ANY_THROW(SaveBreedIndex(index, Formula(QStringLiteral("A x ( B + 2 )"))));
        EXPECT_EQ(Rows(stored) + Rows("SELECT BreedIndexID, LongName FROM SA_BreedIndexes"), before);
    }
    SaveBreedIndex(index, Formula(QStringLiteral("A x ( B + 2 )")));
    // The elements in order: A, times, open, B, plus, the constant 2 in the value column, close.
    EXPECT_EQ(Rows(stored), (QStringList{"0|7|901|0", "1|4|-1|0", "2|5|-1|0", "3|7|902|0", "4|1|-1|0", "5|8|-1|2", "6|6|-1|0"}));
}

// A breed value delete takes its breeds and the animals' records of it; one used by an index is named.
TEST_F(TraitRules, ABreedValueDeleteTakesItsRecords)
{
    // The long names match the words A and B that Formula turns into 901 and 902.
    ExecRows("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName, Sex) VALUES ", {"(1, 901, 'A', 'B')", "(1, 902, 'B', 'B')"});
    ExecRows("INSERT INTO SA_BreedValuesBreeds (ClientID, BreedValueID, BreedID) VALUES ", {"(1, 901, 71)", "(1, 902, 71)"});
    ExecRows("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, Rate) VALUES ", {"(1, 1, 901, 2)", "(1, 1, 902, 3)"});
    TBreedDefinition index;
    index.LongName = QStringLiteral("Uses B");
    SaveBreedIndex(index, Formula(QStringLiteral("B x 2")));
    // The lookup goes through the formula elements of the indexes and returns their long names, so
    // a caller can tell which index still needs the value.
    EXPECT_EQ(GetBreedIndexesUsingValue(902), QStringList{QStringLiteral("Uses B")});
    EXPECT_TRUE(GetBreedIndexesUsingValue(901).isEmpty());
    // 901 is deleted since no index uses it. The rows of 902 stand beside it in all three tables
    // and must be left alone.
    DeleteBreedValue(901);
    EXPECT_EQ(Rows("SELECT BreedValueID FROM SA_BreedValueRecs"), QStringList{"902"});
    EXPECT_EQ(Rows("SELECT BreedValueID FROM SA_BreedValuesBreeds"), QStringList{"902"});
    EXPECT_EQ(Rows("SELECT BreedValueID FROM SA_BreedValues"), QStringList{"902"});
}

// A task is written with its items in order; an item naming nothing leaves its number unused.
TEST_F(TraitRules, ATaskIsSavedWithItsItemsInOrder)
{
    Trait(500, QStringLiteral("Colour"), QStringLiteral("L"), QStringLiteral("S"));
    Exec("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, WeightShortName) VALUES (1, 502, 'Weaning', 'W')");
    // The flag beside each name says whether it is a weight. The number -1 asks for a new task,
    // whose number is returned, and an empty comment is stored as NULL.
    const int id = SaveTask(-1, QStringLiteral("Both"), QString(), {{QStringLiteral("Weaning"), true}, {QString(), false}, {QStringLiteral("Colour"), false}});
    EXPECT_EQ(Rows(QStringLiteral("SELECT TaskName, Comment FROM SA_TaskList WHERE TaskID = %1").arg(id)), QStringList{"Both|NULL"});
    // The empty second item still uses up its position, so Colour is written with 3 and not with
    // 2.
    EXPECT_EQ(Rows("SELECT [Order], TraitID, TraitType FROM SA_TaskRecs ORDER BY [Order]"), (QStringList{"1|502|W", "3|500|T"}));
    // Saving under an existing number replaces the whole list of items; the old rows 1 and 3 would
    // otherwise remain beside the new one.
    SaveTask(id, QStringLiteral("Both"), QStringLiteral("note"), {{QStringLiteral("Colour"), false}});
    EXPECT_EQ(Rows("SELECT [Order], TraitID, TraitType FROM SA_TaskRecs ORDER BY [Order]"), QStringList{"1|500|T"});
}

// Trait records under their keys: a single trait keeps one row per animal, a multiple trait one per
// animal and date.
TEST_F(TraitRules, TraitRecordsAreKeptUnderTheirKeys)
{
    Trait(500, QStringLiteral("Horn"), QStringLiteral("N"), QStringLiteral("S"));
    Trait(501, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"));
    struct Case {
        int trait;
        int day1, day2;
        QStringList rows;
    };
    // The single trait moves its one row to the second date. The multiple trait overwrites when
    // both values fall on one day and keeps two rows when the days differ.
    const Case cases[] = {{500, 1, 2, {"500|2/01/2024|2"}}, {501, 1, 1, {"501|1/01/2024|2"}}, {501, 1, 2, {"501|1/01/2024|1", "501|2/01/2024|2"}}};
    for (const Case& c : cases) {
        Exec("DELETE FROM SA_TraitRecs");
        const TTraitDef def = LoadTraitDef(c.trait);
        TTraitValue value;
        // 0.4 of a day is 09:36. The second value has no time part, so the case with day 1 twice
        // ends in one row only if the time is left out of the key.
        value.Date = Day(2024, 1, c.day1) + 0.4;
        value.Number = 1;
        WriteTraitRecord(7, def, value);
        value.Date = Day(2024, 1, c.day2);
        value.Number = 2;
        WriteTraitRecord(7, def, value);
        EXPECT_EQ(Rows("SELECT TraitID, TheDate, Rate FROM SA_TraitRecs ORDER BY TheDate"), c.rows) << c.trait << " " << c.day1 << " " << c.day2;
    }
    // These are the two rows left by the last case. The trait has no range to apply, and its
    // records are marked valid.
    EXPECT_EQ(Rows("SELECT IsValidTrait FROM SA_TraitRecs"), (QStringList{"True", "True"}));
}

// A date trait without its date is refused, not stored with an undefined date.
TEST_F(TraitRules, ADateTraitNeedsItsDate)
{
    Trait(503, QStringLiteral("Tagged"), QStringLiteral("D"), QStringLiteral("S"));
    TTraitValue value;
    // The date of the record and the date that is the trait's value are separate members; here the
    // first is set and the second is not.
    value.Date = Day(2024, 1, 1);
    EXPECT_THROW(WriteTraitRecord(7, LoadTraitDef(503), value), Exception);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_TraitRecs").toInt(), 0);
    value.DateValue = Day(2023, 5, 4);
    WriteTraitRecord(7, LoadTraitDef(503), value);
    // The value goes into the column Date, beside the record's own TheDate.
    EXPECT_EQ(Rows("SELECT [Date] FROM SA_TraitRecs"), QStringList{"4/05/2023"});
}

// No record before the animal's latest transfer in to this client.
TEST_F(TraitRules, NothingBeforeTheTransferIn)
{
    AddAnimal(7, QStringLiteral("V7"));
    // An animal with no transfer gives zero, which as a date lies before any real record and so
    // sets no limit.
    EXPECT_EQ(FirstRecordDate(7), 0.0);
    // The literals are month first: 4, 9 and 12 March. The job of 12 March is the latest but has
    // another operation, so it does not count, and the later of the other two sets the limit.
    for (const char* row : {"(%1, 7, 1, #3/4/2024#, 1184)", "(%1, 7, 2, #3/9/2024#, 1184)", "(%1, 7, 3, #3/12/2024#, 1000)"})
        Exec(QStringLiteral("INSERT INTO SA_Jobs (ClientID, AnimalID, JobNo, TheDate, OperationID) VALUES ") + QString::fromLatin1(row).arg(CurrentClientID()));
    EXPECT_EQ(FirstRecordDate(7), double(Day(2024, 3, 9)));
}

// A weight added on a taken date replaces the plain weight there; an edited weight keeps its type and
// job and removes only the row it is moved over.
TEST_F(TraitRules, WeightsOnTakenDates)
{
    const TDateTime d1 = Day(2024, 2, 1), d2 = Day(2024, 2, 2);
    // A weight added this way gets weight type 0, the plain weight that a second one on the same
    // day replaces.
    AddWeightRecord(7, d1, 40, QString());
    EXPECT_EQ(WeightOnDate(7, d1), 40);
    AddWeightRecord(7, d1, 42, QStringLiteral("again"));
    EXPECT_EQ(Rows("SELECT WeightID, TheDate, Weight, Comment FROM SA_WeightRecs"), QStringList{"0|1/02/2024|42|again"});
    // Another type and a job number, written directly because the plain add has neither. The date
    // goes in as its day number and needs no date format.
    Exec(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, 7, %1, 555, 50, 9001)").arg(double(d2)));
    // The two extra arguments name the row being edited, which must not count as occupying its own
    // date. Nothing else is on that day, so the answer is -1 for no weight.
    EXPECT_EQ(WeightOnDate(7, d2, 555, d2), -1);
    // The row moves from d2 to d1, where the plain 42 stands. That one is removed, and the moved
    // row keeps type 555 and job 9001 with the new weight 51.
    EditWeightRecord(7, 555, d2, d1, 51, QString());
    EXPECT_EQ(Rows("SELECT WeightID, TheDate, Weight, JobNo FROM SA_WeightRecs"), QStringList{"555|1/02/2024|51|9001"});
}

// A breed value record replaces the animal's records of that breed value whatever their date, valid;
// a failure of the insert leaves the old record.
TEST_F(TraitRules, ABreedValueRecordReplacesTheAnimalsRecord)
{
    // Animal 8 has the same breed value, so a replacement that forgot the animal in its condition
    // would show in the result.
    ExecRows("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, TheDate, Rate) VALUES ", {"(1, 7, 901, #1/1/2024#, 1)", "(1, 8, 901, #1/1/2024#, 5)"});
    const QString rows = QStringLiteral("SELECT AnimalID, TheDate, Rate, BreedID, Accuracy, IsValidBreedValue FROM SA_BreedValueRecs ORDER BY AnimalID");
    const QStringList before = Rows(rows);
    {
        // The insert comes after the old record has been removed, so the old one survives a
        // failure here only when both belong to one transaction. The enclosing block ends the
        // fault before the real save.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_BreedValueRecs"), TestSupport::TWriteKind::Insert, 1);
        EXPECT_ANY_THROW(SaveBreedValueRecord(7, 901, Day(2024, 6, 1), 2.5, -1, 0, QString()));
        EXPECT_EQ(Rows(rows), before);
    }
    SaveBreedValueRecord(7, 901, Day(2024, 6, 1), 2.5, -1, 0, QString());
    // The new record is valid from the start, while the row of animal 8, inserted without a mark,
    // still reads False.
    EXPECT_EQ(Rows(rows), (QStringList{"7|1/06/2024|2.5|NULL|-1|True", "8|1/01/2024|5|NULL|NULL|False"}));
}

// The group entry: animals that lack the item on the date are skipped; a bad cell on any row writes
// nothing at all; a -99 is refused by a range.
TEST_F(TraitRules, GroupValuesAreCheckedFirstAndWrittenTogether)
{
    Trait(501, QStringLiteral("Score"), QStringLiteral("N"), QStringLiteral("M"), true, 0, 10);
    Trait(502, QStringLiteral("Coat"), QStringLiteral("T"), QStringLiteral("M"));
    const TDateTime d = Day(2024, 4, 1);
    TraitRec(1, 501, d, 3);
    TraitRec(2, 501, d, 4);
    TGroupRow score{LoadTraitDef(501), DateToStr(d), QStringLiteral("6"), QString()};
    TGroupRow coat{LoadTraitDef(502), DateToStr(d), QStringLiteral("fine"), QString()};
    // Each animal comes with the traits it already has on the date. Animals 1 and 2 have the
    // score, animal 3 has nothing and nobody has the coat.
    const QList<TGroupAnimal> animals = {{1, {501}}, {2, {501}}, {3, {}}};
    const QString stored = QStringLiteral("SELECT AnimalID, TraitID, Rate, TextValue FROM SA_TraitRecs ORDER BY AnimalID, TraitID");
    const QStringList before = Rows(stored);
    // Not a number, the -99 outside 0 to 10, and a value above the range.
    for (const char* bad : {"x", "-99", "11"}) {
        TGroupRow third = score;
        third.ValueText = QString::fromLatin1(bad);
        // The bad row is placed last, behind two good ones, so a function that checked and wrote
        // row by row would leave traces. The write repeats the check itself and throws, even when
        // the caller has not asked first.
        EXPECT_FALSE(CheckGroupRows({coat, score, third}).isEmpty()) << bad;
        EXPECT_THROW(ApplyGroupRows({coat, score, third}, animals), Exception) << bad;
        EXPECT_EQ(Rows(stored), before);
    }
    // The result counts the values written: the score for two animals, the coat for none.
    EXPECT_EQ(ApplyGroupRows({score, coat}, animals), 2);
    EXPECT_EQ(Rows(stored), (QStringList{"1|501|6|NULL", "2|501|6|NULL"}));
    {
        // The first animal's update succeeds and the second fails, so both must be back at 6 and
        // not one at 8.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_TraitRecs"), TestSupport::TWriteKind::Update, 2);
        score.ValueText = QStringLiteral("8");
        EXPECT_ANY_THROW(ApplyGroupRows({score}, animals));
        EXPECT_EQ(Rows(stored), (QStringList{"1|501|6|NULL", "2|501|6|NULL"}));
    }
    TTraitValue found;
    // On success the value is filled into the last argument; the false result for animal 3 is what
    // tells a missing record from one with a value.
    EXPECT_TRUE(FindRecordedValue(2, LoadTraitDef(501), d, found));
    EXPECT_EQ(found.Number, 6);
    EXPECT_FALSE(FindRecordedValue(3, LoadTraitDef(501), d, found));
}

// The client's marks: saving rewrites this client's marks only; unticking one trait leaves another
// client's mark.
TEST_F(TraitRules, ClientMarksKeepToTheCurrentClient)
{
    const int me = CurrentClientID(), other = me + 1;
    // The other client has both traits and this one has only 500, so a query without the client in
    // its condition would answer wrongly for 501.
    ExecRows("INSERT INTO SA_LocalTraits (ClientID, TraitID) VALUES ", {QStringLiteral("(%1, 500)").arg(me), QStringLiteral("(%1, 500)").arg(other), QStringLiteral("(%1, 501)").arg(other)});
    EXPECT_TRUE(IsTraitUsedInClient(500));
    EXPECT_FALSE(IsTraitUsedInClient(501));
    SetTraitUsedInClient(500, false);
    SetTraitUsedInClient(501, true);
    const QString marks = QStringLiteral("SELECT ClientID, TraitID FROM SA_LocalTraits ORDER BY ClientID, TraitID");
    EXPECT_EQ(Rows(marks), (QStringList{QStringLiteral("%1|501").arg(me), QStringLiteral("%1|500").arg(other), QStringLiteral("%1|501").arg(other)}));
    // The list passed is the complete new set: 501, marked a moment ago for this client, is not in
    // it and disappears.
    SaveClientTraits({502, 503});
    const QStringList saved = Rows(marks);
    EXPECT_EQ(saved, (QStringList{QStringLiteral("%1|502").arg(me), QStringLiteral("%1|503").arg(me), QStringLiteral("%1|500").arg(other),
                                  QStringLiteral("%1|501").arg(other)}));
    SaveClientTraits({502, 503});
    EXPECT_EQ(Rows(marks), saved);
    // Here the old marks have been removed and 504 written when the second insert fails; the saved
    // pair 502 and 503 must come back.
    auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_LocalTraits"), TestSupport::TWriteKind::Insert, 2);
    EXPECT_ANY_THROW(SaveClientTraits({504, 505}));
    EXPECT_EQ(Rows(marks), saved);
}

// The LAMBPLAN set is written once while the switch is on: 118 traits and 10 weights, each recorded
// in the user's settings; a trait named "sex" becomes the list trait "SEX"; another run adds nothing.
TEST_F(TraitRules, TheLambPlanSetIsWrittenOnce)
{
    Trait(500, QStringLiteral("sex"), QStringLiteral("T"), QStringLiteral("M"));
    // With the switch off the call must do nothing, so the one trait inserted above is still
    // alone.
    CreateLambPlanDefinitions(false);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_TraitList").toInt(), 1);
    SetConfigBoolean(clDataset, QStringLiteral("SA_LambPlan"), true);
    CreateLambPlanDefinitions(false);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_TraitList WHERE IsLambPlan <> 0").toInt(), 118);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_WeightList WHERE IsLambPlan <> 0").toInt(), 10);
    // The existing trait is taken over and not duplicated: number and long name stay, while short
    // name, type, items and create type are changed.
    EXPECT_EQ(Rows("SELECT TraitID, TraitLongName, TraitShortName, TraitType, ListItem, CreateType FROM SA_TraitList WHERE TraitID = 500"),
              QStringList{"500|sex|SEX|L|Male,Female,|S"});
    // The bounds 1 and 4 are stored although the range is not applied, so the bounds alone do not
    // tell whether a range is in force.
    EXPECT_EQ(Rows("SELECT ApplyRange, RangeFrom, RangeTo, Unit FROM SA_TraitList WHERE TraitShortName = 'HGRP'"), QStringList{"False|1|4|"});
    EXPECT_EQ(Rows("SELECT ApplyRange, RangeFrom, RangeTo FROM SA_WeightList WHERE WeightShortName = 'BWT'"), QStringList{"True|1|9.5"});
    QString v2, v3, v4, v5;
    // Each setting holds the name of the item first and then its number in the list. Number 16
    // leads to the trait 500 that was there before, which links the set to the user's own row.
    EXPECT_EQ(GetConfigStringMultiple(clUser, QStringLiteral("LP_Trait_16"), QString(), v2, v3, v4, v5), QStringLiteral("Sex"));
    EXPECT_EQ(v2, QStringLiteral("500"));
    EXPECT_EQ(GetConfigStringMultiple(clUser, QStringLiteral("LP_Trait_118"), QString(), v2, v3, v4, v5), QStringLiteral("Yield AS % (Adult 5 Yrs)"));
    EXPECT_EQ(GetConfigStringMultiple(clUser, QStringLiteral("LP_Weight_10"), QString(), v2, v3, v4, v5), QStringLiteral("Yearling Weight"));
    EXPECT_EQ(v2, Rows("SELECT WeightID FROM SA_WeightList WHERE WeightName = 'Yearling Weight'").value(0));
    const QStringList written = Rows("SELECT TraitID, TraitLongName FROM SA_TraitList ORDER BY TraitID") + Rows("SELECT WeightID FROM SA_WeightList ORDER BY WeightID");
    // Further runs with either argument must find all items present; names and numbers are
    // compared, not just the counts.
    CreateLambPlanDefinitions(false);
    CreateLambPlanDefinitions(true);
    EXPECT_EQ(Rows("SELECT TraitID, TraitLongName FROM SA_TraitList ORDER BY TraitID") + Rows("SELECT WeightID FROM SA_WeightList ORDER BY WeightID"), written);
}

TEST(CarcaseFields, ThirtyFiveSortedNames)
{
    const QStringList names = GetCarcaseFieldNames();
    EXPECT_EQ(names.size(), 35);
    // Reading by value gives an empty string when the list is empty, so a wrong size fails as an
    // expectation and does not stop the program.
    EXPECT_EQ(names.value(0), QStringLiteral("Abattoir Establishment Number"));
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
}
