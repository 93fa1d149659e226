// The "Select a date" pop-up of the date edits.

#include "src/Controls/kxDateDlg.h"

#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBSpinEdit.h"
#include "src/Shared/Dates.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Days of a common year, read with month - 1; SetDaysInMonth puts in 29 for February of a leap
// year.
const int DaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Sunday comes first, to match DayOfWeek's 1 for Sunday and the grid, where column 0 is Sunday.
const char* const DayTitleTexts[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// The callers place seven of these buttons 32 pixels apart, which fills the form's client width of
// 224.
TSpeedButton* ToolButton(TkxCalender* form, const char* name, const char* caption, const char* hint, int left)
{
    auto* b = new TSpeedButton(form, QString::fromLatin1(name), QString::fromLatin1(caption));
    b->SetBounds(left, 0, 32, 20);
    b->SetHint(QString::fromLatin1(hint));
    b->SetShowHint(true);
    TFont font;
    font.Name = QStringLiteral("MS Sans Serif");
    b->SetParentFont(false);
    b->SetFont(font);
    return b;
}

// A tick and a cross for the accept and cancel buttons.
QPixmap Glyph(bool accept)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(accept ? QColor(0, 128, 0) : QColor(192, 0, 0), 2));
    if (accept) {
        p.drawLine(3, 8, 7, 12);
        p.drawLine(7, 12, 13, 3);
    } else {
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    }
    return pm;
}

} // namespace

TkxCalender::TkxCalender(TComponent* owner)
    : TForm(owner, QStringLiteral("kxCalender"))
{
    SetCaption(QStringLiteral("Select a date"));
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetClientWidth(224);
    SetClientHeight(182);
    SetPosition(poDefault);
    SetKeyPreview(true);
    SetShowHint(true);
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    SetFont(font);

    PrevMonth = ToolButton(this, "PrevMonth", "<", "Previous Month", 0);
    NextMonth = ToolButton(this, "NextMonth", ">", "Next Month", 32);
    PrevYear = ToolButton(this, "PrevYear", "<<", "Previous Year", 64);
    NextYear = ToolButton(this, "NextYear", ">>", "Next Year", 96);
    ToToday = ToolButton(this, "ToToday", "T", "Set date to Today", 128);
    OK = ToolButton(this, "OK", "", "Accept selected date", 160);
    OK->SetGlyph(Glyph(true));
    Cancel = ToolButton(this, "Cancel", "", "Cancel date selection", 192);
    Cancel->SetGlyph(Glyph(false));

    MonthYearPanel = new TPanel(this, QStringLiteral("MonthYearPanel"));
    MonthYearPanel->SetBounds(0, 20, 224, 21);
    MonthYearPanel->SetTag(1);
    DayTitles = new TBevel(this, QStringLiteral("DayTitles"));
    DayTitles->SetBounds(1, 40, 222, 21);
    DayTitles->SetShape(bsBottomLine);

    kxGlobalForm1 = new TkxGlobalForm(this);
    kxGlobalForm1->SetFormOptions(TkxFormOptions{foUseGradientCaption, foUseDialogStyle});

    // DecreaseMonth and IncreaseMonth change the fields without redrawing, so Refresh has to
    // follow them; ChangeYear calls it itself.
    PrevMonth->OnClick = [this](TObject*) {
        DecreaseMonth();
        Refresh();
    };
    NextMonth->OnClick = [this](TObject*) {
        IncreaseMonth();
        Refresh();
    };
    PrevYear->OnClick = [this](TObject*) { ChangeYear(-1); };
    NextYear->OnClick = [this](TObject*) { ChangeYear(1); };
    // SetDate brings the fields and the caption up to date but asks for no repaint; Refresh does
    // that.
    ToToday->OnClick = [this](TObject*) {
        SetDate(Date());
        Refresh();
    };
    OK->OnClick = [this](TObject*) { CloseWith(mrOk); };
    Cancel->OnClick = [this](TObject*) { CloseWith(mrCancel); };

    // Losing activation, the pop-up's or the program's, cancels the choice.
    OnDeactivate = [this](TObject*) { CloseWith(mrCancel); };
    // The connection is kept so that the destructor can end it.
    FAppState = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                 [this](Qt::ApplicationState state) {
                                     if (state != Qt::ApplicationActive)
                                         CloseWith(mrCancel);
                                 });
    // This must come after the controls are made, because UpdateDate writes the date into
    // MonthYearPanel.
    SetDate(Date());
    DoCreate();
}

