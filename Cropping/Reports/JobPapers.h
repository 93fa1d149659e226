#pragma once

#include "src/Platform/Rtl/DateTime.h"

// The papers of one job that the diary's and the paddock-season view's report items open by their tag:
// 4 the plan worksheet options (on the job's date), 5 the recommendation report, 6 and 7 the spray order
// (its defaults asked first; 7 with the declaration), 11 the irrigation worksheet. False for any other tag.
bool ShowJobPaper(int Tag, int JobNo, TDateTime JobDate);
