// Perennial crop statistics: the crop rows of perennial crops in every season of their life.
#include "Shared/CropAreas/PadGlobals.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace {

// The season as a number; ok false when it is none.
int SeasonValue(const QString& season, bool* ok)
{
    // Blanks around the number are allowed, so " 2024 " gives 2024. An empty or non-numeric text
    // sets ok to false and returns 0, so callers test ok before they use the value.
    return season.trimmed().toInt(ok);
}

// The built flag of the season: the actual rows', or the current budget's while the budget totals apply.
QString BuiltFlagName(const QString& season)
{
    // Season 2024 gives "Perennials_2024", and with budget 7 current "Perennials_2024_7".
    // ClearPerennialsBuiltFlags builds its patterns from the same parts, so a change to the naming
    // must be made in both places.
    QString name = QStringLiteral("Perennials_") + season;
    if (UseBudgetTables())
        name += QStringLiteral("_") + QString::number(PABRState.PABRID);
    return name;
}

// The text starts with AND, so it must follow an existing WHERE condition, and the query must bind
// Season. A null year leaves that end of the crop's life open.
const QString LivesInSeason =
    QStringLiteral(" AND ((PerennialCrops.CropYear IS NULL) OR (PerennialCrops.CropYear <= :Season)) "
                   "AND ((PerennialCrops.RetiredYear IS NULL) OR (PerennialCrops.RetiredYear >= :Season))");

// The crop row condition with the tables named CropStats replaced by the budget table.
QString ToBudgetTable(QString text)
{
    // The word boundaries leave CropStats_Budget alone, because an underscore counts as part of a
    // word; converting a text twice therefore does no harm. Ignoring case also catches the
    // spelling Cropstats used in some of the queries.
    static const QRegularExpression name(QStringLiteral("\\bCropStats\\b"), QRegularExpression::CaseInsensitiveOption);
    text.replace(name, QStringLiteral("CropStats_Budget"));
    return text;
}

// Folds the first and last seasons of each row of the query into the two outputs.
void FoldSeasons(const QString& sql, int& first, int& last)
{
    // Zero stands for "not known yet", both in the outputs and in a row: a null or blank year
    // reads as 0 and is skipped. From 0 and 0, the rows 2015 to 2018 and 2012 to null give 2012
    // and 2018. The outputs are not reset here, so several queries can be folded one after
    // another.
    const auto q = OpenQuery(sql, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int minYear = q->FieldByName("MinYear")->AsString().trimmed().toInt();
        const int maxYear = q->FieldByName("MaxYear")->AsString().trimmed().toInt();
        if (minYear > 0)
            first = first == 0 ? minYear : std::min(first, minYear);
        if (maxYear > 0)
            last = last == 0 ? maxYear : std::max(last, maxYear);
    }
}

} // namespace

