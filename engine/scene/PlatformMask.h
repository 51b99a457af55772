#pragma once
// Platform masks: the "platform" attribute of scene elements, variables and button
// descriptions restricts an item to some platforms and display kinds. A mask is an
// int bit set: 0x1 "pc", 0x2 "mac", 0x4 "ipad", 0x8 "iphone", 0x1000 "retina", and a
// presence bit for each group a list names (0x80 platform words, 0x8000 the display
// word). A mask without presence bits matches everywhere.

namespace Engine {

using PlatformMask = int;

constexpr PlatformMask kPlatformPc = 0x1;
constexpr PlatformMask kPlatformMac = 0x2;
constexpr PlatformMask kPlatformIPad = 0x4;
constexpr PlatformMask kPlatformIPhone = 0x8;
constexpr PlatformMask kPlatformPresent = 0x80;
constexpr PlatformMask kPlatformRetina = 0x1000;
constexpr PlatformMask kDisplayPresent = 0x8000;
// What a reader takes when no list is given: every platform, no presence bit.
constexpr PlatformMask kPlatformDefault = 15;

// Parses a comma list of platform words ("all", "desktop", "idevice", "pc", "mac",
// "ipad", "iphone", "retina"; any case, blanks around words ignored; a leading '!'
// clears the word's bits instead of setting them). An unknown or empty word writes
// the default and answers false. An empty list gives 0.
bool ParsePlatformMask(const char* list, int* out, int defaultMask);

// Whether an item with this mask is used here: the platform is "pc", the display
// never a high-density one.
bool MatchesPlatformMask(int mask);

}  // namespace Engine
