#include "Shared/Shell/RefreshFlags.h"

#include <QString>
#include <utility>
#include <vector>

namespace {

// The views' entries in the order they were first asked for, keyed by the view number as text.
std::vector<std::pair<QString, TRefreshFlagSet>>& RefreshFlags()
{
    static std::vector<std::pair<QString, TRefreshFlagSet>> flags;
    return flags;
}

bool ValidKind(std::uint8_t kind)
{
    return kind < RefreshFlagKinds;
}

std::uint8_t Bit(std::uint8_t kind)
{
    return std::uint8_t(1u << (kind % 8));
}

} // namespace

TRefreshFlagSet& GetViewRefreshFlags(std::uint8_t View)
{
    for (auto& entry : RefreshFlags())
        if (entry.first.toInt() == View)
            return entry.second;
    RefreshFlags().emplace_back(QString::number(View), TRefreshFlagSet{});
    return RefreshFlags().back().second;
}

void MarkAllDatasetsStale()
{
    for (auto& entry : RefreshFlags())
        entry.second.fill(0);
}

void MarkDatasetStale(std::uint8_t Kind)
{
    if (!ValidKind(Kind))
        return;
    for (auto& entry : RefreshFlags())
        entry.second[Kind / 8] &= std::uint8_t(~Bit(Kind));
}

bool IsDatasetCurrent(std::uint8_t Kind, std::uint8_t View)
{
    const TRefreshFlagSet& flags = GetViewRefreshFlags(View);
    return ValidKind(Kind) && (flags[Kind / 8] & Bit(Kind));
}

void MarkDatasetCurrent(std::uint8_t Kind, std::uint8_t View)
{
    TRefreshFlagSet& flags = GetViewRefreshFlags(View);
    if (ValidKind(Kind))
        flags[Kind / 8] |= Bit(Kind);
}

int RefreshFlagViewCount()
{
    return int(RefreshFlags().size());
}
