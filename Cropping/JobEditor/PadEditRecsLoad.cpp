// Loading a saved job into the editor's pages: the areas from the records, one work row per item with
// the totals of all the job's areas, and the child rows.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Cropping/Entry/MultiPanelForm.h"
#include "Cropping/Entry/fmCropSeedInfo.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtilDebug.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace {

QString PadLoadNum(double x)
{
    return FloatToSQLStr(x);
}

double PadLoadField(TDataSet* ds, const char* name, double fallback = 0)
{
    TField* f = ds->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : fallback;
}

// "Field IS NULL", "Field = value" or, for an empty text, "Field = """.
QString PadLoadKeyCondition(TField* field, const char* name, bool text)
{
    const QString n = QString::fromLatin1(name);
    if (!field || field->IsNull())
        return n + QStringLiteral(" IS NULL");
    const QString value = field->AsString();
    if (value.isEmpty())
        return n + QStringLiteral(" = \"\"");
    return n + QStringLiteral(" = ") + (text ? Quote(value) : value);
}

// Whether two areas of one paddock are of the same season and crop code, letter case aside (as the
// columns compare).
bool SameSeasonAndCrop(const QString& year, const QString& code, const QString& otherYear, const QString& otherCode)
{
    return year.compare(otherYear, Qt::CaseInsensitive) == 0 && code.compare(otherCode, Qt::CaseInsensitive) == 0;
}

void PadLoadCopyRows(const QString& sourceSQL, const QString& destSQL)
{
    CopyRecords(CurrentDatabaseName(), sourceSQL, ooReRaise, TavWorkDBName, destSQL, ooLive | ooReRaise, QString());
}

// A sum of a group as the engine gives it: null (read as 0) when no value was added.
struct TSum {
    double Total = 0;
    bool Any = false;
    void Add(TField* f, TField* by = nullptr)
    {
        if (!f || f->IsNull() || (by && by->IsNull()))
            return;
        Total += by ? f->AsFloat() * by->AsFloat() : f->AsFloat();
        Any = true;
    }
    double Value() const { return Any ? Total : 0.0; }
};

// The job's machinery or manual-task records of one method, summed.
struct TMethodSum {
    double PositiveArea = 0, Hours = 0; // the areas and hours above 0
    TSum Area, TotCst, OHeads, Fuel, Labour, Contract; // the costs per area unit times the area
    std::optional<int> WorkRecsKey, ContractRecsKey;  // the lowest key
    int MinWorkRecsKey() const { return WorkRecsKey.value_or(0); }
    int MinContractRecsKey() const { return ContractRecsKey.value_or(0); }
};

struct TMethodSums {
    // The method's key as the query gives it as a text, with its sums, in the key's order (a null key
    // first).
    std::vector<std::pair<QString, TMethodSum>> Methods;
    bool WorkKeys = false, ContractKeys = false; // whether any record carries a labour key
};

// The page's records of the job (every one of its table) summed by method, in the records' order.
TMethodSums SumRecordsByMethod(TDataSet* Query)
{
    TMethodSums sums;
    TField* method = Query->FindField(QStringLiteral("MethodID"));
    if (!method)
        return sums;
    const auto field = [Query](const char* name) { return Query->FindField(QString::fromLatin1(name)); };
    TField *area = field("Area"), *hours = field("Hours"), *cost = field("TotCst"), *oheads = field("OHeads"), *fuel = field("Fuel"),
           *labour = field("Labour"), *contract = field("Contract"), *workKey = field("WorkRecsKey"), *contractKey = field("ContractRecsKey");
    std::map<std::pair<bool, qint64>, TMethodSum> byMethod;
    std::map<std::pair<bool, qint64>, QString> names;
    const auto lowest = [](std::optional<int>& to, TField* key) {
        if (key && !key->IsNull() && (!to || key->AsInteger() < *to))
            to = key->AsInteger();
    };
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const std::pair<bool, qint64> key{!method->IsNull(), method->IsNull() ? 0 : method->AsLargeInt()};
        auto it = byMethod.find(key);
        if (it == byMethod.end()) {
            it = byMethod.emplace(key, TMethodSum()).first;
            names.emplace(key, method->AsString());
        }
        TMethodSum& m = it->second;
        if (area && !area->IsNull() && area->AsFloat() > 0)
            m.PositiveArea += area->AsFloat();
        if (hours && !hours->IsNull() && hours->AsFloat() > 0)
            m.Hours += hours->AsFloat();
        m.Area.Add(area);
        m.TotCst.Add(cost);
        m.OHeads.Add(oheads, area);
        m.Fuel.Add(fuel, area);
        m.Labour.Add(labour, area);
        m.Contract.Add(contract, area);
        lowest(m.WorkRecsKey, workKey);
        lowest(m.ContractRecsKey, contractKey);
        sums.WorkKeys = sums.WorkKeys || (workKey && !workKey->IsNull());
        sums.ContractKeys = sums.ContractKeys || (contractKey && !contractKey->IsNull());
    }
    Query->First();
    for (auto& [key, m] : byMethod)
        sums.Methods.emplace_back(names[key], m);
    return sums;
}

} // namespace

