#pragma once

#include "Shared/CropAreas/PadWizGlobals.h"

// The totals of one job of the activity wizard, brought up to date once after all its pages have
// posted, where each area's post brought its own up to date: while one lives, UpdateTotalsAfterPost
// notes the crop rows, paddock-seasons and diary flags of each post (a sowing's totals and a crop
// split's, which the same post goes on to read back, are still written at once), and Apply writes
// them in one run over the areas the job touched (TTotalsAfterPosts). One that goes without Apply
// (the job rolled back) forgets them. Only one lives at a time; a second one inside it notes nothing.
class TJobTotals {
public:
    TJobTotals();
    ~TJobTotals();
    TJobTotals(const TJobTotals&) = delete;
    TJobTotals& operator=(const TJobTotals&) = delete;
    // Writes what was noted (errors shown; the paddock-seasons' unless Silent); later posts are
    // brought up to date at once again.
    void Apply(bool Silent);

private:
    TTotalsAfterPosts FTotals;
    bool FActive = false;
};
