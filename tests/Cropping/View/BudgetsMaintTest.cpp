// Paddock budgets: the new budget's defaults, the dialog's checks and period lists, a season move, a
// save as a new budget with every record, child row and total, and the delete. The budget's records
// are posted through the wizard in budget mode.

#include "Cropping/View/PdkBudgetsMaint.h"

#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/Seasons.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Cropping/View/BudgetJobsFixture.h"
#include "tests/Support/FaultInjection.h"

namespace {

class Budgets : public BudgetJobsFixture {
protected:
    static constexpr int Wheat = 9001;

    // The wheat budget of season 2008 (March 2008 to February 2009) with three jobs: fertiliser with
    // machinery on Creek in May, machinery on Flat in June, fertiliser over both in July; each job
    // with its notes, and the totals of its season and of another under the same key.
    void WheatBudgetWithThreeJobs()
    {
        AddBudget(Wheat, QStringLiteral("Wheat"), QStringLiteral("2008"), EncodeDate(2008, 3, 1), EncodeDate(2009, 2, 1));
        PostBudgetJob(Wheat, 2, {21}, true, 4);
        PostBudgetJob(Wheat, 3, {22}, false, 2);
        PostBudgetJob(Wheat, 4, {21, 22}, true, 0);
        const QStringList jobs = Rows(QStringLiteral("SELECT DISTINCT JobNo FROM FertRecs WHERE PABRID = %1 UNION SELECT DISTINCT JobNo FROM MachRecs WHERE PABRID = %1").arg(Wheat));
        ASSERT_EQ(jobs.size(), 3) << jobs.join(',').toStdString();
        for (const QString& job : jobs)
            Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, %1, 'Job %1')").arg(job));
        Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, Total) VALUES (1, 23, '2007', %1, 5)").arg(Wheat));
    }

    // What belongs to a budget, one line per table: its record count, then its distinct jobs.
    QStringList BudgetRows(int budget)
    {
        QStringList out;
        for (const char* table : {"FertRecs", "MachRecs"})
            out << QStringLiteral("%1 %2").arg(QString::fromLatin1(table)).arg(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PABRID = %2").arg(QString::fromLatin1(table)).arg(budget)).toInt());
        return out;
    }
    int Count(const QString& sql) { return Scalar(sql).toInt(); }
};

TEST_F(Budgets, ANewBudgetStartsInTheNextSeason)
{
    struct Case {
        TDateTime today;
        int season;
        TDateTime start, end;
        const char* name;
    };
    for (const Case& c : {Case{EncodeDate(2025, 3, 15), 2026, EncodeDate(2025, 3, 1), EncodeDate(2026, 3, 1), "March 2025/26"},
                          Case{EncodeDate(2030, 12, 31), 2031, EncodeDate(2030, 12, 1), EncodeDate(2031, 12, 1), "December 2030/31"},
                          Case{EncodeDate(1999, 1, 1), 2000, EncodeDate(1999, 1, 1), EncodeDate(2000, 1, 1), "January 1999/00"}}) {
        const TBudgetDefaults d = NewBudgetDefaults(c.today);
        EXPECT_EQ(d.Season, c.season) << c.name;
        EXPECT_EQ(DateToStr(d.Start), DateToStr(c.start)) << c.name;
        EXPECT_EQ(DateToStr(d.End), DateToStr(c.end)) << c.name;
        EXPECT_EQ(d.Name, QString::fromLatin1(c.name));
    }
    EXPECT_EQ(BudgetSeasonList(2026), QStringList({"2031", "2030", "2029", "2028", "2027", "2026", "2025", "2024"}));
    EXPECT_EQ(DateToStr(ShiftDateByYears(EncodeDate(2008, 5, 1), 2)), DateToStr(EncodeDate(2010, 5, 1)));
    EXPECT_THROW(ShiftDateByYears(EncodeDate(2008, 2, 29), 1), std::exception) << "no 29 February in 2009";
}

