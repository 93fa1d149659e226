/*
 * Hands out crop codes and refreshes the stored totals once records have been posted. Both
 * functions show the busy cursor through a scope guard, so it is also taken back when an exception
 * leaves them. The code search reads the same actual or budget crop table that the totals use.
 */
#include "Cropping/Shared/PadWizGlobals.h"

#include "Cropping/Shared/BudgetMode.h"
#include "Cropping/Shared/CropStatsCosts.h"
#include "Cropping/Shared/FPYStatsCosts.h"
#include "Cropping/Shared/PABR.h"
#include "Cropping/Shared/PadGlobals.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QScopeGuard>

const QString CropCodeAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789%+=$^~");

QString GetFreeCropCode(int PdkID, const QString& Year, const QString& WantedLetter)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    QString sql = QStringLiteral("SELECT DISTINCT CropCode FROM %1 ").arg(UseBudgetTables() ? QStringLiteral("CropStats_Budget") : QStringLiteral("CropStats"))
                  + PdkYearWhere(PdkID, Year, true) + QStringLiteral(" AND (CropCode <> ") + Quote(QStringLiteral("#"))
                  + QStringLiteral(") AND (CropCode <> ") + Quote(QStringLiteral("@")) + QStringLiteral(")");
    if (UseBudgetTables())
        sql += QStringLiteral(" AND ") + MakeBudgetIDWhere(PABRState.PABRID, false);
    // Starts with the full alphabet and strikes out what the crop rows use; what remains keeps its
    // order.
    QString free = CropCodeAlphabet;
    const auto used = OpenQuery(sql, ooReRaise);
    for (used->First(); !used->Eof(); used->Next()) {
        const QString code = used->FieldByName("CropCode")->AsString();
        if (code.isEmpty())
            continue;
        // Only the first character counts, in either case, so "b" and "B2" both use up B. A
        // character already struck out is simply not found.
        const int at = int(free.indexOf(code.left(1), 0, Qt::CaseInsensitive));
        if (at >= 0)
            free.remove(at, 1);
    }
    if (free.isEmpty())
        throw Exception(QStringLiteral("You have reached the maximum number of allowed Crop Codes! (") + QString::number(CropCodeAlphabet.size())
                        + QStringLiteral(")"));
    const QString wanted = WantedLetter.left(1).toUpper();
    // With A and B in use, a wish for "d" gives D, while "b" falls through to C, the first one
    // left.
    if (!wanted.isEmpty() && free.contains(wanted, Qt::CaseInsensitive))
        return wanted;
    return free.left(1);
}

void UpdateTotalsAfterPost(int ActivityID, int PdkID, const QString& Year, TDateTime TheDate, const QString& CropCode, double WorkedArea,
                           const TRecsIDSet& Kinds, bool Silent)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    UpdateCropStatsCosts(PdkID, Year, CropCode, WorkedArea, Kinds, false);
    UpdateFPYCosts(PdkID, Year, Kinds, Silent);
    UpdatePADiary(0, ActivityID, TheDate);
}
