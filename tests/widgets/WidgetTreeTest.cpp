// The widget tree: stacking by z-order, the update traversal (removal during its own
// update, once per frame), dirty-only drawing and the order of deferred overlays, the
// hit test, colours, numbers, and what a container leaves behind when it goes.

#include <algorithm>

#include "tests/renderer/RecordingRenderer.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

using WidgetTest::InputFixture;
using WidgetTest::MakeWidget;
using WidgetTest::RecordingWidget;

// Fixture helpers that read a container's stacking order and build widgets on the shared log with
// a z-order; every test below checks its expectations against that log or against the tree's own
// queries.
class WidgetTreeTest : public InputFixture {
protected:
    // Lists children bottom to top in the order GetWidgets returns them; every child must be a
    // RecordingWidget, because the static_cast is unchecked.
    std::vector<std::string> Order(Engine::WidgetContainer& container)
    {
        std::vector<std::string> names;
        for (Engine::Widget* w : container.GetWidgets())
            names.push_back(static_cast<RecordingWidget*>(w)->mName);
        return names;
    }
    // The z-order is set before the widget joins any container, so the parent can place it by
    // z-order when it is added.
    std::shared_ptr<RecordingWidget> Make(const std::string& name, int z = 0, float x = 0, float y = 0, int w = 10,
                                          int h = 10)
    {
        auto widget = MakeWidget(name, &log, x, y, w, h);
        widget->SetZOrder(z);
        return widget;
    }
};

// All children but high share z-order 0, so only high's position is fixed; the rest follow the
// restacking calls.
TEST_F(WidgetTreeTest, ChildrenStaySortedByZOrderWithTheirOrderFreeWithinOne)
{
    auto parent = Make("P");
    auto a = Make("a");
    auto b = Make("b");
    auto c = Make("c");
    auto high = Make("high", 5);
    parent->AddWidget(high.get());
    parent->AddWidget(a.get());
    parent->AddWidget(b.get());
    parent->AddWidget(b.get());  // once only
    parent->AddWidget(c.get());
    // high went in first yet sorts last with z-order 5, and the second add of b left a single
    // entry.
    EXPECT_EQ(Order(*parent), (std::vector<std::string>{"a", "b", "c", "high"}));

    // a rises only to the top of the z-0 group, below high.
    parent->BringToFront(a.get());  // above its z-order, still below a higher one
    EXPECT_EQ(Order(*parent), (std::vector<std::string>{"b", "c", "a", "high"}));
    parent->BringToBack(a.get());
    EXPECT_EQ(Order(*parent), (std::vector<std::string>{"a", "b", "c", "high"}));
    // PutInFront(a, b) places a directly above b: b a c high.
    parent->PutInFront(a.get(), b.get());
    EXPECT_EQ(Order(*parent), (std::vector<std::string>{"b", "a", "c", "high"}));
    // PutBehind(c, b) places c directly below b, giving c b a high.
    parent->PutBehind(c.get(), b.get());
    EXPECT_EQ(Order(*parent), (std::vector<std::string>{"c", "b", "a", "high"}));
    parent->PutBehind(high.get(), c.get());  // its z-order wins over the place asked for
    EXPECT_EQ(Order(*parent), (std::vector<std::string>{"c", "b", "a", "high"}));

    // stranger was never added, so removing it or bringing it to front leaves the list unchanged,
    // and IsBelow is false when its first argument is not a child.
    auto stranger = Make("stranger");
    parent->RemoveWidget(stranger.get());
    parent->BringToFront(stranger.get());
    EXPECT_EQ(Order(*parent), (std::vector<std::string>{"c", "b", "a", "high"}));
    EXPECT_TRUE(parent->IsBelow(c.get(), a.get()));
    EXPECT_FALSE(parent->IsBelow(a.get(), c.get()));
    EXPECT_FALSE(parent->IsBelow(stranger.get(), a.get()));
}

