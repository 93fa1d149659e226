// The single edit of an animal: its visual ID kept or changed (with the ID history), a descendant refused
// as its sire, a failed write leaving nothing, and a cause of death given from the register's screen.

#include "Animals/fmIARMain.h"
#include "Animals/fmSingleEdit.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SingleEdit : public AnimalsFixture {
protected:
    SingleEdit() { ShippedDataset = true; }
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddAnimal(401, QStringLiteral("RAM401"), QStringLiteral("M"), Day(2018, 1, 1));
        AddAnimal(402, QStringLiteral("EWE402"), QStringLiteral("F"), Day(2020, 1, 1), 401);
        for (const auto& [vid, animal] : {std::pair{"RAM401", 401}, std::pair{"EWE402", 402}})
            Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, '%1', -1, %2)").arg(QLatin1String(vid)).arg(animal));
        Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, 'NEW1', 0, 0)"));
    }
    void TearDown() override
    {
        delete IARMainForm();
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    QStringList Tags() { return Rows(QStringLiteral("SELECT VisualID, Assigned, AssignedTo FROM SA_VIDList ORDER BY VisualID")); }
    QScopedValueRollback<bool> IAR{ProgramOptions.IndividualAnimalsInUse, true};
};

// OK with the same visual ID writes no history; a visual ID picked from the free tags writes one row for
// the old one, which is freed, and books the new one.
TEST_F(SingleEdit, AVisualIDChangedIsLoggedAndBooked)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSingleEdit")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtVisualID_List"))->Text(), QStringLiteral("EWE402"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtSire"))->Text(), QStringLiteral("RAM401"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    EXPECT_TRUE(EditAnimalDetails(402));
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VID_Transfer")).toInt(), 0);

    script.ExpectForm(QStringLiteral("fmSingleEdit")).Do([](TForm& f) {
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnVisualID")));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtVisualID_List"))->Text(), QStringLiteral("NEW1"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    script.ExpectForm(QStringLiteral("fmPickList")).Do([](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lbPick"));
        ASSERT_EQ(list->Items().Text(), QStringLiteral("NEW1\n"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
    });
    EXPECT_TRUE(EditAnimalDetails(402));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, OriginalVisualID FROM SA_VID_Transfer")), QStringList{"402|EWE402"});
    EXPECT_EQ(Tags(), (QStringList{"EWE402|False|0", "NEW1|True|402", "RAM401|True|401"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID FROM SA_AllAnimals WHERE AnimalID = 402")), QStringList{"NEW1"});
}

// The sire of an animal cannot be one of its offspring: the choice is refused with the reason and the
// sire stays.
TEST_F(SingleEdit, ADescendantIsRefusedAsSire)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSingleEdit")).Do([](TForm& f) {
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnSire")));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtSire"))->Text(), QString());
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
        auto* found = FindControl<TListBox>(&f, QStringLiteral("lbFound"));
        const int at = found->Items().IndexOf(QStringLiteral("EWE402"));
        ASSERT_GE(at, 0) << found->Items().Text().toStdString();
        found->SetItemIndex(at);
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btSelect")));
    });
    script.ExpectMessage(QStringLiteral("RAM401 is the ancestor of EWE402")).Answer(mrOk);
    // The ram itself, as a male; the search looks for males, so the ewe is made one for the test.
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET Sex = 'M' WHERE AnimalID = 402"));
    EXPECT_TRUE(EditAnimalDetails(401));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT SireAID FROM SA_AllAnimals WHERE AnimalID = 401")), QStringList{"0"});
}

// A failure at a write after the first leaves the animal, its tags and the history as they were.
TEST_F(SingleEdit, AFailedWriteChangesNothing)
{
    const QStringList tags = Tags();
    TAnimalEdit e;
    e.AnimalID = 402;
    e.StoredVisualID = QStringLiteral("EWE402");
    e.VisualID = QStringLiteral("NEW1");
    e.SexName = QStringLiteral("Female");
    e.SireAID = 401;
    for (const char* table : {"SA_AllAnimals", "SA_VID_Transfer"}) {
        auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QLatin1String(table),
                                             QLatin1String(table) == QLatin1String("SA_AllAnimals") ? TestSupport::TWriteKind::Update
                                                                                                    : TestSupport::TWriteKind::Insert);
        EXPECT_ANY_THROW(SaveAnimalEdit(e)) << table;
        fault.reset();
        EXPECT_EQ(Tags(), tags) << table;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VID_Transfer")).toInt(), 0) << table;
        EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID FROM SA_AllAnimals WHERE AnimalID = 402")), QStringList{"EWE402"}) << table;
    }
}

