#pragma once

#include "Cropping/Entry/IrriCalc.h"
#include "Cropping/Entry/MultiPanelForm.h"

class TAreaInfo;
class TkxQuery;

// The irrigation page of the paddock activity wizard: which pump ran, for how long, its output, the
// water, the depth applied (mm, or points under imperial units) and the pumping cost, one row per
// pump in IrriRecsWork; on Finish one IrriRecs record per row and area with the area's share of the
// water and cost. Three modes, fixed for a wizard run: pumps (the default); emitters (one row on the
// "Emitters" pump, its water from the emitters of the chosen paddocks or perennial crops); valves
// (one row per chosen valve, each paddock's share following its emitters under the valve).
class TIrriPanelForm : public TMultiPanelForm {
public:
    explicit TIrriPanelForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TIrriPanelForm"); }

    enum TMode { imPump, imEmitter, imValve };
    // The mode of the running wizard: valves where the first page chose irrigation by valves (also
    // with the emitter option on), emitters with the emitter option, else pumps.
    static TMode CurrentMode();
    TMode Mode() const { return FMode; }

    TwwDBComboBox* KeyCombo = nullptr;
    TkxQuery* PumpList = nullptr;
    TMenuItem* NewEditPaddocks1 = nullptr;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Activate() override;
    void kxWizardPanel1Post() override;
    bool kxWizardPanel1Abort() override;

    // Work-table events.
    void NewRecsPumpIDChange();
    void NewRecsHoursChange();
    void NewRecsOutputChange();
    void NewRecsTotOpChange();
    void NewRecsAppRateChange();
    void NewRecsAppRatePerHourChange();
    void NewRecsTotCstChange();
    void NewRecsCalcFields();
    void NewRecsBeforePost();
    void NewRecsNewRecord();

    // Tools menu.
    void NewConsumableClick() override;
    void NewEditPaddocks1Click();
    void IrriClearAllClick();

    // One row per chosen valve, its output from the emitters of the chosen paddocks under it; rows of
    // valves no longer chosen go. Missing valves and paddocks are reported once per page.
    void PrepareWorkTableRecordsForSelectedValves();
    // After the saved-job editor rescaled the rows to changed areas: on the emitters the columns are
    // laid out again and the current row takes its output from the emitters of the areas now chosen,
    // its water, depth and cost worked out again from its hours (the row is left in edit state).
    void AreasRescaled();

    // The emitters of all areas (nullptr) or of one area and the water they give over the hours, in
    // the row's unit.
    IrriCalc::TEmitterTotals SumEmitterOutput(const TAreaInfo* Area, double Hours, int RowUnitID);

    // The bit of this page in WizardData.AreaChangedPages.
    static constexpr unsigned AreaChangeBit = 1u << 11;
    static constexpr const char* EmittersPump = EmittersPumpName;

private:
    bool LoadingEditedJob() const;
    bool SeveralAreas() const;
    bool Metric() const;
    void FillPumpCombo();
    void FilterPumps(const QString& filter);
    bool LocatePump(int PumpID);
    int EmittersPumpID();
    void ApplyPump(bool ResetHours, bool SetOutput);
    void RecalcRow();
    double RowPumpCost(double Water);
    double OutputToAppRate(double Area, double Water);
    double AppRateToOutput(double AppRate);
    void Set(const char* field, double value);
    void SetEmitterColumnsWritable(bool writable);
    void SetupEmitterColumns();
    void SetupValveColumns();
    void ShowColumns();
    std::vector<IrriCalc::TEmitterSource> EmitterSources(const TAreaInfo* Area);
    void ForEachRow(const std::function<void()>& procedure);

    TMode FMode = imPump;
    double FPumpOutput = 0;
    int FTotalEmitters = 0;
    bool FResetHours = true;
    bool FValveWarningShown = false;
    bool FGuard = false;
};
