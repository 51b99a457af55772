#pragma once
// The title screens' fixture: the game's application with its real screens on the
// packed sample archive's layouts, a profile store in a private folder, a main loop
// whose platform answers the test sets, and a launcher that records the addresses
// handed to the desktop instead of opening them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TGameProfile.h"
#include "app/TProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "menus/MenuScreens.h"
#include "platform/ShellOpen.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace TitleTest {

// The main loop's platform hooks as this machine answers them, with the flags the
// tests turn.
class StubMainLoop : public Engine::IMainLoop {
public:
    void Run(int, char**) override {}
    void Shutdown() override {}
    bool IsFullscreen() override { return mFullscreen; }
    void RequestNewsletter() override { ++mNewsletterRequests; }
    bool IsRated() override { return mRated; }
    void SetMenuActive(bool active) override { mMenuActive = active; }

    bool mFullscreen = false;
    bool mRated = false;
    bool mMenuActive = false;
    int mNewsletterRequests = 0;
};

class TitleFixture : public MenuTest::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        ResetMenuRegistry();
        RegisterMenuScreens();
        // The screens' groups load behind them without a loading screen on top.
        SetMenuFactory(EMenuId::ID_LOADING, nullptr);
        menus->SetEscapeKeyEnabled(true);
        mainLoop = std::make_shared<StubMainLoop>();
        system.mMainLoop = mainLoop;
        previousLauncher = Platform::SetUrlLauncher([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
        Engine::PakDeinit();
        ASSERT_TRUE(Engine::PakInit(nullptr));
        const std::string archive = std::string(MV_BINARY_DIR) + "/game/Game.pak";
        ASSERT_TRUE(Engine::PakMount(archive.c_str(), nullptr, false)) << archive;
        // The fonts: without them a layout has no text clips and buttons no labels.
        resources = std::make_shared<Engine::ResourceManager>();
        system.mResourceManager = resources;
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest_fonts.xml")) << resources->GetErrorText();
        ASSERT_TRUE(resources->LoadResources("Init")) << resources->GetErrorText();
        // Check buttons need their two pictures' ids declared (not loaded); a group of
        // the test's own, so that no screen's groups start the loader.
        pictures.Write("test/Pictures.xml", R"(<ResourceManifest><Resources id="TitleTestPictures">
            <Image path="images/ui/check_off" id="IMAGE_CHECK_OFF"/>
            <Image path="images/ui/check_on" id="IMAGE_CHECK_ON"/>
            <Image path="images/menu/slot" id="IMAGE_SLOT"/>
            <Image path="images/menu/slot_selected" id="IMAGE_SLOT_SELECTED"/>
            </Resources></ResourceManifest>)");
        ASSERT_TRUE(Engine::PakMount(pictures.Path().c_str(), nullptr, true));
        ASSERT_TRUE(resources->LoadManifest("test/Pictures.xml")) << resources->GetErrorText();
        AppTest::UseAppDataFolder(folder);
        store = std::make_shared<Engine::ProfileManager>(1);
        system.mProfileManager = store;
        store->Load();
    }
    void TearDown() override
    {
        Settle();
        Platform::SetUrlLauncher(previousLauncher);
        MenuFixture::TearDown();
        system.mResourceManager.reset();
        resources.reset();
        Engine::PakDeinit();
    }

    std::shared_ptr<TProfileManager> Profiles() const { return app->GetProfileManager(); }
    std::shared_ptr<TGameProfile> CurrentGameProfile() const
    {
        std::shared_ptr<TProfile> profile = Profiles()->GetCurrentProfile();
        return profile ? profile->GetGameProfile() : nullptr;
    }

    // A profile file as an earlier run left it, in slot 0-9.
    void WriteProfile(int slot, const std::wstring& name, std::map<std::string, std::wstring> values = {})
    {
        Engine::PlayerProfile profile(1);
        profile.SetName(L"{" + std::to_wstring(slot) + L"}");
        values.emplace("Name", name);
        values.emplace("ProfileKind", L"0");
        values.emplace("DifficultySelected", L"1");
        for (const auto& [key, value] : values)
            profile.SetWString(key, value);
        ASSERT_TRUE(store->WriteProfileFile(profile, Engine::ProfileManager::SlotBaseName(slot)));
    }
    void WriteDamagedProfile(int slot)
    {
        std::ofstream out(folder.Path() / (Engine::ProfileManager::SlotBaseName(slot) + ".xml"), std::ios::binary);
        out << "<?xml version=\"1.0\"?><boost_serialization signature=";
    }
    // The store lists the files, the game's manager loads them (as a start does).
    void StartProfiles()
    {
        store->ScanProfiles();
        Profiles()->LoadProfiles();
    }
    // The value of a key in a profile file as it is on disk, or "<none>".
    std::wstring OnDisk(int slot, const std::string& key) const
    {
        std::shared_ptr<Engine::PlayerProfile> profile;
        std::wstring value;
        if (!store->LoadProfileFile(profile, Engine::ProfileManager::SlotBaseName(slot)) ||
            !profile->GetWString(key, value, L""))
            return L"<none>";
        return value;
    }

    // The top screen as the engine has taken it in.
    template <class T>
    std::shared_ptr<T> Top()
    {
        Settle();
        return menus->GetTopMenuAs<T>();
    }
    template <class T>
    std::shared_ptr<T> OpenDialog(int index)
    {
        menus->ShowDialog(index);
        return Top<T>();
    }
    // Runs the application's next update: the command queue, then the screens.
    void NextUpdate()
    {
        app->Update(0.0f);
        Settle();
    }
    static void Click(TMenuBase& screen, const std::string& name)
    {
        TMenuBase::ButtonPtr button = screen.FindButton(name);
        ASSERT_TRUE(button) << name;
        screen.OnButtonClick(button);
    }
    static void Toggle(TMenuBase& screen, const std::string& name)
    {
        TMenuBase::ButtonPtr button = screen.FindButton(name);
        ASSERT_TRUE(button) << name;
        button->ToggleChecked();
        screen.OnButtonCheck(button);
    }
    static std::wstring TextOf(const TMenuBase& screen, const std::string& path)
    {
        std::shared_ptr<Engine::Clip> clip = screen.GetScene()->GetRoot()->FindChildByPath(path);
        auto text = clip ? std::dynamic_pointer_cast<Engine::TRenderableString2>(clip->GetContent()) : nullptr;
        return text ? text->GetText() : L"<none>";
    }
    static bool ClipVisible(const TMenuBase& screen, const std::string& path)
    {
        std::shared_ptr<Engine::Clip> clip = screen.GetScene()->GetRoot()->FindChildByPath(path);
        return clip && clip->IsVisible();
    }

    ArchiveFixtures::TempDir pictures;
    std::shared_ptr<Engine::ResourceManager> resources;
    std::shared_ptr<StubMainLoop> mainLoop;
    std::vector<std::string> urls;
    Platform::UrlLauncher previousLauncher;
};

}  // namespace TitleTest
