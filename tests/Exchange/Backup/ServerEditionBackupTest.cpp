// The server editions' backup and restore: a dataset as a fresh install builds it, with a row in every
// table holding a value in every column, backed up and restored into a new server database made ready
// as the installer makes one, compared table by table and row by row; restores that fail part way leave
// the target as it was.

#include "Exchange/XMLBase.h"
#include "Exchange/Backup/ServerBackup.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Shared/Fixture/SchemaTables.h"
#include "tests/Support/OtherProgram.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ServerEditionBackup : public MaintenanceFixture {
protected:
    ServerEditionBackup() { ShippedDataset = true; }

    // A value of the field's kind that tells its column apart, within the declared size of a text.
    static QString ValueFor(const TSchemaField& f, int n)
    {
        switch (f.Type.toLatin1()) {
        case 'L':
        case 'N': return QString::number(f.Name.compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0 ? 1000 : 1000 + n);
        case 'F': return n % 2 ? QStringLiteral("1234.56789012345") : QStringLiteral("-0.000123456789");
        case 'D': return QStringLiteral("45123.75");
        case 'B': return QStringLiteral("-1");
        case 'M': return QStringLiteral("'Line one & <two>\r\nline \"three\" %1 é✓'").arg(QString(3000, QLatin1Char('m')));
        default: {
            const QString text = QStringLiteral("%1 & <é> \"✓\"").arg(n);
            return QLatin1Char('\'') + (f.Size > 0 ? text.left(f.Size) : text) + QLatin1Char('\'');
        }
        }
    }

    // A row in every table of the dataset, every column but a counter given a value; the registry's
    // own rows beside them. Answers the tables that refused their row.
    QStringList FillEveryTable()
    {
        QStringList refused;
        int n = 0;
        for (const TSchemaTable& t : ShippedDatasetTables()) {
            QHash<QString, QString> given;
            for (const TSchemaField& f : t.Fields)
                if (f.Type != QLatin1Char('A'))
                    given.insert(f.Name, ValueFor(f, ++n));
            try {
                Exec(InsertFor(t, given, n));
            } catch (const std::exception& e) {
                refused << t.Name + QStringLiteral(": ") + QString::fromUtf8(e.what());
            }
        }
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildType, ChildName, UserName, IsActive, SDStartDate) VALUES "
                            "(1000, 'CLIENT', 'North & <Station>', 'owner', -1, 45000.25)"),
             TavCBDBName);
        Exec(QStringLiteral("INSERT INTO Config (ClientID, [Domain], Value1, Value2) VALUES (0, 'BackupTest', 'x & y', NULL)"), TavCBDBName);
        return refused;
    }

    // Every row of every table of the two schemas a server backup holds, as the server writes it.
    static QMap<QString, QString> EveryRow(const TestSupport::TServerDatabase& db)
    {
        TDbConnectionPtr c = TestSupport::OtherConnection(db.Descriptor());
        QStringList tables;
        {
            TDbStatementPtr list = c->Prepare(QStringLiteral(
                "SELECT table_schema || '.' || table_name FROM information_schema.tables WHERE table_type = 'BASE TABLE' "
                "AND table_schema IN ('public', 'tavclientsandbudgets') AND table_name NOT IN ('zddfinfo', 'currentusers') ORDER BY 1"));
            while (list->Step())
                tables << list->Value(0).toString();
            list->Reset();
        }
        QMap<QString, QString> rows;
        for (const QString& t : tables) {
            const QStringList parts = t.split(QLatin1Char('.'));
            TDbStatementPtr read = c->Prepare(QStringLiteral("SELECT coalesce(string_agg(r::text, E'\\n' ORDER BY r::text), '') FROM \"%1\".\"%2\" r")
                                                  .arg(parts[0], parts[1]));
            rows.insert(t, read->Step() ? read->Value(0).toString() : QStringLiteral("(unreadable)"));
            read->Reset();
        }
        return rows;
    }

    // The dataset as a fresh install of the server editions builds it, the program on it, a row in
    // every table.
    void FreshInstall()
    {
        Source = NewServerDataset();
        UseServerDataset(*Source);
        ASSERT_TRUE(SwitchToDB(1000, {}, {})) << Dialogs.Shown.join('\n').toStdString();
        const QStringList refused = FillEveryTable();
        EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
    }

    void Backup()
    {
        const QString database = Source->Server().Database;
        Counts = WriteServerBackupXML(Source->Descriptor(), work.Path());
        DatasetXml = work.File(ServerDatasetMember(database));
        RegistryXml = work.File(ServerRegistryMember(database));
    }

    // The rows of a table that differ between two readings, each cut short, for a failure's message.
    static std::string Differences(const QString& expected, const QString& actual)
    {
        const QStringList a = expected.split(QLatin1Char('\n')), b = actual.split(QLatin1Char('\n'));
        QStringList out;
        for (const QString& row : a)
            if (!b.contains(row))
                out << QStringLiteral("lost: ") + row.left(300);
        for (const QString& row : b)
            if (!a.contains(row))
                out << QStringLiteral("new:  ") + row.left(300);
        return out.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    // Every table of the second reading holds the rows of the first.
    static void ExpectSameRows(const QMap<QString, QString>& before, const QMap<QString, QString>& after, const std::string& what = {})
    {
        ASSERT_EQ(before.keys(), after.keys()) << what;
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            EXPECT_TRUE(after.value(it.key()) == it.value()) << what << " " << it.key().toStdString() << "\n"
                                                             << Differences(it.value(), after.value(it.key()));
    }

    std::unique_ptr<TestSupport::TServerDatabase> Source;
    TestSupport::TempFolder work;
    TBackupCounts Counts;
    QString DatasetXml, RegistryXml;
};

