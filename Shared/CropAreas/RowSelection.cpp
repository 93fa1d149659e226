/*
 * Counts the rows, plants and area of perennial row selections, and moves a job's selected rows
 * between the saved tables and the work database. JobRowRecs and LabrRowRecs exist under the same
 * names in both, so the call used (ExecuteWorkSQL or TavWorkDBName against ExecuteSQL or plain
 * OpenQuery) decides which copy is touched. Work rows are held under WizardData.RowSelectionJobID
 * but saved under WizardData.JobNo. The counts read the work rows, join the blocks to the user's
 * rows in Filter_Areas, or query the perennial sections directly.
 */
#include "Shared/CropAreas/RowSelection.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <cmath>

// A unit whose scale is zero or negative also falls back to 10000, because both area sums divide
// by this value and need it above zero.
double AreaUnitSquareMetres()
{
    const TUnitRecord* unit = GlobalAreaUnit();
    return unit && unit->ConvertToScale > 0 ? unit->ConvertToScale : 10000.0;
}

namespace {

// Gate of the functions that fill, save or delete rows of JobRowRecs and LabrRowRecs: when it is
// false they return without a message and change nothing.
bool RowsRecorded()
{
    return ProgramOptions.RowSelection && !EditionFlags.CropDiaryEdition;
}

// A key that is already resolved passes through unchanged, so PopulateAreaFilterTableFromAreaList
// can hand its resolved user on to ClearAreaFilter, which resolves it again.
int FilterUser(int userKey)
{
    return userKey > 0 ? userKey : FilterUserID();
}

int ClientOf(int clientID)
{
    return clientID > 0 ? clientID : CurrentClientID();
}

// Sums the rows of the query: rows, plants (plant spaces) and their area.
void SumRowSelection(TDataSet* q, TRowSelectionTotals& t)
{
    // The query must supply RowSpacing, PlantsPerMetre and VineSpace under these names, whether
    // they are table columns or aliases. Only RowSpacing is checked here with a message of its
    // own.
    TField* rowSpacing = q->FindField(QStringLiteral("RowSpacing"));
    if (!rowSpacing)
        throw Exception(QStringLiteral("Field \"RowSpacing\" not found???"));
    const double scale = AreaUnitSquareMetres();
    double area = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        double spacing = 0;
        // RowSpacing may arrive as text. The -1 marks text that cannot be converted, and the count
        // then stops with an exception instead of leaving a row out of the area.
        if (IsStringType(rowSpacing->DataType())) {
            spacing = SafeStrToFloat(rowSpacing->AsString(), -1);
            if (spacing == -1)
                throw Exception(QStringLiteral("Field \"RowSpacing\" found but cannot convert to Float??? - ") + rowSpacing->AsString());
        } else {
            spacing = rowSpacing->AsFloat();
        }
        // Rounding comes before the test, so a tiny remainder such as 0.0000004 becomes 0 and is
        // then replaced by 1; without that the row would add almost nothing to the area.
        double perMetre = RoundToDecimals(6, q->FieldByName("PlantsPerMetre")->AsFloat());
        if (perMetre <= 0.000001)
            perMetre = 1;
        const int plants = q->FieldByName("VineSpace")->AsInteger();
        t.Rows += 1;
        t.Plants += plants;
        // PlantsPerMetre works here as the length of one plant space: 200 spaces at a row spacing
        // of 3 and a value of 1.5 give 900 square metres, or 0.09 at a scale of 10000.
        area += plants * spacing * perMetre / scale;
    }
    // Only the finished sum is rounded. Three rows of 0.0004 give 0.001, while rounding each row
    // first would give 0.
    t.Area = RoundToDecimals(3, area);
}

