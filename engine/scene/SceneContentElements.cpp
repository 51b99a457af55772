// The scene elements that give a new clip something to do or to show: transform
// modifiers ("waver", "rotator", "scaler"), texts ("text", "text2"), images ("Image",
// "ImageEx"), filled rectangles ("FilledRect"), frames ("Frame") and particle systems
// ("particle").

#include <cstring>

#include "Renderer/Renderer/Image.h"
#include "engine/resources/XMLParser.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/app/core/System.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Modifiers.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/RectContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace Engine {

// Reads a "waver", "scaler" or "rotator" element; any other name that reaches here is read as a
// rotator. The order of steps is: transform, then children, then colour, so SetReadColor can look
// at the children already read. The modifier is built from the same record and attached after the
// children. A clip whose platform mask does not match is skipped together with all its nested
// elements, and nothing is added to parent.
void Scene::ReadModifierClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    // Each record holds the clip attributes first; the one read decides.
    TWaverAttributes waver;
    TScalerAttributes scaler;
    TRotatorAttributes rotator;
    // a points at whichever record was filled. The a == &waver and a == &scaler tests below reuse
    // that choice to pick the matching modifier type, so the two branches cannot disagree.
    TClipAttributes* a = nullptr;
    if (e.HasName("waver")) {
        ReadWaverAttributes(e, waver);
        a = &waver;
    } else if (e.HasName("scaler")) {
        ReadScalerAttributes(e, scaler);
        a = &scaler;
    } else {
        ReadRotatorAttributes(e, rotator);
        a = &rotator;
    }
    if (!MatchesPlatformMask(a->mPlatform)) {
        // Skipping reads up to the matching end tag, so the reader stays in step with the document
        // even though nothing is built.
        SkipElement(e);
        return;
    }
    const std::shared_ptr<Clip> clip = Clip::CreateForScene(a->mName, mSelf.lock());
    clip->SetMask(a->mGroup);
    ApplyClipTransform(*clip, *a);
    // No ExpectEndTag follows: ReadChildren returns only after consuming the first end tag at its
    // level, which is this element's own.
    ReadChildren(clip);
    SetReadColor(*clip, a->mColor);

    std::shared_ptr<TTransModifer> modifier;
    if (a == &waver) {
        auto m = std::make_shared<TWaver>();
        m->SetWave(waver.mWaveScaleX, waver.mWaveSpeedX, waver.mWaveScaleY, waver.mWaveSpeedY);
        m->SetRotation(waver.mRotateScale, waver.mRotateSpeed);
        m->SetEnabled(waver.mEnabled);
        m->SetXDamping(waver.mXDamping);
        m->SetYDamping(waver.mYDamping);
        m->SetRotationDamping(waver.mRotDamping);
        modifier = m;
    } else if (a == &scaler) {
        auto m = std::make_shared<TScaler>();
        m->SetAmplitude(scaler.mFScaleX, scaler.mFScaleY);
        m->SetSpeed(scaler.mScaleSpeedX, scaler.mScaleSpeedY);
        m->SetEnabled(scaler.mEnabled);
        m->SetXDamping(scaler.mXDamping);
        m->SetYDamping(scaler.mYDamping);
        modifier = m;
    } else {
        auto m = std::make_shared<TRotator>();
        m->SetDamping(rotator.mDamping);
        m->SetSpeed(rotator.mSpeed);
        m->SetMinSpeed(rotator.mMinSpeed);
        m->SetEnabled(rotator.mEnabled);
        modifier = m;
    }
    clip->SetTransModifier(modifier);
    clip->SetDrawCenter(a->mDrawCenter, a->mCenterColor);
    clip->SetVisible(a->mVisible);
    // With a null parent the clip is fully built but attached nowhere.
    if (parent)
        parent->AddChild(clip);
}

// The font is looked up only when a resource manager exists and the platform mask matches. Without
// a font nothing is built, and the element is closed by ExpectEndTag alone. That means a text
// element may never hold child elements, whether or not it is built.
void Scene::ReadTextClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TTextAttributes a;
    ReadTextAttributes(e, a);
    const std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    Font* font = resources && MatchesPlatformMask(a.mPlatform) ? resources->FindFont(a.mFont) : nullptr;
    if (font) {
        const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
        clip->SetMask(a.mGroup);
        ApplyClipTransform(*clip, a);
        IsLocalizedTextKey(a.mText);
        const auto text = std::make_shared<TRenderableString2>(a.mText, font);
        const Color color(a.mColor);
        text->SetColorRGBA(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
        // A wrap of 0 or less leaves wrapping unset; for example, 200 sets a wrap width of 200.0.
        if (a.mWordWrap > 0)
            text->SetWrapWidth(static_cast<float>(a.mWordWrap));
        text->SetBoxSize(a.mWidth, a.mHeight);
        // Left maps to -1, Right to 1, and every other alignment to 0.
        text->SetAlign(a.mAlign == EContentAlign::Left ? -1 : a.mAlign == EContentAlign::Right ? 1 : 0);
        const char* valign = nullptr;
        // "top" gives 1, "bottom" 2 and "center" 0. A missing attribute or any other word leaves
        // the renderable's vertical alignment untouched.
        if (e.GetAttribute("valign", &valign) && valign) {
            if (std::strcmp(valign, "top") == 0)
                text->SetVAlign(1);
            else if (std::strcmp(valign, "bottom") == 0)
                text->SetVAlign(2);
            else if (std::strcmp(valign, "center") == 0)
                text->SetVAlign(0);
        }
        clip->SetContent(text);
        clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
        clip->SetVisible(a.mVisible);
        if (parent)
            parent->AddChild(clip);
    }
    // Runs whether or not a clip was built, so the element's end tag is always consumed.
    ExpectEndTag();
}

