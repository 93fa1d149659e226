// The restore run's choices, each on a backup made by the program: where a dataset goes, what a partial
// restore keeps, how values and rejected rows come back, and what a new client takes of the main
// dataset's lists.

#include "Exchange/Backup/fmClientAdd.h"
#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Backup/pt_BackupData.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Exchange/Backup/pt_RestoreProgress.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/DatasetFileRows.h"
#include "tests/Support/OtherProgram.h"
#include "tests/Support/TableDigest.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A test builds its rows, has MakeBackup write the archive, changes the rows so that a restored
// value differs from a kept one, scripts the dialogs it expects in their order, calls Restore and
// then reads the dataset files back. The catalogue last read is state shared between MakeBackup,
// Rewrite, Choose and Restore.
class RestoreRun : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        // The base comes first because OnServer and folder, used below, belong to it. GTEST_SKIP
        // returns from SetUp at once: the test body does not run, but TearDown still does.
        MaintenanceFixture::SetUp();
        if (OnServer())
            GTEST_SKIP() << "the file editions' dataset files; the server editions' backup and restore are tested by ServerEditionBackup";
        Volume.Kind = vkFixed;
        // The trailing slash is needed, as MakeBackup puts the archive name straight after this
        // text.
        Backups = folder.File(QStringLiteral("Backups/"));
        QDir().mkpath(Backups);
    }
    void TearDown() override
    {
        // MakeBackup and Restore free the object themselves when they run to their end, so this
        // call normally finds nothing left to free. It comes before the base's TearDown, while the
        // fixture still stands.
        FreeGlobalFileIO();
        MaintenanceFixture::TearDown();
    }

    // Gives one text per row, its columns joined by a bar and a null written as NULL: a SundID of
    // 4242 beside the flags text reads "4242|flags". The expected lists in the tests are written
    // in that form.
    QStringList FileRows(const QString& file, const QString& sql) { return DatasetFile::Rows(file, sql); }
    void FileExec(const QString& file, const QString& sql) { DatasetFile::Exec(file, sql); }

    // A client dataset registered under the name: a copy of the main file.
    int AddClientFile(int id, const QString& name)
    {
        // Clients count from ID 3 while their files count from 1, so ID 3 gets CLIENT1.MDB and ID
        // 4 gets CLIENT2.MDB. The ChildMDB column below is built from the same difference and has
        // to agree with it.
        const QString file = folder.File(QStringLiteral("Clients/CLIENT%1.MDB")).arg(id - 2);
        QDir().mkpath(folder.File(QStringLiteral("Clients")));
        // The program's connections are closed before the copy, so the main file is not copied
        // from under an open one.
        CloseAllDatabases();
        // QFile::copy does not overwrite an existing file, so an ID can be added once per test.
        QFile::copy(TavFile, file);
        // The ID fills both places marked %1, so ID 3 is registered with the GUID {GUID-3}. The
        // name goes into the SQL as it is and must therefore hold no apostrophe.
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID) VALUES "
                            "(%1, 'TAV.MDB', 'CLIENT%2.MDB', 'CLIENT', '%3', '{GUID-%1}')")
                 .arg(id)
                 .arg(id - 2)
                 .arg(name),
             TavCBDBName);
        // The copy still carries the main dataset's Formulae row. It gets the GUID just registered
        // for it and a SundID of its own, 103 for ID 3, so that file and registry agree and the
        // datasets can be told apart.
        FileExec(file, QStringLiteral("UPDATE Formulae SET GUID = '{GUID-%1}', SundID = %2").arg(id).arg(100 + id));
        return id;
    }
    QString PathOf(int id)
    {
        QString path;
        GetDBPathForClientID(id, path);
        return path;
    }

    // The program's backup of the datasets, its catalogue read as the restore form reads it.
    QString MakeBackup(const QList<int>& ids, const QString& name)
    {
        // The object must exist before its CatalogFileName is set and must last until the zip is
        // written. It is freed again before the catalogue is read back, so that Restore starts
        // with a fresh one.
        CreateGlobalFileIO();
        QList<TClientObj*> datasets;
        QStringList files;
        // The objects serve the writing of the catalogue and are deleted straight after it. The
        // last argument is 1 for the main dataset and 2 for a client.
        for (int id : ids)
            datasets << new TClientObj(GetClientNameForID(id), id, id == 1 ? 1 : 2);
        // The catalogue goes first in the list and the datasets follow in the order of the IDs.
        // Extract(0, ...) below counts on the catalogue being the first entry of the archive.
        files << WriteBackupCatalog(datasets);
        GlobalFileIO()->CatalogFileName = files.first();
        for (int id : ids)
            files << PathOf(id);
        qDeleteAll(datasets);
        const QString archive = Backups + name;
        EXPECT_EQ(DoXMLZIPBackup(files, archive, false, true, QStringLiteral("Backup")), 0);
        FreeGlobalFileIO();
        // The catalogue as the restore form leaves it.
        TZipReader reader(archive);
        const QString catalogue = folder.File(QStringLiteral("Backup.inf"));
        EXPECT_TRUE(reader.Extract(0, catalogue));
        int fileVersion = 0;
        double backupVersion = 0;
        // Reading the catalogue loads the values that GetCatalogValue hands to Choose. A test that
        // makes several backups therefore restores by the catalogue read last, not by the one in
        // the archive it names.
        ReadBackupCatalog(catalogue, fileVersion, backupVersion);
        return archive;
    }
    // The catalogue's datasets of those names, with their blocks.
    void Choose(TStringList& list, const QStringList& names)
    {
        // Looks through blocks 1 to 9 and stores the block number as the entry's object, which
        // ties the name to its dataset in the archive. A name found in no block adds nothing, and
        // one found in two blocks is added twice.
        for (const QString& name : names)
            for (int block = 1; block < 10; ++block)
                if (GetCatalogValue(QStringLiteral("ChildName"), block) == name)
                    list.AddObject(name, IntToObj(block));
    }
    // By default a whole restore is run and the target is left to the dialogs. Rainfall alone
    // takes all = false with rainfall = true, and autoReplace settles the target without
    // RestoreDatasetOptions. The archive must be the one whose catalogue was read last, because
    // Choose finds the blocks there.
    bool Restore(const QString& archive, const QStringList& names, bool all = true, bool rainfall = false, bool autoReplace = false)
    {
        TStringList list;
        Choose(list, names);
        CreateGlobalFileIO();
        // The list is passed by address and lives until the run is over. The flags written as
        // plain false stay off in every test here.
        const bool result = RunRestore(archive, &list, all, false, false, rainfall, false, autoReplace);
        FreeGlobalFileIO();
        return result;
    }

    // Replaces a text in a member of the archive (the archive written again whole).
    void Rewrite(const QString& archive, const QString& member, const QByteArray& from, const QByteArray& to)
    {
        // The ASSERT inside the lambda leaves the lambda alone. A text that is not found marks the
        // test as failed, but the member is still written back unchanged and the test goes on.
        // Where the text occurs several times, each occurrence is replaced.
        Rewrite(archive, member, [&](QByteArray& text) {
            ASSERT_TRUE(text.contains(from)) << from.toStdString();
            text.replace(from, to);
        });
    }
    // Changes a member of the archive as the change says (the archive written again whole).
    void Rewrite(const QString& archive, const QString& member, const std::function<void(QByteArray&)>& change)
    {
        const QString work = folder.File(QStringLiteral("rewrite/"));
        // Emptied first, since a test may rewrite twice and members of an earlier pass must not
        // linger.
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        // The names keep the order of the entries, so the catalogue is again the first entry of
        // the new archive.
        QStringList names;
        {
            // The block ends the reader's life, and with it its hold on the archive, before that
            // file is removed and written anew.
            TZipReader reader(archive);
            for (const TZipEntryInfo& e : reader.Entries()) {
                ASSERT_TRUE(reader.Extract(e.Index, work + e.Name));
                names << e.Name;
            }
        }
        QFile file(work + member);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        change(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        QFile::remove(archive);
        TZipWriter writer(archive, true);
        for (const QString& name : names)
            writer.AddFile(work + name, name);
        writer.Commit();
        // The catalogue as the restore form would read it now.
        int fileVersion = 0;
        double backupVersion = 0;
        // A change may have been made to Backup.inf itself. Without this second reading, Choose
        // and the restore would still go by the catalogue as MakeBackup read it.
        ReadBackupCatalog(work + QStringLiteral("Backup.inf"), fileVersion, backupVersion);
    }

    TFakeVolume Volume;
    // The folder for the archives, ending in a slash.
    QString Backups;
};

