// The program itself, started as a separate process from a folder of its own: game.ini,
// the corrupt-data exit, an orderly end on a termination signal (which quits through
// the normal shutdown without asking), and a second copy that hands over to the first.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <signal.h>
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

#include "tests/app/ProgramFolder.h"
#include "tests/resources/ArchiveFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kCorrupt[] = "Game data files were corrupted. Please reinstall the game.";

using ProgramRun::ReadFile;
using ProgramRun::WriteFile;

// One started copy of the program, headless, with its own per-user folder; the
// program paces its frames as it does for a user.
class Process : public TestProcess::ChildProcess {
public:
    Process(const fs::path& executable, const fs::path& home, const fs::path& errors,
            std::vector<std::string> args = {"-null_renderer"}, std::vector<std::string> extraEnv = {})
        : ChildProcess(executable, std::move(args), Environment(home, std::move(extraEnv)), {}, errors)
    {
    }
    void Terminate() { Signal(SIGTERM); }

private:
    static std::vector<std::string> Environment(const fs::path& home, std::vector<std::string> extra)
    {
        std::vector<std::string> set{"XDG_DATA_HOME=" + home.string(), "SDL_VIDEODRIVER=dummy",
                                     "SDL_AUDIODRIVER=dummy", "MIREVEIL_NO_DIALOGS=1"};
        set.insert(set.end(), extra.begin(), extra.end());
        return TestProcess::EnvironmentWith(set, {"XDG_DATA_HOME", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                                                  "MIREVEIL_NO_DIALOGS", "MIREVEIL_NO_FRAME_PACING"});
    }
};

