/*
 * Converts values between field types and the form a record stores, and finds a dataset's fields
 * by name. A read goes from a getter through Slot, which points into the active record, and
 * returns the slot's content directly or by way of a Variant. A write normally passes ToStorage,
 * which converts, cuts and range-checks, and then Store, which hands the value to the dataset;
 * some setters skip ToStorage where its checks do not apply. TFields keeps the fields in a list
 * with a hash of their names and a small lookup cache, which have to be refreshed when the list or
 * a name changes. Until a field has a dataset and an offset it reads as Null.
 */
#include "src/Platform/Data/Fields.h"

#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSetPrivate.h"
#include "src/Platform/Data/RecordSlots.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <cmath>

// --- field types --------------------------------------------------------------------------------

QString FieldTypeName(TFieldType type)
{
    // Indexed by the numeric value of TFieldType, so the names must stand in the order of the
    // enum's declaration; a type added in the middle there needs its name at the same place here.
    static const char* names[] = {"Unknown",   "String",   "SmallInt",   "Integer",   "Word",    "Boolean",   "Float",
                                  "Currency",  "BCD",      "Date",       "Time",      "DateTime", "Bytes",     "VarBytes",
                                  "AutoInc",   "Blob",     "Memo",       "Graphic",   "FmtMemo", "ParadoxOle", "DBaseOle",
                                  "TypedBinary", "Cursor", "FixedChar",  "WideString", "LargeInt", "ADT",     "Array",
                                  "Reference", "DataSet",  "OraBlob",    "OraClob",   "Variant", "Interface", "IDispatch",
                                  "Guid",      "TimeStamp", "FMTBcd"};
    const int i = int(type);
    return i >= 0 && i < int(sizeof names / sizeof names[0]) ? QLatin1String(names[i]) : QStringLiteral("Unknown");
}

// Memo types count as strings here and as blobs in IsBlobType, so code that means short text with
// a declared size has to exclude blobs as well, as DisplayWidth does.
bool IsStringType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftGuid || t == ftMemo || t == ftFmtMemo;
}

bool IsIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}

// The decimal types belong here because ConvertToFieldType stores currency and BCD values as
// doubles too.
bool IsFloatType(TFieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}

bool IsDateTimeType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

bool IsBlobType(TFieldType t)
{
    return t == ftBlob || t == ftMemo || t == ftGraphic || t == ftFmtMemo || t == ftParadoxOle || t == ftDBaseOle
           || t == ftTypedBinary || t == ftOraBlob || t == ftOraClob;
}

namespace {

// The types whose values are raw bytes: the blob types without the text ones (memo, formatted
// memo, ftOraClob), plus ftBytes and ftVarBytes, which are not blobs.
bool IsBinaryType(TFieldType t)
{
    return t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes || t == ftTypedBinary || t == ftParadoxOle
           || t == ftDBaseOle || t == ftOraBlob;
}

// Tries the runtime library's reading first and then Qt's, which expects a decimal point whatever
// the locale, so "1.5" is read even where the first attempt refuses it. Text that neither accepts
// raises.
double TextToFloat(const QString& text)
{
    double v = 0;
    if (TryStrToFloat(text, v))
        return v;
    bool ok = false;
    v = text.trimmed().toDouble(&ok);
    if (ok)
        return v;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// Reads the words first, in any letter case, and then a number, where anything but 0 is true:
// "yes" and "-1" give true, "off" and "0" give false. Returns false for other text, blank text
// included, and then leaves value untouched.
bool TextToBool(const QString& text, bool& value)
{
    const QString t = text.trimmed();
    static const char* trues[] = {"True", "T", "Yes", "Y", "On"};
    static const char* falses[] = {"False", "F", "No", "N", "Off"};
    for (const char* s : trues)
        if (t.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) {
            value = true;
            return true;
        }
    for (const char* s : falses)
        if (t.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) {
            value = false;
            return true;
        }
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok) {
        value = n != 0;
        return true;
    }
    return false;
}

// Gives an int where the number fits and a qlonglong otherwise, so nothing is cut off: 3000000000
// for an ftInteger field stays a qlonglong. An ftLargeint value is a qlonglong even when small,
// which gives such fields one stored type.
Variant IntegerVariant(qint64 v, TFieldType type)
{
    if (type == ftLargeint || v < INT_MIN || v > INT_MAX)
        return Variant(qlonglong(v));
    return Variant(int(v));
}

// Turns the Qt date and time types into the day count that date fields store; any other value is
// taken to be a number of days already.
double DayCount(const Variant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: return QDateTimeToDateTime(value.toDateTime());
    case QMetaType::QDate: return QDateToDateTime(value.toDate());
    case QMetaType::QTime: return QTimeToDateTime(value.toTime());
    default: return value.toDouble();
    }
}

} // namespace

