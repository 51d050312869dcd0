// A set over a small enumeration, kept as bits in the smallest unsigned integer that holds them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace platform {

namespace detail {

// The smallest unsigned type with at least Count bits.
template<unsigned Count>
using SetBits = std::conditional_t<(Count <= 8), std::uint8_t,
    std::conditional_t<(Count <= 16), std::uint16_t,
        std::conditional_t<(Count <= 32), std::uint32_t, std::uint64_t>>>;

} // namespace detail

// Bit n stands for the member with ordinal n, so raw() is the set's stored form.
template<typename Enum, unsigned Count> class Set
{
    static_assert(std::is_enum_v<Enum>, "a set is over an enumeration");
    static_assert(Count >= 1 && Count <= 64, "a set holds 1 to 64 members");

public:
    using Bits = detail::SetBits<Count>;

    constexpr Set() = default;
    constexpr Set(std::initializer_list<Enum> members)
    {
        for (Enum e : members)
            bits |= bit(e);
    }

    static constexpr Set fromRaw(Bits raw) { return Set(Bits(raw & allBits)); }
    static constexpr Set all() { return Set(allBits); }

    constexpr Bits raw() const { return bits; }
    constexpr bool empty() const { return bits == 0; }
    constexpr bool contains(Enum e) const { return (bits & bit(e)) != 0; }
    constexpr void insert(Enum e) { bits |= bit(e); }
    constexpr void erase(Enum e) { bits &= Bits(~bit(e)); }

    constexpr Set &operator+=(Set other)
    {
        bits |= other.bits;
        return *this;
    }
    constexpr Set &operator-=(Set other)
    {
        bits &= Bits(~other.bits);
        return *this;
    }
    constexpr Set &operator+=(Enum e)
    {
        insert(e);
        return *this;
    }
    constexpr Set &operator-=(Enum e)
    {
        erase(e);
        return *this;
    }

    friend constexpr Set operator|(Set a, Set b) { return Set(Bits(a.bits | b.bits)); }
    friend constexpr Set operator&(Set a, Set b) { return Set(Bits(a.bits & b.bits)); }
    friend constexpr Set operator-(Set a, Set b) { return Set(Bits(a.bits & ~b.bits)); }
    friend constexpr bool operator==(Set a, Set b) = default;

private:
    static constexpr Bits allBits =
        Count == 64 ? Bits(~Bits(0)) : Bits((std::uint64_t(1) << (Count % 64)) - 1);

    constexpr explicit Set(Bits raw)
        : bits(raw)
    { }

    // A value past Count is no member: contains() says no and insert() leaves the set as it is.
    static constexpr Bits bit(Enum e)
    {
        const auto ordinal = static_cast<std::underlying_type_t<Enum>>(e);
        return ordinal < Count ? Bits(Bits(1) << ordinal) : Bits(0);
    }

    Bits bits = 0;
};

} // namespace platform
