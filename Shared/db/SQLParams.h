#pragma once

#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <vector>

class TQuery;

// A value bound to a ":Name" parameter of an SQL text, never written into the text. The type decides
// how the value is stored when the value alone cannot tell (ftDate for a day count, ftBoolean for -1/0).
struct TSQLParam {
    QString Name;
    Variant Value;
    TFieldType Type = ftUnknown;
    TSQLParam(const QString& name, const Variant& value, TFieldType type = ftUnknown)
        : Name(name), Value(value), Type(type)
    {
    }
    TSQLParam(const char* name, const Variant& value, TFieldType type = ftUnknown)
        : Name(SQLParamName(name)), Value(value), Type(type)
    {
    }
    // The name as a shared text: a statement's few parameter names are made once and shared by every
    // list that names them, where each list made its own copies.
    static QString SQLParamName(const char* name);
};
using TSQLParams = std::vector<TSQLParam>;

// Gives the query's parameters their values (parameters the list does not name keep theirs).
void BindSQLParams(TQuery* query, const TSQLParams& params);