class ProgramTest : public ::testing::Test, protected ProgramRun::ProgramFolder {
protected:
    void SetUp() override
    {
        static int counter = 0;
        ASSERT_TRUE(MakeProgramFolder(fs::temp_directory_path() /
                                      ("mv-" + std::to_string(::getpid()) + "-" + std::to_string(++counter))))
            << "the program is built with the tests";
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
    // The mix is written as it plays, at the pace of the audio thread.
    const std::uintmax_t enough = 44 + 4u * 44100u * 3u / 2u;
    EXPECT_TRUE(TestWait::Until([&] {
        std::error_code error;
        return fs::file_size(capture, error) >= enough;
    }, TestWait::kLimit, 20ms));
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

// A FIFO in game.ini's place ends the start with the same message, at once: nothing
// waits for a writer. A FIFO in the main archive's place is named and passed over.
TEST_F(ProgramTest, AFifoInPlaceOfADataFileIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((gameDir / "game.ini").c_str(), 0600), 0);
    EXPECT_EQ(RunToEnd(), 1) << "ended by a signal or still waiting";
    EXPECT_NE(Errors().find(kCorrupt), std::string::npos) << Errors();

    fs::remove(gameDir / "game.ini");
    WriteGameIni("Mireveil");
    ASSERT_EQ(::mkfifo((gameDir / "Game.pak").c_str(), 0600), 0);
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    EXPECT_NE(ReadFile(userDir / "log.txt").find(":W: The archive Game.pak could not be mounted: "),
              std::string::npos)
        << ReadFile(userDir / "log.txt");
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

// Links planted at the log files and the lock file: the game runs on without them,
// their targets keep their bytes and rights, and the log's failure is told once.
TEST_F(ProgramTest, LinksInPlaceOfTheLogsAndTheLockLeaveTheirTargetsAlone)
{
    WriteGameIni("Mireveil");
    fs::create_directories(userDir);
    const fs::perms wide = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;
    const char* names[] = {"log.txt", "log.html", "MireveilNotify.lock"};
    for (const char* name : names) {
        const fs::path target = root / (std::string("target-") + name);
        WriteFile(target, std::string("kept: ") + name);
        fs::permissions(target, wide);
        fs::create_symlink(target, userDir / name);
    }
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    for (const char* name : names) {
        const fs::path target = root / (std::string("target-") + name);
        EXPECT_TRUE(fs::is_symlink(userDir / name)) << name;
        EXPECT_EQ(ReadFile(target), std::string("kept: ") + name);
        EXPECT_EQ(fs::status(target).permissions(), wide) << name;
    }
    const std::string errors = Errors();
    const std::string told = "The log can't be written: log.txt is a symbolic link\n";
    EXPECT_NE(errors.find(told), std::string::npos) << errors;
    EXPECT_EQ(errors.find("The log can't be written"), errors.rfind("The log can't be written")) << errors;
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
    const char kFinished[] = "Background resource loading finished: 192 resources";
    TestWait::Until([&] { return ReadFile(userDir / "log.txt").find(kFinished) != std::string::npos; },
                    TestWait::kLimit, 20ms);
    process.Terminate();
    EXPECT_EQ(process.Wait(), 0) << Errors();

    const std::string log = ReadFile(userDir / "log.txt");
    for (const char* line : {"Font \"FONT_DEFAULT\" loaded: 197 glyphs", "Font \"FONT_TITLE\" loaded: 197 glyphs",
                             "Resource group \"Init\" loaded: 49 resources",
                             "MENU id=ID_INTRO;action=enter;kind=dialog",
                             "Resource group \"TitleScreen\" loaded: 3 resources",
                             "Resource group \"TitleScreenLocalized\" loaded: 1 resources",
                             "Resource group \"CommonGame\" loaded in the background: 100 resources",
                             "Resource group \"CommonGameBackgrounds\" loaded in the background: 28 resources",
                             "Resource group \"CharacterAnimation\" loaded in the background: 64 resources",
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
        if (line.find(":E:") != std::string::npos) {
            EXPECT_NE(line.find("SceneLoader.cpp"), std::string::npos) << line;
        }
    }
}

TEST_F(ProgramTest, SecondCopySignalsTheFirstAndLeavesItsSettingsAlone)
{
    WriteGameIni("Mireveil");
    Process first(executable, home, root / "first.txt");
    ASSERT_TRUE(WaitUntilRunning(first)) << ReadFile(root / "first.txt");
    std::string before = ReadFile(userDir / "globalcfg.xml");

    Process second(executable, home, root / "second.txt");
    EXPECT_EQ(second.Wait(), 0) << ReadFile(root / "second.txt");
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

// Waits until the log holds the text.
bool WaitForLog(const fs::path& log, const std::string& text)
{
    return TestWait::Until([&] { return ReadFile(log).find(text) != std::string::npos; }, TestWait::kLimit, 20ms);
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
    // Not silent: the menu's first song reaches the capture.
    EXPECT_TRUE(TestWait::Until([&] { return PeakOfWave(ReadFile(capture)) > 1000; }, TestWait::kLimit, 100ms));
    process.Terminate();
    EXPECT_EQ(process.Wait(), 0) << Errors();

    const std::string log = ReadFile(userDir / "log.txt");
    const std::size_t intro = log.find(":D: MENU id=ID_INTRO;action=enter;kind=dialog\n");
    const std::size_t loading = log.find(":D: MENU id=ID_LOADING;action=enter;kind=dialog\n");
    ASSERT_NE(intro, std::string::npos) << log;
    ASSERT_NE(loading, std::string::npos) << log;
    EXPECT_LT(intro, loading);
    EXPECT_EQ(log.find("No scene reader"), std::string::npos) << log;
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

namespace {

// Overwrites 64 bytes of an entry's compressed data in a zip archive, ending 200 bytes
// before the data's end, the way a bad sector leaves it: for the sample sounds the data
// then ends before the size the entry records. False when the entry is not there or
// not compressed.
bool DamageNearItsEnd(std::string& zip, const std::string& name)
{
    auto le = [&](std::size_t at, int bytes) {
        std::size_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(zip[at + static_cast<std::size_t>(i)]);
        return value;
    };
    // The central directory's record of the entry (local headers may leave the sizes
    // to a descriptor after the data).
    const std::string directory("PK\x01\x02", 4);
    for (std::size_t record = zip.find(directory); record != std::string::npos && record + 46 <= zip.size();
         record = zip.find(directory, record + 4)) {
        if (zip.compare(record + 46, le(record + 28, 2), name) != 0 || le(record + 10, 2) != 8)
            continue;
        const std::size_t size = le(record + 20, 4);
        const std::size_t header = le(record + 42, 4);
        const std::size_t data = header + 30 + le(header + 26, 2) + le(header + 28, 2);
        if (size < 400 || data + size > zip.size())
            return false;
        for (std::size_t i = data + size - 264; i < data + size - 200; ++i)
            zip[i] = 0x55;
        return true;
    }
    return false;
}

}  // namespace

// Sounds damaged inside their compressed data near its end: the game reaches its first
// screen, logs each damaged sound by its file, and a termination signal ends it in
// order (the limit is generous for loaded machines; before, the run never ended).
TEST_F(ProgramTest, DamagedSoundsAreLoggedAndTheGameRunsAndEndsInOrder)
{
    WriteGameIni("Mireveil");
    CopySampleArchives(gameDir);
    std::string sounds = ReadFile(gameDir / "Game_sound.pak");
    ASSERT_TRUE(DamageNearItsEnd(sounds, "sounds/bell.ogg"));
    ASSERT_TRUE(DamageNearItsEnd(sounds, "sounds/boom.ogg"));
    WriteFile(gameDir / "Game_sound.pak", sounds);

    Process process(executable, home, root / "errors.txt");
    ASSERT_TRUE(WaitUntilRunning(process)) << Errors();
    EXPECT_TRUE(WaitForLog(userDir / "log.txt", "MENU id=ID_INTRO;action=enter;kind=dialog"));
    EXPECT_TRUE(WaitForLog(userDir / "log.txt", "Background resource loading finished"));
    process.Terminate();
    EXPECT_EQ(process.Wait(10s), 0) << Errors();
    const std::string log = ReadFile(userDir / "log.txt");
    for (const char* name : {"sounds/bell.ogg", "sounds/boom.ogg"})
        EXPECT_NE(log.find(std::string("Sound file ") + name + " could not be read: the archive entry is damaged"),
                  std::string::npos)
            << name << "\n"
            << log;
}

// Data files that fail are each named in the log with the reason, "not found" only
// when they are not there: a font whose picture is missing and one whose picture is
// damaged, a damaged particle file, a missing text table, atlas and atlas texture.
TEST_F(ProgramTest, DataFilesThatFailAreNamedWithTheirReason)
{
    WriteGameIni("Mireveil");
    const std::string font = "Define CharList ( 'A' );\nDefine WidthList ( 12 );\nDefine RectList ( (0,0,12,16) );\n"
                             "Define OffsetList ( (0,2) );\nCreateLayer               Main;\n'PICTURE';\n"
                             "LayerSetAscent Main 14;\nLayerSetPointSize Main 16;\n";
    auto fontWith = [&](const std::string& picture) {
        std::string text = font;
        text.replace(text.find("PICTURE"), 7, picture);
        return text;
    };
    ArchiveFixtures::ZipWriter zip;
    zip.Add("properties/resourcemanifest.xml",
            "<ResourceManifest><Resources id=\"Init\">"
            "<Particle path=\"properties/particles/broken.xml\" id=\"PARTICLE_BROKEN\"/>"
            "</Resources></ResourceManifest>\n");
    zip.Add("properties/resourcemanifest_fonts.xml",
            "<ResourceManifest><Resources id=\"Init\"><SetDefaults path=\"fonts\" idprefix=\"FONT_\"/>"
            "<Font path=\"missing.txt\" id=\"MISSING\"/><Font path=\"damaged.txt\" id=\"DAMAGED\"/>"
            "</Resources></ResourceManifest>\n");
    zip.Add("fonts/missing.txt", fontWith("missing.png"));
    zip.Add("fonts/damaged.txt", fontWith("damaged.png"));
    zip.Add("fonts/_damaged.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    zip.Add("properties/particles/broken.xml", "<?xml version=\"1.0\"?>\n<boost_serialization");
    zip.Add("properties/atlases/loading.xml",
            "<AtlasSet><Atlas width=\"64\" height=\"64\"><Image path=\"images/a\" X=\"0\" Y=\"0\" W=\"8\" H=\"8\">"
            "<ID id=\"IMAGE_A\"/></Image></Atlas></AtlasSet>\n");
    WriteFile(gameDir / "Game.pak", zip.Build());
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();

    const std::string log = ReadFile(userDir / "log.txt");
    for (const char* line :
         {":W: Font \"FONT_MISSING\" could not be loaded from fonts/missing.txt: Couldn't load image "
          "\"fonts\\_missing.png\" in font \"FONT_MISSING\". (the picture was not found)\n",
          ":W: Font \"FONT_DAMAGED\" could not be loaded from fonts/damaged.txt: Couldn't load image "
          "\"fonts\\_damaged.png\" in font \"FONT_DAMAGED\". (the picture is damaged or in a format that can't be "
          "read)\n",
          ":W: Particle file properties/particles/broken.xml could not be loaded: it is damaged or not a particle "
          "file\n",
          ":W: Text table properties/localized/Text.xml not found\n",
          ":I: Atlas properties/atlases/TitleScreen.xml not found\n",
          "Atlas texture properties/atlases/textures/Loading of properties/atlases/Loading.xml not found\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Particle file not found"), std::string::npos) << log;
}

// The main archive damaged and no manifest elsewhere: the program ends with a failure
// code, and what the player is told names the archive, not a file inside it.
TEST_F(ProgramTest, ADamagedMainArchiveIsNamedInTheStartUpMessage)
{
    WriteGameIni("Mireveil");
    fs::remove_all(gameDir / "properties");
    WriteFile(gameDir / "Game.pak", std::string("PK\x03\x04\x14\0\0\0\0\0", 10));
    const int code = RunToEnd();
    EXPECT_EQ(code, 1);
    EXPECT_NE(Errors().find("The archive Game.pak could not be mounted: "), std::string::npos) << Errors();
}

// A per-user folder whose path is not valid UTF-8 is used byte for byte; settings that
// can't be saved there (a folder in their place) are told, and the game runs on.
TEST_F(ProgramTest, ThePerUserFolderIsUsedByteForByteAndFailedSavesAreTold)
{
    WriteGameIni("Mireveil");
    home = root / "h\xff\xfeme";
    userDir = home / "Quorvane" / "Mireveil";
    fs::create_directories(userDir);
    EXPECT_EQ(RunAndTerminate(), 0) << Errors();
    EXPECT_TRUE(fs::exists(userDir / "globalcfg.xml"));
    EXPECT_TRUE(fs::exists(userDir / "log.txt"));
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
        EXPECT_TRUE(entry.path() == home || entry.path().filename() == "game" ||
                    entry.path().filename() == "home" || entry.path().filename() == "errors.txt")
            << entry.path();

    // The settings, saved at the start, can't be: the run goes on and ends in order.
    fs::remove(userDir / "globalcfg.xml");
    fs::create_directory(userDir / "globalcfg.xml");
    Process process(executable, home, root / "errors.txt");
    EXPECT_TRUE(WaitForLog(userDir / "log.txt", "globalcfg.xml could not be saved (renaming globalcfg.xml.tmp to "
                                                "globalcfg.xml: Is a directory); the file on disk is unchanged"))
        << ReadFile(userDir / "log.txt");
    EXPECT_TRUE(WaitForLog(userDir / "log.txt", "MENU id=ID_INTRO;action=enter"));
    EXPECT_TRUE(process.Running());
    process.Terminate();
    EXPECT_EQ(process.Wait(), 0) << Errors();
    EXPECT_FALSE(fs::exists(userDir / "globalcfg.xml.tmp"));
    EXPECT_TRUE(fs::is_directory(userDir / "globalcfg.xml"));
}
