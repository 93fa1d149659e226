// The planner's tools on a plan of the fixture's farm: the supplements and nitrogen dialog (its
// arithmetic, the refusals, typed amounts against the slider, one fertiliser a period, repeats to the
// plan's end, an unstocked paddock, Cancel and Escape, the read-only user, a failed write of the
// slider), the supply and cover graphs read from their chart model, and the paddock report's texts.

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "PastureBudget/fmPBApplySuppFeeds.h"
#include "PastureBudget/fmPBPdkRpt.h"
#include "PastureBudget/fmPBPdkSRSelect.h"
#include "PastureBudget/fmPastureCoverGraph.h"
#include "PastureBudget/fmSupplyDemandGraph.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/PastureBudget/PlanFixture.h"
#include "tests/PastureBudget/PlannerDriving.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace PlannerDriving;

// --- the arithmetic ---------------------------------------------------------------------------------------

// The split and the recommendations of the worked example: 30 short, the slider at 40, an intake of 1.2
// and a feed of 1.5 kg a DSE on 10 ha, a response of 20 and a fertiliser of 40 % nitrogen.
TEST(PBSupplementArithmetic, SharesRecommendationsAndTypedAmounts)
{
    struct Split {
        double balance;
        int position;
        double feed, nitrogen;
    };
    for (const Split c : {Split{-30, 40, 12, 18}, Split{30, 40, 12, 18}, Split{-30, 0, 0, 30}, Split{-30, 100, 30, 0}, Split{-0.0003, 50, 0.0002, 0.0001}, Split{-0.0005, 50, 0.0002, 0.0003}}) {
        const TPBShares s = PBSplitBalance(Currency(c.balance), c.position);
        EXPECT_EQ(s.Feed, Currency(c.feed)) << c.balance << " at " << c.position;
        EXPECT_EQ(s.Nitrogen, Currency(c.nitrogen)) << c.balance << " at " << c.position;
    }
    struct Feed {
        int pcnt;
        double intake, actual, current, recommend, result;
    };
    for (const Feed c : {Feed{100, 1.2, 0, 0, 150, 150}, Feed{50, 1.2, 0, 0, 75, 75}, Feed{100, 1.2, 200, 187.5, 150, 200},
                         Feed{100, 1.2, 187.5, 187.5, 150, 150}, Feed{100, 0, 0, 0, 0, 0}}) {
        const TPBRowFigures r = PBFeedRow(Currency(12.0), Currency(c.intake), Currency(10.0), c.pcnt, Currency(1.5), Currency(c.actual), Currency(c.current));
        EXPECT_EQ(r.Recommend, Currency(c.recommend)) << c.pcnt << " % typed " << c.actual;
        EXPECT_EQ(r.Actual, Currency(c.result)) << c.pcnt << " % typed " << c.actual;
    }
    struct Nitrogen {
        double pcnt, actual, current, recommend, result, growth;
    };
    for (const Nitrogen c : {Nitrogen{40, 0, 0, 2.25, 2.25, 18}, Nitrogen{40, 3, 2, 2.25, 3, 24}, Nitrogen{0, 0, 0, 0, 0, 0}}) {
        const TPBRowFigures r = PBNitrogenRow(Currency(18.0), Currency(20.0), Currency(c.pcnt), Currency(c.actual), Currency(c.current));
        EXPECT_EQ(r.Recommend, Currency(c.recommend)) << c.pcnt << " % typed " << c.actual;
        EXPECT_EQ(r.Actual, Currency(c.result)) << c.pcnt << " % typed " << c.actual;
        EXPECT_EQ(r.Growth, Currency(c.growth)) << c.pcnt << " % typed " << c.actual;
    }
    for (const auto& [total, complete] : {std::pair{0, true}, std::pair{100, true}, std::pair{90, false}, std::pair{110, false}})
        EXPECT_EQ(PBFeedSharesComplete(total), complete) << total;
    EXPECT_EQ(PBUtilisationTitle(48, 84), QStringLiteral("%Utilisation (Average = 57.1%)"));
    EXPECT_EQ(PBUtilisationTitle(90, 84), QStringLiteral("%Utilisation (Average = 100%)"));
    EXPECT_EQ(PBUtilisationTitle(0, 0), QStringLiteral("%Utilisation (Average = 100%)"));
}

