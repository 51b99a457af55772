/*
 * These tests drive WinCursorManager through fakes to check which cursor it puts up each frame: a
 * system arrow or I-beam, a built-in hand, a colour cursor built from a game image, or nothing
 * while a too-large image is drawn as a software cursor. FakeImage supplies pixels and a resource
 * record, ActivityApp and PointerInput let a test set activity and whether the pointer is inside
 * the window, and a 1024 x 768 WinZoomManager supplies the mouse position. SetUp registers these
 * in the TestSystem before the built-in cursors are made, and TearDown puts the platform's display
 * counter back to zero. Results are read from the platform layer: current cursor, shown state,
 * display counter and live cursor count.
 */
#include "engine/app/WinCursorManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/ZoomManager.h"
#include "platform/Cursor.h"

using Engine::ICursorManager;
using Engine::WinCursorManager;
using Platform::SystemCursorKind;

namespace {

// An image of given pixels, as the resource manager would hand one out.
class FakeImage : public Engine::Image {
public:
    // Cel size equals image size, so the image is one cel; the record is a member, so the resource
    // pointer handed to SetResource lives as long as the image.
    FakeImage(int width, int height, std::uint32_t fill = 0xFF102030u)
        : mPixels(static_cast<std::size_t>(width) * height, fill)
    {
        mWidth = width;
        mHeight = height;
        mRecord.mCelWidth = static_cast<float>(width);
        mRecord.mCelHeight = static_cast<float>(height);
        SetResource(&mRecord);
    }

    void Reset() override {}
    bool Apply(int) override { return true; }
    bool LoadFromFile(const std::string&, const std::string&) override { return false; }
    bool CreateRenderTarget(int, int, int) override { return false; }
    bool CreateFromPixels(int, int, const std::uint32_t*) override { return false; }
    std::uint32_t* MapPixel(std::uint32_t* pixel) override { return pixel; }
    bool HasTexture() override { return true; }
    bool ReadPixelsRegion(int x, int y, int width, int height, std::uint32_t* out) override
    {
        // Only a read of the whole image succeeds; any other region returns false and copies
        // nothing.
        if (x != 0 || y != 0 || width != mWidth || height != mHeight)
            return false;
        std::copy(mPixels.begin(), mPixels.end(), out);
        return true;
    }

    // Tests edit the pixels and the record (hot spot, cel size, animation) after construction.
    std::vector<std::uint32_t> mPixels;
    ImageRes mRecord;
};

// The application's activity is the test's to set.
class ActivityApp : public AppTest::TestApp {
public:
    bool mIsActive = true;
    bool IsActive() override { return mIsActive; }
};

// Whether the cursor is inside the window is the test's to set.
class PointerInput : public Engine::InputManager {
public:
    bool mInside = true;
    // The point is ignored; only mInside decides.
    bool IsPointInWindow(const Engine::Vector2&) override { return mInside; }
};

class CursorManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        app = AppTest::MakeApp<ActivityApp>();
        system.mApplication = app;
        input = std::make_shared<PointerInput>();
        // The second and third arguments say whether a mouse and touch input are present, as the
        // parameterised test shows.
        input->Init(input, true, false);
        system.mInputManager = input;
        zoom = std::make_shared<Engine::WinZoomManager>();
        // Game and window share one size, so the mouse position set on the zoom manager reaches
        // the cursor unscaled.
        zoom->SetGameSize(1024, 768);
        zoom->SetWindowSize(1024, 768, false);
        zoom->Reset();
        system.mZoomManager = zoom;
        // Built-in cursors exist before each test; the hand is built-in cursor 0.
        cursors.CreateBuiltinCursors();
    }

    void TearDown() override
    {
        // Leave the platform's display counter as a fresh program has it.
        while (Platform::GetCursorDisplayCount() < 0)
            Platform::ShowCursor(true);
        while (Platform::GetCursorDisplayCount() > 0)
            Platform::ShowCursor(false);
    }

    AppTest::TestSystem system;
    std::shared_ptr<ActivityApp> app;
    std::shared_ptr<PointerInput> input;
    std::shared_ptr<Engine::WinZoomManager> zoom;
    WinCursorManager cursors;
    FakeImage small{32, 32};  // fits the system cursor size: a real colour cursor
    FakeImage large{48, 48};  // too big: drawn as the software cursor
};

