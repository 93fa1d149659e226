#pragma once

#include "src/Platform/Data/DataSet.h"

#include <QString>

// "INSERT INTO <table> (<fields>) VALUES (<values>)" for the current record of the dataset: the field
// names between the two quote characters (a text of fewer than two raises ERangeError), NULL for an
// empty field or an empty text, texts in single quotes with their quotes doubled, Booleans 1 or 0,
// dates 'yyyy-mm-dd', times 'hh:nn:ss', dates with times 'yyyy-mm-dd hh:nn:ss', numbers with "." as
// the decimal separator.
QString BuildInsertSQLFromDataset(const QString& tableName, TDataSet* dataSet, const QString& quoteChars);
