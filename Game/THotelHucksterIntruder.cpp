#include "Game/THotelHucksterIntruder.h"

#include "Game/THotel.h"
#include "Game/THotelTrap.h"
#include "app/IGame.h"
#include "app/TGameBase.h"
#include "app/THotelHucksterIntruderConfig.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/Random.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace {

// Below this many seconds of the shift he no longer comes in.
constexpr float kLastEntryTime = 10.0f;

// The defaults of his record, for a huckster the level has no record for.
const THotelHucksterIntruderConfig kDefaultRecord;

}  // namespace

std::shared_ptr<THotelHucksterIntruder> THotelHucksterIntruder::Create(const std::shared_ptr<IGame>& level,
                                                                       const ClipHandle& clip)
{
    auto huckster = std::make_shared<THotelHucksterIntruder>();
    if (!huckster->Setup(huckster, level, clip))
        return nullptr;
    return huckster;
}

bool THotelHucksterIntruder::Setup(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& level,
                                   const ClipHandle& clip)
{
    if (!THotelIntruder::Init(self, level, clip, nullptr))
        return false;
    if (!std::dynamic_pointer_cast<THotelIntruderConfig>(mConfig))
        MV_LOG(Engine::ELogLevel::Warning, "Huckster \"%s\": no record of that name; the default waits hold",
               clip->GetName().c_str());
    mWaitTimer = DrawWait();
    mBusy = false;
    mTrapArmed = false;
    return true;
}

float THotelHucksterIntruder::DrawWait() const
{
    const auto* record = dynamic_cast<const THotelIntruderConfig*>(mConfig.get());
    if (!record)
        record = &kDefaultRecord;
    return record->mMinTime +
           (record->mMaxTime - record->mMinTime) * static_cast<float>(Engine::CRandFraction());
}

void THotelHucksterIntruder::UpdateIntruder(float dt, float timeLeft)
{
    TCharacter::Update(dt);
    if (!IsWalking() && !mBusy)
        mWaitTimer -= dt;
    if (mBusy || IsWalking() || mWaitTimer >= 0.0f || !mClip)
        return;
    mWaitTimer = DrawWait();

    if (mTargetNode) {
        LayTrap();
        return;
    }
    if (timeLeft <= kLastEntryTime) {
        mBusy = true;
        return;
    }
    // Without an entrance on the ground floor or a trap spot he stays out this time
    // and tries again after the wait just drawn.
    const NodeHandle entrance = ChooseEntrance();
    const NodeHandle spot = ChooseTrapNode(entrance);
    if (!entrance || !spot)
        return;
    PlaceAt(entrance);
    WalkTo(spot, nullptr);
    mTargetNode = spot;
    // His wait stands still while he walks: he lays the trap this long after arriving.
    const auto* record = dynamic_cast<const THotelIntruderConfig*>(mConfig.get());
    mWaitTimer = (record ? record : &kDefaultRecord)->mTrapDeployTime;
}

void THotelHucksterIntruder::LayTrap()
{
    const std::shared_ptr<IGame> owner = LockOwner();
    const auto level = std::dynamic_pointer_cast<THotel>(owner);
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(owner);
    const auto* record = dynamic_cast<const THotelIntruderConfig*>(mConfig.get());
    const std::string name = record ? record->mTrap : std::string();
    const std::shared_ptr<Engine::Clip> library = scene ? scene->FindClip("_library." + name) : nullptr;
    const std::shared_ptr<THotelTrap> trap = level ? THotelTrap::Create(owner, mTargetNode, library) : nullptr;
    if (!trap) {
        // Nothing is handed over; he does not come again this stage.
        MV_LOG(Engine::ELogLevel::Error, "Huckster \"%s\": the trap \"%s\" could not be laid at \"%s\"",
               mClip->GetName().c_str(), name.c_str(), mTargetNode->mName.c_str());
        WalkOut();
        mBusy = true;
        return;
    }
    level->AddTrap(trap);
    mBusy = true;
    // The trap keeps the callback: it holds him weakly.
    const std::weak_ptr<TCharacter> weak = mSelf;
    trap->AddOnRemoved([weak] {
        if (const auto huckster = std::static_pointer_cast<THotelHucksterIntruder>(weak.lock()))
            huckster->DriveAway();
    });
    mClip->SetVisible(false);
    mTrap = trap;
}

TCharacter::NodeHandle THotelHucksterIntruder::GetTargetNode() const
{
    return mTargetNode;
}

void THotelHucksterIntruder::Hold()
{
    mBusy = true;
}

void THotelHucksterIntruder::DriveAway()
{
    if (!mTargetNode || IsWalking())
        return;
    WalkOut();
    mBusy = false;
}

void THotelHucksterIntruder::WalkOut()
{
    if (mClip)
        mClip->SetVisible(true);
    // His wait keeps what was left of it.
    if (const NodeHandle entrance = ChooseEntrance())
        WalkTo(entrance, nullptr);
    mTargetNode.reset();
}

void THotelHucksterIntruder::OnHoverChanged()
{
    if (mTrapArmed && IsHovered())
        SetHovered(false);
}

void THotelHucksterIntruder::SetTrapArmed(bool armed)
{
    mTrapArmed = armed;
    if (const std::shared_ptr<THotelTrap> trap = mTrap.lock())
        trap->SetArmed(armed);
    OnHoverChanged();
}

namespace {

// The first navigation graph of the clip's scene and the draw mask of the level's
// scene.
const TGraph* GraphOf(const std::shared_ptr<Engine::Clip>& clip)
{
    const std::shared_ptr<Engine::Scene> scene = clip ? clip->GetScene() : nullptr;
    return scene && !scene->GetGraphs().empty() ? &scene->GetGraphs().front() : nullptr;
}

int MaskOf(const std::shared_ptr<IGame>& level)
{
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(level);
    return scene ? scene->GetDrawMask() : 0;
}

}  // namespace

TCharacter::NodeHandle THotelHucksterIntruder::ChooseEntrance() const
{
    const TGraph* graph = GraphOf(mClip);
    if (!graph)
        return nullptr;
    TGraph::NodeList ground;
    for (const NodeHandle& node : graph->FindNodes("Entrance", MaskOf(LockOwner()))) {
        if (node->mName.compare(0, 7, "Floor00") == 0)
            ground.push_back(node);
    }
    if (ground.empty())
        return nullptr;
    return ground[static_cast<std::size_t>(Engine::CRand()) % ground.size()];
}

TCharacter::NodeHandle THotelHucksterIntruder::ChooseTrapNode(const NodeHandle& avoid) const
{
    const TGraph* graph = GraphOf(mClip);
    if (!graph)
        return nullptr;
    const TGraph::NodeList spots = graph->FindNodes("Trap", MaskOf(LockOwner()));
    if (spots.empty())
        return nullptr;
    std::size_t i = static_cast<std::size_t>(Engine::CRand()) % spots.size();
    if (spots[i] == avoid && spots.size() >= 2)
        i = (i + 1) % spots.size();
    return spots[i];
}
