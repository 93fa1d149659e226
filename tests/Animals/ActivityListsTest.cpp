// The animal lists of a livestock activity, the posting of a births activity, and the register's
// routines that the livestock delete calls.

#include "tests/Animals/AnimalsFixture.h"

#include "Shared/Common/LivestockRoutines.h"
#include "Shared/db/dbUtil.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

class ActivityLists : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        glsWizardData.Reset();
        JobAnimals().Clear();
        OriginalJobAnimals().Clear();
        BirthDams().Clear();
    }
    void TearDown() override
    {
        glsWizardData.Reset();
        JobAnimals().Clear();
        OriginalJobAnimals().Clear();
        BirthDams().Clear();
        AnimalsFixture::TearDown();
    }
    // Three new calves of the dam picked one by one, into the ewes.
    void ThreeCalves()
    {
        glsWizardData.JobNo = 500;
        glsWizardData.SetSequence(7);
        glsWizardData.ActivityID = 1159;
        glsWizardData.SetTheDate(Day(2024, 8, 1));
        for (int i = 1; i <= 3; ++i) {
            auto calf = std::make_unique<TAnimalObj>();
            calf->VisualID = QStringLiteral("calf%1").arg(i);
            calf->SexLetter = QStringLiteral("F");
            calf->MobID = Ewes;
            calf->DamAID = 1;
            calf->BirthDate = Day(2024, 7, 30);
            calf->Weight = 4 + i;
            calf->InJob = true;
            calf->SAID = 1;
            JobAnimals().Add(std::move(calf));
        }
    }
    QStringList Written()
    {
        return {Rows(QStringLiteral("SELECT Count(*) FROM SA_AllAnimals")).join(QString()), Rows(QStringLiteral("SELECT Count(*) FROM SA_StkdPdks")).join(QString()),
                Rows(QStringLiteral("SELECT Count(*) FROM SA_Jobs")).join(QString()), Rows(QStringLiteral("SELECT Count(*) FROM SA_VIDList")).join(QString()),
                Rows(QStringLiteral("SELECT Count(*) FROM SA_PerformanceInfo")).join(QString()),
                Rows(QStringLiteral("SELECT Count(*) FROM SA_WeightRecs")).join(QString())};
    }
};

} // namespace

// Three new calves: each created with its tag booked, its dam, birth, weight, move into the ewes in the
// births paddock and job row.
TEST_F(ActivityLists, BirthsPostTheCalves)
{
    AddAnimal(1, QStringLiteral("DAM1"));
    ThreeCalves();
    SaveBirthAnimals(Flat, false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, a.DamAID, a.MobID, a.PdkID, a.BirthWeight, j.JobNo, j.SAID, m.FromMobID, m.ToMobID, m.ToPdkID, "
                                  "m.[Sequence], w.Weight FROM ((SA_AllAnimals AS a INNER JOIN SA_Jobs AS j ON a.AnimalID = j.AnimalID) INNER JOIN "
                                  "SA_StkdPdks AS m ON a.AnimalID = m.AnimalID) INNER JOIN SA_WeightRecs AS w ON a.AnimalID = w.AnimalID ORDER BY "
                                  "a.VisualID")),
              QStringList({"CALF1|1|12|12|5|500|1|0|12|12|7|5", "CALF2|1|12|12|6|500|1|0|12|12|7|6", "CALF3|1|12|12|7|500|1|0|12|12|7|7"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_VIDList WHERE Assigned <> 0")).toInt(), 3);
    for (int i = 0; i < JobAnimals().Count(); ++i)
        EXPECT_EQ(JobAnimals().Key(i), QString::number(JobAnimals().Animal(i)->AnimalID)) << "the calf is listed under its new ID";
}

// A write refused at the second calf's move, or at its tag, leaves no animal, move, job row or booked
// tag of any calf: the births are one transaction.
TEST_F(ActivityLists, ARefusedRowOfTheBirthsLeavesNothing)
{
    AddAnimal(1, QStringLiteral("DAM1"));
    const QStringList before = Written();
    struct Case {
        const char* table;
        TestSupport::TWriteKind kind;
    };
    for (const Case c : {Case{"SA_StkdPdks", TestSupport::TWriteKind::Insert}, Case{"SA_VIDList", TestSupport::TWriteKind::Insert},
                         Case{"SA_Jobs", TestSupport::TWriteKind::Insert}, Case{"SA_AllAnimals", TestSupport::TWriteKind::Update}}) {
        JobAnimals().Clear();
        ThreeCalves();
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.table), c.kind, 2);
        EXPECT_ANY_THROW(SaveBirthAnimals(Flat, false)) << c.table;
        fault.reset();
        EXPECT_EQ(Written(), before) << c.table;
    }
}

