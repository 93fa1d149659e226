/*
 * Moves the demonstration dataset one year on and then rebuilds what is derived from its dates.
 * The two name lists decide what is shifted: each name is looked up across the dataset's tables,
 * and every column found is updated by SQL. SetDemoDataDates checks the mode, asks, and settles
 * the connection before it calls ShiftDemoDataByOneYear, which commits its own work. The diary and
 * PAD validations come last because they have to see the moved dates.
 */
#include "Shared/Shell/DemoDates.h"

#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/Forms.h"

#include <QScopeGuard>

bool BrindellAcceptanceMode = false;

const QStringList& DemoDateFields()
{
    // Columns are matched by name alone, so a listed name is shifted in every table that has it. A
    // name entered twice, or in both lists, would be moved twice.
    static const QStringList fields{
        QStringLiteral("TheDate"), QStringLiteral("OutDate"), QStringLiteral("EndDate"), QStringLiteral("EmailDate"),
        QStringLiteral("PrintDate"), QStringLiteral("MostRecentPurchaseDate"), QStringLiteral("StartOrRecheckedDate"),
        QStringLiteral("EstimatedBudBurst"), QStringLiteral("EstimatedHarvestDate"), QStringLiteral("AmendedDate1"),
        QStringLiteral("AmendedDate2"), QStringLiteral("AmendedDate3"), QStringLiteral("ProcessDate"), QStringLiteral("LockedUp"),
        QStringLiteral("ExpieryDate"), QStringLiteral("ManufactureDate"), QStringLiteral("DayStartTime"),
        QStringLiteral("BreakStartTime"), QStringLiteral("BreakEndTime"), QStringLiteral("DayEndTime"),
        QStringLiteral("CertificationExpiryDate"), QStringLiteral("LstUpdate"), QStringLiteral("DueDate"),
        QStringLiteral("ArrivedOn"), QStringLiteral("Date"), QStringLiteral("DateCollected"), QStringLiteral("LifeBegin"),
        QStringLiteral("LifeEnd"), QStringLiteral("Fromthedate"), QStringLiteral("Tothedate"), QStringLiteral("EarliestHarvestDate"),
        QStringLiteral("GrowthIDLastUpdated"), QStringLiteral("DOP"), QStringLiteral("LBAM"), QStringLiteral("BirthDate"),
        QStringLiteral("StatusDate"), QStringLiteral("PregTestDate"), QStringLiteral("Purchased"), QStringLiteral("StartDate"),
        QStringLiteral("LastCalibrationDate")};
    return fields;
}

const QStringList& DemoYearFields()
{
    static const QStringList fields{QStringLiteral("Year"),  QStringLiteral("CropYear"), QStringLiteral("RetiredYear"),
                                    QStringLiteral("Year1"), QStringLiteral("Year2"),    QStringLiteral("ShearYear"),
                                    QStringLiteral("Season")};
    return fields;
}

void ShiftDemoDataByOneYear()
{
    TDatabase* db = CurrentDatabase();
    db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Each value is moved in two statements, first to its new value negated and then back, so that
    // no row ever lands on a key that a row still to be moved holds.
    auto shift = [](const QString& field, const QString& moved) {
        // The field name is passed in capitals, while the SQL below uses it as listed.
        for (const QString& table : DatasetTablesHoldingFields(QStringLiteral("*"), {field.toUpper()})) {
            const QString f = QLatin1Char('[') + field + QLatin1Char(']');
            // For a Season of 2023 this stores -(CLng(2023)+1) = -2024, and the next statement
            // turns it into 2024. With 2023 and 2024 both under one key, a direct update could
            // meet the 2024 not yet moved. Nulls stay null.
            ExecuteSQL(QStringLiteral("UPDATE [%1] SET %2 = -(%3) WHERE %2 IS NOT NULL").arg(table, f, moved.arg(f)));
            ExecuteSQL(QStringLiteral("UPDATE [%1] SET %2 = -%2 WHERE %2 IS NOT NULL").arg(table, f));
        }
    };
    // Dates move by a whole calendar year (29 February to 28 February), not by 365 days.
    for (const QString& field : DemoDateFields())
        shift(field, QStringLiteral("DateAdd(\"yyyy\", 1, %1)"));
    for (const QString& field : DemoYearFields())
        shift(field, QStringLiteral("CLng(%1)+1"));
    // The shifted records would otherwise all show as edited.
    ExecuteSQL(QStringLiteral("DELETE from EditDelete"));
    // Reached only when every statement has succeeded; an exception leaves the scope without this
    // commit.
    transaction.Commit();
}

bool SetDemoDataDates()
{
    ResetBusyCursor();
    // With the mode off, nothing is asked and the database is not touched.
    if (!BrindellAcceptanceMode)
        return false;
    if (AskYesNoCancel(Application->Title(), QStringLiteral("Confirmation"),
                       QStringLiteral("This procedure will ADD 365 to all tables with Date fields and ADD 1 to all tables with "
                                      "Season/Year fields.\n\nDo you wish to proceed?"),
                       4, 2)
        != TavMsgYes)
        return false;
    PushBusyCursor();
    TDatabase* db = CurrentDatabase();
    // Work already pending is committed first, so a failed shift cannot take it back too.
    if (db->Connected() && db->InTransaction())
        db->Commit();
    db->SetKeepConnection(true);
    // Runs on every way out from here, the returns in the handlers included.
    const auto restore = qScopeGuard([db] {
        db->SetKeepConnection(false);
        ResetBusyCursor();
    });
    try {
        ShiftDemoDataByOneYear();
        // Needed only where the edition uses livestock; the PAD validation runs for every edition.
        if (EditionFlags.LivestockInUse)
            ValidateLivestockDiary(false, false, false, 0);
        ValidatePAD(-1, 2, 0);
    } catch (const EAbort&) {
        // An abort ends the command quietly, without an error message.
        return false;
    } catch (const std::exception& e) {
        // The guard runs only at the return, so the cursor is put back here before the error is
        // shown.
        ResetBusyCursor();
        ShowError(e, QStringLiteral("SetDemoDataDates"));
        return false;
    }
    ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                    QStringLiteral("Process Complete ... Update Year born in Moblist"), 5, 2);
    return true;
}
