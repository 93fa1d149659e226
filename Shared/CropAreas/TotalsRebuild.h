#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The rebuild of the actual crop and paddock-season totals over every paddock and a range of seasons,
// by statements over the whole set of a season at a time, where the recalculation of one
// paddock-season reads and writes its rows one by one. The results are those of the one-by-one
// recalculation of every paddock-season of the run (Rebuild Paddock and Crop Financials):
// - crop rows that no actual sowing backs go (perennial rows aside); each actual main-crop sowing
//   gets its crop row; the perennial crops in season get theirs;
// - every crop row of a main-crop sowing (of any activity mode but budget) or of a perennial crop in
//   season has its sowing, input, harvest and work columns computed again, whole-paddock records
//   shared out by the crop's area;
// - every paddock-season gets its row, its carried costs, other costs and other income (shared out to
//   its crops by area), its record sums, Total and Net; a row with no records, no amounts and no
//   notes goes.
// The machinery and manual-task records' total costs are set from their rates, and the costs carried
// into later seasons from the records' own costs, first.
//
// The caller owns the transaction; Progress is asked between steps (the step's caption and season,
// and the steps done of all) and answers false to stop there.
using TTotalsProgress = std::function<bool(const QString& Stage, const QString& Season, int Done, int Count)>;

// Rebuilds the actual totals of every paddock in every season of the list; false when Progress
// stopped it.
bool RebuildActualTotals(const QStringList& Seasons, const TTotalsProgress& Progress);

// Rebuilds one budget's totals in its season over every paddock, as the one-by-one recalculation of
// each paddock in budget mode leaves them: its crop rows that no sowing of their paddock, season and
// crop code backs go (perennial rows aside), its perennial crops in season get their rows and those
// rows their costs from the budget's records, and every paddock-season of the season gets its other
// costs and income (shared out to its crops), record sums, Total and Net, the empty rows without the
// budget's records going. The budget's machinery and manual-task costs are set from their rates
// first. The program's view mode is back as it was afterwards; false when Progress stopped it.
bool RebuildBudgetTotals(int BudgetID, const QString& Season, const TTotalsProgress& Progress);
