// The chemical page: its row arithmetic with band and configuration, the spray water, the weather rows,
// the sprayer's default machinery row, the targets required of actual records, the date and time
// picker, the target and applied-chemicals pickers, and the road of a spray job from the wizard's
// launcher through the area page to the records, spray and weather rows it posts.

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/PickChemicals.h"
#include "Cropping/Entry/PickDateTimeForm.h"
#include "Cropping/Entry/PickTargetsForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QCalendarWidget>
#include <QScopeGuard>

namespace {

// A herbicide, a wetting agent (type A), an insecticide and a chemical dosed per 100 L of water, all in
// litres; two weeds to target.
class ChemFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // A fatal failure in the base SetUp returns from that method only, so it has to be checked
        // here before rows are inserted.
        if (HasFatalFailure())
            return;
        // The tuple runs id, name, chemical type, cost, rate type, rate. Note that rate and rate
        // type swap places in the INSERT. Rate type 1 marks the chemical dosed per 100 L, and its
        // default of 0.1234 has one decimal more than the page keeps, so rounding can be seen.
        for (const auto& [id, name, type, cost, rateType, rate] :
             {std::tuple{601, "Knockdown", "H", 10.0, 0, 2.0}, std::tuple{602, "Wetter", "A", 5.0, 0, 0.5},
              std::tuple{603, "Aphid Spray", "I", 20.0, 0, 1.0}, std::tuple{604, "Foliar Mix", "F", 8.0, 1, 0.1234}})
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, Cost, PurchUnits, ApplUnits, DefaultRate, "
                                "DefaultRateType, CurrentlyInUse) VALUES (1, %1, '%2', 2, '%3', %4, 6, 6, %5, %6, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name), QString::fromLatin1(type))
                     .arg(cost)
                     .arg(rate)
                     .arg(rateType));
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 701, 'Ryegrass', 2)"));
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 702, 'Wild Oats', 2)"));
        // ProgramOptions and PABRState are global and the tests change them freely. The options
        // are saved here and put back in TearDown, and the state is reset at both ends so that a
        // plan or an actual record set by one test does not reach the next.
        SavedOptions = ProgramOptions;
        PABRState = TPABRState();
    }
    void TearDown() override
    {
        ProgramOptions = SavedOptions;
        PABRState = TPABRState();
        PadWizardFixture::TearDown();
    }
    // The client's mixes for the central pick list: two in use (a knockdown of the herbicide and the
    // wetting agent, a spot spray of the insecticide), one no longer in use and one of another client.
    // Nothing in the program writes the list itself; its items are the saved mixes of the same name.
    void AddCentralMixes()
    {
        for (const auto& [client, id, name, inUse] : {std::tuple{1, 951, "Fallow Knockdown", true}, std::tuple{1, 952, "Retired Mix", false},
                                                      std::tuple{2, 953, "Neighbours Mix", true}, std::tuple{1, 954, "Spot Spray", true}})
            Exec(QStringLiteral("INSERT INTO ChemicalMixes (ClientID, MixID, MixName, CurrentlyInUse) VALUES (%1, %2, '%3', %4)")
                     .arg(client)
                     .arg(id)
                     .arg(QString::fromLatin1(name), inUse ? QStringLiteral("True") : QStringLiteral("False")));
        // The items are tied to a mix by its name and not by its MixID, so the names must match
        // the ones inserted above exactly.
        for (const auto& [name, conID, rate] :
             {std::tuple{"Fallow Knockdown", 601, 2.0}, std::tuple{"Fallow Knockdown", 602, 0.5}, std::tuple{"Spot Spray", 603, 1.0}})
            Exec(QStringLiteral("INSERT INTO ChemMixes (ClientID, MixName, ConID, Rate, ConcentrationFactor) VALUES (1, '%1', %2, %3, 1)").arg(QString::fromLatin1(name)).arg(conID).arg(rate));
    }
    // The option that shows the central mixes panel, off again at the end of the test.
    auto CentralMixesOn()
    {
        // The setting is written to the configuration, outside the options that TearDown restores,
        // so it needs its own undo. The caller must keep the returned guard in a variable:
        // discarding it would switch the option off again at once.
        SetConfigBoolean(clSystem, QStringLiteral("CentralChemMixes"), true);
        return qScopeGuard([] { SetConfigBoolean(clSystem, QStringLiteral("CentralChemMixes"), false); });
    }
    TProgramOptions SavedOptions;
};

// The page outside a running wizard, over 10 ha.
class ChemPage : public ChemFixture {
protected:
    void SetUp() override
    {
        ChemFixture::SetUp();
        if (HasFatalFailure())
            return;
        // With no wizard running, the fixture supplies the globals that the page works from: the
        // list of areas, the 10 ha worked and the date. The list is owned here and freed in
        // TearDown.
        WizardData.AreaList = new TAreaList;
        WizardData.TotalWorkedArea = 10;
        WizardData.TheDate = EncodeDate(2005, 3, 12);
    }
    void TearDown() override
    {
        // The page goes before the area list is deleted, so that it is never alive with a list
        // that no longer exists.
        page.reset();
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        ChemFixture::TearDown();
    }
    // Calls the page's wizard events in the order create, new, entry. Options and PABRState must
    // be set before this call to have their effect on the page.
    void Open()
    {
        // The assignment builds the new page before it destroys an old one, so tests that open a
        // page twice reset the pointer in between.
        page = std::make_unique<TChemPanelForm>(nullptr);
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
        // rows and spray are plain pointers taken from this page; they are of no use after
        // page.reset() until Open sets them again.
        rows = page->NewRecs;
        spray = page->ChemRecsSprayWork;
    }
    double Value(const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }
    double Spray(const char* field) { return spray->FieldByName(QString::fromLatin1(field))->AsFloat(); }
    void SetSpray(const char* field, double value)
    {
        // Edit is called just when the dataset is browsing, so that an edit already under way is
        // continued. Posting after each value gives the page its chance to recalculate before the
        // next one is set.
        if (spray->State() == dsBrowse)
            spray->Edit();
        spray->FieldByName(QString::fromLatin1(field))->SetAsFloat(value);
        spray->Post();
    }
    // The new row is left open on purpose: setting ConID fills in the chemical's defaults, and the
    // test goes on to change or check them before it posts or cancels.
    void AddRow(int conID)
    {
        rows->Append();
        rows->FieldByName("ConID")->SetAsInteger(conID);
    }

    std::unique_ptr<TChemPanelForm> page;
    TDataSet* rows = nullptr;
    TDataSet* spray = nullptr;
};

