#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"

TQRDataSetSource::TQRDataSetSource(TDataSet* dataSet)
    : FDataSet(dataSet)
{
}

QString TQRDataSetSource::Name() const
{
    return FDataSet->Name();
}

void TQRDataSetSource::First()
{
    if (!FDataSet->Active())
        FDataSet->Open();
    FDataSet->First();
}

void TQRDataSetSource::Next()
{
    FDataSet->Next();
}

void TQRDataSetSource::Prior()
{
    FDataSet->Prior();
}

bool TQRDataSetSource::Eof() const
{
    return !FDataSet->Active() || FDataSet->Eof();
}

int TQRDataSetSource::RecordCount() const
{
    return FDataSet->Active() ? FDataSet->RecordCount() : 0;
}

bool TQRDataSetSource::FieldValue(const QString& field, Variant& value) const
{
    if (!FDataSet->Active())
        return false;
    TField* f = FDataSet->FindField(field);
    if (!f)
        return false;
    if (f->IsNull())
        value = Variant();
    else if (IsDateTimeType(f->DataType()))
        value = DateTimeToQDateTime(f->AsDateTime());
    else
        value = f->Value();
    return true;
}

bool TQRDataSetSource::FieldText(const QString& field, QString& text) const
{
    if (!FDataSet->Active())
        return false;
    TField* f = FDataSet->FindField(field);
    if (!f)
        return false;
    text = f->DisplayText();
    return true;
}

TQRDataSource* QRDataSetSource(TQuickRep& report, TDataSet* dataSet)
{
    if (!dataSet)
        return nullptr;
    for (TQRDataSource* s : report.OwnedSources())
        if (auto* d = dynamic_cast<TQRDataSetSource*>(s); d && d->DataSet() == dataSet)
            return s;
    return report.AdoptSource(std::make_unique<TQRDataSetSource>(dataSet));
}

void SetReportDataSet(TQuickRep& report, TDataSet* dataSet)
{
    report.DataSet = QRDataSetSource(report, dataSet);
}

void SetSubDetailDataSet(TQRSubDetail& band, TDataSet* dataSet)
{
    band.DataSet = QRDataSetSource(*band.Report(), dataSet);
}
