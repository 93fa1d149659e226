/*
 * Holds the rules applied when consumables, their actives and fertiliser mixes are edited, as free
 * functions without shared state. Some work on the caller's open dataset and change its current
 * row, while others run SQL directly. For an active, InitActiveIngredient fills a new row and
 * ValidateActiveIngredient checks it just before the post. The small type functions turn codes
 * into decisions, so callers need not compare the numbers themselves.
 */
#include "Setup/ListsSetup.h"

#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Shell/ErrorTrap.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Db/kxDBTables.h"

// A null dataset counts as not editing.
bool IsEditingRow(TDataSet* ds)
{
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

int FertiliserTypeForLiquid(bool canBeAppliedAsLiquid)
{
    return canBeAppliedAsLiquid ? ctFertiliserLiquid : ctFertiliser;
}

bool IsFertiliserType(int type)
{
    return type == ctFertiliser || type == ctFertiliserLiquid;
}

bool FertiliserListed(const Variant& fertType, bool showOnceOffBlends)
{
    // A fertiliser without a FertType is listed whatever the flag says, and the Null never reaches
    // toInt.
    if (VarIsNull(fertType))
        return true;
    return showOnceOffBlends || fertType.toInt() != ftOnceOffBlend;
}

void PrepareConsumableForPost(TDataSet* consumable)
{
    // FindField gives null for a missing column, so datasets without DefaultRateType pass through
    // unchanged. The row must already be in edit or insert state, because the assignment writes to
    // it.
    TField* rateType = consumable->FindField(QStringLiteral("DefaultRateType"));
    if (rateType && rateType->IsNull())
        rateType->SetAsInteger(0);
}

QString ChemTypeDesc(const QString& chemType)
{
    // Trimming comes before taking the letter, so " herb" gives "H" and a string of blanks gives
    // an empty result without a lookup.
    const QString letter = chemType.trimmed().left(1).toUpper();
    return letter.isEmpty() ? QString() : GetConsumableTypeDescriptionForChemType(letter);
}

Variant ChemicalSoftnessIndexTotal(const Variant& human, const Variant& soilWater, const Variant& ecological)
{
    // Keeps "nothing entered" apart from a real total of 0. Human 3 with the other two Null gives
    // 3, while three Nulls give Null.
    if (VarIsNull(human) && VarIsNull(soilWater) && VarIsNull(ecological))
        return Variant();
    double total = 0;
    for (const Variant* v : {&human, &soilWater, &ecological})
        if (!VarIsNull(*v))
            total += v->toDouble();
    return Variant(total);
}

void InitActiveIngredient(TDataSet* actives, int ConID, int purchaseUnit)
{
    actives->FieldByName("ConID")->SetAsInteger(ConID);
    actives->FieldByName("NumeratorUnitID")->SetAsInteger(1);
    const QString type = GetUnitType(purchaseUnit);
    if (type == QLatin1String("?"))
        return;
    // Must come before the base unit lookup, which would otherwise choose the denominator for
    // metric mass units too.
    if (IsMetric() && type == QLatin1String("M")) {
        actives->FieldByName("DenominatorUnitID")->SetAsInteger(2);
        return;
    }
    if (const TUnitRecord* base = GetBaseUnitForType(type))
        actives->FieldByName("DenominatorUnitID")->SetAsInteger(base->UnitID);
}

bool ValidateActiveIngredient(TDataSet* actives, const QString& activeName)
{
    const int conID = actives->FieldByName("ConID")->AsInteger();
    const int activeID = actives->FieldByName("ActiveID")->AsInteger();
    // Cancel throws away the pending row, so the caller must not go on to post after a false
    // result.
    if (conID <= 0 || activeID <= 0) {
        actives->Cancel();
        return false;
    }
    const int others = GetIntegerFromSQLDef(QStringLiteral("SELECT Count(*) FROM ConsumablesActiveIngredients WHERE ConID = %1 AND ActiveID = %2")
                                                .arg(conID)
                                                .arg(activeID),
                                            0);
    // The count includes the stored version of the row being edited. Editing a row but keeping
    // active 5 finds 1, its own, and passes; changing it from 5 to 7 when 7 is already stored also
    // finds 1, but is refused because none is allowed.
    const bool sameRow = actives->State() == dsEdit && actives->FieldByName("ActiveID")->OldValue().toInt() == activeID;
    if (others > (sameRow ? 1 : 0)) {
        actives->Cancel();
        ShowInfoMessage(QStringLiteral("Consumable Actives"), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Consumable Active"), activeName)
                            + QStringLiteral("\n\nPlease try again."));
        return false;
    }
    return true;
}

void DeleteInvActiveRecsForConID(int ConID)
{
    if (ConID <= 0)
        return;
    // A failed delete is reported here and goes no further, so the caller carries on as after a
    // success.
    try {
        ExecuteSQL(QStringLiteral("DELETE FROM InvActiveIngredients WHERE InventoryID IN (SELECT InventoryID FROM Inventory "
                                  "WHERE ConID = :ConID AND Purchase <> 0)"),
                   TSQLParams{{"ConID", ConID}});
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("inv_Actives.DeleteInvActiveRecsForConID()"));
    }
}

void AddActiveToLocalMasterList(int ActiveID, const QString& name)
{
    // An active already present keeps its stored name, even when the name passed in differs.
    if (GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM Actives WHERE ActiveID = :ID"), TSQLParams{{"ID", ActiveID}}, 0) > 0)
        return;
    ExecuteSQL(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (:ID, :Name)"), TSQLParams{{"ID", ActiveID}, {"Name", name}});
}

void LoadFertiliserMixConstituents(int MixID, TStringList* List)
{
    // The objects must be deleted before Clear drops the pointers to them. Clearing also comes
    // before the query, so a query that throws leaves an empty list, not the previous mix.
    for (int i = 0; i < List->Count(); ++i)
        delete List->Objects(i);
    List->Clear();
    const auto q = OpenQuery(QStringLiteral("SELECT ConID, Consumable, Percentage, ApplUnits FROM FertiliserMixesConstituentsBrowse "
                                            "WHERE MixID = %1 ORDER BY Consumable")
                                 .arg(MixID),
                             ooReRaise);
    for (; !q->Eof(); q->Next()) {
        // Chosen is not read from the query and keeps its default of true.
        auto* item = new TFertObj;
        item->ConID = q->FieldByName("ConID")->AsInteger();
        item->Percentage = q->FieldByName("Percentage")->AsFloat();
        item->ApplUnits = q->FieldByName("ApplUnits")->AsInteger();
        List->AddObject(q->FieldByName("Consumable")->AsString(), item);
    }
}
