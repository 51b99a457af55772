// Navigation through the menu registry with recording screens: switching, returning
// into the stack, transient rows, dialogs over screens and their closing, cut-scenes
// before game screens, ids without rows; the visibility pass; the "MENU" events.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/core/Log.h"
#include "engine/resources/PakFile.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

using MenuTest::Events;
using MenuTest::MenuFixture;

class MenuNavigationTest : public MenuFixture {
protected:
    // Steps: "S:<id>" switches, "D:<id>" opens a dialog (ids or the special ids).
    void Run(const std::vector<std::string>& steps)
    {
        for (const std::string& step : steps) {
            // substr(2) drops the two-character "S:" or "D:" prefix. Any step whose first
            // character is not 'S' is treated as a dialog.
            const std::string id = step.substr(2);
            if (step[0] == 'S')
                menus->SwitchToById(id);
            else
                menus->ShowDialogById(id);
        }
    }
    // The events that were not creations or destructions.
    static std::vector<std::string> Of(const char* prefix)
    {
        // Keeps each event that begins with prefix (rfind at 0 tests only the start), with the
        // prefix cut off. With "create ", the event "create ID_MAIN path" gives "ID_MAIN path".
        std::vector<std::string> out;
        for (const std::string& e : Events()) {
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e.substr(std::string(prefix).size()));
        }
        return out;
    }
};

struct NavigationCase {
    const char* name;
    std::vector<std::string> steps;
    std::string stack;                  // after the steps
    std::vector<std::string> created;  // in order
};

TEST_F(MenuNavigationTest, TableOfSwitchesAndDialogs)
{
    // In the transient case, the last two switches to ID_BOARDING_HOUSE_GAME each create a screen,
    // even when it is already on top. In the no-row case, "S:id_main" does not match ID_MAIN, so
    // ID_MAIN is created once.
    const NavigationCase cases[] = {
        {"back returns to the screen below",
         {"S:ID_MAIN", "S:ID_SELECT_LEVEL", "S:ID_BACK"}, "ID_MAIN", {"ID_MAIN", "ID_SELECT_LEVEL"}},
        {"switching to a screen in the stack cuts back to it without a new one",
         {"S:ID_MAIN", "S:ID_SELECT_LEVEL", "S:ID_CREDITS", "S:ID_MAIN"}, "ID_MAIN",
         {"ID_MAIN", "ID_SELECT_LEVEL", "ID_CREDITS"}},
        {"a transient row is dropped by the next switch and made anew on return",
         {"S:ID_MAIN", "S:ID_BOARDING_HOUSE_GAME", "S:ID_SELECT_LEVEL", "S:ID_BOARDING_HOUSE_GAME",
          "S:ID_BOARDING_HOUSE_GAME"},
         "ID_MAIN ID_SELECT_LEVEL ID_BOARDING_HOUSE_GAME",
         {"ID_MAIN", "ID_BOARDING_HOUSE_GAME", "ID_SELECT_LEVEL", "ID_BOARDING_HOUSE_GAME", "ID_BOARDING_HOUSE_GAME"}},
        {"dialogs stack and close one at a time; a switch closes them all first",
         {"S:ID_MAIN", "D:ID_SETTINGS_DIALOG", "D:ID_EXIT_DIALOG", "D:ID_BACK", "D:ID_EXIT_DIALOG",
          "S:ID_SELECT_LEVEL"},
         "ID_MAIN ID_SELECT_LEVEL",
         {"ID_MAIN", "ID_SETTINGS_DIALOG", "ID_EXIT_DIALOG", "ID_EXIT_DIALOG", "ID_SELECT_LEVEL"}},
        {"back over a dialog only closes the dialog",
         {"S:ID_MAIN", "D:ID_SETTINGS_DIALOG", "S:ID_BACK"}, "ID_MAIN", {"ID_MAIN", "ID_SETTINGS_DIALOG"}},
        {"a dialog is not opened twice over itself",
         {"D:ID_INTRO", "D:ID_INTRO"}, "ID_INTRO*", {"ID_INTRO"}},
        {"ids and indexes without rows, and back on an empty stack, do nothing",
         {"S:ID_BACK", "D:ID_BACK", "S:ID_NOTHING", "D:ID_NOTHING", "S:ID_NONE", "D:ID_NONE", "S:ID_MAIN",
          "S:id_main"},
         "ID_MAIN", {"ID_MAIN"}},
        {"a game mode without a cut-scene opens at once",
         {"S:ID_MAIN", "S:ID_HOTEL_GAME"}, "ID_MAIN ID_HOTEL_GAME", {"ID_MAIN", "ID_HOTEL_GAME"}},
        {"close asks through the exit dialog",
         {"S:ID_MAIN", "S:ID_CLOSE"}, "ID_MAIN ID_EXIT_DIALOG*", {"ID_MAIN", "ID_EXIT_DIALOG"}},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the stack and the event list before each case, so only this case's creations are
        // compared.
        while (!menus->GetStack().empty())
            menus->SwitchTo(EMenuId::ID_BACK);
        Events().clear();
        Run(c.steps);
        EXPECT_EQ(Stack(), c.stack);
        std::vector<std::string> created;
        for (const std::string& e : Of("create "))
            created.push_back(e.substr(0, e.find(' ')));
        EXPECT_EQ(created, c.created);
    }
    // Indexes: one without a row, and "next" before anything set it.
    while (!menus->GetStack().empty())
        menus->SwitchTo(EMenuId::ID_BACK);
    // Indexes 10 and 23 have no rows and do nothing. ID_NEXT does nothing until SetNextMenu names
    // a target.
    menus->SwitchTo(10);
    menus->ShowDialog(23);
    menus->SwitchTo(EMenuId::ID_NEXT);
    EXPECT_EQ(Stack(), "");
    app->SetNextMenu(EMenuId::ID_CREDITS);
    menus->SwitchTo(EMenuId::ID_NEXT);
    EXPECT_EQ(Stack(), "ID_CREDITS");
}