namespace {

// A plan of Creek and Flat from July 2025 over three months, no feed on offer at the start: Creek
// carries 200 ewes rated 1.5 and 100 wethers rated 1 in July (48 kg of demand against 18 of growth,
// 30 short), Flat nothing. The consumables: the feed Hay (1.5 kg a DSE) and the fertiliser Urea 40.
class PlannerTools : public PlanFixture {
protected:
    void SetUp() override
    {
        PlanFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedAreaUnit = AreaUnitShort();
        SetAreaUnitShort(QStringLiteral("ha"));
        SetConfigString(clDataset, QStringLiteral("NResponse"), QStringLiteral("20"));
        LoadPBNResponse();
        Exec(QStringLiteral("DELETE FROM Units WHERE UnitID = 2"));
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, [Type], Scale, UserDefined, IsMetric, IsImperial) VALUES "
                            "(0, 2, 'kg', 'Kilograms', 'M', 1, False, True, False)"));
        AddFeed(201, QStringLiteral("Hay"), 1.5);
        AddFertiliser(211, QStringLiteral("Urea 40"), 40);
        PlanID = MakePlan(QStringLiteral("Winter Plan"), Day(2025, 7, 1), 3, false, 0, 0, {Creek, Flat});
        Plan = std::make_unique<TMasterObj>(PlanID);
        Stock(Day(2025, 7, 1));
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        if (TTavPermission* rights = TavPermission())
            TTavPermission::SetAllWrite(rights, true);
        Plan.reset();
        SetAreaUnitShort(SavedAreaUnit);
        PlanFixture::TearDown();
    }
    void AddFeed(int id, const QString& name, double kgPerDse)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], ApplUnits, FeedKgPerDay) VALUES (1, :ID, :Name, 32, 2, :Kg)"),
                   {{"ID", id}, {"Name", name, ftString}, {"Kg", kgPerDse, ftFloat}});
    }
    void AddFertiliser(int id, const QString& name, double nitrogen)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, [Type], ApplUnits) VALUES (1, :ID, :Name, 1, 2)"),
                   {{"ID", id}, {"Name", name, ftString}});
        ExecuteSQL(QStringLiteral("INSERT INTO FertNutrList (ClientID, ConID, NutrientID, [Percent]) VALUES (1, :ID, 1, :N)"),
                   {{"ID", id}, {"N", nitrogen, ftFloat}});
    }
    // Creek's stock at the period, and its July growth of 18.
    void Stock(TDateTime d)
    {
        for (const auto& [id, head, dse] : {std::tuple{EwesClass, 200, 1.5}, std::tuple{WethersClass, 100, 1.0}}) {
            TBudgetObj* b = Plan->Budgets.Items(Plan->Budgets.IndexOfStockClass(id));
            b->TallyList.SetValue(true, false, d, Currency(double(head)));
            b->DSEList.SetValue(true, false, d, Currency(dse));
            b->RecalcIntake(d);
        }
        TPaddockObj* creek = Paddock(Creek);
        creek->Tallies.SetTally(EwesClass, 0, d, Currency(200.0), true, false);
        creek->Tallies.SetTally(WethersClass, 1, d, Currency(100.0), true, false);
        creek->PGR.SetValue(true, false, Day(2025, 7, 1), Currency(18.0));
        Plan->RecalcAllStockingRates();
        Plan->Paddocks.RecalcCapacity();
    }
    TPaddockObj* Paddock(int id) { return Plan->Paddocks.Items(Plan->Paddocks.IndexOfPaddock(id)); }
    static TfmPBApplySuppFeeds& Dialog(TForm& f) { return dynamic_cast<TfmPBApplySuppFeeds&>(f); }
    // The slider moved by the keys, and the recalculation that follows half a second later.
    static void MoveSlider(TfmPBApplySuppFeeds& d, Qt::Key key, int times = 1)
    {
        d.tbSupplement->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(d.tbSupplement, key);
        QTest::qWait(650);
    }
    static QString Cell(TDBGrid* grid, int row, const char* field) { return grid->CellText(row, QString::fromLatin1(field)); }
    // A check-box cell ticked or unticked by a click on its box.
    static void ClickCheck(TDBGrid* grid, int row) { GridDriving::ClickCell(grid, row, QStringLiteral("Apply")); }
    QStringList Supplements(int pdk)
    {
        QStringList rows;
        const TSupplementListObj& s = Paddock(pdk)->Supplements;
        for (int i = 0; i < s.Count(); ++i)
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(FormatDateTime(QStringLiteral("d/m"), s.Items(i)->TheDate), s.Items(i)->Consumable)
                        .arg(s.Items(i)->Type)
                        .arg(s.Items(i)->ApplyPcnt.ToDouble())
                        .arg(s.Items(i)->Rate.ToDouble());
        return rows;
    }
    // The dialog for the paddock and period, driven by the handler and closed by the button named.
    bool RunDialog(int pdk, TDateTime d, const std::function<void(TfmPBApplySuppFeeds&)>& drive, const QString& close = QStringLiteral("btOK"))
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPBApplySuppFeeds")).Do([drive](TForm& f) { drive(Dialog(f)); }).Click(close);
        const bool ok = ShowPBApplySuppFeeds(Paddock(pdk), d);
        script.Verify();
        return ok;
    }

    int PlanID = 0;
    std::unique_ptr<TMasterObj> Plan;
    QString SavedAreaUnit;
};

} // namespace