TEST_F(ServerEditionBackup, ABackupRestoresIntoANewServerDatabaseWithEveryRow)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' backup; the file editions' are tested by ClientBackup and RestoreRun";
    ASSERT_NO_FATAL_FAILURE(FreshInstall());
    ASSERT_NO_THROW(Backup());
    // The counts the backup verifies its archive by: every row of a table filled above is counted.
    const QString datasetMember = ServerDatasetMember(Source->Server().Database).toLower();
    EXPECT_GE(Counts.value(datasetMember).value(QStringLiteral("units")), 2);
    EXPECT_GE(Counts.value(ServerRegistryMember(Source->Server().Database).toLower()).value(QStringLiteral("clientbudget")), 1);
    EXPECT_FALSE(Counts.value(datasetMember).contains(QStringLiteral("zddfinfo")));

    const auto target = NewServerDataset();
    QStringList log;
    const int filled = RestoreServerBackupXML(target->Descriptor(), DatasetXml, RegistryXml, log);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    const QMap<QString, QString> before = EveryRow(*Source);
    const QMap<QString, QString> after = EveryRow(*target);
    QStringList left;
    for (const QString& t : before.keys()) {
        const QString table = t.section(QLatin1Char('.'), 1);
        if (!Counts.value(datasetMember).contains(table) && !Counts.value(ServerRegistryMember(Source->Server().Database).toLower()).contains(table))
            left << t;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    EXPECT_GT(filled, 0);
    ExpectSameRows(before, after);
    int rowsCompared = 0;
    for (const QString& rows : before)
        rowsCompared += rows.isEmpty() ? 0 : int(rows.count(QLatin1Char('\n'))) + 1;
    EXPECT_GT(rowsCompared, int(ShippedDatasetTables().size()));

    // The restored database's counters go on above the rows restored into them.
    TDbConnectionPtr c = TestSupport::OtherConnection(target->Descriptor());
    c->ExecuteText(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo) VALUES (1000, 424242)"));
    TDbCursorPtr keys = c->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM ChemRecs WHERE AutoRecID >= (SELECT MAX(AutoRecID) FROM ChemRecs WHERE JobNo = 424242)"));
    ASSERT_TRUE(keys->Next());
    EXPECT_EQ(keys->Value(0).toInt(), 1);
}

