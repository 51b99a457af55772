// The game profile: typed values, the progress keys in normal, expert and endless
// play, and Reset, on the engine's current profile.

#include <functional>

#include "tests/profiles/ProfileFixtures.h"

namespace ProfileTests {
namespace {

// Starts a profile manager, creates the profile Ann and takes its game profile. Every test
// therefore begins with Ann as the engine's current profile.
class GameProfileTest : public ProfileTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the folder, store and mApp exist before the manager
        // starts.
        ProfileTest::SetUp();
        mManager = StartManager();
        mProfile = mManager->CreateNamedProfile(L"Ann");
        // An ASSERT in SetUp stops the test body from running with null profiles.
        ASSERT_TRUE(mProfile);
        mGame = mProfile->GetGameProfile();
        ASSERT_TRUE(mGame);
    }

    std::shared_ptr<TProfileManager> mManager;
    std::shared_ptr<TProfile> mProfile;
    std::shared_ptr<TGameProfile> mGame;
};

TEST_F(GameProfileTest, ValuesReadBackOnlyWhenTheirWholeTextConverts)
{
    struct Case {
        std::wstring stored;
        int asInt;        // default 5
        bool asBool;      // default true
        float asFloat;    // default -1
        long long asInt64;  // default 7
    };
    // A value reads back only if its whole text converts. 12.5 is a float but not an int, so
    // GetInt gives the default 5. 4294967296 overflows int but fits GetInt64 and GetFloat. Only 0
    // reads false; every other row gives true, either as a non-zero number or as the default.
    const Case cases[] = {
        {L"12", 12, true, 12.0f, 12},
        {L"abc", 5, true, -1.0f, 7},
        {L"12.5", 5, true, 12.5f, 7},
        {L"0", 0, false, 0.0f, 0},
        {L"1", 1, true, 1.0f, 1},
        {L"-3", -3, true, -3.0f, -3},
        {L"4294967296", 5, true, 4294967296.0f, 4294967296LL},
        {L"", 5, true, -1.0f, 7},
    };
    for (const Case& c : cases) {
        mProfile->SetWString("X", c.stored);
        // The stored text is converted to UTF-8 so that gtest can show it in the failure trace.
        SCOPED_TRACE(Engine::WideToUtf8(c.stored));
        EXPECT_EQ(mProfile->GetInt("X", 5), c.asInt);
        EXPECT_EQ(mProfile->GetBool("X", true), c.asBool);
        EXPECT_EQ(mProfile->GetFloat("X", -1.0f), c.asFloat);
        EXPECT_EQ(mProfile->GetInt64("X", 7), c.asInt64);
    }
    EXPECT_EQ(mProfile->GetInt("Missing", 5), 5);
    std::wstring text = L"left";
    // A missing key returns false and also clears the output string instead of leaving its old
    // text.
    EXPECT_FALSE(mProfile->GetWString("Missing", &text));
    EXPECT_EQ(text, L"");

    // Written values: decimal integers, "1"/"0", floats with nine significant digits.
    mProfile->SetFloat("F", 0.1f);
    mProfile->SetInt64("T", -4102444800LL);
    mProfile->SetBool("B", true);
    // 0.1f written with nine significant digits is 0.100000001. Nine digits are enough for any
    // float to read back unchanged, as the last check confirms.
    EXPECT_EQ(Stored()["F"], L"0.100000001");
    EXPECT_EQ(Stored()["T"], L"-4102444800");
    EXPECT_EQ(Stored()["B"], L"1");
    EXPECT_EQ(mProfile->GetFloat("F", 0.0f), 0.1f);
}

