/*
 * Helpers that reach into a clip's content by dynamic cast to image, text, animation or rectangle,
 * and then set its colour, alpha, draw mode, text or scale, alone or over the whole subtree. Text
 * changes also reach the shadow copies, which are siblings named after the clip plus a suffix.
 * Image animations are driven through end-of-animation callbacks: a single play, a random cycle
 * between variant children, and a chain that plays the children one after another. These callbacks
 * hold weak pointers, so a clip or image that disappears ends the cycle. Hit maps and picture
 * sizes come from the first image clip found depth-first.
 */
#include "engine/scene/ClipUtils.h"

#include <algorithm>
#include <vector>

#include "Renderer/Renderer/Image.h"
#include "engine/app/core/Font.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/ImageHitMap.h"
#include "engine/resources/ImageLib.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"

namespace Engine {

// WithShadows appends each suffix to the clip's name and looks the result up under the clip's
// parent; any suffix with no matching child is skipped.
const std::array<std::string, 9> ShadowSuffixes = {
    "Shadow",         "ShadowLeft",     "ShadowRight",       "ShadowBottom",     "ShadowTop",
    "ShadowLeftTop", "ShadowLeftBottom", "ShadowRightTop", "ShadowRightBottom"};

namespace {

// The children as they are now: a callback run below may change the list.
std::vector<ClipHandle> ChildrenOf(const ClipHandle& clip)
{
    return clip->GetChildren();
}

bool EveryChildHasImage(const ClipHandle& clip)
{
    // A clip with no children passes this test vacuously, so callers that need children check the
    // count separately.
    for (const ClipHandle& child : clip->GetChildren()) {
        if (!GetClipImage(child))
            return false;
    }
    return true;
}

std::shared_ptr<TImageExRenderable> AnimatingImage(const ClipHandle& clip)
{
    std::shared_ptr<TImageExRenderable> image = GetClipImage(clip);
    // The result is null both when there is no image and when the image exists but does not
    // animate.
    return image && image->IsAnimating() ? image : nullptr;
}

// The setter on the clip, then on its shadow copies among its siblings.
template <class Setter>
void WithShadows(const ClipHandle& clip, Setter setter)
{
    // The clip itself is always set first; a clip with no parent has no siblings, so it has no
    // shadows to reach.
    setter(clip);
    const ClipHandle parent = clip->GetParent();
    if (!parent)
        return;
    const std::string name = clip->GetName();
    for (const std::string& suffix : ShadowSuffixes) {
        // Example: a clip named "Title" reaches "TitleShadow", "TitleShadowLeft" and so on.
        if (ClipHandle shadow = parent->FindChildByPath(name + suffix))
            setter(shadow);
    }
}

void ClearCallbackOf(const ClipHandle& clip)
{
    if (std::shared_ptr<TImageExRenderable> image = GetClipImage(clip))
        image->SetOnAnimationEnd(nullptr);
}

}  // namespace

// ---- Content access ----------------------------------------------------------------

std::shared_ptr<TImageExRenderable> GetClipImage(const ClipHandle& clip)
{
    // Each accessor answers null both for a null clip and for content of another type.
    return clip ? std::dynamic_pointer_cast<TImageExRenderable>(clip->GetContent()) : nullptr;
}

std::shared_ptr<TRenderableString2> GetClipString(const ClipHandle& clip)
{
    return clip ? std::dynamic_pointer_cast<TRenderableString2>(clip->GetContent()) : nullptr;
}

std::shared_ptr<TTimeAnimation> GetClipAnimation(const ClipHandle& clip)
{
    return clip ? std::dynamic_pointer_cast<TTimeAnimation>(clip->GetContent()) : nullptr;
}

std::shared_ptr<TTimeAnimation> GetPivotOwnerAnimation(const ClipHandle& clip)
{
    if (!clip)
        return nullptr;
    const ClipHandle parent = clip->GetParent();
    // Example: in the tree Anim > PIVOT_arm > clip, the clip gets Anim's animation; the prefix
    // must match exactly in its first six characters.
    if (!parent || parent->GetName().compare(0, 6, "PIVOT_") != 0)
        return nullptr;
    return GetClipAnimation(parent->GetParent());
}

ClipHandle FindImageClip(const ClipHandle& clip, bool animatingOnly)
{
    if (!clip)
        return nullptr;
    // The search is a depth-first preorder that checks the clip itself before its children and
    // returns the first match.
    if (animatingOnly ? static_cast<bool>(AnimatingImage(clip)) : static_cast<bool>(GetClipImage(clip)))
        return clip;
    for (const ClipHandle& child : clip->GetChildren()) {
        if (ClipHandle found = FindImageClip(child, animatingOnly))
            return found;
    }
    return nullptr;
}

void ForEachImageClip(const ClipHandle& clip, const std::function<void(ClipHandle)>& fn)
{
    if (!fn || !clip)
        return;
    // fn runs on a clip before its children; the walk goes over a snapshot, so fn may change the
    // child list.
    if (GetClipImage(clip))
        fn(clip);
    for (const ClipHandle& child : ChildrenOf(clip))
        ForEachImageClip(child, fn);
}

float GetClipTextWidth(const ClipHandle& clip)
{
    const std::shared_ptr<TRenderableString2> text = GetClipString(clip);
    // The width is of the text exactly as stored, with no escape processing, unlike GetTextExtent.
    if (!text || !text->GetFont())
        return 0.0f;
    const std::wstring& shown = text->GetText();
    return text->GetFont()->StringWidth(shown.c_str(), static_cast<int>(shown.size()));
}

Vector2 GetTextExtent(Font* font, const std::wstring& text)
{
    if (font == nullptr || text.empty())
        return Vector2();
    std::wstring processed = text;
    // Escapes are processed in a copy, so the caller's string is unchanged.
    ProcessTextEscapes(processed);
    const FRect measure = font->MeasureString(processed);
    return Vector2(measure.width, measure.height);
}

// ---- Colour, alpha, draw mode ----------------------------------------------------

void SetClipColor(const ClipHandle& clip, Color c)
{
    if (!clip)
        return;
    // Each matching content gets c as its own colour and has its inherited colour reset to white,
    // until the owner next hands one down.
    if (std::shared_ptr<TImageExRenderable> image = GetClipImage(clip)) {
        image->SetColor(c);
        image->SetInheritedColor(ColorWhite);
    }
    if (std::shared_ptr<TRenderableString2> text = GetClipString(clip)) {
        text->SetColor(c);
        text->SetInheritedColor(ColorWhite);
    }
    // Filled rectangles and frames take the colour too: a full-screen fader or backdrop
    // is one.
    if (auto rect = std::dynamic_pointer_cast<TRectRenderable>(clip->GetContent())) {
        rect->SetColor(c);
        rect->SetInheritedColor(ColorWhite);
    }
}

void SetClipColorRecursive(const ClipHandle& clip, Color c)
{
    if (!clip)
        return;
    SetClipColor(clip, c);
    for (const ClipHandle& child : clip->GetChildren())
        SetClipColorRecursive(child, c);
}

void SetClipAlpha(const ClipHandle& clip, float alpha)
{
    // Example: 0.5 gives 127.5, truncated to 127; 1.2 clamps to 255 and -1 to 0. A null clip makes
    // both lookups answer null.
    const float scaled = std::clamp(alpha * 255.0f, 0.0f, 255.0f);
    const int a = static_cast<int>(scaled);
    if (std::shared_ptr<TImageExRenderable> image = GetClipImage(clip)) {
        const Color inherited = image->GetInheritedColor();
        // The inherited colour keeps its RGB and takes the new alpha; the own colour becomes white
        // with that alpha, dropping any own tint. Rectangles are not touched.
        image->SetInheritedColor(Color(inherited.mRed, inherited.mGreen, inherited.mBlue, a));
        image->SetColor(Color(255, 255, 255, a));
    }
    if (std::shared_ptr<TRenderableString2> text = GetClipString(clip)) {
        const Color inherited = text->GetInheritedColor();
        text->SetInheritedColor(Color(inherited.mRed, inherited.mGreen, inherited.mBlue, a));
        text->SetColor(Color(255, 255, 255, a));
    }
}

void SetClipAlphaRecursive(const ClipHandle& clip, float alpha)
{
    if (!clip)
        return;
    SetClipAlpha(clip, alpha);
    for (const ClipHandle& child : clip->GetChildren())
        SetClipAlphaRecursive(child, alpha);
}

void SetClipDrawMode(const ClipHandle& clip, bool additive)
{
    if (std::shared_ptr<TImageExRenderable> image = GetClipImage(clip))
        image->SetDrawMode(additive ? 1 : 0);
}

void SetClipDrawModeRecursive(const ClipHandle& clip, bool additive)
{
    if (!clip)
        return;
    SetClipDrawMode(clip, additive);
    for (const ClipHandle& child : clip->GetChildren())
        SetClipDrawModeRecursive(child, additive);
}

void SetChildImagesColor(const ClipHandle& clip, Color c)
{
    if (!clip)
        return;
    // colourNow is true when every direct child holds an image.
    ColorImageChildren(clip, c, EveryChildHasImage(clip));
}

void ColorImageChildren(const ClipHandle& clip, Color c, bool colourNow)
{
    // A childless clip ends the descent, including an image leaf reached with colourNow false.
    if (!clip || clip->GetChildCount() == 0)
        return;
    // A level with any non-image child is passed through, and each child is visited with false.
    if (!EveryChildHasImage(clip)) {
        for (const ClipHandle& child : clip->GetChildren())
            ColorImageChildren(child, c, false);
        return;
    }
    // The image lookup here cannot fail, because every child was just checked. With colourNow true
    // this level is coloured. With false it is passed over, and each child's own children are
    // visited with true.
    for (const ClipHandle& child : clip->GetChildren()) {
        if (colourNow)
            GetClipImage(child)->SetInheritedColor(c);
        else
            ColorImageChildren(child, c, true);
    }
}

// ---- Texts --------------------------------------------------------------------------

void SetClipTextKey(const ClipHandle& clip, const std::string& key)
{
    const std::shared_ptr<TRenderableString2> text = GetClipString(clip);
    // An unchanged key returns before touching the text; an empty key also clears the shown text.
    if (!text || text->GetTextKey() == key)
        return;
    text->SetTextKey(key);
    if (key.empty())
        text->SetTextW(std::wstring());
}

void SetClipLiteralText(const ClipHandle& clip, const std::wstring& literal)
{
    const std::shared_ptr<TRenderableString2> text = GetClipString(clip);
    // The text is written only when it differs from what is shown.
    if (text && text->GetText() != literal)
        text->SetTextW(literal);
}

void SetClipScaleIfText(const ClipHandle& clip, const Vector2& scale)
{
    // Non-text clips, including shadows that are not text, keep their scale.
    if (GetClipString(clip))
        clip->SetScale(scale);
}

void SetClipText(const ClipHandle& clip, const std::string& key)
{
    // Only the main clip is checked; a shadow that is not text is skipped inside SetClipTextKey.
    if (!GetClipString(clip))
        return;
    WithShadows(clip, [&key](const ClipHandle& c) { SetClipTextKey(c, key); });
}

void SetClipTextW(const ClipHandle& clip, const std::wstring& text)
{
    if (!GetClipString(clip))
        return;
    WithShadows(clip, [&text](const ClipHandle& c) { SetClipLiteralText(c, text); });
}

void SetClipTextUtf8(const ClipHandle& clip, const std::string& utf8)
{
    // The string is converted once, and the wide path then handles the clip and its shadows.
    SetClipTextW(clip, Utf8ToWide(utf8));
}

namespace {

ClipHandle FindBelowRoot(const std::shared_ptr<Scene>& scene, const std::string& path)
{
    if (!scene)
        return nullptr;
    const ClipHandle root = scene->GetRoot();
    // The path resolves under the scene root; a missing scene, root or clip does nothing.
    return root ? root->FindChildByPath(path) : nullptr;
}

}  // namespace

void SetSceneClipText(const std::shared_ptr<Scene>& scene, const std::string& path, const std::string& key)
{
    // Unlike SetClipText, the found clip is not checked for text; its shadows are visited anyway,
    // and non-text ones are ignored.
    if (const ClipHandle clip = FindBelowRoot(scene, path))
        WithShadows(clip, [&key](const ClipHandle& c) { SetClipTextKey(c, key); });
}

void SetSceneClipTextW(const std::shared_ptr<Scene>& scene, const std::string& path, const std::wstring& text)
{
    if (const ClipHandle clip = FindBelowRoot(scene, path))
        WithShadows(clip, [&text](const ClipHandle& c) { SetClipLiteralText(c, text); });
}

void SetSceneClipTextUtf8(const std::shared_ptr<Scene>& scene, const std::string& path, const std::string& utf8)
{
    SetSceneClipTextW(scene, path, Utf8ToWide(utf8));
}

void SetTextClipScale(const ClipHandle& clip, const Vector2& scale)
{
    if (!clip)
        return;
    // Only the text clips among the clip and its shadows are rescaled.
    WithShadows(clip, [&scale](const ClipHandle& c) { SetClipScaleIfText(c, scale); });
}

// ---- Image animations ------------------------------------------------------------

bool IsClipAnimating(const ClipHandle& clip)
{
    return static_cast<bool>(AnimatingImage(clip));
}

void RestartClipAnimation(const ClipHandle& clip)
{
    // The animation restarts from the start; an image that does not animate is left as it is.
    if (std::shared_ptr<TImageExRenderable> image = AnimatingImage(clip)) {
        image->Rewind();
        image->Resume();
    }
}

void PauseClipAnimation(const ClipHandle& clip)
{
    if (std::shared_ptr<TImageExRenderable> image = AnimatingImage(clip))
        image->Pause();
}

void ClearClipAnimationCallback(const ClipHandle& clip)
{
    if (std::shared_ptr<TImageExRenderable> image = AnimatingImage(clip))
        image->SetOnAnimationEnd(nullptr);
}

void ClearClipAnimationCallbacksRecursive(const ClipHandle& clip)
{
    if (!clip)
        return;
    ClearClipAnimationCallback(clip);
    for (const ClipHandle& child : clip->GetChildren())
        ClearClipAnimationCallbacksRecursive(child);
}

void RewindClipImagesRecursive(const ClipHandle& clip)
{
    if (!clip)
        return;
    if (std::shared_ptr<TImageExRenderable> image = GetClipImage(clip))
        image->Rewind();
    for (const ClipHandle& child : clip->GetChildren())
        RewindClipImagesRecursive(child);
}

void RewindClipAnimationsRecursive(const ClipHandle& clip, bool paused)
{
    if (!clip)
        return;
    if (std::shared_ptr<TImageExRenderable> image = AnimatingImage(clip)) {
        image->Rewind();
        // After the rewind, paused leaves each animation stopped at its start, and false plays it
        // again.
        if (paused)
            image->Pause();
        else
            image->Resume();
    }
    for (const ClipHandle& child : clip->GetChildren())
        RewindClipAnimationsRecursive(child, paused);
}

void OnPlayClipAnimationEnd(const std::weak_ptr<TImageExRenderable>& image, const std::function<void()>& onEnd)
{
    // If the image is gone, onEnd is not called.
    const std::shared_ptr<TImageExRenderable> locked = image.lock();
    if (!locked)
        return;
    // A copy first: clearing the image's callback lets go of the function that
    // holds onEnd.
    const std::function<void()> call = onEnd;
    // Clearing makes the callback run only once per play.
    locked->SetOnAnimationEnd(nullptr);
    if (call)
        call();
}

void PlayClipAnimation(const ClipHandle& clip, std::function<void()> onEnd)
{
    // The callback holds the image weakly because the image stores the callback; a strong pointer
    // would keep both alive.
    if (std::shared_ptr<TImageExRenderable> image = AnimatingImage(clip)) {
        image->Rewind();
        image->Resume();
        std::weak_ptr<TImageExRenderable> weak = image;
        image->SetOnAnimationEnd(
            [weak, onEnd = std::move(onEnd)]() { OnPlayClipAnimationEnd(weak, onEnd); });
        return;
    }
    // With no animating image, onEnd runs at once, so the caller's sequence goes on.
    if (onEnd)
        onEnd();
}

void StartRandomChildAnimations(const ClipHandle& clip)
{
    // A clip that holds an image itself is left alone, and mixed levels are descended. At a level
    // whose children all hold images, every child is hidden and loses its callback before the
    // cycle starts.
    if (!clip || GetClipImage(clip))
        return;
    if (!EveryChildHasImage(clip)) {
        for (const ClipHandle& child : ChildrenOf(clip))
            StartRandomChildAnimations(child);
        return;
    }
    for (const ClipHandle& child : clip->GetChildren()) {
        child->SetVisible(false);
        ClearCallbackOf(child);
    }
    ContinueRandomChildAnimations(clip);
}

void StopRandomChildAnimations(const ClipHandle& clip)
{
    if (!clip || GetClipImage(clip))
        return;
    if (!EveryChildHasImage(clip)) {
        for (const ClipHandle& child : ChildrenOf(clip))
            StopRandomChildAnimations(child);
        return;
    }
    const std::vector<ClipHandle>& children = clip->GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Stopping leaves only the first child shown, with every callback cleared, so no end
        // restarts the cycle.
        children[i]->SetVisible(i == 0);
        ClearCallbackOf(children[i]);
    }
}

