/*
 * Chooses each frame between the arrow, a system cursor and a software-drawn game cursor, and
 * draws that software cursor. Update calls UpdateCursor and then advances mAnimationTime, which
 * DrawSoftwareCursor turns into an animation cel. ShouldShowSystemCursor and NeedsSoftwareCursor
 * read the same state, and while enabled with no touch active exactly one of them holds. Image
 * pointers are stored as given and read only after an index check.
 */
#include "engine/app/ICursorManager.h"

#include <stdexcept>
#include <string>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/RendererTypes.h"
#include "engine/app/AppBase.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"

namespace Engine {

bool ICursorManager::IsAppActiveAndCursorOverGame()
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    if (!app || !app->IsActive())
        return false;
    std::shared_ptr<InputManager> input = System::GetInputManager();
    return input && input->IsCursorOverGame();
}

void ICursorManager::UpdateCursor()
{
    // With the application inactive or the pointer outside the game area, the arrow is shown
    // whatever the index.
    if (!IsAppActiveAndCursorOverGame()) {
        ShowArrowCursor();
        return;
    }
    // A false answer (disabled, or a game cursor image exists) hides the system cursor; otherwise
    // the current index is passed on as the system cursor kind.
    if (!ShouldShowSystemCursor())
        HideSystemCursorIfNeeded();
    else
        SetSystemCursor(mCursorIndex);
}

bool ICursorManager::NeedsSoftwareCursor()
{
    // The index check is needed because SetCursorIndex stores any integer unchecked.
    return mEnabled && GetUseGameCursors() && IsValidIndex(mCursorIndex) && mCursorImages[mCursorIndex] != nullptr;
}

void ICursorManager::SetEnabled(bool enabled) { mEnabled = enabled; }

void ICursorManager::SetUseGameCursors(bool use) { mUseGameCursors = use; }

bool ICursorManager::GetUseGameCursors()
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    // Touch overrides the stored setting without changing it, so GetUseGameCursorsSetting can
    // differ from this result.
    if (input && input->IsTouchActive())
        return false;
    return mUseGameCursors;
}

bool ICursorManager::SetCursorImages(int index, Image* cursorImage, Image* systemCursorImage)
{
    if (!IsValidIndex(index))
        throw std::out_of_range("cursor index " + std::to_string(index) + " outside 0-19");
    mCursorImages[index] = cursorImage;
    mSystemCursorImages[index] = systemCursorImage;
    return true;
}

// Passing null as the system image clears any system image stored earlier at that index.
bool ICursorManager::SetCursorImage(int index, Image* image) { return SetCursorImages(index, image, nullptr); }

void ICursorManager::SetCursorIndex(int index) { mCursorIndex = index; }

int ICursorManager::GetCursorIndex() { return mCursorIndex; }

Image* ICursorManager::GetCursorImage(int index) const
{
    return IsValidIndex(index) ? mCursorImages[index] : nullptr;
}

Image* ICursorManager::GetSystemCursorImage(int index) const
{
    return IsValidIndex(index) ? mSystemCursorImages[index] : nullptr;
}

void ICursorManager::Update(float frameTime)
{
    UpdateCursor();
    // Nothing here resets the time, so it only grows.
    mAnimationTime += frameTime;
}

bool ICursorManager::ShouldShowSystemCursor()
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    // Touch is checked before mEnabled, so a disabled manager still shows the system cursor under
    // touch.
    if (input && input->IsTouchActive())
        return true;
    if (!mEnabled)
        return false;
    if (GetUseGameCursors() && IsValidIndex(mCursorIndex) && mCursorImages[mCursorIndex])
        return false;
    return true;
}

void ICursorManager::DrawSoftwareCursor(Graphics& graphics)
{
    if (!NeedsSoftwareCursor())
        return;
    Image* image = mCursorImages[mCursorIndex];

    graphics.SetColor(Color(255, 255, 255, 255));
    graphics.SetDrawMode(0);
    graphics.SetTextFlag(false);
    graphics.SetBlendEnabled(true);
    graphics.SetFiltering(false);
    graphics.SetPixelSnap(false);
    graphics.SetWrapMode(1);

    Vector2 position;
    // Without a zoom manager the position stays default-constructed.
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager())
        position = zoom->GetMouseWindowPos();

    // The resource attribute named for the vertical axis moves the cursor horizontally
    // and vice versa; the cursor images are authored for that pairing.
    Matrix3x3 transform = Matrix3x3::Translation(position.x - static_cast<float>(image->GetHotSpotY()),
                                                 position.y - static_cast<float>(image->GetHotSpotX()));

    // The current animation cel.
    int celWidth = static_cast<int>(image->GetCelWidth());
    int celHeight = static_cast<int>(image->GetCelHeight());
    int imageWidth = static_cast<int>(image->GetWidth());
    int imageHeight = static_cast<int>(image->GetHeight());
    FRect cel(0.0f, 0.0f, static_cast<float>(celWidth), static_cast<float>(celHeight));
    if (celWidth > 0 && celHeight > 0 && !(celWidth == imageWidth && celHeight == imageHeight)) {
        // Example: a 128x32 image with 32x32 cels gives 4 columns and 1 row; frame 5 picks x =
        // 32*(5%4) = 32 and y = 32*((5/4)%1) = 0.
        int columns = imageWidth / celWidth;
        int rows = imageHeight / celHeight;
        // The animation time is scaled by 100 and truncated before GetAnimCel maps it to a frame,
        // so 1.234 becomes 123.
        int frame = image->GetAnimCel(static_cast<int>(mAnimationTime * 100.0f));
        // An image smaller than one cel, or a frame number below 0, shows the first cel.
        if (columns > 0 && rows > 0 && frame >= 0) {
            cel.x = static_cast<float>(celWidth * (frame % columns));
            // The modulo by rows wraps frames past the last row back to the top of the sheet.
            cel.y = static_cast<float>(celHeight * ((frame / columns) % rows));
        }
    }

    ImageDrawParams params;
    // One cel is drawn at its own size by giving width, height and source rectangle in pixels.
    params.mFlags = ImageDrawParams::kWidth | ImageDrawParams::kHeight | ImageDrawParams::kSourcePixels;
    params.mWidth = cel.width;
    params.mHeight = cel.height;
    params.mSource = cel;
    graphics.DrawImageExTransformed(image, transform, params);
}

}  // namespace Engine