// Shares of the feeds must total 0 or 100 before OK writes anything.
TEST_F(PlannerTools, FeedSharesTotalNoneOrAll)
{
    AddFeed(202, QStringLiteral("Silage"), 1.0);
    struct Case {
        const char* hay;
        const char* silage;
        bool accepted;
    };
    for (const Case c : {Case{"60", "30", false}, Case{"60", "40", true}, Case{"0", "0", true}}) {
        Paddock(Creek)->Supplements.Clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPBApplySuppFeeds")).Do([&](TForm& f) {
            auto& d = Dialog(f);
            ASSERT_EQ(d.memFeed->RecordCount(), 2);
            EXPECT_EQ(Cell(d.grdFeed, 0, "Consumable"), QStringLiteral("Hay"));
            GridDriving::TypeInCell(d.grdFeed, 0, QStringLiteral("Pcnt"), QString::fromLatin1(c.hay));
            GridDriving::TypeInCell(d.grdFeed, 1, QStringLiteral("Pcnt"), QString::fromLatin1(c.silage));
            GridDriving::Key(Qt::Key_Return);
            if (!c.accepted) {
                script.ExpectMessage(QStringLiteral("Please finish selecting the Supplementary Feeding to use")).Answer(mrOk);
                GridDriving::Click(d.btOK);
                EXPECT_TRUE(d.isVisible()) << "refused: the dialog stays";
                EXPECT_EQ(d.pnlFeedFooter->Caption(), QStringLiteral("90"));
            }
        }).Click(c.accepted ? QStringLiteral("btOK") : QStringLiteral("btCancel"));
        EXPECT_EQ(ShowPBApplySuppFeeds(Paddock(Creek), Day(2025, 7, 1)), c.accepted) << c.hay << " and " << c.silage;
        script.Verify();
        const int feeds = c.accepted && QString::fromLatin1(c.hay) != QLatin1String("0") ? 2 : 0;
        EXPECT_EQ(Supplements(Creek).filter(QStringLiteral("|32|")).size(), feeds) << c.hay << " and " << c.silage;
    }
}

// The "%" cells are spin boxes from 0 to 100 in steps of 1: the Up, Down and page keys step Hay's share
// (never below 0), a typed share is stepped on by the box's up arrow, a typed 250 keeps its first two
// digits, and the shares the keys and arrows set are what OK writes.
TEST_F(PlannerTools, FeedSharesBySpinKeysAndArrows)
{
    AddFeed(202, QStringLiteral("Silage"), 1.0);
    // A click on the open spin box's up arrow.
    const auto clickUp = [](TDBGrid* grid) {
        auto* box = qobject_cast<QSpinBox*>(grid->CellEditor());
        ASSERT_NE(box, nullptr) << "the % cell is edited in a spin box";
        QStyleOptionSpinBox option;
        option.initFrom(box);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect up = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, up.center());
    };
    EXPECT_TRUE(RunDialog(Creek, Day(2025, 7, 1), [&](TfmPBApplySuppFeeds& d) {
        ASSERT_EQ(d.memFeed->RecordCount(), 2);
        GridDriving::ClickCell(d.grdFeed, 0, QStringLiteral("Pcnt"));
        GridDriving::Key(Qt::Key_F2);
        auto* box = qobject_cast<QSpinBox*>(d.grdFeed->CellEditor());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->minimum(), 0);
        EXPECT_EQ(box->maximum(), 100);
        EXPECT_EQ(box->singleStep(), 1);
        EXPECT_EQ(box->value(), 0) << "two feeds: no share yet";
        GridDriving::Key(Qt::Key_Down);
        for (int i = 0; i < 6; ++i)
            GridDriving::Key(Qt::Key_PageUp);
        for (int i = 0; i < 3; ++i)
            GridDriving::Key(Qt::Key_Up);
        GridDriving::Key(Qt::Key_Down);
        GridDriving::Key(Qt::Key_Return);
        EXPECT_EQ(Cell(d.grdFeed, 0, "Pcnt"), QStringLiteral("62")) << "not below 0, six pages up, three steps up and one down";
        GridDriving::TypeInCell(d.grdFeed, 0, QStringLiteral("Pcnt"), QStringLiteral("58"));
        clickUp(d.grdFeed);
        clickUp(d.grdFeed);
        GridDriving::Key(Qt::Key_Return);
        EXPECT_EQ(Cell(d.grdFeed, 0, "Pcnt"), QStringLiteral("60")) << "typed 58, two clicks up";
        GridDriving::TypeInCell(d.grdFeed, 1, QStringLiteral("Pcnt"), QStringLiteral("250"));
        GridDriving::Key(Qt::Key_Return);
        EXPECT_EQ(Cell(d.grdFeed, 1, "Pcnt"), QStringLiteral("25")) << "a share above 100 cannot be typed";
        GridDriving::TypeInCell(d.grdFeed, 1, QStringLiteral("Pcnt"), QStringLiteral("39"));
        clickUp(d.grdFeed);
        GridDriving::Key(Qt::Key_Return);
        EXPECT_EQ(d.pnlFeedFooter->Caption(), QStringLiteral("100"));
    }));
    const QStringList feeds = Supplements(Creek).filter(QStringLiteral("|32|"));
    ASSERT_EQ(feeds.size(), 2) << feeds.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(feeds.filter(QStringLiteral("|Hay|32|60|")).size() == 1) << feeds.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(feeds.filter(QStringLiteral("|Silage|32|40|")).size() == 1) << feeds.join(QStringLiteral(", ")).toStdString();
}

