#pragma once

#include "src/Platform/Data/PgEngine.h"

#include <QString>
#include <QStringList>

// The server editions' dataset on a database server, made ready for a first start (what the installer
// does; tools/serverdb's program tav-serverdb runs it): the server database is created when missing,
// with the schemas of the clients-and-budgets database and of the interface database (TAV_Interfacing)
// beside the dataset's tables; the schema file's databases TAV, TAVClientsAndBudgets and
// TAV_Interfacing are applied to them by the server's schema processor; the map database and the map
// data database (dbMapSchema.xml beside the schema file) are made as the schemas "mapping" and
// "mappingdata" with the point tables' rows of Mapping.xml; when the
// dataset has no business unit yet, one is made (number 1000, owned by the owner named, assigned to the
// program's user 0); and the server alias TAV of the machine names the server and database.
struct TServerDatasetSetup {
    TPgServer Server;
    // The schema file (dbSchema.xml).
    QString SchemaFile;
    // The name and owner (the operating system's user name whose rows the program shows) of the
    // business unit made for a fresh dataset.
    QString BusinessUnitName = QStringLiteral("Business Unit 1");
    QString Owner;
    // Whether the server alias is written to the machine's hive (else the user's).
    bool MachineAlias = true;
};

// Sets up the dataset; the log receives the schema processor's lines. Raises on failure (a schema that
// was not applied whole is one).
void PrepareServerDataset(const TServerDatasetSetup& setup, QStringList* log = nullptr);

// The data steps an administrator's first start runs on a new dataset of the file editions (the system
// data steps and the client data steps of the business units: the plan and verifiable headers, the
// general-overheads farm, the livestock types, the pest stages, ...), run on the prepared server
// database for each of its business units, so that every desk, administrator or not, starts on the
// rows a new dataset of the file editions holds. A step runs once per dataset: a dataset whose steps ran
// before is left as it is, and a dataset prepared without them gets them. The edition is the edition
// file's beside the schema file, with the program's own databases (query definitions, chemical
// database, work database) made in a temporary folder from the files beside it. For a process of its
// own (tav-serverdb): it opens the program's data modules and leaves the program's folders, edition,
// aliases, configuration store and rights as the run set them, its databases closed and its data
// modules freed. The log receives what the steps said; raises when a step failed.
void RunServerDatasetDataSteps(const TServerDatasetSetup& setup, QStringList* log = nullptr);

// The server password lives in the program's secret store (the desktop's keyring, or the user's private
// secret file), under a key naming the server's host, port and user; it is never part of an alias or
// a log (the key: ServerPasswordKey, src/Platform/Data/PgEngine.h). Server connections of this process
// take it from there; without one stored, libpq's own private password file or the server's trust of
// the connection gives access.
void UseSecretStoreForServerPasswords();
// Stores the password of the server's user (an empty one removes it); raises when the store fails.
void StoreServerPassword(const TPgServer& server, const QString& password);
