/*
 * Shows a borderless popup beside a control for choosing a date, a time or both, and returns one
 * TDateTime whose whole part is the day and whose fraction is the time. PickDateTime runs it:
 * Prepare fills the controls, hides unused parts and places the form, and Value reads the controls
 * back after OK. PickerTimeOf and PickerDateTime convert between the 24-hour value and the 12-hour
 * controls, so a change to one needs its counterpart in the other.
 */
#include "Cropping/Entry/PickDateTimeForm.h"

#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextCharFormat>
#include <cmath>

namespace {

int NumberOr(const QString& text, int otherwise)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : otherwise;
}

// The floor drops the time of day: 45000.75 becomes 45000.
QDate DayOf(TDateTime value)
{
    return DateTimeToQDateTime(std::floor(double(value))).date();
}

// Space in the calendar confirms as a double click does.
class TSpaceConfirms : public QObject {
public:
    TSpaceConfirms(QObject* parent, std::function<void()> confirm) : QObject(parent), FConfirm(std::move(confirm)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            FConfirm();
            // Returning true ends the handling of the key, so the calendar does not act on it as
            // well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FConfirm;
};

} // namespace

// Hour 0 is shown as 12 AM, 12 stays 12 PM and 15 becomes 3 PM. Seconds are dropped, so the picker
// works to the minute.
TPickerTime PickerTimeOf(TDateTime value)
{
    int hour = 0, min = 0, sec = 0, msec = 0;
    DecodeTime(value, hour, min, sec, msec);
    TPickerTime t;
    t.PM = hour > 11;
    int shown = hour;
    if (shown == 0)
        shown = 12;
    else if (t.PM && shown > 12)
        shown -= 12;
    t.Hour = QString::number(shown);
    t.Minute = Format(QStringLiteral("%.2d"), {min});
    return t;
}

// 12 AM becomes hour 0, 12 PM stays 12, and 3:30 PM gives (15 * 60 + 30) / 1440 = 0.6458 added to
// the day. An unreadable hour counts as 0, which ends up the same as 12 in either half of the day.
// The time part of the day argument is ignored.
TDateTime PickerDateTime(TDateTime day, const QString& hour, const QString& minute, bool pm)
{
    int h = NumberOr(hour, 0);
    if (pm && h < 12)
        h += 12;
    else if (!pm && h == 12)
        h = 0;
    const int m = NumberOr(minute, 0);
    return std::floor(double(day)) + (h * 60.0 + m) / (24.0 * 60.0);
}

// Places the form under the control, moved left or flipped above where it would leave the work
// area. QRect's right and bottom are the last pixels inside, hence the + 1. With a 1024 x 768 area
// and a 196 x 262 form, a control at left 900 gives 1024 - 196 - 2 = 826; one from 700 to 719
// gives top 700 - 262 = 438. The left and top limits come last, so the form's top left corner
// stays visible.
QPoint PickerPosition(const QRect& controlOnScreen, const QSize& formSize, const QRect& workArea)
{
    int left = controlOnScreen.left();
    int top = controlOnScreen.bottom() + 1;
    if (left + formSize.width() > workArea.right() + 1)
        left = workArea.right() + 1 - formSize.width() - 2;
    if (left < workArea.left())
        left = workArea.left();
    if (top + formSize.height() > workArea.bottom() + 1)
        top = controlOnScreen.top() - formSize.height();
    if (top < workArea.top())
        top = workArea.top();
    return {left, top};
}

TPickDateTimeForm::TPickDateTimeForm(TComponent* owner) : TForm(owner, QStringLiteral("PickDateTimeForm"))
{
    SetCaption(QStringLiteral("Select A Date and Time"));
    SetBorderStyle(bsNone);
    SetClientWidth(196);
    SetClientHeight(262);
    pnlCal = new TPanel(this, QStringLiteral("pnlCal"));
    pnlCal->SetBounds(4, 4, 188, 170);
    pnlCal->SetBevelOuter(bvLowered);
    mc = new QCalendarWidget(pnlCal->ClientWidget());
    mc->setObjectName(QStringLiteral("mc"));
    mc->setGeometry(0, 0, 188, 170);
    mc->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The days' initials, as a month calendar of this size shows them.
    mc->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    mc->setMinimumDate(QDate(1900, 1, 1));
    mc->setToolTip(QStringLiteral("Click on the Month or Year, in the titlebar to change the date, or use the Page Up / Down keys to change the "
                                  "Month, and use Control + Page Up / Down to change the Year."));
    pnlTime = new TPanel(this, QStringLiteral("pnlTime"));
    pnlTime->SetBounds(4, 178, 188, 48);
    pnlTime->SetBevelOuter(bvNone);
    lblTime = new TLabel(pnlTime, QStringLiteral("lblTime"), QStringLiteral("Time :"));
    lblTime->SetBounds(2, 4, 40, 16);
    cbHour = new TComboBox(pnlTime, QStringLiteral("cbHour"));
    cbHour->SetBounds(44, 0, 48, 21);
    for (int h = 1; h <= 12; ++h)
        cbHour->Items().Add(QString::number(h));
    cbMin = new TComboBox(pnlTime, QStringLiteral("cbMin"));
    cbMin->SetBounds(96, 0, 48, 21);
    for (int m = 0; m <= 59; ++m)
        cbMin->Items().Add(Format(QStringLiteral("%.2d"), {m}));
    rbAM = new TRadioButton(pnlTime, QStringLiteral("rbAM"), QStringLiteral("&AM"));
    rbAM->SetBounds(44, 26, 60, 18);
    rbPM = new TRadioButton(pnlTime, QStringLiteral("rbPM"), QStringLiteral("&PM"));
    rbPM->SetBounds(106, 26, 60, 18);
    pnlButtons = new TPanel(this, QStringLiteral("pnlButtons"));
    pnlButtons->SetBounds(4, 228, 188, 30);
    pnlButtons->SetBevelOuter(bvNone);
    OK = new TButton(pnlButtons, QStringLiteral("OK"), QStringLiteral("&OK"));
    OK->SetBounds(20, 2, 75, 25);
    OK->SetDefault(true);
    OK->SetModalResult(mrOk);
    Cancel = new TButton(pnlButtons, QStringLiteral("Cancel"), QStringLiteral("&Cancel"));
    Cancel->SetBounds(100, 2, 75, 25);
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);

    cbHour->OnEnter = [this](TObject*) { cbHour->showPopup(); };
    cbMin->OnEnter = [this](TObject*) { cbMin->showPopup(); };
    cbHour->OnExit = [this](TObject*) { cbHourExit(); };
    cbMin->OnExit = [this](TObject*) { cbMinExit(); };
    // A double click or Enter on a day confirms the form just as OK does.
    QObject::connect(mc, &QCalendarWidget::activated, mc, [this](const QDate&) { SetModalResult(mrOk); });
    // The filter is a child of the calendar and is deleted with it.
    mc->installEventFilter(new TSpaceConfirms(mc, [this] { SetModalResult(mrOk); }));
    DoCreate();
}

