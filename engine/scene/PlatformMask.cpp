/*
 * Turns the platform attribute's word list into a bit mask and tests a mask against the running
 * platform, which is fixed here to pc with a display that is never high-density. Platform words
 * and the display word fill separate groups, and each group has its own presence bit.
 */
#include "engine/scene/PlatformMask.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/core/StringUtils.h"

namespace Engine {

namespace {

struct PlatformWord {
    const char* word;
    int bits;
    bool display;
};

// The group words are unions: all (15) is pc|mac|ipad|iphone, desktop (3) is pc|mac, and idevice
// (12) is ipad|iphone.
constexpr PlatformWord kWords[] = {
    {"all", 15, false},    {"desktop", 3, false}, {"idevice", 12, false}, {"pc", 1, false},
    {"mac", 2, false},     {"ipad", 4, false},    {"iphone", 8, false},   {"retina", kPlatformRetina, true},
};

// The running platform and display.
constexpr int kRunningPlatform = kPlatformPc;
// A desktop display is never reported as a high-density one.
bool IsHighDensityDisplay() { return false; }

}  // namespace

bool ParsePlatformMask(const char* list, int* out, int defaultMask)
{
    // A null list is treated as an empty one.
    std::string text = list ? list : "";
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::vector<std::string> words;
    Split(text, words, ",", true);
    int platform = 0;
    int display = 0;
    // Words apply left to right, so "all,!mac" gives 15 & ~2 = 13, plus 0x80, which is 0x8D.
    for (std::string& word : words) {
        bool clear = false;
        if (!word.empty() && word[0] == '!') {
            clear = true;
            word.erase(0, 1);
        }
        const PlatformWord* found = nullptr;
        for (const PlatformWord& candidate : kWords)
            if (word == candidate.word) {
                found = &candidate;
                break;
            }
        // The first unknown word ends the parse, and the bits gathered before it are discarded.
        if (!found) {
            if (out)
                *out = defaultMask;
            return false;
        }
        int& group = found->display ? display : platform;
        if (clear)
            group &= ~found->bits;
        else
            group |= found->bits;
        // A cleared word still marks its group as present, so "!retina" alone gives 0x8000, which
        // then requires a normal display.
        group |= found->display ? kDisplayPresent : kPlatformPresent;
    }
    if (out)
        *out = platform | display;
    return true;
}

bool MatchesPlatformMask(int mask)
{
    // Only the low byte is compared with the running platform, so a platform list without pc, such
    // as "mac", is rejected.
    if ((mask & kPlatformPresent) && (mask & 0xFF & kRunningPlatform) == 0)
        return false;
    // The retina bit must equal the running display's, so a mask that sets retina is never used
    // here.
    if (mask & kDisplayPresent) {
        const int running = IsHighDensityDisplay() ? kPlatformRetina : 0;
        if ((mask & kPlatformRetina) != running)
            return false;
    }
    return true;
}

}  // namespace Engine
