#pragma once

#include <QString>
#include <QStringList>

// Database files built from the program's schema file, for tests: every table of one database of
// data/dbSchema.xml with the column rules of the program's databases (texts compared without case,
// counters, Booleans as -1/0, dates as day numbers), its keys and indexes.
namespace SchemaDatabases {

// The SQL that creates the tables of a database of the schema file (one statement per entry).
QStringList CreateStatements(const QString& schemaFile, const QString& databaseName);
// Creates the file (it must not exist) with the tables of the database of data/dbSchema.xml. The
// statements are built once per run and database.
void Build(const QString& fileName, const QString& databaseName);

} // namespace SchemaDatabases
