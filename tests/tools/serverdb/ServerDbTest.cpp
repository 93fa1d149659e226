// The server editions' dataset as tav-serverdb makes it, the program itself run on the test server as
// an installer runs it: it holds every row of reference a new dataset of the file editions holds after
// its first start, table by table; and a desk started on it (no administrator) enters a farm, a paddock
// and a fertiliser through the lists, a fertiliser job through the diary's wizard, and reads the job back
// through the diary's year, dates and rows.

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/FertPanelForm.h"
#include "Cropping/Entry/PadView.h"
#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Setup/ListsForm.h"
#include "Setup/PdkStats.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Controls/CellGrid.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The child's run: the program folder and the switches of one start of the program.
const char* const ChildApp = "TAV_SERVERDB_CHILD_APP";
const char* const ChildSwitches = "TAV_SERVERDB_CHILD_SWITCHES";

QString BinFolder()
{
    return QString::fromLocal8Bit(qgetenv("TAV_BIN_DIR"));
}

// The program's folder of a fresh install: the shipped files and the databases the build made beside
// the program, with the edition file of the standard edition or of the Enterprise edition.
void Install(const QString& app, bool enterprise)
{
    const QDir bin(BinFolder());
    for (const char* name : {"dbSchema.xml", "dbMapSchema.xml", "ChemDBdbSchema.xml", "TavQueries.xml", "TavClients.xml", "KWDMasterActives.xml",
                             "ChemDB.xml", "Demo.xml", "Mapping.xml", "HighColorToolbar.svg"})
        ASSERT_TRUE(QFile::copy(bin.filePath(QString::fromLatin1(name)), QDir(app).filePath(QString::fromLatin1(name)))) << name;
    const QString shipped = bin.filePath(QString::fromLatin1(ShippedDatabasesFolder));
    for (QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const QString target = QDir(app).filePath(QString::fromLatin1(ShippedDatabasesFolder) + file.mid(shipped.size()));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
    QFile standard(bin.filePath(QStringLiteral("TAVExe.config")));
    ASSERT_TRUE(standard.open(QIODevice::ReadOnly));
    QByteArray config = standard.readAll();
    if (enterprise)
        config.replace("<UseStandard>1</UseStandard>", "<UseStandard>0</UseStandard>")
            .replace("<UseEnterprise>0</UseEnterprise>", "<UseEnterprise>1</UseEnterprise>");
    QFile edition(QDir(app).filePath(QStringLiteral("TAVExe.config")));
    ASSERT_TRUE(edition.open(QIODevice::WriteOnly));
    edition.write(config);
}

// The environment of a user whose home is the folder: the user's and the machine's settings and data
// live under it.
QProcessEnvironment UserEnvironment(const QString& home)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TAV_MACHINE_DIR"), home + QStringLiteral("/machine"));
    env.insert(QStringLiteral("TAV_BIN_DIR"), BinFolder());
    return env;
}

struct TRun {
    int ExitCode = -1;
    QString Output;
};

TRun Run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    TRun run;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    run.Output = QString::fromUtf8(p.readAll());
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

// tav-serverdb as the installer runs it, as the user of the home, on the server's database.
TRun RunServerDb(const TPgServer& server, const QString& unit, const QString& home)
{
    QStringList args{QStringLiteral("--database"), server.Database, QStringLiteral("--name"), unit};
    if (!server.Host.isEmpty())
        args << QStringLiteral("--host") << server.Host;
    if (server.Port > 0)
        args << QStringLiteral("--port") << QString::number(server.Port);
    if (!server.User.isEmpty())
        args << QStringLiteral("--user") << server.User;
    return Run(QDir(BinFolder()).filePath(QStringLiteral("tav-serverdb")), args, UserEnvironment(home));
}

