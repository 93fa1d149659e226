#pragma once

#include "Shared/Shell/PickRecs.h"

#include <optional>
#include <vector>

class TCheckBox;
class TEdit;
class TLabel;

// The split of a harvest load's quantity over the areas of the job, one work row per load and area
// (HarvRecsQtyPerAreaWork), as the harvest page and the machinery pages read it.
namespace HarvQtyPerArea {

// One area of the job when a load's rows are rebuilt: its worked area and the quantity its row holds
// (none when it has no row).
struct TLoadArea {
    double WorkedArea = 0;
    std::optional<double> Quantity;
};
// The quantity of each area after a rebuild, in list order: with several areas a row holding more
// than 0 keeps it; every other area but the last takes the total times its share of the total area
// (0 when that is 0), rounded to 2 decimals, and the last area the total less all the others. A single
// area takes the load's total.
std::vector<double> RebuildQuantities(const std::vector<TLoadArea>& Areas, double TotalArea, double Total);
// Spreads what is left of the total over the rows after the one saved (Saved, from 0), each row its
// share of the area left, rounded to 2 decimals, the last row what remains; with Saved -1 (the total
// changed) over every row. The rows up to the saved one keep their quantities.
void SpreadRemaining(std::vector<double>& Quantities, const std::vector<double>& Areas, double TotalArea, double Total, int Saved);
// Whether the split adds up to the load: the sum rounded to 2 decimals within 0.000001 of the total.
bool SplitMatchesTotal(double Sum, double Total);
// The load's total as the dialog keeps it: rounded to 2 decimals through its text.
double RoundedTotal(double Total);

} // namespace HarvQtyPerArea

// Flags of ValidateHarvQtyPerArea.
constexpr int hqRebuild = 1;      // rebuild the load's rows for the current areas
constexpr int hqSum = 2;          // return the sum of the load's quantities
constexpr int hqCheck = 4;        // check the load: -1 passed, 0 failed
constexpr int hqShowMismatch = 8; // show the mismatch message of the check

// The area key of a load row: paddock ID, season and crop code written one after the other.
QString HarvQtyAreaKey(int PdkID, const QString& Year, const QString& CropCode);

// Rebuilds, sums or checks the rows of a load (flags above); with neither 2 nor 4 the result is 0.
double ValidateHarvQtyPerArea(int LoadKey, const QString& Units, int Flags, double Total, const QString& LoadID);

// "Assign Harvest Quantities per Area per Load ID": the load's rows, one per selected area, with the
// load's total, the running allocation and the automatic spreading of the rest.
class TPickHarvQtyPerAreaForm : public T_PickRecsForm {
public:
    explicit TPickHarvQtyPerAreaForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPickHarvQtyPerAreaForm"); }

    TLabel *lbTotal = nullptr, *lbUnits = nullptr, *lbAllocated = nullptr;
    TEdit* edTotUnits = nullptr;
    TCheckBox* cbxAutoMode = nullptr;

    // Sets the dialog up for the load (rows rebuilt, snapshot taken, grid filtered to the load).
    void Prepare(int LoadKey, const QString& LoadID, const QString& Units, double Total);
    double Total() const { return FTotal; }
    void OKClick();
    void edTotUnitsChange();
    void ShowAllocated();
    // Spreads the rest below the current row (or from the first row when FromTop).
    void ProRateRemainingAreasQtyValues(bool FromTop);

protected:
    void PickRecsBeforePost() override;

private:
    void FormShow();
    void NewRecord();
    void AfterPost();
    QString Condition() const;
    int FLoadKey = 0;
    QString FLoadID;
    QString FUnits;
    double FTotal = 0;
    bool FSettingUp = false;
};

// Shows the dialog for a load; true on OK with the total as the user left it, false on Cancel with the
// load's rows as they were.
bool ShowHarvQtyPerAreaDialog(int LoadKey, const QString& LoadID, const QString& Units, double& Total);
