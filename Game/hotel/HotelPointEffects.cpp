// The level object's point and star effects: rising captions, movable particle
// effects and flying stars.

#include "Game/THotelImpl.h"

#include <algorithm>
#include <cstddef>

#include "Common/TPointEffect.h"
#include "Game/THotelPointEffect.h"
#include "app/TGameBase.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Scene.h"

// ---- Point effects ------------------------------------------------------------------------

namespace {

// Stars leave a quarter of a second apart and fly for a second.
constexpr float kStarDelayStep = 0.25f;
// Three stars at most fly together, so the third leaves at 0.5 s and reaches the target at 1.5 s.
constexpr float kStarFlightTime = 1.0f;
constexpr std::size_t kMaxFlyingStars = 3;

}  // namespace

// Every flying star ends at this one world point, whatever clip it started from.
const Engine::Vector2 THotelImpl::kStarTarget(730.0f, 718.0f);
const Engine::Color THotelImpl::kFeedbackColor(255, 154, 10, 255);
// All level objects share this counter, and it only ever goes up, so each copied clip gets a
// distinct name: the first is MovableEffect0 and the next MovableEffect1.
int THotelImpl::sMovableEffectCount = 0;

// The new effect is kept in mPointEffects so that UpdatePointEffects advances it. A null result is
// returned but not stored.
std::shared_ptr<TPointEffect> THotelImpl::AddPointEffect(float x, float y)
{
    std::shared_ptr<TPointEffect> effect = THotelPointEffect::CreateDefault(LockSelf(), x, y, 0);
    if (effect)
        mPointEffects.push_back(effect);
    return effect;
}

// zoom chooses both the library name and the last argument: 1 for the zoomed effect, 0 otherwise.
std::shared_ptr<TPointEffect> THotelImpl::AddLargePointEffect(float x, float y, bool zoom)
{
    std::shared_ptr<TPointEffect> effect =
        THotelPointEffect::Create(LockSelf(), x, y, zoom ? "LargeZoomPointEffect" : "LargePointEffect", zoom ? 1 : 0);
    if (effect)
        mPointEffects.push_back(effect);
    return effect;
}

void THotelImpl::UpdatePointEffects(float dt)
{
    TPointEffect::UpdateAll(mPointEffects, dt);
}

void THotelImpl::AddMovableEffect(const std::string& name, const Engine::Vector2& from, const Engine::Vector2& to,
                                  float delay, float duration)
{
    // Each lookup depends on the one before it. A missing screen, scene, library clip,
    // MovableEffects container or command manager makes the call add nothing.
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    std::shared_ptr<Engine::Clip> source = scene ? scene->FindClip("_library." + name) : nullptr;
    std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    std::shared_ptr<Engine::Clip> container = root ? root->FindChildByPath("MovableEffects") : nullptr;
    if (!source || !container || !mCommandManager)
        return;
    std::shared_ptr<Engine::Clip> clip = container->AddChildCopy(source);
    if (!clip)
        return;
    clip->SetName("MovableEffect" + std::to_string(sMovableEffectCount++));

    // The commands capture weak pointers to the level and the screen. A queued command therefore
    // does not keep them alive and does nothing once they are gone, while every command holds the
    // clip itself until it runs.
    std::weak_ptr<THotel> weak = mSelf;
    std::weak_ptr<TGameBase> weakScreen = screen;
    // Activation, particle start and movement take the same delay argument, and deactivation comes
    // duration later. For delay 0.5 and duration 1, the clip is switched off at 1.5 and removed at
    // 2.0.
    mCommandManager->AddCommand([clip] { clip->SetActive(true); }, 0.0f, delay);
    mCommandManager->AddCommand(
        [clip, weakScreen] {
            if (std::shared_ptr<TGameBase> game = weakScreen.lock())
                game->StartParticleClip(clip->GetFullName());
        },
        0.0f, delay);
    mCommandManager->AddCommand(
        [clip, weak, from, to, duration] {
            if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                level->MoveClip(clip, from, to, duration);
        },
        0.0f, delay);
    mCommandManager->AddCommand([clip] { clip->SetActive(false); }, 0.0f, delay + duration);
    // Emptied and taken out: a long stage would otherwise pile up spent clips.
    mCommandManager->AddCommand(
        [clip] {
            clip->Clear();
            if (std::shared_ptr<Engine::Clip> parent = clip->GetParent())
                parent->RemoveChild(clip);
        },
        0.0f, 2.0f * delay + duration);
}

void THotelImpl::AddStarEffect(const std::vector<std::shared_ptr<Engine::Clip>>& stars)
{
    // Only the first three entries are looked at. A null entry is skipped but keeps its index, so
    // the entry after it still leaves at its own step (index 2 at 0.5 s).
    const std::size_t count = std::min(stars.size(), kMaxFlyingStars);
    for (std::size_t i = 0; i < count; ++i) {
        if (!stars[i])
            continue;
        AddMovableEffect("CollectStarEffect", stars[i]->GetWorldPosition(), kStarTarget,
                         static_cast<float>(i) * kStarDelayStep, kStarFlightTime);
    }
}

void THotelImpl::MoveClip(const std::shared_ptr<Engine::Clip>& clip, const Engine::Vector2& from,
                          const Engine::Vector2& to, float duration)
{
    if (!clip)
        return;
    // The start is set first so that delta below is measured from it, giving delta = to - from.
    clip->SetWorldPosition(from.x, from.y);
    // Each step moves by its share of the way, so the steps add up to the whole way.
    // No time to move in (or nothing to move it with): the clip is at its target at once.
    if (!(duration > 0.0f) || !mCommandManager) {
        clip->SetWorldPosition(to.x, to.y);
        return;
    }
    const Engine::Vector2 delta = to - clip->GetWorldPosition();
    mCommandManager->AddProgressCommand(
        [clip, delta, duration](float dt) {
            // Each call adds the fraction dt / duration of delta. With duration 1 and dt 0.25, the
            // clip moves a quarter of the way.
            const Engine::Vector2 at = clip->GetWorldPosition() + delta * (dt / duration);
            clip->SetWorldPosition(at.x, at.y);
        },
        duration, 0.0f);
}
