#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>

// What the benchmarks share to make their datasets: a database file with the tables of the shipped
// schema, and the statements of a peer run straight through the sqlite3 C API.
namespace BenchSchemaData {

// Makes the file a database of the schema's database (by name); a failure ends the benchmark.
inline void Build(const QString& file, const QString& database)
{
    if (!CreateDatabaseFile(file))
        std::exit(1);
    Session()->AddStandardAlias(QStringLiteral("zBench"), file);
    {
        TAccessDDF ddf;
        ddf.ApplySchemaFromFile(GetDBSchemaFileName(), database, QStringLiteral("zBench"), TDDFOptions());
    }
    Session()->DeleteAlias(QStringLiteral("zBench"));
    Session()->DropConnections();
}

// Makes the file a chemical database of the schema shipped beside the program; a failure ends the
// benchmark.
inline void BuildChemDB(const QString& file)
{
    if (!CreateDatabaseFile(file))
        std::exit(1);
    Session()->AddStandardAlias(QStringLiteral("zBench"), file);
    {
        TAccessDDF ddf;
        ddf.ApplySchemaFromFile(QCoreApplication::applicationDirPath() + QStringLiteral("/ChemDBdbSchema.xml"), QStringLiteral("ChemDB"),
                                QStringLiteral("zBench"), TDDFOptions());
    }
    Session()->DeleteAlias(QStringLiteral("zBench"));
    Session()->DropConnections();
}

// Runs the statement; an error is printed and ends the benchmark.
inline void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), error ? error : "?");
        std::exit(1);
    }
}

// Every dialog answered with its default button: a benchmark shows nothing.
class TQuietHandler : public TModalHandler {
public:
    TModalResult Execute(TModalRequest& request) override { return request.DefaultResult; }
};

// Makes the program's four databases in the folder from the schema, lets fill add rows to the main
// dataset (given its file) before it is opened, and opens it as the program does: the current
// client's dataset "Main", with an administrator's rights. Gives the main dataset's file.
inline QString OpenProgramDatasets(const QString& data, const std::function<void(const QString&)>& fill = {})
{
    Registry::SetHiveFileName(HKEY_CURRENT_USER, data + QStringLiteral("user.hive"));
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, data + QStringLiteral("machine.hive"));
    SetUserPath(data);
    SetWorkPath(data);
    SetDatabasePath(data);
    SetAppPath(QCoreApplication::applicationDirPath());

    const QString main = data + QStringLiteral("TAV.mdb");
    Build(main, QStringLiteral("TAV"));
    Build(data + QStringLiteral("TAVWork.mdb"), QStringLiteral("TAVWork"));
    Build(data + QStringLiteral("TAVQueries.mdb"), QStringLiteral("TAVQueries"));
    Build(data + QStringLiteral("ClientsAndBudgets.mdb"), QStringLiteral("TAVClientsAndBudgets"));
    if (fill)
        fill(main);
    SetDatabaseAlias(false, QStringLiteral("TAV"), main);
    SetDatabaseAlias(false, QStringLiteral("TAVWork"), data + QStringLiteral("TAVWork.mdb"));
    SetDatabaseAlias(true, QStringLiteral("TavQueries"), data + QStringLiteral("TAVQueries.mdb"));
    SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), data + QStringLiteral("ClientsAndBudgets.mdb"));
    SetConfigUserName(QString(), true);
    SetConfigDatabase(clPrivate, TavLocalDBName);
    SetConfigDatabase(clDataset, TavLocalDBName);
    SetConfigDatabase(clUser, TavCBDBName);
    SetConfigDatabase(clSystem, TavCBDBName);
    SetUserIsAdmin(true);
    GetMultiClient();
    ExecuteSQLAlias(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Main')"),
                    TavCBDBName);
    SwitchToDB(1, {}, {});
    return main;
}

// A second client, "Big", on the same dataset file as "Main": a herd ten times the size in one file.
inline void AddSecondClient()
{
    ExecuteSQLAlias(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (2, 'TAV.MDB', 'TAV.mdb', 'CLIENT', 'Big')"),
                    TavCBDBName);
}

// The herd's size from the option --animals=N (at least 10), or the fallback without it.
inline int AnimalsOption(int argc, char** argv, int fallback)
{
    int animals = fallback;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--animals=", 10) == 0)
            animals = std::max(10, std::atoi(argv[i] + 10));
    return animals;
}

} // namespace BenchSchemaData
