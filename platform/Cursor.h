#pragma once
// Mouse cursors: the system's cursor kinds, monochrome cursors from AND and XOR masks,
// and colour cursors from pixels, on SDL's cursors. As on the desktop the engine was
// written for, the cursor is shown while a display counter is 0 or more: ShowCursor
// raises or lowers the counter by one and returns the new value; it starts at 0.
// Main thread only.

#include <cstdint>
#include <vector>

namespace Platform {

using CursorHandle = struct CursorRecord*;

enum class SystemCursorKind { Arrow, IBeam, Wait, Cross, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand, Help };

// The shared cursor of a kind (never destroyed by the caller; DestroyCursor ignores it).
// Never null: when the platform has no such cursor the default cursor is used.
CursorHandle LoadSystemCursor(SystemCursorKind kind);

// A two-colour cursor of width x height pixels (width a multiple of 8), from two masks
// of height rows of width / 8 bytes each, most significant bit first: AND 1 and XOR 0
// transparent, AND 0 and XOR 0 black, AND 0 and XOR 1 white, AND 1 and XOR 1 inverted
// (shown black). The hot spot is moved into the cursor when it lies outside. Null for
// a bad size.
CursorHandle CreateMonochromeCursor(const std::uint8_t* andMask, const std::uint8_t* xorMask, int width,
                                    int height, int hotX, int hotY);

// A colour cursor from width x height pixels 0xAARRGGBB, rows top to bottom. Alpha is
// binary: 128 and above opaque, below fully transparent. The hot spot is moved into the
// cursor when it lies outside. Null for a bad size.
CursorHandle CreateColorCursor(const std::uint32_t* pixels, int width, int height, int hotX, int hotY);

// Destroys a cursor made by the Create functions. Destroying the current cursor
// leaves no cursor set.
void DestroyCursor(CursorHandle cursor);

// Makes the cursor current and returns the previous one; null means no cursor image.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCurrentCursor();

// Raises (show) or lowers (hide) the display counter by one; returns the new value.
int ShowCursor(bool show);

// The largest cursor the system can show, in pixels.
void GetCursorSize(int& width, int& height);

// Tests: the display counter without changing it, the kind of a system cursor handle
// (false for other cursors), and the number of cursors made and not destroyed.
int GetCursorDisplayCount();
bool GetSystemCursorKind(CursorHandle cursor, SystemCursorKind& kind);
int LiveCursorCount();
// Tests: whether a cursor image is visible right now (counter and current cursor).
bool IsCursorShown();
// Tests: what a colour cursor was made of (pixels with their alpha made binary); false
// for other cursors.
bool GetColorCursorInfo(CursorHandle cursor, int& width, int& height, int& hotX, int& hotY,
                        std::vector<std::uint32_t>& pixels);

}  // namespace Platform
