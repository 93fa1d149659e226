// Client datasets, backups and restores from the main window, as an administrator with the
// multi-client feature: adding and selecting a client, a backup of it, changes, and the restore that
// brings every row back; the archive of the main dataset alone; the files a restore refuses; the
// choices of targets, categories and copied lists.

#include "Exchange/XMLBase.h"
#include "Exchange/Backup/RestoreDatasetOptions.h"
#include "Exchange/Backup/fmClientAdd.h"
#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Backup/pt_BackupData.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Exchange/Backup/pt_RestoreData.h"
#include "Exchange/Backup/pt_RestoreProgress.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Xml/XmlDataFile.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/WorkFiles.h"
#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/DatasetFileRows.h"
#include "tests/Support/OtherProgram.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {

// The main dataset as a fresh install opens it, with the multi-client feature and the main window.
class ClientBackup : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (OnServer())
            GTEST_SKIP() << "the file editions' dataset files; the server editions' backup and restore are tested by ServerEditionBackup";
        EditionFlags.UseMultiClient = true;
        Volume.Kind = vkFixed;
        Backups = folder.File(QStringLiteral("Backups/"));
        QDir().mkpath(Backups);
    }

    // Rows straight on a dataset file, past the program.
    QStringList FileRows(const QString& file, const QString& sql) { return DatasetFile::Rows(file, sql); }
    void FileExec(const QString& file, const QString& sql) { DatasetFile::Exec(file, sql); }

    // "Add a Client..." with the name typed and the lists copied or not.
    int AddClient(const QString& name, bool copyLists = true)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
            SimulateTyping(FindControl<TDBEdit>(&f, "edtChildName"), name);
            auto* options = FindControl<TCheckListBox>(&f, "clbOptions");
            EXPECT_EQ(options->Items().Strings(0), QStringLiteral("Copy Configuration Lists from Main dataset?"));
            options->SetChecked(0, copyLists);
        }).Click(QStringLiteral("btnOK"));
        script.ExpectForm(QStringLiteral("fmProgress"));
        Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
        return CurrentClientID();
    }

    // A backup of the datasets whose descriptions hold the texts, from the main window.
    void Backup(const QString& archive, const QStringList& datasets)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            auto* list = FindControl<TListBox>(&f, "Datasets");
            list->ClearSelection();
            for (int i = 0; i < list->Count(); ++i)
                for (const QString& d : datasets)
                    if (list->Items().Strings(i).contains(d))
                        list->SetSelected(i, true);
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
            FindControl<TCheckBox>(&f, "cbVerify")->SetChecked(true);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("BackupDataClick"), nullptr);
    }

    TFakeVolume Volume;
    QString Backups;
};

// Every row of the gauges the road writes, as stored.
const char* const GaugeRows = "SELECT GaugeID, Gauge, LBAM, AvgRain, TotalRain, Notes, Latitude FROM RainGauges ORDER BY GaugeID";