// Counts by joining the row details to the current user's filter rows. The list is only tested for
// null, its items are not read: a caller that passes one must have filled Filter_Areas beforehand,
// and those rows are left in place afterwards.
TRowSelectionTotals WholeBlocks(const QString& condition, const QString& extra, TAreaList* list)
{
    TRowSelectionTotals t;
    const int client = CurrentClientID();
    const int user = FilterUserID();
    bool filled = false;
    // Removes the filter rows on each way out, including an exception from the query, but only if
    // this call set out to write them; a caller's own rows must survive.
    const auto cleanup = qScopeGuard([&] {
        if (filled)
            ClearAreaFilter(user, client, false);
    });
    if (!list) {
        TAreaList blocks;
        const auto freeBlocks = qScopeGuard([&] { FreeAreaListItems(&blocks); });
        // Set before the table is filled, so that rows written by an attempt that fails half way
        // are cleared too. In that case the totals come back as zeros.
        filled = true;
        RebuildWizardAreaList(rsSpacings, &blocks, false);
        if (!PopulateAreaFilterTableFromAreaList(&blocks, client, user))
            return t;
    }
    // DISTINCT matters because Filter_Areas can hold the same block more than once, for example
    // for two years or crop codes. Without it each row of that block would be counted once per
    // filter row.
    QString sql = QStringLiteral(
        "SELECT DISTINCT PerennialRowSectionDetails.ClientID, PerennialRowSectionDetails.FarmID, PerennialRowSectionDetails.PdkID, "
        "PerennialRowSectionDetails.PerennialID, PerennialRowSectionDetails.SectionID, PerennialRowSectionDetails.RowID, "
        "PerennialRowSectionDetails.VineSpace, PerennialRowSectionDetails.RowSpacing, PerennialRowSectionDetails.PlantsPerMetre, "
        "PerennialRowSectionDetails.SectionNumber, PerennialRowSectionDetails.RowNumber, PerennialRowSectionDetails.RowLength, "
        "PerennialRowSectionDetails.PerennialArea, PerennialRowSectionDetails.AArea FROM PerennialRowSectionDetails INNER JOIN Filter_Areas ON "
        "(PerennialRowSectionDetails.ClientID = Filter_Areas.ClientID) AND (PerennialRowSectionDetails.FarmID = Filter_Areas.FarmID) AND "
        "(PerennialRowSectionDetails.PdkID = Filter_Areas.PdkID) AND (PerennialRowSectionDetails.PerennialID = Filter_Areas.PerennialID) "
        "WHERE (PerennialRowSectionDetails.ClientID = :ClientID) AND (Filter_Areas.UserID = :UserID)");
    InsertSQLWhere(sql, condition);
    InsertSQLWhere(sql, extra);
    const auto q = OpenQuery(sql, {{"ClientID", client}, {"UserID", user}}, ooReRaise);
    SumRowSelection(q.get(), t);
    return t;
}

