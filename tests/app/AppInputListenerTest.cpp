/*
 * Checks that the application's input listener, on a real input manager, flips the wanted
 * full-screen state on Alt+Enter and takes a screenshot on Ctrl+Shift+S. Enter alone and Ctrl+S
 * leave both unchanged. ScreenshotApp counts the screenshots.
 */
#include "engine/app/AppInputListener.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/WindowMessage.h"

namespace {

class ScreenshotApp : public AppTest::TestApp {
public:
    int mScreenshots = 0;
    void TakeScreenshot() override { ++mScreenshots; }
};

TEST(AppInputListener, AltEnterTogglesFullScreenAndCtrlShiftSTakesAScreenshot)
{
    namespace Vk = Platform::Vk;
    auto app = AppTest::MakeApp<ScreenshotApp>();
    auto input = std::make_shared<Engine::InputManager>();
    input->Init(input, true, false);
    input->AddListener(std::make_shared<Engine::AppInputListener>(app.get()));
    bool wanted = app->IsFullscreenWanted();

    input->KeyDown(Vk::Return);  // Enter alone: nothing
    input->KeyUp(Vk::Return);
    EXPECT_EQ(app->IsFullscreenWanted(), wanted);
    // Vk::Menu is the Alt key.
    input->KeyDown(Vk::Menu);
    input->KeyDown(Vk::Return);
    EXPECT_EQ(app->IsFullscreenWanted(), !wanted);
    // Lets go of Alt and Enter, so Alt does not join the next shortcut.
    input->ReleaseAllKeys();

    input->KeyDown(Vk::Control);
    input->KeyDown('S');  // Ctrl+S: nothing
    input->KeyUp('S');
    input->KeyDown(Vk::Shift);
    input->KeyDown('S');
    EXPECT_EQ(app->mScreenshots, 1);
}

}  // namespace
