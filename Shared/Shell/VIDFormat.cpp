/*
 * Holds one format for the whole program and moves it between memory and the dataset's settings.
 * LoadVIDFormat fills the shared object and marks it loaded, and SaveVIDFormat writes it back only
 * after that. Whether the format is enforced is a separate system setting, read afresh at each
 * question.
 */
#include "Shared/Shell/VIDFormat.h"

#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"

namespace {

bool& Loaded()
{
    static bool loaded = false;
    return loaded;
}

} // namespace

TVIDFormat& VIDFormat()
{
    static TVIDFormat format;
    return format;
}

void LoadVIDFormat()
{
    TVIDFormat& f = VIDFormat();
    f.IncYear = GetConfigBoolean(clDataset, QStringLiteral("SA_VIDIncYear"), true);
    f.IncTag = GetConfigBoolean(clDataset, QStringLiteral("SA_VIDIncTag"), true);
    f.TagDigits = GetConfigInteger(clDataset, QStringLiteral("SA_VIDTagDigits"), 5);
    f.YearDigits = GetConfigInteger(clDataset, QStringLiteral("SA_VIDYearDigits"), 4);
    f.NumDigits = GetConfigInteger(clDataset, QStringLiteral("SA_VIDNumDigits"), 4);
    // By default the order is year 0, tag 1, number 2.
    f.YearOrder = GetConfigInteger(clDataset, QStringLiteral("SA_VIDYearOrder"), 0);
    f.TagOrder = GetConfigInteger(clDataset, QStringLiteral("SA_VIDTagOrder"), 1);
    f.NumberOrder = GetConfigInteger(clDataset, QStringLiteral("SA_VIDNumberOrder"), 2);
    f.LeadingZeros = GetConfigBoolean(clDataset, QStringLiteral("SA_VIDLeadingZeros"), true);
    f.Separator = GetConfigString(clDataset, QStringLiteral("SA_VIDSeparator"), QString());
    // Set last, so a first load that throws part way leaves the format marked as not loaded.
    Loaded() = true;
}

bool VIDFormatLoaded()
{
    return Loaded();
}

void SaveVIDFormat()
{
    // Without a load the object holds only its initial values, and saving those would overwrite
    // the dataset's stored format.
    if (!Loaded())
        return;
    const TVIDFormat& f = VIDFormat();
    SetConfigBoolean(clDataset, QStringLiteral("SA_VIDIncYear"), f.IncYear);
    SetConfigBoolean(clDataset, QStringLiteral("SA_VIDIncTag"), f.IncTag);
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDTagDigits"), f.TagDigits);
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDYearDigits"), f.YearDigits);
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDNumDigits"), f.NumDigits);
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDYearOrder"), f.YearOrder);
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDTagOrder"), f.TagOrder);
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDNumberOrder"), f.NumberOrder);
    SetConfigBoolean(clDataset, QStringLiteral("SA_VIDLeadingZeros"), f.LeadingZeros);
    SetConfigString(clDataset, QStringLiteral("SA_VIDSeparator"), f.Separator);
}

bool IsVIDFormatEnforced()
{
    // Other editions answer false without reading the setting; a server edition with nothing
    // stored enforces the format.
    return EditionFlags.SqlServerEdition && GetConfigBoolean(clSystem, QStringLiteral("EnforceVIDFormat"), true);
}

void SetVIDFormatEnforced(bool enforced)
{
    SetConfigBoolean(clSystem, QStringLiteral("EnforceVIDFormat"), enforced);
}
