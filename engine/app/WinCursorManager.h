#pragma once
// The desktop cursor manager: real cursors for the system kinds, two built-in hand
// cursors, and colour cursors made from the game's cursor images when they fit the
// system's cursor size (otherwise the software cursor is drawn). The platform keeps a
// display counter: the cursor shows while it is 0 or more.

#include "engine/app/ICursorManager.h"
#include "platform/Cursor.h"

namespace Engine {

class WinCursorManager : public ICursorManager {
public:
    WinCursorManager() = default;
    ~WinCursorManager() override;

    void UpdateCursor() override;
    bool NeedsSoftwareCursor() override;
    // Shows the system cursor. The display counter ends at exactly 0, so showing it on
    // every frame does not raise the counter without bound.
    void ShowSystemCursor() override;
    void HideSystemCursorIfNeeded() override;
    void ShowArrowCursor() override;
    void SetSystemCursor(int kind) override;
    void CreateBuiltinCursors() override;
    void DestroyBuiltinCursors() override;
    void SetUseGameCursors(bool use) override;
    // The base, then a colour cursor from each given image (the index's two colour
    // cursors are replaced).
    bool SetCursorImages(int index, Image* cursorImage, Image* systemCursorImage) override;
    void SetCursorIndex(int index) override;
    // Whether the display counter is 0 or more (the counter ends where it was).
    virtual bool IsSystemCursorVisible();

    // Hides the system cursor; the display counter ends at exactly -1.
    void HideSystemCursor();
    // A colour cursor from the image, or null when the image is empty, can't be read or
    // is larger than the system's cursor size. Pixels with alpha above 60 are opaque,
    // the rest transparent.
    static Platform::CursorHandle BuildColorCursor(Image* image, int hotSpotX, int hotSpotY);

    Platform::CursorHandle GetColorCursor(int index) const;
    Platform::CursorHandle GetSystemColorCursor(int index) const;
    Platform::CursorHandle GetBuiltinCursor(int which) const { return which == 0 ? mHand : which == 1 ? mGrab : nullptr; }

private:
    void DestroyColorCursors(int index);

    Platform::CursorHandle mHand = nullptr;
    Platform::CursorHandle mGrab = nullptr;
    Platform::CursorHandle mColorCursors[kCursorCount] = {};
    Platform::CursorHandle mSystemColorCursors[kCursorCount] = {};
};

}  // namespace Engine
