// The irrigation advice on a soil moisture reading: the conclusion codes and their advice, the stages
// without advice, the rule run over the block and the reading with the tests' irrigation rules (the
// facts the rules were given read back from their conclusion file, the folder they wrote in), and the
// forecast of the next irrigation from the block's own previous reading.

#include "Viticulture/TendroIrriRecmd.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Viticulture/IrrigationFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The opening shared by the advices that name a tension; each expected text adds its own figure,
// such as "60kPa.".
const QString Wait = QStringLiteral("Irrigation is NOT necessary until soil water tension reaches ");

// Codes match in any mix of case, as RECIRR and Rec60K show. Only thres takes its threshold from
// the limit passed in; the rec codes carry their own. A code is matched whole and not read for its
// number: rec45k looks like the others but gives no recommendation, even with a limit of 45.
TEST(IrrigationAdvice, EachConclusionCodeGivesItsThresholdAndAdvice)
{
    struct Case {
        const char* code;
        const char* limit;
        const char* threshold;
        QString advice;
    };
    // The question mark is a limit that must not be used: if it leaked into the result, the
    // threshold would differ from the expected one.
    const Case cases[] = {
        {"recirr", "?", "", QStringLiteral("Irrigate to field capacity.")},
        {"RECIRR", "?", "", QStringLiteral("Irrigate to field capacity.")},
        {"rec20k", "?", "20", Wait + QStringLiteral("20kPa.")},
        {"rec30k", "?", "30", Wait + QStringLiteral("30kPa.")},
        {"rec30sd", "?", "30", Wait + QStringLiteral("30kPa. OR surface dryness is visible.")},
        {"Rec60K", "?", "60", Wait + QStringLiteral("60kPa. OR surface dryness is visible.")},
        {"thres", "45", "45", Wait + QStringLiteral("45kPa.")},
        {"rec150k", "?", "150", Wait + QStringLiteral("150kPa.")},
        {"rec200k", "?", "200", Wait + QStringLiteral("200kPa.")},
        {"Unknown", "45", "", QStringLiteral("No recommendation available for these settings.")},
        {"rec45k", "45", "", QStringLiteral("No recommendation available for these settings.")},
    };
    for (const Case& c : cases) {
        const TIrrigationAdvice advice = IrrigationAdviceForCode(QLatin1String(c.code), QLatin1String(c.limit));
        // The code is printed with a failure, as the line number is the same for every row of the
        // table.
        EXPECT_EQ(advice.Threshold, QLatin1String(c.threshold)) << c.code;
        EXPECT_EQ(advice.Advice, c.advice) << c.code;
    }
}

TEST(IrrigationAdvice, StagesWithoutAdviceAndThoseOfWaterLimitedBlocksOnly)
{
    for (int stage : {4, 11, 13, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 37, 39, 40, 42, 44, 45, 46})
        EXPECT_TRUE(IsStageWithoutIrrigationAdvice(stage)) << stage;
    // Stages 34, 35, 36 and 38 belong here too, since they do have advice, though only on
    // water-limited blocks. 144 contains the digits of stages 4 and 14 and must match neither.
    for (int stage : {-1, 0, 1, 3, 5, 17, 34, 35, 36, 38, 41, 47, 144})
        EXPECT_FALSE(IsStageWithoutIrrigationAdvice(stage)) << stage;
    for (int stage : {34, 35, 36, 38})
        EXPECT_TRUE(IsWaterLimitedOnlyStage(stage)) << stage;
    // 33 and 37 are neighbours of the water-limited stages, so a plain range test from 34 to 38
    // would fail on 37.
    for (int stage : {33, 37, 17})
        EXPECT_FALSE(IsWaterLimitedOnlyStage(stage)) << stage;
    EXPECT_EQ(EndUseFactWord(1), QStringLiteral("late_wine"));
    EXPECT_EQ(EndUseFactWord(4), QStringLiteral("dried"));
    EXPECT_EQ(EndUseFactWord(7), QStringLiteral("early_wine"));
}