// The flag makes repeated calls cheap: once it is set, the paddocks are not looked at again until
// ClearPerennialsBuiltFlags removes it. Code that changes perennial crops or their rows must
// therefore clear the flags, or the season keeps its old rows. A season that is not a number is
// ignored.
void EnsurePerennialCropStatsForSeason(const QString& Season)
{
    bool ok = false;
    SeasonValue(Season, &ok);
    if (!ok)
        return;
    const QString flag = BuiltFlagName(Season);
    QString budgetName;
    if (UseBudgetTables())
        budgetName = GetPABRFieldValue(QStringLiteral("PABRName"), MakePABRIDWhere(PABRState.PABRID, false), QString()).toString();
    if (GetConfigBoolean(clDataset, flag, false))
        return;
    Application->ProcessMessages();
    // Without perennial crops there is nothing to build. The flags of all seasons are dropped and
    // none is set, so the first perennial crop entered later still triggers a build. The key -999
    // is not above 0 and so adds no budget part to the pattern.
    if (GetIntegerFieldValue(QStringLiteral("COUNT(*)"), QStringLiteral("PerennialCrops"), QString()) == 0) {
        ClearPerennialsBuiltFlags(QString(), -999, false);
        return;
    }
    // This return leaves the flag unset, so the test is made again on the next call and a build
    // follows as soon as the option is switched on or a conversion is pending.
    if (InBudgetMode() && PABRState.ConversionKind == 0 && !ProgramFlags.HorticultureFlag
        && !GetConfigBoolean(clDataset, QStringLiteral("PdkBudget.AutoCreatePerennials"), false))
        return;
    QString title, operation;
    if (UseBudgetTables()) {
        title = QStringLiteral("Updating Budget \"%1\"").arg(budgetName);
        operation = QStringLiteral("Building Areas List for Budget \"%1\"...").arg(budgetName) + QStringLiteral(" ") + QStringLiteral("Please wait");
    } else {
        title = QStringLiteral("Updating %1 season").arg(Season);
        operation = QStringLiteral("Building Areas List for Season %1").arg(Season) + QStringLiteral("...") + QStringLiteral(" ")
                    + QStringLiteral("Please wait");
    }
    RunWithProgress(
        [&Season](bool& cancelled) {
            Application->ProcessMessages();
            PushBusyCursor();
            // The guard restores the cursor on an exception too, which keeps pushes and pops
            // balanced.
            const auto pop = qScopeGuard([] { PopBusyCursor(); });
            // DISTINCT matters because a paddock can hold several perennial crops, while
            // MakePerennialCropStatsForPaddock handles all of a paddock's living crops in one
            // call. Paddocks whose PdkStats row is not current are left out.
            const auto paddocks = OpenQuery(QStringLiteral("SELECT DISTINCT PerennialCrops.ClientID, PerennialCrops.PdkID FROM PerennialCrops "
                                                           "INNER JOIN PdkStats ON (PerennialCrops.ClientID = PdkStats.ClientID) AND "
                                                           "(PerennialCrops.PdkID = PdkStats.PdkID) WHERE (PdkStats.IsCurrent <> 0)")
                                                + LivesInSeason,
                                            {{"Season", Season}}, ooReRaise);
            const int count = paddocks->RecordCount();
            int i = 0;
            for (paddocks->First(); !paddocks->Eof(); paddocks->Next(), ++i) {
                MakePerennialCropStatsForPaddock(paddocks->FieldByName("PdkID")->AsInteger(), Season);
                // The index counts from 0 and is reported after the paddock's work: with 8
                // paddocks the third one reports 2 * 100 / 8 = 25. The test on count avoids a
                // division by zero.
                ReportProgress(count > 0 ? i * 100 / count : 0, QString(), cancelled);
            }
        },
        QStringLiteral("Area Selection"), title, operation, false);
    // The flag is written last because the cleanups during the run can themselves delete built
    // flags, and because an exception leaving the run skips this line, so the season is not marked
    // as built.
    SetConfigBoolean(clDataset, flag, true);
}

// Works crop by crop, but recalculates the paddock-season costs once at the end. The query returns
// just the crops alive in the season, so the rows of other perennial crops in the paddock are not
// touched here.
void MakePerennialCropStatsForPaddock(int PdkID, const QString& Season)
{
    bool ok = false;
    const int season = SeasonValue(Season, &ok);
    if (!ok)
        return;
    const auto crops = OpenQuery(QStringLiteral("SELECT CropYear, RetiredYear, AutoRecID, PdkID, CropID, VarietyID, MapLinkID, Area FROM "
                                                "PerennialCrops  WHERE (PdkID = :PdkID) ")
                                     + LivesInSeason,
                                 {{"PdkID", PdkID}, {"Season", Season}}, ooReRaise);
    bool made = false;
    for (crops->First(); !crops->Eof(); crops->Next()) {
        bool known = false;
        // A year that is missing or unreadable must not exclude the crop. The start falls back to
        // -1 and the end to the season itself, so for 2024 the later test reads -1 <= 2024 <= 2024
        // and passes.
        int established = crops->FieldByName("CropYear")->AsString().trimmed().toInt(&known);
        if (!known)
            established = -1;
        int retired = crops->FieldByName("RetiredYear")->AsString().trimmed().toInt(&known);
        if (!known)
            retired = season;
        const int perennialID = crops->FieldByName("AutoRecID")->AsInteger();
        // Runs before the new row is made, so that rows left over from a longer life, for example
        // after the retired year was brought forward, are gone when the costs are updated.
        CleanupPerennialCropStatsRecords(QString::number(perennialID));
        // Repeats the query's life test, this time on whole numbers rather than on the values as
        // the database compares them.
        if (season >= established && retired >= season) {
            QString cropCode;
            MakePerennialCropStatsRec(PdkID, perennialID, Season, crops->FieldByName("CropID")->AsInteger(),
                                      crops->FieldByName("VarietyID")->AsInteger(), crops->FieldByName("MapLinkID")->AsInteger(),
                                      crops->FieldByName("Area")->AsFloat(), false, true, cropCode);
            made = true;
        }
    }
    // Done once after the loop, when all the crop rows exist. If no row was made, the totals are
    // left as they are.
    if (made)
        UpdateFPYCosts(PdkID, Season, TRecsIDSet::Range(3, 22), true);
}

