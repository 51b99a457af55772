/*
 * Turns the window's raw key, mouse, wheel and touch calls into events for the registered
 * listeners, keeping held keys, held mouse buttons, the pointer position, the wheel total and the
 * open touches so that repeats and unmatched releases are filtered out. Every event goes out
 * through Broadcast, in registration order. The touch mode decides the route: in mode 0 mouse
 * calls pass and touches stay touches, while in other modes mouse calls are ignored and a primary
 * touch drives the left button instead. Mode changes, display-mode changes and resets send the
 * releases and cancels of everything still held, so listeners never keep a button, key or touch
 * down.
 */
#include "engine/app/core/InputManager.h"

#include <algorithm>

#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/System.h"
#include "platform/WindowMessage.h"

namespace Engine {

namespace {

// The button code of a bit of the held-buttons mask: the bit is the code's low five
// bits, so the right button (-1) sits in bit 31 and must be reported as -1 again.
int ButtonOfBit(int bit)
{
    return bit == 31 ? InputManager::kRightButton : bit;
}

// Each button code maps to the bit of its low five bits; the right button (-1) gives 31, which
// ButtonOfBit maps back.
std::uint32_t BitOfButton(int button)
{
    return 1u << (static_cast<unsigned>(button) & 31u);
}

}  // namespace

// Clears the back-pointer only of listeners still attached to this manager, since a listener may
// have been added to another one since.
InputManager::~InputManager()
{
    for (auto& listener : mListeners) {
        if (listener && listener->mInputManager == this)
            listener->mInputManager = nullptr;
    }
}

// Resets all held state without sending any release events, so it belongs before any input
// arrives; it always succeeds.
bool InputManager::Init(const std::shared_ptr<InputManager>& self, bool mousePresent, bool touchPresent)
{
    mSelf = self;
    mMousePresent = mousePresent;
    mTouchPresent = touchPresent;
    mMousePosition = Vector2();
    mMouseButtons = 0;
    mWheelTotal = 0.0f;
    std::fill(std::begin(mKeyStates), std::end(mKeyStates), std::uint8_t(0));
    mTouches.clear();
    mFocusInputKind = 0;
    mKeyboardShown = false;
    mTouchMode = 0;
    return true;
}

// Adding the same listener twice keeps both entries, and it then receives each event twice.
void InputManager::AddListener(const std::shared_ptr<InputListenerInterface>& listener)
{
    if (!listener)
        return;
    mListeners.push_back(listener);
    listener->mInputManager = this;
}

// Removes one entry only; the back-pointer is cleared only when no other entry of the listener
// remains and it still points here.
void InputManager::RemoveListener(const std::shared_ptr<InputListenerInterface>& listener)
{
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it == mListeners.end())
        return;
    mListeners.erase(it);
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end() &&
        listener->mInputManager == this)
        listener->mInputManager = nullptr;
}

void InputManager::Broadcast(const std::function<void(InputListenerInterface&)>& event)
{
    // A copy, so that listeners may register or remove listeners from their handlers;
    // each one is held for its call.
    std::vector<std::shared_ptr<InputListenerInterface>> listeners = mListeners;
    for (const auto& listener : listeners)
        event(*listener);
}

// ---- Keys -------------------------------------------------------------------------------

void InputManager::KeyDown(int key)
{
    // Out-of-range keys are ignored, and a second down without an up (key repeat) sends nothing.
    if (key < 0 || key > 255 || mKeyStates[key] == 1)
        return;
    mKeyStates[key] = 1;
    Broadcast([key](InputListenerInterface& l) { l.OnKeyDown(key); });
}

void InputManager::KeyUp(int key)
{
    if (key < 0 || key > 255 || mKeyStates[key] == 0)
        return;
    mKeyStates[key] = 0;
    Broadcast([key](InputListenerInterface& l) { l.OnKeyUp(key); });
}

void InputManager::KeyChar(int character)
{
    Broadcast([character](InputListenerInterface& l) { l.OnKeyChar(character); });
}

bool InputManager::IsKeyDown(int key) const
{
    return key >= 0 && key <= 255 && mKeyStates[key] != 0;
}

bool InputManager::IsShiftDown() const { return IsKeyDown(Platform::Vk::Shift); }
bool InputManager::IsControlDown() const { return IsKeyDown(Platform::Vk::Control); }
bool InputManager::IsAltDown() const { return IsKeyDown(Platform::Vk::Menu); }

