// The formula editor of the traits browser's calculated fields, its checks and storing, and the small
// dialogs of the average options and of the date rule.

#include "Animals/fmFormulaEdit.h"

#include "Animals/sa_Rows.h"
#include "Livestock/Traits/TraitForms.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <set>

using namespace SaRows;

namespace {

// Brackets are not operators here, as the checks handle them apart. The test is a range test, so
// it holds only while every operator code is numbered from fcAdd up to fcMultiply with nothing
// else in between.
bool IsOperatorCode(int code)
{
    return code >= fcAdd && code <= fcMultiply;
}

// Traits, constants, weights and formulas: the operands of the checks (a breed value counts as
// neither).
bool IsOperandCode(int code)
{
    // This too rests on the numbering: the codes of constants and weights must stay between
    // fkTrait and fkFormula.
    return code >= fkTrait && code <= fkFormula;
}

// Traits, weights and formulas: what can be averaged or summed and can date a calculated column.
bool IsSeriesCode(int code)
{
    // The codes are listed one by one because a range would take in constants, which have no dated
    // values to average.
    return code == fkTrait || code == fkWeight || code == fkFormula;
}

// The IDs of a list joined for an IN list; only whole numbers are taken.
QString IDList(const std::set<int>& ids)
{
    // The set holds each ID once and in rising order, so 7, 3 and 7 again give "3,7". An empty set
    // gives an empty text, which would make the IN list invalid SQL; FillMenu returns before it
    // gets that far.
    QStringList texts;
    for (const int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

// Cuts the item's part out of a browse column name: what stands between the leading letter and the
// first tilde. The answer is empty when there is no tilde or when nothing stands between the two,
// so a caller that wants an ID must test for that before converting.
QString BrowseColumnItemText(const QString& columnName)
{
    const qsizetype tilde = columnName.indexOf(QLatin1Char('~'));
    if (tilde < 0)
        return QString();
    // For "T12~1" the tilde is at position 3, so two characters are taken from position 1 and the
    // answer is "12".
    return columnName.mid(1, tilde - 1);
}

// Runs each rule over the elements and collects the messages of the broken ones, so that
// ValidateClick can show them together. It expects the editor's list with its end element last,
// not the stored list of a TFormulaDefinition, which has none: there the last real element would
// be mistaken for the end. An empty answer means that no rule was broken.
QStringList CheckFormulaElements(const QList<TFormula>& elements)
{
    // Thanks to this lambda the rules can look at i - 1 and i + 1 without bounds tests of their
    // own: a neighbour outside the list reads as -1.
    const int n = int(elements.size());
    // A neighbour outside the list is neither an operator nor a bracket.
    const auto code = [&](int i) { return i >= 0 && i < n ? elements.at(i).ElementType : -1; };
    // For "a + b" the list has four entries with the end element, so last is 2, the place of b.
    const int last = n - 2; // the last element before the end element
    QStringList errors;
    // The first argument is the condition of the error, not of success: true adds the message.
    const auto check = [&](bool failed, const char* message) {
        if (failed)
            errors << QString::fromLatin1(message);
    };
    // Stops at the first hit, so a rule adds its message once however many places break it.
    const auto any = [&](auto test) {
        for (int i = 0; i < n; ++i)
            if (test(i))
                return true;
        return false;
    };
    // Two entries are one real element and the end element: a lone operand, operator or bracket is
    // not yet a formula.
    check(n == 2, "Formula is incomplete.");
    int opens = 0, closes = 0;
    for (const TFormula& e : elements) {
        // The comparisons add 0 or 1, which makes these plain counts of the two brackets.
        opens += e.ElementType == fcOpen;
        closes += e.ElementType == fcClose;
    }
    check(opens != closes, "Numbers of '(' and ')' are mismatched.");
    // There is no sign operator: in "a + - b" the minus counts as a second operator and is
    // reported.
    check(any([&](int i) { return IsOperatorCode(code(i)) && IsOperatorCode(code(i + 1)); }), "Adjoining operators are present.");
    check(any([&](int i) { return IsOperandCode(code(i)) && IsOperandCode(code(i + 1)); }), "Adjoining operands are present.");
    check(any([&](int i) { return code(i) == fcOpen && code(i + 1) == fcClose; }), "Parentheses does not contain any operators or operands.");
    // One operator on either side is enough. In "(a + b)" the a has a bracket on its left but the
    // plus on its right and passes; in "(a) + b" it has brackets on both sides and is reported.
    check(any([&](int i) { return IsOperandCode(code(i)) && !IsOperatorCode(code(i - 1)) && !IsOperatorCode(code(i + 1)); }),
          "Operand(s) with no operator on left or right.");
    // An opening bracket may follow an operator or another opening bracket, so "a (" is reported
    // and "a + ((" is not. The very first element is left out, as it has no neighbour on its left
    // to ask for.
    check(any([&](int i) { return i > 0 && code(i) == fcOpen && !IsOperatorCode(code(i - 1)) && code(i - 1) != fcOpen; }),
          "'(' not preceeded by an operator.");
    // The mirror of the rule above: a closing bracket needs an operator or another closing bracket
    // after it. The last real element is exempt because only the end element follows it.
    check(any([&](int i) { return i != last && code(i) == fcClose && !IsOperatorCode(code(i + 1)) && code(i + 1) != fcClose; }),
          "')' not leading by an operator.");
    // Inside a formula an operator lacks an operand when it touches the inner side of a bracket,
    // as in "( + a )" or "( a + )".
    check(any([&](int i) { return code(i) == fcOpen && IsOperatorCode(code(i + 1)); }), "operator(s) with no operand on the left.");
    check(any([&](int i) { return IsOperatorCode(code(i)) && code(i + 1) == fcClose; }), "operator(s) with no operand on the right.");
    // The two ends of the formula have no bracket beside them, so they are tested apart. The texts
    // are those of the bracket rules, and the same message can therefore appear twice in the
    // answer.
    check(IsOperatorCode(code(0)), "operator(s) with no operand on the left.");
    check(IsOperatorCode(code(last)), "operator(s) with no operand on the right.");
    return errors;
}

// Stores a formula by deleting its rows and inserting them anew, which serves new and changed
// formulas alike and leaves no rows of a longer earlier version behind. An ID of 0 or less means a
// new formula and draws a fresh key. The answer is the ID the rows were stored under. Elements
// must come without the editor's end element, since each entry becomes a row.
int SaveFormula(const TFormulaDefinition& formula)
{
    TDatabase* db = CurrentDatabase();
    // The deletes and inserts belong to one transaction; Commit comes only after the last element
    // row, so the definition and its elements change together.
    TTransactionScope scope(db, StartWriteTransaction(db));
    int id = formula.FormulaID;
    if (id <= 0)
        id = GetNextPrimaryID();
    ExecuteSQL(QStringLiteral("DELETE FROM SA_Formula WHERE (FormulaID = :ID)"), {{"ID", id}});
    ExecuteSQL(QStringLiteral("DELETE FROM SA_FormulaRecs WHERE (FormulaID = :ID)"), {{"ID", id}});
    const TFormulaDateRule& r = formula.Rule;
    // DateType 1 is a fixed date and 2 a calculated one; any other value is stored as 0, no date.
    // The columns that do not belong to the chosen kind are written as null, so a rule switched
    // from calculated to fixed leaves no old interval in the table. The field type is given beside
    // values that can be null.
    const bool calculated = r.DateType == 2;
    ExecuteSQL(QStringLiteral("INSERT INTO SA_Formula (ClientID,FormulaID,FormulaName,Comment,ExportName,DateType,TheDate,Interval,IntervalType,BeforeAfter,"
                              "FirstLast,TraitID,ElementType) VALUES (:ClientID,:ID,:Name,:Comment,:ExportName,:DateType,:TheDate,:Interval,:IntervalType,"
                              ":BeforeAfter,:FirstLast,:TraitID,:ElementType)"),
               {{"ClientID", CurrentClientID()},
                {"ID", id},
                {"Name", NullOrText(formula.Name), ftString},
                {"Comment", NullOrText(formula.Comment), ftString},
                {"ExportName", NullOrText(formula.ExportName), ftString},
                {"DateType", r.DateType == 1 || calculated ? r.DateType : 0},
                {"TheDate", r.DateType == 1 ? Variant(double(r.TheDate)) : Variant(), ftDateTime},
                {"Interval", calculated ? Variant(r.Interval) : Variant(), ftInteger},
                {"IntervalType", calculated ? Variant(r.IntervalType) : Variant(), ftInteger},
                {"BeforeAfter", calculated ? Variant(r.BeforeAfter) : Variant(), ftInteger},
                {"FirstLast", calculated ? Variant(r.FirstLast) : Variant(), ftInteger},
                {"TraitID", calculated ? Variant(r.TraitID) : Variant(), ftInteger},
                {"ElementType", calculated ? Variant(r.ElementType) : Variant(), ftInteger}});
    for (int i = 0; i < formula.Elements.size(); ++i) {
        // The position in the list is stored as Order, counted from 0. It is the sole record of
        // the sequence, and LoadFormula sorts by it to rebuild the formula.
        const TFormula& e = formula.Elements.at(i);
        scope.CheckOpen();
        // Order and Value stand in brackets because they are words of the SQL language itself.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_FormulaRecs (ClientID,FormulaID,[Order],ElementType,CalcType,DailyVariance,WeightedAverage,[Value])\r\n"
                                  "VALUES (:ClientID,:ID,:Order,:Code,:CalcType,:DailyVariance,:WeightedAverage,:Value)"),
                   {{"ClientID", CurrentClientID()},
                    {"ID", id},
                    {"Order", i},
                    {"Code", e.ElementType},
                    {"CalcType", e.CalcType},
                    {"DailyVariance", e.DailyVariance},
                    {"WeightedAverage", e.WeightedAverage},
                    {"Value", NullOrText(e.Text), ftString}});
    }
    scope.Commit();
    return id;
}

// Reads what SaveFormula wrote: first the definition with its date rule, then the elements in
// their order. The answer is false when there is no formula of that ID, which is how the editor
// starts a new one with the ID -1.
bool LoadFormula(int formulaID, TFormulaDefinition& formula)
{
    // Cleared before the query, so the caller's object holds nothing of an earlier formula even
    // when the answer is false, and the elements appended below start from an empty list.
    formula = TFormulaDefinition();
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_Formula WHERE (FormulaID = :ID)"), {{"ID", formulaID}}, ooReRaise);
    if (q->Eof())
        return false;
    formula.FormulaID = formulaID;
    formula.Name = TextOf(q.get(), "FormulaName");
    formula.Comment = TextOf(q.get(), "Comment");
    formula.ExportName = TextOf(q.get(), "ExportName");
    LoadFormulaDateRule(formula.Rule, q.get());
    // Without the sorting the database may return the rows in any order and the expression would
    // change its meaning. The end element is not among the rows; the editor adds its own.
    auto e = OpenQuery(QStringLiteral("SELECT * FROM SA_FormulaRecs WHERE (FormulaID = :ID) ORDER BY [Order]"), {{"ID", formulaID}}, ooReRaise);
    for (; !e->Eof(); e->Next()) {
        TFormula element;
        element.ElementType = IntOr(e.get(), "ElementType", 0);
        element.CalcType = IntOr(e.get(), "CalcType", 0);
        element.Text = TextOf(e.get(), "Value");
        element.DailyVariance = FlagOf(e.get(), "DailyVariance");
        element.WeightedAverage = FlagOf(e.get(), "WeightedAverage");
        formula.Elements << element;
    }
    return true;
}

namespace {

// ---- Average options ----

class TfmFormulaFunc : public T_KeyForm {
public:
    // Both boxes start unticked and nothing needs checking, so the OK button closes the form by
    // its own modal result. AskAverageOptions reads the boxes after that, while the form object
    // still exists.
    TfmFormulaFunc() : T_KeyForm(nullptr, QStringLiteral("fmFormulaFunc"))
    {
        SetCaption(QStringLiteral("Formula"));
        SetDialogLook(*this, 260, 140);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Average Function"));
        pnlTitle->SetBounds(0, 0, 260, 28);
        chkDailyVariance = new TCheckBox(this, QStringLiteral("chkDailyVariance"), QStringLiteral("&Daily Variance"));
        chkDailyVariance->SetBounds(24, 40, 200, 20);
        chkWeightedAverage = new TCheckBox(this, QStringLiteral("chkWeightedAverage"), QStringLiteral("&Weighted Average"));
        chkWeightedAverage->SetBounds(24, 66, 200, 20);
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
        btnOK->SetBounds(94, 106, 75, 25);
        btnOK->SetDefault(true);
        btnOK->SetModalResult(mrOk);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
        btnCancel->SetBounds(177, 106, 75, 25);
        btnCancel->SetCancel(true);
        btnCancel->SetModalResult(mrCancel);
        SetActiveControl(chkDailyVariance);
        DoCreate();
    }
    TPanel* pnlTitle = nullptr;
    TCheckBox *chkDailyVariance = nullptr, *chkWeightedAverage = nullptr;
    TButton *btnOK = nullptr, *btnCancel = nullptr;
};

// ---- Date rule ----

class TfmFormulaDate : public T_KeyForm {
public:
    // Fills the list of fields from the first count elements, then shows the given rule or the
    // defaults. The count lets the editor keep its end element out. The caller's rule is not
    // touched: the form works on its copy in Rule, which EditFormulaDate takes over after OK.
    TfmFormulaDate(const QList<TFormula>& elements, int count, const TFormulaDateRule& rule) : T_KeyForm(nullptr, QStringLiteral("fmFormulaDate"))
    {
        SetCaption(QStringLiteral("Formula"));
        SetDialogLook(*this, 560, 200);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Formula Date"));
        pnlTitle->SetBounds(0, 0, 560, 28);
        rbNone = new TRadioButton(this, QStringLiteral("rbNone"), QStringLiteral("&None"));
        rbNone->SetBounds(12, 40, 110, 20);
        rbFixed = new TRadioButton(this, QStringLiteral("rbFixed"), QStringLiteral("&Fixed"));
        rbFixed->SetBounds(12, 70, 110, 20);
        rbCalculated = new TRadioButton(this, QStringLiteral("rbCalculated"), QStringLiteral("&Calculated"));
        rbCalculated->SetBounds(12, 110, 110, 20);
        pnlFixed = new TPanel(this, QStringLiteral("pnlFixed"));
        pnlFixed->SetBounds(126, 64, 150, 30);
        pnlFixed->SetBevelOuter(bvNone);
        dtpDate = new TDateTimePicker(pnlFixed, QStringLiteral("dtpDate"));
        dtpDate->SetBounds(0, 4, 120, 22);
        pnlCalculated = new TPanel(this, QStringLiteral("pnlCalculated"));
        pnlCalculated->SetBounds(126, 102, 430, 36);
        pnlCalculated->SetBevelOuter(bvNone);
        lblDate = new TLabel(pnlCalculated, QStringLiteral("lblDate"), QStringLiteral("Date"));
        lblDate->SetBounds(0, 10, 30, 16);
        spnInterval = new TSpinEdit(pnlCalculated, QStringLiteral("spnInterval"));
        spnInterval->SetBounds(34, 6, 50, 22);
        spnInterval->SetMinValue(0);
        spnInterval->SetMaxValue(9999);
        // Makes one drop-down list of the calculated panel. The position of an entry is the value
        // stored in the rule, so the order of the texts must not change: 0 is Before or First, 1
        // is After or Last, and the interval types run from 0 for days to 3 for years.
        const auto list = [&](const char* name, const QStringList& items, int left, int width) {
            auto* c = new TComboBox(pnlCalculated, QString::fromLatin1(name));
            c->SetStyle(csDropDownList);
            for (const QString& s : items)
                c->Items().Add(s);
            c->SetBounds(left, 6, width, 22);
            return c;
        };
        cbxIntervalType = list("cbxIntervalType", {QStringLiteral("Day(s)"), QStringLiteral("Week(s)"), QStringLiteral("Month(s)"), QStringLiteral("Year(s)")}, 88, 80);
        cbxBeforeAfter = list("cbxBeforeAfter", {QStringLiteral("Before"), QStringLiteral("After")}, 172, 66);
        cbxFirstLast = list("cbxFirstLast", {QStringLiteral("First"), QStringLiteral("Last")}, 242, 56);
        cbxField = list("cbxField", {}, 302, 124);
        // An element used twice, or two with the same shown name, gets a single entry; the first
        // one stands for it.
        std::set<QString> names;
        for (int i = 0; i < count && i < elements.size(); ++i) {
            const TFormula& e = elements.at(i);
            if (!IsSeriesCode(e.ElementType))
                continue;
            const QString name = GetFormulaElementName(e.ElementType, e.Text);
            if (!names.insert(name).second)
                continue;
            // The two lists grow together, so the index of an entry in cbxField is also the index
            // of its element in FFieldElements. OKClick relies on that; sorting the box or adding
            // an entry to just one of them would date the formula by the wrong element.
            cbxField->Items().Add(name);
            FFieldElements << e;
        }
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
        btnOK->SetBounds(394, 166, 75, 25);
        btnOK->SetDefault(true);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
        btnCancel->SetBounds(477, 166, 75, 25);
        btnCancel->SetCancel(true);
        btnCancel->SetModalResult(mrCancel);

        // Starting values for a rule not yet made: today for a fixed date, and 1 day after the
        // last record for a calculated one. A stored rule replaces those of its own kind below.
        dtpDate->SetDate(Date());
        spnInterval->SetValue(1);
        cbxIntervalType->SetItemIndex(0);
        cbxBeforeAfter->SetItemIndex(1);
        cbxFirstLast->SetItemIndex(1);
        // Without a trait, weight or formula in the expression there is nothing to calculate a
        // date from. A stored calculated rule is then shown as None, and OK would turn it into
        // that.
        rbCalculated->SetEnabled(cbxField->Items().Count() > 0);
        Rule = rule;
        if (rule.DateType == 1) {
            rbFixed->SetChecked(true);
            dtpDate->SetDate(rule.TheDate);
        } else if (rule.DateType == 2 && rbCalculated->Enabled()) {
            rbCalculated->SetChecked(true);
            spnInterval->SetValue(rule.Interval);
            // Stored values outside the list are brought back to its nearest end, so 7 shows as
            // years and the box always has a choice.
            cbxIntervalType->SetItemIndex(std::clamp(rule.IntervalType, 0, 3));
            cbxBeforeAfter->SetItemIndex(rule.BeforeAfter == 0 ? 0 : 1);
            cbxFirstLast->SetItemIndex(rule.FirstLast == 0 ? 0 : 1);
            // The element the rule was stored with; the first when it is no longer in the formula.
            int at = 0;
            // Type and ID are compared together, because a trait and a formula can have the same
            // number. A weight has no ID and matches by its type and the -1 from ElementID.
            for (int i = 0; i < FFieldElements.size(); ++i)
                if (FFieldElements.at(i).ElementType == rule.ElementType && ElementID(FFieldElements.at(i)) == rule.TraitID) {
                    at = i;
                    break;
                }
            cbxField->SetItemIndex(at);
        } else {
            rbNone->SetChecked(true);
        }
        // The handlers are set only after the starting choice has been made, so the panels are
        // brought in line by the direct call of ShowPanels below.
        for (TRadioButton* b : {rbNone, rbFixed, rbCalculated})
            b->OnClick = [this](TObject*) { ShowPanels(); };
        // Replaces the handler the loop has just given this button. With a single field there is
        // nothing to choose, so it is selected at once; with several the user has to pick one, and
        // OKClick insists on it.
        rbCalculated->OnClick = [this](TObject*) {
            if (cbxField->ItemIndex() < 0 && cbxField->Items().Count() == 1)
                cbxField->SetItemIndex(0);
            ShowPanels();
        };
        btnOK->OnClick = [this](TObject*) { OKClick(); };
        ShowPanels();
        DoCreate();
    }

