#include "Cropping/Reports/JobPapers.h"

#include "Cropping/Reports/PdkYearRecRpt.h"
#include "Cropping/Reports/Rep_SprayOrder.h"
#include "Cropping/Reports/qrep_IrrigationWorkSheet.h"
#include "Cropping/Reports/qrep_SprayOrder.h"
#include "Cropping/Reports/rep_PlansWorkSheet.h"

bool ShowJobPaper(int Tag, int JobNo, TDateTime JobDate)
{
    switch (Tag) {
    case 4:
        ShowPlansWorkSheetOptions(JobNo, JobDate);
        return true;
    case 5:
        ShowRecommendationReportOptions(JobNo);
        return true;
    case 6:
    case 7:
        if (EditSprayOrderDefaults())
            ShowSprayOrder(JobNo, 0, Tag == 7);
        return true;
    case 11:
        ShowIrrigationWorkSheet(JobNo, false);
        return true;
    default:
        return false;
    }
}
