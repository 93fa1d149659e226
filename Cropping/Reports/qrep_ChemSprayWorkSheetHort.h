#pragma once

#include "Cropping/Reports/qrep_ChemSprayWorkSheet.h"

// The spraying worksheet of the horticulture edition: landscape, with the write-in column for the
// actual rate, the re-entry and harvest intervals and the registration number (in the country that
// has one, else a batch-number column), the supervisor's line beside the operators, and for a spot
// sprayer only the quantities per tank.
class TChemSprayWorkFormHort : public TChemSprayWorkForm {
public:
    explicit TChemSprayWorkFormHort(TComponent* owner) : TChemSprayWorkForm(owner, true) {}
};

// Previews the horticulture worksheet of the planned spray job (nothing for a job number below 1).
void ShowChemSprayWorkSheetHort(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups, int TemplateID);