// The field type picks the outer case and the value's own type the inner one. Null stays Null for
// every type, and blank text becomes Null for numbers, dates and booleans. Text that cannot be
// read as the wanted type raises instead of turning into 0. No size or range is applied here; that
// is left to ToStorage.
Variant ConvertToFieldType(const Variant& value, TFieldType type)
{
    if (VarIsNull(value))
        return Variant();
    const int id = value.typeId();
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo:
        switch (id) {
        case QMetaType::QString: return value;
        // Numbers and dates are formatted by the runtime library's functions rather than by
        // QVariant::toString, which would write dates in ISO form.
        case QMetaType::Double: return FloatToStr(value.toDouble());
        case QMetaType::Float: return FloatToStr(value.toDouble());
        case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
        case QMetaType::QDateTime: return DateTimeToStr(QDateTimeToDateTime(value.toDateTime()));
        case QMetaType::QDate: return DateToStr(QDateToDateTime(value.toDate()));
        case QMetaType::QTime: return TimeToStr(QTimeToDateTime(value.toTime()));
        default: return value.toString();
        }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        switch (id) {
        // An int is widened for ftLargeint, in line with IntegerVariant, and passed on unchanged
        // for the smaller types.
        case QMetaType::Int: return type == ftLargeint ? Variant(qlonglong(value.toInt())) : value;
        case QMetaType::LongLong: return IntegerVariant(value.toLongLong(), type);
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong: return IntegerVariant(value.toLongLong(), type);
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // The limit lies just below the largest qint64, about 9.223e18, so the rounded value
            // fits. NaN and the infinities are refused first because they have no integer value.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                throw ERangeError(QStringLiteral("%1 is not a valid integer value").arg(FloatToStr(d)));
            return IntegerVariant(Round(d), type);
        }
        // True is -1 in numeric fields, the same convention TDbStatement::Bind uses for ftBoolean;
        // AsInteger, AsLargeInt and AsFloat return it that way too.
        case QMetaType::Bool: return IntegerVariant(value.toBool() ? -1 : 0, type);
        case QMetaType::QDateTime:
        // Only the day is kept: a day count of 45000.75 becomes 45000.
        case QMetaType::QDate: return IntegerVariant(qint64(std::floor(DayCount(value))), type);
        default: {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return Variant();
            return IntegerVariant(StrToInt64(t), type);
        }
        }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        switch (id) {
        case QMetaType::Double: return value;
        case QMetaType::Bool: return Variant(value.toBool() ? -1.0 : 0.0);
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime: return Variant(DayCount(value));
        case QMetaType::QString: {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return Variant();
            return Variant(TextToFloat(t));
        }
        default: {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
            return Variant(d);
        }
        }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        switch (id) {
        // A double is taken as a finished day count. For an ftDate field its time fraction is kept
        // as well.
        case QMetaType::Double: return value;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime: return Variant(DayCount(value));
        case QMetaType::QString: {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return Variant();
            TDateTime dt = 0;
            // A time field accepts only a time. The others try a full date and time first, and
            // ftDate then tries a date alone.
            if (type == ftTime ? TryStrToTime(t, dt) : TryStrToDateTime(t, dt))
                return Variant(double(dt));
            if (type == ftDate && TryStrToDate(t, dt))
                return Variant(double(dt));
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(t));
        }
        default: {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
            return Variant(d);
        }
        }
    case ftBoolean:
        switch (id) {
        case QMetaType::Bool: return value;
        case QMetaType::QString: {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return Variant();
            bool b = false;
            if (!TextToBool(t, b))
                throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(t));
            return Variant(b);
        }
        // Any number other than 0 is true, so both -1 and 1 are read as True.
        default: return Variant(value.toDouble() != 0);
        }
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftOraBlob:
        if (id == QMetaType::QByteArray)
            return value;
        // Other values are stored as the UTF-8 bytes of their text, which matches FormatValue,
        // where bytes are decoded as UTF-8.
        return Variant(value.toString().toUtf8());
    // Types without a case of their own, such as ftVariant, keep the value as it came.
    default: return value;
    }
}

// --- TField ---------------------------------------------------------------------------------------

TField::TField(TComponent* owner)
    : TComponent(owner)
{
}

TField::TField(TComponent* owner, TFieldType type, int size)
    : TComponent(owner)
    , FDataType(type)
    , FSize(size)
{
}

// The field leaves its dataset before it is gone, so that the dataset's list does not go on
// pointing to it.
TField::~TField()
{
    if (FDataSet)
        FDataSet->RemoveField(this);
}

// Moves the field from one dataset to another. Setting the same dataset again does nothing, which
// keeps the field from being listed twice.
void TField::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveField(this);
    FDataSet = dataSet;
    // The old offset and number belong to the previous dataset's records. They are reset before
    // AddField so that nothing the new dataset assigns there is overwritten; while the offset is
    // -1, Slot returns nullptr.
    FOffset = -1;
    FFieldNo = 0;
    if (dataSet)
        dataSet->AddField(this);
}

void TField::SetFieldName(const QString& name)
{
    // The lookup table places fields by the hash of their names, so a new name has to be rehashed
    // or the field could not be found under it. The rehash also empties the name cache, which may
    // still hold the old name.
    FFieldName = name;
    if (FDataSet)
        FDataSet->Fields().Rehash();
}

void TField::SetFieldKind(TFieldKind kind)
{
    FFieldKind = kind;
}

void TField::SetSize(int size)
{
    FSize = size;
}

int TField::Index() const
{
    return FDataSet ? FDataSet->Fields().IndexOf(this) : -1;
}

// An explicit width wins, then the declared size of a short text, then 10. A memo does not use its
// size, because that says nothing about how wide the text is.
int TField::DisplayWidth() const
{
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    if (IsStringType(FDataType) && FSize > 0 && !IsBlob())
        return FSize;
    return 10;
}

// The getters reach the record through this one place. It gives nullptr without a dataset, an
// offset or an active record, and callers treat that as Null. The pointer leads into the dataset's
// own record memory, so fetch it again for each read instead of keeping it.
const TSlot* TField::Slot() const
{
    if (!FDataSet || FOffset < 0)
        return nullptr;
    const TSlot* values = FDataSet->d->ActiveSlots();
    return values ? values + FOffset : nullptr;
}

