// The scripted player on the level map: a profile file at "Level" 2, left by an earlier
// run, opens the map on level 2 with the stage labels 21 to 30; a click on level 1
// shows its stages, Escape goes back to the main menu. The map of endless play shows
// no stage buttons, and nothing of their row: no band is left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/Vector.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

// The labels of the map's shown stage buttons, with the checked one in brackets.
std::string StageLabels(Bot::Player& bot)
{
    std::string out;
    // Only stage slots 0 to 9 are probed, and each slot has two names, "StageNNButton" and
    // "StageNNExpertButton"; a slot whose two buttons both show adds two labels.
    for (int stage = 0; stage < 10; ++stage) {
        const std::string number = "0" + std::to_string(stage);
        for (const std::string& name : {"Stage" + number + "Button", "Stage" + number + "ExpertButton"}) {
            std::shared_ptr<Engine::TButton> button = bot.FindButton(name);
            // A button that exists but is not shown is skipped, so the string holds only what the
            // player can see.
            if (!button || !bot.IsShown(name))
                continue;
            const std::string label = Engine::WideToUtf8(button->GetText());
            // A space goes before every label but the first, and the checked label is bracketed,
            // e.g. "23 [24] 25".
            out += (out.empty() ? "" : " ") + (button->IsChecked() ? "[" + label + "]" : label);
        }
    }
    return out;
}

