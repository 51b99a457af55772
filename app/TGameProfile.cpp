/*
 * Stores the game's progress in the base profile's typed key-value store, building each key from
 * fixed names, level and stage numbers, and the application's current mode. The trophy manager,
 * reached through the profile's application, is told when a session starts, and before the playing
 * time updates and before a save. Point keys are rebuilt on every call, so the same getter reads a
 * different entry once expert or endless mode changes. Without an application the "current"
 * operations use level and stage 0 and the plain, non-mode keys.
 */
#include "app/TGameProfile.h"

#include "app/IProfileApplication.h"
#include "app/TTrophyManager.h"
#include "engine/app/core/StringUtils.h"

namespace {

// These names are the stored keys; renaming one makes values already saved under it unreachable.
const char kLevel[] = "Level";
const char kProgress[] = "Progress";
const char kExpertMode[] = "ExpertMode";
const char kDifficultySelected[] = "DifficultySelected";
const char kExpertInRowAsked[] = "ExpertInRowAsked";
const char kSpecialStageMinimumPoints[] = "SpecialStageMinimumPoints";
const char kSpecialStageVisited[] = "SpecialStageVisited";
const char kRateMyAppStage[] = "RateMyAppStage";
const char kAllTutorialsSkip[] = "Tutorial.All.Skip";
const char kAllTutorialsAsked[] = "Tutorial.All.Asked";

// "Level" + level + "Stage": the stage reached in a level ("Level1Stage").
std::string LevelStageKey(int level)
{
    // LevelStageKey(1) gives "Level1Stage", which holds the stage reached in level 1.
    return kLevel + std::to_string(level) + "Stage";
}

std::string TutorialKey(const std::string& id, const char* flag)
{
    // TutorialKey("Intro", "Skip") gives "Tutorial.Id.Intro.Skip".
    return "Tutorial.Id." + id + "." + flag;
}

}  // namespace

std::shared_ptr<TProfile> TGameProfile::Create(std::shared_ptr<IProfileApplication> application,
                                               const std::wstring& id)
{
    auto profile = std::make_shared<TGameProfile>();
    // Init receives the profile's own pointer as its weak self, which exists only once make_shared
    // has returned.
    profile->Init(profile, application, id);
    return profile;
}

void TGameProfile::Reset()
{
    TProfile::Reset();
}

void TGameProfile::Init(std::weak_ptr<TProfile> self, std::weak_ptr<IProfileApplication> application,
                        const std::wstring& id)
{
    TProfile::Init(std::move(self), std::move(application), id);
}

std::shared_ptr<TTrophyManager> TGameProfile::GetTrophyManager() const
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    return application ? application->GetTrophyManager() : nullptr;
}

void TGameProfile::StartSession()
{
    TProfile::StartSession();
    // The base session starts before the trophies hear of it.
    if (std::shared_ptr<TTrophyManager> trophies = GetTrophyManager())
        trophies->OnSessionStarted();
}

void TGameProfile::UpdatePlayingTime()
{
    if (std::shared_ptr<TTrophyManager> trophies = GetTrophyManager())
        trophies->OnProfileUpdated();
    TProfile::UpdatePlayingTime();
}

void TGameProfile::StampNew()
{
    TProfile::StampNew();
    // These zeros go under the keys of the mode active now: an endless session clears the endless
    // level and special points and leaves the normal ones as they are.
    SetCurrentLevelPoints(0);
    SetSpecialPoints(0);
    SetProgress(0.0f);
}

void TGameProfile::OnDelete()
{
    TProfile::OnDelete();
}

void TGameProfile::ApplyVolumes()
{
    TProfile::ApplyVolumes();
}

void TGameProfile::OnSave()
{
    if (std::shared_ptr<TTrophyManager> trophies = GetTrophyManager())
        trophies->OnProfileUpdated();
    TProfile::OnSave();
}

// ---- The application's state in the keys ------------------------------------------

std::string TGameProfile::ExpertSuffix() const
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    // Without an application the suffix is empty, so the normal-mode keys are used.
    return application && application->IsExpertMode() ? ".Expert" : "";
}

bool TGameProfile::IsEndless() const
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    return application && application->IsEndless();
}

std::string TGameProfile::StagePointsKey(int level, int stage) const
{
    // Stage 3 in expert mode gives "<level name>.Stage03.PointCount.Expert"; %02d pads the stage
    // to two digits.
    return Engine::StrFormat("%s.Stage%02d.PointCount%s", IProfileApplication::GetLevelName(level).c_str(), stage,
                             ExpertSuffix().c_str());
}

std::string TGameProfile::LevelPointsKey(int level) const
{
    // Level points follow endless mode only: "<level name>.Endless.PointCount" or "<level
    // name>.PointCount". Expert mode has no effect here.
    return IProfileApplication::GetLevelName(level) + (IsEndless() ? ".Endless" : "") + ".PointCount";
}

std::string TGameProfile::SpecialPointsKey() const
{
    // Either "Endless.SpecialPointCount" or "SpecialPointCount".
    return std::string(IsEndless() ? "Endless." : "") + "SpecialPointCount";
}

// ---- Levels and stages ------------------------------------------------------------

void TGameProfile::SetLevel(int level)
{
    SetInt(kLevel, level);
}

int TGameProfile::GetLevel()
{
    return GetInt(kLevel, 0);
}

void TGameProfile::SetLevelStage(int level, int stage)
{
    SetInt(LevelStageKey(level), stage);
}

