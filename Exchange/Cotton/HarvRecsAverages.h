#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QList>

class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TRightEdit;

namespace Cotton {

// One base price and one figure per discount and premium kind (Grade, Colour, Leaf, Staple, Micron,
// Strength, Other), in currency per kilogram of lint.
struct TModuleAverages {
    double BasePrice = 0;
    double Discounts[7] = {};
    double Premiums[7] = {};
    double NetPrice() const;
};

// The module's lint-weighted averages of its bales (all 0 when they weigh nothing).
TModuleAverages LoadModuleAverages(int harvRecsKey);
// The module, or with allOfPaddock every module of its season and paddock, in key order.
QList<int> GetModuleKeys(int harvRecsKey, int season, int paddock, bool allOfPaddock);
// The figures written into every bale of the modules, each bale's incomes and each module's averages
// and net lint price recomputed; one transaction, every value bound.
void SaveModuleAverages(const TModuleAverages& averages, const QList<int>& keys);

} // namespace Cotton

// "Module Averages": the figures of one module (or of all its season's modules on its paddock) set at
// once for all their bales.
class TfmHarvRecsAverages : public TForm {
public:
    explicit TfmHarvRecsAverages(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmHarvRecsAverages"); }

    TPanel* pnlTitle = nullptr;
    TRightEdit* edBasePrice = nullptr;
    TRightEdit* edDiscounts[7] = {};
    TRightEdit* edPremiums[7] = {};
    TRightEdit* edNetPrice = nullptr;
    TCheckBox* cbxAllModules = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    int HarvRecsKey = 0;
    int Season = 0;
    int Paddock = 0;

    void LoadAverages();
    bool SaveAverages();
    void CalcNetPrice();
    void btnOKClick();

private:
    Cotton::TModuleAverages Figures() const;
};

// Shows the dialog for the module; true when its figures were applied.
bool ShowModuleAverages(int harvRecsKey, int season, int paddock);
