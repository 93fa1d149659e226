#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

class TButton;
class TComboBox;
class TControl;
class TDataSet;
class TEdit;
class TkxCellGrid;
class TMemo;
class TPanel;
class TTabSheet;

// The small helpers the animal register's editing forms share: checks of required fields and unique
// names with their warnings, texts, and the readable text of a calculated field's formula.

// --- field checks: each warns (the caller's caption, "Warning") and gives the control the focus ------

// True, after the warning, when no item of the box is chosen.
bool ComboSelectionMissing(TComboBox* combo, const QString& caption, const QString& message);
// True, after the warning, when the box's text is empty (blanks count as empty).
bool EditTextMissing(TEdit* edit, const QString& caption, const QString& message);
// True when no row of the table holds the box's trimmed text in the field, compared without regard
// to case; otherwise the warning and false. A row whose keyField holds exceptKey is the one being
// edited and does not count (renaming an item in another case is no clash). Table and field names
// are the caller's own; the text is bound.
bool CheckNameUnique(const QString& table, const QString& field, TEdit* edit, const QString& caption, const QString& message,
                     const QString& keyField = QString(), int exceptKey = -1);

// --- the bars over the register's tab grids ----------------------------------------------------------

class TkxStringGrid;

// A bar along the top of a tab: its caption on the left in a label of that width, buttons placed on it.
TPanel* TabGridBar(TTabSheet* tab, const char* name, const QString& caption, int captionWidth);
// A button of such a bar, at its left edge and width.
TButton* TabGridBarButton(TPanel* bar, const char* name, const QString& caption, int left, int width = 70);
// Lays out a read-only grid of a register tab: one title row over one blank row, its titles and column
// widths.
void SetUpTabGrid(TkxStringGrid* grid, const QStringList& titles, const QList<int>& widths);

// --- texts ------------------------------------------------------------------------------------------

// A column or table name in brackets for the texts of statements, any closing bracket of the name left
// out so that it cannot end the brackets early.
QString BracketedName(const QString& name);
// True when the trimmed text is a number.
bool IsNumberText(const QString& text);
// The trimmed text before the first comma; the whole text, unchanged, without a comma.
QString TextBeforeComma(const QString& text);
QString UpperFirstChar(const QString& text);
QString LastChar(const QString& text);
QString ByteToText(int value);
// The whole number the text holds, kept to 0..255 (its low eight bits); a text that is not a whole
// number raises EConvertError.
int TextToByte(const QString& text);
// Drops the row objects (not freed) and empties the cells from the first row on, then sets the count.
void ClearGridRows(TkxCellGrid* grid, int firstRow, int rowCount);

// --- calculated fields' formulas ----------------------------------------------------------------------

// Element kinds of a calculated field's formula that name an item.
enum TFormulaItemKind { fkTrait = 7, fkConstant = 8, fkWeight = 9, fkFormula = 10, fkBreedValue = 11 };

// One element of a calculated field's formula: its kind, its calculation (0 latest, 1 average, 2 sum),
// its text (an item's ID for the item kinds, else the symbol or number) and where it is shown in the
// formula's line (set by FormulaLineText); with an average, whether it is the change per day and whether
// it is weighted by time.
struct TFormula {
    int ElementType = 0;
    int CalcType = 0;
    QString Text;
    int StartPos = 0;
    int EndPos = 0;
    bool DailyVariance = false;
    bool WeightedAverage = false;
};

// A formula's date rule: 1 a fixed date, 2 an interval from an item's record.
struct TFormulaDateRule {
    int DateType = 0;
    TDateTime TheDate = 0;
    int Interval = 0;
    int IntervalType = 0;
    int BeforeAfter = 0;
    int FirstLast = 0;
    int TraitID = 0;
    int ElementType = 0;
};

// The FormulaID, as text, of the formula of that name; empty when there is none.
QString GetFormulaIDByName(const QString& name);
QString GetFormulaName(int formulaID);
// The name of the item an element refers to (its text read as an ID, -1 when not a number).
QString GetFormulaElementName(int elementType, const QString& elementText);
// The formula's line: item elements as "%s", "AVE(%s)" or "SUM(%s)" of their names and a blank, other
// elements as they are; each element's place in the line is stored in it.
QString FormulaLineText(QList<TFormula>& elements);
// Shows the formula's line in the box with the selected element's text chosen.
void ShowFormulaText(TMemo* memo, QList<TFormula>& elements, int selected);
// Reads the rule from the current row (DateType, then TheDate or the interval's columns).
void LoadFormulaDateRule(TFormulaDateRule& rule, TDataSet* row);
