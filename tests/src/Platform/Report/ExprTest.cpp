/*
 * Checks the report expression language and the value formatting without a report or a database.
 * Record stands in for the data: its Context supplies the callbacks through which an expression
 * asks for field and report values. An expression is parsed when constructed, then evaluated
 * against a context; one with aggregates is first fed a context per record through Accumulate and
 * cleared by Reset. The tables of cases pair an input with the exact text it must print, so they
 * also serve as a list of the supported syntax.
 */
#include "src/Platform/Report/ReportExpr.h"
#include "src/Platform/Rtl/Rtl.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Fields of one record of "Qry", and the report values.
struct Record {
    QMap<QString, Variant> fields;
    // The field callback keeps a pointer to this record, so the record has to outlive the context.
    TQRExprContext Context() const
    {
        TQRExprContext c;
        c.Field = [this](const QString& ds, const QString& field, Variant& v) {
            // A name without a dataset is accepted, as is Qry in any case; a field of another
            // dataset counts as not found.
            if (!ds.isEmpty() && ds.compare("Qry", Qt::CaseInsensitive) != 0)
                return false;
            // QMap looks keys up case-sensitively, so the keys are walked instead; this is how
            // qry.FARM reaches Farm.
            for (auto it = fields.begin(); it != fields.end(); ++it)
                if (it.key().compare(field, Qt::CaseInsensitive) == 0) {
                    v = it.value();
                    // Being found is separate from having a value: Empty returns true with a null
                    // Variant, while Unknown ends in false.
                    return true;
                }
            return false;
        };
        c.ReportValue = [](const QString& name, Variant& v) {
            // The comparison is exact, so the name has to arrive in capitals.
            if (name == "PAGENUMBER") {
                v = 2;
                return true;
            }
            return false;
        };
        return c;
    }
};

// The format settings are global and the expected texts depend on them. The reset afterwards also
// takes back the currency sign that the mask test changes.
class ExprFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

} // namespace

using ReportExpression = ExprFixture;

TEST_F(ReportExpression, EvaluatesFieldsOperatorsAndFunctions)
{
    Record r;
    r.fields = {{"Farm", "Hillview"}, {"Cost", 12.5}, {"Units", 4}, {"Crop", "Wheat"}, {"CropCode", "A"},
                {"TheDate", QDate(2024, 3, 7)}, {"Empty", Variant()}};
    struct Case { const char* expr; const char* text; };
    // Some rules fixed here: division by zero gives an empty result, a null acts as 0 beside a
    // number and as an empty text beside a text, COPY counts from 1 (Hillview from 2 for 3 is
    // "ill"), and a doubled quote inside a text stands for one.
    const Case cases[] = {
        {"Qry.Cost * Qry.Units", "50"},
        {"[Cost] + 2 * 3", "18.5"},
        {"(Cost + 2) * 3", "43.5"},
        {"-Cost / 2", "-6.25"},
        {"Crop + ' [' + CropCode + ']'", "Wheat [A]"},
        {"Qry.Crop + \" / \" + qry.FARM", "Wheat / Hillview"},
        {"IF(Cost > 10, 'big', 'small')", "big"},
        {"if((Cost <> 0.0), Cost, 0.0)", "12.5"},
        {"IF(Units >= 4 AND NOT (Crop = 'Barley'), 1, 0)", "1"},
        {"Cost < 10 OR Units = 4", "True"},
        {"Cost / 0", ""},
        {"Empty + 1", "1"},
        {"Empty + 'x'", "x"},
        {"FORMATNUMERIC('#,##0.00', Cost * 100)", "1,250.00"},
        {"FORMATNUMERIC('#,###.##',Qry.Units) + ' Ha'", "4 Ha"},
        {"UPPER(Crop) + LOWER('AB') + PRETTY('wHEAT')", "WHEATabWheat"},
        {"COPY(Farm, 2, 3)", "ill"},
        {"INT(Cost) + FRAC(Cost)", "12.5"},
        {"STR(Units) + '/' + STR(Cost)", "4/12.5"},
        {"PAGENUMBER", "2"},
        {"TheDate + 1", "8/03/2024"},
        {"FORMATDATETIME('mmm yyyy', TheDate)", "Mar 2024"},
        {"Unknown", ""},
        {"TRUE", "True"},
        {"'it''s'", "it's"},
    };
    for (const Case& c : cases) {
        // Names the expression in a failure message, since all cases share one check.
        SCOPED_TRACE(c.expr);
        TQRExpression e(c.expr);
        EXPECT_EQ(QRValueToText(e.Evaluate(r.Context())), QString::fromUtf8(c.text));
    }
}