    // The ID an element's text stands for, or -1 when the text is no whole number. "12 " gives 12,
    // and the empty text of a weight gives -1. The same function is used for storing a rule and
    // for finding its element again, so both sides agree on the -1.
    static int ElementID(const TFormula& e)
    {
        bool ok = false;
        const int id = e.Text.trimmed().toInt(&ok);
        return ok ? id : -1;
    }

    // The form's working copy. It changes only in OKClick, and callers should read it only after
    // the form was closed with mrOk.
    TFormulaDateRule Rule;
    TPanel *pnlTitle = nullptr, *pnlFixed = nullptr, *pnlCalculated = nullptr;
    TRadioButton *rbNone = nullptr, *rbFixed = nullptr, *rbCalculated = nullptr;
    TDateTimePicker* dtpDate = nullptr;
    TLabel* lblDate = nullptr;
    TSpinEdit* spnInterval = nullptr;
    TComboBox *cbxIntervalType = nullptr, *cbxBeforeAfter = nullptr, *cbxFirstLast = nullptr, *cbxField = nullptr;
    TButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    // Shows the panel of the chosen kind and hides the other; with None both are hidden. The
    // values in a hidden panel stay, so switching back and forth loses nothing.
    void ShowPanels()
    {
        pnlFixed->SetVisible(rbFixed->Checked());
        pnlFixed->SetEnabled(rbFixed->Checked());
        pnlCalculated->SetVisible(rbCalculated->Checked());
        pnlCalculated->SetEnabled(rbCalculated->Checked());
    }

