#include "tests/bot/Bot.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "Game/THotelGame.h"
#include "boardinghouse/BoardingHouseScreen.h"
#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "app/TMenuManager.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/WinServices.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "menus/MenuScreens.h"
#include "tests/app/AppTestSupport.h"
#include "tests/game/ScriptedGame.h"
#include "tests/game/TopMenu.h"
#include "tests/platform/SdlEvents.h"
#include "tests/support/Wait.h"

namespace Bot {

constexpr unsigned kClockStartMs = 1000;

// What stops a script: a wait that did not come true, or a failed step.
class Stopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop services with a clock that the run moves a frame at a time.
class BotServices : public Engine::WinServices {
public:
    unsigned GetTimeMs() override { return mNow.load(); }
    // The clock of frame n: n / 60 s after the start, to the millisecond.
    void SetFrame(long long frame) { mNow = kClockStartMs + static_cast<unsigned>(frame * 1000 / 60); }

private:
    std::atomic<unsigned> mNow{kClockStartMs};
};

namespace {

// The game's application as the scripted player runs it: updates of exactly 1/60 s,
// and the top screens noted in turn.
class BotApplication : public ScriptedApplication {
public:
    BotApplication() { mFixedFrameTime = 1.0f / 60.0f; }
};

}  // namespace

// The desktop main loop with the script in place of its run: the script's waits run
// the loop's passes one at a time.
class BotMainLoop : public Engine::WinMainLoop {
public:
    BotMainLoop(std::shared_ptr<BotServices> services, const std::function<void(Player&)>& script,
                const Options& options, Result& result)
        : mServices(std::move(services)), mScript(script), mOptions(options), mResult(result)
    {
    }

    void Run(int, char**) override
    {
        std::shared_ptr<Engine::AppBase> base = Engine::System::GetApplication();
        auto app = std::dynamic_pointer_cast<TApplication>(base);
        if (!app)
            return;
        // The flags of the platform hooks live as long as the process: each run starts
        // with none set.
        ClearRated();
        ClearNewsletter();
        ClearThirdFlag();
        Player player(*this, *app, mOptions);
        try {
            mScript(player);
            mResult.scriptDone = true;
        } catch (const Stopped& stop) {
            mResult.failure = stop.what();
        } catch (const std::exception& error) {
            mResult.failure = std::string("exception: ") + error.what();
        }
        mResult.quitByGame = app->IsQuitting();
        // The run ends as a quit ends it; a game that will not quit is made to.
        if (!app->IsQuitting())
            app->Quit();
        for (int frame = 0; !app->IsQuitting() && frame < mOptions.maxFrames; ++frame)
            Frame();
        if (!app->IsQuitting())
            app->Engine::AppBase::Quit();
    }

    // One pass of the desktop loop at the next frame's time.
    void Frame()
    {
        std::shared_ptr<Engine::AppBase> app = Engine::System::GetApplication();
        if (!app || app->IsQuitting())
            throw Stopped("the game quit");
        mServices->SetFrame(++mFrame);
        if (IsWindowed() && app->WantsFullscreen())
            SetWindowed(false);
        if (!IsWindowed() && !app->WantsFullscreen())
            SetWindowed(true);
        // The loader thread has the machine while it works, as in the real loop.
        if (app->IsLoadingResources())
            Engine::SleepMs(1);
        Step();
        NoteTop();
    }

    void NoteTop()
    {
        auto app = std::dynamic_pointer_cast<TApplication>(Engine::System::GetApplication());
        const std::string top = app ? TopMenuId(*app) : std::string();
        if (!mLastTop || *mLastTop != top)
            mResult.screens += (mResult.screens.empty() ? "" : " ") + (top.empty() ? std::string("-") : top);
        mLastTop = top;
    }

private:
    std::shared_ptr<BotServices> mServices;
    const std::function<void(Player&)>& mScript;
    const Options& mOptions;
    Result& mResult;
    long long mFrame = 0;
    std::optional<std::string> mLastTop;
};

namespace {

// The desktop system with the bot's clock and main loop.
class BotSystem : public AppTest::DesktopSystem {
public:
    BotSystem(const std::function<void(Player&)>& script, const Options& options, Result& result)
        : mScript(script), mOptions(options), mResult(result)
    {
    }

