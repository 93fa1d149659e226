#include "Rainfall/qrep_Daytotal.h"

#include "Rainfall/RainReportBands.h"
#include "Rainfall/fmPickStnYear.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

using namespace RainReportBands;

namespace {

constexpr double DTRowHeadWidth = 90, DTCellWidth = 56, DTTotalWidth = 70;

double DTCellLeft(int m)
{
    return DTRowHeadWidth + m * DTCellWidth;
}

const char* const DTSummaryHeads[] = {"Annual Total :", "Wet Days", "Long Term ", "% of L.T."};
const char* const DTSummaryNames[] = {"Tot", "Wet", "LT", "Perc"};

QString DTCell(const char* format, double value)
{
    return TReportForm::NoZero(Format(QLatin1String(format), {value}), QStringLiteral("-"));
}

} // namespace

TReportForm::TReportForm(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("ReportForm"))
{
    SetCaption(QStringLiteral("Daily Totals Rainfall Report"));
    QR.Page.Orientation = poLandscape;
    QR.DataSet = nullptr;
    Qry->SetRequestLive(false);
    Daytotal = new TkxQuery(this);
    Daytotal->SetName(QStringLiteral("Daytotal"));
    DisableBusinessUnitGrouping();
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(PdkGroup), PdkFooter, Footer})
        b->Enabled = false;

    Label(ColHead, QStringLiteral("lblDayHead"), QStringLiteral("Day"), 0, DTRowHeadWidth);
    for (int m = 0; m < 12; ++m)
        MonthHeads[m] = Label(ColHead, QStringLiteral("lblMonth%1").arg(m + 1), QString(), DTCellLeft(m), DTCellWidth, true);
    Label(ColHead, QStringLiteral("lblTotalHead"), QStringLiteral("Total"), DTCellLeft(12), DTTotalWidth, true);

    lblDay = Label(Details, QStringLiteral("lblDay"), QString(), 0, DTRowHeadWidth);
    for (int m = 0; m < 12; ++m)
        DayCells[m] = Label(Details, QStringLiteral("lblDay%1").arg(m + 1), QString(), DTCellLeft(m), DTCellWidth, true);

    Total->Enabled = false;
    Summary->Height = 4 * 18 + 6;
    for (int r = 0; r < 4; ++r) {
        const double top = 2 + r * 18;
        Label(Summary, QStringLiteral("lblSummary%1").arg(DTSummaryNames[r]), QLatin1String(DTSummaryHeads[r]), 0, DTRowHeadWidth, false, top);
        for (int m = 0; m < 12; ++m)
            SummaryCells[r][m] = Label(Summary, QStringLiteral("lbl%1%2").arg(QLatin1String(DTSummaryNames[r])).arg(m + 1), QStringLiteral("0"), DTCellLeft(m),
                                       DTCellWidth, true, top);
    }
    lblAnnualTotal = Label(Summary, QStringLiteral("lblAnnualTotal"), QString(), DTCellLeft(12), DTTotalWidth, true, 2);
    lblWetDaysTotal = Label(Summary, QStringLiteral("lblWetDaysTotal"), QString(), DTCellLeft(12), DTTotalWidth, true, 20);
    lblLongTermTotal = Label(Summary, QStringLiteral("lblLongTermTotal"), QString(), DTCellLeft(12), DTTotalWidth, true, 38);

    QR.BeforePrint = [this](TQuickRep*, bool&) { QRBeforePrint(); };
    QR.OnNeedData = [this](TQuickRep*, bool& more) { QRNeedData(more); };
    DoCreate();
}

QString TReportForm::NoZero(const QString& text, const QString& replacement)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v != 0 ? text : replacement;
}

void TReportForm::QRBeforePrint()
{
    DayCounter = 1;
}

