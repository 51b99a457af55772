// Upgrade records: the list grammar, levels and steps, showing steps in the scene,
// availability, and the bought levels kept in the player profile.

#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "app/THotelConfig.h"
#include "engine/scene/Clip.h"

namespace {

using ConfigTest::ConfigFixture;

// Each Record call builds a whole hotel configuration from one record's text, so every case starts
// from freshly parsed steps.
class UpgradeConfigTest : public ConfigFixture {
protected:
    // The record "CharacterXCfg" (key "X") of a hotel configuration made of the text.
    std::shared_ptr<TUpgradeConfig> Record(const std::string& attributes)
    {
        // When the scene does not load, the test gets null and stops at its ASSERT_TRUE.
        auto scene = Scene("<struct name=\"CharacterXCfg\" " + attributes + "/>");
        if (!scene)
            return nullptr;
        // Kept in the fixture so the configuration outlives this call; each call replaces the
        // previous one.
        mConfig = THotelConfig::Create(*scene, false, 0);
        return mConfig->GetCharacterConfig("X");
    }

    // Null until Record is first called.
    std::shared_ptr<THotelConfig> mConfig;
};

// One step as the test sees it.
struct Step {
    int cost;
    // -1 when the step sets no group, or sets one that does not parse.
    int group;
    std::vector<float> values;
    std::vector<std::string> clips;
    std::string title;
};

// Per the cases: spaces around members, names and values are accepted; a pair with a space before
// its comma, no comma after its cost or an unclosed list is dropped while later pairs still count;
// text after a pair without a comma ends the list; a cost that is not a number gives no steps; a
// repeated member keeps its last value and unknown members are ignored.
TEST_F(UpgradeConfigTest, ListGrammar)
{
    struct Case {
        const char* list;
        std::vector<Step> steps;
    } cases[] = {
        {"-1,(value=1),300,(value=1.25,title=T2,hint=H2,icon=I2)", {{-1, -1, {1}, {}, ""}, {300, -1, {1.25f}, {}, "T2"}}},
        {"  5,( value = 2 , clip = A.B , clip=C , group=1 0-1 ) ", {{5, 5, {2}, {"A.B", "C"}, ""}}},
        {" 5 ,(value=2)", {}},
        {"5,(group=12),6,(group=)", {{5, -1, {}, {}, ""}, {6, -1, {}, {}, ""}}},
        {"5,(title=A,title=B,nonsense,size=3)", {{5, -1, {}, {}, "B"}}},
        {"5 ,(value=1),6,(value=2)", {{6, -1, {2}, {}, ""}}},
        {"5(value=1),6,(value=2)", {{6, -1, {2}, {}, ""}}},
        {"5,(value=1),6,(value=2", {{5, -1, {1}, {}, ""}}},
        {"5,(value=1) trailing, 7", {{5, -1, {1}, {}, ""}}},
        {"5,(value=1)6,(value=2)", {{5, -1, {1}, {}, ""}}},
        {"x,(value=1)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        auto record = Record(std::string("Upgrades=\"") + c.list + "\"");
        ASSERT_TRUE(record);
        ASSERT_EQ(record->mSteps.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const TUpgrade& step = *record->mSteps[i];
            EXPECT_EQ(step.mCost, c.steps[i].cost);
            EXPECT_EQ(step.mGroup, c.steps[i].group);
            EXPECT_EQ(step.GetValues()->mValues, c.steps[i].values);
            EXPECT_EQ(step.GetClips()->mClipPaths, c.steps[i].clips);
            EXPECT_EQ(step.mTitle, c.steps[i].title);
        }
    }
}

// A non-empty GlobalUpgrades wins over Upgrades and makes the record global; an empty one falls
// back to Upgrades as a local record.
TEST_F(UpgradeConfigTest, WhichListAndWhichMembers)
{
    auto global = Record(R"~(GlobalUpgrades="1,(value=2)" Upgrades="1,(value=3),2,(value=4)" Dependency="Y" Title="T")~");
    ASSERT_TRUE(global);
    EXPECT_TRUE(global->IsGlobal());
    ASSERT_EQ(global->mSteps.size(), 1u);
    EXPECT_EQ(global->mDependency, "Y");
    EXPECT_EQ(global->mTitle, "T");

    auto local = Record(R"~(GlobalUpgrades="" Upgrades="1,(value=3)")~");
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->IsGlobal());
    EXPECT_EQ(local->mSteps.size(), 1u);

    // Without any step list, the dependency, icon, title and hint are left empty even when given.
    auto none = Record(R"~(Dependency="Y" Icon="I" Title="T" Hint="H")~");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->mSteps.empty());
    EXPECT_TRUE(none->mDependency.empty() && none->mIcon.empty() && none->mTitle.empty() && none->mHint.empty());
}

