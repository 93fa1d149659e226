// Copying activities from the Paddock Activities Diary's "Copy Activities..." to other areas: the jobs
// the copies fall into, costs and hours scaled to the target's area, the spray row of a copied
// chemical, and the messages that keep the dialog open.

#include "Cropping/Entry/PadView.h"
#include "Cropping/View/PadCopy.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Menus.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "tests/Shared/CropAreas/JobFaults.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Cropping/View/WizardPostFixture.h"

#include <QScopeGuard>

namespace {

const TDateTime PadCopySourceDay = EncodeDate(2005, 3, 12);
const TDateTime PadCopyTargetDay = EncodeDate(2006, 4, 20);

// Beside the diary's paddocks, "Two" (2 ha) and "Five" (5 ha); a spreader costing 20 (machine), 5
// (fuel) and 10 (labour) a hectare; a second fertiliser.
class PadCopy : public WizardPostFixture {
protected:
    void SetUp() override
    {
        WizardPostFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [id, name, size] : {std::tuple{24, "Two", 2}, std::tuple{25, "Five", 5}}) {
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, %3, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(size));
            for (const char* season : {"2005", "2006"})
                Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '%2')").arg(id).arg(QString::fromLatin1(season)));
        }
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, 302, 'Spreader', False, 0, 20, 'A', 5, 'A', 10, 'A', 0, 'A', True)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, DefaultRate, CurrentlyInUse) "
                            "VALUES (1, 502, 'Super', 1, 200, 3, 2, 80, True)"));
    }
    void TearDown() override
    {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = nullptr;
        WizardPostFixture::TearDown();
    }

    // The diary docked anew from the main window's F7 on the date, the first row chosen.
    TPadViewForm* Diary(TDateTime date)
    {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
        auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
        EXPECT_NE(f7, nullptr);
        if (!f7)
            return nullptr;
        f7->SetEnabled(true);
        f7->trigger();
        TPadViewForm* view = PadViewForm();
        EXPECT_NE(view, nullptr);
        if (view) {
            DiarySelectedYear() = QString::number(YearOfDate(date));
            view->GotoDate(date);
            view->RecList->SetRow(1);
            view->UpdateDiaryCommands();
        }
        return view;
    }

    // Urea at 100 kg/ha and Super at 50 kg/ha in one job on the paddock; the job.
    int PostTwoFertilisers(int pdk)
    {
        RunWizard("Fertiliser Applications", {pdk}, [](TForm&) {
            EnterFertiliser(501, 100);
            EnterFertiliser(502, 50);
        }, PadCopySourceDay);
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM FertRecs")).toInt();
    }
    // The spreader for the hours on the paddock; the job.
    int PostSpreader(int pdk, double hours)
    {
        RunWizard("Machinery Operations", {pdk}, [hours](TForm&) {
            auto* page = dynamic_cast<TMachPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr);
            page->NewRecs->Append();
            page->NewRecs->FieldByName("MethodID")->SetAsInteger(302);
            page->NewRecs->FieldByName("Hours")->SetAsFloat(hours);
            page->NewRecs->Post();
        }, PadCopySourceDay);
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM MachRecs")).toInt();
    }
    // The herbicide, litres in all, on the paddock; the job.
    int PostHerbicide(int pdk, double litres) { return PostChemical({pdk}, 601, litres, PadCopySourceDay); }

    // The copy dialog from the diary's command, every offered activity chosen, the areas picked, then
    // what the dialog is asked to do.
    void CopyFromDiary(const std::vector<int>& targets, bool link, TDateTime sourceDay = PadCopySourceDay,
                       const std::function<void(TPadCopyForm&)>& apply = {})
    {
        TPadViewForm* view = Diary(sourceDay);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->CopyRecords->Visible() && view->CopyRecords->Enabled());
        TTestScript script;
        script.ExpectForm(QStringLiteral("PadCopyForm")).Do([&](TForm& f) {
            auto& form = static_cast<TPadCopyForm&>(f);
            EXPECT_FALSE(form.btnApply->isEnabled()) << "nothing chosen yet";
            form.SelectAll->Click();
            EXPECT_EQ(form.SelectAll->Caption(), QStringLiteral("S&elect None"));
            form.edTheDate->SetValue(PadCopyTargetDay);
            EXPECT_EQ(form.edSeason->Text(), QStringLiteral("2006"));
            form.cbLinkJobs->SetChecked(link);
            form.ChooseAreas->Click();
            EXPECT_EQ(form.TargetAreas().Count(), int(targets.size()));
            ASSERT_TRUE(form.btnApply->isEnabled());
            if (apply)
                apply(form);
            else
                form.btnApply->Click();
        });
        script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([&](TForm& form) {
            auto& page = static_cast<TAreaPanelForm&>(form);
            for (int pdk : targets)
                MarkNode(page.moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        }).Click(QStringLiteral("btOK"));
        view->CopyRecords->trigger();
        script.Verify();
    }

    TScafoldForm* Main = nullptr;
};

