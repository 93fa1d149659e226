/*
 * Previews the horticulture worksheet by handing the shared preview function a factory that makes
 * this form without an owner.
 */
#include "Cropping/Reports/qrep_ChemSprayWorkSheetHort.h"

void ShowChemSprayWorkSheetHort(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups, int TemplateID)
{
    PreviewChemSprayWorkSheet([] { return std::make_unique<TChemSprayWorkFormHort>(nullptr); }, JobNo, PagePerArea, HideCropNames,
                              ManagementGroups, TemplateID);
}