TkxCalender::~TkxCalender()
{
    // Ends the connection while this object is still whole, instead of leaving it to the QObject
    // base, which is destroyed after this class's own members.
    QObject::disconnect(FAppState);
}

void TkxCalender::CloseWith(TModalResult result)
{
    // The first result stands. Closing with OK can make the form lose activation, and the mrCancel
    // that follows must not replace mrOk. Outside ShowModal the call does nothing.
    if (Modal() && ModalResult() == mrNone)
        SetModalResult(result);
}

void TkxCalender::SetStyle(TBevelStyle style)
{
    FStyle = style;
    update();
}

bool TkxCalender::IsLeapYear(int year)
{
    // 2024 and 2000 are leap years; 1900 is not, since it divides by 100 but not by 400.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

void TkxCalender::SetDate(TDateTime date)
{
    int y = 0;
    int m = 0;
    int d = 0;
    // The order below matters: SetDaysInMonth reads FYear for February and cuts FDay and FFocusDay
    // to the month's length, so the new year and day are stored first. The focus day is set after
    // it, and UpdateDate comes last because it encodes all three fields.
    DecodeDate(date, y, m, d);
    FYear = std::int16_t(y);
    FMonth = std::int16_t(m);
    FDay = std::int16_t(d);
    SetDaysInMonth(m);
    FFocusDay = d;
    UpdateDate();
}

TDateTime TkxCalender::PickedDate() const
{
    // Year, month and day can fail to form a date after stepping through the years; today is given
    // then, as UpdateDate does for the shown date.
    TDateTime result = 0;
    if (!TryEncodeDate(FYear, FMonth, FDay, result))
        result = Date();
    return result;
}

void TkxCalender::SetDaysInMonth(int month)
{
    // A month outside 1 to 12 counts as 31 days. The month passed in is not stored; callers set
    // FMonth themselves.
    FDaysInMonth = month >= 1 && month <= 12 ? DaysPerMonth[month - 1] : 31;
    if (month == 2 && IsLeapYear(FYear))
        FDaysInMonth = 29;
    // Keeps the day inside the new month: from 31 January 2023 one month on gives 28 February. The
    // old day is not remembered, so the next step gives 28 March.
    if (FDay > FDaysInMonth)
        FDay = std::int16_t(FDaysInMonth);
    if (FFocusDay > FDaysInMonth)
        FFocusDay = FDaysInMonth;
}

void TkxCalender::IncreaseMonth()
{
    // December goes to January of the next year. The year has to change before SetDaysInMonth,
    // which needs it for February.
    if (FMonth >= 12) {
        FMonth = 1;
        ++FYear;
    } else
        ++FMonth;
    SetDaysInMonth(FMonth);
}

void TkxCalender::DecreaseMonth()
{
    if (FMonth <= 1) {
        FMonth = 12;
        // The year is not taken below 0 here.
        if (FYear > 0)
            --FYear;
    } else
        --FMonth;
    SetDaysInMonth(FMonth);
}

void TkxCalender::SetFocusDay(int day)
{
    // Days outside the month run on into the neighbouring one, by one month at most, which is
    // enough for the keys' steps of 1 and 7. DecreaseMonth comes first because the sum needs the
    // length of the month before: 3 March 2023 less 7 is -4, and 28 - 4 gives 24 February.
    if (day < 1) {
        DecreaseMonth();
        day = FDaysInMonth + day;
    } else if (day > FDaysInMonth) {
        // The length of the old month must be taken off before IncreaseMonth replaces it: 30
        // January plus 7 is 37, and 37 - 31 gives 6 February.
        day -= FDaysInMonth;
        IncreaseMonth();
    }
    // Set after the month change, which may have cut both fields to the new month's length. They
    // are kept equal, as FFocusDay is what is framed and FDay is what PickedDate encodes.
    FFocusDay = day;
    FDay = std::int16_t(day);
}

void TkxCalender::ChangeYear(int delta)
{
    // A year next to a leap year has no 29 February, so the day moves to the 28th first.
    if (FMonth == 2 && FDay == 29) {
        FDay = 28;
        FFocusDay = 28;
    }
    FYear = std::int16_t(FYear + delta);
    // The month's length can change with the year: February 2023 has 28 days, February 2024 has
    // 29.
    SetDaysInMonth(FMonth);
    Refresh();
}

void TkxCalender::UpdateDate()
{
    // The weekday of the 1st decides where the grid begins. If the year and month form no date,
    // the current month's is used; FYear, FMonth and FDay are left as they are.
    TDateTime first = 0;
    if (!TryEncodeDate(FYear, FMonth, 1, first))
        first = StartOfTheMonth(Date());
    FFirstWeekday = DayOfWeek(first);
    if (!TryEncodeDate(FYear, FMonth, FDay, FShownDate))
        FShownDate = Date();
    MonthYearPanel->SetCaption(FormatDateTime(QStringLiteral("d mmmm yyyy"), FShownDate));
}

void TkxCalender::Refresh()
{
    UpdateDate();
    update();
}

int TkxCalender::DayRows() const
{
    // The blank cells before the 1st plus the days must fit 35 cells. A month starting on Friday
    // has 5 blanks, so 31 days need 36 cells; one starting on Saturday has 6, so 30 days do too.
    // Shorter months still get 5 rows, even a February that would fill 4.
    if ((FFirstWeekday == 6 && FDaysInMonth > 30) || (FFirstWeekday == 7 && FDaysInMonth >= 30))
        return 6;
    return 5;
}

QRect TkxCalender::DayRect(int day) const
{
    const int rows = DayRows();
    // With the sizes set in the constructor the grid starts at 40 + 21 + 5 = 66, leaving 106
    // pixels: rows of 21 pixels for 5 rows or 17 for 6. These sums must stay the same as in
    // DrawDays, or the cells given here would not be the ones drawn.
    const int top = DayTitles->Top() + DayTitles->Height() + 5;
    const int rowHeight = (ClientHeight() - top - 10) / rows;
    const int colWidth = (ClientWidth() - 10) / 7;
    // Cell number counted from 0. When the 1st is a Wednesday (4), day 1 gets cell 3, the fourth
    // column.
    const int k = day - 2 + FFirstWeekday;
    if (day < 1 || day > FDaysInMonth)
        return QRect();
    return QRect(5 + (k % 7) * colWidth, top + (k / 7) * rowHeight, colWidth, rowHeight);
}

int TkxCalender::DrawDays(QPainter* painter, bool draw, int x, int y)
{
    // One loop serves both painting and hit testing, so a click finds the day that was drawn
    // there. The painter may be null when draw is false.
    if (FFocusDay > FDaysInMonth)
        FFocusDay = FDaysInMonth;
    const int rows = DayRows();
    const int top = DayTitles->Top() + DayTitles->Height() + 5;
    const int rowHeight = (ClientHeight() - top - 10) / rows;
    const int colWidth = (ClientWidth() - 10) / 7;
    const QPalette& pal = palette();
    for (int k = 0; k < rows * 7; ++k) {
        // The reverse of the sum in DayRect; cells before the 1st and after the last day fall
        // outside the month and are skipped.
        const int day = k + 2 - FFirstWeekday;
        const QRect cell(5 + (k % 7) * colWidth, top + (k / 7) * rowHeight, colWidth, rowHeight);
        if (day < 1 || day > FDaysInMonth)
            continue;
        if (!draw) {
            // The left and top edges do not count: a cell at 5 with a width of 30 takes x from 6
            // to 34, and 35 belongs to no day.
            if (x > cell.left() && x < cell.left() + cell.width() && y > cell.top() && y < cell.top() + cell.height())
                return day;
            continue;
        }
        const bool weekend = k % 7 == 0 || k % 7 == 6;
        painter->setPen(ColorToQColor(weekend ? clTeal : clBlack));
        painter->drawText(cell, Qt::AlignCenter, QString::number(day));
        if (day == FFocusDay) {
            const QColor light = pal.color(QPalette::Light);
            const QColor dark = pal.color(QPalette::Dark);
            // Dark above and light below looks sunken; the other way round looks raised.
            const QColor topLeft = FStyle == bsLowered ? dark : light;
            const QColor bottomRight = FStyle == bsLowered ? light : dark;
            const QRect f = cell.adjusted(1, 1, -2, -2);
            painter->setPen(topLeft);
            painter->drawLine(f.topLeft(), f.topRight());
            painter->drawLine(f.topLeft(), f.bottomLeft());
            painter->setPen(bottomRight);
            painter->drawLine(f.bottomLeft(), f.bottomRight());
            painter->drawLine(f.topRight(), f.bottomRight());
        }
    }
    // No day was hit; a drawing pass ends here too.
    return -1;
}

void TkxCalender::DrawTitles(QPainter& painter)
{
    // The same column width as in DrawDays, so that the titles stand over their days.
    const int colWidth = (ClientWidth() - 10) / 7;
    const int baseline = DayTitles->Top() + DayTitles->Height() - 5;
    painter.setPen(ColorToQColor(clNavy));
    // Measured from the painter's current font, so the font must be set before this method is
    // called.
    const QFontMetrics fm(painter.font());
    for (int i = 0; i < 7; ++i) {
        const QRect cell(5 + i * colWidth, baseline - fm.height(), colWidth, fm.height());
        painter.drawText(cell, Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(DayTitleTexts[i]));
    }
}

void TkxCalender::DrawBorder(QPainter& painter)
{
    const QPalette& pal = palette();
    // The form has no window border, so its edge is drawn by hand just inside the client area.
    const QRect r = rect();
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void TkxCalender::paintEvent(QPaintEvent* event)
{
    TForm::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(clSilver));
    DrawBorder(painter);
    // IncreaseMonth, DecreaseMonth and SetFocusDay can be called from outside without a refresh;
    // this brings FFirstWeekday in line with the fields before the grid is laid out from it.
    UpdateDate();
    painter.setFont(Font().ToQFont());
    DrawTitles(painter);
    DrawDays(&painter, true, 0, 0);
}

void TkxCalender::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Uses the layout of the last UpdateDate. A click on a blank cell or an edge changes nothing.
    const int day = DrawDays(nullptr, false, p.x(), p.y());
    if (day > 0) {
        FFocusDay = day;
        FDay = std::int16_t(day);
        Refresh();
    }
    TForm::mousePressEvent(event);
}

