/*
 * Runs one shaft's elevator against the level scene. Layout reads the shaft, its numbered floor
 * clips with their doors, and the cabin's slots, and commits them only when every part is found.
 * Call and RequestRide append requests, and Board and Leave move a rider's clip into and out of
 * cabin slots. Update, run once a frame, drives the Idle, Departing, MovingUp/MovingDown and
 * Arriving states. Floors are kept sorted by number with index 0 the lowest, and going up means
 * decreasing y. Served requests leave the queue before their functions run, so those functions may
 * queue new requests.
 */
#include "Common/TElevator.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Common/TSlidingDoor.h"
#include "app/IGame.h"
#include "app/TConfig.h"
#include "app/TElevatorConfig.h"
#include "app/TGameBase.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"

namespace {

// The speeds an elevator record gives when it sets none (and its multiplier is 1).
constexpr float kDefaultLiftSpeed = 280.0f;
constexpr float kDefaultDoorSpeed = 200.0f;

// rfind anchored at position 0 can only match at the start, so the rest of the text is never
// searched.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The digits of text as an int; false when a character is no digit, there is none or
// the number does not fit.
bool ReadDecimal(const std::string& text, int* out)
{
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars alone would take a leading minus, so the digit check is what refuses "-3". The
    // end == last test refuses "12a", and "99999999999" fails with result_out_of_range.
    const auto [end, error] = std::from_chars(first, last, *out);
    return error == std::errc() && end == last && std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; });
}

// NaN already fails value > 0; isfinite is what refuses +infinity.
bool IsPositiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

}  // namespace

// Init has to run first: Layout needs mName and the owner, and Call, Board and Update work only on
// what Layout found.
void TElevator::Init(const std::shared_ptr<TElevator>& self, const std::string& name,
                     const std::shared_ptr<IGame>& owner)
{
    mSelf = self;
    mOwner = owner;
    mName = name;
    Layout();
}

std::shared_ptr<TDoorBase> TElevator::CreateLeftDoor(const std::shared_ptr<Engine::Clip>& floorClip)
{
    // A missing floor clip or child means no door; DoorsReach counts an absent door as already in
    // place.
    const std::shared_ptr<Engine::Clip> clip = floorClip ? floorClip->FindChildByPath("LeftDoor") : nullptr;
    if (!clip)
        return nullptr;
    return TSlidingDoor::Create(clip, mOwner, TDoorBase::EDoorState::Closed);
}

std::shared_ptr<TDoorBase> TElevator::CreateRightDoor(const std::shared_ptr<Engine::Clip>& floorClip)
{
    const std::shared_ptr<Engine::Clip> clip = floorClip ? floorClip->FindChildByPath("RightDoor") : nullptr;
    if (!clip)
        return nullptr;
    return TSlidingDoor::Create(clip, mOwner, TDoorBase::EDoorState::Closed);
}

