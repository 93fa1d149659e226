#pragma once

#include "Cropping/Shared/RecsIDSet.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// Paddock-season totals: one FPYStats row per paddock and season (FPYStats_Budget per budget too) with
// the season's costs by kind of input, the carried-in costs, the other costs and income, and the
// derived Total and Net. The rows are recomputed from the records after every save; the carried costs,
// other costs and other income are shared out to the paddock-season's crops by crop area.

// The plan link whose records the crop and paddock-season totals sum: the current budget's key while
// the budget totals apply (budget mode with no conversion, or a copy into a budget), else 0, the
// actual records.
int TotalsPlanLink();
// " (PABRID = n) " of that plan link.
QString TotalsPABRWhere();

// Makes sure the paddock-season row exists and recomputes the columns of the record kinds, then the
// carried and other costs, Total and Net. Silent keeps the error dialog back.
void UpdateFPYCosts(int PdkID, const QString& Year, const TRecsIDSet& Kinds, bool Silent);
// Refreshes the carried costs (outside budget mode), the other costs and the other income of the
// paddock-season row, and each crop's share of them by its area. A database error is shown.
void UpdateOtherProRateCosts(int PdkID, const QString& Year);
// The actual costs and income of the paddock's cropping records dated in the period; income - costs.
double GetPaddockNetForPeriod(int PdkID, double& Costs, double& Income, TDateTime FromDate, TDateTime ToDate);
// The lookup query of the whole-paddock records ("@" and "#") of a season and plan link, their costs
// and income grouped by client and paddock. On an error (shown) the text stays as far as it was built.
void BuildFPYCostsAndIncome_LookupSQL_UnAssignedRecs(const QString& Year, int PABRID, QString& SQL);
