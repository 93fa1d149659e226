// The exchange of the inventory with the accounting package: the ID and PEX files of a first
// exchange, the states the package wrote back, the package's purchases imported and rejected, and the
// failures that must leave the dataset and all three files as they were.

#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/RevavazExchange.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Exchange/Partners/PackageFiles.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace Exchange;
using namespace PackageFiles;

namespace {

class RevavazExchange : public DatasetFixture {
protected:
    void SetUp() override
    {
        ShippedDataset = true;
        DatasetFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (%1, 'TAV.MDB', 'TAV.MDB', 'CLIENT', 'Smith')")
                 .arg(CurrentClientID()),
             OnServer() ? TavLocalDBName : TavCBDBName);
        Client = CurrentClientID();
        Exchanges = folder.File(QStringLiteral("exchange"));
        PackageData = folder.File(QStringLiteral("package"));
        QDir().mkpath(Exchanges);
        QDir().mkpath(PackageData);
        PexFile = Exchanges + QStringLiteral("/Smith.PEX");
        IDFile = Exchanges + QStringLiteral("/Smith.ID");
        PackageFileName = PackageData + QStringLiteral("/Revavaz.pex");
    }

    // A consumable, a supplier, a purchase with the supplier, one without, and a usage of the
    // consumable in the diary.
    void AddInventory()
    {
        const auto exec = [this](const QString& sql) { Exec(QString(sql).replace(QStringLiteral(":C"), QString::number(Client))); };
        exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, CurrentlyInUse) VALUES (:C, 3101, 'Roundup', 2, 6, 6, -1)"));
        exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, IsCurrent) VALUES (:C, 3201, 'Farm Supplies', -1, -1)"));
        exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, SupplierID, URI, Finished) "
                            "VALUES (:C, 3301, 3101, 45726, 100, 5, -1, 3201, '45726.5', 0)"));
        exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, URI, Finished) "
                            "VALUES (:C, 3302, 3101, 45727, 50, 5, -1, '45727.5', 0)"));
        exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, JobNo, TheDate, PdkID, PABRID, ConID, Quantity, TotCst) "
                            "VALUES (:C, 3401, 3402, 45730, 1, 0, 3101, 20, 100)"));
    }

    // The exchange as the page runs it, the incoming purchases chosen by the given rule.
    bool Run(bool recovery = false, const std::function<bool()>& choose = {})
    {
        TRevavazExchange exchange;
        exchange.PexFileName = PexFile;
        exchange.IDFileName = IDFile;
        exchange.DataPath = PackageData;
        exchange.DataRecovery = recovery;
        exchange.ChooseIncoming = choose ? choose : [] {
            ExecuteWorkSQL(QStringLiteral("UPDATE InvImport SET ExportStatusCode = 'I'"));
            return true;
        };
        return exchange.Run();
    }

    // The ID file with the package's codes: the consumable is the package's item 501, the supplier
    // its account 77.
    void MapCodes()
    {
        QByteArray id = ReadBytes(IDFile);
        id.replace("ID=\"3101\" ItemName=\"Roundup\" PXID=\"\"", "ID=\"3101\" ItemName=\"Roundup\" PXID=\"501\"");
        id.replace("Acc_Desc=\"Farm Supplies\" PXACCID=\"\"", "Acc_Desc=\"Farm Supplies\" PXACCID=\"77\"");
        WriteBytes(IDFile, id);
    }

    QStringList PackageLines() const
    {
        QStringList lines;
        for (const QByteArray& l : ReadBytes(PackageFileName).split('\n'))
            if (l.contains("<RECORD"))
                lines << QString::fromUtf8(l).trimmed();
        return lines;
    }

    int Client = 0;
    QString Exchanges, PackageData, PexFile, IDFile, PackageFileName;
};

} // namespace

