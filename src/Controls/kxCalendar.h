#pragma once

#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/DateTime.h"

#include <functional>

// Draws over one day cell after it was drawn: the cell's column and row, the day number it stands for
// (which may lie outside the month), the month and year, the cell's rectangle and its drawing state.
using TDrawDayEvent = std::function<void(int ACol, int ARow, int ADay, int AMonth, int AYear, const QRect& ARect,
                                         TkxCellStates AState, QPainter& Canvas)>;

// Weekday of a calendar's first column, 0 for Sunday.
using TDayOfWeek = int;

// The month calendar placed on forms (the general-purpose diary and its printed calendar): seven
// columns of weekdays under one title row of short day names, the day of its date selected, with
// an event that lets the owner draw over each day cell.
class TkxCalendar : public TkxCellGrid {
public:
    explicit TkxCalendar(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TkxCalendar"); }
    // A calendar is no string grid: the styling component leaves it alone.
    bool StyledAsStringGrid() const override { return false; }

    TDateTime CalendarDate() const { return FDate; }
    // Stores the date, arranges the month again and fires OnChange.
    void SetCalendarDate(TDateTime date);
    int Day() const { return GetDateElement(3); }
    int Month() const { return GetDateElement(2); }
    int Year() const { return GetDateElement(1); }
    void SetDay(int day) { SetDateElement(3, day); }
    void SetMonth(int month) { SetDateElement(2, month); }
    void SetYear(int year) { SetDateElement(1, year); }
    // 1 year, 2 month, 3 day; -1 for any other element.
    int GetDateElement(int element) const;
    // Values below 1, months above 12, days beyond the month and the current value are ignored.
    void SetDateElement(int element, int value);

    TDayOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TDayOfWeek day);
    bool UseCurrentDate() const { return FUseCurrentDate; }
    void SetUseCurrentDate(bool use);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

    static int DaysPerMonth(int year, int month);
    int DaysThisMonth() const;
    static bool IsLeapYear(int year);

    void PrevMonth();
    void NextMonth();
    void PrevYear();
    void NextYear();
    void PrevDay();
    void NextDay();
    void PrevWeek();
    void NextWeek();
    void UpdateCalendar();
    // The short day name (title row) or the day number of a cell; empty outside the month.
    QString GetCellText(int col, int row) const;

    TNotifyEvent OnChange;
    TDrawDayEvent OnDrawDay;

    bool SelectCell(int col, int row) override;
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state) override;
    void Click() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Change();
    TDateTime FDate = 0;
    int FMonthOffset = 0;
    TDayOfWeek FStartOfWeek = 0;
    bool FUseCurrentDate = true;
    bool FReadOnly = false;
    bool FArranging = false;
};
