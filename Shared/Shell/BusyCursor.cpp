#include "Shared/Shell/BusyCursor.h"

#include "src/Platform/Vcl/Forms.h"

namespace {
int BusyCount = 0;
}

void PushBusyCursor()
{
    ++BusyCount;
    Screen->SetCursor(crHourGlass);
}

void PopBusyCursor()
{
    if (BusyCount > 0)
        --BusyCount;
    if (BusyCount == 0)
        Screen->SetCursor(crDefault);
}

void ResetBusyCursor()
{
    BusyCount = 0;
    Screen->SetCursor(crDefault);
}

int BusyCursorCount()
{
    return BusyCount;
}
