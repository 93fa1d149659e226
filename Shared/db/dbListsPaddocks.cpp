#include "Shared/db/dbListsPaddocks.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

QString WithPdkNumber(const QString& paddock, const QString& number)
{
    return ShowPdkNumbers && !number.isEmpty() ? paddock + QStringLiteral(" [") + number + QLatin1Char(']') : paddock;
}

QString PdkTextOf(TDataSet* ds, const char* name)
{
    const TField* f = ds->FindField(name);
    return f ? f->AsString() : QString();
}

QTreeWidgetItem* AddTreeNode(TkxTreeView* tree, QTreeWidgetItem* parent, const QString& text, TObject* data, int image)
{
    auto* node = parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(tree, QStringList{text});
    SetTreeNodeData(node, data);
    SetNodeImageIndex(node, image);
    return node;
}

// The user's word for paddocks or farms.
QString UserTerm(const char* key, const char* standard)
{
    return GetConfigString(clPrivate, QLatin1String(key), QLatin1String(standard));
}

// Whether the account-code filter keeps a general-overhead paddock.
bool AccountCodeKeeps(int filter, const QString& code)
{
    if ((filter & (acWithoutCode | acWithCode)) == 0)
        return true;
    const bool blank = code.trimmed().isEmpty();
    return ((filter & acWithoutCode) && blank) || ((filter & acWithCode) && !blank);
}

// The paddock-season SQL of FillPdkYear.
QString PdkYearSQL(const QString& season)
{
    const bool allPaddocks = StrToIntDef(season, 0) < 2;
    const bool budget = UseBudgetTables() && !allPaddocks;
    const QString seasonTable = budget ? QStringLiteral("FPYStats_Budget") : QStringLiteral("FPYStats");
    QString sql;
    if (allPaddocks) {
        sql = QStringLiteral(
            "SELECT IIF(PdkStats.FarmID = -20, 99, 1) AS ItemOrder, Farms.Farm, PdkStats.* FROM Farms INNER JOIN PdkStats ON "
            "(Farms.ClientID = PdkStats.ClientID) AND (Farms.FarmID = PdkStats.FarmID) ORDER BY IIF(PdkStats.FarmID = -20, 99, 1), "
            "Farms.Farm, PdkStats.Pdk");
    } else {
        sql = QStringLiteral(
                  "SELECT IIF(PdkStats.FarmID = -20, 99, 1) AS ItemOrder, Farms.Farm, Farms.FarmID, PdkStats.Pdk, FPYStats.*, "
                  "PdkStats.[Size], PdkStats.IsCode FROM Farms INNER JOIN (FPYStats INNER JOIN PdkStats ON FPYStats.PdkID = "
                  "PdkStats.PdkID) ON (Farms.ClientID = PdkStats.ClientID) AND (Farms.FarmID = PdkStats.FarmID) WHERE "
                  "(FPYStats.[Year]=")
              + Quote(season) + QStringLiteral(") ORDER BY IIF(PdkStats.FarmID = -20, 99, 1), Farms.Farm, PdkStats.Pdk");
        if (budget) {
            ReplaceTableInSQL(sql, QStringLiteral("FPYStats"), seasonTable);
            InsertSQLWhere(sql, MakeBudgetIDWhere(PABRState.PABRID, false, seasonTable));
        }
    }
    // Without a season the query has no paddock-season table: the overhead rows are matched on the
    // paddocks' client instead.
    const QString second = allPaddocks ? QStringLiteral("PdkStats") : seasonTable;
    if (GeneralOverheads())
        InsertSQLWhere(sql, MakeClientWhereWithOverheadsFor2Tables(CurrentClientID(), QStringLiteral("Farms"), second));
    else
        InsertSQLWhere(sql, QStringLiteral("(Farms.ClientID = %1) AND (Farms.FarmID <> -20)").arg(CurrentClientID()));
    return sql;
}

void ClearItems(TStringList* items)
{
    items->BeginUpdate();
    items->Clear();
    items->EndUpdate();
}

} // namespace

QString FormatArea(double area)
{
    return FormatFloat(QStringLiteral("########0.###"), area);
}

QString UnCroppedSuffix(double unCroppedArea)
{
    return QStringLiteral("  (") + QStringLiteral("Un-Cropped") + QStringLiteral(" : ") + FormatArea(unCroppedArea) + QLatin1Char(' ')
           + AreaUnitShort() + QLatin1Char(')');
}

