// One animal's histories (movements and their event texts, progeny, feedings, treatments, whether it
// has jobs) and the removal of animals with every row that refers to them.

#include "Animals/sa_History.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/FaultInjection.h"

#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"

#include <gtest/gtest.h>

namespace {

class AnimalHistory : public AnimalsFixture {
protected:
    // A dam (1) with two offspring (3, 4) by a sire (2); the dam has a tag in the pool, moves, jobs, a
    // weighing, a feeding, a treatment, and a mating with the sire.
    void AddFamily()
    {
        AddAnimal(1, QStringLiteral("DAM1"), QStringLiteral("F"), Day(2020, 8, 1));
        AddAnimal(2, QStringLiteral("SIRE2"), QStringLiteral("M"), Day(2019, 8, 1));
        AddAnimal(3, QStringLiteral("KID3"), QStringLiteral("F"), Day(2023, 9, 1), 2, 1);
        AddAnimal(4, QStringLiteral("KID4"), QStringLiteral("M"), Day(2023, 9, 2), 2, 1);
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET RecipientDamAID = 1 WHERE AnimalID = 4"));
        for (int id = 1; id <= 4; ++id)
            Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) SELECT 1, VisualID, True, AnimalID FROM SA_AllAnimals "
                                "WHERE AnimalID = %1").arg(id));
        InsertAnimalMove(1, 500, 1, 1153, Day(2024, 3, 1), -99, -99, Ewes, Creek);
        InsertAnimalJob(1, 500, 1, Day(2024, 3, 1), 1153, 0, QString(), 0, 0, 0);
        InsertAnimalMove(3, 500, 1, 1153, Day(2024, 3, 1), -99, -99, Ewes, Creek);
        InsertAnimalJob(3, 500, 1, Day(2024, 3, 1), 1153, 0, QString(), 0, 0, 0);
        Exec(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, 1, 45000, 3, 61.5, 0)"));
        Exec(QStringLiteral("INSERT INTO SA_SuppFeed (ClientID, AnimalID, Consumable, Method, TheDate, RateHd, Unit, LabourCost, FeedCost, TotalCost, JobNo, "
                            "OperationID) VALUES (1, 1, 'Oats', 'Trail', 45010, 0.5, 'kg', 1, 2, 3, 501, 1163)"));
        Exec(QStringLiteral("INSERT INTO SA_VetManuTask (ClientID, JobNo, AnimalID, OperationID, ActivityID, Activity, TheDate, RateHd, Unit, UnitCost, "
                            "TotalCost, SafeDate) VALUES (1, 502, 1, 1158, 7, 'Drench', 45020, 10, 'ml', 0.2, 2, 45041)"));
        Exec(QStringLiteral("INSERT INTO SA_Matings (ClientID, JobNo, SireAID, DamAID, MatingType) VALUES (1, 503, 2, 1, 'N')"));
        Exec(QStringLiteral("INSERT INTO SA_MatingDams (ClientID, JobNo, AnimalID, MatingType) VALUES (1, 503, 1, 'N')"));
    }
    // Every row of the register tables that a removal touches, as text, but the tag pool.
    QStringList RegisterRows()
    {
        return Rows("SELECT AnimalID, VisualID, SireAID, DamAID, RecipientDamAID FROM SA_AllAnimals ORDER BY AnimalID")
            + Rows("SELECT AnimalID, JobNo FROM SA_Jobs ORDER BY AnimalID, JobNo") + Rows("SELECT AnimalID, JobNo FROM SA_StkdPdks ORDER BY AnimalID, JobNo")
            + Rows("SELECT AnimalID, Weight FROM SA_WeightRecs ORDER BY AnimalID") + Rows("SELECT AnimalID FROM SA_SuppFeed ORDER BY AnimalID")
            + Rows("SELECT AnimalID FROM SA_VetManuTask ORDER BY AnimalID") + Rows("SELECT AnimalID FROM SA_MatingDams ORDER BY AnimalID")
            + Rows("SELECT JobNo, SireAID, DamAID FROM SA_Matings ORDER BY JobNo");
    }
    QStringList TagPool() { return Rows("SELECT VisualID, IIf(Assigned, 1, 0), AssignedTo FROM SA_VIDList ORDER BY VisualID"); }
};

} // namespace

