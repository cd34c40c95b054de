// The session's world through the programs' own wiring: timed wing
// generators spawn through the main event queue, and movement spawns
// through the world.
#include <gtest/gtest.h>

#include "enginemp/mp_client_table.h"
#include "enginemp/session/mp_server_setup.h"

#include "shell/clock_text.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/startup.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/writers/ini_writer.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/next_game.h"
#include "tests/support/scratch_dir.h"
#include "world/session/restart.h"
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
        world_classes::load();
        // No data tree: every class shares one model group.
        static object_group ship_group;
        ship_group.radius = 10.0f;
        seam_group_find_or_load = [](const char*) { return &ship_group; };
        region_table = &area;
        region_count = 1;
        loaded_regions = &area;
    }
    void TearDown() override {
        region_free_objects(&area);
        events_free(&event_queue);
        region_table = nullptr;
        region_count = 0;
        loaded_regions = nullptr;
        world_classes::unload();
    }
    int object_count() const {
        int n = 0;
        for (dynamic* d = area.objects; d; d = d->next_dynamic()) ++n;
        return n;
    }
    test_support::installed_wiring wiring;
    region area;
};

// A dedicated server's AG events spawn their wings in a connected player's
// region only when its settings file allows them; either way the record
// queues its next firing a period after the server's game minute (a firing
// due before that minute would fire again in the same pass, for ever).
TEST_F(WorldSession, AnAgEventOfTheMainQueueSpawnsItsWingWhenTheServerSettingsAllowIt) {
    local_player = false;
    dynamic* craft = region_spawn_dynamic(&area, world_classes::kShip, vec3d(0, 0, 0), vec3d(1, 0, 0));
    client_table[1].session_id = 7;  // a connected player flying in the region
    client_table[1].controlled = craft;
    for (const char* allowed : {"1", "0"}) {
        SCOPED_TRACE(allowed);
        test_support::ScratchDir dir;
        game_directory_reset_for_tests();
        test_support::IniWriter().section("game").key("allow_ag", allowed).write(dir.path() / "game_setupmp.ini");
        mp_read_server_settings();
        const int before = object_count();
        ag_record record;
        record.period = 60;
        record.chance = 65535;
        record.class_position = 0;
        constexpr int32_t kMinute = 18544140;
        game_minute_count = kMinute;
        event_add_ag(&record, kMinute, &event_queue);
        shell_seams.events_process_main(kMinute);
        EXPECT_EQ(object_count() > before, allowed[0] == '1');
        ASSERT_NE(event_queue, nullptr);
        EXPECT_EQ(event_queue->target, &record) << "the record queues its next firing";
        EXPECT_EQ(event_queue->due, kMinute + 60);
        events_free(&event_queue);
    }
    client_table[1] = client_slot();
    game_minute_count = 0;
    game_directory_reset_for_tests();
    local_player = true;
}

TEST_F(WorldSession, MovementSpawnsJettisonedPodsThroughTheWorld) {
    char pod_model[] = "CARGO.3D";
    char* const ship_model = objdef_names[world_classes::kShip].model_file;
    objdef_names[world_classes::kShip].model_file = pod_model;
    player_craft = &player_ships[kSlotCarrier];
    player_craft->region = &area;
    crash_jettison_cargo();
    EXPECT_EQ(object_count(), 14);
    for (dynamic* d = area.objects; d; d = d->next_dynamic()) EXPECT_EQ(d->class_index, world_classes::kShip);
    objdef_names[world_classes::kShip].model_file = ship_model;
    player_craft->region = nullptr;
    player_craft = nullptr;
}

// A dedicated server builds its world from the data tree: every region is
// loaded, the clock starts at the scenario's start, and a second restart
// starts again from a clean world.
TEST(WorldRestart, AConsoleServerRestartsItsWorldFromTheDemoTree) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    server_mode = true;
    console_device = true;
    local_player = false;
    std::snprintf(scenario_name, sizeof scenario_name, "%s", test_support::kDemoScenario);  // the session's
    g_config.BuildDefaults("game_configMP.ini");
    test_support::installed_wiring wiring;
    init();
    ASSERT_TRUE(shell_seams.restart_due()) << "no world before the first restart";
    for (int pass = 0; pass < 2; ++pass) {
        loading_steps = 0;
        shell_seams.restart();
        EXPECT_STREQ(format_minutes_datetime(game_minute_count), "04/04/3035 21:00");
        EXPECT_EQ(loading_fraction, 1.0f);
        EXPECT_EQ(loading_steps, region_count + 4) << "kernel, one per region, the scenario's start, two ends";
        int loaded = 0;
        for (region* r = loaded_regions; r; r = r->next_loaded) ++loaded;
        EXPECT_EQ(loaded, region_count);
        EXPECT_TRUE(shell_seams.world_started());
    }
    shell_seams.world_reset();
    EXPECT_EQ(loaded_regions, nullptr);
    EXPECT_FALSE(shell_seams.world_started());

    game_shutdown();
    window_cleanup();
    test_support::forget_the_ended_game();  // its console device's models and clocks
}

}  // namespace
