#pragma once

#include "src/Platform/Rtl/Exceptions.h"

class TDatabase;

// The engine ended the transaction of a scope by itself (a trigger's rollback, a full disk, an I/O
// error): what was written in it is gone, and nothing more may be written as if it still held.
TAV_DECLARE_EXCEPTION(ETransactionEnded, Exception)

// A transaction that a block owns: Commit ends it; leaving the block without Commit (an error)
// rolls it back. A scope that does not own the transaction (the caller's was already running) does
// nothing either way, so that the caller's own commit or rollback decides.
//
//   TTransactionScope transaction(db, StartWriteTransaction(db));
//   ... write ...
//   transaction.Commit();
class TTransactionScope {
public:
    TTransactionScope(TDatabase* database, bool owned);
    ~TTransactionScope();
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;

    // Raises ETransactionEnded when the transaction (the scope's own or the caller's) that was open
    // when the scope began has since been ended by the engine; a run of writes calls it between
    // steps so that no step after the end runs outside the transaction.
    void CheckOpen() const;
    // Commits the scope's own transaction; ETransactionEnded when the engine ended it before.
    void Commit();

private:
    TDatabase* FDatabase;
    bool FOwned;
    bool FWasOpen = false;
};
