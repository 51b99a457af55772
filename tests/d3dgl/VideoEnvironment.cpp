// Keeps the video subsystem (and with it the X display and the OpenGL driver) open for
// the whole test program, so that what the driver keeps for the life of the process
// is still named when the leak checker looks (tests/lsan.supp).

#include <gtest/gtest.h>

#include "platform/Window.h"

namespace {

class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(Platform::InitVideo()); }
};

[[maybe_unused]] ::testing::Environment* const kVideoEnvironment =
    ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

}  // namespace
