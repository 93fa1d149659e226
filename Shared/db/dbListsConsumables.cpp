#include "Shared/db/dbListsConsumables.h"

#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

QString RateText(double rate)
{
    return FormatFloat(QStringLiteral("#########0.###"), rate);
}

// Each letter quoted on its own, joined by ",".
QString QuotedLetters(const QString& letters)
{
    QStringList quoted;
    for (const QChar c : letters)
        quoted << Quote(QString(c));
    return quoted.join(QLatin1Char(','));
}

QString MixTextOf(TDataSet* ds, const char* name)
{
    const TField* f = ds->FindField(name);
    return f ? f->AsString() : QString();
}

// The child text of a mix row by the mix query's name.
QString MixChildText(const QString& name, TDataSet* q)
{
    if (name == QLatin1String("machmixes"))
        return MixTextOf(q, "Method");
    if (name == QLatin1String("cmonmixes"))
        return MixTextOf(q, "Item");
    if (name == QLatin1String("cropmixes"))
        return MixTextOf(q, "CropName") + QLatin1Char('/') + MixTextOf(q, "Variety") + QStringLiteral("   (")
               + RateText(q->FieldByName("Rate")->AsFloat()) + MixTextOf(q, "Unit") + QLatin1Char(')');
    if (name == QLatin1String("vetmixes") || name == QLatin1String("suppfeedmixes")) {
        QString text = MixTextOf(q, "Activity");
        if (!MixTextOf(q, "Consumable").isEmpty())
            text += QStringLiteral("  ") + QStringLiteral("using") + QStringLiteral("  ") + MixTextOf(q, "Consumable");
        if (!MixTextOf(q, "Method").isEmpty())
            text += QStringLiteral("  ") + QStringLiteral("by") + QStringLiteral("  ") + MixTextOf(q, "Method");
        return text + QStringLiteral("  (") + RateText(q->FieldByName("RateHD")->AsFloat()) + QLatin1Char(' ') + MixTextOf(q, "Unit") + QLatin1Char(')');
    }
    if (name == QLatin1String("qv_transportmixes"))
        return MixTextOf(q, "Mode");
    if (name == QLatin1String("qv_sanotherchargesmixes"))
        return MixTextOf(q, "OtherCharges");
    return MixTextOf(q, "Consumable") + QStringLiteral("   (") + RateText(q->FieldByName("Rate")->AsFloat()) + MixTextOf(q, "Unit") + QLatin1Char(')');
}

void FillModuleMixes(TCustomMultiOutline* outline, const char* queryName)
{
    FillMixes(outline, ::Lists()->Query(QLatin1String(queryName)));
}

// Moves the entry keyed 0 ("Any Operation") to the top of the list.
void MoveAnyOperationFirst(TObject* control)
{
    const int found = FindID(control, 0);
    if (found < 0)
        return;
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        if (found > 1)
            outline->Items(found)->MoveTo(1, oaInsert);
        return;
    }
    if (auto* combo = dynamic_cast<TComboBox*>(control)) {
        combo->SetSorted(false);
        combo->Items().Move(found, 0);
        if (auto* ww = dynamic_cast<TwwDBComboBox*>(control); ww && ww->MapList())
            ww->ApplyList();
    } else if (auto* listBox = dynamic_cast<TListBox*>(control)) {
        listBox->Items().Move(found, 0);
    }
}

QString CostTypesCondition(const QString& costTypes, bool allFour)
{
    QString condition = QStringLiteral(" AND ( ") + QStringLiteral("(ContractCostType IN (") + costTypes + QStringLiteral(")) AND ")
                        + QStringLiteral("(LabourCostType IN (") + costTypes + QStringLiteral(")) ");
    if (allFour) {
        condition.chop(1);
        condition += QStringLiteral(" AND ") + QStringLiteral("(WorkCostType IN (") + costTypes + QStringLiteral(")) AND ")
                     + QStringLiteral("(FuelCostType IN (") + costTypes + QStringLiteral(")) ");
    }
    return condition + QStringLiteral(") ");
}

} // namespace

