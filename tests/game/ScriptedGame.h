#pragma once
// What the in-process runs of the game share, on a real display or headless: the
// game's application with a script run after each update, SDL events pushed to the
// game's window at game positions, a click on a widget's middle, a watchdog that ends
// a run that hangs, and the reading of a file the run wrote.

#include <SDL2/SDL.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/TApplication.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/Widget.h"
#include "tests/platform/SdlEvents.h"

// The game's application with a script run after every update. With a fixed frame
// time set, every update gets that time whatever the clock says.
class ScriptedApplication : public TApplication {
public:
    void Update(float frameTime) override
    {
        TApplication::Update(mFixedFrameTime > 0.0f ? mFixedFrameTime : frameTime);
        if (mScript)
            mScript(mFrame++);
    }
    std::function<void(int)> mScript;
    int mFrame = 0;
    float mFixedFrameTime = 0.0f;
};

inline Uint32 WindowId()
{
    auto loop = std::dynamic_pointer_cast<Engine::WinMainLoop>(Engine::System::GetMainLoop());
    return loop ? SDL_GetWindowID(loop->GetWindow()) : 0;
}

inline void Push(SDL_Event event)
{
    SDL_PushEvent(&event);
}

// The window pixel of a game position.
inline SDL_Point ToWindow(float x, float y)
{
    std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
    Engine::DRect vp = zoom->GetViewport();
    Engine::DRect v = zoom->GetVisibleArea();
    return SDL_Point{static_cast<int>((x - v.x) / v.width * vp.width + vp.x + 0.5),
                     static_cast<int>((y - v.y) / v.height * vp.height + vp.y + 0.5)};
}

// The game position of a widget's middle: the middle of its pixels, so that a widget
// one pixel wide is hit too.
inline Engine::TPoint<float> MiddleOf(Engine::Widget& widget)
{
    const Engine::TPoint<int> at = widget.GetAbsPos();
    return Engine::TPoint<float>(at.mX + (widget.GetWidth() - 1) / 2.0f, at.mY + (widget.GetHeight() - 1) / 2.0f);
}

// A left press and release at a game position, the pointer moved there first.
inline void ClickAt(float x, float y)
{
    const SDL_Point p = ToWindow(x, y);
    const Uint32 id = WindowId();
    Push(SdlEvents::Motion(id, p.x, p.y));
    Push(SdlEvents::Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, p.x, p.y));
    Push(SdlEvents::Button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, p.x, p.y));
}

// A left click at the middle of a widget.
inline void ClickOn(Engine::Widget& widget)
{
    const Engine::TPoint<float> middle = MiddleOf(widget);
    ClickAt(middle.mX, middle.mY);
}

// An SDL timer callback: sets the flag and asks the run to end.
inline Uint32 Watchdog(Uint32, void* flag)
{
    *static_cast<std::atomic<bool>*>(flag) = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

// A whole file; empty when it can't be read.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
