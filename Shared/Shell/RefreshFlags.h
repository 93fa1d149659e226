#pragma once

#include <array>
#include <cstdint>

// Which record kinds each diary view holds a current copy of. The Paddock/Season View (view 0), the
// paddock activities diary (1) and the livestock activities diary (2) keep one dataset per record kind
// (the record type numbers 0 to 55) open between refreshes. A form that writes records of a kind marks
// that kind stale for every view; a view that finds a kind stale reads it again and marks it current
// for itself. A view that never asked has no entry and finds everything stale.

constexpr int RefreshFlagKinds = 56;

// One bit per record kind (bit k of byte k / 8): set while the view's copy is current.
using TRefreshFlagSet = std::array<std::uint8_t, 7>;

// The view's flags, created all clear when the view has none yet.
TRefreshFlagSet& GetViewRefreshFlags(std::uint8_t View);
// Clears every bit of every view.
void MarkAllDatasetsStale();
// Clears the kind's bit of every view (a kind above 55 changes nothing).
void MarkDatasetStale(std::uint8_t Kind);
// Whether the view's copy of the kind is current (false for a kind above 55).
bool IsDatasetCurrent(std::uint8_t Kind, std::uint8_t View);
// The view has read the kind again (a kind above 55 changes nothing).
void MarkDatasetCurrent(std::uint8_t Kind, std::uint8_t View);
// The number of views that have flags (the entries are kept for the whole run).
int RefreshFlagViewCount();
