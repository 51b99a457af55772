/*
 * Tests the Windows input manager by passing SDL events through the platform translator into
 * HandleMessage, as the window procedure does. A listener turns every pointer position into game
 * units through the zoom manager and records each event as a string, so a whole sequence is
 * checked with one comparison. The fixture sets up a hidden 1920 x 1080 window showing a 1024 x
 * 768 game. Each test calls MakeInput before feeding events, because input stays null until then.
 * TearDown destroys the manager before it clears the touch registration, the capture and the
 * testing overrides.
 */
#include "engine/app/core/Win32InputManager.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/app/core/WinServices.h"
#include "engine/app/core/ZoomManager.h"
#include "platform/EventTranslator.h"
#include "platform/Libraries.h"
#include "platform/Mouse.h"
#include "platform/Touch.h"
#include "tests/platform/SdlEvents.h"

namespace {

// Formats a position as "x,y" to one decimal place, so float error cannot break an exact string
// comparison.
std::string Pos(const Engine::Vector2& p)
{
    // To a tenth, without a negative zero from rounding.
    auto tenth = [](float v) { return std::round(v * 10.0) / 10.0 + 0.0; };
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f,%.1f", tenth(p.x), tenth(p.y));
    return buffer;
}

// Hands every mouse and touch position to the zoom manager first and records the
// events in game units, as the widget layer's listener does.
class GameUnitsListener : public Engine::InputListenerInterface {
public:
    explicit GameUnitsListener(Engine::IZoomManager* zoom) : mZoom(zoom) {}
    std::vector<std::string> events;

    void OnKeyDown(int key) override { events.push_back("down " + std::to_string(key)); }
    void OnKeyUp(int key) override { events.push_back("up " + std::to_string(key)); }
    void OnKeyChar(int c) override { events.push_back("char " + std::to_string(c)); }
    void OnMouseMove(float x, float y) override { events.push_back("move " + Game(x, y)); }
    void OnMouseDown(float x, float y, int b) override
    {
        events.push_back("mdown " + Game(x, y) + " " + std::to_string(b));
    }
    void OnMouseUp(float x, float y, int b) override { events.push_back("mup " + Game(x, y) + " " + std::to_string(b)); }
    void OnMouseWheel(float total, float delta) override
    {
        events.push_back("wheel " + Pos(Engine::Vector2(total, delta)));
    }
    void OnMouseEnter() override { events.push_back("enter"); }
    void OnMouseLeave() override { events.push_back("leave"); }
    void OnTouchBegan(int, float x, float y, bool primary) override
    {
        events.push_back(std::string("began ") + Game(x, y) + (primary ? " p" : ""));
    }
    void OnTouchEnded(int, float x, float y, bool primary) override
    {
        events.push_back(std::string("ended ") + Game(x, y) + (primary ? " p" : ""));
    }

    // Swaps the log out and leaves the listener empty, so the next Take sees only later events.
    // Tests also call it just to discard setup noise.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

private:
    // The zoom manager does the window-to-game mapping. The expected values fit a scale of 1080 /
    // 768 = 1.40625 with a 240-pixel bar on each side: window (960, 540) gives (512, 384), and
    // (100, -20) gives ((100 - 240) / 1.40625, -20 / 1.40625) = (-99.6, -14.2).
    std::string Game(float x, float y)
    {
        mZoom->SetMousePos(x, y);
        return Pos(mZoom->GetGameMousePos());
    }
    Engine::IZoomManager* mZoom;
};

using Lines = std::vector<std::string>;

// A full-screen 1920 x 1080 game: SDL events go through the platform's translator to
// the input manager, as the window procedure passes them on.
class Win32InputManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps any driver already set in the environment; otherwise the dummy
        // driver lets the window exist without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 1920, 1080, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        id = SDL_GetWindowID(window);
        translator.SetDefaultWindow(window);

