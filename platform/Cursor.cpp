/*
 * Keeps each cursor as a CursorRecord holding what it was built from, and makes the SDL cursor
 * only when the record becomes current, rebuilding it when SDL has lost it. One process-wide
 * CursorState holds a record per system kind, the set of created records, the current record and
 * the display counter. Every change goes through Apply, which does nothing until SDL video is up,
 * so settings made earlier take effect at the next change after video starts. Handles are raw
 * record pointers: system ones live inside the state, created ones on the heap until
 * DestroyCursor.
 */
#include "platform/Cursor.h"

#include <SDL2/SDL.h>

#include <set>
#include <vector>

namespace Platform {

// A cursor keeps what it was made from, so that its SDL cursor can be made again when
// SDL's video was restarted (SDL frees every cursor when video stops).
struct CursorRecord {
    enum class Kind { System, Monochrome, Color } kind = Kind::System;
    SystemCursorKind systemKind = SystemCursorKind::Arrow;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint8_t> sdlData;  // monochrome: SDL's data and mask planes
    std::vector<std::uint8_t> sdlMask;
    std::vector<std::uint32_t> pixels;  // colour: 0xAARRGGBB with binary alpha
    SDL_Cursor* sdl = nullptr;
};

namespace {

// Relies on Help being the last enumerator, so the array holds one record per kind.
constexpr int kSystemCursorCount = static_cast<int>(SystemCursorKind::Help) + 1;

struct CursorState {
    CursorRecord system[kSystemCursorCount];
    std::set<CursorRecord*> live;
    CursorHandle current = nullptr;
    int displayCount = 0;
    // Lets Apply skip SDL_ShowCursor when visibility has not changed; -1 makes the first call go
    // through.
    int appliedShown = -1;  // visibility last handed to SDL (-1: never)
    bool initialised = false;
};

CursorState& State()
{
    static CursorState state;
    if (!state.initialised) {
        state.initialised = true;
        for (int i = 0; i < kSystemCursorCount; ++i)
            state.system[i].systemKind = static_cast<SystemCursorKind>(i);
        // As the window procedure leaves the cursor alone, the arrow is current at start.
        state.current = &state.system[0];
    }
    return state;
}

bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

SDL_SystemCursor ToSdl(SystemCursorKind kind)
{
    switch (kind) {
    case SystemCursorKind::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case SystemCursorKind::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursorKind::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursorKind::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursorKind::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursorKind::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursorKind::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursorKind::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursorKind::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursorKind::No: return SDL_SYSTEM_CURSOR_NO;
    case SystemCursorKind::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursorKind::Help: return SDL_SYSTEM_CURSOR_ARROW;  // SDL has no help cursor
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

SDL_Cursor* MakeSdlCursor(CursorRecord& r)
{
    switch (r.kind) {
    case CursorRecord::Kind::System:
        return SDL_CreateSystemCursor(ToSdl(r.systemKind));
    case CursorRecord::Kind::Monochrome:
        return SDL_CreateCursor(r.sdlData.data(), r.sdlMask.data(), r.width, r.height, r.hotX, r.hotY);
    case CursorRecord::Kind::Color: {
        // The surface only wraps the record's own pixel buffer and is freed as soon as the cursor
        // is made.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(r.pixels.data(), r.width, r.height, 32,
                                                                  r.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
            return nullptr;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, r.hotX, r.hotY);
        SDL_FreeSurface(surface);
        return cursor;
    }
    }
    return nullptr;
}

// Hands the visibility, and when it changed the current cursor, to SDL.
void Apply(bool cursorChanged)
{
    CursorState& s = State();
    if (!VideoReady())
        return;
    if (cursorChanged && s.current) {
        CursorRecord& r = *s.current;
        if (r.sdl)
            SDL_SetCursor(r.sdl);
        // A stored pointer that SDL does not report back as current is taken as dropped; the
        // record then gets a fresh SDL cursor, falling back to SDL's default if creation fails.
        if (!r.sdl || SDL_GetCursor() != r.sdl) {
            // Never made, or SDL dropped it when its video restarted.
            r.sdl = MakeSdlCursor(r);
            SDL_SetCursor(r.sdl ? r.sdl : SDL_GetDefaultCursor());
        }
    }
    // Visibility is recomputed on every call: counter 0 with a current cursor gives 1; counter -1,
    // or no current cursor, gives 0.
    int shown = IsCursorShown() ? 1 : 0;
    if (shown != s.appliedShown) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        s.appliedShown = shown;
    }
}

bool SizeOk(int width, int height)
{
    return width > 0 && height > 0 && width <= 256 && height <= 256;
}

int ClampHotSpot(int value, int extent)
{
    // Out-of-range hot spots are pinned to the nearest edge: for width 32, -5 becomes 0 and 40
    // becomes 31.
    return value < 0 ? 0 : (value >= extent ? extent - 1 : value);
}

}  // namespace

CursorHandle LoadSystemCursor(SystemCursorKind kind)
{
    int index = static_cast<int>(kind);
    if (index < 0 || index >= kSystemCursorCount)
        index = 0;
    return &State().system[index];
}

CursorHandle CreateMonochromeCursor(const std::uint8_t* andMask, const std::uint8_t* xorMask, int width,
                                    int height, int hotX, int hotY)
{
    if (!andMask || !xorMask || !SizeOk(width, height) || width % 8 != 0)
        return nullptr;
    auto* r = new CursorRecord;
    r->kind = CursorRecord::Kind::Monochrome;
    r->width = width;
    r->height = height;
    r->hotX = ClampHotSpot(hotX, width);
    r->hotY = ClampHotSpot(hotY, height);
    // Each row takes width / 8 bytes, so a 32x32 cursor needs 128 bytes per plane.
    std::size_t bytes = static_cast<std::size_t>(width / 8) * height;
    r->sdlData.resize(bytes);
    r->sdlMask.resize(bytes);
    // SDL's planes: data 1 mask 1 black, data 0 mask 1 white, 0 0 transparent,
    // 1 0 inverted.
    for (std::size_t i = 0; i < bytes; ++i) {
        // Per bit: AND 1 XOR 0 gives data 0 mask 0 (transparent); AND 0 XOR 0 gives 1,1 (black);
        // AND 0 XOR 1 gives 0,1 (white); AND 1 XOR 1 gives 1,0 (inverted).
        r->sdlData[i] = static_cast<std::uint8_t>(~(andMask[i] ^ xorMask[i]));
        r->sdlMask[i] = static_cast<std::uint8_t>(~andMask[i]);
    }
    // Membership in live is what lets DestroyCursor tell created cursors apart from system records
    // and foreign pointers.
    State().live.insert(r);
    return r;
}

CursorHandle CreateColorCursor(const std::uint32_t* pixels, int width, int height, int hotX, int hotY)
{
    if (!pixels || !SizeOk(width, height))
        return nullptr;
    auto* r = new CursorRecord;
    r->kind = CursorRecord::Kind::Color;
    r->width = width;
    r->height = height;
    r->hotX = ClampHotSpot(hotX, width);
    r->hotY = ClampHotSpot(hotY, height);
    // The record keeps its own copy of the pixels, so the caller's buffer is not needed
    // afterwards.
    r->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& p : r->pixels)
        p = (p >> 24) >= 128 ? (p | 0xFF000000u) : (p & 0x00FFFFFFu);
    State().live.insert(r);
    return r;
}

