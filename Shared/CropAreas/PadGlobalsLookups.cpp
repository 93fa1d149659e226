// Lookups of the diary views: a diary row's record, budget period ranges, management group areas,
// perennial plants and yield, and the pasture-monitoring activity.

#include "Shared/CropAreas/PadGlobalsLookups.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <cmath>

namespace {

// Runs the shared select for one diary record. The table name is concatenated into the SQL because
// an identifier cannot be bound as a parameter, so callers must pass a real table name; the two
// key values are bound. Editable decides between a live result and plain options.
std::unique_ptr<TkxQuery> OpenRecord(const QString& table, int jobNo, int autoRecID, bool editable, const QString& name)
{
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE (Jobno = :JobNo) AND (AutoRecID = :AutoRecID)"),
                                            {{"JobNo", jobNo}, {"AutoRecID", autoRecID}}, editable ? ooLive : 0);
    // The name is set only on a query that was opened; a null result is handed on, so callers must
    // test for it.
    if (q)
        q->SetName(name);
    return q;
}

int Client(int clientID)
{
    return clientID > 0 ? clientID : CurrentClientID();
}

} // namespace

std::unique_ptr<TkxQuery> OpenDiaryRowRecordQuery(const TDiaryGridRowInfo* Info, bool Editable)
{
    if (!Info)
        return nullptr;
    return OpenRecord(Info->TableName, Info->JobNo, Info->AutoRecID, Editable, Info->DatasetName);
}

// Works on the row the dataset currently stands on, so position it first. Both key fields and the
// table are checked before anything is opened.
std::unique_ptr<TkxQuery> OpenRecordQueryForDataset(TDataSet* DataSet, bool Editable)
{
    if (!DataSet)
        return nullptr;
    TField* job = DataSet->FindField(QStringLiteral("JobNo"));
    TField* rec = DataSet->FindField(QStringLiteral("AutoRecID"));
    if (!job || !rec)
        return nullptr;
    // The table is found in two steps, from the dataset's name to a record kind and from the kind
    // to its table name, so the dataset need not be named exactly like the table.
    const int kind = GetRecsIDForTableName(DataSet->Name(), true);
    if (kind == UnknownRecsID)
        return nullptr;
    const QString table = GetTableNameForRecsID(kind);
    if (table.isEmpty())
        return nullptr;
    return OpenRecord(table, job->AsInteger(), rec->AsInteger(), Editable, DataSet->Name());
}

// Without Update the function returns before touching Start, End or the database. With it, both
// are overwritten from the stored budget, whatever the caller put in them.
TDateTime GetBudgetPeriodDate(bool Update, bool Monthly, TDateTime& Start, TDateTime Date, TDateTime& End)
{
    const TDateTime period = BudgetPeriodStart(Monthly, Date);
    if (!Update)
        return period;
    const int key = PABRState.PABRID;
    const TSQLParams id{{"ID", key}};
    // The whole part of a TDateTime is the day, so truncating drops the time: 45000.75 becomes
    // 45000. Otherwise a period starting on the first day could compare as earlier than Start.
    Start = std::trunc(GetPABRFieldValue(QStringLiteral("StartOrRecheckedDate"), QStringLiteral("PABRID = :ID"), 0, true, id).toDouble());
    End = std::trunc(GetPABRFieldValue(QStringLiteral("EndDate"), QStringLiteral("PABRID = :ID"), 0, true, id).toDouble());
    int y = 0, m = 0, d = 0;
    DecodeDate(period, y, m, d);
    // At most one end moves. With a range of 45000 to 45090, a period of 44970 moves Start, 45100
    // moves End, and 45030 changes and stores nothing.
    if (period < Start) {
        Start = AlignToBudgetPeriod(Monthly, y, m, d, Start);
        ExecuteSQL(QStringLiteral("UPDATE PABR SET StartOrRecheckedDate = ") + DateToSQLStr(false, Start) + MakePABRIDWhere(key, true));
    } else if (period > End) {
        End = AlignToBudgetPeriod(Monthly, y, m, d, End);
        ExecuteSQL(QStringLiteral("UPDATE PABR SET EndDate = ") + DateToSQLStr(false, End) + MakePABRIDWhere(key, true));
    }
    return period;
}