// The script holds the progress window and the closing message and no RestoreDatasetOptions, so
// the target must be settled without a question.
TEST_F(RestoreRun, WithoutMultiClientTheMainDatasetIsReplacedWithoutAsking)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 1, 'Backed up')"));
    // Two values of the settings row that are checked after the restore, to show that the row
    // comes back with its dataset.
    Exec(QStringLiteral("UPDATE Formulae SET SystemFlags = 'flags', SundID = 4242"));
    const QString archive = MakeBackup({1}, QStringLiteral("main.zip"));
    // Changed after the backup, so that "Backed up" can come from nowhere but the archive. The
    // tests below use the same device.
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Changed'"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete"));
    EXPECT_TRUE(Restore(archive, {QStringLiteral("Main")}));
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"Backed up"});
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT SundID, SystemFlags FROM Formulae")), QStringList{"4242|flags"});
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT Value1 FROM Config WHERE Domain = 'TAV6DB'")), QStringList{"1"});
    // The count of one shows that the dataset was replaced in place and no second one was
    // registered beside it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM ClientBudget"), TavCBDBName), QStringList{"1"});
}

TEST_F(RestoreRun, AutoReplaceCreateMakesANewClientForAnUnknownName)
{
    EditionFlags.UseMultiClient = true;
    AddClientFile(3, QStringLiteral("River Farm"));
    const QString archive = MakeBackup({3}, QStringLiteral("river.zip"));
    // On another computer the name is not registered.
    Exec(QStringLiteral("DELETE FROM ClientBudget WHERE ID = 3"), TavCBDBName);
    // With its registry row gone, ID 3 no longer leads to its file, so the path is built from the
    // folder of the main dataset. The file has to go too, so that the name CLIENT1.MDB is free for
    // the new client.
    QFile::remove(PathOf(1).section('/', 0, -2) + QStringLiteral("/Clients/CLIENT1.MDB"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete"));
    // The last argument turns on autoReplace, and accordingly the script expects no
    // RestoreDatasetOptions.
    EXPECT_TRUE(Restore(archive, {QStringLiteral("River Farm")}, true, false, true));
    const QStringList row = Rows(QStringLiteral("SELECT ID, ChildType, ChildMDB FROM ClientBudget WHERE ChildName = 'River Farm'"), TavCBDBName);
    ASSERT_EQ(row.size(), 1);
    // The new ID is held to the client range, 3 and up, and not to an exact number. The file name
    // is exact, because CLIENT1 was freed above.
    EXPECT_GE(row[0].section('|', 0, 0).toInt(), 3);
    EXPECT_EQ(row[0].section('|', 1), QStringLiteral("CLIENT|CLIENT1.MDB"));
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("Clients/CLIENT1.MDB"))).isFile());
}

