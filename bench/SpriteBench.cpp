// Sprites per second on a 1024 x 768 window with vertical sync off (run under Xvfb:
// scripts/run-bench.sh wraps this program in xvfb-run): 2000 alpha-blended 64 x 64
// sprites of one texture at seeded positions. One iteration clears, draws all the
// sprites and presents; the items are sprites.
//
// Rows: the engine's OpenGL renderer, and its Direct3D 9 and Direct3D 8 renderers on
// the OpenGL device, through Engine::Graphics, as one DrawSprites batch and as one
// DrawImage per sprite; SFML 2.5 as one sf::VertexArray and as one sf::Sprite per
// sprite; SDL_Renderer with one SDL_RenderCopy per sprite, blending on. At the end the
// engine's rows are compared with SFML's (above 1 = the engine faster).

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/GlWinRenderer.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "Renderer/Renderer/Image.h"
#include "platform/Window.h"
#include "tests/bench/BenchRenderHost.h"
#include "tests/bench/BenchReport.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSprites = 2000;
constexpr int kSide = 64;

struct Placement {
    float x;
    float y;
};

// The same seeded positions for every row.
const std::vector<Placement>& Placements()
{
    static const std::vector<Placement> placements = [] {
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> x(0.0f, float(kWidth - kSide));
        std::uniform_real_distribution<float> y(0.0f, float(kHeight - kSide));
        std::vector<Placement> p(kSprites);
        for (Placement& s : p)
            s = {x(random), y(random)};
        return p;
    }();
    return placements;
}

// A white disc with a soft edge, bytes R, G, B, A.
std::vector<uint8_t> SpritePixels()
{
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f);
            const float a = std::clamp((kSide / 2.0f - d) / 8.0f, 0.0f, 1.0f);
            uint8_t* p = &rgba[(size_t(y) * kSide + x) * 4];
            p[0] = 255, p[1] = 230, p[2] = 200, p[3] = static_cast<uint8_t>(a * 255.0f);
        }
    return rgba;
}

// Runs one row: a few frames before the clock starts, then the timed frames. A new
// context compiles its shaders during its first frames (tens of milliseconds each),
// which would otherwise weigh on every repetition, each with a window of its own.
template <class Frame>
void RunFrames(benchmark::State& state, Frame frame)
{
    constexpr int kWarmUpFrames = 5;
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * kSprites);
}

using BenchHost = BenchRenderHost;

using MakeRenderer = std::shared_ptr<Engine::Renderer> (*)();

std::shared_ptr<Engine::Renderer> MakeOpenGl()
{
    return std::make_shared<Engine::GlWinRenderer>();
}

std::shared_ptr<Engine::Renderer> MakeDirect3D9()
{
    std::shared_ptr<Engine::Renderer> renderer;
    Engine::CreateD3D9Renderer(renderer);
    return renderer;
}

std::shared_ptr<Engine::Renderer> MakeDirect3D8()
{
    std::shared_ptr<Engine::Renderer> renderer;
    Engine::CreateD3D8Renderer(renderer);
    return renderer;
}

// The engine on its own window: a renderer made as the program makes it.
struct EngineSetup {
    Platform::WindowHandle window = nullptr;
    std::shared_ptr<Engine::Renderer> renderer;
    std::unique_ptr<BenchHost> host;
    std::shared_ptr<Engine::Image> image;

