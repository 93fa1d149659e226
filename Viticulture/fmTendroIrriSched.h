#pragma once

// Vine growth and irrigation scheduling: the soil moisture readings of each vineyard block and season
// (tensions at three probe depths, ten shoot lengths, the vines' stress score, the surface, the growth
// stage and notes), listed in an outline by season or by paddock, entered in a record panel, with the
// irrigation advice of the rule base and the forecast of the next irrigation. Its Tools menu opens the
// soil moisture plans and the water management chart.

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <memory>
#include <vector>

class TBitBtn;
class TButton;
class TComboBox;
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TDBNavigator;
class TGroupBox;
class TkxDBDateEdit;
class TkxPanel;
class TkxQuery;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TPanel;
class TPopupMenu;
class TRadioButton;
class TRadioGroup;
class TTrackBar;
class TwwDBSpinEdit;

// The hint of each appearance index position (0 to 6); empty for any other.
QString AppearanceIndexHint(int position);

class TfmTendroIrriSched : public T_KeyForm {
public:
    explicit TfmTendroIrriSched(TComponent* owner = nullptr);
    ~TfmTendroIrriSched() override;
    QString ClassName() const override { return QStringLiteral("TfmTendroIrriSched"); }

    // Tool bar.
    TkxPanel* pnlTools = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnDelete = nullptr;
    TDBNavigator* navSoilMoisture = nullptr;
    TButton* Tools = nullptr;
    TButton* btnBrowse = nullptr;
    TButton* HelpButton = nullptr;
    TButton* btClose = nullptr;
    // The outline.
    TPanel* pnlLeft = nullptr;
    TMultiOutline* mol = nullptr;
    TRadioGroup* grpSortBy = nullptr;
    // The record panel.
    TPanel* pnlBack = nullptr;
    TkxPanel* pnlTitle = nullptr;
    TwwDBSpinEdit* edSeason = nullptr;
    TkxDBDateEdit* edTheDate = nullptr;
    TBitBtn* btnNotes = nullptr;
    TComboBox* cbCrops = nullptr;
    TComboBox* cbGrowthStage = nullptr;
    TGroupBox* gbCropStatus = nullptr;
    TDBCheckBox* cbxSandyProfile = nullptr;
    TDBCheckBox* cbxWaterLimited = nullptr;
    TDBCheckBox* cbxFrostControlStrategy = nullptr;
    TGroupBox* gbSoilMoisture = nullptr;
    TDBEdit* edTension[3] = {};
    TRadioButton* rbD1 = nullptr;
    TRadioButton* rbD2 = nullptr;
    TRadioButton* rbD3 = nullptr;
    TRadioButton* rbDrySurface = nullptr;
    TRadioButton* rbVisibleMoisture = nullptr;
    TGroupBox* gbAppearance = nullptr;
    TTrackBar* tbAppearanceIndex = nullptr;
    TGroupBox* gbShootLengths = nullptr;
    TDBEdit* edShootLength[10] = {};
    TDBEdit* edAverageShootLength = nullptr;
    TLabel* lblAvgShootLengthUnit = nullptr;
    TGroupBox* gbSuggestions = nullptr;
    TButton* btnSuggest = nullptr;
    TLabel* lblRecmd = nullptr;
    TLabel* lblIrriDays = nullptr;
    TLabel* lblIrriDate = nullptr;
    // Tools menu.
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem* mniSetupPlan = nullptr;
    TMenuItem* mniGraphSoilMoistureData = nullptr;
    // Datasets.
    std::unique_ptr<TkxQuery> SoilMoistureRecs;
    std::unique_ptr<TkxQuery> qryPerennials;
    TDataSource* dsSoilMoisture = nullptr;
    TDataSource* dsPerennials = nullptr;

    // Fills the lists and the outline and selects the first paddock-season (what opening does).
    void Prepare();
    void FillSoilMoistureOutline();
    int GetSelectedPdkID();
    QString GetSelectedSeason();
    QString GetSelectedPaddockName();
    void UpdateControlStates();
    void ShowNextIrrigation(const QString& threshold);

    void btnAddClick();
    void btnDeleteClick();
    void btnSuggestClick();
    void btnNotesClick();
    void btnBrowseClick();

private:
    struct TNodeKey;
    void molSelect();
    void OpenSoilMoistureRecs(int pdkID, const QString& season);
    void ReloadSoilMoistureRecords(int pdkID, QString season, int jobNo);
    void ClearEntryControls(bool closeDatasets);
    void ShowRecordTitle();
    void FillPaddockCropList(int pdkID, const QString& cropCode, const QString& season);
    void LoadPerennialCrop();
    void ShowGrowthStage(int growthID);
    void edSeasonChange(QObject* sender);
    void AlignDateToSeason();
    void SoilMoistureRecsAfterScroll();
    void SoilMoistureRecsNewRecord();
    void SoilMoistureRecsBeforePost();
    void SoilMoistureRecsAfterPost();
    void RefreshAppearanceHint();
    // Posts pending edits of both datasets; false while the reading stays in edit.
    bool PostIfEditingRecord();
    bool Editing() const;
    int SelectedLevel();
    class TAreaInfo* ChosenBlock() const;
    int ChosenGrowthID() const;
    [[noreturn]] void Refuse(const QString& item, QWidget* focus);
    TNodeKey* SelectedKey();

    std::vector<std::unique_ptr<TNodeKey>> FNodeKeys;
    std::unique_ptr<class TPreviousSoilReadings> FPreviousReadings; // the forecast's reads, kept while the form is open
    bool FLoading = false;
    bool FFillingOutline = false;
};

// Opens the vine growth and irrigation scheduling form.
void ShowIrrigationScheduling();
