// The cost a job carries into the next season goes with the job: a fertiliser job over Creek carrying
// half its cost into the next season, the program killed at any write, leaves next season's carried
// cost whole with the job or absent without it; each job of areas not linked carries its whole share;
// and Rebuild Paddock and Crop Financials mends a dataset an older program left with half a carried
// cost.

#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Shared/CropAreas/JobFaults.h"

#include <sqlite3.h>

namespace {

class CarriedCosts : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        AreaPaddocks = {21};
        Season = QString::number(CalculateSeason(EncodeDate(2005, 3, 12)));
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        FreeUnitsList();
        PadWizardFixture::TearDown();
    }
    // Urea at 100 kg/ha over Creek (300), half of it carried into the next season; every message is
    // answered with its default (a failure's error trap: Abort).
    void PostJob()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToFertiliserRow(wizard, "rbActual");
            Season = WizardData.Year;
            FertPage()->CostAllocation = {50, 50, 0, 0, 0};
            try {
                Finish(wizard);
            } catch (const EAbort&) {
            }
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        script.ExpectMessage().Always();
        TDateTime date = EncodeDate(2005, 3, 1);
        ShowPadWizard(date, QStringLiteral("2005"), -999);
    }
    QString NextSeason() const { return QString::number(Season.toInt() + 1); }
    // What a kill leaves, read as another program reads the dataset: the job's records, the cost
    // carried into the next season and the next season's carried costs, "records|carried|season".
    static QString State(TDbConnection& c, const QString& next)
    {
        TDbCursorPtr q = c.OpenQuery(QStringLiteral("SELECT (SELECT COUNT(*) FROM FertRecs), (SELECT SUM(TotCst) FROM YearAlloc), (SELECT SUM(CarriedCosts) "
                                                    "FROM FPYStats WHERE PdkID = 21 AND [Year] = '%1')")
                                         .arg(next));
        QStringList values;
        if (q->Next())
            for (int i = 0; i < 3; ++i)
                values << (q->Value(i).isNull() ? QStringLiteral("0") : QString::number(q->Value(i).toDouble()));
        return values.join(QLatin1Char('|'));
    }
    // The job with its cost carried whole, or nothing of it.
    static bool WholeOrAbsent(const QString& state) { return state == QLatin1String("1|150|150") || state == QLatin1String("0|0|0"); }
    void RemoveJob()
    {
        for (const char* t : {"FertRecs", "YearAlloc", "JobNotes", "PA_Diary"})
            Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        CalculateTotalsForPaddockSeason(21, Season, false);
        CalculateTotalsForPaddockSeason(21, NextSeason(), false);
    }

    QString Season = QStringLiteral("2005");
    TScafoldForm* Main = nullptr;
};

// Each write the job makes is a moment the program may be killed at: the embedded engine's file is
// then read by another connection, which sees what is committed, as the next start would.
struct TKillPoints {
    QString File, Next;
    QStringList Seen;
};