void FillChemicalsByChemType(TObject* control, const QString& includeTypes, int options, const QString& excludeTypes)
{
    GuardedFill("FillChemicalsByChemType", [&] {
        QString sql = QStringLiteral("SELECT Consumable, ConID FROM Consumables WHERE (Type = ") + QStringLiteral("2") + QLatin1Char(')');
        if (options & 1)
            sql += QStringLiteral(" AND (CurrentlyInUse <> 0)");
        if (const QString list = QuotedLetters(includeTypes); !list.isEmpty())
            sql += QStringLiteral(" AND (ChemType IN (") + list + QStringLiteral("))");
        if (const QString list = QuotedLetters(excludeTypes); !list.isEmpty())
            sql += QStringLiteral(" AND (ChemType NOT IN (") + list + QStringLiteral("))");
        sql += QStringLiteral(" ORDER BY Consumable");
        FillObjectFromSQL(control, sql, QStringLiteral("Consumable"), QStringLiteral("ConID"), foMapped | ((options & 2) ? foMarkItems : 0));
    });
}

void FillFertilisers(TObject* control, int options)
{
    GuardedFill("FillFertilisers", [&] {
        QString sql = QStringLiteral("SELECT Consumable, ConID, ACCode FROM Consumables WHERE ((Type = %1) OR (Type = %2))").arg(1).arg(9);
        if (options & 1)
            sql += QStringLiteral(" AND (CurrentlyInUse <> 0)");
        sql += QStringLiteral(" ORDER BY Consumable");
        FillObjectFromSQL(control, sql, QStringLiteral("Consumable"), QStringLiteral("ConID"), foMapped);
    });
}

void FillSundries(TObject* control, int options)
{
    GuardedFill("FillSundries", [&] {
        QString sql = QStringLiteral("SELECT Consumable, ConID FROM Consumables WHERE (Type = ") + QStringLiteral("4") + QLatin1Char(')');
        if (options & 1)
            sql += QStringLiteral(" AND (CurrentlyInUse <> 0)");
        sql += QStringLiteral(" ORDER BY Consumable");
        FillObjectFromSQL(control, sql, QStringLiteral("Consumable"), QStringLiteral("ConID"), foMapped);
    });
}

void FillFertNutrBlends(TCustomMultiOutline* outline, bool includeLiquidBlends)
{
    GuardedFill("FillFertNutrBlends", [&] {
        QString sql = QStringLiteral(
            "SELECT Consumables.ConID, Consumables.Consumable, Consumables.Type, Consumables.ACCode, Consumables.CACode, "
            "Consumables.ApplUnits, Consumables.PurchUnits, Consumables.TheDate, Consumables.Cost, MasterNutrients.Nutrient, "
            "FertNutrList.NutrientID, FertNutrList.Percent, Consumables.Notes FROM (FertNutrList LEFT JOIN MasterNutrients ON "
            "FertNutrList.NutrientID = MasterNutrients.NutrientID) LEFT JOIN Consumables ON FertNutrList.ConId = Consumables.ConID "
            "WHERE (Consumables.FertType=1)");
        if (includeLiquidBlends)
            sql += QStringLiteral(" or (Consumables.FertType=2) ");
        sql += QStringLiteral(" Order By Consumables.Consumable,MasterNutrients.Nutrient ");
        const auto q = OpenQuery(sql, ooReRaise);
        if (!outline)
            throw EBadParam(QString());
        outline->BeginUpdate();
        const auto end = qScopeGuard([outline] {
            if (outline->Updating())
                outline->EndUpdate();
        });
        outline->Clear();
        TGroupBreak fertilisers;
        int node = 0;
        for (; !q->Eof(); q->Next()) {
            TObject* conID = IntToObj(q->FieldByName("ConID")->AsInteger());
            if (fertilisers.IsNew(q->FieldByName("Consumable")->AsString()))
                node = AppendOutlineNode(outline, 0, q->FieldByName("Consumable")->AsString(), conID);
            AppendOutlineNode(outline, node, q->FieldByName("Nutrient")->AsString() + QStringLiteral(" - ") + q->FieldByName("Percent")->AsString()
                                                 + QLatin1Char('%'),
                              conID);
        }
    });
}

