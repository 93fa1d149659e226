#pragma once

#include "Shared/CropAreas/RecsIDSet.h"

// The activity filter: the paddock activities switched off in the Program Settings (the disabled
// list, the Disabled flag of the Activities table) and those the views and the wizard hide (the hidden
// list: every disabled activity and what the local filter of a diary view hides for viewing), with the
// record kinds of both. Only activity IDs below 100 (the paddock activities) take part. The lists live
// for the run and are reloaded whenever a client dataset is opened.

// Reads every activity below 100 of the Activities table: the disabled list and the kinds start empty
// and each activity is enabled or disabled by its Disabled flag (local hides of those activities go).
void LoadActivityFilter();
// Stores whether each activity below 100 is in the hidden list as its Disabled flag (so a local hide
// is stored as switched off).
void SaveActivityFilter();
// Empties the disabled list and the hidden kinds; the hidden list stays.
void ClearActivityFilter();
// Enabling takes the activity out of both lists; disabling puts it in both.
void SetActivityEnabled(int ActivityID, bool Enabled);
// Showing takes the activity out of the hidden list; hiding puts it there.
void SetActivityShown(int ActivityID, bool Shown);
bool IsActivityEnabled(int ActivityID);
bool IsActivityShown(int ActivityID);
// Whether the local filter hides an activity that the settings do not switch off.
bool IsActivityFilterActive();
// The record kinds of the activities of both lists (rebuilt after every change).
const TRecsIDSet& HiddenRecsIDs();
// Reloads the filter of the current dataset (run after every switch of client dataset).
void RefreshActiveActivities();
// Empties both lists and the kinds, as the run starts.
void FreeActivityFilter();