void ContinueRandomChildAnimations(const std::weak_ptr<Clip>& parent)
{
    const ClipHandle clip = parent.lock();
    if (!clip)
        return;
    const std::vector<ClipHandle> children = ChildrenOf(clip);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ClipHandle& child = children[i];
        // Child 0 is the base shown; the others are hidden but rewound too.
        child->SetVisible(i == 0);
        if (std::shared_ptr<TImageExRenderable> image = GetClipImage(child)) {
            // Each image child gets its own random draw. A draw at or below 0.12 makes its end
            // switch to a variant; otherwise its end restarts this cycle. A lone child gets no
            // callback, so nothing rearms.
            if (children.size() > 1) {
                const float r = static_cast<float>(CRand()) / 32766.0f;
                if (r <= 0.12f)
                    image->SetOnAnimationEnd([parent]() { SwitchToRandomChildAnimation(parent); });
                else
                    image->SetOnAnimationEnd([parent]() { ContinueRandomChildAnimations(parent); });
            } else {
                image->SetOnAnimationEnd(nullptr);
            }
        }
        // Each child is rewound together with its descendants.
        RewindClipImagesRecursive(child);
    }
}

void SwitchToRandomChildAnimation(const std::weak_ptr<Clip>& parent)
{
    const ClipHandle clip = parent.lock();
    if (!clip)
        return;
    const std::vector<ClipHandle> children = ChildrenOf(clip);
    const int n = static_cast<int>(children.size());
    // Children may have been removed since the cycle began: without a variant there
    // is nothing to switch to.
    if (n < 2)
        return;
    // k lies in 1..n-1, so child 0 is never chosen. Example: with n = 3 and a non-negative draw, k
    // is 1 or 2.
    const int k = CRand() % (n - 1) + 1;
    for (const ClipHandle& child : children) {
        child->SetVisible(false);
        ClearCallbackOf(child);
    }
    const ClipHandle& chosen = children[static_cast<std::size_t>(k)];
    chosen->SetVisible(true);
    if (std::shared_ptr<TImageExRenderable> image = GetClipImage(chosen))
        image->SetOnAnimationEnd([parent]() { ContinueRandomChildAnimations(parent); });
    RewindClipImagesRecursive(chosen);
}

