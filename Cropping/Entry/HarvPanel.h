#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

#include <QVariantList>
#include <vector>

class TkxQuery;
class TBitBtn;

// The prices of a harvest load, as the harvest page works them out.
namespace HarvPrices {

// The net price per unit: base price and premiums less discounts.
double NetPrice(double BasePrice, double Premiums, double Discounts);

// A load's prices after the user typed its total value.
struct TLoadPrices {
    double Discounts = 0, Premiums = 0, UnitPrice = 0;
    bool Changed = false; // false: the typed value changes nothing (no net price or no units)
};
// The typed total over the units sets the net price; with a base price the difference from the old net
// price goes to the discounts (a lower price) or the premiums (a higher one), a negative discount moving
// to the premiums, each to 2 decimals half away from zero: base price and premiums less discounts come
// to the typed price.
TLoadPrices FromTypedTotal(double UnitPrice, double TotUnits, double BasePrice, double Discounts, double Premiums, double TotalValue);

} // namespace HarvPrices

// The harvest page of the paddock activity wizard: the loads of a harvest delivery (one row per load in
// HarvRecsWork) with class, load ID, destination, harvest units or packages, quantity, monitoring
// values and prices; a cotton crop makes it a cotton delivery (module numbers, lint yield, turnout,
// the gin records kept against a load). On Finish one HarvRecs record per load and area: with several
// areas (not cotton) each area takes the quantity the load's split gives it, otherwise the load's whole
// quantity.
class THarvPanelForm : public TMultiPanelForm {
public:
    explicit THarvPanelForm(TComponent* owner);
    ~THarvPanelForm() override;
    QString ClassName() const override { return QStringLiteral("THarvPanelForm"); }

    TwwDBComboBox *ClassList = nullptr, *DestList = nullptr, *cbUnits = nullptr, *cbDeliveryVehicle = nullptr;
    TBitBtn *MonitoringDlg = nullptr, *QtyPerAreaDlg = nullptr;
    TMenuItem *NewDestination = nullptr, *NewMonitoring = nullptr, *NewHarvestUnits1 = nullptr;
    TkxQuery* qryHarvestClasses = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    void kxWizardPanel1Destroy() override;
    bool kxWizardPanel1Abort() override;

    // Work-table events.
    void NewRecsNewRecord();
    void NewRecsBeforePost();
    void NewRecsAfterPost();
    void NewRecsBeforeDelete();
    void NewRecsCalcFields();
    void NewRecsPackIDChange();
    void NewRecsTotUnitsChange();
    void PriceChange();
    void NewRecsTotalValueChange();
    void NewRecsAvgUnitsPerHaChange();
    void ClassListChange();
    void cbUnitsChange();
    void MonitoringDlgCustomDlg();
    void QtyPerAreaDlgCustomDlg();
    void SelectionsColEnter();
    void NewConsumableClick() override;
    void NewDestinationClick();
    void NewMonitoringClick();
    void NewHarvestUnits1Click();

    // The short unit text of the current row: "U" for a package, else the harvest unit's name.
    QString GetUnitTypeText() const;
    // The unit's long text for the split dialog: the package's name, else the unit's long name.
    QString GetUnitLongText() const;
    // The split of the loads over the areas (bits: 1 set up the column, 2 refresh the grid, 4 rebuild
    // once, 8 check); false when a load's split fails.
    bool SyncQtyPerArea(int Options);

    int CropID() const { return FCropID; }
    bool Cotton() const { return FCotton; }
    bool QtyPerAreaPicker() const { return FQtyPerAreaPicker; }

private:
    bool LoadingEditedJob() const;
    void CalcNetPrice();
    void FillClasses();
    void FillDestinations();
    void SetUpColumns();
    void ApplyPackageMultiples(int PackID);
    std::vector<int> GetHarvRecsKeys();
    bool EditingRow() const;
    bool LintCellLocked(const QString& FieldName) const;
    int FCropID = -1;
    int FHarvestUnit = 0, FYieldAreaUnit = 0;
    bool FSpecialUnits = false;
    double FPackageMultiples = 1.0;
    bool FCotton = false, FLintColumns = false, FLintBudget = false;
    bool FQtyPerAreaPicker = false, FQtyRowsBuilt = false, FPerAreaSplit = false;
    bool FGuard = false;
    bool FExitByFinish = false;
    QVariantList FRowSnapshot;
    bool FSnapshotTaken = false;
    int FLastMonKey = -1;
    std::vector<int> FKeysAtEntry;
};
