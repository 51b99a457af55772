/*
 * Implements the engine's MT19937 generator, the global TheRandom and the helpers that draw from
 * it, plus a 15-bit linear congruential generator whose state lives in one atomic word.
 * CreateGuidString wraps a Boost random UUID in braces.
 */
#include "engine/app/core/Random.h"

#include <algorithm>
#include <atomic>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Engine {

constinit MersenneRandom TheRandom;

int MersenneRandom::Next()
{
    constexpr int M = 397;
    constexpr std::uint32_t MATRIX_A = 0x9908B0DFu;
    constexpr std::uint32_t UPPER_MASK = 0x80000000u;
    constexpr std::uint32_t LOWER_MASK = 0x7FFFFFFFu;

    // Once all 624 words are used, the whole state is regenerated in one pass; Seed sets the index
    // to 624, so the first call after seeding regenerates.
    if (mIndex >= STATE_SIZE) {
        for (int i = 0; i < STATE_SIZE; ++i) {
            const std::uint32_t y = (mState[i] & UPPER_MASK) | (mState[(i + 1) % STATE_SIZE] & LOWER_MASK);
            mState[i] = mState[(i + M) % STATE_SIZE] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
        }
        mIndex = 0;
    }
    std::uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<int>(y & 0x7FFFFFFFu);
}

std::uint32_t MersenneRandom::NextBelow(std::uint32_t n)
{
    const auto value = static_cast<std::uint32_t>(Next());
    return n == 0 ? 0 : value % n;
}

float MersenneRandom::NextFloat(float x)
{
    // Dividing by the largest value Next can return lets the result reach x exactly.
    return static_cast<float>(x * static_cast<double>(Next()) / 2147483647.0);
}

void SeedRandom(std::uint32_t seed)
{
    TheRandom.Seed(seed);
}

int Rand()
{
    return TheRandom.Next();
}

int RandRange(int a, int b)
{
    if (a == b) {
        return a;
    }
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    // Unsigned arithmetic: the span of the whole int range does not overflow.
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1u;
    // Bounds INT_MIN and INT_MAX make the span 2^32 wrap to 0, so Next is then used unreduced.
    const std::uint32_t offset =
        span == 0 ? static_cast<std::uint32_t>(TheRandom.Next()) : TheRandom.NextBelow(span);
    // Unsigned addition and conversion avoid signed overflow; e.g. -3..2: span 6, offset 4 gives
    // 1.
    return static_cast<int>(static_cast<std::uint32_t>(low) + offset);
}

float RandRange(float a, float b)
{
    if (a == b) {
        return a;
    }
    const float low = std::min(a, b);
    const float high = std::max(a, b);
    // Rounding of low + (high - low) must not step past the upper bound.
    return std::min(low + TheRandom.NextFloat(high - low), high);
}

std::string CreateGuidString()
{
    boost::uuids::random_generator generator;
    // Appended piece by piece: "{" + text + "}" sets off a false -Wrestrict in GCC 12.
    std::string guid = "{";
    guid += boost::uuids::to_string(generator());
    guid += '}';
    return guid;
}

namespace {

std::atomic<std::uint32_t> gCRandState{1};

}  // namespace

int CRand()
{
    std::uint32_t state = gCRandState.load(std::memory_order_relaxed);
    std::uint32_t next;
    // The compare-exchange retries with the refreshed state when another thread advanced it first,
    // so each caller takes its own step of the sequence.
    do {
        next = state * 214013u + 2531011u;
    } while (!gCRandState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    // Bits 16-30 of the new state are the result; from seed 1 the first call gives 41.
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

double CRandFraction()
{
    return static_cast<double>(CRand()) / (CRAND_MAX + 1.0);
}

void CSrand(unsigned seed)
{
    gCRandState.store(seed, std::memory_order_relaxed);
}

}  // namespace Engine
