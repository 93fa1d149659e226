#pragma once

#include <QChar>
#include <QString>
#include <array>

// The machinery page's cost arithmetic apart from the page: each cost component per area unit by its
// cost-type letter, and an area's share of a harvest delivery's costs.
namespace MachCosts {

// What a component's letter is computed from.
struct TMachInputs {
    double Hours = 0;
    double CostUnit = 0;       // harvest units, water rate per area unit or applied quantity
    double Tonnes = 0;         // the applied tonnes (letter M)
    double WorkedArea = 0;
    bool RowSelection = false; // letter I: the selected plants price the item work
    int SelectedPlants = 0;
};

// The component per area unit for the rate R: A R itself; T R x hours / area; H R x cost units / area;
// V R x cost units (already per area unit); M R x tonnes / area; I with row selection on and the
// component empty, plants x R / area, else the component as it is (0 without row selection); O 0.
// Each rounded half away from zero to 2 decimals; a division by no area gives 0. Current is the
// component as the row holds it.
double ComponentPerArea(QChar Letter, double Rate, const TMachInputs& Inputs, double Current = 0);
// Whether a change of the cost units moves the letter's component (H, V and M).
bool FollowsCostUnits(QChar Letter);

// The share of a harvest delivery's costs an area carries: its harvested quantity over the load's cost
// units. An area without a harvested quantity (or a load without cost units) carries its area share,
// so the job's cost is neither lost nor counted twice.
double HarvestShare(double AreaQuantity, double CostUnit, double AreaShare);
// The rate per area unit that a record of RecordArea carries for a component priced per harvest unit:
// the row's rate over RowArea is the job's cost of the component, of which the area takes its
// harvest share, so that the record's rate times its area is that share (totals add rate x area).
// A record without an area keeps the row's rate scaled by the share.
double HarvestShareRate(double RowRate, double RowArea, double HarvestShare, double RecordArea);

// The four cost components of a work row in the order of the method's rates: machine (work) cost,
// fuel, staff labour and contract labour.
enum TMachComponent { mcWork, mcFuel, mcLabour, mcContract };
using TComponents = std::array<double, 4>;
using TLetters = std::array<QChar, 4>;
// Recomputes a work row's components from its method's rates. In full mode (hours or area changed,
// method chosen) every letter but A; on a change of the cost units only H, V and M. Labour and
// Contract stay as they are while the row has staff (contract) rows of its own.
void RecalcComponents(TComponents& Values, const TLetters& Letters, const TComponents& Rates, const TMachInputs& Inputs, bool FullMode,
                      bool HasLabourRows, bool HasContractRows);

// The tonnes the letter M prices: the cost units through the cost package's unit when it is a mass
// unit, else through the cost unit when that is a mass unit, else the cost units as they are.
double MachTonnes(double CostUnit, int CostUnitID, int CostPackID);

} // namespace MachCosts

// The letter and rate the labour picker prices a work method's labour or contract rows with: for the
// contract cell the contract letter and rate when the method has a contract cost type, otherwise its
// labour letter and rate; false (letter "A", rate 0) when the method has neither or is unknown.
bool GetWorkMethodLabourRate(int MethodID, bool Contract, QString& Letter, double& Rate);

// The quantity of a load (key above 0) harvested on an area (its key: paddock ID, season and crop code
// run together; empty: every area); with key -999 the area's quantity over all loads.
double GetHarvQtyForArea(int LoadKey, const QString& AreaKey);

// The fields of a machinery or manual-task record that hold each cost type's letter (work, fuel, labour,
// contract), in the order of the cost columns.
inline const char* const CostLetterFields[4] = {"WorkCostType", "FuelCostType", "LabourCostType", "ContractCostType"};