// An added budget takes the trimmed name; a taken name (any case) and the prompt text are refused and
// leave the dialog open.
TEST_F(Budgets, AddingRefusesTakenNamesAndStoresTheTrimmedName)
{
    AddBudget(Wheat, QStringLiteral("Wheat"), QStringLiteral("2008"), EncodeDate(2008, 3, 1), EncodeDate(2009, 2, 1));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkBudgetsForm")).Do([](TForm& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Add a Paddock Budget"));
        auto* name = FindControl<TDBEdit>(&form, QStringLiteral("edBudgetName"));
        EXPECT_FALSE(name->Text().isEmpty()) << "named after its periods";
        for (const char* refused : {"WHEAT", "<please enter a NEW budget name>", "   "}) {
            name->SetText(QString::fromLatin1(refused));
            ClickFormButton(form, QStringLiteral("OK"));
            EXPECT_TRUE(form.isVisible()) << refused;
        }
        name->SetText(QStringLiteral("  Barley plan  "));
        ClickFormButton(form, QStringLiteral("OK"));
    });
    script.ExpectMessage(QStringLiteral("Budget Name \"WHEAT\" already exists")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please specify the Budget Name before proceeding.")).Times(2).Answer(mrOk);
    int key = -999;
    ASSERT_TRUE(EditPaddockBudget(key));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PABRName, PABRType, BudgetType FROM PABR WHERE PABRID = %1").arg(key)), QStringList{"Barley plan|3|0"});
    EXPECT_EQ(Count(QStringLiteral("SELECT Season FROM PABR WHERE PABRID = %1").arg(key)), CalculateSeason(Date()) + 1);
}

// Weekly periods start on Mondays (the first Monday of the month for a date in its first week); the
// lists run from the period on or before 1 January of the year before the start to five years after
// the end.
TEST_F(Budgets, WeeklyPeriodsStartOnMondays)
{
    // Opened monthly, the budget runs from 1 March 2025 to 1 February 2026; both days lie in the first
    // week of their month, so the weeks start on the first Monday after them.
    AddBudget(Wheat, QStringLiteral("Wheat"), QStringLiteral("2025"), EncodeDate(2025, 3, 15), EncodeDate(2026, 2, 3));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkBudgetsForm")).Do([](TForm& form) {
        auto* start = FindControl<TComboBox>(&form, QStringLiteral("cbStartDate"));
        EXPECT_EQ(start->Text(), QStringLiteral("March 2025")) << "monthly at first";
        FindControl<TRadioButton>(&form, QStringLiteral("rbWeekly"))->click();
        EXPECT_EQ(FindControl<TLabel>(&form, QStringLiteral("lblStartDate"))->Caption(), QStringLiteral("Starting on the Week Commencing :"));
        EXPECT_EQ(start->Text(), FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), EncodeDate(2025, 3, 3)));
        EXPECT_EQ(FindControl<TComboBox>(&form, QStringLiteral("cbEndDate"))->Text(), FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), EncodeDate(2026, 2, 2)));
        EXPECT_EQ(start->Items()[0], FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), EncodeDate(2024, 1, 1)));
        EXPECT_EQ(start->Items()[start->Items().Count() - 1], FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), EncodeDate(2031, 2, 3)));
        ClickFormButton(form, QStringLiteral("OK"));
    });
    int key = Wheat;
    ASSERT_TRUE(EditPaddockBudget(key));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT BudgetType, StartOrRecheckedDate - %1, EndDate - %2 FROM PABR WHERE PABRID = %3")
                       .arg(double(EncodeDate(2025, 3, 3)))
                       .arg(double(EncodeDate(2026, 2, 2)))
                       .arg(Wheat)),
              QStringList{"1|0|0"});
    int missing = 4711;
    EXPECT_THROW(EditPaddockBudget(missing), std::exception);
}