// The forecast takes the rise in tension per day between two readings and carries it on to the
// threshold. From 20 to 40 in four days is 5 a day, so the 20 still missing to 60 takes 4 days.
// There is none without a previous reading, without a rise, without a threshold or with one
// already passed.
TEST(IrrigationAdvice, ForecastFromTheDryingRate)
{
    struct Case {
        const char* name;
        // A reading is written as its date and then its tension; {0, 0} stands for no reading.
        TSoilReading current, previous;
        int threshold;
        int days;  // -1: none
    };
    const TDateTime d1 = EncodeDate(2006, 12, 1), d5 = EncodeDate(2006, 12, 5);
    // The last four rows are limits. From 36 to 40 is 1 a day, so 1039 is 999 days off and still
    // accepted, while 1040 is not. From 32 to 40 is 2 a day: 5 more takes 2.5 days and 7 more
    // takes 3.5, and halves go to the even number, giving 2 and 4.
    const Case cases[] = {
        {"20 kPa on 1 December, 40 on 5 December, threshold 60", {d5, 40}, {d1, 20}, 60, 4},
        {"a threshold equal to the tension", {d5, 40}, {d1, 20}, 40, 0},
        {"a threshold below the tension", {d5, 40}, {d1, 20}, 39, -1},
        {"no previous reading", {d5, 40}, {0, 0}, 60, -1},
        {"the soil not drying", {d5, 20}, {d1, 20}, 60, -1},
        {"the soil wetter than before", {d5, 10}, {d1, 20}, 60, -1},
        {"no threshold", {d5, 40}, {d1, 20}, 0, -1},
        {"999 days away", {d5, 40}, {d1, 36}, 1039, 999},
        {"1000 days away", {d5, 40}, {d1, 36}, 1040, -1},
        {"2.5 days rounds to 2", {d5, 40}, {d1, 32}, 45, 2},
        {"3.5 days rounds to 4", {d5, 40}, {d1, 32}, 47, 4},
    };
    for (const Case& c : cases) {
        const TNextIrrigation next = ForecastNextIrrigation(c.current, c.previous, c.threshold);
        EXPECT_EQ(next.Days, c.days) << c.name;
        // Without a forecast only the -1 is fixed; the date is not checked then.
        if (c.days >= 0) {
            EXPECT_EQ(next.Date, d5 + c.days) << c.name;
        }
    }
    // 5 December plus 4 days. The expected text holds English day and month names, so the check
    // depends on them being in force.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), ForecastNextIrrigation({d5, 40}, {d1, 20}, 60).Date), QStringLiteral("Sat. 9 Dec 2006"));
}

// Zeros are left out of the divisor as well as the sum: 10 and 12 among eight zeros give 22 / 2 =
// 11, not 2.2. With nothing above 0 the result is 0, with no division by zero.
TEST(IrrigationAdvice, AverageOfTheShootLengthsAboveNothing)
{
    EXPECT_EQ(AverageShootLength({10, 0, 12, 0, 0, 0, 0, 0, 0, 0}), 11);
    EXPECT_EQ(AverageShootLength({0, 0, 0}), 0);
    EXPECT_EQ(AverageShootLength({}), 0);
    // 4 / 3 is 1.333..., so comparing exactly with 1.33 holds only if the function itself rounds.
    EXPECT_EQ(AverageShootLength({1, 1, 2}), 1.33) << "two decimals";
    EXPECT_EQ(AverageShootLength({-4, 8}), 8) << "only lengths above 0 count";
}

// Adds nothing to the fixture but a suite name: GoogleTest does not allow TEST and TEST_F in one
// suite, so the database tests cannot join IrrigationAdvice.
class IrrigationRun : public IrrigationFixture {};

