/*
 * Image content of a clip: it holds a weak reference to an image from the resource manager, splits
 * it into a grid of cels and draws one cel per frame. Update advances the animation clock and the
 * scroll offsets. Draw turns the clock into a cel through the image's own animation data, calls
 * the end callback once that animation has run through, sets the graphics state, and draws the
 * cel's region with a placed matrix it caches between draws. SetImage resets the animation, colour
 * and drawing settings, while SetImageById swaps only the picture and its grid.
 */
#include "engine/scene/ImageContent.h"

#include <climits>
#include <cstring>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Clip.h"

namespace Engine {

namespace {

std::shared_ptr<Image> FetchImage(const std::string& id)
{
    if (id.empty())
        return nullptr;
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    return resources ? resources->GetImage(id) : nullptr;
}

// Whole cels of `cel` in `size`: at least 1, so that a cel larger than its image, a
// zero-size image or a zero cel still make one frame (frames, rows and columns are
// divided by).
int16_t CelCount(float size, float cel)
{
    // The checks are written as negated tests, so a NaN size or cel also gives 1.
    if (!(cel > 0.0f))
        return 1;
    // For example, a 100-wide image in 30-wide cels holds 3.33, so 3 cels.
    const float count = size / cel;
    if (!(count >= 1.0f))
        return 1;
    if (count >= 32767.0f)
        return 32767;
    return static_cast<int16_t>(count);
}

// Elapsed seconds as the image's animation time, in hundredths (truncated, kept
// within an int).
int AnimationTime(float seconds)
{
    const float hundredths = seconds * 100.0f;
    // Beyond this bound the cast would leave int's range, so the value saturates; 1.234 seconds
    // give 123.
    if (!(hundredths < 2147483520.0f))
        return INT_MAX;
    return static_cast<int>(hundredths);
}

}  // namespace

TImageExRenderable::TImageExRenderable(const std::weak_ptr<Image>& image)
{
    SetImage(image);
}

TImageExRenderable::TImageExRenderable(const std::string& imageId)
{
    mImageId = imageId;
    SetImage(FetchImage(imageId));
}

std::shared_ptr<TClipContent> TImageExRenderable::CloneContent() const
{
    return std::make_shared<TImageExRenderable>(*this);
}

void TImageExRenderable::TakeCelGrid(Image* image)
{
    mCelWidth = image->GetCelWidth();
    mCelHeight = image->GetCelHeight();
    mColumns = CelCount(image->GetWidth(), mCelWidth);
    mRows = CelCount(image->GetHeight(), mCelHeight);
    mSource = FRect(0.0f, 0.0f, mCelWidth, mCelHeight);
    // The product is taken as int and then capped to fit int16. For example, a 512 x 256 image in
    // 128 x 128 cels gives 4 columns, 2 rows and 8 frames.
    const int frames = static_cast<int>(mRows) * static_cast<int>(mColumns);
    mFrameCount = static_cast<int16_t>(frames > 32767 ? 32767 : frames);
}

void TImageExRenderable::SetImage(const std::weak_ptr<Image>& image)
{
    mCurrentFrame = 0;
    mColorGiven = false;
    mAnimating = false;
    mVisible = true;
    mReversed = false;
    mSource = FRect(0.0f, 0.0f, 1.0f, 1.0f);
    mElapsed = 0.0f;
    mColumns = 1;
    mRows = 1;
    mCelWidth = 1.0f;
    mCelHeight = 1.0f;
    mStartFrame = 0;
    mFrameCount = 1;
    mScrollX = 0.0f;
    mScrollY = 0.0f;
    mScrollSpeedX = 0.0f;
    mScrollSpeedY = 0.0f;
    mPaused = false;
    mFiltering = true;
    mUseAlpha = true;
    mLastDrawMatrix = Matrix3();
    mPlacedValid = false;
    // A value above 10 makes the first Draw take its own matrix as the last one, so the first draw
    // compares its matrix with itself.
    mSteadyDraws = 100000;
    mDrawMode = 0;
    mColor = ColorWhite;
    mInheritedColor = ColorWhite;
    mDrawnColor = ColorWhite;
    mScaleFix = true;
    mOnAnimationEnd = nullptr;

    mImage = image;
    // Without a live image the defaults stand: one cel and one frame.
    mImageAddress = nullptr;
    if (std::shared_ptr<Image> locked = image.lock()) {
        mImageAddress = locked.get();
        TakeCelGrid(locked.get());
    }
}

void TImageExRenderable::SetImageById(const std::string& id)
{
    mImageId = id;
    std::shared_ptr<Image> image = FetchImage(id);
    // Unlike SetImage, nothing else is reset, and the grid stays as it was when the id finds no
    // image.
    KeepImage(image);
    if (image)
        TakeCelGrid(image.get());
}

Image* TImageExRenderable::FetchImageAgain()
{
    std::shared_ptr<Image> image = FetchImage(mImageId);
    // Only a found image replaces the kept one; the result is null when the id finds none.
    if (image)
        KeepImage(image);
    return image.get();
}

int TImageExRenderable::GetCelWidth()
{
    Image* image = GetImage();
    return image ? static_cast<int>(image->GetCelWidth()) : 0;
}

int TImageExRenderable::GetCelHeight()
{
    Image* image = GetImage();
    return image ? static_cast<int>(image->GetCelHeight()) : 0;
}

void TImageExRenderable::SetStartFrame(int n)
{
    WakeOwner();
    mElapsed = 0.0f;
    mAnimating = true;
    mPaused = false;
    mStartFrame = static_cast<int16_t>(n);
    mCurrentFrame = static_cast<int16_t>(n);
    // A single cel has nothing to animate, so the image stays still even though it is unpaused and
    // rewound.
    if (mRows <= 1 && mColumns <= 1)
        mAnimating = false;
}

void TImageExRenderable::Rewind()
{
    mCurrentFrame = mStartFrame;
    mElapsed = 0.0f;
}

Color TImageExRenderable::SetColor(const Color& c)
{
    mColor = c;
    mDrawnColor = ColorMultiply(mInheritedColor, mColor);
    return mDrawnColor;
}

void TImageExRenderable::SetInheritedColor(const Color& c)
{
    mInheritedColor = c;
    mDrawnColor = ColorMultiply(mInheritedColor, mColor);
}

void TImageExRenderable::SetFiltering(bool filtering)
{
    mFiltering = filtering || GetForceImageSmoothing();
}

bool TImageExRenderable::HitTest(float x, float y)
{
    Image* image = GetImage();
    if (!image)
        return false;
    const float celWidth = static_cast<float>(static_cast<int>(image->GetCelWidth()));
    const float celHeight = static_cast<float>(static_cast<int>(image->GetCelHeight()));
    // x and y are measured from the cel's centre, while the image tests from its top-left: a 64 x
    // 32 cel maps (0, 0) to (32, 16).
    return image->HitTest(x + celWidth / 2.0f, y + celHeight / 2.0f);
}

void TImageExRenderable::WakeOwner()
{
    if (const std::shared_ptr<Clip> owner = GetOwner())
        owner->WakeUp();
}

bool TImageExRenderable::UpdatesNothing() const
{
    // True when Update would move neither the clock nor the scroll offsets.
    return (!mAnimating || mPaused) && mScrollSpeedX == 0.0f && mScrollSpeedY == 0.0f;
}

void TImageExRenderable::Resume()
{
    WakeOwner();
    mPaused = false;
}

void TImageExRenderable::SetScrollSpeed(float x, float y)
{
    WakeOwner();
    mScrollSpeedX = x;
    mScrollSpeedY = y;
}

void TImageExRenderable::Update(float dt)
{
    // The clock runs only while animating and unpaused, but scrolling goes on regardless.
    if (mAnimating && !mPaused)
        mElapsed += dt;
    if (mScrollSpeedX == 0.0f && mScrollSpeedY == 0.0f)
        return;
    // The offsets stay within one source size of 0 and keep their sign (an empty
    // source leaves them unwrapped).
    mScrollX = dt * mScrollSpeedX + mScrollX;
    if (mSource.width > 0.0f)
        mScrollX -= mSource.width * std::trunc(mScrollX / mSource.width);
    mScrollY = dt * mScrollSpeedY + mScrollY;
    if (mSource.height > 0.0f)
        mScrollY -= mSource.height * std::trunc(mScrollY / mSource.height);
}

void TImageExRenderable::Draw(Graphics* g, const Matrix3& m)
{
    Image* image = GetImage();
    if (!mVisible || !image || g == nullptr)
        return;
    // Held while a callback runs that may let go of the image (or replace it).
    std::shared_ptr<Image> held;
    // A negative clock counts as the start of the animation.
    if (mElapsed < 0.0f)
        mElapsed = 0.0f;
    if (mAnimating) {
        const int time = AnimationTime(mElapsed);
        mCurrentFrame = static_cast<int16_t>(image->GetAnimCel(time) + mStartFrame);
        if (mOnAnimationEnd && !mPaused) {
            const ImageAnimInfo* info = image->GetAnimInfo();
            // Times are in hundredths, and a zero total never ends. The callback fires on every
            // draw for as long as the clock stays past the end, it stays set and the image is
            // unpaused.
            if (info && info->mTotalTime > 0 && static_cast<float>(info->mTotalTime) <= mElapsed * 100.0f) {
                // From a copy: the callback may replace or clear the one stored here.
                const std::function<void()> callback = mOnAnimationEnd;
                // The raw `image` pointer is still used after the callback.
                held = mImage.lock();
                callback();
            }
        }
        if (mReversed)
            mCurrentFrame = static_cast<int16_t>(mFrameCount - (mCurrentFrame % mFrameCount) - 1);
    }
    // A single cel (the usual picture) needs no divisions.
    int column = 0;
    int row = 0;
    if (mColumns > 1 || mRows > 1) {
        // For example, with 4 columns and 2 rows, frame 6 is column 2, row 1.
        column = mCurrentFrame % mColumns;
        row = (mCurrentFrame / mColumns) % mRows;
    }

    // This is compared before the last matrix is overwritten below, and it needs a placement from
    // an earlier draw.
    const bool sameMatrix = mPlacedValid && std::memcmp(m.m, mLastDrawMatrix.m, sizeof(m.m)) == 0;
    if (mSteadyDraws > 10) {
        mLastDrawMatrix = m;
        mSteadyDraws = 10;
    }
    // Counts consecutive draws whose matrices SameParameters deems alike, up to 10; the scale fix
    // below is passed only at 10.
    if (m.SameParameters(mLastDrawMatrix)) {
        if (mSteadyDraws < 10)
            ++mSteadyDraws;
    } else {
        mSteadyDraws = 0;
    }
    mLastDrawMatrix = m;

    // Only power-of-two images scroll, wrapping by repetition; other images draw without their
    // offsets.
    const bool scrolled = (mScrollX != 0.0f || mScrollY != 0.0f) && image->IsPowerOfTwo();
    g->SetColor(mDrawnColor);
    g->SetTextFlag(mColorGiven);
    g->SetBlendEnabled(mUseAlpha);
    g->SetDrawStates(mDrawMode, mFiltering, mScaleFix && mSteadyDraws == 10,
                     scrolled ? EWrapMode::Repeat : EWrapMode::Clamp);

    // A narrowed source region stays aligned with the cel's left edge (the region is
    // placed centred).
    const float celWidth = static_cast<float>(static_cast<int>(image->GetCelWidth()));
    // For example, a 64-wide cel with a 32-wide source region gives -16.
    const float offsetX = (mSource.width - celWidth) * 0.5f;
    // Placed whether or not the region is drawn: the placement must be that of the
    // last draw matrix, which a later draw compares with.
    const Matrix3x3& placed = Place(g, m, offsetX, sameMatrix);
    if (scrolled) {
        const FRect region(mCelWidth * static_cast<float>(column) + mSource.x - mScrollX,
                           mCelHeight * static_cast<float>(row) + mSource.y - mScrollY, mSource.width,
                           mSource.height);
        g->DrawImageRegionPlaced(image, placed, region);
        return;
    }
    const FRect region(mCelWidth * static_cast<float>(column) + mSource.x,
                       mCelHeight * static_cast<float>(row) + mSource.y, mSource.width, mSource.height);
    // A region starting left of or above the image is not drawn.
    if (region.x >= 0.0f && region.y >= 0.0f)
        g->DrawImageRegionPlaced(image, placed, region);
}

const Matrix3x3& TImageExRenderable::Place(const Graphics* g, const Matrix3& m, float offsetX, bool sameMatrix)
{
    // Most pictures stand still: placing the matrix again would give the same bits.
    const float placedFor[3] = {offsetX, g->GetTranslationX(), g->GetTranslationY()};
    // The placement is redone when the matrix bits, the offset or the graphics translation differ
    // from those of the cached one.
    if (!sameMatrix || std::memcmp(placedFor, mPlacedFor, sizeof(placedFor)) != 0) {
        g->PlaceImageMatrix(&mPlaced, m, offsetX, 0.0f);
        std::memcpy(mPlacedFor, placedFor, sizeof(placedFor));
        mPlacedValid = true;
    }
    return mPlaced;
}

}  // namespace Engine