// Runs the row arithmetic forwards from rate to total and then backwards from total to rate, under
// four settings of band and configuration.
TEST_F(ChemPage, TheBandFactorWorksBothWaysAndOnlyWhenBandAndConfigurationAreUsed)
{
    struct Case {
        bool bandAndConfig;
        double band, config;
        double rate, totalUnits;
    };
    // The total is rate x area x band x configuration, the last two as percentages: 2 x 10 x 50% x
    // 100% = 10 and 2 x 10 x 50% x 50% = 5. With the option off, a band of 50 is ignored and the
    // total stays 20.
    for (const Case c : {Case{true, 50, 100, 2, 10}, Case{true, 100, 100, 2, 20}, Case{false, 50, 100, 2, 20}, Case{true, 50, 50, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << "band " << c.band << " configuration " << c.config << (c.bandAndConfig ? " in use" : " not in use"));
        ProgramOptions.ChemicalsBAndC = c.bandAndConfig;
        Open();
        // Band and configuration are set before the row is added, so the row's first calculation
        // already uses them.
        SetSpray("BandPc", c.band);
        SetSpray("ConfigPc", c.config);
        AddRow(601);
        rows->FieldByName("Rate")->SetAsFloat(c.rate);
        EXPECT_DOUBLE_EQ(Value("TotUnits"), c.totalUnits) << "2 L/ha over 10 ha";
        EXPECT_DOUBLE_EQ(Value("TotCst"), c.totalUnits * 10);
        // Writing the total makes it the entered value, and the rate is worked back from it: 10 L
        // over 10 ha at band 50 is again 2 L/ha.
        rows->FieldByName("TotUnits")->SetAsFloat(c.totalUnits);
        EXPECT_DOUBLE_EQ(Value("Rate"), c.rate) << "the total gives the rate back";
        rows->Post();
        page.reset();
    }
}

// Follows one spray record through a chain of changes, so the steps depend on each other: the
// water rate reached in one step is the starting point for the next.
TEST_F(ChemPage, SprayWaterFollowsTheAreaTheBandAndTheSprayerType)
{
    ProgramOptions.ChemicalsBAndC = true;
    Open();
    EXPECT_DOUBLE_EQ(Spray("WaterRate"), 50) << "no spray saved yet: 50 a hectare";
    EXPECT_DOUBLE_EQ(Spray("TotalWater"), 500);
    // Entering the total sets the rate. From here on the rate is the fixed side, which is why a
    // change of band alters the total and not the rate.
    SetSpray("TotalWater", 1000);
    EXPECT_DOUBLE_EQ(Spray("WaterRate"), 100) << "1000 over 10 ha";
    EXPECT_DOUBLE_EQ(Spray("TotalWater"), 1000);
    SetSpray("BandPc", 50);
    EXPECT_DOUBLE_EQ(Spray("TotalWater"), 500) << "a rate of 100 at band 50 over 10 ha";
    // The band goes back to 100 so that the row below is worked out at a plain 100 L/ha.
    SetSpray("BandPc", 100);

    // A chemical dosed per 100 L follows the water rate.
    AddRow(604);
    EXPECT_DOUBLE_EQ(Value("PcWater"), 0.123) << "the default rounded to 3 decimals";
    // The rate per hectare is the dose per 100 L times the water rate over 100: 0.123 x 100 / 100
    // = 0.123, and with 200 L/ha it becomes 0.246.
    EXPECT_NEAR(Value("Rate"), 0.123, 1e-12) << "0.123 per 100 L at 100 L/ha";
    rows->Post();
    // The row has already been posted, yet it is recalculated. Its dose per 100 L was what the
    // default set, so the dose stays and the rate per hectare moves.
    SetSpray("WaterRate", 200);
    EXPECT_NEAR(Value("Rate"), 0.246, 1e-12) << "the row follows its entry mode when the water rate changes";
    EXPECT_DOUBLE_EQ(Spray("TotalWater"), 2000);

    // For the other types 300 L/ha over 10 ha would give 3000; type 4 leaves the total at 2000.
    WizardData.SprayerTypeID = 4;
    SetSpray("WaterRate", 300);
    EXPECT_DOUBLE_EQ(Spray("TotalWater"), 2000) << "a sprayer of type 4 keeps its total water";
    WizardData.SprayerTypeID = -999;
    // With no water the dose per 100 L would need a division by zero; the page must give 0
    // instead.
    SetSpray("WaterRate", 0);
    rows->Edit();
    rows->FieldByName("Rate")->SetAsFloat(1);
    EXPECT_DOUBLE_EQ(Value("PcWater"), 0) << "no water, nothing per 100";
    rows->Post();
}

// Changes one open row from a chemical with targets to one without, and checks that the caption,
// the button and the stored target rows all follow.
TEST_F(ChemPage, AHerbicideTakesTargetsAndAWettingAgentReadsNotApplicable)
{
    Open();
    AddRow(601);
    EXPECT_EQ(rows->FieldByName("Target")->AsString(), QStringLiteral("(space)"));
    EXPECT_TRUE(page->TargetDlg->isVisibleTo(page.get()));
    // The key has to exist before the row is posted, because the target rows refer to it while the
    // chemical row is still being entered.
    const int key = rows->FieldByName("ChemRecsKey")->AsInteger();
    EXPECT_GT(key, 0) << "every new row has its target key";
    // Writing the target straight into the work table stands for a choice made earlier in the
    // picker, so there is something to remove when the chemical changes.
    ExecuteWorkSQL(QStringLiteral("INSERT INTO ChemRecsTgtWork (ClientID, ChemRecsKey, TargetID) VALUES (1, %1, 701)").arg(key));
    rows->FieldByName("ConID")->SetAsInteger(602);
    EXPECT_EQ(rows->FieldByName("Target")->AsString(), QStringLiteral("N/A"));
    EXPECT_FALSE(page->TargetDlg->isVisibleTo(page.get()));
    // The second argument picks the work database; without it the query would go to the dataset.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsTgtWork"), QStringLiteral("TavWorkLocal")).toInt(), 0)
        << "the target rows of a chemical without targets go";
    rows->Post();
}

// Adds two weather rows on default times, checks the hours they add up to, and then tries to save
// a row whose times are the wrong way round.
TEST_F(ChemPage, WeatherRowsFollowEachOtherThroughTheDay)
{
    Open();
    TDataSet* weather = page->tbWeather;
    ASSERT_TRUE(page->grdWeather->isVisibleTo(page.get())) << "an actual job records its weather";
    weather->Append();
    // The first row of the day starts from fixed times, 06:30 to 11:00, on the job's own date and
    // not on the current day.
    EXPECT_EQ(weather->FieldByName("StartTime")->AsDateTime(), EncodeDate(2005, 3, 12) + EncodeTime(6, 30, 0, 0));
    EXPECT_EQ(weather->FieldByName("StopTime")->AsDateTime(), EncodeDate(2005, 3, 12) + EncodeTime(11, 0, 0, 0));
    weather->Post();
    weather->Append();
    // The second row is placed from the first: 11:00 plus one hour is 12:00, and it keeps the same
    // length of 4.5 hours, to 16:30. The times are fractions of a day, hence the small tolerance.
    EXPECT_NEAR(weather->FieldByName("StartTime")->AsFloat(), EncodeDate(2005, 3, 12) + EncodeTime(12, 0, 0, 0), 1e-9) << "an hour after the last stop";
    EXPECT_NEAR(weather->FieldByName("StopTime")->AsFloat(), EncodeDate(2005, 3, 12) + EncodeTime(16, 30, 0, 0), 1e-9);
    weather->Post();
    // Two rows of 4.5 hours each.
    EXPECT_NEAR(page->TotalSprayHours(), 9, 1e-9);
    EXPECT_EQ(page->lblWeatherFooter->Caption(), QStringLiteral("Total Hours: 9"));

    // A start that moves before its stop takes the stop to the end of the day.
    weather->Edit();
    weather->FieldByName("StartTime")->SetAsDateTime(EncodeDate(2005, 3, 12) + EncodeTime(13, 0, 0, 0));
    EXPECT_NEAR(weather->FieldByName("StopTime")->AsFloat(), EncodeDate(2005, 3, 12) + EncodeTime(16, 30, 0, 0), 1e-9);
    // The stop is now 12:00 against a start of 13:00. Setting the field is accepted; the check
    // comes when the row is posted.
    weather->FieldByName("StopTime")->SetAsDateTime(EncodeDate(2005, 3, 12) + EncodeTime(12, 0, 0, 0));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Please check the Start and Stop times before continuing.")).Answer(mrOk);
    EXPECT_THROW(weather->Post(), EAbort) << "a start after its stop is not saved";
    script.Verify();
    // The refused row is still open, so it is cancelled to leave the dataset browsing before the
    // page is torn down.
    weather->Cancel();
}

// Feeds the keys one at a time into the text so far, as a person types them.
TEST(ChemRules, WindDirectionTyping)
{
    struct Case {
        const char* keys;
        const char* text;
    };
    // Numbers are held to 360: "36" followed by 5 would be 365 and becomes 360, as does 400. A
    // space and a percent sign are dropped, while letters for a compass point stay.
    for (const Case c : {Case{"365", "360"}, Case{"36", "36"}, Case{"360", "360"}, Case{"0", "0"}, Case{"N E", "NE"}, Case{"9%1", "91"}, Case{"400", "360"}}) {
        QString text;
        for (QChar key : QString::fromLatin1(c.keys)) {
            bool accepted = false;
            text = WindDirAfterKey(text, key, accepted);
        }
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << "typed " << c.keys;
    }
}

// Without weather the machinery row takes the sprayer's default hours, with weather it takes the
// sum of the weather rows, and a change of sprayer replaces the row.
TEST_F(ChemPage, ASprayerWithoutWeatherGivesTheMachineryRowItsDefaultHours)
{
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, MachOpID, DefaultHaHr, IsCurrent, Manual) VALUES (1, 801, 'Boom Spray', 8, 2.5, True, False)"));
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, MachOpID, DefaultHaHr, IsCurrent, Manual) VALUES (1, 802, 'Mister', 8, 1, True, False)"));
    // The later queries read the whole table, so it must start empty for a single row to be the
    // right answer.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM WorkRecsWork"));
    Open();
    // Inside the wizard these two settings depend on the job having a machinery page; here they
    // are made by hand.
    page->MachineryInWizard = true;
    page->cbMethod->SetVisible(true);
    page->FillSprayerList();
    ASSERT_EQ(page->cbMethod->Items().Count(), 2);
    // The list may show the name with a no-break space at its end, so that form is looked for
    // first and the plain name second.
    page->cbMethod->UserSelect(page->cbMethod->Items().IndexOf(QStringLiteral("Boom Spray") + QChar(0xA0)) >= 0
                                   ? page->cbMethod->Items().IndexOf(QStringLiteral("Boom Spray") + QChar(0xA0))
                                   : page->cbMethod->Items().IndexOf(QStringLiteral("Boom Spray")));
    EXPECT_EQ(WizardData.SprayerMethodID, 801);
    // Choosing the sprayer already writes its machinery row, with the default of 2.5 hours because
    // there are no weather rows yet.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MethodID, [Hours] FROM WorkRecsWork"), QStringLiteral("TavWorkLocal")), QStringList{QStringLiteral("801|2.5")});
    EXPECT_EQ(Spray("SprayerMethodID"), 801);

    // With weather rows the sprayer's row takes their hours, and the previous sprayer's row goes.
    page->tbWeather->Append();
    // The weather row is posted on its default times, 06:30 to 11:00, which is 4.5 hours.
    page->tbWeather->Post();
    const int mister = page->cbMethod->Items().IndexOf(QStringLiteral("Mister") + QChar(0xA0)) >= 0
                           ? page->cbMethod->Items().IndexOf(QStringLiteral("Mister") + QChar(0xA0))
                           : page->cbMethod->Items().IndexOf(QStringLiteral("Mister"));
    page->cbMethod->UserSelect(mister);
    // The single row shows two things: the row of 801 is gone, and the hours are those of the
    // weather and not the default of 1 hour for 802.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MethodID, [Hours] FROM WorkRecsWork"), QStringLiteral("TavWorkLocal")), QStringList{QStringLiteral("802|4.5")});
}

