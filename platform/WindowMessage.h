#pragma once
// The engine's window messages. The platform's events (SDL) are translated into
// these records, and the engine's window procedure handles them exactly as the
// engine has always handled the operating system's window messages: a message
// number with two parameters whose meaning depends on the message.
//
// Message numbers, parameter layouts and key codes keep the classic desktop values
// the engine was written against (mouse messages 0x200-0x20A, virtual-key numbers,
// one wheel notch = 120), so engine code that tests ranges or packs parameters keeps
// working unchanged.

#include <cstdint>

struct SDL_Window;

namespace Platform {

// A top-level window of this program. Null means "no window".
using WindowHandle = SDL_Window*;

struct WindowMessage {
    WindowHandle window = nullptr;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t time = 0;     // milliseconds, from the event's time stamp
    int pointX = 0;             // cursor position in screen pixels when the message was made
    int pointY = 0;
    // What the message source attaches to the message; mouse messages made from a
    // touch carry kMouseFromTouchSignature in the bits of kMouseFromTouchMask.
    std::uintptr_t extraInfo = 0;
};

// ---------------------------------------------------------------------------------------
// Message numbers.
namespace Msg {
constexpr unsigned Null = 0x0000;
constexpr unsigned Move = 0x0003;            // lParam: client-area x (low), y (high), screen pixels
constexpr unsigned Size = 0x0005;            // wParam: SizeKind; lParam: client width (low), height (high)
constexpr unsigned Activate = 0x0006;
constexpr unsigned SetFocus = 0x0007;
constexpr unsigned KillFocus = 0x0008;
constexpr unsigned Enable = 0x000A;          // wParam: 1 enabled, 0 disabled
constexpr unsigned Paint = 0x000F;
constexpr unsigned Close = 0x0010;           // the player asked to close the window
constexpr unsigned QueryEndSession = 0x0011;
constexpr unsigned QueryOpen = 0x0013;       // a minimised window is about to be restored
constexpr unsigned EraseBackground = 0x0014;
constexpr unsigned SysColorChange = 0x0015;
constexpr unsigned EndSession = 0x0016;      // the session ends: the program must quit
constexpr unsigned ActivateApp = 0x001C;     // wParam: 1 the program became active, 0 inactive
constexpr unsigned SetCursor = 0x0020;
constexpr unsigned DisplayChange = 0x007E;   // wParam: bits per pixel; lParam: width (low), height (high)
constexpr unsigned NcLeftButtonDown = 0x00A1;
constexpr unsigned KeyDown = 0x0100;         // wParam: virtual key; lParam: KeyFlags
constexpr unsigned KeyUp = 0x0101;
constexpr unsigned Char = 0x0102;            // wParam: one whole Unicode code point (wchar_t is 32 bits here)
constexpr unsigned SysKeyDown = 0x0104;      // key down while Alt is held, and Alt itself
constexpr unsigned SysKeyUp = 0x0105;
constexpr unsigned SysChar = 0x0106;         // character typed while Alt is held
constexpr unsigned UniChar = 0x0109;         // wParam: UTF-32 code point, or NoUnicodeChar
constexpr unsigned SysCommand = 0x0112;      // wParam: SysCommandKind
constexpr unsigned Timer = 0x0113;           // wParam: timer id

// Mouse messages. wParam: MouseKeyFlags of buttons and modifiers held; lParam: client
// position, x in the signed low word and y in the signed high word.
constexpr unsigned MouseFirst = 0x0200;
constexpr unsigned MouseMove = 0x0200;
constexpr unsigned LeftButtonDown = 0x0201;
constexpr unsigned LeftButtonUp = 0x0202;
constexpr unsigned LeftButtonDoubleClick = 0x0203;
constexpr unsigned RightButtonDown = 0x0204;
constexpr unsigned RightButtonUp = 0x0205;
constexpr unsigned RightButtonDoubleClick = 0x0206;
constexpr unsigned MiddleButtonDown = 0x0207;
constexpr unsigned MiddleButtonUp = 0x0208;
constexpr unsigned MiddleButtonDoubleClick = 0x0209;
// Wheel: wParam high word is the signed delta (WheelDelta per notch, up positive),
// low word the MouseKeyFlags; lParam is the cursor position in screen pixels.
constexpr unsigned MouseWheel = 0x020A;
constexpr unsigned MouseLast = 0x020A;

// Touch: wParam low word is the number of touch points; lParam is a touch input
// handle, read with GetTouchInputInfo and released with CloseTouchInputHandle (the
// touch functions of "user32.dll", see platform/Touch.h).
constexpr unsigned Touch = 0x0240;

// Messages numbered from here up are registered by name at run time.
constexpr unsigned FirstRegistered = 0xC000;
}  // namespace Msg

// wParam of Msg::Size.
namespace SizeKind {
constexpr unsigned Restored = 0;
constexpr unsigned Minimized = 1;
constexpr unsigned Maximized = 2;
}  // namespace SizeKind

// wParam of Msg::SysCommand (the low four bits are used by the system and must be
// masked off before comparing).
namespace SysCommandKind {
constexpr unsigned ScreenSave = 0xF140;
constexpr unsigned MonitorPower = 0xF170;
}  // namespace SysCommandKind

// wParam flags of the mouse messages.
namespace MouseKeyFlags {
constexpr unsigned LeftButton = 0x0001;
constexpr unsigned RightButton = 0x0002;
constexpr unsigned Shift = 0x0004;
constexpr unsigned Control = 0x0008;
constexpr unsigned MiddleButton = 0x0010;
}  // namespace MouseKeyFlags

// lParam bits of the key messages.
namespace KeyFlags {
constexpr std::uint32_t RepeatCountMask = 0x0000FFFF;  // always 1 here
constexpr std::uint32_t ScanCodeMask = 0x00FF0000;
constexpr std::uint32_t Extended = 0x01000000;
constexpr std::uint32_t AltDown = 0x20000000;          // context code: Alt was held
constexpr std::uint32_t WasDown = 0x40000000;          // previous state: an auto-repeat
constexpr std::uint32_t Released = 0x80000000;         // transition: key up
}  // namespace KeyFlags

constexpr int WheelDelta = 120;
constexpr std::uintptr_t NoUnicodeChar = 0xFFFF;

// Mouse messages that the platform made from a touch (mouse emulation) carry this
// signature in their extra info.
constexpr std::uintptr_t kMouseFromTouchMask = 0xFFFFFF00;
constexpr std::uintptr_t kMouseFromTouchSignature = 0xFF515700;

// ---------------------------------------------------------------------------------------
// Virtual-key numbers: the engine's key codes. Letters and digits are their upper-case
// ASCII codes ('A' = 0x41, '0' = 0x30).
namespace Vk {
constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int MiddleButton = 0x04;
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Clear = 0x0C;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;  // Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14;  // Caps Lock
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;  // Page Up
constexpr int Next = 0x22;   // Page Down
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Select = 0x29;
constexpr int Print = 0x2A;
constexpr int Execute = 0x2B;
constexpr int Snapshot = 0x2C;  // Print Screen
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Help = 0x2F;
constexpr int Key0 = 0x30;
constexpr int KeyA = 0x41;
constexpr int LeftWin = 0x5B;
constexpr int RightWin = 0x5C;
constexpr int Apps = 0x5D;
constexpr int Sleep = 0x5F;
constexpr int Numpad0 = 0x60;
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Separator = 0x6C;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70;  // F1 to F24 are consecutive
constexpr int NumLock = 0x90;
constexpr int Scroll = 0x91;
constexpr int LeftShift = 0xA0;
constexpr int RightShift = 0xA1;
constexpr int LeftControl = 0xA2;
constexpr int RightControl = 0xA3;
constexpr int LeftMenu = 0xA4;
constexpr int RightMenu = 0xA5;
constexpr int VolumeMute = 0xAD;
constexpr int VolumeDown = 0xAE;
constexpr int VolumeUp = 0xAF;
constexpr int MediaNextTrack = 0xB0;
constexpr int MediaPrevTrack = 0xB1;
constexpr int MediaStop = 0xB2;
constexpr int MediaPlayPause = 0xB3;
constexpr int Oem1 = 0xBA;       // ';:' on a US keyboard
constexpr int OemPlus = 0xBB;    // '=+'
constexpr int OemComma = 0xBC;   // ',<'
constexpr int OemMinus = 0xBD;   // '-_'
constexpr int OemPeriod = 0xBE;  // '.>'
constexpr int Oem2 = 0xBF;       // '/?'
constexpr int Oem3 = 0xC0;       // '`~'
constexpr int Oem4 = 0xDB;       // '[{'
constexpr int Oem5 = 0xDC;       // '\|'
constexpr int Oem6 = 0xDD;       // ']}'
constexpr int Oem7 = 0xDE;       // quote
constexpr int Oem102 = 0xE2;     // the extra key beside left Shift on ISO keyboards
}  // namespace Vk

// ---------------------------------------------------------------------------------------
// Packing helpers for the two parameters.
constexpr std::intptr_t MakeLParam(int low, int high)
{
    return static_cast<std::intptr_t>(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(low) & 0xFFFFu) | ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16)));
}
constexpr std::uintptr_t MakeWParam(int low, int high)
{
    return static_cast<std::uintptr_t>(
        (static_cast<std::uint32_t>(low) & 0xFFFFu) | ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16));
}
constexpr unsigned LowWord(std::uintptr_t v) { return static_cast<unsigned>(v & 0xFFFFu); }
constexpr unsigned HighWord(std::uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFFu); }
// The words read as signed 16-bit values (positions left of or above the client area).
constexpr int SignedLowWord(std::uintptr_t v) { return static_cast<std::int16_t>(LowWord(v)); }
constexpr int SignedHighWord(std::uintptr_t v) { return static_cast<std::int16_t>(HighWord(v)); }

}  // namespace Platform
