// A job of each item page over Creek (30 ha) and Flat (10 ha), with a failure where a real one happens:
// the labour, batch, target or monitoring row of Flat's record (a record of the second area where a
// page has no child rows, the second record where a page writes the first area's only) refused. Answered Abort, nothing of the job is kept and the user is told so; answered
// Ignore, the rest of the job is posted and the totals are those a rebuild gives; a failure that ends
// the transaction itself (a full disk, a lost connection) ends the job, whatever the answer.

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/CmonPanelForm.h"
#include "Cropping/Entry/HarvOtherPanel.h"
#include "Cropping/Entry/HarvPanel.h"
#include "Cropping/Entry/IrriCalc.h"
#include "Cropping/Entry/IrriPanel.h"
#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/ManuPanel.h"
#include "Cropping/Entry/MultiPanelForm.h"
#include "Cropping/Entry/PickHarvMon.h"
#include "Cropping/Entry/SundPanel.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/UnitsList.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Shared/CropAreas/JobFaults.h"

#include <QScopeGuard>

namespace {

// The masters every page costs from: a tractor at 20 a hectare with Sam's labour, hand weeding at 3 a
// hectare, Urea (from the fixture), a herbicide at 10 a litre and its weed, twine at 5 a roll, a bore
// pump at 20 an hour, and a crop of canola on both paddocks with its pests.
class JobFaultsFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, 301, 'Tractor', False, 0, 20, 'A', 5, 'A', 0, 'T', 0, 'T', True)"));
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, 601, 'Hand weeding', True, 0, 0, 'A', 0, 'A', 3, 'A', 0, "
                            "'T', True)"));
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 7, 'Sam', 25, True, True)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, Cost, PurchUnits, ApplUnits, DefaultRate, "
                            "DefaultRateType, CurrentlyInUse) VALUES (1, 602, 'Knockdown', 2, 'H', 10, 6, 6, 2, 0, True)"));
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 701, 'Ryegrass', 2)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, SundUnitId, CurrentlyInUse) VALUES (1, 801, 'Twine', 4, 5, "
                            "0, True)"));
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, Output, UnitID, Ho, Cost) VALUES (1, 71, 'Bore', 50, %1, 'H', 20)")
                 .arg(IrriCalc::unKilolitre));
        // Canola on both paddocks, with its pests, a monitoring item of its harvests and a class.
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, HarvestUnit, HarvestUnitPer, Fodder) VALUES (1, 951, 'Canola', "
                            "'Oilseed', 3, 11, True)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 9511, 951, 'Hyola', True)"));
        for (const auto& [pdk, area] : {std::pair{21, 30}, std::pair{22, 10}}) {
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '2005', 'A', 951, "
                                "9511, %2, True)")
                     .arg(pdk)
                     .arg(area));
            // The sowing that makes the crop, so that a rebuild of the totals keeps its row.
            Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, WorkedArea, TotCst, "
                                "YrPercent, MainCrop, PABRID, URI) VALUES (1, 90, %1, '2005', %2, 'A', 951, 9511, %3, %3, 0, 100, True, 0, 's%2')")
                     .arg(double(EncodeDate(2004, 5, 1)))
                     .arg(pdk)
                     .arg(area));
        }
        for (const auto& [id, name] : {std::pair{801, "Aphids"}, std::pair{802, "Rust"}}) {
            Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, %1, '%2', 1)").arg(id).arg(QString::fromLatin1(name)));
            Exec(QStringLiteral("INSERT INTO PestList (ClientID, CropID, PestID) VALUES (1, 951, %1)").arg(id));
        }
        Exec(QStringLiteral("INSERT INTO HarvMonSel (ClientID, CropID, HarvMonID) VALUES (1, 951, 1)"));
        Exec(QStringLiteral("INSERT INTO HarvestClasses (ClientID, CropID, Class, BasePrice, IsCurrent) VALUES (1, 951, 'C1', 500, True)"));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
        SetIsMetric(true);
        CreateGlobalAreaUnitObject();
    }

    // A new work row with the values, as typed into the page's grid (the caller posts it).
    static TDataSet* Enter(TMultiPanelForm& page, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        TDataSet* rows = page.NewRecs;
        rows->Append();
        for (const auto& [field, value] : values)
            rows->FieldByName(QString::fromLatin1(field))->SetValue(value);
        return rows;
    }
    // A work row's child rows, as its picker leaves them in the work tables.
    static void AddLabour(int key) { ExecuteWorkSQL(QStringLiteral("INSERT INTO LabrRecsWork (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, %1, 7, 4, 100)").arg(key)); }
    static void AddBatch(TDataSet* rows, int key)
    {
        rows->FieldByName("BatchID")->SetAsInteger(key);
        rows->FieldByName("BatchNo")->SetAsString(QStringLiteral("B-12"));
        ExecuteWorkSQL(QStringLiteral("INSERT INTO ChemRecsBatchWork (ClientID, BatchID, BatchNo, BatchPC, Quantity) VALUES (1, %1, 'B-12', 100, 4)").arg(key));
    }

    // One page of the table: the operation and its page, the row entered there, the failure at the
    // second area and the tables the job writes (records first).
    struct TPageCase {
        const char* name;
        const char* operation;
        const char* page;
        std::function<void(TMultiPanelForm&)> fill;
        QString refused; // the table whose row of the second area fails
        QStringList tables;
        bool cropped = false;                              // the crops of the paddocks are chosen, not the paddocks
        std::function<void(TTestScript&)> pickers = {};   // the pickers the row's entry opens
    };
    std::vector<TPageCase> Pages()
    {
        return {
            {"machinery", "Machinery Operations", "Machinery Operations",
             [](TMultiPanelForm& page) {
                 TDataSet* rows = Enter(page, {{"MethodID", 301}, {"Hours", 4}});
                 rows->Post();
                 AddLabour(rows->FieldByName("WorkRecsKey")->AsInteger());
             },
             QStringLiteral("LabrRecs"), {QStringLiteral("MachRecs"), QStringLiteral("LabrRecs")}},
            {"manual tasks", "Manual Tasks", "Manual Tasks",
             [](TMultiPanelForm& page) {
                 TDataSet* rows = Enter(page, {{"MethodID", 601}, {"Hours", 4}});
                 rows->Post();
                 AddLabour(rows->FieldByName("WorkRecsKey")->AsInteger());
             },
             QStringLiteral("LabrRecs"), {QStringLiteral("ManuRecs"), QStringLiteral("LabrRecs")}},
            {"fertiliser", "Fertiliser Applications", "Fertiliser Applications",
             [](TMultiPanelForm& page) {
                 TDataSet* rows = Enter(page, {{"ConID", 501}, {"Rate", 100}});
                 AddBatch(rows, 9501);
                 rows->Post();
             },
             QStringLiteral("ChemRecsBatch"), {QStringLiteral("FertRecs"), QStringLiteral("ChemRecsBatch")}},
            {"chemicals", "Chemical Applications", "Chemical Applications",
             [](TMultiPanelForm& page) {
                 TDataSet* rows = Enter(page, {{"ConID", 602}, {"TotUnits", 40}});
                 const int key = rows->FieldByName("ChemRecsKey")->AsInteger();
                 ExecuteWorkSQL(QStringLiteral("INSERT INTO ChemRecsTgtWork (ClientID, ChemRecsKey, TargetID) VALUES (1, %1, 701)").arg(key));
                 rows->FieldByName("Target")->SetAsString(QStringLiteral("Ryegrass"));
                 rows->Post();
             },
             QStringLiteral("ChemRecsTgt"), {QStringLiteral("ChemRecs"), QStringLiteral("ChemRecsTgt"), QStringLiteral("ChemRecsSpray")}},
            {"sundries", "Sundry Item Consumption", "Sundries Consumed",
             [](TMultiPanelForm& page) {
                 TDataSet* rows = Enter(page, {{"ConID", 801}, {"Quantity", 8}});
                 AddBatch(rows, 9801);
                 rows->Post();
             },
             QStringLiteral("ChemRecsBatch"), {QStringLiteral("SundRecs"), QStringLiteral("ChemRecsBatch")}},
            {"irrigation", "Irrigation", "Irrigation",
             [](TMultiPanelForm& page) {
                 Enter(page, {{"PumpID", 71}, {"Hours", 4}})->Post();
             },
             QStringLiteral("IrriRecs"), {QStringLiteral("IrriRecs")}},
            // Monitoring records are written against the first area: its second record fails.
            {"crop monitoring", "Diseases and Pests Monitoring", "Disease and Pest Counts",
             [](TMultiPanelForm& page) {
                 for (const auto& [pest, reading] : {std::pair{801, 5.5}, std::pair{802, 2.0}})
                     Enter(page, {{"ProblemID", pest}, {"Reading", reading}})->Post();
             },
             QStringLiteral("CMonRecs"), {QStringLiteral("CMonRecs")}, true},
            {"fodder", "Fodder Production", "Fodder Production",
             [](TMultiPanelForm& page) {
                 TDataSet* rows = page.NewRecs;
                 rows->First();
                 rows->Edit();
                 rows->FieldByName("UnitPrice")->SetAsFloat(40);
                 rows->FieldByName("TotUnits")->SetAsFloat(20);
                 rows->Post();
                 dynamic_cast<THarvOtherPanelForm&>(page).Monitoring->Click();
             },
             QStringLiteral("HarvRecsMon"), {QStringLiteral("HarvRecsOther"), QStringLiteral("HarvRecsMon")}, true, MonitoringValue},
            {"harvest", "Harvest Delivery", "Harvest Delivery",
             [](TMultiPanelForm& page) {
                 auto& harvest = dynamic_cast<THarvPanelForm&>(page);
                 Enter(page, {{"Class", QStringLiteral("C1")}, {"TotUnits", 40}})->Post();
                 harvest.QtyPerAreaDlg->Click();
                 harvest.MonitoringDlg->Click();
             },
             QStringLiteral("HarvRecsMon"), {QStringLiteral("HarvRecs"), QStringLiteral("HarvRecsMon")}, true,
             [](TTestScript& script) {
                 script.ExpectForm(QStringLiteral("PickHarvQtyPerAreaForm")).Click(QStringLiteral("OK"));
                 MonitoringValue(script);
             }},
        };
    }

    // The wizard over both paddocks with the page's row and a note, finished (the Finish raising the
    // silent abort when it should), and closed; the step adds how the run's messages are answered.
    void RunJob(const TPageCase& c, bool finishAborts, const std::function<void(TTestScript&)>& messages)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QString::fromLatin1(c.operation));
            OnlyThePrimaryPage(wizard, QString::fromLatin1(c.page));
            FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
            FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
            ChooseAreas(wizard, c.cropped);
            auto* page = dynamic_cast<TMultiPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr) << c.name;
            c.fill(*page);
            WizardData.WizardJobNotes->Add(QStringLiteral("a note of the job"));
            CounterAtFinish = Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt();
            if (finishAborts)
                EXPECT_THROW(Finish(wizard), EAbort) << c.name;
            else
                Finish(wizard);
            PageAfterFinish = WizardForm->CurrentIndex;
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        if (c.pickers)
            c.pickers(script);
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        script.ExpectMessage(QStringLiteral("Please specify")).Always();
        messages(script);
        TDateTime date = EncodeDate(2005, 3, 1);
        Posted = ShowPadWizard(date, QStringLiteral("2005"), -999);
        script.Verify();
    }
    // The job with the second area's row refused, the error answered Abort or Ignore.
    void RunJob(const TPageCase& c, bool abort)
    {
        RunJob(c, abort, [abort](TTestScript& script) {
            script.ExpectMessage(QStringLiteral("injected failure")).Answer(abort ? mrAbort : mrIgnore);
            if (abort)
                script.ExpectMessage(QStringLiteral("The job was not saved"));
        });
    }

    // The harvest monitoring picker given the crop's one item's value.
    static void MonitoringValue(TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("PickHarvMonForm")).Do([](TForm& form) {
            TDataSet* rows = static_cast<TPickHarvMonForm&>(form).tbPickRecs;
            rows->First();
            rows->Edit();
            rows->FieldByName("MonItemValue")->SetAsFloat(8);
            rows->Post();
        }).Click(QStringLiteral("OK"));
    }
    // From the first page over the area page, Creek and Flat chosen (or their crops), to the item page.
    void ChooseAreas(TForm& wizard, bool cropped)
    {
        if (cropped)
            PassAreaPageChoosingCrops(wizard);
        else
            PassAreaPage(wizard);
    }

    // Every total of both paddocks' seasons.
    QStringList Totals()
    {
        return Rows(QStringLiteral("SELECT PdkID, [Year], Fert, Chem, Machinery, Fuel, Labour, Contract, Sundries, Irrigation, CarriedCosts, Total, Income FROM "
                                   "FPYStats ORDER BY PdkID, [Year]"))
               + Rows(QStringLiteral("SELECT PdkID, [Year], CropCode, FertCost, ChemCost, WorkCosts, IrriCost, SundCost FROM CropStats ORDER BY PdkID, "
                                     "[Year], CropCode"));
    }
    // The job's tables emptied and the totals rebuilt, for the next case.
    void Reset(const QStringList& tables)
    {
        for (const QString& t : tables)
            Exec(QStringLiteral("DELETE FROM ") + t);
        for (const char* t : {"JobNotes", "YearAlloc", "ChemRecsWeather", "ChemRecsSpray", "PA_Diary"})
            Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        Rebuild();
    }
    void Rebuild()
    {
        for (int pdk : {21, 22})
            CalculateTotalsForPaddockSeason(pdk, QStringLiteral("2005"), false);
    }
    int CounterAtFinish = 0;
    int PageAfterFinish = 0;
    bool Posted = false;
    TJobFaults Faults() { return TJobFaults(OnServer(), OnServer() ? Server->Descriptor() : TavFile); }
    // After the server ended the program's session, the dataset is opened again (as the program's
    // next use of it does).
    void ReconnectAfterLostSession()
    {
        if (!OnServer())
            return;
        TDatabase* db = CurrentDatabase();
        db->Close();
        db->Open();
    }
};