// Tries the narrowest source first: LabrRowRecs falls back to JobRowRecs, and JobRowRecs to the
// whole blocks. The step down is taken when no selected row matches, not when the plants or the
// area add up to zero.
TRowSelectionTotals FromWorkTable(const QString& table, const QString& condition, const QString& extra)
{
    // The table name is joined into the SQL text and cannot be a parameter, so only the two known
    // names pass, in either letter case.
    if (table.compare(QStringLiteral("JobRowRecs"), Qt::CaseInsensitive) != 0 && table.compare(QStringLiteral("LabrRowRecs"), Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("Work Table not specified!"));
    TRowSelectionTotals t;
    // Does the same sum as SumRowSelection inside the database. A null VineSpace or RowSpacing
    // makes the row add no area, while a null PlantsPerMetre counts as 1.
    QString sql = QStringLiteral("SELECT COUNT(*) AS NumRows, SUM(IIF(VineSpace IS NULL,0,VineSpace)) AS NumPlants, SUM( IIF(VineSpace IS NULL, 0, "
                                 "VineSpace) * IIF(RowSpacing IS NULL, 0, RowSpacing) * IIF(PlantsPerMetre IS NULL, 1, PlantsPerMetre)  / ")
                  + FloatToSQLStr(AreaUnitSquareMetres()) + QStringLiteral(") AS AreaSelected FROM ") + table + QStringLiteral(" WHERE (IsSelected <> 0)");
    InsertSQLWhere(sql, condition);
    InsertSQLWhere(sql, extra);
    const auto q = OpenQueryOn(TavWorkDBName, sql, {}, ooReRaise);
    // An aggregate query without grouping returns one record even when nothing matches, so the
    // count in NumRows, not the end of the data, tells whether rows were found.
    const int rows = q->Eof() ? 0 : q->FieldByName("NumRows")->AsInteger();
    if (rows > 0) {
        t.Rows = rows;
        t.Plants = q->FieldByName("NumPlants")->AsInteger();
        t.Area = RoundToDecimals(3, q->FieldByName("AreaSelected")->AsFloat());
        return t;
    }
    // The extra condition is not passed on, so the job's rows are counted by the main condition
    // alone. The recursion ends there, since the second call names JobRowRecs.
    if (table.compare(QStringLiteral("LabrRowRecs"), Qt::CaseInsensitive) == 0)
        return FromWorkTable(QStringLiteral("JobRowRecs"), condition, QString());
    // Adapts the condition to the block query. Both joined tables have PdkID and PerennialID, so
    // the names must be qualified, and the job test is cut out because blocks are not chosen by
    // job. "(JobNo = 12) AND (PdkID = 3)" becomes "(PerennialRowSectionDetails.PdkID = 3)". The
    // two replacements match only this spelling, with one space before the equals sign.
    QString blocks = condition;
    blocks.replace(QStringLiteral("PdkID ="), QStringLiteral("PerennialRowSectionDetails.PdkID ="));
    blocks.replace(QStringLiteral("PerennialID ="), QStringLiteral("PerennialRowSectionDetails.PerennialID ="));
    blocks.remove(QRegularExpression(QStringLiteral("\\(?\\s*JobNo\\s*=\\s*-?\\d+\\s*\\)?\\s*(AND)?"), QRegularExpression::CaseInsensitiveOption));
    return WholeBlocks(blocks.trimmed(), QString(), nullptr);
}

} // namespace

// --- Area filter --------------------------------------------------------------------------------------

void ClearAreaFilter(int UserKey, int ClientID, bool AllClients)
{
    // WholeBlocks calls this from a scope guard, where an exception that escaped would end the
    // program.
    try {
        if (AllClients)
            ExecuteSQL(QStringLiteral("DELETE FROM Filter_Areas WHERE (Filter_Areas.UserID = :UserID)"), {{"UserID", FilterUser(UserKey)}});
        else
            ExecuteSQL(QStringLiteral("DELETE FROM Filter_Areas WHERE (Filter_Areas.UserID = :UserID) AND (Filter_Areas.ClientID = :ClientID)"),
                       {{"UserID", FilterUser(UserKey)}, {"ClientID", ClientOf(ClientID)}});
    } catch (const std::exception&) {
    }
}

bool PopulateAreaFilterTableFromAreaList(TAreaList* List, int ClientID, int UserKey)
{
    try {
        // With neither a given list nor a wizard list, the exception below is caught by this same
        // function, so the caller gets the message and false, not an exception.
        TAreaList* list = List ? List : WizardData.AreaList;
        if (!list)
            throw Exception(QStringLiteral("PadGlobals.PopulateAreaFilterTableFromAreaList() - AreaList is nil!?"));
        const int client = ClientOf(ClientID);
        const int user = FilterUser(UserKey);
        ClearAreaFilter(user, client, false);
        QSet<QString> written;
        for (int i = 0; i < list->Count(); ++i) {
            const TAreaInfo* a = list->Items(i);
            // The key joins the same seven values that are inserted, so only exact repeats are
            // skipped. The same block with another year or crop code still gets its own row.
            const QString key = QStringLiteral("%1;%2;%3;%4;%5;%6;%7").arg(client).arg(user).arg(a->FarmID).arg(a->PdkID).arg(a->Year, a->CropCode).arg(a->PerennialID);
            if (written.contains(key))
                continue;
            written.insert(key);
            ExecuteSQL(QStringLiteral("INSERT INTO Filter_Areas (ClientID, UserID, FarmID, PdkID, [Year], CropCode, PerennialID) VALUES (:ClientID, "
                                      ":UserID, :FarmID, :PdkID, :Year, :CropCode, :PerennialID)"),
                       {{"ClientID", client},
                        {"UserID", user},
                        {"FarmID", a->FarmID},
                        {"PdkID", a->PdkID},
                        {"Year", a->Year},
                        {"CropCode", a->CropCode},
                        {"PerennialID", a->PerennialID}});
        }
        return true;
    } catch (const std::exception& e) {
        // Rows inserted before the error are not taken back here; a caller that gets false has to
        // clear the filter itself, as WholeBlocks does.
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.PopulateAreaFilterTableFromAreaList()"));
        return false;
    }
}

