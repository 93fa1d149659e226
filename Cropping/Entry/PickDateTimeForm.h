#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QCalendarWidget;
class QWidget;
class TButton;
class TComboBox;
class TLabel;
class TPanel;
class TRadioButton;

// The hour, minute and half of the day that the date and time picker shows for a time.
struct TPickerTime {
    QString Hour;   // "1" to "12"
    QString Minute; // "00" to "59"
    bool PM = false;
};
TPickerTime PickerTimeOf(TDateTime value);
// The date's day at the hour and minute typed (12 AM is midnight, 12 PM noon; a text that is not a
// number reads 0), seconds 0.
TDateTime PickerDateTime(TDateTime day, const QString& hour, const QString& minute, bool pm);
// Where the drop-down goes: under the control; moved left to stay inside the screen's right edge and
// put above the control when it would pass the bottom of the work area.
QPoint PickerPosition(const QRect& controlOnScreen, const QSize& formSize, const QRect& workArea);

// The drop-down that picks one date and time for a cell or edit, under the control it belongs to.
class TPickDateTimeForm : public TForm {
public:
    explicit TPickDateTimeForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPickDateTimeForm"); }

    TPanel *pnlCal = nullptr, *pnlTime = nullptr, *pnlButtons = nullptr;
    QCalendarWidget* mc = nullptr;
    TLabel* lblTime = nullptr;
    TComboBox *cbHour = nullptr, *cbMin = nullptr;
    TRadioButton *rbAM = nullptr, *rbPM = nullptr;
    TButton *OK = nullptr, *Cancel = nullptr;

    bool ShowCalendar = true;
    bool ShowTime = true;
    // Prepares the form for the value, under the control.
    void Prepare(QWidget* control, TDateTime value);
    // The date and time the controls hold.
    TDateTime Value() const;
    void cbMinExit();
    void cbHourExit();
};

// Picks a date and time for the control (a cell editor or an edit); true after OK, when the value holds
// the date and time chosen. A control that is missing or has no parent window raises "Control must
// have Parent window".
bool PickDateTime(QWidget* control, TDateTime& value);
