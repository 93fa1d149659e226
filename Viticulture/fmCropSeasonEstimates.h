#pragma once

// The budburst and harvest date estimates of each current perennial planting and season: chosen by
// farm (or all farms), season and crop, edited per planting in a grid, or one date applied to every
// planting shown. The estimates feed the viticulture models (the moth model's budburst date).

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

class TButton;
class TComboBox;
class TDataSource;
class TDateTimePicker;
class TDBGrid;
class TLabel;
class TMemTable;

class TfmCropSeasonEstimates : public T_KeyForm {
public:
    explicit TfmCropSeasonEstimates(TComponent* owner = nullptr);
    ~TfmCropSeasonEstimates() override;
    QString ClassName() const override { return QStringLiteral("TfmCropSeasonEstimates"); }

    TkxPanel* paTitle = nullptr;
    TComboBox* cbFarms = nullptr;
    TComboBox* cbSeasons = nullptr;
    TComboBox* cbCrops = nullptr;
    TLabel* lbGuide = nullptr;
    TDateTimePicker* EstBBGlobal = nullptr;
    TDateTimePicker* EstHDGlobal = nullptr;
    TButton* btnApplyBB = nullptr;
    TButton* btnApplyHD = nullptr;
    TDBGrid* grd = nullptr;
    TButton* btnOK = nullptr;
    TMemTable* tbl = nullptr;

    // The farm (-999 for all), season and crop chosen (-1 and empty until chosen).
    int FarmID = -999;
    QString Season;
    int CropID = -1;
    bool Loading = false;

    // Fills the choices; false (after telling why) when there is no farm or no crop.
    bool Prepare();
    void cbFarmsChange();
    void cbCropsChange();
    // Gives every planting shown the date of the box of the button's tag (0 budburst, 1 harvest).
    void btnApplyClick(int tag);
    void UpdateEstimateGridState();

private:
    void tblBeforePost();
    TDataSource* FSource = nullptr;
};

// Opens the estimates form; true when it was closed with its close button.
bool ShowCropSeasonEstimates();
// The planting's estimate of the season in the column ("EstimatedBudBurst", "EstimatedHarvestDate");
// 0 when there is none.
TDateTime GetCropSeasonEstimate(int perennialID, const QString& season, const QString& column);
// Gives every current planting that exists in the season (planted in or before it, or without a
// planting year) an empty estimate row for it, in one transaction.
void CreateMissingCropSeasonEstimates(const QString& season);
