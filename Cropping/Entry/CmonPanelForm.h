#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

#include <QStringList>

class TLabel;
class TPanel;

// What the crop monitoring page does for each of its activities: the stored monitoring type, the
// work table, the kind of items its list offers (of FillCMonItems) and the saved-mix kind of its rows.
struct TCmonActivity {
    int ActivityID = 0;
    int CmonType = 0;
    QString WorkTable;
    int ItemKind = 0;
    int MixKind = 0;
};
// The page's activities: 6 pests and diseases, 17 weeds, 18 crop observations, 20 yield estimates,
// 29 contaminants. Any other raises "Unsupported Activity ID " followed by the number.
const TCmonActivity& CmonActivity(int ActivityID);
bool IsCmonActivity(int ActivityID);
// The text a reading is stored as: the cell's text when it holds one, else "0".
QString CmonReadingText(const QVariant& Cell);
// The grid's column order: the default, the Brenmoor order (counts before the observer and stages)
// or the Halden pests layout (stage, found, item, comment).
QStringList CmonColumnOrder(bool Brenmoor, bool HaldenPests);

// The crop monitoring page of the paddock activity wizard, one instance per monitoring activity of the
// operation: one row per observed item (a pest, weed, monitoring item or contaminant) with its reading,
// growth stage, pest stage, observer, observation count, inspection number and comment. On Finish every
// row becomes one CMonRecs record of the first selected area; the page records no costs.
class TCmonPanelForm : public TMultiPanelForm {
public:
    explicit TCmonPanelForm(TComponent* owner, int ActivityID = 18);
    QString ClassName() const override { return QStringLiteral("TCmonPanelForm"); }

    TwwDBComboBox *KeyCombo = nullptr, *GrowthStage = nullptr, *PestStage = nullptr, *Labour = nullptr;
    TPanel *TipPanel = nullptr, *paSpacer = nullptr;
    TLabel* TipText = nullptr;
    TMenuItem *EditCropItems = nullptr, *EditGrowthStage = nullptr, *EditPestStages1 = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;
    int MixKind() const override;

    void NewRecsNewRecord();
    void NewRecsBeforePost();
    void NewRecsAfterPost();
    void NewConsumableClick() override;
    void EditCropItemsClick();
    void EditGrowthStageClick();
    void EditPestStages1Click();
    void ConfigureMonitoringPage();
    // Whether the item of the current row takes a pest stage.
    bool ItemTakesPestStage(int ItemID) const;
    // Moves the grid off the pest-stage cell of a row whose item takes none.
    void SkipPestStageColumn();
    // The page's activity (set on each new entry) and the crop its lists are of.
    int ActivityID() const { return FActivityID; }
    int SharedCropID() const { return FCropID; }

private:
    void FillCropMonitoringItems();
    void ApplyColumnLayout();
    void ViticulturePreFill();
    void RememberRowValues();
    QString PageTitle() const;
    int FActivityID;
    int FCropID = -1;
};
