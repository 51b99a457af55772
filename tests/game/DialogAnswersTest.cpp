// The small dialogs' answers: each question dialog's inputs to the menu stack, the
// profile keys, expert mode, the usage events and the callbacks (run after the dialog
// has closed), with and without a current profile; the sign-in dialog's panels and
// callbacks on a main loop whose sign-in starts or not; the rate prompt's hand-off to
// the rating hook, which opens nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/TGameProfile.h"
#include "engine/app/core/EventLog.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "menus/MenuScreens.h"
#include "menus/TMenuChooseDifficultyDialog.h"
#include "menus/TMenuConfirmDialog.h"
#include "menus/TMenuReportProfileCorruptionDialog.h"
#include "menus/TMenuSignInDialog.h"
#include "menus/TMenuTryExpertModeDialog.h"
#include "menus/TMenuWantSequelDialog.h"
#include "platform/ShellOpen.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

// A main loop whose sign-in starts or not, as the test says, and that counts its
// rating requests.
class HookLoop : public Engine::IMainLoop {
public:
    void Run(int, char**) override {}
    void Shutdown() override {}
    bool IsFullscreen() override { return false; }
    // Counts every attempt, but keeps the result callback only when the test lets the sign-in
    // start, so a test can later call mPending itself to finish that attempt with success or
    // failure.
    bool SignIn(ResultCallback onDone) override
    {
        ++mSignIns;
        if (mStarts)
            mPending = std::move(onDone);
        return mStarts;
    }
    void RequestRating() override { ++mRatings; }

    // Each HookLoop starts with mStarts false, so a dialog's sign-in can't start unless a test
    // sets it to true before opening the dialog.
    bool mStarts = false;
    int mSignIns = 0;
    int mRatings = 0;
    ResultCallback mPending;
};

// Each test starts with the main menu as the only screen, so the expected stacks read "ID_MAIN" or
// "ID_MAIN <dialog>*".
class DialogAnswersTest : public MenuTest::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The registry is reset before the screens are registered, so one test's registrations
        // don't carry over into the next test.
        ResetMenuRegistry();
        RegisterMenuScreens();
        // Escape is enabled so that KeyDown(27) reaches the dialogs; the "Escape" rows depend on
        // it.
        menus->SetEscapeKeyEnabled(true);
        menus->SwitchTo(EMenuId::ID_MAIN);
        // Only non-MENU usage events are kept, each as "category text", such as "RAISE_DIFFICULTY
        // raise=1". The sink in place before the test is kept and restored in TearDown.
        previousSink = Engine::SetAnalyticsSink([this](const std::string& category, const std::string& text) {
            if (category != "MENU")
                events.push_back(category + " " + text);
        });
    }
    void TearDown() override
    {
        Engine::SetAnalyticsSink(previousSink);
        MenuFixture::TearDown();
    }

    std::shared_ptr<TGameProfile> Profile() const
    {
        // Null when there is no current profile, or when the current profile is not a
        // TGameProfile.
        return std::dynamic_pointer_cast<TGameProfile>(app->GetProfileManager()->GetCurrentProfile());
    }

    std::vector<std::string> events;
    Engine::AnalyticsSink previousSink;
};

// One answer: the dialog, the input (a button's name or "Escape"), the expert mode
// before it, and what follows.
struct Answer {
    int dialog;
    const char* input;
    bool expertBefore;
    // Whether the dialog leaves the stack, so that only ID_MAIN remains.
    bool closes;
    bool expertAfter;         // with a profile
    bool difficultySelected;  // with a profile
    bool expertAsked;         // with a profile
    const char* event;        // "" for none
    const char* callback;     // the callback that runs: "yes", "no", "answered" or ""
};

