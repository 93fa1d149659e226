#pragma once

#include <QString>
#include <memory>
#include <vector>

// Whether a batch number must be picked when a consumable is used: one overall switch in the
// system-wide settings with a flag per kind of consumable and, for chemicals, per chemical type. A
// flag counts only while the overall switch is on.

class TMandatoryTracking {
public:
    explicit TMandatoryTracking(bool mandatory) : Mandatory(mandatory) {}
    virtual ~TMandatoryTracking() = default;
    // The effective setting: the own flag, and the parent's effective setting when there is a parent.
    bool IsMandatory() const { return Parent ? Parent->IsMandatory() && Mandatory : Mandatory; }

    bool Mandatory = false;
    TMandatoryTracking* Parent = nullptr; // not owned
};

class TInventoryBatchNoTracking;

// The chemical types' flags; each child's parent is the overall switch, not this object.
class TChemicalBatchNoTracking {
public:
    explicit TChemicalBatchNoTracking(TInventoryBatchNoTracking* owner);
    // The child of a chemical type letter ("H" Herbicide ...), nullptr for another letter.
    TMandatoryTracking* ForType(const QString& letter) const;

    TMandatoryTracking Adjuvant{false}, Attractant{false}, Defoliant{false}, Fungicide{false}, Herbicide{false}, Insecticide{false},
        Organic{false}, Regulator{false}, Rodenticide{false}, SeedDressing{false}, SprayingOil{false}, WettingAgent{false};
    TInventoryBatchNoTracking* Owner = nullptr;
};

class TInventoryBatchNoTracking : public TMandatoryTracking {
public:
    explicit TInventoryBatchNoTracking(bool mandatory);
    // Reads and writes the tree in the system-wide settings; Save writes effective values.
    void Load();
    void Save() const;

    TMandatoryTracking Fertilisers{false}, Sundries{false}, CropSeeds{false}, VetTreatments{false}, SupplementaryFeeds{false};
    TChemicalBatchNoTracking Chemicals{this};

    // Every flag below the switch with its configuration key, in the order they are saved.
    std::vector<std::pair<TMandatoryTracking*, QString>> Children();
};

// The program's tracking settings, made on first use (the overall switch on unless the lite edition).
TInventoryBatchNoTracking& InvBatchNoTracking();
