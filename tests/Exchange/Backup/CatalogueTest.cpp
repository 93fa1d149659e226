// The backup catalogue: what a backup writes for its datasets and what a restore reads back, the
// datasets a backup offers, and the file a restored client dataset gets.

#include "Exchange/Backup/ServerBackup.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Catalogue : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* row : {"1, 'TAV.MDB', 'tav.mdb', 'CLIENT', 'Home Farm', 'home@x', NULL",
                                "2, 'TAV.MDB', 'Budget1.mdb', 'BUDGET', 'Budgets', NULL, NULL",
                                "3, 'TAV.MDB', 'CLIENT3.MDB', 'CLIENT', 'Farm=North', '', '5 Main St'",
                                "4, 'TAV.MDB', 'CLIENT4.MDB', 'CLIENT', 'Acacia Downs', NULL, NULL"})
            Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, Email, Address1) VALUES (%1)")
                     .arg(QLatin1String(row)),
                 QStringLiteral("TAVCBLocal"));
    }
    QString WriteFile(const QByteArray& bytes)
    {
        const QString file = folder.File(QStringLiteral("read.inf"));
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return file;
    }
};

} // namespace

// Three datasets give three blocks in the list's order; a name holding "=" reads back whole; the
// registry row is there less its file columns and empty values.
TEST_F(Catalogue, WrittenAndReadBack)
{
    if (OnServer())
        GTEST_SKIP() << "the catalogue of the file editions' dataset files; the server editions' backup is tested by ServerEditionBackup";
    EditionFlags.UseMultiClient = true;
    TClientObj main(QStringLiteral("Home Farm, Main Dataset"), 1, 1), north(QStringLiteral("Farm=North, Client Dataset"), 3, 2),
        acacia(QStringLiteral("Acacia Downs, Client Dataset"), 4, 2);
    const QString path = WriteBackupCatalog({&main, &north, &acacia});
    EXPECT_EQ(path, GetUserPath() + QStringLiteral("Backup.inf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Version=") + ProgramVersion() + QStringLiteral("\r\nFileVersion=2\r\nTimeDate=")));
    EXPECT_FALSE(text.contains(QLatin1String("BackupVersion")));
    EXPECT_TRUE(text.contains(QStringLiteral("begin\r\n  FullDesc=Farm=North, Client Dataset\r\n  FullPath=") + GetDatabasePath()
                              + QStringLiteral("Clients/CLIENT3.MDB\r\n  FileName=KWD CLIENT3.xml\r\n  DataType=RECORDS\r\n  ClientID=3\r\n")))
        << text.toStdString();

    int fileVersion = 0;
    double backupVersion = -1;
    ReadBackupCatalog(path, fileVersion, backupVersion);
    EXPECT_EQ(fileVersion, 2);
    EXPECT_EQ(backupVersion, 0.0);
    struct Case {
        const char* key;
        int block;
        const char* value;
    };
    for (const Case c : {Case{"ChildName", 1, "Home Farm"}, Case{"childname", 2, "Farm=North"}, Case{"ClientID", 2, "3"},
                         Case{"Email", 1, "home@x"}, Case{"Email", 2, ""}, Case{"Address1", 2, "5 Main St"}, Case{"ChildMDB", 2, ""},
                         Case{"ParentMDB", 1, ""}, Case{"DataType", 3, "RECORDS"}, Case{"ChildName", 3, "Acacia Downs"},
                         Case{"ChildName", 4, ""}})
        EXPECT_EQ(GetCatalogValue(QLatin1String(c.key), c.block), QLatin1String(c.value)) << c.key << ' ' << c.block;
    EXPECT_EQ(GetCatalogKeyAt(0), QStringLiteral("fulldesc"));
    EXPECT_EQ(GetCatalogValueAt(0), QStringLiteral("Home Farm, Main Dataset"));
}

