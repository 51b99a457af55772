#pragma once
// The cursor manager decides, once per frame, which cursor the player sees: the arrow,
// one of the system cursor kinds, a game cursor image turned into a real colour cursor,
// or a game cursor image drawn on top of the frame (the software cursor) when it can't
// become a real cursor. This base class holds the platform-neutral state and rules and
// draws the software cursor; the desktop class (WinCursorManager) adds the real cursors.
//
// Cursor indices 0 to 19 select a game cursor image; the same numbers are the system
// cursor kinds: 0 arrow, 1 hand, 2 grabbing hand, 3 text, 4 forbidden, 5 move,
// 6 resize north-east/south-west, 7 north/south, 8 north-west/south-east, 9 west/east,
// 10 busy, 11 no cursor, any other help. The images belong to the resource manager;
// the cursor manager keeps plain pointers and must not outlive them.
//
// Main thread only.

namespace Engine {

class Graphics;
class Image;

class ICursorManager {
public:
    static constexpr int kCursorCount = 20;

    enum ECursor {
        Arrow = 0,
        Hand = 1,
        GrabbingHand = 2,
        Text = 3,
        Forbidden = 4,
        Move = 5,
        ResizeNESW = 6,
        ResizeNS = 7,
        ResizeNWSE = 8,
        ResizeWE = 9,
        Busy = 10,
        NoCursor = 11
    };

    ICursorManager() = default;
    ICursorManager(const ICursorManager&) = delete;
    ICursorManager& operator=(const ICursorManager&) = delete;
    virtual ~ICursorManager() = default;

    // ---- Virtual operations, in the order of the operation table ------------------------
    // The per-frame choice of cursor.
    virtual void UpdateCursor();
    // Enabled, game cursors in use, and the current index has a cursor image.
    virtual bool NeedsSoftwareCursor();
    virtual void ShowSystemCursor() = 0;
    virtual void HideSystemCursorIfNeeded() = 0;
    virtual void ShowArrowCursor() = 0;
    virtual void SetSystemCursor(int kind) = 0;
    virtual void CreateBuiltinCursors() = 0;
    virtual void DestroyBuiltinCursors() = 0;
    virtual void SetEnabled(bool enabled);
    virtual void SetUseGameCursors(bool use);
    // False while touch input is active, else the setting.
    virtual bool GetUseGameCursors();
    // Index 0-19: stores both images (either may be null) and returns true. Any other
    // index is a programming error and throws std::out_of_range.
    virtual bool SetCursorImages(int index, Image* cursorImage, Image* systemCursorImage);
    virtual bool SetCursorImage(int index, Image* image);
    virtual void SetCursorIndex(int index);
    virtual int GetCursorIndex();
    // Draws the current cursor image at the mouse position when the software cursor is
    // needed; nothing otherwise.
    virtual void DrawSoftwareCursor(Graphics& graphics);

    // ---- Non-virtual ---------------------------------------------------------------------
    // UpdateCursor, then the frame time is added to the animation time.
    void Update(float frameTime);
    // True while touch is active; false when disabled, or when game cursors are used and
    // the current index has a cursor image; true otherwise.
    bool ShouldShowSystemCursor();

    bool IsEnabled() const { return mEnabled; }
    bool GetUseGameCursorsSetting() const { return mUseGameCursors; }
    float GetAnimationTime() const { return mAnimationTime; }
    Image* GetCursorImage(int index) const;
    Image* GetSystemCursorImage(int index) const;

protected:
    // Whether the application is active and the cursor is over the game area.
    static bool IsAppActiveAndCursorOverGame();
    static bool IsValidIndex(int index) { return index >= 0 && index < kCursorCount; }

    float mAnimationTime = 0.0f;
    Image* mCursorImages[kCursorCount] = {};
    Image* mSystemCursorImages[kCursorCount] = {};
    int mCursorIndex = 0;
    bool mEnabled = true;
    bool mUseGameCursors = true;
};

}  // namespace Engine