void FillPdkYear(TObject* control, const QString& season)
{
    GuardedFill("FillPdkYear", [&] {
        FreeAreaInfoObjects(control);
        const TListKind kind = ListKind(control);
        const auto release = qScopeGuard([] {
            ClearSQL();
            FreePaddockAreaCache();
        });
        TkxQuery* q = FetchSQL(PdkYearSQL(season));
        LoadPaddockAreaCache(q, season);
        auto* outline = dynamic_cast<TCustomMultiOutline*>(control);
        auto* tree = dynamic_cast<TkxTreeView*>(control);
        TStringList* items = kind == TListKind::ListBox || IsComboKind(kind) ? ListItems(control) : nullptr;
        if (!items && !outline && !tree)
            throw EBadParam(QString());
        if (items)
            ClearItems(items);
        if (outline) {
            outline->BeginUpdate();
            outline->Clear();
        }
        if (tree) {
            tree->UnSelectAllNodes();
            tree->clear();
        }
        const auto endUpdate = qScopeGuard([outline] {
            if (outline && outline->Updating())
                outline->EndUpdate();
        });
        TGroupBreak farms;
        int farmNode = 0;
        QTreeWidgetItem* farmItem = nullptr;
        for (; !q->Eof(); q->Next()) {
            auto* area = new TAreaInfo;
            area->LoadFromCachedFields(q);
            area->Size = q->FieldByName("Size")->AsFloat();
            area->Year = season;
            if (items) {
                items->AddObject(area->GetPaddockFarmText(), area);
                continue;
            }
            const QString farm = q->FieldByName("Farm")->AsString();
            const QString paddock = WithPdkNumber(q->FieldByName("Pdk")->AsString(), area->IsCode);
            const bool newFarm = farms.IsNew(farm);
            if (outline) {
                if (newFarm)
                    farmNode = AppendOutlineNode(outline, 0, farm, nullptr);
                AppendOutlineNode(outline, farmNode, paddock, area);
            } else {
                if (newFarm)
                    farmItem = AddTreeNode(tree, nullptr, farm, nullptr,
                                           GeneralOverheads() && q->FieldByName("FarmID")->AsInteger() == -20 ? 8 : 1);
                AddTreeNode(tree, farmItem, paddock, area, 2);
            }
        }
        if (IsComboKind(kind))
            FitComboDropDownWidth(dynamic_cast<QWidget*>(control));
    });
}

