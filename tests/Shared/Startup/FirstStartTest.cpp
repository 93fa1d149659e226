// A first start as an installed program meets it: the program's folder a read-only copy of the built
// one (mode 555, owned by another user), the user a non-root one with empty home and XDG folders. The
// start-up runs headless in a process of its own, as that user, and opens the main window, whose
// command opens the demonstration data; a second user (another home) gets a data folder of their own.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ClientCommands.h"
#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const AppVariable = "TAV_FIRST_START_APP";
constexpr uid_t OrdinaryUser = 65534; // nobody
constexpr gid_t OrdinaryGroup = 65534;

// Keeps every modal window: message boxes by caption and text, forms by name (each closed with OK, as
// a person reading a tip would).
struct TRecordAll : TModalHandler {
    TModalResult Execute(TModalRequest& r) override
    {
        if (r.Kind == mkForm) {
            Forms << r.Name;
            return mrOk;
        }
        Messages << r.Caption + QStringLiteral(" | ") + r.Text;
        return r.DefaultResult != mrNone ? r.DefaultResult : mrCancel;
    }
    QStringList Messages, Forms;
};

double Number(const QString& sql)
{
    return GetValueFromSQL(sql, {}, Variant(-1.0)).toDouble();
}

// Every file of a folder tree with its size and time, to see that nothing in it changed.
QStringList Listing(const QString& folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        lines << fi.filePath() + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|')
                     + QString::number(fi.lastModified().toMSecsSinceEpoch());
    }
    lines.sort();
    return lines;
}

void OwnTree(const QString& folder, uid_t user, gid_t group)
{
    if (::chown(QFile::encodeName(folder).constData(), user, group) != 0)
        return;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        (void)!::chown(QFile::encodeName(it.next()).constData(), user, group);
}

// Runs the start-up of this program's child test as the ordinary user (or as the current user when
// that is not root) with only the home given; the child's output and exit code come back.
struct TChildRun {
    int ExitCode = -1;
    QString Output;
};

TChildRun RunFirstStart(const QString& app, const QString& home)
{
    QProcess p;
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(AppVariable), app);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    if (::geteuid() == 0)
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryGroup) != 0 || ::setuid(OrdinaryUser) != 0)
                ::_exit(97);
        });
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FirstStart.ChildStartsTheProgram")});
    TChildRun run;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    run.Output = QString::fromUtf8(p.readAll());
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

QString Line(const QString& output, const QString& key)
{
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

} // namespace