TEST(MovementEvents, TextByActivityAndComment)
{
    struct Case {
        int activity, comment;
        const char* text;
    };
    const Case cases[] = {
        {1154, 0, "Add (Alter Mob Number)"}, {1154, 6, "Lost (Alter Mob Number)"}, {1154, 7, "Found (Alter Mob Number)"}, {1154, 9, ""},
        {1160, 0, "Sold"}, {1161, 0, "Purchased"}, {1162, 0, "Birth"}, {1165, 0, "Transfered In"}, {1166, 0, "Transfered Out"},
        {1174, 0, "Transfered Out"}, {1172, 0, "Agisted Away"}, {1173, 0, "Agisted Return"}, {1176, 0, "Split/Join to Stock Class"},
        {1153, 0, ""}, {-1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovementEventText(c.activity, c.comment), QString::fromLatin1(c.text)) << c.activity << "/" << c.comment;
}

// Alter-number rows of removals, deaths and rations (comments 1 to 5) are no moves; the others are
// listed with their texts, by date.
TEST_F(AnimalHistory, MovementsLeaveOutDeathsOfAlterNumbers)
{
    AddAnimal(7, QStringLiteral("M7"));
    struct Row {
        int day, job, operation;
        const char* comment;
    };
    const Row rows[] = {{1, 601, 1162, ""}, {2, 602, 1154, "0"}, {3, 603, 1154, "2"}, {4, 604, 1154, "5"}, {5, 605, 1154, "6"},
                        {6, 606, 1153, ""}, {7, 607, 1160, ""}};
    for (const Row& r : rows) {
        InsertAnimalMove(7, r.job, 1, r.operation, Day(2024, 4, r.day), Ewes, Creek, Ewes, Flat);
        InsertAnimalJob(7, r.job, 1, Day(2024, 4, r.day), r.operation, 0, QString::fromLatin1(r.comment), 0, 0, 0);
    }
    TMovementsList moves;
    moves.push_back(std::make_unique<TMovementsObj>());
    LoadAnimalMovements(7, moves);
    QStringList listed;
    for (const auto& m : moves)
        listed << QStringLiteral("%1:%2:%3>%4").arg(m->JobNo).arg(m->EventText, m->FromPdk, m->ToPdk);
    EXPECT_EQ(listed, (QStringList{"601:Birth:Creek>Flat", "602:Add (Alter Mob Number):Creek>Flat", "605:Lost (Alter Mob Number):Creek>Flat",
                                   "606::Creek>Flat", "607:Sold:Creek>Flat"}));
}

// The other party of a move is whoever the job bought the animal's mob from or sold it to: the party
// of the job's line of that mob, not of another mob's line, and none for a move within the farm.
TEST_F(AnimalHistory, TheOtherPartyOfAMoveIsTheJobsPartyForItsMob)
{
    AddAnimal(7, QStringLiteral("M7"));
    for (const auto& [id, name] : {std::pair{900, "Ridge Stud"}, std::pair{901, "Valley Saleyards"}})
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, Is_Client) VALUES (1, %1, '%2', True, True)").arg(id).arg(
            QString::fromLatin1(name)));
    struct Line {
        int job, activity, mob, supplier;
    };
    // A purchase of ewes from the stud and wethers from the saleyards; a sale of ewes to the saleyards;
    // a move in which only the wethers' line names a party.
    const Line lines[] = {{610, 1161, Ewes, 900}, {610, 1161, Wethers, 901}, {611, 1160, Ewes, 901}, {612, 1153, Wethers, 900}};
    for (const Line& l : lines)
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, SupplierID) VALUES (1, %1, 1, %2, "
                            "45000, %3, %4, %5)")
                 .arg(l.job)
                 .arg(l.activity)
                 .arg(l.mob)
                 .arg(Creek)
                 .arg(l.supplier));
    InsertAnimalMove(7, 610, 1, 1161, Day(2024, 4, 1), -99, -99, Ewes, Creek);
    InsertAnimalMove(7, 612, 1, 1153, Day(2024, 4, 2), Ewes, Creek, Ewes, Flat);
    InsertAnimalMove(7, 611, 1, 1160, Day(2024, 4, 3), Ewes, Flat, 0, 0);
    TMovementsList moves;
    LoadAnimalMovements(7, moves);
    QStringList listed;
    for (const auto& m : moves)
        listed << QStringLiteral("%1:%2").arg(m->JobNo).arg(m->OtherParty);
    EXPECT_EQ(listed, (QStringList{"610:Ridge Stud", "612:", "611:Valley Saleyards"}));
}

