#pragma once

#include "Shared/db/DataModule.h"

// The livestock browse module: the read-only queries of the livestock views (mob lists, stocked
// paddocks, categories and numbers, treatments and feeds, withholding periods, wool, NLIS
// reconciliation, losses and negative stock numbers) that report forms and the data browser use by
// name.
class TLSBrowse : public TDataModule {
public:
    explicit TLSBrowse(TComponent* owner);

protected:
    void DressField(TDataSet* dataSet, TField* field) override;
};

// The livestock browse module while it exists, else nullptr.
TLSBrowse* LSBrowse();
