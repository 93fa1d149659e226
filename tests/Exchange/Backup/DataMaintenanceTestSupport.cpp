/*
 * Prepares, alters and swaps the datasets that the maintenance tests run on, either as SQLite
 * files or, where OnServer() holds, as PostgreSQL databases. SetUp builds on DatasetFixture, sets
 * process-wide state and switches to the start client; TearDown returns that state to its
 * defaults. RefuseWhen and LoseKey change the dataset's schema over a connection of their own,
 * while the Register methods write rows through Exec. The two-installation fixture repoints the
 * aliases TAV and TAVClientsAndBudgets, then switches again. Main is shared throughout and is
 * deleted before the databases beneath it change.
 */
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/MultiClient/ServerDataset.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "tests/Support/ServerTestSupport.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

void MaintenanceFixture::SetUp()
{
    DatasetFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the steps below would run on a half-made dataset.
    if (HasFatalFailure())
        return;
    PABRState = TPABRState();
    SetUserIsAdmin(true);
    GetMultiClient();
    // A road starts on the registry its installation made and the switch below writes what a first
    // start writes there; the other tests name the main dataset themselves.
    if (!FromInstall) {
        const QString registry = QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (1, 'TAV.MDB', "
                                                "'TAV.mdb', 'CLIENT', 'Main')");
        // Runs after the base SetUp has made the registry and before SwitchToDB, which is given
        // the start client's ID.
        Exec(registry, TavCBDBName);
        // On the server the business units are rows of the one dataset, whose own registry names them.
        if (OnServer())
            TestSupport::OtherConnection(Server->Descriptor())->ExecuteText(registry);
    }
    // On the server the program runs as a server edition (an installed server's registry names the
    // business unit tav-serverdb made).
    if (OnServer())
        EditionFlags.UseEnterprise = EditionFlags.SqlServerEdition = EditionFlags.UseMultiClient = true;
    // The edition flags have to be set by now. On failure the dialogs the program raised are
    // printed, as they usually hold the reason; on success they are cleared, so that a test sees
    // just its own.
    ASSERT_TRUE(SwitchToDB(StartClientID(), {}, {})) << Dialogs.Shown.join('\n').toStdString();
    Dialogs.Shown.clear();
}

void MaintenanceFixture::TearDown()
{
    // The window goes while its dataset still exists. Setting the pointer to null matters because
    // several methods delete Main, and deleting null does nothing.
    delete Main;
    Main = nullptr;
    PABRState = TPABRState();
    DatasetFixture::TearDown();
    Application->ResetTerminated();
    EditionFlags = TEditionFlags();
    ProgramFlags = TProgramFlags();
}

TScafoldForm* MaintenanceFixture::OpenMain()
{
    // Expects Main to be null, since the pointer is replaced without deleting a window it held.
    // UseServerDataset and UseInstallation both leave it null.
    Main = new TScafoldForm;
    Main->SetProgramOptions(true);
    return Main;
}

void MaintenanceFixture::RefuseWhen(const QString& statement, const QString& table, const QString& column, int value)
{
    // The condition reads OLD, which exists for UPDATE and DELETE but not for INSERT. With DELETE,
    // column ID and value 7, a statement deleting rows 5, 6 and 7 fails at row 7 and none of the
    // three is removed. The trigger's name is fixed: PostgreSQL accepts it once for a table,
    // SQLite once for a database file, so a second call on the same table fails in both.
    if (OnServer()) {
        TDbConnectionPtr c = TestSupport::OtherConnection(Server->Descriptor());
        c->Execute(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_injected() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$$BEGIN RAISE EXCEPTION 'injected failure'; END$$"));
        c->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 FOR EACH ROW WHEN (OLD.%3 = %4) EXECUTE FUNCTION refuse_injected()")
                           .arg(statement, PgQuoteName(table), PgQuoteName(column), QString::number(value)));
        return;
    }
    TDbConnectParams p;
    p.Database = TavFile;
    SqliteEngine().Connect(p)->Execute(QStringLiteral("CREATE TRIGGER Refuse BEFORE %1 ON %2 WHEN OLD.%3 = %4 BEGIN SELECT RAISE(ABORT, "
                                                      "'injected failure'); END")
                                           .arg(statement, table, column, QString::number(value)));
}

