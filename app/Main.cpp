// The program's entry point: finds the game named by game.ini, registers the menu
// screens and the game modes' screens and hands over to the engine's run.

#include <string>

#include "Game/THotelGame.h"
#include "app/TAppInfo.h"
#include "boardinghouse/BoardingHouseScreen.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/PakFile.h"
#include "menus/MenuScreens.h"
#include "platform/MessageBox.h"

namespace {

int ReportCorruptData()
{
    std::string caption = Engine::WideToUtf8(Engine::GetExecutableName());
    Engine::ShowMessageBox("Game data files were corrupted. Please reinstall the game.", caption.c_str(),
                           Platform::MessageBoxStyle::IconError, Platform::MessageBoxStyle::Ok);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Engine::SetCurrentDir(Engine::GetExecutableDir());
    Engine::PakInit(argc > 0 ? argv[0] : nullptr);

    std::string name;
    if (!ReadFirstLine(name, "game.ini"))
        return ReportCorruptData();
    TAppInfo* info = FindAppInfo(name);
    if (info == nullptr)
        return ReportCorruptData();
    SelectAppInfo(info->mName);
    // The screens of the layers above the application hand in their factories.
    RegisterMenuScreens();
    THotelGame::RegisterGameMode();
    RegisterBoardingHouseScreen();
    return Engine::RunSystem(argc, argv, info->mGameNumber);
}
