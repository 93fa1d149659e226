// The register screen's tabs of what was measured on the current animal, driven from the screen: the
// weighings with their ages and age-band names, single and multiple traits by type, the BREEDPLAN
// switches kept for the next start, the trait filter, deletes of every matching record, records of a
// transferred-in animal refused, the breed value and breed index tabs.

#include "Animals/IARDetailTabs.h"
#include "Animals/IARMeasureTabs.h"
#include "Animals/fmIARMain.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QImage>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

class MeasureTabs : public AnimalsFixture {
protected:
    MeasureTabs() { ShippedDataset = true; }
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A ewe born on 1 January 2021 in the ewes' mob (category 5, sheep), and a lamb without a birth date.
        AddAnimal(403, QStringLiteral("EWE403"), QStringLiteral("F"), Day(2021, 1, 1));
        AddAnimal(404, QStringLiteral("LAMB404"), QStringLiteral("M"));
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = %1 WHERE AnimalID = 403").arg(Ewes));
        // Weight types of sheep by age: weaning up to 200 days (a range of 10 to 60), then yearling.
        Exec("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, LivestockTypeID, StartAge, EndAge, IsCurrent, IsBreedPlan, IsLambPlan, ApplyRange, "
             "RangeFrom, RangeTo, DecimalPlaces) VALUES (1, 71, 'Weaning Wt', 1, 0, 200, True, False, False, True, 10, 60, 1)");
        Exec("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, LivestockTypeID, StartAge, EndAge, IsCurrent, IsBreedPlan, IsLambPlan, ApplyRange, "
             "RangeFrom, RangeTo, DecimalPlaces) VALUES (1, 72, 'Yearling Wt', 1, 201, 600, True, False, False, False, 0, 0, 1)");
    }
    void TearDown() override
    {
        delete IARMainForm();
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    void Weighing(int animalID, TDateTime day, double weight, int weightID, bool valid = true, const char* comment = "", int clientID = 1)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, Comment, IsValidWeight) VALUES (:ClientID, "
                                  ":AnimalID, :TheDate, :WeightID, :Weight, :Comment, :Valid)"),
                   {{"ClientID", clientID},
                    {"AnimalID", animalID},
                    {"TheDate", day, ftDateTime},
                    {"WeightID", weightID},
                    {"Weight", weight, ftFloat},
                    {"Comment", TextOrNull(QString::fromLatin1(comment)), ftMemo},
                    {"Valid", valid, ftBoolean}});
    }
    void Trait(int traitID, const char* name, const char* type, const char* create, const char* unit, int decimals, bool breedPlan)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType, Unit, DecimalPlaces, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, :ID, :Name, :Type, :Create, :Unit, :Decimals, True, :BreedPlan, False)"),
                   {{"ID", traitID},
                    {"Name", QString::fromLatin1(name)},
                    {"Type", QString::fromLatin1(type)},
                    {"Create", QString::fromLatin1(create)},
                    {"Unit", QString::fromLatin1(unit)},
                    {"Decimals", decimals},
                    {"BreedPlan", breedPlan, ftBoolean}});
        // The server editions offer the traits the dataset uses.
        SetTraitUsedInClient(traitID, true);
    }
    // A trait record: a number (NaN for none), a text, a yes/no.
    void TraitRecord(int animalID, int traitID, TDateTime day, double rate, const char* text = "", bool yes = false, int clientID = 1)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate, TextValue, [Boolean], IsValidTrait) VALUES (:ClientID, "
                                  ":AnimalID, :TraitID, :TheDate, :Rate, :Text, :Yes, True)"),
                   {{"ClientID", clientID},
                    {"AnimalID", animalID},
                    {"TraitID", traitID},
                    {"TheDate", day, ftDateTime},
                    {"Rate", std::isnan(rate) ? Variant() : Variant(rate), ftFloat},
                    {"Text", TextOrNull(QString::fromLatin1(text)), ftString},
                    {"Yes", yes, ftBoolean}});
    }
    TfmIARMain* OpenScreen()
    {
        if (!Main)
            Main = OpenMain();
        Main->resize(1100, 760);
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_BreedPlan = WithBreedPlan;
        ProgramOptions.SA_LambPlan = false;
        Main->RunCommand(QStringLiteral("SARecordClick"), nullptr);
        TfmIARMain* form = IARMainForm();
        if (form)
            form->ShowListItem(6)->Click();
        return form;
    }
    static TIARMeasureTabs* Tabs(TfmIARMain* form)
    {
        TIARDetailTabs* tabs = IARDetailTabs(form);
        return tabs ? tabs->Measures : nullptr;
    }
    // A click on the animal's row, then on the tab's title.
    static void Show(TfmIARMain* form, const char* vid, TTabSheet* tab)
    {
        int row = -1;
        for (int r = 0; r < form->qryAnimals->RecordCount(); ++r)
            if (form->grdAnimals->CellText(r, QStringLiteral("VisualID")) == QLatin1String(vid))
                row = r;
        ASSERT_GE(row, 0) << vid;
        GridDriving::Activate(form->grdAnimals);
        const QRect cell = form->grdAnimals->visualRect(form->grdAnimals->model()->index(row, 0));
        QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        ASSERT_EQ(form->qryAnimals->FieldByName("VisualID")->AsString(), QLatin1String(vid));
        ASSERT_TRUE(form->pgDetails->isTabVisible(form->pgDetails->indexOf(tab)));
        GridDriving::ClickTab(form->pgDetails, tab);
        ASSERT_EQ(form->pgDetails->currentWidget(), tab);
    }
    static QStringList Column(TkxStringGrid* grid, int col)
    {
        QStringList cells;
        for (int r = 1; r < grid->RowCount(); ++r)
            cells << grid->Cells(col, r);
        return cells;
    }
    static void ClickCell(TkxStringGrid* grid, int col, int row)
    {
        GridDriving::Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, row).center());
    }
    // The row of the grid whose first cell holds the text (-1 when none).
    static int RowOf(TkxStringGrid* grid, int col, const QString& text)
    {
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->Cells(col, r) == text)
                return r;
        return -1;
    }
    bool WithBreedPlan = false;
    QScopedValueRollback<bool> IAR{ProgramOptions.IndividualAnimalsInUse, true};
    QScopedValueRollback<bool> BreedPlan{ProgramOptions.SA_BreedPlan, false};
    QScopedValueRollback<bool> LambPlan{ProgramOptions.SA_LambPlan, false};
};

} // namespace

