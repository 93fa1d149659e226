#pragma once

// The record store behind TDataSet, shared by the dataset kinds of this library (not for callers).

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/FilterExpr.h"
#include "src/Platform/Data/RecordSlots.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// A hash of the name that names equal without regard to case share (each unit folded as the
// comparison without case folds it); 0 for a name with units outside the basic plane, which are
// compared one by one.
inline size_t FoldedNameHash(QStringView name)
{
    size_t h = 1469598103934665603ull;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (c.isSurrogate())
            return 0;
        const char16_t f = u < 0x80 ? ((u >= 'A' && u <= 'Z') ? char16_t(u | 0x20) : u) : QChar::toCaseFolded(u);
        h = (h ^ f) * 1099511628211ull;
    }
    return h == 0 ? 1 : h;
}

// The hashes of the definitions' names, for a run of look-ups over definitions that stay as they are.
inline std::vector<size_t> DefNameHashes(const TFieldDefs& defs)
{
    std::vector<size_t> hashes;
    hashes.reserve(size_t(defs.Count()));
    for (int i = 0; i < defs.Count(); ++i)
        hashes.push_back(FoldedNameHash(defs.Items(i)->Name));
    return hashes;
}

// defs.IndexOf(name) through the hashes DefNameHashes gave: only names of the same hash are compared.
// A name that shares its text with the definition at hint (a field made for it) takes that one's hash
// rather than hashing the name again.
inline int DefIndexOf(const TFieldDefs& defs, const QString& name, const std::vector<size_t>& hashes, int hint = -1)
{
    if (hashes.size() != size_t(defs.Count()))
        return defs.IndexOf(name);
    size_t h = 0;
    if (hint >= 0 && hint < defs.Count()) {
        const QString& named = defs.Items(hint)->Name;
        if (named.constData() == name.constData() && named.size() == name.size())
            h = hashes[size_t(hint)];
    }
    if (h == 0)
        h = FoldedNameHash(name);
    if (h == 0)
        return defs.IndexOf(name);
    for (size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] != h && hashes[i] != 0)
            continue;
        const QString& defined = defs.Items(int(i))->Name;
        if (defined == name || defined.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// One record: its serial number (the bookmark) and its slots: the data values in field-definition
// order, then the values of the calculated and lookup fields. Allocated in one block.
struct TRecord {
    // Packed into 8 bytes, as a dataset may hold millions of records.
    qint64 Serial : 44 = 0;        // numbered from 1 in each dataset (far below 2^43)
    quint64 Count : 17 = 0;        // slots (a result has at most 32,767 columns)
    quint64 CalcValid : 1 = false;
    quint64 Pooled : 1 = false;     // its memory belongs to a record pool
    quint64 OutOfPlace : 1 = false; // posted out of its place in the dataset's order (see KeepInOrder)
    TSlot* Slots() { return reinterpret_cast<TSlot*>(this + 1); }
    const TSlot* Slots() const { return reinterpret_cast<const TSlot*>(this + 1); }

    static size_t SizeFor(int count) { return sizeof(TRecord) + sizeof(TSlot) * size_t(count); }
    static TRecord* Create(int count, void* memory = nullptr)
    {
        void* mem = memory ? memory : ::operator new(SizeFor(count));
        auto* r = new (mem) TRecord;
        r->Pooled = memory != nullptr;
        r->Count = count;
        TSlot* v = r->Slots();
        for (int i = 0; i < count; ++i)
            new (v + i) TSlot();
        return r;
    }
    static void Destroy(TRecord* r)
    {
        if (!r)
            return;
        TSlot* v = r->Slots();
        for (int i = 0; i < int(r->Count); ++i)
            if (v[i].Kind == TSlotKind::Boxed)
                SlotRelease(v[i]);
        const bool pooled = r->Pooled;
        r->~TRecord();
        if (!pooled)
            ::operator delete(r);
    }
};
static_assert(sizeof(TRecord) == 8, "a record's own data is 8 bytes");
static_assert(sizeof(TRecord) % alignof(TSlot) == 0, "record slots must be aligned");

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
    ~TDataSetPrivate()
    {
        for (Variant* box : SpareBoxes)
            delete box;
    }

    TDataSet* q;
    TFields Fields;
    // While the dynamic fields are deleted together, having left the list at once (DropDynamicFields).
    bool FieldsLeaving = false;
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
    // The rows are read one at a time as the dataset moves forward (see InternalFetchNext).
    bool ReadingForward = false;

    // Slots: data values (one per field definition), then calculated and lookup fields.
    int DataCount = 0;
    int SlotCount = 0;
    std::vector<TField*> CalcFields;
    std::vector<Variant> Defaults; // per data slot, for new records

    // Editing: the record being edited or inserted (a copy of the current one), which data slots
    // were assigned, and the placeholder of an inserted record in Records/View.
    TRecordPtr EditRec;
    // Variants the slots of the edit record held, kept for its next values.
    std::vector<Variant*> SpareBoxes;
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
        OutOfPlace.clear();
        RecordsUnordered = false;
        Records.clear();
        Pool.Reset();
        ReadingForward = false;
    }
    TRecord* CurrentRecord() const { return Cur >= 0 && Cur < int(View.size()) ? View[size_t(Cur)] : nullptr; }
    TRecord* ActiveRecord() const;
    // The slots of the active record, found at once when browsing without calculated fields (the
    // common case of reading values).
    const TSlot* ActiveSlots() const
    {
        if (State == dsBrowse && !Override && CalcFields.empty())
            return Cur >= 0 && size_t(Cur) < View.size() ? View[size_t(Cur)]->Slots() : nullptr;
        TRecord* r = ActiveRecord();
        return r ? r->Slots() : nullptr;
    }
    void EnsureCalc(TRecord* rec);
    void Calculate(TRecord* rec);
    bool PassesView(TRecord* rec);
    bool PassesFilter(TRecord* rec);
    bool PassesMaster(TRecord* rec) const;
    bool PassesRange(TRecord* rec) const;
    int IndexInRecords(const TRecord* rec) const;
    int IndexInView(const TRecord* rec) const;
    // The visible records made again from the stored ones, the record given staying current when it is
    // still visible (else the first).
    void RebuildViewKeeping(TRecord* current);
    void CompileFilter();
    bool HasCalcOrLookup() const { return !CalcFields.empty(); }
    // Notes a posted record that is out of its place in the order of OrderNames.
    void KeepInOrder(TRecord* rec);
    // Puts the records noted by KeepInOrder in their place among the visible records (the current
    // record stays current), and the stored records in order (before the view is built again).
    void EnsureOrder();
    void EnsureRecordsOrder();
    bool OrderLess(const std::vector<TField*>& fields, const TRecord* a, const TRecord* b);
    bool OrderFields(std::vector<TField*>& fields) const;
    std::vector<TRecord*> OutOfPlace;
    bool RecordsUnordered = false;
    void ClearOutOfPlace()
    {
        for (TRecord* rec : OutOfPlace)
            rec->OutOfPlace = false;
        OutOfPlace.clear();
    }
    // The data slots whose values a bookmark carries (the key columns), and the visible row a
    // bookmark marks (-1 when its record is gone).
    std::vector<int> BookmarkKeySlots() const;
    int BookmarkRow(const TBookmark& bookmark) const;

    // Writing the slots of the edit record: as SlotRelease/SlotAssign/SlotCopy, keeping the Variants
    // of texts for the next values instead of freeing them.
    void EditRelease(TSlot& s)
    {
        if (s.Kind == TSlotKind::Boxed)
            SpareBoxes.push_back(s.V); // its old value goes when the box is used again
        s.Kind = TSlotKind::Null;
        s.I = 0;
        s.Len = 0;
    }
    void EditAssign(TSlot& s, const Variant& v)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType: EditRelease(s); return;
        case QMetaType::Int:
            EditRelease(s);
            s.Kind = TSlotKind::Int;
            s.I = *static_cast<const int*>(v.constData());
            return;
        case QMetaType::LongLong:
            EditRelease(s);
            s.Kind = TSlotKind::Long;
            s.I = *static_cast<const qlonglong*>(v.constData());
            return;
        case QMetaType::Double:
            EditRelease(s);
            s.Kind = TSlotKind::Double;
            s.D = *static_cast<const double*>(v.constData());
            return;
        case QMetaType::Bool:
            EditRelease(s);
            s.Kind = TSlotKind::Bool;
            s.I = *static_cast<const bool*>(v.constData()) ? 1 : 0;
            return;
        default: break;
        }
        if (VarIsNull(v)) {
            EditRelease(s);
            return;
        }
        Box(s) = v;
    }
    // The slot's own Variant (a spare one, or a new one, when it holds none), for a value to be put in.
    Variant& Box(TSlot& s)
    {
        if (s.Kind != TSlotKind::Boxed) {
            s.Len = 0;
            if (SpareBoxes.empty()) {
                s.V = new Variant();
            } else {
                s.V = SpareBoxes.back();
                SpareBoxes.pop_back();
            }
            s.Kind = TSlotKind::Boxed;
        }
        return *s.V;
    }
    void EditCopy(TSlot& dst, const TSlot& src)
    {
        if (src.Kind == TSlotKind::Boxed) {
            EditAssign(dst, *src.V);
            return;
        }
        EditRelease(dst);
        dst.I = src.I;
        dst.Len = src.Len;
        dst.Kind = src.Kind;
    }
};

// Compares a stored value with a key value converted to the field's type: 0 when equal.
int CompareFieldValues(const Variant& a, const Variant& b, TFieldType type, bool caseInsensitive);
