// The profile chooser and the create-profile dialog: slots for 0, 3 and 8 profiles
// with their texts, selection, deleting the current and the last profile, Back after
// deleting the profile current at the start, a damaged creation time; the name rules
// while typing, Enter, creation from the chooser, and a creation the profile store
// refuses.

#include <gtest/gtest.h>

#include "engine/widgets/EditWidget.h"
#include "menus/TMenuChooseProfile.h"
#include "menus/TMenuConfirmDialog.h"
#include "menus/TMenuCreateProfileDialog.h"
#include "menus/TMenuMain.h"
#include "tests/core/StubFont.h"
#include "tests/game/TitleTestSupport.h"

namespace {

// Draws every printable character but the snowman.
class NameFont : public CoreTest::StubFont {
public:
    bool HasChar(wchar_t c) override { return c >= 32 && c != L'\u2603'; }
    using CoreTest::StubFont::StringWidth;
    float StringWidth(const wchar_t* text, int count) override
    {
        float width = 0.0f;
        for (int i = 0; i < count; ++i)
            width += HasChar(text[i]) ? 10.0f : 0.0f;
        return width;
    }
};

class ProfileMenusTest : public TitleTest::TitleFixture {
protected:
    // The chooser over the main menu, as the main menu's profile button opens it.
    std::shared_ptr<TMenuChooseProfile> OpenChooser()
    {
        menus->SwitchTo(EMenuId::ID_MAIN);
        Settle();
        for (int i = 0; i < 4 && menus->GetStack().size() > 1; ++i) {
            menus->ShowDialog(EMenuId::ID_BACK);
            Settle();
        }
        return OpenDialog<TMenuChooseProfile>(EMenuId::ID_CHOOSE_PROFILE);
    }
    std::shared_ptr<TMenuCreateProfileDialog> TopCreateDialog()
    {
        auto dialog = Top<TMenuCreateProfileDialog>();
        if (dialog && dialog->GetEditWidget())
            dialog->GetEditWidget()->SetFont(&font, nullptr);
        return dialog;
    }
    static void Type(TMenuCreateProfileDialog& dialog, const std::wstring& text)
    {
        for (wchar_t c : text)
            dialog.GetEditWidget()->KeyChar(c);
    }
    static int ShownSlots(const TMenuChooseProfile& chooser)
    {
        int shown = 0;
        for (const TMenuChooseProfile::SlotPtr& slot : chooser.GetSlots())
            shown += slot->mClip->IsVisible() ? 1 : 0;
        return shown;
    }