    void CreatePlatformServices() override
    {
        Engine::WinSystem::CreatePlatformServices();
        auto services = std::make_shared<BotServices>();
        mOSServices = services;
        mMainLoop = std::make_shared<BotMainLoop>(services, mScript, mOptions, mResult);
    }

private:
    const std::function<void(Player&)>& mScript;
    const Options& mOptions;
    Result& mResult;
};

// A temporary XDG_DATA_HOME for one run, under the one the test was given (or the
// system's temporary folder); the previous value comes back with the object's end,
// the folder goes with it.
class Home {
public:
    Home()
    {
        static int runs = 0;
        const char* base = std::getenv("XDG_DATA_HOME");
        if (base != nullptr)
            mPrevious = base;
        std::filesystem::path root =
            base != nullptr && *base != '\0' ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        mPath = root / ("bot-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
        ::setenv("XDG_DATA_HOME", mPath.c_str(), 1);
    }
    ~Home()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    void RestoreEnvironment()
    {
        if (mPrevious)
            ::setenv("XDG_DATA_HOME", mPrevious->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
    std::optional<std::string> mPrevious;
};

std::filesystem::path UserFolderOf(TApplication& app)
{
    return std::filesystem::path(Engine::WideToUtf8(Engine::GetRoamingAppDataFolder())) / app.GetCompanyName() /
           app.GetProductName();
}

}  // namespace

// ---- Player ----------------------------------------------------------------------------

Player::Player(BotMainLoop& loop, TApplication& app, const Options& options)
    : mLoop(loop), mApp(app), mOptions(options)
{
}

std::filesystem::path Player::UserFolder() const
{
    return UserFolderOf(mApp);
}

void Player::Step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        mLoop.Frame();
        ++mFrames;
    }
}

void Player::Until(const std::string& what, const std::function<bool()>& done)
{
    // The background loader runs on wall-clock time: how many frames pass until it is
    // done depends on how busy the machine is.
    int frames = 0;
    switch (TestWait::Frames(done, [] { return Engine::IsResourceLoaderBusy(); }, [this] { Step(); },
                             mOptions.maxFrames, &frames)) {
    case TestWait::FramesEnd::Done:
        return;
    case TestWait::FramesEnd::OutOfTime:
        Fail("waited " + std::to_string(TestWait::kLimit.count()) + " s for the background loader (and " +
             std::to_string(frames) + " frames) for " + what + "; stack: " + Stack());
    case TestWait::FramesEnd::OutOfFrames:
        Fail("waited " + std::to_string(frames) + " frames for " + what + "; stack: " + Stack());
    }
}

void Player::WaitForTop(const std::string& id)
{
    // The menu stack changes at once; the engine's screens follow in the next update, and
    // only then does the new top take the input.
    Until("the top menu " + id, [&] { return Top() == id && mApp.GetTopScreen() == TopMenu(); });
}

void Player::WaitForQuit()
{
    Until("the game to quit", [&] { return mApp.IsQuitting(); });
}

void Player::WaitUntilLoaded()
{
    Until("the end of loading", [&] {
        return !mApp.IsLoading() && !mApp.IsLoadingResources() && Top() != "ID_LOADING" &&
               mApp.GetTopScreen() == TopMenu();
    });
}

void Player::Fail(const std::string& why) const
{
    throw Stopped(why);
}

std::string Player::Top() const
{
    return TopMenuId(mApp);
}

std::string Player::Stack() const
{
    std::shared_ptr<TMenuManager> menus = mApp.GetMenuManager();
    return menus ? MenuStackText(*menus) : std::string();
}

std::shared_ptr<TMenuBase> Player::TopMenu() const
{
    std::shared_ptr<TMenuManager> menus = mApp.GetMenuManager();
    return menus ? menus->GetTopMenu() : nullptr;
}

std::shared_ptr<Engine::TButton> Player::FindButton(const std::string& name) const
{
    std::shared_ptr<TMenuBase> top = TopMenu();
    return top ? top->FindButton(name) : nullptr;
}

bool Player::IsShown(const std::string& name) const
{
    std::shared_ptr<Engine::TButton> button = FindButton(name);
    return button && button->IsVisible();
}

void Player::Press(const std::string& name)
{
    // Entry animations move a button for a while: it is pressed once it stays put.
    std::optional<Engine::TPoint<int>> last;
    std::shared_ptr<Engine::TButton> button;
    Until("the button " + name + " to stand on " + Top(), [&] {
        button = FindButton(name);
        if (!button || !button->IsVisible() || !button->IsEnabled() || !button->GetWidget() ||
            !button->GetWidget()->IsVisible()) {
            last.reset();
            return false;
        }
        const Engine::TPoint<int> at = button->GetWidget()->GetAbsPos();
        const bool still = last && *last == at;
        last = at;
        return still;
    });
    ClickOn(*button->GetWidget());
    Step();
}

void Player::ClickAt(float x, float y)
{
    ::ClickAt(x, y);
    Step();
}

void Player::PressAt(float x, float y, Uint8 button)
{
    MoveTo(x, y);
    const SDL_Point p = ToWindow(x, y);
    Push(SdlEvents::Button(WindowId(), SDL_MOUSEBUTTONDOWN, button, p.x, p.y));
    Step();
}

void Player::MoveTo(float x, float y)
{
    const SDL_Point p = ToWindow(x, y);
    Push(SdlEvents::Motion(WindowId(), p.x, p.y));
    Step();
}

void Player::ReleaseAt(float x, float y, Uint8 button)
{
    const SDL_Point p = ToWindow(x, y);
    const Uint32 id = WindowId();
    Push(SdlEvents::Motion(id, p.x, p.y));
    Push(SdlEvents::Button(id, SDL_MOUSEBUTTONUP, button, p.x, p.y));
    Step();
}

void Player::DragFromTo(float fromX, float fromY, float toX, float toY, int moves)
{
    PressAt(fromX, fromY);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves + 1);
        MoveTo(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    }
    ReleaseAt(toX, toY);
}

void Player::RightClickAt(float x, float y)
{
    PressAt(x, y, SDL_BUTTON_RIGHT);
    ReleaseAt(x, y, SDL_BUTTON_RIGHT);
}

void Player::Key(SDL_Keycode key)
{
    const Uint32 id = WindowId();
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
    Push(SdlEvents::Key(id, SDL_KEYDOWN, key, scancode));
    Push(SdlEvents::Key(id, SDL_KEYUP, key, scancode));
    Step();
}

void Player::Type(const std::string& text)
{
    // One character an event, as an input method delivers them.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        text.copy(event.text.text, std::min<std::size_t>(end - at, sizeof event.text.text - 1), at);
        Push(event);
        at = end;
    }
    Step();
}