TEST_F(ClientBackup, AddSelectBackupChangeAndRestoreAClientFromTheMainWindow)
{
    OpenMain();
    const QString mainBefore = Rows(QStringLiteral("SELECT COUNT(*) FROM Units")).join(',');
    ASSERT_EQ(AddClient(QStringLiteral("Hill Farm")), 3);
    QString hill;
    GetDBPathForClientID(3, hill);
    EXPECT_TRUE(QFileInfo(hill).isFile());
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChildName, ChildType, ParentMDB FROM ClientBudget WHERE ID = 3"), TavCBDBName),
              QStringList{"Hill Farm|CLIENT|TAV.MDB"});

    // Back to the main dataset, then Hill Farm chosen in Client Selection; the header names the main
    // dataset, whose clients the list holds, whichever dataset is open.
    {
        const auto header = [](TForm& f) { return FindControl<TPanel>(&f, "pnlMaster")->Caption(); };
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([&](TForm& f) { EXPECT_EQ(header(f), QStringLiteral("Main")); })
            .Click(QStringLiteral("btnMaster"));
        Main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
        EXPECT_EQ(CurrentClientID(), 1);
        script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([&](TForm& f) {
            EXPECT_EQ(header(f), QStringLiteral("Main"));
            auto* list = FindControl<TListBox>(&f, "lbxNames");
            ASSERT_EQ(list->Items().IndexOf(QStringLiteral("Hill Farm")), 0);
            list->SetItemIndex(0);
            list->OnClick(list);
        }).Click(QStringLiteral("btnSelect"));
        Main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
        EXPECT_EQ(CurrentClientID(), 3);
        script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([&](TForm& f) { EXPECT_EQ(header(f), QStringLiteral("Main")); })
            .Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
    }

    // Rows of every kind.
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, LBAM, AvgRain, TotalRain, Notes, Latitude) VALUES "
                        "(3, 1, 'O''Brien & <Co>', #12/25/2005 14:30:00#, 1.5, NULL, NULL, -33.25)"));
    FileExec(hill, QStringLiteral("UPDATE RainGauges SET Notes = 'first line' || char(13) || char(10) || 'second line' WHERE GaugeID = 1"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, LBAM, AvgRain, TotalRain, Notes, Latitude) VALUES "
                        "(3, 2, 'Midnight', #12/25/2005#, 0, 2.75, NULL, NULL)"));
    const QStringList before = FileRows(hill, QString::fromLatin1(GaugeRows));
    ASSERT_EQ(before.size(), 2);
    Exec(QStringLiteral("UPDATE Formulae SET SystemFlags = 'kept flags', SundID = 777, GUID = '{HILL-FARM}'"));
    const QStringList identity = FileRows(hill, QStringLiteral("SELECT SundID, GUID, SystemFlags FROM Formulae"));

    const QString archive = Backups + QStringLiteral("Hill.zip");
    Backup(archive, {QStringLiteral("Hill Farm")});
    ASSERT_TRUE(QFileInfo(archive).isFile());
    {
        TZipReader reader(archive);
        QStringList names;
        for (const TZipEntryInfo& e : reader.Entries())
            names << e.Name;
        EXPECT_EQ(names, (QStringList{"Backup.inf", "KWD client1.xml"}));
    }

    // Changes after the backup: a row changed, one deleted, one added.
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Changed', AvgRain = 9 WHERE GaugeID = 1"));
    Exec(QStringLiteral("DELETE FROM RainGauges WHERE GaugeID = 2"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (3, 7, 'After')"));
    const QStringList mainRows = FileRows(TavFile, QStringLiteral("SELECT COUNT(*) FROM Units"));

    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) {
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
            auto* list = FindControl<TListBox>(&f, "Datasets");
            ASSERT_EQ(list->Count(), 1);
            EXPECT_EQ(list->Items().Strings(0), QStringLiteral("Hill Farm, Client Dataset"));
            EXPECT_TRUE(FindControl<TButton>(&f, "btOK")->isEnabled());
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectForm(QStringLiteral("RestoreDatasetOptions")).Do([](TForm& f) {
            EXPECT_TRUE(FindControl<TRadioButton>(&f, "rbClient")->Checked());
            EXPECT_EQ(FindControl<TLabel>(&f, "lblNewDatasetInfo")->Caption(), QStringLiteral("(Existing client will be replaced)"));
        }).Click(QStringLiteral("btnOk"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("RestoreDataClick"), nullptr);
    }
    EXPECT_EQ(CurrentClientID(), 3);
    EXPECT_EQ(FileRows(hill, QString::fromLatin1(GaugeRows)), before);
    EXPECT_EQ(FileRows(hill, QStringLiteral("SELECT SundID, GUID, SystemFlags FROM Formulae")), identity);
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT COUNT(*) FROM Units")), mainRows);
    EXPECT_EQ(mainBefore, mainRows.join(','));
    EXPECT_EQ(QDir(QFileInfo(hill).absolutePath()).entryList({QStringLiteral(".*kxrestore*")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ClientBackup, TheMainDatasetAloneMakesTwoMembersWithoutSystemFlags)
{
    OpenMain();
    Exec(QStringLiteral("UPDATE Formulae SET SystemFlags = 'secret flags'"));
    const QString archive = Backups + QStringLiteral("Main.zip");
    // An old archive of the same name is replaced only by a whole new one.
    QFile old(archive);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old archive");
    old.close();
    Backup(archive, {QStringLiteral("Main Dataset")});
    TZipReader reader(archive);
    QStringList names;
    for (const TZipEntryInfo& e : reader.Entries())
        names << e.Name;
    EXPECT_EQ(names, (QStringList{"Backup.inf", "KWD tav.xml"}));
    const QString out = folder.File(QStringLiteral("out/"));
    QDir().mkpath(out);
    ASSERT_TRUE(reader.Extract(1, out + QStringLiteral("tav.xml")));
    QFile xml(out + QStringLiteral("tav.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray text = xml.readAll();
    EXPECT_TRUE(text.contains("<SourceVersion>7.2.9</SourceVersion>"));
    EXPECT_TRUE(text.contains("<Formulae>"));
    EXPECT_FALSE(text.toLower().contains("<systemflags>"));
    EXPECT_FALSE(text.contains("secret flags"));
    EXPECT_FALSE(QFileInfo::exists(PartialArchiveName(archive)));
}

// "Delete old archives" on a removable medium: with room for the new archive beside the old ones,
// they go only once it is whole; without room they go first, to make it. A write the file system
// refuses says which file, why, and what became of the old archives.
TEST_F(ClientBackup, OldArchivesGoOnlyOnceTheNewOneIsWholeWhereThereIsRoom)
{
    OpenMain();
    Volume.Kind = vkRemovable;
    Volume.Stick = Backups.chopped(1);
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    for (int i = 1; i <= 300; ++i)
        Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, %1, 'A gauge with a long name %1')").arg(i));
    const QString archive = Backups + QStringLiteral("Main.zip");
    const QStringList olds{Backups + QStringLiteral("Old one.zip"), Backups + QStringLiteral("OLD TWO.ZIP")};
    const auto writeOlds = [&] {
        for (const QString& old : olds) {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QFileInfo(old).fileName().toUtf8());
        }
        QFile::remove(archive);
    };
    const auto oldsThere = [&] {
        for (const QString& old : olds) {
            QFile f(old);
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != QFileInfo(old).fileName().toUtf8())
                return false;
        }
        return true;
    };
    const auto workFilesLeft = [&] { return QDir(Backups).entryList({QStringLiteral(".*kx*")}, QDir::Files | QDir::Hidden); };
    // The file system refuses every file that would grow past a few bytes while the archive is written.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto refuseWrites = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = saved;
        tight.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &tight);
    };
    const auto allowWrites = [&] { setrlimit(RLIMIT_FSIZE, &saved); };
    // Runs the backup from the form with the old archives to be removed; the form's messages.
    const auto backup = [&](const std::function<void()>& whileWriting) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
            auto* deleteOld = FindControl<TCheckBox>(&f, "cbDeleteOld");
            EXPECT_TRUE(deleteOld->isEnabled());
            deleteOld->SetChecked(true);
            FindControl<TCheckBox>(&f, "cbVerify")->SetChecked(true);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        // The file system takes writes again as soon as the run tells what happened.
        script.ExpectMessage().Handle([&](TModalRequest&) {
            setrlimit(RLIMIT_FSIZE, &saved);
            return mrOk;
        });
        const TFileStepProbe previous = SetFileStepProbe([&](const QString& step, const QString&) {
            if (step == QLatin1String("create") && whileWriting)
                whileWriting();
        });
        Main->RunCommand(QStringLiteral("BackupDataClick"), nullptr);
        SetFileStepProbe(previous);
        return script.Log().join(QLatin1Char('\n'));
    };

    struct Case {
        const char* what;
        qint64 free;
        bool refused;
        bool oldsAfter;
        const char* message;
    };
    const Case cases[] = {
        {"room for both, written", qint64(1) << 30, false, false, "Process Complete"},
        {"room for both, refused", qint64(1) << 30, true, true, "The older backup files of its folder were kept."},
        {"no room, written", 52000, false, false, "Process Complete"},
        {"no room, refused", 52000, true, false, "The older backup files of its folder had been removed to make room for it."},
    };
    for (const Case& c : cases) {
        writeOlds();
        Volume.Free = c.free;
        const QString shown = backup(c.refused ? std::function<void()>(refuseWrites) : std::function<void()>());
        allowWrites();
        EXPECT_TRUE(shown.contains(QLatin1String(c.message))) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(oldsThere(), c.oldsAfter) << c.what;
        EXPECT_EQ(QFileInfo::exists(archive), !c.refused) << c.what;
        EXPECT_EQ(workFilesLeft(), QStringList()) << c.what;
        if (c.refused) {
            EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(archive)) && shown.contains(QStringLiteral("could not be written: "))
                        && shown.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << c.what << ": " << shown.toStdString();
            continue;
        }
        TZipReader reader(archive);
        ASSERT_EQ(reader.Entries().size(), 2) << c.what;
        EXPECT_EQ(reader.Entries().at(1).Name, QStringLiteral("KWD tav.xml")) << c.what;
        EXPECT_EQ(QDir(Backups).entryList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files), QStringList{"Main.zip"}) << c.what;
    }
}