void TkxCalender::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The day needs no setting here: Qt sends the first press of a double-click to
    // mousePressEvent, which has already chosen it.
    if (DrawDays(nullptr, false, p.x(), p.y()) > 0)
        CloseWith(mrOk);
    TForm::mouseDoubleClickEvent(event);
}

bool TkxCalender::WantsKey(Word key) const
{
    return key == VK_RETURN || key == VK_ESCAPE || TForm::WantsKey(key);
}

void TkxCalender::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FFocusDay > 0)
            CloseWith(mrOk);
        break;
    case Qt::Key_Escape:
        if (FFocusDay > 0)
            CloseWith(mrCancel);
        break;
    // Paging keeps the day of the month unless the new month is too short for it.
    case Qt::Key_PageUp:
        DecreaseMonth();
        break;
    case Qt::Key_PageDown:
        IncreaseMonth();
        break;
    case Qt::Key_Home:
        SetFocusDay(1);
        break;
    case Qt::Key_End:
        SetFocusDay(FDaysInMonth);
        break;
    case Qt::Key_Left:
        SetFocusDay(FFocusDay - 1);
        break;
    case Qt::Key_Right:
        SetFocusDay(FFocusDay + 1);
        break;
    case Qt::Key_Up:
        // One row of the grid is a week; SetFocusDay carries the step over the end of the month.
        SetFocusDay(FFocusDay - 7);
        break;
    case Qt::Key_Down:
        SetFocusDay(FFocusDay + 7);
        break;
    default:
        // Other keys go to the form, which decides whether to accept them, so this path returns
        // before the accept below.
        TForm::keyPressEvent(event);
        Refresh();
        return;
    }
    event->accept();
    Refresh();
}

