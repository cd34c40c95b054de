// The script actions and navigation orders through the programs' wiring: a
// craft's signal trigger runs cargo, damage and time-of-day actions, its
// start record hides it for its delay, its order list steps on, and the
// destroy-planet action reaches the terrain's planet of exactly that name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/cargo_tally.h"
#include "scene/terrain/pte_state.h"
#include "mission/script_ids.h"
#include "player/seams.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "tests/support/writers/class_tables.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/timed_events.h"

using test_support::ScriptAsm;

namespace {

// Two linked regions set up as the game's region table, plus the crafts a test puts into them. The
// globals point into this struct, so the destructor clears them again. Tests create it after
// installed_wiring, and so it is gone before the wiring is taken down.
struct scripted_world {
    scripted_world() {
        for (int i = 0; i < 2; ++i) {
            regions[i].index = static_cast<int16_t>(i);
            regions[i].first_entry = static_cast<int16_t>(1 + 10 * i);
        }
        regions[0].name = "Sirius";
        regions[1].name = "VEGA PRIME";
        regions[1].surface = 1;
        region_table = regions;
        region_count = 2;
        regions[0].next_loaded = &regions[1];
        loaded_regions = &regions[0];
        script_latches_clear();
    }
    ~scripted_world() {
        for (dynamic* d : made) {
            // Buffers made in craft() with new[] are freed here and set to null, so the object is
            // destroyed with no pointer to freed memory.
            for (uint8_t*& b : d->mission_buffers) {
                delete[] b;
                b = nullptr;
            }
            delete d;
        }
        // The crafts are already deleted, so the lists are emptied by dropping head and tail;
        // walking the links would read freed objects.
        for (region& r : regions) r.objects = r.objects_tail = nullptr;
        events_free(&event_queue);
        script_latches_clear();
        loaded_regions = nullptr;
        region_table = nullptr;
        region_count = 0;
    }
    // Makes an active craft in region r that carries its own copy of the script. The world owns it
    // through made and deletes it in the destructor, so a test must not.
    dynamic* craft(int r, int16_t id, const std::vector<uint8_t>& script) {
        auto* d = new dynamic;
        made.push_back(d);
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->script_id = id;
        d->class_record = d->class_record_full = &classes.cls(1);
        auto* bytes = new uint8_t[script.size() + 1];
        std::memcpy(bytes, script.data(), script.size());
        bytes[script.size()] = 0xDD;
        d->mission_buffers[5] = bytes;
        d->script_length = static_cast<int16_t>(script.size());
        for (size_t i = 0; i < script.size(); ++i)
            if (bytes[i] == 19) {
                d->script_triggers = bytes + i;
                break;
            }
        region_add_dynamic(&regions[r], d, nullptr);
        return d;
    }

    test_support::scoped_class_tables classes{2};
    region regions[2];
    std::vector<dynamic*> made;
};

// One signal-1 trigger with the body.
template <typename Body>
std::vector<uint8_t> on_signal(Body&& body) {
    // block and trigger return the values their closing calls need, and the inner trigger is
    // closed before the block around it. The 1 is the signal number that seam_script_signal(1)
    // raises in the tests.
    ScriptAsm s;
    const size_t b = s.block(0);
    const size_t t = s.trigger(21, {1});
    body(s);
    s.end_trigger(t);
    s.end_block(b);
    return s.bytes();
}

int16_t held(const dynamic* d, int item) {
    // The tally is global and adds up, so without this clearing a second call would count the
    // earlier cargo again.
    dyn_clear_cargo_tally();
    add_cargo_to_tally(d);
    return cargo_tally[item];
}

}  // namespace

