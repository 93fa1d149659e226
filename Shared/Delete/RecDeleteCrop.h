#pragma once

#include "Shared/Delete/RecDelete.h"

// The crop-wide delete shared by the diary and the configuration deletes: the record (none for a
// whole perennial crop), the crop's other records deleted or handed to the whole paddock, its
// perennial configuration and management-group rows.
void DeleteWholeCrop(TDataSet* record, TDeleteOptions options, int pdkID, const QString& season, const QString& cropCode,
                     int planKey, bool keepOtherRecords, bool deletePerennial, int perennialID);
