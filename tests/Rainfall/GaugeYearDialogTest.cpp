// The station-year dialog driven as a person does: the station picked by name, the year typed, OK
// pressed; the refusals with nothing written, the year's empty records made whole (and nothing when a
// row fails), the year's deletes.

#include "Rainfall/frmGaugeYearMaint.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <QTest>
#include <gtest/gtest.h>

using TestSupport::TWriteKind;

namespace {

// PickAndOK builds the action a script runs on the open dialog, and RowCounts condenses both
// rainfall tables into one string, so a test can show that a refused or failed run left no row
// behind.
class GaugeYearDialog : public RainfallFixture {
protected:
    // Picks the station by its name (none for an empty name), types the year over the edit, presses OK.
    static std::function<void(TForm&)> PickAndOK(const QString& station, const QString& year)
    {
        // The station and year are captured by copy because the action runs later, inside
        // ShowGaugeYearMaint, when the arguments of PickAndOK are gone. An ASSERT that fails in
        // here leaves this lambda only; the test itself goes on.
        return [station, year](TForm& f) {
            auto* box = FindControl<TComboBox>(&f, QStringLiteral("cbStation"));
            ASSERT_NE(box, nullptr);
            // An empty name leaves the box as the dialog filled it, which is how the case without
            // stations is driven.
            if (!station.isEmpty()) {
                const int at = box->Items().IndexOf(station);
                ASSERT_GE(at, 0) << station.toStdString();
                GridDriving::Activate(box);
                box->setFocus();
                box->UserSelect(at);
            }
            auto* edit = FindControl<TEdit>(&f, QStringLiteral("edYear"));
            ASSERT_NE(edit, nullptr);
            GridDriving::Activate(edit);
            edit->setFocus();
            edit->selectAll();
            // Typing replaces the selected text, but an empty year has no key to type, so
            // Backspace has to clear the selection. Without it the year already in the edit would
            // stay and be accepted or refused in place of the empty one.
            if (year.isEmpty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, year);
            ListsDriving::Press(f, "btOK");
        };
    }
    // Month rows come first, then day rows: a year added with its days reads "1/12", a month row
    // alone "1/0".
    QString RowCounts() { return QStringLiteral("%1/%2").arg(Count(QStringLiteral("MonthTot"))).arg(Count(QStringLiteral("DayTotal"))); }
};

} // namespace

