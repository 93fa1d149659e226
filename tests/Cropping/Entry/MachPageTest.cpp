// The machinery page: a job over two crops posted as one job per area with its labour, the cost letters
// of a work row as hours, area and cost units change, the labour and contract rows that stop a
// component from following the method's rate, the harvest shares of a delivery and the sprayer row
// that cannot be removed.

#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/PickLabour.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <QScopeGuard>

namespace {

// A tractor priced 20 a hectare to run and 5 a hectare in fuel, with a contractor at 40 an hour and
// staff paid by the hour; Sam is paid 25 an hour.
class MachFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so the failure has to be
        // checked here before the tables are filled.
        if (HasFatalFailure())
            return;
        // The labour rate is 0, so any labour cost on a row with this method has to come from
        // labour rows.
        AddMethod(301, "Tractor", {20, 'A'}, {5, 'A'}, {0, 'T'}, {40, 'T'});
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 7, 'Sam', 25, True, True)"));
        // The work table is emptied so that labour rows left by another test are not picked up or
        // counted.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
    }
    struct Rate {
        double value;
        char letter;
    };
    // Adds a method with one rate and letter per component, in the order machine, fuel, labour,
    // contract. The name goes into the SQL text between quotes, so it must not contain an
    // apostrophe.
    void AddMethod(int id, const char* name, Rate work, Rate fuel, Rate labour, Rate contract, int machOp = 0)
    {
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                            "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, %1, '%2', False, %3, %4, '%5', %6, '%7', %8, '%9', %10, "
                            "'%11', True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name))
                 .arg(machOp)
                 .arg(work.value)
                 .arg(QLatin1Char(work.letter))
                 .arg(fuel.value)
                 .arg(QLatin1Char(fuel.letter))
                 .arg(labour.value)
                 .arg(QLatin1Char(labour.letter))
                 .arg(contract.value)
                 .arg(QLatin1Char(contract.letter)));
    }
    static double Value(TDataSet* rows, const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }
    // The labour picker answered with Sam's hours, which start at the row's hours.
    static void AnswerLabourWithSam(TModalScript& script)
    {
        script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
            // The cast is unchecked and relies on the form name the script waits for.
            TDataSet* rows = static_cast<TPickLabourForm&>(form).tbPickRecs;
            rows->Append();
            EXPECT_DOUBLE_EQ(rows->FieldByName("HoursWorked")->AsFloat(), 4) << "the machine's hours";
            // Setting the labourer prices the row at once: 4 hours x 25 = 100, read back below
            // before anything is posted.
            rows->FieldByName("LabrID")->SetAsInteger(7);
            EXPECT_DOUBLE_EQ(rows->FieldByName("TotalCost")->AsFloat(), 100);
        }).Click(QStringLiteral("OK"));
    }
};

using MachRoad = MachFixture;

