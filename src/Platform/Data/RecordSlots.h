#pragma once

// How the datasets hold the values of their records (the dataset layer's own business, not for
// callers): one 16-byte slot per value. Numbers, Booleans and dates sit in the slot itself; texts and
// binary data read from the database are kept as they came, up to 8 bytes in the slot itself and
// longer ones copied into a memory pool of the dataset (a text of plain ASCII characters is marked
// so, and is read back without decoding); values
// set at run time that are neither numbers nor Booleans are kept in a Variant of their own. A value
// becomes a Variant (a QString for texts) only when a caller asks for one.

#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

enum class TSlotKind : quint8 {
    Null,
    Int,    // I; read as an int Variant
    Long,   // I; read as a qlonglong Variant
    Double, // D
    Bool,   // I (0 or 1)
    Latin1, // P/Len: text of ASCII characters in the pool
    Utf8,   // P/Len: text in the pool
    Bytes,  // P/Len: binary data in the pool
    Boxed,  // V: a Variant of its own (owned by the slot)
};

struct TSlot {
    union {
        qint64 I;
        double D;
        const char* P;
        Variant* V;
    };
    qint32 Len;
    TSlotKind Kind;

    TSlot() : I(0), Len(0), Kind(TSlotKind::Null) {}
    bool IsNull() const { return Kind == TSlotKind::Null; }
    bool IsText() const
    {
        return Kind == TSlotKind::Latin1 || Kind == TSlotKind::Utf8
               || (Kind == TSlotKind::Boxed && V->typeId() == QMetaType::QString);
    }
};
static_assert(sizeof(TSlot) == 16, "a slot is 16 bytes");

// Texts and binary data up to this many bytes sit in the slot's own 8 bytes.
constexpr qint32 SlotInlineBytes = 8;

// The bytes of a text or binary slot (Latin1, Utf8, Bytes).
inline const char* SlotBytes(const TSlot& s)
{
    return s.Len <= SlotInlineBytes ? reinterpret_cast<const char*>(&s.I) : s.P;
}

// Memory for the records of one dataset and the texts read with them, handed out in large blocks
// and given back all at once (when every record of the dataset is gone).
class TRecordPool {
public:
    // Memory for a record (8-byte aligned, as its slots need: no padding between records).
    void* Allocate(size_t size)
    {
        size = (size + 7) & ~size_t(7);
        FUsed = (FUsed + 7) & ~size_t(7);
        if (FChunks.empty() || FUsed + size > FChunkSize)
            NewChunk(size);
        void* p = reinterpret_cast<char*>(FChunks.back().Memory.get()) + FUsed;
        FUsed += size;
        return p;
    }
    // A copy of the bytes in the pool (8-byte aligned; small texts packed); with no data, room for
    // size bytes.
    const char* Copy(const char* data, size_t size)
    {
        const size_t need = std::max<size_t>((size + 7) & ~size_t(7), 8);
        if (FChunks.empty() || FUsed + need > FChunkSize)
            NewChunk(need);
        char* p = reinterpret_cast<char*>(FChunks.back().Memory.get()) + FUsed;
        if (size && data)
            std::memcpy(p, data, size);
        FUsed += need;
        return p;
    }
    // ASCII characters narrowed to bytes in the pool.
    const char* Narrow(const char16_t* text, qsizetype size)
    {
        char* p = const_cast<char*>(Copy(nullptr, size_t(size)));
        for (qsizetype i = 0; i < size; ++i)
            p[i] = char(text[i]);
        return p;
    }
    ~TRecordPool() { Reset(); }
    TRecordPool() = default;
    TRecordPool(const TRecordPool&) = delete;
    TRecordPool& operator=(const TRecordPool&) = delete;

    void Reset()
    {
        for (auto& c : FChunks)
            ReleaseChunk(std::move(c.Memory), c.Size);
        FChunks.clear();
        FUsed = 0;
        FChunkSize = 0;
    }

    // Forgets what was handed out, keeping the first block for what comes next (a dataset that holds
    // one row at a time reads each row into the same memory).
    void Rewind()
    {
        while (FChunks.size() > 1) {
            ReleaseChunk(std::move(FChunks.back().Memory), FChunks.back().Size);
            FChunks.pop_back();
        }
        FChunkSize = FChunks.empty() ? 0 : FChunks.front().Size;
        FUsed = 0;
    }