void AtWrite(sqlite3_context* context, int, sqlite3_value**)
{
    auto* points = static_cast<TKillPoints*>(sqlite3_user_data(context));
    sqlite3* reader = nullptr;
    if (sqlite3_open_v2(points->File.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(reader, 5000);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM FertRecs), IFNULL((SELECT SUM(TotCst) FROM YearAlloc), 0), IFNULL((SELECT "
                                              "SUM(CarriedCosts) FROM FPYStats WHERE PdkID = 21 AND Year = '%1'), 0)")
                                   .arg(points->Next)
                                   .toUtf8();
        if (sqlite3_prepare_v2(reader, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            points->Seen << QStringLiteral("%1|%2|%3").arg(sqlite3_column_int(st, 0)).arg(sqlite3_column_double(st, 1)).arg(sqlite3_column_double(st, 2));
        else
            points->Seen << QStringLiteral("unreadable: ") + QString::fromUtf8(sqlite3_errmsg(reader));
        sqlite3_finalize(st);
    }
    sqlite3_close(reader);
    sqlite3_result_null(context);
}

TEST_F(CarriedCosts, AKillAtAnyWriteLeavesTheNextSeasonsCarriedCostWholeWithItsJobOrAbsent)
{
    if (OnServer()) {
        // The server: the program's session is ended at the nth write of a job, as a kill of the
        // program ends it, for every n up to the job's last write.
        TDbConnectionPtr c = TestSupport::OtherConnection(Server->Descriptor());
        c->Execute(QStringLiteral("CREATE SEQUENCE kx_writes; CREATE TABLE kx_kill (n integer); INSERT INTO kx_kill VALUES (0)"));
        c->Execute(QStringLiteral("CREATE FUNCTION kx_write() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF nextval('kx_writes') = (SELECT n FROM kx_kill) "
                                  "THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); END IF; RETURN COALESCE(NEW, OLD); END$$"));
        TDbCursorPtr tables = c->OpenQuery(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND "
                                                          "table_type = 'BASE TABLE' AND table_name NOT LIKE 'kx%'"));
        QStringList names;
        while (tables->Next())
            names << tables->Value(0).toString();
        for (const QString& t : names)
            c->Execute(QStringLiteral("CREATE TRIGGER kx_write BEFORE INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION kx_write()").arg(PgQuoteName(t)));
        PostJob();
        ASSERT_EQ(State(*c, NextSeason()), QStringLiteral("1|150|150")) << "the job as it is posted";
        TDbCursorPtr count = c->OpenQuery(QStringLiteral("SELECT last_value FROM kx_writes"));
        ASSERT_TRUE(count->Next());
        const int writes = count->Value(0).toInt();
        RemoveJob();
        for (int n = 2; n <= writes; ++n) {
            c->Execute(QStringLiteral("SELECT setval('kx_writes', 1, false); UPDATE kx_kill SET n = %1").arg(n));
            PostJob();
            CurrentDatabase()->Close();
            CurrentDatabase()->Open();
            const QString state = State(*c, NextSeason());
            EXPECT_TRUE(WholeOrAbsent(state)) << "killed at write " << n << " of " << writes << ": " << state.toStdString();
            c->Execute(QStringLiteral("UPDATE kx_kill SET n = 0"));
            RemoveJob();
        }
        return;
    }
    TKillPoints points;
    points.File = TavFile;
    points.Next = NextSeason();
    auto* db = static_cast<sqlite3*>(CurrentDatabase()->Connection()->NativeHandle());
    ASSERT_EQ(sqlite3_create_function_v2(db, "kx_write", 0, SQLITE_UTF8, &points, AtWrite, nullptr, nullptr, nullptr), SQLITE_OK);
    QStringList tables;
    for (const QString& row : Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")))
        tables << row;
    for (const QString& t : tables)
        for (const char* verb : {"INSERT", "UPDATE", "DELETE"})
            CurrentDatabase()->Connection()->Execute(
                QStringLiteral("CREATE TRIGGER \"kx_%1_%2\" BEFORE %2 ON \"%1\" BEGIN SELECT kx_write(); END").arg(t, QString::fromLatin1(verb)));
    PostJob();
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM FertRecs")), QStringList{QStringLiteral("1")});
    ASSERT_GT(points.Seen.size(), 3) << "the job's writes were seen";
    points.Seen.removeFirst(); // before the first write nothing was there to kill
    for (int i = 0; i < points.Seen.size(); ++i)
        EXPECT_TRUE(WholeOrAbsent(points.Seen[i])) << "killed at write " << i + 2 << " of " << points.Seen.size() + 1 << ": "
                                                   << points.Seen[i].toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CarriedCosts FROM FPYStats WHERE [Year] = '%1' AND PdkID = 21").arg(NextSeason())),
              QStringList{QStringLiteral("21|150")});
}

// Urea over the wheat of Creek (30 ha, 300) and Flat (10 ha, 100), the areas not linked as one job and
// half of each cost carried into the next season: each job carries half its own cost, not only the last.
TEST_F(CarriedCosts, EachJobOfAreasNotLinkedCarriesItsWholeShare)
{
    AreaPaddocks = {21, 22};
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
    for (const auto& [pdk, area] : {std::pair{21, 30}, std::pair{22, 10}})
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '%2', 'A', 901, -1, "
                            "%3, True)")
                 .arg(pdk)
                 .arg(Season)
                 .arg(area));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPageChoosingCrops(wizard, true);
        EnterFertiliser(501, 100);
        FertPage()->CostAllocation = {50, 50, 0, 0, 0};
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM FertRecs")).toInt(), 2) << "a job per area";
    EXPECT_EQ(Rows(QStringLiteral("SELECT FertRecs.PdkID, YearAlloc.TotCst FROM YearAlloc INNER JOIN FertRecs ON YearAlloc.YearPCID = FertRecs.YearPCID "
                                  "ORDER BY FertRecs.PdkID")),
              (QStringList{QStringLiteral("21|150"), QStringLiteral("22|50")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CarriedCosts FROM FPYStats WHERE [Year] = '%1' ORDER BY PdkID").arg(NextSeason())),
              (QStringList{QStringLiteral("21|150"), QStringLiteral("22|50")}));
}

TEST_F(CarriedCosts, TheRebuildRestoresACarriedCostLeftAtHalf)
{
    PostJob();
    ASSERT_EQ(Scalar(QStringLiteral("SELECT TotCst FROM YearAlloc")).toDouble(), 150);
    // What a kill just after the commit left with an older program: the share of the season's own cost,
    // and no carried cost in the next season.
    Exec(QStringLiteral("UPDATE YearAlloc SET TotCst = 75"));
    Exec(QStringLiteral("UPDATE FPYStats SET CarriedCosts = 0, Total = 0 WHERE PdkID = 21 AND [Year] = '%1'").arg(NextSeason()));
    Main = new TScafoldForm;
    Main->SetProgramOptions(true);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("TAV will now validate your data files")).Answer(mrYes);
    script.ExpectForm(QStringLiteral("CalcTotalsForm"));
    Main->RunCommand(QStringLiteral("UpdatePaddockandCropFinancials1Click"), nullptr);
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TotCst FROM YearAlloc")).toDouble(), 150) << "half the record's full cost of 300";
    EXPECT_EQ(Rows(QStringLiteral("SELECT CarriedCosts, Total FROM FPYStats WHERE PdkID = 21 AND [Year] = '%1'").arg(NextSeason())),
              QStringList{QStringLiteral("150|150")});
}

} // namespace
