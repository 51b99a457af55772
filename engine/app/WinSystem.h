#pragma once
// The platform's system object, the application factory that the game installs, and
// the error that ends the start-up cleanly.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/app/core/System.h"

namespace Engine {

// The desktop implementation: creates the operating-system services, input, cursors,
// main loop, music, sound and the renderer chosen on the command line.
class WinSystem : public System {
public:
    void CreatePlatformServices() override;
};

// The game's application factory: makes and sets up the application, or gives an
// empty reference when the set-up fails. The game installs it before the entry point
// hands over to RunSystem.
using ApplicationFactory = std::function<std::shared_ptr<AppBase>()>;
void SetApplicationFactory(ApplicationFactory factory);
// Runs the installed factory; empty when there is none.
std::shared_ptr<AppBase> CreateApplication();

// A problem that ends the start-up: the system object's run reports the message, shuts
// down what exists and returns the exit code.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& message, int exitCode = 1)
        : std::runtime_error(message), mExitCode(exitCode)
    {
    }
    int GetExitCode() const { return mExitCode; }

private:
    int mExitCode;
};

}  // namespace Engine
