// The daily live-weight gain projection from the register's Reports menu and the main window: the
// gains of all weighings and of the last two, the days to a target weight and the weight at a target
// date, the batches of 50 animals, the guards, and a work table that cannot be made.

#include "Animals/fmDLWGReport.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Animals/SAReportsFixture.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QMap>
#include <cmath>
#include <vector>

namespace {

// One row of the work table as the listing read it: null values are NaN.
struct TGainRow {
    double StartWeight, StartDate, EndWeight, EndDate, Gain, Days, TargetDate, ExpWeight;
};

class DLWGReport : public SAReportsFixture {
protected:
    // The units a new dataset has: the listing names the weight unit of the gain.
    DLWGReport() { ShippedDataset = true; }
    void SetUp() override
    {
        SAReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* key : {"SA_DLWG_RptType", "SA_DLWG_TWgt", "SA_DLWG_TDate", "SA_DLWG_Calc", "SA_DLWG_CalcType", "SA_DLWG_CalcFrom", "SA_DLWG_CalcTo",
                                "SA_DLWG_DefWgt", "SA_DLWG_SortBy"})
            ClearConfigDomain(clDataset, QString::fromLatin1(key));
        // The listing's rows are read while it is previewed (the table goes afterwards).
        Old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i) + QLatin1Char('\n');
            Texts << text;
            Gains.clear();
            TkxQuery q;
            q.SetDatabaseName(TavWorkDBName);
            q.SetSQLText(QStringLiteral("SELECT * FROM SA_DLWG"));
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                const auto v = [&q](const char* f) {
                    TField* field = q.FieldByName(QLatin1String(f));
                    return field->IsNull() ? std::nan("") : field->AsFloat();
                };
                Gains.insert(q.FieldByName(QStringLiteral("VisualID"))->AsString(),
                            {v("StartWeight"), v("StartDate"), v("EndWeight"), v("EndDate"), v("DLWG"), v("DaysToTarget"), v("TargetDate"), v("ExpWeight")});
            }
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(Old);
        SAReportsFixture::TearDown();
    }
    void Weigh(int animalID, TDateTime date, double weight)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, :A, :D, 0, :W, 0)"),
                   {{"A", animalID}, {"D", date, ftDateTime}, {"W", weight, ftFloat}});
    }
    // The dialog from the register's Reports menu (every current animal listed), driven by the step.
    void RunDialog(const std::function<void(TfmSARep_DLWG&)>& step, TTestScript& script)
    {
        CloseTips(script);
        TIARMainMenus* menus = ReportsOf(6);
        ASSERT_NE(menus, nullptr);
        script.ExpectForm(QStringLiteral("fmSARep_DLWG")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmSARep_DLWG*>(&f);
            ASSERT_NE(form, nullptr);
            step(*form);
            GridDriving::Click(form->btnCancel);
        });
        menus->DLWGReport1->Click();
        script.Verify();
    }
    static void SelectAll(TfmSARep_DLWG& f)
    {
        if (f.lbxAnimals->Count() == 0)
            ShowAnimals(&f, QStringLiteral("All Current"));
        GridDriving::Click(f.btnSelectAll);
    }
    bool WorkTableGone()
    {
        try {
            Rows(QStringLiteral("SELECT * FROM SA_DLWG"), TavWorkDBName);
            return false;
        } catch (const std::exception&) {
            return true;
        }
    }

    QStringList Texts;
    QMap<QString, TGainRow> Gains;
    TQRPreviewer Old;
};

} // namespace

