// The month calendar grid.

#include "src/Controls/kxCalendar.h"

#include "src/Platform/Rtl/FormatSettings.h"

#include <QPainter>
#include <QResizeEvent>

// Lays out the month of one stored date, FDate, in a grid of a title row and six rows of days.
// Setters and step methods change FDate, then UpdateCalendar works out FMonthOffset, fills the
// cells and moves the selection to the day. GetCellText turns a cell into its day through that
// offset, and painting, selection and clicks all rely on it. A click travels the other way, from
// the cell's number to SetDateElement.
TkxCalendar::TkxCalendar(QWidget* parent, const QString& name)
    : TkxCellGrid(parent, name)
{
    SetColCount(7);
    SetRowCount(7);
    SetFixedCols(0);
    SetFixedRows(1);
    SetShowScrollBars(false);
    FDate = Date();
    UpdateCalendar();
}

bool TkxCalendar::IsLeapYear(int year)
{
    // Thus 2000 is a leap year and 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int TkxCalendar::DaysPerMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has no days, and the check also keeps the table index in range.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int TkxCalendar::DaysThisMonth() const
{
    return DaysPerMonth(Year(), Month());
}

int TkxCalendar::GetDateElement(int element) const
{
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(FDate, y, m, d);
    switch (element) {
    case 1:
        return y;
    case 2:
        return m;
    case 3:
        return d;
    default:
        return -1;
    }
}

void TkxCalendar::SetDateElement(int element, int value)
{
    if (value < 1)
        return;
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(FDate, y, m, d);
    switch (element) {
    case 1:
        if (value == y)
            return;
        y = value;
        break;
    case 2:
        if (value > 12 || value == m)
            return;
        m = value;
        break;
    case 3:
        if (value > DaysThisMonth() || value == d)
            return;
        d = value;
        break;
    default:
        return;
    }
    // A day the new month or year does not have becomes the month's last day.
    d = std::min(d, DaysPerMonth(y, m));
    // For example, 31 January with the month set to 2 arrives here as day 28, or 29 in a leap
    // year. A date that cannot be encoded leaves everything unchanged.
    TDateTime date = 0;
    if (!TryEncodeDate(y, m, d, date))
        return;
    FDate = date;
    // Choosing a part of the date by hand ends the following of the current date; SetCalendarDate
    // leaves this flag alone.
    FUseCurrentDate = false;
    UpdateCalendar();
    Change();
}

void TkxCalendar::SetCalendarDate(TDateTime date)
{
    // The time of day is dropped. An equal date is not filtered out here, so OnChange fires even
    // when nothing moved.
    FDate = DateOf(date);
    UpdateCalendar();
    Change();
}

void TkxCalendar::SetStartOfWeek(TDayOfWeek day)
{
    // Brings any number into 0 to 6, negatives included: -1 becomes 6 and 8 becomes 1.
    day = ((day % 7) + 7) % 7;
    if (day == FStartOfWeek)
        return;
    FStartOfWeek = day;
    UpdateCalendar();
}

void TkxCalendar::SetUseCurrentDate(bool use)
{
    if (use == FUseCurrentDate)
        return;
    FUseCurrentDate = use;
    // Switching on jumps to today without firing OnChange; switching off keeps the date shown.
    if (use) {
        FDate = Date();
        UpdateCalendar();
    }
}

void TkxCalendar::Change()
{
    if (OnChange)
        SafeEvent(this, [this] { OnChange(this); });
}

void TkxCalendar::UpdateCalendar()
{
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(FDate, y, m, d);
    TDateTime first = 0;
    if (!TryEncodeDate(y, m, 1, first))
        return;
    // The offset is the day number of the first cell below the titles. A remainder of 1 gives
    // offset 1, so day 1 stands in column 0; a remainder of 4 gives -2, so day 1 stands in column
    // 3.
    FMonthOffset = 2 - ((DayOfWeek(first) - FStartOfWeek + 7) % 7);
    // A remainder of 0 would start the grid at day 2 and lose day 1. Going back a week to -5 puts
    // day 1 in the last column of the first row.
    if (FMonthOffset == 2)
        FMonthOffset = -5;
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col)
            SetCells(col, row, GetCellText(col, row));
    // SelectCell refuses every cell of a read-only calendar unless this flag is set, so the
    // selection could not follow the date without it.
    FArranging = true;
    // Inverts the formula of GetCellText: day 15 with offset -2 gives 17, hence column 3 and row
    // 3.
    MoveCurrent((d - FMonthOffset) % 7, (d - FMonthOffset) / 7 + 1);
    FArranging = false;
    viewport()->update();
}

