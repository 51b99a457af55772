// Starts the archive layer once for the whole test program: images look for their
// mask files through it.

#include <gtest/gtest.h>

#include "engine/resources/PakFile.h"

namespace {

class ArchiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(Engine::PakInit("test_renderer")); }
    void TearDown() override { Engine::PakDeinit(); }
};

[[maybe_unused]] ::testing::Environment* const kArchiveEnvironment =
    ::testing::AddGlobalTestEnvironment(new ArchiveEnvironment);

}  // namespace
