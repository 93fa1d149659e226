/*
 * Rewrites stored figures row by row after a consumable changes unit: amounts and rates are
 * converted to the new unit, prices per unit the opposite way. BackCalculateConsumableUnits splits
 * the change into a purchase pass and an application pass. Each pass checks its units, asks the
 * user if told to, then opens queries whose rows UpdateRows edits and posts while Rescale converts
 * the fields. Exceptions from the database work are caught inside the pass, shown, and turned into
 * false.
 */
#include "Shared/db/dbListsRescale.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Dialogs.h"

namespace {

// The record table of a consumable type; empty for types without one.
QString RecordTable(int type)
{
    // Types 16 and 32 share one table. An empty name makes the caller throw before it builds a
    // record query, so a new type needs its table entered here first.
    switch (type) {
    case 1: return QStringLiteral("FertRecs");
    case 2: return QStringLiteral("ChemRecs");
    case 4: return QStringLiteral("SundRecs");
    case 16:
    case 32: return QStringLiteral("ls_MobRecs");
    default: return QString();
    }
}

// These types keep their rate in rateHd instead of rate, and their records carry a UnitID of their
// own that is written along with the rate.
bool IsLivestockType(int type)
{
    return type == 16 || type == 32;
}

// Applies the change to every row of the live query, posting each on its own.
template <class F>
void UpdateRows(const QString& sql, F change)
{
    // The queries passed in select on ConID and the changes leave ConID alone, so a posted row
    // does not drop out of the set while the loop walks it. The change gets the row already in
    // edit state and must leave the posting to this loop.
    const auto q = OpenQuery(sql, ooLive | ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        change(q.get());
        q->Post();
    }
}

// Converts one field as an amount, leaving a null as null instead of turning it into 0. For a
// price per unit the caller swaps the two units: going from kg to t, 2000 kg becomes 2 t, while
// 0.50 per kg is converted as if from t to kg and becomes 500 per t. The value is 1000 before and
// after.
void Rescale(TDataSet* ds, const char* field, int from, int to)
{
    TField* f = ds->FieldByName(field);
    if (!f->IsNull())
        f->SetAsFloat(UnitConvert(from, to, f->AsFloat()));
}

} // namespace

bool BackCalculateConsumableUnits(int consumableType, int ConID, int oldPurchaseUnit, int newPurchaseUnit, int oldApplicationUnit,
                                  int newApplicationUnit, bool ask)
{
    bool result = true;
    const bool purchaseChanged = oldPurchaseUnit != newPurchaseUnit;
    if (purchaseChanged) {
        // The purchase pass runs first, and a false from it ends the work before an application
        // rate is touched.
        result = BackCalculateOneConsumableUnit(consumableType, ConID, oldPurchaseUnit, newPurchaseUnit, false, ask);
        if (!result)
            return false;
    }
    // With both units changed the purchase pass has already put the question, so this pass runs
    // silently; with the application unit alone changed it is put here.
    if (oldApplicationUnit != newApplicationUnit)
        result = BackCalculateOneConsumableUnit(consumableType, ConID, oldApplicationUnit, newApplicationUnit, true, ask && !purchaseChanged);
    return result;
}

bool BackCalculateOneConsumableUnit(int consumableType, int ConID, int oldUnit, int newUnit, bool application, bool ask)
{
    if (oldUnit == -1 || newUnit == -1)
        return false;
    // The unit the figures are converted to. For incompatible units it stays oldUnit, so the
    // conversions below go from a unit to itself and the pass still returns true.
    int target = oldUnit;
    try {
        target = UnitsCompatible(oldUnit, newUnit) ? newUnit : oldUnit;
    } catch (const Exception&) {
        // Unlike the later handlers, this one ends the pass without a message.
        return false;
    }
    QString name;
    if (ask) {
        try {
            name = GetConsumableNameForConID(ConID);
            const QString kind = application ? QStringLiteral("Application") : QStringLiteral("Purchase");
            const QString message = QStringLiteral("The") + QLatin1Char(' ') + kind + QLatin1Char(' ')
                                    + QStringLiteral("Units for the Consumable \"%1\" has changed.").arg(name) + QStringLiteral("\n\n")
                                    + QStringLiteral("From") + QLatin1Char(' ') + GetUnitName(oldUnit, 2) + QLatin1Char(' ')
                                    + QStringLiteral("To").toLower() + QLatin1Char(' ') + GetUnitName(newUnit, 2) + QLatin1Char('.')
                                    + QStringLiteral("\n\n")
                                    + QStringLiteral("Past records will need to be updated to reflect this change. Please note that this "
                                                     "procedure may take some time.")
                                    + QStringLiteral("\n\n") + QStringLiteral("Do you wish to proceed?");
            const int answer = AskYesNoCancel(QStringLiteral("Update Consumable") + QLatin1Char(' ') + kind + QLatin1Char(' ') + QStringLiteral("Units"),
                                              QStringLiteral("Confirmation"), message, 2, 4);
            // Cancel counts as No: with an answer other than Yes the pass stops before it has
            // changed a row.
            if (answer != mrYes)
                return false;
        } catch (const Exception& e) {
            ResetBusyCursor();
            ShowError(e, QStringLiteral("Lists.BackCalculateOneConsumableUnit()\n\n") + e.Message());
            return false;
        }
    }
    try {
        RefreshActiveForm(false);
        const QString id = QString::number(ConID);
        // Inventory is converted in the purchase pass alone. Cost takes the swapped units and
        // quantity the direct ones, which keeps cost times quantity the same.
        if (!application)
            UpdateRows(QStringLiteral("SELECT * FROM Inventory WHERE ConID = ") + id, [&](TDataSet* ds) {
                Rescale(ds, "cost", target, oldUnit);
                Rescale(ds, "quantity", oldUnit, target);
            });
        const QString table = RecordTable(consumableType);
        if (table.isEmpty())
            throw Exception(QStringLiteral("No update table specified."));
        const char* rateField = IsLivestockType(consumableType) ? "rateHd" : "rate";
        UpdateRows(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE ConID = ") + id, [&](TDataSet* ds) {
            if (application) {
                Rescale(ds, rateField, oldUnit, target);
                // UnitID takes newUnit, not target, so with incompatible units the rate keeps its
                // number and the unit beside it still changes.
                if (IsLivestockType(consumableType))
                    ds->FieldByName("UnitID")->SetAsInteger(newUnit);
            } else {
                Rescale(ds, "cost", target, oldUnit);
            }
        });
        return true;
    } catch (const Exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Lists.BackCalculateOnConsumableUnitsChange()") + QStringLiteral("\n\n") + QStringLiteral("Consumable : ")
                         + QLatin1Char('"') + name + QLatin1Char('"') + QStringLiteral("\n\n") + e.Message());
        return false;
    }
}
