// A livestock job's animals from a tag reader's file, on the road from a fresh install through the forms
// alone: the farm with North, the merino ewes bought into North, two ear tags given to two of them, the
// drench made in the consumables list; then a treatment from the diary with "Import Livestock Activity
// from CSV" ticked: the file page maps the reader's columns, Next finds the animals where they stand
// (an unknown tag with no AnimalID), the treatment page follows with the file's treatment, and Finish
// posts the treatment of the animals' mob.

#include "AnimalExchange/fmCSVImport.h"
#include "Animals/sa_Objects.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/TreatDetailsFrm.h"
#include "Setup/ListsForm.h"
#include "Setup/frmLSConsum.h"
#include "Shared/Shell/ProgramOptions.h"
#include "tests/AnimalExchange/IARRoad.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QTabBar>

using namespace ImportDriving;

namespace {

class JobFileRoad : public IARRoad {
protected:
    template <class T> static T* Page() { return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr; }

    // The electronic IDs of the two tags.
    const QStringList EIDs{QStringLiteral("982000000000001"), QStringLiteral("982000000000002")};

    // The farm, North, the ewes bought into North on 2 January 2025 and two tags (visual and electronic
    // IDs, from the tag bucket) given to two of them; the tags' visual IDs as the register holds them.
    QStringList WalkToTaggedEwes()
    {
        ProgramOptions.IndividualAnimalsInUse = true;
        MakeFarmAndPaddocks({{"north", "50"}});
        if (HasFatalFailure())
            return {};
        MakeSheepAndMob(QStringLiteral("0"), QStringLiteral("01/01/2025"));
        if (HasFatalFailure())
            return {};
        PostPurchase(QStringLiteral("02/01/2025"), QStringLiteral("Nor"), QStringLiteral("North : Home"));
        if (HasFatalFailure())
            return {};
        ImportTags(WriteTextFile(folder.Path(), QStringLiteral("tags.csv"), {"," + EIDs[0] + ",A001", "," + EIDs[1] + ",A002"}), QStringLiteral("A001"));
        if (HasFatalFailure())
            return {};
        QStringList places;
        AssignTagsToFirstPlace(QStringLiteral("09/12/2024"), places);
        return Rows(QStringLiteral("SELECT VisualID FROM SA_AllAnimals ORDER BY VisualID"));
    }

