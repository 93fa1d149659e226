/*
 * Keeps a shearing's wool book in the database: its bales, the lots they join, the sales of those
 * lots and the summary with its costs. A bale takes one row per contributing mob, told apart by
 * WoolKey, so loaders fold rows back into bales and counts go by distinct bale number. Figures
 * flow upward from bales to lots, and from lots to sale totals and the summary;
 * RecalculateShearing runs the later steps in that order. Saves of bales and of a lot's marks do
 * their deletes and inserts in one transaction, committed at the end.
 */
#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/WoolBrandFrm.h"
#include "Livestock/Wool/lsWoolSuperSummaries.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// A zero divisor gives 0, so averages of a shearing without lots, bales or tallies come out as 0
// instead of infinity or NaN.
double BookDiv(double a, double b)
{
    return b == 0 ? 0.0 : a / b;
}

// The panels of the lot set-up hold one decimal.
double PanelDecimal(double value)
{
    // Halves round away from zero: 182.25 becomes 1822.5, then 1823, then 182.3. The lot form
    // reads its weight back from a caption of one decimal while ResaveWoolLot passes the number
    // directly, so rounding here makes both store the same value.
    return std::round(value * 10.0) / 10.0;
}

int BookClient()
{
    return CurrentClientID();
}

TDatabase* BookDatabase()
{
    // Opened on demand, because the callers start a transaction on it straight away.
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    return db;
}

// Writes one bale row.
void InsertBaleRow(int shearingID, const TWoolBale& bale, int woolKey)
{
    ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolBales (ClientID, ShearingID, BaleNumber, WoolBrandID, WoolLotID, WoolKey, Weight, JobNo, Shipped) "
                              "VALUES (:Client, :Shearing, :Bale, :Brand, :Lot, :WoolKey, :Weight, :JobNo, False)"),
               {{"Client", BookClient()}, {"Shearing", shearingID}, {"Bale", bale.BaleNumber}, {"Brand", bale.BrandID}, {"Lot", bale.LotID},
                {"WoolKey", woolKey}, {"Weight", bale.Weight, ftFloat}, {"JobNo", bale.JobNo}});
}

// Writes the bales whose brand is above 0, one row per contributing mob.
void WriteBales(int shearingID, const std::vector<TWoolBale>& bales, TTransactionScope& transaction, const TWoolProgress& progress)
{
    // Bales that are skipped below count as steps too, so the progress reaches the full number.
    int step = 0;
    for (const TWoolBale& bale : bales) {
        if (progress)
            progress(++step, int(bales.size()));
        // The callers have already deleted the stored rows, so a bale without a brand disappears
        // from the book here.
        if (bale.BrandID <= 0)
            continue;
        transaction.CheckOpen();
        // A bale of no mob still needs a row to hold its brand, lot and weight, so it gets one
        // with WoolKey 0, which the loaders do not take for a mob. A bale with keys 3 and 5 gets
        // two rows, each with the bale's full weight; summing Weight over plain rows would
        // therefore count it twice.
        if (bale.WoolKeys.empty())
            InsertBaleRow(shearingID, bale, 0);
        for (const int key : bale.WoolKeys)
            InsertBaleRow(shearingID, bale, key);
    }
}

// Running sums over lots, shared by the sale totals and the shearing summary so that both work out
// their averages from the same figures. Add expects a query built on LotSumsSQL, standing on a
// row.
struct TLotSums {
    double G = 0, C = 0, MG = 0, GM = 0, Gross = 0, B = 0, F = 0, P = 0;
    int N = 0;
    void Add(TkxQuery* q)
    {
        const double g = q->FieldByName("GWeight")->AsFloat(), micron = q->FieldByName("Micron")->AsFloat();
        const double bales = q->FieldByName("Bales")->AsFloat();
        G += g;
        C += q->FieldByName("CWeight")->AsFloat();
        B += bales;
        N += 1;
        // A lot without a micron figure stays out of the weighted mean but not out of G. Lots of
        // 100 kg at 18, 300 kg at 20 and 50 kg at 0 give MG 7800 and GM 400, so a mean of 19.5,
        // while G is 450.
        if (micron > 0) {
            MG += micron * g;
            GM += g;
        }
        Gross += g * q->FieldByName("GPrice")->AsFloat();
        // Only types F and P have their own bale sums; bales of another type, or of a brand
        // missing from the wool list, count in B alone.
        const QString type = q->FieldByName("WoolType")->AsString().trimmed().toUpper();
        if (type == QLatin1String("F"))
            F += bales;
        else if (type == QLatin1String("P"))
            P += bales;
    }
};

// The left join keeps lots whose brand is not in the wool list; an inner join would drop their
// weight from the totals. The text ends inside the WHERE clause, so a caller can append more
// conditions.
const QString LotSumsSQL = QStringLiteral(
    "SELECT LS_WoolLots.SummaryID, LS_WoolLots.GWeight, LS_WoolLots.CWeight, LS_WoolLots.Bales, LS_WoolLots.Micron, LS_WoolLots.GPrice, "
    "LS_WoolList.WoolType FROM LS_WoolLots LEFT JOIN LS_WoolList ON LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID WHERE "
    "(LS_WoolLots.ShearingID = :Shearing) AND (LS_WoolLots.ClientID = :Client)");

} // namespace

// Index i here is Value[i] of TWoolCosts in both LoadWoolCosts and SaveWoolCosts, so a change of
// order changes which cost callers find at an index. The names serve as column names and as SQL
// parameter names.
const char* const WoolCostFields[7] = {"SumShearing", "SumFreight", "SumTests", "SumLevy", "SumTax", "SumBroker", "SumOther"};

bool CanEditWoolRecords()
{
    return MayWriteLivestock() && LivestockEditAllowed && !IsReadOnlySession();
}

// --- Bales ----------------------------------------------------------------------------------------

void BaleNumberRange(int shearingID, int& first, int& last)
{
    // An aggregate without GROUP BY returns a row even when nothing matches, with null in both
    // columns; null reads as 0, so a shearing without bales gives 0 and 0.
    auto q = OpenQuery(QStringLiteral("SELECT Min(BaleNumber) AS MinB, Max(BaleNumber) AS MaxB FROM LS_WoolBales WHERE (ShearingID = :Shearing) "
                                      "AND (ClientID = :Client)"),
                       {{"Shearing", shearingID}, {"Client", BookClient()}}, ooReRaise);
    first = q->Eof() ? 0 : q->FieldByName("MinB")->AsInteger();
    last = q->Eof() ? 0 : q->FieldByName("MaxB")->AsInteger();
}

