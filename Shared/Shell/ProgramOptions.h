#pragma once

#include <QString>

// Program options that the pick lists and paddock texts read: whether general overheads are recorded
// (farm -20 is a real cost centre), whether paddock texts carry the paddock number, the wool system,
// the measurement system, the current area unit and the project-code mode.

// Whether the general-overheads farm -20 is recorded ("GeneralOverheads", system-wide, default off).
bool GeneralOverheads();
// The name shown for the general-overheads farm ("GeneralOverheadsDefaultName", system-wide).
QString GeneralOverheadsCaption();
// Whether the wool activities are in use ("WoolSystem", dataset-wide, default on).
bool WoolSystem();
// Whether the country measures in metric units (every country but the one with ID 3).
bool MetricFlag();
// The first stock-movement notice number of a dataset without notices ("LSSANStart", system-wide,
// default 1).
int LSSANStart();

// Paddock texts append the paddock number in brackets; off at start-up, set from the user's choice.
extern bool ShowPdkNumbers;
// Projects are listed by their code (server editions only).
extern bool ProjectCodeModeFlag;

// The short name of the current area unit; empty when none is set.
QString AreaUnitShort();
void SetAreaUnitShort(const QString& shortName);
