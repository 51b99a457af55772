#pragma once
// Random numbers: the engine's Mersenne Twister (MT19937 with 31-bit results), its
// global instance, random identifiers, and the C-runtime-style generator that game
// code uses in place of rand()/srand().

#include <cstdint>
#include <string>

namespace Engine {

class MersenneRandom {
public:
    static constexpr int STATE_SIZE = 624;
    static constexpr std::uint32_t DEFAULT_SEED = 4357;

    // Seeded with 4357. Constant-initialisable, so the global generator is ready
    // before any other static initialiser runs.
    constexpr MersenneRandom() { Seed(DEFAULT_SEED); }

    // A seed of 0 is replaced by 4357.
    constexpr void Seed(std::uint32_t seed)
    {
        mState[0] = seed == 0 ? DEFAULT_SEED : seed;
        for (int i = 1; i < STATE_SIZE; ++i) {
            const std::uint32_t prev = mState[i - 1];
            mState[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
        }
        mIndex = STATE_SIZE;
    }
    // The next MT19937 output with its top bit cleared: 0 .. 2147483647.
    int Next();
    // The next value modulo n: 0 .. n-1 (0 for n = 0).
    std::uint32_t NextBelow(std::uint32_t n);
    // x times the next value / 2147483647: 0 .. x, both ends included.
    float NextFloat(float x);

private:
    std::uint32_t mState[STATE_SIZE] = {};
    int mIndex = STATE_SIZE;
};

// The global generator, seeded with 4357 at static initialisation.
extern MersenneRandom TheRandom;

void SeedRandom(std::uint32_t seed);
int Rand();  // the next value of TheRandom
// Uniform over the closed range between the bounds, in either order; a when a = b.
int RandRange(int a, int b);
float RandRange(float a, float b);

// A new random (version 4) UUID as "{xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx}", lower case.
std::string CreateGuidString();

// The stand-in for the C library's rand()/srand(): the classic 15-bit linear
// congruential generator, values 0 .. CRAND_MAX, seed 1 until CSrand is called.
// Deterministic across platforms and independent of the C library's own generator.
constexpr int CRAND_MAX = 32767;
int CRand();
void CSrand(unsigned seed);
// The next CRand value as a fraction in [0, 1): CRand() / (CRAND_MAX + 1). A chance c
// comes up when CRandFraction() < c, so chance 1 always does and chance 0 never.
double CRandFraction();

// Adapter so that standard algorithms (std::shuffle) draw from CRand.
struct CRandEngine {
    using result_type = unsigned;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return CRAND_MAX; }
    result_type operator()() { return static_cast<result_type>(CRand()); }
};

}  // namespace Engine