// 300, 280 and 320 kg on 1 March, 1 April and 1 May: with all records the first weighing to the last by
// date (20 over 61 days); with the last two 40 over 30; two weighings of one day count as the heavier;
// an animal without weighings gets the default gain and no dates.
TEST_F(DLWGReport, GainsFromAllRecordsAndFromTheLastTwo)
{
    AddAnimal(1, QStringLiteral("A01"));
    AddAnimal(2, QStringLiteral("A02"));
    AddAnimal(3, QStringLiteral("A03"));
    Weigh(1, Day(2024, 3, 1), 300);
    Weigh(1, Day(2024, 4, 1), 280);
    Weigh(1, Day(2024, 5, 1), 320);
    Weigh(3, Day(2024, 4, 1), 300);
    Weigh(3, Day(2024, 5, 1), 310);
    Weigh(3, Day(2024, 5, 1), 315);
    struct Case {
        const char* Choice;
        const char* Title;
        double StartWeight, StartDate, Gain1, Gain3, Start3;
        const char* Printed1;
    };
    // Calculate cleared: the default gain for every animal, the weighings still from all records.
    const Case cases[] = {
        {"rbCalcTypeAll", "Daily Liveweight Gain values (All Weight Records)", 300, Day(2024, 3, 1), 20.0 / 61, 15.0 / 30, 300, "0.33"},
        {"rbCalcTypeLast", "Daily Liveweight Gain values (Last calculated Daily Liveweight Gain)", 280, Day(2024, 4, 1), 40.0 / 30, 15.0 / 30, 300, "1.33"},
        {"cbxCalcDLWG", "Daily Liveweight Gain values", 300, Day(2024, 3, 1), 0.25, 0.25, 300, "0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Choice);
        Texts.clear();
        TTestScript script;
        RunDialog(
            [&](TfmSARep_DLWG& f) {
                f.cbReportList->UserSelect(2);
                EXPECT_EQ(f.nbReportTarget->PageIndex(), 2);
                EXPECT_FALSE(f.rbSortOther->isVisible());
                SelectAll(f);
                ASSERT_EQ(f.lbxAnimals->Count(), 3);
                if (QString::fromLatin1(c.Choice) == QLatin1String("cbxCalcDLWG")) {
                    Tick(f.cbxCalcDLWG);
                    EXPECT_FALSE(f.rbCalcTypeAll->isEnabled());
                    EXPECT_TRUE(f.edDefaultDLWG->isEnabled());
                } else {
                    Tick(FindControl<TRadioButton>(&f, QString::fromLatin1(c.Choice)));
                }
                TypeText(f.edDefaultDLWG, QStringLiteral("0.25"));
                GridDriving::Click(f.btnGenerateReport);
            },
            script);
        ASSERT_EQ(Texts.size(), 1);
        EXPECT_TRUE(Texts[0].contains(QString::fromLatin1(c.Title))) << Texts[0].toStdString();
        EXPECT_EQ(Texts[0].contains(QStringLiteral("Daily Liveweight Gain values (")), c.Gain1 != 0.25);
        EXPECT_TRUE(Texts[0].contains(QStringLiteral("Liveweight Gain Report")) || Texts[0].contains(QStringLiteral("Visual ID")));
        ASSERT_EQ(Gains.size(), 3);
        const TGainRow a1 = Gains.value(QStringLiteral("A01"));
        EXPECT_EQ(a1.StartWeight, c.StartWeight);
        EXPECT_EQ(a1.StartDate, double(c.StartDate));
        EXPECT_EQ(a1.EndWeight, 320);
        EXPECT_EQ(a1.EndDate, double(Day(2024, 5, 1)));
        EXPECT_NEAR(a1.Gain, c.Gain1, 1e-9);
        const TGainRow a2 = Gains.value(QStringLiteral("A02"));
        EXPECT_TRUE(std::isnan(a2.StartDate) && std::isnan(a2.EndDate) && std::isnan(a2.EndWeight));
        EXPECT_DOUBLE_EQ(a2.Gain, 0.25);
        const TGainRow a3 = Gains.value(QStringLiteral("A03"));
        EXPECT_EQ(a3.StartWeight, c.Start3);
        EXPECT_EQ(a3.EndWeight, 315);
        EXPECT_NEAR(a3.Gain, c.Gain3, 1e-9);
        // The printed gain: at most two decimals, "0" before the point, under a heading with its unit.
        EXPECT_TRUE(LinesOf(Texts[0], QStringLiteral("A01")).value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QString::fromLatin1(c.Printed1)))
            << LinesOf(Texts[0], QStringLiteral("A01")).value(0).toStdString();
        EXPECT_TRUE(Texts[0].contains(QStringLiteral("Avg. Daily Gain")) && Texts[0].contains(QStringLiteral("(kg/day)"))) << Texts[0].toStdString();
        EXPECT_TRUE(WorkTableGone());
    }
}