// Two records of one job to three areas: one new job for all six copies when linked, one per area
// when not; the copies dated, seasoned and sized by their target, and the diary moved to them.
TEST_F(PadCopy, TwoRecordsOfAJobToThreeAreasMakeOneJobLinkedOrOneEachUnlinked)
{
    for (const auto& [link, jobs] : {std::pair{true, 1}, std::pair{false, 3}}) {
        SCOPED_TRACE(link ? "linked" : "unlinked");
        Exec(QStringLiteral("DELETE FROM FertRecs"));
        const int source = PostTwoFertilisers(24);
        ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo = %1").arg(source)).toInt(), 2);
        CopyFromDiary({21, 22, 23}, link);
        const QString copies = QStringLiteral(" FROM FertRecs WHERE JobNo <> %1").arg(source);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*)") + copies).toInt(), 6);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo)") + copies).toInt(), jobs);
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, COUNT(*), MIN(Area), MIN([Year]), MIN(TheDate) = %1, MAX(TheDate) = %1") .arg(PadCopyTargetDay) + copies +
                       QStringLiteral(" GROUP BY PdkID ORDER BY PdkID")),
                  (QStringList{QStringLiteral("21|2|30|2006|-1|-1"), QStringLiteral("22|2|10|2006|-1|-1"), QStringLiteral("23|2|10|2006|-1|-1")}));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT URI) FROM FertRecs")).toInt(), 8) << "every copy has a URI of its own";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PA_Diary WHERE TheDate = %1").arg(PadCopyTargetDay)).toInt(), 1)
            << "the copies' day is in the diary";
        TDateTime shown = 0;
        ASSERT_TRUE(PadViewForm()->GetSelectedDate(shown));
        EXPECT_EQ(shown, PadCopyTargetDay) << "the diary relocates to the copies";
    }
}

// The copy is one transaction: a failure at any row it writes (a copied record, a paddock-season's
// totals, a key taken), answered Abort or Ignore, leaves the dataset as it was
// and the dialog open; once the failure is gone the same copy writes every record, and the totals it
// leaves are those a full recalculation of each paddock-season gives.
TEST_F(PadCopy, AFailureAnywhereInTheCopyLeavesNothingOfIt)
{
    using TestSupport::TWriteKind;
    const int source = PostTwoFertilisers(24);
    const QStringList tables{QStringLiteral("FertRecs"), QStringLiteral("FPYStats"), QStringLiteral("CropStats"), QStringLiteral("PA_Diary"),
                             QStringLiteral("Formulae")};
    const auto state = [&] {
        QStringList all;
        for (const QString& t : tables)
            all << t << Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(t));
        return all;
    };
    const QStringList before = state();
    struct Fault {
        const char* table;
        TWriteKind kind;
        int nth;
    };
    std::vector<Fault> faults;
    for (int n = 1; n <= 6; ++n)
        faults.push_back({"FertRecs", TWriteKind::Insert, n});
    // The paddock-seasons' totals of the first and last target; the keys of the new jobs (taken at
    // once); the diary's flags of the copies' day.
    for (const Fault f : {Fault{"FPYStats", TWriteKind::Update, 1}, Fault{"FPYStats", TWriteKind::Update, 3}, Fault{"Formulae", TWriteKind::Update, 1},
                          Fault{"PA_Diary", TWriteKind::Insert, 1}})
        faults.push_back(f);
    for (const Fault& f : faults)
        for (const TModalResult answer : {mrAbort, mrIgnore}) {
            SCOPED_TRACE(QStringLiteral("%1 row %2 %3").arg(QString::fromLatin1(f.table)).arg(f.nth).arg(answer == mrAbort ? "Abort" : "Ignore").toStdString());
            const auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(f.table), f.kind, f.nth);
            bool shown = false;
            CopyFromDiary({21, 22, 23}, false, PadCopySourceDay, [&](TPadCopyForm& form) {
                TTestScript trap;
                trap.ExpectMessage(QStringLiteral("disk full")).Answer(answer).Always();
                bool aborted = false;
                try {
                    form.btnApply->Click();
                } catch (const EAbort&) {
                    aborted = true;
                }
                shown = !trap.Log().isEmpty();
                EXPECT_GE(fault->Counted(), f.nth) << "the copy writes the row";
                EXPECT_TRUE(shown) << "a failed write is reported";
                if (shown) {
                    if (answer == mrAbort) {
                        EXPECT_TRUE(aborted) << "Abort ends the copy";
                    }
                    EXPECT_NE(form.ModalResult(), mrOk) << "the dialog stays open";
                    EXPECT_EQ(state().join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString()) << "nothing of the copy is kept";
                }
                form.btnClose->Click();
            });
        }

    CopyFromDiary({21, 22, 23}, false);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo <> %1").arg(source)).toInt(), 6);
    const QString totals = QStringLiteral("SELECT PdkID, [Year], Fert, Total FROM FPYStats WHERE PdkID IN (21, 22, 23) ORDER BY PdkID, [Year]");
    const QString crops = QStringLiteral("SELECT PdkID, [Year], CropCode, FertCost FROM CropStats WHERE PdkID IN (21, 22, 23) ORDER BY PdkID, [Year], CropCode");
    const QStringList copied = Rows(totals) + Rows(crops);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FPYStats WHERE PdkID IN (21, 22, 23) AND [Year] = '2006' AND Fert > 0")).toInt(), 3);
    for (const int pdk : {21, 22, 23})
        RecalcPaddockSeasonTotals(pdk, QStringLiteral("2006"));
    EXPECT_EQ(Rows(totals) + Rows(crops), copied) << "the totals a full recalculation gives";
}

