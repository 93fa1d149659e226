#pragma once

// Paddock crop phenology: the current growth stage of each perennial planting, set for all plantings
// of a crop at once or one planting at a time, on a copy in the work database that OK writes back.

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

class TButton;
class TComboBox;
class TDataSource;
class TDateTimePicker;
class TDBGrid;
class TTable;

class TfmCropGrowthStages : public T_KeyDlgForm {
public:
    explicit TfmCropGrowthStages(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmCropGrowthStages"); }

    TComboBox* cbCrops = nullptr;
    TDateTimePicker* dtObservationDate = nullptr;
    TComboBox* cbPhenology = nullptr;
    TButton* btApply = nullptr;
    TDBGrid* grdPhenology = nullptr;
    TTable* tblPhenology = nullptr;

    // The crop chosen in the crop box; -1 for none.
    int SelectedCropID() const;
    // Opens the grid on the chosen crop's plantings.
    void cbCropsChange();
    // Gives every planting of the chosen crop the chosen stage and the observation date.
    void btApplyClick();
    // Writes the changed plantings' stages to the perennial crops.
    void WriteChanges();

private:
    TDataSource* FSource = nullptr;
};

// Runs the dialog on the crop and planting (either -1 for none); true when closed with "&OK".
bool ShowPaddockCropPhenology(int CropID, int PerennialID);
// Sets one planting's growth stage and the date (its date part) it was set.
void SetPerennialGrowthStage(int PerennialID, int GrowthID, TDateTime Date);
