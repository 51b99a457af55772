/*
 * Queues the GUI layer's drawing calls and replays them later through the base Graphics. Each
 * overridden draw call normally appends a DrawCommand through Record. That command keeps the
 * call's arguments and a copy of the whole GraphicsState of that moment. FlushCommands turns on
 * pass-through, restores each command's state in turn and calls the matching base operation.
 * GetGuiGraphics hands out one shared instance seeded with a caller's state, and a file-scope
 * object registers that accessor with the clip layer's hook at start-up.
 */
#include "engine/widgets/GuiGraphics.h"

#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/System.h"
#include "engine/scene/GuiGraphicsHook.h"

namespace Engine {

GuiGraphics::~GuiGraphics() = default;

// Appends a blank command and slices the current drawing state into it, so replay uses the state
// of this call rather than the state at flush time. The returned reference lasts only until the
// next Record, since emplace_back may reallocate.
GuiGraphics::DrawCommand& GuiGraphics::Record(int kind)
{
    DrawCommand& command = mCommands.emplace_back();
    command.mState = static_cast<const GraphicsState&>(*this);
    command.mKind = kind;
    return command;
}

void GuiGraphics::DrawString(const std::wstring& text, float x, float y, int justification,
                             const Matrix3* transform)
{
    // mPassThrough is set only inside FlushCommands, so any call reaching these overrides during
    // replay draws at once instead of being queued again.
    if (mPassThrough) {
        Graphics::DrawString(text, x, y, justification, transform);
        return;
    }
    DrawCommand& command = Record(kString);
    command.mText = text;
    command.mX = x;
    command.mY = y;
    // For string commands mCount holds the justification; replay passes it back as DrawString's
    // justification argument.
    command.mCount = justification;
    // The matrix is copied because the caller's may not live until the flush; a null transform
    // stays null and replays as null.
    if (transform != nullptr)
        command.mTextTransform = std::make_shared<Matrix3>(*transform);
}

void GuiGraphics::DrawImageExTransformed(Image* image, const Matrix3x3& m, const ImageDrawParams& p)
{
    if (mPassThrough) {
        Graphics::DrawImageExTransformed(image, m, p);
        return;
    }
    DrawCommand& command = Record(kImageTransformed);
    command.mImage = image;
    command.mTransform = m;
    command.mParams = p;
}

void GuiGraphics::DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p)
{
    if (mPassThrough) {
        Graphics::DrawImageExAt(image, x, y, p);
        return;
    }
    DrawCommand& command = Record(kImageAt);
    command.mImage = image;
    command.mX = x;
    command.mY = y;
    command.mParams = p;
}

void GuiGraphics::FillRectTransformedPrim(const Matrix3x3& m, float w, float h, uint32_t color)
{
    if (mPassThrough) {
        Graphics::FillRectTransformedPrim(m, w, h, color);
        return;
    }
    DrawCommand& command = Record(kRectFill);
    command.mTransform = m;
    command.mWidth = w;
    command.mHeight = h;
    command.mColor = color;
}

void GuiGraphics::DrawRectPrim(float x, float y, float w, float h, uint32_t color)
{
    if (mPassThrough) {
        Graphics::DrawRectPrim(x, y, w, h, color);
        return;
    }
    DrawCommand& command = Record(kRectOutline);
    command.mX = x;
    command.mY = y;
    command.mWidth = w;
    command.mHeight = h;
    command.mColor = color;
}

void GuiGraphics::DrawLinePrim(float x1, float y1, float x2, float y2, uint32_t color)
{
    if (mPassThrough) {
        Graphics::DrawLinePrim(x1, y1, x2, y2, color);
        return;
    }
    DrawCommand& command = Record(kLine);
    command.mX = x1;
    command.mY = y1;
    // A line reuses the rectangle fields: mWidth and mHeight hold the end point x2 and y2, and
    // replay passes them back in that order.
    command.mWidth = x2;
    command.mHeight = y2;
    command.mColor = color;
}

void GuiGraphics::DrawSpriteInstancesPrim(Image* image, const SpriteInstance* items, int count)
{
    if (mPassThrough) {
        Graphics::DrawSpriteInstancesPrim(image, items, count);
        return;
    }
    DrawCommand& command = Record(kSprites);
    command.mImage = image;
    // The items are copied because the caller's array need not outlive the call. A null array or a
    // count of zero or less queues an empty command, which replay skips.
    if (items != nullptr && count > 0)
        command.mInstances.assign(items, items + count);
    // Taken from the stored size, so the count is 0 whenever nothing was copied.
    command.mCount = static_cast<int>(command.mInstances.size());
}