// ---- Mouse ------------------------------------------------------------------------------

void InputManager::MouseMove(float x, float y)
{
    // Each mouse call is ignored in any touch mode other than 0, where the primary touch moves the
    // pointer instead.
    if (mTouchMode == 0)
        SetMousePosition(x, y);
}

void InputManager::MouseDown(float x, float y, int button)
{
    if (mTouchMode == 0)
        PressButton(x, y, button);
}

void InputManager::MouseUp(float x, float y, int button)
{
    if (mTouchMode == 0)
        ReleaseButton(x, y, button);
}

void InputManager::MouseWheel(float delta)
{
    if (mTouchMode == 0)
        AddWheel(delta);
}

void InputManager::MouseEnter()
{
    if (mTouchMode == 0)
        Broadcast([](InputListenerInterface& l) { l.OnMouseEnter(); });
}

void InputManager::MouseLeave()
{
    if (mTouchMode == 0)
        Broadcast([](InputListenerInterface& l) { l.OnMouseLeave(); });
}

void InputManager::SetMousePosition(float x, float y)
{
    // An unchanged position sends no move event.
    if (mMousePosition.x == x && mMousePosition.y == y)
        return;
    mMousePosition = Vector2(x, y);
    Broadcast([x, y](InputListenerInterface& l) { l.OnMouseMove(x, y); });
}

void InputManager::PressButton(float x, float y, int button)
{
    std::uint32_t bit = BitOfButton(button);
    // A press of a button already held only updates the position, so listeners never get two downs
    // in a row.
    if (mMouseButtons & bit) {
        SetMousePosition(x, y);
        return;
    }
    // The position is stored without a move event: the down event carries the coordinates itself.
    mMousePosition = Vector2(x, y);
    mMouseButtons |= bit;
    Broadcast([x, y, button](InputListenerInterface& l) { l.OnMouseDown(x, y, button); });
}

void InputManager::ReleaseButton(float x, float y, int button)
{
    std::uint32_t bit = BitOfButton(button);
    // A release of a button not held only moves the pointer, so a stray up sends no up event.
    if (!(mMouseButtons & bit)) {
        SetMousePosition(x, y);
        return;
    }
    mMouseButtons &= ~bit;
    mMousePosition = Vector2(x, y);
    Broadcast([x, y, button](InputListenerInterface& l) { l.OnMouseUp(x, y, button); });
}

void InputManager::AddWheel(float delta)
{
    // Listeners get the running total and the step: deltas 120 then -40 give totals 120 and 80.
    if (delta == 0.0f)
        return;
    mWheelTotal += delta;
    float total = mWheelTotal;
    Broadcast([total, delta](InputListenerInterface& l) { l.OnMouseWheel(total, delta); });
}

void InputManager::ReleaseMouseButtons()
{
    Vector2 position = mMousePosition;
    std::uint32_t held = mMouseButtons;
    // The mask and position are cleared before any event, so a listener that queries the manager
    // from its handler sees nothing held; each up carries the old position, in bit order, so the
    // right button comes last.
    mMouseButtons = 0;
    mMousePosition = Vector2();
    for (int bit = 0; bit < 32; ++bit) {
        if (!(held & (1u << bit)))
            continue;
        int button = ButtonOfBit(bit);
        Broadcast([position, button](InputListenerInterface& l) { l.OnMouseUp(position.x, position.y, button); });
    }
}

// ---- Touch ------------------------------------------------------------------------------

void InputManager::TouchBegan(int id, float x, float y, bool primary)
{
    // In modes other than 0 a primary touch is mirrored as the left button; mode 1 then reports no
    // touches at all and mode 2 only the non-primary ones.
    if (mTouchMode != 0 && primary) {
        PressButton(x, y, kLeftButton);
    }
    if (mTouchMode == 1 || (mTouchMode == 2 && primary))
        return;
    auto it = mTouches.find(id);
    if (it != mTouches.end()) {
        // The same id again: the earlier touch ends first, and the new one replaces it
        // without a began of its own.
        TouchInfo earlier = it->second;
        TouchCancelled(earlier.mId, earlier.mX, earlier.mY, earlier.mPrimary);
        mTouches[id] = TouchInfo{id, x, y, primary};
        return;
    }
    mTouches[id] = TouchInfo{id, x, y, primary};
    Broadcast([id, x, y, primary](InputListenerInterface& l) { l.OnTouchBegan(id, x, y, primary); });
}