// From the register's screen: a double click on the ewe in the ewes' mob on the flat, a cause of death
// chosen with its date: one number-change row, the job, the cause, the move out of the mob, status Dead.
TEST_F(SingleEdit, ACauseOfDeathFromTheScreenTakesTheAnimalOut)
{
    InsertAnimalMove(402, -1, 0, 0, Day(2024, 1, 1), 0, 0, Ewes, Flat);
    Main = OpenMain();
    Main->resize(1000, 700);
    ProgramOptions.IndividualAnimalsInUse = true;
    Main->RunCommand(QStringLiteral("SARecordClick"), nullptr);
    TfmIARMain* form = IARMainForm();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(4)->Click();
    ASSERT_EQ(form->AnimalCount(), 1);
    TTestScript script;
    // The main window's tip of the day, when it comes.
    script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    script.ExpectForm(QStringLiteral("fmSingleEdit")).Do([](TForm& f) {
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnStatusFate")));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtStatusFate"))->Text(), QStringLiteral("001 - Disease"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    script.ExpectForm(QStringLiteral("fmFateAddEdit")).Do([](TForm& f) {
        FindControl<TRadioGroup>(&f, QStringLiteral("rgKind"))->Buttons(0)->click();
        FindControl<TComboBox>(&f, QStringLiteral("cbDisposalType"))->UserSelect(0);
        auto* names = FindControl<TComboBox>(&f, QStringLiteral("cbFateName"));
        names->UserSelect(names->Items().IndexOf(QStringLiteral("001 - Disease")));
        FindControl<TDateTimePicker>(&f, QStringLiteral("dtFateDate"))->SetDate(EncodeDate(2024, 3, 10));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
    });
    GridDriving::DoubleClickCell(form->grdAnimals, 0, QStringLiteral("VisualID"));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, MobID, PdkID, Deaths, DeathsSA FROM LS_MobStats")), QStringList{"1154|12|12|1|1"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT AlterType FROM SA_Jobs WHERE AnimalID = 402 AND JobNo <> -1")), QStringList{"2"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, FateID, NumberOfDeaths FROM LS_DeathCauses")), QStringList{"12|12|101|1"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT FromMobID, FromPdkID, ToMobID, ToPdkID FROM SA_StkdPdks WHERE AnimalID = 402 AND JobNo <> -1")),
              QStringList{"12|12|0|0"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, FateID FROM SA_AllAnimals WHERE AnimalID = 402")), QStringList{"3|101"});
}

} // namespace

namespace {

// A new animal goes into a mob of its sex with head not yet recorded individually: refused while its sex
// is unknown, the mob chosen from the pick list, a creation move into it.
TEST_F(SingleEdit, ANewAnimalIsAddedIntoAChosenMob)
{
    Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, Sequence, TheDate, MobID, PdkID, Tally, [Current]) VALUES (1, 900, 1, %1, %2, %3, 10, True)")
             .arg(Day(2024, 1, 1))
             .arg(Ewes)
             .arg(Flat));
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSingleEdit")).Do([](TForm& f) {
        auto* sex = FindControl<TComboBox>(&f, QStringLiteral("cbxSex"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnVisualID")));
        sex->UserSelect(sex->Items().IndexOf(QStringLiteral("Unknown")));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnMobPdk")));
        sex->UserSelect(sex->Items().IndexOf(QStringLiteral("Female")));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnMobPdk")));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edtMobPdk"))->Text(), QStringLiteral("Flat : EWE05A"));
        // The birth date typed over the date shown, chosen whole as Tab chooses it.
        auto* born = FindControl<TDateTimePicker>(&f, QStringLiteral("cbxBirthDate"));
        GridDriving::Activate(born);
        born->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(born->hasFocus());
        QTest::keyClicks(born, QStringLiteral("09/12/24"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    const auto pickFirst = [](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lbPick"));
        ASSERT_GT(list->Items().Count(), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
    };
    script.ExpectForm(QStringLiteral("fmPickList")).Do(pickFirst);
    script.ExpectMessage(QStringLiteral("Cannot select a Mob/Paddock where an animal's sex is unknown")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("fmPickList")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TListBox>(&f, QStringLiteral("lbPick"))->Items().Text(), QStringLiteral("Flat : EWE05A [10 Unidentified]\n"));
        pickFirst(f);
    });
    const int added = AddAnimalDetails();
    script.Verify();
    ASSERT_GT(added, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, Sex, MobID, PdkID FROM SA_AllAnimals WHERE AnimalID = %1").arg(added)), QStringList{"NEW1|F|12|12"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT BirthDate FROM SA_AllAnimals WHERE AnimalID = %1").arg(added)), QStringList{DateToStr(Day(2024, 12, 9))});
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, ToMobID, ToPdkID FROM SA_StkdPdks WHERE AnimalID = %1").arg(added)), QStringList{"-1|12|12"});
}

} // namespace
