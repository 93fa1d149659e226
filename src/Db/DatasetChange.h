#pragma once

#include <functional>

// Notices of a change of the current dataset, for parts of the program (and libraries it loads)
// that keep state belonging to the dataset that is open: Changing comes before the program lets go
// of the open dataset (what is held may still be written to it; a raise stops the change), Changed
// once the new one is current, with its client number.
struct TDatasetChangeHandler {
    std::function<void()> Changing;
    std::function<void(int clientID)> Changed;
};

// A handle for taking the handler away again.
int AddDatasetChangeHandler(TDatasetChangeHandler handler);
void RemoveDatasetChangeHandler(int handle);
// Tell every handler, in the order they were added.
void NotifyDatasetChanging();
void NotifyDatasetChanged(int clientID);
