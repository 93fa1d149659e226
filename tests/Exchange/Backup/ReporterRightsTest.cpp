// A program started with the switch "reporter" reads and prints: no command that changes a dataset,
// a program database or a setting of the data can be reached, through the menus or their shortcuts, and
// the commands that check the user's rights themselves refuse (Dataset Maintenance, a restore over the
// main dataset). An administrator keeps them all.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Backup/pt_BackupData.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Exchange/Backup/pt_RestoreProgress.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The entries of the main window whose commands write: the data of a dataset, its lists, the program's
// databases or the files of the datasets.
const char* const WriteEntries[] = {
    // Utilities
    "GPD1", "Machinerylist1", "RestoreData", "ImportConfigurationLists1", "ImportRecommendations1", "ImportHarvestDeliveries1",
    "ImportCottonGinningResults1", "CottonModulesandGinningResults1", "ResetLSLoggedOutStatus1", "mniCompact", "CompactAllDatabases1",
    "PromoteViticultureData1", "RepairDatabases1", "ValidateDatabaseStructure1", "TruncateTransactionTables1",
    "MergeConfigurationLists1", "UpdatePaddockandCropFinancials1", "UpdateLivestockActivitiesCosts1", "SetDemoDataDates1",
    "ToggleStaffHoursRecording1", "FixP2PCropDups1", "FixP2PLSDups1", "FixInvalidCropCodes1", "FixLabourCosts1", "RecreateURIs1",
    "DataFixesAndUpdates1", "DataMaintenance2",
    // Configuration
    "FarmPdk", "Crops1", "Chemicals1", "mniVendors", "WorkingMethods1", "UnitsofMeasureandPackageSizes1", "Customise",
    // Clients
    "mniAddClient", "ImportConfigurationListsforaClient1", "ImportRecommendations2",
};

// Whether a person can choose the entry from the menus: it and every menu above it shown and enabled.
bool Reachable(TMenuItem* item)
{
    for (; item && item->Parent(); item = item->Parent())
        if (!item->Visible() || !item->Enabled())
            return false;
    return item != nullptr;
}

class ReporterRights : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        EditionFlags.UseMultiClient = true;
        Volume.Kind = vkFixed;
    }
    void TearDown() override
    {
        SetCommandLineParams({});
        FreeGlobalFileIO();
        MaintenanceFixture::TearDown();
        UpdateUserIsAdmin();
        SetUserIsAdmin(true);
    }
    // Starts as the switches say, then switches to the main dataset as the start-up does.
    void StartAs(const QStringList& switches)
    {
        SetCommandLineParams(switches);
        UpdateUserIsAdmin();
        ASSERT_TRUE(SwitchToDB(1, {}, {}));
        Dialogs.Shown.clear();
    }
    // The main window shown and active, its options settled, as a person meets it.
    TScafoldForm* ShowMain()
    {
        TScafoldForm* main = OpenMain();
        main->show();
        QApplication::setActiveWindow(main);
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        return main;
    }
    // Presses the entry's shortcut as a person does; the log of every dialog it brought up.
    QStringList PressShortCut(TScafoldForm* main, TMenuItem* item)
    {
        TModalScript script([](const QString&) {});
        const QKeyCombination keys = ShortCutToKeySequence(item->ShortCut())[0];
        QTest::keyClick(main, keys.key(), keys.keyboardModifiers());
        return script.Log();
    }
    // Every row of every table of the dataset by table, as the program reads it: a write anywhere
    // changes it.
    QMap<QString, QStringList> DatasetFingerprint()
    {
        TStringList tables;
        Session()->GetTableNames(TavLocalDBName, QStringLiteral("*"), false, false, tables);
        QMap<QString, QStringList> rows;
        for (int t = 0; t < tables.Count(); ++t) {
            QStringList table = Rows(QStringLiteral("SELECT * FROM [%1]").arg(tables[t]));
            table.sort();
            rows.insert(tables[t], table);
        }
        return rows;
    }
    // The tables whose rows differ between two fingerprints.
    static QStringList Written(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& after)
    {
        QStringList tables;
        for (auto it = after.constBegin(); it != after.constEnd(); ++it)
            if (before.value(it.key()) != it.value())
                tables << it.key();
        return tables;
    }
    TFakeVolume Volume;
};

} // namespace

