// The register's codes, look-ups, visual IDs, electronic IDs, new animals and the ancestry rule.

#include "tests/Animals/AnimalsFixture.h"

#include "Shared/Shell/VIDFormat.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

// Checks the register's helper functions, from plain code and text conversions to bookings and new
// animals that write to the database. Most tests run a table of cases through one function and
// compare its result with its message or reason. Those on this fixture start from rows they insert
// themselves, and where cases share those rows, their order matters. The visual ID format is
// global state that a test may alter, so teardown puts back the default for the tests that follow.
class AnimalCodes : public AnimalsFixture {
protected:
    void TearDown() override
    {
        VIDFormat() = TVIDFormat();
        AnimalsFixture::TearDown();
    }
};

// Copies the entries into a QStringList, so that a whole list is compared at once and a failure
// prints its contents.
QStringList Items(const TStringList& list)
{
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << list[i];
    return items;
}

} // namespace

// Needs no database, so it does not use the fixture.
TEST(AnimalCodeTables, WordsAndCodesBothWays)
{
    struct Case {
        QString got, expected;
    };
    // Letter case matters in some directions and not in others: "male" has no letter but gives
    // code 1, and "h" gives Hand while "hand" gives nothing. Most unknown input returns an empty
    // string, but an unknown mating type gives "-" and an unknown sex name 0. The word Unknown
    // also gives 0, although code 4 gives U, so a conversion there and back can lose the value.
    const std::vector<Case> cases = {
        {AnimalStatusText(0), QStringLiteral("Current")},
        {AnimalStatusText(4), QStringLiteral("Killed (Rations)")},
        {AnimalStatusText(8), QStringLiteral("Not Current")},
        {AnimalStatusText(9), QString()},
        {AnimalStatusText(-1), QString()},
        {SexCodeText(QStringLiteral("N")), QStringLiteral("Neuter")},
        {SexCodeText(QStringLiteral("m")), QString()},
        {SexNameToLetter(QStringLiteral("Female")), QStringLiteral("F")},
        {SexNameToLetter(QStringLiteral("male")), QString()},
        {QString::number(SexLetterToCode(QStringLiteral("male"))), QStringLiteral("1")},
        {QString::number(SexLetterToCode(QStringLiteral("Neuter"))), QStringLiteral("3")},
        {QString::number(SexLetterToCode(QStringLiteral("Unknown"))), QStringLiteral("0")},
        {QString::number(SexLetterToCode(QString())), QStringLiteral("0")},
        {SexCodeToLetter(4), QStringLiteral("U")},
        {SexCodeToLetter(0), QString()},
        {SexCodeToLetter(5), QString()},
        {SexCodeToName(2), QStringLiteral("Female")},
        {SexCodeToName(0), QString()},
        {MatingTypeText(QStringLiteral("SAI")), QStringLiteral("Syncronized AI")},
        {MatingTypeText(QStringLiteral("ai")), QStringLiteral("-")},
        {BirthTypeTextToCode(QStringLiteral("ai sired (ai)")), QStringLiteral("AI")},
        {BirthTypeTextToCode(QString()), QString()},
        {BirthTypeCodeToText(QStringLiteral("ai")), QStringLiteral("AI Sired (AI)")},
        {BirthTypeCodeToText(QStringLiteral("X")), QString()},
        {RearTypeCodeToText(QStringLiteral("h")), QStringLiteral("Hand")},
        {RearTypeTextToCode(QStringLiteral("hand")), QString()},
        {RearTypeTextToCode(QStringLiteral("Fostered")), QStringLiteral("F")},
        {YesNoText(true), QStringLiteral("Yes")},
        {YesNoText(false), QStringLiteral("No")},
        {IsYesText(QStringLiteral("yes")) ? QStringLiteral("yes") : QStringLiteral("no"), QStringLiteral("no")},
        {DecimalFormatMask(0), QStringLiteral("0")},
        {DecimalFormatMask(-2), QStringLiteral("0")},
        {DecimalFormatMask(2), QStringLiteral("0.00")},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

    TStringList list;
    // The old entry shows that filling replaces the contents. The same list is then reused, so the
    // later fills must clear it as well.
    list.Add(QStringLiteral("old"));
    FillSexList(&list);
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Neuter"), QStringLiteral("Unknown")}));
    FillBirthTypeList(&list);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list[4], QStringLiteral("AI and ET (AE)"));
    FillIntroductionCodeList(&list);
    // Joining the codes checks their order and number in one comparison.
    EXPECT_EQ(Items(list).join(QString()), QStringLiteral("BDPLSAE"));
}