void GuiGraphics::DrawSpritesPrim(Image* image, const SpriteRecord* items, int count)
{
    if (mPassThrough) {
        Graphics::DrawSpritesPrim(image, items, count);
        return;
    }
    DrawCommand& command = Record(kSprites);
    command.mImage = image;
    if (items != nullptr && count > 0) {
        command.mInstances.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const SpriteRecord& record = items[i];
            SpriteInstance instance;
            // The record's top-left corner becomes a translation to its centre. A record at (10,
            // 20) sized 40 by 30 translates to (30, 35).
            instance.mTransform =
                Matrix3x3::Translation(record.mX + record.mWidth * 0.5f, record.mY + record.mHeight * 0.5f);
            instance.mWidth = record.mWidth;
            instance.mHeight = record.mHeight;
            instance.mSource = record.mSource;
            instance.mColor = record.mColor;
            command.mInstances.push_back(instance);
        }
    }
    command.mCount = static_cast<int>(command.mInstances.size());
}

void GuiGraphics::ClearCommands()
{
    mCommands.clear();
}

void GuiGraphics::FlushCommands()
{
    // IsActive reports true only between this line and the end of the replay.
    mActive = true;
    mPassThrough = true;
    // Saves the live state; each command overwrites it below, and PopState puts it back at the
    // end.
    PushState();
    Renderer* renderer = TheApplication != nullptr ? TheApplication->GetRendererPtr() : nullptr;
    // Taken out first: a replayed command can't touch the queue it comes from.
    std::vector<DrawCommand> commands = std::move(mCommands);
    // A moved-from vector is valid but unspecified, so it is cleared to be surely empty.
    mCommands.clear();
    for (DrawCommand& command : commands) {
        // Assigning the state struct sets its fields but calls no setters. The blend, clip,
        // filtering and wrap mode are therefore pushed again explicitly after it.
        static_cast<GraphicsState&>(*this) = command.mState;
        // Blending is sent only when a renderer exists; the other setters run either way.
        if (renderer != nullptr)
            renderer->SetBlendFunc(mSrcBlend, mDstBlend);
        SetClipRect(mClipRect);
        SetFiltering(mFiltering);
        SetWrapMode(mWrapMode);
        switch (command.mKind) {
        case kImageAt:
            Graphics::DrawImageExAt(command.mImage, command.mX, command.mY, command.mParams);
            break;
        case kImageTransformed:
            Graphics::DrawImageExTransformed(command.mImage, command.mTransform, command.mParams);
            break;
        case kRectFill:
            Graphics::FillRectTransformedPrim(command.mTransform, command.mWidth, command.mHeight, command.mColor);
            break;
        case kRectOutline:
            Graphics::DrawRectPrim(command.mX, command.mY, command.mWidth, command.mHeight, command.mColor);
            break;
        case kLine:
            Graphics::DrawLinePrim(command.mX, command.mY, command.mWidth, command.mHeight, command.mColor);
            break;
        case kSprites:
            if (!command.mInstances.empty())
                Graphics::DrawSpriteInstancesPrim(command.mImage, command.mInstances.data(), command.mCount);
            break;
        case kString:
            if (!command.mText.empty())
                Graphics::DrawString(command.mText, command.mX, command.mY, command.mCount,
                                     command.mTextTransform.get());
            break;
        // Unknown kinds are dropped without drawing.
        default:
            break;
        }
    }
    PopState();
    // Whatever is in the queue after replay is thrown away rather than carried into the next
    // frame.
    mCommands.clear();
    mPassThrough = false;
    mActive = false;
}

GuiGraphics* GetGuiGraphics(const Graphics* from)
{
    // A function-local static, made on the first call and kept until the program exits.
    static std::shared_ptr<GuiGraphics> instance;
    if (!instance)
        instance = std::make_shared<GuiGraphics>();
    if (from != nullptr)
        static_cast<GraphicsState&>(*instance) = static_cast<const GraphicsState&>(*from);
    return instance.get();
}

namespace {

// Clips flagged to draw with the GUI graphics reach it through the clip layer's hook
// (that layer lies below this one); registered while the program starts.
class ClipGuiGraphics : public IGuiGraphics {
public:
    // As the constructor of a namespace-scope object, this registers the hook during static
    // initialisation; the destructor unregisters it at exit.
    ClipGuiGraphics() { SetGuiGraphics(this); }
    ~ClipGuiGraphics() override { SetGuiGraphics(nullptr); }
    Graphics* TakeGraphics(const Graphics* from) override { return GetGuiGraphics(from); }
};

ClipGuiGraphics gClipGuiGraphics;

}  // namespace

}  // namespace Engine