    // Copies the choices into Rule and closes the form. The OK button has no modal result of its
    // own, so the early return below keeps the form open. Only the members of the chosen kind are
    // written; the rest keep their earlier values, and SaveFormula stores them as null.
    void OKClick()
    {
        if (rbCalculated->Checked() && cbxField->ItemIndex() < 0) {
            ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Please select a field to calculate the date from"));
            cbxField->setFocus();
            return;
        }
        if (rbFixed->Checked()) {
            Rule.DateType = 1;
            // The whole part of a date value is the day and the fraction the time, so rounding
            // down leaves the plain day.
            Rule.TheDate = std::floor(double(dtpDate->Date()));
        } else if (rbCalculated->Checked()) {
            const TFormula& e = FFieldElements.at(cbxField->ItemIndex());
            Rule.DateType = 2;
            Rule.Interval = spnInterval->Value();
            Rule.IntervalType = cbxIntervalType->ItemIndex();
            Rule.BeforeAfter = cbxBeforeAfter->ItemIndex();
            Rule.FirstLast = cbxFirstLast->ItemIndex();
            Rule.TraitID = ElementID(e);
            Rule.ElementType = e.ElementType;
        } else {
            Rule.DateType = 0;
        }
        SetModalResult(mrOk);
    }

    QList<TFormula> FFieldElements;
};

// ---- The editor ----

class TfmFormulaEdit : public T_KeyForm {
public:
    // Builds the controls, ties them to the handlers and loads the formula. The elements live in
    // FElements and the highlight in FCursor; the buttons and keys change these two and then call
    // Redraw, so the read-only memo is output and is never read back. An ID of -1 means a new
    // formula.
    TfmFormulaEdit(int formulaID, TDataSet* browse) : T_KeyForm(nullptr, QStringLiteral("fmFormulaEdit")), FFormulaID(formulaID), FBrowse(browse)
    {
        SetCaption(QStringLiteral("Formula"));
        SetDialogLook(*this, 600, 430);
        SetPosition(poOwnerFormCenter);
        // Lets the form see the keys before the focused control does, which the operator and
        // cursor keys depend on.
        SetKeyPreview(true);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), formulaID == -1 ? QStringLiteral("New Formula") : QStringLiteral("Edit Formula"));
        pnlTitle->SetBounds(0, 0, 600, 28);
        const auto label = [&](const char* name, const char* text, int top) {
            auto* l = new TLabel(this, QString::fromLatin1(name), QString::fromLatin1(text));
            l->SetBounds(10, top + 4, 90, 16);
            return l;
        };
        label("lblName", "&Name", 38);
        edtFormulaName = new TEdit(this, QStringLiteral("edtFormulaName"));
        edtFormulaName->SetBounds(104, 38, 300, 22);
        edtFormulaName->SetMaxLength(50);
        label("lblComment", "Co&mment", 66);
        memComment = new TMemo(this, QStringLiteral("memComment"));
        memComment->SetBounds(104, 66, 486, 40);
        label("lblExportName", "E&xport Name", 112);
        edtExportName = new TEdit(this, QStringLiteral("edtExportName"));
        edtExportName->SetBounds(104, 112, 300, 22);
        edtExportName->SetMaxLength(50);
        label("lblFormula", "Formula", 142);
        redFormula = new TMemo(this, QStringLiteral("redFormula"));
        redFormula->SetBounds(104, 142, 486, 50);
        redFormula->SetReadOnly(true);
        // Ties the labels to their edits, so that the letter marked with & in a label moves the
        // focus to the edit. The helper's results were not kept, hence the search by name.
        for (const auto& [label, control] : {std::pair<const char*, TControl*>{"lblName", edtFormulaName}, {"lblComment", memComment}, {"lblExportName", edtExportName}})
            if (auto* l = dynamic_cast<TLabel*>(FindComponent(QString::fromLatin1(label))))
                l->SetFocusControl(control);