void FillFarmsAndPaddocks(TObject* control, int options, int accountCodeFilter, const QString& season)
{
    GuardedFill("FillFarmsAndPaddocks", [&] {
        FreeAreaInfoObjects(control);
        const bool overheads = GeneralOverheads();
        // The columns the entries and their area objects take (LoadFromCachedFields), not every column of
        // the paddocks; the rows are the client's paddocks of the paddock list, which the area objects
        // take their paddock's fields from.
        QString sql = QStringLiteral("SELECT IIF(PaddockList.FarmID = -20, 99, 1) AS ItemOrder, PaddockList.PdkID, PaddockList.FarmID, "
                                     "PaddockList.Farm, PaddockList.Farmcode, PaddockList.Paddock, PaddockList.Pdk, PaddockList.ACCode, "
                                     "PaddockList.[Size], PaddockList.AArea, "
                                     "PaddockList.SeedArea, PaddockList.IrrigatedArea, PaddockList.CropID, PaddockList.VarietyID, "
                                     "PaddockList.GaugeID, PaddockList.IsCode, PaddockList.IsCurrent FROM PaddockList ");
        if (options & fpWithOverheads)
            InsertSQLWhere(sql, MakeClientWhereWithOverheads(CurrentClientID(), QStringLiteral("PaddockList")));
        else
            InsertSQLWhere(sql, QStringLiteral("(PaddockList.ClientID = %1) AND (PaddockList.FarmID <> -20)").arg(CurrentClientID()));
        const bool current = options & fpCurrentOnly;
        const bool nonCurrent = options & fpNonCurrentOnly;
        if (current && !nonCurrent)
            InsertSQLWhere(sql, QStringLiteral("PaddockList.IsCurrent <> 0"));
        else if (nonCurrent && !current)
            InsertSQLWhere(sql, QStringLiteral("(PaddockList.IsCurrent = 0) OR (PaddockList.IsCurrent IS NULL)"));
        if (!(options & fpWithAgistment))
            InsertSQLWhere(sql, QStringLiteral("PaddockList.FarmID <> -10"));
        if (options & fpIndicatorOnly)
            InsertSQLWhere(sql, QStringLiteral("PaddockList.IsIndicatorPdk <> 0"));
        sql += QStringLiteral(" ORDER BY IIF(PaddockList.FarmID = -20, 99, 1), Farm, ") + QStringLiteral("Pdk");
        const auto q = OpenQuery(sql, ooReRaise | ooOneWay);
        LoadPaddockAreaCacheFromRows(q.get(), season);
        const auto releaseCache = qScopeGuard([] { FreePaddockAreaCache(); });

        const TListKind kind = ListKind(control);
        auto* outline = dynamic_cast<TCustomMultiOutline*>(control);
        auto* tree = dynamic_cast<TkxTreeView*>(control);
        auto* grid = dynamic_cast<TkxCellGrid*>(control);
        auto* dbCombo = dynamic_cast<TwwDBComboBox*>(control);
        TStringList* items = kind == TListKind::ListBox || IsComboKind(kind) ? ListItems(control) : nullptr;
        if (!items && !outline && !tree && !grid)
            throw EBadParam(QString());
        if (dbCombo) {
            dbCombo->Items().Clear();
            dbCombo->SetMapList(true);
        } else {
            ClearList(control, false, true);
        }
        if (items)
            items->BeginUpdate();
        if (outline)
            outline->BeginUpdate();
        const auto endUpdate = qScopeGuard([items, outline] {
            if (items)
                items->EndUpdate();
            if (outline && outline->Updating())
                outline->EndUpdate();
        });
        const QString unit = AreaUnitShort();
        if (grid) {
            grid->SetRowCount(2);
            grid->SetCells(0, 0, QStringLiteral(" ") + UserTerm("PaddockName", "Paddock") + QStringLiteral(" (") + UserTerm("FarmName", "Farm")
                                     + QLatin1Char(')'));
            grid->SetCells(1, 0, QStringLiteral(" ") + QStringLiteral("Arable Area") + QStringLiteral(" (") + unit + QLatin1Char(')'));
            for (int col = 0; col < grid->ColCount(); ++col) {
                grid->SetCells(col, 1, QString());
                grid->SetObjects(col, 1, nullptr);
            }
            if (options & fpUnCroppedText) {
                if (grid->ColCount() < 3)
                    grid->SetColCount(3);
                grid->SetCells(2, 0, QStringLiteral(" ") + QStringLiteral("Un-Cropped") + QStringLiteral(" (") + unit + QLatin1Char(')'));
                grid->SetColWidths(2, grid->ColWidths(1));
            }
        }
        TGroupBreak farms;
        int farmNode = 0;
        QTreeWidgetItem* farmItem = nullptr;
        int gridRow = 0;
        for (; !q->Eof(); q->Next()) {
            const QString farm = q->FieldByName("Farm")->AsString();
            const bool passes = (options & fpNoFarmFilter) || FarmPassesFilter(farm);
            if (q->FieldByName("FarmID")->AsInteger() == -20) {
                if (!(overheads && (options & fpWithOverheads) && passes
                      && AccountCodeKeeps(accountCodeFilter, q->FieldByName("ACCode")->AsString())))
                    continue;
            } else if (!passes) {
                continue;
            }
            auto* area = new TAreaInfo;
            area->LoadFromCachedFields(q.get());
            area->Size = q->FieldByName("Size")->AsFloat();
            area->Year = QStringLiteral("-1");
            if ((options & fpUnCroppedOnly) && area->UnCroppedArea <= 0.000001) {
                delete area;
                continue;
            }
            QString entry = (options & fpFarmFirst) ? FormatAreaFarmPaddock(area) : area->GetPaddockFarmText();
            const QString suffix = (options & fpUnCroppedText) ? UnCroppedSuffix(area->UnCroppedArea) : QString();
            if (dbCombo) {
                dbCombo->Items().Add(entry + suffix + QLatin1Char('\t') + QString::number(area->PdkID));
                delete area;
            } else if (items) {
                items->AddObject(entry + suffix, area);
            } else if (grid) {
                ++gridRow;
                if (gridRow >= grid->RowCount())
                    grid->SetRowCount(gridRow + 1);
                grid->SetObjects(0, gridRow, area);
                grid->SetCells(0, gridRow, DoubledAmpersands(entry));
                grid->SetCells(1, gridRow, FloatToStr(area->AArea));
                if (options & fpUnCroppedText)
                    grid->SetCells(2, gridRow, FormatArea(area->UnCroppedArea));
            } else {
                const QString farmText = overheads && area->IsOverheads ? area->Farm : farm;
                const QString paddock = WithPdkNumber(q->FieldByName("Pdk")->AsString(), area->IsCode) + suffix;
                const bool newFarm = farms.IsNew(farmText);
                if (outline) {
                    if (newFarm)
                        farmNode = AppendOutlineNode(outline, 0, farmText, CloneAreaInfo(area));
                    AppendOutlineNode(outline, farmNode, paddock, area);
                } else {
                    if (newFarm)
                        farmItem = AddTreeNode(tree, nullptr, farmText, CloneAreaInfo(area), overheads && area->IsOverheads ? 8 : 1);
                    AddTreeNode(tree, farmItem, paddock, area, 2);
                }
            }
        }
        if (dbCombo)
            dbCombo->ApplyList();
        if (IsComboKind(kind))
            FitComboDropDownWidth(dynamic_cast<QWidget*>(control));
    });
}