TEST_F(ReportExpression, AggregatesAddUpRecordsUntilReset)
{
    // The non-zero average and the weighted average that the listing columns use.
    TQRExpression nonZero("sum( if( ([Cost] <> 0.0), [Cost] ,0.0) ) / if( Sum( if( ([Cost] <> 0.0), 1,0) ) <> 0, "
                          "Sum( if( ([Cost] <> 0.0), 1,0) ) , 1)");
    // Sum of cost times units is 10 + 0 + 90 + 0 + 20 = 120, over 10 units, which gives 12.
    TQRExpression weighted("IF(Sum(TotUnits) > 0, (Sum([Cost]*TotUnits)/Sum(TotUnits)), 0)");
    TQRExpression stats("STR(COUNT) + ' ' + STR(SUM(Cost)) + ' ' + STR(AVERAGE(Cost)) + ' ' + STR(MIN(Cost)) + ' ' + STR(MAX(Cost))");
    EXPECT_TRUE(nonZero.HasAggregates());
    EXPECT_FALSE(TQRExpression("Cost * 2").HasAggregates());
    const double costs[] = {10, 0, 30, 0, 20};
    const double units[] = {1, 5, 3, 0, 1};
    Record r;
    for (int i = 0; i < 5; ++i) {
        r.fields = {{"Cost", costs[i]}, {"TotUnits", units[i]}};
        nonZero.Accumulate(r.Context());
        weighted.Accumulate(r.Context());
        stats.Accumulate(r.Context());
    }
    // The non-zero costs 10, 30 and 20 add up to 60 over a count of 3.
    EXPECT_DOUBLE_EQ(QRValueToFloat(nonZero.Evaluate(r.Context())), 20);
    EXPECT_DOUBLE_EQ(QRValueToFloat(weighted.Evaluate(r.Context())), (10 + 90 + 20) / 10.0);
    EXPECT_EQ(QRValueToText(stats.Evaluate(r.Context())), "5 60 12 0 30");
    nonZero.Reset();
    stats.Reset();
    // After the reset the count is 0, so the inner IF divides by 1 and the result is 0 instead of
    // empty.
    EXPECT_DOUBLE_EQ(QRValueToFloat(nonZero.Evaluate(r.Context())), 0);
    // Count, sum and average restart at 0, but minimum and maximum have no value yet and print as
    // nothing, which leaves the two trailing spaces.
    EXPECT_EQ(QRValueToText(stats.Evaluate(r.Context())), "0 0 0  ");
}

TEST_F(ReportExpression, RefusesExpressionsItCannotRead)
{
    // In turn: a missing operand, too few and too many arguments, an open bracket, an unknown
    // function, an open text, two values without an operator and an open field name. An unknown
    // function is refused at parsing, whereas an unknown field evaluates to an empty text.
    for (const char* bad : {"Cost +", "IF(1, 2)", "SUM(1, 2)", "(Cost", "Foo(1)", "'open", "1 2", "[Cost"}) {
        EXPECT_THROW(TQRExpression e(bad), EQRExpressionError) << bad;
    }
    try {
        TQRExpression e("Cost *");
    } catch (const EQRExpressionError& e) {
        EXPECT_TRUE(e.Message().contains("Cost *")) << e.Message().toStdString();
    }
    EXPECT_TRUE(TQRExpression("").IsEmpty());
    EXPECT_TRUE(TQRExpression("PAGECOUNT + 1").UsesPageCount());
}

TEST_F(ReportExpression, MasksFormatNumbersDatesAndCurrency)
{
    struct Case { Variant value; const char* mask; const char* text; };
    // Sections of a picture are for positive, negative and zero values. So -5.25 takes the second
    // section, whose own minus sign prints, and a zero with a blank third section prints a space.
    // The literal per-cent sign does not scale: 0.125 stays .13%.
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {1234.5, "$###,###,##0.00", "$1,234.50"},
        {-5.25, "#########.00;-#########.00;", "-5.25"},
        {0.0, "#########.00;-#########.00;", ".00"}, // an empty section takes the first
        {0.0, "#########;-#########; ", " "},
        {2.5, "#####.00", "2.50"},
        {1234.5, "%m", "$1,234.50"},
        {3.14159, "%.2f", "3.14"},
        {42, "%.5d", "00042"},
        // A per-cent sign that begins no format specifier is a literal of the picture.
        {12.5, "##0.#\"%\"", "12.5%"},
        {12.5, "##0.#'%'", "12.5%"},
        {0.125, "#.##%", ".13%"},
        {-1.0, "#########.###; ; ", " "},
        {0.0, "#######0.0; ;0", "0"},
        {QDate(2024, 3, 7), "ddd. d mmmm yyyy", "Thu. 7 March 2024"},
        {12, "", "12"},
        {QDate(2024, 3, 7), "dd/mm/yyyy", "07/03/2024"},
        {QDate(2024, 3, 7), "", "7/03/2024"},
        // A date's day count (a column the records could not type as a date) under a date picture is the
        // date; under a number picture it stays a number.
        {45358, "dd/mm/yyyy", "07/03/2024"},
        {45358.0, "ddddd", "7/03/2024"},
        {45358, "#####", "45358"},
        {QString("Wheat"), "#,##0.00", "Wheat"},
        {QString("42"), "0.0", "42.0"},
        {Variant(), "#,##0.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QRFormatValue(c.value, c.mask), QString::fromUtf8(c.text)) << c.mask;
    // The dollar sign in a mask stands for the currency string, so changing the setting changes
    // the printed sign.
    FormatSettings.CurrencyString = "\u00a3";
    EXPECT_EQ(QRFormatValue(9.5, "$#,##0.00"), QString::fromUtf8("\u00a39.50"));
}