void TElevator::Layout()
{
    // Everything is reset first, so a layout that stops at any check below leaves an empty
    // elevator: no floors (Update returns at once), no slots, and pending requests dropped without
    // their functions running.
    mClip.reset();
    mCabin.reset();
    mState = EState::Idle;
    mWidth = 0;
    mHeight = 0;
    mCabinY = 0.0f;
    mFloorIndex = -1;
    mFloors.clear();
    mSlots.clear();
    mRequests.clear();

    const std::shared_ptr<IGame> owner = LockOwner();
    if (!owner || mName.empty())
        return;
    // A stage being torn down may have lost its screen or scene already.
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(owner);
    if (!scene)
        return;
    const auto variable = scene->GetVariables().find(mName);
    if (variable == scene->GetVariables().end() || !variable->second)
        return;
    int width = 0;
    int height = 0;
    variable->second->GetMemberInt("Width", &width, 0);
    variable->second->GetMemberInt("Height", &height, 0);

    const std::shared_ptr<Engine::Clip> shaft = scene->FindClip("_root." + mName);
    if (!shaft)
        return;

    std::vector<TFloor> floors;
    for (const std::shared_ptr<Engine::Clip>& child : shaft->GetChildren()) {
        const std::string& name = child->GetName();
        // A name needs at least one character after the five of "Floor": a bare "Floor" child is
        // skipped silently, while "FloorB" reaches ReadDecimal and is warned about.
        if (name.size() < 6 || !StartsWith(name, "Floor"))
            continue;
        int number = 0;
        if (!ReadDecimal(name.substr(5), &number)) {
            MV_LOG(Engine::ELogLevel::Warning, "Elevator %s: \"%s\" is no floor (no decimal number after \"Floor\")",
                   mName.c_str(), name.c_str());
            continue;
        }
        TFloor floor;
        floor.mClip = child;
        floor.mNumber = number;
        // Doors are made for each accepted floor even when the layout fails further down; they
        // then go away with the local vector.
        floor.mLeftDoor = CreateLeftDoor(child);
        floor.mRightDoor = CreateRightDoor(child);
        floors.push_back(std::move(floor));
    }
    if (floors.empty())
        return;
    // Ascending numbers become index order, e.g. Floor3, Floor1, Floor2 give indices 0, 1, 2 for
    // numbers 1, 2, 3. Being stable, equal numbers keep scene order and FindFloorIndex finds the
    // first of them.
    std::stable_sort(floors.begin(), floors.end(),
                     [](const TFloor& a, const TFloor& b) { return a.mNumber < b.mNumber; });

    const std::shared_ptr<Engine::Clip> cabin = shaft->FindChildByPath("Elevator");
    if (!cabin)
        return;
    std::vector<TSlot> slots;
    for (const std::shared_ptr<Engine::Clip>& child : cabin->GetChildren()) {
        if (child->GetName().size() < 4 || !StartsWith(child->GetName(), "Slot"))
            continue;
        TSlot slot;
        // The slot index is the position among matching "Slot" children in child order, not any
        // digits in the name.
        slot.mIndex = static_cast<int>(slots.size());
        slot.mClip = child;
        slots.push_back(std::move(slot));
    }
    if (slots.empty())
        return;

    // Only here, with floors and slots both found, is the layout committed. The cabin starts at
    // the lowest floor with its doors open; the doors of other floors stay closed.
    mClip = shaft;
    mWidth = width;
    mHeight = height;
    mCabin = cabin;
    mFloors = std::move(floors);
    mSlots = std::move(slots);
    mFloorIndex = 0;
    PlaceCabinAtFloor(0);
    for (const std::shared_ptr<TDoorBase>& door : {mFloors[0].mLeftDoor, mFloors[0].mRightDoor}) {
        if (door)
            door->SetState(TDoorBase::EDoorState::Open);
    }
}

int TElevator::GetConfigNumber() const
{
    int number = 0;
    // "ElevatorShaft07": characters 13 and 14 are "07", giving 7; a 14-character "ElevatorShaft7"
    // gives 0.
    if (mName.size() == 15 && ReadDecimal(mName.substr(13, 2), &number))
        return number;
    return 0;
}

bool TElevator::Queue(bool ride, int floorNumber, ArriveFunction onArrive)
{
    // The floor number is checked only now; the request keeps the number, not the index, and a
    // later Layout drops it.
    if (FindFloorIndex(floorNumber) < 0)
        return false;
    auto request = std::make_shared<TRequest>();
    request->mRide = ride;
    request->mFloor = floorNumber;
    request->mOnArrive = std::move(onArrive);
    mRequests.push_back(std::move(request));
    return true;
}

bool TElevator::Call(int floorNumber, int, ArriveFunction onArrive)
{
    // Call and RequestRide differ only in the ride flag; the int argument is not used here.
    return Queue(false, floorNumber, std::move(onArrive));
}

bool TElevator::RequestRide(int floorNumber, int, ArriveFunction onArrive)
{
    return Queue(true, floorNumber, std::move(onArrive));
}

int TElevator::Board(const std::shared_ptr<Engine::Clip>& rider, int slotCount)
{
    // HasFreeSlots also refuses a slotCount below 1, and once it passes, FindFreeSlot below cannot
    // come back empty for any of the slotCount slots.
    if (!rider || !HasFreeSlots(slotCount) || mState != EState::Idle || FindRiderSlot(rider))
        return -1;
    std::shared_ptr<Engine::Clip> placeholder;
    // The placeholder, named after the rider plus the shaft, sits right after the rider among its
    // siblings, so RestoreRiderClip can put the rider back in the same place; a rider with no
    // parent gets none.
    if (const std::shared_ptr<Engine::Clip> parent = rider->GetParent())
        placeholder = parent->CreateChildAfter(rider, nullptr, rider->GetName() + (mClip ? mClip->GetName() : ""));

    TSlot* first = FindFreeSlot();
    if (!first->mClip->AddChild(rider)) {
        // The slot refused the clip: nothing may stay behind to clash with the next try.
        if (placeholder) {
            if (const std::shared_ptr<Engine::Clip> parent = placeholder->GetParent())
                parent->RemoveChild(placeholder);
        }
        return -1;
    }
    first->mRider = rider;
    rider->SetPosition(0.0f, 0.0f);
    SetCabinY(mCabinY);
    // Only the first slot gets the restore function; the extra slots just mark room the rider
    // takes. Example: slotCount 2 with slots 0 and 2 free fills 0 and 2 and returns 0.
    first->mRestore = [rider, placeholder]() { RestoreRiderClip(rider, placeholder); };
    for (int i = 1; i < slotCount; ++i)
        FindFreeSlot()->mRider = rider;
    return first->mIndex;
}

