#include "engine/scene/TimeAnimation.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Renderer/Renderer/Image.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/SoundClip.h"
#include "engine/scene/TextContent.h"
#include "engine/sound/SoundInstance.h"

namespace Engine {

namespace {

const std::string kPivotPrefix = "PIVOT_";

// The handler groups of a key frame, in the order they run.
enum EHandler : uint16_t {
    kPositionPivot = 1 << 0,
    kRotation = 1 << 1,
    kScale = 1 << 2,
    kImage = 1 << 3,
    kOpacity = 1 << 4,
    kText = 1 << 5,
    kTextColor = 1 << 6,
    kSound = 1 << 7,
    kShow = 1 << 8,
};

uint16_t HandlersOf(const TKeyframeAttributes& key)
{
    uint16_t handlers = 0;
    if (key.mPivot || key.mPosition)
        handlers |= kPositionPivot;
    if (key.mRotation)
        handlers |= kRotation;
    if (key.mScale)
        handlers |= kScale;
    if (key.mImageId)
        handlers |= kImage;
    if (key.mOpacity)
        handlers |= kOpacity;
    if (key.mText)
        handlers |= kText;
    if (key.mTextColor)
        handlers |= kTextColor;
    if (key.mSoundState || key.mSoundFile || key.mVolume)
        handlers |= kSound;
    if (key.mShow)
        handlers |= kShow;
    return handlers;
}

// The four keys around the current frame, the fraction of the segment K1 -> K2 and
// how values are interpolated on it, by K1's and K2's interpolation codes: hold,
// linear, or a uniform Catmull-Rom spline whose outer points are mirrored where a key
// is not smooth. The spline's weights depend on the fraction alone: a key applies up
// to a dozen values, and they are worked out once.
struct Segment {
    enum EKind { Hold, Linear, Spline };

    const TKeyframeAttributes* k[4] = {};
    float t = 0.0f;
    EKind kind = Linear;
    bool mirrorFirst = false;
    bool mirrorLast = false;
    float w[4] = {};

    void Prepare()
    {
        using K = TKeyframeAttributes;
        const int code1 = k[1]->mInterpolation;
        const int code2 = k[2]->mInterpolation;
        if (code1 == K::Hold || code2 == K::Hold) {
            kind = Hold;
            return;
        }
        if (code1 != K::Smooth && code2 != K::Smooth) {
            kind = Linear;
            return;
        }
        kind = Spline;
        mirrorFirst = code1 != K::Smooth;
        mirrorLast = code2 != K::Smooth;
        const double d = t;
        w[0] = static_cast<float>(0.5 * d * (d * (2.0 - d) - 1.0));
        w[1] = static_cast<float>(0.5 * (d * d * (3.0 * d - 5.0) + 2.0));
        w[2] = static_cast<float>(0.5 * d * (d * (4.0 - 3.0 * d) + 1.0));
        w[3] = static_cast<float>(0.5 * d * d * (d - 1.0));
    }

    // One value from the four keys' values.
    float Value(float p0, float p1, float p2, float p3) const
    {
        if (kind == Hold)
            return p1;
        if (kind == Linear)
            return p1 + (p2 - p1) * t;
        if (mirrorFirst)
            p0 = 2.0f * p1 - p2;
        if (mirrorLast)
            p3 = 2.0f * p2 - p1;
        return w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3;
    }

