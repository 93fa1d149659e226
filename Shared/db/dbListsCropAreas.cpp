#include "Shared/db/dbListsCropAreas.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

bool IsPerennial(const TAreaInfo* area)
{
    return area->PerennialID > 0;
}

// " (code - cropped unit)" or for the whole paddock " (arable unit)", then " [P]" for a perennial.
QString CropAreaSuffix(const TAreaInfo* area, const QString& code)
{
    const QString unit = AreaUnitShort();
    QString suffix = area->CropCode == QLatin1String("#")
                         ? QStringLiteral(" (") + FormatArea(area->AArea) + QLatin1Char(' ') + unit + QLatin1Char(')')
                     : code.isEmpty() ? QStringLiteral(" (") + FormatArea(area->CroppedArea) + QLatin1Char(' ') + unit + QLatin1Char(')')
                                      : QStringLiteral(" (") + code + QStringLiteral(" - ") + FormatArea(area->CroppedArea) + QLatin1Char(' ') + unit
                                            + QLatin1Char(')');
    if (IsPerennial(area))
        suffix += QStringLiteral(" [") + QStringLiteral("P") + QLatin1Char(']');
    return suffix;
}

// The key of a crop area's rows.
QString AreaKey(TDataSet* q)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(q->FieldByName("PdkID")->AsString(), q->FieldByName("CropID")->AsString(), q->FieldByName("VarietyID")->AsString(),
             q->FieldByName("Year")->AsString(), q->FieldByName("CropCode")->AsString());
}

