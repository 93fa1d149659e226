#pragma once

#include "src/Db/unMDBUtil.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>

// The exchange's database helper: links the dBase files of a folder into a database file as tables
// (those of the data layer's helper, named "ZLNK_" + the file's table name), and finds the file of a
// database alias.
class TMDBUtility : public TMDBUtil {
public:
    // The dBase table at that place of the folder's list.
    QString GetDBDosTableName(int index);
    // The distinct folders the database's linked tables read; raises when the database is not open.
    void DBDosExternalTables(TStringList& list);
    // The database file of the alias: the current user's, else the machine's. Raises "Unable to
    // access Alias ..." when neither has it, "I can't find the database ... - Aborting" when the
    // machine's names no file.
    static QString GetPathForMDBAlias(const QString& alias);
};
