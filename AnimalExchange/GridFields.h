#pragma once

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"

#include <QString>

// The column grids' in-memory tables: their fields made, and a row's values read.
namespace GridFields {

template <class T> T* AddField(TMemTable* table, const char* name, int size = 0)
{
    auto* f = new T(table);
    f->SetFieldName(QString::fromLatin1(name));
    if (size > 0)
        f->SetSize(size);
    f->SetDataSet(table);
    return f;
}

// The field's text; empty when null or when there is no such field.
inline QString GridText(TDataSet* data, const char* name)
{
    TField* f = data->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

inline int GridNumber(TDataSet* data, const char* name)
{
    TField* f = data->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace GridFields
