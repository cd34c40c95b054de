// Objects and wings spawned into regions, the regions' AG wing generators and
// boarding intruders.
#include <gtest/gtest.h>

#include <vector>

#include "shell/run_mode.h"
#include "tests/world/world_classes.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/spawning.h"
#include "world/tables/asset_classes.h"
#include "world/tables/tables_seams.h"
#include "world/timed_events.h"

namespace {

constexpr float kRadius = 10.0f;
// A made-up address that is only handed around. Nothing may read through it, which is why the
// radius seam below ignores its argument.
object_group* const kSomeGroup = reinterpret_cast<object_group*>(0x10);
std::vector<int> intruders_added;

class Spawning : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        run_mode_reset();
        world_classes::load();
        seam_group_find_or_load = [](const char*) { return kSomeGroup; };
        // All groups have the same radius, so distances in a formation can be written as multiples
        // of it.
        seam_group_radius = [](const object_group*) { return kRadius; };
        // The clock stands at minute 1000, so the due time of an event is 1000 plus its delay.
        tables_seams::game_minutes = [] { return int32_t{1000}; };
        // The global table points into the fixture itself, so TearDown must clear it before the
        // fixture is gone.
        region_table = regions;
        region_count = 2;
        regions[0].index = 0;
        regions[1].index = 1;
        regions[1].surface = 1;
        loaded_regions = &regions[0];
        regions[0].next_loaded = &regions[1];
        game::srand(0);
        intruders_added.clear();
    }
    void TearDown() override {
        // Objects are freed first, while the region table and the class records they refer to are
        // still there.
        for (region& r : regions) region_free_objects(&r);
        events_free(&event_queue);
        region_table = nullptr;
        region_count = 0;
        loaded_regions = nullptr;
        allow_ag = 0;
        ag_wings_enabled = 1;
        world_classes::unload();
        tables_seams::game_minutes = nullptr;
        seams_reset();
        run_mode_reset();
    }
    // Keeps the order of the region's list, which the formation test relies on to tell the
    // followers apart.
    std::vector<dynamic*> objects_of(region& r) {
        std::vector<dynamic*> out;
        for (dynamic* d = r.objects; d; d = d->next_dynamic()) out.push_back(d);
        return out;
    }
    region regions[2];
};

TEST_F(Spawning, AWingOfFiveFliesInItsLeadersFormation) {
    dynamic* leader = region_spawn_wing(&regions[0], 3, 2, 5, vec3d(0, 0, 0), vec3d(100, 0, 0),
                                        world_classes::kShip, nullptr, nullptr, false, false);
    ASSERT_NE(leader, nullptr);
    const std::vector<dynamic*> wing = objects_of(regions[0]);
    ASSERT_EQ(wing.size(), 5u);
    EXPECT_EQ(wing[0], leader);
    EXPECT_EQ(leader->ai_countdown, 1000);
    EXPECT_EQ(leader->ai_order, 4) << "no target: search and destroy";
    const float r = kRadius;
    // The leader stands at the origin, so offsets equal positions. With a radius of 10 the first
    // follower is at (-90, -90, -45) and the last at (-30, 30, -15): all behind and below a leader
    // whose other point lies along x. The timers go on in steps of 1000 from the leader's 1000.
    const struct {
        vec3d offset;
        int32_t timer;
    } followers[] = {{{-9 * r, -9 * r, -4.5 * r}, 2000},
                     {{-6 * r, 6 * r, -3 * r}, 3000},
                     {{-6 * r, -6 * r, -3 * r}, 4000},
                     {{-3 * r, 3 * r, -1.5 * r}, 5000}};
    for (int i = 0; i < 4; ++i) {
        const dynamic* f = wing[i + 1];
        EXPECT_NEAR(f->position.x, followers[i].offset.x, 1e-3) << i;
        EXPECT_NEAR(f->position.y, followers[i].offset.y, 1e-3) << i;
        EXPECT_NEAR(f->position.z, followers[i].offset.z, 1e-3) << i;
        EXPECT_EQ(f->ai_countdown, followers[i].timer) << i;
        EXPECT_EQ(f->ai_interval, followers[i].timer) << i;
        EXPECT_EQ(f->race, 3);
        EXPECT_EQ(f->caste, 2);
        EXPECT_EQ(f->movement_state, 2);
    }
    // A wing of no ships yields no leader.
    EXPECT_EQ(region_spawn_wing(&regions[0], 0, 0, 0, vec3d(), vec3d(), world_classes::kShip, nullptr, nullptr,
                                false, false),
              nullptr);
}

