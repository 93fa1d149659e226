// The date-range panel of the report selectors and filters.

#include "src/Controls/DatePanel.h"
#include "src/Platform/Vcl/Layout.h"

#include "src/Controls/Wwdate.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/Dates.h"

#include <QResizeEvent>
#include <algorithm>
#include <utility>

namespace {

// Lets the user choose a named period or enter a start and an end date, and works out each
// computed period from the current day. A choice goes through cbDateChange to
// DatePanelPeriodDates, and the result reaches the edits through WriteDate. WriteDate marks the
// writer in FWriter, so that the edits' change handlers save only what the user enters. The saved
// range is one record shared by the whole process, and Loaded shows it in a new panel.
struct TCustomDates {
    int StartYear, StartMonth, StartDay;
    int EndYear, EndMonth, EndDay;
};

// Filled on the first call, from the real date and not from the Clock() override. A first call on
// 15 May 2024 gives 1 May to 15 May 2024.
TCustomDates& CustomDates()
{
    static TCustomDates dates = [] {
        const TDateTime today = Date();
        int y = 0;
        int m = 0;
        int d = 0;
        DecodeDate(today, y, m, d);
        return TCustomDates{y, m, 1, y, m, d};
    }();
    return dates;
}

std::function<TDateTime()>& Clock()
{
    static std::function<TDateTime()> clock;
    return clock;
}

TDateTime Today()
{
    // The first pair of brackets fetches the stored function and the second calls it. DateOf drops
    // a time of day, so the periods start from a whole day.
    return Clock() ? DateOf(Clock()()) : Date();
}

// The order here is the order of the choice list. The number travels with each text as the item's
// object, so SelectedPeriod depends on neither the wording nor the position.
const struct {
    int number;
    const char* text;
} Periods[] = {
    {dpThisMonthToDate, "This Month-to-date"},   {dpThisQuarterToDate, "This Quarter-to-date"},
    {dpThisYearToDate, "This Year-to-date"},     {dpThisFinancialYearToDate, "This Financial Year-to-date"},
    {dpLastMonth, "Last Month"},                 {dpLastWeek, "Last Week"},
    {dpLastYear, "Last Year"},                   {dpLastQuarter, "Last Quarter"},
    {dpLast12Months, "Last 12 months"},          {dpLast4Weeks, "Last 4 weeks"},
    {dpLastFinancialYear, "Last Financial Year"}, {dpCustom, "Custom"},
};

TLabel* MakeLabel(TForm* form, const char* name, int left, int top)
{
    auto* l = new TLabel(form, QString::fromLatin1(name));
    l->SetLeft(left);
    l->SetTop(top);
    TFont f = form->Font();
    f.Color = clBlack;
    // The label stops following its parent's font, so the black copy set next stays in force.
    l->SetParentFont(false);
    l->SetFont(f);
    return l;
}

} // namespace

bool DatePanelPeriodDates(int period, TDateTime today, TDateTime& from, TDateTime& to)
{
    today = DateOf(today);
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(today, y, m, d);
    // The to-date periods and the two counted in days keep this end; the other periods replace it.
    to = today;
    switch (period) {
    case dpThisMonthToDate:
        from = EncodeDate(y, m, 1);
        return true;
    case dpThisQuarterToDate:
        from = StartThisQtr(today);
        return true;
    case dpThisYearToDate:
        from = EncodeDate(y, 1, 1);
        return true;
    case dpThisFinancialYearToDate:
        // In May 2024 the year began on 1 July 2023; in August 2024 it began on 1 July 2024.
        from = EncodeDate(m >= 7 ? y : y - 1, 7, 1);
        return true;
    case dpLastMonth:
        // January has no earlier month in its own year, so it goes back to December of the year
        // before.
        from = m == 1 ? EncodeDate(y - 1, 12, 1) : EncodeDate(y, m - 1, 1);
        to = GetLastMonthEnd(today);
        return true;
    case dpLastWeek:
        // From the Sunday of the previous week to the Sunday that begins this week.
        from = today - 7 - DayOfWeek(today) + 1;
        // On Wednesday 15 May 2024 DayOfWeek is 4, so from is 15 - 7 - 4 + 1 = 5 May and to is 12
        // May.
        to = from + 7;
        return true;
    case dpLastYear:
        from = EncodeDate(y - 1, 1, 1);
        to = EncodeDate(y - 1, 12, 31);
        return true;
    case dpLastQuarter:
        from = StartLastQtr(today);
        to = EndLastQtr(today);
        return true;
    case dpLast12Months:
        // A fixed count of days, not a calendar year: 15 May 2024 gives 16 May 2023, because 29
        // February lies between.
        from = today - 365;
        return true;
    case dpLast4Weeks:
        from = today - 28;
        return true;
    case dpLastFinancialYear:
        // In May 2024 this gives 1 July 2022 to 30 June 2023; in August 2024, 1 July 2023 to 30
        // June 2024.
        from = EncodeDate(m >= 7 ? y - 1 : y - 2, 7, 1);
        to = EncodeDate(m >= 7 ? y : y - 1, 6, 30);
        return true;
    default:
        return false;
    }
}

