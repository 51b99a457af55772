#pragma once
// One small scene drawn through Engine::Graphics and the renderer interface, and the
// pixels it must give, for every device renderer's pixel tests: clear, filled and
// outlined rectangles, a point-filtered image, alpha and additive blending, a clip
// rectangle cutting an image, a rotated atlas region, 192 sprites (two batches),
// colour and alpha stage operations, a combiner, a render target drawn back, and a
// DXT5 texture from hand-built blocks. Where the renderers' own rules differ (which
// stage a combiner's second material takes), the scene follows the renderer's type.
//
// A renderer's test makes the assets, draws DrawSmallTarget into Assets::target in a
// frame of its own, then DrawScene into a 256 x 256 render target and into the back
// buffer, reads them back (rows from the top, ARGB) and compares with Check. Only
// red, green and blue are compared (a back buffer may have no alpha), each within 2.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/ImageTexture.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/TextureFiles.h"

namespace PixelScene {

using namespace Engine;

constexpr int kSize = 256;
constexpr uint32_t kClear = 0xFF202020;

struct Expected {
    int x;
    int y;
    uint32_t argb;
    const char* what;
    bool nearby = false;  // lines: any pixel within one of (x, y) may carry the colour
};

// Pixels for CreateFromPixels: the words each renderer takes (OpenGL reads their bytes
// as red, green, blue, alpha; Direct3D takes ARGB words).
inline std::vector<uint32_t> DeviceWords(Renderer& renderer, const std::vector<uint32_t>& argb)
{
    std::vector<uint32_t> words = argb;
    if (renderer.GetRendererType() == ERendererType::OpenGL)
        for (uint32_t& w : words)
            w = ToRGBAWord(w);
    return words;
}

inline std::shared_ptr<Image> FromPixels(Renderer& renderer, int w, int h, const std::vector<uint32_t>& argb)
{
    std::shared_ptr<Image> image = renderer.CreateImage();
    const std::vector<uint32_t> words = DeviceWords(renderer, argb);
    if (!image || !image->CreateFromPixels(w, h, words.data()))
        return nullptr;
    image->ComputeTexCoords();
    return image;
}

inline std::shared_ptr<Image> Solid(Renderer& renderer, uint32_t argb)
{
    return FromPixels(renderer, 2, 2, std::vector<uint32_t>(4, argb));
}

// A DXT5 file of 8 x 8 pixels for the archive layer: a 128-byte header and four
// solid blocks, red, green (top row), blue, white (bottom row), all opaque.
inline std::string DxtFile()
{
    std::string file(128, '\0');
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (uint16_t c : colours) {
        const uint8_t block[16] = {255, 0, 0, 0, 0, 0, 0, 0,
                                   uint8_t(c), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 8), 0, 0, 0, 0};
        file.append(reinterpret_cast<const char*>(block), 16);
    }
    return file;
}

struct Assets {
    std::shared_ptr<Image> checker;     // 4 x 4, red and blue cells
    std::shared_ptr<Image> blue;
    std::shared_ptr<Image> white;
    std::shared_ptr<Image> red;
    std::shared_ptr<Image> atlas;       // 32 x 32 texture holding a turned region
    std::shared_ptr<Image> region;      // 16 x 8, left half red, right half green
    std::shared_ptr<Image> stageA;      // combiner inputs
    std::shared_ptr<Image> stageB;
    std::shared_ptr<Combiner> combiner;
    std::shared_ptr<Image> target;      // 32 x 32 render target, four quadrants
    std::shared_ptr<Image> dxt;         // 8 x 8 DXT5, or null when the file is missing