// The first exchange sends every item and account with empty codes, and the open purchase with a
// supplier and the usage as one new batch numbered from 1; the purchase without a supplier stays.
TEST_F(RevavazExchange, FirstExchangeWritesTheIDAndPexFiles)
{
    AddInventory();
    ASSERT_TRUE(Run()) << Dialogs.Shown.join('\n').toStdString();
    const QByteArray id = ReadBytes(IDFile);
    const QList<QByteArray> idLines = id.split('\n');
    ASSERT_GE(idLines.size(), 8);
    EXPECT_EQ(idLines.at(0), "<?xml version=\"1.0\" standalone=\"yes\" ?>\r");
    EXPECT_EQ(idLines.at(1), "<IDFILE Version=\"1.0\" Compatibility=\"1.0\">\r");
    EXPECT_EQ(idLines.at(2), "<TAV>\r");
    EXPECT_EQ(idLines.at(3), "<MAPPING>\r");
    EXPECT_EQ(idLines.at(4), "<INC-EXP>\r");
    EXPECT_TRUE(id.contains("<RECORD  ID=\"3101\" ItemName=\"Roundup\" PXID=\"\" PXDescription=\"\" Expiry=\"\" />\r\n")) << id.toStdString();
    EXPECT_TRUE(id.contains("<RECORD  Account=\"3201\" Acc_Desc=\"Farm Supplies\" PXACCID=\"\" PxSubAccID=\"\" PXACCDESC=\"\" Expiry=\"\" />\r\n"));
    EXPECT_TRUE(id.endsWith("</ACCOUNTS>\r\n</MAPPING>\r\n</TAV>\r\n</IDFILE>\r\n"));
    EXPECT_EQ(id.count("\r\n"), id.count('\n')) << "every line ends with CR LF";

    const QByteArray pex = ReadBytes(PexFile);
    const QList<QByteArray> lines = pex.split('\n');
    QList<QByteArray> records;
    for (const QByteArray& l : lines)
        if (l.startsWith("<RECORD"))
            records << l;
    ASSERT_EQ(records.size(), 2) << pex.toStdString();
    EXPECT_TRUE(records.at(0).contains("BatchID=\"1\"") && records.at(0).contains("Number=\"1\"") && records.at(0).contains("Type=\"P\""))
        << records.at(0).toStdString();
    EXPECT_TRUE(records.at(0).contains("URI=\"45726.5\"") && records.at(0).contains("PEXAccountID=\"3201\""));
    EXPECT_TRUE(records.at(1).contains("BatchID=\"1\"") && records.at(1).contains("Number=\"2\"") && records.at(1).contains("Type=\"U\""))
        << records.at(1).toStdString();
    EXPECT_TRUE(records.at(1).contains("Date=\"20250314\"") && records.at(1).contains("ItemID=\"3101\""));
    EXPECT_TRUE(pex.startsWith("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<PEXFILE Version=\"1.0\" Compatibility=\"1.0\">\r\n<TAV>\r\n"));
    EXPECT_TRUE(pex.endsWith("</TAV>\r\n</PEXFILE>\r\n"));
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), 0), 1);
}

// A run with nothing open writes the frame alone and gives no batch number.
TEST_F(RevavazExchange, NothingToSendWritesTheFrameWithoutABatch)
{
    ASSERT_TRUE(Run());
    EXPECT_EQ(ReadBytes(PexFile), QByteArray("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<PEXFILE Version=\"1.0\" Compatibility=\"1.0\">\r\n"
                                             "<TAV>\r\n</TAV>\r\n</PEXFILE>\r\n"));
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), 0), 0);
}

