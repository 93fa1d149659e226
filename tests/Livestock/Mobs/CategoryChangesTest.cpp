// Sub-categories moved or re-coded take their mobs' codes along in one transaction with the
// sub-category row; a move that would give two mobs of a paddock one code is refused; a category
// removed takes every record of its mobs; the hundredth category is refused.

#include "Livestock/View/CategoryChanges.h"
#include "Livestock/View/MobCodes.h"
#include "Livestock/View/NewCatFrm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QRegularExpression>

namespace {

const QString SoftMark = QString(MobCodeSoftHyphen);

class CategoryChanges : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType) VALUES (1, 3, 'Cattle', 2)"));
        Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory) VALUES (1, 3, 'A', 'Weaners')"));
        Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory) VALUES (1, 1, 'W', 'Wethers')"));
        // Two mobs of sheep wethers, one of them agisted, and a cattle mob whose code a moved wether
        // mob would take.
        AddMob(201, QStringLiteral("N"), QStringLiteral("2020"), QStringLiteral("AB"), 1, QStringLiteral("W"), false);
        AddMob(202, QStringLiteral("N"), QStringLiteral("MX"), QStringLiteral("Z"), 1, QStringLiteral("W"), true);
        AddMob(301, QStringLiteral("N"), QStringLiteral("2020"), QStringLiteral("AB"), 3, QStringLiteral("A"), false);
        Purchase(201, Creek, 10, Day(2024, 2, 1));
        Purchase(202, Flat, 10, Day(2024, 2, 1));
        Purchase(301, Hill, 10, Day(2024, 2, 1));
    }
    void AddMob(int id, const QString& sex, const QString& year, const QString& tag, int catID, const QString& sub, bool agisted)
    {
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, Sex, YearBorn, Tag, CatID, SubCatID, Current, OnAgistment) VALUES (1, %1, "
                            "'%2', '%3', '%4', '%5', %6, '%7', True, %8)")
                 .arg(id)
                 .arg(RecodedMobCode(sex, year, tag, agisted, catID, sub), sex, year, tag)
                 .arg(catID)
                 .arg(sub, agisted ? QStringLiteral("True") : QStringLiteral("False")));
    }
    QStringList Mobs() { return Rows(QStringLiteral("SELECT MobID, MobCode, CatID, SubCatID FROM LS_MobsList ORDER BY MobID")); }
    QStringList SubCats() { return Rows(QStringLiteral("SELECT CatID, SubCatID, SubCategory FROM LS_SubCats ORDER BY CatID, SubCatID")); }
    static TCatObj Target(int catID, const QString& code, const QString& name)
    {
        TCatObj sub;
        sub.CatID = catID;
        sub.SubCatID = code;
        sub.SubCategory = name;
        return sub;
    }
};

} // namespace

// A code change re-codes every mob of the sub-category (the agisted one with the degree sign); a move
// that would give a mob the code of another in its paddock is refused, and goes once that mob left.
TEST_F(CategoryChanges, MovesAndCodeChangesRecodeTheMobs)
{
    // A cattle mob holding the code a moved wether mob would take.
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, Sex, YearBorn, Tag, CatID, SubCatID, Current, OnAgistment) VALUES (1, 302, '%1', "
                        "'N', '2019', 'AB', 3, 'A', True, False)")
             .arg(RecodedMobCode(QStringLiteral("N"), QStringLiteral("2020"), QStringLiteral("AB"), false, 3, QStringLiteral("W"))));
    Purchase(302, Hill, 4, Day(2024, 2, 1));
    struct Step {
        int FromCatID;
        QString FromCode;
        int ToCatID;
        QString ToCode;
        int Mob302In; // the paddock the cattle mob stands in
        bool Clashes;
    } steps[] = {
        {1, QStringLiteral("W"), 1, QStringLiteral("V"), Hill, false},
        {1, QStringLiteral("V"), 3, QStringLiteral("W"), Creek, true},
        {1, QStringLiteral("V"), 3, QStringLiteral("W"), Hill, false},
    };
    int at = Hill;
    for (const Step& c : steps) {
        if (c.Mob302In != at) {
            Move(302, at, c.Mob302In, 4, Day(2024, 3, 1));
            at = c.Mob302In;
        }
        const QStringList before = Mobs();
        EXPECT_EQ(SubCategoryMoveClashes(c.FromCatID, c.FromCode, c.ToCatID, c.ToCode), c.Clashes) << c.ToCatID << c.ToCode.toStdString();
        if (c.Clashes) {
            EXPECT_EQ(Mobs(), before);
            continue;
        }
        ChangeSubCategory(c.FromCatID, c.FromCode, Target(c.ToCatID, c.ToCode, QStringLiteral("Wethers")));
        const QString cat = PadText(QString::number(c.ToCatID), 2, QLatin1Char('0'), false);
        EXPECT_EQ(Mobs().filter(QRegularExpression(QStringLiteral("^20[12]\\|"))),
                  (QStringList{QStringLiteral("201|N") + SoftMark + QString("20-AB -%1%2|%3|%2").arg(cat, c.ToCode).arg(c.ToCatID),
                               QString("202|N\u00B0MX-Z  -%1%2|%3|%2").arg(cat, c.ToCode).arg(c.ToCatID)}));
        EXPECT_TRUE(SubCats().contains(QString("%1|%2|Wethers").arg(c.ToCatID).arg(c.ToCode))) << SubCats().join(' ').toStdString();
    }
}