    bool Start(MakeRenderer make)
    {
        // As in the program: the renderer first, then the window it draws in.
        renderer = make();
        if (!renderer)
            return false;
        if (!Platform::InitVideo())
            return false;
        window = Platform::CreateMainWindow("SpriteBench", 0, 0, kWidth, kHeight);
        if (!window)
            return false;
        Platform::ShowMainWindow(window, Platform::ShowCommand::Show);
        host = std::make_unique<BenchHost>(renderer);
        Engine::OsWinData data;
        data.mWindow = window;
        if (!renderer->Init(data, kWidth, kHeight))
            return false;
        renderer->SetViewport(0, 0, kWidth, kHeight);
        renderer->SetVSync(false);
        // As the application frame does: a Direct3D renderer sends its states again
        // at the next frame after a change of target (SetVSync reset its device).
        renderer->SetRenderTarget(nullptr);
        const std::vector<uint8_t> pixels = SpritePixels();
        image = renderer->CreateImage();
        // The OpenGL renderer takes bytes R, G, B, A; Direct3D ARGB words.
        std::vector<uint32_t> words(size_t(kSide) * kSide);
        std::memcpy(words.data(), pixels.data(), pixels.size());
        if (renderer->GetRendererType() != Engine::ERendererType::OpenGL)
            for (uint32_t& w : words)
                w = (w & 0xFF00FF00u) | (w & 0xFFu) << 16 | (w >> 16 & 0xFFu);
        if (!image->CreateFromPixels(kSide, kSide, words.data()))
            return false;
        image->ComputeTexCoords();
        return true;
    }
    ~EngineSetup()
    {
        image.reset();
        if (renderer)
            renderer->Shutdown();
        host.reset();
        renderer.reset();
        Platform::DestroyMainWindow(window);
        Platform::QuitVideo();
    }
};

void BM_EngineDrawSprites(benchmark::State& state, MakeRenderer make)
{
    EngineSetup setup;
    if (!setup.Start(make)) {
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<Engine::SpriteRecord> sprites;
    for (const Placement& p : Placements()) {
        Engine::SpriteRecord s;
        s.mX = p.x;
        s.mY = p.y;
        s.mWidth = kSide;
        s.mHeight = kSide;
        s.mSource = Engine::FRect(0, 0, 1, 1);
        s.mColor = 0xFFFFFFFF;
        sprites.push_back(s);
    }
    Engine::Renderer& renderer = *setup.renderer;
    RunFrames(state, [&] {
        renderer.BeginFrame();
        Engine::Graphics g;
        g.DrawSprites(setup.image.get(), sprites.data(), kSprites);
        renderer.EndFrame();
    });
}
BENCHMARK_CAPTURE(BM_EngineDrawSprites, gl, &MakeOpenGl)
    ->Name("Engine::Graphics::DrawSprites")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EngineDrawSprites, d3d9, &MakeDirect3D9)
    ->Name("Direct3D9::DrawSprites")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EngineDrawSprites, d3d8, &MakeDirect3D8)
    ->Name("Direct3D8::DrawSprites")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_EngineDrawImage(benchmark::State& state, MakeRenderer make)
{
    EngineSetup setup;
    if (!setup.Start(make)) {
        state.SkipWithError("no renderer");
        return;
    }
    Engine::Renderer& renderer = *setup.renderer;
    RunFrames(state, [&] {
        renderer.BeginFrame();
        Engine::Graphics g;
        g.SetColor(Engine::Color(255, 255, 255));
        for (const Placement& p : Placements())
            g.DrawImage(setup.image.get(), p.x, p.y);
        renderer.EndFrame();
    });
}
BENCHMARK_CAPTURE(BM_EngineDrawImage, gl, &MakeOpenGl)
    ->Name("Engine::Graphics::DrawImage")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EngineDrawImage, d3d9, &MakeDirect3D9)
    ->Name("Direct3D9::DrawImage")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EngineDrawImage, d3d8, &MakeDirect3D8)
    ->Name("Direct3D8::DrawImage")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct SfmlSetup {
    sf::RenderWindow window;
    sf::Texture texture;

    bool Start()
    {
        window.create(sf::VideoMode(kWidth, kHeight), "SpriteBench", sf::Style::Titlebar);
        window.setVerticalSyncEnabled(false);
        // At the top-left corner like the other rows' windows: SFML centres a new
        // window, which leaves part of it off a smaller screen, and what lies off the
        // screen is not copied when the frame is presented.
        window.setPosition(sf::Vector2i(0, 0));
        const std::vector<uint8_t> pixels = SpritePixels();
        sf::Image image;
        image.create(kSide, kSide, pixels.data());
        return window.isOpen() && texture.loadFromImage(image);
    }
};

