#pragma once

#include <QList>
#include <QSet>
#include <cstdint>
#include <initializer_list>

// A set of record kinds 0 to 55.
class TRecsIDSet {
public:
    TRecsIDSet() = default;
    TRecsIDSet(std::initializer_list<int> kinds);
    explicit TRecsIDSet(const QSet<int>& kinds);
    // The kinds from one to the other, both included.
    static TRecsIDSet Range(int from, int to);
    bool Contains(int kind) const { return kind >= 0 && kind <= MaxKind && (FBits >> kind) & 1u; }
    void Include(int kind);
    void Exclude(int kind);
    void Clear() { FBits = 0; }
    bool IsEmpty() const { return FBits == 0; }
    bool operator==(const TRecsIDSet& other) const { return FBits == other.FBits; }
    // The kinds in the set, in order.
    QList<int> Kinds() const;
    static constexpr int MaxKind = 55;

private:
    std::uint64_t FBits = 0;
};
