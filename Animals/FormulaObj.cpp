// The traits browser's calculated field: the prepared formula, its operands' values and the column it
// fills.

#include "Animals/FormulaObj.h"

#include "Animals/MathParser.h"
#include "Animals/fmFormulaApply.h"
#include "Animals/fmTraitBrowse.h"
#include "Animals/fmTraitBrowseSettings.h"
#include "Animals/sa_FormUtils.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"

#include <QPair>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cmath>
#include <cstdlib>

namespace {

// Whole days from a to b, cut toward zero.
long double Days(TDateTime a, TDateTime b)
{
    // A TDateTime counts days with the time of day as its fraction, so 10.75 to 12.25 is 1.5 and
    // gives 1. When b is earlier than a the count is negative.
    return std::trunc(double(b) - double(a));
}

// A zero divisor answers 0, so two values of the same date add a rate of 0 instead of an infinity
// that would spoil the whole result.
long double Divide(long double a, long double b)
{
    return b == 0 ? 0 : a / b;
}

} // namespace

// Sorts by insertion on the date read from each column name. The order matters to the rest of the
// code: DateSuffix takes the first and last column as the oldest and newest, and FormulaItemValue
// measures the days between neighbours.
void TFormulaItem::SetAssociationText(const QString& text)
{
    FAssociationText = text;
    FColumns.clear();
    const QStringList names = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // With no name or a single one there is nothing to order, so its date is not even read.
    if (names.size() <= 1) {
        FColumns = names;
        return;
    }
    // Each name goes before the first placed name of a later whole-day date.
    for (const QString& name : names) {
        const long double day = std::floor(double(ColumnDate(name)));
        qsizetype at = FColumns.size();
        // Only a strictly later day stops the search, which keeps equal days in their given order.
        // Names dated day 3, day 1 and day 3 again end as day 1, the first day 3, the second day
        // 3.
        for (qsizetype i = 0; i < FColumns.size(); ++i)
            if (std::floor(double(ColumnDate(FColumns.at(i)))) > day) {
                at = i;
                break;
            }
        FColumns.insert(at, name);
    }
}

// Destroys the items as well, so pointers got from Item or Add must not be used afterwards.
void TFormulaObj::Clear()
{
    FormulaID.clear();
    Expression.clear();
    Rule = TFormulaDateRule();
    FItems.clear();
}

int TFormulaObj::IndexOfVar(const QString& varName) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->VarName.compare(varName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TFormulaObj::IndexOfItem(int itemID, int elementType) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->ItemID == itemID && FItems[i]->ElementType == elementType)
            return int(i);
    return -1;
}

// Takes the -1 of IndexOfVar and IndexOfItem as out of range, so their result can be passed in
// directly and only the pointer needs a test.
TFormulaItem* TFormulaObj::Item(int index) const
{
    return index >= 0 && index < int(FItems.size()) ? FItems[size_t(index)].get() : nullptr;
}