// --- Totals -------------------------------------------------------------------------------------------

TRowSelectionTotals CalcRowSelectionTotals(int Mode, const QString& WorkTable, const QString& Condition, const QString& ExtraCondition,
                                           double RowSpacing, double PlantSpacing, TAreaList* AreaList)
{
    // The guard restores the cursor when a count throws as well. Query errors are not handled here
    // and go on to the caller.
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    switch (Mode) {
    case rsWorkTable: return FromWorkTable(WorkTable, Condition, ExtraCondition);
    case rsWholeBlocks: return WholeBlocks(Condition, ExtraCondition, AreaList);
    case rsSpacings: {
        TRowSelectionTotals t;
        // The two spacings are written into the SQL as constant columns under the names
        // SumRowSelection reads, so each row counts with the given values. PlantSpacing therefore
        // appears as PlantsPerMetre.
        QString sql = QStringLiteral("SELECT PerennialRowSections.PerennialID, PerennialRowSections.SectionID, PerennialRowDetail.RowID, "
                                     "PerennialRowDetail.VineSpace, ")
                      + FloatToSQLStr(RowSpacing) + QStringLiteral(" AS RowSpacing, ") + FloatToSQLStr(PlantSpacing)
                      + QStringLiteral(" AS PlantsPerMetre FROM PerennialRowSections INNER JOIN PerennialRowDetail ON "
                                       "(PerennialRowSections.SectionID = PerennialRowDetail.SectionID) AND "
                                       "(PerennialRowSections.PerennialID = PerennialRowDetail.PerennialID) ");
        InsertSQLWhere(sql, Condition);
        InsertSQLWhere(sql, ExtraCondition);
        const auto q = OpenQuery(sql, ooReRaise);
        SumRowSelection(q.get(), t);
        return t;
    }
    // An unknown mode gives zero totals without an error.
    default: return {};
    }
}

// Takes the plant spacing before the row spacing, the reverse of the function it calls; both are
// doubles, so the compiler will not notice a swap. If the count throws, the three results keep
// their old values.
void CalcRowSelectionTotals(const QString& condition, int& plants, int& rows, double& area, double plantSpacing, double rowSpacing)
{
    const TRowSelectionTotals t = CalcRowSelectionTotals(rsSpacings, QString(), condition, QString(), rowSpacing, plantSpacing, nullptr);
    plants = t.Plants;
    rows = t.Rows;
    area = t.Area;
}

// --- Row selection of a job -----------------------------------------------------------------------------------