// An archive that cannot be read back to verify it is no backup: said so, and the old archive kept.
TEST_F(ClientBackup, AnArchiveThatCannotBeReadBackIsNoBackup)
{
    OpenMain();
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    for (int i = 1; i <= 300; ++i)
        Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, %1, 'A gauge with a long name %1')").arg(i));
    // Room to write the archive, not to take its files out again.
    Volume.Free = 100000;
    const QString archive = Backups + QStringLiteral("Main.zip");
    {
        QFile old(archive);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old archive");
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
        FindControl<TEdit>(&f, "edFName")->SetText(archive);
        FindControl<TCheckBox>(&f, "cbVerify")->SetChecked(true);
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
    script.ExpectMessage(QStringLiteral("cannot be extracted safely"));
    script.ExpectMessage(QStringLiteral("could not be written: it could not be read back to verify it"));
    Main->RunCommand(QStringLiteral("BackupDataClick"), nullptr);
    script.Verify();
    EXPECT_FALSE(script.Log().join(QLatin1Char('\n')).contains(QStringLiteral("Process Cancelled")));
    QFile kept(archive);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old archive"));
}

// The start removes the work files that ended runs left beside the datasets, the program's databases
// and the last backup folder; files of a run at work and the user's files stay.
TEST_F(ClientBackup, TheStartRemovesWhatEndedRunsLeftBesideTheDatasetsAndBackups)
{
    SetConfigString(clUser, QStringLiteral("BackupDir"), Backups);
    const QString data = GetDatabasePath();
    QDir().mkpath(data + QStringLiteral("Clients"));
    // A run of this computer whose temporary folder is gone: it ended, or the computer was restarted.
    const QString ended = QStringLiteral("Zz99Zz-") + WorkFileTag().section(QLatin1Char('-'), 1);
    const QStringList left{data + QStringLiteral("Clients/.CLIENT1.MDB.kxrestore-") + ended,
                           data + QStringLiteral("Clients/.CLIENT1.MDB.kxrestore-") + ended + QStringLiteral("-journal"),
                           data + QStringLiteral(".TAV.mdb.kxcopy-") + ended + QStringLiteral("-Ab12Cd"),
                           Backups + QStringLiteral(".Main.zip.kxpart-") + ended,
                           Backups + QStringLiteral(".Main.zip.kxpart-") + ended + QStringLiteral(".Qw12Er")};
    const QStringList kept{Backups + QStringLiteral("Main.zip"), Backups + QStringLiteral(".Main.zip.kxpart"),
                           data + QStringLiteral("Clients/CLIENT1.MDB"), WorkFileBeside(Backups + QStringLiteral("Now.zip"), QStringLiteral("kxpart"))};
    for (const QString& file : left + kept) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    }
    RemoveLeftWorkFiles();
    for (const QString& file : left)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// A backup XML file with a null number and the counts read back.
