#include "Shared/db/TransactionScope.h"

#include "src/Platform/Data/DBTables.h"

TTransactionScope::TTransactionScope(TDatabase* database, bool owned)
    : FDatabase(database)
    , FOwned(owned)
    , FWasOpen(database && database->InTransaction())
{
}

void TTransactionScope::CheckOpen() const
{
    if (FWasOpen && FDatabase && !FDatabase->InTransaction())
        throw ETransactionEnded(QStringLiteral("The database ended the transaction on '%1' before its work was done; nothing of it was kept.")
                                    .arg(FDatabase->DatabaseName()));
}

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
    if (!FOwned)
        return;
    FOwned = false;
    CheckOpen();
    if (FDatabase && FDatabase->InTransaction())
        FDatabase->Commit();
}
