// The mob objects the lists and pages hand each other, loaded from a row and copied, the pairs a
// rebuild replays for a job or for the wizard's chosen mobs, and the activities the wizard offers.

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

namespace {

class MobObjects : public LivestockFixture {};

std::unique_ptr<TMobObj> LoadMob(const QString& sql, TDateTime date, TDateTime time, bool presetNoTracking = false)
{
    auto q = OpenQuery(sql, ooReRaise);
    auto mob = std::make_unique<TMobObj>();
    mob->NoAttributeTracking = presetNoTracking;
    mob->Selected = true;
    TMobObj::LoadFromDataset(mob.get(), q.get(), date, time);
    return mob;
}

} // namespace

// A mob loaded from its stocked row: the nickname as its group, the days since the row began to the
// moment asked, "5" for an empty map symbol, its sex; a row without livestock units takes the
// category's rating, and a dataset without the tracking field leaves it off.
TEST_F(MobObjects, LoadedFromARow)
{
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET TheTime = %1, BodyWgt = 52.5, CsIn = 3").arg(DateTimeToSQLStr(EncodeTime(6, 0, 0, 0))));
    auto mob = LoadMob(QStringLiteral("SELECT * FROM ls_CurrentStkdPdks WHERE MobID = %1").arg(Ewes), Day(2024, 3, 3), EncodeTime(18, 0, 0, 0));
    EXPECT_EQ(mob->MobCode, QStringLiteral("EWE19"));
    EXPECT_EQ(mob->Group, QStringLiteral("Mob EWE19"));
    EXPECT_EQ(mob->Pdk, QStringLiteral("Creek"));
    EXPECT_EQ(mob->Tally, 10);
    EXPECT_EQ(mob->ActionTally, 10);
    EXPECT_DOUBLE_EQ(mob->DaysIn, 2.5);
    EXPECT_DOUBLE_EQ(mob->DSE, 2);
    EXPECT_DOUBLE_EQ(mob->BodyWgt, 52.5);
    EXPECT_DOUBLE_EQ(mob->CS, 3);
    EXPECT_EQ(mob->MapSymbol, QLatin1Char('5'));
    EXPECT_EQ(mob->SexType, 2);
    EXPECT_EQ(TMobObj::GetSexFromSexType(mob.get()), QStringLiteral("F"));
    EXPECT_TRUE(mob->Current);
    EXPECT_FALSE(mob->Selected);

    Exec(QStringLiteral("UPDATE LS_StkdPdks SET DSE = NULL"));
    mob = LoadMob(QStringLiteral("SELECT MobID, Tally, DSE FROM LS_StkdPdks"), Day(2024, 3, 3), 0, true);
    EXPECT_DOUBLE_EQ(mob->DSE, 2) << "the category's rating";
    EXPECT_FALSE(mob->NoAttributeTracking);

    mob->SexType = 7;
    EXPECT_THROW(TMobObj::GetSexFromSexType(mob.get()), Exception);
}

// A copy of a group's object owns copies of its member mobs: freeing it leaves the original whole.
TEST_F(MobObjects, ACopyOwnsItsOwnMembers)
{
    TMobObj group;
    group.MobCode = QStringLiteral("GRP");
    group.Tally = 30;
    for (const int id : {Ewes, Hoggets}) {
        auto member = std::make_unique<TMobObj>();
        member->MobID = id;
        member->Tally = 15;
        group.SubMobs.push_back(std::move(member));
    }
    TMobObj* copy = CopyMobObj(&group);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->MobCode, QStringLiteral("GRP"));
    EXPECT_EQ(copy->Tally, 30);
    ASSERT_EQ(copy->SubMobs.size(), 2u);
    EXPECT_NE(copy->SubMobs[0].get(), group.SubMobs[0].get());
    EXPECT_EQ(copy->SubMobs[1]->MobID, Hoggets);
    delete copy;
    EXPECT_EQ(group.SubMobs[1]->MobID, Hoggets);
    EXPECT_EQ(group.SubMobs[1]->Tally, 15);

    TCatObj cat;
    cat.Category = QStringLiteral("Sheep");
    cat.SubCatID = QStringLiteral("E");
    cat.ADG = 0.2;
    std::unique_ptr<TCatObj> catCopy(CopyCatObj(&cat));
    ASSERT_TRUE(catCopy);
    EXPECT_EQ(catCopy->Category, cat.Category);
    EXPECT_EQ(catCopy->SubCatID, cat.SubCatID);
    EXPECT_DOUBLE_EQ(catCopy->ADG, 0.2);
}

