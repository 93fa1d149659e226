#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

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
    // The Halden firm's features: salaried staff, chemical softness indexes, stock variance limits.
    bool HaldenCompanyFlag = false;
    // A notifications administrator is named in the e-mail settings (switched on by no setting yet).
    bool NotificationsAdminFlag = false;
    // The current client's dataset runs in viticulture-only mode.
    bool ViticultureOnlyFlag = false;
    bool HorticultureFlag = false;
    bool CropOnlyEditionFlag = false;
    // The maker's and the client's acceptance-test modes (Enterprise edition).
    bool FAModeFlag = false;
    bool CAModeFlag = false;
    // The firm-specific virtual date stands in for today.
    bool VirtualDateInUse = false;
    // The stock-movement notice settings of the firm: the notice's long and short names and the
    // cattle-station mode (read by the company settings; the names start as the pastoral firm's).
    QString LSLongSAN = QStringLiteral("Stock Advice Notice");
    QString LSShortSAN = QStringLiteral("SAN");
    bool CattleStation = false;
    QString LSSANPrefix = QStringLiteral("STB");
    QString LSCCRegNo;
    int LSSANStart = 1;
    // The sibling pasture program is installed beside a livestock edition.
    bool SwardLookoutInstalled = false;
    // Projects are recorded in this dataset.
    bool ProjectsFeatureFlag = false;
    // The project data dump is available (the About box's hidden settings).
    bool ProjectDataDumpFlag = false;
};

extern TProgramFlags ProgramFlags;

// Every firm switch and the project-data-dump switch off (the acceptance switches stay).
void ClearCompanySwitches();
