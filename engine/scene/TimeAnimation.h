#pragma once
// Key-frame animation: the clip content that plays the timelines of an animated clip
// in fixed ticks of 1/60 s (at most 61 per update), interpolates per-track values
// between key frames and writes them into the clips below the animated clip, and
// runs named frames (labels on the frame axis that play, stop or go to another
// label, and call the callbacks game code binds to their names).
//
// For a timeline with id N the animated clip has a child "PIVOT_" + N (the pivot
// clip), which has a child N (the target). Position and pivot keys place the pivot
// clip so that rotation, scale, opacity and visibility, applied to the pivot clip,
// act around the key's pivot; texts, text colours, images and sounds go to the
// target.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ClipContent.h"

namespace Engine {

// One key frame. The values a key does not carry are absent; in between two keys
// an absent value is taken from the clip's current state.
struct TKeyframeAttributes {
    enum EInterpolation { Linear = 0, Hold = 1, Smooth = 2 };

    int32_t mFrame = 0;
    // 0 linear, 1 hold, 2 smooth; other values act as linear.
    int32_t mInterpolation = Linear;
    // Derived: the handler groups this key runs (one bit per group, see
    // TTimeAnimation), rebuilt whenever the timeline is added or the owner changes.
    // Next to the frame: every tick reads both, and seldom the strings below.
    uint16_t mHandlers = 0;
    std::optional<bool> mShow;
    std::optional<Vector2> mScale;
    std::optional<Vector2> mPosition;
    std::optional<Vector2> mPivot;
    std::optional<float> mRotation;  // radians
    std::optional<float> mOpacity;   // 0..1
    std::optional<std::string> mImageId;
    std::optional<bool> mSoundState;  // true play, false stop
    std::optional<std::string> mSoundFile;
    std::optional<float> mVolume;
    std::optional<std::string> mText;
    std::optional<Color> mTextColor;
};

struct TTimeline {
    std::string mId;
    // In ascending frame order.
    std::vector<TKeyframeAttributes> mKeys;
};

struct TNamedFrame {
    enum ECommand { Play = 0, Stop = 1, Goto = 2, GotoAndPlay = 3, GotoAndStop = 4 };

    std::string mName;
    int32_t mFrame = 0;
    // 0 "play", 1 "stop", 2 "goto", 3 "gotoandplay", 4 "gotoandstop"; other values
    // no command.
    int32_t mCommand = -1;
    // The named frame a goto command goes to.
    std::string mParameter;
    int32_t mDelay = 0;  // ticks
    int32_t mCurrentWait = -1;
    bool mHasDelay = false;  // delay above 0
    bool mRandomDelay = false;

    // The code of the command word (compared exactly); another word leaves it.
    void SetCommand(const std::string& word)
    {
        static const char* const kWords[] = {"play", "stop", "goto", "gotoandplay", "gotoandstop"};
        for (int i = 0; i < 5; ++i)
            if (word == kWords[i])
                mCommand = i;
    }
};

class TTimeAnimation : public TUpdatable, public TRenderable, public TTimeUpdatable, public TClipContent {
public:
    // The length of a tick: 1/60 s as a float.
    static constexpr float kTickLength = 1.0f / 60.0f;
    // The most ticks one update runs; the time of further ticks is dropped.
    static constexpr int kMaxTicksPerUpdate = 61;

    TTimeAnimation() = default;

    // A member-wise copy; its handlers are rebuilt when it is attached to a clip.
    std::shared_ptr<TClipContent> CloneContent() const override;
    // Runs the ticks that the time makes up.
    void Update(float dt) override;
    // A copy attached to a copy of the animated clip animates that copy.
    void OnOwnerSet(const std::shared_ptr<Clip>& newOwner) override;