// The look-ups of one animal, mob or paddock; the yards are never looked up.
TEST_F(AnimalCodes, LookUps)
{
    AddAnimal(7, QStringLiteral("2005ABCDE0007"), QStringLiteral("M"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET ElectronicID = 'E7', NickName = 'Bob' WHERE AnimalID = 7"));
    // A stored paddock with the yards' ID but another name: an answer of "Gate" would mean that
    // the table had been read.
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, -1, 1, 'Gate')"));
    EXPECT_EQ(GetPaddockName(-1), QStringLiteral("*Yards*"));
    EXPECT_EQ(GetPaddockName(Hill), QStringLiteral("Hill"));
    // An ID that is not found gives an empty string, not an exception; the same holds for mobs and
    // for animal 0.
    EXPECT_EQ(GetPaddockName(99), QString());
    EXPECT_EQ(GetMobCode(Rams), QStringLiteral("RAM05C"));
    EXPECT_EQ(GetMobCode(99), QString());
    EXPECT_EQ(FindAnimalIDByVID(QStringLiteral("2005ABCDE0007")), 7);
    // The quotes must be matched as part of the text. Placed raw in a condition, this key would
    // hold for any row and return 7 instead of 0.
    EXPECT_EQ(FindAnimalIDByVID(QStringLiteral("x' OR 'a'='a")), 0);
    EXPECT_EQ(LookupVisualID(7), QStringLiteral("2005ABCDE0007"));
    EXPECT_EQ(LookupVisualID(0), QString());
    EXPECT_EQ(LookupVisualIDByEID(QStringLiteral("E7")), QStringLiteral("2005ABCDE0007"));
    EXPECT_EQ(GetAnimalNickname(7), QStringLiteral("Bob"));
    EXPECT_EQ(GetAnimalSex(7), QStringLiteral("M"));
    // The second argument has to be a plain field name; anything more throws instead of being run.
    EXPECT_THROW(GetAnimalFieldText(7, QStringLiteral("VisualID FROM SA_AllAnimals; --")), Exception);

    // The kind selects what the key is compared with: 0 the visual ID, 1 the electronic ID, 2 the
    // animal ID written as text. All three must reach animal 7.
    for (const auto& [kind, key] : {std::pair{0, "2005ABCDE0007"}, std::pair{1, "E7"}, std::pair{2, "7"}}) {
        TAnimalObj animal;
        EXPECT_TRUE(LoadAnimalIdentity(kind, QString::fromLatin1(key), &animal)) << kind;
        EXPECT_EQ(animal.AnimalID, 7) << kind;
        EXPECT_EQ(animal.SexText, QStringLiteral("Male")) << kind;
    }
    TAnimalObj none;
    none.VisualID = QStringLiteral("kept");
    // A failed search returns false and leaves the object as it was, so callers must test the
    // result and not the fields.
    EXPECT_FALSE(LoadAnimalIdentity(0, QStringLiteral("missing"), &none));
    EXPECT_EQ(none.VisualID, QStringLiteral("kept"));

    Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, InPickList, AdminOnly) VALUES (1, 801, 'Died', True, False)"));
    // In the pick list but for administrators only, so it must be left out.
    Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, InPickList, AdminOnly) VALUES (1, 802, 'Culled', True, True)"));
    TStringList fates;
    FillPickListFates(&fates);
    // The count is remembered instead of written as a number, so the check does not depend on
    // which other fates are stored. A second fill must replace the entries, not add to them.
    const int count = fates.Count();
    EXPECT_TRUE(Items(fates).contains(QStringLiteral("801")));
    EXPECT_FALSE(Items(fates).contains(QStringLiteral("802")));
    FillPickListFates(&fates);
    EXPECT_EQ(fates.Count(), count);
}