        auto services = std::make_shared<Engine::WinServices>();
        services->SetWindow(window);
        system.mOSServices = services;
        zoom = std::make_shared<Engine::WinZoomManager>();
        zoom->SetGameSize(1024, 768);
        zoom->SetWindowSize(1920, 1080, true);
        zoom->Reset();
        system.mZoomManager = zoom;
    }

    // The manager is released first, while the window it may hold still exists. The -1 overrides
    // stop one test's touch and mouse settings from carrying into the next.
    void TearDown() override
    {
        input.reset();
        Platform::UnregisterTouchWindow(window);
        Platform::ReleaseCapture();
        Platform::SetTouchDeviceCountForTesting(-1);
        Platform::SetMousePresentForTesting(-1);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Makes the input manager as the platform object does at start-up.
    void MakeInput(int touchDevices, int mousePresent)
    {
        // The overrides must be set before Create, which reads them; the presence checks in the
        // tests depend on that.
        Platform::SetTouchDeviceCountForTesting(touchDevices);
        Platform::SetMousePresentForTesting(mousePresent);
        input = Engine::Win32InputManager::Create();
        ASSERT_NE(input, nullptr);
        // On a machine with touch and no mouse, this sets touch mode 3, as start-up does; the
        // touch-only test relies on it for IsTouchActive.
        if (!input->IsMousePresent() && input->IsTouchPresent())
            input->SetTouchMode(3);
        system.mInputManager = input;
        // The listener keeps a raw pointer to zoom, and zoom is declared before listener in the
        // fixture, so it is destroyed after the listener.
        listener = std::make_shared<GameUnitsListener>(zoom.get());
        input->AddListener(listener);
    }

    // One SDL event may become several messages. ActivateApp and Close are skipped, so only the
    // input messages reach HandleMessage.
    void Feed(const SDL_Event& e)
    {
        std::vector<Platform::WindowMessage> messages;
        translator.Translate(e, messages);
        for (const auto& m : messages)
            if (m.message != Platform::Msg::ActivateApp && m.message != Platform::Msg::Close)
                input->HandleMessage(m);
    }

    void Motion(int x, int y, Uint32 which = 0) { Feed(SdlEvents::Motion(id, x, y, which)); }
    void Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
    {
        Feed(SdlEvents::Button(id, type, button, x, y, which));
    }
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y)
    {
        // Finger positions are fractions of the window: 0.125 x 1920 gives pixel 240.
        Feed(SdlEvents::Finger(id, 3, type, finger, x, y));
    }
    void Key(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint8 repeat = 0)
    {
        Feed(SdlEvents::Key(id, type, key, scancode, 0, repeat));
    }

    AppTest::TestSystem system;
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    Platform::EventTranslator translator;
    std::shared_ptr<Engine::WinZoomManager> zoom;
    std::shared_ptr<Engine::Win32InputManager> input;
    std::shared_ptr<GameUnitsListener> listener;
};

TEST_F(Win32InputManagerTest, MouseReachesListenersInGameUnitsWithItsButtonCodes)
{
    MakeInput(0, -1);
    EXPECT_TRUE(input->IsMousePresent());
    EXPECT_FALSE(input->IsTouchPresent());

    Motion(960, 540);
    // The press reports its own position, (240, 0), which is game (0, 0), and not the last motion.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 240, 0);
    EXPECT_EQ(Platform::GetCapture(), window);  // captured while the button is held
    Motion(100, -20);  // dragged into the bar and off the window
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, -20);
    EXPECT_EQ(Platform::GetCapture(), nullptr);
    // According to the expected list, the right button reaches listeners as -1, middle as 3 and
    // left as 1. Window (1680, 1080) is the game's bottom-right corner, (1024, 768).
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1680, 1080);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1680, 1080);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 960, 540);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 960, 540);
    // The listener gets the running total and this event's delta: -2 then +1 gives "wheel
    // -2.0,-2.0" then "wheel -1.0,1.0".
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = -2;
    wheel.wheel.preciseY = -2.0f;
    Feed(wheel);
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    Feed(wheel);

    EXPECT_EQ(listener->Take(),
              (Lines{"move 512.0,384.0", "mdown 0.0,0.0 1", "move -99.6,-14.2", "mup -99.6,-14.2 1",
                     "mdown 1024.0,768.0 -1", "mup 1024.0,768.0 -1", "mdown 512.0,384.0 3", "mup 512.0,384.0 3",
                     "wheel -2.0,-2.0", "wheel -1.0,1.0"}));
}

TEST_F(Win32InputManagerTest, KeysAndCharactersReachListeners)
{
    MakeInput(0, -1);
    Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 1);  // auto-repeat: one key-down
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // These two bytes of text arrive as a single character event, char 233 in the expected list.
    std::strcpy(text.text.text, "\xC3\xA9");
    Feed(text);
    Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    // Backspace yields a key-down and a char 8 without any text event.
    Key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    // A NoUnicodeChar message produces no event; 0x263A arrives as char 9786.
    input->HandleMessage(Platform::Msg::UniChar, 0, Platform::NoUnicodeChar, window);
    input->HandleMessage(Platform::Msg::UniChar, 0, 0x263A, window);
    EXPECT_EQ(listener->Take(), (Lines{"down 65", "char 233", "up 65", "down 8", "char 8", "char 9786"}));
}

