// The screenshot tour: the scripted player runs the game on a real window (under Xvfb,
// with the default renderer) from a first start through the menus, the map of endless
// play and the map, a cut-scene, the first stage of Level_00 to its summary, the
// boarding house with its shop open and a kind tried on, the in-game menu and the exit
// dialog, and writes a PNG of the game area at each of them into the folder it is
// given. scripts/screenshot-tour.sh builds and runs it; README.md says how.
//
//     screenshot_tour <folder> [renderer switch ...]
//
// It prints each picture's name with the screens on the menu stack, and at the end
// how often the loading screen was opened. A step that does not come within its time
// ends the tour with the reason and exit code 1; the pictures taken so far stay.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Game/THotelImpl.h"
#include "Renderer/Renderer/Image.h"
#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TBoardingHouseItemConfig.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "boardinghouse/TBoardingHouseImpl.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "menus/TMenuIntro.h"
#include "tests/bot/Bot.h"
#include "tests/bot/HotelScriptedPlayer.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"
#include "tests/game/ScriptedGame.h"

namespace {

namespace fs = std::filesystem;

// Frames for entry animations and fades to settle before a picture.
constexpr int kSettle = 40;

bool WritePng(const fs::path& file, int width, int height, const std::vector<std::uint32_t>& argb)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

class Tour {
public:
    Tour(Bot::Player& bot, fs::path folder) : mBot(bot), mFolder(std::move(folder)) {}

    // The game area as the last frame drew it (the application's back render target,
    // which Ctrl+Shift+S saves too).
    void Shot(const std::string& name, int settle = kSettle)
    {
        mBot.Step(settle);
        const std::shared_ptr<Engine::Image> target = mBot.App().GetBackRenderTarget();
        int width = 0;
        int height = 0;
        if (!target || !target->GetLoadedSize(&width, &height) || width <= 0 || height <= 0)
            mBot.Fail("no back render target to read " + name + " from (a renderer that draws is needed)");
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        if (!target->ReadPixels(pixels.data(), static_cast<int>(pixels.size() * 4)))
            mBot.Fail("the back render target cannot be read for " + name);
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", ++mCount);
        const std::string file = number + name + ".png";
        if (!WritePng(mFolder / file, width, height, pixels))
            mBot.Fail("cannot write " + (mFolder / file).string());
        std::cout << file << "  [" << mBot.Stack() << "]" << std::endl;
    }

    // The running boarding house, once its level object is built.
    std::shared_ptr<TBoardingHouseImpl> House() const
    {
        const std::shared_ptr<IGame> game = mBot.App().GetCurrentGame();
        return std::dynamic_pointer_cast<TBoardingHouseImpl>(game);
    }

    bool EndOfShiftShown(const std::shared_ptr<THotelImpl>& hotel) const
    {
        const std::shared_ptr<TGameBase> screen = hotel ? hotel->GetGameScreen() : nullptr;
        const std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
        const std::shared_ptr<Engine::Clip> clip = scene ? scene->FindClip("_root.EndOfShift") : nullptr;
        return clip && clip->IsVisible();
    }

