// The pregnancy-test import: a scanning contractor's file read from the main window's Import menu and
// from the records screen's history tab on the road from a fresh install, then the rules of its rows,
// the run refused without the "Pregnancy" activity and taken back whole when a diary record fails.

#include "AnimalExchange/PregTestImport.h"
#include "AnimalExchange/fmCSVPrompUser.h"
#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainHistory.h"
#include "Animals/fmVIDList.h"
#include "Livestock/Entry/fmMatingSeasons.h"
#include "Shared/Shell/MemoEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/AnimalExchange/IARRoad.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"

#include <optional>

using namespace ImportDriving;

namespace {

const QStringList TestFile = {"VisualID,Pregnant,Embryo,PregTestDate,Weight", "A001,Y,2,12/03/2025,55", "A002,N,0,12/03/2025,",
                              "A001,Y,1,20/03/2025,56", "Z999,Y,1,12/03/2025,50"};

// The wizard's steps of a pregnancy-test file whose headings name their fields: each column's Field
// picked, the default date and the season chosen, Continue; then the matching form's Import, confirmed,
// and its log read. The matched rows and the unmatched keys are kept.
struct TPregTestRun {
    QStringList Matched, Unmatched, Log;
    QString KeyMatch; // the count of animals matched on a key other than the visual ID, when shown
    void Steps(TTestScript& script, TfmCSVImport& w, const QStringList& fields, const QString& season)
    {
        std::vector<TColumnPick> picks;
        for (const QString& f : fields)
            picks.push_back({f, QString(), f.left(4), f});
        MapColumns(w, picks);
        if (::testing::Test::HasFatalFailure())
            return;
        TypeDefaultDate(w, QStringLiteral("12/03/2025"));
        const int index = [&] {
            for (int i = 0; i < w.cbReproSeason->Items().Count(); ++i)
                if (w.cbReproSeason->Items()[i].startsWith(season))
                    return i;
            return -1;
        }();
        ASSERT_GE(index, 0) << w.cbReproSeason->Items().Text().toStdString();
        w.cbReproSeason->UserSelect(index);
        script.ExpectMessage(QStringLiteral("Would you like to save this import format?")).Answer(mrNo);
        script.ExpectForm(QStringLiteral("fmImportBreedPlanMatch")).Do([this](TForm& m) {
            auto& match = dynamic_cast<TfmImportBreedPlanMatch&>(m);
            Matched = MatchRows(match);
            Unmatched = ListKeys(match);
            if (match.pnlImportOnEID->isVisibleTo(&match))
                KeyMatch = match.lblEIDKeyImport->Caption() + QLatin1Char('|') + match.lblEIDMatchCount->Caption();
            GridDriving::Click(match.btok);
        });
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([this](TForm& e) {
            Log = dynamic_cast<TMemoEditForm&>(e).Memo->toPlainText().split(QLatin1Char('\n'));
        }).Click(QStringLiteral("btOK"));
        GridDriving::Click(w.btnImport);
    }
};

class PregTestRoad : public IARRoad {
protected:
    // The electronic IDs of A001 and A002.
    const QStringList EIDs{QStringLiteral("982000000000001"), QStringLiteral("982000000000002")};