TEST_F(ClientBackup, NullNumbersAreWrittenEmptyAndCountsReadBack)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, AvgRain) VALUES (1, 1, 'Dry', NULL)"));
    const QString xml = folder.File(QStringLiteral("KWD tav.xml"));
    const QHash<QString, qint64> counts = WriteDatasetBackupXML(TavFile, xml);
    EXPECT_EQ(counts.value(QStringLiteral("raingauges")), 1);
    EXPECT_EQ(CountXMLRecords(xml), counts);
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const int at = text.indexOf(QStringLiteral("<RainGauges>"));
    ASSERT_GE(at, 0);
    const QString table = text.mid(at, text.indexOf(QStringLiteral("</RainGauges>")) - at);
    EXPECT_FALSE(table.contains(QStringLiteral("<AvgRain>0</AvgRain>"))) << table.toStdString();
}

// A row whose written columns are all null (SystemFlags is never written) is a record of empty fields
// in the file: it is counted as the table holds it, and the rows after it too, so that the backup of
// such a table verifies and the archive is written.
TEST_F(ClientBackup, ARowOfNullsIsCountedAndItsBackupVerifies)
{
    Exec(QStringLiteral("CREATE TABLE LooseNotes (A INTEGER, B TEXT(20), SystemFlags INTEGER)"));
    Exec(QStringLiteral("INSERT INTO LooseNotes (A, B) VALUES (1, 'first')"));
    Exec(QStringLiteral("INSERT INTO LooseNotes (SystemFlags) VALUES (4)"));
    Exec(QStringLiteral("INSERT INTO LooseNotes (A, B) VALUES (3, 'third')"));
    Exec(QStringLiteral("INSERT INTO TableList (TableName, IsBackup) VALUES ('LooseNotes', -1)"), TavQueriesDBName);
    ClearRegisteredTableLists();
    const QString xml = folder.File(QStringLiteral("KWD tav.xml"));
    const QHash<QString, qint64> counts = WriteDatasetBackupXML(TavFile, xml);
    EXPECT_EQ(counts.value(QStringLiteral("loosenotes")), 3);
    EXPECT_EQ(CountXMLRecords(xml), counts);
    const QString archive = Backups + QStringLiteral("Loose.zip");
    const QString catalogue = folder.File(QStringLiteral("Backup.inf"));
    {
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Version=1\r\n");
    }
    EXPECT_EQ(DoXMLZIPBackup({catalogue, TavFile}, archive, false, true, QStringLiteral("Backup")), 0);
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_EQ(TZipReader(archive).Entries().size(), 2);
}

