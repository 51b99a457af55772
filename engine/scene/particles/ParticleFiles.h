#pragma once
// Reading particle files: one TParticleSystemInfo, the archive's single top-level item
// "thePSinfo", as a boost XML archive (no flags) or a binary archive with the standard
// header. Files are read whole through the archive layer.
//
// A damaged file is a failed read, never a crash or an unbounded allocation: stored
// string lengths and list counts are checked against the bytes left, and a byte that
// is neither 0 nor 1 where a bool is stored fails the read. A failed read may leave the
// description partly filled.

#include <string>

#include "engine/scene/particles/ParticleSystemInfo.h"

namespace Particles {

// The top-level item of both archive forms.
inline constexpr char kParticleInfoItem[] = "thePSinfo";

// False when the file can't be opened or is not such an XML archive.
bool ReadParticleInfoXml(TParticleSystemInfo& info, const std::string& path);
// False when the file can't be opened or is not such a binary archive.
bool ReadParticleInfoBinary(TParticleSystemInfo& info, const std::string& path);

}  // namespace Particles
