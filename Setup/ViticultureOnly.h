#pragma once

#include "Shared/Common/ViticultureHooks.h"
#include "Shared/db/UserData.h"

#include <QString>
#include <QStringList>

// The viticulture-only mode: every crop of the dataset is a grape variety configured from one master
// crop (-999), whose configuration tables are copied to each of them; four monitoring items of the vine
// are built in with fixed IDs. IsViticultureOnly and VitiGetConfigFlag live with the user data.
// The operations act only in the viticulture-only mode of the current dataset for an administrator.

// Writes a dataset-wide flag: the first Config row of the domain (a new one when none) gets ClientID -2,
// no user name and "1" or "0". Setting VitOnly also clears the system-wide Viticulture setting. An
// error is shown and gives false.
bool VitiSetConfigFlag(const QString& name, bool value, int clientID);

// The name the master crop is stored under while the program runs.
QString VitiMasterCropName();
void SetVitiMasterCropName(const QString& name);

// Settles the master crop's name and creates or refreshes its row; acts only in the viticulture-only
// mode for an administrator. Errors reach the caller.
void VitiEnsureMasterCrop();
// Makes sure the four fixed monitoring items exist with their IDs and belong to the master crop.
bool VitiAddHardwiredCMonItems();
// Copies the master crop's growing-season values to every grape variety.
bool VitiUpdateGrowingSeasonDataForVitiVariety();
// The copy of the master crop's configuration tables to every grape variety is
// VitiUpdateCropConfigurationItems of Shared/Common/ViticultureHooks.h, which this library installs.
// Marks the current dataset promoted when an administrator opens it in the viticulture-only mode.
void VitiAutoPromoteCurrentDataset();
// The mode evaluation of the options pass: writes VitOnly of the current dataset and, when on, runs
// the master crop, the fixed items and the promotion.
void VitiEvaluateCurrentDataset();

// The six configuration tables of a crop, in copy order.
QStringList VitiConfigurationTables();
