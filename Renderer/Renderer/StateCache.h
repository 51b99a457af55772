#pragma once
// The last value a renderer sent to its device for one state. The device renderers
// keep one per state (per stage where the state is per stage) and send a setter's
// value only when Update reports a change; ResetRenderStates invalidates them so that
// everything goes out again.

namespace Engine {

template <typename T>
class CachedState {
public:
    CachedState() = default;
    explicit CachedState(const T& initial) : mValue(initial), mValid(true) {}

    // True when the value differs from the one kept, or when nothing is kept; the
    // value is kept from now on.
    bool Update(const T& value)
    {
        if (mValid && mValue == value)
            return false;
        mValue = value;
        mValid = true;
        return true;
    }
    // Forgets the kept value: the next Update reports a change.
    void Invalidate() { mValid = false; }
    bool IsValid() const { return mValid; }
    const T& Get() const { return mValue; }

private:
    T mValue{};
    bool mValid = false;
};

}  // namespace Engine

namespace Engine {

// The states every device renderer keeps the same way: blending, the alpha test and,
// per texture stage, the stage operations and the sampler values asked for. The
// initial values are what the renderer has told the device (or its defaults).
struct StageStateCache {
    CachedState<int> colorOp;
    CachedState<int> alphaOp;
    CachedState<int> minFilter;
    CachedState<int> magFilter;
    CachedState<int> wrapU;
    CachedState<int> wrapV;
};

struct RenderStateCache {
    static constexpr int kMaxStages = 8;

    CachedState<bool> blendEnabled{false};
    CachedState<int> blendSource{4};
    CachedState<int> blendDestination{5};
    CachedState<bool> alphaTestEnabled{false};
    CachedState<int> alphaFunc;
    CachedState<int> alphaRef{0};
    CachedState<int> currentStage{0};
    StageStateCache stages[kMaxStages];

    // Forgets every kept value: the next setter of each state sends it.
    void InvalidateAll()
    {
        blendEnabled.Invalidate();
        blendSource.Invalidate();
        blendDestination.Invalidate();
        alphaTestEnabled.Invalidate();
        alphaFunc.Invalidate();
        alphaRef.Invalidate();
        currentStage.Invalidate();
        for (StageStateCache& s : stages) {
            s.colorOp.Invalidate();
            s.alphaOp.Invalidate();
            s.minFilter.Invalidate();
            s.magFilter.Invalidate();
            s.wrapU.Invalidate();
            s.wrapV.Invalidate();
        }
    }
};

}  // namespace Engine