namespace {

// Copies the saved rows of the job (and work row) into the work table, all selected.
void FillRowTempTable(const QString& table, int workRecsKey, const QString& context)
{
    if (!RowsRecorded())
        return;
    // The same key finds the saved rows and marks the work rows, so it has to be set in WizardData
    // before the fill.
    const int key = WizardData.RowSelectionJobID;
    const bool labour = workRecsKey > 0;
    try {
        QString where = QStringLiteral(" WHERE (JobNo = :JobNo)");
        TSQLParams params{{"JobNo", key}};
        if (labour) {
            where += QStringLiteral(" AND (WorkRecsKey = :WorkRecsKey)");
            params.push_back({"WorkRecsKey", workRecsKey});
        }
        // Old work rows go first, so that filling twice does not double the selection. The same
        // condition and parameters serve the delete and the read below.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ") + table + where, params);
        // The saved tables are written with keys only, so numbers, spacings and areas are fetched
        // from the row details. The inner join leaves out a saved row that has no matching details
        // any more.
        const auto saved = OpenQuery(
            QStringLiteral("SELECT %1.*, PerennialRowSectionDetails.SectionNumber, PerennialRowSectionDetails.RowNumber, "
                           "PerennialRowSectionDetails.VineSpace, PerennialRowSectionDetails.RowSpacing, PerennialRowSectionDetails.PlantsPerMetre, "
                           "PerennialRowSectionDetails.AArea, PerennialRowSectionDetails.PerennialArea FROM %1 INNER JOIN PerennialRowSectionDetails ON "
                           "(%1.RowID = PerennialRowSectionDetails.RowID) AND (%1.SectionID = PerennialRowSectionDetails.SectionID) AND "
                           "(%1.PerennialID = PerennialRowSectionDetails.PerennialID) AND (%1.PdkID = PerennialRowSectionDetails.PdkID)")
                    .arg(table)
                + QStringLiteral(" WHERE (%1.JobNo = :JobNo)").arg(table) + (labour ? QStringLiteral(" AND (%1.WorkRecsKey = :WorkRecsKey)").arg(table) : QString()),
            params, ooReRaise);
        for (saved->First(); !saved->Eof(); saved->Next()) {
            TSQLParams row{{"JobNo", key}, {"IsSelected", true, ftBoolean}};
            for (const char* f : {"PdkID", "PerennialID", "SectionID", "RowID", "SectionNumber", "RowNumber", "VineSpace", "RowSpacing",
                                  "PlantsPerMetre", "AArea", "PerennialArea", "URI"})
                row.push_back({f, saved->FieldByName(QString::fromLatin1(f))->Value()});
            QString columns = QStringLiteral("JobNo, PdkID, PerennialID, SectionID, RowID, SectionNumber, RowNumber, VineSpace, RowSpacing, "
                                             "PlantsPerMetre, AArea, PerennialArea, IsSelected, URI");
            QString values = QStringLiteral(":JobNo, :PdkID, :PerennialID, :SectionID, :RowID, :SectionNumber, :RowNumber, :VineSpace, :RowSpacing, "
                                            ":PlantsPerMetre, :AArea, :PerennialArea, :IsSelected, :URI");
            // The columns, values and parameters must grow together; LabrRowRecs needs both keys
            // to tell one labourer's rows from another's.
            if (labour) {
                columns += QStringLiteral(", WorkRecsKey, LabrID");
                values += QStringLiteral(", :WorkRecsKey, :LabrID");
                row.push_back({"WorkRecsKey", workRecsKey});
                row.push_back({"LabrID", saved->FieldByName("LabrID")->Value()});
            }
            ExecuteWorkSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values), row);
        }
    } catch (const std::exception& e) {
        // Rows copied before the error stay in the work table, so the selection can be incomplete
        // after the message.
        ResetBusyCursor();
        ShowError(e, context);
    }
}

// Reads the rows back by job number, so it has to run after the inserts.
void LogNewRows(const QString& table, int jobNo)
{
    if (!EditionFlags.CropDiaryEdition)
        GetEditOrDelete()->LogKeyChangeBySQL(table, QStringLiteral("SELECT * FROM %1 WHERE (JobNo = :JobNo)").arg(table), QString(), QString(),
                                             {{"JobNo", jobNo}});
}

} // namespace

void FillJobRowTempTables()
{
    FillRowTempTable(QStringLiteral("JobRowRecs"), 0, QStringLiteral("PadGlobals.FillJobRowTempTables()"));
}

void FillLabrRowTempTables(int WorkRecsKey)
{
    FillRowTempTable(QStringLiteral("LabrRowRecs"), WorkRecsKey, QStringLiteral("PadGlobals.FillLabrRowTempTables()"));
}

