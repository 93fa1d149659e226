/*
 * Hands one query to the shared list filler; the restriction to type 3 and the name order lie in
 * its SQL.
 */
#include "Cropping/Shared/BudgetsList.h"

#include "Shared/db/dbListsFill.h"

#include <QString>

void FillBudgetsCombo(TObject* control, bool mapped)
{
    FillObjectFromSQLMapped(control, QStringLiteral("SELECT PABR.PABRName, PABR.PABRID FROM PABR  WHERE (PABRType = 3)  ORDER BY PABR.PABRName"),
                            QStringLiteral("PABRName"), QStringLiteral("PABRID"), mapped);
}