// A typed amount stays while the slider moves; typed back to the recommendation it follows again.
// Ticking a second fertiliser unticks the first.
TEST_F(PlannerTools, TypedAmountsAndOneFertiliserAPeriod)
{
    AddFertiliser(212, QStringLiteral("Urea 46"), 46);
    EXPECT_TRUE(RunDialog(Creek, Day(2025, 7, 1), [](TfmPBApplySuppFeeds& d) {
        EXPECT_EQ(d.tbSupplement->Position(), 50);
        EXPECT_EQ(Cell(d.grdFeed, 0, "Pcnt"), QStringLiteral("100")) << "the only feed takes it all";
        MoveSlider(d, Qt::Key_PageDown);
        EXPECT_EQ(Cell(d.grdFeed, 0, "Recommend"), QStringLiteral("150.00"));
        EXPECT_EQ(Cell(d.grdFeed, 0, "Actual"), QStringLiteral("150.00"));
        GridDriving::TypeInCell(d.grdFeed, 0, QStringLiteral("Actual"), QStringLiteral("200"));
        GridDriving::Key(Qt::Key_Return);
        MoveSlider(d, Qt::Key_PageUp);
        EXPECT_EQ(Cell(d.grdFeed, 0, "Recommend"), QStringLiteral("187.50"));
        EXPECT_EQ(Cell(d.grdFeed, 0, "Actual"), QStringLiteral("200.00")) << "the typed amount survives";
        GridDriving::TypeInCell(d.grdFeed, 0, QStringLiteral("Actual"), QStringLiteral("187.5"));
        GridDriving::Key(Qt::Key_Return);
        MoveSlider(d, Qt::Key_PageDown);
        EXPECT_EQ(Cell(d.grdFeed, 0, "Actual"), QStringLiteral("150.00")) << "back at the recommendation it follows";

        ASSERT_EQ(d.memNitrogen->RecordCount(), 2);
        EXPECT_FALSE(d.memNitrogen->RowValue(0, d.memNitrogen->FieldByName("Apply")).toBool()) << "two fertilisers: none ticked at first";
        ClickCheck(d.grdNitrogen, 0);
        EXPECT_TRUE(d.memNitrogen->RowValue(0, d.memNitrogen->FieldByName("Apply")).toBool());
        EXPECT_EQ(Cell(d.grdNitrogen, 0, "Actual"), QStringLiteral("2.25"));
        EXPECT_EQ(Cell(d.grdNitrogen, 0, "Growth"), QStringLiteral("18.00"));
        ClickCheck(d.grdNitrogen, 1);
        EXPECT_FALSE(d.memNitrogen->RowValue(0, d.memNitrogen->FieldByName("Apply")).toBool()) << "one fertiliser a period";
        EXPECT_TRUE(d.memNitrogen->RowValue(1, d.memNitrogen->FieldByName("Apply")).toBool());
        EXPECT_EQ(Cell(d.grdNitrogen, 0, "Actual"), QString()) << "an amount shows only for a fertiliser applied";
    }));
    EXPECT_EQ(Supplements(Creek), (QStringList{"1/7|Urea 46|1|100|1.96", "1/7|Hay|32|100|150"}));
}

// Repeating the feeding for three months from August in a plan that ends in September writes August
// and September only; the fertiliser is not repeated.
TEST_F(PlannerTools, RepeatsStopAtThePlansEnd)
{
    Stock(Day(2025, 8, 1));
    EXPECT_TRUE(RunDialog(Creek, Day(2025, 8, 1), [](TfmPBApplySuppFeeds& d) {
        EXPECT_EQ(d.lblPeriod->Caption(), QStringLiteral("months"));
        Type(d.spnPeriod, QStringLiteral("3"));
        MoveSlider(d, Qt::Key_PageDown);
    }));
    const QStringList rows = Supplements(Creek);
    EXPECT_EQ(rows.filter(QStringLiteral("|Hay|")).size(), 2) << rows.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(rows.filter(QStringLiteral("1/8|Hay")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral("1/9|Hay")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral("Urea 40")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral("1/8|Urea 40")).size(), 1);
}