TEST_F(MenuNavigationTest, ScreensLeaveTheEngineStackWithTheMenuStack)
{
    menus->SwitchTo(EMenuId::ID_MAIN);
    menus->ShowDialog(EMenuId::ID_SETTINGS_DIALOG, "properties/menu/Other.xml");
    // The second argument of ShowDialog is the layout path, which the creation event records.
    EXPECT_EQ(Events().back(), "create ID_SETTINGS_DIALOG properties/menu/Other.xml");
    Settle();
    EXPECT_EQ(app->GetScreenCount(), 2);
    menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
    Settle();
    // Switching closes the dialog first, so the engine again holds two screens: main and level
    // selection.
    EXPECT_EQ(app->GetScreenCount(), 2);
    EXPECT_EQ(app->GetTopScreen().get(), menus->GetTopMenu().get());
    // The closed dialog is gone once the engine let go of it too.
    EXPECT_NE(std::find(Events().begin(), Events().end(), "destroy ID_SETTINGS_DIALOG"), Events().end());
}

TEST_F(MenuNavigationTest, CutsceneOpensBeforeTheHotelGameUnlessDoneOrEndless)
{
    ArchiveFixtures::TempDir dir;
    dir.Write("properties/cutscene/Cutscene_02_05.xml", "<scene/>");
    // Re-initialising the archive system leaves only this directory mounted, so Cutscene_02_05 is
    // the only cut-scene file present.
    Engine::PakDeinit();
    ASSERT_TRUE(Engine::PakInit(nullptr));
    ASSERT_TRUE(Engine::PakMount(dir.Path().c_str(), nullptr, false));
    std::string handed;
    int mode = 0;
    TMenuManager::SetCutsceneSetter([&](const std::shared_ptr<TMenuBase>& menu, const std::string& path, int m) {
        handed = static_cast<MenuTest::RecordingScreen&>(*menu).mId + " " + path;
        mode = m;
    });
    app->mHasProfile = true;
    app->SetCurrentLevel(2);
    app->SetCurrentStage(5);
    // Level and stage are written with two digits each, so level 2, stage 5 gives Cutscene_02_05,
    // with backslash separators.
    EXPECT_EQ(app->GetCutscenePath(), "properties\\cutscene\\Cutscene_02_05.xml");

    menus->SwitchTo(EMenuId::ID_MAIN);
    // Switching to this index puts the cut-scene screen on the stack first. The setter receives
    // that screen, the path and mode 1, and the index is kept as the next menu.
    menus->SwitchTo(0x10001);
    EXPECT_EQ(Stack(), "ID_MAIN ID_CUTSCENE");
    EXPECT_EQ(handed, "ID_CUTSCENE properties\\cutscene\\Cutscene_02_05.xml");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(app->GetNextMenu(), 0x10001);
    // The cut-scene screen then goes on to the game.
    app->SetCutsceneDone(true);
    // Once the cut-scene is done, ID_NEXT reaches the game index that was stored, which opens
    // ID_HOTEL_GAME.
    menus->SwitchTo(EMenuId::ID_NEXT);
    EXPECT_EQ(Stack(), "ID_MAIN ID_HOTEL_GAME");

    // The boarding house is no game screen of the cut-scene kind; endless mode and a
    // stage without a file have none.
    app->SetCutsceneDone(false);
    // The boarding-house index opens directly even though the cut-scene is not done and the file
    // exists.
    menus->SwitchTo(0x10000);
    EXPECT_EQ(Stack(), "ID_MAIN ID_BOARDING_HOUSE_GAME");
    // The path is empty in endless mode, for stage 6 (which has no file), and without a profile.
    app->SetEndless(true);
    EXPECT_EQ(app->GetCutscenePath(), "");
    app->SetEndless(false);
    app->SetCurrentStage(6);
    EXPECT_EQ(app->GetCutscenePath(), "");
    app->mHasProfile = false;
    app->SetCurrentStage(5);
    EXPECT_EQ(app->GetCutscenePath(), "");

    // Clears the static setter and unmounts the archive.
    TMenuManager::SetCutsceneSetter(nullptr);
    Engine::PakDeinit();
}

