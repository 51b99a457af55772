/*
 * Tests for the desktop platform services: language detection from archive names, process and
 * environment facts, buffer allocation on two threads, folder helpers, the roaming data folder,
 * URL and e-mail hand-off, and message boxes. DataFolderTest supplies a folder (mFolder, PathOf)
 * that the tests write files into. Tests that change the working directory or environment
 * variables put them back before returning. HandOffTest swaps the URL launcher for a recorder, so
 * nothing is really opened, and restores the previous launcher in TearDown.
 */
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/WinServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "DataFolderFixture.h"
#include "platform/Libraries.h"
#include "platform/ShellOpen.h"

namespace {

using Engine::WinServices;

// Only names of the form Game_<code>.pak count, and the first code other than en wins. The match
// ignores the case of the stem and extension, but the code keeps its own case: "game_PL.PAK" gives
// "PL". Names with an extra suffix, a prefix or another extension are ignored, as are Game_music
// and Game_sound. With nothing found, the answer is en.
TEST(WinServicesLanguage, FirstNonEnglishArchiveWinsElseEnglish)
{
    struct Case {
        std::vector<std::string> names;
        std::string language;
    } cases[] = {
        {{"Game_en.pak", "Game_fr.pak"}, "fr"},
        {{"Game_fr.pak", "Game_de.pak"}, "fr"},
        {{"Game.pak", "Game_en.pak", "Game_music.pak", "Game_sound.pak"}, "en"},
        {{"game_PL.PAK"}, "PL"},
        {{"Game_de.pak.bak", "XGame_de.pak", "Game_de.zip"}, "en"},
        {{}, "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinServices::LanguageFromFileNames(c.names), c.language);
}

class WinServicesTest : public DataFolderTest {};

TEST_F(WinServicesTest, LanguageComesFromTheCurrentFolderOnceForTheRun)
{
    // The archives go into the fixture folder, and the working directory moves there, because
    // detection reads the current folder.
    for (const char* name : {"Game_en.pak", "Game_fr.pak", "Game.pak"})
        std::ofstream(PathOf(name)) << "x";
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    WinServices services;
    EXPECT_EQ(services.GetLanguage(), "fr");
    std::filesystem::remove(mFolder / "Game_fr.pak");
    std::ofstream(PathOf("Game_it.pak")) << "x";
    // The language is read once per services object: removing Game_fr.pak and adding Game_it.pak
    // still leaves "fr".
    EXPECT_EQ(services.GetLanguage(), "fr");
    EXPECT_EQ(services.GetLanguages(), std::vector<std::string>{"fr"});
    std::filesystem::current_path(cwd);
}

TEST_F(WinServicesTest, ProcessFactsAndSmallServices)
{
    WinServices services;
    // A 600-character value checks that long values come back whole.
    std::string long600(600, 'v');
    setenv("MV_TEST_LONG", long600.c_str(), 1);
    std::string value = "x";
    EXPECT_TRUE(services.GetEnvironmentVariable("MV_TEST_LONG", value));
    EXPECT_EQ(value, long600);
    unsetenv("MV_TEST_LONG");
    // For an unset variable the call fails and empties the output string.
    EXPECT_FALSE(services.GetEnvironmentVariable("MV_TEST_LONG", value));
    EXPECT_TRUE(value.empty());

    EXPECT_EQ(services.GetProcessId(), static_cast<unsigned>(getpid()));
    std::wstring module = services.GetModulePath();
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module.front(), L'/');
    // The module path is absolute and equals the executable's folder joined to its name with '/'.
    EXPECT_EQ(Engine::GetExecutableDir() + L"/" + Engine::GetExecutableName(), module);

    services.SetStoredString("de");
    EXPECT_EQ(services.GetStoredString(), "de");
    // On the desktop, the device kind and platform value are 0, and the platform callback is never
    // run.
    EXPECT_EQ(services.GetDeviceKind(), 0);
    EXPECT_FALSE(services.SkipsFirstLoadResourceGroups());
    EXPECT_EQ(services.GetPlatformValue(), 0);
    bool called = false;
    services.RunPlatformCallback([&] { called = true; });
    EXPECT_FALSE(called);

    // Asking for the locale name leaves the process locale at "C".
    services.GetLocaleName();
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");

    // Screen size is only checked under SDL's dummy video driver.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) {
        EXPECT_GT(services.GetScreenWidth(), 0);  // asked before any window exists
        EXPECT_GT(services.GetScreenHeight(), 0);
    }

    // GetTimeMs counts milliseconds, so at least 2 must pass across Sleep(2).
    unsigned before = services.GetTimeMs();
    services.Sleep(2);
    EXPECT_GE(services.GetTimeMs() - before, 2u);
}

TEST_F(WinServicesTest, AllocateBufferNeverWaitsWithoutAReleasingApplication)
{
    auto services = std::make_shared<WinServices>();
    std::unique_ptr<unsigned char[]> onMain(services->AllocateBuffer(64));
    EXPECT_NE(onMain, nullptr);
    std::unique_ptr<unsigned char[]> onLoader;
    // The test only finishes if AllocateBuffer returns on the second thread as well as on the main
    // one.
    std::thread loader([&] { onLoader.reset(services->AllocateBuffer(64)); });
    loader.join();
    EXPECT_NE(onLoader, nullptr);
}

TEST_F(WinServicesTest, FoldersAndCurrentDirectory)
{
    std::wstring folder = Engine::Utf8ToWide(PathOf("Owner"));
    // MakeDir creates the folder with mode 0700 and fails if it already exists.
    ASSERT_TRUE(Engine::MakeDir(folder));
    struct stat info {};
    ASSERT_EQ(stat(PathOf("Owner").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(Engine::MakeDir(folder));

    std::filesystem::path cwd = std::filesystem::current_path();
    ASSERT_TRUE(Engine::SetCurrentDir(folder));
    wchar_t buffer[1024];
    ASSERT_TRUE(Engine::GetCurrentDir(buffer, 1024));
    EXPECT_EQ(std::filesystem::path(buffer), std::filesystem::canonical(PathOf("Owner")));
    // A 4-character buffer is too small for the path, so GetCurrentDir fails.
    wchar_t tiny[4];
    EXPECT_FALSE(Engine::GetCurrentDir(tiny, 4));
    std::filesystem::current_path(cwd);
    // SetCurrentDir fails for a folder that does not exist.
    EXPECT_FALSE(Engine::SetCurrentDir(folder + L"/missing"));

    std::ofstream(PathOf("Owner/f")) << "x";
    // Removing a file succeeds once; the second attempt fails because the file is gone.
    EXPECT_TRUE(Engine::RemoveFile(folder + L"/f"));
    EXPECT_FALSE(Engine::RemoveFile(folder + L"/f"));
}

TEST_F(WinServicesTest, RoamingFolderComesFromTheShellLookupWhileItIsThere)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string previous = saved ? saved : "";
    // XDG_DATA_HOME is given with a trailing slash, and the roaming folder comes back without it.
    setenv("XDG_DATA_HOME", (mFolder.string() + "/roaming/").c_str(), 1);
    EXPECT_EQ(Engine::GetRoamingAppDataFolder(), Engine::Utf8ToWide(mFolder.string() + "/roaming"));

    // With shell32.dll hidden, the lookup fails and returns empty. Afterwards no library is left
    // loaded.
    Platform::SetLibraryHidden("shell32.dll", true);
    EXPECT_TRUE(Engine::GetRoamingAppDataFolder().empty());
    Platform::SetLibraryHidden("shell32.dll", false);
    EXPECT_EQ(Platform::LoadedLibraryCount(), 0);

    // Restores XDG_DATA_HOME, or unsets it if it was unset before.
    if (saved)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder returns true, so the hand-off functions see a successful launch, and it
        // keeps each URL in mLaunched.
        mPrevious = Platform::SetUrlLauncher([this](const std::string& url) {
            mLaunched.push_back(url);
            return true;
        });
    }
    void TearDown() override { Platform::SetUrlLauncher(mPrevious); }
    Platform::UrlLauncher mPrevious;
    std::vector<std::string> mLaunched;
};

TEST_F(HandOffTest, EmailAddressIsEncodedWithOneLiteralAmpersand)
{
    // Spaces, '&', ';', '%' and the UTF-8 bytes C3 A9 are percent-encoded, so the only literal '&'
    // separates subject from body: "fish & chips" becomes "fish%20%26%20chips".
    EXPECT_TRUE(Engine::SendEmail("Hello there", "fish & chips; 100% \xC3\xA9"));
    ASSERT_EQ(mLaunched.size(), 1u);
    EXPECT_EQ(mLaunched[0], "mailto:?subject=Hello%20there&body=fish%20%26%20chips%3B%20100%25%20%C3%A9");
}

TEST_F(HandOffTest, OnlyWebAndMailAddressesAreOpened)
{
    // The https address is opened. The javascript: and file: schemes, an address holding ";$(" and
    // a null pointer are refused, so only the first reaches the launcher.
    EXPECT_TRUE(Engine::OpenURL("https://example.com/more-games"));
    EXPECT_FALSE(Engine::OpenURL("javascript:alert(1)"));
    EXPECT_FALSE(Engine::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Engine::OpenURL("http://x/;$(reboot)"));
    EXPECT_FALSE(Engine::OpenURL(nullptr));
    EXPECT_EQ(mLaunched, std::vector<std::string>{"https://example.com/more-games"});
}

// The desktop has no confirmation prompt and no native alert: the callbacks are let go
// without running, and nothing is opened; e-mail can always be composed.
TEST_F(HandOffTest, ConfirmationsAndAlertsReleaseTheirCallbacksUnrun)
{
    auto held = std::make_shared<int>(0);
    WinServices services;
    services.AskConfirmation(L"Title", L"Message", L"OK", L"Cancel", [held] { ++*held; });
    Engine::ShowNativeAlert("Title", "Text", "OK", [held] { ++*held; });
    EXPECT_EQ(*held, 0);
    // Each callback captured a copy of held, so a use count of 1 shows both copies were destroyed
    // without running.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(mLaunched.empty());
    EXPECT_TRUE(Engine::CanSendEmail());
}

TEST(MessageBoxes, ReturnTheDefaultAtOnceWithoutDialogs)
{
    // With MIREVEIL_NO_DIALOGS set, no dialog is shown. The text goes to stderr, and the default
    // second button of OkCancel, Cancel, is returned.
    setenv("MIREVEIL_NO_DIALOGS", "1", 1);
    testing::internal::CaptureStderr();
    int answer = Engine::ShowMessageBox("Game data files were corrupted. Please reinstall the game.", "Error",
                                        Platform::MessageBoxStyle::OkCancel, Platform::MessageBoxStyle::DefaultButton2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, Platform::MessageBoxResult::Cancel);
    EXPECT_NE(err.find("Please reinstall the game."), std::string::npos);

    WinServices services;
    testing::internal::CaptureStderr();
    services.ShowMessage("Hello");
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[2D Game Message] Hello"), std::string::npos);
}

}  // namespace