    template <class Get>
    float ValueOf(Get value) const
    {
        return Value(value(*k[0]), value(*k[1]), value(*k[2]), value(*k[3]));
    }
};

// The content as an image content; null for any other. Every tick of a position key
// asks: the exact class is compared first, where a dynamic_cast searches the class
// graph each time.
TImageExRenderable* AsImageContent(TClipContent* content)
{
    if (content == nullptr)
        return nullptr;
    if (typeid(*content) == typeid(TImageExRenderable))
        return static_cast<TImageExRenderable*>(content);
    return dynamic_cast<TImageExRenderable*>(content);
}

int ClampComponent(float value)
{
    // Smooth curves overshoot; the colour must stay a colour.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<int>(value);
}

// Position and pivot, rotation and scale, in that order, as one change of each clip:
// each handler reads values the ones before it leave alone (the target's and the pivot
// clip's position, the pivot clip's rotation, its scale), so their values are worked
// out first and set at once. The clips end as the handlers one by one would leave
// them, bit for bit; their contents and children are handed the final matrices once
// instead of once per handler.
void ApplyTransformKeys(uint16_t handlers, const Segment& s, Clip& pivot, Clip& target)
{
    Vector2 pivotPosition = pivot.GetPosition();
    float rotation = pivot.GetRotation();
    Vector2 scale = pivot.GetScale();
    if (handlers & kPositionPivot) {
        Vector2 h;
        if (TImageExRenderable* image = AsImageContent(target.GetContentPtr())) {
            if (Image* picture = image->GetImage())
                h = Vector2(static_cast<float>(static_cast<int>(picture->GetCelWidth())),
                            static_cast<float>(static_cast<int>(picture->GetCelHeight()))) *
                    0.5f;
        }
        const Vector2 targetPosition = target.GetPosition();
        Vector2 pivots[4];
        Vector2 positions[4];
        for (int i = 0; i < 4; ++i) {
            const TKeyframeAttributes& key = *s.k[i];
            pivots[i] = key.mPivot ? *key.mPivot - h : -targetPosition;
            positions[i] = key.mPosition ? *key.mPosition + h : targetPosition + pivotPosition;
        }
        const Vector2 p(s.Value(pivots[0].x, pivots[1].x, pivots[2].x, pivots[3].x),
                        s.Value(pivots[0].y, pivots[1].y, pivots[2].y, pivots[3].y));
        const Vector2 q(s.Value(positions[0].x, positions[1].x, positions[2].x, positions[3].x),
                        s.Value(positions[0].y, positions[1].y, positions[2].y, positions[3].y));
        pivotPosition = Vector2(p.x + q.x, p.y + q.y);
        // Announced by the pivot clip's change below, which hands the target its new
        // parent matrix.
        const Vector2 targetScale = target.GetScale();
        target.SetLocalValues(-p.x, -p.y, targetScale.x, targetScale.y, target.GetRotation(), false);
    }
    if (handlers & kRotation) {
        const float current = rotation;
        rotation = s.ValueOf([current](const TKeyframeAttributes& k) { return k.mRotation ? *k.mRotation : current; });
    }
    if (handlers & kScale) {
        const Vector2 current = scale;
        scale = Vector2(
            s.ValueOf([&current](const TKeyframeAttributes& k) { return k.mScale ? k.mScale->x : current.x; }),
            s.ValueOf([&current](const TKeyframeAttributes& k) { return k.mScale ? k.mScale->y : current.y; }));
    }
    pivot.SetLocalValues(pivotPosition.x, pivotPosition.y, scale.x, scale.y, rotation);
}

void ApplyText(const TKeyframeAttributes& key, Clip& target)
{
    auto* text = dynamic_cast<TRenderableString2*>(target.GetContentPtr());
    if (!text || !key.mText)
        return;
    // A key of the string table is looked up; anything else is the text itself.
    std::wstring localized;
    IStringTable* table = GetStringTable();
    if (table && table->LookupString(*key.mText, localized) && localized != L"null")
        text->SetTextKey(*key.mText);
    else
        text->SetTextW(Utf8ToWide(*key.mText));
}

void ApplySound(const Segment& s, Clip& target, int frame)
{
    auto* sound = dynamic_cast<TSoundXAudio*>(target.GetContentPtr());
    if (!sound)
        return;
    const TKeyframeAttributes& k1 = *s.k[1];
    if (k1.mVolume && s.k[2]->mVolume) {
        const std::shared_ptr<SoundInstance>& instance = sound->GetInstance();
        const float current = instance ? instance->GetVolume() : 0.0f;
        const float volume =
            s.ValueOf([current](const TKeyframeAttributes& k) { return k.mVolume ? *k.mVolume : current; });
        if (instance)
            instance->SetVolume(volume);
    }
    if (k1.mFrame != frame)
        return;
    if (k1.mSoundFile && *k1.mSoundFile != sound->GetSound())
        sound->SetSound(*k1.mSoundFile);
    if (k1.mSoundState) {
        if (*k1.mSoundState)
            sound->Play();
        else
            sound->Stop();
    }
}

void RunHandlers(uint16_t handlers, const Segment& s, Clip& pivot, Clip& target, int frame)
{
    const TKeyframeAttributes& k1 = *s.k[1];
    if (handlers & (kPositionPivot | kRotation | kScale))
        ApplyTransformKeys(handlers, s, pivot, target);
    if ((handlers & kImage) && k1.mImageId) {
        if (TImageExRenderable* image = AsImageContent(target.GetContentPtr()))
            image->SetImageById(*k1.mImageId);
    }
    if (handlers & kOpacity) {
        const float current = static_cast<float>(pivot.GetColor().mAlpha) / 255.0f;
        const float opacity =
            s.ValueOf([current](const TKeyframeAttributes& k) { return k.mOpacity ? *k.mOpacity : current; });
        pivot.SetColor(Color(255, 255, 255, ClampComponent(opacity * 255.0f)));
    }
    if (handlers & kText)
        ApplyText(k1, target);
    if (handlers & kTextColor) {
        const Color current = target.GetColor();
        auto component = [&s](int Color::*member, int now) {
            return ClampComponent(s.ValueOf([member, now](const TKeyframeAttributes& k) {
                return static_cast<float>(k.mTextColor ? (*k.mTextColor).*member : now);
            }));
        };
        target.SetColor(Color(component(&Color::mRed, current.mRed), component(&Color::mGreen, current.mGreen),
                              component(&Color::mBlue, current.mBlue), component(&Color::mAlpha, current.mAlpha)));
    }
    if (handlers & kSound)
        ApplySound(s, target, frame);
    if ((handlers & kShow) && k1.mShow)
        pivot.SetActive(*k1.mShow);
}

}  // namespace

std::shared_ptr<TClipContent> TTimeAnimation::CloneContent() const
{
    auto copy = std::make_shared<TTimeAnimation>(*this);
    copy->mChain.clear();
    copy->mChainDepth = 0;
    for (FoundClips& found : copy->mFound)
        found.valid = false;
    return copy;
}

// ---- Building -----------------------------------------------------------------------

void TTimeAnimation::BuildHandlers(TTimeline& timeline) const
{
    for (TKeyframeAttributes& key : timeline.mKeys)
        key.mHandlers = HandlersOf(key);
}

void TTimeAnimation::BuildAllHandlers()
{
    for (TTimeline& timeline : mTimelines)
        BuildHandlers(timeline);
}

void TTimeAnimation::AddTimeline(TTimeline timeline)
{
    BuildHandlers(timeline);
    mPivotNames.push_back(kPivotPrefix + timeline.mId);
    mTimelines.push_back(std::move(timeline));
    mFound.emplace_back();
}

void TTimeAnimation::AddNamedFrame(TNamedFrame frame)
{
    const std::string name = frame.mName;
    if (frame.mHasDelay) {
        mWalkNamedFrames = true;
    } else if (!mWalkNamedFrames) {
        if (!IsQuickFrame(frame.mFrame)) {
            if (mQuickFrameCount == kQuickFrameCapacity)
                mWalkNamedFrames = true;
            else
                mQuickFrames[mQuickFrameCount++] = frame.mFrame;
        }
    }
    mNamedFrames[name].push_back(std::move(frame));
    if (name == mJumpTo)
        GotoNamedFrame(mJumpTo);
}

void TTimeAnimation::OnOwnerSet(const std::shared_ptr<Clip>& newOwner)
{
    const std::shared_ptr<Clip> animated = mClip.lock();
    const std::shared_ptr<Clip> oldOwner = GetOwner();
    if (animated && oldOwner && newOwner) {
        const std::string animatedName = animated->GetFullName();
        const std::string oldName = oldOwner->GetFullName();
        const std::size_t at = animatedName.find(oldName);
        if (at != std::string::npos) {
            std::string rest = animatedName;
            rest.erase(at, oldName.size());
            if (rest.empty())
                KeepClip(newOwner);
            else
                KeepClip(newOwner->FindChildByPath(rest));
        }
    }
    BuildAllHandlers();
    for (FoundClips& found : mFound)
        found.valid = false;
}

// ---- Named frames -----------------------------------------------------------------

bool TTimeAnimation::SetNamedFrameCallback(const std::string& name, std::function<void()> callback)
{
    if (mNamedFrames.find(name) == mNamedFrames.end())
        return false;
    if (callback)
        mCallbacks[name] = std::move(callback);
    else
        mCallbacks.erase(name);
    return true;
}

bool TTimeAnimation::HasNamedFrame(const std::string& name) const
{
    return mNamedFrames.find(name) != mNamedFrames.end();
}

int TTimeAnimation::GetNamedFrameCount(const std::string& name) const
{
    auto it = mNamedFrames.find(name);
    return it == mNamedFrames.end() ? -1 : static_cast<int>(it->second.size());
}

int TTimeAnimation::GetNamedFrameTime(const std::string& name, int index) const
{
    auto it = mNamedFrames.find(name);
    if (it == mNamedFrames.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return -1;
    return it->second[static_cast<std::size_t>(index)].mFrame;
}

int TTimeAnimation::GotoNamedFrame(const std::string& name)
{
    auto it = mNamedFrames.find(name);
    if (it == mNamedFrames.end())
        return -1;
    int index = 0;
    const std::vector<TNamedFrame>& list = it->second;
    if (list.size() > 1) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].mFrame > mFrame) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    // A copy of the name: the entry's list may grow while it runs.
    GotoNamedFrameAt(std::string(name), index);
    return index;
}