// The formula owns the item. Since the list holds pointers, the returned one stays valid while
// further items are added, until Clear or the formula's end.
TFormulaItem* TFormulaObj::Add(std::unique_ptr<TFormulaItem> item)
{
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

QString TFormulaObj::DateSuffix() const
{
    if (Rule.DateType == 1)
        return QLatin1Char('~') + DateToStr(Rule.TheDate);
    if (Rule.DateType != 2)
        return QString();
    // Date type 2 counts from a column of the item the rule names. If that item is not in the
    // formula, or has no columns, there is no date to count from and the name gets no suffix.
    const TFormulaItem* item = Item(IndexOfItem(Rule.TraitID, Rule.ElementType));
    if (!item || item->Columns().isEmpty())
        return QString();
    // Weeks are turned into days here: an interval of 2 with type 1 gives 14. The next line takes
    // the sign from BeforeAfter alone, so 0 makes it -14 whatever sign the stored interval has.
    int n = Rule.Interval * (Rule.IntervalType == 1 ? 7 : 1);
    n = Rule.BeforeAfter == 0 ? -std::abs(n) : std::abs(n);
    const QString base = Rule.FirstLast == 0 ? item->Columns().first() : item->Columns().last();
    TDateTime date = ColumnDate(base);
    switch (Rule.IntervalType) {
    case 0:
    case 1:
        date = date + n;
        break;
    case 2:
        // IncMonth keeps the day of the month where it can and otherwise takes the month's last
        // day: 31 January plus one month is the end of February.
        date = IncMonth(date, n);
        break;
    case 3:
        date = IncMonth(date, 12 * n);
        break;
    default:
        break;
    }
    return QLatin1Char('~') + DateToStr(date);
}

// Expects the values oldest first, as FormulaItemValues returns them. An empty list gives 0 for
// every calculation type.
long double FormulaItemValue(const TFormulaItem& item, const QList<TValueObj>& values)
{
    const int count = int(values.size());
    long double sum = 0;
    for (const TValueObj& v : values)
        sum += v.Value;
    // The change per day between the oldest and newest value: 100 on day 0 and 130 on day 30 give
    // 1. A single value gives 0, since both the change and the days are zero.
    const auto dailyVariance = [&]() -> long double {
        if (count == 0)
            return 0;
        return Divide(values.last().Value - values.first().Value, Days(values.first().Date, values.last().Date));
    };
    switch (item.CalcType) {
    case 0:
        return count == 0 ? 0 : values.last().Value;
    case 2:
        return sum;
    case 1:
        if (item.DailyVariance && item.WeightedAverage) {
            // Up to two values have at most one interval, so the mean of the rates would equal the
            // overall rate. With 100 on day 0, 110 on day 10 and 170 on day 40 the rates are 1 and
            // 2 and the result is 1.5, where the overall rate would be 1.75.
            if (count <= 2)
                return dailyVariance();
            long double rates = 0;
            for (int i = 1; i < count; ++i)
                rates += Divide(values.at(i).Value - values.at(i - 1).Value, Days(values.at(i - 1).Date, values.at(i).Date));
            return rates / (count - 1);
        }
        if (item.DailyVariance)
            return dailyVariance();
        // Each value counts for the days until the next one; the last only closes the period. For
        // 100 on day 0, 110 on day 10 and 170 on day 40 this is (100 * 10 + 110 * 30) / 40 =
        // 107.5.
        if (item.WeightedAverage && count > 2) {
            long double weighted = 0;
            for (int i = 0; i + 1 < count; ++i)
                weighted += values.at(i).Value * Days(values.at(i).Date, values.at(i + 1).Date);
            return Divide(weighted, Days(values.first().Date, values.last().Date));
        }
        // The plain mean, which also serves a weighted average of one or two values.
        return Divide(sum, count);
    default:
        return 0;
    }
}

QList<TValueObj> FormulaItemValues(const TFormulaItem& item, TDataSet* row)
{
    QList<TValueObj> values;
    for (const QString& column : item.Columns()) {
        // A column that is not in the dataset is passed over like an empty one, so the
        // associations may name more columns than the table has.
        TField* field = row->FindField(column);
        if (!field || field->IsNull())
            continue;
        bool ok = false;
        const long double value = field->AsString().trimmed().toDouble(&ok);
        // A zero counts as not measured; kept, it would pull averages down and distort the daily
        // rates.
        if (!ok || value == 0)
            continue;
        values << TValueObj{ColumnDate(column), value};
    }
    return values;
}

long double FormulaVariableValue(const TFormulaObj& formula, const QString& varName, TDataSet* row)
{
    const TFormulaItem* item = formula.Item(formula.IndexOfVar(varName));
    if (!item)
        return 0;
    return FormulaItemValue(*item, FormulaItemValues(*item, row));
}

QString CalculatedColumnName(const TFormulaObj& formula, int calcNumber)
{
    // For the ID "ADG", no date suffix and number 2 the name is "CADG~(Calc 2)".
    return QStringLiteral("C") + formula.FormulaID + formula.DateSuffix() + QStringLiteral("~(Calc %1)").arg(calcNumber);
}

void CalculateFormulaColumn(const TFormulaObj& formula, TDataSet* browse, const QString& column, int missingUse, int decPlaces,
                            const std::function<void(int)>& step)
{
    TMathParser parser;
    parser.ParseString = formula.Expression;
    // Reads from whatever row the dataset stands on, so moving the dataset is all the loop below
    // needs to do between two parses. Every name is reported as found: an unknown variable counts
    // as 0 and does not make the parse fail.
    parser.OnGetVar = [&](TMathParser*, const QString& name, long double& value, bool& found) {
        value = FormulaVariableValue(formula, name, browse);
        found = true;
    };
    const Variant missing = BrowseMissingValue(missingUse);
    // The rows the dataset shows (a percentage filter keeps its rows), by visual ID.
    QList<QPair<QString, Variant>> values;
    int done = 0;
    for (browse->First(); !browse->Eof(); browse->Next()) {
        parser.Parse();
        // Rounding goes through the fixed text form: 1.23456 with 2 decimals is stored as 1.23.
        const Variant value = parser.ParseFailed ? missing : Variant(StrToFloat(FloatToStrF(double(parser.ParseValue), ffFixed, 15, decPlaces)));
        values << qMakePair(browse->FieldByName(QStringLiteral("VisualID"))->AsString(), value);
        if (step)
            step(++done);
    }
    // Writing starts only when all results are collected, so no update touches the table while its
    // rows are being walked.
    TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
    TTransactionScope transaction(work, StartWriteTransaction(work));
    // A column name cannot be a query parameter, so it is put into the text in brackets; the value
    // and the visual ID are bound.
    const QString update = QStringLiteral("UPDATE SA_Browse SET %1 = :Value WHERE VisualID = :VisualID").arg(BracketedName(column));
    for (const auto& [visualID, value] : values)
        ExecuteWorkSQL(update, {{"Value", value, ftFloat}, {"VisualID", visualID, ftString}});
    transaction.Commit();
}

void AddBrowseCalculatedField(TfmTraitBrowse& view)
{
    if (!view.FormulaObj)
        view.FormulaObj = std::make_unique<TFormulaObj>();
    TFormulaObj& formula = *view.FormulaObj;
    // When the dialog is not accepted nothing has been added to the table yet. The formula object
    // stays with the view and is handed to the dialog again next time.
    if (!ApplyFormula(formula, view.tblBrowse, view.grdBrowse))
        return;
    const QString column = view.AddBrowseColumn(formula.FormulaID + formula.DateSuffix(), 1);
    // The view stays on the animal it was on.
    TField* vid = view.tblBrowse->FindField(QStringLiteral("VisualID"));
    // Must be read before the calculation, which leaves the dataset behind its last row.
    const QString current = vid ? vid->AsString() : QString();
    const TBrowseFieldSettings settings = LoadBrowseFieldSettings();
    view.ShowBrowseProgress(QStringLiteral("Calculating Data..."), true, view.tblBrowse->RecordCount(), false);
    // Runs on every way out, so the progress display is also taken down when the calculation
    // throws.
    const auto done = qScopeGuard([&] {
        view.ShowBrowseProgress(QString(), false, 0, false);
        view.SetCaptions();
    });
    CalculateFormulaColumn(formula, view.tblBrowse, column, settings.MissingDUse9, settings.DecPlaces, [&](int row) { view.StepBrowseProgress(row); });
    // The values were written by separate SQL, so the view is refreshed first and only then put
    // back on the remembered animal.
    view.RefreshBrowse();
    if (!current.isEmpty())
        view.tblBrowse->Locate(QStringLiteral("VisualID"), Variant(current));
}
