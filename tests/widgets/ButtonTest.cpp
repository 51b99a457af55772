// Push buttons: the bevelled frame and the state images with their offsets, what the
// listener hears, the hit map's threshold, and the extended button's handlers.

#include <algorithm>
#include <map>

#include "engine/resources/manager/ResourceManager.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/ButtonWidget.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

using WidgetTest::InputFixture;
using WidgetTest::Log;

// Images loaded by path take the size the test gave that path (and its pixels);
// paths reach the image in their canonical lower-case form.
class SizedImage : public RendererTest::FakeImage {
public:
    // The image keeps pointers to the renderer's two maps rather than copies, so each load reads
    // whatever the test has put in them by the time the button asks for its picture.
    explicit SizedImage(const std::map<std::string, std::pair<int, int>>* sizes,
                        const std::map<std::string, std::vector<uint32_t>>* pixelsByPath)
        : mSizes(sizes), mPixels(pixelsByPath)
    {
    }
    bool IsLoaded() override { return mLoaded; }
    // A path with no size entry fails and leaves the image unloaded. The second argument is
    // ignored.
    bool LoadFromFile(const std::string& path, const std::string&) override
    {
        auto it = mSizes->find(path);
        if (it == mSizes->end())
            return false;
        // Size and texture come from the same entry, so the width of a drawn quad is the width the
        // test gave that path; the state-image test uses this to tell its images apart.
        SetSize(it->second.first, it->second.second);
        texture = std::make_shared<RendererTest::FakeTexture>(it->second.first, it->second.second);
        ComputeTexCoords();
        // A path with a size but no pixel entry still loads and leaves the pixels as they were;
        // the blank hit-map case below relies on this.
        auto p = mPixels->find(path);
        if (p != mPixels->end())
            pixels = p->second;
        mLoaded = true;
        return true;
    }

private:
    const std::map<std::string, std::pair<int, int>>* mSizes;
    const std::map<std::string, std::vector<uint32_t>>* mPixels;
    bool mLoaded = false;
};

class ImageRenderer : public RendererTest::RecordingRenderer {
public:
    // Every image this renderer makes shares its maps, so filling `sizes` or `pixels` on the
    // fixture's renderer reaches each image made afterwards.
    std::shared_ptr<Engine::Image> CreateImage() override { return std::make_shared<SizedImage>(&sizes, &pixels); }
    std::map<std::string, std::pair<int, int>> sizes;
    std::map<std::string, std::vector<uint32_t>> pixels;
};

// Each overload logs a distinct name (Press, Press2, Press1), so a test's expected log shows which
// overload the button called and in what order relative to the other events.
class RecordingListener : public Engine::ButtonListener {
public:
    explicit RecordingListener(Log* log) : mLog(log) {}
    void ButtonPress(int id, int button, int count) override { Note("Press", {id, button, count}); }
    void ButtonPress(int id, int count) override { Note("Press2", {id, count}); }
    void ButtonPress(int id) override { Note("Press1", {id}); }
    void ButtonDepress(int id, int button) override { Note("Depress", {id, button}); }
    void ButtonDownTick(int id) override { Note("Tick", {id}); }
    void ButtonMouseEnter(int id) override { Note("Enter", {id}); }
    void ButtonMouseLeave(int id) override { Note("Leave", {id}); }
    void ButtonMouseMove(int id, int x, int y) override { Note("Move", {id, x, y}); }
    void ButtonMouseDrag(int id, int x, int y) override { Note("Drag", {id, x, y}); }

private:
    // Joins the name with the formatted arguments, so for example id 7, button 0 and count 1
    // become "Press(7,0,1)".
    void Note(const char* what, std::initializer_list<int> args)
    {
        mLog->push_back(what + WidgetTest::RecordingWidget::Args(args));
    }
    Log* mLog;
};

// One drawn quad: its colour and bounds.
struct Quad {
    uint32_t color;
    float left, top, right, bottom;
};

class ButtonTest : public InputFixture {
protected:
    // The renderer and resource manager go onto the system after the base setup, so buttons made
    // in a test load their images through `ImageRenderer`.
    void SetUp() override
    {
        InputFixture::SetUp();
        system.mRenderer = renderer;
        system.mResourceManager = std::make_shared<Engine::ResourceManager>();
    }

    // Every button made here has id 7, which is why 7 opens each logged event. The weak self
    // pointer is set before the button is sized or added.
    std::shared_ptr<Engine::ButtonWidget> MakeButton(float x, float y, float w, float h)
    {
        auto button = std::make_shared<Engine::ButtonWidget>(7, &listener);
        button->SetWeakSelf(button);
        button->Resize(x, y, w, h);
        return button;
    }

