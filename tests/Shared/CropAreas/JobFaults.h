#pragma once

#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Data/SqliteEngine.h"
#include "tests/Support/ServerTestSupport.h"

#include <QList>
#include <QPair>
#include <QString>

// Failures a test injects into the client dataset where a real one can happen, on either engine, as
// triggers made on a connection of the test's own (the program's connection meets them at its next
// statement). A condition is SQL both engines read: NEW (or OLD) columns, plain subqueries, no
// brackets. Beside the write faults of tests/Support/FaultInjection.h, which count rows and whose
// conditions cannot read other rows on the server, it gives the failure that ends the whole transaction
// and conditions on what the tables hold.
class TJobFaults {
public:
    // The dataset file, or the server database's descriptor in a suite's run against the server.
    TJobFaults(bool onServer, const QString& fileOrDescriptor) : FServer(onServer), FWhere(fileOrDescriptor) {}

    // The statement (INSERT, UPDATE or DELETE) on the table is refused when the condition holds, as a
    // constraint of the table would refuse it: the statement fails, the transaction goes on.
    void Refuse(const QString& table, const QString& statement, const QString& condition)
    {
        Make(table, statement, condition, false);
    }
    // The statement meets a failure that ends the whole transaction, as a full disk (the embedded
    // engine rolls the transaction back) or a lost connection (the server ends the session) does.
    void EndTransaction(const QString& table, const QString& statement, const QString& condition)
    {
        Make(table, statement, condition, true);
    }
    // The statement is refused from the Nth row of the table on (N rows are there already).
    void RefuseFromRow(const QString& table, int n)
    {
        Refuse(table, QStringLiteral("INSERT"), QStringLiteral("(SELECT COUNT(*) FROM %1) >= %2").arg(table).arg(n));
    }

    // Every failure made so far is taken away again.
    void Clear()
    {
        TDbConnectionPtr c = Connection();
        for (const auto& [name, table] : FMade) {
            if (FServer) {
                c->Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, PgQuoteName(table)));
                c->Execute(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(name));
            } else {
                c->Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
            }
        }
        FMade.clear();
    }

    // A connection of the test's own to the dataset.
    TDbConnectionPtr Connection() const
    {
        if (FServer)
            return TestSupport::OtherConnection(FWhere);
        TDbConnectParams p;
        p.Database = FWhere;
        return SqliteEngine().Connect(p);
    }

private:
    void Make(const QString& table, const QString& statement, const QString& condition, bool endTransaction)
    {
        const QString name = QStringLiteral("kx_fault_%1").arg(++FCount);
        FMade.append({name, table});
        if (FServer) {
            const QString act = endTransaction
                                    // The session ends: the server rolls its transaction back.
                                    ? QStringLiteral("PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5);")
                                    : QStringLiteral("RAISE EXCEPTION 'injected failure';");
            TDbConnectionPtr c = Connection();
            c->Execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF %2 THEN %3 END IF; "
                                      "RETURN COALESCE(NEW, OLD); END$$")
                           .arg(name, condition, act));
            c->Execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, statement, PgQuoteName(table)));
            return;
        }
        const QString act = endTransaction ? QStringLiteral("RAISE(ROLLBACK, 'database or disk is full')") : QStringLiteral("RAISE(ABORT, 'injected failure')");
        Connection()->Execute(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT %5; END").arg(name, statement, table, condition, act));
    }

    bool FServer;
    QString FWhere;
    int FCount = 0;
    QList<QPair<QString, QString>> FMade; // trigger, table
};
