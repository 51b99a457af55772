// The level object's action queue: turning clicks into queued walks, the numbered
// markers, cancelling, and starting the next action.

#include "Game/THotelImpl.h"

#include <cstddef>
#include <utility>

#include "Common/EAnimationState.h"
#include "Common/TCharacter.h"
#include "Common/TLuggageSlot.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "Game/TLuggage.h"
#include "Game/hotel/HotelShared.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TTutorial.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"

using namespace HotelShared;

// ---- Action queue -------------------------------------------------------------------------

namespace {

// The player's queue holds this many actions, one while a tutorial runs.
constexpr std::size_t kActionLimit = 20;
constexpr std::size_t kTutorialActionLimit = 1;
// Markers shown for the actions of one target; the last shown tells the highest
// queue position of the hidden ones.
constexpr int kShownMarkers = 4;
// A marker that would leave the screen on the right stays this far inside.
constexpr float kMarkerEdgeMargin = 5.0f;

// The level's template of a queue marker, copied for every marker.
std::shared_ptr<Engine::Clip> FindMarkerTemplate(const std::shared_ptr<Engine::Scene>& scene)
{
    return scene ? scene->FindClip("_library.RequestQueueTemplate") : nullptr;
}

// "Room" + two characters + "Def", nine characters in all.
bool IsRoomActionName(const std::string& name)
{
    return name.size() == 9 && name.compare(0, 4, "Room") == 0 && name.compare(6, 3, "Def") == 0;
}

// The marker's parts: the background (size and hit area), the active and the
// cancelled look.
struct TMarkerImages {
    std::shared_ptr<Engine::Clip> mBackgroundClip;
    std::shared_ptr<Engine::TImageExRenderable> mBackground;
    std::shared_ptr<Engine::TImageExRenderable> mChecked;
    std::shared_ptr<Engine::TImageExRenderable> mCanceled;

    explicit TMarkerImages(const std::shared_ptr<Engine::Clip>& marker)
    {
        if (!marker)
            return;
        mBackgroundClip = marker->FindChildByPath("Background");
        mBackground = Engine::GetClipImage(mBackgroundClip);
        mChecked = Engine::GetClipImage(marker->FindChildByPath("Checked"));
        mCanceled = Engine::GetClipImage(marker->FindChildByPath("Canceled"));
    }
    bool IsComplete() const { return mBackground && mChecked && mCanceled; }
};

}  // namespace

void THotelImpl::OnDefinitionButtonPress(const std::string& name, std::weak_ptr<Engine::TButton> button,
                                         const Engine::Vector2* point)
{
    // A guest, luggage, trap or intruder in front of the station takes the click first.
    const Engine::Vector2 mouse = GetGameMousePosition();
    if (PickAt(static_cast<int>(mouse.x), static_cast<int>(mouse.y)))
        return;
    QueueAction(name, std::move(button), point);
}

void THotelImpl::OnDefinitionButtonRelease()
{
    const Engine::Vector2 mouse = GetGameMousePosition();
    MouseUp(static_cast<int>(mouse.x), static_cast<int>(mouse.y), 0);
}

void THotelImpl::PlaySound(const char* soundId)
{
    if (std::shared_ptr<TGameBase> screen = mGameScreen.lock())
        screen->PlaySound(soundId);
}

Engine::Vector2 THotelImpl::GetGameMousePosition() const
{
    const std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
    return zoom ? zoom->GetGameMousePos() : Engine::Vector2(0.0f, 0.0f);
}