        gbOperators = new TGroupBox(this, QStringLiteral("gbOperators"), QStringLiteral("Operators"));
        gbOperators->SetBounds(10, 200, 300, 84);
        const auto speed = [](QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
            auto* b = new TSpeedButton(parent, QString::fromLatin1(name), caption);
            b->SetBounds(left, top, width, 25);
            return b;
        };
        btnAverage = speed(gbOperators, "btnAverage", QStringLiteral("Average..."), 8, 20, 90);
        btnSum = speed(gbOperators, "btnSum", QStringLiteral("Sum"), 104, 20, 60);
        // A common group makes Average and Sum exclude each other, and AllowAllUp lets a second
        // click release the pressed one, which takes the function off the element again.
        for (TSpeedButton* b : {btnAverage, btnSum}) {
            b->SetGroupIndex(1);
            b->SetAllowAllUp(true);
        }
        btnMultiply = speed(gbOperators, "btnMultiply", QString(QChar(0x00D7)), 8, 52, 32);
        // The tags of the six operator buttons are the places in the table of OperatorClick and
        // are shared with the keys in FormKeyPress. They are not the element codes.
        btnMultiply->SetTag(3);
        btnDivide = speed(gbOperators, "btnDivide", QString(QChar(0x00F7)), 46, 52, 32);
        btnDivide->SetTag(4);
        btnMinus = speed(gbOperators, "btnMinus", QStringLiteral("-"), 84, 52, 32);
        btnMinus->SetTag(2);
        btnPlus = speed(gbOperators, "btnPlus", QStringLiteral("+"), 122, 52, 32);
        btnPlus->SetTag(1);
        btnOpen = speed(gbOperators, "btnOpen", QStringLiteral("("), 160, 52, 32);
        btnOpen->SetTag(5);
        btnClose = speed(gbOperators, "btnClose", QStringLiteral(")"), 198, 52, 32);
        btnClose->SetTag(6);

