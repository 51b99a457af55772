// Buttons made from their descriptions: struct variables of a scene file whose
// members are the button's keys.

#include <cmath>

#include "Renderer/Renderer/Image.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/TextUtils.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/PlatformMask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ButtonController.h"
#include "engine/widgets/ButtonListenerWrapper.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/TButtonWidgetControler.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

namespace {

// The desktop build's platform words, the data being written for it.
bool IsRunningPlatformWord(const std::string& word)
{
    // Comparison is exact, so callers lower-case the word first, as PassesRestrict does.
    return word == "pc" || word == "desktop" || word == "windows";
}

// False when a word of the "restrict" list refuses the button here.
bool PassesRestrict(const std::string& value)
{
    // The list is lower-cased and split on commas. A word "!x" means the button appears only where
    // x is a running-platform word. A plain word x hides it there. For example, "!pc" passes here
    // and "pc" refuses; the first refusing word ends the loop.
    std::vector<std::string> words;
    Split(StringToLowerUtf8(value), words, ",", true);
    for (const std::string& word : words) {
        if (!word.empty() && word[0] == '!') {
            if (!IsRunningPlatformWord(word.substr(1)))
                return false;
        } else if (IsRunningPlatformWord(word)) {
            return false;
        }
    }
    return true;
}

// Wraps a description variable's member getters so each key reads as a value, falling back when
// the member is absent. It holds a reference, so it must not outlive the variable.
struct Description {
    const Variable& v;

    std::string String(const char* key, const std::string& fallback = std::string()) const
    {
        std::string out;
        v.GetMemberString(key, &out, fallback);
        return out;
    }
    bool Has(const char* key) const { return v.FindMember(key) != nullptr; }
    float Float(const char* key, float fallback) const
    {
        float out = fallback;
        v.GetMemberFloat(key, &out, fallback);
        return out;
    }
    bool Bool(const char* key, bool fallback) const
    {
        bool out = fallback;
        v.GetMemberBool(key, &out, fallback);
        return out;
    }
    // Colours are read as an int member and reinterpreted as unsigned, so the fallback makes the
    // same round trip.
    unsigned Colour(const char* key, unsigned fallback) const
    {
        int out = static_cast<int>(fallback);
        v.GetMemberInt(key, &out, static_cast<int>(fallback));
        return static_cast<unsigned>(out);
    }
};

// With no input manager the answer is false, so the over image is then read from its own key.
bool TouchActive()
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    return input && input->IsTouchActive();
}

}  // namespace