    NameFont font;
};

TEST_F(ProfileMenusTest, SlotsForNoneThreeAndEightProfiles)
{
    for (int count : {3, 8, 0}) {
        SCOPED_TRACE(count);
        Profiles()->CloseCurrentProfile();
        for (int slot = 0; slot < 10; ++slot)
            std::filesystem::remove(folder.Path() / (Engine::ProfileManager::SlotBaseName(slot) + ".xml"));
        for (int slot = 0; slot < count; ++slot)
            WriteProfile(slot, L"P" + std::to_wstring(slot));
        StartProfiles();
        std::shared_ptr<TMenuChooseProfile> chooser = OpenChooser();
        ASSERT_TRUE(chooser);
        ASSERT_EQ(chooser->GetSlots().size(), 8u);
        EXPECT_EQ(ShownSlots(*chooser), count);
        EXPECT_EQ(chooser->FindButton("CreateButton")->IsEnabled(), count < 8);
        if (count == 0) {
            // Nothing to choose: the chooser asks for a new profile by itself.
            EXPECT_FALSE(chooser->GetSelectedSlot());
            EXPECT_FALSE(chooser->FindButton("SelectButton")->IsEnabled());
            NextUpdate();
            EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE* ID_CREATE_PROFILE*");
            continue;
        }
        // The current profile (the first one) is selected and checked; the others not.
        ASSERT_EQ(chooser->GetSelectedSlot(), chooser->GetSlots()[0]);
        EXPECT_TRUE(chooser->GetSlots()[0]->mButton->IsChecked());
        EXPECT_FALSE(chooser->GetSlots()[1]->mButton->IsChecked());
        for (const char* name : {"DeleteButton", "SelectButton", "BackButton"})
            EXPECT_TRUE(chooser->FindButton(name)->IsEnabled()) << name;
        EXPECT_EQ(TextOf(*chooser, "List.Slot1.ProfileName"), L"P1");
        menus->ShowDialog(EMenuId::ID_BACK);
        Settle();
    }
}

TEST_F(ProfileMenusTest, SlotTextsAndADamagedCreationTime)
{
    // 5 March 2011, midday in every time zone's date.
    WriteProfile(0, L"Old", {{"CreationTime", L"1299326400"}, {"CurrentLevel", L"2"}, {"CurrentStage", L"4"},
                             {"PointCount", L"1234"}});
    WriteProfile(1, L"New", {{"CreationTime", L"1299326400"}});
    WriteProfile(2, L"Bad", {{"CreationTime", L"9223372036854775807"}});
    StartProfiles();
    std::shared_ptr<TMenuChooseProfile> chooser = OpenChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(TextOf(*chooser, "List.Slot0.TimeStamp"), L"05/03/2011");
    EXPECT_EQ(TextOf(*chooser, "List.Slot0.Level"), L"Level: 3");
    EXPECT_EQ(TextOf(*chooser, "List.Slot0.Stage"), L"Stage: 5");
    EXPECT_EQ(TextOf(*chooser, "List.Slot0.Points"), L"Points: 1234");
    EXPECT_EQ(TextOf(*chooser, "List.Slot1.Level"), L"");
    EXPECT_EQ(TextOf(*chooser, "List.Slot1.Stage"), L"");
    EXPECT_EQ(TextOf(*chooser, "List.Slot1.Points"), L"Points: 0");
    EXPECT_EQ(TextOf(*chooser, "List.Slot2.ProfileName"), L"Bad");
    EXPECT_EQ(TextOf(*chooser, "List.Slot2.TimeStamp"), L"");
}

TEST_F(ProfileMenusTest, SelectingAndDeletingDownToTheLastProfile)
{
    WriteProfile(0, L"A");
    WriteProfile(1, L"B");
    WriteProfile(2, L"C");
    StartProfiles();
    std::shared_ptr<TMenuChooseProfile> chooser = OpenChooser();
    ASSERT_TRUE(chooser);

    // Only a slot that shows a profile is selected.
    Toggle(*chooser, "SelectSlot5Button");
    EXPECT_FALSE(chooser->GetSelectedSlot());
    EXPECT_FALSE(chooser->FindButton("DeleteButton")->IsEnabled());
    Toggle(*chooser, "SelectSlot1Button");
    EXPECT_EQ(chooser->GetSelectedSlot(), chooser->GetSlots()[1]);

    // Deleting asks first; the current profile's file goes.
    Click(*chooser, "DeleteButton");
    auto confirm = Top<TMenuConfirmDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE* ID_CONFIRM_DIALOG*");
    Click(*confirm, "YesButton");
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE*");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Profile_02.xml"));
    EXPECT_EQ(ShownSlots(*chooser), 2);
    EXPECT_EQ(chooser->GetSelectedSlot(), chooser->GetSlots()[0]);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), L"A");

    // Deleting the profile current at the start, then Back: the selection is current.
    chooser->DeleteSelectedProfile();
    EXPECT_TRUE(chooser->GetStartProfileId().empty());
    EXPECT_EQ(TextOf(*chooser, "List.Slot0.ProfileName"), L"C");
    Profiles()->SelectProfile(L"");
    Click(*chooser, "BackButton");
    ASSERT_TRUE(Profiles()->GetCurrentProfile());
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), L"C");

    // The last one: nothing shown, nothing selected or current; only Create is offered.
    chooser->DeleteSelectedProfile();
    EXPECT_EQ(ShownSlots(*chooser), 0);
    EXPECT_FALSE(chooser->GetSelectedSlot());
    EXPECT_FALSE(Profiles()->GetCurrentProfile());
    EXPECT_TRUE(chooser->FindButton("CreateButton")->IsEnabled());
    for (const char* name : {"DeleteButton", "SelectButton", "BackButton"})
        EXPECT_FALSE(chooser->FindButton(name)->IsEnabled()) << name;
}

TEST_F(ProfileMenusTest, SelectMakesTheSlotCurrentAndCloses)
{
    WriteProfile(0, L"A");
    WriteProfile(1, L"B");
    StartProfiles();
    std::shared_ptr<TMenuChooseProfile> chooser = OpenChooser();
    Toggle(*chooser, "SelectSlot1Button");
    Click(*chooser, "SelectButton");
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), L"B");
}

