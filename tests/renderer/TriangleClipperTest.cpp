#include <gtest/gtest.h>

#include "RecordingRenderer.h"

using namespace RendererTest;

namespace {

TexturedVertex V(float x, float y, float u = 0.0f, float v = 0.0f, uint32_t color = 0xFFFFFFFF)
{
    TexturedVertex t;
    t.x = x;
    t.y = y;
    t.u = u;
    t.v = v;
    t.SetColor(color);
    return t;
}

// Two triangles: top-left, top-right, bottom-left and top-right, bottom-right,
// bottom-left; u runs 0 to 1 from left to right.
std::vector<TexturedVertex> QuadTris(float x0, float y0, float x1, float y1, uint32_t left = 0xFFFFFFFF,
                                 uint32_t right = 0xFFFFFFFF)
{
    const TexturedVertex tl = V(x0, y0, 0, 0, left), tr = V(x1, y0, 1, 0, right),
                         br = V(x1, y1, 1, 1, right), bl = V(x0, y1, 0, 1, left);
    return {tl, tr, bl, tr, br, bl};
}

class TriangleClipperTest : public ::testing::Test {
protected:
    void SetUp() override { renderer->SetClipRect(10, 10, 80, 80); }  // x, y 10..90

    bool Clip(const std::vector<TexturedVertex>& in)
    {
        return renderer->ClipTriangles(in.data(), static_cast<int>(in.size() / 3), out);
    }

    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
    TestHost host{renderer, 100, 100};
    std::vector<TexturedVertex> out;
};

}  // namespace

TEST_F(TriangleClipperTest, BatchInsideComesBackUnchanged)
{
    const auto in = QuadTris(20, 20, 80, 80);
    EXPECT_FALSE(Clip(in));
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].x, in[i].x);
        EXPECT_EQ(out[i].y, in[i].y);
        EXPECT_EQ(out[i].u, in[i].u);
    }
}

TEST_F(TriangleClipperTest, BatchOutsideComesBackEmpty)
{
    EXPECT_TRUE(Clip(QuadTris(0, 20, 9.5f, 80)));  // wholly left of x = 10
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Clip(QuadTris(20, 95, 80, 120)));  // wholly below
    EXPECT_TRUE(out.empty());
    // A batch lying exactly on one side's line has nothing inside either.
    EXPECT_TRUE(Clip({V(10, 20), V(10, 50), V(10, 80)}));
    EXPECT_TRUE(out.empty());
}

TEST_F(TriangleClipperTest, StraddlingQuadIsCutIntoThreeTriangles)
{
    // The right half reaches past x = 90: the first triangle (one corner out)
    // becomes two, the second (two corners out) one.
    EXPECT_TRUE(Clip(QuadTris(50, 20, 110, 60)));
    ASSERT_EQ(out.size(), 9u);
    for (const TexturedVertex& v : out) {
        EXPECT_LE(v.x, 90.0f + 1e-4f);
        // u stays linear along x across the cut.
        EXPECT_NEAR(v.u, (v.x - 50.0f) / 60.0f, 1e-5f);
        EXPECT_EQ(v.z, 0.0f);
    }
    // The cut points lie exactly on the side.
    int onSide = 0;
    for (const TexturedVertex& v : out)
        onSide += std::abs(v.x - 90.0f) < 1e-4f;
    EXPECT_GE(onSide, 3);
}

TEST_F(TriangleClipperTest, CutsEveryOutsideSide)
{
    // A quad larger than the rectangle on all four sides is cut down to it.
    EXPECT_TRUE(Clip(QuadTris(0, 0, 100, 100)));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.size() % 3, 0u);
    float area = 0.0f;
    for (size_t i = 0; i < out.size(); i += 3) {
        const TexturedVertex &a = out[i], &b = out[i + 1], &c = out[i + 2];
        for (const TexturedVertex* v : {&a, &b, &c}) {
            EXPECT_GE(v->x, 10.0f - 1e-3f);
            EXPECT_LE(v->x, 90.0f + 1e-3f);
            EXPECT_GE(v->y, 10.0f - 1e-3f);
            EXPECT_LE(v->y, 90.0f + 1e-3f);
        }
        // Winding kept: every triangle turns the same way as the input's.
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(cross, 0.0f);
        area += cross / 2.0f;
    }
    EXPECT_NEAR(area, 80.0f * 80.0f, 0.5f);
}