// Returns an entry for each number of the range, stored or not, in order. For 3 to 6 with only
// bale 4 stored, four entries come back, and 3, 5 and 6 carry nothing but their number. A range
// with first above last is empty.
std::vector<TWoolBale> LoadBaleRange(int shearingID, int first, int last)
{
    std::vector<TWoolBale> out;
    if (first > last)
        return out;
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_WoolBales WHERE (ShearingID = :Shearing) AND (ClientID = :Client) AND (BaleNumber BETWEEN "
                                      ":First AND :Last) ORDER BY BaleNumber, WoolKey"),
                       {{"Shearing", shearingID}, {"Client", BookClient()}, {"First", first}, {"Last", last}}, ooReRaise);
    std::map<int, TWoolBale> found;
    for (; !q->Eof(); q->Next()) {
        // The first row of a bale creates the entry and further rows find it again, each adding
        // its mob's key; the fields shared by the bale are simply set again.
        TWoolBale& b = found[q->FieldByName("BaleNumber")->AsInteger()];
        const int key = q->FieldByName("WoolKey")->AsInteger();
        if (key > 0)
            b.WoolKeys.push_back(key);
        b.LotID = q->FieldByName("WoolLotID")->AsInteger();
        b.BrandID = q->FieldByName("WoolBrandID")->AsInteger();
        b.Weight = q->FieldByName("Weight")->AsFloat();
        b.JobNo = q->FieldByName("JobNo")->AsInteger();
    }
    for (int n = first; n <= last; ++n) {
        auto it = found.find(n);
        TWoolBale b = it == found.end() ? TWoolBale{} : it->second;
        // Set for stored bales as well, since the loop above keeps the number only as the map's
        // key.
        b.BaleNumber = n;
        out.push_back(b);
    }
    return out;
}

void SaveBaleRange(int shearingID, int first, int last, const std::vector<TWoolBale>& bales, const TWoolProgress& progress)
{
    TDatabase* db = BookDatabase();
    {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const TSQLParams range{{"Shearing", shearingID}, {"Client", BookClient()}, {"First", first}, {"Last", last}};
        // The whole range is cleared, not just the bales handed in, so a number in the range that
        // is missing from the list is removed from the book.
        DeleteRecords(QStringLiteral("LS_WoolBales"), QStringLiteral("(ShearingID = :Shearing) AND (ClientID = :Client) AND (BaleNumber BETWEEN :First AND :Last)"),
                      range);
        // Bales outside the range are left out: their rows were not deleted, so inserting them
        // would store them twice.
        std::vector<TWoolBale> inRange;
        for (const TWoolBale& b : bales)
            if (b.BaleNumber >= first && b.BaleNumber <= last)
                inRange.push_back(b);
        WriteBales(shearingID, inRange, transaction, progress);
        // Runs before the commit, so the new bales and the lot weights derived from them become
        // visible together.
        UpdateLotWeightsFromBales(shearingID);
        transaction.Commit();
    }
}

// Unlike LoadBaleRange, this lists only stored numbers and leaves gaps out. It also brings each
// mob's tally.
std::vector<TWoolBale> LoadShearingBales(int shearingID)
{
    std::vector<TWoolBale> out;
    auto q = OpenQuery(QStringLiteral("SELECT LS_WoolBales.BaleNumber, LS_WoolBales.WoolBrandID, LS_WoolBales.WoolLotID, LS_WoolBales.WoolKey, "
                                      "LS_WoolBales.Weight, LS_WoolBales.JobNo, LS_WoolRecs.Tally FROM LS_WoolBales LEFT JOIN LS_WoolRecs ON "
                                      "(LS_WoolBales.ShearingID = LS_WoolRecs.ShearingID) AND (LS_WoolBales.WoolKey = LS_WoolRecs.WoolKey) WHERE "
                                      "(LS_WoolBales.ShearingID = :Shearing) AND (LS_WoolBales.ClientID = :Client) ORDER BY LS_WoolBales.BaleNumber, "
                                      "LS_WoolBales.WoolKey"),
                       {{"Shearing", shearingID}, {"Client", BookClient()}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        const int number = q->FieldByName("BaleNumber")->AsInteger();
        // Comparing with the last bale alone is enough because the query sorts by BaleNumber;
        // without that order a bale of several mobs would appear more than once.
        if (out.empty() || out.back().BaleNumber != number) {
            TWoolBale b;
            b.BaleNumber = number;
            b.BrandID = q->FieldByName("WoolBrandID")->AsInteger();
            b.LotID = q->FieldByName("WoolLotID")->AsInteger();
            b.Weight = q->FieldByName("Weight")->AsFloat();
            b.JobNo = q->FieldByName("JobNo")->AsInteger();
            out.push_back(b);
        }
        const int key = q->FieldByName("WoolKey")->AsInteger();
        if (key > 0) {
            // WoolKeys and Tallies are filled in pairs, so the same index means the same mob. A
            // key without a record in LS_WoolRecs gets tally 0 through the left join.
            out.back().WoolKeys.push_back(key);
            out.back().Tallies.push_back(q->FieldByName("Tally")->AsInteger());
        }
    }
    return out;
}

// The list must be the complete shearing, because all of its bales are deleted first and only
// those in the list are written back.
void SaveShearingBales(int shearingID, const std::vector<TWoolBale>& bales, const TWoolProgress& progress)
{
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    DeleteRecords(QStringLiteral("LS_WoolBales"), QStringLiteral("(ShearingID = :Shearing) AND (ClientID = :Client)"),
                  {{"Shearing", shearingID}, {"Client", BookClient()}});
    WriteBales(shearingID, bales, transaction, progress);
    transaction.Commit();
}

namespace {

// Runs a save, shows its error and reports whether the bales were stored. The recalculation comes
// only after a successful save, and its own result is not passed on: true means that the bales are
// in the book, even if the recalculation failed.
template <class Save>
bool SaveBalesShown(int shearingID, Save save)
{
    try {
        save();
    } catch (const EAbort&) {
        // A silent abort goes to the caller instead of being shown as a failed save.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Save Bale Allocater"));
        return false;
    }
    RecalculateShearing(shearingID);
    return true;
}

} // namespace

bool SaveBaleAllocation(int shearingID, int first, int last, const std::vector<TWoolBale>& bales, const TWoolProgress& progress)
{
    return SaveBalesShown(shearingID, [&] { SaveBaleRange(shearingID, first, last, bales, progress); });
}

bool SaveWoolToMobs(int shearingID, const std::vector<TWoolBale>& bales, const TWoolProgress& progress)
{
    return SaveBalesShown(shearingID, [&] { SaveShearingBales(shearingID, bales, progress); });
}

void UpdateLotWeightsFromBales(int shearingID)
{
    // Reads LS_WoolBalesDistinct because LS_WoolBales repeats a bale's full weight for each of its
    // mobs. A lot without bales yields no row here and keeps the weight it has.
    auto q = OpenQuery(QStringLiteral("SELECT WoolLotID, SUM(Weight) AS GWeight FROM LS_WoolBalesDistinct WHERE (ShearingID = :Shearing) AND "
                                      "(ClientID = :Client) GROUP BY WoolLotID"),
                       {{"Shearing", shearingID}, {"Client", BookClient()}}, ooReRaise);
    std::vector<std::pair<int, double>> lots;
    for (; !q->Eof(); q->Next())
        lots.emplace_back(q->FieldByName("WoolLotID")->AsInteger(), q->FieldByName("GWeight")->AsFloat());
    // The results were copied to a list so that the query can be closed before the updates start.
    q.reset();
    for (const auto& [lot, weight] : lots)
        ExecuteSQL(QStringLiteral("UPDATE LS_WoolLots SET GWeight = :Weight WHERE (ShearingID = :Shearing) AND (WoolLotID = :Lot)"),
                   {{"Weight", weight, ftFloat}, {"Shearing", shearingID}, {"Lot", lot}});
}

// Sets brand and lot references that no longer exist to 0, over all shearings of the client, and
// returns how many bales were changed.
int ValidateWoolBales()
{
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT ShearingID, BaleNumber, WoolBrandID, WoolLotID FROM LS_WoolBales WHERE ClientID = :Client"),
                       {{"Client", BookClient()}}, ooReRaise);
    struct TFix {
        int Shearing, Bale, Brand, Lot;
        bool BadBrand, BadLot;
    };
    std::vector<TFix> fixes;
    // All known IDs are read once into sets, which spares two lookups in the database for each
    // bale.
    std::set<int> brands, lots;
    {
        auto b = OpenQuery(QStringLiteral("SELECT WoolBrandID FROM LS_WoolList"), {}, ooReRaise);
        for (; !b->Eof(); b->Next())
            brands.insert(b->FieldByName("WoolBrandID")->AsInteger());
        auto l = OpenQuery(QStringLiteral("SELECT WoolLotID FROM LS_WoolLots"), {}, ooReRaise);
        for (; !l->Eof(); l->Next())
            lots.insert(l->FieldByName("WoolLotID")->AsInteger());
    }
    for (; !q->Eof(); q->Next()) {
        TFix f{q->FieldByName("ShearingID")->AsInteger(), q->FieldByName("BaleNumber")->AsInteger(), q->FieldByName("WoolBrandID")->AsInteger(),
               q->FieldByName("WoolLotID")->AsInteger(), false, false};
        // 0 already means no brand or no lot, so it is not looked up.
        f.BadBrand = f.Brand != 0 && !brands.count(f.Brand);
        f.BadLot = f.Lot != 0 && !lots.count(f.Lot);
        if (f.BadBrand || f.BadLot)
            fixes.push_back(f);
    }
    q.reset();
    std::set<std::pair<int, int>> changed;
    for (const TFix& f : fixes) {
        transaction.CheckOpen();
        // Matching on the old brand and lot confines the update to the rows with that pair, as
        // rows of one bale can differ. With brand 5 unknown and lot 8 known, the row goes from 5
        // and 8 to 0 and 8.
        ExecuteSQL(QStringLiteral("UPDATE LS_WoolBales SET WoolBrandID = :NewBrand, WoolLotID = :NewLot WHERE (ShearingID = :Shearing) AND "
                                  "(BaleNumber = :Bale) AND (WoolBrandID = :Brand) AND (WoolLotID = :Lot) AND (ClientID = :Client)"),
                   {{"NewBrand", f.BadBrand ? 0 : f.Brand}, {"NewLot", f.BadLot ? 0 : f.Lot}, {"Shearing", f.Shearing}, {"Bale", f.Bale},
                    {"Brand", f.Brand}, {"Lot", f.Lot}, {"Client", BookClient()}});
        // A set, so that a bale fixed for two different pairs counts once in the result.
        changed.insert({f.Shearing, f.Bale});
    }
    transaction.Commit();
    return int(changed.size());
}