    // Both logs are cleared first, so only this widget's draw calls count. Translating by the
    // widget's position gives screen coordinates: a button at (10, 20) sized 100 by 30 yields a
    // face quad from 10 to 110 across and 20 to 50 down.
    std::vector<Quad> Drawn(Engine::Widget& widget)
    {
        renderer->ClearLogs();
        font.draws.clear();
        Engine::Graphics g;
        g.Translate(widget.GetX(), widget.GetY());
        widget.Draw(&g);
        std::vector<Quad> quads;
        for (const auto& draw : renderer->draws) {
            // The colour is taken from the first vertex; the bounds start at extreme values so the
            // first vertex replaces all four.
            Quad q{draw.vertices[0].color, 1e9f, 1e9f, -1e9f, -1e9f};
            for (const auto& v : draw.vertices) {
                q.left = std::min(q.left, v.x);
                q.top = std::min(q.top, v.y);
                q.right = std::max(q.right, v.x);
                q.bottom = std::max(q.bottom, v.y);
            }
            quads.push_back(q);
        }
        return quads;
    }

    // The renderer is shared with the host; the listener writes into the fixture's `log`, so
    // button events and handler output interleave in one list.
    std::shared_ptr<ImageRenderer> renderer = std::make_shared<ImageRenderer>();
    RendererTest::TestHost host{renderer};
    WidgetTest::StubFont font;
    RecordingListener listener{&log};
};

TEST_F(ButtonTest, FrameShowsItsBevelUpAndDownWithTheLabelCentredAndShifted)
{
    auto button = MakeButton(10, 20, 100, 30);
    button->SetFont(&font);
    button->SetLabel(L"Quit");
    AddTopLevel(button);

    const uint32_t face = 0xFFD4D4D4u, light = 0xFFFFFFFFu, dark = 0xFF000000u, medium = 0xFF848484u;
    auto colours = [](const std::vector<Quad>& quads) {
        std::vector<uint32_t> out;
        for (const Quad& q : quads)
            out.push_back(q.color);
        return out;
    };
    std::vector<Quad> up = Drawn(*button);
    // Up, the face comes first, then light top-left edges, dark bottom-right edges and medium
    // inner edges; pressed, light and dark swap.
    EXPECT_EQ(colours(up), (std::vector<uint32_t>{face, light, light, dark, dark, medium, medium}));
    ASSERT_EQ(up.size(), 7u);
    EXPECT_FLOAT_EQ(up[0].left, 10.0f);
    EXPECT_FLOAT_EQ(up[0].bottom, 50.0f);
    EXPECT_FLOAT_EQ(up[1].right, 10.0f + 99.0f);  // light top edge: w - 1 wide, 1 high
    EXPECT_FLOAT_EQ(up[1].bottom, 21.0f);
    ASSERT_EQ(font.draws.size(), 1u);
    // (100 - 40) / 2 across; (30 + 12 - 2 - 1) / 2 down.
    EXPECT_FLOAT_EQ(font.draws[0].x, 10.0f + 30.0f);
    EXPECT_FLOAT_EQ(font.draws[0].y, 20.0f + 19.5f);
    EXPECT_EQ(font.draws[0].color, 0xFF000000u);

    // Moving over the button first makes its Enter and Move events precede the press in the log.
    MoveTo(20, 30);
    Press(20, 30);
    ASSERT_TRUE(button->IsButtonDown());
    std::vector<Quad> down = Drawn(*button);
    EXPECT_EQ(colours(down), (std::vector<uint32_t>{face, dark, dark, light, light, medium, medium}));
    EXPECT_FLOAT_EQ(down[5].left, 11.0f);  // medium edges inside the top-left when down
    EXPECT_FLOAT_EQ(down[5].top, 21.0f);
    // Pressed, the label shifts one pixel each way: 10 + 30 + 1 = 41 and 20 + 19.5 + 1 = 40.5.
    EXPECT_FLOAT_EQ(font.draws[0].x, 41.0f);
    EXPECT_FLOAT_EQ(font.draws[0].y, 40.5f);

    // Dragged off it shows up again, and a release there reports no depress.
    MoveTo(300, 300);
    // Off the button, the held press shows as up; moving back over it shows it down again without
    // a new press.
    EXPECT_FALSE(button->IsButtonDown());
    EXPECT_EQ(colours(Drawn(*button))[1], light);
    MoveTo(20, 30);
    EXPECT_TRUE(button->IsButtonDown());
    MoveTo(300, 300);
    Release(300, 300);
    // A drag is reported while the pointer was over the button when it moved.
    EXPECT_EQ(log, (Log{"Enter(7)", "Move(7,10,10)", "Press(7,0,1)", "Drag(7,290,280)", "Leave(7)", "Enter(7)",
                        "Drag(7,290,280)", "Leave(7)"}));

    // Without a font the label uses none.
    auto plain = MakeButton(0, 0, 50, 20);
    // The label is set but the font cleared, so the frame's seven quads are drawn and the stub
    // font records nothing.
    plain->SetLabel(L"x");
    plain->SetFont(nullptr);
    EXPECT_EQ(Drawn(*plain).size(), 7u);
    EXPECT_TRUE(font.draws.empty());
}

