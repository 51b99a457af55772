/*
 * Tests the translator that turns SDL events into window messages for one SDL window. Keys become
 * key-down, key-up and character messages with packed flags. Text input becomes one character per
 * code point, mouse and wheel events become button, move and wheel messages, and window events
 * become move, size, focus and paint messages. Fingers on a registered window become touch
 * messages whose records are read through handles. The fixture starts video with the dummy driver,
 * creates a hidden 640 by 480 window, records its screen position and ID, and makes it the
 * translator's default window. Test events are built by the SdlEvents helpers and stamped with
 * that ID.
 */
#include "platform/EventTranslator.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Libraries.h"
#include "platform/Mouse.h"
#include "platform/Touch.h"
#include "platform/WindowMessage.h"
#include "tests/platform/SdlEvents.h"

namespace Msg = Platform::Msg;
using Platform::WindowMessage;

namespace {

class EventTranslatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 100, 50, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The real position may differ from the requested 100, 50, so expected screen coordinates
        // are built from wx and wy rather than from those numbers.
        SDL_GetWindowPosition(window, &wx, &wy);
        id = SDL_GetWindowID(window);
        // Events that name no window, such as quit, are addressed to this window.
        translator.SetDefaultWindow(window);
    }

    void TearDown() override
    {
        // Drops any touch registration a test made before the window it refers to is destroyed.
        Platform::UnregisterTouchWindow(window);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Translate appends to the vector it is given, so each call here starts from an empty one and
    // returns only that event's messages.
    std::vector<WindowMessage> Translate(const SDL_Event& e)
    {
        std::vector<WindowMessage> out;
        translator.Translate(e, out);
        return out;
    }

    SDL_Event Key(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod, Uint8 repeat = 0)
    {
        return SdlEvents::Key(id, type, key, scancode, mod, repeat);
    }
    SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
    {
        return SdlEvents::Button(id, type, button, x, y, which);
    }
    SDL_Event Motion(int x, int y, Uint32 which = 0) { return SdlEvents::Motion(id, x, y, which); }
    SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y)
    {
        // Every finger event here comes from touch device 7.
        return SdlEvents::Finger(id, 7, type, finger, x, y);
    }
    SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0)
    {
        return SdlEvents::Window(id, event, data1, data2);
    }

    // The touch record behind a touch message.
    Platform::TouchInput ReadTouch(const WindowMessage& m)
    {
        // Each touch message here carries exactly one record: the count is in the low word of
        // wParam and the handle is in lParam. The handle is closed after reading, which keeps the
        // open-handle count steady for the check at the end of the touch test.
        EXPECT_EQ(m.message, Msg::Touch);
        EXPECT_EQ(Platform::LowWord(m.wParam), 1u);
        Platform::TouchInput input;
        EXPECT_TRUE(Platform::GetTouchInputInfo(m.lParam, 1, &input, sizeof input));
        EXPECT_TRUE(Platform::CloseTouchInputHandle(m.lParam));
        return input;
    }

    SDL_Window* window = nullptr;
    Uint32 id = 0;
    int wx = 0;
    int wy = 0;
    Platform::EventTranslator translator;
};

TEST_F(EventTranslatorTest, KeysGiveVirtualKeysRepeatAndReleaseFlags)
{
    auto down = Translate(Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 0));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, Msg::KeyDown);
    EXPECT_EQ(down[0].wParam, 'A');
    EXPECT_EQ(down[0].window, window);
    // lParam packs the key flags; the repeat count in its low bits is 1 on a first press.
    auto flags = static_cast<std::uint32_t>(down[0].lParam);
    EXPECT_EQ(flags & Platform::KeyFlags::RepeatCountMask, 1u);
    EXPECT_EQ(flags & (Platform::KeyFlags::WasDown | Platform::KeyFlags::Released), 0u);

    // A nonzero SDL repeat value marks the key as already down.
    auto repeat = Translate(Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 0, 1));
    ASSERT_EQ(repeat.size(), 1u);
    EXPECT_NE(static_cast<std::uint32_t>(repeat[0].lParam) & Platform::KeyFlags::WasDown, 0u);

    auto up = Translate(Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, 0));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, Msg::KeyUp);
    EXPECT_NE(static_cast<std::uint32_t>(up[0].lParam) & Platform::KeyFlags::Released, 0u);

    // A key with no virtual key gives no message at all.
    EXPECT_TRUE(Translate(Key(SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0)).empty());
}

