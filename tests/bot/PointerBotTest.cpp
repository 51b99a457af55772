// The scripted player's pointer in the running game: presses, moves, drags and
// releases given at game positions go in as SDL mouse events of the window and reach
// a game screen, through the zoom manager and the widget manager, at those positions;
// a move with the left button held is a drag; a right click is no left press.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/bot/Bot.h"
#include "tests/bot/GameTestScreen.h"

namespace {

struct PointerEvent {
    std::string what;
    int x = 0;
    int y = 0;
    int button = -99;
};

// Notes what reaches it, then lets the game screen handle it.
class PointerTestScreen : public Bot::GameTestScreen {
public:
    void MouseMove(int x, int y) override
    {
        mEvents.push_back({"move", x, y});
        GameTestScreen::MouseMove(x, y);
    }
    void MouseDrag(int x, int y) override
    {
        mEvents.push_back({"drag", x, y});
        GameTestScreen::MouseDrag(x, y);
    }
    void MouseDown(int x, int y, int button, int clickCount) override
    {
        mEvents.push_back({"down", x, y, button});
        GameTestScreen::MouseDown(x, y, button, clickCount);
    }
    void MouseUp(int x, int y, int button, int clickCount) override
    {
        mEvents.push_back({"up", x, y, button});
        GameTestScreen::MouseUp(x, y, button, clickCount);
    }

    std::vector<PointerEvent> mEvents;
};

// The events of one kind, in order.
std::vector<PointerEvent> Only(const std::vector<PointerEvent>& events, const std::string& what)
{
    std::vector<PointerEvent> found;
    for (const PointerEvent& event : events) {
        if (event.what == what)
            found.push_back(event);
    }
    return found;
}

bool Near(const PointerEvent& event, int x, int y)
{
    return std::abs(event.x - x) <= 1 && std::abs(event.y - y) <= 1;
}

TEST(BotPointer, ADragPressesMovesWithTheButtonHeldAndReleasesAtGamePositions)
{
    std::vector<PointerEvent> drag;
    std::vector<PointerEvent> rightClick;
    std::vector<PointerEvent> pressAndRelease;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        std::shared_ptr<PointerTestScreen> screen = Bot::OpenGameTestScreen<PointerTestScreen>(bot, "");
        if (!screen)
            bot.Fail("the test screen is not on top");
        bot.Step(2);

        screen->mEvents.clear();
        bot.DragFromTo(100.0f, 200.0f, 500.0f, 600.0f, 3);
        drag = screen->mEvents;

        screen->mEvents.clear();
        bot.RightClickAt(300.0f, 320.0f);
        rightClick = screen->mEvents;

        screen->mEvents.clear();
        bot.PressAt(700.0f, 100.0f);
        bot.MoveTo(710.0f, 120.0f);
        bot.ReleaseAt(720.0f, 140.0f);
        pressAndRelease = screen->mEvents;
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;

    // The pointer comes to the start, is pressed there, drags through three points on
    // the way and is released at the end.
    const std::vector<PointerEvent> downs = Only(drag, "down");
    const std::vector<PointerEvent> drags = Only(drag, "drag");
    const std::vector<PointerEvent> ups = Only(drag, "up");
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_TRUE(Near(downs[0], 100, 200)) << downs[0].x << "," << downs[0].y;
    EXPECT_EQ(downs[0].button, 0);
    ASSERT_GE(drags.size(), 3u);
    EXPECT_TRUE(Near(drags[0], 200, 300)) << drags[0].x << "," << drags[0].y;
    EXPECT_TRUE(Near(drags[2], 400, 500)) << drags[2].x << "," << drags[2].y;
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_TRUE(Near(ups[0], 500, 600)) << ups[0].x << "," << ups[0].y;
    EXPECT_EQ(ups[0].button, 0);
    ASSERT_FALSE(drag.empty());
    EXPECT_EQ(drag.back().what, "up");

    // A right click: a press and a release of another button, no drag.
    const std::vector<PointerEvent> rightDowns = Only(rightClick, "down");
    const std::vector<PointerEvent> rightUps = Only(rightClick, "up");
    ASSERT_EQ(rightDowns.size(), 1u);
    ASSERT_EQ(rightUps.size(), 1u);
    EXPECT_NE(rightDowns[0].button, 0);
    EXPECT_EQ(rightUps[0].button, rightDowns[0].button);
    EXPECT_TRUE(Near(rightDowns[0], 300, 320));
    EXPECT_TRUE(Only(rightClick, "drag").empty());

    // Press, move and release in turn.
    ASSERT_EQ(Only(pressAndRelease, "down").size(), 1u);
    ASSERT_EQ(Only(pressAndRelease, "drag").size(), 2u);
    EXPECT_TRUE(Near(Only(pressAndRelease, "drag")[0], 710, 120));
    ASSERT_EQ(Only(pressAndRelease, "up").size(), 1u);
    EXPECT_TRUE(Near(Only(pressAndRelease, "up")[0], 720, 140));
}

}  // namespace
