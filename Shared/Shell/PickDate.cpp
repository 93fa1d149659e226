/*
 * Runs a modal calendar for one day or a range of days. PickDate and PickDateRange build the form,
 * seed it with the caller's dates, show it, and write back whole days only after OK. In range mode
 * RangeStart and RangeEnd hold the choice, while the calendar's own selection marks just the last
 * day. Changes to the range go through SelectRange, which stores both ends and has ShowRange
 * repaint them.
 */
#include "Shared/Shell/PickDate.h"

#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QToolButton>
#include <cmath>

namespace {

const QDate EarliestDate(1970, 1, 1);

// The time of day is dropped: 45000.75 and 45000.0 give the same day.
QDate ToDay(TDateTime date)
{
    return DateTimeToQDateTime(std::floor(double(date))).date();
}

TDateTime FromDay(const QDate& day)
{
    return std::floor(double(QDateTimeToDateTime(QDateTime(day, QTime(0, 0)))));
}

// The title of the calendar takes the colours of the scheme's dialog title.
void SetTitleColours(QCalendarWidget* calendar)
{
    TkxGlobal* g = kxGlobal();
    if (!g)
        return;
    const QColor back = ColorToQColor(g->Dialog.Title.Color);
    const QColor text = ColorToQColor(g->Dialog.Title.Font.Color);
    // The title bar is a private child of the Qt calendar, reachable only by its object name; if
    // no child has that name, the colours stay as they are.
    if (QWidget* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::Button, back);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::WindowText, text);
        // Without this the bar need not paint its own background, and the window colour set above
        // might not show.
        bar->setAutoFillBackground(true);
        bar->setPalette(p);
    }
}

// A day the calendar cannot show (before 1 January 1970) is replaced by today.
QDate ShownDay(TDateTime date)
{
    const QDate day = ToDay(date);
    return day.isValid() && day >= EarliestDate ? day : QDate::currentDate();
}

} // namespace

TPickDateForm2::TPickDateForm2(TComponent* owner) : TForm(owner, QStringLiteral("PickDateForm2"))
{
    SetCaption(QStringLiteral("Select A Date"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(291);
    SetClientHeight(316);
    pnlBack = new TPanel(this, QStringLiteral("pnlBack"));
    pnlBack->SetBounds(10, 10, 191, 296);
    pnlBack->SetTag(6);
    pnlBack->SetAnchors(TAnchors(akLeft | akTop | akRight | akBottom));
    pnlCal = new TPanel(pnlBack, QStringLiteral("pnlCal"));
    pnlCal->SetBounds(10, 10, 171, 165);
    pnlCal->SetBevelOuter(bvLowered);
    mc = new QCalendarWidget(pnlCal->ClientWidget());
    mc->setObjectName(QStringLiteral("mc"));
    mc->setMinimumDate(EarliestDate);
    mc->setGeometry(0, 0, 171, 165);
    mc->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The days' initials, as a month calendar of this size shows them.
    mc->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Panel1 = new TPanel(pnlBack, QStringLiteral("Panel1"));
    Panel1->SetBounds(10, 185, 171, 101);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetColor(clInfoBk);
    lblInfo = new TLabel(Panel1, QStringLiteral("lblInfo"),
                         QStringLiteral("Click on the Month or Year, in the titlebar to change the date, or use the Page "
                                        "Up / Down keys to change the Month, and use Control + Page Up / Down to change "
                                        "the Year."));
    lblInfo->SetAlign(alClient);
    lblInfo->SetAlignment(taCenter);
    lblInfo->SetWordWrap(true);
    OK = new TButton(this, QStringLiteral("OK"), QStringLiteral("&OK"));
    OK->SetBounds(209, 10, 75, 25);
    OK->SetDefault(true);
    OK->SetModalResult(mrOk);
    Cancel = new TButton(this, QStringLiteral("Cancel"), QStringLiteral("&Cancel"));
    Cancel->SetBounds(209, 42, 75, 25);
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    // Qt also sends this signal for Enter on a day, so that key closes the dialog with OK just as
    // a double click does.
    QObject::connect(mc, &QCalendarWidget::activated, mc, [this](const QDate&) { mcDblClick(); });
    QObject::connect(mc, &QCalendarWidget::clicked, mc, [this](const QDate& day) {
        // For a single day nothing is kept here, as PickDate reads the calendar's own selection.
        if (!RangeMode)
            return;
        // A shift-click stretches the range to the day; a plain click starts a new one.
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
            const TDateTime d = FromDay(day);
            // The old start stays one end and the old end is dropped. With 10 to 14 chosen, a
            // shift-click on 18 gives 10 to 18, on 12 gives 10 to 12, and on 6 gives 6 to 10.
            SelectRange(std::min(RangeStart, d), std::max(RangeStart, d));
        } else {
            SelectRange(FromDay(day), FromDay(day));
        }
    });
    DoCreate();
}

void TPickDateForm2::mcDblClick()
{
    SetModalResult(mrOk);
}

// Both ends are cut to whole days. The first must not be later than the last, since ShowRange
// walks forward from one to the other.
void TPickDateForm2::SelectRange(TDateTime first, TDateTime last)
{
    RangeStart = std::floor(double(first));
    RangeEnd = std::floor(double(last));
    ShowRange();
}

void TPickDateForm2::ShowRange()
{
    // A null date clears the formats of all days; without it the days of the former range would
    // stay highlighted.
    mc->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat chosen;
    chosen.setBackground(mc->palette().highlight());
    chosen.setForeground(mc->palette().highlightedText());
    // Both ends are included, so a range of one day paints one day. An invalid start paints none.
    for (QDate d = ToDay(RangeStart); d.isValid() && d <= ToDay(RangeEnd); d = d.addDays(1))
        mc->setDateTextFormat(d, chosen);
    mc->setSelectedDate(ToDay(RangeEnd));
}

bool PickDate(TDateTime& date)
{
    TPickDateForm2 form(nullptr);
    try {
        SetTitleColours(form.mc);
        form.mc->setSelectedDate(ShownDay(date));
    } catch (...) {
        // If the colours or the given date cannot be applied, the dialog still opens, on today.
        form.mc->setSelectedDate(QDate::currentDate());
    }
    // After Cancel the caller's date keeps its value, time of day included.
    if (form.ShowModal() != mrOk)
        return false;
    date = FromDay(form.mc->selectedDate());
    return true;
}

bool PickDateRange(TDateTime& startDate, TDateTime& endDate)
{
    TPickDateForm2 form(nullptr);
    form.SetCaption(QStringLiteral("Select A Date Range"));
    form.RangeMode = true;
    try {
        SetTitleColours(form.mc);
        const QDate first = ShownDay(startDate);
        QDate last = ShownDay(endDate);
        // An end before the start is moved up to it: 10 June to 3 June opens as 10 June alone.
        // Each end may already have been replaced by today, so the test comes after both are
        // worked out.
        if (last < first)
            last = first;
        form.SelectRange(FromDay(first), FromDay(last));
        form.lblInfo->SetText(form.lblInfo->Text() + QLatin1Char(' ') +
                              QStringLiteral("To select multiple dates, left click and drag across the calendar."));
        form.SetClientHeight(form.ClientHeight() + 30);
    } catch (...) {
        form.SelectRange(FromDay(QDate::currentDate()), FromDay(QDate::currentDate()));
    }
    if (form.ShowModal() != mrOk)
        return false;
    // The range comes from the form's fields because the calendar's selection holds only the last
    // day.
    startDate = form.RangeStart;
    endDate = form.RangeEnd;
    return true;
}
