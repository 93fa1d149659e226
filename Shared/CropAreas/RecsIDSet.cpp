/*
 * Keeps a set of small integers as the bits of one 64-bit word, and drops a number outside 0 to
 * MaxKind without an error.
 */
#include "Shared/CropAreas/RecsIDSet.h"

TRecsIDSet::TRecsIDSet(std::initializer_list<int> kinds)
{
    for (int kind : kinds)
        Include(kind);
}

TRecsIDSet::TRecsIDSet(const QSet<int>& kinds)
{
    for (int kind : kinds)
        Include(kind);
}

TRecsIDSet TRecsIDSet::Range(int from, int to)
{
    TRecsIDSet set;
    for (int kind = from; kind <= to; ++kind)
        set.Include(kind);
    return set;
}

void TRecsIDSet::Include(int kind)
{
    // Kind 3 sets bit 3, the value 8; the shifted 1 must be 64 bits wide to reach kinds above 31.
    if (kind >= 0 && kind <= MaxKind)
        FBits |= std::uint64_t(1) << kind;
}

void TRecsIDSet::Exclude(int kind)
{
    if (kind >= 0 && kind <= MaxKind)
        FBits &= ~(std::uint64_t(1) << kind);
}

QList<int> TRecsIDSet::Kinds() const
{
    QList<int> kinds;
    for (int k = 0; k <= MaxKind; ++k)
        if (Contains(k))
            kinds << k;
    return kinds;
}
