#include "Cropping/Entry/LabourCosts.h"

#include "Shared/Shell/Global.h"

namespace LabourCosts {

void Recalculate(TLabourRow& Row, TCause Cause, bool ItemsShown)
{
    if (Cause == lcHours || Cause == lcRate)
        Row.TotalCost = Row.HoursWorked * Row.Rate;
    else if (Cause == lcNumItems || Cause == lcRatePerItem)
        Row.TotalCost = Row.NumItems * Row.RatePerItem;
    if (Cause == lcRate) {
        if (ItemsShown)
            Row.RatePerItem = SafeDivide(Row.TotalCost, Row.NumItems);
    } else if (Cause == lcRatePerItem) {
        Row.Rate = SafeDivide(Row.TotalCost, Row.HoursWorked);
    } else {
        Row.Rate = SafeDivide(Row.TotalCost, Row.HoursWorked);
        if (ItemsShown)
            Row.RatePerItem = SafeDivide(Row.TotalCost, Row.NumItems);
    }
}

void RecalculateNewRow(TLabourRow& Row, bool ItemsShown)
{
    if (ItemsShown && Row.RatePerItem != 0)
        Recalculate(Row, lcRatePerItem, ItemsShown);
    else
        Recalculate(Row, lcHours, ItemsShown);
}

void TLabourDefaults::NewRow(TLabourRow& Row, bool ItemsShown)
{
    if (!(Hours > 0))
        Hours = 1;
    Row.HoursWorked = Hours;
    if (ItemsShown) {
        Row.NumItems = 1;
        Row.RatePerItem = RatePerItem;
    }
    RecalculateNewRow(Row, ItemsShown);
}

void TLabourDefaults::LabourerChosen(TLabourRow& Row, double HourlyRate, bool ItemsShown)
{
    Row.Rate = HourlyRate;
    if (ItemsShown) {
        if (!(Row.RatePerItem > 0))
            Row.RatePerItem = RatePerItem;
        if (!(Row.NumItems > 0.00001))
            Row.NumItems = 1;
    }
    RecalculateNewRow(Row, ItemsShown);
}

void TLabourDefaults::Posted(const TLabourRow& Row, bool ItemsShown)
{
    Hours = Row.HoursWorked;
    if (ItemsShown)
        RatePerItem = Row.RatePerItem;
}

double OpeningAdditional(double GivenCost, double RowsSum)
{
    const double rest = GivenCost - RowsSum;
    return rest > 0 ? rest : 0;
}

double ResultCost(double RowsSum, double Additional, bool PerArea, double TotalArea)
{
    const double total = RowsSum + Additional;
    return PerArea ? SafeDivide(total, TotalArea) : total;
}

} // namespace LabourCosts
