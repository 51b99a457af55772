// Sprites per second on a 1024 x 768 window with vertical sync off (run under Xvfb:
// scripts/run-bench.sh wraps this program in xvfb-run): 2000 alpha-blended 64 x 64
// sprites of one texture at seeded positions. One iteration clears, draws all the
// sprites and presents; the items are sprites.
//
// Rows: the engine's OpenGL renderer, and its Direct3D 9 and Direct3D 8 renderers on
// the OpenGL device, through Engine::Graphics, as one DrawSprites batch and as one
// DrawImage per sprite; SFML 2.5 as one sf::VertexArray and as one sf::Sprite per
// sprite; SDL_Renderer with one SDL_RenderCopy per sprite, blending on. At the end the
// engine's rows are compared with SFML's (above 1 = the engine faster). These rows
// are bound by the software rasteriser (llvmpipe) of the machine they run on.
//
// Our own cost, without a rasteriser: the OpenGL renderer over a function table whose
// entry points draw nothing (no context), and the Direct3D 9 renderer on the recording
// device with its log off (a window of SDL's dummy video driver), each drawing the
// sprites with DrawSprites, against a plain loop that writes the same vertices
// (position, texture corner, colour) into one buffer and submits it once to the same
// device. The two alternate within one row, each in a frame of its own and timed in
// thread CPU time without the frame's start and end; its ratio is our time over the
// plain loop's (target at most 1.2). Before the timing, the vertices both sides hand
// the device are compared.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Renderer/Renderer/DirectX/D3D9Renderer.h"
#include "Renderer/Renderer/GlFunctions.h"
#include "Renderer/Renderer/GlRendererDesktop.h"
#include "Renderer/Renderer/GlWinRenderer.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "platform/Window.h"
#include "platform/d3d/D3DRecordingDevice.h"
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