// The second exchange takes the package's states back (the purchase taken, the usage rejected with
// its reason) and imports the package's purchase: a package of 20000 made for its 20 L unit, 80000
// imported at 0.005; a third run imports nothing again.
TEST_F(RevavazExchange, StatesComeBackAndThePackagesPurchaseIsImportedOnce)
{
    AddInventory();
    ASSERT_TRUE(Run());
    MapCodes();
    QByteArray pex = ReadBytes(PexFile);
    const int first = pex.indexOf("Number=\"1\"");
    pex.replace(pex.indexOf("Status=\"O\"", first), 10, "Status=\"X\"");
    const int second = pex.indexOf("Number=\"2\"");
    pex.replace(pex.indexOf("Status=\"O\"", second), 10, "Status=\"R\"");
    pex.replace(pex.lastIndexOf("ReasonFailed=\"\""), 15, "ReasonFailed=\"Duplicate\"");
    WriteBytes(PexFile, pex);
    WriteBytes(PackageFileName, PackageFile({Purchase({})}));

    ASSERT_TRUE(Run()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ExportStatusCode FROM Inventory WHERE InventoryID = 3301")).toString(), QStringLiteral("X"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ExportStatusCode FROM SundRecs WHERE AutoRecID = 3401")).toString(), QStringLiteral("R"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PackName, Multiples FROM Packages WHERE PackName = 'Drum 20L'")), QStringList{QStringLiteral("Drum 20L|20000")});
    const QStringList imported = Rows(QStringLiteral("SELECT Quantity, Cost, Purchase, ExportStatusCode, SupplierID, TheDate FROM Inventory WHERE "
                                                     "InventoryID NOT IN (3301, 3302)"));
    ASSERT_EQ(imported.size(), 1);
    const QStringList f = imported.at(0).split('|');
    EXPECT_DOUBLE_EQ(f.at(0).toDouble(), 80000);
    EXPECT_DOUBLE_EQ(f.at(1).toDouble(), 0.005);
    EXPECT_EQ(f.at(2), QStringLiteral("True"));
    EXPECT_EQ(f.at(3), QStringLiteral("X"));
    EXPECT_EQ(f.at(4), QStringLiteral("3201"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE (TheDate = #3/10/2025#) AND InventoryID NOT IN (3301, 3302)")).toInt(), 1);
    const QStringList back = PackageLines();
    ASSERT_EQ(back.size(), 1);
    EXPECT_TRUE(back.at(0).contains("Status=\"X\"")) << back.at(0).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvExport WHERE BatchID = '9'")).toInt(), 1);

    // The package left the file as it was: its batch is in the imported batches.
    WriteBytes(PackageFileName, PackageFile({Purchase({})}));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 3);
    // Data Recovery sends every line again in state "O" and every batch may come in again.
    ASSERT_TRUE(Run(true));
    int open = 0;
    for (const QByteArray& l : ReadBytes(PexFile).split('\n'))
        if (l.startsWith("<RECORD"))
            open += l.contains("Status=\"O\"") ? 1 : 100;
    EXPECT_EQ(open, 3) << "two purchases with a supplier and the usage, all open";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvExport")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 3) << "Data Recovery does not read the package's file";
}

// Lines that cannot be resolved are rejected with their reason and nothing is written for them; an
// item code is read as a whole number only, never as SQL.
TEST_F(RevavazExchange, BadLinesAreRejectedWithTheirReason)
{
    AddInventory();
    ASSERT_TRUE(Run());
    MapCodes();
    struct TCase {
        QHash<QString, QString> Line;
        bool Choose;
        const char* Reason;
    } cases[] = {{{{"ItemID", "12; DELETE FROM Inventory"}}, true, "Consumable not found"},
                 {{{"ItemID", "999"}}, true, "Consumable not found"},
                 {{{"UnitGroup", "Q"}}, true, "Unknown Unit Type"},
                 {{{"Date", "20250231"}, {"UnitGroup", "W"}, {"Factor", "0.001"}}, true, "Date invalid"},
                 {{{"Date", "2025AB10"}, {"UnitGroup", "W"}, {"Factor", "0.001"}}, true, "Date invalid"},
                 {{}, false, "User Rejected"}};
    int batch = 20;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reason);
        QHash<QString, QString> line = c.Line;
        line.insert(QStringLiteral("BatchID"), QString::number(++batch));
        WriteBytes(PackageFileName, PackageFile({Purchase(line)}));
        const int inventory = Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt();
        const int packages = Scalar(QStringLiteral("SELECT COUNT(*) FROM Packages")).toInt();
        ASSERT_TRUE(Run(false, [&] {
            if (c.Choose)
                ExecuteWorkSQL(QStringLiteral("UPDATE InvImport SET ExportStatusCode = 'I'"));
            return true;
        })) << Dialogs.Shown.join('\n').toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), inventory);
        if (c.Choose) {
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Packages")).toInt(), packages);
        }
        const QStringList back = PackageLines();
        ASSERT_EQ(back.size(), 1);
        EXPECT_TRUE(back.at(0).contains("Status=\"R\"")) << back.at(0).toStdString();
        EXPECT_TRUE(back.at(0).contains(QStringLiteral("ReasonFailed=\"%1\"").arg(QString::fromLatin1(c.Reason)))) << back.at(0).toStdString();
    }
    // A negative quantity comes in as a row that is no purchase.
    WriteBytes(PackageFileName, PackageFile({Purchase({{"BatchID", "40"}, {"PEXQty", "-2"}, {"Amount", "-10"}, {"UnitGroup", "W"}, {"Factor", "0.001"}})}));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Quantity, Purchase FROM Inventory WHERE Quantity < 0")), QStringList{QStringLiteral("-2|False")});
}

// The package's unit name shortened to fifty characters: a name already taken gets 1, then 2, on its
// first 48 characters.
TEST_F(RevavazExchange, NewPackageNamesClashAfterShortening)
{
    AddInventory();
    ASSERT_TRUE(Run());
    MapCodes();
    const QString longName = QString(60, QLatin1Char('A'));
    Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, UnitID, Multiples) VALUES (%1, 3501, '%2', 6, 7)").arg(Client).arg(QString(50, QLatin1Char('A'))));
    Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, UnitID, Multiples) VALUES (%1, 3502, '%2', 6, 7)").arg(Client).arg(QString(48, QLatin1Char('A')) + QLatin1Char('1')));
    WriteBytes(PackageFileName, PackageFile({Purchase({{"UnitName", longName}})}));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Rows(QStringLiteral("SELECT PackName, Multiples FROM Packages WHERE PackID > 3502 OR PackID < 3501 ORDER BY PackName")).filter(QStringLiteral("AAAA")),
              QStringList{QString(48, QLatin1Char('A')) + QStringLiteral("2|20000")});
}