void MaintenanceFixture::LoseKey(const QString& table)
{
    if (OnServer()) {
        TDbConnectionPtr c = TestSupport::OtherConnection(Server->Descriptor());
        // The constraint's name is read from the catalogue, so the caller needn't know it. A table
        // without a primary key gives no row and fails the assertion.
        TDbStatementPtr key = c->Prepare(QStringLiteral("SELECT conname FROM pg_constraint WHERE contype = 'p' AND conrelid = '%1'::regclass")
                                             .arg(PgQuoteName(table)));
        ASSERT_TRUE(key->Step()) << table.toStdString();
        const QString name = key->Value(0).toString();
        key->Reset();
        c->Execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(PgQuoteName(table), name));
        return;
    }
    TDbConnectParams p;
    p.Database = TavFile;
    TDbConnectionPtr c = SqliteEngine().Connect(p);
    TDbStatementPtr st = c->Prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table));
    ASSERT_TRUE(st->Step()) << table.toStdString();
    QString create = st->Value(0).toString();
    // SQLite refuses to drop a table while a SELECT is still open on the same connection, so the
    // statement is reset before the rebuild.
    st->Reset();
    // Cuts the key out of the table's own CREATE text: ("ID" INTEGER, "Name" TEXT, CONSTRAINT "PK"
    // PRIMARY KEY ("ID")) becomes ("ID" INTEGER, "Name" TEXT). The pattern needs a named
    // constraint that follows a comma; a key declared on the column itself does not match.
    create.remove(QRegularExpression(QStringLiteral(",\\s*CONSTRAINT\\s+\"[^\"]+\"\\s+PRIMARY KEY\\s*\\([^)]*\\)")));
    // The legacy setting keeps views and other tables' triggers naming the original table instead
    // of following the rename. SELECT * fits because the columns and their order are unchanged.
    // Dropping the old table takes its indexes and triggers along, so a RefuseWhen on the same
    // table belongs after this call.
    c->Execute(QStringLiteral("PRAGMA legacy_alter_table = ON; ALTER TABLE \"%1\" RENAME TO \"%1_keyed\"; %2; "
                              "INSERT INTO \"%1\" SELECT * FROM \"%1_keyed\"; "
                              "DROP TABLE \"%1_keyed\";")
                   .arg(table, create));
}

void MaintenanceFixture::RegisterTable(const QString& table, bool isConfig)
{
    // Deleting first lets a table be registered again with another isConfig without leaving two
    // rows.
    Exec(QStringLiteral("DELETE FROM TableList WHERE TableName = '%1'").arg(table), TavQueriesDBName);
    Exec(QStringLiteral("INSERT INTO TableList (TableName, IsConfigTable) VALUES ('%1', %2)").arg(table, isConfig ? "True" : "False"),
         TavQueriesDBName);
    ClearRegisteredTableLists();
}

void MaintenanceFixture::RegisterIDField(const QString& table, const QString& field, const QString& foreignTable,
                                         const QString& foreignField)
{
    Exec(QStringLiteral("DELETE FROM FieldList WHERE TableName = '%1' AND FieldName = '%2'").arg(table, field), TavQueriesDBName);
    // An empty foreign table or field, the default of both parameters, is stored as NULL and not
    // as an empty string.
    Exec(QStringLiteral("INSERT INTO FieldList (TableName, FieldName, IsID, IsKey, ForeignKeyTable, ForeignKeyField) "
                        "VALUES ('%1', '%2', True, False, %3, %4)")
             .arg(table, field, foreignTable.isEmpty() ? QStringLiteral("NULL") : Quote(foreignTable),
                  foreignField.isEmpty() ? QStringLiteral("NULL") : Quote(foreignField)),
         TavQueriesDBName);
}

