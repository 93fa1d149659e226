#pragma once

#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TDataSet;
class TField;
class TStringList;
struct TSlot;

// The data type of a field, a field definition or a parameter.
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
};

// Where a field's value comes from: a column of the data, the dataset's OnCalcFields, or a lookup
// into another dataset.
enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The name of a field type as the dataset layer shows it ("String", "Integer", "DateTime").
QString FieldTypeName(TFieldType type);
// Groups of types.
bool IsStringType(TFieldType type);   // ftString, ftFixedChar, ftWideString, ftGuid, ftMemo, ftFmtMemo
bool IsIntegerType(TFieldType type);  // ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint
bool IsFloatType(TFieldType type);    // ftFloat, ftCurrency, ftBCD, ftFMTBcd
bool IsDateTimeType(TFieldType type); // ftDate, ftTime, ftDateTime, ftTimeStamp
bool IsBlobType(TFieldType type);     // ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftTypedBinary, ...

// Converts a value to what a field of the type holds: int for the small integer types and counters,
// qlonglong for ftLargeint, double for floating, currency and date-time types (dates as day
// counts), bool, QString for texts, QByteArray for binary data. Null stays Null. A text that does not
// read as the type raises EConvertError.
Variant ConvertToFieldType(const Variant& value, TFieldType type);

using TFieldNotifyEvent = std::function<void(TField* sender)>;
using TFieldGetTextEvent = std::function<void(TField* sender, QString& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField* sender, const QString& text)>;

