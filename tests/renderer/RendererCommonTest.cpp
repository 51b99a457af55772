/*
 * Exercises the drawing logic shared by renderers, through a recording renderer that logs each
 * call, each state it actually sends, each submitted triangle list and each line list. A TestHost
 * ties the renderer to a 1024 x 768 application area, which the clip test treats as the whole
 * screen. Tests draw through the public calls and then compare the logs: the order of state calls
 * before a submit, that unchanged states are not resent, how sprites split into batches, and the
 * vertex positions, texture coordinates and colour words derived from sizes, sources and
 * transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "RecordingRenderer.h"

using namespace RendererTest;

namespace {

class RendererCommonTest : public ::testing::Test {
protected:
    // Returns the call log in order minus the names in skip; PrepareDraw is dropped by default
    // since it starts each draw and would clutter every expected list.
    std::vector<std::string> Calls(std::vector<std::string> skip = {"PrepareDraw"})
    {
        std::vector<std::string> result;
        for (const std::string& c : renderer->calls)
            if (std::find(skip.begin(), skip.end(), c) == skip.end())
                result.push_back(c);
        return result;
    }

    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
    // Declared after renderer so renderer is already built when host is initialised from it;
    // members initialise in declaration order.
    TestHost host{renderer, 1024, 768};
};

SpriteRecord Sprite(float x, float y)
{
    // A 4 x 4 sprite at (x, y) using the whole texture, with one fixed colour.
    SpriteRecord s;
    s.mX = x;
    s.mY = y;
    s.mWidth = 4;
    s.mHeight = 4;
    s.mSource = FRect(0, 0, 1, 1);
    s.mColor = 0xFF00FF00;
    return s;
}

}  // namespace

TEST_F(RendererCommonTest, RectangleDrawSetsItsStatesThenSubmits)
{
    renderer->FillRect(1, 2, 3, 4, 0x80FF0000);
    const std::vector<std::string> expected = {
        "SetProjectionMatrix", "SetTextureStage(0)", "SetColorOp(0)",   "SetAlphaOp(0)",
        "SetMaterial(null)",   "SetBlendEnabled(1)", "SubmitRect"};
    EXPECT_EQ(Calls(), expected);
    // PrepareDraw, filtered out above, is still the very first call.
    EXPECT_EQ(renderer->calls.front(), "PrepareDraw");
    ASSERT_EQ(renderer->draws.size(), 1u);
    const auto& v = renderer->draws[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // (x, y), (x + w, y), (x, y + h), (x + w, y), (x + w, y + h), (x, y + h).
    const float xs[6] = {1, 4, 1, 4, 4, 1}, ys[6] = {2, 2, 6, 2, 6, 6};
    const float us[6] = {0, 1, 0, 1, 1, 0}, vs[6] = {0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].x, xs[i]);
        EXPECT_EQ(v[i].y, ys[i]);
        EXPECT_EQ(v[i].u, us[i]);
        EXPECT_EQ(v[i].v, vs[i]);
        EXPECT_EQ(v[i].color, 0x80FF0000u);
        // Each vertex carries the colour both as given and converted by ToRGBAWord.
        EXPECT_EQ(v[i].colorRGBA, Engine::ToRGBAWord(0x80FF0000u));
    }
}

TEST_F(RendererCommonTest, StatesAreSentOnlyWhenTheyChange)
{
    FakeImage image(32, 16);
    renderer->FillRect(0, 0, 10, 10, 0xFFFFFFFF);
    // sent holds only states pushed to the device, so clearing it after the first rectangle
    // isolates what the second one changes.
    renderer->sent.clear();
    renderer->FillRect(5, 5, 10, 10, 0xFFFFFFFF);
    EXPECT_TRUE(renderer->sent.empty());  // the same states again cost nothing

    renderer->DrawImage(&image, 0, 0, 0xFFFFFFFF);
    // Only the texture changes between a rectangle and an image.
    EXPECT_EQ(renderer->sent, std::vector<std::string>{"SetMaterial(image)"});
    renderer->sent.clear();
    renderer->DrawImage(&image, 50, 0, 0xFFFFFFFF);
    EXPECT_TRUE(renderer->sent.empty());

    ImageDrawParams noBlend;
    noBlend.mFlags = ImageDrawParams::kBlend;
    noBlend.mBlendEnabled = false;
    // With kBlend set the draw's own mBlendEnabled overrides the default, and only that state
    // differs from the previous image draw.
    renderer->DrawImageExAt(&image, 0, 0, noBlend);
    EXPECT_EQ(renderer->sent, std::vector<std::string>{"SetBlendEnabled(0)"});
    // Two rectangles, two plain images and the one with blending off, each a separate draw.
    EXPECT_EQ(renderer->draws.size(), 5u);
}

TEST_F(RendererCommonTest, ImageDrawStatesAndSkippedImages)
{
    FakeImage image(32, 16);
    renderer->DrawImage(&image, 10, 20, 0xFF123456);
    const std::vector<std::string> expected = {
        "SetProjectionMatrix", "DisableTextureStagesFrom(1)", "SetTextureStage(0)",
        "SetMaterial(image)",  "SetColorOp(0)",               "SetAlphaOp(0)",
        "SetBlendEnabled(1)",  "SubmitImage"};
    EXPECT_EQ(Calls(), expected);
    ASSERT_EQ(renderer->draws.size(), 1u);
    // Vertex 4 is the bottom-right corner: 10 + 32 = 42 and 20 + 16 = 36, from the image's own
    // size.
    EXPECT_EQ(renderer->draws[0].vertices[4].x, 42.0f);
    EXPECT_EQ(renderer->draws[0].vertices[4].y, 36.0f);

    // A null or draw-disabled image makes the call do nothing at all.
    renderer->ClearLogs();
    image.SetDrawDisabled(true);
    SpriteRecord s = Sprite(0, 0);
    renderer->DrawImage(&image, 0, 0, 0);
    renderer->DrawSprites(&image, &s, 1);
    renderer->DrawImage(nullptr, 0, 0, 0);
    renderer->DrawMaterial(nullptr, 0, 0, 0);
    EXPECT_TRUE(renderer->calls.empty());
    EXPECT_TRUE(renderer->draws.empty());
}

TEST_F(RendererCommonTest, SpriteBatchesSplitAtThePoolSize)
{
    FakeImage image(8, 8);
    struct Case {
        int count;
        std::vector<size_t> batches;  // sprites per device draw
    };
    // At most 191 sprites go into one device draw: 400 splits into 191 + 191 + 18, and zero
    // sprites makes no draw.
    const Case cases[] = {{0, {}}, {1, {1}}, {191, {191}}, {192, {191, 1}}, {383, {191, 191, 1}},
                          {400, {191, 191, 18}}};
    for (const Case& c : cases) {
        renderer->ClearLogs();
        std::vector<SpriteRecord> sprites;
        for (int i = 0; i < c.count; ++i)
            sprites.push_back(Sprite(float(i), 0));
        renderer->DrawSprites(&image, sprites.data(), c.count);
        std::vector<size_t> batches;
        for (const TriangleDraw& d : renderer->draws)
            batches.push_back(d.vertices.size() / 6);
        EXPECT_EQ(batches, c.batches) << c.count << " sprites";
        // The items keep their order across batches.
        if (c.count > 191) {
            // Sprite i sits at x = i, so the second batch starting at 191 shows no sprite is lost
            // or reordered at the split.
            EXPECT_EQ(renderer->draws[1].vertices[0].x, 191.0f);
        }
    }
}

TEST_F(RendererCommonTest, SpriteInstancesAreTransformedQuadsWithMappedSources)
{
    FakeImage image(8, 8);
    SpriteInstance item;
    item.mTransform = Matrix3x3::Translation(100, 50);
    item.mWidth = 10;
    item.mHeight = 20;
    item.mSource = FRect(0.5f, 0, 0.5f, 1);
    item.mColor = 0xFFFFFFFF;
    // The quad is centred on the translated origin: 100 - 10/2 = 95 and 50 - 20/2 = 40 at the
    // top-left, 105 and 60 at the bottom-right, while u runs from the source's 0.5 to 0.5 + 0.5 =
    // 1.
    renderer->DrawSpriteInstances(&image, &item, 1);
    ASSERT_EQ(renderer->draws.size(), 1u);
    const auto& v = renderer->draws[0].vertices;
    EXPECT_EQ(v[0].x, 95.0f);  // centred on the transform's origin
    EXPECT_EQ(v[0].y, 40.0f);
    EXPECT_EQ(v[4].x, 105.0f);
    EXPECT_EQ(v[4].y, 60.0f);
    EXPECT_EQ(v[0].u, 0.5f);
    EXPECT_EQ(v[4].u, 1.0f);
}

TEST_F(RendererCommonTest, ImageDrawParamsChooseSizeColourAndSource)
{
    FakeImage image(200, 100);
    ImageDrawParams p;
    // Pixel source rectangle wins over a texture-coordinate one.
    p.mFlags = ImageDrawParams::kSourcePixels | ImageDrawParams::kSourceTexture;
    // Over the 200 x 100 image: u = 50/200 = 0.25 and v = 25/100 = 0.25 at the top-left, (50 +
    // 100)/200 = 0.75 and (25 + 50)/100 = 0.75 at the bottom-right.
    p.mSource = FRect(50, 25, 100, 50);
    renderer->DrawImageExAt(&image, 0, 0, p);
    ASSERT_EQ(renderer->draws.size(), 1u);
    auto v = renderer->draws[0].vertices;
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(v[4].u, 0.75f);
    EXPECT_FLOAT_EQ(v[4].v, 0.75f);
    EXPECT_EQ(v[4].x, 200.0f);  // without flags 1 and 2 the image's own size
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);

    p.mFlags = ImageDrawParams::kSourceTexture | ImageDrawParams::kWidth |
               ImageDrawParams::kHeight | ImageDrawParams::kColor;
    p.mSource = FRect(0.1f, 0.2f, 0.3f, 0.4f);
    p.mWidth = 7;
    p.mHeight = 9;
    p.mColor = 0x11223344;
    // The 7 x 9 size is centred on the identity transform, giving -3.5 and 4.5, and the texture
    // source ends at v = 0.2 + 0.4 = 0.6.
    renderer->DrawImageEx(&image, Matrix3x3(), p);
    v = renderer->draws[1].vertices;
    EXPECT_FLOAT_EQ(v[0].u, 0.1f);
    EXPECT_FLOAT_EQ(v[4].v, 0.6f);
    EXPECT_FLOAT_EQ(v[0].x, -3.5f);
    EXPECT_FLOAT_EQ(v[4].y, 4.5f);
    EXPECT_EQ(v[0].color, 0x11223344u);
}

TEST_F(RendererCommonTest, SourceRectanglesFollowAtlasRotation)
{
    // Rotated corners: the image's top-left lies at the region's top-right.
    const Vector2 corners[4] = {{0.5f, 0}, {0.5f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0}};
    Vector2 out[4];
    // The image's x axis runs down the region from corner 0 to corner 1, so taking the left half
    // moves the right-hand corners halfway: out[1] = (0.5, 0 + 0.5 * 0.25) and out[2] = (0.25,
    // 0.125), halfway from corner 3 to corner 2.
    RendererCommon::MapSourceRect(corners, FRect(0, 0, 0.5f, 1), out);  // left half
    EXPECT_FLOAT_EQ(out[0].x, 0.5f);
    EXPECT_FLOAT_EQ(out[0].y, 0.0f);
    EXPECT_FLOAT_EQ(out[1].x, 0.5f);
    EXPECT_FLOAT_EQ(out[1].y, 0.125f);
    EXPECT_FLOAT_EQ(out[2].x, 0.25f);
    EXPECT_FLOAT_EQ(out[2].y, 0.125f);
}

TEST_F(RendererCommonTest, ProjectionsAndTheirRestoration)
{
    renderer->SetViewport(0, 0, 800, 600);
    const Matrix4x4 ortho = renderer->GetDefault2DProjection();
    // Game point (0, 0) lands top-left, (800, 600) bottom-right of the viewport.
    auto project = [&](float x, float y) {
        // Reads m[0], m[4], m[12] for x and m[1], m[5], m[13] for y, taking z as 0.
        return Vector2(x * ortho.m[0] + y * ortho.m[4] + ortho.m[12],
                       x * ortho.m[1] + y * ortho.m[5] + ortho.m[13]);
    };
    EXPECT_EQ(project(0, 0), Vector2(-1, 1));
    EXPECT_EQ(project(800, 600), Vector2(1, -1));

    // A viewport of zero size keeps the previous projection.
    renderer->UpdateOrthoProjection(0, 600);
    // memcmp compares the whole array bit for bit.
    EXPECT_EQ(std::memcmp(renderer->GetDefault2DProjection().m, ortho.m, sizeof ortho.m), 0);

    // The caller's own projection lasts until the next 2-D draw.
    Matrix4x4 own;
    own.m[0] = 5;
    // This first FillRect makes the default projection current, so the counts below measure only
    // what follows once the caller's matrix replaces it.
    renderer->FillRect(0, 0, 1, 1, 0xFFFFFFFF);
    renderer->SetProjectionMatrix(own);
    EXPECT_EQ(renderer->GetProjectionKind(), 0);
    const int sends = renderer->projectionSends;
    renderer->FillRect(0, 0, 1, 1, 0xFFFFFFFF);
    // Kind 0 marks the caller's matrix; the next 2-D draw sends the default once and sets kind 1,
    // and a further draw sends nothing.
    EXPECT_EQ(renderer->projectionSends, sends + 1);
    EXPECT_EQ(renderer->GetProjectionKind(), 1);
    EXPECT_EQ(renderer->GetProjectionMatrix().m[0], ortho.m[0]);
    renderer->FillRect(0, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(renderer->projectionSends, sends + 1);

    Matrix4x4 perspective;
    EXPECT_TRUE(RendererCommon::MakePerspectiveProjection(perspective, 45.0f, 4.0f / 3.0f, 0, 1));
    EXPECT_EQ(perspective.m[11], 1.0f);
    EXPECT_EQ(perspective.m[15], 0.0f);
    Matrix4x4 untouched;
    // A zero field of view or equal near and far planes fail and leave the matrix as it was, still
    // 1 at m[0].
    EXPECT_FALSE(RendererCommon::MakePerspectiveProjection(untouched, 0.0f, 1.0f, 0, 1));
    EXPECT_FALSE(RendererCommon::MakePerspectiveProjection(untouched, 45.0f, 1.0f, 1, 1));
    EXPECT_EQ(untouched.m[0], 1.0f);
}

TEST_F(RendererCommonTest, ClipRectangleTurnsClippingOnOnlyInsideTheApplication)
{
    struct Case {
        FRect rect;
        bool clipping;
    };
    const Case cases[] = {
        {{0.4f, 0.9f, 1024.5f, 768.0f}, false},  // truncates to the whole area
        {{0, 0, 1023, 768}, true},
        {{0, 0, 1024, 768}, false},
        {{-0.5f, 0, 1024, 768.9f}, false},
        {{0, 0, 1e20f, 768}, true},
        {{10, 10, 20, 20}, true},
    };
    for (const Case& c : cases) {
        // Clipping turns on unless the rectangle, each value truncated toward zero, equals the
        // whole 1024 x 768 area: 0.4, 0.9 and 1024.5 become 0, 0 and 1024, and -0.5 and 768.9
        // become 0 and 768, so both count as whole, while widths of 1023 or 1e20 clip.
        renderer->SetClipRect(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_EQ(renderer->IsClipping(), c.clipping) << c.rect.x << "," << c.rect.width;
        // GetClipRect returns the values as given, not truncated.
        EXPECT_EQ(renderer->GetClipRect(), c.rect);
    }
    // Reset restores the full area and turns clipping off.
    renderer->ResetClipRect();
    EXPECT_FALSE(renderer->IsClipping());
    EXPECT_EQ(renderer->GetClipRect(), FRect(0, 0, 1024, 768));
}

TEST_F(RendererCommonTest, LinesAndOutlinesFillBothColourWords)
{
    renderer->DrawLine(1, 2, 3, 4, 0xAA112233);
    ASSERT_EQ(renderer->lines.size(), 1u);
    const auto& line = renderer->lines[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[1].x, 3.0f);
    EXPECT_EQ(line[1].y, 4.0f);
    EXPECT_EQ(line[0].color, 0xAA112233u);
    // Reading colorRGBA byte by byte shows its memory order: 0xAA112233 becomes 11, 22, 33, AA,
    // alpha last.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&line[0].colorRGBA);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x33);
    EXPECT_EQ(bytes[3], 0xAA);

    renderer->DrawRect(10, 20, 30, 40, 0xFFFFFFFF);
    // The outline is four separate two-point segments, with right edge 10 + 30 = 40 and bottom 20
    // + 40 = 60.
    ASSERT_EQ(renderer->lines[1].size(), 8u);
    const float expected[8][2] = {{10, 20}, {40, 20}, {40, 20}, {40, 60},
                                  {40, 60}, {10, 60}, {10, 60}, {10, 20}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(renderer->lines[1][i].x, expected[i][0]);
        EXPECT_EQ(renderer->lines[1][i].y, expected[i][1]);
    }
    // Centred on the translation: 100 - 10/2 = 95 and 100 - 4/2 = 98.
    renderer->DrawRectTransformed(Matrix3x3::Translation(100, 100), 10, 4, 0xFFFFFFFF);
    EXPECT_EQ(renderer->lines[2][0].x, 95.0f);
    EXPECT_EQ(renderer->lines[2][0].y, 98.0f);
}

TEST_F(RendererCommonTest, MaterialsApplyThemselvesAndSubmitTheirStages)
{
    FakeImage image(16, 8);
    image.SetSource("nowhere/none.png", "");  // one stage
    // Drawing a material applies the image once and submits with its stage count.
    renderer->DrawMaterial(&image, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(image.applyCount, 1);
    EXPECT_EQ(renderer->calls.back(), "SubmitMaterial(1)");
    renderer->DrawMaterialTransformed(&image, Matrix3x3(), 0xFFFFFFFF);
    EXPECT_EQ(renderer->calls.back(), "SubmitMaterialTransformed(1)");
}

TEST_F(RendererCommonTest, FrameStatisticsCountEachTextureOncePerFrame)
{
    // Texture sizes of 1000 and 300 bytes; a and b share one texture.
    auto shared = std::make_shared<FakeTexture>(64, 64, 1000);
    auto own = std::make_shared<FakeTexture>(32, 32, 300);
    FakeImage a(8, 8), b(8, 8), c(8, 8);
    a.texture = shared;
    b.texture = shared;
    c.texture = own;
    renderer->BeginFrame();
    renderer->ResetFrameStatistics();
    for (FakeImage* image : {&a, &b, &c, &a})
        renderer->DrawImage(image, 0, 0, 0xFFFFFFFF);
    // a, b and a again draw the shared texture three times but its 1000 bytes count once, plus 300
    // for c's own; a texture drawn through two images counts as one atlas.
    EXPECT_EQ(renderer->GetFrameTextureBytes(), 1300);
    EXPECT_EQ(renderer->GetFrameAtlasCount(), 1);  // the texture two images share

    renderer->BeginFrame();
    // After a new frame and reset only c's 300 bytes count, and a texture used by one image is no
    // atlas.
    renderer->ResetFrameStatistics();
    renderer->DrawImage(&c, 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(renderer->GetFrameTextureBytes(), 300);
    EXPECT_EQ(renderer->GetFrameAtlasCount(), 0);
}

TEST_F(RendererCommonTest, DebugGridDrawsCubeAndFloor)
{
    renderer->DrawDebugGrid3D();
    // Thirteen line lists: twelve come before the floor list at index 12, whose 512 points start
    // again at (-512, -512) at index 256 and run to x = 512 at index 257.
    ASSERT_EQ(renderer->lines3D.size(), 13u);
    EXPECT_EQ(renderer->lines3D[12].size(), 512u);
    EXPECT_EQ(renderer->lines3D[12][0].x, -512.0f);
    EXPECT_EQ(renderer->lines3D[12][0].z, -512.0f);
    EXPECT_EQ(renderer->lines3D[12][0].color, 0xFF0000A0u);
    EXPECT_EQ(renderer->lines3D[12][256].x, -512.0f);
    EXPECT_EQ(renderer->lines3D[12][256].z, -512.0f);
    EXPECT_EQ(renderer->lines3D[12][257].x, 512.0f);
    EXPECT_EQ(renderer->calls.front(), "PushWorldMatrix");
    EXPECT_EQ(renderer->calls.back(), "PopWorldMatrix");
}