// Bounds start inverted, so the first Add sets all four edges to that point; until some Add, l
// stays above r, which the second test checks before using the row.
struct Box {
    float l = 1e9f;
    float t = 1e9f;
    float r = -1e9f;
    float b = -1e9f;
    void Add(float x, float y)
    {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    }
    // Overlap is strict: boxes that only share an edge do not meet, e.g. x spans [0, 10] and [10,
    // 20] fail on 10 < 10.
    bool Meets(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

// The pictures and filled rectangles the map draws, except those that fill the whole
// game area (its backdrop), each with its clip's name.
void DrawnPieces(const std::shared_ptr<Engine::Clip>& clip, int mask, std::vector<std::pair<std::string, Box>>& out)
{
    // A hidden clip, or one whose mask shares no bit with the scene's draw mask, is dropped
    // together with its whole subtree.
    if (!clip || !clip->IsVisible() || (clip->GetMask() & mask) == 0)
        return;
    float w = 0.0f;
    float h = 0.0f;
    // A picture counts by one cel's size, and only while its content is visible and has an image;
    // otherwise a visible filled rectangle gives the size.
    if (const auto image = std::dynamic_pointer_cast<Engine::TImageExRenderable>(clip->GetContent());
        image && image->IsVisible() && image->GetImage()) {
        w = static_cast<float>(image->GetCelWidth());
        h = static_cast<float>(image->GetCelHeight());
    } else if (const auto rect = std::dynamic_pointer_cast<Engine::TRectRenderable>(clip->GetContent());
               rect && rect->IsVisible()) {
        w = rect->GetWidth();
        h = rect->GetHeight();
    }
    // Zero-sized content adds nothing; a piece at least 1024 wide and 768 high counts as backdrop
    // and is left out, but a 1024 by 40 band still counts because its height is under 768.
    if (w > 0.0f && h > 0.0f && (w < 1024.0f || h < 768.0f)) {
        // Drawn centred on the clip, through its world matrix.
        Box box;
        // Transforming all four corners through the world matrix keeps scale and rotation, and the
        // box is their bounding box.
        const Engine::Matrix3 world = clip->GetWorldMatrix();
        for (const Engine::Vector2& corner : {Engine::Vector2(-w / 2, -h / 2), Engine::Vector2(w / 2, -h / 2),
                                              Engine::Vector2(-w / 2, h / 2), Engine::Vector2(w / 2, h / 2)}) {
            Engine::Vector2 p;
            world.TransformPoint(&p, corner);
            box.Add(p.x, p.y);
        }
        out.emplace_back(clip->GetName(), box);
    }
    // Children are visited even when this clip drew nothing itself.
    for (const std::shared_ptr<Engine::Clip>& child : clip->GetChildren())
        DrawnPieces(child, mask, out);
}

// One character per level button 0 to 4: '?' missing, 'C' checked, 'o' enabled but unchecked, '-'
// disabled; "ooC--" reads as levels 0 and 1 open, 2 checked, 3 and 4 shut.
std::string CheckedLevels(Bot::Player& bot)
{
    std::string out;
    for (int level = 0; level < 5; ++level) {
        std::shared_ptr<Engine::TButton> button = bot.FindButton("Level0" + std::to_string(level) + "Button");
        out += !button ? '?' : button->IsChecked() ? 'C' : button->IsEnabled() ? 'o' : '-';
    }
    return out;
}

TEST(LevelMapBot, AProfileAtLevel2OpensTheMapOnLevel2)
{
    Bot::Options options;
    // The app data folder points at the run's folder only while slot 0's profile file is written,
    // then goes back to what it was.
    options.prepare = [](const std::filesystem::path& folder) {
        const std::wstring previous = Engine::GetAppDataFolder();
        Engine::SetAppDataFolder(Engine::Utf8ToWide(folder.string() + "/"));
        Engine::PlayerProfile profile(1);
        profile.SetName(L"{0}");
        // The expected labels follow level times ten plus stage plus one: level 2 stage 3 gives
        // 24, level 1 stage 9 gives 20.
        const std::map<std::string, std::wstring> values = {
            {"Name", L"Lev"},        {"ProfileKind", L"0"},   {"DifficultySelected", L"1"}, {"Level", L"2"},
            {"Level0Stage", L"9"},   {"Level1Stage", L"9"},   {"Level2Stage", L"3"},
        };
        for (const auto& [key, value] : values)
            profile.SetWString(key, value);
        Engine::ProfileManager(1).WriteProfileFile(profile, Engine::ProfileManager::SlotBaseName(0));
        Engine::SetAppDataFolder(previous);
    };
    std::string onEntry;
    std::string levelsOnEntry;
    std::string levelOne;
    int level = -1;
    int stage = -1;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewGameButton");
            bot.WaitForTop("ID_SELECT_LEVEL");
            // One more frame after the map is on top, before its buttons are read.
            bot.Step();
            levelsOnEntry = CheckedLevels(bot);
            onEntry = StageLabels(bot);
            level = bot.App().GetCurrentLevel();
            stage = bot.App().GetCurrentStage();

            // Level01Button is level 1, so its row reads 11 to 20.
            bot.Press("Level01Button");
            levelOne = StageLabels(bot);

            bot.Escape();
            bot.WaitForTop("ID_MAIN");
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(levelsOnEntry, "ooC--");
    EXPECT_EQ(onEntry, "21 22 23 [24] 25 26 27 28 29 30");
    EXPECT_EQ(level, 2);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(levelOne, "11 12 13 14 15 16 17 18 19 [20]");
}

TEST(LevelMapBot, TheMapOfEndlessPlayLeavesNothingWhereTheStageRowStands)
{
    Box row;
    std::vector<std::string> stagesShown;
    std::vector<std::pair<std::string, Box>> drawn;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        // The row as a new game shows it: the stage buttons' widgets, and a margin.
        bot.Press("NewGameButton");
        bot.WaitForTop("ID_SELECT_LEVEL");
        bot.WaitUntilLoaded();
        bot.Step();
        // The new game's ten stage widgets, each widened by 16 pixels on every side, are merged
        // into one row box; a widget at (100, 600) sized 60 by 40 adds (84, 584) and (176, 656).
        for (int stage = 0; stage < 10; ++stage) {
            Engine::Widget& widget = *bot.FindButton("Stage0" + std::to_string(stage) + "Button")->GetWidget();
            const Engine::TPoint<int> at = widget.GetAbsPos();
            row.Add(static_cast<float>(at.mX - 16), static_cast<float>(at.mY - 16));
            row.Add(static_cast<float>(at.mX + widget.GetWidth() + 16),
                    static_cast<float>(at.mY + widget.GetHeight() + 16));
        }
        bot.Escape();
        bot.WaitForTop("ID_MAIN");

        // The same map opened for endless play, read after the same wait and extra frame.
        bot.Press("NewEndlessButton");
        bot.WaitForTop("ID_SELECT_LEVEL");
        bot.WaitUntilLoaded();
        bot.Step();
        // Every stage button still shown, normal or expert, is recorded.
        for (int stage = 0; stage < 10; ++stage)
            for (const std::string& name : {"Stage0" + std::to_string(stage) + "Button",
                                            "Stage0" + std::to_string(stage) + "ExpertButton"})
                if (bot.IsShown(name))
                    stagesShown.push_back(name);
        const std::shared_ptr<Engine::Scene> scene = bot.TopMenu()->GetScene();
        // The top menu's scene is walked with that scene's own draw mask.
        DrawnPieces(scene->GetRoot(), scene->GetDrawMask(), drawn);
        bot.Escape();
        bot.WaitForTop("ID_MAIN");
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    // Without a measured row the box stays inverted and meets nothing, so the overlap loop would
    // pass without checking.
    ASSERT_LT(row.l, row.r);
    EXPECT_EQ(stagesShown, std::vector<std::string>{});
    // At least one piece must be found, or the loop below checks nothing.
    EXPECT_FALSE(drawn.empty());
    for (const auto& [name, box] : drawn)
        EXPECT_FALSE(box.Meets(row)) << name << " [" << box.l << ", " << box.t << ", " << box.r << ", " << box.b
                                     << "] lies across the stage row";
}

}  // namespace