// Levels count steps from 0; -1 means nothing owned, and the next step after -1 is step 0.
TEST_F(UpgradeConfigTest, LevelsAndSteps)
{
    auto record = std::dynamic_pointer_cast<TCharacterConfig>(Record(R"~(Speed="100" Upgrades="-1,(value=1),300,(value=1.5),800,(nothing=0)")~"));
    ASSERT_TRUE(record);
    record->ResetLevel();
    // Because the first step costs -1, ResetLevel gives level 0; the "bought" record below, whose
    // first step costs 10, resets to -1 instead.
    EXPECT_EQ(record->GetLevel(), 0) << "a first step of negative cost is owned";
    EXPECT_EQ(record->GetNextStepCost(), 300);
    EXPECT_EQ(record->SetLevel(1), 1);
    // The step's first value scales the record's Speed: 100 × 1.5 = 150.
    EXPECT_EQ(record->GetScaledSpeed(), 150.0f);
    EXPECT_EQ(record->GetNextStep(), record->mSteps[2]);
    EXPECT_EQ(record->SetLevel(2), 2);
    // Step 2 has no "value" member, so the current value falls back to 1.
    EXPECT_EQ(record->GetCurrentValue(), 1.0f) << "a step without values";
    EXPECT_FALSE(record->GetNextStep());
    EXPECT_EQ(record->GetNextStepCost(), -1);
    // SetLevel returns -1 for a level past the last step, and the record then owns nothing.
    EXPECT_EQ(record->SetLevel(3), -1) << "past the last step";
    EXPECT_FALSE(record->GetCurrentStep());
    EXPECT_EQ(record->GetCurrentValue(), 1.0f);
    EXPECT_EQ(record->GetNextStep(), record->mSteps[0]);
    // A level written directly past the steps reads back as -1 from GetLevel.
    record->mLevel = 7;
    EXPECT_EQ(record->GetLevel(), -1);

    auto bought = Record(R"~(Upgrades="10,(value=2)")~");
    bought->ResetLevel();
    EXPECT_EQ(bought->GetLevel(), -1);
    EXPECT_EQ(bought->GetNextStepCost(), 10);
}

// Clip paths are found under _root; a path to a clip the scene lacks ("Gone") does not stop the
// others from showing.
TEST_F(UpgradeConfigTest, ApplyShowsOnlyTheCurrentStepsClips)
{
    auto scene = Scene(R"~(<struct name="ItemDecoCfg" Upgrades="-1,(value=1),5,(clip=A),6,(clip=A,clip=B.C,clip=Gone)"/>)~",
                       R"~(<clip name="A"/><clip name="B"><clip name="C"/></clip>)~");
    ASSERT_TRUE(scene);
    auto config = THotelConfig::Create(*scene, false, 0);
    auto record = config->GetItemConfig("Deco");
    ASSERT_TRUE(record);
    auto a = scene->FindClip("_root.A");
    auto c = scene->FindClip("_root.B.C");
    ASSERT_TRUE(a && c);

    // At level 2 both A and B.C show; level 1 shows only A; level 0, whose step has no clips,
    // hides both.
    record->SetLevel(2);
    record->Apply(scene);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(c->IsVisible());
    record->SetLevel(1);
    record->Apply(scene);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(c->IsVisible());
    record->SetLevel(0);
    record->Apply(scene);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(c->IsVisible());
    // Applying to a null scene must not crash.
    record->Apply(std::shared_ptr<Engine::Scene>());
}