// --- Lots -----------------------------------------------------------------------------------------

std::vector<TLotBale> LoadLotBales(int shearingID, int brandID, int lotID, TLotBalesView view)
{
    QString sql = QStringLiteral("SELECT DISTINCT LS_WoolBales.BaleNumber, LS_WoolBales.WoolBrandID, LS_WoolBales.WoolLotID, LS_WoolLots.LotNumber, "
                                 "LS_WoolBales.Weight FROM LS_WoolBales LEFT JOIN LS_WoolLots ON LS_WoolBales.WoolLotID = LS_WoolLots.WoolLotID "
                                 "WHERE (LS_WoolBales.ShearingID = :Shearing) AND (LS_WoolBales.ClientID = :Client) AND (LS_WoolBales.WoolBrandID = "
                                 ":Brand) ");
    TSQLParams params{{"Shearing", shearingID}, {"Client", BookClient()}, {"Brand", brandID}};
    // Both 0 and null stand for a bale in no lot, so the view has to accept either.
    if (view == lbvUnassigned)
        sql += QStringLiteral("AND ((LS_WoolBales.WoolLotID = 0) OR (LS_WoolBales.WoolLotID IS NULL)) ");
    else if (view == lbvThisLot) {
        sql += QStringLiteral("AND (LS_WoolBales.WoolLotID = :Lot) ");
        // Added only in this branch, since the other views' SQL has no :Lot parameter.
        params.push_back({"Lot", lotID});
    }
    sql += QStringLiteral("ORDER BY LS_WoolBales.BaleNumber");
    std::vector<TLotBale> out;
    auto q = OpenQuery(sql, params, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        const int number = q->FieldByName("BaleNumber")->AsInteger();
        // DISTINCT merges a bale's mob rows only when they agree in every selected column; if they
        // differ, say in weight, the first row stands for the bale. The sort by number keeps them
        // adjacent.
        if (!out.empty() && out.back().BaleNumber == number)
            continue; // one row per bale
        TLotBale b;
        b.BaleNumber = number;
        b.BrandID = q->FieldByName("WoolBrandID")->AsInteger();
        b.LotID = q->FieldByName("WoolLotID")->AsInteger();
        b.Weight = q->FieldByName("Weight")->AsFloat();
        b.LotNumber = q->FieldByName("LotNumber")->AsString();
        out.push_back(b);
    }
    return out;
}

// Gives the figures stored with the lot, where LotPanelsFromMarks works from the bales marked on
// screen.
TLotPanels LotPanelsFromLot(int shearingID, int lotID)
{
    TLotPanels p;
    auto lot = OpenQuery(QStringLiteral("SELECT GWeight, Bales FROM LS_WoolLots WHERE WoolLotID = :Lot"), {{"Lot", lotID}}, ooReRaise);
    if (lot->Eof())
        return p;
    p.Weight = PanelDecimal(lot->FieldByName("GWeight")->AsFloat());
    // The inner SELECT DISTINCT makes this a count of bales; a bale with two mobs has two rows but
    // counts once.
    const int counted = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT ShearingID, BaleNumber FROM LS_WoolBales WHERE "
                                                         "(WoolLotID = :Lot) AND (ShearingID = :Shearing)) b"),
                                          {{"Lot", lotID}, {"Shearing", shearingID}}, 0);
    // A lot without any bale in the book falls back to the count kept on the lot itself: none
    // found and Bales at 12 gives 12.
    p.Bales = counted != 0 ? counted : int(std::lround(lot->FieldByName("Bales")->AsFloat()));
    return p;
}