    // "Consumables List...": the veterinary treatment "Sheep Drench" for drenching, dosed in millilitres.
    void MakeDrench()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("TListsForm")).Do([](TForm& f) {
            auto& lists = static_cast<TListsForm&>(f);
            QTabBar* bar = lists.pcLists->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(lists.pcLists->indexOf(lists.Sheets[TListsForm::pgVet])).center());
            GridDriving::Click(lists.Pages[TListsForm::kVet].Add);
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("TfrmLSConsum")).Do([](TForm& f) {
            auto& d = static_cast<TfrmLSConsum&>(f);
            Type(d.edName, QStringLiteral("Sheep Drench"));
            Type(d.edCost, QStringLiteral("20"));
            Choose(d.cbActivity, QStringLiteral("Drenching"));
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        MainWindow->RunCommand(QStringLiteral("ConsumablesLists1Click"), nullptr);
        script.Verify();
    }

    // The first page: the treatment picked, the file option ticked, the date typed, Next.
    static void StartFromFile(TForm& wizard, const QString& date)
    {
        auto* list = FindControl<TListBox>(&wizard, QStringLiteral("lbActivity"));
        ASSERT_NE(list, nullptr);
        const int index = list->Items().IndexOf(QStringLiteral("Veterinary Treatments"));
        ASSERT_GE(index, 0) << list->Items().Text().toStdString();
        GridDriving::Activate(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(index).center());
        auto* box = FindControl<TCheckBox>(&wizard, QStringLiteral("cbImportCSV"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisibleTo(&wizard)) << "the treatment offers its animals from a file";
        EXPECT_EQ(box->Caption(), QStringLiteral("&Import Livestock Activity from CSV"));
        GridDriving::Activate(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_TRUE(box->Checked());
        auto* edit = FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("TheDate"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, date);
        GridDriving::Click(Button(wizard, "Next"));
    }

    // The treatment of the file posted from the diary: the file's page mapped, Next to the treatment
    // page, then, with the failure armed, Finish; the error trap answered so and every message kept.
    void PostFile(const QString& file, const std::function<void()>& arm, TModalResult answer, QStringList& shown,
                  const TColumnPick& key = {"VID", "Animal", "Visual", "Visual ID"})
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            StartFromFile(wizard, QStringLiteral("15/03/2025"));
            auto* page = Page<TfmCSVImport>();
            ASSERT_NE(page, nullptr);
            script.ExpectOpenFile().Answer(file);
            GridDriving::Click(page->btnBrowse);
            MapColumns(*page, {key,
                               {"Operation", "Veterinary Treatments", "Op", "Operation"},
                               {"Consumable", "Veterinary Treatments", "Con", "Consumable"},
                               {"Batch Number", "Veterinary Treatments", "Bat", "Batch Number"}});
            if (HasFatalFailure())
                return;
            GridDriving::Click(Button(wizard, "Next"));
            ASSERT_NE(Page<TTreatDetailsFormCSV>(), nullptr);
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            script.ExpectMessage().Always().Handle([&shown, answer](TModalRequest& request) {
                shown << request.Text;
                return request.Caption == QLatin1String("Error Trap...") ? answer : request.DefaultResult;
            });
            arm();
            GridDriving::Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
        Diary->Add->Click();
        script.Verify();
    }

    // The wizard's animals: "visual ID|AnimalID>0|mob code|paddock" each.
    static QStringList WizardAnimals()
    {
        QStringList rows;
        const TAnimalList& animals = LSWizardAnimals();
        for (int i = 0; i < animals.Count(); ++i) {
            const TAnimalObj* a = animals.GetAnimal(i);
            rows << QStringLiteral("%1|%2|%3|%4").arg(a->VisualID, a->AnimalID > 0 ? QStringLiteral("found") : QString::number(a->AnimalID), a->MobCode, a->Pdk);
        }
        return rows;
    }
};

} // namespace

TEST_F(JobFileRoad, ATreatmentsAnimalsFromATagReadersFile)
{
    const QStringList tags = WalkToTaggedEwes();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tags.size(), 2);
    MakeDrench();
    ASSERT_FALSE(HasFatalFailure());
    const QString code = MobCode();
    const QString file = WriteTextFile(folder.Path(), QStringLiteral("crush.csv"),
                                       {"VID,Operation,Consumable,Rate Per Head,Batch Number", tags[0] + ",Drenching,Sheep Drench,10,B1",
                                        tags[1] + ",Drenching,Sheep Drench,10,B1", "Z999,Drenching,Sheep Drench,10,B1"});
    QStringList before, afterBack;
    QString title, lineText;
    QStringList treatmentRow;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        StartFromFile(wizard, QStringLiteral("15/03/2025"));
        auto* page = Page<TfmCSVImport>();
        ASSERT_NE(page, nullptr) << "the file's page comes first";
        EXPECT_FALSE(page->lblStep4->isVisibleTo(&wizard)) << "no default date on the job's page";
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the file's page cannot finish";
        script.ExpectOpenFile().Answer(file);
        GridDriving::Click(page->btnBrowse);
        MapColumns(*page, {{"VID", "Animal", "Visual", "Visual ID"},
                           {"Operation", "Veterinary Treatments", "Op", "Operation"},
                           {"Consumable", "Veterinary Treatments", "Con", "Consumable"},
                           {"Rate Per Head", "Veterinary Treatments", "Rate", "Rate Per Head"},
                           {"Batch Number", "Veterinary Treatments", "Bat", "Batch Number"}});
        if (HasFatalFailure())
            return;
        GridDriving::Click(Button(wizard, "Next"));
        before = WizardAnimals();
        treatmentRow = Rows(QStringLiteral("SELECT CSVOperation, CSVConsumable, RatePerHead, CSVBatchNo FROM LS_TreatmentCSV"), QStringLiteral("TavWorkLocal"));
        auto* treat = Page<TTreatDetailsFormCSV>();
        ASSERT_NE(treat, nullptr) << "the treatment page follows the file's page";
        title = treat->DialogTitle->Caption();
        lineText = treat->Selections->CellText(0, QStringLiteral("ActivityID")) + QLatin1Char('|') + treat->Selections->CellText(0, QStringLiteral("Consumable"))
                   + QLatin1Char('|') + treat->Selections->CellText(0, QStringLiteral("RateHd")).trimmed();
        // Back to the file's page and forward again: the file changed meanwhile is not read on Back.
        WriteTextFile(folder.Path(), QStringLiteral("crush.csv"), {"VID,Operation,Consumable,Rate Per Head,Batch Number", tags[0] + ",Drenching,,1,"});
        GridDriving::Click(Button(wizard, "Previous"));
        ASSERT_NE(Page<TfmCSVImport>(), nullptr);
        afterBack = WizardAnimals();
        GridDriving::Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TTreatDetailsFormCSV>(), nullptr);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled()) << "Finish with the file's treatment";
        GridDriving::Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
    Diary->Add->Click();
    script.Verify();

    const QStringList placed{tags[0] + QStringLiteral("|found|") + code + QStringLiteral("|North"), tags[1] + QStringLiteral("|found|") + code + QStringLiteral("|North"),
                             QStringLiteral("|-1|* Individuals|N/A")};
    EXPECT_EQ(before, placed) << "the file's animals where they stand, the unknown tag without an animal";
    EXPECT_EQ(afterBack, placed) << "Back reads nothing";
    EXPECT_EQ(treatmentRow, QStringList{"Drenching|Sheep Drench|10|B1"});
    EXPECT_EQ(title, QStringLiteral("Treatment Details for 2 livestock"));
    EXPECT_EQ(lineText, QStringLiteral("Drenching|Sheep Drench|10 mL"));
    const QString mob = Scalar(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE NickName = 'Merino Ewes'")).toString();
    const QString north = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'")).toString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT r.MobID, r.PdkID, r.Tally, r.CurrentMobTally, r.RateHd, r.BatchNo FROM LS_MobRecs r INNER JOIN Consumables c "
                                  "ON c.ConID = r.ConID WHERE c.Consumable = 'Sheep Drench'")),
              QStringList{QStringLiteral("%1|%2|2|200|10|B1").arg(mob, north)});
    // Each of the file's animals the register has takes its row of the job; the unknown tag none.
    const QString job = Scalar(QStringLiteral("SELECT r.JobNo FROM LS_MobRecs r INNER JOIN Consumables c ON c.ConID = r.ConID WHERE c.Consumable = 'Sheep Drench'"))
                            .toString();
    QStringList found{tags[0], tags[1]};
    found.sort();
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID FROM SA_Jobs j INNER JOIN SA_AllAnimals a ON a.AnimalID = j.AnimalID WHERE j.JobNo = %1 ORDER BY a.VisualID")
                       .arg(job)),
              found);
}