    // The farm with North, the ewes bought into North, the tags A001 and A002 (with their electronic IDs)
    // on two of them, and the season "Spring 2025" for every livestock type, all through the forms.
    void WalkToTheTest()
    {
        ProgramOptions.IndividualAnimalsInUse = true;
        MakeFarmAndPaddocks({{"north", "50"}});
        ASSERT_FALSE(HasFatalFailure());
        MakeSheepAndMob(QStringLiteral("0"), QStringLiteral("01/01/2025"));
        ASSERT_FALSE(HasFatalFailure());
        PostPurchase(QStringLiteral("02/01/2025"), QStringLiteral("Nor"), QStringLiteral("North : Home"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(MobCode().endsWith(QStringLiteral("1E"))) << MobCode().toStdString();
        ImportTags(WriteTextFile(folder.Path(), QStringLiteral("tags.csv"), {"," + EIDs[0] + ",A001", "," + EIDs[1] + ",A002"}), QStringLiteral("A001"));
        ASSERT_FALSE(HasFatalFailure());
        QStringList places;
        AssignTagsToFirstPlace(QStringLiteral("09/12/2024"), places);
        ASSERT_FALSE(HasFatalFailure());
        {
            TTestScript script;
            script.ExpectForm(QStringLiteral("fmMatingSeasons")).Do([](TForm& f) { GridDriving::Click(Find<TButton>(f, "btnAdd")); })
                .Click(QStringLiteral("btnClose"));
            script.ExpectForm(QStringLiteral("fmAddMatingSeason")).Do([](TForm& f) {
                auto& add = dynamic_cast<TfmAddMatingSeason&>(f);
                Type(add.edReproductiveSeason, QStringLiteral("Spring 2025"));
                add.cbLivestockType->UserSelect(add.cbLivestockType->Items().IndexOf(QStringLiteral("(All)")));
            }).Click(QStringLiteral("btOK"));
            MainWindow->RunCommand(QStringLiteral("MatingSeasonNames1Click"), nullptr);
            script.Verify();
        }
        ASSERT_EQ(Rows(QStringLiteral("SELECT MatingSeason FROM LS_MatingSeasons WHERE IsCurrent <> 0")), QStringList{"Spring 2025"});
    }

    // What the run wrote: the tests, the diary's pregnancy records, the job rows, the job weights and the
    // flags, each as rows of text.
    QStringList Tests()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, t.TheDate, t.Pregnant, t.Embryo FROM SA_PregTests t INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID "
                                   "ORDER BY t.TheDate, a.VisualID"));
    }
    QStringList DiaryRecords()
    {
        return Rows(QStringLiteral("SELECT r.TheDate, r.MobID, r.PdkID, r.Tally, r.CurrentMobTally, s.MatingSeason FROM (LS_MobRecs r INNER JOIN LS_Activity "
                                   "v ON v.ActivityID = r.ActivityID) LEFT JOIN LS_MatingSeasons s ON s.MatingID = r.MatingID WHERE v.Activity = "
                                   "'Pregnancy' ORDER BY r.TheDate"));
    }
    QStringList JobRows()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, j.TheDate, j.OperationID FROM (SA_Jobs j INNER JOIN SA_AllAnimals a ON a.AnimalID = j.AnimalID) "
                                   "INNER JOIN LS_MobRecs r ON r.JobNo = j.JobNo ORDER BY j.TheDate, a.VisualID"));
    }
    QStringList JobWeights()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, w.TheDate, w.Weight FROM SA_WeightRecs w INNER JOIN SA_AllAnimals a ON a.AnimalID = w.AnimalID WHERE "
                                   "w.JobNo IN (SELECT JobNo FROM SA_PregTests) ORDER BY w.TheDate, a.VisualID"));
    }
    // The file read by "Pregnancy Tests..." of the main window's Import menu, its columns' Fields picked,
    // for the season "Spring 2025".
    TPregTestRun ImportFromMainWindow(const QString& file, const QStringList& fields)
    {
        TPregTestRun run;
        TTestScript script;
        script.ExpectMessage(QStringLiteral("We strongly recommend that you backup your data")).Answer(mrOk);
        script.ExpectOpenFile().Answer(file);
        script.ExpectForm(QStringLiteral("fmCSVImport")).Do([&](TForm& f) {
            auto& w = dynamic_cast<TfmCSVImport&>(f);
            EXPECT_EQ(w.Caption(), QStringLiteral("Import Pregnancy Tests"));
            EXPECT_EQ(w.lblStep4->Caption(), QStringLiteral("Step &4) Default Pregnancy Test Date"));
            GridDriving::Click(w.btnBrowse);
            run.Steps(script, w, fields, QStringLiteral("Spring 2025"));
        });
        MainWindow->RunCommand(QStringLiteral("PregnancyTests1Click"), nullptr);
        script.Verify();
        return run;
    }
    void ExpectTheFileApplied(const TPregTestRun& run)
    {
        EXPECT_EQ(run.Matched, (QStringList{"A001|A001", "A002|A002"}));
        EXPECT_EQ(run.Unmatched, QStringList{"Z999"});
        EXPECT_EQ(run.KeyMatch, QString()) << "matched by visual ID on the list and grid";
        EXPECT_EQ(Tests(), (QStringList{"A001|12/03/2025|True|2", "A002|12/03/2025|False|0", "A001|20/03/2025|True|1"}));
        const QString mob = Scalar(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE NickName = 'Merino Ewes'")).toString();
        const QString north = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'")).toString();
        EXPECT_EQ(DiaryRecords(), (QStringList{QStringLiteral("12/03/2025|%1|%2|2|200|Spring 2025").arg(mob, north),
                                               QStringLiteral("20/03/2025|%1|%2|1|200|Spring 2025").arg(mob, north)}));
        EXPECT_EQ(JobRows(), (QStringList{"A001|12/03/2025|1171", "A002|12/03/2025|1171", "A001|20/03/2025|1171"}));
        EXPECT_EQ(JobWeights(), (QStringList{"A001|12/03/2025|55", "A001|20/03/2025|56"}));
        EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, JustImported, MissingImportData FROM SA_AllAnimals WHERE VisualID IN ('A001','A002','Z999') ORDER BY "
                                      "VisualID")),
                  (QStringList{"A001|True|False", "A002|True|False"}))
            << "Z999 is no animal of the dataset and none is made";
        const QStringList events = LogEvents(run.Log);
        EXPECT_TRUE(events.contains(QStringLiteral("Animals Updated: 2"))) << run.Log.join(QLatin1Char('\n')).toStdString();
    }
};

} // namespace