TEST_F(GaugeYearDialog, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    // Not const, because the first case deletes the station and adding it again may give it
    // another ID.
    int home = AddStation(QStringLiteral("Home"));
    AddMonthRow(home, 2020);
    struct Case {
        bool withStation;
        const char* year;
        const char* message;  // the refusal; none when accepted
        const char* caption;
    };
    // 1849 and 1850 stand on either side of the lower limit, the first refused and the second
    // stored. The accepted case comes last, so the refusals before it all run against the one
    // month row of 2020.
    const Case cases[] = {
        {false, "2024", "Please select a Station before continuing.", "Station records"},
        {true, "1849", "Please enter a Year after 1850 before continuing.", "Station records"},
        {true, "", "Please enter a Year after 1850 before continuing.", "Station records"},
        // The existing year is refused although it has no day rows.
        {true, "2020", "Station / Year already exists", "Add Station records"},
        {true, "1850", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString before = RowCounts();
        // With RainGauges emptied the dialog has no station to offer. The month row of 2020 stays
        // behind and is given its new station after the run.
        if (!c.withStation)
            ExecuteSQL(QStringLiteral("DELETE FROM RainGauges"));
        TTestScript script;
        // The step is kept by reference so that a Cancel click can be added to it for the
        // refusals. A refused dialog stays open and needs that click before ShowGaugeYearMaint can
        // return; an accepted year closes it without one.
        auto& dialog = script.ExpectForm(QStringLiteral("frmGaugeYearMaint"))
                           .Do(PickAndOK(c.withStation ? QStringLiteral("Home") : QString(), QString::fromLatin1(c.year)));
        if (c.message) {
            script.ExpectMessage(QString::fromLatin1(c.message)).WithCaption(QString::fromLatin1(c.caption)).Answer(mrOk);
            dialog.Click(QStringLiteral("btCancel"));
        }
        int station = home;
        // The year goes in as 2020 and comes back through the same variable, so a refusal that
        // wrote the typed text to it would show.
        QString year = QStringLiteral("2020");
        QString name;
        const bool done = ShowGaugeYearMaint(station, year, gymAddDaily, name);
        script.Verify();
        // The station is put back for the later cases and the 2020 row is moved to its ID;
        // otherwise the "already exists" case would find no such year for Home.
        if (!c.withStation) {
            home = AddStation(QStringLiteral("Home"));
            ExecuteSQL(QStringLiteral("UPDATE MonthTot SET GaugeID = %1").arg(home));
        }
        EXPECT_EQ(done, c.message == nullptr) << c.year;
        if (c.message) {
            EXPECT_EQ(RowCounts(), before) << c.year;
            EXPECT_EQ(year, QStringLiteral("2020")) << "unchanged on a refusal";
            continue;
        }
        EXPECT_EQ(year, QStringLiteral("1850"));
        EXPECT_EQ(name, QStringLiteral("Home"));
        // Accepting 1850 writes one day row per month, twelve in all, under the chosen station.
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM DayTotal WHERE [Year] = '1850' AND GaugeID = %1").arg(home)), QStringList{QStringLiteral("12")});
    }
}

TEST_F(GaugeYearDialog, AYearIsAddedWholeEachRowWithItsOwnJobNumber)
{
    // Creek is there to be the preselected station, so that getting Home's ID back proves the pick
    // was used.
    AddStation(QStringLiteral("Creek"));
    const int home = AddStation(QStringLiteral("Home"));
    // The two modes take different years. That keeps the second add from meeting an existing year,
    // lets the queries below look at one mode's rows by year, and leaves both sets in place for
    // the count of job numbers.
    for (const int mode : {gymAddDaily, gymAddMonthly}) {
        const QString year = mode == gymAddDaily ? QStringLiteral("2024") : QStringLiteral("2023");
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmGaugeYearMaint")).Do([&](TForm& f) {
            EXPECT_EQ(f.Caption(), mode == gymAddDaily ? QStringLiteral("Add Daily Totals") : QStringLiteral("Add Monthly Totals"));
            EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("cbStation"))->Text(), QStringLiteral("Creek")) << "the first station";
            PickAndOK(QStringLiteral("Home"), year)(f);
        });
        // Station and year start empty, so the values checked after the call can only have come
        // from the dialog.
        int station = 0;
        QString y, name;
        ASSERT_TRUE(ShowGaugeYearMaint(station, y, mode, name));
        script.Verify();
        EXPECT_EQ(station, home);
        EXPECT_EQ(y, year);
        EXPECT_EQ(Rows(QStringLiteral("SELECT GaugeID, ClientID, Rain, Gsr, JanTot, DecWet FROM MonthTot WHERE [Year] = '%1'").arg(year)),
                  QStringList{QStringLiteral("%1|1|0|0|0|0").arg(home)});
        // Ordering by month puts month m at index m - 1, which the loop below relies on.
        const QStringList days = Rows(QStringLiteral("SELECT [Month], Day1, Day31, Wets, MonthTot FROM DayTotal WHERE [Year] = '%1' ORDER BY [Month]").arg(year));
        if (mode == gymAddMonthly) {
            EXPECT_TRUE(days.isEmpty());
            continue;
        }
        ASSERT_EQ(days.size(), 12);
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(days[m - 1], QStringLiteral("%1|0|0|0|0").arg(m));
    }
    // The count is 1 month row and 12 day rows for 2024 plus 1 month row for 2023, 14 in all. Both
    // tables go into one DISTINCT, so a number shared between a month row and a day row would
    // lower it as surely as one shared within a table.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT MergeJobNo) FROM (SELECT MergeJobNo FROM MonthTot UNION ALL SELECT MergeJobNo FROM DayTotal) AS j"))
                  .toInt(),
              14)
        << "two monthly rows and twelve day rows, each its own job number";
}

