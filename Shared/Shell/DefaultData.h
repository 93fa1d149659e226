#pragma once

#include <QString>
#include <QStringList>

// The embedded default. The program's folder holds only what ships: the schema files and the static
// data files (the reference rows: units, activities, operations, test items, table lists, ...); it is
// never written. Before the start-up points its aliases, the user's own copies of the program's
// databases are made in the program-data folder (GetProgramDataPath) where they are missing:
// - TAVQueries.MDB (query definitions with the reference rows) and ChemDB.mdb, built from the schema
//   files and filled from TavQueries.xml and ChemDB.xml;
// - the templates new datasets and the user's work database are copied from, in its folder
//   "Template": TAV.mdb (a dataset with the reference rows every dataset starts with),
//   Budgets/Budget1.mdb (the demonstration dataset: the same with the demonstration farm of Demo.xml),
//   ClientsAndBudgets.mdb (with TavClients.xml and KWDMasterActives.xml, and the registry row of the
//   demonstration dataset, ID 2), TAVWork.MDB, and Mapping.mdb (the map database with the point
//   tables' rows of Mapping.xml) and MappingData.mdb, both from dbMapSchema.xml. The templates are made again whenever the shipped schema or rows differ from those
//   they were made from.
// The query-definition alias is pointed at the user's copy. A schema that cannot be applied whole
// raises with the processor's log.
// Where the program's folder holds the same databases made by the build (the folder
// ShippedDatabasesFolder, with the digest of the files they were made from), and they were made from
// the shipped files as they are, the user's copies are copies of those; otherwise they are built. Each
// database is made under a private name and moved into its place once it is on the disk, and the
// templates' stamp is written after them: a start that ends mid-way leaves nothing a later start
// takes as made.
void PrepareDefaultDatabases();

// The folder of the program's folder that the build puts the made databases in.
inline constexpr char ShippedDatabasesFolder[] = "ShippedDatabases/";
// Makes in the folder (ending in "/") what a first start would make from the shipped files of the
// program's folder app: TAVQueries.MDB, ChemDB.mdb and the folder Template, with the stamp
// "Shipped.stamp" that names the files they were made from. Run by the build.
void MakeShippedDatabases(const QString& app, const QString& folder);

// The tables of the query-definition database's reference rows that a new dataset starts with (the
// dataset tables of TavQueries.xml less the per-user operation activities).
QStringList TemplateDatasetTables();

// The reference rows a new dataset starts with, into the open database of that name: the tables above
// from the static data file rows (TavQueries.xml), then every table of ownRows when given (the
// demonstration farm), and the note that its totals are complete.
void FillDatasetReferenceRows(const QString& rows, const QString& databaseName, const QString& ownRows = QString());
// The clients-and-budgets database's reference rows (TavClients.xml, KWDMasterActives.xml of the
// folder, which ends in "/"), with the import stamps its validation compares.
void FillClientsReferenceRows(const QString& folder, const QString& databaseName);
