#pragma once

// The arithmetic of the labour and contract rows of a work row (the labour picker): hours at an hourly
// rate, items (or plants) at a rate per item, and the row's total cost, each following the others; the
// defaults a new row starts from; the additional costs and the cost handed back.
namespace LabourCosts {

// The field the user changed.
enum TCause { lcNone, lcHours, lcRate, lcNumItems, lcRatePerItem, lcTotalCost };

struct TLabourRow {
    double HoursWorked = 0;
    double Rate = 0;
    double NumItems = 0;
    double RatePerItem = 0;
    double TotalCost = 0;
};

// Hours or rate changed: the cost is hours x rate; items or rate per item changed: items x rate per
// item; then the rates follow the cost: a changed rate moves the rate per item, a changed rate per
// item moves the hourly rate, any other change moves both (the items pair only when shown). A
// division by 0 gives 0.
void Recalculate(TLabourRow& Row, TCause Cause, bool ItemsShown);
// The cost of a new or re-priced row: through the items when they are shown and priced, else through
// the hours.
void RecalculateNewRow(TLabourRow& Row, bool ItemsShown);

// The hours and rate per item a new row starts from: the caller's, then the last posted row's. The
// rate per item stays remembered until a labourer is chosen on a row, so a row started without one
// still gets it when its labourer is chosen.
struct TLabourDefaults {
    double Hours = 0;
    double RatePerItem = 0;
    // A new row: its hours (1 when none is remembered) and, with items shown, 1 item at the remembered
    // rate; its cost follows.
    void NewRow(TLabourRow& Row, bool ItemsShown);
    // A labourer chosen on the row (HourlyRate 0 for none): the hourly rate; with items shown the
    // remembered rate per item when the row has none, and 1 item when it has none.
    void LabourerChosen(TLabourRow& Row, double HourlyRate, bool ItemsShown);
    // A row posted: its hours and, with items shown, its rate per item are remembered.
    void Posted(const TLabourRow& Row, bool ItemsShown);
};

// The additional costs a picker opens with: what the given cost holds beyond its rows, never negative.
double OpeningAdditional(double GivenCost, double RowsSum);
// The cost handed back: the rows and the additional costs, per area unit in per-area mode (0 without
// area).
double ResultCost(double RowsSum, double Additional, bool PerArea, double TotalArea);

} // namespace LabourCosts
