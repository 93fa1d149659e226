// The paddock dialog opened for real offscreen: names unique within a farm, the area limits, the new
// paddock's record, and an edited arable area carried to the records through the area update.

#include "Setup/AddNewPdk.h"
#include "Shared/Shell/Terminology.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Setup/PdkSetup.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <limits>

namespace {

class AddNewPdk : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 12, 'Hill')"));
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 13, 'Creek')"));
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, -20, 'Overheads')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea, SeedArea, DseArea) "
                            "VALUES (1, 5, 12, 'NORTH BLOCK ', 40, 40, 40, 40)"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea, SeedArea, DseArea) "
                            "VALUES (1, 6, 1, '2North', 10, 10, 10, 10)"));
    }
    std::string Paddock(int id)
    {
        return Rows(QStringLiteral("SELECT FarmID, Pdk, Size, AArea, SeedArea, DseArea, IsCurrent FROM PdkStats WHERE PdkID = %1").arg(id))
            .value(0)
            .toStdString();
    }
};

void Type(TForm& f, const char* edit, const QString& text)
{
    auto* e = FindControl<TEdit>(&f, QString::fromLatin1(edit));
    e->setFocus();
    e->selectAll();
    if (text.isEmpty())
        e->del();
    else
        SimulateTyping(e, text);
}

void ChooseFarm(TForm& f, const QString& farm)
{
    auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbFarm"));
    combo->UserSelect(combo->Items().IndexOf(farm));
}

} // namespace

