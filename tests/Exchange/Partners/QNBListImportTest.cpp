// The central system's lists merged into the station's: entries present left alone, new ones added and
// logged, variants folded into their originals with every reference repointed (or renamed when the
// original is missing), a station renumbered with its notices and mob statistics, unknown tables
// passed over, and a failed repointing that takes back the whole merge of its variant.

#include "Exchange/QNBExchange.h"
#include "Exchange/XMLListImport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Exchange;

namespace {

// A list file of the central system: each table with its records of field elements.
QByteArray ListFile(const QList<QPair<QString, QList<QList<QPair<QString, QString>>>>>& tables)
{
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<root>\r\n  <tables>\r\n";
    for (const auto& [name, records] : tables) {
        text += "    <" + name.toUtf8() + ">\r\n";
        for (const auto& record : records) {
            text += "      <record>\r\n";
            for (const auto& [field, value] : record)
                text += "        <" + field.toUtf8() + ">" + value.toHtmlEscaped().toUtf8() + "</" + field.toUtf8() + ">\r\n";
            text += "      </record>\r\n";
        }
        text += "    </" + name.toUtf8() + ">\r\n";
    }
    return text + "  </tables>\r\n</root>\r\n";
}

class QNBLists : public DatasetFixture {
protected:
    void SetUp() override
    {
        ShippedDataset = true;
        DatasetFixture::SetUp();
        if (HasFatalFailure())
            return;
        Client = CurrentClientID();
        const auto exec = [this](const QString& sql) { Exec(QString(sql).replace(QStringLiteral(":C"), QString::number(Client))); };
        exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (:C, 5101, 'Angus')"));
        exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (:C, 5102, 'Black Angus')"));
        exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (:C, 5103, 'Herefrod')"));
        exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, Sequence, ActivityID, MobID, BreedID, SupplierID) VALUES (:C, 5201, 1, 1160, 1, 5102, 5301)"));
        exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, Sequence, ActivityID, MobID, BreedID, SupplierID) VALUES (:C, 5202, 1, 1160, 1, 5101, 0)"));
        exec(QStringLiteral("INSERT INTO QV_Stations (ClientID, StationID, Station, IsCurrent, CurrentStation) VALUES (:C, 5301, 'Mount View', -1, 0)"));
        exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, ConsigneeID, ConsignedToID, Status) VALUES (:C, 9, 9, 2, 5201, 5301, 5301, 'O')"));
        File = folder.File(QStringLiteral("lists.xml"));
    }
    void Import(const QByteArray& text)
    {
        QFile f(File);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        RunQNBListImport(File);
    }
    QString Log() const
    {
        QFile f(XMLListImport::LogFileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int Client = 0;
    QString File;
};

using TRecord = QList<QPair<QString, QString>>;

} // namespace

TEST_F(QNBLists, BreedsAreMergedByName)
{
    Import(ListFile({{"BreedsList",
                      {TRecord{{"Breed", "Angus"}, {"original", ""}, {"isvariant", "false"}},
                       TRecord{{"Breed", "Black Angus"}, {"Original", "Angus"}, {"IsVariant", "TRUE"}},
                       TRecord{{"Breed", "Herefrod"}, {"original", "Hereford"}},
                       TRecord{{"Breed", "Brahman"}, {"original", ""}, {"isvariant", "false"}}}},
                     {"SomeOtherList", {TRecord{{"Breed", "Ignored"}}}}}));
    // Present and no variant: unchanged; the variant folded into its original with its references;
    // the variant of a missing original (the record keeps the mark of the one before it) renamed; a
    // new breed added and logged.
    EXPECT_EQ(Rows(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds WHERE BreedID IN (5101, 5102, 5103) ORDER BY BreedID")),
              (QStringList{"5101|Angus", "5103|Hereford"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, BreedID FROM LS_MobStats WHERE JobNo IN (5201, 5202) ORDER BY JobNo")),
              (QStringList{"5201|5101", "5202|5101"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM QV_Breeds WHERE Breed = 'Brahman'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM QV_Breeds WHERE Breed = 'Ignored'")).toInt(), 0);
    const QString log = Log();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Import Log for List tables from QNB\r\nDate Imported : "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Record Inserted : Breed = Brahman")));
    EXPECT_FALSE(log.contains(QStringLiteral("Record Inserted : Breed = Angus")));
    // Importing again changes nothing more.
    const QStringList before = Rows(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY BreedID"));
    Import(ListFile({{"BreedsList", {TRecord{{"Breed", "Brahman"}, {"original", ""}, {"isvariant", "false"}}}}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY BreedID")), before);
    EXPECT_FALSE(Log().contains(QStringLiteral("Record Inserted")));
}

// A station known by another key takes the central system's key; its notices and mob statistics
// follow. A new station keeps the file's key.
TEST_F(QNBLists, StationsAreRenumbered)
{
    Import(ListFile({{"StationList",
                      {TRecord{{"Station", "MOUNT VIEW"}, {"StationID", "5401"}, {"original", ""}, {"isvariant", "false"}},
                       TRecord{{"Station", "Glen Ora"}, {"StationID", "5402"}}}}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT StationID, Station FROM QV_Stations WHERE StationID > 5000 ORDER BY StationID")),
              (QStringList{"5401|Mount View", "5402|Glen Ora"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConsigneeID, ConsignedToID FROM QV_SAN WHERE SANID = 9")), QStringList{"5401|5401"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SupplierID FROM LS_MobStats WHERE JobNo = 5201")).toInt(), 5401);
    EXPECT_TRUE(Log().contains(QStringLiteral("Record Inserted : Station = Glen Ora, StationID = 5402")));
}

// A failure while a variant's references are repointed takes back the whole merge: the variant's row
// and every reference stay as they were.
TEST_F(QNBLists, AFailedRepointingTakesBackTheMerge)
{
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("LS_MobStats");
    fault.Kind = TestSupport::TWriteKind::Update;
    InjectFault(fault);
    const QStringList breeds = Rows(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY BreedID"));
    const QStringList stats = Rows(QStringLiteral("SELECT JobNo, BreedID FROM LS_MobStats ORDER BY JobNo"));
    Import(ListFile({{"BreedsList", {TRecord{{"Breed", "Black Angus"}, {"original", "Angus"}, {"isvariant", "true"}}}}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY BreedID")), breeds);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, BreedID FROM LS_MobStats ORDER BY JobNo")), stats);
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char(10)).contains(QStringLiteral("disk full"))) << Dialogs.Shown.join(QLatin1Char(10)).toStdString();
}