// An item is unavailable when its dependency is unbought, missing, itself, in a loop or behind a
// loop, or when its next step names a clip the scene lacks.
TEST_F(UpgradeConfigTest, Availability)
{
    auto scene = Scene(R"~(
        <struct name="ItemBaseCfg" Upgrades="-1,(value=1),5,(clip=A,group=011)"/>
        <struct name="ItemUnboughtCfg" Upgrades="5,(value=1)"/>
        <struct name="ItemOnBaseCfg" Dependency="Base" Upgrades="5,(value=1)"/>
        <struct name="ItemOnUnboughtCfg" Dependency="Unbought" Upgrades="5,(value=1)"/>
        <struct name="ItemOnMissingCfg" Dependency="Nowhere" Upgrades="5,(value=1)"/>
        <struct name="ItemMissingClipCfg" Upgrades="5,(clip=Gone)"/>
        <struct name="ItemOnMissingClipCfg" Dependency="MissingClip" Upgrades="-1,(value=1)"/>
        <struct name="ItemSelfCfg" Dependency="Self" Upgrades="-1,(value=1)"/>
        <struct name="ItemLoopACfg" Dependency="LoopB" Upgrades="-1,(value=1)"/>
        <struct name="ItemLoopBCfg" Dependency="LoopA" Upgrades="-1,(value=1)"/>
        <struct name="ItemOnLoopCfg" Dependency="LoopA" Upgrades="-1,(value=1)"/>)~",
                       R"~(<clip name="A"/>)~");
    ASSERT_TRUE(scene);
    auto config = THotelConfig::Create(*scene, false, 0);
    // Resetting first gives items whose first step costs -1 level 0 and the rest -1, which is what
    // makes Unbought's dependents unavailable.
    for (auto& [key, record] : config->GetUpgradeConfigs())
        record->ResetLevel();

    struct Case {
        const char* key;
        bool available;
        int mask;
    } cases[] = {
        {"Base", true, -1},        {"Base", true, 2},          {"Base", false, 4},
        {"Unbought", true, 1},     {"OnBase", true, 1},        {"OnBase", false, 4},
        {"OnUnbought", false, 1},  {"OnMissing", false, 1},    {"MissingClip", false, 1},
        {"OnMissingClip", false, 1}, {"Self", false, 1},       {"LoopA", false, 1},
        {"LoopB", false, 1},       {"OnLoop", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " mask " + std::to_string(c.mask));
        // Base's next step has a group, so its availability follows the draw mask: true for masks
        // -1 and 2, false for 4.
        scene->SetDrawMask(c.mask);
        auto record = config->GetItemConfig(c.key);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->IsAvailable(*config, *scene), c.available);
    }
}

// Player upgrades globally, the elevator and lobby per level, and Igor has no list, so Igor is no
// upgrade record.
class UpgradeLevelsTest : public UpgradeConfigTest {
protected:
    std::shared_ptr<Engine::Scene> LevelScene()
    {
        return Scene(R"~(
            <struct name="CharacterPlayerCfg" GlobalUpgrades="-1,(value=1),300,(value=1.25),800,(value=1.5)"/>
            <struct name="Elevator00Cfg" Upgrades="500,(value=1.5)"/>
            <struct name="ItemLobbyCfg" Upgrades="-1,(value=1),300,(value=1)"/>
            <struct name="CharacterIgorCfg" Speed="150"/>)~");
    }
};

// Global records are kept under "Common.<key>", the others under the level's prefix; a value
// stored for another level is neither read nor changed.
TEST_F(UpgradeLevelsTest, ReadAndWrittenUnderCommonAndLevelKeys)
{
    UseProfile();
    // Read as the Player's level 2 when the configuration is made.
    Profile()->SetInt("Common.Player", 2);
    Profile()->SetInt("Level_03.Elevator00", 0);
    // Stored for level 2, so level 3's Lobby gets its reset level.
    Profile()->SetInt("Level_02.Lobby", 1);  // another level's
    auto scene = LevelScene();
    ASSERT_TRUE(scene);
    {
        auto config = THotelConfig::Create(*scene, false, 3);
        EXPECT_EQ(config->GetLevelPrefix(), "Level_03");
        EXPECT_EQ(config->GetCharacterConfig("Player")->mLevel, 2);
        EXPECT_EQ(config->GetElevatorConfig(0)->mLevel, 0);
        EXPECT_EQ(config->GetItemConfig("Lobby")->mLevel, 0) << "reset, then nothing stored for this level";
        EXPECT_EQ(config->GetUpgradeConfigs().count("Igor"), 0u);
        config->GetItemConfig("Lobby")->SetLevel(1);
        // Releasing the configuration at the block's end writes these levels, since the save flag
        // is on by default.
        config->GetCharacterConfig("Player")->SetLevel(1);
    }
    EXPECT_EQ(Stored("Level_03.Lobby"), "1");
    EXPECT_EQ(Stored("Common.Player"), "1");
    EXPECT_EQ(Stored("Level_03.Elevator00"), "0");
    EXPECT_EQ(Stored("Level_02.Lobby"), "1");
    EXPECT_EQ(Stored("Level_03.Igor"), "<none>");
    // Released with the flag set, the profile was saved too.
    auto saved = SavedProfile();
    ASSERT_TRUE(saved);
    int lobby = -5;
    EXPECT_TRUE(saved->GetInt("Level_03.Lobby", lobby, -5));
    EXPECT_EQ(lobby, 1);
}