TEST_F(MachRoad, TwoCropsNotLinkedAreTwoJobsWithTheirShareOfHoursCostsAndLabour)
{
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
    // Both paddocks get the crop in three seasons, so the test does not depend on which of them
    // the wizard picks for the date.
    for (const char* season : {"2004", "2005", "2006"})
        for (const auto& [pdk, area] : {std::pair{21, 30}, std::pair{22, 10}})
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '%2', 'A', 901, -1, "
                                "%3, True)")
                     .arg(pdk)
                     .arg(QString::fromLatin1(season))
                     .arg(area));
    // Filled inside the script from the wizard's own year and used after the wizard has closed, to
    // find the totals of that season.
    QString season;
    TTestScript script;
    // These steps are only queued here; they run while ShowPadWizard below has the wizard open.
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Machinery Operations"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Machinery Operations"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPageChoosingCrops(wizard, true);
        season = WizardData.Year;
        auto* page = dynamic_cast<TMachPanelForm*>(WizardForm->CurrentForm.data());
        // A fatal assertion inside the lambda ends the lambda, not the test, which is enough to
        // keep the null page from being used.
        ASSERT_NE(page, nullptr) << "the machinery page follows the area page";
        EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 40);
        TDataSet* rows = page->NewRecs;
        rows->Append();
        rows->FieldByName("MethodID")->SetAsInteger(301);
        rows->FieldByName("Hours")->SetAsFloat(4);
        EXPECT_DOUBLE_EQ(Value(rows, "OHeads"), 20);
        EXPECT_DOUBLE_EQ(Value(rows, "Fuel"), 5);
        EXPECT_DOUBLE_EQ(Value(rows, "Contract"), 4) << "40 an hour for 4 hours over 40 ha";
        rows->Post();
        // The picker opens on the posted row and the script answers it with Sam's 100. That puts
        // the labour back on the row, which is why the row is posted a second time.
        page->LabourDlg->Click();
        rows->Post();
        EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 2.5);
        // 20 + 5 + 4 + 2.5 = 31.5 a hectare, and over 40 ha that is 1260. The labour part is 100 /
        // 40 = 2.5.
        EXPECT_DOUBLE_EQ(Value(rows, "CostHa"), 31.5);
        EXPECT_DOUBLE_EQ(Value(rows, "TotalCost"), 1260);
        Finish(wizard);
        // Cancel comes after Finish, and the records checked below show that it does not undo what
        // Finish saved.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The picker is opened from within the wizard's steps, so its answer must be queued before
    // ShowPadWizard starts.
    AnswerLabourWithSam(script);

    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    // The hours are split by area, 4 x 30 / 40 = 3 and 4 x 10 / 40 = 1, while the rates per
    // hectare stay the same. The totals are 31.5 x 30 = 945 and 31.5 x 10 = 315, which add up to
    // the page's 1260.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, MethodID, Area, Hours, OHeads, Fuel, Contract, Labour, TotCst, YrPercent FROM MachRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|A|301|30|3|20|5|4|2.5|945|100"), QStringLiteral("22|A|301|10|1|20|5|4|2.5|315|100")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM MachRecs")).toInt(), 2) << "one job per area";
    // Sam's 4 hours are split like the machine's, at his 25 an hour: 3 hours are 75 and 1 hour is
    // 25. Each labour row must hang on its own area's machinery record through WorkRecsKey.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MachRecs.PdkID, LabrRecs.LabrID, LabrRecs.HoursWorked, LabrRecs.TotalCost FROM LabrRecs INNER JOIN MachRecs ON "
                                  "LabrRecs.WorkRecsKey = MachRecs.WorkRecsKey ORDER BY MachRecs.PdkID")),
              (QStringList{QStringLiteral("21|7|3|75"), QStringLiteral("22|7|1|25")}));
    // The season totals hold money, not rates: for paddock 21 they are 20 x 30 = 600, 5 x 30 =
    // 150, 4 x 30 = 120 and 2.5 x 30 = 75.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Machinery, Fuel, Contract, Labour FROM FPYStats WHERE [Year] = '%1' ORDER BY PdkID").arg(season)),
              (QStringList{QStringLiteral("21|600|150|120|75"), QStringLiteral("22|200|50|40|25")}));
}

