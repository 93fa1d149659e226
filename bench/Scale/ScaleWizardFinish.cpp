// The paddock activity wizard's Finish at a large farm's scale: a fertiliser entered on 500 crop areas
// of a season (and on one) and Finish pressed, as a user runs the wizard (its launcher, the first page,
// the area page with the areas ticked, the fertiliser page with one row), against a peer that inserts
// the same records with the sqlite3 C API and brings the same totals up to date with grouped
// statements in one transaction: each crop row's fertiliser cost and its share of the carried and
// other costs, each paddock-season's fertiliser, carried and other costs, Total and Net, and the day's
// fertiliser flag of the diary.
//
// Only Finish is timed (the processor time of the click, as the work measures it itself); the pages
// before it are filled anew each round outside the timing. Each round starts from the dataset as it
// was: the job the last round wrote is removed and the totals rows it touched are put back as they
// were. The records and totals each side writes are compared before anything is timed.

#include "bench/Scale/ScaleRows.h"

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/FertPanelForm.h"
#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QSet>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace BenchSupport;
using namespace ScaleRows;

namespace {

// The season of the job (not the last: the season after it holds crop seasons too) and its day.
const char* const JobSeason = "2023";

template <class T>
T* Find(TComponent* owner, const char* name)
{
    return dynamic_cast<T*>(owner->FindComponent(QString::fromLatin1(name)));
}

// A crop area of the job as the area page gives it.
struct TJobArea {
    int PdkID = 0;
    QString CropCode;
    int CropID = 0, VarietyID = 0;
    double Area = 0;
};

// One Finish of the job: its areas, the fertiliser and rate, the day.
struct TJob {
    std::vector<TJobArea> Areas;
    int ConID = 0;
    double Rate = 0, Cost = 0;
    double Day = 0;
    QString Season;
    QString AreaKeys; // "(p, 'c'), ..." of the job's crop rows, for the peer's statements
    QString Paddocks; // "p, p, ..." of the job's paddocks
};

// The peer: the records inserted by one prepared statement, then the crop rows', paddock-seasons' and
// diary's totals of the areas touched by grouped statements, in one transaction.
void PeerFinish(sqlite3* db, const TJob& job, int jobNo)
{
    PeerExec(db, QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, ConID, "
                       "Rate, Cost, TotCst, YrPercent, YearPCID, Applied, URI) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9, ?10, ?11, "
                       "ROUND(?10 * ?11 * ?8, 2), 100, 0, 0, ?12)",
                       -1, &insert, nullptr);
    const QByteArray season = job.Season.toUtf8();
    int n = 0;
    for (const TJobArea& a : job.Areas) {
        sqlite3_reset(insert);
        sqlite3_bind_int(insert, 1, jobNo);
        sqlite3_bind_double(insert, 2, job.Day);
        sqlite3_bind_text(insert, 3, season.constData(), int(season.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, a.PdkID);
        const QByteArray code = a.CropCode.toUtf8();
        sqlite3_bind_text(insert, 5, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 6, a.CropID);
        sqlite3_bind_int(insert, 7, a.VarietyID);
        sqlite3_bind_double(insert, 8, a.Area);
        sqlite3_bind_int(insert, 9, job.ConID);
        sqlite3_bind_double(insert, 10, job.Rate);
        sqlite3_bind_double(insert, 11, job.Cost);
        const QByteArray uri = QStringLiteral("peer-%1-%2").arg(jobNo).arg(++n).toLatin1();
        sqlite3_bind_text(insert, 12, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "peer insert: %s\n", sqlite3_errmsg(db));
            std::exit(3);
        }
    }
    sqlite3_finalize(insert);
    const QString year = QLatin1Char('\'') + job.Season + QLatin1Char('\'');
    // The paddock-seasons' rows, made where missing; their fertiliser, carried and other costs.
    PeerExec(db, QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) SELECT DISTINCT 1, p, %1 FROM (SELECT value AS p FROM json_each('[%2]')) "
                                "WHERE NOT EXISTS (SELECT 1 FROM FPYStats f WHERE f.PdkID = p AND f.[Year] = %1)")
                     .arg(year, job.Paddocks));
    PeerExec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PeerFinishSeason (PdkID INTEGER PRIMARY KEY, SFert REAL, SCarried REAL, SCosts REAL, SIncome "
                                "REAL, SCropArea REAL)"));
    PeerExec(db, QStringLiteral("DELETE FROM temp.PeerFinishSeason"));
    PeerExec(db, QStringLiteral(
                     "INSERT INTO temp.PeerFinishSeason SELECT p, (SELECT COALESCE(SUM(TotCst), 0) FROM FertRecs r WHERE r.PdkID = p AND r.[Year] = %1 AND "
                     "r.PABRID = 0), COALESCE((SELECT SUM(a.TotCst) FROM YearAlloc a JOIN FertRecs r ON a.YearPCID = r.YearPCID AND a.SrcTable = 'F' WHERE "
                     "r.PdkID = p AND a.[Year] = %1), 0) + COALESCE((SELECT SUM(a.TotCst) FROM YearAlloc a JOIN ChemRecs r ON a.YearPCID = r.YearPCID AND "
                     "a.SrcTable = 'C' WHERE r.PdkID = p AND a.[Year] = %1), 0), (SELECT COALESCE(SUM(IIF(i.OtherCostType = 0, o.TotalAmount, 0)), 0) FROM "
                     "OtherCostRecs o JOIN OtherCostItems i ON o.OtherCostID = i.OtherCostID WHERE o.PdkID = p AND o.[Year] = %1 AND o.PABRID = 0), "
                     "(SELECT COALESCE(SUM(IIF(i.OtherCostType <> 0, o.TotalAmount, 0)), 0) FROM OtherCostRecs o JOIN OtherCostItems i ON o.OtherCostID = "
                     "i.OtherCostID WHERE o.PdkID = p AND o.[Year] = %1 AND o.PABRID = 0), (SELECT COALESCE(SUM(COALESCE(Area, 0)), 0) FROM "
                     "CropStats c WHERE c.PdkID = p AND c.[Year] = %1) FROM (SELECT DISTINCT value AS p FROM json_each('[%2]'))")
                     .arg(year, job.Paddocks));
    PeerExec(db, QStringLiteral("UPDATE FPYStats SET Fert = s.SFert, CarriedCosts = s.SCarried, Other1 = s.SCosts, Other2 = 0, Freight = 0, OtherIncome = s.SIncome, "
                                "Seed = COALESCE(Seed, 0), Chem = COALESCE(Chem, 0), Fuel = COALESCE(Fuel, 0), Machinery = COALESCE(Machinery, 0), Contract "
                                "= COALESCE(Contract, 0), Sundries = COALESCE(Sundries, 0), Labour = COALESCE(Labour, 0), InsCst = COALESCE(InsCst, 0), "
                                "Irrigation = COALESCE(Irrigation, 0), Income = COALESCE(Income, 0) FROM temp.PeerFinishSeason s WHERE FPYStats.PdkID IN (%2) "
                                "AND FPYStats.PdkID = s.PdkID AND FPYStats.[Year] = %1")
                     .arg(year, job.Paddocks));
    PeerExec(db, QStringLiteral("UPDATE FPYStats SET Total = Seed + Fert + Chem + Fuel + Other1 + Machinery + Contract + Sundries + Labour + InsCst + "
                                "Irrigation + CarriedCosts WHERE [Year] = %1 AND PdkID IN (%2)")
                     .arg(year, job.Paddocks));
    PeerExec(db, QStringLiteral("UPDATE FPYStats SET Net = Income + OtherIncome - Total WHERE [Year] = %1 AND PdkID IN (%2)").arg(year, job.Paddocks));
    // The crop rows: the fertiliser of the crop and its share of the whole paddock's, the shares of
    // the paddock-season's carried and other costs by area.
    PeerExec(db, QStringLiteral("UPDATE CropStats SET FertCost = (SELECT COALESCE(SUM(CASE WHEN r.CropCode = '#' AND r.Area <> 0 AND r.Area > "
                                "COALESCE(CropStats.Area, 0) THEN r.TotCst * COALESCE(CropStats.Area, 0) / r.Area ELSE r.TotCst END), 0) FROM FertRecs r "
                                "WHERE r.PdkID = CropStats.PdkID AND r.[Year] = CropStats.[Year] AND r.PABRID = 0 AND r.CropCode IN ('#', CropStats.CropCode)) "
                                "WHERE PdkID IN (%3) AND [Year] = %1 AND (PdkID, CropCode) IN (VALUES %2)")
                     .arg(year, job.AreaKeys, job.Paddocks));
    PeerExec(db, QStringLiteral("UPDATE CropStats SET CarriedCosts = IIF(s.SCropArea = 0, 0, COALESCE(CropStats.Area, 0) / s.SCropArea) * s.SCarried, Freight = "
                                "0, Other1 = IIF(s.SCropArea = 0, 0, COALESCE(CropStats.Area, 0) / s.SCropArea) * s.SCosts, Other2 = 0, OtherIncome = "
                                "IIF(s.SCropArea = 0, 0, COALESCE(CropStats.Area, 0) / s.SCropArea) * s.SIncome FROM temp.PeerFinishSeason s WHERE CropStats.PdkID IN "
                                "(%2) AND CropStats.PdkID = s.PdkID AND CropStats.[Year] = %1")
                     .arg(year, job.Paddocks));
    // The day's fertiliser flag of the diary.
    PeerExec(db, QStringLiteral("INSERT INTO PA_Diary (ClientID, TheDate) SELECT 1, %1 WHERE NOT EXISTS (SELECT 1 FROM PA_Diary WHERE ClientID = 1 AND "
                                "TheDate = %1)")
                     .arg(job.Day, 0, 'f', 0));
    PeerExec(db, QStringLiteral("UPDATE PA_Diary SET FertRecs = -1 WHERE ClientID = 1 AND TheDate = %1").arg(job.Day, 0, 'f', 0));
    PeerExec(db, QStringLiteral("COMMIT"));
}

