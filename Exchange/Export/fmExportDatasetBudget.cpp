// "Export Data..." for the accounting package's budget file: the budget lines of a date range, of the
// Paddock/Season View's budget (or of the whole budget dataset), after the file's "$" header lines.

#include "Exchange/Export/ExportBudget.h"
#include "Exchange/Export/ExportFiles.h"
#include "Exchange/Export/fmExportDataset.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"

#include <QScopeGuard>

#include <cmath>

using namespace ExportFiles;

namespace ExportBudget {

QString ItemText(const QString& code, const QString& item)
{
    if (code.compare(QLatin1String("P2"), Qt::CaseInsensitive) == 0)
        return GetConsumableTypeDescriptionForChemType(item);
    if (code.compare(QLatin1String("P3"), Qt::CaseInsensitive) == 0)
        return item.trimmed() == QLatin1String("1") ? QStringLiteral("Granular") : QStringLiteral("Liquid");
    return item;
}

QString BudgetLine(TDateTime date, const QString& code, const QString& item, const QString& subItem, double amount, double quantity,
                   const QString& unit, bool cattleStation, bool* passed)
{
    QString written = code;
    QString itemText;
    if (code.compare(QLatin1String("P12CB"), Qt::CaseInsensitive) == 0 || code.compare(QLatin1String("R3CB"), Qt::CaseInsensitive) == 0) {
        if (!cattleStation) {
            if (passed)
                *passed = true;
            return QString();
        }
        written = code.left(code.size() - 2);
        itemText = item;
    } else {
        itemText = ItemText(code, item);
    }
    if (passed)
        *passed = false;
    // Amounts and quantities always with "." whatever the regional setting: the file's columns are
    // separated by commas.
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), date) + QLatin1Char(',') + written + QLatin1Char(',') + QuoteCSVText(itemText) + QLatin1Char(',')
           + QuoteCSVText(subItem) + QLatin1Char(',') + QString::number(amount, 'f', 2) + QLatin1Char(',') + QString::number(quantity, 'f', 3)
           + QLatin1Char(',') + QuoteCSVText(unit);
}

} // namespace ExportBudget

bool TfmExportDataset::DoExportToAgriMaster()
{
    const QString context = QStringLiteral("DoExportToAgriMaster()");
    if (!DatePanel1->Valid()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Invalid Date detected.\n\nPlease try again."));
        return false;
    }
    if (ExportKind == ekBudgetDataset)
        ValidateDatabases({});
    PushBusyCursor();
    EnableControls(false);
    const auto restore = qScopeGuard([this] {
        pg->SetPosition(0);
        EnableControls(true);
        ResetBusyCursor();
    });
    return RunWrite(context, [&] {
        QString sql = QStringLiteral("SELECT * FROM ExportAgrimaster WHERE ([Date] >= :FromDate) AND ([Date] <= :ToDate) AND (ClientID = :ClientID)");
        if (ExportKind == ekBudget)
            sql += QStringLiteral(" AND ") + MakePABRIDWhere(PABRState.PABRID, false);
        sql += QStringLiteral(" ORDER BY [Date], Code, Item, SubItem, Amount, Quantity, Unit");
        auto q = OpenQuery(sql,
                           {{"FromDate", std::floor(double(DatePanel1->FromDate())), ftDateTime},
                            {"ToDate", std::floor(double(DatePanel1->ToDate())), ftDateTime},
                            {"ClientID", CurrentClientID()}},
                           ooReRaise);
        if (q->Eof()) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("There are no records to export for your selected date range.\n\nPlease adjust your settings and try again."));
            return false;
        }
        const int total = q->RecordCount();
        TOutsideTextFile file(FileName());
        file.Open();
        file.WriteLine(QStringLiteral("$Source:") + (Application ? Application->Title() : QStringLiteral("TAV")));
        file.WriteLine(QStringLiteral("$Version:1.0"));
        file.WriteLine(QStringLiteral("$ExportDate:") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date()));
        if (ExportKind == ekBudget) {
            file.WriteLine(QStringLiteral("$TradingName:") + QuoteCSVText(GetClientDetail(1)), 0, QStringLiteral("TradingName"));
            file.WriteLine(QStringLiteral("$BudgetName:") + QuoteCSVText(ExportName), 0, QStringLiteral("BudgetName"));
        } else {
            auto parent = OpenClientsQuery(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ChildMDB = (SELECT ParentMDB FROM ClientBudget WHERE "
                                                          "ID = :ID)"),
                                           false, {{"ID", CurrentClientID()}});
            if (!parent->Eof())
                file.WriteLine(QStringLiteral("$TradingName:") + QuoteCSVText(parent->FieldByName(QStringLiteral("ChildName"))->AsString()), 0,
                               QStringLiteral("TradingName"));
            file.WriteLine(QStringLiteral("$BudgetName:") + QuoteCSVText(GetClientName()), 0, QStringLiteral("BudgetName"));
        }
        file.WriteLine(QStringLiteral("Date,Code,Item,SubItem,Amount,Quantity,Unit"));
        int row = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            ++row;
            bool passed = false;
            const QString line = ExportBudget::BudgetLine(
                q->FieldByName(QStringLiteral("Date"))->AsDateTime(), q->FieldByName(QStringLiteral("Code"))->AsString().trimmed(),
                q->FieldByName(QStringLiteral("Item"))->AsString(), q->FieldByName(QStringLiteral("SubItem"))->AsString(),
                q->FieldByName(QStringLiteral("Amount"))->AsFloat(), q->FieldByName(QStringLiteral("Quantity"))->AsFloat(),
                q->FieldByName(QStringLiteral("Unit"))->AsString(), ProgramFlags.CattleStation, &passed);
            if (!passed)
                file.WriteLine(line, row, QStringLiteral("Item"));
            pg->SetPosition(int(qint64(row) * 100 / qMax(total, 1)));
            if (!passed && Application)
                Application->ProcessMessages();
        }
        file.Commit();
        pg->SetPosition(0);
        EnableControls(true);
        ResetBusyCursor();
        ShowExported(total);
        return true;
    });
}
