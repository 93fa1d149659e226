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
// the fields, each with the rows that hang from it (ChildRowList: a record's batch, target, spray,
// weather, labour, harvest-monitoring and carried-cost rows) that no row staying still holds. Mask: "*", a prefix followed by "*" ("SA_*"), or table names separated by ";". Field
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
// confirm), counts the item's rows in every table holding the key fields with the child rows that hang
// from them, tells how many rows go and asks again, then deletes them in one transaction (with
// countOnly it only counts and asks; the caller deletes). No question is asked while its own
// transaction is open. True when the work was done or
// there was nothing to delete; false when the record is being edited or the user declined (nothing
// changes). A transaction that the caller already holds is neither committed nor rolled back here.
bool DeleteWithAssociatedData(TDataSet* dataSet, const QString& caption, const QString& itemKind,
                              const QString& itemName, const QString& fieldNames, const QString& paramValues,
                              bool countOnly, bool confirm);