void TElevator::RestoreRiderClip(const std::shared_ptr<Engine::Clip>& rider,
                                 const std::shared_ptr<Engine::Clip>& placeholder)
{
    // The rider goes back right after its placeholder, and the placeholder is removed whether or
    // not that worked.
    const std::shared_ptr<Engine::Clip> parent = placeholder ? placeholder->GetParent() : nullptr;
    if (parent) {
        const bool back = parent->InsertChildAfter(placeholder, rider);
        parent->RemoveChild(placeholder);
        if (back)
            return;
    }
    // Never left behind in a slot that counts as free.
    if (const std::shared_ptr<Engine::Clip> slot = rider->GetParent())
        slot->RemoveChild(rider);
}

bool TElevator::Leave(int slotIndex, bool evenWhileMoving)
{
    if (mState != EState::Idle && !evenWhileMoving)
        return false;
    if (slotIndex < 0 || slotIndex >= static_cast<int>(mSlots.size()))
        return false;
    TSlot& slot = mSlots[static_cast<std::size_t>(slotIndex)];
    // Only a rider's first slot holds mRestore, so the index of any other slot it fills is
    // refused.
    if (!slot.mRider || !slot.mRestore)
        return false;
    const std::shared_ptr<Engine::Clip> rider = slot.mRider;
    // The function is moved out and the field cleared before it runs, so it runs once; then every
    // slot naming the same rider clip is freed.
    const std::function<void()> restore = std::move(slot.mRestore);
    slot.mRestore = nullptr;
    restore();
    for (TSlot& each : mSlots) {
        if (each.mRider == rider) {
            each.mRider.reset();
            each.mRestore = nullptr;
        }
    }
    return true;
}

bool TElevator::HasFreeSlots(int n) const
{
    // Asking for no room, or negative room, is answered false.
    if (n < 1)
        return false;
    const auto free = std::count_if(mSlots.begin(), mSlots.end(), [](const TSlot& slot) { return !slot.mRider; });
    return free >= n;
}

int TElevator::FindFloorIndex(int floorNumber) const
{
    for (std::size_t i = 0; i < mFloors.size(); ++i) {
        if (mFloors[i].mNumber == floorNumber)
            return static_cast<int>(i);
    }
    return -1;
}

int TElevator::GetFloorNumber(int index) const
{
    // No floor number is negative: an elevator without floors answers -1.
    if (index < 0 || index >= static_cast<int>(mFloors.size()))
        return -1;
    return mFloors[static_cast<std::size_t>(index)].mNumber;
}

int TElevator::GetCurrentFloorNumber() const
{
    return GetFloorNumber(mFloorIndex);
}

float TElevator::GetFloorY(int index) const
{
    if (mFloors.empty())
        return 0.0f;
    index = std::clamp(index, 0, static_cast<int>(mFloors.size()) - 1);
    // The floor clip's y is where the cabin stands at that floor; with three floors, index 5 gives
    // floor 2's y.
    return mFloors[static_cast<std::size_t>(index)].mClip->GetPosition().y;
}

TElevator::TSlot* TElevator::FindFreeSlot()
{
    for (TSlot& slot : mSlots) {
        if (!slot.mRider)
            return &slot;
    }
    return nullptr;
}

TElevator::TSlot* TElevator::FindRiderSlot(const std::shared_ptr<Engine::Clip>& rider)
{
    for (TSlot& slot : mSlots) {
        // The mRider check keeps a null rider from matching a free slot.
        if (slot.mRider && slot.mRider == rider)
            return &slot;
    }
    return nullptr;
}