TDateTime DatePanelCustomStart()
{
    const TCustomDates& c = CustomDates();
    return EncodeDate(c.StartYear, c.StartMonth, c.StartDay);
}

TDateTime DatePanelCustomEnd()
{
    const TCustomDates& c = CustomDates();
    return EncodeDate(c.EndYear, c.EndMonth, c.EndDay);
}

// Keeps only year, month and day, and replaces the range for all panels at once. The order of the
// two dates is not checked.
void SetDatePanelCustomDates(TDateTime start, TDateTime end)
{
    TCustomDates& c = CustomDates();
    DecodeDate(start, c.StartYear, c.StartMonth, c.StartDay);
    DecodeDate(end, c.EndYear, c.EndMonth, c.EndDay);
}

void SetDatePanelClock(std::function<TDateTime()> clock)
{
    Clock() = std::move(clock);
}

// ---------------------------------------------------------------------------------------------------

TDatePanelForm::TDatePanelForm(TComponent* owner)
    : TForm(owner, QStringLiteral("DatePanelForm"))
{
    TFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    // Must come before the labels are made, because MakeLabel copies the form's font at that
    // moment.
    SetFont(font);
    laDateSelection = MakeLabel(this, "laDateSelection", 9, 10);
    cbDate = new TComboBox(this, QStringLiteral("cbDate"), csDropDownList);
    cbDate->SetBounds(9, 24, 155, 21);
    laStartingDate = MakeLabel(this, "laStartingDate", 181, 10);
    edFromDate = new TwwDBDateEdit(this, QStringLiteral("edFromDate"));
    edFromDate->SetBounds(181, 24, 102, 21);
    laEndingDate = MakeLabel(this, "laEndingDate", 181, 54);
    edToDate = new TwwDBDateEdit(this, QStringLiteral("edToDate"));
    edToDate->SetBounds(181, 68, 102, 21);
}

// ---------------------------------------------------------------------------------------------------

