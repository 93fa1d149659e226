#include "Cropping/Entry/MachCosts.h"

#include "Shared/Shell/Global.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

namespace MachCosts {

double ComponentPerArea(QChar Letter, double Rate, const TMachInputs& Inputs, double Current)
{
    auto perArea = [&](double amount) { return RoundToDecimals(2, SafeDivide(amount, Inputs.WorkedArea)); };
    switch (Letter.toUpper().unicode()) {
    case 'A':
        return Rate;
    case 'T':
        return perArea(Rate * Inputs.Hours);
    case 'H':
        return perArea(Rate * Inputs.CostUnit);
    case 'V':
        return RoundToDecimals(2, Rate * Inputs.CostUnit);
    case 'M':
        return perArea(Rate * Inputs.Tonnes);
    case 'I':
        if (!Inputs.RowSelection)
            return 0;
        return Current == 0 ? perArea(Inputs.SelectedPlants * Rate) : Current;
    default:
        return 0;
    }
}

bool FollowsCostUnits(QChar Letter)
{
    const QChar c = Letter.toUpper();
    return c == QLatin1Char('H') || c == QLatin1Char('V') || c == QLatin1Char('M');
}

double HarvestShare(double AreaQuantity, double CostUnit, double AreaShare)
{
    if (AreaQuantity > 0 && CostUnit > 0)
        return AreaQuantity / CostUnit;
    return AreaShare;
}

} // namespace MachCosts

double GetHarvQtyForArea(int LoadKey, const QString& AreaKey)
{
    QStringList where;
    if (LoadKey > 0)
        where << QStringLiteral("(HarvQtyPerAreaKey = %1)").arg(LoadKey);
    if (!AreaKey.isEmpty())
        where << QStringLiteral("(PdkIDYearCropCode = ") + QuotedSQLStr(AreaKey) + QLatin1Char(')');
    QString sql = QStringLiteral("SELECT SUM(Qty) FROM HarvRecsQtyPerAreaWork");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const auto q = OpenWorkQuery(sql);
    return q->Eof() ? 0 : q->Fields().Fields(0)->AsFloat();
}
