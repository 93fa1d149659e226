#pragma once

#include "Exchange/Backup/pt_BackupData.h"

#include <QString>
#include <QStringList>
#include <functional>

// Backups of the server editions. Every business unit lives in one server database: the dataset in its
// schema public, the business units' registry and the users' settings in the schema of the
// clients-and-budgets database. A backup of it is two XML table files of the backups' format, one per
// schema, holding every row of every table but the structure's stamp (ZDDFInfo) and the list of who is
// connected now (CurrentUsers), all read in one snapshot of the database. A restore puts them into a
// server database (a new one, made ready as for a first start, or the one in use) in one transaction:
// each table of the backup is emptied and filled with the backup's rows, so that the database holds the
// backup's rows whole or, after any failure, its own rows unchanged. Values are always bound; nothing of
// a file reaches the server's SQL but table and column names the target's own structure spells.

// The catalogue's DataType of a server database's backup.
extern const QString ServerBackupDataType;
// The archive members of a server database's backup: "KWD <database>.xml" (the dataset) and
// "KWD <database> registry.xml" (the clients-and-budgets schema). The database's name is checked as a
// server identifier; anything else raises.
QString ServerDatasetMember(const QString& database);
QString ServerRegistryMember(const QString& database);
// The server database the program's dataset is in (a descriptor of its schema public), and its name;
// raises when the dataset is not on a server.
QString ServerDatasetDescriptor();
QString ServerDatasetName();
// The entry of the backup form's list in the server editions: the one server database, every business
// unit in it.
QString ServerBackupDescription(const QString& database);
// Whether a server backup holds the table.
bool ServerBackupHoldsTable(const QString& table);

// Writes the dataset and registry tables of the server database (a descriptor of its schema public)
// into the folder as the two members, read in one snapshot that no writer changes; answers the row
// counts by member (lower case) and table (lower case). step runs after each table (false: EAbort).
TBackupCounts WriteServerBackupXML(const QString& descriptor, const QString& folder, const std::function<bool()>& step = {});

// What the backup's files hold that the target server database lacks: "the table T" and "the column C
// of the table T" (registry tables named "TavClientsAndBudgets..T").
QStringList UnknownServerBackupContent(const QString& descriptor, const QString& datasetXml, const QString& registryXml);

// Restores the backup's files into the server database (a descriptor of its schema public) in one
// transaction on a connection of its own, which holds the dataset's write lock throughout. Tables and
// columns the target lacks are left out; a value its column cannot read is left empty and noted in the
// log. A row the server refuses, a step answering false or any other failure rolls everything back and
// raises (the text names the table). Answers the number of tables filled.
int RestoreServerBackupXML(const QString& descriptor, const QString& datasetXml, const QString& registryXml, QStringList& log,
                           const std::function<bool()>& step = {});
