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

// The handlers the module binds to its datasets' fields. Display texts apply when the display text is
// asked for (displayText), unless said otherwise.
// Inventory: Unit is the crop variety's purchase unit, else the sundry's or the other consumable's.
void InventoryRecordsCalcFields(TDataSet* dataSet);
// The quantity, then a blank and the unit.
void InventoryRecordsQuantityGetText(TField* field, QString& text, bool displayText);
// The cost as money, " / " and the unit, when both are there.
void InventoryRecordsCostGetText(TField* field, QString& text, bool displayText);
// A machine's or manual task's cost basis by its letter ("A" per area, ...).
void WorkListWorkCostTypeGetText(TField* field, QString& text, bool displayText);
// The operation's own caption for the built-in machinery operations.
void WorkListOperationGetText(TField* field, QString& text, bool displayText);
// A machine's name: the plain text of the value.
void MachinesMethodGetText(TField* field, QString& text, bool displayText);
// Empty for no date (display and edit).
void LabrListCertificationExpiryDateGetText(TField* field, QString& text, bool displayText);
// The chemical type's description by its letter; the edit text is empty.
void ChemListChemicalTypeGetText(TField* field, QString& text, bool displayText);
// "Yes" or "No" for a staff member's permanence.
void AllLabrRecsPermanentGetText(TField* field, QString& text, bool displayText);
// Before opening: the business-unit column hidden (the server editions show it again after opening).
void WorkListBeforeOpen(TDataSet* dataSet);
void ManualTasksBeforeOpen(TDataSet* dataSet);
void LabrListBeforeOpen(TDataSet* dataSet);
// The blocked column of contacts only for the farming company.
void VendorsAndCustomersBeforeOpen(TDataSet* dataSet);
// The capital-project columns in the server editions, the in-use and updated columns otherwise.
void ProjectsBeforeOpen(TDataSet* dataSet);