int TGameProfile::GetLevelStage(int level)
{
    return GetInt(LevelStageKey(level), 0);
}

void TGameProfile::SetStageExpert(int level, int stage, bool expert)
{
    // The stage number is not padded here, so stage 3 gives "<level name>.Stage3.Expert", unlike
    // the "Stage03" in the point keys.
    SetBool(IProfileApplication::GetLevelName(level) + ".Stage" + std::to_string(stage) + ".Expert", expert);
}

bool TGameProfile::IsStageExpert(int level, int stage)
{
    return GetBool(IProfileApplication::GetLevelName(level) + ".Stage" + std::to_string(stage) + ".Expert", false);
}

void TGameProfile::SetStageComplete(int level, int stage, bool complete)
{
    // Level 2, stage 5 gives "Level2Stage5Complete", which extends the "Level2Stage" key that
    // holds the stage reached.
    SetBool(LevelStageKey(level) + std::to_string(stage) + "Complete", complete);
}

// ---- Points -----------------------------------------------------------------------

void TGameProfile::SetCurrentLevelPoints(int points)
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    // With no application the points go to level 0.
    SetLevelPoints(points, application ? application->GetCurrentLevel() : 0);
}

int TGameProfile::GetCurrentLevelPoints()
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    return GetLevelPoints(application ? application->GetCurrentLevel() : 0);
}

void TGameProfile::SetLevelPoints(int points, int level)
{
    SetInt(LevelPointsKey(level), points);
}

int TGameProfile::GetLevelPoints(int level)
{
    return GetInt(LevelPointsKey(level), 0);
}

void TGameProfile::SetSpecialPoints(int points)
{
    SetInt(SpecialPointsKey(), points);
}

int TGameProfile::GetSpecialPoints()
{
    return GetInt(SpecialPointsKey(), 0);
}

void TGameProfile::SetCurrentStagePoints(int points)
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    // Without an application both the level and the stage fall back to 0.
    SetStagePoints(points, application ? application->GetCurrentLevel() : 0,
                   application ? application->GetCurrentStage() : 0);
}

int TGameProfile::GetCurrentStagePoints()
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    return GetStagePoints(application ? application->GetCurrentLevel() : 0,
                          application ? application->GetCurrentStage() : 0);
}

void TGameProfile::SetStagePoints(int points, int level, int stage)
{
    SetInt(StagePointsKey(level, stage), points);
}

int TGameProfile::GetStagePoints(int level, int stage)
{
    return GetInt(StagePointsKey(level, stage), 0);
}

void TGameProfile::SetTotalPoints(int points)
{
    // The total has an expert variant but no endless one.
    SetInt("TotalPointCount" + ExpertSuffix(), points);
}

int TGameProfile::GetTotalPoints()
{
    return GetInt("TotalPointCount" + ExpertSuffix(), 0);
}

void TGameProfile::SetProgress(float progress)
{
    SetFloat(kProgress, progress);
}

float TGameProfile::GetProgress()
{
    return GetFloat(kProgress, 0.0f);
}

// ---- Modes and choices -------------------------------------------------------------

void TGameProfile::SetExpertMode(bool expert)
{
    SetInt(kExpertMode, expert ? 1 : 0);
}

bool TGameProfile::IsExpertMode()
{
    return GetBool(kExpertMode, false);
}

bool TGameProfile::IsDifficultySelected()
{
    return GetBool(kDifficultySelected, false);
}

void TGameProfile::SetDifficultySelected(bool selected)
{
    SetBool(kDifficultySelected, selected);
}

void TGameProfile::SetExpertInRowAsked(bool asked)
{
    SetBool(kExpertInRowAsked, asked);
}

void TGameProfile::SetRateMyAppStage(int stage)
{
    SetInt(kRateMyAppStage, stage);
}

void TGameProfile::SetSpecialStageMinimumPoints(int points)
{
    SetInt(kSpecialStageMinimumPoints, points);
}

int TGameProfile::GetSpecialStageMinimumPoints()
{
    return GetInt(kSpecialStageMinimumPoints, 0);
}

void TGameProfile::SetSpecialStageVisited(bool visited)
{
    SetBool(kSpecialStageVisited, visited);
}

bool TGameProfile::IsSpecialStageVisited()
{
    return GetBool(kSpecialStageVisited, false);
}

// ---- Tutorials ----------------------------------------------------------------------

bool TGameProfile::IsTutorialSkipped(const std::string& id)
{
    return GetBool(TutorialKey(id, "Skip"), false);
}

void TGameProfile::SetTutorialFlags(const std::string& id, bool skip, bool asked)
{
    // Each tutorial keeps two independent keys that are always written together.
    SetBool(TutorialKey(id, "Skip"), skip);
    SetBool(TutorialKey(id, "Asked"), asked);
}

bool TGameProfile::IsTutorialAsked(const std::string& id)
{
    return GetBool(TutorialKey(id, "Asked"), false);
}

bool TGameProfile::IsAllTutorialsSkipped()
{
    return GetBool(kAllTutorialsSkip, false);
}

void TGameProfile::SetAllTutorialFlags(bool skip, bool asked)
{
    // The global flags are separate from the per-id ones; IsTutorialSkipped reads only its own
    // id's key.
    SetBool(kAllTutorialsSkip, skip);
    SetBool(kAllTutorialsAsked, asked);
}

bool TGameProfile::IsAllTutorialsAsked()
{
    return GetBool(kAllTutorialsAsked, false);
}