TEST_F(GameProfileTest, EachOperationWritesExactlyItsKeyForTheModeOfTheCall)
{
    // what labels the trace. expert and endless set the mode before write runs, and written lists
    // the only keys that write may add.
    struct Case {
        const char* what;
        bool expert;
        bool endless;
        std::function<void(TGameProfile&)> write;
        std::map<std::string, std::wstring> written;  // besides "ExpertMode" in expert play
    };
    // The mode changes each key differently. Stage points take only the .Expert suffix. Level
    // points take only the Endless part, even in expert play. Special points take only the Endless
    // prefix, and total points only the Expert suffix. Every other key ignores the mode, and level
    // and stage numbers appear as written.
    const Case cases[] = {
        {"stage points", false, false, [](TGameProfile& p) { p.SetStagePoints(100, 1, 3); },
         {{"Level_01.Stage03.PointCount", L"100"}}},
        {"expert stage points", true, false, [](TGameProfile& p) { p.SetStagePoints(100, 1, 3); },
         {{"Level_01.Stage03.PointCount.Expert", L"100"}}},
        {"current stage points, expert and endless", true, true,
         [](TGameProfile& p) { p.SetCurrentStagePoints(30); }, {{"Level_02.Stage05.PointCount.Expert", L"30"}}},
        {"level points", false, false, [](TGameProfile& p) { p.SetLevelPoints(50, 12); },
         {{"Level_12.PointCount", L"50"}}},
        {"endless level points", false, true, [](TGameProfile& p) { p.SetLevelPoints(50, 2); },
         {{"Level_02.Endless.PointCount", L"50"}}},
        {"current level points, expert and endless", true, true,
         [](TGameProfile& p) { p.SetCurrentLevelPoints(40); }, {{"Level_02.Endless.PointCount", L"40"}}},
        {"special points", false, false, [](TGameProfile& p) { p.SetSpecialPoints(7); },
         {{"SpecialPointCount", L"7"}}},
        {"endless special points", true, true, [](TGameProfile& p) { p.SetSpecialPoints(7); },
         {{"Endless.SpecialPointCount", L"7"}}},
        {"total points", false, true, [](TGameProfile& p) { p.SetTotalPoints(900); },
         {{"TotalPointCount", L"900"}}},
        {"expert total points", true, false, [](TGameProfile& p) { p.SetTotalPoints(900); },
         {{"TotalPointCount.Expert", L"900"}}},
        {"stage reached", true, true, [](TGameProfile& p) { p.SetLevelStage(1, 4); }, {{"Level1Stage", L"4"}}},
        {"stage expert", false, false, [](TGameProfile& p) { p.SetStageExpert(1, 4, true); },
         {{"Level_01.Stage4.Expert", L"1"}}},
        {"stage complete", false, false, [](TGameProfile& p) { p.SetStageComplete(1, 3, true); },
         {{"Level1Stage3Complete", L"1"}}},
        {"expert mode", false, false, [](TGameProfile& p) { p.SetExpertMode(true); }, {{"ExpertMode", L"1"}}},
        {"level", false, false, [](TGameProfile& p) { p.SetLevel(3); }, {{"Level", L"3"}}},
        {"tutorial flags", false, false, [](TGameProfile& p) { p.SetTutorialFlags("ShopTutorial", true, false); },
         {{"Tutorial.Id.ShopTutorial.Skip", L"1"}, {"Tutorial.Id.ShopTutorial.Asked", L"0"}}},
        {"all tutorial flags", false, false, [](TGameProfile& p) { p.SetAllTutorialFlags(false, true); },
         {{"Tutorial.All.Skip", L"0"}, {"Tutorial.All.Asked", L"1"}}},
        {"special stage", false, true,
         [](TGameProfile& p) {
             p.SetSpecialStageMinimumPoints(250);
             p.SetSpecialStageVisited(true);
         },
         {{"SpecialStageMinimumPoints", L"250"}, {"SpecialStageVisited", L"1"}}},
        {"choices", false, false,
         [](TGameProfile& p) {
             p.SetDifficultySelected(true);
             p.SetExpertInRowAsked(true);
             p.SetRateMyAppStage(2);
         },
         {{"DifficultySelected", L"1"}, {"ExpertInRowAsked", L"1"}, {"RateMyAppStage", L"2"}}},
    };
    // The current level 2 and stage 5 feed the SetCurrent calls. For example,
    // SetCurrentStagePoints(30) in expert play writes Level_02.Stage05.PointCount.Expert.
    mApp->mLevel = 2;
    mApp->mStage = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty profile, so Stored() holds only what this case wrote.
        Engine::GetCurrentPlayerProfile()->ClearValues();
        // SetExpertMode itself stores ExpertMode, which is why that key is added to every expected
        // map.
        mGame->SetExpertMode(c.expert);
        mApp->mEndless = c.endless;
        std::map<std::string, std::wstring> expected = c.written;
        expected.emplace("ExpertMode", c.expert ? L"1" : L"0");
        c.write(*mGame);
        // Comparing whole maps shows that no other key was written or left behind.
        EXPECT_EQ(Stored(), expected);
    }
}

TEST_F(GameProfileTest, ReadsFollowTheModeAtTheTimeOfTheCall)
{
    // Points written under different modes go to different keys, so the same getter later returns
    // 300 or 100 depending on the mode at the time of the call.
    mGame->SetStagePoints(100, 1, 3);
    mGame->SetLevelPoints(10, 1);
    mGame->SetExpertMode(true);
    mGame->SetStagePoints(300, 1, 3);
    mApp->mEndless = true;
    mGame->SetLevelPoints(30, 1);

    EXPECT_TRUE(mApp->IsExpertMode());
    EXPECT_EQ(mGame->GetStagePoints(1, 3), 300);
    EXPECT_EQ(mGame->GetLevelPoints(1), 30);
    mGame->SetExpertMode(false);
    mApp->mEndless = false;
    EXPECT_EQ(mGame->GetStagePoints(1, 3), 100);
    EXPECT_EQ(mGame->GetLevelPoints(1), 10);
    // A stage never written reads as 0.
    EXPECT_EQ(mGame->GetStagePoints(1, 4), 0);
    // Storing points in expert play does not set the stage's own expert flag.
    EXPECT_FALSE(mGame->IsStageExpert(1, 3));
}

