// Moves, status and whereabouts: where an animal is derived to be after its moves, where it was at a
// point in time, and the animals of a mob and paddock.

#include "tests/Animals/AnimalsFixture.h"

#include "Shared/db/dbUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AnimalMoves : public AnimalsFixture {};

struct TMove {
    int day;
    int sequence;
    int jobNo;
    int fromMob, fromPdk, toMob, toPdk;
    int operation = 1153;
};

} // namespace

// The latest move by date, then sequence, decides; dead, killed and lost animals are at -9/-9 whatever
// their moves, sold, transferred and agisted ones where their last move put them.
TEST_F(AnimalMoves, DerivedFromTheLatestMoveAndTheStatus)
{
    struct Case {
        const char* name;
        std::vector<TMove> moves;
        int status;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"no moves", {}, 0, "-99/-99"},
        {"one move", {{1, 5, 100, -99, -99, Ewes, Creek}}, 0, "12/11"},
        {"a later day", {{1, 5, 100, -99, -99, Ewes, Creek}, {2, 1, 101, Ewes, Creek, Ewes, Flat}}, 0, "12/12"},
        {"a later day written first", {{2, 1, 101, Ewes, Creek, Ewes, Flat}, {1, 5, 100, -99, -99, Ewes, Creek}}, 0, "12/12"},
        {"same day, higher sequence", {{3, 9, 102, Ewes, Creek, Rams, Hill}, {3, 4, 101, -99, -99, Ewes, Creek}}, 0, "15/13"},
        {"latest is a blank bookkeeping move", {{1, 5, 100, -99, -99, Ewes, Creek}, {4, 1, -1, -99, -99, -99, -99, -1}}, 0, "-99/-99"},
        {"dead with moves", {{1, 5, 100, -99, -99, Ewes, Creek}}, 3, "-9/-9"},
        {"killed without moves", {}, 4, "-9/-9"},
        {"lost", {{1, 5, 100, -99, -99, Ewes, Creek}}, 5, "-9/-9"},
        {"sold live keeps its last move", {{1, 5, 100, -99, -99, Ewes, Creek}, {2, 1, 103, Ewes, Creek, 0, 0, 1160}}, 6, "0/0"},
        {"agisted away", {{1, 5, 100, -99, -99, Ewes, Creek}}, 1, "12/11"},
    };
    int id = 1000;
    for (const Case& c : cases) {
        ++id;
        AddAnimal(id, QStringLiteral("V%1").arg(id), QStringLiteral("F"), 0, 0, 0, c.status);
        for (const TMove& m : c.moves)
            InsertAnimalMove(id, m.jobNo, m.sequence, m.operation, Day(2024, 5, m.day), m.fromMob, m.fromPdk, m.toMob, m.toPdk);
        UpdateAnimalWhereabouts(id);
        EXPECT_EQ(Whereabouts(id), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_AllAnimals WHERE AnimalID = %1 AND RecalcWhereabouts <> 0").arg(id)).toInt(), 0) << c.name;
    }
}

// A move stores its point as one number that orders moves by date and then sequence; a sequence that
// would run into the next day is refused.
TEST_F(AnimalMoves, DateSequenceOrdersMoves)
{
    EXPECT_DOUBLE_EQ(MakeDateSequence(5, Day(2024, 5, 1) + 0.75), Day(2024, 5, 1) + 0.00000005);
    EXPECT_LT(MakeDateSequence(SeqEndOfDay, Day(2024, 5, 1)), MakeDateSequence(0, Day(2024, 5, 2)));
    EXPECT_THROW(MakeDateSequence(SeqEndOfDay + 1, Day(2024, 5, 1)), Exception);

    AddAnimal(1, QStringLiteral("A1"));
    InsertAnimalMove(1, 100, -2, 1153, Day(2024, 5, 1), -99, -99, Ewes, Creek);
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Sequence], JobNo, ToMobID, ToPdkID, OperationID, ClientID FROM SA_StkdPdks WHERE AnimalID = 1")),
              QStringList{QStringLiteral("0|100|12|11|1153|1")});
    EXPECT_EQ(Whereabouts(1), QStringLiteral("12/11"));
}