// The datasets are handled in the order of the list, and the target question is put once for each.
// Cancelling the second gives a false result, yet what the first one got back is not undone.
TEST_F(RestoreRun, ASecondTargetCancelledLeavesTheFirstRestoredAndNoProcessComplete)
{
    EditionFlags.UseMultiClient = true;
    AddClientFile(3, QStringLiteral("North"));
    AddClientFile(4, QStringLiteral("South"));
    FileExec(PathOf(3), QStringLiteral("DELETE FROM RainGauges; INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (3, 1, 'North gauge')"));
    FileExec(PathOf(4), QStringLiteral("DELETE FROM RainGauges; INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (4, 1, 'South gauge')"));
    const QString archive = MakeBackup({3, 4}, QStringLiteral("two.zip"));
    FileExec(PathOf(3), QStringLiteral("UPDATE RainGauges SET Gauge = 'changed'"));
    FileExec(PathOf(4), QStringLiteral("UPDATE RainGauges SET Gauge = 'changed'"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    // The scripted answers are used up in order: OK belongs to North and Cancel to South.
    script.ExpectForm(QStringLiteral("RestoreDatasetOptions")).Click(QStringLiteral("btnOk"));
    script.ExpectForm(QStringLiteral("RestoreDatasetOptions")).Click(QStringLiteral("btnCancel"));
    EXPECT_FALSE(Restore(archive, {QStringLiteral("North"), QStringLiteral("South")}));
    EXPECT_FALSE(script.Log().join('\n').contains(QStringLiteral("Process Complete")));
    EXPECT_EQ(FileRows(PathOf(3), QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"North gauge"});
    EXPECT_EQ(FileRows(PathOf(4), QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"changed"});
}

// The archive holds gauge 1 with 1.5. Afterwards that value becomes 7 and a second gauge is added,
// so the expected single row "1|1.5" shows both that the value came back and that the table was
// replaced rather than merged.
TEST_F(RestoreRun, RainfallAloneKeepsTheOtherTablesAndReadsNumbersUnderACommaSeparator)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, AvgRain) VALUES (1, 1, 'Gauge', 1.5)"));
    const QString archive = MakeBackup({1}, QStringLiteral("rain.zip"));
    Exec(QStringLiteral("UPDATE RainGauges SET AvgRain = 7"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 2, 'Later')"));
    // A table outside the rainfall set, with a row the archive does not hold. A restore that
    // reached this table would take the row away.
    Exec(QStringLiteral("INSERT INTO PdkGrowthRates (ClientID, PdkID, TheMonth, PGR) VALUES (1, 5, 3, 12.5)"));
    // Set after the backup, so the archive has the point as its decimal sign while the program
    // runs with a comma. Reading 1.5 must not depend on this setting.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete"));
    EXPECT_TRUE(Restore(archive, {QStringLiteral("Main")}, false, true));
    // The setting is global and would reach later tests. It is put back before the checks, which
    // are EXPECTs up to this point, so a failed restore does not skip the reset.
    ResetFormatSettings();
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT GaugeID, AvgRain FROM RainGauges")), QStringList{"1|1.5"});
    // A crop table written after the backup keeps its row.
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT PdkID, PGR FROM PdkGrowthRates")), QStringList{"5|12.5"});
}

TEST_F(RestoreRun, ARowTheDatabaseRejectsIsLoggedAndTheOthersRestored)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 1, 'One')"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 2, 'Two')"));
    const QString archive = MakeBackup({1}, QStringLiteral("dup.zip"));
    // The archive's second gauge takes the first one's key.
    const QString work = folder.File(QStringLiteral("dup/"));
    QDir().mkpath(work);
    {
        TZipReader reader(archive);
        for (const TZipEntryInfo& e : reader.Entries())
            ASSERT_TRUE(reader.Extract(e.Index, work + e.Name));
    }
    QFile xml(work + QStringLiteral("KWD tav.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QByteArray text = xml.readAll();
    xml.close();
    // Both gauges now carry the key (1, 1). The first goes in and the second is turned away as a
    // duplicate, so "Two" must show up in the log and not in the table.
    text.replace("<GaugeID>2</GaugeID>", "<GaugeID>1</GaugeID>");
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
    xml.write(text);
    xml.close();
    QFile::remove(archive);
    {
        TZipWriter writer(archive, true);
        // The catalogue must be the first entry, as in the archive the program wrote. Its text is
        // unchanged, so the reading made by MakeBackup still holds.
        writer.AddFile(work + QStringLiteral("Backup.inf"), QStringLiteral("Backup.inf"));
        writer.AddFile(work + QStringLiteral("KWD tav.xml"), QStringLiteral("KWD tav.xml"));
        writer.Commit();
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    // A rejected row does not stop the run: the error message comes first, then the log window,
    // then "Process Complete", and Restore still returns true.
    script.ExpectMessage(QStringLiteral("Errors were encountered restoring dataset(s)."));
    script.ExpectForm(QStringLiteral("frmImportLog")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Process Complete"));
    EXPECT_TRUE(Restore(archive, {QStringLiteral("Main")}));
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT GaugeID, Gauge FROM RainGauges")), QStringList{"1|One"});
    QFile log(GetUserPath() + QStringLiteral("RestoreLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(log.readAll());
    // The log has to name the table, the values of the lost row and the function at work, so that
    // the user can enter the row again by hand.
    EXPECT_TRUE(line.contains(QStringLiteral("RainGauges : "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Gauge = Two"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Function : FillMDBFromXMLFile()"))) << line.toStdString();
}

// A member whose value its column cannot take (an impossible date, a number that is none) is refused
// naming its line, table and field: no day is made up and no value dropped, and the dataset is left as
// it was.
TEST_F(RestoreRun, AValueItsColumnCannotTakeRefusesTheWholeRestoreNamingIt)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, AvgRain, LBAM) VALUES (1, 1, 'One', 1.5, 45000)"));
    const QString archive = MakeBackup({1}, QStringLiteral("values.zip"));
    const QString work = folder.File(QStringLiteral("values/"));
    QDir().mkpath(work);
    {
        TZipReader reader(archive);
        for (const TZipEntryInfo& e : reader.Entries())
            ASSERT_TRUE(reader.Extract(e.Index, work + e.Name));
    }
    QFile xml(work + QStringLiteral("KWD tav.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // The member as the backup wrote it is kept as the master copy. Each case starts from it, so
    // that one case's bad value does not carry over into the next.
    const QByteArray sound = xml.readAll();
    xml.close();
    // The whole date element is cut out of the member, so the test need not know how the backup
    // writes the date 45000. The 7 is the length of the closing tag </LBAM>, which belongs to the
    // piece.
    const QByteArray date = sound.mid(sound.indexOf("<LBAM>"), sound.indexOf("</LBAM>") - sound.indexOf("<LBAM>") + 7);
    ASSERT_FALSE(date.isEmpty());
    struct Case {
        const char* what;
        QByteArray from, to;
        const char* field;
    };
    const std::vector<Case> cases{
        {"an impossible date", date, "<LBAM>31/02/2023</LBAM>", "LBAM"},
        {"a date that is not one", date, "<LBAM>someday</LBAM>", "LBAM"},
        {"a number that is not one", "<AvgRain>1.5</AvgRain>", "<AvgRain>lots</AvgRain>", "AvgRain"},
    };
    // One change serves all the cases. As each restore must be refused, the dataset still reads
    // "changed" at the start of the next, whereas a row taken from the archive would read "One".
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'changed'"));
    for (const Case& c : cases) {
        QByteArray text = sound;
        ASSERT_TRUE(text.contains(c.from)) << c.what;
        text.replace(c.from, c.to);
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        xml.write(text);
        xml.close();
        const qsizetype at = text.indexOf(c.to);
        const int line = int(text.left(at).count('\n')) + 1;
        QFile::remove(archive);
        {
            TZipWriter writer(archive, true);
            writer.AddFile(work + QStringLiteral("Backup.inf"), QStringLiteral("Backup.inf"));
            writer.AddFile(work + QStringLiteral("KWD tav.xml"), QStringLiteral("KWD tav.xml"));
            writer.Commit();
        }
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QStringLiteral("Unable to copy file ..."));
        Restore(archive, {QStringLiteral("Main")});
        const QString shown = script.Log().join('\n');
        EXPECT_TRUE(shown.contains(QStringLiteral("line %1, table RainGauges, field %2").arg(line).arg(QLatin1String(c.field))))
            << c.what << "\n" << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Process Complete"))) << c.what;
        // The gauge text shows that the row was not replaced, and 1.5 that the bad number left no
        // trace. The date column is not part of this check.
        EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT GaugeID, Gauge, AvgRain FROM RainGauges")), QStringList{"1|changed|1.5"}) << c.what;
    }
}

// A backup of a newer program: a table and a column this program does not know are named before any
// table is touched; No leaves the dataset as it was, Yes restores the rest and says what was left out.
TEST_F(RestoreRun, ABackupOfANewerSchemaNamesWhatItLeavesOut)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 1, 'Backed up')"));
    const QString archive = MakeBackup({1}, QStringLiteral("newer.zip"));
    // The unknown column is put into a record the program does know, with the line ends the member
    // uses. The second rewrite works on the archive this one leaves, so both additions end up in
    // it.
    Rewrite(archive, QStringLiteral("KWD tav.xml"), "<Gauge>Backed up</Gauge>", "<Gauge>Backed up</Gauge>\r\n        <Altitude>120</Altitude>");
    Rewrite(archive, QStringLiteral("KWD tav.xml"), "  </tables>",
            "    <SoilProbes>\r\n      <record>\r\n        <ProbeID>1</ProbeID>\r\n      </record>\r\n    </SoilProbes>\r\n  </tables>");
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Changed'"));
    const QStringList before = FileRows(TavFile, QStringLiteral("SELECT GaugeID, Gauge FROM RainGauges"));
    // The expected wording puts the column before the table, one to a line. The same text must
    // appear in the question and again in the closing message.
    const QString question = QStringLiteral("the column Altitude of the table RainGauges\nthe table SoilProbes");
    // No has to come first, because it leaves the dataset as it was and the pass with Yes can
    // start from the same rows. The other way round, "before" would no longer hold.
    for (const TModalResult answer : {mrNo, mrYes}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        // The handler runs while the question is open, which is the moment to see that the table
        // still has its rows. What it returns is the user's answer.
        script.ExpectMessage(QStringLiteral("does not know")).Handle([&](TModalRequest& r) {
            EXPECT_TRUE(r.Text.contains(question)) << r.Text.toStdString();
            // Nothing of the dataset is touched while the user decides.
            EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT GaugeID, Gauge FROM RainGauges")), before);
            return answer;
        });
        // The closing message is scripted for Yes alone, since a declined restore ends without it.
        if (answer == mrYes)
            script.ExpectMessage(QStringLiteral("Process Complete")).Handle([&](TModalRequest& r) {
                EXPECT_TRUE(r.Text.contains(QStringLiteral("Left out")) && r.Text.contains(question)) << r.Text.toStdString();
                return mrOk;
            });
        EXPECT_EQ(Restore(archive, {QStringLiteral("Main")}), answer == mrYes);
        script.Verify();
        EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT GaugeID, Gauge FROM RainGauges")),
                  answer == mrYes ? QStringList{"1|Backed up"} : before);
    }
}

TEST_F(RestoreRun, DecliningTheLoggedOutWarningKeepsTheTarget)
{
    EditionFlags.UseDataMerging = true;
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 1, 'Backed up')"));
    Exec(QStringLiteral("DELETE FROM Config WHERE Domain = 'LoggedOut'"));
    // The Config row marks the dataset as logged out, and the BackupLog row beside it has LoggedIn
    // at 0. Both are written before the backup and are still in the target when the restore asks.
    Exec(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (1, 'LoggedOut', '1')"));
    Exec(QStringLiteral("INSERT INTO BackupLog (ClientID, LoggedIn, LastPrimaryID, DateTimeLoggedOut) VALUES (1, 0, 999999999, 40000)"));
    const QString archive = MakeBackup({1}, QStringLiteral("out.zip"));
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Current'"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    // No ends the run: Restore gives false, and "Current", written after the backup, stays.
    script.ExpectMessage(QStringLiteral("currently Logged Out")).Answer(mrNo);
    EXPECT_FALSE(Restore(archive, {QStringLiteral("Main")}));
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"Current"});
}