// One column of a dataset's current record. A field reads and writes the record the dataset is
// positioned on (or the record being edited, filtered or calculated). Fields created by the dataset
// when it opens belong to the dataset and go when it closes; fields created by a form or data module
// before opening ("persistent" fields, also the calculated and lookup ones) belong to their owner and
// decide which columns the dataset shows.
class TField : public TComponent {
public:
    QString ClassName() const override { return QStringLiteral("TField"); }
    explicit TField(TComponent* owner = nullptr);
    ~TField() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Adds the field to the dataset's fields (the dataset must be closed).
    void SetDataSet(TDataSet* dataSet);

    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
    void SetCalculated(bool calculated) { SetFieldKind(calculated ? fkCalculated : fkData); }
    bool Lookup() const { return FFieldKind == fkLookup; }
    // Characters of a text field, bytes of a binary field; 0 for the others.
    int Size() const { return FSize; }
    void SetSize(int size);
    // 1-based column number in the dataset's data; 0 for calculated and lookup fields.
    int FieldNo() const { return FFieldNo; }
    // Position among the dataset's fields, from 0.
    int Index() const;
    // "Table.Column" of the base column when the engine knows it.
    const QString& Origin() const { return FOrigin; }
    void SetOrigin(const QString& origin) { FOrigin = origin; }

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& label) { FDisplayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool Required() const { return FRequired; }
    void SetRequired(bool required) { FRequired = required; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a) { FAlignment = a; }
    const QString& EditMask() const { return FEditMask; }
    void SetEditMask(const QString& mask) { FEditMask = mask; }
    // Picture for the displayed text (numbers: FormatFloat; dates: FormatDateTime); empty for the
    // default text.
    const QString& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& format) { FDisplayFormat = format; }
    // Picture for the text being edited (numbers only).
    const QString& EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString& format) { FEditFormat = format; }
    // Value given to the field of every new record (a constant: a number, a quoted text, True/False).
    const QString& DefaultExpression() const { return FDefaultExpression; }
    void SetDefaultExpression(const QString& expression) { FDefaultExpression = expression; }
    // Whether the field is part of the key by which the dataset posts (set when it opens).
    bool IsKeyField() const { return FIsKeyField; }

    // Lookup fields: the value is LookupResultField of the LookupDataSet record whose LookupKeyFields
    // equal this dataset's KeyFields.
    TDataSet* LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* dataSet) { FLookupDataSet = dataSet; }
    const QString& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& fields) { FKeyFields = fields; }
    const QString& LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString& fields) { FLookupKeyFields = fields; }
    const QString& LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString& field) { FLookupResultField = field; }

    // The value of the current record, Null when empty. Dates are day counts (TDateTime).
    Variant Value() const;
    void SetValue(const Variant& value);
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& value) { SetValue(value); }
    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& value);
    bool IsNull() const;
    void Clear();

    // The current value as the record holds it, for the writers of large files that format values
    // themselves without a QString each: a number, a Boolean, or the bytes of a text of plain ASCII
    // characters read from the database (valid until the dataset moves or changes the record). Any
    // other value (a text of other characters, binary data, a value boxed at run time) is Other: ask
    // AsString and its kin for it.
    struct TRawValue {
        enum TKind { Null, Integer, Float, Boolean, Ascii, Other };
        TKind Kind = Null;
        qint64 I = 0;
        double D = 0;
        const char* P = nullptr;
        qsizetype Len = 0;
    };
    TRawValue RawValue() const;

    // The text for editing (EditFormat, OnGetText) and the text shown (DisplayFormat, OnGetText).
    QString Text() const;
    void SetText(const QString& text);
    QString DisplayText() const;

    // The value before the pending edit (the stored record's value); the current value otherwise.
    Variant OldValue() const;
    // The value of the record being edited or inserted.
    Variant NewValue() const { return Value(); }
    // True when the dataset can be modified and the field is neither read-only nor calculated.
    bool CanModify() const;
    bool IsBlob() const { return IsBlobType(FDataType); }
    // Asks the controls linked to the field to take the focus.
    void FocusControl();
    // Copies the value of another field.
    void AssignValue(const Variant& value) { SetValue(value); }

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // --- used by the dataset ----------------------------------------------------------------------
    // Slot of the field in a record of its dataset.
    int Offset() const { return FOffset; }
    void Bind(int fieldNo, int offset) { FFieldNo = fieldNo, FOffset = offset; }
    void SetKeyField(bool key) { FIsKeyField = key; }
    // Whether the dataset created the field itself (and frees it when it closes).
    bool IsDynamic() const { return FDynamic; }
    void SetDynamic(bool dynamic) { FDynamic = dynamic; }
    // Sets the value without the checks of a user edit (used while calculating and loading).
    void SetRawValue(const Variant& value);
    // The type this field class holds; the dataset uses it to match persistent fields.
    void SetDataType(TFieldType type) { FDataType = type; }

protected:
    TField(TComponent* owner, TFieldType type, int size = 0);
    // The text of a stored (non-null) value: for display or for editing and AsString.
    virtual QString FormatValue(const Variant& raw, bool displayText) const;
    // The stored value for a text given to the field (empty text is Null).
    virtual Variant ParseText(const QString& text) const;
    // The stored value for any value given to the field.
    virtual Variant ToStorage(const Variant& value) const;
    // Whether the field checks its values against a range (ToStorage must then see every value).
    virtual bool HasValueRange() const { return false; }

private:
    const TSlot* Slot() const;
    void Store(const Variant& value);

    TDataSet* FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    int FSize = 0;
    int FFieldNo = 0;
    int FOffset = -1;
    QString FOrigin;
    QString FDisplayLabel;
    int FDisplayWidth = 0;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    bool FIsKeyField = false;
    bool FDynamic = false;
    TAlignment FAlignment = taLeftJustify;
    QString FEditMask;
    QString FDisplayFormat;
    QString FEditFormat;
    QString FDefaultExpression;
    TDataSet* FLookupDataSet = nullptr;
    QString FKeyFields;
    QString FLookupKeyFields;
    QString FLookupResultField;
};

