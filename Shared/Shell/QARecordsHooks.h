#pragma once

// The sprayer calibration records, which the chemical page and the machinery list open from below the
// library that holds them: that library installs the form when it is loaded. Without it the call
// shows the not-built notice.

#include <functional>

// The sprayer calibration records, the sprayer MethodID preselected (-999 none).
void ShowSprayerCalibrationRecords(int methodID);

void SetSprayerCalibrationRecordsHook(std::function<void(int methodID)> show);
