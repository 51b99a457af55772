/*
 * Builds the menu registry on first use: one static list filled from a fixed table of rows, then
 * the current descriptor's game modes appended. Every lookup scans that list in order and takes
 * the first match. Fixed rows get their factories later through SetMenuFactory; ResetMenuRegistry
 * clears the list and the built flag so the next lookup builds it again.
 */
#include "app/TMenuEntry.h"

#include <utility>

#include "app/TAppInfo.h"

namespace {

std::vector<TMenuEntry>& Registry()
{
    // A function-local static, so the list exists even for a lookup made from another static
    // initialiser.
    static std::vector<TMenuEntry> registry;
    return registry;
}

bool gBuilt = false;

void Build(std::vector<TMenuEntry>& rows)
{
    struct Row {
        int index;
        const char* id;
        const char* file;
        int flags;
    };
    // Flags use TMenuEntry's bits, 2 for transient and 4 for covering what is below; no fixed row
    // has the game bit, and index 10 has no row.
    static const Row kRows[] = {
        {0, "ID_MAIN", "MenuMain.xml", 0},
        {1, "ID_CHOOSE_PROFILE", "MenuChooseProfile.xml", 4},
        {2, "ID_SETTINGS_DIALOG", "MenuSettingsDialog.xml", 0},
        {3, "ID_EXIT_DIALOG", "MenuExitDialog.xml", 0},
        {4, "ID_IN_GAME", "MenuInGame.xml", 0},
        {5, "ID_BREIFING", "MenuBriefing.xml", 0},
        {6, "ID_SUMMARY", "MenuSummary.xml", 0},
        {7, "ID_SELECT_LEVEL", "MenuSelectLevel.xml", 0},
        {8, "ID_CREDITS", "MenuCredits.xml", 4},
        {9, "ID_CREATE_PROFILE", "MenuCreateProfileDialog.xml", 0},
        {12, "ID_CONFIRM_DIALOG", "MenuConfirmDialog.xml", 0},
        {20, "ID_CONFIRM_RESET_PROFILE_DIALOG", "MenuConfirmResetProfileDialog.xml", 0},
        {13, "ID_UPGRADE_DIALOG", "MenuUpgradeDialog.xml", 0},
        {14, "ID_INTRO", "MenuIntro.xml", 0},
        {15, "ID_LOADING", "MenuLoading.xml", 4},
        {16, "ID_SKIP_TUTORIAL_DIALOG", "MenuSkipTutorialDialog.xml", 2},
        {17, "ID_CHOOSE_DIFFICULTY_DIALOG", "MenuChooseDifficultyDialog.xml", 2},
        {18, "ID_TRY_EXPERT_MODE_DIALOG", "MenuTryExpertModeDialog.xml", 2},
        {19, "ID_REPORT_PROFILE_CORRUPTION_DIALOG", "MenuReportProfileCorruptionDialog.xml", 2},
        {11, "ID_CUTSCENE", "", 2},
        {21, "ID_WANT_SEQUEL_DIALOG", "MenuSequelDialog.xml", 2},
        {22, "ID_SIGN_IN", "MenuSignIn.xml", 0},
    };
    for (const Row& row : kRows) {
        // An empty file name, as for the cut-scene, gives an empty layout path instead of the bare
        // folder.
        std::string path = row.file[0] != '\0' ? std::string("properties/menu/") + row.file : std::string();
        // Fixed rows start without a factory; screen classes supply theirs through SetMenuFactory.
        rows.emplace_back(row.index, row.id, std::move(path), row.flags, nullptr);
    }
    if (TAppInfo* info = GetCurrentAppInfo()) {
        for (const TGameModeInfo& mode : info->mGameModes)
            rows.emplace_back(mode.mIndex, mode.mId, mode.mLayoutPath, mode.mFlags, mode.mFactory);
    }
}

}  // namespace

TMenuEntry::TMenuEntry(std::int32_t index, std::string id, std::string layoutPath, std::int32_t flags,
                       TMenuBase::Factory factory)
    : mIndex(index),
      mId(std::move(id)),
      mLayoutPath(std::move(layoutPath)),
      mIsGame((flags & kGame) != 0),
      mIsTransient((flags & kTransient) != 0),
      mCoversBelow((flags & kCoversBelow) != 0),
      mFactory(std::move(factory))
{
}

std::vector<TMenuEntry>& GetMenuRegistry()
{
    std::vector<TMenuEntry>& rows = Registry();
    if (!gBuilt) {
        // Set before Build runs, so a registry call reached during the build returns the rows so
        // far instead of building again.
        gBuilt = true;
        Build(rows);
    }
    return rows;
}

TMenuEntry* FindMenuEntry(int index)
{
    for (TMenuEntry& row : GetMenuRegistry()) {
        if (row.mIndex == index)
            return &row;
    }
    return nullptr;
}

TMenuEntry* FindMenuEntryById(const std::string& id)
{
    for (TMenuEntry& row : GetMenuRegistry()) {
        if (row.mId == id)
            return &row;
    }
    return nullptr;
}

bool IsTransientMenu(int index)
{
    const TMenuEntry* row = FindMenuEntry(index);
    return row != nullptr && row->mIsTransient;
}

bool IsGameMenu(int index)
{
    const TMenuEntry* row = FindMenuEntry(index);
    // Judged by the id's last five characters, not by the row's game flag: an id such as
    // "ID_PUZZLE_GAME" qualifies, "ID_MAIN" does not.
    return row != nullptr && row->mId.size() >= 5 && row->mId.compare(row->mId.size() - 5, 5, "_GAME") == 0;
}

bool IsDebugBuild()
{
    return false;
}

bool SetMenuFactory(int index, TMenuBase::Factory factory)
{
    bool found = false;
    // Every row with the index gets the factory, not only the first, so a game mode sharing an
    // index with another row gets it as well.
    for (TMenuEntry& row : GetMenuRegistry()) {
        if (row.mIndex == index) {
            row.mFactory = factory;
            found = true;
        }
    }
    return found;
}

void ResetMenuRegistry()
{
    Registry().clear();
    gBuilt = false;
}
