// The main of every test executable.
//
// Each test process runs in a per-user folder of its own: a fresh folder under the
// XDG_DATA_HOME it was given (or the system's temporary folder) becomes its
// XDG_DATA_HOME, and goes at the end. Test processes started side by side (ctest runs
// every test of an executable with the same environment) then share no
// single-instance lock, no profile and no log.
//
// A test process also never passes by ending early: a program run inside a test that
// ends the process (a second copy of the program does, with code 0), or an exit() in
// the middle of a test, fails the process with a message that names the test.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/SingleInstance.h"

#if defined(__SANITIZE_ADDRESS__)
#define MV_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MV_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef MV_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Whether the tests are running. A death test's child hears of no test events: it
// runs inside its test throughout.
std::atomic<bool> gTestsRunning{false};

class RunningTestTracker : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { gTestsRunning = true; }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { gTestsRunning = false; }
};

bool TestsRunning()
{
    return gTestsRunning || ::testing::internal::InDeathTestChild();
}

[[noreturn]] void FailTheProcess(const std::string& why)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                             : std::string("between tests");
    std::fprintf(stderr, "\n[  FAILED  ] %s: %s\n", name.c_str(), why.c_str());
    std::fflush(nullptr);
    ::_exit(1);
}

// The program ended the process while the tests ran.
void EndedInsideATest(int exitCode)
{
    if (TestsRunning())
        FailTheProcess("the program ended the process with code " + std::to_string(exitCode) +
                       " in the middle of the test (a second copy of the program ends so when another copy "
                       "holds the per-user folder's single-instance lock)");
}

// exit() while the tests ran (a death test's child exits on purpose).
void ExitedInsideATest()
{
    if (gTestsRunning && !::testing::internal::InDeathTestChild())
        FailTheProcess("the process exited in the middle of the test");
}

// The process's own per-user folder.
class PrivateHome {
public:
    PrivateHome()
    {
        namespace fs = std::filesystem;
        const char* given = std::getenv("XDG_DATA_HOME");
        const fs::path base = given != nullptr && given[0] == '/' ? fs::path(given) : fs::temp_directory_path();
        std::error_code error;
        fs::create_directories(base, error);
        std::string pattern = (base / "run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "No per-user folder of its own could be made under %s\n", base.c_str());
            std::exit(1);
        }
        mPath = pattern;
        ::setenv("XDG_DATA_HOME", mPath.c_str(), 1);
    }
    ~PrivateHome()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }

private:
    std::filesystem::path mPath;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrivateHome home;
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTestTracker);
    Platform::SetEndProcessHook(&EndedInsideATest);
    std::atexit(&ExitedInsideATest);
    const int result = RUN_ALL_TESTS();
#ifdef MV_TEST_LEAK_CHECK
    // The leak check, once, here, where every thread left (the graphics driver's
    // workers) sits idle. At exit it would run just after the libraries' exit handlers
    // joined their threads, some of which may not have left the kernel's thread list
    // yet, and the checker's own thread, which stops and reads every thread, is
    // exposed to them. A leak ends the process as the check at exit would.
    __lsan_do_leak_check();
#endif
    return result;
}