TButtonController::ButtonPtr TButtonController::CreateButtonFromDescription(const std::string& name, int, int,
                                                                            std::shared_ptr<Variable> variable,
                                                                            bool replace)
{
    // A missing description or a name already in use yields null rather than a second button with
    // the same name.
    if (!variable || FindButton(name))
        return nullptr;
    // A scene that was never loaded has no root to host a button.
    std::shared_ptr<Clip> root = mDescription->GetRoot();
    if (!root)
        return nullptr;
    // The reference stays valid for the whole call because variable is held by the shared_ptr
    // parameter.
    const Description d{*variable};

    // Whether the button exists here at all.
    if (d.Bool("cheat", false)) {
        IApplication* application = TheApplication;
        if (application == nullptr || !application->AreCheatsEnabled())
            return nullptr;
    }
    if (d.Has("platform")) {
        int mask = kPlatformDefault;
        if (ParsePlatformMask(d.String("platform").c_str(), &mask, kPlatformDefault) && !MatchesPlatformMask(mask))
            return nullptr;
    }
    if (!PassesRestrict(d.String("restrict")))
        return nullptr;
    if (d.Bool("debug", false))
        return nullptr;

    // The label: a literal after "#", else the text of a key.
    const std::string textValue = d.String("text");
    // A leading "#" marks a literal: "#Play" shows Play as is. Any other value is looked up in the
    // string table, and the label stays empty when there is no table.
    const bool literal = !textValue.empty() && textValue[0] == '#';
    std::wstring label;
    if (literal) {
        label = Utf8ToWide(textValue.substr(1));
    } else if (IStringTable* table = GetStringTable()) {
        table->LookupString(textValue, label);
    }

    const std::string normal = d.String("normal");
    const std::string push = d.String("push");
    // Under touch there is no hover, so the over slot reuses the push image.
    const std::string over = TouchActive() ? push : d.String("over");
    // An empty disabled image falls back to normal. Both disabled check states then fall back to
    // that result in turn.
    const std::string disabled = d.String("disabled", normal).empty() ? normal : d.String("disabled", normal);
    const std::string checkDisabled = d.String("check_disabled").empty() ? disabled : d.String("check_disabled");
    const std::string uncheckDisabled =
        d.String("uncheck_disabled").empty() ? disabled : d.String("uncheck_disabled");
    // This colour is the normal colour and also the fallback for over, push, check and disabled
    // colours, so one key colours every state unless another key overrides it.
    const unsigned color = d.Colour("color", 0xFF000000u);

    // The id is mNextId, which is advanced only once registration below is reached.
    auto button = std::make_shared<TButton>(mNextId, name);
    button->mSelf = button;
    button->mNext = d.String("next");
    button->mDialog = d.String("dialog");
    button->mClickSound = d.String("click");
    button->mEnterSound = d.String("enter");
    button->mLeaveSound = d.String("leave");
    button->mNormalImage = normal;
    button->mCheckImage = d.String("check");
    button->mDisabledImage = disabled;
    button->mCheckedDisabledImage = checkDisabled;
    button->mUncheckedDisabledImage = uncheckDisabled;
    button->mChecked = d.Bool("checked", false);
    button->mNormalColor = color;
    button->mOverColor = d.Colour("over_color", color);
    button->mPushColor = d.Colour("push_color", color);
    button->mCheckColor = d.Colour("check_color", color);
    button->mDisabledColor = d.Colour("disabled_color", color);
    button->mOutlineColor = d.Colour("outline_color", 0xFFFFFFFFu);
    button->mOutline = d.Float("outline", 0.0f);
    button->mBackground = d.Bool("background", false);
    button->mHasOverImage = !over.empty();
    button->mHasPushImage = !push.empty();
    button->mPressCooldown = 0.0f;
    button->mFrame = d.Float("frame", 0.0f);
    button->mFixedFontSize = d.Bool("fixed_font_size", false);

    // The widget.
    auto widget = std::make_shared<TButtonEx>(button->GetId(), mListener);
    widget->SetWeakSelf(widget);
    button->mWidget = widget;
    // The first image set may hold empty over and push ids. It is replaced below once it is known
    // whether a normal image exists.
    widget->SetImages(normal, over, push, std::string());
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    Font* font = resources ? resources->FindFont(d.String("font", "FONT_DEFAULT")) : nullptr;
    widget->SetFont(font);
    // The widget draws nothing itself; the clip children added below render the label.
    widget->SetNoDraw(true);
    widget->SetFiltering(d.Bool("filtering", true));
    widget->SetCentreImage(true);

    // The host clip, or a substitute under the root.
    const std::string hostPath = d.String("clip");
    std::shared_ptr<Clip> host;
    if (!hostPath.empty()) {
        // The path is tried under the root first, then as a clip anywhere in the scene.
        host = root->FindChildByPath(hostPath);
        if (!host)
            host = mDescription->FindClip(hostPath);
    }
    if (!host) {
        // Names are tried until a free one is found, such as "Dummy3_0", then "Dummy3_1".
        // mDummyCount keeps rising across buttons, so names are not reused.
        for (;;) {
            const std::string dummy =
                "Dummy" + std::to_string(button->GetId()) + "_" + std::to_string(mDummyCount++);
            if (!root->FindChildByPath(dummy)) {
                host = root->AddNewChild(nullptr, dummy);
                break;
            }
        }
        if (!host)
            return nullptr;
    }
    // A host can hold only one "Button" child. Without replace the existing one wins and creation
    // fails.
    if (host->FindChildByPath("Button")) {
        if (!replace)
            return nullptr;
        host->RemoveChildByName("Button");
    }
    std::shared_ptr<Clip> clip = host->AddNewChild(nullptr, "Button");
    if (!clip)
        return nullptr;
    button->mClip = clip;

    // The size: from the image, else the label, else 64.
    float width = d.Float("width", -1.0f);
    float height = d.Float("height", -1.0f);
    if (!normal.empty()) {
        // The key defaults to true, so the alpha hit map is off unless "disable_hit_map" is set to
        // false.
        widget->SetUseHitMap(!d.Bool("disable_hit_map", true));
        if (Image* image = resources ? resources->GetImagePtr(normal) : nullptr) {
            if (width < 0.0f)
                width = static_cast<float>(image->GetWidth());
            if (height < 0.0f)
                height = static_cast<float>(image->GetHeight());
        }
        // Missing over or push images reuse the normal one, so each state has a picture to draw.
        widget->SetImages(normal, over.empty() ? normal : over, push.empty() ? normal : push, std::string());
    } else {
        // Without an image there is nothing to hit-test, so the rectangle alone decides.
        widget->SetUseHitMapUnlessTouch(false);
        if (widget->GetFont() != nullptr && !label.empty()) {
            // The text extent is multiplied by the text scale factor. For example, an extent of
            // 50×10 with factor 2×2 gives 100×20.
            const Vector2 extent = GetTextExtent(widget->GetFont(), label);
            const Vector2 factor = button->GetTextScaleFactor();
            if (width < 0.0f)
                width = extent.x * factor.x;
            if (height < 0.0f)
                height = extent.y * factor.y;
        }
    }
    // Anything still unsized (no key, no image, no label) becomes 64 on that axis.
    if (width < 0.0f)
        width = 64.0f;
    if (height < 0.0f)
        height = 64.0f;
    button->mWidth = width;
    button->mHeight = height;

    // Background buttons are moved in front of the owner in the widget manager's order.
    if (button->mBackground && widget->GetWidgetManager() != nullptr && mOwner != nullptr)
        widget->GetWidgetManager()->PutInFront(widget.get(), mOwner);

    // Where the widget's centre lies from the clip's origin, and the label's alignment.
    const std::string align = d.String("align");
    const std::string valign = d.String("valign");
    // The offset moves the widget centre from the clip origin. With align left and width 100 the
    // centre sits 50 right, so the clip origin is the left edge. The offsets are added to whatever
    // the button already holds.
    if (align == "left")
        button->mWidgetOffsetX += width / 2.0f;
    else if (align == "right")
        button->mWidgetOffsetX -= width / 2.0f;
    if (valign == "top")
        button->mWidgetOffsetY += height / 2.0f;
    else if (valign == "bottom")
        button->mWidgetOffsetY -= height / 2.0f;
    const std::string textAlign = d.String("text_align");
    const std::string textVAlign = d.String("text_valign");
    // Label codes: -1 left, 0 centre, 1 right horizontally; 1 top, 2 bottom, 0 centre vertically.
    const int textAlignCode = textAlign == "left" ? -1 : textAlign == "right" ? 1 : 0;
    const int textVAlignCode = textVAlign == "top" ? 1 : textVAlign == "bottom" ? 2 : 0;

    const std::string layoutPath = d.String("layout");
    if (!layoutPath.empty())
        button->mLayoutClip = root->FindChildByPath(layoutPath);

    const Vector2 position = clip->GetPosition();
    // Only coordinates that are present override; an absent x or y keeps the clip's current
    // position.
    clip->SetPosition(d.Has("x") ? d.Float("x", position.x) : position.x,
                      d.Has("y") ? d.Float("y", position.y) : position.y);

    const Vector2 offset(button->mWidgetOffsetX, button->mWidgetOffsetY);
    // The widget is driven by a second "Button" clip nested inside the first. Placing it at the
    // offset makes align and valign take effect.
    if (std::shared_ptr<Clip> hostClip =
            clip->AddNewChild(std::make_shared<TButtonWidgetControler>(std::weak_ptr<Widget>(widget)), "Button"))
        hostClip->SetPosition(offset.x, offset.y);

    // The label with its outline or drop shadow.
    if (widget->GetFont() != nullptr) {
        const Vector2 factor = button->GetTextScaleFactor();
        const float wordWrap = d.Float("word_wrap", -1.0f);
        // The wrap width is given in screen units and divided by the scale, so word_wrap 200 at
        // factor 2 wraps at 100. A zero factor or non-positive width means no wrap.
        const float wrap = wordWrap > 0.0f && factor.x != 0.0f ? wordWrap / factor.x : 0.0f;
        auto addText = [&](const std::string& childName, unsigned colour, float x, float y) {
            // A literal sets the wide label directly; otherwise the key itself is passed, and the
            // text resolves it.
            auto text = std::make_shared<TRenderableString2>(literal ? std::string() : textValue, widget->GetFont());
            if (literal)
                text->SetTextW(label);
            text->SetAlign(textAlignCode);
            text->SetVAlign(textVAlignCode);
            text->SetColor(Color(colour));
            if (wrap > 0.0f)
                text->SetWrapWidth(wrap);
            if (std::shared_ptr<Clip> child = clip->AddNewChild(text, childName)) {
                child->SetPosition(x, y);
                SetTextClipScale(child, factor);
            }
        };
        const float outline = button->mOutline;
        const unsigned outlineColor = button->mOutlineColor;
        const unsigned shadow = d.Colour("shadow", 0u);
        const float shadowDistance = d.Float("shadow_distance", 1.75f);
        // An outline takes priority over a shadow. It is drawn as eight copies offset by outline
        // in each direction: outline 2 puts "TextShadowLeft" at offset.x - 2.
        if (outline > 0.0f && outlineColor != 0u) {
            static const struct {
                const char* suffix;
                float dx, dy;
            } kOutline[] = {{"ShadowLeft", -1, 0},     {"ShadowRight", 1, 0},       {"ShadowBottom", 0, 1},
                            {"ShadowTop", 0, -1},      {"ShadowLeftTop", -1, -1},   {"ShadowLeftBottom", -1, 1},
                            {"ShadowRightTop", 1, -1}, {"ShadowRightBottom", 1, 1}};
            for (const auto& copy : kOutline)
                addText(std::string("Text") + copy.suffix, outlineColor, offset.x + outline * copy.dx,
                        offset.y + outline * copy.dy);
        } else if (shadow != 0u && shadowDistance > 0.0f) {
            // The angle is in degrees and y is subtracted. At the default -45 and distance 1.75,
            // the shadow sits about 1.24 to +x and 1.24 to +y.
            const float angle = d.Float("shadow_angle", -45.0f) * 3.14159265358979f / 180.0f;
            addText("TextShadow", shadow, offset.x + shadowDistance * std::cos(angle),
                    offset.y - shadowDistance * std::sin(angle));
        }
        // The main text is added after its copies, so it is drawn over them.
        addText("Text", color, offset.x, offset.y);
    }

    // A slider needs both knob ends and a value range that is not reversed.
    const std::string slide = d.String("slide");
    int slideMode = slide == "horizontal" ? TButton::kSlideHorizontal
                    : slide == "vertical" ? TButton::kSlideVertical
                                          : TButton::kSlideNone;
    const float lowest = d.Float("min_value", 0.0f);
    const float highest = d.Float("max_value", 1.0f);
    // Missing knob ends or min_value above max_value turn the slider off instead of failing the
    // button.
    if (slideMode != TButton::kSlideNone && d.Has("min") && d.Has("max") && lowest <= highest) {
        button->mKnobMin = d.Float("min", 0.0f);
        button->mKnobMax = d.Float("max", 0.0f);
        button->mLowestValue = lowest;
        button->mHighestValue = highest;
    } else {
        slideMode = TButton::kSlideNone;
    }
    button->mSlideMode = slideMode;

    // Registration.
    widget->SetHitMapImage(widget->GetNormalImageId());
    // The button is listed even when no widget manager is attached.
    if (mAttachedManager != nullptr)
        mAttachedManager->AddWidget(widget.get());
    mButtons.push_back(button);
    button->SetVisible(d.Bool("visible", true));
    button->SetEnabled(d.Bool("enable", true));
    // A check button described as checked shows it from the start.
    if (button->mChecked && button->HasCheckImages())
        button->ShowChecked();
    widget->SetButton(button);
    ++mNextId;

    // State, fit and resize lock are set last, after the button is visible, enabled and linked to
    // its widget.
    button->SetState("Normal", nullptr);
    button->FitWidget(button->mFrame);
    button->mResizeLock = d.Bool("disable_resize", false);
    return button;
}

}  // namespace Engine
