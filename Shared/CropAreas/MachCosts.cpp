/*
 * Turns machinery cost rates into amounts per area, a component's letter saying what its rate is
 * multiplied by. RecalcComponents runs the components through ComponentPerArea and uses
 * FollowsCostUnits to pick those a partial pass redoes. The other functions work out a harvest's
 * share and tonnes, and read a work method's rate or a harvested quantity from the database.
 */
#include "Shared/CropAreas/MachCosts.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

namespace MachCosts {

double ComponentPerArea(QChar Letter, double Rate, const TMachInputs& Inputs, double Current)
{
    // With a rate of 50, 3 hours and a worked area of 20, letter T gives 50 * 3 / 20 = 7.5.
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
        // An amount already there stands; the rate fills in only a zero.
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
    // A quantity of 30 out of 120 gives 0.25; when either is not above 0, the share by area stands
    // in.
    if (AreaQuantity > 0 && CostUnit > 0)
        return AreaQuantity / CostUnit;
    return AreaShare;
}

double HarvestShareRate(double RowRate, double RowArea, double HarvestShare, double RecordArea)
{
    // A row rate of 10 over 100 with a share of 0.25 is 250; spread over a record area of 50 it is
    // 5.
    if (RecordArea > 0)
        return RowRate * RowArea * HarvestShare / RecordArea;
    return RowRate * HarvestShare;
}

void RecalcComponents(TComponents& Values, const TLetters& Letters, const TComponents& Rates, const TMachInputs& Inputs, bool FullMode,
                      bool HasLabourRows, bool HasContractRows)
{
    for (int c = mcWork; c <= mcContract; ++c) {
        if ((c == mcLabour && HasLabourRows) || (c == mcContract && HasContractRows))
            continue;
        const QChar letter = Letters[size_t(c)].toUpper();
        // Letter A or no letter keeps the value passed in, so an amount already per area is not
        // overwritten by its rate.
        if (letter == QLatin1Char('A') || letter.isNull())
            continue;
        if (!FullMode && !FollowsCostUnits(letter))
            continue;
        Values[size_t(c)] = ComponentPerArea(letter, Rates[size_t(c)], Inputs, Values[size_t(c)]);
    }
}

double MachTonnes(double CostUnit, int CostUnitID, int CostPackID)
{
    const double tonne = GetUnitScale(3);
    if (tonne <= 0)
        return CostUnit;
    // A package of type M takes precedence over the unit; a quantity with neither comes back
    // unconverted.
    if (CostPackID > 0 && GetPackageRow(CostPackID) && GetPackageUnitType(CostPackID) == QLatin1String("M"))
        return CostUnit * GetPackageUnitScale(CostPackID) * GetPackageMultiples(CostPackID) / tonne;
    if (CostUnitID < 1)
        return CostUnit;
    if (GetUnitType(CostUnitID) == QLatin1String("M"))
        return CostUnit * GetUnitScale(CostUnitID) / tonne;
    return CostUnit;
}

} // namespace MachCosts

bool GetWorkMethodLabourRate(int MethodID, bool Contract, QString& Letter, double& Rate)
{
    Letter = QStringLiteral("A");
    Rate = 0;
    const auto q = OpenQuery(QStringLiteral("SELECT Labour, LabourCostType, Contract, ContractCostType FROM WorkList WHERE MethodID = :MethodID"),
                             {{"MethodID", MethodID}});
    if (q->Eof())
        return false;
    const QString contract = q->FieldByName("ContractCostType")->AsString().trimmed();
    const QString labour = q->FieldByName("LabourCostType")->AsString().trimmed();
    // The letter decides, not the rate: a contract without one falls back to labour, and with
    // neither the result stays "A" at 0.
    if (Contract && !contract.isEmpty()) {
        Letter = contract;
        Rate = q->FieldByName("Contract")->AsFloat();
        return true;
    }
    if (!labour.isEmpty()) {
        Letter = labour;
        Rate = q->FieldByName("Labour")->AsFloat();
        return true;
    }
    return false;
}

double GetHarvQtyForArea(int LoadKey, const QString& AreaKey)
{
    QStringList where;
    // A key that is 0 or empty drops its filter; with neither key the whole work table is summed.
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
