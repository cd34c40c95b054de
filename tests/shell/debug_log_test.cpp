/*
 * Checks how the debug log picks its file name and when a full log is moved aside, using real
 * files of just over the limit. The stream is the global debug_log and the base name follows the
 * global server_mode, so the fixture resets both around each test. Rotation is decided inside
 * debug_log_open, which is why the tests fill the log and then open it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

namespace {

// Grows the open log to exactly `bytes` bytes.
void fill_log_to(long bytes) {
    const std::string chunk(1 << 20, 'x');
    // The stream position serves as the size, and the last chunk is clipped so that the log ends
    // on the exact byte.
    while (std::ftell(debug_log) < bytes) {
        const long left = bytes - std::ftell(debug_log);
        std::fwrite(chunk.data(), 1, std::min<long>(left, static_cast<long>(chunk.size())), debug_log);
    }
}

class DebugLog : public testing::Test {
protected:
    void SetUp() override {
        debug_log_reset_for_tests();
        server_mode = true;
    }
    void TearDown() override {
        debug_log_reset_for_tests();
        server_mode = false;
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(DebugLog, RotatesToTheFirstFreeNumberOnlyPastTheLimit) {
    dir.write("server_debug0.log", "old 0");
    dir.write("server_debug1.log", "old 1");
    debug_log_open();
    ASSERT_NE(debug_log, nullptr);

    fill_log_to(kDebugLogRotateBytes);  // exactly at the limit: kept
    debug_log_open();
    EXPECT_FALSE(dir.exists("server_debug2.log"));

    std::fputc('y', debug_log);  // one byte more: rotated to number 2
    debug_log_open();
    EXPECT_TRUE(dir.exists("server_debug2.log"));
    EXPECT_EQ(dir.read("server_debug0.log"), "old 0");
    debug_log_printf("fresh\n");
    // Read without closing the log, so debug_log_printf has to get its text to disk itself.
    EXPECT_EQ(dir.read("server_debug.log"), "fresh\n");

    fill_log_to(kDebugLogRotateBytes + 1);
    debug_log_open();
    EXPECT_TRUE(dir.exists("server_debug3.log"));
}

TEST_F(DebugLog, KeepsAFullLogWhoseRenameFails) {
    debug_log_open();
    fill_log_to(kDebugLogRotateBytes + 1);
    // The rotation target is taken by a directory, so the rename cannot succeed.
    std::filesystem::create_directory(dir.path() / "server_debug0.log");
    // Puts a file inside, so the directory is not empty and cannot be replaced.
    dir.write("server_debug0.log/blocker", "");
    debug_log_open();
    ASSERT_NE(debug_log, nullptr);
    debug_log_printf("after");
    // Still above the limit: the old text was kept and appended to, not truncated.
    EXPECT_GT(std::filesystem::file_size(dir.path() / "server_debug.log"),
              static_cast<uintmax_t>(kDebugLogRotateBytes));
}

TEST_F(DebugLog, ClientBaseNameWhenNotServing) {
    server_mode = false;
    debug_log_open();
    debug_log_printf("hello %d\n", 7);
    EXPECT_EQ(dir.read("client_debug.log"), "hello 7\n");
}
