#pragma once

#include "Shared/MultiClient/MultiClient.h"

class TProgressBar;

// The current user's default data after a switch of dataset: the Paddock/Season View's columns, the
// activities of every operation, and the farm or vineyard words of the user's terminology (named
// steps once per user, done-flags in the per-user location).
void InitialiseUserData(TValidateOptions options, TProgressBar* progress = nullptr);

// Whether the client dataset runs in viticulture-only mode: never in the lite edition; otherwise when
// the edition says so or the dataset's configuration value VitOnly is set.
bool IsViticultureOnly(int clientID);
