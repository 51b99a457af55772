// Fuzzes the font descriptor reader and what a loaded font does with its values: the
// input is a descriptor, written into a private folder that the archive layer has
// mounted and loaded as a font (its glyph image through a resource manager on the null
// renderer). A font that loads then measures, lays out in every alignment and draws a
// few texts through the drawing context.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "Renderer/Renderer/RenderHost.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/resources/manager/SimpleFont.h"
#include "FuzzFolder.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = FuzzSupport::MountNewFolder("mv-fuzz-font-");
        std::filesystem::create_directories(made / "fonts");
        return made;
    }();
    return folder;
}

// A glyph picture as large as any glyph of a sample font, without a file to read: the
// loader takes a picture too small for its glyphs for a missing one.
class GlyphPicture : public Engine::NullImage {
public:
    bool LoadFromFile(const std::string&, const std::string&) override
    {
        mWidth = 4096;
        mHeight = 4096;
        return true;
    }
};

class GlyphRenderer : public Engine::NullRenderer {
public:
    std::shared_ptr<Engine::Image> CreateImage() override { return std::make_shared<GlyphPicture>(); }
};

// The system object the font loader asks for the resource manager (its life is the
// application frame's: the target links that layer).
class FuzzSystem : public Engine::System {
public:
    FuzzSystem()
    {
        mRenderer = std::make_shared<GlyphRenderer>();
        Engine::TheSystem = this;
    }
    void CreatePlatformServices() override {}
    // A fresh manager for each input: the image records one input declares go with it.
    void NewManager() { mResourceManager = std::make_shared<Engine::ResourceManager>(); }
};

class NullHost : public Engine::IRenderHost {
public:
    std::shared_ptr<Engine::Renderer> GetRenderer() override { return Engine::System::GetRenderer(); }
    int GetAppWidth() override { return 1024; }
    int GetAppHeight() override { return 768; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystem system;
    static NullHost host;
    Engine::SetRenderHost(&host);
    system.NewManager();
    FuzzSupport::WriteInput(Folder() / "fonts" / "fuzz.txt", data, size);
    Engine::SimpleFont font;
    font.SetCorrectionScale(1.0f, 1.0f);
    if (!font.Load("FONT_FUZZ", "fonts/fuzz.txt"))
        return 0;

    static const std::wstring texts[] = {L"AV", L"Hello,\nworld\r\n!", L"\u00e9\u20ac\U0001F600_", L"\n\n"};
    Engine::Graphics g;
    Engine::Matrix3 turn;
    Engine::Matrix3::MakeRotationDegrees(&turn, 30);
    const Engine::Color colour(255, 255, 255, 255);
    for (const std::wstring& text : texts) {
        font.MeasureString(text);
        font.StringWidth(text);
        std::vector<float> lefts(text.size()), widths(text.size());
        font.GetCharExtents(text.c_str(), static_cast<int>(text.size()), lefts.data(), widths.data(), true);
        for (int flags : {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22, 0x40, 0x41, 0x42, 0x33}) {
            std::vector<Engine::TextLine> lines;
            const Engine::FRect rect = font.LayoutString(text, flags, lines);
            font.DrawLayout(&g, 10, 20, text, rect, lines, flags, colour);
        }
        font.DrawString(&g, 5, 5, &turn, text, colour);
        font.DrawStringAligned(&g, 5, 5, text, 0x11, colour);
    }
    return 0;
}
