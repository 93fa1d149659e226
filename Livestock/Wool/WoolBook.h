#pragma once

#include "Livestock/Wool/WoolProgress.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <vector>

// The wool book of a shearing: bales and their brands, lots and the mobs' shares of them, sales, and
// the shearing's summary, with the recalculation that brings the derived figures up to date after any
// change. Plain routines on the current business unit's rows, values bound; the Wool System view and
// the wool dialogs call them. Each write is one transaction (the caller's when one is open).

// Whether the user may change wool records: livestock may be written and edited, and the program does
// not run read-only. Nothing of the wool book is written otherwise.
bool CanEditWoolRecords();

// --- Bales ----------------------------------------------------------------------------------------

// A bale as the bale forms hold it: its number, brand (-1 when the number has no bale, 0 "(None)"),
// lot, weight, job and the keys of its contributing mobs (empty: no mob allocated).
struct TWoolBale {
    int BaleNumber = 0;
    int BrandID = -1;
    int LotID = 0;
    double Weight = 0;
    int JobNo = 0;
    std::vector<int> WoolKeys;
    std::vector<int> Tallies; // the contributing mobs' tallies, beside WoolKeys (0 for a mob that went)
};

// The lowest and highest bale number of the shearing (0 and 0 without bales).
void BaleNumberRange(int shearingID, int& first, int& last);
// One entry per number from first to last (none when first is above last): the bale of that number,
// or brand -1 and weight 0 when the number has no bale.
std::vector<TWoolBale> LoadBaleRange(int shearingID, int first, int last);
// Replaces the range's bale rows by the entries whose brand is above 0: one row per contributing mob
// (one with WoolKey 0 without mobs), keeping each bale's lot. All or nothing: a row that fails rolls
// the whole range back and the error reaches the caller. Then each lot's greasy weight is taken from
// its bales.
void SaveBaleRange(int shearingID, int first, int last, const std::vector<TWoolBale>& bales, const TWoolProgress& progress = {});
// Every bale of the shearing with its contributing mobs and their tallies.
std::vector<TWoolBale> LoadShearingBales(int shearingID);
// Replaces every bale row of the shearing by the entries whose brand is above 0 (rows as above, with
// each bale's lot, weight and job kept). All or nothing.
void SaveShearingBales(int shearingID, const std::vector<TWoolBale>& bales, const TWoolProgress& progress = {});
// The saves of the two bale forms, then the wool book recalculated. An error rolls the bales back and
// is shown ("Save Bale Allocater"); false then. The progress steps once per entry (grid row).
bool SaveBaleAllocation(int shearingID, int first, int last, const std::vector<TWoolBale>& bales, const TWoolProgress& progress = {});
bool SaveWoolToMobs(int shearingID, const std::vector<TWoolBale>& bales, const TWoolProgress& progress = {});
// Sets each lot's greasy weight from the summed weight of its distinct bales.
void UpdateLotWeightsFromBales(int shearingID);
// The bale validation of every shearing: a bale whose brand or lot does not exist gets 0 instead.
// The number of bale numbers changed. One transaction.
int ValidateWoolBales();

// --- Lots -----------------------------------------------------------------------------------------

// A row of the lot set-up's bale grid: a bale of the lot's brand and the lot it is marked for.
struct TLotBale {
    int BaleNumber = 0;
    int BrandID = 0;
    int LotID = 0; // the lot the row is marked for (0: none)
    double Weight = 0;
    QString LotNumber;
};
enum TLotBalesView { lbvAll, lbvUnassigned, lbvThisLot };
// The bales of the brand in the shearing as the view lists them, by bale number.
std::vector<TLotBale> LoadLotBales(int shearingID, int brandID, int lotID, TLotBalesView view);

// The lot's weight and bale count as the set-up form's panels hold them: the weight with one decimal.
struct TLotPanels {
    double Weight = 0;
    int Bales = 0;
};
// The panels when a lot is shown: its stored weight, and the number of its distinct bales (the stored
// count when it has none).
TLotPanels LotPanelsFromLot(int shearingID, int lotID);
// The panels after bales were marked: the rows marked for the lot, their summed weight.
TLotPanels LotPanelsFromMarks(const std::vector<TLotBale>& rows, int lotID);

// Saves the lot as the set-up form does: the bales marked for it in the grid join it (with the grid's
// brand), the others it held are released (their brand kept when it exists); the lot's count and
// weight come from the panels; the mobs' shares of the lot are rebuilt from their tallies on each
// bale. One transaction (the caller's when open); raises "Wool lot no longer available!?" when the lot
// is gone.
// A person's edit of wool rows: "UPDATE table SET set WHERE where", the rows first written to the
// edit/delete log as edited, both in one transaction (the caller's when one is open).
void UpdateWoolRows(const QString& table, const QString& set, const TSQLParams& setParams, const QString& where, const TSQLParams& whereParams);
void SaveWoolLot(int shearingID, int lotID, const std::vector<TLotBale>& grid, const TLotPanels& panels, const TWoolProgress& progress = {});
// Saves the lot as it is stored (the recalculation's save): all bales of its brand, marked as stored.
void ResaveWoolLot(int shearingID, int lotID);
// Deletes the lot, releases its bales and removes its mob shares, in one transaction.
void DeleteWoolLot(int shearingID, int lotID);