void TReportForm::QRNeedData(bool& moreData)
{
    moreData = false;
    if (!Daytotal->Active())
        return;
    Daytotal->First();
    if (Daytotal->Eof())
        return;
    AnnualTotal = 0;
    WetDayTotal = 0;
    const bool longTerm = Qry->Active() && !Qry->Eof();
    for (int m = 0; m < 12 && !Daytotal->Eof(); ++m, Daytotal->Next()) {
        const QString dayField = QStringLiteral("Day%1").arg(qBound(1, DayCounter, 31));
        const double monthTotal = Daytotal->FieldByName(QStringLiteral("MonthTot"))->AsFloat();
        const double wets = Daytotal->FieldByName(QStringLiteral("Wets"))->AsFloat();
        DayCells[m]->SetCaption(DTCell("%4.1f", Daytotal->FieldByName(dayField)->AsFloat()));
        SummaryCells[0][m]->SetCaption(DTCell("%4.1f", monthTotal));
        SummaryCells[1][m]->SetCaption(DTCell("%4.0f", wets));
        QString code;
        GetMonthCode(m + 1, code);
        TField* average = longTerm ? Qry->FindField(code) : nullptr;
        if (average && !average->IsNull()) {
            const double lta = average->AsFloat();
            SummaryCells[2][m]->SetCaption(DTCell("%4.1f", lta));
            SummaryCells[3][m]->SetCaption(DTCell("%4.1f", lta == 0 ? 0.0 : monthTotal * 100 / lta));
        }
        AnnualTotal += monthTotal;
        WetDayTotal += wets;
    }
    if (longTerm)
        if (TField* lt = Qry->FindField(QStringLiteral("LtRain")))
            lblLongTermTotal->SetCaption(DTCell("%4.1f", lt->AsFloat()));
    lblAnnualTotal->SetCaption(DTCell("%6.1f", AnnualTotal));
    lblWetDaysTotal->SetCaption(DTCell("%6.1f", WetDayTotal));
    if (DayCounter > 31)
        return;
    lblDay->SetCaption(QString::number(DayCounter));
    moreData = true;
    ++DayCounter;
}

void ShowDailyTotalsReport(const QString& station, const QString& year)
{
    TReportForm report;
    for (int m = 0; m < 12; ++m)
        report.MonthHeads[m]->SetCaption(FormatSettings.ShortMonthNames[m]);
    const auto done = qScopeGuard([&report] {
        ResetBusyCursor();
        report.Daytotal->Close();
        report.Qry->Close();
    });
    PushBusyCursor();
    const std::unique_ptr<TkxQuery> span = OpenQuery(QStringLiteral("Select Max([Year]) as MaxYear,Min([Year]) as MinYear from daytotal"), ooReRaise);
    if (!span || span->Eof() || span->FieldByName(QStringLiteral("MaxYear"))->IsNull()) {
        ResetBusyCursor();
        ShowInfoMessage(report.Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("No rainfall data was found in your daily rainfall records.\n\nPlease select a rainfall station which has daily "
                                       "rainfall information."));
        return;
    }
    const QString maxYear = QString::number(StrToIntDef(span->FieldByName(QStringLiteral("MaxYear"))->AsString().trimmed(), 1899));
    const QString minYear = QString::number(StrToIntDef(span->FieldByName(QStringLiteral("MinYear"))->AsString().trimmed(), 1899));
    ResetBusyCursor();
    QString chosenStation = station, startYear = minYear, endYear = maxYear;
    if (!PickStationYears(chosenStation, startYear, endYear, year, false))
        return;
    PushBusyCursor();
    const int gaugeID = GetGaugeIDForName(chosenStation);
    report.Daytotal->SetDatabaseName(CurrentDatabaseName());
    report.Daytotal->SetSQLText(QStringLiteral("SELECT * FROM DayTotal WHERE GaugeID = :GaugeID AND [Year] = :Year ORDER BY GaugeID, [Year], [Month] "));
    BindSQLParams(report.Daytotal, {{"GaugeID", gaugeID}, {"Year", startYear.trimmed(), ftString}});
    OpenDataset(report.Daytotal, ooReRaise);
    if (report.Daytotal->Eof()) {
        ResetBusyCursor();
        ShowInfoMessage(report.Caption(), QStringLiteral("Problem"), QStringLiteral("TAV cannot locate the selected Station/Year."), 1);
        return;
    }
    report.Qry->SetDatabaseName(CurrentDatabaseName());
    report.Qry->SetSQLText(QStringLiteral("Select * from LngtRmav where (GaugeID = :GaugeID)"));
    BindSQLParams(report.Qry, {{"GaugeID", gaugeID}});
    OpenDataset(report.Qry, ooReRaise);
    report.QRTitle->SetCaption(chosenStation + QStringLiteral(" ") + report.Caption() + QStringLiteral(" ") + startYear);
    ResetBusyCursor();
    report.QR.Preview();
}