// Pads the typed minute to two digits like the list entries: 7 becomes 07, and text that is not a
// number becomes 00.
void TPickDateTimeForm::cbMinExit()
{
    cbMin->SetText(Format(QStringLiteral("%.2d"), {NumberOr(cbMin->Text(), 0)}));
}

// Drops leading zeros, so 07 becomes 7; text that is not a number becomes 12.
void TPickDateTimeForm::cbHourExit()
{
    cbHour->SetText(Format(QStringLiteral("%.1d"), {NumberOr(cbHour->Text(), 12)}));
}

// ShowCalendar and ShowTime must be set before this call, which lays out the form from them. With
// neither set, the calendar is shown.
void TPickDateTimeForm::Prepare(QWidget* control, TDateTime value)
{
    if (!ShowCalendar && !ShowTime)
        ShowCalendar = true;
    if (ShowCalendar) {
        if (TkxGlobal* g = kxGlobal()) {
            QTextCharFormat chosen;
            chosen.setBackground(ColorToQColor(g->Dialog.Title.Color));
            chosen.setForeground(ColorToQColor(g->Dialog.Title.Font.Color));
            mc->setHeaderTextFormat(chosen);
        }
        const QDate day = DayOf(value);
        // A zero or negative start value, or one without a valid day, opens the calendar on today.
        mc->setSelectedDate(double(value) > 0 && day.isValid() ? day : QDate::currentDate());
    } else {
        // Closes the gap the calendar leaves: the buttons move to 4 + 48 + 2 = 54 and the height
        // drops from 262 to 88, which keeps 4 pixels below them.
        pnlCal->SetVisible(false);
        pnlTime->SetTop(4);
        pnlButtons->SetTop(pnlTime->Top() + pnlTime->Height() + 2);
        SetClientHeight(ClientHeight() - pnlCal->Height() - 4);
    }
    if (ShowTime) {
        rbAM->SetCaption(QStringLiteral("&") + FormatSettings.TimeAMString);
        rbPM->SetCaption(QStringLiteral("&") + FormatSettings.TimePMString);
        const TPickerTime t = PickerTimeOf(value);
        cbHour->SetText(t.Hour);
        cbMin->SetText(t.Minute);
        rbPM->SetChecked(t.PM);
        rbAM->SetChecked(!t.PM);
    } else {
        pnlTime->SetVisible(false);
        // With the calendar alone the buttons move up from 228 to 180 and the height falls to 214.
        pnlButtons->SetTop(pnlButtons->Top() - pnlTime->Height());
        SetClientHeight(ClientHeight() - pnlTime->Height());
    }
    if (!ShowCalendar)
        cbHour->setFocus();
    // Positioning comes after the layout because it needs the form's final size. The control's
    // corner is mapped to screen coordinates, the same system as the work area.
    const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
    QScreen* screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QPoint at = PickerPosition(onScreen, QSize(Width(), Height()), work);
    SetLeft(at.x());
    SetTop(at.y());
}

// Without the time part the result is a whole day, so its time is midnight.
TDateTime TPickDateTimeForm::Value() const
{
    const QDate day = mc->selectedDate();
    const TDateTime dayValue = std::floor(double(QDateTimeToDateTime(QDateTime(day, QTime(0, 0)))));
    if (!ShowTime)
        return dayValue;
    return PickerDateTime(dayValue, cbHour->Text(), cbMin->Text(), rbPM->Checked());
}

// The value serves as the starting point and is overwritten after OK; Cancel leaves it unchanged.
// A null control or one without a parent raises an exception before the form is built.
bool PickDateTime(QWidget* control, TDateTime& value)
{
    if (!control || !control->parentWidget())
        throw Exception(QStringLiteral("Control must have Parent window"));
    TPickDateTimeForm form(nullptr);
    form.Prepare(control, value);
    if (form.ShowModal() != mrOk)
        return false;
    value = form.Value();
    return true;
}
