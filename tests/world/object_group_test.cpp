/*
 * Checks how a region's group file is read, how its statics are tied to the region's entries, and
 * how loaded groups are kept and freed. Helpers build a connect.dat with two regions and a group
 * for ALPHA; a test writes the bytes to a scratch directory, mounts it and calls region_load or
 * group_load_file. The results are read from the global region table and group list, so the
 * fixture empties these after each test. Fatal errors are provoked in a child process and judged
 * by its exit code and the FatalError.log it leaves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/message_box.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/connect_writer.h"
#include "tests/support/writers/group_file_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

using namespace test_support;

namespace {

// Makes a region record for connect.dat; entry numbers start at first_entry, so ALPHA's begin at
// 10.
ConnectRegion space(const std::string& name, int16_t first_entry, std::vector<ConnectEntry> entries = {}) {
    ConnectRegion r;
    r.name = name;
    r.first_entry = first_entry;
    r.entries = std::move(entries);
    return r;
}

// ALPHA: entry 10 a gate to null space, entry 11 an asteroid field of radius 2.5.
std::string alpha_connect() {
    ConnectEntry field;
    field.number = 11;
    field.kind = 10;
    field.radius = 2.5f;
    field.label = "Belt";
    // The order fixes the indexes used throughout: null space is region_table[0] and ALPHA is
    // region_table[1].
    return connect_dat_bytes({space("NULSPACE", 0), space("ALPHA", 10, {connect_jump(10, 0), field})});
}

// Position and origin differ on purpose: a static that gets bound moves from x = -1 to its origin,
// so a test can tell that the binding took place.
GroupStatic bound_static(uint16_t id, uint32_t child, double x) {
    GroupStatic s;
    s.id = id;
    s.child_index = child;
    s.position[0] = -1.0;
    s.origin[0] = x;
    return s;
}

// A group for ALPHA: two bound statics sharing one embedded child, a loose
// object with id 2048, a shared ".3D" child and a point.
GroupSpec alpha_group() {
    GroupSpec child;
    child.radius = 40.0f;
    GroupStatic inner;
    inner.flags = 0;
    child.statics = {inner};
    GroupSpec g;
    g.radius = 900.0f;
    g.points = {{1.0, 2.0, 3.0}};
    GroupStatic loose = bound_static(2048, 1, 7.0);
    loose.position[0] = 55.0;
    g.statics = {bound_static(10, 0, 100.0), bound_static(11, 0, 200.0), loose};
    // "gatepiece" carries its group inside the file, while "ROCK.3DC" has only a name and must be
    // found elsewhere when the group is loaded. Child indexes count from 0, so the loose object
    // uses ROCK.
    g.children = {GroupChild{"gatepiece", {child}}, GroupChild{"ROCK.3DC", {}}};
    return g;
}

// Gives each test an empty scratch directory and default seams, and undoes the global state that a
// load leaves behind.
class GroupFixture : public testing::Test {
protected:
    void SetUp() override { seams_reset(); }
    void TearDown() override {
        // Objects go first because they point at their groups, and the region table is walked
        // before connect_free drops the connect data. group_flush takes one group at a time and
        // returns false once the list is empty, which ends the loop.
        for (int i = 0; i < region_count; ++i) region_free_objects(&region_table[i]);
        while (group_flush()) {
        }
        connect_free();
        fs_shutdown();
        seams_reset();
    }
    // Mounts the scratch tree and loads connect.dat.
    void mount() {
        // The file is written in lower case and asked for in upper case, so the lookup must not
        // depend on case.
        dir.write("connect.dat", alpha_connect());
        fs_init();
        connect_load("CONNECT.DAT");
    }
    // A shared group standing for a model of that name.
    static object_group* rock() {
        // Made on the heap, name included, because the group list takes it over and group_flush
        // frees it later.
        auto* g = new object_group{};
        g->name = strdup("ROCK.3D");
        g->radius = 3.0f;
        return group_register(g);
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(GroupFixture, LoadsAGroupAndBindsItsStaticsToTheRegionEntries) {
    dir.write("ALPHA.3DC", group_file_bytes(alpha_group(), "alpha"));
    mount();
    // Registered before the load, since the shared child is looked up by name while ALPHA's group
    // is being read.
    object_group* shared = rock();
    region* alpha = &region_table[1];
    ASSERT_EQ(region_load(alpha, 0, 0), alpha);
    ASSERT_EQ(alpha->loaded, 1);
    EXPECT_EQ(loaded_regions, alpha);
    object_group* g = alpha->group;
    ASSERT_NE(g, nullptr);
    // The newest group goes to the head of the list, in front of the ROCK group registered
    // earlier.
    EXPECT_EQ(loaded_groups_head, g);
    // The group is named after its file, not after the "alpha" stored inside it.
    EXPECT_STREQ(g->name, "ALPHA.3DC");
    EXPECT_EQ(g->point_count, 1);
    EXPECT_DOUBLE_EQ(g->points[0].z, 3.0);
    ASSERT_EQ(g->child_count, 2);
    object_group* embedded = g->children[0];
    EXPECT_STREQ(embedded->name, "gatepiece");
    EXPECT_EQ(embedded->object_count, 1);
    // An embedded child is reached through its parent only and is not entered in the list of
    // loaded groups.
    EXPECT_EQ(embedded->group_flags & kGroupRegistered, 0);
    EXPECT_EQ(g->children[1], shared);  // "ROCK.3DC" asks for "ROCK.3D"

    // Statics are listed in file order and bound by entry number.
    object_head* gate = g->objects;
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(alpha->entry_by_number(10)->static_object, gate);
    EXPECT_EQ(gate->group, embedded);
    EXPECT_DOUBLE_EQ(gate->position.x, 100.0);  // moved to its placement origin
    EXPECT_FLOAT_EQ(gate->radius, 40.0f);        // a gate takes its child group's radius
    EXPECT_EQ(gate->region, alpha);
    object_head* field = gate->next;
    EXPECT_EQ(alpha->entry_by_number(11)->static_object, field);
    EXPECT_FLOAT_EQ(field->radius, 2500000.0f);  // an asteroid field: entry radius x 1,000,000
    object_head* loose = field->next;
    EXPECT_EQ(loose->group, shared);
    EXPECT_DOUBLE_EQ(loose->position.x, 55.0);  // id 2048 binds to nothing and keeps its position
    EXPECT_EQ(loose->next, nullptr);

    // A second load returns the region unchanged.
    EXPECT_EQ(region_load(alpha, 0, 0)->group, g);
}

TEST_F(GroupFixture, SharedChildComesFromAModelWhenNoGroupIsRegistered) {
    dir.write("ALPHA.3DC", group_file_bytes(alpha_group()));
    mount();
    // Static, because the lambda returns its address without a capture and the region's group
    // still points to it when TearDown runs.
    static object_group model_group;
    seam_group_from_model = [](const char* name) -> object_group* {
        return std::string(name) == "ROCK.3D" ? &model_group : nullptr;
    };
    region_load(&region_table[1], 0, 0);
    EXPECT_EQ(region_table[1].group->children[1], &model_group);
}

TEST_F(GroupFixture, DataSizeOf84GivesAnEmptyGroup) {
    GroupSpec g;
    g.point_count = 3;  // counts are ignored when there is no data
    g.object_count = 2;
    g.child_count = 1;
    // 84 bytes are the header alone, so no points, objects or children can follow, whatever the
    // counts say.
    g.data_size = 84;
    dir.write("EMPTY.3DC", group_file_bytes(g));
    mount();
    region* r = &region_table[0];  // null space has no entries to bind
    // The loaded group is handed over through the region's group field as well as the return
    // value.
    ASSERT_NE(group_load_file("EMPTY.3DC", r), nullptr);
    EXPECT_EQ(r->group->point_count, 0);
    EXPECT_EQ(r->group->object_count, 0);
    EXPECT_EQ(r->group->child_count, 0);
    EXPECT_EQ(r->group->objects, nullptr);
    EXPECT_EQ(r->group->children, nullptr);
}

TEST_F(GroupFixture, WrongMagicIsNotAGroupAndWithoutARegionNothingIsKept) {
    // The last argument replaces the signature with one that is off by one in its lowest byte.
    dir.write("BAD.3DC", group_file_bytes(alpha_group(), "x", 0x0B6AD3D6));
    dir.write("GOOD.3DC", group_file_bytes(GroupSpec{}));
    // These are the first two bytes of the right signature in little-endian order, so the file
    // ends inside it.
    dir.write("SHORT.3DC", "\xD5\xD3");
    mount();
    EXPECT_EQ(group_load_file("BAD.3DC", &region_table[0]), nullptr);
    EXPECT_EQ(group_load_file("SHORT.3DC", &region_table[0]), nullptr);
    EXPECT_EQ(region_table[0].group, nullptr);
    // The file itself is valid; the null comes from the missing region, and the empty list below
    // shows that nothing stayed registered.
    EXPECT_EQ(group_load_file("GOOD.3DC", nullptr), nullptr);
    EXPECT_EQ(loaded_groups_head, nullptr);
}

TEST_F(GroupFixture, RegionWhoseGroupFileIsNotAGroupIsFatal) {
    dir.write("ALPHA.3DC", group_file_bytes(alpha_group(), "x", 0x12345678));
    // EXPECT_EXIT runs the block in a child process, so the mount has to happen inside it and
    // leaves the parent's globals alone. Only the log on disk comes back. The empty handler keeps
    // a message box from waiting for an answer.
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            mount();
            region_load(&region_table[1], 0, 0);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nError Loading ALPHA.3DC\n"
                                          "ALPHA.3DC: bad signature 12345678 (a group file starts with 0B6AD3D5)\n");
}

TEST_F(GroupFixture, DamagedGroupFilesAreRefused) {
    // Returns the bytes of a fresh alpha_group with one change, so each case has a single fault;
    // an empty change gives an intact file to damage by hand.
    auto with = [](auto change) {
        GroupSpec g = alpha_group();
        change(g);
        return group_file_bytes(g);
    };
    std::string bad_name = with([](GroupSpec&) {});
    // The first child's name length (after magic, name, size, header, point,
    // child slots and statics) becomes negative.
    const size_t first_child = 4 + 2 + 6 + 4 + 84 + 24 + 8 + 3 * (2 + 194);
    // The sum comes to 720: 16 bytes up to the header, 84 of header, 24 for one point, 8 for two
    // child slots, and three statics of 196 each. Two 0xff bytes there read as the 16-bit length
    // -1.
    bad_name[first_child] = '\xff';
    bad_name[first_child + 1] = '\xff';
    std::string unterminated = with([](GroupSpec&) {});
    // Past the 2-byte length come the nine letters, so the zero byte is at 720 + 11 = 731.
    unterminated[first_child + 2 + 9] = 'x';  // "gatepiece" loses its zero byte
    std::string truncated = with([](GroupSpec&) {});
    truncated.resize(truncated.size() - 30);

    // The game's line, then the reason on a line of its own.
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    // Messages count objects and children from 1, so statics[2] is "object 3", while child indexes
    // count from 0, so index 2 is already past two children. The data size leaves out the 2-byte
    // length before each static: 84 + 24 + 8 + 2 x 194 covers exactly two of them, and 0 bytes
    // remain for the third. Entry 12 is one past ALPHA's last, 11.
    const Case cases[] = {
        {"object shorter than a static record", with([](GroupSpec& g) { g.statics[2].stored_length = 100; }),
         "object 3 of 3: length 100 outside 194 to"},
        {"object length negative", with([](GroupSpec& g) { g.statics[2].stored_length = -4; }),
         "object 3 of 3: length -4"},
        {"objects overrun the data size", with([](GroupSpec& g) { g.data_size = 84 + 24 + 8 + 2 * 194; }),
         "object 3 of 3: length 194 outside 194 to 0"},
        {"data size below the header", with([](GroupSpec& g) { g.data_size = 40; }), "bad size 40"},
        {"child index past the children", with([](GroupSpec& g) { g.statics[0].child_index = 2; }),
         "object 1 of 3: child 2 of 2 children"},
        {"negative object count", with([](GroupSpec& g) { g.object_count = -2; }), "bad count: 1 points, -2 objects"},
        {"more objects than the file holds", with([](GroupSpec& g) { g.object_count = 9; }), "9 objects need"},
        {"static names an entry the region lacks", with([](GroupSpec& g) { g.statics[2].id = 12; }),
         "object 3 names entry 12, which region"},
        {"negative child name length", bad_name, "child 1 of 2: bad name"},
        {"child name without its zero byte", unterminated, "child 1 of 2: bad name"},
        {"truncated", truncated, "short"},
    };
    // ROCK is registered in every round, so that a missing shared child cannot be the cause of the
    // exit.
    for (const auto& [what, bytes, why] : cases) {
        dir.write("ALPHA.3DC", bytes);
        EXPECT_EXIT(
            {
                platform::set_message_box_handler([](const std::string&, const std::string&) {});
                mount();
                rock();
                region_load(&region_table[1], 0, 0);
            },
            testing::ExitedWithCode(1), "")
            << what;
        const std::string log = dir.read("FatalError.log");
        // rfind with position 0 matches only at the very start, so this asks whether the log
        // begins with the text.
        EXPECT_EQ(log.rfind("Game terminated due to FATAL error:\nSCRIPT_BAD_GROUP ALPHA.3DC\nALPHA.3DC: ", 0), 0u)
            << what << "\n" << log;
        EXPECT_NE(log.find(why), std::string::npos) << what << "\n" << log;
    }
}

TEST_F(GroupFixture, EntryLeftWithoutAStaticAndAMissingChildAreFatal) {
    GroupSpec g = alpha_group();
    // Removes the static with id 11, leaving that entry unbound; the log then names the region and
    // the entry's label, "Belt".
    g.statics.erase(g.statics.begin() + 1);  // nothing for the asteroid field
    dir.write("ALPHA.3DC", group_file_bytes(g));
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            mount();
            rock();
            region_load(&region_table[1], 0, 0);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.read("FatalError.log"),
              "Game terminated due to FATAL error:\nALPHA SCRIPT_REGION_STATIC_ERR Belt\n");

    dir.write("ALPHA.3DC", group_file_bytes(alpha_group()));  // ROCK.3D is nowhere
    dir.write("ROCK.3DC", group_file_bytes(GroupSpec{}));  // read without a region: kept by nobody
    // rock() is left out here, so neither a registered group nor a model supplies ROCK.3D. The
    // valid ROCK.3DC on disk does not help either, because group_load_file returns null without a
    // region.
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            mount();
            region_load(&region_table[1], 0, 0);
        },
        testing::ExitedWithCode(1), "");
    // The whole log equals this message although the first exit wrote to the same directory, so a
    // fatal exit replaces the old log.
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nERROR_LOADING ROCK.3DC\n");
}

TEST_F(GroupFixture, FlushFreesTheOldestGroupFirst) {
    mount();
    object_group* first = rock();
    // Has no name, so registering and flushing must cope with a null one.
    auto* second = new object_group{};
    group_register(second);
    EXPECT_EQ(loaded_groups_tail, first);
    EXPECT_TRUE(group_flush());
    EXPECT_EQ(loaded_groups_tail, second);
    EXPECT_EQ(loaded_groups_head, second);
    EXPECT_TRUE(group_flush());
    EXPECT_EQ(loaded_groups_head, nullptr);
    EXPECT_FALSE(group_flush());
}

TEST_F(GroupFixture, SpawningLoadsTheCraftAndStartsScriptsWhenAsked) {
    dir.write("ALPHA.3DC", group_file_bytes(alpha_group()));
    mount();
    rock();
    // Static, so that the seams below can reach them without captures.
    static dynamic scripted, plain;
    static std::vector<dynamic*> placed;
    placed.clear();
    seam_mission_load_craft = [](region* r) {
        scripted.script_id = 5;
        // Links both craft into one list: the walk passes plain too, but only the craft with a
        // script id is handed to the script seam.
        scripted.next = &plain;
        r->objects = &scripted;
    };
    seam_script_place_object = [](region*, dynamic* d) { placed.push_back(d); };
    region* alpha = &region_table[1];
    region_load(alpha, 1, 1);
    EXPECT_EQ(placed, std::vector<dynamic*>{&scripted});
    // The craft are static objects, so they are taken off the region before TearDown frees what
    // its list holds.
    alpha->objects = nullptr;
}

// Needs no fixture or connect data, as the null region is refused before either matters; the
// scratch directory only receives the log.
TEST(RegionLoad, NullRegionIsFatal) {
    ScratchDir dir;
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            region_load(nullptr, 0, 0);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nNULL region in region_load\n");
}