        gbInsert = new TGroupBox(this, QStringLiteral("gbInsert"), QStringLiteral("Insert"));
        gbInsert->SetBounds(318, 200, 272, 84);
        btnTrait = speed(gbInsert, "btnTrait", QStringLiteral("&Trait"), 8, 20, 80);
        btnTrait->SetTag(1);
        btnWeight = speed(gbInsert, "btnWeight", QStringLiteral("&Weight"), 94, 20, 80);
        btnWeight->SetTag(2);
        btnCalc = speed(gbInsert, "btnCalc", QStringLiteral("&Calc"), 180, 20, 80);
        btnCalc->SetTag(3);
        btnConstant = speed(gbInsert, "btnConstant", QStringLiteral("Const&ant..."), 8, 52, 80);
        btnDate = speed(gbInsert, "btnDate", QStringLiteral("Date..."), 94, 52, 80);
        btnBV = speed(gbInsert, "btnBV", QStringLiteral("&BV"), 180, 52, 80);
        btnBV->SetTag(4);
        popmTraits = new TPopupMenu(this, QStringLiteral("popmTraits"));
        popmCalcs = new TPopupMenu(this, QStringLiteral("popmCalcs"));
        popmBVs = new TPopupMenu(this, QStringLiteral("popmBVs"));

