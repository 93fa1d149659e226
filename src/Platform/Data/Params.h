#pragma once

#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <memory>
#include <vector>

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// A parameter of a query or stored procedure (":Name" in the SQL text). Its value always reaches the
// engine bound, never written into the SQL text. The As* setters also set the parameter's type.
class TParam {
public:
    TParam() = default;
    TParam(const QString& name, TFieldType type = ftUnknown, TParamType paramType = ptInput)
        : FName(name), FDataType(type), FParamType(paramType)
    {
    }

    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType type) { FParamType = type; }

    const Variant& Value() const { return FValue; }
    void SetValue(const Variant& value);
    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    void SetAsSmallInt(int value);
    void SetAsWord(int value);
    double AsFloat() const;
    void SetAsFloat(double value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QString AsMemo() const { return AsString(); }
    void SetAsMemo(const QString& value);
    QByteArray AsBlob() const;
    void SetAsBlob(const QByteArray& value);
    bool IsNull() const { return VarIsNull(FValue); }
    void Clear();
    // Whether a value was given (an unbound parameter of a detail query takes the master's field).
    bool Bound() const { return FBound; }
    void SetBound(bool bound) { FBound = bound; }
    // Takes the field's type and value.
    void AssignField(const TField* field);
    void AssignFieldValue(const TField* field, const Variant& value);
    void Assign(const TParam& other);

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptInput;
    Variant FValue;
    bool FBound = false;
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams& other) { Assign(other); }
    TParams& operator=(const TParams& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    int Count() const { return int(FItems.size()); }
    TParam* Items(int index) const { return FItems.at(size_t(index)).get(); }
    TParam* operator[](int index) const { return Items(index); }
    // The parameter of that name (without case); a missing one raises EDatabaseError
    // "Parameter '<name>' not found".
    TParam* ParamByName(const QString& name) const;
    TParam* FindParam(const QString& name) const;
    TParam* CreateParam(TFieldType type, const QString& name, TParamType paramType = ptInput);
    void AddParam(std::unique_ptr<TParam> param);
    void RemoveParam(TParam* param);
    void Clear() { FItems.clear(); }
    void Assign(const TParams& other);
    // Copies the values of the parameters of the same names.
    void AssignValues(const TParams& other);
    Variant ParamValues(const QString& name) const { return ParamByName(name)->Value(); }
    void SetParamValues(const QString& name, const Variant& value) { ParamByName(name)->SetValue(value); }
    // The names of the ":Name" parameters of a SQL text, in order of first appearance (texts in
    // quotes, #date# literals, comments and "::" are skipped); with create, rebuilds the list with
    // them, keeping the values of parameters that stay.
    QStringList ParseSQL(const QString& sql, bool create);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

// The ":Name" parameter names of a SQL text, in order of first appearance, each once.
QStringList ParseSqlParamNames(const QString& sql);
