// The application's screen stack: queued operations carried out at the start of the
// next update, activation of the top screen, and the end of an application without
// screens.

#include "tests/app/AppTestSupport.h"

#include "engine/widgets/WidgetManager.h"

namespace {

using AppTest::TestApp;
using AppTest::TestSystem;

// A screen that records the hooks the stack calls.
class RecordingScreen : public Engine::Widget {
public:
    int mBecameTop = 0;
    Widget* mCoveredBy = nullptr;
    int mReleases = 0;
    int mDraws = 0;

    void Draw(Engine::Graphics* graphics) override
    {
        ++mDraws;
        Widget::Draw(graphics);
    }
    void OnShownOnTop() override { ++mBecameTop; }
    void OnCovered(Widget* screen) override { mCoveredBy = screen; }
    bool ReleaseResourceGroups() override
    {
        ++mReleases;
        return false;
    }
};

class ScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system.MakeServices();
        app = AppTest::MakeApp();
        system.mApplication = app;
        widgets = app->GetWidgetManager();
    }

    std::shared_ptr<RecordingScreen> Screen() { return std::make_shared<RecordingScreen>(); }
    void RunFrame() { app->Update(0.016f); }
    // A whole frame: the update, then the drawing and the deferred deletions.
    void RunDrawnFrame()
    {
        RunFrame();
        app->Draw();
    }

    TestSystem system;
    std::shared_ptr<TestApp> app;
    std::shared_ptr<Engine::WidgetManager> widgets;
};

TEST_F(ScreenManagerTest, PushesRunAtTheNextUpdateAndOnlyTheLastIsActivated)
{
    auto a = Screen();
    auto b = Screen();
    app->PushScreen(a, false);
    app->PushScreen(b, false);
    EXPECT_EQ(app->GetScreenCount(), 0);

    RunFrame();
    EXPECT_EQ(app->GetTopScreen(), b);
    EXPECT_EQ(a->mBecameTop, 0);
    EXPECT_EQ(b->mBecameTop, 1);
    EXPECT_EQ(a->mCoveredBy, b.get());
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(a->IsDisabled());
    EXPECT_FALSE(widgets->HasWidget(a.get()));  // never activated
    EXPECT_TRUE(widgets->HasWidget(b.get()));
    EXPECT_EQ(widgets->GetFocus(), b.get());
    EXPECT_EQ(b->GetWidth(), 1024);
    EXPECT_EQ(b->GetHeight(), 768);

    // Covered in a later frame: hidden but kept in the tree, or taken out of it.
    auto c = Screen();
    app->PushScreen(c, false);
    RunFrame();
    EXPECT_TRUE(widgets->HasWidget(b.get()));
    EXPECT_FALSE(b->IsVisible());
    auto d = Screen();
    app->PushScreen(d, true);
    RunFrame();
    EXPECT_FALSE(widgets->HasWidget(c.get()));
}

TEST_F(ScreenManagerTest, ScreenThatPopsItselfStaysUntilTheNextUpdate)
{
    auto a = Screen();
    auto b = Screen();
    app->PushScreen(a, false);
    app->PushScreen(b, false);
    RunFrame();

    app->PopScreen();  // as from b's own button handler
    EXPECT_EQ(app->GetTopScreen(), b);
    RunFrame();
    EXPECT_EQ(app->GetTopScreen(), a);
    EXPECT_EQ(b->mReleases, 1);
    EXPECT_FALSE(widgets->HasWidget(b.get()));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(a->IsDisabled());
    EXPECT_EQ(a->mBecameTop, 1);
}

TEST_F(ScreenManagerTest, ReplaceRemovesTheOldScreenAndPushesTheNewOneCovering)
{
    auto root = Screen();
    auto a = Screen();
    auto b = Screen();
    app->PushScreen(root, false);
    app->PushScreen(a, false);
    RunFrame();

    app->ReplaceScreen(a.get(), b);
    RunFrame();
    EXPECT_EQ(app->GetScreenCount(), 2);
    EXPECT_EQ(app->GetScreen(0), b);
    EXPECT_EQ(app->GetScreen(1), root);
    EXPECT_EQ(app->GetScreen(2), nullptr);
    EXPECT_EQ(app->GetScreen(-1), nullptr);
    EXPECT_FALSE(widgets->HasWidget(a.get()));
    EXPECT_FALSE(widgets->HasWidget(root.get()));  // covered with removeCovered
}

TEST_F(ScreenManagerTest, PopToRootLeavesTheBottomScreenActive)
{
    std::vector<std::shared_ptr<RecordingScreen>> screens;
    for (int i = 0; i < 4; ++i) {
        screens.push_back(Screen());
        app->PushScreen(screens.back(), false);
    }
    RunFrame();
    app->PopToRootScreen();
    RunFrame();
    ASSERT_EQ(app->GetScreenCount(), 1);
    EXPECT_EQ(app->GetTopScreen(), screens[0]);
    EXPECT_TRUE(screens[0]->IsVisible());
    EXPECT_EQ(screens[0]->mBecameTop, 1);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(screens[static_cast<std::size_t>(i)]->mReleases, 1);
}

