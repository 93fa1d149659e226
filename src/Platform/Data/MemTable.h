#pragma once

#include "src/Platform/Data/DataSet.h"

#include <QString>
#include <memory>

class TDataSource;

// Options of TMemTable::LoadFromDataSet.
enum TMemTableCopyOption {
    mtcpoStructure = 1,  // take the source's fields (otherwise the table keeps its own)
    mtcpoAppend = 2,     // keep the records already held
    mtcpoCalculated = 4, // copy the values of calculated fields as data
    mtcpoLookup = 8,     // copy the values of lookup fields as data
};
using TMemTableCopyOptions = int;

// Options of TMemTable::SortOn.
enum TMemTableSortOption { mtcoCaseInsensitive = 1, mtcoDescending = 2 };
using TMemTableSortOptions = int;

// A table held in memory only: its fields come from FieldDefs (or persistent fields) or from another
// dataset, and it offers every dataset operation (editing, Locate, filters, bookmarks, master link,
// sorting). Nothing is written anywhere.
class TMemTable : public TDataSet {
public:
    QString ClassName() const override { return QStringLiteral("TMemTable"); }
    explicit TMemTable(TComponent* owner = nullptr);
    ~TMemTable() override;

    // Creates the fields from FieldDefs (or keeps the persistent fields) and opens the table empty.
    void CreateTable();
    // Removes every record.
    void EmptyTable();
    // Copies the visible records of the source (and, with mtcpoStructure or when the table has no
    // fields yet, its structure); the source's position is kept.
    void LoadFromDataSet(TDataSet* source, TMemTableCopyOptions options = mtcpoStructure);
    // Appends every record of the table to the destination dataset, fields matched by name.
    void SaveToDataSet(TDataSet* destination);
    // Takes the field definitions of the source (the table must be closed).
    void CopyStructure(TDataSet* source);
    // Sorts the records by the fields (names separated by ";").
    void SortOn(const QString& fieldNames, TMemTableSortOptions options = 0);
    // Keeps the records sorted by these fields (names separated by ";"); empty for insertion order.
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);

    // Master link: only the records whose DetailFields (IndexFieldNames when empty) equal the
    // master's MasterFields are visible.
    TDataSource* MasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* source);
    const QString& MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString& fields);
    const QString& DetailFields() const { return FDetailFields; }
    void SetDetailFields(const QString& fields);

protected:
    void InternalOpen() override;
    void InternalRefresh() override;

private:
    void ApplyLinks();
    QString FIndexFieldNames;
    TDataSource* FMasterSource = nullptr;
    QString FMasterFields;
    QString FDetailFields;
};
