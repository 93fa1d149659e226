#include "Rainfall/qrep_MonthTot.h"

#include "Rainfall/RainReportBands.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

using namespace RainReportBands;

namespace {

constexpr double MTYearWidth = 45, MTMonthWidth = 50, MTTotalWidth = 60;

double MTMonthLeft(int m)
{
    return MTYearWidth + m * MTMonthWidth;
}

QString MTMonthField(int month)
{
    QString code;
    GetMonthCode(month, code);
    return code + QStringLiteral("tot");
}

} // namespace

TMonthTotRepForm::TMonthTotRepForm(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("MonthTotRepForm"))
{
    SetCaption(QStringLiteral("Rainfall Monthly Totals Report"));
    Qry->SetRequestLive(false);
    DisableBusinessUnitGrouping();
    Summary->Enabled = false;
    PdkGroup->Enabled = false;
    PdkFooter->Enabled = false;
    for (TQRBand* b : {ColHead, Details, Footer})
        b->Font().Size = 8;

    const double totalLeft = MTMonthLeft(12);
    Label(ColHead, QStringLiteral("lblYear"), QStringLiteral("Year"), 0, MTYearWidth);
    for (int m = 0; m < 12; ++m)
        lblMnth[m] = Label(ColHead, QStringLiteral("lblMnth%1").arg(m + 1), QString(), MTMonthLeft(m), MTMonthWidth, true);
    Label(ColHead, QStringLiteral("lblTotal"), QStringLiteral("Total"), totalLeft, MTTotalWidth, true);

    QRGroup2->Height = 22;
    Label(QRGroup2, QStringLiteral("lblStation"), QStringLiteral("Station :"), 0, 60);
    Field(QRGroup2, QStringLiteral("dbGauge"), QStringLiteral("Gauge"), 65, 300, QString(), false);
    QRGroup2->BeforePrint = [this](TQRBand*, bool&) { QRGroup2BeforePrint(); };

    Field(Details, QStringLiteral("dbYear"), QStringLiteral("Year"), 0, MTYearWidth, QString(), false);
    for (int m = 0; m < 12; ++m)
        Field(Details, QStringLiteral("db%1").arg(MTMonthField(m + 1)), MTMonthField(m + 1), MTMonthLeft(m), MTMonthWidth, QStringLiteral("#,###.0"));
    Field(Details, QStringLiteral("dbRain"), QStringLiteral("Rain"), totalLeft, MTTotalWidth, QStringLiteral("#,###.0"));
    Details->BeforePrint = [this](TQRBand*, bool&) { DetailsBeforePrint(); };

    QRLabel23->Enabled = false;
    for (int m = 0; m < 12; ++m)
        QRLabelM[m] = Label(Footer, QStringLiteral("QRLabelM%1").arg(m + 1), QStringLiteral("0.0"), MTMonthLeft(m), MTMonthWidth, true);
    QRLabelMTotal = Label(Footer, QStringLiteral("QRLabelMTotal"), QStringLiteral("0.0"), totalLeft, MTTotalWidth, true);
    Footer->BeforePrint = [this](TQRBand*, bool&) { FooterBeforePrint(); };
    DoCreate();
}

void TMonthTotRepForm::QRGroup2BeforePrint()
{
    FCount.fill(0);
    FSum.fill(0);
}

void TMonthTotRepForm::DetailsBeforePrint()
{
    for (int m = 0; m < 12; ++m) {
        TField* f = Qry->FindField(MTMonthField(m + 1));
        if (!f || f->IsNull())
            continue;
        ++FCount[m];
        FSum[m] += f->AsFloat();
    }
}

void TMonthTotRepForm::FooterBeforePrint()
{
    double total = 0;
    for (int m = 0; m < 12; ++m) {
        // A month without a value in any printed year keeps the average it had (0 on a new report).
        if (FCount[m] > 0)
            FAverage[m] = FSum[m] / FCount[m];
        QRLabelM[m]->SetCaption(Format(QStringLiteral("%.1f"), {FAverage[m]}));
        total += FAverage[m];
    }
    QRLabelMTotal->SetCaption(Format(QStringLiteral("%.1f"), {total}));
}

void ShowMonthTotalsReport(const QString& sql)
{
    TMonthTotRepForm report;
    for (int m = 0; m < 12; ++m)
        report.lblMnth[m]->SetCaption(FormatSettings.ShortMonthNames[m]);
    const auto done = qScopeGuard([&report] {
        ResetBusyCursor();
        report.Qry->Close();
    });
    report.Qry->SetDatabaseName(CurrentDatabaseName());
    report.Qry->SetSQLText(sql);
    PushBusyCursor();
    OpenDataset(report.Qry, ooReRaise);
    ResetBusyCursor();
    report.QRTitle->SetCaption(report.Caption());
    report.QR.Preview();
}