bool TElevator::HasCallAt(int floorNumber) const
{
    return std::any_of(mRequests.begin(), mRequests.end(),
                       [floorNumber](const auto& r) { return !r->mRide && r->mFloor == floorNumber; });
}

bool TElevator::HasRideTo(int floorNumber) const
{
    return std::any_of(mRequests.begin(), mRequests.end(),
                       [floorNumber](const auto& r) { return r->mRide && r->mFloor == floorNumber; });
}

void TElevator::PlaceCabinAtFloor(int index)
{
    // An index outside the floors is ignored. Both x and y are taken from the floor clip, unlike
    // SetCabinY, which keeps x.
    if (!mCabin || index < 0 || index >= static_cast<int>(mFloors.size()))
        return;
    const Engine::Vector2 at = mFloors[static_cast<std::size_t>(index)].mClip->GetPosition();
    mCabin->SetPosition(at.x, at.y);
    mCabinY = at.y;
}

void TElevator::SetCabinY(float y)
{
    // mCabinY mirrors the cabin clip's y and is the value the movement adds to each frame.
    mCabinY = y;
    if (mCabin)
        mCabin->SetPosition(mCabin->GetPosition().x, y);
}

void TElevator::ReadSpeeds(float* liftSpeed, float* doorSpeed)
{
    *liftSpeed = kDefaultLiftSpeed;
    *doorSpeed = kDefaultDoorSpeed;
    const std::shared_ptr<IGame> owner = LockOwner();
    const std::shared_ptr<TConfig> config = owner ? owner->GetConfig() : nullptr;
    const int number = GetConfigNumber();
    const std::shared_ptr<TElevatorConfig> record = config ? config->GetElevatorConfig(number) : nullptr;
    std::string cause;
    if (!record) {
        cause = Engine::StrFormat("has no configuration record Elevator%02dCfg", number);
    } else {
        const float lift = record->GetScaledLiftSpeed();
        const float door = record->GetScaledDoorSpeed();
        if (IsPositiveFinite(lift))
            *liftSpeed = lift;
        else
            cause = Engine::StrFormat("has a lift speed of %g", static_cast<double>(lift));
        if (IsPositiveFinite(door))
            *doorSpeed = door;
        else if (cause.empty())
            cause = Engine::StrFormat("has a door speed of %g", static_cast<double>(door));
    }
    if (!cause.empty() && !mSpeedWarned) {
        mSpeedWarned = true;
        MV_LOG(Engine::ELogLevel::Warning, "Elevator %s %s: it moves at the default speeds (lift %g, doors %g)",
               mName.c_str(), cause.c_str(), static_cast<double>(kDefaultLiftSpeed),
               static_cast<double>(kDefaultDoorSpeed));
    }
}

void TElevator::Update(float dt)
{
    // A stage being torn down: nothing is left to move for.
    if (mFloors.empty() || mOwner.expired())
        return;

    float liftSpeed = 0.0f;
    float doorSpeed = 0.0f;
    ReadSpeeds(&liftSpeed, &doorSpeed);
    // By index: a door's completion function may lay the elevator out again.
    for (std::size_t i = 0; i < mFloors.size(); ++i) {
        // door is a copy, and the braced list copies both pointers, so a door stays alive through
        // its own Update even when a completion function lays the elevator out again and clears
        // mFloors.
        for (const std::shared_ptr<TDoorBase> door : {mFloors[i].mLeftDoor, mFloors[i].mRightDoor}) {
            if (!door)
                continue;
            door->SetSpeed(doorSpeed);
            door->Update(dt);
        }
    }
    // Checked again because such a layout may have left no floors, and mFloorIndex would then
    // index nothing.
    if (mFloors.empty())
        return;

    switch (mState) {
    case EState::Idle: {
        if (mRequests.empty())
            return;
        // With a full cabin, rides move to the front before the front request is read.
        PrioritiseRides();
        const int current = GetCurrentFloorNumber();
        // A front request for another floor first closes the doors; Depart picks the direction
        // once they are closed.
        if (mRequests.front()->mFloor != current) {
            mState = EState::Departing;
            return;
        }
        // Requests for the floor where the cabin stands are served in queue order,
        // without the doors.
        const std::shared_ptr<TElevator> self = mSelf.lock();
        for (const std::shared_ptr<TRequest>& request : TakeRequestsFor(current)) {
            if (request->mOnArrive)
                request->mOnArrive(self, current);
        }
        return;
    }
    case EState::MovingUp:
    case EState::MovingDown: {
        // Up means a higher index and a smaller y. Example: lift 280 and dt 0.05 move the cabin 14
        // units, so from y 500 to a next floor at y 300 takes about 15 frames, and the last
        // frame's overshoot is snapped to 300. At the top or bottom floor the clamp makes next
        // equal the current index, which counts as reached at once.
        const bool up = mState == EState::MovingUp;
        SetCabinY(mCabinY + (up ? -liftSpeed : liftSpeed) * dt);
        const int last = static_cast<int>(mFloors.size()) - 1;
        const int next = std::clamp(mFloorIndex + (up ? 1 : -1), 0, last);
        const float nextY = GetFloorY(next);
        const bool reached = next == mFloorIndex || (up ? mCabinY <= nextY : mCabinY >= nextY);
        if (!reached)
            return;
        SetCabinY(nextY);
        mFloorIndex = next;
        const int number = GetCurrentFloorNumber();
        // The cabin stops where a rider gets off, or where somebody waits and a slot is free;
        // otherwise it passes on in the same direction toward the next floor.
        if (HasRideTo(number) || (HasCallAt(number) && HasFreeSlots(1))) {
            PlaceCabinAtFloor(mFloorIndex);
            mState = EState::Arriving;
        }
        return;
    }
    case EState::Arriving:
        // The doors open over as many frames as they need, and only then are the floor's requests
        // served.
        if (DoorsReach(mFloors[static_cast<std::size_t>(mFloorIndex)], true))
            ServeFloor();
        return;
    case EState::Departing:
        if (DoorsReach(mFloors[static_cast<std::size_t>(mFloorIndex)], false))
            Depart();
        return;
    }
}