// Weighings by date: the age in days from the birth date, one decimal directly followed by "Kg", "Yes"
// for an invalid one (its weight red when its type applies a range), and the name of the type the age
// falls into rather than the type stored; a plain weighing has no name; an animal without a birth date
// has no ages. Clicking the "Weight" title sorts by weight, again the other way.
TEST_F(MeasureTabs, WeightsWithAgesAndAgeBandNames)
{
    Weighing(403, Day(2021, 3, 1), 20, 72, true, "first");
    Weighing(403, Day(2021, 6, 1), 35.5, 71, false);
    Weighing(403, Day(2022, 1, 1), 50, 0);
    Weighing(404, Day(2024, 2, 1), 8.26, 0);
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARMeasureTabs* tabs = Tabs(form);
    ASSERT_NE(tabs, nullptr);
    Show(form, "EWE403", tabs->tsWeights);
    TkxStringGrid* grid = tabs->grdWeights;
    ASSERT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->Cells(5, 0), QStringLiteral("IAR Weight Name"));
    EXPECT_TRUE(tabs->chkShowWeightNames->Checked());
    EXPECT_FALSE(tabs->chkShowWeightNames->Enabled());
    EXPECT_EQ(Column(grid, 0), (QStringList{DateToStr(Day(2021, 3, 1)), DateToStr(Day(2021, 6, 1)), DateToStr(Day(2022, 1, 1))}));
    EXPECT_EQ(Column(grid, 1), (QStringList{"59", "151", "365"}));
    EXPECT_EQ(Column(grid, 2), (QStringList{"20.0Kg", "35.5Kg", "50.0Kg"}));
    EXPECT_EQ(Column(grid, 3), (QStringList{"", "Yes", ""}));
    EXPECT_EQ(Column(grid, 4), (QStringList{"first", "", ""}));
    EXPECT_EQ(Column(grid, 5), (QStringList{"Weaning Wt", "Weaning Wt", ""}));
    EXPECT_EQ(tabs->CellColour(grid, 2, 1), QColor(Qt::blue));
    EXPECT_EQ(tabs->CellColour(grid, 2, 2), QColor(Qt::red));
    EXPECT_EQ(tabs->CellColour(grid, 3, 2), QColor(Qt::blue));
    // The average daily gain of the valid weighings: 30 kg over the 306 days from the first to the last.
    EXPECT_EQ(form->StatusBar1->Panels()[2]->Text(), QStringLiteral(" Avg. Daily Gain: 0.10 kg/day"));

    ClickCell(grid, 2, 0);
    EXPECT_EQ(Column(grid, 2), (QStringList{"20.0Kg", "35.5Kg", "50.0Kg"}));
    ClickCell(grid, 2, 0);
    EXPECT_EQ(Column(grid, 2), (QStringList{"50.0Kg", "35.5Kg", "20.0Kg"}));
    // The row clicked after a sort is the record shown on it.
    ClickCell(grid, 0, 1);
    ASSERT_NE(tabs->CurrentWeight(), nullptr);
    EXPECT_EQ(tabs->CurrentWeight()->Weight, 50);

    Show(form, "LAMB404", tabs->tsWeights);
    EXPECT_EQ(Column(grid, 1), QStringList{""});
    EXPECT_EQ(Column(grid, 2), QStringList{"8.3Kg"});
    EXPECT_EQ(form->StatusBar1->Panels()[2]->Text(), QString()) << "one weighing gives no gain";
}

