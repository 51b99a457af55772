/*
 * Checks how the engine picks a renderer from the command line and from which Direct3D libraries
 * the platform layer lets load, then the null renderer's fixed answers and the renderer lock. The
 * fixture copies the three renderer makers when it is built. Tests then hide libraries, register
 * fake exports or swap makers, and TearDown frees any held Direct3D library and undoes all of it,
 * so each test starts from the build's defaults. Choose turns a list of strings into argc/argv and
 * reduces the chosen renderer to its type number, which the tagged test renderers set to 9, 8 or
 * 1.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RecordingRenderer.h"
#include "Renderer/Renderer/DirectX/D3D9Renderer.h"
#include "Renderer/Renderer/DirectX8/D3D8Renderer.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "platform/Libraries.h"
#include "platform/d3d/D3DRecordingDevice.h"

using namespace RendererTest;
using Engine::DeviceRendererMakers;

namespace {

// Empty body; only its address matters, registered as each library's create export so a lookup of
// that name finds something.
void Proc() {}

// Renderers made by the test makers, told apart by their type answer.
class TaggedRenderer : public RecordingRenderer {
public:
    // The tag is what GetRendererType answers, so a test sees which maker ran without a real
    // device; 9, 8 and 1 stay apart from the null renderer's -1.
    explicit TaggedRenderer(int tag) : tag(tag) {}
    int GetRendererType() override { return tag; }
    int tag;
};

std::shared_ptr<Renderer> MakeD3D9() { return std::make_shared<TaggedRenderer>(9); }
std::shared_ptr<Renderer> MakeD3D8() { return std::make_shared<TaggedRenderer>(8); }
std::shared_ptr<Renderer> MakeGl() { return std::make_shared<TaggedRenderer>(1); }

class RendererChoiceTest : public ::testing::Test {
protected:
    // Freeing comes first so a library a test left loaded is released before the hidden flags are
    // cleared; the makers are put back from the copies taken at construction.
    void TearDown() override
    {
        Engine::FreeDirect3DLibrary();
        Platform::SetLibraryHidden("d3d9.dll", false);
        Platform::SetLibraryHidden("d3d8.dll", false);
        Platform::UseD3DRecordingDevices(false);
        DeviceRendererMakers::D3D9 = mD3D9;
        DeviceRendererMakers::D3D8 = mD3D8;
        DeviceRendererMakers::OpenGL = mOpenGL;
    }

    // Initialised when the fixture is constructed, before the test body swaps any maker, so these
    // hold the build's own makers for TearDown.
    const DeviceRendererMakers::Maker mD3D9 = DeviceRendererMakers::D3D9;
    const DeviceRendererMakers::Maker mD3D8 = DeviceRendererMakers::D3D8;
    const DeviceRendererMakers::Maker mOpenGL = DeviceRendererMakers::OpenGL;

    // A machine without either Direct3D library.
    static void HideDirect3D()
    {
        Platform::SetLibraryHidden("d3d9.dll", true);
        Platform::SetLibraryHidden("d3d8.dll", true);
    }

    static void ProvideDirect3D()
    {
        Platform::RegisterLibraryProc("d3d9.dll", "Direct3DCreate9", &Proc);
        Platform::RegisterLibraryProc("d3d8.dll", "Direct3DCreate8", &Proc);
        // With the makers replaced, a loadable library yields a TaggedRenderer instead of a real
        // Direct3D renderer.
        DeviceRendererMakers::D3D9 = &MakeD3D9;
        DeviceRendererMakers::D3D8 = &MakeD3D8;
        DeviceRendererMakers::OpenGL = &MakeGl;
    }

    // args is taken by value so data() gives writable char pointers; they point into args, which
    // outlives the ChooseRenderer call. argv holds no terminating null entry, only the count. A
    // null result maps to -100, apart from every tag and from -1.
    static int Choose(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        std::shared_ptr<Renderer> r = Engine::ChooseRenderer(int(argv.size()), argv.data());
        return r ? r->GetRendererType() : -100;
    }
};

}  // namespace

TEST_F(RendererChoiceTest, WithoutDirect3DTheDefaultIsTheNullRenderer)
{
    HideDirect3D();
    // The count is compared after the calls to show that failed loads leave nothing loaded, and
    // FreeDirect3DLibrary then reports false because nothing is held.
    const int before = Platform::LoadedLibraryCount();
    EXPECT_EQ(Choose({"game"}), -1);
    EXPECT_EQ(Choose({"game", "-dx9"}), -1);  // the library does not load: default
    EXPECT_EQ(Choose({"game", "-gl"}), 1);    // OpenGL needs no library: constructed only
    EXPECT_EQ(Engine::GetDirect3DLibrary(), nullptr);
    EXPECT_EQ(Platform::LoadedLibraryCount(), before);
    EXPECT_FALSE(Engine::FreeDirect3DLibrary());
}

TEST_F(RendererChoiceTest, FallbacksAreWarnedInTheLog)
{
    // A per-user folder of the test's own for the log files.
    const char* home = std::getenv("XDG_DATA_HOME");
    // The process id in the name keeps concurrent runs apart; removing the folder first drops a
    // log left by an earlier run with the same id.
    const std::filesystem::path folder = std::filesystem::path(home != nullptr ? home : "/tmp") /
                                         ("choice-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The folder path ends in a slash and the log is restarted so that log.txt is written inside
    // the new folder.
    Engine::SetAppDataFolder(Engine::Utf8ToWide(folder.string() + "/"));
    Engine::RestartLogFiles();

    HideDirect3D();
    EXPECT_EQ(Choose({"game", "-null_renderer"}), -1);  // asked for: no warning
    EXPECT_EQ(Choose({"game", "-dx9"}), -1);  // no "d3d9.dll" here

    // The log is read in full, the app data folder reset and the folder deleted before any check,
    // so a failed expectation still cleans up.
    std::ifstream in(folder / "log.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    Engine::SetAppDataFolder(L"");
    std::filesystem::remove_all(folder);
    // The explicit -null_renderer produces no line at all, while -dx9 warns twice: its library is
    // hidden, and the default then finds no device renderer either.
    EXPECT_EQ(log.find("-null_renderer"), std::string::npos) << log;
    EXPECT_NE(log.find(":W: The renderer of \"-dx9\" is not available; falling back to the default choice\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(":W: No device renderer is available: the null renderer runs the game and shows nothing\n"),
              std::string::npos)
        << log;
}

TEST_F(RendererChoiceTest, FirstExactSwitchDecides)
{
    ProvideDirect3D();
    struct Case {
        std::vector<std::string> args;
        int type;
    };
    // Traced by position: in -dx8 -gl the -dx8 comes first and gives 8; in -other -null_renderer
    // -dx8 the unknown switch is passed over and -null_renderer gives -1; a trailing space, upper
    // case or a shorter prefix never matches.
    const Case cases[] = {
        {{"game"}, 9},
        {{"game", "-null_renderer"}, -1},
        {{"game", "-gl"}, 1},
        {{"game", "-dx8", "-gl"}, 8},
        {{"game", "-dx9"}, 9},
        {{"game", "-other", "-null_renderer", "-dx8"}, -1},
        {{"game", "-gl ", "-GL", "-dx"}, 9},  // no exact switch: the default
        {{"-gl"}, 1},                         // the program path counts too
    };
    for (const Case& c : cases)
        EXPECT_EQ(Choose(c.args), c.type) << c.args.back();
}

TEST_F(RendererChoiceTest, TheDirect3DRenderersAreTheDefault)
{
    // The makers are the build's here, so the real renderer classes are told apart by dynamic
    // cast; any other renderer shows as its type number, and no renderer as none.
    auto kind = [](std::vector<std::string> args) -> std::string {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        std::shared_ptr<Renderer> r = Engine::ChooseRenderer(int(argv.size()), argv.data());
        if (std::dynamic_pointer_cast<Engine::D3D9Renderer>(r))
            return "Direct3D 9";
        if (std::dynamic_pointer_cast<Engine::D3D8Renderer>(r))
            return "Direct3D 8";
        return r ? std::to_string(r->GetRendererType()) : "none";
    };
    EXPECT_EQ(kind({"game"}), "Direct3D 9");
    EXPECT_EQ(kind({"game", "-dx8"}), "Direct3D 8");
    // With d3d9.dll hidden the default drops to Direct3D 8, and -dx9 ends there too through the
    // default choice.
    Platform::SetLibraryHidden("d3d9.dll", true);
    EXPECT_EQ(kind({"game"}), "Direct3D 8");
    EXPECT_EQ(kind({"game", "-dx9"}), "Direct3D 8");  // the default choice
}

TEST_F(RendererChoiceTest, DefaultTriesDirect3D9Then8)
{
    ProvideDirect3D();
    Platform::SetLibraryHidden("d3d9.dll", true);
    EXPECT_EQ(Choose({"game"}), 8);
    Platform::SetLibraryHidden("d3d8.dll", true);
    // With both libraries hidden the default reaches the null renderer and no Direct3D library
    // stays held.
    EXPECT_EQ(Choose({"game"}), -1);
    EXPECT_EQ(Engine::GetDirect3DLibrary(), nullptr);
    Platform::SetLibraryHidden("d3d9.dll", false);
    Platform::SetLibraryHidden("d3d8.dll", false);

    // A loadable library without its renderer in the build counts as missing.
    DeviceRendererMakers::D3D9 = nullptr;
    // The null D3D9 maker is skipped although d3d9.dll loads, so the default lands on 8; TearDown
    // restores the maker.
    EXPECT_EQ(Choose({"game"}), 8);
}

TEST_F(RendererChoiceTest, OneDirect3DLibraryAtATime)
{
    ProvideDirect3D();
    const int before = Platform::LoadedLibraryCount();
    std::shared_ptr<Renderer> first, second;
    Engine::CreateD3D9Renderer(first);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(Platform::GetProcAddress(Engine::GetDirect3DLibrary(), "Direct3DCreate9"), nullptr);
    Engine::CreateD3D8Renderer(second);
    ASSERT_NE(second, nullptr);
    // Only one library is counted after both renderers are made, and the held one now exports
    // Direct3DCreate8, so making the Direct3D 8 renderer replaced the Direct3D 9 library rather
    // than adding to it.
    EXPECT_EQ(Platform::LoadedLibraryCount(), before + 1);
    EXPECT_NE(Platform::GetProcAddress(Engine::GetDirect3DLibrary(), "Direct3DCreate8"), nullptr);
    // The first free releases the held library; the second finds none and returns false.
    EXPECT_TRUE(Engine::FreeDirect3DLibrary());
    EXPECT_FALSE(Engine::FreeDirect3DLibrary());
    EXPECT_EQ(Platform::LoadedLibraryCount(), before);
}

TEST(NullRendererTest, AnswersOfTheNullRenderer)
{
    Engine::NullRenderer r;
    // -1 is the value the choice tests above expect whenever the null renderer is chosen.
    EXPECT_EQ(r.GetRendererType(), -1);
    EXPECT_EQ(r.GetMaxTextureSize(), 2048);
    EXPECT_EQ(r.CreateTexture(), nullptr);
    EXPECT_TRUE(r.BeginFrame());
    EXPECT_TRUE(r.EndFrame());
    EXPECT_TRUE(r.Init(Engine::OsData(), 640, 480));
    EXPECT_TRUE(r.SetRenderTarget(nullptr));
    EXPECT_TRUE(r.SetTextureStage(7));
    EXPECT_EQ(r.GetScale(), Vector2(1, 1));
    EXPECT_EQ(r.GetSecondaryScale(), Vector2(1, 1));
    EXPECT_FALSE(r.IsFullscreen());
    EXPECT_FALSE(r.SupportsRenderTargets());
    EXPECT_TRUE(r.SupportsNonPowerOfTwo());
    EXPECT_EQ(r.GetClipRect(), FRect());
    EXPECT_EQ(r.GetClearColor(), 0xFFFFFFFFu);
    EXPECT_EQ(r.GetBlendColor(), 0xFFFFFFFFu);
    EXPECT_EQ(r.GetAlphaRef(), 255);
    EXPECT_EQ(r.GetFillMode(), 2);
    // Both getters return the same object, so view and world matrix are one.
    EXPECT_EQ(&r.GetViewMatrix(), &r.GetWorldMatrix());
    EXPECT_EQ(r.GetProjectionMatrix().m[5], 1.0f);
    EXPECT_EQ(r.GetFrameTextureBytes(), 0);
    r.FillRect(0, 0, 10, 10, 0xFFFFFFFF);  // draws nothing, and does not fail

    std::shared_ptr<Image> image = r.CreateImage();
    ASSERT_NE(image, nullptr);
    // A picture that does not read stays 1 x 1; one made to a size keeps it.
    EXPECT_TRUE(image->LoadFromFile("missing.png", ""));
    EXPECT_EQ(image->GetWidthInt(), 1);
    EXPECT_EQ(image->GetHeightInt(), 1);
    // A null pixel pointer is accepted and only the size is taken.
    EXPECT_TRUE(image->CreateFromPixels(64, 32, nullptr));
    EXPECT_EQ(image->GetWidthInt(), 64);
    EXPECT_EQ(image->GetHeightInt(), 32);
    EXPECT_TRUE(image->CreateRenderTarget(16, 8, 0));
    EXPECT_EQ(image->GetWidthInt(), 16);
    EXPECT_TRUE(image->IsLoaded());
    // The image counts as loaded while holding no texture, and applying it still succeeds.
    EXPECT_FALSE(image->HasTexture());
    EXPECT_TRUE(image->Apply(0));
    EXPECT_NE(r.CreateCombiner(), nullptr);

    std::shared_ptr<Image> placeholder = r.CreatePlaceholderImage();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsLoaded());
    // The placeholder is loaded but marked draw-disabled.
    EXPECT_TRUE(placeholder->IsDrawDisabled());
}

TEST(RendererLockTest, LocksTheProgramRendererForAScope)
{
    auto renderer = std::make_shared<RecordingRenderer>();
    {
        // While host lives, its renderer is the one RendererLock finds.
        TestHost host(renderer);
        {
            // Constructing the lock locks once; leaving the scope unlocks that same renderer, as
            // the count after the host's reset shows.
            Engine::RendererLock lock;
            EXPECT_EQ(renderer->locks, 1);
            EXPECT_EQ(renderer->unlocks, 0);
            host.renderer.reset();  // dropped meanwhile: the locked one is still unlocked
        }
        EXPECT_EQ(renderer->unlocks, 1);
    }
    Engine::RendererLock noRenderer;  // no renderer at all: nothing to do
}
