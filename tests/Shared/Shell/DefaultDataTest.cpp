// The dataset templates of the program-data folder are made again when a shipped file they are made
// from changes, and kept while the shipped files stay as they were; the databases the build makes
// beside the program are the same as those a start builds, used only while they were made from the
// shipped files as they are; and a start that ends mid-way leaves nothing a later start takes as made.

#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

QString BuiltProgramFolder()
{
    const QString bin = qEnvironmentVariable("TAV_BIN_DIR");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() : bin) + QLatin1Char('/');
}

// The shipped files a start makes its databases from, copied into a program folder of the test's.
void CopyShippedFiles(const QString& app)
{
    ASSERT_TRUE(QDir().mkpath(app));
    for (const char* name : {"dbSchema.xml", "TavQueries.xml", "TavClients.xml", "KWDMasterActives.xml", "Demo.xml", "ChemDBdbSchema.xml",
                             "ChemDB.xml", "dbMapSchema.xml", "Mapping.xml"})
        ASSERT_TRUE(QFile::copy(BuiltProgramFolder() + QString::fromLatin1(name), app + QString::fromLatin1(name))) << name;
}

// The program and program-data folders of a start, and the alias of the program's queries database,
// which the start points at the user's copy, put back afterwards for the other tests.
class TStartFolders {
public:
    TStartFolders()
        : FAlias(TavAliasName(TTavAlias::TavQueries))
        , FHadAlias(AliasExistsInRegistry(FAlias))
        , FOldAlias(FHadAlias ? GetDatabaseAlias(FAlias) : QString())
    {
    }
    ~TStartFolders()
    {
        SetAppPath(QString());
        SetProgramDataPath(QString());
        if (FHadAlias)
            SetDatabaseAlias(true, FAlias, FOldAlias);
        else
            DeleteDatabaseAlias(FAlias, false);
    }
    // A start of the program in app with its data in own.
    static void Start(const QString& app, const QString& own)
    {
        QDir().mkpath(own);
        SetAppPath(app);
        SetProgramDataPath(own);
        PrepareDefaultDatabases();
    }

private:
    QString FAlias;
    bool FHadAlias;
    QString FOldAlias;
};

// The databases a start makes, by their places in the program-data folder.
const QStringList MadeFiles = {QStringLiteral("TAVQueries.MDB"), QStringLiteral("ChemDB.mdb"), QStringLiteral("Template/TAV.mdb"),
                               QStringLiteral("Template/Budgets/Budget1.mdb"), QStringLiteral("Template/ClientsAndBudgets.mdb"),
                               QStringLiteral("Template/TAVWork.MDB"), QStringLiteral("Template/Mapping.mdb"),
                               QStringLiteral("Template/MappingData.mdb")};

TDbConnectionPtr OpenFile(const QString& file)
{
    TDbConnectParams p;
    p.Database = file;
    return SqliteEngine().Connect(p);
}

QStringList Column(TDbConnection& db, const QString& sql)
{
    QStringList values;
    TDbStatementPtr st = db.Prepare(sql);
    while (st->Step())
        values << st->Value(0).toString();
    st->Reset();
    return values;
}

// A database's structure (every table, index and view as the engine keeps it) and every row of every
// table in its stored order, less the times the static data files were imported at.
QStringList Contents(const QString& file)
{
    TDbConnectionPtr db = OpenFile(file);
    QStringList lines = Column(*db, QStringLiteral("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY type, name"));
    for (const QString& table : Column(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
        TDbStatementPtr st = db->Prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        while (st->Step()) {
            QStringList row{table};
            for (int i = 0; i < st->ColumnCount(); ++i)
                row << (st->IsNull(i) ? QStringLiteral("<null>") : st->Value(i).toString());
            if (table.compare(QLatin1String("Config"), Qt::CaseInsensitive) == 0 && row.join(QLatin1Char('|')).contains(QLatin1String("StaticData|")))
                row = QStringList{table, QStringLiteral("import stamp")};
            lines << row.join(QLatin1Char('|'));
        }
        st->Reset();
    }
    return lines;
}

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void AddMarkerTable(const QString& file)
{
    OpenFile(file)->Execute(QStringLiteral("CREATE TABLE zMarker (x)"));
}

bool HasMarkerTable(const QString& file)
{
    TDbConnectionPtr db = OpenFile(file);
    return !Column(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'zMarker'")).isEmpty();
}

TEST(DatasetTemplates, MadeAgainOnlyWhenAShippedFileChanges)
{
    TestSupport::TempFolder folder;
    const QString app = folder.File(QStringLiteral("app")) + QLatin1Char('/');
    const QString own = folder.File(QStringLiteral("own")) + QLatin1Char('/');
    CopyShippedFiles(app);
    ASSERT_TRUE(QDir().mkpath(own));
    TStartFolders start;
    SetAppPath(app);
    SetProgramDataPath(own);
    const QString templates = own + QStringLiteral("Template/");
    // A file of the template folder that only a new making of the templates removes.
    const QString marker = templates + QStringLiteral("marker");
    auto mark = [&] {
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };

    PrepareDefaultDatabases();
    ASSERT_TRUE(QFileInfo::exists(templates + QStringLiteral("TAV.mdb")));
    mark();
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the same shipped files: the templates are kept";

    // The same contents under a later time: kept.
    const QString demo = app + QStringLiteral("Demo.xml");
    {
        QFile f(demo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker)) << "a shipped file copied again unchanged: the templates are kept";
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker));

    // One character of a shipped file changed, the size the same: made again.
    QByteArray text;
    {
        QFile f(demo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = f.readAll();
    }
    const qsizetype at = text.lastIndexOf('>');
    ASSERT_GT(at, 0);
    text.insert(at, ' ');
    text.remove(text.size() - 1, 1); // the last character (a line end) goes, so that the size stays
    {
        QFile f(demo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    }
    PrepareDefaultDatabases();
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a shipped file changed: the templates are made again";
    EXPECT_TRUE(QFileInfo::exists(templates + QStringLiteral("TAV.mdb")));

    // A template lost: made again, with the stamp that keeps them afterwards.
    mark();
    ASSERT_TRUE(QFile::remove(templates + QStringLiteral("TAVWork.MDB")));
    PrepareDefaultDatabases();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(QFileInfo::exists(templates + QStringLiteral("TAVWork.MDB")));
    mark();
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker));

    // The stamp as a program without the key file wrote it: its digest alone still keeps the templates.
    ASSERT_TRUE(QFile::remove(templates + QStringLiteral("Template.key")));
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker));
    QFile stamp(templates + QStringLiteral("Template.stamp"));
    ASSERT_TRUE(stamp.open(QIODevice::ReadOnly));
    EXPECT_EQ(stamp.readAll().size(), 64) << "the stamp holds the digest alone";
}

