#include "Game/THotelTrap.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/IGame.h"
#include "app/TGameBase.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

// Node names begin with their floor label, "Floor" and two digits.
constexpr std::size_t kFloorLabelLength = 7;

// The picture that plays a look: the look itself or the first animating picture below
// it; empty when nothing there animates.
std::shared_ptr<Engine::Clip> Animated(const std::shared_ptr<Engine::Clip>& look)
{
    return look ? Engine::FindImageClip(look, true) : nullptr;
}

void Show(const std::shared_ptr<Engine::Clip>& clip, bool visible)
{
    if (clip)
        clip->SetVisible(visible);
}

bool Shown(const std::shared_ptr<Engine::Clip>& clip)
{
    return clip && clip->IsVisible();
}

}  // namespace

std::shared_ptr<THotelTrap> THotelTrap::Create(const std::shared_ptr<IGame>& level,
                                               const std::shared_ptr<Engine::TGraphNode>& node,
                                               const std::shared_ptr<Engine::Clip>& library)
{
    auto trap = std::make_shared<THotelTrap>();
    if (!trap->Init(trap, level, node, library))
        return nullptr;
    return trap;
}

THotelTrap::~THotelTrap()
{
    if (!mClip)
        return;
    if (const std::shared_ptr<Engine::Clip> parent = mClip->GetParent())
        parent->RemoveChild(mClip);
}

bool THotelTrap::Init(const std::shared_ptr<THotelTrap>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<Engine::TGraphNode>& node, const std::shared_ptr<Engine::Clip>& library)
{
    mSelf = self;
    mOwner = level;

    const std::string label = node ? node->mName.substr(0, kFloorLabelLength) : std::string();
    if (label.compare(0, 5, "Floor") != 0) {
        MV_LOG(Engine::ELogLevel::Error, "Trap: the node \"%s\" lies on no floor", node ? node->mName.c_str() : "");
        return false;
    }
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(level);
    const std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    const std::shared_ptr<Engine::Clip> layer = root ? root->FindChildByPath(label + "Trap") : nullptr;
    if (!layer) {
        MV_LOG(Engine::ELogLevel::Error, "Trap: no layer \"%sTrap\" for the node \"%s\"", label.c_str(),
               node->mName.c_str());
        return false;
    }
    const std::shared_ptr<Engine::Clip> start = library ? library->FindChildByPath("Start") : nullptr;
    const std::shared_ptr<Engine::Clip> stop = library ? library->FindChildByPath("Stop") : nullptr;
    const std::shared_ptr<Engine::Clip> run = library ? library->FindChildByPath("Run") : nullptr;
    const std::shared_ptr<Engine::Clip> pick = library ? library->FindChildByPath("Pick") : nullptr;
    if (!start || !stop || !run) {
        MV_LOG(Engine::ELogLevel::Error, "Trap: the clip \"%s\" lacks \"Start\", \"Stop\" or \"Run\"",
               library ? library->GetName().c_str() : "");
        return false;
    }

    // Every trap its own child: traps of one floor never share a clip.
    mClip = layer->CreateChild(nullptr, Engine::StrFormat("Trap%p", static_cast<void*>(this)));
    if (!mClip) {
        MV_LOG(Engine::ELogLevel::Error, "Trap: no clip could be made in \"%s\"", layer->GetName().c_str());
        return false;
    }
    mStartClip = mClip->AddChildCopy(start);
    mStopClip = mClip->AddChildCopy(stop);
    mRunClip = mClip->AddChildCopy(run);
    mPickClip = pick ? mClip->AddChildCopy(pick) : nullptr;

    mClip->SetWorldPosition(node->mX, node->mY);
    Show(mStartClip, false);
    Show(mStopClip, false);
    Show(mRunClip, false);
    Show(mPickClip, false);

    mNode = node;
    mRemoveRequested = false;
    mRemoved = false;
    mHovered = false;
    mArmed = false;
    mStopping = false;

    // The whole rectangle of the run picture counts, not only its opaque pixels.
    if (!Engine::GetClipPictureSize(mRunClip, &mHitWidth, &mHitHeight)) {
        mHitWidth = 0.0f;
        mHitHeight = 0.0f;
    }
    return true;
}

THotelTrap::Callback THotelTrap::Bound(void (THotelTrap::*member)()) const
{
    // Clips and the command queue keep these: they hold the trap weakly.
    return [weak = mSelf, member] {
        if (const std::shared_ptr<THotelTrap> trap = weak.lock())
            (trap.get()->*member)();
    };
}

void THotelTrap::RunAll(std::vector<Callback>& list)
{
    std::vector<Callback> calls = std::move(list);
    list.clear();
    for (const Callback& call : calls) {
        if (call)
            call();
    }
}

void THotelTrap::Deploy(Callback deployed)
{
    if (IsAnimating()) {
        if (deployed)
            deployed();
        return;
    }
    Show(mStartClip, true);
    mRemoveRequested = false;
    if (deployed)
        mOnDeployed.push_back(std::move(deployed));
    Engine::PlayClipAnimation(Animated(mStartClip), Bound(&THotelTrap::OnStartEnded));
}

void THotelTrap::OnStartEnded()
{
    // The callbacks may drop the level's last hold on the trap.
    const std::shared_ptr<THotelTrap> keep = mSelf.lock();
    mStopping = false;
    RunAll(mOnDeployed);
    PlayLoop();
}

