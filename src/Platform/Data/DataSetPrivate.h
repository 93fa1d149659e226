#pragma once

// The record store behind TDataSet, shared by the dataset kinds of this library (not for callers).

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/FilterExpr.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// One record: its serial number (the bookmark) and its slots: the data values in field-definition
// order, then the values of the calculated and lookup fields. Allocated in one block.
struct TRecord {
    qint64 Serial = 0;
    int Count = 0;
    bool CalcValid = false;
    bool Pooled = false; // its memory belongs to a record pool
    Variant* Values() { return reinterpret_cast<Variant*>(this + 1); }
    const Variant* Values() const { return reinterpret_cast<const Variant*>(this + 1); }

    static size_t SizeFor(int count) { return sizeof(TRecord) + sizeof(Variant) * size_t(count); }
    static TRecord* Create(int count, void* memory = nullptr)
    {
        void* mem = memory ? memory : ::operator new(SizeFor(count));
        auto* r = new (mem) TRecord;
        r->Pooled = memory != nullptr;
        r->Count = count;
        Variant* v = r->Values();
        for (int i = 0; i < count; ++i)
            new (v + i) Variant();
        return r;
    }
    static void Destroy(TRecord* r)
    {
        if (!r)
            return;
        Variant* v = r->Values();
        for (int i = 0; i < r->Count; ++i)
            v[i].~Variant();
        const bool pooled = r->Pooled;
        r->~TRecord();
        if (!pooled)
            ::operator delete(r);
    }
};
static_assert(sizeof(TRecord) % alignof(Variant) == 0, "record slots must be aligned");

// Memory for the records of one dataset, handed out in large blocks and given back all at once
// (when every record of the dataset is gone).
class TRecordPool {
public:
    void* Allocate(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (FChunks.empty() || FUsed + size > FChunkSize) {
            FChunkSize = std::max<size_t>(size, 256 * 1024);
            FChunks.emplace_back(new std::max_align_t[(FChunkSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]);
            FUsed = 0;
        }
        void* p = reinterpret_cast<char*>(FChunks.back().get()) + FUsed;
        FUsed += size;
        return p;
    }
    void Reset()
    {
        FChunks.clear();
        FUsed = 0;
    }

private:
    std::vector<std::unique_ptr<std::max_align_t[]>> FChunks;
    size_t FUsed = 0;
    size_t FChunkSize = 0;
};

struct TRecordDeleter {
    void operator()(TRecord* r) const { TRecord::Destroy(r); }
};
using TRecordPtr = std::unique_ptr<TRecord, TRecordDeleter>;

// Follows the master dataset of a detail dataset.
class TMasterDataLink : public TDataLink {
public:
    explicit TMasterDataLink(TDataSet* detail) : FDetail(detail) {}
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int) override;
    void RecordChanged(TField* field) override;

private:
    TDataSet* FDetail;
};

struct TDataSetPrivate {
    explicit TDataSetPrivate(TDataSet* q) : q(q), Fields(q), FieldDefs(q) {}

    TDataSet* q;
    TFields Fields;
    TFieldDefs FieldDefs;
    TDataSetState State = dsInactive;
    bool ReadOnly = false;
    bool AutoCalcFields = true;

    // Records in their order (their memory from the pool), and the visible ones.
    TRecordPool Pool;
    std::vector<TRecordPtr> Records;
    std::vector<TRecord*> View;
    int Cur = -1;
    bool Bof = true;
    bool Eof = true;
    qint64 NextSerial = 1;

    // Slots: data values (one per field definition), then calculated and lookup fields.
    int DataCount = 0;
    int SlotCount = 0;
    std::vector<TField*> CalcFields;
    std::vector<Variant> Defaults; // per data slot, for new records

    // Editing: the record being edited or inserted (a copy of the current one), which data slots
    // were assigned, and the placeholder of an inserted record in Records/View.
    TRecordPtr EditRec;
    std::vector<char> Changed;
    bool Modified = false;
    TRecord* Pending = nullptr;
    // The record the fields read while filtering, calculating or drawing another row.
    TRecord* Override = nullptr;
    TDataSetState SavedState = dsInactive;

    // Filters, range and master link.
    QString FilterText;
    bool Filtered = false;
    TFilterOptions FilterOptions = 0;
    TFilterRecordEvent OnFilterRecord;
    std::unique_ptr<TFilterExpression> Compiled;
    bool Found = false;
    std::vector<int> RangeSlots;
    std::vector<TFieldType> RangeTypes;
    QVariantList RangeLow, RangeHigh;
    std::unique_ptr<TMasterDataLink> MasterLink;
    QStringList MasterFieldNames, DetailFieldNames;

    // The fields that keep the records in order when one is posted (a table's index), and a
    // reload asked for while a record was being edited (after a rollback).
    QStringList OrderNames;
    QList<bool> OrderDescending;
    bool OrderCaseInsensitive = true;
    bool RefreshPending = false;

    // Controls.
    std::vector<TDataSource*> Sources;
    int DisableCount = 0;
    bool PendingDataChange = false;
    TDataSetState DisabledState = dsInactive;

    // --- helpers -----------------------------------------------------------------------------
    TRecord* NewRecord();
    // Drops every record and gives their memory back.
    void DropRecords()
    {
        View.clear();
        Records.clear();
        Pool.Reset();
    }
    TRecord* CurrentRecord() const { return Cur >= 0 && Cur < int(View.size()) ? View[size_t(Cur)] : nullptr; }
    TRecord* ActiveRecord() const;
    void EnsureCalc(TRecord* rec);
    void Calculate(TRecord* rec);
    bool PassesView(TRecord* rec);
    bool PassesFilter(TRecord* rec);
    bool PassesMaster(TRecord* rec) const;
    bool PassesRange(TRecord* rec) const;
    int IndexInRecords(const TRecord* rec) const;
    int IndexInView(const TRecord* rec) const;
    void CompileFilter();
    bool HasCalcOrLookup() const { return !CalcFields.empty(); }
    // Moves a posted record to its place in the order of OrderNames.
    void KeepInOrder(TRecord* rec);
};

// Compares a stored value with a key value converted to the field's type: 0 when equal.
int CompareFieldValues(const Variant& a, const Variant& b, TFieldType type, bool caseInsensitive);