// Dates with times are written so that a restore reads back the very value stored, a moment between
// whole seconds (the clock's, the server's) too, under any regional settings, while a reader that takes
// whole seconds (an older version's) still reads its date and time to the second.
TEST(BackupDateTimes, MomentsBetweenWholeSecondsReadBackAsStored)
{
    struct Case {
        const char* what;
        double value;
        const char* written; // under the usual settings; empty: not checked
    };
    const std::vector<Case> cases{
        {"a whole second", 46385.5, "2026-12-29T12:00:00"},
        {"a clock stamp to the millisecond", 46385.8572435185, ""},
        {"a server stamp to the microsecond", 46385.86723491898, ""},
        {"a moment just after midnight", 46386.0000000116, ""},
        {"a moment just before midnight", 46385.9999999884, ""},
    };
    const QChar separators[][3] = {{'/', ':', '.'}, {'-', '.', ','}};
    for (const auto& sep : separators) {
        FormatSettings.DateSeparator = sep[0];
        FormatSettings.TimeSeparator = sep[1];
        FormatSettings.DecimalSeparator = sep[2];
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " with '" + QString(sep[0]).toStdString() + "'";
            TMemTable table;
            table.FieldDefs().Add(QStringLiteral("Stamp"), ftDateTime);
            table.CreateTable();
            table.Append();
            table.FieldByName("Stamp")->SetAsDateTime(c.value);
            table.Post();
            TBackupExportXMLZIP writer;
            const QString text = writer.FieldText(table.FieldByName("Stamp"));
            // The files other parties read keep whole seconds.
            Exchange::TXMLExportBase others;
            EXPECT_EQ(others.FieldText(table.FieldByName("Stamp")).size(), 19) << what;
            if (*c.written && sep[0] == QLatin1Char('/')) {
                EXPECT_EQ(text, QString::fromLatin1(c.written)) << what;
            }
            EXPECT_EQ(Exchange::XMLDateTimeFromText(text), c.value) << what << ": " << text.toStdString();
            // A moment between whole seconds as a reader of whole seconds reads it (through the data
            // files' date conversion): the same second.
            if (text.size() != 19) {
                const double seconds = XMLDataReadDate(text, ftDateTime);
                EXPECT_LT(std::abs(seconds - c.value) * 86400.0, 1.0) << what << ": " << text.toStdString();
            }
        }
    }
    ResetFormatSettings();
}