TEST_F(RestoreRun, ARestoreOverTheMainDatasetNeedsAnAdministrator)
{
    // The backup is made while the user still has the rights, so that it is the restore that meets
    // the missing one.
    const QString archive = MakeBackup({1}, QStringLiteral("rights.zip"));
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 5, 'Current')"));
    SetUserIsAdmin(false);
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("do not have the right"));
    EXPECT_FALSE(Restore(archive, {QStringLiteral("Main")}));
    // Given back before anything else is checked, as the right is a setting of the whole program.
    // The check above is an EXPECT so that a failure there still reaches this line.
    SetUserIsAdmin(true);
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"Current"});
}

TEST_F(RestoreRun, ANewClientWithoutTheListsTakesOnlyTheBuiltInRows)
{
    EditionFlags.UseMultiClient = true;
    // Rows of the user's own for two lists: a unit with UserDefined set (-1 is true) and an
    // operation numbered 40, above the range 0 to 12 that the checks below take as built in.
    Exec(QStringLiteral("INSERT INTO Units (UnitID, Unit, UserDefined) VALUES (88001, 'my own unit', -1)"));
    Exec(QStringLiteral("INSERT INTO MachOps (MachOpID, Description) VALUES (40, 'my own operation')"));
    // The main dataset's counter is raised far above the IDs in use, so that a counter copied from
    // it would show in the new file.
    Exec(QStringLiteral("UPDATE Formulae SET PrimaryID = 5000000"));
    OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([](TForm& f) {
        // The dot in the typed name is deliberate: the client is registered as "BareFarm", without
        // it.
        SimulateTyping(FindControl<TDBEdit>(&f, "edtChildName"), QStringLiteral("Bare.Farm"));
        // Unticks the first option of the dialog, so the new client is made without the main
        // dataset's lists.
        FindControl<TCheckListBox>(&f, "clbOptions")->SetChecked(0, false);
    }).Click(QStringLiteral("btnOK"));
    script.ExpectForm(QStringLiteral("fmProgress"));
    Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
    // The program has moved to the new client, whose ID is 3, the first one after the main
    // dataset's range. An ASSERT is used because the path below is looked up by that ID.
    ASSERT_EQ(CurrentClientID(), 3);
    const QString file = PathOf(3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = 3"), TavCBDBName), QStringList{"BareFarm"});
    EXPECT_EQ(FileRows(file, QStringLiteral("SELECT COUNT(*) FROM Units WHERE UserDefined <> 0")), QStringList{"0"});
    // Guards the check before it: a Units table left wholly empty would also hold no user rows.
    EXPECT_NE(FileRows(file, QStringLiteral("SELECT COUNT(*) FROM Units")), QStringList{"0"});
    EXPECT_EQ(FileRows(file, QStringLiteral("SELECT COUNT(*) FROM MachOps WHERE MachOpID > 12")), QStringList{"0"});
    // The built-in operations are compared with the main file by count, so the test does not
    // depend on how many a dataset has.
    EXPECT_EQ(FileRows(file, QStringLiteral("SELECT COUNT(*) FROM MachOps WHERE MachOpID BETWEEN 0 AND 12")),
              FileRows(TavFile, QStringLiteral("SELECT COUNT(*) FROM MachOps WHERE MachOpID BETWEEN 0 AND 12")));
    // The new dataset's counter lies above every copied ID, and its Formulae row is its own.
    const int counter = FileRows(file, QStringLiteral("SELECT PrimaryID FROM Formulae")).value(0).toInt();
    EXPECT_LT(counter, 5000000);
    // If the highest unit copied had the ID 900, the counter would have to be 901 or more.
    // Otherwise the next ID given out could fall on a row already there.
    const int highest = FileRows(file, QStringLiteral("SELECT MAX(UnitID) FROM Units")).value(0).toInt();
    EXPECT_GT(counter, highest);
}

TEST_F(RestoreRun, ACancelledCreationLeavesNoRowAndNoFile)
{
    EditionFlags.UseMultiClient = true;
    OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([](TForm& f) {
        SimulateTyping(FindControl<TDBEdit>(&f, "edtChildName"), QStringLiteral("Never Farm"));
    }).Click(QStringLiteral("btnOK"));
    // The cancel comes from the progress window, after the dialog was accepted with OK and the
    // creation is under way. What was made up to then has to be taken back.
    script.ExpectForm(QStringLiteral("fmProgress")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btnCancel")); });
    Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
    EXPECT_EQ(CurrentClientID(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ChildName = 'Never Farm'"), TavCBDBName), QStringList{"0"});
    // The list is also empty when the Clients folder does not exist, so the check holds whether or
    // not the folder was made.
    EXPECT_EQ(QDir(folder.File(QStringLiteral("Clients"))).entryList({QStringLiteral("*.MDB")}, QDir::Files), QStringList());
}

} // namespace

namespace {

TEST_F(RestoreRun, BudgetAndMappingBlocksStopTheRunWithNothingReplaced)
{
    struct Case {
        const char* what;
        QByteArray from, to;
        const char* message;
    };
    // Each case alters one entry of the catalogue and leaves the dataset member alone, so the run
    // must be stopped by what the block says of itself.
    for (const Case& c : {Case{"budget", "ChildType=CLIENT", "ChildType=BUDGET", "no longer supported"},
                          Case{"mapping", "DataType=RECORDS", "DataType=MAPS", "does not have mapping"}}) {
        // Set anew on each pass, because the pass before ended with the gauge at "Current".
        Exec(QStringLiteral("DELETE FROM RainGauges"));
        Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 1, 'Backed up')"));
        const QString archive = MakeBackup({1}, QStringLiteral("%1.zip").arg(QLatin1String(c.what)));
        // Rewrite also reads the altered catalogue again. Without that, the restore would see the
        // block as it was when the backup was made.
        Rewrite(archive, QStringLiteral("Backup.inf"), c.from, c.to);
        Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Current'"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QLatin1String(c.message));
        EXPECT_FALSE(Restore(archive, {QStringLiteral("Main")})) << c.what;
        EXPECT_FALSE(script.Log().join('\n').contains(QStringLiteral("Process Complete"))) << c.what;
        EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"Current"}) << c.what;
    }
}

} // namespace