std::unique_ptr<TestSupport::TServerDatabase> MaintenanceFixture::NewServerDataset()
{
    // The server setup prepares one database a run (its schema and reference rows cost the setup some
    // seconds); each test's is a copy of it, whose business unit takes a GUID of its own as a
    // database the setup prepared would. The prepared one is dropped before the data layer's own
    // objects of the process go.
    static TestSupport::TServerDatabase* prepared = nullptr;
    if (!prepared) {
        auto made = std::make_unique<TestSupport::TServerDatabase>();
        // An invalid database is handed to the caller to check, and prepared stays null, so the
        // next call tries again.
        if (!made->Valid())
            return made;
        TServerDatasetSetup setup;
        setup.Server = made->Server();
        setup.SchemaFile = QDir(QString::fromLocal8Bit(qgetenv("TAV_BIN_DIR"))).filePath(QStringLiteral("dbSchema.xml"));
        setup.Owner = QStringLiteral("installer");
        PrepareServerDataset(setup);
        // Ownership moves to the static pointer after the preparation has finished; an exception
        // before this would destroy the database instead of leaving a half-prepared one to copy.
        prepared = made.release();
        qAddPostRoutine([] {
            delete prepared;
            prepared = nullptr;
        });
    }
    auto db = std::make_unique<TestSupport::TServerDatabase>(prepared->Server().Database);
    if (db->Valid()) {
        TDbConnectionPtr c = TestSupport::OtherConnection(db->Descriptor());
        c->Execute(QStringLiteral("UPDATE public.clientbudget SET guid = '%1' WHERE id = 1000 AND childtype = 'CLIENT'")
                       .arg(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()));
        // The setup names its database in the machine's server alias.
        WriteServerAlias(true, TavAliasName(TTavAlias::TAV), db->Server());
    }
    return db;
}

void MaintenanceFixture::UseServerDataset(const TestSupport::TServerDatabase& database)
{
    delete Main;
    Main = nullptr;
    SetDatabaseAlias(false, QStringLiteral("TAV"), database.Descriptor());
    SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), database.Descriptor(QStringLiteral("tavclientsandbudgets")));
    // Comes after both aliases are set, so that connections opened from here on use the new
    // descriptors. The caller still has to switch to a client, as UseInstallation does.
    Session()->DropConnections();
}

TwoInstallationsFixture::TwoInstallationsFixture()
{
    // Set in the constructor because GoogleTest calls SetUp afterwards, and the base SetUp reads
    // it to decide whether to write the registry row.
    FromInstall = true;
}

// Defined here, where TServerDatabase is a complete type, as the unique_ptr member needs for
// deleting it.
TwoInstallationsFixture::~TwoInstallationsFixture() = default;

void TwoInstallationsFixture::SetUp()
{
    MaintenanceFixture::SetUp();
    if (HasFatalFailure())
        return;
    if (OnServer()) {
        Second = InstalledServerDatabase();
        ASSERT_NE(Second, nullptr);
    } else {
        SecondFolder = folder.File(QStringLiteral("second"));
        QDir().mkpath(SecondFolder);
        ASSERT_TRUE(QFile::copy(TavFile, QDir(SecondFolder).filePath(QStringLiteral("TAV.mdb"))));
        ASSERT_TRUE(QFile::copy(CBFile, QDir(SecondFolder).filePath(QStringLiteral("ClientsAndBudgets.mdb"))));
    }
    // Kept because UseInstallation overwrites the database path and needs this one to come back.
    FirstFolder = GetDatabasePath();
}

void TwoInstallationsFixture::TearDown()
{
    // The base TearDown expects the first installation, and the second database should no longer
    // be in use when Second.reset() destroys it.
    if (AtSecond)
        UseInstallation(false);
    delete Main;
    Main = nullptr;
    Second.reset();
    MaintenanceFixture::TearDown();
}

