/*
 * Builds a hotel item from the row of the item-kind table for its kind and sets it up as an item.
 * Create makes the item and runs Init, which looks up the row, asks GetPointsOf for the kind's
 * price from the scene's "RequestPoints" variable and fetches an optional second request clip from
 * the scene's library. PlayDoneEffect later gives feedback through the level's game screen.
 */
#include "Game/THotelItem.h"

#include <charconv>
#include <string>

#include "app/IGame.h"
#include "app/TGameBase.h"
#include "app/TItemKind.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"

std::shared_ptr<THotelItem> THotelItem::Create(const std::shared_ptr<IGame>& level,
                                               const std::shared_ptr<TItemSource>& source, int kind,
                                               const std::shared_ptr<Engine::Clip>& itemClip,
                                               const std::shared_ptr<Engine::Clip>& requestClip)
{
    // Made as a shared pointer first, since Init needs the item's own owning pointer as self; a
    // failed Init yields null.
    auto item = std::make_shared<THotelItem>();
    if (!item->Init(item, level, source, kind, itemClip, requestClip))
        return nullptr;
    return item;
}

bool THotelItem::Init(const std::shared_ptr<THotelItem>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<TItemSource>& source, int kind,
                      const std::shared_ptr<Engine::Clip>& itemClip,
                      const std::shared_ptr<Engine::Clip>& requestClip)
{
    const TItemKind* row = FindItemKind(kind);
    // A kind with no row fails before the item's base set-up runs.
    if (!row)
        return false;
    if (!TItem::Init(self, level, source, row->mName, row->mKind, row->mCategory, GetPointsOf(level, row->mName),
                     itemClip, requestClip))
        return false;
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(level);
    const std::shared_ptr<Engine::Clip> second =
        scene ? scene->FindClip("_library.Items." + row->mName + ".SecondRequest") : nullptr;
    // Stays null when there is no scene or no such library clip; the item is still set up.
    mSecondRequestClip = second ? second->Clone() : nullptr;
    return true;
}

int THotelItem::GetPointsOf(const std::shared_ptr<IGame>& level, const std::string& kindName)
{
    int points = kDefaultPoints;
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(level);
    if (!scene)
        return points;
    const auto found = scene->GetVariables().find("RequestPoints");
    std::string text;
    // A missing variable, a null one or no member named like the kind keeps the default without a
    // warning.
    if (found == scene->GetVariables().end() || !found->second ||
        !found->second->GetMemberString(kindName.c_str(), &text, std::string()))
        return points;
    // A price that is no whole number would pay nothing at all: the default stands.
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, points);
    if (error != std::errc() || stop != end || text.empty()) {
        MV_LOG(Engine::ELogLevel::Warning, "RequestPoints: \"%s\" of %s is no whole number; %d points are paid",
               text.c_str(), kindName.c_str(), kDefaultPoints);
        // Needed because a partial parse has already written into points: "12.5" stops at '.',
        // leaving 12.
        points = kDefaultPoints;
    }
    return points;
}

void THotelItem::PlayDoneEffect()
{
    // With the owner gone or no game screen, nothing plays.
    const std::shared_ptr<IGame> level = LockOwner();
    const std::shared_ptr<TGameBase> screen = level ? level->GetGameScreen() : nullptr;
    if (!screen)
        return;
    // Laundry kinds also start a particle clip; every other kind only plays the done sound.
    if (mKind == kLaundryKind || mKind == kLaundrySpecialKind) {
        screen->PlaySound("SOUND_MV_ACTION_LAUNDRY");
        screen->StartParticleClip("_root.Laundry_Particle");
    } else {
        screen->PlaySound("SOUND_MV_REQUEST_DONE");
    }
}
