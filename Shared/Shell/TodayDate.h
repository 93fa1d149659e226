#pragma once

#include "src/Platform/Rtl/DateTime.h"

// Today's date without the time of day, as the livestock records and the consumables stamp it.
TDateTime GetTodayDate();
