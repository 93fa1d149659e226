#pragma once

#include "Reports/StdListingForm.h"

#include <QString>
#include <QStringList>
#include <vector>

// The printed wool reports: what each mob cut and earned, the test results of lots and of each mob's
// share of them, fleeces and pieces, the sales, the unsold lots, the shearing and super summaries and
// the bales, each over the shearings (or super summaries) of a selection list of IDs as text.

// A column of a wool report: a field, its heading, width and mask, and what the footers print of it
// (nothing, its sum, or its average weighted by greasy kilograms over the rows where it is above 0).
enum TWoolTotal { wtNone, wtSum, wtWeighted };
struct TWoolColumn {
    QString Field{};
    QString Caption{};
    int Width = 60;
    QString Mask{};
    TWoolTotal Total = wtNone;
    QString Weight{};     // the weight of a weighted average (GWeight when empty)
    QString TotalField{}; // the field the footers add up, when not the column's own
    QString TotalExpr{};  // the footers' expression, when neither of the above
};

// A listing of wool records: the query, the field whose ID the selection list holds, an outer group
// (shearing) and an inner group, the columns; the footers and the summary total the columns.
class TWoolReportForm : public T_StdListingForm {
public:
    TWoolReportForm(TComponent* owner, const QString& name, const QString& title);
    QString ClassName() const override { return QStringLiteral("TWoolReportForm"); }

    // Groups: the expression's field and the heading's caption and text field (no field: no group).
    void SetOuterGroup(const QString& field, const QString& caption, const QString& textField, bool footer);
    void SetInnerGroup(const QString& field, const QString& caption, const QString& textField, bool footer);
    void AddColumns(const std::vector<TWoolColumn>& columns, int left);
    // Opens the query over the chosen IDs (the rows whose IDField is one of them) and previews.
    void Run(const QString& sql, const QString& idField, const QStringList& ids, bool summaryOnly);
    QString FooterCaption = QStringLiteral("Totals :");
};

// The reports of the selector, in its order; each previews and frees its form.
void RunMobWoolCutsReport(const QStringList& ids, bool summaryOnly, bool excludeCrutching, bool groupShearings);
void RunMobWoolTestsReport(const QStringList& ids, bool summaryOnly);
void RunWoolLotsReport(const QStringList& ids, bool summaryOnly);
void RunFleecesPiecesReport(const QStringList& ids);
void RunWoolSalesReport(const QStringList& ids, bool summaryOnly);
void RunUnsoldWoolReport(const QStringList& ids, bool summaryOnly);
void RunWoolSummaryReport(const QStringList& ids, bool summaryOnly, bool superSummaries);
void RunWoolBalesReport(const QStringList& ids, bool summaryOnly);
// The mob wool groups: every group's members' shares by wool type, measured against the total greasy
// kilograms of the chosen group's mobs.
void RunMobWoolGroupsReport(bool summaryOnly, double totalKg);

// The brand as the reports show it: a column NZDescr of the query (long name and brand in brackets
// where brands have long names) or Descr.
QString WoolBrandField();
QString WoolBrandSQL(const QString& table = QStringLiteral("LS_WoolList"));