QString FillAreasSQLText(int options, const QString& season, const QString& given, int PdkID, int acquirer)
{
    const bool tarsen = ProgramFlags.TarsenGrainsCompanyFlag;
    const bool allSeasons = StrToIntDef(season, 0) < 1;
    QString sql = given;
    if (!given.isEmpty()) {
        if (PdkID > 0)
            InsertSQLWhere(sql, PdkWhere(PdkID, false));
        if (allSeasons) {
            SetSQLSortOrder(sql,
                            (options & faByFarm) ? QStringLiteral("Farm;Pdk;CropName;Variety;CropCode;[Year]")
                                                 : QStringLiteral("CropName;Variety;Farm;Pdk;CropCode;[Year]"),
                            QStringLiteral("AAAAAA"));
        } else {
            InsertSQLWhere(sql, QStringLiteral("CropStats.[Year] = ") + Quote(season));
            SetSQLSortOrder(sql, QString(), QString());
            SetSQLSortOrder(sql, (options & faByFarm) ? QStringLiteral("Farm;Pdk;CropName;Variety;CropCode") : QStringLiteral("CropName;Variety;CropCode;Farm;Pdk"),
                            QStringLiteral("AAAAA"));
        }
    } else {
        sql = ::Lists()->Query(tarsen ? QStringLiteral("qryFillAreasPacSeed") : QStringLiteral("qryFillAreas"))->Text();
        // The entries and their area objects read only some of the query's columns: the rest are left
        // out of the rows the engine sorts.
        if (const qsizetype from = sql.indexOf(QLatin1String("\nFROM ")); sql.startsWith(QLatin1String("SELECT ")) && from > 0)
            sql.replace(0, from, QStringLiteral("SELECT Farms.Farm, PaddockList.FarmID, CropStats.PdkID, PaddockList.GaugeID, PaddockList.Pdk, "
                                                "PaddockList.IsCode, CropStats.[Year], CropNames.CropName, CropNames.CropType, "
                                                "CropVarieties.Variety, CropStats.CropCode, PaddockList.Size AS Area, PaddockList.AArea, "
                                                "PaddockList.IrrigatedArea, CropStats.HarvType, CropStats.CropID, CropStats.VarietyID, "
                                                "CropStats.Area AS CroppedArea, PdkGroups.GroupName, CropStats.PerennialID, "
                                                "PerennialCrops.GrowthID, PerennialCrops.GrowthIDLastUpdated, PaddockList.[Size], "
                                                "Farms.Farmcode, PaddockList.Paddock")
                                 + (tarsen ? QStringLiteral(", SeedRecs.LineNo") : QString()));
        if (PdkID > 0)
            InsertSQLWhere(sql, PdkWhere(PdkID, false, QStringLiteral("PaddockList")));
        if (options & faCurrentPaddocks)
            InsertSQLWhere(sql, QStringLiteral("PaddockList.IsCurrent <> 0"));
        if (!allSeasons)
            InsertSQLWhere(sql, QStringLiteral("CropStats.[Year] = ") + Quote(season));
        if (options & faByFarm)
            sql += allSeasons ? QStringLiteral(" ORDER BY Farms.Farm, PaddockList.Pdk, ") + QStringLiteral("CropNames.CropName, CropVarieties.Variety, ")
                                    + QStringLiteral("CropStats.CropCode, CropStats.[Year] ")
                              : QStringLiteral(" ORDER BY Farms.Farm, PaddockList.Pdk, ")
                                    + QStringLiteral("CropNames.CropName, CropVarieties.Variety, CropStats.CropCode ");
        else
            sql += allSeasons ? QStringLiteral(" ORDER BY CropNames.CropName, CropVarieties.Variety, ")
                                    + QStringLiteral("CropStats.CropCode, Farms.Farm, PaddockList.Pdk, CropStats.[Year] ")
                              : QStringLiteral(" ORDER BY CropNames.CropName, CropVarieties.Variety, ")
                                    + QStringLiteral("CropStats.CropCode, Farms.Farm, PaddockList.Pdk ");
    }
    if (acquirer == NoContractAcquirer)
        InsertSQLWhere(sql, QStringLiteral("(CropStats.AcquirerID IS NULL) OR (CropStats.AcquirerID <= 0) OR (CropStats.ContractNumber IS NULL) OR "
                                           "(CropStats.ContractNumber = \"\")"));
    else if (acquirer > 0)
        InsertSQLWhere(sql, QStringLiteral("CropStats.AcquirerID = %1").arg(acquirer));
    if (options & faFodderOnly)
        InsertSQLWhere(sql, QStringLiteral("(CropNames.Fodder <> 0) OR (CropNames.CropName LIKE '%fodder%') OR (CropNames.CropType LIKE 'fodder')"));
    if (options & faNonFodderOnly)
        InsertSQLWhere(sql, QStringLiteral("((CropNames.Fodder = 0) OR (CropNames.Fodder IS NULL)) AND  (CropNames.CropName NOT LIKE '%fodder%') AND "
                                           "(CropNames.CropType NOT LIKE 'fodder')"));
    if (options & faPerennialOnly)
        InsertSQLWhere(sql, QStringLiteral("(CropStats.PerennialID IS NOT NULL) AND (CropStats.PerennialID > 0)"));
    if (options & faActiveOnly)
        InsertSQLWhere(sql, QStringLiteral("((CropStats.IsActive IS NULL) OR (CropStats.IsActive <> 0))"));
    if (UseBudgetTables()) {
        ReplaceTableInSQL(sql, QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
        InsertSQLWhere(sql, MakeBudgetIDWhere(PABRState.PABRID, false, QStringLiteral("CropStats_Budget")));
    } else if (tarsen) {
        InsertSQLWhere(sql, QStringLiteral("CropRecs.PABRID = ") + QStringLiteral("0"));
    }
    // Without overheads recorded the condition keeps the list to the current client's areas too.
    if (given.isEmpty())
        InsertSQLWhere(sql, MakeClientWhereWithOverheads(CurrentClientID(), QStringLiteral("PaddockList")));
    return sql;
}

void RequireListsModule()
{
    if (!::Lists())
        throw EAssertionFailed(QStringLiteral("The lists module does not exist"));
}

} // namespace

