#pragma once
// The fixture of the gameplay tests: a game mode without a level of its own.
//
// - A stub IGame (StubGame) whose game screen is a plain TGameBase on the game's real
//   application (descriptor "Mireveil", its managers made); the screen's scene is a
//   scene file from tests/gameplay/data/ or the packed Level_00.xml of the built
//   Game.pak, and the configuration is read by THotelConfig through the game.
// - A command manager of the level, a list of elevators the test fills (GetElevator
//   answers an empty pointer outside the list), and records of the other calls.
// - A frame driver: fixed 1/60 s frames through the application's widget manager (the
//   screen's update and drawing on the null renderer), then the level's command
//   manager, then the test's own per-frame functions.
// - The engine-owned generator seeded at every set-up; the log and the player
//   profiles in a private per-user folder.
//
// Archive names: the fixture folder and Game.pak are both mounted, so "Doors.xml"
// reads tests/gameplay/data/Doors.xml and "properties/level/Level_00.xml" the packed
// level; files written with WriteFile (a private folder, mounted first) win over both.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/IGame.h"
#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/THotelConfig.h"
#include "app/TMenuEntry.h"
#include "app/TProfileManager.h"
#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/Random.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/app/AppTestSupport.h"
#include "tests/gameplay/support/StubGame.h"
#include "tests/resources/ArchiveFixtures.h"

namespace GameplayTest {

constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kSeed = 20261214u;
// The packed sample level inside Game.pak.
inline const char* const kSampleLevel = "properties/level/Level_00.xml";

// How often part occurs in text (overlapping occurrences count).
inline int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The engine's profile store, counting its saves.
class CountingProfileStore : public Engine::ProfileManager {
public:
    using ProfileManager::ProfileManager;
    bool Save() override
    {
        ++mSaves;
        return ProfileManager::Save();
    }
    int mSaves = 0;
};

class GameplayFixture : public ArchiveFixtures::PakTest {
protected:
    void SetUp() override
    {
        PakTest::SetUp();
        ASSERT_TRUE(Engine::PakMount(MV_GAMEPLAY_DATA_DIR, nullptr, true));
        ASSERT_TRUE(Engine::PakMount(MV_SAMPLE_ARCHIVE, nullptr, true));
        AppTest::UseAppDataFolder(mFolder);
        Engine::RestartLogFiles();
        Engine::CSrand(kSeed);

        ASSERT_NE(SelectAppInfo("Mireveil"), nullptr);
        mSystem.MakeServices();
        ResetMenuRegistry();
        mApp = MakeApplication();
        ASSERT_TRUE(mApp->Init(mApp));
        mApp->CreateManagers();
        mSystem.mApplication = mApp;
        mWidgets = mApp->GetWidgetManager();
        const Engine::TRect<int> area(0, 0, 1024, 768);
        mWidgets->Resize(area, area);
        mGame = std::make_shared<StubGame>();
    }

    void TearDown() override
    {
        CloseScreen();
        mGame.reset();
        if (mApp)
            mApp->Shutdown();
        mSystem.mApplication.reset();
        mApp.reset();
        ResetMenuRegistry();
        Engine::ReplaceCurrentPlayerProfile(nullptr);
        mSystem.mProfileManager.reset();
        mSystem.mResourceManager.reset();
        Engine::SetAppDataFolder(L"");
        PakTest::TearDown();
    }

    // The application the fixture runs: a test's own class may record what it is told.
    virtual std::shared_ptr<TApplication> MakeApplication() { return std::make_shared<TApplication>(); }

    // Makes the game screen (set up on the widget manager, so its particle manager
    // exists), loads the scene file into its scene and reads the configuration
    // through the game (THotelConfig::Create(game): the application's endless flag,
    // current level and profile). False when the file does not load; the screen stays
    // open then, with an empty scene and no configuration.
    bool Open(const std::string& sceneFile)
    {
        CloseScreen();
        return OpenScreen(std::dynamic_pointer_cast<TGameBase>(TGameBase::Create(mApp, "")), sceneFile);
    }
    bool OpenSampleLevel() { return Open(kSampleLevel); }

