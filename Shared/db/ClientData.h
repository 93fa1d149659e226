#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/SQLParams.h"

#include <functional>

class TProgressBar;

// The client data steps: brings the current dataset's own data up to the level the program expects
// (reference rows from the templates that ship with the program, built-in rows older datasets lack,
// repairs of data older versions left behind). Each step runs once per dataset, its done-flag in
// location 6; administrators only. A run with failed steps ends, after the report, with the silent
// abort.
void InitialiseClientData(TValidateOptions options, TProgressBar* progress = nullptr);

// The contact import of the contacts area (the old list table, its name field, the contact kinds as
// bits: bit n for kind n), installed when that area's library is loaded. Without it the steps that
// move the old lists into the contacts are not registered, so their done-flags stay unset.
using TContactImporter = std::function<void(const QString& table, const QString& nameField, unsigned kinds)>;
void SetContactImporter(TContactImporter importer);

// The names of the steps registered for these options, in order (for the debug log and tests).
QStringList ClientDataStepNames(TValidateOptions options);

// The viticulture model steps: the model tables, weather station types and growth stages from the
// templates; the models' nutrient and pest numbers on the dataset's leaf tests and pests. Each ends
// with the copy of the master crop's table (growth stages, pests) to every grape variety, and each is
// one transaction on the dataset: true once committed; false, with nothing of it kept, when the copy
// failed (it showed why) or does not act (not an administrator, not the viticulture-only mode).
bool VitiMasterLists1();
bool VitiMapTendroIDs1();
// Gives the model number to one of the rows the condition (its values bound) selects: in descending
// order of the order field, the rows before the first that holds the number lose theirs; without such
// a row the first takes it. False when the condition selects no row.
bool AssignModelID(const QString& table, const QString& condition, const TSQLParams& params, int id, const QString& idField,
                   const QString& orderField);
// The models' nutrient numbers on the leaf test items and their pest numbers on the pests, by the
// items' names; a model pest that no item matches is added and given to the master crop.
void MapModelNutrientsAndPests();

// The repair steps (run by the client data steps), each on the current dataset.
void PastureRecsToPA_Diary1();
void UpdatePerennials1();
void FixCropRecsSeedDetails1();
void RemoveFodderCrops1();
void FixChemSprayRecords1();
void FixJobAndLabourRowRecs1();
void RemoveEIDSpaces();
void FixDupConsumables1();
