// The session's world through the programs' own wiring: timed wing
// generators spawn through the main event queue, and movement spawns
// through the world.
#include <gtest/gtest.h>

#include "builds/install_subsystems.h"
#include "motion/cargo_pods.h"
#include "motion/seams.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/world/world_classes.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/spawning.h"
#include "world/timed_events.h"

namespace {

class WorldSession : public testing::Test {
protected:
    void SetUp() override {
        // Copied before the installation overwrites the shell's seams, and put back as the last
        // step of TearDown.
        saved = shell_seams;
        install_subsystems();
        world_classes::load();
        // No data tree: every class shares one model group.
        static object_group ship_group;
        ship_group.radius = 10.0f;
        // This must follow install_subsystems(), so that the stub has the last word over any
        // installed loader. The lambda captures nothing and can reach ship_group only because that
        // is static.
        seam_group_find_or_load = [](const char*) { return &ship_group; };
        // The fixture's own region serves as the whole world, both as a table of one and as the
        // loaded list. TearDown clears these globals because area dies with the fixture.
        region_table = &area;
        region_count = 1;
        loaded_regions = &area;
    }
    void TearDown() override {
        // Objects and events go first, while their region and classes still exist.
        region_free_objects(&area);
        events_free(&event_queue);
        region_table = nullptr;
        region_count = 0;
        loaded_regions = nullptr;
        allow_ag = 0;
        world_classes::unload();
        motion_seams_reset();
        seams_reset();
        run_mode_reset();
        shell_seams = saved;
    }
    int object_count() const {
        int n = 0;
        for (dynamic* d = area.objects; d; d = d->next_dynamic()) ++n;
        return n;
    }
    shell_seams_t saved;
    region area;
};

TEST_F(WorldSession, AnAgEventOfTheMainQueueSpawnsItsWingAndComesBack) {
    allow_ag = 1;
    local_player = true;  // the event pass runs in the player's region
    player_craft = &player_ships[kSlotCarrier];
    player_craft->region = &area;
    ag_record record;
    record.period = 60;
    record.chance = 65535;
    record.class_position = 0;
    // The event is due at 5 and the pass below runs at 5, so it fires in that single call.
    event_add_ag(&record, 5, &event_queue);
    shell_seams.events_process_main(5);
    // Only a lower bound is checked, because the test does not fix the size of the wing.
    EXPECT_GE(object_count(), 1);
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->target, &record) << "the record queues its next firing";
    player_craft->region = nullptr;
    player_craft = nullptr;
}

TEST_F(WorldSession, MovementSpawnsJettisonedPodsThroughTheWorld) {
    char pod_model[] = "CARGO.3D";
    // The class table is global and pod_model is a local array, so the old pointer must be back
    // before the test returns. The checks in between are EXPECTs, which let the restoring lines
    // run even after a failure.
    char* const ship_model = objdef_names[world_classes::kShip].model_file;
    objdef_names[world_classes::kShip].model_file = pod_model;
    player_craft = &player_ships[kSlotCarrier];
    player_craft->region = &area;
    crash_jettison_cargo();
    EXPECT_EQ(object_count(), 14);
    // The pods carry the class whose model name was swapped to CARGO.3D above.
    for (dynamic* d = area.objects; d; d = d->next_dynamic()) EXPECT_EQ(d->class_index, world_classes::kShip);
    objdef_names[world_classes::kShip].model_file = ship_model;
    player_craft->region = nullptr;
    player_craft = nullptr;
}

}  // namespace
