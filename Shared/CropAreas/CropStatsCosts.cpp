/*
 * Keeps the per-crop totals rows of a paddock and season in step with the detail records of
 * sowing, inputs, harvests, machinery and manual tasks, and finds, creates and deletes those rows.
 * The update functions read the crop rows into memory, UpdateRecsData sums the detail records for
 * the requested kinds, and the row is written back by its key. The open and make functions work
 * instead on one shared query, whose SQL text is narrowed for a call and put back on request.
 * Budget totals go to a parallel table, where PABRState.PABRID picks the budget, so that state
 * must be set before a call.
 */
#include "Shared/CropAreas/CropStatsCosts.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbRecs.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>

namespace {

// Crop code of a record that belongs to the whole paddock. Its cost counts towards the paddock's
// crops by area.
const QString WholePaddock = QStringLiteral("#");
// Number of TDeferProRateCosts objects alive. A count rather than a flag lets such scopes nest:
// the inner one ending does not end the outer one's deferral.
int ProRateCostsDeferred = 0;
// Crop code of a whole-paddock record that is not shared out; both update functions pass over it.
const QString WholePaddockNotShared = QStringLiteral("@");

// The data set must already be in insert or edit state, as the fields are assigned directly. With
// onlyNulls, values already present survive.
void SetFloatFields(TDataSet* dataSet, bool onlyNulls)
{
    for (int i = 0; i < dataSet->Fields().Count(); ++i) {
        TField* f = dataSet->Fields().Fields(i);
        if (IsFloatType(f->DataType()) && (!onlyNulls || f->IsNull()))
            f->SetAsFloat(0);
    }
}

// The crop rows of the condition (its values bound from the parameters) on the shared query, of the
// current budget while the budget totals apply; true when there is at least one.
bool OpenSharedCropStats(const QString& condition, const TSQLParams& params, bool restoreSQL)
{
    TkxQuery* q = SharedCropStatsQuery();
    q->Close();
    // The condition is added to whatever text the query holds now. A caller that passes restoreSQL
    // as false must put the text back itself, or the next call would add its condition on top of
    // this one.
    const QString saved = q->Text();
    const auto restore = qScopeGuard([&] {
        if (restoreSQL)
            q->SetSQLText(saved);
    });
    QString sql = saved;
    InsertSQLWhere(sql, condition);
    if (UseBudgetTables())
        InsertSQLWhere(sql, QStringLiteral("BudgetID = :BudgetID"));
    q->SetSQLText(sql);
    // Binding follows the text change because the parameters belong to the new text.
    BindSQLParams(q, params);
    if (TParam* budget = q->Params().FindParam(QStringLiteral("BudgetID")))
        budget->SetValue(PABRState.PABRID);
    q->Open();
    // The result is worked out before the scope guard runs, so restoring the text cannot affect
    // it.
    return !q->IsEmpty();
}

// The position of a statement's column by its name; -1 when it has none.
int ColumnOf(const TDbCursor& c, const char* name)
{
    for (int i = 0; i < c.ColumnCount(); ++i)
        if (c.Column(i).Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A whole-paddock record's share of its cost for a crop of area cropArea.
double WholePaddockShare(double totalCost, double recordArea, double cropArea)
{
    // A record costing 900 over 300 units of area charges 300 to a crop of 100. When the record's
    // area is 0 or no larger than the crop's, the full cost is charged, which also avoids a
    // division by zero and a share above the whole.
    return recordArea != 0 && recordArea > cropArea ? totalCost * cropArea / recordArea : totalCost;
}

// The crop rows' table of the totals: the current budget's while the budget totals apply.
QString CropRowsTable()
{
    return UseBudgetTables() ? QStringLiteral("CropStats_Budget") : QStringLiteral("CropStats");
}

// The crop rows of the condition (" WHERE ..." of the paddock, season and crop code), of the current
// budget while the budget totals apply.
std::vector<TTotalsRow> ReadCropRows(QString where, const TSQLParams& params)
{
    // The budget clause comes and goes with the table that CropRowsTable picks. Callers supply
    // BudgetID among the parameters in either case.
    if (UseBudgetTables())
        where += QStringLiteral(" AND (BudgetID = :BudgetID)");
    return TTotalsRow::Read(CropRowsTable(), where, params);
}

// Recomputes the crop row read and writes it back (the edit/delete log told, as for a post).
void UpdateRecsData(TTotalsRow& row, int PdkID, const QString& Year, const TRecsIDSet& Kinds, bool Silent)
{
    try {
        const QString cropCode = row.Text("CropCode");
        // The crop's area drives the sharing of whole-paddock costs further down. The sowing block
        // may replace it, so that block must stay ahead of the others.
        double cropArea = row.Number("Area");
        // The records from the run's cache when one is open, else by the paddock-season's queries;
        // either way in the same order, so that the sums come out the same to the last bit.
        const TSeasonRecords* cached = TTotalsRecordsCache::Find(PdkID, Year, TotalsPlanLink(), Kinds);
        // The queries' values (bound only when the records are read by them).
        TSQLParams params;
        if (!cached)
            params = {{"PdkID", PdkID}, {"Year", Year}, {"CropCode", cropCode}, {"PlanLink", TotalsPlanLink()}, {"Whole", WholePaddock}};
        const QString seasonWhere = QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year)  AND  (PABRID = :PlanLink) ");
        const QString cropWhere = QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode)  AND  (PABRID = :PlanLink) ");
        // The paddock-season's records of the crop and of the whole paddock.
        const QString ownOrWhole = QStringLiteral(" AND ((CropCode = :Whole) OR (CropCode = :CropCode))");

        // SQL equality never matches a null crop code. The CodeNull test makes the cached path
        // leave out those records too.
        const auto ofCrop = [&cropCode](const TTotalsRecord& r) { return !r.CodeNull && r.CropCode.compare(cropCode, Qt::CaseInsensitive) == 0; };
        const auto ownOrWholeRecord = [&](const TTotalsRecord& r) { return r.CropCode == WholePaddock || ofCrop(r); };

        if (Kinds.Contains(9)) {
            double mainCost = 0, mainArea = 0, secondary = 0;
            const auto sowing = [&](bool main, double cost, double area) {
                // A main sowing replaces the cost and area held so far, so the last one read
                // counts, while secondary sowings add up.
                if (main) {
                    mainCost = cost;
                    mainArea = area;
                } else {
                    secondary += cost;
                }
            };
            if (cached) {
                for (const TTotalsRecord& r : cached->Crop)
                    if (ofCrop(r))
                        sowing(r.MainCrop, r.TotCst, r.Area);
            } else {
                const TDbCursorPtr sowings = OpenTotalsSQL(QStringLiteral("SELECT * FROM CropRecs ") + cropWhere, params);
                // The columns are found by name since SELECT * promises no particular order to
                // this code.
                const int main = ColumnOf(*sowings, "MainCrop"), cost = ColumnOf(*sowings, "TotCst"), area = ColumnOf(*sowings, "Area");
                while (sowings->Next())
                    sowing(sowings->Value(main, ftBoolean).toBool(), TotalsNumberAt(*sowings, cost), TotalsNumberAt(*sowings, area));
            }
            // Without a main sowing that has an area, the row keeps the area it already had, and
            // the shares below use that.
            if (mainArea != 0) {
                row.SetNumber("Area", mainArea);
                cropArea = mainArea;
            }
            // A main sowing of 500 with secondary ones of 80 and 20 gives 500, 100 and a SeedCost
            // of 600. With no sowings left the three become 0, which clears the costs of deleted
            // records.
            row.SetNumber("SeedCostsMain", mainCost);
            row.SetNumber("SeedCostsSecondary", secondary);
            row.SetNumber("SeedCost", mainCost + secondary);
        }

        // Ties a record kind to its source table, the totals column it feeds and the matching list
        // in the cache. A further input with the same CropCode, Area and TotCst columns needs just
        // one more line here.
        const struct {
            int Kind;
            const char* Table;
            const char* Column;
            std::vector<TTotalsRecord> TSeasonRecords::*Cached;
        } inputs[] = {{5, "FertRecs", "FertCost", &TSeasonRecords::Fert},
                      {3, "ChemRecs", "ChemCost", &TSeasonRecords::Chem},
                      {4, "IrriRecs", "IrriCost", &TSeasonRecords::Irri},
                      {14, "SundRecs", "SundCost", &TSeasonRecords::Sund}};
        for (const auto& input : inputs) {
            // A kind that was not asked for leaves its column as read, so Kinds must name
            // everything that changed.
            if (!Kinds.Contains(input.Kind))
                continue;
            double sum = 0;
            // Records of the crop itself count in full; whole-paddock ones count by area. For a
            // crop of 100, a "#" record of 800 over 400 adds 200.
            const auto add = [&](const QString& code, double area, double cost) {
                sum += code == WholePaddock ? WholePaddockShare(cost, area, cropArea) : cost;
            };
            if (cached) {
                for (const TTotalsRecord& r : cached->*input.Cached)
                    if (ownOrWholeRecord(r))
                        add(r.CropCode, r.Area, r.TotCst);
            } else {
                const TDbCursorPtr rows =
                    OpenTotalsSQL(QStringLiteral("SELECT CropCode, Area, TotCst FROM ") + QString::fromLatin1(input.Table) + seasonWhere + ownOrWhole, params);
                while (rows->Next())
                    add(VarToStr(rows->Value(0, ftString)), TotalsNumberAt(*rows, 1), TotalsNumberAt(*rows, 2));
            }
            row.SetNumber(input.Column, sum);
        }

        // Any one of these kinds recomputes the whole harvest group, because the averages and
        // TotInc depend on several sums at once.
        if (Kinds.Contains(7) || Kinds.Contains(8) || Kinds.Contains(11) || Kinds.Contains(12) || Kinds.Contains(13)) {
            // The main harvests and the other harvests but straw are summed apart and then added, as
            // the rebuild over all paddock-seasons adds them.
            double quantity = 0, income = 0, otherQuantity = 0, otherIncome = 0, strawQuantity = 0, strawIncome = 0;
            // Straw is recognised by type "S" among the other harvests only. It is kept out of the
            // grain yield and average price but still counts in the total income.
            const auto harvest = [&](double units, double price, const QString& type, bool main) {
                const double value = price * units;
                if (main) {
                    quantity += units;
                    income += value;
                } else if (type.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
                    strawQuantity += units;
                    strawIncome += value;
                } else {
                    otherQuantity += units;
                    otherIncome += value;
                }
            };
            if (cached) {
                for (const TTotalsRecord& r : cached->Harv)
                    if (ofCrop(r))
                        harvest(r.TotUnits, r.UnitPrice, QString(), true);
                for (const TTotalsRecord& r : cached->HarvOther)
                    if (ofCrop(r))
                        harvest(r.TotUnits, r.UnitPrice, r.HarvType, false);
            } else {
                // UNION ALL keeps rows that are equal in every column; a plain UNION would merge
                // two loads of the same size and price into one. The constant MainHarvest column
                // tells the two sources apart afterwards.
                const TDbCursorPtr rows = OpenTotalsSQL(QStringLiteral("SELECT TotUnits,UnitPrice,\"\" AS HarvType, 1 AS MainHarvest FROM HarvRecs ") + cropWhere
                                                + QStringLiteral(" UNION ALL ")
                                                + QStringLiteral("SELECT TotUnits,UnitPrice,HarvType, 0 AS MainHarvest FROM HarvRecsOther ") + cropWhere,
                                            params);
                while (rows->Next())
                    harvest(TotalsNumberAt(*rows, 0), TotalsNumberAt(*rows, 1), VarToStr(rows->Value(2, ftString)), rows->Value(3, ftInteger).toInt() != 0);
            }
            quantity += otherQuantity;
            income += otherIncome;
            // The average is weighted by quantity: 10 units at 200 and 30 at 240 give 9200 / 40 =
            // 230. No quantity gives 0 instead of a division by zero.
            row.SetNumber("AvgHarvPrice", quantity == 0 ? 0.0 : income / quantity);
            row.SetNumber("TotYield", quantity);
            row.SetNumber("TotInc", strawIncome + income);
            row.SetNumber("StrawAvgPrice", strawQuantity == 0 ? 0.0 : strawIncome / strawQuantity);
            row.SetNumber("StrawTotYield", strawQuantity);
        }

        if (Kinds.Contains(10) || Kinds.Contains(6)) {
            // The machinery's and the manual tasks' labour and contract are summed apart and then
            // added, as the paddock-season's totals and the rebuild over all of them add them.
            double overheads = 0, fuel = 0, labour = 0, contract = 0, manuLabour = 0, manuContract = 0;
            // One machinery or manual-task row: its rates over the charged area and season share.
            const auto charge = [&](const TTotalsRecord& row, bool machinery) {
                const double percent = row.YrPercent;
                // A season share of 0 is treated like 100, so a record without a percentage is
                // charged in full. Labour of 12 over an area of 50 at 25 percent comes to 12 * 50
                // * 0.25 = 150.
                const double factor = percent == 100 || percent == 0 ? 1.0 : percent * 0.01;
                // These values are rates per area, so a whole-paddock job is shared by capping its
                // area at the crop's: a job over 400 charges a crop of 100 for 100. A job of the
                // crop itself keeps its own area.
                const double area = row.CropCode == WholePaddock ? std::min(row.Area, cropArea) : row.Area;
                if (machinery) {
                    overheads += row.OHeads * area * factor;
                    fuel += row.Fuel * area * factor;
                    labour += row.Labour * area * factor;
                    contract += row.Contract * area * factor;
                } else {
                    manuLabour += row.Labour * area * factor;
                    manuContract += row.Contract * area * factor;
                }
            };
            // The crop code is tested here because the manual-task query below fetches the whole
            // paddock-season, unlike the machinery query, which filters in SQL.
            const auto manualTask = [&](const TTotalsRecord& row) {
                if (row.CropCode == WholePaddock || row.CropCode.compare(cropCode, Qt::CaseInsensitive) == 0)
                    charge(row, false);
            };
            if (cached) {
                for (const TTotalsRecord& r : cached->Mach)
                    if (ownOrWholeRecord(r))
                        charge(r, true);
                for (const TTotalsRecord& r : cached->Manu)
                    manualTask(r);
            } else {
                // JobNo, CropCode, Area, then the machinery's OHeads and Fuel, then Labour, Contract and yrpercent.
                const auto read = [](const TDbCursor& c, bool machinery) {
                    TTotalsRecord r;
                    r.CropCode = VarToStr(c.Value(1, ftString));
                    r.Area = TotalsNumberAt(c, 2);
                    // Machinery rows carry OHeads and Fuel at positions 3 and 4, which pushes
                    // Labour, Contract and yrpercent from 3, 4, 5 to 5, 6, 7. Changing either
                    // column list means changing these positions.
                    const int next = machinery ? 5 : 3;
                    if (machinery) {
                        r.OHeads = TotalsNumberAt(c, 3);
                        r.Fuel = TotalsNumberAt(c, 4);
                    }
                    r.Labour = TotalsNumberAt(c, next);
                    r.Contract = TotalsNumberAt(c, next + 1);
                    r.YrPercent = TotalsNumberAt(c, next + 2);
                    return r;
                };
                const TDbCursorPtr mach = OpenTotalsSQL(
                    QStringLiteral("SELECT JobNo, CropCode, Area, OHeads, Fuel, Labour, Contract, yrpercent, TotCst FROM MachRecs ") + seasonWhere + ownOrWhole,
                    params);
                while (mach->Next())
                    charge(read(*mach, true), true);
                const TDbCursorPtr manu =
                    OpenTotalsSQL(QStringLiteral("SELECT JobNo, CropCode, Area, Labour, Contract, yrpercent, TotCst FROM ManuRecs ") + seasonWhere, params);
                while (manu->Next())
                    manualTask(read(*manu, false));
            }
            row.SetNumber("WorkCosts", overheads);
            row.SetNumber("FuelCosts", fuel);
            row.SetNumber("LabrCosts", labour + manuLabour);
            row.SetNumber("ContractCosts", contract + manuContract);
        }
        // The key names exactly the row that was read. In the budget table it needs BudgetID as
        // well, or the same crop's rows in other budgets would be overwritten too.
        QString where = QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode)");
        TSQLParams key{{"PdkID", PdkID}, {"Year", row.Text("Year")}, {"CropCode", cropCode}};
        if (UseBudgetTables()) {
            where += QStringLiteral(" AND (BudgetID = :BudgetID)");
            key.emplace_back("BudgetID", PABRState.PABRID);
        }
        // The log is called ahead of the write, while the stored row still holds its earlier
        // values.
        if (TEditOrDelete* log = GetEditOrDelete(); log->Enabled())
            log->LogEditBySQL(CropRowsTable(), QStringLiteral("SELECT * FROM ") + CropRowsTable() + where, key);
        // The write is the last step of the block, so an error while reading or summing leaves the
        // stored crop row unchanged.
        row.Update(where, key);
    } catch (const EAbort&) {
        // An abort must reach the caller to stop the whole operation. Other errors end here, shown
        // unless Silent, and the caller's loop goes on with the next crop row.
        throw;
    } catch (const std::exception& e) {
        if (!Silent)
            ShowError(e, QStringLiteral("CropStatsCosts.UpdateRecsData()"));
    }
}

