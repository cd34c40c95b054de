// The base directory: the working directory at start-up, whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "player/base_dir.h"
#include "tests/support/scratch_dir.h"

TEST(BaseDir, HoldsTheWorkingDirectory) {
    test_support::ScratchDir dir;
    base_dir_init();
    EXPECT_EQ(std::string(base_dir()), std::filesystem::current_path().string());
}

TEST(BaseDir, ALongPathIsKeptWhole) {
    test_support::ScratchDir dir;
    // Each pass of the loop adds 41 characters, a slash and 40 letters, so a start of 30 ends at
    // 235.
    std::filesystem::path deep = dir.path();
    while (deep.string().size() <= 200) deep /= std::string(40, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    base_dir_init();
    EXPECT_EQ(std::string(base_dir()), deep.string());
    // Steps out of the deep directory before dir is destroyed.
    std::filesystem::current_path(dir.path());
}