void FillMixes(TObject* component, TDataSet* mixQuery, const TNotifyEvent& onClick)
{
    GuardedFill("FillMixes", [&] {
        CloseDataset(mixQuery);
        OpenDataset(mixQuery);
        QString keyName;
        for (const char* key : {"ConID", "MethodID", "CmonItemID", "VarietyID", "OtherChargeID", "TransportModeID", "BirthMixID"})
            if (mixQuery->FindField(key)) {
                keyName = QLatin1String(key);
                break;
            }
        if (keyName.isEmpty())
            throw EAssertionFailed(QStringLiteral("The mix query has no key column"));
        const QString name = mixQuery->Name().toLower();
        const bool livestock = name == QLatin1String("vetmixes") || name == QLatin1String("suppfeedmixes");
        if (livestock) {
            if (!mixQuery->FindField("ActivityID"))
                throw EAssertionFailed(QStringLiteral("The mix query has no ActivityID column"));
            keyName = QStringLiteral("ActivityID");
        }
        const TField* key = mixQuery->FieldByName(keyName);
        const TField* mixName = mixQuery->FieldByName("MixName");
        if (auto* outline = dynamic_cast<TCustomMultiOutline*>(component)) {
            outline->Clear();
            TGroupBreak mixes;
            int node = 0;
            for (; !mixQuery->Eof(); mixQuery->Next()) {
                if (mixes.IsNew(mixName->AsString()))
                    node = AppendOutlineNode(outline, 0, mixName->AsString(), nullptr);
                if (name != QLatin1String("ls_birthsmixes"))
                    AppendOutlineNode(outline, node, MixChildText(name, mixQuery), IntToObj(key->AsInteger()));
            }
            return;
        }
        auto* menu = dynamic_cast<TMenuItem*>(component);
        if (!menu)
            throw EBadParam(QStringLiteral("Lists.FillMixes()"));
        menu->Clear();
        const bool machinery = name == QLatin1String("machmixes");
        QString previous;
        bool first = true;
        for (; !mixQuery->Eof(); mixQuery->Next()) {
            if (machinery) {
                const int op = mixQuery->FieldByName("MachOpID")->AsInteger();
                if (op != WizardData.CurrentMachOpID && op != 0)
                    continue;
            }
            const QString caption = DoubledAmpersands(mixName->AsString());
            if (!first && caption == previous)
                continue;
            first = false;
            previous = caption;
            auto* item = new TMenuItem(menu, QString(), caption);
            item->SetTag(key->AsInteger());
            item->OnClick = onClick;
            menu->Add(item);
        }
        menu->SetEnabled(menu->Count() > 0);
    });
}

void FillChemMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "ChemMixes"); }
void FillFertMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "FertMixes"); }
void FillMachMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "MachMixes"); }
void FillCropMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "CropMixes"); }
void FillVetMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "VetMixes"); }
void FillSuppFeedMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "SuppFeedMixes"); }
void FillTransportMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "QV_TransportMixes"); }
void FillSANOtherChargesMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "QV_SANOtherChargesMixes"); }
void FillBirthsMixes(TCustomMultiOutline* outline) { FillModuleMixes(outline, "LS_BirthsMixes"); }

void FillCmonMixes(TObject* component, int cmonType, int CropID, const TNotifyEvent& onClick)
{
    const QString sql = ::Lists()->Query(QStringLiteral("CmonMixes"))->Text()
                        + QStringLiteral(" WHERE ((CmonType = %1) AND ((CropID = 0) OR (CropID =%2)))").arg(cmonType).arg(CropID)
                        // Each mix's rows together, as the outline's groups take them (the other mix queries are so ordered).
                        + QStringLiteral(" ORDER BY MixName");
    auto q = OpenQuery(sql);
    q->SetName(QStringLiteral("CmonMixes"));
    FillMixes(component, q.get(), onClick);
}

