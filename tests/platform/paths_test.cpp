/*
 * Checks how game paths with backslashes and free letter case are mapped to files on disk, and how
 * files are renamed and replaced. Each test that touches the disk works in its own scratch
 * directory through relative names, so that directory has to be the working directory while the
 * test runs.
 */
#include <gtest/gtest.h>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

TEST(Paths, BackslashesBecomeSlashes) {
    EXPECT_EQ(platform::path_from_game("save\\player1.sgd"), "save/player1.sgd");
    EXPECT_EQ(platform::path_from_game(".\\SHOTS\\PHOTO001.png"), "./SHOTS/PHOTO001.png");
}

TEST(Paths, FindsANameInAnyCase) {
    ScratchDir dir;
    dir.write("Save/Player1.SGD", "x");
    EXPECT_EQ(platform::path_find_nocase("SAVE\\player1.sgd").value_or(""), "Save/Player1.SGD");
    EXPECT_EQ(platform::path_find_nocase("save/PLAYER1.sgd").value_or(""), "Save/Player1.SGD");
    EXPECT_FALSE(platform::path_find_nocase("save/player2.sgd").has_value());
    // Parts that exist take the disk's spelling and a part that does not is kept as given, so save
    // becomes Save while new.sgd passes through.
    EXPECT_EQ(platform::path_resolve("save\\new.sgd"), "Save/new.sgd");
    EXPECT_EQ(platform::path_resolve("other\\new.sgd"), "other/new.sgd");
}

// Needs a file system that tells letter case apart; otherwise both writes would land in one file.
TEST(Paths, PrefersTheExactSpelling) {
    ScratchDir dir;
    dir.write("data/a.txt", "lower");
    dir.write("DATA/A.TXT", "upper");
    EXPECT_EQ(platform::path_find_nocase("DATA/A.TXT").value_or(""), "DATA/A.TXT");
    EXPECT_EQ(platform::path_find_nocase("data/a.txt").value_or(""), "data/a.txt");
}

TEST(FileOps, RenameRefusesAnExistingTarget) {
    ScratchDir dir;
    dir.write("a", "1");
    dir.write("b", "2");
    EXPECT_FALSE(platform::file_rename("a", "b"));
    EXPECT_EQ(dir.read("b"), "2");
    EXPECT_TRUE(platform::file_rename("a", "c"));
    EXPECT_FALSE(dir.exists("a"));
    EXPECT_EQ(dir.read("c"), "1");
}

TEST(FileOps, AtomicReplaceLeavesNoTemporaryFile) {
    ScratchDir dir;
    dir.write("save.sgd", "old");
    ASSERT_TRUE(platform::file_replace_atomic("save.sgd", "new content"));
    EXPECT_EQ(dir.read("save.sgd"), "new content");
    EXPECT_FALSE(dir.exists("save.sgd.tmp"));
    EXPECT_FALSE(platform::file_replace_atomic("missing-dir/save.sgd", "x"));
}
