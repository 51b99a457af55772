#pragma once
// The profile chooser: the profiles in the profile manager's order, one to a slot of
// the layout ("SelectSlot<N>Button" with its clip "List.Slot<N>"), each with its name,
// creation date, level, stage and points; the player selects one, creates a new one
// (while fewer than eight are shown) or deletes the selected one. Opened with no
// profile at all it asks for a new one by itself and closes when that dialog closes.

#include <memory>
#include <string>
#include <vector>

#include "app/TMenuBase.h"

class TProfileInfo;

namespace Engine {
class Clip;
}

class TMenuChooseProfile : public TMenuBase {
public:
    // The create button is offered only while fewer profiles than this are shown.
    static constexpr int MaxChooserProfiles = 8;

    struct TProfileSlot {
        std::shared_ptr<TProfileInfo> mInfo;
        ButtonPtr mButton;
        std::shared_ptr<Engine::Clip> mClip;
    };
    using SlotPtr = std::shared_ptr<TProfileSlot>;

    void SetUp() override;
    ~TMenuChooseProfile() override;
    void AddedToManager(Engine::WidgetManager* manager) override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    // Each time the chooser is the top screen again (after it was pushed, after a
    // dialog above it closed).
    void OnShownOnTop() override;
    void SetDisabled(bool disabled) override;
    void GetResourceGroups(NameList& groups, NameList& atlases) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonCheck(ButtonPtr button) override;

    void BuildSlots();
    void RefreshSlots();
    // Deletes the selected slot's profile and selects the first one left.
    void DeleteSelectedProfile();
    void OnProfileCreated() { mProfileCreated = true; }
    std::shared_ptr<TMenuChooseProfile> SharedFromThis() { return SharedFromThisAs<TMenuChooseProfile>(); }

    const std::vector<SlotPtr>& GetSlots() const { return mSlots; }
    const SlotPtr& GetSelectedSlot() const { return mSelectedSlot; }
    const std::wstring& GetStartProfileId() const { return mStartProfileId; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    // The first slot that shows the profile of that id; empty when none does.
    SlotPtr FindSlot(const std::wstring& id) const;
    void Select(const std::wstring& id);

    std::vector<SlotPtr> mSlots;
    SlotPtr mSelectedSlot;
    std::wstring mStartProfileId;
    ButtonPtr mCreateButton;
    ButtonPtr mDeleteButton;
    ButtonPtr mSelectButton;
    ButtonPtr mBackButton;
    bool mProfileCreated = false;
    bool mNoProfilesAtStart = false;
};
