#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

#include <QHash>

class TBitBtn;
class TkxQuery;
class TPanel;
class TLabel;

// The fertiliser page of the paddock activity wizard: the fertilisers applied on the selected areas
// with rate, total quantity, batches, cost per unit and total cost, in the work table FertRecsWork;
// on Finish one FertRecs record per row and area, its cost the area's share of the row's total.
class TFertPanelForm : public TMultiPanelForm {
public:
    explicit TFertPanelForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TFertPanelForm"); }

    TwwDBComboBox* KeyCombo = nullptr;
    TBitBtn* BatchDlg = nullptr;
    TkxQuery *qryFertList = nullptr, *qryMixList = nullptr, *qryNewConsumable = nullptr;
    TPanel *TipPanel = nullptr, *paSpacer = nullptr;
    TLabel* TipText = nullptr;
    TMenuItem *SpecialBlends = nullptr, *BrowseSpecialBlends = nullptr, *BrowseFertilisers1 = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;
    int MixKind() const override { return 7; }

    void NewRecsConIDChange();
    void NewRecsRateChange();
    void NewRecsTotUnitsChange();
    void NewRecsCostChange();
    void NewRecsTotCstChange();
    void NewRecsCalcFields();
    void NewRecsBeforePost();
    void NewRecsAfterScroll();
    void BatchDlgCustomDlg();
    void NewConsumableClick() override;
    void SpecialBlendsClick();
    void BrowseSpecialBlendsClick();
    void BrowseFertilisers1Click();
    void AddFertiliserRow(int ConID);
    void SumAppliedTonnes();
    // Whether batches or locations must be picked for fertilisers.
    bool BatchesRequired() const;

    // The bit of this page in WizardData.AreaChangedPages.
    static constexpr unsigned AreaChangeBit = 1u << 7;

private:
    // The list values a fertiliser sets on its row, and its name.
    struct TItemDefaults {
        bool Found = false;
        int ApplUnits = 0, PurchUnits = 0;
        double Cost = 0, DefaultRate = 0;
        QString Name;
    };
    TItemDefaults ItemDefaults(int ConID);
    QHash<int, TItemDefaults> FLoadedItems;
    void CostStep();
    // The fertilisers the grid's cells offer, read whole when a cell's list first drops down (or a
    // fertiliser is added by the Tools menu).
    TPageItemList FItems;
    bool FChanging = false;
};