void TwoInstallationsFixture::UseInstallation(bool second)
{
    // The window, the configuration database and the kept queries are let go while the aliases
    // still name the old dataset. Main is null on return, so a test calls OpenMain itself.
    delete Main;
    Main = nullptr;
    CloseConfigDatabase(clDataset);
    FreeFetchQuery();
    FreeEditOrDelete();
    if (OnServer()) {
        UseServerDataset(second ? *Second : *Server);
    } else {
        const QString dir = second ? SecondFolder : FirstFolder;
        SetDatabasePath(dir);
        SetDatabaseAlias(false, QStringLiteral("TAV"), QDir(dir).filePath(QStringLiteral("TAV.mdb")));
        SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), QDir(dir).filePath(QStringLiteral("ClientsAndBudgets.mdb")));
        Session()->DropConnections();
    }
    // Set before the switch, so that TearDown still goes back if the assertion below fails.
    AtSecond = second;
    ASSERT_TRUE(SwitchToDB(StartClientID(), {}, {})) << Dialogs.Shown.join('\n').toStdString();
    // The bool serves as index: false is 0, the first installation, and true is 1. Calls with
    // true, false, true rename in the first two and merely switch in the third.
    if (!Named[second]) {
        Named[second] = true;
        if (OnServer()) {
            RenameThroughClientSelection();
        } else {
            // The file editions' client selection heads its list with the main dataset and offers no
            // edit of it: its name is written into the registry directly.
            Exec(QStringLiteral("UPDATE ClientBudget SET ChildName = %1 WHERE ID = %2").arg(QuotedSQLStr(ClientName)).arg(StartClientID()),
                 TavCBDBName);
        }
        if (HasFatalFailure())
            return;
    }
    RefreshUnitsList();
}

void TwoInstallationsFixture::RenameThroughClientSelection()
{
    const QString installed = GetClientNameForID(StartClientID());
    // With equal names the checks at the end would contradict each other: one wants ClientName in
    // the list, the other wants the installed name gone from it.
    ASSERT_NE(installed, ClientName);
    OpenMain();
    QString typed;
    QStringList listed;
    TTestScript script;
    // The script is set up before the command that opens the forms. An ASSERT inside a lambda
    // leaves just that lambda, so the checks after the command decide the outcome.
    script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([&](TForm& f) {
        auto* names = FindControl<TListBox>(&f, QStringLiteral("lbxNames"));
        ASSERT_NE(names, nullptr);
        const int i = names->Items().IndexOf(installed);
        ASSERT_GE(i, 0) << installed.toStdString() << " in " << names->Items().Text().toStdString();
        const QModelIndex index = names->model()->index(i, 0);
        // The click is aimed at the row's rectangle in the viewport, so a row further down has to
        // be scrolled into view first.
        names->scrollTo(index);
        GridDriving::Activate(names);
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualRect(index).center());
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnEdit")));
        // Read after the click on Edit has returned, by which time the edit form has been
        // answered, so the list is the one shown after the rename.
        for (int n = 0; n < names->Count(); ++n)
            listed << names->Items().Strings(n);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
        auto* name = FindControl<TDBEdit>(&f, QStringLiteral("edtChildName"));
        GridDriving::TypeOver(name, ClientName);
        // Taken before OK closes the form. A missing field gives an empty string, which fails the
        // comparison below instead of crashing.
        typed = name ? name->Text() : QString();
    }).Click(QStringLiteral("btnOK"));
    Main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
    script.Verify();
    delete Main;
    Main = nullptr;
    // The "&" is a character of the name, never an accelerator mark: as typed, in the list the
    // selection shows after the edit, and in the registry.
    EXPECT_EQ(typed, ClientName);
    EXPECT_TRUE(listed.contains(ClientName)) << listed.join('|').toStdString();
    EXPECT_FALSE(listed.contains(installed)) << listed.join('|').toStdString();
    ASSERT_EQ(GetClientNameForID(StartClientID()), ClientName);
}
