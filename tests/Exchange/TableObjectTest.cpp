// The catalogue of a list exchange: the order of the sets decides which entry of a table wins, every
// option holds each table once, the table list's exclusions apply, and the livestock feature decides
// whether the general lists carry the livestock activities.

#include "Exchange/TableObject.h"
#include "Shared/Shell/Version.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Exchange;

namespace {

// Builds catalogues from option flags, or fills an empty one by hand, then checks the order of
// names, the lookups and the fields of single entries. The tests share the global
// EditionFlags.UseLivestock, which affects what BuildListCatalogue adds, so a test that depends on
// it sets it before building and the fixture clears it afterwards.
class Catalogue : public DatasetFixture {
protected:
    void TearDown() override
    {
        // Runs even after a failed ASSERT, so a test that turned the feature on cannot leave it on
        // for the next one.
        EditionFlags.UseLivestock = false;
        DatasetFixture::TearDown();
    }
    static QStringList Names(const TStringList& c)
    {
        QStringList names;
        for (int i = 0; i < c.Count(); ++i)
            names << c.Strings(i);
        return names;
    }
};

TEST_F(Catalogue, OnlyCropsBeginsWithFarmsPaddocksUnitsAndCropNames)
{
    TListOptions options;
    options.Crops = true;
    auto c = BuildListCatalogue(options);
    // Only the first four names are pinned; tables added further down the crops set don't disturb
    // this check.
    EXPECT_EQ(Names(*c).mid(0, 4), (QStringList{"Farms", "PdkStats", "Units", "CropNames"}));
    // The lookup ignores case. "Unit" marks the entry as the crops set's own, since the general
    // lists name the field "LongUnit".
    EXPECT_EQ(CatalogueEntry(*c, "units")->NameField, "Unit");
    EXPECT_EQ(CatalogueEntry(*c, "CROPVARIETIES")->KeyField, "VarietyID");
    EXPECT_EQ(CatalogueEntry(*c, "Consumables"), nullptr);
}

TEST_F(Catalogue, EveryOptionHoldsEachTableOnceAndTheFirstEntryWins)
{
    EditionFlags.UseLivestock = true;
    struct Case {
        TListOptions options;
        QString unitsNameField; // empty: no Units
        bool activityLivestock;
    };
    TListOptions all;
    all.All = true;
    TListOptions consumables;
    consumables.Consumables = true;
    TListOptions livestock;
    livestock.Livestock = true;
    TListOptions tests;
    tests.LabTests = true;
    for (const Case& k : {Case{all, "LongUnit", true}, Case{consumables, "LongUnit", true},
                          Case{livestock, "Unit", true}, Case{tests, "", false}}) {
        auto c = BuildListCatalogue(k.options);
        const QStringList names = Names(*c);
        QSet<QString> seen;
        for (const QString& n : names) {
            // Lower-cased, so "Units" and "UNITS" would count as a duplicate.
            EXPECT_FALSE(seen.contains(n.toLower())) << n.toStdString();
            seen.insert(n.toLower());
        }
        TTableObject* units = CatalogueEntry(*c, "Units");
        // A missing entry gives a null QString, which compares equal to the empty name of the
        // laboratory tests case.
        EXPECT_EQ(units ? units->NameField : QString(), k.unitsNameField);
        if (TTableObject* a = CatalogueEntry(*c, "LS_Activity")) {
            EXPECT_EQ(a->LivestockList, k.activityLivestock);
        }
    }
    auto c = BuildListCatalogue(all);
    // Numeric tags, general lists, livestock, crops, then the laboratory tests.
    EXPECT_EQ(Names(*c).first(), "NumericTags");
    EXPECT_EQ(Names(*c).last(), "SapTest");
    EXPECT_LT(c->IndexOf("LS_Activity"), c->IndexOf("GrowthStagesMaster"));
    EXPECT_FALSE(CatalogueEntry(*c, "Farms")->LivestockList);
    EXPECT_TRUE(CatalogueEntry(*c, "QV_Yards")->LivestockList);
}

TEST_F(Catalogue, ALaterEntryOfANameInAnotherCaseChangesNothing)
{
    auto c = NewTableCatalogue();
    AddTableObject(*c, "Units", "LongUnit", "UnitID", false);
    // Differs from the first entry in name field and livestock flag, so replacing or merging would
    // show below.
    AddTableObject(*c, "UNITS", "Unit", "X", true);
    ASSERT_EQ(c->Count(), 1);
    EXPECT_EQ(CatalogueEntry(*c, "units")->NameField, "LongUnit");
    EXPECT_FALSE(CatalogueEntry(*c, "units")->LivestockList);
}

TEST_F(Catalogue, AnExcludedTableNeitherLeavesNorEnters)
{
    // Must run before the catalogue is built. CropNames, from the same set, shows that one
    // exclusion leaves its neighbours in place.
    Exec("UPDATE TableList SET IsImportExportConfigListsExcl = True WHERE TableName = 'CropVarieties'",
         "TAVQueriesLocal");
    TListOptions options;
    options.All = true;
    auto c = BuildListCatalogue(options);
    EXPECT_EQ(CatalogueEntry(*c, "CropVarieties"), nullptr);
    EXPECT_NE(CatalogueEntry(*c, "CropNames"), nullptr);
}

TEST_F(Catalogue, WithoutTheLivestockFeatureTheGeneralListsCarryNoActivities)
{
    TListOptions consumables;
    consumables.Consumables = true;
    EditionFlags.UseLivestock = false;
    // The catalogue here is a temporary, so its entry can be compared with null but must not be
    // kept beyond this statement.
    EXPECT_EQ(CatalogueEntry(*BuildListCatalogue(consumables), "LS_Activity"), nullptr);
    EditionFlags.UseLivestock = true;
    EXPECT_NE(CatalogueEntry(*BuildListCatalogue(consumables), "LS_Activity"), nullptr);
    // With the livestock option the activities come from the livestock set whatever the feature.
    EditionFlags.UseLivestock = false;
    TListOptions both = consumables;
    both.Livestock = true;
    auto c = BuildListCatalogue(both);
    ASSERT_NE(CatalogueEntry(*c, "LS_Activity"), nullptr);
    // The general lists come before the livestock set, so a position after LS_Categories shows
    // which of the two supplied the entry.
    EXPECT_GT(c->IndexOf("LS_Activity"), c->IndexOf("LS_Categories"));
}

TEST_F(Catalogue, TheRecommendationSetStandsAlone)
{
    auto c = NewTableCatalogue();
    AddRecommendationListTables(*c);
    EXPECT_EQ(c->Count(), 22);
    EXPECT_EQ(CatalogueEntry(*c, "Units")->NameField, "LongUnit");
    // Positions count from zero: index 19 is the twentieth of 22 entries, so inserting or removing
    // a table ahead of PestList changes this number as well as the count.
    EXPECT_EQ(c->IndexOf("PestList"), 19);
}

} // namespace
