// Fates of animals: the fates a fresh dataset ships, a change of an animal's fate (the number-change
// job of a death or reinstatement, the status), the fates list driven from the main window, and the
// fate dialog.

#include "Animals/FateRoutines.h"
#include "Animals/FatesForm.h"
#include "Animals/fmFateAddEdit.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/ProgramOptions.h"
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

constexpr int Disease = 101, Injury = 102, Age = 111, Sold = 114;

class Fates : public AnimalsFixture {
protected:
    Fates() { ShippedDataset = true; }
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddAnimal(501, QStringLiteral("EW501"));
    }
    void TearDown() override
    {
        if (FRightSet) {
            TPermission* right = TavPermission()->GlobalRights->IARAdmin;
            right->SetEnabled(FRight.first);
            right->Write = FRight.second;
        }
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    // The animal put into the ewes on the flat paddock by a creation move.
    void PlaceInEwes(int animalID, TDateTime date)
    {
        InsertAnimalMove(animalID, -1, 0, 0, date, 0, 0, Ewes, Flat);
    }
    QStringList Written()
    {
        return Rows(QStringLiteral("SELECT 'stats', ActivityID, MobID, PdkID, Deaths, DeathsSA, DeathsReinst FROM LS_MobStats")) +
               Rows(QStringLiteral("SELECT 'job', OperationID, AlterType, Comment FROM SA_Jobs WHERE AnimalID = 501")) +
               Rows(QStringLiteral("SELECT 'cause', MobID, PdkID, FateID, NumberOfDeaths FROM LS_DeathCauses")) +
               Rows(QStringLiteral("SELECT 'move', FromMobID, FromPdkID, ToMobID, ToPdkID FROM SA_StkdPdks WHERE AnimalID = 501 AND JobNo <> -1"));
    }
    // Individual animals in use (the main window's options are settled before).
    // The individual-animal administrator's right, which shows every fate and its "Include in Lists?".
    void UseIAR()
    {
        ProgramOptions.IndividualAnimalsInUse = true;
        TPermission* right = TavPermission()->GlobalRights->IARAdmin;
        if (!FRightSet)
            FRight = {right->Enabled(), right->Write};
        FRightSet = true;
        right->SetEnabled(true);
        right->Write = true;
    }
    std::pair<bool, bool> FRight;
    bool FRightSet = false;
    QScopedValueRollback<bool> IAR{ProgramOptions.IndividualAnimalsInUse};
};