namespace {

// Shows child `index` of a chained clip alone and plays it from its start; its end
// moves the chain on. The chain ends where the children no longer hold it: at a child
// that has lost its image, or that is gone, the end is told at once, as whatever waits
// for the chain must go on.
void PlayChainLink(const std::weak_ptr<Clip>& parent, std::size_t index, const std::function<void()>& onEnd)
{
    const ClipHandle clip = parent.lock();
    if (!clip)
        return;
    // A snapshot of the children: PlayChainLink runs from callbacks while the tree may have
    // changed.
    const std::vector<ClipHandle> children = ChildrenOf(clip);
    if (index >= children.size() || !GetClipImage(children[index])) {
        if (onEnd)
            onEnd();
        return;
    }
    // Only the playing child keeps a callback: a hidden one may still run its own
    // animation, and its end must not move the chain.
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->SetVisible(i == index);
        ClearCallbackOf(children[i]);
    }
    const std::shared_ptr<TImageExRenderable> image = GetClipImage(children[index]);
    image->Rewind();
    image->Resume();
    // A picture that does not animate, is not drawn or is gone never reaches an end.
    if (!image->IsAnimating() || !image->IsVisible() || !image->GetImage()) {
        if (onEnd)
            onEnd();
        return;
    }
    const std::weak_ptr<TImageExRenderable> weakImage = image;
    // Everything is captured by value: parent and image weakly, and onEnd copied into the
    // callback.
    image->SetOnAnimationEnd([parent, index, onEnd, weakImage]() {
        // Copies first: clearing the image's callback lets go of this function.
        const std::weak_ptr<Clip> chain = parent;
        const std::size_t next = index + 1;
        const std::function<void()> done = onEnd;
        if (const std::shared_ptr<TImageExRenderable> ended = weakImage.lock())
            ended->SetOnAnimationEnd(nullptr);
        const ClipHandle owner = chain.lock();
        if (!owner)
            return;
        // The next index is checked against the current child count, so children removed mid-chain
        // end it early; PlayChainLink checks the image again.
        if (next < static_cast<std::size_t>(owner->GetChildCount()))
            PlayChainLink(chain, next, done);
        else if (done)
            done();
    });
}

}  // namespace