// The block's previous reading is its own, of its season and before the date, at the depth in use.
TEST_F(IrrigationRun, ThePreviousReadingIsTheBlocksOwn)
{
    Reading(North, Dec(1), 20);
    Reading(North, Dec(5), 40);
    struct Case {
        const char* name;
        std::function<void()> add;
        TDateTime date;
        double tension;
    };
    // The rows build on each other, since a reading once added stays for those that follow. The
    // readings of 3 December are later than the one of 1 December, so counting them by mistake
    // would change the result. Rows that change nothing come first; the 25 and then the 33 take
    // over after them.
    const Case cases[] = {
        {"the block's reading before", [] {}, Dec(1), 20},
        {"another block's later reading changes nothing", [this] { Reading(South, Dec(3), 30); }, Dec(1), 20},
        {"another season's reading changes nothing", [this] { Reading(North, Dec(3), 31, 1, QStringLiteral("2007")); }, Dec(1), 20},
        {"a reading after the date changes nothing", [this] { Reading(North, Dec(7), 50); }, Dec(1), 20},
        {"the highest of the day's readings", [this] { Reading(North, Dec(1), 25); }, Dec(1), 25},
        {"a later reading before the date", [this] { Reading(North, Dec(4), 33); }, Dec(4), 33},
    };
    for (const Case& c : cases) {
        c.add();
        // Asked as of 5 December, the day of the block's reading of 40. That reading is never the
        // answer, so the date itself is excluded.
        const TSoilReading previous = PreviousSoilReading(North, QStringLiteral("A"), QStringLiteral("2006"), Dec(5), 1);
        EXPECT_EQ(previous.Date, c.date) << c.name;
        EXPECT_EQ(previous.Tension, c.tension) << c.name;
    }
    // The last reading before the date is now that of 4 December, with 33 at the second depth.
    // Index 0 asks for the first depth, where the fixture stores 5.
    EXPECT_EQ(PreviousSoilReading(North, QStringLiteral("A"), QStringLiteral("2006"), Dec(5), 0).Tension, 5) << "depth 1's tension";
    EXPECT_EQ(PreviousSoilReading(North, QStringLiteral("A"), QStringLiteral("2006"), Dec(1), 1).Date, 0) << "no earlier reading";
    EXPECT_EQ(PreviousSoilReading(North, QStringLiteral("B"), QStringLiteral("2006"), Dec(5), 1).Date, 0) << "another crop of the paddock";
}

// The tension limit set on the planting chooses which test rule answers: 45 gives thres, 30
// rec30sd, 1 RECIRR, 2 a rule that fires without a conclusion and 3 no rule at all. The rows
// before those show what stops a run earlier.
TEST_F(IrrigationRun, TheRulesAdviceOnTheBlockAndReading)
{
    struct Case {
        const char* name;
        int block, pdk;
        int growth;
        double tension, limit;
        int depth;
        const char* threshold;
        QString advice;
        const char* message;  // a message the run shows
    };
    const QString none = QStringLiteral("No recommendation available for these settings.");
    // The first row uses a planting that does not exist and expects no message. The last row shows
    // the message a lookup of it would bring, so its absence proves the stage is checked first.
    const Case cases[] = {
        {"budburst: no advice, no table read", 9999, 9999, Budburst, 40, 45, 1, "", none, nullptr},
        {"veraison on a block that is not water-limited", SouthBlock, 0, Veraison, 40, 45, 1, "", none, nullptr},
        {"veraison on a water-limited block", NorthBlock, 0, Veraison, 40, 45, 1, "45", Wait + QStringLiteral("45kPa."), nullptr},
        {"a tension of 1500", NorthBlock, 0, Flowering, 1500, 45, 1, "45", Wait + QStringLiteral("45kPa."), nullptr},
        {"a tension of 1501", NorthBlock, 0, Flowering, 1501, 45, 1, "", QStringLiteral("Tension at Depth out of range. (0 to 1500)"), nullptr},
        {"a tension below 0", NorthBlock, 0, Flowering, -1, 45, 1, "", QStringLiteral("Tension at Depth out of range. (0 to 1500)"), nullptr},
        {"depth 3's tension", NorthBlock, 0, Flowering, 1501, 45, 2, "", QStringLiteral("Tension at Depth out of range. (0 to 1500)"), nullptr},
        {"rec30sd", NorthBlock, 0, Flowering, 40, 30, 1, "30", Wait + QStringLiteral("30kPa. OR surface dryness is visible."), nullptr},
        {"RECIRR", NorthBlock, 0, Flowering, 40, 1, 1, "", QStringLiteral("Irrigate to field capacity."), nullptr},
        {"a rule that writes no conclusion", NorthBlock, 0, Flowering, 40, 2, 1, "", none, nullptr},
        {"no rule fired", NorthBlock, 0, Flowering, 40, 3, 1, "", QString(), "Unable to execute Knowledge Base"},
        {"a missing planting", 9999, 0, Flowering, 40, 45, 1, "", QString(), "No record in perennials table!?"},
    };
    for (const Case& c : cases) {
        Write(QStringLiteral("DELETE FROM SoilMoistureRecs"));
        // A paddock of 0 in the table means the one belonging to the block; the missing planting
        // falls back to North.
        const int pdk = c.pdk ? c.pdk : (c.block == SouthBlock ? South : North);
        // The tension goes to the depth under test and the other two hold 5, which is in range.
        // The refusal in the depth 3 row therefore proves that the depth in use is the one
        // checked.
        const int job = Reading(pdk, Dec(5), c.tension, c.depth);
        Write(QStringLiteral("UPDATE PerennialCrops SET TensionLimit = :Limit"), {{"Limit", c.limit, ftFloat}});
        // A conclusion left by the row before could be taken for this one's, above all where the
        // rule writes none.
        QFile::remove(ConclusionFile());
        const QString before = QDir::currentPath();
        // Both start with a text that no row expects, so a path that returns without setting them
        // is noticed.
        QString threshold = QStringLiteral("old"), advice = QStringLiteral("old");
        TTestScript script;
        if (c.message)
            script.ExpectMessage(QLatin1String(c.message)).Answer(mrOk);
        GetTendroIrrigationRecommendation(c.block, pdk, QStringLiteral("North"), QStringLiteral("2006"), c.growth, job, threshold, advice);
        script.Verify();
        EXPECT_EQ(threshold, QLatin1String(c.threshold)) << c.name;
        EXPECT_EQ(advice, c.advice) << c.name;
        EXPECT_EQ(QDir::currentPath(), before) << c.name << ": the process's folder is given back";
    }
}