// Gives one sprayer two quality-assurance records and expects the water rate to be worked out from
// the calibration, though the other record is newer.
TEST_F(ChemPage, AHorticultureSprayerTakesItsCalibratedWaterRate)
{
    ProgramOptions.Horticulture = true;
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, MachOpID, DefaultHaHr, IsCurrent, Manual, SprayerTypeID, TankVolume) "
                        "VALUES (1, 801, 'Boom Spray', 8, 2, True, False, 2, 3000)"));
    Exec(QStringLiteral("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], Speed, StripWidth, TotalOutput) "
                        "VALUES (1, 901, 801, %1, 1, 10, 6, 12)")
             .arg(double(EncodeDate(2005, 1, 1)), 0, 'f', 0));
    // The later record has a different Action and ones for its figures. Had it been used, the
    // formula would give 1 x 600 / 1 / 1 = 600 and not 120.
    Exec(QStringLiteral("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], Speed, StripWidth, TotalOutput) "
                        "VALUES (1, 902, 801, %1, 2, 1, 1, 1)")
             .arg(double(EncodeDate(2005, 2, 1)), 0, 'f', 0));
    Open();
    page->MachineryInWizard = true;
    page->cbMethod->SetVisible(true);
    page->FillSprayerList();
    ASSERT_EQ(page->cbMethod->Items().Count(), 1);
    // Choosing the sprayer copies its type, its tank volume and the calculated water rate to
    // WizardData and the spray record in one step.
    page->cbMethod->UserSelect(0);
    EXPECT_EQ(WizardData.SprayerTypeID, 2);
    EXPECT_DOUBLE_EQ(Spray("WaterRate"), 120) << "ground sprayer: 12 x 600 / 6 m / 10 km/h, from the calibration, not the later service";
    EXPECT_DOUBLE_EQ(Spray("TankVolume"), 3000);
    EXPECT_TRUE(page->lblCalibration->Caption().startsWith(QStringLiteral("Water per sprayed Hectare = 120.00")));
}

// Runs the same row, an insecticide without a target, through an actual job and a plan. Leaving
// the page is refused for the first and allowed for the second.
TEST_F(ChemPage, RequiredTargetsStopAnActualJobLeavingButNotAPlan)
{
    ProgramOptions.ChemicalsTargetsRequiredForActuals = true;
    ProgramOptions.Inventory = false;
    for (const int mode : {amActual, amPlan}) {
        SCOPED_TRACE(mode == amActual ? "actual" : "plan");
        // The mode has to be set before Open, since the page also decides from it whether to show
        // the weather grid.
        PABRState.PABRMode = mode;
        PABRState.PABRID = mode == amActual ? 0 : -1;
        Open();
        AddRow(603);
        rows->Post();
        TTestScript script;
        if (mode == amActual) {
            script.ExpectMessage(QStringLiteral("Please specify Target details for all relevant Chemicals before proceeding.")).Answer(mrOk);
            // The exit event signals refusal by raising EAbort after its message; returning
            // normally means that the page may be left.
            EXPECT_THROW(page->kxWizardPanel1Exit(), EAbort);
            // The target is added under the row's own key, since the check goes by chemical row
            // and a target under another key would not count.
            ExecuteWorkSQL(QStringLiteral("INSERT INTO ChemRecsTgtWork (ClientID, ChemRecsKey, TargetID) VALUES (1, %1, 701)")
                               .arg(rows->FieldByName("ChemRecsKey")->AsInteger()));
            EXPECT_NO_THROW(page->kxWizardPanel1Exit()) << "with its target the row may leave";
        } else {
            EXPECT_NO_THROW(page->kxWizardPanel1Exit());
            EXPECT_FALSE(page->grdWeather->isVisibleTo(page.get())) << "a plan has no weather";
        }
        // For the plan nothing was queued in the script.
        script.Verify();
        page.reset();
    }
}