void UpdateJobRowDetails()
{
    if (!RowsRecorded())
        return;
    try {
        // Without item rows the saved selection stays as it is, but the work rows are still
        // cleared below.
        if (WizardData.NewRecCount > 0) {
            // The saved job rows are replaced as a whole: the old ones are logged and deleted
            // before the new ones go in. Labour rows are left alone.
            DeleteJobRowRecs(WizardData.JobNo, true, false);
            // Read under the selection's key but saved under the job's number. Each saved row gets
            // a new URI; the one in the work table is not carried over.
            const auto rows = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM JobRowRecs WHERE (JobNo = :JobNo) "),
                                          {{"JobNo", WizardData.RowSelectionJobID}}, ooReRaise);
            for (rows->First(); !rows->Eof(); rows->Next())
                ExecuteSQL(QStringLiteral("INSERT INTO JobRowRecs (ClientID, JobNo , PdkID, PerennialID, SectionID, RowID, URI) VALUES (:ClientID, "
                                          ":JobNo, :PdkID, :PerennialID, :SectionID, :RowID, :URI)"),
                           {{"ClientID", CurrentClientID()},
                            {"JobNo", WizardData.JobNo},
                            {"PdkID", rows->FieldByName("PdkID")->Value()},
                            {"PerennialID", rows->FieldByName("PerennialID")->Value()},
                            {"SectionID", rows->FieldByName("SectionID")->Value()},
                            {"RowID", rows->FieldByName("RowID")->Value()},
                            {"URI", NewURI()}});
            LogNewRows(QStringLiteral("JobRowRecs"), WizardData.JobNo);
        }
        // Must come last: an error above skips it, so the selection is still in the work table.
        ClearRowSelectionWork(WizardData.RowSelectionJobID, true, false);
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.UpdateJobRowDetails()"));
    }
}

// Copies from the work key to the new key and adds only. Nothing saved earlier under the new key
// is deleted first, and the work rows stay until another call removes them.
void InsertLabrRowDetails(int WorkKey, int NewWorkRecsKey)
{
    if (!RowsRecorded())
        return;
    try {
        const auto rows = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM LabrRowRecs WHERE (WorkRecsKey = :WorkKey) AND (JobNo = :JobNo) "),
                                      {{"WorkKey", WorkKey}, {"JobNo", WizardData.RowSelectionJobID}}, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next())
            ExecuteSQL(QStringLiteral("INSERT INTO LabrRowRecs (ClientID, JobNo , PdkID, PerennialID, SectionID, RowID, URI, WorkRecsKey, LabrID) "
                                      "VALUES (:ClientID, :JobNo, :PdkID, :PerennialID, :SectionID, :RowID, :URI, :WorkRecsKey, :LabrID)"),
                       {{"ClientID", CurrentClientID()},
                        {"JobNo", WizardData.JobNo},
                        {"PdkID", rows->FieldByName("PdkID")->Value()},
                        {"PerennialID", rows->FieldByName("PerennialID")->Value()},
                        {"SectionID", rows->FieldByName("SectionID")->Value()},
                        {"RowID", rows->FieldByName("RowID")->Value()},
                        {"URI", NewURI()},
                        {"WorkRecsKey", NewWorkRecsKey},
                        {"LabrID", rows->FieldByName("LabrID")->Value()}});
        LogNewRows(QStringLiteral("LabrRowRecs"), WizardData.JobNo);
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.InsertLabrRowDetails()"));
    }
}

void DeleteJobRowRecs(int JobNo, bool JobRows, bool LabourRows)
{
    // A job number of 0 or less does nothing. Errors from the statements below go to the caller,
    // unlike those in ClearRowSelectionWork.
    if (!RowsRecorded() || JobNo <= 0)
        return;
    QStringList tables;
    if (JobRows)
        tables << QStringLiteral("JobRowRecs");
    if (LabourRows)
        tables << QStringLiteral("LabrRowRecs");
    for (const QString& table : tables) {
        // The log selects the rows that are about to go, so it must run before the delete.
        GetEditOrDelete()->LogDeleteBySQL(table, QStringLiteral("SELECT * FROM %1 WHERE (JobNo = :JobNo) ").arg(table), {{"JobNo", JobNo}});
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (JobNo = :JobNo) ").arg(table), {{"JobNo", JobNo}});
    }
}