void FillUnitsList(TComboBox* combo, const QString& types, int flags)
{
    GuardedFill("FillUnitsList", [&] {
        if (flags == 0)
            flags = ulBuiltIn | ulUserDefined | ulMapped;
        if (!(flags & (ulBuiltIn | ulUserDefined)))
            flags |= ulBuiltIn | ulUserDefined;
        const QString letters = types.toUpper();
        if (!(flags & ulNoReload))
            RefreshUnitsList();
        const TUnitsList* units = GetUnitsList();
        if (!units)
            return;
        if (!combo)
            throw EBadParam(QString());
        auto* ww = dynamic_cast<TwwDBComboBox*>(combo);
        const bool mapped = ww && (flags & ulMapped);
        combo->Items().BeginUpdate();
        combo->Items().Clear();
        if (ww)
            ww->SetMapList(mapped);
        const bool metric = MetricFlag();
        for (const TUnitRecord& u : *units) {
            const QString type = u.TypeLetter.toUpper();
            if (!letters.isEmpty() && (type.isEmpty() || !letters.contains(type)))
                continue;
            if ((u.UserDefined && !(flags & ulUserDefined)) || (!u.UserDefined && !(flags & ulBuiltIn)))
                continue;
            const bool singular = flags & ulSingular;
            const QString name = (flags & ulShortNames) ? (singular ? u.ShortSingular : u.ShortName) : (singular ? u.LongSingular : u.LongName);
            const bool inSystem = metric ? u.IsMetric : u.IsImperial;
            if (!inSystem && !(type == QLatin1String("O") && letters.contains(QLatin1Char('O'))))
                continue;
            if (mapped)
                combo->Items().Add(name + QLatin1Char('\t') + QString::number(u.UnitID));
            else
                combo->Items().AddObject(name, IntToObj(u.UnitID));
        }
        combo->Items().EndUpdate();
        if (mapped)
            ww->ApplyList();
        FitComboDropDownWidth(combo);
    });
}

void FillPackages(TComboBox* combo, int UnitID, int options)
{
    auto* ww = dynamic_cast<TwwDBComboBox*>(combo);
    const bool mapped = options & 1;
    const auto selectFirst = qScopeGuard([ww, mapped] {
        if (ww && !mapped && ww->Items().Count() > 0)
            ww->SetItemIndex(0);
    });
    if (ww)
        ww->SetSorted(false);
    const QString none = QStringLiteral("<") + QStringLiteral("None").toLower() + QStringLiteral(">");
    if (!mapped) {
        ClearList(combo, false, true);
        if (ww) {
            auto* item = new TUnitPackageItem;
            item->PackName = none;
            item->PackID = -1;
            item->UnitID = UnitID;
            item->Multiples = 1.0;
            ww->Items().AddObject(none, item);
        }
    } else if (ww) {
        ww->Items().Clear();
        ww->Items().Add(none + QLatin1Char('\t'));
    }
    if (UnitID > 0 && ww) {
        const auto q = OpenQuery(QStringLiteral("SELECT * FROM Packages WHERE (HarvestUnit = 0) AND (UnitID = %1) ").arg(UnitID)
                                     + QStringLiteral("ORDER BY PackName"),
                                 ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const QString name = q->FieldByName("PackName")->AsString();
            if (mapped) {
                ww->Items().Add(name + QLatin1Char('\t') + q->FieldByName("PackID")->AsString());
                continue;
            }
            auto* item = new TUnitPackageItem;
            item->PackName = name;
            item->PackID = q->FieldByName("PackID")->AsInteger();
            item->UnitID = q->FieldByName("UnitID")->AsInteger();
            item->Multiples = q->FieldByName("Multiples")->AsFloat();
            ww->Items().AddObject(name, item);
        }
    }
    if (ww && mapped) {
        ww->SetMapList(true);
        ww->ApplyList();
    }
    FitComboDropDownWidth(combo);
}

void FillHarvestPackages(TwwDBComboBox* combo, int UnitID)
{
    FillObjectFromSQL(combo, QStringLiteral("SELECT PackName, PackID FROM Packages WHERE (HarvestUnit <> 0) AND (UnitID = %1)").arg(UnitID),
                      QStringLiteral("PackName"), QStringLiteral("PackID"), foMapped);
}

