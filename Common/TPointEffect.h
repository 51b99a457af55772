#pragma once
// A floating caption: a copy of a library clip with numbered text lines ("Line00.Text",
// "Line01.Text", ...), placed at a screen position, filled line by line with points and
// texts in a colour and kept inside the 1024 x 768 screen. The rising kind drifts up
// 35 units a second; the zooming kind grows from scale 1 to 6 while it fades out,
// living 1.48 / 1.8 s. Once its lifetime has gone below zero the next update takes the
// clip out of the scene and the effect is dead: later updates do nothing.
//
// The copy lives under the scene root's container named after the library clip with
// an "s" ("PointEffect" in "PointEffects"). Which text names a reason for points is
// the game mode's: GetReasonTextKey.

#include <list>
#include <memory>
#include <string>

#include "Renderer/Renderer/Color.h"

class IGame;

namespace Engine {
class Clip;
}  // namespace Engine

class TPointEffect {
public:
    TPointEffect() = default;
    TPointEffect(const TPointEffect&) = delete;
    TPointEffect& operator=(const TPointEffect&) = delete;
    // Takes the clip out of the scene if no update has done so.
    virtual ~TPointEffect();

    // One frame of motion, fading and lifetime; dt in seconds.
    virtual void Update(float dt);
    virtual bool IsAlive() const { return mAlive; }
    // Runs one frame of every effect of the list, then drops those that have died (only
    // after the walk: an update may end an effect).
    static void UpdateAll(std::list<std::shared_ptr<TPointEffect>>& effects, float dt);
    // Two lines: the points, then the reason's text from the string table followed by
    // " x " and the count.
    virtual void AddPointsCountLines(int points, int count, int reason, const Engine::Color& color);
    // Two lines: the points, then the reason's text.
    virtual void AddPointsReasonLines(int points, int reason, const Engine::Color& color);
    // "+" and the number above 0, the bare number otherwise ("+20", "0", "-100").
    virtual void AddPointsLine(int points, const Engine::Color& color);
    // The text looked up for the key.
    virtual void AddTextLine(const std::string& key, const Engine::Color& color);
    virtual void AddReasonLine(int reason, const Engine::Color& color);
    // Adds a copy of "_library." + name under the root's child name + "s" at world
    // (x, y), scale 1; zoom 0 makes the rising kind. False, and nothing added, when the
    // library clip or the container is missing or no copy could be made.
    virtual bool Init(const std::shared_ptr<TPointEffect>& self, const std::shared_ptr<IGame>& owner, float x,
                      float y, const std::string& name, int zoom);
    virtual std::string GetReasonTextKey(int reason) = 0;
    // Moves the effect so that its text block lies inside the screen.
    virtual void KeepOnScreen();

protected:
    // The text clip of the next line (empty when the clip has none); the number is used
    // up either way.
    std::shared_ptr<Engine::Clip> NextLine();
    std::shared_ptr<Engine::Clip> FindLine(int index) const;
    // Colours the line and its descendants, then sets the literal text.
    static void FillLine(const std::shared_ptr<Engine::Clip>& line, const std::wstring& text,
                         const Engine::Color& color);
    void TakeClipOut();

    // Empty before Init and once it has been taken out.
    std::shared_ptr<Engine::Clip> mClip;
    float mTimeLeft = 0.0f;
    bool mAlive = false;
    int mLineCount = 0;
    int mZoom = 0;
    std::weak_ptr<TPointEffect> mSelf;
    std::weak_ptr<IGame> mOwner;
};