        btnLeft = new TButton(this, QStringLiteral("btnLeft"), QStringLiteral("<"));
        btnLeft->SetBounds(10, 294, 32, 25);
        btnLeft->SetHint(QStringLiteral("Move Cursor Left"));
        btnRight = new TButton(this, QStringLiteral("btnRight"), QStringLiteral(">"));
        btnRight->SetBounds(48, 294, 32, 25);
        btnRight->SetHint(QStringLiteral("Move Cursor Right"));
        btnDelete = new TButton(this, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
        btnDelete->SetBounds(90, 294, 75, 25);
        btnClear = new TButton(this, QStringLiteral("btnClear"), QStringLiteral("C&lear"));
        btnClear->SetBounds(171, 294, 75, 25);
        btnValidate = new TButton(this, QStringLiteral("btnValidate"), QStringLiteral("&Validate"));
        btnValidate->SetBounds(252, 294, 80, 25);
        lblInstructions = new TLabel(this, QStringLiteral("lblInstructions"),
                                     QStringLiteral("Build the formula with the buttons: items are inserted before the highlighted element; "
                                                    "the arrows move the highlight. Choose Average or Sum while an item is highlighted."));
        lblInstructions->SetWordWrap(true);
        lblInstructions->SetBounds(10, 328, 580, 48);
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
        btnOK->SetBounds(434, 396, 75, 25);
        btnOK->SetDefault(true);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
        btnCancel->SetBounds(515, 396, 75, 25);
        btnCancel->SetCancel(true);
        btnCancel->SetModalResult(mrCancel);
        btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
        btnHelp->SetBounds(353, 396, 75, 25);
        btnHelp->SetVisible(false);

        for (TSpeedButton* b : {btnPlus, btnMinus, btnMultiply, btnDivide, btnOpen, btnClose})
            b->OnClick = [this, b](TObject*) { OperatorClick(b->Tag()); };
        btnAverage->OnClick = [this](TObject*) { AverageClick(); };
        btnSum->OnClick = [this](TObject*) { SumClick(); };
        btnTrait->OnClick = [this](TObject*) { DropMenu(btnTrait, popmTraits); };
        btnCalc->OnClick = [this](TObject*) { DropMenu(btnCalc, popmCalcs); };
        btnBV->OnClick = [this](TObject*) { DropMenu(btnBV, popmBVs); };
        btnWeight->OnClick = [this](TObject*) { Insert(fkWeight, QString()); };
        btnConstant->OnClick = [this](TObject*) { ConstantClick(); };
        // The count leaves out the end element. FRule changes when the date dialog is confirmed,
        // but reaches the database only when the editor itself is closed with OK.
        btnDate->OnClick = [this](TObject*) { EditFormulaDate(FElements, int(FElements.size()) - 1, FRule); };
        btnLeft->OnClick = [this](TObject*) { MoveCursor(-1); };
        btnRight->OnClick = [this](TObject*) { MoveCursor(1); };
        btnDelete->OnClick = [this](TObject*) { DeleteClick(); };
        btnClear->OnClick = [this](TObject*) { ClearClick(); };
        btnValidate->OnClick = [this](TObject*) { ValidateClick(); };
        btnOK->OnClick = [this](TObject*) { OKClick(); };
        // For a new formula the export name follows the name as it is typed. For a stored one it
        // stays as it was, which also keeps Load from overwriting it when it fills in the name.
        edtFormulaName->OnChange = [this](TObject*) {
            if (FFormulaID == -1)
                edtExportName->SetText(edtFormulaName->Text());
        };
        OnKeyDown = [this](TObject*, Word& key, TShiftState) { FormKeyDown(key); };
        // The menus depend on the columns the browse has at the moment the form is shown.
        OnShow = [this](TObject*) { BuildInsertMenus(); };

        Load();
        SetActiveControl(edtFormulaName);
        DoCreate();
    }

    // Set by OKClick once the formula is stored; EditFormula hands it to its caller.
    QString SavedName;
    TPanel* pnlTitle = nullptr;
    TEdit *edtFormulaName = nullptr, *edtExportName = nullptr;
    TMemo *memComment = nullptr, *redFormula = nullptr;
    TGroupBox *gbOperators = nullptr, *gbInsert = nullptr;
    TSpeedButton *btnAverage = nullptr, *btnSum = nullptr, *btnMultiply = nullptr, *btnDivide = nullptr, *btnMinus = nullptr, *btnPlus = nullptr,
                 *btnOpen = nullptr, *btnClose = nullptr, *btnTrait = nullptr, *btnWeight = nullptr, *btnCalc = nullptr, *btnConstant = nullptr,
                 *btnDate = nullptr, *btnBV = nullptr;
    TPopupMenu *popmTraits = nullptr, *popmCalcs = nullptr, *popmBVs = nullptr;
    TButton *btnLeft = nullptr, *btnRight = nullptr, *btnDelete = nullptr, *btnClear = nullptr, *btnValidate = nullptr, *btnOK = nullptr,
            *btnCancel = nullptr, *btnHelp = nullptr;
    TLabel* lblInstructions = nullptr;

private:
    // Starts with the end element alone and puts the stored elements in front of it. When nothing
    // is found, as for a new formula, the list stays at that one entry.
    void Load()
    {
        const bool stored = FFormulaID > 0;
        btnValidate->SetEnabled(stored);
        btnDelete->SetEnabled(stored);
        // The default element marks the end of the formula. It is always the last entry, gives the
        // highlight a place behind the last real element and is cut off before storing.
        FElements = {TFormula{}};
        FCursor = 0;
        TFormulaDefinition formula;
        if (LoadFormula(FFormulaID, formula)) {
            edtFormulaName->SetText(formula.Name);
            memComment->SetText(formula.Comment);
            edtExportName->SetText(formula.ExportName);
            FLoadedName = formula.Name;
            FRule = formula.Rule;
            for (const TFormula& e : formula.Elements) {
                // The cursor moves on with each insertion, so the elements keep their order and
                // the highlight finishes on the end element, ready for more input.
                FElements.insert(FCursor, e);
                ++FCursor;
            }
        }
        Redraw();
    }

    // The items that have columns in the browse, by the letter of their columns.
    void BuildInsertMenus()
    {
        std::set<int> traits, formulas, breedValues;
        bool weights = false;
        if (FBrowse)
            for (int i = 1; i < FBrowse->FieldCount(); ++i) {
                const QString name = FBrowse->Fields().Fields(i)->FieldName();
                const QString item = BrowseColumnItemText(name);
                // A weight column needs no ID, so it is noted before the names without a number
                // are skipped.
                if (name.startsWith(QLatin1Char('W')))
                    weights = true;
                bool ok = false;
                const int id = item.toInt(&ok);
                if (item.isEmpty() || !ok)
                    continue;
                switch (name.at(0).toUpper().unicode()) {
                case 'B':
                    breedValues.insert(id);
                    break;
                case 'C':
                    formulas.insert(id);
                    break;
                case 'T':
                    traits.insert(id);
                    break;
                default:
                    break;
                }
            }
        // The columns only propose the IDs; the query decides. A trait that is not current or not
        // of type N gets no menu item although it has a column.
        FillMenu(popmTraits, fkTrait, traits,
                 QStringLiteral("SELECT TraitID AS ID, TraitLongName AS Name FROM SA_TraitList\r\nWHERE (TraitType=\"N\") AND (IsCurrent <> 0) AND (TraitID IN "
                                "(%1))\r\nORDER BY TraitLongName"));
        FillMenu(popmCalcs, fkFormula, formulas, QStringLiteral("SELECT FormulaID AS ID, FormulaName AS Name FROM SA_Formula WHERE (FormulaID IN (%1)) ORDER BY FormulaName"));
        FillMenu(popmBVs, fkBreedValue, breedValues,
                 QStringLiteral("Select BreedValueID AS ID, LongName AS Name from SA_BreedValues\r\nWHERE (IsCurrent <> 0) AND (BreedValueID IN (%1))\r\nORDER by LongName"));
        // The count of the menu is asked, not the size of the set, because the query may have
        // dropped some or all of the IDs.
        btnTrait->SetEnabled(popmTraits->Items()->Count() > 0);
        btnCalc->SetEnabled(popmCalcs->Items()->Count() > 0);
        btnBV->SetEnabled(popmBVs->Items()->Count() > 0);
        btnWeight->SetEnabled(weights);
    }

