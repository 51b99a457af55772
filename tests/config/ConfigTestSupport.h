#pragma once
// The fixture of the configuration tests: level scenes written as files and read by
// the scene loader through the archive layer, a system object whose profile manager
// keeps its files in a private per-user folder, and the log in that folder.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/Settings.h"
#include "engine/scene/Scene.h"
#include "tests/app/AppTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace ConfigTest {

class ConfigFixture : public ArchiveFixtures::PakTest {
protected:
    void SetUp() override
    {
        PakTest::SetUp();
        AppTest::UseAppDataFolder(mFolder);
        Engine::RestartLogFiles();
    }
    void TearDown() override
    {
        Engine::ReplaceCurrentPlayerProfile(nullptr);
        mSystem.mProfileManager.reset();
        Engine::SetAppDataFolder(L"");
        PakTest::TearDown();
    }

    // A scene whose variables section holds the text; empty when it does not load.
    std::shared_ptr<Engine::Scene> Scene(const std::string& variables, const std::string& root = "")
    {
        WriteFile("level.xml", "<scene><variables>" + variables + "</variables><root>" + root + "</root></scene>");
        auto scene = Engine::Scene::Create();
        if (!scene->Load("level.xml"))
            return nullptr;
        return scene;
    }

    // A profile manager of the game (key prefix 1) with a current profile "Tester".
    void UseProfile()
    {
        mManager = std::make_shared<Engine::ProfileManager>(1);
        mSystem.mProfileManager = mManager;
        mManager->Load();
        ASSERT_TRUE(Engine::CreateProfile(L"Tester"));
        ASSERT_TRUE(Engine::GetCurrentPlayerProfile());
    }
    std::shared_ptr<Engine::PlayerProfile> Profile() const { return Engine::GetCurrentPlayerProfile(); }
    // The stored text of the current profile's key, "<none>" when it is not there.
    std::string Stored(const std::string& key) const
    {
        std::string value;
        return Profile() && Profile()->GetString(key, value, "<none>") ? value : "<none>";
    }
    // The profile as it was last saved, read back from its file.
    std::shared_ptr<Engine::PlayerProfile> SavedProfile() const
    {
        std::shared_ptr<Engine::PlayerProfile> saved;
        mManager->LoadProfile(saved, L"Tester");
        return saved;
    }

    std::string Log() const
    {
        std::ifstream in(mFolder.Path() / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    AppTest::TempFolder mFolder{"config"};
    AppTest::TestSystem mSystem;
    std::shared_ptr<Engine::ProfileManager> mManager;
};

}  // namespace ConfigTest
