/*
 * Drives a button made of a weakly held scene clip and an optional widget: visibility, label text
 * and colour, checked and disabled images, slider knob placement, widget fitting over the clip,
 * and state animations. Checked images only switch when both the normal and check images resolve
 * through the resource manager. Enabling or disabling replays the checked state so the images
 * follow the widget's disabled flag. State changes play named frames of the animation that owns
 * the clip's parent, chaining callbacks on each "End" frame.
 */
#include "engine/widgets/Button.h"

#include <algorithm>

#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/widgets/TButtonEx.h"

namespace Engine {

namespace {

// An id counts only when it is non-empty and the resource manager returns an image for it; with no
// manager the answer is false.
bool HasImage(const std::string& id)
{
    if (id.empty())
        return false;
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    return resources && resources->GetImagePtr(id) != nullptr;
}

}  // namespace

// Null when the clip has expired or has no child at the path "Text".
std::shared_ptr<Clip> TButton::GetTextClip() const
{
    std::shared_ptr<Clip> clip = mClip.lock();
    return clip ? clip->FindChildByPath("Text") : nullptr;
}

// The check colour is used only when both check images exist and the button is checked.
unsigned TButton::CheckedOrNormalColor() const
{
    return HasCheckImages() && mChecked ? mCheckColor : mNormalColor;
}

// A button without a widget counts as disabled.
bool TButton::IsEnabled() const
{
    return mWidget && !mWidget->IsDisabled();
}

bool TButton::HasCheckImages() const
{
    return HasImage(mNormalImage) && HasImage(mCheckImage);
}

// Walks every ancestor up to the root: any hidden one, or an expired clip, gives false.
bool TButton::IsVisible() const
{
    std::shared_ptr<Clip> clip = mClip.lock();
    if (!clip)
        return false;
    for (; clip; clip = clip->GetParent()) {
        if (!clip->IsVisible())
            return false;
    }
    return true;
}

// The clip's active flag and the widget's visibility are each set when present.
void TButton::SetVisible(bool visible)
{
    if (std::shared_ptr<Clip> clip = mClip.lock())
        clip->SetActive(visible);
    if (mWidget)
        mWidget->SetVisible(visible);
}

std::wstring TButton::GetText() const
{
    std::shared_ptr<TRenderableString2> text = GetClipString(GetTextClip());
    return text ? text->GetText() : std::wstring();
}

// Returns the fallback when there is no text clip or it holds no renderable string.
std::string TButton::GetTextId(const std::string& fallback) const
{
    std::shared_ptr<TRenderableString2> text = GetClipString(GetTextClip());
    return text ? text->GetTextKey() : fallback;
}

void TButton::SetTextId(const std::string& key)
{
    if (mClip.expired())
        return;
    std::shared_ptr<Clip> text = GetTextClip();
    SetClipText(text, key);
    // The text is rescaled after being set, so that with a fixed font size the label keeps its
    // size under the clip's scale.
    SetTextClipScale(text, GetTextScaleFactor());
}

void TButton::SetText(const std::wstring& label)
{
    if (mClip.expired())
        return;
    std::shared_ptr<Clip> text = GetTextClip();
    SetClipTextW(text, label);
    SetTextClipScale(text, GetTextScaleFactor());
}

// Three cases: no normal image or no check images gives mDisabledImage; otherwise the checked or
// unchecked disabled image, picked by mChecked.
std::string TButton::GetDisabledImage() const
{
    if (mNormalImage.empty() || !HasCheckImages())
        return mDisabledImage;
    return mChecked ? mCheckedDisabledImage : mUncheckedDisabledImage;
}

void TButton::ShowChecked()
{
    // Returns early only when there are no check images and the button is not already checked.
    if (!HasCheckImages() && !mChecked)
        return;
    mChecked = true;
    if (std::shared_ptr<Clip> text = GetTextClip())
        SetClipColor(text, Color(CheckedOrNormalColor()));
    if (!mWidget)
        return;
    const bool disabled = mWidget->IsDisabled();
    const std::string normal = disabled ? GetDisabledImage() : mCheckImage;
    // While disabled, the disabled image fills every slot that the widget's own over and down
    // images do not keep. The widget's disabled image is passed back unchanged.
    const std::string shown = disabled ? GetDisabledImage() : normal;
    mWidget->SetImages(normal, mHasOverImage ? mWidget->GetOverImageId() : shown,
                       mHasPushImage ? mWidget->GetDownImageId() : shown, mWidget->GetDisabledImageId());
}

void TButton::ShowUnchecked()
{
    if (!HasCheckImages() && !mChecked)
        return;
    mChecked = false;
    if (std::shared_ptr<Clip> text = GetTextClip())
        SetClipColor(text, Color(mNormalColor));
    if (!mWidget)
        return;
    const bool disabled = mWidget->IsDisabled();
    const std::string normal = disabled ? GetDisabledImage() : mNormalImage;
    const std::string shown = disabled ? GetDisabledImage() : normal;
    mWidget->SetImages(normal, mHasOverImage ? mWidget->GetOverImageId() : shown,
                       mHasPushImage ? mWidget->GetDownImageId() : shown, mWidget->GetDisabledImageId());
}

void TButton::ToggleChecked()
{
    // Does nothing without check images, so mChecked cannot change from here.
    if (!HasCheckImages())
        return;
    if (mChecked)
        ShowUnchecked();
    else
        ShowChecked();
}

void TButton::SetEnabled(bool enable)
{
    if (mClip.expired() || !mWidget)
        return;
    // Both directions return early when the widget is already in the asked state, so repeated
    // calls do nothing.
    if (enable) {
        if (!mWidget->IsDisabled())
            return;
        mWidget->SetDisabled(false);
        if (std::shared_ptr<TRenderableString2> text = GetClipString(GetTextClip()))
            text->SetColor(Color(CheckedOrNormalColor()));
        if (HasCheckImages()) {
            // Shown again in the same state, now with the enabled images.
            if (mChecked) {
                // The last call sets the final state, so the order differs by branch to end where
                // the button started.
                ShowUnchecked();
                ShowChecked();
            } else {
                ShowChecked();
                ShowUnchecked();
            }
        } else {
            mWidget->SetImages(mNormalImage, mWidget->GetOverImageId(), mWidget->GetDownImageId(),
                               mWidget->GetDisabledImageId());
        }
        return;
    }
    if (mWidget->IsDisabled())
        return;
    mWidget->SetDisabled(true);
    if (HasCheckImages()) {
        // Shown again in the same state, now with the disabled images.
        ToggleChecked();
        ToggleChecked();
    }
    // After the toggles, which colour the label by its checked state.
    if (std::shared_ptr<TRenderableString2> text = GetClipString(GetTextClip()))
        text->SetColor(Color(mDisabledColor));
    // Without check images, the normal slot simply shows the disabled image.
    if (!HasCheckImages()) {
        mWidget->SetImages(GetDisabledImage(), mWidget->GetOverImageId(), mWidget->GetDownImageId(),
                           mWidget->GetDisabledImageId());
    }
}

void TButton::SetSliderValue(float value)
{
    std::shared_ptr<Clip> clip = mClip.lock();
    if (!clip || mSlideMode == kSlideNone)
        return;
    // E.g. values 0..10 with the knob moving 100..300: value 5 puts the knob at 200 and 12 clamps
    // to 300. An empty range leaves it at mKnobMin.
    value = std::clamp(value, mLowestValue, mHighestValue);
    const float range = mHighestValue - mLowestValue;
    const float knob =
        range > 0.0f ? mKnobMin + (value - mLowestValue) / range * (mKnobMax - mKnobMin) : mKnobMin;
    if (mSlideMode == kSlideHorizontal)
        clip->SetPosition(knob, 0.0f);
    else
        clip->SetPosition(0.0f, knob);
}

// Inverse of SetSliderValue: with the same settings, a knob at 250 gives 7.5. Returns -1 without a
// clip, and the lowest value when the knob span is not positive (including NaN).
float TButton::GetSliderValue() const
{
    std::shared_ptr<Clip> clip = mClip.lock();
    if (!clip)
        return -1.0f;
    if (mSlideMode == kSlideNone)
        return mKnobMin;
    const Vector2 position = clip->GetPosition();
    const float coordinate = mSlideMode == kSlideHorizontal ? position.x : position.y;
    const float span = mKnobMax - mKnobMin;
    if (!(span > 0.0f))
        return mLowestValue;
    const float value = mLowestValue + (coordinate - mKnobMin) / span * (mHighestValue - mLowestValue);
    return std::clamp(value, mLowestValue, mHighestValue);
}

Vector2 TButton::GetTextScaleFactor() const
{
    std::shared_ptr<Clip> clip = mClip.lock();
    // Only applies with a fixed font size; otherwise the factor is 1 on both axes.
    if (!mFixedFontSize || !clip)
        return Vector2(1.0f, 1.0f);
    const Matrix3 world = clip->GetWorldMatrix();
    // The reciprocal of the world scale on each axis, e.g. a scale of 2 gives 0.5; a zero scale
    // gives 0.
    return Vector2(world.m[0] != 0.0f ? 1.0f / world.m[0] : 0.0f, world.m[4] != 0.0f ? 1.0f / world.m[4] : 0.0f);
}

void TButton::FitWidget(float margin)
{
    if (mResizeLock || !mWidget)
        return;
    float cx = 0.0f;
    float cy = 0.0f;
    if (std::shared_ptr<Clip> clip = mClip.lock()) {
        const Matrix3 world = clip->GetWorldMatrix();
        // Centre from the clip's world translation, plus the widget offset scaled by the world
        // scale; without a clip the centre is 0,0.
        cx = world.m[6] + mWidgetOffsetX * world.m[0];
        cy = world.m[7] + mWidgetOffsetY * world.m[4];
    }
    // The size is not scaled: mWidth 100 with margin 5 gives 110 wide, left edge at cx - 55.
    const float width = mWidth + 2.0f * margin;
    const float height = mHeight + 2.0f * margin;
    mWidget->Resize(cx - width / 2.0f, cy - height / 2.0f, width, height);
}

void TButton::SetState(const std::string& state, std::function<void()> done)
{
    std::shared_ptr<Clip> clip = mClip.lock();
    if (!clip)
        return;
    std::shared_ptr<TTimeAnimation> animation = GetPivotOwnerAnimation(clip->GetParent());
    if (!animation)
        return;
    const std::string endName = "End" + state;
    mState = state;
    // mState keeps the name without its "Init" or "Kill" prefix, so a later ChangeState kills the
    // plain state.
    if (mState.compare(0, 4, "Init") == 0 || mState.compare(0, 4, "Kill") == 0)
        mState.erase(0, 4);
    // When either frame is missing, done runs at once and no animation plays.
    if (!animation->HasNamedFrame(state) || !animation->HasNamedFrame(endName)) {
        if (done)
            done();
        return;
    }
    std::weak_ptr<TTimeAnimation> weakAnimation = animation;
    animation->SetNamedFrameCallback(endName, [weakAnimation, endName, done]() {
        // Unregistering destroys this function object and what it holds: `done` is
        // taken out first, and called from the copy.
        const std::function<void()> finish = done;
        if (std::shared_ptr<TTimeAnimation> owner = weakAnimation.lock())
            owner->SetNamedFrameCallback(endName, nullptr);
        if (finish)
            finish();
    });
    // Plays from the state's frame; the callback fires on reaching the "End" frame.
    animation->GotoNamedFrame(state);
}

void TButton::ChangeState(const std::string& state, std::function<void()> done)
{
    std::shared_ptr<Clip> clip = mClip.lock();
    if (!clip || !GetPivotOwnerAnimation(clip->GetParent()))
        return;
    // Each step starts the next when it ends; the button is held weakly so that the
    // animation's callbacks keep nothing alive.
    std::weak_ptr<TButton> self = mSelf;
    // E.g. from mState "Idle" to "Over" the chain runs "KillIdle", then "InitOver", then "Over",
    // and done runs after the last "End" frame. If the button is gone, the chain stops.
    auto last = [self, state, done]() {
        if (std::shared_ptr<TButton> button = self.lock())
            button->SetState(state, done);
    };
    auto second = [self, state, last]() {
        if (std::shared_ptr<TButton> button = self.lock())
            button->SetState("Init" + state, last);
    };
    // mState is read here before SetState overwrites it with the stripped "Kill" name.
    SetState("Kill" + mState, second);
}

}  // namespace Engine