TDatePanel::TDatePanel(QWidget* owner, const QString& name)
    : TPanel(owner, name)
{
    SetCaption(QString());
    SetWidth(299);
    SetHeight(131);
    // Made without an owner, so the destructor has to delete it.
    FForm = new TDatePanelForm(nullptr);
    laDateSelection = FForm->laDateSelection;
    cbDate = FForm->cbDate;
    laStartingDate = FForm->laStartingDate;
    edFromDate = FForm->edFromDate;
    laEndingDate = FForm->laEndingDate;
    edToDate = FForm->edToDate;
    for (TControl* c : std::initializer_list<TControl*>{laDateSelection, cbDate, laStartingDate, edFromDate,
                                                        laEndingDate, edToDate}) {
        // The bounds are read before the change of parent and set again after it, so the control
        // keeps its design place whatever the change does to it.
        const QRect r = c->BoundsRect();
        c->SetParent(this);
        c->SetBounds(r.left(), r.top(), r.width(), r.height());
        c->Show();
    }
    cbDate->OnChange = [this](TObject* s) { cbDateChange(s); };
    edFromDate->OnChange = [this](TObject* s) { edFromDateChange(s); };
    edToDate->OnChange = [this](TObject* s) { edToDateChange(s); };

    SetDateSelectionCaption(QStringLiteral("Date selection"));
    SetStartingDateCaption(QStringLiteral("Starting date"));
    SetEndingDateCaption(QStringLiteral("Ending date"));
    FItems.Clear();
    for (const auto& p : Periods)
        FItems.AddObject(QString::fromLatin1(p.text), IntToObj(p.number));
    // Filled directly and not through ApplyDateSelectionItems, so no period is computed here;
    // Loaded makes the first selection.
    cbDate->Items().Assign(FItems);
    // Clearing the edits must not count as input from the user.
    FWriter = wrPanel;
    edFromDate->SetText(QString());
    edToDate->SetText(QString());
    FWriter = wrUser;
}

TDatePanel::~TDatePanel()
{
    // The design form still owns the controls shown here and frees them with itself.
    cbDate->OnChange = nullptr;
    edFromDate->OnChange = nullptr;
    edToDate->OnChange = nullptr;
    // The pointers are cleared before the form goes, so a layout request during the teardown finds
    // edToDate null and returns from ArrangeControls.
    laDateSelection = nullptr;
    cbDate = nullptr;
    laStartingDate = nullptr;
    edFromDate = nullptr;
    laEndingDate = nullptr;
    edToDate = nullptr;
    delete FForm;
}

TDateTime TDatePanel::FromDate() const
{
    return StrToDate(Trim(edFromDate->Text()));
}

TDateTime TDatePanel::ToDate() const
{
    return StrToDate(Trim(edToDate->Text()));
}

// The mark covers the change events raised while SetText runs, which is how RememberCustomDates
// tells this write from typing.
void TDatePanel::WriteDate(TwwDBDateEdit* edit, TDateTime date, TWriter writer)
{
    // The earlier mark is put back, not wrUser, so a write nested in another one leaves the outer
    // mark as it was.
    const TWriter saved = FWriter;
    FWriter = writer;
    try {
        edit->SetText(DateToStr(date));
    } catch (...) {
        // Without this a failed write would leave its mark behind, and later typing would no
        // longer be remembered.
        FWriter = saved;
        throw;
    }
    FWriter = saved;
}

// Changes the edit alone: the choice in cbDate stays as it is, and the date does not become part
// of the custom range.
void TDatePanel::SetFromDate(TDateTime date)
{
    WriteDate(edFromDate, date, wrOwner);
}

void TDatePanel::SetToDate(TDateTime date)
{
    WriteDate(edToDate, date, wrOwner);
}

// Each text is tested by itself; the two dates are not compared with each other.
bool TDatePanel::Valid() const
{
    TDateTime d = 0;
    return TryStrToDate(Trim(edFromDate->Text()), d) && TryStrToDate(Trim(edToDate->Text()), d);
}

void TDatePanel::SetEnabled(bool enabled)
{
    TPanel::SetEnabled(enabled);
    for (TControl* c : std::initializer_list<TControl*>{laDateSelection, laStartingDate, laEndingDate, cbDate,
                                                        edFromDate, edToDate})
        c->SetEnabled(enabled);
}

void TDatePanel::SetDateSelectionCaption(const QString& caption)
{
    FDateSelectionCaption = caption;
    laDateSelection->SetCaption(caption);
}

void TDatePanel::SetStartingDateCaption(const QString& caption)
{
    FStartingDateCaption = caption;
    laStartingDate->SetCaption(caption);
}

void TDatePanel::SetEndingDateCaption(const QString& caption)
{
    FEndingDateCaption = caption;
    laEndingDate->SetCaption(caption);
}

void TDatePanel::SetDateSelectionItems(const TStringList& items)
{
    FItems.Assign(items);
    ApplyDateSelectionItems();
}