// Opens the target picker twice on one row: the first time OK keeps two targets, the second time
// changes are made and then cancelled.
TEST_F(ChemPage, TheTargetPickerSummarisesAndCancelPutsTheRowsBack)
{
    Open();
    AddRow(601);
    rows->Post();
    auto addTargets = [](std::initializer_list<int> targets) {
        return [targets](TForm& form) {
            TDataSet* t = static_cast<TPickTargetsForm&>(form).tbPickRecs;
            for (int id : targets) {
                t->Append();
                t->FieldByName("TargetID")->SetAsInteger(id);
                t->Post();
            }
        };
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PickTargetsForm")).Do(addTargets({701, 702})).Click(QStringLiteral("OK"));
        page->TargetDlg->Click();
        script.Verify();
    }
    EXPECT_EQ(rows->FieldByName("Target")->AsString(), QStringLiteral("(2 Selected)"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PickTargetsForm")).Do([](TForm& form) {
            TDataSet* t = static_cast<TPickTargetsForm&>(form).tbPickRecs;
            // Deleting the first of the two targets and adding 702 again makes a duplicate, and it
            // also gives Cancel a real deletion to undo.
            t->First();
            t->Delete();
            t->Append();
            t->FieldByName("TargetID")->SetAsInteger(702);
            // The message appears while the picker is still open, so it gets a script of its own
            // inside the handler of the outer one.
            TTestScript inner;
            inner.ExpectMessage(QStringLiteral("\"Target Name\" already exists")).Answer(mrOk);
            EXPECT_THROW(t->Post(), EAbort) << "the same target twice";
            EXPECT_EQ(t->State(), dsInsert) << "the row stays open";
            // The refused row stays in insert state, so it has to be given up before the form is
            // closed.
            t->Cancel();
        }).Click(QStringLiteral("btCancel"));
        page->TargetDlg->Click();
        script.Verify();
    }
    // Target 701 was deleted in the picker and never added again, so its presence shows that the
    // earlier rows were put back.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TargetID FROM ChemRecsTgtWork ORDER BY TargetID"), QStringLiteral("TavWorkLocal")),
              (QStringList{QStringLiteral("701"), QStringLiteral("702")}))
        << "Cancel restores the rows as they were";
    EXPECT_EQ(rows->FieldByName("Target")->AsString(), QStringLiteral("(2 Selected)"));
    // The summary depends on the count: none gives the placeholder, one gives the target's name,
    // more give the number. The name passed in matters just for a count of one.
    EXPECT_EQ(TargetsSummary(0, QString()), QStringLiteral("(space)"));
    EXPECT_EQ(TargetsSummary(1, QStringLiteral("Ryegrass")), QStringLiteral("Ryegrass"));
    EXPECT_EQ(TargetsSummary(3, QString()), QStringLiteral("(3 Selected)"));
}

// --- the central mixes panel ------------------------------------------------------------------------------

TEST_F(ChemPage, ACentralMixLoadsItsRatesThroughTheBandAndClearLetsItGo)
{
    // Walks one page through the life of a mix: offered, chosen, replaced or kept on a second
    // choice, and let go with Clear.
    AddCentralMixes();
    Open();
    EXPECT_FALSE(page->paCentralMixes->isVisibleTo(page.get())) << "the panel needs its option";
    page.reset();

    // The guard must stay in scope to the end of the test, or the option would be off again before
    // the page is opened.
    const auto off = CentralMixesOn();
    ProgramOptions.ChemicalsBAndC = true;
    Open();
    ASSERT_TRUE(page->paCentralMixes->isVisibleTo(page.get()));
    QStringList offered;
    for (int i = 0; i < page->cbCMMixes->Items().Count(); ++i)
        offered << page->cbCMMixes->Items().Strings(i);
    // Of the four mixes, 952 is no longer in use and 953 belongs to another client, which leaves
    // 951 and 954.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Fallow Knockdown"), QStringLiteral("Spot Spray")}))
        << "the client's mixes in use, by key";
    const QString rowsSql = QStringLiteral("SELECT ConID, Rate, TotUnits, TotCst FROM ChemRecsWork ORDER BY ConID");
    const QString work = QStringLiteral("TavWorkLocal");

    // The band is set before the mix is chosen, so the loaded rates are turned into totals at half
    // the area.
    SetSpray("BandPc", 50);
    page->cbCMMixes->UserSelect(0);
    // The wetting agent follows the same sum: 0.5 L/ha x 10 ha x 50% = 2.5 L, which at 5 a litre
    // costs 12.5.
    EXPECT_EQ(Rows(rowsSql, work), (QStringList{QStringLiteral("601|2|10|100"), QStringLiteral("602|0.5|2.5|12.5")}))
        << "2 L/ha over 10 ha at band 50 is 10 L";
    EXPECT_EQ(WizardData.ChemMixID, 951);

    // index and mix are what the page must show after the answer. The cases share one page and run
    // in order, so the second starts from the state that the first must have left untouched.
    struct Case {
        const char* what;
        TModalResult answer;
        int index, mix;
        QStringList rows;
    };
    // After No the herbicide rows are gone and 603 stands alone: 1 L/ha x 10 ha x 50% = 5 L at 20
    // a litre is 100.
    const Case cases[] = {
        {"Cancel keeps the rows and the mix", mrCancel, 0, 951, {"601|2|10|100", "602|0.5|2.5|12.5"}},
        {"No replaces the rows", mrNo, 1, 954, {"603|1|5|100"}},
    };
    for (const Case& c : cases) {
        TTestScript script;
        // The question arises because the grid already holds rows; the first choice above was made
        // on an empty grid and asked nothing.
        script.ExpectMessage(QStringLiteral("Do you wish to Add To your existing selection(s)?")).Answer(c.answer);
        page->cbCMMixes->UserSelect(1);
        script.Verify();
        // On Cancel the box must go back from the newly picked entry to the old one, or it would
        // show a mix that the rows do not come from.
        EXPECT_EQ(page->cbCMMixes->ItemIndex(), c.index) << c.what;
        EXPECT_EQ(WizardData.ChemMixID, c.mix) << c.what;
        EXPECT_EQ(Rows(rowsSql, work), c.rows) << c.what;
    }

    page->btnClear->Click();
    EXPECT_EQ(page->cbCMMixes->ItemIndex(), -1);
    EXPECT_EQ(WizardData.ChemMixID, 0) << "Clear lets go of the mix";
    EXPECT_EQ(Rows(rowsSql, work).size(), 1) << "and keeps its rows";
    // Clear works in two steps: the first press lets go of the mix, and just a press with no mix
    // chosen removes the rows.
    page->btnClear->Click();
    EXPECT_TRUE(Rows(rowsSql, work).isEmpty()) << "with no mix chosen Clear empties the rows";

    page->rgSelectionMethod->SetItemIndex(1);
    EXPECT_FALSE(page->cbCMMixes->isEnabled()) << "the standard method chooses in the grid";
    page->rgSelectionMethod->SetItemIndex(0);
    // The rows were emptied above, so this choice raises no question and no script is needed.
    page->cbCMMixes->UserSelect(1);
    page->kxWizardPanel1New();
    EXPECT_EQ(page->cbCMMixes->ItemIndex(), -1) << "a new entry starts without a mix";
}

