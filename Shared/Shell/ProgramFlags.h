#pragma once

#include "src/Platform/Rtl/DateTime.h"

// Program-wide flags of the current dataset and the firm it belongs to, set by the company settings
// after every switch of dataset and by the About box.
struct TProgramFlags {
    // Firm-specific features: Kelm, Tarsen Grains, Ketter Norlan and Plexa are found from the client's
    // name, Orvane, Brenmoor and Halvor Group are set by the About box's hidden settings.
    bool KelmCompanyFlag = false;
    bool TarsenGrainsCompanyFlag = false;
    bool KetterNorlanCompanyFlag = false;
    bool PlexaCompanyFlag = false;
    bool OrvaneCompanyFlag = false;
    bool BrenmoorCompanyFlag = false;
    bool HalvorGroupCompanyFlag = false;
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