TLotPanels LotPanelsFromMarks(const std::vector<TLotBale>& rows, int lotID)
{
    TLotPanels p;
    double sum = 0;
    for (const TLotBale& r : rows)
        if (r.LotID == lotID) {
            sum += r.Weight;
            ++p.Bales;
        }
    // The sum is rounded, not each weight: two bales of 180.04 give 360.08 and so 360.1, where
    // rounding each first would give 360.0.
    p.Weight = PanelDecimal(sum);
    return p;
}

// Makes the stored lot match the marks: updates the bales, stores the lot's count and weight from
// the panels, then rebuilds the mobs' shares. A bale of the lot that is not marked in grid is
// released, even if grid does not list it, so grid has to contain each bale that should stay.
void SaveWoolLot(int shearingID, int lotID, const std::vector<TLotBale>& grid, const TLotPanels& panels, const TWoolProgress& progress)
{
    // The lot may have been deleted since it was shown; throwing here, before the transaction
    // starts, leaves the bales as they are.
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_WoolLots WHERE WoolLotID = :Lot"), {{"Lot", lotID}}, 0) == 0)
        throw Exception(QStringLiteral("Wool lot no longer available!?"));
    std::map<int, int> marked; // bale number -> brand of the grid row
    int step = 0;
    for (const TLotBale& r : grid) {
        if (progress)
            progress(++step, int(grid.size()));
        if (r.LotID == lotID)
            marked[r.BaleNumber] = r.BrandID;
    }
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const int client = BookClient();
    // The bales: those marked join the lot, the others it held are released.
    {
        std::set<int> brands;
        auto b = OpenQuery(QStringLiteral("SELECT WoolBrandID FROM LS_WoolList"), {}, ooReRaise);
        for (; !b->Eof(); b->Next())
            brands.insert(b->FieldByName("WoolBrandID")->AsInteger());
        auto q = OpenQuery(QStringLiteral("SELECT DISTINCT BaleNumber, WoolLotID, WoolBrandID FROM LS_WoolBales WHERE (ShearingID = :Shearing) AND "
                                          "(ClientID = :Client) ORDER BY BaleNumber"),
                           {{"Shearing", shearingID}, {"Client", client}}, ooReRaise);
        struct TChange {
            int Bale, Lot, Brand;
        };
        // Keyed by bale number, so a bale with several differing rows is updated once, for all its
        // rows together.
        std::map<int, TChange> changes;
        for (; !q->Eof(); q->Next()) {
            const int bale = q->FieldByName("BaleNumber")->AsInteger(), lot = q->FieldByName("WoolLotID")->AsInteger();
            const int brand = q->FieldByName("WoolBrandID")->AsInteger();
            auto m = marked.find(bale);
            if (m != marked.end()) {
                // Only bales that differ are written. For lot 5 with bale 12 marked for brand 3, a
                // stored bale 12 in no lot changes to lot 5 and brand 3; a stored bale 13 in lot 5
                // but unmarked goes to lot 0.
                if (lot != lotID || brand != m->second)
                    changes[bale] = {bale, lotID, m->second};
            } else if (lot == lotID) {
                // A released bale keeps its brand only if the wool list still has it; otherwise
                // the brand becomes 0.
                changes[bale] = {bale, 0, brands.count(brand) ? brand : 0};
            }
        }
        q.reset();
        for (const auto& [bale, c] : changes) {
            transaction.CheckOpen();
            // Goes through UpdateWoolRows, not plain ExecuteSQL, so that the rows are logged
            // before they change.
            UpdateWoolRows(QStringLiteral("LS_WoolBales"), QStringLiteral("WoolLotID = :Lot, WoolBrandID = :Brand"), {{"Lot", c.Lot}, {"Brand", c.Brand}},
                           QStringLiteral("(ShearingID = :Shearing) AND (BaleNumber = :Bale) AND (ClientID = :Client)"),
                           {{"Shearing", shearingID}, {"Bale", bale}, {"Client", client}});
        }
    }
    UpdateWoolRows(QStringLiteral("LS_WoolLots"), QStringLiteral("Bales = :Bales, GWeight = :Weight"),
                   {{"Bales", double(panels.Bales), ftFloat}, {"Weight", panels.Weight, ftFloat}}, QStringLiteral("WoolLotID = :Lot"), {{"Lot", lotID}});
    // The shares are rebuilt from nothing, so a mob whose bales have all left the lot loses its
    // row.
    DeleteRecords(QStringLiteral("LS_MobWoolLots"), QStringLiteral("WoolLotID = :Lot"), {{"Lot", lotID}});
    // The shares use the lot's average bale weight, not each bale's own, so they follow the weight
    // on the panel even where it differs from the sum of the bales.
    const double average = BookDiv(panels.Weight, panels.Bales);
    // Each mob's share of each bale of the lot: its tally over the summed tallies of the bale's mobs.
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT LS_WoolBales.BaleNumber, LS_WoolRecs.WoolKey, LS_WoolRecs.Tally FROM LS_WoolBales INNER JOIN "
                                      "LS_WoolRecs ON (LS_WoolBales.WoolKey = LS_WoolRecs.WoolKey) AND (LS_WoolBales.ShearingID = LS_WoolRecs.ShearingID) "
                                      "WHERE (LS_WoolBales.ShearingID = :Shearing) AND (LS_WoolBales.WoolLotID = :Lot) ORDER BY LS_WoolBales.BaleNumber"),
                       {{"Shearing", shearingID}, {"Lot", lotID}}, ooReRaise);
    // The query has to run after the bale updates above, as it finds the lot's bales by their new
    // WoolLotID.
    std::map<int, std::vector<std::pair<int, int>>> baleMobs; // bale -> (key, tally)
    for (; !q->Eof(); q->Next())
        baleMobs[q->FieldByName("BaleNumber")->AsInteger()].emplace_back(q->FieldByName("WoolKey")->AsInteger(),
                                                                          q->FieldByName("Tally")->AsInteger());
    q.reset();
    std::map<int, double> shares;
    for (const auto& [bale, mobs] : baleMobs) {
        double tallies = 0;
        for (const auto& m : mobs)
            tallies += m.second;
        // With 900 kg in 5 bales the average is 180; a bale of two mobs with tallies 300 and 100
        // adds 135 to the first and 45 to the second. A mob's shares add up over its bales. If a
        // bale's tallies sum to 0, BookDiv makes its shares 0.
        for (const auto& [key, tally] : mobs)
            shares[key] += BookDiv(tally, tallies) * average;
    }
    for (const auto& [key, kg] : shares) {
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("INSERT INTO LS_MobWoolLots (ClientID, WoolKey, WoolLotID, GWeight) VALUES (:Client, :WoolKey, :Lot, :Weight)"),
                   {{"Client", client}, {"WoolKey", key}, {"Lot", lotID}, {"Weight", kg, ftFloat}});
    }
    transaction.Commit();
}

