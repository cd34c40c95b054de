/*
 * Both class files are written to a scratch data directory and loaded by name through the file
 * system, then checked against each other. The files are in place before fs_init, the loads come
 * after it, and the tables are freed before fs_shutdown.
 */
#include <gtest/gtest.h>

#include "shell/files/vfs.h"
#include "tests/support/writers/class_files_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"

namespace {

using test_support::class_var;

// The two files as a data tree writes them (names in any case), loaded by
// their upper-case names the way start-up asks for them.
TEST(ClassFiles, LoadThroughTheFileSystem) {
    test_support::ScratchDir dir;
    dir.write("data/objclass.dat", test_support::objclass_bytes({{"PLATFORM", 9, 1, {}, {{30, class_var::i16(2)}}}}));
    std::vector<test_support::objdef_entry> defs(2);
    defs[0].model_file = "NONE.3D";
    defs[1].model_file = "MFB.3D";
    defs[1].record.hull = 77;
    dir.write("data/ObjDefs.DAT", test_support::objdefs_bytes(defs, 1));
    fs_init();
    class_load("OBJCLASS.DAT");
    objdefs_load("OBJDEFS.DAT");
    class_verify();
    EXPECT_EQ(class_by_name("platform")->id, 9);
    // This follows the link between the two files: id 9 finds PLATFORM, and its concrete index 1
    // picks the definition with a hull of 77.
    EXPECT_EQ(objdefs[class_by_id(9)->concrete_index].hull, 77);
    EXPECT_EQ(supply_platform_class, 1);
    EXPECT_EQ(dud_class, 1);
    class_free();
    objdefs_free();
    fs_shutdown();
}

TEST(ClassFilesDeathTest, MissingFilesEndTheProgram) {
    test_support::ScratchDir dir;
    // Nothing was written to the scratch directory, so both opens fail in the child processes.
    fs_init();
    EXPECT_EXIT(class_load("OBJCLASS.DAT"), ::testing::ExitedWithCode(1), "Failed to open OBJCLASS.DAT");
    EXPECT_EXIT(objdefs_load("OBJDEFS.DAT"), ::testing::ExitedWithCode(1), "Error Loading OBJDEFS.DAT");
    fs_shutdown();
}

}  // namespace
