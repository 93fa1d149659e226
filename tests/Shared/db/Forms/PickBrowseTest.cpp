// The "View Data Table..." picker: which tables it offers under the features, and browsing one of them.

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/PickBrowse.h"
#include "Shared/db/DataModule.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

TPickBrowseFlags AllFeatures()
{
    TPickBrowseFlags f;
    f.Livestock = true;
    f.LongSAN = QStringLiteral("Stock Movement Advice");
    for (const char* key : {"Crops", "Perennial", "Chemicals", "Fertilisers", "Machinery", "Manual", "Inventory", "Staff", "Sundries",
                            "Irrigation", "WaterSources", "SoilTests", "LeafTests", "WaterTests", "Cmon", "Pests", "Weeds", "Sap",
                            "NutrientRemoval", "Pasture", "LSBreeding", "WoolSystem"})
        f.Features.insert(QString::fromLatin1(key));
    return f;
}

QList<int> Items(const TPickBrowseFlags& flags)
{
    QList<int> items;
    for (const TPickBrowseEntry& e : PickBrowseEntries(flags))
        items << e.Item;
    return items;
}

bool AnyLivestock(const QList<int>& items)
{
    for (int item : items)
        if (item < 0 || (item >= 46 && item <= 81))
            return true;
    return false;
}

class PickBrowseTest : public DatasetFixture {
protected:
    PickBrowseTest() { StandInModules = false; }
    void TearDown() override
    {
        DatasetFixture::TearDown();
        ProgramFlags = TProgramFlags();
        EditionFlags = TEditionFlags();
    }
};

} // namespace

TEST(PickBrowseEntries, CropOnlyEditionOffersNoLivestockAndNoPaddockWithholding)
{
    ASSERT_EQ(PickBrowseCaptions().size(), 92);
    TPickBrowseFlags flags = AllFeatures();
    const QList<int> all = Items(flags);
    EXPECT_TRUE(all.contains(6));
    EXPECT_TRUE(AnyLivestock(all));
    EXPECT_FALSE(all.contains(60));
    EXPECT_FALSE(all.contains(82));
    flags.CropOnlyEdition = true;
    flags.Livestock = false;
    const QList<int> cropOnly = Items(flags);
    EXPECT_FALSE(cropOnly.contains(6));
    EXPECT_FALSE(AnyLivestock(cropOnly));
    EXPECT_TRUE(cropOnly.contains(1));
}

TEST(PickBrowseEntries, WithoutCropRecordingOnlyLivestockIsOffered)
{
    TPickBrowseFlags flags = AllFeatures();
    flags.Features.remove(QStringLiteral("Crops"));
    flags.Features.remove(QStringLiteral("Perennial"));
    const QList<int> items = Items(flags);
    ASSERT_FALSE(items.isEmpty());
    for (int item : items)
        EXPECT_TRUE(item < 0 || (item >= 46 && item <= 81)) << item;
}

TEST(PickBrowseEntries, TransferEntriesFollowTheCattleStationSettingAndTheFirm)
{
    struct Case {
        bool cattleStation, kelm;
        QList<int> offered, withheld;
        bool notices;
    };
    for (const Case& c : {Case{true, true, {68, 69, 70}, {67, 79, 80, 81}, true}, Case{true, false, {79, 80, 81}, {67, 68, 69, 70}, true},
                          Case{false, false, {67}, {68, 69, 70, 79, 80, 81}, false}}) {
        TPickBrowseFlags flags = AllFeatures();
        flags.CattleStation = c.cattleStation;
        flags.KelmCompany = c.kelm;
        const QList<int> items = Items(flags);
        for (int item : c.offered)
            EXPECT_TRUE(items.contains(item)) << item << " cattle " << c.cattleStation << " firm " << c.kelm;
        for (int item : c.withheld)
            EXPECT_FALSE(items.contains(item)) << item << " cattle " << c.cattleStation << " firm " << c.kelm;
        EXPECT_EQ(items.contains(-1), c.notices);
    }
    TPickBrowseFlags flags = AllFeatures();
    flags.CattleStation = true;
    for (const TPickBrowseEntry& e : PickBrowseEntries(flags)) {
        if (e.Item < 0) {
            EXPECT_EQ(e.Caption, QStringLiteral("Livestock Stock Movement Advice records"));
        }
    }
}

TEST_F(PickBrowseTest, BrowsingChemicalApplicationsShowsActualRecordsAndPutsTheQueryBack)
{
    OpenDatabases();
    const QString design = Browse()->Query(QStringLiteral("ChemRecsRpt"))->Text();
    QStringList browsed;
    QStringList offered;
    {
        TTestScript script;
        // The browser shows the narrowed query; notices of what it calls that is not built may show.
        script.ExpectMessage(QStringLiteral("not been implemented")).Always();
        script.ExpectForm(QStringLiteral("BrowseViewForm"))
            .Do([&browsed](TForm&) { browsed << Browse()->Query(QStringLiteral("ChemRecsRpt"))->Text(); })
            .Click(QStringLiteral("CloseButton"));
        script.ExpectForm(QStringLiteral("PickBrowseForm")).Do([&offered](TForm& form) {
            auto* list = FindControl<TListBox>(&form, QStringLiteral("ViewList"));
            for (int i = 0; i < list->Items().Count(); ++i)
                offered << list->Items().Strings(i);
            // The business units' filter is the server editions' (the server runs' datasets are one's).
            EXPECT_EQ(FindControl<TButton>(&form, QStringLiteral("btnFilter"))->isVisible(), EditionFlags.SqlServerEdition);
            list->SetItemIndex(0);
            ClickFormButton(form, QStringLiteral("btnBrowse"));
        }).Click(QStringLiteral("btnClose"));
        ShowPickBrowse();
    }
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.first(), QStringLiteral("Chemical Applications by Paddock"));
    EXPECT_TRUE(offered.contains(QStringLiteral("Fertiliser Applications on Paddock")));
    const QStringList narrowed = browsed.filter(QStringLiteral("(PABRID = 0)"));
    ASSERT_EQ(narrowed.size(), 1) << browsed.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_EQ(Browse()->Query(QStringLiteral("ChemRecsRpt"))->Text(), design);
    // The narrowed text still opens: every record of the query is an actual one.
    TkxQuery check;
    check.SetDatabaseName(TavLocalDBName);
    check.SetSQLText(narrowed.first());
    EXPECT_NO_THROW(check.Open());
}

TEST_F(PickBrowseTest, EveryEntryThatKeepsToActualRecordsStillOpensWhenNarrowed)
{
    OpenDatabases();
    QStringList failures;
    int narrowed = 0;
    for (const TPickBrowseEntry& e : PickBrowseEntries(AllFeatures())) {
        if (!e.ActualOnly)
            continue;
        TkxQuery* query = dynamic_cast<TDataModule*>(GlobalDataModule(e.Module))->Query(e.DataSet);
        QString sql = query->Text();
        InsertSQLWhere(sql, QStringLiteral(" (PABRID = 0) "));
        TkxQuery check;
        check.SetDatabaseName(TavLocalDBName);
        check.SetSQLText(sql);
        try {
            check.Open();
            ++narrowed;
        } catch (const std::exception& ex) {
            failures << e.DataSet + QStringLiteral(": ") + ErrorMessage(ex);
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(narrowed, 20);
}

TEST_F(PickBrowseTest, NothingIsShownInTheBureauClientEdition)
{
    EditionFlags.BureauClient = true;
    TTestScript script; // any dialog would be reported
    ShowPickBrowse();
    EXPECT_EQ(::Lists(), nullptr);
}