bool TElevator::DoorsReach(const TFloor& floor, bool open)
{
    // A door not there yet gets a command unless it is already moving that way; there stays false
    // until every present door is at the wanted state, so the caller asks again next frame.
    bool there = true;
    for (const std::shared_ptr<TDoorBase>& door : {floor.mLeftDoor, floor.mRightDoor}) {
        if (!door)
            continue;
        if (open ? door->IsOpen() : door->IsClosed())
            continue;
        there = false;
        if (open && !door->IsOpening())
            door->Open(nullptr);
        else if (!open && !door->IsClosing())
            door->Close(nullptr);
    }
    return there;
}

void TElevator::ServeFloor()
{
    // Idle is set before the functions run, so a waiting character's function can Board, which
    // needs an idle cabin. Requests those functions queue are not in taken.
    mState = EState::Idle;
    const int current = GetCurrentFloorNumber();
    const std::vector<std::shared_ptr<TRequest>> taken = TakeRequestsFor(current);
    const std::shared_ptr<TElevator> self = mSelf.lock();
    // Riders get off before waiting characters get on.
    for (const bool rides : {true, false}) {
        for (const std::shared_ptr<TRequest>& request : taken) {
            if (request->mRide == rides && request->mOnArrive)
                request->mOnArrive(self, current);
        }
    }
}

void TElevator::Depart()
{
    // An empty queue returns to Idle; otherwise the front floor number compared with the current
    // one picks the direction, higher numbers lying up.
    if (mRequests.empty()) {
        mState = EState::Idle;
        return;
    }
    const int target = mRequests.front()->mFloor;
    const int current = GetCurrentFloorNumber();
    if (target > current)
        mState = EState::MovingUp;
    else if (target < current)
        mState = EState::MovingDown;
}

void TElevator::PrioritiseRides()
{
    // Only a full cabin reorders. stable_partition keeps the order within rides and within calls:
    // C1 R1 C2 R2 becomes R1 R2 C1 C2.
    if (HasFreeSlots(1))
        return;
    std::stable_partition(mRequests.begin(), mRequests.end(), [](const auto& r) { return r->mRide; });
}

std::vector<std::shared_ptr<TElevator::TRequest>> TElevator::TakeRequestsFor(int floorNumber)
{
    std::vector<std::shared_ptr<TRequest>> taken;
    std::deque<std::shared_ptr<TRequest>> rest;
    // Each request is moved into one of two lists and the remainder swapped in; the emptied
    // pointers left in the old queue go away with it.
    for (std::shared_ptr<TRequest>& request : mRequests) {
        if (request->mFloor == floorNumber)
            taken.push_back(std::move(request));
        else
            rest.push_back(std::move(request));
    }
    mRequests.swap(rest);
    return taken;
}