TEST(ScriptActionsWiring, ASignalRunsCargoDamageAndTimeOfDayActions) {
    test_support::installed_wiring wiring;
    scripted_world world;
    world.classes.cls(1).category = 11;  // all four systems
    dynamic* d = world.craft(0, 2100, on_signal([](ScriptAsm& s) {
        s.u8(47).i16(4096).i16(1).i16(3).i16(40);   // add_store 3 of item 40
        s.u8(48).i16(4096).i16(1).i16(9).i16(40);   // del_store 9: none left
        s.u8(124).i16(4096).u8(0xff).u8(0xff).u8(10).u8(20).u8(30).u8(40).u8(50);
        s.u8(139).i16(630);                          // set time of day 06:30
    }));
    for (uint8_t& b : d->system_condition) b = 100;
    // The player's craft over a planet whose local time is 06:00.
    static region_entry planet;
    planet.body_value = 1440;
    player_ship& ship = player_ships[1];
    const int16_t slot = ship.craft_slot;
    ship.craft_slot = 1;
    ship.region = &world.regions[1];
    ship.planet_record = &planet;
    player_craft = &ship;
    local_player = true;
    // Local time is fixed at 360 minutes, or 06:00, wherever the craft is. The script's 630 reads
    // as 06:30, which is 390 minutes, so the time offset comes out as 390 - 360 = 30.
    seam_pte_local_time = [](const region*, double, double, int* minutes) {
        *minutes = 360;
        return true;
    };
    seam_script_signal(1);
    // 3 added and 9 taken away would be -6; the store stops at 0.
    EXPECT_EQ(held(d, 40), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->system_condition[i], 50) << i;
    EXPECT_EQ(d->integrity, 50);
    EXPECT_EQ(seam_script_time_offset(), 30);
    local_player = false;
    player_craft = nullptr;
    ship.region = nullptr;
    ship.planet_record = nullptr;
    ship.craft_slot = slot;
}

TEST(ScriptActionsWiring, StartDelayHidesAndTheOrderListStepsOn) {
    test_support::installed_wiring wiring;
    scripted_world world;
    ScriptAsm s;
    s.start_spawn_point(5000);
    // The region table has indexes 0 and 1, so 2 is one past its end. The first call for the next
    // order takes this entry and sets the cursor, but leaves order and destination alone; the
    // second finds the list at its end and clears the cursor.
    s.u8(18).i16(2);  // hyperjump to the region count: no order
    s.u8(6);
    dynamic* d = world.craft(0, 2100, s.bytes());
    seam_script_place_object(&world.regions[0], d);
    EXPECT_EQ(d->status, kStatusHidden);
    EXPECT_EQ(d->wreck_timer(), 5000);
    d->ai_order = kOrderNone;
    d->destination_region = -1;
    seam_script_next_nav_order(d);
    EXPECT_NE(d->nav_cursor, nullptr);
    EXPECT_EQ(d->ai_order, kOrderNone);
    EXPECT_EQ(d->destination_region, -1);
    seam_script_next_nav_order(d);
    EXPECT_EQ(d->nav_cursor, nullptr);
}

// Only the planet whose name matches without regard to case turns into its
// destroyed form; a name no planet has is refused with a log line.
TEST(ScriptActionsWiring, DestroyPlanetReachesOnlyThePlanetOfThatName) {
    test_support::ScratchDir dir;
    test_support::installed_wiring wiring;
    scripted_world world;
    pte_state.planet_defs.resize(3);
    std::strcpy(pte_state.planet_defs[0].name, "Vega");
    // The definitions on either side each hold one word of the full name, so matching on a part of
    // the name would mark the wrong planet.
    std::strcpy(pte_state.planet_defs[1].name, "Vega Prime");
    std::strcpy(pte_state.planet_defs[2].name, "Prime");
    dynamic* d = world.craft(0, 2100, on_signal([](ScriptAsm& s) { s.u8(144).i16(1); }));
    d->position = vec3d(10, 20, 0);
    seam_script_signal(1);
    EXPECT_NE(world.regions[1].flags & 0x20, 0);
    EXPECT_EQ(pte_state.planet_defs[0].destroyed, 0);
    EXPECT_EQ(pte_state.planet_defs[1].destroyed, 1);
    EXPECT_EQ(pte_state.planet_defs[2].destroyed, 0);

    // No planet has this name, so the second signal has to leave the three flags as the first one
    // set them. The log is opened only now and so holds the lines of this attempt.
    world.regions[1].name = "Altair";
    debug_log_open();
    seam_script_signal(1);
    debug_log_close();
    const char* name = dir.exists("server_debug.log") ? "server_debug.log" : "client_debug.log";
    const std::string log = dir.exists(name) ? dir.read(name) : "";
    debug_log_reset_for_tests();
    EXPECT_NE(log.find("Destroy planet altair: no planet of that name"), std::string::npos) << log;
    for (const planet_def& p : pte_state.planet_defs) EXPECT_EQ(p.destroyed, p.name == std::string("Vega Prime"));
    pte_state.planet_defs.clear();
}
