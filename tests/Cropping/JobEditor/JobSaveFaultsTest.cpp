// The editor's save of a job of two pages, machinery and manual tasks, each page in a transaction of its
// own: a failure of the second page's labour rows or totals, answered Abort or Ignore, leaves that page
// as it was and says which page was saved; Save again finishes the job with every record once.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Shared/CropAreas/JobFaults.h"

#include <QSet>

namespace {

const TDateTime SaveDay = EncodeDate(2005, 3, 12);

// A job over Creek and Flat of the tractor with Sam and of hand weeding by Jo at 3 a hectare.
class JobSaveFaults : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        PABRState = TPABRState();
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, 601, 'Hand weeding', True, 0, 0, 'A', 0, 'A', 3, 'A', 0, "
                            "'T', True)"));
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 8, 'Jo', 20, True, True)"));
        Job = 5001;
        // The tractor's 4 hours shared by area, at 20 a hectare to run and 5 in fuel, with Sam's hours.
        for (const auto& [pdk, area, key] : {std::tuple{21, 30, 9501}, std::tuple{22, 10, 9502}}) {
            Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, MethodID, MachOpID, Hours, OHeads, Fuel, Labour, "
                                "Contract, TotCst, YrPercent, YearPCID, PABRID, WorkRecsKey, ContractRecsKey, URI) VALUES (1, %1, %2, '2005', %3, '#', %4, 301, 0, "
                                "%5, 20, 5, 0, 0, %6, 100, 0, 0, %7, %8, 'w%3')")
                     .arg(Job)
                     .arg(double(SaveDay))
                     .arg(pdk)
                     .arg(area)
                     .arg(area / 10.0)
                     .arg(25 * area)
                     .arg(key)
                     .arg(key + 10));
            Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, URI) VALUES (1, %1, 7, %2, %3, 'l%1')")
                     .arg(key)
                     .arg(area / 10.0)
                     .arg(area * 2.5));
        }
        for (const auto& [pdk, area, key] : {std::tuple{21, 30, 9601}, std::tuple{22, 10, 9602}}) {
            Exec(QStringLiteral("INSERT INTO ManuRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, MethodID, Hours, Labour, Contract, TotCst, "
                                "YrPercent, YearPCID, PABRID, WorkRecsKey, ContractRecsKey, URI) VALUES (1, %1, %2, '2005', %3, '#', %4, 601, 2, 3, 0, %5, 100, "
                                "0, 0, %6, %7, 'm%3')")
                     .arg(Job)
                     .arg(double(SaveDay))
                     .arg(pdk)
                     .arg(area)
                     .arg(3 * area)
                     .arg(key)
                     .arg(key + 10));
            Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, URI) VALUES (1, %1, 8, 2, 40, 'l%1')").arg(key));
        }
        for (int pdk : {21, 22})
            CalculateTotalsForPaddockSeason(pdk, QStringLiteral("2005"), false);
    }
    void TearDown() override
    {
        PABRState = TPABRState();
        DiaryActionsFixture::TearDown();
    }
    // The row object the diary gives the job's machinery record on Creek.
    std::unique_ptr<TDiaryGridRowInfo> Row() const
    {
        auto row = std::make_unique<TDiaryGridRowInfo>();
        row->JobNo = Job;
        row->TheDate = SaveDay;
        row->RecsID = 10;
        row->Year = QStringLiteral("2005");
        row->PdkID = 21;
        row->CropCode = QStringLiteral("#");
        return row;
    }
    QStringList Records()
    {
        return Rows(QStringLiteral("SELECT 'M', PdkID, OHeads FROM MachRecs WHERE JobNo = %1 ORDER BY PdkID").arg(Job))
               + Rows(QStringLiteral("SELECT 'T', PdkID, Labour FROM ManuRecs WHERE JobNo = %1 ORDER BY PdkID").arg(Job));
    }
    QStringList Labour()
    {
        return Rows(QStringLiteral("SELECT 'M', MachRecs.PdkID, LabrRecs.LabrID FROM LabrRecs INNER JOIN MachRecs ON LabrRecs.WorkRecsKey = MachRecs.WorkRecsKey "
                                   "WHERE MachRecs.JobNo = %1 ORDER BY MachRecs.PdkID")
                            .arg(Job))
               + Rows(QStringLiteral("SELECT 'T', ManuRecs.PdkID, LabrRecs.LabrID FROM LabrRecs INNER JOIN ManuRecs ON LabrRecs.WorkRecsKey = ManuRecs.WorkRecsKey "
                                     "WHERE ManuRecs.JobNo = %1 ORDER BY ManuRecs.PdkID")
                              .arg(Job));
    }
    QStringList Totals()
    {
        return Rows(QStringLiteral("SELECT PdkID, Machinery, Fuel, Labour, Contract, Total FROM FPYStats WHERE [Year] = '2005' ORDER BY PdkID"));
    }
    int Job = 0;
};

