#pragma once
// The zoom manager fits the game area (1024 x 768 game units) into the window or the
// full screen. It chooses the part of the game area that is visible (the visible
// area), fits it to the window's aspect ratio, centres it in the window with bars where
// the aspects differ (the viewport), keeps the visible area inside the bounds of the
// current zoom target, and converts mouse positions from window pixels into game
// units. It also keeps the 2-D transform that scene drawing applies and the rectangles
// that the application sets up drawing from.
//
// Rectangles are (x, y, width, height) in doubles. Main thread only.

#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"

namespace Engine {

using DRect = TRect<double>;

// What a screen wants to see: the zoomed rectangle (the visible size at zoom level 1)
// and the base rectangle (the visible size at level 0, and the bounds the visible area
// must stay inside).
struct ZoomTarget {
    DRect mZoomed;
    DRect mBase;

    constexpr bool operator==(const ZoomTarget& o) const = default;
};

class IZoomManager {
public:
    IZoomManager() = default;
    virtual ~IZoomManager() = default;

    // ---- Virtual operations, in the order of the operation table ------------------------
    // Takes the default target and refits.
    virtual void Reset();
    // The platform's shutdown hook; nothing to do here.
    virtual void Shutdown() {}
    virtual void GetGameSize(int& width, int& height) = 0;
    virtual ZoomTarget GetDefaultZoomTarget() = 0;

    // ---- Set-up ------------------------------------------------------------------------
    // The game size; the bounds become the whole game area.
    void SetGameSize(int width, int height);
    // The window's client size (the screen size in full screen); refits at the next Update.
    void SetWindowSize(int width, int height, bool fullscreen);
    // Fits the target's rectangles to the window's aspect (growing them in full screen,
    // shrinking them windowed), takes its base rectangle as bounds, and returns to
    // zoom level 0 centred on the base rectangle.
    void SetZoomTarget(const ZoomTarget& target);
    const ZoomTarget& GetZoomTarget() const { return mTarget; }
    // Moves the centre of the visible area, kept so that the area stays in the bounds.
    void SetZoomCenter(float x, float y);
    // 0 to 1 between the base and the zoomed size.
    void SetZoomLevel(double level);
    // Refits when the window or target changed, then recomputes the visible area, the
    // clamping, the display rectangle and the transform.
    void Update();
    // Zoom animations are not used on this platform: nothing happens.
    void UpdateAnimation(float frameTime) {}

    // ---- Mouse and coordinates ---------------------------------------------------------
    // Every mouse and touch position passes through here (window pixels).
    void SetMousePos(float x, float y);
    Vector2 WindowToGame(float x, float y) const;
    // A game position in game-size units of the display rectangle.
    Vector2 GameToScreen(float x, float y) const;
    Vector2 GetGameMousePos() const { return mMouseGamePos; }
    Vector2 GetMouseWindowPos() const { return mMouseWindowPos; }
    Vector2 GetMouseScreenPos() const { return mMouseScreenPos; }

    // ---- State -------------------------------------------------------------------------
    Vector2 GetZoomCenter() const { return mZoomCenter; }
    double GetZoomLevel() const { return mZoomLevel; }
    const Matrix3& GetTransform() const { return mTransform; }
    const Matrix3& GetInverseTransform() const { return mInverseTransform; }
    // The visible area cut to the game area (game units).
    DRect GetClampedVisibleArea() const { return mClampedVisibleArea; }
    // Where the shown part lands in the window: the display rectangle when the visible
    // area was cut, else the viewport (window pixels).
    DRect GetDisplayArea() const { return mClamped ? mDisplayRect : mViewport; }
    DRect GetDisplayRect() const { return mDisplayRect; }
    DRect GetVisibleArea() const { return mVisibleArea; }
    DRect GetViewport() const { return mViewport; }
    bool IsClamped() const { return mClamped; }
    bool IsFullscreen() const { return mFullscreen; }

protected:
    bool mTransformEnabled = false;

private:
    void ComputeVisibleArea();
    void ComputeViewport();
    void Clamp();

    int mGameWidth = -1;
    int mGameHeight = -1;
    int mWindowWidth = -1;
    int mWindowHeight = -1;
    bool mLayoutDirty = true;
    float mBoundsMinX = 0.0f;
    float mBoundsMinY = 0.0f;
    float mBoundsMaxX = 0.0f;
    float mBoundsMaxY = 0.0f;
    Vector2 mZoomCenter;
    double mZoomLevel = 1.0;
    DRect mBaseRect{0, 0, -1, -1};
    DRect mZoomedRect{0, 0, -1, -1};
    DRect mVisibleArea{0, 0, -1, -1};
    DRect mClampedVisibleArea{0, 0, -1, -1};
    bool mClamped = false;
    DRect mViewport{0, 0, -1, -1};
    DRect mDisplayRect{0, 0, -1, -1};
    Vector2 mMouseWindowPos;
    Vector2 mMouseGamePos;
    Vector2 mMouseScreenPos;
    Matrix3 mTransform;
    Matrix3 mInverseTransform;
    ZoomTarget mTarget{};
    bool mFullscreen = false;
};

// The desktop's zoom manager: the 1024 x 768 game and its whole area as default
// target, with the scene transform on.
class WinZoomManager : public IZoomManager {
public:
    static constexpr int kGameWidth = 1024;
    static constexpr int kGameHeight = 768;

    void Reset() override;
    void GetGameSize(int& width, int& height) override;
    ZoomTarget GetDefaultZoomTarget() override;
};

// Makes every image of the scenes draw with linear filtering whatever its own
// smoothing setting (a process-wide switch, read at draw time).
void SetForceImageSmoothing(bool force);
bool GetForceImageSmoothing();

}  // namespace Engine