void DestroyCursor(CursorHandle cursor)
{
    CursorState& s = State();
    if (!cursor || !s.live.erase(cursor))
        return;  // null, a system cursor, or not ours
    // With no current cursor Apply only hides the pointer, so SDL is not left showing the image
    // about to be freed.
    if (s.current == cursor) {
        s.current = nullptr;
        Apply(true);
    }
    // Once video has stopped SDL has already freed its cursors, so the pointer is then left alone.
    if (cursor->sdl && VideoReady())
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

CursorHandle SetCursor(CursorHandle cursor)
{
    CursorState& s = State();
    CursorHandle previous = s.current;
    s.current = cursor;
    // Apply also runs for an unchanged cursor that has no SDL cursor yet, e.g. one set before
    // video started.
    if (cursor != previous || (cursor && !cursor->sdl))
        Apply(true);
    return previous;
}

CursorHandle GetCurrentCursor() { return State().current; }

int ShowCursor(bool show)
{
    CursorState& s = State();
    // The counter is unbounded: two hides then one show leave -1 and the pointer hidden.
    s.displayCount += show ? 1 : -1;
    Apply(false);
    return s.displayCount;
}

void GetCursorSize(int& width, int& height)
{
    width = 32;
    height = 32;
}

int GetCursorDisplayCount() { return State().displayCount; }

bool GetSystemCursorKind(CursorHandle cursor, SystemCursorKind& kind)
{
    if (!cursor || cursor->kind != CursorRecord::Kind::System)
        return false;
    kind = cursor->systemKind;
    return true;
}

int LiveCursorCount() { return static_cast<int>(State().live.size()); }

bool IsCursorShown()
{
    CursorState& s = State();
    return s.displayCount >= 0 && s.current != nullptr;
}

bool GetColorCursorInfo(CursorHandle cursor, int& width, int& height, int& hotX, int& hotY,
                        std::vector<std::uint32_t>& pixels)
{
    if (!cursor || cursor->kind != CursorRecord::Kind::Color)
        return false;
    width = cursor->width;
    height = cursor->height;
    hotX = cursor->hotX;
    hotY = cursor->hotY;
    pixels = cursor->pixels;
    return true;
}

}  // namespace Platform