// Nulls stay nulls though their columns have defaults that the server fills (flags 0, a new GUID),
// GUIDs and counters keep their values: the installed dataset with such rows, backed up and restored
// into a new server database, compared column by column.
TEST_F(ServerEditionBackup, NullsGuidsAndCountersComeBackAsTheyWereStored)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' backup; the file editions' are tested by RestoreRun";
    Source = NewServerDataset();
    UseServerDataset(*Source);
    ASSERT_TRUE(SwitchToDB(1000, {}, {})) << Dialogs.Shown.join('\n').toStdString();
    const QString guid = QStringLiteral("{6F1C2A9E-3B4D-4E5F-8A7B-1C2D3E4F5A6B}");
    Exec(QStringLiteral("UPDATE Formulae SET [GUID] = '%1'").arg(guid));
    // The server editions keep the business units' registry in the dataset.
    Exec(QStringLiteral("UPDATE ClientBudget SET [GUID] = '%1' WHERE ID = 1000").arg(guid));
    Exec(QStringLiteral("INSERT INTO SoilTest (ClientID, Id, LongName, UseWhenSiteIrrigated) VALUES (1000, 9001, 'Null flag', NULL)"));
    Exec(QStringLiteral("INSERT INTO SoilTest (ClientID, Id, LongName, UseWhenSiteIrrigated) VALUES (1000, 9002, 'Set flag', True)"));
    Exec(QStringLiteral("INSERT INTO WaterTest (ClientID, Id, LongName, IsRecycledWaterTest) VALUES (1000, 9003, 'Null flag', NULL)"));
    for (int job : {7, 8, 9})
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, Applied, [GUID]) VALUES (1000, %1, 5, NULL, NULL)").arg(job));
    Exec(QStringLiteral("DELETE FROM ChemRecs WHERE JobNo = 8"));
    TDbConnectionPtr source = TestSupport::OtherConnection(Source->Descriptor());
    const auto value = [](const TDbConnectionPtr& c, const QString& sql) {
        TDbCursorPtr q = c->OpenQuery(sql);
        QStringList rows;
        while (q->Next())
            rows << (q->Value(0).isNull() ? QStringLiteral("NULL") : q->Value(0).toString());
        return rows.join(QLatin1Char(';'));
    };
    // Each case's rows as stored before the backup: a null, a given text, or (empty) any value but a null.
    struct Case {
        const char* what;
        const char* sql;
        QString stored;
    };
    const std::vector<Case> cases{
        {"a soil test's null flag", "SELECT UseWhenSiteIrrigated FROM SoilTest WHERE Id = 9001", "NULL"},
        {"a flag set", "SELECT UseWhenSiteIrrigated FROM SoilTest WHERE Id = 9002", ""},
        {"a water test's null flag", "SELECT IsRecycledWaterTest FROM WaterTest WHERE Id = 9003", "NULL"},
        {"a null flag of a counted row", "SELECT Applied FROM ChemRecs WHERE JobNo = 7", "NULL"},
        {"a null GUID", "SELECT [GUID] FROM ChemRecs WHERE JobNo = 9", "NULL"},
        {"counters with a gap", "SELECT AutoRecID FROM ChemRecs WHERE JobNo IN (7, 9) ORDER BY JobNo", ""},
        {"the settings row's GUID", "SELECT [GUID] FROM Formulae", guid},
        {"the business unit's GUID in the registry", "SELECT [GUID] FROM ClientBudget WHERE ID = 1000", guid},
    };
    QStringList stored;
    for (const Case& c : cases) {
        stored << value(source, QString::fromLatin1(c.sql));
        if (c.stored.isEmpty())
            ASSERT_TRUE(!stored.back().isEmpty() && !stored.back().contains(QLatin1String("NULL"))) << c.what << " (before the backup)";
        else
            ASSERT_EQ(stored.back(), c.stored) << c.what << " (before the backup)";
    }
    ASSERT_EQ(stored[5].count(QLatin1Char(';')), 1) << "two counted rows";
    ASSERT_NO_THROW(Backup());
    const QMap<QString, QString> before = EveryRow(*Source);
    const auto target = NewServerDataset();
    QStringList log;
    RestoreServerBackupXML(target->Descriptor(), DatasetXml, RegistryXml, log);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    TDbConnectionPtr restored = TestSupport::OtherConnection(target->Descriptor());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(value(restored, QString::fromLatin1(cases[i].sql)), stored[int(i)]) << cases[i].what;
    ExpectSameRows(before, EveryRow(*target));

    // The same backup without a column (as an older version's): that column takes the server's
    // default, a flag 0 and a GUID a new one, and the others keep their values and nulls.
    {
        QFile xml(DatasetXml);
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(xml.readAll());
        xml.close();
        static const QRegularExpression lines(QStringLiteral("[ ]*<(UseWhenSiteIrrigated|GUID)>[^\\r\\n]*</\\1>\\r?\\n"));
        const qsizetype length = text.size();
        text.remove(lines);
        ASSERT_LT(text.size(), length);
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        xml.write(text.toUtf8());
    }
    const auto older = NewServerDataset();
    log.clear();
    RestoreServerBackupXML(older->Descriptor(), DatasetXml, RegistryXml, log);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    TDbConnectionPtr fromOlder = TestSupport::OtherConnection(older->Descriptor());
    EXPECT_EQ(value(fromOlder, QStringLiteral("SELECT COUNT(*) FROM SoilTest WHERE Id IN (9001, 9002) AND UseWhenSiteIrrigated = False")),
              QStringLiteral("2"));
    EXPECT_EQ(value(fromOlder, QStringLiteral("SELECT LongName FROM SoilTest WHERE Id = 9002")), QStringLiteral("Set flag"));
    EXPECT_EQ(value(fromOlder, QStringLiteral("SELECT IsRecycledWaterTest FROM WaterTest WHERE Id = 9003")), QStringLiteral("NULL"));
    EXPECT_EQ(value(fromOlder, QStringLiteral("SELECT Applied FROM ChemRecs WHERE JobNo = 7")), QStringLiteral("NULL"));
    const QString made = value(fromOlder, QStringLiteral("SELECT [GUID] FROM ChemRecs WHERE JobNo = 9"));
    EXPECT_TRUE(!made.isEmpty() && made != QLatin1String("NULL")) << made.toStdString();
}

