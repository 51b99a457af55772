// The main menu of a running game on a real X display (run under Xvfb), drawn
// through OpenGL, driven by SDL mouse events at the game positions the sample data
// gives its buttons: past the intro's "SkipButton" (and, on a first start, the new
// profile and its difficulty), the pointer rests on "NewGameButton", then presses and
// releases it, which leads to level selection; back on the main menu "ExitButton"
// opens the exit dialog, whose "YesButton" ends the run with code 0. On the settings
// dialog, a drag of the music slider's knob sets the music volume and a click on a
// check switches the custom cursors.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/core/System.h"
#include "app/TMenuBase.h"
#include "app/TMenuManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "menus/TMenuCreateProfileDialog.h"
#include "tests/firstscreen/GameRun.h"
#include "tests/platform/SdlEvents.h"

namespace {

// The top screen's button of that name once it stands, with its picture's size, with
// its middle at the game position (its group's entry animation over).
bool ButtonStandsAt(TApplication& app, const std::string& name, float x, float y)
{
    std::shared_ptr<TMenuManager> menus = app.GetMenuManager();
    std::shared_ptr<TMenuBase> top = menus ? menus->GetTopMenuAs<TMenuBase>() : nullptr;
    std::shared_ptr<Engine::TButton> button = top ? top->FindButton(name) : nullptr;
    if (!button || !button->GetWidget() || button->GetWidget()->GetWidth() <= 1)
        return false;
    Engine::Widget& widget = *button->GetWidget();
    const Engine::TPoint<int> at = widget.GetAbsPos();
    return widget.IsVisible() && std::fabs(at.mX + widget.GetWidth() / 2.0f - x) <= 2.0f &&
           std::fabs(at.mY + widget.GetHeight() / 2.0f - y) <= 2.0f;
}

void MoveTo(float x, float y)
{
    const SDL_Point p = ToWindow(x, y);
    Push(SdlEvents::Motion(WindowId(), p.x, p.y));
}

void PressAndRelease(float x, float y)
{
    ClickAt(x, y);
}

// Past the intro, and on a first start past the new profile and its difficulty (made
// directly: their own tests drive them): true when the script may go on on the main
// menu.
bool PastIntro(TApplication& app, const std::string& top, int& step)
{
    if (step == 0 && top == "ID_INTRO" && !app.IsLoading() && ButtonStandsAt(app, "SkipButton", 936, 728)) {
        PressAndRelease(936, 728);
        step = 1;
    }
    std::shared_ptr<TMenuManager> menus = app.GetMenuManager();
    if (top == "ID_CREATE_PROFILE") {
        if (auto dialog = menus->GetTopMenuAs<TMenuCreateProfileDialog>())
            dialog->CreateProfile(L"Tester");
        return false;
    }
    if (top == "ID_CHOOSE_DIFFICULTY_DIALOG") {
        std::shared_ptr<TProfile> profile = app.GetProfileManager()->GetCurrentProfile();
        if (std::shared_ptr<TGameProfile> game = profile ? profile->GetGameProfile() : nullptr)
            game->SetDifficultySelected(true);
        menus->ShowDialog(EMenuId::ID_BACK);
        return false;
    }
    return step >= 1;
}

TEST(MainMenu, NewGameLeadsToLevelSelectionAndExitYesEndsTheRun)
{
    int step = 0;
    int wait = 0;
    const GameRun run = RunGame([&](TApplication& app, const std::string& top) {
        if (!PastIntro(app, top, step))
            return;
        // Events pushed now arrive with the next pass of the loop.
        switch (step) {
        case 1:
            if (top == "ID_MAIN" && ButtonStandsAt(app, "NewGameButton", 512, 310)) {
                MoveTo(512, 310);
                wait = 3;
                step = 2;
            }
            break;
        case 2:
            // The pointer rests on the button a few updates before the press.
            if (--wait <= 0) {
                PressAndRelease(512, 310);
                step = 3;
            }
            break;
        case 3:
            if (top == "ID_SELECT_LEVEL") {
                app.GetMenuManager()->SwitchTo(EMenuId::ID_MAIN);
                step = 4;
            }
            break;
        case 4:
            if (top == "ID_MAIN" && ButtonStandsAt(app, "ExitButton", 512, 670)) {
                PressAndRelease(512, 670);
                step = 5;
            }
            break;
        case 5:
            if (top == "ID_EXIT_DIALOG") {
                std::shared_ptr<TMenuBase> dialog = app.GetMenuManager()->GetTopMenuAs<TMenuBase>();
                std::shared_ptr<Engine::TButton> yes = dialog ? dialog->FindButton("YesButton") : nullptr;
                if (yes && yes->GetWidget() && yes->GetWidget()->GetWidth() > 1) {
                    ClickOn(*yes->GetWidget());
                    step = 6;
                }
            }
            break;
        default:
            break;
        }
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_FALSE(run.timedOut) << "stopped at step " << step << " on screens " << run.screens;
    EXPECT_EQ(step, 6) << run.screens;
    EXPECT_NE(run.screens.find("ID_MAIN ID_SELECT_LEVEL ID_MAIN ID_EXIT_DIALOG"), std::string::npos) << run.screens;
}

bool UsesGameCursors()
{
    std::shared_ptr<Engine::ICursorManager> cursors = Engine::System::GetCursorManager();
    return cursors && cursors->GetUseGameCursors();
}

TEST(MainMenu, SettingsSliderSetsTheMusicVolumeAndTheCheckTheCursors)
{
    int step = 0;
    float knobX = 0.0f;
    float music = -1.0f;
    bool cursorsBefore = false;
    bool cursorsAfter = false;
    int wait = 0;
    const GameRun run = RunGame([&](TApplication& app, const std::string& top) {
        if (!PastIntro(app, top, step))
            return;
        const SDL_Point knobEnd = ToWindow(552, 184);
        switch (step) {
        case 1:
            if (top == "ID_MAIN" && ButtonStandsAt(app, "SettingsButton", 512, 490)) {
                PressAndRelease(512, 490);
                step = 2;
            }
            break;
        case 2:
            if (top == "ID_SETTINGS_DIALOG") {
                // The knob's middle, wherever the volume put it on its line (452 to 652).
                for (int x = 452; x <= 652; ++x)
                    if (ButtonStandsAt(app, "MusicVolumeButton", static_cast<float>(x), 184)) {
                        // Pressed at its exact middle, the drag to 552 puts it half way.
                        Engine::Widget& knob =
                            *app.GetMenuManager()->GetTopMenu()->FindButton("MusicVolumeButton")->GetWidget();
                        knobX = knob.GetAbsPos().mX + knob.GetWidth() / 2.0f;
                        const SDL_Point p = ToWindow(knobX, 184);
                        Push(SdlEvents::Motion(WindowId(), p.x, p.y));
                        Push(SdlEvents::Button(WindowId(), SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, p.x, p.y));
                        step = 3;
                        break;
                    }
            }
            break;
        case 3:
            // Half way along the line.
            Push(SdlEvents::Motion(WindowId(), knobEnd.x, knobEnd.y));
            step = 4;
            break;
        case 4:
            Push(SdlEvents::Button(WindowId(), SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, knobEnd.x, knobEnd.y));
            step = 5;
            break;
        case 5:
            if (ButtonStandsAt(app, "UseGameCursorsButton", 252, 374)) {
                music = app.GetMusicVolume();
                cursorsBefore = UsesGameCursors();
                PressAndRelease(252, 374);
                wait = 120;
                step = 6;
            }
            break;
        case 6:
            cursorsAfter = UsesGameCursors();
            if (cursorsAfter != cursorsBefore || --wait <= 0) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                Push(quit);
                step = 7;
            }
            break;
        default:
            break;
        }
    });
    EXPECT_FALSE(run.timedOut) << "stopped at step " << step << " on screens " << run.screens;
    EXPECT_EQ(step, 7) << run.screens;
    EXPECT_NEAR(music, 0.5f, 0.01f) << "knob at " << knobX;
    EXPECT_NE(cursorsAfter, cursorsBefore);
}

}  // namespace