Variant TField::Value() const
{
    const TSlot* s = Slot();
    return s ? SlotToVariant(*s) : Variant();
}

// Brings a value into the form the field stores; typed fields override this to add their range
// checks. A field of unknown type is treated as text.
Variant TField::ToStorage(const Variant& value) const
{
    Variant v = ConvertToFieldType(value, FDataType == ftUnknown ? ftString : FDataType);
    // An empty text is stored as an empty field, as the dataset layer always did.
    if (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isEmpty())
        return Variant();
    // Only short text types are cut to the declared size: with a size of 5, "Monday" is stored as
    // "Monda". Memo and GUID texts pass at full length, and a size of 0 means no limit.
    if (FSize > 0 && (FDataType == ftString || FDataType == ftFixedChar || FDataType == ftWideString)
        && v.typeId() == QMetaType::QString) {
        const QString* s = static_cast<const QString*>(v.constData());
        if (s->size() > FSize)
            v = s->left(FSize);
    }
    return v;
}

// Expects a value that already has its stored form, because nothing is converted or checked from
// here on. A field without a dataset raises, whereas reading such a field just gives Null.
void TField::Store(const Variant& value)
{
    if (!FDataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    FDataSet->SetFieldData(this, value);
}

void TField::SetValue(const Variant& value)
{
    Store(ToStorage(value));
}

// Puts the value into the active record as it is, without conversion, cutting or range check, and
// through SetActiveValue instead of SetFieldData. A field without a dataset or offset is skipped
// silently, unlike in Store.
void TField::SetRawValue(const Variant& value)
{
    if (!FDataSet || FOffset < 0)
        return;
    FDataSet->SetActiveValue(this, value);
}

// The general formatting behind Text, DisplayText and AsString; typed fields override it. With
// displayText false the result is the text for editing, which uses the edit format instead of the
// display format.
QString TField::FormatValue(const Variant& raw, bool displayText) const
{
    if (IsIntegerType(FDataType)) {
        const QString& fmt = displayText ? FDisplayFormat : FEditFormat;
        if (!fmt.isEmpty())
            return FormatFloat(fmt, raw.toDouble());
        return QString::number(raw.toLongLong());
    }
    if (IsBinaryType(FDataType)) {
        // A picture shows a placeholder in display text, while its edit text and AsString still
        // give the bytes decoded as UTF-8.
        if (raw.typeId() == QMetaType::QByteArray)
            return displayText && FDataType == ftGraphic ? QStringLiteral("(GRAPHIC)") : QString::fromUtf8(raw.toByteArray());
    }
    // The value's own type decides here, not the field's.
    switch (raw.typeId()) {
    case QMetaType::QString: return *static_cast<const QString*>(raw.constData());
    case QMetaType::Double: return FloatToStr(raw.toDouble());
    case QMetaType::Bool: return raw.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return raw.toString();
    }
}

// The inverse of FormatValue for typed text, overridden where a field has its own notation. Empty
// text means Null.
Variant TField::ParseText(const QString& text) const
{
    if (text.isEmpty())
        return Variant();
    return ToStorage(text);
}

// Latin-1 and UTF-8 slots are decoded straight from the record without building a Variant. Other
// kinds go through FormatValue as edit text, so an edit format shows up in the result. OnGetText
// is not asked here; Text and DisplayText do that.
QString TField::AsString() const
{
    const TSlot* s = Slot();
    if (!s || s->IsNull())
        return QString();
    switch (s->Kind) {
    case TSlotKind::Latin1: return QString::fromLatin1(SlotBytes(*s), s->Len);
    case TSlotKind::Utf8: return QString::fromUtf8(SlotBytes(*s), s->Len);
    case TSlotKind::Boxed:
        if (s->V->typeId() == QMetaType::QString)
            return *static_cast<const QString*>(s->V->constData());
        return FormatValue(*s->V, false);
    default: return FormatValue(SlotToVariant(*s), false);
    }
}

void TField::SetAsString(const QString& value)
{
    // These types go to SetFieldText without passing ToStorage, so its rules are repeated here:
    // empty text becomes Null and short text is cut to the declared size. A rule added to
    // ToStorage for such a type has to be added here too. Fixed-length and GUID texts take the
    // general way below.
    if (FDataType == ftString || FDataType == ftWideString || FDataType == ftMemo || FDataType == ftFmtMemo) {
        if (!FDataSet)
            throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
        if (value.isEmpty())
            Store(Variant());
        else if (FSize > 0 && value.size() > FSize && FDataType != ftMemo && FDataType != ftFmtMemo)
            FDataSet->SetFieldText(this, value.left(FSize));
        else
            FDataSet->SetFieldText(this, value);
        return;
    }
    Store(ParseText(value));
}

// Null reads as 0, so a caller that must tell the two apart has to ask IsNull. Numbers outside the
// int range raise instead of wrapping around, and fractions are rounded by Round.
int TField::AsInteger() const
{
    const TSlot* slot = Slot();
    if (!slot || slot->IsNull())
        return 0;
    if (slot->Kind == TSlotKind::Int)
        return int(slot->I);
    const Variant value = SlotToVariant(*slot);
    const Variant* s = &value;
    switch (s->typeId()) {
    case QMetaType::Int: return *static_cast<const int*>(s->constData());
    case QMetaType::LongLong: {
        const qlonglong v = *static_cast<const qlonglong*>(s->constData());
        if (v < INT_MIN || v > INT_MAX)
            throw ERangeError(QStringLiteral("Value %1 of field '%2' is outside the integer range").arg(v).arg(DisplayName()));
        return int(v);
    }
    case QMetaType::Double: {
        const double d = *static_cast<const double*>(s->constData());
        // Written as a negated test so that NaN, for which every comparison is false, is refused
        // as well.
        if (!(d >= double(INT_MIN) - 0.5 && d <= double(INT_MAX) + 0.5))
            throw ERangeError(QStringLiteral("Value %1 of field '%2' is outside the integer range").arg(FloatToStr(d), DisplayName()));
        return int(Round(d));
    }
    case QMetaType::Bool: return *static_cast<const bool*>(s->constData()) ? -1 : 0;
    case QMetaType::QString: return StrToInt(s->toString().trimmed());
    default: return s->toInt();
    }
}

void TField::SetAsInteger(int value)
{
    // A plain integer goes to the dataset without a Variant. A field with a value range must not
    // take this way, because the range is checked in ToStorage; ftLargeint is left out so that its
    // value is widened there. Without a dataset, SetValue ends in the error raised by Store.
    if ((FDataType == ftInteger || FDataType == ftSmallint || FDataType == ftWord || FDataType == ftAutoInc)
        && !HasValueRange() && FDataSet) {
        FDataSet->SetFieldInt(this, value, false);
        return;
    }
    SetValue(Variant(value));
}

qint64 TField::AsLargeInt() const
{
    const TSlot* slot = Slot();
    if (!slot || slot->IsNull())
        return 0;
    // Both integer kinds keep their number in I, so neither needs the range check that AsInteger
    // makes.
    if (slot->Kind == TSlotKind::Int || slot->Kind == TSlotKind::Long)
        return slot->I;
    const Variant value = SlotToVariant(*slot);
    const Variant* s = &value;
    switch (s->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return s->toLongLong();
    case QMetaType::Double: return Round(s->toDouble());
    case QMetaType::Bool: return s->toBool() ? -1 : 0;
    case QMetaType::QString: return StrToInt64(s->toString().trimmed());
    default: return s->toLongLong();
    }
}

void TField::SetAsLargeInt(qint64 value)
{
    SetValue(Variant(qlonglong(value)));
}

// Date fields give their day count here, since that is what they store. Null reads as 0.
double TField::AsFloat() const
{
    const TSlot* slot = Slot();
    if (!slot || slot->IsNull())
        return 0;
    switch (slot->Kind) {
    case TSlotKind::Double: return slot->D;
    case TSlotKind::Int:
    case TSlotKind::Long: return double(slot->I);
    default: break;
    }
    const Variant value = SlotToVariant(*slot);
    const Variant* s = &value;
    switch (s->typeId()) {
    case QMetaType::Double: return *static_cast<const double*>(s->constData());
    case QMetaType::Int: return *static_cast<const int*>(s->constData());
    case QMetaType::LongLong: return double(s->toLongLong());
    case QMetaType::Bool: return s->toBool() ? -1 : 0;
    case QMetaType::QString: return TextToFloat(s->toString());
    default: return s->toDouble();
    }
}

void TField::SetAsFloat(double value)
{
    // The short way past ToStorage for fields that store a double anyway. A value range rules it
    // out, as in SetAsInteger, because the check would be missed.
    if ((IsFloatType(FDataType) || IsDateTimeType(FDataType)) && !HasValueRange() && FDataSet) {
        FDataSet->SetFieldDouble(this, value);
        return;
    }
    SetValue(Variant(value));
}

Currency TField::AsCurrency() const
{
    return Currency(AsFloat());
}

void TField::SetAsCurrency(Currency value)
{
    SetValue(Variant(value.ToDouble()));
}

// Null gives 0, which is also a valid date value, so IsNull has to tell them apart. Text is parsed
// as a date and time, and other values are taken as day counts.
TDateTime TField::AsDateTime() const
{
    const TSlot* slot = Slot();
    if (!slot || slot->IsNull())
        return 0;
    if (slot->Kind == TSlotKind::Double)
        return slot->D;
    const Variant value = SlotToVariant(*slot);
    const Variant* s = &value;
    if (s->typeId() == QMetaType::QString)
        return StrToDateTime(s->toString().trimmed());
    return DayCount(*s);
}

void TField::SetAsDateTime(TDateTime value)
{
    // For date types the value range is not consulted; for float types it is, and a field with a
    // range goes through SetValue.
    if ((IsDateTimeType(FDataType) || (IsFloatType(FDataType) && !HasValueRange())) && FDataSet) {
        FDataSet->SetFieldDouble(this, double(value));
        return;
    }
    SetValue(Variant(double(value)));
}

// Null reads as false. Numbers are true when they are not 0, and text must be one of the words or
// a number TextToBool knows, otherwise this raises.
bool TField::AsBoolean() const
{
    const TSlot* slot = Slot();
    if (!slot || slot->IsNull())
        return false;
    if (slot->Kind == TSlotKind::Bool)
        return slot->I != 0;
    const Variant value = SlotToVariant(*slot);
    const Variant* s = &value;
    switch (s->typeId()) {
    case QMetaType::Bool: return *static_cast<const bool*>(s->constData());
    case QMetaType::QString: {
        bool b = false;
        if (!TextToBool(s->toString(), b))
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s->toString()));
        return b;
    }
    default: return s->toDouble() != 0;
    }
}

