#pragma once

#include "src/Platform/Report/Report.h"

class TDataSet;

// A dataset of the data layer as the records of a report: the report moves through the dataset's
// visible records (its Filter and OnFilterRecord apply) and reads its fields by name; date fields
// read as dates so that date masks apply, and data texts without a mask print the fields' display
// texts.
class TQRDataSetSource : public TQRDataSource {
public:
    explicit TQRDataSetSource(TDataSet* dataSet);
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
    TDataSet* FDataSet;
};

// The source of the dataset for this report, made once and kept by the report; nullptr for nullptr.
TQRDataSource* QRDataSetSource(TQuickRep& report, TDataSet* dataSet);
// Drives the report by the dataset (the report's DataSet).
void SetReportDataSet(TQuickRep& report, TDataSet* dataSet);
// Drives the sub-detail by the dataset.
void SetSubDetailDataSet(TQRSubDetail& band, TDataSet* dataSet);