// A season edit changes Year of the records and totals, not a date; a failure part way changes nothing.
TEST_F(Budgets, ASeasonEditMovesRecordsAndTotalsOrNothing)
{
    WheatBudgetWithThreeJobs();
    const QStringList dates = Rows(QStringLiteral("SELECT TheDate FROM MachRecs ORDER BY AutoRecID"));
    auto editSeason = [](TTestScript& script) {
        script.ExpectForm(QStringLiteral("PdkBudgetsForm")).Do([](TForm& form) {
            auto* season = FindControl<TComboBox>(&form, QStringLiteral("cbSeason"));
            season->UserSelect(season->Items().IndexOf(QStringLiteral("2009")));
            ClickFormButton(form, QStringLiteral("OK"));
        });
    };
    const QString state = QStringLiteral("SELECT (SELECT Season FROM PABR WHERE PABRID = %1) & '/' & (SELECT COUNT(*) FROM MachRecs WHERE [Year] = '2009') & '/' & "
                                         "(SELECT COUNT(*) FROM FertRecs WHERE [Year] = '2009') & '/' & (SELECT COUNT(*) FROM FPYStats_Budget WHERE [Year] = '2009')")
                              .arg(Wheat);
    const int paddockSeasons = Count(QStringLiteral("SELECT COUNT(*) FROM FPYStats_Budget WHERE [Year] = '2008'"));
    ASSERT_GT(paddockSeasons, 0);
    {
        // The disk fills on the last table the move writes.
        const auto failMove = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("FPYStats_Budget"), TestSupport::TWriteKind::Update);
        TTestScript script;
        editSeason(script);
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
        int key = Wheat;
        EXPECT_FALSE(EditPaddockBudget(key));
        script.Verify();
        EXPECT_EQ(Scalar(state).toString(), QStringLiteral("2008/0/0/0"));
    }
    TTestScript script;
    editSeason(script);
    int key = Wheat;
    ASSERT_TRUE(EditPaddockBudget(key));
    script.Verify();
    EXPECT_EQ(Scalar(state).toString(), QStringLiteral("2009/2/3/%1").arg(paddockSeasons));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate FROM MachRecs ORDER BY AutoRecID")), dates);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FPYStats_Budget WHERE [Year] = '2007'")), 1) << "another season's totals stay";
}

// A budget moved onto a season that holds a stale totals row (5) of the paddock whose record of 300
// moves: no error, the record in the new season and one totals row there, taken from the records.
TEST_F(Budgets, AMoveOntoASeasonWithTotalsRowsKeepsOneRowPerPaddockTakenFromTheRecords)
{
    AddBudget(Wheat, QStringLiteral("Wheat"), QStringLiteral("2008"), EncodeDate(2008, 3, 1), EncodeDate(2009, 2, 1));
    PostBudgetJob(Wheat, 2, {21}, true, 0);
    ASSERT_EQ(Rows(QStringLiteral("SELECT [Year], TotCst FROM FertRecs WHERE PABRID = %1").arg(Wheat)), QStringList{QStringLiteral("2008|300")});
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, Fert, Total) VALUES (1, 21, '2009', %1, 5, 5)").arg(Wheat));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkBudgetsForm")).Do([](TForm& form) {
        auto* season = FindControl<TComboBox>(&form, QStringLiteral("cbSeason"));
        season->UserSelect(season->Items().IndexOf(QStringLiteral("2009")));
        ClickFormButton(form, QStringLiteral("OK"));
    });
    int key = Wheat;
    EXPECT_TRUE(EditPaddockBudget(key));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year], TotCst FROM FertRecs WHERE PABRID = %1").arg(Wheat)), QStringList{QStringLiteral("2009|300")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], Fert, Total FROM FPYStats_Budget WHERE BudgetID = %1 ORDER BY PdkID, [Year]").arg(Wheat)),
              QStringList{QStringLiteral("21|2009|300|300")});
    EXPECT_FALSE(InBudgetMode());
}

