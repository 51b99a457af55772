#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "engine/app/core/Random.h"

using namespace Engine;

// The generator is the standard MT19937 with the top bit of each output cleared.
TEST(Random, MatchesReferenceMt19937)
{
    MersenneRandom r;
    r.Seed(5489);
    EXPECT_EQ(r.Next(), 1351727964);  // raw 3499211612
    EXPECT_EQ(r.Next(), 581869302);   // raw 581869302
    EXPECT_EQ(r.Next(), 1742863086);  // raw 3890346734

    // The standard fixes the 10000th output of the default-seeded generator.
    r.Seed(5489);
    int value = 0;
    for (int i = 0; i < 10000; ++i) {
        value = r.Next();
    }
    EXPECT_EQ(static_cast<std::uint32_t>(value), 4123659995u & 0x7FFFFFFFu);

    for (std::uint32_t seed : {1u, 4357u, 19650218u, 0xFFFFFFFFu}) {
        std::mt19937 reference(seed);
        r.Seed(seed);
        for (int i = 0; i < 1500; ++i) {  // across two regenerations of the state
            ASSERT_EQ(static_cast<std::uint32_t>(r.Next()), reference() & 0x7FFFFFFFu) << seed << " " << i;
        }
    }
}

TEST(Random, SeedZeroAndDefaultAre4357)
{
    MersenneRandom zero, fixed, fresh;
    zero.Seed(0);
    fixed.Seed(4357);
    for (int i = 0; i < 700; ++i) {
        const int expected = fixed.Next();
        ASSERT_EQ(zero.Next(), expected);
        ASSERT_EQ(fresh.Next(), expected);
    }
}

TEST(Random, BoundedDraws)
{
    MersenneRandom r;
    EXPECT_EQ(r.NextBelow(0), 0u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(r.NextBelow(7), 7u);
        const float f = r.NextFloat(3.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 3.0f);
    }

    SeedRandom(99);
    EXPECT_EQ(RandRange(5, 5), 5);
    EXPECT_EQ(RandRange(1.0f, 1.0f), 1.0f);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = RandRange(7, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
        const float f = RandRange(0.0f, 2.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 2.0f);
        const float g = RandRange(1.0e8f, 1.0e8f + 8.0f);
        ASSERT_LE(g, 1.0e8f + 8.0f);
        ASSERT_GE(g, 1.0e8f);
        RandRange(INT32_MIN, INT32_MAX);  // the whole range: defined, no overflow
    }
    EXPECT_EQ(seen.size(), 5u);

    SeedRandom(42);
    const int first = Rand();
    SeedRandom(42);
    EXPECT_EQ(Rand(), first);
}

TEST(Random, GuidString)
{
    // {xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx}, y one of 8, 9, a, b, lower case.
    auto wellFormed = [](const std::string& g) {
        if (g.size() != 38) return false;
        for (std::size_t i = 0; i < g.size(); ++i) {
            const char c = g[i];
            if (i == 0 || i == 37) {
                if (c != (i == 0 ? '{' : '}')) return false;
            } else if (i == 9 || i == 14 || i == 19 || i == 24) {
                if (c != '-') return false;
            } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
                return false;
            }
        }
        return g[15] == '4' && std::string("89ab").find(g[20]) != std::string::npos;
    };
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string guid = CreateGuidString();
        EXPECT_EQ(guid.size(), 38u);
        EXPECT_TRUE(wellFormed(guid)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(Random, CRandIsTheClassicRuntimeGenerator)
{
    CSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) {
        EXPECT_EQ(CRand(), e);
    }
    CSrand(12345);
    std::vector<int> a(100), b(100);
    for (int& v : a) {
        v = CRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRAND_MAX);
    }
    CSrand(12345);
    for (int& v : b) {
        v = CRand();
    }
    EXPECT_EQ(a, b);

    // Shuffles drawing from it repeat for the same seed.
    std::vector<int> s1(20), s2(20);
    std::iota(s1.begin(), s1.end(), 0);
    s2 = s1;
    CSrand(7);
    std::shuffle(s1.begin(), s1.end(), CRandEngine());
    CSrand(7);
    std::shuffle(s2.begin(), s2.end(), CRandEngine());
    EXPECT_EQ(s1, s2);
}

// The seed whose next CRand draw comes from the generator state `next`.
unsigned SeedBefore(std::uint32_t next)
{
    // 214013 is odd, so it has an inverse modulo 2^32 (Newton's iteration).
    std::uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    return (next - 2531011u) * inverse;
}

TEST(Random, AChanceDrawIsBelowOneAtTheLargestValueAndZeroAtTheSmallest)
{
    // The two ends of the draw: 0 and CRAND_MAX.
    struct End {
        std::uint32_t state;
        int draw;
    };
    for (const End end : {End{0x00000000u, 0}, End{0x7FFF0000u, CRAND_MAX}}) {
        CSrand(SeedBefore(end.state));
        const double fraction = CRandFraction();
        EXPECT_DOUBLE_EQ(fraction, end.draw / 32768.0);
        // A chance of 1 always comes up, a chance of 0 never.
        EXPECT_LT(fraction, 1.0);
        EXPECT_FALSE(fraction < 0.0);
        CSrand(SeedBefore(end.state));
        EXPECT_EQ(CRand(), end.draw);
    }
}
