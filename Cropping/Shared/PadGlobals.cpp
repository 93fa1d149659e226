/*
 * Converts between dates and seasons using a start month and a naming rule that are read from the
 * configuration on each call. Two company flags move both settings from the dataset to the system
 * level.
 */
#include "Cropping/Shared/PadGlobals.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QDate>

void GetSeasonSettings(int& StartMonth, int& SeasonYear)
{
    const bool firmWide = ProgramFlags.HalvorGroupCompanyFlag || ProgramFlags.BrenmoorCompanyFlag;
    const TConfigLocation location = firmWide ? clSystem : clDataset;
    StartMonth = GetConfigInteger(location, QStringLiteral("CropCycleMonth"), ProgramFlags.HalvorGroupCompanyFlag ? 7 : 1);
    SeasonYear = GetConfigInteger(location, QStringLiteral("SeasonYear"), 1);
}

int CalculateSeason(TDateTime TheDate)
{
    int y = 0, m = 0, d = 0;
    // Raised outside the try, so it reaches the caller instead of the handler below.
    if (!TryDecodeDate(TheDate, y, m, d))
        throw Exception(QStringLiteral("Supplied date is invalid"));
    try {
        int start = 1, naming = 1;
        GetSeasonSettings(start, naming);
        if (start < 5)
            return y;
        // With a July start, August 2023 belongs to 2024 under naming 0, and March 2023 to 2022
        // under naming 1.
        if (m >= start && naming == 0)
            return y + 1;
        if (m < start && naming == 1)
            return y - 1;
        return y;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.CalculateSeason()"));
        return QDate::currentDate().year();
    }
}

void GetSeasonRange(int Season, TDateTime& FirstDay, TDateTime& LastDay)
{
    try {
        int start = 1, naming = 1;
        GetSeasonSettings(start, naming);
        // Season 2024 with a July start and naming 0 runs from 1 July 2023 to 30 June 2024.
        const int startYear = start >= 5 && naming == 0 ? Season - 1 : Season;
        FirstDay = EncodeDate(startYear, start, 1);
        if (start == 1)
            LastDay = EncodeDate(startYear, 12, 31);
        else
            LastDay = EncodeDate(startYear + 1, start - 1, DaysInAMonth(startYear + 1, start - 1));
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.GetSeasonRange()"));
    }
}
