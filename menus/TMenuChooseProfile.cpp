/*
 * Lists the stored profiles in a fixed set of slot clips and check buttons found in the layout,
 * and lets the user check one, then create, delete, select or go back. BuildSlots finds the slots
 * once in SetUp; RefreshSlots refills them in order from the profile manager and recomputes which
 * buttons are enabled, and runs again after checks, deletions and whenever the screen is shown.
 * After a refresh, mSelectedSlot is either empty or a slot that shows a profile. Work started from
 * OnShownOnTop that opens a dialog or leaves the screen is queued for the next update.
 */
#include "menus/TMenuChooseProfile.h"

#include <cstdio>
#include <ctime>

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfile.h"
#include "app/TProfileInfo.h"
#include "app/TProfileManager.h"
#include "engine/app/core/EventLog.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "menus/AfterClick.h"
#include "menus/TMenuConfirmDialog.h"
#include "menus/TMenuCreateProfileDialog.h"

namespace {

std::shared_ptr<TProfileManager> Profiles(const TMenuBase& screen)
{
    std::shared_ptr<TApplication> app = screen.GetApplication();
    return app ? app->GetProfileManager() : nullptr;
}

std::shared_ptr<TMenuManager> Menus(const TMenuBase& screen)
{
    std::shared_ptr<TApplication> app = screen.GetApplication();
    return app ? app->GetMenuManager() : nullptr;
}

// The slot must be non-null; a child missing from the clip leaves the slot unchanged.
void SetSlotText(const std::shared_ptr<Engine::Clip>& slot, const char* name, const std::wstring& text)
{
    if (std::shared_ptr<Engine::Clip> clip = slot->FindChildByPath(name))
        Engine::SetClipTextW(clip, text);
}

std::wstring Numbered(const char* format, int value)
{
    char text[48];
    // Text longer than 47 characters is cut off by snprintf.
    std::snprintf(text, sizeof text, format, value);
    return Engine::Utf8ToWide(text);
}

// Day/month/year in local time; empty when the C library can't convert the value
// (a damaged creation time).
std::wstring FormatDate(long long seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The round-trip check rejects seconds that don't fit in time_t, such as on a 32-bit time_t;
    // localtime_r fails on values it can't convert.
    if (static_cast<long long>(time) != seconds || localtime_r(&time, &local) == nullptr)
        return std::wstring();
    char text[48];
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return Engine::Utf8ToWide(text);
}

}  // namespace

TMenuChooseProfile::~TMenuChooseProfile() = default;

void TMenuChooseProfile::SetUp()
{
    TMenuBase::SetUp();
    mCreateButton = FindButton("CreateButton");
    mDeleteButton = FindButton("DeleteButton");
    mSelectButton = FindButton("SelectButton");
    mBackButton = FindButton("BackButton");
    mProfileCreated = false;
    std::shared_ptr<TProfileManager> profiles = Profiles(*this);
    // A missing profile manager counts as no profiles, so the first showing opens the create
    // dialog.
    mNoProfilesAtStart = !profiles || profiles->GetProfileCount() == 0;
    // Remembered so Back can restore the profile that was current when the screen opened.
    if (std::shared_ptr<TProfile> current = profiles ? profiles->GetCurrentProfile() : nullptr)
        mStartProfileId = current->GetId();
    BuildSlots();
    RefreshSlots();
}

void TMenuChooseProfile::AddedToManager(Engine::WidgetManager* manager)
{
    TMenuBase::AddedToManager(manager);
    // Profiles may have changed while the screen was off the manager.
    RefreshSlots();
}

void TMenuChooseProfile::RemovedFromManager(Engine::WidgetManager* manager)
{
    TMenuBase::RemovedFromManager(manager);
}

void TMenuChooseProfile::SetDisabled(bool disabled)
{
    TMenuBase::SetDisabled(disabled);
    // Before SetUp the slots and buttons have not been found, so the refresh is skipped.
    if (IsSetUp())
        RefreshSlots();
}