void TTimeAnimation::GotoNamedFrameAt(const std::string& name, int index)
{
    auto it = mNamedFrames.find(name);
    if (it == mNamedFrames.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return;
    mFrame = it->second[static_cast<std::size_t>(index)].mFrame;
    // The map's key stays valid while the entry runs (entries are never removed).
    ExecuteNamedFrame(it->first, static_cast<std::size_t>(index));
    ApplyFrame(false);
}

void TTimeAnimation::ExecuteNamedFrame(const std::string& name, std::size_t index)
{
    if (mChainDepth == 0)
        mChain.clear();
    for (const auto& done : mChain) {
        if (done.second == index && done.first == name)
            return;  // a goto chain back to an entry it ran already stops here
    }
    mChain.emplace_back(name, index);
    ++mChainDepth;

    int command = -1;
    std::string parameter;
    {
        auto it = mNamedFrames.find(name);
        if (it != mNamedFrames.end() && index < it->second.size()) {
            TNamedFrame& entry = it->second[index];
            if (entry.mHasDelay) {
                if (entry.mRandomDelay && entry.mDelay > 0)
                    entry.mCurrentWait = CRand() % entry.mDelay + entry.mDelay / 2;
                else
                    entry.mCurrentWait = entry.mDelay;
            }
            command = entry.mCommand;
            parameter = entry.mParameter;
        }
    }
    switch (command) {
    case TNamedFrame::Play:
        mPlaying = true;
        break;
    case TNamedFrame::Stop:
        mPlaying = false;
        break;
    case TNamedFrame::Goto:
        GotoNamedFrameAt(parameter, 0);
        break;
    case TNamedFrame::GotoAndPlay:
        GotoNamedFrameAt(parameter, 0);
        mPlaying = true;
        break;
    case TNamedFrame::GotoAndStop:
        GotoNamedFrameAt(parameter, 0);
        mPlaying = false;
        break;
    default:
        break;
    }
    auto callback = mCallbacks.find(name);
    if (callback != mCallbacks.end()) {
        // From a copy: the callback may replace or remove itself.
        const std::function<void()> call = callback->second;
        call();
    }
    --mChainDepth;
}

void TTimeAnimation::RunNamedFrames()
{
    if (!mWalkNamedFrames) {
        // Without delays only an entry on the current frame runs, and only while
        // playing.
        if (!mPlaying)
            return;
        if (!IsQuickFrame(mFrame))
            return;
    }
    for (auto& [name, list] : mNamedFrames) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            TNamedFrame& entry = list[i];
            if (entry.mHasDelay && entry.mCurrentWait > 0)
                --entry.mCurrentWait;
            if (entry.mFrame == mFrame && mPlaying) {
                ExecuteNamedFrame(name, i);
                return;
            }
            if (entry.mHasDelay && entry.mCurrentWait == 0) {
                mFrame = entry.mFrame;
                ExecuteNamedFrame(name, i);
                return;
            }
        }
    }
}

