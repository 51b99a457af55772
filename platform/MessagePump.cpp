/*
 * Holds the main thread's queue, window procedures, registered message numbers and timers in one
 * function-local state. PeekMessage serves queued messages first. Only when the queue is empty
 * does it run the timers and then translate SDL events until one yields a message, so messages
 * already waiting are never overtaken by events. Timers fire only from that check, and each round
 * in which a timer fires also polls the desktop mode, turning a changed mode into a DisplayChange
 * broadcast. ForgetWindow drops a window's procedure, timers and queued messages together.
 */
#include "platform/MessagePump.h"

#include <SDL.h>

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "platform/EventTranslator.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace Platform {

namespace {

struct TimerRecord {
    WindowHandle window = nullptr;
    unsigned id = 0;
    unsigned period = 0;
    // Clock reading at the timer's start or last firing; each check measures the elapsed time from
    // it.
    std::uint32_t last = 0;
};

struct PumpState {
    std::deque<WindowMessage> queue;
    std::map<WindowHandle, WindowProcedure> procedures;
    std::map<std::string, unsigned> registered;
    unsigned nextRegistered = Msg::FirstRegistered;
    std::vector<TimerRecord> timers;
    // Empty unless a test sets one; Now then reads GetTimeMs.
    std::function<std::uint32_t()> clock;
    std::function<bool(int&, int&, int&)> desktopQuery;
    // Marks the stored width, height and bits as a reference: the first poll only records the
    // mode, and later polls compare against it.
    bool haveDesktop = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int desktopBits = 0;
    // One buffer reused for every event, cleared before each translation.
    std::vector<WindowMessage> translated;
};

PumpState& State()
{
    static PumpState state;
    return state;
}

std::uint32_t Now()
{
    PumpState& s = State();
    return s.clock ? s.clock() : GetTimeMs();
}

WindowMessage MakeMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    WindowMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Now();
    return m;
}

void PollDesktopMode()
{
    PumpState& s = State();
    int w = 0, h = 0, bits = 0;
    bool ok = s.desktopQuery ? s.desktopQuery(w, h, bits) : GetDesktopMode(w, h, bits);
    if (!ok)
        return;
    // Only a change from a recorded mode is broadcast; wParam carries the bits per pixel and
    // lParam packs width and height through MakeLParam.
    if (s.haveDesktop && (w != s.desktopWidth || h != s.desktopHeight || bits != s.desktopBits))
        BroadcastMessage(Msg::DisplayChange, static_cast<std::uintptr_t>(bits), MakeLParam(w, h));
    s.haveDesktop = true;
    s.desktopWidth = w;
    s.desktopHeight = h;
    s.desktopBits = bits;
}

void CheckTimers()
{
    PumpState& s = State();
    if (s.timers.empty())
        return;
    std::uint32_t now = Now();
    bool fired = false;
    // A timer fires at most once per check, however many periods have passed: with a 100 ms
    // period, a 350 ms gap posts one Timer and counting starts again from now. A period of 0 fires
    // on every check.
    for (TimerRecord& t : s.timers) {
        // Unsigned difference: correct across the wrap of the millisecond counter.
        if (now - t.last >= t.period) {
            t.last = now;
            s.queue.push_back(MakeMessage(t.window, Msg::Timer, t.id, 0));
            fired = true;
        }
    }
    if (fired)
        PollDesktopMode();
}

}  // namespace

void SetWindowProcedure(WindowHandle window, WindowProcedure procedure)
{
    PumpState& s = State();
    if (procedure)
        s.procedures[window] = std::move(procedure);
    else
        s.procedures.erase(window);
}

bool PeekMessage(WindowMessage& message)
{
    PumpState& s = State();
    if (s.queue.empty()) {
        CheckTimers();
        // Without SDL's event subsystem, only posted and timer messages come out.
        if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
            SDL_Event event;
            // Stops after the first event that yields messages, queuing all of that event's
            // messages together; events that yield none are consumed and skipped.
            while (s.queue.empty() && SDL_PollEvent(&event) != 0) {
                s.translated.clear();
                TheEventTranslator().Translate(event, s.translated);
                for (const WindowMessage& m : s.translated)
                    s.queue.push_back(m);
            }
        }
    }
    if (s.queue.empty())
        return false;
    message = s.queue.front();
    s.queue.pop_front();
    return true;
}

std::intptr_t DispatchMessage(const WindowMessage& message)
{
    PumpState& s = State();
    auto it = s.procedures.find(message.window);
    if (it == s.procedures.end())
        return DefWindowProc(message);
    // A copy: the procedure may replace or remove itself.
    WindowProcedure procedure = it->second;
    return procedure(message);
}

std::intptr_t DefWindowProc(const WindowMessage&)
{
    return 0;
}

void PostMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    State().queue.push_back(MakeMessage(window, message, wParam, lParam));
}

void BroadcastMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    PumpState& s = State();
    // Only windows with a procedure receive the message, each as its own queued copy stamped with
    // the current time.
    for (const auto& entry : s.procedures)
        s.queue.push_back(MakeMessage(entry.first, message, wParam, lParam));
}

unsigned RegisterWindowMessage(const std::string& name)
{
    if (name.empty())
        return 0;
    PumpState& s = State();
    auto it = s.registered.find(name);
    if (it != s.registered.end())
        return it->second;
    // Numbers are handed out in order of first registration and are not reused during the run.
    unsigned id = s.nextRegistered++;
    s.registered[name] = id;
    return id;
}

void SetTimer(WindowHandle window, unsigned id, unsigned periodMs)
{
    PumpState& s = State();
    for (TimerRecord& t : s.timers) {
        // An existing (window, id) pair is restarted in place, with the new period and counting
        // from now, rather than getting a second record.
        if (t.window == window && t.id == id) {
            t.period = periodMs;
            t.last = Now();
            return;
        }
    }
    TimerRecord t;
    t.window = window;
    t.id = id;
    t.period = periodMs;
    t.last = Now();
    s.timers.push_back(t);
    // The mode at the timer's start is the reference for later display changes.
    if (!s.haveDesktop)
        PollDesktopMode();
}

void KillTimer(WindowHandle window, unsigned id)
{
    PumpState& s = State();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->window == window && it->id == id) {
            s.timers.erase(it);
            return;
        }
    }
}

void ForgetWindow(WindowHandle window)
{
    PumpState& s = State();
    s.procedures.erase(window);
    for (auto it = s.timers.begin(); it != s.timers.end();)
        it = it->window == window ? s.timers.erase(it) : it + 1;
    for (auto it = s.queue.begin(); it != s.queue.end();)
        it = it->window == window ? s.queue.erase(it) : it + 1;
    // With no timers left the stored mode is dropped, so the next SetTimer records a fresh
    // reference instead of comparing against an old one.
    if (s.timers.empty())
        s.haveDesktop = false;
    // The translator no longer names a window that is going as its default.
    if (TheEventTranslator().GetDefaultWindow() == window)
        TheEventTranslator().SetDefaultWindow(nullptr);
}

void SetPumpClock(std::function<std::uint32_t()> clock)
{
    State().clock = std::move(clock);
}

void SetDesktopModeQuery(std::function<bool(int& width, int& height, int& bitsPerPixel)> query)
{
    State().desktopQuery = std::move(query);
}

}  // namespace Platform