    void Run()
    {
        // A first start: the loading screen over the intro, the title slide, the name
        // and the difficulty.
        mBot.Until("the loading screen", [&] { return mBot.Top() == "ID_LOADING"; });
        Shot("loading", 3);
        mBot.WaitUntilLoaded();
        Bot::SkipTheIntro(mBot);
        Shot("intro-title-slide", 45);
        mBot.Until("the first profile's name", [&] { return mBot.Top() == "ID_CREATE_PROFILE"; });
        mBot.Step(kSettle);
        mBot.Type("Tourist");
        Shot("first-start-name", 5);
        mBot.Press("CreateButton");
        mBot.WaitForTop("ID_CHOOSE_DIFFICULTY_DIALOG");
        Shot("first-start-difficulty");
        mBot.Press("NormalButton");
        mBot.Until("the main menu ready", [&] { return Bot::MainMenuReady(mBot); });
        Shot("main-menu");

        mBot.Press("SettingsButton");
        mBot.WaitForTop("ID_SETTINGS_DIALOG");
        Shot("settings");
        mBot.Press("CancelButton");
        mBot.Until("the main menu again", [&] { return Bot::MainMenuReady(mBot); });

        mBot.Press("ProfileButton");
        mBot.WaitForTop("ID_CHOOSE_PROFILE");
        mBot.WaitUntilLoaded();
        Shot("profile-chooser");
        mBot.Press("BackButton");
        mBot.Until("the main menu again", [&] { return Bot::MainMenuReady(mBot); });

        // The map of endless play: the levels alone, without the row of stages.
        mBot.Press("NewEndlessButton");
        mBot.WaitForTop("ID_SELECT_LEVEL");
        mBot.WaitUntilLoaded();
        mBot.WaitForTop("ID_SELECT_LEVEL");
        Shot("map-endless", 60);
        mBot.Press("BackButton");
        mBot.Until("the main menu again", [&] { return Bot::MainMenuReady(mBot); });

        // The map, the stage's cut-scene and its briefing.
        mBot.Press("NewGameButton");
        mBot.WaitForTop("ID_SELECT_LEVEL");
        mBot.WaitUntilLoaded();
        mBot.WaitForTop("ID_SELECT_LEVEL");
        Shot("map", 60);
        mBot.Press("PlayButton");
        mBot.Until("the cut-scene", [&] { return mBot.Top() == "ID_CUTSCENE" || mBot.Top() == "ID_BREIFING"; });
        if (mBot.Top() == "ID_CUTSCENE") {
            mBot.WaitUntilLoaded();
            mBot.WaitForTop("ID_CUTSCENE");
            Shot("cutscene-slide", 90);
            mBot.Press("SkipButton");
        }
        mBot.WaitForTop("ID_BREIFING");
        const std::shared_ptr<THotelImpl> hotel = Bot::RunningHotel(mBot);
        if (!hotel)
            mBot.Fail("the briefing is not over a hotel stage");
        Shot("briefing");

        // Level_00 stage 0: the tutorial's question, play, the in-game menu, the end of
        // the shift and the summary.
        mBot.Press("PlayButton");
        mBot.Until("the tutorial's question", [&] { return mBot.Top() == "ID_SKIP_TUTORIAL_DIALOG"; });
        Shot("tutorial-question");
        Bot::HotelScriptedPlayer player(mBot, Bot::HotelScriptedPlayer::Style::Diligent);
        player.PlayFor(hotel, 60 * 8);
        Shot("play-tutorial", 1);
        mBot.Until("the tutorial's end", [&] {
            const std::shared_ptr<TTutorial> tutorial = hotel->GetTutorial();
            if (tutorial && tutorial->IsFinished())
                return true;
            player.PlayFor(hotel, 1);
            return false;
        });
        player.PlayFor(hotel, 60 * 40);
        Shot("play", 1);
        // A click on a station: its numbered marker at the station's top-right corner.
        if (const std::shared_ptr<Engine::TButton> book = mBot.FindButton("BookDef"); book && book->GetWidget()) {
            Engine::Widget& widget = *book->GetWidget();
            const Engine::TPoint<int> corner = widget.GetAbsPos();
            mBot.ClickAt(static_cast<float>(corner.mX + widget.GetWidth() / 2),
                         static_cast<float>(corner.mY + widget.GetHeight() * 3 / 4));
            Shot("play-station-marker", 1);
        }

        mBot.Escape();
        mBot.WaitForTop("ID_IN_GAME");
        Shot("in-game-menu");
        mBot.Press("ResumeButton");
        mBot.WaitForTop("ID_HOTEL_GAME");

        mBot.Until("the end of the shift", [&] {
            if (EndOfShiftShown(hotel) || mBot.Top() == "ID_SUMMARY")
                return true;
            player.PlayFor(hotel, 10);
            return false;
        });
        if (EndOfShiftShown(hotel)) {
            Shot("end-of-shift", 1);
            player.PlayFor(hotel, 60 * 15);
            if (EndOfShiftShown(hotel))
                Shot("end-of-shift-clean-up", 1);
        }
        player.PlayStage(hotel);
        Shot("summary", 90);

        // The boarding house: the summary's way there when enough stars are counted,
        // else its registry row with the stars given.
        player.Continue();
        mBot.Until("the boarding house or the map", [&] {
            const std::string top = mBot.Top();
            return top == "ID_BOARDING_HOUSE_GAME" || top == "ID_SELECT_LEVEL" || top == "ID_SKIP_TUTORIAL_DIALOG";
        });
        if (mBot.Top() == "ID_SELECT_LEVEL") {
            std::cout << "(the summary led to the map: the boarding house is opened from its registry row)"
                      << std::endl;
            if (auto profile =
                    std::dynamic_pointer_cast<TGameProfile>(mBot.App().GetProfileManager()->GetCurrentProfile()))
                profile->SetSpecialPoints(12);
            mBot.App().GetMenuManager()->SwitchToById("ID_BOARDING_HOUSE_GAME");
        }
        mBot.Until("the house or its tutorial question", [&] {
            return mBot.Top() == "ID_BOARDING_HOUSE_GAME" || mBot.Top() == "ID_SKIP_TUTORIAL_DIALOG";
        });
        mBot.WaitUntilLoaded();
        if (mBot.Top() == "ID_SKIP_TUTORIAL_DIALOG")
            mBot.Press("NoButton");
        mBot.WaitForTop("ID_BOARDING_HOUSE_GAME");
        mBot.Until("the house set up", [&] { return House() != nullptr; });
        Shot("boarding-house", 60);
        mBot.Press("ItemLampButton");
        mBot.Until("the lamp's kinds", [&] { return mBot.IsShown("ItemLampKind00Button"); });
        const std::shared_ptr<Engine::TButton> kind = mBot.FindButton("ItemLampKind00Button");
        mBot.Step(kSettle);
        const Engine::TPoint<float> middle = MiddleOf(*kind->GetWidget());
        mBot.MoveTo(middle.mX, middle.mY);
        Shot("boarding-house-shop");
        // A click on a kind buys it (the buy button is the touch screen's).
        mBot.Press("ItemLampKind00Button");
        mBot.Until("the lamp bought", [&] { return House()->GetItems().front()->mConfig->GetLevel() >= 0; });
        mBot.Step(kSettle);
        if (mBot.IsShown("BackButton") && mBot.FindButton("BackButton")->IsEnabled())
            mBot.Press("BackButton");
        Shot("boarding-house-bought-lamp", 120);

        // The exit dialog from the close box, then the quit it answers.
        mBot.CloseWindow();
        mBot.WaitForTop("ID_EXIT_DIALOG");
        Shot("exit-dialog");
        mBot.Press("YesButton");
        mBot.WaitForQuit();
    }

private:
    Bot::Player& mBot;
    fs::path mFolder;
    int mCount = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <folder> [renderer switch ...]\n";
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        std::cerr << "cannot make " << folder << ": " << error.message() << "\n";
        return 1;
    }
    // A real window on the display, no sound card needed.
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    Bot::Options options;
    options.switches.clear();
    for (int i = 2; i < argc; ++i)
        options.switches.emplace_back(argv[i]);
    // Each wait may take five minutes of game time (a whole shift runs in one).
    options.maxFrames = 60 * 60 * 5;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) { Tour(bot, folder).Run(); }, options);

    int loadingScreens = 0;
    for (const std::string& line : run.MenuLines())
        if (line.rfind("id=ID_LOADING;action=enter", 0) == 0)
            ++loadingScreens;
    std::cout << "screens: " << run.screens << "\n";
    std::cout << "loading screens opened: " << loadingScreens << "\n";
    if (!run.Finished()) {
        std::cerr << "the tour stopped: " << run.failure << "\n";
        std::ofstream(folder / "log.txt") << run.log;
        return 1;
    }
    std::ofstream(folder / "log.txt") << run.log;
    std::cout << "pictures in " << folder.string() << "\n";
    return 0;
}
