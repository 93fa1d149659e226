#pragma once

#include "Cropping/Entry/MultiPanelForm.h"

class TDBEdit;
class TkxTable;
class TLabel;

// The pasture monitoring page of the paddock activity wizard: one assessment of the chosen paddocks
// (a site number and the pasture quality figures, the one row of PastureRecsWork) and its species
// composition in per cent (one row per species in PastureRecsDetWork). On Finish every area gets a
// PastureRecs record of the assessment; the species rows are saved once under the job's number. The
// page costs nothing.
class TPastureMonitoringForm : public TMultiPanelForm {
public:
    explicit TPastureMonitoringForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPastureMonitoringForm"); }

    TwwDBComboBox* cbSpecies = nullptr;
    TkxTable* tbPastureQuality = nullptr;
    TDataSource* dsPastureQuality = nullptr;
    TPanel *pnlQuality = nullptr, *pnlMessages = nullptr;
    TDBEdit *edSite = nullptr, *edTdm = nullptr, *edPGR = nullptr, *edCp = nullptr, *edMj = nullptr, *edFibre = nullptr, *edForecastPGR = nullptr,
            *edDm = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;
    void NewConsumableClick() override;
    void tbPastureQualityNewRecord();
    void NewRecsBeforePost();

private:
    void FillSpecies();
};