// A fresh dataset has disposal types and fates of both kinds, each making animals inactive, none at the
// ID of an unknown cause (0), and the fate dialog can offer them.
TEST_F(Fates, AFreshDatasetShipsDisposalTypesAndFates)
{
    EXPECT_EQ(Rows(QStringLiteral("SELECT DisplayValue FROM KX_Type WHERE Name = 'LS_DisposalType' ORDER BY TypeID")),
              (QStringList{"Died", "Killed for Rations", "Lost", "Sold", "Culled", "Transferred"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM LS_Fates WHERE InPickList <> 0 AND MakesAnimalInactive <> 0 ORDER BY Name")),
              (QStringList{"Birth Difficulty", "Disease", "Injury", "Predation"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM LS_Fates WHERE InPickList = 0 AND MakesAnimalInactive <> 0 ORDER BY Name")),
              (QStringList{"Age", "Infertility", "Poor Performance", "Sold"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_Fates WHERE FateID = 0 OR FateID >= 1000")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_Fates AS f LEFT JOIN KX_Type AS t ON t.TypeID = f.DisposalType WHERE t.TypeID IS NULL"))
                  .toInt(),
              0);
    EXPECT_TRUE(IsDeathCauseFate(Disease));
    EXPECT_FALSE(IsDeathCauseFate(Age));
    EXPECT_FALSE(IsDeathCauseFate(-1));
    EXPECT_FALSE(IsDeathCauseFate(9999));
    EXPECT_TRUE(FateMakesAnimalInactive(Sold));
    EXPECT_FALSE(FateMakesAnimalInactive(9999));
}

// A cause of death given with a date to an animal standing in a mob and paddock takes it out through
// one number-change job; without a place no job is written; a culling reason replaced by another
// writes none; the status follows the new fate.
TEST_F(Fates, AChangeOfFateWritesTheJobOfADeathAndGivesTheStatus)
{
    Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, DisposalType, DisposalCode, InPickList, MakesAnimalInactive, AdminOnly) VALUES "
                        "(1, 120, 'Resting', 105, '20', False, False, False)"));
    const TDateTime day = Day(2024, 3, 10);
    struct Case {
        const char* name;
        bool placed;
        int oldFate, newFate;
        int status;
        bool job;
        QStringList written;
    };
    const QStringList death{"stats|1154|12|12|1|1|0", "job|1154|2|2", "cause|12|12|101|1", "move|12|12|0|0"};
    for (const Case& c : {Case{"death in the ewes", true, -1, Disease, 3, true, death}, Case{"death nowhere", false, -1, Disease, 3, false, {}},
                          Case{"culling to culling", true, Age, Sold, 8, false, {}}, Case{"to a fate that leaves it current", true, Age, 120, 0, false, {}}}) {
        Exec(QStringLiteral("DELETE FROM SA_StkdPdks"));
        for (const char* table : {"LS_MobStats", "SA_Jobs", "LS_DeathCauses"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        if (c.placed)
            PlaceInEwes(501, day - 30);
        const TFateChangeResult r = ApplyFateChange(501, c.oldFate, c.newFate, 0, DateToStr(day));
        EXPECT_EQ(r.Status, c.status) << c.name;
        EXPECT_EQ(r.JobWritten, c.job) << c.name;
        EXPECT_EQ(Written(), c.written) << c.name;
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate FROM SA_Jobs")).size(), 0);
}

// A death withdrawn (no fate, no date) puts the animal back where its death took it from; a death cause
// replaced by another retargets the cause row and writes no job.
TEST_F(Fates, AWithdrawnDeathPutsTheAnimalBack)
{
    const TDateTime day = Day(2024, 3, 10);
    PlaceInEwes(501, day - 30);
    ApplyFateChange(501, -1, Disease, 0, DateToStr(day));
    UpdateAnimalWhereabouts(501);
    EXPECT_EQ(Whereabouts(501), QStringLiteral("0/0"));
    const TFateChangeResult other = ApplyFateChange(501, Disease, Injury, 3, DateToStr(day));
    EXPECT_FALSE(other.JobWritten);
    EXPECT_EQ(other.Status, 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FateID FROM LS_DeathCauses")), QStringList{"102"});
    const TFateChangeResult back = ApplyFateChange(501, Injury, -1, 3, QString());
    EXPECT_TRUE(back.JobWritten);
    EXPECT_EQ(back.Status, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Deaths, DeathsReinst FROM LS_MobStats ORDER BY JobNo")), (QStringList{"1|0", "0|1"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AlterType FROM SA_Jobs ORDER BY JobNo")), (QStringList{"2", "3"}));
    EXPECT_EQ(Whereabouts(501), QStringLiteral("12/12"));
}

// The job of a death is all or nothing: a failure at any of its rows leaves no row of it.
TEST_F(Fates, AFailedRowOfTheDeathJobLeavesNothing)
{
    const TDateTime day = Day(2024, 3, 10);
    PlaceInEwes(501, day - 30);
    const QStringList before = Written();
    for (const char* table : {"LS_MobStats", "SA_Jobs", "LS_DeathCauses", "SA_StkdPdks"}) {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QLatin1String(table), TestSupport::TWriteKind::Insert, 1);
        EXPECT_ANY_THROW(ApplyFateChange(501, -1, Disease, 0, DateToStr(day))) << table;
        fault.reset();
        EXPECT_EQ(Written(), before) << table;
        EXPECT_EQ(Whereabouts(501), QStringLiteral("12/12")) << table;
    }
}

// The fates list from the main window: a culling reason added on its tab with a disposal type picked
// from the list; a name another fate has refused; Makes Animal Inactive changed on an existing fate
// asks once and, on Yes, gives its animals the status of the fate's kind.
TEST_F(Fates, TheListAddsRefusesAndUpdatesAnimals)
{
    Exec(QStringLiteral("UPDATE LS_Fates SET MakesAnimalInactive = False WHERE FateID IN (101, 111)"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET FateID = 111 WHERE AnimalID = 501"));
    AddAnimal(502, QStringLiteral("EW502"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET FateID = 101 WHERE AnimalID = 502"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("FatesForm")).Do([&](TForm& f) {
        auto* form = dynamic_cast<TFatesForm*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(f.Caption(), QStringLiteral("Livestock Fates and Disposal Codes"));
        EXPECT_TRUE(form->btAdd->isEnabled());
        TDBGrid* grid = form->grdFates;
        // Culling reasons.
        form->pcKind->UserChangePage(form->tsCulling);
        EXPECT_EQ(form->qryFates->RecordCount(), 4);
        GridDriving::Click(form->btAdd);
        GridDriving::Type(QStringLiteral("Drought"));
        GridDriving::Key(Qt::Key_Tab);
        const int row = form->qryFates->RecNo() - 1;
        GridDriving::PickInCell(grid, row, QStringLiteral("DisposalType"), QStringLiteral("Cul"), QStringLiteral("Culled"));
        GridDriving::Key(Qt::Key_Return);
        // A name another fate has.
        form->qryFates->Locate(QStringLiteral("Name"), QStringLiteral("Infertility"), {});
        GridDriving::TypeInCell(grid, form->qryFates->RecNo() - 1, QStringLiteral("Name"), QStringLiteral("Age"));
        GridDriving::Click(form->btAdd);
        EXPECT_EQ(form->qryFates->State(), dsEdit);
        grid->setFocus();
        GridDriving::Key(Qt::Key_Escape);
        GridDriving::Key(Qt::Key_Escape);
        EXPECT_EQ(form->qryFates->State(), dsBrowse);
        // Makes Animal Inactive on Age, then on Disease.
        for (const char* name : {"Age", "Disease"}) {
            if (QString::fromLatin1(name) == QStringLiteral("Disease"))
                form->pcKind->UserChangePage(form->tsDeathCauses);
            form->qryFates->Locate(QStringLiteral("Name"), QString::fromLatin1(name), {});
            GridDriving::ClickCell(grid, form->qryFates->RecNo() - 1, QStringLiteral("MakesAnimalInactive"));
            GridDriving::Key(Qt::Key_Space);
            GridDriving::Click(form->btEdit);
        }
        GridDriving::Click(form->btClose);
    });
    script.ExpectMessage(QStringLiteral("\"Age\" already exists")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("update status for existing animals")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("update status for existing animals")).Answer(mrYes);
    TScafoldForm* main = OpenMain();
    UseIAR();
    main->RunCommand(QStringLiteral("LivestockFatesList1Click"), nullptr);
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT f.InPickList, f.DisposalCode, t.DisplayValue, f.AdminOnly, f.MakesAnimalInactive FROM LS_Fates AS f "
                                  "LEFT JOIN KX_Type AS t ON t.TypeID = f.DisposalType WHERE f.Name = 'Drought'")),
              QStringList{"False|1|Culled|False|False"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_Fates WHERE Name = 'Age'")).toInt(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, Status FROM SA_AllAnimals ORDER BY AnimalID")), (QStringList{"501|8", "502|3"}));
}

