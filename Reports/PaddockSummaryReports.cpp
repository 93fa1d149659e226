#include "Reports/PaddockSummaryReports.h"
#include "Reports/ConsumablesReport.h"
#include "Reports/PdkSelector.h"
#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

QString SelectedPaddocksSeason(const QString& season)
{
    bool ok = false;
    const int n = season.trimmed().toInt(&ok);
    if (ok && n > 0)
        return QString::number(n);
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return QString::number(year);
}

QStringList PaddockSummaryKeys(const TStringList& areas, const QString& season)
{
    QStringList keys;
    for (int i = 0; i < areas.Count(); ++i)
        keys << areas[i] + season;
    return keys;
}

void RunSelectedPaddocksReport(int Mode)
{
    TStringList areas;
    areas.SetOwnsObjects(true);
    QString season = QStringLiteral("-1");
    if (!SelectPaddocks(season, true, areas, 2))
        return;
    season = SelectedPaddocksSeason(season);
    const QString client = QString::number(CurrentClientID());
    if (Mode == 0) {
        if (PaddockSummaryKeys(areas, season).isEmpty()) {
            ShowInfoMessage(QStringLiteral("Generate Report"), QStringLiteral("Please Note"),
                            Format(QStringLiteral("No %s selected"), {QStringLiteral("Item")}) + QStringLiteral("\n\n") +
                                QStringLiteral("Please select an item before proceeding."));
            return;
        }
        ShowNotImplemented();   // the paddock summary report itself
    } else if (Mode == 1) {
        const bool created = !ChosenAreas;
        if (created)
            CreateSelectionLists();
        const auto release = qScopeGuard([created] {
            if (ChosenAreas)
                ChosenAreas->Clear();
            if (created)
                FreeSelectionLists();
        });
        ChosenAreas->Clear();
        for (int i = 0; i < areas.Count(); ++i) {
            auto* a = dynamic_cast<TReportAreaObject*>(areas.Objects(i));
            ChosenAreas->AddObject(areas[i], a ? a->Clone() : nullptr);
        }
        QString sql = TPdkSelector::CropSummarySQL();
        InsertSQLWhere(sql, QStringLiteral("(CropStats.Year = ") + Quote(season) + QStringLiteral(") AND (CropStats.ClientID = ") + client +
                                QStringLiteral(")"));
        RunStandardReport(QStringLiteral("qrep_MC_CroppedAreas"), QStringLiteral("Farm;Pdk"), sql, season, true, 1);
    } else if (Mode == 2) {
        QString sql = TPdkSelector::ConsumedSQL();
        InsertSQLWhere(sql, QStringLiteral("ConsumablesTotal.ClientID = ") + client);
        InsertSQLWhere(sql, QStringLiteral("ConsumablesTotal.PABRID = ") + QStringLiteral("0"));
        ShowProductsConsumedSummaryReport(sql, season, areas);
    }
}

void ShowCroppedAreasReport()
{
    RunSelectedPaddocksReport(1);
}

void ShowProductsConsumedSummary()
{
    RunSelectedPaddocksReport(2);
}