TEST_F(EventTranslatorTest, EditingKeysAlsoGiveTheirCharacters)
{
    struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
        int character;
    } const cases[] = {{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
                       {SDLK_TAB, SDL_SCANCODE_TAB, 9},
                       {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
                       {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
                       {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}};
    // Each of these keys gives a key-down followed by a character message with its control code,
    // while its release gives only the key-up.
    for (const auto& c : cases) {
        auto out = Translate(Key(SDL_KEYDOWN, c.key, c.scancode, 0));
        ASSERT_EQ(out.size(), 2u) << c.character;
        EXPECT_EQ(out[0].message, Msg::KeyDown);
        EXPECT_EQ(out[1].message, Msg::Char);
        EXPECT_EQ(out[1].wParam, static_cast<std::uintptr_t>(c.character));
        EXPECT_EQ(Translate(Key(SDL_KEYUP, c.key, c.scancode, 0)).size(), 1u);
    }
}

TEST_F(EventTranslatorTest, ControlLettersGiveControlCharacters)
{
    // Ctrl+A..Ctrl+Z type 1-26 (Ctrl+C, X, V, Z are the edit box's commands), with
    // Shift too and on auto-repeat; not with Alt, and not without Ctrl.
    struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 mod;
        Uint8 repeat;
        int character;  // 0: no character
    } const cases[] = {{SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, 0, 1},
                       {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 0, 3},
                       {SDLK_v, SDL_SCANCODE_V, KMOD_RCTRL, 0, 22},
                       {SDLK_x, SDL_SCANCODE_X, KMOD_LCTRL | KMOD_LSHIFT, 0, 24},
                       {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, 1, 26},
                       {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LALT, 0, 0},
                       {SDLK_c, SDL_SCANCODE_C, KMOD_NONE, 0, 0},
                       {SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, 0, 0}};
    for (const auto& c : cases) {
        auto out = Translate(Key(SDL_KEYDOWN, c.key, c.scancode, c.mod, c.repeat));
        // Cases with character 0 must give only the key-down: Alt held with Ctrl, no Ctrl, or a
        // digit with Ctrl.
        ASSERT_EQ(out.size(), c.character != 0 ? 2u : 1u) << c.key;
        EXPECT_NE(out[0].message, Msg::Char);
        if (c.character != 0) {
            EXPECT_EQ(out[1].message, Msg::Char);
            EXPECT_EQ(out[1].wParam, static_cast<std::uintptr_t>(c.character));
        }
        EXPECT_EQ(Translate(Key(SDL_KEYUP, c.key, c.scancode, c.mod)).size(), 1u) << c.key;
    }
}

TEST_F(EventTranslatorTest, AltMakesSystemKeysAndCharacters)
{
    // Alt itself goes down as a system key, carrying the Menu virtual key.
    auto alt = Translate(Key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].message, Msg::SysKeyDown);
    EXPECT_EQ(alt[0].wParam, static_cast<std::uintptr_t>(Platform::Vk::Menu));

    auto enter = Translate(Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    ASSERT_EQ(enter.size(), 2u);
    EXPECT_EQ(enter[0].message, Msg::SysKeyDown);
    EXPECT_EQ(enter[0].wParam, static_cast<std::uintptr_t>(Platform::Vk::Return));
    // Holding Alt sets the AltDown bit in the key flags, and Enter's character then comes as a
    // system character.
    EXPECT_NE(static_cast<std::uint32_t>(enter[0].lParam) & Platform::KeyFlags::AltDown, 0u);
    EXPECT_EQ(enter[1].message, Msg::SysChar);
    EXPECT_EQ(enter[1].wParam, 13u);

    // Text typed while Alt is still held becomes a system character. After Alt's release, the same
    // text is a plain character, so the translator carries Alt's state from one event to the next.
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    std::strcpy(text.text.text, "r");
    auto r = Translate(text);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].message, Msg::SysChar);

    auto altUp = Translate(Key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, 0));
    ASSERT_EQ(altUp.size(), 1u);
    EXPECT_EQ(altUp[0].message, Msg::SysKeyUp);
    auto plain = Translate(text);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].message, Msg::Char);
}