    // The size of the blocks; larger ones are made for larger requests.
    static constexpr size_t ChunkSize = 256 * 1024;

private:
    using TChunkMemory = std::unique_ptr<std::max_align_t[]>;
    struct TChunk {
        TChunkMemory Memory;
        size_t Size;
    };
    void NewChunk(size_t atLeast)
    {
        FChunkSize = std::max<size_t>(atLeast, ChunkSize);
        TChunkMemory memory = FChunkSize == ChunkSize ? TakeChunk() : nullptr;
        if (!memory)
            memory.reset(new std::max_align_t[(FChunkSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]);
        FChunks.push_back({std::move(memory), FChunkSize});
        FUsed = 0;
    }
    // Blocks of the usual size given back by datasets that closed, kept (up to a limit) for the next
    // ones, so that reading records again does not ask the system for fresh memory each time.
    static TChunkMemory TakeChunk();
    static void ReleaseChunk(TChunkMemory memory, size_t size);

    std::vector<TChunk> FChunks;
    size_t FUsed = 0;
    size_t FChunkSize = 0;
};

// Whether every byte is below 0x80.
inline bool IsAsciiBytes(const char* data, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 w;
        std::memcpy(&w, data + i, 8);
        if (w & 0x8080808080808080ull)
            return false;
    }
    for (; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) & 0x80)
            return false;
    return true;
}

// --- writing slots --------------------------------------------------------------------------------

// Frees the Variant of a boxed slot (kept out of line, so that releasing a slot inlines).
void SlotFreeBoxed(TSlot& s);

inline void SlotRelease(TSlot& s)
{
    if (s.Kind == TSlotKind::Boxed) [[unlikely]]
        SlotFreeBoxed(s);
    s.Kind = TSlotKind::Null;
    s.I = 0;
    s.Len = 0;
}

inline void SlotSetNull(TSlot& s) { SlotRelease(s); }

inline void SlotSetInt(TSlot& s, qint64 v, bool asLong)
{
    SlotRelease(s);
    s.Kind = asLong ? TSlotKind::Long : TSlotKind::Int;
    s.I = v;
}

inline void SlotSetDouble(TSlot& s, double v)
{
    SlotRelease(s);
    s.Kind = TSlotKind::Double;
    s.D = v;
}

inline void SlotSetBool(TSlot& s, bool v)
{
    SlotRelease(s);
    s.Kind = TSlotKind::Bool;
    s.I = v ? 1 : 0;
}

// The bytes of a text or binary value in the slot (short ones) or the pool; the kind is set apart.
inline void SlotPutBytes(TSlot& s, const char* data, qsizetype size, TRecordPool& pool)
{
    s.Len = qint32(size);
    if (size <= SlotInlineBytes) {
        s.I = 0;
        if (size > 0)
            std::memcpy(&s.I, data, size_t(size));
    } else {
        s.P = pool.Copy(data, size_t(size));
    }
}

// A text (UTF-8) copied into the slot or the pool.
inline void SlotSetUtf8(TSlot& s, const char* data, qsizetype size, TRecordPool& pool)
{
    SlotRelease(s);
    if (size <= SlotInlineBytes) {
        // A short text goes into the slot's own word and is told plain ASCII in one test of it.
        quint64 word = 0;
        if (size > 0)
            std::memcpy(&word, data, size_t(size));
        s.I = qint64(word);
        s.Len = qint32(size);
        s.Kind = (word & 0x8080808080808080ull) ? TSlotKind::Utf8 : TSlotKind::Latin1;
        return;
    }
    s.Kind = IsAsciiBytes(data, size) ? TSlotKind::Latin1 : TSlotKind::Utf8;
    SlotPutBytes(s, data, size, pool);
}

inline void SlotSetBytes(TSlot& s, const char* data, qsizetype size, TRecordPool& pool)
{
    SlotRelease(s);
    s.Kind = TSlotKind::Bytes;
    SlotPutBytes(s, data, size, pool);
}

// The value as the slot holds it (ints, qlonglongs, doubles and bools in the slot, anything else
// in a Variant of its own).
inline void SlotAssign(TSlot& s, const Variant& v)
{
    if (VarIsNull(v)) {
        SlotRelease(s);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int: SlotSetInt(s, *static_cast<const int*>(v.constData()), false); return;
    case QMetaType::LongLong: SlotSetInt(s, *static_cast<const qlonglong*>(v.constData()), true); return;
    case QMetaType::Double: SlotSetDouble(s, *static_cast<const double*>(v.constData())); return;
    case QMetaType::Bool: SlotSetBool(s, *static_cast<const bool*>(v.constData())); return;
    default:
        if (s.Kind == TSlotKind::Boxed) {
            *s.V = v;
            return;
        }
        SlotRelease(s);
        s.V = new Variant(v);
        s.Kind = TSlotKind::Boxed;
        return;
    }
}

// As SlotAssign, but texts and binary data go into the pool (values loaded in bulk).
inline void SlotAssignPooled(TSlot& s, const Variant& v, TRecordPool& pool)
{
    if (v.typeId() == QMetaType::QString) {
        const QByteArray utf8 = static_cast<const QString*>(v.constData())->toUtf8();
        SlotSetUtf8(s, utf8.constData(), utf8.size(), pool);
        return;
    }
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        SlotSetBytes(s, b->constData(), b->size(), pool);
        return;
    }
    SlotAssign(s, v);
}

