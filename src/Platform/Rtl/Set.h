#pragma once

#include <bitset>
#include <initializer_list>
#include <type_traits>

// A set of the values of an enumeration (the run time's "set of"): options such as
// TSet<TFileUtilOption>{foQuiet, foIncludeSubDirs}. The enumeration's values must lie in 0..255.
template <typename E>
class TSet {
    static_assert(std::is_enum_v<E>, "TSet holds the values of an enumeration");

public:
    constexpr TSet() = default;
    TSet(std::initializer_list<E> values)
    {
        for (E v : values)
            Include(v);
    }

    bool Contains(E v) const { return FBits.test(Index(v)); }
    TSet& Include(E v)
    {
        FBits.set(Index(v));
        return *this;
    }
    TSet& Exclude(E v)
    {
        FBits.reset(Index(v));
        return *this;
    }
    bool IsEmpty() const { return FBits.none(); }
    int Count() const { return int(FBits.count()); }

    TSet operator+(const TSet& o) const { return TSet(FBits | o.FBits); } // union
    TSet operator-(const TSet& o) const { return TSet(FBits & ~o.FBits); } // difference
    TSet operator*(const TSet& o) const { return TSet(FBits & o.FBits); } // intersection
    TSet operator+(E v) const { return TSet(*this).Include(v); }
    TSet operator-(E v) const { return TSet(*this).Exclude(v); }
    TSet& operator+=(const TSet& o)
    {
        FBits |= o.FBits;
        return *this;
    }
    TSet& operator-=(const TSet& o)
    {
        FBits &= ~o.FBits;
        return *this;
    }
    bool operator==(const TSet& o) const { return FBits == o.FBits; }
    bool operator!=(const TSet& o) const { return FBits != o.FBits; }
    // Every member of this set is also in the other.
    bool IsSubsetOf(const TSet& o) const { return (FBits & ~o.FBits).none(); }

private:
    explicit TSet(const std::bitset<256>& bits) : FBits(bits) {}
    static size_t Index(E v) { return size_t(static_cast<std::underlying_type_t<E>>(v)) & 0xFF; }
    std::bitset<256> FBits;
};