TEST_F(EventTranslatorTest, TextInputGivesOneCharacterPerCodePoint)
{
    SDL_Event e{};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    // 'é', '€', an emoji outside the basic plane, then a broken sequence and 'x'.
    std::strcpy(e.text.text, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x82x");
    auto out = Translate(e);
    // The truncated sequence is dropped and decoding picks up again at 'x', so five sequences
    // yield four characters.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].wParam, 0xE9u);
    EXPECT_EQ(out[1].wParam, 0x20ACu);
    // A code point beyond the basic plane comes out whole in one message, not split in two.
    EXPECT_EQ(out[2].wParam, 0x1F600u);
    EXPECT_EQ(out[3].wParam, static_cast<std::uintptr_t>('x'));
    for (const auto& m : out)
        EXPECT_EQ(m.message, Msg::Char);
}

TEST_F(EventTranslatorTest, MouseMessagesCarryClientPositionsAndHeldButtons)
{
    auto move = Translate(Motion(10, 20));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].message, Msg::MouseMove);
    // lParam holds client x in the signed low word and y in the signed high word. pointX is the
    // screen position, which is the window's x plus the client x.
    EXPECT_EQ(Platform::SignedLowWord(move[0].lParam), 10);
    EXPECT_EQ(Platform::SignedHighWord(move[0].lParam), 20);
    EXPECT_EQ(move[0].pointX, wx + 10);
    EXPECT_EQ(move[0].extraInfo, 0u);

    auto left = Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 21));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].message, Msg::LeftButtonDown);
    // wParam holds the buttons down after this event, so the left button's bit is set on its own
    // down and clear on its up.
    EXPECT_EQ(left[0].wParam & Platform::MouseKeyFlags::LeftButton, Platform::MouseKeyFlags::LeftButton);

    // Dragged off the window while captured: positions left of and above it stay negative.
    auto drag = Translate(Motion(-5, -7));
    EXPECT_EQ(Platform::SignedLowWord(drag[0].lParam), -5);
    EXPECT_EQ(Platform::SignedHighWord(drag[0].lParam), -7);

    auto up = Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -5, -7));
    EXPECT_EQ(up[0].message, Msg::LeftButtonUp);
    EXPECT_EQ(up[0].wParam & Platform::MouseKeyFlags::LeftButton, 0u);

    SDL_Event doubleClick = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1);
    doubleClick.button.clicks = 2;  // still a plain down: the window class has no double-clicks
    EXPECT_EQ(Translate(doubleClick)[0].message, Msg::RightButtonDown);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1))[0].message, Msg::RightButtonUp);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1))[0].message, Msg::MiddleButtonDown);
    // An extra mouse button gives no message.
    EXPECT_TRUE(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1)).empty());

    // SDL's mouse emulation of a touch carries the touch signature.
    auto emulated = Translate(Motion(3, 3, SDL_TOUCH_MOUSEID));
    // Events from SDL_TOUCH_MOUSEID mark extraInfo with the touch signature under its mask; the
    // plain motion above left extraInfo at 0.
    EXPECT_EQ(emulated[0].extraInfo & Platform::kMouseFromTouchMask, Platform::kMouseFromTouchSignature);
}

