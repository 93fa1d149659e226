#include "Rainfall/fmPickStnYear.h"

#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cstdlib>

namespace {

const QString CheckDates = QStringLiteral("Please check your \"Start\" and \"End\" dates before continuing.");

} // namespace

TRainPickStnYear::TRainPickStnYear(TRainPickMode mode, TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("RainPickStnYear"))
{
    SetCaption(QStringLiteral(" Report Parameters..."));
    SetHelpContext(12010);
    SetClientWidth(340);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Select the Station and Year"));
    paHeading->SetBounds(8, 6, 324, 24);
    paInner = new TPanel(this, QStringLiteral("paInner"));
    paInner->SetBevelOuter(bvLowered);

    lblStation = new TLabel(paInner, QStringLiteral("lblStation"), QStringLiteral("S&tation"));
    lblStation->SetBounds(10, 12, 86, 16);
    strChosenGauge = new TComboBox(paInner, QStringLiteral("strChosenGauge"));
    strChosenGauge->SetStyle(csDropDownList);
    strChosenGauge->SetBounds(100, 8, 214, 21);
    strChosenGauge->SetDropDownCount(16);
    lblStation->SetFocusControl(strChosenGauge);

    lblStart = new TLabel(paInner, QStringLiteral("lblStart"), QStringLiteral("&Year"));
    lblStart->SetBounds(10, 42, 86, 16);
    YearStart = new TComboBox(paInner, QStringLiteral("YearStart"));
    YearStart->SetStyle(csDropDownList);
    YearStart->SetMaxLength(4);
    YearStart->SetBounds(100, 38, 80, 21);
    YearStart->SetDropDownCount(16);
    lblStart->SetFocusControl(YearStart);
    lblEnd = new TLabel(paInner, QStringLiteral("lblEnd"), QStringLiteral("&End at Year"));
    lblEnd->SetBounds(10, 70, 86, 16);
    lblEnd->SetVisible(false);
    YearEnd = new TComboBox(paInner, QStringLiteral("YearEnd"));
    YearEnd->SetStyle(csDropDownList);
    YearEnd->SetMaxLength(4);
    YearEnd->SetBounds(100, 66, 80, 21);
    YearEnd->SetDropDownCount(16);
    YearEnd->SetVisible(false);
    lblEnd->SetFocusControl(YearEnd);
    lblRange = new TLabel(paInner, QStringLiteral("lblRange"), QStringLiteral("1 year selected"));
    lblRange->SetBounds(190, 54, 124, 16);
    lblRange->SetVisible(false);
    YearStart->OnChange = [this](TObject*) { CalNumberOfYears(); };
    YearEnd->OnChange = [this](TObject*) { CalNumberOfYears(); };

    DatePanel1 = new TDatePanel(paInner, QStringLiteral("DatePanel1"));
    DatePanel1->SetBounds(6, 36, 312, 90);
    DatePanel1->SetDateSelectionCaption(QStringLiteral("Period"));
    DatePanel1->SetStartingDateCaption(QStringLiteral("Starting Date"));
    DatePanel1->SetEndingDateCaption(QStringLiteral("Ending Date"));
    DatePanel1->SetVisible(false);
    FillDateRangePresets(DatePanel1);

    // The inner panel under the heading, the button row below it.
    int inner = 115;
    if (mode == rpYears) {
        lblEnd->SetVisible(true);
        YearEnd->SetVisible(true);
        lblStart->SetCaption(QStringLiteral("&Start at Year"));
        paHeading->SetCaption(QStringLiteral("Select the Station and Years"));
        lblRange->SetVisible(true);
        inner = 125;
    } else if (mode == rpDates) {
        DatePanel1->SetVisible(true);
        for (TControl* c : std::initializer_list<TControl*>{lblStart, YearStart, lblEnd, YearEnd, lblRange})
            c->SetVisible(false);
        paHeading->SetCaption(QStringLiteral("Select Station,Start and End Dates"));
        inner = 136;
    }
    paInner->SetBounds(8, 34, 324, inner);
    SetClientHeight(34 + inner + 6 + paKeyButtons->Height());

    btOK->SetModalResult(mrNone);
    btOK->SetDefault(true);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    new TkxGlobalForm(this);
    DoCreate();
}