// A backup whose second dataset member was cut short before it was zipped (its checksum sound) is
// refused before either dataset is touched: the message names the member and the line where it
// breaks off, both datasets keep every row, and no "Process Complete" follows.
TEST_F(RestoreRun, AMemberCutShortRefusesTheWholeRestoreNamingItsLine)
{
    EditionFlags.UseMultiClient = true;
    AddClientFile(3, QStringLiteral("North"));
    AddClientFile(4, QStringLiteral("South"));
    for (int id : {3, 4}) {
        QStringList gauges;
        // The number fills both the GaugeID and the text, so gauge 7 is named "Gauge 7". Forty
        // rows give the table enough length to be cut in the middle.
        for (int g = 1; g <= 40; ++g)
            gauges << QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (%1, %2, 'Gauge %2')").arg(id).arg(g);
        FileExec(PathOf(id), QStringLiteral("DELETE FROM RainGauges; ") + gauges.join(QStringLiteral("; ")));
    }
    const QString archive = MakeBackup({3, 4}, QStringLiteral("cut.zip"));
    // South has the ID 4 and so the file CLIENT2.MDB, which gives its member this name. It stands
    // after North in the archive, so a refusal that came late would find North already replaced.
    const QString member = QStringLiteral("KWD client2.xml");
    // The members as the backup wrote them.
    const QString work = folder.File(QStringLiteral("cut/"));
    QByteArray whole;
    QStringList names;
    {
        QDir().mkpath(work);
        TZipReader reader(archive);
        for (const TZipEntryInfo& e : reader.Entries()) {
            ASSERT_TRUE(reader.Extract(e.Index, work + e.Name));
            names << e.Name;
        }
        QFile f(work + member);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the backup holds South as " << member.toStdString();
        whole = f.readAll();
    }
    // The last two cases count their cut back from the end, which works if the member ends in
    // exactly these bytes.
    ASSERT_TRUE(whole.endsWith("</root>\r\n"));
    const qsizetype gauges = whole.indexOf("<RainGauges>");
    ASSERT_GT(gauges, 0);
    struct Case {
        const char* what;
        qsizetype keep; // the bytes of the member kept
    };
    // Starts a hundredth of the member's length past the opening tag of the table and takes the
    // next record end from there. The 11 is the length of </record> (9) with its line end (2), so
    // the cut falls exactly between two lines.
    const qsizetype recordEnd = whole.indexOf("</record>\r\n", gauges + whole.size() / 100) + 11;
    const QList<Case> cases = {
        {"cut in half, inside a line", whole.size() / 2},
        {"cut inside the rain gauges, after a whole record", recordEnd},
        {"without its last two lines", whole.size() - qsizetype(strlen("  </tables>\r\n</root>\r\n"))},
        {"without its closing root tag", whole.size() - qsizetype(strlen("</root>\r\n"))},
    };
    // North now differs from its copy in the archive by one row. Without that, a restore of North
    // could pass for no restore at all.
    FileExec(PathOf(3), QStringLiteral("UPDATE RainGauges SET Gauge = 'changed' WHERE GaugeID = 1"));
    // Takes a digest of the tables of both datasets, in a fixed order, so that a list taken later
    // can be compared with the first entry by entry.
    const auto digests = [&] {
        QStringList all;
        for (int id : {3, 4})
            all << TableDigests([&](const QString& sql) { return FileRows(PathOf(id), sql); });
        return all;
    };
    const QStringList before = digests();
    for (const Case& c : cases) {
        {
            // The block closes the file, which writes out the last bytes, before the zip reads it.
            QFile f(work + member);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(whole.left(c.keep));
        }
        QFile::remove(archive);
        {
            TZipWriter writer(archive, true);
            for (const QString& name : names)
                writer.AddFile(work + name, name);
            writer.Commit();
        }
        int fileVersion = 0;
        double backupVersion = 0;
        ReadBackupCatalog(work + QStringLiteral("Backup.inf"), fileVersion, backupVersion);
        // The line the reader stops at: the last line the cut file holds.
        const qint64 lastLine = whole.left(c.keep).count('\n') + (whole.left(c.keep).endsWith('\n') ? 0 : 1);
        QString shown;
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QStringLiteral("Unable to copy file ..."));
        // autoReplace is on, so no target question can come between the progress window and the
        // refusal. North is first in the list and its member is sound, yet it must not be touched
        // either.
        EXPECT_FALSE(Restore(archive, {QStringLiteral("North"), QStringLiteral("South")}, true, false, true)) << c.what;
        script.Verify();
        shown = script.Log().join('\n');
        EXPECT_FALSE(shown.contains(QStringLiteral("Process Complete"))) << c.what;
        EXPECT_TRUE(shown.contains(member)) << c.what << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("the dataset \"South\""))) << c.what << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Error Code : 2"))) << c.what << ": " << shown.toStdString();
        // The reader may report the break on the last line or on the one before it, depending on
        // where the cut falls, so both numbers are accepted.
        EXPECT_TRUE(shown.contains(QStringLiteral("The dataset member is not well-formed XML: line %1 ").arg(lastLine))
                    || shown.contains(QStringLiteral("The dataset member is not well-formed XML: line %1 ").arg(lastLine - 1)))
            << c.what << ": " << shown.toStdString();
        EXPECT_EQ(ChangedTables(before, digests()), QStringList()) << c.what;
    }
    // The whole member restores both.
    {
        // The same steps with the uncut member must succeed. This shows that the refusals above
        // came from the cuts and not from the way the archive is put together here.
        QFile f(work + member);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole);
    }
    QFile::remove(archive);
    {
        TZipWriter writer(archive, true);
        for (const QString& name : names)
            writer.AddFile(work + name, name);
        writer.Commit();
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete"));
    EXPECT_TRUE(Restore(archive, {QStringLiteral("North"), QStringLiteral("South")}, true, false, true));
    EXPECT_EQ(FileRows(PathOf(3), QStringLiteral("SELECT Gauge FROM RainGauges WHERE GaugeID = 1")), QStringList{"Gauge 1"});
    EXPECT_EQ(FileRows(PathOf(4), QStringLiteral("SELECT COUNT(*) FROM RainGauges")), QStringList{"40"});
}