void TField::SetAsBoolean(bool value)
{
    // Other field types get the converted value: True is stored as -1 in an integer field and as
    // "True" in a text field.
    if (FDataType == ftBoolean && FDataSet) {
        FDataSet->SetFieldBool(this, value);
        return;
    }
    SetValue(Variant(value));
}

// Binary values come back byte for byte; anything else gives the UTF-8 bytes of AsString. The
// bytes are copied out of the slot, so the result stays valid when the record changes.
QByteArray TField::AsBytes() const
{
    const TSlot* s = Slot();
    if (!s || s->IsNull())
        return QByteArray();
    if (s->Kind == TSlotKind::Bytes)
        return QByteArray(SlotBytes(*s), s->Len);
    if (s->Kind == TSlotKind::Boxed && s->V->typeId() == QMetaType::QByteArray)
        return s->V->toByteArray();
    return AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& value)
{
    SetValue(Variant(value));
}

// Also true when there is no active record to read, not only for an empty value.
bool TField::IsNull() const
{
    const TSlot* s = Slot();
    return !s || s->IsNull();
}

// Shows the stored value without converting or copying it. For text, P points into the slot's own
// memory with Len bytes, so it must be used before the record changes. Kinds reported as Other
// have to be read through the ordinary getters, and Null leaves the result as it was constructed.
TField::TRawValue TField::RawValue() const
{
    TRawValue r;
    const TSlot* s = Slot();
    if (!s)
        return r;
    switch (s->Kind) {
    case TSlotKind::Null: break;
    case TSlotKind::Int:
    case TSlotKind::Long:
        r.Kind = TRawValue::Integer;
        r.I = s->I;
        break;
    case TSlotKind::Double:
        r.Kind = TRawValue::Float;
        r.D = s->D;
        break;
    case TSlotKind::Bool:
        r.Kind = TRawValue::Boolean;
        r.I = s->I != 0;
        break;
    case TSlotKind::Latin1:
        r.Kind = TRawValue::Ascii;
        r.P = SlotBytes(*s);
        r.Len = s->Len;
        break;
    default: r.Kind = TRawValue::Other; break;
    }
    return r;
}

