// Fuzz target: the WAVE reader (chunk walk, scramble key, dependency chunk) over
// arbitrary bytes.

#include "tests/fuzz/SoundFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzSoundReader(data, size, &Engine::ReadWaveSound);
}
