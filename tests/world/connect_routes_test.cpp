/*
 * Writes small connect.dat files to a scratch directory, loads them with connect_load and checks
 * the region table, the lookup by name and the route search over the table. fs_init has to come
 * before a load, and regions refer to each other by their position in the file, counted from 0. A
 * file that cannot be used ends the program, so those cases run in a child process and the parent
 * then reads the FatalError.log it left. Route tests share one cache and the search marks in the
 * regions, so the order of calls inside them matters.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include "platform/message_box.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/connect_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/routes.h"

using namespace test_support;

namespace {

// first_entry is the lowest entry number of the region: with 10, its entries are numbered 10, 11,
// 12 and so on, and the tests keep the ranges of different regions apart.
ConnectRegion space(const std::string& name, int16_t first_entry, std::vector<ConnectEntry> entries = {}) {
    ConnectRegion r;
    r.name = name;
    r.display_name = name + " sector";
    r.first_entry = first_entry;
    r.entries = std::move(entries);
    return r;
}

// Writes connect.dat into a scratch data directory and loads it.
class ConnectFixture : public testing::Test {
protected:
    // The file is written in capitals and opened in small letters, so each load also depends on a
    // lookup that ignores case. A test that loads twice calls connect_free in between.
    void load(const std::vector<ConnectRegion>& regions) {
        dir.write("CONNECT.DAT", connect_dat_bytes(regions));
        fs_init();
        connect_load("connect.dat");
    }
    // Routes go first, while the region table they were built from still stands; the file system
    // closes last.
    void TearDown() override {
        route_cache_clear();
        connect_free();
        fs_shutdown();
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(ConnectFixture, LoadsRegionsEntriesAndSurfaces) {
    ConnectEntry planet;
    planet.number = 11;
    planet.kind = 2;
    // Position 2 in the list passed to load, the surface region. That region names ALPHA as its
    // parent by position 1.
    planet.links = {2};
    planet.label = "Tarsis";
    planet.radius = 6.5f;
    planet.body_value = 1440;
    planet.body_type = "DESERT";
    ConnectEntry field;
    field.number = 12;
    field.kind = 10;
    field.radius = 2.0f;
    field.inner_percent = 120;
    field.outer_percent = 180;
    ConnectRegion surface = space("TARSISZ", 30);
    // Written as 1 but read back as 5 below, because the planet entry that links here has kind 2.
    surface.surface = 1;
    surface.parent = 1;
    surface.surface_texts = {"a", "b", "desert.pal"};
    load({space("NULSPACE", 0), space("ALPHA", 10, {connect_jump(10, 0), planet, field}), surface});

    ASSERT_EQ(region_count, 3);
    EXPECT_EQ(nulspace_index, 0);
    const region& alpha = region_table[1];
    EXPECT_STREQ(alpha.display_name, "ALPHA sector");
    EXPECT_EQ(alpha.entry_by_number(11)->body_value, 1440u);
    EXPECT_STREQ(alpha.entry_by_number(11)->body_type, "DESERT");
    EXPECT_FLOAT_EQ(alpha.entry_by_number(12)->radius, 2.0f);
    EXPECT_EQ(alpha.entry_by_number(12)->outer_percent, 180);
    // ALPHA holds entries 10 to 12, so 13 is the first number past its range and gives null.
    EXPECT_EQ(alpha.entry_by_number(13), nullptr);
    const region& tarsis = region_table[2];
    EXPECT_EQ(tarsis.parent, &region_table[1]);
    EXPECT_EQ(tarsis.surface, 5);  // kind 2 makes the surface byte 5
    // The link is followed backwards on loading: the surface region gets a pointer to the entry in
    // its parent that leads to it.
    EXPECT_EQ(tarsis.link_entry, alpha.entry_by_number(11));
    EXPECT_STREQ(tarsis.surface_texts[2], "desert.pal");
    EXPECT_STREQ(region_table[0].texts[0], "");  // an empty text is the pool's "", never null
}

TEST(ConnectFile, WithoutNullSpaceIsFatal) {
    ScratchDir dir;
    dir.write("connect.dat", connect_dat_bytes({space("ALPHA", 0), space("BETA", 10)}));
    // connect_load exits with code 1, so the block runs in a child process. The message handler
    // set there does nothing, which keeps a box from waiting for an answer, and the empty pattern
    // accepts whatever the child prints.
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            fs_init();
            connect_load("CONNECT.DAT");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nNULLSPACE region not found\n");
}

TEST(ConnectFile, DamagedFilesAreRefused) {
    const std::string good = connect_dat_bytes({space("NULSPACE", 0, {connect_jump(0, 1)}), space("ALPHA", 10)});
    // Two regions allow links to 0 and 1, so 7 points past the table.
    std::string bad_link = connect_dat_bytes({space("NULSPACE", 0, {connect_jump(0, 7)}), space("ALPHA", 10)});
    // A region with first entry 0 and a single entry may hold number 0 alone, hence the expected
    // range "0 to 0".
    ConnectEntry stray = connect_jump(99, 0);
    std::string bad_number = connect_dat_bytes({space("NULSPACE", 0, {stray})});
    // One character more than the longest text that loads, which a later test reads back at 259.
    const std::string overlong =
        connect_dat_bytes({space("NULSPACE", 0, {connect_jump(0, 1, std::string(260, 'g'))}), space("ALPHA", 10)});
    std::string negative_text = good;
    // Bytes 2 and 3 hold the 16-bit length of the first region's name; 0xFFFF read as a signed
    // number is -1.
    negative_text[2] = '\xff';  // first name length becomes negative
    negative_text[3] = '\xff';
    // The game's line, then where and why on a line of its own.
    const struct {
        const char* what;
        std::string bytes;
        // A fragment to be found in the log's last line. For the truncated file it ends before the
        // byte offset, so the case does not depend on the exact file size.
        const char* why;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 3), "region 2 of 2: short: the file ends at byte"},
        {"link to a region past the table", bad_link, "region 1 of 2, entry 1 of 1: region number 7 of 2 regions"},
        {"entry number outside the region", bad_number, "region 1 of 1, entry 1 of 1: entry number 99 outside 0 to 0"},
        {"negative text length", negative_text, "region 1 of 2: text of length -1 at byte 2"},
        {"text over 259 characters", overlong, "region 1 of 2, entry 1 of 1: text of length 260"},
        {"empty", "", "short: the file ends at byte 0"},
    };
    for (const auto& [what, bytes, why] : cases) {
        // A new directory for each case, so the log read below holds that case's failure alone.
        ScratchDir dir;
        dir.write("connect.dat", bytes);
        EXPECT_EXIT(
            {
                platform::set_message_box_handler([](const std::string&, const std::string&) {});
                fs_init();
                connect_load("CONNECT.DAT");
            },
            testing::ExitedWithCode(1), "")
            << what;
        const std::string log = dir.read("FatalError.log");
        // rfind with position 0 can match just at the start, so this is a test for the prefix.
        EXPECT_EQ(log.rfind("Game terminated due to FATAL error:\nError Loading CONNECT.DAT\nCONNECT.DAT: ", 0), 0u)
            << what << "\n" << log;
        EXPECT_NE(log.find(why), std::string::npos) << what << "\n" << log;
    }
}

TEST_F(ConnectFixture, LongestTextsLoadAndARepeatedEntryNumberKeepsItsLastBlock) {
    // The first block of entry 10 carries many links: reading the number again
    // must not leave them behind, so loading twice costs no more than once.
    ConnectEntry crowded = connect_jump(10, 0, std::string(259, 'g'));
    crowded.links.assign(20000, 1);
    ConnectEntry again = connect_jump(10, 0, "second");
    const std::vector<ConnectRegion> regions = {space("NULSPACE", 0), space("ALPHA", 10, {crowded, again})};
    load(regions);
    ASSERT_EQ(region_table[1].entry_count, 2);
    const region_entry* e = region_table[1].entry_by_number(10);
    EXPECT_STREQ(e->label, "second");
    EXPECT_EQ(e->link_count, 1);
    // An entry's slot is its number less the region's first entry, so both blocks land in slot 10
    // - 10 = 0. Slot 1 is counted but stays empty.
    EXPECT_EQ(region_table[1].entries[1].link_count, 0);
    connect_free();
    // Both figures are needed: glibc may serve an array of 20000 pointers from the heap or by a
    // separate mapping, and uordblks leaves the mapped blocks out.
    auto in_use = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    // Taken after one complete load and free, so allocations made once and kept are already in the
    // baseline.
    const size_t after_first = in_use();
    connect_load("connect.dat");
    connect_free();
    // Losing the first block's links would add 20000 pointers, 160000 bytes on a 64-bit build.
    // Half of that leaves room for small changes in the heap.
    EXPECT_LT(in_use(), after_first + 20000 * sizeof(region*) / 2);

    crowded.links = {0};
    load({space("NULSPACE", 0), space("ALPHA", 10, {crowded})});
    EXPECT_EQ(std::string(region_table[1].entries[0].label), std::string(259, 'g'));
}

TEST_F(ConnectFixture, RegionsAreFoundByNameInAnyCaseAndAMissingOneIsReported) {
    load({space("NULSPACE", 0), space("Alpha", 10)});
    static std::string shown;
    platform::set_message_box_handler([](const std::string&, const std::string& text) { shown = text; });
    EXPECT_EQ(region_by_name("ALPHA"), &region_table[1]);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(region_by_name("BETA"), nullptr);  // reported, and the program goes on
    EXPECT_NE(shown.find("Could not find Region BETA"), std::string::npos) << shown;
    // The log line is worded as fatal, yet the call returned null and the test is still running.
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nCould not find Region BETA\n");
    // The handler is global and would otherwise stay in place for later tests.
    platform::set_message_box_handler(nullptr);
}

TEST_F(ConnectFixture, ShortestRouteTakesTheFirstConnectionInEntryOrder) {
    // 1 -> 2 -> 4 and 1 -> 3 -> 4 are equally short; 1 -> 4 via 5 -> 6 is longer.
    load({space("NULSPACE", 0),
          space("A", 10, {connect_jump(10, 5), connect_jump(11, 2), connect_jump(12, 3)}),
          space("B", 20, {connect_jump(20, 4)}),
          space("C", 30, {connect_jump(30, 4)}),
          space("D", 40),
          space("E", 50, {connect_jump(50, 6)}),
          space("F", 60, {connect_jump(60, 4)})});
    region* a = &region_table[1];
    region* d = &region_table[4];
    region_route* route = route_exists(a, d);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route_hops, 2);
    // Entry 10 comes first but leads through E and F, three hops. Of the two routes with two hops,
    // entry 11 comes before 12 and wins.
    EXPECT_EQ(route->hops[0].entry_number, 11);
    EXPECT_EQ(route->hops[0].to_index, 2);
    EXPECT_EQ(route->hops[1].entry_number, 20);
    EXPECT_EQ(route->hops[1].to_index, 4);
    // A hop with entry number 0 follows the last one and marks the end of the route.
    EXPECT_EQ(route->hops[2].entry_number, 0);

    // A cached route costs no search: no marks are touched and it reports 0 hops.
    region_table[2].flags |= kRegionSearchMark;  // would block a new search through B
    region_route* again = route_find(a, d, "", kRouteMaxHops);
    EXPECT_EQ(again, route);
    EXPECT_EQ(route_hops, 0);
    // Finding a cached route adds a use, so two releases are needed before the route leaves the
    // cache.
    EXPECT_EQ(route->use_count, 2);
    route_release(again);
    route_release(route);
    EXPECT_EQ(route_cache, nullptr);
}

TEST_F(ConnectFixture, OnlyConnectionsCarryRoutesAndMaxHopsBoundsTheSearch) {
    ConnectEntry planet;
    planet.number = 11;
    planet.kind = 1;
    planet.links = {3};
    load({space("NULSPACE", 0), space("A", 10, {connect_jump(10, 2), planet}), space("B", 20, {connect_jump(20, 1)}),
          space("C", 30)});
    region* a = &region_table[1];
    EXPECT_EQ(route_exists(a, &region_table[3]), nullptr);  // only a planet link leads there
    EXPECT_EQ(route_hops, kNoRoute);

    // route_find is called directly here, so marks from the search above are cleared first; one
    // left on B would block the way and hide what the hop limit does.
    region_clear_search_marks();
    EXPECT_EQ(route_find(a, &region_table[2], "", 1), nullptr);  // max hops 1: no search at all

    // The start region carries the search mark before its connections are
    // tried, so even A -> B -> A gives no route from A to itself.
    EXPECT_EQ(route_exists(a, a), nullptr);
    // A can be reached when the search starts elsewhere, so the null above comes from A being the
    // start.
    EXPECT_NE(route_exists(&region_table[2], a), nullptr);
}