// --- the applied-chemicals picker ---------------------------------------------------------------------------

class AppliedChemicals : public ChemFixture {};

// Calls the picker first in its quiet mode, which recalculates the costs without a form, and then
// with the form, where a change is made and cancelled.
TEST_F(AppliedChemicals, TheQuietModeRecostsForTheSeedAndCancelRestores)
{
    // The wetting agent is turned into a chemical of type S, to match the seed dressing row
    // inserted below.
    Exec(QStringLiteral("UPDATE Consumables SET ChemType = 'S' WHERE ConID = 602"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM CropRecsSeedDressings"));
    ExecuteWorkSQL(QStringLiteral("INSERT INTO CropRecsSeedDressings (ClientID, JobNo, ConID, Rate, Cost, TotCst, ApplUnits, PurchUnits, ChemType) "
                                  "VALUES (1, 55, 602, 2, 5, 10, 6, 6, 'S')"));
    int count = 0;
    double total = 0;
    // The argument after the job number is the amount of seed, and count and total are filled by
    // the call. With 1 t the sum is 2 x 5 x 1 = 10.
    EXPECT_TRUE(PickChemApplicationsAndTargets(pcmSeedDressingsQuiet, QStringLiteral("CropRecsSeedDressings"), 55, 1, count, total, EncodeDate(2005, 3, 12)));
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(total, 10) << "2 L a tonne at 5 over 1 t";
    EXPECT_TRUE(PickChemApplicationsAndTargets(pcmSeedDressingsQuiet, QStringLiteral("CropRecsSeedDressings"), 55, 2, count, total, EncodeDate(2005, 3, 12)));
    EXPECT_DOUBLE_EQ(total, 20) << "twice the seed, twice the cost";
    // The quiet mode also writes the new cost back to the work row; the total it returns is not
    // just a calculation on the side.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TotCst FROM CropRecsSeedDressings WHERE JobNo = 55"), QStringLiteral("TavWorkLocal")).toDouble(), 20);

    TTestScript script;
    script.ExpectForm(QStringLiteral("PickChemicals")).Do([](TForm& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Pick Applied Seed Dressings..."));
        TDataSet* t = static_cast<TPickChemicals&>(form).tbPickRecs;
        t->First();
        t->Edit();
        t->FieldByName("Rate")->SetAsFloat(4);
        // The form works for 2 t of seed, so a rate of 4 at 5 a litre gives 4 x 5 x 2 = 40 as soon
        // as the field is set.
        EXPECT_DOUBLE_EQ(t->FieldByName("TotCst")->AsFloat(), 40);
        t->Post();
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(PickChemApplicationsAndTargets(pcmSeedDressings, QStringLiteral("CropRecsSeedDressings"), 55, 2, count, total, EncodeDate(2005, 3, 12)));
    script.Verify();
    EXPECT_DOUBLE_EQ(total, 20) << "Cancel restores the row";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Rate FROM CropRecsSeedDressings WHERE JobNo = 55"), QStringLiteral("TavWorkLocal")).toDouble(), 2);
    // An unsupported mode raises an exception; no form is queued for this call.
    EXPECT_THROW(PickChemApplicationsAndTargets(3, QStringLiteral("CropRecsSeedDressings"), 55, 1, count, total, 0), Exception);
}

// In this mode the rows go to the dataset, and their targets move between the work table, where
// they are picked, and ChemRecsTgt, where they are kept. The test follows one row's target in both
// directions.
TEST_F(AppliedChemicals, AQualityAssuranceRecordKeepsEachRowsTargetsInTheDataset)
{
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 703, 'Aphids', 1)"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickChemicals")).Do([this](TForm& form) {
        auto& picker = static_cast<TPickChemicals&>(form);
        TDataSet* t = picker.tbPickRecs;
        EXPECT_TRUE(t->FieldByName("Target")->Visible());
        EXPECT_FALSE(t->FieldByName("Cost")->Visible()) << "no costs on a quality-assurance record";
        t->Append();
        t->FieldByName("ConId")->SetAsInteger(603);
        t->Post();
        EXPECT_TRUE(picker.btnTargets->isVisibleTo(&picker)) << "an insecticide takes targets";
        {
            TTestScript inner;
            inner.ExpectForm(QStringLiteral("PickTargetsForm")).Do([](TForm& targets) {
                TDataSet* r = static_cast<TPickTargetsForm&>(targets).tbPickRecs;
                r->Append();
                r->FieldByName("TargetID")->SetAsInteger(703);
                r->Post();
            }).Click(QStringLiteral("OK"));
            // The nested script answers the target form that opens on top of the picker.
            picker.btnTargetsClick();
            inner.Verify();
        }
        EXPECT_EQ(t->FieldByName("Target")->AsString(), QStringLiteral("Aphids"));
        // The row is posted a second time because the targets were picked after the first post;
        // the check below finds them in ChemRecsTgt once this is done.
        t->Post();
        const int key = t->FieldByName("ChemRecsKey")->AsInteger();
        EXPECT_EQ(Rows(QStringLiteral("SELECT TargetID FROM ChemRecsTgt WHERE ChemRecsKey = %1").arg(key)), QStringList{QStringLiteral("703")})
            << "a posted row's targets are saved with the record";
        t->Append();
        t->FieldByName("ConId")->SetAsInteger(602);
        EXPECT_EQ(t->FieldByName("Target")->AsString(), QStringLiteral("N/A"));
        t->Post();
        // The work table is emptied so that the target found after moving back to the first row
        // can have come just from the saved copy.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork"));
        t->First();
        EXPECT_EQ(Rows(QStringLiteral("SELECT TargetID FROM ChemRecsTgtWork WHERE ChemRecsKey = %1").arg(key), QStringLiteral("TavWorkLocal")),
                  QStringList{QStringLiteral("703")})
            << "returning to the row brings its saved targets back";
    }).Click(QStringLiteral("OK"));
    int count = 0;
    double total = -1;
    EXPECT_TRUE(PickChemApplicationsAndTargets(pcmQualityAssurance, QStringLiteral("InvChemRecsDet"), 77, 0, count, total, EncodeDate(2005, 3, 12)));
    script.Verify();
    EXPECT_EQ(count, 2);
    // Both rows are stored under the job number given to the call.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvChemRecsDet WHERE JobNo = 77")).toInt(), 2);
}

// The posting of a sowing row's seed dressings: one area under the sowing's job, without spray or
// weather rows, and a capitalised "(SPACE)" naming no target.
TEST_F(AppliedChemicals, SeedDressingsPostUnderTheGivenJobWithoutSprayRows)
{
    ExecuteWorkSQL(QStringLiteral("DELETE FROM CropRecsSeedDressings"));
    ExecuteWorkSQL(QStringLiteral("INSERT INTO CropRecsSeedDressings (ClientID, JobNo, ConID, Rate, Cost, TotCst, ApplUnits, PurchUnits, ChemType, Target) "
                                  "VALUES (1, 55, 601, 2, 5, 12.5, 6, 6, 'H', '(SPACE)')"));
    TkxTable source;
    source.SetDatabaseName(TavWorkDBName);
    source.SetTableName(QStringLiteral("CropRecsSeedDressings"));
    source.Open();
    WizardData.AreaList = new TAreaList;
    // The guard frees the list and clears the global on every way out of the test.
    const auto cleanup = qScopeGuard([] {
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
    });
    // The area has 30 of the 40 ha worked, so its share of the cost is 12.5 x 30 / 40 = 9.375.
    TAreaInfo area;
    area.LoadForPaddock(21);
    area.WorkedArea = 30;
    WizardData.TotalWorkedArea = 40;
    WizardData.Year = QStringLiteral("2005");
    WizardData.TheDate = EncodeDate(2005, 3, 12);
    // The whole cost goes into the first slot of the allocation. The row is posted under the job
    // number passed in, 4242, and not under the 55 stored in the source row.
    EXPECT_TRUE(PostChemRecsData(&source, {100, 0, 0, 0, 0}, 4242, &area, pcoBatches | pcoGivenJob | pcoGivenArea));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, JobNo, ConID, TotCst, SprayID, ChemRecsKey FROM ChemRecs")),
              QStringList{QStringLiteral("21|4242|601|9.375|NULL|NULL")})
        << "the area's share of the cost, no spray and no target";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsSpray")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsWeather")).toInt(), 0);

    TTestScript script;
    script.ExpectMessage(QStringLiteral("ChemPanel.PostChemRecsData() - invalid JobNo param!?")).Answer(mrIgnore);
    // A job number of 0 is refused when the caller is meant to supply one: a message, a false
    // result and no new row, as the count at the end confirms.
    EXPECT_FALSE(PostChemRecsData(&source, {100, 0, 0, 0, 0}, 0, &area, pcoBatches | pcoGivenJob | pcoGivenArea));
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs")).toInt(), 1);
}

