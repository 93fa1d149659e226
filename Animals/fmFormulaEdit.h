#pragma once

#include "Animals/sa_FormUtils.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

// Formulas of the traits browser's calculated fields: named expressions over the numeric traits,
// weights, other formulas and breed values that have columns in the browse, with whole-number
// constants, the four operators and brackets; the editor, its checks, the storing, and the dialogs of
// the average options and of the date rule.

// Element codes of a formula besides the items (sa_FormUtils.h): the operators and brackets; 0 marks
// the place after the last element in the editor.
enum TFormulaElementCode { fcEnd = 0, fcAdd = 1, fcSubtract = 2, fcDivide = 3, fcMultiply = 4, fcOpen = 5, fcClose = 6 };

// The item ID part of a browse column name: the text between its first letter and the first "~";
// empty for a name without "~" (a detail column).
QString BrowseColumnItemText(const QString& columnName);

// The checks of a formula's element list (the end element, code 0, last): one message for each check
// that fails, in the order of the checks. An empty list: no errors.
QStringList CheckFormulaElements(const QList<TFormula>& elements);

// A formula as it is stored.
struct TFormulaDefinition {
    int FormulaID = -1;
    QString Name, Comment, ExportName;
    TFormulaDateRule Rule;
    QList<TFormula> Elements; // without the end element
};
// Writes the formula's row and its element rows under its ID (a new one from the record-ID counter when
// it has none above 0), replacing what was stored, in one transaction; the formula's ID.
int SaveFormula(const TFormulaDefinition& formula);
// Reads a stored formula (name, comment, export name, rule and elements in order); false when none.
bool LoadFormula(int formulaID, TFormulaDefinition& formula);

// The formula editor for a new formula (-1) or a stored one; the browse dataset's columns decide which
// items may be inserted. On OK the formula is stored and its name returned.
bool EditFormula(int formulaID, TDataSet* browse, QString& name);
// The options of an average: the change per day and the weighting by time; true on OK.
bool AskAverageOptions(bool& dailyVariance, bool& weightedAverage);
// The date rule of a formula over the first count elements; true on OK with the rule replaced.
bool EditFormulaDate(const QList<TFormula>& elements, int count, TFormulaDateRule& rule);
