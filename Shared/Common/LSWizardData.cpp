#include "Shared/Common/LSWizardData.h"

TLSWizardData LSWizardData;
