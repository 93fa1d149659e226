// Carried costs: the allocation rows of costs spread over later seasons, re-costed from their records.
#include "Shared/CropAreas/PadGlobals.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"

#include <QList>
#include <QScopeGuard>
#include <QSet>

namespace {

bool HasArea(const TAreaList* list, int pdkID, const QString& season)
{
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->PdkID == pdkID && list->Items(i)->Year == season)
            return true;
    return false;
}

} // namespace

void UpdateCarriedCostsForJob(const QString& JobNo)
{
    bool ok = false;
    const int job = JobNo.trimmed().toInt(&ok);
    if (!ok)
        return;
    TAreaList list;
    const auto freeAreas = qScopeGuard([&list] { FreeAreaListItems(&list); });
    FillAreaListFromSQL(QStringLiteral("SELECT ClientID, PdkID, [year], JobYear FROM YearAllocByRec WHERE (JobNo = %1) "
                                       "GROUP BY ClientID, PdkID, [year], JobYear")
                            .arg(job),
                        &list, true, true);
    UpdateYearAllocCosts(&list, true);
}

void FillAreaListFromSQL(const QString& SQL, TAreaList* List, bool Clear, bool WithJobYear)
{
    if (!List)
        return;
    if (Clear)
        FreeAreaListItems(List);
    const auto q = OpenQuery(SQL, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int pdkID = q->FieldByName("PdkID")->AsInteger();
        if (!HasArea(List, pdkID, q->FieldByName("Year")->AsString())) {
            auto* area = new TAreaInfo;
            area->LoadFromDataSet(q.get());
            area->Year = q->FieldByName("Year")->AsString();
            List->Add(area);
        }
        if (WithJobYear) {
            const QString jobYear = q->FieldByName("JobYear")->AsString();
            if (!HasArea(List, pdkID, jobYear)) {
                auto* area = new TAreaInfo;
                area->LoadFromDataSet(q.get());
                area->Year = jobYear;
                List->Add(area);
            }
        }
    }
}

void UpdateYearAllocCosts(TAreaList* List, bool UpdateTotals)
{
    if (!List)
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TRecsIDSet kinds = TRecsIDSet::Range(3, 22);
    for (int i = 0; i < List->Count(); ++i) {
        const TAreaInfo* area = List->Items(i);
        if (!area)
            continue;
        // The allocations carried into the area's paddock-season (seasons are four-digit years).
        const auto rows = OpenQuery(QStringLiteral("SELECT YearAllocByRec.* FROM YearAllocByRec WHERE (PdkID = :PdkID) AND ([Year] = :Year) "
                                                   "ORDER BY PdkID, [year] "),
                                    {{"PdkID", area->PdkID}, {"Year", area->Year.trimmed().toInt()}}, ooReRaise);
        int lastPdk = -1;
        QString jobSeason, season;
        bool any = false;
        rows->First();
        while (!rows->Eof()) {
            any = true;
            lastPdk = rows->FieldByName("pdkid")->AsInteger();
            jobSeason = rows->FieldByName("jobYear")->AsString();
            season = rows->FieldByName("Year")->AsString();
            double percent = rows->FieldByName("YrPercent")->AsFloat();
            if (percent == 0)
                percent = 100;
            UpdateYearAlloc(rows->FieldByName("YearPCID")->AsInteger(), rows->FieldByName("jobTotCst")->AsFloat() / percent * 100);
            rows->Next();
            if (UpdateTotals
                && (rows->Eof() || rows->FieldByName("pdkid")->AsInteger() != lastPdk || rows->FieldByName("Year")->AsString() != season))
                UpdateFPYCosts(lastPdk, season, kinds, false);
        }
        rows->Close();
        if (!any) {
            lastPdk = area->PdkID;
            jobSeason = area->Year;
        }
        UpdateFPYCosts(lastPdk, jobSeason, kinds, false);
    }
}

void UpdateAllYearAllocCosts()
{
    // The rows are read first: the updates below change the table the view reads.
    struct TAllocation {
        int YearPCID;
        double FullCost;
    };
    QList<TAllocation> allocations;
    {
        const auto rows = OpenQuery(QStringLiteral("SELECT YearPCID, YrPercent, jobTotCst FROM YearAllocByRec WHERE ClientID = :ClientID"),
                                    {{"ClientID", CurrentClientID()}}, ooReRaise);
        QSet<int> seen;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int key = rows->FieldByName("YearPCID")->AsInteger();
            if (key <= 0 || seen.contains(key))
                continue;
            seen.insert(key);
            double percent = rows->FieldByName("YrPercent")->AsFloat();
            if (percent == 0)
                percent = 100;
            allocations.append({key, rows->FieldByName("jobTotCst")->AsFloat() / percent * 100});
        }
    }
    for (const TAllocation& a : std::as_const(allocations))
        UpdateYearAlloc(a.YearPCID, a.FullCost);
}

void UpdateYearAlloc(int YearPCID, double FullCost)
{
    try {
        // The full cost goes in taken to two decimals; the database applies the percentage to that.
        ExecuteSQL(QStringLiteral("UPDATE YearAlloc SET TotCst = ([YearAlloc].[Percent] * 0.01) * :FullCost WHERE YearAlloc.YearPCID = :YearPCID"),
                   {{"FullCost", SQLStrToFloat(FormatFloatSQL(QStringLiteral("0.00"), FullCost))}, {"YearPCID", YearPCID}});
    } catch (const EDatabaseError& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.UpdateYearAlloc()"));
    }
}
