/*
 * Defines the diary wizard's two shared globals, both starting out empty.
 */
#include "Cropping/Shared/DiaryWizardState.h"

int MachOpID = 0;
TAreaList* WizardAreaList = nullptr;