// The treatment from the file with an engine error at one of the job's child rows (the mob's treatment
// row, the diary's index of the job), answered Abort and Ignore: the job is not saved and none of its rows is kept.
TEST_F(JobFileRoad, AFailureAtAChildRowOfTheFilesJobKeepsNothing)
{
    const QStringList tags = WalkToTaggedEwes();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tags.size(), 2);
    MakeDrench();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = WriteTextFile(folder.Path(), QStringLiteral("crush.csv"),
                                       {"VID,Operation,Consumable,Batch Number", tags[0] + ",Drenching,Sheep Drench,B1", tags[1] + ",Drenching,Sheep Drench,B1"});
    const QString jobRows = QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE ConID IN (SELECT ConID FROM Consumables WHERE Consumable = 'Sheep Drench')");
    const QString batchRows = QStringLiteral("SELECT COUNT(*) FROM ChemRecsBatch");
    const int batchesBefore = Scalar(batchRows).toInt();
    const struct {
        const char* Table;
        TModalResult Answer;
    } cases[] = {{"LS_MobRecs", mrAbort}, {"LS_MobRecs", mrIgnore}, {"LA_Diary", mrAbort}, {"LA_Diary", mrIgnore}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Table) + (c.Answer == mrAbort ? " answered Abort" : " answered Ignore"));
        std::unique_ptr<TestSupport::TInjectedFault> fault;
        QStringList shown;
        PostFile(file, [&] { fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, 1); },
                 c.Answer, shown);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(fault);
        EXPECT_GE(fault->Counted(), 1) << "the failing row was reached";
        fault.reset();
        EXPECT_EQ(Scalar(jobRows).toInt(), 0);
        EXPECT_EQ(Scalar(batchRows).toInt(), batchesBefore);
        EXPECT_TRUE(shown.join(QLatin1Char('|')).contains(QStringLiteral("The job was not saved"))) << shown.join(QLatin1Char('\n')).toStdString();
    }
    // Without a failure the same file posts.
    QStringList shown;
    PostFile(file, [] {}, mrNone, shown);
    EXPECT_EQ(Scalar(jobRows).toInt(), 1);
}