TEST_F(GameProfileTest, EveryProfileObjectWorksOnTheCurrentEngineProfileAndWithoutOneOnNothing)
{
    // A second profile object, under another id, still writes to the engine's current profile, so
    // Ann's object reads the 4.
    std::shared_ptr<TProfile> other = TGameProfile::Create(mApp, L"{someone-else}");
    other->SetInt("Shared", 4);
    EXPECT_EQ(mProfile->GetInt("Shared", 0), 4);

    // With no current engine profile, writes are dropped, reads return their defaults and the name
    // is empty.
    Engine::SetCurrentProfile(nullptr);
    mProfile->SetInt("Shared", 9);
    mGame->SetLevel(3);
    EXPECT_EQ(mProfile->GetInt("Shared", -1), -1);
    EXPECT_EQ(mGame->GetLevel(), 0);
    EXPECT_FALSE(mProfile->HasKey("Shared"));
    EXPECT_EQ(mProfile->GetName(), L"");
    mProfile->Reset();  // nothing to reset
}

TEST_F(GameProfileTest, ResetKeepsNameTimesAndKindAndEmptiesTheRestOfItsOwnFile)
{
    // The base name of the current profile's file, used here to plant a .locsave companion beside
    // it.
    const std::string file = Engine::GetCurrentPlayerProfile()->GetBaseName();
    mProfile->SetInt64("CreationTime", 1000);
    mProfile->SetInt64("LastSaveTime", 2000);
    mProfile->SetInt64("PlayingTime", 100);
    mGame->SetLevel(3);
    mGame->SetTutorialFlags("ShopTutorial", true, true);
    mManager->Save();
    Write(file + ".locsave", "companion");

    // Reset keeps Name, CreationTime, LastSaveTime and PlayingTime and sets ProfileKind to 0. It
    // drops every other key and deletes the .locsave companion.
    mProfile->Reset();

    EXPECT_EQ(mProfile->GetName(), L"Ann");
    EXPECT_EQ(mProfile->GetInt64("CreationTime", 0), 1000);
    EXPECT_EQ(mProfile->GetInt64("LastSaveTime", 0), 2000);
    EXPECT_EQ(mProfile->GetInt64("PlayingTime", 0), 100);
    EXPECT_EQ(mProfile->GetInt("ProfileKind", -1), 0);
    EXPECT_FALSE(mProfile->HasKey("Level"));
    EXPECT_FALSE(mGame->IsTutorialSkipped("ShopTutorial"));
    EXPECT_FALSE(Exists(file + ".locsave"));
    // The manager's current profile stays the same object after Reset.
    EXPECT_EQ(mManager->GetCurrentProfile(), mProfile);

    // Written over its own file, in the same slot, under the same id.
    StartStore();
    ASSERT_EQ(mStore->GetProfileCount(), 1);
    ASSERT_TRUE(Engine::LoadProfile(mProfile->GetId()));
    EXPECT_EQ(Engine::GetCurrentPlayerProfile()->GetBaseName(), file);
    EXPECT_EQ(Stored()["Name"], L"Ann");
    EXPECT_EQ(Stored()["CreationTime"], L"1000");
    EXPECT_EQ(Stored().count("Level"), 0u);
}

TEST_F(GameProfileTest, ResetWhereNothingCanBeWrittenLosesNeitherTheProfileNorItsFile)
{
    const std::string file = Engine::GetCurrentPlayerProfile()->GetBaseName() + ".xml";
    mGame->SetLevel(3);
    mManager->Save();
    const std::string before = Read(file);
    {
        // The profile folder refuses writes until the end of this block.
        UnwritableFolder readOnly(mFolder.Path());
        mProfile->Reset();
        // The player still has the profile, reset, and it is still current.
        ASSERT_TRUE(Engine::GetCurrentPlayerProfile());
        EXPECT_EQ(Engine::GetCurrentPlayerProfile()->GetName(), mProfile->GetId());
        EXPECT_EQ(mProfile->GetName(), L"Ann");
        EXPECT_FALSE(mProfile->HasKey("Level"));
        EXPECT_EQ(mStore->GetProfileCount(), 1);
    }
    // The file on disk is left exactly as it was before the reset that could not be written.
    EXPECT_EQ(Read(file), before);
    // Once the folder takes writes again, the next save writes the reset profile.
    mManager->Save();
    // Strips the four characters of .xml to get the base name that StoredInFile takes.
    const std::string base = file.substr(0, file.size() - 4);
    EXPECT_EQ(StoredInFile(base, "Level"), L"<none>");
    EXPECT_EQ(StoredInFile(base, "Name"), L"Ann");
}

TEST_F(GameProfileTest, ResetLeavesAProfileThatIsNotCurrentAlone)
{
    // Creating Bob makes his profile current, so a Reset through Ann's object must leave Bob's
    // values alone.
    std::shared_ptr<TProfile> bob = mManager->CreateNamedProfile(L"Bob");
    ASSERT_TRUE(bob);
    bob->SetInt("Level", 4);
    mProfile->Reset();  // Ann's object, while Bob's profile is current
    EXPECT_EQ(bob->GetName(), L"Bob");
    EXPECT_EQ(bob->GetInt("Level", 0), 4);
}

}  // namespace
}  // namespace ProfileTests