// Take the expert-mode NoButton rows: with expert mode on before, it stays on; with it off, it
// stays off. Both rows still log raise=0, mark the difficulty as chosen and set ExpertInRowAsked.
// "OkButton" differs from "OKButton" only in case, and the row with it expects the dialog to stay
// open.
const Answer kAnswers[] = {
    {EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, "OKButton", false, true, false, false, false, "", ""},
    {EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, "Escape", false, true, false, false, false, "", ""},
    {EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG, "OkButton", false, false, false, false, false, "", ""},
    {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "YesButton", false, true, true, true, true, "RAISE_DIFFICULTY raise=1",
     "answered"},
    {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "NoButton", true, true, true, true, true, "RAISE_DIFFICULTY raise=0",
     "answered"},
    {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "NoButton", false, true, false, true, true, "RAISE_DIFFICULTY raise=0",
     "answered"},
    {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "Escape", false, false, false, false, false, "", ""},
    {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "OKButton", false, false, false, false, false, "", ""},
    {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "NormalButton", true, true, false, true, false, "CHOOSE_DIFFICULTY expert=0",
     ""},
    {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "ExpertButton", false, true, true, true, false, "CHOOSE_DIFFICULTY expert=1",
     ""},
    {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "Escape", true, false, true, false, false, "", ""},
    {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "YesButton", false, false, false, false, false, "", ""},
    {EMenuId::ID_CONFIRM_DIALOG, "YesButton", false, true, false, false, false, "", "yes"},
    {EMenuId::ID_CONFIRM_DIALOG, "NoButton", false, true, false, false, false, "", "no"},
    {EMenuId::ID_CONFIRM_DIALOG, "Escape", false, true, false, false, false, "", "no"},
    {EMenuId::ID_CONFIRM_DIALOG, "OKButton", false, false, false, false, false, "", ""},
    {EMenuId::ID_CONFIRM_RESET_PROFILE_DIALOG, "YesButton", false, true, false, false, false, "", "yes"},
    {EMenuId::ID_CONFIRM_RESET_PROFILE_DIALOG, "Escape", false, true, false, false, false, "", "no"},
};

// Escape goes to any dialog as key code 27. A named button goes through the first of these four
// types that the dialog turns out to be. Input for any other dialog is dropped.
void Give(TMenuBase& dialog, const std::string& input)
{
    if (input == "Escape") {
        dialog.KeyDown(27);
    } else if (auto report = dynamic_cast<TMenuReportProfileCorruptionDialog*>(&dialog)) {
        report->OnButtonNamed(input);
    } else if (auto expert = dynamic_cast<TMenuTryExpertModeDialog*>(&dialog)) {
        expert->OnButtonNamed(input);
    } else if (auto difficulty = dynamic_cast<TMenuChooseDifficultyDialog*>(&dialog)) {
        difficulty->OnButtonNamed(input);
    } else if (auto confirm = dynamic_cast<TMenuConfirmDialog*>(&dialog)) {
        confirm->OnButtonNamed(input);
    }
}

TEST_F(DialogAnswersTest, QuestionDialogsActOnTheirAnswersWithAndWithoutAProfile)
{
    // The pass without a profile runs first, because UseProfiles sets a current profile and it is
    // still there for the later rows.
    for (const bool withProfile : {false, true}) {
        if (withProfile)
            UseProfiles();
        for (const Answer& answer : kAnswers) {
            SCOPED_TRACE(FindMenuEntry(answer.dialog)->mId + " " + answer.input +
                         (withProfile ? " with a profile" : " without a profile"));
            std::shared_ptr<TGameProfile> profile = Profile();
            ASSERT_EQ(profile != nullptr, withProfile);
            // The three profile values are reset before each row, so the result of one answer
            // can't carry over into the next row's expectations.
            if (profile) {
                profile->SetExpertMode(answer.expertBefore);
                profile->SetDifficultySelected(false);
                profile->SetExpertInRowAsked(false);
            }
            events.clear();
            std::vector<std::string> calls;  // each callback with the stack it saw
            menus->ShowDialog(answer.dialog);
            std::shared_ptr<TMenuBase> dialog = menus->GetTopMenu();
            ASSERT_TRUE(dialog);
            // Each callback records its name together with the stack at the moment it runs. The
            // expected " ID_MAIN" suffix therefore shows that the callback ran only after the
            // dialog had closed.
            const auto note = [&](const char* name) { return [&, name] { calls.push_back(name + (" " + Stack())); }; };
            if (auto expert = std::dynamic_pointer_cast<TMenuTryExpertModeDialog>(dialog))
                expert->SetOnAnswered(note("answered"));
            if (auto confirm = std::dynamic_pointer_cast<TMenuConfirmDialog>(dialog)) {
                confirm->SetOnConfirm(note("yes"));
                confirm->SetOnNo(note("no"));
            }

            Give(*dialog, answer.input);

            // The stack as it is with the dialog still open on top; "*" marks the top entry.
            const std::string open = "ID_MAIN " + FindMenuEntry(answer.dialog)->mId + "*";
            EXPECT_EQ(Stack(), answer.closes ? "ID_MAIN" : open);
            // An empty event in the table expects no event at all; otherwise it expects exactly
            // that one event.
            EXPECT_EQ(events, *answer.event ? std::vector<std::string>{answer.event} : std::vector<std::string>{});
            EXPECT_EQ(calls, *answer.callback ? std::vector<std::string>{answer.callback + std::string(" ID_MAIN")}
                                              : std::vector<std::string>{});
            if (profile) {
                EXPECT_EQ(profile->IsExpertMode(), answer.expertAfter);
                EXPECT_EQ(profile->IsDifficultySelected(), answer.difficultySelected);
                EXPECT_EQ(profile->GetBool("ExpertInRowAsked", false), answer.expertAsked);
            }
            // A dialog that stayed open is closed with ID_BACK and the menus are settled, so the
            // next row again opens its dialog over ID_MAIN alone.
            if (!answer.closes)
                menus->ShowDialog(EMenuId::ID_BACK);
            Settle();
        }
    }
}

