#pragma once

#include "src/Platform/Rtl/DateTime.h"

class TObject;

// Budget mode and budget periods. A budget is a PABR row of type 3; its activities are ordinary
// cropping records whose plan link is the budget's key, but their totals go to CropStats_Budget and
// FPYStats_Budget (keyed also by BudgetID). A budget is laid out in monthly or weekly periods.

// Whether the program is in budget mode (activity mode 3).
bool InBudgetMode();
// Whether the totals are read from and written to the budget tables: budget mode with no conversion in
// progress (conversion kind 0 or 6).
bool UseBudgetTables();

// With Budget, switches to budget mode for the budget Key: the shared totals queries of the records
// module read the budget tables, unless a conversion is in progress (its rows are posted as actuals,
// plans or verifiable records). Without, back to actual mode with the current plan link set to Key
// (callers pass -999). Switching on twice leaves the queries on the budget tables once.
void SetBudgetViewMode(bool Budget, int Key);
// While one lives, its owner may switch between the actual and budget views: the view mode and the
// current plan link it found come back when it ends, also after an error.
class TKeepBudgetViewMode {
public:
    TKeepBudgetViewMode();
    ~TKeepBudgetViewMode();
    TKeepBudgetViewMode(const TKeepBudgetViewMode&) = delete;
    TKeepBudgetViewMode& operator=(const TKeepBudgetViewMode&) = delete;

private:
    bool FBudget;
    int FKey;
};
// Points every dataset of the records module at the budget totals tables (or back at the actual ones)
// and gives each record query its budget join (a budget record joins only its own budget's crop
// totals) and its order (date, job, farm, paddock). The record queries start from their design texts,
// so a repeated call changes nothing. Anything but the records module raises
// "SetPABRTableNamesForObject - unknown object type".
void SetPABRTableNamesForObject(TObject* Module, bool Budget);

// Fills a combo box (plain or data-aware) with the periods from the first to the last date: monthly
// "July 2005" carrying the 1st of the month, weekly "Fri. 1 July 2005" carrying the day. Errors are
// shown; the items added so far stay.
void FillObjectWithBudgetDates(TObject* Control, bool Monthly, TDateTime FirstDate, TDateTime LastDate);
// The period start a date belongs to: the 1st of its month, or weekly the Monday before it from the 8th
// of a month on and the Monday after it in the month's first seven days.
TDateTime BudgetPeriodStart(bool Monthly, TDateTime Date);
// The date moved by whole periods (months or weeks) to the anchor's period start made of the year,
// month and day: on or just before the anchor when it started after it, on or just after it otherwise.
TDateTime AlignToBudgetPeriod(bool Monthly, int Year, int Month, int Day, TDateTime Date);