void FillAreasEx(TObject* control, int options, const QString& season, const QString& sql, int PdkID, int acquirer)
{
    RequireListsModule();
    GuardedFill("FillAreasEx", [&] {
        FreeAreaInfoObjects(control);
        PushBusyCursor();
        const auto popCursor = qScopeGuard([] { PopBusyCursor(); });
        const TListKind kind = ListKind(control);
        auto* outline = dynamic_cast<TCustomMultiOutline*>(control);
        auto* grid = dynamic_cast<TkxCellGrid*>(control);
        auto* areas = dynamic_cast<TAreaList*>(control);
        TStringList* items = kind == TListKind::ListBox || IsComboKind(kind) ? ListItems(control) : nullptr;
        if (!items && !outline && !grid && !areas)
            throw EBadParam(QString());
        const auto q = OpenQuery(FillAreasSQLText(options, season, sql, PdkID, acquirer), ooReRaise | ooOneWay);
        // The list's own query reads each area's paddock from the paddock list (for the client's paddocks
        // and centres): its rows give the area objects their paddock's fields.
        if (sql.isEmpty())
            LoadPaddockAreaCacheFromRows(q.get(), season);
        else
            LoadPaddockAreaCache(q.get(), season);
        const auto releaseCache = qScopeGuard([] { FreePaddockAreaCache(); });
        const bool tarsen = ProgramFlags.TarsenGrainsCompanyFlag;
        const bool showGroups = kind == TListKind::ListBox || outline;
        const QString unit = AreaUnitShort();
        if (items) {
            items->Clear();
            // The control hears of the entries once, when they are all in.
            items->BeginUpdate();
        }
        auto endUpdate = qScopeGuard([items] {
            if (items)
                items->EndUpdate();
        });
        if (outline)
            outline->Clear();
        if (areas)
            FreeAreaListItems(areas);
        if (grid) {
            grid->SetRowCount(2);
            grid->SetCells(0, 0, QStringLiteral(" ") + DoubledAmpersands(QStringLiteral("%1 / %2").arg(GetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Paddock")),
                                                                                              GetConfigString(clPrivate, QStringLiteral("FarmName"), QStringLiteral("Farm")))));
            grid->SetCells(1, 0, QStringLiteral(" ") + QStringLiteral("Crop") + QStringLiteral(" / ") + QStringLiteral("Variety"));
            if (grid->ColCount() > 2)
                grid->SetCells(2, 0, QStringLiteral(" ") + QStringLiteral("Cropped Area"));
            if (grid->ColCount() > 3)
                grid->SetCells(3, 0, QStringLiteral(" ") + season + QLatin1Char(' ') + QStringLiteral("Management Groups"));
            for (int col = 0; col < grid->ColCount(); ++col) {
                grid->SetCells(col, 1, QString());
                grid->SetObjects(col, 1, nullptr);
            }
        }
        int topNode = 0;
        int lastGroupKey = 0;
        bool firstTop = true;
        int gridRow = 0;
        const TField* lineNo = q->FindField("LineNo");
        while (!q->Eof()) {
            if (!FarmPassesFilter(q->FieldByName("Farm")->AsString())
                || ((options & faPerennialOnly) && !(q->FieldByName("PerennialID")->AsInteger() > 0))) {
                q->Next();
                continue;
            }
            auto* area = new TAreaInfo;
            area->LoadFromCachedFields(q.get());
            const QString line = lineNo ? lineNo->AsString() : QString();
            QStringList groups;
            const QString group = q->FieldByName("GroupName")->AsString();
            // The following rows of the same area name its other management groups.
            if (!group.isEmpty()) {
                const QString key = AreaKey(q.get());
                q->Next();
                groups << group;
                while (!q->Eof() && AreaKey(q.get()) == key) {
                    const QString next = q->FieldByName("GroupName")->AsString();
                    if (next != groups.last())
                        groups << next;
                    q->Next();
                }
            } else {
                q->Next();
            }
            const QString groupText = groups.isEmpty() ? QString()
                                                       : QStringLiteral("  [") + QStringLiteral("MGrp") + QStringLiteral(" : ")
                                                             + groups.join(QLatin1Char(',')) + QLatin1Char(']');
            const QString cropVariety = FormatAreaCropVariety(area);
            const QString entry = (options & faVarietyAndPaddock) ? area->VarietyName + QLatin1Char(' ') + area->GetPaddockFarmText() : cropVariety;
            const QString suffix = CropAreaSuffix(area, area->CropCode);
            if (items) {
                items->AddObject(entry + suffix + (showGroups ? groupText : QString()), area);
            } else if (areas) {
                areas->Add(area);
            } else if (outline) {
                const QString outlineSuffix = tarsen ? CropAreaSuffix(area, line) : suffix;
                const int groupKey = (options & faByFarm) ? area->FarmID : area->CropID;
                if (firstTop || groupKey != lastGroupKey)
                    topNode = AppendOutlineNode(outline, 0, (options & faByFarm) ? area->Farm : area->CropName, nullptr);
                firstTop = false;
                lastGroupKey = groupKey;
                const QString child = (options & faByFarm) ? area->Pdk + QStringLiteral(" : ") + cropVariety : entry;
                AppendOutlineNode(outline, topNode, child + outlineSuffix + groupText, area);
            } else {
                ++gridRow;
                if (gridRow >= grid->RowCount())
                    grid->SetRowCount(gridRow + 1);
                grid->SetObjects(0, gridRow, area);
                grid->SetCells(0, gridRow, DoubledAmpersands(area->GetPaddockFarmText()));
                grid->SetCells(1, gridRow, DoubledAmpersands(cropVariety));
                QString cropped = area->CropCode == QLatin1String("#")
                                      ? FormatArea(area->AArea) + QLatin1Char(' ') + unit
                                      : (tarsen ? line : area->CropCode) + QStringLiteral(" - ") + FormatArea(area->CroppedArea) + QLatin1Char(' ') + unit;
                if (IsPerennial(area))
                    cropped += QStringLiteral(" [") + QStringLiteral("P") + QLatin1Char(']');
                if (grid->ColCount() > 2)
                    grid->SetCells(2, gridRow, cropped);
                if (grid->ColCount() > 3)
                    grid->SetCells(3, gridRow, groups.join(QLatin1Char(',')));
            }
        }
        if (items)
            items->EndUpdate();
        endUpdate.dismiss();
        if (IsComboKind(kind))
            FitComboDropDownWidth(dynamic_cast<QWidget*>(control));
    });
}