void THotelTrap::PlayLoop()
{
    // A turn left over from before the stop (queued, or a hover change) has nothing to
    // do: the stop plays once.
    if (mStopping || mRemoved)
        return;
    const std::shared_ptr<THotelTrap> keep = mSelf.lock();
    Show(mStartClip, false);
    Engine::ClearClipAnimationCallbacksRecursive(mRunClip);
    Engine::ClearClipAnimationCallbacksRecursive(mPickClip);

    const bool picking = mPickClip && mHovered && !mArmed;
    const std::shared_ptr<Engine::Clip> chosen = picking ? mPickClip : mRunClip;
    Show(mRunClip, false);
    Show(mPickClip, false);
    Show(chosen, true);

    if (mRemoveRequested) {
        Show(chosen, false);
        Show(mPickClip, false);
        PlayStop();
        return;
    }

    if (const std::shared_ptr<Engine::Clip> picture = Animated(chosen)) {
        // Each turn of "Run" looks at the pointer and at a removal again; "Pick" holds
        // until the pointer leaves.
        Engine::PlayClipAnimation(picture, picking ? Callback() : Bound(&THotelTrap::PlayLoop));
        return;
    }
    // A look that does not animate takes its next turn in the next frame.
    if (mLoopQueued)
        return;
    const std::shared_ptr<IGame> level = mOwner.lock();
    const std::shared_ptr<Engine::TCommandManager> commands = level ? level->GetCommandManager() : nullptr;
    if (!commands)
        return;
    mLoopQueued = true;
    commands->AddCommand(
        [weak = mSelf] {
            if (const std::shared_ptr<THotelTrap> trap = weak.lock()) {
                trap->mLoopQueued = false;
                trap->PlayLoop();
            }
        },
        0.0f, 0.0f);
}

void THotelTrap::PlayStop()
{
    Show(mStopClip, true);
    BeginStop();
    Engine::PlayClipAnimation(Animated(mStopClip), Bound(&THotelTrap::OnStopEnded));
}

void THotelTrap::BeginStop()
{
    mStopping = true;
    RunAll(mOnStop);
}

void THotelTrap::OnStopEnded()
{
    const std::shared_ptr<THotelTrap> keep = mSelf.lock();
    Show(mClip, false);
    Show(mStopClip, false);
    RunAll(mOnRemoved);
    mRemoved = true;
}

void THotelTrap::StopIfRequested()
{
    if (!mRemoveRequested || mArmed || mStopping || mRemoved)
        return;
    const std::shared_ptr<THotelTrap> keep = mSelf.lock();
    // The start or the loop must not take another turn into a second stop.
    Engine::ClearClipAnimationCallbacksRecursive(mStartClip);
    Engine::ClearClipAnimationCallbacksRecursive(mRunClip);
    Engine::ClearClipAnimationCallbacksRecursive(mPickClip);
    Show(mStartClip, false);
    Show(mRunClip, false);
    Show(mPickClip, false);
    PlayStop();
}

void THotelTrap::RequestRemove(Callback stopped, Callback removed)
{
    if (!IsAnimating()) {
        if (stopped)
            stopped();
        if (removed)
            removed();
        return;
    }
    mRemoveRequested = true;
    if (!removed)
        return;
    if (mStopping) {
        // The stop has begun already: its beginning is not waited for again.
        if (stopped)
            stopped();
    } else {
        AddOnStop(std::move(stopped));
    }
    AddOnRemoved(std::move(removed));
}

void THotelTrap::UpdateHover()
{
    if (!IsAnimating())
        return;
    const std::shared_ptr<THotelTrap> keep = mSelf.lock();
    if (IsLooping() && mHovered && mRemoveRequested) {
        // "Pick" shows and waits for the pointer: the removal does not wait.
        mHovered = false;
        PlayLoop();
    }
    // The start and the stop play on whatever the pointer does.
    if (!IsLooping())
        return;
    const std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
    const Engine::Vector2 mouse = zoom ? zoom->GetGameMousePos() : Engine::Vector2(-1.0e6f, -1.0e6f);
    const bool hovered = HitTest(static_cast<int>(mouse.x), static_cast<int>(mouse.y)) && !mArmed;
    if (hovered != mHovered) {
        mHovered = hovered;
        PlayLoop();
    }
}

void THotelTrap::AddOnStop(Callback callback)
{
    if (callback)
        mOnStop.push_back(std::move(callback));
}

void THotelTrap::AddOnRemoved(Callback callback)
{
    if (callback)
        mOnRemoved.push_back(std::move(callback));
}

bool THotelTrap::IsAnimating() const
{
    return Shown(mStartClip) || Shown(mRunClip) || Shown(mStopClip) || Shown(mPickClip);
}

bool THotelTrap::IsLooping() const
{
    return Shown(mRunClip) || Shown(mPickClip);
}

bool THotelTrap::HitTest(int x, int y) const
{
    if (mHitWidth <= 0.0f || mHitHeight <= 0.0f || !mClip)
        return false;
    const Engine::Vector2 at = mClip->GetWorldPosition();
    // The picture stands on the clip's position by its bottom centre.
    const double lx = static_cast<double>(x) - at.x + static_cast<double>(mHitWidth) / 2.0;
    const double ly = static_cast<double>(y) - at.y + static_cast<double>(mHitHeight);
    return std::isfinite(lx) && std::isfinite(ly) && lx >= 0.0 && ly >= 0.0 && lx < mHitWidth && ly < mHitHeight;
}