// Visual IDs of the default format and with a separator, and back; a short tag does not split back.
TEST_F(AnimalCodes, VisualIDFormat)
{
    VIDFormat() = TVIDFormat();
    // The arguments are tag, year and number. Year 5 is expanded to 2005 and number 7 is padded to
    // four digits.
    EXPECT_EQ(ComposeVisualID(QStringLiteral("ABCDE"), 5, 7), QStringLiteral("2005ABCDE0007"));
    VIDFormat().Separator = QStringLiteral("-");
    EXPECT_EQ(ComposeVisualID(QStringLiteral("ABCDE"), 5, 7), QStringLiteral("2005-ABCDE-0007"));
    // An empty tag keeps both separators, so the parts stay in their places.
    EXPECT_EQ(ComposeVisualID(QString(), 5, 7), QStringLiteral("2005--0007"));
    QString tag;
    int year = 0, number = 0;
    SplitVisualID(QStringLiteral("2005-ABCDE-0007"), tag, year, number);
    EXPECT_EQ(tag, QStringLiteral("ABCDE"));
    EXPECT_EQ(year, 2005);
    EXPECT_EQ(number, 7);
    // Splitting goes by width, not by separator: after "2005-" it takes five characters, which in
    // "AB-0007" are "AB-00". A tag shorter than the full width therefore takes in part of the
    // number.
    SplitVisualID(QStringLiteral("2005-AB-0007"), tag, year, number);
    EXPECT_EQ(tag, QStringLiteral("AB-00"));
    VIDFormat().LeadingZeros = false;
    VIDFormat().YearDigits = 2;
    // With two year digits and no leading zeros, 2005 becomes 05 and 7 stays 7.
    EXPECT_EQ(ComposeVisualID(QStringLiteral("ABCDE"), 2005, 7), QStringLiteral("05-ABCDE-7"));
    // Three empty texts give an empty ID, not one made up of zeros.
    EXPECT_EQ(MakeVisualIDFromText(QString(), QString(), QString()), QString());
    // A year that is not a number counts as 0 and shows as "00" in the two-digit format set above.
    EXPECT_EQ(MakeVisualIDFromText(QStringLiteral("T"), QStringLiteral("x"), QStringLiteral("3")), QStringLiteral("00-T-3"));
    // The century turns between 80 and 81: up to 80 a year belongs to the 2000s, and 81 becomes
    // 1981. A year of 1000 is left alone.
    for (const auto& [in, out] : {std::pair{80, 2080}, std::pair{81, 1981}, std::pair{1000, 1000}, std::pair{0, 2000}})
        EXPECT_EQ(ExpandVIDYear(in), out) << in;
}

