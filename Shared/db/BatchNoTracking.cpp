// The batch-number tracking settings.

#include "Shared/db/BatchNoTracking.h"

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"

namespace {

// The key of the overall switch, and also the prefix of the keys of all the flags below it.
const QString TrackingKey = QStringLiteral("InvBatchNoTracking");

// Ties a type's letter and name to its flag through a member pointer, so one table serves parent
// wiring, lookup by letter and configuration keys. The name is part of the stored key; changing it
// would lose the saved setting.
struct TChemicalType {
    const char* Letter;
    const char* Name;
    TMandatoryTracking TChemicalBatchNoTracking::*Member;
};

// The letter is not always the initial: "T" is Attractant and "G" is Organic, while "O" is
// SprayingOil.
const TChemicalType ChemicalTypes[] = {
    {"A", "Adjuvant", &TChemicalBatchNoTracking::Adjuvant},       {"T", "Attractant", &TChemicalBatchNoTracking::Attractant},
    {"D", "Defoliant", &TChemicalBatchNoTracking::Defoliant},     {"F", "Fungicide", &TChemicalBatchNoTracking::Fungicide},
    {"H", "Herbicide", &TChemicalBatchNoTracking::Herbicide},     {"I", "Insecticide", &TChemicalBatchNoTracking::Insecticide},
    {"G", "Organic", &TChemicalBatchNoTracking::Organic},         {"R", "Regulator", &TChemicalBatchNoTracking::Regulator},
    {"E", "Rodenticide", &TChemicalBatchNoTracking::Rodenticide}, {"S", "SeedDressing", &TChemicalBatchNoTracking::SeedDressing},
    {"O", "SprayingOil", &TChemicalBatchNoTracking::SprayingOil}, {"W", "WettingAgent", &TChemicalBatchNoTracking::WettingAgent},
};

} // namespace

// The owner is still being constructed when this runs, so only its address is stored.
TChemicalBatchNoTracking::TChemicalBatchNoTracking(TInventoryBatchNoTracking* owner)
    : Owner(owner)
{
    for (const TChemicalType& t : ChemicalTypes)
        (this->*t.Member).Parent = owner;
}

TMandatoryTracking* TChemicalBatchNoTracking::ForType(const QString& letter) const
{
    for (const TChemicalType& t : ChemicalTypes)
        if (letter.compare(QLatin1String(t.Letter), Qt::CaseInsensitive) == 0)
            return const_cast<TMandatoryTracking*>(&(this->*t.Member));
    return nullptr;
}

// The flags point back at this object, so a copy of it would still have parents in the original.
TInventoryBatchNoTracking::TInventoryBatchNoTracking(bool mandatory)
    : TMandatoryTracking(mandatory)
{
    for (TMandatoryTracking* kind : {&Fertilisers, &Sundries, &CropSeeds, &VetTreatments, &SupplementaryFeeds})
        kind->Parent = this;
}

std::vector<std::pair<TMandatoryTracking*, QString>> TInventoryBatchNoTracking::Children()
{
    std::vector<std::pair<TMandatoryTracking*, QString>> children{
        {&Fertilisers, TrackingKey + QStringLiteral(".Fertilisers")},
        {&Sundries, TrackingKey + QStringLiteral(".Sundries")},
        {&CropSeeds, TrackingKey + QStringLiteral(".CropSeeds")},
        {&VetTreatments, TrackingKey + QStringLiteral(".VetTreatments")},
        {&SupplementaryFeeds, TrackingKey + QStringLiteral(".SupplementaryFeeds")},
    };
    for (const TChemicalType& t : ChemicalTypes)
        children.push_back({&(Chemicals.*t.Member), TrackingKey + QStringLiteral(".Chemicals.") + QLatin1String(t.Name)});
    return children;
}

// The flags below the switch are read even when it is off; IsMandatory then hides them.
void TInventoryBatchNoTracking::Load()
{
    // Off in the crop-diary edition and under the Halden set-up, whose stock is tracked elsewhere.
    const bool off = EditionFlags.CropDiaryEdition || ProgramFlags.HaldenCompanyFlag;
    if (!GetConfigBoolean(clSystem, QStringLiteral("Inventory"), true))
        Mandatory = false;
    else
        Mandatory = !off && GetConfigBoolean(clSystem, TrackingKey, !off);
    for (auto& [child, key] : Children())
        child->Mandatory = GetConfigBoolean(clSystem, key, false);
}

// With the switch off, each flag is stored as false: a Herbicide flag set to true is saved as
// false and comes back as false at the next Load.
void TInventoryBatchNoTracking::Save() const
{
    SetConfigBoolean(clSystem, TrackingKey, IsMandatory());
    for (auto& [child, key] : const_cast<TInventoryBatchNoTracking*>(this)->Children())
        SetConfigBoolean(clSystem, key, child->IsMandatory());
}

TInventoryBatchNoTracking& InvBatchNoTracking()
{
    // Read from the settings when first asked for; the settings form changes it and saves it.
    static TInventoryBatchNoTracking tracking(!EditionFlags.CropDiaryEdition);
    // A static initialiser makes Load run once, on the first call. EditionFlags and ProgramFlags
    // must be set by then, as later changes to them are not picked up here.
    static const bool loaded = (tracking.Load(), true);
    (void)loaded;
    return tracking;
}
