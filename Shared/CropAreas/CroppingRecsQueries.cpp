/*
 * Answers questions over the cropping records by building one SELECT per record table and folding
 * the rows they return into a single value in memory. The counting functions supply a WHERE text
 * with bound values and pass through CountOf to GetValueFromCroppingRecs, which sums the COUNT(*)
 * of each table. The table lists near the top decide which tables take part, and crTestTables
 * widens them. The same walk over tables also serves callers that need only the statement text or
 * want to run a statement on each table.
 */
#include "Shared/CropAreas/CroppingRecsQueries.h"

#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

namespace {

// The tables of a question: the cropping record tables and, with crTestTables, the test tables (each
// once).
QStringList QuestionTables(int options)
{
    // A copy, so that adding the test tables leaves the shared static list as it is.
    QStringList tables = CroppingRecordTables();
    if (options & crTestTables)
        for (const QString& t : CroppingTestTables())
            if (!tables.contains(t, Qt::CaseInsensitive))
                tables << t;
    return tables;
}

bool IsNumber(const Variant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Whether a is less than b: numbers by value, anything else by text; a null is less than any value,
// as the run time's variants compare a null.
bool Less(const Variant& a, const Variant& b)
{
    if (VarIsNull(a) || VarIsNull(b))
        return VarIsNull(a) && !VarIsNull(b);
    if (IsNumber(a) && IsNumber(b))
        return a.toDouble() < b.toDouble();
    // Text order also applies when only one side is a number: "10" is less than "9" here.
    return a.toString() < b.toString();
}

// The where text must already hold a WHERE with a first condition, and the condition comes without
// a leading AND. It is joined without brackets, so one with a top-level OR has to bring its own.
QString AndCondition(QString where, const QString& condition)
{
    if (!condition.trimmed().isEmpty())
        where += QStringLiteral(" AND ") + condition;
    return where;
}

// Operation 0 adds the one COUNT(*) row of each table: counts of 3, 0 and 2 give 5. A failed query
// also gives 0, after the error is shown.
int CountOf(const QString& table, const QString& condition, int options, const TSQLParams& params)
{
    Variant result;
    GetValueFromCroppingRecs(table, 0, QStringLiteral("COUNT(*)"), condition, options, 0, result, params);
    return result.toInt();
}

} // namespace

const QStringList& CroppingRecordTables()
{
    static const QStringList tables{QStringLiteral("ChemRecs"),  QStringLiteral("IrriRecs"),     QStringLiteral("FertRecs"),
                                    QStringLiteral("ManuRecs"),  QStringLiteral("HarvRecs"),     QStringLiteral("HarvRecsOther"),
                                    QStringLiteral("CropRecs"),  QStringLiteral("MachRecs"),     QStringLiteral("SundRecs"),
                                    QStringLiteral("CMonRecs"),  QStringLiteral("PastureRecs"),
                                    QStringLiteral("DiseaseAssessmentRecs")};
    return tables;
}

const QStringList& CroppingTestTables()
{
    static const QStringList tables{QStringLiteral("SoilRecs"), QStringLiteral("SapRecs"), QStringLiteral("LeafRecs"),
                                    QStringLiteral("NutrientRecs")};
    return tables;
}

QString BuildSQLFromAllCroppingRecs(const QString& FormatText, const QString& Joiner, const QStringList& ExcludeTables, int Options)
{
    QStringList tables;
    for (const QString& t : QuestionTables(Options))
        if (!ExcludeTables.contains(t, Qt::CaseInsensitive))
            tables << t;
    return BuildSQLFromFormatStr(tables, FormatText, Joiner);
}

void GetValueFromCroppingRecs(const QString& Table, int Operation, const QString& Expression, const QString& Condition, int Options,
                              const Variant& Default, Variant& Result, const TSQLParams& Params)
{
    try {
        QString sql;
        if (!Table.isEmpty()) {
            // The left join keeps records that have no plan row. Columns found in both tables,
            // such as PABRID, must be qualified in the expression and condition.
            sql = QStringLiteral("SELECT %1 FROM [%2] LEFT JOIN PABR ON [%2].PABRID = PABR.PABRID %3").arg(Expression, Table, Condition);
        } else {
            QStringList parts;
            for (const QString& t : QuestionTables(Options))
                parts << QStringLiteral(" SELECT %1 FROM [%2] %3 ").arg(Expression, t, Condition);
            // UNION ALL is needed because UNION merges equal rows: two tables that each count 3
            // records would give 3 rather than 6.
            sql = parts.join(QStringLiteral(" UNION ALL ")).trimmed();
        }
        // This 0 is the start of a sum, the answer to an unknown operation, and what remains when
        // no row is taken; Default is not used in those cases.
        Result = 0;
        if (Operation < 0 || Operation > 3)
            return;
        const auto q = OpenQuery(sql, Params, ooReRaise);
        bool first = true;
        for (q->First(); !q->Eof(); q->Next()) {
            TField* field = q->Fields().Fields(0);
            // SUM over a table without matching rows is null. With table sums of 5, null and 7,
            // crSkipNulls gives 12; without it the total turns null, stays null, and ends as
            // Default.
            if ((Options & crSkipNulls) && field->IsNull())
                continue;
            const Variant value = field->IsNull() ? Null() : field->Value();
            switch (Operation) {
            case 1:
                // The first row taken is stored without comparing, otherwise the starting 0 would
                // win every minimum of positive values.
                if (first || Less(value, Result))
                    Result = value;
                break;
            case 2:
                if (first || Less(Result, value))
                    Result = value;
                break;
            default:
                // A null in a sum makes the sum null, as the run time's variants add.
                Result = VarIsNull(Result) || VarIsNull(value) ? Null() : Variant(Result.toDouble() + value.toDouble());
                break;
            }
            first = false;
        }
        if (VarIsNull(Result))
            Result = Default;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The walk may have failed part way, so a partly folded value is discarded.
        Result = 0;
        ShowError(e, QStringLiteral("PadGlobals.GetValueFromCroppingRecs()"));
    }
}

int CountCroppingRecsInTable(const QString& Table, const QString& Condition, int Options, const TSQLParams& Params)
{
    return CountOf(Table, Condition, Options, Params);
}

int CountCroppingRecsForPaddock(int PdkID, const QString& Condition, int Options)
{
    return CountOf(QString(), AndCondition(QStringLiteral(" WHERE (PdkID = :PdkID) "), Condition), Options, {{"PdkID", PdkID}});
}

int CountCroppingRecsForPaddockSeason(int PdkID, const QString& Year, const QString& Condition, int Options)
{
    // Year is bracketed because it is also the name of an SQL function.
    return CountOf(QString(), AndCondition(QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year) "), Condition), Options,
                   {{"PdkID", PdkID}, {"Year", Year}});
}

int CountPaddockSeasonRecords(int PdkID, const QString& Season, const QString& Condition)
{
    return CountCroppingRecsForPaddockSeason(PdkID, Season, Condition, 0);
}

int CountCroppingRecsForCrop(int PdkID, const QString& Year, const QString& CropCode, int Options, const QString& Condition)
{
    // The code must match exactly, so the count for crop "A" leaves out whole-paddock records
    // under "#".
    return CountOf(QString(),
                   AndCondition(QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode) "), Condition),
                   Options, {{"PdkID", PdkID}, {"Year", Year}, {"CropCode", CropCode}});
}

int CountCroppingRecsForDate(TDateTime TheDate, const QString& Condition, int Options)
{
    // Bound as a date rather than a plain number. The test is for equality, so a time of day in
    // TheDate would have to match as well.
    return CountOf(QString(), AndCondition(QStringLiteral(" WHERE (TheDate = :TheDate)"), Condition), Options,
                   {{"TheDate", double(TheDate), ftDateTime}});
}

int CountCroppingRecsForJob(int JobNo, int Options)
{
    return CountOf(QString(), QStringLiteral("WHERE (JobNo = :JobNo)"), Options, {{"JobNo", JobNo}});
}

int CountCroppingRecsForPABR(int PABRID, int Options)
{
    return CountOf(QString(), QStringLiteral("WHERE (PABRID = :PABRID)"), Options, {{"PABRID", PABRID}});
}

// With Head "DELETE FROM" and Tail "WHERE %s.PABRID = :PABRID", kind 3 runs "DELETE FROM ChemRecs
// WHERE ChemRecs.PABRID = :PABRID". No transaction is opened here, so a caller that needs all
// tables or none has to hold one.
void SQLExecuteOnAllCroppingRecs(const TRecsIDSet& Kinds, const QString& Head, const QString& Tail, const QString& Context, int Flags,
                                 const TSQLParams& Params)
{
    const QString context = Context.trimmed().isEmpty() ? QString() : Context.trimmed() + QStringLiteral(" - ");
    try {
        for (int kind : Kinds.Kinds()) {
            // Stopping here rather than skipping relies on the kinds coming in ascending order.
            if (kind > MaxRecsID)
                break;
            const QString table = GetTableNameForRecsID(kind);
            QString head = Head;
            QString tail = Tail;
            // Case is ignored, so a LIKE pattern such as '%Spray' in either text would be altered
            // too.
            head.replace(QStringLiteral("%s"), table, Qt::CaseInsensitive);
            tail.replace(QStringLiteral("%s"), table, Qt::CaseInsensitive);
            ExecuteSQL(head + QLatin1Char(' ') + table + QLatin1Char(' ') + tail, Params);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if ((Flags & crRaise) && (Flags & crShow))
            ShowError(e, context + QStringLiteral("PadGlobals.SQLExecuteOnAllCroppingRecs()"));
        else if (Flags & crRaise)
            throw;
    }
}

int CountPerennialCropRecords(int PdkID, int PerennialID, int Options)
{
    // UNION drops duplicates, so a season and crop code present in both the actual and the budget
    // totals has its records counted once.
    const QString part = QStringLiteral("SELECT DISTINCT PdkID, [Year], CropCode FROM %1 WHERE (ClientID = :ClientID) AND (PdkID = :PdkID) "
                                        "AND (PerennialID = :PerennialID)");
    const auto q = OpenQuery(part.arg(QStringLiteral("CropStats")) + QStringLiteral(" UNION ") + part.arg(QStringLiteral("CropStats_Budget")),
                             {{"ClientID", CurrentClientID()}, {"PdkID", PdkID}, {"PerennialID", PerennialID}}, ooReRaise);
    int total = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        total += CountCroppingRecsForCrop(q->FieldByName("PdkID")->AsInteger(), q->FieldByName("Year")->AsString(),
                                          q->FieldByName("CropCode")->AsString(), Options | crSkipNulls, QString());
        // Tested after a whole crop has been counted, so with this option the result tells only
        // whether records exist; it can be above 1 without being the full count.
        if ((Options & 0x10) && total > 0)
            break;
    }
    return total;
}

TDiaryGridRowInfo* CopyDiaryGridRowInfo(const TDiaryGridRowInfo* Source)
{
    // A null source gives a row with default values, so the result is never null. The copy points
    // to the same Dataset as the source.
    return Source ? new TDiaryGridRowInfo(*Source) : new TDiaryGridRowInfo;
}