// The restore form refuses what is not a backup of this system and restores nothing.
TEST_F(ClientBackup, FilesThatAreNotBackupsAreRefusedClearly)
{
    const QString catalogueOk = QStringLiteral("Version=1\r\nFileVersion=2\r\n\r\nbegin\r\n  FullDesc=Main, Main Dataset\r\n  FullPath=TAV.MDB\r\n"
                                               "  DataType=RECORDS\r\n  ChildName=Main\r\nend\r\n");
    const auto writeZip = [&](const QString& name, const QList<QPair<QString, QByteArray>>& entries) {
        const QString zip = Backups + name;
        QFile::remove(zip);
        TZipWriter writer(zip, true);
        int n = 0;
        for (const auto& [entry, bytes] : entries) {
            const QString file = folder.File(QStringLiteral("part%1")).arg(++n);
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            f.close();
            writer.AddFile(file, entry);
        }
        writer.Commit();
        return zip;
    };
    struct Case {
        const char* what;
        QString file;
        const char* message; // empty: refused without a list and without a message of its own
    };
    const QString good = writeZip(QStringLiteral("good.zip"), {{QStringLiteral("Backup.inf"), catalogueOk.toUtf8()},
                                                                {QStringLiteral("KWD tav.xml"), QByteArray("<root/>")}});
    QFile::copy(good, Backups + QStringLiteral("cut.zip"));
    {
        QFile cut(Backups + QStringLiteral("cut.zip"));
        cut.resize(cut.size() / 2);
    }
    QFile(folder.File(QStringLiteral("old.001"))).open(QIODevice::WriteOnly);
    QFile(folder.File(QStringLiteral("data.bak"))).open(QIODevice::WriteOnly);
    const QList<Case> cases = {
        {"truncated zip", Backups + QStringLiteral("cut.zip"), "No datasets found in this backup file?"},
        {"zip-slip name", writeZip(QStringLiteral("slip.zip"), {{QStringLiteral("Backup.inf"), catalogueOk.toUtf8()},
                                                                 {QStringLiteral("../../evil.xml"), QByteArray("x")}}),
         "cannot be extracted safely"},
        {"newer backup version", writeZip(QStringLiteral("newer.zip"), {{QStringLiteral("Backup.inf"), ("BackupVersion=1.1\r\n" + catalogueOk).toUtf8()}}),
         "cannot be imported in to this version"},
        {"file version not a number", writeZip(QStringLiteral("abc.zip"), {{QStringLiteral("Backup.inf"), QString(catalogueOk).replace("FileVersion=2", "FileVersion=abc").toUtf8()}}),
         "No datasets found in this backup file?"},
        {"no catalogue", writeZip(QStringLiteral("nocat.zip"), {{QStringLiteral("KWD tav.xml"), QByteArray("<root/>")}}),
         "No datasets found in this backup file?"},
        {"catalogue naming no dataset", writeZip(QStringLiteral("nodataset.zip"), {{QStringLiteral("Backup.inf"), QByteArray("Version=1\r\nFileVersion=2\r\n\r\nbegin\r\n  DataType=RECORDS\r\nend\r\n")},
                                                                                    {QStringLiteral("KWD tav.xml"), QByteArray("<root/>")}}),
         "No datasets found in this backup file?"},
        {"crop QA export", writeZip(QStringLiteral("qa.zip"), {{QStringLiteral("Backup.inf"), QString(catalogueOk).replace("DataType=RECORDS", "DataType=CROPQADATA").toUtf8()}}),
         "Crop QA Data export file"},
        {"old format", folder.File(QStringLiteral("old.001")), "format no longer supported"},
        {"other file", folder.File(QStringLiteral("data.bak")), "is not a recognized backup?!"},
    };
    const QStringList mainRows = FileRows(TavFile, QStringLiteral("SELECT COUNT(*) FROM RainGauges"));
    for (const Case& c : cases) {
        CreateGlobalFileIO();
        Tpt_RestoreDataForm form;
        form.WorkFolder = GlobalFileIO()->TempFolder() + QStringLiteral("catalogue/");
        Dialogs.Shown.clear();
        form.edFName->SetText(c.file);
        EXPECT_FALSE(form.ValidFile) << c.what;
        EXPECT_EQ(form.Datasets->Count(), 0) << c.what;
        EXPECT_FALSE(form.btOK->isEnabled()) << c.what;
        EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QLatin1String(c.message))) << c.what << ": " << Dialogs.Shown.join('\n').toStdString();
        FreeGlobalFileIO();
    }
    // The good archive is read.
    CreateGlobalFileIO();
    {
        Tpt_RestoreDataForm form;
        form.WorkFolder = GlobalFileIO()->TempFolder() + QStringLiteral("catalogue/");
        form.edFName->SetText(good);
        EXPECT_TRUE(form.ValidFile);
        EXPECT_EQ(form.Datasets->Count(), 1);
    }
    FreeGlobalFileIO();
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT COUNT(*) FROM RainGauges")), mainRows);
}