void TField::Clear()
{
    // Null needs no conversion, and range checks let it pass, so ToStorage is skipped.
    Store(Variant());
}

QString TField::Text() const
{
    QString text;
    // The handler replaces the formatting completely and runs before the Null test, so it can
    // supply a text for an empty field too. Its last argument tells edit text (false here) from
    // display text (true in DisplayText).
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    const TSlot* s = Slot();
    if (!s || s->IsNull())
        return QString();
    return FormatValue(SlotToVariant(*s), false);
}

void TField::SetText(const QString& text)
{
    // A handler takes over the whole assignment: unless it stores a value itself, the field is not
    // changed.
    if (OnSetText) {
        OnSetText(this, text);
        return;
    }
    SetAsString(text);
}

QString TField::DisplayText() const
{
    QString text;
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    const TSlot* s = Slot();
    if (!s || s->IsNull())
        return QString();
    return FormatValue(SlotToVariant(*s), true);
}

Variant TField::OldValue() const
{
    return FDataSet ? FDataSet->OldFieldValue(this) : Variant();
}

bool TField::CanModify() const
{
    // Only a data field can be changed, so calculated and lookup kinds are excluded, and the
    // dataset must allow changes as well.
    return !FReadOnly && FFieldKind == fkData && FDataSet && FDataSet->CanModify();
}

void TField::FocusControl()
{
    // The event's number carries the address of this field, which the receiver has to cast back.
    if (FDataSet)
        FDataSet->DataEvent(deFocusControl, qintptr(this));
}

// --- typed fields ---------------------------------------------------------------------------------

Variant TIntegerField::ToStorage(const Variant& value) const
{
    // The check follows the conversion, so it sees the number that will be stored: with a range of
    // 1 to 10, the text "11" raises. Two limits of 0 mean no range; once either is set, both
    // apply, and a 0 is then a real limit. Null passes.
    Variant v = TField::ToStorage(value);
    if ((FMinValue != 0 || FMaxValue != 0) && !VarIsNull(v)) {
        const qlonglong n = v.toLongLong();
        if (n < FMinValue || n > FMaxValue)
            throw ERangeError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                  .arg(n)
                                  .arg(DisplayName())
                                  .arg(FMinValue)
                                  .arg(FMaxValue));
    }
    return v;
}

QString TFloatField::FormatValue(const Variant& raw, bool displayText) const
{
    // The format for the requested kind of text comes first. The currency form is used for display
    // only, so edit text stays a plain number that can be parsed again.
    const double v = raw.toDouble();
    if (displayText && !DisplayFormat().isEmpty())
        return FormatFloat(DisplayFormat(), v);
    if (!displayText && !EditFormat().isEmpty())
        return FormatFloat(EditFormat(), v);
    if (displayText && FCurrency)
        return FloatToStrF(v, ffCurrency, FPrecision, FormatSettings.CurrencyDecimals);
    return FloatToStrF(v, ffGeneral, FPrecision, 0);
}

Variant TFloatField::ToStorage(const Variant& value) const
{
    Variant v = TField::ToStorage(value);
    // The same rule as for integer fields: two zeros mean no range, and Null passes. SetAsFloat
    // relies on HasValueRange to bring fields with limits through here.
    if ((FMinValue != 0 || FMaxValue != 0) && !VarIsNull(v)) {
        const double n = v.toDouble();
        if (n < FMinValue || n > FMaxValue)
            throw ERangeError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                  .arg(FloatToStr(n), DisplayName(), FloatToStr(FMinValue), FloatToStr(FMaxValue)));
    }
    return v;
}