// --- the date and time picker -------------------------------------------------------------------------------

TEST(DateTimePicker, HoursOfTheTwelveHourClock)
{
    struct Case {
        const char* hour;
        bool pm;
        int hour24;
    };
    const TDateTime day = EncodeDate(2005, 3, 12);
    // On the twelve-hour clock 12 stands for the start of its half: 12 AM is hour 0 and 12 PM is
    // hour 12, while 1 PM becomes 13. An hour that is not a number counts as 0, and the minutes
    // are still used.
    for (const Case c : {Case{"12", false, 0}, Case{"12", true, 12}, Case{"1", true, 13}, Case{"11", false, 11}, Case{"x", false, 0}}) {
        const TDateTime value = PickerDateTime(day, QString::fromLatin1(c.hour), QStringLiteral("07"), c.pm);
        EXPECT_NEAR(double(value), double(day + EncodeTime(c.hour24, 7, 0, 0)), 1e-9) << c.hour << (c.pm ? " PM" : " AM");
    }
    struct Shown {
        int h, m;
        const char *hour, *minute;
        bool pm;
    };
    // The way back from a time to the boxes: hour 0 is shown as 12 AM, hours have no leading zero
    // and minutes have two digits.
    for (const Shown s : {Shown{16, 30, "4", "30", true}, Shown{0, 5, "12", "05", false}, Shown{12, 0, "12", "00", true}}) {
        const TPickerTime t = PickerTimeOf(day + EncodeTime(s.h, s.m, 0, 0));
        EXPECT_EQ(t.Hour, QString::fromLatin1(s.hour)) << s.h << ":" << s.m;
        EXPECT_EQ(t.Minute, QString::fromLatin1(s.minute));
        EXPECT_EQ(t.PM, s.pm);
    }
}

TEST(DateTimePicker, DropsBelowOrAboveTheControlInsideTheWorkArea)
{
    const QRect work(0, 0, 1024, 728);
    const QSize form(196, 262);
    // The form goes to the left edge and just below the control: 100 + 20 = 120.
    EXPECT_EQ(PickerPosition(QRect(100, 100, 80, 20), form, work), QPoint(100, 120)) << "under the control";
    // Below the control the form would reach 720 + 262 = 982, past the 728 of the work area, so it
    // goes above, at 700 - 262 = 438. To the right it would pass 1024, so it is moved left to 1024
    // - 196 - 2 = 826.
    const QPoint corner = PickerPosition(QRect(980, 700, 40, 20), form, work);
    EXPECT_EQ(corner, QPoint(1024 - 196 - 2, 700 - 262)) << "near the bottom right: above it, inside the screen";
    EXPECT_TRUE(work.contains(QRect(corner, form)));
}

// Opens the picker twice on the same value: Cancel after a change must leave it alone, and OK must
// store date, hour, minute and half of the day together.
TEST(DateTimePicker, OKTakesTheChoiceAndCancelKeepsTheValue)
{
    TForm owner(nullptr, QStringLiteral("Owner"));
    auto* edit = new TEdit(&owner, QStringLiteral("edit"));
    const TDateTime start = EncodeDate(2005, 3, 12) + EncodeTime(16, 30, 0, 0);
    TDateTime value = start;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PickDateTimeForm")).Do([](TForm& f) {
            auto& p = static_cast<TPickDateTimeForm&>(f);
            EXPECT_EQ(p.cbHour->Text(), QStringLiteral("4"));
            EXPECT_TRUE(p.rbPM->Checked());
            // The change makes the Cancel check meaningful, since an untouched form would return
            // the same value either way.
            p.cbHour->SetText(QStringLiteral("9"));
        }).Click(QStringLiteral("Cancel"));
        EXPECT_FALSE(PickDateTime(edit, value));
        script.Verify();
    }
    EXPECT_EQ(value, start);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PickDateTimeForm")).Do([](TForm& f) {
            auto& p = static_cast<TPickDateTimeForm&>(f);
            p.mc->setSelectedDate(QDate(2005, 3, 13));
            p.cbHour->SetText(QStringLiteral("12"));
            p.cbMin->SetText(QStringLiteral("15"));
            p.rbAM->SetChecked(true);
        }).Click(QStringLiteral("OK"));
        EXPECT_TRUE(PickDateTime(edit, value));
        script.Verify();
    }
    EXPECT_NEAR(double(value), double(EncodeDate(2005, 3, 13) + EncodeTime(0, 15, 0, 0)), 1e-9) << "12 AM is just after midnight";
    // The picker is placed by its control, so a null control is refused with an exception and no
    // form is opened.
    EXPECT_THROW(PickDateTime(nullptr, value), Exception);
}

// --- the road from the launcher ---------------------------------------------------------------------------

