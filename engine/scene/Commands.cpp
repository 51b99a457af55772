/*
 * Runs timed commands: a command waits out its delay, then each update takes the frame's time from
 * its duration, calls its progress or tick function and, once the duration is used up, calls its
 * completions. The manager advances the commands present when its update starts, then drops the
 * finished ones, then those queued for removal.
 */
#include "engine/scene/Commands.h"

#include <algorithm>

namespace Engine {

TCommand::TCommand(std::function<void()> tick, float duration, float delay)
    : mTick(std::move(tick)), mDuration(duration), mDelay(delay)
{
}

TCommand::TCommand(std::function<void(float)> progress, float duration, float delay)
    : mProgress(std::move(progress)), mDuration(duration), mDelay(delay)
{
}

void TCommand::Update(float dt)
{
    if (mDelay > 0.0f) {
        mDelay -= dt;
        if (mDelay > 0.0f)
            return;
        // The part of the frame after the delay ended (the delay stays negative).
        dt = -mDelay;
    }
    mDuration -= dt;
    // The manager holds this command while it runs, and nothing replaces its
    // functions: they run in place.
    if (mProgress)
        mProgress(mDuration < 0.0f ? dt + mDuration : dt);
    if (mTick)
        mTick();
    // This holds on each update while the duration is used up, but the manager drops the command
    // in that same update, so under it completions run once. A zero duration completes on the
    // first update after the delay.
    if (mDuration <= 0.0f) {
        // Each from a copy: a completion may append others to the list.
        for (std::size_t i = 0; i < mCompletions.size(); ++i) {
            const std::function<void()> completion = mCompletions[i];
            if (completion)
                completion();
        }
    }
}

bool TCommand::IsFinished() const
{
    return (mDuration <= 0.0f && mDelay <= 0.0f) || !mActive;
}

TCommandManager::~TCommandManager()
{
    // During an update the list is left alone, and its commands are queued as removals instead.
    if (mUpdating)
        mPendingRemovals.insert(mPendingRemovals.end(), mCommands.begin(), mCommands.end());
    else
        mCommands.clear();
}

std::shared_ptr<TCommand> TCommandManager::AddCommand(std::function<void()> tick, float duration, float delay)
{
    auto command = std::make_shared<TCommand>(std::move(tick), duration, delay);
    mCommands.push_back(command);
    return command;
}

std::shared_ptr<TCommand> TCommandManager::AddNamedCommand(std::function<void()> tick, const std::string& name,
                                                           float duration, float delay)
{
    std::shared_ptr<TCommand> command = AddCommand(std::move(tick), duration, delay);
    command->SetName(name);
    return command;
}

std::shared_ptr<TCommand> TCommandManager::AddProgressCommand(std::function<void(float)> progress, float duration,
                                                              float delay)
{
    auto command = std::make_shared<TCommand>(std::move(progress), duration, delay);
    mCommands.push_back(command);
    return command;
}

void TCommandManager::RemoveCommand(const std::shared_ptr<TCommand>& command)
{
    mPendingRemovals.push_back(command);
}

void TCommandManager::RemoveAllCommands()
{
    mPendingRemovals.insert(mPendingRemovals.end(), mCommands.begin(), mCommands.end());
}

void TCommandManager::Update(float dt)
{
    // Kept alive for the whole call: a command's function may let the manager's owner
    // (and with it the manager) go.
    const std::shared_ptr<TCommandManager> keep = weak_from_this().lock();
    mUpdating = true;
    // Commands appended during the pass lie beyond count, so they neither run nor get dropped this
    // frame.
    const std::size_t count = mCommands.size();
    // The second bound guards against the list getting shorter during the pass.
    for (std::size_t i = 0; i < count && i < mCommands.size(); ++i) {
        const std::shared_ptr<TCommand> command = mCommands[i];
        if (command->IsActive())
            command->Update(dt);
    }
    // Going back to front means an erase leaves the indexes still to visit in place.
    for (std::size_t i = count; i-- > 0;) {
        if (i < mCommands.size() && mCommands[i]->IsFinished())
            mCommands.erase(mCommands.begin() + static_cast<std::ptrdiff_t>(i));
    }
    mUpdating = false;
    std::vector<std::shared_ptr<TCommand>> removals;
    removals.swap(mPendingRemovals);
    for (std::size_t i = removals.size(); i-- > 0;) {
        // A command no longer in the list, because it finished or was queued twice, is not found
        // and is skipped.
        auto it = std::find(mCommands.begin(), mCommands.end(), removals[i]);
        if (it != mCommands.end())
            mCommands.erase(it);
    }
}

}  // namespace Engine