TEST_F(ButtonTest, StateImagesWithTheirOffsetsAndCentring)
{
    // Each state's image has its own width, so the drawn quad tells which one it was.
    renderer->sizes = {{"n", {40, 20}}, {"o", {42, 20}}, {"d", {44, 20}}, {"x", {46, 20}}};
    auto button = MakeButton(10, 20, 100, 30);
    AddTopLevel(button);
    // Exactly one quad is expected per state; an empty draw yields a zeroed quad so the following
    // checks fail instead of indexing past the end.
    auto image = [&]() {
        std::vector<Quad> quads = Drawn(*button);
        EXPECT_EQ(quads.size(), 1u);
        return quads.empty() ? Quad{} : quads[0];
    };
    button->SetImages("N", "", "", "");
    Quad q = image();
    EXPECT_FLOAT_EQ(q.right - q.left, 40.0f);
    EXPECT_FLOAT_EQ(q.left, 10.0f);
    EXPECT_FLOAT_EQ(q.top, 20.0f);

    // Pressed without a down or an over image: the normal one, a pixel right and down.
    MoveTo(20, 30);
    Press(20, 30);
    q = image();
    EXPECT_FLOAT_EQ(q.right - q.left, 40.0f);
    EXPECT_FLOAT_EQ(q.left, 11.0f);
    EXPECT_FLOAT_EQ(q.top, 21.0f);
    // With an over image but no down image, a press shows the over image, still shifted one pixel.
    button->SetImages("N", "O", "", "");
    q = image();
    EXPECT_FLOAT_EQ(q.right - q.left, 42.0f);
    EXPECT_FLOAT_EQ(q.left, 11.0f);
    // A down image is drawn where it is, with no shift.
    button->SetImages("N", "O", "D", "");
    q = image();
    EXPECT_FLOAT_EQ(q.right - q.left, 44.0f);
    EXPECT_FLOAT_EQ(q.left, 10.0f);
    // The pointer stays at (20, 30), so after the release the button is hovered.
    Release(20, 30);

    // Hovered: the over image, unshifted; centred in the button when asked.
    q = image();
    EXPECT_FLOAT_EQ(q.right - q.left, 42.0f);
    EXPECT_FLOAT_EQ(q.left, 10.0f);
    button->SetCentreImage(true);
    q = image();
    // Centred: (100 - 42) / 2 = 29 across and (30 - 20) / 2 = 5 down.
    EXPECT_FLOAT_EQ(q.left, 10.0f + 29.0f);
    EXPECT_FLOAT_EQ(q.top, 20.0f + 5.0f);
    button->SetCentreImage(false);

    button->SetImages("N", "O", "D", "X");
    // Disabled, the fourth image wins although the pointer is still over the button.
    button->SetDisabled(true);
    q = image();
    EXPECT_FLOAT_EQ(q.right - q.left, 46.0f);

    // A source rectangle draws only that part.
    button->SetDisabled(false);
    // Moving away leaves the normal state, so the normal image's 10 by 8 source rectangle sets the
    // quad's size in place of the image's 40 by 20.
    MoveTo(500, 500);
    button->SetSourceRects(Engine::TRect<int>(5, 0, 10, 8), {}, {}, {});
    q = image();
    EXPECT_FLOAT_EQ(q.right - q.left, 10.0f);
    EXPECT_FLOAT_EQ(q.bottom - q.top, 8.0f);
}

