#pragma once

#include "Shared/Delete/RecDelete.h"

#include <QStringList>
#include <vector>

// The crop-wide delete shared by the diary and the configuration deletes: the record (none for a
// whole perennial crop), the crop's other records deleted or handed to the whole paddock, its
// perennial configuration and management-group rows.
void DeleteWholeCrop(TDataSet* record, TDeleteOptions options, int pdkID, const QString& season, const QString& cropCode,
                     int planKey, bool keepOtherRecords, bool deletePerennial, int perennialID);

// The child tables of a record, by the record's key they hang on (Key) and the field that holds it there
// (ChildKey): a child row goes with the last record that holds its key.
struct TRecordChild {
    QString Key;
    QStringList Tables;
    QString ChildKey;
};
const std::vector<TRecordChild>& RecordChildren();
