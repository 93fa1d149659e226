/*
 * Switches the program-wide number separators and puts them back, removes named items from string
 * lists and widens combo box lists. The separators are kept on a stack, so each
 * UseInvariantNumberFormat needs its own RestoreNumberFormat, innermost first.
 */
#include "Shared/Shell/GlobalHelpers.h"

#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>
#include <vector>

namespace {
struct TSavedSeparators {
    QChar Decimal;
    QChar Thousand;
};
std::vector<TSavedSeparators> SavedSeparators;
} // namespace

void UseInvariantNumberFormat()
{
    SavedSeparators.push_back({FormatSettings.DecimalSeparator, FormatSettings.ThousandSeparator});
    FormatSettings.DecimalSeparator = QLatin1Char('.');
    FormatSettings.ThousandSeparator = QLatin1Char(',');
}

void RestoreNumberFormat()
{
    // A restore without a matching save leaves the current separators alone.
    if (SavedSeparators.empty())
        return;
    FormatSettings.DecimalSeparator = SavedSeparators.back().Decimal;
    FormatSettings.ThousandSeparator = SavedSeparators.back().Thousand;
    SavedSeparators.pop_back();
}

void RemoveListItems(TStringList& list, const TStringList& names, bool caseSensitive, bool freeObjects)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Runs backwards, so Delete shifts only items already examined. Each item is tested against
    // the names, so duplicates in the list all go.
    for (int i = list.Count() - 1; i >= 0; --i) {
        bool named = false;
        for (int j = 0; j < names.Count() && !named; ++j)
            named = list.Strings(i).compare(names.Strings(j), cs) == 0;
        if (!named)
            continue;
        if (freeObjects) {
            delete list.Objects(i);
            list.SetObjects(i, nullptr);
        }
        list.Delete(i);
    }
}

void FitComboDropDownWidth(QWidget* control)
{
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo)
        return;
    const QFontMetrics metrics(combo->font());
    // Starts from the box's own width, so an empty list gives that width.
    int widest = combo->width();
    for (int i = 0; i < combo->Items().Count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(combo->Items().Strings(i)) + 24);
    combo->SetDropDownWidth(widest);
}
