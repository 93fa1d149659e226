// The Palm exchange on both engines, driven by the tests' HotSync stand-in while the progress window
// waits: the files received into the incoming tables and the outgoing tables sent back, the creator
// codes that an exchange answers, skipped sends, tables that would share a file, a failed row; and the
// component's table list and its archives of tables.

#include "src/Sync/SyncPalm.h"
#include "src/Sync/SyncUtils.h"
#include "tests/Sync/HotSyncStandIn.h"
#include "tests/Sync/SyncFixture.h"

#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Support/FaultInjection.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class PalmSyncTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        if (HasFatalFailure())
            return;
        palm = folder.File("palm");
        QDir().mkpath(palm);
        sync.Hardware = shPalm;
        sync.CreatorID = QStringLiteral("TAVp");
        sync.SetDBFPath(folder.File("dbf"));
        QDir().mkpath(sync.DBFPath());
        standIn.Palm = palm;
        sync.HotSyncControl = [this](TSyncUtility*) {
            ++controls;
            standIn.Commands.clear();
            return std::unique_ptr<THotSyncControl>(std::make_unique<THotSyncLink>(standIn));
        };
        // The Palm's incoming table, with the dBase names of the columns.
        PalmTable({{1, 11, "North", 2.5}, {2, 12, "it's south", 12.5}, {3, 13, "East", 7}});
        Run(QStringLiteral("INSERT INTO Incoming (RowID, PaddockNameID, Description, Area) VALUES (99, 9, 'old', 1.5)"));
    }
    struct TPalmRow {
        int RowID, Paddock;
        const char* Description;
        double Area;
    };
    void PalmTable(const std::vector<TPalmRow>& rows)
    {
        const auto dbf = TDbfFile::Create(palm + QStringLiteral("/INCOMING.DBF"),
                                          {{QStringLiteral("ROWID"), 'N', 9, 0}, {QStringLiteral("PADDOCKNID"), 'N', 9, 0},
                                           {QStringLiteral("DESCRIPTIO"), 'C', 100, 0}, {QStringLiteral("AREA"), 'N', 12, 2}});
        for (const TPalmRow& r : rows)
            dbf->AppendRecord({r.RowID, r.Paddock, QString::fromUtf8(r.Description), r.Area});
        dbf->Flush();
    }
    // The rows of a dBase file on the Palm.
    QStringList PalmRows(const QString& name)
    {
        const QString file = palm + QLatin1Char('/') + name;
        if (!QFile::exists(file))
            return {QStringLiteral("<none>")};
        const auto dbf = TDbfFile::Open(file);
        QStringList rows;
        for (int r = 0; r < dbf->RecordCount(); ++r) {
            dbf->ReadRecord(r);
            QStringList cells;
            for (int f = 0; f < dbf->FieldCount(); ++f)
                cells << dbf->Fields()[size_t(f)].Name + QLatin1Char('=') + dbf->Text(f).trimmed();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The exchange with the HotSync pressed while the progress window waits.
    bool HotSync(TSyncExecuteMode mode, std::optional<TModalResult> answer = {})
    {
        return Exchange(mode, [this] { standIn.HotSync(); }, nullptr, answer);
    }

    QString palm;
    THotSyncStandIn standIn{QString()};
    int controls = 0; // the controls the component made
};

} // namespace

TEST_F(PalmSyncTest, AHotSyncReceivesTheIncomingTablesAndSendsTheOutgoingOnes)
{
    const QString archives = folder.File("archives");
    sync.SetArchiveFolder(archives);
    sync.ArchiveDaysToKeep = 2;
    QStringList order;
    sync.OnSyncStart = [&](TObject*) { order << QStringLiteral("start"); };
    sync.OnSyncFinish = [&](TObject*) { order << QStringLiteral("finish"); };
    sync.OnAllFilesRecieved = [&](TSyncUtility*, bool&) {
        order << QStringLiteral("received: ") + Rows(QStringLiteral("SELECT RowID, PaddockNameID, Description, Area FROM Incoming ORDER BY RowID")).join(QLatin1Char(' '));
    };
    sync.OnAllFilesSent = [&](TSyncUtility*) { order << QStringLiteral("sent"); };
    EXPECT_TRUE(HotSync(exImportExport));
    EXPECT_EQ(order, (QStringList{QStringLiteral("start"), QStringLiteral("received: 1|11|North|2.5 2|12|it's south|12.5 3|13|East|7"),
                                  QStringLiteral("sent"), QStringLiteral("finish")}));
    EXPECT_EQ(standIn.Commands, (QStringList{QStringLiteral("get INCOMING.DBF TAVp"), QStringLiteral("put OUTGOING.DBF TAVp")}));
    EXPECT_FALSE(standIn.Enabled) << "the control answers no HotSync after the exchange";
    EXPECT_EQ(PalmRows(QStringLiteral("OUTGOING.DBF")), (QStringList{QStringLiteral("ROWID=1|PADDOCK=Top"), QStringLiteral("ROWID=2|PADDOCK=Creek flat")}));
    EXPECT_EQ(sync.SyncSource(), QStringLiteral("Palm/Grower"));
    // The rows received are archived under the grower's name.
    const QStringList archived = QDir(archives).entryList({QStringLiteral("Archive-Palm_*_Grower.xml")}, QDir::Files);
    ASSERT_EQ(archived.size(), 1) << QDir(archives).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    QFile file(archives + QLatin1Char('/') + archived.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray archive = file.readAll();
    EXPECT_TRUE(archive.contains("East") && archive.contains("south")) << archive.left(400).toStdString();
    EXPECT_EQ(QDir(archives).entryList({QStringLiteral("*.xml")}, QDir::Files).size(), 1) << "the export made for the archive is gone";
    // The file as it came from the Palm, archived before its copy.
    const QStringList raw = QDir(archives).entryList({QStringLiteral("Archive-Palm_*_Grower_DBF_INCOMING.DBF")}, QDir::Files);
    ASSERT_EQ(raw.size(), 1) << QDir(archives).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    QFile received(archives + QLatin1Char('/') + raw.first()), onPalm(palm + QStringLiteral("/INCOMING.DBF"));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly) && onPalm.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), onPalm.readAll());
    EXPECT_TRUE(LogText().contains(QStringLiteral("Waiting for HotSync to finish...")));
}