// A file of keys only, by visual, electronic or computer ID: the known tag found where it stands, an
// unknown one kept without an animal, a blank key left out. Without an Operation column the treatment page still follows, over the
// animals found, with no treatment from the file.
TEST_F(JobFileRoad, AFileWithoutTreatmentColumns)
{
    const QStringList tags = WalkToTaggedEwes();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tags.size(), 2);
    const QString code = MobCode();
    const QString computerID = Scalar(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE VisualID = '%1'").arg(tags[0])).toString();
    const QString first = tags[0] + QStringLiteral("|found|") + code + QStringLiteral("|North");
    const QString unknown = QStringLiteral("|-1|* Individuals|N/A");
    // The key picked in the Field cell of the key's row: the visual ID or the electronic ID (written by
    // the reader with a blank after its country code). The computer ID is no column the Field list
    // offers, in any edition (the animal list leaves AnimalID out): its row keeps no key.
    const struct {
        const char* Heading;
        const char* Typed;
        const char* Field;
        bool Offered;
        QStringList Keys;
        QStringList Found;
    } cases[] = {
        {"VID", "Visual", "Visual ID", true, {tags[0], QStringLiteral("Z999"), QString()}, {first, unknown}},
        {"EID", "Elec", "Electronic ID", true, {QStringLiteral("982 000000000001"), QStringLiteral("982000000000999"), QString()}, {first, unknown}},
        {"CID", "Com", "ComputerID", false, {computerID, QStringLiteral("999999"), QString()}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        const bool offered = c.Offered;
        QStringList lines{QString::fromLatin1(c.Heading) + QStringLiteral(",Note")};
        for (const QString& key : c.Keys)
            lines << key + QStringLiteral(",n");
        const QString file = WriteTextFile(folder.Path(), QStringLiteral("reader.csv"), lines);
        QStringList found, treatment, names;
        QString title;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            StartFromFile(wizard, QStringLiteral("15/03/2025"));
            auto* page = Page<TfmCSVImport>();
            ASSERT_NE(page, nullptr);
            script.ExpectOpenFile().Answer(file);
            GridDriving::Click(page->btnBrowse);
            if (!offered) {
                // The key's row takes the type; its Field list then offers the comments but no computer ID.
                MapColumns(*page, {{QString::fromLatin1(c.Heading), "Animal", QString(), QString()}});
                if (HasFatalFailure())
                    return;
                GridDriving::TypeInCell(page->grdImport, 0, QStringLiteral("Field"), QString::fromLatin1(c.Typed));
                names = GridDriving::OfferedNames(page->grdImport);
                GridDriving::Key(Qt::Key_Escape);
                script.ExpectMessage().Always().Answer(mrYes);
                FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
                return;
            }
            MapColumns(*page, {{QString::fromLatin1(c.Heading), "Animal", QString::fromLatin1(c.Typed), QString::fromLatin1(c.Field)}});
            if (HasFatalFailure())
                return;
            GridDriving::Click(Button(wizard, "Next"));
            found = WizardAnimals();
            treatment = Rows(QStringLiteral("SELECT CSVOperation FROM LS_TreatmentCSV"), QStringLiteral("TavWorkLocal"));
            auto* treat = Page<TTreatDetailsFormCSV>();
            ASSERT_NE(treat, nullptr);
            title = treat->DialogTitle->Caption();
            EXPECT_EQ(treat->NewRecs->RecordCount(), 0);
            script.ExpectMessage().Always().Answer(mrYes);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
        Diary->Add->Click();
        script.Verify();
        if (!offered) {
            EXPECT_TRUE(names.contains(QStringLiteral("Comments"))) << names.join(QStringLiteral(", ")).toStdString();
            EXPECT_FALSE(names.contains(QString::fromLatin1(c.Field))) << names.join(QStringLiteral(", ")).toStdString();
            continue;
        }
        EXPECT_EQ(found, c.Found);
        EXPECT_EQ(treatment, QStringList());
        EXPECT_EQ(title, QStringLiteral("Treatment Details for 1 livestock"));
    }
}

// The treatment of a file keyed by electronic ID, as the key's Field is picked: each known animal takes
// its row of the job, the unknown key none.
TEST_F(JobFileRoad, ATreatmentByElectronicID)
{
    const QStringList tags = WalkToTaggedEwes();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tags.size(), 2);
    MakeDrench();
    ASSERT_FALSE(HasFatalFailure());
    // Keyed as the reader writes them (a blank after the country code) and as the register holds them.
    const struct {
        TColumnPick Key;
        QStringList Keys;
    } cases[] = {
        {{"EID", "Animal", "Elec", "Electronic ID"}, {QStringLiteral("982 000000000001"), QStringLiteral("982 000000000002"), QStringLiteral("982 000000000999")}},
        {{"EID", "Animal", "Elec", "Electronic ID"}, {EIDs[0], EIDs[1], QStringLiteral("982000000000999")}},
    };
    const QString mob = Scalar(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE NickName = 'Merino Ewes'")).toString();
    const QString north = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'")).toString();
    QStringList sorted = tags;
    sorted.sort();
    int posted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys[0].toStdString());
        QStringList lines{c.Key.Name + QStringLiteral(",Operation,Consumable,Batch Number")};
        for (const QString& key : c.Keys)
            lines << key + QStringLiteral(",Drenching,Sheep Drench,B1");
        QStringList shown;
        PostFile(WriteTextFile(folder.Path(), QStringLiteral("crush.csv"), lines), [] {}, mrNone, shown, c.Key);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(shown.join(QLatin1Char('|')).contains(QStringLiteral("not saved"))) << shown.join(QLatin1Char('\n')).toStdString();
        ++posted;
        const QString job =
            Scalar(QStringLiteral("SELECT MAX(r.JobNo) FROM LS_MobRecs r INNER JOIN Consumables c ON c.ConID = r.ConID WHERE c.Consumable = 'Sheep Drench'")).toString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs r INNER JOIN Consumables c ON c.ConID = r.ConID WHERE c.Consumable = 'Sheep Drench'")).toInt(),
                  posted);
        EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally, CurrentMobTally, BatchNo FROM LS_MobRecs WHERE JobNo = %1").arg(job)),
                  QStringList{QStringLiteral("%1|%2|2|200|B1").arg(mob, north)});
        EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID FROM SA_Jobs j INNER JOIN SA_AllAnimals a ON a.AnimalID = j.AnimalID WHERE j.JobNo = %1 ORDER BY a.VisualID")
                           .arg(job)),
                  sorted);
    }
}
