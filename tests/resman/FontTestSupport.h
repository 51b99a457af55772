#pragma once
// Shared fixtures of the font tests: descriptors written into zip archives built in
// memory, a recording renderer that keeps every sprite batch with the renderer state
// it was drawn under, and the metric font of the layout and drawing tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "engine/resources/manager/SimpleFont.h"
#include "engine/resources/manager/SimpleFontLoader.h"
#include "tests/resman/ResmanTestSupport.h"

namespace FontTest {

using Engine::FRect;
using Engine::SimpleFont;
using Engine::TextLine;

// A glyph image of 64 x 32 pixels; images whose path holds "missing" do not load.
class GlyphImage : public ResmanTest::TestImage {
public:
    bool LoadFromFile(const std::string& path, const std::string& secondName) override
    {
        if (path.find("missing") != std::string::npos)
            return false;
        SetSize(64, 32);
        return TestImage::LoadFromFile(path, secondName);
    }
};

// One DrawSprites call and the renderer state it met.
struct SpriteBatch {
    std::vector<Engine::SpriteRecord> records;
    Engine::Image* image = nullptr;
    Engine::Matrix4x4 world;
    Engine::Vector2 scale;
    FRect clip;
};

class SpriteRenderer : public ResmanTest::ResourceRenderer {
public:
    std::shared_ptr<Engine::Image> CreateImage() override
    {
        ++imagesMade;
        return std::make_shared<GlyphImage>();
    }
    void DrawSprites(Engine::Image* image, const Engine::SpriteRecord* items, int count) override
    {
        batches.push_back({std::vector<Engine::SpriteRecord>(items, items + count), image, world, scale, GetClipRect()});
        ResourceRenderer::DrawSprites(image, items, count);
    }

    std::vector<SpriteBatch> batches;
};

// The metric font of the layout and drawing tests, every measure a small known
// number: ascent 14, descent -4, line height 18, point size 16; A (offset 0, 2;
// 12 x 16; advance 12), V (offset 1, 2; 10 x 16; advance 11), the pair AV of -1
// (acting in "VA"), '_' (offset 0, 16; 8 x 2; advance 8) and '!', a glyph with a
// height but no width.
inline const char kMetricFont[] =
    "Define CharList ( 'A', 'V', '_', '!' );\n"
    "Define WidthList ( 12, 11, 8, 0 );\n"
    "Define RectList ( (0,0,12,16), (12,0,10,16), (24,0,8,2), (32,0,0,10) );\n"
    "Define OffsetList ( (0,2), (1,2), (0,16), (0,4) );\n"
    "Define KerningPairs ( 'AV' );\n"
    "Define KerningValues ( -1 );\n"
    "CreateLayer               Main;\n"
    "'metric.png';\n"
    "LayerSetAscent Main 14;\n"
    "LayerSetDescent Main -4;\n"
    "LayerSetPointSize Main 16;\n"
    "LayerSetLineHeight Main 18;\n";

// A private archive folder with the system's renderer and resource manager (the
// loader asks the system's manager for the glyph image), and descriptors in zips.
class FontFixture : public ResmanTest::ResourceTest {
protected:
    void SetUp() override
    {
        renderer = sprites;
        ResourceTest::SetUp();
    }

    // Builds a zip holding the files and mounts it in front.
    void MountFiles(const std::vector<std::pair<std::string, std::string>>& files)
    {
        ArchiveFixtures::ZipWriter zip;
        for (const auto& [name, data] : files)
            zip.Add(name, data);
        ASSERT_TRUE(MountZip(zip, "fonts" + std::to_string(++mZips) + ".zip"));
    }

    // A font loaded from a descriptor (at `path` in a new archive); null when the
    // load fails.
    std::shared_ptr<SimpleFont> LoadFont(const std::string& descriptor, const std::string& path = "fonts/f.txt")
    {
        MountFiles({{path, descriptor}});
        auto font = std::make_shared<SimpleFont>();
        return font->Load("FONT_TEST", path) ? font : nullptr;
    }

    // The loader's own failure text ("" when the load succeeds).
    std::string LoadError(const std::string& descriptor, const std::string& path = "fonts/f.txt")
    {
        MountFiles({{path, descriptor}});
        SimpleFont font;
        try {
            Engine::SimpleFontLoader(&font).Load(path);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    std::shared_ptr<SpriteRenderer> sprites = std::make_shared<SpriteRenderer>();

private:
    int mZips = 0;
};

}  // namespace FontTest
