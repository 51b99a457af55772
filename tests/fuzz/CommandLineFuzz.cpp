// Fuzz target: the command line. The input is split at its zero bytes into arguments
// (the program path first); they go to the renderer choice and the application's
// switches as the program hands them on, and joined into the process's command text
// to the command-text parser (switches, cutscene and scene requests).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "engine/app/AppBase.h"
#include "engine/widgets/Widget.h"
#include "platform/CommandLine.h"

namespace {

class CommandLineApp : public Engine::AppBase {
public:
    void LoadPropertiesFiles() override {}
    void OnStartupLoad() override {}
    void OnStartupDone() override {}
    void GetGamesFolder(std::string& folder) override { folder = "Games"; }
    void GetWindowTitle(std::wstring& title) override { title = L"Fuzz"; }
    void GetAtlasTextureFolder(std::string& folder) override { folder = "properties/atlases/textures"; }
    void GetAtlasFolder(std::string& folder) override { folder = "properties/atlases"; }
    void OnLoadingFinished() override {}
    std::shared_ptr<Engine::Widget> CreateLoadingScreen(bool) override { return nullptr; }
    void GetTitleResourceGroups(NameList&, NameList&) override {}
    void GetGameResourceGroups(NameList&, NameList&) override {}
    void HandleCommandSwitch(const std::string& name, const std::string& value) override
    {
        // A switch is never empty (a quoted one may hold spaces).
        if (name.empty())
            __builtin_trap();
        mSwitchBytes += name.size() + value.size();
    }

    std::string mText;
    std::size_t mSwitchBytes = 0;

protected:
    std::string GetProcessCommandLine() override { return mText; }
};

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{"/games/Mireveil"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < 256; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    if (!Engine::ChooseRenderer(argc, argv.data()))
        __builtin_trap();
    Engine::FreeDirect3DLibrary();

    auto app = std::make_shared<CommandLineApp>();
    app->InitDefaults(app);
    if (!app->HandleCommandLine(argc, argv.data()))
        __builtin_trap();
    const std::string& language = app->GetLanguageOverride();
    if (!language.empty() && (language.size() != 2 || !IsLetter(language[0]) || !IsLetter(language[1])))
        __builtin_trap();
    app->mText = Platform::JoinCommandLine(argc, argv.data());
    app->ParseCommandLine();
    if (app->mSwitchBytes > app->mText.size())
        __builtin_trap();
    return 0;
}
