#pragma once

#include <QString>
#include <QStringList>

// What the individual-animal reports share to fill their work tables (the per-user work database)
// from the current dataset.

// The current dataset's database file, quoted for an "IN" clause of the work database; empty when the
// dataset has no file of its own (a dataset on the database server).
QString QuotedDatasetFileForWork();
// Fills work-table rows from the dataset: with a dataset file the statement runs on the work database
// as given (its "IN" names the file); on a server dataset the selection (the same rows, its columns
// named as the table's) is read on the dataset's connection and each row inserted into the columns.
void FillWorkTableRows(const QString& fileStatement, const QString& serverSelect, const QString& table, const QStringList& columns);
// The IDs in batches of at most size, in order.
QList<QStringList> IDBatches(const QStringList& ids, int size);