    // Refills a menu with the rows of a query that yields ID and Name; %1 in the SQL takes the
    // list of IDs. Clearing first means that a second showing of the form does not double the
    // items.
    void FillMenu(TPopupMenu* menu, int code, const std::set<int>& ids, const QString& sql)
    {
        menu->Items()->Clear();
        if (ids.empty())
            return;
        auto q = OpenQuery(sql.arg(IDList(ids)), {}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const QString id = QString::number(q->FieldByName("ID")->AsInteger());
            auto* item = new TMenuItem(nullptr, QString(), TextOf(q.get(), "Name"));
            // The code and the ID are captured by value, as the handler runs long after the loop
            // and its query are gone. The ID as text becomes the text of the new element.
            item->OnClick = [this, code, id](TObject*) { Insert(code, id); };
            menu->Items()->Add(item);
        }
    }

    // Opens the menu directly under the button's left edge; the popup wants screen coordinates,
    // hence the conversion.
    void DropMenu(TSpeedButton* button, TPopupMenu* menu)
    {
        const QPoint p = button->ClientToScreen(QPoint(0, button->Height()));
        menu->Popup(p.x(), p.y());
    }

    // Turns a button tag or typed operator into an element. A tag outside 1 to 6 is ignored.
    void OperatorClick(int tag)
    {
        // The tags list multiplication before division, while the texts are indexed by the element
        // code, where division comes first. Tag 3 gives fcMultiply and with it "x "; tag 4 gives
        // fcDivide and "/ ". The two tables must not be merged or reordered by themselves.
        static const int codes[] = {0, fcAdd, fcSubtract, fcMultiply, fcDivide, fcOpen, fcClose};
        static const char* const values[] = {"", "+ ", "- ", "/ ", "x ", "( ", ") "};
        if (tag < 1 || tag > 6)
            return;
        const int code = codes[tag];
        Insert(code, QString::fromLatin1(values[code]));
    }

    void ConstantClick()
    {
        QString value;
        if (ShowInputValue(Caption(), QStringLiteral("Constant"), QStringLiteral("Value"), false, value, 1))
            Insert(fkConstant, value + QLatin1Char(' '));
    }

    // Puts a new element before the highlighted one. From "a +" with the highlight on the end
    // element at 2, inserting b gives "a + b" with the end element, still highlighted, at 3.
    void Insert(int code, const QString& value)
    {
        TFormula e;
        e.ElementType = code;
        e.Text = value;
        // The upper limit is the place of the end element, so nothing can be inserted behind it
        // and it stays last.
        FCursor = std::clamp(FCursor, 0, int(FElements.size()) - 1);
        FElements.insert(FCursor, e);
        ++FCursor;
        btnDelete->SetEnabled(true);
        btnValidate->SetEnabled(true);
        Redraw();
    }

    void MoveCursor(int by)
    {
        const int n = int(FElements.size());
        if (n <= 1)
            return;
        // The highlight runs in a circle that includes the end element. Adding n keeps the sum
        // from going below zero: with four entries, left from 0 gives (0 - 1 + 4) % 4 = 3.
        FCursor = (FCursor + by + n) % n;
        Redraw();
    }

    void DeleteClick()
    {
        // The end element cannot be removed. After a removal the cursor keeps its number and so
        // points at the element that followed, which exists because the end element is still
        // there.
        if (FCursor >= 0 && FCursor < FElements.size() - 1)
            FElements.removeAt(FCursor);
        if (FElements.size() <= 1)
            btnValidate->SetEnabled(false);
        Redraw();
    }

    // Removes the elements only; the name, the comment and the date rule stay.
    void ClearClick()
    {
        FElements = {TFormula{}};
        FCursor = 0;
        btnValidate->SetEnabled(false);
        btnDelete->SetEnabled(false);
        Redraw();
    }

    // The highlighted element, or null when the highlight is on the end element. The pointer leads
    // into FElements, so it must not be used after an insertion or removal.
    TFormula* Selected() { return FCursor >= 0 && FCursor < FElements.size() - 1 ? &FElements[FCursor] : nullptr; }

    void AverageClick()
    {
        TFormula* e = Selected();
        if (!e)
            return;
        // The button has already changed its state when the click arrives, so Down tells what the
        // user wants now. If the options are cancelled, the element is left alone and Redraw puts
        // the buttons back to what it holds.
        if (btnAverage->Down()) {
            bool daily = false, weighted = false;
            if (AskAverageOptions(daily, weighted)) {
                e->CalcType = 1;
                e->DailyVariance = daily;
                e->WeightedAverage = weighted;
            }
        } else {
            // CalcType 0 is the plain value, 1 the average and 2 the sum. The two option flags
            // keep their values when the average is taken off.
            e->CalcType = 0;
        }
        Redraw();
    }

    void SumClick()
    {
        if (TFormula* e = Selected())
            e->CalcType = btnSum->Down() ? 2 : 0;
        Redraw();
    }

