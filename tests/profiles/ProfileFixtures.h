#pragma once
// The fixture of the profile tests: the engine's profile store over a private
// per-user folder (keys take the game's "1." prefix), and an application that
// answers the profiles' questions the way the game's does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/IProfileApplication.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTrophyManager.h"
#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "tests/app/AppTestSupport.h"

namespace ProfileTests {

namespace fs = std::filesystem;

// The engine's test application with the play state the profiles read. The engine
// operations of the profiles' view are the engine application's own.
class ProfileTestApp : public AppTest::TestApp, public IProfileApplication {
public:
    int mLevel = 0;
    int mStage = 0;
    bool mEndless = false;
    int mMode = -1;
    std::shared_ptr<TProfileManager> mProfiles;
    std::shared_ptr<TTrophyManager> mTrophies;

    int GetCurrentLevel() override { return mLevel; }
    int GetCurrentStage() override { return mStage; }
    bool IsEndless() override { return mEndless; }
    bool IsExpertMode() override
    {
        std::shared_ptr<TProfile> current = mProfiles ? mProfiles->GetCurrentProfile() : nullptr;
        std::shared_ptr<TGameProfile> game = current ? current->GetGameProfile() : nullptr;
        return game && game->IsExpertMode();
    }
    int GetProfileMode() override { return mMode; }
    std::shared_ptr<TTrophyManager> GetTrophyManager() override { return mTrophies; }
    void SetMusicVolume(float volume) override { TestApp::SetMusicVolume(volume); }
    void SetSoundVolume(float volume) override { TestApp::SetSoundVolume(volume); }
    std::wstring GetString(const std::string& key) override { return TestApp::GetString(key); }
};

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTest::UseAppDataFolder(mFolder);
        mApp = AppTest::MakeApp<ProfileTestApp>();
        mSystem.mApplication = mApp;
        StartStore();
    }
    void TearDown() override
    {
        Engine::SetCurrentProfile(nullptr);
        Engine::SetAppDataFolder(L"");
    }

    // The engine's store as a run starts it: the slots listed, the settings loaded.
    void StartStore()
    {
        Engine::SetCurrentProfile(nullptr);
        mStore = std::make_shared<Engine::ProfileManager>(1);
        mSystem.mProfileManager = mStore;
        mStore->Load();
    }

    // The game's profile manager as the application makes it at start-up.
    std::shared_ptr<TProfileManager> StartManager()
    {
        mApp->mProfiles = TProfileManager::Create(mApp, &TGameProfile::Create);
        mApp->mProfiles->LoadProfiles();
        return mApp->mProfiles;
    }

    // A profile file written by the engine's store, as an earlier run left it.
    void WriteProfile(int slot, const std::wstring& name, const std::map<std::string, std::wstring>& values)
    {
        Engine::PlayerProfile profile(1);
        profile.SetName(name);
        for (const auto& [key, value] : values)
            profile.SetWString(key, value);
        ASSERT_TRUE(mStore->WriteProfileFile(profile, Engine::ProfileManager::SlotBaseName(slot)));
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(mFolder.Path() / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(mFolder.Path() / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The value of a key in a profile file, or "<none>".
    std::wstring StoredInFile(const std::string& baseName, const std::string& key) const
    {
        std::shared_ptr<Engine::PlayerProfile> profile;
        std::wstring value;
        if (!mStore->LoadProfileFile(profile, baseName) || !profile->GetWString(key, value, L""))
            return L"<none>";
        return value;
    }
    bool Exists(const std::string& name) const { return fs::exists(mFolder.Path() / name); }

    // The values of the current engine profile, by unqualified key.
    static std::map<std::string, std::wstring> Stored()
    {
        std::map<std::string, std::wstring> values;
        if (std::shared_ptr<Engine::PlayerProfile> current = Engine::GetCurrentPlayerProfile())
            for (const auto& [key, value] : current->GetVars())
                values[key.rfind("1.", 0) == 0 ? key.substr(2) : key] = value;
        return values;
    }

    AppTest::TempFolder mFolder{"profiles"};
    AppTest::TestSystem mSystem;
    std::shared_ptr<ProfileTestApp> mApp;
    std::shared_ptr<Engine::ProfileManager> mStore;
};

// While it lives, no file of the folder can be written or replaced: the folder is
// read-only, and (as the superuser ignores that) the temporary names the store writes
// through are taken by folders.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const fs::path& folder) : mFolder(folder)
    {
        for (int slot = 0; slot < Engine::ProfileManager::kSlotCount; ++slot)
            mBlocks.push_back(folder / (Engine::ProfileManager::SlotBaseName(slot) + ".xml.tmp"));
        mBlocks.push_back(folder / "globalcfg.xml.tmp");
        for (const fs::path& block : mBlocks)
            fs::create_directory(block);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~UnwritableFolder()
    {
        fs::permissions(mFolder, fs::perms::owner_all);
        for (const fs::path& block : mBlocks)
            fs::remove(block);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    fs::path mFolder;
    std::vector<fs::path> mBlocks;
};

}  // namespace ProfileTests
