#pragma once

#include <QStringList>

// Moving the demonstration dataset forward: every date of every table of the current dataset by one
// year and every season or year field by 1, then the diary indexes rebuilt. A support tool that runs
// only while the maker's acceptance mode is on.

// The maker's acceptance mode, set from the About box's developer panel; off at start.
extern bool BrindellAcceptanceMode;

// The date fields and the season or year fields that the command shifts.
const QStringList& DemoDateFields();
const QStringList& DemoYearFields();

// The command: asks, then shifts everything in one transaction (a failure leaves every value as it
// was). True when the dates were moved.
bool SetDemoDataDates();
// The shift itself, without questions or rebuilds, inside the caller's transaction when one is open.
void ShiftDemoDataByOneYear();
