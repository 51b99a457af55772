/*
 * A progress view over a room's "ProgressBar" clip, its bar child and its icon child. Create
 * builds the bar and passes it to Init, which finds both children, restarts the icon and empties
 * the bar; a missing child gives an empty result. The progress value lives only in the bar clip's
 * horizontal scale.
 */
#include "Game/THotelProgressBar.h"

#include <algorithm>

#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"

std::shared_ptr<THotelProgressBar> THotelProgressBar::Create(std::weak_ptr<THotelRoom> owner,
                                                             const std::shared_ptr<Engine::Clip>& clip)
{
    auto bar = std::make_shared<THotelProgressBar>();
    if (!bar->Init(bar, std::move(owner), clip))
        return nullptr;
    return bar;
}

THotelProgressBar::~THotelProgressBar()
{
    // Drops the stored callback first, then the clips.
    mOnFull = nullptr;
    mIconClip.reset();
    mBarClip.reset();
    mClip.reset();
}

bool THotelProgressBar::Init(std::weak_ptr<THotelProgressBar> self, std::weak_ptr<THotelRoom> owner,
                             const std::shared_ptr<Engine::Clip>& clip)
{
    mSelf = std::move(self);
    mOwner = std::move(owner);
    mClip = clip;
    if (!mClip)
        return false;
    mBarClip = mClip->FindChildByPath("Progress.Bar");
    mIconClip = mClip->FindChildByPath("Icon");
    if (!mBarClip || !mIconClip) {
        MV_LOG(Engine::ELogLevel::Error, "Progress bar %s has no %s: the room shows no progress",
               mClip->GetName().c_str(), mBarClip ? "\"Icon\"" : "\"Progress.Bar\"");
        return false;
    }
    RestartIcon();
    // A new bar always starts empty, whatever scale the clip had.
    SetProgress(0.0f);
    return true;
}

void THotelProgressBar::SetVisible(bool visible)
{
    if (mClip)
        mClip->SetVisible(visible);
}

bool THotelProgressBar::IsVisible() const
{
    return mClip && mClip->IsVisible();
}

void THotelProgressBar::SetProgress(float progress)
{
    // Also turns NaN into 0: a broken duration cannot leave the bar unscaled.
    progress = progress > 0.0f ? std::min(progress, 1.0f) : 0.0f;
    if (mBarClip)
        mBarClip->SetScale(progress, 1.0f);
}

float THotelProgressBar::GetProgress() const
{
    // Read back from the scale, so a bar without its bar clip reports 0.
    return mBarClip ? mBarClip->GetScale().x : 0.0f;
}

void THotelProgressBar::RestartIcon()
{
    Engine::RestartClipAnimation(mIconClip);
}

void THotelProgressBar::PauseIcon()
{
    Engine::PauseClipAnimation(mIconClip);
}