void FillMachOps(TObject* control, int options, int machOpID)
{
    QString sql = QStringLiteral("SELECT Description AS DescriptionDisplay, MachOps.MachOpID FROM MachOps ");
    InsertSQLWhere(sql, QStringLiteral("((IsManual IS NULL) OR (IsManual = 0))"));
    if (options & 1)
        InsertSQLWhere(sql, QStringLiteral("IsCurrent <> 0"));
    if (machOpID != -1)
        InsertSQLWhere(sql, QStringLiteral("((MachOps.MachOpID = %1) OR (MachOps.InternalMachOpID = %1))").arg(machOpID));
    sql += QStringLiteral(" ORDER BY Description ");
    FillObjectFromSQL(control, sql, QStringLiteral("DescriptionDisplay"), QStringLiteral("MachOpID"),
                      foMapped | (IsCurrentLanguage(QStringLiteral("EN")) ? 0 : foTranslateOperations));
    MoveAnyOperationFirst(control);
}

void FillManualMachOps(TObject* control, int options)
{
    QString sql = QStringLiteral("SELECT Description, MachOps.MachOpID FROM MachOps ");
    InsertSQLWhere(sql, QStringLiteral("(IsManual <> 0) OR (MachOps.MachOpID = ") + QStringLiteral("0") + QLatin1Char(')'));
    if (options & 1)
        InsertSQLWhere(sql, QStringLiteral("IsCurrent <> 0"));
    sql += QStringLiteral(" ORDER BY Description ");
    FillObjectFromSQL(control, sql, QStringLiteral("Description"), QStringLiteral("MachOpID"),
                      foMapped | (IsCurrentLanguage(QStringLiteral("EN")) ? 0 : foTranslateOperations));
    MoveAnyOperationFirst(control);
}

void FillManualMachOpsList(TListBox* listBox, bool currentOnly)
{
    QString sql = QStringLiteral("SELECT Description, MachOpID FROM MachOps WHERE ((IsManual <> 0) OR (MachOpID = 0))");
    if (currentOnly)
        sql += QStringLiteral(" AND (IsCurrent <> 0)");
    sql += QStringLiteral(" ORDER BY Description");
    FillObjectFromSQL(listBox, sql, QStringLiteral("Description"), QStringLiteral("MachOpID"), foMapped);
}

void FillMachineryTypes(TwwDBComboBox* combo)
{
    FillObjectFromSQL(combo, QStringLiteral("SELECT [Name], MachineryTypeID FROM MachineryTypes ORDER BY Name"), QStringLiteral("Name"),
                      QStringLiteral("MachineryTypeID"), foMapped);
}

void FillWorkMethods(TObject* control, int options, int machOpID, const QString& costTypes)
{
    QString sql = QStringLiteral("SELECT MethodID, Method, IsCurrent FROM WorkList ") + QStringLiteral(" WHERE ((Manual = 0) OR (Manual IS NULL)) ");
    if (options & 1)
        sql += QStringLiteral(" AND (IsCurrent <> 0)");
    if (options & 2)
        sql += QStringLiteral(" AND (SprayerTypeID IS NOT NULL)");
    else if (machOpID > 0)
        sql += QStringLiteral(" AND ((MachOpID IN (%1, ").arg(machOpID) + QStringLiteral("0") + QStringLiteral("))")
               + QStringLiteral(" OR (MachOpID IN (SELECT MachOpID FROM MachOps WHERE InternalMachOpID = %1))").arg(machOpID) + QLatin1Char(')');
    else if (machOpID == 0)
        sql += QStringLiteral(" AND (MachOpID = ") + QStringLiteral("0") + QStringLiteral(") ");
    if (!costTypes.isEmpty())
        sql += CostTypesCondition(costTypes, true);
    sql += QStringLiteral(" ORDER BY Method ");
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        outline->Clear();
        const auto q = OpenQuery(sql, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            QString text = q->FieldByName("Method")->AsString();
            if (options & 4)
                text += QChar(0xA0);
            AppendOutlineNode(outline, 0, text,
                              new TWorkListItem(q->FieldByName("MethodID")->AsInteger(), q->FieldByName("IsCurrent")->AsBoolean(),
                                                q->FieldByName("Method")->AsString()));
        }
        return;
    }
    FillObjectFromSQL(control, sql, QStringLiteral("Method"), QStringLiteral("MethodID"), foMapped | ((options & 4) ? foMarkItems : 0));
}

