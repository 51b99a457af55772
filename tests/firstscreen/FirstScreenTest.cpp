// The program's first screen in a running game on a real X display (run under Xvfb),
// on the sample archives that the build copies beside this test: SDL mouse and key
// events pushed into the run reach the name field (typing, selecting, copying to the
// clipboard); the main menu's buttons take hover, press and release: a click on
// "NewGameButton" is written to the log, and a click on "ExitButton" ends the run with
// code 0.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/TAppInfo.h"
#include "app/TBasicApplication.h"
#include "app/TTestCardScreen.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/EditWidget.h"
#include "platform/Clipboard.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/SdlEvents.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

// The game's application with a script run after every update.
class ScriptedApplication : public TBasicApplication {
public:
    void Update(float frameTime) override
    {
        TBasicApplication::Update(frameTime);
        if (mScript)
            mScript(mFrame++);
    }
    std::function<void(int)> mScript;
    int mFrame = 0;
};

Uint32 WindowId()
{
    auto loop = std::dynamic_pointer_cast<Engine::WinMainLoop>(Engine::System::GetMainLoop());
    return loop ? SDL_GetWindowID(loop->GetWindow()) : 0;
}

// The window pixel of a game position.
SDL_Point ToWindow(float x, float y)
{
    std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
    Engine::DRect vp = zoom->GetViewport();
    Engine::DRect v = zoom->GetVisibleArea();
    return SDL_Point{static_cast<int>((x - v.x) / v.width * vp.width + vp.x + 0.5),
                     static_cast<int>((y - v.y) / v.height * vp.height + vp.y + 0.5)};
}

void Push(SDL_Event event)
{
    SDL_PushEvent(&event);
}

// A left click at the middle of a widget of the screen.
void ClickOn(const Engine::Widget& widget)
{
    SDL_Point p = ToWindow(widget.GetX() + widget.GetWidth() / 2.0f, widget.GetY() + widget.GetHeight() / 2.0f);
    const Uint32 id = WindowId();
    Push(SdlEvents::Motion(id, p.x, p.y));
    Push(SdlEvents::Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, p.x, p.y));
    Push(SdlEvents::Button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, p.x, p.y));
}

void PushText(const char* text)
{
    SDL_Event e{};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushKey(bool down, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod)
{
    Push(SdlEvents::Key(WindowId(), down ? SDL_KEYDOWN : SDL_KEYUP, key, scancode, mod));
}

Uint32 Watchdog(Uint32, void* flag)
{
    *static_cast<std::atomic<bool>*>(flag) = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FirstScreen, PushedEventsReachTheNameFieldAndTheMenuButtons)
{
    AppTest::UseTestEnvironment(false);
    const std::string product = "DisplayFirstScreen";
    const std::string userFolder = Engine::WideToUtf8(Engine::GetRoamingAppDataFolder()) + "/Quorvane/" + product;
    std::filesystem::remove_all(userFolder);
    ASSERT_NE(SelectAppInfo("Mireveil"), nullptr);

    WidgetTest::StubFont stubFont;
    std::wstring typed;
    std::string copied;
    int quitClickedAt = -1;
    bool hoverSeen = false;
    std::string logAfterClick;
    int lastFrame = -1;
    AppTest::DesktopSystem system;
    Engine::SetApplicationFactory([&] {
        auto app = std::make_shared<ScriptedApplication>();
        if (!app->Init(app))
            return std::shared_ptr<Engine::AppBase>();
        app->SetProductName(product);
        app->mScript = [&, raw = app.get()](int frame) {
            lastFrame = frame;
            auto screen = std::dynamic_pointer_cast<TTestCardScreen>(raw->GetTopScreen());
            if (!screen)
                return;
            Engine::EditWidget* field = screen->GetNameField();
            // The sample data's default font when it has one, else a stand-in with
            // glyphs: without a font the field takes no input.
            if (field->GetFont() == nullptr)
                field->SetFont(&stubFont, nullptr);
            if (frame == 2)
                ClickOn(*field);
            if (frame == 4)
                PushText("Abc");
            if (frame == 6) {
                PushKey(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
                PushKey(true, SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LSHIFT);
                PushKey(false, SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LSHIFT);
                PushKey(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE);
                PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
                PushKey(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
                PushKey(false, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
                PushKey(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE);
            }
            std::shared_ptr<Engine::TButton> newGame = screen->FindButton("NewGameButton");
            std::shared_ptr<Engine::TButton> exit = screen->FindButton("ExitButton");
            if (!newGame || !exit)
                return;
            if (frame == 8) {
                typed = field->GetText();
                Platform::GetClipboardText(copied);
                const auto& w = *newGame->GetWidget();
                SDL_Point p = ToWindow(w.GetX() + w.GetWidth() / 2.0f, w.GetY() + w.GetHeight() / 2.0f);
                Push(SdlEvents::Motion(WindowId(), p.x, p.y));
            }
            if (frame == 10) {
                hoverSeen = newGame->GetWidget()->IsOver() && newGame->GetState() == "Focus";
                ClickOn(*newGame->GetWidget());
            }
            if (frame == 12) {
                logAfterClick = ReadFile(userFolder + "/log.txt");
                ClickOn(*exit->GetWidget());
                quitClickedAt = frame;
            }
        };
        return std::shared_ptr<Engine::AppBase>(app);
    });

    std::atomic<bool> timedOut{false};
    SDL_TimerID watchdog = 0;
    if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
        watchdog = SDL_AddTimer(30000, &Watchdog, &timedOut);
    const char* argv[] = {"test_first_screen", "-null_renderer", nullptr};
    int result = system.Run(2, const_cast<char**>(argv), 1);
    if (watchdog)
        SDL_RemoveTimer(watchdog);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    Engine::SetApplicationFactory(nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(timedOut) << "the run was ended by the watchdog, not by Quit";
    EXPECT_EQ(typed, L"Abc");
    EXPECT_EQ(copied, "Abc");
    EXPECT_TRUE(hoverSeen);
    EXPECT_NE(logAfterClick.find("click NewGameButton\n"), std::string::npos) << logAfterClick;
    EXPECT_EQ(quitClickedAt, 12);
    EXPECT_LE(lastFrame, quitClickedAt + 2);  // Quit took effect at once
}

}  // namespace