// Replaces the list and then refills the dates. The selection is restored by position and not by
// period number, so a list in another order can select another period.
void TDatePanel::ApplyDateSelectionItems()
{
    // Keeps cbDateChange quiet while the list and the index change; the single call at the end
    // then does the work once.
    FChangeAttached = false;
    const int index = cbDate->ItemIndex();
    cbDate->Items().Assign(FItems);
    if (index != -1)
        cbDate->SetItemIndex(index);
    FChangeAttached = true;
    cbDateChange(cbDate);
}

int TDatePanel::FindID(int number) const
{
    const TStrings& items = cbDate->Items();
    // Entries without an object are passed over.
    for (int i = 0; i < items.Count(); ++i)
        if (items.Objects(i) && ObjToInt(items.Objects(i)) == number)
            return i;
    return -1;
}

int TDatePanel::SelectedPeriod() const
{
    const int index = cbDate->ItemIndex();
    // With nothing selected the panel behaves as if "Custom" were chosen, so cbDateChange shows
    // the remembered range.
    if (index < 0)
        return dpCustom;
    return int(ObjToInt(cbDate->Items().Objects(index)));
}

void TDatePanel::Loaded()
{
    TPanel::Loaded();
    // With an empty list nothing is selected and the edits keep their texts.
    if (cbDate->Items().Count() > 0) {
        const int custom = FindID(dpCustom);
        // Setting the index must not run cbDateChange, which would compute dates when the first
        // choice stands in for a missing "Custom".
        FChangeAttached = false;
        cbDate->SetItemIndex(custom >= 0 ? custom : 0);
        FChangeAttached = true;
        const TDateTime start = DatePanelCustomStart();
        const TDateTime end = DatePanelCustomEnd();
        WriteDate(edFromDate, start, wrPanel);
        WriteDate(edToDate, end, wrPanel);
    }
    ArrangeControls();
}

void TDatePanel::cbDateChange(TObject*)
{
    if (!FChangeAttached)
        return;
    const int period = SelectedPeriod();
    const TDateTime today = Today();
    TDateTime from = 0;
    TDateTime to = today;
    // Handled apart, because DatePanelPeriodDates returns false for this number and would lead to
    // the branch below.
    if (period == dpCustom) {
        from = DatePanelCustomStart();
        to = DatePanelCustomEnd();
    } else if (!DatePanelPeriodDates(period, today, from, to)) {
        // A choice without a known number keeps the start date.
        WriteDate(edToDate, today, wrPanel);
        return;
    }
    // Written as the panel, so both changes are ignored by RememberCustomDates and choosing
    // "Custom" later still brings back the user's own range.
    WriteDate(edFromDate, from, wrPanel);
    WriteDate(edToDate, to, wrPanel);
}

// The range the user last gave in any panel (typed, picked or stepped, whatever the choice) is the
// custom range the next panel starts with; a period's dates and the owner's never are.
void TDatePanel::edFromDateChange(TObject*)
{
    RememberCustomDates();
}

void TDatePanel::edToDateChange(TObject*)
{
    RememberCustomDates();
}

// Reads both edits whichever one changed. If "Last Month" shows 1 to 30 April and the user changes
// the end to 20 April, the saved range becomes 1 to 20 April.
void TDatePanel::RememberCustomDates()
{
    if (FWriter != wrUser)
        return;
    // Starting from the saved dates means that a blank or half-typed text keeps the earlier date
    // for its side.
    TDateTime start = DatePanelCustomStart();
    TDateTime end = DatePanelCustomEnd();
    TDateTime d = 0;
    if (TryStrToDate(Trim(edFromDate->Text()), d))
        start = d;
    if (TryStrToDate(Trim(edToDate->Text()), d))
        end = d;
    SetDatePanelCustomDates(start, end);
}

void TDatePanel::ControlsAligned()
{
    ArrangeControls();
}

