#pragma once

#include "Shared/db/DataModule.h"

// The browse module: the read-only queries of crop, paddock, consumable, machinery, labour, inventory,
// test and master-list views that report forms, list forms and the data browser use by name. After a
// crosstab of test or monitoring results opens, its numbered columns are labelled with the item names
// of their master list, key columns hidden and every field made read-only; after any query opens,
// labels are localised and client columns hidden. Machinery costs, water-use efficiency and inventory
// units are calculated fields.
//
// Tags 100 to 110 mark the crosstabs whose columns are named by master-list IDs.
class TBrowse : public TDataModule {
public:
    explicit TBrowse(TComponent* owner);

    // The dressing of a query after it opens (the after-open handler of most queries).
    void DatasetAfterOpen(TDataSet* dataSet);

protected:
    void DressField(TDataSet* dataSet, TField* field) override;

private:
    void CreateQueries();
    void AttachHandlers();
};

// The browse module while it exists, else nullptr.
TBrowse* Browse();

// The master-list table whose item names label the columns of a tagged crosstab, and whether short
// names are used; empty for a query that is not one.
struct TCrosstabLabels {
    QString Table;
    bool ShortNames = true;
    bool HidesCropCode = false;
};
TCrosstabLabels CrosstabLabelsFor(const QString& queryName, int tag);

// The calculations of the machinery list and of the water-use efficiency query on one record.
void MachinesCalcFields(TDataSet* dataSet);
void WUEQryCalcFields(TDataSet* dataSet);
