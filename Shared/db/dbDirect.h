#pragma once

#include "Shared/db/DataModule.h"
#include "Shared/db/SQLParams.h"

#include <memory>

class TkxQuery;

// The direct-access module: one table of the current client dataset for each diary record table and
// each saved-mix table that is written record by record, each named after its table (the veterinary
// and feed mixes by their short names). The activity wizard appends its records here, and the record-type
// mapping finds a record kind's table here by the table's name. Edits of the tables go to the
// edit/delete log; new mixes and perennial plantings get a merge key at once.
// Opening one of these tables reads every row of it: records are written and read through
// OpenDirectRows instead, by their keys.
class TDirect : public TDataModule {
public:
    explicit TDirect(TComponent* owner);
};

// The direct-access module while it exists, else nullptr.
TDirect* Direct();

// A live query of one of the module's tables (its name in the module or its table's) holding only the
// rows of the condition, by default none (a query to append records through), its parameters bound.
// Its edits, posts and deletes reach the edit/delete log as the table's own do, and a new row gets
// its merge key. Raises an exception for a name the module does not hold or a failing open.
std::unique_ptr<TkxQuery> OpenDirectRows(const QString& name, const QString& condition = QString(), const TSQLParams& params = {});

// Closes every dataset of the direct-access module; nothing before it exists.
void CloseDirectDatasets();