class ChemRoad : public ChemFixture {
protected:
    void SetUp() override
    {
        ChemFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Paddocks of 10 and 20 ha.
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, 23, 1, 'Hill', 20, 20, 20, True)"));
        // The new paddock gets its statistics row for the season of the job and for the ones on
        // either side.
        for (const char* season : {"2004", "2005", "2006"})
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 23, '%1')").arg(QString::fromLatin1(season)));
        AreaPaddocks = {22, 23};
    }
    // Gives null when no wizard is open or when another page is showing, so callers check the
    // result. It must be asked again after moving on, because the current page changes.
    static TChemPanelForm* Page() { return WizardForm ? dynamic_cast<TChemPanelForm*>(WizardForm->CurrentForm.data()) : nullptr; }

    // From the first page to the chemical page, the areas linked as one job or not, then a herbicide
    // with two targets costing 100 in all, a wetting agent and one weather row.
    void ToChemicalRows(TForm& wizard, bool linked)
    {
        ToChemicalPage(wizard, linked);
        TChemPanelForm* page = Page();
        // The ASSERTs inside ToChemicalPage return from that method only, so the page is checked
        // once more here before it is used.
        ASSERT_NE(page, nullptr);
        TDataSet* rows = page->NewRecs;
        rows->Append();
        rows->FieldByName("ConID")->SetAsInteger(601);
        // Entering the total and not the rate fixes the cost at 10 L x 10 = 100, a sum that does
        // not divide evenly over 10 and 20 ha.
        rows->FieldByName("TotUnits")->SetAsFloat(10);
        EXPECT_DOUBLE_EQ(rows->FieldByName("TotCst")->AsFloat(), 100);
        rows->Post();
        TTestScript script;
        script.ExpectForm(QStringLiteral("PickTargetsForm")).Do([](TForm& form) {
            TDataSet* t = static_cast<TPickTargetsForm&>(form).tbPickRecs;
            for (int id : {701, 702}) {
                t->Append();
                t->FieldByName("TargetID")->SetAsInteger(id);
                t->Post();
            }
        }).Click(QStringLiteral("OK"));
        page->TargetDlg->Click();
        script.Verify();
        rows->Append();
        rows->FieldByName("ConID")->SetAsInteger(602);
        rows->Post();
        // The weather row is posted on its default times, 06:30 to 11:00.
        page->tbWeather->Append();
        page->tbWeather->Post();
    }

    // From the first page to the chemical page over 10 and 20 ha, with the machinery page after it
    // when asked.
    void ToChemicalPage(TForm& wizard, bool linked, bool withMachinery = false)
    {
        ChooseOperation(wizard, QStringLiteral("Chemical Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Chemical Applications"));
        if (withMachinery) {
            auto* list = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
            const int machinery = list->Items().IndexOf(QStringLiteral("Machinery Operations"));
            ASSERT_GE(machinery, 0) << "a spray job offers its machinery";
            // The step before left the primary activity alone, so the machinery is ticked again
            // here to bring its page back.
            list->ToggleCheck(machinery);
        }
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        Next(wizard);
        auto* area = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(area, nullptr);
        for (int pdk : AreaPaddocks)
            MarkNode(area->moUnCroppedAreas, [pdk](const TAreaInfo& a) { return a.PdkID == pdk; });
        ASSERT_TRUE(area->cbOneJobNo->isVisibleTo(area)) << "a spray over two areas offers one job per area";
        // The box starts in the linked state, so it is clicked just when a job per area is wanted.
        if (!linked)
            area->cbOneJobNo->click();
        Next(wizard);
        TChemPanelForm* page = Page();
        ASSERT_NE(page, nullptr) << "the chemical page follows the area page";
        EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 30);
    }
};

// Posts the same entry once as a linked job and once as a job per area, and checks how many spray
// and weather rows result and that the chemical rows point to them.
TEST_F(ChemRoad, OneJobSharesItsSprayAndWeatherAndCostsAreNotRounded)
{
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked as one job" : "a job per area");
        // Both rounds run on one dataset, so the rows of the first have to go before the second is
        // counted.
        for (const char* t : {"ChemRecs", "ChemRecsSpray", "ChemRecsWeather", "ChemRecsTgt"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToChemicalRows(wizard, linked);
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // No chemical of the job is held in the inventory: the storage question is not asked.
        TDateTime date = EncodeDate(2005, 3, 1);
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
        const QStringList costs = Rows(QStringLiteral("SELECT PdkID, Target, TotCst FROM ChemRecs WHERE ConID = 601 ORDER BY PdkID"));
        ASSERT_EQ(costs.size(), 2);
        // The cost of 100 is shared by area: 100 x 10 / 30 = 33.333... and 100 x 20 / 30 =
        // 66.666.... Comparing the start of the text shows that the shares are not cut to cents,
        // without depending on the last digits.
        EXPECT_TRUE(costs[0].startsWith(QStringLiteral("22|(2 Selected)|33.333333"))) << costs[0].toStdString();
        EXPECT_TRUE(costs[1].startsWith(QStringLiteral("23|(2 Selected)|66.666666"))) << costs[1].toStdString();
        EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Target FROM ChemRecs WHERE ConID = 602")), QStringList{QStringLiteral("N/A")});
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsTgt INNER JOIN ChemRecs ON ChemRecsTgt.ChemRecsKey = ChemRecs.ChemRecsKey "
                                        "WHERE ChemRecs.ConID = 601")).toInt(),
                  4)
            << "both targets under each area's record";
        // A spray record belongs to a job and not to an area: one linked job has one spray and one
        // weather row for both areas, and two jobs have two of each.
        const int areas = linked ? 1 : 2;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM ChemRecs")).toInt(), areas);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsSpray")).toInt(), areas);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsWeather")).toInt(), areas);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT SprayID) FROM ChemRecs")).toInt(), areas);
        // The outer join keeps chemical rows whose SprayID matches nothing, so a count of 0 means
        // that none has lost its spray row.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs LEFT JOIN ChemRecsSpray ON ChemRecs.SprayID = ChemRecsSpray.SprayID "
                                        "WHERE ChemRecsSpray.SprayID IS NULL")).toInt(),
                  0)
            << "every record finds its spray row";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsWeather INNER JOIN ChemRecsSpray ON ChemRecsWeather.SprayID = ChemRecsSpray.SprayID")).toInt(),
                  areas);
        EXPECT_NEAR(Scalar(QStringLiteral("SELECT StartTime FROM ChemRecsWeather")).toDouble(), EncodeDate(2005, 3, 12) + EncodeTime(6, 30, 0, 0), 1e-6);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT MixID FROM ChemRecsSpray")), QStringList{QStringLiteral("0")}) << "no mix chosen";
    }
}