    // Brings the text and the buttons in line with FElements and FCursor. Average and Sum are
    // available only on a trait, weight or formula and appear pressed according to its CalcType,
    // so moving the highlight also changes them. Every step that alters the list or the cursor has
    // to end here.
    void Redraw()
    {
        ShowFormulaText(redFormula, FElements, FCursor);
        const TFormula* e = Selected();
        const bool averageable = e && IsSeriesCode(e->ElementType);
        btnAverage->SetEnabled(averageable);
        btnSum->SetEnabled(averageable);
        btnAverage->SetDown(averageable && e->CalcType == 1);
        btnSum->SetDown(averageable && e->CalcType == 2);
        if (!(averageable && e->CalcType == 1))
            btnAverage->SetDown(false);
        if (!(averageable && e->CalcType == 2))
            btnSum->SetDown(false);
        btnLeft->SetEnabled(FElements.size() > 1);
        btnRight->SetEnabled(FElements.size() > 1);
    }

    void ValidateClick()
    {
        const QStringList errors = CheckFormulaElements(FElements);
        if (errors.isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("No Errors"), QStringLiteral("There are no errors in the formula"));
            return;
        }
        QString lines;
        // The errors are numbered from 1, giving lines such as "1) Formula is incomplete.".
        for (int i = 0; i < errors.size(); ++i)
            lines += QStringLiteral("%1) %2\r\n").arg(i + 1).arg(errors.at(i));
        ShowInfoMessage(Caption(), QStringLiteral("Warning"), QStringLiteral("Your formula has the following Error(s):\r\n") + lines);
    }

    // Keys typed into the name, comment and export name are theirs.
    bool TypingInEdits() const
    {
        // The focus may be on a widget inside one of the edits, hence the ancestor tests. The
        // formula memo is not among them, so keys pressed there act on the formula.
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == edtFormulaName || focus == memComment || focus == edtExportName || edtFormulaName->isAncestorOf(focus)
                         || memComment->isAncestorOf(focus) || edtExportName->isAncestorOf(focus));
    }

    void FormKeyPress(QChar& key) override
    {
        if (TypingInEdits())
            return;
        // The second numbers are the button tags, so a typed "*" takes the same way as a click on
        // the multiply button.
        static const std::pair<char, int> keys[] = {{'+', 1}, {'-', 2}, {'*', 3}, {'/', 4}, {'(', 5}, {')', 6}};
        for (const auto& [c, tag] : keys)
            if (key == QLatin1Char(c)) {
                // Emptied so that the focused control does not handle the character as well.
                key = QChar();
                OperatorClick(tag);
                return;
            }
    }

    // The arrows move the highlight, and Delete works through its button, so it obeys the same
    // enabling as a click. Setting the key to 0 marks it as used up.
    void FormKeyDown(Word& key)
    {
        if (TypingInEdits())
            return;
        if (key == VK_LEFT || key == VK_RIGHT) {
            MoveCursor(key == VK_LEFT ? -1 : 1);
            key = 0;
        } else if (key == VK_DELETE) {
            key = 0;
            if (btnDelete->Enabled())
                btnDelete->Click();
        }
    }

    // Checks the name, then that there is a formula at all, and stores it. Each failed check
    // returns with the form still open, as the button has no modal result of its own.
    void OKClick()
    {
        const QString name = edtFormulaName->Text().trimmed();
        edtFormulaName->SetText(name);
        // The database is asked only about a changed name. A new formula left without a name
        // equals the empty FLoadedName, so it passes by and is caught by the next check.
        if (name != FLoadedName) {
            const QString other = GetFormulaIDByName(name);
            // Another formula of that name; the formula itself renamed in another case is no clash.
            if (!other.isEmpty() && other.toInt() != FFormulaID) {
                ShowInfoMessage(Caption(), QStringLiteral("Formula Exists"),
                                QStringLiteral("The formula name \"%1\" already exists.\r\n\r\nPlease enter another name for this formula.").arg(name));
                edtFormulaName->setFocus();
                return;
            }
        }
        if (EditTextMissing(edtFormulaName, Caption(), QStringLiteral("Formula must have a name")))
            return;
        // One entry is the end element alone.
        if (FElements.size() <= 1) {
            ShowInfoMessage(Caption(), QStringLiteral("Warning"), QStringLiteral("Formula has not been defined"));
            return;
        }
        TFormulaDefinition formula;
        formula.FormulaID = FFormulaID;
        formula.Name = name;
        formula.Comment = memComment->Text();
        formula.ExportName = edtExportName->Text();
        formula.Rule = FRule;
        // Cuts off the end element, which the stored list must not contain.
        formula.Elements = FElements.mid(0, FElements.size() - 1);
        SaveFormula(formula);
        SavedName = name;
        SetModalResult(mrOk);
    }

    // The ID to edit, or -1 for a new formula; it decides the title, the copying of the export
    // name and the name check.
    int FFormulaID;
    // May be null; it is read only while the insert menus are built.
    TDataSet* FBrowse;
    QList<TFormula> FElements; // the end element last
    // Index of the highlighted entry, from 0 up to the end element's place; new elements go in
    // before it.
    int FCursor = 0;
    TFormulaDateRule FRule;
    QString FLoadedName;
};

} // namespace

// Runs the editor modally. The name is filled only when the formula was stored; after Cancel the
// caller's text is unchanged.
bool EditFormula(int formulaID, TDataSet* browse, QString& name)
{
    TfmFormulaEdit form(formulaID, browse);
    if (form.ShowModal() != mrOk)
        return false;
    name = form.SavedName;
    return true;
}

// Both flags are written together and only on OK, so the caller can tell by the answer whether
// they hold a choice.
bool AskAverageOptions(bool& dailyVariance, bool& weightedAverage)
{
    TfmFormulaFunc form;
    if (form.ShowModal() != mrOk)
        return false;
    dailyVariance = form.chkDailyVariance->Checked();
    weightedAverage = form.chkWeightedAverage->Checked();
    return true;
}

// Takes the rule as the starting choice and replaces it on OK; on Cancel it stays as it was.
bool EditFormulaDate(const QList<TFormula>& elements, int count, TFormulaDateRule& rule)
{
    TfmFormulaDate form(elements, count, rule);
    if (form.ShowModal() != mrOk)
        return false;
    rule = form.Rule;
    return true;
}
