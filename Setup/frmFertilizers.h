#pragma once

#include "Setup/ConsumableDlg.h"

#include <array>
#include <vector>

class TComboBox;
class TDBEdit;
class TwwDBComboBox;
class TCheckBox;

// One fertiliser of the master list offered by name, with its nutrient analysis in nine slots (an
// empty slot has NutrientID 0).
struct TAvailFerts {
    struct TSlot {
        int NutrientID = 0;
        QString Nutrient;
        double Percent = 0;
    };
    QString Name;
    float Cost = 0;
    std::array<TSlot, 9> Nutrients;
    int Index = 0;
};

// The master fertilisers of the current country (else of country 0, else all), leaving out the names
// of the dataset's solid fertilisers; each slot kept when the master nutrients know its nutrient.
std::vector<TAvailFerts> LoadAvailableFertilisers();

// A fertiliser (Consumables Type 1, or 9 when it can be applied as a liquid), offered from the master
// list, whose analysis is written for it when a master fertiliser is chosen.
class TfrmFertilizers : public TConsumableDlg {
public:
    TfrmFertilizers(TComponent* owner, bool addMode, const QString& storedName);
    QString ClassName() const override { return QStringLiteral("TfrmFertilizers"); }

    TComboBox* cbFertilisers = nullptr;
    TDBEdit* edCost = nullptr;
    TwwDBComboBox* cbPurchaseUnits = nullptr;
    TwwDBComboBox* cbApplUnits = nullptr;
    TDBEdit* edShortName = nullptr;
    TCheckBox* cbLiquid = nullptr;

    // The master fertiliser of that name (the first), or nullptr.
    const TAvailFerts* MasterFertiliser(const QString& name) const;

private:
    void FormShow();
    void NameExit();
    void ShowAnalysis();
    void cbPurchaseUnitsChange();
    void btOKClick();
    void WriteAnalysis();
    bool FOpening = false;
    bool FLoaded = false;
    int FOldPurchase = -1, FOldAppl = -1;
    std::vector<TAvailFerts> FMasters;
};

bool AddFertiliser(TDataSet* query, bool flag = false);
bool EditFertiliser(TDataSet* query, bool flag = false);
bool DeleteFertiliser(TDataSet* query);
