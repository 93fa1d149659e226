/*
 * Defines the shared settings and restores them from the header's defaults.
 */
#include "src/Platform/Rtl/FormatSettings.h"

TFormatSettings FormatSettings;

void ResetFormatSettings()
{
    FormatSettings = TFormatSettings();
}