// Makes the bench's window (shown or not) and sets the renderer up on it, with the
// host the drawing code reaches it through.
bool OpenOnWindow(const std::shared_ptr<Engine::Renderer>& renderer, bool show, Platform::WindowHandle& window,
                  std::unique_ptr<BenchHost>& host)
{
    window = Platform::CreateMainWindow("SpriteBench", 0, 0, kWidth, kHeight);
    if (!window)
        return false;
    if (show)
        Platform::ShowMainWindow(window, Platform::ShowCommand::Show);
    host = std::make_unique<BenchHost>(renderer);
    Engine::OsWinData data;
    data.mWindow = window;
    if (!renderer->Init(data, kWidth, kHeight))
        return false;
    renderer->SetViewport(0, 0, kWidth, kHeight);
    return true;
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
        if (!OpenOnWindow(renderer, true, window, host))
            return false;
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

// The sprites as the engine's records, opaque white, the whole image each.
std::vector<Engine::SpriteRecord> SpriteRecords()
{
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
    return sprites;
}

void BM_EngineDrawSprites(benchmark::State& state, MakeRenderer make)
{
    EngineSetup setup;
    if (!setup.Start(make)) {
        state.SkipWithError("no renderer");
        return;
    }
    const std::vector<Engine::SpriteRecord> sprites = SpriteRecords();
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

// SFML on this system draws into an X11 window and ends the process when no X display
// opens (its textures open one as they are made): its rows are skipped instead when
// SDL cannot reach one either. SDL's connection stays open to the end: an X server
// resets when its last client leaves, and a connection made during the reset fails.
bool X11DisplayOpens()
{
    static const bool opens = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::strcmp(driver, "x11") == 0;
    }();
    return opens;
}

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

// A started SFML window and texture, or none with the row skipped. The display is
// checked before anything of SFML is made.
std::unique_ptr<SfmlSetup> StartSfml(benchmark::State& state)
{
    if (!X11DisplayOpens()) {
        state.SkipWithError("no X display for SFML");
        return nullptr;
    }
    auto setup = std::make_unique<SfmlSetup>();
    if (!setup->Start()) {
        state.SkipWithError("no SFML window");
        return nullptr;
    }
    return setup;
}

void BM_SfmlVertexArray(benchmark::State& state)
{
    const std::unique_ptr<SfmlSetup> started = StartSfml(state);
    if (!started)
        return;
    SfmlSetup& setup = *started;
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
    const std::unique_ptr<SfmlSetup> started = StartSfml(state);
    if (!started)
        return;
    SfmlSetup& setup = *started;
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

// ---- Our own cost: devices that draw nothing ----------------------------------------

// What the no-op OpenGL table saw of the arrays a draw read, while it captures: each
// vertex as position, texture corner and colour bytes.
struct GlVertex {
    float x, y, u, v;
    uint32_t rgba;
    bool operator==(const GlVertex& o) const
    {
        return std::memcmp(this, &o, sizeof(GlVertex)) == 0;
    }
};
struct GlArrays {
    const void* vertices = nullptr;
    int vertexStride = 0;
    const void* texCoords = nullptr;
    int texCoordStride = 0;
    const void* colors = nullptr;
    int colorStride = 0;
    bool capturing = false;
    std::vector<GLenum> modes;
    std::vector<GlVertex> drawn;
};
GlArrays gGlArrays;
GLuint gGlNames = 0;

// The OpenGL functions as the renderer calls them, doing nothing: queries answer as a
// plain desktop OpenGL would, names count up, draws only read their arrays while
// captured.
Engine::GlFunctions NoOpGlTable()
{
    Engine::GlFunctions gl;
    gl.glGetError = []() -> GLenum { return GL_NO_ERROR; };
    gl.glGetString = [](GLenum name) -> const GLubyte* {
        static const char kExtensions[] = "GL_ARB_multitexture GL_ARB_texture_non_power_of_two "
                                          "GL_EXT_framebuffer_object";
        static const char kOther[] = "no-op";
        return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? kExtensions : kOther);
    };
    gl.glGetIntegerv = [](GLenum name, GLint* out) {
        switch (name) {
        case GL_MAX_TEXTURE_SIZE:
            *out = 4096;
            break;
        case GL_MAX_TEXTURE_COORDS:
            *out = 4;
            break;
        case GL_UNPACK_ALIGNMENT:
            *out = 4;
            break;
        case GL_POLYGON_MODE:
            out[0] = out[1] = GL_FILL;
            break;
        case GL_MATRIX_MODE:
            *out = GL_MODELVIEW;
            break;
        default:
            *out = 0;
        }
    };
    gl.glEnable = [](GLenum) {};
    gl.glDisable = [](GLenum) {};
    gl.glGenTextures = [](GLsizei n, GLuint* names) {
        for (GLsizei i = 0; i < n; ++i)
            names[i] = ++gGlNames;
    };
    gl.glDeleteTextures = [](GLsizei, const GLuint*) {};
    gl.glBindTexture = [](GLenum, GLuint) {};
    gl.glTexParameteri = [](GLenum, GLenum, GLint) {};
    gl.glTexImage2D = [](GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {};
    gl.glTexEnvi = [](GLenum, GLenum, GLint) {};
    gl.glBlendFunc = [](GLenum, GLenum) {};
    gl.glAlphaFunc = [](GLenum, GLfloat) {};
    gl.glClearColor = [](GLfloat, GLfloat, GLfloat, GLfloat) {};
    gl.glClear = [](GLbitfield) {};
    gl.glPixelStorei = [](GLenum, GLint) {};
    gl.glViewport = [](GLint, GLint, GLsizei, GLsizei) {};
    gl.glMatrixMode = [](GLenum) {};
    gl.glLoadIdentity = []() {};
    gl.glLoadMatrixf = [](const GLfloat*) {};
    gl.glMultMatrixf = [](const GLfloat*) {};
    gl.glScalef = [](GLfloat, GLfloat, GLfloat) {};
    gl.glOrtho = [](GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {};
    gl.glPolygonMode = [](GLenum, GLenum) {};
    gl.glEnableClientState = [](GLenum) {};
    gl.glDisableClientState = [](GLenum) {};
    gl.glVertexPointer = [](GLint, GLenum, GLsizei stride, const void* p) {
        gGlArrays.vertices = p;
        gGlArrays.vertexStride = stride;
    };
    gl.glColorPointer = [](GLint, GLenum, GLsizei stride, const void* p) {
        gGlArrays.colors = p;
        gGlArrays.colorStride = stride;
    };
    gl.glTexCoordPointer = [](GLint, GLenum, GLsizei stride, const void* p) {
        gGlArrays.texCoords = p;
        gGlArrays.texCoordStride = stride;
    };
    gl.glDrawArrays = [](GLenum mode, GLint first, GLsizei count) {
        if (!gGlArrays.capturing)
            return;
        const auto at = [](const void* base, int stride, GLint i) {
            return static_cast<const unsigned char*>(base) + static_cast<std::ptrdiff_t>(stride) * i;
        };
        for (GLint i = first; i < first + count; ++i) {
            GlVertex v{};
            std::memcpy(&v.x, at(gGlArrays.vertices, gGlArrays.vertexStride, i), 2 * sizeof(float));
            std::memcpy(&v.u, at(gGlArrays.texCoords, gGlArrays.texCoordStride, i), 2 * sizeof(float));
            std::memcpy(&v.rgba, at(gGlArrays.colors, gGlArrays.colorStride, i), sizeof(uint32_t));
            gGlArrays.drawn.push_back(v);
        }
        gGlArrays.modes.push_back(mode);
    };
    gl.glReadPixels = [](GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {};
    gl.glActiveTextureARB = [](GLenum) {};
    gl.glClientActiveTexture = [](GLenum) {};
    gl.glGenFramebuffersEXT = [](GLsizei n, GLuint* names) {
        for (GLsizei i = 0; i < n; ++i)
            names[i] = ++gGlNames;
    };
    gl.glGenRenderbuffersEXT = gl.glGenFramebuffersEXT;
    gl.glBindRenderbufferEXT = [](GLenum, GLuint) {};
    gl.glRenderbufferStorageEXT = [](GLenum, GLenum, GLsizei, GLsizei) {};
    gl.glCheckFramebufferStatusEXT = [](GLenum) -> GLenum { return GL_FRAMEBUFFER_COMPLETE_EXT; };
    gl.glBindFramebufferEXT = [](GLenum, GLuint) {};
    gl.glFramebufferTexture2DEXT = [](GLenum, GLenum, GLenum, GLuint, GLint) {};
    gl.glFramebufferRenderbufferEXT = [](GLenum, GLenum, GLenum, GLuint) {};
    gl.glDeleteRenderbuffersEXT = [](GLsizei, const GLuint*) {};
    gl.glDeleteFramebuffersEXT = [](GLsizei, const GLuint*) {};
    gl.wglSwapIntervalEXT = [](int) { return 1; };
    gl.wglGetSwapIntervalEXT = []() { return 0; };
    gl.glBlendColorEXT = [](GLfloat, GLfloat, GLfloat, GLfloat) {};
    gl.glCompressedTexImage2DARB = [](GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) {};
    gl.glGetCompressedTexImage = [](GLenum, GLint, void*) {};
    return gl;
}

// The OpenGL renderer's drawing code on the no-op table: no window, no context; its
// frame has no buffer swap.
class NoOpGlRenderer : public Engine::GlRendererDesktop {
public:
    bool Init(const Engine::OsData&, int width, int height) override
    {
        Engine::TheGl = NoOpGlTable();
        mViewportWidth = width;
        mViewportHeight = height;
        mDeviceReady = true;
        return InitDevice();
    }
    bool Shutdown() override
    {
        GlRenderer::Shutdown();
        mDeviceReady = false;
        return true;
    }
    bool BeginFrame() override
    {
        if (!mDeviceReady || mInFrame)
            return false;
        Lock();
        ResetClipRect();
        return BeginFrameCommon();
    }
    bool EndFrame() override { return mInFrame && EndFrameCommon(); }

    void CompressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) override {}
    void ClientActiveTexture(GLenum unit) override { Engine::TheGl.glClientActiveTexture(unit); }
    void GenFramebuffers(GLsizei count, GLuint* names) override { Engine::TheGl.glGenFramebuffersEXT(count, names); }
    void GenRenderbuffers(GLsizei count, GLuint* names) override
    {
        Engine::TheGl.glGenRenderbuffersEXT(count, names);
    }
    void DeleteFramebuffers(GLsizei, const GLuint*) override {}
    void DeleteRenderbuffers(GLsizei, const GLuint*) override {}
    void GetCompressedTexImage(GLenum, GLint, void*) override {}
    bool SetSwapInterval(int) override { return true; }
    int GetSwapInterval() override { return 0; }
    bool HasCurrentContext() override { return mDeviceReady; }
    void BindRenderbuffer(GLenum, GLuint) override {}
    void RenderbufferStorage(GLenum, GLenum, GLsizei, GLsizei) override {}
    GLenum CheckFramebufferStatus(GLenum) override { return GL_FRAMEBUFFER_COMPLETE_EXT; }
    void BindFramebuffer(GLenum, GLuint) override {}
    void FramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) override {}
    void FramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) override {}
};

// The sprite image of a no-op renderer: its texture names nothing drawn.
std::shared_ptr<Engine::Image> NoOpSpriteImage(Engine::Renderer& renderer)
{
    std::vector<uint32_t> words(size_t(kSide) * kSide, 0xFFFFFFFFu);
    std::shared_ptr<Engine::Image> image = renderer.CreateImage();
    if (!image || !image->CreateFromPixels(kSide, kSide, words.data()))
        return nullptr;
    image->ComputeTexCoords();
    return image;
}

// The plain loop's OpenGL vertices: four a sprite in the renderer's quad order, the
// image's texture corners, opaque white; one buffer, one draw of quads.
struct PlainGlSprites {
    std::vector<GlVertex> vertices;
    Engine::Vector2 corners[4];

    explicit PlainGlSprites(const Engine::Image& image)
    {
        for (int c = 0; c < 4; ++c)
            corners[c] = const_cast<Engine::Image&>(image).GetTexCoords()[c];
        vertices.resize(size_t(kSprites) * 4);
    }
    void Frame()
    {
        GlVertex* out = vertices.data();
        const uint32_t white = Engine::ToRGBAWord(0xFFFFFFFFu);
        for (const Placement& p : Placements()) {
            const float x1 = p.x + float(kSide), y1 = p.y + float(kSide);
            out[0] = {p.x, p.y, corners[0].x, corners[0].y, white};
            out[1] = {x1, p.y, corners[1].x, corners[1].y, white};
            out[2] = {x1, y1, corners[2].x, corners[2].y, white};
            out[3] = {p.x, y1, corners[3].x, corners[3].y, white};
            out += 4;
        }
        const Engine::GlFunctions& gl = Engine::TheGl;
        const int stride = sizeof(GlVertex);
        gl.glVertexPointer(2, GL_FLOAT, stride, &vertices[0].x);
        gl.glTexCoordPointer(2, GL_FLOAT, stride, &vertices[0].u);
        gl.glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices[0].rgba);
        gl.glDrawArrays(GL_QUADS, 0, kSprites * 4);
    }
};