TEST_F(JobSaveFaults, ThePageThatFailsKeepsItsOldRecordsAndSaveAgainFinishesTheJob)
{
    struct Case {
        const char* what;
        bool totals; // the totals step fails, else the labour rows
        TModalResult answer;
    };
    for (const Case c : {Case{"labour, Abort", false, mrAbort}, Case{"labour, Ignore", false, mrIgnore}, Case{"totals, Abort", true, mrAbort},
                         Case{"totals, Ignore", true, mrIgnore}}) {
        SCOPED_TRACE(c.what);
        const QStringList recordsBefore = Records();
        const QStringList labourBefore = Labour();
        ASSERT_EQ(recordsBefore.size(), 4);
        TJobFaults faults(OnServer(), OnServer() ? Server->Descriptor() : TavFile);
        int secondKind = 0;
        QString second;
        QStringList afterFailure, labourAfterFailure, totalsAfterFailure, rebuilt;
        const auto row = Row();
        TTestScript script;
        script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) {
            auto& editor = static_cast<TPadEditRecsForm&>(form);
            ASSERT_EQ(editor.Pages.size(), 2u);
            secondKind = editor.Pages[1].RecsID;
            // A new rate on each page: the tractor's machine cost and the task's staff labour.
            for (TPanelForm& page : editor.Pages) {
                TDataSet* rows = page.NewRecs;
                rows->First();
                rows->Edit();
                rows->FieldByName(page.RecsID == 10 ? "OHeads" : "Labour")->SetAsFloat(page.RecsID == 10 ? 22 : 4);
                rows->Post();
            }
            const QString table = secondKind == 10 ? QStringLiteral("MachRecs") : QStringLiteral("ManuRecs");
            const QString rate = secondKind == 10 ? QStringLiteral("OHeads = 22") : QStringLiteral("Labour = 4");
            if (c.totals)
                faults.Refuse(QStringLiteral("FPYStats"), QStringLiteral("UPDATE"), QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2) > 0").arg(table, rate));
            else
                faults.Refuse(QStringLiteral("LabrRecs"), QStringLiteral("INSERT"), QStringLiteral("NEW.LabrID = %1").arg(secondKind == 10 ? 7 : 8));
            second = secondKind == 10 ? QStringLiteral("Machinery") : QStringLiteral("Manual");
            editor.Save->Click();
            EXPECT_TRUE(form.isVisible()) << "the form stays open";
            afterFailure = Records();
            labourAfterFailure = Labour();
            totalsAfterFailure = Totals();
            for (int pdk : {21, 22})
                CalculateTotalsForPaddockSeason(pdk, QStringLiteral("2005"), false);
            rebuilt = Totals();
            faults.Clear();
            editor.Save->Click();
        });
        // Ignored, the page goes on and meets the failure again; Abort ends it at the first.
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(c.answer);
        script.ExpectMessage(QStringLiteral("injected failure")).Always().Answer(c.answer);
        script.ExpectMessage(QStringLiteral("was not saved: its records are as they were.\n\nSaved : "));
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        EXPECT_TRUE(ShowPadEdit(row.get(), nullptr)) << "saved the second time";
        script.Verify();

        // After the failure: the first page new, the second as it was with its labour and totals.
        const QString firstTag = secondKind == 10 ? QStringLiteral("T") : QStringLiteral("M");
        for (const QString& r : afterFailure) {
            const bool first = r.startsWith(firstTag);
            const QString rate = r.section(QLatin1Char('|'), 2);
            if (first)
                EXPECT_EQ(rate, firstTag == QLatin1String("M") ? QStringLiteral("22") : QStringLiteral("4")) << r.toStdString() << ": the first page saved";
            else
                EXPECT_TRUE(recordsBefore.contains(r)) << r.toStdString() << ": the second page's old record";
        }
        EXPECT_EQ(afterFailure.size(), 4) << "no record twice, none lost";
        for (const QString& l : labourBefore)
            if (!l.startsWith(firstTag)) {
                EXPECT_TRUE(labourAfterFailure.contains(l)) << l.toStdString() << ": the second page's labour rows";
            }
        EXPECT_EQ(labourAfterFailure.size(), 4);
        EXPECT_EQ(totalsAfterFailure, rebuilt) << "the totals are those of the records kept";

        // Save again: both pages new, each record and labour row once.
        EXPECT_EQ(Records(), (QStringList{QStringLiteral("M|21|22"), QStringLiteral("M|22|22"), QStringLiteral("T|21|4"), QStringLiteral("T|22|4")}));
        EXPECT_EQ(Labour(), (QStringList{QStringLiteral("M|21|7"), QStringLiteral("M|22|7"), QStringLiteral("T|21|8"), QStringLiteral("T|22|8")}));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecs")).toInt(), 4) << "no labour row left behind";

        // The next case starts from the old rates.
        Exec(QStringLiteral("UPDATE MachRecs SET OHeads = 20"));
        Exec(QStringLiteral("UPDATE ManuRecs SET Labour = 3"));
        for (int pdk : {21, 22})
            CalculateTotalsForPaddockSeason(pdk, QStringLiteral("2005"), false);
    }
}