// An unstocked paddock opens with the slider at 0 and disabled: only nitrogen can be planned. Cancel
// and Escape write nothing.
TEST_F(PlannerTools, UnstockedPaddockAndCancelling)
{
    EXPECT_TRUE(RunDialog(Flat, Day(2025, 7, 1), [](TfmPBApplySuppFeeds& d) {
        EXPECT_EQ(d.tbSupplement->Position(), 0);
        EXPECT_FALSE(d.tbSupplement->isEnabled());
        EXPECT_FALSE(d.grdFeed->isEnabled());
        EXPECT_TRUE(d.grdNitrogen->isEnabled());
        EXPECT_EQ(d.lbNitrogen->Caption(), QStringLiteral("Apply Nitrogen (100%)"));
        EXPECT_TRUE(d.lblBalance->Caption().startsWith(QStringLiteral("Surplus:"))) << d.lblBalance->Caption().toStdString();
    }));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Position FROM PB_Slider")), QStringList{"12|0"});

    for (const bool escape : {false, true}) {
        const QStringList before = Supplements(Creek);
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPBApplySuppFeeds")).Do([escape](TForm& f) {
            auto& d = Dialog(f);
            MoveSlider(d, Qt::Key_PageDown);
            if (escape) {
                QTest::keyClick(d.tbSupplement, Qt::Key_Escape);
                EXPECT_EQ(d.ModalResult(), mrCancel);
            } else {
                GridDriving::Click(d.btCancel);
            }
        });
        EXPECT_FALSE(ShowPBApplySuppFeeds(Paddock(Creek), Day(2025, 7, 1)));
        script.Verify();
        EXPECT_EQ(Supplements(Creek), before);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_Slider WHERE PdkID = %1").arg(Creek)).toInt(), 0) << (escape ? "Escape" : "Cancel");
    }
}

// Without the write right on budgeting the dialog only shows: OK writes neither the position nor the
// supplements.
TEST_F(PlannerTools, ReadOnlyWithoutTheBudgetingRight)
{
    TavPermission()->Livestock->Budgeting->Write = false;
    EXPECT_FALSE(RunDialog(Creek, Day(2025, 7, 1), [](TfmPBApplySuppFeeds& d) {
        EXPECT_TRUE(d.ReadOnlyDialog);
        EXPECT_FALSE(d.tbSupplement->isEnabled());
        EXPECT_TRUE(d.grdFeed->ReadOnly());
        EXPECT_EQ(d.lblBalance->Caption(), QStringLiteral("Deficit: 30.0 kg DM/ha/Day"));
    }));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PB_Slider")).toInt(), 0);
    EXPECT_EQ(Supplements(Creek), QStringList());
}

// A failure at the slider's row leaves the former position and the plan's supplements as they were,
// and the dialog open.
TEST_F(PlannerTools, FailedSliderWriteKeepsTheFormerPositionAndSupplements)
{
    EXPECT_TRUE(RunDialog(Creek, Day(2025, 7, 1), [](TfmPBApplySuppFeeds& d) { MoveSlider(d, Qt::Key_PageDown); }));
    const QStringList supplements = Supplements(Creek);
    ASSERT_EQ(Rows(QStringLiteral("SELECT Position FROM PB_Slider")), QStringList{"40"});
    {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("PB_Slider"), TestSupport::TWriteKind::Insert, 1);
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmPBApplySuppFeeds")).Do([&script](TForm& f) {
            auto& d = Dialog(f);
            EXPECT_EQ(d.tbSupplement->Position(), 40);
            MoveSlider(d, Qt::Key_PageDown, 2);
            GridDriving::TypeInCell(d.grdFeed, 0, QStringLiteral("Actual"), QStringLiteral("90"));
            GridDriving::Key(Qt::Key_Return);
            script.ExpectMessage(QStringLiteral("disk full")).WithCaption(QStringLiteral("Error Trap...")).Answer(mrAbort);
            GridDriving::Click(d.btOK);
            EXPECT_TRUE(d.isVisible());
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(ShowPBApplySuppFeeds(Paddock(Creek), Day(2025, 7, 1)));
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Position FROM PB_Slider")), QStringList{"40"}) << "the delete went back with the insert";
    EXPECT_EQ(Supplements(Creek), supplements);
}

// --- graphs -----------------------------------------------------------------------------------------------

namespace {

QList<double> Points(TChartSeries* s)
{
    QList<double> y;
    for (int i = 0; i < s->Count(); ++i)
        y << s->YValue(i);
    return y;
}

} // namespace

