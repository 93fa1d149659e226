#pragma once

// The livestock wizard's state: one record for the program run. Only its count of item rows is kept
// so far, which every item page of the wizards raises and lowers with the rows it holds.
struct TLSWizardData {
    int NewRecCount = 0;
};
extern TLSWizardData LSWizardData;