void BM_SfmlVertexArray(benchmark::State& state)
{
    SfmlSetup setup;
    if (!setup.Start()) {
        state.SkipWithError("no SFML window");
        return;
    }
    sf::VertexArray quads(sf::Quads, kSprites * 4);
    size_t i = 0;
    for (const Placement& p : Placements()) {
        const sf::Vector2f corners[4] = {{p.x, p.y}, {p.x + kSide, p.y}, {p.x + kSide, p.y + kSide}, {p.x, p.y + kSide}};
        const sf::Vector2f uv[4] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
        for (int c = 0; c < 4; ++c)
            quads[i++] = sf::Vertex(corners[c], sf::Color::White, uv[c]);
    }
    sf::RenderStates states(&setup.texture);
    RunFrames(state, [&] {
        setup.window.clear();
        setup.window.draw(quads, states);
        setup.window.display();
    });
}
BENCHMARK(BM_SfmlVertexArray)->Name("sf::VertexArray")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SfmlSprite(benchmark::State& state)
{
    SfmlSetup setup;
    if (!setup.Start()) {
        state.SkipWithError("no SFML window");
        return;
    }
    std::vector<sf::Sprite> sprites;
    for (const Placement& p : Placements()) {
        sf::Sprite s(setup.texture);
        s.setPosition(p.x, p.y);
        sprites.push_back(s);
    }
    RunFrames(state, [&] {
        setup.window.clear();
        for (const sf::Sprite& s : sprites)
            setup.window.draw(s);
        setup.window.display();
    });
}
BENCHMARK(BM_SfmlSprite)->Name("sf::Sprite")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlRenderCopy(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("SpriteBench", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    std::vector<uint8_t> pixels = SpritePixels();
    SDL_Texture* texture = nullptr;
    if (renderer) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        if (texture) {
            SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    if (!texture) {
        state.SkipWithError("no SDL renderer");
    } else {
        std::vector<SDL_FRect> rects;
        for (const Placement& p : Placements())
            rects.push_back({p.x, p.y, float(kSide), float(kSide)});
        RunFrames(state, [&] {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (const SDL_FRect& r : rects)
                SDL_RenderCopyF(renderer, texture, nullptr, &r);
            SDL_RenderPresent(renderer);
        });
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0)
            state.SetLabel(info.name);
    }
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SdlRenderCopy)->Name("SDL_RenderCopy")->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr BenchReport::RateUnit kShown{double(kSprites), 0, "frames/s"};

}  // namespace

int main(int argc, char** argv)
{
    // The rasteriser shares the machine: the rows' repetitions are interleaved in a
    // random order, so that a busy moment weighs on every row alike, and compared by
    // their medians (nine, so that one or two disturbed repetitions don't move it).
    // Arguments given on the command line come after and win.
    BenchReport::RateReporter reporter;
    if (BenchReport::RunInterleaved(argc, argv, 9, reporter) != 0)
        return 1;
    BenchReport::Compare(reporter, "Engine::Graphics::DrawSprites", "sf::VertexArray", 1.0, kShown);
    BenchReport::Compare(reporter, "Engine::Graphics::DrawImage", "sf::Sprite", 1.0, kShown);
    BenchReport::Compare(reporter, "Engine::Graphics::DrawSprites", "SDL_RenderCopy", 0.0, kShown);
    BenchReport::Compare(reporter, "Direct3D9::DrawSprites", "sf::VertexArray", 1.0, kShown);
    BenchReport::Compare(reporter, "Direct3D9::DrawImage", "sf::Sprite", 1.0, kShown);
    BenchReport::Compare(reporter, "Direct3D8::DrawSprites", "sf::VertexArray", 0.0, kShown);
    BenchReport::Compare(reporter, "Direct3D8::DrawImage", "sf::Sprite", 0.0, kShown);
    return 0;
}
