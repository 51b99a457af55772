// Profiles of signed-in platform players (profile mode 2), through a main loop whose
// sign-in answers at once.

#include "tests/profiles/ProfileFixtures.h"

#include "engine/app/core/IMainLoop.h"

namespace ProfileTests {
namespace {

// A main loop stub whose sign-in answers before it returns, with the outcome taken from mSuccess;
// the local player's id and name are fixed, so the tests can compare the profile against them.
class SignInLoop : public Engine::IMainLoop {
public:
    bool mSuccess = true;
    bool mRefusesLocal = false;
    void Run(int, char**) override {}
    void Shutdown() override {}
    bool IsFullscreen() override { return false; }
    bool SignIn(ResultCallback onDone) override
    {
        // The callback runs inside SignIn, so the tests can check its results straight after the
        // call without pumping any loop.
        onDone(mSuccess, L"unused");
        return true;
    }
    bool RefusesLocalPlayer() override { return mRefusesLocal; }
    std::string GetLocalPlayerId() override { return "player-42"; }
    std::wstring GetLocalPlayerName() override { return L"Zoë"; }
};

class SignInTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        mLoop = std::make_shared<SignInLoop>();
        // The loop is installed after the base SetUp and before any test calls StartManager, so
        // the manager sees it.
        mSystem.mMainLoop = mLoop;
    }
    std::shared_ptr<SignInLoop> mLoop;
};

TEST_F(SignInTest, OnlyModeTwoSignsInAndItsProfilesAreNotTheLocalOperations)
{
    std::shared_ptr<TProfileManager> manager = StartManager();
    EXPECT_FALSE(manager->SignIn(nullptr));  // mode 0 on this platform

    mApp->mMode = 2;
    // In mode 2, a profile comes from signing in; creating a local one is refused.
    EXPECT_FALSE(manager->CreateNewProfile());
    bool called = false;
    std::shared_ptr<TProfile> result;
    EXPECT_TRUE(manager->SignIn([&](bool success, std::shared_ptr<TProfile> profile) {
        called = success;
        result = profile;
    }));
    ASSERT_TRUE(called);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetId(), L"player-42");
    EXPECT_EQ(result->GetName(), L"Zoë");
    EXPECT_EQ(result->GetInt("ProfileKind", -1), 2);
    EXPECT_EQ(manager->GetCurrentProfile(), result);

    manager->DeleteCurrentProfile();  // not in mode 2
    EXPECT_EQ(manager->GetCurrentProfile(), result);
    // A signed-in player's id is not selectable through the checked local selection.
    EXPECT_FALSE(manager->SelectProfileChecked(L"player-42"));
}

TEST_F(SignInTest, AFailedSignInFallsBackToTheLocalPlayerUnlessThePlatformRefusesIt)
{
    mApp->mMode = 2;
    std::shared_ptr<TProfileManager> manager = StartManager();
    // With the sign-in failing, the manager falls back to the local player's profile, with success
    // still reported as false.
    mLoop->mSuccess = false;
    std::shared_ptr<TProfile> result;
    bool success = true;
    manager->SignIn([&](bool ok, std::shared_ptr<TProfile> profile) {
        success = ok;
        result = profile;
    });
    EXPECT_FALSE(success);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetId(), TProfileManager::kLocalPlayerId);
    EXPECT_EQ(result->GetName(), L"");  // the text table has no "COMMON_LOCAL_PLAYER"

    mLoop->mRefusesLocal = true;
    // result starts as the current, non-null profile, so the later null check proves the callback
    // handed back no profile.
    result = manager->GetCurrentProfile();
    manager->SignIn([&](bool ok, std::shared_ptr<TProfile> profile) {
        success = ok;
        result = profile;
    });
    EXPECT_FALSE(success);
    EXPECT_FALSE(result);
}

}  // namespace
}  // namespace ProfileTests
