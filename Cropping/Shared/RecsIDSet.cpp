/*
 * Keeps a set of kind numbers in one 64-bit word, bit k for kind k; numbers outside 0 to MaxKind
 * are ignored without an error.
 */
#include "Cropping/Shared/RecsIDSet.h"

TRecsIDSet::TRecsIDSet(std::initializer_list<int> kinds)
{
    for (int kind : kinds)
        Include(kind);
}

void TRecsIDSet::Include(int kind)
{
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
