// The program itself, started as a separate process from a folder of its own: game.ini,
// the corrupt-data exit, an orderly end on a termination signal (which quits through
// the normal shutdown without asking), and a second copy that hands over to the first.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/resources/ArchiveFixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kCorrupt[] = "Game data files were corrupted. Please reinstall the game.";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One started copy of the program.
class Process {
public:
    Process(const fs::path& executable, const fs::path& home, const fs::path& errors,
            std::vector<std::string> args = {"-null_renderer"}, std::vector<std::string> extraEnv = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            // The program paces its frames as it does for a user.
            if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
                std::strncmp(*e, "MIREVEIL_NO_DIALOGS=", 20) != 0 && std::strncmp(*e, "MIREVEIL_NO_FRAME_PACING=", 25) != 0)
                env.emplace_back(*e);
        }
        env.push_back("XDG_DATA_HOME=" + home.string());
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("MIREVEIL_NO_DIALOGS=1");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        std::string program = executable.string();
        std::vector<char*> argv{program.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        mStarted = posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process()
    {
        if (mStarted && !mDone) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }

    bool Started() const { return mStarted; }

    // The exit code, or -1000 - signal for a killed process, or -1 on timeout.
    int Wait(std::chrono::milliseconds timeout = 60s)
    {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            pid_t r = ::waitpid(mPid, &status, WNOHANG);
            if (r == mPid) {
                mDone = true;
                if (WIFEXITED(status))
                    return WEXITSTATUS(status);
                return -1000 - WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    bool Running()
    {
        int status = 0;
        return !mDone && ::waitpid(mPid, &status, WNOHANG) == 0;
    }
    void Terminate() { ::kill(mPid, SIGTERM); }

private:
    pid_t mPid = 0;
    bool mStarted = false;
    bool mDone = false;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        root = fs::temp_directory_path() / ("mv-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(root);
        gameDir = root / "game";
        home = root / "home";
        fs::create_directories(gameDir);
        fs::create_directories(home);
        fs::path built = fs::path(MV_BINARY_DIR) / "game" / "Mireveil";
        ASSERT_TRUE(fs::exists(built)) << "the program is built with the tests";
        executable = gameDir / "Mireveil";
        std::error_code error;
        fs::create_hard_link(built, executable, error);
        if (error)
            fs::copy_file(built, executable);
        // The resource manifest as a loose file: the archive layer reads the program's
        // folder as well.
        WriteFile(gameDir / "properties" / "ResourceManifest.xml",
                  "<ResourceManifest><Resources id=\"Init\"></Resources></ResourceManifest>\n");
        WriteFile(gameDir / "properties" / "ResourceManifest_fonts.xml",
                  "<ResourceManifest><Resources id=\"Init\"></Resources></ResourceManifest>\n");
        userDir = home / "Quorvane" / "Mireveil";
    }
    void TearDown() override { fs::remove_all(root); }

    void WriteGameIni(const std::string& text) { WriteFile(gameDir / "game.ini", text); }

    // Waits until the copy holds the single-instance lock and has loaded its settings.
    bool WaitUntilRunning(Process& process)
    {
        auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (!process.Running())
                return false;
            // The settings are loaded in the application's start, after the lock and
            // the window, and marked in progress until the orderly end.
            if (InProgress())
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Whether the stored settings say that a run is in progress.
    bool InProgress()
    {
        std::string config = ReadFile(userDir / "globalcfg.xml");
        std::size_t key = config.find("InProgress</first>");
        if (key == std::string::npos)
            return false;
        std::size_t value = config.find("<second>", key);
        return value != std::string::npos && config.compare(value, 10, "<second>1<") == 0;
    }

    // Starts the program, waits until it runs, ends it with a termination signal.
    int RunAndTerminate(std::vector<std::string> args = {"-null_renderer"}, std::vector<std::string> extraEnv = {})
    {
        Process process(executable, home, root / "errors.txt", std::move(args), std::move(extraEnv));
        EXPECT_TRUE(process.Started());
        if (!WaitUntilRunning(process))
            return process.Wait(1s);
        process.Terminate();
        return process.Wait();
    }

    int RunToEnd()
    {
        Process process(executable, home, root / "errors.txt");
        EXPECT_TRUE(process.Started());
        return process.Wait();
    }

    std::string Errors() { return ReadFile(root / "errors.txt"); }

    fs::path root, gameDir, home, userDir, executable;
};

TEST_F(ProgramTest, StartsFromGameIniAndEndsInOrder)
{
    WriteGameIni("Mireveil\n");
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    std::string config = ReadFile(userDir / "globalcfg.xml");
    // The orderly shutdown saved the settings and the window mode.
    EXPECT_NE(config.find("ScreenMode"), std::string::npos);
    EXPECT_NE(config.find("MusicVolume"), std::string::npos);
}

TEST_F(ProgramTest, AudioCaptureRecordsTheRunAsA44kHzStereoWave)
{
    WriteGameIni("Mireveil");
    const fs::path capture = root / "out.wav";
    Process process(executable, home, root / "errors.txt", {"-null_renderer"},
                    {"MIREVEIL_AUDIO_CAPTURE=" + capture.string()});
    ASSERT_TRUE(WaitUntilRunning(process)) << Errors();
    std::this_thread::sleep_for(1500ms);
    process.Terminate();
    EXPECT_EQ(process.Wait(), 0) << Errors();
    const std::string wav = ReadFile(capture);
    ASSERT_GE(wav.size(), 44u);
    auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(wav[at + static_cast<std::size_t>(i)]);
        return v;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(22) & 0xFFFF, 2u);  // stereo
    EXPECT_EQ(le32(24), 44100u);
    EXPECT_EQ(le32(40), wav.size() - 44);
    // At least the second and a half of the run (the file is complete at the end).
    EXPECT_GE(wav.size() - 44, 4u * 44100u * 3u / 2u);
}

TEST_F(ProgramTest, DamagedIconsDoNotStopTheStart)
{
    WriteGameIni("Mireveil");
    // The window icon's picture (read through the archive layer, which also reads the
    // program's folder) and the game's icon file beside the program, both damaged.
    WriteFile(gameDir / "idi_main_icon.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    WriteFile(root / "Games" / "data" / "hotel" / "Icon" / "Icon.ico", std::string("\0\0\1\0\xff\xff", 6));
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
}

TEST_F(ProgramTest, GameIniVariantsThatNameTheGame)
{
    const char* accepted[] = {
        "\xEF\xBB\xBFMireveil",          // byte-order mark, no line break
        " \tMireveil \r\nSomething else",  // blanks around, only the first line
    };
    for (const char* text : accepted) {
        WriteGameIni(text);
        EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    }
}

TEST_F(ProgramTest, MissingOrUnknownGameIniReportsCorruptData)
{
    EXPECT_EQ(RunToEnd(), 1);
    EXPECT_NE(Errors().find(kCorrupt), std::string::npos);

    const char* rejected[] = {"", "mireveil", "Mire veil", "\n\nMireveil", "Hotel"};
    for (const char* text : rejected) {
        WriteGameIni(text);
        EXPECT_EQ(RunToEnd(), 1) << text;
        EXPECT_NE(Errors().find(kCorrupt), std::string::npos) << text;
    }
    // Nothing of the engine ran: no per-user folder was made.
    EXPECT_FALSE(fs::exists(userDir));
}

TEST_F(ProgramTest, MissingManifestEndsWithAFailureCode)
{
    WriteGameIni("Mireveil");
    fs::remove(gameDir / "properties" / "ResourceManifest.xml");
    int code = RunToEnd();
    EXPECT_NE(code, 0);
    EXPECT_GT(code, -1000) << "ended by a signal";
    EXPECT_NE(Errors().find("ResourceManifest.xml"), std::string::npos) << Errors();
}

TEST_F(ProgramTest, PerUserFolderAndFilesAreTheUsersAloneWhateverTheUmask)
{
    WriteGameIni("Mireveil");
    // A folder left with wider rights by an earlier run or another tool.
    fs::create_directories(userDir);
    fs::permissions(userDir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const mode_t mask = ::umask(0);  // the copy inherits the widest mask
    int code = RunAndTerminate();
    ::umask(mask);
    EXPECT_EQ(code, 0) << Errors();
    EXPECT_EQ(fs::status(userDir).permissions(), fs::perms::owner_all);
    // (The log files are made the same way: LogTest.)
    for (const char* name : {"globalcfg.xml", "MireveilNotify.lock"}) {
        ASSERT_TRUE(fs::exists(userDir / name)) << name;
        EXPECT_EQ(fs::status(userDir / name).permissions(), fs::perms::owner_read | fs::perms::owner_write) << name;
    }
}

TEST_F(ProgramTest, ProfileFilesThatCantBeReadAreUnchangedAfterARun)
{
    WriteGameIni("Mireveil");
    const std::string damaged =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n<name>Hal";
    const std::string foreign = "not a profile at all";
    WriteFile(userDir / "Profile_01.xml", damaged);
    WriteFile(userDir / "Profile_02.xml", foreign);
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    EXPECT_EQ(ReadFile(userDir / "Profile_01.xml"), damaged);
    EXPECT_EQ(ReadFile(userDir / "Profile_02.xml"), foreign);
    EXPECT_NE(ReadFile(userDir / "log.txt").find("Profile_02.xml could not be loaded; it is left out and kept on disk"),
              std::string::npos);
}

TEST_F(ProgramTest, FallbacksAreNamedInTheLog)
{
    WriteGameIni("Mireveil");
    // Cut short after the first bytes of a zip archive.
    WriteFile(gameDir / "Game.pak", std::string("PK\x03\x04\x14\0\0\0\0\0", 10));
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    std::string log = ReadFile(userDir / "log.txt");
    EXPECT_NE(log.find(":W: The archive Game.pak could not be mounted: "), std::string::npos) << log;

    // A sound main archive, but no language archive beside it.
    ArchiveFixtures::ZipWriter zip;
    zip.Add("properties/ResourceManifest.xml", "<ResourceManifest><Resources id=\"Init\"></Resources></ResourceManifest>\n");
    WriteFile(gameDir / "Game.pak", zip.Build());
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    log = ReadFile(userDir / "log.txt");
    EXPECT_EQ(log.find("could not be mounted"), std::string::npos) << log;
    EXPECT_NE(log.find(":W: No language archive could be mounted, not even Game_en.pak"), std::string::npos) << log;

    // A renderer asked for but not available (a machine without Direct3D): chosen
    // before the log files' folder is known, the warning still reaches them.
    EXPECT_EQ(RunAndTerminate({"-dx9"}, {"MIREVEIL_HIDE_LIBRARIES=d3d9.dll,d3d8.dll"}), 0) << Errors();
    log = ReadFile(userDir / "log.txt");
    EXPECT_NE(log.find(":W: The renderer of \"-dx9\" is not available; falling back to the default choice\n"),
              std::string::npos)
        << log;
}

// The sample archives as the build packs them: the title groups load at once, the
// game's groups in the background behind the first screen, each logged with its
// count, and the program ends in order.
TEST_F(ProgramTest, LoadsTheSampleResourceGroupsAtOnceAndInTheBackground)
{
    WriteGameIni("Mireveil");
    for (const char* archive : {"Game.pak", "Game_en.pak", "Game_music.pak", "Game_sound.pak"})
        fs::copy_file(fs::path(MV_BINARY_DIR) / "game" / archive, gameDir / archive);
    Process process(executable, home, root / "errors.txt");
    ASSERT_TRUE(WaitUntilRunning(process)) << Errors();
    const char kFinished[] = "Background resource loading finished: 170 resources";
    auto end = std::chrono::steady_clock::now() + 30s;
    while (ReadFile(userDir / "log.txt").find(kFinished) == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    process.Terminate();
    EXPECT_EQ(process.Wait(), 0) << Errors();

    const std::string log = ReadFile(userDir / "log.txt");
    for (const char* line : {"Font \"FONT_DEFAULT\" loaded: 197 glyphs", "Font \"FONT_TITLE\" loaded: 197 glyphs",
                             "Resource group \"Init\" loaded: 49 resources",
                             "MENU id=ID_INTRO;action=enter;kind=dialog",
                             "Resource group \"TitleScreen\" loaded: 3 resources",
                             "Resource group \"TitleScreenLocalized\" loaded: 1 resources",
                             "Resource group \"CommonGame\" loaded in the background: 90 resources",
                             "Resource group \"CommonGameBackgrounds\" loaded in the background: 23 resources",
                             "Resource group \"CharacterAnimation\" loaded in the background: 57 resources",
                             kFinished})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Loaded once: the title groups are not queued again.
    EXPECT_EQ(log.find("\"Init\" loaded in the background"), std::string::npos);
    EXPECT_EQ(log.find("ResourceManager::"), std::string::npos) << log;
}

// A font whose descriptor is damaged is reported with its path; the game goes on
// without it.
TEST_F(ProgramTest, ADamagedFontDescriptorIsReportedAndTheGameGoesOn)
{
    WriteGameIni("Mireveil");
    ArchiveFixtures::ZipWriter zip;
    zip.Add("properties/resourcemanifest.xml", "<ResourceManifest><Resources id=\"Init\"></Resources></ResourceManifest>\n");
    zip.Add("properties/resourcemanifest_fonts.xml",
            "<ResourceManifest><Resources id=\"Init\"><SetDefaults path=\"fonts\" idprefix=\"FONT_\"/>"
            "<Font path=\"default.txt\" id=\"DEFAULT\"/></Resources></ResourceManifest>\n");
    zip.Add("fonts/default.txt", "Define CharList ( 'A', 'B\n");
    WriteFile(gameDir / "Game.pak", zip.Build());
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    const std::string log = ReadFile(userDir / "log.txt");
    EXPECT_NE(log.find(":W: Failed to load font: fonts/default.txt\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Resource group \"Init\" loaded: "), std::string::npos) << log;
}

TEST_F(ProgramTest, AnIdDeclaredTwiceEndsWithItsLineAndFile)
{
    WriteGameIni("Mireveil");
    ArchiveFixtures::ZipWriter zip;
    zip.Add("properties/resourcemanifest.xml", "<ResourceManifest>\n<Resources id=\"Init\">\n"
                                               "<Image path=\"images/a\" id=\"IMAGE_A\"/>\n"
                                               "<Image path=\"images/b\" id=\"IMAGE_A\"/>\n"
                                               "</Resources>\n</ResourceManifest>\n");
    WriteFile(gameDir / "Game.pak", zip.Build());
    EXPECT_EQ(RunToEnd(), 1);
    EXPECT_NE(Errors().find("ResourceManager::Resource already defined. on Line 4 in File "
                            "'properties/ResourceManifest.xml'"),
              std::string::npos)
        << Errors();
}

TEST_F(ProgramTest, WithoutASwitchTheDefaultRendererRunsHeadlessDrawingNothing)
{
    // Direct3D 9 is chosen; the dummy video driver has no OpenGL, so its device cannot
    // be made, and the program runs on without drawing.
    WriteGameIni("Mireveil");
    EXPECT_EQ(RunAndTerminate({}), 0) << Errors();
    const std::string log = ReadFile(userDir / "log.txt");
    EXPECT_EQ(log.find("falling back"), std::string::npos) << log;
    // The only errors are the scene files this test's archive leaves out.
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(":E:") != std::string::npos)
            EXPECT_NE(line.find("SceneLoader.cpp"), std::string::npos) << line;
    }
}

TEST_F(ProgramTest, SecondCopySignalsTheFirstAndLeavesItsSettingsAlone)
{
    WriteGameIni("Mireveil");
    Process first(executable, home, root / "first.txt");
    ASSERT_TRUE(WaitUntilRunning(first)) << ReadFile(root / "first.txt");
    std::string before = ReadFile(userDir / "globalcfg.xml");

    Process second(executable, home, root / "second.txt");
    EXPECT_EQ(second.Wait(30s), 0) << ReadFile(root / "second.txt");
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(ReadFile(userDir / "globalcfg.xml"), before);

    first.Terminate();
    EXPECT_EQ(first.Wait(), 0) << ReadFile(root / "first.txt");
}

}  // namespace

namespace {

// The sample archives as the build packs them, beside the program.
void CopySampleArchives(const fs::path& gameDir)
{
    for (const char* archive : {"Game.pak", "Game_en.pak", "Game_music.pak", "Game_sound.pak"})
        fs::copy_file(fs::path(MV_BINARY_DIR) / "game" / archive, gameDir / archive,
                      fs::copy_options::overwrite_existing);
}

// Waits until the log holds the text (or 30 s pass).
bool WaitForLog(const fs::path& log, const std::string& text)
{
    auto end = std::chrono::steady_clock::now() + 30s;
    while (ReadFile(log).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The loudest 16-bit sample after the header.
int PeakOfWave(const std::string& wav)
{
    int peak = 0;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
        const int v = static_cast<int16_t>(static_cast<unsigned char>(wav[at]) |
                                           static_cast<unsigned char>(wav[at + 1]) << 8);
        peak = std::max(peak, v < 0 ? -v : v);
    }
    return peak;
}

}  // namespace

// The first screen is the intro, opened as a dialog under the loading screen; the end
// of the first load starts the menu music set, read from the set list scene, which
// plays into the capture. A termination signal then quits through the normal shutdown.
TEST_F(ProgramTest, IntroOpensFirstAndTheMenuMusicPlaysAfterTheFirstLoad)
{
    WriteGameIni("Mireveil");
    CopySampleArchives(gameDir);
    const fs::path capture = root / "out.wav";
    Process process(executable, home, root / "errors.txt", {"-null_renderer"},
                    {"MIREVEIL_AUDIO_CAPTURE=" + capture.string()});
    ASSERT_TRUE(WaitUntilRunning(process)) << Errors();
    EXPECT_TRUE(WaitForLog(userDir / "log.txt", "MENU id=ID_LOADING;action=leave;kind=dialog"));
    std::this_thread::sleep_for(2500ms);
    process.Terminate();
    EXPECT_EQ(process.Wait(), 0) << Errors();

    const std::string log = ReadFile(userDir / "log.txt");
    const std::size_t intro = log.find(":D: MENU id=ID_INTRO;action=enter;kind=dialog\n");
    const std::size_t loading = log.find(":D: MENU id=ID_LOADING;action=enter;kind=dialog\n");
    ASSERT_NE(intro, std::string::npos) << log;
    ASSERT_NE(loading, std::string::npos) << log;
    EXPECT_LT(intro, loading);
    EXPECT_EQ(log.find("No scene reader"), std::string::npos) << log;
    // Not silent: the menu's first song plays.
    EXPECT_GT(PeakOfWave(ReadFile(capture)), 1000);
    // The settings were saved by the orderly end.
    EXPECT_NE(ReadFile(userDir / "globalcfg.xml").find("MusicVolume"), std::string::npos);
}

// A damaged screen layout is logged with its file and line; the program runs on with
// the screen empty and ends in order.
TEST_F(ProgramTest, ABrokenScreenLayoutIsLoggedAndTheProgramRunsOn)
{
    WriteGameIni("Mireveil");
    ArchiveFixtures::ZipWriter zip;
    zip.Add("properties/resourcemanifest.xml", "<ResourceManifest><Resources id=\"Init\"/></ResourceManifest>\n");
    zip.Add("properties/resourcemanifest_fonts.xml", "<ResourceManifest><Resources id=\"Init\"/></ResourceManifest>\n");
    zip.Add("properties/menu/menuintro.xml", "<scene>\n  <root>\n    <clip name=\"a\">\n    <clip name=\"b\" <<\n");
    WriteFile(gameDir / "Game.pak", zip.Build());
    Process process(executable, home, root / "errors.txt");
    ASSERT_TRUE(WaitUntilRunning(process)) << Errors();
    EXPECT_TRUE(WaitForLog(userDir / "log.txt", "Scene properties/menu/MenuIntro.xml, line"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(process.Running());
    process.Terminate();
    EXPECT_EQ(process.Wait(), 0) << Errors();
    const std::string log = ReadFile(userDir / "log.txt");
    EXPECT_NE(log.find(":E: Scene properties/menu/MenuIntro.xml, line 5: Malformed XML\n"), std::string::npos) << log;
}