// Supply and demand of Creek with its supplements; a plan short of feed over the whole season reads
// 100 %; choosing a paddock hides the demand choice, going back shows it with its choice.
TEST_F(PlannerTools, SupplyAndDemandSeriesFromTheModel)
{
    TPaddockObj* creek = Paddock(Creek);
    creek->Supplements.SetSupplement(201, QStringLiteral("Hay"), Day(2025, 7, 1), 32, Currency(100.0), Currency(1.5), Currency(), Currency(150.0), QString());
    creek->Supplements.SetSupplement(211, QStringLiteral("Urea 40"), Day(2025, 7, 1), 1, Currency(100.0), Currency(), Currency(40.0), Currency(2.25),
                                     QStringLiteral("kg"));
    TfmSupplyDemandGraph graph(Plan.get());
    graph.show();
    EXPECT_EQ(graph.Chart().Title.Text, (QStringList{"Feed Supply vs Demand", "Winter Plan", "All Paddocks"}));
    ASSERT_EQ(graph.cbxPaddock->Items().Count(), 3);
    EXPECT_EQ(graph.Series1->Count(), 3) << "a point a month";
    graph.rgDemand->SetItemIndex(1);
    Choose(graph.cbxPaddock, QStringLiteral("North : Creek").replace(QStringLiteral("North"), creek->Farm));
    EXPECT_FALSE(graph.rgDemand->isVisible());
    EXPECT_EQ(graph.Chart().Title.Text.value(2), creek->Farm + QStringLiteral(" : Creek"));
    EXPECT_EQ(Points(graph.Series1).value(0), 18);
    EXPECT_EQ(Points(graph.Series4).value(0), 18);
    EXPECT_EQ(Points(graph.Series5).value(0), 12);
    EXPECT_EQ(Points(graph.Series3).value(0), 0);
    EXPECT_EQ(Points(graph.Series2).value(0), 48);
    EXPECT_EQ(Points(graph.Series4).value(1), 18) << "the nitrogen lasts two months";
    EXPECT_EQ(graph.Series6->Count(), 0);
    EXPECT_EQ(graph.Series6->VertAxis, aRightAxis);
    EXPECT_TRUE(graph.Series6->Title.startsWith(QStringLiteral("%Utilisation (Average = "))) << graph.Series6->Title.toStdString();
    Choose(graph.cbxPaddock, QStringLiteral("All Paddocks"));
    EXPECT_TRUE(graph.rgDemand->isVisible());
    EXPECT_EQ(graph.rgDemand->ItemIndex(), 1) << "the choice kept";
    GridDriving::Click(graph.cbUtilisation);
    EXPECT_FALSE(graph.Series6->Active);

    // No supplements, no growth after July and stock all season: more demand than feed.
    creek->Supplements.Clear();
    Stock(Day(2025, 8, 1));
    Stock(Day(2025, 9, 1));
    TfmSupplyDemandGraph shortOfFeed(Plan.get());
    EXPECT_EQ(shortOfFeed.Series6->Title, QStringLiteral("%Utilisation (Average = 100%)"));

    const TestSupport::TempFolder folder;
    const QString pdf = folder.File(QStringLiteral("supply.pdf"));
    ASSERT_TRUE(graph.Chart().SaveToPdf(pdf));
    const QString text = ExportReaders::PdfText(pdf);
    for (const char* t : {"Feed Supply vs Demand", "Winter Plan", "Growth", "Fertiliser", "Demand"})
        EXPECT_TRUE(text.contains(QLatin1String(t))) << t << " in " << text.toStdString();

    // The dates below the bars: each month's label at its first day, where its period's bar stands,
    // however narrow the graph, and no minor ticks; the feed on offer labels the first of each month,
    // leaves out labels that would run into each other and ticks between them.
    const QSize narrow(180, 300), wide(3000, 300);
    const TDrawnAxis supplyWide = graph.Chart().DrawnAxis(apBottom, wide);
    EXPECT_EQ(supplyWide.Labels, (QStringList{"July 2025", "August 2025", "September 2025"}));
    EXPECT_EQ(graph.Chart().DrawnAxis(apBottom, narrow).Labels, supplyWide.Labels);
    EXPECT_TRUE(supplyWide.MinorTicks.empty());
    TfmPastureCoverGraph cover(Plan.get());
    const TDrawnAxis coverWide = cover.Chart().DrawnAxis(apBottom, wide);
    EXPECT_EQ(coverWide.Labels, (QStringList{"July 2025", "August 2025", "September 2025"}));
    // Each month stands over its year, so at a width where labels of one line would run into each
    // other every month is still labelled; narrower still, labels are left out.
    const QSize middle(160, 300), narrower(100, 300);
    EXPECT_EQ(cover.Chart().DrawnAxis(apBottom, middle).Labels, coverWide.Labels);
    EXPECT_LT(cover.Chart().DrawnAxis(apBottom, narrower).Labels.size(), coverWide.Labels.size());
    cover.Chart().BottomAxis.LabelsMultiLine = false;
    EXPECT_LT(cover.Chart().DrawnAxis(apBottom, middle).Labels.size(), coverWide.Labels.size());
    EXPECT_EQ(coverWide.MinorTicks.size(), size_t(2 * 3));
}