TEST_F(TriangleClipperTest, VertexNearASideCountsAsOnIt)
{
    // B lies within 0.01 of x = 90: the edge from B to the outside corner C is not
    // cut, and B is kept as it is; only C-A is cut.
    EXPECT_TRUE(Clip({V(50, 20), V(90.005f, 20), V(120, 60)}));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].x, 50.0f);
    EXPECT_EQ(out[1].x, 90.005f);
    EXPECT_NEAR(out[2].x, 90.0f, 1e-4f);
}

TEST_F(TriangleClipperTest, TriangleTouchingASideFromOutsideIsDropped)
{
    // In a batch that also has geometry inside, a triangle whose only contact with
    // the rectangle is a corner on its side lies wholly outside and is not drawn.
    auto in = QuadTris(20, 20, 60, 60);
    for (const TexturedVertex& v : {V(90, 20), V(120, 20), V(120, 40)})
        in.push_back(v);
    EXPECT_TRUE(Clip(in));
    ASSERT_EQ(out.size(), 6u);
    for (const TexturedVertex& v : out)
        EXPECT_LE(v.x, 60.0f);
}

TEST_F(TriangleClipperTest, ColoursAreInterpolatedBytewiseAndTruncated)
{
    // Halfway between an opaque white left side and a transparent black right side.
    EXPECT_TRUE(Clip(QuadTris(50, 20, 130, 60, 0xFFFFFFFF, 0x00000000)));
    bool found = false;
    for (const TexturedVertex& v : out) {
        if (std::abs(v.x - 90.0f) < 1e-4f) {
            EXPECT_EQ(v.color, 0x7F7F7F7Fu);
            EXPECT_EQ(v.colorRGBA, 0x7F7F7F7Fu);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    uint8_t a[4] = {255, 0, 10, 200}, b[4] = {0, 255, 10, 100}, o[4];
    Engine::LerpColorBytes(a, b, o, 0.5f);
    EXPECT_EQ(o[0], 127);
    EXPECT_EQ(o[1], 127);
    EXPECT_EQ(o[2], 10);
    EXPECT_EQ(o[3], 150);
}

TEST_F(TriangleClipperTest, ClipEdgeIntersection)
{
    const Engine::ClipEdge top(Engine::Vector2(0, 10), Engine::Vector2(1, 10));
    EXPECT_FLOAT_EQ(top.mNormal.y, 1.0f);
    EXPECT_FLOAT_EQ(top.mDistance, -10.0f);
    float t = -1.0f;
    EXPECT_TRUE(top.Intersect(Engine::Vector2(0, 0), Engine::Vector2(0, 40), &t));
    EXPECT_FLOAT_EQ(t, 0.25f);
    // Parallel: t = 0 and false.
    EXPECT_FALSE(top.Intersect(Engine::Vector2(0, 0), Engine::Vector2(5, 0), &t));
    EXPECT_EQ(t, 0.0f);
}

TEST_F(TriangleClipperTest, SubmissionRuleUnderClipping)
{
    std::vector<TexturedVertex> seven(7, V(20, 20));
    renderer->SubmitTriangles(seven.data(), 7);
    EXPECT_TRUE(renderer->draws.empty());  // not whole triangles

    auto outside = QuadTris(0, 0, 5, 5);
    renderer->SubmitTriangles(outside.data(), 6);
    EXPECT_TRUE(renderer->draws.empty());  // clipped away: no draw at all

    auto straddling = QuadTris(50, 20, 110, 60);
    renderer->SubmitTriangles(straddling.data(), 6);
    ASSERT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(renderer->draws[0].vertices.size(), 9u);
    EXPECT_TRUE(renderer->draws[0].clipped);

    // With clipping off the vertices go out as they are.
    renderer->ResetClipRect();
    renderer->draws.clear();
    renderer->SubmitTriangles(seven.data(), 7);
    ASSERT_EQ(renderer->draws.size(), 1u);
    EXPECT_EQ(renderer->draws[0].vertices.size(), 7u);
    EXPECT_FALSE(renderer->draws[0].clipped);
}