TEST_F(ScreenManagerTest, PopToRootTakesThePoppedScreensOutOfTheTree)
{
    // Covered screens stay in the tree hidden (a, b) or leave it (c covered by d).
    auto root = Screen();
    auto a = Screen();
    auto b = Screen();
    auto c = Screen();
    auto d = Screen();
    app->PushScreen(root, false);
    app->PushScreen(a, false);
    app->PushScreen(b, false);
    RunDrawnFrame();
    app->PushScreen(c, false);
    RunDrawnFrame();
    app->PushScreen(d, true);
    RunDrawnFrame();
    ASSERT_EQ(d->mDraws, 1);

    app->PopToRootScreen();
    for (const auto& screen : {root, a, b, c, d})
        screen->mDraws = 0;
    RunDrawnFrame();

    ASSERT_EQ(app->GetScreenCount(), 1);
    ASSERT_EQ(widgets->GetWidgets().size(), 1u);
    EXPECT_EQ(widgets->GetWidgets().front(), root.get());
    EXPECT_EQ(widgets->GetFocus(), root.get());
    EXPECT_EQ(root->mDraws, 1);
    for (const auto& screen : {a, b, c, d}) {
        EXPECT_EQ(screen->mDraws, 0);
        EXPECT_EQ(screen->GetParent(), nullptr);
    }

    // Nothing but the test holds the popped screens any more.
    std::weak_ptr<RecordingScreen> gone = d;
    d.reset();
    EXPECT_TRUE(gone.expired());
}

TEST_F(ScreenManagerTest, DeferredDeletionLetsGoOfSharedWidgetsAfterTheFrame)
{
    app->PushScreen(Screen(), false);
    RunDrawnFrame();

    // Handed over by its last owner: it stays through the frame, then leaves the tree
    // and goes.
    auto popup = Screen();
    widgets->AddWidget(popup.get());
    std::weak_ptr<RecordingScreen> popupGone = popup;
    Engine::Widget* raw = popup.get();
    app->SafeDeleteWidget(raw);
    popup.reset();
    RunFrame();
    EXPECT_FALSE(popupGone.expired());
    EXPECT_TRUE(widgets->HasWidget(raw));
    app->Draw();
    EXPECT_TRUE(popupGone.expired());
    EXPECT_EQ(widgets->GetWidgets().size(), 1u);

    // Held by someone else too: it leaves the tree but lives on.
    auto kept = Screen();
    widgets->AddWidget(kept.get());
    app->SafeDeleteWidget(kept.get());
    app->Draw();
    EXPECT_FALSE(widgets->HasWidget(kept.get()));
    EXPECT_EQ(kept.use_count(), 1);
    EXPECT_EQ(kept->GetParent(), nullptr);

    // Owned by no shared reference: deleted, and out of the tree with it.
    auto* loose = new RecordingScreen;
    widgets->AddWidget(loose);
    app->SafeDeleteWidget(loose);
    app->Draw();
    EXPECT_EQ(widgets->GetWidgets().size(), 1u);
}

TEST_F(ScreenManagerTest, PoppingTheLastScreenQuitsAtTheEndOfThatUpdate)
{
    app->PushScreen(Screen(), false);
    RunFrame();
    EXPECT_FALSE(app->IsQuitting());
    app->PopScreen();
    RunFrame();
    EXPECT_EQ(app->GetScreenCount(), 0);
    EXPECT_TRUE(app->IsQuitting());
}

TEST_F(ScreenManagerTest, OperationsQueuedWhileOneRunsRunInTheSamePass)
{
    auto a = Screen();
    auto b = Screen();
    app->mQueuedOperations.push_back([&] { app->PushScreen(b, false); });
    app->PushScreen(a, false);
    RunFrame();
    EXPECT_EQ(app->GetScreenCount(), 2);
    EXPECT_EQ(app->GetTopScreen(), b);
}

TEST_F(ScreenManagerTest, EmptyQueuedOperationIsIgnored)
{
    auto a = Screen();
    app->mQueuedOperations.push_back(std::function<void()>());
    app->PushScreen(a, false);
    EXPECT_NO_THROW(RunFrame());
    EXPECT_EQ(app->GetTopScreen(), a);
}

TEST_F(ScreenManagerTest, RemoveAllScreensEmptiesStackAndTreeWithoutRunningTheQueue)
{
    auto a = Screen();
    app->PushScreen(a, false);
    RunFrame();
    app->PushScreen(Screen(), false);
    app->RemoveAllScreens();
    EXPECT_EQ(app->GetScreenCount(), 0);
    EXPECT_FALSE(widgets->HasWidget(a.get()));
}

// A run of groups that hold nothing to count (no pictures, sounds or fonts) gets no
// loading screen: it would only flash up with an empty bar. A run with something to
// load gets one.
TEST_F(ScreenManagerTest, ALoadingScreenComesOnlyForSomethingToLoad)
{
    class LoadingApp : public TestApp {
    public:
        std::shared_ptr<Engine::Widget> CreateLoadingScreen(bool) override
        {
            ++mCreated;
            return std::make_shared<Engine::Widget>();
        }
        int mCreated = 0;
    };
    auto loading = AppTest::MakeApp<LoadingApp>();
    system.mApplication = loading;
    EXPECT_FALSE(loading->ShowLoadingScreen(0));
    EXPECT_FALSE(loading->HasLoadingScreen());
    EXPECT_EQ(loading->mCreated, 0);
    EXPECT_TRUE(loading->ShowLoadingScreen(3));
    EXPECT_TRUE(loading->HasLoadingScreen());
    EXPECT_EQ(loading->mCreated, 1);
    system.mApplication = app;
}

TEST_F(ScreenManagerTest, LoadingProgressIsCappedAtOne)
{
    EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 0.0);
    app->ShowLoadingScreen(100);  // the test application has no loading screen
    EXPECT_FALSE(app->HasLoadingScreen());
    app->mLoadedResources = 50;
    EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 0.5);
    app->mLoadedResources = 150;
    EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 1.0);
}

}  // namespace