// b removes itself inside its own update; the traversal still reaches c once and does not repeat
// or skip anyone.
TEST_F(WidgetTreeTest, AWidgetRemovingItselfInItsUpdateNeitherSkipsNorRepeatsTheNext)
{
    auto screen = Make("S", 0, 0, 0, 100, 100);
    AddTopLevel(screen);
    auto a = Make("a");
    auto b = Make("b");
    auto c = Make("c");
    for (auto* w : {a.get(), b.get(), c.get()}) {
        w->mLogUpdates = true;
        screen->AddWidget(w);
    }
    // The lambda captures b by reference and removes it from screen, which is the list being
    // walked.
    b->mOnUpdate = [&] { screen->RemoveWidget(b.get()); };
    manager->UpdateFrame();
    EXPECT_EQ(log, (WidgetTest::Log{"a:Update", "b:Update", "c:Update"}));
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetWidgetManager(), nullptr);

    // Restacking the widget being updated moves the cursor on as well.
    log.clear();
    // b is gone now; a moves above c during its own update, and c is then updated once while a is
    // not reached again.
    a->mOnUpdate = [&] { screen->BringToFront(a.get()); };
    manager->UpdateFrame();
    EXPECT_EQ(log, (WidgetTest::Log{"a:Update", "c:Update"}));
}

// The manager counts frames, so a second traversal within one frame finds S already updated.
TEST_F(WidgetTreeTest, UpdateRunsOncePerManagerFrameEvenWhenReachedTwice)
{
    auto screen = Make("S", 0, 0, 0, 100, 100);
    screen->mLogUpdates = true;
    AddTopLevel(screen);
    manager->UpdateFrame();
    manager->UpdateAll(manager->GetDefaultFlags());  // the same frame again
    EXPECT_EQ(log, (WidgetTest::Log{"S:Update"}));
    manager->UpdateFrame();
    // A new frame updates S again, making two entries.
    EXPECT_EQ(log.size(), 2u);

    // A disabled widget and its subtree are not updated; flags can take update away.
    screen->SetDisabled(true);
    manager->UpdateFrame();
    screen->SetDisabled(false);
    screen->SetFlagsRemove(Engine::WidgetFlags::Update);
    manager->UpdateFrame();
    // Neither the disabled frame nor the frame without the Update flag added an entry, so the
    // count stays at 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), "S:Update"), 2);
}

// A sits at x 0 and B at x 200, each 100 wide, so the two never overlap; a1 lies inside A.
TEST_F(WidgetTreeTest, OnlyDirtyTopLevelWidgetsAreDrawnAndHiddenOnesNever)
{
    auto a = Make("A", 0, 0, 0, 100, 100);
    auto b = Make("B", 0, 200, 0, 100, 100);
    auto child = Make("a1", 0, 10, 10, 10, 10);
    for (auto* w : {a.get(), b.get(), child.get()})
        w->mLogDraws = true;
    a->AddWidget(child.get());
    AddTopLevel(a);
    AddTopLevel(b);
    // After adding, everything is dirty, so DrawScreen reports a draw; children draw right after
    // their parent.
    EXPECT_TRUE(manager->DrawScreen());
    EXPECT_EQ(log, (WidgetTest::Log{"A:Draw", "a1:Draw", "B:Draw"}));

    log.clear();
    // With nothing dirty, DrawScreen returns false and draws nothing.
    EXPECT_FALSE(manager->DrawScreen());
    EXPECT_TRUE(log.empty());

    child->MarkDirty();  // reaches its top-level widget; B does not overlap it
    manager->DrawScreen();
    EXPECT_EQ(log, (WidgetTest::Log{"A:Draw", "a1:Draw"}));

    log.clear();
    // The hidden child is skipped, but hiding it still dirtied A.
    child->SetVisible(false);
    manager->DrawScreen();
    EXPECT_EQ(log, (WidgetTest::Log{"A:Draw"}));
}