// Appends a crop row with its float columns 0 and the values the caller sets; after a key violation
// (another user made the row) the query is opened again and must find it.
void AppendCropRow(TkxQuery* q, const std::function<void()>& setValues)
{
    // The query must be open, updatable and still narrowed to the wanted row. That same condition
    // is what finds the other user's row when it is opened again.
    q->Append();
    // Zeroing comes before setValues; the other way round it would wipe the area just set.
    SetFloatFields(q, false);
    setValues();
    if (UseBudgetTables())
        q->FieldByName("BudgetID")->SetAsInteger(PABRState.PABRID);
    q->FieldByName("IsActive")->SetAsBoolean(true);
    try {
        q->Post();
    } catch (const std::exception& e) {
        if (!IsKeyViolation(e))
            throw;
        // The rejected row has to be cancelled before the query can be closed and run again.
        // Afterwards the query stands on the existing row, whose values were not set here.
        q->Cancel();
        q->Close();
        q->Open();
        // Still empty means the clash came from a row outside the condition, for example a crop
        // code taken by a different perennial crop.
        if (q->IsEmpty())
            throw EDatabaseError(QStringLiteral("Append caused duplicate and relocate failed!?"));
    }
}

} // namespace

// While such an object lives, MakeCropStatsRec does not share out the paddock's other costs. The
// destructor merely counts down, so code that defers must call UpdateOtherProRateCosts itself for
// the paddock-seasons it touched.
TDeferProRateCosts::TDeferProRateCosts()
{
    ++ProRateCostsDeferred;
}