void BM_NoOpGlDrawSprites(benchmark::State& state)
{
    auto renderer = std::make_shared<NoOpGlRenderer>();
    BenchHost host(renderer);
    if (!renderer->Init(Engine::OsData(), kWidth, kHeight)) {
        state.SkipWithError("no renderer");
        return;
    }
    renderer->SetViewport(0, 0, kWidth, kHeight);
    std::shared_ptr<Engine::Image> image = NoOpSpriteImage(*renderer);
    if (!image) {
        state.SkipWithError("no image");
        return;
    }
    const std::vector<Engine::SpriteRecord> sprites = SpriteRecords();
    PlainGlSprites plain(*image);
    const auto ours = [&] {
        Engine::Graphics g;
        g.DrawSprites(image.get(), sprites.data(), kSprites);
    };
    const auto loop = [&] { plain.Frame(); };
    const auto begin = [&] { renderer->BeginFrame(); };
    const auto end = [&] { renderer->EndFrame(); };
    // Both hand the device the same vertices, as quads.
    std::vector<GlVertex> seen[2];
    for (int side = 0; side < 2; ++side) {
        gGlArrays.capturing = true;
        begin();
        side == 0 ? ours() : loop();
        end();
        gGlArrays.capturing = false;
        seen[side].swap(gGlArrays.drawn);
        for (GLenum mode : gGlArrays.modes)
            if (mode != GL_QUADS)
                seen[side].clear();
        gGlArrays.modes.clear();
    }
    if (seen[0].size() != size_t(kSprites) * 4 || seen[0] != seen[1]) {
        state.SkipWithError("the plain loop's vertices differ from ours");
        return;
    }
    BenchReport::Alternate(state, "ours", ours, "plain", loop, begin, end);
    image.reset();
    renderer->Shutdown();
}
BENCHMARK(BM_NoOpGlDrawSprites)->Name("no-op OpenGL: DrawSprites vs plain loop")->Unit(benchmark::kMicrosecond);