// front (50..150) overlaps back (0..300); beside at x 400 overlaps neither.
TEST_F(WidgetTreeTest, HidingRepaintsWhatWasUnderneathShowingOnlyTheWidget)
{
    auto back = Make("back", 0, 0, 0, 300, 300);
    auto front = Make("front", 0, 50, 50, 100, 100);
    auto beside = Make("beside", 0, 400, 0, 50, 50);
    AddTopLevel(back);
    AddTopLevel(front);
    AddTopLevel(beside);
    manager->DrawScreen();

    // Hiding front marks what lay under its area, which is back but not beside.
    front->SetVisible(false);
    EXPECT_TRUE(back->IsDirty());
    EXPECT_FALSE(beside->IsDirty());
    manager->DrawScreen();

    // Showing front marks only front, since it now paints over whatever lies beneath it.
    front->SetVisible(true);
    EXPECT_TRUE(front->IsDirty());
    EXPECT_FALSE(back->IsDirty());

    // An opaque widget that covers the area hides the ones beneath it from the repaint.
    manager->DrawScreen();
    auto cover = Make("cover", 0, 0, 0, 300, 300);
    AddTopLevel(cover);
    manager->DrawScreen();
    // top covers 60..80, inside both cover and back, and cover is stacked above back.
    auto top = Make("top", 0, 60, 60, 20, 20);
    AddTopLevel(top);
    manager->DrawScreen();
    top->SetVisible(false);
    EXPECT_TRUE(cover->IsDirty());
    EXPECT_FALSE(back->IsDirty());
}

// A TestHost routes Graphics to the recording renderer for this test.
TEST_F(WidgetTreeTest, OverlaysAreDrawnByPriorityAndAHigherWidgetFlushesTheLowerOnesFirst)
{
    auto renderer = std::make_shared<RendererTest::RecordingRenderer>();
    RendererTest::TestHost host(renderer);
    auto a = Make("A", 0, 0, 0, 100, 100);
    auto c = Make("C", 0, 100, 0, 100, 100);
    a->mLogDraws = true;
    c->mLogDraws = true;
    c->SetPriority(3);
    // A defers two overlays while drawing, out of priority order.
    a->mOnDraw = [&](Engine::Graphics*) {
        a->DeferOverlay(5);
        a->DeferOverlay(2);
    };
    AddTopLevel(a);
    AddTopLevel(c);
    manager->DrawScreen();
    // The priority-2 overlay is flushed before C, whose priority is 3, and the priority-5 overlay
    // comes after all widgets.
    EXPECT_EQ(log, (WidgetTest::Log{"A:Draw", "A:Overlay(2)", "C:Draw", "A:Overlay(5)"}));

    // Overlays draw at their widget's place, with equal priorities in deferral order.
    log.clear();
    // Fills a 1x1 rect whose colour carries the priority in the low byte, so priority 7 gives
    // 0xFF000007 and can be picked out of the renderer log.
    struct Overlay : RecordingWidget {
        using RecordingWidget::RecordingWidget;
        void DrawOverlay(Engine::Graphics* g, int priority) override
        {
            Note("Overlay" + Args({priority}));
            g->SetColor(Engine::Color(0xFF000000u | static_cast<uint32_t>(priority)));
            g->FillRect(0, 0, 1, 1);
        }
    };
    auto o1 = std::make_shared<Overlay>("o1", &log);
    auto o2 = std::make_shared<Overlay>("o2", &log);
    // o1 and o2 sit at x 300 and 320 and both defer priority 7, o1 first because it was added
    // first.
    o1->Resize(300.0f, 40.0f, 10, 10);
    o2->Resize(320.0f, 40.0f, 10, 10);
    o1->mOnDraw = [&](Engine::Graphics*) { o1->DeferOverlay(7); };
    o2->mOnDraw = [&](Engine::Graphics*) { o2->DeferOverlay(7); };
    AddTopLevel(o1);
    AddTopLevel(o2);
    renderer->ClearLogs();
    // Marks every top-level widget dirty so that o1 and o2 both draw and defer.
    manager->MarkAllDirty();
    manager->DrawScreen();
    // Collects the leftmost x of each overlay fill. The rect at local (0,0) lands at 300 and 320,
    // so this shows both the widget's offset and the deferral order.
    std::vector<float> xs;
    for (const auto& draw : renderer->draws)
        if (draw.vertices[0].color == 0xFF000007u)
            xs.push_back(std::min_element(draw.vertices.begin(), draw.vertices.end(),
                                          [](const auto& p, const auto& q) { return p.x < q.x; })->x);
    EXPECT_EQ(xs, (std::vector<float>{300.0f, 320.0f}));
}

