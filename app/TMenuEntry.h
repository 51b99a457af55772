#pragma once
// The menu registry: every screen and dialog of the game by menu index and menu id,
// with its layout file, three flags and the factory that makes it. The rows are fixed
// here; the screen classes live in layers above this one and hand their factories in
// (SetMenuFactory) when the program starts, so this layer links nothing above it. The
// game modes of the current descriptor follow the fixed rows.

#include <cstdint>
#include <string>
#include <vector>

#include "app/TMenuBase.h"

struct TMenuEntry {
    enum EFlags {
        kGame = 1,        // a game screen: the stage's cut-scene plays first
        kTransient = 2,   // never a place to come back to
        kCoversBelow = 4  // while shown, the entries below it are hidden
    };

    TMenuEntry() = default;
    TMenuEntry(std::int32_t index, std::string id, std::string layoutPath, std::int32_t flags,
               TMenuBase::Factory factory);

    std::int32_t mIndex = 0;
    std::string mId;
    std::string mLayoutPath;
    bool mIsGame = false;
    bool mIsTransient = false;
    bool mCoversBelow = false;
    TMenuBase::Factory mFactory;
};

// Special menu indexes; no rows carry them.
struct EMenuId {
    enum Type {
        ID_NONE = -1,
        ID_BACK = -2,
        ID_NEXT = -3,
        ID_CLOSE = -4,
        ID_MAIN = 0,
        ID_CHOOSE_PROFILE = 1,
        ID_SETTINGS_DIALOG = 2,
        ID_EXIT_DIALOG = 3,
        ID_IN_GAME = 4,
        ID_BREIFING = 5,
        ID_SUMMARY = 6,
        ID_SELECT_LEVEL = 7,
        ID_CREDITS = 8,
        ID_CREATE_PROFILE = 9,
        ID_CUTSCENE = 11,
        ID_CONFIRM_DIALOG = 12,
        ID_UPGRADE_DIALOG = 13,
        ID_INTRO = 14,
        ID_LOADING = 15,
        ID_SKIP_TUTORIAL_DIALOG = 16,
        ID_CHOOSE_DIFFICULTY_DIALOG = 17,
        ID_TRY_EXPERT_MODE_DIALOG = 18,
        ID_REPORT_PROFILE_CORRUPTION_DIALOG = 19,
        ID_CONFIRM_RESET_PROFILE_DIALOG = 20,
        ID_WANT_SEQUEL_DIALOG = 21,
        ID_SIGN_IN = 22
    };
};

// The registry, built on the first call from the fixed rows and the current
// descriptor's game modes.
std::vector<TMenuEntry>& GetMenuRegistry();
// The first row of that index or id; null when none.
TMenuEntry* FindMenuEntry(int index);
TMenuEntry* FindMenuEntryById(const std::string& id);
// The row's transient flag; false without a row.
bool IsTransientMenu(int index);
// A row exists and its id ends in "_GAME".
bool IsGameMenu(int index);
// A build switch, off in this program: on, the intro and cut-scenes are skipped, a
// close request quits at once and the window starts windowed.
bool IsDebugBuild();
// Hands the factory of a screen class to every row of that index. False without a row.
bool SetMenuFactory(int index, TMenuBase::Factory factory);
// Drops the registry; the next use builds it again (tests).
void ResetMenuRegistry();
