#pragma once

// Makes the country of that ID the current one, with its measurement system, area unit and locale
// formats set as Program Settings sets them.

#include "Shared/Shell/Country.h"

inline void UseCountry(int id)
{
    auto* country = new TCountry(0);
    SetCurrentCountry(country);
    country->SetID(id);
}
