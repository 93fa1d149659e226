#include "Shared/db/CropWaterUse.h"

#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/RtlMath.h"

#include <algorithm>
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
    // The names are bound, so that a farm or paddock called O'Brien "North" finds its records too.
    const QString sql = QStringLiteral("SELECT IrriRecs.ClientID, PaddockList.Farm, PaddockList.Pdk, IrriRecs.Year, IrriRecs.TheDate, IrriRecs.AppRate, "
                                       "IrriRecs.CropCode\nFROM (IrriRecs INNER JOIN PaddockList ON IrriRecs.PdkID = PaddockList.PdkID) INNER JOIN "
                                       "PumpList ON IrriRecs.PumpID = PumpList.PumpId WHERE [Paddocklist].[Farm] = :Farm AND [PaddockList].[Pdk] = :Pdk "
                                       "AND [IrriRecs].[Year] = :Year AND [IrriRecs].[CropCode] IN (:CropCode, '#', '@')");
    auto q = OpenQuery(sql,
                       {{"Farm", CropText(cropQuery, "Farm"), ftString},
                        {"Pdk", CropText(cropQuery, "Pdk"), ftString},
                        {"Year", CropText(cropQuery, "Year"), ftString},
                        {"CropCode", CropText(cropQuery, "CropCode"), ftString}},
                       ooReRaise);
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
                                      "DecTot FROM MonthTot WHERE GaugeID = :GaugeID AND ([Year] >= :FirstYear AND [Year] <= :LastYear) ORDER BY [Year]"),
                       {{"GaugeID", int(CropNumber(cropQuery, "GaugeID"))},
                        {"FirstYear", QString::number(s), ftString},
                        {"LastYear", QString::number(s + 1), ftString}},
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

namespace {

// The potential-yield settings of the dataset, each its default while the stored value is null.
struct TPotentialYieldSettings {
    int PotYield = 15;
    int RunOff = 110;
    int SummerRn = 30;
};

TPotentialYieldSettings PotentialYieldSettings()
{
    TPotentialYieldSettings s;
    s.PotYield = GetFormulaeValue(QStringLiteral("PotYield"), s.PotYield).toInt();
    s.RunOff = GetFormulaeValue(QStringLiteral("RunOff"), s.RunOff).toInt();
    s.SummerRn = GetFormulaeValue(QStringLiteral("SummerRn"), s.SummerRn).toInt();
    return s;
}

} // namespace

double GetPotentialYield(const QString& year, int gaugeID)
{
    const int start = std::min(GetFormulaeValue(QStringLiteral("gsrstart"), 4).toInt(), 6);
    const TPotentialYieldSettings settings = PotentialYieldSettings();
    auto q = OpenQuery(QStringLiteral("SELECT JanTot, FebTot, MarTot, AprTot, MayTot, JunTot, GSR FROM Monthtot WHERE [year] = :Year AND GaugeID = :GaugeID"),
                       {{"Year", year, ftString}, {"GaugeID", gaugeID}}, ooReRaise);
    q->First();
    if (q->Eof())
        return 0;
    // The summer months run to the growing season's first month, that month included.
    long double summer = 0;
    for (int month = 0; month < start; ++month) {
        TField* f = q->Fields().Fields(month);
        summer += f->IsNull() ? 0 : Round(f->AsFloat());
    }
    if (settings.PotYield <= 0)
        return 0;
    const long double gsr = CropNumber(q.get(), "GSR");
    const long double yield = (gsr + summer * settings.SummerRn * 0.01L - settings.RunOff) * settings.PotYield * 0.001L;
    return yield > 0 ? double(yield) : 0;
}

double CalcPotentialYield(int growingSeasonRain, int summerRain)
{
    const TPotentialYieldSettings settings = PotentialYieldSettings();
    return double((summerRain * settings.SummerRn * 0.01L + growingSeasonRain - settings.RunOff) * settings.PotYield * 0.001L);
}