// The mob groups of loose animals, in order of mob code and paddock name; new animals in one group
// counted; off-farm and on-farm animals of one mob and paddock apart.
TEST_F(ActivityLists, MobGroups)
{
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Current) VALUES (1, 21, 'A', 'Mob A', True)"));
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Current) VALUES (1, 22, 'B', 'Mob B', True)"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 31, 1, 'P1')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 32, 1, 'P2')"));
    TMobObjList groups;
    TKeyedAnimalList animals;
    const auto animal = [&](int mob, int pdk, bool offFarm = false) {
        auto a = std::make_unique<TAnimalObj>();
        a->MobID = mob;
        a->PdkID = pdk;
        a->OffFarm = offFarm;
        a->JobNo = 1;
        a->Tally = 10;
        TAnimalObj* raw = a.get();
        animals.Add(std::move(a));
        return AddAnimalToMobGroup(raw, groups);
    };
    animal(21, 32);
    animal(22, 31);
    TMobObj* first = animal(21, 31);
    TMobObj* again = animal(21, 31);
    EXPECT_EQ(first, again);
    QStringList order;
    for (const auto& g : groups)
        order << g->MobCode + QLatin1Char(',') + g->Pdk;
    EXPECT_EQ(order, QStringList({"A,P1", "A,P2", "B,P1"}));

    TMobObj* news = animal(SaLocation::NewAnimal, SaLocation::None);
    EXPECT_EQ(animal(SaLocation::NewAnimal, SaLocation::None), news);
    EXPECT_EQ(news->Group, QStringLiteral("New Animals"));
    EXPECT_EQ(news->Tally, 2);
    EXPECT_NE(animal(21, 31, true), first);
    EXPECT_EQ(groups.front()->MobCode, QStringLiteral("* Individuals"));
}

// The mob lines of a page are keyed by their running number; a move's destination is checked only in a
// move activity.
TEST_F(ActivityLists, MobLines)
{
    InitMobPdkList();
    for (int i = 1; i <= 5; ++i)
        AddMobPdkListItem(QStringLiteral("M%1").arg(i), QStringLiteral("P"), QStringLiteral("Female-long"), QString(), Ewes, Creek, Flat + i, 0, 10, 0, 0, 0, 0, 0);
    ASSERT_EQ(MobPdkList()->size(), 5u);
    EXPECT_EQ(MobPdkList()->at(4)->MobCode, QStringLiteral("M5"));
    EXPECT_EQ(MobPdkList()->at(0)->MobType, QStringLiteral("Female"));
    glsWizardData.ActivityID = 1160;
    EXPECT_TRUE(IsListedMoveDestination(Ewes, 99));
    glsWizardData.ActivityID = 1153;
    EXPECT_TRUE(IsListedMoveDestination(Ewes, Flat + 2));
    EXPECT_FALSE(IsListedMoveDestination(Ewes, 99));
    InitMobPdkList();
    EXPECT_TRUE(MobPdkList()->empty());
}

// The animals of a mob at an edited job's point: one the job moved out stays; one that moved in earlier
// and left again before the point goes and is not counted; one already listed is not counted again.
TEST_F(ActivityLists, MobAnimalsOfAnEditedJob)
{
    for (int id : {1, 2, 3, 4}) {
        AddAnimal(id, QStringLiteral("A%1").arg(id));
        InsertAnimalMove(id, 100, 1, 1160, Day(2024, 5, 1), 0, 0, Ewes, Creek);
    }
    InsertAnimalMove(1, 200, 5, 1153, Day(2024, 6, 1), Ewes, Creek, Rams, Hill);   // the edited job moved it out
    InsertAnimalMove(2, 150, 1, 1153, Day(2024, 5, 20), Ewes, Creek, Rams, Hill);  // left before the point
    TKeyedAnimalList list;
    auto listed = std::make_unique<TAnimalObj>();
    listed->AnimalID = 4;
    list.Add(std::move(listed));
    EXPECT_EQ(LoadMobAnimalsForJob(200, 5, Ewes, Day(2024, 6, 1), Creek, &list), 2);
    EXPECT_TRUE(list.Contains(1));
    EXPECT_FALSE(list.Contains(2));
    EXPECT_TRUE(list.Contains(3));
    EXPECT_EQ(list.Find(1)->QryNum, 1);
    EXPECT_EQ(CountMobAnimalsForJob(200, 5, Ewes, Day(2024, 6, 1), Creek), 3);
}