// The typed kinds of field. Each stores its values as ConvertToFieldType gives them; the classes
// carry the few properties of their kind and let callers test a field's kind with dynamic_cast.
class TStringField : public TField {
public:
    QString ClassName() const override { return QStringLiteral("TStringField"); }
    explicit TStringField(TComponent* owner = nullptr) : TField(owner, ftString, 20) {}
    bool FixedChar() const { return FFixedChar; }
    void SetFixedChar(bool fixed) { FFixedChar = fixed; }

protected:
    TStringField(TComponent* owner, TFieldType type, int size) : TField(owner, type, size) {}

private:
    bool FFixedChar = false;
};

class TWideStringField : public TStringField {
public:
    QString ClassName() const override { return QStringLiteral("TWideStringField"); }
    explicit TWideStringField(TComponent* owner = nullptr) : TStringField(owner, ftWideString, 20) {}
};

class TGuidField : public TStringField {
public:
    QString ClassName() const override { return QStringLiteral("TGuidField"); }
    explicit TGuidField(TComponent* owner = nullptr) : TStringField(owner, ftGuid, 38) {}
};

class TNumericField : public TField {
protected:
    TNumericField(TComponent* owner, TFieldType type) : TField(owner, type)
    {
        SetAlignment(taRightJustify);
    }
};

class TIntegerField : public TNumericField {
public:
    QString ClassName() const override { return QStringLiteral("TIntegerField"); }
    explicit TIntegerField(TComponent* owner = nullptr) : TNumericField(owner, ftInteger) {}
    int MinValue() const { return FMinValue; }
    void SetMinValue(int v) { FMinValue = v; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v) { FMaxValue = v; }

protected:
    TIntegerField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}
    Variant ToStorage(const Variant& value) const override;
    bool HasValueRange() const override { return FMinValue != 0 || FMaxValue != 0; }

private:
    int FMinValue = 0;
    int FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
public:
    QString ClassName() const override { return QStringLiteral("TSmallintField"); }
    explicit TSmallintField(TComponent* owner = nullptr) : TIntegerField(owner, ftSmallint) {}
};

class TWordField : public TIntegerField {
public:
    QString ClassName() const override { return QStringLiteral("TWordField"); }
    explicit TWordField(TComponent* owner = nullptr) : TIntegerField(owner, ftWord) {}
};

// A counter: the database gives its value when the record is first posted.
class TAutoIncField : public TIntegerField {
public:
    QString ClassName() const override { return QStringLiteral("TAutoIncField"); }
    explicit TAutoIncField(TComponent* owner = nullptr) : TIntegerField(owner, ftAutoInc) {}
};

class TLargeintField : public TNumericField {
public:
    QString ClassName() const override { return QStringLiteral("TLargeintField"); }
    explicit TLargeintField(TComponent* owner = nullptr) : TNumericField(owner, ftLargeint) {}
};

class TFloatField : public TNumericField {
public:
    QString ClassName() const override { return QStringLiteral("TFloatField"); }
    explicit TFloatField(TComponent* owner = nullptr) : TNumericField(owner, ftFloat) {}
    // Shown in the currency format when no DisplayFormat is given.
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool currency) { FCurrency = currency; }
    // Significant digits of the default text.
    int Precision() const { return FPrecision; }
    void SetPrecision(int precision) { FPrecision = precision; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double v) { FMinValue = v; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double v) { FMaxValue = v; }

protected:
    TFloatField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}
    QString FormatValue(const Variant& raw, bool displayText) const override;
    Variant ToStorage(const Variant& value) const override;
    bool HasValueRange() const override { return FMinValue != 0 || FMaxValue != 0; }

private:
    bool FCurrency = false;
    int FPrecision = 15;
    double FMinValue = 0;
    double FMaxValue = 0;
};

class TCurrencyField : public TFloatField {
public:
    QString ClassName() const override { return QStringLiteral("TCurrencyField"); }
    explicit TCurrencyField(TComponent* owner = nullptr) : TFloatField(owner, ftCurrency)
    {
        SetCurrency(true);
    }
};

