#include "Shared/db/TransactionScope.h"

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"

#include <algorithm>
#include <vector>

namespace {

// The scopes alive now, innermost last.
std::vector<const TTransactionScope*>& LiveScopes()
{
    static std::vector<const TTransactionScope*> scopes;
    return scopes;
}

} // namespace

TTransactionScope::TTransactionScope(TDatabase* database, bool owned)
    : FDatabase(database)
    , FOwned(owned)
    , FWasOpen(database && database->InTransaction())
    , FRollbacksAtStart(database ? database->RollbackCount() : 0)
{
    LiveScopes().push_back(this);
}

bool TTransactionScope::Ended() const
{
    // Ended by the engine: no longer open, and not by a rollback of the program's own.
    return FWasOpen && FDatabase && !FDatabase->InTransaction() && FDatabase->RollbackCount() == FRollbacksAtStart;
}

void TTransactionScope::CheckOpen() const
{
    if (Ended())
        throw ETransactionEnded(QStringLiteral("The database ended the transaction on '%1' before its work was done; nothing of it was kept.")
                                    .arg(FDatabase->DatabaseName()));
}

TTransactionScope::~TTransactionScope()
{
    auto& scopes = LiveScopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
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

void CheckOpenTransactions()
{
    for (const TTransactionScope* scope : LiveScopes())
        scope->CheckOpen();
}

bool AnyTransactionEnded()
{
    const auto& scopes = LiveScopes();
    return std::any_of(scopes.begin(), scopes.end(), [](const TTransactionScope* s) { return s->Ended(); });
}

namespace {

// Savepoints living now; each takes a name of its own, so that scopes may nest.
int& SavepointSerial()
{
    static int serial = 0;
    return serial;
}

} // namespace

TSavepointScope::TSavepointScope(TDatabase* database)
    : FDatabase(database)
    , FName(QStringLiteral("tav_part%1").arg(++SavepointSerial()))
{
    if (!FDatabase)
        return;
    FDatabase->Connection()->Execute(QStringLiteral("SAVEPOINT ") + FName);
    FOpen = true;
}

TSavepointScope::~TSavepointScope()
{
    if (!FOpen)
        return;
    try {
        RollbackTo();
    } catch (...) {
        // The error that left the block is the one the caller hears about.
    }
}

void TSavepointScope::Release()
{
    if (!FOpen)
        return;
    FOpen = false;
    FDatabase->Connection()->Execute(QStringLiteral("RELEASE SAVEPOINT ") + FName);
}

void TSavepointScope::RollbackTo()
{
    if (!FOpen)
        return;
    FOpen = false;
    // A transaction the engine ended has no savepoint left to go back to.
    if (!FDatabase->InTransaction())
        return;
    TDbConnection* connection = FDatabase->Connection();
    connection->Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + FName);
    connection->Execute(QStringLiteral("RELEASE SAVEPOINT ") + FName);
}