TEST_F(WidgetTreeTest, HitTestFallsThroughAWidgetThatRefusesThePoint)
{
    auto below = Make("below", 0, 0, 0, 100, 100);
    auto above = Make("above", 0, 0, 0, 100, 100);
    auto inner = Make("inner", 0, 20, 20, 10, 10);
    below->AddWidget(inner.get());
    AddTopLevel(below);
    AddTopLevel(above);
    int x = 0;
    int y = 0;
    EXPECT_EQ(manager->GetWidgetAt(25, 26, &x, &y), above.get());
    // above now refuses the point, so the test drops to the next widget down the stack.
    above->mPointVisible = false;
    EXPECT_EQ(manager->GetWidgetAt(25, 26, &x, &y), inner.get());
    // Coordinates are local to the hit widget: 25 - 20 = 5 and 26 - 20 = 6.
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    // (50,50) is outside inner, so below itself is hit.
    EXPECT_EQ(manager->GetWidgetAt(50, 50, &x, &y), below.get());
    // Insets narrow the area; right and bottom edges are outside.
    below->SetInsets(Engine::TRect<int>(10, 0, 0, 0));
    EXPECT_EQ(manager->GetWidgetAt(5, 50, &x, &y), nullptr);
    EXPECT_EQ(manager->GetWidgetAt(99, 99, &x, &y), below.get());
    EXPECT_EQ(manager->GetWidgetAt(100, 50, &x, &y), nullptr);
    // Without the accept-mouse bit a widget is not hit.
    below->SetFlagsRemove(Engine::WidgetFlags::AcceptMouse);
    EXPECT_EQ(manager->GetWidgetAt(50, 50, &x, &y), nullptr);
}

