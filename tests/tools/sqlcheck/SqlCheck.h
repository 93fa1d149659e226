#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

// The program's databases built from nothing with the schema processor from the shipped schema
// files, and the check of one SQL text of the system against them: the text is translated as the
// data layer translates it and compiled on each database (never run) until one accepts it. The
// files that IN 'file' names are attached as the translation asks, matched to the built databases
// by their file names.

// An SQL text of the sources and where it stands.
struct TSqlText {
    QString File;
    int Line = 0;
    QString Sql;
};

// The texts of a list written by tools/sqlcheck/collect_sql.py; raises Exception when the file is
// missing or not such a list.
QList<TSqlText> ReadSqlTexts(const QString& fileName);

// The collected list of the build: TAV_SQL_TEXTS of the environment when set, else the list the
// build wrote.
QString SqlTextsFile();

struct TBuiltDatabase {
    QString SchemaFile;    // in data/
    QString DatabaseName;  // in the schema file
    QString Alias;         // through which the processor reaches it
    QString FileName;      // the program's name for the database file
    QString Path;
    sqlite3* Db = nullptr; // a connection of our own with the dialect's functions
    QStringList Attached;  // schema names attached on it for the text being checked
};

struct TCheckResult {
    bool Accepted = false;
    QString AcceptedBy;
    // Why each database refused it ("message (Database)"), and the messages that tell most: those of
    // the databases that hold the tables, which say what they lack (else all of them).
    QStringList Messages;
    QString Message;
};

class TSchemaDatabases {
public:
    // Databases as the program names them, in a folder of the caller's.
    explicit TSchemaDatabases(const QString& folder);
    ~TSchemaDatabases();
    TSchemaDatabases(const TSchemaDatabases&) = delete;
    TSchemaDatabases& operator=(const TSchemaDatabases&) = delete;

    // Builds every database from its schema file; returns the processor's lines that report a
    // failure or a question (empty when every database was built whole). Opens the connections.
    QStringList Build();
    // Milliseconds the processor took over all of them.
    qint64 BuildMilliseconds() const { return FBuildMs; }

    const std::vector<TBuiltDatabase>& Databases() const { return FDatabases; }
    const TBuiltDatabase* Find(const QString& databaseName) const;

    // Translates and compiles the text on each database in turn until one accepts it.
    TCheckResult Check(const QString& sql);
    // The same on one database only; an empty text when it accepts it, else the message.
    QString CheckOn(TBuiltDatabase& db, const QString& sql);

private:
    QString CheckAttached(TBuiltDatabase& db, const QString& sql);
    QString Attach(TBuiltDatabase& db, const QString& fileName, const QString& alias);

    QString FFolder;
    std::vector<TBuiltDatabase> FDatabases;
    qint64 FBuildMs = 0;
};