std::function<void()> THotelImpl::ChooseCompletion(const std::string& name,
                                                   std::shared_ptr<Engine::TGraphNode>& target, bool& known)
{
    known = true;
    // Every completion reaches the level through its weak link: the actions live in the
    // level's own queue.

    if (IsRoomActionName(name)) {
        // Two digits name the room; a room the stage lacks is walked to all the same.
        const auto room = mRooms.find(THotelRoom::TwoDigitsAt(name, 4));
        if (room == mRooms.end())
            return nullptr;
        return OnLevel([room = room->second](THotelImpl& level) { level.OnRoomReached(room); });
    }
    if (StartsWith(name, "LuggageAt")) {
        target = FindNodeByName(name.substr(9));
        return OnLevel([luggage = mPickedLuggage](THotelImpl& level) { level.OnLuggageReached(luggage); });
    }
    if (StartsWith(name, "IntruderAt")) {
        if (auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(mPickedIntruder)) {
            // A cat is met where it is, whatever node the name carries.
            target = cat->GetTargetNode();
            return OnLevel([cat](THotelImpl& level) { level.OnCatReached(cat); });
        }
        target = FindNodeByName(name.substr(10));
        return OnLevel([intruder = mPickedIntruder](THotelImpl& level) {
            level.OnIntruderReached(intruder,
                                    level.OnLevel([intruder](THotelImpl& again) { again.OnGrannyHandled(intruder); }));
        });
    }
    if (StartsWith(name, "CustomerAt")) {
        target = mPickedCustomer ? mPickedCustomer->GetCurrentNode() : nullptr;
        return OnLevel([customer = mPickedCustomer](THotelImpl& level) { level.OnCustomerReached(customer); });
    }
    if (StartsWith(name, "TrapAt")) {
        target = FindNodeByName(name.substr(6));
        return OnLevel([trap = mPickedTrap, node = target](THotelImpl& level) {
            level.OnTrapClicked(trap, level.OnLevel([trap](THotelImpl& again) { again.StopTrap(trap); }), node);
        });
    }
    if (name == "LaundryDef")
        return OnLevel([](THotelImpl& level) { level.OnLaundryReached(false); });
    if (name == "TrashDef")
        return OnLevel([](THotelImpl& level) { level.OnTrashReached(false); });
    for (const TStation& station : kItemStations) {
        if (name == station.mName)
            return OnLevel([kind = station.mKind](THotelImpl& level) { level.OnItemStationReached(kind); });
    }
    known = false;
    return nullptr;
}

void THotelImpl::QueueAction(const std::string& name, std::weak_ptr<Engine::TButton> button,
                             const Engine::Vector2* point)
{
    if (!mActions || ToggleCancelAt(mActions))
        return;
    const bool tutorialRunning = mTutorial && mTutorial->IsRunning();
    if (tutorialRunning && !mTutorial->IsStepPending() && name != mTutorial->GetCurrentAction())
        return;
    std::shared_ptr<Engine::TGraphNode> target = FindDefinition(name);
    if (mActions->size() >= (tutorialRunning ? kTutorialActionLimit : kActionLimit))
        return;
    bool known = false;
    std::function<void()> completion = ChooseCompletion(name, target, known);
    if (!known || !target)
        return;
    // The cat stops and waits for the player.
    if (auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(mPickedIntruder); cat && StartsWith(name, "IntruderAt"))
        cat->Hold();

    auto action = std::make_shared<TAction>();
    action->mName = name;
    action->mMarker = MakeMarker();
    action->mTarget = std::move(button);
    if (point)
        action->mMarkerPoint = *point;

    // The deed and its arrival hold the level and the queue weakly: both own the action.
    const std::weak_ptr<THotel> weak = mSelf;
    const std::weak_ptr<ActionQueue> weakQueue = mActions;
    std::function<void()> arrival = [weak, weakQueue, completion] {
        auto level = std::static_pointer_cast<THotelImpl>(weak.lock());
        if (std::shared_ptr<ActionQueue> queue = weakQueue.lock(); level && queue)
            level->OnActionDone(queue, completion);
    };
    action->mDeed = [weak, target, arrival] {
        if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()); level && level->mPlayer)
            level->mPlayer->WalkTo(target, arrival);
    };
    mActions->push_back(action);
    RefreshQueueMarkers(mActions);
}