// The page outside a running wizard over 40 ha.
class MachPage : public MachFixture {
protected:
    void SetUp() override
    {
        MachFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The list belongs to this fixture and starts empty; a test that adds areas has to free
        // them itself, since TearDown deletes the list.
        WizardData.AreaList = new TAreaList;
        WizardData.TotalWorkedArea = 40;
        page = std::make_unique<TMachPanelForm>(nullptr);
        // No wizard is running to raise these page events, so they are called by hand, and the
        // work rows are taken from the page after that.
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
        rows = page->NewRecs;
    }
    void TearDown() override
    {
        // The page goes first, while the area list it was opened with still exists. The global
        // pointer is then cleared so that later tests do not see a deleted list.
        page.reset();
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    std::unique_ptr<TMachPanelForm> page;
    // Borrowed from the page, so it must not be used once the page has been reset.
    TDataSet* rows = nullptr;
};

TEST_F(MachPage, EachLetterFollowsWhatItIsPricedBy)
{
    // Work priced per hour, fuel per hectare, labour per applied litre (the water rate is already per
    // hectare), contract per harvest unit.
    AddMethod(302, "Mixed", {40, 'T'}, {5, 'A'}, {0.5, 'V'}, {2, 'H'});
    rows->Append();
    rows->FieldByName("MethodID")->SetAsInteger(302);
    struct Step {
        const char* what;
        const char* field;
        double value;
        double oheads, fuel, labour, contract;
    };
    // The steps build on one another, since all of them edit the same row. At 4 hours the work is
    // 40 x 4 / 40 = 4; 100 cost units give labour 0.5 x 100 = 50 and contract 2 x 100 / 40 = 5. At
    // 8 hours over 20 ha the work is 40 x 8 / 20 = 16 and the contract 2 x 100 / 20 = 10. The
    // typed area of 50 is cut back to 40, which brings back 8 and 5.
    const Step steps[] = {
        {"no hours: the hourly work costs nothing", "Hours", 0, 0, 5, 0, 0},
        {"4 hours over 40 ha", "Hours", 4, 4, 5, 0, 0},
        {"100 cost units: V is not divided by the area, H is", "CostUnit", 100, 4, 5, 50, 5},
        {"hours again: only T moves, A stays", "Hours", 8, 8, 5, 50, 5},
        {"a worked area of 20: T and H per its hectares, V and A as they were", "Area", 20, 16, 5, 50, 10},
        {"a worked area beyond the total is the total", "Area", 50, 8, 5, 50, 5},
    };
    for (const Step& s : steps) {
        rows->FieldByName(QString::fromLatin1(s.field))->SetAsFloat(s.value);
        EXPECT_DOUBLE_EQ(Value(rows, "OHeads"), s.oheads) << s.what;
        EXPECT_DOUBLE_EQ(Value(rows, "Fuel"), s.fuel) << s.what;
        EXPECT_DOUBLE_EQ(Value(rows, "Labour"), s.labour) << s.what;
        EXPECT_DOUBLE_EQ(Value(rows, "Contract"), s.contract) << s.what;
    }
    EXPECT_DOUBLE_EQ(Value(rows, "Area"), 40);
    // Another machine on the row: nothing keeps the rate of the machine before.
    rows->FieldByName("MethodID")->SetAsInteger(301);
    EXPECT_DOUBLE_EQ(Value(rows, "OHeads"), 20);
    EXPECT_DOUBLE_EQ(Value(rows, "Contract"), 8) << "40 an hour for the row's 8 hours";
    // The new method's labour rate of 0 replaces the 50 that the method before had put there.
    EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 0);
    rows->Post();
}

TEST_F(MachPage, ACostUnitsChangeMovesOnlyTheComponentsPricedByThem)
{
    // The same letters on every component in turn: T, I and O stay when only the cost units change.
    struct Case {
        char letter;
        double before, after;
    };
    // Worked at a rate of 10 over 40 ha: T is 10 x 16 hours / 40 = 4. H goes from 10 x 20 / 40 = 5
    // to 10, V from 10 x 20 = 200 to 400, and M from 10 x 1 / 40 = 0.25 to 0.5.
    for (const Case c : {Case{'T', 4, 4}, Case{'H', 5, 10}, Case{'V', 200, 400}, Case{'M', 0.25, 0.5}, Case{'O', 0, 0}, Case{'A', 10, 10}}) {
        // The character code makes the id distinct for each letter, and none of them meets the
        // 300s used by the other tests.
        const int id = 400 + c.letter;
        AddMethod(id, "Letter", {10, c.letter}, {0, 'A'}, {0, 'A'}, {0, 'A'});
        rows->Append();
        rows->FieldByName("MethodID")->SetAsInteger(id);
        rows->FieldByName("CostUnit")->SetAsFloat(0);
        rows->FieldByName("Hours")->SetAsFloat(16);
        // The CostUnit field also carries the tonnes for letter M, so M gets 1 and then 2 where
        // the others get 20 and then 40.
        rows->FieldByName("CostUnit")->SetAsFloat(c.letter == 'M' ? 1 : 20);
        const double before = Value(rows, "OHeads");
        rows->FieldByName("CostUnit")->SetAsFloat(c.letter == 'M' ? 2 : 40);
        EXPECT_DOUBLE_EQ(before, c.letter == 'T' ? 4 : c.before) << c.letter;
        EXPECT_DOUBLE_EQ(Value(rows, "OHeads"), c.letter == 'T' ? 4 : c.after) << c.letter;
        // Cancel drops the row, so the next letter starts on a new one.
        rows->Cancel();
    }
}

