#pragma once
// The process-wide current player profile. The application frame selects it and tells
// the application (the profile helpers, engine/app/ProfileHelpers.h); the profile
// manager and the application read it here.

#include <memory>

namespace Engine {

class PlayerProfile;

// A copy of the current profile reference; empty when there is none.
std::shared_ptr<PlayerProfile> GetCurrentPlayerProfile();
// Replaces the current profile (may be empty) and tells no one: the profile helpers
// use it and then tell the application themselves.
void ReplaceCurrentPlayerProfile(std::shared_ptr<PlayerProfile> profile);

}  // namespace Engine