TDeferProRateCosts::~TDeferProRateCosts()
{
    --ProRateCostsDeferred;
}

TkxQuery* SharedCropStatsQuery()
{
    // The new object's pointer is not kept here: the code relies on Recs() returning it from then
    // on, and on the owner passed in for its lifetime.
    if (!Recs())
        new TRecs(DataModuleOwner());
    return Recs()->Query(QStringLiteral("CropStats"));
}

namespace {

// The shared crop query is closed as the totals write its rows underneath it.
void CloseSharedCropStats(bool clearFilter)
{
    TRecs* recs = Recs();
    // No TRecs means there is no shared query to close, so none is created just for that.
    if (!recs)
        return;
    TkxQuery* q = recs->Query(QStringLiteral("CropStats"));
    q->Close();
    if (clearFilter) {
        q->SetFilter(QString());
        q->SetFiltered(false);
    }
}

} // namespace

void UpdateCropStatsCosts(int PdkID, const QString& Year, const QString& CropCode, double, const TRecsIDSet& Kinds, bool Silent)
{
    if (CropCode.compare(WholePaddockNotShared, Qt::CaseInsensitive) == 0)
        return;
    // A change to a whole-paddock record alters the share of each crop in it, so "#" selects all
    // crop rows of the paddock-season instead of one.
    const bool wholePaddock = CropCode == WholePaddock;
    CloseSharedCropStats(wholePaddock);
    // The crop row by its key, or every crop row of the paddock-season for "#", read and written by
    // bound statements.
    QString where = QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year)");
    if (!wholePaddock)
        where += QStringLiteral(" AND (CropCode = :CropCode)");
    // The rows are read into a vector before the first is written, so the updates do not disturb
    // the read.
    for (TTotalsRow& row : ReadCropRows(where, {{"PdkID", PdkID}, {"Year", Year}, {"CropCode", CropCode}, {"BudgetID", PABRState.PABRID}}))
        UpdateRecsData(row, PdkID, Year, Kinds, Silent);
}

