#include "Shared/db/GlobalModules.h"

#include "src/Platform/Data/DBTables.h"

#include <QHash>

namespace {

QHash<QString, TComponent*>& Modules()
{
    static QHash<QString, TComponent*> modules;
    return modules;
}

TDatabase* CurrentConnection = nullptr;
TDatabase* WorkDatabase = nullptr;

} // namespace

TComponent* GlobalDataModule(const QString& className)
{
    return Modules().value(className.toLower(), nullptr);
}

void SetGlobalDataModule(const QString& className, TComponent* module)
{
    if (module)
        Modules().insert(className.toLower(), module);
    else
        Modules().remove(className.toLower());
}

TComponent* DataModuleOwner()
{
    // Never freed with the process's statics: the modules go with FreeGlobalDataModules, while the
    // sessions they use still exist.
    static TComponent* const owner = new TComponent;
    return owner;
}

void FreeGlobalDataModules()
{
    TComponent* owner = DataModuleOwner();
    while (owner->ComponentCount() > 0)
        delete owner->Components(owner->ComponentCount() - 1);
    CurrentConnection = nullptr;
    WorkDatabase = nullptr;
}

TDatabase* CurrentDatasetConnection()
{
    return CurrentConnection;
}

void SetCurrentDatasetConnection(TDatabase* database)
{
    CurrentConnection = database;
}

TDatabase* WorkConnection()
{
    return WorkDatabase;
}

void SetWorkConnection(TDatabase* database)
{
    WorkDatabase = database;
    // The work tables are filled again by each wizard, editor and report that uses them: their commits
    // are not forced to the disk one by one (each took a wait for the disk).
    if (database && !database->Connected())
        database->Params().SetValues(QStringLiteral("Scratch"), QStringLiteral("1"));
}

TDatabase* ClientsAndBudgetsConnection()
{
    TComponent* module = GlobalDataModule(QStringLiteral("TdbMultiClient"));
    return module ? dynamic_cast<TDatabase*>(module->FindComponent(QStringLiteral("ClientsAndBudgets"))) : nullptr;
}