// A copy keeps every value of its source but those a copy gives itself: the keys, the job, the target,
// date, season, area and cost, a new URI and GUID, and the links a copy clears (season share, map,
// export state, batch).
TEST_F(PadCopy, ACopyKeepsTheSourcesOtherValues)
{
    const int source = PostTwoFertilisers(24);
    Exec(QStringLiteral("UPDATE FertRecs SET Cost = ConID * 2, MixID = ConID + 7, RemoteGUID = 'remote', YearPCID = 9, MapID = 8, "
                        "ExportStatusCode = 'X', BatchID = 7, BatchNo = 'B7', Applied = True WHERE JobNo = %1")
             .arg(source));
    const QString kept = QStringLiteral("SELECT ConID, Rate, Cost, MixID, CropID, VarietyID, RemoteGUID FROM FertRecs WHERE %1 ORDER BY ConID");
    const QStringList sourceValues = Rows(kept.arg(QStringLiteral("JobNo = %1").arg(source)));
    ASSERT_EQ(sourceValues.size(), 2);
    CopyFromDiary({21, 22}, false);
    for (const int pdk : {21, 22}) {
        SCOPED_TRACE(pdk);
        const QString copies = QStringLiteral("JobNo <> %1 AND PdkID = %2").arg(source).arg(pdk);
        EXPECT_EQ(Rows(kept.arg(copies)), sourceValues);
        EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, PABRID, YrPercent, YearPCID IS NULL, MapID IS NULL, ExportStatusCode IS NULL, BatchID IS NULL, "
                                      "BatchNo IS NULL, GUID IS NULL, dbPostUser IS NULL FROM FertRecs WHERE %1 AND Applied = False")
                           .arg(copies)),
                  QStringList(2, QStringLiteral("1|0|100|-1|-1|-1|-1|-1|0|0")));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT GUID) FROM FertRecs WHERE JobNo <> %1").arg(source)).toInt(), 4)
        << "every copy has a GUID of its own";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo <> %1 AND GUID IN (SELECT GUID FROM FertRecs WHERE JobNo = %1)").arg(source))
                  .toInt(),
              0);
}

