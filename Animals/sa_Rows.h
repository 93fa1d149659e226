#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>

// Small helpers of the register's units for reading rows and binding values.
namespace SaRows {

// Null for an empty text, as the register stores texts that were not given.
inline Variant NullOrText(const QString& text)
{
    return text.isEmpty() ? Variant() : Variant(text);
}

// The text read as a whole number; 0 when it is not one.
inline int IntOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

inline int IntOr(TkxQuery* q, const char* field, int otherwise)
{
    TField* f = q->FieldByName(field);
    return f->IsNull() ? otherwise : f->AsInteger();
}

inline QString TextOf(TkxQuery* q, const char* field)
{
    TField* f = q->FieldByName(field);
    return f->IsNull() ? QString() : f->AsString();
}

inline bool FlagOf(TkxQuery* q, const char* field)
{
    TField* f = q->FieldByName(field);
    return !f->IsNull() && f->AsBoolean();
}

} // namespace SaRows