TEST_F(MenuNavigationTest, VisibilityPassShowsTheTopDownToTheFirstScreenUnlessCovered)
{
    menus->SwitchTo(EMenuId::ID_MAIN);
    menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
    menus->ShowDialog(EMenuId::ID_SETTINGS_DIALOG);
    Settle();
    // The visibility pass runs inside the application's update.
    app->Update(0.0f);
    // The dialog and the screen under it show; the screen below that is hidden.
    EXPECT_TRUE(Screen(2).IsVisible());
    EXPECT_TRUE(Screen(1).IsVisible());
    EXPECT_FALSE(Screen(0).IsVisible());

    // The loading screen covers what is below it; closed, the screens show again.
    menus->ShowDialog(EMenuId::ID_LOADING);
    Settle();
    app->Update(0.0f);
    EXPECT_TRUE(Screen(3).IsVisible());
    EXPECT_FALSE(Screen(2).IsVisible());
    EXPECT_FALSE(Screen(1).IsVisible());
    menus->ShowDialog(EMenuId::ID_BACK);
    Settle();
    app->Update(0.0f);
    EXPECT_TRUE(Screen(2).IsVisible());
    EXPECT_TRUE(Screen(1).IsVisible());
    // Only the top one takes input.
    EXPECT_EQ(menus->GetFirstEnabledMenuIndex(), EMenuId::ID_SETTINGS_DIALOG);
}

TEST_F(MenuNavigationTest, EachChangeIsLoggedAsAMenuEvent)
{
    AppTest::TempFolder folder("menu-events");
    // Points the application data folder at a temporary folder and restarts logging, so log.txt is
    // written there.
    AppTest::UseAppDataFolder(folder);
    Engine::RestartLogFiles();
    menus->SwitchTo(EMenuId::ID_MAIN);
    menus->ShowDialog(EMenuId::ID_SETTINGS_DIALOG);
    menus->ShowDialog(EMenuId::ID_EXIT_DIALOG);
    menus->SwitchTo(EMenuId::ID_CREDITS);
    menus->SwitchTo(EMenuId::ID_MAIN);

    std::ifstream in(folder.Path() / "log.txt");
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(":D: MENU ");
        // at + 9 skips ":D: MENU ", which is nine characters long.
        if (at != std::string::npos)
            texts.push_back(line.substr(at + 9));
    }
    // Switching to credits closes the dialogs top first, then main leaves and credits enters.
    // Switching back to main makes credits leave and main enter again. Dialog events carry
    // kind=dialog.
    const std::vector<std::string> expected = {
        "id=ID_MAIN;action=enter",
        "id=ID_SETTINGS_DIALOG;action=enter;kind=dialog",
        "id=ID_EXIT_DIALOG;action=enter;kind=dialog",
        "id=ID_EXIT_DIALOG;action=leave;kind=dialog",
        "id=ID_SETTINGS_DIALOG;action=leave;kind=dialog",
        "id=ID_MAIN;action=leave",
        "id=ID_CREDITS;action=enter",
        "id=ID_CREDITS;action=leave",
        "id=ID_MAIN;action=enter",
    };
    EXPECT_EQ(texts, expected);
    Engine::RestartLogFiles();
}

}  // namespace
