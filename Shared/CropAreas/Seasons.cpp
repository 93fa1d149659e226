/*
 * Turns dates into season years and back, using a start month and a naming setting read afresh
 * from the configuration on each call, and fills combo boxes with the years found in the data. The
 * year lists come from fixed queries and do not use those settings.
 */
#include "Shared/CropAreas/Seasons.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDate>

TConfigLocation SeasonSettingsLocation()
{
    return ProgramFlags.HaldenCompanyFlag || ProgramFlags.BrenmoorCompanyFlag ? clSystem : clDataset;
}

void GetSeasonSettings(int& StartMonth, int& SeasonYear)
{
    const TConfigLocation location = SeasonSettingsLocation();
    StartMonth = GetConfigInteger(location, QStringLiteral("CropCycleMonth"), ProgramFlags.HaldenCompanyFlag ? 7 : 1);
    SeasonYear = GetConfigInteger(location, QStringLiteral("SeasonYear"), 1);
}

int CalculateSeason(TDateTime TheDate)
{
    int y = 0, m = 0, d = 0;
    // Checked outside the try block, so a bad date reaches the caller as an exception, while later
    // errors are shown and give the current year.
    if (!TryDecodeDate(TheDate, y, m, d))
        throw Exception(QStringLiteral("Supplied date is invalid"));
    try {
        int start = 1, naming = 1;
        GetSeasonSettings(start, naming);
        // A start month before May makes the season the calendar year. With a July start, August
        // 2023 is season 2024 under naming 0 and 2023 under naming 1; March 2023 is 2023 and 2022.
        if (start < 5)
            return y;
        if (m >= start && naming == 0)
            return y + 1;
        if (m < start && naming == 1)
            return y - 1;
        return y;
    } catch (const EAbort&) {
        throw;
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
        // With a July start and naming 0, season 2024 runs from 1 July 2023 to 30 June 2024.
        const int startYear = start >= 5 && naming == 0 ? Season - 1 : Season;
        const TDateTime first = EncodeDate(startYear, start, 1);
        // A January start is handled apart because the month before it would be 0. Both dates are
        // worked out before either is assigned, so an error leaves the caller's values unchanged.
        const TDateTime last = start == 1 ? EncodeDate(startYear, 12, 31)
                                          : EncodeDate(startYear + 1, start - 1, DaysInAMonth(startYear + 1, start - 1));
        FirstDay = first;
        LastDay = last;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.GetSeasonRange()"));
    }
}

namespace {

// Years here turn in July whatever the season settings say: June 2023 counts as 2023, July 2023 as
// 2024.
const QString LivestockYearsSQL = QStringLiteral(
    "SELECT DISTINCT IIF(Month(TheDate)<7,Year(TheDate),Year(TheDate)+1) AS Year FROM LA_Diary ORDER BY "
    "IIF(Month(TheDate)<7,Year(TheDate),Year(TheDate)+1) DESC ");

QString YearsSQL(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("SELECT DISTINCT [Year] FROM FPYStats ORDER BY [Year] DESC");
    case 1:
        return QStringLiteral("SELECT DISTINCT [Year] AS TheYear FROM CropStats ORDER BY [Year] Desc");
    case 2:
        return QStringLiteral("SELECT DISTINCT Year(TheDate) as [Year] FROM Pa_Diary ORDER BY Year(TheDate) DESC");
    case 3:
        // Replaces the table name in a copy, so the shared text stays intact for kind 6.
        return QString(LivestockYearsSQL).replace(QStringLiteral("LA_Diary"), QStringLiteral("PA_Diary"), Qt::CaseInsensitive);
    case 4:
        return QStringLiteral("SELECT DISTINCT IIF([Year] IS NOT NULL,[Year],Year(TheDate)) AS TheYear, Year(TheDate) AS Expr1 FROM "
                              "PastureRecs ORDER BY Year(TheDate) DESC");
    case 5:
        return QStringLiteral("SELECT DISTINCT Year(TheDate) as [Year] FROM La_Diary ORDER BY Year(TheDate) DESC");
    case 6:
        return LivestockYearsSQL;
    default:
        return QString();
    }
}

} // namespace

void FillYearsComboBox(int Kind, TComboBox* ComboBox)
{
    if (!ComboBox)
        return;
    ComboBox->Items().Clear();
    const QString sql = YearsSQL(Kind);
    // An unknown kind leaves the box empty, since it was cleared before.
    if (sql.isEmpty())
        return;
    const auto q = OpenQuery(sql, ooReRaise);
    // Reads the first column by position, because its name differs between the queries.
    for (q->First(); !q->Eof(); q->Next())
        ComboBox->Items().Add(q->Fields().Fields(0)->AsString());
    FitComboDropDownWidth(ComboBox);
}

void FillPaddockSeasonYears(TComboBox* ComboBox)
{
    FillYearsComboBox(0, ComboBox);
}
