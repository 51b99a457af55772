#pragma once
// One button of a button controller, made from a description in a scene file: it
// ties the button's clip subtree (the "Button" clip in its host clip, with the
// widget host and the label's text clips) to its input widget and the values of its
// description, and offers what screens do with a button: visibility, enabling, the
// checked state of check buttons, the label, the slider value, fitting the widget to
// its clip and named state animations. Always held by a shared pointer; the
// controller owns it, the widget and the button itself keep weak references.

#include <functional>
#include <memory>
#include <string>

#include "engine/app/core/Vector.h"

class TButtonEx;

namespace Engine {

class Clip;

class TButton {
public:
    // Slide modes.
    enum ESlide { kSlideNone = 0, kSlideHorizontal = 1, kSlideVertical = 2 };

    TButton(int id, const std::string& name) : mId(id), mName(name) {}

    int GetId() const { return mId; }
    const std::string& GetName() const { return mName; }
    const std::shared_ptr<TButtonEx>& GetWidget() const { return mWidget; }
    std::shared_ptr<Clip> GetClip() const { return mClip.lock(); }
    std::shared_ptr<Clip> GetLayoutClip() const { return mLayoutClip.lock(); }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    const std::string& GetNext() const { return mNext; }
    const std::string& GetDialog() const { return mDialog; }
    bool IsChecked() const { return mChecked; }
    int GetSlideMode() const { return mSlideMode; }
    float GetPressCooldown() const { return mPressCooldown; }
    bool IsBackground() const { return mBackground; }
    Vector2 GetWidgetOffset() const { return Vector2(mWidgetOffsetX, mWidgetOffsetY); }

    // The widget exists and is not disabled.
    bool IsEnabled() const;
    // The normal and the check image both name images the resource manager has.
    bool HasCheckImages() const;
    // The clip exists and it and all its ancestors are visible.
    bool IsVisible() const;
    void SetVisible(bool visible);
    // The text of the "Text" clip; empty without it.
    std::wstring GetText() const;
    // The text key of the "Text" clip; the fallback without it.
    std::string GetTextId(const std::string& fallback) const;
    // The label from a text key, or a literal; the outline and shadow copies follow.
    void SetTextId(const std::string& key);
    void SetText(const std::wstring& text);
    const std::string& GetState() const { return mState; }
    // The image the widget shows while disabled, for the current checked state.
    std::string GetDisabledImage() const;
    void ShowChecked();
    void ShowUnchecked();
    void ToggleChecked();
    void SetEnabled(bool enable);
    void SetSliderValue(float value);
    // -1 without the clip; the knob minimum for a button that is no slider.
    float GetSliderValue() const;
    // With a fixed font size, what undoes the clip's scale; otherwise (1, 1).
    Vector2 GetTextScaleFactor() const;
    // Resizes the widget to the button's size plus the margin on each side, centred
    // on the clip's world position plus the widget offset; nothing with the resize lock.
    void FitWidget(float margin);
    // Plays the named frames of the animation that owns the host clip, from `state`
    // to "End" + `state`; `done` is called at the end (at once when the animation lacks
    // either name; never without the animation).
    void SetState(const std::string& state, std::function<void()> done);
    // "Kill" + the current state, "Init" + `state`, then `state`, one after another.
    void ChangeState(const std::string& state, std::function<void()> done);

private:
    friend class TButtonController;

    std::shared_ptr<Clip> GetTextClip() const;
    // The label colour of the current checked state.
    unsigned CheckedOrNormalColor() const;

    int mId;
    std::string mName;
    std::weak_ptr<TButton> mSelf;
    std::shared_ptr<TButtonEx> mWidget;
    std::weak_ptr<Clip> mClip;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    std::weak_ptr<Clip> mLayoutClip;
    std::string mClickSound;
    std::string mEnterSound;
    std::string mLeaveSound;
    float mWidgetOffsetX = 0.0f;
    float mWidgetOffsetY = 0.0f;
    std::string mNext;
    std::string mDialog;
    float mDragAnchorX = 0.0f;
    float mDragAnchorY = 0.0f;
    unsigned mNormalColor = 0xFF000000u;
    unsigned mOverColor = 0xFF000000u;
    unsigned mPushColor = 0xFF000000u;
    unsigned mOutlineColor = 0xFFFFFFFFu;
    unsigned mCheckColor = 0xFF000000u;
    float mOutline = 0.0f;
    unsigned mDisabledColor = 0xFF000000u;
    std::string mDisabledImage;
    std::string mCheckedDisabledImage;
    std::string mUncheckedDisabledImage;
    std::string mNormalImage;
    std::string mCheckImage;
    bool mChecked = false;
    int mSlideMode = kSlideNone;
    float mKnobMin = 0.0f;
    float mKnobMax = 0.0f;
    float mLowestValue = 0.0f;
    float mHighestValue = 0.0f;
    std::string mState;
    bool mBackground = false;
    bool mHasOverImage = false;
    bool mHasPushImage = false;
    float mPressCooldown = 0.0f;
    float mFrame = 0.0f;
    bool mFixedFontSize = false;
    bool mResizeLock = false;
};

}  // namespace Engine