    // Open with a screen of the test's own; covered, it is disabled as under a dialog
    // before the scene loads.
    bool OpenScreen(const std::shared_ptr<TGameBase>& screen, const std::string& sceneFile, bool covered = false)
    {
        mScreen = screen;
        if (!mScreen)
            return false;
        mWidgets->AddWidget(mScreen.get());
        if (covered)
            mScreen->SetDisabled(true);
        mGame->mScreen = mScreen;
        mApp->SetCurrentGame(mGame);
        if (!mScreen->GetScene()->Load(sceneFile))
            return false;
        mGame->mConfig = THotelConfig::Create(mGame);
        return true;
    }

    // Takes the screen off the widget manager and lets it go (its destruction saves
    // the profiles); the game's links to it expire.
    void CloseScreen()
    {
        if (!mScreen)
            return;
        mWidgets->RemoveWidget(mScreen.get());
        mScreen.reset();
    }

    // Runs `count` frames of 1/60 s: the widget manager's updates (the screen's
    // update), the level's command manager, the test's per-frame functions, then the
    // drawing.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            mWidgets->UpdateFrame();
            mWidgets->UpdateFrameF(kFrame);
            if (mGame->mCommands)
                mGame->mCommands->Update(kFrame);
            for (const std::function<void(float)>& each : mEachFrame)
                each(kFrame);
            mWidgets->DrawScreen();
            ++mFrames;
        }
    }
    // Frames for at least the given time.
    void StepSeconds(float seconds)
    {
        Step(static_cast<int>(seconds / kFrame + 0.999f));
    }
    // Frames until the condition holds (at most maxFrames of them); false if it never does.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 3600)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }
    // A function run in every frame after the command manager (an elevator's update).
    void EachFrame(std::function<void(float)> step) { mEachFrame.push_back(std::move(step)); }

    // A store of player profiles in the private folder with a new game profile
    // current in it (the configuration reads and writes upgrade levels there).
    // mStore->mSaves counts the store's saves: ProfileSaveCost() of them make one save
    // of the application's profile manager.
    void UseProfile()
    {
        mStore = std::make_shared<CountingProfileStore>(1);
        mSystem.mProfileManager = mStore;
        mStore->Load();
        mApp->GetProfileManager()->LoadProfiles();
        ASSERT_TRUE(mApp->GetProfileManager()->CreateNewProfile());
    }

    // The store saves one save of the application's profile manager makes.
    int ProfileSaveCost()
    {
        const int before = mStore->mSaves;
        mApp->GetProfileManager()->Save();
        const int cost = mStore->mSaves - before;
        mStore->mSaves = before;
        return cost;
    }

    // A resource manager with the packed resource manifest, the named groups loaded
    // (pictures load as the null renderer's images; "Init" holds the particle effects
    // PARTICLE_H_GOAL_REACHED and PARTICLE_FOUNTAIN). False when a step fails. Call it
    // before Open: particle clips of a scene are made only when it loads.
    bool LoadSampleResources(const std::vector<std::string>& groups)
    {
        auto manager = std::make_shared<Engine::ResourceManager>();
        Particles::RegisterParticleTemplates(*manager);
        mSystem.mResourceManager = manager;
        if (!manager->LoadManifest("properties/ResourceManifest.xml"))
            return false;
        for (const std::string& group : groups)
            if (!manager->LoadResources(group))
                return false;
        return true;
    }

    std::shared_ptr<Engine::Scene> Scene() const { return mScreen ? mScreen->GetScene() : nullptr; }
    std::shared_ptr<TConfig> Config() const { return mGame->mConfig; }

    // The log written so far.
    std::string Log() const
    {
        std::ifstream in(mFolder.Path() / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    AppTest::TempFolder mFolder{"gameplay"};
    AppTest::TestSystem mSystem;
    std::shared_ptr<TApplication> mApp;
    std::shared_ptr<Engine::WidgetManager> mWidgets;
    std::shared_ptr<CountingProfileStore> mStore;
    std::shared_ptr<StubGame> mGame;
    std::shared_ptr<TGameBase> mScreen;
    std::vector<std::function<void(float)>> mEachFrame;
    int mFrames = 0;
};

}  // namespace GameplayTest