// Status changes: the date and the sex are stored; the location -9/-9 leaves the whereabouts as they
// were, any other is derived again, and a side above 0 brings the animal back on the farm.
TEST_F(AnimalMoves, StatusChanges)
{
    AddAnimal(1, QStringLiteral("A1"));
    InsertAnimalMove(1, 100, 1, 1153, Day(2024, 5, 1), -99, -99, Ewes, Creek);
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET OffFarm = True WHERE AnimalID = 1"));

    SetAnimalDead(1, Day(2024, 6, 1));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, MobID, PdkID FROM SA_AllAnimals WHERE AnimalID = 1")), QStringList{QStringLiteral("3|12|11")});
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT StatusDate FROM SA_AllAnimals WHERE AnimalID = 1")).toDouble(), Day(2024, 6, 1));

    UpdateAnimalStatus(1, Ewes, Creek, 3, Variant(), QStringLiteral("M"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, MobID, PdkID, Sex, StatusDate FROM SA_AllAnimals WHERE AnimalID = 1 AND OffFarm = 0")),
              QStringList{QStringLiteral("3|-9|-9|M|NULL")});

    SetAnimalCurrent(1, Day(2024, 7, 1), Ewes, Creek);
    EXPECT_EQ(Whereabouts(1), QStringLiteral("12/11"));
    SetAnimalSoldLive(1, Day(2024, 8, 1));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, MobID, PdkID FROM SA_AllAnimals WHERE AnimalID = 1")), QStringList{QStringLiteral("6|12|11")});
}

// Where an animal was: strictly before the point (a move at the point is not counted); the move's From
// side where its To side is empty, but for a sale.
TEST_F(AnimalMoves, LocationAtAPoint)
{
    AddAnimal(1, QStringLiteral("A1"));
    InsertAnimalMove(1, 100, 5, 1153, Day(2024, 5, 1), -99, -99, Ewes, Creek);
    InsertAnimalMove(1, 101, 7, 1153, Day(2024, 5, 3), Ewes, Creek, Rams, Hill);

    struct Case {
        int day, sequence;
        int mob, pdk, moveDay;
    };
    TAnimalPlaceBefore places;
    for (const Case c : {Case{1, 5, 0, 0, 1}, Case{1, 6, Ewes, Creek, 1}, Case{3, 7, Ewes, Creek, 1}, Case{3, 8, Rams, Hill, 3},
                         Case{9, 0, Rams, Hill, 3}}) {
        int mob = -1, pdk = -1;
        TDateTime moveDate = 0;
        GetAnimalLocationAt(QStringLiteral("1"), c.sequence, Day(2024, 5, c.day), mob, pdk, moveDate);
        EXPECT_EQ(mob, c.mob) << c.day << "/" << c.sequence;
        EXPECT_EQ(pdk, c.pdk) << c.day << "/" << c.sequence;
        EXPECT_DOUBLE_EQ(moveDate, Day(2024, 5, c.moveDay)) << c.day << "/" << c.sequence;
        // The reader of a file's animals answers from the same moves (-99/-99 before the first).
        int placeMob = 0, placePdk = 0;
        EXPECT_EQ(places.Find(1, c.sequence, Day(2024, 5, c.day), placeMob, placePdk), c.mob != 0) << c.day << "/" << c.sequence;
        EXPECT_EQ(QStringLiteral("%1/%2").arg(placeMob).arg(placePdk), c.mob != 0 ? QStringLiteral("%1/%2").arg(c.mob).arg(c.pdk) : QStringLiteral("-99/-99"))
            << c.day << "/" << c.sequence;
    }

    // Moves whose To mob is 0: a treatment is read at its From side, a sale keeps the empty side.
    struct KindCase {
        int operation;
        const char* expected;
    };
    Exec(QStringLiteral("DELETE FROM SA_StkdPdks"));
    int id = 10;
    for (const KindCase k : {KindCase{1154, "0|13||Hill"}, KindCase{1160, "0|13||Hill"}, KindCase{1157, "12|11|EWE05A|Creek"}}) {
        ++id;
        AddAnimal(id, QStringLiteral("K%1").arg(id));
        InsertAnimalMove(id, 200, 1, k.operation, Day(2024, 5, 1), Ewes, Creek, 0, Hill);
        int mob = 0, pdk = 0;
        QString code, name;
        EXPECT_TRUE(GetAnimalLocationBefore(id, -1, Day(2024, 5, 1), mob, pdk, code, name)) << k.operation;
        EXPECT_EQ(QStringList({QString::number(mob), QString::number(pdk), code, name}).join(QLatin1Char('|')), QString::fromLatin1(k.expected))
            << k.operation;
        int placeMob = 0, placePdk = 0;
        EXPECT_TRUE(places.Find(id, -1, Day(2024, 5, 1), placeMob, placePdk)) << k.operation;
        EXPECT_EQ(QStringLiteral("%1|%2").arg(placeMob).arg(placePdk), QStringLiteral("%1|%2").arg(mob).arg(pdk)) << k.operation;
    }
    int mob = 1, pdk = 1;
    QString code = QStringLiteral("x"), name = QStringLiteral("y");
    EXPECT_FALSE(GetAnimalLocationBefore(99, -1, Day(2024, 5, 1), mob, pdk, code, name));
    EXPECT_EQ(QStringLiteral("%1/%2%3%4").arg(mob).arg(pdk).arg(code, name), QStringLiteral("-99/-99"));
    mob = pdk = 1;
    EXPECT_FALSE(places.Find(99, -1, Day(2024, 5, 1), mob, pdk));
    EXPECT_EQ(QStringLiteral("%1/%2").arg(mob).arg(pdk), QStringLiteral("-99/-99"));
}

// The animals of a mob and paddock: their latest move of all goes there and they have a move at or
// before the point (one at the point counts); counted alike by the database; an animal already listed
// is counted but not added again.
TEST_F(AnimalMoves, AnimalsInAMobAndPaddock)
{
    // A current animal, one sold out of the mob, one dead and one moved out, all bought into mob 12.
    for (int id : {1, 2, 3, 4}) {
        AddAnimal(id, QStringLiteral("A%1").arg(id), id == 4 ? QStringLiteral("M") : QStringLiteral("F"));
        InsertAnimalMove(id, 100, 5, 1160, Day(2024, 5, 1), 0, 0, Ewes, Creek);
    }
    InsertAnimalMove(2, 101, 1, 1161, Day(2024, 5, 10), Ewes, Creek, 0, 0);
    SetAnimalSoldLive(2, Day(2024, 5, 10));
    InsertAnimalMove(3, 102, 1, 1154, Day(2024, 5, 11), Ewes, Creek, -9, -9);
    SetAnimalDead(3, Day(2024, 5, 11));
    InsertAnimalMove(4, 103, 1, 1153, Day(2024, 5, 12), Ewes, Creek, Rams, Hill);
    // An animal whose first move is later than the point.
    AddAnimal(5, QStringLiteral("A5"));
    InsertAnimalMove(5, 104, 5, 1160, Day(2024, 6, 1), 0, 0, Ewes, Creek);

    const auto ids = [](const TKeyedAnimalList& list) {
        QStringList keys;
        for (int i = 0; i < list.Count(); ++i)
            keys << list.Key(i);
        keys.sort();
        return keys.join(QLatin1Char(','));
    };
    struct Case {
        const char* name;
        int mob, pdk, day, sequence, status;
        const char* animals;
    };
    for (const Case c : {Case{"current, any status", Ewes, Creek, 20, -1, AnyStatus, "1"},
                         Case{"at the point of the purchase", Ewes, Creek, 1, 5, AnyStatus, "1"},
                         Case{"before the purchase", Ewes, Creek, 1, 4, AnyStatus, ""},
                         Case{"the whole day of the purchase", Ewes, Creek, 1, -1, 0, "1"},
                         Case{"after the late purchase", Ewes, Creek, 40, -1, 0, "1,5"},
                         Case{"moved on", Rams, Hill, 20, -1, 0, "4"},
                         Case{"sold ones", 0, 0, 20, -1, 6, "2"}}) {
        TKeyedAnimalList list;
        const int found = LoadMobAnimals(c.mob, c.pdk, c.sequence, 0, 0, 0, false, false, false, c.status, false, &list, Day(2024, 5, 1) + c.day - 1);
        EXPECT_EQ(ids(list), QString::fromLatin1(c.animals)) << c.name;
        EXPECT_EQ(found, list.Count()) << c.name;
        if (c.status == 0) {
            EXPECT_EQ(CountMobAnimals(c.mob, c.pdk, c.sequence, 0, 0, 0, false, false, Day(2024, 5, 1) + c.day - 1), list.Count()) << c.name;
        }
    }

    // The dead animal by its From side; males only; an animal already listed.
    TKeyedAnimalList dead;
    EXPECT_EQ(LoadMobAnimals(-9, -9, -1, Ewes, Creek, 0, false, false, false, 3, false, &dead, Day(2024, 5, 20)), 1);
    ASSERT_EQ(dead.Count(), 1);
    EXPECT_EQ(dead.Animal(0)->AnimalID, 3);
    EXPECT_EQ(dead.Animal(0)->FromMobID, Ewes);
    EXPECT_EQ(dead.Animal(0)->StatusAlterType, 2);
    EXPECT_EQ(dead.Animal(0)->StatusText, QStringLiteral("Dead"));

    TKeyedAnimalList rams;
    EXPECT_EQ(LoadMobAnimals(Rams, Hill, -1, 0, 0, 0, false, true, false, AnyStatus, false, &rams, Day(2024, 5, 20)), 1);
    EXPECT_EQ(rams.Animal(0)->SexText, QStringLiteral("Male"));
    EXPECT_EQ(rams.Animal(0)->MobCode, QStringLiteral("RAM05C"));
    EXPECT_EQ(rams.Animal(0)->Pdk, QStringLiteral("Hill"));
    EXPECT_EQ(LoadMobAnimals(Ewes, Creek, -1, 0, 0, 0, false, true, false, AnyStatus, false, &rams, Day(2024, 5, 20)), 0);
    TKeyedAnimalList again;
    LoadMobAnimals(Rams, Hill, -1, 0, 0, 0, false, false, false, AnyStatus, false, &again, Day(2024, 5, 20));
    EXPECT_EQ(LoadMobAnimals(Rams, Hill, -1, 0, 0, 0, false, false, false, AnyStatus, false, &again, Day(2024, 5, 20)), 1);
    EXPECT_EQ(again.Count(), 1);
}

// Two moves on different days with the same sequence: only the later one places the animal.
TEST_F(AnimalMoves, SameSequenceOnAnotherDayIsNotTheLatestMove)
{
    AddAnimal(1, QStringLiteral("A1"));
    InsertAnimalMove(1, 100, 5, 1160, Day(2024, 5, 1), 0, 0, Ewes, Creek);
    InsertAnimalMove(1, 101, 5, 1153, Day(2024, 5, 2), Ewes, Creek, Rams, Hill);
    TKeyedAnimalList ewes, rams;
    EXPECT_EQ(LoadMobAnimals(Ewes, Creek, -1, 0, 0, 0, false, false, false, AnyStatus, false, &ewes, Day(2024, 6, 1)), 0);
    EXPECT_EQ(LoadMobAnimals(Rams, Hill, -1, 0, 0, 0, false, false, false, AnyStatus, false, &rams, Day(2024, 6, 1)), 1);
}

// Mob and paddock -99: every animal without a job, whatever status or sex is asked.
TEST_F(AnimalMoves, AnimalsWithoutJobs)
{
    AddAnimal(1, QStringLiteral("A1"), QStringLiteral("F"), 0, 0, 0, 3);
    AddAnimal(2, QStringLiteral("A2"));
    InsertAnimalMove(2, 100, 5, 1160, Day(2024, 5, 1), 0, 0, Ewes, Creek);
    InsertAnimalJob(2, 100, 5, Day(2024, 5, 1), 1160, 0, QString(), 0, 0, 0);
    AddAnimal(3, QStringLiteral("A3"));
    TKeyedAnimalList list;
    EXPECT_EQ(LoadMobAnimals(-99, -99, -1, 0, 0, 0, false, true, false, 0, false, &list, Day(2024, 5, 1)), 2);
    EXPECT_TRUE(list.Contains(1));
    EXPECT_TRUE(list.Contains(3));
}

// Removing an animal's rows of a job takes its job rows (and moves when asked) and derives it again.
TEST_F(AnimalMoves, DeletingAnAnimalsJobRows)
{
    AddAnimal(1, QStringLiteral("A1"));
    InsertAnimalMove(1, 100, 5, 1160, Day(2024, 5, 1), 0, 0, Ewes, Creek);
    InsertAnimalMove(1, 101, 5, 1153, Day(2024, 5, 2), Ewes, Creek, Rams, Hill);
    InsertAnimalJob(1, 101, 5, Day(2024, 5, 2), 1153, 0, QStringLiteral("moved"), 0, 0, 0);
    SaveJobWeight(1, 101, Day(2024, 5, 2), 51.5);

    DeleteAnimalJobRows(1, 101, false, true);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_Jobs WHERE AnimalID = 1")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_WeightRecs WHERE AnimalID = 1")).toInt(), 0);
    EXPECT_EQ(Whereabouts(1), QStringLiteral("15/13"));
    DeleteAnimalJobRows(1, 101, true, true);
    EXPECT_EQ(Whereabouts(1), QStringLiteral("12/11"));
}