QString TBooleanField::FormatValue(const Variant& raw, bool) const
{
    const bool b = raw.typeId() == QMetaType::Bool ? raw.toBool() : raw.toDouble() != 0;
    // The two texts are separated by a semicolon, the one for True first: "Yes;No" shows True as
    // "Yes". If the second is absent, False shows as an empty text.
    if (!FDisplayValues.isEmpty()) {
        const QStringList parts = FDisplayValues.split(QLatin1Char(';'));
        return b ? parts.value(0) : parts.value(1);
    }
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

Variant TBooleanField::ParseText(const QString& text) const
{
    if (text.isEmpty())
        return Variant();
    // The field's own words are tried before the general ones, so what FormatValue shows can be
    // typed back. With "Off;On", typing "Off" gives True, although TextToBool alone would read it
    // as False. The general words still work when neither matches.
    if (!FDisplayValues.isEmpty()) {
        const QStringList parts = FDisplayValues.split(QLatin1Char(';'));
        if (!parts.value(0).isEmpty() && text.compare(parts.value(0), Qt::CaseInsensitive) == 0)
            return Variant(true);
        if (!parts.value(1).isEmpty() && text.compare(parts.value(1), Qt::CaseInsensitive) == 0)
            return Variant(false);
    }
    bool b = false;
    if (!TextToBool(text, b))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, DisplayName()));
    return Variant(b);
}

// The display format applies to display text only. Without one, the field's type picks the form:
// short date, long time, or the general date and time format "c".
QString TDateTimeField::FormatValue(const Variant& raw, bool displayText) const
{
    const double v = DayCount(raw);
    QString fmt = displayText ? DisplayFormat() : QString();
    if (fmt.isEmpty()) {
        switch (DataType()) {
        case ftDate: fmt = FormatSettings.ShortDateFormat; break;
        case ftTime: fmt = FormatSettings.LongTimeFormat; break;
        default: fmt = QStringLiteral("c"); break;
        }
    }
    return FormatDateTime(fmt, v);
}

Variant TDateTimeField::ParseText(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Variant();
    TDateTime v = 0;
    bool ok;
    switch (DataType()) {
    // A date field tries a date alone first and then a date with a time, whose time part stays in
    // the value. A time field takes only a time.
    case ftDate: ok = TryStrToDate(t, v) || TryStrToDateTime(t, v); break;
    case ftTime: ok = TryStrToTime(t, v); break;
    default: ok = TryStrToDateTime(t, v); break;
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(t));
    return Variant(double(v));
}

// Reads the whole file into memory. The bytes are then converted to the field's type: a binary
// field keeps them, a memo type decodes them as UTF-8.
void TBlobField::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
    SetAsBytes(f.readAll());
}

void TBlobField::SaveToFile(const QString& fileName) const
{
    QFile f(fileName);
    // An existing file is emptied on opening, so a Null field leaves a file of 0 bytes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
    f.write(AsBytes());
}

// Several types share a class. Only ftFixedChar and the fallback set the data type here; otherwise
// the field has the type its constructor gives it. Types without a class of their own become plain
// string fields, so this never returns nullptr.
TField* CreateFieldOfType(TFieldType type, TComponent* owner, int size)
{
    TField* f = nullptr;
    switch (type) {
    case ftString: f = new TStringField(owner); break;
    case ftFixedChar: {
        auto* s = new TStringField(owner);
        s->SetFixedChar(true);
        s->SetDataType(ftFixedChar);
        f = s;
        break;
    }
    case ftWideString: f = new TWideStringField(owner); break;
    case ftGuid: f = new TGuidField(owner); break;
    case ftSmallint: f = new TSmallintField(owner); break;
    case ftInteger: f = new TIntegerField(owner); break;
    case ftWord: f = new TWordField(owner); break;
    case ftAutoInc: f = new TAutoIncField(owner); break;
    case ftLargeint: f = new TLargeintField(owner); break;
    case ftFloat: f = new TFloatField(owner); break;
    case ftCurrency: f = new TCurrencyField(owner); break;
    case ftBCD:
    case ftFMTBcd: f = new TBCDField(owner); break;
    case ftBoolean: f = new TBooleanField(owner); break;
    case ftDate: f = new TDateField(owner); break;
    case ftTime: f = new TTimeField(owner); break;
    case ftDateTime:
    case ftTimeStamp: f = new TDateTimeField(owner); break;
    case ftBytes: f = new TBytesField(owner); break;
    case ftVarBytes: f = new TVarBytesField(owner); break;
    case ftMemo: f = new TMemoField(owner); break;
    case ftFmtMemo: f = new TFmtMemoField(owner); break;
    case ftGraphic: f = new TGraphicField(owner); break;
    case ftBlob:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftOraBlob: f = new TBlobField(owner); break;
    case ftOraClob: f = new TMemoField(owner); break;
    default: {
        f = new TStringField(owner);
        f->SetDataType(ftString);
        break;
    }
    }
    // The size matters only for text and byte fields; for numbers and dates it is ignored. Blob
    // fields take it as given, 0 included.
    if (size > 0 && (IsStringType(f->DataType()) || f->DataType() == ftBytes || f->DataType() == ftVarBytes) && !f->IsBlob())
        f->SetSize(size);
    if (f->IsBlob())
        f->SetSize(size);
    return f;
}

