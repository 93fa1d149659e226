#pragma once

#include "src/Platform/Data/Engine.h"

#include <QString>
#include <functional>
#include <memory>

// Writes that fail on purpose, as on a full disk or a record another program holds, on both engines:
// a trigger in the engine's own language (SQLite, or PL/pgSQL on the server) refuses the n-th row of
// an INSERT, UPDATE or DELETE on one table with an engine error carrying the message. The statement
// that meets it fails as a real failure would (its own rows go back; the transaction stays alive),
// so a test can drive a job through Abort and Ignore at each of its child rows.
//
// Rows are counted from the fault's making, every row of the kind (and meeting the condition) once,
// by a counter that a rollback does not take back: on SQLite a function of this process that every
// connection of the data layer registers, on the server a sequence. So after the failing row the
// following rows are written again unless Times says otherwise, and a job answered Ignore goes on.
//
// The fault lives until its object goes (or its database does). A program of another process writing
// the table on SQLite (which lacks the counting function) fails on every row meanwhile.
namespace TestSupport {

enum class TWriteKind { Insert, Update, Delete };

struct TWriteFault {
    // The table as the schema names it.
    QString Table{};
    TWriteKind Kind = TWriteKind::Insert;
    // The first row that fails, counting from 1.
    int Nth = 1;
    // The rows that fail from the n-th on; 0: every later row too.
    int Times = 1;
    // A condition on the row, in the SQL both engines read: NEW.<column> (OLD.<column> for updates and
    // deletes) with constants, "NEW.PdkID = 22 AND NEW.Area > 0". Only rows that meet it count.
    QString When{};
    // The engine error's message.
    QString Message = QStringLiteral("disk full");
};

class TInjectedFault {
public:
    // On the connection of a database of the session (by its DatabaseName, "TavLocal"), opening it.
    TInjectedFault(const QString& databaseName, TWriteFault fault);
    // On a connection of the engine.
    TInjectedFault(TDbConnectionPtr connection, TWriteFault fault);
    ~TInjectedFault();
    TInjectedFault(const TInjectedFault&) = delete;
    TInjectedFault& operator=(const TInjectedFault&) = delete;

    // The rows counted so far (the failed ones among them).
    int Counted() const;
    // Takes the trigger away now (the object's going does it otherwise).
    void Remove();

private:
    // Runs the work on the fault's connection; a database of the session that was not open is closed
    // again afterwards (so that the fault keeps no file open that a test then copies or replaces).
    void WithConnection(const std::function<void(TDbConnection&)>& work) const;
    void Make();
    void Make(TDbConnection& connection);

    QString FDatabaseName;
    TDbConnectionPtr FConnection;
    TWriteFault FFault;
    int FId = 0;
    bool FServer = false;
    bool FMade = false;
};

// The n-th row of the kind written into the table fails with the message (only that one).
std::unique_ptr<TInjectedFault> FailNthWrite(const QString& databaseName, const QString& table, TWriteKind kind, int nth,
                                             const QString& message = QStringLiteral("disk full"));
// Every row of the kind that meets the condition (empty: every row) fails with the message.
std::unique_ptr<TInjectedFault> FailWrites(const QString& databaseName, const QString& table, TWriteKind kind,
                                           const QString& when = QString(), const QString& message = QStringLiteral("disk full"));

// The rows written on SQLite files through triggers that call kx_row() (the kill harness's,
// tests/Support/KillHarness.h): every connection of the process can call it once RegisterRowCounting
// ran. KillAtRow starts the count again and ends the process with SIGKILL at that row (0: never);
// RowsCounted gives the rows counted since.
void RegisterRowCounting();
void KillAtRow(int row);
int RowsCounted();

} // namespace TestSupport
