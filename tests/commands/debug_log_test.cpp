#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "lib/debug_log.hpp"

namespace {

TEST(DebugLine, BeginsWithTheTagAndEndsTheLine) {
    testing::internal::CaptureStdout();
    tovrandel::write_debug_line(": one");
    tovrandel::write_debug_line(" (Plugin): two");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DEBUG: one\nDEBUG (Plugin): two\n");
}

TEST(DebugLineDeathTest, DroppedWithoutStandardOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::close(STDOUT_FILENO);
            tovrandel::write_debug_line(": nobody reads this");
            tovrandel::write_debug_line(": nor this");
            std::exit(7);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace
