#pragma once
// The game's application without the engine's run: a test system with the fake clock,
// the application set up from the game's descriptor, its managers made, and recording
// screens in the menu registry. Each recording screen notes its creation, destruction,
// visibility changes and keys in one shared list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/ProfileManager.h"
#include "tests/app/AppTestSupport.h"
#include "tests/game/TopMenu.h"

namespace MenuTest {

inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

class RecordingScreen : public TMenuBase {
public:
    ~RecordingScreen() override { Events().push_back("destroy " + mId); }
    void Show() override
    {
        TMenuBase::Show();
        ++mShown;
    }
    void Hide() override
    {
        TMenuBase::Hide();
        ++mHidden;
    }
    void OnKey(int key) override { Events().push_back("key " + mId + " " + std::to_string(key)); }

    std::string mId;
    int mShown = 0;
    int mHidden = 0;
};

// Every row of the registry makes a recording screen.
inline void UseRecordingScreens()
{
    ResetMenuRegistry();
    for (TMenuEntry& row : GetMenuRegistry()) {
        const std::string id = row.mId;
        row.mFactory = [id](std::shared_ptr<TApplication> app, const std::string& path) {
            std::shared_ptr<TMenuBase> menu = TMenuBase::Create<RecordingScreen>(std::move(app), path);
            static_cast<RecordingScreen&>(*menu).mId = id;
            Events().push_back("create " + id + (path.empty() ? "" : " " + path));
            return menu;
        };
    }
}

// The application with a game profile or not, as the test says.
class TestApplication : public TApplication {
public:
    bool mHasProfile = false;
    // -1: the descriptor's answer.
    int mProfileMode = -1;
    // The sound effects played by id, in order.
    std::vector<std::string> mSamples;
    using AppBase::mQueuedOperations;
    // The loading progress: resources loaded of those announced.
    using AppBase::mLoadedResources;
    using AppBase::mLoadingTotal;

    int GetProfileMode() override { return mProfileMode != -1 ? mProfileMode : TApplication::GetProfileMode(); }
    void PlaySample(const std::string& id) override
    {
        mSamples.push_back(id);
        TApplication::PlaySample(id);
    }

protected:
    bool HasGameProfile() const override { return mHasProfile || TApplication::HasGameProfile(); }
};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(SelectAppInfo("Mireveil"), nullptr);
        system.MakeServices();
        UseRecordingScreens();
        Events().clear();
        app = std::make_shared<TestApplication>();
        ASSERT_TRUE(app->Init(app));
        app->CreateManagers();
        menus = app->GetMenuManager();
        ASSERT_TRUE(menus);
    }
    void TearDown() override
    {
        menus.reset();
        app->Shutdown();
        app.reset();
        ResetMenuRegistry();
        if (store) {
            Engine::SetCurrentProfile(nullptr);
            Engine::SetAppDataFolder(L"");
        }
    }

    // A store of player profiles in a folder of the test's, and a new game profile
    // current in it.
    void UseProfiles()
    {
        AppTest::UseAppDataFolder(folder);
        store = std::make_shared<Engine::ProfileManager>(1);
        system.mProfileManager = store;
        store->Load();
        app->GetProfileManager()->LoadProfiles();
        ASSERT_TRUE(app->GetProfileManager()->CreateNewProfile());
    }

    // The ids of the stack, bottom first, dialogs marked with a '*'.
    std::string Stack() const { return MenuStackText(*menus); }
    RecordingScreen& Screen(std::size_t at) const
    {
        return static_cast<RecordingScreen&>(*menus->GetStack().at(at).mMenu);
    }
    // Runs the engine's queued screen operations, as the next update would.
    void Settle() { app->ProcessScreenOperations(); }

    AppTest::TempFolder folder{"menus"};
    AppTest::TestSystem system;
    std::shared_ptr<Engine::ProfileManager> store;
    std::shared_ptr<TestApplication> app;
    std::shared_ptr<TMenuManager> menus;
};

}  // namespace MenuTest
