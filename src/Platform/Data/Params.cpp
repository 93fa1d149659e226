/*
 * Holds the typed parameters of a statement and finds their names in its SQL text. Each setter of
 * a parameter stores value and type together and marks it as bound, and the getters convert from
 * whatever kind of value is held. The list owns its parameters and looks them up without regard to
 * case. ParseSQL scans the text with ParseSqlParamNames and can rebuild the list in the order of
 * the names found, carrying over parameters that already exist.
 */
#include "src/Platform/Data/Params.h"

#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <algorithm>

void TParam::SetValue(const Variant& value)
{
    FValue = value;
    FBound = true;
    // The type is inferred only while it is unknown. After SetValue(5) the type is ftInteger, and
    // a later SetValue with a text keeps ftInteger. A null matches no case and leaves the type
    // unknown.
    if (FDataType == ftUnknown) {
        switch (value.typeId()) {
        case QMetaType::Int: FDataType = ftInteger; break;
        case QMetaType::LongLong: FDataType = ftLargeint; break;
        case QMetaType::Double: FDataType = ftFloat; break;
        case QMetaType::Bool: FDataType = ftBoolean; break;
        case QMetaType::QString: FDataType = ftString; break;
        case QMetaType::QDateTime: FDataType = ftDateTime; break;
        case QMetaType::QDate: FDataType = ftDate; break;
        case QMetaType::QTime: FDataType = ftTime; break;
        case QMetaType::QByteArray: FDataType = ftBlob; break;
        default: break;
        }
    }
}

QString TParam::AsString() const
{
    if (IsNull())
        return QString();
    // Dates are held as doubles by SetAsDateTime, so the declared type decides whether a double is
    // written as a date or as a number.
    if (IsDateTimeType(FDataType) && FValue.typeId() == QMetaType::Double)
        return DateTimeToStr(FValue.toDouble());
    if (FValue.typeId() == QMetaType::Double)
        return FloatToStr(FValue.toDouble());
    return FValue.toString();
}

void TParam::SetAsString(const QString& value)
{
    FDataType = ftString;
    FValue = value;
    FBound = true;
}

int TParam::AsInteger() const
{
    return IsNull() ? 0 : FValue.toInt();
}

void TParam::SetAsInteger(int value)
{
    FDataType = ftInteger;
    FValue = value;
    FBound = true;
}

qint64 TParam::AsLargeInt() const
{
    return IsNull() ? 0 : FValue.toLongLong();
}

void TParam::SetAsLargeInt(qint64 value)
{
    FDataType = ftLargeint;
    FValue = qlonglong(value);
    FBound = true;
}

void TParam::SetAsSmallInt(int value)
{
    // SetAsInteger sets ftInteger, so the narrower type has to be assigned after the call. The
    // other setters that build on a base setter rely on the same order.
    SetAsInteger(value);
    FDataType = ftSmallint;
}

void TParam::SetAsWord(int value)
{
    SetAsInteger(value);
    FDataType = ftWord;
}

double TParam::AsFloat() const
{
    if (IsNull())
        return 0;
    // SetValue may have stored a QDateTime, which is turned into the day number that SetAsDateTime
    // would have stored. AsDateTime and AsCurrency read through here too.
    if (FValue.typeId() == QMetaType::QDateTime)
        return QDateTimeToDateTime(FValue.toDateTime());
    return FValue.toDouble();
}

void TParam::SetAsFloat(double value)
{
    FDataType = ftFloat;
    FValue = value;
    FBound = true;
}

Currency TParam::AsCurrency() const
{
    return Currency(AsFloat());
}

void TParam::SetAsCurrency(Currency value)
{
    FDataType = ftCurrency;
    FValue = value.ToDouble();
    FBound = true;
}

TDateTime TParam::AsDateTime() const
{
    return AsFloat();
}

void TParam::SetAsDateTime(TDateTime value)
{
    FDataType = ftDateTime;
    FValue = double(value);
    FBound = true;
}

void TParam::SetAsDate(TDateTime value)
{
    // The value is stored whole, including a time of day; only the type marks it as a date.
    SetAsDateTime(value);
    FDataType = ftDate;
}

void TParam::SetAsTime(TDateTime value)
{
    SetAsDateTime(value);
    FDataType = ftTime;
}

bool TParam::AsBoolean() const
{
    if (IsNull())
        return false;
    if (FValue.typeId() == QMetaType::Bool)
        return FValue.toBool();
    // Numbers other than 0 count as true, so 5 gives true.
    return FValue.toDouble() != 0;
}

void TParam::SetAsBoolean(bool value)
{
    FDataType = ftBoolean;
    FValue = value;
    FBound = true;
}

void TParam::SetAsMemo(const QString& value)
{
    SetAsString(value);
    FDataType = ftMemo;
}

QByteArray TParam::AsBlob() const
{
    // A value that is not a byte array goes through its text form as UTF-8; a null therefore gives
    // an empty array.
    return FValue.typeId() == QMetaType::QByteArray ? FValue.toByteArray() : FValue.toString().toUtf8();
}

void TParam::SetAsBlob(const QByteArray& value)
{
    FDataType = ftBlob;
    FValue = value;
    FBound = true;
}

void TParam::Clear()
{
    // The parameter becomes null but counts as bound, and it keeps its data type.
    FValue = Variant();
    FBound = true;
}

void TParam::AssignField(const TField* field)
{
    if (!field)
        return;
    FDataType = field->DataType();
    // A name already set wins over the field's name. A null field leaves the whole parameter
    // untouched.
    if (FName.isEmpty())
        FName = field->FieldName();
    FValue = field->Value();
    FBound = true;
}