// Costs are scaled from the source's area to the target's: machinery from its rates per area and its
// hours by area; a chemical and a fertiliser from the cost before it was shared over seasons.
TEST_F(PadCopy, CostsAndHoursScaleToTheTargetArea)
{
    struct Case {
        const char* what;
        std::function<int()> post;
        const char* table;
        const char* adjust; // applied to the source before the copy
        const char* columns;
        const char* expected;
    };
    const Case cases[] = {
        {"machinery 2 ha, 4 hours", [this] { return PostSpreader(24, 4); }, "MachRecs", nullptr, "Area, Hours, Labour, Fuel, OHeads, TotCst",
         "5|10|10|5|20|175"},
        {"chemical 2 ha costing 300", [this] { return PostHerbicide(24, 30); }, "ChemRecs", nullptr, "Area, TotCst, YrPercent", "5|750|100"},
        {"chemical carried at 50 %", [this] { return PostHerbicide(24, 30); }, "ChemRecs", "TotCst = 150, YrPercent = 50", "Area, TotCst, YrPercent",
         "5|750|100"},
        {"fertiliser 2 ha", [this] { return PostTwoFertilisers(24); }, "FertRecs", "TotCst = 7", "Area, TotCst", "5|17.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"MachRecs", "ChemRecs", "FertRecs"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        const int source = c.post();
        const QString table = QString::fromLatin1(c.table);
        if (c.adjust)
            Exec(QStringLiteral("UPDATE %1 SET %2 WHERE JobNo = %3").arg(table, QString::fromLatin1(c.adjust)).arg(source));
        if (table == QLatin1String("FertRecs"))
            Exec(QStringLiteral("DELETE FROM FertRecs WHERE ConID = 502"));
        CopyFromDiary({25}, false);
        EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM %2 WHERE JobNo <> %3").arg(QString::fromLatin1(c.columns), table).arg(source)),
                  QStringList{QString::fromLatin1(c.expected)});
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE JobNo = %2").arg(table).arg(source)).toInt(), 1) << "the source stays";
    }
}

// A chemical whose job has no spray row: the source's records get a row of 50 water, band and
// configuration 100 per cent, and the copy a spray row of its own copied from it. A job with a row
// gives the copy its own copy of that row.
TEST_F(PadCopy, ACopiedChemicalGetsASprayRowOfItsOwn)
{
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "no spray row" : "with its spray row");
        for (const char* t : {"ChemRecs", "ChemRecsSpray", "ChemRecsWeather", "ChemRecsTgt"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        const int source = PostHerbicide(24, 30);
        const int sourceSpray = Scalar(QStringLiteral("SELECT SprayID FROM ChemRecs WHERE JobNo = %1").arg(source)).toInt();
        if (missing)
            Exec(QStringLiteral("DELETE FROM ChemRecsSpray"));
        else
            Exec(QStringLiteral("UPDATE ChemRecsSpray SET WaterRate = 80, BandPc = 60"));
        // Two target areas: the source job gets at most one new row, the copy on each area one of its own.
        CopyFromDiary({21, 25}, false);
        const int newSource = Scalar(QStringLiteral("SELECT SprayID FROM ChemRecs WHERE JobNo = %1").arg(source)).toInt();
        EXPECT_EQ(newSource != sourceSpray, missing) << "only a job without its row gets a new one";
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, COUNT(DISTINCT SprayID), SUM(IIf(SprayID = %2, 1, 0)) FROM ChemRecs WHERE JobNo <> %1 GROUP BY PdkID "
                                      "ORDER BY PdkID")
                           .arg(source)
                           .arg(newSource)),
                  (QStringList{QStringLiteral("21|1|0"), QStringLiteral("25|1|0")}))
            << "each area's copy has a spray row of its own";
        const QString water = missing ? QStringLiteral("50|100|100") : QStringLiteral("80|60|100");
        EXPECT_EQ(Rows(QStringLiteral("SELECT WaterRate, BandPc, ConfigPc FROM ChemRecsSpray ORDER BY SprayID")), (QStringList{water, water, water}))
            << "the source's row and the two copies' rows, and no other";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsTgt")).toInt(), 0) << "targets are not copied";
    }
}