class TBCDField : public TFloatField {
public:
    QString ClassName() const override { return QStringLiteral("TBCDField"); }
    explicit TBCDField(TComponent* owner = nullptr) : TFloatField(owner, ftBCD) {}
};

class TBooleanField : public TField {
public:
    QString ClassName() const override { return QStringLiteral("TBooleanField"); }
    explicit TBooleanField(TComponent* owner = nullptr) : TField(owner, ftBoolean) {}
    // The texts for true and false, separated by ";" ("Yes;No"); "True;False" when empty.
    const QString& DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const QString& values) { FDisplayValues = values; }

protected:
    QString FormatValue(const Variant& raw, bool displayText) const override;
    Variant ParseText(const QString& text) const override;

private:
    QString FDisplayValues;
};

class TDateTimeField : public TField {
public:
    QString ClassName() const override { return QStringLiteral("TDateTimeField"); }
    explicit TDateTimeField(TComponent* owner = nullptr) : TField(owner, ftDateTime) {}

protected:
    TDateTimeField(TComponent* owner, TFieldType type) : TField(owner, type) {}
    QString FormatValue(const Variant& raw, bool displayText) const override;
    Variant ParseText(const QString& text) const override;
};

class TDateField : public TDateTimeField {
public:
    QString ClassName() const override { return QStringLiteral("TDateField"); }
    explicit TDateField(TComponent* owner = nullptr) : TDateTimeField(owner, ftDate) {}
};

class TTimeField : public TDateTimeField {
public:
    QString ClassName() const override { return QStringLiteral("TTimeField"); }
    explicit TTimeField(TComponent* owner = nullptr) : TDateTimeField(owner, ftTime) {}
};

class TBytesField : public TField {
public:
    QString ClassName() const override { return QStringLiteral("TBytesField"); }
    explicit TBytesField(TComponent* owner = nullptr) : TField(owner, ftBytes, 16) {}

protected:
    TBytesField(TComponent* owner, TFieldType type, int size) : TField(owner, type, size) {}
};

class TVarBytesField : public TBytesField {
public:
    QString ClassName() const override { return QStringLiteral("TVarBytesField"); }
    explicit TVarBytesField(TComponent* owner = nullptr) : TBytesField(owner, ftVarBytes, 16) {}
};

class TBlobField : public TField {
public:
    QString ClassName() const override { return QStringLiteral("TBlobField"); }
    explicit TBlobField(TComponent* owner = nullptr) : TField(owner, ftBlob) {}
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;
    int BlobSize() const { return AsBytes().size(); }

protected:
    TBlobField(TComponent* owner, TFieldType type) : TField(owner, type) {}
};

class TMemoField : public TBlobField {
public:
    QString ClassName() const override { return QStringLiteral("TMemoField"); }
    explicit TMemoField(TComponent* owner = nullptr) : TBlobField(owner, ftMemo) {}

protected:
    TMemoField(TComponent* owner, TFieldType type) : TBlobField(owner, type) {}
};

class TFmtMemoField : public TMemoField {
public:
    QString ClassName() const override { return QStringLiteral("TFmtMemoField"); }
    explicit TFmtMemoField(TComponent* owner = nullptr) : TMemoField(owner, ftFmtMemo) {}
};

class TGraphicField : public TBlobField {
public:
    QString ClassName() const override { return QStringLiteral("TGraphicField"); }
    explicit TGraphicField(TComponent* owner = nullptr) : TBlobField(owner, ftGraphic) {}
};

// A new field of the class that holds the type (TIntegerField for ftInteger, TMemoField for ftMemo).
TField* CreateFieldOfType(TFieldType type, TComponent* owner, int size = 0);

