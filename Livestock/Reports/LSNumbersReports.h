#pragma once

#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

// "Livestock Numbers Reports": the listings of livestock number changes between two dates (all
// changes, deaths with their causes, sales, purchases, losses and found stock, transfers between
// business units) over the mob statistics, chosen by paddock (with the yards) and category.

// The listings a report list shows in the current mode: each entry's report number and caption.
struct TLSNumbersReportItem {
    int Report = 0;
    QString Caption;
};
QList<TLSNumbersReportItem> LSNumbersReportItems();
// The description shown under the list for a report number (empty for none).
QString LSNumbersReportDescription(int report);

class TLSNumbersRepForm : public T_ReportSelector {
public:
    explicit TLSNumbersRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TLSNumbersRepForm"); }

    QList<TLSNumbersReportItem> Items;

    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void btDoItClick() override;
    // The chosen entry's report number (-1 for none).
    int ChosenReport() const;
    void ReportChange();
    // Runs a report with the selector's current choices.
    void Generate(int report);
};

// The listing forms' bands over the report's query: groups, columns, sums.
class TLSNumbersListing : public T_StdListingForm {
public:
    TLSNumbersListing(const QString& name, const QString& caption, bool landscape);
    QString ClassName() const override { return QStringLiteral("TLSNumbersListing"); }

    // A heading over a column of the detail band; width 0 leaves the heading out.
    TQRLabel* Column(const QString& title, const QString& field, double left, double width, bool right = false, const QString& mask = QString());
    // A figure on the group footers in use and the summary.
    void Totals(const QString& name, const QString& expression, double left, double width, const QString& mask);
    // Groups from the outside in (up to three), each with its label.
    void SetGroups(const QList<QPair<QString, QString>>& groups);
    QString FilterFields;
    // The detail rows print (a summary prints the group footers only).
    bool DetailRows = true;
    // Sets the title, the SQL and the record filter, opens the query and previews.
    void Run(const QString& subtitle, const QString& sql, const QString& separator = QStringLiteral(" "));

private:
    QList<TQRBand*> FFooters;
};

// The listings, each from the subtitle and SQL text (and its flag).
void ShowSalesListing(const QString& subtitle, const QString& sql, bool groupTransfers);
void ShowSalesListingByPaddock(const QString& subtitle, const QString& sql, bool groupTransfers);
void ShowSalesListingByClass(const QString& subtitle, const QString& sql, bool groupTransfers);
void ShowPurchasesListing(const QString& subtitle, const QString& sql, bool transfersIn);
void ShowLossesListing(const QString& subtitle, const QString& sql, bool areaFilter);
void ShowDeathsListingByMob(const QString& subtitle, const QString& sql);
void ShowDeathsListingByPaddock(const QString& subtitle, const QString& sql);
// The animals killed for use (less those reinstated) by business unit or by employee, full or summary.
void ShowKillForUseListing(const QString& subtitle, const QString& sql, bool byEmployee, bool full);

// The source queries of the listings.
QString LSAuditTrailSQL();
QString LSSalesSQL(bool groupTransfers);
QString LSPurchasesSQL(bool transfersIn);
QString LSLossesBalanceSQL(int clientID);
// The kill-for-use rows of the days (each job's day from its mob statistics), reinstatements negative,
// in the order of the listing by employee or by business unit.
QString LSKillForUseSQL(TDateTime from, TDateTime to, bool byEmployee);

// The selector (an index below 1), or the report of that number at once with the default choices.
void ShowLivestockNumbersReports(int report);