// Booking visual IDs in the tag pool: a new one is created, a free one is taken, one carried by another
// animal is refused; a free tag that exists already is refused; the previous tag is freed.
TEST_F(AnimalCodes, BookingVisualIDs)
{
    AddAnimal(1, QStringLiteral("OLD1"));
    Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, 'OLD1', True, 1)"));
    Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, 'FREE1', False, 0)"));
    // Animal 2 carries this tag, but the pool has no row for it, so the refusal below can come
    // only from the register of animals.
    AddAnimal(2, QStringLiteral("TAKEN"));
    QString message;
    struct Case {
        const char* visualID;
        const char* previous;
        int animal, mode;
        bool booked;
        const char* message;
    };
    // The cases run in order on the same rows. FREE1 is refused as a new free tag because it
    // exists, then animal 1 takes it and gives up OLD1, and asking again for its own tag still
    // succeeds. Input in lower case is matched and reported in upper case.
    for (const Case c : {Case{"taken", "", 1, vbNewAnimal, false, "Visual ID \"TAKEN\" is already assigned to an animal"},
                         Case{"FREE1", "", 0, vbFreeTag, false, "Visual ID \"FREE1\" already exists"},
                         Case{"new9", "", 0, vbCheckOnly, true, "New Visual ID \"NEW9\" created"},
                         Case{"free1", "old1", 1, vbRetag, true, ""},
                         Case{"FREE1", "", 1, vbRetag, true, ""},
                         Case{"NEW2", "", 0, vbFreeTag, true, "New Visual ID \"NEW2\" created"}}) {
        EXPECT_EQ(AllocateVisualID(QString::fromLatin1(c.visualID), QString::fromLatin1(c.previous), c.animal, c.mode, message), c.booked) << c.visualID;
        // One message variable serves all the calls, so a booking without a message must clear the
        // text left by the one before.
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.visualID;
    }
    // NEW9 is missing because checking alone stores nothing, although its message says created.
    // IIf and Nz turn the flag and a null owner into plain numbers.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, IIf(Assigned, 1, 0), Nz(AssignedTo, 0) FROM SA_VIDList ORDER BY VisualID")),
              QStringList({QStringLiteral("FREE1|1|1"), QStringLiteral("NEW2|0|0"), QStringLiteral("OLD1|0|0")}));
}

