#pragma once
// The scripted player's way into a hotel stage as a player takes it: from the ready
// main menu through the map's first stage and its cut-scene to the briefing, and
// from the briefing into play.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Game/EHotelState.h"
#include "Game/THotelGame.h"
#include "Game/THotelImpl.h"
#include "app/IGame.h"
#include "app/IProfileApplication.h"
#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TTutorial.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "tests/bot/Bot.h"

namespace Bot {

// The running hotel stage's level object; empty outside the hotel screen.
inline std::shared_ptr<THotelImpl> RunningHotel(const Player& bot)
{
    const std::shared_ptr<IGame> game = bot.App().GetCurrentGame();
    const auto screen = game ? std::dynamic_pointer_cast<THotelGame>(game->GetGameScreen()) : nullptr;
    return screen ? std::static_pointer_cast<THotelImpl>(screen->GetHotel()) : nullptr;
}

// From the level select: "PlayButton", past the stage's cut-scene, until the briefing
// is on top of the hotel screen.
inline std::shared_ptr<THotelImpl> FromTheMapToTheBriefing(Player& bot)
{
    bot.WaitForTop("ID_SELECT_LEVEL");
    bot.Step();
    bot.Press("PlayButton");
    bot.Until("the cut-scene or the briefing",
              [&] { return bot.Top() == "ID_CUTSCENE" || bot.Top() == "ID_BREIFING"; });
    if (bot.Top() == "ID_CUTSCENE") {
        bot.WaitUntilLoaded();
        bot.WaitForTop("ID_CUTSCENE");
        bot.Press("SkipButton");
    }
    bot.WaitForTop("ID_BREIFING");
    std::shared_ptr<THotelImpl> hotel = RunningHotel(bot);
    if (!hotel)
        bot.Fail("the briefing is not over a hotel stage");
    return hotel;
}

// From the ready main menu: "NewGameButton", then the map's first stage of a new profile.
inline std::shared_ptr<THotelImpl> ToTheFirstBriefing(Player& bot)
{
    bot.Press("NewGameButton");
    return FromTheMapToTheBriefing(bot);
}

// On `screen` with a tutorial that may start: answers the question whether to play it
// with yes and takes each of its steps with "TutorialNextButton", until `done` holds
// with no step shown.
inline void ThroughTheTutorial(Player& bot, const std::string& screen, const std::function<bool()>& done)
{
    for (;;) {
        bot.Until("the tutorial or " + screen + " ready", [&] {
            return bot.Top() == "ID_SKIP_TUTORIAL_DIALOG" ||
                   (bot.Top() == screen && (bot.IsShown("TutorialNextButton") || done()));
        });
        if (bot.Top() == "ID_SKIP_TUTORIAL_DIALOG")
            bot.Press("YesButton");
        else if (bot.IsShown("TutorialNextButton"))
            bot.Press("TutorialNextButton");
        else
            return;
    }
}

// From the briefing: its "PlayButton", then frames until the stage plays.
inline void FromTheBriefingToPlay(Player& bot, const std::shared_ptr<THotelImpl>& hotel)
{
    bot.Press("PlayButton");
    bot.Until("play", [&] { return hotel->GetState() == EHotelState::Playing; });
    bot.WaitForTop("ID_HOTEL_GAME");
}

// A profile left by an earlier run: the levels up to `level` open and that level
// played up to `stage`, the difficulty chosen and the tutorial question answered
// (tutorials wanted), so that the map opens on that stage. `upgraded`: the shop's
// shoes, tray and the level's lift bought to their last step, as a player who got
// that far has. For Options::prepare.
inline std::function<void(const std::filesystem::path&)> PrepareStageProfile(int level, int stage,
                                                                             bool upgraded = false)
{
    return [level, stage, upgraded](const std::filesystem::path& folder) {
        const std::wstring previous = Engine::GetAppDataFolder();
        Engine::SetAppDataFolder(Engine::Utf8ToWide(folder.string() + "/"));
        Engine::PlayerProfile profile(1);
        profile.SetName(L"{0}");
        const std::map<std::string, std::wstring> values = {
            {"Name", L"Bell"},
            {"ProfileKind", L"0"},
            {"DifficultySelected", L"1"},
            {"Level", std::to_wstring(level)},
            {"Level" + std::to_string(level) + "Stage", std::to_wstring(stage)},
        };
        for (const auto& [key, value] : values)
            profile.SetWString(key, value);
        profile.SetBool("Tutorial.All.Asked", true);
        profile.SetBool("Tutorial.All.Skip", false);
        if (upgraded) {
            profile.SetInt("Common.Player", 2);
            profile.SetInt("Common.Chest", 1);
            profile.SetInt(IProfileApplication::GetLevelName(level) + ".Elevator00", 1);
        }
        Engine::ProfileManager(1).WriteProfileFile(profile, Engine::ProfileManager::SlotBaseName(0));
        Engine::SetAppDataFolder(previous);
    };
}

// Level_00 played up to stage 1: the map opens on Level_00 stage 1, whose stage plays
// its one tutorial step, "Ready".
inline void PrepareStageOneProfile(const std::filesystem::path& folder)
{
    PrepareStageProfile(0, 1)(folder);
}

// With the stage-one profile, from the ready main menu: the map's "PlayButton", the
// briefing (and the upgrade offer) closed, until the stage plays past its tutorial.
inline std::shared_ptr<THotelImpl> ToStageOnePlay(Player& bot)
{
    bot.Press("NewGameButton");
    bot.WaitForTop("ID_SELECT_LEVEL");
    bot.Step();
    bot.Press("PlayButton");
    bot.WaitForTop("ID_BREIFING");
    std::shared_ptr<THotelImpl> hotel = RunningHotel(bot);
    if (!hotel)
        bot.Fail("the briefing is not over a hotel stage");
    bot.App().GetMenuManager()->ShowDialog(EMenuId::ID_BACK);
    bot.Until("play or the shop",
              [&] { return hotel->GetState() == EHotelState::Playing || bot.Top() == "ID_UPGRADE_DIALOG"; });
    if (bot.Top() == "ID_UPGRADE_DIALOG") {
        bot.App().GetMenuManager()->ShowDialog(EMenuId::ID_BACK);
        bot.Until("play", [&] { return hotel->GetState() == EHotelState::Playing; });
    }
    bot.Until("the tutorial's end", [&] { return hotel->GetTutorial() && hotel->GetTutorial()->IsFinished(); });
    return hotel;
}

}  // namespace Bot