void InputManager::TouchMoved(int id, float x, float y, bool primary)
{
    if (mTouchMode != 0 && primary)
        SetMousePosition(x, y);
    if (mTouchMode == 1 || (mTouchMode == 2 && primary))
        return;
    // A move, end or cancel of an id that never began is dropped.
    if (mTouches.count(id) == 0)
        return;
    Broadcast([id, x, y, primary](InputListenerInterface& l) { l.OnTouchMoved(id, x, y, primary); });
}

void InputManager::TouchEnded(int id, float x, float y, bool primary)
{
    if (mTouchMode != 0 && primary)
        ReleaseButton(x, y, kLeftButton);
    if (mTouchMode == 1 || (mTouchMode == 2 && primary))
        return;
    if (mTouches.count(id) == 0)
        return;
    Broadcast([id, x, y, primary](InputListenerInterface& l) { l.OnTouchEnded(id, x, y, primary); });
    // The touch leaves the map only after its listeners have been told.
    mTouches.erase(id);
}

void InputManager::TouchCancelled(int id, float x, float y, bool primary)
{
    if (mTouchMode != 0 && primary)
        ReleaseButton(x, y, kLeftButton);
    if (mTouchMode == 1 || (mTouchMode == 2 && primary))
        return;
    if (mTouches.count(id) == 0)
        return;
    Broadcast([id, x, y, primary](InputListenerInterface& l) { l.OnTouchCancelled(id, x, y, primary); });
    mTouches.erase(id);
}

void InputManager::CancelAllTouches()
{
    // The map is emptied before the cancels go out, so touches that begin from a handler land in
    // the fresh map and are kept.
    std::map<int, TouchInfo> touches;
    touches.swap(mTouches);
    for (const auto& [id, t] : touches) {
        TouchInfo touch = t;
        Broadcast([touch](InputListenerInterface& l) {
            l.OnTouchCancelled(touch.mId, touch.mX, touch.mY, touch.mPrimary);
        });
    }
}

// ---- Modes and resets -------------------------------------------------------------------

void InputManager::SetTouchMode(int mode)
{
    // The buttons and touches held under the old mode are released under it before the switch;
    // held keys stay down.
    if (mode == mTouchMode)
        return;
    ReleaseMouseButtons();
    CancelAllTouches();
    mTouchMode = mode;
}

void InputManager::ReleaseAllKeys()
{
    // Keys are snapshotted and cleared first, then one up is sent per held key in ascending key
    // order.
    std::uint8_t held[256];
    std::copy(std::begin(mKeyStates), std::end(mKeyStates), held);
    std::fill(std::begin(mKeyStates), std::end(mKeyStates), std::uint8_t(0));
    for (int key = 0; key < 256; ++key) {
        if (held[key])
            Broadcast([key](InputListenerInterface& l) { l.OnKeyUp(key); });
    }
}

void InputManager::OnDisplayModeChanged()
{
    ReleaseMouseButtons();
    ReleaseAllKeys();
    CancelAllTouches();
}

void InputManager::ResetInput()
{
    ReleaseMouseButtons();
    ReleaseAllKeys();
    CancelAllTouches();
}

// ---- Queries ----------------------------------------------------------------------------

bool InputManager::IsCursorOverGame()
{
    // In fullscreen the cursor counts as over the game even outside the window; with no main loop
    // the answer is false.
    if (IsPointInWindow(mMousePosition))
        return true;
    std::shared_ptr<IMainLoop> loop = System::GetMainLoop();
    return loop && loop->IsFullscreen();
}

void InputManager::SetFocusInputKind(int kind)
{
    // Only the low four bits count: 0x12 and 0x02 both give 2, and a kind equal to the current one
    // triggers no change notification.
    int low = kind & 0xF;
    if (low == mFocusInputKind)
        return;
    mFocusInputKind = low;
    OnFocusInputKindChanged();
}

void InputManager::ShowKeyboardFor(Widget* editWidget)
{
    // The shown flag follows what ShowKeyboard reports, so a keyboard that could not be shown is
    // not recorded as shown.
    mKeyboardShown = ShowKeyboard(editWidget);
}

void InputManager::HideKeyboard()
{
    // The flag is cleared whether or not a keyboard was shown.
    HidePlatformKeyboard();
    mKeyboardShown = false;
}

}  // namespace Engine
