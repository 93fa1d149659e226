// Seasons of dates by the season start month and naming, season ranges, the season lists, and the
// monthly and weekly budget periods.

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/Seasons.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// Gives the season tests a dataset to write settings into, one test at a time. The season
// functions take no start month or naming as arguments, so a test has to store both with Settings
// before it calls them.
class Seasons : public DatasetFixture {
protected:
    // A naming of 1 calls a season by the year it starts in and 0 by the year it ends in: with a
    // July start, 15 August 2005 is in season 2005 under 1 and 2006 under 0.
    static void Settings(int start, int naming, TConfigLocation location = clDataset)
    {
        SetConfigInteger(location, QStringLiteral("CropCycleMonth"), start);
        SetConfigInteger(location, QStringLiteral("SeasonYear"), naming);
    }
    static QString Range(int season)
    {
        TDateTime first = 0, last = 0;
        GetSeasonRange(season, first, last);
        // The expected texts such as "1/07/2005" hold only while the short date format writes the
        // day unpadded and the month with two digits.
        return DateToStr(first) + QStringLiteral(" - ") + DateToStr(last);
    }
};

} // namespace

TEST_F(Seasons, DatesFallInTheSeasonOfTheStartMonthAndNaming)
{
    struct Case {
        int start, naming, y, m, d, season;
    };
    for (const Case c : {Case{7, 1, 2005, 3, 15, 2004}, Case{7, 1, 2005, 8, 15, 2005}, Case{7, 0, 2005, 8, 15, 2006},
                         Case{7, 0, 2005, 3, 15, 2005}, Case{1, 0, 2005, 12, 31, 2005}, Case{1, 1, 2005, 1, 1, 2005},
                         // Seasons starting before May are named by the calendar year, whatever the naming.
                         Case{3, 0, 2006, 2, 15, 2006}, Case{3, 1, 2006, 2, 15, 2006}, Case{5, 0, 2005, 5, 15, 2006},
                         Case{5, 1, 2005, 4, 30, 2004}}) {
        // Nothing but the stored settings changes between cases, so the results are right only if
        // CalculateSeason follows the current values on every call.
        Settings(c.start, c.naming);
        EXPECT_EQ(CalculateSeason(EncodeDate(c.y, c.m, c.d)), c.season)
            << "start " << c.start << " naming " << c.naming << " " << c.d << "/" << c.m << "/" << c.y;
    }
}

TEST_F(Seasons, RangesRunFromTheStartMonthEvenWhenTheNameIsTheCalendarYear)
{
    struct Case {
        int start, naming, season;
        const char* range;
    };
    // For a March start the two functions are not inverses: 15 February 2006 counts as season 2006
    // above, yet the range of 2006 begins on 1/03/2006. The last two cases end on 28 and 29
    // February, in a common and a leap year.
    for (const Case c : {Case{7, 1, 2005, "1/07/2005 - 30/06/2006"}, Case{7, 0, 2006, "1/07/2005 - 30/06/2006"},
                         Case{1, 0, 2005, "1/01/2005 - 31/12/2005"}, Case{3, 0, 2006, "1/03/2006 - 28/02/2007"},
                         Case{3, 1, 2007, "1/03/2007 - 29/02/2008"}}) {
        Settings(c.start, c.naming);
        EXPECT_EQ(Range(c.season), QString::fromLatin1(c.range)) << "start " << c.start << " naming " << c.naming;
    }
}

TEST_F(Seasons, AValueThatIsNoDateIsRefusedAndTheZeroDateIsOne)
{
    Settings(7, 1);
    try {
        CalculateSeason(1e12);
        // Reached only when the call returns normally, so a missing exception fails the test
        // instead of passing unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Supplied date is invalid"));
    }
    EXPECT_EQ(CalculateSeason(0), 1899) << "30/12/1899 lies after the July start of the 1899 season";
}

// The Halden and Brenmoor set-ups keep the season settings system-wide (where Program Settings writes
// them); Halden's seasons start in July when nothing is set.
TEST_F(Seasons, FirmSetUpsReadTheSettingsSystemWide)
{
    // A decoy: under these dataset settings 15 March 2005 would be in season 2005, so the 2004
    // below shows they are not read.
    Settings(1, 0, clDataset);
    ProgramFlags.HaldenCompanyFlag = true;
    EXPECT_EQ(SeasonSettingsLocation(), clSystem);
    EXPECT_EQ(CalculateSeason(EncodeDate(2005, 3, 15)), 2004) << "July start, named by its start year";
    ProgramFlags = TProgramFlags();
    ProgramFlags.BrenmoorCompanyFlag = true;
    // Must follow the Halden check, which needs the system-wide settings still unset. The dataset
    // keeps its January start, which would give 2005 here instead of 2006.
    Settings(7, 0, clSystem);
    EXPECT_EQ(CalculateSeason(EncodeDate(2005, 8, 15)), 2006);
    ProgramFlags = TProgramFlags();
    EXPECT_EQ(SeasonSettingsLocation(), clDataset);
    EXPECT_EQ(CalculateSeason(EncodeDate(2005, 8, 15)), 2005) << "the dataset's January start";
}