// The client dataset the program has open, with a look-up kept on it as the lists keep theirs, is
// restored from inside the program: the program lets go of its own hold on the file (never told as
// another program's), the change made after the backup is gone, and the program is back in the
// client, its kept look-up reading the restored rows.
TEST_F(RestoreRun, TheOpenClientDatasetIsRestoredFromInsideTheProgram)
{
    EditionFlags.UseMultiClient = true;
    AddClientFile(3, QStringLiteral("Ridgeway Grains"));
    FileExec(PathOf(3), QStringLiteral("DELETE FROM RainGauges; INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (3, 1, 'Backed up')"));
    // From here on Exec and Rows work on the client, which the program now has open, while
    // FileRows goes to the file by its path.
    ASSERT_TRUE(SwitchToDB(3, {}, {}));
    TKeptStatement lookup(QStringLiteral("SELECT Gauge FROM RainGauges WHERE GaugeID = :ID"));
    ASSERT_TRUE(lookup.Run({{"ID", 1}}));
    EXPECT_EQ(lookup.Text(QStringLiteral("Gauge")), QStringLiteral("Backed up"));
    // Each Run is followed by Done before the next step, so no read is still under way when the
    // backup or the restore needs the file.
    lookup.Done();
    const QString archive = MakeBackup({3}, QStringLiteral("open.zip"));
    // The change is made through the program's own connection, and the look-up must see it. The
    // later return to "Backed up" then proves a fresh read and not a remembered value.
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Changed'"));
    ASSERT_TRUE(lookup.Run({{"ID", 1}}));
    EXPECT_EQ(lookup.Text(QStringLiteral("Gauge")), QStringLiteral("Changed"));
    lookup.Done();
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete"));
    EXPECT_TRUE(Restore(archive, {QStringLiteral("Ridgeway Grains")}, true, false, true));
    script.Verify();
    EXPECT_FALSE(script.Log().join('\n').contains(QStringLiteral("another program"))) << script.Log().join('\n').toStdString();
    EXPECT_EQ(CurrentClientID(), 3);
    EXPECT_EQ(FileRows(PathOf(3), QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"Backed up"});
    // Read once from the file and once through the program's connection: the program must have
    // opened the restored file and not still hold the old one.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"Backed up"});
    // The look-up object is the one made before the restore. It has to work again although the
    // connection it first ran on was closed.
    ASSERT_TRUE(lookup.Run({{"ID", 1}}));
    EXPECT_EQ(lookup.Text(QStringLiteral("Gauge")), QStringLiteral("Backed up"));
    lookup.Done();

    // Held by a second program, the dataset is not replaced, and that program is named.
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    // The program must have let go of the file first. Otherwise the refusal below could be put
    // down to its own hold instead of the other program's.
    ASSERT_FALSE(IsDatabaseFileOpen(PathOf(3)));
    const QString file = PathOf(3);
    TestSupport::OtherProgram other([&](TestSupport::OtherProgram& me) {
        TDbConnectParams p;
        p.Database = file;
        // The connection is a local of this function, so it stays open until the function returns,
        // that is until the test sends its word.
        TDbConnectionPtr c = SqliteEngine().Connect(p);
        // In WAL mode an SQLite connection keeps a shared lock on the file for as long as it is
        // open, even between statements. That is the hold the restore must notice.
        c->Execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        c->Execute(QStringLiteral("UPDATE RainGauges SET Gauge = 'Written elsewhere'"));
        me.Ready();
        me.WaitForWord();
        return 0;
    });
    // The restore may start only when the other program has its connection open and its row
    // written. Without the wait the two would race.
    ASSERT_TRUE(other.WaitUntilReady());
    {
        TTestScript refused;
        refused.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        refused.ExpectMessage(QStringLiteral("The dataset \"Ridgeway Grains\" is in use and cannot be replaced."))
            .WithText(QStringLiteral("in use by another program (process %1)").arg(other.Pid()));
        EXPECT_FALSE(Restore(archive, {QStringLiteral("Ridgeway Grains")}, true, false, true));
        refused.Verify();
    }
    // Lets the other program end, and its connection with it, before the file is read for the last
    // check.
    other.Finish();
    EXPECT_EQ(FileRows(PathOf(3), QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{"Written elsewhere"});
}

// A restore of many records draws its window by the clock, a few times a second, not at every record.
TEST_F(RestoreRun, TheWindowIsDrawnByTheClockNotAtEveryRecord)
{
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    // One statement counts from 1 to 6000 and inserts a gauge for each number, which makes the
    // table without 6000 separate calls.
    FileExec(TavFile, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                        "INSERT INTO RainGauges (ClientID, GaugeID, Gauge) SELECT 1, i, 'Gauge ' || i FROM n"));
    const QString archive = MakeBackup({1}, QStringLiteral("many.zip"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Restore(archive, {QStringLiteral("Main")}));
    const qint64 took = clock.elapsed();
    EXPECT_EQ(FileRows(TavFile, QStringLiteral("SELECT COUNT(*) FROM RainGauges")), QStringList{"6000"});
    const int drawn = LastRestoreWindowRefreshes();
    EXPECT_GE(drawn, 1);
    // Two drawings are allowed beyond one per interval: a restore lasting ten intervals may draw
    // up to 12 times. The limit grows with the time taken, so a slow machine does not fail the
    // test.
    EXPECT_LE(drawn, took / Tpt_RestoreProgressForm::RefreshInterval + 2) << drawn << " times in " << took << " ms";
    // A fixed ceiling of a tenth of the 6000 records. On a very slow run the limit above could
    // grow past it, and this one still tells drawing by the clock from drawing by the record.
    EXPECT_LT(drawn, 600) << "the window was drawn near every record";
}

namespace {

// The dataset a fresh install starts on: its data steps made the settings row, the General Overheads
// farm and the test items (whose flags they leave null).
class RestoreRunFromInstall : public RestoreRun {
protected:
    // Set in the constructor because the test framework calls SetUp after it, and that is where
    // the dataset is prepared.
    RestoreRunFromInstall() { FromInstall = true; }

    // Every row of every table the backup holds and the dataset's registry row, each column as the file
    // stores it (a null told apart from a value), but the columns the restore's forced data update
    // writes again: the URI stamps of the rows its steps add anew (the General Overheads farm, the
    // units) and the client number it stamps on every row.
    QMap<QString, QStringList> EveryStoredRow()
    {
        // The table names are in lower case here and are looked up through toLower, so the
        // spelling used in the file does not matter. The names of the columns have to match
        // exactly.
        static const QHash<QString, QString> remade{{"farms", "URI"}, {"units", "URI"}, {"formulae", "ClientID"}};
        QMap<QString, QStringList> all;
        for (const QString& t : BackupTablesOf(TavFile)) {
            // The columns come in the order in which SELECT * gives them, so an index found here
            // is also the position of the value in the split row.
            const QStringList columns = FileRows(TavFile, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t));
            const int left = columns.indexOf(remade.value(t.toLower()));
            QStringList rows;
            for (const QString& row : FileRows(TavFile, QStringLiteral("SELECT * FROM [%1]").arg(t))) {
                // Relies on no value before the masked column holding a bar itself, which would
                // move the positions.
                QStringList values = row.split(QLatin1Char('|'));
                if (left >= 0 && left < values.size())
                    values[left] = QStringLiteral("(written again)");
                rows << values.join(QLatin1Char('|'));
            }
            // The restore may store the rows in another order. Sorting leaves the values alone to
            // be compared.
            rows.sort();
            all.insert(t, rows);
        }
        all.insert(QStringLiteral("ClientBudget"), FileRows(CBFile, QStringLiteral("SELECT * FROM ClientBudget WHERE ID = 1")));
        return all;
    }
};

} // namespace