TEST_F(Win32InputManagerTest, TouchScreenWithAMouseKeepsTheMouseWorking)
{
    MakeInput(1, -1);
    EXPECT_TRUE(input->IsTouchPresent());
    EXPECT_TRUE(input->IsMousePresent());  // a touch screen does not hide the mouse
    EXPECT_FALSE(input->IsTouchActive());

    input->Update();  // registers the window for touch
    EXPECT_TRUE(Platform::IsTouchWindow(window, nullptr));

    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 960, 540);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 960, 540);
    // A finger: reported once, as a touch; SDL's mouse copy of it is dropped.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 960, 540, SDL_TOUCH_MOUSEID);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 960, 540, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Lines events = listener->Take();
    Lines expected{"mdown 512.0,384.0 1", "mup 512.0,384.0 1", "began 512.0,384.0 p", "ended 512.0,384.0 p"};
    // Entering the window may be reported first.
    if (!events.empty() && events.front() == "enter")
        events.erase(events.begin());
    EXPECT_EQ(events, expected);
    // No touch input handle stays open once the messages are handled.
    EXPECT_EQ(Platform::OpenTouchInputHandleCount(), 0);
}

TEST_F(Win32InputManagerTest, TouchOnlyMachineDrivesTheMouseWithThePrimaryTouch)
{
    MakeInput(1, 0);
    EXPECT_FALSE(input->IsMousePresent());
    EXPECT_TRUE(input->IsTouchActive());
    input->Update();
    // Discards whatever Update reported, so only the finger events are compared.
    listener->Take();

    // The primary finger also drives the mouse: mdown comes before its began and mup before its
    // ended. Finger 2 is reported only as a touch, without "p".
    Finger(SDL_FINGERDOWN, 1, 0.125f, 0.0f);  // window (240, 0): game (0, 0)
    Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 2, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 1, 0.125f, 0.0f);
    EXPECT_EQ(listener->Take(), (Lines{"mdown 0.0,0.0 1", "began 0.0,0.0 p", "began 512.0,384.0",
                                       "ended 512.0,384.0", "mup 0.0,0.0 1", "ended 0.0,0.0 p"}));
}

TEST_F(Win32InputManagerTest, HiddenTouchFunctionsLeaveTouchOff)
{
    Platform::SetTouchDeviceCountForTesting(1);
    // With user32.dll hidden during Create, touch counts as absent even with one device, while the
    // mouse stays present.
    Platform::SetLibraryHidden("user32.dll", true);
    auto hidden = Engine::Win32InputManager::Create();
    Platform::SetLibraryHidden("user32.dll", false);
    EXPECT_FALSE(hidden->IsTouchPresent());
    EXPECT_TRUE(hidden->IsMousePresent());
    EXPECT_NE(Engine::Win32InputManager::LoadTouchApi(), nullptr);  // shown again: loads
    // No library is left counted as loaded after the load.
    EXPECT_EQ(Platform::LoadedLibraryCount(), 0);
}

TEST_F(Win32InputManagerTest, EnteringAndLeavingTheWindowIsReportedOnceEach)
{
    MakeInput(0, -1);
    Motion(10, 10);
    listener->Take();
    // Update runs twice after each crossing, so a repeated enter or leave would show up in
    // crossings.
    input->Update();
    input->Update();
    Motion(-1, 10);  // off the window
    input->Update();
    input->Update();
    Motion(20, 20);
    input->Update();
    Lines events = listener->Take();
    Lines moves;
    Lines crossings;
    for (const auto& e : events)
        (e.rfind("move", 0) == 0 ? moves : crossings).push_back(e);
    EXPECT_EQ(crossings, (Lines{"enter", "leave", "enter"}));
}

TEST_F(Win32InputManagerTest, PointsAndTheCursorAreInClientPixels)
{
    MakeInput(0, -1);
    // The window covers the half-open range [0, 1920) x [0, 1080) in client pixels.
    EXPECT_TRUE(input->IsPointInWindow(Engine::Vector2(0, 0)));
    EXPECT_TRUE(input->IsPointInWindow(Engine::Vector2(1919.9f, 1079.9f)));
    EXPECT_FALSE(input->IsPointInWindow(Engine::Vector2(1920, 5)));
    EXPECT_FALSE(input->IsPointInWindow(Engine::Vector2(5, -1)));

    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    // The cursor is placed in screen pixels: the fractions are dropped (12.7 becomes 12) and the
    // window's position is added.
    input->SetCursorPosition(Engine::Vector2(12.7f, 30.2f));
    int x = 0, y = 0;
    Platform::GetCursorPos(x, y);
    EXPECT_EQ(x, wx + 12);
    EXPECT_EQ(y, wy + 30);
}

}  // namespace
