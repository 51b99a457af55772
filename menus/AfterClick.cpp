/*
 * Wraps the work in a command that holds the application only weakly, so a queued click action
 * runs only if the application still exists when the command queue reaches it.
 */
#include "menus/AfterClick.h"

#include <memory>

#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "engine/scene/Commands.h"

void RunInNextUpdate(TMenuBase& screen, std::function<void(TApplication&)> work)
{
    std::shared_ptr<TApplication> app = screen.GetApplication();
    std::shared_ptr<Engine::TCommandManager> commands = app ? app->GetCommandManager() : nullptr;
    if (!commands)
        return;
    // The command takes no ownership: if the application is destroyed before the next update, the
    // work is skipped.
    std::weak_ptr<TApplication> weak = app;
    commands->AddCommand(
        [weak, work = std::move(work)] {
            if (std::shared_ptr<TApplication> a = weak.lock())
                work(*a);
        },
        0.0f, 0.0f);
}