TEST_F(PregTestRoad, AScanningFileFromTheMainWindowAndTheRecordsScreen)
{
    WalkToTheTest();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = WriteTextFile(folder.Path(), QStringLiteral("scanning.csv"), TestFile);
    const QStringList fields = {"VisualID", "Pregnant", "Embryo", "PregTestDate", "Weight"};
    ExpectTheFileApplied(ImportFromMainWindow(file, fields));

    // The same file again from the records screen's history tab records its tests a second time (each
    // run is a job of its own); the tab then lists A001's four tests.
    TfmIARMain* form = OpenAnimalRecords();
    ASSERT_NE(form, nullptr);
    TIARHistoryTabs* tabs = IARHistoryTabs(form);
    ASSERT_NE(tabs, nullptr);
    {
        TPregTestRun run;
        TTestScript script;
        script.ExpectMessage(QStringLiteral("We strongly recommend that you backup your data")).Answer(mrOk);
        script.ExpectOpenFile().Answer(file);
        script.ExpectForm(QStringLiteral("fmCSVImport")).Do([&](TForm& f) {
            auto& w = dynamic_cast<TfmCSVImport&>(f);
            GridDriving::Click(w.btnBrowse);
            run.Steps(script, w, fields, QStringLiteral("Spring 2025"));
        });
        auto* item = dynamic_cast<TMenuItem*>(form->FindComponent(QStringLiteral("ImportPregnancyTests1")));
        ASSERT_NE(item, nullptr);
        item->Click();
        script.Verify();
        EXPECT_EQ(run.Matched, (QStringList{"A001|A001", "A002|A002"}));
    }
    EXPECT_EQ(Tests().size(), 6);
    EXPECT_EQ(DiaryRecords().size(), 4);
    for (int r = 0; r < form->AnimalCount(); ++r) {
        GridDriving::ClickCell(form->grdAnimals, r, QStringLiteral("VisualID"));
        if (form->qryAnimals->FieldByName("VisualID")->AsString() == QLatin1String("A001"))
            break;
    }
    ASSERT_EQ(form->qryAnimals->FieldByName("VisualID")->AsString(), QStringLiteral("A001"));
    tabs->FillTab(tabs->tsPregTests);
    QStringList shown;
    for (int r = 1; r < tabs->grdPregTests->RowCount(); ++r)
        shown << tabs->grdPregTests->Cells(0, r) + QLatin1Char('|') + tabs->grdPregTests->Cells(2, r);
    EXPECT_EQ(shown.size(), 4) << shown.join(QLatin1Char('\n')).toStdString();
    for (const char* test : {"12/03/2025|2", "20/03/2025|1"})
        EXPECT_EQ(shown.count(QString::fromLatin1(test)), 2) << test << "\n" << shown.join(QLatin1Char('\n')).toStdString();
}

