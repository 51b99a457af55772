#pragma once
// The engine's input hub. The platform's input source feeds it keys, characters,
// mouse, wheel and touch events; it keeps the current input state and broadcasts every
// change to its listeners in registration order. Positions are floats in window
// client pixels; mouse button codes are 1 left, -1 right, 3 middle; one wheel notch
// is 1.0.
//
// The touch mode decides how touches are reported: 0 touches as touches (the mouse
// works as a mouse); 1 the primary touch as the mouse only; 2 the primary touch as the
// mouse and the other touches as touches; 3 the primary touch as the mouse and every
// touch as a touch as well. In modes 1 to 3 the mouse entry points are ignored, since
// the platform's own mouse events there are copies of the touches.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/app/core/Vector.h"

namespace Engine {

class InputManager;
class Widget;

// A gesture record. The input manager of this platform makes none; listeners of other
// platforms receive them through the gesture operations.
class InputEvent {
public:
    enum EKind { Tap = 1 };

    InputEvent() = default;
    InputEvent(int kind, const Vector2& position) : mKind(kind), mPosition(position) {}
    virtual ~InputEvent() = default;

    // The event itself when it is a tap, else null.
    InputEvent* AsTap() { return mKind == Tap ? this : nullptr; }
    int GetKind() const { return mKind; }
    const Vector2& GetPosition() const { return mPosition; }

private:
    int mKind = 0;
    Vector2 mPosition;
};

// Base of every listener; every operation does nothing by default.
class InputListenerInterface {
public:
    virtual ~InputListenerInterface() = default;

    virtual void OnKeyDown(int key) {}
    virtual void OnKeyUp(int key) {}
    // One character: a whole Unicode code point on this platform.
    virtual void OnKeyChar(int character) {}
    virtual void OnMouseDown(float x, float y, int button) {}
    virtual void OnMouseUp(float x, float y, int button) {}
    virtual void OnMouseMove(float x, float y) {}
    // The sum of all wheel movement so far and this movement; one notch is 1.0.
    virtual void OnMouseWheel(float total, float delta) {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnTouchBegan(int id, float x, float y, bool primary) {}
    virtual void OnTouchEnded(int id, float x, float y, bool primary) {}
    virtual void OnTouchMoved(int id, float x, float y, bool primary) {}
    virtual void OnTouchCancelled(int id, float x, float y, bool primary) {}
    virtual void OnGesture1(std::shared_ptr<InputEvent> event) {}
    virtual void OnGesture2(std::shared_ptr<InputEvent> event) {}
    virtual void OnGesture3(std::shared_ptr<InputEvent> event) {}
    virtual void OnGesture4(std::shared_ptr<InputEvent> event) {}

    // The manager the listener is registered with; null before and after.
    InputManager* GetInputManager() const { return mInputManager; }

private:
    friend class InputManager;
    InputManager* mInputManager = nullptr;
};

class InputManager {
public:
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = -1;
    static constexpr int kMiddleButton = 3;

    struct TouchInfo {
        int mId = 0;
        float mX = 0.0f;
        float mY = 0.0f;
        bool mPrimary = false;
    };

    InputManager() = default;
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;
    virtual ~InputManager();

    // ---- Virtual operations, in the order of the operation table ------------------------
    // Once per frame while the application is active.
    virtual void Update() {}
    // A platform query that this platform does not have: false.
    virtual bool QueryPlatformInput(int, int) { return false; }
    // Asks the platform for an on-screen keyboard for the edit widget; false when there
    // is none (as on the desktop).
    virtual bool ShowKeyboard(Widget* editWidget) { return false; }
    virtual void HidePlatformKeyboard() {}
    // Moves the cursor to a position in window client pixels.
    virtual void SetCursorPosition(const Vector2& position) {}
    // Whether a position in window client pixels lies in the window's client area.
    virtual bool IsPointInWindow(const Vector2& position) { return true; }
    virtual void OnFocusInputKindChanged() {}

    // ---- Set-up and listeners ---------------------------------------------------------
    // Stores the self reference and the device flags and resets all input state.
    bool Init(const std::shared_ptr<InputManager>& self, bool mousePresent, bool touchPresent);
    // Appends the listener (registration order is broadcast order). A listener added or
    // removed during a broadcast takes part from the next event on.
    void AddListener(const std::shared_ptr<InputListenerInterface>& listener);
    void RemoveListener(const std::shared_ptr<InputListenerInterface>& listener);

    // ---- Events from the platform -----------------------------------------------------
    void KeyDown(int key);
    void KeyUp(int key);
    void KeyChar(int character);
    void MouseMove(float x, float y);
    void MouseDown(float x, float y, int button);
    void MouseUp(float x, float y, int button);
    void MouseWheel(float delta);
    void MouseEnter();
    void MouseLeave();
    void TouchBegan(int id, float x, float y, bool primary);
    void TouchMoved(int id, float x, float y, bool primary);
    void TouchEnded(int id, float x, float y, bool primary);
    void TouchCancelled(int id, float x, float y, bool primary);

    // ---- Modes and resets -------------------------------------------------------------
    void SetTouchMode(int mode);
    int GetTouchMode() const { return mTouchMode; }
    // Reports every held button released (at the last position) and forgets the position.
    void ReleaseMouseButtons();
    void ReleaseAllKeys();
    void CancelAllTouches();
    // After a switch between windowed and full screen, and for the application's input
    // reset: every held key, button and touch is released.
    void OnDisplayModeChanged();
    void ResetInput();

    // ---- Queries ----------------------------------------------------------------------
    bool IsKeyDown(int key) const;
    bool IsShiftDown() const;
    bool IsControlDown() const;
    bool IsAltDown() const;
    bool IsMousePresent() const { return mMousePresent; }
    bool IsTouchPresent() const { return mTouchPresent; }
    bool IsTouchActive() const { return mTouchPresent && mTouchMode != 0; }
    // The cursor is over the window's client area, or the game is full screen.
    bool IsCursorOverGame();
    Vector2 GetMousePosition() const { return mMousePosition; }
    std::uint32_t GetMouseButtons() const { return mMouseButtons; }
    float GetWheelTotal() const { return mWheelTotal; }
    const std::map<int, TouchInfo>& GetActiveTouches() const { return mTouches; }

    // ---- Focus and on-screen keyboard -------------------------------------------------
    // Keeps the low four bits of the focused widget's input kind.
    void SetFocusInputKind(int kind);
    int GetFocusInputKind() const { return mFocusInputKind; }
    void ShowKeyboardFor(Widget* editWidget);
    void HideKeyboard();
    bool IsKeyboardShown() const { return mKeyboardShown; }

protected:
    // The state changes behind the mouse entry points, without the touch-mode check.
    void SetMousePosition(float x, float y);
    void PressButton(float x, float y, int button);
    void ReleaseButton(float x, float y, int button);
    void AddWheel(float delta);

    // Hands the event to every listener registered when the broadcast starts.
    void Broadcast(const std::function<void(InputListenerInterface&)>& event);

    std::weak_ptr<InputManager> mSelf;

private:
    std::vector<std::shared_ptr<InputListenerInterface>> mListeners;
    bool mMousePresent = false;
    bool mTouchPresent = false;
    Vector2 mMousePosition;
    std::uint32_t mMouseButtons = 0;
    float mWheelTotal = 0.0f;
    std::uint8_t mKeyStates[256] = {};
    std::map<int, TouchInfo> mTouches;
    int mFocusInputKind = 0;
    bool mKeyboardShown = false;
    int mTouchMode = 0;
};

}  // namespace Engine
