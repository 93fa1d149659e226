// The planned irrigation worksheet from the diary's "Irrigation Plans Worksheet...": a row per paddock
// and water source with its hours, application and output in all and per hour, a paddock's area once
// however many records its row holds, per-hour cells left blank without hours, and the bands of
// manual tasks, machines, operators and notes only when the job has them.

#include "Cropping/Entry/IrriPanel.h"
#include "Cropping/Reports/qrep_IrrigationWorkSheet.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Platform/Data/DBTables.h"
#include "tests/Cropping/Reports/CroppingReportsFixture.h"

namespace {

const TDateTime IrriDay = EncodeDate(2005, 3, 12);

// A bore of 50 kilolitres an hour at 20 an hour.
class IrrigationWorkSheet : public CroppingReportsFixture {
protected:
    void SetUp() override
    {
        CroppingReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetIsMetric(true);
        CreateGlobalAreaUnitObject();
        Saved = ProgramOptions;
        ProgramOptions.Irrigation = true;
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, Output, UnitID, Ho, Cost) VALUES (1, 71, 'Bore', 50, 7, 'H', 20)"));
    }
    void TearDown() override
    {
        ProgramOptions = Saved;
        CroppingReportsFixture::TearDown();
    }
    // The bore for 4 hours over Creek and Flat as a plan; the job.
    int PlanIrrigation()
    {
        RunWizard("Irrigation", {21, 22}, [](TForm&) {
            auto* page = dynamic_cast<TIrriPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr);
            page->NewRecs->Append();
            page->NewRecs->FieldByName("PumpID")->SetAsInteger(71);
            page->NewRecs->FieldByName("Hours")->SetAsFloat(4);
            page->NewRecs->Post();
        }, IrriDay, "rbPlan");
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM IrriRecs")).toInt();
    }
    // The worksheet from the diary's command on the job's first record.
    void FromDiary()
    {
        TPadViewForm* view = Diary(IrriDay);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IrrigationPlansWorksheet1->Visible());
        ASSERT_TRUE(view->IrrigationPlansWorksheet1->Enabled()) << "a planned irrigation record is chosen";
        Text.clear();
        view->IrrigationPlansWorksheet1->trigger();
    }
    TProgramOptions Saved;
};

TEST_F(IrrigationWorkSheet, ARowPerPaddockAndWaterSource)
{
    const int job = PlanIrrigation();
    ASSERT_EQ(Rows(QStringLiteral("SELECT PdkID, Hours, TotOp, AppRate FROM IrriRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|4|150|0.5"), QStringLiteral("22|4|50|0.5")}));
    struct Case {
        const char* what;
        const char* change;
        const char* creek;
        const char* flat;
    };
    const Case cases[] = {
        {"as planned", nullptr, "Creek 30.0 Bore 4.0 0.1 37.5 150.0 0.5", "Flat 10.0 Bore 4.0 0.1 12.5 50.0 0.5"},
        // A second record of Creek on another crop of the paddock joins its row: hours and output add up,
        // the paddock's area counts once.
        {"two records of a paddock",
         "INSERT INTO IrriRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, PumpID, Hours, TotOp, AppRate, UnitID, TotCst, URI) "
         "SELECT ClientID, JobNo, TheDate, [Year], PdkID, 'A', Area, PABRID, PumpID, Hours, TotOp, AppRate, UnitID, TotCst, 'x' FROM IrriRecs WHERE PdkID = 21",
         "Creek 30.0 Bore 8.0 0.1 37.5 300.0 0.5", "Flat 10.0 Bore 4.0 0.1 12.5 50.0 0.5"},
        // No hours: nothing to divide by, so the per-hour cells stay blank.
        {"no hours", "UPDATE IrriRecs SET Hours = 0 WHERE PdkID = 22", "Creek 30.0 Bore 8.0 0.1 37.5 300.0 0.5", "Flat 10.0 Bore 0.0 50.0 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change)
            Exec(QString::fromLatin1(c.change));
        FromDiary();
        EXPECT_EQ(LineStarting(QStringLiteral("Creek")), QString::fromLatin1(c.creek)) << Text.toStdString();
        EXPECT_EQ(LineStarting(QStringLiteral("Flat")), QString::fromLatin1(c.flat));
        EXPECT_TRUE(Text.contains(QStringLiteral("Total Output(KiloLitres / Hr)"))) << Text.toStdString();
        EXPECT_TRUE(Text.contains(QStringLiteral("JOB DATE : Sat. 12 March 2005")));
        for (const char* band : {"Manual Task(s):", "Machine/Operation(s):", "Operator(s):", "JOB NOTES:"})
            EXPECT_FALSE(Text.contains(QString::fromLatin1(band))) << band << " without any";
        delete PadViewForm();
        delete Main;
        Main = nullptr;
    }
    EXPECT_GT(job, 0);
}

TEST_F(IrrigationWorkSheet, TheJobsTasksMachinesOperatorsAndNotes)
{
    const int job = PlanIrrigation();
    Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, %1, 'Open the east valve first')").arg(job));
    Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, MethodID, Hours, WorkRecsKey, URI) "
                        "VALUES (1, %1, %2, '2005', 21, '#', 30, -1, 301, 2, 9001, 'm1')")
             .arg(job)
             .arg(IrriDay));
    Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, URI) VALUES (1, 9001, 7, 2, 50, 'l1')"));
    TIrrigationWorkForm form(nullptr);
    form.OpenJob(job, false);
    form.QR.Preview();
    EXPECT_EQ(LineStarting(QStringLiteral("Machine/Operation(s):")), QStringLiteral("Machine/Operation(s): Tractor.")) << Text.toStdString();
    EXPECT_EQ(LineStarting(QStringLiteral("Operator(s):")), QStringLiteral("Operator(s): Sam."));
    EXPECT_EQ(LineStarting(QStringLiteral("JOB NOTES:")), QStringLiteral("JOB NOTES: Open the east valve first"));
    EXPECT_FALSE(Text.contains(QStringLiteral("Manual Task(s):")));

    const int before = Previews;
    ShowIrrigationWorkSheet(0, false);
    EXPECT_EQ(Previews, before) << "no job, no worksheet";
}

TEST(IrrigationWorkSheetCells, PerHourValuesNeedHours)
{
    for (const auto& [value, hours, text] : {std::tuple{150.0, 4.0, "37.5"}, std::tuple{0.5, 4.0, "0.1"}, std::tuple{50.0, 0.0, ""}})
        EXPECT_EQ(TIrrigationWorkForm::PerHourText(value, hours), QString::fromLatin1(text)) << value << " / " << hours;
}

} // namespace