// Stores a lot again from its own stored state, which refreshes the mobs' shares after bales or
// tallies have changed.
void ResaveWoolLot(int shearingID, int lotID)
{
    const int brand = GetIntegerFromSQL(QStringLiteral("SELECT WoolBrandID FROM LS_WoolLots WHERE WoolLotID = :Lot"), {{"Lot", lotID}}, 0);
    // Only bales of the lot's own brand are loaded, so a bale of another brand that still points
    // to the lot is missing from the grid and SaveWoolLot releases it.
    const std::vector<TLotBale> grid = LoadLotBales(shearingID, brand, lotID, lbvAll);
    SaveWoolLot(shearingID, lotID, grid, LotPanelsFromLot(shearingID, lotID));
}

// Removes the lot and the mobs' shares of it; its bales stay in the book with their brand and
// weight and are merely released.
void DeleteWoolLot(int shearingID, int lotID)
{
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    DeleteRecords(QStringLiteral("LS_WoolLots"), QStringLiteral("WoolLotID = :Lot"), {{"Lot", lotID}});
    ExecuteSQL(QStringLiteral("UPDATE LS_WoolBales SET WoolLotID = 0 WHERE (ShearingID = :Shearing) AND (WoolLotID = :Lot)"),
               {{"Shearing", shearingID}, {"Lot", lotID}});
    DeleteRecords(QStringLiteral("LS_MobWoolLots"), QStringLiteral("WoolLotID = :Lot"), {{"Lot", lotID}});
    transaction.Commit();
}

// Proposes the number after the highest numeric one. Lots "7", "12" and "B4" give 13, since text
// that does not parse as a number is passed over; "12.5" also gives 13, as the fraction is cut off
// before adding 1. Without a number above 0 the result is "<new>".
QString NextLotNumber(int shearingID)
{
    auto q = OpenQuery(QStringLiteral("SELECT LotNumber FROM LS_WoolLots WHERE (ShearingID = :Shearing) AND (ClientID = :Client)"),
                       {{"Shearing", shearingID}, {"Client", BookClient()}}, ooReRaise);
    double last = 0;
    for (; !q->Eof(); q->Next()) {
        bool ok = false;
        const double n = q->FieldByName("LotNumber")->AsString().trimmed().toDouble(&ok);
        if (ok)
            last = std::max(last, n);
    }
    return last > 0 ? QString::number(qint64(std::floor(last)) + 1) : QStringLiteral("<new>");
}

// The lot lotID is left out of the search, so that an edited lot can keep its own number.
bool LotNumberTaken(int shearingID, const QString& lotNumber, int lotID)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_WoolLots WHERE (ShearingID = :Shearing) AND (LotNumber = :Number) AND "
                                            "(WoolLotID <> :Lot)"),
                             {{"Shearing", shearingID}, {"Number", lotNumber, ftString}, {"Lot", lotID}}, 0)
           > 0;
}

int AddWoolLot(int shearingID, const QString& lotNumber, double greasyKg, const QString& buyersType, int brandID, int bales)
{
    const int id = GetNextPrimaryID();
    // SummaryID -1 puts the new lot in no sale: UpdateWoolSaleTotals takes only IDs above 0, and
    // HasUnsoldLots finds no sale with that ID. Micron 0 keeps the lot out of the mean micron
    // until a figure is entered.
    ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolLots (ClientID, WoolLotID, ShearingID, LotNumber, WoolBrandID, Buyerstype, Bales, GWeight, CWeight, "
                              "GPrice, CPrice, TotVal, Micron, SchYld, Vmb, Length, Strength, BreakT, BreakM, BreakB, CvDiameter, CvLength, SummaryID, "
                              "Lambs, Shipped) VALUES (:Client, :Lot, :Shearing, :Number, :Brand, :Type, :Bales, :Weight, 0, 0, 0, 0, 0, 100, 0, 0, 0, "
                              "0, 0, 0, 0, 0, -1, False, False)"),
               {{"Client", BookClient()}, {"Lot", id}, {"Shearing", shearingID}, {"Number", lotNumber, ftString}, {"Brand", brandID},
                {"Type", buyersType, ftString}, {"Bales", double(bales), ftFloat}, {"Weight", greasyKg, ftFloat}});
    return id;
}

// Leaves prices, test results and the sale of the lot alone, and does not touch its bales or the
// mobs' shares; SaveWoolLot does that.
void UpdateWoolLot(int lotID, const QString& lotNumber, double greasyKg, const QString& buyersType, int brandID, int bales)
{
    UpdateWoolRows(QStringLiteral("LS_WoolLots"), QStringLiteral("LotNumber = :Number, GWeight = :Weight, Buyerstype = :Type, WoolBrandID = :Brand, Bales = :Bales"),
                   {{"Number", lotNumber, ftString}, {"Weight", greasyKg, ftFloat}, {"Type", buyersType, ftString}, {"Brand", brandID},
                    {"Bales", double(bales), ftFloat}},
                   QStringLiteral("WoolLotID = :Lot"), {{"Lot", lotID}});
}

// Updates rows after logging them. The same where text serves the log's SELECT and the UPDATE, and
// both parameter lists end up in one statement, so a name used in set must not appear in where
// with another value. Table, set and where go into the SQL as plain text; values belong in the
// parameters.
void UpdateWoolRows(const QString& table, const QString& set, const TSQLParams& setParams, const QString& where, const TSQLParams& whereParams)
{
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Has to come before the UPDATE, while the rows still hold their old values.
    GetEditOrDelete()->LogEditBySQL(table, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where), whereParams);
    TSQLParams params = setParams;
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, set, where), params);
    transaction.Commit();
}

// --- Sales ----------------------------------------------------------------------------------------

bool WoolSaleExists(int shearingID, TDateTime date, const QString& saleNumber)
{
    // A blank number is looked up as "none" because AddWoolSale stores it that way; the two must
    // stay alike or a repeated sale without a number would not be found.
    const QString number = saleNumber.trimmed().isEmpty() ? QStringLiteral("none") : saleNumber.trimmed();
    // Compares whole days: the fraction of a TDateTime is the time, so 45000.75 searches from
    // 45000 up to but not including 45001.
    const double day = std::floor(double(date));
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_WoolSales WHERE (ShearingID = :Shearing) AND (TheDate >= :Day) AND (TheDate < "
                                            ":NextDay) AND (SaleNumber = :Number)"),
                             {{"Shearing", shearingID}, {"Day", Variant(day), ftDateTime}, {"NextDay", Variant(day + 1), ftDateTime},
                              {"Number", number, ftString}},
                             0)
           > 0;
}