void ClearRowSelectionWork(int Key, bool JobRows, bool LabourRows)
{
    if (!RowsRecorded() || Key <= 0)
        return;
    // A failed clean-up is ignored and leaves the rows in the work table.
    try {
        if (JobRows)
            ExecuteWorkSQL(QStringLiteral("DELETE FROM JobRowRecs WHERE (JobNo = :JobNo)"), {{"JobNo", Key}});
        if (LabourRows)
            ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRowRecs WHERE (JobNo = :JobNo)"), {{"JobNo", Key}});
    } catch (const std::exception&) {
    }
}

// Removes one labourer's rows of one work row. All three keys must be above zero, otherwise
// nothing is deleted.
void DeleteLabrRowWork(int Key, int WorkRecsKey, int LabrID)
{
    if (!RowsRecorded() || Key <= 0 || WorkRecsKey <= 0 || LabrID <= 0)
        return;
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRowRecs WHERE (JobNo = :JobNo) AND (WorkRecsKey = :WorkRecsKey) AND (LabrID = :LabrID)"),
                   {{"JobNo", Key}, {"WorkRecsKey", WorkRecsKey}, {"LabrID", LabrID}});
}

// Removes the rows of every labourer of the work row, for when the work row itself goes.
void DeleteLabrRowWorkForKey(int Key, int WorkRecsKey)
{
    if (!RowsRecorded() || Key <= 0 || WorkRecsKey <= 0)
        return;
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRowRecs WHERE (JobNo = :JobNo) AND (WorkRecsKey = :WorkRecsKey)"),
                   {{"JobNo", Key}, {"WorkRecsKey", WorkRecsKey}});
}

void DeleteRowSelectionsForArea(const TAreaInfo* Area)
{
    const int key = WizardData.RowSelectionJobID;
    if (!RowsRecorded() || !Area || key <= 0)
        return;
    QString condition;
    TSQLParams params{{"JobNo", key}};
    // These two crop codes clear the rows of the whole PdkID, whatever the block; other areas
    // clear just their own PerennialID. Both conditions use the parameter name Key, so the delete
    // below fits either case.
    if (Area->CropCode == QLatin1String("#") || Area->CropCode == QLatin1String("@")) {
        condition = QStringLiteral(" AND (PdkID = :Key)");
        params.push_back({"Key", Area->PdkID});
    } else if (Area->PerennialID > 0) {
        condition = QStringLiteral(" AND (PerennialID = :Key)");
        params.push_back({"Key", Area->PerennialID});
    } else {
        return;
    }
    for (const char* table : {"JobRowRecs", "LabrRowRecs"})
        ExecuteWorkSQL(QStringLiteral("DELETE FROM %1 WHERE (JobNo = :JobNo)").arg(QString::fromLatin1(table)) + condition, params);
}

int GetLabourRowPlants(int WorkRecsKey, int LabrID)
{
    const int plants = GetValueFromSQL(QStringLiteral("SELECT SUM(VineSpace) FROM LabrRowRecs WHERE (WorkRecsKey = :WorkRecsKey) AND (LabrID = :LabrID)"),
                                       {{"WorkRecsKey", WorkRecsKey}, {"LabrID", LabrID}}, 0, TavWorkDBName)
                           .toInt();
    // A sum of zero is treated like no rows, so the wizard's count also stands in for rows that
    // have no plant spaces.
    return plants > 0 ? plants : WizardData.SelectedPlantCount;
}

double RowLengthFromPlantSpaces(double PlantSpaces, double PlantSpacing)
{
    return PlantSpaces * PlantSpacing;
}

// Inverse of RowLengthFromPlantSpaces, to the nearest whole space. In the default rounding mode a
// half goes to the even number: 7.5 at a spacing of 3 gives 2, and 10.5 gives 4. A spacing of 0
// gives 0 and avoids the division.
int PlantSpacesFromRowLength(double RowLength, double PlantSpacing)
{
    if (PlantSpacing == 0)
        return 0;
    return int(std::nearbyint(RowLength / PlantSpacing));
}