// A contractor's file keyed by electronic ID, "ElectronicID" picked as the key's Field: the reader's
// blank after the country code is no part of the ID, an ID of no animal is left out and makes none.
TEST_F(PregTestRoad, AScanningFileKeyedByElectronicIDs)
{
    WalkToTheTest();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = WriteTextFile(folder.Path(), QStringLiteral("scanning.csv"),
                                       {"ElectronicID,Pregnant,Embryo,PregTestDate,Weight", "982 000000000001,Y,2,12/03/2025,55",
                                        EIDs[1] + ",N,0,12/03/2025,", "982000000000999,Y,1,12/03/2025,50"});
    const TPregTestRun run = ImportFromMainWindow(file, {"ElectronicID", "Pregnant", "Embryo", "PregTestDate", "Weight"});
    EXPECT_EQ(run.KeyMatch, QStringLiteral("Animals matched on Electronic ID|2 of 3 animals have been matched on Electronic ID"));
    EXPECT_EQ(Tests(), (QStringList{"A001|12/03/2025|True|2", "A002|12/03/2025|False|0"}));
    EXPECT_EQ(JobRows(), (QStringList{"A001|12/03/2025|1171", "A002|12/03/2025|1171"}));
    EXPECT_EQ(JobWeights(), QStringList{"A001|12/03/2025|55"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE ElectronicID = '982000000000999'")), QStringList{"0"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, JustImported FROM SA_AllAnimals WHERE VisualID IN ('A001','A002') ORDER BY VisualID")),
              (QStringList{"A001|True", "A002|True"}));
}

namespace {

class PregTests : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, LivestockTypeID, IsCurrent, [Default]) VALUES (1, 77, 'Spring "
                            "2025', -1, True, False)"));
    }
    // A pregnancy-test file of the columns ("Title=:Field", the visual ID as "VisualID=Animal:VisualID")
    // and lines, matched by visual ID and imported; the steps answer what the run asks.
    void Import(const QStringList& columns, const QStringList& lines, const std::function<void(TTestScript&)>& questions = {})
    {
        auto data = CsvImport(columns, lines, itPregnancyTests);
        data->Request.PregTestColumns.assign(9, -1);
        for (size_t i = 0; i < data->Columns.size(); ++i)
            if (const int field = PregTestFieldIndex(data->Columns[i].FieldName); field > 0)
                data->Request.PregTestColumns[size_t(field)] = int(i);
        data->Request.ReproSeason = 77;
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        if (questions)
            questions(script);
        ExpectLog(script);
        if (Failure)
            script.ExpectMessage(*Failure).Answer(mrOk);
        RunMatch(*data, script, [](TfmImportBreedPlanMatch& m) { GridDriving::Click(m.btok); });
        script.Verify();
    }
    QStringList Tests()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, t.TheDate, t.Pregnant, t.Embryo FROM SA_PregTests t INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID "
                                   "ORDER BY a.VisualID, t.TheDate"));
    }
    QStringList Flags() { return Rows(QStringLiteral("SELECT VisualID, JustImported, MissingImportData FROM SA_AllAnimals ORDER BY VisualID")); }
    int PregnancyRecords()
    {
        return Scalar(QStringLiteral("SELECT Count(*) FROM LS_MobRecs r INNER JOIN LS_Activity v ON v.ActivityID = r.ActivityID WHERE v.Activity = 'Pregnancy'"))
            .toInt();
    }
    std::optional<QString> Failure;
};

} // namespace

