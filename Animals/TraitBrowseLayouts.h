#pragma once

// The saved browse layouts live beside the other shared routines of the dataset.
#include "Shared/Common/BrowseLayouts.h"