// One start of the program from the folder with the switches, as the user of the home, in a process
// of its own (the child test below): its output names the dataset it opened.
TRun StartProgram(const QString& app, const QString& home, const QStringList& switches)
{
    QProcessEnvironment env = UserEnvironment(home);
    env.insert(QString::fromLatin1(ChildApp), app);
    env.insert(QString::fromLatin1(ChildSwitches), switches.join(QLatin1Char('\n')));
    return Run(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerDbChild.StartsTheProgram")}, env);
}

QString Line(const QString& output, const QString& key)
{
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

// Columns that name or stamp a row of its own dataset rather than say what the row is: the dataset's
// number, the user's number, the record's URI and GUIDs, and the time it was made.
bool SetAside(const QString& column)
{
    static const QStringList names{QStringLiteral("ClientID"), QStringLiteral("UserID"), QStringLiteral("URI"), QStringLiteral("GUID"),
                                   QStringLiteral("RemoteGUID"), QStringLiteral("ServerGUID"), QStringLiteral("DateCreated"),
                                   QStringLiteral("LastModified")};
    return names.contains(column, Qt::CaseInsensitive);
}

// Every table of a dataset with its rows, each row the text of its columns but those set aside, in
// order; read by the program's own datasets, so that both engines' values read alike.
QMap<QString, QStringList> DatasetRows(const QString& descriptor)
{
    const QString alias = QStringLiteral("zCompare%1").arg(qHash(descriptor));
    const TDatabaseAliasMode mode = DatabaseAliasMode();
    SetDatabaseAliasMode(dmComponent);
    SetDatabaseAlias(false, alias, descriptor);
    TkxDatabase db;
    db.SetDatabaseName(alias + QStringLiteral("DB"));
    db.SetAliasName(alias);
    db.SetLoginPrompt(false);
    db.Open();
    TStringList tables;
    Session()->GetTableNames(db.DatabaseName(), QStringLiteral("*"), false, false, tables);
    QMap<QString, QStringList> result;
    for (int t = 0; t < tables.Count(); ++t) {
        const QString table = tables[t];
        TkxQuery q;
        q.SetDatabaseName(db.DatabaseName());
        q.SQL().SetText(QStringLiteral("SELECT * FROM [%1]").arg(table));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i) {
                const TField* f = q.Fields().Fields(i);
                if (!SetAside(f->FieldName()))
                    values << f->FieldName() + QLatin1Char('=') + (f->IsNull() ? QStringLiteral("NULL") : f->AsString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        result.insert(table.toLower(), rows);
    }
    db.Close();
    Session()->DropConnections();
    SetDatabaseAlias(false, alias, QString());
    SetDatabaseAliasMode(mode);
    return result;
}

// Answers every dialog: the tips closed, forms run by the test's script, questions with their default.
struct TStartAnswers : TModalHandler {
    TModalResult Execute(TModalRequest& r) override
    {
        if (r.Kind == mkForm) {
            Shown << QStringLiteral("form ") + r.Name;
            return mrCancel;
        }
        Shown << r.Caption + QStringLiteral(" | ") + r.Text;
        return r.DefaultResult != mrNone ? r.DefaultResult : mrCancel;
    }
    QStringList Shown;
};

class ServerDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariable(ChildApp).isEmpty())
            GTEST_SKIP() << "the child runs only its own test";
        if (!TestSupport::ServerRun())
            GTEST_SKIP() << "tav-serverdb prepares a server database: this suite's run against the test server";
        Server.emplace();
        ASSERT_TRUE(Server->Valid());
    }
    // The rows of a query on the server, read by a connection of its own, as "a|b; c|d".
    QString ServerRows(const QString& sql)
    {
        TDbConnectionPtr c = TestSupport::OtherConnection(Server->Descriptor());
        QStringList rows;
        TDbCursorPtr cursor = c->OpenQuery(sql);
        while (cursor->Next()) {
            QStringList values;
            for (int i = 0; i < cursor->ColumnCount(); ++i)
                values << (cursor->Value(i).isNull() ? QStringLiteral("NULL") : cursor->Value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QStringLiteral("; "));
    }

    std::optional<TestSupport::TServerDatabase> Server;
    TestSupport::TempFolder root;
};

} // namespace

