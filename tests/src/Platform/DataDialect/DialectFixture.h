#pragma once

#include "src/Platform/Data/AccessSql.h"
#include "tests/Support/TestSupport.h"

#include <QString>
#include <QVariantMap>
#include <gtest/gtest.h>

struct sqlite3;

// A small farm database in a temporary folder, with the column rules of the system's databases
// (texts COLLATE NOCASE, dates as REAL day counts, Booleans -1/0), a second database file that the
// texts name with IN 'file', and the Access functions registered.
class DialectDatabase {
public:
    DialectDatabase();
    ~DialectDatabase();

    sqlite3* Db() const { return FDb; }
    QString MainFile() const { return FMainFile; }
    QString OtherFile() const { return FOtherFile; }

    // Runs raw SQLite SQL (setup and checks), failing the test on an error.
    void Exec(const QString& sql);

    // Translates (with the connection, which tells the tables' columns) and runs an Access text:
    // rows rendered as "a|b; c|d" (a crosstab with its column names first in brackets), or
    // "changed N" for a text that returns no rows. Files of IN 'file' are attached first. %OTHER% in
    // the text stands for the second database file.
    QString Run(const QString& accessSql, const QVariantMap& params = {});
    // The column names of a query's rows.
    QStringList ColumnNames(const QString& accessSql);

    // The text of a value as the cases write it: NULL, whole numbers without decimals, others with
    // up to 15 significant digits.
    static QString Render(const QVariant& value);

private:
    TestSupport::TempFolder FFolder;
    QString FMainFile;
    QString FOtherFile;
    sqlite3* FDb = nullptr;
    QStringList FAttached;
};
