#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/Engine.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

// What the benchmarks share to make their datasets: a database file with the tables of the shipped
// schema, and the statements of a peer run straight through the sqlite3 C API.
namespace BenchSchemaData {

// Makes the file a database of the schema's database (by name); a failure ends the benchmark.
inline void Build(const QString& file, const QString& database)
{
    if (!CreateDatabaseFile(file))
        std::exit(1);
    Session()->AddStandardAlias(QStringLiteral("zBench"), file);
    {
        TAccessDDF ddf;
        ddf.ApplySchemaFromFile(GetDBSchemaFileName(), database, QStringLiteral("zBench"), TDDFOptions());
    }
    Session()->DeleteAlias(QStringLiteral("zBench"));
    Session()->DropConnections();
}

// Runs the statement; an error is printed and ends the benchmark.
inline void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), error ? error : "?");
        std::exit(1);
    }
}

} // namespace BenchSchemaData