// The lot number a new lot proposes: one above the largest numeric lot number, "<new>" without one.
QString NextLotNumber(int shearingID);
// Whether another lot of the shearing (not lotID) has the number.
bool LotNumberTaken(int shearingID, const QString& lotNumber, int lotID);
// Adds a lot (yield 100); its new ID.
int AddWoolLot(int shearingID, const QString& lotNumber, double greasyKg, const QString& buyersType, int brandID, int bales);
void UpdateWoolLot(int lotID, const QString& lotNumber, double greasyKg, const QString& buyersType, int brandID, int bales);

// --- Sales ----------------------------------------------------------------------------------------

// Whether the shearing has a sale of the date and number.
bool WoolSaleExists(int shearingID, TDateTime date, const QString& saleNumber);
// Adds a sale (an empty number is "none"); its new SaleID.
int AddWoolSale(int shearingID, TDateTime date, const QString& saleNumber);
// Makes the sale's lots unsold and deletes it, in one transaction.
void RemoveWoolSale(int saleID);
// Rewrites the computed columns of every sale of the shearing from its lots; a lot pointing to a sale
// that does not exist is reported ("Cannot locate existing Wool Sale for Lot...") and skipped.
bool UpdateWoolSaleTotals(int shearingID);
// Deletes the shearing's sales to which no lot points.
void DeleteOrphanWoolSales(int shearingID);
// Whether a lot of the shearing points to no sale of it.
bool HasUnsoldLots(int shearingID);

// --- Test results ---------------------------------------------------------------------------------

// What a lot's tests and price give: total value, clean kilograms and clean price (0 for yield 0).
struct TLotValues {
    double TotVal = 0, CWeight = 0, CPrice = 0;
};
TLotValues LotValues(double greasyKg, double greasyPrice, double yield);
// The test results dialog's predicted hauteur.
double TestsHauteur(double micron, double vmb, double length, double strength, double breakM, double cvDiameter, double cvLength);
// The reports' hauteur: staple length and strength taken whole, the mid break at least 45.
double ReportHauteur(double micron, double vmb, double length, double strength, double breakM);

// --- Summary --------------------------------------------------------------------------------------

// The computed part of a shearing's summary.
struct TWoolSummaryFigures {
    int SumTally = 0, SumLambs = 0, SumLots = 0;
    double SumBales = 0, SumFlcs = 0, SumPcs = 0, SumTotGfw = 0, SumTotCfw = 0;
    double AvWgt = 0, AvGfw = 0, AvCfw = 0, Aveyield = 0, AveMicron = 0, SumGross = 0;
    QString FleecesToPieces; // "%.0f : 1"
};
TWoolSummaryFigures ComputeShearingSummary(int shearingID);

// The seven costs of a summary, in the order of the expense rows.
struct TWoolCosts {
    double Value[7] = {0, 0, 0, 0, 0, 0, 0};
    double Total() const;
};
extern const char* const WoolCostFields[7];
TWoolCosts LoadWoolCosts(int shearingID);
// What the expense rows measure a cost by: per kilogram, and per head (row 0), per bale (1), per lot (2)
// or as a percentage of gross (3 to 6). Divisions by 0 give 0.
struct TWoolCostBasis {
    double Kg = 0, Tally = 0, Bales = 0, Lots = 0, Gross = 0;
};
double WoolCostPerKg(double total, const TWoolCostBasis& basis);
double WoolCostThird(int row, double total, const TWoolCostBasis& basis);
double WoolCostFromThird(int row, double value, const TWoolCostBasis& basis);
// The shearing cost of the shearing's livestock records.
double ShearingCostFromRecords(int shearingID);

// Makes sure the shearing has its summary row (a row whose SummaryID is empty is replaced, with the
// costs of the shearing records). Its SummaryID.
int EnsureShearingSummary(int shearingID);
// Flags the contributing mobs that put wool into a bale of a lamb brand.
void UpdateLambFlags(int shearingID);
// Recomputes and stores the summary (net from the shearing's own stored costs). False when there is
// no shearing, or on an error (shown, "Updating Wool Summary information.").
bool RecalculateShearingSummary(int shearingID);
// Stores the seven costs and the net they give.
void SaveWoolCosts(int shearingID, const TWoolCosts& costs);

// The whole recalculation: every lot re-saved (each its own transaction; unless resaveLots is false,
// as while the lot set-up or test results are open), the sale totals, the summary and the super
// summaries that hold it. False when a step failed (its error shown). Nothing is written when the user
// may not change wool records.
bool RecalculateShearing(int shearingID, bool resaveLots = true);

// The brand's Descr, empty when there is no such brand; the brand as the wool forms show it ("long
// name (brand)" where brands have long names).
QString GetWoolBrandDescr(int brandID);
QString WoolBrandText(const QString& descr, const QString& longName);