TEST_F(ServerEditionBackup, ARestoreThatFailsPartWayLeavesTheTargetAsItWas)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' restore; the file editions' are tested by RestoreRun and the backup faults";
    ASSERT_NO_FATAL_FAILURE(FreshInstall());
    ASSERT_NO_THROW(Backup());
    const auto target = NewServerDataset();
    const QMap<QString, QString> fresh = EveryRow(*target);
    struct Case {
        const char* what;
        const char* schema; // of the table whose write fails
        const char* table;
        int nth;
        int stopAfter; // tables restored before the run is stopped (0: not stopped)
    };
    for (const Case c : {Case{"the third unit", "", "Units", 3, 0}, Case{"the first business unit of the registry", "tavclientsandbudgets", "ClientBudget", 1, 0},
                         Case{"the first row of the last table of the dataset", "", "zzDummy", 0, 0}, Case{"stopped after five tables", "", "", 0, 5}}) {
        std::unique_ptr<TestSupport::TInjectedFault> fault;
        if (c.nth > 0)
            fault = std::make_unique<TestSupport::TInjectedFault>(TestSupport::OtherConnection(target->Descriptor(QString::fromLatin1(c.schema))),
                                                                 TestSupport::TWriteFault{QString::fromLatin1(c.table), TestSupport::TWriteKind::Insert, c.nth});
        QString lastTable;
        if (QString::fromLatin1(c.table) == QLatin1String("zzDummy")) {
            // The dataset's last table of the backup fails at its first row.
            Exchange::TXMLImportBase reader;
            reader.StreamRecords = true;
            reader.OpenXMLTextFile(DatasetXml);
            ASSERT_TRUE(reader.FindTables());
            while (reader.ReadTable()) {
                lastTable = reader.TableName;
                for (;;) {
                    reader.ClearRecords();
                    reader.ReadRecord();
                    if (reader.Records.empty())
                        break;
                }
            }
            reader.CloseXMLTextFile();
            fault = std::make_unique<TestSupport::TInjectedFault>(TestSupport::OtherConnection(target->Descriptor()),
                                                                 TestSupport::TWriteFault{lastTable, TestSupport::TWriteKind::Insert, 1});
        }
        int steps = 0;
        QStringList log;
        QString raised;
        bool aborted = false;
        try {
            RestoreServerBackupXML(target->Descriptor(), DatasetXml, RegistryXml, log, [&] { return c.stopAfter == 0 || ++steps < c.stopAfter; });
        } catch (const EAbort&) {
            aborted = true;
        } catch (const std::exception& e) {
            raised = QString::fromUtf8(e.what());
        }
        fault.reset();
        if (c.stopAfter > 0) {
            EXPECT_TRUE(aborted) << c.what;
        } else {
            const QString table = lastTable.isEmpty() ? QString::fromLatin1(c.table) : lastTable;
            // (The registry schema's fault trigger fails on its own counter, which the dataset's
            // connection does not see: a failure at that row all the same.)
            EXPECT_TRUE(raised.contains(table, Qt::CaseInsensitive) && (*c.schema || raised.contains(QLatin1String("disk full"))))
                << c.what << ": " << raised.toStdString();
        }
        ExpectSameRows(fresh, EveryRow(*target), c.what);
    }
}