TEST_F(Spawning, GroundObjectsOnASurfaceStandAtSeaLevel) {
    dynamic* tank = region_spawn_dynamic(&regions[1], world_classes::kGroundUnit, vec3d(5, 6, 700), vec3d(50, 6, 900));
    EXPECT_EQ(tank->landed, 1);
    EXPECT_EQ(tank->position.z, 0.0);
    EXPECT_EQ(tank->region, &regions[1]);
    // The same class and the same points as above, so only the kind of region decides: the surface
    // turns a height of 700 into 0, space keeps it.
    dynamic* craft = region_spawn_dynamic(&regions[0], world_classes::kGroundUnit, vec3d(5, 6, 700), vec3d(50, 6, 900));
    EXPECT_EQ(craft->landed, 0) << "in space nothing lands";
    EXPECT_EQ(craft->position.z, 700.0);
}

TEST_F(Spawning, AgRecordsRequeueAndSpawnOnlyWhenTheRulesAllow) {
    ag_record record;
    record.period = 30;
    record.chance = 65535;
    record.region_index = 0;
    record.class_position = 0;  // the first class of the table: SHIP

    // Without "allow_ag" (single player without server settings) it only re-queues.
    ag_generate_wing(&record, &regions[0]);
    ASSERT_NE(event_queue, nullptr);
    // Minute 1000 plus the period of 30.
    EXPECT_EQ(event_queue->due, 1030);
    EXPECT_TRUE(objects_of(regions[0]).empty());
    // The queue is emptied after each call, so that the next check sees only the event of its own
    // call.
    events_free(&event_queue);

    allow_ag = 1;
    // The record names region 0 but is handed region 1, so it must not spawn, although spawning is
    // now allowed.
    ag_generate_wing(&record, &regions[1]);
    EXPECT_TRUE(objects_of(regions[0]).empty()) << "another region's event pass";
    events_free(&event_queue);
    ag_generate_wing(&record, &regions[0]);
    EXPECT_FALSE(objects_of(regions[0]).empty());
    events_free(&event_queue);

    // A crowded region tries again next minute.
    regions[0].object_count = 17;
    const size_t before = objects_of(regions[0]).size();
    ag_generate_wing(&record, &regions[0]);
    // Minute 1000 plus 1, instead of plus the period.
    EXPECT_EQ(event_queue->due, 1001);
    EXPECT_EQ(objects_of(regions[0]).size(), before);
}

TEST_F(Spawning, IntrudersBoardFromTheListedCrewClassesOnly) {
    local_player = true;
    // Static so that the capture-free lambda can return its address.
    static AssetClass carrier_class;
    carrier_class.crew[crew_kind_index("Marine")].second = 2;
    seam_current_asset_class = [] { return static_cast<const AssetClass*>(&carrier_class); };
    seam_player_add_intruder = [](int crew_class) {
        intruders_added.push_back(crew_class);
        return 0;
    };
    player_ship& carrier = player_ships[kSlotCarrier];
    carrier.bytes_k[1] = 0;

    // With no usable location the call has to give up and return; a loop that waited for a valid
    // pick would hang the test.
    carrier_class.excluded_locations = {70, 80};  // nothing between 1 and 58: no pick for ever
    intruders_receive(7, 3);
    EXPECT_TRUE(intruders_added.empty());

    // 12 is the only listed value between 1 and 58, so all three picks must be 12 whatever the
    // generator yields.
    carrier_class.excluded_locations = {70, 12};
    intruders_receive(7, 3);
    EXPECT_EQ(intruders_added, (std::vector<int>{12, 12, 12}));
    // The first argument is recorded on the carrier once intruders have come aboard.
    EXPECT_EQ(carrier.bytes_k[1], 7);

    intruders_added.clear();
    carrier.cloak_state = 2;
    intruders_receive(9, 1);
    EXPECT_TRUE(intruders_added.empty()) << "a cloaked carrier is out of reach";
    // The carrier is a shared global, so what this test changed on it is put back for the tests
    // that follow.
    carrier.cloak_state = 0;
    carrier.bytes_k[1] = 0;
}

}  // namespace
