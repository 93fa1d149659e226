#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

class TBitBtn;
class TkxTable;
class TPanel;
class TLabel;

// Fills a data-aware combo with crop varieties: for fodder production the varieties of the fodder crops
// ("Variety Crop"), otherwise every variety as "Variety Crop"; keyed by VarietyID. Any other control
// raises EBadParam "Fill Varieties".
void FillHarvestVarieties(TObject* Combo);

// The hay split of a part-cut sowing: the sowing keeps what was not cut, a new sowing on a crop code of
// its own takes the cut share of the area, the worked area and the cost.
namespace HaySplit {
struct TSowingShare {
    double KeptArea = 0, KeptWorkedArea = 0, KeptCost = 0; // the sowing left
    double CutWorkedArea = 0, CutCost = 0;                 // the new sowing (its area is the hay's)
};
// The share of a sowing of SeededArea (worked WorkedArea, costing TotCst) that a cut of CutArea takes;
// costs and worked areas to 2 decimals.
TSowingShare SplitSowing(double SeededArea, double WorkedArea, double TotCst, double CutArea);
// Whether a cut of CutArea from SeededArea splits the sowing: a part of it, never a perennial crop.
bool SplitsSowing(double CutArea, double SeededArea, bool Perennial);
} // namespace HaySplit

// The fodder, hay and straw page of the paddock activity wizard (activities 8, 10 and 1): per variety
// harvested its quantity, average yield, price, income, destination and, for fodder and hay, lock-up,
// livestock units forgone and monitoring values (HarvRecsOtherWork). On Finish every area gets one
// HarvRecsOther record per row carrying the row's whole quantity and income; hay cut from part of a
// sowing first splits the sowing so that the hay has a crop code of its own.
class THarvOtherPanelForm : public TMultiPanelForm {
public:
    explicit THarvOtherPanelForm(TComponent* owner, int ActivityID = 8);
    QString ClassName() const override { return QStringLiteral("THarvOtherPanelForm"); }

    TwwDBComboBox *cbVarieties = nullptr, *cbUnits = nullptr, *DestList = nullptr;
    TBitBtn* Monitoring = nullptr;
    TkxTable* NewMonRecs = nullptr;
    TPanel* TipPanel = nullptr;
    TLabel* TipText = nullptr;
    TMenuItem *NewDestination1 = nullptr, *NewSpecialHarvestUnit1 = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;

    void NewRecsNewRecord();
    void NewRecsAfterPost();
    void NewRecsVarietyIdChange();
    void NewRecsTotUnitsChange();
    void NewRecsIncomeChange();
    void NewRecsYieldOrPriceChange();
    void cbUnitsChange();
    void MonitoringCustomDlg();
    void NewConsumableClick() override;
    void NewDestination1Click();
    void NewSpecialHarvestUnit1Click();

    // The page's activity: 1 straw, 8 fodder, 10 hay.
    int ActivityID() const;
    // "U" for a package, else the short name of tonnes.
    QString GetUnitText() const;
    int GetMonitoringCropID() const;
    bool SpecialUnits() const { return FSpecialUnits; }

private:
    bool LoadingEditedJob() const;
    int OperationID() const;
    void CheckFodderCrops();
    void FillUnitsCombo();
    void ApplyActivityLayout();
    // The crop code the hay of the area goes to (a new one when the sowing was split).
    QString SplitHayCrop(TAreaInfo* Area);
    int FActivityID;
    bool FSpecialUnits = false;
    bool FGuard = false;
};