// A saved job opened for editing: the animals where its moves put them, and the job's sale lines with
// the weight of that job only.
TEST_F(ActivityLists, AnimalsOfASavedJob)
{
    AddAnimal(1, QStringLiteral("A1"));
    AddAnimal(2, QStringLiteral("A2"));
    InsertAnimalMove(1, 300, 1, 1153, Day(2024, 5, 1), Ewes, Creek, Rams, Hill);
    InsertAnimalJob(1, 300, 1, Day(2024, 5, 1), 1153, 0, QStringLiteral("note"), 0, 0, 0);
    InsertAnimalJob(2, 300, 1, Day(2024, 5, 1), 1153, 0, QString(), 0, 0, 0);
    LoadJobAnimalsForEdit(300);
    ASSERT_EQ(JobAnimals().Count(), 2);
    EXPECT_EQ(JobAnimals().Find(1)->MobID, Rams);
    EXPECT_EQ(JobAnimals().Find(1)->JobComment, QStringLiteral("note"));
    EXPECT_EQ(JobAnimals().Find(2)->MobID, 0) << "a job row without a move";
    EXPECT_EQ(OriginalJobAnimals().Count(), 2);

    InsertAnimalJob(2, 400, 1, Day(2024, 9, 1), 1160, 0, QString(), 0, 900, 0);
    SaveJobWeight(2, 400, Day(2024, 9, 1), 61);
    SaveJobWeight(2, 300, Day(2024, 5, 1), 40);
    OriginalJobAnimals().Clear();
    LoadJobSaleAnimals(400);
    ASSERT_EQ(OriginalJobAnimals().Count(), 1);
    EXPECT_EQ(OriginalJobAnimals().Animal(0)->Weight, 61);
    EXPECT_EQ(OriginalJobAnimals().Animal(0)->Price, 900);
}

// The writer a file import keeps for many animals writes the rows the single-row routines write: an
// empty comment as Null, sequence -2 as 0, a second weight of the day in place of the first.
TEST_F(ActivityLists, AJobWriterWritesAsTheSingleRowRoutines)
{
    AddAnimal(1, QStringLiteral("A1"));
    AddAnimal(2, QStringLiteral("A2"));
    InsertAnimalJob(1, 300, -2, Day(2024, 5, 1), 1171, -1, QString(), 0, 0, 0);
    InsertAnimalJob(1, 301, 7, Day(2024, 5, 2), 1160, 0, QStringLiteral("note"), 1, 900, 12.5);
    SaveJobWeight(1, 300, Day(2024, 5, 1), 40);
    SaveJobWeight(1, 301, Day(2024, 5, 1), 41);
    {
        TAnimalJobWriter writer;
        writer.InsertJob(2, 300, -2, Day(2024, 5, 1), 1171, -1, QString(), 0, 0, 0);
        writer.InsertJob(2, 301, 7, Day(2024, 5, 2), 1160, 0, QStringLiteral("note"), 1, 900, 12.5);
        writer.SaveWeight(2, 300, Day(2024, 5, 1), 40);
        writer.SaveWeight(2, 301, Day(2024, 5, 1), 41);
    }
    const auto rows = [](int animal) {
        QStringList rows;
        auto q = OpenQuery(QStringLiteral("SELECT JobNo, [Sequence], TheDate, OperationID, SAID, Comment, AlterType, SalePrice, PurchasePrice, ClientID, "
                                          "IIf(URI IS NULL, 'none', 'set') AS HasURI FROM SA_Jobs WHERE AnimalID = :A ORDER BY JobNo"),
                           {{"A", animal}}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            QStringList fields;
            for (int i = 0; i < q->FieldCount(); ++i)
                fields << (q->Fields()[i]->IsNull() ? QStringLiteral("null") : q->Fields()[i]->AsString());
            rows << fields.join(QLatin1Char('|'));
        }
        auto w = OpenQuery(QStringLiteral("SELECT JobNo, TheDate, Weight, ClientID FROM SA_WeightRecs WHERE AnimalID = :A ORDER BY JobNo"), {{"A", animal}},
                           ooReRaise);
        for (; !w->Eof(); w->Next())
            rows << QStringLiteral("weight %1|%2|%3|%4").arg(w->Fields()[0]->AsString(), w->Fields()[1]->AsString(), w->Fields()[2]->AsString(),
                                                            w->Fields()[3]->AsString());
        return rows;
    };
    const QStringList single = rows(1);
    ASSERT_EQ(single.size(), 3) << single.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(single[0].startsWith(QStringLiteral("300|0|"))) << single[0].toStdString();
    EXPECT_TRUE(single[0].contains(QStringLiteral("|null|"))) << single[0].toStdString();
    EXPECT_TRUE(single[2].startsWith(QStringLiteral("weight 301|"))) << single[2].toStdString();
    EXPECT_EQ(rows(2), single);
}