// --- TFields --------------------------------------------------------------------------------------

namespace {

// Folds one UTF-16 unit for comparing names without regard to case. ASCII capitals lie 32 below
// their small letters ('A' 65, 'a' 97), which spares the Qt call for usual names. Both hash
// functions must fold through here, or names that differ only in case would land in different
// places.
inline quint32 FoldChar(char16_t c)
{
    if (c < 128)
        return (c >= 'A' && c <= 'Z') ? quint32(c + 32) : quint32(c);
    return QChar(c).toCaseFolded().unicode();
}

// The unsigned product wraps around on overflow, which is well defined and intended. HashLatin1
// must stay in step with this function: the table is filled with these values but also searched
// with those.
quint32 HashName(const QChar* s, int n)
{
    quint32 h = 2166136261u;
    for (int i = 0; i < n; ++i) {
        h ^= FoldChar(s[i].unicode());
        h *= 16777619u;
    }
    return h;
}

quint32 HashLatin1(const char* s, int n)
{
    quint32 h = 2166136261u;
    for (int i = 0; i < n; ++i) {
        // The cast through unsigned char keeps a byte of 128 or more from being sign-extended:
        // 0xE9 has to become U+00E9, not U+FFE9.
        h ^= FoldChar(char16_t(static_cast<unsigned char>(s[i])));
        h *= 16777619u;
    }
    return h;
}

bool SameLatin1(const QString& name, const char* s, int n)
{
    if (name.size() != n)
        return false;
    const QChar* p = name.constData();
    for (int i = 0; i < n; ++i)
        if (FoldChar(p[i].unicode()) != FoldChar(char16_t(static_cast<unsigned char>(s[i]))))
            return false;
    return true;
}

} // namespace

TField* TFields::Fields(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FList[size_t(index)];
}

// Builds the name table anew from the list. It has to run whenever positions or names change, and
// it empties the cache first because that may hold fields no longer listed.
void TFields::Rehash()
{
    ClearNameCache();
    // The size is a power of two, so that & (size - 1) can replace a division, and at least twice
    // the number of fields: 5 fields get 16 places. The places left free are what ends the search
    // loops.
    size_t size = 8;
    while (size < FList.size() * 2)
        size *= 2;
    FHash.assign(size, -1);
    // Fields go in by list order, each to the next free place after its hash. Of two fields with
    // the same name, the earlier one is therefore found.
    for (size_t i = 0; i < FList.size(); ++i) {
        const QString& n = FList[i]->FieldName();
        size_t slot = HashName(n.constData(), int(n.size())) & (size - 1);
        while (FHash[slot] >= 0)
            slot = (slot + 1) & (size - 1);
        FHash[slot] = int(i);
    }
}

// Probes from the name's hash onward until the field or a free place (-1) turns up; a free place
// proves the name is absent, because Rehash and Add would have used it. The hash only narrows the
// search, so each candidate's name is compared in full.
TField* TFields::Find(const QChar* name, int length) const
{
    if (FHash.empty())
        return nullptr;
    const size_t mask = FHash.size() - 1;
    size_t slot = HashName(name, length) & mask;
    const QStringView wanted(name, length);
    while (FHash[slot] >= 0) {
        TField* f = FList[size_t(FHash[slot])];
        if (f->FieldName().size() == length && QStringView(f->FieldName()).compare(wanted, Qt::CaseInsensitive) == 0)
            return f;
        slot = (slot + 1) & mask;
    }
    return nullptr;
}

// The same search for a name of single-byte characters, without building a QString.
TField* TFields::FindLatin1(const char* name, int length) const
{
    if (FHash.empty())
        return nullptr;
    const size_t mask = FHash.size() - 1;
    size_t slot = HashLatin1(name, length) & mask;
    while (FHash[slot] >= 0) {
        TField* f = FList[size_t(FHash[slot])];
        if (SameLatin1(f->FieldName(), name, length))
            return f;
        slot = (slot + 1) & mask;
    }
    return nullptr;
}

TField* TFields::FindField(const QString& name) const
{
    return Find(name.constData(), int(name.size()));
}

// Entries hold bare field pointers and remembered names, so the whole cache is dropped instead of
// looking for the ones affected.
void TFields::ClearNameCache() const
{
    if (FNameCache)
        std::fill_n(FNameCache.get(), NameCacheSize, NameCacheEntry());
}

// Remembers results by the address of the name's text, which pays off when the same string literal
// is looked up again and again, as in a loop over records. The cache is allocated on first use.
TField* TFields::FindFieldMissed(const char* name, qsizetype length) const
{
    if (!FNameCache)
        FNameCache = std::make_unique<NameCacheEntry[]>(NameCacheSize);
    // The shift leaves 6 bits, 0 to 63, and clearing the lowest gives the even start of a pair: 37
    // becomes 36, and entries 36 and 37 are searched. NameCacheSize must therefore be at least 64.
    const size_t slot = size_t((quint64(reinterpret_cast<quintptr>(name)) * 0x9E3779B97F4A7C15ull) >> 58) & ~size_t(1);
    for (size_t s = slot; s < slot + 2; ++s) {
        const NameCacheEntry& e = FNameCache[s];
        // The address alone does not prove the name, since a buffer can be reused for another
        // text, so the characters are compared too. Testing the length first keeps memcmp inside
        // Key, because only names shorter than Key are stored.
        if (e.Address == name && e.Length == length && std::memcmp(e.Key, name, size_t(length)) == 0)
            return e.Field;
    }
    TField* f = FindFieldUncached(name, length);
    // Failed lookups are not remembered, and neither are names too long for Key; both are searched
    // in the table each time.
    if (f && length < qsizetype(sizeof(NameCacheEntry::Key))) {
        // The newest name takes the first entry and pushes the previous one to the second, so two
        // names sharing a pair do not keep evicting each other.
        if (FNameCache[slot].Address)
            FNameCache[slot + 1] = FNameCache[slot];
        NameCacheEntry& e = FNameCache[slot];
        e.Address = name;
        e.Field = f;
        e.Length = length;
        std::memcpy(e.Key, name, size_t(length));
    }
    return f;
}