    // dxtPath: the DXT5 file's path in the archives, without ".dds".
    bool Make(Renderer& renderer, const std::string& dxtPath, std::string* why)
    {
        std::vector<uint32_t> cells(16);
        for (int i = 0; i < 16; ++i)
            cells[i] = ((i % 4 + i / 4) & 1) ? 0xFF0000FF : 0xFFFF0000;
        checker = FromPixels(renderer, 4, 4, cells);
        blue = Solid(renderer, 0xFF0000FF);
        white = Solid(renderer, 0xFFFFFFFF);
        red = Solid(renderer, 0xFFFF0000);
        stageA = Solid(renderer, 0xFFFFFF00);   // yellow
        stageB = Solid(renderer, 0xFF00FFFF);   // cyan: yellow x cyan = green

        // The region, 16 wide and 8 tall, stored turned clockwise at (16, 0).
        std::vector<uint32_t> logical(16 * 8);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 16; ++c)
                logical[size_t(r) * 16 + c] = c < 8 ? 0xFFFF0000 : 0xFF00FF00;
        std::vector<uint32_t> sheet(32 * 32, 0xFF000000);
        CopyPixelsToBuffer(sheet.data(), 32, 32, 32 * 4, logical.data(), 16, 8, 16, 0, true);
        atlas = FromPixels(renderer, 32, 32, sheet);
        region = renderer.CreateImage();
        if (atlas && region) {
            region->SetTexture(atlas->GetTexture());
            region->SetAtlasPlacement(16, 0, true, 16, 8);
            region->SetLoaded(true);
            region->ComputeTexCoords();
        }

        combiner = renderer.CreateCombiner();
        if (combiner && stageA && stageB) {
            combiner->SetMaterials(stageA.get(), stageB.get());
            combiner->SetOperation(0);
        }

        target = renderer.CreateImage();
        if (!target || !target->CreateRenderTarget(32, 32, 0))
            target = nullptr;

        dxt = nullptr;
        if (std::shared_ptr<ImageTexture> texture = renderer.CreateTexture()) {
            if (texture->Load(dxtPath, 8, 8, false)) {
                dxt = renderer.CreateImage();
                dxt->SetTexture(texture);
                dxt->SetAtlasPlacement(0, 0, false, 8, 8);
                dxt->ComputeTexCoords();
            }
        }

        std::ostringstream missing;
        if (!checker || !blue || !white || !red || !stageA || !stageB)
            missing << " images from pixels;";
        if (!atlas || !region)
            missing << " atlas region;";
        if (!combiner)
            missing << " combiner;";
        if (!target)
            missing << " render target;";
        if (!dxt)
            missing << " DXT5 texture;";
        if (why)
            *why = missing.str();
        return missing.str().empty();
    }
};

// The render target's content: four 16 x 16 quadrants.
inline void DrawSmallTarget(Renderer& renderer)
{
    (void)renderer;
    Graphics g;
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 16, 16);
    g.SetColor(Color(0, 255, 0));
    g.FillRect(16, 0, 16, 16);
    g.SetColor(Color(0, 0, 255));
    g.FillRect(0, 16, 16, 16);
    g.SetColor(Color(255, 255, 255));
    g.FillRect(16, 16, 16, 16);
}

// Draws an image with given stage operations. The image's own Apply comes first (on
// Direct3D it sets the stage to modulate), then the operations.
class StageOps : public Material {
public:
    StageOps(Renderer& renderer, Image* image, int colourOp, int alphaOp)
        : mRenderer(renderer), mImage(image), mColourOp(colourOp), mAlphaOp(alphaOp)
    {
        mWidth = image->GetWidthInt();
        mHeight = image->GetHeightInt();
        for (int i = 0; i < 4; ++i)
            mTexCoords[i] = image->GetTexCoords()[i];
        mStageCount = 1;
    }
    void Reset() override {}
    bool Apply(int stage) override
    {
        mImage->Apply(stage);
        mRenderer.SetTextureStage(stage);
        mRenderer.SetMaterial(mImage);
        mRenderer.SetColorOp(mColourOp);
        mRenderer.SetAlphaOp(mAlphaOp);
        return true;
    }

private:
    Renderer& mRenderer;
    Image* mImage;
    int mColourOp;
    int mAlphaOp;
};

inline SpriteRecord Sprite(int i)
{
    SpriteRecord s;
    s.mX = 80.0f + static_cast<float>(i % 16) * 4.0f;
    s.mY = 56.0f + static_cast<float>(i / 16) * 4.0f;
    s.mWidth = 4.0f;
    s.mHeight = 4.0f;
    s.mSource = FRect(0, 0, 1, 1);
    s.mColor = i == 191 ? 0xFFFF00FF : 0xFF00C000;  // the last one, alone in its batch
    return s;
}