TEST_F(Seasons, YearListsComeNewestFirst)
{
    int pdk = 0;
    // Each row gets its own paddock, so 2006 occurs twice and must be listed once.
    for (const char* y : {"2004", "2006", "2005", "2006"})
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '%2')").arg(++pdk).arg(QString::fromLatin1(y)));
    for (const TDateTime d : {EncodeDate(2005, 6, 30), EncodeDate(2005, 7, 1), EncodeDate(2007, 1, 2)})
        Exec(QStringLiteral("INSERT INTO PA_Diary (ClientID, TheDate) VALUES (1, %1)").arg(double(d)));
    struct Case {
        int kind;
        QStringList years;
    };
    // Kind 2 gives the calendar years of the diary dates, kind 3 their seasons: 30 June and 1 July
    // 2005 share a year but fall in seasons 2005 and 2006. No settings are written here, so kind 3
    // rests on those the dataset comes with.
    for (const Case& c : {Case{0, {"2006", "2005", "2004"}}, Case{2, {"2007", "2005"}}, Case{3, {"2007", "2006", "2005"}}}) {
        TComboBox combo;
        // The leftover entry shows that filling replaces the list.
        combo.Items().Add(QStringLiteral("old"));
        FillYearsComboBox(c.kind, &combo);
        EXPECT_EQ(combo.Items().ToQStringList(), c.years) << "kind " << c.kind;
    }
}

TEST_F(Seasons, WeeklyPeriodsStartOnMondaysWithinTheirMonth)
{
    // August 2005 begins on a Monday and its last Monday is the 29th.
    struct Case {
        bool monthly;
        int day;
        int start;
    };
    // The added 0.75 is a time of 18:00, which the period start must drop. A weekly start can lie
    // after the date: Wednesday the 3rd gives the 8th, while the 31st stays with the 29th because
    // the next Monday is in September.
    for (const Case c : {Case{false, 1, 1}, Case{false, 3, 8}, Case{false, 9, 8}, Case{false, 31, 29}, Case{true, 17, 1}})
        EXPECT_EQ(BudgetPeriodStart(c.monthly, EncodeDate(2005, 8, c.day) + 0.75), EncodeDate(2005, 8, c.start))
            << (c.monthly ? "monthly " : "weekly ") << c.day;
    EXPECT_EQ(AlignToBudgetPeriod(true, 2005, 7, 1, EncodeDate(2004, 7, 1)), EncodeDate(2005, 7, 1));
    EXPECT_EQ(AlignToBudgetPeriod(true, 2005, 7, 1, EncodeDate(2006, 9, 1)), EncodeDate(2005, 7, 1));
    // 12 September is a Monday exactly five weeks after 8 August, so the result keeps to the
    // anchor's weekly steps.
    EXPECT_EQ(AlignToBudgetPeriod(false, 2005, 8, 10, EncodeDate(2005, 9, 12)), EncodeDate(2005, 8, 8))
        << "the last Monday on or before the anchor's period";
}

TEST_F(Seasons, BudgetPeriodListsCarryTheirStarts)
{
    TComboBox combo;
    // The first month counts from its 1st although the range starts on the 15th, and June is left
    // out although the range reaches 10 June. The weekly list below does include its end date.
    FillObjectWithBudgetDates(&combo, true, EncodeDate(2005, 3, 15), EncodeDate(2005, 6, 10));
    // Fatal on a mismatch, because the loop below reads three entries by index.
    ASSERT_EQ(combo.Items().ToQStringList(), (QStringList{"March 2005", "April 2005", "May 2005"}));
    // Each entry carries its start as a whole day number in the object slot.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ObjToInt(combo.Items().Objects(i)), std::intptr_t(EncodeDate(2005, 3 + i, 1)));
    // Refills the same combo box without clearing it, so the months must be gone afterwards.
    FillObjectWithBudgetDates(&combo, false, EncodeDate(2005, 8, 1), EncodeDate(2005, 8, 15));
    EXPECT_EQ(combo.Items().ToQStringList(),
              (QStringList{"Mon. 1 August 2005", "Mon. 8 August 2005", "Mon. 15 August 2005"}));
}