TEST(RestoreMembers, CatalogueFullPathsNameOnlyTheirOwnFile)
{
    struct Case {
        const char* path;
        const char* member; // empty: refused
    };
    for (const Case c : {Case{"C:\\TAV\\Data\\TAV.MDB", "KWD TAV.xml"}, Case{"/home/ann/.local/share/TAV/Clients/CLIENT3.MDB", "KWD CLIENT3.xml"},
                         Case{"CLIENT12.mdb", "KWD CLIENT12.xml"}, Case{"..\\..\\x.mdb", ""}, Case{"/data/../etc/passwd", ""},
                         Case{"C:\\TAV\\", ""}, Case{"C:\\TAV\\*.mdb", ""}, Case{"", ""}}) {
        QString refusal;
        const QString member = RestoreMemberName(QString::fromLatin1(c.path), &refusal);
        EXPECT_EQ(member, QString::fromLatin1(c.member)) << c.path;
        EXPECT_EQ(refusal.isEmpty(), member.isEmpty() == false) << c.path;
    }
}

TEST(ClientNames, CharactersThatCannotStandInAFileNameAreRefused)
{
    for (const QChar c : QStringLiteral("\";./:*?\\|<>"))
        EXPECT_FALSE(ClientNameCharAllowed(c)) << QString(c).toStdString();
    for (const QChar c : QStringLiteral("aZ9 -_'&()"))
        EXPECT_TRUE(ClientNameCharAllowed(c)) << QString(c).toStdString();
    EXPECT_FALSE(ClientNameCharAllowed(QChar(0xE9)));
}

} // namespace

namespace {

TEST_F(ClientBackup, OnlyAnAdministratorDeletesAClientWithItsDatasetAndLogRows)
{
    OpenMain();
    ASSERT_EQ(AddClient(QStringLiteral("Gone Farm"), false), 3);
    const QString file = [] {
        QString path;
        GetDBPathForClientID(3, path);
        return path;
    }();
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    Exec(QStringLiteral("INSERT INTO BackupLog (ClientID, LoggedIn) VALUES (3, 0)"));
    // A user who is not an administrator is not offered Delete.
    SetUserIsAdmin(false);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([](TForm& f) {
            EXPECT_FALSE(FindControl<TButton>(&f, "btnDelete")->isVisibleTo(&f));
        }).Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
    }
    SetUserIsAdmin(true);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([](TForm& f) {
            auto* list = FindControl<TListBox>(&f, "lbxNames");
            ASSERT_EQ(list->Count(), 1);
            list->SetItemIndex(0);
            list->OnClick(list);
            ClickFormButton(f, QStringLiteral("btnDelete"));
            EXPECT_EQ(list->Count(), 0);
        }).Click(QStringLiteral("btnClose"));
        script.ExpectMessage(QStringLiteral("Are you sure you want to delete Client")).Answer(mrYes);
        Main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = 3"), TavCBDBName), QStringList{"0"});
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM BackupLog WHERE ClientID = 3")), QStringList{"0"});
}

