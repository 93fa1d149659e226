#include "Livestock/Entry/ls_GlobalsRows.h"

#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace LsRows {

namespace {

TField* FieldOf(TDataSet* row, const char* field)
{
    return row->FindField(QString::fromLatin1(field));
}

} // namespace

double Number(TDataSet* row, const char* field, double defaultValue)
{
    TField* f = FieldOf(row, field);
    if (!f || f->IsNull())
        return defaultValue;
    switch (f->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo: {
        double value = 0;
        return TryStrToFloat(f->AsString().trimmed(), value) ? value : defaultValue;
    }
    default: return f->AsFloat();
    }
}

int Integer(TDataSet* row, const char* field, int defaultValue)
{
    TField* f = FieldOf(row, field);
    return f && !f->IsNull() ? f->AsInteger() : defaultValue;
}

bool Flag(TDataSet* row, const char* field)
{
    TField* f = FieldOf(row, field);
    return f && !f->IsNull() && f->AsBoolean();
}

QString Text(TDataSet* row, const char* field)
{
    TField* f = FieldOf(row, field);
    return f && !f->IsNull() ? f->AsString() : QString();
}

bool IsNull(TDataSet* row, const char* field)
{
    TField* f = FieldOf(row, field);
    return !f || f->IsNull();
}

TDateTime Date(TDataSet* row, const char* field)
{
    TField* f = FieldOf(row, field);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

void SetNull(TDataSet* row, const char* field)
{
    row->FieldByName(QString::fromLatin1(field))->Clear();
}

void SetNumber(TDataSet* row, const char* field, double value)
{
    row->FieldByName(QString::fromLatin1(field))->SetAsFloat(value);
}

void SetInteger(TDataSet* row, const char* field, int value)
{
    row->FieldByName(QString::fromLatin1(field))->SetAsInteger(value);
}

void SetFlag(TDataSet* row, const char* field, bool value)
{
    row->FieldByName(QString::fromLatin1(field))->SetAsBoolean(value);
}

void SetText(TDataSet* row, const char* field, const QString& value)
{
    TField* f = row->FieldByName(QString::fromLatin1(field));
    if (value.isEmpty())
        f->Clear();
    else
        f->SetAsString(value);
}

void SetDate(TDataSet* row, const char* field, TDateTime value, bool nullWhenEmpty)
{
    TField* f = row->FieldByName(QString::fromLatin1(field));
    if (nullWhenEmpty && !(value > 0))
        f->Clear();
    else
        f->SetAsDateTime(value);
}

void SetTime(TDataSet* row, const char* field, TDateTime value)
{
    row->FieldByName(QString::fromLatin1(field))->SetAsDateTime(TimeOfDay(value));
}

void StampNewRow(TDataSet* row)
{
    if (TField* f = FieldOf(row, "ClientID"))
        f->SetAsInteger(CurrentClientID());
    if (TField* f = FieldOf(row, "URI"))
        f->SetAsString(NewURI());
}

} // namespace LsRows