// Does the work of UpdateCropStatsCosts for many crops of one season with one read per group of
// paddocks. The result per row is the same, as both go through UpdateRecsData.
void UpdateCropStatsCostsOfSeason(const QString& Year, const std::vector<TCropRowKinds>& Crops, bool Silent)
{
    // The crop rows of a crop code by paddock and code; the whole paddock's one by one as before.
    QHash<QString, const TCropRowKinds*> wanted;
    QList<int> paddocks;
    QSet<int> seen;
    for (const TCropRowKinds& c : Crops) {
        if (c.CropCode.compare(WholePaddockNotShared, Qt::CaseInsensitive) == 0)
            continue;
        if (c.CropCode == WholePaddock) {
            UpdateCropStatsCosts(c.PdkID, Year, c.CropCode, 0, c.Kinds, Silent);
            continue;
        }
        // Paddock 12 with code "a1" gets the key "12|A1"; upper case makes the lookup ignore case.
        // A second entry for the same paddock and code replaces the first one's kinds, so callers
        // should merge them beforehand. The stored pointers refer into Crops, which must stay
        // unchanged during the call.
        wanted.insert(QString::number(c.PdkID) + QLatin1Char('|') + c.CropCode.toUpper(), &c);
        if (!seen.contains(c.PdkID)) {
            seen.insert(c.PdkID);
            paddocks << c.PdkID;
        }
    }
    // Reached with nothing left when the list held just whole-paddock entries, which are already
    // done.
    if (paddocks.isEmpty())
        return;
    CloseSharedCropStats(false);
    // Bounds the number of parameters in one statement: 1000 paddocks are read in groups of 400,
    // 400 and 200. The names P0, P1 and so on start afresh in each group.
    constexpr qsizetype Chunk = 400;
    for (qsizetype from = 0; from < paddocks.size(); from += Chunk) {
        const QList<int> part = paddocks.mid(from, Chunk);
        TSQLParams params{{"Year", Year}, {"BudgetID", PABRState.PABRID}};
        QStringList marks;
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QByteArray name = "P" + QByteArray::number(i);
            marks << QLatin1Char(':') + QString::fromLatin1(name);
            params.emplace_back(name.constData(), part.at(i));
        }
        // Which paddock-seasons' crop rows all hold shares of 0 (as the totals of the paddock-season
        // need not write them again when there is nothing to share).
        QHash<int, bool> sharesZero;
        // Starts as true and is lowered by the first row with a share that is not zero, so a
        // paddock without crop rows stays true.
        for (const int pdk : part)
            sharesZero.insert(pdk, true);
        // Reads the paddocks' crop rows without regard to the wanted codes, because the note about
        // zero shares is valid only if it covers them all.
        for (TTotalsRow& row : ReadCropRows(QStringLiteral(" WHERE ([Year] = :Year) AND (PdkID IN (%1))").arg(marks.join(QLatin1Char(','))), params)) {
            const int pdk = int(row.Number("PdkID"));
            if (!(row.HeldZero("CarriedCosts") && row.HeldZero("Freight") && row.HeldZero("Other1") && row.HeldZero("Other2") && row.HeldZero("OtherIncome")))
                sharesZero.insert(pdk, false);
            const auto it = wanted.constFind(QString::number(pdk) + QLatin1Char('|') + row.Text("CropCode").toUpper());
            if (it != wanted.constEnd())
                UpdateRecsData(row, pdk, Year, it.value()->Kinds, Silent);
        }
        // UpdateRecsData writes none of the five columns tested, so what was read before the
        // updates still holds here.
        for (auto it = sharesZero.cbegin(); it != sharesZero.cend(); ++it)
            TTotalsRecordsCache::NoteCropSharesZero(it.key(), Year, it.value());
    }
}