void Player::CloseWindow()
{
    Push(SdlEvents::Window(WindowId(), SDL_WINDOWEVENT_CLOSE));
    Step();
}

std::string Player::Log() const
{
    return ReadText((UserFolder() / "log.txt").string());
}

std::vector<std::string> Player::MenuLines() const
{
    return MenuLinesOf(Log());
}

// ---- Run -------------------------------------------------------------------------------

std::vector<std::string> MenuLinesOf(const std::string& log)
{
    static const std::string marker = ":D: MENU ";
    std::vector<std::string> lines;
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at)) {
        at += marker.size();
        const std::size_t end = log.find('\n', at);
        lines.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return lines;
}

std::vector<std::string> Result::MenuLines() const
{
    return MenuLinesOf(log);
}

Result Run(const std::function<void(Player&)>& script, Options options)
{
    AppTest::UseTestEnvironment(true);
    ::setenv("MIREVEIL_NO_FRAME_PACING", "1", 0);
    Result result;
    auto home = std::make_shared<Home>();
    result.home = home;
    if (SelectAppInfo("Mireveil") == nullptr) {
        result.failure = "no game descriptor";
        home->RestoreEnvironment();
        return result;
    }
    ResetMenuRegistry();
    RegisterMenuScreens();
    THotelGame::RegisterGameMode();
    RegisterBoardingHouseScreen();
    Engine::RestartLogFiles();
    Engine::CSrand(options.seed);

    {
        BotSystem system(script, options, result);
        Engine::SetApplicationFactory([&] {
            auto app = std::make_shared<BotApplication>();
            if (!app->Init(app))
                return std::shared_ptr<Engine::AppBase>();
            result.userFolder = UserFolderOf(*app);
            std::filesystem::create_directories(result.userFolder);
            if (options.prepare)
                options.prepare(result.userFolder);
            return std::shared_ptr<Engine::AppBase>(app);
        });
        std::vector<std::string> arguments{"test_bot"};
        arguments.insert(arguments.end(), options.switches.begin(), options.switches.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        result.exitCode = system.Run(static_cast<int>(arguments.size()), argv.data(), 1);
        Engine::SetApplicationFactory(nullptr);
    }
    if (!result.userFolder.empty())
        result.log = ReadText((result.userFolder / "log.txt").string());
    ResetMenuRegistry();
    home->RestoreEnvironment();
    return result;
}

}  // namespace Bot
