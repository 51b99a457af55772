// The boarding house's depth bands and visitors: the bands a clip is drawn in by its
// height, and the visitors' frame.

#include "boardinghouse/TBoardingHouseImpl.h"

#include <algorithm>
#include <utility>

#include "boardinghouse/TBoardingHouseVisitor.h"
#include "engine/app/core/Vector.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kMaxBusyVisitors = 5;

}  // namespace

// ---- Depth bands and visitors ----------------------------------------------------------

std::shared_ptr<TBoardingHouseImpl::Group> TBoardingHouseImpl::CreateGroup(const ClipPtr& clip)
{
    if (!clip)
        return nullptr;
    ClipPtr a = clip->FindChildByPath("PointA");
    ClipPtr b = clip->FindChildByPath("PointB");
    if (!a || !b)
        return nullptr;
    auto group = std::make_shared<Group>();
    group->mClip = clip;
    group->mPointA = a;
    group->mPointB = b;
    for (const ClipPtr& child : clip->GetChildren())
        if (std::shared_ptr<Group> inner = CreateGroup(child))
            group->mChildren.push_back(inner);
    return group;
}

bool TBoardingHouseImpl::IsInGroupBand(const Engine::Vector2& p, const Group& group)
{
    const Engine::Vector2 a = group.mPointA->GetWorldPosition();
    const Engine::Vector2 b = group.mPointB->GetWorldPosition();
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float nx = -dy;
    const float ny = dx;
    if (!(p.x * nx + p.y * ny - (a.x * nx + a.y * ny) > 0.0f))
        return false;
    const float length = dx * dx + dy * dy;
    if (length == 0.0f)
        return false;
    const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    return t >= 0.0f && t <= 1.0f;
}

namespace {

// Moves the clip into the parent before or after the anchor, keeping its place in the
// world. Nothing moves when the parent would refuse it (a child of the clip's name
// there already, or the clip being the anchor or one of its ancestors), so the clip
// never ends detached.
bool MoveClipNextTo(const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<Engine::Clip>& parent,
                    const std::shared_ptr<Engine::Clip>& anchor, bool after)
{
    if (!clip || !parent || !anchor || clip == anchor)
        return false;
    if (anchor->IsSelfOrDescendantOf(clip.get()))
        return false;
    const std::shared_ptr<Engine::Clip> oldParent = clip->GetParent();
    if (oldParent != parent && !clip->GetName().empty()) {
        for (const std::shared_ptr<Engine::Clip>& child : parent->GetChildren())
            if (child && child != clip && child->GetName() == clip->GetName())
                return false;
    }
    const Engine::Vector2 world = clip->GetWorldPosition();
    if (oldParent)
        oldParent->RemoveChild(clip);
    const bool inserted = after ? parent->InsertChildAfter(anchor, clip) : parent->InsertChildBefore(anchor, clip);
    if (!inserted) {
        // Cannot happen after the checks above; put it back rather than lose it.
        if (oldParent)
            oldParent->AddChild(clip);
        return false;
    }
    clip->SetWorldPosition(world.x, world.y);
    return true;
}

}  // namespace

bool TBoardingHouseImpl::PlaceInGroups(const ClipPtr& clip, const std::vector<std::shared_ptr<Group>>& groups)
{
    if (!clip)
        return false;
    const Engine::Vector2 p = clip->GetWorldPosition();
    for (const std::shared_ptr<Group>& group : groups) {
        if (IsInGroupBand(p, *group)) {
            MoveClipNextTo(clip, group->mClip->GetParent(), group->mClip, false);
            return true;
        }
        if (PlaceInGroups(clip, group->mChildren))
            return true;
    }
    return false;
}

void TBoardingHouseImpl::PlaceByDepth(const ClipPtr& clip)
{
    if (!clip || PlaceInGroups(clip, mGroups))
        return;
    const std::shared_ptr<Engine::Scene> scene = GetScene();
    const ClipPtr root = scene ? scene->GetRoot() : nullptr;
    if (!root)
        return;
    if (mGroups.empty()) {
        if (!root->GetChildren().empty())
            MoveClipNextTo(clip, root, root->GetChildren().back(), true);
        return;
    }
    MoveClipNextTo(clip, root, mGroups.back()->mClip, true);
}

void TBoardingHouseImpl::UpdateVisitors(float dt)
{
    std::vector<std::pair<float, std::shared_ptr<TBoardingHouseVisitor>>> order;
    order.reserve(mVisitors.size());
    for (const std::shared_ptr<TBoardingHouseVisitor>& visitor : mVisitors) {
        visitor->Update(dt);
        if (const ClipPtr clip = visitor->GetClip())
            order.emplace_back(clip->GetWorldPosition().y, visitor);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [y, visitor] : order)
        PlaceByDepth(visitor->GetClip());
}

bool TBoardingHouseImpl::CanActivateVisitor() const
{
    int busy = 0;
    for (const std::shared_ptr<TBoardingHouseVisitor>& visitor : mVisitors)
        if (!visitor->IsFree())
            ++busy;
    return busy < kMaxBusyVisitors;
}
