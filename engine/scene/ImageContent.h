#pragma once
// The image content of a clip: one cel of an image's grid, centred on the clip's
// origin, with frame animation (timed by the image's animation description, in
// hundredths of a second), texture scrolling, pixel snapping while the clip stands
// still, and a callback when the animation has run its full length.
//
// Colours: an own colour (SetColor), an inherited one (from the owning clip) and the
// drawn colour, their product.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/core/Rect.h"
#include "engine/scene/ClipContent.h"

namespace Engine {

class Image;

// The clip's base first: the clip calls its update and draw through it, without an
// adjustment of the pointer.
class TImageExRenderable : public TClipContent, public TUpdatable, public TRenderable, public TTimeUpdatable {
public:
    // The image as given; the image id stays empty.
    explicit TImageExRenderable(const std::weak_ptr<Image>& image);
    // The image of the id from the resource manager (empty when it has none).
    explicit TImageExRenderable(const std::string& imageId);

    std::shared_ptr<TClipContent> CloneContent() const override;
    void Draw(Graphics* g, const Matrix3& m) override;
    void SetInheritedColor(const Color& c) override;
    void Update(float dt) override;
    // Neither animating (or paused) nor scrolling.
    bool UpdatesNothing() const override;

    // Resets every field but the id to its default and takes the image's cel grid.
    void SetImage(const std::weak_ptr<Image>& image);
    // Takes the image of the id and its cel grid; frames, time, flags and colours
    // stay.
    void SetImageById(const std::string& id);
    // The image, fetched again by its id when it was let go.
    Image* GetImage()
    {
        // The resource manager (or the caller of SetImage) keeps it alive.
        return mImage.expired() ? FetchImageAgain() : mImageAddress;
    }
    // The truncated cel size of the image; 0 without one.
    int GetCelWidth();
    int GetCelHeight();
    int16_t GetFrameCount() const { return mFrameCount; }
    int16_t GetColumns() const { return mColumns; }
    int16_t GetRows() const { return mRows; }
    const std::string& GetImageId() const { return mImageId; }

    // Starts the animation at frame n (a single-cel image does not animate).
    void SetStartFrame(int n);
    void ResetAnimation() { SetStartFrame(0); }
    // Current frame = start frame, time 0.
    void Rewind();
    void Pause() { mPaused = true; }
    void Resume();
    void StopAnimating() { mAnimating = false; }
    bool IsAnimating() const { return mAnimating; }
    bool IsPaused() const { return mPaused; }
    int16_t GetCurrentFrame() const { return mCurrentFrame; }
    float GetElapsedTime() const { return mElapsed; }

    // Sets the own colour and returns the drawn colour.
    Color SetColor(const Color& c);
    const Color& GetColor() const { return mColor; }
    const Color& GetInheritedColor() const { return mInheritedColor; }
    const Color& GetDrawnColor() const { return mDrawnColor; }
    void SetUseAlpha(bool useAlpha) { mUseAlpha = useAlpha; }
    // 0 normal, 1 additive.
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() const { return mDrawMode; }
    // Always on while smoothing is forced for every image (SetForceImageSmoothing).
    void SetFiltering(bool filtering);
    void SetSmooth(bool smooth) { mScaleFix = !smooth; }
    // An empty function clears it.
    void SetOnAnimationEnd(std::function<void()> callback) { mOnAnimationEnd = std::move(callback); }
    bool HasAnimationEndCallback() const { return static_cast<bool>(mOnAnimationEnd); }

    // (x, y) from the cel's centre; false without an image, true everywhere on an
    // image without a hit map.
    bool HitTest(float x, float y);

    // What the scene reader sets directly.
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    void SetColorGiven(bool given) { mColorGiven = given; }
    void SetReversed(bool reversed) { mReversed = reversed; }
    void SetScrollSpeed(float x, float y);
    Vector2 GetScrollOffset() const { return Vector2(mScrollX, mScrollY); }
    const FRect& GetSourceRect() const { return mSource; }
    void SetSourceRect(const FRect& source) { mSource = source; }

private:
    Image* FetchImageAgain();
    // The placed matrix of this draw (m placed by the context at the offset), kept
    // from the last draw when `sameMatrix` says m is the last draw's matrix.
    const Matrix3x3& Place(const Graphics* g, const Matrix3& m, float offsetX, bool sameMatrix);
    // Before a change that gives the update work again.
    void WakeOwner();
    // Cel size, columns, rows, source rectangle and frame count from the image.
    void TakeCelGrid(Image* image);
    void KeepImage(const std::shared_ptr<Image>& image)
    {
        mImage = image;
        mImageAddress = image.get();
    }

    // What update and draw read first, side by side (thousands of image clips are
    // walked a frame: each cache line less counts); the colours set from outside, the
    // callback and the id after them.
    std::weak_ptr<Image> mImage;
    // mImage's address, read only while mImage has not expired: every draw asks for the
    // image, and locking the weak link is an atomic operation each time.
    Image* mImageAddress = nullptr;
    bool mColorGiven = false;
    bool mAnimating = false;
    bool mVisible = true;
    bool mReversed = false;
    bool mPaused = false;
    bool mFiltering = true;
    bool mUseAlpha = true;
    bool mScaleFix = true;
    int16_t mCurrentFrame = 0;
    int16_t mColumns = 1;
    int16_t mRows = 1;
    int16_t mStartFrame = 0;
    int16_t mFrameCount = 1;
    // mPlaced below holds a placement.
    bool mPlacedValid = false;
    float mElapsed = 0.0f;
    float mScrollSpeedX = 0.0f;
    float mScrollSpeedY = 0.0f;
    float mScrollX = 0.0f;
    float mScrollY = 0.0f;
    float mCelWidth = 1.0f;
    float mCelHeight = 1.0f;
    int32_t mSteadyDraws = 100000;
    int32_t mDrawMode = 0;
    FRect mSource{0.0f, 0.0f, 1.0f, 1.0f};
    Color mDrawnColor = ColorWhite;
    Matrix3 mLastDrawMatrix;
    // The last draw's placed matrix and the offset and translation it was placed with:
    // it serves again while they and the draw matrix stay the same to the bit.
    Matrix3x3 mPlaced;
    float mPlacedFor[3] = {0.0f, 0.0f, 0.0f};
    Color mColor = ColorWhite;
    Color mInheritedColor = ColorWhite;
    std::function<void()> mOnAnimationEnd;
    std::string mImageId;
};

}  // namespace Engine
