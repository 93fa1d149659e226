#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

#include <map>

class TLabel;
class TMenuItem;
class TPanel;
class TwwDBComboBox;

// The commodity harvest page (page 110): the produce (milk, eggs, hides ...) harvested from the mobs
// chosen before, one line per produce item with the total quantity and the unit price. Finish shares
// each item's quantity among the mobs by head (a management group's members each by their share of its
// head) and writes one LS_Harvest row per mob and item, inside the wizard's job transaction.
class TCommodityFrm2 : public TMultiPanelForm {
public:
    explicit TCommodityFrm2(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCommodityFrm2"); }

    TPanel* TipPanel = nullptr;
    TLabel* TipText = nullptr;
    TwwDBComboBox* cbProduce = nullptr;
    TMenuItem* LivestockProduceItems1 = nullptr;

    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Post() override;
    // Finish while the current line names an item and a quantity above 0; Next off. False in view mode.
    bool CheckCanFinish();
    double TotalValue() const;
    // The produce list again after it was maintained; lines whose item went are deleted.
    void RefreshProduce();

private:
    struct TProduce {
        int UnitID = 0;
        double Price = 0; // as stored: single precision would turn 1.20 into 1.2000000477
    };
    void FillProduce();
    void ProduceChanged();
    void ValueChanged();
    void ShowTotals();
    std::map<int, TProduce> FProduce;
    bool FViewOnly = false;
    bool FLoading = false;
};