void FillFarms(TObject* control, int options)
{
    QString sql = QStringLiteral("SELECT IIF(Farms.FarmID = -20, 99, 1) AS ItemOrder, Farm, FarmID FROM Farms");
    if (options & 2)
        sql += QStringLiteral(" WHERE (FarmID NOT IN (SELECT ExcludedFarmID FROM FarmFilter))");
    if (options & 8)
        InsertSQLWhere(sql, MakeClientWhereWithOverheads(CurrentClientID(), QStringLiteral("Farms")));
    else
        InsertSQLWhere(sql, QStringLiteral("(Farms.ClientID = %1) AND (Farms.FarmID <> -20)").arg(CurrentClientID()));
    if (!(options & 4))
        InsertSQLWhere(sql, QStringLiteral("Farms.FarmID <> -10"));
    sql += QStringLiteral(" ORDER BY IIF(Farms.FarmID = -20, 99, 1), Farm");
    FillObjectFromSQLMapped(control, sql, QStringLiteral("Farm"), QStringLiteral("FarmID"), options & 1);
}

void FillLSPaddocks(TwwDBComboBox* combo, int PdkID, int FarmID)
{
    QString sql = QStringLiteral("SELECT * FROM LSPaddockListAll WHERE ((IsCurrent<>0) OR (PdkID = %1)) AND (FarmID <> -10) ").arg(PdkID);
    // The view holds every client's paddocks and a yards row per client: only the current client's.
    sql += QStringLiteral(" AND (ClientID = %1)").arg(CurrentClientID());
    if (FarmID != -1) {
        sql += QStringLiteral(" AND ((FarmID = %1)").arg(FarmID);
        if (FarmID != -10)
            sql += QStringLiteral(" OR (PdkID = -1)");
        sql += QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY Farm, Pdk ");
    const auto q = OpenQuery(sql, ooReRaise);
    if (!combo)
        return;
    combo->Items().Clear();
    combo->SetText(QString());
    for (; !q->Eof(); q->Next()) {
        const int pdk = q->FieldByName("PdkID")->AsInteger();
        const QString farm = q->FieldByName("Farm")->AsString();
        if (pdk != PdkID && !FarmPassesFilter(farm))
            continue;
        combo->Items().Add(q->FieldByName("Pdk")->AsString() + QStringLiteral(" : ") + farm + QLatin1Char('\t') + QString::number(pdk));
    }
}

void FillPdkGroups(TObject* control, int options, const QString& season, int categoryID)
{
    GuardedFill("FillPdkGroups", [&] {
        auto* listBox = dynamic_cast<TListBox*>(control);
        const bool plainListBox = listBox && listBox->ClassName() == QLatin1String("TListBox");
        QString sql;
        if (plainListBox)
            sql = QStringLiteral(
                "SELECT PdkGroups.[Year], PdkGroups.GroupName FROM PdkGroups GROUP BY PdkGroups.[Year], PdkGroups.GroupName  ORDER BY "
                "PdkGroups.GroupName ");
        else
            sql = ::Lists()->Query(QStringLiteral("PdkGroups"))->Text();
        if (StrToIntDef(season, 0) > 0)
            InsertSQLWhere(sql, QStringLiteral("PdkGroups.[Year] = ") + Quote(season));
        if (categoryID > 0)
            InsertSQLWhere(sql, QStringLiteral("PdkCategoryID = %1").arg(categoryID));
        if (options & 8)
            InsertSQLWhere(sql, QStringLiteral("PdkGroups.PdkID NOT IN (SELECT PdkID FROM PdkStats WHERE (FarmID = -20))"));
        // The dataset holds the groups of every client: the current client's only.
        InsertSQLWhere(sql, QStringLiteral("PdkGroups.ClientID = %1").arg(CurrentClientID()));
        const auto q = OpenQuery(sql, ooReRaise);
        if (plainListBox) {
            listBox->Items().Clear();
            for (; !q->Eof(); q->Next())
                listBox->Items().Add(q->FieldByName("GroupName")->AsString());
            return;
        }
        auto* outline = dynamic_cast<TCustomMultiOutline*>(control);
        auto* tree = dynamic_cast<TkxTreeView*>(control);
        if (!outline && !tree)
            throw EBadParam(QString());
        ClearList(control, false, true);
        TGroupBreak groups;
        int groupNode = 0;
        QTreeWidgetItem* groupItem = nullptr;
        for (; !q->Eof(); q->Next()) {
            const QString group = q->FieldByName("GroupName")->AsString();
            if (groups.IsNew(group)) {
                if (outline)
                    groupNode = AppendOutlineNode(outline, 0, group, nullptr);
                else
                    groupItem = AddTreeNode(tree, nullptr, group, nullptr, 0);
            }
            const QString cropName = q->FieldByName("CropName")->AsString();
            QString text = GetFormattedDisplay_FarmAndPaddockName(q.get());
            if (!cropName.isEmpty()) {
                text += QLatin1Char(' ') + cropName + QLatin1Char('/') + q->FieldByName("Variety")->AsString() + QStringLiteral("  (")
                        + q->FieldByName("CropCode")->AsString() + QStringLiteral(" - ") + FormatArea(q->FieldByName("CroppedArea")->AsFloat())
                        + QLatin1Char(' ') + AreaUnitShort() + QLatin1Char(')');
                const TField* perennial = q->FieldByName("PerennialID");
                if (!perennial->IsNull() && perennial->AsInteger() > 0)
                    text += QStringLiteral(" [") + QStringLiteral("P") + QLatin1Char(']');
            }
            TAreaInfo* area = CreateAreaInfoFromDataSet(q.get());
            if (cropName.isEmpty()) {
                // The whole paddock: its un-cropped area is its arable area less the season's crops.
                double cropped = 0;
                const auto crops = OpenQuery(QStringLiteral("SELECT SUM(Area) FROM CropStats WHERE (PdkID = :PdkID) AND ([Year] = :Season)"),
                                             {{"PdkID", area->PdkID}, {"Season", area->Year}}, ooReRaise);
                if (!crops->IsEmpty())
                    cropped = crops->Fields().Fields(0)->AsFloat();
                area->UnCroppedArea = area->AArea - cropped;
                if ((options & 4) && area->UnCroppedArea <= 0.000001) {
                    delete area;
                    continue;
                }
                if (options & 2)
                    text += UnCroppedSuffix(area->UnCroppedArea);
            }
            if (outline)
                AppendOutlineNode(outline, groupNode, text, area);
            else
                AddTreeNode(tree, groupItem, text, area, cropName.isEmpty() ? 1 : 2);
        }
        if (options & 4) {
            if (outline) {
                for (int i = outline->ItemCount(); i >= 1; --i)
                    if (outline->Items(i)->GetLevel() == 1 && !outline->Items(i)->HasChildren())
                        outline->Delete(i);
            } else {
                for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
                    if (tree->topLevelItem(i)->childCount() == 0)
                        delete tree->takeTopLevelItem(i);
            }
        }
    });
}

void FillPdkGroupYears(TwwDBComboBox* combo)
{
    FillObject(combo, ::Lists()->Query(QStringLiteral("PdkGroupYears")), QStringLiteral("Year"), QString(), foMapped);
}

QString GetFormattedDisplay_FarmAndPaddockName(TDataSet* dataSet)
{
    QString text;
    try {
        text = QStringLiteral("%1 : %2").arg(PdkTextOf(dataSet, "Farm"), PdkTextOf(dataSet, "Pdk"));
        text = WithPdkNumber(text, GetPdkNumber(dataSet));
    } catch (const Exception& e) {
        ShowDatasetError(e, dataSet, QStringLiteral("Lists.GetFormattedDisplay_FarmAndPaddockName()"));
    }
    return text;
}

QString GetPdkNumber(TDataSet* dataSet)
{
    try {
        return PdkTextOf(dataSet, "IsCode");
    } catch (const Exception& e) {
        ShowDatasetError(e, dataSet, QStringLiteral("Lists.GetPdkNumber()"));
        return QString();
    }
}
