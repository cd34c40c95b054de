/*
 * Checks that a fatal error reaches both the message box and FatalError.log, and that running out
 * of memory ends the process with code 10.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "shell/fatal_error.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

TEST(FatalError, ShowsTheBoxAndKeepsOnlyTheLastText) {
    ScratchDir dir;
    std::vector<std::string> shown;
    platform::set_message_box_handler([&](const std::string& title, const std::string& text) {
        shown.push_back(title + "|" + text);
    });
    fatal_error("first failure");
    fatal_error("Cannot load LANGUAGE.LNG");
    // The handler refers to the local list, so it has to go before the test returns.
    platform::set_message_box_handler({});

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "FATAL ERROR:|Cannot load LANGUAGE.LNG");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nCannot load LANGUAGE.LNG\n");
}

TEST(FatalErrorDeathTest, OutOfMemoryExitsWithTen) {
    ScratchDir dir;
    // The block runs in a child process: its handler never reaches this one, but the log file
    // stays for the check below.
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            fatal_out_of_memory("Dyn_gen", 42);
        },
        testing::ExitedWithCode(10), "");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nMemory allocation failed at Dyn_gen, line 42\n");
}