// The graph's one pass over every paddock gives the means of each period: two paddocks, stock in two
// months, supplements in the first.
TEST_F(PlannerTools, OnePassMeansMatchThoseOfEachPeriod)
{
    TPaddockObj* creek = Paddock(Creek);
    creek->Supplements.SetSupplement(201, QStringLiteral("Hay"), Day(2025, 7, 1), 32, Currency(100.0), Currency(1.5), Currency(), Currency(150.0), QString());
    creek->Supplements.SetSupplement(211, QStringLiteral("Urea 40"), Day(2025, 7, 1), 1, Currency(100.0), Currency(), Currency(40.0), Currency(2.25),
                                     QStringLiteral("kg"));
    Stock(Day(2025, 8, 1));
    Paddock(Flat)->Tallies.SetTally(EwesClass, 0, Day(2025, 9, 1), Currency(30.0), true, false);
    Plan->RecalcAllStockingRates();
    const std::vector<TDateTime> dates = PBPeriodDates();
    const std::vector<TPBAverageParts> averages = Plan->PaddockAveragesOver(dates);
    ASSERT_EQ(averages.size(), dates.size());
    for (size_t k = 0; k < dates.size(); ++k) {
        Currency pasture, carried, nitrogen, feed;
        EXPECT_EQ(averages[k].Available, Plan->PaddockAverages(dates[k], &pasture, &carried, &nitrogen, &feed)) << k;
        EXPECT_EQ(averages[k].Pasture, pasture) << k;
        EXPECT_EQ(averages[k].Carried, carried) << k;
        EXPECT_EQ(averages[k].Nitrogen, nitrogen) << k;
        EXPECT_EQ(averages[k].Feed, feed) << k;
        EXPECT_EQ(averages[k].Demand, Plan->AverageDemand(dates[k])) << k;
    }
    // The same of the whole farm ("Total Demand"): its carried feed from period to period in one pass.
    const std::vector<TPBAverageParts> farm = Plan->FarmAveragesOver(dates);
    ASSERT_EQ(farm.size(), dates.size());
    for (size_t k = 0; k < dates.size(); ++k) {
        Currency pasture, carried, nitrogen, feed;
        EXPECT_EQ(farm[k].Available, Plan->FarmAvailable(dates[k], true, &pasture, &carried, &nitrogen, &feed)) << k;
        EXPECT_EQ(farm[k].Pasture, pasture) << k;
        EXPECT_EQ(farm[k].Carried, carried) << k;
        EXPECT_EQ(farm[k].Nitrogen, nitrogen) << k;
        EXPECT_EQ(farm[k].Feed, feed) << k;
        EXPECT_EQ(farm[k].Demand, PBRound(SafeDivide(Plan->Budgets.TotalIntake(dates[k]).ToDouble(), Plan->Paddocks.TotalArea().ToDouble()))) << k;
    }

}

// Feed on offer of the whole plan against its residual; "Show Exact Values" is kept for the next window.
TEST_F(PlannerTools, FeedOnOfferAndItsMarksSetting)
{
    SetPrivateConfigBoolean(QStringLiteral("PB_GraphPC_Marks"), false);
    {
        TfmPastureCoverGraph graph(Plan.get());
        EXPECT_EQ(graph.Chart().Title.Text.value(0), QStringLiteral("Budgeted Feed on Offer"));
        EXPECT_EQ(graph.Series1->Count(), 3);
        EXPECT_EQ(Points(graph.Series2), (QList<double>{0, 0, 0}));
        EXPECT_FALSE(graph.chkMarks->Checked());
        EXPECT_FALSE(graph.Series1->Marks.Visible);
        graph.show();
        GridDriving::Click(graph.chkMarks);
        EXPECT_TRUE(graph.Series1->Marks.Visible);
        const TestSupport::TempFolder folder;
        const QString pdf = folder.File(QStringLiteral("cover.pdf"));
        ASSERT_TRUE(graph.Chart().SaveToPdf(pdf));
        EXPECT_TRUE(ExportReaders::PdfText(pdf).contains(QStringLiteral("Monthly Residual")));
    }
    EXPECT_TRUE(GetPrivateConfigBoolean(QStringLiteral("PB_GraphPC_Marks"), false));
    TfmPastureCoverGraph again(Plan.get());
    EXPECT_TRUE(again.chkMarks->Checked());
}

// --- the paddock report -------------------------------------------------------------------------------------

