// The main window's icon: the picture in the archives first, then the application's
// icon value (an icon file on disk, or a resource number that gives no icon), and never
// a failure when neither is usable.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "engine/app/WindowIcon.h"
#include "engine/resources/PakFile.h"
#include "platform/Window.h"
#include "tests/resources/ArchiveFixtures.h"
#include "tests/resources/IconFileWriters.h"

namespace {

using Engine::EWindowIconSource;
using namespace IconTestFiles;

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint32_t> Pixels(const ImageLib::Image& image)
{
    return {image.mPixels, image.mPixels + std::size_t(image.mWidth) * image.mHeight};
}

std::intptr_t PathValue(const std::string& path)
{
    return reinterpret_cast<std::intptr_t>(path.c_str());
}

// The game's layout in a folder of its own: the data folder mounted as the archives'
// root, the executable's folder "game/", and an icon file beside it in "Games/".
class WindowIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::PakDeinit();
        ASSERT_TRUE(Engine::PakInit(nullptr));
        ASSERT_FALSE(mDir.Path().empty());
        std::filesystem::create_directories(mDir.Path() / "data");
        std::filesystem::create_directories(mDir.Path() / "game");
        ASSERT_TRUE(Engine::PakMount((mDir.Path() / "data").c_str(), nullptr, false));
        mExeDir = (mDir.Path() / "game").string();
    }
    void TearDown() override { Engine::PakDeinit(); }

    void WriteArchivePicture(const Bytes& bytes) { mDir.Write(std::string("data/") + Engine::kMainIconName, Text(bytes)); }
    void WriteIconFile(const Bytes& bytes) { mDir.Write("Games/Icon/Icon.ico", Text(bytes)); }

    ArchiveFixtures::TempDir mDir;
    std::string mExeDir;
    const std::string mIconPath = "../Games/Icon/Icon.ico";
};

TEST_F(WindowIconTest, TheArchivePictureComesFirst)
{
    WriteArchivePicture(ImageTestFiles::WritePngRgba(32, 32, Pattern(32, 32, 1)));
    WriteIconFile(WriteIco({{WriteIconBitmap(16, 16, Pattern(16, 16, 2)), 16, 16}}));
    for (std::intptr_t value : {std::intptr_t(101), PathValue(mIconPath)}) {
        Engine::WindowIcon icon = Engine::LoadWindowIcon(value, mExeDir);
        ASSERT_TRUE(icon.mImage);
        EXPECT_EQ(icon.mSource, EWindowIconSource::Archive);
        EXPECT_EQ(Pixels(*icon.mImage), Pattern(32, 32, 1));
    }
}

TEST_F(WindowIconTest, WithoutAUsableArchivePictureTheIconFileIsRead)
{
    WriteIconFile(WriteIco({{WriteIconBitmap(16, 16, Pattern(16, 16, 2)), 16, 16}}));
    const std::string absolute = (mDir.Path() / "Games/Icon/Icon.ico").string();
    const std::string backslashed = "..\\Games\\Icon\\Icon.ico";
    const Bytes damaged = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    const Bytes tooLarge = ImageTestFiles::WritePngRgba(300, 2, std::vector<std::uint32_t>(600, 0xFF00FF00));

    for (const Bytes* picture : {static_cast<const Bytes*>(nullptr), &damaged, &tooLarge}) {
        if (picture != nullptr)
            WriteArchivePicture(*picture);
        for (const std::string* path : {&mIconPath, &absolute, &backslashed}) {
            Engine::WindowIcon icon = Engine::LoadWindowIcon(PathValue(*path), mExeDir);
            ASSERT_TRUE(icon.mImage) << *path;
            EXPECT_EQ(icon.mSource, EWindowIconSource::IconFile);
            EXPECT_EQ(Pixels(*icon.mImage), Pattern(16, 16, 2));
        }
    }
}

TEST_F(WindowIconTest, NeitherGivesNoIcon)
{
    const std::string missing = "../Games/Icon/Missing.ico";
    const std::string empty;
    for (std::intptr_t value : {std::intptr_t(0), std::intptr_t(101), std::intptr_t(0x7FFF), PathValue(mIconPath),
                                PathValue(missing), PathValue(empty)}) {
        Engine::WindowIcon icon = Engine::LoadWindowIcon(value, mExeDir);
        EXPECT_FALSE(icon.mImage);
        EXPECT_EQ(icon.mSource, EWindowIconSource::None);
    }
    // A damaged icon file is no icon either.
    Bytes file = WriteIco({{WriteIconBitmap(16, 16, Pattern(16, 16, 2)), 16, 16}});
    file.resize(file.size() / 2);
    WriteIconFile(file);
    EXPECT_FALSE(Engine::LoadWindowIcon(PathValue(mIconPath), mExeDir).mImage);
}

// An application whose icon value the test chooses.
class IconApp : public AppTest::TestApp {
public:
    std::intptr_t mIcon = 101;
    std::intptr_t GetIconResource() override { return mIcon; }
};

TEST_F(WindowIconTest, TheWindowGetsTheIconOrKeepsItsOwn)
{
    AppTest::UseTestEnvironment(true);
    AppTest::TestSystem system;
    auto app = AppTest::MakeApp<IconApp>();
    ASSERT_TRUE(Platform::InitVideo());
    Platform::WindowHandle window = Platform::CreateMainWindow("Icon", 0, 0, 64, 64);
    ASSERT_NE(window, nullptr);

    // The icon file's path is absolute here: the executable is the test program.
    const std::string path = (mDir.Path() / "Games/Icon/Icon.ico").string();
    app->mIcon = PathValue(path);
    WriteIconFile({0, 0, 1, 0, 1, 0});  // a directory without its entry
    EXPECT_EQ(Engine::SetMainWindowIcon(window, *app), EWindowIconSource::None);
    WriteIconFile(WriteIco({{WriteIconBitmap(16, 16, Pattern(16, 16, 2)), 16, 16}}));
    EXPECT_EQ(Engine::SetMainWindowIcon(window, *app), EWindowIconSource::IconFile);
    WriteArchivePicture(ImageTestFiles::WritePngRgba(32, 32, Pattern(32, 32, 1)));
    EXPECT_EQ(Engine::SetMainWindowIcon(window, *app), EWindowIconSource::Archive);
    // Without a window there is nothing to set, and nothing fails.
    EXPECT_EQ(Engine::SetMainWindowIcon(nullptr, *app), EWindowIconSource::Archive);

    Platform::DestroyMainWindow(window);
    Platform::QuitVideo();
}

}  // namespace