void FillAreas(TObject* control, int options, const QString& season, int PdkID, int acquirer)
{
    FillAreasEx(control, options | faVarietyAndPaddock, season, QString(), PdkID, acquirer);
}

int FillPerennials(TObject* control, int PdkID, const QString& season, int flags, int selectedPdkID, const QString& selectedSeason,
                   const QString& selectedCropCode)
{
    RequireListsModule();
    if (season.isEmpty())
        return -1;
    QString sql;
    if (flags & fpUserAreaFilter) {
        // The plantings of the areas in the user's own area filter.
        int user = GetCurrentUserID();
        if (user <= 0) {
            InitFilterUserID(true);
            user = FilterUserID();
        }
        sql = ::Lists()->Query(QStringLiteral("qryFillPerennialsWithFilterAreas"))->Text();
        InsertSQLWhere(sql, QStringLiteral("(Filter_Areas.[UserID] = %1) AND (Filter_Areas.[ClientID] = %2)").arg(user).arg(CurrentClientID()));
    } else {
        sql = ::Lists()->Query(QStringLiteral("qryFillPerennials"))->Text();
    }
    InsertSQLWhere(sql, QStringLiteral("CropStatsBrowse.[Year] = ") + Quote(season));
    if (PdkID > 0)
        InsertSQLWhere(sql, QStringLiteral("CropStatsBrowse.[PdkID] = %1").arg(PdkID));
    // The view's client is the current one (the view holds every client's plantings).
    InsertSQLWhere(sql, QStringLiteral("CropStatsBrowse.ClientID = %1").arg(CurrentClientID()));
    const auto q = OpenQuery(sql, ooReRaise);
    auto* ww = dynamic_cast<TwwDBComboBox*>(control);
    auto* combo = dynamic_cast<TComboBox*>(control);
    const bool objects = flags & fpAreaObjects;
    if (combo) {
        if (objects) {
            if (ww)
                ww->SetMapList(false);
            FreeAreaInfoObjects(combo);
            combo->Items().Clear();
        } else {
            ClearList(combo, false, false);
        }
        if (!ww)
            combo->SetItemIndex(-1);
    }
    int found = -1;
    int index = 0;
    for (; !q->Eof(); q->Next()) {
        auto* area = CreateAreaInfoFromDataSet(q.get());
        QString entry = (flags & fpPaddockFarm) ? area->GetPaddockFarmText() : area->Pdk + QStringLiteral(" :");
        entry += QLatin1Char(' ') + ((flags & fpCropVariety) ? FormatAreaCropVariety(area) : area->VarietyName);
        entry += QStringLiteral(" (") + area->CropCode + QStringLiteral(" - ") + FormatArea(area->CroppedArea) + QLatin1Char(' ') + AreaUnitShort()
                 + QLatin1Char(')');
        if ((flags & fpFindSelection) && found < 0 && area->PdkID == selectedPdkID
            && area->Year.compare(selectedSeason, Qt::CaseInsensitive) == 0 && area->CropCode.compare(selectedCropCode, Qt::CaseInsensitive) == 0)
            found = index;
        const int perennial = area->PerennialID;
        if (combo && objects) {
            combo->Items().AddObject(entry, area);
        } else {
            if (ww && ww->MapList())
                ww->Items().Add(entry + QLatin1Char('\t') + QString::number(perennial));
            else if (combo)
                combo->Items().AddObject(entry, IntToObj(perennial));
            delete area;
        }
        ++index;
    }
    if (ww && ww->MapList())
        ww->ApplyList();
    return (flags & fpFindSelection) ? found : -1;
}

