#pragma once

#include "Setup/CropGuideForm.h"

#include <QList>

class TDataSet;

// "Monitoring Item Growth Stage Guides": the low and high value expected of each crop monitoring item
// at each growth stage of the crop, for one variety. On showing, the window makes the missing guide
// rows of every monitoring item chosen for the crop (those performed at any growth stage) and every
// growth stage chosen for it.
class TfrmCropMIGSGuide : public TCropGuideForm {
public:
    TfrmCropMIGSGuide(TComponent* owner, int cropID, int varietyID);
    QString ClassName() const override { return QStringLiteral("TfrmCropMIGSGuide"); }

    // Makes the missing guide rows of the variety; the number made.
    int CreateMissingRows();
    // Fills the item box and selects the first item.
    void FillItems();
    // Shows the guide rows of the item at the index of the box.
    void SelectItem(int index);

private:
    int FCropID;
    int FVarietyID;
    QList<int> FItemIDs;
};

// Shows the monitoring item guides of the driver's current variety (its CropId and VarietyId).
void ShowMonitoringItemGuides(TDataSet* driver);