void CleanupPerennialCropStatsRecords(const QString& PerennialID)
{
    try {
        bool ok = false;
        const int key = PerennialID.trimmed().toInt(&ok);
        if (!ok)
            return;
        const auto crop = OpenQuery(QStringLiteral("SELECT CropYear, RetiredYear, PdkID FROM PerennialCrops WHERE AutoRecID = :ID"), {{"ID", key}},
                                    ooReRaise);
        // Rows whose perennial crop no longer exists are not handled here;
        // CleanupAllPerennialCropStats deletes those.
        if (crop->Eof())
            return;
        const int established = crop->FieldByName("CropYear")->AsString().trimmed().toInt();
        // Crop 12 with the life 2015 to 2020 gives (PerennialID = 12) AND (([Year] < '2015') OR
        // ([Year] > '2020')). A missing CropYear becomes '0', and no season text such as '2024'
        // sorts before that, so the lower bound then selects nothing.
        QString condition = QStringLiteral("(PerennialID = %1) AND ( ([Year] < %2) ").arg(key).arg(Quote(QString::number(established)));
        const int retired = crop->FieldByName("RetiredYear")->AsString().trimmed().toInt();
        // A crop without a retired year gets no upper bound; comparing with '0' instead would
        // select its real seasons for deletion.
        if (!crop->FieldByName("RetiredYear")->IsNull() && retired > 0)
            condition += QStringLiteral(" OR ([Year] > %1) ").arg(Quote(QString::number(retired)));
        condition += QStringLiteral(")");
        if (UseBudgetTables()) {
            condition += QStringLiteral(" AND ") + MakeBudgetIDWhere(PABRState.PABRID, false);
            // The flags must go first: the seasons to clear are read from the very rows that the
            // next statement deletes.
            ClearPerennialsBuiltFlagsForCropStats(condition, true, false);
            DeleteRecords(QStringLiteral("cropstats_budget"), condition);
        } else {
            ClearPerennialsBuiltFlagsForCropStats(condition, false, true);
            DeleteRecords(QStringLiteral("cropstats"), condition);
        }
    } catch (const EDatabaseError& e) {
        ShowError(e, QStringLiteral("PadGlobals.CleanupPerennialCropStatsRecords() - PerennialID : %1").arg(PerennialID));
    }
}

