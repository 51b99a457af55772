// The game screen base: the scene a game mode plays in, its frames, particle effects,
// Escape and the profiles saved when the screen goes.

#include <gtest/gtest.h>

#include <set>

#include "app/TMenuManager.h"
#include "engine/app/core/Vector.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

using GameplayTest::GameplayFixture;

class GameBaseTest : public GameplayFixture {
protected:
    using SystemPtr = std::shared_ptr<Particles::ParticleSystem>;

    // The particle system of the clip at the absolute path.
    SystemPtr ClipSystem(const std::string& path) const
    {
        auto controller = Scene()->FindClipContentAs<Engine::TParticleControler>(path);
        return controller ? controller->GetSystem() : nullptr;
    }
    // The systems the screen's particle manager holds (one may be held twice).
    std::multiset<SystemPtr> Held() const
    {
        std::multiset<SystemPtr> held;
        const auto& manager = *mScreen->GetParticleManager();
        for (int i = 0; i < Particles::ParticleManager::kMaxSystems; ++i)
            if (manager.GetSlot(i).active)
                held.insert(manager.GetSlot(i).system);
        return held;
    }
    // The systems an effect added (none, one).
    std::vector<SystemPtr> Added(const std::function<void()>& add) const
    {
        const std::multiset<SystemPtr> before = Held();
        add();
        const std::multiset<SystemPtr> after = Held();
        std::vector<SystemPtr> added;
        for (auto it = after.begin(); it != after.end(); it = after.upper_bound(*it))
            for (std::size_t n = before.count(*it); n < after.count(*it); ++n)
                added.push_back(*it);
        return added;
    }
};

TEST_F(GameBaseTest, AFixtureSceneRunsFrameByFrameWithItsConfiguration)
{
    ASSERT_TRUE(Open("GameBase.xml"));
    ASSERT_TRUE(Scene()->FindClip("_root.Lobby"));
    ASSERT_TRUE(Config());
    auto elevator = Config()->GetElevatorConfig(0);
    ASSERT_TRUE(elevator);
    EXPECT_FLOAT_EQ(elevator->GetScaledLiftSpeed(), 240.0f);
    ASSERT_TRUE(Config()->GetCurrentLevelConfig(0));
    // The screen's particle manager runs the scene's particle clips.
    ASSERT_TRUE(mScreen->GetParticleManager());
    EXPECT_EQ(Scene()->GetParticleManager(), mScreen->GetParticleManager());
    EXPECT_EQ(mGame->GetGameScreen(), mScreen);
    EXPECT_EQ(mApp->GetCurrentGame(), mGame);

    // The level's commands and the test's functions run once a frame, in that order.
    std::vector<std::string> order;
    float seen = 0.0f;
    mGame->mCommands->AddCommand([&] { order.push_back("command"); }, 0.5f, 0.0f);
    EachFrame([&](float dt) {
        order.push_back("each");
        seen += dt;
    });
    Step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"command", "each", "command", "each"}));
    StepSeconds(1.0f);
    EXPECT_EQ(mFrames, 62);
    EXPECT_NEAR(seen, 62.0f / 60.0f, 1e-4);
    EXPECT_TRUE(mGame->mCommands->GetCommands().empty());  // its half second ran out

    CloseScreen();
    EXPECT_FALSE(mGame->GetGameScreen());
    Step();  // nothing left to update, nothing breaks
}

TEST_F(GameBaseTest, ThePackedSampleLevelOpensWithItsStageRecords)
{
    ASSERT_TRUE(LoadSampleResources({"Init", "CommonGame", "CommonGameBackgrounds"}));
    ASSERT_TRUE(OpenSampleLevel());
    ASSERT_TRUE(Config());
    EXPECT_TRUE(Config()->GetCurrentLevelConfig(0));
    EXPECT_TRUE(Config()->GetElevatorConfig(0));
    Step(10);
}

TEST_F(GameBaseTest, AMissingSceneFileFailsToOpen)
{
    EXPECT_FALSE(Open("NoSuchScene.xml"));
    EXPECT_FALSE(Config());
    EXPECT_NE(Log().find("NoSuchScene.xml"), std::string::npos) << Log();
    Step();
}