// Every paddock with data when none is chosen; a name not in the plan prints nothing; two paddocks of
// one name both print; the work table's rows are the current client's and bound (a name with both kinds
// of quote is written as it is).
TEST_F(PlannerTools, PaddockReportRowsAndTexts)
{
    TPaddockObj* creek = Paddock(Creek);
    creek->Supplements.SetSupplement(201, QStringLiteral("Hay"), Day(2025, 7, 1), 32, Currency(100.0), Currency(1.5), Currency(), Currency(150.0), QString());
    creek->Supplements.SetSupplement(211, QStringLiteral("Urea 40"), Day(2025, 7, 1), 1, Currency(100.0), Currency(), Currency(40.0), Currency(2.25),
                                     QStringLiteral("kg"));
    // Another client's row stays.
    Exec(QStringLiteral("INSERT INTO PB_PaddockRpt (ClientID, PaddockID, Paddock, TheDate, Area) VALUES (77, 1, 'Other', #7/1/2025#, 1)"), TavWorkDBName);
    {
        TPreviewTexts previews(true);
        RunPBPaddockReport(Plan.get(), {});
        ASSERT_EQ(previews.Texts.size(), 1);
        const QString text = previews.Texts[0];
        for (const char* t : {"Pasture Budgeting Paddock Report", "Creek (10.0 ha)", "July 2025", "Ewes: 200", "Wethers: 100", "Total: 300 (40.0 LU/ha)",
                              "Hay: 150.00 Kg/Day", "Urea 40: 2.25 kg/ha", "Stocking", "Supplementary Feed"})
            EXPECT_TRUE(text.contains(QLatin1String(t))) << t << " in\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Flat"))) << "no data, no rows";
        EXPECT_FALSE(text.contains(QStringLiteral("1500000"))) << "the rate is printed as itself";
        EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(previews.Pdfs.size(), 1);
        EXPECT_TRUE(previews.Pdfs[0].contains(QStringLiteral("Hay: 150.00 Kg/Day")));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Paddock FROM PB_PaddockRpt ORDER BY ClientID, Paddock"), TavWorkDBName),
              (QStringList{"1|Creek", "77|Other"}));

    struct Case {
        QStringList names;
        int rows;
    };
    Paddock(Flat)->Pdk = QStringLiteral("Creek");
    Paddock(Flat)->Tallies.SetTally(EwesClass, 0, Day(2025, 8, 1), Currency(10.0), true, false);
    for (const Case& c : {Case{{QStringLiteral("Hill")}, 0}, Case{{QStringLiteral("creek")}, 2}, Case{{}, 2}})
        EXPECT_EQ(FillPBPaddockReport(Plan.get(), c.names), c.rows) << c.names.join(QLatin1Char(',')).toStdString();

    Paddock(Flat)->Pdk = QStringLiteral("O'Neil's \"Back\"");
    EXPECT_EQ(FillPBPaddockReport(Plan.get(), {}), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Paddock FROM PB_PaddockRpt WHERE ClientID = 1 ORDER BY Paddock"), TavWorkDBName),
              (QStringList{"Creek", "O'Neil's \"Back\""}));
}

// A plan with nothing recorded says so instead of an empty preview; the selector lists the plan's
// classes, its item list disabled for the paddock report, and collects the chosen paddocks' names.
TEST_F(PlannerTools, EmptyReportAndTheSelector)
{
    TMasterObj empty(MakePlan(QStringLiteral("Empty"), Day(2025, 7, 1), 3, false, 0, 0, {Creek}));
    {
        TPreviewTexts previews;
        TTestScript script;
        script.ExpectMessage(QStringLiteral("There were no records found using your Report Options.\n\nPlease adjust your Report Options and try again."))
            .Answer(mrOk);
        RunPBPaddockReport(&empty, {});
        script.Verify();
        EXPECT_TRUE(previews.Texts.isEmpty());
    }
    LoadPBBudgetInfo(PlanID);
    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmPBPdkSRSelect")).Do([](TForm& f) {
        auto& s = dynamic_cast<TfmPBPdkSRSelect&>(f);
        EXPECT_EQ(s.Caption(), QStringLiteral("Pasture Budget Reports"));
        EXPECT_EQ(s.cbReportList->Text(), QStringLiteral("Paddock Report"));
        EXPECT_EQ(s.AvailableItems->Items().Text().trimmed(), QStringLiteral("Ewes\nWethers").replace(QLatin1Char('\n'), QStringLiteral("\n")));
        EXPECT_FALSE(s.AvailableItems->isEnabled());
        EXPECT_FALSE(s.SelectAll->isEnabled());
        EXPECT_FALSE(s.grpYearSelection->isVisible());
        std::vector<QTreeWidgetItem*> leaves = s.tvAvailableAreas->GetLowestNodeList();
        for (QTreeWidgetItem* leaf : leaves)
            if (leaf->text(0).startsWith(QStringLiteral("Creek")))
                s.tvAvailableAreas->SelectNode(leaf, true);
        EXPECT_EQ(s.ChosenPaddockNames(), QStringList{"Creek"});
        GridDriving::Click(s.btDoIt);
    }).Click(QStringLiteral("btCancel"));
    ShowPBReports(Plan.get());
    script.Verify();
    ASSERT_EQ(previews.Texts.size(), 1);
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Creek (10.0 ha)")));
}
