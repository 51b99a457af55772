/*
 * Holds the current player profile behind a mutex, so any thread can swap the reference or take a
 * copy of it.
 */
#include "engine/app/core/Settings.h"

#include <mutex>

namespace Engine {

namespace {

struct CurrentProfile {
    std::mutex lock;
    std::shared_ptr<PlayerProfile> profile;
};

CurrentProfile& Current()
{
    // A function-local static is built on first use, so callers during static initialisation still
    // find it ready.
    static CurrentProfile current;
    return current;
}

}  // namespace

void ReplaceCurrentPlayerProfile(std::shared_ptr<PlayerProfile> profile)
{
    std::lock_guard<std::mutex> guard(Current().lock);
    Current().profile = std::move(profile);
}

std::shared_ptr<PlayerProfile> GetCurrentPlayerProfile()
{
    std::lock_guard<std::mutex> guard(Current().lock);
    return Current().profile;
}

}  // namespace Engine