// The gain runs from the earliest weighing to the latest whatever their order, over whole days; none
// within one day.
TEST_F(MeasureTabs, DailyGainFromTheFirstWeighingToTheLast)
{
    EXPECT_EQ(DailyGainStatusText({{Day(2026, 3, 10), 52.2}, {Day(2026, 3, 1), 51.2}}), QStringLiteral(" Avg. Daily Gain: 0.11 kg/day"));
    EXPECT_EQ(DailyGainStatusText({{Day(2026, 3, 1), 60}, {Day(2026, 3, 5), 58}, {Day(2026, 3, 3), 70}}), QStringLiteral(" Avg. Daily Gain: -0.50 kg/day"));
    EXPECT_EQ(DailyGainStatusText({{Day(2026, 3, 1) + 0.2, 60}, {Day(2026, 3, 1) + 0.7, 61}}), QString());
    EXPECT_EQ(DailyGainStatusText({}), QString());
}

// The grids draw their titles, and an animal without records shows no chosen row: each title cell holds
// the title's text pixels on the title face, and the empty first row is plain.
TEST_F(MeasureTabs, TitlesDrawnAndNoChosenRowWithoutRecords)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARMeasureTabs* tabs = Tabs(form);
    ASSERT_NE(tabs, nullptr);
    const std::pair<TTabSheet*, TkxStringGrid*> pages[] = {
        {tabs->tsWeights, tabs->grdWeights}, {tabs->tsTraitsSingle, tabs->grdTraitsSingle}, {tabs->tsTraitsMultiple, tabs->grdTraitsMultiple}};
    for (const auto& [tab, grid] : pages) {
        SCOPED_TRACE(grid->objectName().toStdString());
        Show(form, "LAMB404", tab);
        ASSERT_TRUE(grid->isVisible());
        const QImage drawn = grid->viewport()->grab().toImage();
        const QColor base = grid->palette().color(QPalette::Base);
        const QColor highlight = grid->palette().color(QPalette::Highlight);
        const auto count = [&](const QRect& area, const std::function<bool(const QColor&)>& match) {
            int n = 0;
            const QRect inside = area.intersected(drawn.rect());
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    n += match(drawn.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        const QRect title = grid->CellRect(0, 0).adjusted(2, 2, -2, -2);
        ASSERT_FALSE(grid->Cells(0, 0).isEmpty());
        // The title face is not the plain cell colour, and its text leaves pixels of another colour on it.
        EXPECT_LT(count(title, [&](const QColor& c) { return c == base; }), title.width() * title.height() / 2);
        EXPECT_GT(count(title, [&](const QColor& c) { return c != drawn.pixelColor(title.topLeft()); }), 0);
        const QRect firstRow = grid->CellRect(0, 1).adjusted(1, 1, -1, -1);
        EXPECT_EQ(count(firstRow, [&](const QColor& c) { return c == highlight; }), 0);
    }
}

// "Delete Weight" takes every weighing of the animal with the same date, weight and type, without asking;
// a weighing of a transferred-in animal is refused for editing and deleting; "&Add..." saves through the
// Weight dialog and the new weighing is listed.
TEST_F(MeasureTabs, WeightsDeletedEditedAndAdded)
{
    Weighing(403, Day(2022, 1, 1), 50, 72, true, "a");
    Weighing(403, Day(2022, 1, 1), 50, 72, true, "b");
    Weighing(403, Day(2022, 1, 1), 51, 72);
    Weighing(403, Day(2022, 2, 1), 52, 72, true, "", 2);
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARMeasureTabs* tabs = Tabs(form);
    ASSERT_NE(tabs, nullptr);
    Show(form, "EWE403", tabs->tsWeights);
    TkxStringGrid* grid = tabs->grdWeights;
    ASSERT_EQ(Column(grid, 2), (QStringList{"50.0Kg", "50.0Kg", "51.0Kg", "52.0Kg"}));
    ClickCell(grid, 0, 1);
    tabs->miDeleteWeight->Click();
    EXPECT_EQ(Column(grid, 2), (QStringList{"51.0Kg", "52.0Kg"}));
    EXPECT_EQ(Rows("SELECT Weight FROM SA_WeightRecs WHERE AnimalID = 403 ORDER BY Weight"), (QStringList{"51", "52"}));

    TTestScript script;
    script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    script.ExpectMessage(QStringLiteral("This animal has been transferred in and cannot be edited.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("This animal has been transferred in and cannot be edited.")).Answer(mrOk);
    ClickCell(grid, 0, 2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, 2).center());
    tabs->miDeleteWeight->Click();
    script.Verify();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_WeightRecs WHERE AnimalID = 403").toInt(), 2);

    script.ExpectForm(QStringLiteral("fmWeight")).Do([this](TForm& f) {
        FindControl<TDateTimePicker>(&f, QStringLiteral("dtpDate"))->SetDate(Day(2022, 3, 1));
        FormDriving::Type(f, QStringLiteral("edtWeight"), QStringLiteral("55"));
        FormDriving::Click(f, QStringLiteral("btnOK"));
    });
    QTest::mouseClick(tabs->btnAddWeight, Qt::LeftButton);
    script.Verify();
    EXPECT_EQ(Column(grid, 2), (QStringList{"51.0Kg", "52.0Kg", "55.0Kg"}));
}

// Single and multiple traits by type: a number to its decimals with its unit, "Yes" for a yes/no, a
// multiple number missing as "-", a text as it is. With BREEDPLAN on, "Show BreedPlan Traits" hides the
// BREEDPLAN trait and is kept for the next start; the LAMBPLAN entry is hidden. The filter narrows the
// multiple traits; "Delete Trait" takes every record of the same trait, date and value.
TEST_F(MeasureTabs, TraitsByTypeSwitchesFilterAndDelete)
{
    Trait(81, "Scrotal", "N", "S", "cm", 1, true);
    Trait(82, "Polled", "B", "S", "", 0, false);
    Trait(83, "Condition", "N", "M", "", 0, false);
    Trait(84, "Colour", "T", "M", "", 0, false);
    TraitRecord(403, 81, Day(2022, 1, 1), 30.2);
    TraitRecord(403, 82, Day(2022, 1, 1), NAN, "", true);
    TraitRecord(403, 83, Day(2022, 2, 1), NAN);
    TraitRecord(403, 83, Day(2022, 3, 1), 3);
    TraitRecord(403, 83, Day(2022, 3, 1), 3);
    TraitRecord(403, 84, Day(2022, 4, 1), NAN, "Red");
    WithBreedPlan = true;
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARMeasureTabs* tabs = Tabs(form);
    ASSERT_NE(tabs, nullptr);
    Show(form, "EWE403", tabs->tsTraitsSingle);
    TkxStringGrid* single = tabs->grdTraitsSingle;
    EXPECT_EQ(Column(single, 0), (QStringList{"Scrotal", "Polled"}));
    EXPECT_EQ(Column(single, 2), (QStringList{"30.2 cm", "Yes"}));
    EXPECT_TRUE(tabs->miShowBP[0]->Visible());
    EXPECT_FALSE(tabs->miShowLP[0]->Visible());
    EXPECT_TRUE(tabs->miShowOthers[0]->Visible());
    EXPECT_TRUE(tabs->miShowBP[0]->Checked());
    tabs->miShowBP[0]->Click();
    EXPECT_FALSE(tabs->miShowBP[0]->Checked());
    EXPECT_EQ(Column(single, 0), QStringList{"Polled"});
    EXPECT_FALSE(GetConfigBoolean(clPrivate, QStringLiteral("SA_MainShowBPS"), true));
    EXPECT_TRUE(GetConfigBoolean(clPrivate, QStringLiteral("SA_MainShowBPM"), true));

    Show(form, "EWE403", tabs->tsTraitsMultiple);
    TkxStringGrid* multiple = tabs->grdTraitsMultiple;
    EXPECT_EQ(Column(multiple, 2), (QStringList{"-", "3", "3", "Red"}));
    EXPECT_EQ(tabs->cbxTraitFilter->Items().Text(), QStringLiteral("All\nColour\nCondition\n"));
    tabs->cbxTraitFilter->UserSelect(2);
    EXPECT_EQ(Column(multiple, 0), (QStringList{"Condition", "Condition", "Condition"}));
    ClickCell(multiple, 0, 2);
    tabs->miDeleteTrait[1]->Click();
    EXPECT_EQ(Column(multiple, 2), QStringList{"-"});
    EXPECT_EQ(Rows("SELECT TraitID, Rate FROM SA_TraitRecs WHERE AnimalID = 403 AND TraitID = 83"), QStringList{"83|NULL"});
    // The record without a number goes too.
    ClickCell(multiple, 0, 1);
    tabs->miDeleteTrait[1]->Click();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_TraitRecs WHERE AnimalID = 403 AND TraitID = 83").toInt(), 0);
    tabs->cbxTraitFilter->UserSelect(0);
    EXPECT_EQ(Column(multiple, 0), QStringList{"Colour"});

    // The next start of the screen keeps the switch.
    delete IARMainForm();
    form = OpenScreen();
    tabs = Tabs(form);
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->miShowBP[0]->Checked());
    EXPECT_TRUE(tabs->miShowBP[1]->Checked());
}

// "&Add..." on the single traits saves through the Trait Record dialog and lists the value; a trait of a
// transferred-in animal is refused.
TEST_F(MeasureTabs, TraitAddedAndTransferredRecordRefused)
{
    Trait(81, "Scrotal", "N", "S", "cm", 1, false);
    Trait(83, "Condition", "N", "M", "", 0, false);
    TraitRecord(403, 83, Day(2022, 2, 1), 2, "", false, 2);
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARMeasureTabs* tabs = Tabs(form);
    ASSERT_NE(tabs, nullptr);
    Show(form, "EWE403", tabs->tsTraitsSingle);
    TTestScript script;
    script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    script.ExpectForm(QStringLiteral("fmTraitEdit")).Do([this](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Trait Record (Single)"));
        FormDriving::Pick(f, QStringLiteral("cbxTrait"), QStringLiteral("Scrotal"));
        FindControl<TDateTimePicker>(&f, QStringLiteral("dtpDate"))->SetDate(Day(2022, 5, 1));
        FormDriving::Type(f, QStringLiteral("edtNumber"), QStringLiteral("31.5"));
        FormDriving::Click(f, QStringLiteral("btnOK"));
    });
    QTest::mouseClick(tabs->btnAddTraitSingle, Qt::LeftButton);
    script.Verify();
    EXPECT_EQ(Column(tabs->grdTraitsSingle, 2), QStringList{"31.5 cm"});
    EXPECT_EQ(Rows("SELECT TraitID, Rate FROM SA_TraitRecs WHERE AnimalID = 403 AND TraitID = 81"), QStringList{"81|31.5"});

    Show(form, "EWE403", tabs->tsTraitsMultiple);
    ClickCell(tabs->grdTraitsMultiple, 0, 1);
    script.ExpectMessage(QStringLiteral("This animal has been transferred in and cannot be edited.")).Answer(mrOk);
    tabs->miDeleteTrait[1]->Click();
    script.Verify();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SA_TraitRecs WHERE TraitID = 83").toInt(), 1);
}

// The breeding tabs show only while breed values and breed indexes are defined. A missing accuracy shows
// "-"; deleting a breed value asks first (No keeps it); "Generate Breed Index values" is offered only for
// an animal with a primary breed; the index values show to their decimals, a missing one as "NULL".
TEST_F(MeasureTabs, BreedValuesAndIndexes)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARMeasureTabs* tabs = Tabs(form);
    ASSERT_NE(tabs, nullptr);
    // Breed values are edited by those who may write the register's administration.
    ASSERT_TRUE(TavPermission() && TavPermission()->GlobalRights && TavPermission()->GlobalRights->IARAdmin);
    QScopedValueRollback<bool> write(TavPermission()->GlobalRights->IARAdmin->Write, true);
    EXPECT_FALSE(tabs->tsBreedValues->TabVisible());
    EXPECT_FALSE(tabs->tsBreedIndexes->TabVisible());

    Exec("INSERT INTO SA_BreedValues (BreedValueID, ClientID, LongName, ShortName, DecimalPlaces, IsCurrent) VALUES (91, 1, 'Growth', 'GR', 2, True)");
    Exec("INSERT INTO SA_BreedValues (BreedValueID, ClientID, LongName, ShortName, DecimalPlaces, IsCurrent) VALUES (92, 1, 'Fat', 'FT', 1, True)");
    Exec(QStringLiteral("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, TheDate, Rate, Accuracy, IsValidBreedValue) VALUES (1, 403, 91, %1, "
                        "1.5, 72, True)")
             .arg(double(Day(2022, 1, 1))));
    Exec(QStringLiteral("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, TheDate, Rate, Accuracy, IsValidBreedValue) VALUES (1, 403, 92, %1, "
                        "-0.26, NULL, True)")
             .arg(double(Day(2022, 2, 1))));
    Exec("INSERT INTO SA_BreedIndexes (BreedIndexID, ClientID, LongName, ShortName, DecimalPlaces, IsCurrent) VALUES (95, 1, 'Terminal', 'TI', 1, True)");
    Exec("INSERT INTO SA_BreedIndexes (BreedIndexID, ClientID, LongName, ShortName, DecimalPlaces, IsCurrent) VALUES (96, 1, 'Maternal', 'MI', 0, True)");
    Exec(QStringLiteral("INSERT INTO SA_BreedIndexesRecs (ClientID, AnimalID, BreedIndexID, LastDate, IndexValue) VALUES (1, 403, 95, %1, 12.34)")
             .arg(double(Day(2022, 3, 1))));
    Exec(QStringLiteral("INSERT INTO SA_BreedIndexesRecs (ClientID, AnimalID, BreedIndexID, LastDate, IndexValue) VALUES (1, 403, 96, %1, NULL)")
             .arg(double(Day(2022, 3, 1))));
    // The screen asks again each time it is shown.
    Main->RunCommand(QStringLiteral("SARecordClick"), nullptr);
    ASSERT_TRUE(tabs->tsBreedValues->TabVisible());
    ASSERT_TRUE(tabs->tsBreedIndexes->TabVisible());

    Show(form, "EWE403", tabs->tsBreedValues);
    TkxStringGrid* values = tabs->grdBreedValues;
    EXPECT_EQ(Column(values, 0), (QStringList{"Fat", "Growth"}));
    EXPECT_EQ(Column(values, 2), (QStringList{"-0.3", "1.50"}));
    EXPECT_EQ(Column(values, 4), (QStringList{"-", "72"}));
    EXPECT_TRUE(tabs->miDeleteBreedValue->Enabled());
    ClickCell(values, 0, 2);
    ASSERT_NE(tabs->CurrentBreedValue(), nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    script.ExpectMessage(QStringLiteral("Deleting this breed value may affect breed index values.")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Deleting this breed value may affect breed index values.")).Answer(mrYes);
    tabs->miDeleteBreedValue->Click();
    EXPECT_EQ(Column(values, 0), (QStringList{"Fat", "Growth"}));
    ClickCell(values, 0, 2);
    tabs->miDeleteBreedValue->Click();
    script.Verify();
    EXPECT_EQ(Column(values, 0), QStringList{"Fat"});
    EXPECT_EQ(Rows("SELECT BreedValueID FROM SA_BreedValueRecs WHERE AnimalID = 403"), QStringList{"92"});

    Show(form, "EWE403", tabs->tsBreedIndexes);
    TkxStringGrid* indexes = tabs->grdBreedIndexes;
    const int terminal = RowOf(indexes, 0, QStringLiteral("Terminal"));
    const int maternal = RowOf(indexes, 0, QStringLiteral("Maternal"));
    ASSERT_GT(terminal, 0);
    ASSERT_GT(maternal, 0);
    EXPECT_EQ(indexes->Cells(2, terminal), QStringLiteral("12.3"));
    EXPECT_EQ(indexes->Cells(2, maternal), QStringLiteral("NULL"));
    // No primary breed: the entry is disabled when the menu opens.
    QTest::mouseClick(tabs->btnBreedIndexTools, Qt::LeftButton);
    EXPECT_FALSE(tabs->miGenerateBreedIndexes->Enabled());
    tabs->BreedIndexToolsMenu->close();
}

namespace {

// The weight type of an age: by the category in a mob code, or in the code of the mob given; the age at
// the date (today without one) from the given birth date or the animal's; none without a category, a
// livestock type, a birth date or a band holding the age.
TEST_F(MeasureTabs, WeightTypeByAge)
{
    struct Case {
        const char* Name;
        int MobID;
        const char* MobCode;
        TDateTime Birth, Date;
        int WeightID;
    };
    const Case cases[] = {
        {"mob code, weaning age", -1, "EWE05A", 0, Day(2021, 3, 1), 71},
        {"mob code, yearling age", -1, "EWE05A", 0, Day(2022, 1, 1), 72},
        {"given birth date", -1, "EWE05A", Day(2021, 12, 1), Day(2022, 1, 1), 71},
        {"the mob's code", Ewes, "", 0, Day(2021, 3, 1), 71},
        {"past every band", -1, "EWE05A", 0, Day(2024, 1, 1), -1},
        {"no category in the code", -1, "EWEXYA", 0, Day(2021, 3, 1), -1},
        {"a category of no livestock type", -1, "EWE09A", 0, Day(2021, 3, 1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAgeWeightID(403, QStringLiteral("EWE403"), c.MobID, c.Birth, c.Date, QString::fromLatin1(c.MobCode)), c.WeightID) << c.Name;
    EXPECT_EQ(FindAgeWeightID(404, QString(), Ewes, 0, Day(2021, 3, 1), QString()), -1) << "no birth date";
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET BirthDate = %1 WHERE AnimalID = 404").arg(double(Date()) + 10));
    EXPECT_EQ(FindAgeWeightID(404, QString(), Ewes, 0, 0, QString()), -1) << "not born yet";
    EXPECT_EQ(CategoryFromCode(QStringLiteral("EWE05A")), 5);
    EXPECT_EQ(CategoryFromCode(QStringLiteral("5A")), -1);
}

} // namespace