void TkxCalender::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Leaves one pixel free at either side for the border.
    DayTitles->SetWidth(ClientWidth() - 2);
}

void TkxCalender::PickDate(TControl*, const QString& dateText, QString& text)
{
    TDateTime date = 0;
    // Empty or unreadable text starts the dialog on today.
    if (!TryStrToDate(Trim(dateText), date))
        date = Date();
    SetDate(date);
    ShowModal();
    // The modal result is not looked at, so after Escape the text becomes the day last focused;
    // kxShowCalendar, by contrast, writes nothing then.
    text = DateToStr(PickedDate());
}

bool kxShowCalendar(TwwDBSpinEdit* edit)
{
    // Declared outside the block so that the dialog outlives the busy cursor, which covers just
    // its construction.
    std::unique_ptr<TkxCalender> dialog;
    {
        TCursorGuard busy;
        dialog = std::make_unique<TkxCalender>(nullptr);
    }
    const QString text = Trim(edit->Text());
    // Tested first, because StrToDate raises an exception on text that is no date.
    TDateTime date = IsDate(text) ? StrToDate(text) : Date();
    dialog->SetDate(date);

    // Below the edit, kept on the screen.
    const QPoint editTopLeft = edit->mapToGlobal(QPoint(0, 0));
    const int screenWidth = Screen->Width();
    const int screenHeight = Screen->Height();
    int left = editTopLeft.x() + 1;
    // On a screen 1280 wide, a box at 1200 would put the right edge at 1201 + 224 = 1425, so the
    // dialog moves to 1280 - 224 - 1 = 1055. A screen size of 0 skips the check.
    if (screenWidth > 0 && left + dialog->Width() > screenWidth)
        left = screenWidth - dialog->Width() - 1;
    int top = editTopLeft.y() + edit->height() + 1;
    // With no room below, the dialog goes above the box instead of covering it.
    if (screenHeight > 0 && top + dialog->Height() > screenHeight)
        top = editTopLeft.y() - dialog->Height();
    // The constructor chose poDefault; poDesigned makes the form keep the left and top set here.
    dialog->SetPosition(poDesigned);
    dialog->SetLeft(left);
    dialog->SetTop(top);

    // A loss of activation ends here as well, with the edit untouched.
    if (dialog->ShowModal() != mrOk)
        return false;
    const QString picked = DateToStr(dialog->PickedDate());
    if (edit->DataSource() && !edit->DataField().isEmpty()) {
        // A dataset that is only browsing goes into edit mode first, as far as its data source
        // allows; a box that cannot edit its field takes no date.
        TField* field = edit->Field();
        // Edit must succeed before the field is written; when it does not, the picked date is
        // dropped and the caller gets false.
        if (!field || !edit->DataLink().Edit())
            return false;
        field->SetText(picked);
    } else
        edit->SetText(picked);
    return true;
}

bool wwCalendarSpinEdit(TwwDBSpinEdit* edit)
{
    return kxShowCalendar(edit);
}
