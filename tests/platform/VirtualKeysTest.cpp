/*
 * Table test of VirtualKeyFromSdl, which turns an SDL keycode, scancode and modifier state into a
 * virtual-key code. Letters and digits map to their upper-case characters, and left and right
 * modifiers share one code. The keypad depends on Num Lock, keys of other layouts are placed by
 * scancode, and an unknown key maps to 0.
 */
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include "platform/WindowMessage.h"

namespace {

// One row of the table: the SDL key as delivered, its scancode, the modifier bits, and the virtual
// key expected.
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 mod;
    int vk;
};

TEST(VirtualKeys, CommonKeysMapToTheirVirtualKeys)
{
    namespace Vk = Platform::Vk;
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 0, 'A'},
        {SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL | KMOD_LSHIFT, 'S'},
        {SDLK_z, SDL_SCANCODE_Z, 0, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, 0, '0'},
        {SDLK_9, SDL_SCANCODE_9, 0, '9'},
        {SDLK_F1, SDL_SCANCODE_F1, 0, Vk::F1},
        {SDLK_F12, SDL_SCANCODE_F12, 0, Vk::F1 + 11},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, Vk::Return},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, Vk::Return},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, Vk::Escape},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, Vk::Back},
        {SDLK_TAB, SDL_SCANCODE_TAB, 0, Vk::Tab},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, Vk::Space},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, Vk::Left},
        {SDLK_UP, SDL_SCANCODE_UP, 0, Vk::Up},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, Vk::Right},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, Vk::Down},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0, Vk::Home},
        {SDLK_END, SDL_SCANCODE_END, 0, Vk::End},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, Vk::Prior},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, Vk::Next},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, Vk::Insert},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, Vk::Delete},
        // Left and right modifiers give the generic codes.
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, Vk::Shift},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, Vk::Shift},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0, Vk::Control},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, Vk::Control},
        {SDLK_LALT, SDL_SCANCODE_LALT, 0, Vk::Menu},
        {SDLK_RALT, SDL_SCANCODE_RALT, 0, Vk::Menu},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, 0, Vk::LeftWin},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, Vk::OemMinus},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0, Vk::OemPeriod},
        // The keypad follows Num Lock.
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, Vk::Numpad0 + 5},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 0, Vk::Clear},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, Vk::Up},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, Vk::Subtract},
        // Keys of other layouts by their position: a French 'é' sits on the US '2'.
        {0xE9, SDL_SCANCODE_2, 0, '2'},
        {0xF6, SDL_SCANCODE_SEMICOLON, 0, Vk::Oem1},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, 0},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(Platform::VirtualKeyFromSdl(c.key, c.scancode, c.mod), c.vk)
            << "key " << c.key << " scancode " << c.scancode;
}

}  // namespace