// The job as a plan converted to actuals, its second page's labour refused and answered Abort: the first
// page is converted under a new job, and Save again converts the second under that same job, so every
// record is there once and no plan record is left.
TEST_F(JobSaveFaults, SaveAgainConvertsTheRestOfAPlanUnderTheSameNewJob)
{
    Exec(QStringLiteral("UPDATE MachRecs SET PABRID = -1"));
    Exec(QStringLiteral("UPDATE ManuRecs SET PABRID = -1"));
    PABRState.ConversionKind = 1;
    auto row = Row();
    row->PABRID = -1;
    row->Mode = 2;
    TJobFaults faults(OnServer(), OnServer() ? Server->Descriptor() : TavFile);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) {
        auto& editor = static_cast<TPadEditRecsForm&>(form);
        ASSERT_EQ(editor.Pages.size(), 2u);
        faults.Refuse(QStringLiteral("LabrRecs"), QStringLiteral("INSERT"), QStringLiteral("NEW.LabrID = %1").arg(editor.Pages[1].RecsID == 10 ? 7 : 8));
        editor.Save->Click();
        EXPECT_TRUE(form.isVisible()) << "the form stays open";
        faults.Clear();
        editor.Save->Click();
    });
    script.ExpectMessage(QStringLiteral("injected failure")).Answer(mrAbort);
    script.ExpectMessage(QStringLiteral("was not saved: its records are as they were.\n\nSaved : "));
    script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
    EXPECT_TRUE(ShowPadEdit(row.get(), nullptr)) << "converted the second time";
    script.Verify();
    const QString jobs = QStringLiteral("SELECT JobNo FROM MachRecs WHERE PABRID = 0 UNION ALL SELECT JobNo FROM ManuRecs WHERE PABRID = 0");
    const QStringList converted = Rows(jobs);
    ASSERT_EQ(converted.size(), 4) << "each record converted once";
    EXPECT_EQ(QSet<QString>(converted.begin(), converted.end()).size(), 1) << "under one new job";
    EXPECT_NE(converted.front(), QString::number(Job));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM MachRecs WHERE PABRID = -1) + (SELECT COUNT(*) FROM ManuRecs WHERE PABRID = -1)")).toInt(), 0)
        << "no plan record left";
}

} // namespace
