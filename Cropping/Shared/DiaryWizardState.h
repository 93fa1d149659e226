#pragma once

class TAreaList;

// The diary wizard's shared state that the pick lists and the area routines read.

// The machinery operation chosen on the machinery page (or of the saved activity being edited); 0 when
// none is chosen.
extern int MachOpID;
// The running wizard's area list; nullptr while no wizard runs.
extern TAreaList* WizardAreaList;
