// The mob pick lists at a past point, by farm and paddock, off the farm, by livestock type and link to
// the accounts, and the presets the pages call: sires with the animals off the farm, breeding ewes,
// dams of a mating, stock on agistment; the stocking rates of the paddocks.

#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/Terminology.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

namespace {

constexpr int Ridge = 21;

class MobPickLists : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedFarmTerm = FarmTerm;
        SavedUnitName = LivestockUnitName;
        FarmTerm = QStringLiteral("Farm");
        LivestockUnitName = QStringLiteral("LU");
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 2, 'North')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], DseArea, IsCurrent) VALUES (1, %1, 2, 'Ridge', 10, 10, True)")
                 .arg(Ridge));
    }
    void TearDown() override
    {
        Box.Clear();
        FarmTerm = SavedFarmTerm;
        LivestockUnitName = SavedUnitName;
        LivestockFixture::TearDown();
    }
    static TMobListFilter Filter(const QString& farm, TDateTime date, int sequence = -1)
    {
        TMobListFilter f;
        f.Farm = farm;
        f.Category = QStringLiteral("All");
        f.Date = date;
        f.Sequence = sequence;
        return f;
    }
    // Ten ewes in Creek, twenty hoggets in Flat and thirty lambs in Hill, bought on 1 March.
    void StockEachPaddock()
    {
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 20, Day(2024, 3, 1));
        Purchase(Lambs, Hill, 30, Day(2024, 3, 1));
    }
    // The entries of the list box filled by the filter (and the count the fill answered).
    QStringList Entries(const TMobListFilter& f, int* count = nullptr)
    {
        const int found = FillMobPaddockList(&Box, f);
        if (count)
            *count = found;
        return Box.Items().ToQStringList();
    }
    // Each entry's mob object as "code paddock tally".
    QStringList Objects()
    {
        QStringList mobs;
        for (int i = 0; i < Box.Items().Count(); ++i) {
            const auto* mob = static_cast<const TMobObj*>(Box.Items().Objects(i));
            mobs << QStringLiteral("%1 %2 %3").arg(mob->MobCode).arg(mob->PdkID).arg(mob->Tally);
        }
        return mobs;
    }
    // Frees the entries' objects when the list is cleared.
    struct TOwnedBox : TListBox {
        TOwnedBox() : TListBox(nullptr, QStringLiteral("mobs")) {}
        void Clear() { ClearMobList(this); }
        ~TOwnedBox() override { Clear(); }
    } Box;
    QString SavedFarmTerm, SavedUnitName;
};

} // namespace

// Ewes bought into Creek, 30 moved to Flat on 10 March, the other 70 sold on 2 April: at a past point
// the list shows them as they stood then, also when the category is kept out of today's pick lists.
TEST_F(MobPickLists, APastPointShowsTheMobsAsTheyStood)
{
    Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
    Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
    const int moveSequence = glsWizardData.Sequence;
    Sale(Ewes, Creek, 70, Day(2024, 4, 2));

    struct Case {
        TDateTime date;
        int sequence;
        QStringList entries;
        const char* what;
    };
    for (const Case& c : {Case{Date(), -1, {"Flat : EWE19 -  [30]"}, "today"},
                          Case{Day(2024, 3, 5), -1, {"Creek : EWE19 -  [100]"}, "before the move"},
                          Case{Day(2024, 3, 10), moveSequence, {"Creek : EWE19 -  [100]"}, "the move's own point"},
                          Case{Day(2024, 3, 10), -1, {"Creek : EWE19 -  [70]", "Flat : EWE19 -  [30]"}, "the whole day of the move"},
                          Case{Day(2024, 3, 15), -1, {"Creek : EWE19 -  [70]", "Flat : EWE19 -  [30]"}, "after the move"}})
        EXPECT_EQ(Entries(Filter(QStringLiteral("Home"), c.date, c.sequence)), c.entries) << c.what;

    Exec(QStringLiteral("UPDATE LS_Categories SET IncludeInPickLists = False"));
    int count = 0;
    EXPECT_EQ(Entries(Filter(QStringLiteral("Home"), Date()), &count), QStringList()) << "kept out of today's lists";
    EXPECT_EQ(count, -1);
    EXPECT_EQ(Entries(Filter(QStringLiteral("Home"), Day(2024, 3, 15))).size(), 2) << "the past ignores it";
}

