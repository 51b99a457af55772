#pragma once
// A program started as a child process of the test, its output going to files; one
// still running when the object goes is killed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Wait.h"

extern char** environ;

namespace TestProcess {

// This process's environment without the named variables, with the given ones
// ("NAME=value") added.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set,
                                                const std::vector<std::string>& unset = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool keep = true;
        for (const std::string& name : unset)
            keep = keep && !(std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
        if (keep)
            env.emplace_back(*e);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

class ChildProcess {
public:
    // Standard output and error go to the files (made afresh); an empty path sends
    // that stream to /dev/null.
    ChildProcess(const std::filesystem::path& program, std::vector<std::string> args, std::vector<std::string> env,
                 const std::filesystem::path& out, const std::filesystem::path& errors)
    {
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = program.string();
        std::vector<char*> argv{path.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errors.empty() ? "/dev/null" : errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        mStarted = posix_spawn(&mPid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess()
    {
        if (mStarted && !mDone) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return mStarted; }
    pid_t Pid() const { return mPid; }

    // The exit code, or -1000 - signal for a process ended by a signal, or -1 when it
    // still runs after the timeout.
    int Wait(std::chrono::milliseconds timeout = TestWait::kLimit)
    {
        if (!mStarted)
            return -1;
        TestWait::Until([this] { return !Running(); }, timeout, std::chrono::milliseconds(5));
        if (!mDone)
            return -1;
        if (WIFEXITED(mStatus))
            return WEXITSTATUS(mStatus);
        return -1000 - WTERMSIG(mStatus);
    }
    bool Running()
    {
        if (!mStarted || mDone)
            return false;
        if (::waitpid(mPid, &mStatus, WNOHANG) == mPid)
            mDone = true;
        return !mDone;
    }
    void Signal(int signal)
    {
        if (mStarted && !mDone)
            ::kill(mPid, signal);
    }

private:
    pid_t mPid = 0;
    int mStatus = 0;
    bool mStarted = false;
    bool mDone = false;
};

}  // namespace TestProcess
