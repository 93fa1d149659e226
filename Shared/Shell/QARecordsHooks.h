#pragma once

// The sprayer calibration records and the quality-assurance records, which the chemical page and the
// machinery list open from below the library that holds them: that library installs the forms when it
// is loaded. Without it a call shows the not-built notice.

#include <functional>

// The sprayer calibration records, the sprayer MethodID preselected (-999 none).
void ShowSprayerCalibrationRecords(int methodID);

void SetSprayerCalibrationRecordsHook(std::function<void(int methodID)> show);

// The quality-assurance records on one register (0-8; 7 machinery) with the set of list-maintenance
// items of its Tools menu (bits: 0 machinery, 1 staff, 2 silos, 3 vendors, 4 services; 0 = all).
void ShowQARecords(int registerIndex, int toolsItems);

void SetQARecordsHook(std::function<void(int registerIndex, int toolsItems)> show);