TEST_F(ReporterRights, NoWriteCommandCanBeReachedAndEachRefusesNothingWritten)
{
    StartAs({QStringLiteral("/reporter")});
    EXPECT_FALSE(IsAdminUser()) << "the switch to the main dataset makes no administrator of a reporter";
    EXPECT_FALSE(SessionMayWrite());
    const QMap<QString, QStringList> before = DatasetFingerprint();
    TScafoldForm* main = ShowMain();
    for (const char* name : WriteEntries) {
        SCOPED_TRACE(name);
        TMenuItem* item = main->MenuItem(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        EXPECT_FALSE(Reachable(item)) << name << " is offered to a reporter";
        if (item->ShortCut()) {
            const QStringList shown = PressShortCut(main, item);
            EXPECT_TRUE(shown.isEmpty()) << name << " answered its shortcut: " << shown.join(QLatin1Char('\n')).toStdString();
        }
        // Reached all the same (a drop-down's copy, a command run by another form): refused in plain
        // words, or a list opened only to be read (closed here); nothing is written either way.
        const QString command = main->CommandOf(QString::fromLatin1(name));
        if (command.isEmpty())
            continue;
        TModalScript script([](const QString&) {});
        try {
            main->RunCommand(command, item);
        } catch (const Exception& e) {
            // A command of an area this suite does not load.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unknown command"))) << e.Message().toStdString();
            continue;
        }
        for (const QString& shown : script.Log())
            EXPECT_TRUE(shown.contains(QStringLiteral("started to read and print only")) || shown.startsWith(QStringLiteral("form ")))
                << name << ": " << shown.toStdString();
    }
    // The hidden maintenance group and Dataset Maintenance itself, reached by their keys, refuse.
    {
        TModalScript script([](const QString&) {});
        QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(main, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        for (const QString& shown : script.Log())
            EXPECT_TRUE(shown.contains(QStringLiteral("started to read and print only"))) << shown.toStdString();
    }
    EXPECT_EQ(Written(before, DatasetFingerprint()).join(QLatin1Char(' ')).toStdString(), "") << "nothing was written";
    if (OnServer())
        return; // the server editions' restore is an administrator's alone (ServerEditionBackup)

    // A restore of the main dataset, however it is started, replaces nothing.
    const QString archive = folder.File(QStringLiteral("main.zip"));
    {
        SetCommandLineParams({});
        UpdateUserIsAdmin();
        CreateGlobalFileIO();
        TClientObj mainDataset(GetClientNameForID(1), 1, 1);
        const QString catalogue = WriteBackupCatalog({&mainDataset});
        GlobalFileIO()->CatalogFileName = catalogue;
        ASSERT_EQ(DoXMLZIPBackup({catalogue, TavFile}, archive, false, true, QStringLiteral("Backup")), 0);
        FreeGlobalFileIO();
        TZipReader reader(archive);
        ASSERT_TRUE(reader.Extract(0, folder.File(QStringLiteral("Backup.inf"))));
        int fileVersion = 0;
        double backupVersion = 0;
        ReadBackupCatalog(folder.File(QStringLiteral("Backup.inf")), fileVersion, backupVersion);
    }
    StartAs({QStringLiteral("/reporter")});
    Exec(QStringLiteral("DELETE FROM RainGauges"));
    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 5, 'Current')"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreProgressForm"));
        script.ExpectForm(QStringLiteral("RestoreDatasetOptions")).Click(QStringLiteral("btnOk"));
        script.ExpectMessage(QStringLiteral("do not have the right"));
        TStringList list;
        list.AddObject(GetClientNameForID(1), IntToObj(1));
        CreateGlobalFileIO();
        EXPECT_FALSE(RunRestore(archive, &list, true, false, false, false, false, false));
        FreeGlobalFileIO();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Gauge FROM RainGauges")), QStringList{QStringLiteral("Current")});
}

TEST_F(ReporterRights, AnAdministratorReachesTheCommandsAsBefore)
{
    StartAs({});
    EXPECT_TRUE(IsAdminUser());
    TScafoldForm* main = ShowMain();
    for (const char* name : {"RestoreData", "BackupData", "ImportConfigurationLists1", "mniCompact", "MergeConfigurationLists1", "FarmPdk",
                             "Crops1", "UnitsofMeasureandPackageSizes1", "mniAddClient"})
        EXPECT_TRUE(Reachable(main->MenuItem(QString::fromLatin1(name)))) << name;
    // The hidden Dataset Maintenance answers its shortcut.
    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Click(QStringLiteral("btnClose"));
    QTest::keyClick(main, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    script.Verify();
}
