#pragma once

#include "Setup/CropGuideForm.h"
#include "src/Platform/Data/DataSet.h"

class TDataSet;

// "Leaf Test Item Growth Stage Guides" or "Sap Test Item Growth Stage Guides": the low and high value
// expected of each of the client's leaf or sap test items at each growth stage of the crop, for one
// variety. The driver lists the test items (LongName, ID) with the crop and variety (CropId,
// VarietyId); whenever it moves to another test item the window makes that item's missing guide rows.
class TfrmCropLTGSGuide : public TCropGuideForm {
public:
    TfrmCropLTGSGuide(TComponent* owner, TDataSet* driver, const QString& kind);
    ~TfrmCropLTGSGuide() override;
    QString ClassName() const override { return QStringLiteral("TfrmCropLTGSGuide"); }

    // CropLTGSGuide for leaf tests, CropSTGSGuide for sap tests.
    QString GuideTable() const { return FTable; }
    // Makes the missing guide rows of the driver's current test item; the number made.
    int CreateMissingRows();
    // Fills the item box from the driver and moves the driver to its first test item.
    void FillItems();
    // Moves the driver to the test item of that long name and shows its guide rows.
    void SelectItem(const QString& longName);

private:
    void ShowCurrentItem();
    TDataSet* FDriver;
    QString FTable;
    TDataSetNotifyEvent FDriverAfterScroll;
};

// Shows the guides of the kind "LEAF" (leaf tests) or any other kind (sap tests) over the driver.
void ShowTestItemGuides(TDataSet* driver, const QString& kind);
