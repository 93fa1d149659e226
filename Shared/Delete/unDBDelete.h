#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>

class TDataSet;

// Deletes an item's data by its key fields: every table of the current client dataset that holds all
// the named fields loses the rows whose fields carry the given values. The work runs inside one
// transaction (the caller's when one is open), so that a failure on any table leaves every table as
// it was. Table names come only from the dataset's own tables, and values are always bound.

// Bad arguments and unknown tables.
TAV_DECLARE_EXCEPTION(EDBDeleteError, Exception)

// The tables of the mask ("*", "prefix*" or names separated by ";") that the current dataset holds and
// that hold every one of the fields.
QStringList DatasetTablesHoldingFields(const QString& tableMask, const QStringList& fields);

// Deletes (or counts) the rows whose fields hold the values, in every table of the mask that holds all
// the fields. Mask: "*", a prefix followed by "*" ("SA_*"), or table names separated by ";". Field
// names and values are separated by ";", one value per field; a value NULL (any case) matches empty
// fields. With inLists each value is a comma-separated list that the field must be in. With
// stopWhenMoreThanOne the count stops as soon as the running total is above 1.
// Gives the number of rows deleted or counted.
int DBDelAll(const QString& tableMask, const QString& fieldNames, const QString& paramValues, bool countOnly = false,
             bool inLists = false, bool stopWhenMoreThanOne = false);

// Deletes the matching rows of the owner table and sets the fields to NULL in every other table of the
// mask that holds them (or counts the rows concerned).
int DBNullAll(const QString& ownerTable, const QString& tableMask, const QString& fieldNames,
              const QString& paramValues, bool countOnly = false);

// The delete of a list-maintenance form: refuses while the record is being edited, asks (with
// confirm), deletes the item's rows from every table holding the key fields (or only counts them with
// countOnly), tells how many rows go and asks again before committing. True when the work was done or
// there was nothing to delete; false when the record is being edited or the user declined (nothing
// changes). A transaction that the caller already holds is neither committed nor rolled back here.
bool DeleteWithAssociatedData(TDataSet* dataSet, const QString& caption, const QString& itemKind,
                              const QString& itemName, const QString& fieldNames, const QString& paramValues,
                              bool countOnly, bool confirm);
