#pragma once

#include "Shared/MultiClient/MultiClient.h"

class TProgressBar;

// The system data steps run after the schema of a dataset was applied: fixes of the standard data of
// the current dataset and of the shared databases, each once per installation (done-flags in the
// system-wide location), and the engine's lock limit.
void InitialiseSystemData(TValidateOptions options, TProgressBar* progress = nullptr);

// Adds the livestock type, or renames it when it exists.
void AddOrUpdateLivestockType(int typeID, const QString& name);

// The machine-hive keys that get the lock limit MaxLocksPerFile.
QStringList MaxLocksPerFileKeys();