// Saved as a budget two seasons on: every date two years on, three new jobs over fertiliser and
// machinery records, each job's notes once, the labour under new keys, the season's totals only.
TEST_F(Budgets, SavedAsANewBudgetCopiesEverythingUnderNewKeys)
{
    WheatBudgetWithThreeJobs();
    const int sourceLabour = Count(QStringLiteral("SELECT COUNT(*) FROM LabrRecs INNER JOIN MachRecs ON LabrRecs.WorkRecsKey = MachRecs.WorkRecsKey WHERE PABRID = %1").arg(Wheat));
    ASSERT_EQ(sourceLabour, 2);
    const QStringList sourceJobs = Rows(QStringLiteral("SELECT JobNo FROM JobNotes ORDER BY JobNo"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PdkBudgetsForm")).Do([](TForm& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Save Budget As"));
        EXPECT_FALSE(FindControl<TComboBox>(&form, QStringLiteral("cbStartDate"))->isVisible()) << "only name and season are asked";
        ClickFormButton(form, QStringLiteral("OK"));
        FindControl<TDBEdit>(&form, QStringLiteral("edBudgetName"))->SetText(QStringLiteral("Wheat 2010"));
        auto* season = FindControl<TComboBox>(&form, QStringLiteral("cbSeason"));
        season->UserSelect(season->Items().IndexOf(QStringLiteral("2010")));
        ClickFormButton(form, QStringLiteral("OK"));
    });
    script.ExpectMessage(QStringLiteral("Please specify the Budget Name")).Answer(mrOk);
    int key = Wheat;
    ASSERT_TRUE(SaveBudgetAs(key));
    script.Verify();
    ASSERT_NE(key, Wheat);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PABRName, Season, BudgetType, StartOrRecheckedDate - %1, EndDate - %2 FROM PABR WHERE PABRID = %3")
                       .arg(double(EncodeDate(2010, 3, 1)))
                       .arg(double(EncodeDate(2011, 2, 1)))
                       .arg(key)),
              QStringList{"Wheat 2010|2010|0|0|0"});
    EXPECT_EQ(BudgetRows(key), BudgetRows(Wheat));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TheDate - %1 FROM MachRecs WHERE PABRID = %2 AND JobNo IN (SELECT JobNo FROM FertRecs) ").arg(double(EncodeDate(2010, 5, 1))).arg(key)),
              QStringList{"0"})
        << "May 2008 became May 2010";
    const QStringList newJobs = Rows(QStringLiteral("SELECT JobNo FROM FertRecs WHERE PABRID = %1 UNION SELECT JobNo FROM MachRecs WHERE PABRID = %1").arg(key));
    EXPECT_EQ(newJobs.size(), 3) << newJobs.join(',').toStdString();
    for (const QString& job : newJobs)
        EXPECT_FALSE(sourceJobs.contains(job)) << job.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JobNotes WHERE JobNo IN (SELECT JobNo FROM FertRecs WHERE PABRID = %1 UNION SELECT JobNo FROM MachRecs WHERE PABRID = %1)").arg(key)), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JobNotes")), 6) << "each job's notes copied once";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LabrRecs INNER JOIN MachRecs ON LabrRecs.WorkRecsKey = MachRecs.WorkRecsKey WHERE PABRID = %1").arg(key)), sourceLabour);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LabrRecs")), 2 * sourceLabour) << "the source keeps its labour";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FPYStats_Budget WHERE BudgetID = %1 AND [Year] = '2010'").arg(key)),
              Count(QStringLiteral("SELECT COUNT(*) FROM FPYStats_Budget WHERE BudgetID = %1 AND [Year] = '2008'").arg(Wheat)));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FPYStats_Budget WHERE BudgetID = %1 AND [Year] <> '2010'").arg(key)), 0) << "other seasons stay behind";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MachRecs WHERE PABRID = %1 AND [Year] <> '2010'").arg(key)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MachRecs AS C INNER JOIN MachRecs AS S ON C.URI = S.URI WHERE C.PABRID = %1 AND S.PABRID = %2").arg(key).arg(Wheat)), 0)
        << "copies have URIs of their own";
    int none = -999;
    EXPECT_FALSE(SaveBudgetAs(none));
}