// The Direct3D 9 renderer on the recording device with its log off, on a window of
// SDL's dummy video driver: nothing reaches a display.
struct NoOpD3DSetup {
    Platform::WindowHandle window = nullptr;
    std::shared_ptr<Engine::Renderer> renderer;
    std::unique_ptr<BenchHost> host;
    std::shared_ptr<Engine::Image> image;
    bool video = false;

    bool Start()
    {
        Platform::ResetD3DRecording();
        Platform::UseD3DRecordingDevices(true);
        Engine::CreateD3D9Renderer(renderer);
        if (!renderer)
            return false;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        video = Platform::InitVideo();
        if (!video)
            return false;
        if (!OpenOnWindow(renderer, false, window, host))
            return false;
        image = NoOpSpriteImage(*renderer);
        return image != nullptr;
    }
    static void Log(bool on)
    {
        Platform::ClearD3DRecordedCalls();
        Platform::EditD3DRecordingScript([on](Platform::D3DRecordingScript& script) { script.logCalls = on; });
    }
    ~NoOpD3DSetup()
    {
        image.reset();
        if (renderer)
            renderer->Shutdown();
        host.reset();
        renderer.reset();
        Engine::FreeDirect3DLibrary();
        Platform::UseD3DRecordingDevices(false);
        Platform::ResetD3DRecording();
        Platform::DestroyMainWindow(window);
        if (video)
            Platform::QuitVideo();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
    }
};