void GetManagementGroupsAreasList(TStringList* List, int PdkID, const QString& Season)
{
    if (!List)
        throw Exception(QStringLiteral("GetManagementGroupsAreasList() - AManagementGroupsList is not assigned"));
    // The grouping loop below depends on this order: it detects a new group only by comparing
    // neighbouring names. The filters are inserted afterwards, each with its parameter.
    QString sql = QStringLiteral("SELECT * FROM PdkGroups ORDER BY GroupName");
    TSQLParams params;
    if (PdkID != -999) {
        InsertSQLWhere(sql, QStringLiteral("PdkID = :PdkID"));
        params.push_back({"PdkID", PdkID});
    }
    if (!Season.isEmpty()) {
        InsertSQLWhere(sql, QStringLiteral("[Year] = :Season"));
        params.push_back({"Season", Season});
    }
    // Opened with ooReRaise, and used below without a null test, unlike the other queries here.
    const std::unique_ptr<TkxQuery> q = OpenQuery(sql, params, ooReRaise);
    QString group;
    TAreaList* areas = nullptr;
    bool skipping = false;
    bool first = true;
    // Closes the open group. The entry is added only now because its text holds the final count:
    // rows North, north, South give "North!KWD!2" and "South!KWD!1". Resetting areas makes a
    // further call, or one after a skipped group, add nothing.
    const auto finish = [&] {
        if (areas)
            List->AddObject(group + QStringLiteral("!KWD!") + QString::number(areas->Count()), areas);
        areas = nullptr;
    };
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->FieldByName(QStringLiteral("GroupName"))->AsString();
        // The first flag is needed because group starts empty: a leading row with a blank name
        // would compare equal and reach the Add below with areas still null.
        if (first || name.compare(group, Qt::CaseInsensitive) != 0) {
            finish();
            first = false;
            group = name;
            // A group listed already (by an earlier call) is not listed twice.
            skipping = List->Text().contains(name + QStringLiteral("!KWD!"), Qt::CaseInsensitive);
            if (!skipping)
                areas = new TAreaList;
        }
        if (skipping)
            continue;
        // Each row becomes its own heap object. The caller gets them through List and must release
        // them with FreeManagementGroupsAreasList.
        auto* area = new TAreaInfo;
        area->LoadFromDataSet(q.get());
        areas->Add(area);
    }
    // The loop closes a group only when the next one begins, so the last is closed here. With no
    // rows this does nothing.
    finish();
}

void FreeManagementGroupsAreasList(TStringList* List)
{
    if (!List)
        return;
    // Entries whose object is missing or not a TAreaList are passed over. The areas are deleted
    // before the list that leads to them, and the entries are cleared last.
    for (int i = 0; i < List->Count(); ++i)
        if (auto* areas = dynamic_cast<TAreaList*>(List->Objects(i))) {
            for (int a = 0; a < areas->Count(); ++a)
                delete areas->Items(a);
            delete areas;
        }
    List->Clear();
}

int GetPerennialTotalPlants(int ClientID, int PdkID, int PerennialID)
{
    const std::unique_ptr<TkxQuery> q =
        OpenQuery(QStringLiteral("SELECT TotalPlants FROM PerennialCrops WHERE (ClientID = :ClientID) AND (PdkID = :PdkID) AND (AutoRecID = :ID)"),
                  {{"ClientID", Client(ClientID)}, {"PdkID", PdkID}, {"ID", PerennialID}});
    if (!q || q->IsEmpty())
        return 0;
    // A negative stored count is reported as 0, so callers can treat any positive result as
    // usable.
    const int plants = q->Fields()[0]->AsInteger();
    return plants > 0 ? plants : 0;
}

double GetPerennialYieldPerPlant(int ClientID, int PdkID, int PerennialID, const QString& Season, int Plants)
{
    // The lookup can itself give 0, which is why Plants is tested again before the division. A
    // yield of 1200 over 400 plants gives 3.
    if (Plants <= 0)
        Plants = GetPerennialTotalPlants(ClientID, PdkID, PerennialID);
    const std::unique_ptr<TkxQuery> q = OpenQuery(
        QStringLiteral("SELECT TotYield FROM CropStats WHERE (ClientID = :ClientID) AND (PdkID = :PdkID) AND (PerennialID = :ID) AND ([Year] = :Season)"),
        {{"ClientID", Client(ClientID)}, {"PdkID", PdkID}, {"ID", PerennialID}, {"Season", Season}});
    const double yield = q && !q->IsEmpty() ? q->Fields()[0]->AsFloat() : 0.0;
    return yield > 0 && Plants != 0 ? yield / Plants : 0.0;
}

// The column is the inverse of the argument: Visible stores 0 in DISABLED, hidden stores -1. An
// EAbort passes on to the caller, while other standard exceptions are shown here and go no
// further, so a normal return does not prove that the update succeeded.
void SetPastureMonitoringVisibility(bool Visible)
{
    try {
        ExecuteSQL(QStringLiteral("UPDATE ACTIVITIES SET DISABLED = ") + (Visible ? QStringLiteral("0") : QStringLiteral("-1")) +
                   QStringLiteral(" WHERE ActivityID = 27"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.SetPastureMonitoringVisibility()"));
    }
}
