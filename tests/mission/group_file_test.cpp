#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"

// The group file a region names must exist: without it the game ends with 1.
TEST(MissionGroupFiles, AMissingGroupFileExitsWithOne) {
    test_support::ScratchDir dir;
    region r;
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            fs_init();
            group_load_file("NOWHERE.3DC", &r);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_NE(dir.read("FatalError.log").find("NOWHERE.3DC"), std::string::npos);
}
