/*
 * Each test gets its own folder, named from its suite, its test name and the process id, so
 * separate test processes don't share one. The helpers take names relative to that folder. SetUp
 * must run before any helper, because each helper joins its name onto mFolder.
 */
#pragma once
// A private per-user data folder for one test: made afresh under the temporary
// folder, set as the engine's data folder, removed (and unset) afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mFolder = std::filesystem::temp_directory_path() /
                  ("mv-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(getpid()));
        // Removes anything left under the same name by an earlier run, so each test starts with an
        // empty folder.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        Engine::SetAppDataFolder(Engine::Utf8ToWide(mFolder.string()));
    }

    void TearDown() override
    {
        Engine::SetAppDataFolder(L"");
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    std::string PathOf(const std::string& name) const { return (mFolder / name).string(); }

    std::string ReadFile(const std::string& name) const
    {
        // If the file is missing the stream can't open, nothing is copied, and ReadFile returns an
        // empty string.
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(mFolder / name); }

    std::filesystem::path mFolder;
};