// A copy that fails part way (a full disk on the machinery records, a 29 February the new season
// lacks) leaves no new budget, record, note, labour or total.
TEST_F(Budgets, AFailedCopyLeavesNothingCopied)
{
    WheatBudgetWithThreeJobs();
    std::unique_ptr<TestSupport::TInjectedFault> failCopy;
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::function<void()> undo;
        const char* shown;
    };
    const Case cases[] = {
        {"disk full",
         [&] {
             failCopy = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("MachRecs"), TestSupport::TWriteKind::Insert,
                                                QStringLiteral("NEW.PABRID <> 9001"));
         },
         [&] { failCopy.reset(); }, "CopyBudgetRecs() - MachRecs"},
        {"leap day", [this] { Exec(QStringLiteral("UPDATE MachRecs SET TheDate = #2/29/2008# WHERE PdkID = 22")); },
         [this] { Exec(QStringLiteral("UPDATE MachRecs SET TheDate = #6/1/2008# WHERE PdkID = 22")); }, "TPdkBudgetsForm.DoCopyBudgetRecs()"},
    };
    for (const Case& c : cases) {
        const QStringList before = Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM PABR) & '/' & (SELECT COUNT(*) FROM FertRecs) & '/' & (SELECT COUNT(*) FROM MachRecs) "
                                                       "& '/' & (SELECT COUNT(*) FROM JobNotes) & '/' & (SELECT COUNT(*) FROM LabrRecs) & '/' & "
                                                       "(SELECT COUNT(*) FROM FPYStats_Budget) & '/' & (SELECT COUNT(*) FROM CropStats_Budget)"));
        c.setup();
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkBudgetsForm")).Do([](TForm& form) {
            FindControl<TDBEdit>(&form, QStringLiteral("edBudgetName"))->SetText(QStringLiteral("Wheat 2009"));
            auto* season = FindControl<TComboBox>(&form, QStringLiteral("cbSeason"));
            season->UserSelect(season->Items().IndexOf(QStringLiteral("2009")));
            ClickFormButton(form, QStringLiteral("OK"));
        });
        script.ExpectMessage(QString::fromLatin1(c.shown)).Answer(mrOk);
        int key = Wheat;
        EXPECT_FALSE(SaveBudgetAs(key)) << c.what;
        script.Verify();
        EXPECT_EQ(key, Wheat) << c.what;
        EXPECT_EQ(Rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM PABR) & '/' & (SELECT COUNT(*) FROM FertRecs) & '/' & (SELECT COUNT(*) FROM MachRecs) "
                                      "& '/' & (SELECT COUNT(*) FROM JobNotes) & '/' & (SELECT COUNT(*) FROM LabrRecs) & '/' & "
                                      "(SELECT COUNT(*) FROM FPYStats_Budget) & '/' & (SELECT COUNT(*) FROM CropStats_Budget)")),
                  before)
            << c.what;
        c.undo();
    }
}

// A deleted budget leaves no row with its key; declining deletes nothing.
TEST_F(Budgets, ADeletedBudgetLeavesNoRowWithItsKey)
{
    WheatBudgetWithThreeJobs();
    const QString left = QStringLiteral("SELECT (SELECT COUNT(*) FROM PABR WHERE PABRID = %1) + (SELECT COUNT(*) FROM FertRecs WHERE PABRID = %1) + "
                                        "(SELECT COUNT(*) FROM MachRecs WHERE PABRID = %1) + (SELECT COUNT(*) FROM FPYStats_Budget WHERE BudgetID = %1) + "
                                        "(SELECT COUNT(*) FROM CropStats_Budget WHERE BudgetID = %1)")
                             .arg(Wheat);
    const int all = Count(left);
    for (int answer : {mrNo, mrYes}) {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("'Wheat'")).WithCaption(QStringLiteral("Delete a Budget")).Answer(answer);
        EXPECT_EQ(DeletePaddockBudget(Wheat), answer == mrYes);
        script.Verify();
        EXPECT_EQ(Count(left), answer == mrYes ? 0 : all) << answer;
    }
    EXPECT_GT(all, 8);
}

} // namespace
