#pragma once
// The level map: five levels along a path and the ten stages of the chosen level. What
// is open comes from the current game profile ("Level", "Level<k>Stage", the expert
// marks); what is chosen lives in the application (current level and stage) and in the
// checked level and stage buttons. A stage button, or "PlayButton", starts the hotel
// game through "ID_NEXT", the stage's cut-scene first. The hotel comes back here with
// the return-to-map flag set, so that the stage just played stays chosen once.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TGameProfile;

namespace Engine {
class Clip;
}

class TMenuSelectLevel : public TMenuBase {
public:
    static constexpr int kLevelCount = 5;
    static constexpr int kStageCount = 10;
    // The stage that endless play plays in the chosen level.
    static constexpr int kEndlessStage = 10;

    // The layout, then the menu music, the game as the next menu and the whole map. A
    // level or stage button the layout lacks is logged here, once, and skipped after.
    void SetUp() override;
    void AddedToManager(Engine::WidgetManager* manager) override;
    // Enabled again after a dialog or a game: the music and the whole map again.
    void SetDisabled(bool disabled) override;
    void GetResourceGroups(NameList& groups, NameList& atlases) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonCheck(ButtonPtr button) override;
    void OnKey(int key) override;

    // Levels, arrows, badges, the chosen level and stage and the path, from the
    // profile; clears the return-to-map flag.
    virtual void RefreshMap();
    // Every stage of the level was completed in expert mode.
    virtual bool IsLevelExpertComplete(int level);
    // Stage buttons shown (not in endless mode) and disabled, expert buttons hidden.
    virtual void ResetStageButtons();
    // The labels, looks and open stages of the checked level (or, on a return from a
    // game, of the application's current level).
    virtual void RefreshStageButtons();
    // Checks the highest open stage of the current level (on a return from a game, the
    // stage just played) and makes it the current stage.
    virtual void SelectStage();
    // Plays the path pieces from `fromLevel` on to the current level, or rewinds those
    // beyond it when the current level is lower.
    virtual void AnimatePath(int fromLevel);

    // The index in the two characters after `prefix` in a button's name: both decimal
    // digits and below `count`; -1 for any other name.
    static int ReadIndex(const std::string& name, const std::string& prefix, int count);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    ButtonPtr LevelButton(int level);
    ButtonPtr StageButton(int stage);
    ButtonPtr ExpertButton(int stage);
    // The current game profile, empty without one (the map then shows a new player's
    // progress).
    std::shared_ptr<TGameProfile> GameProfile() const;
    int OpenLevel() const;
    int OpenStage(int level) const;
    bool IsStageExpert(int level, int stage) const;
    bool IsEndless() const;
    std::shared_ptr<Engine::Clip> RootChild(const std::string& path) const;
    // The next menu is the game, its cut-scene not yet seen; then "ID_NEXT".
    void StartGame();
    void PlayMenuMusic();
};