void FillManualWorkMethods(TObject* control, int options, int machOpID, const QString& costTypes)
{
    QString sql = QStringLiteral("SELECT [Method], MethodID FROM Worklist ") + QStringLiteral(" WHERE (Manual <> 0) ");
    if (options & 1)
        sql += QStringLiteral(" AND (IsCurrent <> 0)");
    if (!costTypes.isEmpty())
        sql += CostTypesCondition(costTypes, false);
    if (machOpID > 0)
        sql += QStringLiteral(" AND (MachOpID IN (%1, ").arg(machOpID) + QStringLiteral("0") + QStringLiteral(")) ");
    else if (machOpID == 0)
        sql += QStringLiteral(" AND (MachOpID = ") + QStringLiteral("0") + QStringLiteral(") ");
    sql += QStringLiteral(" ORDER BY Method");
    FillObjectFromSQL(control, sql, QStringLiteral("Method"), QStringLiteral("MethodID"), foMapped | ((options & 4) ? foMarkItems : 0));
}

void FillLabourList(TObject* control, int options)
{
    QString sql = QStringLiteral("SELECT DISTINCT LabrName, LabrID FROM LabrlistBrowse ORDER BY LabrName");
    if (options & 1)
        InsertSQLWhere(sql, QStringLiteral("IsCurrent <> 0"));
    if (options & 2)
        InsertSQLWhere(sql, QStringLiteral("Staff = 0"));
    else if (options & 4)
        InsertSQLWhere(sql, QStringLiteral("Staff <> 0"));
    FillObjectFromSQL(control, sql, QStringLiteral("LabrName"), QStringLiteral("LabrID"), foMapped);
}

void FillNozzles(TwwDBComboBox* combo, int options)
{
    QString sql = QStringLiteral("SELECT SprayNozzles.Nozzle, SprayNozzles.NozzleID FROM SprayNozzles ORDER BY Nozzle");
    if (options & 1)
        InsertSQLWhere(sql, QStringLiteral("SprayNozzles.IsCurrent <> 0"));
    FillObjectFromSQL(combo, sql, QStringLiteral("Nozzle"), QStringLiteral("NozzleID"),
                      ((options & 2) ? foMapped : 0) | ((options & 8) ? foMarkItems : 0));
}

void FillActives(TwwDBComboBox* combo, bool fromSharedDatabase)
{
    const QString sql = QStringLiteral("SELECT DISTINCT ActiveID, Active FROM Actives ORDER BY Active");
    const auto q = fromSharedDatabase ? OpenCBQuery(sql, false, ooReRaise) : OpenQuery(sql, ooReRaise);
    FillObject(combo, q.get(), QStringLiteral("Active"), QStringLiteral("ActiveID"), foMapped);
}

