// The diary's Create New Line from the main window's F7: a main-crop sowing of a seed crop split into a
// second line with its own job and crop code, the refusals, and a failure that changes nothing.

#include "Cropping/Entry/PadView.h"
#include "Cropping/Entry/fmCropSeedInfo.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/FaultInjection.h"

namespace {

// The fault of the case that makes the writes fail, until the case is over.
std::unique_ptr<TestSupport::TInjectedFault> NewSeedLineFault;

// The wizard posts the sowing on this day and CreateNewLineOnCreek goes to the same day, so the
// two must stay the same constant.
const TDateTime SowingDay = EncodeDate(2005, 3, 12);

// A case posts its job with SeedCropJob, arms a TTestScript with the forms and messages to come,
// runs CreateNewLineOnCreek and then compares State(). The script has to be armed before the
// command is triggered, because the dialogs open inside that trigger.
class NewSeedLine : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // test the inserts below would run on a half-built dataset.
        if (HasFatalFailure())
            return;
        // The flag is global and outlives the fixture, which is why TearDown switches it off
        // again.
        ProgramFlags.TarsenGrainsCompanyFlag = true;
        // The seed costs give the money the split is checked against: variety 301 at 100 a hectare
        // costs 100 x 0.05 = 5, variety 302 at 20 a hectare costs 20 x 0.1 = 2.
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial, PlantUnits, PlantUnitsPer) VALUES (1, 951, 'Canola', 'Oilseed', False, 2, 11)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit, IsCurrent) VALUES (1, 301, 951, 'Hybrid 1', 0.05, 2, True)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit, IsCurrent) VALUES (1, 302, 951, 'Pollinator', 0.1, 2, True)"));
    }
    void TearDown() override
    {
        ProgramFlags.TarsenGrainsCompanyFlag = false;
        // The diary is docked in the main window, so it is deleted first, while its host still
        // exists.
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = nullptr;
        DiaryActionsFixture::TearDown();
    }

    // Creek (30 ha) and Flat (10 ha) sown in one job, the main crop at 5 a hectare, with the seed details
    // of line 1 in each paddock; the job number.
    int SeedCropJob()
    {
        AreaPaddocks = {21, 22};
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Seeding and Planting"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Seeding and Planting"));
            SetDate(wizard, SowingDay, "rbActual");
            PassAreaPage(wizard);
            TDataSet* rows = dynamic_cast<TMultiPanelForm*>(WizardForm->CurrentForm.data())->NewRecs;
            // The row posted first becomes the main crop, so variety 301 must come before 302. Two
            // varieties over two paddocks give four CropRecs rows under one job.
            for (const auto& [variety, rate] : {std::pair{301, 100.0}, std::pair{302, 20.0}}) {
                rows->Append();
                rows->FieldByName("VarietyID")->SetAsInteger(variety);
                rows->FieldByName("SowRate")->SetAsFloat(rate);
                rows->Post();
            }
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        script.ExpectMessage(QStringLiteral("Function has not been implemented yet.")).Always().Answer(mrOk);
        TDateTime shown = SowingDay;
        ShowPadWizard(shown, QStringLiteral("2005"), -999);
        script.Verify();
        // New jobs take higher numbers, so the maximum is the job just posted; the split test
        // finds the new line the same way.
        const int job = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM CropRecs")).toInt();
        for (const auto& [pdk, area] : {std::pair{21, 30}, std::pair{22, 10}})
            Exec(QStringLiteral("INSERT INTO SeedRecs (ClientID, JobNo, PdkID, [LineNo], Area, VarietyCode, WorkOrderNo, ContactNo, RawSeedLotNo, Target, "
                                "Cycle, ContractRequired, Certified) VALUES (1, %1, %2, '1', %3, 'AB12', 'W1', 'B1234', 'CD12EFG34H', 3, '001', True, False)")
                     .arg(job)
                     .arg(pdk)
                     .arg(area));
        return job;
    }

    // Create New Line on Creek's main-crop row of the diary docked from F7.
    void CreateNewLineOnCreek()
    {
        // The second test calls this three times. The main window and its diary are built on the
        // first call and reused by the later ones.
        if (!Main) {
            Main = new TScafoldForm;
            Main->SetProgramOptions(true);
            auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
            ASSERT_NE(f7, nullptr);
            f7->SetEnabled(true);
            f7->trigger();
        }
        TPadViewForm* view = PadViewForm();
        ASSERT_NE(view, nullptr);
        view->GotoDate(SowingDay);
        bool found = false;
        // Row 0 holds the headings. The loop ends with the matching row still selected, and that
        // selection is what the command works on. Variety and crop code are both compared because
        // Creek also has a row for variety 302.
        for (int r = 1; r < view->RecList->RowCount() && !found; ++r) {
            view->RecList->SetRow(r);
            const TDiaryGridRowInfo* row = view->GetSelectedGridRowInfo();
            found = row && row->PdkID == 21 && row->VarietyID == 301 && row->CropCode == QLatin1String("A");
        }
        ASSERT_TRUE(found) << "Creek's main-crop row";
        view->UpdateDiaryCommands();
        ASSERT_TRUE(view->mCreateNewLine->isVisible() && view->mCreateNewLine->isEnabled());
        view->mCreateNewLine->trigger();
    }
    // This only registers what to do; the lambda runs later, when the command opens the form. That
    // is why the area is captured by value. With btCancel the same typing is thrown away.
    static void TypeArea(TTestScript& script, double area, const char* button = "btOK")
    {
        script.ExpectForm(QStringLiteral("fmCropSeedInfo")).Do([area](TForm& form) {
            auto& f = dynamic_cast<TfmCropSeedInfo&>(form);
            f.tbSeedRecs->FieldByName("Area")->SetAsFloat(area);
        }).Click(QString::fromLatin1(button));
    }
    // What the split touches, one text per table.
    QStringList State()
    {
        // Fixed sort orders and a rounded cost make equal contents give equal text, so a state can
        // be compared before and after a command.
        return {Rows(QStringLiteral("SELECT JobNo, PdkID, [LineNo], Area, VarietyCode FROM SeedRecs ORDER BY JobNo, PdkID")).join(';'),
                Rows(QStringLiteral("SELECT JobNo, PdkID, CropCode, VarietyID, MainCrop, Area, WorkedArea, Round(TotCst, 2) FROM CropRecs ORDER BY JobNo, PdkID, VarietyID")).join(';'),
                Rows(QStringLiteral("SELECT PdkID, CropCode, CropID, VarietyID, Area FROM CropStats ORDER BY PdkID, CropCode")).join(';')};
    }

    TScafoldForm* Main = nullptr;
};