bool ChainChildAnimations(const ClipHandle& clip, std::function<void()> onEnd)
{
    // False when there is no chain: a null clip, a clip with its own image, no children, or a
    // child without an image. True means the chain started, even if the first link ends at once.
    if (!clip || GetClipImage(clip) || clip->GetChildCount() == 0 || !EveryChildHasImage(clip))
        return false;
    PlayChainLink(clip, 0, onEnd);
    return true;
}

// ---- Hit maps and bit strings ----------------------------------------------------

std::shared_ptr<cImageHitMap> CreateClipHitMap(const ClipHandle& clip)
{
    // The source is the first image clip, depth-first, with the clip itself included.
    const ClipHandle imageClip = FindImageClip(clip, false);
    const std::shared_ptr<TImageExRenderable> content = GetClipImage(imageClip);
    if (!content)
        return nullptr;
    Image* image = content->GetImage();
    if (image == nullptr)
        return nullptr;
    int loadedWidth = 0;
    int loadedHeight = 0;
    if (!image->GetLoadedSize(&loadedWidth, &loadedHeight) || !ImageLib::IsSaneImageSize(loadedWidth, loadedHeight))
        return nullptr;
    float displayWidth = image->GetWidth();
    float displayHeight = image->GetHeight();
    int columns = loadedWidth;
    int rows = loadedHeight;
    // For an animating image the map covers one cel. Example: a 512x256 sheet with 4 columns and 2
    // rows gives columns 128 and rows 128.
    if (content->IsAnimating()) {
        displayWidth = image->GetCelWidth();
        displayHeight = image->GetCelHeight();
        columns = loadedWidth / content->GetColumns();
        rows = loadedHeight / content->GetRows();
    }
    // Each uint32_t holds one pixel, so the byte count passed is four times the pixel count.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(loadedWidth) * static_cast<std::size_t>(loadedHeight));
    // Pixels that can't be read make no hit map (rather than one of unread bytes).
    if (!image->ReadPixels(pixels.data(), static_cast<int>(pixels.size() * 4)))
        return nullptr;
    auto map = std::make_shared<cImageHitMap>();
    // Alpha is the top byte of each 0xAARRGGBB word: byte 3 on a little-endian machine.
    map->Create(reinterpret_cast<const uint8_t*>(pixels.data()) + 3, displayWidth, displayHeight, columns, rows, 4,
                loadedWidth * 4);
    map->SetAlphaThreshold(128);
    return map;
}

