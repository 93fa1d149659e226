#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <functional>
#include <memory>

TAV_DECLARE_EXCEPTION(EQRExpressionError, Exception)

// What an expression reads while it is evaluated: field values and the report's own values
// (PAGENUMBER, PAGECOUNT, REPORTTITLE, DETAILNO, DATE, TIME, NOW, COLUMNNUMBER).
struct TQRExprContext {
    // dataSet is empty for a field named without its dataset; false when there is no such field.
    std::function<bool(const QString& dataSet, const QString& field, Variant& value)> Field;
    // The report's values by their upper-case names; false for an unknown name.
    std::function<bool(const QString& name, Variant& value)> ReportValue;
};

// A report expression: fields as Qry.Field, [Field] or Field; numbers, 'texts' and "texts"; + - * /;
// = <> < > <= >=; AND, OR, NOT; IF(condition, then, else); the aggregates SUM, COUNT, AVERAGE (AVG),
// MIN and MAX, which add up a value each time Accumulate is called until Reset; and STR, UPPER,
// LOWER, PRETTY, COPY, LENGTH, TRIM, INT, FRAC, ROUND, ABS, SQRT, FORMATNUMERIC(mask, value),
// FORMATDATETIME(mask, value), TRUE, FALSE and the report's values. Texts join with +. A division by
// zero gives Null (an empty text when printed). Names are compared without regard to case.
class TQRExpression {
public:
    TQRExpression();
    // Parses the text; a syntax error raises EQRExpressionError naming the expression.
    explicit TQRExpression(const QString& text);
    ~TQRExpression();
    TQRExpression(TQRExpression&&) noexcept;
    TQRExpression& operator=(TQRExpression&&) noexcept;

    const QString& Text() const { return FText; }
    bool IsEmpty() const { return !FRoot; }
    Variant Evaluate(const TQRExprContext& context) const;
    // Adds the current record to every aggregate of the expression.
    void Accumulate(const TQRExprContext& context);
    void Reset();
    bool HasAggregates() const;
    // Whether the expression reads the page count (which needs the counting pass).
    bool UsesPageCount() const;

    struct Node;

private:
    QString FText;
    std::unique_ptr<Node> FRoot;
};

// The value as text: Null as "", numbers in their shortest form, Booleans as True/False, dates by the
// short date format (with the time when there is one).
QString QRValueToText(const Variant& value);
// A number read from the value (texts by StrToFloat, dates as day counts, Null as 0).
double QRValueToFloat(const Variant& value);
// Whether the value holds a date or time.
bool QRIsDateValue(const Variant& value);
// The value laid out by a display mask: dates by FormatDateTime, numbers by FormatFloat ("$" standing
// for the currency symbol) or, for a mask holding a format specifier, by Format ("%m", "%.2f"; a "%"
// that begins no specifier, as in "#.##%", is a literal of the picture); texts as they are. A number
// under a date picture ("ddddd", "d/mm/yyyy") is a date's day count (a column the records could not
// type as a date) and prints as that date.
// An empty mask gives QRValueToText.
QString QRFormatValue(const Variant& value, const QString& mask);