void TParam::AssignFieldValue(const TField* field, const Variant& value)
{
    // Takes only the type from the field, the value being given separately. Without a field the
    // value is still stored and the type stays as it was.
    if (field)
        FDataType = field->DataType();
    FValue = value;
    FBound = true;
}

void TParam::Assign(const TParam& other)
{
    FName = other.FName;
    FDataType = other.FDataType;
    FParamType = other.FParamType;
    FValue = other.FValue;
    // The bound flag is copied, not set, so a copy of an unbound parameter is unbound as well.
    FBound = other.FBound;
}

TParam* TParams::FindParam(const QString& name) const
{
    // Names of another length never match: most are passed over without comparing their letters.
    for (const auto& p : FItems)
        if (p->Name().size() == name.size() && p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const
{
    if (TParam* p = FindParam(name))
        return p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TParam* TParams::CreateParam(TFieldType type, const QString& name, TParamType paramType)
{
    // Names are not checked for duplicates; FindParam returns the first match. The returned
    // pointer stays valid while the list grows, because the list holds pointers, and it ends with
    // the parameter's removal.
    FItems.push_back(std::make_unique<TParam>(name, type, paramType));
    return FItems.back().get();
}

void TParams::AddParam(std::unique_ptr<TParam> param)
{
    FItems.push_back(std::move(param));
}

void TParams::RemoveParam(TParam* param)
{
    // Compares addresses, not names, and destroys the parameter, so the caller's pointer is dead
    // afterwards. A pointer that is not in the list changes nothing.
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == param; }),
                 FItems.end());
}

void TParams::Assign(const TParams& other)
{
    // Clearing the list first would otherwise empty the source as well.
    if (&other == this)
        return;
    FItems.clear();
    for (const auto& p : other.FItems) {
        auto copy = std::make_unique<TParam>();
        copy->Assign(*p);
        FItems.push_back(std::move(copy));
    }
}

void TParams::AssignValues(const TParams& other)
{
    // Parameters without a counterpart keep their values. A match takes over everything, including
    // type, bound flag and the other list's spelling of the name.
    for (const auto& p : FItems)
        if (TParam* o = other.FindParam(p->Name()))
            p->Assign(*o);
}

QStringList TParams::ParseSQL(const QString& sql, bool create)
{
    const QStringList names = ParseSqlParamNames(sql);
    if (create) {
        std::vector<std::unique_ptr<TParam>> items;
        for (const QString& n : names) {
            // Entries already moved to the new list are null here, hence the test of p. With a and
            // b in the list and :B and :c in the text, b is kept with its value, c is created and
            // a is destroyed by the assignment below.
            auto it = std::find_if(FItems.begin(), FItems.end(),
                                   [&](const auto& p) { return p && p->Name().compare(n, Qt::CaseInsensitive) == 0; });
            if (it != FItems.end())
                items.push_back(std::move(*it));
            else
                items.push_back(std::make_unique<TParam>(n, ftUnknown, ptInput));
        }
        FItems = std::move(items);
    }
    return names;
}

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether the "#" at i opens a date literal (#3/5/2004#, #3/5/2004 13.07.09#).
int DateLiteralEnd(const QString& s, int i)
{
    // Gives the position of the closing mark, or -1 if this is no date: #3/5/2004# starting at 0
    // gives 9. The closing mark must lie within 40 characters, and at least one digit is needed,
    // so #abc# is refused.
    const int end = s.indexOf(QLatin1Char('#'), i + 1);
    if (end < 0 || end - i > 40)
        return -1;
    bool digit = false;
    for (int k = i + 1; k < end; ++k) {
        const QChar c = s[k];
        if (c.isDigit())
            digit = true;
        else if (!(c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QLatin1Char(':')
                   || c == QLatin1Char('.') || c.isLetter()))
            return -1;
    }
    return digit ? end : -1;
}

} // namespace

QStringList ParseSqlParamNames(const QString& s)
{
    QStringList names;
    // Most statements name no parameter: one quick search tells.
    if (!s.contains(QLatin1Char(':')))
        return names;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        // Skips a quoted text, where a colon names no parameter. A doubled quote is part of the
        // text, so 'it''s :x' is passed over as one piece. Without a closing quote the scan runs
        // to the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int end = s.indexOf(QLatin1Char(']'), i + 1);
            i = end < 0 ? n : end;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int end = DateLiteralEnd(s, i);
            // A mark that opens no date is passed over alone, and scanning goes on right behind
            // it.
            if (end > 0)
                i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            const int end = s.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        // Both colons of a pair are skipped, otherwise the second one in x::text would start a
        // parameter.
        if (i + 1 < n && s[i + 1] == QLatin1Char(':')) {
            ++i;
            continue;
        }
        // A colon right behind a letter, digit or underscore starts no parameter, as in 12:30.
        if (i > 0 && IsNameChar(s[i - 1]))
            continue;
        int j = i + 1;
        while (j < n && IsNameChar(s[j]))
            ++j;
        // A colon with no name behind it is ignored.
        if (j == i + 1)
            continue;
        const QString name = s.mid(i + 1, j - i - 1);
        bool seen = false;
        // Names are unique without regard to case, and the first spelling stays: :ID and :id give
        // only ID. ParseSQL relies on this to move each parameter at most once.
        for (const QString& have : names)
            seen = seen || have.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen)
            names << name;
        // Stops on the last letter of the name, since the loop adds one. In a=:Id the colon is at
        // 2 and j ends at 5, so i becomes 4.
        i = j - 1;
    }
    return names;
}
