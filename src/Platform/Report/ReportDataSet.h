#pragma once

#include "src/Platform/Report/Report.h"

#include <memory>

class TDataSet;

// A dataset of the data layer as the records of a report: the report moves through the dataset's
// visible records (its Filter and OnFilterRecord apply) and reads its fields by name; date fields
// read as dates so that date masks apply, and data texts without a mask print the fields' display
// texts.
//
// A unidirectional query (TQuery::SetUniDirectional, which holds one row at a time) is read once for
// each pass of the report, the query run again for the second: so a long report's rows are not all
// held. The fields of the record before the current one are kept as the report reads them, so that
// the group footers that end with it print its values (its display texts for the report's data texts);
// handlers of the footers that read the query itself see the next record.
class TQRDataSetSource : public TQRDataSource {
public:
    explicit TQRDataSetSource(TDataSet* dataSet, TQuickRep* report = nullptr);
    ~TQRDataSetSource() override;
    TDataSet* DataSet() const { return FDataSet; }
    QString Name() const override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
    int RecordCount() const override;
    bool FieldValue(const QString& field, Variant& value) const override;
    bool FieldText(const QString& field, QString& text) const override;

private:
    bool ForwardOnly() const;
    void KeepCurrent();
    TDataSet* FDataSet;
    TQuickRep* FReport;
    // A forward-only query's record before the current one: each field's value and, for the fields
    // the report's data texts print, its display text; and whether the report stands on it.
    struct TKept;
    std::unique_ptr<TKept> FKept;
    bool FOnKept = false;
};

// The source of the dataset for this report, made once and kept by the report; nullptr for nullptr.
TQRDataSource* QRDataSetSource(TQuickRep& report, TDataSet* dataSet);
// Drives the report by the dataset (the report's DataSet).
void SetReportDataSet(TQuickRep& report, TDataSet* dataSet);
// Drives the sub-detail by the dataset.
void SetSubDetailDataSet(TQRSubDetail& band, TDataSet* dataSet);