// All records, one animal a case: the gain runs signed from the first weighing to the last by date; a
// losing animal keeps its first weight as the start and is projected to no target date (above or below
// its weight) and to no weight at a later date; one weighing, or weighings of a single day, give no
// gain (the default, 0 here), no division and no projection: "-" in the projection columns.
TEST_F(DLWGReport, SignedGainFromTheFirstAndLastWeighings)
{
    struct Case {
        const char* VisualID;
        std::vector<std::pair<TDateTime, double>> Weighings;
        double StartWeight, EndWeight, Gain;
        bool Projected;
    };
    const Case cases[] = {
        {"L01", {{Day(2024, 3, 1), 320}, {Day(2024, 5, 1), 280}}, 320, 280, -40.0 / 61, false},
        {"G02", {{Day(2024, 3, 1), 280}, {Day(2024, 5, 1), 320}}, 280, 320, 40.0 / 61, true},
        {"U03", {{Day(2024, 3, 1), 300}, {Day(2024, 4, 1), 280}, {Day(2024, 5, 1), 320}}, 300, 320, 20.0 / 61, true},
        {"D04", {{Day(2024, 3, 1), 300}, {Day(2024, 4, 1), 340}, {Day(2024, 5, 1), 310}}, 300, 310, 10.0 / 61, true},
        {"O05", {{Day(2024, 5, 1), 300}}, 300, 300, 0, false},
        {"E06", {{Day(2024, 5, 1), 300}, {Day(2024, 5, 1), 310}}, 310, 310, 0, false},
        {"L07", {{Day(2024, 3, 1), 500}, {Day(2024, 5, 1), 450}}, 500, 450, -50.0 / 61, false},
    };
    int id = 10;
    for (const Case& c : cases) {
        AddAnimal(++id, QString::fromLatin1(c.VisualID));
        for (const auto& [date, weight] : c.Weighings)
            Weigh(id, date, weight);
    }
    TTestScript script;
    RunDialog(
        [&](TfmSARep_DLWG& f) {
            SelectAll(f);
            Tick(f.rbCalcTypeAll);
            TypeText(f.edDefaultDLWG, QStringLiteral("0"));
            f.cbReportList->UserSelect(0);
            TypeText(f.edTargetWeight, QStringLiteral("400"));
            GridDriving::Click(f.btnGenerateReport);
            ASSERT_EQ(Texts.size(), 1);
            const QMap<QString, TGainRow> byTarget = Gains;
            f.cbReportList->UserSelect(1);
            TypeDate(f.edTargetDate, Day(2024, 6, 1));
            GridDriving::Click(f.btnGenerateReport);
            ASSERT_EQ(Texts.size(), 2);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.VisualID);
                const QString visualID = QString::fromLatin1(c.VisualID);
                const TGainRow r = byTarget.value(visualID);
                EXPECT_EQ(r.StartWeight, c.StartWeight);
                EXPECT_EQ(r.StartDate, double(c.Weighings.front().first));
                EXPECT_EQ(r.EndWeight, c.EndWeight);
                EXPECT_EQ(r.EndDate, double(c.Weighings.back().first));
                EXPECT_NEAR(r.Gain, c.Gain, 1e-9);
                EXPECT_EQ(!std::isnan(r.TargetDate), c.Projected);
                EXPECT_EQ(!std::isnan(r.Days), c.Projected);
                if (c.Projected) {
                    // The first whole day at or past the target (122 days for 80 kg at 40/61 kg a day, which
                    // the division gives a shade over 122).
                    EXPECT_EQ(r.TargetDate, double(c.Weighings.back().first) + std::ceil((400 - c.EndWeight) / c.Gain - 1e-6));
                }
                const double expected = Gains.value(visualID).ExpWeight;
                if (c.Projected)
                    EXPECT_NEAR(expected, c.EndWeight + 31 * c.Gain, 1e-9);
                else
                    EXPECT_TRUE(std::isnan(expected)) << "no weight projected from a gain of " << c.Gain;
                // The projection columns show "-" for a gain of nothing or a loss: days and date, weight.
                const auto dashes = [&visualID](const QString& text) {
                    return int(LinesOf(text, visualID).value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts).count(QStringLiteral("-")));
                };
                EXPECT_EQ(dashes(Texts[0]), c.Projected ? 0 : 2) << LinesOf(Texts[0], visualID).value(0).toStdString();
                EXPECT_EQ(dashes(Texts[1]), c.Projected ? 0 : 1) << LinesOf(Texts[1], visualID).value(0).toStdString();
                if (c.Gain != 0) {
                    EXPECT_TRUE(LinesOf(Texts[1], visualID).value(0).contains(FormatFloat(QStringLiteral("#########0.##"), c.Gain)))
                        << LinesOf(Texts[1], visualID).value(0).toStdString();
                }
            }
        },
        script);
}

