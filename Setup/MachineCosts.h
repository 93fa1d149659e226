#pragma once

#include <QString>

class TDataSet;

// What owning and running a machine costs, from the purchase, usage and running figures kept in its
// WorkList row.

// The figures of a machine's row (zero for empty columns).
struct TMachineInputs {
    double Price = 0, SaleValue = 0, Interest = 0, Life = 0, Useage = 0;
    double Insurance = 0, Shelter = 0, FuelPrice = 0, FuelCons = 0, OilGrease = 0, Repairs = 0, TyresTube = 0;
    // The yearly amounts stored beside the rates.
    double nInsurance = 0, nShelter = 0, nLubeCosts = 0, nRepairs = 0, nTyres = 0;
};
TMachineInputs MachineInputsOf(TDataSet* workList);

// Yearly and per-unit costs. nFuelCost is the fuel cost per year (the calculator's nFuelPrice).
struct TMachineCosts {
    double nOppCost = 0, nDepreciation = 0, nFuelCost = 0, nFuelCon = 0;
    double nInsurance = 0, nShelter = 0, nLubeCosts = 0, nRepairs = 0, nTyres = 0;
    double nTFC = 0, nTVC = 0, nVCPerHour = 0, nFCPerHour = 0, nTCPerHour = 0, nFuelPerHour = 0, nTCPerYear = 0;
};

// The calculator's figures: the yearly running costs are the stored amounts, the fuel price is per
// litre.
TMachineCosts CalculatorCosts(const TMachineInputs& in);
// The report's figures: the yearly running costs are worked out from their rates again, the fuel
// price is taken as cents per litre and the lubricants as a percentage of the fuel cost.
TMachineCosts ReportCosts(const TMachineInputs& in);

// The machine cost (or fuel cost) rate per unit of the cost basis, from the cost per usage unit: the
// same unit as it stands; hectares to hours and back through the default hectares per hour. False when
// the units cannot be matched (nothing to write).
bool CostForBasis(double perUsageUnit, const QString& usageUnit, const QString& costBasis, double haPerHour, double& rate);

// The usage unit letters of the calculator's list, in its order, and their captions.
const QString& MachineUsageUnits();
QString MachineUsageUnitCaption(QChar unit);