namespace {

// The text of the paddock-seasons with records of a test table, by farm (0) or by season (1).
QString RecordSeasonsSQL(const QString& table, int order, bool notNull)
{
    if (order != 0 && order != 1)
        return QString();
    const QString levelTwo = order == 0 ? QStringLiteral("[PaddockList].[Pdk] +\" / \"+[%1].[Year]").arg(table)
                                        : QStringLiteral("[PaddockList].[Pdk] +\" / \"+[PaddockList].[Farm]");
    const QString columns = order == 0 ? QStringLiteral("PaddockList.Farm, %1.[Year], PaddockList.Pdk, %1.PdkID").arg(table)
                                       : QStringLiteral("%1.[Year], PaddockList.Farm, PaddockList.Pdk, %1.PdkID").arg(table);
    // The current client's records only.
    QString where = QStringLiteral(" WHERE (%1.ClientID = %2)").arg(table).arg(CurrentClientID());
    if (notNull)
        where += order == 0 ? QStringLiteral(" AND (%1.[Year] Is Not Null) AND (PaddockList.Pdk Is Not Null) AND (PaddockList.Farm Is Not Null)")
                                  .arg(table)
                            : QStringLiteral(" AND (%1.[Year] Is Not Null) AND (%1.PdkID Is Not Null)").arg(table);
    const QString orderBy = order == 0 ? QStringLiteral("PaddockList.Farm, PaddockList.Pdk, %1.[Year] DESC").arg(table)
                                       : QStringLiteral("%1.[Year] DESC , PaddockList.Farm, PaddockList.Pdk").arg(table);
    return QStringLiteral("SELECT %1, %2 AS LevelTwo FROM (%3 INNER JOIN PaddockList ON %3.PdkID = PaddockList.PdkID) INNER JOIN Farms ON "
                          "PaddockList.FarmID = Farms.FarmID%4 GROUP BY %1, %2 ORDER BY %5;")
        .arg(columns, levelTwo, table, where, orderBy);
}

// Fills the outline from the text: a node per value of the first column, a child per row (the second
// column's text, or LevelTwo) carrying an area object made from the row.
void FillRecordSeasons(const char* routine, TCustomMultiOutline* outline, const QString& sql, bool useFarmFilter, bool secondColumnText)
{
    GuardedFill(routine, [&] {
        if (!outline)
            throw EBadParam(QString());
        // The entries own their area objects: a refill frees those of the last fill.
        FreeAreaInfoObjects(outline);
        outline->Clear();
        if (sql.isEmpty())
            return;
        const auto release = qScopeGuard([] { ClearSQL(); });
        TkxQuery* q = FetchSQL(sql);
        TGroupBreak parents;
        int node = 0;
        for (; !q->Eof(); q->Next()) {
            if (useFarmFilter && !FarmPassesFilter(q->FieldByName("Farm")->AsString()))
                continue;
            const QString parent = q->Fields().Fields(0)->AsString();
            if (parents.IsNew(parent))
                node = AppendOutlineNode(outline, 0, parent, nullptr);
            const QString text = secondColumnText ? q->Fields().Fields(1)->AsString() : q->FieldByName("LevelTwo")->AsString();
            AppendOutlineNode(outline, node, text, CreateAreaInfoFromDataSet(q));
        }
    });
}

} // namespace

void FillMOLLeafRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter)
{
    FillRecordSeasons("FillMOLLeafRecs", outline, RecordSeasonsSQL(QStringLiteral("LeafRecs"), order, true), useFarmFilter, false);
}

void FillMOLSapRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter)
{
    FillRecordSeasons("FillMOLSapRecs", outline, RecordSeasonsSQL(QStringLiteral("SapRecs"), order, true), useFarmFilter, false);
}

void FillMOLNutrientRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter)
{
    FillRecordSeasons("FillMOLNutrientRecs", outline, RecordSeasonsSQL(QStringLiteral("NutrientRecs"), order, false), useFarmFilter, false);
}

void FillMOLSoilRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter)
{
    FillRecordSeasons("FillMOLSoilRecs", outline, RecordSeasonsSQL(QStringLiteral("SoilRecs"), order, false), useFarmFilter, false);
}

void FillMOLTestRecs(TCustomMultiOutline* outline, const QString& table, int order, bool useFarmFilter, const QString& routine)
{
    const QByteArray name = routine.toLatin1();
    FillRecordSeasons(name.constData(), outline, RecordSeasonsSQL(table, order, false), useFarmFilter, false);
}

void FillMOLCottonRecs(TCustomMultiOutline* outline, int order, bool useFarmFilter)
{
    QString sql;
    if (order == 0 || order == 1) {
        const QString first = order == 0 ? QStringLiteral("PaddockList.Farm, CropStats.[Year]") : QStringLiteral("CropStats.[Year], PaddockList.Farm");
        const QString levelTwo = order == 0 ? QStringLiteral("[PaddockList].[Pdk] +\" / \"+[CropStats].[Year] +\" / \"+[CropVarieties].[Variety]")
                                            : QStringLiteral("[PaddockList].[Pdk] +\" / \"+[PaddockList].[Farm] +\" / \"+[CropVarieties].[Variety]");
        const QString orderBy = order == 0 ? QStringLiteral("PaddockList.Farm, PaddockList.Pdk, CropStats.[Year] DESC, CropStats.CropCode")
                                           : QStringLiteral("CropStats.[Year] DESC , PaddockList.Farm, PaddockList.Pdk, CropStats.CropCode");
        sql = QStringLiteral(
                  "SELECT %1, PaddockList.Pdk, CropStats.PdkID, CropStats.CropCode, CropStats.CropID, CropStats.VarietyID, CropVarieties.Variety, "
                  "%2 AS LevelTwo FROM (((CropStats INNER JOIN CropNames ON CropStats.CropID = CropNames.CropID) INNER JOIN CropVarieties ON "
                  "CropStats.VarietyID = CropVarieties.VarietyID) INNER JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID) INNER JOIN HarvRecs "
                  "ON (CropStats.VarietyID = HarvRecs.VarietyID) AND (CropStats.CropID = HarvRecs.CropID) AND (CropStats.CropCode = HarvRecs.CropCode) "
                  "AND (CropStats.[Year] = HarvRecs.[Year]) AND (CropStats.PdkID = HarvRecs.PdkID) WHERE (CropNames.CropType LIKE \"Cotton\") GROUP BY "
                  "%1, PaddockList.Pdk, CropStats.PdkID, CropStats.CropCode, CropStats.CropID, CropStats.VarietyID, CropVarieties.Variety, %2 ORDER BY %3;")
                  .arg(first, levelTwo, orderBy);
    }
    FillRecordSeasons("FillMOLCottonRecs", outline, sql, useFarmFilter, false);
}

