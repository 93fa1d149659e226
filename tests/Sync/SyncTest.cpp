// The hand-held synchronisation component on both engines: the log, the column names of dBase files,
// copies between tables, and whole Pocket PC exchanges with a device folder.
#include "src/Sync/SyncPocketPC.h"
#include "src/Sync/SyncUtils.h"
#include "tests/Sync/SyncFixture.h"

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>

TEST_F(SyncTest, LogLinesOf120AndIndents)
{
    QStringList events;
    sync.OnLog = [&](TObject*, const QString& text) { events << text; };
    sync.AddLog(QString(250, QLatin1Char('x')));
    ASSERT_EQ(sync.Log().Count(), 1);
    const QStringList lines = sync.Log().Strings(0).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression prefix(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d: "));
    QList<int> lengths;
    for (const QString& line : lines) {
        EXPECT_TRUE(prefix.match(line).hasMatch()) << line.toStdString();
        lengths << int(line.size() - 16);
    }
    EXPECT_EQ(lengths, (QList<int>{120, 120, 14}));
    EXPECT_TRUE(lines[1].mid(16).startsWith(QStringLiteral("  x")));
    EXPECT_TRUE(events[0].startsWith(QString(120, QLatin1Char('x')) + QStringLiteral("\r\n")));

    sync.LogIndent(1);
    sync.AddLog(QStringLiteral("inner"));
    sync.LogIndent(-5);
    sync.AddLog(QStringLiteral("outer"));
    EXPECT_TRUE(sync.Log().Strings(1).endsWith(QStringLiteral(":     inner")));
    EXPECT_TRUE(sync.Log().Strings(2).endsWith(QStringLiteral(": outer")));

    sync.SetDBFPath(QStringLiteral("/tmp/dbf"));
    EXPECT_EQ(sync.DBFPath(), QStringLiteral("/tmp/dbf/"));
    EXPECT_EQ(sync.RemoteDataPath(), device + QLatin1Char('/'));
}

TEST_F(SyncTest, DBaseNamesAndBoundInsertsUnderACommaLocale)
{
    const struct {
        const char* name;
        const char* dbf;
    } names[] = {{"PaddockNameID", "PADDOCKNID"}, {"Description", "DESCRIPTIO"}, {"Area", "AREA"}, {"TenLetters", "TENLETTERS"}, {"ElevenChars", "ELEVENCHAR"}};
    for (const auto& n : names)
        EXPECT_EQ(TSyncUtility::DBFName(QString::fromLatin1(n.name)), QString::fromLatin1(n.dbf));

    FormatSettings.DecimalSeparator = QLatin1Char(',');
    Run(QStringLiteral("DELETE FROM Incoming"));
    Run(QStringLiteral("INSERT INTO Incoming (RowID, PaddockNameID, Description, Area) VALUES (5, 21, 'it''s' & Chr(9) & 'wet', 12.5)"));
    TkxQuery source, dest;
    source.SetDatabaseName("SyncDB");
    source.SetSQLText(QStringLiteral("SELECT RowID, PaddockNameID, Description, Area FROM Incoming"));
    source.Open();
    dest.SetDatabaseName("SyncDB");
    dest.SetSQLText(QStringLiteral("SELECT * FROM HandHeld"));
    dest.Open();
    // RowID has no column of its dBase form: left out, the lists stay balanced.
    const TSyncInsert insert = sync.BuildInsertSQLFromDataset(QStringLiteral("HandHeld"), source, bsDestIsDBF, dest);
    EXPECT_EQ(insert.SQL, QStringLiteral("INSERT INTO [HandHeld] ([PADDOCKNID],[DESCRIPTIO],[AREA]) VALUES (:P0,:P1,:P2)"));
    EXPECT_EQ(insert.LogText(), QStringLiteral("INSERT INTO [HandHeld] ([PADDOCKNID],[DESCRIPTIO],[AREA]) VALUES (21,'it''swet',12.5)"));

    // Copied through the bound statement: the text and the number arrive whole.
    ASSERT_TRUE(sync.CopyTable(QStringLiteral("SyncDB"), QStringLiteral("SELECT RowID AS ROWID2, PaddockNameID AS PADDOCKNID, Description AS DESCRIPTIO, Area AS AREA FROM Incoming"),
                               QStringLiteral("SyncDB"), QStringLiteral("HandHeld")));
    TkxQuery back;
    back.SetDatabaseName("SyncDB");
    back.SetSQLText(QStringLiteral("SELECT DESCRIPTIO, AREA FROM HandHeld"));
    back.Open();
    EXPECT_EQ(back.FieldByName("DESCRIPTIO")->AsString(), QStringLiteral("it'swet"));
    EXPECT_DOUBLE_EQ(back.FieldByName("AREA")->AsFloat(), 12.5);
    EXPECT_TRUE(sync.Log().Strings(sync.Log().Count() - 1).endsWith(QStringLiteral("Copied HandHeld, 1 OK, 0 failed")));
}

TEST_F(SyncTest, CopyTableFailureLeavesTheTableAsItWas)
{
    Run(QStringLiteral("INSERT INTO HandHeld (ROWID2, PADDOCKNID, DESCRIPTIO, AREA) VALUES (50, 1, 'kept', 1)"));
    Run(QStringLiteral("DELETE FROM Incoming"));
    for (const QString& insert : ThreeRows)
        Run(insert);
    TestSupport::TInjectedFault fault("SyncDB", {QStringLiteral("HandHeld"), TestSupport::TWriteKind::Insert, 2, 1, {}, QStringLiteral("disk full")});
    EXPECT_FALSE(sync.CopyTable(QStringLiteral("SyncDB"), QStringLiteral("SELECT RowID AS ROWID2, Description AS DESCRIPTIO FROM Incoming"),
                                QStringLiteral("SyncDB"), QStringLiteral("HandHeld")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ROWID2, DESCRIPTIO FROM HandHeld")), QStringList{QStringLiteral("50|kept")});
    EXPECT_TRUE(sync.Log().ToQStringList().join(QLatin1Char('\n')).contains(QStringLiteral("Copy failure - ")));
    // A failure outside the rows is raised.
    EXPECT_THROW(sync.CopyTable(QStringLiteral("SyncDB"), QStringLiteral("SELECT * FROM Incoming"), QStringLiteral("NoSuchDB"), QStringLiteral("HandHeld")),
                 Exception);
}

TEST_F(SyncTest, PocketPCImportThenExportThroughTheDeviceFolder)
{
    DeviceFile(ThreeRows);
    const QString archives = folder.File("archives");
    sync.SetArchiveFolder(archives);
    sync.ArchiveDaysToKeep = 2;
    // An expired archive of each kind the component writes, and a recent one.
    const QStringList expired = {QStringLiteral("Archive-PPC_2020-01-01_10-00-00.xml"), QStringLiteral("Archive-Palm_2020-01-01_10-00-00_x.xml")};
    for (const QString& name : expired + QStringList{QStringLiteral("Archive-PPC_recent.xml")}) {
        QFile f(archives + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<old/>");
        f.flush();
        if (name.contains(QLatin1String("2020")))
            f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    }
    int received = 0, sent = 0;
    QStringList seenWhenReceived;
    sync.OnAllFilesRecieved = [&](TSyncUtility*, bool& proceed) {
        ++received;
        seenWhenReceived = Rows(QStringLiteral("SELECT RowID, Description, Area FROM Incoming ORDER BY RowID"));
        proceed = true;
    };
    sync.OnAllFilesSent = [&](TSyncUtility*) { ++sent; };
    EXPECT_TRUE(Exchange(exImportExport));
    EXPECT_EQ(received, 1);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(seenWhenReceived, (QStringList{QStringLiteral("1|North|2.5"), QStringLiteral("2|it's south|12.5"), QStringLiteral("3|East|7")}));
    EXPECT_EQ(sync.SyncSource(), QStringLiteral("PocketPC"));

    // The device now holds the outgoing table.
    Run(QStringLiteral("DELETE FROM Outgoing"));
    TStringList out(QStringList{QStringLiteral("Outgoing")});
    ASSERT_TRUE(XMLtoDB(device + QStringLiteral("/SyncData.xml"), "SyncDB", &out, {}, {}, dbBorland));
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID, Paddock FROM Outgoing ORDER BY RowID")), (QStringList{QStringLiteral("1|Top"), QStringLiteral("2|Creek flat")}));

    const QStringList left = QDir(archives).entryList(QDir::Files);
    for (const QString& name : expired)
        EXPECT_FALSE(left.contains(name)) << name.toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("Archive-PPC_recent.xml")));
    EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("^Archive-PPC_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.xml$"))).size(), 1);
}

