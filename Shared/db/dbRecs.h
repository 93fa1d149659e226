#pragma once

#include "Shared/db/DataModule.h"

// The records module: one live query per kind of paddock-activity record (chemical, fertiliser,
// irrigation, sundry, machinery, manual-task, sowing, harvest, other-harvest, monitoring, pasture and
// disease-assessment records), each joined to its farm, paddock, crop, variety, plan and project,
// with the crop totals, the paddock list, the paddock-season totals, the year allocations and the
// diary flags of a date. Callers narrow the record queries with WHERE conditions and put the design
// text back from the design SQL list first.
//
// Tags: 1 marks the shared tables (crop totals, paddock-season totals, year allocations, diary flags),
// 2 the record queries whose design text is kept.
class TRecs : public TDataModule {
public:
    explicit TRecs(TComponent* owner);
    ~TRecs() override;

    // The design SQL of the tag-2 queries, by component name (each item's object a TRecSQL).
    TStringList& DesignSQLList() { return FDesignSQL; }
    // The design text of a tag-2 query; empty for any other name.
    QString DesignSQL(const QString& queryName) const;

    // Field-change handlers for the fertiliser and chemical record forms: from the rate or cost the
    // total cost (rounded to cents); from the total units or total cost the rate. Each does nothing
    // while another of them runs.
    void RateChange(TField* sender);
    void CostChange(TField* sender);
    void TotUnitsChange(TField* sender);
    void TotCstChange(TField* sender);

protected:
    QString LabelFor(const QString& fieldName) const override { return fieldName + QLatin1Char(' '); }
    void DressField(TDataSet* dataSet, TField* field) override;

private:
    void CreateDataSets();
    void DataModuleCreate();
    void FertRecsCalcFields(TDataSet* dataSet);
    void SetTotalCost(TDataSet* dataSet);
    void SetRate(TDataSet* dataSet);

    TStringList FDesignSQL;
    bool FChanging = false;
};

// The records module while it exists, else nullptr.
TRecs* Recs();

// Closes the records module's datasets (only those of tag 1 when asked); nothing before the module
// exists.
void CloseRecsDatasets(bool onlyTagged);