// ---- Time -----------------------------------------------------------------------------

void TTimeAnimation::Tick(bool intermediate)
{
    if (mPlaying) {
        ApplyFrame(intermediate);
        RunNamedFrames();
        ++mFrame;
    } else {
        RunNamedFrames();
        if (mPlaying)
            ++mFrame;
    }
}

void TTimeAnimation::Update(float dt)
{
    mAccumulator += dt;
    const float ticks = mAccumulator / kTickLength;
    // Far more ticks than one update runs are as many as it runs (and keep the
    // count within an int).
    int n = 0;
    if (ticks >= 1.0e6f)
        n = 1000000;
    else if (ticks > -1.0e6f)
        n = static_cast<int>(ticks);
    for (int i = 1; i <= n && i <= kMaxTicksPerUpdate; ++i)
        Tick(i != n);
    mAccumulator -= static_cast<float>(n) * kTickLength;
    if (n == 1000000)
        mAccumulator = 0.0f;
}

void TTimeAnimation::Advance(int n)
{
    for (int i = 0; i < n; ++i)
        Tick(true);
}

void TTimeAnimation::GotoFrame(int frame)
{
    mFrame = frame;
    ApplyFrame(false);
}

void TTimeAnimation::KeepClip(const std::weak_ptr<Clip>& clip)
{
    mClip = clip;
    mClipAddress = clip.lock().get();
}

