// Timed commands and their manager.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/Commands.h"

using namespace Engine;

namespace {

struct Recorder {
    std::vector<float> progress;
    int ticks = 0;
    int completions = 0;
};

TEST(CommandTest, TimingOfProgressTicksAndCompletions)
{
    struct Case {
        float duration, delay, dt;
        int updates;
        std::vector<float> progress;  // what the progress function received
        int completedIn;              // the update in which the completions ran (1-based)
    } cases[] = {
        {0, 0, 0.3f, 1, {0}, 1},
        {1, 0, 0.3f, 4, {0.3f, 0.3f, 0.3f, 0.1f}, 4},
        {0.5f, 0.5f, 0.3f, 1, {}, 2},  // the delay still runs
        {0.5f, 0.5f, 0.3f, 4, {0.1f, 0.3f, 0.1f}, 4},
        {0.05f, 0.5f, 0.3f, 2, {0.05f}, 2},
    };
    for (const Case& c : cases) {
        auto manager = std::make_shared<TCommandManager>();
        Recorder r;
        int completedAt = 0;
        int update = 0;
        auto command = manager->AddProgressCommand([&r](float p) { r.progress.push_back(p); }, c.duration, c.delay);
        command->AddCompletion([&]() { completedAt = completedAt ? completedAt : update; });
        for (update = 1; update <= c.updates; ++update)
            manager->Update(c.dt);
        ASSERT_EQ(r.progress.size(), c.progress.size()) << c.duration << "/" << c.delay;
        for (size_t i = 0; i < c.progress.size(); ++i)
            EXPECT_NEAR(r.progress[i], c.progress[i], 1e-5) << c.duration << "/" << c.delay << " #" << i;
        if (c.completedIn <= c.updates) {
            EXPECT_EQ(completedAt, c.completedIn);
            EXPECT_TRUE(manager->GetCommands().empty());
        } else {
            EXPECT_EQ(completedAt, 0);
            EXPECT_EQ(manager->GetCommands().size(), 1u);
        }
    }
}

TEST(CommandTest, TicksRunEveryUpdateWhileTheDurationLasts)
{
    auto manager = std::make_shared<TCommandManager>();
    Recorder r;
    auto command = manager->AddNamedCommand([&r]() { ++r.ticks; }, "fade", 0.25f, 0.0f);
    EXPECT_EQ(command->GetName(), "fade");
    for (int i = 0; i < 5; ++i)
        manager->Update(0.1f);
    EXPECT_EQ(r.ticks, 3);
}

TEST(CommandTest, RemovalsAndDeactivation)
{
    auto manager = std::make_shared<TCommandManager>();
    Recorder r;
    auto removed = manager->AddCommand([&r]() { ++r.ticks; }, 10, 0);
    manager->RemoveCommand(removed);
    manager->Update(0.1f);  // still runs once
    EXPECT_EQ(r.ticks, 1);
    EXPECT_TRUE(manager->GetCommands().empty());

    auto inactive = manager->AddCommand([&r]() { ++r.ticks; }, 0, 0);
    inactive->AddCompletion([&r]() { ++r.completions; });
    inactive->SetActive(false);
    manager->Update(0.1f);
    EXPECT_EQ(r.ticks, 1);
    EXPECT_EQ(r.completions, 0);
    EXPECT_TRUE(manager->GetCommands().empty());

    // Added by a command: first run in the next update. Removed all: gone after it.
    int added = 0;
    manager->AddCommand(
        [&]() {
            if (manager->GetCommands().size() == 1)
                manager->AddCommand([&added]() { ++added; }, 10, 0);
        },
        10, 0);
    manager->Update(0.1f);
    EXPECT_EQ(added, 0);
    manager->Update(0.1f);
    EXPECT_EQ(added, 1);
    manager->RemoveAllCommands();
    manager->Update(0.1f);
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(manager->GetCommands().empty());
}

// A command's function may end the manager's owner at once (a screen switch): the
// update goes on in a manager and a command that are still alive (AddressSanitizer
// reports a use after free otherwise).
TEST(CommandTest, AFunctionMayLetTheManagerGo)
{
    struct Owner {
        std::shared_ptr<TCommandManager> commands = std::make_shared<TCommandManager>();
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    TCommandManager* manager = owner->commands.get();
    auto first = manager->AddCommand([&owner]() { owner.reset(); }, 0, 0);
    first->AddCompletion([&after]() { ++after; });
    manager->AddCommand([&after]() { ++after; }, 0, 0);
    manager->Update(0.1f);
    EXPECT_FALSE(owner);
    EXPECT_EQ(after, 2);
}

}  // namespace
