// The game's first screens in a running game on a real X display (run under Xvfb),
// drawn through OpenGL (the buttons take their size from their pictures), on the
// sample archives that the build copies beside this test: the intro opens first;
// the window's close box, pushed as an SDL event, opens the exit dialog; the Escape
// key closes it and the game goes on; the close box again and a click on the
// dialog's "YesButton" end the run with code 0. Its log names the renderer and the
// sound output.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TMenuManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "menus/TMenuExitDialog.h"
#include "tests/firstscreen/GameRun.h"
#include "tests/platform/SdlEvents.h"

namespace {

TEST(FirstScreen, CloseBoxAsksEscapeGoesOnAndYesEndsTheRun)
{
    ASSERT_NE(SelectAppInfo("Mireveil"), nullptr);
    std::vector<std::string> tops;
    int step = 0;
    int yesAt = -1;
    int lastFrame = -1;
    const GameRun run = RunGame(
        [&](TApplication& app, const std::string& top) {
            const int frame = ++lastFrame;
            if (tops.empty() || tops.back() != top)
                tops.push_back(top);
            // Events pushed now arrive with the next pass of the loop.
            if (step == 0 && top == "ID_INTRO" && !app.IsLoading()) {
                Push(SdlEvents::Window(WindowId(), SDL_WINDOWEVENT_CLOSE));
                step = 1;
            } else if (step == 1 && top == "ID_EXIT_DIALOG") {
                Push(SdlEvents::Key(WindowId(), SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
                Push(SdlEvents::Key(WindowId(), SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
                step = 2;
            } else if (step == 2 && top == "ID_INTRO") {
                Push(SdlEvents::Window(WindowId(), SDL_WINDOWEVENT_CLOSE));
                step = 3;
            } else if (step == 3 && top == "ID_EXIT_DIALOG") {
                auto dialog = app.GetMenuManager()->GetTopMenuAs<TMenuExitDialog>();
                auto yes = dialog ? dialog->FindButton("YesButton") : nullptr;
                // Once the button has its picture's size.
                if (yes && yes->GetWidget() && yes->GetWidget()->GetWidth() > 1) {
                    ClickOn(*yes->GetWidget());
                    yesAt = frame;
                    step = 4;
                }
            }
        },
        "DisplayFirstScreen");

    EXPECT_EQ(run.result, 0);
    EXPECT_FALSE(run.timedOut) << "the run was ended by the watchdog, not by the exit dialog";
    // The loading screen may be gone by the first update.
    if (!tops.empty() && tops.front() == "ID_LOADING")
        tops.erase(tops.begin());
    const std::vector<std::string> expected = {"ID_INTRO", "ID_EXIT_DIALOG", "ID_INTRO", "ID_EXIT_DIALOG"};
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(step, 4);
    EXPECT_LE(lastFrame, yesAt + 4);  // the click arrives with the next pass, the quit an update later
    // The start names the renderer and the sound output in use.
    EXPECT_NE(run.log.find("Renderer: OpenGL\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Sound output: "), std::string::npos) << run.log;
}

}  // namespace
