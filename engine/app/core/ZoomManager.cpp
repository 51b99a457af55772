/*
 * Carries out the zoom pipeline. SetGameSize and SetWindowSize record sizes, and SetZoomTarget
 * fits the target's rectangles to the window aspect and resets level and centre. Update turns the
 * current level and centre into the visible area, the letterboxed viewport, the part cut to the
 * game area and the scene transform. The viewport is rebuilt only after a window size change,
 * while the visible area and the clamping are redone on every Update. The mouse conversions read
 * the rectangles left by the last Update, so they lag any change made since then.
 */
#include "engine/app/core/ZoomManager.h"

#include <algorithm>
#include <atomic>

namespace Engine {

namespace {

// Atomic so it can be set and read from different threads without a data race.
std::atomic<bool> gForceImageSmoothing{false};

// Grows (expand) or shrinks the rectangle to the aspect, keeping its centre; aspects
// within 0.01 of each other leave it as it is.
DRect FitAspect(DRect r, float aspect, bool expand)
{
    // Non-positive or NaN sizes and aspects leave the rectangle unchanged.
    if (!(r.height > 0.0) || !(r.width > 0.0) || !(aspect > 0.0f))
        return r;
    float ratio = static_cast<float>(r.width / r.height);
    if (expand) {
        // Example: a 1024 x 768 rectangle (ratio 1.333) fitted to 16:9 grows to width 768 x 1.778
        // = 1365.3, with x moving left by 170.7; shrinking instead gives height 1024 / 1.778 =
        // 576, with y moving down by 96.
        if (aspect > ratio + 0.01f) {
            double width = r.height * aspect;
            r.x -= (width - r.width) / 2.0;
            r.width = width;
        } else if (aspect < ratio - 0.01f) {
            double height = r.width / aspect;
            r.y -= (height - r.height) / 2.0;
            r.height = height;
        }
    } else {
        if (aspect > ratio + 0.01f) {
            double height = r.width / aspect;
            r.y += (r.height - height) / 2.0;
            r.height = height;
        } else if (aspect < ratio - 0.01f) {
            double width = aspect * r.height;
            r.x += (r.width - width) / 2.0;
            r.width = width;
        }
    }
    return r;
}

}  // namespace

void SetForceImageSmoothing(bool force) { gForceImageSmoothing.store(force); }
bool GetForceImageSmoothing() { return gForceImageSmoothing.load(); }

void IZoomManager::Reset()
{
    // SetZoomTarget leaves the derived rectangles stale until Update runs.
    SetZoomTarget(GetDefaultZoomTarget());
    Update();
}

void IZoomManager::SetGameSize(int width, int height)
{
    mGameWidth = width;
    mGameHeight = height;
    // The bounds become the whole game area until the next SetZoomTarget replaces them; the layout
    // is not marked for refitting.
    mBoundsMinX = 0.0f;
    mBoundsMinY = 0.0f;
    mBoundsMaxX = static_cast<float>(width);
    mBoundsMaxY = static_cast<float>(height);
}

void IZoomManager::SetWindowSize(int width, int height, bool fullscreen)
{
    mWindowWidth = width;
    mWindowHeight = height;
    mFullscreen = fullscreen;
    mLayoutDirty = true;
}

void IZoomManager::SetZoomTarget(const ZoomTarget& target)
{
    mTarget = target;
    // Without a window size yet the rectangles are taken as they are.
    float aspect = mWindowHeight > 0 && mWindowWidth > 0
                       ? static_cast<float>(mWindowWidth) / static_cast<float>(mWindowHeight)
                       : 0.0f;
    if (mFullscreen) {
        mBaseRect = FitAspect(target.mBase, aspect, true);
        mZoomedRect = mBaseRect;  // no zoom range in full screen
    } else {
        mBaseRect = FitAspect(target.mBase, aspect, false);
        mZoomedRect = FitAspect(target.mZoomed, aspect, false);
    }
    // The bounds come from the unfitted base rectangle, so a base grown wider in full screen is
    // wider than its bounds and ends up centred in them.
    mBoundsMinX = static_cast<float>(target.mBase.x);
    mBoundsMinY = static_cast<float>(target.mBase.y);
    mBoundsMaxX = static_cast<float>(target.mBase.x + target.mBase.width);
    mBoundsMaxY = static_cast<float>(target.mBase.y + target.mBase.height);
    // The level is set first because it rebuilds the visible area from the new rectangles, so the
    // centre below is clamped against the new size rather than the old one.
    SetZoomLevel(0.0);
    SetZoomCenter(static_cast<float>(target.mBase.x + target.mBase.width / 2.0),
                  static_cast<float>(target.mBase.y + target.mBase.height / 2.0));
}

void IZoomManager::ComputeVisibleArea()
{
    // Linear between the two sizes: base width 1024, zoomed width 512 and level 0.5 give 768.
    // After fitting, both rectangles have the window's aspect within 0.01, so every level keeps
    // it.
    mVisibleArea.width = mBaseRect.width + mZoomLevel * (mZoomedRect.width - mBaseRect.width);
    mVisibleArea.height = mBaseRect.height + mZoomLevel * (mZoomedRect.height - mBaseRect.height);
    mVisibleArea.x = mZoomCenter.x - mVisibleArea.width / 2.0;
    mVisibleArea.y = mZoomCenter.y - mVisibleArea.height / 2.0;
}

void IZoomManager::SetZoomLevel(double level)
{
    mZoomLevel = std::clamp(level, 0.0, 1.0);
    ComputeVisibleArea();
    // The visible size changed, so the centre is clamped again.
    SetZoomCenter(mZoomCenter.x, mZoomCenter.y);
}

void IZoomManager::SetZoomCenter(float x, float y)
{
    auto axis = [](float value, float min, float max, double extent) {
        double half = extent / 2.0;
        // Bounds 0 to 1024 with an extent of 512 allow centres 256 to 768, so x 900 becomes 768;
        // when the extent fills or exceeds the bounds, the centre is the bounds' middle, 512.
        if (max - min > extent)
            return static_cast<float>(std::clamp(static_cast<double>(value), min + half, max - half));
        return (min + max) / 2.0f;
    };
    mZoomCenter.x = axis(x, mBoundsMinX, mBoundsMaxX, mVisibleArea.width);
    mZoomCenter.y = axis(y, mBoundsMinY, mBoundsMaxY, mVisibleArea.height);
}

void IZoomManager::ComputeViewport()
{
    double ww = mWindowWidth;
    double wh = mWindowHeight;
    mViewport = DRect(0, 0, ww, wh);
    // Without a visible height or a window height, the viewport stays the whole window.
    if (!(mVisibleArea.height > 0.0) || !(wh > 0.0))
        return;
    double aspect = mVisibleArea.width / mVisibleArea.height;
    double windowAspect = ww / wh;
    // Window 1920 x 1080 (1.778) with a 1024 x 768 visible area (1.333): width 1080 x 1.333 = 1440
    // and x (1920 - 1440) / 2 = 240. Aspects within 0.001 of each other fill the window.
    if (aspect + 0.001 < windowAspect)
        mViewport.width = wh * aspect;  // bars left and right
    else if (windowAspect < aspect - 0.001)
        mViewport.height = ww / aspect;  // bars top and bottom
    mViewport.x = (ww - mViewport.width) / 2.0;
    mViewport.y = (wh - mViewport.height) / 2.0;
}

void IZoomManager::Clamp()
{
    mClampedVisibleArea = mVisibleArea;
    mDisplayRect = mViewport;
    mClamped = false;
    const DRect& v = mVisibleArea;

    // Each overhang past the game area is cut from the visible area, and the same amount in pixels
    // from the display rectangle. In full screen at 1920 wide, a visible area from -170.7 to
    // 1194.7 has 1.406 pixels per unit, so 240 pixels go at each side: display 240 to 1680,
    // clamped area 0 to 1024.
    double pixelsPerUnitX = v.width != 0.0 ? mViewport.width / v.width : 0.0;
    if (v.x + v.width > mGameWidth + 0.001) {
        mClamped = true;
        double overhang = v.x + v.width - mGameWidth;
        mClampedVisibleArea.width -= overhang;
        mDisplayRect.width -= overhang * pixelsPerUnitX;
    }
    if (v.x < -0.001) {
        mClamped = true;
        mClampedVisibleArea.x = 0.0;
        mClampedVisibleArea.width += v.x;
        mDisplayRect.x += -v.x * pixelsPerUnitX;
        mDisplayRect.width -= -v.x * pixelsPerUnitX;
    }

    double pixelsPerUnitY = v.height != 0.0 ? mViewport.height / v.height : 0.0;
    if (v.y + v.height > mGameHeight + 0.001) {
        mClamped = true;
        double overhang = v.y + v.height - mGameHeight;
        mClampedVisibleArea.height -= overhang;
        mDisplayRect.height -= overhang * pixelsPerUnitY;
    }
    if (v.y < -0.001) {
        mClamped = true;
        mClampedVisibleArea.y = 0.0;
        mClampedVisibleArea.height += v.y;
        mDisplayRect.y += -v.y * pixelsPerUnitY;
        mDisplayRect.height -= -v.y * pixelsPerUnitY;
    }
}

void IZoomManager::Update()
{
    bool dirty = mLayoutDirty;
    // A changed window refits the target, which also resets the zoom level to 0 and recentres.
    if (dirty)
        SetZoomTarget(mTarget);
    ComputeVisibleArea();
    if (dirty) {
        // The viewport depends only on the visible aspect, which zoom levels keep, so it is
        // rebuilt only on a layout change.
        ComputeViewport();
        mLayoutDirty = false;
    }
    Clamp();

    mTransform.SetIdentity();
    mInverseTransform.SetIdentity();
    // The transform is built only when enabled and once the game size is set (it starts at -1). It
    // scales by visible size over game size and translates by the visible area's origin; the
    // inverse maps back.
    if (mTransformEnabled && mGameWidth > 0 && mGameHeight > 0) {
        mTransform.Scale(static_cast<float>(mVisibleArea.width / mGameWidth),
                         static_cast<float>(mVisibleArea.height / mGameHeight));
        mTransform.Translate(static_cast<float>(mVisibleArea.x), static_cast<float>(mVisibleArea.y));
        mInverseTransform = mTransform;
        mInverseTransform.Invert();
    }
}

void IZoomManager::SetMousePos(float x, float y)
{
    mMouseWindowPos = Vector2(x, y);
    mMouseGamePos = WindowToGame(x, y);
    const DRect& d = mDisplayRect;
    // The screen position maps the display rectangle onto the game size, giving 0 on an axis whose
    // display size is 0.
    mMouseScreenPos = Vector2(d.width != 0.0 ? static_cast<float>((x - d.x) / d.width * mGameWidth) : 0.0f,
                              d.height != 0.0 ? static_cast<float>((y - d.y) / d.height * mGameHeight) : 0.0f);
}

Vector2 IZoomManager::WindowToGame(float x, float y) const
{
    const DRect& vp = mViewport;
    const DRect& v = mVisibleArea;
    // Before the first fit there is no viewport: positions pass unchanged.
    if (!(vp.width > 0.0) || !(vp.height > 0.0))
        return Vector2(x, y);
    // With viewport x 240, width 1440 and a visible area from 0 to 1024, window x 960 gives (720 /
    // 1440) x 1024 = 512.
    return Vector2(static_cast<float>((x - vp.x) / vp.width * v.width + v.x),
                   static_cast<float>((y - vp.y) / vp.height * v.height + v.y));
}

Vector2 IZoomManager::GameToScreen(float x, float y) const
{
    const DRect& vp = mViewport;
    const DRect& v = mVisibleArea;
    const DRect& d = mDisplayRect;
    if (!(v.width > 0.0) || !(v.height > 0.0) || !(d.width > 0.0) || !(d.height > 0.0))
        return Vector2(x, y);
    // Goes from game units to window pixels through the viewport, then into the display rectangle
    // scaled to the game size, the same measure SetMousePos uses for its screen position.
    double wx = (x - v.x) / v.width * vp.width + vp.x;
    double wy = (y - v.y) / v.height * vp.height + vp.y;
    return Vector2(static_cast<float>((wx - d.x) / d.width * mGameWidth),
                   static_cast<float>((wy - d.y) / d.height * mGameHeight));
}

void WinZoomManager::Reset()
{
    // Enabled before the base Reset so that the Update inside it already builds the transform.
    mTransformEnabled = true;
    IZoomManager::Reset();
}

void WinZoomManager::GetGameSize(int& width, int& height)
{
    width = kGameWidth;
    height = kGameHeight;
}

ZoomTarget WinZoomManager::GetDefaultZoomTarget()
{
    ZoomTarget target;
    // Both rectangles cover the whole game, so with this target the zoom level changes nothing.
    target.mZoomed = DRect(0, 0, kGameWidth, kGameHeight);
    target.mBase = DRect(0, 0, kGameWidth, kGameHeight);
    return target;
}

}  // namespace Engine