// After a callback fires it is not cleared: two Yes answers on the same dialog run it twice.
TEST_F(DialogAnswersTest, ACallbackStaysSetForTheNextAnswer)
{
    int yes = 0;
    menus->ShowDialog(EMenuId::ID_CONFIRM_DIALOG);
    auto confirm = menus->GetTopMenuAs<TMenuConfirmDialog>();
    ASSERT_TRUE(confirm);
    confirm->SetOnConfirm([&] { ++yes; });
    confirm->OnButtonNamed("YesButton");
    confirm->OnButtonNamed("YesButton");
    EXPECT_EQ(yes, 2);
}

// The sign-in dialog on the sample layout: "Dialog" while the sign-in runs,
// "FailedDialog" with its "OkButton" when none can start.
class SignInTest : public DialogAnswersTest {
protected:
    void SetUp() override
    {
        DialogAnswersTest::SetUp();
        // A profile whose difficulty is chosen: the main menu beneath, enabled again when
        // the dialog closes, asks for nothing of its own.
        UseProfiles();
        // The difficulty is marked as chosen so that the main menu, enabled again when the sign-in
        // dialog closes, doesn't open a dialog of its own and change the stacks these tests
        // expect.
        Profile()->SetDifficultySelected(true);
        // The dialog's sign-in goes through system.mMainLoop, so HookLoop decides whether it
        // starts.
        system.mMainLoop = loop;
        // Anything mounted earlier is dropped before the game archive from the build folder is
        // mounted.
        Engine::PakDeinit();
        ASSERT_TRUE(Engine::PakInit(nullptr));
        const std::string archive = std::string(MV_BINARY_DIR) + "/game/Game.pak";
        ASSERT_TRUE(Engine::PakMount(archive.c_str(), nullptr, false)) << archive;
    }
    void TearDown() override
    {
        // A dialog a test left open is closed before the archive is unmounted and the loop is
        // removed.
        menus->SwitchTo(EMenuId::ID_MAIN);
        Settle();
        Engine::PakDeinit();
        system.mMainLoop.reset();
        DialogAnswersTest::TearDown();
    }

    // Opens the dialog with both callbacks noting the stack they see, and lets the
    // engine take it (its set-up starts the sign-in).
    std::shared_ptr<TMenuSignInDialog> Open()
    {
        menus->ShowDialog(EMenuId::ID_SIGN_IN);
        auto dialog = menus->GetTopMenuAs<TMenuSignInDialog>();
        if (dialog) {
            dialog->SetOnSignedIn([this] { calls.push_back("signed in " + Stack()); });
            dialog->SetOnClosed([this] { calls.push_back("closed " + Stack()); });
        }
        Settle();
        return dialog;
    }
    static bool Shown(TMenuBase& dialog, const std::string& panel)
    {
        // A panel that the layout doesn't have counts as not shown.
        std::shared_ptr<Engine::Clip> clip = dialog.GetScene()->GetRoot()->FindChildByPath(panel);
        return clip && clip->IsVisible();
    }

    std::shared_ptr<HookLoop> loop = std::make_shared<HookLoop>();
    std::vector<std::string> calls;
};

