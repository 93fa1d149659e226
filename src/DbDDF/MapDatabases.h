#pragma once

#include "src/Platform/Data/PgEngine.h"

#include <QString>
#include <QStringList>

// The map database and the map data database a new user starts from, made from what the program
// ships beside it: the schema file dbMapSchema.xml (its databases Mapping and MappingData) and the
// point tables' reference rows of the static data file Mapping.xml (as the program's other databases,
// made without rows where that file is not beside the program).

// The files, each one that is missing: built under a private name and moved into place once whole,
// so that a make that stops part way leaves nothing a later start takes as made. True when one was
// made. Raises when the schema was not applied whole or the rows were not read.
bool MakeMissingMapDatabases(const QString& programFolder, const QString& mapFile, const QString& dataFile);

// The server editions keep the two databases as schemas of the dataset's server database.
inline constexpr char ServerMapSchema[] = "mapping";
inline constexpr char ServerMapDataSchema[] = "mappingdata";
// The server database's two map schemas, made when missing and given the structure of the schema
// file; the reference rows when the map database has no point tables yet. The server names the
// server database (its schema is not used). The log receives the schema processor's lines.
void PrepareServerMapDatabases(const TPgServer& server, const QString& programFolder, QStringList* log = nullptr);
// The server and schema of each.
TPgServer ServerMapDatabase(const TPgServer& server);
TPgServer ServerMapDataDatabase(const TPgServer& server);