// A target of 400 kg: an animal at 380 gaining 0.5 a day reaches it 40 days after its last weighing,
// one at 420 already past it shows no date and 0 days. The weight at a date 20 days after the last
// weighing: 390. The sort by the third choice moves to the daily gain for the gains report.
TEST_F(DLWGReport, DaysToATargetWeightAndTheWeightAtATargetDate)
{
    AddAnimal(4, QStringLiteral("B04"));
    AddAnimal(5, QStringLiteral("B05"));
    Weigh(4, Day(2024, 3, 1), 400);
    Weigh(4, Day(2024, 4, 10), 420);
    Weigh(5, Day(2024, 3, 1), 360);
    Weigh(5, Day(2024, 4, 10), 380);
    TTestScript script;
    RunDialog(
        [&](TfmSARep_DLWG& f) {
            SelectAll(f);
            f.cbReportList->UserSelect(0);
            TypeText(f.edTargetWeight, QStringLiteral("400"));
            Tick(f.rbSortOther);
            GridDriving::Click(f.btnGenerateReport);
            ASSERT_EQ(Texts.size(), 1);
            EXPECT_TRUE(Texts[0].contains(QStringLiteral("Days to reach target weight of : 400"))) << Texts[0].toStdString();
            const TGainRow b5 = Gains.value(QStringLiteral("B05"));
            EXPECT_DOUBLE_EQ(b5.Gain, 0.5);
            EXPECT_EQ(b5.Days, 40);
            EXPECT_EQ(b5.TargetDate, double(Day(2024, 5, 20)));
            const TGainRow b4 = Gains.value(QStringLiteral("B04"));
            EXPECT_EQ(b4.Days, 0);
            EXPECT_TRUE(std::isnan(b4.TargetDate));
            EXPECT_TRUE(LinesOf(Texts[0], QStringLiteral("B05")).value(0).contains(QStringLiteral(" 40 ") + DateToStr(Day(2024, 5, 20))))
                << LinesOf(Texts[0], QStringLiteral("B05")).value(0).toStdString();

            f.cbReportList->UserSelect(1);
            EXPECT_EQ(f.rbSortOther->Caption(), QStringLiteral("Weight at Target Date"));
            TypeDate(f.edTargetDate, Day(2024, 4, 30));
            GridDriving::Click(f.btnGenerateReport);
            ASSERT_EQ(Texts.size(), 2);
            EXPECT_DOUBLE_EQ(Gains.value(QStringLiteral("B05")).ExpWeight, 390);
            EXPECT_DOUBLE_EQ(Gains.value(QStringLiteral("B04")).ExpWeight, 430);

            f.cbReportList->UserSelect(2);
            EXPECT_TRUE(f.rbSortDLWG->Checked());
            f.cbReportList->UserSelect(0);
            EXPECT_TRUE(f.rbSortDLWG->Checked()) << "switching back leaves the daily-gain sort";
        },
        script);
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_RptType"), -1), 0);
    EXPECT_EQ(GetConfigString(clDataset, QStringLiteral("SA_DLWG_TWgt"), QString()), QStringLiteral("400"));
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_SortBy"), -1), 1);
}

// 51 animals go to the work table as a batch of 50 and a batch of 1, every one of them with its gain.
TEST_F(DLWGReport, FiftyOneAnimalsInBatchesOfFiftyAndOne)
{
    for (int a = 1; a <= 51; ++a) {
        AddAnimal(100 + a, QStringLiteral("C%1").arg(a, 3, 10, QLatin1Char('0')));
        Weigh(100 + a, Day(2024, 1, 1), 100);
        Weigh(100 + a, Day(2024, 1, 11), 100 + a);
    }
    QStringList batches;
    TTestScript script;
    RunDialog(
        [&](TfmSARep_DLWG& f) {
            f.cbReportList->UserSelect(2);
            SelectAll(f);
            GridDriving::Click(f.btnGenerateReport);
            batches = f.Batches;
        },
        script);
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[0].split(QLatin1Char(',')).size(), 50);
    EXPECT_EQ(batches[1], QStringLiteral("151"));
    ASSERT_EQ(Gains.size(), 51);
    EXPECT_DOUBLE_EQ(Gains.value(QStringLiteral("C001")).Gain, 0.1);
    EXPECT_DOUBLE_EQ(Gains.value(QStringLiteral("C051")).Gain, 5.1);
}

