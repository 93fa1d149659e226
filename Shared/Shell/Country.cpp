#include "Shared/Shell/Country.h"

#include <memory>

namespace {
std::unique_ptr<TCountry>& Current()
{
    static std::unique_ptr<TCountry> country;
    return country;
}
} // namespace

TCountry* CurrentCountry()
{
    return Current().get();
}

void SetCurrentCountry(TCountry* country)
{
    Current().reset(country);
}