int AddWoolSale(int shearingID, TDateTime date, const QString& saleNumber)
{
    const QString number = saleNumber.trimmed().isEmpty() ? QStringLiteral("none") : saleNumber.trimmed();
    const int id = GetNextPrimaryID();
    // The date is stored without its time, and the totals start at 0 until UpdateWoolSaleTotals
    // fills them from the lots.
    ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolSales (ClientID, SaleID, ShearingID, SaleNumber, TheDate, TotalGreasyKg, TotalCleanKg, Bales, Flcs, "
                              "Pcs, Gross, AvgMicron, AvgYield, AvWgt, AvLot) VALUES (:Client, :Sale, :Shearing, :Number, :TheDate, 0, 0, 0, 0, 0, 0, 0, "
                              "0, 0, 0)"),
               {{"Client", BookClient()}, {"Sale", id}, {"Shearing", shearingID}, {"Number", number, ftString},
                {"TheDate", Variant(std::floor(double(date))), ftDateTime}});
    return id;
}

void RemoveWoolSale(int saleID)
{
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The lots of the sale stay and become unsold; HasUnsoldLots counts a null SummaryID as such.
    ExecuteSQL(QStringLiteral("UPDATE LS_WoolLots SET SummaryID = NULL WHERE SummaryID = :Sale"), {{"Sale", saleID}});
    DeleteRecords(QStringLiteral("LS_WoolSales"), QStringLiteral("SaleID = :Sale"), {{"Sale", saleID}});
    transaction.Commit();
}

// Adds up the lots of each sale in one pass and stores the results. A sale without lots does not
// turn up here and keeps its former totals.
bool UpdateWoolSaleTotals(int shearingID)
{
    auto q = OpenQuery(LotSumsSQL + QStringLiteral(" AND (LS_WoolLots.SummaryID > 0) ORDER BY LS_WoolLots.SummaryID"),
                       {{"Shearing", shearingID}, {"Client", BookClient()}}, ooReRaise);
    std::map<int, TLotSums> sales;
    for (; !q->Eof(); q->Next())
        sales[q->FieldByName("SummaryID")->AsInteger()].Add(q.get());
    q.reset();
    for (const auto& [saleID, s] : sales) {
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_WoolSales WHERE (ShearingID = :Shearing) AND (SaleID = :Sale)"),
                              {{"Shearing", shearingID}, {"Sale", saleID}}, 0)
            == 0) {
            // A lot can point to a sale that is not there; the person is told and the remaining
            // sales are still updated.
            ShowInfoMessage(QStringLiteral("Wool Sales") + QStringLiteral("..."), QStringLiteral("Problem"),
                            QStringLiteral("Cannot locate existing Wool Sale for Lot...\n\nSale ID : ") + QString::number(saleID) + QStringLiteral("\n\n")
                                + QStringLiteral("Attempting to continue") + QStringLiteral("..."));
            continue;
        }
        // AvLot is bales per lot, AvWgt greasy weight per bale, and AvgYield clean over greasy in
        // percent: 650 of 1000 kg gives 65.
        ExecuteSQL(QStringLiteral("UPDATE LS_WoolSales SET AvgMicron = :Micron, Bales = :Bales, Flcs = :Flcs, Pcs = :Pcs, AvLot = :AvLot, AvWgt = :AvWgt, "
                                  "Gross = :Gross, AvgYield = :Yield, TotalGreasyKg = :G, TotalCleanKg = :C WHERE (ShearingID = :Shearing) AND (SaleID = "
                                  ":Sale)"),
                   {{"Micron", BookDiv(s.MG, s.GM), ftFloat}, {"Bales", s.B, ftFloat}, {"Flcs", s.F, ftFloat}, {"Pcs", s.P, ftFloat},
                    {"AvLot", BookDiv(s.B, s.N), ftFloat}, {"AvWgt", BookDiv(s.G, s.B), ftFloat}, {"Gross", s.Gross, ftFloat},
                    {"Yield", BookDiv(s.C, s.G) * 100, ftFloat}, {"G", s.G, ftFloat}, {"C", s.C, ftFloat}, {"Shearing", shearingID}, {"Sale", saleID}});
    }
    // A missing sale does not make the result false; database errors arrive as exceptions.
    return true;
}

void DeleteOrphanWoolSales(int shearingID)
{
    // The test for null in the subquery is essential: in SQL, NOT IN over a list with a null is
    // never true, so a single lot with a null SummaryID would keep every orphan sale from being
    // deleted.
    ExecuteSQL(QStringLiteral("DELETE FROM LS_WoolSales WHERE (ShearingID = :Shearing) AND (ClientID = :Client) AND SaleID NOT IN (SELECT SummaryID FROM "
                              "LS_WoolLots WHERE (ShearingID = :Shearing2) AND (SummaryID IS NOT NULL))"),
               {{"Shearing", shearingID}, {"Client", BookClient()}, {"Shearing2", shearingID}});
}

bool HasUnsoldLots(int shearingID)
{
    // Three kinds of lot count as unsold: SummaryID null after a removed sale, -1 from AddWoolLot,
    // and an ID whose sale no longer exists in this shearing.
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_WoolLots WHERE (ShearingID = :Shearing) AND (ClientID = :Client) AND ((SummaryID IS "
                                            "NULL) OR SummaryID NOT IN (SELECT SaleID FROM LS_WoolSales WHERE ShearingID = :Shearing2))"),
                             {{"Shearing", shearingID}, {"Client", BookClient()}, {"Shearing2", shearingID}}, 0)
           > 0;
}

// --- Test results ---------------------------------------------------------------------------------

TLotValues LotValues(double greasyKg, double greasyPrice, double yield)
{
    // Yield is in percent. 1000 kg at 8.00 with yield 65 gives a value of 8000, 650 kg clean and a
    // clean price of about 12.31, so clean weight times clean price gives the same value again.
    // Yield 0 gives clean price 0 instead of a division by zero.
    TLotValues v;
    v.TotVal = greasyKg * greasyPrice;
    v.CWeight = yield / 100.0 * greasyKg;
    v.CPrice = yield == 0 ? 0.0 : greasyPrice * 100.0 / yield;
    return v;
}

double TestsHauteur(double micron, double vmb, double length, double strength, double breakM, double cvDiameter, double cvLength)
{
    // Takes the measurements as they come; unlike ReportHauteur it uses both cv values, rounds
    // nothing and sets no lower bound for breakM.
    return 21.8 + 0.43 * length + 0.35 * strength + 1.38 * micron - 0.15 * breakM - 0.45 * vmb - 0.59 * cvDiameter - 0.32 * cvLength;
}

double ReportHauteur(double micron, double vmb, double length, double strength, double breakM)
{
    // A breakM below 45 counts as 45, so 30 and 45 both take off 0.19 * 45 = 8.55, while 60 takes
    // off 11.4. Length and strength are rounded to whole numbers first, so 82.5 counts as 83.
    const double m = breakM >= 45 ? breakM : 45;
    return 0.52 * std::round(length) + 0.47 * std::round(strength) + 0.95 * micron - 0.45 * vmb - 0.19 * m - 3.5;
}

// --- Summary --------------------------------------------------------------------------------------