TEST_F(MachPage, LabourRowsStopLabourFollowingTheMethod)
{
    AddMethod(303, "Picker", {0, 'A'}, {0, 'A'}, {25, 'T'}, {40, 'T'});
    rows->Append();
    rows->FieldByName("MethodID")->SetAsInteger(303);
    rows->FieldByName("Hours")->SetAsFloat(4);
    // The labour still follows the method here: 25 x 4 hours / 40 ha = 2.5.
    EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 2.5);
    rows->Post();
    {
        // The handler turns anything the script reports into a test failure. Each script has its
        // own block, so the first is gone before the second is set up.
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
            auto& picker = static_cast<TPickLabourForm&>(form);
            EXPECT_DOUBLE_EQ(picker.Additional(), 100) << "the row's 2.50 a hectare over 40 ha, without rows yet";
            // The 100 is what the row already carried. It is cleared so that the result comes from
            // the staff row alone, 8 x 25 = 200, and not from both.
            picker.edtAdditional->SetText(QStringLiteral("0"));
            TDataSet* labour = picker.tbPickRecs;
            labour->Append();
            labour->FieldByName("LabrID")->SetAsInteger(7);
            labour->FieldByName("HoursWorked")->SetAsFloat(8);
        }).Click(QStringLiteral("OK"));
        page->LabourDlg->Click();
        script.Verify();
    }
    EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 5) << "8 hours at 25 over 40 ha";
    // If the labour still followed the method, 2 hours would bring it to 25 x 2 / 40 = 1.25. The
    // contract does move, to 40 x 2 / 40 = 2.
    rows->FieldByName("Hours")->SetAsFloat(2);
    EXPECT_DOUBLE_EQ(Value(rows, "Labour"), 5) << "the staff rows hold the labour now";
    EXPECT_DOUBLE_EQ(Value(rows, "Contract"), 2) << "no contract rows: the contract still follows the hours";
    rows->Post();
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Contract Details"));
            // A row is added before Cancel, so there is something to discard; the count below
            // proves that it did not reach the work table.
            static_cast<TPickLabourForm&>(form).tbPickRecs->Append();
        }).Click(QStringLiteral("btCancel"));
        page->ContractDlg->Click();
        script.Verify();
    }
    EXPECT_DOUBLE_EQ(Value(rows, "Contract"), 2) << "Cancel leaves the contract as it was";
    // Contract rows sit in the same work table as staff rows, but under the key held in the row's
    // ContractRecsKey.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecsWork WHERE WorkRecsKey = %1").arg(rows->FieldByName("ContractRecsKey")->AsInteger()),
                     QStringLiteral("TavWorkLocal"))
                  .toInt(),
              0);
}