// The fields of a dataset, in their order.
class TFields {
public:
    int Count() const { return int(FList.size()); }
    TField* Fields(int index) const;
    TField* operator[](int index) const { return Fields(index); }
    // The field of that name (compared without case), or nullptr.
    TField* FindField(const QString& name) const;
    TField* FindField(const char* name) const { return FindField(name, qsizetype(std::char_traits<char>::length(name))); }
    // A name of length characters (UTF-8), as the name literals of the callers give it. Callers name
    // fields with literals, so the same address comes again and again: the field last found for an
    // address is kept (two places per address) with a copy of the name, checked each time, so that a
    // buffer used again for another name never finds the wrong field.
    TField* FindField(const char* name, qsizetype length) const
    {
        if (!FNameCache)
            return FindFieldMissed(name, length);
        const size_t slot = size_t((quint64(reinterpret_cast<quintptr>(name)) * 0x9E3779B97F4A7C15ull) >> 58) & ~size_t(1);
        const NameCacheEntry* e = &FNameCache[slot];
        if (e->Address != name && (++e)->Address != name)
            return FindFieldMissed(name, length);
        if (e->Length != length)
            return FindFieldMissed(name, length);
        for (qsizetype i = 0; i < length; ++i)
            if (e->Key[i] != name[i])
                return FindFieldMissed(name, length);
        return e->Field;
    }
    // As FindField; a missing field raises EDatabaseError "<dataset>: Field '<name>' not found".
    TField* FieldByName(const QString& name) const;
    TField* FieldByNumber(int fieldNo) const;
    int IndexOf(const TField* field) const;
    void GetFieldNames(QStringList& list) const;
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

    // --- used by the dataset ----------------------------------------------------------------------
    explicit TFields(TDataSet* owner) : FOwner(owner) {}
    void Add(TField* field);
    void Remove(TField* field);
    void Clear() { FList.clear(), FHash.clear(); }
    void Rehash();

private:
    TField* Find(const QChar* name, int length) const;
    TField* FindLatin1(const char* name, int length) const;
    TField* FindFieldUncached(const char* name, qsizetype length) const;
    // Looks the name up and keeps it in the cache of name addresses.
    TField* FindFieldMissed(const char* name, qsizetype length) const;
    TDataSet* FOwner;
    std::vector<TField*> FList;
    // Open-addressed table of field indexes by case-folded name hash (rebuilt when fields change).
    std::vector<int> FHash;
    // The fields last found by the address of a name literal (checked against the name each time).
    static constexpr int NameCacheSize = 64;
    struct NameCacheEntry {
        const char* Address = nullptr;
        TField* Field = nullptr;
        qsizetype Length = 0;
        char Key[24] = {}; // the name as it was asked for, to check the address still holds it
    };
    // Made at the first lookup by name: most datasets a program declares are never read by name, and
    // the table is 3 KB.
    mutable std::unique_ptr<NameCacheEntry[]> FNameCache;
    void ClearNameCache() const;
};

// Attributes of a field definition.
enum TFieldAttribute { faHiddenCol = 1, faReadonly = 2, faRequired = 4, faLink = 8, faUnNamed = 16, faFixed = 32 };

// The description of one column of a dataset: what the dataset found in the data, or what a caller
// declares before creating an in-memory table.
class TFieldDef {
public:
    TFieldDef() = default;
    TFieldDef(const QString& name, TFieldType type, int size = 0, bool required = false)
        : Name(name), DataType(type), Size(size), Required(required)
    {
    }
    virtual ~TFieldDef() = default;
    TFieldDef(const TFieldDef&) = default;
    TFieldDef& operator=(const TFieldDef&) = default;
    TFieldDef(TFieldDef&&) noexcept = default;
    TFieldDef& operator=(TFieldDef&&) noexcept = default;

    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
    int Precision = 0;
    int FieldNo = 0;
    int Attributes = 0;
    // The column's default value as the database declares it (a constant text), empty when none.
    QString DefaultValue;
    // "Table.Column" of the base column, when known; whether the column belongs to the key of the
    // table it comes from; whether it can be written through the dataset.
    QString Origin;
    bool InKey = false;
    bool ReadOnly = false;

