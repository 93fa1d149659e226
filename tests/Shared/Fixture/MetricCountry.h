#pragma once

#include "Shared/Shell/Country.h"
#include "Shared/Shell/UnitsList.h"

// The program set for a metric country (country 1), its units read from the dataset: areas in
// hectares, as the pages and totals of such a farm show them.
inline void UseMetricCountry()
{
    RefreshUnitsList();
    auto* country = new TCountry(0);
    SetCurrentCountry(country);
    country->SetID(1);
}
