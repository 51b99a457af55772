// Fuzz target: the Sun audio reader (mu-law and 8-bit linear) over arbitrary bytes.

#include "tests/fuzz/SoundFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzSoundReader(data, size, &Engine::ReadSunAudioSound);
}