bool GetClipPictureSize(const ClipHandle& clip, float* width, float* height)
{
    // A null clip, or a tree with no image, yields null content and returns false.
    const std::shared_ptr<TImageExRenderable> content = GetClipImage(FindImageClip(clip, false));
    Image* image = content ? content->GetImage() : nullptr;
    if (image == nullptr)
        return false;
    const float w = content->IsAnimating() ? image->GetCelWidth() : image->GetWidth();
    const float h = content->IsAnimating() ? image->GetCelHeight() : image->GetHeight();
    // Sizes are written even when they are zero; only a positive width and height return true.
    if (width)
        *width = w;
    if (height)
        *height = h;
    return w > 0.0f && h > 0.0f;
}

// out must not be null. The string is read from right to left: the rightmost digit is bit 0, and
// spaces and dashes are ignored. Example: "1 0-1" gives 5.
bool ParseBitString(const std::string& text, int* out, int defaultValue)
{
    *out = 0;
    if (text.empty()) {
        *out = defaultValue;
        return false;
    }
    uint32_t bits = 0;
    int digits = 0;
    // Reading stops after 32 digits; anything to their left, even an invalid character, is not
    // checked.
    for (std::size_t i = text.size(); i-- > 0 && digits < 32;) {
        const char c = text[i];
        if (c == '1') {
            bits |= 1u << digits;
            ++digits;
        } else if (c == '0') {
            ++digits;
        } else if (c != ' ' && c != '-') {
            *out = defaultValue;
            return false;
        }
    }
    // A string made only of spaces and dashes counts as invalid and falls back to the default.
    if (digits == 0) {
        *out = defaultValue;
        return false;
    }
    *out = static_cast<int>(bits);
    return true;
}

}  // namespace Engine