// One row per scenario; the field order matches the ChoiceCase rows below.
struct ChoiceCase {
    const char* name;
    bool appActive;
    bool inside;
    bool gameCursors;
    bool enabled;
    int touchMode;
    bool mousePresent;
    int index;
    const char* imageAtIndex;  // "", "small" or "large"
    const char* shows;         // "arrow", "ibeam", "hand", "color", "none"
    bool visible;
    bool software;
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

class CursorChoice : public CursorManagerTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(CursorChoice, ManagerChoosesBetweenSystemGameAndSoftwareCursor)
{
    const ChoiceCase& c = GetParam();
    app->mIsActive = c.appActive;
    input->mInside = c.inside;
    // Any non-zero touch mode also reports touch input as present.
    input->Init(input, c.mousePresent, c.touchMode != 0);
    input->SetTouchMode(c.touchMode);
    std::string image = c.imageAtIndex;
    if (image == "small")
        cursors.SetCursorImage(c.index, &small);
    else if (image == "large")
        cursors.SetCursorImage(c.index, &large);
    cursors.SetEnabled(c.enabled);
    cursors.SetUseGameCursors(c.gameCursors);
    cursors.SetCursorIndex(c.index);

    // Several frames must leave the same choice, and repeated updates must not walk the display
    // counter away.
    for (int frame = 0; frame < 3; ++frame)
        cursors.Update(1.0f / 60.0f);