// The vertex data of the device's draws in the log.
std::vector<uint8_t> LoggedDrawData()
{
    std::vector<uint8_t> data;
    for (const Platform::D3DCall& call : Platform::D3DRecordedCalls())
        if (call.name == "DrawPrimitiveUP")
            data.insert(data.end(), call.data.begin(), call.data.end());
    return data;
}

void BM_NoOpD3D9DrawSprites(benchmark::State& state)
{
    NoOpD3DSetup setup;
    if (!setup.Start()) {
        state.SkipWithError("no renderer");
        return;
    }
    auto* renderer = static_cast<Engine::D3D9Renderer*>(setup.renderer.get());
    const std::vector<Engine::SpriteRecord> sprites = SpriteRecords();
    // The device's vertices: two triangles a sprite in the renderer's order, half a
    // pixel up and to the left (Direct3D's pixel centres), colour in both words.
    std::vector<Engine::TexturedVertex> vertices(size_t(kSprites) * 6);
    const Engine::Vector2* t = setup.image->GetTexCoords();
    const auto ours = [&] {
        Engine::Graphics g;
        g.DrawSprites(setup.image.get(), sprites.data(), kSprites);
    };
    const auto loop = [&] {
        // The corners' texture coordinates and colour stay; their positions change.
        Engine::TexturedVertex c[4];
        for (int i = 0; i < 4; ++i) {
            c[i].SetColor(0xFFFFFFFFu);
            c[i].u = t[i].x;
            c[i].v = t[i].y;
        }
        Engine::TexturedVertex* out = vertices.data();
        for (const Placement& p : Placements()) {
            const float x0 = p.x - 0.5f, y0 = p.y - 0.5f;
            const float x1 = (p.x + float(kSide)) - 0.5f, y1 = (p.y + float(kSide)) - 0.5f;
            c[0].x = x0, c[0].y = y0;
            c[1].x = x1, c[1].y = y0;
            c[2].x = x1, c[2].y = y1;
            c[3].x = x0, c[3].y = y1;
            out[0] = c[0], out[1] = c[1], out[2] = c[3];
            out[3] = c[1], out[4] = c[2], out[5] = c[3];
            out += 6;
        }
        renderer->GetDevice()->DrawPrimitiveUP(Platform::D3DPT_TRIANGLELIST, kSprites * 2, vertices.data(),
                                               sizeof(Engine::TexturedVertex));
    };
    const auto begin = [&] { renderer->BeginFrame(); };
    const auto end = [&] { renderer->EndFrame(); };
    // Both hand the device the same vertices.
    std::vector<uint8_t> seen[2];
    for (int side = 0; side < 2; ++side) {
        NoOpD3DSetup::Log(true);
        begin();
        side == 0 ? ours() : loop();
        end();
        seen[side] = LoggedDrawData();
    }
    NoOpD3DSetup::Log(false);
    if (seen[0].size() != size_t(kSprites) * 6 * sizeof(Engine::TexturedVertex) || seen[0] != seen[1]) {
        state.SkipWithError("the plain loop's vertices differ from ours");
        return;
    }
    BenchReport::Alternate(state, "ours", ours, "plain", loop, begin, end);
}
BENCHMARK(BM_NoOpD3D9DrawSprites)
    ->Name("no-op Direct3D9: DrawSprites vs plain loop")
    ->Unit(benchmark::kMicrosecond);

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
    BenchReport::CompareTimes(reporter, "no-op OpenGL: DrawSprites vs plain loop", "ours", "plain", 1.2);
    BenchReport::CompareTimes(reporter, "no-op Direct3D9: DrawSprites vs plain loop", "ours", "plain", 1.2);
    return 0;
}
