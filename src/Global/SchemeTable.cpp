// The dataset side of schemes and of the styling component's saving keys.

#include "src/Global/SchemeTable.h"

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"

namespace SchemeTable {

bool ReadRecord(TDataSet* dataSet, const QString& schemeName, const QStringList& required, QVariantMap& values)
{
    dataSet->Open();
    if (!dataSet->Locate(QStringLiteral("SchemeName"), schemeName))
        dataSet->First();
    if (dataSet->IsEmpty())
        return false;
    for (const QString& name : required)
        dataSet->FieldByName(name);
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* f = dataSet->Fields().Fields(i);
        values.insert(f->FieldName(), f->IsNull() ? QVariant() : f->AsVariant());
    }
    return true;
}

void WriteRecord(TDataSet* dataSet, const QString& schemeName, const QStringList& required,
    const QList<QPair<QString, QVariant>>& values)
{
    dataSet->Open();
    if (dataSet->Locate(QStringLiteral("SchemeName"), schemeName, loCaseInsensitive)) {
        dataSet->Edit();
    } else {
        dataSet->Append();
        dataSet->FieldByName("SchemeName")->SetAsString(schemeName);
    }
    for (const auto& [name, value] : values) {
        TField* f = required.contains(name) ? dataSet->FieldByName(name) : dataSet->FindField(name);
        if (f)
            f->SetAsVariant(value);
    }
    dataSet->Post();
}

bool PostFirstEditingSource(TComponent* owner)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* source = dynamic_cast<TDataSource*>(owner->Components(i));
        if (!source || !source->DataSet())
            continue;
        const TDataSetState state = source->DataSet()->State();
        if (state == dsEdit || state == dsInsert) {
            source->DataSet()->Post();
            return true;
        }
    }
    return false;
}

} // namespace SchemeTable