// A failure injected at a mob's new code or at the sub-category's row leaves codes and rows as before;
// a code that is not one letter is refused before anything is written.
TEST_F(CategoryChanges, AFailedRecodingChangesNothing)
{
    const QStringList mobs = Mobs(), subs = SubCats();
    struct Case {
        const char* Table;
        int Nth;
    } cases[] = {{"LS_MobsList", 1}, {"LS_MobsList", 3}, {"LS_MobsList", 4}, {"LS_SubCats", 1}};
    for (const Case& c : cases) {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Update, c.Nth,
                                               QStringLiteral("injected failure"));
        EXPECT_ANY_THROW(ChangeSubCategory(1, QStringLiteral("W"), Target(3, QStringLiteral("A"), QStringLiteral("Wethers"))));
        EXPECT_EQ(Mobs(), mobs) << c.Table << c.Nth;
        EXPECT_EQ(SubCats(), subs) << c.Table << c.Nth;
    }
    EXPECT_ANY_THROW(ChangeSubCategory(1, QStringLiteral("W"), Target(3, QStringLiteral("A' OR 'x"), QStringLiteral("Wethers"))));
    EXPECT_EQ(Mobs(), mobs);
}

// A category removed takes its mobs with their chain, statistics, notices, chemical batches and
// animals' links; a failure at any of its rows leaves everything as before.
TEST_F(CategoryChanges, ACategoryDeleteTakesEveryRecordOfItsMobs)
{
    ProgramFlags.CattleStation = true;
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, MobID, PdkID, SANID, SupplierID) VALUES (1, 900, 1, 1161, 201, %1, "
                        "12, 5)")
             .arg(Creek));
    Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, JobNo, SANType) VALUES (1, 12, 900, 0)"));
    Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, TransportModeID) VALUES (1, 12, 1)"));
    Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, MobID, PdkID, BatchID) VALUES (1, 901, 202, %1, 44)").arg(Flat));
    Exec(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID) VALUES (1, 44)"));
    Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, MobID, PdkID) VALUES (1, 1, 201, %1)").arg(Creek));
    auto snapshot = [this] {
        return Mobs() + SubCats() + Rows(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks")) + Rows(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats")) +
               Rows(QStringLiteral("SELECT SANID FROM QV_SAN")) + Rows(QStringLiteral("SELECT COUNT(*) FROM QV_Transport")) +
               Rows(QStringLiteral("SELECT BatchID FROM ChemRecsBatch")) + Rows(QStringLiteral("SELECT MobID, PdkID FROM SA_AllAnimals")) +
               Rows(QStringLiteral("SELECT CatID FROM LS_Categories ORDER BY CatID"));
    };
    const QStringList before = snapshot();
    struct Case {
        const char* Table;
        TestSupport::TWriteKind Kind;
        int Nth;
    } cases[] = {{"SA_AllAnimals", TestSupport::TWriteKind::Update, 1}, {"QV_Transport", TestSupport::TWriteKind::Delete, 1},
                 {"ChemRecsBatch", TestSupport::TWriteKind::Delete, 1}, {"LS_StkdPdks", TestSupport::TWriteKind::Delete, 2},
                 {"LS_MobsList", TestSupport::TWriteKind::Delete, 2},   {"LS_SubCats", TestSupport::TWriteKind::Delete, 1}};
    for (const Case& c : cases) {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), c.Kind, c.Nth, QStringLiteral("injected failure"));
        TTestScript script;
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(mrAbort).Always();
        EXPECT_ANY_THROW(DeleteCategoryWithMobs(1, QString()));
        EXPECT_EQ(snapshot(), before) << c.Table;
    }
    EXPECT_EQ(CountCategoryMobs(1, QString()), 5);
    EXPECT_EQ(CountCategoryMobs(1, QStringLiteral("W")), 2);
    DeleteCategoryWithMobs(1, QString());
    ProgramFlags.CattleStation = false;
    EXPECT_EQ(Mobs(), QStringList{QStringLiteral("301|") + RecodedMobCode("N", "2020", "AB", false, 3, "A") + "|3|A"});
    EXPECT_EQ(SubCats(), QStringList{QStringLiteral("3|A|Weaners")});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE MobID <> 301")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE MobID <> 301")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN")) + Count(QStringLiteral("SELECT COUNT(*) FROM QV_Transport")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ChemRecsBatch")), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID FROM SA_AllAnimals")), QStringList{QStringLiteral("-99|-99")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CatID FROM LS_Categories")), QStringList{QStringLiteral("3")});
}

// With all 99 numbers in use no category dialog opens: the message, and nothing added.
TEST_F(CategoryChanges, TheHundredthCategoryIsRefused)
{
    for (int n = 4; n <= 99; ++n)
        if (n != 1 && n != 3)
            Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category) VALUES (1, %1, 'C%1')").arg(n));
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category) VALUES (1, 2, 'C2')"));
    QString name;
    int catID = 0;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("You are allowed up to 99 Livestock Categories")).Answer(mrOk);
    EXPECT_FALSE(AddLivestockCategory(name, catID));
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Categories")), 99);
}