    void SetClip(const std::weak_ptr<Clip>& clip) { KeepClip(clip); }
    std::shared_ptr<Clip> GetClip() const { return mClip.lock(); }
    // The named frame to go to as soon as a named frame of this name is added.
    void SetJumpTo(const std::string& name) { mJumpTo = name; }
    void AddTimeline(TTimeline timeline);
    void AddNamedFrame(TNamedFrame frame);
    // False when no named frame has that name; an empty function removes the callback.
    bool SetNamedFrameCallback(const std::string& name, std::function<void()> callback);
    bool HasNamedFrame(const std::string& name) const;
    // -1 for a name without named frames.
    int GetNamedFrameCount(const std::string& name) const;
    // The frame of entry `index` of the name; -1 when there is none.
    int GetNamedFrameTime(const std::string& name, int index) const;
    // Goes to the first entry of the name after the current frame (the first entry
    // when there is none, or just one entry); returns its index, -1 for an unknown name.
    int GotoNamedFrame(const std::string& name);
    // Goes to the entry's frame, runs the entry and applies the frame.
    void GotoNamedFrameAt(const std::string& name, int index);
    // Goes to the frame and applies it (no named frames run).
    void GotoFrame(int frame);
    // n ticks at once.
    void Advance(int n);
    // Each acts only while the animated clip exists, then on the animations held by
    // the targets of its pivot clips.
    void Play();
    void Stop();
    void Restart();
    bool IsPlaying() const { return mPlaying; }
    int GetFrame() const { return mFrame; }
    float GetAccumulatedTime() const { return mAccumulator; }
    const std::vector<TTimeline>& GetTimelines() const { return mTimelines; }

private:
    void Tick(bool intermediate);
    // Writes the current frame's values into the clips (intermediate ticks only on
    // key frames).
    void ApplyFrame(bool intermediate);
    // At most one entry runs per tick.
    void RunNamedFrames();
    // Sets the entry's wait, runs its command, then the name's callback. An entry
    // already run in the same chain of gotos is not run again: the chain stops there.
    void ExecuteNamedFrame(const std::string& name, std::size_t index);
    // The pivot clip and the target of timeline t below the animated clip; no target
    // when either is missing. The tree owns both: they stay while no child list
    // changes, and a tick's handlers change none.
    std::pair<Clip*, Clip*> FindClips(std::size_t t, const Clip& animated);
    void KeepClip(const std::weak_ptr<Clip>& clip);
    bool IsQuickFrame(int32_t frame) const
    {
        for (int32_t i = 0; i < mQuickFrameCount; ++i)
            if (mQuickFrames[i] == frame)
                return true;
        return false;
    }
    void BuildHandlers(TTimeline& timeline) const;
    void BuildAllHandlers();
    // Play, Stop or Restart of the animations below the pivot clips.
    template <class Operation>
    void ForEachNestedAnimation(Operation operation);

    // What every tick reads first, side by side (a screen ticks thousands of
    // animations a frame: each cache line less counts).
    std::weak_ptr<Clip> mClip;
    // mClip's address, read only while mClip has not expired: a tick needs the clip,
    // and locking the weak link costs two atomic operations each time.
    Clip* mClipAddress = nullptr;
    bool mPlaying = true;
    int32_t mFrame = 0;
    float mAccumulator = 0.0f;
    // While no named frame has a delay, a tick runs one only when playing on one of
    // their frames: the frames are kept here, next to the frame counter, and a tick on
    // another frame need not walk the named frames (scattered over the heap). Walked
    // on every tick once one has a delay or their frames do not fit.
    static constexpr int kQuickFrameCapacity = 6;
    int32_t mQuickFrames[kQuickFrameCapacity] = {};
    int32_t mQuickFrameCount = 0;
    bool mWalkNamedFrames = false;
    std::vector<TTimeline> mTimelines;
    // What the look-ups of each timeline's pivot clip and target found, as long as
    // the trees have not changed since (see Clip::GetTreeChangeCount): a look-up
    // compares names in clips the tick does not otherwise read. Kept only for clips
    // found among the children at an index.
    struct FoundClips {
        const Clip* animated = nullptr;
        const Clip* pivot = nullptr;
        const Clip* target = nullptr;
        uint32_t pivotIndex = 0;
        uint32_t targetIndex = 0;
        uint64_t treeChanges = 0;
        bool valid = false;
    };
    std::vector<FoundClips> mFound;

    std::string mJumpTo;
    std::map<std::string, std::vector<TNamedFrame>> mNamedFrames;
    std::map<std::string, std::function<void()>> mCallbacks;
    // "PIVOT_" + each timeline's id.
    std::vector<std::string> mPivotNames;
    // The entries run in the current chain of gotos (name, index).
    std::vector<std::pair<std::string, std::size_t>> mChain;
    int mChainDepth = 0;
};

}  // namespace Engine
