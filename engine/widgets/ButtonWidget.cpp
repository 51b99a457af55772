/*
 * Draws a push button from up to four image ids with optional source rectangles, or a bevelled
 * frame when none of the normal, over and down ids is set. Hover and down state come from Widget;
 * each change that shows redraws the button, and each event is reported to the listener with the
 * button's id. Hit testing checks the hit rectangle first, then optionally an alpha hit map built
 * from an image. SetUseHitMap builds that map from the normal image only if none was set, so
 * images should be given first.
 */
#include "engine/widgets/ButtonWidget.h"

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "engine/app/core/Font.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/System.h"
#include "engine/resources/ImageHitMap.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

namespace {

// An empty id returns null without asking the resource manager, and so does a missing manager.
Image* FindImage(const std::string& id)
{
    if (id.empty())
        return nullptr;
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    return resources ? resources->GetImagePtr(id) : nullptr;
}

}  // namespace

// Colour slots as Draw uses them: 0 label, 1 label when over or down, 2 and 3 the bevel edges, 4
// the inner edge, 5 the face.
ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener)
{
    mHasAlpha = true;
    static const int kColors[6][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132},
                                      {212, 212, 212}};
    SetColors(kColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::SetImages(const std::string& normal, const std::string& over, const std::string& down,
                             const std::string& disabled)
{
    mNormalId = normal;
    mOverId = over;
    mDownId = down;
    mDisabledId = disabled;
    MarkDirty();
}

void ButtonWidget::SetSourceRects(const TRect<int>& normal, const TRect<int>& over, const TRect<int>& down,
                                  const TRect<int>& disabled)
{
    mNormalRect = normal;
    mOverRect = over;
    mDownRect = down;
    mDisabledRect = disabled;
    MarkDirty();
}

// Dragging off a held button shows it up again until the pointer returns.
bool ButtonWidget::IsButtonDown()
{
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::SetFont(Font* font)
{
    if (font != nullptr)
        mFont = font;
}

// mHitRect gets the size truncated to ints from origin 0, so a width of 99.7 tests as 99.
void ButtonWidget::Resize(float x, float y, float width, float height)
{
    Widget::Resize(x, y, static_cast<int>(width), static_cast<int>(height));
    mHitRect = TRect<int>(0, 0, static_cast<int>(width), static_cast<int>(height));
}

void ButtonWidget::Update()
{
    Widget::Update();
    // The tick is sent on every update while the button is held and the pointer is over it.
    if (mIsDown && mIsOver && mListener != nullptr)
        mListener->ButtonDownTick(mId);
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mNoDraw || g == nullptr)
        return;
    Widget::Draw(g);
    const bool down = IsButtonDown();

    float labelX = 0.0f;
    float labelY = 0.0f;
    if (mFont != nullptr) {
        const float ascent = mFont->GetAscent();
        // The label is centred horizontally: width 100 and a string width of 60 give labelX 20.
        labelX = (static_cast<float>(mWidth) - mFont->StringWidth(mLabel.c_str(), static_cast<int>(mLabel.size()))) *
                 0.5f;
        // A height of 40 and ascent 12 give labelY (40 + 12 - 2 - 1) / 2 = 24.5.
        labelY = (static_cast<float>(mHeight) + ascent - ascent / 6.0f - 1.0f) * 0.5f;
    }
    g->SetFont(mFont);
    const int leftJustified = -1;
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);

    if (mNormalId.empty() && mOverId.empty() && mDownId.empty()) {
        // The bevelled frame: light edges top and left when up, bottom and right when
        // down.
        g->SetColor(GetColor(5));
        g->FillRect(0, 0, w, h);
        if (!down) {
            g->SetColor(GetColor(3));
            g->FillRect(0, 0, w - 1, 1);
            g->FillRect(0, 0, 1, h - 1);
            g->SetColor(GetColor(2));
            g->FillRect(0, h - 1, w, 1);
            g->FillRect(w - 1, 0, 1, h);
            g->SetColor(GetColor(4));
            g->FillRect(1, h - 2, w - 2, 1);
            g->FillRect(w - 2, 1, 1, h - 2);
        } else {
            g->SetColor(GetColor(2));
            g->FillRect(0, 0, w - 1, 1);
            g->FillRect(0, 0, 1, h - 1);
            g->SetColor(GetColor(3));
            g->FillRect(0, h - 1, w, 1);
            g->FillRect(w - 1, 0, 1, h);
            g->SetColor(GetColor(4));
            g->FillRect(1, 1, w - 3, 1);
            g->FillRect(1, 1, 1, h - 3);
        }
        g->SetColor(GetColor(mIsOver ? 1 : 0));
        const float shift = down ? 1.0f : 0.0f;
        g->DrawString(mLabel, labelX + shift, labelY + shift, leftJustified);
        return;
    }

    if (!down) {
        // When up, the order is: disabled image if disabled, else over image when hovered or held,
        // else normal.
        if (mDisabled && HasImage(mDisabledId, mDisabledRect))
            DrawButtonImage(g, mDisabledId, mDisabledRect, 0, 0);
        else if ((mIsOver || mIsDown) && HasImage(mOverId, mOverRect))
            DrawButtonImage(g, mOverId, mOverRect, 0, 0);
        else if (HasImage(mNormalId, mNormalRect))
            DrawButtonImage(g, mNormalId, mNormalRect, 0, 0);
        g->SetColor(GetColor(mIsOver ? 1 : 0));
        g->DrawString(mLabel, labelX, labelY, leftJustified);
    } else {
        // Without a down image the over (or normal) image shows shifted by a pixel.
        if (HasImage(mDownId, mDownRect))
            DrawButtonImage(g, mDownId, mDownRect, 0, 0);
        else if (HasImage(mOverId, mOverRect))
            DrawButtonImage(g, mOverId, mOverRect, 1, 1);
        else
            DrawButtonImage(g, mNormalId, mNormalRect, 1, 1);
        g->SetColor(GetColor(1));
        g->DrawString(mLabel, labelX + 1.0f, labelY + 1.0f, leftJustified);
    }
}

