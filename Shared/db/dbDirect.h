#pragma once

#include "Shared/db/DataModule.h"

// The direct-access module: one table of the current client dataset for each diary record table and
// each saved-mix table that is written record by record, each named after its table (the veterinary
// and feed mixes by their short names). The activity wizard appends its records here, and the record-type
// mapping finds a record kind's table here by the table's name. Edits of the tables go to the
// edit/delete log; new mixes and perennial plantings get a merge key at once.
class TDirect : public TDataModule {
public:
    explicit TDirect(TComponent* owner);

    // The edit/delete log's events: the record's keys and URI are remembered when it is inserted or
    // edited, and its log row written when it is posted (in edit or insert state).
    static void DataSetBeforeEdit(TDataSet* dataSet);
    static void DataSetBeforePost(TDataSet* dataSet);
};

// The direct-access module while it exists, else nullptr.
TDirect* Direct();

// Closes every dataset of the direct-access module; nothing before it exists.
void CloseDirectDatasets();