void FillMOLWaterRecs(TCustomMultiOutline* outline, int order)
{
    QString sql;
    if (order == 2)
        sql = QStringLiteral(
            "SELECT PumpList.Pump AS Variety, Year([TheDate]) AS [Year], PumpList.PumpID AS VarietyId FROM WaterRecs INNER JOIN PumpList ON "
            "WaterRecs.PumpID = PumpList.PumpID WHERE (WaterRecs.ClientID = %1) AND (Year([TheDate]) Is Not Null) GROUP BY PumpList.Pump, "
            "Year([TheDate]), PumpList.PumpID ORDER BY PumpList.Pump, Year([TheDate]) DESC;")
                  .arg(CurrentClientID());
    else if (order == 3)
        sql = QStringLiteral(
            "SELECT Year([TheDate]) AS [Year], PumpList.Pump AS Variety, PumpList.PumpID AS VarietyId FROM WaterRecs INNER JOIN PumpList ON "
            "WaterRecs.PumpID = PumpList.PumpID WHERE (WaterRecs.ClientID = %1) AND (Year([TheDate]) Is Not Null) GROUP BY Year([TheDate]), "
            "PumpList.Pump, PumpList.PumpID ORDER BY Year([TheDate]) DESC, PumpList.Pump;")
                  .arg(CurrentClientID());
    FillRecordSeasons("FillMOLWaterRecs", outline, sql, false, true);
}

void FillValves(TObject* control, int ClientID)
{
    QString sql = QStringLiteral(
        "SELECT DISTINCT Valves.ClientID, Valves.Valve, Valves.ValveID FROM ValvePdks INNER JOIN Valves ON (ValvePdks.ClientID = Valves.ClientID) "
        "AND (ValvePdks.ValveID = Valves.ValveID) WHERE (Valves.PumpID IS NOT NULL) AND (Valves.PumpID > 0) AND (ValvePdks.Emmiters IS NOT NULL) "
        "AND (ValvePdks.Emmiters > 0) ORDER BY Valves.Valve");
    if (ClientID > 0)
        InsertSQLWhere(sql, QStringLiteral("Valves.ClientID = %1").arg(ClientID));
    FillObjectFromSQL(control, sql, QStringLiteral("Valve"), QStringLiteral("ValveID"), foMapped);
}

TAreaList* GetValvePdksAsAreaList(int ClientID, int valveID)
{
    PushBusyCursor();
    const auto popCursor = qScopeGuard([] { PopBusyCursor(); });
    try {
        QString sql = ::Lists()->Query(QStringLiteral("ValvePdksAreas"))->Text();
        if (ClientID > 0)
            InsertSQLWhere(sql, QStringLiteral("Valves.ClientID = %1").arg(ClientID));
        if (valveID > 0)
            InsertSQLWhere(sql, QStringLiteral("Valves.ValveID = %1").arg(valveID));
        const auto q = OpenQuery(sql, ooReRaise);
        auto areas = std::make_unique<TAreaList>();
        for (; !q->Eof(); q->Next())
            areas->Add(CreateAreaInfoFromDataSet(q.get()));
        return areas.release();
    } catch (const Exception& e) {
        ShowListsError(e, "GetValvePdksAsAreaList");
        return nullptr;
    }
}

void FillPumps(TObject* control)
{
    FillObjectFromSQL(control, QStringLiteral("SELECT Pump, PumpID FROM PumpList ORDER BY Pump"), QStringLiteral("Pump"), QStringLiteral("PumpID"),
                      foMapped);
}
