// The level map on the sample layout: what a profile's progress opens, shows and
// selects (levels, stages, expert stages, arrows, badges, the path), level and stage
// clicks, Play, Back and Escape, the return from a game, names that carry no valid
// number, and a layout that lacks required buttons.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/TGameProfile.h"
#include "engine/app/core/Log.h"
#include "engine/scene/TimeAnimation.h"
#include "menus/TMenuSelectLevel.h"
#include "tests/game/TitleTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

using TitleTest::TitleFixture;

// The menu index the map is expected to name as its next menu whenever it opens or starts a game;
// SetUp gives it a recording factory, and Stack() shows that screen as ID_HOTEL_GAME.
constexpr int kHotelGame = 0x10001;

// Formats one index into a printf pattern, e.g. Name("Level%02dButton", 3) gives "Level03Button".
// The patterns here stay well under the 48 bytes, and snprintf cuts longer output short instead of
// overrunning.
std::string Name(const char* format, int index)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

// A layout with the level buttons 0-3 and the stage buttons 0-8 only, and no clips.
std::string LayoutWithoutLevel4AndStage9()
{
    // Clips and button records go in separate streams because clips belong under root and records
    // under variables; each record names its host clip, the button name plus "Host".
    std::ostringstream clips;
    std::ostringstream buttons;
    auto add = [&](const std::string& name, const char* normal, const char* check) {
        clips << "<clip name=\"" << name << "Host\"/>";
        buttons << "<struct name=\"" << name << "\" clip=\"" << name << "Host\" normal=\"" << normal
                << "\" check=\"" << check << "\" text=\"#\" font=\"FONT_DEFAULT\"/>";
    };
    // Only levels 0-3 and stages 0-8 get buttons, so Level04Button and Stage09Button are absent;
    // the last test expects each absence to be logged once.
    for (int level = 0; level < 4; ++level)
        add(Name("Level%02dButton", level), "IMAGE_MAP_LEVEL", "IMAGE_MAP_LEVEL_CHECKED");
    for (int stage = 0; stage < 9; ++stage)
        add(Name("Stage%02dButton", stage), "IMAGE_MAP_STAGE", "IMAGE_MAP_STAGE_CHECKED");
    // The layout also has no arrows, badges, path, Play or Back clips, so only the level and stage
    // buttons can be exercised on it.
    return "<scene><root>" + clips.str() + "</root><variables>" + buttons.str() + "</variables></scene>";
}

// Each test starts on the main menu with one profile. The cutscene and game screens are replaced
// by recording screens, so starting a game only shows up in Stack().
class LevelMapScreenTest : public TitleFixture {
public:
    void SetUp() override
    {
        TitleFixture::SetUp();
        // The map's check buttons need their pictures' ids declared.
        files.Write("test/MapPictures.xml", R"(<ResourceManifest><Resources id="LevelMapTestPictures">
            <Image path="images/map/level" id="IMAGE_MAP_LEVEL"/>
            <Image path="images/map/level_checked" id="IMAGE_MAP_LEVEL_CHECKED"/>
            <Image path="images/map/stage" id="IMAGE_MAP_STAGE"/>
            <Image path="images/map/stage_checked" id="IMAGE_MAP_STAGE_CHECKED"/>
            <Image path="images/map/stage_expert" id="IMAGE_MAP_STAGE_EXPERT"/>
            <Image path="images/map/stage_expert_checked" id="IMAGE_MAP_STAGE_EXPERT_CHECKED"/>
            </Resources></ResourceManifest>)");
        // Only the missing-buttons test uses this layout, by pointing the map's menu entry at it.
        files.Write("test/MapWithoutSome.xml", LayoutWithoutLevel4AndStage9());
        // The folder must be mounted before LoadManifest, because the manifest is read by its path
        // inside that folder.
        ASSERT_TRUE(Engine::PakMount(files.Path().c_str(), nullptr, true));
        ASSERT_TRUE(resources->LoadManifest("test/MapPictures.xml")) << resources->GetErrorText();
        // What the map opens only records that it was opened.
        for (int index : {static_cast<int>(EMenuId::ID_CUTSCENE), kHotelGame}) {
            // The id is captured by value, so each factory stamps its own name on the screen it
            // makes.
            const std::string id = MenuIdOf(index);
            SetMenuFactory(index, [id](std::shared_ptr<TApplication> app, const std::string& path) {
                // mId is what Stack() prints for a recording screen, so without it the game screen
                // could not be told apart in the expected stacks.
                std::shared_ptr<TMenuBase> menu = TMenuBase::Create<MenuTest::RecordingScreen>(std::move(app), path);
                static_cast<MenuTest::RecordingScreen&>(*menu).mId = id;
                return menu;
            });
        }
        // Profile 0 is written first and StartProfiles makes it current; every test's progress
        // goes through CurrentGameProfile().
        WriteProfile(0, L"Map");
        StartProfiles();
        ASSERT_TRUE(CurrentGameProfile());
        // The map comes from the main menu, and leaving it goes back there.
        menus->SwitchTo(EMenuId::ID_MAIN);
        Settle();
        ASSERT_EQ(Stack(), "ID_MAIN");
    }