// A sowing of two varieties of oats on Two, Yarran the main crop and Bimbil beside it under the same crop
// code, copied to Five: both copies take the code the main crop got there, and only the main crop
// makes a crop row.
TEST_F(PadCopy, ASecondVarietyOfASowingTakesTheCodeOfItsJobsMainCrop)
{
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 905, 'Oats', 'Cereal')"));
    for (const auto& [id, name] : {std::pair{9051, "Yarran"}, std::pair{9052, "Bimbil"}})
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, %1, 905, '%2', True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name)));
    for (const auto& [variety, main] : {std::pair{9051, true}, std::pair{9052, false}})
        Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, WorkedArea, TotCst, "
                            "YrPercent, MainCrop, PABRID, URI) VALUES (1, 700, %1, '2005', 24, 'B', 905, %2, 2, 2, 100, 100, %3, 0, 's%2')")
                 .arg(double(PadCopySourceDay))
                 .arg(variety)
                 .arg(main ? QStringLiteral("True") : QStringLiteral("False")));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 24, '2005', 'B', 905, 9051, 2, "
                        "True)"));
    // The paddock-season view's sowing grid offers each variety's record.
    TCopyInfoList offered;
    BuildListFromQuery(QStringLiteral("CropRecs"), offered, false);
    const auto free = qScopeGuard([&offered] { FreeCopyInfoList(offered); });
    ASSERT_EQ(offered.size(), 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadCopyForm")).Do([&](TForm& f) {
        auto& form = static_cast<TPadCopyForm&>(f);
        form.SelectAll->Click();
        EXPECT_EQ(form.SelectedCount(), 2) << "both varieties offered";
        form.edTheDate->SetValue(PadCopyTargetDay);
        form.ChooseAreas->Click();
        form.btnApply->Click();
    });
    script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([&](TForm& form) {
        MarkNode(static_cast<TAreaPanelForm&>(form).moUnCroppedAreas, [](const TAreaInfo& area) { return area.PdkID == 25; });
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowCopyActivities(offered, QStringLiteral("2005"), 1, -999));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, CropCode, MainCrop, Area FROM CropRecs WHERE PdkID = 25 ORDER BY VarietyID")),
              (QStringList{QStringLiteral("9051|A|True|5"), QStringLiteral("9052|A|False|5")}))
        << "both varieties under one crop code";
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, CropID, VarietyID FROM CropStats WHERE PdkID = 25 AND [Year] = '2006'")),
              QStringList{QStringLiteral("A|905|9051")})
        << "one crop row, the main crop's";
}

// The dialog stays open, writing nothing, while activities or areas are missing; an empty list is
// refused before the dialog opens; "More Info" names what is not copied.
TEST_F(PadCopy, MissingActivitiesOrAreasKeepTheDialogOpen)
{
    const int source = PostTwoFertilisers(24);
    TPadViewForm* view = Diary(PadCopySourceDay);
    ASSERT_NE(view, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadCopyForm")).Do([&](TForm& f) {
        auto& form = static_cast<TPadCopyForm&>(f);
        EXPECT_EQ(form.ActivityGrid->RowCount(), 3) << "the two products of the job";
        EXPECT_EQ(form.ActivityGrid->Cells(1, 1), QStringLiteral("Urea"));
        form.ChooseAreas->Click();
        form.btnApplyClick();
        form.ToggleRow(1);
        EXPECT_EQ(form.SelectedCount(), 1);
        form.btnApplyClick();
        form.Invert->Click();
        EXPECT_EQ(form.SelectedCount(), 1) << "the other row";
        EXPECT_TRUE(form.RowSelected(2));
        form.btnInfo->Click();
        EXPECT_EQ(form.ModalResult(), mrNone);
        form.btnClose->Click();
    });
    script.ExpectMessage(QStringLiteral("Please select some Activities to copy before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please select some Activities to copy before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please select some Area(s) (Step 3)")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Staff and Contract labour detail records")).Answer(mrOk);
    view->CopyRecords->trigger();
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo <> %1").arg(source)).toInt(), 0);

    TCopyInfoList empty;
    TTestScript none;
    none.ExpectMessage(QStringLiteral("No Activities were found for copying.")).Answer(mrOk);
    EXPECT_FALSE(ShowCopyActivities(empty, QString(), 0, -999));
    none.Verify();
}

// Into a budget: the timing moves the date, the budget's season the year, the budget's periods the day.
TEST(PadCopyBudgetDates, TimingSeasonAndPeriodGiveTheBudgetDate)
{
    struct Case {
        TDateTime source;
        int timing;
        bool monthly;
        int sourceSeason, budgetSeason;
        TDateTime start, end, expected;
    };
    const Case cases[] = {
        {EncodeDate(2008, 3, 15), 2, true, 2008, 2010, EncodeDate(2010, 1, 1), EncodeDate(2010, 12, 1), EncodeDate(2010, 5, 1)},
        {EncodeDate(2008, 3, 15), -6, true, 2008, 2010, EncodeDate(2010, 1, 1), EncodeDate(2010, 12, 1), EncodeDate(2010, 1, 1)},
        {EncodeDate(2008, 11, 15), 3, true, 2008, 2010, EncodeDate(2010, 1, 1), EncodeDate(2010, 12, 1), EncodeDate(2010, 12, 1)},
        {EncodeDate(2008, 2, 29), 0, true, 2008, 2009, EncodeDate(2009, 1, 1), EncodeDate(2009, 12, 1), EncodeDate(2009, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateToStr(c.source).toStdString() + " by " + std::to_string(c.timing));
        EXPECT_EQ(BudgetCopyDate(c.source, c.timing, c.monthly, c.sourceSeason, c.budgetSeason, c.start, c.end), c.expected);
    }
}

} // namespace
