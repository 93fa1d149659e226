#include "Shared/CropAreas/RecordPricing.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

#include <cmath>

double SprayBandFactor(bool BandAndConfigOn, double BandPc, double ConfigPc)
{
    if (!BandAndConfigOn || std::fabs(BandPc + ConfigPc - 200.0) < 1e-9)
        return 1.0;
    return BandPc / 100.0 * ConfigPc / 100.0;
}

double AppliedUnits(int ApplUnits, int PurchUnits, double Rate, double Area, double BandFactor)
{
    return UnitConvert(ApplUnits, PurchUnits, Rate) * Area * BandFactor;
}

TItemPrice PriceAppliedItem(int ConID, double Rate, double Area, double BandFactor)
{
    TItemPrice price;
    const auto item = OpenQuery(QStringLiteral("SELECT Cost, ApplUnits, PurchUnits FROM Consumables WHERE ConID = :ConID"), {{"ConID", ConID}});
    if (item->Eof())
        return price;
    price.Found = true;
    price.Cost = item->FieldByName(QStringLiteral("Cost"))->AsFloat();
    try {
        price.TotUnits = AppliedUnits(item->FieldByName(QStringLiteral("ApplUnits"))->AsInteger(), item->FieldByName(QStringLiteral("PurchUnits"))->AsInteger(),
                                      Rate, Area, BandFactor);
    } catch (const std::exception&) {
        // Units that do not convert price the line at nothing, as the pages do.
        price.TotUnits = 0;
    }
    price.TotCst = price.TotUnits * price.Cost;
    return price;
}

TItemPrice PriceSundryItem(int ConID, double Quantity)
{
    TItemPrice price;
    const auto item = OpenQuery(QStringLiteral("SELECT Cost FROM Consumables WHERE ConID = :ConID"), {{"ConID", ConID}});
    if (item->Eof())
        return price;
    price.Found = true;
    price.Cost = item->FieldByName(QStringLiteral("Cost"))->AsFloat();
    price.TotUnits = Quantity;
    price.TotCst = price.Cost * Quantity;
    return price;
}

TWorkPrice PriceWorkItem(int MethodID, double Hours, double Area, bool Machinery)
{
    using namespace MachCosts;
    TWorkPrice price;
    const auto method = OpenQuery(QStringLiteral("SELECT WorkCost, Fuel, Labour, Contract, WorkCostType, FuelCostType, LabourCostType, ContractCostType "
                                                 "FROM WorkList WHERE MethodID = :MethodID"),
                                  {{"MethodID", MethodID}});
    if (method->Eof())
        return price;
    price.Found = true;
    static const char* const rateFields[4] = {"WorkCost", "Fuel", "Labour", "Contract"};
    TComponents rates{};
    for (int c = mcWork; c <= mcContract; ++c) {
        if (!Machinery && (c == mcWork || c == mcFuel))
            continue;
        const QString letter = method->FieldByName(QString::fromLatin1(CostLetterFields[c]))->AsString().trimmed().toUpper();
        price.Letters[size_t(c)] = letter.isEmpty() ? QChar() : letter.at(0);
        rates[size_t(c)] = method->FieldByName(QString::fromLatin1(rateFields[c]))->AsFloat();
        // A rate per area unit is the component as it stands; the others are worked out below.
        if (price.Letters[size_t(c)] == QLatin1Char('A'))
            price.Components[size_t(c)] = rates[size_t(c)];
    }
    TMachInputs inputs;
    inputs.Hours = Hours;
    inputs.WorkedArea = Area;
    RecalcComponents(price.Components, price.Letters, rates, inputs, true, false, false);
    double perArea = 0;
    for (double component : price.Components)
        perArea += component;
    price.TotCst = perArea * Area;
    return price;
}