// A file of a later version, a file cut mid-record and an engine failure at the second inventory
// update stop the run: the dataset, the batch number and all three files stay as they were.
TEST_F(RevavazExchange, AFailedRunLeavesTheDatasetAndTheFiles)
{
    AddInventory();
    Exec(QStringLiteral("UPDATE Inventory SET SupplierID = 3201 WHERE InventoryID = 3302"));
    ASSERT_TRUE(Run());
    MapCodes();
    QByteArray pex = ReadBytes(PexFile);
    pex.replace("Status=\"O\" Type=\"P\"", "Status=\"X\" Type=\"P\"");
    WriteBytes(PexFile, pex);
    WriteBytes(PackageFileName, PackageFile({Purchase({})}));
    const QByteArray id = ReadBytes(IDFile), package = ReadBytes(PackageFileName);
    const QStringList inventory = Rows(QStringLiteral("SELECT InventoryID, ExportStatusCode FROM Inventory ORDER BY InventoryID"));
    const QStringList packages = Rows(QStringLiteral("SELECT PackID FROM Packages ORDER BY PackID"));
    const auto unchanged = [&] {
        EXPECT_EQ(ReadBytes(IDFile), id);
        EXPECT_EQ(ReadBytes(PexFile), pex);
        EXPECT_EQ(ReadBytes(PackageFileName), package);
        EXPECT_EQ(Rows(QStringLiteral("SELECT InventoryID, ExportStatusCode FROM Inventory ORDER BY InventoryID")), inventory);
        EXPECT_EQ(Rows(QStringLiteral("SELECT PackID FROM Packages ORDER BY PackID")), packages);
        EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), 0), 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvExport")).toInt(), 0);
        EXPECT_TRUE(QDir(Exchanges).entryList(QDir::Files | QDir::Hidden).size() == 2) << QDir(Exchanges).entryList(QDir::Files | QDir::Hidden).join(',').toStdString();
    };
    {
        SCOPED_TRACE("the second inventory update fails");
        TestSupport::TWriteFault second;
        second.Table = QStringLiteral("Inventory");
        second.Kind = TestSupport::TWriteKind::Update;
        second.Nth = 2;
        auto& fault = InjectFault(second);
        Dialogs.Shown.clear();
        EXPECT_FALSE(Run());
        EXPECT_GE(fault.Counted(), 2);
        fault.Remove();
        EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QStringLiteral("disk full"))) << Dialogs.Shown.join('\n').toStdString();
        unchanged();
    }
    {
        SCOPED_TRACE("a later version of the package");
        WriteBytes(PackageFileName, PackageFile({Purchase({})}, QStringLiteral("1.1")));
        const QByteArray later = ReadBytes(PackageFileName);
        Dialogs.Shown.clear();
        EXPECT_FALSE(Run());
        EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QStringLiteral("This version of TAV is not compatible with your current version of Revavaz.")))
            << Dialogs.Shown.join('\n').toStdString();
        EXPECT_EQ(ReadBytes(PackageFileName), later);
        WriteBytes(PackageFileName, package);
        unchanged();
    }
    {
        SCOPED_TRACE("a file cut mid-record");
        QByteArray cut = package;
        cut.truncate(cut.indexOf("UnitGroup"));
        WriteBytes(PackageFileName, cut);
        Dialogs.Shown.clear();
        EXPECT_FALSE(Run());
        EXPECT_EQ(ReadBytes(PackageFileName), cut);
        WriteBytes(PackageFileName, package);
        unchanged();
    }
}

// The rule of the period shown beside the incoming purchases: a week either side.
TEST(RevavazPurchaseSelection, PeriodIsAWeekEitherSide)
{
    TDateTime from = 0, to = 0;
    TImportDataset::IncomingPeriod(EncodeDate(2025, 3, 10), EncodeDate(2025, 3, 10), from, to);
    EXPECT_EQ(from, EncodeDate(2025, 3, 3));
    EXPECT_EQ(to, EncodeDate(2025, 3, 17));
    TImportDataset::IncomingPeriod(EncodeDate(2025, 3, 20), EncodeDate(2025, 3, 1), from, to);
    EXPECT_EQ(from, EncodeDate(2025, 2, 22));
    EXPECT_EQ(to, EncodeDate(2025, 3, 27));
}