void TRainPickStnYear::FillStations(const QString& station)
{
    strChosenGauge->Items().Clear();
    const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("Select Gauge from RainGauges Where Gauge Is Not Null"));
    if (q && q->Active())
        for (q->First(); !q->Eof(); q->Next())
            strChosenGauge->Items().Add(q->FieldByName(QStringLiteral("Gauge"))->AsString());
    const int at = strChosenGauge->Items().IndexOf(station);
    if (at >= 0)
        strChosenGauge->SetItemIndex(at);
    else if (strChosenGauge->Items().Count() > 0)
        strChosenGauge->SetItemIndex(0);
}

int TRainPickStnYear::YearOf(const TComboBox* combo)
{
    return StrToIntDef(combo->Text().trimmed(), 0);
}

void TRainPickStnYear::CalNumberOfYears()
{
    const int n = std::abs(YearOf(YearStart) - YearOf(YearEnd));
    lblRange->SetCaption(n == 0 ? QStringLiteral("1 year selected") : Format(QStringLiteral("%d years selected"), {n + 1}));
}

void TRainPickStnYear::Refuse(const QString& problem, TControl* focus)
{
    ShowInfoMessage(QStringLiteral("Report Parameters selection"), QStringLiteral("Please check"), problem + QStringLiteral("\n\n") + CheckDates);
    if (focus && focus->CanFocus())
        focus->SetFocus();
}

void TRainPickStnYear::btOKClick()
{
    SetModalResult(mrNone);
    if (DatePanel1->Visible()) {
        TDateTime from = 0, to = 0;
        if (!TryStrToDate(DatePanel1->edFromDate->Text().trimmed(), from) || !TryStrToDate(DatePanel1->edToDate->Text().trimmed(), to)) {
            Refuse(QStringLiteral("Invalid Date entry."), DatePanel1->edFromDate);
            return;
        }
        if (double(to) < double(from)) {
            Refuse(QStringLiteral("\"Start\" Date is greater than \"End\" Date."), DatePanel1->edFromDate);
            return;
        }
    } else {
        const int start = YearOf(YearStart);
        const int end = YearEnd->Visible() ? YearOf(YearEnd) : start;
        if (start <= 0 || end <= 0) {
            Refuse(QStringLiteral("Invalid Year entry."), YearStart);
            return;
        }
        if (end < start) {
            Refuse(QStringLiteral("\"Start\" Year is greater than \"End\" Year."), YearStart);
            return;
        }
    }
    SetModalResult(mrOk);
}

bool PickStationYears(QString& station, QString& startYear, QString& endYear, const QString& presetYear, bool range)
{
    TRainPickStnYear picker(range ? rpYears : rpOneYear);
    picker.FillStations(station);
    int first = StrToIntDef(startYear.trimmed(), 0);
    int last = StrToIntDef(endYear.trimmed(), 0);
    if (last < first)
        std::swap(first, last);
    for (int y = last; y >= first; --y)
        picker.YearStart->Items().Add(QString::number(y));
    picker.YearEnd->Items().Assign(picker.YearStart->Items());
    const auto choose = [](TComboBox* combo, const QStringList& wanted) {
        for (const QString& w : wanted) {
            const int at = combo->Items().IndexOf(w.trimmed());
            if (at >= 0) {
                combo->SetItemIndex(at);
                return;
            }
        }
        if (combo->Items().Count() > 0)
            combo->SetItemIndex(0);
    };
    choose(picker.YearStart, {presetYear, startYear});
    choose(picker.YearEnd, {endYear});
    picker.CalNumberOfYears();
    if (picker.ShowModal() != mrOk)
        return false;
    station = picker.strChosenGauge->Text();
    startYear = picker.YearStart->Text();
    if (range)
        endYear = picker.YearEnd->Text();
    return true;
}

bool PickStationDates(QString& station, TDateTime& fromDate, TDateTime& toDate)
{
    TRainPickStnYear picker(rpDates);
    picker.FillStations(station);
    picker.DatePanel1->SetFromDate(double(fromDate) > 0 ? fromDate : Date());
    picker.DatePanel1->SetToDate(double(toDate) > 0 ? toDate : Date());
    if (picker.ShowModal() != mrOk)
        return false;
    station = picker.strChosenGauge->Text();
    TryStrToDate(picker.DatePanel1->edFromDate->Text().trimmed(), fromDate);
    TryStrToDate(picker.DatePanel1->edToDate->Text().trimmed(), toDate);
    return true;
}