TEST_F(GaugeYearDialog, AFailedDayRowLeavesNoPartOfTheYear)
{
    AddStation(QStringLiteral("Home"));
    // The ninth insert into DayTotal fails, when eight day rows have already gone in, so there is
    // something to take back.
    FailAt(QStringLiteral("DayTotal"), TWriteKind::Insert, 9);
    TTestScript script;
    auto& dialog = script.ExpectForm(QStringLiteral("frmGaugeYearMaint")).Do(PickAndOK(QStringLiteral("Home"), QStringLiteral("2024")));
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
    dialog.Click(QStringLiteral("btCancel"));
    int station = 0;
    QString year, name;
    EXPECT_FALSE(ShowGaugeYearMaint(station, year, gymAddDaily, name)) << "the dialog stayed open with the error";
    script.Verify();
    // Neither the eight day rows nor a month row may remain.
    EXPECT_EQ(RowCounts(), QStringLiteral("0/0"));
}

TEST_F(GaugeYearDialog, DeletingTakesTheDaysOrTheWholeYearAndAFailureNothing)
{
    const int home = AddStation(QStringLiteral("Home"));
    // Writes a full 2024 for Home: one month row and twelve day rows, which RowCounts shows as
    // "1/12".
    const auto year = [&] {
        AddMonthRow(home, 2024, {5});
        for (int m = 1; m <= 12; ++m)
            AddDayRow(home, 2024, m, {1});
    };
    // Runs one delete that is expected to go through without a message, and returns what the
    // dialog returned.
    const auto run = [&](int mode) {
        int station = home;
        QString y = QStringLiteral("2024"), name;
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmGaugeYearMaint")).Do([mode](TForm& f) {
            // Deleting the daily totals hides the year edit; deleting the whole year shows it.
            EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edYear"))->isVisible(), mode != gymDeleteDaily);
            ListsDriving::Press(f, "btOK");
        });
        const bool done = ShowGaugeYearMaint(station, y, mode, name);
        script.Verify();
        if (done) {
            EXPECT_TRUE(y.isEmpty()) << "the caller gets an empty year";
        }
        return done;
    };
    year();
    EXPECT_TRUE(run(gymDeleteDaily));
    EXPECT_EQ(RowCounts(), QStringLiteral("1/0")) << "the month row kept";
    // The daily delete kept its month row, so it is cleared before the year is written again;
    // otherwise 2024 would have two month rows and the counts below would be off.
    ExecuteSQL(QStringLiteral("DELETE FROM MonthTot"));
    year();
    EXPECT_TRUE(run(gymDeleteMonthly));
    EXPECT_EQ(RowCounts(), QStringLiteral("0/0"));
    year();
    // Set after the two deletes that must succeed, since it makes a delete from DayTotal fail.
    FailAt(QStringLiteral("DayTotal"), TWriteKind::Delete);
    {
        int station = home;
        QString y = QStringLiteral("2024"), name;
        TTestScript script;
        auto& dialog = script.ExpectForm(QStringLiteral("frmGaugeYearMaint")).Do([](TForm& f) { ListsDriving::Press(f, "btOK"); });
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
        dialog.Click(QStringLiteral("btCancel"));
        // The whole-year delete is the mode that touches both tables, so it is the one that can
        // show a month row lost while its days stay.
        EXPECT_FALSE(ShowGaugeYearMaint(station, y, gymDeleteMonthly, name));
        script.Verify();
    }
    EXPECT_EQ(RowCounts(), QStringLiteral("1/12")) << "the month row came back with its days";
}