// A farm lets the yards through; all farms leave out the mobs off the farm, which only the off-farm
// list shows; an empty list answers -1 and keeps nothing of what the box held.
TEST_F(MobPickLists, FarmsYardsAndOffTheFarm)
{
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    Purchase(Hoggets, Ridge, 20, Day(2024, 3, 1));
    Purchase(Lambs, -1, 5, Day(2024, 3, 1));
    Move(Hoggets, Ridge, -99, 5, Day(2024, 3, 2));

    struct Case {
        QString farm;
        bool offFarmOnly;
        QStringList mobs;
    };
    for (const Case& c : {Case{QStringLiteral("Home"), false, {"LAM21 -1 5", "EWE19 11 10"}},
                          Case{QStringLiteral("North"), false, {"LAM21 -1 5", "HOG20 21 15"}},
                          Case{AllFarmsMarker, false, {"LAM21 -1 5", "EWE19 11 10", "HOG20 21 15"}},
                          Case{QStringLiteral("Home"), true, {"HOG20 -99 5"}}}) {
        TMobListFilter f = Filter(c.farm, Date());
        f.OffFarmOnly = c.offFarmOnly;
        Entries(f);
        EXPECT_EQ(Objects(), c.mobs) << c.farm.toStdString() << (c.offFarmOnly ? " off the farm" : "");
    }
    EXPECT_EQ(Box.Items()[0], QStringLiteral(" : HOG20 -  [5]"));

    TMobListFilter none = Filter(QStringLiteral("Home"), Date());
    none.Category = QStringLiteral("Cattle");
    int count = 0;
    EXPECT_EQ(Entries(none, &count), QStringList());
    EXPECT_EQ(count, -1);
}

// Livestock type 5 lists type 0 as well and 0 lists 5; categories linked to the accounts or not.
TEST_F(MobPickLists, LivestockTypesAndTheAccountsLink)
{
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType, IncludeInPickLists) VALUES (1, 2, 'Cattle', 0, True)"));
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType, IncludeInPickLists) VALUES (1, 3, 'Goats', 5, True)"));
    Exec(QStringLiteral("UPDATE LS_Categories SET LinkToAccounts = True WHERE CatID = 1"));
    Exec(QStringLiteral("UPDATE LS_MobsList SET CatID = 2 WHERE MobID = %1").arg(Hoggets));
    Exec(QStringLiteral("UPDATE LS_MobsList SET CatID = 3 WHERE MobID = %1").arg(Lambs));
    StockEachPaddock();

    struct Case {
        int type;
        int accountsLink;
        QStringList mobs;
    };
    for (const Case& c : {Case{-1, 0, {"EWE19 11 10", "HOG20 12 20", "LAM21 13 30"}}, Case{5, 0, {"HOG20 12 20", "LAM21 13 30"}},
                          Case{0, 0, {"HOG20 12 20", "LAM21 13 30"}}, Case{1, 0, {"EWE19 11 10"}}, Case{-1, 1, {"EWE19 11 10"}},
                          Case{-1, 2, {"HOG20 12 20", "LAM21 13 30"}}}) {
        TMobListFilter f = Filter(QStringLiteral("Home"), Date());
        f.LivestockType = c.type;
        f.AccountsLink = c.accountsLink;
        Entries(f);
        EXPECT_EQ(Objects(), c.mobs) << "type " << c.type << ", accounts " << c.accountsLink;
    }
}

// The sire list: male and mixed mobs of the category's livestock type on every farm, and one entry for
// the male animals off the farm; the count of sire mobs counts those mobs, not the ewes beside them.
TEST_F(MobPickLists, SiresWithTheAnimalsOffTheFarm)
{
    FarmTerm = QStringLiteral("station");
    Exec(QStringLiteral("UPDATE LS_MobsList SET Sex = 'M' WHERE MobID = %1").arg(Hoggets));
    Exec(QStringLiteral("UPDATE LS_MobsList SET Sex = 'X' WHERE MobID = %1").arg(Lambs));
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    Purchase(Hoggets, Ridge, 2, Day(2024, 3, 1));
    Purchase(Lambs, Hill, 3, Day(2024, 3, 1));
    for (const auto& [id, sex, off] : {std::tuple{1, "M", true}, std::tuple{2, "M", true}, std::tuple{3, "F", true}, std::tuple{4, "M", false}})
        Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, Sex, OffFarm) VALUES (1, %1, '%2', %3)")
                 .arg(id)
                 .arg(QString::fromLatin1(sex))
                 .arg(off ? QStringLiteral("True") : QStringLiteral("False")));

    FillSireMobList(&Box, QStringLiteral("Sheep"), -1, Date(), 0);
    EXPECT_EQ(Box.Items().ToQStringList(), QStringList({"Hill : LAM21 -  [3]", "Ridge : HOG20 -  [2]", "Off Station Animals [2]"}));
    const auto* off = static_cast<const TMobObj*>(Box.Items().Objects(2));
    EXPECT_TRUE(off->OffFarm);
    EXPECT_EQ(off->MobID, -99);
    EXPECT_EQ(off->Tally, 2);
    EXPECT_EQ(CountSireMobs(QStringLiteral("Sheep"), -1, Date()), 2);
    // Before the sires arrived there were none to count.
    EXPECT_EQ(CountSireMobs(QStringLiteral("Sheep"), -1, Day(2024, 2, 20)), -1);
}