void ButtonWidget::DrawButtonImage(Graphics* g, const std::string& imageId, const TRect<int>& source, int offsetX,
                                   int offsetY)
{
    Image* image = FindImage(imageId);
    if (image == nullptr || g == nullptr)
        return;
    // Translation is cleared so the matrix alone places the image at mX, mY, then it is restored
    // for later drawing.
    const float savedX = g->GetTranslationX();
    const float savedY = g->GetTranslationY();
    g->SetTranslation(0.0f, 0.0f);

    Matrix3 m;
    Matrix3::MakeRotation(&m, mTransform.GetRotation());
    const Vector2 scale = mTransform.GetScale();
    m.Scale(scale.x, scale.y);
    const float imageWidth = image->GetWidth();
    const float imageHeight = image->GetHeight();
    float cx = 0.0f;
    float cy = 0.0f;
    // Centring uses the widget size: width 100 with a 60-wide image gives cx 20. The extra half
    // width makes the rotation and scale pivot on the image centre.
    if (mCentreImage) {
        cx = (static_cast<float>(mWidth) - imageWidth) * 0.5f;
        cy = (static_cast<float>(mHeight) - imageHeight) * 0.5f;
    }
    m.Translate(mX + cx + static_cast<float>(offsetX) + imageWidth * 0.5f,
                mY + cy + static_cast<float>(offsetY) + imageHeight * 0.5f);

    g->SetColor(Color(255, 255, 255, 255));
    g->SetDrawMode(0);
    g->SetTextFlag(true);
    g->SetBlendEnabled(true);
    g->SetFiltering(mFiltering);
    g->SetPixelSnap(mTransform.IsUnscaledUnrotated());
    g->SetWrapMode(1);
    // A zero source width means the whole image.
    if (source.width != 0) {
        const FRect region(static_cast<float>(source.x), static_cast<float>(source.y),
                           static_cast<float>(source.width), static_cast<float>(source.height));
        g->DrawImageRegionTransformed(image, m, region, 0.0f, 0.0f);
    } else {
        g->DrawImageTransformed(image, m, 0.0f, 0.0f);
    }
    g->SetTranslation(savedX, savedY);
}

