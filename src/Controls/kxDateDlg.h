#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"

#include <QMetaObject>
#include <cstdint>

class TkxGlobalForm;
class TwwDBSpinEdit;

// The small borderless "Select a date" pop-up that the date edits open under themselves: a month of
// day numbers moved through with the mouse, the arrow and paging keys or the tool buttons, accepted
// with Enter, a double-click or OK. It closes with Cancel when the program or the pop-up loses
// activation.
class TkxCalender : public TForm {
public:
    explicit TkxCalender(TComponent* owner = nullptr);
    ~TkxCalender() override;
    QString ClassName() const override { return QStringLiteral("TkxCalender"); }

    TSpeedButton* PrevMonth;
    TSpeedButton* NextMonth;
    TSpeedButton* PrevYear;
    TSpeedButton* NextYear;
    TSpeedButton* ToToday;
    TSpeedButton* OK;
    TSpeedButton* Cancel;
    TPanel* MonthYearPanel;
    TBevel* DayTitles;
    TkxGlobalForm* kxGlobalForm1;

    // The look of the frame around the focus day.
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle style);

    // Shows the dialog for the date text (today when it is no date) and gives the dialog's date as
    // text in the short date format when it closes, accepted or not.
    void PickDate(TControl* control, const QString& dateText, QString& text);

    // The date the dialog starts from: year, month, day, the days of the month and the focus day.
    void SetDate(TDateTime date);
    int Year() const { return FYear; }
    int Month() const { return FMonth; }
    int Day() const { return FDay; }
    int FocusDay() const { return FFocusDay; }
    int DaysInMonth() const { return FDaysInMonth; }
    // Weekday of the first of the month, Sunday 1 ... Saturday 7.
    int FirstWeekday() const { return FFirstWeekday; }
    TDateTime ShownDate() const { return FShownDate; }
    // The date encoded from year, month and day.
    TDateTime PickedDate() const;

    void IncreaseMonth();
    void DecreaseMonth();
    void SetDaysInMonth(int month);
    static bool IsLeapYear(int year);
    void SetFocusDay(int day);
    void UpdateDate();
    // Rows of the days grid: 5, or 6 when the month reaches a sixth week.
    int DayRows() const;
    // Draws the days (draw) or finds the day whose cell strictly holds the point (-1 for none).
    int DrawDays(QPainter* painter, bool draw, int x, int y);
    // The cell of a day of the month, for hit tests and tests.
    QRect DayRect(int day) const;
    // Enter and Escape are the dialog's own keys.
    bool WantsKey(Word key) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawTitles(QPainter& painter);
    void DrawBorder(QPainter& painter);
    void ChangeYear(int delta);
    void CloseWith(TModalResult result);
    void Refresh();

    std::int16_t FYear = 0;
    std::int16_t FMonth = 1;
    std::int16_t FDay = 1;
    int FFocusDay = 1;
    int FDaysInMonth = 31;
    int FFirstWeekday = 1;
    TDateTime FShownDate = 0;
    TBevelStyle FStyle = bsLowered;
    QMetaObject::Connection FAppState;
};

// Opens the dialog under a date edit, on the edit's date or today; an accepted date goes into the
// edit's field (when it is bound; a browsing dataset is put into edit mode first when its data source
// allows, else the date is dropped) or its text. True when a date was accepted and written.
bool kxShowCalendar(TwwDBSpinEdit* edit);
bool wwCalendarSpinEdit(TwwDBSpinEdit* edit);
