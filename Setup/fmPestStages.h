#pragma once

// Pest growth stages: the stages of pests that crop monitoring records name, with the dialog that adds
// or edits one stage and the delete that takes a stage out of the monitoring records.

#include "Setup/CropItemMasters.h"

class TDBCheckBox;

class TfrmPestStages : public TfrmCropItemMaster {
public:
    TfrmPestStages(TComponent* owner, bool adding);
    QString ClassName() const override { return QStringLiteral("TfrmPestStages"); }
    TDBCheckBox* cbIsCurrent = nullptr;
};

// Adds a stage to the pest-stage table (a new row starts as current) or edits its current row; true
// when saved. A changed name refreshes the view docked in the main window.
bool AddPestStage(TDataSet* pestStages);
bool EditPestStage(TDataSet* pestStages);
// Clears the stage from the crop monitoring records and deletes it with every row naming it, after
// the questions, all in one transaction; true when deleted. Declined or failed, nothing changes.
bool DeletePestStage(TDataSet* pestStages);