// On true the shared query is left open on the crop row for the caller to read. Another call
// through the same query closes it, so values needed later must be taken first.
bool OpenCropStatsForCropCode(int PdkID, const QString& Year, const QString& CropCode, bool RestoreSQL)
{
    return OpenSharedCropStats(QStringLiteral("(PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode)"),
                               {{"PdkID", PdkID}, {"Year", Year}, {"CropCode", CropCode}}, RestoreSQL);
}

bool OpenCropStatsForPaddockSeason(int PdkID, const QString& Year, bool RestoreSQL)
{
    return OpenSharedCropStats(QStringLiteral("(PdkID = :PdkID) AND ([Year] = :Year)"), {{"PdkID", PdkID}, {"Year", Year}}, RestoreSQL);
}

// Looks the row up by the perennial's ID, for callers that do not yet know its crop code.
bool OpenCropStatsForPerennial(int PdkID, const QString& Year, int PerennialID, bool RestoreSQL)
{
    return OpenSharedCropStats(QStringLiteral("(PdkID = :PdkID) AND ([Year] = :Year) AND (PerennialID = :PerennialID)"),
                               {{"PdkID", PdkID}, {"Year", Year}, {"PerennialID", PerennialID}}, RestoreSQL);
}

// Makes sure the crop row exists; one that is already there keeps its values, and the crop, area
// and map arguments are then not applied.
bool MakeCropStatsRec(int PdkID, const QString& Year, const QString& CropCode, int CropID, int VarietyID, double Area, int MapID,
                      bool RestoreSQL)
{
    TkxQuery* q = SharedCropStatsQuery();
    const QString saved = q->Text();
    // Runs on every way out, including exceptions. The query is closed before its text changes, so
    // with RestoreSQL the caller cannot read the row from it afterwards.
    const auto restore = qScopeGuard([&] {
        if (RestoreSQL) {
            q->Close();
            q->SetSQLText(saved);
        }
    });
    bool result = false;
    try {
        // A live result is needed for Append and Post, and it has to be requested before the query
        // opens.
        q->SetRequestLive(true);
        // The text must stay narrowed here, as AppendCropRow may have to open the query again with
        // the same condition.
        if (!OpenCropStatsForCropCode(PdkID, Year, CropCode, false))
            AppendCropRow(q, [&] {
                q->FieldByName("PdkID")->SetAsInteger(PdkID);
                q->FieldByName("Year")->SetAsString(Year);
                q->FieldByName("CropCode")->SetAsString(CropCode);
                q->FieldByName("CropID")->SetAsInteger(CropID);
                q->FieldByName("VarietyID")->SetAsInteger(VarietyID);
                q->FieldByName("Area")->SetAsFloat(Area);
                q->FieldByName("InsCost")->SetAsFloat(0);
                if (MapID > 0)
                    q->FieldByName("MapID")->SetAsInteger(MapID);
            });
        // Set before the costs are shared out: the row exists by now, so an error in that step is
        // shown but the function still returns true.
        result = true;
        if (ProRateCostsDeferred == 0)
            UpdateOtherProRateCosts(PdkID, Year);
    } catch (const EAbort&) {
        CancelIfEditing(q);
        throw;
    } catch (const std::exception& e) {
        CancelIfEditing(q);
        ShowDatasetError(e, q, QStringLiteral("CropStatsCosts.MakeCropStatsRec"));
    }
    return result;
}

