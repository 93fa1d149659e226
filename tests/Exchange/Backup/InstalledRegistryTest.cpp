// A road starts where an installation starts: the clients-and-budgets database and the dataset's own
// registry of business units hold the rows the installation made (the shipped files on the file
// engine, tav-serverdb's database on the server), none removed and none added by the tests' set-up;
// the main dataset's row a first start needs is the program's own, written by its first switch.

#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/Engine.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/ServerTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every row of a registry as "ID|ParentMDB|ChildMDB|ChildType|ChildName|GUID|IsActive" (NULL for nulls),
// in the order of its numbers, read on a connection of its own.
QStringList Registry(const TDbConnectionPtr& connection)
{
    TDbCursorPtr rows = connection->OpenQuery(
        QStringLiteral("SELECT ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID, IsActive FROM ClientBudget ORDER BY ID"));
    QStringList found;
    while (rows->Next()) {
        QStringList values;
        for (int i = 0; i < rows->ColumnCount(); ++i) {
            const Variant v = rows->Value(i);
            values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        found << values.join(QLatin1Char('|'));
    }
    return found;
}

// Rows as one text a failure shows.
std::string Text(const QStringList& rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}

TDbConnectionPtr FileConnection(const QString& file)
{
    TDbConnectParams p;
    p.Database = file;
    return SqliteEngine().Connect(p);
}

// The two registries, the clients-and-budgets database's and the dataset's own, of a set of databases.
struct TRegistries {
    QStringList ClientsAndBudgets, Dataset;
};

// What a first start of the file editions makes of the program's folder (the build's), in a
// program-data folder of its own: the clients-and-budgets database and the dataset it copies.
TRegistries FirstStartRegistries(const QString& queriesFile)
{
    TestSupport::TempFolder own;
    const QString programData = GetProgramDataPath();
    SetProgramDataPath(own.Path());
    PrepareDefaultDatabases();
    // The start points the query definitions at its own copy: the test's stay the fixture's.
    SetProgramDataPath(programData);
    SetDatabaseAlias(true, QStringLiteral("TavQueries"), queriesFile);
    const QDir templates(own.File(QStringLiteral("Template")));
    return {Registry(FileConnection(templates.filePath(QStringLiteral("ClientsAndBudgets.mdb")))),
            Registry(FileConnection(templates.filePath(QStringLiteral("TAV.mdb"))))};
}

TRegistries ServerRegistries(const TestSupport::TServerDatabase& database)
{
    return {Registry(TestSupport::OtherConnection(database.Descriptor(QStringLiteral("tavclientsandbudgets")))),
            Registry(TestSupport::OtherConnection(database.Descriptor()))};
}

// A road's start, on the fixture's datasets: their registries now and the installation's.
template <class Fixture>
class TInstalledRegistry : public Fixture {
protected:
    TInstalledRegistry() { this->FromInstall = true; }
    TRegistries Current()
    {
        if (this->OnServer())
            return ServerRegistries(*this->Server);
        return {Registry(FileConnection(this->CBFile)), Registry(FileConnection(this->TavFile))};
    }
    // A first start's own copies of the shipped files, or another database tav-serverdb prepared.
    TRegistries Installed()
    {
        if (!this->OnServer())
            return FirstStartRegistries(this->QueriesFile);
        const std::unique_ptr<TestSupport::TServerDatabase> installed = this->InstalledServerDatabase();
        EXPECT_NE(installed, nullptr);
        return installed ? ServerRegistries(*installed) : TRegistries{};
    }
};

// With the stand-in data modules: the datasets as the installation left them.
using InstalledRegistry = TInstalledRegistry<DatasetFixture>;
// Through the program's own data modules and its switch to the business unit the road starts in.
using InstalledRegistryOpened = TInstalledRegistry<MaintenanceFixture>;

} // namespace

TEST_F(InstalledRegistry, ARoadStartsOnTheInstallationsRegistryAsItShips)
{
    const TRegistries installed = Installed();
    const TRegistries current = Current();
    EXPECT_EQ(Text(current.ClientsAndBudgets), Text(installed.ClientsAndBudgets)) << "the clients-and-budgets database";
    EXPECT_EQ(Text(current.Dataset), Text(installed.Dataset)) << "the dataset's registry";
    // On the server the road starts in the business unit the installation made; the file editions
    // start in the main dataset, which their first switch registers.
    if (OnServer())
        EXPECT_EQ(current.Dataset.filter(QRegularExpression(QStringLiteral("^%1\\|.*\\|CLIENT\\|").arg(StartClientID()))).size(), 1)
            << Text(current.Dataset);
    else
        EXPECT_EQ(StartClientID(), 1);
}

TEST_F(InstalledRegistryOpened, TheFirstSwitchAddsOnlyTheMainDatasetTheProgramRegisters)
{
    const TRegistries installed = Installed();
    const TRegistries current = Current();
    if (OnServer()) {
        // The server's business units are the dataset's rows: the switch into the installed one adds none.
        EXPECT_EQ(Text(current.ClientsAndBudgets), Text(installed.ClientsAndBudgets)) << "the clients-and-budgets database";
        EXPECT_EQ(Text(current.Dataset), Text(installed.Dataset)) << "the dataset's registry";
        return;
    }
    // The file editions' first switch registers the main dataset under the program's own name, and the
    // dataset keeps its own row of it; the shipped rows stay as they are.
    QStringList added = current.ClientsAndBudgets;
    for (const QString& row : installed.ClientsAndBudgets)
        EXPECT_TRUE(added.removeOne(row)) << "a shipped row is missing or changed: " << row.toStdString();
    ASSERT_EQ(added.size(), 1) << Text(added);
    EXPECT_TRUE(added.front().startsWith(QStringLiteral("1|TAV.MDB|TAV.MDB|CLIENT|Main Dataset|"))) << added.front().toStdString();
    ASSERT_EQ(current.Dataset.size(), installed.Dataset.size() + 1) << Text(current.Dataset);
    EXPECT_TRUE(current.Dataset.last().startsWith(QStringLiteral("1|TAV.MDB|TAV.MDB|CLIENT|Main Dataset|"))) << Text(current.Dataset);
}
