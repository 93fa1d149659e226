#pragma once

#include "Shared/db/BatchNoTracking.h"

#include <vector>

// The program's batch-number tracking flags as a test found them, put back when it ends: a test whose
// settings dialog reloads them leaves the next test the flags it found.
class TKeptBatchNoTracking {
public:
    TKeptBatchNoTracking()
    {
        for (TMandatoryTracking* flag : Flags())
            FKept.push_back(flag->Mandatory);
    }
    ~TKeptBatchNoTracking()
    {
        const std::vector<TMandatoryTracking*> flags = Flags();
        for (size_t i = 0; i < flags.size(); ++i)
            flags[i]->Mandatory = FKept[i];
    }
    TKeptBatchNoTracking(const TKeptBatchNoTracking&) = delete;
    TKeptBatchNoTracking& operator=(const TKeptBatchNoTracking&) = delete;

private:
    static std::vector<TMandatoryTracking*> Flags()
    {
        TInventoryBatchNoTracking& t = InvBatchNoTracking();
        std::vector<TMandatoryTracking*> flags{&t};
        for (const auto& child : t.Children())
            flags.push_back(child.first);
        return flags;
    }
    std::vector<bool> FKept;
};
