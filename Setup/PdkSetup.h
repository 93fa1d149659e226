#pragma once

// Farms and paddocks: the rules every writer of a paddock record keeps, the paddock name keys, the
// monthly pasture growth rates of a paddock, and the area change update of the diary records made over
// a paddock's old area.

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class TDataSet;

// Farms with a meaning of their own: the general overheads pseudo-farm (never listed in the farm and
// paddock tree) and the farm of other stations and agisted livestock.
constexpr int OverheadsFarmID = -20;
constexpr int AgistmentFarmID = -10;

// Two areas closer than this are the same area.
constexpr double AreaTolerance = 0.000001;

// A term with its first letter in upper case.
QString CapitalisedTerm(QString term);

// --- Rules of a paddock record ---------------------------------------------------------------------

// An area as it is stored: 3 decimals, halves away from zero (2.0625 gives 2.063).
double RoundPaddockArea(double area);
// The largest area (in any unit) the program stores: far beyond any holding, small enough that areas
// keep their three decimals and the costs worked from them stay numbers.
constexpr double MaxStorableArea = 1e9;
// Whether an area can be stored: a number (not infinite, not "not a number") of at most
// MaxStorableArea either way.
bool IsStorableArea(double area);
// The message that refuses an area that cannot be stored, naming what was typed.
QString UnstorableAreaText(const QString& what, const QString& typed);
// Rounds Size, AArea, SeedArea and DseArea of the record being edited.
void RoundPaddockAreas(TDataSet* paddock);
// A grazable area above the total by more than the tolerance is set to the total, and the user told;
// true when it was.
bool CheckGrazableArea(TDataSet* paddock);
// What an irrigated area typed over a total area leaves in the edit: a number below 0 or above the
// total is cleared; text that does not read as a number stays as typed.
QString IrrigatedAreaAsTyped(const QString& text, double totalArea);
// Ticking "current" empties the retired date; unticking it dates the paddock today unless it already
// has a retired date.
void SetPaddockCurrent(TDataSet* paddock, bool current, TDateTime today);
// Setting the milking-platform or run-off flag clears the other (outside the firm's own mode).
void SetDairyFlag(TDataSet* paddock, const QString& field, bool on, bool firmMode);
// Every paddock whose indicator paddock is this one loses it (its indicator flag was cleared).
void ClearIndicatorReferences(int PdkID);
// The emitters of a paddock's rows for an emitter spacing above 0 (halves to even); -1 otherwise
// (the total is kept).
int EmitterTotal(int rows, double averageRowLength, double spacing);
// The largest value of a field of RainGauges over the rows of the gauge (0 when it has none). Only a
// plain field name is taken; anything else raises an exception.
Variant GetRainGaugeValue(int GaugeID, const QString& field);
// In viticulture-only mode the paddock's model location becomes its gauge's (empty without a gauge
// above 0); outside it nothing changes.
void SetPaddockModelLocation(TDataSet* paddock);
// Hooks what every save of a paddock record keeps into a PdkStats dataset, after the handlers it
// already has: the model location of its gauge, then the edit/delete log of its edits and deletes.
void AttachPaddockSaveRules(TDataSet* paddock);
// Deletes the paddock's monthly growth rates (before the paddock row itself is deleted).
void DeletePaddockGrowthRates(int PdkID);
// Rewrites the paddock's twelve monthly growth rates whole (one decimal each).
void WritePaddockGrowthRates(int PdkID, const QList<double>& rates);

// --- Names ---------------------------------------------------------------------------------------

// A paddock name as the uniqueness check compares it: its farm and its trimmed upper-case name.
struct TPdkNameKey {
    int FarmID = 0;
    QString Name;
    bool operator==(const TPdkNameKey& other) const { return FarmID == other.FarmID && Name == other.Name; }
};
inline size_t qHash(const TPdkNameKey& key, size_t seed = 0) { return qHash(key.Name, seed) ^ size_t(key.FarmID); }
TPdkNameKey PdkNameKey(int FarmID, const QString& name);
// The keys of every paddock of the dataset.
QSet<TPdkNameKey> ReadPdkNameKeys();
// Whether a character may stand in a farm or paddock name (no " ; . / : * ? \ | < > nor above code 128).
bool IsNameCharAllowed(QChar c);
// The key a name edit takes when typed at the cursor: the first letter of each word in upper case; the
// refused characters of farm and paddock names give no key (QChar()) when asked.
QChar TypedNameKey(const QString& text, int cursor, QChar key, bool refuseNameChars);
// The name of the agistment farm -10, "Agisted Livestock" when there is none, cut to 20 characters.
QString GetAgistmentFarmName();

