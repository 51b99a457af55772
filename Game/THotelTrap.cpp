#include "Game/THotelTrap.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/resources/ImageHitMap.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"

namespace {

const char* const kLooks[] = {"Start", "Run", "Stop", "Pick"};

// The picture that plays a look: the look itself or its first animated picture.
std::shared_ptr<Engine::Clip> LookPicture(const std::shared_ptr<Engine::Clip>& look)
{
    return look ? Engine::FindImageClip(look, true) : nullptr;
}

}  // namespace

std::shared_ptr<THotelTrap> THotelTrap::Create(const std::shared_ptr<IGame>& level,
                                               const std::shared_ptr<Engine::Clip>& clip,
                                               const std::shared_ptr<Engine::TGraphNode>& node)
{
    auto trap = std::make_shared<THotelTrap>();
    if (!trap->Init(trap, level, clip, node))
        return nullptr;
    return trap;
}

bool THotelTrap::Init(const std::shared_ptr<THotelTrap>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<Engine::TGraphNode>& node)
{
    if (!clip)
        return false;
    mSelf = self;
    mLevel = level;
    mClip = clip;
    mNode = node;
    mHitMap = Engine::CreateClipHitMap(clip);
    return true;
}

std::shared_ptr<Engine::Clip> THotelTrap::ShowLook(const char* name)
{
    std::shared_ptr<Engine::Clip> shown;
    for (const char* look : kLooks) {
        std::shared_ptr<Engine::Clip> clip = mClip->FindChildByPath(look);
        if (!clip)
            continue;
        const bool show = name && std::string(look) == name;
        clip->SetVisible(show);
        if (show)
            shown = std::move(clip);
    }
    return shown;
}

void THotelTrap::Start(std::function<void()> started)
{
    mStopping = false;
    mClip->SetVisible(true);
    const std::weak_ptr<THotelTrap> weak = mSelf;
    Engine::PlayClipAnimation(LookPicture(ShowLook("Start")), [weak, started = std::move(started)]() mutable {
        if (const std::shared_ptr<THotelTrap> trap = weak.lock())
            trap->OnStarted(std::move(started));
    });
}

void THotelTrap::OnStarted(std::function<void()> started)
{
    if (mStopping)
        return;
    if (std::shared_ptr<Engine::Clip> run = LookPicture(ShowLook("Run")))
        Engine::PlayClipAnimation(run, nullptr);
    if (started)
        started();
}

void THotelTrap::Stop(std::function<void()> stopped, std::function<void()> gone)
{
    if (mStopping || mGone)
        return;
    // A handler may drop the last reference the level holds.
    const std::shared_ptr<THotelTrap> keep = mSelf.lock();
    mStopping = true;
    std::shared_ptr<Engine::Clip> look = ShowLook("Stop");

    // The flag first: a handler that looks at the trap sees it gone. Each handler runs
    // once.
    mGone = true;
    std::vector<std::function<void()>> handlers = std::move(mGoneHandlers);
    mGoneHandlers.clear();
    for (const std::function<void()>& handler : handlers)
        handler();
    if (gone)
        gone();

    const std::weak_ptr<THotelTrap> weak = mSelf;
    Engine::PlayClipAnimation(LookPicture(look), [weak, stopped = std::move(stopped)]() mutable {
        if (const std::shared_ptr<THotelTrap> trap = weak.lock())
            trap->OnStopped(std::move(stopped));
    });
}

void THotelTrap::OnStopped(std::function<void()> stopped)
{
    if (mFinished)
        return;
    ShowLook(nullptr);
    mClip->SetVisible(false);
    if (stopped)
        stopped();
    mFinished = true;
}

void THotelTrap::Update(float) {}

void THotelTrap::AddGoneHandler(std::function<void()> handler)
{
    if (handler)
        mGoneHandlers.push_back(std::move(handler));
}

bool THotelTrap::IsAnimating() const
{
    for (const char* look : kLooks) {
        const std::shared_ptr<Engine::Clip> clip = mClip ? mClip->FindChildByPath(look) : nullptr;
        if (clip && clip->IsVisible())
            return true;
    }
    return false;
}

bool THotelTrap::HitTest(int x, int y) const
{
    if (!mHitMap || !mClip)
        return false;
    const Engine::Vector2 at = mClip->GetWorldPosition();
    // The picture stands on the clip's origin, centred.
    const double lx = static_cast<double>(x) - at.x + static_cast<double>(mHitMap->GetWidth()) / 2.0;
    const double ly = static_cast<double>(y) - at.y + static_cast<double>(mHitMap->GetHeight());
    if (!std::isfinite(lx) || !std::isfinite(ly) || lx < 0.0 || ly < 0.0 || lx >= mHitMap->GetWidth() ||
        ly >= mHitMap->GetHeight())
        return false;
    return mHitMap->IsHit(static_cast<int>(lx), static_cast<int>(ly));
}
