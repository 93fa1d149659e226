/*
 * Feeds a report from a dataset and lets it step back one record even when the query is
 * unidirectional. Scrollable datasets are moved and read directly. For a unidirectional query,
 * First prepares a snapshot of the fields, Next fills it before moving on, and Prior only switches
 * reading over to it. While FOnKept is set, Eof, FieldValue and FieldText answer for the kept
 * record, and the following Next switches back. The functions at the end bind datasets to reports
 * and sub-details, with one source per dataset in a report.
 */
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

#include <QSet>

namespace {

// A field's value as the report reads it: Null, a date as a date, anything else as it is.
Variant ReportValue(TField* f)
{
    if (f->IsNull())
        return Variant();
    if (IsDateTimeType(f->DataType()))
        return DateTimeToQDateTime(f->AsDateTime());
    return f->Value();
}

} // namespace

// One record's values, matched by field pointer. Held stays false until a record has been copied,
// so Prior has no effect before the first Next.
struct TQRDataSetSource::TKept {
    struct TKeptField {
        TField* Field;
        bool Text;
        Variant Value;
        QString Shown;
    };
    std::vector<TKeptField> Fields;
    bool Held = false;
    const TKeptField* Find(TField* f) const
    {
        for (const TKeptField& k : Fields)
            if (k.Field == f)
                return &k;
        return nullptr;
    }
};

TQRDataSetSource::TQRDataSetSource(TDataSet* dataSet, TQuickRep* report)
    : FDataSet(dataSet)
    , FReport(report)
{
}

TQRDataSetSource::~TQRDataSetSource() = default;

QString TQRDataSetSource::Name() const
{
    return FDataSet->Name();
}

bool TQRDataSetSource::ForwardOnly() const
{
    const auto* q = dynamic_cast<const TQuery*>(FDataSet);
    return q && q->UniDirectional();
}

void TQRDataSetSource::First()
{
    FOnKept = false;
    if (!FDataSet->Active()) {
        // A query still at its beginning is not run again; only one that has moved on is reopened.
        FDataSet->Open();
    } else if (ForwardOnly() && !FDataSet->Bof()) {
        // The rows read are gone: the query runs again for this pass.
        FDataSet->Close();
        FDataSet->Open();
    }
    FDataSet->First();
    if (!ForwardOnly()) {
        FKept.reset();
        return;
    }
    // The fields the report's data texts print by their display texts, kept with the values.
    FKept = std::make_unique<TKept>();
    // Lower-cased names of the fields whose display text must be kept, so that KeepCurrent formats
    // only those. A data text without a DataSet of its own counts whichever band it is on.
    QSet<QString> shown;
    if (FReport)
        for (int b = 0; b < FReport->BandCount(); ++b) {
            const TQRBand* band = FReport->Band(b);
            for (int e = 0; e < band->ElementCount(); ++e)
                if (auto* t = dynamic_cast<TQRDBText*>(band->Element(e)); t && t->Mask.isEmpty() && (!t->DataSet || t->DataSet == this))
                    shown.insert(t->DataField.toLower());
        }
    const TFields& fields = FDataSet->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        FKept->Fields.push_back({fields.Fields(i), shown.contains(fields.Fields(i)->FieldName().toLower()), Variant(), QString()});
}

void TQRDataSetSource::KeepCurrent()
{
    if (!FKept)
        return;
    for (TKept::TKeptField& k : FKept->Fields) {
        k.Value = ReportValue(k.Field);
        if (k.Text)
            k.Shown = k.Field->DisplayText();
    }
    FKept->Held = true;
}

void TQRDataSetSource::Next()
{
    // With record 5 kept and the dataset on 6, Prior reads 5 and this Next reads 6 again; moving
    // the dataset here would skip 6.
    if (FOnKept) {
        // Back on the record the dataset stands on.
        FOnKept = false;
        return;
    }
    // At the end nothing is copied, so the last record stays kept for a later Prior.
    if (ForwardOnly() && !FDataSet->Eof())
        KeepCurrent();
    FDataSet->Next();
}

void TQRDataSetSource::Prior()
{
    if (ForwardOnly()) {
        // The snapshot is one record deep: a second Prior in a row stays on the same record.
        FOnKept = FKept && FKept->Held;
        return;
    }
    FDataSet->Prior();
}

bool TQRDataSetSource::Eof() const
{
    // After the last record the dataset is at its end, yet the kept record can still be read.
    if (FOnKept)
        return false;
    return !FDataSet->Active() || FDataSet->Eof();
}

int TQRDataSetSource::RecordCount() const
{
    if (ForwardOnly())
        return -1; // not known before the rows are read
    return FDataSet->Active() ? FDataSet->RecordCount() : 0;
}

bool TQRDataSetSource::FieldValue(const QString& field, Variant& value) const
{
    if (!FDataSet->Active())
        return false;
    TField* f = FDataSet->FindField(field);
    if (!f)
        return false;
    if (FOnKept) {
        const TKept::TKeptField* k = FKept->Find(f);
        value = k ? k->Value : Variant();
        return k != nullptr;
    }
    value = ReportValue(f);
    return true;
}

bool TQRDataSetSource::FieldText(const QString& field, QString& text) const
{
    if (!FDataSet->Active())
        return false;
    TField* f = FDataSet->FindField(field);
    if (!f)
        return false;
    if (FOnKept) {
        const TKept::TKeptField* k = FKept->Find(f);
        if (!k)
            return false;
        // A field not marked for display text in First falls back to its plain value as text.
        text = k->Text ? k->Shown : QRValueToText(k->Value);
        return true;
    }
    text = f->DisplayText();
    return true;
}

TQRDataSource* QRDataSetSource(TQuickRep& report, TDataSet* dataSet)
{
    if (!dataSet)
        return nullptr;
    // Reusing the source keeps a single FOnKept and snapshot per dataset, whose position all its
    // readers share.
    for (TQRDataSource* s : report.OwnedSources())
        if (auto* d = dynamic_cast<TQRDataSetSource*>(s); d && d->DataSet() == dataSet)
            return s;
    return report.AdoptSource(std::make_unique<TQRDataSetSource>(dataSet, &report));
}

void SetReportDataSet(TQuickRep& report, TDataSet* dataSet)
{
    // A null dataset clears the report's source.
    report.DataSet = QRDataSetSource(report, dataSet);
}

void SetSubDetailDataSet(TQRSubDetail& band, TDataSet* dataSet)
{
    band.DataSet = QRDataSetSource(*band.Report(), dataSet);
}