// Client Selection's Delete asks first; a client whose file another program has open, named through
// another row in another spelling, is refused with the message naming the client that has it, the
// list, the rows and the backup log kept. With the other program gone only the row goes: the file
// stays with the client whose row names it.
TEST_F(ClientBackup, ClientSelectionRefusesToDeleteADatasetAnotherProgramHasOpen)
{
    OpenMain();
    ASSERT_EQ(AddClient(QStringLiteral("Hill Farm"), false), 3);
    QString file;
    GetDBPathForClientID(3, file);
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    // An older registry row for the same file, spelt another way.
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID) VALUES (4, 'TAV.MDB', '../Clients/%1', "
                        "'CLIENT', 'Hill Copy', '{4C1E0000-0000-0000-0000-000000000004}')")
             .arg(QFileInfo(file).fileName()),
         TavCBDBName);
    Exec(QStringLiteral("INSERT INTO BackupLog (ClientID, LoggedIn) VALUES (4, 0)"));
    const auto deleteCopy = [&](const std::function<void(TTestScript&)>& after) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([](TForm& f) {
            auto* list = FindControl<TListBox>(&f, "lbxNames");
            ASSERT_EQ(list->Count(), 2);
            ASSERT_EQ(list->Items().Strings(1), QStringLiteral("Hill Farm"));
            list->SetItemIndex(0);
            list->OnClick(list);
            ClickFormButton(f, QStringLiteral("btnDelete"));
        }).Click(QStringLiteral("btnClose"));
        script.ExpectMessage(QStringLiteral("Are you sure you want to delete Client...\n\n'Hill Copy'")).Answer(mrYes);
        after(script);
        Main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
        script.Verify();
    };
    ASSERT_FALSE(IsDatabaseFileOpen(file));
    {
        TestSupport::OtherProgram other([&](TestSupport::OtherProgram& me) {
            TDbConnectParams p;
            p.Database = file;
            TDbConnectionPtr c = SqliteEngine().Connect(p);
            c->Execute(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (3, 4001, 'Written elsewhere')"));
            me.Ready();
            me.WaitForWord();
            return 0;
        });
        ASSERT_TRUE(other.WaitUntilReady());
        deleteCopy([&](TTestScript& script) {
            script.ExpectMessage(QStringLiteral("Its file \"%1\" is the dataset of the client \"Hill Farm\", in use by another program (process %2). "
                                                "Close it there first.")
                                     .arg(QDir::toNativeSeparators(QFileInfo(file).canonicalFilePath()))
                                     .arg(other.Pid()));
        });
        EXPECT_EQ(other.Finish(), 0);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM ClientBudget WHERE ID >= 3 ORDER BY ID"), TavCBDBName), (QStringList{"3", "4"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM BackupLog WHERE ClientID = 4")), QStringList{"1"});
    EXPECT_EQ(FileRows(file, QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = 4001")), QStringList{"Written elsewhere"});

    deleteCopy([](TTestScript&) {});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM ClientBudget WHERE ID >= 3 ORDER BY ID"), TavCBDBName), QStringList{"3"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM BackupLog WHERE ClientID = 4")), QStringList{"0"});
    EXPECT_EQ(FileRows(file, QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = 4001")), QStringList{"Written elsewhere"});
}

} // namespace

namespace {

// The offer of a backup when the program closes: Yes opens the Backup Data form on the main dataset,
// its archive is written, and it restores what the dataset held at the close.
TEST_F(ClientBackup, TheBackupOfferedAtExitWritesAnArchiveThatRestores)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, AvgRain) VALUES (1, 5, 'At the close', 2.5)"));
    const QStringList before = Rows(QString::fromLatin1(GaugeRows));
    OpenMain();
    ProgramOptions.BackupOnExit = true;
    const QString archive = Backups + QStringLiteral("Exit.zip");
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Would you like to backup your data now?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            EXPECT_EQ(FindControl<TListBox>(&f, "Datasets")->Items().Strings(0), QStringLiteral("Main, Main Dataset"));
            EXPECT_TRUE(FindControl<TEdit>(&f, "edFName")->Text().endsWith(QStringLiteral(".ZIP")));
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        EXPECT_TRUE(Main->close());
        script.Verify();
    }
    ASSERT_TRUE(QFileInfo(archive).isFile());

    // The next start: the dataset changed, then the archive restored over it.
    delete Main;
    Main = nullptr;
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    OpenMain();
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Changed' WHERE GaugeID = 5"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 6, 'After')"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) {
            FindControl<TEdit>(&f, "edFName")->SetText(archive);
            auto* list = FindControl<TListBox>(&f, "Datasets");
            ASSERT_EQ(list->Count(), 1);
            list->SetItemIndex(0);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectForm(QStringLiteral("RestoreDatasetOptions")).Click(QStringLiteral("btnOk"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("RestoreDataClick"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(CurrentClientID(), 1);
    EXPECT_EQ(FileRows(TavFile, QString::fromLatin1(GaugeRows)), before) << "the main dataset's own file is restored";
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("TAV.MDB")))) << "no second main dataset beside it";
}

} // namespace
