#pragma once

// The quantities of the sowing page: a sow rate per area unit, the total seed sown, the quantity that
// follows from a rate and back, and the sow rate that a required establishment needs.

// The sow rate, given per PlantUnitsPer, as a rate per the global area unit: 20 per square metre is
// 200,000 per hectare. A PlantUnitsPer that is no area unit leaves the rate as it stands.
double SowRateInAreaUnit(int PlantUnitsPer, double SowRate);

// The seed sown at a rate over an area (rate x area), in tonnes when the unit is a metric mass, in the
// imperial mass unit 20 when it is one of those, else in the plant unit itself.
double SeedQuantity(int PlantUnits, double Area, double Rate);

// The row's total quantity from its rate, and its rate from the total (0 over an area of 0).
double SowTotalFromRate(double SowRate, double TotalArea);
double SowRateFromTotal(double TotUnits, double TotalArea);

// The seed details of the main crop that give the required sow rate.
struct TSeedRequirement {
    double EstablishmentRate = 0; // plants wanted per square metre (square foot outside a metric locale)
    double SeedWeight = 0; // grams (ounces) per SeedsPerWeight seeds
    int SeedsPerWeight = 1000; // 1 or 1000
    double Germination = 0; // percent
    double FieldLoss = 0; // percent
};
// The seed mass per area unit, in kilograms in a metric locale (pounds otherwise), that gives the
// establishment rate: est x area-unit scale x weight of one seed x 100/germination x 100/(100 - loss).
// A factor whose divisor is 0 makes the rate 0.
double CalcSeedRequired(const TSeedRequirement& Seed, bool LocaleMetric);
