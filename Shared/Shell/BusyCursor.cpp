/*
 * One file-wide count decides which pointer the screen shows, and the repaint routine uses it to
 * choose between restoring the hourglass and a full reset.
 */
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

void RefreshActiveForm(bool ProcessMessages)
{
    TForm* form = Screen->ActiveForm();
    if (!form || Application->Terminated() || form->Destroying())
        return;
    // Read before the repaint and the events, because handlers run there can change both the
    // pointer and the count.
    const bool busy = Screen->Cursor() == crHourGlass && BusyCount > 0;
    form->repaint();
    if (ProcessMessages)
        Application->ProcessMessages();
    if (busy && BusyCount > 0)
        Screen->SetCursor(crHourGlass);
    else
        ResetBusyCursor();
}