// The child: one start of the program as the parent set it up, as far as the main window's dataset;
// it prints the dataset it opened. Run by the tests below.
TEST(ServerDbChild, StartsTheProgram)
{
    const QString app = qEnvironmentVariable(ChildApp);
    if (app.isEmpty())
        GTEST_SKIP() << "run as a process of its own by ServerDb";
    SetAppPath(app);
    SetCommandLineParams(qEnvironmentVariable(ChildSwitches).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    Application->SetTitle(QStringLiteral("TAV"));
    TStartAnswers dialogs;
    TModalHandler* old = SetModalHandler(&dialogs);
    ASSERT_TRUE(Init()) << dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    std::printf("DATASET=%s\nCLIENT=%d\nADMIN=%d\nMAPPING=%s\n", qPrintable(GetDatabaseAlias(QStringLiteral("TAV"))), CurrentClientID(),
                IsAdminUser() ? 1 : 0, qPrintable(GetDatabaseAlias(QStringLiteral("Mapping"))));
    CloseAllDatabases();
    SetModalHandler(old);
    std::fflush(stdout);
}

// A fresh install of each edition, each started once by a user who is not an administrator of the
// machine: the file editions' dataset (made from the template, its data steps run by its first start)
// and the server editions' (made by tav-serverdb, then started by a desk, no administrator, who runs
// no data steps) hold the same rows in every table of reference data, keys aside. The registry of the
// datasets and the configuration store hold the dataset's own names, stamps and settings, and the
// server's tables of the units each user may open and of each user's farm filter for reports are its
// own: they are not reference data.
TEST_F(ServerDb, AServerDatasetHoldsTheReferenceRowsOfAFileDataset)
{
    const QString fileApp = root.File(QStringLiteral("standard")), serverApp = root.File(QStringLiteral("enterprise"));
    const QString fileHome = root.File(QStringLiteral("desk-file")), serverHome = root.File(QStringLiteral("desk-server"));
    for (const QString& folder : {fileApp, serverApp, fileHome, serverHome})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_FATAL_FAILURE(Install(fileApp, false));
    ASSERT_NO_FATAL_FAILURE(Install(serverApp, true));

    // The installer's part on the server: the same name as the file editions' main dataset.
    const TRun tool = RunServerDb(Server->Server(), QStringLiteral("Main Dataset"), serverHome);
    ASSERT_EQ(tool.ExitCode, 0) << tool.Output.toStdString();
    EXPECT_TRUE(tool.Output.contains(QStringLiteral("Ran the data steps of the business unit 1000"))) << tool.Output.toStdString();

    const TRun file = StartProgram(fileApp, fileHome, {QStringLiteral("nosplash")});
    ASSERT_EQ(file.ExitCode, 0) << file.Output.toStdString();
    const TRun desk = StartProgram(serverApp, serverHome, {QStringLiteral("nosplash"), QStringLiteral("/db"), Server->Server().Database});
    ASSERT_EQ(desk.ExitCode, 0) << desk.Output.toStdString();
    EXPECT_EQ(Line(desk.Output, QStringLiteral("CLIENT")), QStringLiteral("1000"));
    ASSERT_TRUE(Line(file.Output, QStringLiteral("DATASET")).endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive)) << file.Output.toStdString();

    const QMap<QString, QStringList> fileRows = DatasetRows(Line(file.Output, QStringLiteral("DATASET")));
    const QMap<QString, QStringList> serverRows = DatasetRows(Server->Descriptor());
    const QStringList notReference{QStringLiteral("clientbudget"), QStringLiteral("config"), QStringLiteral("userclients"),
                                   QStringLiteral("rptfarmfilter")};
    int compared = 0;
    for (auto it = fileRows.constBegin(); it != fileRows.constEnd(); ++it) {
        if (notReference.contains(it.key()))
            continue;
        ASSERT_TRUE(serverRows.contains(it.key())) << it.key().toStdString();
        const QStringList& mine = it.value();
        const QStringList& theirs = serverRows.value(it.key());
        QStringList missing, extra;
        for (const QString& row : mine)
            if (!theirs.contains(row))
                missing << row.left(400);
        for (const QString& row : theirs)
            if (!mine.contains(row))
                extra << row.left(400);
        EXPECT_TRUE(missing.isEmpty() && extra.isEmpty() && mine.size() == theirs.size())
            << it.key().toStdString() << ": " << mine.size() << " rows in the file dataset, " << theirs.size() << " on the server\nonly in the file:\n"
            << missing.mid(0, 5).join(QLatin1Char('\n')).toStdString() << "\nonly on the server:\n"
            << extra.mid(0, 5).join(QLatin1Char('\n')).toStdString();
        if (!mine.isEmpty())
            ++compared;
    }
    for (auto it = serverRows.constBegin(); it != serverRows.constEnd(); ++it)
        if (!notReference.contains(it.key())) {
            EXPECT_TRUE(fileRows.contains(it.key()) || it.value().isEmpty()) << "a table of the server alone with rows: " << it.key().toStdString();
        }
    // The map database each desk starts from: the data folder's file, the server database's schema
    // that tav-serverdb made, with the same point tables.
    const QString fileMap = Line(file.Output, QStringLiteral("MAPPING")), serverMap = Line(desk.Output, QStringLiteral("MAPPING"));
    ASSERT_TRUE(fileMap.endsWith(QStringLiteral("Mapping.mdb"))) << file.Output.toStdString();
    EXPECT_TRUE(serverMap.contains(QStringLiteral("mapping")) && serverMap != Line(desk.Output, QStringLiteral("DATASET")))
        << desk.Output.toStdString();
    const QStringList filePointTables = DatasetRows(fileMap).value(QStringLiteral("pointtables"));
    EXPECT_EQ(filePointTables.size(), 7);
    EXPECT_EQ(DatasetRows(serverMap).value(QStringLiteral("pointtables")), filePointTables);
    // The rows the issue found missing are among them, and many tables besides.
    for (const char* table : {"pabr", "farms", "livestocktypes", "peststages", "units", "operations", "operationactivities"})
        EXPECT_FALSE(serverRows.value(QString::fromLatin1(table)).isEmpty()) << table;
    EXPECT_GT(compared, 20);
}