std::shared_ptr<Engine::Clip> THotelImpl::MakeMarker()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    std::shared_ptr<Engine::Clip> source = FindMarkerTemplate(scene);
    std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    std::shared_ptr<Engine::Clip> container = root ? root->FindChildByPath("RequestQueue") : nullptr;
    if (!source || !container) {
        WarnMarkerData(!source ? "the level has no \"_library.RequestQueueTemplate\""
                               : "the level has no \"RequestQueue\" clip");
        return nullptr;
    }
    std::shared_ptr<Engine::Clip> marker = container->AddChildCopy(source);
    if (marker)
        marker->SetName(marker->GetName() + std::to_string(++mMarkerCount));
    return marker;
}

void THotelImpl::WarnMarkerData(const char* problem)
{
    // Once a stage: the markers are refreshed at every change of the queue.
    if (mMarkerDataWarned)
        return;
    mMarkerDataWarned = true;
    MV_LOG(Engine::ELogLevel::Warning, "%s: %s; the player's queued actions show no marker for it",
           GetLevelFile().c_str(), problem);
}

void THotelImpl::QueueActionAtCharacter(const std::string& prefix, const std::string& suffix,
                                        std::shared_ptr<TCharacter> character, std::shared_ptr<Engine::TGraphNode> node)
{
    if (!node)
        return;
    // Above the head of the character standing on the node: the marker stands on the
    // head, not over it. A marker over the body takes the clicks meant for the
    // character (markers are tested first), and a click there would cancel the action
    // instead of queueing it.
    const float width = character ? character->GetWidth() : 0.0f;
    const float height = character ? character->GetHeight() : 0.0f;
    float markerHeight = 0.0f;
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    const std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (const TMarkerImages images(FindMarkerTemplate(scene)); images.IsComplete())
        markerHeight = static_cast<float>(images.mBackground->GetCelHeight());
    const Engine::Vector2 point(node->mX + width / 2.0f, node->mY - height - markerHeight);
    QueueAction(prefix + "At" + node->mName + suffix, {}, &point);
}

void THotelImpl::QueueActionAtTrap(const std::string& prefix, const std::string& suffix,
                                   std::shared_ptr<THotelTrap> trap, std::shared_ptr<Engine::TGraphNode> node)
{
    if (!node)
        return;
    Engine::Vector2 point(0.0f, 0.0f);
    if (const std::shared_ptr<Engine::TGraphNode> own = trap ? trap->GetNode() : nullptr) {
        const float width = trap->GetHitWidth();
        const float height = trap->GetHitHeight();
        point = Engine::Vector2(own->mX + width / 2.0f, own->mY - height);
    }
    QueueAction(prefix + "At" + node->mName + suffix, {}, &point);
}

void THotelImpl::QueueActionAtLuggage(const std::string& prefix, const std::string& suffix,
                                      std::shared_ptr<TLuggage> luggage, std::shared_ptr<Engine::TGraphNode> node)
{
    if (!node)
        return;
    // Over the place on the shelf that keeps the luggage; at the node without one.
    Engine::Vector2 point(node->mX, node->mY);
    std::shared_ptr<THotelCustomer> customer = luggage ? luggage->GetCustomer() : nullptr;
    std::shared_ptr<TLuggageSlot> slot = customer ? customer->GetLuggageSlot() : nullptr;
    if (slot && slot->mClip)
        point = slot->mClip->GetWorldPosition();
    QueueAction(prefix + "At" + node->mName + suffix, {}, &point);
}