// What a Finish of the job left: its records and the totals of the rows it touched.
// The peer's jobs are numbered from here.
constexpr int PeerJobNumbers = 2100000000;

// The records a Finish of this unit wrote, the program's or the peer's: actual records above those the
// dataset held, of the program's job numbers or of this unit's peer; other rows' jobs (the fixed job
// numbers of ScaleRows::BenchJobNumbers and up, a budget's copies) are not this unit's.
QString OwnRecords(qint64 firstRecord)
{
    return QStringLiteral("AutoRecID > %1 AND PABRID = 0 AND (JobNo < %2 OR JobNo >= %3)").arg(firstRecord).arg(ScaleRows::BenchJobNumbers).arg(PeerJobNumbers);
}

QStringList Written(sqlite3* db, const TJob& job, qint64 firstRecord)
{
    const QString year = QLatin1Char('\'') + job.Season + QLatin1Char('\'');
    QStringList rows;
    rows << QStringLiteral("records");
    rows << PeerRows(db, QStringLiteral("SELECT PdkID, CropCode, CropID, VarietyID, [Year], TheDate, ConID, Rate, ROUND(TotCst, 2), YrPercent, PABRID, "
                                        "COUNT(*) FROM FertRecs WHERE %1 GROUP BY PdkID, CropCode ORDER BY PdkID, CropCode")
                                 .arg(OwnRecords(firstRecord)));
    rows << QStringLiteral("distinct jobs") << PeerRows(db, QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM FertRecs WHERE %1").arg(OwnRecords(firstRecord)));
    rows << QStringLiteral("paddock-seasons");
    rows << PeerRows(db, QStringLiteral("SELECT PdkID, ROUND(Fert, 2), ROUND(CarriedCosts, 2), ROUND(COALESCE(Other1, 0), 2), ROUND(COALESCE(OtherIncome, 0), 2), "
                                        "ROUND(Total, 2), ROUND(Net, 2) FROM FPYStats WHERE [Year] = %1 AND PdkID IN (%2) ORDER BY PdkID")
                                 .arg(year, job.Paddocks));
    rows << QStringLiteral("crop rows");
    rows << PeerRows(db, QStringLiteral("SELECT PdkID, CropCode, ROUND(FertCost, 2), ROUND(COALESCE(CarriedCosts, 0), 2), ROUND(COALESCE(Other1, 0), 2), "
                                        "ROUND(COALESCE(OtherIncome, 0), 2) FROM CropStats WHERE [Year] = %1 AND PdkID IN (%2) ORDER BY PdkID, CropCode")
                                 .arg(year, job.Paddocks));
    rows << QStringLiteral("diary flag");
    rows << PeerRows(db, QStringLiteral("SELECT COUNT(*), MIN(FertRecs <> 0) FROM PA_Diary WHERE TheDate = %1").arg(job.Day, 0, 'f', 0));
    return rows;
}

// Every table's row count, to tell which tables a Finish writes.
std::map<QString, qint64> TableCounts(sqlite3* db)
{
    std::map<QString, qint64> counts;
    const QStringList tables = PeerRows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    for (const QString& t : tables)
        counts[t] = PeerRows(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).value(0).toLongLong();
    return counts;
}

void AddWizardFinishRows(TRun& run)
{
    sqlite3* db = run.PeerWrite;
    struct TState {
        TJob Big, One;
        qint64 FirstRecord = 0;   // the highest record number before any job of the bench
        TJob* Current = nullptr;  // the job the wizard enters
        double FinishCpu = 0;
        bool Posted = false;
        int PeerJob = PeerJobNumbers;
        // The peer posts through a connection of its own, not the one that puts the dataset back
        // before each round: as the program's connection, it finds its cache of the dataset's pages
        // out of date after that write and reads them again.
        std::unique_ptr<TPeerDb> PostDb;
    };
    auto state = std::make_shared<TState>();
    state->PostDb = std::make_unique<TPeerDb>(run.Home.Dataset(), SQLITE_OPEN_READWRITE);
    // The job's day in the season, and the fertiliser: the season's first fertiliser product.
    const int seasonYear = QString::fromLatin1(JobSeason).toInt();
    const double day = double(EncodeDate(seasonYear, 7, 14));
    {
        int conID = 0;
        double cost = 0;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ConID, Cost FROM Consumables WHERE Type = 1 ORDER BY ConID LIMIT 1", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            conID = sqlite3_column_int(st, 0);
            cost = sqlite3_column_double(st, 1);
        }
        sqlite3_finalize(st);
        if (conID <= 0) {
            std::printf("wizard Finish: the dataset has no fertiliser\n");
            return;
        }
        for (TJob* job : {&state->Big, &state->One}) {
            job->ConID = conID;
            job->Cost = cost;
            job->Rate = 120;
            job->Day = day;
            job->Season = QString::fromLatin1(JobSeason);
        }
    }
    // What the bench writes is recognised by its numbers: records above those the dataset holds now
    // (with their allocations).
    const auto maxOf = [db](const char* sql) { return PeerRows(db, QString::fromLatin1(sql)).value(0).toLongLong(); };
    state->FirstRecord = maxOf("SELECT COALESCE(MAX(AutoRecID), 0) FROM FertRecs");
    // The generated records carry job numbers the dataset's counter never handed out: the counter is
    // moved past them, as it stands in a dataset whose records the program wrote (a new job would
    // otherwise take the number of a generated one), and below the rows' own fixed jobs.
    const QString below = QStringLiteral(" WHERE JobNo < %1").arg(ScaleRows::BenchJobNumbers);
    const qint64 lastJob = PeerRows(db, QStringLiteral("SELECT MAX(j) FROM (SELECT MAX(JobNo) AS j FROM CropRecs%1 UNION ALL SELECT MAX(JobNo) FROM ChemRecs%1 "
                                                       "UNION ALL SELECT MAX(JobNo) FROM FertRecs%1 UNION ALL SELECT MAX(JobNo) FROM SundRecs%1 UNION ALL SELECT MAX(JobNo) FROM MachRecs%1 "
                                                       "UNION ALL SELECT MAX(JobNo) FROM HarvRecs%1)")
                                            .arg(below))
                               .value(0)
                               .toLongLong();
    PeerExec(db, QStringLiteral("UPDATE Formulae SET PrimaryID = %1 WHERE COALESCE(PrimaryID, 0) <= %1 OR PrimaryID >= %2").arg(lastJob + 1).arg(ScaleRows::BenchJobNumbers));

    // The wizard as a user runs it: the operation, only its fertiliser page, the day; Next; the
    // job's areas ticked on the area page (the first ones the page lists of crops of the season, or
    // those the job names); Next; a row of the fertiliser at its rate; Finish (timed); Cancel.
    const auto drive = [state](TForm& wizard) {
        TJob& job = *state->Current;
        auto* operations = Find<TListBox>(&wizard, "lbOperations");
        for (int i = 0; i < operations->Items().Count(); ++i)
            if (operations->Items()[i] == QLatin1String("Fertiliser Applications")) {
                operations->SetItemIndex(i);
                operations->Click();
                break;
            }
        auto* activities = Find<TCheckListBox>(&wizard, "ActivitiesList");
        for (int i = 0; i < activities->Items().Count(); ++i)
            if (activities->Checked(i) != (activities->Items()[i] == QLatin1String("Fertiliser Applications")))
                activities->ToggleCheck(i);
        Find<TkxDBDateEdit>(&wizard, "edTheDate")->SetValue(job.Day);
        auto* rbActual = Find<TRadioButton>(&wizard, "rbActual");
        if (rbActual && rbActual->isVisible())
            rbActual->click();
        Find<TBitBtn>(&wizard, "Next")->Click();
        auto* page = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        if (!page) {
            std::printf("wizard Finish: the area page did not open\n");
            return;
        }
        TMultiOutline* outline = page->moCroppedAreas;
        const bool pick = job.Areas.empty();
        QSet<QString> wanted;
        for (const TJobArea& a : job.Areas)
            wanted.insert(QString::number(a.PdkID) + QLatin1Char('|') + a.CropCode);
        const int wantedCount = pick ? (state->Current == &state->Big ? 500 : 1) : int(job.Areas.size());
        int ticked = 0;
        for (int i = 1; i <= outline->ItemCount() && ticked < wantedCount; ++i) {
            auto* area = dynamic_cast<TAreaInfo*>(outline->Items(i)->Data);
            if (!area || outline->Items(i)->GetLevel() != 2 || area->CropCode == QLatin1String("#") || area->CropCode == QLatin1String("@"))
                continue;
            if (!pick && !wanted.contains(QString::number(area->PdkID) + QLatin1Char('|') + area->CropCode))
                continue;
            outline->SetSelectedItem(i);
            outline->ToggleNodeSelect();
            outline->Click();
            ++ticked;
        }
        Find<TBitBtn>(&wizard, "Next")->Click();
        auto* fert = WizardForm ? dynamic_cast<TFertPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        if (!fert) {
            std::printf("wizard Finish: the fertiliser page did not open\n");
            return;
        }
        if (pick)
            for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
                const TAreaInfo* a = WizardData.AreaList->Items(i);
                job.Areas.push_back({a->PdkID, a->CropCode, a->CropID, a->VarietyID, a->WorkedArea});
            }
        TDataSet* rows = fert->NewRecs;
        rows->Append();
        rows->FieldByName("ConID")->SetAsInteger(job.ConID);
        rows->FieldByName("Rate")->SetAsFloat(job.Rate);
        rows->Post();
        const double cpu = ThreadCpuSeconds();
        Find<TBitBtn>(&wizard, "Commit")->Click();
        state->FinishCpu = ThreadCpuSeconds() - cpu;
        Find<TButton>(&wizard, "Cancel")->Click();
    };
    run.Handler.Answers.push_back([state, drive](TModalRequest& request) -> std::optional<TModalResult> {
        if (!state->Current)
            return std::nullopt;
        // The fertiliser carries no batch: it goes on without one, as a user answers.
        if (request.Kind == mkMessage && request.Text.contains(QLatin1String("require storage locations")))
            return mrYes;
        if (request.Kind == mkForm && request.Form && request.Name == QLatin1String("WizardForm")) {
            drive(*request.Form);
            return mrCancel;
        }
        return std::nullopt;
    });
    const auto finish = [state](TJob& job) {
        state->Current = &job;
        TDateTime date = job.Day;
        state->Posted = ShowPadWizard(date, job.Season, -999);
        state->Current = nullptr;
    };

    // Puts the dataset back as it was before the first Finish: the records written since and their
    // allocations removed, the totals rows of the job's paddocks and the day's diary row as they were
    // (a Finish writes nothing else into the dataset: the check below lists the tables it grew).
    const auto restore = [db, state](const TJob& job, const QString& name) {
        const QString year = QLatin1Char('\'') + job.Season + QLatin1Char('\'');
        PeerExec(db, QStringLiteral("BEGIN IMMEDIATE"));
        PeerExec(db, QStringLiteral("DELETE FROM YearAlloc WHERE YearPCID IN (SELECT YearPCID FROM FertRecs WHERE %1 AND YearPCID > 0)")
                         .arg(OwnRecords(state->FirstRecord)));
        PeerExec(db, QStringLiteral("DELETE FROM FertRecs WHERE %1").arg(OwnRecords(state->FirstRecord)));
        PeerExec(db, QStringLiteral("DELETE FROM FPYStats WHERE [Year] = %1 AND PdkID IN (%2)").arg(year, job.Paddocks));
        PeerExec(db, QStringLiteral("INSERT INTO FPYStats SELECT * FROM temp.%1FPY").arg(name));
        PeerExec(db, QStringLiteral("DELETE FROM CropStats WHERE [Year] = %1 AND PdkID IN (%2)").arg(year, job.Paddocks));
        PeerExec(db, QStringLiteral("INSERT INTO CropStats SELECT * FROM temp.%1Crop").arg(name));
        PeerExec(db, QStringLiteral("DELETE FROM PA_Diary WHERE TheDate = %1").arg(job.Day, 0, 'f', 0));
        PeerExec(db, QStringLiteral("INSERT INTO PA_Diary SELECT * FROM temp.%1Diary").arg(name));
        PeerExec(db, QStringLiteral("COMMIT"));
    };
    const auto keysOf = [](TJob& job) {
        QStringList keys, paddocks;
        for (const TJobArea& a : job.Areas) {
            keys << QStringLiteral("(%1, '%2')").arg(a.PdkID).arg(a.CropCode);
            paddocks << QString::number(a.PdkID);
        }
        job.AreaKeys = keys.join(QStringLiteral(", "));
        job.Paddocks = paddocks.join(QStringLiteral(", "));
    };

    // The check, before anything is timed: the first Finish of a job ticks its areas on the area page
    // (the first the page lists); the season's totals rows and the day's diary row are saved before
    // it, and those of the job's paddocks are what each later round is given back.
    const auto check = [=](TJob& job, const QString& name, const char* title) {
        const auto before = TableCounts(db);
        PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1AllFPY").arg(name));
        PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1AllCrop").arg(name));
        PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1AllDiary").arg(name));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE %1AllFPY AS SELECT * FROM FPYStats WHERE [Year] = '%2'").arg(name, job.Season));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE %1AllCrop AS SELECT * FROM CropStats WHERE [Year] = '%2'").arg(name, job.Season));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE %1AllDiary AS SELECT * FROM PA_Diary WHERE TheDate = %2").arg(name).arg(job.Day, 0, 'f', 0));
        finish(job);
        keysOf(job);
        if (job.Areas.empty() || !state->Posted) {
            std::printf("wizard Finish (%s): no job was posted\n", title);
            return;
        }
        const QStringList project = Written(db, job, state->FirstRecord);
        const auto after = TableCounts(db);
        QStringList grown;
        for (const auto& [table, count] : after)
            if (before.count(table) && before.at(table) != count)
                grown << QStringLiteral("%1 %2").arg(table).arg(count - before.at(table));
        // The rows as they were before, over the job's paddocks.
        PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1FPY").arg(name));
        PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1Crop").arg(name));
        PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1Diary").arg(name));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE %1FPY AS SELECT * FROM temp.%1AllFPY WHERE PdkID IN (%2)").arg(name, job.Paddocks));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE %1Crop AS SELECT * FROM temp.%1AllCrop WHERE PdkID IN (%2)").arg(name, job.Paddocks));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE %1Diary AS SELECT * FROM temp.%1AllDiary").arg(name));
        restore(job, name);
        PeerFinish(state->PostDb->Handle(), job, state->PeerJob++);
        const QStringList peer = Written(db, job, state->FirstRecord);
        restore(job, name);
        const auto again = TableCounts(db);
        QStringList left;
        for (const auto& [table, count] : again)
            if (before.count(table) && before.at(table) != count)
                left << QStringLiteral("%1 %2").arg(table).arg(count - before.at(table));
        std::printf("wizard Finish (%s): %lld areas, %s; tables the Finish grew: %s; left grown after the clean-up: %s\n", title,
                    qlonglong(job.Areas.size()),
                    project == peer ? "the records and totals equal the peer's" : "the records or totals differ from the peer's",
                    qPrintable(grown.join(QStringLiteral(", "))), left.isEmpty() ? "none" : qPrintable(left.join(QStringLiteral(", "))));
        if (project != peer)
            for (qsizetype i = 0; i < std::max(project.size(), peer.size()); ++i)
                if (project.value(i) != peer.value(i)) {
                    std::printf("  first difference at line %lld: project %s, peer %s\n", qlonglong(i), qPrintable(project.value(i)),
                                qPrintable(peer.value(i)));
                    break;
                }
    };
    const auto ensure = [=](TJob& job) {
        if (job.Areas.empty())
            check(job, &job == &state->Big ? QStringLiteral("WizBig") : QStringLiteral("WizOne"), &job == &state->Big ? "500 paddocks" : "1 paddock");
    };
    run.Checks.push_back({"wizard Finish", [=] {
                              ensure(state->Big);
                              ensure(state->One);
                          }});

    for (const auto& [name, title, job] : {std::tuple{QStringLiteral("WizBig"), "wizard Finish, 500 paddocks (a fixed job)", &state->Big},
                                           std::tuple{QStringLiteral("WizOne"), "wizard Finish, 1 paddock", &state->One}}) {
        TJob* j = job;
        const QString n = name;
        run.Bench.Add({title,
                       {[=] {
                            ensure(*j);
                            restore(*j, n);
                        },
                        [=] { finish(*j); }, [state] { return state->FinishCpu; }},
                       {[=] {
                            ensure(*j);
                            restore(*j, n);
                        },
                        [=] { PeerFinish(state->PostDb->Handle(), *j, state->PeerJob++); }},
                       j == &state->Big ? 5 : 9,
                       j == &state->Big ? "5x; flat from 1x to 10x (growth under 1.5)" : "measured"});
    }
    run.Done.push_back([=] {
        if (!state->Big.Areas.empty())
            restore(state->Big, QStringLiteral("WizBig"));
        if (!state->One.Areas.empty())
            restore(state->One, QStringLiteral("WizOne"));
    });
}

const int wizardFinishRowsRegistered = ScaleRows::Register(&AddWizardFinishRows);

} // namespace
