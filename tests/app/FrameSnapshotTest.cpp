// The kept copy of the last frame that the full-screen window paints when it is
// exposed: where it goes in the window, and when nothing is painted at all.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/WinMainLoop.h"
#include "tests/app/AppTestSupport.h"
#include "tests/renderer/RecordingRenderer.h"

namespace {

using AppTest::TestSystem;
using Engine::TRect;
using Engine::WinMainLoop;

TEST(FrameSnapshot, TheFrameKeepsItsAspectCentredInTheWindow)
{
    struct Case {
        const char* name;
        int clientWidth, clientHeight, pictureWidth, pictureHeight;
        TRect<int> expected;
    };
    const Case cases[] = {
        {"a wider window: bars left and right", 1920, 1080, 1024, 768, {240, 0, 1440, 1080}},
        {"a taller window: bars above and below", 1024, 1024, 1024, 768, {0, 128, 1024, 768}},
        {"the same aspect: the whole window", 2048, 1536, 1024, 768, {0, 0, 2048, 1536}},
        // Odd sizes: the stretched side is truncated, and so is each half of the rest.
        {"odd, wider", 1001, 500, 1024, 768, {167, 0, 666, 500}},
        {"odd, taller", 999, 1000, 1024, 768, {0, 125, 999, 749}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinMainLoop::SnapshotRect(c.clientWidth, c.clientHeight, c.pictureWidth, c.pictureHeight),
                  c.expected)
            << c.name;
    }
}

// A recording renderer that answers the renderer type it is given.
class TypedRenderer : public RendererTest::RecordingRenderer {
public:
    explicit TypedRenderer(int type) : mType(type) {}
    int GetRendererType() override { return mType; }
    int mType;
};

// The application with a back render target to copy from (8 x 4 pixels at first).
class FramedApp : public AppTest::TestApp {
public:
    FramedApp() { UseBackRenderTarget(8, 4); }
    void UseBackRenderTarget(int width, int height)
    {
        auto target = std::make_shared<RendererTest::FakeImage>(width, height);
        target->pixels.assign(static_cast<std::size_t>(width * height), 0xFF336699u);
        mBackRenderTarget = target;
    }
};

// Access to the loop's mode for tests that run without a window.
class SnapshotLoop : public WinMainLoop {
public:
    using WinMainLoop::mWindowed;
};

class FrameSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system.MakeServices();
        app = AppTest::MakeApp<FramedApp>();
        system.mApplication = app;
    }

    // A fresh loop with a renderer of that type, full screen or not, after a capture:
    // the painted quads of a 1920 x 1080 window.
    std::vector<RendererTest::TriangleDraw> Paint(int rendererType, bool windowed)
    {
        loop = std::make_shared<SnapshotLoop>();
        system.mMainLoop = loop;
        auto renderer = std::make_shared<TypedRenderer>(rendererType);
        system.mRenderer = renderer;
        loop->EnableSnapshots();
        loop->mWindowed = windowed;
        loop->CaptureSnapshot();
        renderer->ClearLogs();
        loop->PaintSnapshot(1920, 1080);
        return renderer->draws;
    }

    TestSystem system;
    std::shared_ptr<FramedApp> app;
    std::shared_ptr<SnapshotLoop> loop;
};

TEST_F(FrameSnapshotTest, FullScreenWithDirect3DThePictureIsOneQuadOnItsRectangle)
{
    const std::vector<RendererTest::TriangleDraw> draws = Paint(Engine::ERendererType::Direct3D, false);
    EXPECT_TRUE(loop->HasSnapshot());
    ASSERT_EQ(draws.size(), 1u);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const Engine::TexturedVertex& v : draws[0].vertices) {
        left = std::min(left, v.x);
        top = std::min(top, v.y);
        right = std::max(right, v.x);
        bottom = std::max(bottom, v.y);
    }
    // 8 x 4 into 1920 x 1080: 1920 x 960, 60 pixels above and below.
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(top, 60.0f);
    EXPECT_EQ(right, 1920.0f);
    EXPECT_EQ(bottom, 1020.0f);
}

TEST_F(FrameSnapshotTest, NothingIsPaintedWindowedOrWithAnotherRenderer)
{
    struct Case {
        const char* name;
        int rendererType;
        bool windowed;
        bool kept;
    };
    const Case cases[] = {
        {"windowed", Engine::ERendererType::Direct3D, true, true},
        {"OpenGL", Engine::ERendererType::OpenGL, false, false},
        {"null", Engine::ERendererType::Null, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Paint(c.rendererType, c.windowed).empty()) << c.name;
        EXPECT_EQ(loop->HasSnapshot(), c.kept) << c.name;
    }
}

TEST_F(FrameSnapshotTest, NothingIsPaintedWithoutASnapshot)
{
    // A back render target whose width is no multiple of 4 gives no snapshot.
    app->UseBackRenderTarget(6, 4);
    EXPECT_TRUE(Paint(Engine::ERendererType::Direct3D, false).empty());
    EXPECT_FALSE(loop->HasSnapshot());
}

}  // namespace