    // A new field of the definition's type owned by the owner (its dataset unset).
    TField* CreateField(TComponent* owner) const;
};

// Raises EDatabaseError "<kind> '<name>' not found".
[[noreturn]] void RaiseDefinitionNotFound(const char* kind, const QString& name);

// The owned, named definitions of a dataset (fields or indexes), found by name without case.
template <class Def>
class TDefList {
public:
    TDefList(TDataSet* dataSet, const char* kind) : FDataSet(dataSet), FKind(kind) {}
    int Count() const { return int(FItems.size()); }
    Def* Items(int index) const { return FItems.at(size_t(index)).get(); }
    Def* operator[](int index) const { return Items(index); }
    // Empties the list; the definitions are kept to be given out again by the next additions.
    void Clear()
    {
        for (auto& d : FItems)
            FSpare.push_back(std::move(d));
        FItems.clear();
    }
    int IndexOf(const QString& name) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    // Raises EDatabaseError when missing.
    Def* Find(const QString& name) const
    {
        const int i = IndexOf(name);
        if (i < 0)
            RaiseDefinitionNotFound(FKind, name);
        return Items(i);
    }
    void GetItemNames(QStringList& list) const
    {
        list.clear();
        for (const auto& d : FItems)
            list << d->Name;
    }
    void Assign(const TDefList& other)
    {
        if (&other == this)
            return;
        FItems.clear();
        for (const auto& d : other.FItems)
            FItems.push_back(std::make_unique<Def>(*d));
    }

protected:
    // A definition of the given values added at the end: one that Clear kept, else a new one.
    template <class... Args>
    Def* Append(Args&&... args)
    {
        if (FSpare.empty()) {
            FItems.push_back(std::make_unique<Def>(std::forward<Args>(args)...));
        } else {
            FItems.push_back(std::move(FSpare.back()));
            FSpare.pop_back();
            *FItems.back() = Def(std::forward<Args>(args)...);
        }
        return FItems.back().get();
    }

    TDataSet* FDataSet;
    const char* FKind;
    std::vector<std::unique_ptr<Def>> FItems;
    std::vector<std::unique_ptr<Def>> FSpare;
};

class TFieldDefs : public TDefList<TFieldDef> {
public:
    explicit TFieldDefs(TDataSet* dataSet = nullptr) : TDefList(dataSet, "Field") {}
    TFieldDef* Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    TFieldDef* AddFieldDef();
    // Reads the definitions from the dataset's data without opening it.
    void Update();
    TDataSet* DataSet() const { return FDataSet; }
};

enum TIndexOption {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
    ixExpression = 16,
    ixNonMaintained = 32,
};
using TIndexOptions = int;

// One index of a table: its name, its fields separated by ";" and its options.
class TIndexDef {
public:
    TIndexDef() = default;
    TIndexDef(const QString& name, const QString& fields, TIndexOptions options)
        : Name(name), Fields(fields), Options(options)
    {
    }
    QString Name;
    QString Fields;
    TIndexOptions Options = 0;
    QString DescFields;
    QString CaseInsFields;
    QString Expression;
};

class TIndexDefs : public TDefList<TIndexDef> {
public:
    explicit TIndexDefs(TDataSet* dataSet = nullptr) : TDefList(dataSet, "Index") {}
    TIndexDef* Add(const QString& name, const QString& fields, TIndexOptions options);
    TIndexDef* AddIndexDef();
    // The index whose leading fields are the given fields (";"-separated), or nullptr.
    TIndexDef* GetIndexForFields(const QString& fields, bool caseInsensitive) const;
    // Reads the table's indexes from the database.
    void Update();
};

// Splits a list of field names separated by ";" (blanks around the names removed, empty names
// dropped).
QStringList SplitFieldNames(const QString& fields);