// What the build makes beside the program is what a start builds (the schema file's tables and views,
// the same rows); a start copies it, and only while it was made from the shipped files as they are.
TEST(DatasetTemplates, ShippedDatabasesAreWhatAStartBuilds)
{
    TestSupport::TempFolder folder;
    const QString app = folder.File(QStringLiteral("app")) + QLatin1Char('/');
    CopyShippedFiles(app);
    TStartFolders start;
    const QString built = folder.File(QStringLiteral("built")) + QLatin1Char('/');
    TStartFolders::Start(app, built);

    const QString shipped = app + QString::fromLatin1(ShippedDatabasesFolder);
    MakeShippedDatabases(app, shipped);
    const QString copied = folder.File(QStringLiteral("copied")) + QLatin1Char('/');
    TStartFolders::Start(app, copied);
    for (const QString& name : MadeFiles) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFileInfo::exists(shipped + name));
        EXPECT_EQ(Bytes(copied + name), Bytes(shipped + name)) << "the start copied what the build made";
        EXPECT_EQ(Contents(copied + name), Contents(built + name));
        EXPECT_TRUE(CheckDatabaseIntegrity(copied + name).isEmpty());
    }
    EXPECT_EQ(Bytes(copied + QStringLiteral("Template/Template.stamp")), Bytes(built + QStringLiteral("Template/Template.stamp")));

    // Every table and view of the schema file is in the dataset template, with the reference rows.
    TAccessDDF ddf;
    ddf.LoadFromFile(app + QStringLiteral("dbSchema.xml"));
    const TDDFDatabaseSchema* schema = ddf.FindDatabase(QStringLiteral("TAV"));
    ASSERT_NE(schema, nullptr);
    TDbConnectionPtr db = OpenFile(copied + QStringLiteral("Template/TAV.mdb"));
    QStringList tables, views;
    for (const QString& name : Column(*db, QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
        tables << name;
    for (const QString& name : Column(*db, QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'view'")))
        views << name;
    int schemaTables = 0;
    for (const auto& table : schema->Tables) {
        EXPECT_TRUE(tables.contains(table->Name.toLower())) << table->Name.toStdString();
        ++schemaTables;
    }
    for (const auto& view : schema->Views)
        EXPECT_TRUE(views.contains(view->Name.toLower())) << view->Name.toStdString();
    EXPECT_GT(schemaTables, 100);
    EXPECT_GT(Column(*db, QStringLiteral("SELECT count(*) FROM Units")).value(0).toInt(), 0);
    db.reset();
    // The map database a dataset starts with holds the point tables' rows, and no map.
    TDbConnectionPtr map = OpenFile(copied + QStringLiteral("Template/Mapping.mdb"));
    EXPECT_EQ(Column(*map, QStringLiteral("SELECT PointTableID || ' ' || TableName FROM PointTables ORDER BY PointTableID")).value(0),
              QStringLiteral("1 Points3d"));
    EXPECT_EQ(Column(*map, QStringLiteral("SELECT count(*) FROM PointTables")).value(0).toInt(), 7);
    EXPECT_EQ(Column(*map, QStringLiteral("SELECT count(*) FROM Maps")).value(0).toInt(), 0);
    map.reset();

    // Made from files as they are: copied, the marks the test put into the made files with them.
    AddMarkerTable(shipped + QStringLiteral("TAVQueries.MDB"));
    AddMarkerTable(shipped + QStringLiteral("Template/TAV.mdb"));
    const QString marked = folder.File(QStringLiteral("marked")) + QLatin1Char('/');
    TStartFolders::Start(app, marked);
    EXPECT_TRUE(HasMarkerTable(marked + QStringLiteral("TAVQueries.MDB")));
    EXPECT_TRUE(HasMarkerTable(marked + QStringLiteral("Template/TAV.mdb")));

    // A shipped file changed since: the start builds its own, as it does without them.
    {
        QFile f(app + QStringLiteral("TavClients.xml"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n");
    }
    const QString changed = folder.File(QStringLiteral("changed")) + QLatin1Char('/');
    TStartFolders::Start(app, changed);
    EXPECT_FALSE(HasMarkerTable(changed + QStringLiteral("TAVQueries.MDB")));
    EXPECT_FALSE(HasMarkerTable(changed + QStringLiteral("Template/TAV.mdb")));
    EXPECT_EQ(Contents(changed + QStringLiteral("Template/TAV.mdb")), Contents(built + QStringLiteral("Template/TAV.mdb")));
    // The same when the made files lack one of theirs.
    ASSERT_TRUE(QFile::remove(shipped + QStringLiteral("Template/TAVWork.MDB")));
    const QString lacking = folder.File(QStringLiteral("lacking")) + QLatin1Char('/');
    TStartFolders::Start(app, lacking);
    EXPECT_FALSE(HasMarkerTable(lacking + QStringLiteral("TAVQueries.MDB")));
    EXPECT_TRUE(QFileInfo::exists(lacking + QStringLiteral("Template/TAVWork.MDB")));
}

const char* const ChildFolders = "TAV_TEMPLATES_CHILD";

// The child of the test below: one start's making of the databases, in the folders it was given.
TEST(DatasetTemplates, ChildMakesTheDatabases)
{
    const QStringList folders = qEnvironmentVariable(ChildFolders).split(QLatin1Char('|'));
    if (folders.size() != 2)
        GTEST_SKIP() << "run as its own process by DatasetTemplates.AStartEndedMidwayIsMadeAgain";
    TStartFolders start;
    TStartFolders::Start(folders[0], folders[1]);
}

// A start killed while it makes the databases: the next start makes what was not finished, and every
// database is then whole and the same as one made without a break.
TEST(DatasetTemplates, AStartEndedMidwayIsMadeAgain)
{
    if (!qEnvironmentVariable(ChildFolders).isEmpty())
        GTEST_SKIP() << "the child runs only its own test";
    TestSupport::TempFolder folder;
    const QString app = folder.File(QStringLiteral("app")) + QLatin1Char('/');
    CopyShippedFiles(app);
    TStartFolders start;
    const QString whole = folder.File(QStringLiteral("whole")) + QLatin1Char('/');
    QElapsedTimer timer;
    timer.start();
    TStartFolders::Start(app, whole);
    const int took = int(timer.elapsed());
    QHash<QString, QStringList> expected;
    for (const QString& name : MadeFiles)
        expected[name] = Contents(whole + name);

    std::mt19937 random(std::random_device{}());
    int interrupted = 0;
    for (int round = 0; round < 4; ++round) {
        const QString own = folder.File(QStringLiteral("own%1").arg(round)) + QLatin1Char('/');
        QDir().mkpath(own);
        // The child's own registry and settings, so that nothing of it reaches the other tests'.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildFolders), app + QLatin1Char('|') + own);
        env.insert(QStringLiteral("TAV_MACHINE_DIR"), own + QStringLiteral("machine"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), own + QStringLiteral("config"));
        // Killed a while after it started: somewhere in the making, as long as a whole making takes
        // here (the child's own start-up comes first).
        const int delay = std::uniform_int_distribution<int>(took / 2, took * 3)(random);
        std::printf("kill the making after %d ms (a whole making took %d ms)\n", delay, took);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DatasetTemplates.ChildMakesTheDatabases")});
        ASSERT_TRUE(child.waitForStarted());
        if (!child.waitForFinished(delay)) {
            child.kill();
            child.waitForFinished();
        }
        // Begun (a database made or being made) and not finished (the templates' stamp comes last).
        const bool begun = !QDir(own).entryList({QStringLiteral("*.MDB"), QStringLiteral(".kx*")}, QDir::Files | QDir::Hidden).isEmpty();
        interrupted += begun && !QFileInfo::exists(own + QStringLiteral("Template/Template.stamp")) ? 1 : 0;

        TStartFolders::Start(app, own);
        SCOPED_TRACE(QStringLiteral("round %1, killed after %2 ms").arg(round).arg(delay).toStdString());
        for (const QString& name : MadeFiles) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(CheckDatabaseIntegrity(own + name).isEmpty());
            EXPECT_EQ(Contents(own + name), expected[name]);
        }
        // Nothing of an unfinished making is left beside them.
        QDirIterator it(own, {QStringLiteral(".kx*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    }
    std::printf("%d of 4 starts were killed while making\n", interrupted);
}

} // namespace
