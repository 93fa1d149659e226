#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

class TBitBtn;
class TkxTable;
class TLabel;

// The sundries page of the paddock activity wizard: the sundry items used in the job (one row per item
// in SundRecsWork) with the quantity for the whole job, the cost per unit, the total cost and the
// batches picked; on Finish one SundRecs record per row and area carrying the area's share of the
// quantity and total cost at the row's unit cost. No costs are carried to later seasons.
class TSundPanelForm : public TMultiPanelForm {
public:
    explicit TSundPanelForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSundPanelForm"); }

    TwwDBComboBox* SundryItem = nullptr;
    TBitBtn* BatchDlg = nullptr;
    TLabel* lbProRata = nullptr;
    TMenuItem* BrowseSundryItems = nullptr;
    TkxTable* Consumables = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;

    void NewRecsAfterScroll();
    void NewRecsCalcFields();
    void NewRecsConIdChange();
    void NewRecsBeforePost();
    void UnitOrCostChange();
    void TotCstChange();
    void BatchDlgCustomDlg();
    void BrowseSundryItemsClick();
    // The BatchNo cell is marked too when a batch or location is required for sundries.
    void SundCalcCellColors(TField* field, bool highlight, TColor& color, TFont& font);

    // The bit of this page in WizardData.AreaChangedPages.
    static constexpr unsigned AreaChangeBit = 1u << 16;

private:
    bool LoadingEditedJob() const;
    bool LocateItem(int ConID);
    // The sundry items the grid's cells offer, read whole when a cell's list first drops down.
    TPageItemList FItems;
    bool FChanging = false;
};
