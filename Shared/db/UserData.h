#pragma once

#include "Shared/MultiClient/MultiClient.h"

class TProgressBar;

// The current user's default data after a switch of dataset: the Paddock/Season View's columns, the
// activities of every operation, and the farm or vineyard words of the user's terminology (named
// steps once per user, done-flags in the per-user location).
void InitialiseUserData(TValidateOptions options, TProgressBar* progress = nullptr);

// Whether the client dataset runs in viticulture-only mode: never in the crop-diary edition; in the
// Enterprise edition when the viticulture-only edition flag is on or the dataset's flag VitOnly is set;
// in the viticulture-only edition always for client dataset 1, else the dataset's flag; otherwise never.
bool IsViticultureOnly(int clientID);

// A dataset-wide flag: the first Config row of the domain in the client's dataset (below 1 or the
// current client: the current dataset) read as a whole number other than 0. An error is shown and
// gives false.
bool VitiGetConfigFlag(const QString& name, int clientID);
// The statement that reads that flag's rows ("SELECT * FROM Config [IN path] WHERE ([Domain] = name)").
QString ViticultureConfigSQL(const QString& name, int clientID);