// A backup restored over its dataset gives back every value as it was stored: nulls (of flags, numbers,
// texts and dates) as nulls though their columns have defaults, set flags, counters as numbered with
// their gaps, the settings row's GUID and the registry's, and a time the clock stamped between whole seconds.
TEST_F(RestoreRunFromInstall, EveryColumnComesBackAsItWasStored)
{
    // The same GUID goes into the settings row and into the registry, so that the dataset and its
    // entry still belong together after the restore.
    const QString guid = QStringLiteral("{6F1C2A9E-3B4D-4E5F-8A7B-1C2D3E4F5A6B}");
    Exec(QStringLiteral("UPDATE Formulae SET [GUID] = '%1'").arg(guid));
    Exec(QStringLiteral("UPDATE ClientBudget SET [GUID] = '%1' WHERE ID = 1").arg(guid), TavCBDBName);
    // Together with test 1, which the data steps left null, this gives the three states of a flag:
    // null, -1 for set and 0 for cleared. A restore that turned null into the default would make
    // the first and the last alike.
    Exec(QStringLiteral("UPDATE SoilTest SET UseWhenSiteIrrigated = True WHERE Id = 2"));
    Exec(QStringLiteral("UPDATE SoilTest SET UseWhenSiteIrrigated = False WHERE Id = 3"));
    for (int job : {7, 8, 9})
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, Applied) VALUES (1, %1, 5, NULL)").arg(job));
    // Taking out the middle job leaves a gap in AutoRecID between 7 and 9. Records numbered afresh
    // on the way back would close it.
    Exec(QStringLiteral("DELETE FROM ChemRecs WHERE JobNo = 8"));
    // A log-out stamped by the clock (between whole seconds), its other columns null.
    FileExec(TavFile, QStringLiteral("INSERT INTO BackupLog (ClientID, exportedid, DateTimeLoggedOut, LoggedIn, LastPrimaryID) "
                                     "VALUES (1, 3, 46385.8572435185, NULL, NULL)"));
    // The counters are read from the file and not assumed, since the numbers depend on what the
    // table gave out before.
    const QString recIDs = FileRows(TavFile, QStringLiteral("SELECT group_concat(AutoRecID) FROM ChemRecs WHERE JobNo IN (7, 9)")).join(QString());

    // What the stored rows hold, so that the comparison below has nulls, flags and counters to lose.
    struct Case {
        const char* what;
        const char* sql;
        QString stored;
    };
    const std::vector<Case> cases{
        {"a flag the data steps left null", "SELECT UseWhenSiteIrrigated FROM SoilTest WHERE Id = 1", "NULL"},
        {"a flag set", "SELECT UseWhenSiteIrrigated FROM SoilTest WHERE Id = 2", "-1"},
        {"a flag cleared", "SELECT UseWhenSiteIrrigated FROM SoilTest WHERE Id = 3", "0"},
        {"a water test's null flag", "SELECT IsRecycledWaterTest FROM WaterTest WHERE Id = 201", "NULL"},
        {"a null flag and a null number beside them", "SELECT LoggedIn, LastPrimaryID FROM BackupLog WHERE exportedid = 3", "NULL|NULL"},
        {"a date with a time between whole seconds", "SELECT DateTimeLoggedOut FROM BackupLog WHERE exportedid = 3", "46385.8572435185"},
        {"counters with a gap", "SELECT group_concat(AutoRecID) FROM ChemRecs WHERE JobNo IN (7, 9)", recIDs},
        {"a null flag of a counted row", "SELECT Applied FROM ChemRecs WHERE JobNo = 7", "NULL"},
        {"the settings row's GUID", "SELECT [GUID] FROM Formulae", guid},
    };
    // An ASSERT before the backup: if the rows did not hold these values, the same checks after
    // the restore would prove nothing.
    for (const Case& c : cases)
        ASSERT_EQ(FileRows(TavFile, QString::fromLatin1(c.sql)).join(QLatin1Char(';')), c.stored) << c.what << " (before the backup)";
    // One comma means two numbers, so both jobs were found and the comparison of the counters is
    // not made on an empty text.
    ASSERT_EQ(recIDs.count(QLatin1Char(',')), 1);
    // Taken when the last test row is in and before the archive is made, as it has to describe
    // what the archive holds.
    const QMap<QString, QStringList> before = EveryStoredRow();

    const QString archive = MakeBackup({1}, QStringLiteral("every column.zip"));
    // The rows changed after the backup, so that only the restore can bring them back.
    Exec(QStringLiteral("UPDATE SoilTest SET UseWhenSiteIrrigated = False"));
    Exec(QStringLiteral("DELETE FROM ChemRecs"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        // The name is looked up because it must match the ChildName that MakeBackup wrote to the
        // catalogue from the same call.
        ASSERT_TRUE(Restore(archive, {GetClientNameForID(1)}));
        script.Verify();
    }
    for (const Case& c : cases)
        EXPECT_EQ(FileRows(TavFile, QString::fromLatin1(c.sql)).join(QLatin1Char(';')), c.stored) << c.what;
    EXPECT_EQ(FileRows(CBFile, QStringLiteral("SELECT [GUID] FROM ClientBudget WHERE ID = 1")), QStringList{guid});
    const QMap<QString, QStringList> after = EveryStoredRow();
    // The tables must be the same ones before the rows are compared. The loop below goes by the
    // first map, so a table present only in the second would go unseen.
    ASSERT_EQ(before.keys(), after.keys());
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const QStringList& restored = after.value(it.key());
        // A row with one altered value appears in both lists, the stored form in lost and the new
        // one in gained. A missing row appears in lost alone, and an added one in gained alone.
        QStringList lost, gained;
        for (const QString& row : it.value())
            if (!restored.contains(row))
                lost << row;
        for (const QString& row : restored)
            if (!it.value().contains(row))
                gained << row;
        // At most three rows from each list are printed, which keeps a message readable when a
        // whole table differs.
        EXPECT_TRUE(lost.isEmpty() && gained.isEmpty())
            << it.key().toStdString() << ": " << lost.size() << " of " << it.value().size() << " rows differ\nstored:   "
            << lost.mid(0, 3).join(QStringLiteral("\n          ")).toStdString() << "\nrestored: " << gained.mid(0, 3).join(QStringLiteral("\n          ")).toStdString();
    }
}

