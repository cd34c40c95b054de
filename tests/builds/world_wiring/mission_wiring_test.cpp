#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "mission/mission_phases.h"
#include "platform/message_box.h"
#include "mission/script_ids.h"
#include "motion/seams.h"
#include "motion/transit/region_move.h"
#include "player/seams.h"
#include "shell/files/vfs.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/timed_events.h"

// The scenario's mission file read through the programs' wiring: restart's
// loader takes the phases and the world section; the world step runs the phases, whose start signal reaches the craft's
// script, combat's reports reach the latches and a craft entering a region runs
// its region trigger.
TEST(MissionWiring, PhasesSignalsAndReportsRunThroughTheInstalledSeams) {
    test_support::ScratchDir dir;
    test_support::MissionSpec spec;
    spec.phases = {{1, 1, 40, 41, 42, 43, {2, 2, 2}, {}}};
    spec.signals = {{44, {{500, 0}}}};
    test_support::ScriptAsm s;
    const size_t block = s.block(0);
    size_t t = s.trigger(21, {40});
    s.flag(1, true, 4096);
    s.end_trigger(t);
    t = s.trigger(21, {44});
    s.flag(2, true, 4096);
    s.end_trigger(t);
    t = s.trigger(25, {1});  // entering region 1
    s.flag(3, true, 4096);
    s.end_trigger(t);
    s.end_block(block);
    dir.write("WIRE.MIS", test_support::mission_file_bytes(spec));
    fs_init();
    test_support::installed_wiring wiring;
    local_player = false;
    server_mode = true;
    std::snprintf(scenario_name, sizeof scenario_name, "WIRE");

    region regions[2];
    region_entry entries[2] = {};
    regions[0].index = 0;
    regions[1].index = 1;
    regions[0].entries = entries;
    regions[0].entry_count = 2;
    region_table = regions;
    region_count = 2;
    loaded_regions = &regions[0];

    seam_mission_load_world();
    ASSERT_EQ(acm.records.size(), 1u);
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->id, 44);
    // A scripted craft as the loader leaves it (the console server's test
    // loads them from the demo tree).
    auto* d = new dynamic;
    d->flags = kDynHeadSet | kDynFull;
    d->status = kStatusActive;
    d->region = &regions[0];
    d->script_id = 2100;
    std::vector<uint8_t> bytes = s.bytes();
    bytes.push_back(0xDD);
    d->mission_buffers[kScriptBuffer] = new uint8_t[bytes.size()];
    std::memcpy(d->mission_buffers[kScriptBuffer], bytes.data(), bytes.size());
    d->script_length = static_cast<int16_t>(bytes.size() - 1);
    d->script_triggers = d->mission_buffers[kScriptBuffer];
    regions[0].objects = regions[0].objects_tail = d;
    EXPECT_EQ(seam_wing_number(d), 2100);

    game_minute_count = 100;
    shell_seams.step_begin();
    game_minute_count = 101;
    shell_seams.step_begin();
    EXPECT_EQ(acm.state, 1);
    EXPECT_NE(script_flag_test(kLatchFlag1, 2100), 0u);  // the start signal ran the trigger
    events_process(&event_queue, 500);
    EXPECT_NE(script_flag_test(kLatchFlag1 << 1, 2100), 0u);  // the timed signal too

    seam_script_fire_destroyed(d, nullptr);
    EXPECT_NE(script_flag_test(kLatchDestroyed, 2100), 0u);
    seam_script_arrival_trigger(d);
    EXPECT_TRUE(seam_script_reports_arrived(d));
    seam_script_flag_clear(d, kLatchPresent);
    EXPECT_FALSE(seam_script_reports_arrived(d));
    EXPECT_EQ(seam_script_object_id(&regions[0], d), 2100);

    // The craft's move into region 1 runs its region trigger.
    regions[1].loaded = 1;
    EXPECT_EQ(script_flag_test(kLatchFlag1 << 2, 2100), 0u);
    transit_move_to_region(d, vec3d(0, 0, 0), vec3d(1, 0, 0), &regions[0], &regions[1]);
    ASSERT_EQ(d->region, &regions[1]);
    EXPECT_NE(script_flag_test(kLatchFlag1 << 2, 2100), 0u);

    seam_session_tables_reset();
    EXPECT_TRUE(acm.records.empty());
    delete[] d->mission_buffers[kScriptBuffer];
    d->mission_buffers[kScriptBuffer] = nullptr;
    delete d;
    regions[0].objects = regions[0].objects_tail = nullptr;
    regions[1].objects = regions[1].objects_tail = nullptr;
    events_free(&event_queue);
    script_latches_clear();
    loaded_regions = nullptr;
    region_table = nullptr;
    region_count = 0;
    fs_shutdown();
    scenario_name[0] = '\0';
}