// Electronic IDs are checked without spaces and in upper case, against animals and the pool.
TEST_F(AnimalCodes, ElectronicIDCheck)
{
    AddAnimal(1, QStringLiteral("V1"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET ElectronicID = 'AB12' WHERE AnimalID = 1"));
    // An electronic ID on a free pool tag, which does not stop an animal from using it.
    Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo, ElectronicID) VALUES (1, 'P1', False, 0, 'CD34')"));
    QString message;
    struct Case {
        const char* eid;
        int animal;
        bool available;
        const char* message;
    };
    // For animal 0 the refusal says "allocated", for an existing animal "assigned". Animal 1 may
    // keep its own AB12, and an ID of spaces alone is empty and so accepted.
    for (const Case c : {Case{" ab 12 ", 0, false, "Electronic ID \"AB12\" is already allocated to Visual ID \"V1\""},
                         Case{"AB12", 2, false, "Electronic ID \"AB12\" is already assigned to Visual ID \"V1\""},
                         Case{"ab12", 1, true, ""}, Case{"cd34", 0, true, ""}, Case{"  ", 0, true, ""}, Case{"ZZ", 2, true, ""}}) {
        EXPECT_EQ(CheckEIDAvailable(QString::fromLatin1(c.eid), c.animal, message), c.available) << c.eid;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.eid;
    }
}

// A new animal: its ID, booked tag, opening move and job and first performance period; a refused one
// keeps its new ID and leaves no row.
TEST_F(AnimalCodes, NewAnimals)
{
    TAnimalObj animal;
    animal.VisualID = QStringLiteral("new1");
    animal.MobID = Ewes;
    animal.PdkID = Creek;
    animal.SexText = QStringLiteral("Female");
    QString message;
    // Fatal, because the queries below look up the rows by the new animal's ID.
    ASSERT_TRUE(AddNewAnimal(&animal, true, Day(2024, 3, 1), message));
    EXPECT_GT(animal.AnimalID, 0);
    const QString id = QString::number(animal.AnimalID);
    // The tag was given as new1 and is stored in upper case, and the word Female is stored as its
    // letter.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, Sex, MobID, PdkID FROM SA_AllAnimals WHERE AnimalID = ") + id), QStringList{QStringLiteral("NEW1|F|12|11")});
    // The opening move comes from mob -99, the value a record's MobID also has when none was
    // loaded, and goes to the mob and paddock set on the object.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, [Sequence], OperationID, FromMobID, ToMobID, ToPdkID FROM SA_StkdPdks WHERE AnimalID = ") + id),
              QStringList{QStringLiteral("-1|-3|-1|-99|12|11")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SAID FROM SA_Jobs WHERE AnimalID = ") + id), QStringList{QStringLiteral("-1|-1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PerformanceGroup FROM SA_PerformanceInfo WHERE AnimalID = ") + id), QStringList{QStringLiteral("1")});
    // No pool row was inserted for this tag, so the add both created it and booked it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT IIf(Assigned, 1, 0), AssignedTo FROM SA_VIDList WHERE VisualID = 'NEW1'")), QStringList{QStringLiteral("1|") + id});

    TAnimalObj twin;
    twin.VisualID = QStringLiteral("NEW1");
    EXPECT_FALSE(AddNewAnimal(&twin, true, Day(2024, 3, 1), message));
    EXPECT_EQ(message, QStringLiteral("Visual ID \"NEW1\" is already assigned to an animal"));
    // The ID is given out before the refusal, so a refused animal uses up a number. A positive ID
    // does not prove that the animal was stored.
    EXPECT_GT(twin.AnimalID, animal.AnimalID);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_AllAnimals WHERE AnimalID = %1").arg(twin.AnimalID)).toInt(), 0);
}

// The ancestry rule: itself 2, its own grandchild 1, one born the same day 3, a loop of stored parents
// ends; born after by the given date or the stored one.
TEST_F(AnimalCodes, Parentage)
{
    // The last two arguments are the parents' IDs, with 0 for none. Animals 1 to 4 form a line of
    // descent that passes through both parent positions, so a search following one side alone
    // would miss part of it.
    AddAnimal(1, QStringLiteral("GRAND"), QStringLiteral("F"), Day(2018, 9, 1));
    AddAnimal(2, QStringLiteral("CALF"), QStringLiteral("F"), Day(2020, 9, 1), 0, 1);
    AddAnimal(3, QStringLiteral("CHILD"), QStringLiteral("F"), Day(2022, 9, 1), 0, 2);
    AddAnimal(4, QStringLiteral("GRANDCHILD"), QStringLiteral("M"), Day(2024, 9, 1), 3, 0);
    // Half a day later is still the same day, so the comparison must ignore the time.
    AddAnimal(5, QStringLiteral("TWIN"), QStringLiteral("M"), Day(2020, 9, 1) + 0.5);
    // Animals 6 and 7 are stored as each other's parent, a loop that a plain walk up the parents
    // would never leave.
    AddAnimal(6, QStringLiteral("LOOPA"), QStringLiteral("M"), Day(2015, 1, 1), 7, 0);
    AddAnimal(7, QStringLiteral("LOOPB"), QStringLiteral("M"), Day(2015, 1, 1), 6, 0);
    AddAnimal(8, QStringLiteral("NODATE"));
    // A birth of 0 means the stored date is used, and reason 0 means the candidate is accepted.
    struct Case {
        int animal, candidate;
        TDateTime birth;
        int reason;
    };
    // Identity is tested first, then descent, then the dates: animal 4 was also born after animal
    // 2, yet gives 1 and not 3. A given date of 2 September lets animal 5, born on the 1st, pass.
    // Animal 8 has no date and is refused a dated parent, while as a candidate itself it is
    // accepted.
    for (const Case c : {Case{2, 2, 0, 2}, Case{2, 4, 0, 1}, Case{2, 5, 0, 3}, Case{2, 1, 0, 0}, Case{4, 2, 0, 0}, Case{2, 6, 0, 0},
                         Case{5, 7, 0, 0}, Case{2, 5, Day(2020, 9, 2), 0}, Case{8, 1, 0, 3}, Case{1, 8, 0, 0}}) {
        // Starts at a value that is no reason, so a call that fails to set it is noticed.
        int reason = -1;
        EXPECT_EQ(CheckParentage(c.animal, c.candidate, c.birth, reason), c.reason == 0) << c.animal << " of " << c.candidate;
        EXPECT_EQ(reason, c.reason) << c.animal << " of " << c.candidate;
    }
    EXPECT_FALSE(IsAncestorOf(5, 6));
}

// The record object: loading a row, copying (fate name and matings stay), the owning list's indexes.
TEST_F(AnimalCodes, RecordObjects)
{
    // The quarter day added to the birth date must be gone from the copy checked further down.
    AddAnimal(1, QStringLiteral("V1"), QStringLiteral("N"), Day(2020, 1, 1) + 0.25, 0, 0, 4);
    auto q = OpenQuery(QStringLiteral("SELECT AnimalID, VisualID, Sex, Status, BirthDate FROM SA_AllAnimals WHERE AnimalID = 1"), ooReRaise);
    TAnimalObj animal;
    animal.FateName = QStringLiteral("gone");
    animal.LoadFromDataset(q.get());
    EXPECT_EQ(animal.VisualID, QStringLiteral("V1"));
    EXPECT_EQ(animal.SexText, QStringLiteral("Neuter"));
    EXPECT_EQ(animal.StatusText, QStringLiteral("Killed (Rations)"));
    EXPECT_EQ(animal.FateName, QStringLiteral("gone")) << "a field without a cleared value keeps its value";
    // The query has no MobID, so loading resets it to -99, unlike the fate name, which is kept.
    EXPECT_EQ(animal.MobID, -99);

    auto noID = OpenQuery(QStringLiteral("SELECT VisualID FROM SA_AllAnimals"), ooReRaise);
    // The animal ID is required, and its absence is found before any field is changed.
    EXPECT_THROW(animal.LoadFromDataset(noID.get()), EDatabaseError);
    EXPECT_EQ(animal.VisualID, QStringLiteral("V1")) << "a refused row leaves the animal as it was";

    TAnimalObj copy;
    copy.FateName = QStringLiteral("kept");
    // Gives the target a mating of its own, to show that the assignment neither clears nor
    // replaces that list.
    copy.Matings.push_back(std::make_unique<TMatingsObj>());
    AssignAnimalObj(&copy, &animal);
    EXPECT_EQ(copy.FateName, QStringLiteral("kept"));
    EXPECT_EQ(copy.Matings.size(), 1u);
    EXPECT_EQ(copy.BirthDate, Day(2020, 1, 1));
    EXPECT_EQ(copy.SexLetter, QStringLiteral("N"));

    // The list takes over the objects, so known and unknown are empty after the moves and the
    // animals are reached through the list.
    TAnimalList list(true);
    auto known = std::make_unique<TAnimalObj>();
    known->VisualID = QStringLiteral("V1");
    auto unknown = std::make_unique<TAnimalObj>();
    unknown->VisualID = QStringLiteral("V2");
    unknown->ElectronicID = QStringLiteral("E2");
    EXPECT_EQ(list.Add(std::move(known)), 0);
    EXPECT_EQ(list.Add(std::move(unknown)), 1);
    // Neither object was given an animal ID. The list finds 1 for V1 in the register and leaves 0
    // for V2, which is not there.
    EXPECT_EQ(list.GetAnimal(0)->AnimalID, 1);
    EXPECT_EQ(list.GetAnimal(1)->AnimalID, 0);
    EXPECT_EQ(list.IndexOfAnimalID(1), 0);
    EXPECT_EQ(list.IndexOfEID(QStringLiteral("E2")), 1);
    list.Delete(0);
    // Deleting the first entry moves V2 from index 1 to 0, and the look-ups must follow; the
    // deleted animal's ID now gives -1.
    EXPECT_EQ(list.IndexOfVID(QStringLiteral("V2")), 0);
    EXPECT_EQ(list.IndexOfAnimalID(1), -1);
    // An index past the end returns null instead of throwing, so callers have to check for it.
    EXPECT_EQ(list.GetAnimal(5), nullptr);
}