TEST_F(EventTranslatorTest, WheelNotchesBecomeWheelDeltaUnits)
{
    // Each notch is 120 units in the signed high word of wParam. A nonzero preciseY is used, so
    // 0.5 gives 60; when it is 0, the integer y is used, so 3 gives 360. Flipped direction negates
    // the result, and 1000 notches are clamped to 32767.
    struct {
        int y;
        float preciseY;
        Uint32 direction;
        int delta;
    } const cases[] = {{1, 1.0f, SDL_MOUSEWHEEL_NORMAL, 120},
                       {-2, -2.0f, SDL_MOUSEWHEEL_NORMAL, -240},
                       {1, 1.0f, SDL_MOUSEWHEEL_FLIPPED, -120},
                       {0, 0.5f, SDL_MOUSEWHEEL_NORMAL, 60},
                       {3, 0.0f, SDL_MOUSEWHEEL_NORMAL, 360},
                       {1000, 1000.0f, SDL_MOUSEWHEEL_NORMAL, 32767}};
    for (const auto& c : cases) {
        SDL_Event e{};
        e.wheel.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = c.y;
        e.wheel.preciseY = c.preciseY;
        e.wheel.direction = c.direction;
        e.wheel.mouseX = 4;
        e.wheel.mouseY = 6;
        auto out = Translate(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, Msg::MouseWheel);
        EXPECT_EQ(Platform::SignedHighWord(out[0].wParam), c.delta);
        // Unlike button messages, the wheel's lParam holds a screen position: the window's x plus
        // mouseX 4.
        EXPECT_EQ(Platform::SignedLowWord(out[0].lParam), wx + 4);  // screen position
    }
    // A purely sideways scroll gives no message.
    SDL_Event sideways{};
    sideways.wheel.type = SDL_MOUSEWHEEL;
    sideways.wheel.x = 1;
    EXPECT_TRUE(Translate(sideways).empty());
}

TEST_F(EventTranslatorTest, WindowEventsBecomeTheirMessages)
{
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE))[0].message, Msg::Close);

    // Move data keep their sign, so -10 comes back from the signed high word.
    auto moved = Translate(WindowEvent(SDL_WINDOWEVENT_MOVED, 30, -10));
    EXPECT_EQ(moved[0].message, Msg::Move);
    EXPECT_EQ(Platform::SignedLowWord(moved[0].lParam), 30);
    EXPECT_EQ(Platform::SignedHighWord(moved[0].lParam), -10);

    auto minimised = Translate(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(minimised[0].message, Msg::Size);
    EXPECT_EQ(minimised[0].wParam, Platform::SizeKind::Minimized);
    auto restored = Translate(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(restored[0].wParam, Platform::SizeKind::Restored);
    // The restored size message carries the client width 640 in the low word of lParam.
    EXPECT_EQ(Platform::LowWord(restored[0].lParam), 640u);

    // Losing focus gives an app deactivation with wParam 0 before the focus loss; gaining it gives
    // an activation with wParam 1 first.
    auto lost = Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].message, Msg::ActivateApp);
    EXPECT_EQ(lost[0].wParam, 0u);
    EXPECT_EQ(lost[1].message, Msg::KillFocus);
    auto gained = Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(gained[0].message, Msg::ActivateApp);
    EXPECT_EQ(gained[0].wParam, 1u);

    // An exposed window has its background erased (where the kept frame is painted)
    // before its paint.
    auto exposed = Translate(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
    ASSERT_EQ(exposed.size(), 2u);
    EXPECT_EQ(exposed[0].message, Msg::EraseBackground);
    EXPECT_EQ(exposed[1].message, Msg::Paint);

    // Quit becomes an end-session message with wParam 1, sent to the default window since SDL_QUIT
    // names none.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto ended = Translate(quit);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].message, Msg::EndSession);
    EXPECT_EQ(ended[0].wParam, 1u);
    EXPECT_EQ(ended[0].window, window);
}