TEST_F(IrrigationRun, TheFactsOfTheBlockAndReadingReachTheRules)
{
    // The fraction tells cutting off from rounding: the rules must be given tens=40, where
    // rounding would give 41.
    const int job = Reading(North, Dec(5), 40.7);
    // Readings are stored with the surface not dry, so this is switched on to see the fact arrive
    // as drysurf=T.
    Write(QStringLiteral("UPDATE SoilMoistureRecs SET SurfaceIsDry = True"));
    QString threshold, advice;
    GetTendroIrrigationRecommendation(NorthBlock, North, QStringLiteral("North"), QStringLiteral("2006"), Flowering, job, threshold, advice);
    // 60 is the tension limit the fixture gives the planting, returned through the thres rule.
    EXPECT_EQ(threshold, QStringLiteral("60"));
    EXPECT_EQ(advice, Wait + QStringLiteral("60kPa."));
    // The rules write into the data folder's Tendro/Clips, never the folder of the rule images.
    ASSERT_TRUE(QFile::exists(ConclusionFile()));
    EXPECT_FALSE(QFile::exists(QStringLiteral(TAV_TEST_RULES_FOLDER) + QStringLiteral("/irrconcl.ini")));
    // The whole file is compared, so an added, lost or reordered fact fails. The stage is 17, the
    // model number of Flowering, and not its database key 7102.
    EXPECT_EQ(IniLines(ConclusionFile()),
              (QStringList{"[Irrigation]", "irrec=thres", "[Threshold]", "Limit=60", "[Facts]", "use=late_wine", "frost=T", "waterlimited=T", "sandy=F",
                           "stageno=17", "drysurf=T", "instr=both", "tens=40", "gb=40"}));
    // The station's profile is written for the run.
    EXPECT_EQ(TMemIniFile(GetTendroWorkFolder() + QStringLiteral("profile.dat")).ReadString(QStringLiteral("Plot"), QStringLiteral("name"), QString()),
              QStringLiteral("North"));
}

TEST_F(IrrigationRun, NothingWithoutAPaddockNameSeasonOrPaddock)
{
    // A valid reading, so only the blank argument can stop the run.
    const int job = Reading(North, Dec(5), 40);
    struct Case {
        const char* name;
        int pdk;
        const char* pdkName;
        const char* season;
    };
    // Each row blanks one argument and keeps the others valid, so each of the three checks is
    // proved separately.
    for (const Case& c : {Case{"no paddock name", North, "", "2006"}, Case{"no season", North, "North", ""}, Case{"no paddock", 0, "North", "2006"}}) {
        QFile::remove(ConclusionFile());
        QString threshold = QStringLiteral("old"), advice = QStringLiteral("old");
        TTestScript script;
        GetTendroIrrigationRecommendation(NorthBlock, c.pdk, QLatin1String(c.pdkName), QLatin1String(c.season), Flowering, job, threshold, advice);
        script.Verify();
        // Earlier texts must be emptied and not left standing, or a caller would show advice that
        // belongs to another block.
        EXPECT_TRUE(threshold.isEmpty() && advice.isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(ConclusionFile())) << c.name << ": no run";
    }
}

} // namespace
