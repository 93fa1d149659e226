#pragma once

#include "Shared/Shell/PickRecs.h"

class TkxTable;

// "Harvest Monitoring": the monitoring values of one harvest load (rows of HarvRecsMonWork with the
// load's key), each shown with its item's name; a row without an item is never kept.
class TPickHarvMonForm : public T_PickRecsForm {
public:
    TPickHarvMonForm(TComponent* owner, int HarvRecsKey, int CropID);
    QString ClassName() const override { return QStringLiteral("TPickHarvMonForm"); }

    TkxTable* HarvMonMaster = nullptr;

protected:
    void PickRecsBeforePost() override;

private:
    void CalcFields();
    int FHarvRecsKey = 0;
    int FCropID = -1;
};

// Makes the monitoring rows of one load match the crop's monitoring items: rows of other items go, a
// row of value 0 is added for each item the load has none of. Errors are shown.
void ValidateHarvMonItems(int HarvRecsKey, int CropID);
// The monitoring picker for one load; true when closed with OK, otherwise the load's rows as they were.
bool ShowHarvMonitoring(int HarvRecsKey, int CropID);