TEST_F(PalmSyncTest, OnlyAListedCreatorsHotSyncIsAnswered)
{
    const struct {
        const char* name;
        QStringList listed;
        const char* creator;
        bool answered;
    } cases[] = {
        {"the default code", {}, "TAVp", true},
        {"a listed start of the code, letter case aside", {QStringLiteral("xyzw"), QStringLiteral("tav")}, "TAVp", true},
        {"an unlisted code", {QStringLiteral("TAVp")}, "Memo", false},
        {"an empty entry accepts nothing", {QString()}, "TAVp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sync.CreatorIDList.Clear();
        for (const QString& code : c.listed)
            sync.CreatorIDList.Add(code);
        standIn.Creator = QString::fromLatin1(c.creator);
        sync.Log().Clear();
        bool received = false;
        sync.OnAllFilesRecieved = [&](TSyncUtility*, bool&) { received = true; };
        if (c.answered) {
            EXPECT_TRUE(HotSync(exImportExport));
            EXPECT_TRUE(received);
            EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Incoming")), QStringList{QStringLiteral("3")});
        } else {
            // The window waits on until the grower gives up.
            EXPECT_THROW(HotSync(exImportExport, mrCancel), EAbort);
            EXPECT_FALSE(received);
            EXPECT_TRUE(standIn.Commands.isEmpty());
            EXPECT_TRUE(LogText().contains(QStringLiteral("Not a listed Creator Code - ignored %1/Grower").arg(standIn.Creator))) << LogText().toStdString();
            EXPECT_FALSE(standIn.Enabled);
        }
        Run(QStringLiteral("DELETE FROM Incoming"));
    }
}

TEST_F(PalmSyncTest, SkippedFilesAreNeitherRequestedNorSent)
{
    QStringList asked;
    sync.OnBeforeReceiveFile = [&](TSyncUtility*, QString& name, QString&, TSyncAction&) { asked << QStringLiteral("receive ") + QFileInfo(name).fileName(); };
    sync.OnBeforeSendFile = [&](TSyncUtility*, QString& name, QString&, TSyncAction& action) {
        asked << QStringLiteral("send ") + QFileInfo(name).fileName();
        action = saSkip;
    };
    bool sent = false;
    sync.OnAllFilesRecieved = [](TSyncUtility*, bool&) {};
    sync.OnAllFilesSent = [&](TSyncUtility*) { sent = true; };
    EXPECT_TRUE(HotSync(exImportExport));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("receive INCOMING.DBF"), QStringLiteral("send OUTGOING.DBF")}));
    EXPECT_EQ(standIn.Commands, QStringList{QStringLiteral("get INCOMING.DBF TAVp")});
    EXPECT_TRUE(sent);
    EXPECT_TRUE(LogText().contains(QStringLiteral("Desktop to Handheld - All files transfered")));
    EXPECT_EQ(PalmRows(QStringLiteral("OUTGOING.DBF")), QStringList{QStringLiteral("<none>")});
}

