#include "Shared/db/TransactionScope.h"

#include "src/Platform/Data/DBTables.h"

TTransactionScope::~TTransactionScope()
{
    if (!FOwned || !FDatabase)
        return;
    try {
        if (FDatabase->InTransaction())
            FDatabase->Rollback();
    } catch (...) {
        // The error that left the block is the one the caller hears about.
    }
}

void TTransactionScope::Commit()
{
    if (FOwned && FDatabase && FDatabase->InTransaction())
        FDatabase->Commit();
    FOwned = false;
}