// Finds or makes the row of a perennial planting and reports its crop code through CropCode, which
// stays empty when that fails. Unlike MakeCropStatsRec it ignores the deferral count;
// UpdateOtherCosts alone decides about the sharing.
void MakePerennialCropStatsRec(int PdkID, int PerennialID, const QString& Year, int CropID, int VarietyID, int MapID, double Area,
                               bool UpdateOtherCosts, bool RestoreSQL, QString& CropCode)
{
    CropCode.clear();
    TkxQuery* q = SharedCropStatsQuery();
    const QString saved = q->Text();
    const auto restore = qScopeGuard([&] {
        if (RestoreSQL) {
            q->Close();
            q->SetSQLText(saved);
        }
    });
    try {
        q->SetRequestLive(true);
        if (OpenCropStatsForPerennial(PdkID, Year, PerennialID, false)) {
            CropCode = q->FieldByName("CropCode")->AsString();
        } else {
            const QString code = GetFreeCropCode(PdkID, Year, QStringLiteral("A"));
            AppendCropRow(q, [&] {
                q->FieldByName("PdkID")->SetAsInteger(PdkID);
                q->FieldByName("Year")->SetAsString(Year);
                q->FieldByName("PerennialID")->SetAsInteger(PerennialID);
                q->FieldByName("CropCode")->SetAsString(code);
                q->FieldByName("CropID")->SetAsInteger(CropID);
                q->FieldByName("VarietyID")->SetAsInteger(VarietyID);
                q->FieldByName("MapID")->SetAsInteger(MapID);
                q->FieldByName("Area")->SetAsFloat(Area);
                q->FieldByName("InsCost")->SetAsFloat(0);
            });
            // Read back from the query rather than taken from the local code: after a key clash
            // the query stands on another user's row, which may carry a different crop code.
            CropCode = q->FieldByName("CropCode")->AsString();
        }
        if (UpdateOtherCosts)
            UpdateOtherProRateCosts(PdkID, Year);
    } catch (const EAbort&) {
        CancelIfEditing(q);
        throw;
    } catch (const std::exception& e) {
        CancelIfEditing(q);
        ShowDatasetError(e, q, QStringLiteral("CropStatsCosts.MakePerennialCropStatsRec()"));
    }
}

