#pragma once
// The drawing context of the GUI layer. The application draws each frame in two
// layers: the widget tree (and its scenes) under the zoom transform, then the GUI
// layer at the unzoomed scale. Whatever is drawn into the GUI graphics during the
// first layer is queued, each call with the whole drawing state of its moment, and
// replayed in order when the application flushes the queue after the tree.
//
// There is one in the program (GetGuiGraphics). Images and fonts of queued commands
// are not owned: they must outlive the frame. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/RendererTypes.h"
#include "engine/app/core/Matrix.h"

namespace Engine {

class GuiGraphics : public Graphics {
public:
    // The kinds of queued commands, by the drawing operation each stands for.
    enum ECommand {
        kImageAt = 0,
        kImageTransformed = 1,
        kRectFill = 2,
        kRectOutline = 3,
        kLine = 4,
        kSprites = 5,
        kString = 6
    };

    struct DrawCommand {
        GraphicsState mState;
        int mKind = 0;
        Image* mImage = nullptr;
        ImageDrawParams mParams;
        Matrix3x3 mTransform;
        uint32_t mColor = 0;
        std::vector<SpriteInstance> mInstances;
        int mCount = 0;  // sprites: the number of instances; string: the justification
        float mX = 0.0f;
        float mY = 0.0f;
        float mWidth = 0.0f;
        float mHeight = 0.0f;
        std::shared_ptr<Matrix3> mTextTransform;
        std::wstring mText;
    };

    GuiGraphics() = default;
    ~GuiGraphics() override;

    void DrawString(const std::wstring& text, float x, float y, int justification,
                    const Matrix3* transform = nullptr) override;
    void DrawImageExTransformed(Image* image, const Matrix3x3& m, const ImageDrawParams& p) override;
    void DrawImageExAt(Image* image, float x, float y, const ImageDrawParams& p) override;
    void FillRectTransformedPrim(const Matrix3x3& m, float w, float h, uint32_t color) override;
    void DrawRectPrim(float x, float y, float w, float h, uint32_t color) override;
    void DrawLinePrim(float x1, float y1, float x2, float y2, uint32_t color) override;
    void DrawSpriteInstancesPrim(Image* image, const SpriteInstance* items, int count) override;
    // Sprite records are queued as instances around their centres.
    void DrawSpritesPrim(Image* image, const SpriteRecord* items, int count) override;
    // True only while the queue is replayed: state changes reach the renderer then.
    bool IsActive() override { return mActive; }

    // Empties the queue without drawing.
    void ClearCommands();
    // Replays the queue in order, each command in its recorded state, then empties it.
    void FlushCommands();

    const std::vector<DrawCommand>& GetCommands() const { return mCommands; }

private:
    DrawCommand& Record(int kind);

    std::vector<DrawCommand> mCommands;
    bool mActive = false;
    bool mPassThrough = false;
};

// The one GUI graphics, made at the first call; every call copies the drawing state
// of `from` (when given) into it and leaves the queue alone.
GuiGraphics* GetGuiGraphics(const Graphics* from);

}  // namespace Engine