    std::string shows = c.shows;
    Platform::CursorHandle expected = nullptr;
    if (shows == "arrow")
        expected = Platform::LoadSystemCursor(SystemCursorKind::Arrow);
    else if (shows == "ibeam")
        expected = Platform::LoadSystemCursor(SystemCursorKind::IBeam);
    else if (shows == "hand")
        expected = cursors.GetBuiltinCursor(0);
    else if (shows == "color")
        expected = cursors.GetColorCursor(c.index);
    // Hidden cases leave expected null and check only the shown state.
    if (c.visible) {
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(Platform::GetCurrentCursor(), expected);
    }
    EXPECT_EQ(Platform::IsCursorShown(), c.visible);
    EXPECT_EQ(cursors.NeedsSoftwareCursor(), c.software);
    // The manager's own flag must agree with the platform rule that a cursor shows at a count of
    // zero or more.
    EXPECT_EQ(cursors.IsSystemCursorVisible(), Platform::GetCursorDisplayCount() >= 0);
}

// An inactive app or an outside pointer gets the arrow, though a large image still needs the
// software cursor; with game cursors off, index 3 gives the I-beam and index 1 the hand; index 11
// has no kind and hides; touch mode 3 with a mouse keeps the system kinds, and without a mouse
// hides.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorChoice,
    testing::Values(
        ChoiceCase{"inactive_shows_arrow", false, true, true, true, 0, true, 3, "small", "arrow", true, false},
        ChoiceCase{"outside_shows_arrow", true, false, true, true, 0, true, 0, "large", "arrow", true, true},
        ChoiceCase{"small_image_hardware", true, true, true, true, 0, true, 0, "small", "color", true, false},
        ChoiceCase{"large_image_software", true, true, true, true, 0, true, 0, "large", "none", false, true},
        ChoiceCase{"game_cursors_off_text", true, true, false, true, 0, true, 3, "small", "ibeam", true, false},
        ChoiceCase{"game_cursors_off_hand", true, true, false, true, 0, true, 1, "", "hand", true, false},
        ChoiceCase{"no_image_system_kind", true, true, true, true, 0, true, 3, "", "ibeam", true, false},
        ChoiceCase{"disabled_hides", true, true, true, false, 0, true, 0, "small", "none", false, false},
        ChoiceCase{"no_cursor_kind", true, true, false, true, 0, true, 11, "", "none", false, false},
        ChoiceCase{"touch_and_mouse_system_kinds", true, true, true, true, 3, true, 3, "small", "ibeam", true,
                   false},
        ChoiceCase{"touch_only_hidden", true, true, true, true, 3, false, 0, "small", "none", false, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Whatever one frame or a thousand repeat, the counter ends at 0 while shown and -1 while hidden,
// and alternating frames stay within that range.
TEST_F(CursorManagerTest, DisplayCounterStaysBoundedWhateverEachFrameShows)
{
    cursors.SetCursorImage(0, &large);
    cursors.SetCursorImage(3, &small);
    cursors.SetCursorIndex(3);
    for (int frame = 0; frame < 1000; ++frame)
        cursors.Update(0.016f);  // a system (colour) cursor shown on every frame
    EXPECT_EQ(Platform::GetCursorDisplayCount(), 0);
    cursors.SetCursorIndex(0);
    for (int frame = 0; frame < 1000; ++frame)
        cursors.Update(0.016f);  // hidden for the software cursor on every frame
    EXPECT_EQ(Platform::GetCursorDisplayCount(), -1);
    for (int frame = 0; frame < 200; ++frame) {
        input->mInside = frame % 2 == 0;  // in and out of the window: arrow, then hidden
        cursors.Update(0.016f);
        EXPECT_GE(Platform::GetCursorDisplayCount(), -1);
        EXPECT_LE(Platform::GetCursorDisplayCount(), 0);
    }
}

// A pixel of alpha 61 becomes fully opaque while one of alpha 60 or less becomes transparent.
TEST_F(CursorManagerTest, ColourCursorTakesOpaquePixelsAboveAlpha60)
{
    FakeImage image(2, 2);
    image.mPixels = {0x3D112233u, 0x3C445566u, 0xFF778899u, 0x00FFFFFFu};  // alpha 61, 60, 255, 0
    image.mRecord.mHotSpotX = 1;  // moves the hot spot down
    image.mRecord.mHotSpotY = 0;
    // Slot 5 gets a colour cursor built from image and a system colour cursor built from small.
    cursors.SetCursorImages(5, &image, &small);
    Platform::CursorHandle cursor = cursors.GetColorCursor(5);
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursors.GetSystemColorCursor(5), nullptr);
    int w = 0, h = 0, hx = 0, hy = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(Platform::GetColorCursorInfo(cursor, w, h, hx, hy, pixels));
    // The cursor is 32 x 32 even for a 2 x 2 image; pixels past the image are transparent.
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(hx, 1);  // cel centre (1, 1), moved by ("HotSpotY", "HotSpotX") = (0, 1)
    EXPECT_EQ(hy, 2);
    EXPECT_EQ(pixels[0], 0xFF112233u);
    EXPECT_EQ(pixels[1] >> 24, 0u);
    // Rows are 32 wide, so index 32 is row 1, column 0, the image's third pixel.
    EXPECT_EQ(pixels[32], 0xFF778899u);
    EXPECT_EQ(pixels[33] >> 24, 0u);
    EXPECT_EQ(pixels[2] >> 24, 0u);  // outside the image

    // Setting the slot again replaces both cursors; a too-large image gets none.
    int live = Platform::LiveCursorCount();
    // A too-large image and a null system image free both old cursors, dropping the live count by
    // two.
    cursors.SetCursorImages(5, &large, nullptr);
    EXPECT_EQ(cursors.GetColorCursor(5), nullptr);
    EXPECT_EQ(cursors.GetSystemColorCursor(5), nullptr);
    EXPECT_EQ(Platform::LiveCursorCount(), live - 2);

    FakeImage empty(0, 0);
    // An image of zero size builds no cursor.
    EXPECT_EQ(WinCursorManager::BuildColorCursor(&empty, 0, 0), nullptr);
}

TEST_F(CursorManagerTest, SystemCursorImagesReplaceTheirKind)
{
    // Only a system image is given; with game cursors off, index 3, the I-beam kind, shows that
    // image instead.
    cursors.SetCursorImages(3, nullptr, &small);
    cursors.SetUseGameCursors(false);
    cursors.SetCursorIndex(3);
    cursors.Update(0.0f);
    EXPECT_EQ(Platform::GetCurrentCursor(), cursors.GetSystemColorCursor(3));
    EXPECT_TRUE(Platform::IsCursorShown());
}

TEST_F(CursorManagerTest, IndexOutsideTheTableIsAProgrammingError)
{
    // The table holds slots 0 to 19; anything outside throws, while 19 is accepted.
    EXPECT_THROW(cursors.SetCursorImages(20, &small, nullptr), std::out_of_range);
    EXPECT_THROW(cursors.SetCursorImage(-1, &small), std::out_of_range);
    EXPECT_TRUE(cursors.SetCursorImage(19, &small));
}

TEST_F(CursorManagerTest, BuiltinCursorsAreMadeOnceAndDestroyed)
{
    int live = Platform::LiveCursorCount();
    // Remaking frees the old pair first, so the live count is unchanged; destroying drops it by
    // the two built-ins.
    cursors.CreateBuiltinCursors();  // again: the old ones go first
    EXPECT_EQ(Platform::LiveCursorCount(), live);
    ASSERT_NE(cursors.GetBuiltinCursor(0), nullptr);
    ASSERT_NE(cursors.GetBuiltinCursor(1), nullptr);
    cursors.DestroyBuiltinCursors();
    EXPECT_EQ(Platform::LiveCursorCount(), live - 2);
    EXPECT_EQ(cursors.GetBuiltinCursor(0), nullptr);
}

// Records the image draws that reach it.
class RecordingGraphics : public Engine::Graphics {
public:
    struct Draw {
        Engine::Image* image;
        Engine::Matrix3x3 transform;
        Engine::ImageDrawParams params;
    };
    std::vector<Draw> draws;

    // Only this draw call is recorded; other draws through the base class are not.
    void DrawImageExTransformed(Engine::Image* image, const Engine::Matrix3x3& m,
                                const Engine::ImageDrawParams& p) override
    {
        draws.push_back({image, m, p});
    }
};

TEST_F(CursorManagerTest, SoftwareCursorIsDrawnAtTheMouseLessTheHotSpot)
{
    large.mRecord.mHotSpotX = 5;
    large.mRecord.mHotSpotY = 3;
    cursors.SetCursorImage(0, &large);
    cursors.SetCursorIndex(0);
    zoom->SetMousePos(100.0f, 200.0f);

    RecordingGraphics graphics;
    // Filtering on and a non-white colour show that drawing leaves filtering off, the colour white
    // and wrap mode 1.
    graphics.SetFiltering(true);
    graphics.SetColor(Engine::Color(1, 2, 3, 4));
    cursors.DrawSoftwareCursor(graphics);
    ASSERT_EQ(graphics.draws.size(), 1u);
    const auto& draw = graphics.draws[0];
    EXPECT_EQ(draw.image, &large);
    // Translation takes mHotSpotY from x and mHotSpotX from y: 100 - 3 = 97 and 200 - 5 = 195.
    EXPECT_FLOAT_EQ(draw.transform.GetTranslation().x, 97.0f);
    EXPECT_FLOAT_EQ(draw.transform.GetTranslation().y, 195.0f);
    EXPECT_EQ(draw.params.mFlags, 0x0B);
    EXPECT_FLOAT_EQ(draw.params.mWidth, 48.0f);
    // A single-cel image is drawn whole as its source.
    EXPECT_EQ(draw.params.mSource, Engine::FRect(0, 0, 48, 48));
    EXPECT_FALSE(graphics.mFiltering);
    EXPECT_EQ(graphics.GetColor().ToARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(graphics.mWrapMode, 1);

    // A cursor with a colour cursor needs no drawing.
    cursors.SetCursorImage(0, &small);
    cursors.DrawSoftwareCursor(graphics);
    EXPECT_EQ(graphics.draws.size(), 1u);
}

TEST_F(CursorManagerTest, AnimatedSoftwareCursorShowsTheCelOfTheAnimationTime)
{
    FakeImage sheet(96, 64);  // 3 columns x 2 rows of 32 x 32 cels
    sheet.mRecord.mCelWidth = 32;
    sheet.mRecord.mCelHeight = 32;
    sheet.mRecord.mAnimInfo.mType = Engine::ImageAnimInfo::kLoop;
    sheet.mRecord.mAnimInfo.mFrameDelay = 10;
    sheet.mRecord.mAnimInfo.mFrameCount = 6;
    sheet.mRecord.mAnimInfo.mTotalTime = 60;
    cursors.SetCursorImage(0, &sheet);  // too big for a colour cursor
    cursors.SetCursorIndex(0);
    cursors.Update(0.45f);  // 45 hundredths: frame 4, the middle cel of the second row

    RecordingGraphics graphics;
    cursors.DrawSoftwareCursor(graphics);
    ASSERT_EQ(graphics.draws.size(), 1u);
    // Frame 4 in three columns is column 4 mod 3 = 1, row 4 / 3 = 1, giving origin (32, 32).
    EXPECT_EQ(graphics.draws[0].params.mSource, Engine::FRect(32, 32, 32, 32));
    EXPECT_FLOAT_EQ(graphics.draws[0].params.mWidth, 32.0f);

    // A cel wider than the image: the first cel, no division by zero.
    sheet.mRecord.mCelWidth = 200;
    graphics.draws.clear();
    cursors.DrawSoftwareCursor(graphics);
    ASSERT_EQ(graphics.draws.size(), 1u);
    // The source keeps the 200-wide cel but starts at the origin.
    EXPECT_EQ(graphics.draws[0].params.mSource, Engine::FRect(0, 0, 200, 32));
}

}  // namespace