void TTimeAnimation::ApplyFrame(bool intermediate)
{
    // The handlers below change no tree: the animated clip outlives the frame.
    if (mClip.expired())
        return;
    const Clip* const animated = mClipAddress;
    for (std::size_t t = 0; t < mTimelines.size(); ++t) {
        const TTimeline& timeline = mTimelines[t];
        const std::vector<TKeyframeAttributes>& keys = timeline.mKeys;
        const std::size_t n = keys.size();
        // A timeline without keys has nothing to apply.
        if (n == 0 || keys[n - 1].mFrame < mFrame || mFrame < keys[0].mFrame)
            continue;
        std::size_t i = 0;
        while (i + 1 < n && keys[i + 1].mFrame <= mFrame)
            ++i;
        if (intermediate && keys[i].mFrame != mFrame)
            continue;
        Segment s;
        s.k[0] = &keys[i > 0 ? i - 1 : 0];
        s.k[1] = &keys[i];
        s.k[2] = &keys[std::min(i + 1, n - 1)];
        s.k[3] = &keys[std::min(i + 2, n - 1)];
        const int span = s.k[2]->mFrame - s.k[1]->mFrame;
        s.t = (s.k[1] == s.k[2] || span == 1)
                  ? 0.0f
                  : static_cast<float>(mFrame - s.k[1]->mFrame) / static_cast<float>(span - 1);
        s.Prepare();

        const auto [pivot, target] = FindClips(t, *animated);
        if (!target)
            continue;
        // The pivot clip is the target's parent: the clip just looked up (a look-up
        // by the target's full name in its scene misses merged clips, whose scene
        // link is dead, and finds the first of clips sharing a name).
        RunHandlers(s.k[2]->mHandlers, s, *pivot, *target, mFrame);
    }
}