TEST_F(ServerEditionBackup, TheMainWindowBacksUpTheServerDatabaseAndRestoresItIntoANewOne)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' backup; the file editions' main-window roads are tested by ClientBackup";
    ASSERT_NO_FATAL_FAILURE(FreshInstall());
    TFakeVolume volume;
    volume.Kind = vkFixed;
    QDir().mkpath(folder.File(QStringLiteral("Backups")));
    const QString archive = folder.File(QStringLiteral("Backups/Enterprise.zip"));
    const QString database = Source->Server().Database;
    OpenMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            EXPECT_EQ(FindControl<TLabel>(&f, "lblSel")->Caption(), QStringLiteral("Select the Business Units you wish to Backup ..."));
            auto* list = FindControl<TListBox>(&f, "Datasets");
            ASSERT_EQ(list->Count(), 1);
            EXPECT_EQ(list->Items().Strings(0), ServerBackupDescription(database));
            auto* name = FindControl<TEdit>(&f, "edFName");
            name->selectAll();
            SimulateTyping(name, archive);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("BackupDataClick"), nullptr);
        script.Verify();
    }
    // Nothing of where the server is or who reads it travels in the archive's catalogue.
    {
        TZipReader reader(archive);
        QStringList members;
        int catalogueIndex = -1;
        for (const TZipEntryInfo& e : reader.Entries()) {
            members << e.Name;
            if (e.Name == QLatin1String("Backup.inf"))
                catalogueIndex = e.Index;
        }
        members.sort();
        QStringList expected{"Backup.inf", ServerDatasetMember(database), ServerRegistryMember(database)};
        expected.sort();
        EXPECT_EQ(members, expected);
        TestSupport::TempFolder out;
        ASSERT_TRUE(reader.Extract(catalogueIndex, out.File(QStringLiteral("Backup.inf"))));
        QFile catalogue(out.File(QStringLiteral("Backup.inf")));
        ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(catalogue.readAll());
        const TPgServer server = Source->Server();
        EXPECT_TRUE(text.contains(QStringLiteral("DataType=SERVER")));
        EXPECT_FALSE(text.contains(QStringLiteral("postgresql:")) || (!server.Host.isEmpty() && text.contains(server.Host))
                     || (!server.User.isEmpty() && text.contains(QStringLiteral("=") + server.User + QStringLiteral("\r"))))
            << text.toStdString();
    }
    const QMap<QString, QString> before = EveryRow(*Source);

    // The program started on a new server database that the installer made ready; an administrator
    // restores the backup there from the main window.
    const auto target = NewServerDataset();
    UseServerDataset(*target);
    OpenMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) {
            SimulateTyping(FindControl<TEdit>(&f, "edFName"), archive);
            EXPECT_EQ(FindControl<TLabel>(&f, "lblDatasets")->Caption(), QStringLiteral("Select the Business Units you wish to Restore..."));
            auto* list = FindControl<TListBox>(&f, "Datasets");
            ASSERT_EQ(list->Count(), 1);
            EXPECT_EQ(list->Items().Strings(0), ServerBackupDescription(database));
            EXPECT_FALSE(FindControl<TCheckBox>(&f, "rbPdkCrop")->isVisible());
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("RestoreDataClick"), nullptr);
        script.Verify();
    }
    // The settings the two forms keep for next time (the backup folder and choices, the screen the program
    // last showed) are written after the backup's snapshot and after the restore.
    const auto withoutFormSettings = [](QMap<QString, QString> rows) {
        const QString config = QStringLiteral("tavclientsandbudgets.config");
        static const QRegularExpression setting(QStringLiteral("^\\(\\d+,[^,]*,(Backup\\w*|DefaultScreen),"));
        QStringList kept;
        for (const QString& row : rows.value(config).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!setting.match(row).hasMatch())
                kept << row;
        rows.insert(config, kept.join(QLatin1Char('\n')));
        return rows;
    };
    ExpectSameRows(withoutFormSettings(before), withoutFormSettings(EveryRow(*target)));
}

