#pragma once

#include <QString>
#include <QStringList>

class TDataSet;

// Deletes of a master-list item with every row that carries its key, across all tables of the
// current dataset.

// Deletes (or with countOnly counts) the rows of every table of the current dataset that has all the
// fields, where each field equals its value; the number of rows. Values are bound as parameters.
int DBDelAll(const QStringList& fieldNames, const QStringList& values, bool countOnly);

// The list forms' delete: refuses while the dataset is being edited; with confirm asks first, then,
// inside a transaction of its own unless one is open, deletes the rows with the key and asks again
// with the number of rows before committing. True when the deletion stands or nothing matched; a
// caller's transaction is left to the caller. Errors roll back its own transaction and pass on.
bool DeleteWithAssociatedData(TDataSet* dataSet, const QString& caption, const QString& itemKind, bool confirm, bool countOnly,
                              const QStringList& values, const QStringList& fieldNames, const QString& itemName);
