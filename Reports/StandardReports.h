#pragma once

#include "Reports/StdListingForm.h"

#include <QStringList>
#include <functional>

class TDatabase;

// Reports built from stored definitions: a row of table StandardReports (queries database) gives the
// title, the orientation and, band by band, lines that place labels, data texts and expressions on a
// listing form; RunStandardReport runs the caller's SQL through it and previews it.
//
// A definition line: fields separated by commas (commas inside quotes belong to the field), each
// trimmed and unquoted ("'#39'" is an apostrophe): kind (B band, G band as group, L label, D data
// text, E expression), text, left, width, mask, alignment (0 left, 1 right, 2 centre), tag, height,
// enabled, existing component, word wrap, auto-size, auto-stretch. Tags: 99 disabled unless detailed,
// 98 enabled when one item is chosen and detailed, 97 enabled when one item is chosen, 95 no height
// in a summary.

// Filter flags of RunStandardReport.
constexpr int srfAreaAndItem = 2;   // filter with RecordMatchesAreaAndItem
constexpr int srfAddColumns = 8;    // add the run-time columns of SetStandardReportColumns
constexpr int srfFieldValue = 16;   // the filter names are one field whose value must be a chosen item
constexpr int srfItemField = 32;    // filter on the item field alone
constexpr int srfItemFieldID = 64;  // with srfItemField: the item field is compared as an ID

// The fields of one definition line; empty for a comment.
QStringList ParseDefinitionLine(const QString& line);
// One field of a definition line, trimmed and unquoted.
QString UnquoteDefinitionField(const QString& field);

using TStandardReportBeforePrint = std::function<void(TQuickRep* report, bool& printReport)>;
using TStandardReportElementPrint = std::function<void(TQRCustomLabel* element, QString& text)>;
using TStandardReportDataSetHandler = std::function<void(TDataSet* dataSet)>;

// The data-driven listing form.
class T_StdListingForm1 : public T_StdListingForm {
public:
    explicit T_StdListingForm1(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("T_StdListingForm1"); }

    QString ReportKey;
    QString FilterFieldNames;
    QString ItemFieldName;
    bool SqlHasFarm = false;
    bool Detailed = true;
    int FilterFlags = 0;
    TStandardReportElementPrint ElementPrint;

    // Loads a band's definition lines (the memo's text) onto the report; errors are shown and stop
    // the band. applyHeights takes the heights of the lines.
    void LoadBand(const QString& bandName, const QString& lines, bool applyHeights);
    // Enables or disables the labels whose caption, and the data texts whose field, is one of the names.
    void EnableElementsNamed(const QString& names, bool enabled);
    void QryFilterRecord(TDataSet* dataSet, bool& accept);
    void ColHeadBeforePrint(TQRBand* band, bool& printBand);

    // Routines the selectors' handlers use on the built report.
    TQRLabel* FindLabelByCaption(const QString& bandName, const QString& caption) const;
    TQRLabel* FindLabelByName(const QString& bandName, const QString& labelName) const;
    void SetLabelCaption(const QString& bandName, const QString& caption, const QString& newCaption);
    TQRExpr* FindBandExpression(const QString& bandName, const QString& expression) const;
    TQRExpr* SetBandExpression(const QString& bandName, const QString& expression, const QString& newExpression,
                               const QString& newMask);
    TQRExpr* AddBandExpression(const QString& bandName, const QString& expression, double left, double width,
                               const QString& mask);

private:
    void ApplyTagRule(TQRPrintable* element);
    void ApplyBandTagRule(TQRBand* band);
};

// The run-time columns of the next report run with srfAddColumns.
void SetStandardReportColumns(const QStringList& columns, bool useShortNames, const QString& itemTable, const QString& mask,
                              const QString& pdkFooterTotal, const QString& footerTotal, const QString& summaryTotal,
                              const QString& businessUnitTotal);

// Builds the report of the key over the SQL, previews it and frees it. The season text "9999" stands
// for several seasons; detailed is the full style; the caption replaces the definition's; the
// database name replaces "TavLocal"; the handlers may be empty.
void RunStandardReport(const QString& reportKey, const QString& filterFieldNames, const QString& sql,
                       const QString& seasonText, bool detailed, int filterFlags, const QString& caption = QString(),
                       const QString& itemFieldName = QString(), const QString& databaseName = QString(),
                       const TStandardReportBeforePrint& beforePrint = {}, const TStandardReportElementPrint& elementPrint = {},
                       const TStandardReportDataSetHandler& dataSetHandler = {});
// The same, building the report without previewing it: the caller previews (or prints) the form and
// frees it. nullptr when the key has no definition (the message is shown).
std::unique_ptr<T_StdListingForm1> BuildStandardReport(const QString& reportKey, const QString& filterFieldNames, const QString& sql,
                                                       const QString& seasonText, bool detailed, int filterFlags,
                                                       const QString& caption = QString(), const QString& itemFieldName = QString(),
                                                       const QString& databaseName = QString(),
                                                       const TStandardReportBeforePrint& beforePrint = {},
                                                       const TStandardReportElementPrint& elementPrint = {},
                                                       const TStandardReportDataSetHandler& dataSetHandler = {});
