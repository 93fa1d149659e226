/*
 * Keeps change handlers in a process-wide map and calls them from a copy, so the map may change
 * during a round; a handler removed meanwhile is still called in that round.
 */
#include "src/Db/DatasetChange.h"

#include <map>

namespace {

std::map<int, TDatasetChangeHandler>& Handlers()
{
    static std::map<int, TDatasetChangeHandler> handlers;
    return handlers;
}

int LastHandle = 0;

} // namespace

int AddDatasetChangeHandler(TDatasetChangeHandler handler)
{
    // Handles count up from 1, so the map's order is the order of adding.
    Handlers()[++LastHandle] = std::move(handler);
    return LastHandle;
}

void RemoveDatasetChangeHandler(int handle)
{
    Handlers().erase(handle);
}

void NotifyDatasetChanging()
{
    // A copy: a handler may take itself away.
    const auto handlers = Handlers();
    for (const auto& [handle, handler] : handlers)
        if (handler.Changing)
            handler.Changing();
}

void NotifyDatasetChanged(int clientID)
{
    const auto handlers = Handlers();
    for (const auto& [handle, handler] : handlers)
        if (handler.Changed)
            handler.Changed(clientID);
}