TEST_F(SyncTest, ExportOnlyLeavesTheIncomingTables)
{
    DeviceFile(ThreeRows);
    sync.OnAllFilesRecieved = [](TSyncUtility*, bool&) {};
    EXPECT_TRUE(Exchange(exExport));
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID, Description FROM Incoming")), QStringList{QStringLiteral("99|old")});
    QFile file(device + QStringLiteral("/SyncData.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("Creek flat"));
    EXPECT_FALSE(written.contains("North"));
}

TEST_F(SyncTest, AFailedImportLeavesEveryTableAsBefore)
{
    DeviceFile(ThreeRows);
    TestSupport::TInjectedFault fault("SyncDB", {QStringLiteral("Incoming"), TestSupport::TWriteKind::Insert, 3, 1, {}, QStringLiteral("disk full")});
    bool received = false;
    sync.OnAllFilesRecieved = [&](TSyncUtility*, bool&) { received = true; };
    QStringList failures;
    {
        TModalScript script([&](const QString& m) { failures << m; });
        script.ExpectForm(QStringLiteral("kxProgressForm"));
        script.ExpectMessage(QStringLiteral("Sync failed - ")).Answer(mrOk);
        EXPECT_FALSE(sync.Execute(exImportExport));
        script.Verify();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(received);
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID, Description FROM Incoming")), QStringList{QStringLiteral("99|old")});
    EXPECT_TRUE(sync.Log().ToQStringList().join(QLatin1Char('\n')).contains(QStringLiteral("Failed: ")));
}

TEST_F(SyncTest, HardwareWithoutAWorkerIsRefused)
{
    sync.Hardware = shCitrix;
    try {
        sync.Execute(exImportExport);
        FAIL();
    } catch (const EUnsupportedSyncHardware& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("2"));
    }
    sync.Hardware = shPalm;
    try {
        sync.Execute(exImportExport);
        FAIL();
    } catch (const ESyncError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No CreatorID specified."));
    }
    sync.CreatorID = QStringLiteral("TAVp");
    try {
        sync.Execute(exImportExport);
        FAIL();
    } catch (const EUnsupportedSyncHardware& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Palm HotSync is not supported on this system"));
    }
    // Nothing was emptied on the way.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Outgoing")), QStringList{QStringLiteral("2")});
}

TEST_F(SyncTest, ImportOnlyAndNoHandlerImportButSendNothing)
{
    struct Case {
        const char* name;
        TSyncExecuteMode mode;
        bool handler;
        const char* logged;
    };
    const Case cases[] = {{"import only", exImport, true, nullptr},
                          {"no handler", exImportExport, false, "No event assigned to AllFilesReceived"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceFile(ThreeRows);
        const QByteArray before = [&] {
            QFile f(device + QStringLiteral("/SyncData.xml"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        int received = 0;
        sync.OnAllFilesRecieved = c.handler ? TOnAllFilesRecieved([&](TSyncUtility*, bool&) { ++received; }) : TOnAllFilesRecieved();
        EXPECT_FALSE(Exchange(c.mode));
        EXPECT_EQ(received, c.handler ? 1 : 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT RowID FROM Incoming ORDER BY RowID")),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QFile f(device + QStringLiteral("/SyncData.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before); // nothing sent back
        if (c.logged) {
            EXPECT_TRUE(sync.Log().ToQStringList().join(QLatin1Char('\n')).contains(QString::fromLatin1(c.logged)));
        }
    }
}

// The Pocket PC's process list and its programs, through the remote functions the host gives; the
// device folder alone reaches neither.
TEST_F(SyncTest, TheHandheldsProgramsThroughItsRemoteFunctions)
{
    struct TRemote : TPocketPCRemote {
        bool Fails = false;
        QStringList Started;
        TStringList ProcessList() override
        {
            if (Fails)
                throw ESyncError(QStringLiteral("not connected"));
            return TStringList(QStringList{QStringLiteral("shell32.exe"), QStringLiteral("TAVPocket.exe")});
        }
        void RunApplication(const QString& program, const QString& parameters) override
        {
            if (Fails)
                throw ESyncError(QStringLiteral("not connected"));
            Started << program + QLatin1Char(' ') + parameters;
        }
    };
    const QString unreadable = QStringLiteral("Unable to determine if TAVPocket.exe is running on your PocketPC.\r\nCheck that the handheld is connected. Error was ");
    try {
        sync.IsPocketPCAppRunning(QStringLiteral("TAVPocket.exe"));
        FAIL() << "no remote functions";
    } catch (const ESyncError& e) {
        EXPECT_TRUE(e.Message().startsWith(unreadable)) << e.Message().toStdString();
    }
    auto remote = std::make_shared<TRemote>();
    sync.PocketPCRemote = remote;
    const struct {
        const char* program;
        bool running;
    } cases[] = {{"TAVPocket.exe", true}, {"tavpocket.exe", true}, {"TAVPocket", false}, {"Other.exe", false}};
    for (const auto& c : cases)
        EXPECT_EQ(sync.IsPocketPCAppRunning(QString::fromLatin1(c.program)), c.running) << c.program;
    TSyncPocketPC worker(&sync);
    worker.RunApplicationOnRemote(QStringLiteral("TAVPocket.exe"), QStringLiteral("/sync"));
    EXPECT_EQ(remote->Started, QStringList{QStringLiteral("TAVPocket.exe /sync")});

    remote->Fails = true;
    try {
        sync.IsPocketPCAppRunning(QStringLiteral("TAVPocket.exe"));
        FAIL();
    } catch (const ESyncError& e) {
        EXPECT_EQ(e.Message(), unreadable + QStringLiteral("\"not connected\""));
    }
    for (const bool withRemote : {true, false}) {
        sync.PocketPCRemote = withRemote ? remote : nullptr;
        try {
            worker.RunApplicationOnRemote(QStringLiteral("TAVPocket.exe"), QString());
            FAIL();
        } catch (const ESyncError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to run application \"TAVPocket.exe\""));
        }
    }
}

// The dBase files of the exchange folder linked into the database file as prefixed tables that
// plain SQL reads; a second run links the folder's files anew (one set of links), with the
// component's prefix. The server database has no file to link them into: refused, nothing made.
TEST_F(SyncTest, DBaseFilesAttachedAsTables)
{
    const QString dbf = folder.File("palm");
    QDir().mkpath(dbf);
    {
        auto paddocks = TDbfFile::Create(dbf + QStringLiteral("/PADDOCKS.DBF"), {{"NAME", 'C', 20}, {"AREA", 'N', 8, 2}});
        paddocks->AppendRecord({QStringLiteral("Top"), QStringLiteral("12.50")});
        paddocks->AppendRecord({QStringLiteral("Creek flat"), QStringLiteral("4.00")});
        TDbfFile::Create(dbf + QStringLiteral("/MOBS.DBF"), {{"MOB", 'C', 10}})->AppendRecord({QStringLiteral("Ewes")});
    }
    sync.SetDBFPath(dbf);
    if (TestSupport::ServerRun()) {
        EXPECT_THROW(
            {
                try {
                    sync.AttachDBFFiles();
                } catch (const ESyncError& e) {
                    EXPECT_TRUE(e.Message().contains(QStringLiteral("server database"))) << e.Message().toStdString();
                    throw;
                }
            },
            ESyncError);
        TStringList tables;
        sync.PopulateTableList(tables, ptNone);
        for (int i = 0; i < tables.Count(); ++i)
            EXPECT_FALSE(tables.Strings(i).startsWith(QStringLiteral("ZLNK_"), Qt::CaseInsensitive)) << tables.Strings(i).toStdString();
        return;
    }
    EXPECT_EQ(sync.AttachDBFFiles(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT NAME, AREA FROM ZLNK_PADDOCKS ORDER BY NAME")),
              (QStringList{QStringLiteral("Creek flat|4"), QStringLiteral("Top|12.5")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MOB FROM ZLNK_MOBS")), QStringList{QStringLiteral("Ewes")});

    QFile::remove(dbf + QStringLiteral("/MOBS.DBF"));
    sync.TablePrefix = QStringLiteral("PALM_");
    EXPECT_EQ(sync.AttachDBFFiles(), 1);
    TStringList tables;
    sync.PopulateTableList(tables, ptNone);
    QStringList linked;
    for (int i = 0; i < tables.Count(); ++i)
        if (tables.Strings(i).startsWith(QStringLiteral("ZLNK_"), Qt::CaseInsensitive) || tables.Strings(i).startsWith(QStringLiteral("PALM_"), Qt::CaseInsensitive))
            linked << tables.Strings(i).toUpper();
    EXPECT_EQ(linked, QStringList{QStringLiteral("PALM_PADDOCKS")}) << "the first run's links are gone";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Count(*) FROM PALM_PADDOCKS")), QStringList{QStringLiteral("2")});
}

// A copy to or from the handheld that fails asks whether it is connected, in the exchange's
// message as in the worker's error; the incoming tables stay as they were.
TEST_F(SyncTest, FailedCopiesAskAfterTheHandheld)
{
    // The device's folder holds a folder where the data file's copy is written.
    DeviceFile(ThreeRows);
    ASSERT_TRUE(QDir().mkpath(device + QStringLiteral("/SyncData.xml.part")));
    sync.OnAllFilesRecieved = [](TSyncUtility*, bool&) {};
    QStringList shown;
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("kxProgressForm"));
        script.ExpectMessage(QStringLiteral("Sync failed - File copy failed.  Is your handheld connected?")).Answer(mrOk);
        EXPECT_FALSE(sync.Execute(exExport));
        script.Verify();
    }
    EXPECT_TRUE(LogText().contains(QStringLiteral("Failed: File copy failed.  Is your handheld connected?"))) << LogText().toStdString();

    // From the device: the computer's copy cannot be written.
    TSyncPocketPC worker(&sync);
    const QString local = worker.GetLocalFileName();
    ASSERT_TRUE(QDir().mkpath(local));
    try {
        worker.CopyFileFromRemote(worker.GetRemoteFileName(), local);
        ADD_FAILURE() << "copied onto a folder";
    } catch (const ESyncError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File copy failed?  Is your handheld connected?"));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID, Description FROM Incoming")), QStringList{QStringLiteral("99|old")});
}