// What the livestock delete calls: the job's animals, a status back to current with the whereabouts
// derived again, and the whereabouts alone.
TEST_F(ActivityLists, RoutinesOfTheLivestockDelete)
{
    AddAnimal(1, QStringLiteral("A1"));
    InsertAnimalMove(1, 300, 1, 1160, Day(2024, 5, 1), 0, 0, Ewes, Creek);
    InsertAnimalJob(1, 300, 1, Day(2024, 5, 1), 1160, 0, QStringLiteral("2"), 0, 0, 0);
    const QList<TJobAnimal> animals = LoadOriginalJobAnimals(300);
    ASSERT_EQ(animals.size(), 1);
    EXPECT_EQ(animals[0].VisualID, QStringLiteral("A1"));
    EXPECT_EQ(animals[0].Comment, QStringLiteral("2"));

    SetAnimalDead(1, Day(2024, 6, 1));
    UpdateAnimalStatus(1, -9, -9, Variant(Day(2024, 6, 2)), 4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, MobID FROM SA_AllAnimals WHERE AnimalID = 1")), QStringList{QStringLiteral("4|12")});
    UpdateAnimalStatus(1, 0, 0, Variant(), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, MobID, PdkID FROM SA_AllAnimals WHERE AnimalID = 1")), QStringList{QStringLiteral("0|12|11")});
    Exec(QStringLiteral("DELETE FROM SA_StkdPdks"));
    RecalcAnimalWhereabouts(1);
    EXPECT_EQ(Whereabouts(1), QStringLiteral("-99/-99"));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

// An animal's line: its visual ID with the identities shown; an empty nickname adds nothing.
TEST_F(ActivityLists, DisplayTextAndEarTagFilter)
{
    TAnimalObj animal;
    animal.VisualID = QStringLiteral("V1");
    animal.ElectronicID = QStringLiteral("E1");
    animal.SexText = QStringLiteral("Male");
    SetIDDisplayOption(1, true);
    SetIDDisplayOption(4, false);
    SetIDDisplayOption(5, false);
    EXPECT_EQ(GetAnimalDisplayText(&animal), QStringLiteral("V1"));
    animal.Nickname = QStringLiteral("Bob");
    SetIDDisplayOption(4, true);
    SetIDDisplayOption(5, true);
    EXPECT_EQ(GetAnimalDisplayText(&animal), QStringLiteral("V1, Bob, E1, Male"));
    SetIDDisplayOption(4, false);
    SetIDDisplayOption(5, false);

    AddAnimal(1, QStringLiteral("A1"));
    Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, 'FREE', False, 0)"));
    ApplyEarTagFilter({QStringLiteral(" a1 "), QStringLiteral("NONE")}, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, VIDorEID FROM SA_AllAnimalsCSVFilter ORDER BY VIDorEID")),
              QStringList({QStringLiteral("1|A1"), QStringLiteral("-1|NONE")}));
    FilterUnassignedVisualIDs();
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, VIDorEID FROM SA_AllAnimalsCSVFilter")), QStringList{QStringLiteral("-1|FREE")});
    ClearEarTagFilter();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_AllAnimalsCSVFilter")).toInt(), 0);
    EXPECT_EQ(ShowListKindOfTag(16), 16);
    EXPECT_EQ(ShowListKindOfTag(15), 0);
    EXPECT_EQ(WhereClauseOf(QStringLiteral("SELECT * FROM T WHERE (A = 1)")), QStringLiteral("(a = 1)"));
}