// Draws the scene. The caller has begun a frame (cleared to kClear) on a target of
// kSize x kSize game units at scale 1.
inline void DrawScene(Renderer& renderer, Assets& a)
{
    Graphics g;
    g.SetFiltering(false);

    // Filled and outlined rectangles.
    g.SetColor(Color(255, 0, 0));
    g.FillRect(8, 8, 32, 32);
    g.SetColor(Color(0, 255, 0));
    g.DrawRect(48, 8, 32, 32);

    // A 4 x 4 image drawn eight times larger, point filtered.
    ImageDrawParams big;
    big.mFlags = ImageDrawParams::kWidth | ImageDrawParams::kHeight;
    big.mWidth = 32;
    big.mHeight = 32;
    g.DrawImageExAt(a.checker.get(), 88, 8, big);

    // Alpha blending: half-transparent black over white.
    g.SetColor(Color(255, 255, 255));
    g.FillRect(128, 8, 32, 32);
    g.SetColor(Color(0, 0, 0, 128));
    g.FillRect(128, 8, 32, 32);

    // Additive blending: green added onto dark red.
    g.SetColor(Color(64, 0, 0));
    g.FillRect(168, 8, 24, 32);
    g.SetDrawMode(1);
    g.SetColor(Color(0, 64, 0, 255));
    g.FillRect(168, 8, 24, 32);
    g.SetDrawMode(0);

    // DXT5 blocks drawn four times larger.
    ImageDrawParams dxt = big;
    if (a.dxt)
        g.DrawImageExAt(a.dxt.get(), 200, 8, dxt);

    // A clip rectangle that keeps the left half of a blue image.
    g.PushState();
    g.ClipRect(8, 56, 16, 32);
    g.SetColor(Color(255, 255, 255));
    ImageDrawParams square = big;
    g.DrawImageExAt(a.blue.get(), 8, 56, square);
    g.PopState();
    g.SetColor(Color(255, 255, 255));

    // The atlas region, stored turned, drawn upright.
    g.DrawImage(a.region.get(), 48, 56);

    // 192 sprites: two batches (191 and 1).
    std::vector<SpriteRecord> sprites;
    for (int i = 0; i < 192; ++i)
        sprites.push_back(Sprite(i));
    g.DrawSprites(a.white.get(), sprites.data(), static_cast<int>(sprites.size()));

    // Stage operations on a blue texture with a red vertex colour: the texture
    // alone, the colour alone, their product (black).
    const struct {
        int colourOp;
        int x;
    } ops[3] = {{EStageOp::SelectTexture, 160}, {EStageOp::SelectIncoming, 184}, {EStageOp::Modulate, 208}};
    for (const auto& op : ops) {
        renderer.DisableTextureStagesFrom(1);
        renderer.SetTextureStage(0);
        renderer.SetMaterial(a.blue.get());
        renderer.SetColorOp(op.colourOp);
        renderer.SetAlphaOp(EStageOp::SelectTexture);
        renderer.SetBlendEnabled(true);
        StageOps blue(renderer, a.blue.get(), op.colourOp, EStageOp::SelectTexture);
        renderer.DrawMaterial(&blue, static_cast<float>(op.x), 56.0f, 0xFFFF0000);
    }
    // Alpha from the vertex colour (half) over the clear colour, colour from the
    // texture (blue).
    renderer.SetTextureStage(0);
    renderer.SetMaterial(a.blue.get());
    renderer.SetColorOp(EStageOp::SelectTexture);
    renderer.SetAlphaOp(EStageOp::SelectIncoming);
    StageOps halfBlue(renderer, a.blue.get(), EStageOp::SelectTexture, EStageOp::SelectIncoming);
    renderer.DrawMaterial(&halfBlue, 232.0f, 56.0f, 0x80FF0000);
    renderer.SetColorOp(EStageOp::Modulate);
    renderer.SetAlphaOp(EStageOp::Modulate);

    // The combiner: yellow on stage 0 times cyan on stage 1 gives green. The
    // combiner is 1 x 1: a matrix makes it 16 x 16. Direct3D's combiner takes its
    // second material one stage further on (the stage between stays without a
    // texture): cyan is bound there too.
    if (a.combiner) {
        renderer.SetTextureStage(0);
        renderer.SetMaterial(a.stageA.get());
        renderer.SetColorOp(EStageOp::Modulate);
        renderer.SetAlphaOp(EStageOp::Modulate);
        if (renderer.GetRendererType() == ERendererType::Direct3D && renderer.SetTextureStage(2))
            renderer.SetMaterial(a.stageB.get());
        if (renderer.SetTextureStage(1)) {
            renderer.SetMaterial(a.stageB.get());
            Matrix3x3 m;
            m.At(0, 0) = 16.0f;
            m.At(1, 1) = 16.0f;
            m.At(2, 0) = 168.0f;
            m.At(2, 1) = 88.0f;
            renderer.DrawMaterialTransformed(a.combiner.get(), m, 0xFFFFFFFF);
            renderer.DisableTextureStagesFrom(1);
        }
        renderer.SetTextureStage(0);
    }

    // The render target drawn back.
    if (a.target)
        g.DrawImage(a.target.get(), 200, 100);
}