using JobFaults = JobFaultsFixture;

TEST_F(JobFaults, AbortAtTheSecondAreasChildRowLeavesNothingOfTheJob)
{
    for (const TPageCase& c : Pages()) {
        SCOPED_TRACE(c.name);
        Reset(c.tables);
        const QStringList before = Totals();
        TJobFaults faults = Faults();
        faults.RefuseFromRow(c.refused, 1);
        RunJob(c, true);
        faults.Clear();
        for (const QString& t : c.tables)
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt(), 0) << t.toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM JobNotes")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt(), CounterAtFinish) << "the job's numbers went back with it";
        EXPECT_EQ(Totals(), before) << "no total changed";
    }
}

TEST_F(JobFaults, IgnoreAtTheSecondAreasChildRowPostsTheRestWithTotalsARebuildGives)
{
    for (const TPageCase& c : Pages()) {
        SCOPED_TRACE(c.name);
        Reset(c.tables);
        TJobFaults faults = Faults();
        faults.RefuseFromRow(c.refused, 1);
        RunJob(c, false);
        faults.Clear();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PdkID = 21").arg(c.tables.front())).toInt(), 1) << "Creek's record is kept";
        if (c.refused != c.tables.front()) {
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.refused).toInt(), 1) << "Creek's row of the refused kind, Flat's went";
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PdkID = 22").arg(c.tables.front())).toInt(), 1)
                << "Flat's record is posted without the row";
        }
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM JobNotes")).toInt(), 1) << "the job and its notes are kept";
        const QStringList kept = Totals();
        EXPECT_GT(Scalar(QStringLiteral("SELECT Total FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), 0);
        Rebuild();
        EXPECT_EQ(kept, Totals()) << "the totals are those a rebuild gives";
    }
}

TEST_F(JobFaults, AFailureThatEndsTheTransactionEndsTheJobWhateverTheAnswer)
{
    for (const TPageCase& c : Pages()) {
        SCOPED_TRACE(c.name);
        Reset(c.tables);
        const QStringList before = Totals();
        TJobFaults faults = Faults();
        faults.EndTransaction(c.refused, QStringLiteral("INSERT"), QStringLiteral("(SELECT COUNT(*) FROM %1) >= 1").arg(c.refused));
        const bool server = OnServer();
        RunJob(c, server, [server](TTestScript& script) {
            if (server) {
                // The session went with its transaction: the user is told plainly that the server
                // cannot be reached and nothing was saved, and the job ends unsaved.
                script.ExpectMessage(QStringLiteral("cannot be reached"));
                script.ExpectMessage(QStringLiteral("The job was not saved"));
                return;
            }
            // The error itself, answered Ignore: going on is not possible.
            script.ExpectMessage(QStringLiteral("disk is full")).Answer(mrIgnore);
            script.ExpectMessage(QStringLiteral("I was unable to save any of the activity information"));
        });
        EXPECT_NE(PageAfterFinish, 0) << "the wizard stays on the page with its rows";
        EXPECT_FALSE(Posted);
        ReconnectAfterLostSession();
        faults.Clear();
        for (const QString& t : c.tables)
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt(), 0) << t.toStdString() << ": no row posted before or after the end stays";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM JobNotes")).toInt(), 0);
        EXPECT_EQ(Totals(), before);
    }
}

} // namespace