// The offer of a backup when the program closes, in the server editions: Yes goes to the Backup Data
// form without a switch to a main dataset the server editions do not have, the archive holds the
// server database, and it restores into a new one.
TEST_F(ServerEditionBackup, TheBackupOfferedAtExitWritesTheServerDatabaseAndItRestores)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' backup at exit; the file editions' is tested by ClientBackup";
    Source = NewServerDataset();
    UseServerDataset(*Source);
    ASSERT_TRUE(SwitchToDB(1000, {}, {})) << Dialogs.Shown.join('\n').toStdString();
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, AvgRain) VALUES (1000, 5, 'At the close', 2.5)"));
    TFakeVolume volume;
    volume.Kind = vkFixed;
    QDir().mkpath(folder.File(QStringLiteral("Backups")));
    const QString archive = folder.File(QStringLiteral("Backups/Exit.zip"));
    OpenMain();
    ProgramOptions.BackupOnExit = true;
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Would you like to backup your data now?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            EXPECT_EQ(FindControl<TListBox>(&f, "Datasets")->Items().Strings(0), ServerBackupDescription(Source->Server().Database));
            auto* name = FindControl<TEdit>(&f, "edFName");
            name->selectAll();
            SimulateTyping(name, archive);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        EXPECT_TRUE(Main->close());
        script.Verify();
    }
    EXPECT_EQ(CurrentClientID(), 1000) << "the business unit stays the one open";
    ASSERT_TRUE(QFileInfo(archive).isFile());

    const auto target = NewServerDataset();
    UseServerDataset(*target);
    OpenMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) { SimulateTyping(FindControl<TEdit>(&f, "edFName"), archive); })
            .Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("RestoreDataClick"), nullptr);
        script.Verify();
    }
    TDbCursorPtr gauge = TestSupport::OtherConnection(target->Descriptor())->OpenQuery(QStringLiteral("SELECT clientid, gauge, avgrain FROM raingauges"));
    ASSERT_TRUE(gauge->Next());
    EXPECT_EQ(gauge->Value(1).toString(), QStringLiteral("At the close"));
    EXPECT_EQ(gauge->Value(0).toInt(), 1000);
}

// A restore over the server database while another desk (another program, a session of its own) is
// connected: the question names that desk; No leaves the database as it is, Yes restores.
TEST_F(ServerEditionBackup, ARestoreWhileAnotherDeskIsConnectedNamesItAndNoChangesNothing)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' restore over a database other desks use; a file in use is refused by the file editions";
    Source = NewServerDataset();
    UseServerDataset(*Source);
    ASSERT_TRUE(SwitchToDB(1000, {}, {})) << Dialogs.Shown.join('\n').toStdString();
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1000, 5, 'Backed up')"));
    TFakeVolume volume;
    volume.Kind = vkFixed;
    QDir().mkpath(folder.File(QStringLiteral("Backups")));
    const QString archive = folder.File(QStringLiteral("Backups/Desks.zip"));
    OpenMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            auto* name = FindControl<TEdit>(&f, "edFName");
            name->selectAll();
            SimulateTyping(name, archive);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("BackupDataClick"), nullptr);
        script.Verify();
    }
    Exec(QStringLiteral("UPDATE RainGauges SET Gauge = 'Changed since' WHERE GaugeID = 5"));
    const auto gauge = [this] {
        TDbCursorPtr c = TestSupport::OtherConnection(Source->Descriptor())->OpenQuery(QStringLiteral("SELECT gauge FROM raingauges WHERE gaugeid = 5"));
        return c->Next() ? c->Value(0).toString() : QStringLiteral("(none)");
    };

    // The other desk: a program of its own with its session on the database, open until told to end.
    const QString descriptor = Source->Descriptor();
    TestSupport::OtherProgram desk([descriptor](TestSupport::OtherProgram& me) {
        TDbConnectionPtr c = TestSupport::OtherConnection(descriptor);
        c->Execute(QStringLiteral("SELECT 1"));
        me.Ready();
        me.WaitForWord();
        return 0;
    });
    desk.WaitUntilReady();
    const QString thisDesk = PgSessionName().section(QLatin1Char(' '), 1, 1).replace(QLatin1Char('@'), QStringLiteral(" on "));
    const auto restore = [&](TModalResult answer) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) { SimulateTyping(FindControl<TEdit>(&f, "edFName"), archive); })
            .Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QStringLiteral("is in use by")).Handle([&](TModalRequest& r) {
            EXPECT_TRUE(r.Text.contains(QStringLiteral("\n") + thisDesk + QStringLiteral("\n"))) << r.Text.toStdString();
            EXPECT_TRUE(r.Text.contains(Source->Server().Database)) << r.Text.toStdString();
            return answer;
        });
        if (answer == mrYes)
            script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("RestoreDataClick"), nullptr);
        script.Verify();
    };
    restore(mrNo);
    EXPECT_EQ(gauge(), QStringLiteral("Changed since")) << "No replaces nothing";
    restore(mrYes);
    EXPECT_EQ(gauge(), QStringLiteral("Backed up"));
    EXPECT_EQ(desk.Finish(), 0);
}

} // namespace