// Each row of rgb is one colour, so index 1 is (4,5,6) at full alpha.
TEST_F(WidgetTreeTest, ColourTableGrowsWithOpaqueBlackAndAnswersDefaultsPastItsEnd)
{
    auto w = Make("w");
    static const int rgb[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    w->SetColors(rgb, 3);
    EXPECT_EQ(w->GetColor(1).ToARGB(), 0xFF040506u);
    // Index 7 is past the three entries, so the given default comes back; with no default the
    // result is opaque black.
    EXPECT_EQ(w->GetColor(7, Engine::Color(9, 9, 9, 9)).ToARGB(), 0x09090909u);
    EXPECT_EQ(w->GetColor(7).ToARGB(), 0xFF000000u);
    // Setting index 7 grows the table to 8 entries and fills 3..6 with opaque black, as index 5
    // shows.
    w->SetColor(7, Engine::Color(255, 0, 0));
    EXPECT_EQ(w->GetColorCount(), 8u);
    EXPECT_EQ(w->GetColor(5).ToARGB(), 0xFF000000u);
    EXPECT_EQ(w->GetColor(7).ToARGB(), 0xFFFF0000u);
}

// The strip is 100 wide with ten digit cels, so each cel is 10 by 20.
TEST_F(WidgetTreeTest, NumbersAreDrawnOneClippedCelPerDigit)
{
    auto renderer = std::make_shared<RendererTest::RecordingRenderer>();
    RendererTest::TestHost host(renderer);
    RendererTest::FakeImage strip(100, 20);  // cels of 10
    auto w = Make("w");
    EXPECT_EQ(w->GetNumDigits(0), 1);
    EXPECT_EQ(w->GetNumDigits(9), 1);
    EXPECT_EQ(w->GetNumDigits(10), 2);
    EXPECT_EQ(w->GetNumDigits(1234), 4);

    struct Cel {
        float left, right, u;
    };
    // Draws number at (50,30) with a spacing of 2, then returns for each renderer draw its x
    // extent and smallest u.
    auto drawn = [&](int number) {
        renderer->ClearLogs();
        Engine::Graphics g;
        g.SetClipRect(5, 5, 500, 400);
        w->DrawNumber(&g, number, 50, 30, &strip, 2);
        // Each cel was clipped on the renderer; the context's own clip is back.
        EXPECT_EQ(renderer->GetClipRect(), Engine::FRect(5, 5, 500, 400));
        std::vector<Cel> cels;
        for (const auto& draw : renderer->draws) {
            // Sentinels that the first vertex replaces.
            Cel cel{1e9f, -1e9f, 1e9f};
            for (const auto& v : draw.vertices) {
                cel.left = std::min(cel.left, v.x);
                cel.right = std::max(cel.right, v.x);
                cel.u = std::min(cel.u, v.u);
            }
            cels.push_back(cel);
        }
        return cels;
    };
    // Zero is one digit: a single cel at 50..60 taken from u 0.
    std::vector<Cel> zero = drawn(0);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_FLOAT_EQ(zero[0].left, 50.0f);
    EXPECT_FLOAT_EQ(zero[0].right, 60.0f);
    EXPECT_NEAR(zero[0].u, 0.0f, 1e-5);

    // Digit i of 1234 is i+1, so its cel starts at u 0.1*(i+1), and cels step by 12 (width 10 plus
    // spacing 2): 50, 62, 74, 86.
    std::vector<Cel> cels = drawn(1234);
    ASSERT_EQ(cels.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(cels[i].left, 50.0f + 12.0f * i) << i;
        EXPECT_FLOAT_EQ(cels[i].right, 60.0f + 12.0f * i) << i;
        EXPECT_NEAR(cels[i].u, 0.1f * (i + 1), 1e-5) << i;
    }
}

// child outlives the scope while screen is destroyed at its end.
TEST_F(WidgetTreeTest, AContainerThatGoesFirstLeavesItsChildrenDetached)
{
    auto child = Make("child", 0, 5, 5, 10, 10);
    {
        auto screen = Make("S", 0, 0, 0, 100, 100);
        screen->AddWidget(child.get());
        AddTopLevel(screen);
        ASSERT_EQ(child->GetWidgetManager(), manager.get());
        // (7,7) falls inside child (5..15), so child becomes the over widget.
        MoveTo(7, 7);
        ASSERT_EQ(manager->GetOverWidget(), child.get());
    }
    // The screen left the tree with its subtree; the child forgets it.
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetWidgetManager(), nullptr);
    EXPECT_EQ(manager->GetOverWidget(), nullptr);
    EXPECT_TRUE(manager->GetWidgets().empty());

    // The same for a manager that goes first: a widget it still lists outlives it.
    auto screen = Make("S2", 0, 0, 0, 100, 100);
    // other is a second manager; destroying it while it still lists screen must detach screen.
    auto other = std::make_shared<Engine::WidgetManager>(nullptr);
    other->AddWidget(screen.get());
    other.reset();
    EXPECT_EQ(screen->GetParent(), nullptr);
    EXPECT_EQ(screen->GetWidgetManager(), nullptr);
    screen.reset();  // no call into the freed manager (the address checker would see it)
}

// shared is held by its shared_ptr and member lives on the stack, so the removal must not free
// either of them.
TEST_F(WidgetTreeTest, RemovingAllWithDestroyOnlyRemovesTheWidgetsTheirOwnersHold)
{
    auto parent = Make("P", 0, 0, 0, 100, 100);
    auto shared = Make("shared");
    auto grandchild = Make("grandchild");
    shared->AddWidget(grandchild.get());
    parent->AddWidget(shared.get());
    RecordingWidget member("member", &log);  // held by value, as a screen holds its parts
    std::weak_ptr<RecordingWidget> watch = shared;
    parent->AddWidget(&member);
    // Empties parent and also the child lists below it, as the checks on shared and grandchild
    // show.
    parent->RemoveAllWidgets(true, true);
    EXPECT_TRUE(parent->GetWidgets().empty());
    EXPECT_TRUE(shared->GetWidgets().empty());
    // The shared_ptr still owns shared, so the removal did not free it.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(shared->GetParent(), nullptr);
    EXPECT_EQ(grandchild->GetParent(), nullptr);
    // member is used after the removal, so removing it must not have deleted it.
    EXPECT_EQ(member.GetParent(), nullptr);  // still there (the address checker sees a free)
}

}  // namespace
