#include "Shared/db/DataModule.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"

TDataModule::TDataModule(TComponent* owner, const QString& className)
    : TComponent(owner)
    , FClassName(className)
{
    // The instance takes the unit's instance name: "TLists" is "Lists".
    SetName(className.startsWith(QLatin1Char('T')) ? className.mid(1) : className);
    SetGlobalDataModule(className, this);
}

TDataModule::~TDataModule()
{
    BeginDestroy();
    if (GlobalDataModule(FClassName) == this)
        SetGlobalDataModule(FClassName, nullptr);
    // The datasets close while the module's handlers can still run.
    for (TDataSet* ds : DataSets()) {
        try {
            ds->Close();
        } catch (...) {
        }
    }
}

TDataSet* TDataModule::FindDataSet(const QString& name) const
{
    return dynamic_cast<TDataSet*>(FindComponent(name));
}

TDataSet* TDataModule::DataSet(const QString& name) const
{
    if (TDataSet* ds = FindDataSet(name))
        return ds;
    throw EDatabaseError(QStringLiteral("%1: dataset %2 not found").arg(Name(), name));
}

TkxQuery* TDataModule::Query(const QString& name) const
{
    if (auto* q = dynamic_cast<TkxQuery*>(FindComponent(name)))
        return q;
    throw EDatabaseError(QStringLiteral("%1: query %2 not found").arg(Name(), name));
}

TkxTable* TDataModule::Table(const QString& name) const
{
    if (auto* t = dynamic_cast<TkxTable*>(FindComponent(name)))
        return t;
    throw EDatabaseError(QStringLiteral("%1: table %2 not found").arg(Name(), name));
}

QList<TDataSet*> TDataModule::DataSets() const
{
    QList<TDataSet*> list;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* ds = dynamic_cast<TDataSet*>(Components(i)))
            list << ds;
    return list;
}

void TDataModule::CloseDataSets()
{
    for (TDataSet* ds : DataSets())
        CloseDataset(ds);
}

void TDataModule::ChainEvent(TDataSetNotifyEvent& event, TDataSetNotifyEvent handler)
{
    if (!event) {
        event = std::move(handler);
        return;
    }
    event = [first = event, then = std::move(handler)](TDataSet* ds) {
        first(ds);
        then(ds);
    };
}

TkxQuery* TDataModule::AddQuery(const QString& name, const QString& sql, bool filterByID)
{
    auto* q = new TkxQuery(this);
    q->SetName(name);
    q->SetDatabaseName(TavLocalDBName);
    q->SetSQLText(sql);
    q->SetRequestLive(true);
    q->SetFilterByID(filterByID);
    return q;
}

TkxTable* TDataModule::AddTable(const QString& name, const QString& tableName, bool filterByID,
                                const QString& indexName, const QString& indexFieldNames)
{
    auto* t = new TkxTable(this);
    t->SetName(name);
    t->SetDatabaseName(TavLocalDBName);
    t->SetTableName(tableName);
    t->SetFilterByID(filterByID);
    // The engine knows a table's primary key ("pk_" and the table's name in the schema) as PrimaryKey.
    if (indexName.compare(QStringLiteral("pk_") + tableName, Qt::CaseInsensitive) == 0)
        t->SetIndexName(QStringLiteral("PrimaryKey"));
    else if (!indexName.isEmpty())
        t->SetIndexName(indexName);
    if (!indexFieldNames.isEmpty())
        t->SetIndexFieldNames(indexFieldNames);
    return t;
}

