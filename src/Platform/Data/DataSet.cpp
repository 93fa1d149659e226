/*
 * Holds a dataset's rows in memory and moves a state machine over them: opening, browsing,
 * editing, inserting, and the brief states in which calculations and filters run. Records owns the
 * rows, View points at those that pass master link, range and filter, and Cur is an index into
 * View. Typing goes into a separate edit record; Post writes it through InternalPost, copies it
 * into the stored record and tells the data sources through DataEvent. Code that erases or
 * reorders records must keep View, Cur and the out-of-place list in step.
 */
#include "src/Platform/Data/DataSet.h"

#include "src/Platform/Data/DataSetPrivate.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDataStream>
#include <QIODevice>
#include <QMutex>
#include <QtEndian>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>
#include <limits>

// --- comparisons --------------------------------------------------------------------------------

namespace {

inline bool NumberOf(const Variant& v, double& out)
{
    switch (v.typeId()) {
    case QMetaType::Int: out = *static_cast<const int*>(v.constData()); return true;
    case QMetaType::Double: out = *static_cast<const double*>(v.constData()); return true;
    case QMetaType::LongLong: out = double(*static_cast<const qlonglong*>(v.constData())); return true;
    case QMetaType::Bool: out = *static_cast<const bool*>(v.constData()) ? -1 : 0; return true;
    default: {
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    }
}

// A number other than 0 is true; a value that is no number, null included, counts as false.
inline bool BoolOf(const Variant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return *static_cast<const bool*>(v.constData());
    double n = 0;
    return NumberOf(v, n) ? n != 0 : false;
}

// A key value prepared for fast comparison with a field's stored values.
struct KeyMatcher {
    // Never marks a key that cannot be converted to the field's type. It matches no record, so a
    // search with it finds nothing instead of raising.
    enum Kind { Null, Number, Text, Boolean, Never, Other };
    int offset = 0;
    TField* field = nullptr;
    Kind kind = Other;
    double n = 0;
    QString s;
    bool b = false;
    Variant raw;
    TFieldType type = ftUnknown;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    bool partial = false;

    // Does the costly part once per search: the field's type, not the key's, picks the kind of
    // comparison, and the key is converted to it. Match then has little left to do for each
    // record.
    void Prepare(TField* f, const Variant& key, TLocateOptions options)
    {
        field = f;
        offset = f->Offset();
        type = f->DataType();
        cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // A null key looks for records in which the field is null; with the other kinds a null
        // field does not match.
        if (VarIsNull(key)) {
            kind = Null;
            return;
        }
        if (IsStringType(type)) {
            kind = Text;
            s = key.typeId() == QMetaType::Double ? FloatToStr(key.toDouble()) : key.toString();
            // Partial keys have effect on string fields alone. Numbers, dates and flags must match
            // whole, whatever the options say.
            partial = (options & loPartialKey) != 0;
            return;
        }
        Variant converted;
        try {
            converted = ConvertToFieldType(key, type);
        } catch (const Exception&) {
            kind = Never;
            return;
        }
        if (type == ftBoolean) {
            kind = Boolean;
            b = converted.toBool();
        } else if (IsIntegerType(type) || IsFloatType(type) || IsDateTimeType(type)) {
            kind = Number;
            NumberOf(converted, n);
        } else {
            kind = Other;
            raw = converted;
        }
    }

    bool Match(const TSlot& v) const
    {
        switch (kind) {
        case Null: return v.IsNull();
        case Never: return false;
        // Whole numbers are compared as doubles, so a key of 5 finds 5 in an Int, a Long or a
        // Double slot. Other slot kinds are read as a number first and do not match when they hold
        // none.
        case Number: {
            if (v.IsNull())
                return false;
            switch (v.Kind) {
            case TSlotKind::Int:
            case TSlotKind::Long: return double(v.I) == n;
            case TSlotKind::Double: return v.D == n;
            default: {
                double x = 0;
                return SlotNumberOf(v, x) && x == n;
            }
            }
        }
        case Text: {
            if (v.IsNull())
                return false;
            return partial ? SlotTextStartsWith(v, s, cs) : CompareSlotText(v, s, cs) == 0;
        }
        case Boolean: return !v.IsNull() && SlotTruth(v) == b;
        default: return !v.IsNull() && SlotToVariant(v) == raw;
        }
    }
};

TBookmark MakeBookmark(qint64 serial)
{
    // Eight bytes in a fixed byte order. GetBookmark appends the key values behind them, and
    // BookmarkRow splits the mark at the same place.
    TBookmark b(sizeof(qint64), Qt::Uninitialized);
    qToLittleEndian(serial, b.data());
    return b;
}

qint64 BookmarkSerial(const TBookmark& b)
{
    // A mark too short to hold a serial number gives 0, which BookmarkRow takes as no record.
    if (b.size() < int(sizeof(qint64)))
        return 0;
    return qFromLittleEndian<qint64>(b.constData());
}

bool IsEditState(TDataSetState s)
{
    return s == dsEdit || s == dsInsert;
}

} // namespace

// Nulls equal each other and sort before values. Text order is used for string fields and whenever
// both values are strings; otherwise false goes before true, numbers compare as doubles, and what
// has no number falls back to bytes or text.
int CompareFieldValues(const Variant& a, const Variant& b, TFieldType type, bool caseInsensitive)
{
    const bool an = VarIsNull(a), bn = VarIsNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsStringType(type) || (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString))
        return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (type == ftBoolean)
        return int(BoolOf(a)) - int(BoolOf(b));
    double x = 0, y = 0;
    if (NumberOf(a, x) && NumberOf(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (a.typeId() == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    return a.toString().compare(b.toString());
}

// The counterpart of NumberOf for stored slots. True is -1 here too, and a text slot is parsed,
// which returns false when it is no number.
bool SlotNumberOf(const TSlot& s, double& out)
{
    switch (s.Kind) {
    case TSlotKind::Int:
    case TSlotKind::Long: out = double(s.I); return true;
    case TSlotKind::Double: out = s.D; return true;
    case TSlotKind::Bool: out = s.I ? -1 : 0; return true;
    case TSlotKind::Null: return false;
    case TSlotKind::Boxed: return NumberOf(*s.V, out);
    default: {
        bool ok = false;
        out = SlotText(s).toDouble(&ok);
        return ok;
    }
    }
}

// Null, and text that is no number, count as false.
bool SlotTruth(const TSlot& s)
{
    switch (s.Kind) {
    case TSlotKind::Bool: return s.I != 0;
    case TSlotKind::Boxed: return BoolOf(*s.V);
    default: {
        double n = 0;
        return SlotNumberOf(s, n) ? n != 0 : false;
    }
    }
}

namespace {

// Plain ASCII bytes compared with a text (negative, 0 or positive) the way QString compares them, in
// one pass for the common case of a text of plain ASCII too; false when the text has other characters.
bool CompareAsciiWithText(const char* bytes, qsizetype size, const QString& text, Qt::CaseSensitivity cs, int& result)
{
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = std::min(size, text.size());
    for (qsizetype i = 0; i < n; ++i) {
        unsigned a = static_cast<unsigned char>(bytes[i]);
        unsigned b = t[i];
        // Beyond ASCII the simple case folding below no longer holds, so the caller is told to
        // compare through Qt instead.
        if (b >= 0x80)
            return false;
        if (cs == Qt::CaseInsensitive) {
            // The unsigned subtraction wraps for characters below 'A', so one test covers both
            // ends of A to Z: 'C' gives 67 - 65 = 2, below 26, and becomes 'c' (99), while '5'
            // wraps to a huge number and stays as it is.
            a = a - 'A' < 26u ? a + 32 : a;
            b = b - 'A' < 26u ? b + 32 : b;
        }
        if (a != b) {
            result = a < b ? -1 : 1;
            return true;
        }
    }
    // The shared part is equal here. What the text has beyond it must be plain ASCII as well
    // before the lengths decide: stored "Pad" against "Paddock" gives -1.
    for (qsizetype i = n; i < text.size(); ++i)
        if (t[i] >= 0x80)
            return false;
    result = size < text.size() ? -1 : size > text.size() ? 1 : 0;
    return true;
}

} // namespace

// The sign is that of the stored value against the text: negative when the stored value goes
// first.
int CompareSlotText(const TSlot& s, const QString& text, Qt::CaseSensitivity cs)
{
    switch (s.Kind) {
    case TSlotKind::Latin1: {
        int result = 0;
        if (CompareAsciiWithText(SlotBytes(s), s.Len, text, cs, result))
            return result;
        // The text is compared with the stored bytes, the sides swapped, so the sign is turned
        // round.
        return -text.compare(QLatin1StringView(SlotBytes(s), s.Len), cs);
    }
    case TSlotKind::Boxed:
        // A boxed string is compared where it lies, without a copy; other boxed values are made
        // into text first.
        if (s.V->typeId() == QMetaType::QString)
            return static_cast<const QString*>(s.V->constData())->compare(text, cs);
        return s.V->toString().compare(text, cs);
    default: return SlotText(s).compare(text, cs);
    }
}

bool SlotTextStartsWith(const TSlot& s, const QString& text, Qt::CaseSensitivity cs)
{
    switch (s.Kind) {
    case TSlotKind::Latin1: return QLatin1StringView(SlotBytes(s), s.Len).startsWith(text, cs);
    case TSlotKind::Boxed:
        if (s.V->typeId() == QMetaType::QString)
            return static_cast<const QString*>(s.V->constData())->startsWith(text, cs);
        return s.V->toString().startsWith(text, cs);
    default: return SlotText(s).startsWith(text, cs);
    }
}

namespace {

// Texts of two slots compared without building QStrings where both are plain ASCII.
int CompareSlotTexts(const TSlot& a, const TSlot& b, Qt::CaseSensitivity cs)
{
    if (a.Kind == TSlotKind::Latin1 && b.Kind == TSlotKind::Latin1)
        return QLatin1StringView(SlotBytes(a), a.Len).compare(QLatin1StringView(SlotBytes(b), b.Len), cs);
    // Here b's stored text is compared with a's, so the sign is turned back.
    if (a.Kind == TSlotKind::Latin1)
        return -CompareSlotText(b, QString::fromLatin1(SlotBytes(a), a.Len), cs);
    return CompareSlotText(a, SlotText(b), cs);
}

} // namespace

// The comparison behind record sorting. It follows the rules of CompareFieldValues, nulls first
// included, but reads the slots directly and builds Variants only when nothing quicker applies.
int CompareSlots(const TSlot& a, const TSlot& b, TFieldType type, bool caseInsensitive)
{
    const bool an = a.IsNull(), bn = b.IsNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (IsStringType(type) || (a.IsText() && b.IsText()))
        return CompareSlotTexts(a, b, cs);
    if (type == ftBoolean)
        return int(SlotTruth(a)) - int(SlotTruth(b));
    // Whole numbers are compared as integers. As doubles, 9007199254740993 and 9007199254740992
    // would come out equal.
    if ((a.Kind == TSlotKind::Int || a.Kind == TSlotKind::Long) && (b.Kind == TSlotKind::Int || b.Kind == TSlotKind::Long))
        return a.I < b.I ? -1 : (a.I > b.I ? 1 : 0);
    double x = 0, y = 0;
    if (SlotNumberOf(a, x) && SlotNumberOf(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return CompareFieldValues(SlotToVariant(a), SlotToVariant(b), type, caseInsensitive);
}

// Two nulls are equal here, which lets Refresh and bookmarks find a record whose key holds a null.
// PassesMaster and PassesRange give a null their own meaning and so test for it before they call
// this.
int CompareSlotWithValue(const TSlot& a, const Variant& b, TFieldType type, bool caseInsensitive)
{
    const bool an = a.IsNull(), bn = VarIsNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (IsStringType(type) || (a.IsText() && b.typeId() == QMetaType::QString))
        return CompareSlotText(a, b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (type == ftBoolean)
        return int(SlotTruth(a)) - int(BoolOf(b));
    double x = 0, y = 0;
    if (SlotNumberOf(a, x) && NumberOf(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return CompareFieldValues(SlotToVariant(a), b, type, caseInsensitive);
}

// --- record memory ------------------------------------------------------------------------------

void SlotFreeBoxed(TSlot& s)
{
    // Kind is left as it was, so a slot still marked Boxed points at nothing until the caller
    // gives it new content.
    delete s.V;
    s.V = nullptr;
}

namespace {

// Spare memory chunks shared by the record pools of the whole process, so that a dataset being
// opened can reuse what a closed one gave back. Lock guards the list, since datasets may live in
// different threads.
struct TChunkCache {
    QMutex Lock;
    std::vector<std::unique_ptr<std::max_align_t[]>> Chunks;
    // At most 64 MB kept.
    static constexpr size_t Limit = 64 * 1024 * 1024 / TRecordPool::ChunkSize;
};

// Never destroyed: datasets that other libraries' static objects hold close while the process exits,
// after this library's own statics are gone, and still hand their chunks back.
TChunkCache& ChunkCache()
{
    // The language runs this initialisation once, even when several threads arrive together.
    static TChunkCache* cache = new TChunkCache;
    return *cache;
}

} // namespace

// Returns null when no spare chunk is held; the caller then has to get its memory elsewhere.
std::unique_ptr<std::max_align_t[]> TRecordPool::TakeChunk()
{
    TChunkCache& cache = ChunkCache();
    QMutexLocker lock(&cache.Lock);
    if (cache.Chunks.empty())
        return nullptr;
    auto chunk = std::move(cache.Chunks.back());
    cache.Chunks.pop_back();
    return chunk;
}

void TRecordPool::ReleaseChunk(std::unique_ptr<std::max_align_t[]> memory, size_t size)
{
    // TakeChunk hands chunks out without telling their size, so only those of the standard size
    // are kept. Other sizes, and what exceeds the limit, are freed when memory goes out of scope.
    if (size != ChunkSize || !memory)
        return;
    TChunkCache& cache = ChunkCache();
    QMutexLocker lock(&cache.Lock);
    if (cache.Chunks.size() < TChunkCache::Limit)
        cache.Chunks.push_back(std::move(memory));
}

// --- private helpers ----------------------------------------------------------------------------

TRecord* TDataSetPrivate::NewRecord()
{
    // The record is laid out in the pool with room for data and calculated slots alike, so
    // SlotCount must be settled before. It belongs to no list yet: the caller has to put it into
    // Records.
    TRecord* r = TRecord::Create(SlotCount, Pool.Allocate(TRecord::SizeFor(SlotCount)));
    r->Serial = NextSerial++;
    return r;
}

// Chooses the record that field reads see: Override when one is set (a calculation, a filter or a
// grid row), EditRec while editing or inserting, otherwise the current record. dsOldValue looks
// past the edit record at the stored one. The result is null when there is no such record.
TRecord* TDataSetPrivate::ActiveRecord() const
{
    // With no override and no calculated fields there is nothing to prepare, so the record under
    // the cursor is returned at once.
    if (State == dsBrowse && !Override && CalcFields.empty())
        return Cur >= 0 && Cur < int(View.size()) ? View[size_t(Cur)] : nullptr;
    if (Override) {
        // In dsFilter the caller has calculated the record if needed, and in dsCalcFields its
        // calculation is under way, so in these states the override is returned as it stands.
        if (State == dsBrowse || IsEditState(State))
            const_cast<TDataSetPrivate*>(this)->EnsureCalc(Override);
        return Override;
    }
    switch (State) {
    case dsEdit:
    case dsInsert: return EditRec.get();
    case dsBrowse: {
        TRecord* r = CurrentRecord();
        // Calculated fields are worked out on the first read after they went stale, not when the
        // record changes; hence the const_cast in a const method.
        if (r && !r->CalcValid && !CalcFields.empty())
            const_cast<TDataSetPrivate*>(this)->Calculate(r);
        return r;
    }
    case dsOldValue: return CurrentRecord();
    default: return nullptr;
    }
}

void TDataSetPrivate::EnsureCalc(TRecord* rec)
{
    if (rec && !rec->CalcValid && !CalcFields.empty())
        Calculate(rec);
}

// Fills the calculated and lookup slots of one record by making it the active one: Override leads
// field reads and writes to it, and dsCalcFields makes WriteField accept calculated fields and
// refuse data fields. Lookups go first, so that OnCalcFields can use their results. Override and
// State are put back also when a handler throws.
void TDataSetPrivate::Calculate(TRecord* rec)
{
    if (CalcFields.empty() || !rec) {
        if (rec)
            rec->CalcValid = true;
        return;
    }
    TRecord* savedOverride = Override;
    const TDataSetState savedState = State;
    Override = rec;
    State = dsCalcFields;
    rec->CalcValid = true; // no recursion while calculating
    TSlot* v = rec->Slots();
    try {
        // Emptied first, so that a field which neither a lookup nor the handler fills ends up null
        // and does not keep an earlier result.
        for (TField* f : CalcFields)
            SlotRelease(v[f->Offset()]);
        for (TField* f : CalcFields) {
            // While the lookup dataset is closed its fields stay null, and the calculation goes on
            // without them.
            if (!f->Lookup() || !f->LookupDataSet() || !f->LookupDataSet()->Active())
                continue;
            const QStringList keys = SplitFieldNames(f->KeyFields());
            QVariantList keyValues;
            bool anyNull = false;
            for (const QString& k : keys) {
                const Variant kv = Fields.FieldByName(k)->Value();
                anyNull = anyNull || VarIsNull(kv);
                keyValues << kv;
            }
            // The lookup is left out when a key is null, because a null key would match lookup
            // records whose own key is null.
            if (anyNull || keys.isEmpty())
                continue;
            // One key is passed bare and several as a list, the two shapes that PrepareKeys
            // accepts.
            SlotAssign(v[f->Offset()], f->LookupDataSet()->Lookup(f->LookupKeyFields(),
                                                                  keys.size() == 1 ? keyValues[0] : Variant(keyValues),
                                                                  f->LookupResultField()));
        }
        q->DoOnCalcFields();
    } catch (...) {
        Override = savedOverride;
        State = savedState;
        throw;
    }
    Override = savedOverride;
    State = savedState;
}

// The filter text and OnFilterRecord must both accept the record. The text is tried first, so the
// handler is not called for a record the text has refused.
bool TDataSetPrivate::PassesFilter(TRecord* rec)
{
    if (Compiled) {
        // Calculating may run handlers and lookups for each record, so it is done here only if the
        // filter text reads a calculated field.
        if (Compiled->UsesCalculatedFields())
            EnsureCalc(rec);
        if (!Compiled->Matches(rec->Slots()))
            return false;
    }
    if (OnFilterRecord) {
        EnsureCalc(rec);
        TRecord* savedOverride = Override;
        const TDataSetState savedState = State;
        // The handler reads this record through Override. In dsFilter WriteField finds no record
        // to write to, so an attempt to set a field from the handler raises.
        Override = rec;
        State = dsFilter;
        bool accept = true;
        try {
            OnFilterRecord(q, accept);
        } catch (...) {
            Override = savedOverride;
            State = savedState;
            throw;
        }
        Override = savedOverride;
        State = savedState;
        return accept;
    }
    return true;
}

// A detail record passes when its fields equal the master's present values, texts without regard
// to case. With no link or a closed master all records pass. An empty master shows none, unless it
// is inserting, when the values of its new record count; a null master value shows none either.
bool TDataSetPrivate::PassesMaster(TRecord* rec) const
{
    if (!MasterLink || !MasterLink->DataSource() || MasterFieldNames.isEmpty())
        return true;
    TDataSet* master = MasterLink->DataSet();
    if (!master || !master->Active())
        return true;
    if (master->IsEmpty() && master->State() != dsInsert)
        return false;
    // The names pair up by position, and surplus names on either side are ignored.
    const int n = int(std::min(MasterFieldNames.size(), DetailFieldNames.size()));
    for (int i = 0; i < n; ++i) {
        TField* mf = master->FieldByName(MasterFieldNames[i]);
        TField* df = Fields.FieldByName(DetailFieldNames[i]);
        const Variant mv = mf->Value();
        if (VarIsNull(mv))
            return false;
        if (CompareSlotWithValue(rec->Slots()[df->Offset()], mv, df->DataType(), true) != 0)
            return false;
    }
    return true;
}

// Both limits are inclusive, so 5 to 9 lets in 5 and 9, and each field is held against its own
// pair. A null limit leaves that side open. Null fields sort below values: a low limit shuts them
// out, a high limit alone lets them in.
bool TDataSetPrivate::PassesRange(TRecord* rec) const
{
    for (size_t i = 0; i < RangeSlots.size(); ++i) {
        const TSlot& v = rec->Slots()[RangeSlots[i]];
        if (int(i) < RangeLow.size() && !VarIsNull(RangeLow[int(i)])
            && CompareSlotWithValue(v, RangeLow[int(i)], RangeTypes[i], true) < 0)
            return false;
        if (int(i) < RangeHigh.size() && !VarIsNull(RangeHigh[int(i)])
            && CompareSlotWithValue(v, RangeHigh[int(i)], RangeTypes[i], true) > 0)
            return false;
    }
    return true;
}

bool TDataSetPrivate::PassesView(TRecord* rec)
{
    // Filtered switches the filter alone; master link and range apply whether it is on or off.
    // They come first, so filter handlers do not see records that are out anyway.
    if ((MasterLink && !PassesMaster(rec)) || (!RangeSlots.empty() && !PassesRange(rec)))
        return false;
    return !Filtered || PassesFilter(rec);
}

int TDataSetPrivate::IndexInRecords(const TRecord* rec) const
{
    // Searched from the end, where an appended record lies, so that posting or cancelling one does
    // not walk through all the records.
    for (size_t i = Records.size(); i-- > 0;)
        if (Records[i].get() == rec)
            return int(i);
    return -1;
}

int TDataSetPrivate::IndexInView(const TRecord* rec) const
{
    for (size_t i = 0; i < View.size(); ++i)
        if (View[i] == rec)
            return int(i);
    return -1;
}

// Fills View from Records and puts the cursor back on the given record, or on the first row when
// that record is not shown any more. Sources are not told: the callers send deDataSetChange once
// their own work is done.
void TDataSetPrivate::RebuildViewKeeping(TRecord* current)
{
    View.clear();
    for (auto& r : Records)
        if (PassesView(r.get()))
            View.push_back(r.get());
    const int at = current ? IndexInView(current) : -1;
    Cur = at >= 0 ? at : (View.empty() ? -1 : 0);
    Eof = View.empty();
    Bof = View.empty() || Cur == 0;
}

void TDataSetPrivate::CompileFilter()
{
    // With no text there is no compiled filter, and PassesFilter leaves the decision to
    // OnFilterRecord. dsOpening goes through here, since SetActive compiles the filter before it
    // tests the first record; the fields must be bound by then.
    Compiled.reset();
    if (State == dsInactive || FilterText.trimmed().isEmpty())
        return;
    Compiled = std::make_unique<TFilterExpression>(FilterText, Fields, FilterOptions);
}

void TMasterDataLink::ActiveChanged()
{
    // A closed detail has no view to rebuild. It chooses its records when it is opened.
    if (FDetail->Active())
        FDetail->MasterChanged();
}

void TMasterDataLink::DataSetChanged()
{
    if (FDetail->Active())
        FDetail->MasterChanged();
}

void TMasterDataLink::DataSetScrolled(int)
{
    if (FDetail->Active())
        FDetail->MasterChanged();
}

void TMasterDataLink::RecordChanged(TField* field)
{
    if (!FDetail->Active())
        return;
    // Only a change to a linking field matters. Without this test, typing in an unrelated master
    // field would rebuild the detail and post or cancel the edit it has open. A null field stands
    // for a change of the whole record.
    if (field) {
        bool linked = false;
        for (const QString& n : FDetail->d->MasterFieldNames)
            linked = linked || field->FieldName().compare(n, Qt::CaseInsensitive) == 0;
        if (!linked)
            return;
    }
    FDetail->MasterChanged();
}

// --- TDataSet -----------------------------------------------------------------------------------

namespace {

// Deletes the dataset's dynamic fields: they leave the list together, where each leaving on its own
// built the list's name table again (a dataset of many columns paid that quadratically at each close).
void DropDynamicFields(TDataSetPrivate* d)
{
    std::vector<TField*> leaving, staying;
    for (TField* f : d->Fields)
        (f->IsDynamic() ? leaving : staying).push_back(f);
    if (leaving.empty())
        return;
    // The fields that stay are added again in their former order, so their positions relative to
    // each other do not change.
    d->Fields.Clear();
    for (TField* f : staying)
        d->Fields.Add(f);
    // The name table and its cache of found fields are made again without the leaving ones.
    d->Fields.Rehash();
    // While the flag is set RemoveField leaves the list alone, as the leaving fields are out of it
    // already, but still takes them out of CalcFields. The guard clears the flag however the loop
    // ends.
    d->FieldsLeaving = true;
    const auto done = qScopeGuard([d] { d->FieldsLeaving = false; });
    for (TField* f : leaving)
        delete f;
}

} // namespace

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner)
    , d(std::make_unique<TDataSetPrivate>(this))
    , FFields(&d->Fields)
{
}

TDataSet::~TDataSet()
{
    // Closed without events: handlers may belong to objects already gone.
    d->State = dsInactive;
    d->DropRecords();
    d->EditRec.reset();
    d->MasterLink.reset();
    // A copy is walked, because a source that hears of the end may take itself out of Sources.
    for (TDataSource* s : std::vector<TDataSource*>(d->Sources))
        s->DataSetDestroyed();
    d->Sources.clear();
    DropDynamicFields(d.get());
    // Persistent fields are detached and not deleted. Again a copy is walked, since detaching may
    // change the list.
    for (TField* f : std::vector<TField*>(d->Fields.begin(), d->Fields.end()))
        f->SetDataSet(nullptr);
}

bool TDataSet::Active() const
{
    // dsOpening counts as closed, so that calls made from within InternalOpen, such as
    // RebuildView, do not work on records that are still being loaded.
    return d->State != dsInactive && d->State != dsOpening;
}

TDataSetState TDataSet::State() const
{
    return d->State;
}

bool TDataSet::CanModify() const
{
    return !d->ReadOnly;
}

bool TDataSet::ReadOnly() const
{
    return d->ReadOnly;
}

void TDataSet::SetReadOnly(bool readOnly)
{
    d->ReadOnly = readOnly;
}

void TDataSet::Open()
{
    SetActive(true);
}

void TDataSet::Close()
{
    SetActive(false);
}

// Setting the state it already has does nothing. Opening follows a fixed order: InternalOpen
// brings fields and records, the filter is compiled against those fields, and View is then filled
// with the records that pass.
void TDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active) {
        DoBeforeOpen();
        // Set directly and not through SetState, so that no source hears of the dataset before its
        // view stands.
        d->State = dsOpening;
        try {
            d->DropRecords();
            InternalOpen();
            d->CompileFilter();
            d->View.reserve(d->Records.size());
            if (!d->Filtered && !d->MasterLink && d->RangeSlots.empty()) {
                for (auto& r : d->Records) // every record is seen
                    d->View.push_back(r.get());
            } else {
                for (auto& r : d->Records)
                    if (d->PassesView(r.get()))
                        d->View.push_back(r.get());
            }
            d->Cur = d->View.empty() ? -1 : 0;
            d->Bof = true;
            d->Eof = d->View.empty();
        } catch (...) {
            // A failed opening is taken back to the closed state. An error from InternalClose on
            // the way is swallowed, so that the caller receives the one that stopped the opening.
            d->State = dsInactive;
            d->Compiled.reset();
            d->DropRecords();
            try {
                InternalClose();
            } catch (...) {
            }
            DropDynamicFields(d.get());
            d->CalcFields.clear();
            throw;
        }
        d->State = dsInactive;
        SetState(dsBrowse);
        DoAfterOpen();
        // The first record has become the current one, which counts as a scroll; an empty dataset
        // has none to arrive at.
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        DoBeforeClose();
        // Pending points into Records and must not outlive them. An edit still open is not posted
        // by the closing: EditRec goes below, with what was typed in it.
        d->Pending = nullptr;
        d->RefreshPending = false;
        // Sources hear of the closing while records and fields still exist, so they can let go of
        // both before they are freed below.
        SetState(dsInactive);
        InternalClose();
        d->Compiled.reset();
        d->DropRecords();
        d->EditRec.reset();
        d->Cur = -1;
        d->Bof = d->Eof = true;
        DropDynamicFields(d.get());
        d->CalcFields.clear();
        d->Fields.Rehash();
        DataEvent(deLayoutChange);
        DoAfterClose();
    }
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(DisplayNameForErrors()));
}

void TDataSet::CheckInactive() const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(DisplayNameForErrors()));
}

void TDataSet::CheckBrowse()
{
    CheckBrowseMode();
}

// Sources are told of real changes only. Code that must stay silent, such as Calculate and
// PassesFilter, writes d->State itself.
void TDataSet::SetState(TDataSetState state)
{
    if (d->State == state)
        return;
    d->State = state;
    DataEvent(deUpdateState);
}

QString TDataSet::DisplayNameForErrors() const
{
    return Name().isEmpty() ? QStringLiteral("DataSet") : Name();
}

QString TDataSet::ReadOnlyReason() const
{
    return QString();
}

// --- navigation ---------------------------------------------------------------------------------

namespace {

[[noreturn]] void ForwardOnly(const TDataSet* ds)
{
    throw EDatabaseError(QStringLiteral("%1: Operation not applicable to a unidirectional dataset").arg(ds->DisplayNameForErrors()));
}

} // namespace

void TDataSet::First()
{
    CheckBrowseMode();
    if (d->ReadingForward && !d->Bof)
        ForwardOnly(this); // the rows before are gone
    d->EnsureOrder();
    DoBeforeScroll();
    d->Cur = d->View.empty() ? -1 : 0;
    d->Bof = true;
    d->Eof = d->View.empty();
    // Arriving at a record marks its calculated fields stale, so they are worked out again on the
    // next read and pick up changes in lookup datasets.
    if (TRecord* r = d->CurrentRecord())
        r->CalcValid = false;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    if (d->ReadingForward) {
        // The end can be reached only by reading the rows up to it. MoveBy sets Eof when
        // InternalFetchNext has no more; the loop asks again should the result hold more rows than
        // one call can count.
        while (!d->Eof)
            MoveBy(std::numeric_limits<int>::max());
        return;
    }
    d->EnsureOrder();
    DoBeforeScroll();
    d->Cur = int(d->View.size()) - 1;
    d->Eof = true;
    d->Bof = d->View.empty();
    if (TRecord* r = d->CurrentRecord())
        r->CalcValid = false;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::SetReadingForward(bool forward)
{
    d->ReadingForward = forward;
}

// Moves as far as the rows allow and returns the distance covered, negative for backward. Eof and
// Bof are set when the move asked for goes beyond an end: on the last of 3 rows MoveBy(1) returns
// 0 and sets Eof, so a loop of Next handles the last row before it stops.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (d->ReadingForward) {
        // One record, into which the following rows are read.
        if (distance < 0)
            ForwardOnly(this);
        int moved = 0;
        DoBeforeScroll();
        if (distance > 0 && !d->Eof) {
            d->Bof = false;
            while (moved < distance && InternalFetchNext())
                ++moved;
            // Fewer rows came than were asked for, so the result is used up. The record held stays
            // the last one read.
            if (moved < distance)
                d->Eof = true;
            if (moved != 0) {
                if (TRecord* r = d->CurrentRecord())
                    r->CalcValid = false;
                DataEvent(deDataSetScroll, moved);
            }
            DoAfterScroll();
        }
        return moved;
    }
    d->EnsureOrder();
    int moved = 0;
    DoBeforeScroll();
    // A move further out from an end already reached does nothing, though BeforeScroll has run by
    // now.
    if ((distance > 0 && !d->Eof) || (distance < 0 && !d->Bof)) {
        d->Bof = d->Eof = false;
        const int count = int(d->View.size());
        if (count == 0) {
            d->Bof = d->Eof = true;
        } else if (distance > 0) {
            const int room = count - 1 - d->Cur;
            moved = std::min(distance, room);
            if (distance > room)
                d->Eof = true;
        } else {
            const int room = d->Cur;
            // From index 2 a move of -5 has room for 2, so moved becomes -2, and Bof is set
            // because 5 is more than 2.
            moved = -std::min(-distance, room);
            if (-distance > room)
                d->Bof = true;
        }
        d->Cur += moved;
        if (moved != 0) {
            if (TRecord* r = d->CurrentRecord())
                r->CalcValid = false;
            DataEvent(deDataSetScroll, moved);
        }
        DoAfterScroll();
    }
    return moved;
}

void TDataSet::Next()
{
    // Browsing the rows held with no data source to tell (a walk through a result): the steps of
    // MoveBy(1), without its calls that find nothing to do.
    TDataSetPrivate& p = *d;
    // An edit in progress goes to MoveBy as well, since that settles it first.
    if (p.State != dsBrowse || p.ReadingForward || !p.Sources.empty()) {
        MoveBy(1);
        return;
    }
    CheckActive();
    p.EnsureOrder();
    DoBeforeScroll();
    if (p.Eof)
        return;
    p.Bof = p.Eof = false;
    const int count = int(p.View.size());
    if (count == 0) {
        p.Bof = p.Eof = true;
    } else {
        const int room = count - 1 - p.Cur;
        const int moved = std::min(1, room);
        if (room < 1)
            p.Eof = true;
        p.Cur += moved;
        if (moved != 0) {
            if (TRecord* r = p.CurrentRecord())
                r->CalcValid = false;
            // What DataEvent would have noted while controls are disabled. A source that joins
            // before EnableControls still hears that the data changed.
            if (p.DisableCount > 0)
                p.PendingDataChange = true;
        }
    }
    DoAfterScroll();
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

bool TDataSet::Eof() const
{
    return d->Eof;
}

bool TDataSet::Bof() const
{
    return d->Bof;
}

bool TDataSet::IsEmpty() const
{
    // A new record on an empty dataset makes it count as not empty, although RecordCount is still
    // 0.
    return RecordCount() == 0 && d->State != dsInsert;
}

int TDataSet::RecNo() const
{
    if (!Active())
        return 0;
    // A posted record may still wait to be moved to its place, which changes row numbers. The
    // result counts from 1 and is 0 when there is no row.
    d->EnsureOrder();
    return d->Cur + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    d->EnsureOrder();
    const int count = int(d->View.size());
    if (count == 0)
        return;
    // Numbers out of range go to the nearer end: with 10 rows, 0 leads to the first and 99 to the
    // tenth.
    const int target = std::clamp(recNo, 1, count) - 1;
    // On the same row the call goes on if Bof or Eof is set, since naming a record clears both.
    if (target == d->Cur && !d->Eof && !d->Bof)
        return;
    DoBeforeScroll();
    d->Cur = target;
    d->Bof = d->Eof = false;
    if (TRecord* r = d->CurrentRecord())
        r->CalcValid = false;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

int TDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    // The placeholder of a record being inserted stands in View but is not counted until it is
    // posted. RowCount does count it, as a grid needs a line for it.
    return int(d->View.size()) - (d->Pending ? 1 : 0);
}

int TDataSet::RowCount() const
{
    return Active() ? int(d->View.size()) : 0;
}

int TDataSet::ActiveRow() const
{
    if (Active())
        d->EnsureOrder();
    return Active() ? d->Cur : -1;
}

// --- editing ------------------------------------------------------------------------------------

namespace {

void CheckCanModifyDataSet(const TDataSet* ds, const QString& reason)
{
    // Throws whenever it is called; the callers test CanModify beforehand.
    QString msg = QStringLiteral("%1: Cannot modify a read-only dataset").arg(ds->DisplayNameForErrors());
    if (!reason.isEmpty())
        msg += QStringLiteral(" (%1)").arg(reason);
    throw EDatabaseError(msg);
}

} // namespace

// Copies the current record into EditRec, and typing changes that copy alone, so Cancel has
// nothing to restore. A dataset already in edit or insert state is left as it is, and an empty one
// starts an insert instead.
void TDataSet::Edit()
{
    if (IsEditState(d->State))
        return;
    CheckActive();
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    if (!CanModify())
        CheckCanModifyDataSet(this, ReadOnlyReason());
    CheckBrowseMode();
    DoBeforeEdit();
    // Fetched after BeforeEdit, whose handler may have moved the cursor.
    TRecord* cur = d->CurrentRecord();
    if (!cur)
        throw EDatabaseError(QStringLiteral("%1: No current record").arg(DisplayNameForErrors()));
    d->EnsureCalc(cur);
    // EditRec is kept from one edit to the next and made anew only when the number of slots has
    // changed.
    if (!d->EditRec || d->EditRec->Count != d->SlotCount)
        d->EditRec.reset(TRecord::Create(d->SlotCount));
    d->EditRec->Serial = cur->Serial;
    for (int i = 0; i < d->SlotCount; ++i)
        d->EditCopy(d->EditRec->Slots()[i], cur->Slots()[i]);
    d->EditRec->CalcValid = true;
    // One flag for each data column, set by WriteField and read through FieldChanged, so that
    // posting code can tell which columns were touched.
    d->Changed.assign(size_t(d->DataCount), 0);
    d->Modified = false;
    SetState(dsEdit);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

namespace {
enum class InsertWhere { AtCurrent, AtEnd };
}

// Puts a placeholder into Records and View, so that a grid has a row for the new record at once,
// and fills EditRec with the defaults and the master's key values. Pending marks the placeholder,
// which keeps it out of RecordCount and bookmarks until it is posted.
static void BeginInsert(TDataSet* q, TDataSetPrivate* d, InsertWhere where)
{
    TRecord* placeholder = d->NewRecord();
    placeholder->CalcValid = true;
    if (where == InsertWhere::AtEnd || d->Cur < 0) {
        d->Records.emplace_back(placeholder);
        d->View.push_back(placeholder);
        d->Cur = int(d->View.size()) - 1;
    } else {
        TRecord* cur = d->View[size_t(d->Cur)];
        // Records may hold rows that View leaves out, so the place before the current record has a
        // different index in each list and is looked up for both.
        const int ri = d->IndexInRecords(cur);
        d->Records.emplace(d->Records.begin() + (ri < 0 ? 0 : ri), placeholder);
        d->View.insert(d->View.begin() + d->Cur, placeholder);
    }
    d->Pending = placeholder;
    if (!d->EditRec || d->EditRec->Count != d->SlotCount)
        d->EditRec.reset(TRecord::Create(d->SlotCount));
    d->EditRec->Serial = placeholder->Serial;
    TSlot* v = d->EditRec->Slots();
    for (int i = 0; i < d->SlotCount; ++i) {
        // EditRec still holds the values of the edit before, so a slot without a default has to be
        // emptied.
        if (i < int(d->Defaults.size()) && !VarIsNull(d->Defaults[size_t(i)]))
            d->EditAssign(v[i], d->Defaults[size_t(i)]);
        else
            d->EditRelease(v[i]);
    }
    d->EditRec->CalcValid = true;
    d->Changed.assign(size_t(d->DataCount), 0);
    // A new detail record takes the master's key values.
    if (d->MasterLink && d->MasterLink->DataSet() && d->MasterLink->DataSet()->Active()) {
        TDataSet* master = d->MasterLink->DataSet();
        const int n = int(std::min(d->MasterFieldNames.size(), d->DetailFieldNames.size()));
        for (int i = 0; i < n; ++i) {
            TField* df = d->Fields.FindField(d->DetailFieldNames[i]);
            TField* mf = master->FindField(d->MasterFieldNames[i]);
            if (df && mf && df->FieldKind() == fkData) {
                d->EditAssign(v[df->Offset()], ConvertToFieldType(mf->Value(), df->DataType()));
                // Flagged like a typed value, so that posting code which asks FieldChanged sees
                // the key the master supplied.
                d->Changed[size_t(df->Offset())] = 1;
            }
        }
    }
    d->Bof = d->Eof = false;
    (void)q;
}

// Drops the record being inserted and returns to browsing, without events (a failed OnNewRecord).
static void CancelInsert(TDataSet* q, TDataSetPrivate* d)
{
    if (d->Pending) {
        const int vi = d->IndexInView(d->Pending);
        if (vi >= 0)
            d->View.erase(d->View.begin() + vi);
        const int ri = d->IndexInRecords(d->Pending);
        // Cleared before the erase below frees the record it points to.
        d->Pending = nullptr;
        if (ri >= 0)
            d->Records.erase(d->Records.begin() + ri);
        // After an insert in the middle, Cur now stands on the record the new one was put before.
        // After one at the end it steps back to the last record, or to -1 when none is left.
        if (d->Cur >= int(d->View.size()))
            d->Cur = int(d->View.size()) - 1;
        d->Eof = d->View.empty();
        d->Bof = d->View.empty();
    }
    d->Modified = false;
    d->State = dsBrowse;
    q->DataEvent(deUpdateState);
    q->DataEvent(deDataSetChange);
}

void TDataSet::Insert()
{
    StartNewRecord(false);
}

void TDataSet::Append()
{
    StartNewRecord(true);
}

void TDataSet::StartNewRecord(bool atEnd)
{
    CheckActive();
    // Settles an edit in progress first. If its post is refused, the error leaves here and no new
    // record is begun.
    CheckBrowseMode();
    if (!CanModify())
        CheckCanModifyDataSet(this, ReadOnlyReason());
    DoBeforeInsert();
    DoBeforeScroll();
    BeginInsert(this, d.get(), atEnd ? InsertWhere::AtEnd : InsertWhere::AtCurrent);
    SetState(dsInsert);
    // OnNewRecord runs in dsInsert, so its handler may set fields. If it throws, the placeholder
    // is taken out again and the dataset returns to browsing.
    try {
        DoOnNewRecord();
    } catch (...) {
        CancelInsert(this, d.get());
        throw;
    }
    // What defaults, the master or OnNewRecord have filled in does not count as typed, so
    // CheckBrowseMode cancels a new record that was not touched rather than posting it.
    d->Modified = false;
    if (d->AutoCalcFields && d->HasCalcOrLookup())
        d->Calculate(d->EditRec.get());
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

// The order matters: controls hand in what they hold, BeforePost may still change fields, required
// fields are checked, InternalPost writes, and the stored record takes the values last. An error
// before that last step leaves the dataset in edit or insert state with what was typed. Called
// while browsing, it raises from UpdateRecord.
void TDataSet::Post()
{
    CheckActive();
    UpdateRecord();
    // Handlers run by deUpdateRecord may have ended the edit, and then nothing is left to post.
    if (!IsEditState(d->State))
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    const bool inserting = d->State == dsInsert;
    for (;;) {
        try {
            // Every data field that must have a value has one (counters are given by the database).
            for (TField* f : d->Fields) {
                if (f->FieldKind() != fkData || !f->Required() || f->DataType() == ftAutoInc)
                    continue;
                if (d->EditRec->Slots()[f->Offset()].IsNull())
                    throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
            }
            InternalPost(inserting);
            break;
        } catch (EDatabaseError& e) {
            // daFail is preset, so without a handler the error goes on to the caller. An answer
            // that is neither daFail nor daAbort runs the checks and the write again, after the
            // handler has had a chance to mend the values.
            TDataAction action = daFail;
            if (OnPostError)
                OnPostError(this, e, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
    TRecord* target = inserting ? d->Pending : d->CurrentRecord();
    if (target) {
        // The values go into the stored record (texts into the dataset's pool); the edit record
        // keeps its Variants for the next record.
        const TSlot* src = d->EditRec->Slots();
        TSlot* dst = target->Slots();
        // Data slots only. The calculated ones are marked stale and made again from the new values
        // when next read.
        for (int i = 0; i < d->DataCount; ++i)
            SlotStore(dst[i], src[i], d->Pool);
        target->CalcValid = false;
    }
    // From here on the placeholder is an ordinary record and is counted.
    d->Pending = nullptr;
    d->Modified = false;
    // Has to follow the copying, because the order is judged by the stored values.
    if (target)
        d->KeepInOrder(target);
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    DoAfterPost();
    // A refresh asked for during the edit was put off until now.
    FinishPendingRefresh();
}

void TDataSet::Cancel()
{
    if (!IsEditState(d->State))
        return;
    DoBeforeCancel();
    // Leaving a new record moves the dataset back to a stored one.
    const bool scrolls = d->State == dsInsert;
    if (scrolls)
        DoBeforeScroll();
    if (d->State == dsInsert) {
        CancelInsert(this, d.get());
    } else {
        // The typed values lived in EditRec alone, so giving them up needs no copying back.
        d->Modified = false;
        SetState(dsBrowse);
        DataEvent(deDataSetChange);
    }
    DoAfterCancel();
    if (scrolls)
        DoAfterScroll();
    FinishPendingRefresh();
}

// The record leaves memory only after InternalDelete has succeeded, so a refused deletion leaves
// the rows as they were. While inserting, it just cancels the new record.
void TDataSet::Delete()
{
    CheckActive();
    if (d->State == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(DisplayNameForErrors()));
    if (!CanModify())
        CheckCanModifyDataSet(this, ReadOnlyReason());
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    for (;;) {
        try {
            InternalDelete();
            break;
        } catch (EDatabaseError& e) {
            TDataAction action = daFail;
            if (OnDeleteError)
                OnDeleteError(this, e, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
    TRecord* cur = d->CurrentRecord();
    // The list holds bare pointers and must forget the record before Records frees it below.
    d->OutOfPlace.erase(std::remove(d->OutOfPlace.begin(), d->OutOfPlace.end(), cur), d->OutOfPlace.end());
    d->View.erase(d->View.begin() + d->Cur);
    const int ri = d->IndexInRecords(cur);
    if (ri >= 0)
        d->Records.erase(d->Records.begin() + ri);
    // The cursor now stands on the record that followed the deleted one, or on the last one left;
    // -1 when there is none.
    if (d->Cur >= int(d->View.size()))
        d->Cur = int(d->View.size()) - 1;
    d->Bof = d->Eof = d->View.empty();
    if (TRecord* r = d->CurrentRecord())
        r->CalcValid = false;
    d->Modified = false;
    // Written directly and then announced, because SetState would stay silent when the dataset was
    // browsing already.
    d->State = dsBrowse;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::AppendRecord(const QVariantList& values)
{
    Append();
    SetFields(values);
    Post();
}

void TDataSet::InsertRecord(const QVariantList& values)
{
    Insert();
    SetFields(values);
    Post();
}

void TDataSet::SetFields(const QVariantList& values)
{
    if (!IsEditState(d->State))
        Edit();
    // Values go to the fields by position and surplus ones are ignored. An invalid Variant skips
    // its field: {5, Variant(), "x"} sets the first and the third.
    const int n = std::min(int(values.size()), d->Fields.Count());
    for (int i = 0; i < n; ++i) {
        if (!values[i].isValid())
            continue;
        d->Fields[i]->SetValue(values[i]);
    }
}

void TDataSet::ClearFields()
{
    if (!IsEditState(d->State))
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(DisplayNameForErrors()));
    // Read-only fields are passed over, since writing to them would raise, and calculated fields
    // follow from the others.
    for (TField* f : d->Fields)
        if (f->FieldKind() == fkData && !f->ReadOnly())
            f->Clear();
}

// Brings the dataset back to browsing before the cursor moves or the rows are chosen anew: a
// modified record is posted, an untouched one cancelled. A refused post raises, which stops the
// caller before it has moved.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (IsEditState(d->State)) {
        // Controls may still hold typed text. Handing it in can set Modified, so this must come
        // before the flag is looked at.
        UpdateRecord();
        if (d->Modified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (!IsEditState(d->State))
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(DisplayNameForErrors()));
    DataEvent(deUpdateRecord);
}

bool TDataSet::Modified() const
{
    return d->Modified;
}

// Reads the records again and returns to the one that was current by its values, since record
// pointers do not survive the reading.
void TDataSet::Refresh()
{
    CheckBrowseMode();
    if (BeforeRefresh)
        BeforeRefresh(this);
    // Remember the current record by its key fields (all data fields when none is marked).
    std::vector<TField*> keys;
    for (TField* f : d->Fields)
        if (f->IsKeyField() && f->FieldKind() == fkData)
            keys.push_back(f);
    if (keys.empty())
        for (TField* f : d->Fields)
            if (f->FieldKind() == fkData && !f->IsBlob())
                keys.push_back(f);
    // Copied out as Variants now, because the slots they come from may be gone after
    // InternalRefresh.
    QVariantList keyValues;
    const int oldCur = d->Cur;
    if (TRecord* cur = d->CurrentRecord())
        for (TField* f : keys)
            keyValues << SlotToVariant(cur->Slots()[f->Offset()]);
    InternalRefresh();
    d->View.clear();
    for (auto& r : d->Records) {
        r->CalcValid = false;
        if (d->PassesView(r.get()))
            d->View.push_back(r.get());
    }
    int found = -1;
    if (!keyValues.isEmpty()) {
        for (size_t i = 0; i < d->View.size() && found < 0; ++i) {
            bool same = true;
            // Texts are compared with regard to case here, so keys that differ in case alone stay
            // different records.
            for (size_t k = 0; k < keys.size() && same; ++k)
                same = CompareSlotWithValue(d->View[i]->Slots()[keys[k]->Offset()], keyValues[int(k)],
                                          keys[k]->DataType(), false)
                       == 0;
            if (same)
                found = int(i);
        }
    }
    // The record is gone or not shown any more, so the cursor stays near its old row: from index 7
    // with 5 rows left it goes to 4.
    if (found < 0)
        found = std::min(std::max(oldCur, 0), int(d->View.size()) - 1);
    d->Cur = d->View.empty() ? -1 : found;
    d->Bof = d->View.empty() || d->Cur == 0;
    d->Eof = d->View.empty();
    DataEvent(deDataSetChange);
    if (AfterRefresh)
        AfterRefresh(this);
}

// Gives the record as stored, not as being typed, in the form TakeInWrite expects for its before
// values. The list is empty when there is no record or when it is a new one not yet posted.
std::vector<Variant> TDataSet::StoredValues() const
{
    std::vector<Variant> values;
    const TRecord* r = d->CurrentRecord();
    if (!r || r == d->Pending)
        return values;
    values.reserve(size_t(d->DataCount));
    for (int i = 0; i < d->DataCount; ++i)
        values.push_back(SlotToVariant(r->Slots()[i]));
    return values;
}

// Carries a write made through another dataset into the records held here, without reading them
// all again. before holds the old values and is null for a new record. It returns false with the
// records unchanged when that is not possible: this dataset is not browsing, the columns differ,
// or the old record is not found.
bool TDataSet::TakeInWrite(const TDataSet& writer, const std::vector<Variant>* before, bool deleted)
{
    TDataSetPrivate& w = *writer.d;
    const int n = d->DataCount;
    if (d->State != dsBrowse || d->ReadingForward || &writer == this || w.DataCount != n || d->FieldDefs.Count() < n
        || w.FieldDefs.Count() < n || (!before && deleted) || (before && int(before->size()) != n))
        return false;
    // Names and types must agree column by column, as the values are copied by position further
    // down.
    for (int i = 0; i < n; ++i) {
        const TFieldDef* a = d->FieldDefs.Items(i);
        const TFieldDef* b = w.FieldDefs.Items(i);
        if (a->DataType != b->DataType || a->Name.compare(b->Name, Qt::CaseInsensitive) != 0)
            return false;
    }
    const TRecord* written = w.CurrentRecord();
    // The writer must have stored its record by now; a placeholder does not hold the posted values
    // yet.
    if (!deleted && (!written || written == w.Pending))
        return false;
    int at = -1;
    if (before) {
        for (size_t r = 0; r < d->Records.size() && at < 0; ++r) {
            const TSlot* stored = d->Records[r]->Slots();
            bool same = true;
            // The whole record is compared, not just a key, so a record whose values here already
            // differ from the writer's old ones is not taken for the same.
            for (int i = 0; i < n && same; ++i)
                same = CompareSlotWithValue(stored[i], (*before)[size_t(i)], d->FieldDefs.Items(i)->DataType, false) == 0;
            if (same)
                at = int(r);
        }
        if (at < 0)
            return false;
    }
    TRecord* current = d->CurrentRecord();
    if (deleted) {
        TRecord* gone = d->Records[size_t(at)].get();
        // RebuildViewKeeping is given this pointer to look for, and must not be given that of a
        // record about to be freed.
        if (gone == current)
            current = nullptr;
        // View and the out-of-place list hold bare pointers, so both are emptied before the record
        // is freed.
        d->ClearOutOfPlace();
        d->View.clear();
        d->Records.erase(d->Records.begin() + at);
    } else {
        TRecord* target = at >= 0 ? d->Records[size_t(at)].get() : nullptr;
        if (!target) {
            target = d->NewRecord();
            d->Records.emplace_back(target);
        }
        const TSlot* src = written->Slots();
        TSlot* dst = target->Slots();
        // Texts are stored into this dataset's own pool, so the record does not depend on the
        // writer's memory.
        for (int i = 0; i < n; ++i)
            SlotStore(dst[i], src[i], d->Pool);
        target->CalcValid = false;
        d->ClearOutOfPlace();
    }
    // The written values may belong elsewhere in the order, so Records is sorted before View is
    // built from it.
    if (!d->OrderNames.isEmpty())
        d->RecordsUnordered = true;
    d->EnsureRecordsOrder();
    d->RebuildViewKeeping(current);
    if (TRecord* r = d->CurrentRecord())
        r->CalcValid = false;
    DataEvent(deDataSetChange);
    return true;
}

void TDataSet::DisableControls()
{
    // Calls may be nested, and the state to compare with later is noted at the outermost one.
    if (d->DisableCount == 0) {
        d->DisabledState = d->State;
        d->PendingDataChange = false;
    }
    ++d->DisableCount;
}

void TDataSet::EnableControls()
{
    if (d->DisableCount == 0)
        return;
    // Only the last matching call tells the sources, with at most one event for the state and one
    // for the data, however many were held back. A call without a matching DisableControls is
    // ignored above.
    if (--d->DisableCount > 0)
        return;
    if (d->DisabledState != d->State)
        DataEvent(deUpdateState);
    if (d->DisabledState != dsInactive && d->State != dsInactive && d->PendingDataChange)
        DataEvent(deDataSetChange);
    d->PendingDataChange = false;
}

bool TDataSet::ControlsDisabled() const
{
    return d->DisableCount > 0;
}

// --- fields -------------------------------------------------------------------------------------


int TDataSet::FieldCount() const
{
    return d->Fields.Count();
}

TField* TDataSet::FieldByName(const QString& name) const
{
    return d->Fields.FieldByName(name);
}

TField* TDataSet::FieldByName(const char* name, qsizetype length) const
{
    // The literal is looked up without building a QString; only a miss goes on to the QString
    // overload, which settles what a missing field means.
    if (TField* f = d->Fields.FindField(name, length))
        return f;
    return d->Fields.FieldByName(QString::fromUtf8(name, length));
}

TField* TDataSet::FindField(const QString& name) const
{
    return d->Fields.FindField(name);
}

TField* TDataSet::FindField(const char* name, qsizetype length) const
{
    return d->Fields.FindField(name, length);
}

TField* TDataSet::FieldByNumber(int fieldNo) const
{
    return d->Fields.FieldByNumber(fieldNo);
}

Variant TDataSet::FieldValues(const QString& fieldNames) const
{
    const QStringList names = SplitFieldNames(fieldNames);
    // One name gives the bare value; "PdkID;Year" gives a list in the order of the names.
    if (names.size() == 1)
        return FieldByName(names[0])->Value();
    QVariantList list;
    for (const QString& n : names)
        list << FieldByName(n)->Value();
    return list;
}

void TDataSet::SetFieldValues(const QString& fieldName, const Variant& value)
{
    FieldByName(fieldName)->SetValue(value);
}

void TDataSet::GetFieldNames(TStringList& list)
{
    list.Clear();
    // A closed dataset without field objects can still answer: the names then come from its column
    // definitions.
    if (Active() || d->Fields.Count() > 0) {
        for (TField* f : d->Fields)
            list.Add(f->FieldName());
        return;
    }
    d->FieldDefs.Update();
    for (int i = 0; i < d->FieldDefs.Count(); ++i)
        list.Add(d->FieldDefs.Items(i)->Name);
}

TFieldDefs& TDataSet::FieldDefs()
{
    return d->FieldDefs;
}

bool TDataSet::DefaultFields() const
{
    // One persistent field is enough for false; a dataset with no fields at all gives true.
    for (TField* f : d->Fields)
        if (!f->IsDynamic())
            return false;
    return true;
}

bool TDataSet::AutoCalcFields() const
{
    return d->AutoCalcFields;
}

void TDataSet::SetAutoCalcFields(bool autoCalc)
{
    d->AutoCalcFields = autoCalc;
}

void TDataSet::AddField(TField* field)
{
    if (std::find(d->Fields.begin(), d->Fields.end(), field) != d->Fields.end())
        return;
    d->Fields.Add(field);
}

void TDataSet::RemoveField(TField* field)
{
    if (!d->FieldsLeaving)
        d->Fields.Remove(field);
    d->CalcFields.erase(std::remove(d->CalcFields.begin(), d->CalcFields.end(), field), d->CalcFields.end());
}

TField* TDataSet::CreateFieldForDef(const TFieldDef& def)
{
    return def.CreateField(this);
}

namespace {

// The kind of value a field of the type holds (text, whole numbers, numbers, dates, flags, binary
// data): a field is kept for a column while its kind stays, whatever the engine's width of it.
int ValueKind(TFieldType type)
{
    if (IsStringType(type) || type == ftOraClob)
        return 1;
    if (IsIntegerType(type))
        return 2;
    if (IsFloatType(type))
        return 3;
    if (IsDateTimeType(type))
        return 4;
    if (type == ftBoolean)
        return 5;
    if (IsBlobType(type) || type == ftBytes || type == ftVarBytes)
        return 6;
    // A type outside the groups is a kind of its own, and adding 100 keeps it clear of the numbers
    // 1 to 6.
    return 100 + int(type);
}

} // namespace

// Joins the column definitions to field objects and fixes how a record is laid out: data columns
// take the first slots in the order of the definitions, calculated and lookup fields follow. With
// 5 columns and 2 calculated fields SlotCount becomes 7. It has to run before records are made,
// because NewRecord sizes them by SlotCount.
void TDataSet::CreateFields()
{
    d->DataCount = d->FieldDefs.Count();
    d->CalcFields.clear();
    bool persistent = false;
    for (TField* f : d->Fields)
        persistent = persistent || !f->IsDynamic();
    const std::vector<size_t> defHashes = DefNameHashes(d->FieldDefs);
    const auto defOf = [&](const TField* f) { return DefIndexOf(d->FieldDefs, f->FieldName(), defHashes); };
    // A single persistent field makes the owner's choice of fields final: no fields are then
    // created for the remaining columns.
    if (!persistent) {
        // Fields of an earlier load (a refresh) are kept, so that callers may hold on to them, while
        // their columns keep their types (a column the table now holds as another type gets a new field).
        for (TField* f : std::vector<TField*>(d->Fields.begin(), d->Fields.end())) {
            const int idx = defOf(f);
            if (f->IsDynamic()
                && (idx < 0 || (d->FieldDefs.Items(idx)->Attributes & faHiddenCol) || ValueKind(f->DataType()) != ValueKind(d->FieldDefs.Items(idx)->DataType)))
                delete f;
        }
        for (int i = 0; i < d->FieldDefs.Count(); ++i) {
            const TFieldDef& def = *d->FieldDefs.Items(i);
            // A hidden column keeps its slot, since slots follow the definitions, but gets no
            // field object.
            if (def.Attributes & faHiddenCol)
                continue;
            if (TField* existing = d->Fields.FindField(def.Name); existing && existing->IsDynamic())
                continue;
            TField* f = CreateFieldForDef(def);
            f->SetDynamic(true);
            f->SetFieldName(def.Name);
            f->SetDataSet(this);
        }
    }
    int calc = 0;
    int position = -1;
    for (TField* f : d->Fields) {
        ++position;
        if (f->FieldKind() == fkData) {
            // Fields made for the definitions stand in their order: the field's place is the hint.
            const int idx = DefIndexOf(d->FieldDefs, f->FieldName(), defHashes, position);
            if (idx < 0)
                throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(DisplayNameForErrors(), f->FieldName()));
            TFieldDef& def = *d->FieldDefs.Items(idx);
            // Field numbers count from 1 and slots from 0, so column 0 becomes field 1. Calculated
            // fields get number 0 further down, which marks them as having no column.
            f->Bind(idx + 1, idx);
            f->SetKeyField(def.InKey);
            f->SetOrigin(def.Origin);
            // A dynamic field takes its rules from the definition. With a persistent field it is
            // the other way round, except that a 64-bit column under a whole-number field stays
            // 64-bit, so that large values are not cut on loading.
            if (f->IsDynamic()) {
                f->SetRequired(def.Required);
                if (IsStringType(def.DataType) && def.Size > 0)
                    f->SetSize(def.Size);
            } else if (f->DataType() != def.DataType && def.DataType != ftUnknown
                       && !(def.DataType == ftLargeint && IsIntegerType(f->DataType()))) {
                // Persistent fields decide how their values are held.
                def.DataType = f->DataType();
            }
            if (def.ReadOnly)
                f->SetReadOnly(true);
        } else {
            f->Bind(0, d->DataCount + calc++);
            d->CalcFields.push_back(f);
        }
    }
    d->SlotCount = d->DataCount + calc;
    d->Defaults.assign(size_t(d->SlotCount), Variant());
    // Default texts are evaluated once here and kept by slot for BeginInsert. A field's own
    // expression goes before the column's; ='ABC' loses the equals sign and the quotes and gives
    // ABC, and =0 on a number column gives the number 0.
    for (int i = 0; i < d->FieldDefs.Count(); ++i) {
        const TFieldDef& def = *d->FieldDefs.Items(i);
        QString text = def.DefaultValue;
        for (TField* f : d->Fields)
            if (f->FieldNo() == i + 1 && !f->DefaultExpression().isEmpty())
                text = f->DefaultExpression();
        if (text.isEmpty())
            continue;
        QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('=')))
            t = t.mid(1).trimmed();
        if (t.size() >= 2 && (t.startsWith(QLatin1Char('\'')) || t.startsWith(QLatin1Char('"'))) && t.endsWith(t[0]))
            t = t.mid(1, t.size() - 2);
        Variant v;
        if (IsDateTimeType(def.DataType) && (t.compare(QLatin1String("Date()"), Qt::CaseInsensitive) == 0))
            v = double(Date());
        else if (IsDateTimeType(def.DataType) && (t.compare(QLatin1String("Now()"), Qt::CaseInsensitive) == 0))
            v = double(Now());
        else {
            try {
                Variant src = t;
                bool ok = false;
                const double num = t.toDouble(&ok);
                if (ok && !IsStringType(def.DataType))
                    src = num;
                v = ConvertToFieldType(src, def.DataType);
            } catch (const Exception&) {
                // A default that does not convert to the column's type is treated as no default
                // and does not stop the opening.
                v = Variant();
            }
        }
        d->Defaults[size_t(i)] = v;
    }
    d->Fields.Rehash();
}

// values must hold DataCount entries in column order. View is not touched: SetActive and Refresh
// fill it when the loading is done.
void TDataSet::AppendLoadedRecord(Variant* values)
{
    TRecord* r = d->NewRecord();
    TSlot* dst = r->Slots();
    for (int i = 0; i < d->DataCount; ++i)
        SlotAssignPooled(dst[i], values[i], d->Pool);
    d->Records.emplace_back(r);
}

void TDataSet::ReserveRecords(int count)
{
    d->Records.reserve(size_t(count));
}

void TDataSet::ClearRecords()
{
    // Cur and Pending refer to the dropped records, so they are reset along with them. No source
    // is told, which leaves it to the caller to bring the view up to date.
    d->DropRecords();
    d->Cur = -1;
    d->Pending = nullptr;
}

TSlot* TDataSet::EditSlots()
{
    // Null until the first edit or insert after opening. Outside those states the slots still hold
    // what the last edit left in them.
    return d->EditRec ? d->EditRec->Slots() : nullptr;
}

const TSlot* TDataSet::CurrentSlots() const
{
    TRecord* r = d->CurrentRecord();
    return r ? r->Slots() : nullptr;
}

bool TDataSet::FieldChanged(int fieldNo) const
{
    // For a calculated field, number 0, the index wraps to a huge value, lies beyond the flags and
    // gives false.
    const size_t i = size_t(fieldNo - 1);
    return i < d->Changed.size() && d->Changed[i];
}

const TSlot* TDataSet::ActiveSlots() const
{
    return d->ActiveSlots();
}

void TDataSet::SetActiveValue(const TField* field, const Variant& value)
{
    // Unlike WriteField this makes no checks, sets no changed flag and sends no events. A field
    // without a slot in the record is passed over.
    TRecord* r = d->ActiveRecord();
    if (r && field->Offset() >= 0 && field->Offset() < r->Count)
        SlotAssign(r->Slots()[field->Offset()], value);
}

namespace {

// Writes a field of the record being edited, inserted or calculated: the checks of a user edit,
// the value (through assign), OnValidate (which may refuse it), then the change is told.
template <typename Assign>
void WriteField(TDataSet* q, TDataSetPrivate* d, TField* field, Assign assign)
{
    TRecord* rec = nullptr;
    switch (d->State) {
    case dsEdit:
    case dsInsert: rec = d->EditRec.get(); break;
    case dsCalcFields:
    case dsInternalCalc:
        // A calculation may run on a stored record, where writing a data field would change it
        // without a post.
        if (field->FieldKind() == fkData)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
        rec = d->Override;
        break;
    default: break;
    }
    if (!rec)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(q->DisplayNameForErrors()));
    const int off = field->Offset();
    if (off < 0 || off >= rec->Count)
        throw EDatabaseError(QStringLiteral("Field '%1' is not bound to its dataset").arg(field->DisplayName()));
    TSlot& slot = rec->Slots()[off];
    // A calculated value goes in without validation, changed flag or event, since it is derived
    // and not posted.
    if (d->State == dsCalcFields || d->State == dsInternalCalc) {
        SlotAssign(slot, assign.AsVariant());
        return;
    }
    if (field->ReadOnly() && field->FieldKind() == fkData)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    if (field->OnValidate) {
        // OnValidate reads the new value from the field itself, so the value goes in first, and
        // the old one is kept to be put back if the handler throws.
        const Variant old = SlotToVariant(slot);
        assign(*d, slot);
        try {
            field->OnValidate(field);
        } catch (...) {
            d->EditAssign(rec->Slots()[off], old);
            throw;
        }
    } else {
        assign(*d, slot);
    }
    if (field->FieldKind() == fkData && size_t(off) < d->Changed.size())
        d->Changed[size_t(off)] = 1;
    if (field->OnChange)
        field->OnChange(field);
    // Comes last, so that sources find value and flag in place. For data fields DataEvent also
    // sets Modified and works out the calculated fields again.
    q->DataEvent(deFieldChange, qintptr(field));
}

// The writers given to WriteField share two forms: the call operator puts the value into a slot of
// the edit record, AsVariant supplies it while calculating. The typed ones below set numbers and
// flags in place without building a Variant.
struct AssignVariant {
    const Variant& Value;
    void operator()(TDataSetPrivate& d, TSlot& s) const { d.EditAssign(s, Value); }
    Variant AsVariant() const { return Value; }
};

struct AssignInt {
    qint64 Value;
    bool Long;
    void operator()(TDataSetPrivate& d, TSlot& s) const
    {
        // The old content has to be released before Kind and the value are overwritten, or a boxed
        // value could no longer be freed.
        d.EditRelease(s);
        s.Kind = Long ? TSlotKind::Long : TSlotKind::Int;
        s.I = Value;
    }
    Variant AsVariant() const { return Long ? Variant(qlonglong(Value)) : Variant(int(Value)); }
};

struct AssignDouble {
    double Value;
    void operator()(TDataSetPrivate& d, TSlot& s) const
    {
        d.EditRelease(s);
        s.Kind = TSlotKind::Double;
        s.D = Value;
    }
    Variant AsVariant() const { return Variant(Value); }
};

struct AssignBool {
    bool Value;
    void operator()(TDataSetPrivate& d, TSlot& s) const
    {
        d.EditRelease(s);
        s.Kind = TSlotKind::Bool;
        s.I = Value ? 1 : 0;
    }
    Variant AsVariant() const { return Variant(Value); }
};

struct AssignText {
    // A reference to the caller's string, which is enough because the writer lives no longer than
    // the WriteField call.
    const QString& Value;
    void operator()(TDataSetPrivate& d, TSlot& s) const { d.Box(s).setValue(Value); }
    Variant AsVariant() const { return Variant(Value); }
};

} // namespace

void TDataSet::SetFieldData(TField* field, const Variant& value)
{
    WriteField(this, d.get(), field, AssignVariant{value});
}

void TDataSet::SetFieldInt(TField* field, qint64 value, bool asLong)
{
    WriteField(this, d.get(), field, AssignInt{value, asLong});
}

void TDataSet::SetFieldDouble(TField* field, double value)
{
    WriteField(this, d.get(), field, AssignDouble{value});
}

void TDataSet::SetFieldBool(TField* field, bool value)
{
    WriteField(this, d.get(), field, AssignBool{value});
}

void TDataSet::SetFieldText(TField* field, const QString& value)
{
    WriteField(this, d.get(), field, AssignText{value});
}

Variant TDataSet::OldFieldValue(const TField* field) const
{
    // A new record has no old values. During an edit the current record is still the stored one,
    // so it holds what was there before the typing.
    if (d->State == dsInsert)
        return Variant();
    TRecord* r = d->CurrentRecord();
    if (!r || field->Offset() < 0 || field->Offset() >= r->Count)
        return Variant();
    return SlotToVariant(r->Slots()[field->Offset()]);
}

void TDataSet::DataEvent(TDataEvent event, qintptr info)
{
    // Done before the test for disabled controls, because Modified and the calculated fields
    // belong to the record and must be right whether or not anything is shown.
    if (event == deFieldChange) {
        auto* field = reinterpret_cast<TField*>(info);
        if (IsEditState(d->State) && field && field->FieldKind() == fkData) {
            d->Modified = true;
            if (d->AutoCalcFields && d->HasCalcOrLookup())
                d->Calculate(d->EditRec.get());
        }
    }
    if (d->DisableCount > 0) {
        // A request to hand in input or to settle an edit means nothing once its moment has
        // passed, so these two are dropped and not noted as a pending change.
        if (event != deUpdateRecord && event != deCheckBrowseMode)
            d->PendingDataChange = true;
        return;
    }
    // A source may leave the list while it is told (a detail closing); walk by index.
    for (size_t i = 0; i < d->Sources.size(); ++i) {
        TDataSource* s = d->Sources[i];
        s->DataEvent(event, info);
        // When the source told has left the list, the next one has moved into its place. With A,
        // B, C and B gone at index 1, i drops to 0, the loop raises it to 1, and C is told.
        if (i < d->Sources.size() && d->Sources[i] != s)
            --i;
    }
}

void TDataSet::AddDataSource(TDataSource* source)
{
    if (std::find(d->Sources.begin(), d->Sources.end(), source) == d->Sources.end())
        d->Sources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source)
{
    d->Sources.erase(std::remove(d->Sources.begin(), d->Sources.end(), source), d->Sources.end());
}

int TDataSet::DataSourceCount() const
{
    return int(d->Sources.size());
}

TDataSource* TDataSet::DataSources(int index) const
{
    return d->Sources.at(size_t(index));
}

TDataSource* TDataSet::MasterDataSource() const
{
    return d->MasterLink ? d->MasterLink->DataSource() : nullptr;
}

void TDataSet::InvalidateLookups()
{
    // Nothing is calculated yet; each record is brought up to date when a calculated field of it
    // is next needed.
    for (auto& r : d->Records)
        r->CalcValid = false;
}

// --- searching ----------------------------------------------------------------------------------

namespace {

std::vector<KeyMatcher> PrepareKeys(const TDataSet* ds, const QString& keyFields, const Variant& keyValues,
                                    TLocateOptions options)
{
    const QStringList names = SplitFieldNames(keyFields);
    if (names.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No key fields given").arg(ds->DisplayNameForErrors()));
    // A single field takes a bare value or a list of one. Several fields need a list of the same
    // length: "PdkID;Year" goes with a list such as 5 and "2013", and any other count raises.
    QVariantList values;
    if (names.size() == 1)
        values << (keyValues.typeId() == QMetaType::QVariantList && keyValues.toList().size() == 1
                       ? keyValues.toList().first()
                       : keyValues);
    else
        values = keyValues.toList();
    if (values.size() != names.size())
        throw EDatabaseError(QStringLiteral("%1: %2 key values given for %3 key fields")
                                 .arg(ds->DisplayNameForErrors())
                                 .arg(values.size())
                                 .arg(names.size()));
    std::vector<KeyMatcher> keys(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i)
        keys[size_t(i)].Prepare(ds->FieldByName(names[i]), values[i], options);
    return keys;
}

} // namespace

// Walks View in its order and stops at the first match, so rows hidden by filter, range or master
// are not found. On a miss the cursor stays and no scroll events run, but an edit in progress has
// been settled by then.
bool TDataSet::Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    d->EnsureOrder();
    const std::vector<KeyMatcher> keys = PrepareKeys(this, keyFields, keyValues, options);
    bool needCalc = false;
    for (const KeyMatcher& k : keys)
        needCalc = needCalc || k.field->FieldKind() != fkData;
    int found = -1;
    const size_t n = d->View.size();
    // One stored field needs neither calculation nor an inner loop over keys, which keeps the
    // search through many rows short.
    if (keys.size() == 1 && !needCalc) {
        const KeyMatcher& k = keys[0];
        for (size_t i = 0; i < n; ++i)
            if (k.Match(d->View[i]->Slots()[k.offset])) {
                found = int(i);
                break;
            }
    } else {
        for (size_t i = 0; i < n && found < 0; ++i) {
            TRecord* r = d->View[i];
            if (needCalc)
                d->EnsureCalc(r);
            bool all = true;
            for (const KeyMatcher& k : keys)
                if (!k.Match(r->Slots()[k.offset])) {
                    all = false;
                    break;
                }
            if (all)
                found = int(i);
        }
    }
    if (found < 0)
        return false;
    DoBeforeScroll();
    d->Cur = found;
    // A record reached by searching counts as being at neither end, even if it is the first or the
    // last row.
    d->Bof = d->Eof = false;
    d->View[size_t(found)]->CalcValid = false;
    DataEvent(deDataSetChange);
    DoAfterScroll();
    return true;
}

// Searches like Locate but leaves cursor and edit alone, which lets Calculate call it on a lookup
// dataset in use elsewhere. Without options keys match whole and with regard to case. It gives an
// empty Variant when nothing matches.
Variant TDataSet::Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields)
{
    CheckActive();
    d->EnsureOrder();
    const std::vector<KeyMatcher> keys = PrepareKeys(this, keyFields, keyValues, 0);
    for (TRecord* r : d->View) {
        // Both the keys and the results may be calculated fields, so the record is brought up to
        // date before it is compared.
        d->EnsureCalc(r);
        bool all = true;
        for (const KeyMatcher& k : keys)
            if (!k.Match(r->Slots()[k.offset])) {
                all = false;
                break;
            }
        if (!all)
            continue;
        const QStringList names = SplitFieldNames(resultFields);
        if (names.size() == 1)
            return SlotToVariant(r->Slots()[FieldByName(names[0])->Offset()]);
        QVariantList list;
        for (const QString& name : names)
            list << SlotToVariant(r->Slots()[FieldByName(name)->Offset()]);
        return list;
    }
    return Variant();
}

namespace {

enum class FindDir { First, Last, Next, Prior };

} // namespace

// Finds records that pass the filter while Filtered is off, so a user can step through matches
// among all the rows. On a miss the cursor stays and Found becomes false.
static bool FindRecord(TDataSet* q, TDataSetPrivate* d, FindDir dir)
{
    q->CheckBrowseMode();
    d->EnsureOrder();
    const int n = int(d->View.size());
    int start = 0, step = 1;
    switch (dir) {
    case FindDir::First: start = 0, step = 1; break;
    case FindDir::Last: start = n - 1, step = -1; break;
    case FindDir::Next: start = d->Cur + 1, step = 1; break;
    case FindDir::Prior: start = d->Cur - 1, step = -1; break;
    }
    const bool filterOn = d->Filtered;
    int found = -1;
    for (int i = start; i >= 0 && i < n; i += step) {
        // With Filtered on, View holds passing records already, so the first row looked at is the
        // answer.
        if (filterOn || d->PassesFilter(d->View[size_t(i)])) {
            found = i;
            break;
        }
    }
    d->Found = found >= 0;
    if (found < 0)
        return false;
    q->MoveBy(found - d->Cur);
    // When the record found is the current one, MoveBy(0) leaves Bof and Eof as they were, so they
    // are cleared here.
    d->Bof = d->Eof = false;
    return true;
}

bool TDataSet::FindFirst()
{
    return FindRecord(this, d.get(), FindDir::First);
}

bool TDataSet::FindLast()
{
    return FindRecord(this, d.get(), FindDir::Last);
}

bool TDataSet::FindNext()
{
    return FindRecord(this, d.get(), FindDir::Next);
}

bool TDataSet::FindPrior()
{
    return FindRecord(this, d.get(), FindDir::Prior);
}

bool TDataSet::Found() const
{
    return d->Found;
}

// --- filters ------------------------------------------------------------------------------------

const QString& TDataSet::Filter() const
{
    return d->FilterText;
}

void TDataSet::SetFilter(const QString& filter)
{
    if (filter == d->FilterText)
        return;
    if (Active())
        CheckBrowseMode();
    // On a closed dataset the text is merely noted, and opening compiles it. On an open one a text
    // that does not compile is replaced by the old one before the error goes on, so that text and
    // compiled filter agree.
    const QString old = d->FilterText;
    d->FilterText = filter;
    if (Active()) {
        try {
            d->CompileFilter();
        } catch (...) {
            d->FilterText = old;
            d->CompileFilter();
            throw;
        }
        if (d->Filtered)
            RebuildView();
    }
}

bool TDataSet::Filtered() const
{
    return d->Filtered;
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == d->Filtered)
        return;
    // Settled before the switch, while View still holds the record being edited.
    if (Active())
        CheckBrowseMode();
    d->Filtered = filtered;
    if (Active())
        RebuildView();
}

TFilterOptions TDataSet::FilterOptions() const
{
    return d->FilterOptions;
}

void TDataSet::SetFilterOptions(TFilterOptions options)
{
    if (options == d->FilterOptions)
        return;
    d->FilterOptions = options;
    if (Active()) {
        CheckBrowseMode();
        // The compiled filter was built with the old options, so it is made anew even while
        // Filtered is off; FindFirst and its companions use it then.
        d->CompileFilter();
        if (d->Filtered)
            RebuildView();
    }
}

const TFilterRecordEvent& TDataSet::OnFilterRecord() const
{
    return d->OnFilterRecord;
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& handler)
{
    d->OnFilterRecord = handler;
    if (Active() && d->Filtered) {
        CheckBrowseMode();
        RebuildView();
    }
}

// Chooses the shown rows anew and goes to the first of them; RebuildViewKeeping is the variant
// that stays on its record.
void TDataSet::RebuildView()
{
    if (!Active())
        return;
    // View takes its order from Records, so these must be sorted first. After that no record is
    // out of place and the list of such records can go.
    d->EnsureRecordsOrder();
    d->ClearOutOfPlace();
    d->View.clear();
    if (d->Filtered && d->Compiled && !d->Compiled->UsesCalculatedFields() && !d->OnFilterRecord && !d->MasterLink
        && d->RangeSlots.empty()) {
        // A filter of stored values alone: the compiled filter tried on each record in one loop.
        const TFilterExpression& filter = *d->Compiled;
        for (auto& r : d->Records)
            if (filter.Matches(r->Slots()))
                d->View.push_back(r.get());
    } else {
        for (auto& r : d->Records)
            if (d->PassesView(r.get()))
                d->View.push_back(r.get());
    }
    d->Cur = d->View.empty() ? -1 : 0;
    d->Bof = true;
    d->Eof = d->View.empty();
    if (TRecord* r = d->CurrentRecord())
        r->CalcValid = false;
    DataEvent(deDataSetChange);
    if (!d->View.empty())
        DoAfterScroll();
}

// --- bookmarks ----------------------------------------------------------------------------------

// A bookmark is the record's serial number in this load of the records, followed by the values of
// its key columns when the dataset knows them: after the records are read again (Refresh, or the
// dataset closed and opened) the mark finds its record by its key.
std::vector<int> TDataSetPrivate::BookmarkKeySlots() const
{
    std::vector<int> keySlots;
    for (int i = 0; i < FieldDefs.Count() && i < DataCount; ++i)
        if (FieldDefs.Items(i)->InKey)
            keySlots.push_back(i);
    return keySlots;
}

// Returns the row of the marked record, or -1 when it is not shown. The serial number is tried
// first; the key values count only when no row has that serial.
int TDataSetPrivate::BookmarkRow(const TBookmark& bookmark) const
{
    const qint64 serial = BookmarkSerial(bookmark);
    if (serial == 0)
        return -1;
    for (size_t i = 0; i < View.size(); ++i)
        if (View[i]->Serial == serial && View[i] != Pending)
            return int(i);
    if (bookmark.size() <= int(sizeof(qint64)))
        return -1;
    // Read again since: found by the values of its key.
    QDataStream in(bookmark.mid(int(sizeof(qint64))));
    QVariantList keys;
    in >> keys;
    const std::vector<int> keySlots = BookmarkKeySlots();
    // The mark must carry as many values as there are key columns now. One that cannot be read, or
    // whose count differs, is refused.
    if (in.status() != QDataStream::Ok || keys.size() != int(keySlots.size()) || keySlots.empty())
        return -1;
    for (size_t i = 0; i < View.size(); ++i) {
        if (View[i] == Pending)
            continue;
        bool same = true;
        for (size_t k = 0; k < keySlots.size() && same; ++k)
            same = CompareSlotWithValue(View[i]->Slots()[keySlots[k]], keys[int(k)], FieldDefs.Items(keySlots[k])->DataType, false) == 0;
        if (same)
            return int(i);
    }
    return -1;
}

TBookmark TDataSet::GetBookmark() const
{
    TRecord* r = d->CurrentRecord();
    // A record not yet posted gives no bookmark, since a cancel would take it away.
    if (!Active() || !r || r == d->Pending)
        return TBookmark();
    TBookmark mark = MakeBookmark(r->Serial);
    const std::vector<int> keySlots = d->BookmarkKeySlots();
    if (!keySlots.empty()) {
        QVariantList keys;
        for (int slot : keySlots)
            keys << SlotToVariant(r->Slots()[slot]);
        // The values are written as one list by QDataStream, the form in which BookmarkRow reads
        // them back from byte 8 on.
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out << keys;
        mark += payload;
    }
    return mark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckBrowseMode();
    d->EnsureOrder();
    // Looked up after the two calls above, since posting an edit and putting records in order can
    // both change the rows.
    const int row = d->BookmarkRow(bookmark);
    if (row < 0)
        throw EDatabaseError(QStringLiteral("%1: Record not found").arg(DisplayNameForErrors()));
    DoBeforeScroll();
    d->Cur = row;
    d->Bof = d->Eof = false;
    d->View[size_t(row)]->CalcValid = false;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    return Active() && d->BookmarkRow(bookmark) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    d->EnsureOrder();
    // Empty marks go first. Further down, a mark whose record is not shown gets row -1 and so goes
    // before those that are.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    if (a == b)
        return 0;
    const int pa = d->BookmarkRow(a), pb = d->BookmarkRow(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// --- rows for grids -----------------------------------------------------------------------------

Variant TDataSet::RowValue(int row, TField* field) const
{
    d->EnsureOrder();
    if (!Active() || row < 0 || row >= int(d->View.size()) || !field || field->Offset() < 0)
        return Variant();
    // The row in edit is read from EditRec, so a grid shows what is being typed; the other rows
    // come from their stored records.
    TRecord* r = (row == d->Cur && IsEditState(d->State)) ? d->EditRec.get() : d->View[size_t(row)];
    if (field->FieldKind() != fkData)
        d->EnsureCalc(r);
    return SlotToVariant(r->Slots()[field->Offset()]);
}

QString TDataSet::RowDisplayText(int row, TField* field) const
{
    d->EnsureOrder();
    if (!Active() || row < 0 || row >= int(d->View.size()) || !field)
        return QString();
    TRecord* r = (row == d->Cur && IsEditState(d->State)) ? d->EditRec.get() : d->View[size_t(row)];
    TRecord* saved = d->Override;
    // While the field makes its text, the row is the active record, so an OnGetText handler that
    // reads other fields gets values of the same row. Cursor and state do not change, and the
    // former override is put back even after an error.
    d->Override = r;
    QString text;
    try {
        text = field->DisplayText();
    } catch (...) {
        d->Override = saved;
        throw;
    }
    d->Override = saved;
    return text;
}

// --- master link, sorting, range ---------------------------------------------------------------

void TDataSet::SetMasterLink(TDataSource* source, const QString& masterFields, const QString& detailFields)
{
    if (!source) {
        d->MasterLink.reset();
    } else {
        if (!d->MasterLink)
            d->MasterLink = std::make_unique<TMasterDataLink>(this);
        d->MasterLink->SetDataSource(source);
    }
    d->MasterFieldNames = SplitFieldNames(masterFields);
    d->DetailFieldNames = SplitFieldNames(detailFields);
    // Without detail names the fields are taken to have the same names on both sides.
    if (d->DetailFieldNames.isEmpty())
        d->DetailFieldNames = d->MasterFieldNames;
    if (Active())
        RebuildView();
}

void TDataSet::MasterChanged()
{
    // An edit is settled first, because RebuildView puts the cursor on the first row and would
    // leave the record being edited.
    if (IsEditState(d->State))
        CheckBrowseMode();
    RebuildView();
}

// Sorts the records held at this moment. The order that later posts are to keep is set by
// SetRecordOrder.
void TDataSet::SortRecords(const QStringList& fields, bool caseInsensitive, const QList<bool>& descending)
{
    std::vector<TField*> fs;
    for (const QString& n : fields)
        fs.push_back(FieldByName(n));
    if (fs.empty())
        return;
    // Calculated sort keys are worked out beforehand, so that no handler runs in the middle of the
    // sort.
    for (TField* f : fs)
        if (f->FieldKind() != fkData)
            for (auto& r : d->Records)
                d->EnsureCalc(r.get());
    d->ClearOutOfPlace();
    d->RecordsUnordered = false;
    // A stable sort: records with equal keys keep the order they had, so an earlier sort by
    // another field still shows among them.
    std::stable_sort(d->Records.begin(), d->Records.end(), [&](const TRecordPtr& a, const TRecordPtr& b) {
        for (size_t i = 0; i < fs.size(); ++i) {
            int c = CompareSlots(a->Slots()[fs[i]->Offset()], b->Slots()[fs[i]->Offset()], fs[i]->DataType(),
                                       caseInsensitive);
            if (int(i) < descending.size() && descending[int(i)])
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    if (Active()) {
        // Sorting moved the owning pointers and not the records, so the pointers in View still
        // hold and the cursor can find its record.
        d->RebuildViewKeeping(d->CurrentRecord());
        DataEvent(deDataSetChange);
    }
}

void TDataSet::SetRecordOrder(const QStringList& fields, bool caseInsensitive, const QList<bool>& descending)
{
    // Nothing is sorted here. KeepInOrder and EnsureOrder compare a posted record with its
    // neighbours, so the loaded records are expected to be in this order already.
    d->OrderNames = fields;
    d->OrderDescending = descending;
    d->OrderCaseInsensitive = caseInsensitive;
}

// The order of OrderNames between two records (true when a goes before b); false when the fields
// are not there.
bool TDataSetPrivate::OrderLess(const std::vector<TField*>& fs, const TRecord* a, const TRecord* b)
{
    for (size_t i = 0; i < fs.size(); ++i) {
        TField* f = fs[i];
        if (f->FieldKind() != fkData) {
            EnsureCalc(const_cast<TRecord*>(a));
            EnsureCalc(const_cast<TRecord*>(b));
        }
        int c = CompareSlots(a->Slots()[f->Offset()], b->Slots()[f->Offset()], f->DataType(), OrderCaseInsensitive);
        // A field without an entry in the list is ascending.
        if (int(i) < OrderDescending.size() && OrderDescending[int(i)])
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return false;
}

bool TDataSetPrivate::OrderFields(std::vector<TField*>& fs) const
{
    fs.clear();
    for (const QString& n : OrderNames) {
        TField* f = Fields.FindField(n);
        // One missing field gives up the whole order: records then stay where they were posted,
        // rather than being sorted by the remaining fields.
        if (!f || f->Offset() < 0)
            return false;
        fs.push_back(f);
    }
    return !fs.empty();
}

void TDataSetPrivate::KeepInOrder(TRecord* rec)
{
    if (OrderNames.isEmpty() || !rec)
        return;
    std::vector<TField*> fs;
    if (!OrderFields(fs))
        return;
    // Records posted out of their place are put there when the order is next looked at, all at
    // once: many records appended one after the other cost one sort, not a move each.
    if (OutOfPlace.empty() && Cur >= 0 && Cur < int(View.size()) && View[size_t(Cur)] == rec) {
        // A record that still fits between its neighbours needs no move: 5 between 3 and 5 stays,
        // as equal keys are in order. This is tested only while no other record is out of place,
        // since a neighbour that is itself misplaced proves nothing.
        const size_t n = View.size();
        const size_t at = size_t(Cur);
        if ((at == 0 || !OrderLess(fs, rec, View[at - 1])) && (at + 1 >= n || !OrderLess(fs, View[at + 1], rec)))
            return;
    }
    // The flag keeps a record that is posted several times from being listed twice.
    if (!rec->OutOfPlace) {
        rec->OutOfPlace = true;
        OutOfPlace.push_back(rec);
    }
    // Records is sorted separately, and only when View is about to be built from it again.
    RecordsUnordered = true;
}

void TDataSetPrivate::EnsureOrder()
{
    // Not while inserting: the placeholder does not carry the typed values yet and must stay in
    // the row under the cursor.
    if (OutOfPlace.empty() || State == dsInsert)
        return;
    std::vector<TField*> fs;
    if (!OrderFields(fs)) {
        ClearOutOfPlace();
        return;
    }
    auto less = [&](const TRecord* a, const TRecord* b) { return OrderLess(fs, a, b); };
    TRecord* current = CurrentRecord();
    if (OutOfPlace.size() <= 8) {
        // A few: each taken out and put back after the records of the same key.
        std::vector<TRecord*> moved;
        for (TRecord* rec : OutOfPlace) {
            const int vi = IndexInView(rec);
            if (vi >= 0) {
                View.erase(View.begin() + vi);
                moved.push_back(rec);
            }
        }
        // The binary search needs the rest of View to be sorted, which is why the misplaced
        // records were all taken out before the first goes back. upper_bound sets each behind
        // those with an equal key.
        for (TRecord* rec : moved)
            View.insert(std::upper_bound(View.begin(), View.end(), rec, less), rec);
    } else {
        std::stable_sort(View.begin(), View.end(), less);
    }
    for (TRecord* rec : OutOfPlace)
        rec->OutOfPlace = false;
    OutOfPlace.clear();
    // The cursor follows its record to the new row, so a program that posts and reads on still has
    // the same record.
    if (current) {
        const int at = IndexInView(current);
        if (at >= 0)
            Cur = at;
    }
}

void TDataSetPrivate::EnsureRecordsOrder()
{
    if (!RecordsUnordered)
        return;
    RecordsUnordered = false;
    std::vector<TField*> fs;
    if (!OrderFields(fs))
        return;
    // Stable, so that records with equal keys keep the order in which they were loaded or added.
    std::stable_sort(Records.begin(), Records.end(),
                     [&](const TRecordPtr& a, const TRecordPtr& b) { return OrderLess(fs, a.get(), b.get()); });
}

void TDataSet::MarkRefreshPending()
{
    if (!Active())
        return;
    // A browsing dataset reads its records again at once. In another state the wish is just noted,
    // and Post or Cancel carries it out at the end.
    if (d->State == dsBrowse) {
        d->RefreshPending = true;
        FinishPendingRefresh();
    } else {
        d->RefreshPending = true;
    }
}

void TDataSet::FinishPendingRefresh()
{
    if (!d->RefreshPending || d->State != dsBrowse)
        return;
    // Cleared before the reading, so that a Post or Cancel made by a handler inside Refresh does
    // not start it again.
    d->RefreshPending = false;
    // The records are read again; a failure leaves the ones held (the caller's work is done).
    try {
        Refresh();
    } catch (const Exception&) {
    }
}

void TDataSet::SetRangeFilter(const QStringList& fields, const QVariantList& low, const QVariantList& high)
{
    d->RangeSlots.clear();
    d->RangeTypes.clear();
    d->RangeLow.clear();
    d->RangeHigh.clear();
    // Limits are converted to the field's type once here and not for each record. A field without
    // a limit on one side gets a null there, which PassesRange takes as open; an empty field list
    // removes the range.
    for (int i = 0; i < fields.size(); ++i) {
        TField* f = FieldByName(fields[i]);
        d->RangeSlots.push_back(f->Offset());
        d->RangeTypes.push_back(f->DataType());
        d->RangeLow << (i < low.size() ? ConvertToFieldType(low[i], f->DataType()) : Variant());
        d->RangeHigh << (i < high.size() ? ConvertToFieldType(high[i], f->DataType()) : Variant());
    }
    RebuildView();
}

// --- default behaviour of the kinds' hooks ----------------------------------------------------

void TDataSet::InternalPost(bool) {}

// With these empty hooks the write succeeds at once, so posting and deleting work on the records
// in memory alone until a kind of dataset puts storage behind them.
void TDataSet::InternalDelete() {}

void TDataSet::InternalRefresh() {}

// An event without a handler is passed over, here and in the notifications below. What a handler
// throws goes up to the operation that raised the event, so BeforePost and BeforeDelete can refuse
// by throwing before anything is written.
void TDataSet::DoBeforeOpen()
{
    if (BeforeOpen)
        BeforeOpen(this);
}

void TDataSet::DoAfterOpen()
{
    if (AfterOpen)
        AfterOpen(this);
}

void TDataSet::DoBeforeClose()
{
    if (BeforeClose)
        BeforeClose(this);
}

void TDataSet::DoAfterClose()
{
    if (AfterClose)
        AfterClose(this);
}

void TDataSet::DoBeforeInsert()
{
    if (BeforeInsert)
        BeforeInsert(this);
}

void TDataSet::DoAfterInsert()
{
    if (AfterInsert)
        AfterInsert(this);
}

void TDataSet::DoBeforeEdit()
{
    if (BeforeEdit)
        BeforeEdit(this);
}

void TDataSet::DoAfterEdit()
{
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::DoBeforePost()
{
    if (BeforePost)
        BeforePost(this);
}

void TDataSet::DoAfterPost()
{
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::DoBeforeCancel()
{
    if (BeforeCancel)
        BeforeCancel(this);
}

void TDataSet::DoAfterCancel()
{
    if (AfterCancel)
        AfterCancel(this);
}

void TDataSet::DoBeforeDelete()
{
    if (BeforeDelete)
        BeforeDelete(this);
}

void TDataSet::DoAfterDelete()
{
    if (AfterDelete)
        AfterDelete(this);
}

void TDataSet::DoBeforeScroll()
{
    if (BeforeScroll)
        BeforeScroll(this);
}

void TDataSet::DoAfterScroll()
{
    if (AfterScroll)
        AfterScroll(this);
}

// Runs when defaults and the master's keys are already in the new record, so the handler can read
// them and replace them.
void TDataSet::DoOnNewRecord()
{
    if (OnNewRecord)
        OnNewRecord(this);
}

void TDataSet::DoOnCalcFields()
{
    if (OnCalcFields)
        OnCalcFields(this);
}

void TDataSet::UpdateFieldDefs()
{
    // The records of an open dataset are laid out by the definitions it has, so these are not read
    // again until it is closed.
    if (!Active())
        InternalInitFieldDefs();
}