// In budget mode just the current budget's row goes, and the crop's row in CropStats stays. The
// detail records are not touched in either case.
void DeleteCropStatsRec(int PdkID, const QString& Year, const QString& CropCode)
{
    TSQLParams params{{"Pdk", PdkID}, {"Year", Year}, {"Crop", CropCode}};
    const QString where = QStringLiteral("(PdkID = :Pdk) AND ([Year] = :Year) AND (CropCode = :Crop)");
    if (InBudgetMode()) {
        params.emplace_back("Budget", PABRState.PABRID);
        DeleteRecords(QStringLiteral("CropStats_Budget"), where + QStringLiteral(" AND (BudgetID = :Budget)"), params);
    } else {
        DeleteRecords(QStringLiteral("CropStats"), where, params);
    }
}

bool HasCropStatsForPaddockSeason(int PdkID, const QString& Year)
{
    TSQLParams params{{"Pdk", PdkID}, {"Year", Year}};
    QString sql = QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE (PdkID = :Pdk) AND ([Year] = :Year)");
    // The budget's own rows are counted in this mode, so crop rows in CropStats alone do not make
    // the answer true.
    if (InBudgetMode()) {
        sql = QStringLiteral("SELECT COUNT(*) FROM CropStats_Budget WHERE (PdkID = :Pdk) AND ([Year] = :Year) AND (BudgetID = :Budget)");
        params.emplace_back("Budget", PABRState.PABRID);
    }
    return GetIntegerFromSQL(sql, params, 0) > 0;
}