// The child: what one start of the program does in the home it was given. Run by the test below.
TEST(FirstStart, ChildStartsTheProgram)
{
    const QString app = qEnvironmentVariable(AppVariable);
    if (app.isEmpty())
        GTEST_SKIP() << "run as its own process by FirstStart.ReadOnlyProgramFolderAndTwoUsers";
    SetAppPath(app);
    TRecordAll dialogs;
    TModalHandler* old = SetModalHandler(&dialogs);
    bool windowShown = false;
    SetMainFormFactory([&windowShown] {
        auto* window = new TScafoldForm;
        QTimer::singleShot(0, window, [window, &windowShown] {
            windowShown = window->isVisible();
            // The new dataset's units: metric and imperial families with their factors.
            EXPECT_DOUBLE_EQ(UnitConvert(3, 2, 1), 1000) << "1 t in kg";
            EXPECT_EQ(GetValueFromSQL(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 2"), {}, Variant()).toString(), QStringLiteral("kg"));
            EXPECT_EQ(GetValueFromSQL(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 6"), {}, Variant()).toString(), QStringLiteral("L"));
            EXPECT_EQ(GetValueFromSQL(QStringLiteral("SELECT Unit FROM Units WHERE UnitID = 11"), {}, Variant()).toString(), QStringLiteral("ha"));
            EXPECT_DOUBLE_EQ(UnitConvert(7, 6, 1), 1000) << "1 kL in L";
            const double acre = Number(QStringLiteral("SELECT ConvertToScale FROM Units WHERE UnitID = 25"));
            const double hectare = Number(QStringLiteral("SELECT ConvertToScale FROM Units WHERE UnitID = 11"));
            EXPECT_NEAR(acre / hectare, 0.40468564224, 1e-12) << "1 ac in ha";
            const double gallon = Number(QStringLiteral("SELECT ConvertToScale FROM Units WHERE LongUnit = 'Gallons UK'"));
            const double litre = Number(QStringLiteral("SELECT ConvertToScale FROM Units WHERE UnitID = 6"));
            EXPECT_NEAR(gallon / litre, 4.54609, 1e-12) << "1 imperial gallon in L";
            EXPECT_GE(Number(QStringLiteral("SELECT COUNT(*) FROM Units")), 40);
            // Every group of operations has its operations, and the diary wizard offers some.
            for (int group : {0, 1, 2})
                EXPECT_GT(Number(QStringLiteral("SELECT COUNT(*) FROM Operations WHERE GroupID = %1").arg(group)), 0) << "group " << group;
            EXPECT_GT(Number(QStringLiteral("SELECT COUNT(*) FROM Operations INNER JOIN Activities ON Operations.PrimaryActivityID = "
                                            "Activities.ActivityID WHERE (Not Activities.Disabled) and (GroupID=0)")),
                      5);
            EXPECT_GT(Number(QStringLiteral("SELECT COUNT(*) FROM MachOps WHERE MachOpID BETWEEN 0 AND 12")), 12);
            EXPECT_GT(Number(QStringLiteral("SELECT COUNT(*) FROM TableList IN ") + Quote(GetAliasPath(TTavAlias::TavQueries))), 300);
            // The map database the user starts from, in the data folder with its point tables' rows.
            EXPECT_TRUE(GetAliasPath(TTavAlias::Mapping).startsWith(GetDatabasePath())) << GetAliasPath(TTavAlias::Mapping).toStdString();
            EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM PointTables IN ") + Quote(GetAliasPath(TTavAlias::Mapping))), 7);
            EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM DataAreas IN ") + Quote(GetAliasPath(TTavAlias::MappingData))), 0);
            // The demonstration data the start-up tip recommends: Utilities / Switch to Demonstration Data
            // (Alt+F7) opens the demonstration farm, and the same command goes back.
            const int main = CurrentClientID();
            DemoSwitchCommand();
            EXPECT_EQ(CurrentClientID(), 2);
            EXPECT_EQ(GetValueFromSQL(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = 1001"), {}, Variant()).toString(), QStringLiteral("Riverbend"));
            EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM PdkStats WHERE FarmID = 1001")), 4);
            EXPECT_EQ(Number(QStringLiteral("SELECT SUM(Area) FROM CropStats WHERE [Year] = '2024'")), 231.5);
            EXPECT_DOUBLE_EQ(UnitConvert(3, 2, 1), 1000) << "the demonstration dataset's own units";
            DemoSwitchCommand();
            EXPECT_EQ(CurrentClientID(), main);
            EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE FarmID = 1001")), 0) << "the user's own dataset";
            std::printf("DATA=%s\nDATASET=%s\nQUERIES=%s\n", qPrintable(GetDatabasePath()), qPrintable(GetAliasPath(TTavAlias::TAV)),
                        qPrintable(GetAliasPath(TTavAlias::TavQueries)));
            Application->Terminate(); // ends the run as the window manager would, without the closing questions
        });
        return window;
    });
    EXPECT_EQ(RunProgram(), 0);
    SetModalHandler(old);
    EXPECT_TRUE(windowShown);
    // No message at all; the forms are the start-up tips of the main window.
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(QLatin1Char('\n')).toStdString();
    for (const QString& form : dialogs.Forms)
        EXPECT_EQ(form, QStringLiteral("ShowTipForm")) << dialogs.Forms.join(QLatin1Char(' ')).toStdString();
    std::fflush(stdout);
}

TEST(FirstStart, ReadOnlyProgramFolderAndTwoUsers)
{
    if (!qEnvironmentVariable(AppVariable).isEmpty())
        GTEST_SKIP() << "the child runs only its own test";
    // A folder every user may enter, holding the program's folder and the two homes.
    TestSupport::TempFolder root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.Path()).constData(), 0755), 0);
    const QString app = root.File(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(app));
    // The installed program's files: what the build put beside the program, not the programs.
    const QDir bin(QCoreApplication::applicationDirPath());
    int copied = 0;
    for (const QFileInfo& fi : bin.entryInfoList(QDir::Files)) {
        if (fi.isExecutable() || fi.suffix() == QLatin1String("so") || fi.suffix() == QLatin1String("mdb"))
            continue;
        ASSERT_TRUE(QFile::copy(fi.filePath(), app + QLatin1Char('/') + fi.fileName())) << fi.fileName().toStdString();
        QFile::setPermissions(app + QLatin1Char('/') + fi.fileName(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        ++copied;
    }
    for (const char* name : {"dbSchema.xml", "TavQueries.xml", "TavClients.xml", "KWDMasterActives.xml", "ChemDB.xml", "TAVExe.config"})
        ASSERT_TRUE(QFile::exists(app + QLatin1Char('/') + QString::fromLatin1(name))) << name;
    // The databases the build made beside the program, installed with it (under other file times).
    const QString shipped = app + QLatin1Char('/') + QString::fromLatin1(ShippedDatabasesFolder);
    QStringList shippedFolders;
    for (QDirIterator it(bin.filePath(QString::fromLatin1(ShippedDatabasesFolder)), QDir::AllEntries | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo fi(it.next());
        const QString target = shipped + fi.filePath().mid(bin.filePath(QString::fromLatin1(ShippedDatabasesFolder)).size());
        if (fi.isDir()) {
            ASSERT_TRUE(QDir().mkpath(target));
            shippedFolders << target;
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
            ASSERT_TRUE(QFile::copy(fi.filePath(), target)) << target.toStdString();
            QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    ASSERT_TRUE(QFile::exists(shipped + QStringLiteral("Template/TAV.mdb"))) << "the build makes them";
    for (const QString& folder : shippedFolders + QStringList{shipped})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(app).constData(), 0555), 0);
    const QStringList installed = Listing(app);

    const QString first = root.File(QStringLiteral("first")), second = root.File(QStringLiteral("second"));
    for (const QString& home : {first, second}) {
        ASSERT_TRUE(QDir().mkpath(home));
        if (::geteuid() == 0)
            OwnTree(home, OrdinaryUser, OrdinaryGroup);
    }

    const TChildRun one = RunFirstStart(app, first);
    ASSERT_EQ(one.ExitCode, 0) << one.Output.toStdString();
    const QString data = Line(one.Output, QStringLiteral("DATA"));
    EXPECT_TRUE(data.startsWith(first + QLatin1Char('/'))) << data.toStdString();
    EXPECT_TRUE(Line(one.Output, QStringLiteral("DATASET")).startsWith(first + QLatin1Char('/'))) << one.Output.toStdString();
    EXPECT_TRUE(Line(one.Output, QStringLiteral("QUERIES")).startsWith(first + QLatin1Char('/'))) << one.Output.toStdString();
    EXPECT_TRUE(QFile::exists(first + QStringLiteral("/.local/share/TAV/MachineRegistry.json"))) << "the machine hive beside the user's data";
    // The user's templates are copies of those installed beside the program.
    for (const char* name : {"Template/TAV.mdb", "Template/Budgets/Budget1.mdb", "TAVQueries.MDB"}) {
        QFile made(shipped + QString::fromLatin1(name)), own(first + QStringLiteral("/.local/share/TAV/") + QString::fromLatin1(name));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly) && own.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(made.readAll() == own.readAll()) << name;
    }

    // The second user: a folder of their own; the first user's files are left as they were.
    const QStringList firstFiles = Listing(first);
    const TChildRun two = RunFirstStart(app, second);
    ASSERT_EQ(two.ExitCode, 0) << two.Output.toStdString();
    EXPECT_TRUE(Line(two.Output, QStringLiteral("DATA")).startsWith(second + QLatin1Char('/'))) << two.Output.toStdString();
    EXPECT_TRUE(Line(two.Output, QStringLiteral("DATASET")).startsWith(second + QLatin1Char('/'))) << two.Output.toStdString();
    EXPECT_EQ(Listing(first), firstFiles);

    // Nothing was written into the program's folder.
    EXPECT_EQ(Listing(app), installed);
    EXPECT_GT(copied, 5);
    ::chmod(QFile::encodeName(app).constData(), 0755);
    for (const QString& folder : shippedFolders + QStringList{shipped})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    for (const QString& home : {first, second})
        OwnTree(home, ::geteuid(), ::getegid());
}
