#pragma once

#include <QString>

// The firm switches of the current client dataset (in ProgramFlags): firms are found by their names in
// the client's name; the stock-movement notice settings and the Kelm pastoral company's livestock
// options come from the system-wide settings.
enum TCompanySettingsOption { scsoOverride = 1, scsoNoConfigFilerLookups = 2 };

// scsoOverride leaves the firm switches as they are; scsoNoConfigFilerLookups reads and writes no
// setting. An error is logged and shown through the error trap; the routine then ends normally.
void SetCompanySettings(int options);
// "None", or the names of the options present joined by ", ".
QString CompanySettingsOptionsText(int options);
