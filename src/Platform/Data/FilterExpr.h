#pragma once

#include "src/Platform/Data/DataSet.h"

#include <QString>
#include <memory>

struct TSlot;

// A filter text of the dataset layer compiled against a dataset's fields, tested on the values of
// one record at a time. The syntax is the dataset layer's own, as the system writes its filters:
//   CropCode = 'x' and Year = '2013' and PdkID = 5      (Edited = True)      [CropID] = 5
//   TheDate='07/03/2024'   (a date in the short date format, compared with a date field)
//   Name = 'Ab*'           (a trailing * matches any rest, unless foNoPartialCompare)
// with =, <>, <, >, <=, >=, AND, OR, NOT, parentheses, IS [NOT] NULL, "= NULL", [NOT] IN (...),
// [NOT] LIKE with % and _ (or * and ?), + - * /, and the functions UPPER, LOWER, TRIM, TRIMLEFT,
// TRIMRIGHT, SUBSTRING, YEAR, MONTH, DAY, HOUR, MINUTE, SECOND, DATE, TIME, GETDATE. Texts compare
// with case unless foCaseInsensitive. A syntax error, an unknown field, or a filter nested deeper
// than 256 levels (parentheses, NOT, signs, function arguments) or 1000 with chained arithmetic
// raises EDatabaseError.
class TFilterExpression {
public:
    TFilterExpression(const QString& text, const TFields& fields, TFilterOptions options);
    ~TFilterExpression();
    TFilterExpression(const TFilterExpression&) = delete;
    TFilterExpression& operator=(const TFilterExpression&) = delete;

    // True when the record whose slots are given passes the filter.
    bool Matches(const TSlot* values) const;
    // Whether the expression reads calculated or lookup fields.
    bool UsesCalculatedFields() const { return FUsesCalc; }

    struct Node;

private:
    std::unique_ptr<Node> FRoot;
    bool FUsesCalc = false;
};