// A backup without a column (one of an older version, whose tables lacked it) restores the other
// columns as they were and gives that one its default; a column the backup holds keeps its nulls.
TEST_F(RestoreRunFromInstall, AColumnTheBackupDoesNotHoldTakesItsDefault)
{
    // A set flag is stored as -1 and so differs from the default 0. It shows that the restored
    // value is the default and not what the dataset held before.
    Exec(QStringLiteral("UPDATE SoilTest SET UseWhenSiteIrrigated = True WHERE Id = 2"));
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, Applied) VALUES (1, 7, 5, NULL)"));
    const QString archive = MakeBackup({1}, QStringLiteral("older.zip"));
    Rewrite(archive, QStringLiteral("KWD tav.xml"), [](QByteArray& text) {
        // Matches a whole line with its indent and line break, where the element opens and closes
        // on that line: the \1 asks for the same name in the closing tag. The record around it
        // stays well formed.
        static const QRegularExpression lines(QStringLiteral("[ ]*<(UseWhenSiteIrrigated|Applied)>[^\\r\\n]*</\\1>\\r?\\n"));
        QString t = QString::fromUtf8(text);
        const qsizetype before = t.size();
        t.remove(lines);
        // Makes sure something was taken out. On failure the lambda ends before the text is
        // assigned, so the archive would keep both columns.
        ASSERT_LT(t.size(), before);
        text = t.toUtf8();
    });
    TTestScript script;
    script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete"));
    ASSERT_TRUE(Restore(archive, {GetClientNameForID(1)}));
    struct Case {
        const char* what;
        const char* sql;
        const char* restored;
    };
    // The null flag and the set flag both come back as 0, because the archive says nothing of
    // their column. The water test's flag stays null, because its column is in the archive: the
    // default is for a missing column, not for a null.
    for (const Case& c : {Case{"a null flag of a column the backup lacks", "SELECT UseWhenSiteIrrigated FROM SoilTest WHERE Id = 1", "0"},
                          Case{"a set flag of a column the backup lacks", "SELECT UseWhenSiteIrrigated FROM SoilTest WHERE Id = 2", "0"},
                          Case{"the other columns of its rows", "SELECT LongName, TextOrNum, UserPick FROM SoilTest WHERE Id = 2", "pH (Water)|N|2"},
                          Case{"a null flag of a column the backup holds", "SELECT IsRecycledWaterTest FROM WaterTest WHERE Id = 201", "NULL"},
                          Case{"a counted row's flag the backup lacks", "SELECT Applied, PdkID FROM ChemRecs WHERE JobNo = 7", "0|5"}})
        EXPECT_EQ(FileRows(TavFile, QString::fromLatin1(c.sql)).join(QLatin1Char(';')), QString::fromLatin1(c.restored)) << c.what;
}