// The steps build on each other: rows without a perennial crop, without a paddock season or under
// the wrong paddock are deleted first, and the update then brings the remaining ones into line.
// Rows with a null PerennialID belong to ordinary crops and stay out of all the conditions.
void CleanupAllPerennialCropStats()
{
    const QString gone = QStringLiteral("(PerennialID IS NOT NULL) AND (PerennialID NOT IN (SELECT AutoRecID FROM PerennialCrops))");
    // Called before the two deletions because it finds the seasons through these rows. With both
    // switches false it reads the actual and the budget table.
    ClearPerennialsBuiltFlagsForCropStats(gone, false, false);
    DeleteRecords(QStringLiteral("CropStats"), gone);
    DeleteRecords(QStringLiteral("CropStats_Budget"), gone);

    const QString noSeason = QStringLiteral("(PerennialID IS NOT NULL) AND ([Year] NOT IN (SELECT [Year] FROM FPYStats))");
    ClearPerennialsBuiltFlagsForCropStats(noSeason, false, false);
    DeleteRecords(QStringLiteral("CropStats"), noSeason);
    DeleteRecords(QStringLiteral("CropStats_Budget"),
                  QStringLiteral("(PerennialID IS NOT NULL) AND ([Year] NOT IN (SELECT [Year] FROM FPYStats_Budget))"));

    // The rows of a perennial crop now under another paddock go; the others take the crop's crop,
    // variety and area: a statement each for all perennial crops.
    for (const QString& table : {QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget")}) {
        DeleteRecords(table, QStringLiteral("(%1.PerennialID IS NOT NULL) AND EXISTS (SELECT pc.AutoRecID FROM PerennialCrops AS pc WHERE "
                                            "(pc.AutoRecID = %1.PerennialID) AND (pc.PdkID <> %1.PdkID))")
                                 .arg(table));
        // The closing WHERE is essential: without it the subqueries would find no match for
        // ordinary crop rows and set their crop, variety and area to null.
        ExecuteSQL(QStringLiteral("UPDATE %1 SET cropid = (SELECT pc.CropID FROM PerennialCrops AS pc WHERE pc.AutoRecID = %1.PerennialID), "
                                  "VarietyID = (SELECT pc.VarietyID FROM PerennialCrops AS pc WHERE pc.AutoRecID = %1.PerennialID), Area = "
                                  "(SELECT pc.Area FROM PerennialCrops AS pc WHERE pc.AutoRecID = %1.PerennialID) WHERE %1.PerennialID IN (SELECT "
                                  "PerennialCrops.AutoRecID FROM PerennialCrops)")
                       .arg(table));
    }
}

void ClearPerennialsBuiltFlags(const QString& Season, int BudgetID, bool AllBudgets)
{
    // Season 2024 alone gives "Perennials_2024", with budget 7 "Perennials_2024_7*", and with
    // AllBudgets "Perennials_2024_*". AllBudgets takes precedence over a key, and an empty season
    // puts * in place of the year.
    QString pattern = QStringLiteral("Perennials_") + (Season.isEmpty() ? QStringLiteral("*") : Season);
    if (AllBudgets)
        pattern += QStringLiteral("_*");
    else if (BudgetID > 0)
        pattern += QStringLiteral("_%1*").arg(BudgetID);
    DeleteRecords(QStringLiteral("[Config]"), QStringLiteral("[Config].[domain] like :Pattern"), {{"Pattern", pattern}});
}

// The condition is pasted into the queries as it stands. Unless ActualOnly is set it also runs
// against CropStats_Budget, with the table name replaced, so it may name only columns that exist
// there. Several rows of one season just repeat a deletion that finds nothing more.
void ClearPerennialsBuiltFlagsForCropStats(const QString& Condition, bool BudgetTable, bool ActualOnly)
{
    if (BudgetTable) {
        const auto rows = OpenQuery(QStringLiteral("SELECT [Year], BudgetID FROM Cropstats_Budget WHERE ") + Condition, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next())
            ClearPerennialsBuiltFlags(rows->FieldByName("Year")->AsString(), rows->FieldByName("BudgetID")->AsInteger(), false);
    } else {
        const auto rows = OpenQuery(QStringLiteral("SELECT [Year] FROM Cropstats WHERE ") + Condition, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next())
            ClearPerennialsBuiltFlags(rows->FieldByName("Year")->AsString(), 0, false);
    }
    if (!ActualOnly) {
        const auto rows = OpenQuery(ToBudgetTable(QStringLiteral("SELECT [Year], BudgetID FROM Cropstats WHERE ") + Condition), ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next())
            ClearPerennialsBuiltFlags(rows->FieldByName("Year")->AsString(), rows->FieldByName("BudgetID")->AsInteger(), false);
    }
}

void GetMaxYearOfUseForPerennial(int PerennialID, int& FirstSeason, int& LastSeason, bool FromConfiguration)
{
    // Both outputs start at 0, so a crop without rows reports "unknown". After an error they hold
    // whatever had been folded in up to then.
    FirstSeason = 0;
    LastSeason = 0;
    try {
        const QString key = QString::number(PerennialID);
        if (FromConfiguration) {
            FoldSeasons(QStringLiteral("SELECT CropYear AS MinYear, RetiredYear AS MaxYear FROM PerennialCrops WHERE (AutoRecID = %1) ").arg(key),
                        FirstSeason, LastSeason);
            return;
        }
        // The cropping records are joined to the crop rows by paddock, season and crop code, and
        // so to the perennial crop. The union can return several rows, each with its own lowest
        // and highest season, which FoldSeasons merges.
        const QString records = BuildSQLFromAllCroppingRecs(
            QStringLiteral("SELECT MIN(%s.[Year]) AS MinYear, MAX(%s.[Year]) AS MaxYear FROM (%s INNER JOIN CropStats ON (%s.PdkID = "
                           "CropStats.PdkID) AND (%s.[Year] = CropStats.[Year]) AND (%s.CropCode = CropStats.CropCode)) INNER JOIN "
                           "PerennialCrops ON CropStats.PerennialID = PerennialCrops.AutoRecID WHERE (CropStats.PerennialID = ")
                + key + QStringLiteral(") "),
            QStringLiteral("UNION ALL"), {}, crTestTables);
        FoldSeasons(records, FirstSeason, LastSeason);
        FoldSeasons(ToBudgetTable(records), FirstSeason, LastSeason);
        // A crop row also counts as use when it carries a positive cost, income or freight amount
        // or a note, even if no activity was recorded. Rows built automatically with none of these
        // do not stretch the range.
        const QString entered =
            QStringLiteral("SELECT MIN(Year) AS MinYear, MAX(Year) AS MaxYear FROM CropStats WHERE (PerennialID = ") + key
            + QStringLiteral(") AND ( ((InsCost IS NOT NULL) AND (InsCost > 0.0)) OR  ((Other1 IS NOT NULL) AND (Other1 > 0.0)) OR  ((Other2 IS "
                             "NOT NULL) AND (Other2 > 0.0)) OR  ((OtherIncome IS NOT NULL) AND (OtherIncome > 0.0)) OR  ((Freight IS NOT "
                             "NULL) AND (Freight > 0.0)) OR  ((Notes IS NOT NULL) AND (Notes > \"\")) )");
        FoldSeasons(entered, FirstSeason, LastSeason);
        FoldSeasons(ToBudgetTable(entered), FirstSeason, LastSeason);
    } catch (const EAbort&) {
        // An abort passes on to the caller without a message; this handler has to stand before the
        // general one, which would otherwise show it as an error.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.GetMaxYearOfUseForPerennial()"));
    }
}

bool CheckSeasonForPerennial(int PerennialID, const QString& Season, bool ShowMessages)
{
    bool ok = false;
    const int season = SeasonValue(Season, &ok);
    // A season that cannot be read, or is not above 0, counts as acceptable, so callers must check
    // the text itself elsewhere.
    if (!ok || season <= 0)
        return true;
    int first = 0, last = 0;
    GetMaxYearOfUseForPerennial(PerennialID, first, last, true);
    bool result = true;
    const QString adjust = QStringLiteral("\n\n")
                           + QStringLiteral("Please adjust your settings for this Perennial crop via the Configuration / Farms and Paddock List "
                                            "menu option before proceeding.");
    // Both limits belong to the life: with 2015 to 2020, the seasons 2015 and 2020 pass while 2014
    // and 2021 fail. A limit of 0 is unknown and is not tested.
    if (first > 0 && season < first) {
        result = false;
        if (ShowMessages)
            ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                            QStringLiteral("The Perennial crop assigned to these activities has been configured with a Season Established value "
                                           "of ... \n\n%1\n\nYou are attempting to modify or change these activities season to before the "
                                           "Season Established value.")
                                    .arg(first)
                                + adjust);
    }
    if (last > 0 && last < season) {
        result = false;
        if (ShowMessages)
            ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                            QStringLiteral("The Perennial crop assigned to these activities has been configured with a Season Retired value of "
                                           "... \n\n%1\n\nYou are attempting to modify or change these activities season to after the Season "
                                           "Retired value.")
                                    .arg(last)
                                + adjust);
    }
    return result;
}