// A delivery of 100 harvest units priced 2 a unit, with fuel at 1 a hectare, over Creek (30 ha, 60 units)
// and Flat (10 ha, 40 units): each record's machine rate times its area is its harvested share of the
// job's 200, its fuel its area's; the totals, which add rate x area, hold 150 and 90 of the job's 240,
// and the repair of the total costs from the rates leaves them so. An area without a harvested quantity
// carries its area share.
TEST_F(MachPage, AHarvestDeliveryIsSharedByWhatEachAreaHarvested)
{
    PadWizard::TOperation delivery;
    delivery.OperationID = 1151;
    WizardData.Operation = &delivery;
    // The operation is a local variable, so the global pointer to it must be cleared on every way
    // out. The guard is declared after it and therefore runs before it is destroyed.
    const auto restore = qScopeGuard([] { WizardData.Operation = nullptr; });
    WizardData.Year = QStringLiteral("2005");
    WizardData.TheDate = EncodeDate(2005, 3, 12);
    WizardData.JobNo = 9001;
    for (const auto& [pdk, worked] : {std::pair{21, 30.0}, std::pair{22, 10.0}}) {
        auto* area = new TAreaInfo;
        // The paddock is loaded first, and the season, crop and worked area of this job are set
        // over it afterwards.
        area->LoadForPaddock(pdk);
        area->Year = WizardData.Year;
        area->CropCode = QStringLiteral("#");
        area->WorkedArea = worked;
        WizardData.AreaList->Add(area);
    }
    AddMethod(304, "Truck", {2, 'H'}, {1, 'A'}, {0, 'A'}, {0, 'A'});
    // SetUp entered the page with an empty area list, so it is entered again now that the areas
    // are there.
    page->kxWizardPanel1Entry();
    rows->Append();
    rows->FieldByName("MethodID")->SetAsInteger(304);
    rows->FieldByName("CostUnit")->SetAsFloat(100);
    EXPECT_DOUBLE_EQ(Value(rows, "OHeads"), 5) << "200 over 40 ha";
    rows->Post();
    struct Case {
        const char* what;
        double creek, flat;
        QStringList records;
    };
    // Creek takes 60 / 100 of the 200, which is 120 or 4 a hectare over 30 ha; Flat takes 80, or 8
    // a hectare over 10 ha. With fuel at 1 the totals are 5 x 30 = 150 and 9 x 10 = 90. Without a
    // quantity Flat gets 10 / 40 of the 200, which is 50 or 5 a hectare. Creek stays at 4, so its
    // share is measured against the 100 delivered and not against the 60 recorded.
    const Case cases[] = {
        {"60 and 40 units", 60, 40, {QStringLiteral("21|4|1|150"), QStringLiteral("22|8|1|90")}},
        {"Flat without a quantity keeps its area share", 60, 0, {QStringLiteral("21|4|1|150"), QStringLiteral("22|5|1|60")}},
    };
    for (const Case& c : cases) {
        // The same page row is posted once per case, so the records and quantities of the case
        // before are removed first.
        Exec(QStringLiteral("DELETE FROM MachRecs"));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork"));
        for (const auto& [key, qty] : {std::pair{"212005#", c.creek}, std::pair{"222005#", c.flat}})
            if (qty > 0)
                ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsQtyPerAreaWork (ClientID, HarvQtyPerAreaKey, PdkIDYearCropCode, Qty) VALUES (1, 5, '%1', %2)")
                                   .arg(QString::fromLatin1(key))
                                   .arg(qty));
        page->kxWizardPanel1Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, OHeads, Fuel, TotCst FROM MachRecs ORDER BY PdkID")), c.records) << c.what;
        QStringList totals;
        // Keeps the paddock and the total of each expected record, so 21|4|1|150 becomes 21|150,
        // the shape of the totals query.
        for (const QString& r : c.records)
            totals << r.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + r.section(QLatin1Char('|'), 3, 3);
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Machinery + Fuel FROM FPYStats WHERE [Year] = '2005' ORDER BY PdkID")), totals)
            << c.what << ": the totals hold each record's cost";
        ExecuteSQL(::Lists()->Query(QStringLiteral("FixMachRecs"))->Text());
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, OHeads, Fuel, TotCst FROM MachRecs ORDER BY PdkID")), c.records) << c.what << ": the repair agrees";
    }
    // Frees the areas created above; TearDown deletes just the list.
    FreeAreaListItems(WizardData.AreaList);
}

TEST_F(MachPage, TheSprayerRowCannotBeRemoved)
{
    AddMethod(310, "Boom", {3, 'A'}, {1, 'A'}, {0, 'T'}, {0, 'T'}, 8);
    // A saved spraying job whose rows are loaded, its chemical page holding the sprayer.
    WizardData.SprayerMethodID = 310;
    WizardData.EditingExisting = true;
    WizardData.EditorRowsLoaded = true;
    ActivityEditorHooks.HasActivity = [](int activity) { return activity == 3 || activity == 12; };
    ProgramOptions.Chemicals = true;
    // The hooks and the option are global, so they are put back even if the test ends early;
    // otherwise later tests would run with them.
    const auto restore = qScopeGuard([] {
        ActivityEditorHooks = TActivityEditorHooks();
        ProgramOptions.Chemicals = false;
    });
    rows->Append();
    rows->FieldByName("MethodID")->SetAsInteger(310);
    rows->Post();
    // The page is entered again because the entry in SetUp came before the sprayer's method, the
    // editing flags and this row existed.
    page->kxWizardPanel1Entry();
    EXPECT_TRUE(page->SprayerTied());
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectMessage(QStringLiteral("You cannot remove this Sprayer record.")).Answer(mrOk);
    // The refusal is shown as a message and the deletion is then stopped by EAbort, so the row
    // must still be there afterwards.
    EXPECT_THROW(rows->Delete(), EAbort);
    script.Verify();
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_TRUE(page->cbMethod->ReadOnly()) << "the sprayer's method stays";
    // The lock follows the current row: moving to a new row releases the method box, although the
    // sprayer row is still in the set.
    rows->Append();
    EXPECT_FALSE(page->cbMethod->ReadOnly()) << "another row's method can be chosen";
    rows->Cancel();
}

} // namespace
