// The world save's route and visitor blocks: a save loads back to the same
// bytes with its links, empty lists stay empty, and damaged blocks are
// refused without changing the lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/waypoints/visitors.h"
#include "ai/waypoints/waypoint_record.h"
#include "player/save/save_stream.h"
#include "player/save/waypoint_blocks.h"
#include "tests/player/save_world_fixture.h"

namespace {

// Routes and visitor lists are globals, so they are cleared before and after each test. The world
// itself stays in memory across a save and load, which lets loaded references be compared with the
// live objects.
class WaypointBlocks : public testing::Test {
protected:
    save_fixture::World world{2};
    dynamic* beacon = nullptr;

    void SetUp() override {
        waypoint_clear_all();
        visitor_free_all();
        world.populate(3);
        beacon = world.at(1).objects;
        waypoint_record& carrier = waypoint_table()[0];
        // With nothing selected, the first insert makes entry 0 and the second entry 1. Each set
        // call fills the entry just inserted: the point goes into entry 0 and the beacon into
        // entry 1.
        waypoint_set_selected(0, -1);
        waypoint_insert(0);
        waypoint_set_point(&world.at(0), 0, 500.0, -250.0);
        waypoint_insert(0);
        waypoint_set_target(&world.at(1), 0, beacon);
        carrier.code[1] = 203;
        carrier.height_applied[1] = 1;
        carrier.selected = 1;
        carrier.last_reached = 0;
        carrier.ask_expiry_minute = 7201;
        waypoint_table()[40].code[0] = 211;
        waypoint_table()[40].selected = 0;
        waypoint_crew_map[12] = 40;
        // The values are pairs of script id and crew index, and the count passed below is in
        // pairs: six values, count 3.
        const int16_t guests[] = {3, 117, 4, 118, 5, 119};
        const int16_t intruders[] = {-2, 230};
        visitor_list_set(0, guests, 3);
        visitor_list_set(2, intruders, 1);
    }
    void TearDown() override {
        waypoint_clear_all();
        visitor_free_all();
    }

    static std::vector<uint8_t> save() {
        // References are written as serials, so the objects must be numbered before anything is
        // saved.
        save_number_objects();
        save_writer w;
        waypoint_records_save(w);
        visitor_save_all(w);
        return w.out.take();
    }
    // Reads the blocks in the order save() wrote them. References are linked after both blocks are
    // read, and not at all if reading failed. The result is empty on success, the reader's message
    // on a refusal, or "short" when it failed without one.
    static std::string load(const std::vector<uint8_t>& bytes) {
        save_reader rd(bytes.data(), bytes.size());
        waypoint_records_load(rd);
        visitor_load_all(rd);
        if (rd.ok()) link_references(rd.fixups);
        return rd.ok() ? "" : rd.error.empty() ? "short" : rd.error;
    }
    static std::vector<std::pair<int, int>> list(int kind) {
        std::vector<std::pair<int, int>> out;
        for (const visitor_node* n = visitor_lists[kind]; n; n = n->next) out.emplace_back(n->script_id, n->crew_index);
        return out;
    }
};

TEST_F(WaypointBlocks, ASavedRouteAndVisitorsLoadBackToTheSameBytes) {
    const std::vector<uint8_t> first = save();
    // Cleared first, so that what the checks find can only have come from the bytes.
    waypoint_clear_all();
    visitor_free_all();
    ASSERT_EQ(load(first), "");
    EXPECT_EQ(save(), first);

    const waypoint_record& carrier = waypoint_table()[0];
    EXPECT_EQ(carrier.target(1), beacon);
    EXPECT_EQ(carrier.region_at(0), &world.at(0));
    EXPECT_EQ(carrier.points[0].y, -250.0);
    EXPECT_EQ(carrier.ask_expiry_minute, 7201);
    EXPECT_EQ(carrier.last_reached, 0);
    EXPECT_EQ(waypoint_crew_map[12], 40);
    EXPECT_EQ(waypoint_crew_map[13], -1);
    EXPECT_EQ(list(0), (std::vector<std::pair<int, int>>{{3, 117}, {4, 118}, {5, 119}}));
    EXPECT_TRUE(list(1).empty());
    EXPECT_EQ(list(2), (std::vector<std::pair<int, int>>{{-2, 230}}));
}

TEST_F(WaypointBlocks, DamagedBlocksAreRefusedAndTheListsStay) {
    const std::vector<uint8_t> good = save();
    // Offsets inside the first record: entry 0 is a point (1 + 24 + 2 + 2
    // bytes), entry 1 a target (its reference between kind and flags),
    // entries 2-7 empty (3 bytes each).
    save_writer ref;
    ref.objref(beacon);
    // The reference is measured by writing one, so the offset follows its real size. The 18 added
    // next are the six empty entries of three bytes.
    const size_t entry2_at = 29 + 1 + ref.out.take().size() + 2;
    const size_t selected_at = entry2_at + 18;
    const size_t crew_map_at = selected_at + 6;
    // Counted back from the end: list 0 has a 2-byte count and three 4-byte visitors, list 1 just
    // a count, list 2 a count and one visitor, 22 bytes in all.
    const size_t visitors_at = good.size() - (2 + 12 + 2 + 2 + 4);
    struct damage {
        const char* what;
        size_t at;
        uint8_t value;
        const char* message;
    };
    // Numbers are stored low byte first, so 0x80 in the second byte turns the count 3 negative. A
    // count of 40 would need 160 bytes where 20 remain. 0xED makes the first crew index 237, one
    // past the last crew member, and 0xFE is -2 as a signed byte.
    const damage cases[] = {
        {"a kind beyond target", entry2_at, 3, "Save file Corrupt, invalid waypoint"},
        {"a selection beyond the entries", selected_at, 8, "Save file Corrupt, invalid waypoint"},
        {"a last reached below -1", selected_at + 1, 0xFE, "Save file Corrupt, invalid waypoint"},
        {"a crew map entry beyond the records", crew_map_at + 3, 67, "Save file Corrupt, invalid waypoint"},
        {"a negative visitor count", visitors_at + 1, 0x80, "Save file Corrupt, invalid visitor count"},
        {"a visitor count beyond the file", visitors_at, 40, "Save file Corrupt, invalid visitor count"},
        {"a visitor crew index beyond the crew", visitors_at + 4, 0xED, "Save file Corrupt, invalid visitor"},
    };
    for (const damage& d : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[d.at] = d.value;
        visitor_free_all();
        // List 1 is empty in the saved bytes, so this visitor would vanish if a refused load had
        // touched the lists.
        const int16_t kept[] = {99, 150};
        visitor_list_set(1, kept, 1);
        EXPECT_EQ(load(bytes), d.message) << d.what;
        EXPECT_EQ(list(1), (std::vector<std::pair<int, int>>{{99, 150}})) << d.what;
    }
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
    EXPECT_EQ(load(cut), "short");
}

}  // namespace