void TDatePanel::ArrangeControls()
{
    // Setting bounds can ask for another layout, which the flag stops. The constructor sizes the
    // panel before it has its controls and sets edToDate last, so a null there means that they are
    // not all in place.
    if (FArranging || !edToDate)
        return;
    FArranging = true;
    ArrangeLayout();
    FArranging = false;
}

void TDatePanel::ArrangeLayout()
{
    SetCaption(QString());
    // The design's places and sizes, as they are with the window's running font (the panel may be
    // made after its form was scaled), kept inside the panel: in a panel narrower than the design the
    // dates' column moves left and the list of periods narrows, down to a width it still shows its
    // periods in; narrower still, the three stand one above the other.
    const auto x = [this](int v) { return ScaleX(this, v); };
    const auto y = [this](int v) { return ScaleY(this, v); };
    // The edits are sized first, because the column below is worked out from their width.
    for (TControl* edit : std::initializer_list<TControl*>{edFromDate, edToDate}) {
        edit->SetWidth(x(102));
        edit->SetHeight(y(21));
    }
    cbDate->SetHeight(y(21));
    // QRect::right() is the last pixel inside, so 1 is added to get the edge before the margin is
    // taken off.
    const int right = ClientRect().right() + 1 - x(6);
    // Unscaled, a client width of 299 gives right 293 and column 181. At 250 they are 244 and 142,
    // which leaves the list 142 - 8 - 9 = 125. At 230 only 105 is left, under the limit of 110, so
    // the controls are stacked.
    const int column = std::min(x(181), right - edFromDate->Width());
    const int listRoom = column - x(8) - cbDate->Left();
    // Too low for two rows of dates: both go on one row at their design places, and the width is
    // not considered.
    if (Height() < y(66)) {
        laStartingDate->SetLeft(x(181));
        laStartingDate->SetTop(y(10));
        edFromDate->SetLeft(x(181));
        edFromDate->SetTop(y(24));
        laEndingDate->SetLeft(x(288));
        laEndingDate->SetTop(laStartingDate->Top());
        edToDate->SetLeft(laEndingDate->Left());
        edToDate->SetTop(edFromDate->Top());
        cbDate->SetWidth(x(155));
    } else if (Width() < x(180) || listRoom < x(110)) {
        // Stacked: each label and box pair starts 44 below the one before, with the box 14 under
        // its label, all scaled.
        const int left = laDateSelection->Left();
        const int top = laDateSelection->Top();
        laStartingDate->SetLeft(left);
        laStartingDate->SetTop(top + y(44));
        edFromDate->SetLeft(left);
        edFromDate->SetTop(laStartingDate->Top() + y(14));
        laEndingDate->SetLeft(left);
        laEndingDate->SetTop(laStartingDate->Top() + y(44));
        edToDate->SetLeft(left);
        edToDate->SetTop(laEndingDate->Top() + y(14));
        // Never narrower than a date edit nor wider than the design: with right at 114 and the
        // list at 9 it is 105 wide.
        cbDate->SetWidth(std::min(x(155), std::max(edFromDate->Width(), right - cbDate->Left())));
    } else {
        laStartingDate->SetLeft(column);
        laStartingDate->SetTop(y(10));
        edFromDate->SetLeft(column);
        edFromDate->SetTop(y(24));
        laEndingDate->SetLeft(laStartingDate->Left());
        laEndingDate->SetTop(y(54));
        edToDate->SetLeft(edFromDate->Left());
        edToDate->SetTop(y(68));
        cbDate->SetWidth(std::min(x(155), listRoom));
    }
    // Each caption sits just above its box, whatever its font makes of its height.
    for (const auto& [label, box] : {std::pair<TControl*, TControl*>{laDateSelection, cbDate}, {laStartingDate, edFromDate},
                                     {laEndingDate, edToDate}})
        if (label->Top() < box->Top() && label->Top() + label->Height() >= box->Top())
            label->SetTop(std::max(0, box->Top() - label->Height() - 1));
}

void TDatePanel::resizeEvent(QResizeEvent* event)
{
    TPanel::resizeEvent(event);
    ArrangeControls();
}