void Scene::ReadImageClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TImageAttributes a;
    ReadImageAttributes(e, a);
    // A mismatched image is closed by ExpectEndTag and not skipped, so it must not contain child
    // elements.
    if (!MatchesPlatformMask(a.mPlatform)) {
        ExpectEndTag();
        return;
    }
    const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
    clip->SetMask(a.mGroup);
    const std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    // The image is fetched here only to test that the path loads and to measure the alignment
    // offset. The content itself is built from the path.
    Image* image = resources && !a.mPath.empty() ? resources->GetImagePtr(a.mPath) : nullptr;
    if (image) {
        const auto content = std::make_shared<TImageExRenderable>(a.mPath);
        content->SetVisible(a.mVisible);
        content->SetColorGiven(a.mColorGiven);
        content->SetReversed(a.mReversedAnim);
        // Additive images get draw mode 1; otherwise the renderable keeps its own draw mode.
        if (a.mAdditive)
            content->SetDrawMode(1);
        content->SetColor(Color(a.mColor));
        content->SetStartFrame(a.mStartFrame);
        content->SetScrollSpeed(a.mUPan, a.mVPan);
        content->SetFiltering(a.mFiltering);
        content->SetUseAlpha(a.mUseAlpha);
        // Smoothing is the inverse of the scale-fix flag: mScaleFix true turns smoothing off.
        content->SetSmooth(!a.mScaleFix);
        if (a.mPaused)
            content->Pause();
        ApplyClipTransform(*clip, a);
        // The alignment offset is computed from the loaded image and applied after the read
        // transform.
        const Vector2 offset = GetImageAlignOffset(a, image);
        clip->Move(offset);
        clip->SetContent(content);
        clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
        if (parent)
            parent->AddChild(clip);
    }
    // Without an image the clip is never added: it and its children are dropped.
    ReadChildren(clip);
}

// Builds a filled rectangle of the record's size. The same width and height also feed
// GetSizeAlignOffset. The element is always closed by ExpectEndTag, so it cannot hold children.
void Scene::ReadRectClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TSizedImageAttributes a;
    ReadSizedImageAttributes(e, a);
    if (MatchesPlatformMask(a.mPlatform)) {
        const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
        const auto rect = std::make_shared<TRectRenderable>(a.mWidth, a.mHeight);
        rect->SetVisible(a.mVisible);
        rect->SetColor(Color(a.mColor));
        ApplyClipTransform(*clip, a);
        clip->Move(GetSizeAlignOffset(a, a.mWidth, a.mHeight));
        clip->SetContent(rect);
        clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
        if (parent)
            parent->AddChild(clip);
    }
    ExpectEndTag();
}

void Scene::ReadFrameClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    TFrameAttributes a;
    ReadFrameAttributes(e, a);
    if (MatchesPlatformMask(a.mPlatform)) {
        const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
        // The frame takes its size plus the border and corner image names straight from the
        // record.
        const auto frame = std::make_shared<TFrameRenderable>(a.mWidth, a.mHeight, a.mBorderImage, a.mCornerImage);
        frame->SetVisible(a.mVisible);
        frame->SetColor(Color(a.mColor));
        ApplyClipTransform(*clip, a);
        clip->Move(GetSizeAlignOffset(a, a.mWidth, a.mHeight));
        clip->SetContent(frame);
        clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
        if (parent)
            parent->AddChild(clip);
    }
    ExpectEndTag();
}

// Without a particle manager, the attributes are not even read; the element is only closed.
void Scene::ReadParticleClip(const XMLElement& e, const std::shared_ptr<Clip>& parent)
{
    if (!mParticleManager) {
        ExpectEndTag();
        return;
    }
    TParticleAttributes a;
    ReadParticleAttributes(e, a);
    if (MatchesPlatformMask(a.mPlatform)) {
        const std::shared_ptr<Clip> clip = Clip::CreateForScene(a.mName, mSelf.lock());
        clip->SetMask(a.mGroup);
        const std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
        // An undeclared id throws, which ends the load.
        const std::shared_ptr<Particles::ParticleSystem> system =
            resources ? resources->GetParticleSystem(a.mPath) : nullptr;
        if (system) {
            // The system is started at the record's translation and delay before the clip
            // transform is applied below.
            system->StartAt(a.mTransX, a.mTransY, a.mDelay);
            const auto controller = std::make_shared<TParticleControler>(system, a.mMoveParticles);
            clip->SetContent(controller);
            clip->SetDrawCenter(a.mDrawCenter, a.mCenterColor);
            clip->SetVisible(a.mVisible);
            system->SetPaused(a.mPaused);
            system->SetInfinite(a.mInfinite);
            const Color color(a.mColor);
            system->SetColor(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
            // Only the X scale is passed on. A value of exactly 1.0 leaves the system's own scale
            // in place.
            if (a.mScaleX != 1.0f)
                system->SetScale(a.mScaleX);
            system->SetOptional(a.mOptional);
            ApplyClipTransform(*clip, a);
            if (parent)
                parent->AddChild(clip);
        }
    }
    // Always reached unless an exception ends the load, so the end tag is consumed whether or not
    // a system was found.
    ExpectEndTag();
}

}  // namespace Engine