TEST_F(SignInTest, WithoutASignInTheFailurePanelShowsAndOkClosesOnce)
{
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    // Opening the dialog made exactly one attempt. Because HookLoop didn't let it start, the
    // failure panel shows in place of "Dialog".
    EXPECT_EQ(loop->mSignIns, 1);
    EXPECT_TRUE(Shown(*dialog, "FailedDialog"));
    EXPECT_FALSE(Shown(*dialog, "Dialog"));
    EXPECT_EQ(Stack(), "ID_MAIN ID_SIGN_IN*");
    dialog->OnButtonNamed("OkButton");
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_EQ(calls, std::vector<std::string>{"closed ID_MAIN"});

    // Escape on the failure panel is the same as its button.
    calls.clear();
    // The loop still refuses to start, so the reopened dialog shows the failure panel again.
    dialog = Open();
    ASSERT_TRUE(dialog);
    dialog->KeyDown(27);
    EXPECT_EQ(calls, std::vector<std::string>{"closed ID_MAIN"});
}

TEST_F(SignInTest, WhileSigningInEscapeWaitsAndASuccessClosesBeforeItsCallback)
{
    loop->mStarts = true;
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Shown(*dialog, "Dialog"));
    EXPECT_FALSE(Shown(*dialog, "FailedDialog"));
    // While an attempt is running, Escape leaves the dialog open.
    dialog->KeyDown(27);
    EXPECT_EQ(Stack(), "ID_MAIN ID_SIGN_IN*");

    // A failure starts a new attempt; an attempt that can't start shows the panel.
    auto result = std::move(loop->mPending);
    loop->mStarts = false;
    result(false, L"");
    EXPECT_EQ(loop->mSignIns, 2);
    EXPECT_TRUE(Shown(*dialog, "FailedDialog"));
    EXPECT_TRUE(calls.empty());

    // The open dialog is closed through the stack and settled. A fresh dialog then starts an
    // attempt that HookLoop keeps pending.
    menus->ShowDialog(EMenuId::ID_BACK);
    Settle();
    loop->mStarts = true;
    dialog = Open();
    ASSERT_TRUE(dialog);
    // A success closes the dialog first: the signed-in callback sees only ID_MAIN on the stack.
    loop->mPending(true, L"Player");
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_EQ(calls, std::vector<std::string>{"signed in ID_MAIN"});
}

TEST_F(SignInTest, ALayoutWithoutFailurePanelClosesAtOnce)
{
    ArchiveFixtures::TempDir dir;
    // The layout has "Dialog" but no "FailedDialog" panel. Since the sign-in can't start (mStarts
    // is false by default), the dialog closes during Open and only the closed callback runs.
    dir.Write("properties/menu/MenuSignIn.xml", "<scene><root><clip name=\"Dialog\"/></root></scene>");
    Engine::PakDeinit();
    ASSERT_TRUE(Engine::PakInit(nullptr));
    ASSERT_TRUE(Engine::PakMount(dir.Path().c_str(), nullptr, false));
    Open();
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_EQ(calls, std::vector<std::string>{"closed ID_MAIN"});
}

TEST_F(DialogAnswersTest, RateHandsOverToTheRatingHookAndClosesOpeningNothing)
{
    auto loop = std::make_shared<HookLoop>();
    system.mMainLoop = loop;
    std::vector<std::string> opened;
    // Every URL the game asks to open is recorded, so the test can show that rating opens no URL.
    Platform::UrlLauncher previous = Platform::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    menus->ShowDialog(EMenuId::ID_WANT_SEQUEL_DIALOG);
    auto dialog = menus->GetTopMenuAs<TMenuWantSequelDialog>();
    ASSERT_TRUE(dialog);
    // Escape and LaterButton both leave this dialog open and don't request a rating.
    dialog->KeyDown(27);
    dialog->OnButtonNamed("LaterButton");
    EXPECT_EQ(Stack(), "ID_MAIN ID_WANT_SEQUEL_DIALOG*");
    EXPECT_EQ(loop->mRatings, 0);
    dialog->OnButtonNamed("RateButton");
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_EQ(loop->mRatings, 1);
    EXPECT_TRUE(opened.empty());
    // The launcher and the main loop are put back by hand, because this test sets them itself
    // rather than in SetUp.
    Platform::SetUrlLauncher(previous);
    system.mMainLoop.reset();
}

}  // namespace
