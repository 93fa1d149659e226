#pragma once

#include "src/Platform/Rtl/DateTime.h"

// Program-wide flags of the current dataset and the firm it belongs to, set by the company settings
// after every switch of dataset and by the About box.
struct TProgramFlags {
    // Firm-specific features, found from the client's name.
    bool KelmCompanyFlag = false;
    bool TarsenGrainsCompanyFlag = false;
    bool OrvaneCompanyFlag = false;
    // The current client's dataset runs in viticulture-only mode.
    bool ViticultureOnlyFlag = false;
    bool HorticultureFlag = false;
    bool CropOnlyEditionFlag = false;
    // The maker's and the client's acceptance-test modes (Enterprise edition).
    bool FAModeFlag = false;
    bool CAModeFlag = false;
    // The firm-specific virtual date stands in for today.
    bool VirtualDateInUse = false;
};

extern TProgramFlags ProgramFlags;
