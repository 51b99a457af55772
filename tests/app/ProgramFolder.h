#pragma once
// The built program in a folder of its own, for tests that start it as a separate
// process: a link to the executable, the smallest data it starts on (empty resource
// manifests as loose files, which the archive layer reads in the program's folder;
// game.ini is the test's), and a home for its per-user folder beside it.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "tests/support/ChildProcess.h"
#include "tests/support/Wait.h"

namespace ProgramRun {

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ProgramFolder {
public:
    ~ProgramFolder()
    {
        std::error_code error;
        if (!root.empty())
            std::filesystem::remove_all(root, error);
    }

    // Makes the folders under `where` (afresh); false when the program is not built.
    bool MakeProgramFolder(const std::filesystem::path& where)
    {
        namespace fs = std::filesystem;
        root = where;
        fs::remove_all(root);
        gameDir = root / "game";
        home = root / "home";
        userDir = home / "Quorvane" / "Mireveil";
        executable = gameDir / "Mireveil";
        fs::create_directories(gameDir);
        fs::create_directories(home);
        const fs::path built = fs::path(MV_BINARY_DIR) / "game" / "Mireveil";
        if (!fs::exists(built))
            return false;
        std::error_code error;
        fs::create_hard_link(built, executable, error);
        if (error)
            fs::copy_file(built, executable);
        for (const char* manifest : {"ResourceManifest.xml", "ResourceManifest_fonts.xml"})
            WriteFile(gameDir / "properties" / manifest,
                      "<ResourceManifest><Resources id=\"Init\"></Resources></ResourceManifest>\n");
        return true;
    }

    void WriteGameIni(const std::string& text) const { WriteFile(gameDir / "game.ini", text); }

    // Whether the stored settings say that a run is in progress: they are loaded in the
    // application's start, after the single-instance lock, the window and the
    // renderer, and marked in progress until the orderly end.
    bool InProgress() const
    {
        const std::string config = ReadFile(userDir / "globalcfg.xml");
        const std::size_t key = config.find("InProgress</first>");
        if (key == std::string::npos)
            return false;
        const std::size_t value = config.find("<second>", key);
        return value != std::string::npos && config.compare(value, 10, "<second>1<") == 0;
    }

    // Waits until the started copy runs with its run in progress.
    bool WaitUntilRunning(TestProcess::ChildProcess& process) const
    {
        return TestWait::Until([&] { return !process.Running() || InProgress(); }, TestWait::kLimit,
                               std::chrono::milliseconds(20)) &&
               process.Running();
    }

    std::filesystem::path root, gameDir, home, userDir, executable;
};

}  // namespace ProgramRun
