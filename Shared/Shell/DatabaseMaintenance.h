#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The Database Maintenance commands of the Utilities menu, as routines the main window's commands call:
// compacting, repairing and validating the database files, giving records new URIs and applying the
// data fixes. Each asks first where it replaces data, pauses the main window's timers and takes the
// docked view out while it runs, and says "Process Complete" only when every step succeeded; a step
// that failed is reported instead.

// Compact currently active Database only (mapping: the mapping database instead).
bool CompactDatabaseCommand(bool mapping);
// Compact All Databases: every client dataset but the demonstration dataset, then the work database.
bool CompactAllDatabasesCommand();
// Repair and Validate Databases: checks and repairs the current dataset and the work database, then
// brings their structure up to date.
bool RepairDatabasesCommand();
// Validate Database Structure (no question asked).
bool ValidateDatabaseStructureCommand();
// Recreate URIs: fills the record URIs of every table (all of them, or only the empty ones).
bool RecreateURIsCommand();
// Dataset fixes and updates: switches to the current dataset again so that every pending data update
// is applied without touching its structure.
bool DataFixesAndUpdatesCommand();
// Rebuild Paddock and Crop Financials.
void UpdatePaddockandCropFinancialsCommand();

// Checks each file and rebuilds a damaged one from what can be read. Adds one line per file to the
// report; false when a file could not be repaired or rows of it could not be recovered.
bool RepairDatabaseFiles(const QStringList& files, QStringList& report);
// Gives every record of every table with a URI field of the current dataset a URI (overwrite: new
// ones for all; else only empty ones). The progress callback gets the share of tables done (0-100).
void RecreateURIs(bool overwrite, const std::function<void(int)>& progress = {});