// Pure ASCII reads the same in UTF-8 and Latin-1, so it is searched without decoding. One byte of
// 128 or more makes the whole name be decoded as UTF-8 first.
TField* TFields::FindFieldUncached(const char* name, qsizetype length) const
{
    const int n = int(length);
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(name[i]) >= 128)
            return FindField(QString::fromUtf8(name, n));
    return FindLatin1(name, n);
}

// For callers that need the field to exist: raises with the dataset's name where FindField would
// return nullptr.
TField* TFields::FieldByName(const QString& name) const
{
    if (TField* f = FindField(name))
        return f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found")
                             .arg(FOwner ? FOwner->DisplayNameForErrors() : QStringLiteral("DataSet"), name));
}

TField* TFields::FieldByNumber(int fieldNo) const
{
    for (TField* f : FList)
        if (f->FieldNo() == fieldNo)
            return f;
    return nullptr;
}

int TFields::IndexOf(const TField* field) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i] == field)
            return int(i);
    return -1;
}

void TFields::GetFieldNames(QStringList& list) const
{
    list.clear();
    for (TField* f : FList)
        list << f->FieldName();
}

void TFields::Add(TField* field)
{
    // Appended first, so the test below counts the new field: with 8 places the fourth field still
    // fits (8 is not less than 8), while the fifth makes the table grow to 16.
    FList.push_back(field);
    // While the table stays at most half full the new name only takes its slot (the table is then as
    // a full rehash would make it); a full rehash per field would cost a dataset of many columns
    // quadratic time on every open.
    if (FHash.empty() || FHash.size() < FList.size() * 2) {
        Rehash();
        return;
    }
    ClearNameCache();
    const size_t mask = FHash.size() - 1;
    const QString& n = field->FieldName();
    size_t slot = HashName(n.constData(), int(n.size())) & mask;
    while (FHash[slot] >= 0)
        slot = (slot + 1) & mask;
    FHash[slot] = int(FList.size() - 1);
}

void TFields::Remove(TField* field)
{
    FList.erase(std::remove(FList.begin(), FList.end(), field), FList.end());
    // Later fields have moved down one position, so the stored indexes are wrong. Clearing a
    // single place would not do either, because a gap would end searches for names stored behind
    // it.
    Rehash();
}

// --- field and index definitions -----------------------------------------------------------------

TField* TFieldDef::CreateField(TComponent* owner) const
{
    TField* f = CreateFieldOfType(DataType, owner, Size);
    // The name is set while the field has no dataset yet, so no rehash is needed; attaching the
    // field to one is left to the caller.
    f->SetFieldName(Name);
    f->SetRequired(Required);
    return f;
}

void RaiseDefinitionNotFound(const char* kind, const QString& name)
{
    throw EDatabaseError(QStringLiteral("%1 '%2' not found").arg(QLatin1String(kind), name));
}

TFieldDef* TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    TFieldDef* def = Append(name, type, size, required);
    // Counted after the append, so numbers start at 1; 0 is what SetDataSet gives a field not yet
    // numbered.
    def->FieldNo = Count();
    return def;
}

TFieldDef* TFieldDefs::AddFieldDef()
{
    TFieldDef* def = Append();
    def->FieldNo = Count();
    return def;
}

void TFieldDefs::Update()
{
    if (FDataSet)
        FDataSet->UpdateFieldDefs();
}

TIndexDef* TIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options)
{
    return Append(name, fields, options);
}

TIndexDef* TIndexDefs::AddIndexDef()
{
    return Append();
}

// Finds the first index whose leading fields are the wanted ones in the same order: "A;B" is met
// by an index on "A;B;C" but not by one on "B;A". With caseInsensitive set, only indexes with that
// option qualify; without it, they may be returned as well. An empty list of fields matches the
// first index that qualifies.
TIndexDef* TIndexDefs::GetIndexForFields(const QString& fields, bool caseInsensitive) const
{
    const QStringList wanted = SplitFieldNames(fields);
    for (const auto& d : FItems) {
        if (caseInsensitive && !(d->Options & ixCaseInsensitive))
            continue;
        const QStringList have = SplitFieldNames(d->Fields);
        if (have.size() < wanted.size())
            continue;
        bool same = true;
        for (int i = 0; i < wanted.size() && same; ++i)
            same = have[i].compare(wanted[i], Qt::CaseInsensitive) == 0;
        if (same)
            return d.get();
    }
    return nullptr;
}

void TIndexDefs::Update()
{
    if (FDataSet)
        FDataSet->UpdateIndexDefs();
}

// Blanks around names and empty parts are dropped, so " A ; ;B" gives "A" and "B", and a trailing
// semicolon adds nothing.
QStringList SplitFieldNames(const QString& fields)
{
    QStringList out;
    for (const QString& part : fields.split(QLatin1Char(';'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}
