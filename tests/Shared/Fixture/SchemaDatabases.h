#pragma once

#include <QString>

// Database files built from the program's schema file by the schema processor, for tests.
namespace SchemaDatabases {

// Creates the file (it must not exist) with the tables and views of the database of the schema file
// (data/dbSchema.xml unless named). A schema that the processor could not apply whole raises an
// exception with its log.
void Build(const QString& fileName, const QString& databaseName, const QString& schemaFile = QStringLiteral("data/dbSchema.xml"));

} // namespace SchemaDatabases