QString TkxCalendar::GetCellText(int col, int row) const
{
    if (row == 0)
        return FormatSettings.ShortDayNames.value((col + FStartOfWeek) % 7);
    // Row 1 begins at the offset itself. Even with the lowest offset, -5, the last cell stands for
    // day 36, so six rows hold any month.
    const int day = FMonthOffset + col + 7 * row - 7;
    if (day < 1 || day > DaysThisMonth())
        return QString();
    return QString::number(day);
}

bool TkxCalendar::SelectCell(int col, int row)
{
    if (!FArranging && FReadOnly)
        return false;
    return !GetCellText(col, row).isEmpty() && row > 0;
}

void TkxCalendar::Click()
{
    bool ok = false;
    const int day = GetCellText(Col(), Row()).toInt(&ok);
    // Clicking the day already selected changes nothing, because SetDateElement ignores an equal
    // value.
    if (ok && day > 0)
        SetDateElement(3, day);
    TkxCellGrid::Click();
}

void TkxCalendar::PrevMonth()
{
    const int day = Day();
    // The day before the first is the last of the previous month, so d below is that month's
    // length: 31 March goes to 28 or 29 February.
    TDateTime date = StartOfTheMonth(FDate) - 1;
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(date, y, m, d);
    SetCalendarDate(EncodeDate(y, m, std::min(day, d)));
}

void TkxCalendar::NextMonth()
{
    const int day = Day();
    TDateTime date = DateOf(EndOfTheMonth(FDate)) + 1;
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(date, y, m, d);
    // Here the decoded day is 1, so the length has to be looked up. The shortened day is not
    // remembered: 31 January, 28 February, then 28 March.
    SetCalendarDate(EncodeDate(y, m, std::min(day, DaysPerMonth(y, m))));
}

void TkxCalendar::PrevYear()
{
    int y = Year();
    int m = Month();
    int d = Day();
    // The year next to a leap year is never one, so 29 February would not encode there.
    if (m == 2 && d == 29)
        d = 28;
    SetCalendarDate(EncodeDate(y - 1, m, d));
}

void TkxCalendar::NextYear()
{
    int y = Year();
    int m = Month();
    int d = Day();
    if (m == 2 && d == 29)
        d = 28;
    SetCalendarDate(EncodeDate(y + 1, m, d));
}

void TkxCalendar::PrevDay()
{
    SetCalendarDate(FDate - 1);
}

void TkxCalendar::NextDay()
{
    SetCalendarDate(FDate + 1);
}

void TkxCalendar::PrevWeek()
{
    // Each step goes through SetCalendarDate, so OnChange fires seven times for one week.
    for (int i = 0; i < 7; ++i)
        PrevDay();
}

void TkxCalendar::NextWeek()
{
    for (int i = 0; i < 7; ++i)
        NextDay();
}

void TkxCalendar::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state)
{
    const QPalette& pal = palette();
    const QString text = GetCellText(col, row);
    if (row == 0) {
        painter.fillRect(rect, ColorToQColor(FixedColor()));
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.drawText(rect, Qt::AlignCenter, text);
        return;
    }
    const bool selected = state & csSelected;
    painter.fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    if (OnDrawDay) {
        // The same formula as in GetCellText but without its range check, so blank cells are
        // reported too, with numbers such as 0 or -2.
        const int day = FMonthOffset + col + 7 * row - 7;
        SafeEvent(this, [&] { OnDrawDay(col, row, day, Month(), Year(), rect, state, painter); });
    }
}

void TkxCalendar::resizeEvent(QResizeEvent* event)
{
    TkxCellGrid::resizeEvent(event);
    const int line = GridLineWidth();
    // Seven columns have six lines between them: a width of 300 with lines of 1 gives 294 / 7 =
    // 42. A remainder stays unused at the edge.
    SetDefaultColWidth((event->size().width() - 6 * line) / 7);
    SetDefaultRowHeight((event->size().height() - 6 * line) / 7);
}