void FillInventoryItemsByType(TObject* control, int consumableType)
{
    GuardedFill("FillInventoryItemsByType", [&] {
        QString sql = QStringLiteral(
            "SELECT DISTINCT DisplayItem  AS Item, IIF(IsNull(ConID),VarietyID,ConID) AS ItemID, Type FROM InventoryRecords ");
        if (consumableType > 0)
            sql += QStringLiteral("WHERE ([TYPE]= %1) ").arg(consumableType);
        sql += QStringLiteral(" ORDER By Type, DisplayItem ");
        auto* listBox = dynamic_cast<TListBox*>(control);
        auto* checked = dynamic_cast<TCheckedComboBox*>(control);
        auto* outline = dynamic_cast<TCustomMultiOutline*>(control);
        if (listBox)
            listBox->Items().Clear();
        else if (checked)
            checked->Clear();
        else if (outline)
            outline->Clear();
        else
            throw EBadParam(QString());
        const auto q = OpenQuery(sql, ooReRaise);
        int typeNode = 0;
        int lastType = 0;
        bool first = true;
        for (; !q->Eof(); q->Next()) {
            const int type = q->FieldByName("Type")->AsInteger();
            const QString caption = GetConsumableTypeName(type);
            const QString item = q->FieldByName("Item")->AsString();
            TObject* id = IntToObj(q->FieldByName("ItemID")->AsInteger());
            if (listBox) {
                listBox->Items().AddObject(item + QLatin1Char('(') + caption + QLatin1Char(')'), id);
            } else if (checked) {
                checked->Items().AddObject(item, id);
            } else {
                if (first || type != lastType)
                    typeNode = AppendOutlineNode(outline, 0, caption, nullptr);
                AppendOutlineNode(outline, typeNode, item, id);
            }
            first = false;
            lastType = type;
        }
    });
}

void FillInvHarvCropVarieties(TCustomMultiOutline* outline)
{
    try {
        if (!outline)
            throw EBadParam(QString());
        const auto q = OpenQuery(
            QStringLiteral("SELECT DISTINCT CropName, CropID, Variety, VarietyID FROM HarvestStockOnHand ORDER BY CropName, Variety"), ooReRaise);
        outline->BeginUpdate();
        const auto end = qScopeGuard([outline] {
            if (outline->Updating())
                outline->EndUpdate();
        });
        outline->Clear();
        TGroupBreak crops;
        int node = 0;
        for (; !q->Eof(); q->Next()) {
            if (crops.IsNew(q->FieldByName("CropName")->AsString()))
                node = AppendOutlineNode(outline, 0, q->FieldByName("CropName")->AsString(), nullptr);
            AppendOutlineNode(outline, node, q->FieldByName("Variety")->AsString(), IntToObj(q->FieldByName("VarietyID")->AsInteger()));
        }
    } catch (const Exception& e) {
        ResetBusyCursor();
        ShowListsError(e, "FillInvHarvCropVarieties");
    }
}

void FillHarvestDestinationsByKind(TObject* control, int ClientID, const QString& nameField, const QString& idField, int options)
{
    QStringList kinds;
    if (!(options & 1)) {
        if (options & 2)
            kinds << QStringLiteral(" ((OnFarm = 0) AND (InventoryStore <> 0)) ");
        if (options & 4)
            kinds << QStringLiteral(" ((OnFarm <> 0) AND (InventoryStore <> 0)) ");
        if (options & 8)
            kinds << QStringLiteral(" ((OnFarm = 0) AND (InventoryStore = 0)) ");
    }
    const int client = ClientID > 0 ? ClientID : CurrentClientID();
    QString where;
    if (!kinds.isEmpty())
        where = QLatin1Char('(') + kinds.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ");
    where += QStringLiteral(" (ClientID = %1)").arg(client);
    // The field names name columns: only plain names go into the text.
    for (const QString& field : {nameField, idField})
        if (field.isEmpty() || field.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]"))))
            throw EBadParam(QStringLiteral("Not a column name: ") + field);
    const QString sql = QStringLiteral("SELECT ") + nameField + QLatin1Char(',') + idField + QStringLiteral(" FROM HarDsLst ") + QStringLiteral(" WHERE ")
                        + where + QStringLiteral(" ORDER BY ") + nameField;
    FillObjectFromSQL(control, sql, nameField, idField, foMapped);
}

int StorageLocationKinds(int consumableType)
{
    // Crop seed and feed are kept in the consumables stores (a shed) and the on-farm silos alike.
    return consumableType == 64 || consumableType == 32 ? 2 | 4 : 2;
}

void FillHarvestDestinations(TObject* control, int ClientID, int consumableType)
{
    FillHarvestDestinationsByKind(control, ClientID, QStringLiteral("Destination"), QStringLiteral("HarvDestID"), StorageLocationKinds(consumableType));
}
