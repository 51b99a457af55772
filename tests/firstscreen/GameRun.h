#pragma once
// A running game on a real X display, driven by SDL events pushed from a script that
// runs after each of the application's updates.

#include <SDL.h>

#include <functional>
#include <memory>

#include "app/TApplication.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/Widget.h"
#include "tests/platform/SdlEvents.h"


// The game's application with a script run after every update.
class ScriptedApplication : public TApplication {
public:
    void Update(float frameTime) override
    {
        TApplication::Update(frameTime);
        if (mScript)
            mScript(mFrame++);
    }
    std::function<void(int)> mScript;
    int mFrame = 0;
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

// A left click at the middle of a widget.
inline void ClickOn(Engine::Widget& widget)
{
    const Engine::TPoint<int> at = widget.GetAbsPos();
    SDL_Point p = ToWindow(at.mX + widget.GetWidth() / 2.0f, at.mY + widget.GetHeight() / 2.0f);
    const Uint32 id = WindowId();
    Push(SdlEvents::Motion(id, p.x, p.y));
    Push(SdlEvents::Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, p.x, p.y));
    Push(SdlEvents::Button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, p.x, p.y));
}

inline Uint32 Watchdog(Uint32, void* flag)
{
    *static_cast<std::atomic<bool>*>(flag) = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}