    // Switching from the main menu leaves ID_MAIN below the map, as the later stacks "ID_MAIN
    // ID_SELECT_LEVEL" show. The cast yields null if the top menu is not a map.
    std::shared_ptr<TMenuSelectLevel> OpenMap()
    {
        menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
        Settle();
        return menus->GetTopMenuAs<TMenuSelectLevel>();
    }

    // Per level: 'C' checked, 'o' open, '-' closed ('c' checked but closed).
    static std::string Levels(TMenuBase& map)
    {
        std::string out;
        for (int level = 0; level < 5; ++level) {
            // Each of levels 0-4 is dereferenced without a check, so the layout must have all five
            // level buttons. For example, "ooC--" reads as levels 0 and 1 open, level 2 chosen,
            // and 3 and 4 closed.
            TMenuBase::ButtonPtr button = map.FindButton(Name("Level%02dButton", level));
            out += button->IsEnabled() ? (button->IsChecked() ? 'C' : 'o') : (button->IsChecked() ? 'c' : '-');
        }
        return out;
    }
    // Per stage, the button shown: a stage button 'C' checked, 'o' open, '-' closed; an
    // expert button 'X', 'x', '/'; '.' none; '!' both.
    static std::string Stages(TMenuBase& map)
    {
        std::string out;
        for (int stage = 0; stage < 10; ++stage) {
            TMenuBase::ButtonPtr plain = map.FindButton(Name("Stage%02dButton", stage));
            TMenuBase::ButtonPtr expert = map.FindButton(Name("Stage%02dExpertButton", stage));
            // A stage may show its plain button or its expert button. '!' marks a stage showing
            // both, which no case expects.
            if (plain->IsVisible() && expert->IsVisible())
                out += '!';
            else if (plain->IsVisible())
                out += plain->IsEnabled() ? (plain->IsChecked() ? 'C' : 'o') : '-';
            else if (expert->IsVisible())
                out += expert->IsEnabled() ? (expert->IsChecked() ? 'X' : 'x') : '/';
            else
                out += '.';
        }
        return out;
    }
    // The labels of the shown stage and expert buttons.
    static std::string Labels(TMenuBase& map)
    {
        std::string out;
        for (int stage = 0; stage < 10; ++stage) {
            // The plain button is read before the expert one for each stage, so the labels come in
            // stage order.
            for (const char* format : {"Stage%02dButton", "Stage%02dExpertButton"}) {
                TMenuBase::ButtonPtr button = map.FindButton(Name(format, stage));
                if (button->IsVisible())
                    out += (out.empty() ? "" : " ") + Engine::WideToUtf8(button->GetText());
            }
        }
        return out;
    }
    // Per arrow: 'E' its enabled look alone, 'D' its disabled look alone, '.' neither.
    static std::string Arrows(TMenuBase& map)
    {
        std::string out;
        for (int arrow = 0; arrow < 4; ++arrow) {
            const bool on = ClipVisible(map, Name("Arrows.Enabled.arrow_%d_enabled", arrow));
            const bool off = ClipVisible(map, Name("Arrows.Disabled.arrow_%d_disabled", arrow));
            // '!' flags an arrow showing both looks at once, which no case expects.
            out += on && off ? '!' : on ? 'E' : off ? 'D' : '.';
        }
        return out;
    }
    static std::string Badges(TMenuBase& map)
    {
        std::string out;
        // One badge per level: "01000" means only level 1 shows its expert badge.
        for (int level = 0; level < 5; ++level)
            out += ClipVisible(map, Name("ExpertLevel.%02d", level)) ? '1' : '0';
        return out;
    }
    static std::shared_ptr<Engine::TTimeAnimation> Piece(TMenuBase& map, int index)
    {
        const std::string number = std::to_string(index);
        // Finds piece N at the full path _root.PIVOT_Animation.Animation.PIVOT_path_N.path_N. It
        // yields null if that clip's content is not a time animation.
        return map.GetScene()->FindClipContentAs<Engine::TTimeAnimation>("_root.PIVOT_Animation.Animation.PIVOT_path_" +
                                                                         number + ".path_" + number);
    }
    // Per piece: its frame, then '>' while playing.
    static std::string Path(TMenuBase& map)
    {
        std::string out;
        for (int index = 0; index < 5; ++index) {
            std::shared_ptr<Engine::TTimeAnimation> piece = Piece(map, index);
            // "31 1> 0" means piece 0 stopped on frame 31, piece 1 playing at frame 1, and piece 2
            // stopped on frame 0.
            out += (index ? " " : "") + std::to_string(piece->GetFrame()) + (piece->IsPlaying() ? ">" : "");
        }
        return out;
    }

