/*
 * Implements the desktop cursor manager on top of the platform cursor layer. The two hand cursors
 * are built from text pictures into monochrome masks. Game cursor images become full-colour
 * platform cursors when they fit the system cursor size, and the other kinds map to stock system
 * cursors. UpdateCursor picks, on each call, between the arrow, no pointer, a system kind and the
 * colour cursor for mCursorIndex; its showing and hiding go through ShowSystemCursor and
 * HideSystemCursor, which drive the platform display counter to exactly 0 or -1. The hand kinds
 * resolve to null until CreateBuiltinCursors has run, and the manager destroys the handles it
 * made.
 */
#include "engine/app/WinCursorManager.h"

#include <cstdint>
#include <vector>

#include "Renderer/Renderer/Image.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/System.h"

namespace Engine {

namespace {

// The built-in cursors, 32 x 32: 'X' black outline, 'o' white fill, '.' transparent.
constexpr int kBuiltinSize = 32;

// A hand pointing up with the index finger; hot spot (11, 4) at the fingertip.
const char* const kPointingHand[kBuiltinSize] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "..........XXX...................",
    ".........XoooX..................",
    ".........XoooX..................",
    ".........XoooX..................",
    ".........XoooX..................",
    ".........XoooX..................",
    ".........XoooXXXX...............",
    ".........XoooXoooXXXX...........",
    ".........XoooXoooXoooXXX........",
    ".........XoooXoooXoooXooX.......",
    "....XXX..XoooXoooXoooXooX.......",
    "...XoooX.XoooXoooXoooXooX.......",
    "...XooooXXoooXoooXoooXooX.......",
    "....XoooooooooooooooooooX.......",
    ".....XooooooooooooooooooX.......",
    ".....XooooooooooooooooooX.......",
    ".....XooooooooooooooooooX.......",
    ".....XooooooooooooooooooX.......",
    ".....XooooooooooooooooooX.......",
    ".....XooooooooooooooooooX.......",
    ".....XooooooooooooooooooX.......",
    "......XooooooooooooooooX........",
    "......XooooooooooooooooX........",
    ".......XooooooooooooooX.........",
    ".......XXXXXXXXXXXXXXXX.........",
    "................................",
    "................................",
    "................................",
};

// An open hand; hot spot (15, 10) in the middle of the fingers.
const char* const kOpenHand[kBuiltinSize] = {
    "................................",
    "................................",
    "................................",
    ".............XX.................",
    "..........XXXooXXX..............",
    ".........XooXooXooX.............",
    ".........XooXooXooXXX...........",
    ".........XooXooXooXooX..........",
    ".........XooXooXooXooX..........",
    ".........XooXooXooXooX..........",
    ".........XooXooXooXooX..........",
    ".........XooXooXooXooX..........",
    "....XX...XooXooXooXooX..........",
    "...XooX..XooXooXooXooX..........",
    "...XoooX.XooXooXooXooX..........",
    "....XoooXXooXooXooXooX..........",
    "....XooooooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    ".....XoooooooooooooooX..........",
    "......XoooooooooooooX...........",
    ".......XooooooooooooX...........",
    ".......XXXXXXXXXXXXXX...........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

Platform::CursorHandle MakeBuiltin(const char* const rows[kBuiltinSize], int hotX, int hotY)
{
    // Each mask row holds 32 pixels at one bit each, so 4 bytes; both masks are 4 x 32 = 128
    // bytes, zeroed so that a bit left unset means black.
    constexpr int kRowBytes = kBuiltinSize / 8;
    std::uint8_t andMask[kRowBytes * kBuiltinSize] = {};
    std::uint8_t xorMask[kRowBytes * kBuiltinSize] = {};
    for (int y = 0; y < kBuiltinSize; ++y) {
        const char* row = rows[y];
        // A row string shorter than 32 characters is padded with transparent pixels: once its
        // terminator is met, no further character of that row is read.
        bool ended = false;
        for (int x = 0; x < kBuiltinSize; ++x) {
            char c = ended ? '.' : row[x];
            if (c == '\0') {
                ended = true;
                c = '.';
            }
            // Bits run from the high end of each byte. Pixel x = 9 of row 2 is bit 0x80 >> 1 =
            // 0x40 of byte 2 * 4 + 1 = 9.
            std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
            int at = y * kRowBytes + x / 8;
            // Any character other than '.' and 'o' leaves both bits 0 and draws black, as 'X'
            // does.
            if (c == '.')
                andMask[at] |= bit;  // transparent
            else if (c == 'o')
                xorMask[at] |= bit;  // white
            // 'X': black (both bits 0)
        }
    }
    return Platform::CreateMonochromeCursor(andMask, xorMask, kBuiltinSize, kBuiltinSize, hotX, hotY);
}

// Maps a cursor kind to a handle. Stock cursors are loaded on each call, and the two hand kinds
// return the built-in handles passed in. NoCursor gives null, and any other value, including an
// out-of-range one, falls back to the help cursor.
Platform::CursorHandle SystemCursorOfKind(int kind, Platform::CursorHandle hand, Platform::CursorHandle grab)
{
    using K = Platform::SystemCursorKind;
    switch (kind) {
    case ICursorManager::Arrow: return Platform::LoadSystemCursor(K::Arrow);
    case ICursorManager::Hand: return hand;
    case ICursorManager::GrabbingHand: return grab;
    case ICursorManager::Text: return Platform::LoadSystemCursor(K::IBeam);
    case ICursorManager::Forbidden: return Platform::LoadSystemCursor(K::No);
    case ICursorManager::Move: return Platform::LoadSystemCursor(K::SizeAll);
    case ICursorManager::ResizeNESW: return Platform::LoadSystemCursor(K::SizeNESW);
    case ICursorManager::ResizeNS: return Platform::LoadSystemCursor(K::SizeNS);
    case ICursorManager::ResizeNWSE: return Platform::LoadSystemCursor(K::SizeNWSE);
    case ICursorManager::ResizeWE: return Platform::LoadSystemCursor(K::SizeWE);
    case ICursorManager::Busy: return Platform::LoadSystemCursor(K::Wait);
    case ICursorManager::NoCursor: return nullptr;
    default: return Platform::LoadSystemCursor(K::Help);
    }
}

}  // namespace

// Every one of the kCursorCount indexes is cleared first, then the built-in hands, so that no
// handle this manager created outlives it.
WinCursorManager::~WinCursorManager()
{
    for (int i = 0; i < kCursorCount; ++i)
        DestroyColorCursors(i);
    DestroyBuiltinCursors();
}

void WinCursorManager::DestroyColorCursors(int index)
{
    // Both slots are nulled after release, so later lookups see no stale handle.
    Platform::DestroyCursor(mColorCursors[index]);
    Platform::DestroyCursor(mSystemColorCursors[index]);
    mColorCursors[index] = nullptr;
    mSystemColorCursors[index] = nullptr;
}

Platform::CursorHandle WinCursorManager::GetColorCursor(int index) const
{
    // An out-of-range index gives null instead of reading past the array.
    return IsValidIndex(index) ? mColorCursors[index] : nullptr;
}

Platform::CursorHandle WinCursorManager::GetSystemColorCursor(int index) const
{
    return IsValidIndex(index) ? mSystemColorCursors[index] : nullptr;
}

void WinCursorManager::UpdateCursor()
{
    // The checks run in priority order: inactive or outside the window, then touch without a
    // mouse, then a wanted system cursor, and last the game's colour cursor.
    if (!IsAppActiveAndCursorOverGame()) {
        // Outside the window and while inactive the player always sees the arrow.
        ShowArrowCursor();
        return;
    }
    std::shared_ptr<InputManager> input = System::GetInputManager();
    // With a touch screen in use and no mouse attached, no pointer is shown at all, even where a
    // system cursor would otherwise be chosen.
    if (input && !input->IsMousePresent() && input->IsTouchActive()) {
        HideSystemCursor();
        return;
    }
    if (ShouldShowSystemCursor()) {
        // mCursorIndex is passed as a cursor kind. SetSystemCursor prefers that index's system
        // colour cursor and otherwise uses the stock cursor of that kind.
        SetSystemCursor(mCursorIndex);
        return;
    }
    if (mEnabled)
        SetCursorIndex(mCursorIndex);  // the colour cursor, or hidden for the software cursor
    else
        HideSystemCursor();
}

bool WinCursorManager::NeedsSoftwareCursor()
{
    // The software cursor is wanted only where the base asks for one and the current index has no
    // colour cursor, for example when BuildColorCursor refused an image larger than the system
    // cursor size.
    return ICursorManager::NeedsSoftwareCursor() && !mColorCursors[mCursorIndex];
}

void WinCursorManager::ShowSystemCursor()
{
    // ShowCursor returns the new counter. From -3, the first call gives -2 and the first loop
    // raises it to 0. From 2, the first call gives 3 and the second loop lowers it back to 0.
    int count = Platform::ShowCursor(true);
    while (count < 0)
        count = Platform::ShowCursor(true);
    while (count > 0)
        count = Platform::ShowCursor(false);
}

void WinCursorManager::HideSystemCursor()
{
    // From 0, the first call gives -1 and both loops are skipped. From -4, the first call gives -5
    // and the second loop raises it to -1.
    int count = Platform::ShowCursor(false);
    while (count >= 0)
        count = Platform::ShowCursor(false);
    while (count < -1)
        count = Platform::ShowCursor(true);
}

bool WinCursorManager::IsSystemCursorVisible()
{
    // Lowering and then raising leaves the counter where it was, and the second call's result is
    // that original value.
    Platform::ShowCursor(false);
    return Platform::ShowCursor(true) >= 0;
}

void WinCursorManager::HideSystemCursorIfNeeded()
{
    // The system cursor stays up only where the current index has a colour cursor to show through
    // it.
    if (!IsValidIndex(mCursorIndex) || !mColorCursors[mCursorIndex])
        HideSystemCursor();
}

void WinCursorManager::ShowArrowCursor()
{
    // The stock arrow is set before the counter is brought to 0, so the pointer appears already as
    // an arrow.
    Platform::SetCursor(Platform::LoadSystemCursor(Platform::SystemCursorKind::Arrow));
    ShowSystemCursor();
}

void WinCursorManager::SetSystemCursor(int kind)
{
    Platform::CursorHandle cursor = nullptr;
    // A system colour cursor from SetCursorImages overrides the stock cursor for that index. Kind
    // values outside the array go straight to SystemCursorOfKind.
    if (IsValidIndex(kind) && mSystemColorCursors[kind])
        cursor = mSystemColorCursors[kind];
    else
        cursor = SystemCursorOfKind(kind, mHand, mGrab);
    Platform::SetCursor(cursor);
    ShowSystemCursor();
}

void WinCursorManager::CreateBuiltinCursors()
{
    // Destroying first lets a second call replace the hands instead of keeping the earlier handles
    // alive.
    DestroyBuiltinCursors();
    mHand = MakeBuiltin(kPointingHand, 11, 4);
    mGrab = MakeBuiltin(kOpenHand, 15, 10);
}

void WinCursorManager::DestroyBuiltinCursors()
{
    Platform::DestroyCursor(mHand);
    Platform::DestroyCursor(mGrab);
    mHand = nullptr;
    mGrab = nullptr;
}

void WinCursorManager::SetUseGameCursors(bool use)
{
    ICursorManager::SetUseGameCursors(use);
    // Re-applying the current index makes the change take effect at once. With game cursors on,
    // the colour cursor is set or the system cursor hidden; with them off, SetCursorIndex only
    // records the index.
    SetCursorIndex(mCursorIndex);
}

bool WinCursorManager::SetCursorImages(int index, Image* cursorImage, Image* systemCursorImage)
{
    bool ok = ICursorManager::SetCursorImages(index, cursorImage, systemCursorImage);
    // When the base refuses, or neither image is given, the index's existing colour cursors stay
    // as they were.
    if (!ok || (!cursorImage && !systemCursorImage))
        return ok;
    DestroyColorCursors(index);
    // The hot spot is the cel centre moved by ("HotSpotY", "HotSpotX"): the attribute
    // named for the vertical axis moves it horizontally, as the software cursor does.
    auto build = [](Image* image) -> Platform::CursorHandle {
        if (!image)
            return nullptr;
        // A 32 x 32 cel with HotSpotY 3 and HotSpotX -2 gives the hot spot (16 + 3, 16 - 2) = (19,
        // 14).
        int hotX = static_cast<int>(image->GetCelWidth()) / 2 + image->GetHotSpotY();
        int hotY = static_cast<int>(image->GetCelHeight()) / 2 + image->GetHotSpotX();
        return BuildColorCursor(image, hotX, hotY);
    };
    // Either image may be null; its slot then stays null, and SetSystemCursor falls back to the
    // stock cursor.
    mColorCursors[index] = build(cursorImage);
    mSystemColorCursors[index] = build(systemCursorImage);
    return ok;
}

void WinCursorManager::SetCursorIndex(int index)
{
    // The index is stored even while game cursors are off, so that turning them on later shows it.
    mCursorIndex = index;
    if (!GetUseGameCursors())
        return;
    // An index without a colour cursor hides the system cursor, leaving the software cursor to
    // draw it.
    if (IsValidIndex(index) && mColorCursors[index]) {
        Platform::SetCursor(mColorCursors[index]);
        ShowSystemCursor();
    } else {
        HideSystemCursor();
    }
}

Platform::CursorHandle WinCursorManager::BuildColorCursor(Image* image, int hotSpotX, int hotSpotY)
{
    if (!image)
        return nullptr;
    int width = 0;
    int height = 0;
    image->GetLoadedSize(&width, &height);
    if (width <= 0 || height <= 0)
        return nullptr;
    int cursorWidth = 0;
    int cursorHeight = 0;
    Platform::GetCursorSize(cursorWidth, cursorHeight);
    // Images larger than the platform cursor size in either direction are refused. Smaller ones
    // sit in the top-left corner of a full-size cursor, and the rest of it stays transparent.
    if (width > cursorWidth || height > cursorHeight)
        return nullptr;  // drawn as the software cursor instead
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // The buffer size is passed in bytes, 4 per pixel.
    if (!image->ReadPixels(pixels.data(), static_cast<int>(pixels.size() * 4)))
        return nullptr;

    // The whole cursor area transparent, then every image pixel with alpha above 60
    // opaque in its own colour: there is no partial transparency.
    std::vector<std::uint32_t> cursor(static_cast<std::size_t>(cursorWidth) * cursorHeight, 0u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each read pixel goes through the image's MapPixel before its top byte is compared as
            // alpha.
            std::uint32_t pixel = *image->MapPixel(&pixels[static_cast<std::size_t>(y) * width + x]);
            // 0x80336699 has alpha 128 and becomes 0xFF336699. 0x3C336699 has alpha 60, is not
            // above 60 and stays 0.
            if ((pixel >> 24) > 60)
                cursor[static_cast<std::size_t>(y) * cursorWidth + x] = 0xFF000000u | (pixel & 0x00FFFFFFu);
        }
    }
    return Platform::CreateColorCursor(cursor.data(), cursorWidth, cursorHeight, hotSpotX, hotSpotY);
}

}  // namespace Engine