// What a reader makes of catalogues of other makes: a missing DataType, a mapping block, no
// FileVersion, a BackupVersion, a "begin" not at the line's start, a bad FileVersion, no file.
TEST_F(Catalogue, ReadingOtherCatalogues)
{
    int fileVersion = 0;
    double backupVersion = 0;
    ReadBackupCatalog(WriteFile("BackupVersion=1.5\r\n\r\nbegin\r\n  ChildName=A\r\nend\r\nbegin\r\n  DataType=MAPS\r\nend\r\n"
                                " begin\r\n  ChildName=Lost\r\nend\n"),
                      fileVersion, backupVersion);
    EXPECT_EQ(fileVersion, 1);
    EXPECT_EQ(backupVersion, 1.5);
    EXPECT_EQ(GetCatalogValue(QStringLiteral("DataType"), 1), QStringLiteral("RECORDS"));
    EXPECT_EQ(GetCatalogValue(QStringLiteral("DataType"), 2), QStringLiteral("MAPS"));
    EXPECT_EQ(GetCatalogValue(QStringLiteral("ChildName"), 2), QString());
    EXPECT_EQ(BackupCatalog().size(), 3);
    // An older catalogue in the Windows code page.
    ReadBackupCatalog(WriteFile("FileVersion=2\r\nbegin\r\n  ChildName=Caf\xe9\r\nend\r\n"), fileVersion, backupVersion);
    EXPECT_EQ(GetCatalogValue(QStringLiteral("ChildName"), 1), QStringLiteral("Caf\u00e9"));
    EXPECT_THROW(ReadBackupCatalog(WriteFile("FileVersion=two\r\n"), fileVersion, backupVersion), EConvertError);
    try {
        ReadBackupCatalog(folder.File(QStringLiteral("none.inf")), fileVersion, backupVersion);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to find file ") + folder.File(QStringLiteral("none.inf")));
    }
}

// The next client file takes one more than the largest number there; the main file is the main dataset
// the folder holds, under the case of its name there.
TEST_F(Catalogue, NewDatasetFiles)
{
    const QString clients = GetDatabasePath() + QStringLiteral("Clients/");
    EXPECT_EQ(NewDatasetPath(2), clients + QStringLiteral("CLIENT1.MDB"));
    for (const char* name : {"CLIENT3.MDB", "client12.mdb", "notes.txt", "CLIENT99.bak"}) {
        QFile f(clients + QLatin1String(name));
        f.open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(NewDatasetPath(2), clients + QStringLiteral("CLIENT13.MDB"));
    EXPECT_EQ(NewDatasetPath(1), GetDatabasePath() + QStringLiteral("TAV.mdb"));
    for (const auto& [name, number] : {std::pair{"CLIENT12.MDB", 12}, std::pair{"x7y8", 7}, std::pair{"none", 0}})
        EXPECT_EQ(ClientFileNumber(QLatin1String(name)), number) << name;
}

// The datasets a backup offers: the main one first, never the budget dataset, the clients only with
// several client datasets; each described by its file.
TEST_F(Catalogue, DatasetsOffered)
{
    TListBox list(nullptr, QStringLiteral("lbDatasets"));
    if (OnServer()) {
        // The server editions back up their server database whole, every business unit in it.
        for (const bool multi : {false, true}) {
            EditionFlags.UseMultiClient = multi;
            FillBackupDatasetList(&list);
            EXPECT_EQ(list.Items().ToQStringList(), QStringList{ServerBackupDescription(ServerDatasetName())}) << multi;
        }
        return;
    }
    FillBackupDatasetList(&list);
    EXPECT_EQ(list.Items().ToQStringList(), QStringList{"Home Farm, Main Dataset"});
    EditionFlags.UseMultiClient = true;
    FillBackupDatasetList(&list);
    EXPECT_EQ(list.Items().ToQStringList(),
              (QStringList{"Home Farm, Main Dataset", "Acacia Downs, Client Dataset", "Farm=North, Client Dataset"}));
    const auto* north = dynamic_cast<TClientObj*>(list.Items().Objects(2));
    ASSERT_TRUE(north);
    EXPECT_EQ(north->ID, 3);
    EXPECT_EQ(north->Kind, 2);
    EXPECT_EQ(dynamic_cast<TClientObj*>(list.Items().Objects(0))->Kind, 1);
    TListBox* filled = &list;
    ClearList(filled, false, true);
    EXPECT_EQ(GetBackupFolder(), QDir::homePath() + QStringLiteral("/TavBackup/"));
    EXPECT_EQ(GetBackupFolder(QStringLiteral("/media/stick")), QStringLiteral("/media/stick/TavBackup/"));
}