// No animal chosen: the message and no table; a work table that cannot be made: the error under
// "CreateDLWGWorkTable()", no report, and no table left. From the main window's command.
TEST_F(DLWGReport, GuardsAndAWorkTableThatCannotBeMade)
{
    AddAnimal(1, QStringLiteral("A01"));
    // A view of that name stands in the way of the table.
    TDbConnection* work = Session()->OpenDatabase(TavWorkDBName)->Connection();
    work->Execute(QStringLiteral("DROP TABLE SA_DLWG"));
    work->Execute(QStringLiteral("CREATE VIEW SA_DLWG AS SELECT 1 AS AnimalID"));
    TTestScript script;
    CloseTips(script);
    script.ExpectForm(QStringLiteral("fmSARep_DLWG")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmSARep_DLWG&>(f);
        ShowAnimals(&form, QStringLiteral("All Current"));
        ASSERT_EQ(form.lbxAnimals->Count(), 1);
        GridDriving::Click(form.btnGenerateReport);
        GridDriving::Click(form.btnSelectAll);
        GridDriving::Click(form.btnGenerateReport);
        GridDriving::Click(form.btnCancel);
    });
    script.ExpectMessage(QStringLiteral("Please select at least one Animal before proceeding."));
    script.ExpectMessage(QStringLiteral("CreateDLWGWorkTable()")).Answer(mrIgnore);
    OpenMain()->RunCommand(QStringLiteral("SADLGainRepSel1Click"), nullptr);
    script.Verify();
    EXPECT_TRUE(Texts.isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID FROM SA_DLWG"), TavWorkDBName), QStringList{QStringLiteral("1")}) << "the view stands, no table in its place";
}

// Four ewes weighed on 1 and 31 March, 51.2 kg then 54.2 kg and up by one for each: 3 kg over 30 days,
// 0.1 kg a day, a gain that the weights, not exact in binary, give a shade off 0.1. A target of 58 kg is
// reached exactly 38, 28, 18 and 8 days after the last weighing: each ewe's days and date are those
// whole days, never the day before.
TEST_F(DLWGReport, ATargetReachedOnADayIsThatDay)
{
    const TDateTime last = Day(2024, 3, 31);
    for (int i = 0; i < 4; ++i) {
        AddAnimal(20 + i, QStringLiteral("E%1").arg(i));
        Weigh(20 + i, Day(2024, 3, 1), 51.2 + i);
        Weigh(20 + i, last, 54.2 + i);
    }
    TTestScript script;
    RunDialog(
        [&](TfmSARep_DLWG& f) {
            SelectAll(f);
            Tick(f.rbCalcTypeAll);
            f.cbReportList->UserSelect(0);
            TypeText(f.edTargetWeight, QStringLiteral("58"));
            GridDriving::Click(f.btnGenerateReport);
        },
        script);
    ASSERT_EQ(Gains.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TGainRow r = Gains.value(QStringLiteral("E%1").arg(i));
        EXPECT_NEAR(r.Gain, 0.1, 1e-9);
        EXPECT_EQ(r.Days, 38 - 10 * i);
        EXPECT_EQ(r.TargetDate, double(last) + 38 - 10 * i);
    }
}

// A target part way through a day is reached on the next whole day: gains of 1, 0.5 and 2 kg a day
// from 300, 300 and 340 kg on 1 April put a target of 399.53 kg 99.53, 199.06 and 29.765 days away,
// reached on the 100th, 200th and 30th day; one already at the target reaches it that day.
TEST_F(DLWGReport, ATargetPartWayThroughADayIsReachedTheNextDay)
{
    const TDateTime start = Day(2024, 1, 1), last = Day(2024, 4, 1);
    const double span = double(last - start);
    struct Case {
        const char* VisualID;
        double EndWeight, Gain;
        int Days;
    };
    const Case cases[] = {{"R01", 300, 1, 100}, {"R02", 300, 0.5, 200}, {"R03", 340, 2, 30}, {"R04", 399.53, 1, 0}};
    int id = 40;
    for (const Case& c : cases) {
        AddAnimal(id, QString::fromLatin1(c.VisualID));
        Weigh(id, start, c.EndWeight - c.Gain * span);
        Weigh(id, last, c.EndWeight);
        ++id;
    }
    TTestScript script;
    RunDialog(
        [&](TfmSARep_DLWG& f) {
            SelectAll(f);
            Tick(f.rbCalcTypeAll);
            f.cbReportList->UserSelect(0);
            TypeText(f.edTargetWeight, QStringLiteral("399.53"));
            GridDriving::Click(f.btnGenerateReport);
        },
        script);
    ASSERT_EQ(Gains.size(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.VisualID);
        const TGainRow r = Gains.value(QString::fromLatin1(c.VisualID));
        EXPECT_NEAR(r.Gain, c.Gain, 1e-9);
        EXPECT_EQ(r.Days, c.Days);
        EXPECT_EQ(r.TargetDate, double(last) + c.Days);
    }
    // The listing prints the whole days.
    ASSERT_EQ(Texts.size(), 1);
    EXPECT_TRUE(LinesOf(Texts[0], QStringLiteral("R01")).value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("100")))
        << Texts[0].toStdString();
}