// A stored number is kept even past the last step (9 here, which GetLevel reports as -1); text
// that does not convert falls back to the reset level.
TEST_F(UpgradeLevelsTest, StoredLevelsAreTakenAsTheyAre)
{
    UseProfile();
    Profile()->SetInt("Common.Player", 9);
    Profile()->SetString("Level_00.Lobby", "many");
    auto scene = LevelScene();
    ASSERT_TRUE(scene);
    auto config = THotelConfig::Create(*scene, false, 0);
    // Turned off so releasing this configuration writes nothing back over the stored values.
    config->SetSaveUpgradeLevels(false);
    EXPECT_EQ(config->GetCharacterConfig("Player")->mLevel, 9);
    EXPECT_EQ(config->GetCharacterConfig("Player")->GetLevel(), -1);
    EXPECT_EQ(config->GetItemConfig("Lobby")->mLevel, 0) << "a value that does not convert gives the reset level";
}

// With the flag off, neither an explicit save nor the release writes anything; with it on,
// SaveUpgradeLevelsIfEnabled writes at once.
TEST_F(UpgradeLevelsTest, TheSaveFlagDecidesWhetherLevelsAreWritten)
{
    UseProfile();
    auto scene = LevelScene();
    ASSERT_TRUE(scene);
    {
        auto config = THotelConfig::Create(*scene, false, 1);
        EXPECT_TRUE(config->GetSaveUpgradeLevels());
        config->SetSaveUpgradeLevels(false);
        config->GetItemConfig("Lobby")->SetLevel(1);
        config->SaveUpgradeLevelsIfEnabled();
        EXPECT_EQ(Stored("Level_01.Lobby"), "<none>");
    }
    EXPECT_EQ(Stored("Level_01.Lobby"), "<none>");

    auto config = THotelConfig::Create(*scene, false, 1);
    config->GetItemConfig("Lobby")->SetLevel(1);
    config->SaveUpgradeLevelsIfEnabled();
    EXPECT_EQ(Stored("Level_01.Lobby"), "1");
    // Turned off so the release at the test's end does not write again.
    config->SetSaveUpgradeLevels(false);
}

// In endless mode every record gets its reset level, whatever the profile holds, and no level is
// written even on an explicit save.
TEST_F(UpgradeLevelsTest, EndlessModeResetsAndNeverWrites)
{
    UseProfile();
    Profile()->SetInt("Common.Player", 2);
    Profile()->SetInt("Level_00.Elevator00", 0);
    auto scene = LevelScene();
    ASSERT_TRUE(scene);
    {
        auto config = THotelConfig::Create(*scene, true, 0);
        EXPECT_TRUE(config->IsEndless());
        EXPECT_EQ(config->GetCharacterConfig("Player")->mLevel, 0);
        // The elevator's only step costs 500, so its reset level is -1, not the 0 stored for it.
        EXPECT_EQ(config->GetElevatorConfig(0)->mLevel, -1);
        config->GetItemConfig("Lobby")->SetLevel(1);
        config->SaveUpgradeLevelsIfEnabled();
    }
    EXPECT_EQ(Stored("Common.Player"), "2");
    EXPECT_EQ(Stored("Level_00.Lobby"), "<none>");
}

// Without a current profile the level prefix is empty and every level stays -1; a profile made
// afterwards gets nothing written when the configuration is released.
TEST_F(UpgradeLevelsTest, WithoutAProfileLevelsStayUnsetAndNothingIsWritten)
{
    auto scene = LevelScene();
    ASSERT_TRUE(scene);
    {
        auto config = THotelConfig::Create(*scene, false, 0);
        EXPECT_EQ(config->GetCharacterConfig("Player")->mLevel, -1) << "even with a first step of negative cost";
        EXPECT_EQ(config->GetLevelPrefix(), "");
        // A profile that appears later is not written either.
        UseProfile();
    }
    EXPECT_EQ(Stored("Common.Player"), "<none>");
}

}  // namespace