// The server database's backup made from the main window, its dataset member then cut in half before
// it was zipped again (the archive's checksums sound): the restore from the main window is refused
// naming the member and the line where it breaks off, and every table of the server database keeps
// its rows.
TEST_F(ServerEditionBackup, ABackupWhoseMemberIsCutShortRestoresNothing)
{
    if (!OnServer())
        GTEST_SKIP() << "the server editions' backup; the file editions' cut members are tested by RestoreRun";
    ASSERT_NO_FATAL_FAILURE(FreshInstall());
    TFakeVolume volume;
    volume.Kind = vkFixed;
    QDir().mkpath(folder.File(QStringLiteral("Backups")));
    const QString archive = folder.File(QStringLiteral("Backups/Cut.zip"));
    const QString database = Source->Server().Database;
    OpenMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_BackupDataForm")).Do([&](TForm& f) {
            auto* name = FindControl<TEdit>(&f, "edFName");
            name->selectAll();
            SimulateTyping(name, archive);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_BackupProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        Main->RunCommand(QStringLiteral("BackupDataClick"), nullptr);
        script.Verify();
    }
    // The archive written again with the dataset member cut in half.
    TestSupport::TempFolder out;
    QStringList names;
    {
        TZipReader reader(archive);
        for (const TZipEntryInfo& e : reader.Entries()) {
            ASSERT_TRUE(reader.Extract(e.Index, out.File(e.Name)));
            names << e.Name;
        }
    }
    const QString member = ServerDatasetMember(database);
    {
        QFile f(out.File(member));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    QFile::remove(archive);
    {
        TZipWriter writer(archive, true);
        for (const QString& name : names)
            writer.AddFile(out.File(name), name);
        writer.Commit();
    }
    const auto withoutFormSettings = [](QMap<QString, QString> rows) {
        const QString config = QStringLiteral("tavclientsandbudgets.config");
        static const QRegularExpression setting(QStringLiteral("^\\(\\d+,[^,]*,(Backup\\w*|DefaultScreen),"));
        QStringList kept;
        for (const QString& row : rows.value(config).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!setting.match(row).hasMatch())
                kept << row;
        rows.insert(config, kept.join(QLatin1Char('\n')));
        return rows;
    };
    const QMap<QString, QString> before = EveryRow(*Source);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm")).Do([&](TForm& f) {
            SimulateTyping(FindControl<TEdit>(&f, "edFName"), archive);
            ASSERT_EQ(FindControl<TListBox>(&f, "Datasets")->Count(), 1);
        }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectMessage(QStringLiteral("Unable to copy file ..."));
        Main->RunCommand(QStringLiteral("RestoreDataClick"), nullptr);
        script.Verify();
        const QString shown = script.Log().join('\n');
        EXPECT_FALSE(shown.contains(QStringLiteral("Process Complete"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(member)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Error Code : 2"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("The dataset member is not well-formed XML: line "))) << shown.toStdString();
    }
    ExpectSameRows(withoutFormSettings(before), withoutFormSettings(EveryRow(*Source)));
}
