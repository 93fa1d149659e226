#pragma once

#include "src/Platform/Data/Engine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The server engine: PostgreSQL through libpq, behind the same interface as the embedded engine, for
// the editions that keep their data on a database server. A server database holds the same tables as
// a database file; the program's other databases on the server are schemas of it ("TavClientsAndBudgets"
// is the schema tavclientsandbudgets), and the texts' "db..table" and "[db].[dbo].[table]" names
// read them there.
//
// The column rules of the system's databases hold on the server as in a file: texts compare without
// case (the citext type), dates and times are day counts from 30 December 1899 (double precision),
// yes/no columns hold -1 and 0 (smallint), counters are identity columns. Names are kept in lower case
// on the server; each table and column carries its spelling and declared type in its comment, so that
// the datasets see the names and types the schema files give them.
//
// What the embedded engine does and the server does differently is made the same here:
// - A statement that fails inside a transaction leaves the transaction as it was before the
//   statement (each runs under a savepoint), as in the embedded engine.
// - A writing transaction takes the database's write lock when it begins (an advisory lock), so that
//   programs sharing a dataset queue their jobs as they do on a file; readers never wait. Waits end
//   after DatabaseLockWait with the engine's busy error.
// - The Access functions the translated texts call are server functions ("acc_" and the name), made by
//   the connection in schema public when the database lacks them or has an older set.
//
// A connection is named by a descriptor: "postgresql:" followed by blank-separated name=value pairs
// (host, port, dbname, user, schema, sslmode). A connection to another machine requires TLS unless its
// sslmode says otherwise; a password is never part of a descriptor: ServerPassword gives it.

// Where one server database is found.
struct TPgServer {
    // A host name, or the folder of the server's Unix socket (starting with "/"); empty: libpq's default.
    QString Host;
    int Port = 0;
    // The database on the server.
    QString Database;
    QString User;
    // The schema the connection reads its tables from ("public" when empty).
    QString Schema;
    // libpq's sslmode; empty: "require" for another machine, libpq's default on this one.
    QString SslMode;
};

// The descriptor of a server database ("postgresql: host=/run/pg port=5433 dbname=tav_data user=tav").
QString PgDescriptor(const TPgServer& server);
// Whether the text is such a descriptor.
bool IsPgDescriptor(const QString& text);
// The server of a descriptor; raises EDatabaseError for a descriptor that is not one, or whose names
// are not server identifiers.
TPgServer ParsePgDescriptor(const QString& descriptor);
// The server of a connection's parameters: Database is the server database, Options the further
// settings (Host or Server, Port, User, Schema, SslMode).
TPgServer PgServerOf(const TDbConnectParams& params);

// Whether the name can name a database, schema or user on the server: a letter or "_" first, then
// letters, digits, "_" or "$", at most 63 characters. Names from the command line or the registry are
// checked with it before they reach the server.
bool IsServerIdentifier(const QString& name);
// Raises EDatabaseError "Invalid <what> name: <name>" unless IsServerIdentifier(name).
void CheckServerIdentifier(const QString& name, const QString& what);
// Whether the host is this machine (a socket folder, localhost or a loopback address).
bool IsLocalServerHost(const QString& host);

// The password for a connection to the server, or none: libpq then uses its own password file
// (~/.pgpass or PGPASSFILE, read only when it is private to the user) or the server's trust of the
// connection. The program's secret store is connected here through SetServerPasswordSource.
std::optional<QString> ServerPassword(const TPgServer& server);
// The key the program's secret store keeps the password of the server's user under ("TAVServerPassword
// user@host:port"), for every program that signs in to the server.
QString ServerPasswordKey(const TPgServer& server);
using TServerPasswordSource = std::function<std::optional<QString>(const TPgServer& server)>;
void SetServerPasswordSource(TServerPasswordSource source);

// Whether the error is the server engine's "the database server cannot be reached": the session went
// (the server stopped, restarted or the network failed) and could not be begun again, so the work of
// the statement, and of a transaction it was part of, was not done. The next statement tries again.
bool IsServerUnreachable(const std::exception& error);

// The name every session of this program gives itself on the server: "TAV <user>@<computer> <process>",
// so that another program can tell which desks are connected to a database.
QString PgSessionName();
// The desks, other than this program, with a session on the server database of the descriptor now:
// "<user> on <computer>" of each program of the system, each once, in order.
QStringList OtherServerDesks(const QString& descriptor);
// The desks, other than this program, whose sessions on the server database hold the advisory lock of
// the two keys (shared or not), in the same form.
QStringList ServerLockHolders(const QString& descriptor, int key1, int key2);

// The server engine ("PostgreSQL"); registered with the engines when the library loads. Connections to
// one server database and schema are shared, as connections to one file are; the option "Shared=0"
// gives a connection of its own.
TDbEngine& PostgresEngine();

// Creates the database on the server when it does not exist (connecting to the server's "postgres"
// database as the server's user), empty or as a copy of another database of the server that nobody is
// connected to; false when it existed. The names are checked as identifiers.
bool CreateServerDatabase(const TPgServer& server, const QString& copyOf = QString());
// Drops the database on the server (every connection to it closed first); nothing when it is missing.
void DropServerDatabase(const TPgServer& server);
// Creates the schema in the server database when missing.
void CreateServerSchema(const TPgServer& server, const QString& schema);

// The text of the server's SQL of a schema name, quoted ("tavclientsandbudgets").
QString PgSchemaName(const QString& name);
// An identifier in the server's SQL: in lower case, quoted, shortened to the server's 63 bytes with a
// digest of the whole name so that two long names stay apart.
QString PgQuoteName(const QString& name);
// The statement that gives a table (its name quoted) the trigger by which it tells the programs on the
// database that a statement changed it (their datasets then know their rows may be out of date).
QString PgChangeTrigger(const QString& quotedTable);
// The statement that makes a table keyed by one whole-number column give a row inserted without a key
// the number one above the largest, as the embedded engine does.
QString PgKeyTrigger(const QString& quotedTable, const QString& keyColumn);
// The statement that makes a table's counter go on above the largest number a statement stored in it
// (rows inserted with their numbers), as the embedded engine's counters do.
QString PgCounterTrigger(const QString& quotedTable, const QString& counterColumn);
