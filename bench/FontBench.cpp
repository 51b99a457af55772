// Text drawing throughput in glyph quads per second, for one Latin-1 paragraph of
// about 2,000 characters in lines of about 70. Ours: FONT_DEFAULT's descriptor from the
// sample archive (DejaVu Sans at 20 pixels), the paragraph laid out and drawn with
// DrawStringAligned through the drawing context on the null renderer, so that only the
// font's own work is measured. The peer: stb_truetype with the same TrueType font and
// size, packed once (stbtt_PackFontRange), a quad a character from stbtt_GetPackedQuad
// and kerning from stbtt_GetCodepointKernAdvance. Each alone, and their ratio measured
// in alternation (the peer's time / ours: above 1 ours is faster); LayoutString alone
// too, without a peer.

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/resources/manager/SimpleFont.h"

namespace {

constexpr int kPixelSize = 20;  // FONT_DEFAULT's, as the generator renders it

// Sentences in Latin-1 only, cut into lines of about 70 characters, to about 2,000.
std::wstring Paragraph()
{
    const std::wstring words = Engine::Utf8ToWide(
        "Dans l'hôtel des monstres, la réceptionniste Zoë sert un café crème à Ægir, le géant du nord; "
        "Ötzi attend sa clé près de l'ascenseur tandis que Señor Muñoz compte ses pièces d'or. "
        "AVATAR, WAVE, Tj, Yo, LT: the vampire's luggage (¾ full) costs 12,50 £ or ¥ 1.999 - no, 19,99 ¤! "
        "Þórður and Ðorðe, « les loups-garous », dînent à 20h30 ; «Qu'y a-t-il ?» demande Ève. ");
    std::wstring text;
    std::size_t line = 0;
    std::size_t word = 0;
    while (text.size() < 2000) {
        std::size_t end = words.find(L' ', word);
        if (end == std::wstring::npos) {
            word = 0;
            continue;
        }
        const std::wstring piece = words.substr(word, end - word);
        word = end + 1 >= words.size() ? 0 : end + 1;
        if (line + piece.size() > 70) {
            text += L'\n';
            line = 0;
        } else if (line > 0) {
            text += L' ';
            ++line;
        }
        text += piece;
        line += piece.size();
    }
    return text;
}

const std::wstring& Text()
{
    static const std::wstring text = Paragraph();
    return text;
}

int QuadCount()
{
    static const int count = [] {
        int n = 0;
        for (wchar_t c : Text())
            n += c != L'\n';
        return n;
    }();
    return count;
}

// The engine's services the font needs: the null renderer and a resource manager.
class BenchSystem : public Engine::System {
public:
    BenchSystem()
    {
        mRenderer = std::make_shared<Engine::NullRenderer>();
        mResourceManager = std::make_shared<Engine::ResourceManager>();
        Engine::TheSystem = this;
    }
    void CreatePlatformServices() override {}
};

Engine::SimpleFont* OurFont()
{
    static Engine::SimpleFont* font = [] {
        static BenchSystem system;
        Engine::PakInit(nullptr);
        const std::string archive = std::string(MV_GAME_DIR) + "/Game.pak";
        if (!Engine::PakMount(archive.c_str(), nullptr, false)) {
            std::fprintf(stderr, "cannot mount %s\n", archive.c_str());
            return static_cast<Engine::SimpleFont*>(nullptr);
        }
        std::shared_ptr<Engine::ResourceManager> manager = Engine::System::GetResourceManager();
        manager->LoadManifest("properties/ResourceManifest_fonts.xml");
        manager->LoadResources("Init");
        return dynamic_cast<Engine::SimpleFont*>(manager->FindFont("FONT_DEFAULT"));
    }();
    return font;
}

// The peer's font: the TrueType file, packed once at the same size.
struct StbFont {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    std::vector<stbtt_packedchar> packed = std::vector<stbtt_packedchar>(256 - 32);
    std::vector<unsigned char> pixels = std::vector<unsigned char>(512 * 512);
    float lineHeight = 0;
    bool ok = false;
};

const StbFont& Stb()
{
    static const StbFont font = [] {
        StbFont f;
        std::ifstream in(MV_DEJAVU_SANS, std::ios::binary);
        f.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        stbtt_pack_context context;
        if (f.file.empty() || !stbtt_InitFont(&f.info, f.file.data(), 0) ||
            !stbtt_PackBegin(&context, f.pixels.data(), 512, 512, 0, 1, nullptr))
            return f;
        f.ok = stbtt_PackFontRange(&context, f.file.data(), 0, STBTT_POINT_SIZE(kPixelSize), 32, 256 - 32,
                                   f.packed.data()) != 0;
        stbtt_PackEnd(&context);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
        f.lineHeight = (ascent - descent + gap) * stbtt_ScaleForMappingEmToPixels(&f.info, kPixelSize);
        return f;
    }();
    return font;
}

bool OursDraw()
{
    static Engine::Graphics graphics;
    static const Engine::Color white(255, 255, 255, 255);
    OurFont()->DrawStringAligned(&graphics, 0, 0, Text(), 0x11, white);
    return true;
}

bool OursLayout()
{
    static std::vector<Engine::TextLine> lines;
    const Engine::FRect rect = OurFont()->LayoutString(Text(), 0x11, lines);
    benchmark::DoNotOptimize(rect);
    benchmark::DoNotOptimize(lines.data());
    return true;
}

bool StbQuads()
{
    static std::vector<stbtt_aligned_quad> quads(Text().size());
    const StbFont& font = Stb();
    const float scale = stbtt_ScaleForMappingEmToPixels(&font.info, kPixelSize);
    float x = 0;
    float y = 0;
    int previous = 0;
    std::size_t n = 0;
    for (wchar_t c : Text()) {
        if (c == L'\n') {
            x = 0;
            y += font.lineHeight;
            previous = 0;
            continue;
        }
        const int code = static_cast<int>(c);
        if (previous != 0)
            x += stbtt_GetCodepointKernAdvance(&font.info, previous, code) * scale;
        stbtt_GetPackedQuad(font.packed.data(), 512, 512, code - 32, &x, &y, &quads[n++], 0);
        previous = code;
    }
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
    return true;
}

void SetQuadRate(benchmark::State& state)
{
    state.counters["quads_per_s"] =
        benchmark::Counter(double(QuadCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["chars"] = double(Text().size());
}

// A drawing context that counts the sprites it hands to the renderer.
class CountingGraphics : public Engine::Graphics {
public:
    void DrawSpritesPrim(Engine::Image* image, const Engine::SpriteRecord* items, int count) override
    {
        sprites += count;
        Graphics::DrawSpritesPrim(image, items, count);
    }
    int sprites = 0;
};

bool Ready(benchmark::State& state)
{
    if (!OurFont()) {
        state.SkipWithError("FONT_DEFAULT did not load from the sample archive");
        return false;
    }
    // Ours draws a quad a character, as the peer makes one.
    CountingGraphics counting;
    OurFont()->DrawStringAligned(&counting, 0, 0, Text(), 0x11, Engine::Color(255, 255, 255, 255));
    if (counting.sprites != QuadCount()) {
        state.SkipWithError("the font did not draw a quad a character");
        return false;
    }
    if (!Stb().ok) {
        state.SkipWithError("stb_truetype could not pack the font");
        return false;
    }
    return true;
}

template <bool (*Draw)()>
void BM_Quads(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        Draw();
    SetQuadRate(state);
}

// The CPU time this thread has used.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both in alternation, so that both see the same machine load; they take turns at
// going first.
void BM_Ratio(benchmark::State& state)
{
    if (!Ready(state))
        return;
    double ours = 0;
    double peer = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const double start = ThreadSeconds();
            if ((turn == 0) == oursFirst) {
                OursDraw();
                ours += ThreadSeconds() - start;
            } else {
                StbQuads();
                peer += ThreadSeconds() - start;
            }
        }
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = ours * 1e6 / n;
    state.counters["stb_us"] = peer * 1e6 / n;
    state.counters["ratio"] = ours > 0 ? peer / ours : 0;
}

BENCHMARK_TEMPLATE(BM_Quads, OursDraw)->Name("Font/OursDrawStringAligned")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Quads, StbQuads)->Name("Font/StbTrueTypePackedQuads")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio)->Name("Font/SpeedOverStbTrueType")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Quads, OursLayout)->Name("Font/OursLayoutStringAlone")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