// Combat's reports reach the scripts through the installed seams past the
// many objects that carry none: the attacked report runs every watcher's
// trigger, the damage band report the first watcher's only, and a watcher
// that joins the region later hears the next report.
TEST(MissionWiring, CombatReportsReachScriptedCraftAmongManyOthers) {
    test_support::installed_wiring wiring;
    region space{};
    region_table = &space;
    region_count = 1;
    loaded_regions = &space;
    test_support::ScriptAsm s;
    const size_t block = s.block(0);
    size_t t = s.trigger(22, {2300});
    s.flag(1, true, 4096);
    s.end_trigger(t);
    t = s.trigger(23, {2300});
    s.u8(50);
    s.flag(2, true, 4096);
    s.end_trigger(t);
    s.end_block(block);
    std::vector<uint8_t> bytes = s.bytes();
    bytes.push_back(0xDD);
    std::vector<std::unique_ptr<dynamic>> made;
    const auto add = [&](int16_t id, bool scripted) {
        made.push_back(std::make_unique<dynamic>());
        dynamic* d = made.back().get();
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->script_id = id;
        if (scripted) {
            d->mission_buffers[kScriptBuffer] = new uint8_t[bytes.size()];
            std::memcpy(d->mission_buffers[kScriptBuffer], bytes.data(), bytes.size());
            d->script_length = static_cast<int16_t>(bytes.size() - 1);
            d->script_triggers = d->mission_buffers[kScriptBuffer];
        }
        region_add_dynamic(&space, d, nullptr);
        return d;
    };
    dynamic* victim = add(2300, false);
    for (int i = 0; i < 200; ++i) add(static_cast<int16_t>(3000 + i), false);
    add(2100, true);
    seam_script_fire_attacked(victim);
    EXPECT_NE(script_flag_test(kLatchFlag1, 2100), 0u);
    add(2101, true);
    seam_script_fire_damage_band(victim, 60, 40);
    EXPECT_NE(script_flag_test(kLatchFlag1 << 1, 2100), 0u);
    EXPECT_EQ(script_flag_test(kLatchFlag1 << 1, 2101), 0u) << "the first trigger that runs ends the report";
    EXPECT_EQ(script_flag_test(kLatchFlag1, 2101), 0u);
    seam_script_fire_attacked(victim);
    EXPECT_NE(script_flag_test(kLatchFlag1, 2101), 0u) << "the watcher that joined later";

    for (auto& d : made) {
        delete[] d->mission_buffers[kScriptBuffer];
        d->mission_buffers[kScriptBuffer] = nullptr;
    }
    space.objects = space.objects_tail = nullptr;
    script_latches_clear();
    loaded_regions = nullptr;
    region_table = nullptr;
    region_count = 0;
}

// A multiplayer client takes its region's scenario craft from the server:
// region loading on a client reads no craft of the mission file (a missing
// one ends only a program that builds the craft itself).
TEST(MissionWiring, AMultiplayerClientBuildsNoScenarioCraftOfItsOwn) {
    for (const bool client : {true, false}) {
        EXPECT_EXIT(
            {
                test_support::ScratchDir dir;
                platform::set_message_box_handler([](const std::string&, const std::string&) {});
                fs_init();
                test_support::installed_wiring wiring;
                mp_client = client;
                local_player = client;
                server_mode = !client;
                std::snprintf(scenario_name, sizeof scenario_name, "NOPE");
                region r;
                r.index = 0;
                seam_mission_load_craft(&r);
                std::exit(r.objects ? 3 : 0);
            },
            testing::ExitedWithCode(client ? 0 : 1), "")
            << (client ? "client" : "server");
    }
}