TEST_F(EventTranslatorTest, CursorOverTheWindowFollowsMovesAndCrossings)
{
    // Motion updates both the window under the cursor and the cursor's screen position.
    Translate(Motion(10, 10));
    EXPECT_EQ(Platform::GetWindowUnderCursor(), window);
    int x = 0, y = 0;
    Platform::GetCursorPos(x, y);
    EXPECT_EQ(x, wx + 10);
    EXPECT_EQ(y, wy + 10);
    // Client x 640 is one past the last column of the 640-wide window, so the cursor counts as off
    // it.
    Translate(Motion(640, 10));  // just right of the client area
    EXPECT_EQ(Platform::GetWindowUnderCursor(), nullptr);
    Translate(WindowEvent(SDL_WINDOWEVENT_ENTER));
    EXPECT_EQ(Platform::GetWindowUnderCursor(), window);
    // Leaving gives no message and only clears the window under the cursor.
    EXPECT_TRUE(Translate(WindowEvent(SDL_WINDOWEVENT_LEAVE)).empty());
    EXPECT_EQ(Platform::GetWindowUnderCursor(), nullptr);
}

TEST_F(EventTranslatorTest, FingersOfATouchWindowBecomeTouchMessages)
{
    // Not registered for touch: SDL's mouse emulation is all the window gets.
    EXPECT_TRUE(Translate(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)).empty());
    // Lifts that finger so it is not left down when the registered part below begins.
    Translate(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));

    ASSERT_TRUE(Platform::RegisterTouchWindow(window, 0));
    // Recorded so the end of the test can check that every handle read here was closed.
    int open = Platform::OpenTouchInputHandleCount();

    auto first = Translate(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f));
    ASSERT_EQ(first.size(), 1u);
    Platform::TouchInput t1 = ReadTouch(first[0]);
    // Finger coordinates are fractions of the window: 0.5 of 640 is 320 and 0.25 of 480 is 120.
    // These are offset by the window's screen position and scaled by 100.
    EXPECT_EQ(t1.x, (wx + 320) * 100);  // hundredths of a screen pixel
    EXPECT_EQ(t1.y, (wy + 120) * 100);
    EXPECT_EQ(t1.flags & (Platform::TouchFlags::Down | Platform::TouchFlags::Primary),
              Platform::TouchFlags::Down | Platform::TouchFlags::Primary);

    Platform::TouchInput t2 = ReadTouch(Translate(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f))[0]);
    EXPECT_EQ(t2.flags & Platform::TouchFlags::Primary, 0u);
    // Each SDL finger keeps one touch id across its down, its moves and its up.
    EXPECT_NE(t2.id, t1.id);

    Platform::TouchInput moved = ReadTouch(Translate(Finger(SDL_FINGERMOTION, 11, 0.6f, 0.25f))[0]);
    EXPECT_EQ(moved.id, t1.id);
    EXPECT_EQ(moved.flags & Platform::TouchFlags::Move, Platform::TouchFlags::Move);

    // The primary finger's up still carries the Primary bit.
    Platform::TouchInput up = ReadTouch(Translate(Finger(SDL_FINGERUP, 11, 0.6f, 0.25f))[0]);
    EXPECT_EQ(up.flags & (Platform::TouchFlags::Up | Platform::TouchFlags::Primary),
              Platform::TouchFlags::Up | Platform::TouchFlags::Primary);

    // A finger that goes down while another is still down is never the primary one.
    Platform::TouchInput t3 = ReadTouch(Translate(Finger(SDL_FINGERDOWN, 13, 0.2f, 0.2f))[0]);
    EXPECT_EQ(t3.flags & Platform::TouchFlags::Primary, 0u);
    ReadTouch(Translate(Finger(SDL_FINGERUP, 12, 0.1f, 0.1f))[0]);
    ReadTouch(Translate(Finger(SDL_FINGERUP, 13, 0.2f, 0.2f))[0]);
    // All up: the next finger is primary again.
    Platform::TouchInput t4 = ReadTouch(Translate(Finger(SDL_FINGERDOWN, 14, 0.2f, 0.2f))[0]);
    EXPECT_NE(t4.flags & Platform::TouchFlags::Primary, 0u);
    ReadTouch(Translate(Finger(SDL_FINGERUP, 14, 0.2f, 0.2f))[0]);

    // A motion of a finger never seen going down is dropped.
    EXPECT_TRUE(Translate(Finger(SDL_FINGERMOTION, 99, 0.2f, 0.2f)).empty());
    EXPECT_EQ(Platform::OpenTouchInputHandleCount(), open);
}