// A text copied into the slot or the pool (as plain ASCII when it is, else as UTF-8).
inline void SlotSetText(TSlot& s, QStringView text, TRecordPool& pool)
{
    const qsizetype n = text.size();
    const char16_t* u = text.utf16();
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = u[i] < 0x80;
    if (!ascii) {
        const QByteArray utf8 = text.toUtf8();
        SlotSetUtf8(s, utf8.constData(), utf8.size(), pool);
        return;
    }
    SlotRelease(s);
    s.Kind = TSlotKind::Latin1;
    s.Len = qint32(n);
    if (n <= SlotInlineBytes) {
        s.I = 0;
        char* p = reinterpret_cast<char*>(&s.I);
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char(u[i]);
    } else {
        s.P = pool.Narrow(u, n);
    }
}

// Copies a slot: values in the slot and in the pool are shared, a Variant of its own is copied.
inline void SlotCopy(TSlot& dst, const TSlot& src)
{
    if (&dst == &src)
        return;
    if (src.Kind == TSlotKind::Boxed) {
        SlotAssign(dst, *src.V);
        return;
    }
    SlotRelease(dst);
    dst.I = src.I;
    dst.Len = src.Len;
    dst.Kind = src.Kind;
}

// Copies a slot into a stored record: texts and binary data held in Variants of their own go into
// the pool, so that stored records own nothing but values of other kinds.
inline void SlotStore(TSlot& dst, const TSlot& src, TRecordPool& pool)
{
    if (src.Kind == TSlotKind::Boxed) {
        switch (src.V->typeId()) {
        case QMetaType::QString: SlotSetText(dst, *static_cast<const QString*>(src.V->constData()), pool); return;
        case QMetaType::QByteArray: {
            const QByteArray* b = static_cast<const QByteArray*>(src.V->constData());
            SlotSetBytes(dst, b->constData(), b->size(), pool);
            return;
        }
        default: break;
        }
    }
    SlotCopy(dst, src);
}

// --- reading slots --------------------------------------------------------------------------------

inline Variant SlotToVariant(const TSlot& s);

// The slot's text (a number or Boolean as a Variant writes it; empty for Null).
inline QString SlotText(const TSlot& s)
{
    switch (s.Kind) {
    case TSlotKind::Null: return QString();
    case TSlotKind::Latin1: return QString::fromLatin1(SlotBytes(s), s.Len);
    case TSlotKind::Utf8: return QString::fromUtf8(SlotBytes(s), s.Len);
    case TSlotKind::Boxed:
        if (s.V->typeId() == QMetaType::QString)
            return *static_cast<const QString*>(s.V->constData());
        return s.V->toString();
    case TSlotKind::Bytes: return QString::fromUtf8(SlotBytes(s), s.Len);
    default: return SlotToVariant(s).toString();
    }
}

inline Variant SlotToVariant(const TSlot& s)
{
    switch (s.Kind) {
    case TSlotKind::Null: return Variant();
    case TSlotKind::Int: return Variant(int(s.I));
    case TSlotKind::Long: return Variant(qlonglong(s.I));
    case TSlotKind::Double: return Variant(s.D);
    case TSlotKind::Bool: return Variant(s.I != 0);
    case TSlotKind::Latin1:
    case TSlotKind::Utf8: return Variant(SlotText(s));
    case TSlotKind::Bytes: return Variant(QByteArray(SlotBytes(s), s.Len));
    case TSlotKind::Boxed: return *s.V;
    }
    return Variant();
}

// The slot as a number (Booleans -1/0, texts read as numbers); false when it is none.
bool SlotNumberOf(const TSlot& s, double& out);
// Whether the slot reads as true (any non-zero number, a true Boolean, "True"/"-1" texts).
bool SlotTruth(const TSlot& s);

// Compares a text slot with a text: 0 when equal (by the case sensitivity); with prefix, whether
// the slot starts with the text (0) or not (1).
int CompareSlotText(const TSlot& s, const QString& text, Qt::CaseSensitivity cs);
bool SlotTextStartsWith(const TSlot& s, const QString& text, Qt::CaseSensitivity cs);

// Compares two slots holding values of a field of the type: 0 when equal; Null sorts first.
int CompareSlots(const TSlot& a, const TSlot& b, TFieldType type, bool caseInsensitive);
// Compares a slot with a value (converted to the field's type): 0 when equal.
int CompareSlotWithValue(const TSlot& a, const Variant& b, TFieldType type, bool caseInsensitive);
