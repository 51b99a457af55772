/*
 * Draws a filled rectangle tinted by the product of the own and inherited colours. The frame
 * variant then draws border and corner images tinted by the inherited colour alone, placing each
 * with a small local matrix multiplied by the draw matrix. Border and corner images are looked up
 * once by id at construction; an empty id or no resource manager leaves them null, and that part
 * is skipped.
 */
#include "engine/scene/RectContent.h"

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

Image* FetchImagePtr(const std::string& id)
{
    if (id.empty())
        return nullptr;
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    return resources ? resources->GetImagePtr(id) : nullptr;
}

}  // namespace

std::shared_ptr<TClipContent> TRectRenderable::CloneContent() const
{
    return std::make_shared<TRectRenderable>(*this);
}

void TRectRenderable::Draw(Graphics* g, const Matrix3& m)
{
    if (!mVisible || g == nullptr)
        return;
    // Draw mode and blending are set on every draw rather than taken from earlier draws.
    g->SetColor(ColorMultiply(mColor, mInheritedColor));
    g->SetDrawMode(0);
    g->SetBlendEnabled(true);
    g->FillRectTransformed(m, mWidth, mHeight);
}

TFrameRenderable::TFrameRenderable(float width, float height, const std::string& borderImageId,
                                   const std::string& cornerImageId)
    : TRectRenderable(width, height), mBorder(FetchImagePtr(borderImageId)), mCorner(FetchImagePtr(cornerImageId))
{
}

std::shared_ptr<TClipContent> TFrameRenderable::CloneContent() const
{
    return std::make_shared<TFrameRenderable>(*this);
}

void TFrameRenderable::Draw(Graphics* g, const Matrix3& m)
{
    if (!mVisible || g == nullptr)
        return;
    const float w = mWidth;
    const float h = mHeight;
    // The full state is set before the fill because the border and corner images drawn next reuse
    // it: filtering on, no pixel snap, clamped wrap.
    g->SetColor(ColorMultiply(mColor, mInheritedColor));
    g->SetDrawMode(0);
    g->SetTextFlag(false);
    g->SetBlendEnabled(true);
    g->SetFiltering(true);
    g->SetPixelSnap(false);
    g->SetWrapMode(EWrapMode::Clamp);
    g->FillRectTransformed(m, w, h);

    // The images take only the inherited colour, so the own colour tints the fill alone.
    g->SetColor(ColorMultiply(ColorWhite, mInheritedColor));
    if (mBorder) {
        // The middle half of the border image, full height, stretched along each
        // side; a border image without width has nothing to stretch.
        const float bw = mBorder->GetWidth();
        const float bh = mBorder->GetHeight();
        const float half = bw / 2.0f;
        if (half > 0.0f) {
            // For a 64 x 16 border image the region is x 16..48, 32 wide and 16 high. The side
            // matrices scale that width by h / 32 or w / 32 so it spans the side.
            const FRect edge(bw / 4.0f, 0.0f, half, bh);
            Matrix3 left;
            left.Scale(h / half, 1.0f);
            left.RotateDegrees(90.0f);
            left.Translate(-w / 2.0f, 0.0f);
            // Right and bottom copy left and top and turn them a further 180 degrees, which
            // carries them to the opposite side.
            Matrix3 right = left;
            right.RotateDegrees(180.0f);
            Matrix3 top;
            top.Scale(w / half, 1.0f);
            top.Translate(0.0f, -h / 2.0f);
            Matrix3 bottom = top;
            bottom.RotateDegrees(180.0f);
            for (const Matrix3* e : {&left, &right, &top, &bottom}) {
                Matrix3 placed;
                // Each edge matrix is applied before the draw matrix, so the frame follows the
                // clip's transform.
                e->Multiply(&placed, m);
                g->DrawImageRegionTransformed(mBorder, placed, edge, 0.0f, 0.0f);
            }
        }
    }
    if (mCorner) {
        // One matrix walked round the corners: top right, bottom right, bottom left,
        // top left, each turned a further quarter.
        Matrix3 k;
        Matrix3 placed;
        // The corner matrix starts at the top-right corner (w/2, -h/2) without rotation.
        k.Translate(w / 2.0f, -h / 2.0f);
        k.Multiply(&placed, m);
        g->DrawImageTransformed(mCorner, placed, 0.0f, 0.0f);
        // Each Translate moves along a side to the next corner, and SetRotationDegrees replaces
        // the turn, giving -90, -180, then -270 degrees.
        k.Translate(0.0f, h);
        k.SetRotationDegrees(-90.0f);
        k.Multiply(&placed, m);
        g->DrawImageTransformed(mCorner, placed, 0.0f, 0.0f);
        k.Translate(-w, 0.0f);
        k.SetRotationDegrees(-180.0f);
        k.Multiply(&placed, m);
        g->DrawImageTransformed(mCorner, placed, 0.0f, 0.0f);
        k.Translate(0.0f, -h);
        k.SetRotationDegrees(-270.0f);
        k.Multiply(&placed, m);
        g->DrawImageTransformed(mCorner, placed, 0.0f, 0.0f);
    }
}

}  // namespace Engine
