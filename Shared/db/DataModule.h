#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/StringList.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <utility>

class TField;

// The SQL text a record query was designed with, kept so that code which narrows the query can put
// the design text back before narrowing it again.
class TRecSQL : public TObject {
public:
    explicit TRecSQL(const QString& sql) : FSQL(sql) {}
    // A design text made when first asked for (that of a query whose text is made so).
    explicit TRecSQL(std::function<QString()> make) : FMake(std::move(make)) {}
    const QString& SQL() const
    {
        if (FMake)
            FSQL = std::exchange(FMake, nullptr)();
        return FSQL;
    }

private:
    mutable QString FSQL;
    mutable std::function<QString()> FMake;
};

// The base of the program's global data modules: a component that owns the datasets of the current
// client dataset (and the connections of the lists module), one instance per class for the whole run.
// Creating a module registers it under its class name (GlobalDataModule), freeing it unregisters it.
// Its datasets are found by their component names; each runs on the current dataset's connection
// ("TavLocal") with the settings the program's descriptions give every table and query.
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner, const QString& className);
    ~TDataModule() override;
    QString ClassName() const override { return FClassName; }

    // The dataset of that component name (nullptr when the module has none).
    TDataSet* FindDataSet(const QString& name) const;
    // The same, raising EDatabaseError "<module>: dataset <name> not found" when missing or of
    // another kind.
    TDataSet* DataSet(const QString& name) const;
    TkxQuery* Query(const QString& name) const;
    TkxTable* Table(const QString& name) const;
    // Every dataset of the module, in component order.
    QList<TDataSet*> DataSets() const;
    // Closes every dataset of the module (errors are shown, CloseDataset).
    void CloseDataSets();

    // A handler to run after those a dataset's event already has.
    static void ChainEvent(TDataSetNotifyEvent& event, TDataSetNotifyEvent handler);
    // Makes the field objects of a dataset that takes them from its columns now, before it first
    // opens (its connection must open); nothing for the other datasets.
    void PrepareFields(TDataSet* dataSet);

protected:
    // A live query on the current dataset with the program's settings: RequestLive on, the six
    // engine options off, FilterByID as given.
    TkxQuery* AddQuery(const QString& name, const QString& sql, bool filterByID);
    // A table of the current dataset; indexName orders it, indexFieldNames is only stored.
    TkxTable* AddTable(const QString& name, const QString& tableName, bool filterByID,
                       const QString& indexName = QString(), const QString& indexFieldNames = QString());

    // Fields declared by the module. The text lists "Name:Type[Size][:flags]" items separated by
    // ";": types S text (no size: 255), M memo, I integer, N small integer, F float, C currency
    // float, B Boolean, D date-time; flags H hidden, R read-only. Fields are named after the dataset
    // and the field, labelled as the module labels them (LabelFor).
    void DeclareFields(TDataSet* dataSet, const QString& fields);
    // A lookup field: resultField of the lookup dataset's record whose lookupKeyFields equal this
    // dataset's keyFields.
    TField* DeclareLookup(TDataSet* dataSet, const QString& name, TFieldType type, int size, TDataSet* lookupDataSet,
                          const QString& keyFields, const QString& lookupKeyFields, const QString& resultField,
                          bool visible = true);
    // A calculated field, filled by the dataset's OnCalcFields.
    TField* DeclareCalculated(TDataSet* dataSet, const QString& name, TFieldType type, int size = 0,
                              bool internal = false);
    // The dataset's field objects are made from its columns when it first opens (and kept from then
    // on), before its own before-open handlers run; declared calculated and lookup fields follow
    // them. DressField sees each field made.
    void DeclareFieldsFromColumns(TDataSet* dataSet);
    // Keeps the dataset to the rows of the current client (those whose ClientID is the current
    // client ID; all rows when it has no ClientID column), through its record filter.
    static void KeepToCurrentClient(TDataSet* dataSet);

    // The display label of a declared field (the field name unless the module labels otherwise).
    virtual QString LabelFor(const QString& fieldName) const { return fieldName; }
    // Settings of a field made from the columns: visibility, labels, formats, handlers.
    virtual void DressField(TDataSet* dataSet, TField* field) { (void)dataSet, (void)field; }

    // A list of the design SQL of the module's queries, by name, each with its TRecSQL (which
    // queries is the module's choice); the list owns its objects.
    void AddDesignSQL(TStringList& list, TkxQuery* query);

private:
    TField* NewField(TDataSet* dataSet, const QString& name, TFieldType type, int size);
    void MakeFieldsFromColumns(TDataSet* dataSet);

    QString FClassName;
    QSet<TDataSet*> FFromColumns;
};

// Name of the field object of a dataset's field: the dataset's name followed by the field's name,
// without the characters a component name cannot hold.
QString FieldComponentName(const TDataSet* dataSet, const QString& fieldName);