TEST_F(ButtonTest, HitMapRefusesAlpha150AndTakes151)
{
    // One row: alpha 150, 151, 0, 255.
    renderer->sizes = {{"hit", {4, 1}}};
    // Alpha sits in the top byte of each pixel.
    renderer->pixels = {{"hit", {150u << 24, 151u << 24, 0u, 0xFF000000u}}};
    auto button = MakeButton(100, 100, 4, 1);
    button->SetImages("HIT", "", "", "");
    AddTopLevel(button);
    // The hit rectangle alone takes both edges; the tree's hit test leaves out the
    // right and bottom ones.
    EXPECT_TRUE(button->IsPointVisible(4, 1));
    // x 104 is 100 plus the width 4, so the tree refuses it while the last column, 103, belongs to
    // the button.
    EXPECT_EQ(manager->GetWidgetAt(104, 100, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager->GetWidgetAt(103, 100, nullptr, nullptr), button.get());

    button->SetUseHitMap(true);
    EXPECT_EQ(button->GetHitMapImageId(), "HIT");
    // Across the row: alpha 150 is refused, 151 taken, 0 refused, 255 taken; x 4 lies past the
    // image.
    EXPECT_FALSE(button->IsPointVisible(0, 0));
    EXPECT_TRUE(button->IsPointVisible(1, 0));
    EXPECT_FALSE(button->IsPointVisible(2, 0));
    EXPECT_TRUE(button->IsPointVisible(3, 0));
    EXPECT_FALSE(button->IsPointVisible(4, 0));
    // The tree's hit test uses the same mask: x 100 maps to pixel 0 (alpha 150) and finds nothing,
    // x 101 to pixel 1.
    EXPECT_EQ(manager->GetWidgetAt(100, 100, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager->GetWidgetAt(101, 100, nullptr, nullptr), button.get());

    // A picture without readable pixels gives no mask: the rectangle decides.
    renderer->sizes["blank"] = {4, 1};
    auto blank = MakeButton(0, 0, 4, 1);
    blank->SetImages("BLANK", "", "", "");
    blank->SetUseHitMap(true);
    // With no mask the rectangle alone decides: (0, 0) lies inside it, (5, 0) past its width of 4.
    EXPECT_TRUE(blank->IsPointVisible(0, 0));
    EXPECT_FALSE(blank->IsPointVisible(5, 0));

    // On a touch-only machine the whole rectangle stays active.
    auto touch = std::make_shared<Engine::InputManager>();
    touch->Init(touch, false, true);
    touch->SetTouchMode(3);
    // The touch input manager goes onto the system before the button is made.
    system.mInputManager = touch;
    auto other = MakeButton(0, 0, 4, 1);
    other->SetImages("HIT", "", "", "");
    other->SetUseHitMapUnlessTouch(true);
    // Under this input manager the request leaves the hit map off, so pixel 0, alpha 150, still
    // counts as a hit.
    EXPECT_FALSE(other->GetUseHitMap());
    EXPECT_TRUE(other->IsPointVisible(0, 0));
}

TEST_F(ButtonTest, ListenerHearsPressDepressAndTicksWhileHeldOver)
{
    auto button = MakeButton(10, 10, 50, 20);
    AddTopLevel(button);
    Press(20, 20);
    // Each frame while the button is held over it yields one Tick; the frame after the release
    // yields none.
    manager->UpdateFrame();
    manager->UpdateFrame();
    Release(20, 20);
    manager->UpdateFrame();
    // The right button reports as button 1 in both Press and Depress.
    Press(20, 20, Platform::Msg::RightButtonDown);
    Release(20, 20, Platform::Msg::RightButtonUp);
    // Without the window's focus a release reports nothing.
    Press(20, 20);
    manager->LostFocus();
    Release(20, 20);
    // Pressing at (20, 20) without a prior move still reports Enter and Move at local (10, 10)
    // before the first press.
    EXPECT_EQ(log, (Log{"Enter(7)", "Move(7,10,10)", "Press(7,0,1)", "Tick(7)", "Tick(7)", "Depress(7,0)",
                        "Press(7,1,1)", "Depress(7,1)", "Press(7,0,1)"}));
}

TEST_F(ButtonTest, ExtendedButtonRunsItsHandlersForLeftPressesAndEveryLeftRelease)
{
    // Built directly with id 3 and set up the same way as `MakeButton` does.
    auto button = std::make_shared<Engine::ButtonEx>(3, &listener);
    button->SetWeakSelf(button);
    button->Resize(10.0f, 10.0f, 50.0f, 20.0f);
    AddTopLevel(button);
    button->SetPressHandler([&] { log.push_back("pressed"); });
    button->SetReleaseHandler([&] { log.push_back("released"); });
    Press(20, 20);
    MoveTo(300, 300);
    Release(300, 300);  // outside: the handler still runs, the listener hears nothing
    Press(20, 20, Platform::Msg::RightButtonDown);
    Release(20, 20, Platform::Msg::RightButtonUp);
    // The press handler runs before the listener hears the press; the release outside runs the
    // release handler with no Depress; the right-button pair runs neither handler but reaches the
    // listener.
    EXPECT_EQ(log, (Log{"Enter(3)", "Move(3,10,10)", "pressed", "Press(3,0,1)", "Drag(3,290,290)", "Leave(3)",
                        "released", "Enter(3)", "Move(3,10,10)", "Press(3,1,1)", "Depress(3,1)"}));
}

}  // namespace