// Reads one value from the crop rows. FieldExpression and Condition become part of the SQL as they
// are, so they must be complete SQL with their values already written in.
void GetCropStatsFieldValue(const QString& FieldExpression, int BudgetID, const QString& Condition, Variant& Value, const Variant& Default)
{
    // Set first, so that Default stands when no row matches or the value is null, as a SUM over no
    // rows is.
    Value = Default;
    QString table = QStringLiteral("CropStats");
    QString condition = Condition.trimmed();
    // The budget comes from the argument here, not from PABRState. The value -999 skips the type
    // lookup, and an ID of another type than ptBudget reads CropStats as well.
    if (BudgetID != -999 && GetPABRType(BudgetID) == ptBudget) {
        table = QStringLiteral("CropStats_Budget");
        condition = condition.isEmpty() ? MakeBudgetIDWhere(BudgetID, false) : condition + QStringLiteral(" AND ") + MakeBudgetIDWhere(BudgetID, false);
    }
    QString sql = QStringLiteral("SELECT ") + FieldExpression + QStringLiteral(" FROM ") + table;
    // The condition may come with or without its keyword: "PdkID = 5" gets WHERE put in front,
    // while "WHERE PdkID = 5" gets just a space. An empty one leaves the statement unfiltered.
    if (!condition.isEmpty())
        sql += (Condition.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive) || condition.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive)
                    ? QStringLiteral(" ")
                    : QStringLiteral(" WHERE "))
               + condition;
    const auto q = OpenQuery(sql, ooReRaise);
    // The first row alone is looked at, so a condition matching several rows needs an aggregate to
    // give a definite answer.
    if (!q->Eof() && !q->Fields().Fields(0)->IsNull())
        Value = q->Fields().Fields(0)->Value();
}
