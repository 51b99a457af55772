/*
 * Tests the registry of emulated libraries. A function registered under a library name is reached
 * through LoadLibrary and GetProcAddress, and library names ignore case while entry point names
 * must match exactly. Hiding a library blocks loading until it is unhidden, and unregistering
 * removes the library altogether.
 */
#include "platform/Libraries.h"

#include <gtest/gtest.h>

namespace {
// Counts Probe calls, which shows that the returned address really runs the registered function.
int gCalls = 0;
void Probe() { ++gCalls; }
}  // namespace

TEST(Libraries, RegisteredEntryPointsLoadByNameAndHidingFallsBack)
{
    Platform::RegisterLibraryProc("Probe.DLL", "Probe", &Probe);

    Platform::LibraryHandle lib = Platform::LoadLibrary("probe.dll");  // names fold case
    ASSERT_NE(lib, nullptr);
    Platform::ProcAddress proc = Platform::GetProcAddress(lib, "Probe");
    ASSERT_NE(proc, nullptr);
    const int before = gCalls;
    proc();
    EXPECT_EQ(gCalls, before + 1);
    EXPECT_EQ(Platform::GetProcAddress(lib, "probe"), nullptr);  // entry points do not
    EXPECT_EQ(Platform::GetProcAddress(lib, "Missing"), nullptr);
    Platform::FreeLibrary(lib);

    Platform::SetLibraryHidden("PROBE.dll", true);
    EXPECT_EQ(Platform::LoadLibrary("probe.dll"), nullptr);
    Platform::SetLibraryHidden("probe.dll", false);
    lib = Platform::LoadLibrary("probe.dll");
    EXPECT_NE(lib, nullptr);
    Platform::FreeLibrary(lib);

    Platform::UnregisterLibrary("probe.dll");
    EXPECT_EQ(Platform::LoadLibrary("probe.dll"), nullptr);
    EXPECT_EQ(Platform::LoadLibrary("d3d9.dll"), nullptr);
    // A count of zero means every successful load above was balanced by FreeLibrary, and the
    // refused loads added nothing.
    EXPECT_EQ(Platform::LoadedLibraryCount(), 0);
}
