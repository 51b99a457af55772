#pragma once
// The small bar a hotel room shows above its door while something in the room takes
// time, with an animated icon beside it. The bar is only a view over the clips of
// the room's "ProgressBar": the horizontal scale of its "Progress.Bar" child is the
// progress, and the "Icon" child's animation runs or pauses. It keeps no time: the
// room advances it every frame and calls the function stored here once the bar is
// full.

#include <functional>
#include <memory>

class THotelRoom;

namespace Engine {
class Clip;
}  // namespace Engine

class THotelProgressBar {
public:
    // A bar over the clip; empty when the clip lacks "Progress.Bar" or "Icon" (an
    // error line names the clip) or when there is no clip.
    static std::shared_ptr<THotelProgressBar> Create(std::weak_ptr<THotelRoom> owner,
                                                     const std::shared_ptr<Engine::Clip>& clip);

    THotelProgressBar() = default;
    THotelProgressBar(const THotelProgressBar&) = delete;
    THotelProgressBar& operator=(const THotelProgressBar&) = delete;
    virtual ~THotelProgressBar();

    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const;
    // Clamps the value to [0, 1]; the bar clip's horizontal scale holds it.
    virtual void SetProgress(float progress);
    virtual float GetProgress() const;
    // Runs the icon's animation again from its start.
    virtual void RestartIcon();
    virtual void PauseIcon();
    // Finds the bar and the icon (false without either), restarts the icon and empties
    // the bar.
    virtual bool Init(std::weak_ptr<THotelProgressBar> self, std::weak_ptr<THotelRoom> owner,
                      const std::shared_ptr<Engine::Clip>& clip);

    std::shared_ptr<Engine::Clip> GetClip() const { return mClip; }
    // The function the owner calls when the bar is full.
    void SetOnFull(std::function<void()> onFull) { mOnFull = std::move(onFull); }
    std::function<void()> GetOnFull() const { return mOnFull; }

private:
    std::weak_ptr<THotelProgressBar> mSelf;
    std::weak_ptr<THotelRoom> mOwner;
    std::shared_ptr<Engine::Clip> mClip;
    std::shared_ptr<Engine::Clip> mBarClip;
    std::shared_ptr<Engine::Clip> mIconClip;
    std::function<void()> mOnFull;
};