bool CheckSeasonForPaddockPerennials(int PdkID, const QString& Season, bool ShowMessages)
{
    const auto crops =
        OpenQuery(QStringLiteral("SELECT PerennialCrops.AutoRecID FROM PerennialCrops ") + PdkWhere(PdkID, true, QStringLiteral("PerennialCrops")),
                  ooReRaise);
    // Stops at the first crop that fails, so with ShowMessages the user sees the reason for that
    // crop and not for later ones. A paddock without perennial crops passes.
    for (crops->First(); !crops->Eof(); crops->Next())
        if (!CheckSeasonForPerennial(crops->FieldByName("AutoRecID")->AsInteger(), Season, ShowMessages))
            return false;
    return true;
}

bool IsPerennialCropType(int CropID)
{
    if (CropID == -1)
        return false;
    const auto crop = OpenQuery(QStringLiteral("SELECT Perrenial FROM CropNames WHERE CropID = :CropID"), {{"CropID", CropID}}, ooReRaise);
    // The end-of-data test comes first, so the field is read only when a row was found; an unknown
    // crop gives false.
    return !crop->Eof() && crop->FieldByName("Perrenial")->AsBoolean();
}

void SetCropCodeLookupColumns(TDBLookupComboBox* lookup)
{
    lookup->SetListField(ProgramFlags.ViticultureOnlyFlag ? QStringLiteral("CropName;Variety;Area") : QStringLiteral("Variety;CropName;Area"));
}