// The pairs of a saved job's stocked rows, and of the wizard's chosen mobs whose row had later events.
TEST_F(MobObjects, PairsARebuildReplays)
{
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    Move(Ewes, Creek, Flat, 4, Day(2024, 3, 2));
    TRebuildMobList pairs;
    GetMobPdkListForJob(&pairs, glsWizardData.JobNo, -1);
    QStringList found;
    for (const TRebuildMobObj& p : pairs)
        found << QStringLiteral("%1/%2").arg(p.MobID).arg(p.PdkID);
    found.sort();
    EXPECT_EQ(found, QStringList({"101/11", "101/12"}));
    EXPECT_THROW(GetMobPdkListForJob(nullptr, glsWizardData.JobNo, -1), Exception);

    for (const auto& [code, pdk, current] : {std::tuple{"A", Creek, true}, std::tuple{"B", Flat, false}}) {
        auto* mob = new TMobObj;
        mob->MobID = Ewes;
        mob->PdkID = pdk;
        mob->Current = current;
        glsWizardData.MobList.AddObject(QString::fromLatin1(code), mob);
    }
    const TRebuildMobList chosen = glsWizardData.GetRebuildMobList();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].PdkID, Flat);
    EXPECT_TRUE(ClearWizardMobLists());
    EXPECT_EQ(glsWizardData.MobList.Count(), 0);
}

// The activities the first page offers by the livestock options, editing and import, and the names
// some of them take.
TEST_F(MobObjects, ActivitiesTheWizardOffers)
{
    const TProgramOptions savedOptions = ProgramOptions;
    const bool savedFirm = ProgramFlags.KelmCompanyFlag, savedStation = ProgramFlags.CattleStation;
    const auto restore = qScopeGuard([&] {
        ProgramOptions = savedOptions;
        ProgramFlags.KelmCompanyFlag = savedFirm;
        ProgramFlags.CattleStation = savedStation;
    });
    ProgramOptions.LSAgistIn = ProgramOptions.LSAgistAway = ProgramOptions.LSTransfers = ProgramOptions.LSTransfersIn = true;
    ProgramOptions.LSHarvest = ProgramOptions.LSBreeding = true;
    ProgramFlags.KelmCompanyFlag = false;
    ProgramFlags.CattleStation = false;
    struct Case {
        int activity;
        bool productionNames, import, editing;
        bool offered;
        const char* name;
    };
    for (const Case& c : {Case{1155, false, false, false, false, "Activity"}, Case{1156, false, false, false, false, "Activity"},
                          Case{1156, false, false, true, true, "Activity"}, Case{1159, true, false, false, true, "Milk Production"},
                          Case{1166, false, false, false, true, "Activity"}, Case{1174, false, false, false, false, "Stock Transfers Out"},
                          Case{1183, false, false, false, true, "Activity"}, Case{1183, false, false, true, false, "Activity"},
                          Case{1153, false, true, false, true, "Activity"}, Case{1154, false, true, false, false, "Activity"},
                          Case{1154, false, false, false, true, "Activity"}}) {
        QString name = QStringLiteral("Activity");
        EXPECT_EQ(IsLivestockActivityAvailable(name, c.activity, c.productionNames, c.import, c.editing), c.offered)
            << c.activity << (c.import ? " import" : "") << (c.editing ? " editing" : "");
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.activity;
    }
    // A cattle station offers transfers out and no longer the other transfers.
    ProgramFlags.CattleStation = true;
    QString name = QStringLiteral("Activity");
    EXPECT_TRUE(IsLivestockActivityAvailable(name, 1174, false, false, false));
    EXPECT_FALSE(IsLivestockActivityAvailable(name, 1166, false, false, false));
    ProgramOptions.LSAgistIn = false;
    EXPECT_FALSE(IsLivestockActivityAvailable(name, 1183, false, false, false)) << "without agistment in";
}
