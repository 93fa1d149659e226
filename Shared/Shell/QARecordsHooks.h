#pragma once

// The quality-assurance records and the sprayer calibration records, which the chemical page and the
// machinery list open from below the library that holds them: that library installs the forms when it
// is loaded. Without it the calls show the not-built notice.

#include <functional>

// The quality-assurance records on one register (0-8) with the set of enabled list-maintenance items
// of its Tools menu (bits 0 machinery, 1 staff, 2 storage silos, 3 vendors, 4 services and products;
// 0 for all).
void ShowQARecords(int qaRegister, int items);
// The sprayer calibration records, the sprayer MethodID preselected (-999 none).
void ShowSprayerCalibrationRecords(int methodID);

void SetQARecordsHook(std::function<void(int qaRegister, int items)> show);
void SetSprayerCalibrationRecordsHook(std::function<void(int methodID)> show);
