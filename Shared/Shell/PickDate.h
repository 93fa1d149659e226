#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

class QCalendarWidget;
class TButton;
class TLabel;
class TPanel;

// A small dialog in which the user picks one day, or a range of days, on a month calendar.
class TPickDateForm2 : public TForm {
public:
    explicit TPickDateForm2(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPickDateForm2"); }

    TPanel* pnlBack = nullptr;
    TPanel* pnlCal = nullptr;
    QCalendarWidget* mc = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* lblInfo = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;

    // The range form: the first day chosen, then the last day (a click picks one end, a shift-click
    // or a drag the other).
    bool RangeMode = false;
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;
    // Selects the range and shows it on the calendar.
    void SelectRange(TDateTime first, TDateTime last);

    void mcDblClick();

private:
    void ShowRange();
};

// Picks one day; true after OK (or a double click on a day), when the date holds the day chosen.
bool PickDate(TDateTime& date);
// Picks a range of days; true after OK, when the two dates hold its first and last day.
bool PickDateRange(TDateTime& startDate, TDateTime& endDate);