TEST_F(EventTranslatorTest, EventsComeThroughSdlsQueue)
{
    // Clears events left over from window creation so that the two pushed events are read in
    // order.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event key = Key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 0);
    SDL_Event click = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    std::vector<WindowMessage> out;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        translator.Translate(e, out);
    // SDL may queue other events as well, so only key-downs and left-button-downs are kept, and
    // they must come out in push order.
    std::vector<unsigned> messages;
    for (const auto& m : out)
        if (m.message == Msg::KeyDown || m.message == Msg::LeftButtonDown)
            messages.push_back(m.message);
    EXPECT_EQ(messages, (std::vector<unsigned>{Msg::KeyDown, Msg::LeftButtonDown}));
}

TEST(TouchInputHandles, UnclosedHandlesAreBoundedAndBadReadsFail)
{
    // Each store opens a handle. Of 1000 left unclosed, at most 256 stay open, and the first one
    // stored has been dropped by the end.
    std::vector<Platform::TouchInputHandle> handles;
    for (int i = 0; i < 1000; ++i)
        handles.push_back(Platform::StoreTouchInputs({Platform::TouchInput{}}));
    EXPECT_LE(Platform::OpenTouchInputHandleCount(), 256);
    Platform::TouchInput input;
    EXPECT_FALSE(Platform::GetTouchInputInfo(handles.front(), 1, &input, sizeof input));  // dropped
    // The size argument must match the record size, or the read fails.
    EXPECT_FALSE(Platform::GetTouchInputInfo(handles.back(), 1, &input, 40 - 1));        // wrong size
    EXPECT_TRUE(Platform::GetTouchInputInfo(handles.back(), 1, &input, sizeof input));
    // Closing every handle, including those already dropped, brings the count to 0; closing one a
    // second time fails.
    for (auto h : handles)
        Platform::CloseTouchInputHandle(h);
    EXPECT_EQ(Platform::OpenTouchInputHandleCount(), 0);
    EXPECT_FALSE(Platform::CloseTouchInputHandle(handles.back()));
}

TEST(TouchFunctions, RegisteredByNameOnlyWithATouchDevice)
{
    // With no touch device the digitizer reports 0; with one it reports ready and integrated
    // touch.
    Platform::SetTouchDeviceCountForTesting(0);
    EXPECT_EQ(Platform::GetDigitizerStatus(), 0);
    Platform::SetTouchDeviceCountForTesting(1);
    int status = Platform::GetDigitizerStatus();
    EXPECT_NE(status & Platform::DigitizerFlags::Ready, 0);
    EXPECT_NE(status & Platform::DigitizerFlags::IntegratedTouch, 0);
    // The five touch functions must be found by name in the library loaded under that name.
    Platform::LibraryHandle lib = Platform::LoadLibrary("user32.dll");
    ASSERT_NE(lib, nullptr);
    for (const char* name :
         {"CloseTouchInputHandle", "GetTouchInputInfo", "IsTouchWindow", "RegisterTouchWindow", "UnregisterTouchWindow"})
        EXPECT_NE(Platform::GetProcAddress(lib, name), nullptr) << name;
    Platform::FreeLibrary(lib);
    // A hidden library can no longer be loaded; hiding is undone before the test ends.
    Platform::SetLibraryHidden("user32.dll", true);
    EXPECT_EQ(Platform::LoadLibrary("user32.dll"), nullptr);
    Platform::SetLibraryHidden("user32.dll", false);
    Platform::SetTouchDeviceCountForTesting(-1);
}

}  // namespace
