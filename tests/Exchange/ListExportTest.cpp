// The list export: the header with the client, farms, paddocks and mobs, and a file that the list
// import reads back into the same lists.

#include "Exchange/TableObject.h"
#include "Exchange/XMLListExport.h"
#include "Exchange/XMLListImport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QXmlStreamReader>
#include <QFile>
#include <gtest/gtest.h>

using namespace Exchange;

namespace {

class ListExport : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec("INSERT INTO ClientBudget (ID, ChildName, ChildType, Address2) VALUES (1, 'A & <B>', 'CLIENT', 'Town')",
             TavCBDBName);
        SetCurrentClientID(1);
        file = folder.File(QStringLiteral("lists.xml"));
        Exec("INSERT INTO Farms (FarmID, Farm) VALUES (1, 'Home')");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, Size, AArea, SeedArea, IsCurrent) VALUES (11, 1, 'P1', 10, 0, "
             "5, True)");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, Size, AArea, SeedArea, IsCurrent) VALUES (12, 1, 'P2', 20, "
             "20, 21, True)");
        Exec("INSERT INTO LS_Categories (CatID, Category, LivestockType) VALUES (1, 'Cows', 7)");
        Exec("INSERT INTO LS_Categories (CatID, Category, LivestockType) VALUES (2, 'Ewes', 1)");
        Exec("INSERT INTO LS_MobsList (MobID, MobCode, Sex, YearBorn, CatID) VALUES (21, 'M1', 'F', '2020', 1)");
        Exec("INSERT INTO LS_MobsList (MobID, MobCode, Sex, YearBorn, CatID) VALUES (22, 'Y1', 'F', '2021', 2)");
        Exec("INSERT INTO LS_StkdPdks (MobID, PdkID, [Group], Tally, Current) VALUES (21, 11, 'Cows', 30, True)");
        Exec("INSERT INTO LS_StkdPdks (MobID, PdkID, [Group], Tally, Current) VALUES (21, -1, 'Cows', 5, True)");
        Exec("INSERT INTO LS_StkdPdks (MobID, PdkID, [Group], Tally, Current) VALUES (22, -1, 'Yard ewes', 8, True)");
    }

    // The file read as XML: each element's text by its tag, in file order; mobs as "farm|code|tally|type".
    struct TDoc {
        QMultiMap<QString, QString> Texts;
        QStringList Mobs;
        QString Text(const QString& tag) const { return Texts.values(tag).value(0); }
        QStringList All(const QString& tag) const
        {
            QStringList v = Texts.values(tag);
            std::reverse(v.begin(), v.end());
            return v;
        }
    };
    TDoc Export()
    {
        auto catalogue = NewTableCatalogue();
        AddTableObject(*catalogue, "CropNames", "CropName", "CropID", false);
        RunListExport(file, *catalogue);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        TDoc doc;
        QStringList mob;
        bool inMob = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const QString tag = xml.name().toString();
            if (tag == "Mob") {
                mob.clear();
                inMob = true;
                continue;
            }
            if (tag == "Farm" && !inMob)
                continue;
            if (tag == "Farms" || tag == "Livestock" || tag == "Paddocks" || tag == "Paddock" || tag == "tables" ||
                tag == "root" || tag == "contactdetails" || tag == "record" || tag == "CropNames")
                continue;
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            doc.Texts.insert(tag, text);
            if ((tag == "Farm" && inMob) || tag == "MobCode" || tag == "Tally" || tag == "LivestockType") {
                mob << text;
                if (tag == "LivestockType") {
                    doc.Mobs << mob.join('|');
                    inMob = false;
                }
            }
        }
        EXPECT_FALSE(xml.hasError()) << "the file is well-formed XML: " << xml.errorString().toStdString();
        return doc;
    }

    QString file;
};

TEST_F(ListExport, OneFarmNamesEveryMobYardsIncluded)
{
    const TDoc doc = Export();
    EXPECT_EQ(doc.Text("CompanyName"), "A & <B>");
    EXPECT_EQ(doc.Text("TownCity"), "Town");
    EXPECT_EQ(doc.Mobs, (QStringList{"Home|M1|35|Cattle", "Home|Y1|8|Sheep"}));
    EXPECT_EQ(doc.All("HeadlandOverlapPC"), (QStringList{"0", "5"}));
}

TEST_F(ListExport, TwoFarmsLeaveYardsOnlyMobsOut)
{
    Exec("INSERT INTO Farms (FarmID, Farm) VALUES (2, 'Hill')");
    EXPECT_EQ(Export().Mobs, QStringList{"Home|M1|30|Cattle"});
}

TEST_F(ListExport, ACropOnlyEditionWritesNoMobs)
{
    EditionFlags.UseCropOnly = true;
    const TDoc doc = Export();
    EditionFlags.UseCropOnly = false;
    EXPECT_TRUE(doc.Mobs.isEmpty());
}

TEST_F(ListExport, UrisAreGivenOnlyToRowsWithout)
{
    // The unit's own rows take a URI where they have none; in the server editions a row no unit owns
    // (ClientID 0) or another unit's is left as it is, since a row posted becomes the current unit's.
    const int client = CurrentClientID();
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, URI) VALUES (%1, 1, 'Wheat', 'KEEP')").arg(client));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (%1, 2, 'Oats')").arg(client));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (0, 3, 'Rye')"));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (%1, 4, 'Millet')").arg(client + 1));
    UpdateFieldsOnExport({"CropNames", "PdkStats"}, {"URI"}, nullptr, true);
    EXPECT_EQ(Scalar("SELECT URI FROM CropNames WHERE CropID = 1").toString(), "KEEP");
    EXPECT_FALSE(Scalar("SELECT URI FROM CropNames WHERE CropID = 2").toString().isEmpty());
    // A file edition's dataset is one client's, whatever its rows say.
    if (OnServer()) {
        EXPECT_EQ(Rows("SELECT CropID, ClientID FROM CropNames ORDER BY CropID"),
                  (QStringList{QStringLiteral("1|%1").arg(client), QStringLiteral("2|%1").arg(client), QStringLiteral("3|0"),
                               QStringLiteral("4|%1").arg(client + 1)}))
            << "no row moved into the unit";
        EXPECT_EQ(Rows("SELECT CropID FROM CropNames WHERE (URI IS NULL) OR (URI = '') ORDER BY CropID"), (QStringList{"3", "4"}));
    } else {
        EXPECT_TRUE(Rows("SELECT CropID FROM CropNames WHERE (URI IS NULL) OR (URI = '')").isEmpty());
    }
    Dialogs.Shown.clear();
    UpdateFieldsOnExport({"NoSuchTable"}, {"URI"});
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown.first().contains("Unknown table : NoSuchTable"));
}

} // namespace
