#include "Shared/db/CropWaterUse.h"

#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"

#include <cstdlib>

namespace {

QString CropText(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

double CropNumber(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

} // namespace

double GetCropIrrigationApplied(TDataSet* cropQuery)
{
    const QString sql = QStringLiteral("SELECT IrriRecs.ClientID, PaddockList.Farm, PaddockList.Pdk, IrriRecs.Year, IrriRecs.TheDate, IrriRecs.AppRate, "
                                       "IrriRecs.CropCode\nFROM (IrriRecs INNER JOIN PaddockList ON IrriRecs.PdkID = PaddockList.PdkID) INNER JOIN "
                                       "PumpList ON IrriRecs.PumpID = PumpList.PumpId")
                        + QStringLiteral(" WHERE [Paddocklist].[Farm] = ") + Quote(CropText(cropQuery, "Farm")) + QStringLiteral(" AND [PaddockList].[Pdk]=")
                        + Quote(CropText(cropQuery, "Pdk")) + QStringLiteral(" AND [IrriRecs].[Year]=") + Quote(CropText(cropQuery, "Year"))
                        + QStringLiteral(" AND [IrriRecs].[CropCode] IN (") + Quote(CropText(cropQuery, "CropCode")) + QLatin1Char(',')
                        + Quote(QStringLiteral("#")) + QLatin1Char(',') + Quote(QStringLiteral("@")) + QLatin1Char(')');
    auto q = OpenQuery(sql, ooReRaise);
    double total = 0;
    for (q->First(); !q->Eof(); q->Next())
        total += CropNumber(q.get(), "AppRate");
    return total;
}

double GetCropAvailableRainfall(TDataSet* cropQuery)
{
    if (cropQuery->IsEmpty())
        return 0;
    const int m = int(CropNumber(cropQuery, "CropEndMonth"));
    int y = CropText(cropQuery, "Year").trimmed().toInt();
    if (TField* harvest = cropQuery->FindField(QStringLiteral("MaxOfTheDate")); harvest && !harvest->IsNull()) {
        int hy = 0, hm = 0, hd = 0;
        DecodeDate(harvest->AsDateTime(), hy, hm, hd);
        y = hy;
        if (std::abs(m - hm) > 6)
            y -= 1;
    }
    double result = CropNumber(cropQuery, "SoilMoisture");
    const int s = m >= 12 ? y : y - 1;
    auto q = OpenQuery(QStringLiteral("SELECT ClientID, [Year], Jantot, Febtot, Martot, Aprtot, Maytot, Juntot, Jultot, Augtot, Septot, Octtot, Novtot, "
                                      "DecTot FROM MonthTot WHERE GaugeID = ")
                           + QString::number(int(CropNumber(cropQuery, "GaugeID"))) + QStringLiteral(" AND ([Year] >= ")
                           + Quote(QString::number(s)) + QStringLiteral(" AND [Year] <=") + Quote(QString::number(s + 1)) + QStringLiteral(")")
                           + QStringLiteral(" ORDER BY [Year]"),
                       ooReRaise);
    q->First();
    if (q->Eof())
        return result;
    static const char* const totals[] = {"JanTot", "FebTot", "MarTot", "AprTot", "MayTot", "JunTot",
                                         "JulTot", "AugTot", "SepTot", "OctTot", "NovTot", "DecTot"};
    static const char* const shares[] = {"PercRain01", "PercRain02", "PercRain03", "PercRain04", "PercRain05", "PercRain06",
                                         "PercRain07", "PercRain08", "PercRain09", "PercRain10", "PercRain11", "PercRain12"};
    const auto add = [&](int month) { result += CropNumber(q.get(), totals[month - 1]) * CropNumber(cropQuery, shares[month - 1]) / 100; };
    if (m >= 1 && m <= 11) {
        if (q->FieldByName(QStringLiteral("Year"))->AsString().trimmed().toInt() == s) {
            for (int month = m + 1; month <= 12; ++month)
                add(month);
            q->Next();
        }
        if (!q->Eof())
            for (int month = 1; month <= m; ++month)
                add(month);
    } else if (m == 12) {
        for (; !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Year"))->AsString().trimmed().toInt() == s) {
                for (int month = 1; month <= 12; ++month)
                    add(month);
                break;
            }
    }
    return result - int(CropNumber(cropQuery, "LossToRunOff"));
}
