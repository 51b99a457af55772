#pragma once
// The scripted player: the game's real application run in this process, headless, on
// the packed sample archives beside the test (Game.pak, Game_en.pak, Game_sound.pak,
// Game_music.pak, game.ini), with the null renderer and SDL's dummy drivers, a fresh
// per-user folder under a temporary XDG_DATA_HOME, the engine-owned generator seeded,
// a clock that moves 1/60 s a frame and updates of exactly 1/60 s. The script runs in
// the main loop's place: each of its waits runs whole frames of the real loop until
// what it waits for holds; its input goes in as SDL events, as a player's would.
//
//     const Bot::Result run = Bot::Run([](Bot::Player& bot) {
//         bot.WaitForTop("ID_INTRO");
//         bot.WaitUntilLoaded();
//         bot.Press("SkipButton");
//         bot.WaitForTop("ID_MAIN");
//     });
//     EXPECT_TRUE(run.Finished()) << run.failure;
//
// A wait that does not come true within its frame budget stops the script with the
// reason in Result::failure; the run then ends as a quit would. Frames while the
// background loader works do not count: the loader runs on wall-clock time, so a wait
// for it is bounded by a wall-clock limit (a minute) instead.

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScriptedApplication;
class TApplication;
class TMenuBase;

namespace Engine {
class TButton;
}

namespace Bot {

class BotMainLoop;

struct Options {
    // The command line after the program's name.
    std::vector<std::string> switches{"-null_renderer"};
    // The seed of the engine-owned generator.
    unsigned seed = 1;
    // The frames a wait may take before the script is stopped: a minute of game time
    // (frames while the background loader works aside).
    int maxFrames = 60 * 60;
    // Runs before the game starts with the run's per-user folder (made, empty), for
    // files a test puts there (profiles, settings).
    std::function<void(const std::filesystem::path& userFolder)> prepare;
};

class Player {
public:
    Player(BotMainLoop& loop, TApplication& app, const Options& options);

    TApplication& App() const { return mApp; }
    // Frames run so far.
    int Frames() const { return mFrames; }
    // The run's per-user folder (profiles, settings, log.txt).
    std::filesystem::path UserFolder() const;

    // ---- Time ------------------------------------------------------------------------
    // Runs frames of the main loop.
    void Step(int frames = 1);
    // Runs frames until `done` holds (checked before each frame); stops the script,
    // naming `what`, when it does not within the frame budget (or, while the
    // background loader works, within a minute).
    void Until(const std::string& what, const std::function<bool()>& done);
    // Until the menu is on top of the menu stack and of the engine's screens (so that
    // it takes the input).
    void WaitForTop(const std::string& id);
    // Until the game quits of itself.
    void WaitForQuit();
    // Until the game's resource groups have loaded and the loading screen is gone.
    void WaitUntilLoaded();
    // Stops the script with the reason.
    [[noreturn]] void Fail(const std::string& why) const;

    // ---- The menus -------------------------------------------------------------------
    // The id of the top screen or dialog ("" without one).
    std::string Top() const;
    // The ids of the menu stack, bottom first, dialogs marked with a '*'.
    std::string Stack() const;
    std::shared_ptr<TMenuBase> TopMenu() const;
    template <class T>
    std::shared_ptr<T> TopMenuAs() const
    {
        return std::dynamic_pointer_cast<T>(TopMenu());
    }
    // The top menu's button of that name; empty without it.
    std::shared_ptr<Engine::TButton> FindButton(const std::string& name) const;
    // Whether the top menu's button is shown (itself and its clip's ancestors).
    bool IsShown(const std::string& name) const;

    // ---- Input -----------------------------------------------------------------------
    // Waits until the top menu's button stands (shown, enabled, its widget still since
    // the last frame), then presses and releases the pointer at its middle and runs
    // the frame that handles it.
    void Press(const std::string& name);
    // Presses and releases the pointer at a game position, then runs a frame.
    void ClickAt(float x, float y);
    // The pointer at game positions, as SDL mouse events of the game's window: each
    // runs the frame that handles it. A press moves the pointer there first (so that
    // what hovering marks is marked), a move with a button held is a drag.
    void PressAt(float x, float y, Uint8 button = SDL_BUTTON_LEFT);
    void MoveTo(float x, float y);
    void ReleaseAt(float x, float y, Uint8 button = SDL_BUTTON_LEFT);
    // A left press at `from`, `moves` moves evenly on the way and a release at `to`.
    void DragFromTo(float fromX, float fromY, float toX, float toY, int moves = 4);
    void RightClickAt(float x, float y);
    // Presses and releases a key, then runs a frame.
    void Key(SDL_Keycode key);
    void Escape() { Key(SDLK_ESCAPE); }
    void Enter() { Key(SDLK_RETURN); }
    // Types UTF-8 text as text input, then runs a frame.
    void Type(const std::string& text);
    // Asks the window to close (its close box), then runs a frame.
    void CloseWindow();

    // ---- The log ---------------------------------------------------------------------
    // log.txt of the run so far.
    std::string Log() const;
    // The run's "MENU" lines so far, each as the text after "MENU ".
    std::vector<std::string> MenuLines() const;

private:
    BotMainLoop& mLoop;
    TApplication& mApp;
    const Options& mOptions;
    int mFrames = 0;
};

struct Result {
    int exitCode = -1;
    // The script ran to its end.
    bool scriptDone = false;
    // The game was quitting when the script ended (a quit it asked for itself).
    bool quitByGame = false;
    // Why the script stopped early.
    std::string failure;
    // The top screens in turn, for failure messages.
    std::string screens;
    std::string log;
    std::filesystem::path userFolder;
    // The temporary XDG_DATA_HOME, removed with the last copy of the result.
    std::shared_ptr<void> home;

    bool Finished() const { return scriptDone && failure.empty(); }
    // The "MENU" lines of the run, each as the text after "MENU ".
    std::vector<std::string> MenuLines() const;
};

// Runs the game with the script in the main loop's place. After the script the game
// quits, unless it already does.
Result Run(const std::function<void(Player&)>& script, Options options = Options());

// The "MENU" lines of a log text, each as the text after "MENU ".
std::vector<std::string> MenuLinesOf(const std::string& log);

}  // namespace Bot