double TWoolCosts::Total() const
{
    double t = 0;
    for (double v : Value)
        t += v;
    return t;
}

double WoolCostPerKg(double total, const TWoolCostBasis& basis)
{
    return BookDiv(total, basis.Kg);
}

// Restates a cost total per unit of its row: per tally for row 0, per bale for row 1, per lot for
// row 2, and for any other row as a percentage of the gross. In row 3, 500 out of a gross of 20000
// is 2.5.
double WoolCostThird(int row, double total, const TWoolCostBasis& basis)
{
    switch (row) {
    case 0:
        return BookDiv(total, basis.Tally);
    case 1:
        return BookDiv(total, basis.Bales);
    case 2:
        return BookDiv(total, basis.Lots);
    default:
        return BookDiv(total, basis.Gross) * 100;
    }
}

// The inverse of WoolCostThird, so the two switches must treat the rows alike: 2.5 in row 3 with a
// gross of 20000 gives 500 again. Where the basis is 0 the way back gives 0, whatever the total
// was.
double WoolCostFromThird(int row, double value, const TWoolCostBasis& basis)
{
    switch (row) {
    case 0:
        return value * basis.Tally;
    case 1:
        return value * basis.Bales;
    case 2:
        return value * basis.Lots;
    default:
        return basis.Gross * value / 100;
    }
}

// Only reads, so it also serves when records may not be written.
TWoolSummaryFigures ComputeShearingSummary(int shearingID)
{
    TWoolSummaryFigures f;
    const TSQLParams params{{"Shearing", shearingID}, {"Client", BookClient()}};
    f.SumTally = int(std::lround(GetFloatFromSQL(
        QStringLiteral("SELECT SUM(Tally) AS TallyTot FROM LS_WoolRecs WHERE (ShearingID = %1) AND (ClientID = %2)").arg(shearingID).arg(BookClient()), 0.0)));
    TLotSums s;
    auto q = OpenQuery(LotSumsSQL, params, ooReRaise);
    for (; !q->Eof(); q->Next())
        s.Add(q.get());
    q.reset();
    // Relies on the Lambs flags, which UpdateLambFlags sets; RecalculateShearingSummary therefore
    // runs that first.
    f.SumLambs = int(std::lround(GetFloatFromSQL(
        QStringLiteral("SELECT SUM(Tally) AS SumTally FROM LS_WoolRecs WHERE (ShearingID = %1) AND (Lambs <> 0)").arg(shearingID), 0.0)));
    f.SumTotGfw = s.G;
    f.SumBales = s.B;
    f.AvWgt = BookDiv(s.G, s.B);
    f.AvGfw = BookDiv(s.G, f.SumTally);
    f.SumFlcs = s.F;
    f.SumPcs = s.P;
    f.SumLots = s.N;
    // Shown as text rounded to a whole number: 40 bales of type F to 8 of type P read "5 : 1", and
    // without any P bales it reads "0 : 1".
    f.FleecesToPieces = QString::asprintf("%.0f : 1", BookDiv(s.F, s.P));
    f.Aveyield = BookDiv(s.C, s.G) * 100;
    f.SumTotCfw = s.C;
    f.AvCfw = BookDiv(s.C, f.SumTally);
    f.AveMicron = BookDiv(s.MG, s.GM);
    f.SumGross = s.Gross;
    return f;
}

TWoolCosts LoadWoolCosts(int shearingID)
{
    TWoolCosts c;
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_WoolSummaries WHERE (ShearingID = :Shearing) AND (IsSuperSummary = False)"),
                       {{"Shearing", shearingID}}, ooReRaise);
    // Without a summary row the costs stay as TWoolCosts initialises them.
    if (!q->Eof())
        for (int i = 0; i < 7; ++i)
            c.Value[i] = q->FieldByName(QString::fromLatin1(WoolCostFields[i]))->AsFloat();
    return c;
}

double ShearingCostFromRecords(int shearingID)
{
    return GetFloatFromSQL(
        QStringLiteral("SELECT SUM(TtlCst) AS SumShear FROM LS_MobRecs WHERE (ActivityID IN (9, 14)) AND (ShearingID = %1)").arg(shearingID), 0.0);
}

// Returns the ID of the shearing's summary and creates one if needed. The result is 0 for an
// invalid shearing, or when there is no summary and records may not be edited.
int EnsureShearingSummary(int shearingID)
{
    if (shearingID <= 0)
        return 0;
    // A row whose SummaryID is null or 0 does not count as existing and is replaced below.
    const int existing = GetIntegerFromSQL(QStringLiteral("SELECT SummaryID FROM LS_WoolSummaries WHERE (ShearingID = :Shearing) AND (IsSuperSummary = "
                                                          "False) AND (SummaryID IS NOT NULL) AND (SummaryID <> 0)"),
                                           {{"Shearing", shearingID}}, 0);
    if (existing != 0 || !CanEditWoolRecords())
        return existing;
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Clears away rows without a usable ID first, since the updates address the summary by
    // ShearingID and should meet one row.
    DeleteRecords(QStringLiteral("LS_WoolSummaries"), QStringLiteral("(ShearingID = :Shearing) AND (IsSuperSummary = False)"), {{"Shearing", shearingID}});
    DeleteRecords(QStringLiteral("LS_WoolSummariesToSuperSummaries"), QStringLiteral("(SummaryID IS NULL) OR (SummaryID = 0)"));
    const int id = GetNextPrimaryID();
    // SumShearing is taken from the mobs' records only at this moment; once the row exists, that
    // cost changes only through SaveWoolCosts here.
    ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, SummaryName, IsSuperSummary, SumTally, SumLambs, SumLots, "
                              "SumBales, SumFlcs, SumPcs, SumTotGfw, SumTotCfw, AvWgt, AvGfw, AvCfw, Aveyield, AveMicron, SumGross, SumShearing, "
                              "SumFreight, SumTests, SumLevy, SumTax, SumBroker, SumOther, SumNet) VALUES (:Client, :Summary, :Shearing, '', False, 0, "
                              "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :Shearing2, 0, 0, 0, 0, 0, 0, 0)"),
               {{"Client", BookClient()}, {"Summary", id}, {"Shearing", shearingID}, {"Shearing2", ShearingCostFromRecords(shearingID), ftFloat}});
    transaction.Commit();
    return id;
}

