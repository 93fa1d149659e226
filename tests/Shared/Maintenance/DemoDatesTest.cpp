// Moving the demonstration dataset forward by a year on a seeded dataset: dates by whole calendar
// years, seasons by one, keys never colliding on the way, and nothing moved when a table refuses.

#include "Shared/Shell/DemoDates.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/Shared/Delete/DeleteFixture.h"

#include <gtest/gtest.h>

namespace {

// Seeds three tables with neighbouring seasons, a leap day and an empty date, then checks how the
// demonstration data moves. State() flattens the tables into one string, so a single comparison
// covers both what moved and what stayed. One test runs the shift twice directly; the other goes
// through SetDemoDataDates(), which depends on the global acceptance flag and the dialog answer.
class DemoDatesTest : public DeleteFixture {
protected:
    void SetUp() override
    {
        DeleteFixture::SetUp();
        RegisterTables({QStringLiteral("CropStats"), QStringLiteral("ChemRecs"), QStringLiteral("FPYStats")});
        // The two rows differ only in season, so moving 2005 first would give it the values the
        // 2006 row still holds.
        for (const char* season : {"2005", "2006"}) {
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode) VALUES (1, 5, '%1', 'W')").arg(QString::fromLatin1(season)));
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 5, '%1')").arg(QString::fromLatin1(season)));
        }
        // 29 February has no counterpart in 2005, so this row must land on 28/2/2005.
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], TheDate) VALUES (1, 1, 5, '2004', #2/29/2004#)"));
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], TheDate) VALUES (1, 2, 5, '2005', #3/1/2005#)"));
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], TheDate) VALUES (1, 3, 5, NULL, NULL)"));
    }
    // Nulls print as "-", and ordering by JobNo keeps each ChemRecs row in its place whatever its
    // date becomes.
    QString State()
    {
        return QStringList{Rows(QStringLiteral("SELECT [Year] FROM CropStats ORDER BY [Year]")).join(QLatin1Char(',')),
                           Rows(QStringLiteral("SELECT [Year] FROM FPYStats ORDER BY [Year]")).join(QLatin1Char(',')),
                           Rows(QStringLiteral("SELECT Nz([Year], '-') & ' ' & Nz(Format(TheDate, 'd/m/yyyy'), '-') FROM ChemRecs ORDER BY JobNo"))
                               .join(QLatin1Char(','))}
            .join(QStringLiteral(" / "));
    }
};

} // namespace

TEST_F(DemoDatesTest, EveryDateMovesByACalendarYearAndEverySeasonByOne)
{
    // The second shift starts from the first one's result, so the former leap day stays on the
    // 28th.
    const char* expected[] = {"2006,2007 / 2006,2007 / 2005 28/2/2005,2006 1/3/2006,- -",
                              "2007,2008 / 2007,2008 / 2006 28/2/2006,2007 1/3/2007,- -"};
    Exec(QStringLiteral("INSERT INTO EditDelete (TableName) VALUES ('ChemRecs')"));
    for (const char* state : expected) {
        ShiftDemoDataByOneYear();
        EXPECT_EQ(State().toStdString(), state);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM EditDelete")).toInt(), 0);
}

TEST_F(DemoDatesTest, NothingMovesWhenATableRefusesOrTheAcceptanceModeIsOff)
{
    const QString before = State();
    BrindellAcceptanceMode = false;
    EXPECT_FALSE(SetDemoDataDates());
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    EXPECT_EQ(State(), before);

    // Only FPYStats refuses, so an unchanged State() also proves that CropStats and ChemRecs kept
    // their values.
    MakeTableRefuseChanges(QStringLiteral("FPYStats"));
    BrindellAcceptanceMode = true;
    Dialogs.Answer = mrYes;
    EXPECT_FALSE(SetDemoDataDates());
    BrindellAcceptanceMode = false;
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(Dialogs.Shown.join(QLatin1Char('|')).contains(QStringLiteral("Process Complete")));
}