TEST_F(GameBaseTest, AParticleEffectIsAClipBelowTheRootAnAbsoluteClipOrAResource)
{
    ASSERT_TRUE(LoadSampleResources({"Init"}));
    ASSERT_TRUE(Open("Particles.xml"));
    ASSERT_TRUE(ClipSystem("_root.Twin"));
    ASSERT_NE(ClipSystem("_root.Twin"), ClipSystem("_root._root.Twin"));

    const struct {
        const char* name;
        const char* clip;  // the clip whose system starts; "" a new one from the resource
    } cases[] = {
        {"Effects.Spark", "_root.Effects.Spark"},
        {"_root.Effects.Spark", "_root.Effects.Spark"},
        // A clip's system wins over the resource of the same id.
        {"PARTICLE_H_GOAL_REACHED", "_root.PARTICLE_H_GOAL_REACHED"},
        // Read as a relative path it is "_root" > "Twin" below the root; the absolute
        // reading wins.
        {"_root.Twin", "_root.Twin"},
        {"PARTICLE_FOUNTAIN", ""},
    };
    std::set<SystemPtr> clipSystems;
    for (const char* clip : {"_root.Effects.Spark", "_root.PARTICLE_H_GOAL_REACHED", "_root.Twin", "_root._root.Twin"})
        clipSystems.insert(ClipSystem(clip));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SystemPtr> added = Added([&] { mScreen->AddParticleEffect(c.name, 100.0f, 200.0f); });
        ASSERT_EQ(added.size(), 1u);
        if (*c.clip != '\0') {
            EXPECT_EQ(added[0], ClipSystem(c.clip));
        } else {
            EXPECT_FALSE(clipSystems.count(added[0]));
            EXPECT_EQ(added[0]->GetName(), c.name);
        }
    }
    // Found nowhere, or a clip without a particle system: nothing is added.
    for (const char* name : {"Nowhere", "Effects", "_root.Nowhere", ""})
        EXPECT_TRUE(Added([&] { mScreen->AddParticleEffect(name, 0.0f, 0.0f); }).empty()) << name;

    // The other forms: another scene's clip by position, the own scene by position.
    auto other = Engine::Scene::Create();
    other->SetParticleManager(mScreen->GetParticleManager());
    ASSERT_TRUE(other->Load("Particles.xml"));
    const SystemPtr otherSpark =
        other->FindClipContentAs<Engine::TParticleControler>("_root.Effects.Spark")->GetSystem();
    EXPECT_EQ(Added([&] { mScreen->AddParticleEffect(other, "Effects.Spark", Engine::Vector2(5.0f, 6.0f)); }),
              std::vector<SystemPtr>{otherSpark});
    EXPECT_EQ(Added([&] { mScreen->AddParticleEffect(nullptr, "Effects.Spark", 1.0f, 2.0f); }).size(), 0u);
    EXPECT_EQ(Added([&] { mScreen->AddParticleEffect("PARTICLE_FOUNTAIN", Engine::Vector2(5.0f, 6.0f)); }).size(), 1u);

    // The effects run and draw over the screen.
    StepSeconds(1.0f);
}

TEST_F(GameBaseTest, StartParticleClipStartsTheClipsSystemNow)
{
    ASSERT_TRUE(LoadSampleResources({"Init"}));
    ASSERT_TRUE(Open("Particles.xml"));
    const SystemPtr later = ClipSystem("_root.Effects.Later");
    ASSERT_TRUE(later);
    Step();
    ASSERT_TRUE(later->IsStopped());  // its start waits 100 s
    for (const char* path : {"_root.Effects", "_root.Nowhere", "Effects.Later"})
        mScreen->StartParticleClip(path);
    EXPECT_TRUE(later->IsStopped());
    mScreen->StartParticleClip("_root.Effects.Later");
    EXPECT_FALSE(later->IsStopped());
    mScreen->StartParticleClip(nullptr, "_root.Effects.Later");
}

TEST_F(GameBaseTest, EscapeOpensTheInGameMenuOnceTheMenuManagerRuns)
{
    int opened = 0;
    ASSERT_TRUE(SetMenuFactory(EMenuId::ID_IN_GAME, [&opened](std::shared_ptr<TApplication> app, const std::string& path) {
        ++opened;
        return TMenuBase::Create<TMenuBase>(std::move(app), path);
    }));
    // An application whose managers are not made yet: no menu manager runs.
    auto app = std::make_shared<TApplication>();
    ASSERT_TRUE(app->Init(app));
    auto screen = TGameBase::Create(app, "");
    screen->KeyDown(27);
    EXPECT_EQ(opened, 0);

    app->CreateManagers();
    auto menus = app->GetMenuManager();
    ASSERT_TRUE(menus->IsStarted());
    for (int key : {13, 32, 81})
        screen->KeyDown(key);
    EXPECT_EQ(opened, 0);
    screen->KeyDown(27);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(menus->GetStack().size(), 1u);
    EXPECT_EQ(menus->GetStack().back().mIndex, EMenuId::ID_IN_GAME);
    EXPECT_TRUE(menus->GetStack().back().mIsDialog);
    // Open already: a second Escape opens no second one.
    screen->KeyDown(27);
    EXPECT_EQ(opened, 1);

    // The descriptor's Escape switch still holds.
    menus->ShowDialog(EMenuId::ID_BACK);
    menus->SetEscapeKeyEnabled(false);
    screen->KeyDown(27);
    EXPECT_EQ(opened, 1);
    screen.reset();
    app->Shutdown();
}

TEST_F(GameBaseTest, TheProfilesAreSavedOnceWhenTheScreenGoes)
{
    UseProfile();
    ASSERT_TRUE(Open("GameBase.xml"));
    Step(3);
    const int oneSave = ProfileSaveCost();
    ASSERT_GT(oneSave, 0);
    mStore->mSaves = 0;
    CloseScreen();
    EXPECT_EQ(mStore->mSaves, oneSave);

    // A screen whose application has gone saves nothing and does not fail.
    ASSERT_TRUE(Open("GameBase.xml"));
    mWidgets->RemoveWidget(mScreen.get());
    auto screen = std::move(mScreen);
    mApp->Shutdown();
    mSystem.mApplication.reset();
    mApp.reset();
    mStore->mSaves = 0;
    screen.reset();
    EXPECT_EQ(mStore->mSaves, 0);
}

}  // namespace
