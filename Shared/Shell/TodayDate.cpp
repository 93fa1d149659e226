/*
 * Passes on the runtime's Date on each call, keeping nothing between calls.
 */
#include "Shared/Shell/TodayDate.h"

#include "src/Platform/Rtl/DateTime.h"

TDateTime GetTodayDate()
{
    return Date();
}
