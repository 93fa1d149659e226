// The estimated-deaths grid of a category: the mobs standing at the point, now and earlier in the
// stock history, and nothing for no category.

#include "Livestock/Entry/ls_Globals.h"
#include "src/Controls/CellGrid.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

#include <algorithm>

namespace {

// Seeds a small stock history, fills one grid with FillEstDeathsGrid for several dates and
// compares its rows as text. SetUp records the purchases and moves, then builds a six-column grid
// with one fixed row; GridRows turns the other rows, with the mob object held in column 0, into
// sorted strings. The same grid is used from call to call, so rows left over from an earlier fill
// would show. TearDown deletes the row objects before it lets the grid go.
class EstDeathsGrid : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
        Purchase(Lambs, Hill, 20, Day(2024, 5, 31));
        // Bought and moved on the same day: 20 into Hill less 5 to Flat leaves 15, the split
        // expected after that date.
        Move(Lambs, Hill, Flat, 5, Day(2024, 5, 31));
        grid = std::make_unique<TkxCellGrid>(nullptr);
        grid->SetColCount(6);
        grid->SetRowCount(2);
        grid->SetFixedRows(1);
    }
    void TearDown() override
    {
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            delete grid->Objects(0, r);
        grid.reset();
        LivestockFixture::TearDown();
    }
    // Each row as "code|group|paddock|tally|change|deaths|mob ID of the object", sorted.
    QStringList GridRows() const
    {
        QStringList rows;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << grid->Cells(c, r);
            const auto* mob = dynamic_cast<const TMobObj*>(grid->Objects(0, r));
            // A row without a TMobObj in column 0 reads as "none", so a missing object fails the
            // comparison instead of crashing it.
            cells << (mob ? QStringLiteral("%1@%2").arg(mob->MobID).arg(mob->PdkID) : QStringLiteral("none"));
            rows << cells.join('|');
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::unique_ptr<TkxCellGrid> grid;
};

} // namespace

TEST_F(EstDeathsGrid, TheMobsOfTheCategoryStandingAtThePoint)
{
    struct Case {
        const char* name;
        TDateTime date;
        QStringList rows;
    };
    const auto row = [](const char* code, const char* pdk, int tally, int mob, int pdkID) {
        return QStringList{QLatin1String(code), QString(), QLatin1String(pdk), QString::number(tally), QStringLiteral("0.000"), QString(),
                           QStringLiteral("%1@%2").arg(mob).arg(pdkID)}
            .join('|');
    };
    const Case cases[] = {
        {"after the last event", Day(2024, 7, 1),
         {row("EWE19", "Creek", 70, Ewes, Creek), row("EWE19", "Flat", 30, Ewes, Flat), row("LAM21", "Flat", 5, Lambs, Flat),
          row("LAM21", "Hill", 15, Lambs, Hill)}},
        {"before the ewes moved", Day(2024, 3, 5), {row("EWE19", "Creek", 100, Ewes, Creek)}},
        {"after the ewes moved", Day(2024, 4, 1), {row("EWE19", "Creek", 70, Ewes, Creek), row("EWE19", "Flat", 30, Ewes, Flat)}},
    };
    // The first date gives four rows and the second only one, so the second fill must also drop
    // rows.
    for (const Case& c : cases) {
        FillEstDeathsGrid(grid.get(), -1, 1, c.date);
        QStringList expected = c.rows;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(GridRows(), expected) << c.name;
    }
    // No category: the grid is left as it was.
    const QStringList before = GridRows();
    // The grid still holds the two rows of 1 April, while 1 July gives four for category 1, so a
    // fill would be noticed.
    for (const int none : {0, -1, -999}) {
        FillEstDeathsGrid(grid.get(), -1, none, Day(2024, 7, 1));
        EXPECT_EQ(GridRows(), before) << none;
    }
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}