void UpdateLambFlags(int shearingID)
{
    if (!CanEditWoolRecords())
        return;
    TDatabase* db = BookDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // All flags are cleared first, so that a mob whose bales of type L are gone does not keep its
    // mark.
    ExecuteSQL(QStringLiteral("UPDATE LS_WoolRecs SET Lambs = False WHERE ShearingID = :Shearing"), {{"Shearing", shearingID}});
    // One bale of type L is enough to flag a mob, and the flag then goes on all records the mob
    // has in this shearing.
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT LS_WoolRecs.MobID FROM (LS_WoolBales INNER JOIN LS_WoolList ON LS_WoolBales.WoolBrandID = "
                                      "LS_WoolList.WoolBrandID) INNER JOIN LS_WoolRecs ON LS_WoolBales.WoolKey = LS_WoolRecs.WoolKey WHERE "
                                      "(LS_WoolList.WoolType = 'L') AND (LS_WoolBales.ShearingID = :Shearing)"),
                       {{"Shearing", shearingID}}, ooReRaise);
    std::vector<int> mobs;
    for (; !q->Eof(); q->Next())
        mobs.push_back(q->FieldByName("MobID")->AsInteger());
    q.reset();
    for (const int mob : mobs)
        ExecuteSQL(QStringLiteral("UPDATE LS_WoolRecs SET Lambs = True WHERE (ShearingID = :Shearing) AND (MobID = :Mob)"),
                   {{"Shearing", shearingID}, {"Mob", mob}});
    transaction.Commit();
}

bool RecalculateShearingSummary(int shearingID)
{
    if (shearingID <= 0)
        return false;
    if (!CanEditWoolRecords())
        return true; // figures are shown computed; nothing is written
    PushBusyCursor();
    // The guard restores the cursor on each way out, exceptions included.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TDatabase* db = BookDatabase();
    // Noted before the steps below open transactions of their own, so it tells whether the caller
    // had one running.
    const bool callers = db->InTransaction();
    try {
        // The order matters: the flags feed SumLambs, and the summary row has to exist for the
        // UPDATE below to reach it.
        UpdateLambFlags(shearingID);
        EnsureShearingSummary(shearingID);
        const TWoolSummaryFigures f = ComputeShearingSummary(shearingID);
        const TWoolCosts costs = LoadWoolCosts(shearingID);
        // The seven costs are not written, only their effect: SumNet is the new gross less their
        // total.
        ExecuteSQL(QStringLiteral("UPDATE LS_WoolSummaries SET SumTally = :SumTally, SumTotGfw = :SumTotGfw, SumBales = :SumBales, AvWgt = :AvWgt, AvGfw = "
                                  ":AvGfw, SumFlcs = :SumFlcs, SumPcs = :SumPcs, SumLambs = :SumLambs, SumLots = :SumLots, Aveyield = :Aveyield, SumTotCfw "
                                  "= :SumTotCfw, AvCfw = :AvCfw, AveMicron = :AveMicron, SumGross = :SumGross, SumNet = :SumNet WHERE (ShearingID = "
                                  ":Shearing) AND (IsSuperSummary = False)"),
                   {{"SumTally", f.SumTally}, {"SumTotGfw", f.SumTotGfw, ftFloat}, {"SumBales", f.SumBales, ftFloat}, {"AvWgt", f.AvWgt, ftFloat},
                    {"AvGfw", f.AvGfw, ftFloat}, {"SumFlcs", f.SumFlcs, ftFloat}, {"SumPcs", f.SumPcs, ftFloat}, {"SumLambs", f.SumLambs},
                    {"SumLots", f.SumLots}, {"Aveyield", f.Aveyield, ftFloat}, {"SumTotCfw", f.SumTotCfw, ftFloat}, {"AvCfw", f.AvCfw, ftFloat},
                    {"AveMicron", f.AveMicron, ftFloat}, {"SumGross", f.SumGross, ftFloat}, {"SumNet", f.SumGross - costs.Total(), ftFloat},
                    {"Shearing", shearingID}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Inside a caller's transaction the error must reach that caller, which would otherwise go
        // on and commit incomplete work.
        if (callers)
            throw;
        ShowError(e, QStringLiteral("Updating Wool Summary information."));
        return false;
    }
    return true;
}

void SaveWoolCosts(int shearingID, const TWoolCosts& costs)
{
    // The net figure rests on the stored gross, so the summary should have been recalculated since
    // the lots last changed.
    const double gross = GetFloatFromSQL(
        QStringLiteral("SELECT SumGross FROM LS_WoolSummaries WHERE (ShearingID = %1) AND (IsSuperSummary = False)").arg(shearingID), 0.0);
    TSQLParams p{{"Shearing", shearingID}, {"SumNet", gross - costs.Total(), ftFloat}};
    QString set;
    for (int i = 0; i < 7; ++i) {
        // QString::arg fills both places of %1, giving "SumShearing = :SumShearing, " and so on.
        // Each piece ends with a comma, which is why SumNet can follow directly in the statement.
        set += QStringLiteral("%1 = :%1, ").arg(QString::fromLatin1(WoolCostFields[i]));
        p.push_back({WoolCostFields[i], costs.Value[i], ftFloat});
    }
    ExecuteSQL(QStringLiteral("UPDATE LS_WoolSummaries SET %1SumNet = :SumNet WHERE (ShearingID = :Shearing) AND (IsSuperSummary = False)").arg(set), p);
    UpdateWoolSuperSummaries(0, shearingID);
}

// Brings all derived figures up to date, from lots through sales and summary to the super
// summaries. The first step that fails ends the run with false, and the later ones are skipped.
bool RecalculateShearing(int shearingID, bool resaveLots)
{
    if (shearingID <= 0 || !CanEditWoolRecords())
        return false;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    if (resaveLots) {
        // The IDs are collected and the query closed first, because ResaveWoolLot writes to the
        // table being read.
        std::vector<int> lots;
        {
            auto q = OpenQuery(QStringLiteral("SELECT WoolLotID FROM LS_WoolLots WHERE ShearingID = :Shearing ORDER BY WoolLotID"),
                               {{"Shearing", shearingID}}, ooReRaise);
            for (; !q->Eof(); q->Next())
                lots.push_back(q->FieldByName("WoolLotID")->AsInteger());
        }
        for (const int lot : lots) {
            try {
                ResaveWoolLot(shearingID, lot);
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                ShowError(e, QStringLiteral("Updating Wool Book information."));
                return false;
            }
        }
    }
    try {
        // Comes after the lots, whose weights and bale counts it adds up.
        if (!UpdateWoolSaleTotals(shearingID))
            return false;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Updating Wool Sales information."));
        return false;
    }
    if (!RecalculateShearingSummary(shearingID))
        return false;
    return UpdateWoolSuperSummaries(0, shearingID);
}

QString GetWoolBrandDescr(int brandID)
{
    // An unknown brand, such as 0 for none, gives the empty Variant and so an empty text.
    return VarToStr(GetValueFromSQL(QStringLiteral("SELECT Descr FROM LS_WoolList WHERE WoolBrandID = :Brand"), {{"Brand", brandID}}, Variant()));
}

QString WoolBrandText(const QString& descr, const QString& longName)
{
    // A descr of "AAA" with the long name "Fleece" reads "Fleece (AAA)"; where long names are not
    // in use or this one is blank, it stays "AAA".
    if (WoolBrandsHaveLongNames() && !longName.trimmed().isEmpty())
        return longName + QStringLiteral(" (") + descr + QStringLiteral(")");
    return descr;
}