inline const std::vector<Expected>& Table()
{
    static const std::vector<Expected> table = {
        {4, 4, kClear, "clear colour"},
        {250, 250, kClear, "clear colour, far corner"},
        {24, 24, 0xFFFF0000, "filled rectangle"},
        {48, 24, 0xFF00FF00, "outline, left side", true},
        {64, 8, 0xFF00FF00, "outline, top side", true},
        {64, 24, kClear, "inside the outline"},
        {92, 12, 0xFFFF0000, "point-filtered image, cell (0, 0)"},
        {100, 12, 0xFF0000FF, "point-filtered image, cell (1, 0)"},
        {100, 20, 0xFFFF0000, "point-filtered image, cell (1, 1)"},
        {116, 36, 0xFFFF0000, "point-filtered image, cell (3, 3)"},
        {144, 24, 0xFF7F7F7F, "alpha blending"},
        {180, 24, 0xFF404000, "additive blending"},
        {204, 12, 0xFFFF0000, "DXT5 block (0, 0)"},
        {220, 12, 0xFF00FF00, "DXT5 block (1, 0)"},
        {204, 28, 0xFF0000FF, "DXT5 block (0, 1)"},
        {220, 28, 0xFFFFFFFF, "DXT5 block (1, 1)"},
        {16, 72, 0xFF0000FF, "clipped image, kept half"},
        {32, 72, kClear, "clipped image, cut half"},
        {52, 60, 0xFFFF0000, "atlas region, left half"},
        {60, 60, 0xFF00FF00, "atlas region, right half"},
        {82, 58, 0xFF00C000, "first sprite"},
        {138, 102, 0xFF00C000, "sprite 190"},
        {142, 102, 0xFFFF00FF, "sprite 191, in the second batch"},
        {161, 57, 0xFF0000FF, "colour operation: texture"},
        {185, 57, 0xFFFF0000, "colour operation: incoming colour"},
        {209, 57, 0xFF000000, "colour operation: modulate"},
        {233, 57, 0xFF101090, "alpha operation: incoming alpha"},
        {168, 88, 0xFF00FF00, "combiner: yellow x cyan"},
        {208, 108, 0xFFFF0000, "render target, top left"},
        {224, 108, 0xFF00FF00, "render target, top right"},
        {208, 124, 0xFF0000FF, "render target, bottom left"},
        {224, 124, 0xFFFFFFFF, "render target, bottom right"},
    };
    return table;
}

inline bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -2 || d > 2)
            return false;
    }
    return true;
}

// The failures of an image read back (ARGB words, rows from the top), one a line;
// empty when every expected pixel matches.
inline std::string Check(const std::vector<uint32_t>& pixels, int width, int height, const char* where)
{
    std::ostringstream out;
    auto at = [&](int x, int y) { return pixels[size_t(y) * width + x]; };
    for (const Expected& e : Table()) {
        bool ok = false;
        const int reach = e.nearby ? 1 : 0;
        for (int dy = -reach; dy <= reach && !ok; ++dy)
            for (int dx = -reach; dx <= reach && !ok; ++dx) {
                const int x = e.x + dx, y = e.y + dy;
                ok = x >= 0 && y >= 0 && x < width && y < height && Near(at(x, y), e.argb);
            }
        if (!ok)
            out << where << ": " << e.what << " at (" << e.x << ", " << e.y << "): got 0x" << std::hex
                << (at(e.x, e.y) & 0xFFFFFF) << ", want 0x" << (e.argb & 0xFFFFFF) << std::dec << "\n";
    }
    return out.str();
}

}  // namespace PixelScene