void THotelImpl::RefreshQueueMarkers(std::shared_ptr<ActionQueue> queue)
{
    if (!queue)
        return;
    struct TActionDesc {
        int mPosition = 0;
        int mIndex = 0;
        std::shared_ptr<TAction> mAction;
    };
    // The actions of one target (one name) form a stack of markers, in queue order.
    std::map<std::string, std::vector<TActionDesc>> groups;
    int position = 0;
    for (const std::shared_ptr<TAction>& action : *queue) {
        ++position;
        if (!action->mMarker)
            continue;
        std::vector<TActionDesc>& group = groups[action->mName];
        group.push_back({position, static_cast<int>(group.size()), action});
    }

    std::shared_ptr<TApplication> app = GetApplication();
    const float screenWidth = static_cast<float>(app ? app->GetWidth() : 1024);
    for (const auto& [name, group] : groups) {
        for (const TActionDesc& desc : group) {
            const TAction& action = *desc.mAction;
            const TMarkerImages images(action.mMarker);
            if (!images.IsComplete()) {
                // Without its pictures a marker has no size to place or hit.
                WarnMarkerData("the marker template lacks its \"Background\", \"Checked\" or \"Canceled\" image");
                action.mMarker->SetVisible(false);
                continue;
            }
            const float bgW = static_cast<float>(images.mBackground->GetCelWidth());
            const float bgH = static_cast<float>(images.mBackground->GetCelHeight());
            action.mMarker->SetVisible(desc.mIndex < kShownMarkers);

            // Next to the top right corner of the clicked button, else at the given point.
            Engine::Vector2 base = action.mMarkerPoint;
            float w = 0.0f;
            float h = 0.0f;
            if (const std::shared_ptr<Engine::TButton> button = action.mTarget.lock()) {
                if (const std::shared_ptr<Engine::Clip> clip = button->GetClip())
                    base = clip->GetWorldPosition() + button->GetWidgetOffset();
                if (const std::shared_ptr<TButtonEx>& widget = button->GetWidget()) {
                    w = static_cast<float>(widget->GetWidth());
                    h = static_cast<float>(widget->GetHeight());
                }
            }
            float x = base.x + w * 0.5f;
            if (w > 3.0f * bgW)
                x -= bgW * 0.5f;
            float y = base.y - h * 0.5f;
            if (h > 3.0f * bgH)
                y -= bgH * 0.5f;
            if (x + bgW > screenWidth)
                x = screenWidth - bgW - kMarkerEdgeMargin;
            // A stack grows upwards, or downwards where the screen's top is too near.
            if (y - 3.0f * bgH >= 0.0f)
                y -= bgH * static_cast<float>(desc.mIndex);
            else
                y += bgH * static_cast<float>(desc.mIndex);
            action.mMarker->SetWorldPosition(x, y);

            images.mChecked->SetVisible(!action.mCancelled);
            images.mCanceled->SetVisible(action.mCancelled);

            // The last marker shown stands for the hidden ones too.
            const int number = desc.mIndex < kShownMarkers - 1 ? desc.mPosition : group.back().mPosition;
            const std::wstring text = std::to_wstring(number);
            const std::shared_ptr<Engine::Clip> numberClip = action.mMarker->FindChildByPath("Number");
            const std::shared_ptr<Engine::TRenderableString2> shown = Engine::GetClipString(numberClip);
            if (shown && shown->GetText() != text)
                Engine::SetClipTextW(numberClip, text);
        }
    }
}

bool THotelImpl::ToggleCancelAt(std::shared_ptr<ActionQueue> queue)
{
    if (!queue)
        return false;
    const Engine::Vector2 mouse = GetGameMousePosition();
    const std::shared_ptr<TAction> action =
        FindMarkedAction(*queue, static_cast<int>(mouse.x), static_cast<int>(mouse.y));
    if (!action)
        return false;
    action->mCancelled = !action->mCancelled;
    RefreshQueueMarkers(queue);
    return true;
}

std::shared_ptr<THotelImpl::TAction> THotelImpl::FindMarkedAction(const ActionQueue& queue, int x, int y)
{
    for (const std::shared_ptr<TAction>& action : queue) {
        // Hidden markers (beyond the fourth of a stack, or without their pictures) take
        // no clicks: the player cannot see what they would toggle.
        if (!action || !action->mMarker || !action->mMarker->IsVisible())
            continue;
        const TMarkerImages images(action->mMarker);
        if (!images.IsComplete())
            continue;
        // The hit area is the "Background" picture where it is drawn. A picture is drawn
        // centred on its clip, so a background aligned left and top at the marker's
        // origin has its corner at the marker's position; a background the level's data
        // draws elsewhere in the marker takes its clicks there.
        const int width = images.mBackground->GetCelWidth();
        const int height = images.mBackground->GetCelHeight();
        const Engine::Vector2 middle = images.mBackgroundClip->GetWorldPosition();
        const int left = static_cast<int>(middle.x - width / 2.0f);
        const int top = static_cast<int>(middle.y - height / 2.0f);
        if (x >= left && y >= top && x <= left + width && y <= top + height)
            return action;
    }
    return nullptr;
}