TEST_F(ProfileMenusTest, NamesAreLettersAndDigitsOfEveryScriptCutToTheLongestName)
{
    WriteProfile(0, L"Taken");
    StartProfiles();
    struct Case {
        const wchar_t* typed;
        const wchar_t* kept;
        bool creatable;
    } cases[] = {
        {L" .-_\\\u2603", L"", false},  // no spaces, punctuation, or what the font can't draw
        {L"Taken", L"Taken", false},      // an existing profile's name
        {L"taken", L"taken", true},       // letter case counts
        {L"\u00e9l\u00e89\u0416\u00df", L"\u00e9l\u00e89\u0416\u00df", true},
        {L"abcdefghij", L"abcdefgh", true},  // cut to the longest name
    };
    std::shared_ptr<TMenuChooseProfile> chooser = OpenChooser();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kept);
        Click(*chooser, "CreateButton");
        std::shared_ptr<TMenuCreateProfileDialog> dialog = TopCreateDialog();
        ASSERT_TRUE(dialog);
        TMenuBase::ButtonPtr create = dialog->FindButton("CreateButton");
        EXPECT_TRUE(dialog->GetEditWidget()->GetText().empty());
        EXPECT_FALSE(create->IsEnabled());
        EXPECT_TRUE(dialog->FindButton("CancelButton")->IsEnabled());
        Type(*dialog, c.typed);
        EXPECT_EQ(dialog->GetEditWidget()->GetText(), c.kept);
        EXPECT_EQ(create->IsEnabled(), c.creatable);
        const bool duplicate = std::wstring(c.kept) == L"Taken";
        EXPECT_EQ(ClipVisible(*dialog, "Dialog.Warning"), duplicate);
        EXPECT_EQ(ClipVisible(*dialog, "Dialog.Info"), !duplicate);
        // Enter does nothing while the name can't be created.
        if (!c.creatable) {
            dialog->GetEditWidget()->KeyDown(13);
            EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE* ID_CREATE_PROFILE*");
        }
        menus->ShowDialog(EMenuId::ID_BACK);
        NextUpdate();
    }
    // Leaving the dialog without a profile keeps the chooser open.
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE*");
    EXPECT_EQ(Profiles()->GetProfileCount(), 1u);
}

TEST_F(ProfileMenusTest, CreatingFromTheChooserClosesItOnceTheDialogHasClosed)
{
    WriteProfile(0, L"Old");
    StartProfiles();
    std::shared_ptr<TMenuChooseProfile> chooser = OpenChooser();
    Click(*chooser, "CreateButton");
    std::shared_ptr<TMenuCreateProfileDialog> dialog = TopCreateDialog();
    ASSERT_TRUE(dialog);
    Type(*dialog, L"Neo");
    dialog->GetEditWidget()->KeyDown(13);
    Settle();
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), L"Neo");
    EXPECT_EQ(OnDisk(1, "Name"), L"Neo");
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE*");
    // The chooser closes; the main menu then asks the new profile's difficulty.
    NextUpdate();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_DIFFICULTY_DIALOG*");
}

TEST_F(ProfileMenusTest, ACreationTheStoreRefusesKeepsTheDialogOpenAndRunsNothingElse)
{
    // Ten files: seven profiles the chooser shows, three that don't load.
    for (int slot = 0; slot < 7; ++slot)
        WriteProfile(slot, L"P" + std::to_wstring(slot));
    for (int slot = 7; slot < 10; ++slot)
        WriteDamagedProfile(slot);
    StartProfiles();
    std::shared_ptr<TMenuChooseProfile> chooser = OpenChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(ShownSlots(*chooser), 7);
    Click(*chooser, "CreateButton");
    std::shared_ptr<TMenuCreateProfileDialog> dialog = TopCreateDialog();
    ASSERT_TRUE(dialog);
    Type(*dialog, L"Zed");
    Click(*dialog, "CreateButton");
    NextUpdate();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE* ID_CREATE_PROFILE*");
    EXPECT_EQ(dialog->GetEditWidget()->GetText(), L"Zed");
    EXPECT_TRUE(ClipVisible(*dialog, "Dialog.Warning"));
    EXPECT_EQ(Profiles()->GetProfileCount(), 7u);
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), L"P0");
    // Cancelled afterwards, the chooser stays: no profile was made.
    menus->ShowDialog(EMenuId::ID_BACK);
    NextUpdate();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CHOOSE_PROFILE*");
}

TEST_F(ProfileMenusTest, ARefusedFirstProfileAsksNoDifficulty)
{
    for (int slot = 0; slot < 10; ++slot)
        WriteDamagedProfile(slot);
    StartProfiles();
    menus->SwitchTo(EMenuId::ID_MAIN);
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN ID_REPORT_PROFILE_CORRUPTION_DIALOG*");
    menus->ShowDialog(EMenuId::ID_BACK);
    std::shared_ptr<TMenuCreateProfileDialog> dialog = TopCreateDialog();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->CreateProfile(L"Zed"));
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN ID_CREATE_PROFILE*");
    EXPECT_FALSE(Profiles()->GetCurrentProfile());
}

}  // namespace
