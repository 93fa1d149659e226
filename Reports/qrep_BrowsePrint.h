#pragma once

#include "Reports/StdListingForm.h"

class TDataSet;

// A column of an exported or printed dataset: the field, the caption it is shown under, its exported
// name, its data type and display format.
class TExportDatasetFieldMap : public TObject {
public:
    QString FieldName;
    QString Caption;
    QString ExportName;
    TFieldType DataType = ftUnknown;
    QString DisplayFormat;
};

// The browse view as a printed listing: one heading and one data field per chosen column, rules
// between the columns and an optional signature line.
class TBrowsePrint : public T_StdListingForm {
public:
    explicit TBrowsePrint(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TBrowsePrint"); }

    TQRLabel* SignedBy = nullptr;
    int RowCounter = 0;
    QString DateFormat;
    // The dataset printed (Qry or the caller's).
    TDataSet* PrintedDataSet = nullptr;

    // Lays the columns of the list out into ColHead and Details; false when no column is left.
    bool BuildColumns(TStringList& columns, int minWidth, int maxWidth);
    void DetailsBeforePrint(TQRBand* band, bool& printBand);
    // The printed text of a date field: empty unless its day part is above 0, else by the date format.
    QString FormatBrowseDate(TQRDBText* element) const;
};

// Whether a rule follows a column: always, except after the last column when less than 20 remains
// to the band's right edge.
bool BrowseRuleAfterColumn(double columnRight, double bandWidth, bool last);

// Prints the columns of the rows the browser shows: the dataset (or, without one, the SQL on the
// database of the selector: 0 the client dataset, 3 the work database), in the previewer.
void PrintBrowseView(TDataSet* dataSet, const QString& sql, TStringList& columns, const QString& title, int minWidth, int maxWidth,
                     int databaseSelector, const QString& dateFormat, bool signatureLine, bool allowExport);
void PrintBrowseViewSigned(TDataSet* dataSet, const QString& sql, TStringList& columns, const QString& title, int minWidth,
                           int maxWidth, int databaseSelector);
// The browser's chosen columns of the dataset as the browse view report: each column with its field's
// type, display format (numbers without one get the currency or the plain number format) and caption
// ("~" read as a blank); with the signed-by line when asked.
void PrintBrowserColumns(TDataSet* dataSet, const QStringList& columns, const QString& title, bool allowExport, bool signatureLine);
