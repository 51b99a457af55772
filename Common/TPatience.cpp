/*
 * Drives an icon meter. Create stores the owner and clip, and Init walks the clip's direct
 * children once, collecting each place's full icon and optional half icon into two parallel lists.
 * SetLevel and SetHalfIcon work by index into those lists. mLevel remembers how many full icons
 * are shown, so the next SetLevel knows which were lost. AttachTo and Detach move the clip between
 * parents through mSavedParent while keeping its world position.
 */
#include "Common/TPatience.h"

#include <string>

#include "app/IGame.h"
#include "app/TGameBase.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"

std::shared_ptr<TPatience> TPatience::Create(const std::shared_ptr<IGame>& owner,
                                             const std::shared_ptr<Engine::Clip>& clip)
{
    auto meter = std::make_shared<TPatience>();
    meter->mOwner = owner;
    meter->mSelf = meter;
    meter->mClip = clip;
    meter->Init();
    return meter;
}

void TPatience::Init()
{
    // Clearing first lets Init rebuild the lists from scratch; places are kept in child order.
    mIcons.clear();
    mHalfIcons.clear();
    mSavedParent.reset();
    if (!mClip) {
        MV_LOG(Engine::ELogLevel::Warning, "Patience meter without a clip: it shows no icons");
        mLevel = 0;
        return;
    }
    for (const std::shared_ptr<Engine::Clip>& place : mClip->GetChildren()) {
        std::shared_ptr<Engine::Clip> icon = place->FindChildByPath("Icon");
        if (!icon)
            continue;
        std::shared_ptr<Engine::Clip> half = place->FindChildByPath("HalfIcon");
        if (half)
            half->SetActive(false);
        mIcons.push_back(std::move(icon));
        // Pushed even when empty, so index i of both lists names the same place.
        mHalfIcons.push_back(std::move(half));
    }
    mLevel = GetIconCount();
}

void TPatience::SetLevel(int n)
{
    if (!mClip || n < 0 || n > GetIconCount())
        return;
    for (int i = 0; i < GetIconCount(); ++i) {
        const std::shared_ptr<Engine::Clip>& half = mHalfIcons[static_cast<std::size_t>(i)];
        // Any half icon being shown is turned off first, so the new level shows full icons only.
        if (half && half->IsVisible())
            half->SetActive(false);
        mIcons[static_cast<std::size_t>(i)]->SetActive(i < n);
    }
    // The icons just lost play their particles, lowest place first.
    if (n < mLevel) {
        const std::shared_ptr<IGame> owner = mOwner.lock();
        const std::shared_ptr<TGameBase> screen = owner ? owner->GetGameScreen() : nullptr;
        if (screen) {
            // Going from level 5 to 3 plays the particles of the places at indices 3 and 4, each
            // found by its place's full name plus ".Particle".
            for (int j = n; j < mLevel; ++j) {
                if (const std::shared_ptr<Engine::Clip> place = mIcons[static_cast<std::size_t>(j)]->GetParent())
                    screen->StartParticleClip(screen->GetScene(), place->GetFullName() + ".Particle");
            }
        }
    }
    mLevel = n;
}

void TPatience::SetHalfIcon(bool b)
{
    if (mLevel <= 0)
        return;
    // The half icon replaces the last full icon shown: at level 3 that is index 2.
    const std::size_t last = static_cast<std::size_t>(mLevel - 1);
    const std::shared_ptr<Engine::Clip>& half = mHalfIcons[last];
    if (!half || half->IsVisible())
        return;
    half->SetActive(b);
    mIcons[last]->SetActive(!b);
}

void TPatience::SetVisible(bool visible)
{
    if (mClip)
        mClip->SetActive(visible);
}

bool TPatience::IsVisible() const
{
    return mClip && mClip->IsVisible();
}

void TPatience::SetPosition(const Engine::Vector2& position)
{
    if (mClip)
        mClip->SetWorldPosition(position.x, position.y);
}

void TPatience::AttachTo(const std::shared_ptr<Engine::Clip>& parent)
{
    if (!mClip)
        return;
    // The world position is read before reparenting so that it can be restored afterwards; a
    // parent with another transform would otherwise shift the meter.
    const Engine::Vector2 p = mClip->GetWorldPosition();
    // A meter that is already attached goes back to its old parent first, so the parent saved next
    // is the one from before this attachment.
    if (mSavedParent)
        Detach();
    // May be empty when the meter has no parent.
    mSavedParent = mClip->GetParent();
    if (mSavedParent)
        mSavedParent->RemoveChild(mClip);
    if (parent && !parent->AddChild(mClip)) {
        // The new parent has a child of the meter's name already: rather than leave the
        // meter out of the scene, it stays where it was.
        MV_LOG(Engine::ELogLevel::Warning, "Patience meter %s cannot go under %s: it has a child of that name",
               mClip->GetName().c_str(), parent->GetFullName().c_str());
        if (mSavedParent)
            mSavedParent->AddChild(mClip);
        mSavedParent.reset();
    }
    mClip->SetWorldPosition(p.x, p.y);
}

void TPatience::Detach()
{
    if (!mClip)
        return;
    const Engine::Vector2 p = mClip->GetWorldPosition();
    if (const std::shared_ptr<Engine::Clip> parent = mClip->GetParent())
        parent->RemoveChild(mClip);
    // Without a saved parent, the meter is only taken out of its current parent and left without
    // one.
    if (mSavedParent) {
        mSavedParent->AddChild(mClip);
        mSavedParent.reset();
    }
    mClip->SetWorldPosition(p.x, p.y);
}