void TPadEditRecsForm::BuildPanelRecsSQL(int JobNo, int RecsID, QString& SQL, const QString& HarvType, int CMonType)
{
    const QString t = GetTableNameForRecsID(RecsID);
    QString from = QStringLiteral(
        " IIf( ([CropStats].[Area] Is Null), 0, [CropStats].[Area]) AS CroppedArea, IIf( ([CropStats].[PerennialID] Is Null), 0, "
        "[CropStats].[PerennialID]) as PerennialID FROM (%s LEFT JOIN CropStats ON (%s.CropCode = CropStats.CropCode) AND (%s.Year = "
        "CropStats.Year) AND (%s.PdkID = CropStats.PdkID) AND (%s.ClientID = CropStats.ClientID)%BudgetID%) ");
    if (PABRState.PABRMode == amBudget && PABRState.ConversionKind == 0) {
        from.replace(QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
        from.replace(QStringLiteral("%BudgetID%"), QStringLiteral(" AND (CropStats_Budget.BudgetID = %s.PABRID)"));
    } else {
        from.replace(QStringLiteral("%BudgetID%"), QString());
    }
    from.replace(QStringLiteral("%s"), t);
    SQL = QStringLiteral("SELECT [") + t + QStringLiteral("].*, ") + from;
    SQL += QStringLiteral(" WHERE (JobNo = ") + QString::number(JobNo) + QStringLiteral(") ");
    if (PadEditIsCMonKind(RecsID))
        SQL += QStringLiteral(" AND (") + t + QStringLiteral(".CmonType = ") + QString::number(CMonType) + QStringLiteral(")");
    if (PadEditIsHarvestKind(RecsID))
        SQL += QStringLiteral(" AND (") + t + QStringLiteral(".HarvType = ") + Quote(HarvType) + QStringLiteral(")");
    if (RecsID == 3 && UseSowingSoilMoisture())
        SQL += QStringLiteral(" AND ((") + t + QStringLiteral(".SeedDressingsKey IS NULL) OR (") + t + QStringLiteral(".SeedDressingsKey <= 0))");
    SQL += QStringLiteral(" ORDER BY ") + t + QStringLiteral(".AutoRecID");
}

bool TPadEditRecsForm::PrepareFormsForEditing()
{
    try {
        auto quiet = [](const QString& sql) {
            try {
                ExecuteWorkSQL(sql);
            } catch (const std::exception&) {
            }
        };
        if (KindsPresent[10] || KindsPresent[6]) {
            quiet(QStringLiteral("DELETE FROM LabrRecsWork"));
            if (ProgramOptions.RowSelection)
                ClearRowSelectionWork(RowInfo->JobNo, true, true);
        }
        if (KindsPresent[3])
            for (const char* t : {"ChemRecsSprayWork", "ChemRecsTgtWork", "ChemRecsWeatherWork"})
                ExecuteWorkSQL(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsBatchWork"));
        if (KindsPresent[9]) {
            ExecuteWorkSQL(QStringLiteral("DELETE FROM CropRecsSeedDressings"));
            if (ProgramFlags.TarsenGrainsCompanyFlag)
                ExecuteWorkSQL(QStringLiteral("DELETE FROM SeedRecsWork"));
        }
        ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsMonWork"));
        if (KindsPresent[7])
            ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork"));

        bool areasLoaded = false;
        for (size_t i = 0; i < Pages.size(); ++i) {
            CurrentPage = int(i);
            LoadPage(Pages[i], areasLoaded);
        }

        if (ProgramOptions.RowSelection) {
            WizardData.RowSelectionJobID = RowInfo->JobNo;
            FillJobRowTempTables();
            if (WizardData.AreaList->Count() == 1 && WizardData.AreaList->Items(0)->WorkedArea <= 0 && (KindsPresent[15] || KindsPresent[19])) {
                TAreaInfo* area = WizardData.AreaList->Items(0);
                area->WorkedArea = area->CroppedArea;
                WizardData.TotalWorkedArea = area->WorkedArea;
            }
        }
        CurrentPage = 0;
        return true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadEditRecsForm.PrepareFormsForEditing()"));
        return false;
    }
}

void TPadEditRecsForm::LoadPage(TPanelForm& page, bool& areasLoaded)
{
    QString sql;
    BuildPanelRecsSQL(RowInfo->JobNo, page.RecsID, sql, page.HarvType, page.CMonType);
    LogDebugMsg(sql);
    auto query = OpenQuery(sql, ooReRaise);
    TakePagePrint(page, query.get(), sql);
    if (!areasLoaded && !query->IsEmpty()) {
        areasLoaded = true;
        WizardData.EditActivityID = page.ActivityID;
        SetHelpContext(GetActivityHelpContext(page.ActivityID));
        // The job's paddocks and their farms, read once for all its areas.
        const TPaddockNamesPreload paddocks(QStringLiteral("SELECT PdkID FROM %1 WHERE (JobNo = :JobNo)").arg(GetTableNameForRecsID(page.RecsID)),
                                            {{"JobNo", RowInfo->JobNo}});
        LoadJobAreas(query.get(), page.RecsID);
        FreeAreaListItems(LoadedAreas);
        LoadedAreas->AddCopies(WizardData.AreaList);
        TotalAreaAtLoad = WizardData.TotalWorkedArea;
    }
    WizardData.EditActivityID = page.ActivityID;
    if (auto* multi = dynamic_cast<TMultiPanelForm*>(page.Form))
        multi->LoadedWithoutRecords = query->IsEmpty();
    LoadPanelRecords(page, query.get());

    // Values of the wizard the other pages read.
    switch (page.RecsID) {
    case 3: {
        if (UseSowingSoilMoisture())
            ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsWork WHERE (SeedDressingsKey IS NOT NULL)"));
        const auto spray = OpenWorkQuery(QStringLiteral("SELECT * FROM ChemRecsSprayWork"));
        WizardData.SprayWaterRate = spray->IsEmpty() ? 50 : PadLoadField(spray.get(), "WaterRate", 50);
        WizardData.ChemMixID = spray->IsEmpty() ? 0 : int(PadLoadField(spray.get(), "MixID", 0));
        WizardData.SprayerMethodID = spray->IsEmpty() ? -999 : int(PadLoadField(spray.get(), "SprayerMethodID", -999));
        if (WizardData.SprayerMethodID > 0)
            WizardData.SprayerTypeID = GetIntegerFromSQLDef(
                QStringLiteral("SELECT WorkList.SprayerTypeID FROM WorkList WHERE WorkList.MethodID = ") + QString::number(WizardData.SprayerMethodID),
                -999);
        break;
    }
    case 6:
    case 10:
        if (!query->IsEmpty()) {
            query->First();
            if (page.RecsID == 10 && query->FindField(QStringLiteral("MachOpID")))
                WizardData.CurrentMachOpID = query->FieldByName("MachOpID")->AsInteger();
            if (query->FindField(QStringLiteral("CostUnitID")))
                WizardData.DefaultCostUnitID = query->FieldByName("CostUnitID")->AsInteger();
            if (query->FindField(QStringLiteral("CostPackID")))
                WizardData.DefaultCostPackID = query->FieldByName("CostPackID")->AsInteger();
        }
        if (page.RecsID == 10 && KindsPresent[3] && WizardData.SprayerMethodID > 0)
            InsertDefaultMachineryWorkTablesRecordForMethodID(WizardData.SprayerMethodID, WizardData.SprayHours);
        break;
    case 9:
        if (UseSowingSoilMoisture()) {
            ExecuteWorkSQL(QStringLiteral("UPDATE CropRecsSeedDressings SET JobNo = SeedDressingsKey"));
            ExecuteWorkSQL(QStringLiteral("DELETE FROM CropRecsSeedDressings WHERE (JobNo NOT IN (SELECT SeedDressingsKey FROM CropRecsWork))"));
        }
        break;
    default:
        break;
    }

    TDataSet* rows = page.NewRecs;
    OpenDataset(rows, ooReRaise);
    rows->Refresh();
    rows->First();
    if (page.Panel->OnEntry)
        page.Panel->OnEntry(page.Form);
    OpenDataset(rows, ooReRaise);
    rows->Refresh();
    rows->First();
}

void TPadEditRecsForm::LoadJobAreas(TDataSet* Query, int RecsID)
{
    const auto back = qScopeGuard([Query] { Query->First(); });
    WizardData.JobNo = RowInfo->JobNo;
    WizardData.TheDate = RowInfo->TheDate;
    WizardData.OperationTime = RowInfo->TheTime;
    WizardData.PreviousDate = RowInfo->TheDate;
    WizardData.Year = RowInfo->Year;
    FreeAreaListItems(WizardData.AreaList);
    WizardData.TotalWorkedArea = 0;
    WizardData.TotalCroppedArea = 0;
    WizardData.CurrentMachOpID = 0;
    WizardData.DefaultCostUnitID = WizardData.DefaultCostPackID = -999;
    WizardData.SprayWaterRate = 0;
    WizardData.SprayerMethodID = WizardData.SprayerTypeID = -999;

    Query->First();
    TField* valve = Query->FindField(QStringLiteral("ValveID"));
    WizardData.RecordByValves = ProgramOptions.UseValves && WizardData.Operation && WizardData.Operation->OperationID == 1147 && valve && valve->AsInteger() > 0;

    // Each area's sown and worked areas in the job's records, read for all areas at once: per table
    // the largest area of each paddock, season and crop code of the job (letter case aside, as the
    // columns compare), the largest over the tables kept per area.
    struct TJobArea {
        QString Year, CropCode;
        double Sown = 0, Worked = 0;
        bool HasSown = false, HasWorked = false;
    };
    // By paddock: its seasons and crop codes in the records.
    QHash<int, std::vector<TJobArea>> jobAreas;
    const auto jobAreaOf = [&jobAreas](int pdk, const QString& year, const QString& code, bool add) -> TJobArea* {
        auto it = jobAreas.find(pdk);
        if (it == jobAreas.end()) {
            if (!add)
                return nullptr;
            it = jobAreas.insert(pdk, {});
        }
        std::vector<TJobArea>& areas = *it;
        for (TJobArea& a : areas)
            if (SameSeasonAndCrop(a.Year, a.CropCode, year, code))
                return &a;
        if (!add)
            return nullptr;
        areas.push_back({year, code});
        return &areas.back();
    };
    if (!WizardData.RecordByValves) {
        // The tables of the job's records among those whose areas count.
        QStringList tables;
        for (const char* t : {"ChemRecs", "FertRecs", "IrriRecs", "MachRecs", "ManuRecs", "SundRecs", "HarvRecsOther", "CropRecs"})
            if (JobTables.contains(QString::fromLatin1(t).toLower()))
                tables << QString::fromLatin1(t);
        const QString pageTable = GetTableNameForRecsID(RecsID);
        // The page's query holds every record of its table (no harvest type or seed dressing set
        // apart): the job's records of one table are read from it again.
        const bool pageHoldsAll = !(RecsID >= 11 && RecsID <= 13) && !(RecsID == 3 && UseSowingSoilMoisture());
        const auto taken = [](TJobArea& a, double value, bool sown) {
            double& to = sown ? a.Sown : a.Worked;
            bool& has = sown ? a.HasSown : a.HasWorked;
            to = has ? std::max(to, value) : value;
            has = true;
        };
        if (tables.size() == 1 && tables[0].compare(pageTable, Qt::CaseInsensitive) == 0 && pageHoldsAll) {
            const bool sowing = pageTable.compare(QLatin1String("CropRecs"), Qt::CaseInsensitive) == 0;
            TField* pdk = Query->FieldByName("PdkID");
            TField* year = Query->FieldByName("Year");
            TField* code = Query->FieldByName("CropCode");
            TField* worked = Query->FieldByName(sowing ? "WorkedArea" : "Area");
            TField* sown = sowing ? Query->FieldByName("Area") : nullptr;
            for (Query->First(); !Query->Eof(); Query->Next()) {
                TJobArea& a = *jobAreaOf(pdk->AsInteger(), year->AsString(), code->AsString(), true);
                if (!worked->IsNull())
                    taken(a, worked->AsFloat(), false);
                if (sown && !sown->IsNull())
                    taken(a, sown->AsFloat(), true);
            }
            Query->First();
        } else if (!tables.isEmpty()) {
            QStringList parts;
            const QString grouped = QStringLiteral(" WHERE (JobNo = :JobNo) GROUP BY PdkID, [Year], CropCode");
            for (const QString& t : tables)
                parts << (t == QLatin1String("CropRecs")
                              ? QStringLiteral("SELECT PdkID, [Year], CropCode, MAX([WorkedArea]) AS Worked, MAX([Area]) AS Sown FROM CropRecs") + grouped
                              : QStringLiteral("SELECT PdkID, [Year], CropCode, MAX([Area]) AS Worked, NULL AS Sown FROM ") + t + grouped);
            // Values read from the engine's rows, without a dataset.
            TKeptStatement areas(parts.join(QStringLiteral(" UNION ALL ")));
            enum { cPdk, cYear, cCode, cWorked, cSown };
            for (bool row = areas.Run({{"JobNo", RowInfo->JobNo}}); row; row = areas.Next()) {
                TJobArea& a = *jobAreaOf(areas.Value(cPdk, ftInteger).toInt(), areas.Value(cYear, ftString).toString(), areas.Value(cCode, ftString).toString(), true);
                if (!areas.IsNull(cWorked))
                    taken(a, areas.Value(cWorked, ftFloat).toDouble(), false);
                if (!areas.IsNull(cSown))
                    taken(a, areas.Value(cSown, ftFloat).toDouble(), true);
            }
        }
    }
    // The areas taken so far by paddock, so that a repeated area is found among its paddock's only.
    QMultiHash<int, const TAreaInfo*> takenByPdk;
    for (int i = 0; WizardData.AreaList && i < WizardData.AreaList->Count(); ++i)
        takenByPdk.insert(WizardData.AreaList->Items(i)->PdkID, WizardData.AreaList->Items(i));
    const auto taken = [&takenByPdk](const TAreaInfo* area) {
        for (auto it = takenByPdk.constFind(area->PdkID); it != takenByPdk.cend() && it.key() == area->PdkID; ++it)
            if (AreasEqual(it.value(), area))
                return true;
        return false;
    };
    // The query's fields, found once for all its records.
    const TAreaRecordFields fields(Query);
    const bool cropKnown = fields.CropID || fields.VarietyID;
    for (; !Query->Eof(); Query->Next()) {
        auto area = std::unique_ptr<TAreaInfo>(CreateAreaInfoFromFields(fields));
        if (TField* cropped = fields.CroppedArea)
            if (cropped->AsFloat() > 0)
                area->CroppedArea = cropped->AsFloat();
        if (!WizardData.RecordByValves) {
            const TJobArea* found = jobAreaOf(area->PdkID, area->Year, area->CropCode, false);
            if (KindsPresent[9]) {
                const double sown = found && found->HasSown ? found->Sown : 0.0;
                if (sown > 0)
                    area->CroppedArea = sown;
            }
            const double worked = std::max(0.0, found && found->HasWorked ? found->Worked : 0.0);
            area->WorkedArea = worked > 0 ? worked : area->CroppedArea;
            const int activity = WizardData.EditActivityID;
            if (activity == 15 || KindsPresent[9]) {
                area->CropID = -1;
                area->VarietyID = -1;
                area->OrigCropCode = area->CropCode;
            } else if (activity == 8 && (area->CropCode == QLatin1String("#") || area->CropCode == QLatin1String("@"))) {
                area->CropID = area->VarietyID = -1;
                area->CropCode = area->OrigCropCode = QStringLiteral("#");
            } else if (!cropKnown) {
                const auto crop = OpenQuery(QStringLiteral("SELECT CropID, VarietyID FROM CropStats WHERE (PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode)"),
                                            {{"PdkID", area->PdkID}, {"Year", area->Year}, {"CropCode", area->CropCode}}, ooReRaise);
                if (!crop->IsEmpty()) {
                    area->CropID = crop->FieldByName("CropID")->AsInteger();
                    area->VarietyID = crop->FieldByName("VarietyID")->AsInteger();
                    area->CropName = GetCropName(area->CropID);
                    area->VarietyName = GetCropVariety(area->VarietyID);
                }
            }
            bool repeated = false;
            if (activity == 15) {
                for (auto it = takenByPdk.constFind(area->PdkID); it != takenByPdk.cend() && it.key() == area->PdkID && !repeated; ++it)
                    repeated = it.value()->FarmID == area->FarmID && it.value()->Year == area->Year;
            } else {
                if (area->CropCode == QLatin1String("@"))
                    area->CropCode = QStringLiteral("#");
                repeated = taken(area.get());
            }
            if (repeated)
                continue;
        } else if (taken(area.get())) {
            continue;
        }
        if (area->CropCode == QLatin1String("@"))
            area->CropCode = QStringLiteral("#");
        if (area->OrigCropCode == QLatin1String("@"))
            area->OrigCropCode = QStringLiteral("#");
        WizardData.TotalWorkedArea += area->WorkedArea;
        WizardData.TotalCroppedArea += area->CroppedArea;
        takenByPdk.insert(area->PdkID, area.get());
        WizardData.AreaList->Add(area.release());
    }
}

void TPadEditRecsForm::LoadPanelRecords(TPanelForm& Page, TDataSet* Query)
{
    const auto back = qScopeGuard([Query] { Query->First(); });
    const int kind = Page.RecsID;
    TDataSet* rows = Page.NewRecs;
    const QString job = QString::number(RowInfo->JobNo);
    auto* multi = dynamic_cast<TMultiPanelForm*>(Page.Form);

    // Carried-cost percentages of the page.
    Query->First();
    if (multi && (kind == 3 || kind == 5 || kind == 6 || kind == 9 || kind == 10) && !Query->IsEmpty() && Query->FindField(QStringLiteral("YrPercent"))
        && Query->FindField(QStringLiteral("YearPCID"))) {
        const double pc = Query->FieldByName("YrPercent")->AsFloat();
        if (pc < 100) {
            multi->CostAllocation = {pc == 0 ? 100.0 : pc, 0, 0, 0, 0};
            const auto alloc = OpenQuery(QStringLiteral("SELECT YearAlloc.* FROM YearAlloc WHERE YearPCID = ") + QString::number(Query->FieldByName("YearPCID")->AsInteger())
                                             + QStringLiteral(" ORDER BY Year"),
                                         ooReRaise);
            int n = 1;
            for (alloc->First(); !alloc->Eof() && n < 5; alloc->Next())
                multi->CostAllocation[size_t(n++)] = alloc->FieldByName("Percent")->AsFloat();
        }
    }

    int perAreaCounter = 0;
    std::map<int, QString> perAreaRows;
    bool sprayDone = false;
    const bool several = WizardData.AreaList && WizardData.AreaList->Count() > 1;
    rows->DisableControls();
    const auto enable = qScopeGuard([rows] { rows->EnableControls(); });
    OpenDataset(rows, ooReRaise);
    // The job's areas by paddock, in the list's order: a record's area is the first of its paddock
    // with its season and crop code (letter case aside), found without going through the list.
    QHash<int, std::vector<TAreaInfo*>> areasOfPdk;
    if (!WizardData.AreaList && !Query->IsEmpty())
        throw Exception(QStringLiteral("FindSameAreaObject()) - AreaList undefined"));
    if (WizardData.AreaList)
        for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
            TAreaInfo* a = WizardData.AreaList->Items(i);
            areasOfPdk[a->PdkID].push_back(a);
        }
    const auto areaOf = [&areasOfPdk](int pdk, const QString& year, const QString& code) -> TAreaInfo* {
        const auto it = areasOfPdk.constFind(pdk);
        if (it != areasOfPdk.cend())
            for (TAreaInfo* a : *it)
                if (SameSeasonAndCrop(a->Year, a->CropCode, year, code))
                    return a;
        return nullptr;
    };
    // The work table's unique keys whose columns the records carry: a record whose key values an
    // earlier record of the page already took is passed over, as the work table would refuse its row
    // (a harvest's records each write their per-area row as well, so they all go to the table).
    std::vector<std::vector<TField*>> uniqueKeys;
    if (auto* table = dynamic_cast<TTable*>(rows); table && kind != 7) {
        table->UpdateIndexDefs();
        for (int i = 0; i < table->IndexDefs().Count(); ++i) {
            const TIndexDef* def = table->IndexDefs().Items(i);
            if (!(def->Options & (ixPrimary | ixUnique)))
                continue;
            std::vector<TField*> key;
            for (const QString& name : SplitFieldNames(def->Fields)) {
                TField* f = Query->FindField(name);
                if (!f || !rows->FindField(name)) {
                    key.clear();
                    break;
                }
                key.push_back(f);
            }
            if (!key.empty())
                uniqueKeys.push_back(std::move(key));
        }
    }
    QSet<QString> keysTaken;
    // The record's values of each unique key as a text, letter case aside; empty when a value is null
    // (the table takes a row with a null key value). The texts are written over for each record.
    std::vector<QString> recordKeys(uniqueKeys.size());
    const auto appendNumber = [](QString& text, qint64 n) {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text += QLatin1StringView(digits, end - digits);
    };
    const auto keyTexts = [&uniqueKeys, &recordKeys, &appendNumber] {
        for (size_t k = 0; k < uniqueKeys.size(); ++k) {
            QString& text = recordKeys[k];
            text.truncate(0);
            appendNumber(text, qint64(k));
            for (TField* f : uniqueKeys[k]) {
                if (f->IsNull()) {
                    text.truncate(0);
                    break;
                }
                text += QChar(0x1f);
                if (IsIntegerType(f->DataType()))
                    appendNumber(text, f->AsLargeInt());
                else
                    text += f->AsString().toUpper();
            }
        }
    };
    TField* pdkField = Query->FieldByName("PdkID");
    TField* yearField = Query->FieldByName("Year");
    TField* codeField = Query->FieldByName("CropCode");
    for (Query->First(); !Query->Eof(); Query->Next()) {
        TAreaInfo* area = areaOf(pdkField->AsInteger(), yearField->AsString(), codeField->AsString());
        // Every area's other-harvest record carries the item's whole quantity and income: the first
        // area's records are the job's items, the others' repeat them.
        if ((kind == 8 || (kind >= 11 && kind <= 13)) && area && area != WizardData.AreaList->Items(0))
            continue;
        keyTexts();
        bool repeated = false;
        for (const QString& k : recordKeys)
            repeated = repeated || (!k.isEmpty() && keysTaken.contains(k));
        if (kind != 20 && !repeated) {
            for (const QString& k : recordKeys)
                if (!k.isEmpty())
                    keysTaken.insert(k);
            double cost = 0, perArea = 0;
            if (kind == 5 || kind == 14)
                cost = PadLoadField(Query, "Cost");
            if (kind == 14) {
                const double a = PadLoadField(Query, "Area");
                perArea = a == 0 ? 0 : PadLoadField(Query, "Quantity") / a;
            }
            rows->Append();
            try {
                CopyRecordValues(Query, rows, QString());
                if (kind == 5 || kind == 14)
                    rows->FieldByName("Cost")->SetAsFloat(cost);
                if (kind == 14)
                    rows->FieldByName("Quantity")->SetAsFloat(perArea * WizardData.TotalWorkedArea);
                if (kind == 7) {
                    const int pack = int(PadLoadField(Query, "PackID"));
                    if (pack > 0) {
                        double m = GetPackageMultiples(pack);
                        if (m <= 0)
                            m = 1;
                        for (const char* f : {"TotUnits", "TotCottonUnits"})
                            if (TField* fld = rows->FindField(QString::fromLatin1(f)))
                                fld->SetAsFloat(fld->AsFloat() / m);
                        for (const char* f : {"UnitPrice", "UnitPriceLint", "BasePrice", "Discounts", "Premiums"})
                            if (TField* fld = rows->FindField(QString::fromLatin1(f)))
                                fld->SetAsFloat(fld->AsFloat() * m);
                    }
                    rows->FieldByName("BasePrice")->SetAsFloat(PadLoadField(rows, "UnitPrice") + PadLoadField(rows, "Discounts") - PadLoadField(rows, "Premiums"));
                    rows->FieldByName("TotalValue")->SetAsFloat(PadLoadField(rows, "UnitPrice") * PadLoadField(rows, "TotUnits"));
                    if (several && area) {
                        ++perAreaCounter;
                        perAreaRows[perAreaCounter] = Query->FieldByName("Class")->AsString() + Query->FieldByName("Receipt")->AsString()
                                                      + Query->FieldByName("HarvDestID")->AsString() + Query->FieldByName("UnitPrice")->AsString()
                                                      + Query->FieldByName("Discounts")->AsString() + Query->FieldByName("Premiums")->AsString()
                                                      + Query->FieldByName("PackID")->AsString();
                        const QString display = area->Pdk + QStringLiteral(" (") + area->Farm + QStringLiteral(")  ") + FormatAreaCropVariety(area)
                                                + QStringLiteral(" - ") + FloatToStr(area->WorkedArea) + AreaUnitShort();
                        ExecuteWorkSQL(QStringLiteral("INSERT INTO HarvRecsQtyPerAreaWork (HarvQtyPerAreaKey, PdkIDYearCropCode, AreaDisplay, Qty, HarvRecsKey) "
                                                      "VALUES (:Key, :AreaKey, :Display, :Qty, :HarvRecsKey)"),
                                       {{"Key", perAreaCounter},
                                        {"AreaKey", pdkField->AsString() + yearField->AsString() + codeField->AsString()},
                                        {"Display", display},
                                        {"Qty", PadLoadField(rows, "TotUnits")},
                                        {"HarvRecsKey", Query->FieldByName("HarvRecsKey")->IsNull() ? QVariant() : QVariant(Query->FieldByName("HarvRecsKey")->AsInteger())}});
                    }
                }
                if (kind == 8 || (kind >= 11 && kind <= 13)) {
                    const int pack = int(PadLoadField(Query, "PackID"));
                    if (pack > 0) {
                        double m = GetPackageMultiples(pack);
                        if (m <= 0)
                            m = 1;
                        rows->FieldByName("TotUnits")->SetAsFloat(PadLoadField(rows, "TotUnits") / m);
                        rows->FieldByName("UnitPrice")->SetAsFloat(PadLoadField(rows, "UnitPrice") * m);
                    }
                    rows->FieldByName("Income")->SetAsFloat(PadLoadField(rows, "UnitPrice") * PadLoadField(rows, "TotUnits"));
                }
                rows->Post();
            } catch (const std::exception& e) {
                // The item has its work row from another area of the job already.
                if (!IsKeyViolation(e) && !IsKeyViolationError(e))
                    throw;
                rows->Cancel();
            }
        }

        // Child rows.
        auto copyBatch = [Query]() {
            const int batch = int(PadLoadField(Query, "BatchID"));
            if (batch > 0)
                PadLoadCopyRows(QStringLiteral("SELECT ChemRecsBatch.* FROM ChemRecsBatch WHERE BatchID = ") + QString::number(batch),
                                QStringLiteral("SELECT ChemRecsBatchWork.* FROM ChemRecsBatchWork"));
        };
        switch (kind) {
        case 3: {
            const int key = int(PadLoadField(Query, "ChemRecsKey"));
            if (key > 0)
                PadLoadCopyRows(QStringLiteral("SELECT ChemRecsTgt.* FROM ChemRecsTgt WHERE ChemRecsKey = ") + QString::number(key),
                                QStringLiteral("SELECT ChemRecsTgtWork.* FROM ChemRecsTgtWork"));
            copyBatch();
            if (!sprayDone) {
                sprayDone = true;
                const int sprayID = GetIntegerFromSQLDef(QStringLiteral("SELECT FIRST(ChemRecs.SprayID) FROM ChemRecs WHERE (ChemRecs.SeedDressingsKey IS NULL) AND "
                                                                        "(ChemRecs.JobNo = ")
                                                             + job + QStringLiteral(")"),
                                                         -999);
                if (sprayID < 1) {
                    // A chemical job without spray conditions gets them now (they stay when the edit is cancelled).
                    const int newSpray = GetNextPrimaryID();
                    ExecuteSQL(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, BandPC,ConfigPC, TankVolume, TotalWater, uri) VALUES (")
                               + QString::number(CurrentClientID()) + QStringLiteral(",") + QString::number(newSpray) + QStringLiteral(",50,100,100,0,0,")
                               + Quote(NewURI()) + QStringLiteral(")"));
                    ExecuteSQL(QStringLiteral("UPDATE ChemRecs SET SprayID = ") + QString::number(newSpray) + QStringLiteral(" WHERE JobNo = ") + job);
                    PadLoadCopyRows(QStringLiteral("SELECT ChemRecsSpray.* FROM ChemRecsSpray WHERE SprayID = ") + QString::number(newSpray),
                                    QStringLiteral("SELECT ChemRecsSprayWork.* FROM ChemRecsSprayWork"));
                } else {
                    PadLoadCopyRows(QStringLiteral("SELECT ChemRecsSpray.* FROM ChemRecsSpray WHERE SprayID = ") + QString::number(sprayID),
                                    QStringLiteral("SELECT ChemRecsSprayWork.* FROM ChemRecsSprayWork"));
                    PadLoadCopyRows(QStringLiteral("SELECT ChemRecsWeather.* FROM ChemRecsWeather WHERE SprayID = ") + QString::number(sprayID),
                                    QStringLiteral("SELECT ChemRecsWeatherWork.* FROM ChemRecsWeatherWork"));
                }
            }
            break;
        }
        case 5:
        case 14:
            copyBatch();
            break;
        case 9:
            copyBatch();
            if (ProgramFlags.TarsenGrainsCompanyFlag && !sprayDone) {
                sprayDone = true;
                CopySeedRecs(CurrentDatabaseName(), TavWorkDBName, RowInfo->JobNo, RowInfo->JobNo, -1);
            }
            break;
        case 7:
        case 11:
        case 12:
        case 13: {
            const int key = int(PadLoadField(Query, "HarvRecsKey"));
            // The record's monitoring values, unless the work table holds them already (read from the
            // dataset and written to the work table, whichever engine holds the dataset).
            if (key >= 1
                && GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM HarvRecsMonWork WHERE HarvRecsKey = %1").arg(key), 0, TavWorkDBName) == 0)
                PadLoadCopyRows(QStringLiteral("SELECT ClientID, HarvRecsKey, HarvMonID, MonItemValue, MergeJobNo, URI FROM HarvRecsMon WHERE (HarvRecsKey = %1)")
                                    .arg(key),
                                QStringLiteral("SELECT HarvRecsMonWork.* FROM HarvRecsMonWork"));
            break;
        }
        case 20:
            ExecuteWorkSQL(QStringLiteral("DELETE FROM PastureRecsWork"));
            PadLoadCopyRows(QStringLiteral("SELECT ClientID, JobNo, PdkID, TheDate, Site, Tdm, Dm, Cp, Fibre, Mj, Comments, PGR, ForecastPGR, URI, PABRID, "
                                           "AutoRecID, [Year], Area, CropCode, MoveJobNo FROM PastureRecs WHERE (JobNo = ")
                                + job + QStringLiteral(")"),
                            QStringLiteral("SELECT PastureRecsWork.* FROM PastureRecsWork"));
            ExecuteWorkSQL(QStringLiteral("DELETE FROM PastureRecsDetWork"));
            PadLoadCopyRows(QStringLiteral("SELECT PastureRecsDet.* FROM PastureRecsDet WHERE JobNo = ") + job,
                            QStringLiteral("SELECT PastureRecsDetWork.* FROM PastureRecsDetWork"));
            break;
        default:
            break;
        }
    }

    if (RowInfo->JobNo > 0) {
        ConsolidatePage(Page, Query);
        if (kind == 7 && several) {
            // The per-area rows follow their grade's new key.
            for (const auto& [counter, text] : perAreaRows) {
                const Variant key = GetValueFromSQL(QStringLiteral("SELECT HarvQtyPerAreaKey FROM HarvRecsWork WHERE (ClientID = :C) AND (URI = :U)"),
                                                    {{"C", CurrentClientID()}, {"U", FPerAreaGroupURI.value(text.toLower())}}, Variant(), TavWorkDBName);
                if (!key.isNull())
                    ExecuteWorkSQL(QStringLiteral("UPDATE HarvRecsQtyPerAreaWork SET HarvQtyPerAreaKey = :Key WHERE HarvQtyPerAreaKey = :Counter"),
                                   {{"Key", key}, {"Counter", counter}});
            }
            ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsQtyPerAreaWork WHERE (HarvQtyPerAreaKey IS NULL) OR (HarvQtyPerAreaKey NOT IN (SELECT "
                                          "HarvQtyPerAreaKey FROM HarvRecsWork))"));
        }
        rows->Refresh();
    }
}

void TPadEditRecsForm::ConsolidatePage(TPanelForm& Page, TDataSet* Query)
{
    const QString job = QString::number(RowInfo->JobNo);
    const QString t = Page.TableName;
    FPerAreaGroupURI.clear();
    switch (Page.RecsID) {
    case 3: {
        const auto q = OpenQuery(QStringLiteral("SELECT ConID, SUM(AmountToDeductFromInventory) AS TotAmt FROM ChemRecs WHERE (JobNo = %1) GROUP BY ConID ").arg(job),
                                 ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            if (!q->FieldByName("TotAmt")->IsNull() && q->FieldByName("TotAmt")->AsFloat() > 0)
                ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsWork SET AmountToDeductFromInventory = ") + PadLoadNum(q->FieldByName("TotAmt")->AsFloat())
                               + QStringLiteral(" WHERE ConID = ") + q->FieldByName("ConID")->AsString());
        break;
    }
    case 4: {
        QString sql;
        if (!WizardData.RecordByValves) {
            sql = QStringLiteral("SELECT PumpID, MAX(IIF(Irrirecs.Hours > 0, Irrirecs.Hours, 0)) AS TotHrs, SUM(Totop) AS TotOut, SUM(Totcst) AS TotalCost, "
                                 "MAX(UnitID) AS Units, MAX(AppRate) AS [Totalmm], FIRST(IrriRecs.URI) AS URI  FROM IrriRecs WHERE JobNo = ")
                  + job + QStringLiteral(" GROUP BY PumpID");
        } else {
            int unit1 = 0, unit2 = 0;
            double factor1 = 1, factor2 = 1;
            GetIrrigationUnits(true, unit1, factor1, unit2, factor2);
            sql = QStringLiteral("SELECT PumpID, ValveID, MAX(IIF(Irrirecs.Hours > 0, Irrirecs.Hours, 0)) AS TotHrs, SUM(Totop / ") + PadLoadNum(factor1)
                  + QStringLiteral(") AS TotOut, SUM(Totcst) AS TotalCost, ") + QString::number(unit1)
                  + QStringLiteral(" AS Units, MAX(AppRate) AS [Totalmm], FIRST(IrriRecs.URI) AS URI  FROM IrriRecs WHERE JobNo = ") + job
                  + QStringLiteral(" GROUP BY PumpID, ValveID");
        }
        const auto q = OpenQuery(sql, ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            QString where = PadLoadKeyCondition(q->FieldByName("PumpID"), "PumpID", false);
            QString suffix;
            if (WizardData.RecordByValves)
                suffix = QStringLiteral(" AND (") + PadLoadKeyCondition(q->FieldByName("ValveID"), "ValveID", false) + QStringLiteral(")");
            const double hours = q->FieldByName("TotHrs")->AsFloat();
            const double out = q->FieldByName("TotOut")->AsFloat();
            ExecuteWorkSQL(QStringLiteral("UPDATE Irrirecswork SET Hours = ") + PadLoadNum(hours) + QStringLiteral(", TotOp = ") + PadLoadNum(out)
                           + QStringLiteral(", AppRatePerHour = ") + PadLoadNum(hours > 0 ? q->FieldByName("Totalmm")->AsFloat() / hours : 0)
                           + QStringLiteral(", OutPut = ") + PadLoadNum(hours > 0 ? out / hours : 0) + QStringLiteral(", TotCst = ")
                           + PadLoadNum(q->FieldByName("TotalCost")->AsFloat()) + QStringLiteral(", UnitID = ") + QString::number(q->FieldByName("Units")->AsInteger())
                           + QStringLiteral(" WHERE (") + where + QStringLiteral(")") + suffix);
            ExecuteWorkSQL(QStringLiteral("DELETE FROM IrriRecsWork WHERE (URI <> ") + Quote(q->FieldByName("URI")->AsString()) + QStringLiteral(") AND (") + where
                           + QStringLiteral(")") + suffix);
        }
        // A pump's one row outside valves carries valve 0, as the wizard's own rows do: the row's key
        // (client, pump, valve) then finds it again when the page changes it.
        if (!WizardData.RecordByValves)
            ExecuteWorkSQL(QStringLiteral("UPDATE IrriRecsWork SET ValveID = 0 WHERE ValveID IS NULL"));
        break;
    }
    case 6:
    case 10: {
        // The job's records by method, summed from the page's own rows as the engine sums a group (in the
        // records' order, a null value left out, a group without values null).
        const TMethodSums sums = SumRecordsByMethod(Query);
        // The job's labour rows by staff member and method, read from the dataset and written to the
        // work table (whichever engine holds the dataset); a key no record carries joins no labour row.
        const QString labour = QStringLiteral(
            "SELECT MIN(Labrrecs.WorkRecsKey) AS WorkRecsKey, Labrrecs.LabrId AS LabrId, SUM(IIF(Labrrecs.HoursWorked IS NULL, 0.0, Labrrecs.HoursWorked)) "
            "AS HoursWorked, SUM(Labrrecs.TotalCost) AS TotalCost, MAX(IIF(Labrrecs.[HoursWorked] IS NULL, 0.0,   IIF(Labrrecs.[HoursWorked] > 0, "
            "Labrrecs.[TotalCost] / Labrrecs.[HoursWorked],0.0))) AS Rate, MIN(Labrrecs.NumItems) AS NumItems, MIN(Labrrecs.RatePerItem) AS RatePerItem, "
            "MIN(Labrrecs.ReceiptNumber) AS ReceiptNumber, MIN(Labrrecs.URI) AS URI FROM %s INNER JOIN Labrrecs ON (%s.ClientID = Labrrecs.ClientID) AND "
            "(%s.%KeyField = Labrrecs.WorkRecsKey) GROUP BY Labrrecs.LabrId, %s.JobNo, %s.MethodID HAVING (%s.JobNo = %d)");
        for (const auto& [keyField, carried] : {std::pair{"WorkRecsKey", sums.WorkKeys}, std::pair{"ContractRecsKey", sums.ContractKeys}}) {
            if (!carried)
                continue;
            QString sql = labour;
            sql.replace(QStringLiteral("%KeyField"), QString::fromLatin1(keyField));
            sql.replace(QStringLiteral("%d"), job);
            sql.replace(QStringLiteral("%s"), t);
            PadLoadCopyRows(sql, QStringLiteral("SELECT LabrRecsWork.* FROM LabrRecsWork"));
        }
        auto* multi = dynamic_cast<TMultiPanelForm*>(Page.Form);
        const double thisSeason = multi ? multi->CostAllocation[0] : 100;
        const auto cost = [](const TSum& sum, const TSum& area) { return area.Value() > 0 ? sum.Value() / area.Value() : 0.0; };
        for (const auto& [method, m] : sums.Methods) {
            const QString where = QStringLiteral(" WHERE MethodID = ") + method;
            if (Page.RecsID == 6) {
                double total = m.TotCst.Value();
                if (thisSeason > 0 && thisSeason < 100)
                    total = total * 100 / thisSeason;
                ExecuteWorkSQL(QStringLiteral("UPDATE ManuRecsWork SET Hours = ") + PadLoadNum(m.Hours) + QStringLiteral(", TotCst = ") + PadLoadNum(total)
                               + QStringLiteral(", WorkRecsKey = ") + IntOrNull(m.MinWorkRecsKey()) + QStringLiteral(", ContractRecsKey = ")
                               + IntOrNull(m.MinContractRecsKey()) + QStringLiteral(", Contract = ") + PadLoadNum(cost(m.Contract, m.Area))
                               + QStringLiteral(", Labour = ") + PadLoadNum(cost(m.Labour, m.Area)) + where);
            } else {
                ExecuteWorkSQL(QStringLiteral("UPDATE WorkRecsWork SET Area = ") + PadLoadNum(m.PositiveArea) + QStringLiteral(", Hours = ") + PadLoadNum(m.Hours)
                               + QStringLiteral(", WorkRecsKey = ") + IntOrNull(m.MinWorkRecsKey()) + QStringLiteral(", ContractRecsKey = ")
                               + IntOrNull(m.MinContractRecsKey()) + QStringLiteral(", OHeads = ") + PadLoadNum(cost(m.OHeads, m.Area))
                               + QStringLiteral(", Fuel = ") + PadLoadNum(cost(m.Fuel, m.Area)) + QStringLiteral(", Contract = ")
                               + PadLoadNum(cost(m.Contract, m.Area)) + QStringLiteral(", Labour = ") + PadLoadNum(cost(m.Labour, m.Area)) + where);
            }
        }
        if (ProgramOptions.RowSelection) {
            QString sql = QStringLiteral(
                "SELECT FIRST(%s.WorkRecsKey) AS Key FROM %s INNER JOIN LabrRowRecs ON (%s.WorkRecsKey = LabrRowRecs.WorkRecsKey) AND (%s.JobNo = "
                "LabrRowRecs.JobNo) WHERE (%s.JobNo = %d) UNION ALL SELECT FIRST(%s.ContractRecsKey) AS Key FROM %s INNER JOIN LabrRowRecs ON "
                "(%s.ContractRecsKey = LabrRowRecs.WorkRecsKey) AND (%s.JobNo = LabrRowRecs.JobNo) WHERE (%s.JobNo = %d) ");
            sql.replace(QStringLiteral("%d"), job);
            sql.replace(QStringLiteral("%s"), t);
            const auto q = OpenQuery(sql, ooReRaise);
            for (q->First(); !q->Eof(); q->Next())
                if (!q->FieldByName("Key")->IsNull())
                    FillLabrRowTempTables(q->FieldByName("Key")->AsInteger());
        }
        break;
    }
    case 7: {
        const auto q = OpenQuery(QStringLiteral("SELECT HarvRecs.Class, HarvRecs.Receipt, HarvRecs.HarvDestID, FIRST(HarvRecs.HarvRecsKey) AS HarvRecsKey, "
                                                "HarvRecs.UnitPrice, HarvRecs.Discounts, HarvRecs.Premiums, HarvRecs.PackID, SUM(HarvRecs.TotUnits) AS TotUnits , "
                                                "SUM(HarvRecs.TotCottonUnits) AS TotCottonUnits, FIRST(HarvRecs.URI) AS URI FROM HarvRecs WHERE JobNo = ")
                                     + job
                                     + QStringLiteral(" GROUP BY HarvRecs.Class, HarvRecs.Receipt, HarvRecs.HarvDestID, HarvRecs.UnitPrice, HarvRecs.Discounts, "
                                                      "HarvRecs.Premiums, HarvRecs.PackID "),
                                 ooReRaise);
        const bool several = WizardData.AreaList && WizardData.AreaList->Count() > 1;
        const int givenKeys = several ? GetFormulaeValue(QStringLiteral("PrimaryID"), 0).toInt() : 0;
        int grades = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            double units = q->FieldByName("TotUnits")->AsFloat();
            double cotton = q->FieldByName("TotCottonUnits")->AsFloat();
            double price = q->FieldByName("UnitPrice")->AsFloat();
            double discounts = q->FieldByName("Discounts")->AsFloat();
            double premiums = q->FieldByName("Premiums")->AsFloat();
            const int pack = q->FieldByName("PackID")->AsInteger();
            if (pack > 0) {
                double m = GetPackageMultiples(pack);
                if (m <= 0)
                    m = 1;
                units /= m;
                cotton /= m;
                price *= m;
                discounts *= m;
                premiums *= m;
            }
            const double total = WizardData.TotalWorkedArea;
            QString sql = QStringLiteral("UPDATE HarvRecsWork SET TotUnits = ") + PadLoadNum(units) + QStringLiteral(",TotCottonUnits = ") + PadLoadNum(cotton)
                          + QStringLiteral(",UnitPrice = ") + PadLoadNum(price) + QStringLiteral(",Discounts = ") + PadLoadNum(discounts)
                          + QStringLiteral(",Premiums = ") + PadLoadNum(premiums) + QStringLiteral(",TotalValue = ") + PadLoadNum(units * price)
                          + QStringLiteral(",AvgUnitsPerHa = ") + PadLoadNum(total == 0 ? 0 : units / total);
            if (several) {
                // The grades' per-area rows are keyed below the record-ID counter (keys it gave out
                // before, which no key drawn later in the editor can equal), so that opening a job
                // draws no key.
                const int key = givenKeys - ++grades;
                sql += QStringLiteral(", HarvQtyPerAreaKey = ") + QString::number(key > 0 ? key : GetNextPrimaryID());
            }
            sql += QStringLiteral(" WHERE (URI = ") + Quote(q->FieldByName("URI")->AsString()) + QStringLiteral(")");
            ExecuteWorkSQL(sql);
            const QString groupText = q->FieldByName("Class")->AsString() + q->FieldByName("Receipt")->AsString() + q->FieldByName("HarvDestID")->AsString()
                                      + q->FieldByName("UnitPrice")->AsString() + q->FieldByName("Discounts")->AsString() + q->FieldByName("Premiums")->AsString()
                                      + q->FieldByName("PackID")->AsString();
            FPerAreaGroupURI.insert(groupText.toLower(), q->FieldByName("URI")->AsString());
            ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsWork WHERE (URI <> ") + Quote(q->FieldByName("URI")->AsString()) + QStringLiteral(") AND (")
                           + PadLoadKeyCondition(q->FieldByName("Class"), "Class", true) + QStringLiteral(") AND (")
                           + PadLoadKeyCondition(q->FieldByName("Receipt"), "Receipt", true) + QStringLiteral(") AND (")
                           + PadLoadKeyCondition(q->FieldByName("HarvDestID"), "HarvDestID", false) + QStringLiteral(")"));
        }
        break;
    }
    case 9: {
        // Each variety's seed of all the job's areas (its row holds the first area's record).
        const auto q = OpenQuery(QStringLiteral("SELECT VarietyID, SUM(TotUnits) AS TotUnits FROM CropRecs WHERE (JobNo = :JobNo) GROUP BY VarietyID"),
                                 {{"JobNo", RowInfo->JobNo}}, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            ExecuteWorkSQL(QStringLiteral("UPDATE CropRecsWork SET TotUnits = :TotUnits WHERE VarietyID = :VarietyID"),
                           {{"TotUnits", q->FieldByName("TotUnits")->AsFloat()}, {"VarietyID", q->FieldByName("VarietyID")->AsInteger()}});
        break;
    }
    case 14: {
        const auto q = OpenQuery(QStringLiteral("SELECT ConID, SUM(IIF(Quantity > 0, Quantity, 0)) AS TotQty, SUM(totcst) AS TotalCost FROM SundRecs WHERE jobno = ")
                                     + job + QStringLiteral(" GROUP BY ConID"),
                                 ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            ExecuteWorkSQL(QStringLiteral("UPDATE SundRecsWork SET Quantity = ") + PadLoadNum(q->FieldByName("TotQty")->AsFloat()) + QStringLiteral(", TotCst = ")
                           + PadLoadNum(q->FieldByName("TotalCost")->AsFloat()) + QStringLiteral(" WHERE ConID = ") + q->FieldByName("ConID")->AsString());
        break;
    }
    default:
        break;
    }
}
