#pragma once
// Timed commands: small jobs that run over a span of time after an optional delay.
// Each frame a command calls its tick function, or its progress function with the
// part of the frame it consumed, and when its duration has run out it calls its
// completion functions. A command manager owns a list of them and advances them once
// per frame. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class TCommand {
public:
    TCommand(std::function<void()> tick, float duration, float delay);
    TCommand(std::function<void(float)> progress, float duration, float delay);
    virtual ~TCommand() = default;

    // Waits out the delay, then consumes the frame from the duration.
    virtual void Update(float dt);
    // Run out (duration and delay used up) or deactivated.
    virtual bool IsFinished() const;

    // Called in order once the duration has run out.
    void AddCompletion(std::function<void()> completion) { mCompletions.push_back(std::move(completion)); }
    std::vector<std::function<void()>>& GetCompletions() { return mCompletions; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    float GetDuration() const { return mDuration; }
    float GetDelay() const { return mDelay; }
    // An inactive command is neither updated nor kept.
    void SetActive(bool active) { mActive = active; }
    bool IsActive() const { return mActive; }

private:
    std::function<void()> mTick;
    std::function<void(float)> mProgress;
    float mDuration;
    std::vector<std::function<void()>> mCompletions;
    std::string mName;
    float mDelay;
    bool mActive = true;
};

class TCommandManager : public std::enable_shared_from_this<TCommandManager> {
public:
    TCommandManager() = default;
    ~TCommandManager();
    TCommandManager(const TCommandManager&) = delete;
    TCommandManager& operator=(const TCommandManager&) = delete;

    std::shared_ptr<TCommand> AddCommand(std::function<void()> tick, float duration, float delay);
    std::shared_ptr<TCommand> AddNamedCommand(std::function<void()> tick, const std::string& name, float duration,
                                              float delay);
    std::shared_ptr<TCommand> AddProgressCommand(std::function<void(float)> progress, float duration, float delay);
    // Leaves the list at the end of the next update (it still runs in it if active).
    void RemoveCommand(const std::shared_ptr<TCommand>& command);
    void RemoveAllCommands();
    // Once per frame. Commands added meanwhile first run in the next frame. The
    // manager and the command that runs stay alive for the call even when a command's
    // function lets their owner go (a screen switch happens at once).
    void Update(float dt);

    const std::vector<std::shared_ptr<TCommand>>& GetCommands() const { return mCommands; }

private:
    std::vector<std::shared_ptr<TCommand>> mCommands;
    std::vector<std::shared_ptr<TCommand>> mPendingRemovals;
    bool mUpdating = false;
};

}  // namespace Engine
