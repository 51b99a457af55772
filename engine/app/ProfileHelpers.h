#pragma once
// The operations through which the game selects, saves, loads, creates and deletes the
// current player profile (kept in engine/app/core/Settings.h). All return false when
// the system object has no profile manager.

#include <memory>
#include <string>

#include "engine/app/core/Settings.h"

namespace Engine {

class PlayerProfile;

// Replaces the current profile (may be empty) and tells the application.
void SetCurrentProfile(std::shared_ptr<PlayerProfile> profile);

// Writes the global configuration (with the current profile's base name), then the
// current profile with the application's volumes and the cursor choice. False
// without a current profile.
bool SaveCurrentProfile();

// Loads the listed profile of that name and makes it current.
bool LoadProfile(const std::wstring& name);
// Creates the profile in the lowest free slot, then loads it.
bool CreateProfile(const std::wstring& name);
// Deletes the profile and its ".locsave" companion; the current profile is cleared
// when it has that name, whatever the result.
bool DeleteProfile(const std::wstring& name);
// Removes the current profile's ".locsave" companion, keeping the profile itself. True
// when no companion is left; false without a current profile.
bool DeleteCurrentProfileCompanion();

}  // namespace Engine
