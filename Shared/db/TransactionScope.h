#pragma once

class TDatabase;

// A transaction that a block owns: Commit ends it; leaving the block without Commit (an error)
// rolls it back. A scope that does not own the transaction (the caller's was already running) does
// nothing either way, so that the caller's own commit or rollback decides.
//
//   TTransactionScope transaction(db, StartWriteTransaction(db));
//   ... write ...
//   transaction.Commit();
class TTransactionScope {
public:
    TTransactionScope(TDatabase* database, bool owned) : FDatabase(database), FOwned(owned) {}
    ~TTransactionScope();
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;

    void Commit();

private:
    TDatabase* FDatabase;
    bool FOwned;
};