// What a row records: the embryos count as pregnant whatever the Pregnant column says, a file without
// embryos marks every tested animal as missing data, a blank date or weight keeps the test (on the
// wizard's date, without a weight), a date that cannot be read is asked once without Abort.
TEST_F(PregTests, WhatEachRowRecords)
{
    const QString vid = QStringLiteral("VisualID=Animal:VisualID");
    struct Case {
        const char* What;
        QStringList Columns, Lines;
        QStringList Tests, Flags, Weights;
        bool AskDate = false;
    };
    const Case cases[] = {
        {"embryos with N",
         {vid, "Pregnant=:Pregnant", "Embryo=:Embryo", "PregTestDate=:PregTestDate"},
         {"A001,N,2,01/03/2025", "A002,Y,0,01/03/2025"},
         {"A001|1/03/2025|True|2", "A002|1/03/2025|True|0"},
         {"A001|True|False", "A002|True|False"},
         {}},
        {"no embryo column",
         {vid, "Pregnant=:Pregnant", "PregTestDate=:PregTestDate"},
         {"A001,Y,01/03/2025", "A002,N,01/03/2025"},
         {"A001|1/03/2025|True|0", "A002|1/03/2025|False|0"},
         {"A001|True|True", "A002|True|True"},
         {}},
        {"a blank date and a blank weight",
         {vid, "Pregnant=:Pregnant", "Embryo=:Embryo", "PregTestDate=:PregTestDate", "Weight=:Weight"},
         {"A001,Y,1,,54.25", "A002,Y,1,01/03/2025,"},
         {"A001|12/03/2025|True|1", "A002|1/03/2025|True|1"},
         {"A001|True|False", "A002|True|False"},
         {"A001|12/03/2025|54.25"}},
        {"a date that cannot be read",
         {vid, "Embryo=:Embryo", "PregTestDate=:PregTestDate"},
         {"A001,1,31/02/2025", "A002,0,01/03/2025"},
         {"A001|15/03/2025|True|1", "A002|1/03/2025|False|0"},
         {"A001|True|False", "A002|True|False"},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Exec(QStringLiteral("DELETE FROM SA_PregTests"));
        Exec(QStringLiteral("DELETE FROM SA_WeightRecs"));
        KnownAnswers().Clear();
        Import(c.Columns, c.Lines, [&](TTestScript& script) {
            if (!c.AskDate)
                return;
            script.ExpectForm(QStringLiteral("fmCSVPrompUser")).Do([](TForm& f) {
                auto& ask = dynamic_cast<TfmCSVPrompUser&>(f);
                EXPECT_FALSE(ask.btnAbort->isVisible());
                EXPECT_TRUE(ask.lblPrompt->Caption().contains(QLatin1String("31/02/2025"))) << ask.lblPrompt->Caption().toStdString();
                ask.edTheDate->setDate(QDate(2025, 3, 15));
                GridDriving::Click(ask.btok);
            });
        });
        EXPECT_EQ(Tests(), c.Tests);
        EXPECT_EQ(Flags(), c.Flags);
        EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, w.TheDate, w.Weight FROM SA_WeightRecs w INNER JOIN SA_AllAnimals a ON a.AnimalID = w.AnimalID ORDER "
                                      "BY a.VisualID")),
                  c.Weights);
    }
}

// A row whose animal is on file only by its electronic ID is found by it; an unknown one is left out.
TEST_F(PregTests, AFileOfElectronicIDs)
{
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET ElectronicID = '982000000000001' WHERE AnimalID = %1").arg(A001));
    Import({"EID=Animal:ElectronicID", "Pregnant=:Pregnant"}, {"982000000000001,Y", "982000000000999,Y"});
    EXPECT_EQ(Tests(), QStringList{"A001|12/03/2025|True|0"});
    EXPECT_EQ(PregnancyRecords(), 1);
}

// Without an activity named "Pregnancy" the import is refused before anything is written, the flags
// of the last import included.
TEST_F(PregTests, RefusedWithoutThePregnancyActivity)
{
    Exec(QStringLiteral("DELETE FROM LS_Activity WHERE Activity = 'Pregnancy'"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET JustImported = True WHERE AnimalID = %1").arg(A002));
    Failure = QStringLiteral("\"Pregnancy\" cannot be found");
    Import({"VisualID=Animal:VisualID", "Pregnant=:Pregnant"}, {"A001,Y"});
    EXPECT_TRUE(Tests().isEmpty());
    EXPECT_EQ(Flags(), (QStringList{"A001|False|False", "A002|True|False"}));
    EXPECT_TRUE(ShownLog.join(QLatin1Char('\n')).contains(QLatin1String("Import Aborted"))) << ShownLog.join(QLatin1Char('\n')).toStdString();
}

// A failure at the second diary record takes the whole import back, the first group's tests and job
// included, and is shown.
TEST_F(PregTests, AFailedDiaryRecordTakesTheImportBack)
{
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("LS_MobRecs");
    fault.Nth = 2;
    InjectFault(fault);
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET JustImported = True WHERE AnimalID = %1").arg(A002));
    Failure = QStringLiteral("disk full");
    Import({"VisualID=Animal:VisualID", "Pregnant=:Pregnant", "PregTestDate=:PregTestDate", "Weight=:Weight"},
           {"A001,Y,01/03/2025,50", "A002,Y,02/03/2025,51"});
    EXPECT_TRUE(Tests().isEmpty());
    EXPECT_EQ(PregnancyRecords(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_Jobs WHERE OperationID = 1171")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM SA_WeightRecs")).toInt(), 0);
    EXPECT_EQ(Flags(), (QStringList{"A001|False|False", "A002|True|False"})) << "the flags of the import before";
    EXPECT_TRUE(ShownLog.join(QLatin1Char('\n')).contains(QLatin1String("Create Pregnancy Tests Error; "))) << ShownLog.join(QLatin1Char('\n')).toStdString();
}
