// Lists exported through the exchange dialog and imported again: every list equal by names and
// URIs, keys renumbered and references followed, and a second import that writes nothing.

#include "Exchange/XMLListImport.h"
#include "Exchange/XMLProgressForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Exchange;

namespace {

// Rows are seeded with fixed keys, exported to one XML file, deleted and read back, while Lists()
// reduces the tables to text that can be compared before and after. Seed() needs the current
// client that SetUp() selects, and Clear() must come between export and import, or the rows would
// still be there to match.
class ListRoundTrip : public DatasetFixture {
protected:
    void SetUp() override
    {
        // The flag is global and outlives the fixture, so it is on before the base set-up runs and
        // TearDown() puts it back to false for the tests that follow.
        EditionFlags.UseLivestock = true;
        DatasetFixture::SetUp();
        Exec("INSERT INTO ClientBudget (ID, ChildName, ChildType) VALUES (1, 'Home', 'CLIENT')", ClientBudgetDatabaseName());
        SetCurrentClientID(1);
        file = folder.File(QStringLiteral("lists.xml"));
    }
    void TearDown() override
    {
        EditionFlags.UseLivestock = false;
        DatasetFixture::TearDown();
    }
    // The lists of the business unit at work, its rows its own as the program writes them.
    void Seed()
    {
        const int client = CurrentClientID();
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 1, 'Home')").arg(client));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (%1, 11, 1, 'Vines', True)").arg(client));
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit) VALUES (%1, 51, 'lt', 'Litres')").arg(client));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (%1, 101, 'Grapes')").arg(client));
        // References run by key: variety 111 points at crop 101, the perennial crop 131 at paddock
        // 11, crop 101 and variety 111, and the row section at 131. An import that renumbers one
        // of them has to carry the new number into the rows that point at it.
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (%1, 111, 101, 'Shiraz')").arg(client));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, ApplUnits, PurchUnits) VALUES (%1, 121, 'Sulphur', 51, 51)").arg(client));
        Exec(QStringLiteral("INSERT INTO ConsumablesActiveIngredients (ClientID, ConID, ActiveID, Quantity) VALUES (%1, 121, 7, 80)").arg(client));
        Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, MergeJobNo) VALUES (%1, 131, 11, "
             "101, 111, 4.5, 0)").arg(client));
        Exec(QStringLiteral("INSERT INTO PerennialRowSections (ClientID, PerennialID, SectionID, SectionNumber, NumberOfRows) VALUES (%1, 131, 141, "
             "1, 20)").arg(client));
        Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType) VALUES (%1, 1, 'Cows', 0)").arg(client));
    }
    // References are joined through to names, so renumbered keys give the same text. A broken
    // reference drops its row from the inner joins; the left join to Units keeps the consumable
    // but loses the unit name. ActiveID is compared as the raw number, so 7 has to come back as 7.
    QStringList Lists()
    {
        return Rows("SELECT CropName, URI FROM CropNames ORDER BY CropName") +
               Rows("SELECT c.CropName, v.Variety, v.URI FROM CropVarieties v INNER JOIN CropNames c ON v.CropID = "
                    "c.CropID ORDER BY Variety") +
               Rows("SELECT c.Consumable, u.LongUnit, c.URI FROM Consumables c LEFT JOIN Units u ON c.ApplUnits = "
                    "u.UnitID ORDER BY Consumable") +
               Rows("SELECT c.Consumable, a.ActiveID, a.Quantity FROM ConsumablesActiveIngredients a INNER JOIN "
                    "Consumables c ON a.ConID = c.ConID") +
               Rows("SELECT p.Pdk, v.Variety, pc.Area, s.NumberOfRows, s.URI FROM ((PerennialCrops pc INNER JOIN "
                    "PdkStats p ON pc.PdkID = p.PdkID) INNER JOIN CropVarieties v ON pc.VarietyID = v.VarietyID) "
                    "INNER JOIN PerennialRowSections s ON s.PerennialID = pc.AutoRecID") +
               Rows("SELECT Category, URI FROM LS_Categories ORDER BY Category");
    }
    void Clear()
    {
        // Farms, PdkStats and Units stay, so paddock 11 and unit 51 are still there for the
        // imported rows to refer to.
        for (const char* t : {"CropNames", "CropVarieties", "Consumables", "ConsumablesActiveIngredients",
                              "PerennialCrops", "PerennialRowSections", "LS_Categories"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    void Import()
    {
        // The expected forms are queued before the import starts because they open while it runs;
        // Verify() then checks that they were met.
        TTestScript script;
        script.ExpectForm("XMLProgressForm");
        script.ExpectForm("TfrmImportLog").Click("btnClose");
        TListOptions all;
        all.All = true;
        StartListImport(file, file, all, true, true);
        script.Verify();
    }
    QString file;
};

TEST_F(ListRoundTrip, ExportedListsImportEqualWithNewKeysAndASecondImportWritesNothing)
{
    Seed();
    {
        TTestScript script;
        script.ExpectForm("XMLProgressForm");
        TListOptions all;
        all.All = true;
        StartListExport(file, file, all);
        script.Verify();
    }
    ASSERT_TRUE(QFile::exists(file));
    const QStringList before = Lists();
    // One row from each of the six queries. Without this check an empty list before and after
    // would compare equal.
    ASSERT_EQ(before.size(), 6) << before.join('\n').toStdString();
    Clear();
    Import();
    EXPECT_EQ(Lists(), before);
    // Lists() hides keys, so renumbering is checked here against the seeded 111 and 131.
    EXPECT_NE(Scalar("SELECT VarietyID FROM CropVarieties").toInt(), 111);
    EXPECT_NE(Scalar("SELECT AutoRecID FROM PerennialCrops").toInt(), 131);
    // SELECT * takes in the keys, so a second import that replaced rows under new numbers would
    // show here though Lists() stayed equal.
    const QStringList after = Rows("SELECT * FROM CropVarieties") + Rows("SELECT * FROM PerennialRowSections");
    Import();
    EXPECT_EQ(Rows("SELECT * FROM CropVarieties") + Rows("SELECT * FROM PerennialRowSections"), after);
    EXPECT_EQ(Lists(), before);
}

} // namespace
