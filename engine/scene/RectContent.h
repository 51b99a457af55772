#pragma once
// Filled rectangles and frames centred on their clip's origin. A frame is a filled
// rectangle edged by the middle half of a border image, stretched along each side,
// with a corner image at each corner.

#include <string>

#include "engine/scene/ClipContent.h"

namespace Engine {

class Image;

class TRectRenderable : public TRenderable, public TTimeUpdatable, public TClipContent {
public:
    // Its update has nothing to do.
    bool UpdatesNothing() const override { return true; }
    TRectRenderable(float width, float height) : mWidth(width), mHeight(height) {}

    std::shared_ptr<TClipContent> CloneContent() const override;
    void Draw(Graphics* g, const Matrix3& m) override;
    // Only stored; the product with the own colour is taken when drawing.
    void SetInheritedColor(const Color& c) override { mInheritedColor = c; }

    void SetColor(const Color& c) { mColor = c; }
    const Color& GetColor() const { return mColor; }
    const Color& GetInheritedColor() const { return mInheritedColor; }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

protected:
    Color mColor{0, 0, 0, 170};
    Color mInheritedColor = ColorWhite;
    bool mVisible = true;
    float mWidth;
    float mHeight;
};

class TFrameRenderable : public TRectRenderable {
public:
    // The images by resource id; a missing one is left out when drawing.
    TFrameRenderable(float width, float height, const std::string& borderImageId, const std::string& cornerImageId);
    // With the images themselves (not owned: they must outlive the frame).
    TFrameRenderable(float width, float height, Image* border, Image* corner)
        : TRectRenderable(width, height), mBorder(border), mCorner(corner)
    {
    }

    std::shared_ptr<TClipContent> CloneContent() const override;
    void Draw(Graphics* g, const Matrix3& m) override;

    Image* GetBorderImage() const { return mBorder; }
    Image* GetCornerImage() const { return mCorner; }

private:
    Image* mBorder = nullptr;
    Image* mCorner = nullptr;
};

}  // namespace Engine
