/*
 * Checks the bit set over an enum: its size in memory, its stored bits, the set operations and the
 * way through the raw form and back. What can be settled while compiling is a static_assert, so a
 * break there stops the build; the tests at the end cover the operations that change a set in
 * place.
 */
#include "platform/Set.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum class Colour : std::uint8_t { Red, Green, Blue, Cyan, Magenta, Yellow, Black };
using Colours = platform::Set<Colour, 7>;

// The ordinals have gaps on purpose. The second argument of Set counts ordinals from 0, not names,
// so a set that can hold W40 needs 41.
enum class Wide : std::uint8_t { W0, W1, W8 = 8, W15 = 15, W40 = 40 };

// Sizes: one byte up to eight members, then the smallest type that holds the rest.
static_assert(sizeof(Colours) == 1);
static_assert(sizeof(platform::Set<Colour, 8>) == 1);
static_assert(sizeof(platform::Set<Wide, 9>) == 2);
static_assert(sizeof(platform::Set<Wide, 16>) == 2);
static_assert(sizeof(platform::Set<Wide, 17>) == 4);
static_assert(sizeof(platform::Set<Wide, 41>) == 8);

// Bit n is ordinal n, so the stored form of a set is fixed.
static_assert(Colours {}.raw() == 0 && Colours {}.empty());
static_assert(Colours {Colour::Red, Colour::Blue}.raw() == 0b101);
static_assert(Colours {Colour::Black}.raw() == 0b1000000);
static_assert(Colours::all().raw() == 0x7f);
// The full width is a case of its own: a mask made as (1 << 64) - 1 would shift by the whole
// width, which C++ leaves undefined.
static_assert(platform::Set<Wide, 64>::all().raw() == ~std::uint64_t(0));
static_assert(platform::Set<Wide, 41> {Wide::W40}.raw() == std::uint64_t(1) << 40);

// Union, intersection and difference.
constexpr Colours warm {Colour::Red, Colour::Yellow, Colour::Magenta};
constexpr Colours primary {Colour::Red, Colour::Green, Colour::Blue};
static_assert((warm | primary) ==
    Colours {Colour::Red, Colour::Green, Colour::Blue, Colour::Magenta, Colour::Yellow});
static_assert((warm & primary) == Colours {Colour::Red});
static_assert((warm - primary) == Colours {Colour::Yellow, Colour::Magenta});
static_assert((primary - warm) == Colours {Colour::Green, Colour::Blue});
static_assert(warm != primary);

// fromRaw keeps only bits of members.
static_assert(Colours::fromRaw(0xff) == Colours::all());
static_assert(Colours::fromRaw(0b10).contains(Colour::Green));

} // namespace

TEST(Set, InsertEraseAndCompoundOperatorsChangeOnlyTheirMember)
{
    Colours s;
    s.insert(Colour::Cyan);
    // Inserting a member twice must leave a single bit, as the raw value below shows.
    s.insert(Colour::Cyan);
    s += Colour::Black;
    EXPECT_TRUE(s.contains(Colour::Cyan));
    EXPECT_TRUE(s.contains(Colour::Black));
    EXPECT_FALSE(s.contains(Colour::Red));
    // Cyan is ordinal 3 and Black ordinal 6: 8 + 64 = 72, or 0b1001000.
    EXPECT_EQ(s.raw(), 0b1001000);

    s -= Colour::Cyan;
    s.erase(Colour::Red); // not a member: no change
    EXPECT_EQ(s, Colours {Colour::Black});

    s += primary;
    s -= Colours {Colour::Green, Colour::Black};
    EXPECT_EQ(s, (Colours {Colour::Red, Colour::Blue}));
    // Here the right side is the very object being changed, so the operator must not lose the bits
    // it still has to read.
    const Colours &itself = s;
    s -= itself;
    EXPECT_TRUE(s.empty());
}

TEST(Set, RoundTripsThroughItsRawForm)
{
    // Seven members give 2^7 = 128 possible sets, so this goes through them all.
    for (unsigned raw = 0; raw < 128; ++raw) {
        const Colours s = Colours::fromRaw(std::uint8_t(raw));
        EXPECT_EQ(s.raw(), raw);
        for (unsigned bit = 0; bit < 7; ++bit)
            EXPECT_EQ(s.contains(Colour(bit)), ((raw >> bit) & 1) != 0);
    }
}