namespace {

// The desk of the road test: the program's start-up in this process on the server database, its main
// window, and what a run of the program leaves to be put back.
class ServerDbRoad : public ServerDb {
protected:
    void TearDown() override
    {
        if (!TestSupport::ServerRun() || !qEnvironmentVariable(ChildApp).isEmpty())
            return;
        if (TPadViewForm* view = PadViewForm())
            delete view;
        Main.reset();
        try {
            CloseAllDatabases();
        } catch (...) {
        }
        Session()->DropConnections();
        SetCommandLineParams({});
        SetAppPath(QString());
        Application->ResetTerminated();
        ResetFormatSettings();
        kxGlobal()->OnExecute = nullptr;
        kxGlobal()->SetOnLoadFormDimensions(nullptr);
        kxGlobal()->SetOnSaveFormDimensions(nullptr);
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, QString());
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
        EditionFlags = TEditionFlags();
    }
    static void Type(TForm& f, const char* edit, const QString& text)
    {
        auto* e = FindControl<TEdit>(&f, QString::fromLatin1(edit));
        ASSERT_NE(e, nullptr) << edit;
        e->setFocus();
        e->selectAll();
        SimulateTyping(e, text);
    }

    std::unique_ptr<TScafoldForm> Main;
};

} // namespace

// An office's first desk on the database tav-serverdb made (the program named by its alias alone, no
// administrator): a farm and a paddock through the Farm and Paddock List, a fertiliser through the
// consumables list, a fertiliser job through the diary's wizard; the diary then lists the job's year,
// its day under its month and its row, and the diary's flags of the day stay on the server.
TEST_F(ServerDbRoad, ADeskOnTheDatabaseTavServerdbMadeFindsItsFertiliserJobInTheDiary)
{
    const QString app = root.File(QStringLiteral("enterprise")), office = root.File(QStringLiteral("office"));
    ASSERT_TRUE(QDir().mkpath(app));
    ASSERT_TRUE(QDir().mkpath(office));
    ASSERT_NO_FATAL_FAILURE(Install(app, true));
    const TRun tool = RunServerDb(Server->Server(), QStringLiteral("North Station"), office);
    ASSERT_EQ(tool.ExitCode, 0) << tool.Output.toStdString();
    // The rows a new dataset of the file editions gets from its first start are there before any desk.
    EXPECT_EQ(ServerRows(QStringLiteral("SELECT pabrid, pabrname, pabrtype FROM pabr ORDER BY pabrid DESC")),
              QStringLiteral("0|North Station|0; -1|Plan|2; -2|Verifiable|4"));
    EXPECT_EQ(ServerRows(QStringLiteral("SELECT farm FROM farms WHERE farmid = -20")), QStringLiteral("General Overheads"));
    EXPECT_FALSE(ServerRows(QStringLiteral("SELECT typename FROM livestocktypes")).isEmpty());
    EXPECT_EQ(ServerRows(QStringLiteral("SELECT COUNT(*) FROM peststages")), QStringLiteral("6"));

    // The desk finds the server through the alias tav-serverdb wrote to the machine's settings.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    Registry::ResetHives();
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, office + QStringLiteral("/machine/MachineRegistry.json"));
    Registry::SetHiveFileName(HKEY_CURRENT_USER, root.File(QStringLiteral("desk.hive")));
    SetAppPath(app);
    SetCommandLineParams({QStringLiteral("nosplash")});
    Application->SetTitle(QStringLiteral("TAV"));
    {
        // The start-up and the main window's first showing (its tip of the day closed).
        TStartAnswers dialogs;
        TModalHandler* old = SetModalHandler(&dialogs);
        const auto back = qScopeGuard([old] { SetModalHandler(old); });
        ASSERT_TRUE(Init()) << dialogs.Shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs.Shown.filter(QStringLiteral("Error")).isEmpty()) << dialogs.Shown.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(CurrentClientID(), 1000);
        ASSERT_TRUE(GetDatabaseAlias(QStringLiteral("TAV")).contains(QStringLiteral("dbname=") + Server->Server().Database.toLower()));
        Main = std::make_unique<TScafoldForm>();
        Main->SetProgramOptions(true);
        Main->resize(1200, 760);
        Main->show();
        QCoreApplication::processEvents();
    }

    // The farm and its paddock.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
            ClickFormButton(f, "btnNewFarm");
            ClickFormButton(f, "btnNewPdk");
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) { Type(f, "edFarm", QStringLiteral("Hillside")); }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
            Type(f, "edPdk", QStringLiteral("North"));
            Type(f, "edSize", QStringLiteral("40"));
        }).Click(QStringLiteral("btOK"));
        Main->RunCommand(Main->CommandOf(QStringLiteral("FarmPdk")), nullptr);
        script.Verify();
    }
    // The fertiliser.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            f.pcLists->UserChangePage(f.Pages[TListsForm::kFert].Sheet);
            f.Pages[TListsForm::kFert].Add->Click();
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("TfrmFertilizers")).Do([](TForm& f) {
            FindControl<TComboBox>(&f, QStringLiteral("cbFertilisers"))->SetText(QStringLiteral("Urea"));
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage().Always().Answer(mrYes);
        Main->RunCommand(QStringLiteral("ConsumablesLists1Click"), nullptr);
    }
    EXPECT_EQ(ServerRows(QStringLiteral("SELECT f.farm, p.pdk, p.size FROM farms f JOIN pdkstats p ON p.farmid = f.farmid")),
              QStringLiteral("Hillside|North|40"));
    EXPECT_EQ(ServerRows(QStringLiteral("SELECT consumable FROM consumables")), QStringLiteral("Urea"));
    const int pdk = ServerRows(QStringLiteral("SELECT pdkid FROM pdkstats")).toInt();

    // The job through the diary's wizard (F7, then Add): Urea at 100 kg/ha on North, on 12 March 2005.
    auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
    ASSERT_NE(f7, nullptr);
    f7->trigger();
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    const TDateTime day = EncodeDate(2005, 3, 12);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            auto* operations = FindControl<TListBox>(&wizard, QStringLiteral("lbOperations"));
            ASSERT_NE(operations, nullptr);
            const int at = operations->Items().IndexOf(QStringLiteral("Fertiliser Applications"));
            ASSERT_GE(at, 0);
            operations->SetItemIndex(at);
            operations->Click();
            auto* pages = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
            for (int i = 0; i < pages->Items().Count(); ++i)
                if (pages->Checked(i) != (pages->Items()[i] == QLatin1String("Fertiliser Applications")))
                    pages->ToggleCheck(i);
            FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(day);
            if (auto* actual = FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual")); actual && actual->isVisibleTo(&wizard))
                actual->click();
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(areas, nullptr);
            TMultiOutline* outline = areas->moUnCroppedAreas;
            bool marked = false;
            for (int i = 1; i <= outline->ItemCount() && !marked; ++i)
                if (auto* area = dynamic_cast<TAreaInfo*>(outline->Items(i)->Data); area && outline->Items(i)->GetLevel() == 2 && area->PdkID == pdk) {
                    outline->SetSelectedItem(i);
                    outline->ToggleNodeSelect();
                    outline->Click();
                    marked = true;
                }
            ASSERT_TRUE(marked) << "North on the area page";
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* page = WizardForm ? dynamic_cast<TFertPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr);
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("ConID"), QStringLiteral("Ure"), QStringLiteral("Urea"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Rate"), QStringLiteral("100"));
            GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
            GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
        });
        script.ExpectMessage().Always().Answer(mrYes);
        GridDriving::Click(view->Add);
        script.Verify();
    }
    EXPECT_EQ(ServerRows(QStringLiteral("SELECT clientid, pdkid, rate FROM fertrecs")), QStringLiteral("1000|%1|100").arg(pdk));
    // The day's flags stay on the server after the job (written as the record posted, rebuilt after it).
    EXPECT_EQ(ServerRows(QStringLiteral("SELECT clientid, fertrecs FROM pa_diary")), QStringLiteral("1000|-1"));

    // The diary as the desk reads it: the job's year, its day in the dates, the fertiliser in the rows.
    view->GotoDate(day);
    EXPECT_EQ(view->YearList->Text(), QStringLiteral("2005"));
    QStringList dates;
    for (int i = 1; i <= view->DateList->ItemCount(); ++i)
        dates << view->DateList->Items(i)->Text();
    EXPECT_TRUE(dates.join(QLatin1Char('\n')).contains(QStringLiteral("12"))) << dates.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dates.join(QLatin1Char('\n')).contains(QStringLiteral("March"), Qt::CaseInsensitive)) << dates.join(QLatin1Char('\n')).toStdString();
    QString listed;
    for (int r = 1; r < view->RecList->RowCount(); ++r)
        for (int c = 0; c < view->RecList->ColCount(); ++c)
            listed += view->RecList->Cells(c, r) + QLatin1Char(c + 1 < view->RecList->ColCount() ? '|' : '\n');
    EXPECT_TRUE(listed.contains(QStringLiteral("Urea"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("North"))) << listed.toStdString();
}