bool ButtonWidget::HoverShows()
{
    // Hover needs a redraw only when it changes something: held state, an over image, or a
    // different hover label colour.
    return mIsDown || HasImage(mOverId, mOverRect) || GetColor(1).ToARGB() != GetColor(0).ToARGB();
}

void ButtonWidget::MouseEnter()
{
    if (HoverShows())
        MarkDirty();
    if (mListener != nullptr)
        mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave()
{
    if (HoverShows())
        MarkDirty();
    if (mListener != nullptr)
        mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mListener != nullptr)
        mListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    MarkDirty();
    if (mListener != nullptr)
        mListener->ButtonPress(mId, button, clickCount);
}

void ButtonWidget::MouseUp(int x, int y, int button, int clickCount)
{
    // A release outside the button reports nothing.
    if (mIsOver && mWidgetManager != nullptr && mWidgetManager->HasFocus()) {
        MarkDirty();
        if (mListener != nullptr)
            mListener->ButtonDepress(mId, button);
    }
}

void ButtonWidget::MouseDrag(int x, int y)
{
    // Drag events are sent only while over the button and while the application has focus, like
    // releases.
    if (mIsOver && mWidgetManager != nullptr && mWidgetManager->HasFocus()) {
        MarkDirty();
        if (mListener != nullptr)
            mListener->ButtonMouseDrag(mId, x, y);
    }
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HasImage(mDisabledId, mDisabledRect))
        MarkDirty();
}

bool ButtonWidget::IsPointVisible(int x, int y)
{
    // The edges are inclusive on both sides, so a 100-wide rectangle accepts x from 0 to 100.
    if (x < mHitRect.x || x > mHitRect.x + mHitRect.width || y < mHitRect.y || y > mHitRect.y + mHitRect.height)
        return false;
    if (!mUseHitMap || mHitMapImageId.empty())
        return true;
    // An image with a hit mask of its own decides itself.
    Image* image = FindImage(mHitMapImageId);
    if (image != nullptr && image->HasHitMap())
        return image->HitTest(static_cast<float>(x), static_cast<float>(y));
    // A picture whose pixels could not be read (none loaded, or a renderer that keeps
    // none) gives no mask: the rectangle decides rather than leaving the button dead.
    return mHitMap == nullptr || mHitMap->IsEmpty() || mHitMap->IsHit(x, y);
}

void ButtonWidget::SetHitMapImage(const std::string& imageId)
{
    // The map object is created once and rebuilt for each image. An empty id builds it from no
    // image.
    if (!mHitMap)
        mHitMap = std::make_shared<cImageHitMap>();
    if (!imageId.empty())
        mHitMap->CreateFromImage(FindImage(imageId));
    else
        mHitMap->CreateFromImage(nullptr);
    mHitMap->SetAlphaThreshold(150);
    mHitMapImageId = imageId;
}

void ButtonWidget::SetUseHitMap(bool use)
{
    mUseHitMap = use;
    // A later SetImages does not rebuild the map, since the id is then no longer empty.
    if (use && mHitMapImageId.empty())
        SetHitMapImage(mNormalId);
}

void ButtonWidget::SetUseHitMapUnlessTouch(bool use)
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    // Under touch the call leaves the current setting unchanged.
    if (input && input->IsTouchActive())
        return;
    SetUseHitMap(use);
}

}  // namespace Engine