void TMenuChooseProfile::GetResourceGroups(NameList& groups, NameList& atlases)
{
    // Each name is loaded both as a resource group and as an atlas.
    for (const char* name : {"Menu", "MainMenuBackground"}) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

void TMenuChooseProfile::BuildSlots()
{
    mSlots.clear();
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    if (!root)
        return;
    // Scans consecutive indices and stops at the first one missing its button or its clip: with
    // slots 0 to 2 present and 3 missing, there are three slots, and any later slot is never
    // found.
    for (int n = 0;; ++n) {
        ButtonPtr button = FindButton("SelectSlot" + std::to_string(n) + "Button");
        std::shared_ptr<Engine::Clip> clip = root->FindChildByPath("List.Slot" + std::to_string(n));
        if (!button || !clip)
            break;
        auto slot = std::make_shared<TProfileSlot>();
        slot->mButton = std::move(button);
        slot->mClip = std::move(clip);
        mSlots.push_back(std::move(slot));
    }
}

void TMenuChooseProfile::RefreshSlots()
{
    std::shared_ptr<TProfileManager> profiles = Profiles(*this);
    int filled = 0;
    for (const SlotPtr& slot : mSlots) {
        // The index advances only past filled slots, so once index k has no profile every later
        // slot asks for k again; with two profiles and four slots, slots 0 and 1 show and 2 and 3
        // hide.
        slot->mInfo = profiles ? profiles->GetProfileInfo(filled) : nullptr;
        if (!slot->mInfo) {
            slot->mClip->SetVisible(false);
            slot->mButton->ShowUnchecked();
            continue;
        }
        TProfileInfo& info = *slot->mInfo;
        slot->mClip->SetVisible(true);
        SetSlotText(slot->mClip, "ProfileName", info.GetName());
        SetSlotText(slot->mClip, "TimeStamp", FormatDate(info.GetCreationTime()));
        const int level = info.GetCurrentLevel();
        const int stage = info.GetCurrentStage();
        // Level and stage are stored from 0 and shown from 1, so level 0 reads "Level: 1"; a
        // negative value leaves the text blank.
        SetSlotText(slot->mClip, "Level", level < 0 ? std::wstring() : Numbered("Level: %d", level + 1));
        SetSlotText(slot->mClip, "Stage", stage < 0 ? std::wstring() : Numbered("Stage: %d", stage + 1));
        SetSlotText(slot->mClip, "Points", Numbered("Points: %d", info.GetPointCount()));
        // Redrawing each check state here keeps at most one slot shown checked, whichever button
        // the user pressed.
        if (slot == mSelectedSlot)
            slot->mButton->ShowChecked();
        else
            slot->mButton->ShowUnchecked();
        ++filled;
    }
    // A selection whose slot no longer shows a profile is none.
    if (mSelectedSlot && !mSelectedSlot->mInfo)
        mSelectedSlot.reset();
    // Create stays enabled while fewer than MaxChooserProfiles slots are filled.
    if (mCreateButton)
        mCreateButton->SetEnabled(filled < MaxChooserProfiles);
    const bool selected = mSelectedSlot != nullptr;
    // Delete, Select and Back are all enabled only while a slot is selected.
    for (const ButtonPtr& button : {mDeleteButton, mSelectButton, mBackButton})
        if (button)
            button->SetEnabled(selected);
}

TMenuChooseProfile::SlotPtr TMenuChooseProfile::FindSlot(const std::wstring& id) const
{
    // Only slots that show a profile can match; null when no shown profile has the id.
    for (const SlotPtr& slot : mSlots)
        if (slot->mInfo && slot->mInfo->GetId() == id)
            return slot;
    return nullptr;
}

void TMenuChooseProfile::Select(const std::wstring& id)
{
    // An empty id is ignored.
    if (std::shared_ptr<TProfileManager> profiles = Profiles(*this))
        if (!id.empty())
            profiles->SelectProfileChecked(id);
}

void TMenuChooseProfile::OnButtonCheck(ButtonPtr button)
{
    // Checking a slot that shows no profile, or any other button, clears the selection.
    mSelectedSlot.reset();
    for (const SlotPtr& slot : mSlots)
        if (slot->mButton == button && slot->mInfo)
            mSelectedSlot = slot;
    RefreshSlots();
}

void TMenuChooseProfile::OnShownOnTop()
{
    std::shared_ptr<TProfileManager> profiles = Profiles(*this);
    if (std::shared_ptr<TProfile> current = profiles ? profiles->GetCurrentProfile() : nullptr) {
        // An earlier selection still on screen wins; otherwise the current profile's slot is
        // selected.
        const std::wstring id = mSelectedSlot && mSelectedSlot->mInfo ? mSelectedSlot->mInfo->GetId() : current->GetId();
        if (SlotPtr slot = FindSlot(id))
            mSelectedSlot = slot;
    }
    RefreshSlots();
    std::weak_ptr<TMenuChooseProfile> weak = SharedFromThis();
    if (mNoProfilesAtStart) {
        // Cleared at once so the create dialog opens only on the first showing.
        mNoProfilesAtStart = false;
        RunInNextUpdate(*this, [weak](TApplication& app) {
            if (std::shared_ptr<TMenuManager> menus = app.GetMenuManager())
                menus->ShowDialog(EMenuId::ID_CREATE_PROFILE, [weak](std::shared_ptr<TMenuBase>) {
                    if (std::shared_ptr<TMenuChooseProfile> self = weak.lock())
                        self->OnProfileCreated();
                });
        });
        return;
    }
    // The flag is set elsewhere once a profile was created; the chooser then leaves by switching
    // to ID_BACK on the next update.
    if (mProfileCreated) {
        RunInNextUpdate(*this, [](TApplication& app) {
            if (std::shared_ptr<TMenuManager> menus = app.GetMenuManager())
                menus->SwitchTo(EMenuId::ID_BACK);
        });
        return;
    }
    mProfileCreated = false;
}

void TMenuChooseProfile::OnButtonClick(ButtonPtr button)
{
    if (!button)
        return;
    std::shared_ptr<TMenuManager> menus = Menus(*this);
    const std::string& name = button->GetName();
    std::weak_ptr<TMenuChooseProfile> weak = SharedFromThis();
    if (name == "CreateButton") {
        if (menus)
            menus->ShowDialog(EMenuId::ID_CREATE_PROFILE, [weak](std::shared_ptr<TMenuBase> menu) {
                if (auto dialog = std::dynamic_pointer_cast<TMenuCreateProfileDialog>(menu))
                    dialog->SetOnCreated([weak] {
                        if (std::shared_ptr<TMenuChooseProfile> self = weak.lock())
                            self->OnProfileCreated();
                    });
            });
        Engine::LogAnalyticsEvent("PROFILE", "action=create");
    } else if (name == "DeleteButton") {
        // The event is logged before the check for a selection, even when no confirmation follows.
        Engine::LogAnalyticsEvent("PROFILE", "action=delete");
        if (menus && mSelectedSlot)
            menus->ShowDialog(EMenuId::ID_CONFIRM_DIALOG, [weak](std::shared_ptr<TMenuBase> menu) {
                auto confirm = std::dynamic_pointer_cast<TMenuConfirmDialog>(menu);
                std::shared_ptr<TMenuChooseProfile> self = weak.lock();
                if (confirm && self)
                    confirm->SetOnConfirm([self] { self->DeleteSelectedProfile(); });
            });
    } else if (name == "SelectButton") {
        if (!mSelectedSlot || !mSelectedSlot->mInfo)
            return;
        Select(mSelectedSlot->mInfo->GetId());
        if (menus)
            menus->SwitchTo(EMenuId::ID_BACK);
        Engine::LogAnalyticsEvent("PROFILE", "action=select");
    } else if (name == "BackButton") {
        // Restores the profile current at SetUp; when that profile was deleted its id is empty and
        // the checked slot's profile is used.
        if (!mStartProfileId.empty())
            Select(mStartProfileId);
        else if (mSelectedSlot && mSelectedSlot->mInfo)
            Select(mSelectedSlot->mInfo->GetId());
    }
}

void TMenuChooseProfile::DeleteSelectedProfile()
{
    std::shared_ptr<TProfileManager> profiles = Profiles(*this);
    if (!profiles || !mSelectedSlot || !mSelectedSlot->mInfo)
        return;
    const std::wstring id = mSelectedSlot->mInfo->GetId();
    // The profile manager deletes only the current profile, so the selected one is made current
    // first.
    Select(id);
    if (id == mStartProfileId)
        mStartProfileId.clear();
    profiles->DeleteCurrentProfile();
    RefreshSlots();
    // After the refresh the slot objects stay but their profiles move up, so the old selection may
    // now show another profile; deleting the middle of three profiles moves the third into slot 1.
    // The selection is therefore cleared and replaced with the first filled slot, which also
    // becomes current.
    mSelectedSlot.reset();
    for (const SlotPtr& slot : mSlots) {
        if (slot->mInfo) {
            mSelectedSlot = slot;
            Select(slot->mInfo->GetId());
            break;
        }
    }
    // The second refresh shows the new selection as checked and re-enables the buttons that need
    // it.
    RefreshSlots();
}

std::shared_ptr<TMenuBase> TMenuChooseProfile::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuChooseProfile>(std::move(app), layoutPath);
}
