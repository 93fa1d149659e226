#include "Rainfall/RainChartData.h"

#include "Shared/Shell/Global.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

QString MonthCode(int month)
{
    QString code;
    GetMonthCode(month, code);
    return code;
}

} // namespace

int RainWhole(double x)
{
    return int(std::nearbyint(x));
}

std::map<int, TRainYearRow> ReadRainYears(int gaugeID)
{
    std::map<int, TRainYearRow> years;
    const std::unique_ptr<TkxQuery> q =
        OpenQuery(QStringLiteral("SELECT * FROM MonthTot WHERE GaugeID = :GaugeID ORDER BY GaugeID, [Year]"), {{"GaugeID", gaugeID}}, ooReRaise);
    std::array<TField*, 12> months{};
    for (int m = 0; m < 12; ++m)
        months[m] = q->FieldByName(MonthCode(m + 1) + QStringLiteral("tot"));
    for (q->First(); !q->Eof(); q->Next()) {
        bool ok = false;
        const int year = q->FieldByName(QStringLiteral("Year"))->AsString().trimmed().toInt(&ok);
        if (!ok)
            continue;
        TRainYearRow& row = years[year];
        for (int m = 0; m < 12; ++m)
            row.Months[m] = months[m]->AsFloat();
        row.Rain = q->FieldByName(QStringLiteral("Rain"))->AsFloat();
        row.Gsr = q->FieldByName(QStringLiteral("Gsr"))->AsFloat();
    }
    return years;
}

std::optional<TRainLongTerm> ReadRainLongTerm(int gaugeID)
{
    const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM LngtRmav WHERE GaugeID = :GaugeID"), {{"GaugeID", gaugeID}}, ooReRaise);
    if (q->Eof())
        return std::nullopt;
    TRainLongTerm lt;
    for (int m = 0; m < 12; ++m)
        lt.Months[m] = q->FieldByName(MonthCode(m + 1))->AsFloat();
    lt.LtRain = q->FieldByName(QStringLiteral("LtRain"))->AsFloat();
    return lt;
}

int ChosenGauge(const TComboBox* stations)
{
    const int at = stations->ItemIndex();
    return at >= 0 ? int(ObjToInt(stations->Items().Objects(at))) : -1;
}

QStringList RainYearTexts(int gaugeID)
{
    QStringList years;
    for (const auto& [year, row] : ReadRainYears(gaugeID))
        years << QString::number(year);
    return years;
}

QString ShortMonth(int month)
{
    return FormatSettings.ShortMonthNames.value(month - 1);
}

QString LongMonth(int month)
{
    return FormatSettings.LongMonthNames.value(month - 1);
}