// Breeding ewes: females only, breeding sub-categories when asked, and no stock on agistment; the
// dams of a mating season; the stock on agistment.
TEST_F(MobPickLists, BreedersDamsAndStockOnAgistment)
{
    Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory, IsABreeder) VALUES (1, 1, 'W', 'Wethers', False)"));
    Exec(QStringLiteral("UPDATE LS_MobsList SET SubCatID = 'W' WHERE MobID = %1").arg(Hoggets));
    Exec(QStringLiteral("UPDATE LS_MobsList SET OnAgistment = True WHERE MobID = %1").arg(Lambs));
    StockEachPaddock();

    FillBreederMobPaddockList(&Box, QStringLiteral("Home"), QStringLiteral("All"), false, Date(), -1, 0, true, true);
    EXPECT_EQ(Objects(), QStringList({"EWE19 11 10"})) << "breeders, none on agistment";
    FillBreederMobPaddockList(&Box, QStringLiteral("Home"), QStringLiteral("All"), false, Date(), -1, 0, false, false);
    EXPECT_EQ(Objects(), QStringList({"EWE19 11 10", "HOG20 12 20", "LAM21 13 30"}));

    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID, DamMobID, MatingID) VALUES (1, 800, 800, %1, %2, 12, %2, "
                        "77)")
             .arg(DateToSQLStr(false, Day(2024, 3, 2)))
             .arg(Hoggets));
    FillFemaleMobPaddockList(&Box, QStringLiteral("Home"), QStringLiteral("All"), false, Date(), -1, 0, false, false, 77);
    EXPECT_EQ(Objects(), QStringList({"HOG20 12 20"})) << "dams of the mating";

    FillAgistedMobPaddockList(&Box, QStringLiteral("Home"), QStringLiteral("All"), false, Date(), -1, 0, false);
    EXPECT_EQ(Objects(), QStringList({"LAM21 13 30"}));
}

// The mobs away on agistment: those standing in the paddocks of the agistment pseudo-farm.
TEST_F(MobPickLists, MobsAwayOnAgistment)
{
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, -10, 'Away')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], IsCurrent) VALUES (1, 31, -10, 'Smith Station', 0, True)"));
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    Purchase(Hoggets, 31, 20, Day(2024, 3, 1));
    Purchase(Lambs, -1, 30, Day(2024, 3, 1));
    EXPECT_EQ(AgistmentFarmName(), QStringLiteral("Away"));
    TCustomMultiOutline outline;
    EXPECT_EQ(FillAgistedAwayMobs(&outline, -1, false, Date(), QString(), 0), 1);
    QStringList nodes;
    for (int i = 1; i <= outline.GetItemCount(); ++i)
        nodes << outline.Items(i)->Text();
    EXPECT_EQ(nodes, QStringList({"Smith Station", "HOG20 -  [20]"}));
    ClearMobList(&outline);
}

// The paddocks of a farm with their stocking rates in livestock units an area, and what each node
// carries; a paddock no longer in use only when asked for.
TEST_F(MobPickLists, StockingRatesOfThePaddocks)
{
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = False WHERE PdkID = %1").arg(Hill));
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    TCustomMultiOutline outline;
    const QString creek = QStringLiteral("Creek            [2.0 ") + Format(PerAreaFormat(), {QStringLiteral("LU")}) + QStringLiteral(" ]");
    struct Case {
        QString farm;
        bool notCurrent;
        QStringList nodes;
    };
    for (const Case& c : {Case{QStringLiteral("Home"), false, {"", "*Yards* ", "Home", creek, "Flat "}},
                          Case{QStringLiteral("Home"), true, {"", "*Yards* ", "Home", creek, "Flat ", "Hill "}},
                          Case{QStringLiteral("--ALL FARM--"), false, {"", "*Yards* ", "Home", creek, "Flat ", "North", "Ridge "}}}) {
        FillStockingRateOutline(&outline, c.farm, c.notCurrent);
        QStringList nodes;
        for (int i = 1; i <= outline.GetItemCount(); ++i)
            nodes << outline.Items(i)->Text();
        EXPECT_EQ(nodes, c.nodes) << c.farm.toStdString() << c.notCurrent;
    }
    const auto* creekNode = static_cast<const TStockingRatePdk*>(outline.Items(4)->Data);
    EXPECT_EQ(creekNode->PdkID, Creek);
    EXPECT_EQ(creekNode->DSEArea, 10);
    EXPECT_EQ(static_cast<const TStockingRatePdk*>(outline.Items(2)->Data)->DSEArea, 1) << "the yards have no area";
    ClearMobList(&outline);
}