TEST_F(AnimalHistory, ListsOfAnAnimalWithoutHistoryAreEmptied)
{
    AddAnimal(8, QStringLiteral("NONE8"), QStringLiteral("U"));
    TAnimalObjList progeny;
    progeny.push_back(std::make_unique<TAnimalObj>());
    TMatingsList matings;
    matings.push_back(std::make_unique<TMatingsObj>());
    TPregTestList tests;
    tests.push_back(std::make_unique<TPregTestObj>());
    TSuppFeedList feeds;
    feeds.push_back(std::make_unique<TSuppFeedObj>());
    TVetManuTaskList tasks;
    tasks.push_back(std::make_unique<TVetManuTaskObj>());
    LoadProgeny(8, progeny);
    LoadAnimalMatings(8, matings);
    LoadAnimalPregTests(8, tests);
    LoadAnimalSuppFeeds(8, feeds);
    LoadAnimalVetTasks(8, tasks);
    EXPECT_TRUE(progeny.empty());
    EXPECT_TRUE(matings.empty());
    EXPECT_TRUE(tests.empty());
    EXPECT_TRUE(feeds.empty());
    EXPECT_TRUE(tasks.empty());
    EXPECT_FALSE(AnimalHasJobs(8));
}

TEST_F(AnimalHistory, ProgenyFeedingsTasksAndJobsOfAnAnimal)
{
    AddFamily();
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET BirthWeight = 4.5 WHERE AnimalID = 4"));
    // Offspring 3 has no birth weight: the weighing of the births weight type, when one is set.
    Exec(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, 3, 45200, 9, 3.8, 0)"));
    TAnimalObjList progeny;
    LoadProgeny(2, progeny);
    ASSERT_EQ(progeny.size(), 2u);
    EXPECT_EQ(progeny[0]->VisualID, QStringLiteral("KID3"));
    EXPECT_EQ(progeny[0]->Weight, 0.0);
    EXPECT_EQ(progeny[1]->Weight, 4.5);
    SetConfigInteger(clDataset, QStringLiteral("SA_WeightBirths"), 9);
    LoadProgeny(1, progeny);
    ASSERT_EQ(progeny.size(), 2u);
    EXPECT_DOUBLE_EQ(progeny[0]->Weight, 3.8);

    TSuppFeedList feeds;
    LoadAnimalSuppFeeds(1, feeds);
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_EQ(feeds[0]->Consumable, QStringLiteral("Oats"));
    EXPECT_EQ(feeds[0]->TotalCost, 3.0);
    LoadAnimalSuppFeeds(1, feeds, QStringLiteral("(Consumable = 'Hay')"));
    EXPECT_TRUE(feeds.empty());
    TVetManuTaskList tasks;
    LoadAnimalVetTasks(1, tasks, QStringLiteral("(ActivityID=7)"));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->SafeDate, 45041.0);
    EXPECT_TRUE(AnimalHasJobs(1));
    EXPECT_FALSE(AnimalHasJobs(2));
}

// Taking an animal out of a job removes its rows of that job alone and derives where it is again.
TEST_F(AnimalHistory, RemovingAnAnimalFromAJob)
{
    AddFamily();
    InsertAnimalMove(1, 510, 1, 1153, Day(2024, 4, 1), Ewes, Creek, Ewes, Hill);
    InsertAnimalJob(1, 510, 1, Day(2024, 4, 1), 1153, 0, QString(), 0, 0, 0);
    UpdateAnimalWhereabouts(1);
    ASSERT_EQ(Whereabouts(1), QStringLiteral("12/13"));
    RemoveAnimalFromJob(1, 510);
    EXPECT_EQ(Rows("SELECT JobNo FROM SA_Jobs WHERE AnimalID = 1"), QStringList{"500"});
    EXPECT_EQ(Rows("SELECT JobNo FROM SA_StkdPdks WHERE AnimalID = 1"), QStringList{"500"});
    EXPECT_EQ(Whereabouts(1), QStringLiteral("12/11"));
    EXPECT_EQ(Scalar("SELECT Count(*) FROM SA_Jobs WHERE AnimalID = 3").toInt(), 1);
}

