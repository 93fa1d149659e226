#include "Rainfall/qrep_CIrriPlusRain.h"

#include "Rainfall/RainReportBands.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/CropWaterUse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

using namespace RainReportBands;

namespace {

struct TCIrriColumn {
    const char* Head;
    const char* Field; // empty for a computed column
    double Left, Width;
    bool Right;
};

const TCIrriColumn CIrriColumns[] = {
    {"Crop", "CropName", 0, 110, false},
    {"Variety", "Variety", 115, 110, false},
    {"Farm", "Farm", 230, 100, false},
    {"Paddock", "Pdk", 335, 100, false},
    {"Season", "Year", 440, 50, false},
    {"Application Total mm.", "SumOfAppRate", 495, 120, true},
    {"Rainfall mm.", "", 620, 90, true},
    {"Total mm.", "", 715, 90, true},
    {"Water Source", "Pump", 810, 180, false},
};

const QString CIrriFigureMask = QStringLiteral("#########0.####");

} // namespace

TCropIrriRepForm2::TCropIrriRepForm2(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("CropIrriRepForm2"))
{
    SetCaption(QStringLiteral("Crop Irrigation Plus Effective Rainfall Report : Listed by Crops"));
    QR.Page.Orientation = poLandscape;
    QR.PrintIfEmpty = true;
    Qry->SetRequestLive(false);
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(PdkGroup), PdkFooter, Footer, Summary})
        b->Enabled = false;
    for (const TCIrriColumn& c : CIrriColumns) {
        const QString field = QString::fromLatin1(c.Field);
        const QString name = field.isEmpty() ? QString::fromLatin1(c.Head).remove(QLatin1Char(' ')).remove(QLatin1Char('.')) : field;
        Label(ColHead, QStringLiteral("lbl") + name, QString::fromLatin1(c.Head), c.Left, c.Width, c.Right);
        if (!field.isEmpty())
            Field(Details, QStringLiteral("db") + name, field, c.Left, c.Width,
                  field == QLatin1String("SumOfAppRate") ? QStringLiteral("#########.####;; ") : QString(), c.Right);
    }
    lblRainfall = Label(Details, QStringLiteral("lblRainfall"), QString(), CIrriColumns[6].Left, CIrriColumns[6].Width, true);
    lblTotal = Label(Details, QStringLiteral("lblTotal"), QString(), CIrriColumns[7].Left, CIrriColumns[7].Width, true);
    Details->BeforePrint = [this](TQRBand*, bool&) { DetailsBeforePrint(); };
    DoCreate();
}

TCropIrriFigures CropIrriLineFigures(TDataSet* row)
{
    TCropIrriFigures f;
    f.Rainfall = GetCropAvailableRainfall(row);
    TField* applied = row->FindField(QStringLiteral("SumOfAppRate"));
    f.Total = f.Rainfall + (applied && !applied->IsNull() ? applied->AsFloat() : 0);
    return f;
}

bool CropIrriRowPasses(TDataSet* row)
{
    TField* farm = row->FindField(QStringLiteral("Farm"));
    return RecordMatchesSelections(row, QStringLiteral("Variety;CropName;Year;Pump")) && FarmPassesFilter(farm ? farm->AsString() : QString());
}

bool TCropIrriRepForm2::QryFilterRecord(TDataSet* row) const
{
    return CropIrriRowPasses(row);
}

void TCropIrriRepForm2::DetailsBeforePrint()
{
    const TCropIrriFigures f = CropIrriLineFigures(Qry);
    lblRainfall->SetCaption(FormatFloat(CIrriFigureMask, f.Rainfall));
    lblTotal->SetCaption(FormatFloat(CIrriFigureMask, f.Total));
}

void ShowCropIrriPlusRainReport(const QString& title, const QString& sql, bool detailed)
{
    TCropIrriRepForm2 report;
    const auto done = qScopeGuard([&report] {
        ResetBusyCursor();
        report.Qry->Close();
    });
    PushBusyCursor();
    QString reportTitle = report.Caption();
    if (title != QLatin1String("9999"))
        reportTitle += QLatin1Char(' ') + title;
    report.Qry->SetDatabaseName(CurrentDatabaseName());
    report.Qry->SetSQLText(sql);
    report.Qry->SetOnFilterRecord([&report](TDataSet* d, bool& accept) { accept = report.QryFilterRecord(d); });
    report.Qry->SetFiltered(true);
    OpenDataset(report.Qry, ooReRaise);
    report.Details->Enabled = detailed;
    if (!detailed)
        reportTitle += QStringLiteral(" (Summary)");
    report.QRTitle->SetCaption(reportTitle);
    report.QR.ReportTitle = reportTitle;
    ResetBusyCursor();
    report.QR.Preview();
}