void THotelImpl::CancelQueued(ActionQueue& queue)
{
    // The action the player has reached and is completing stays.
    const bool walking = mPlayer && mPlayer->IsWalking();
    for (const std::shared_ptr<TAction>& action : queue) {
        if (!action->mStarted || walking)
            action->mCancelled = true;
    }
}

void THotelImpl::RemoveCancelled(const std::shared_ptr<ActionQueue>& queue)
{
    std::vector<std::shared_ptr<TAction>> removed;
    ActionQueue kept;
    for (const std::shared_ptr<TAction>& action : *queue) {
        if (action->mCancelled)
            removed.push_back(action);
        else
            kept.push_back(action);
    }
    if (removed.empty())
        return;
    for (const std::shared_ptr<TAction>& action : removed)
        ReleaseAction(action);
    *queue = std::move(kept);
    RefreshQueueMarkers(queue);
}

void THotelImpl::DenyAndCancel(std::shared_ptr<ActionQueue> queue)
{
    if (mPlayer) {
        mPlayer->SetAnimationState(EAnimationState::Deny, EAnimationState::None);
        mPlayer->PlayAnimationOnce(EAnimationState::Idle, nullptr);
    }
    PlaySound("SOUND_MV_EVENT_CLEAR_ACTIONS");
    if (!queue)
        return;
    if (queue == mActions) {
        CancelQueued(*queue);
        mActionsCleared = true;
    }
    RemoveCancelled(queue);
}

void THotelImpl::OnActionDone(std::shared_ptr<ActionQueue> queue, std::function<void()> completion)
{
    if (!queue || queue->empty())
        return;
    const std::shared_ptr<TAction> action = queue->front();
    const bool cancelled = ReleaseAction(action);
    // The action leaves before its completion runs: a completion that cancels the
    // queue cannot touch it.
    if (!queue->empty() && queue->front() == action)
        queue->pop_front();
    RefreshQueueMarkers(queue);
    if (!cancelled && completion)
        completion();
}

void THotelImpl::CallInTurn(std::function<void()> first, std::function<void()> second)
{
    if (first)
        first();
    if (second)
        second();
}


void THotelImpl::StartNextAction(const std::shared_ptr<ActionQueue>& queue, const std::shared_ptr<TCharacter>& character)
{
    if (!queue || queue->empty() || !character || character->IsWalking() ||
        character->GetAnimationState() != EAnimationState::Idle)
        return;
    const std::shared_ptr<TAction> action = queue->front();
    if (action->mCancelled) {
        OnActionDone(queue, nullptr);
        return;
    }
    action->mStarted = true;
    if (action->mDeed)
        action->mDeed();
    // A deed that leaves the character standing without arriving found no way to the
    // target: started again every idle frame, it would hold up the queue for good.
    if (!character->IsWalking() && !queue->empty() && queue->front() == action) {
        MV_LOG(Engine::ELogLevel::Warning, "%s: the action \"%s\" can't be walked to; it is dropped",
               GetLevelFile().c_str(), action->mName.c_str());
        action->mCancelled = true;
        OnActionDone(queue, nullptr);
    }
}

void THotelImpl::ClearActions(bool silent)
{
    if (!mActions)
        return;
    CancelQueued(*mActions);
    if (!silent) {
        PlaySound("SOUND_MV_EVENT_CLEAR_ACTIONS");
    }
    mActionsCleared = true;
    RemoveCancelled(mActions);
}