namespace {

// The index of the child in the list; false when it is not there.
bool IndexIn(const std::vector<Clip::Handle>& children, const Clip* child, uint32_t* index)
{
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) {
            *index = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

std::pair<Clip*, Clip*> TTimeAnimation::FindClips(std::size_t t, const Clip& animated)
{
    FoundClips& found = mFound[t];
    const uint64_t treeChanges = Clip::GetTreeChangeCount();
    if (found.valid && found.treeChanges == treeChanges && found.animated == &animated) {
        // Unchanged trees: the same clips sit at the same indices (checked all the same).
        const std::vector<Clip::Handle>& pivots = animated.GetChildren();
        if (found.pivotIndex < pivots.size() && pivots[found.pivotIndex].get() == found.pivot) {
            const std::vector<Clip::Handle>& targets = std::as_const(*found.pivot).GetChildren();
            if (found.targetIndex < targets.size() && targets[found.targetIndex].get() == found.target)
                return {pivots[found.pivotIndex].get(), targets[found.targetIndex].get()};
        }
    }
    found.valid = false;
    Clip::Handle pivot = animated.FindChildByPath(mPivotNames[t]);
    if (!pivot)
        return {};
    Clip::Handle target = pivot->FindChildByPath(mTimelines[t].mId);
    if (!target)
        return {};
    // Paths of several parts find clips further down: looked up again every time.
    if (IndexIn(animated.GetChildren(), pivot.get(), &found.pivotIndex) &&
        IndexIn(std::as_const(*pivot).GetChildren(), target.get(), &found.targetIndex)) {
        found.animated = &animated;
        found.pivot = pivot.get();
        found.target = target.get();
        found.treeChanges = treeChanges;
        found.valid = true;
    }
    return {pivot.get(), target.get()};
}

// ---- Playback -----------------------------------------------------------------------

template <class Operation>
void TTimeAnimation::ForEachNestedAnimation(Operation operation)
{
    const std::shared_ptr<Clip> animated = mClip.lock();
    if (!animated)
        return;
    const std::vector<Clip::Handle> pivots = animated->GetChildren();
    for (const Clip::Handle& pivot : pivots) {
        if (pivot->GetName().compare(0, kPivotPrefix.size(), kPivotPrefix) != 0)
            continue;
        const std::vector<Clip::Handle> targets = pivot->GetChildren();
        for (const Clip::Handle& target : targets) {
            if (auto nested = std::dynamic_pointer_cast<TTimeAnimation>(target->GetContent()))
                operation(*nested);
        }
    }
}

void TTimeAnimation::Play()
{
    if (!mClip.lock())
        return;
    mPlaying = true;
    ForEachNestedAnimation([](TTimeAnimation& nested) { nested.Play(); });
}

void TTimeAnimation::Stop()
{
    if (!mClip.lock())
        return;
    mPlaying = false;
    ForEachNestedAnimation([](TTimeAnimation& nested) { nested.Stop(); });
}

void TTimeAnimation::Restart()
{
    if (!mClip.lock())
        return;
    mFrame = 0;
    mPlaying = true;
    ForEachNestedAnimation([](TTimeAnimation& nested) { nested.Restart(); });
}

}  // namespace Engine
