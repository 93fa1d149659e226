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

void WriteChainRow(TDataSet* row, const TChainRow& v)
{
    SetInteger(row, "JobNo", v.JobNo);
    SetInteger(row, "Sequence", v.Sequence);
    SetDate(row, "TheDate", v.TheDate);
    SetInteger(row, "PdkID", v.PdkID);
    SetInteger(row, "MobID", v.MobID);
    SetInteger(row, "ComeFromPdkID", v.ComeFromPdkID);
    SetText(row, "Group", v.Group);
    SetInteger(row, "Tally", v.Tally);
    SetFlag(row, "Current", v.Current);
    SetText(row, "BCDExcept", v.Letter);
    SetNumber(row, "CsIn", v.CsIn);
    SetNumber(row, "DSE", v.DSE);
    SetNumber(row, "BodyWgt", v.BodyWgt);
}

TChainRow NewChainRow(const TLSJobPoint& job, TDateTime date, int pdkID, int mobID)
{
    TChainRow row;
    row.JobNo = job.JobNo;
    row.Sequence = job.Sequence;
    row.TheDate = WholeDay(date);
    row.PdkID = pdkID;
    row.MobID = mobID;
    return row;
}

TLSMeasures RowMeasures(const TChainRow& row, double x, double y, double z, int attributeID)
{
    TLSMeasures m;
    m.DSE = row.DSE;
    m.CS = row.CsIn;
    m.BW = row.BodyWgt;
    m.X = x;
    m.Y = y;
    m.Z = z;
    m.AttributeID = attributeID;
    return m;
}

void CloseChainRow(TDataSet* row, TDateTime outDate, int goneToPdkID, double daysIn)
{
    SetNumber(row, "CsOut", Number(row, "CsIn"));
    SetDate(row, "OutDate", outDate);
    SetInteger(row, "GoneToPdkID", goneToPdkID);
    SetFlag(row, "Current", false);
    SetNumber(row, "DaysIn", daysIn);
}

} // namespace LsRows
