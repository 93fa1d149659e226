// The estimated-deaths grid of a category: one row per mob standing in a paddock at the point.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"

#include <QScopeGuard>
#include <cmath>

using namespace LsRows;

// Picks the view by whether the point lies before the last stock event, empties the grid, then
// writes one row per record that holds at the point. Each row's first cell carries a TMobObj with
// the fuller details, such as DSE and category, that the columns don't show. A rejected category
// returns before anything is cleared, so the previous rows stay.
void FillEstDeathsGrid(TkxCellGrid* grid, int sequence, int catID, TDateTime date)
{
    // A category ID from -999 to 0 is no category: nothing is filled.
    if (!grid || (catID >= -999 && catID <= 0))
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    try {
        const double day = std::floor(double(date));
        TDateTime lastDate = 0;
        // Must come before the loop, as it also fills the lastDate that IsRowInForceAt compares
        // with.
        const bool history = IsBeforeLastStockEvent(sequence, lastDate, day);
        const QString view = history ? QStringLiteral("ls_StockedPaddocks") : QStringLiteral("LS_CurrentStkdPdks");
        // Opened before the grid is touched, so a query that raises leaves the old rows and their
        // objects in place.
        auto q = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE (CatID = :CatID) AND (ClientID = :ClientID) ORDER BY Sex, SubCatId, YearBorn").arg(view),
                           {{"CatID", catID}, {"ClientID", CurrentClientID()}}, ooReRaise);
        // The rows' mob objects belong to the grid's filler: the previous ones go with the old rows.
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
            TObject* old = grid->Objects(0, row);
            // Unhooked before the delete so that the grid never points at a freed object; objects
            // of another kind are only unhooked.
            grid->SetObjects(0, row, nullptr);
            if (TMobObj::IsMobObj(old))
                delete old;
            for (int col = 0; col < grid->ColCount(); ++col)
                grid->SetCells(col, row, QString());
        }
        // One data row remains even when nothing matches, which is why its text was blanked above.
        grid->SetRowCount(grid->FixedRows() + 1);
        int row = grid->FixedRows();
        for (; !q->Eof(); q->Next()) {
            if (history) {
                // Only the history view needs this test. A skipped record doesn't advance row, so
                // no gaps appear.
                if (!IsRowInForceAt(Flag(q.get(), "Current"), Integer(q.get(), "MobID"), Integer(q.get(), "PdkID"), Date(q.get(), "TheDate"),
                                    Date(q.get(), "OutDate"), day, lastDate, sequence, Integer(q.get(), "Sequence")))
                    continue;
            }
            auto* mob = new TMobObj;
            mob->ClientID = Integer(q.get(), "ClientID");
            mob->MobID = Integer(q.get(), "MobID");
            mob->PdkID = Integer(q.get(), "PdkID");
            mob->MobCode = Text(q.get(), "MobCode");
            mob->Group = Text(q.get(), "Group");
            mob->Pdk = Text(q.get(), "Pdk");
            mob->Tally = Integer(q.get(), "Tally");
            mob->DSE = Number(q.get(), "DSE");
            mob->Category = Text(q.get(), "Category");
            mob->SubCategory = Text(q.get(), "SubCategory");
            mob->DaysIn = 0;
            // The first mob takes the blank row left by the reset; each later one adds a row.
            if (row >= grid->RowCount())
                grid->SetRowCount(row + 1);
            // From here the object lives with the grid until the next fill deletes it.
            grid->SetObjects(0, row, mob);
            const QStringList cells = {mob->MobCode, mob->Group, mob->Pdk, QString::number(mob->Tally), QStringLiteral("0.000"), QString()};
            // A grid with fewer than six columns just loses the trailing values.
            for (int col = 0; col < cells.size() && col < grid->ColCount(); ++col)
                grid->SetCells(col, row, cells[col]);
            ++row;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The error is shown and not passed on, so rows written before it stay in the grid; only
        // EAbort reaches the caller.
        ShowError(e, QStringLiteral("ls_Globals.FillEstDeathsGrid()"));
    }
}
