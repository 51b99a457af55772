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