TEST_F(PalmSyncTest, ExportAloneAndImportAloneMoveOneWay)
{
    sync.OnAllFilesRecieved = [](TSyncUtility*, bool&) {};
    // Export alone: nothing is requested, the incoming table keeps its rows.
    EXPECT_TRUE(HotSync(exExport));
    EXPECT_EQ(standIn.Commands, QStringList{QStringLiteral("put OUTGOING.DBF TAVp")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID FROM Incoming")), QStringList{QStringLiteral("99")});
    // Import alone: nothing is sent.
    QFile::remove(palm + QStringLiteral("/OUTGOING.DBF"));
    EXPECT_TRUE(HotSync(exImport));
    EXPECT_EQ(standIn.Commands, QStringList{QStringLiteral("get INCOMING.DBF TAVp")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Incoming")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(PalmRows(QStringLiteral("OUTGOING.DBF")), QStringList{QStringLiteral("<none>")});
    // Export alone without a handler for the received files: the exchange ends sending nothing.
    sync.OnAllFilesRecieved = nullptr;
    EXPECT_FALSE(HotSync(exExport));
    EXPECT_TRUE(standIn.Commands.isEmpty());
    EXPECT_FALSE(LogText().contains(QStringLiteral("HotSync Error! "))) << LogText().toStdString();
}

TEST_F(PalmSyncTest, TablesThatWouldShareAFileAreRefusedBothNamed)
{
    sync.TablesToImport.Add(QStringLiteral("PaddockNotes"));
    sync.TablesToImport.Add(QStringLiteral("PaddockNotesOld"));
    try {
        sync.Execute(exImportExport);
        FAIL();
    } catch (const ESyncError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tables \"PaddockNotes\" and \"PaddockNotesOld\" would share the handheld file \"PADDOCKN.DBF\""));
    }
    EXPECT_EQ(controls, 0) << "no HotSync was waited for";
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID FROM Incoming")), QStringList{QStringLiteral("99")});
}

TEST_F(PalmSyncTest, AFailedRowLeavesTheIncomingTablesAsBefore)
{
    TestSupport::TInjectedFault fault("SyncDB", {QStringLiteral("Incoming"), TestSupport::TWriteKind::Insert, 3, 1, {}, QStringLiteral("disk full")});
    bool received = false;
    sync.OnAllFilesRecieved = [&](TSyncUtility*, bool&) { received = true; };
    EXPECT_FALSE(HotSync(exImportExport));
    EXPECT_FALSE(received);
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID, Description FROM Incoming")), QStringList{QStringLiteral("99|old")});
    EXPECT_TRUE(LogText().contains(QStringLiteral("HotSync Error! CopyTable had errors"))) << LogText().toStdString();
    EXPECT_EQ(standIn.Commands, QStringList{QStringLiteral("get INCOMING.DBF TAVp")}) << "nothing sent";
}

TEST_F(SyncTest, TheTableListIsTheDatabasesAfreshWithOrWithoutTheLinks)
{
    Run(QStringLiteral("CREATE TABLE zlnk_Incoming (RowID INTEGER)"));
    const struct {
        TSyncPopulateTableOption option;
        QStringList expected;
    } cases[] = {
        {ptNone, {QStringLiteral("HandHeld"), QStringLiteral("Incoming"), QStringLiteral("Outgoing"), QStringLiteral("zlnk_Incoming")}},
        {ptNotPrefixed, {QStringLiteral("HandHeld"), QStringLiteral("Incoming"), QStringLiteral("Outgoing")}},
    };
    for (const auto& c : cases) {
        TStringList list(QStringList{QStringLiteral("left over")});
        sync.PopulateTableList(list, c.option);
        // Compared without letter case: the server keeps its own case of names.
        QStringList names = list.ToQStringList().join(QLatin1Char('\n')).toLower().split(QLatin1Char('\n'));
        names.sort();
        QStringList expected = c.expected.join(QLatin1Char('\n')).toLower().split(QLatin1Char('\n'));
        EXPECT_EQ(names, expected) << int(c.option);
    }
    sync.DatabaseName = QStringLiteral("NoSuchDB");
    TStringList list;
    try {
        sync.PopulateTableList(list, ptNone);
        FAIL();
    } catch (const ESyncError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error getting table list from \"NoSuchDB\", "))) << e.Message().toStdString();
    }
}

TEST_F(SyncTest, TablesAreArchivedAsOneDataFileUnderTheTag)
{
    const QString archives = folder.File("archives");
    sync.SetArchiveFolder(archives);
    const TStringList tables(QStringList{QStringLiteral("Outgoing")});
    // One day to keep is no archiving.
    sync.ArchiveDaysToKeep = 1;
    sync.Archive(tables, QStringLiteral("Grower"));
    EXPECT_TRUE(QDir(archives).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(sync.Log().ToQStringList().last().endsWith(QStringLiteral("Archiving is disabled")));

    sync.ArchiveDaysToKeep = 2;
    sync.Archive(tables, QStringLiteral("Grower"));
    const QStringList made = QDir(archives).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(made.first().startsWith(QStringLiteral("Archive-PPC_")) && made.first().endsWith(QStringLiteral("_Grower.xml"))) << made.first().toStdString();
    // The archive reads back as the table.
    Run(QStringLiteral("DELETE FROM Outgoing"));
    TStringList back(QStringList{QStringLiteral("Outgoing")});
    ASSERT_TRUE(XMLtoDB(archives + QLatin1Char('/') + made.first(), "SyncDB", &back, {}, {}, dbBorland));
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowID, Paddock FROM Outgoing ORDER BY RowID")), (QStringList{QStringLiteral("1|Top"), QStringLiteral("2|Creek flat")}));

    EXPECT_EQ(QDir(folder.File("archives")).entryList({QStringLiteral("*.xml")}, QDir::Files).size(), 1) << "the export made for it is gone";
}