// A removed dam leaves her offspring without a dam (and without a recipient dam), her mating without
// her, and takes her tag out of the pool; a batch leaves the tag in the pool, free.
TEST_F(AnimalHistory, RemovingADamClearsHerOffspringsDam)
{
    AddFamily();
    ASSERT_TRUE(RemoveAnimalReferences(1));
    EXPECT_EQ(Rows("SELECT AnimalID FROM SA_AllAnimals ORDER BY AnimalID"), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(Rows("SELECT AnimalID, SireAID, Nz(DamAID, -5), Nz(RecipientDamAID, -5) FROM SA_AllAnimals WHERE AnimalID > 2 ORDER BY AnimalID"),
              (QStringList{"3|2|-5|-5", "4|2|-5|-5"}));
    EXPECT_EQ(Rows("SELECT JobNo, SireAID, Nz(DamAID, -5) FROM SA_Matings"), QStringList{"503|2|-5"});
    for (const char* table : {"SA_Jobs", "SA_StkdPdks", "SA_WeightRecs", "SA_SuppFeed", "SA_VetManuTask", "SA_MatingDams"})
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE AnimalID = 1").arg(QString::fromLatin1(table))).toInt(), 0) << table;
    EXPECT_EQ(Scalar("SELECT Count(*) FROM SA_Jobs WHERE AnimalID = 3").toInt(), 1);
    EXPECT_EQ(TagPool(), (QStringList{"KID3|1|3", "KID4|1|4", "SIRE2|1|2"}));
}

TEST_F(AnimalHistory, ABatchOfOneEqualsTheSingleRemovalButForTheTagPool)
{
    AddFamily();
    ASSERT_TRUE(RemoveAnimalReferences(1));
    const QStringList single = RegisterRows();
    // The same family again from scratch, removed as a batch of one.
    for (const char* table : {"SA_AllAnimals", "SA_Jobs", "SA_StkdPdks", "SA_WeightRecs", "SA_SuppFeed", "SA_VetManuTask", "SA_MatingDams", "SA_Matings",
                              "SA_VIDList"})
        Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    AddFamily();
    RemoveAnimalsReferences(QStringList{QStringLiteral("1")});
    EXPECT_EQ(RegisterRows(), single);
    EXPECT_EQ(TagPool(), (QStringList{"DAM1|0|0", "KID3|1|3", "KID4|1|4", "SIRE2|1|2"}));
    // An empty batch changes nothing; a text that is no ID is refused before anything is written.
    const QStringList before = RegisterRows();
    RemoveAnimalsReferences(QStringList());
    EXPECT_THROW(RemoveAnimalsReferences(QStringList{QStringLiteral("2"), QStringLiteral("2) OR (1=1")}), Exception);
    EXPECT_EQ(RegisterRows(), before);
}

// A failure at any of the removal's writes removes nothing: the single removal shows it and answers
// false, the batch raises.
TEST_F(AnimalHistory, AFailureMidRemovalRemovesNothing)
{
    AddFamily();
    const QStringList before = RegisterRows();
    const QStringList pool = TagPool();
    struct Case {
        const char* table;
        TestSupport::TWriteKind kind;
        const char* when;
        bool single, batch; // which removal meets the write
    };
    const Case cases[] = {
        {"SA_VIDList", TestSupport::TWriteKind::Delete, "", true, false},
        {"SA_VIDList", TestSupport::TWriteKind::Update, "", false, true},
        {"SA_AllAnimals", TestSupport::TWriteKind::Update, "OLD.AnimalID = 4", true, true},
        {"SA_Matings", TestSupport::TWriteKind::Update, "", true, true},
        {"SA_Jobs", TestSupport::TWriteKind::Delete, "", true, true},
        {"SA_WeightRecs", TestSupport::TWriteKind::Delete, "", true, true},
        {"SA_AllAnimals", TestSupport::TWriteKind::Delete, "", true, true},
    };
    for (const TModalResult answer : {mrAbort, mrIgnore})
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 answered %3").arg(QString::fromLatin1(c.table)).arg(int(c.kind)).arg(int(answer)).toStdString());
            Dialogs.ErrorTrapAnswer = answer;
            TestSupport::TWriteFault fault;
            fault.Table = QString::fromLatin1(c.table);
            fault.Kind = c.kind;
            fault.When = QString::fromLatin1(c.when);
            fault.Times = 0;
            {
                auto& injected = InjectFault(fault);
                Dialogs.Shown.clear();
                if (c.single) {
                    EXPECT_FALSE(RemoveAnimalReferences(1));
                    EXPECT_FALSE(Dialogs.Shown.isEmpty());
                }
                if (c.batch) {
                    EXPECT_THROW(RemoveAnimalsReferences(QStringList{QStringLiteral("1")}), std::exception);
                }
                injected.Remove();
            }
            EXPECT_EQ(RegisterRows(), before);
            EXPECT_EQ(TagPool(), pool);
        }
}
