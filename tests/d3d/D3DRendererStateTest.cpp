// Both Direct3D renderers on the recording device: creating the device, the state
// cache, the matrix stack, sprite batches and the draw path.

#include "tests/d3d/D3DTestSupport.h"

namespace {

using namespace D3DTest;
using namespace Platform;

// Fixture typed on the renderer class; the typed suite instantiates it for each Direct3D version.
template <class R>
class D3DRendererStateTest : public D3DRecordingTest<R> {};

TYPED_TEST_SUITE(D3DRendererStateTest, Versions, VersionNames);

TYPED_TEST(D3DRendererStateTest, InitCreatesTheDeviceOnceAndFailsWithoutOne)
{
    auto& r = *this->renderer;
    // Without a device nothing reaches one and the caches stay as they are.
    r.SetBlendFunc(BlendFactor::One, BlendFactor::One);
    int source = 0, destination = 0;
    r.GetBlendFunc(&source, &destination);
    EXPECT_EQ(source, BlendFactor::SrcAlpha);
    EXPECT_EQ(destination, BlendFactor::InvSrcAlpha);
    EXPECT_FALSE(r.SetTextureStage(0));
    EXPECT_FALSE(r.BeginFrame());
    EXPECT_FALSE(r.EndFrame());
    EXPECT_FALSE(r.SupportsRenderTargets());
    r.FillRect(0, 0, 10, 10, 0xFFFFFFFF);
    EXPECT_TRUE(D3DRecordedCalls().empty());

    // A plain OsData is not a window record and an OsWinData without a window is refused; neither
    // creates a device.
    EXPECT_FALSE(r.Init(OsData(), kSize, kSize)) << "not a window record";
    OsWinData none;
    EXPECT_FALSE(r.Init(none, kSize, kSize)) << "no window";
    // The start-up log names the renderer and the device it draws on.
    const std::string version = "Direct3D " + std::to_string(Version<TypeParam>::kNumber);
    // The description when no device started, compared with the one after a successful Init below.
    EXPECT_EQ(DescribeRenderer(&r, false), version + ", which could not start (nothing is drawn)");
    ASSERT_TRUE(this->Init());
    EXPECT_EQ(DescribeRenderer(&r, true), version + " on the recording device");
    // Once a device exists, every further Init fails, whether the window data is empty or names
    // the same window.
    EXPECT_FALSE(r.Init(OsWinData{}, kSize, kSize));
    OsWinData again;
    again.mWindow = this->window;
    EXPECT_FALSE(r.Init(again, kSize, kSize)) << "a second Init";
    EXPECT_TRUE(r.SupportsRenderTargets());
    EXPECT_EQ(r.GetRendererType(), ERendererType::Direct3D);
    // Defaults right after Init: no secondary scale, opaque black clear colour, no vsync,
    // windowed.
    EXPECT_EQ(r.GetSecondaryScale(), Vector2(0, 0));
    EXPECT_EQ(r.GetClearColor(), 0xFF000000u);
    EXPECT_FALSE(r.GetVSync());
    EXPECT_FALSE(r.IsFullscreen());
}

TYPED_TEST(D3DRendererStateTest, DeviceIsAskedForOnceWithTheFixedSettings)
{
    // Init is called directly instead of through the fixture so that its own calls stay recorded
    // and the size is 640 by 480.
    Platform::ClearD3DRecordedCalls();
    OsWinData data;
    data.mWindow = this->window;
    ASSERT_TRUE(this->renderer->Init(data, 640, 480));
    const std::vector<D3DCall> created = Calls("CreateDevice");
    ASSERT_EQ(created.size(), 1u);
    // Width, height, windowed, swap interval (none), behaviour flags.
    EXPECT_EQ(created[0].args,
              (std::vector<std::int64_t>{640, 480, 1, 0,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED}));
    // Cull mode and lighting go out once at device creation and once more when all states are
    // sent, hence two each.
    EXPECT_EQ(Count("SetRenderState", {D3DRS_CULLMODE, D3DCULL_NONE}), 2) << "at creation and in the states";
    EXPECT_EQ(Count("SetRenderState", {D3DRS_LIGHTING, 0}), 2);
    // Every stage's arguments: the incoming colour first, then the texture (version 9
    // sets them up and then sends all states; version 8 only sends all states).
    const int sent = TestFixture::kNine ? 2 : 1;
    EXPECT_EQ(Count("SetTextureStageState", {7, D3DTSS_COLORARG1, D3DTA_CURRENT}), sent);
    EXPECT_EQ(Count("SetTextureStageState", {7, D3DTSS_ALPHAARG2, D3DTA_TEXTURE}), sent);
}

TYPED_TEST(D3DRendererStateTest, FailedDeviceCreationUnloadsTheLibrary)
{
    // The first CreateDevice fails; the library loaded beforehand must be unloaded and the
    // loaded-library count go back to the fixture's baseline.
    this->Script([](D3DRecordingScript& s) { s.failDeviceCreations = 1; });
    EXPECT_NE(GetDirect3DLibrary(), nullptr);
    EXPECT_FALSE(this->Init());
    EXPECT_EQ(GetDirect3DLibrary(), nullptr);
    EXPECT_EQ(Platform::LoadedLibraryCount(), this->libraries);
    // The renderer stays in use and draws nothing.
    EXPECT_FALSE(this->renderer->BeginFrame());
    this->renderer->FillRect(0, 0, 10, 10, 0xFFFFFFFF);
    // Shutdown reports false because no device was ever made.
    EXPECT_FALSE(this->renderer->Shutdown());
}

TYPED_TEST(D3DRendererStateTest, RepeatedStatesSendNothing)
{
    // Version 9 sends filters and address modes as sampler states, version 8 as texture stage
    // states; FilterCall names the matching device call.
    constexpr bool nine = TestFixture::kNine;
    const std::string filter = TestFixture::FilterCall();
    const D3DTEXTURESTAGESTATETYPE stageMin = D3DTSS_MINFILTER;
    const std::int64_t minFilter = nine ? std::int64_t(D3DSAMP_MINFILTER) : std::int64_t(stageMin);
    const std::int64_t addressU = nine ? std::int64_t(D3DSAMP_ADDRESSU) : std::int64_t(D3DTSS_ADDRESSU);
    struct Case {
        const char* what;
        std::function<void(Renderer&)> act;
        std::string call;
        std::vector<std::int64_t> args;
        int expected;  // calls of `call` with `args` first
    };
    // Each case counts the device calls matching a prefix of arguments after Init: for example,
    // SetFillMode(1) sends D3DFILL_WIREFRAME once, the repeat sends nothing, and 7 is ignored,
    // giving 1; SetAlphaFunc(4) twice then 9 likewise sends one ALPHAFUNC in all.
    const Case cases[] = {
        {"a blend factor pair twice", [](Renderer& r) { r.SetBlendFunc(1, 1), r.SetBlendFunc(1, 1); },
         "SetRenderState", {D3DRS_SRCBLEND, D3DBLEND_ONE}, 1},
        {"only the side that changed", [](Renderer& r) { r.SetBlendFunc(4, 1); }, "SetRenderState", {D3DRS_SRCBLEND},
         0},
        {"a factor above 11 on either side",
         [](Renderer& r) { r.SetBlendFunc(4, 12), r.SetBlendFunc(12, 5), r.SetBlendFunc(-1, 1); }, "SetRenderState",
         {D3DRS_DESTBLEND}, 0},
        {"the blend colour factors (none on version 8)", [](Renderer& r) { r.SetBlendFunc(10, 11); },
         "SetRenderState", {D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR}, nine ? 1 : 0},
        {"the blend colour (none on version 8)",
         [](Renderer& r) { r.SetBlendColor(0xFF102030), r.SetBlendColor(0xFF102030); }, "SetRenderState",
         {D3DRS_BLENDFACTOR}, nine ? 1 : 0},
        {"operation 5 is kept and not sent, twice",
         [](Renderer& r) { r.SetColorOp(5), r.SetColorOp(5); }, "SetTextureStageState", {0, D3DTSS_COLOROP}, 0},
        {"back from 5 to modulate",
         [](Renderer& r) { r.SetColorOp(5), r.SetColorOp(0); }, "SetTextureStageState",
         {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, 1},
        {"a filter twice", [](Renderer& r) { r.SetMinFilter(2), r.SetMinFilter(2); }, filter,
         {0, minFilter, D3DTEXF_LINEAR}, 1},
        {"a wrap mode", [](Renderer& r) { r.SetWrapU(0), r.SetWrapU(0); }, filter, {0, addressU, D3DTADDRESS_WRAP}, 1},
        {"the alpha test twice", [](Renderer& r) { r.SetAlphaTestEnabled(true), r.SetAlphaTestEnabled(true); },
         "SetRenderState", {D3DRS_ALPHATESTENABLE, 1}, 1},
        {"the alpha function twice", [](Renderer& r) { r.SetAlphaFunc(4), r.SetAlphaFunc(4), r.SetAlphaFunc(9); },
         "SetRenderState", {D3DRS_ALPHAFUNC}, 1},
        {"the alpha reference twice", [](Renderer& r) { r.SetAlphaRef(128), r.SetAlphaRef(128); }, "SetRenderState",
         {D3DRS_ALPHAREF, 128}, 1},
        {"the fill mode, index + 1", [](Renderer& r) { r.SetFillMode(1), r.SetFillMode(1), r.SetFillMode(7); },
         "SetRenderState", {D3DRS_FILLMODE, D3DFILL_WIREFRAME}, 1},
        {"lighting already off", [](Renderer& r) { r.SetLighting(false); }, "SetRenderState", {D3DRS_LIGHTING}, 0},
        {"blending already on", [](Renderer& r) { r.SetBlendEnabled(true); }, "SetRenderState",
         {D3DRS_ALPHABLENDENABLE}, 0},
        {"a later stage", [](Renderer& r) { r.SetTextureStage(1), r.SetColorOp(1); }, "SetTextureStageState",
         {1, D3DTSS_COLOROP, D3DTOP_ADD}, 1},
        {"selecting the incoming value and the texture",
         [](Renderer& r) { r.SetAlphaOp(3), r.SetColorOp(4); }, "SetTextureStageState",
         {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, 1},
    };
    // Each case gets a new renderer, host and freshly loaded library, so cached states from one
    // case cannot hide or add calls in the next.
    for (const Case& c : cases) {
        this->renderer.reset();
        this->host.reset();
        FreeDirect3DLibrary();
        std::shared_ptr<Renderer> made;
        TestFixture::V::Create(made);
        this->renderer = std::dynamic_pointer_cast<TypeParam>(made);
        this->host = std::make_unique<RendererTest::TestHost>(this->renderer, kSize, kSize);
        ASSERT_TRUE(this->Init()) << c.what;
        c.act(*this->renderer);
        // The fixture's Init leaves no recorded calls behind: the lighting case expects zero where
        // a direct Init records two.
        EXPECT_EQ(Count(c.call, c.args), c.expected) << c.what;
        this->renderer->Shutdown();
    }
}

TYPED_TEST(D3DRendererStateTest, TextureStagesStopAtTheDevicesCount)
{
    // With two stages, index 1 is the last one accepted; 2 and -1 are refused and the current
    // stage stays at 1.
    this->Script([](D3DRecordingScript& s) { s.caps.maxStages = 2; });
    ASSERT_TRUE(this->Init());
    EXPECT_TRUE(this->renderer->SetTextureStage(1));
    EXPECT_FALSE(this->renderer->SetTextureStage(2));
    EXPECT_EQ(this->renderer->GetCurrentStage(), 1);
    EXPECT_FALSE(this->renderer->SetTextureStage(-1));
}

TYPED_TEST(D3DRendererStateTest, TextureSizeAnswersFromTheCaps)
{
    struct Case {
        std::uint32_t width, height, caps;
        int maxSize;
        bool anySize;
    };
    // The maximum size is the smaller of the width and height caps; for example, 4096 by 2048
    // gives 2048. Any size is allowed only when the power-of-two cap is absent, even if the
    // conditional non-power-of-two flag is set.
    const Case cases[] = {
        {4096, 2048, 0, 2048, true},
        {1024, 4096, D3DPTEXTURECAPS_POW2, 1024, false},
        {2048, 2048, D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL, 2048, false},
    };
    for (const Case& c : cases) {
        // Unlike the loop above, the host is kept and only its renderer pointer is swapped.
        this->renderer->Shutdown();
        FreeDirect3DLibrary();
        std::shared_ptr<Renderer> made;
        TestFixture::V::Create(made);
        this->renderer = std::dynamic_pointer_cast<TypeParam>(made);
        this->host->renderer = this->renderer;
        // The script is set before Init, so the caps apply to the device Init creates.
        this->Script([&](D3DRecordingScript& s) {
            s.caps.maxTextureWidth = c.width;
            s.caps.maxTextureHeight = c.height;
            s.caps.textureCaps = c.caps;
        });
        ASSERT_TRUE(this->Init());
        EXPECT_EQ(this->renderer->GetMaxTextureSize(), c.maxSize);
        EXPECT_EQ(this->renderer->SupportsNonPowerOfTwo(), c.anySize);
    }
}

TYPED_TEST(D3DRendererStateTest, WorldMatrixStackHolds64)
{
    ASSERT_TRUE(this->Init());
    auto& r = *this->renderer;
    // Popping an empty stack sends no transform.
    r.PopWorldMatrix();
    EXPECT_EQ(Count("SetTransform"), 0) << "nothing at depth 0";
    r.SetWorldMatrix(Matrix4x4::Translation(5.0f, 0.0f, 0.0f));
    for (int i = 0; i < 70; ++i)
        r.PushWorldMatrix();
    EXPECT_EQ(Count("SetTransform"), 1) << "pushing sends nothing";
    // Pushing saves a copy and keeps the current matrix, so the translation is still there after
    // 70 pushes.
    EXPECT_EQ(r.GetWorldMatrix().At(3, 0), 5.0f);
    r.SetWorldMatrix(Matrix4x4());
    Platform::ClearD3DRecordedCalls();
    for (int i = 0; i < 70; ++i)
        r.PopWorldMatrix();
    // Only 63 of the 70 pops find a saved matrix, and each of those sends the world transform; the
    // extra pops do nothing. The matrix restored last is the translation saved by the first push.
    EXPECT_EQ(Count("SetTransform", {D3DTS_WORLD}), 63) << "the top was entry 63";
    EXPECT_EQ(r.GetWorldMatrix().At(3, 0), 5.0f);
}

TYPED_TEST(D3DRendererStateTest, SpritesGoOutIn191SpriteBatches)
{
    ASSERT_TRUE(this->Init());
    std::shared_ptr<Image> image = this->Solid(0xFFFFFFFF);
    ASSERT_TRUE(image);
    struct Case {
        int sprites;
        std::vector<std::int64_t> triangles;  // per draw
    };
    // A batch holds 191 sprites of two triangles each, so 382 triangles. For 400 sprites that
    // gives 382, 382, then 400 − 382 = 18 sprites, which is 36 triangles; zero sprites draw
    // nothing.
    const Case cases[] = {{1, {2}}, {191, {382}}, {192, {382, 2}}, {400, {382, 382, 36}}, {0, {}}};
    for (const Case& c : cases) {
        std::vector<SpriteRecord> sprites(size_t(c.sprites));
        for (SpriteRecord& s : sprites)
            s.mWidth = s.mHeight = 4.0f, s.mSource = FRect(0, 0, 1, 1), s.mColor = 0xFFFFFFFF;
        // Cleared after BeginFrame so that only the draws made by DrawSprites are counted.
        ASSERT_TRUE(this->renderer->BeginFrame());
        Platform::ClearD3DRecordedCalls();
        this->renderer->DrawSprites(image.get(), sprites.data(), c.sprites);
        std::vector<std::int64_t> triangles;
        for (const D3DCall& draw : Calls("DrawPrimitiveUP"))
            triangles.push_back(draw.args[1]);
        EXPECT_EQ(triangles, c.triangles) << c.sprites << " sprites";
        ASSERT_TRUE(this->renderer->EndFrame());
    }
}

// Unclipped sprites take a path of their own; a clip rectangle around all of them sends
// them through the clipper, which leaves them as they are: the device must get the same
// bytes both ways, at a scale, with sources that repeat and change, in several batches.
TYPED_TEST(D3DRendererStateTest, UnclippedSpritesMatchTheClippedPath)
{
    ASSERT_TRUE(this->Init());
    auto& r = *this->renderer;
    std::shared_ptr<Image> image = this->Solid(0xFFFFFFFF, 8, 4);
    ASSERT_TRUE(image);
    const FRect sources[] = {FRect(0, 0, 1, 1), FRect(0.25f, 0.5f, 0.5f, 0.25f)};
    // 300 sprites span two batches; positions cycle through i % 37 and i % 23, the source changes
    // every three sprites, and the colour changes with each sprite.
    std::vector<SpriteRecord> sprites(300);
    for (size_t i = 0; i < sprites.size(); ++i) {
        SpriteRecord& s = sprites[i];
        s.mX = 2.0f + float(i % 37) * 0.7f;
        s.mY = 3.0f + float(i % 23) * 1.3f;
        s.mWidth = 5.5f;
        s.mHeight = 3.25f;
        s.mSource = sources[(i / 3) % 2];
        s.mColor = 0x80FF4020u + uint32_t(i);
    }
    std::vector<uint8_t> sent[2];
    for (int clipped = 0; clipped < 2; ++clipped) {
        ASSERT_TRUE(r.BeginFrame());
        r.SetScale(2.0f, 1.5f);
        if (clipped)
            r.SetClipRect(1.0f, 1.0f, 100.0f, 80.0f);
        Platform::ClearD3DRecordedCalls();
        r.DrawSprites(image.get(), sprites.data(), int(sprites.size()));
        for (const D3DCall& draw : Calls("DrawPrimitiveUP"))
            sent[clipped].insert(sent[clipped].end(), draw.data.begin(), draw.data.end());
        ASSERT_TRUE(r.EndFrame());
    }
    // Six vertices per sprite, two triangles with no index buffer, for all 300 sprites.
    ASSERT_EQ(sent[0].size(), sprites.size() * 6 * sizeof(TexturedVertex));
    EXPECT_TRUE(sent[0] == sent[1]);
}

TYPED_TEST(D3DRendererStateTest, TrianglesAreScaledAndMovedHalfAPixelLinesOnlyScaled)
{
    ASSERT_TRUE(this->Init());
    auto& r = *this->renderer;
    std::shared_ptr<Image> image = this->Solid(0xFF00FF00, 4, 4);
    ASSERT_TRUE(r.BeginFrame());
    // With scale 2 by 3, the image corner at (10, 20) becomes (20, 60) and then moves half a pixel
    // back to (19.5, 59.5).
    r.SetScale(2.0f, 3.0f);
    r.DrawImage(image.get(), 10.0f, 20.0f, 0x80FF0000);
    std::vector<D3DCall> draws = Calls("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    // A triangle list of 2 triangles with a 28-byte vertex stride.
    EXPECT_EQ(draws[0].args, (std::vector<std::int64_t>{D3DPT_TRIANGLELIST, 2, 28}));
    TexturedVertex v;
    std::memcpy(&v, draws[0].data.data(), sizeof v);
    EXPECT_EQ(v.x, 19.5f);
    EXPECT_EQ(v.y, 59.5f);
    EXPECT_EQ(v.color, 0x80FF0000u) << "Direct3D reads the ARGB word";

    // Lines: the scale on a copy, no half-pixel move, their own vertex format.
    Platform::ClearD3DRecordedCalls();
    ColorVertex line[2];
    line[0].x = 10.0f, line[0].y = 20.5f;
    line[1].x = 60.0f, line[1].y = 20.5f;
    // Lines are scaled without the half-pixel move: (10, 20.5) becomes (20, 61.5). They are drawn
    // as one line at a 20-byte stride.
    r.DrawLines2D(line, 2);
    EXPECT_EQ(line[0].x, 10.0f) << "the caller's array is left as it was";
    EXPECT_EQ(line[1].y, 20.5f);
    draws = Calls("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, (std::vector<std::int64_t>{D3DPT_LINELIST, 1, 20}));
    ColorVertex drawn[2];
    std::memcpy(drawn, draws[0].data.data(), sizeof drawn);
    EXPECT_EQ(drawn[0].x, 20.0f);
    EXPECT_EQ(drawn[1].y, 61.5f);
    const std::string format = TestFixture::kNine ? "SetFVF" : "SetVertexShader";
    // Lines set their own vertex format once, and the next image switches back to the textured
    // format, which is also sent once.
    EXPECT_EQ(Count(format, {0x42}), 1);
    r.DrawImage(image.get(), 10.0f, 20.0f, 0xFFFFFFFF);
    EXPECT_EQ(Count(format, {0x142}), 1);
    // The scale is put back to 1 before the frame ends.
    r.SetScale(1.0f, 1.0f);
    ASSERT_TRUE(r.EndFrame());
}

TYPED_TEST(D3DRendererStateTest, VSyncAsksForTheVersionsIntervals)
{
    ASSERT_TRUE(this->Init());
    auto& r = *this->renderer;
    r.SetVSync(true);
    EXPECT_TRUE(r.GetVSync());
    r.SetFullscreen(true, kSize, kSize);
    // Two resets are recorded: the first from SetVSync while windowed, the second from
    // SetFullscreen; the fourth argument is the presentation interval.
    std::vector<D3DCall> resets = Calls("Reset");
    ASSERT_EQ(resets.size(), 2u);
    // Arguments: width, height, windowed, interval.
    if (TestFixture::kNine) {
        EXPECT_EQ(resets[0].args[3], D3DPRESENT_INTERVAL_ONE);
        EXPECT_EQ(resets[1].args[3], D3DPRESENT_INTERVAL_ONE);
    } else {
        // Version 8 in a window presents at the default interval; going full screen
        // keeps it until the next SetVSync.
        EXPECT_EQ(resets[0].args[3], D3DPRESENT_INTERVAL_DEFAULT);
        EXPECT_EQ(resets[1].args[3], D3DPRESENT_INTERVAL_DEFAULT);
        r.SetVSync(false);
        // Turning vsync off resets the device once more, now with the immediate interval.
        EXPECT_EQ(Calls("Reset").back().args[3], D3DPRESENT_INTERVAL_IMMEDIATE);
    }
    EXPECT_EQ(resets[1].args[2], 0) << "full screen";
    EXPECT_TRUE(r.IsFullscreen());
}

}  // namespace