TEST_F(AddNewPdk, ANameIsUniqueWithinItsFarmAndTheTotalFillsTheOtherAreas)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbFarm"));
        EXPECT_EQ(combo->Items().Text().trimmed().split('\n'), (QStringList{"Creek", "Hill"})) << "no overheads farm";
        EXPECT_EQ(combo->Text(), QStringLiteral("Hill")) << "the farm given is chosen";
        ClickFormButton(f, "btOK");  // no name
        for (const char* unit : {"lbSizeUnit", "lbAAreaUnit", "lbSeedAreaUnit"}) {
            auto* label = FindControl<TLabel>(&f, QString::fromLatin1(unit));
            ASSERT_NE(label, nullptr) << unit << ": each area shows its unit";
            EXPECT_EQ(label->Caption(), AreaUnitShort()) << unit;
            EXPECT_TRUE(label->isVisibleTo(&f)) << unit;
        }
        Type(f, "edPdk", QStringLiteral("north block"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edPdk"))->Text(), QStringLiteral("North Block")) << "words capitalised";
        Type(f, "edSize", QStringLiteral("40"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edAArea"))->Text(), QStringLiteral("40"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edSeedArea"))->Text(), QStringLiteral("40"));
        ClickFormButton(f, "btOK");  // farm 12 has NORTH BLOCK already
        ChooseFarm(f, QStringLiteral("Creek"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("Please enter a paddock name first before continuing.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("This Farm - Paddock combination already exists.")).Answer(mrOk);
    int farmID = 0, pdkID = 0;
    QString farm, paddock;
    ASSERT_TRUE(ShowAddPaddock(nullptr, QStringLiteral("Hill"), farmID, farm, paddock, pdkID));
    EXPECT_EQ(farmID, 13);
    EXPECT_EQ(farm, QStringLiteral("Creek"));
    EXPECT_EQ(paddock, QStringLiteral("North Block"));
    EXPECT_EQ(Paddock(pdkID), ("13|North Block|40|40|40|40|True"));

    // Farm 1's "2North" does not stand in the way of "North" on farm 12 (the old joined keys did).
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Alpha')"));
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
        Type(f, "edPdk", QStringLiteral("North"));
        Type(f, "edSize", QStringLiteral("12.34567"));
    }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(ShowAddPaddock(nullptr, QStringLiteral("Hill"), farmID, farm, paddock, pdkID));
    EXPECT_EQ(Paddock(pdkID), ("12|North|12.346|12.346|12.346|12.346|True"));
}

TEST_F(AddNewPdk, AreaLimits)
{
    const struct {
        const char *size, *arable, *workable, *refusal;
    } cases[] = {
        {"100", "100", "150", nullptr},
        {"100", "100", "150.01", "greater than the maximum allowable area of \n\n150"},
        {"100", "100.5", "100", "The Arable Area you have entered for this paddock is 100.5"},
        {"100", "", "100", nullptr},
        {"0", "0", "0", "Please enter an area for this paddock before continuing ..."},
        {"", "", "", "Please enter an area for this paddock"},
        // Numbers the dataset cannot hold are refused before anything is written.
        {"1e308", "1", "1", "The Total Area \"1e308\" is not an area that can be stored."},
        {"100", "inf", "100", "The Arable Area \"inf\" is not an area that can be stored."},
        {"100", "100", "nan", "The Maximum Workable Area \"nan\" is not an area that can be stored."},
        {"2000000000", "1", "1", "The Total Area \"2000000000\" is not an area that can be stored."},
    };
    int n = 0;
    for (const auto& c : cases) {
        TTestScript script;
        const QString name = QStringLiteral("Paddock %1").arg(++n);
        script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([&](TForm& f) {
            Type(f, "edPdk", name);
            Type(f, "edSize", QString::fromLatin1(c.size));
            Type(f, "edAArea", QString::fromLatin1(c.arable));
            Type(f, "edSeedArea", QString::fromLatin1(c.workable));
            if (c.refusal) {
                ClickFormButton(f, "btOK");
                EXPECT_TRUE(f.Visible()) << "a refusal keeps the dialog open";
            }
        }).Click(c.refusal ? QStringLiteral("btCancel") : QStringLiteral("btOK"));
        if (c.refusal)
            script.ExpectMessage(QString::fromLatin1(c.refusal)).Answer(mrOk);
        int farmID = 0, pdkID = 0;
        QString farm, paddock;
        EXPECT_EQ(ShowAddPaddock(nullptr, QStringLiteral("Hill"), farmID, farm, paddock, pdkID), c.refusal == nullptr) << n;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkStats WHERE Pdk = '%1'").arg(name)).toInt(), c.refusal ? 0 : 1) << n;
    }
}

TEST_F(AddNewPdk, EditingTheArableAreaCarriesItToTheRecords)
{
    Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, PdkID, Area) VALUES (1, 1, 5, 40)"));
    TkxTable paddocks;
    paddocks.SetDatabaseName(QStringLiteral("TavLocal"));
    paddocks.SetTableName(QStringLiteral("PdkStats"));
    paddocks.Open();
    ASSERT_TRUE(paddocks.Locate(QStringLiteral("PdkID"), 5));
    TTestScript script;
    // Lowering the arable area keeps the workable and grazable areas; No leaves the records.
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
        EXPECT_FALSE(FindControl<TComboBox>(&f, QStringLiteral("cbFarm"))->Enabled());
        Type(f, "edAArea", QStringLiteral("30"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("You have modified the arable area for paddock")).Answer(mrNo);
    EXPECT_TRUE(ShowEditPaddock(&paddocks, QStringLiteral("Hill")));
    EXPECT_EQ(Paddock(5), ("12|NORTH BLOCK|40|30|40|40|False")) << "the name is stored trimmed, the paddock keeps the others";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Area FROM SundRecs")).toDouble(), 40);

    Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, PdkID, Area) VALUES (1, 2, 5, 30)"));
    // Cancel keeps the dialog open; raising it with Yes sets all three and rewrites the records.
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
        Type(f, "edAArea", QStringLiteral("50"));
        Type(f, "edSize", QStringLiteral("60"));
        ClickFormButton(f, "btOK");
        EXPECT_TRUE(f.Visible());
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("arable area")).Answer(mrCancel);
    script.ExpectMessage(QStringLiteral("arable area")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("1 diary records updated.")).Answer(mrOk);
    EXPECT_TRUE(ShowEditPaddock(&paddocks, QStringLiteral("Hill")));
    EXPECT_EQ(Paddock(5), ("12|NORTH BLOCK|60|50|50|50|False"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM SundRecs ORDER BY AutoRecID")), (QStringList{"40", "50"}))
        << "records over the arable area at opening follow";
}

// An area that cannot be stored never reaches the records: the update refuses it before it asks or
// writes, and the records and the paddock keep their areas.
TEST_F(AddNewPdk, AnAreaThatCannotBeStoredIsRefusedBeforeAnyWrite)
{
    Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, PdkID, Area) VALUES (1, 1, 5, 40)"));
    Exec(QStringLiteral("INSERT INTO PdkGroups (PdkID, Area) VALUES (5, 40)"));
    const std::string before = Paddock(5);
    for (const double area : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 1e308}) {
        Dialogs.Shown.clear();
        EXPECT_EQ(ApplyAreaChange(5, -1, 1, 40, area), TavMsgCancel) << area;
        ASSERT_EQ(Dialogs.Shown.size(), 1) << area;
        EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("is not an area that can be stored"))) << Dialogs.Shown[0].toStdString();
        EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM SundRecs UNION ALL SELECT Area FROM PdkGroups")), (QStringList{"40", "40"})) << area;
        EXPECT_EQ(Paddock(5), before);
    }
}

// A vineyard's words: the farm label names the vineyard whole (cut to four letters it read "Vine."),
// and the label's text fits its place.
TEST_F(AddNewPdk, AVineyardsBlockIsLocatedOnTheVineyard)
{
    SetConfigString(clPrivate, QStringLiteral("FarmName"), QStringLiteral("Vineyard"));
    SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Block"));
    LoadTerminology(false);
    const auto words = qScopeGuard([] {
        SetConfigString(clPrivate, QStringLiteral("FarmName"), QStringLiteral("Farm"));
        SetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Paddock"));
        LoadTerminology(true);
    });
    QString shown;
    int needed = 0, given = 0;
    TTestScript script;
    script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([&](TForm& f) {
        auto* label = FindControl<TLabel>(&f, QStringLiteral("lbFarm"));
        shown = label->Caption().remove(TerminologyMarker);
        needed = label->fontMetrics().horizontalAdvance(label->Caption());
        given = label->width();
    }).Click(QStringLiteral("btCancel"));
    int farmID = 0, pdkID = 0;
    QString farm, paddock;
    EXPECT_FALSE(ShowAddPaddock(nullptr, QStringLiteral("Hill"), farmID, farm, paddock, pdkID));
    script.Verify();
    EXPECT_EQ(shown, QStringLiteral("Block is located on Vineyard"));
    EXPECT_LE(needed, given) << "the whole text in its label";
}