    // Runs the screen's updates of that many ticks of 1/60 s.
    static void Ticks(TMenuBase& map, int count)
    {
        // One step of kTickLength per tick, so N ticks are meant to move a playing piece N frames:
        // frame 1 plus 6 ticks gives the 7 seen later.
        for (int i = 0; i < count; ++i)
            map.UpdateF(Engine::TTimeAnimation::kTickLength);
    }

    void Open(int levels, std::initializer_list<std::pair<int, int>> stages)
    {
        std::shared_ptr<TGameProfile> profile = CurrentGameProfile();
        // SetLevel sets the furthest level open, and each pair sets how far a level's stages go.
        // For example, Open(2, {{0, 9}, {1, 9}, {2, 4}}) opens levels 0-2, with level 2 up to
        // stage 4.
        profile->SetLevel(levels);
        for (const auto& [level, stage] : stages)
            profile->SetLevelStage(level, stage);
    }
    void Expert(int level, int stage) { CurrentGameProfile()->SetStageExpert(level, stage, true); }
    void ExpertAll(int level)
    {
        for (int stage = 0; stage < 10; ++stage)
            CurrentGameProfile()->SetStageExpert(level, stage, true);
    }

    ArchiveFixtures::TempDir files;
};

TEST_F(LevelMapScreenTest, TheMapFollowsTheProfile)
{
    struct Case {
        const char* what;
        // progress runs after the profile is Reset, so no case inherits the previous one's
        // progress.
        std::function<void(LevelMapScreenTest&)> progress;
        bool endless;
        const char* levels;
        const char* stages;
        const char* labels;
        const char* arrows;
        const char* badges;
        int level;
        int stage;
    } cases[] = {
        {"a new profile", [](LevelMapScreenTest&) {}, false, "C----", "C---------", "1 2 3 4 5 6 7 8 9 10", "DDDD",
         "00000", 0, 0},
        {"level 2 open up to stage 4",
         [](LevelMapScreenTest& t) { t.Open(2, {{0, 9}, {1, 9}, {2, 4}}); },
         false, "ooC--", "ooooC-----", "21 22 23 24 25 26 27 28 29 30", "EEDD", "00000", 2, 4},
        {"level 1 all expert, stage 3 of level 0 expert",
         [](LevelMapScreenTest& t) {
             t.Open(1, {{0, 9}, {1, 9}});
             t.ExpertAll(1);
             t.Expert(0, 3);
         },
         false, "oC---", "xxxxxxxxxX", "11 12 13 14 15 16 17 18 19 20", "EDDD", "01000", 1, 9},
        {"the same in endless mode",
         [](LevelMapScreenTest& t) {
             t.Open(1, {{0, 9}, {1, 9}});
             t.ExpertAll(1);
         },
         true, "oC---", "..........", "", "EDDD", "00000", 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentGameProfile()->Reset();
        c.progress(*this);
        app->SetEndless(c.endless);
        std::shared_ptr<TMenuSelectLevel> map = OpenMap();
        ASSERT_TRUE(map);
        EXPECT_EQ(Levels(*map), c.levels);
        EXPECT_EQ(Stages(*map), c.stages);
        EXPECT_EQ(Labels(*map), c.labels);
        EXPECT_EQ(Arrows(*map), c.arrows);
        EXPECT_EQ(Badges(*map), c.badges);
        EXPECT_EQ(app->GetCurrentLevel(), c.level);
        EXPECT_EQ(app->GetCurrentStage(), c.stage);
        // Merely opening the map already sets the game as the next menu, before any click.
        EXPECT_EQ(app->GetNextMenu(), kHotelGame);
        // Going back to the main menu before the next case makes OpenMap switch to the map afresh.
        menus->SwitchTo(EMenuId::ID_MAIN);
        Settle();
    }
}

TEST_F(LevelMapScreenTest, ThePathPlaysUpToTheChosenLevelAndRewindsBehindIt)
{
    Open(3, {{0, 9}, {1, 9}, {2, 9}, {3, 2}});
    std::shared_ptr<TMenuSelectLevel> map = OpenMap();
    // Piece 1 jumps to "play" (frame 1), pieces 2 and 3 join it there; piece 0 draws
    // itself and 4 is left alone.
    EXPECT_EQ(Path(*map), "0> 1> 1> 1> 0>");
    // 36 ticks are more than enough for pieces 0-3 to reach frame 31 from frames 0 and 1.
    Ticks(*map, 36);
    // Past the dots the pieces stop on "shown"; piece 4 rests on frame 0.
    EXPECT_EQ(Path(*map), "31 31 31 31 1");
    EXPECT_FALSE(ClipVisible(*map, "PIVOT_Animation.Animation.PIVOT_path_4.path_4.PIVOT_Dot0"));
    EXPECT_TRUE(ClipVisible(*map, "PIVOT_Animation.Animation.PIVOT_path_3.path_3.PIVOT_Dot2"));

    // Back to level 0: the pieces beyond it rewind and stop; the stages are level 0's.
    Toggle(*map, "Level00Button");
    // Pieces 1-4 lie beyond level 0, so they drop to frame 0 and stop, while piece 0 keeps frame
    // 31.
    EXPECT_EQ(Path(*map), "31 0 0 0 0");
    // Levels 1-3 stay open because the profile reached level 3; only the choice moves.
    EXPECT_EQ(Levels(*map), "Cooo-");
    // Level 0 was played up to stage 9, so its last stage is the one chosen.
    EXPECT_EQ(Stages(*map), "oooooooooC");
    EXPECT_EQ(Labels(*map), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(app->GetCurrentLevel(), 0);
    EXPECT_EQ(app->GetCurrentStage(), 9);

    // On to level 3: pieces 1 to 3 play again from the "play" frame.
    Toggle(*map, "Level03Button");
    EXPECT_EQ(Path(*map), "31 1> 1> 1> 0");
    EXPECT_EQ(Levels(*map), "oooC-");
    EXPECT_EQ(Stages(*map), "ooC-------");
    EXPECT_EQ(Labels(*map), "31 32 33 34 35 36 37 38 39 40");

    // A piece already on its way sets the frame the next ones join at.
    Ticks(*map, 6);
    // Piece 1 has reached frame 7 after 6 ticks from frame 1 and keeps playing. Pieces 2 and 3 lie
    // past level 1, so they rewind to 0.
    Toggle(*map, "Level01Button");
    EXPECT_EQ(Path(*map), "31 7> 0 0 0");
    Toggle(*map, "Level02Button");
    // Piece 2 starts from piece 1's current frame, 7, rather than from "play" at 1.
    EXPECT_EQ(Path(*map), "31 7> 7> 0 0");

    // Clicking the checked level again keeps it checked and redraws its stages.
    Toggle(*map, "Level02Button");
    // Level 3 stays open even though the choice moves to level 2.
    EXPECT_EQ(Levels(*map), "ooCo-");
    EXPECT_EQ(Stages(*map), "oooooooooC");
    EXPECT_EQ(Labels(*map), "21 22 23 24 25 26 27 28 29 30");
}

TEST_F(LevelMapScreenTest, StageAndPlayStartTheGameBackAndEscapeLeave)
{
    Open(2, {{0, 9}, {1, 9}, {2, 4}});
    CurrentGameProfile()->SetStageExpert(2, 1, true);

    struct Case {
        const char* what;
        bool endless;
        std::function<void(LevelMapScreenTest&, TMenuSelectLevel&)> act;
        int level;
        int stage;
    } cases[] = {
        {"a stage button", false, [](auto&, TMenuSelectLevel& map) { Toggle(map, "Stage03Button"); }, 2, 3},
        {"an expert stage", false, [](auto&, TMenuSelectLevel& map) { Toggle(map, "Stage01ExpertButton"); }, 2, 1},
        {"a stage of another level", false,
         [](auto&, TMenuSelectLevel& map) {
             Toggle(map, "Level00Button");
             Toggle(map, "Stage07Button");
         },
         0, 7},
        {"Play", false, [](auto&, TMenuSelectLevel& map) { Click(map, "PlayButton"); }, 2, 4},
        {"Play in endless mode", true,
         [](auto&, TMenuSelectLevel& map) {
             Toggle(map, "Level01Button");
             Click(map, "PlayButton");
         },
         1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->SetEndless(c.endless);
        std::shared_ptr<TMenuSelectLevel> map = OpenMap();
        // The next menu and the cutscene flag are set to other values first, so the expected
        // kHotelGame and false prove that the action itself set them.
        app->SetNextMenu(EMenuId::ID_MAIN);
        app->SetCutsceneDone(true);
        c.act(*this, *map);
        Settle();
        // The game opens above the map, which stays on the stack below it.
        EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL ID_HOTEL_GAME");
        EXPECT_EQ(app->GetCurrentLevel(), c.level);
        EXPECT_EQ(app->GetCurrentStage(), c.stage);
        EXPECT_EQ(app->GetNextMenu(), kHotelGame);
        EXPECT_FALSE(app->IsCutsceneDone());
        menus->SwitchTo(EMenuId::ID_MAIN);
        Settle();
    }

    // The clicks of the check buttons come as toggles; as plain clicks they do nothing.
    std::shared_ptr<TMenuSelectLevel> map = OpenMap();
    // Click and not Toggle: the map ignores plain clicks on check buttons, so no game starts.
    Click(*map, "Stage02Button");
    Click(*map, "Level00Button");
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL");

    Click(*map, "BackButton");
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN");

    map = OpenMap();
    // While escape is disabled on the menu manager, Escape leaves the map in place.
    menus->SetEscapeKeyEnabled(false);
    map->OnKey(27);
    EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL");
    menus->SetEscapeKeyEnabled(true);
    // Enter (13) is ignored; only Escape (27) leaves.
    map->OnKey(13);
    EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL");
    map->OnKey(27);
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN");
}

TEST_F(LevelMapScreenTest, BackFromAGameTheStagePlayedStaysChosenOnce)
{
    Open(2, {{0, 9}, {1, 9}, {2, 4}});
    std::shared_ptr<TMenuSelectLevel> map = OpenMap();
    Toggle(*map, "Level01Button");
    Toggle(*map, "Stage05Button");
    Settle();
    ASSERT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL ID_HOTEL_GAME");

    // The hotel moved on to the next stage and comes back to the map.
    app->SetCurrentStage(6);
    // The flag makes the reopened map keep level 1 and the stage the game left, 6, rather than the
    // furthest progress.
    app->SetLevelSelectFlag(true);
    menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
    Settle();
    // The same map object is reused, not rebuilt.
    ASSERT_EQ(menus->GetTopMenu(), map);
    EXPECT_EQ(Levels(*map), "oCo--");
    EXPECT_EQ(Stages(*map), "ooooooCooo");
    EXPECT_EQ(app->GetCurrentLevel(), 1);
    EXPECT_EQ(app->GetCurrentStage(), 6);
    // The map clears the flag once it has used it, so the next refresh falls back to the furthest
    // progress.
    EXPECT_FALSE(app->GetLevelSelectFlag());

    // Without the flag the map shows the furthest progress again.
    menus->ShowDialog(EMenuId::ID_SETTINGS_DIALOG);
    Settle();
    // Closing the settings dialog refreshes the map, and without the flag it returns to level 2,
    // stage 4.
    menus->ShowDialog(EMenuId::ID_BACK);
    Settle();
    EXPECT_EQ(Levels(*map), "ooC--");
    EXPECT_EQ(Stages(*map), "ooooC-----");
    EXPECT_EQ(app->GetCurrentLevel(), 2);
    EXPECT_EQ(app->GetCurrentStage(), 4);
}

TEST_F(LevelMapScreenTest, NamesWithoutAValidNumberDoNothing)
{
    Open(4, {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 2}});
    std::shared_ptr<TMenuSelectLevel> map = OpenMap();
    // Choosing level 1 sets level 1 and stage 9, the values every bad name below must leave
    // untouched.
    Toggle(*map, "Level01Button");
    const std::string levels = Levels(*map);
    const std::string stages = Stages(*map);
    for (const char* name : {"Level", "Level5Button", "Level05Button", "Level99Button", "Level-1Button",
                             "LevelABButton", "Level 1Button", "Stage", "Stage9Button", "Stage10Button",
                             "Stage+3Button", "StageXXExpertButton"}) {
        SCOPED_TRACE(name);
        // Each fake button, id 900 and not in the layout, goes straight to OnButtonCheck. The
        // names have a wrong digit count, no number at all, a sign, letters or a space, or a
        // number past the last button (Level05, Stage10).
        map->OnButtonCheck(std::make_shared<Engine::TButton>(900, name));
        Settle();
        EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL");
        EXPECT_EQ(app->GetCurrentLevel(), 1);
        EXPECT_EQ(app->GetCurrentStage(), 9);
        EXPECT_EQ(Levels(*map), levels);
        EXPECT_EQ(Stages(*map), stages);
    }
    // The largest valid numbers act.
    Toggle(*map, "Level04Button");
    EXPECT_EQ(app->GetCurrentLevel(), 4);
    // Level 4 was opened only up to stage 2, and that stage still starts the game.
    Toggle(*map, "Stage02Button");
    Settle();
    EXPECT_EQ(app->GetCurrentStage(), 2);
    EXPECT_EQ(Stack(), "ID_MAIN ID_SELECT_LEVEL ID_HOTEL_GAME");
}

TEST_F(LevelMapScreenTest, MissingRequiredButtonsAreLoggedOnceAndSkipped)
{
    // The reduced layout replaces the map's layout for this test only.
    FindMenuEntry(EMenuId::ID_SELECT_LEVEL)->mLayoutPath = "test/MapWithoutSome.xml";
    // Level 4 is open but has no button, so the map falls back to level 3. Its stage 9 has no
    // button either, so stage 8 is chosen, labelled 3 * 10 + 8 + 1 = 39.
    Open(4, {{3, 9}});
    // The log files are restarted before the map opens, so the counts below are meant to cover
    // only this test's messages.
    Engine::RestartLogFiles();
    std::shared_ptr<TMenuSelectLevel> map = OpenMap();
    ASSERT_TRUE(map);
    // The best level there is a button for is chosen; the stages stop at 8.
    EXPECT_EQ(app->GetCurrentLevel(), 3);
    EXPECT_TRUE(map->FindButton("Level03Button")->IsChecked());
    EXPECT_EQ(app->GetCurrentStage(), 8);
    EXPECT_EQ(Engine::WideToUtf8(map->FindButton("Stage08Button")->GetText()), "39");
    // Choosing another level and then closing a dialog redraw the map twice more; each missing
    // button must still be logged just once.
    Toggle(*map, "Level00Button");
    menus->ShowDialog(EMenuId::ID_SETTINGS_DIALOG);
    Settle();
    menus->ShowDialog(EMenuId::ID_BACK);
    Settle();

    std::ifstream in(folder.Path() / "log.txt");
    int level4 = 0;
    int stage9 = 0;
    for (std::string line; std::getline(in, line);) {
        // Each matching line adds one, since the bool converts to 0 or 1.
        level4 += line.find("lacks the button Level04Button") != std::string::npos;
        stage9 += line.find("lacks the button Stage09Button") != std::string::npos;
    }
    EXPECT_EQ(level4, 1);
    EXPECT_EQ(stage9, 1);
    // The log files are restarted again so that later tests do not read this test's messages.
    Engine::RestartLogFiles();
}

}  // namespace
