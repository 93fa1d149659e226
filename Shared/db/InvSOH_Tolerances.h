#pragma once

#include <QString>
#include <array>

// The default tolerances of stock-take variances (a value in money and a percentage, whole numbers) of
// each chemical type and consumable type that has them, kept in the table InvTolerances of the current
// dataset. Seed dressings, veterinary treatments, supplementary feeds and crop seed have none.
class TInvSOH_Tolerances {
public:
    // The categories in the order they are saved.
    enum TCategory : int {
        Fungicides, Herbicides, Insecticides, WettingAgents, Adjuvants, SprayingOils, Defoliants, Regulators, Rodenticides,
        Organics, Attractants, LiquidFertilisers, GranularFertilisers, Sundries, CategoryCount
    };
    // The consumable type and chemical type letter (empty for the consumable types) of a category.
    static int ConType(TCategory category);
    static QString ChemType(TCategory category);
    // The settings' caption of a category ("Fungicides", "Liquid fertilisers").
    static QString Caption(TCategory category);

    int ValueTolerance(TCategory category) const { return FValues[category]; }
    int PercentageTolerance(TCategory category) const { return FPercentages[category]; }
    void SetValueTolerance(TCategory category, int value) { FValues[category] = value; }
    void SetPercentageTolerance(TCategory category, int percentage) { FPercentages[category] = percentage; }

    // Reads every value (0 for a category without a row). Errors reach the caller.
    void Load();
    // Replaces every row of InvTolerances by one per category, all in one transaction: a failure
    // leaves the rows as they were and reaches the caller.
    void Save() const;

private:
    std::array<int, CategoryCount> FValues{};
    std::array<int, CategoryCount> FPercentages{};
};

// The program's tolerances (all 0 until loaded).
TInvSOH_Tolerances& InvSOHTolerances();