QString FieldComponentName(const TDataSet* dataSet, const QString& fieldName)
{
    const QString& dataSetName = dataSet->Name();
    QString name;
    name.reserve(dataSetName.size() + fieldName.size());
    name += dataSetName;
    for (const QChar c : fieldName) {
        const char16_t u = c.unicode();
        const bool kept = u < 0x80 ? (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                                   : c.isLetterOrNumber();
        if (kept)
            name += c;
    }
    return name;
}

TField* TDataModule::NewField(TDataSet* dataSet, const QString& name, TFieldType type, int size)
{
    TField* f = CreateFieldOfType(type, this, size);
    f->SetName(FieldComponentName(dataSet, name));
    f->SetFieldName(name);
    if (IsStringType(type))
        f->SetSize(size);
    f->SetDisplayLabel(LabelFor(name));
    return f;
}

void TDataModule::DeclareFields(TDataSet* dataSet, const QString& fields)
{
    for (const QStringView item : QStringView(fields).tokenize(u';', Qt::SkipEmptyParts)) {
        // "Name[:Kind[:Flags[:...]]]"
        QStringView parts[3];
        int count = 0;
        for (const QStringView part : item.trimmed().tokenize(u':')) {
            if (count < 3)
                parts[count] = part;
            ++count;
        }
        const QString name = parts[0].toString();
        const QStringView kind = count > 1 ? parts[1] : QStringView(u"S");
        const QStringView flags = parts[2];
        const int size = kind.size() > 1 ? kind.mid(1).toInt() : 0;
        TFieldType type = ftString;
        bool currency = false;
        switch (kind.isEmpty() ? 'S' : kind.at(0).toLatin1()) {
        case 'S': type = ftString; break;
        case 'M': type = ftMemo; break;
        case 'I': type = ftInteger; break;
        case 'N': type = ftSmallint; break;
        case 'F': type = ftFloat; break;
        case 'C': type = ftFloat; currency = true; break;
        case 'B': type = ftBoolean; break;
        case 'D': type = ftDateTime; break;
        default: throw EDatabaseError(QStringLiteral("%1: unknown field kind %2").arg(Name(), item.toString()));
        }
        TField* f = NewField(dataSet, name, type, type == ftString ? (size > 0 ? size : 255) : size);
        if (auto* fl = dynamic_cast<TFloatField*>(f))
            fl->SetCurrency(currency);
        f->SetVisible(!flags.contains(QLatin1Char('H')));
        f->SetReadOnly(flags.contains(QLatin1Char('R')));
        f->SetDataSet(dataSet);
    }
}

TField* TDataModule::DeclareLookup(TDataSet* dataSet, const QString& name, TFieldType type, int size,
                                   TDataSet* lookupDataSet, const QString& keyFields, const QString& lookupKeyFields,
                                   const QString& resultField, bool visible)
{
    TField* f = NewField(dataSet, name, type, size);
    f->SetFieldKind(fkLookup);
    f->SetLookupDataSet(lookupDataSet);
    f->SetKeyFields(keyFields);
    f->SetLookupKeyFields(lookupKeyFields);
    f->SetLookupResultField(resultField);
    f->SetVisible(visible);
    f->SetDataSet(dataSet);
    return f;
}

TField* TDataModule::DeclareCalculated(TDataSet* dataSet, const QString& name, TFieldType type, int size,
                                       bool internal)
{
    TField* f = NewField(dataSet, name, type, size);
    f->SetFieldKind(internal ? fkInternalCalc : fkCalculated);
    f->SetDataSet(dataSet);
    return f;
}

void TDataModule::DeclareFieldsFromColumns(TDataSet* dataSet)
{
    FFromColumns.insert(dataSet);
    // First in the chain, so that the dataset's own handlers find its fields.
    TDataSetNotifyEvent own = std::move(dataSet->BeforeOpen);
    dataSet->BeforeOpen = [this](TDataSet* ds) { MakeFieldsFromColumns(ds); };
    if (own)
        ChainEvent(dataSet->BeforeOpen, std::move(own));
}

void TDataModule::PrepareFields(TDataSet* dataSet)
{
    MakeFieldsFromColumns(dataSet);
}

void TDataModule::MakeFieldsFromColumns(TDataSet* dataSet)
{
    if (!FFromColumns.contains(dataSet))
        return;
    dataSet->FieldDefs().Clear();
    dataSet->UpdateFieldDefs();
    // Fields the module declared before (calculated and lookup ones) follow the columns.
    QList<TField*> declared;
    for (int i = 0; i < dataSet->Fields().Count(); ++i)
        declared << dataSet->Fields().Fields(i);
    for (TField* f : declared)
        f->SetDataSet(nullptr);
    const bool table = dynamic_cast<TkxTable*>(dataSet) != nullptr;
    for (int i = 0; i < dataSet->FieldDefs().Count(); ++i) {
        const TFieldDef& def = *dataSet->FieldDefs().Items(i);
        bool taken = false;
        for (TField* f : declared)
            taken = taken || f->FieldName().compare(def.Name, Qt::CaseInsensitive) == 0;
        if (taken)
            continue;
        // A table gives 32-bit integer fields for 64-bit columns, as the table class does.
        const TFieldType type = table && def.DataType == ftLargeint ? ftInteger : def.DataType;
        TField* f = NewField(dataSet, def.Name, type, def.Size);
        f->SetRequired(false);
        f->SetDataSet(dataSet);
        DressField(dataSet, f);
    }
    for (TField* f : declared) {
        f->SetDataSet(dataSet);
        DressField(dataSet, f);
    }
    FFromColumns.remove(dataSet);
}

void TDataModule::KeepToCurrentClient(TDataSet* dataSet)
{
    dataSet->SetOnFilterRecord([](TDataSet* ds, bool& accept) {
        const TField* client = ds->FindField("ClientID");
        accept = !client || client->AsInteger() == CurrentClientID();
    });
    dataSet->SetFiltered(true);
}

void TDataModule::AddDesignSQL(TStringList& list, TkxQuery* query)
{
    // A text still to be made is kept as its making, so that the design text is made only when asked for.
    if (const std::function<QString()>& make = query->TextStillToMake())
        list.AddObject(query->Name(), new TRecSQL(make));
    else
        list.AddObject(query->Name(), new TRecSQL(query->Text()));
}
