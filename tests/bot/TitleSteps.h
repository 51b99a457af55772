#pragma once
// The scripted player's way to a ready main menu: past the intro and, on a first start,
// through the mandatory new profile and its difficulty question.

#include <memory>
#include <string>

#include "menus/TMenuIntro.h"
#include "menus/TMenuMain.h"
#include "tests/bot/Bot.h"

namespace Bot {

// True once the main menu is on top and its start sequence has run to its end.
inline bool MainMenuReady(const Player& bot)
{
    std::shared_ptr<TMenuMain> main = bot.TopMenuAs<TMenuMain>();
    return main && main->IsStartSequenceDone();
}

// Past the intro's slides: "SkipButton" on each slide that may be skipped; the others
// run their time.
inline void SkipTheIntro(Player& bot)
{
    // The loading screen covers the intro until the game's resources are in.
    bot.WaitUntilLoaded();
    bot.WaitForTop("ID_INTRO");
    for (;;) {
        std::shared_ptr<TMenuIntro> intro = bot.TopMenuAs<TMenuIntro>();
        TMenuIntro::SlidePtr slide = intro ? intro->GetCurrentSlide() : nullptr;
        if (!slide || !slide->mSkippable)
            break;
        bot.Press("SkipButton");
    }
}

// From the start to a ready main menu; a first start names its profile `name` and
// answers the difficulty with "NormalButton".
inline void ToTheMainMenu(Player& bot, const std::string& name = "Bot")
{
    SkipTheIntro(bot);
    bot.Until("the main menu or the first profile",
              [&] { return MainMenuReady(bot) || bot.Top() == "ID_CREATE_PROFILE"; });
    if (bot.Top() == "ID_CREATE_PROFILE") {
        bot.Type(name);
        bot.Press("CreateButton");
        bot.WaitForTop("ID_CHOOSE_DIFFICULTY_DIALOG");
        bot.Press("NormalButton");
    }
    bot.Until("the main menu ready", [&] { return MainMenuReady(bot); });
}

}  // namespace Bot
