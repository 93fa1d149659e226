#pragma once

#include "src/Platform/Data/DataErrors.h"

#include <QString>

class TDatabase;

// The engine ended the transaction of a scope by itself (a trigger's rollback, a full disk, an I/O
// error, a lost connection): what was written in it is gone, and nothing more may be written as if
// it still held. A database error, so that a job's owner reports it as it reports the others.
TAV_DECLARE_EXCEPTION(ETransactionEnded, EDatabaseError)

// A transaction that a block owns: Commit ends it; leaving the block without Commit (an error)
// rolls it back. A scope that does not own the transaction (the caller's was already running) does
// nothing either way, so that the caller's own commit or rollback decides.
//
//   TTransactionScope transaction(db, StartWriteTransaction(db));
//   ... write ...
//   transaction.Commit();
//
// While a scope lives whose transaction was open as it began, the error trap lets a job go on after
// an error only while that transaction is still open (CheckOpenTransactions).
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
    // Whether that transaction has been ended by the engine.
    bool Ended() const;
    // Commits the scope's own transaction; ETransactionEnded when the engine ended it before.
    void Commit();

private:
    TDatabase* FDatabase;
    bool FOwned;
    bool FWasOpen = false;
    qint64 FRollbacksAtStart = 0; // the program's own rollbacks end a transaction too, not as a failure
};

// A savepoint that a block owns inside the running transaction, so that one part of a job (a record of
// an import) is all or nothing while the job goes on: Release keeps what was written since it began;
// leaving the block without Release (an error) takes back only that, and the transaction goes on. On
// both engines; without a running transaction the savepoint begins one, which Release then commits.
//
//   TSavepointScope record(db);
//   ... write the record ...
//   record.Release();
class TSavepointScope {
public:
    explicit TSavepointScope(TDatabase* database);
    ~TSavepointScope();
    TSavepointScope(const TSavepointScope&) = delete;
    TSavepointScope& operator=(const TSavepointScope&) = delete;

    void Release();
    // Takes back what was written since the savepoint began (the scope then ends).
    void RollbackTo();

private:
    TDatabase* FDatabase;
    QString FName;
    bool FOpen = false;
};

// Raises ETransactionEnded when the transaction of any living scope has been ended by the engine:
// the error trap calls it before it lets a job go on past an error.
void CheckOpenTransactions();
// Whether the transaction of a living scope has been ended by the engine.
bool AnyTransactionEnded();