// --- Area change update ----------------------------------------------------------------------------

// One paddock-season crop area whose carried-forward cost allocations follow an area change.
struct TYearAllocArea {
    int PdkID = 0;
    QString Year;
    QString JobYear;
};

// What the paddock activities diary rebuilds after records were rewritten: the crop statistics of a
// paddock, season and crop code, the paddock-season totals, and the carried-forward cost allocations.
// Each gets the set of record kinds touched and the new area. The defaults are the diary's routines.
struct TAreaTotalsRebuild {
    std::function<void(int PdkID, const QString& Year, const QString& CropCode, const QSet<int>& kinds, double newArea)>
        CropStatsCosts;
    std::function<void(int PdkID, const QString& Year, const QSet<int>& kinds, double newArea)> FPYCosts;
    std::function<void(const QList<TYearAllocArea>& areas)> YearAllocCosts;
};
TAreaTotalsRebuild& AreaTotalsRebuild();

// The area change of a paddock's arable area (PerennialID not above 0) or of a perennial planting.
// Asks (ask flag 1) whether to rewrite the records of every year made over the old area. Result: 1 when
// the areas are equal or nothing was asked, else the answer (6 Yes: updated, 7 No, 2 Cancel); 2 also
// when a database error stopped the update, in which case no record is changed. An open transaction of
// the caller is committed first; the records are rewritten in one transaction of their own, committed
// before the totals are rebuilt. Once the records are committed the answer says they were updated: a
// failure of the totals is reported (and the next start offers to recalculate every total).
int ApplyAreaChange(int PdkID, int PerennialID, int Ask, double OldArea, double NewArea);

// The records of one paddock made over the old arable area (mode 1) or of one paddock, season and crop
// code (mode 0, or mode 2 without sowing records).
struct TAreaSelection {
    int PdkID = 0;
    QString Year;
    QString CropCode;
};

// The update of the records of one area to a new area, for callers outside the area change (the
// editor of a saved sowing record): rewrites the records in one transaction (more than 50 of a kind
// show the shared progress window, the caption heading it; empty: "Area Update"), commits, and
// rebuilds the carried-forward allocations and the crop and season totals of the area and its budgets
// (more than 5 crops of a paddock show their progress). Adds the records rewritten to Count and
// returns their number. A failure of the records raises with nothing changed; a failure of the totals
// is reported and the records stay updated. In the budget view mode only the current budget's records
// are rewritten.
int UpdateRecordsWithAdjustedArea(const TAreaSelection& area, double OldArea, double NewArea, int Mode, const QString& Caption,
                                  int& Count);

// The record pass of the update alone, in the caller's transaction: rewrites the records with the new
// area and their costs, adds their number to Count and the record kinds touched to Touched. Errors go
// to the caller.
void RewriteRecordsWithAdjustedArea(const TAreaSelection& area, double OldArea, double NewArea, int Mode, int& Count,
                                    QSet<int>& Touched, const QString& Caption = QString());
// The totals rebuilt after the record pass touched record kinds: the carried-forward allocations
// (outside the budget view mode), the crop and season totals, then those of every budget of the
// paddock (mode 1) or of the paddock, season and crop code, each with its budget current. The view
// mode and budget are put back afterwards.
void RebuildAreaTotals(const TAreaSelection& area, int Mode, const QSet<int>& Touched, double NewArea,
                       const QString& Caption = QString());

// The lookups of the update.
bool GetPlantAndSeedCostUnits(int CropID, int VarietyID, int& PlantUnits, int& PlantUnitsPer, int& SeedCostUnit,
                              bool Check);
double GetConsumableRateInPurchaseUnits(int ConID, double Rate);
double GetIrriRecAppRate(int PumpID, int& UnitID, double AppRate, double TotOp, double Area);