TEST_F(NewSeedLine, TheSplitMakesALineWithItsOwnJobCodeAndShareOfAreaAndCost)
{
    const int job = SeedCropJob();
    TTestScript script;
    TypeArea(script, 10);
    CreateNewLineOnCreek();
    script.Verify();
    const int line = Scalar(QStringLiteral("SELECT MAX(JobNo) FROM CropRecs")).toInt();
    ASSERT_GT(line, job);
    const QString j = QString::number(job), n = QString::number(line);
    EXPECT_EQ(State(), (QStringList{
                           j + "|21|1|20|AB12;" + j + "|22|1|10|AB12;" + n + "|21|2|10|AB12",
                           j + "|21|A|301|True|20|30|100;" + j + "|21|A|302|False|30|30|60;" + j + "|22|A|301|True|10|10|50;" + j +
                               "|22|A|302|False|10|10|20;" + n + "|21|B|301|True|10|10|50",
                           "21|A|951|301|20;21|B|951|301|10;22|A|951|301|10",
                       }))
        << "Creek's seed rows, its main sowing and its crop area split 20 and 10; Flat untouched";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SeedRecsWork"), TavWorkDBName).toInt(), 0);
}

// The cases share one job and run in this order. The last one deletes the job's seed rows, so a
// case placed after it would no longer find them.
TEST_F(NewSeedLine, ACancelARefusalOrAFailureChangesNothing)
{
    const int job = SeedCropJob();
    struct Case {
        const char* name;
        std::function<void(TTestScript&)> arrange;
    };
    const Case cases[] = {
        {"cancelled seed details", [](TTestScript& script) { TypeArea(script, 10, "btCancel"); }},
        {"a failure writing the copy",
         [](TTestScript& script) {
             // The fault has to outlast this lambda, since the insert fails later, inside the
             // command; the variable outside the test keeps it alive until the loop resets it.
             NewSeedLineFault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("CropRecs"), TestSupport::TWriteKind::Insert);
             TypeArea(script, 10);
             script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
         }},
        {"no seed details",
         [this, job](TTestScript& script) {
             Exec(QStringLiteral("DELETE FROM SeedRecs WHERE JobNo = %1").arg(job));
             script.ExpectMessage(QStringLiteral("must be filled in first before creating a new line")).Answer(mrOk);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestScript script;
        c.arrange(script);
        // Taken after arrange, so that the seed rows deleted by the last case count as the
        // starting state and not as a change.
        const QStringList before = State();
        CreateNewLineOnCreek();
        script.Verify();
        NewSeedLineFault.reset();
        EXPECT_EQ(State(), before);
        // A second job number here would mean that a partly made line was left behind.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM CropRecs")).toInt(), 1);
    }
}

} // namespace