// The sprayer chosen without weather rows gives the machinery page its row of the sprayer's default
// hours; weather rows entered afterwards offer their hours to that row on leaving the page, and the
// machinery page costs and posts the hours the user kept.
TEST_F(ChemRoad, TheWeatherHoursAreOfferedToTheMachineryPage)
{
    ProgramOptions.Inventory = false;
    // The sprayer costs 12 an hour and has 2.5 default hours, figures chosen so that the cost per
    // hectare comes out even for the default.
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, DefaultHaHr, WorkCost, WorkCostType, IsCurrent) "
                        "VALUES (1, 801, 'Boom Spray', False, 8, 2.5, 12, 'T', True)"));
    struct Case {
        TModalResult answer;
        double hours, costPerArea;
    };
    // The expected cost is hours x 12 / 30 ha: 2.5 hours give 1 and 4.5 hours give 1.8.
    for (const Case c : {Case{mrNo, 2.5, 1}, Case{mrYes, 4.5, 1.8}}) {
        SCOPED_TRACE(c.answer == mrYes ? "the weather hours taken" : "the default hours kept");
        for (const char* t : {"ChemRecs", "ChemRecsSpray", "ChemRecsWeather", "MachRecs"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToChemicalPage(wizard, true, true);
            TChemPanelForm* page = Page();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(page->cbMethod->isVisibleTo(page)) << "the sprayer is chosen with machinery in the job";
            const int boom = page->cbMethod->Items().IndexOf(QStringLiteral("Boom Spray")) >= 0
                                 ? page->cbMethod->Items().IndexOf(QStringLiteral("Boom Spray"))
                                 : page->cbMethod->Items().IndexOf(QStringLiteral("Boom Spray") + QChar(0xA0));
            ASSERT_GE(boom, 0);
            // The sprayer is chosen before there is any weather. In the other order its row would
            // take the weather hours at once and the two answers could not be told apart.
            page->cbMethod->UserSelect(boom);
            EXPECT_EQ(Rows(QStringLiteral("SELECT MethodID, [Hours] FROM WorkRecsWork"), QStringLiteral("TavWorkLocal")),
                      QStringList{QStringLiteral("801|2.5")})
                << "no weather yet: the sprayer's default hours";
            TDataSet* rows = page->NewRecs;
            rows->Append();
            rows->FieldByName("ConID")->SetAsInteger(602);
            rows->Post();
            page->tbWeather->Append();
            page->tbWeather->Post();
            // The question comes up while Next leaves the chemical page, so its answer has to be
            // queued before that call.
            TTestScript question;
            question.ExpectMessage(QStringLiteral("Do you wish to update all associated Machinery/Manual Tasks record's \"Hours\" values to \n\n4.50 hours?"))
                .Answer(c.answer);
            Next(wizard);
            question.Verify();
            auto* machinery = dynamic_cast<TMachPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(machinery, nullptr) << "the machinery page follows";
            TDataSet* work = machinery->NewRecs;
            ASSERT_EQ(work->RecordCount(), 1);
            work->First();
            EXPECT_EQ(work->FieldByName("MethodID")->AsInteger(), 801);
            EXPECT_DOUBLE_EQ(work->FieldByName("Hours")->AsFloat(), c.hours);
            // OHeads shows that the machinery page costs the row with the hours the user kept, and
            // not with the ones the sprayer brought in.
            EXPECT_NEAR(work->FieldByName("OHeads")->AsFloat(), c.costPerArea, 1e-9) << "12 an hour over 30 ha";
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
        // The hours are split over the areas when the job is posted, so it is their sum that must
        // equal the hours on the page.
        EXPECT_NEAR(Scalar(QStringLiteral("SELECT SUM([Hours]) FROM MachRecs WHERE MethodID = 801")).toDouble(), c.hours, 1e-9)
            << "the areas share the hours kept";
        EXPECT_EQ(Rows(QStringLiteral("SELECT SprayerMethodID FROM ChemRecsSpray")), QStringList{QStringLiteral("801")});
    }
}

// Posts a mix as one job and as a job per area, then lets a write fail to see that the spray row
// carrying the mix does not stay behind.
TEST_F(ChemRoad, ACentralMixGoesWithEachSprayRowAndBackWithARolledBackJob)
{
    AddCentralMixes();
    const auto off = CentralMixesOn();
    ProgramOptions.ChemicalsBAndC = true;
    ProgramOptions.Inventory = false;
    // The mix over 30 ha at band 50: 30 L of the herbicide at 10 (300) and 7.5 L of the wetting agent at 5.
    auto chooseMix = [this](TForm& wizard, bool linked) {
        ToChemicalPage(wizard, linked);
        TChemPanelForm* page = Page();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->paCentralMixes->isVisibleTo(page));
        page->ChemRecsSprayWork->Edit();
        // The band is posted before the mix is chosen, so the totals are worked out on it: 2 x 30
        // x 50% = 30 L and 0.5 x 30 x 50% = 7.5 L.
        page->ChemRecsSprayWork->FieldByName("BandPc")->SetAsFloat(50);
        page->ChemRecsSprayWork->Post();
        page->cbCMMixes->UserSelect(0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, TotUnits, TotCst FROM ChemRecsWork ORDER BY ConID"), QStringLiteral("TavWorkLocal")),
                  (QStringList{QStringLiteral("601|30|300"), QStringLiteral("602|7.5|37.5")}));
        page->tbWeather->Append();
        page->tbWeather->Post();
    };
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked as one job" : "a job per area");
        for (const char* t : {"ChemRecs", "ChemRecsSpray", "ChemRecsWeather", "ChemRecsTgt"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            chooseMix(wizard, linked);
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
        // The herbicide's 300 is shared 10 to 20 between the areas, giving 100 and 200. The rate
        // stays at 2 L/ha, as the band reduces the total and not the rate.
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Rate, TotCst FROM ChemRecs WHERE ConID = 601 ORDER BY PdkID")),
                  (QStringList{QStringLiteral("22|2|100"), QStringLiteral("23|2|200")}))
            << "each area's share of the banded total";
        EXPECT_EQ(Rows(QStringLiteral("SELECT MixID, BandPc FROM ChemRecsSpray")),
                  linked ? QStringList{QStringLiteral("951|50")} : (QStringList{QStringLiteral("951|50"), QStringLiteral("951|50")}))
            << "every spray row of the job points to the mix";
    }

    // Cleared once more so that the counts of 0 below speak for the failed job alone.
    for (const char* t : {"ChemRecs", "ChemRecsSpray", "ChemRecsWeather", "ChemRecsTgt"})
        Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    // The result is held in a variable to keep the fault in force. Inserts into the weather table
    // fail, while the chemical and spray rows can still be written, so there is something to roll
    // back.
    const auto failWeather = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("ChemRecsWeather"), TestSupport::TWriteKind::Insert);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        chooseMix(wizard, true);
        EXPECT_THROW(Finish(wizard), EAbort);
        // The counts are taken inside the handler, right after the failed Finish and before
        // Cancel, so the rollback cannot be credited to closing the wizard.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsSpray")).toInt(), 0) << "the mix's spray row went back with the job";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // Two messages are expected: the write error, answered with Abort, and then the notice that
    // the job was not saved.
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrAbort);
    script.ExpectMessage(QStringLiteral("The job was not saved: none of its activity information was kept."));
    TDateTime date = EncodeDate(2005, 3, 1);
    // The wizard reports false because no job was saved before it was cancelled.
    EXPECT_FALSE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
}

// The same fault with targets in the job, so the rollback also has to cover the target rows.
TEST_F(ChemRoad, AFailedWeatherCopyAnsweredAbortLeavesNothing)
{
    const auto failWeather = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("ChemRecsWeather"), TestSupport::TWriteKind::Insert);
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToChemicalRows(wizard, true);
        EXPECT_THROW(Finish(wizard), EAbort) << "Abort in the error trap abandons the Finish";
        // The page must still be there after the failure, so the entry is not lost and the user
        // could try again.
        EXPECT_NE(Page(), nullptr) << "the wizard stays on the page with its rows";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsSpray")).toInt(), 0) << "the spray copy went back with the job";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsWeather")).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsTgt")).toInt(), 0);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    // The answer Abort is what turns the failed write into the EAbort that Finish is expected to
    // raise.
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrAbort);
    script.ExpectMessage(QStringLiteral("The job was not saved: none of its activity information was kept."));
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_FALSE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
}

} // namespace
