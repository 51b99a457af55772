#pragma once
// The game's player profile: every piece of progress through a typed operation that
// builds its key (levels, stages, points, expert mode, tutorial flags, the difficulty
// choice). Keys with points follow the application's state at the time of the call:
// ".Expert" in expert mode, the endless variants while endless mode is played, the
// application's current level and stage for the "current" operations.

#include <memory>
#include <string>

#include "app/TProfile.h"

class TTrophyManager;

class TGameProfile : public TProfile {
public:
    // The descriptor's profile factory: a set-up game profile of that id.
    static std::shared_ptr<TProfile> Create(std::shared_ptr<IProfileApplication> application, const std::wstring& id);

    void Reset() override;
    void Init(std::weak_ptr<TProfile> self, std::weak_ptr<IProfileApplication> application,
              const std::wstring& id) override;
    // Then tells the trophies.
    void StartSession() override;
    // Tells the trophies first.
    void UpdatePlayingTime() override;
    // Then the current level's points, the special points and the progress are 0.
    void StampNew() override;
    void OnDelete() override;
    void ApplyVolumes() override;
    // Tells the trophies first.
    void OnSave() override;

    virtual void SetLevel(int level);
    virtual int GetLevel();
    // The stage reached in a level.
    virtual void SetLevelStage(int level, int stage);
    virtual int GetLevelStage(int level);
    virtual void SetCurrentLevelPoints(int points);
    virtual int GetCurrentLevelPoints();
    virtual void SetLevelPoints(int points, int level);
    virtual int GetLevelPoints(int level);
    virtual void SetSpecialPoints(int points);
    virtual int GetSpecialPoints();
    virtual void SetCurrentStagePoints(int points);
    virtual int GetCurrentStagePoints();
    virtual void SetStagePoints(int points, int level, int stage);
    virtual int GetStagePoints(int level, int stage);
    virtual void SetTotalPoints(int points);
    virtual int GetTotalPoints();
    virtual void SetProgress(float progress);
    virtual float GetProgress();
    virtual void SetExpertMode(bool expert);
    virtual bool IsExpertMode();
    virtual bool IsTutorialSkipped(const std::string& id);
    virtual void SetTutorialFlags(const std::string& id, bool skip, bool asked);
    virtual bool IsTutorialAsked(const std::string& id);
    virtual bool IsAllTutorialsSkipped();
    virtual void SetAllTutorialFlags(bool skip, bool asked);
    virtual bool IsAllTutorialsAsked();
    virtual bool IsDifficultySelected();
    virtual void SetDifficultySelected(bool selected);

    void SetStageExpert(int level, int stage, bool expert);
    bool IsStageExpert(int level, int stage);
    void SetStageComplete(int level, int stage, bool complete);
    void SetRateMyAppStage(int stage);
    void SetSpecialStageMinimumPoints(int points);
    int GetSpecialStageMinimumPoints();
    void SetSpecialStageVisited(bool visited);
    bool IsSpecialStageVisited();
    void SetExpertInRowAsked(bool asked);

private:
    std::shared_ptr<TTrophyManager> GetTrophyManager() const;
    // ".Expert" in expert mode, else empty.
    std::string ExpertSuffix() const;
    bool IsEndless() const;
    std::string StagePointsKey(int level, int stage) const;
    std::string LevelPointsKey(int level) const;
    std::string SpecialPointsKey() const;
};