// Answered No, the change of Makes Animal Inactive is logged and no animal changes.
TEST_F(Fates, AnInactiveChangeAnsweredNoIsLogged)
{
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET FateID = 111 WHERE AnimalID = 501"));
    UseIAR();
    TFatesForm form(nullptr);
    form.show();
    TTestScript script;
    script.ExpectMessage(QStringLiteral("update status for existing animals")).Answer(mrNo);
    form.pcKind->UserChangePage(form.tsCulling);
    form.qryFates->Locate(QStringLiteral("Name"), QStringLiteral("Age"), {});
    GridDriving::ClickCell(form.grdFates, form.qryFates->RecNo() - 1, QStringLiteral("MakesAnimalInactive"));
    GridDriving::Key(Qt::Key_Space);
    GridDriving::Click(form.btClose);
    form.PostPending();
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT FateID, NewStatus FROM LS_FateChangeLog")), QStringList{"111|0"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status FROM SA_AllAnimals WHERE AnimalID = 501")), QStringList{"0"});
}

// The fate dialog offers only the disposal types some fate of the chosen kind uses, lists the type's
// fates with their codes, and gives the chosen fate with its date.
TEST_F(Fates, TheDialogOffersTypesOfTheKindAndGivesTheFate)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmFateAddEdit")).Do([](TForm& f) {
        auto* form = dynamic_cast<TfmFateAddEdit*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->cbDisposalType->Items().Text(), QStringLiteral("Culled\nSold\n"));
        EXPECT_FALSE(form->btOK->isEnabled());
        form->rgKind->Buttons(0)->click();
        EXPECT_EQ(form->cbDisposalType->Items().Text(), QStringLiteral("Died\n"));
        form->cbDisposalType->UserSelect(0);
        EXPECT_EQ(form->cbFateName->Items().Text(), QStringLiteral("004 - Birth Difficulty\n001 - Disease\n002 - Injury\n003 - Predation\n"));
        form->cbFateName->UserSelect(1);
        EXPECT_TRUE(form->btOK->isEnabled());
        GridDriving::Click(form->btOK);
    });
    QString name;
    TDateTime date = 0;
    EXPECT_EQ(AddAnimalFate(name, date), Disease);
    script.Verify();
    EXPECT_EQ(name, QStringLiteral("001 - Disease"));
    EXPECT_EQ(static_cast<int>(date), static_cast<int>(Date()));

    // Editing: the fate's kind and type are chosen; Cancel gives the fate back.
    script.ExpectForm(QStringLiteral("fmFateAddEdit")).Do([](TForm& f) {
        auto* form = dynamic_cast<TfmFateAddEdit*>(&f);
        EXPECT_EQ(form->rgKind->ItemIndex(), 1);
        EXPECT_EQ(form->cbFateName->Text(), QStringLiteral("014 - Sold"));
        EXPECT_FALSE(form->btOK->isEnabled());
        GridDriving::Click(form->btCancel);
    });
    QString soldName = QStringLiteral("given");
    TDateTime soldDate = Day(2024, 1, 2);
    EXPECT_EQ(EditAnimalFate(Sold, QStringLiteral("EW501"), soldName, soldDate), Sold);
    script.Verify();
    EXPECT_EQ(soldName, QStringLiteral("given"));
}

} // namespace
