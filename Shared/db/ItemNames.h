#pragma once

#include <QString>

class TQuery;

// The short name and ID of an item of a master list, looked up by its long name ("ID", "LongName" and
// "shortname" columns, or the list's own: masternutrients, targetslist, cmonitemsmaster,
// labrlistunique, harvmonmaster). A null short name gives the first six characters of the long name,
// trimmed; nothing found, or an empty short name, gives "na". Without a table both are the long name.
// The lookup runs on the query when one is given (it stays open for the caller), else on its own.
void GetItemShortName(const QString& longName, const QString& table, TQuery* query, QString& shortName, QString& id);
