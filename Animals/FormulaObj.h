#pragma once

#include "Animals/sa_FormUtils.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;

// A formula prepared for the traits browser's calculated field: the parser expression over the
// variables f0, f1, ..., each variable an item of the formula associated with browse columns, and the
// date the calculated column is given.

// One dated value of an operand in one row.
struct TValueObj {
    TDateTime Date = 0;
    long double Value = 0;
};

// An item element of the applied formula with the browse columns it stands for.
class TFormulaItem {
public:
    QString VarName;
    int CalcType = 0; // 0 latest value, 1 average, 2 sum
    bool DailyVariance = false;
    bool WeightedAverage = false;
    int ItemID = -1;      // the element's value as a number; -1 for the weight element
    int ElementType = 0;  // 7 trait, 9 weight, 10 formula, 11 breed value

    // The associated column names, one a line; setting it orders the columns oldest first (equal dates
    // keep their order).
    QString AssociationText() const { return FAssociationText; }
    void SetAssociationText(const QString& text);
    const QStringList& Columns() const { return FColumns; }

private:
    QString FAssociationText;
    QStringList FColumns;
};

class TFormulaObj {
public:
    QString FormulaID;
    QString Expression;
    TFormulaDateRule Rule;

    void Clear();
    int Count() const { return int(FItems.size()); }
    // The item of the variable name (compared without case); -1 when none.
    int IndexOfVar(const QString& varName) const;
    // The item of the item ID and element code; -1 when none.
    int IndexOfItem(int itemID, int elementType) const;
    // The item at the index; nullptr when out of range.
    TFormulaItem* Item(int index) const;
    TFormulaItem* Add(std::unique_ptr<TFormulaItem> item);
    // The date part of the calculated column's name by the rule ("~" and the date in the short date
    // format), empty when the rule gives none.
    QString DateSuffix() const;

private:
    std::vector<std::unique_ptr<TFormulaItem>> FItems;
};

// The value of an operand from its kept values (oldest first) by its calculation and flags.
long double FormulaItemValue(const TFormulaItem& item, const QList<TValueObj>& values);
// The kept values of an item in the dataset's current row: the associated columns' texts read as
// numbers, zeros and texts that are no number left out, each with its column's date.
QList<TValueObj> FormulaItemValues(const TFormulaItem& item, TDataSet* row);
// The value of a variable of the formula in the dataset's current row; 0 for an unknown name.
long double FormulaVariableValue(const TFormulaObj& formula, const QString& varName, TDataSet* row);

// The calculated column's name: "C", the formula's ID, its date suffix and "~(Calc k)".
QString CalculatedColumnName(const TFormulaObj& formula, int calcNumber);
// Writes the formula's value for every row the browse dataset shows, from the first, into the column of
// SA_Browse (work database, one transaction; rows by VisualID): the result with decPlaces decimals, or,
// where the expression cannot be evaluated, the missing value (2 zero, 3 -999999, otherwise none).
// step is told each row done (from 1). The dataset is to be opened again afterwards.
void CalculateFormulaColumn(const TFormulaObj& formula, TDataSet* browse, const QString& column, int missingUse, int decPlaces,
                            const std::function<void(int)>& step = {});

class TfmTraitBrowse;
// "&Calculated Fields..." of the browse view: the Add Calculated Field dialog over the view's table,
// then the calculated column added and filled for every row by the dataset's settings of missing
// values and decimals.
void AddBrowseCalculatedField(TfmTraitBrowse& view);
